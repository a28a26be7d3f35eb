/*
 * Paints a timed tip by itself, without child widgets. The constructor starts the timer, and its
 * first tick accepts the dialog through TimeOut. The tick needs a running event loop, so time
 * spent between construction and exec() shortens the display.
 */
#include "ui_common/TipView.h"

#include "ui_common/DialogFrame.h"
#include "ui_common/DialogGeometry.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

TipView::TipView(int iTimeMs, QWidget *parent) : QDialog(parent)
{
    DialogFrame::applySelfPainted(this);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen the band is placed as if on a 1024 x 768 one.
    setGeometry(DialogGeometry::tipViewRect(screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768)));

    m_iTimeMs = iTimeMs;
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(iTimeMs);
    m_strTip = QStringLiteral("TipView");
    connect(m_pTimer, &QTimer::timeout, this, &TipView::TimeOut);
    m_pTimer->start();
}

void TipView::TimeOut() { accept(); }

void TipView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), QColor(60, 60, 60, 210));
    if (m_strTip.isEmpty())
        return;
    painter.setPen(QColor(0, 255, 0));
    QFont font = painter.font();
    font.setWeight(QFont::Bold);
    font.setPointSize(20);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, m_strTip);
}
