/*
 * Puts a bar over a caption in a window whose flags ask for a title but no close button, and
 * leaves all movement to its caller. Nothing here reads a file or starts a timer.
 */
#include "setup/CDlgProgressOpenFile.h"

#include "core/CtrlInfo.h"
#include "ui_common/DialogFrame.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

CDlgProgressOpenFile::CDlgProgressOpenFile(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("CDlgProgressOpenFile"));
    const bool english = DialogFrame::english();
    setWindowTitle(english ? QStringLiteral("Read File") : tr("读取文件"));
    resize(380, 95);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, layout->contentsMargins().top(), 15, 15);
    pBarProgress = new QProgressBar(this);
    pBarProgress->setObjectName(QStringLiteral("pBarProgress"));
    pBarProgress->setMinimumSize(350, 50);
    pBarProgress->setValue(0);
    pBarProgress->setTextVisible(true);
    layout->addWidget(pBarProgress);
    lbShow = new QLabel(english ? QStringLiteral("Is to read the file, please wait...") : tr("正在读取文件中，请稍等……"), this);
    lbShow->setObjectName(QStringLiteral("lbShow"));
    lbShow->setAlignment(Qt::AlignCenter);
    layout->addWidget(lbShow);
    setFont(gCtrlInfo.m_font[2]);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        // QRect::right() is left + width - 1, so 1 is added back: a 1920-pixel screen gives 1919 -
        // 0 + 1 = 1920 and a fixed width of 960.
        setFixedWidth((r.right() - r.left() + 1) / 2);
    }
    setModal(false);
    m_bShowing = false;
}

CDlgProgressOpenFile::~CDlgProgressOpenFile() = default;

void CDlgProgressOpenFile::Begin()
{
    if (m_bShowing)
        return;
    m_bShowing = true;
    show();
}

void CDlgProgressOpenFile::SetProgress(int value, int maximum)
{
    // Only equality closes the window. 0 of 0 closes too, so an empty job never reaches SetRange,
    // where a 0..0 range would turn the bar into a busy indicator.
    if (value == maximum) {
        Finish();
        return;
    }
    SetRange(value, maximum);
}

void CDlgProgressOpenFile::SetRange(int value, int maximum)
{
    // The range goes first because QProgressBar ignores a value outside its current range: 150 of
    // 200 would be lost against the default 0..100.
    pBarProgress->setRange(0, maximum);
    pBarProgress->setValue(value);
}

void CDlgProgressOpenFile::Finish()
{
    m_bShowing = false;
    accept();
}
