/*
 * Shows a text and a moving bar while work elsewhere holds one of two watched flags true. The
 * constructor starts a timer at once, but its ticks arrive only while an event loop runs. On a
 * tick OnTimer moves the bar first and then reads the flags, so the bar shows activity and not
 * real progress.
 */
#include "legacy/CDlgWaitProgress.h"

#include "core/CtrlInfo.h"
#include "legacy/LegacyLog.h"
#include "upload/ui/UploadProgressForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

CDlgWaitProgress::CDlgWaitProgress(const QString &text, QWidget *parent)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(std::make_unique<Ui_CDlgPprogress>())
{
    ui->setupUi(this);
    LEGACY_TRACE() << "CDlgWaitProgress::   connect----0********!";
    setFont(gCtrlInfo.m_font[2]);
    setWindowTitle(tr("等待"));
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen a size of 1024 x 768 is assumed, which gives a dialog 512 wide and
    // 153 high.
    const QRect g = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    setFixedHeight(g.height() / 5);
    setFixedWidth(g.width() / 2);
    ui->pushButton->hide();
    ui->lbShow->setText(text);
    ui->pBarProgress->setRange(0, 100);
    ui->pBarProgress->setValue(0);
    LEGACY_TRACE() << "CDlgWaitProgress::   connect----1********!";
    m_pTimer = new QTimer(this);
    LEGACY_TRACE() << "CDlgWaitProgress::   connect----2********!";
    connect(m_pTimer, &QTimer::timeout, this, &CDlgWaitProgress::OnTimer);
    LEGACY_TRACE() << "CDlgWaitProgress::   connect----3********!";
    m_pTimer->start(100);
    LEGACY_TRACE() << "CDlgWaitProgress::   connect----4********!";
}

// Defined here because unique_ptr needs the complete form type to delete it.
CDlgWaitProgress::~CDlgWaitProgress() = default;

void CDlgWaitProgress::SetWatchFlags(bool *flag1, bool *flag2)
{
    m_bl_1 = flag1;
    m_bl_2 = flag2;
}

void CDlgWaitProgress::OnTimer()
{
    LEGACY_TRACE() << "CDlgWaitProgress::OnTimer----------!";
    ui->pBarProgress->setValue(NextBarValue(ui->pBarProgress->value()));
    if (!m_bl_1 || !m_bl_2)
        return;
    // Both flags are read once, so the log line and the test below use the same values.
    const bool a = *m_bl_1, b = *m_bl_2;
    LEGACY_TRACE() << QStringLiteral("CDlgWaitProgress::OnTimer----m_bl_1=%1；m_bl_2=%2--********!").arg(int(a)).arg(int(b));
    if (!a && !b) {
        LEGACY_TRACE() << QStringLiteral("CDlgWaitProgress::OnTimer----m_bl_1=%1；m_bl_2=%2--1********!").arg(0).arg(0);
        // Stopped before accepting, so that no later tick accepts a second time.
        m_pTimer->stop();
        accept();
    }
}

void CDlgWaitProgress::SetTimerStop() {}
