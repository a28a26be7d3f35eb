/*
 * Plots each shown section's probe distance against depth, one lane per section, and turns a click
 * in the plot into the nearest sample node for the analysis window. paintEvent sets the plot and
 * ruler rectangles from the widget's size; the cursor, scales, click handler and cross-hole
 * painters read them, so a paint has to come first. Records and lists are the globals gCtrlInfo
 * and gSampleData, and lists are walked under SampleListsLocker. The cross-hole painters draw
 * velocity, amplitude and grade pieces with a painter handed in by their caller.
 */
#include "legacy/CAnaVAHeightShow.h"

#include "algorithms/Criteria.h"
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
#include <memory>

using namespace Legacy;

CAnaVAHeightShow::CAnaVAHeightShow(QWidget *parent) : QWidget(parent) {}

CAnaVAHeightShow::~CAnaVAHeightShow() = default;

float CAnaVAHeightShow::LaneRange() const
{
    // The range follows the analysis window when the widget sits in one; under any other top-level
    // window the cast gives null and the fixed range applies.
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
    // QRect built from two points includes both corners, hence the "+ 1" wherever a width or
    // height is taken from it. With a 400 x 600 widget and a margin of 30 the plot runs from (30,
    // 30) to (399, 539) and the ruler strip from (30, 540) to (399, 599).
    m_rcPlot = QRect(QPoint(m, m), QPoint(W - 1, H - 1 - 2 * m));
    m_rcRulerStrip = QRect(QPoint(m, H - 2 * m), QPoint(W - 1, H - 1));
    // Settings the curves, the cursor and the scale divide by: without them only the frame.
    const bool paintable = PaintableSettings(gCtrlInfo);
    // Held to the end of the paint: DrawSpanCurve and DrawDepthCursor read the lists without
    // locking them themselves.
    SampleListsLocker lock;
    if (paintable) {
        // The lanes are counted before anything is drawn because each curve's width depends on the
        // total. Hidden sections take no lane, so k can lag behind the section number.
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
    // The margins are filled after the curves, which are drawn unclipped, so whatever runs out of
    // the plot at the top or left is covered. Filling them earlier would leave stray lines under
    // the scales.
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
    // Whole pixels per lane: a plot 370 wide with three lanes gives 123 each and leaves one column
    // over at the right.
    const int w = (m_rcPlot.right() + 1 - m_rcPlot.left()) / lanes;
    const float R = LaneRange();
    // Number of depth rows as a fraction: 20 m at a 100 mm step gives 200 + 1.5 = 201.5, so a plot
    // 510 high has rows of about 2.5 pixels.
    const double steps = 1000.0 * c.m_fHoleDepth / c.m_iStep + 0.5 + 1.0;
    const double pitch = (m_rcPlot.bottom() + 1 - m_rcPlot.top()) / steps;
    const double T = c.m_fPipeDepth;
    const double h = m_rcPlot.bottom() - m_rcPlot.top();
    QPoint prev;
    int i = 0;
    // The iterator position is kept in the list itself, so this walk moves it for everyone who
    // uses the same list. The loop stops at the end of the chain or at SampleTotal, whichever
    // comes first.
    list->IterFirst();
    for (const SampleNode *n = list->GetIterNode(); n && i < list->SampleTotal; list->IterNext(), n = list->GetIterNode(), ++i) {
        // Depth is measured up from the bottom: a node at m_fPipeDepth lands half a row above the
        // plot's lower edge, and shallower nodes rise in proportion.
        const QPoint pt(SpanX(n->Distance, R, w, lane, m_rcPlot.left(), Mirrored(section)),
                        Trunc(m_rcPlot.bottom() - 0.5 * pitch - Trunc(h / T * (T - n->Depth))));
        // The first node has no predecessor and just sets prev, so a list of one node draws
        // nothing.
        if (i > 0)
            p.drawLine(prev, pt);
        prev = pt;
    }
}

void CAnaVAHeightShow::DrawDepthCursor(QPainter &p)
{
    // The first shown section with a current node decides the cursor, and the loop ends there even
    // if its depth falls outside the plot.
    for (int s = 0; s < 4; ++s) {
        CSampleDataList *list = gSampleData[s];
        if (!Shown(s) || !list || !list->GetCurNode())
            continue;
        const double d = list->GetCurNode()->Depth;
        // With a plot 510 high starting at 30 and a length of 20 m, a depth of 5 m gives 127 + 30
        // = 157. The length is a divisor, which is why paintEvent calls this under the paintable
        // test.
        const int y = Trunc((m_rcPlot.bottom() + 1 - m_rcPlot.top()) / double(gCtrlInfo.m_fHoleDepth) * d) + m_rcPlot.top();
        if (y >= m_rcPlot.top() && y <= m_rcPlot.bottom()) {
            // The line runs past the plot's right edge by the grade column's width.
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
        // Ticks grow leftwards from the last column of the margin, so they end against the plot's
        // left border.
        p.drawLine(m - 1 - t.length, t.pos, m - 1, t.pos);
        if (t.labelled)
            p.drawText(QRect(3, t.labelPos - 4, m, m), Qt::AlignLeft | Qt::AlignTop, t.label);
    }
}

void CAnaVAHeightShow::DrawDistanceScales(QPainter &p)
{
    p.fillRect(m_rcRulerStrip, ViewColour(8));
    // The count is the divisor of the lane width. With nothing shown the strip stays filled but
    // empty.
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
        // Section 4 has a full scale of its own; the others share the range their curves are drawn
        // with, so ruler and curve agree.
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
            // Other labels are centred on their tick, but the first is set wholly to one side,
            // towards the inside of the lane. For a tick at 30, a space of 3 and a text 6 wide it
            // starts at 33 instead of 27; in a mirrored lane it ends at 27.
            if (t == 0)
                left = mirrored ? k.pos - space - tw : k.pos + space;
            p.drawText(QRect(left, y0 + 5, tw, 15), Qt::AlignLeft | Qt::AlignTop, text);
        }
        p.setPen(ViewColour(10));
        const QString name = gCtrlInfo.ctrlProInfo[s].name;
        const int nw = fm.horizontalAdvance(name);
        // The name is centred across the lane and, vertically, between the bottom of the labels (5
        // of tick plus 15 of text) and the end of the strip.
        p.drawText(QRect(x0 + w5 / 2 - nw / 2, (y0 + 20 + m_rcRulerStrip.bottom() - fm.height()) / 2, nw, fm.height()),
                   Qt::AlignLeft | Qt::AlignTop, name);
    }
    p.setPen(ViewColour(5));
}

void CAnaVAHeightShow::mousePressEvent(QMouseEvent *e)
{
    const QPoint pt = e->position().toPoint();
    // m_rcPlot dates from the last paint, so the click is judged against what is on screen. The
    // settings test keeps the depth conversion from running on a length or step it cannot use.
    if (e->button() != Qt::LeftButton || !m_rcPlot.contains(pt) || !PaintableSettings(gCtrlInfo))
        return;
    const CCtrlInfo &c = gCtrlInfo;
    // The row is passed relative to the plot's top, and the step is turned from millimetres into
    // metres to match the depths.
    const float D = HeightPressDepth(pt.y() - m_rcPlot.top(), m_rcPlot.bottom() + 1 - m_rcPlot.top(), c.m_fHoleDepth,
                                     c.m_iStep / 1000.0f);
    int candidate = -1;
    {
        SampleListsLocker lock;
        CSampleDataList *list = nullptr;
        // The first shown section holding samples supplies the depths; the index found there is
        // what the dialog receives.
        for (int s = 0; s < 4 && !list; ++s)
            if (Shown(s) && gSampleData[s] && gSampleData[s]->SampleTotal > 0)
                list = gSampleData[s];
        if (!list)
            return;
        const SampleNode *last = list->GetNode(list->SampleTotal - 1);
        // A click shallower than the last node's depth is ignored, as is a list whose last node
        // carries no sample data.
        if (!last || last->Depth > D || !last->SamData)
            return;
        QVector<float> depths;
        for (const SampleNode *n = list->GetHeadNode(); n && depths.size() < list->SampleTotal; n = n->Next)
            depths << n->Depth;
        // Depths were gathered from the head node, so the position found is also the node's index
        // in the list. It is copied out of the block, and the lock is released before the dialog
        // is called.
        candidate = NearestNode(depths, D);
    }
    if (auto *d = qobject_cast<CDlgAnalysis *>(window()))
        d->SetCurNode(candidate);
}

// ---- the cross-hole painters ----

namespace {
// The depths of a list's nodes from node 0, at most SampleTotal of them.
QVector<float> NodeDepths(CSampleDataList *list)
{
    // The caller must hold the list lock. A null list yields an empty vector, so callers can pass
    // SectionList's result straight in.
    QVector<float> d;
    if (!list)
        return d;
    for (const SampleNode *n = list->GetHeadNode(); n && d.size() < list->SampleTotal; n = n->Next)
        d << n->Depth;
    return d;
}

CSampleDataList *SectionList(int section)
{
    // A section out of range and a section without a list both come back as null, so callers need
    // one test.
    return section >= 0 && section < kSectionCount ? gSampleData[section] : nullptr;
}

// A chain of lines through the points, each joined to the one before (the first to itself).
void DrawChain(QPainter &p, const QVector<QPoint> &pts)
{
    // Joining the first point to itself makes a chain of a single point leave a dot.
    for (int i = 0; i < pts.size(); ++i)
        p.drawLine(pts[i > 0 ? i - 1 : 0], pts[i]);
}
} // namespace

float CAnaVAHeightShow::NodeArrivalTime(const SampleNode &node)
{
    return float(node.ArrivalIndex * double(gCtrlInfo.m_fInterval) + node.ZeroTime);
}

float CAnaVAHeightShow::CalcCrossVelocity(const SampleNode &node, int section)
{
    // The section's diameter field serves as the travel distance; a section out of range passes 0
    // instead of reading beyond the table.
    const int span = section >= 0 && section < kSectionCount ? gCtrlInfo.ctrlProInfo[section].diameter : 0;
    return CrossVelocity(NodeArrivalTime(node), span);
}

// The upper bound comes before the lower one in the arguments.
float CAnaVAHeightShow::Clamp(float v, int maximum, int minimum) { return ClampToRange(v, maximum, minimum); }

void CAnaVAHeightShow::BuildVelocityArray(int section)
{
    SampleListsLocker lock;
    CSampleDataList *list = SectionList(section);
    if (!list)
        return;
    const size_t n = size_t(std::max(0, list->SampleTotal));
    // The array grows but does not shrink: after 300 nodes, a list of 200 overwrites the first 200
    // entries and leaves the rest as they were. Its size is therefore not the node count. A
    // missing list leaves it untouched.
    if (m_pVelocity.size() < n)
        m_pVelocity.resize(n);
    size_t i = 0;
    for (const SampleNode *node = list->GetHeadNode(); node && i < n; node = node->Next, ++i)
        m_pVelocity[i] = CalcCrossVelocity(*node, section);
}

void CAnaVAHeightShow::DrawVelocityAxis(QPainter &p)
{
    const int m = m_iMargin;
    // Successive positions stand for whole km/s starting at m_iVelMin, so the index gives the
    // label directly. No positions means no axis, and the unit is left out too.
    const QVector<int> xs = VelocityAxisXs(m_rcPlot, m, m_iVelMin, m_iVelMax);
    if (xs.isEmpty())
        return;
    for (int i = 0; i < xs.size(); ++i) {
        const int x = xs[i];
        p.drawLine(x, m - 7, x, m);
        p.drawText(QRect(x - 3, 4, m, m), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("%1").arg(m_iVelMin + i));
    }
    p.drawText(QRect(m_rcPlot.right() - 25, 0, 2 * m, m), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("(km/s)"));
}

void CAnaVAHeightShow::DrawAmpAxis(QPainter &p)
{
    const int m = m_iMargin, b = m_rcPlot.bottom();
    const QVector<int> xs = AmpAxisXs(m_rcPlot, m, m_iAmpMin, m_iAmpMax);
    if (xs.isEmpty())
        return;
    // Labels are paired with the positions by index, so AmpAxisXs must not return more than these
    // four.
    const int dbs[4] = {150, 100, 50, 0};
    for (int i = 0; i < xs.size(); ++i) {
        p.drawLine(xs[i], b + 1, xs[i], b + 7);
        p.drawText(QRect(xs[i] - 5, b + 11, m, m), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("%1").arg(dbs[i]));
    }
    p.drawText(QRect(m_rcPlot.right() - 25, b + 10, 2 * m, m), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("(dB)"));
}

void CAnaVAHeightShow::DrawGradeStrip(QPainter &p, const QRect &r, const int *grades, int section, int current)
{
    // The plan is worked out under the lock and holds plain values, so the drawing below no longer
    // needs the lists. Without a list the range 0..-1 is passed, which is empty.
    GradeStripPlan g;
    {
        SampleListsLocker lock;
        CSampleDataList *list = SectionList(section);
        const QVector<float> depths = NodeDepths(list);
        g = PlanGradeStrip(r, list ? grades : nullptr, depths, list ? int(list->FirstIndex) : 0,
                           list ? int(list->LastIndex) : -1, list ? list->SampleTotal : 0, gCtrlInfo.m_fHoleDepth,
                           gCtrlInfo.m_iStep, current);
    }
    // During the bands and cursor this is the whole strip; once the range is drawn it is replaced
    // by the plan's rangeStrip.
    m_rcStrip = g.strip;
    m_clrFill = QColor(255, 255, 255);
    p.fillRect(r, m_clrFill);
    p.fillRect(m_rcStrip, m_clrFill);
    // Without a frame the cell stays white, and the range rectangles and handles keep their values
    // from the previous drawing.
    if (!g.framed)
        return;
    if (g.ranged) {
        for (const GradeBand &b : g.bands) {
            m_clrFill = GradeColour(b.grade);
            p.fillRect(QRect(QPoint(m_rcStrip.left(), b.top), QPoint(m_rcStrip.right(), b.bottom)), m_clrFill);
        }
        // A negative row means there is no cursor. The pen and brush are saved because the marker
        // changes both.
        if (g.cursorY >= 0) {
            const QPen pen = p.pen();
            const QBrush brush = p.brush();
            // The pointer's base stands at six sevenths of the strip's left coordinate and its tip
            // touches the strip: with the strip at 35, the triangle runs from 30 to 35.
            const int x6 = m_rcStrip.left() * 6 / 7, y = g.cursorY;
            p.setPen(m_penBlack);
            p.drawLine(r.left(), y, x6, y);
            p.setBrush(m_clrBlack);
            const QPoint tri[3] = {QPoint(x6, y + 3), QPoint(x6, y - 3), QPoint(m_rcStrip.left(), y)};
            p.drawPolygon(tri, 3);
            p.setPen(pen);
            p.setBrush(brush);
        }
        const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
        p.setPen(m_penBlack);
        p.drawLine(x1, g.yE + 1, x2, g.yE + 1);
        m_rcRangeBottom = g.rangeBottom;
        p.fillRect(m_rcRangeBottom, m_clrBlack);
        p.drawLine(x1, g.yF, x2, g.yF);
        m_rcRangeTop = g.rangeTop;
        p.fillRect(m_rcRangeTop, m_clrBlack);
        // Whatever lies outside the range is whited out over the bands already drawn. The fills
        // stop next to the limit lines: with yE = 40 the upper fill ends at row 40 and the line on
        // 41 survives; with yF = 300 the lower one starts at 301.
        if (g.yE != y1)
            p.fillRect(QRect(QPoint(x1, y1), QPoint(x2, g.yE)), QColor(255, 255, 255));
        if (g.yF != y2)
            p.fillRect(QRect(QPoint(x1, g.yF + 1), QPoint(x2, y2)), QColor(255, 255, 255));
        m_rcStrip = g.rangeStrip;
        m_rcHandles = g.handles;
    }
    // The frame comes last so that the white fills cannot erase it.
    p.setPen(QColor(0, 0, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

void CAnaVAHeightShow::DrawGradeColumn(QPainter &p, const QRect &r, const float *grades, int section)
{
    const int m = m_iMargin, b = m_rcPlot.bottom();
    p.fillRect(r, ViewColour(1));
    const int xg = r.left() + m_iGradeColMargin;
    // Without grades the curve is skipped, but the column still gets its background, divider and
    // scale.
    if (grades) {
        SampleListsLocker lock;
        const QVector<QPoint> pts = GradeColumnPoints(r, xg, grades, NodeDepths(SectionList(section)),
                                                      gCtrlInfo.m_fHoleDepth);
        p.setPen(QPen(QColor(0, 0, 0), 1, Qt::SolidLine));
        if (!pts.isEmpty())
            p.drawPolyline(pts.constData(), int(pts.size()));
    }
    const int x1 = r.left(), y2 = r.bottom(), W = m_iGradeColWidth;
    p.fillRect(QRect(QPoint(x1, 0), QPoint(x1 - 1 + W, m - 1)), QColor(191, 223, 253));
    p.fillRect(QRect(QPoint(x1, y2), QPoint(x1 - 1 + W, y2 - 1 + m)), QColor(191, 223, 253));
    p.setPen(QPen(QColor(128, 128, 128), 1, Qt::SolidLine));
    const int xv = x1 - 1 + m_iGradeColMargin / 2;
    p.drawLine(xv, 0, xv, b + 24);
    // With the column at 400, a width of 120, a margin of 20 and a gap of 10, xg is 420 and xe
    // 507, so the axis line runs from 417 to 506.
    const int xe = xg - 3 + W - m_iGradeColMargin - m_iGradeColGap;
    p.drawLine(xg - 3, b + 1, xe - 1, b + 1);
    // This font and the pens set here stay on the painter after the return.
    p.setFont(gCtrlInfo.m_font[7]);
    p.setPen(ViewColour(5));
    const QVector<int> xs = GradeScaleXs(xg, xe);
    for (int j = 0; j < xs.size(); ++j) {
        // Grades fall from 4 as the index rises. The tick stands 3 pixels right of the text's
        // start, roughly under the middle of the digit, and the y given to drawText here is the
        // baseline, not a top edge.
        const QString label = QString::number(4 - j);
        p.drawLine(xs[j] + 3, b + 1, xs[j] + 3, b + 7);
        p.drawText(xs[j], b + 23, label);
        p.drawLine(xs[j] + 3, m - 1, xs[j] + 3, m - 7);
        p.drawText(xs[j], m - 8, label);
    }
}

void CAnaVAHeightShow::DrawLaneCriterion(int section, QPainter &p)
{
    if (section < 0)
        return;
    // The testing code of the record, as the overlay's curves will need it; none of its operations
    // is called yet.
    const QString code = gCtrlInfo.m_strStandard;
    std::unique_ptr<CAlgorithm> algorithm;
    if (code == QCoreApplication::translate("CAnaVAHeightShow", "公路"))
        algorithm = std::make_unique<CAlgorithm_JTGF81012004>();
    else if (code == QCoreApplication::translate("CAnaVAHeightShow", "铁路"))
        algorithm = std::make_unique<CAlgorithm_TB10218_2008>();
    else
        algorithm = std::make_unique<CAlgorithm_JGJ106_2003>();

    const float L = gCtrlInfo.m_fHoleDepth;
    SampleListsLocker lock;
    CSampleDataList *list = SectionList(section);
    // The length is the divisor of the depth scale, so zero, negative and non-finite values end
    // the drawing here.
    if (!list || !(std::isfinite(L) && L > 0.0f))
        return;
    const QVector<float> depths = NodeDepths(list);
    const int top = m_rcPlot.top(), bottom = m_rcPlot.bottom(), left = m_rcPlot.left(), right = m_rcPlot.right();
    const double ppm = (bottom + 1 - top) / double(L);
    auto y = [&](int node) { return Trunc(ppm * depths[node]) + top; };
    // Runs from the given node down to node 0 at one fixed x, giving a vertical line through the
    // nodes' depths. A start of -1, as with an empty list, gives no points and draws nothing.
    auto chain = [&](int from, int xOf) {
        QVector<QPoint> pts;
        for (int i = from; i >= 0; --i)
            pts << QPoint(xOf, y(i));
        DrawChain(p, pts);
    };
    const int n = int(depths.size());
    // Velocity: every node at the placeholder 0.000001 km/s, then the critical value's line.
    const double xv = (right + 1 - left) / 6.0;
    p.setPen(QColor(255, 0, 0));
    chain(n - 1, Trunc(xv * 0.000001) + left);
    // The plot's width stands for 0 to 6 km/s from the left: 370 pixels and a critical value of
    // 4.0 give 246 + 30 = 276.
    const int xVel = Trunc(double(list->SpeedCritical) * xv) + left;
    p.drawLine(xVel, top, xVel, bottom);
    // Amplitude: every node at the placeholder 1 dB, then the critical value's line.
    const double xa = (right + 1 - left) / 150.0;
    p.setPen(QColor(0, 0, 255));
    chain(n - 1, right + 1 - Trunc(xa * 1.0));
    // Amplitude is measured from the right edge, with 150 dB across the width: at 370 pixels a
    // critical value of 100 lies 246 pixels in, at 400 - 246 = 154.
    const int xAmp = right + 1 - Trunc(xa * double(list->AmpCritical));
    p.drawLine(xAmp, top, xAmp, bottom);
    // The third curve at its placeholder 0.
    p.setPen(QColor(0, 255, 0));
    const int step = gCtrlInfo.m_iStep;
    // Starting at n - 2 gives this curve one point fewer than the others, and none for a list of
    // one node. The test on step avoids 0.0 / 0, which would hand a NaN to the conversion to a
    // pixel.
    chain(n - 2, Trunc((step != 0 ? 0.0 / step : 0.0) * 1000 * (right + 1 - left) / 20000.0) + left);
}
