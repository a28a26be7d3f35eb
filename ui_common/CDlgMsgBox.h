#pragma once
// Modal notice: a text, OK, and on request Cancel. Every caller goes on the same way whichever button
// was pressed. Use: CDlgMsgBox box(text, false); DialogRunner::exec(&box);
// The text is shown as plain text: messages from workers and peers are never read as markup.
#include <QDialog>

namespace Ui {
class CDlgMsgBox;
}

class CDlgMsgBox : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgMsgBox(const QString &text, bool bShowCancel = false, QWidget *parent = nullptr);
    ~CDlgMsgBox() override;

    void SetLanguageText();

private slots:
    void on_BtnOK_clicked();     // exec() returns 1
    void on_BtnCancel_clicked(); // exec() returns 0

private:
    Ui::CDlgMsgBox *ui;
};
