/*
 * Covers its parent with a translucent layer and turns a ring on it from a timer. ShowWait is the
 * switch: it resets the phase, places the ring, starts or stops the timer and sets the visibility.
 * Each tick advances the phase and repaints the ring's square, and paintEvent turns the phase into
 * an angle.
 */
#include "ui_common/WaitView.h"

#include "ui_common/DialogFrame.h"
#include "ui_common/DialogGeometry.h"

#include <QConicalGradient>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

WaitView::WaitView(QWidget *parent) : QDialog(parent)
{
    if (!parent)
        return;
    DialogFrame::applySelfPainted(this);
    // No window type and a parent: a child laid over the parent.
    const QScreen *screen = QGuiApplication::primaryScreen();
    setGeometry(screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768));

    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kIntervalMs);
    m_strText = tr("");
    connect(m_pTimer, &QTimer::timeout, this, &WaitView::DoAnimate);
    m_bShowing = true;
    ShowWait(true);
}

void WaitView::ShowWait(bool bShow)
{
    // The constructor makes no timer without a parent, so this return also keeps the null m_pTimer
    // from being used below.
    if (!parentWidget()) {
        hide();
        return;
    }
    m_iPhase = 0;
    m_bShowing = bShow;
    if (bShow) {
        m_boxRect = DialogGeometry::waitBoxRect(DialogFrame::smallReferenceScreen());
        m_spinRect = DialogGeometry::waitSpinRect(m_boxRect);
        m_pTimer->start();
    } else {
        m_pTimer->stop();
    }
    setVisible(bShow);
}

void WaitView::SetWaitText(const QString &text)
{
    m_strText = text;
    if (m_bShowing)
        update();
}

void WaitView::DoAnimate()
{
    // One turn is 25 ticks of 40 ms: 960 + 40 wraps to 0, and phase 250 is a quarter turn.
    m_iPhase = (m_iPhase + m_pTimer->interval()) % 1000;
    update(m_spinRect);
}

void WaitView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), QColor(60, 60, 60, 210));

    if (!m_strText.isEmpty()) {
        const QRect strip = DialogGeometry::waitTextRect(m_spinRect, width());
        painter.setPen(QColor(0, 255, 0));
        QFont font = painter.font();
        font.setWeight(QFont::Bold);
        font.setPointSize(strip.height() / 2);
        painter.setFont(font);
        painter.drawText(strip, Qt::AlignCenter, m_strText);
    }

    if (!m_bShowing)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPoint centre = m_spinRect.center();
    const int side = m_spinRect.width();
    // Rotation acts about the origin, so the centre is moved there and back; otherwise the ring
    // would swing around the widget's corner.
    painter.translate(centre);
    painter.rotate(m_iPhase / 1000.0 * 360.0);
    painter.translate(-centre);
    QConicalGradient gradient(centre, 0);
    gradient.setColorAt(0.0, QColor(0, 255, 0, 255));
    gradient.setColorAt(1.0, QColor(255, 255, 255, 10));
    QPen pen = painter.pen();
    pen.setWidth(side / 12);
    pen.setBrush(gradient);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The ring must stay inside m_spinRect, the only area a tick repaints. For a side of 120 the
    // radius is 40 and the pen 10, so the outer edge lies 45 from the centre, within the 60
    // available.
    const int half = side / 3;
    painter.drawEllipse(QRect(centre.x() - half, centre.y() - half, 2 * half, 2 * half));
    painter.restore();
}
