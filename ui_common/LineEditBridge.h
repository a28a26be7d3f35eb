/*
 * Lets a key handler read the edit's state, apply its key to the copy and write the result back;
 * the length limit travels only on reading.
 */
#pragma once
// Copies a keypad's QLineEdit into the key logic's KeypadEdit and back.
#include "ui_common/KeypadLogic.h"

#include <QLineEdit>

namespace LineEditBridge {
inline KeypadEdit read(const QLineEdit *edit)
{
    KeypadEdit e;
    e.text = edit->text();
    e.cursor = edit->cursorPosition();
    e.maxLength = edit->maxLength();
    if (edit->hasSelectedText()) {
        e.selectionStart = edit->selectionStart();
        e.selectionLength = edit->selectionLength();
    }
    return e;
}

inline void write(const KeypadEdit &e, QLineEdit *edit)
{
    // Must precede the selection and cursor calls, because setText resets both; skipping it for an
    // unchanged text keeps the undo history.
    if (edit->text() != e.text)
        edit->setText(e.text);
    if (e.hasSelection())
        edit->setSelection(e.selectionStart, e.selectionLength);
    else {
        edit->deselect();
        edit->setCursorPosition(e.cursor);
    }
}
} // namespace LineEditBridge
