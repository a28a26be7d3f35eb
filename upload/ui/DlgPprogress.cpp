/*
 * Runs a modal progress dialog that blocks in Run while slots called from its event loop move the
 * bar and finally close it. bExec tells whether a run is on: OnInit and SetInit set it before
 * blocking, and OnOk, sStalled and SetTimerStop test it, so a late report closes nothing. OnInit
 * shows real values; SetInit lets the timer cycle the bar and mutes ShowText meanwhile.
 */
#include "upload/ui/DlgPprogress.h"

#include "core/CtrlInfo.h"
#include "ui_common/CDlgMsgQuestion.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"
#include "upload/UploadLog.h"
#include "upload/ui/UploadProgressForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {
QSize screenSize()
{
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1024, 768);
}
} // namespace

CDlgPprogress::CDlgPprogress(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    m_ui.setupUi(this);
    pBarProgress = m_ui.pBarProgress;
    lbShow = m_ui.lbShow;
    pushButton = m_ui.pushButton;
    lbShow->setTextFormat(Qt::PlainText);   // the uploaders' messages are never read as markup

    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &CDlgPprogress::OnTimer);
    setFont(gCtrlInfo.m_font[2]);
    const QSize s = screenSize();
    setFixedWidth(s.width() - 40);
    setFixedHeight(s.height() * 3 / 10);
    pushButton->hide();
    m_iMaxValue = 100;
    bExec = false;
    m_bShowText = true;
    DialogFrame::applyOpaque(this);
}

CDlgPprogress::~CDlgPprogress() = default;

void CDlgPprogress::ShowText(const QString &str)
{
    if (!str.isEmpty() && m_bShowText)
        lbShow->setText(str);
}

int CDlgPprogress::Run()
{
    const int r = DialogRunner::exec(this);
    bExec = false;
    return r;
}

void CDlgPprogress::SetStr(QString str, bool enableBtnCancel)
{
    const int h = screenSize().height() * 3 / 10;
    // On a screen 768 pixels high h is 230, so the dialog is 190 high with the Cancel button and
    // 160 without it.
    setFixedHeight(enableBtnCancel ? h - 40 : h - 70);
    pushButton->setVisible(enableBtnCancel);
    // Kept even while ShowText is muted, because SetValue puts it in front of the percentage.
    m_strInfo = str;
    ShowText(str);
}

int CDlgPprogress::OnInit(int value, int curValue)
{
    m_iMaxValue = value;
    pBarProgress->setRange(0, value);
    pBarProgress->setValue(curValue);
    // A run still on is closed first; bExec is then set again before Run, which does not return
    // until the new run ends.
    if (bExec)
        accept();
    bExec = true;
    m_bShowText = true;
    m_bStalled = false;
    return Run();
}

void CDlgPprogress::SetValue(int value, QString str)
{
    ShowText(str);
    // Capped so that an overshoot still meets the equality below and closes the dialog: 103
    // against a maximum of 100 becomes 100.
    const int v = qMin(value, m_iMaxValue);
    lbShow->setText(m_strInfo + QString::number(v) + QLatin1Char('%'));
    pBarProgress->setValue(v);
    if (v == m_iMaxValue) {
        accept();
        bExec = false;
    }
}

void CDlgPprogress::OnValue(int value, QString str)
{
    ShowText(str);
    pBarProgress->setValue(value);
}

void CDlgPprogress::OnOk()
{
    pBarProgress->setValue(m_iMaxValue);
    if (bExec)
        accept();
    bExec = false;
}

void CDlgPprogress::sFinished() { OnOk(); }

void CDlgPprogress::sStalled()
{
    if (!bExec)
        return;
    // Set before reject, so the owner finds it when Run returns.
    m_bStalled = true;
    bExec = false;
    reject();
}

// Bound by name through connectSlotsByName in setupUi: renaming the slot or the button loses the
// link without a compile error.
void CDlgPprogress::on_pushButton_clicked()
{
    CDlgMsgQuestion q(QStringLiteral("确定取消上传！"), false);
    if (DialogRunner::exec(&q) != 1)
        return;
    emit FinishOpenFileUpload(false);
    pushButton->hide();
    // The upload may have ended while the question was open, so bExec is tested only now.
    if (bExec) {
        bExec = false;
        reject();
    }
}

void CDlgPprogress::SetInit()
{
    m_iMaxValue = 100;
    pBarProgress->setRange(0, 100);
    pBarProgress->setValue(0);
    m_pTimer->start(100);
    if (bExec) {
        if (gCtrlInfo.m_bDebug)
            qCDebug(lcUpload).noquote() << QStringLiteral("CDlgPprogress::SetInit()（bExec=%1）!").arg(1);
        accept();
    }
    bExec = true;
    m_bShowText = false;
    Run();
}

void CDlgPprogress::OnTimer()
{
    const int v = pBarProgress->value();
    // At 100 ms a tick the bar goes 0, 5 and so on to 100, then back to 0: 21 ticks, about 2.1
    // seconds a round.
    pBarProgress->setValue(v > 99 ? 0 : v + 5);
}

void CDlgPprogress::SetTimerStop()
{
    m_pTimer->stop();
    if (bExec) {
        if (gCtrlInfo.m_bDebug)
            qCDebug(lcUpload).noquote() << QStringLiteral("CDlgPprogress::SetTimerStop()（bExec=%1）!").arg(1);
        accept();
    }
    bExec = false;
}

void CDlgPprogress::SetProgressState(int type)
{
    switch (type) {
    case 2: OnOk(); break;
    case 3: SetInit(); break;
    case 4: SetTimerStop(); break;
    default: break;
    }
}
