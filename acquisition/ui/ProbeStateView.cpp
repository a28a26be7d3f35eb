/*
 * Paints a tilted probe with two switch bars above it. The setters store new state and ask for a
 * repaint when it differs enough from what is shown. Painting takes its geometry from Layout,
 * which depends on its arguments alone, and draws in widget coordinates first, then in rotated
 * ones centred on the widget.
 */
#include "acquisition/ui/ProbeStateView.h"

#include "acquisition/AppModel.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kBlue(71, 163, 248);

QColor barColour(int state)
{
    if (state == 2)
        return Qt::green;
    if (state == 3)
        return Qt::gray;
    return Qt::red;
}
} // namespace

ProbeStateView::ProbeStateView(QWidget *parent) : QWidget(parent) {}

void ProbeStateView::UpdateTilt(float fTilt)
{
    // Sensor noise does not repaint the panel.
    const float d = m_fTilt - fTilt;
    // The comparison is with the last accepted tilt, so slow drift adds up until it shows: from
    // 10, readings of 11 and 12 are dropped and 12.5 is taken. A NaN fails both tests and is
    // ignored.
    if (d > 2.0f || d < -2.0f) {
        m_fTilt = fTilt;
        update();
    }
}

void ProbeStateView::SetAngles(int topState1, int topState2)
{
    if (topState1 == m_nTopState1 && topState2 == m_nTopState2)
        return;
    m_nTopState1 = topState1;
    m_nTopState2 = topState2;
    update();
}

ProbeStateLayout ProbeStateView::Layout(int w, int h, float tilt, int topState1, int topState2)
{
    ProbeStateLayout l;
    // Bottom edges are inclusive: state 2 gives a bar of 7 rows (30 to 36), other states 10 rows
    // (30 to 39).
    const int bottom[2] = {topState1 == 2 ? 36 : 39, topState2 == 2 ? 36 : 39};
    if (topState1 != 0) {
        l.bar1.shown = true;
        l.bar1.rect = QRect(QPoint(2, 30), QPoint(21, bottom[0]));
        l.bar1.colour = barColour(topState1);
    }
    if (topState2 != 0) {
        l.bar2.shown = true;
        l.bar2.rect = QRect(QPoint(w - 23, 30), QPoint(w - 4, bottom[1]));
        l.bar2.colour = barColour(topState2);
    }
    l.rotationDeg = qBound(-90.0f, tilt, 90.0f);
    // Centred on the origin: a 200 by 300 widget gives left -40, top -110, width 80 and height
    // 220.
    l.body = QRect(60 - w / 2, 40 - h / 2, w - 120, h - 80);
    const int bw = l.body.width();
    l.cap = QRect(l.body.left() + bw / 2 - bw / 6, l.body.top() - 12, bw / 3, 10);
    const int left = l.body.left();
    const int right = l.body.left() + bw;
    const int bottomEdge = l.body.top() + l.body.height();
    // Three arcs of growing radius on each side near the lower end. Qt counts angles
    // counter-clockwise from three o'clock, so 135 to 225 bulges left and 315 to 45 right.
    for (int r : {10, 20, 30}) {
        l.arcs.append({QRect(left - r, bottomEdge - r - 10, r, 2 * r), 135, 90});
        l.arcs.append({QRect(right, bottomEdge - r - 10, r, 2 * r), 315, 90});
    }
    l.textPos = QPoint(w / 2, 22);
    // Uses the unclamped tilt: at 95.4 the text says 95 while the drawing stops at 90.
    l.text = QStringLiteral("%1").arg(qRound(tilt)) + QChar(0x00B0);
    return l;
}

void ProbeStateView::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    const ProbeStateLayout l = Layout(w, h, m_fTilt, m_nTopState1, m_nTopState2);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 255, 255, 200));
    p.setPen(Qt::white);
    p.drawRoundedRect(QRect(0, 0, w, h), 4, 4);

    QColor translucent = kBlue;
    translucent.setAlpha(230);
    p.setBrush(translucent);
    p.setPen(Qt::white);

    if (CAppModel::Instance()->m_ctrlParam.bDebug) {
        p.setPen(kBlue);
        p.setFont(QFont(QStringLiteral("Times"), 8, QFont::Bold));
        p.drawText(l.textPos, l.text);
        p.setPen(Qt::white);
    }

    // The saved state brings back the white pen and the antialiasing for the probe after the
    // dashed lines and the sharp-edged bars.
    p.save();
    QPen dashed(Qt::gray);
    dashed.setStyle(Qt::DashLine);
    p.setPen(dashed);
    p.drawLine((w - 1) / 2, 2, (w - 1) / 2, h - 3);
    p.drawLine(2, 40, w - 3, 40);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const ProbeStateLayout::Bar *bar : {&l.bar1, &l.bar2}) {
        if (bar->shown)
            p.fillRect(bar->rect, bar->colour);
    }
    p.restore();

    // Moves the origin to the centre at one unit per pixel, so the rotation turns about the
    // centre. Anything placed in widget coordinates must be drawn before this.
    p.setWindow(-w / 2, -h / 2, w, h);
    p.rotate(double(l.rotationDeg));
    DrawProbe(p, l);
}

void ProbeStateView::DrawProbe(QPainter &p, const ProbeStateLayout &l)
{
    p.drawRect(l.body);
    p.drawRect(l.cap);
    QPen wave(kBlue);
    wave.setWidth(2);
    p.setPen(wave);
    // drawArc takes sixteenths of a degree.
    for (const ProbeStateLayout::Arc &a : l.arcs)
        p.drawArc(a.box, a.startDeg * 16, a.spanDeg * 16);
}
