#include "ui_common/CDlgMsgQuestion.h"

#include "ui_common/DialogFrame.h"
#include "ui_common/DialogGeometry.h"
#include "ui_CDlgMsgQuestion.h"

#include <QGuiApplication>
#include <QScreen>

CDlgMsgQuestion::CDlgMsgQuestion(const QString &text, bool bFixedSize, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint), m_strText(text), ui(new Ui::CDlgMsgQuestion)
{
    ui->setupUi(this);
    DialogFrame::applyOverlay(this);

    ui->LBShow->setTextFormat(Qt::PlainText);
    ui->LBShow->setText(text);
    if (bFixedSize) {
        // The full screen, not the available area.
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect r = DialogGeometry::compactQuestionRect(screen ? screen->geometry().size() : QSize(1024, 768));
        setFixedHeight(r.height());
        setFixedWidth(r.width());
        setGeometry(r);
    }
    SetLanguageText();
}

CDlgMsgQuestion::~CDlgMsgQuestion() { delete ui; }

void CDlgMsgQuestion::SetLanguageText()
{
    if (!DialogFrame::english())
        return;
    ui->DlgTitleBarTitle->setText(QStringLiteral("Notice"));
    ui->BtnOK->setText(QStringLiteral("OK"));
    ui->BtnCancel->setText(QStringLiteral("Cancel"));
}

void CDlgMsgQuestion::SetButtonText(const QString &strOK, const QString &strCancel, bool bKeepFrame)
{
    ui->BtnOK->setText(strOK);
    ui->BtnCancel->setText(strCancel);
    if (!bKeepFrame)
        setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void CDlgMsgQuestion::on_BtnOK_clicked() { accept(); }

void CDlgMsgQuestion::on_BtnCancel_clicked() { reject(); }
