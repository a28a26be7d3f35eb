#pragma once
// The on-screen text keyboard: typewriter layout, digit row, candidate bar, title and OK button.
// Use: keyboard kb(text, caption); kb.SetInputLength(0, 50); if (kb.exec() == 1) text = kb.GetText();
#include "ui_common/keyboard/KeyboardDialog.h"

namespace Ui {
class keyboard;
}

class keyboard : public KeyboardDialog
{
    Q_OBJECT
public:
    explicit keyboard(const QString &strText = QString(), const QString &strCaption = QString(),
                      QWidget *parent = nullptr);
    ~keyboard() override;

private slots:
    void on_valueEdit_textChanged(const QString &text);
    void on_BtnOK_clicked();

private:
    Ui::keyboard *ui;
};
