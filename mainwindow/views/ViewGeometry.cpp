/*
 * Turns window sizes, section masks and record values into pixel positions, page ranges, envelopes
 * and colours. The lane functions build on one another: the mask gives the lane count and the
 * split, these give the lane width, and laneLeft places a lane from both, so the ruler and both
 * views agree on columns. segLayout yields the rows per page that the paging functions take as
 * their rows argument. Results depend on the arguments alone; the state kept between calls is the
 * work buffers of waveEnvelope, one set per thread, and the colour table built on first use.
 */
#include "mainwindow/views/ViewGeometry.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ViewGeometry {

// An empty mask counts as one lane, so that callers can divide by the result. Bits from kSections
// up are ignored.
int shownCount(unsigned mask)
{
    int n = 0;
    for (int s = 0; s < kSections; ++s)
        n += (mask >> s) & 1u;
    return n ? n : 1;
}

// The result is the index of the first lane after the group gap. Mask 0b01101 (sections 0, 2 and
// 3) gives 1, so the gap comes before lane 1; mask 0b00111 gives 2.
int splitLane(unsigned mask)
{
    const int n = int(mask & 1u) + int((mask >> 1) & 1u);
    return n ? n : 2;
}

bool isMirrored(int section) { return section == 0 || section == 2; }

int laneWidth(int plotWidth, int shownLanes)
{
    if (shownLanes < 1)
        shownLanes = 1;
    // Whole pixels: 1870 px for four lanes give (1870 - 25) / 4 = 461, and the pixel left over
    // stays unused at the right.
    return (plotWidth - (shownLanes > 2 ? kMargin : 0)) / shownLanes;
}

int laneLeft(int plotLeft, int k, int lw, int split) { return plotLeft + k * lw + (k >= split ? kMargin : 0); }

int displayPointCount(int choice, int samplesPerWave)
{
    if (choice == 1)
        return 350;
    if (choice == 2)
        return 200;
    return samplesPerWave;
}

QVector<Tick> rulerTicks(int section, int left, int lw, int pointCount, float delayUs, float intervalUs,
                         int shownLanes)
{
    QVector<Tick> ticks;
    if (lw <= 0 || pointCount <= 0)
        return ticks;
    // Samples between two ticks, before the doubling for dense rulers.
    const int step = pointCount == 512 ? 100 : (pointCount > 512 ? 200 : 50);
    // Pixels per step, truncated once and then multiplied by j, so the ticks are evenly spaced.
    // For 512 points on a 461 px lane p is int(90.04) = 90; with four lanes the ticks stand 180 px
    // and 200 samples apart.
    const int p = int(float(step) * float(lw) / float(pointCount));
    const bool dense = shownLanes >= 4;
    const int spacing = dense ? 2 * p : p;
    const int labelStep = dense ? 2 * step : step;
    const bool mirrored = isMirrored(section);
    const int origin = mirrored ? left + lw : left;
    for (int j = 0;; ++j) {
        const int d = j * spacing;
        // The origin tick (j = 0) is kept even when spacing has truncated to 0. The second test
        // then ends the loop, which would otherwise stay at d = 0 for good.
        if (d >= lw || (j > 0 && spacing <= 0))
            break;
        bool draw = true;
        // The origin is exempt from thinning, and so is a single lane. With up to three lanes, or
        // in a mirrored one, a tick is dropped when one more step p would pass the lane's end by
        // over 39 px; the other lanes drop ticks whose d + p is 40 px or less.
        if (j > 0 && shownLanes > 1) {
            if (shownLanes <= 3 || mirrored)
                draw = d + p <= lw + 39;
            else
                draw = d + p > 40;
        }
        if (!draw)
            continue;
        Tick t;
        // A mirrored lane has its origin at the right edge and counts time leftwards.
        t.x = mirrored ? origin - d : origin + d;
        t.sampleIndex = j * labelStep;
        t.label = QString::number(double(delayUs + intervalUs * float(t.sampleIndex)), 'f', 0);
        ticks.append(t);
    }
    return ticks;
}

int tickLabelLeft(int section, const Tick &tick, bool origin, int blankWidth, int labelWidth)
{
    // The origin tick stands on a lane edge, so its label goes beside it, one blank towards the
    // inside of the lane. Other labels are centred on their tick.
    if (origin)
        return isMirrored(section) ? tick.x - blankWidth - labelWidth : tick.x + blankWidth;
    return tick.x - labelWidth / 2;
}

WaveLayout waveLayout(int W, int H, unsigned mask)
{
    WaveLayout l;
    l.splitLane = splitLane(mask);
    l.shownLanes = shownCount(mask);
    l.frameLeft = kMargin;
    l.frameTop = 2;
    l.frameBottom = H - 3;
    l.plotRect = QRect(QPoint(kMargin, 2), QPoint(W - kMargin - 1, H - 3));
    l.laneWidth = laneWidth(W - 2 * kMargin, l.shownLanes);
    l.laneEdges[0] = kMargin;
    // The gap takes one step of this list, at i == splitLane. With a split of 2 the edges are 25,
    // 25 + w, 25 + 2w, 50 + 2w, 50 + 3w and 50 + 4w for lane width w.
    for (int i = 0; i < 5; ++i)
        l.laneEdges[i + 1] = l.laneEdges[i] + (i == l.splitLane ? kMargin : l.laneWidth);
    // H - 5 is frameBottom - frameTop, so value 0 falls on the bottom of the frame and kAdcMax on
    // its top.
    l.yScale = float(H - 5) / float(kAdcMax);
    return l;
}

LaneTextBoxes laneTextBoxes(const WaveLayout &l, int k, int lineHeight, int linesAbove, int linesBelow)
{
    LaneTextBoxes b;
    const int x0 = l.frameLeft + k * l.laneWidth + 3 + (k >= l.splitLane ? kMargin : 0);
    b.above = QRect(x0, l.frameTop + 1, l.laneWidth, linesAbove * lineHeight);
    // The frame height is rounded down to an even number first. For H = 100 the frame runs from 2
    // to 97, its height 95 becomes 94, and the last row of the lower box is 2 + 94 - 2 = 94.
    const int bottom = l.frameTop + 2 * ((l.frameBottom - l.frameTop) / 2) - 2;
    b.below = QRect(x0, bottom - linesBelow * lineHeight + 1, l.laneWidth, linesBelow * lineHeight);
    b.middle = wavePointY(l, kAdcMax / 2);
    return b;
}

int waveMinimumHeight(int lineHeight)
{
    // The lowest pane whose boxes keep clear of the zero line (the truncations of the layout make a
    // closed form fragile); four lines always fit well below the upper bound.
    const int bound = 4 * std::max(lineHeight, 1) + 40;
    // Tries heights upwards with the real layout functions, so a change to them is followed here
    // without further work. Width 400 and mask 1 are arbitrary, since only rows are compared. A
    // line height of 16 starts at 64 and ends at 81, where the lower box begins at row 45 and the
    // zero line is row 40.
    for (int h = 4 * std::max(lineHeight, 1); h < bound; ++h) {
        const LaneTextBoxes b = laneTextBoxes(waveLayout(400, h, 1u), 0, lineHeight, 1, 2);
        if (b.above.bottom() + 4 < b.middle && b.below.top() - 4 > b.middle)
            return h;
    }
    return bound;
}

int infoBoxWidth(const WaveLayout &l, int wanted) { return std::max(0, std::min(wanted, l.laneWidth)); }

int wavePointX(const WaveLayout &l, int k, int i, int n)
{
    if (n <= 0)
        return l.laneLeft(k);
    const float perPoint = float(l.laneWidth) / float(n);
    // The sum is truncated, not the offset alone; i = n would land on the lane's right edge.
    return int(float(l.laneLeft(k)) + float(i) * perPoint);
}

int wavePointY(const WaveLayout &l, int value) { return int(float(l.frameBottom) - l.yScale * float(value)); }

int cursorIndex(int pointCount, int lw, int offset)
{
    if (pointCount <= 0)
        return 0;
    if (lw <= 0)
        return 0;
    // The added 1 makes offset 0 read sample 1. With 350 points on a 935 px lane, offset 100 gives
    // 37.43 + 1, hence index 38.
    const long double v = (long double)pointCount / (long double)lw * (long double)offset + 1.0L;
    long long idx = (long long)v;
    // A lane wider than the wave has points (512 samples on a 974 px lane) would reach n.
    return int(std::clamp<long long>(idx, 0, pointCount - 1));
}

QRect changedArea(const QImage &before, const QImage &after)
{
    // Pixels are compared as 32-bit words below, so any other depth counts as wholly changed.
    if (before.size() != after.size() || before.format() != after.format() || before.depth() != 32)
        return after.rect();
    const int w = after.width();
    const size_t bytes = size_t(w) * sizeof(QRgb);
    int top = -1, bottom = -1, left = w, right = -1;
    for (int y = 0; y < after.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        if (std::memcmp(a, b, bytes) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        int x0 = 0;
        // Only columns left of the box found so far are searched, since a difference inside it
        // cannot widen it; the search from the right works alike. In the first differing row left
        // is still w, and the difference itself stops the scan.
        while (x0 < left && a[x0] == b[x0])
            ++x0;
        int x1 = w - 1;
        while (x1 > right && a[x1] == b[x1])
            --x1;
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

float amplitudeDb(float mv)
{
    float a = mv;
    // NaN and infinity are treated as zero, which the next test lifts to 0.01.
    if (!std::isfinite(a))
        a = 0.f;
    if (std::fabs(a) < 0.01f)
        a = a >= 0.f ? 0.01f : -0.01f;
    // 2.3025851 is ln 10, so this is 20 x log10(|a| / 0.000025). The floor of 0.01 gives 20 x
    // log10(400), about 52 dB; the sign of the amplitude has no effect.
    return float(20.0 * std::log(std::fabs(double(a) / 0.000025)) / 2.3025851);
}

SegLayout segLayout(int W, int H, unsigned mask, int mode, float pileLengthM, float moveStepMm, bool largeScreen)
{
    SegLayout l;
    const int M = kMargin;
    l.shownLanes = shownCount(mask);
    l.split = splitLane(mask);
    l.plotRect = QRect(QPoint(M, 0), QPoint(W - M - 1, H - 2 * M - 1));
    l.leftBand = QRect(QPoint(0, 0), QPoint(M - 1, H - 1 - 2 * M));
    l.rightBand = QRect(QPoint(W - M, 0), QPoint(W - 1, H - 1 - 2 * M));
    l.bottomBand = QRect(QPoint(M, H - 2 * M), QPoint(W - 1 - M, H - 1));
    l.laneWidth = laneWidth(W - 2 * M, l.shownLanes);
    l.traceScale = 25.0f / float(kAdcMax);
    const int area = H - 2 * M;
    // The table and the wave modes fit as many rows as the height allows, while the image modes do
    // the reverse: the record fixes the row count and the row height follows from it.
    if (mode == Table) {
        l.rowHeight = 15.0f;
        l.rowsPerPage = area / (largeScreen ? 25 : 20);
    } else if (mode == ColourImage || mode == GreyImage) {
        // The whole hole on one page; a record without a usable step or length lays out nothing.
        const double rows = moveStepMm > 0.f && std::isfinite(pileLengthM) && pileLengthM >= 0.f
                                ? std::trunc(1000.0 * double(pileLengthM) / double(moveStepMm) + 1.5)
                                : 0.0;
        // Checked while still a double, because converting a larger value to int would be
        // undefined. A 10 m record at 100 mm steps gives trunc(100 + 1.5) = 101 rows, one for each
        // end included.
        if (rows < 1.0 || rows > 1e7) {
            l.valid = false;
            l.rowsPerPage = 1;
        } else {
            l.rowsPerPage = int(rows);
        }
        // The row height is fractional and may be less than a pixel; the trace scale follows it,
        // so a full-range trace is one row high.
        l.rowHeight = float(area) / float(l.rowsPerPage);
        l.traceScale = l.rowHeight / float(kAdcMax);
    } else {
        l.rowHeight = 15.0f;
        l.rowsPerPage = int(float(area) / 15.0f);
    }
    // A pane too low for a single row still reports 1, so that dividing by rowsPerPage stays
    // possible, and valid tells the caller not to draw.
    if (l.rowsPerPage < 1) {
        l.rowsPerPage = 1;
        l.valid = false;
    }
    return l;
}

Page clampPage(Page p, int rows)
{
    if (rows < 1)
        rows = 1;
    // True whenever the page does not hold exactly rows nodes. The last node is then kept and
    // first moves: 20 .. 39 with 30 rows becomes 10 .. 39.
    if (p.last - p.first >= rows || p.last - p.first < rows - 1) {
        p.first = p.last + 1 - rows;
        // Too few nodes lie before last, so the page starts at 0 and grows downwards instead: 0 ..
        // 9 with 30 rows becomes 0 .. 29, or ends at lastIndex if that comes sooner.
        if (p.first < 0) {
            p.first = 0;
            p.last = std::min(rows - 1, p.lastIndex);
        }
    }
    return p;
}

bool followPage(Page &p, int rows, int depthMode, bool offscreen, float depthStart, float depthNow,
                float lastNodeDepth, float stepM, int sampleTotal)
{
    // The negated comparison also rejects a NaN step. All checks come before the first write to p,
    // which is how a false result leaves the page untouched.
    if (!(stepM > 0.f) || !std::isfinite(stepM) || sampleTotal <= 0)
        return false;
    double last;
    if (depthMode == 0 || offscreen) {
        if (lastNodeDepth >= 0.5f * stepM)
            last = std::trunc((double(depthStart) - double(depthNow) + 0.00001) / double(stepM));
        else
            last = sampleTotal - 1;
    } else {
        last = std::trunc((0.00001 + double(depthNow)) / double(stepM));
    }
    if (!std::isfinite(last))
        return false;
    // Limited before the conversion so that it fits an int. A last of -1 stands for a page without
    // nodes, and first is then 0.
    p.last = int(std::clamp(last, -1.0, 1e8));
    p.lastIndex = sampleTotal - 1;
    p.first = p.last < rows ? 0 : p.last + 1 - rows;
    return true;
}

bool showLowerPage(Page &p, int rows)
{
    if (p.first == 0)
        return false;
    // Less than a full page remains before first, so the page snaps to the start and overlaps the
    // old one: 12 .. 31 with 20 rows becomes 0 .. 19. Otherwise the pages adjoin: 45 .. 64 becomes
    // 25 .. 44.
    if (p.first < rows) {
        p.first = 0;
        p.last = rows - 1;
    } else {
        p.last = p.first - 1;
        p.first -= rows;
    }
    return true;
}

bool showHigherPage(Page &p, int rows)
{
    if (p.last == p.lastIndex)
        return false;
    // The mirror case at the end of the record: 45 .. 64 with lastIndex 70 becomes 51 .. 70, a
    // full page that repeats some rows.
    if (p.lastIndex - p.last < rows) {
        p.last = p.lastIndex;
        p.first = p.last + 1 - rows;
    } else {
        p.first = p.last + 1;
        p.last += rows;
    }
    return true;
}

int laneSampleCount(float velocityKmS, float distanceScaleMm, float intervalUs)
{
    if (!(velocityKmS > 0.f) || !(intervalUs > 0.f) || !std::isfinite(velocityKmS) || !std::isfinite(intervalUs))
        return 0;
    // Echo time of the lane distance: 2 x distance / speed, microseconds from mm and km/s.
    const double t = 2.0 * std::trunc(double(distanceScaleMm)) / double(velocityKmS);
    const double n = std::trunc(t / double(intervalUs));
    // Also catches a NaN distance, a negative one and one below 1 mm.
    if (!(n > 0.0))
        return 0;
    return int(std::min<double>(n, kRowBufferMax));
}

LanePixels lanePixels(int n, int left, int w, int width)
{
    LanePixels px;
    if (n <= 0 || w <= 0 || width <= 0)
        return px;
    // Where the cell of sample j starts, as the cells are drawn; the last one ends at edge(n).
    auto edge = [&](int j) { return left + int((float(j) - 0.5f) * float(w) / float(n)); };
    px.from = std::max(edge(0), 0);
    px.to = std::min(edge(n), width - 1);
    if (px.to < px.from)
        return px;
    px.sample.resize(px.to - px.from + 1);
    int j = 0, next = n > 1 ? edge(1) : INT_MAX;
    for (int x = px.from; x <= px.to; ++x) {
        // A loop rather than a single test: with more samples than pixels several cells start in
        // one column and the last of them wins. It also skips the cells left of column 0. INT_MAX
        // keeps j from passing n - 1.
        while (next <= x) {
            ++j;
            next = j + 1 < n ? edge(j + 1) : INT_MAX;
        }
        px.sample[x - px.from] = j;
    }
    return px;
}

QVector<int> findSegments(const int32_t *buf, int n, float threshold, int start)
{
    // Bounds come in pairs, first and last index of a run, both inclusive. Samples 0, 20, 30, 0,
    // 40, 0 with threshold 10 give 1, 2, 4, 4: a lone sample is both bounds of its run.
    QVector<int> bounds;
    if (!buf || n < 2)
        return bounds;
    if (start < 0)
        start = 0;
    for (int i = start; i <= n - 2; ++i) {
        const bool above = float(buf[i]) > threshold;
        if (!above)
            continue;
        const bool prevAbove = i > 0 && float(buf[i - 1]) > threshold;
        const bool nextAbove = float(buf[i + 1]) > threshold;
        const bool runStart = i == start ? nextAbove : !prevAbove;
        if (runStart)
            bounds.append(i);
        if (!nextAbove)
            bounds.append(i);
    }
    // A run still open at the end of the scan has no closing bound, so its start is repeated to
    // keep the list in pairs.
    if (bounds.size() % 2)
        bounds.append(bounds.last());
    return bounds;
}

namespace {
// Peaks and troughs of the 5-point search at i = from .. to (within 2 .. count - 3), in the wave's
// order, appended to the two lists; each list has room for to - from + 1 more.
void findTurns(const uint16_t *wave, int from, int to, int *peaks, int &nPeaks, int *troughs, int &nTroughs)
{
    int i = from;
#if defined(__SSE2__)
    // Eight samples at a time; the unsigned samples are compared as signed ones shifted by 2^15.
    const __m128i bias = _mm_set1_epi16(short(0x8000));
    auto at = [&](int k) {
        return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(wave + k)), bias);
    };
    // The loads reach from i - 2 to i + 9, which is at most to + 2; this is why to must not exceed
    // count - 3.
    for (; i + 7 <= to; i += 8) {
        const __m128i x = at(i);
        const __m128i n2 = at(i - 2), n1 = at(i - 1), n3 = at(i + 1), n4 = at(i + 2);
        const __m128i hi = _mm_max_epi16(_mm_max_epi16(n1, n2), _mm_max_epi16(n3, n4));
        const __m128i lo = _mm_min_epi16(_mm_min_epi16(n1, n2), _mm_min_epi16(n3, n4));
        // A bit per sample that is not a peak (a neighbour above it) and not a trough.
        const int notPeak = _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpgt_epi16(hi, x), _mm_setzero_si128()));
        const int notTrough = _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpgt_epi16(x, lo), _mm_setzero_si128()));
        for (int k = 0; k < 8; ++k) {
            // The index is written in any case and the count moves on only for a turn, so a wrong
            // entry is overwritten by the next one. This avoids a branch per sample, but a slot
            // beyond the current count gets written.
            peaks[nPeaks] = i + k;
            nPeaks += 1 - ((notPeak >> k) & 1);
            troughs[nTroughs] = i + k;
            nTroughs += 1 - ((notTrough >> k) & 1);
        }
    }
#endif
    // Takes the samples left over from the blocks of eight, or all of them without SSE2. Equal
    // neighbours pass both tests, so the inside of a flat stretch is peak and trough at once.
    for (; i <= to; ++i) {
        const int x = wave[i];
        const int n1 = wave[i - 1], n2 = wave[i - 2], n3 = wave[i + 1], n4 = wave[i + 2];
        peaks[nPeaks] = i;
        nPeaks += int((x >= n1) & (x >= n2) & (x >= n3) & (x >= n4));
        troughs[nTroughs] = i;
        nTroughs += int((x <= n1) & (x <= n2) & (x <= n3) & (x <= n4));
    }
}

// The nearest peak and trough from i on, walking by step (-1 or 1) within first .. last; each is
// left as it was where there is none.
void nearestTurns(const uint16_t *w, int i, int step, int first, int last, int &peak, int &trough)
{
    bool peakFound = false, troughFound = false;
    for (; i >= first && i <= last && !(peakFound && troughFound); i += step) {
        if (!peakFound && w[i] >= w[i - 1] && w[i] >= w[i - 2] && w[i] >= w[i + 1] && w[i] >= w[i + 2]) {
            peak = i;
            peakFound = true;
        }
        if (!troughFound && w[i] <= w[i - 1] && w[i] <= w[i - 2] && w[i] <= w[i + 1] && w[i] <= w[i + 2]) {
            trough = i;
            troughFound = true;
        }
    }
}
} // namespace

void waveEnvelope(int32_t *out, const uint16_t *wave, int count) { waveEnvelope(out, wave, count, 0, count - 1); }

void waveEnvelope(int32_t *out, const uint16_t *wave, int count, int from, int to)
{
    if (!out || !wave || count <= 0)
        return;
    from = std::max(from, 0);
    to = std::min(to, count - 1);
    if (to < from)
        return;
    // The upper line joins the peaks, the lower one the troughs, both from the first sample to the
    // last; a sample between two of them lies on the straight line drawn from the earlier one,
    // one float step at a time. Only the pieces of line that reach from .. to are drawn: the
    // nearest peak and trough at or before from, and at or after to, bound them.
    const int first = 2, last = count - 3;   // where the 5-point search looks
    // The wave's ends bound a line where no turn is found; with fewer than five samples the search
    // range is empty and these values stand.
    int upFrom = 0, loFrom = 0, upTo = count - 1, loTo = count - 1;
    nearestTurns(wave, std::min(from, last), -1, first, last, upFrom, loFrom);
    nearestTurns(wave, std::max(to, first), 1, first, last, upTo, loTo);
    // One scan serves both lines, so it covers the wider of the two spans; the bounding turns
    // themselves are already known.
    const int scanFrom = std::max(std::min(upFrom, loFrom) + 1, first);
    const int scanTo = std::min(std::max(upTo, loTo) - 1, last);
    // Work buffers kept between calls: the section view asks for one envelope per lane and row.
    thread_local std::vector<float> up, lo;
    thread_local std::vector<int> peaks, troughs;
    // Old values may remain in the buffers. That does no harm because draw fills both lines over
    // from .. to, and nothing else is read.
    up.resize(size_t(count));
    lo.resize(size_t(count));
    const int room = std::max(scanTo - scanFrom + 1, 0) + 2;
    peaks.resize(size_t(room));
    troughs.resize(size_t(room));
    int nPeaks = 0, nTroughs = 0;
    if (scanTo >= scanFrom)
        findTurns(wave, scanFrom, scanTo, peaks.data(), nPeaks, troughs.data(), nTroughs);
    auto e = [wave](int i) { return float(int(wave[i]) - 2047); };
    // Joins the turns of one line that lie within a .. b (a and b are turns or the wave's ends).
    auto draw = [&](std::vector<float> &v, const int *turns, int nTurns, int a, int b) {
        v[size_t(a)] = e(a);
        int prev = a;
        auto line = [&](int next) {
            v[size_t(next)] = e(next);
            if (next - prev >= 2) {
                const float step = (v[size_t(next)] - v[size_t(prev)]) / float(next - prev);
                // Adding step by step from the earlier turn, rather than computing a point
                // directly, gives the same rounding whatever range was asked for. A turn of 100 at
                // 10 and one of 300 at 14 give 150, 200 and 250 between them.
                float x = v[size_t(prev)];
                for (int k = prev + 1; k < next; ++k) {
                    x += step;
                    v[size_t(k)] = x;
                }
            }
            prev = next;
        };
        for (int k = 0; k < nTurns; ++k)
            if (turns[k] > a && turns[k] < b)
                line(turns[k]);
        if (b > prev)
            line(b);
    };
    draw(up, peaks.data(), nPeaks, upFrom, upTo);
    draw(lo, troughs.data(), nTroughs, loFrom, loTo);
    // trunc(min(d, 4095) / 2 + 2047) is trunc(d / 2 + 2047) limited to 4094 (both are 4094 from
    // d = 4095 on, and d stays far below the int range); written without a branch so that the
    // compiler can take several samples at a time.
    const float *u = up.data(), *l = lo.data();
    for (int i = from; i <= to; ++i) {
        // Half the distance between the lines, set on the zero level: lines at 1000 and -1000 give
        // 1000 + 2047 = 3047. fabs covers stretches where the interpolated lines cross.
        const int32_t v = int32_t(std::fabs(u[i] - l[i]) / 2.0f + 2047.0f);
        out[i] = v < 4094 ? v : 4094;
    }
}

int colourIndex(int value, int amax, bool mud)
{
    if (amax <= 0)
        return 0;   // a row that never leaves the blank level
    const long long a = std::llabs((long long)value - 2047);
    // The deviation is tripled and capped at amax - 1, so the index stays below 255. For amax
    // 1000, value 2247 gives a = 200, b = 600 and index 153.
    long long b = std::min(3 * a, (long long)amax - 1);
    // With mud set, whatever lies under a fifth of amax drops to index 0.
    if (mud && b < amax / 5)
        b = 0;
    // 255 - (1 / Amax) x ((Amax - b) x 255), that is 255 x b / Amax, truncated.
    return int(std::clamp((255LL * b) / amax, 0LL, 255LL));
}

ColourScale::ColourScale(int amax, bool mud)
    : m_amax(amax), m_mudFloor(mud && amax > 0 ? amax / 5 : 0), m_inverse(amax > 0 ? 1.0 / double(amax) : 0.0)
{
}

void ColourScale::fillTable(uint8_t *table, int maxLevel) const
{
    if (!table || maxLevel < 0)
        return;
    // From a third of Amax on, b is Amax - 1 and the index no longer changes.
    const int saturated = m_amax > 0 ? std::min(maxLevel, (m_amax - 1 + 2) / 3) : 0;
    for (int a = 0; a <= saturated; ++a)
        table[a] = uint8_t(index(2047 + a));
    std::fill(table + saturated + 1, table + maxLevel + 1, table[saturated]);
}

const std::array<QRgb, 256> &colourTable()
{
    // Built once, on the first call; the language makes that initialisation thread-safe. The
    // reference stays valid until the program ends.
    static const std::array<QRgb, 256> table = [] {
        struct Key { int i, r, g, b; };
        // Anchors of the table; between two anchors of one run the components change evenly.
        // Runs break (a jump, not a ramp) between 47/48, 72/73 and 222/223.
        static const Key runs[][8] = {
            {{0, 0, 128, 255}, {47, 0, 79, 206}, {-1, 0, 0, 0}},
            {{48, 0, 128, 205}, {53, 0, 123, 200}, {72, 0, 103, 200}, {-1, 0, 0, 0}},
            {{73, 95, 255, 128}, {100, 230, 255, 32}, {104, 250, 255, 28}, {132, 255, 255, 0},
             {160, 255, 161, 0}, {199, 255, 28, 0}, {200, 253, 24, 0}, {222, 210, 2, 0}},
            {{223, 200, 1, 0}, {224, 195, 0, 0}, {255, 71, 0, 0}, {-1, 0, 0, 0}},
        };
        std::array<QRgb, 256> t{};
        for (const auto &run : runs) {
            int k = 0;
            t[size_t(run[0].i)] = qRgb(run[0].r, run[0].g, run[0].b);
            // A run ends at an anchor with a negative index or after eight anchors; the third run
            // fills all eight and needs the bound. An anchor shared by two ramps is written twice
            // with the same colour.
            while (k + 1 < 8 && run[k + 1].i >= 0) {
                const Key &a = run[k], &b = run[k + 1];
                for (int i = a.i; i <= b.i; ++i) {
                    const double f = b.i == a.i ? 0.0 : double(i - a.i) / double(b.i - a.i);
                    // Index 24, for instance, lies 24/47 of the way from anchor 0 to anchor 47,
                    // giving (0, 103, 230).
                    t[size_t(i)] = qRgb(int(std::lround(a.r + (b.r - a.r) * f)), int(std::lround(a.g + (b.g - a.g) * f)),
                                        int(std::lround(a.b + (b.b - a.b) * f)));
                }
                ++k;
            }
        }
        return t;
    }();
    return table;
}

DistanceTicks distanceTicks(float max, int w)
{
    DistanceTicks t;
    if (!(max > 0.f) || !std::isfinite(max) || w <= 0)
        return t;
    // Dividing by 4.5 leaves about four labels per lane: max 500 gives a step of 111, and on 461
    // px a spacing of int(102.3) = 102. The 1e9 limits keep both conversions within int.
    t.step = std::max(int(std::min(max / 4.5f, 1e9f)), 1);
    t.spacing = int(std::min(float(w) * float(t.step) / max, 1e9f));
    return t;
}

bool isMajorDepth(double v, double D, double s)
{
    if (D > 1.0)
        return v - std::trunc(v) <= 0.00001;
    if (!(s > 0.0))
        return false;
    // Counts whole steps and accepts multiples of five; the 0.0005 keeps a quotient just under a
    // whole number from losing a step.
    return (long long)std::trunc(0.0005 + v / s) % 5 == 0;
}

QVector<DepthTick> imageDepthTicks(double D, double s, int bandTop, int bandBottom, bool depthMode1Live)
{
    QVector<DepthTick> ticks;
    if (!(D > 0.0) || !(s > 0.0) || !std::isfinite(D) || !std::isfinite(s))
        return ticks;
    const double rowsD = std::ceil(D / s + 1.0);
    // Bounds the int conversion and the length of the loop below.
    if (rowsD > 1e6)
        return ticks;
    const int rows = int(rowsD);
    const double p = double(bandBottom + 1 - bandTop) / double(rows);
    if (!(p > 0.0))
        return ticks;
    // Thins the ticks when rows are lower than 10 px: p = 3 draws one tick in three, 9 px apart,
    // and major becomes 15. Since major is a multiple of labelEvery, long ticks fall on drawn
    // ones.
    int labelEvery = int(10.0 / p);
    int major = 5;
    if (labelEvery == 0)
        labelEvery = 1;
    else
        major = 5 * labelEvery;
    // Turns p x i into p x (i - 1) + 1, which moves the first tick from the bottom of row one to a
    // pixel below bandTop.
    const double offset = depthMode1Live ? p - 1.0 : 0.0;
    const int last = int(std::ceil(D / s)) + 1;
    for (int i = 1; i <= last; ++i) {
        if ((i - 1) % labelEvery)
            continue;
        const double v = s * double(i - 1);
        DepthTick t;
        t.y = int(p * i - offset) + bandTop;
        // Both tests must hold. With D = 10, s = 0.25 and major 5, whole depths fall on steps 0,
        // 4, 8 and so on, of which 0, 20 and 40 remain: labels 0, 5 and 10.
        t.major = isMajorDepth(v, D, s) && (i - 1) % major == 0;
        if (t.major) {
            t.label = QString::number(v, 'f', D <= 1.0 ? 2 : 0);
            // Truncation towards zero makes this differ from y near the top: p x i = 2.5 without
            // offset gives int(-1.5) + 4 = 3, while y uses 2.
            t.labelTop = int(p * i - 4.0 - offset) + 4 + bandTop;
        }
        ticks.append(t);
    }
    return ticks;
}

QString depthLabel(double v, int decimals)
{
    QString t = QString::number(v, 'f', decimals);
    // True when all characters but the sign and the decimal point are zeros: "-0.0" has 2 zeros
    // and 4 - 1 - 1 = 2, while "-0.5" has one and keeps its sign.
    if (t.startsWith(QLatin1Char('-')) && t.count(QLatin1Char('0')) == t.size() - 1 - (decimals > 0 ? 1 : 0))
        t.remove(0, 1);
    return t;
}

int rowDepthDecimals(float moveStepMm) { return int(moveStepMm) == 150 ? 1 : 0; }

} // namespace ViewGeometry
