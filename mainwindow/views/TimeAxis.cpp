/*
 * Paints the time ticks of the shown sections, lane by lane. A paint reads the point count and
 * colours from gCtrlInfo afresh; when gViewHost reports layout 1, DrawRulers refreshes the delays,
 * divides the plot width into lanes and passes the sections with bShow to DrawLaneRuler. Tick
 * columns and label positions come from rulerTicks and tickLabelLeft, so no tick maths is done
 * here. The plot edges are set by InitLayout from the screen rectangle, not from the widget's own
 * width.
 */
#include "mainwindow/views/TimeAxis.h"

#include "core/CtrlInfo.h"
#include "core/CommomUtils.h"
#include "core/LiveSettings.h"
#include "mainwindow/views/ViewGeometry.h"
#include "mainwindow/views/ViewHost.h"
#include "mainwindow/views/ViewSources.h"

#include <QMouseEvent>
#include <QPainter>

using namespace ViewGeometry;

using ViewSources::shownMask;

CTimeAxis::CTimeAxis(QWidget *parent) : QWidget(parent)
{
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    m_pointCount = gCtrlInfo.m_iWaveLen;
    m_margin = 25;
    m_refRect = QVOKCommomUtils::GetScreenRect();
    InitLayout();
}

void CTimeAxis::InitLayout()
{
    TakeLiveDelays(m_delays);
    m_plotLeft = m_margin;
    // QRect::right() is the last column, so this is the last plot column as well: a screen 1920
    // wide gives 1919 - 25 = 1894, and DrawRulers adds 1 to get the width 1895 - 25 = 1870.
    m_plotRight = (m_refRect.right() - m_refRect.left()) - m_margin;
}

void CTimeAxis::mousePressEvent(QMouseEvent *event)
{
    // Taken here so the press does not reach the main window.
    event->accept();
}

void CTimeAxis::paintEvent(QPaintEvent *event)
{
    const int w = width(), h = height(), M = m_margin;
    if (w <= 9 && h <= 9)
        return;
    QWidget::paintEvent(event);
    QPainter painter(this);
    m_pointCount = displayPointCount(gCtrlInfo.m_iWavePoints, gCtrlInfo.m_iWaveLen);
    const QColor *clr = gCtrlInfo.m_clr;
    m_pen.setColor(clr[4]);
    painter.setPen(m_pen);
    painter.setBrush(clr[0]);
    painter.drawRect(QRect(QPoint(0, 0), QPoint(w - 1, h - 1)));
    painter.fillRect(QRect(QPoint(0, 0), QPoint(w - 1, M - 1)), clr[6]);
    if (gViewHost && gViewHost->SegLayoutArg() == 1) {
        painter.setBrush(clr[0]);
        painter.setPen(m_pen);
        painter.drawLine(M, M, w - M, M);
        painter.drawLine(M, M, M, h);
        painter.drawLine(w - M, M, w - M, h);
        DrawRulers(painter);
    }
}

void CTimeAxis::DrawRulers(QPainter &painter)
{
    QFont f(QStringLiteral("SourceHanSansCN"));
    f.setPixelSize(12);
    painter.setFont(f);
    const unsigned mask = shownMask();
    const int n = shownCount(mask);
    const int split = splitLane(mask);
    const int lw = laneWidth(m_plotRight + 1 - m_plotLeft, n);
    // k counts lanes while s counts sections: a hidden section takes no lane, so the next shown
    // one moves up.
    int k = 0;
    TakeLiveDelays(m_delays);
    for (int s = 0; s < kSections; ++s) {
        if (!gCtrlInfo.ctrlProInfo[s].bShow)
            continue;
        const int left = laneLeft(m_plotLeft, k, lw, split);
        // 24 is the bottom row of the 25-pixel band: ticks rise from it to row 19, and the label
        // boxes cover rows 4 to 22.
        DrawLaneRuler(painter, s, left, 24, lw, m_delays[s], gCtrlInfo.m_fInterval, n);
        ++k;
    }
}

void CTimeAxis::DrawLaneRuler(QPainter &painter, int section, int left, int y, int lw, float delay,
                              float interval, int n)
{
    const QVector<Tick> ticks = rulerTicks(section, left, lw, m_pointCount, delay, interval, n);
    m_pen.setColor(gCtrlInfo.m_clr[4]);
    painter.setPen(m_pen);
    const QFontMetrics fm = painter.fontMetrics();
    const int blank = fm.horizontalAdvance(QLatin1Char(' '));
    for (int i = 0; i < ticks.size(); ++i) {
        const Tick &t = ticks[i];
        painter.drawLine(t.x, y, t.x, y - 5);
        const QString label = tr("%1").arg(t.label);
        const int tw = fm.horizontalAdvance(label);
        const bool origin = t.sampleIndex == 0;
        const QRect box(tickLabelLeft(section, t, origin, blank, tw), y - 20, tw + 1, 19);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, label);
    }
}
