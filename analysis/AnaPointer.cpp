/*
 * Turns screen positions into samples and traces, and uses this to move the wall lines along
 * hand-drawn strokes. ApplyStrokesImage and ApplyStrokesWave differ in how a point finds its trace
 * and how a segment is filled; each hands these two steps to applyStrokes, which walks the
 * strokes. Columns become samples through ColumnSample in both forms. The wall indices are changed
 * first and the wall times are recomputed from them at the end. The pane rectangles must be laid
 * out beforehand.
 */
#include "analysis/AnaPointer.h"

#include "analysis/AnaParam.h"
#include "core/Numeric.h"

#include <algorithm>

namespace {

bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

// One wall index per trace and at least one trace: this lets the code below write m_pWallIndex[r]
// for r below m_nDepth, and gives the clamp in traceOfDepth a valid range.
bool hasWall(const CChannelPane &p) { return p.m_nDepth > 0 && p.m_pWallIndex.size() == size_t(p.m_nDepth); }

// The first shown profile (in pane order) whose columns hold x.
CChannelPane *paneAtColumn(CHoleDataFile &f, int x)
{
    for (CChannelPane &p : f.m_pPanes)
        if (p.m_bShow && p.m_bShowProfile && within(x, p.m_rcProf.left, p.m_rcProf.right) && hasWall(p))
            return &p;
    return nullptr;
}

int keepInWall(const CChannelPane &p, int v)
{
    // With m_nMinIndex 20 and m_nSampleImage 500, 5 becomes 20 and 600 becomes 499. The upper
    // limit is applied last and so wins over the lower one; an image without samples would give
    // -1, which the next line lifts to 0.
    v = std::min(std::max(v, p.m_nMinIndex), p.m_nSampleImage - 1);
    return std::max(v, 0);
}

float pointDepth(const CHoleDataFile &f, const CChannelPane &p, int y)
{
    const PaneRect &r = p.m_rcProf;
    return r.height > 0 ? float(y - r.top) / float(r.height) * f.m_fHoleDepth : 0.0f;
}

int traceOfDepth(const CHoleDataFile &f, const CChannelPane &p, float d)
{
    int r = 0;
    // Depths outside the recorded range go to the first or last trace. Between them the step is
    // divided by 1000 to match the depth unit: first depth 1, step 500 and depth 3 give trace 4. A
    // step that is not positive gives trace 0.
    if (d <= f.m_fFirstDepth)
        r = 0;
    else if (d >= f.m_fLastDepth)
        r = f.m_nTraceCount - 1;
    else if (f.m_fMoveStep > 0.0f)
        r = TruncToInt(double((d - f.m_fFirstDepth) / (f.m_fMoveStep / 1000.0f)));
    return std::clamp(r, 0, p.m_nDepth - 1);
}

void segmentByDepth(const CHoleDataFile &f, CChannelPane &p, QPoint a, QPoint b)
{
    const float v = f.m_fMudVelocity;
    const int span = f.m_nHoleDiameter;
    const int ia = AnaPointer::ColumnSample(p, a.x(), v, span, true);
    const int ib = AnaPointer::ColumnSample(p, b.x(), v, span, true);
    const float da = pointDepth(f, p, a.y()), db = pointDepth(f, p, b.y());
    // The ends are ordered by depth, so a stroke drawn upwards gives the same result as one drawn
    // downwards.
    const bool aFirst = da <= db;
    const float dLo = aFirst ? da : db, dHi = aFirst ? db : da;
    const int iLo = aFirst ? ia : ib, iHi = aFirst ? ib : ia;
    if (p.m_fDepthStart > dHi || dLo > p.m_fDepthEnd)
        return;
    const int n = std::min<int>(p.m_nDepth, int(p.m_pDepth.size()));
    for (int i = 0; i < n; ++i) {
        const float e = p.m_pDepth[size_t(i)];
        int &w = p.m_pWallIndex[size_t(i)];
        // A trace exactly at an end takes that end's sample; those between are interpolated. From
        // sample 100 at depth 10 to 140 at depth 12, depth 10.5 gets 110. In a level segment dLo
        // equals dHi, so the last branch cannot be reached and nothing is divided by zero.
        if (e == dLo)
            w = iLo;
        else if (e == dHi)
            w = iHi;
        else if (dLo < e && e < dHi)
            w = keepInWall(p, iLo + TruncToInt(double((e - dLo) / (dHi - dLo) * float(iHi - iLo))));
    }
}

// Row r of the wiggle form occupies the profile rows 15 (r - first) .. 15 (r - first) + 14.
int rowTop(const CChannelPane &p, int r, int first) { return p.m_rcProf.top + 15 * (r - first); }

void segmentByRow(const CHoleDataFile &f, CChannelPane &p, QPoint a, QPoint b, int first, int last)
{
    if (a.y() > b.y())
        std::swap(a, b);
    for (int r = first; r <= last && r < p.m_nDepth; ++r) {
        // The middle of the row as stroke points count it, from rowTop + 1 to rowTop + 15.
        const int y = rowTop(p, r, first) + 8;
        if (y < a.y() || y > b.y())
            continue;
        // The column where the segment crosses the row's middle: from (100, 20) to (130, 50), y 30
        // gives 110. A level segment has no height to divide by, so its first point's column is
        // taken.
        const int x = a.y() == b.y()
                          ? a.x()
                          : TruncToInt(double(float(a.x()) + float(b.x() - a.x()) * float(y - a.y()) / float(b.y() - a.y())));
        p.m_pWallIndex[size_t(r)] = AnaPointer::ColumnSample(p, x, f.m_fMudVelocity, f.m_nHoleDiameter, true);
    }
}

// The frame both forms share: one-point strokes set one trace, longer strokes their segments; a
// long stroke that starts beside every profile ends the application.
void applyStrokes(CHoleDataFile &f, const QList<QPoint> &points, const QList<int> &lengths,
                  const std::function<int(const CChannelPane &, QPoint)> &traceOfPoint,
                  const std::function<void(CChannelPane &, QPoint, QPoint)> &segment,
                  const std::function<void(int)> &progress)
{
    // The strokes lie one after another in points; start is the index of the current stroke's
    // first point. Empty strokes do not move it.
    qsizetype start = 0;
    for (qsizetype s = 0; s < lengths.size(); ++s) {
        if (progress)
            progress(int(s + 1));
        const int n = lengths.at(s);
        if (n <= 0)
            continue;
        // A count that runs past the stored points ends the walk before any of them is read out of
        // range.
        if (start + n > points.size())
            break;
        const QPoint first = points.at(start);
        CChannelPane *p = paneAtColumn(f, first.x());
        if (n == 1) {
            if (p && within(first.y(), p->m_rcProf.top, p->m_rcProf.bottom)) {
                // The wiggle form returns -1 for a point on no row, so the result is checked
                // before it is used as an index.
                const int r = traceOfPoint(*p, first);
                if (r >= 0 && r < p->m_nDepth)
                    p->m_pWallIndex[size_t(r)] =
                        AnaPointer::ColumnSample(*p, first.x(), f.m_fMudVelocity, f.m_nHoleDiameter, true);
            }
        } else {
            if (!p)
                break;
            // The whole stroke belongs to the pane under its first point, even where it later
            // leaves that profile; keepInWall then limits the samples.
            for (qsizetype k = start; k + 1 < start + n; ++k)
                segment(*p, points.at(k), points.at(k + 1));
        }
        start += n;
    }
    // This also runs after an early break, so strokes already applied still reach the wall times.
    for (CChannelPane &p : f.m_pPanes)
        if (p.m_pWallTime.size() == p.m_pWallIndex.size())
            p.WallToTime();
}

} // namespace

bool AnaPointer::InInfoStrip(const CAnaParam &a, QPoint p)
{
    return within(p.x(), a.nPixWidthScreen - a.nPixRight, a.nPixWidthScreen - 1) && within(p.y(), a.nPixTop, a.nPixTop + 228);
}

bool AnaPointer::InCornerBox(const CAnaParam &a, QPoint p)
{
    // With the default record the band ends at 500 - 86 = 414, which gives columns 0 to 24 and
    // rows 365 to 413.
    const int band = a.nPixHeightScreen - a.nPixBottom;
    return within(p.x(), 0, a.nPixLeft - 1) && within(p.y(), band - a.nPixHeightGap + 1, band - 1);
}

bool AnaPointer::InWavePressArea(const CChannelPane &pane, QPoint p)
{
    const PaneRect &r = pane.m_rcWave;
    return within(p.x(), r.left, r.left + r.width - 1) && within(p.y(), r.top, r.top + r.height - 41);
}

bool AnaPointer::InProfPressArea(const CChannelPane &pane, QPoint p)
{
    const PaneRect &r = pane.m_rcProf;
    return within(p.x(), r.left, r.left + r.width - 1) && within(p.y(), r.top, r.top + r.height - 1);
}

int AnaPointer::WaveSample(const CChannelPane &pane, int x)
{
    const int n = pane.m_nSamples;
    const PaneRect &r = pane.m_rcWave;
    if (n < 1 || r.width <= 0)
        return 0;
    // For 101 samples, a column a quarter of the way across gives sample 25 in direction 1 and 75
    // in the mirrored view.
    const double f = double(x - r.left) / double(r.width);
    const int k = pane.m_nDirection == 1 ? TruncToInt(f * (n - 1)) : TruncToInt((n - 1) - (n - 1) * f);
    return std::clamp(k, 0, n - 1);
}

int AnaPointer::ColumnSample(const CChannelPane &pane, int x, float velocity, int span, bool stroke)
{
    const PaneRect &r = pane.m_rcProf;
    // Without a width, a positive velocity and a positive interval there is nothing to divide by,
    // so the lowest permitted sample is returned. The negated comparisons also catch NaN.
    if (r.width <= 0 || !(velocity > 0.0f) || !(pane.m_fInterval > 0.0f))
        return keepInWall(pane, pane.m_nMinIndex);
    const float f = float(x - r.left) / float(r.width);
    const float distance = pane.m_nDirection == 1 ? f * float(span) : float(span) - f * float(span);
    const float time = 2.0f * distance / velocity;
    // Halfway across a span of 600 the distance is 300, and at velocity 1.5 the two-way time is
    // 400. With delay 10, zero time 0 and interval 2 the index is 195, or 196 for a stroke.
    float index = (time - (pane.m_fDelay - pane.m_fZeroTime)) / pane.m_fInterval;
    if (stroke)
        index += 1.0f;
    return keepInWall(pane, TruncToInt(double(index)));
}

int AnaPointer::LastWiggleRow(int firstTrace, int traces, int showMode)
{
    // Gives up to 41 rows in mode 2 and up to 26 otherwise. Without traces the result is -1, so
    // loops up to it do not run.
    return std::min(firstTrace + (showMode == 2 ? 40 : 25), traces - 1);
}

void AnaPointer::ApplyStrokesImage(CHoleDataFile &file, const QList<QPoint> &points, const QList<int> &lengths,
                                   const std::function<void(int)> &progress)
{
    applyStrokes(
        file, points, lengths,
        [&file](const CChannelPane &p, QPoint q) { return traceOfDepth(file, p, pointDepth(file, p, q.y())); },
        [&file](CChannelPane &p, QPoint a, QPoint b) { segmentByDepth(file, p, a, b); }, progress);
}

void AnaPointer::ApplyStrokesWave(CHoleDataFile &file, const QList<QPoint> &points, const QList<int> &lengths,
                                  int &firstTrace, int showMode, const std::function<void(int)> &progress)
{
    // The inner max keeps the clamp range valid when the file has no traces.
    firstTrace = std::clamp(firstTrace, 0, std::max(file.m_nTraceCount - 1, 0));
    const int first = firstTrace;
    const int last = LastWiggleRow(first, file.m_nTraceCount, showMode);
    applyStrokes(
        file, points, lengths,
        [first, last](const CChannelPane &p, QPoint q) {
            // A stroke point's row is counted one pixel lower than a press's.
            for (int r = first; r <= last; ++r) {
                const int off = q.y() - rowTop(p, r, first) - 1;
                if (off >= 0 && off <= 14)
                    return r;
            }
            return -1;
        },
        [&file, first, last](CChannelPane &p, QPoint a, QPoint b) { segmentByRow(file, p, a, b, first, last); },
        progress);
}
