#include "ui_common/CDlgMsgQuestion.h"

#include "ui_common/DialogFrame.h"
#include "ui_common/DialogGeometry.h"
#include "ui_CDlgMsgQuestion.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// Client margins of the compact question.
constexpr int kCompactSide = 20;
constexpr int kCompactGap = 4;
} // namespace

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
        // The form's margins would push the question out of so low a box: keep only thin margins.
        // Where even then the title bar, the question and full-height buttons do not fit (H/5 of an
        // 800 x 600 screen), the bar with its fixed word goes, so the question stays readable and
        // the buttons stay big enough for a finger.
        ui->clientLayout->setContentsMargins(kCompactSide, kCompactGap, kCompactSide, kCompactGap);
        ui->clientLayout->setSpacing(kCompactGap);
        if (ui->boxLayout->minimumSize().height() > r.height())
            ui->DlgTitleBar->hide();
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
