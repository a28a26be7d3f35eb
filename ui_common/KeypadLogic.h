#pragma once
// What the keys of the two numeric keypads do to their entry line, and their OK checks, without a
// widget: CDlgNumKey and QDlgKeyNum copy their QLineEdit into a KeypadEdit, apply a key, and copy it
// back. The edit rules are those of QLineEdit (insert replaces the selection and is cut at the maximum
// length; setText cuts at the maximum length and leaves the cursor at the end).
#include <QString>

class QValidator;

struct KeypadEdit
{
    QString text;
    int cursor = 0;
    int selectionStart = -1; // -1: nothing selected
    int selectionLength = 0;
    int maxLength = 8;

    bool hasSelection() const { return selectionStart >= 0 && selectionLength > 0; }
    // QLineEdit::setText.
    void setText(const QString &t);
    // QLineEdit::insert: replaces the selection, takes only what fits under the maximum length.
    void insert(const QString &s);
    // QLineEdit::backspace: removes the selection, or the character before the cursor.
    void backspace();
    void selectAll();
};

// ---- CDlgNumKey -------------------------------------------------------------------------------

namespace NumKey {
constexpr int kMaxLength = 8;
constexpr float kAbsoluteMax = 99999.0f;
constexpr float kAbsoluteMinSigned = -99999.0f;

// Each key ends by clearing firstKey. A digit or the sign key pressed first empties the entry.
void insertText(KeypadEdit &e, bool &firstKey, const QString &text); // the digit keys
void dot(KeypadEdit &e, bool &firstKey);
void sign(KeypadEdit &e, bool &firstKey);
void back(KeypadEdit &e, bool &firstKey);
void clear(KeypadEdit &e, bool &firstKey);

enum class Verdict { Accept, Empty, OutOfRange, OutOfBounds };

struct Check
{
    Verdict verdict = Verdict::Empty;
    QString normalised; // trimmed, ".5" -> "0.5", "-.5" -> "-0.5"
    float value = 0.0f; // the parsed number (0 when it did not parse)
};

// ".5" -> "0.5", "-.5" -> "-0.5"; anything else unchanged.
QString normalise(const QString &trimmed);
// The OK check: empty, or not a finite number ("1-2", a lone "-") -> Empty; a lone "." reads 0.
// The range applies only when min and max differ; the bounds themselves pass.
Check check(const QString &editText, float min, float max, bool signEnabled);
// The message the keypad shows for a refused entry (empty for Accept).
QString message(Verdict v, const QString &name, float min, float max, bool english);
// A bound as the range message writes it: general format, 6 significant digits (0.1, 8, 100).
QString formatBound(float v);
} // namespace NumKey

// ---- QDlgKeyNum -------------------------------------------------------------------------------

namespace KeyNum {
constexpr int kMaxLength = 10;

// A number as the small keypad writes it: fixed with `decimals` digits, general (6 digits) when negative.
QString format(float v, int decimals);
// A digit or dot key: the caption is inserted at the cursor; a result the validator calls invalid
// is refused (the entry stays as it was). In key-text mode the caption replaces the whole text,
// unchecked.
void insertKeyText(KeypadEdit &e, const QString &caption, const QValidator *validator, bool keyTextMode);
void back(KeypadEdit &e, const QValidator *validator);
void clear(KeypadEdit &e);

struct Check
{
    bool accepted = false;
    float value = 0.0f; // the entry as a float; an empty or unreadable entry reads 0
    QString message;    // the refusal message
};

// Range check only (the bounds pass); a text that is not a number is refused with the range
// message, an empty one reads 0. Nothing is checked in key-text mode.
Check check(const QString &editText, float min, float max, int decimals, bool keyTextMode, bool english);
} // namespace KeyNum
