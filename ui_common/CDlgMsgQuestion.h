#pragma once
// Modal OK/Cancel question; the caller acts only when exec() returns 1 (Escape rejects).
// With bFixedSize the box is the compact W/2 x H/5 rectangle at (W/4, H/5) of the primary screen, with
// thin margins; where that is too low for the title bar as well (800 x 600), the bar is left out.
// Use: CDlgMsgQuestion q(text, false); if (DialogRunner::exec(&q) == 1) ...
// The text is shown as plain text.
#include <QDialog>
#include <QString>

namespace Ui {
class CDlgMsgQuestion;
}

class CDlgMsgQuestion : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgMsgQuestion(const QString &text, bool bFixedSize = false, QWidget *parent = nullptr);
    ~CDlgMsgQuestion() override;

    void SetLanguageText();
    // Captions of OK and Cancel; bKeepFrame false gives the window a system title bar without buttons.
    void SetButtonText(const QString &strOK, const QString &strCancel, bool bKeepFrame);

private slots:
    void on_BtnOK_clicked();
    void on_BtnCancel_clicked();

private:
    QString m_strText;
    Ui::CDlgMsgQuestion *ui;
};
