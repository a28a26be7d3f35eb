#include "legacy/CAnaVAHeightShow.h"

#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "legacy/CDlgAnalysis.h"
#include "legacy/LegacyGeometry.h"
#include "legacy/LegacyRecord.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Legacy;

CAnaVAHeightShow::CAnaVAHeightShow(QWidget *parent) : QWidget(parent) {}

CAnaVAHeightShow::~CAnaVAHeightShow() = default;

float CAnaVAHeightShow::LaneRange() const
{
    if (auto *d = qobject_cast<CDlgAnalysis *>(window()))
        return d->m_fLaneRange;
    return 2250.0f;
}

void CAnaVAHeightShow::paintEvent(QPaintEvent *e)
{
    QWidget::paintEvent(e);
    const int W = width(), H = height(), m = m_iMargin;
    QPainter p(this);
    const QPen initial = p.pen();
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(QRect(QPoint(0, 0), QPoint(W - 1, H - 1)));
    m_rcPlot = QRect(QPoint(m, m), QPoint(W - 1, H - 1 - 2 * m));
    m_rcRulerStrip = QRect(QPoint(m, H - 2 * m), QPoint(W - 1, H - 1));
    // Settings the curves, the cursor and the scale divide by: without them only the frame.
    const bool paintable = PaintableSettings(gCtrlInfo);
    SampleListsLocker lock;
    if (paintable) {
        int lanes = 0;
        for (int s = 0; s < 4; ++s)
            lanes += Shown(s) ? 1 : 0;
        int k = 0;
        for (int s = 0; s < 4; ++s) {
            if (!Shown(s))
                continue;
            p.setPen(initial);
            DrawSpanCurve(p, s, k++, lanes);
        }
    }
    p.fillRect(QRect(QPoint(m, 0), QPoint(W - 1 + m, m - 1)), ViewColour(7));
    p.fillRect(QRect(QPoint(0, 0), QPoint(m - 1, H - 1)), ViewColour(7));
    p.fillRect(QRect(QPoint(m, H - m), QPoint(W - 1 + m, 2 * H - 1 - m)), ViewColour(7));
    p.setPen(ViewColour(5));
    p.drawLine(m, m, W, m);
    p.drawLine(m, m, m, H - m);
    p.drawLine(m, H - m, W, H - m);
    if (paintable)
        DrawDepthCursor(p);
    p.setPen(ViewColour(5));
    const QFont saved = p.font();
    p.setFont(gCtrlInfo.m_font[7]);
    if (paintable)
        DrawDepthScale(p);
    DrawDistanceScales(p);
    p.setFont(saved);
}

void CAnaVAHeightShow::DrawSpanCurve(QPainter &p, int section, int lane, int lanes)
{
    CSampleDataList *list = gSampleData[section];
    if (!list || lanes < 1)
        return;
    const CCtrlInfo &c = gCtrlInfo;
    const int w = (m_rcPlot.right() + 1 - m_rcPlot.left()) / lanes;
    const float R = LaneRange();
    const double steps = 1000.0 * c.m_fHoleDepth / c.m_iStep + 0.5 + 1.0;
    const double pitch = (m_rcPlot.bottom() + 1 - m_rcPlot.top()) / steps;
    const double T = c.m_fPipeDepth;
    const double h = m_rcPlot.bottom() - m_rcPlot.top();
    QPoint prev;
    int i = 0;
    list->IterFirst();
    for (const SampleNode *n = list->GetIterNode(); n && i < list->SampleTotal; list->IterNext(), n = list->GetIterNode(), ++i) {
        const QPoint pt(SpanX(n->Distance, R, w, lane, m_rcPlot.left(), Mirrored(section)),
                        Trunc(m_rcPlot.bottom() - 0.5 * pitch - Trunc(h / T * (T - n->Depth))));
        if (i > 0)
            p.drawLine(prev, pt);
        prev = pt;
    }
}

void CAnaVAHeightShow::DrawDepthCursor(QPainter &p)
{
    for (int s = 0; s < 4; ++s) {
        CSampleDataList *list = gSampleData[s];
        if (!Shown(s) || !list || !list->GetCurNode())
            continue;
        const double d = list->GetCurNode()->Depth;
        const int y = Trunc((m_rcPlot.bottom() + 1 - m_rcPlot.top()) / double(gCtrlInfo.m_fHoleDepth) * d) + m_rcPlot.top();
        if (y >= m_rcPlot.top() && y <= m_rcPlot.bottom()) {
            p.setPen(QColor(255, 0, 0));
            p.drawLine(m_rcPlot.left(), y, m_rcPlot.right() + m_iGradeColWidth, y);
        }
        return;
    }
}

void CAnaVAHeightShow::DrawDepthScale(QPainter &p)
{
    const int m = m_iMargin;
    // The image depth scale's ticks over the plot's height, from the pile length.
    const QRect strip(QPoint(0, m), QPoint(m - 1, m_rcPlot.bottom() - 1));
    for (const Tick &t : ImageDepthTicks(strip, gCtrlInfo.m_fHoleDepth, gCtrlInfo.m_iStep)) {
        p.drawLine(m - 1 - t.length, t.pos, m - 1, t.pos);
        if (t.labelled)
            p.drawText(QRect(3, t.labelPos - 4, m, m), Qt::AlignLeft | Qt::AlignTop, t.label);
    }
}

void CAnaVAHeightShow::DrawDistanceScales(QPainter &p)
{
    p.fillRect(m_rcRulerStrip, ViewColour(8));
    int N = 0;
    for (int s = 0; s < kSections; ++s)
        N += Shown(s) ? 1 : 0;
    if (N == 0)
        return;
    const int w5 = (m_rcRulerStrip.right() + 1 - m_rcRulerStrip.left()) / N;
    const QFontMetrics fm(p.font());
    const int space = fm.horizontalAdvance(QLatin1Char(' '));
    const int y0 = m_rcRulerStrip.top();
    int j = 0;
    for (int s = 0; s < kSections; ++s) {
        if (!Shown(s))
            continue;
        const int x0 = m_rcRulerStrip.left() + j++ * w5;
        const float F = s == 4 ? gCtrlInfo.m_fSegScaleZ : LaneRange();
        const bool mirrored = Mirrored(s);
        const QVector<Tick> ticks = RulerTicks(x0, w5, 0.0f, F, mirrored);
        for (int t = 0; t < ticks.size(); ++t) {
            const Tick &k = ticks[t];
            p.setPen(ViewColour(9));
            p.drawLine(k.pos, y0, k.pos, y0 + 5);
            p.setPen(ViewColour(10));
            const QString text = QCoreApplication::translate("CAnaVAHeightShow", "%1").arg(k.label);
            const int tw = fm.horizontalAdvance(text);
            int left = k.pos - tw / 2;
            if (t == 0)
                left = mirrored ? k.pos - space - tw : k.pos + space;
            p.drawText(QRect(left, y0 + 5, tw, 15), Qt::AlignLeft | Qt::AlignTop, text);
        }
        p.setPen(ViewColour(10));
        const QString name = gCtrlInfo.ctrlProInfo[s].name;
        const int nw = fm.horizontalAdvance(name);
        p.drawText(QRect(x0 + w5 / 2 - nw / 2, (y0 + 20 + m_rcRulerStrip.bottom() - fm.height()) / 2, nw, fm.height()),
                   Qt::AlignLeft | Qt::AlignTop, name);
    }
    p.setPen(ViewColour(5));
}

void CAnaVAHeightShow::mousePressEvent(QMouseEvent *e)
{
    const QPoint pt = e->position().toPoint();
    if (e->button() != Qt::LeftButton || !m_rcPlot.contains(pt) || !PaintableSettings(gCtrlInfo))
        return;
    const CCtrlInfo &c = gCtrlInfo;
    const float D = HeightPressDepth(pt.y() - m_rcPlot.top(), m_rcPlot.bottom() + 1 - m_rcPlot.top(), c.m_fHoleDepth,
                                     c.m_iStep / 1000.0f);
    int candidate = -1;
    {
        SampleListsLocker lock;
        CSampleDataList *list = nullptr;
        for (int s = 0; s < 4 && !list; ++s)
            if (Shown(s) && gSampleData[s] && gSampleData[s]->SampleTotal > 0)
                list = gSampleData[s];
        if (!list)
            return;
        const SampleNode *last = list->GetNode(list->SampleTotal - 1);
        if (!last || last->Depth > D || !last->SamData)
            return;
        QVector<float> depths;
        for (const SampleNode *n = list->GetHeadNode(); n && depths.size() < list->SampleTotal; n = n->Next)
            depths << n->Depth;
        candidate = NearestNode(depths, D);
    }
    if (auto *d = qobject_cast<CDlgAnalysis *>(window()))
        d->SetCurNode(candidate);
}
