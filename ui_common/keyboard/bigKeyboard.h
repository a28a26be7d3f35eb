#pragma once
// The large on-screen keyboard: letters in alphabetical order on the left, a column on the right with
// a numeric pad (English) or a block of candidates (pinyin). No title, no OK button: Enter accepts.
// Use like keyboard: bigKeyboard kb(text); if (kb.exec() == 1) text = kb.GetText();
#include "ui_common/keyboard/KeyboardDialog.h"

namespace Ui {
class bigKeyboard;
}

class bigKeyboard : public KeyboardDialog
{
    Q_OBJECT
public:
    explicit bigKeyboard(const QString &strText = QString(), QWidget *parent = nullptr);
    ~bigKeyboard() override;

protected:
    void UpdateModeWidgets() override;

private:
    Ui::bigKeyboard *ui;
};
