/*
 * Paints the pipe circle from two stored integers and three colours. The setters only store and
 * trigger painting; paintEvent derives the geometry afresh from the current widget size, then
 * draws background, circle, arrow and labels, and last the pipe marks in a rotated painter.
 */
#include "settings/CShowPic.h"

#include "settings/TestParaRules.h"

#include <QPainter>

CShowPic::CShowPic(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("showPic"));
    setMinimumSize(80, 60);
}

void CShowPic::SetValues(int pipeNum, int offsetAngle)
{
    m_iPipeNum = pipeNum;
    m_iOffsetAngle = offsetAngle;
    repaint();
}

void CShowPic::SetColors(const QColor &back, const QColor &circle)
{
    m_clrBack = back;
    m_clrCircle = circle;
    update();
}

void CShowPic::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = width(), h = height();
    const TestPara::PipePicture g = TestPara::PipePictureGeometry(w, h, m_iPipeNum, m_iOffsetAngle);

    p.setPen(QPen(m_clrBack, 1));
    p.setBrush(m_clrBack);
    p.drawRoundedRect(QRectF(0, 0, w, h), 4.0, 4.0, Qt::AbsoluteSize);

    p.setBrush(m_clrCircle);
    p.setPen(QPen(m_clrLine, 2, Qt::SolidLine));
    p.drawEllipse(QRect(g.cx - g.r, g.cy - g.r, 2 * g.r, 2 * g.r));

    p.setFont(QFont(QStringLiteral("思源黑体 CN Regular"), 12, QFont::Normal, false));
    // The north arrow stays put: the offset turns the pipes, not the compass.
    p.drawLine(20, g.p, 20, g.cy + g.r);
    p.drawLine(20, g.p, 15, g.p + 10);
    p.drawLine(20, g.p, 25, g.p + 10);
    p.drawText(QRect(5, g.cy - g.r, 30, g.p), Qt::AlignHCenter | Qt::AlignTop, tr("N"));

    for (const TestPara::PipeLabel &l : g.labels)
        p.drawText(l.box, Qt::AlignLeft | Qt::AlignTop, l.text);

    // No labels means a pipe count outside 1 to 5, so this return also guards the division below
    // against zero.
    if (g.labels.isEmpty())
        return;
    const int step = 360 / m_iPipeNum;
    p.translate(g.cx, g.cy);
    // Marks are drawn at the local point (r, 0), to the right; the -90 puts pipe 0 at the top for
    // offset 0, matching the labels.
    p.rotate(m_iOffsetAngle - 90);
    for (int i = 0; i < g.labels.size(); ++i) {
        p.setBrush(m_clrLine);
        p.drawEllipse(QRect(g.r - 4, -4, 8, 8));
        // Chord to the point 90 degrees back, which with four pipes is the previous mark.
        p.drawLine(g.r, 0, 0, -g.r);
        p.drawLine(0, 0, g.r, 0);
        p.rotate(step);
    }
}
