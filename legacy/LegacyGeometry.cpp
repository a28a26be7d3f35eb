/*
 * Converts between measured quantities and screen positions for the older views, without drawing
 * and without keeping state between calls. ComputeSegLayout comes first in a paint: it combines
 * ImageAspect, LaneRangeFor and LaneSamples into strips, lane width, row height and page size.
 * Other functions use such values to page the node window, place waves, build tick lists and plan
 * the grade strip, or turn a press back into a node, sample or depth. Input that would divide by
 * zero mostly gives an empty list, a zero or a fixed fallback, so callers must expect those
 * results.
 */
#include "legacy/LegacyGeometry.h"

#include "core/CtrlInfo.h"

#include <algorithm>
#include <cmath>

namespace Legacy {

namespace {
// NaN and infinity fail as well as zero and negative values, so a value that passes can be used as
// a divisor.
bool positive(double v) { return std::isfinite(v) && v > 0.0; }
} // namespace

// One unusable setting is enough to refuse; mud speed and interval, for example, are divisors in
// LaneSamples.
bool PaintableSettings(const CCtrlInfo &info)
{
    return positive(info.m_fHoleDepth) && positive(info.m_fPipeDepth) && info.m_iStep > 0
        && positive(info.m_fMudSpeed) && positive(info.m_fInterval);
}

// Height of the drawing area divided by the width of one lane. With 400 usable rows and 600 usable
// columns, one lane gives 0.667 and two give 1.333. From three lanes on a further margin is taken
// off the width.
float ImageAspect(int shown, int width, int height)
{
    const int m = kMargin;
    int n = shown;
    int d = n >= 3 ? m : 0;
    if (n <= 0) {
        n = 1;
        d = 0;
    }
    const int across = width - 2 * m - d;
    const double r = across != 0 ? double(n) * (height - 2 * m) / across : 0.0;
    // A size too small to leave a drawing area gives 0.5, so LaneRangeFor can divide by the
    // result.
    return !std::isfinite(r) || r < 1e-6 ? 0.5f : float(r);
}

float LaneRangeFor(int mode, float pileLengthM, float aspect, int firstSpanMm)
{
    int v = firstSpanMm;
    if (mode == 2 || mode == 3)
        v = Trunc(1000.0 * double(pileLengthM) / double(aspect) / 6.0);
    // Goes to the next hundred even from an exact one, then scales by 112.5: a span of 1000 gives
    // 11 * 112.5 = 1237.5. The factor 4.5 * 25 makes the unit in RulerTicks a multiple of 25. In
    // modes 2 and 3, 30 m at aspect 2 give v = 2500 and a range of 2925.
    return float(4.5 * 25.0 * (v / 100 + 1));
}

int LaneSamples(float laneRangeMm, float mudSpeed, float interval)
{
    if (!positive(mudSpeed) || !positive(interval))
        return 0;
    // The range counts twice and loses its fraction first: 1237.5 at speed 1.5 and interval 2
    // gives 2474 / 1.5 / 2, so 824 samples, subject to the upper limit.
    const double t = 2.0 * Trunc(laneRangeMm) / double(mudSpeed);
    return std::clamp(Trunc(t / double(interval)), 0, kMaxLaneSamples);
}

SegLayout ComputeSegLayout(int width, int height, int shown, int mode, float pileLengthM, int moveStepMm,
                           int firstSpanMm, float mudSpeed, float interval, bool bigScreen)
{
    const int m = kMargin;
    SegLayout l;
    l.lanes = std::max(shown, 1);
    l.laneRange = LaneRangeFor(mode, pileLengthM, ImageAspect(shown, width, height), firstSpanMm);
    l.depthStrip = QRect(QPoint(0, 0), QPoint(m - 1, height - 2 * m - 1));
    l.plot = QRect(QPoint(m, 0), QPoint(width - 1, height - 2 * m - 1));
    l.rulerStrip = QRect(QPoint(m, height - 2 * m), QPoint(width - 1, height - 1));
    // Whole pixels; a remainder of fewer than lanes pixels stays free at the right.
    l.laneWidth = (width - m) / l.lanes;
    l.ampScale = 25.0f / float(kAdcMax - kAdcMin);
    const int rowsHeight = height - 2 * m;
    if (mode == 2 || mode == 3) {
        const double step = moveStepMm > 0 ? moveStepMm : 1;
        // In these modes the whole pile fits on one page, with both end nodes counted: 10 m in
        // steps of 100 mm give 101 nodes. The minimum of 1 protects the division for the row
        // height.
        l.pageNodes = std::max(Trunc(1000.0 * double(pileLengthM) / step + 0.5 + 1.0), 1);
        l.rowHeight = float(rowsHeight) / float(l.pageNodes);
        // Scales a full swing of 4095 to the height of one row; it depends on the row height just
        // computed.
        l.ampScale = l.rowHeight / 4095.0f;
    } else if (mode == 4) {
        l.rowHeight = 15.0f;
        l.pageNodes = rowsHeight / (bigScreen ? 25 : 20);
    } else {
        l.rowHeight = 15.0f;
        l.pageNodes = Trunc(rowsHeight / 15.0);
    }
    l.nodeStep = float(moveStepMm) / 1000.0f;
    l.laneSamples = LaneSamples(l.laneRange, mudSpeed, interval);
    return l;
}

// A window of exactly p nodes is kept. Otherwise last stays and first moves: with p = 20, {0, 39}
// becomes {20, 39}. If that would start below 0, the window restarts at node 0, so {5, 10} becomes
// {0, 19}, or {0, 12} when lastNode is 12.
Window FitWindowToPage(Window w, int p, int lastNode)
{
    const int s = w.last - w.first;
    if (s >= p) {
        w.first = w.last + 1 - p;
    } else if (s < p - 1) {
        w.first = w.last + 1 - p;
        if (w.first < 0) {
            w.first = 0;
            w.last = std::min(p - 1, lastNode);
        }
    }
    return w;
}

// A visible node moves nothing. Otherwise the span is kept and the node put near the middle: {0,
// 9} with node 25 and lastNode 30 becomes {20, 29}, while node 30 is held at {21, 30}. The span
// must not exceed lastNode, or first would turn negative.
Window RecentreOn(Window w, int node, int lastNode)
{
    if ((node >= w.first && node <= w.last) || w.first >= w.last)
        return w;
    const int s = w.last - w.first;
    int first = node - (s + 1) / 2;
    if (first < 0)
        first = 0;
    if (first > lastNode - s)
        first = lastNode - s;
    return {first, first + s};
}

// Pages do not overlap until the end is reached: with 20 nodes a page, {25, 44} becomes {5, 24}
// and then {0, 19}. False means that the window already starts at node 0 and is unchanged.
bool PageTowardFirst(Window &w, int pageNodes)
{
    if (w.first == 0)
        return false;
    if (w.first - pageNodes < 0) {
        w = {0, pageNodes - 1};
    } else {
        w.last = w.first - 1;
        w.first -= pageNodes;
    }
    return true;
}

// The counterpart toward the last node: with lastNode 49, {0, 19} becomes {20, 39} and then {30,
// 49}. The list must hold at least one page of nodes to keep first from going negative.
bool PageTowardLast(Window &w, int pageNodes, int lastNode)
{
    if (w.last == lastNode)
        return false;
    if (lastNode - w.last < pageNodes) {
        w = {lastNode + 1 - pageNodes, lastNode};
    } else {
        w.first = w.last + 1;
        w.last += pageNodes;
    }
    return true;
}

// Rows are stacked upward from the bottom: bottom 400, y 370, row height 15 and winFirst 10 give
// node 12. The result is not limited to the window.
int NodeAtRow(int plotBottom, int y, float rowHeight, int winFirst)
{
    return Trunc(double(plotBottom - y) / double(rowHeight) + winFirst);
}

// Gives the middle of the row, so NodeAtRow leads back to the same node: node 12 in the example
// there lies at y 362.
int RowY(int plotBottom, float rowHeight, int node, int winFirst)
{
    return Trunc(-0.5 * rowHeight + plotBottom - double(rowHeight) * (node - winFirst));
}

// The lane must have room for ns samples. Places not covered by the wave keep the value 2048.
void PlaceWave(quint16 *lane, int ns, const quint16 *wave, int waveLen, int offset, bool mirrored)
{
    if (ns <= 0)
        return;
    std::fill(lane, lane + ns, quint16(2048));
    if (!wave || waveLen <= 0)
        return;
    // Wider than int, so neither negating the offset nor adding an index can overflow.
    const qint64 o = offset;
    if (!mirrored) {
        // A negative offset skips the start of the wave: with -3, wave[3] lands in lane[0].
        for (qint64 i = std::max<qint64>(0, -o); i < waveLen && o + i < ns; ++i)
            lane[o + i] = wave[i];
        return;
    }
    if (o == ns)
        return;
    for (qint64 i = 0; i < waveLen && i + o < ns; ++i) {
        // Mirrored waves run from right to left: with ns = 100 and offset 10, wave[0] goes to 90
        // and wave[1] to 89.
        const qint64 at = qint64(ns) - o - i;
        if (at >= 0 && at < ns)
            lane[at] = wave[i];
    }
}

int ZeroOffset(float zeroTimeUs, float interval)
{
    return positive(interval) ? Trunc(double(zeroTimeUs) / double(interval)) : 0;
}

// Returns pairs of start and end positions, in pixels, of the stretches strictly above level.
// Samples 3 to 5 and 8 above it out of ten give 3, 5, 8, 8, which a lane 20 pixels wide scales to
// 6, 10, 16, 16.
QVector<int> FindLevelRuns(const quint16 *b, int ns, float level, int start, bool fromStart, int laneWidth,
                           int lanes)
{
    QVector<int> runs;
    if (ns <= 0)
        return runs;
    int s = std::max(start, 0);
    if (s >= ns)
        return runs;
    if (laneWidth <= ns)
        s /= std::max(lanes, 1);
    // Indexes outside the array count as not above, so a run touching the array's start still gets
    // an edge.
    const auto above = [&](int i) { return i >= 0 && i < ns && float(b[i]) > level; };
    for (int i = fromStart ? s : 0; i <= ns - 2; ++i) {
        // When the scan begins at s, a run already under way there opens at s, although its left
        // neighbour is above the level too.
        if (i == s && above(s) && above(s + 1)) {
            runs << s;
            continue;
        }
        if (above(i) && (!above(i - 1) || !above(i + 1))) {
            runs << i;
            // A run of a single sample is entered twice, as its own start and end, to keep the
            // pairs complete.
            if (!above(i - 1) && !above(i + 1))
                runs << i;
        }
    }
    // The scan stops before the last sample, so a run reaching it has no end yet and is closed at
    // ns.
    if (runs.size() % 2)
        runs << ns;
    for (int &v : runs)
        v = Trunc(double(laneWidth) / ns * v);
    return runs;
}

// Triples the distance from 2047, caps it at 2046 and maps it to 0 to 254. Sample 2247 gives a =
// 600 and g = 74, so level 4 with value 68. With mud set, distances up to 136 are suppressed to
// level 0.
ImageLevel ImageLevelOf(int sample, bool mud)
{
    const int a = std::min(3 * std::abs(sample - 2047), 2046);
    int g = 0;
    if (!(mud && a <= 408))
        g = std::clamp(Trunc((2047 - a) * 255 / -2047.0 + 255.0), 0, 255);
    if (g < 17)
        return {0, 0};
    if (g < 238) {
        const int level = g / 17;
        return {level, 17 * level};
    }
    // From 238, which is 14 * 17, the value jumps to full strength.
    return {14, 255};
}

// Grey runs from white at value 0 to black at 255. The clamp keeps levels from other sources
// inside the table; ImageLevelOf gives 0 to 14.
QColor ImageColour(const ImageLevel &l, bool grey)
{
    static const QColor table[16] = {{0, 118, 245}, {0, 103, 230}, {0, 88, 215},  {0, 118, 200},
                                     {0, 105, 200}, {30, 255, 57}, {70, 255, 23}, {100, 255, 9},
                                     {120, 231, 0}, {125, 202, 0}, {135, 150, 0}, {145, 93, 0},
                                     {160, 24, 0},  {180, 0, 0},   {210, 0, 0},   {255, 0, 0}};
    if (grey)
        return QColor(255 - l.value, 255 - l.value, 255 - l.value);
    return table[std::clamp(l.level, 0, 15)];
}

// Uses a label unit of range / 4.5, which leaves room for five ticks. A range of 0 to 1237.5 over
// 450 pixels has unit 275, so ticks stand 100 pixels apart with labels 0 to 1100.
QVector<Tick> RulerTicks(int x0, int d, float s, float e, bool mirrored)
{
    QVector<Tick> ticks;
    const double range = double(e) - double(s);
    const int u = Trunc(range / 4.5);
    if (u < 1 || d <= 0)
        return ticks;
    const int w = Trunc(double(d) * u / range);
    // A pitch of zero pixels would keep the loop below from ending.
    if (w < 1)
        return ticks;
    for (int t = 0; qint64(t) * w < d; ++t) {
        Tick k;
        k.pos = mirrored ? x0 + d - t * w : x0 + t * w;
        k.length = 5;
        k.labelled = true;
        // Mirrored labels are negative; adding 0.0 turns the negative zero of the first one into a
        // plain zero, so it reads 0 and not -0.
        const double value = (mirrored ? -(double(s) + double(t) * u) : double(s) + double(t) * u) + 0.0;
        k.label = QString::number(value, 'f', 0);
        ticks << k;
    }
    return ticks;
}

// Ticks go up from the plot's bottom, one per row, with depth falling by one step a row from d0.
// Depths on a whole metre get long, labelled ticks; if there are none, a second pass adds labels
// without tick lines.
QVector<Tick> PagedDepthTicks(const QRect &plot, float rh, int moveStepMm, float d0, float top, int winFirst,
                              bool shortWindow, int fontHeight)
{
    QVector<Tick> ticks;
    if (moveStepMm <= 0 || !positive(rh))
        return ticks;
    const double step = moveStepMm / 1000.0;
    const double g = plot.bottom() + 1 - plot.top();
    const int rows = std::max(Trunc(g / rh), 0);
    const auto base = [&](int r) { return g - r * double(rh) - 2.0; };
    // Nodes per metre, with a small addition against rounding: a step of 100 mm gives 10. For 150
    // mm it gives 6, so major ticks are 0.9 m apart and their labels need a decimal.
    const int n = Trunc(1.0 / step + 0.0005);
    const bool fine = moveStepMm == 150;
    bool anyMajor = false;
    const int marked = shortWindow ? rows - 1 : rows;
    for (int r = 0; r <= marked; ++r) {
        const double v = d0 - r * step;
        Tick k;
        k.pos = Trunc(-0.5 * rh + base(r));
        bool major = false;
        if (step < 1.0 && n > 0) {
            // The nudge must point away from zero because truncation goes toward it: depth -1.0 at
            // step 0.1 gives -10.0005 and still counts as node -10.
            const double q = v / step + ((v <= 0 && shortWindow) ? -0.0005 : 0.0005);
            major = Trunc(q) % n == 0;
        }
        k.length = major ? 8 : 4;
        if (major) {
            anyMajor = true;
            k.labelled = true;
            const double lv = (v + 0.0005 <= 0 && shortWindow) ? v - 0.0005 : v + 0.0005;
            k.label = QString::number(lv, 'f', fine ? 1 : 0);
            k.labelX = fine ? 0 : 3;
            k.labelPos = shortWindow ? Trunc(base(r) - rh + fontHeight) : Trunc(base(r) - 0.5 * rh + fontHeight);
        }
        ticks << k;
    }
    if (!anyMajor) {
        for (int r = 0; r < rows; ++r) {
            const double value = (shortWindow ? top - r * step : top - (winFirst + r) * step) + 0.0005;
            // Depth falls from top with r, yet a first value above 1.0 ends the pass at once, so
            // these two-decimal labels appear for shallow tops only.
            if (value > 1.0)
                break;
            Tick k;
            k.pos = Trunc(-0.5 * rh + base(r));
            k.length = 0;
            k.labelled = true;
            k.label = QString::number(value, 'f', 2);
            k.labelX = 3;
            k.labelPos = shortWindow ? Trunc(base(r) - rh + fontHeight) : Trunc(base(r) - 0.5 * rh + fontHeight);
            ticks << k;
        }
    }
    return ticks;
}

bool IsMajorDepth(float v, float length, float step)
{
    if (length > 1.0f)
        return double(v) - std::trunc(double(v)) < 0.00001;
    return std::trunc(double(v)) / double(step) == 5.0;
}

// Ticks run downward from depth 0, thinned so that they stay readable. With 400 pixels, top 10 and
// a step of 100 mm, a row is 3.96 pixels high, so every second node gets a tick and every tenth is
// a candidate for a label.
QVector<Tick> ImageDepthTicks(const QRect &strip, float top, int moveStepMm)
{
    QVector<Tick> ticks;
    if (moveStepMm <= 0 || !positive(top))
        return ticks;
    const double step = moveStepMm / 1000.0;
    const double rowsUp = std::ceil(double(top) / step);
    const double p = (strip.bottom() + 1 - strip.top()) / std::ceil(double(top) / step + 1.0);
    int e = Trunc(10.0 / p);
    int major = 5 * e;
    // Rows higher than 10 pixels give e = 0, which would be a modulus of zero below; each node
    // then gets a tick.
    if (e <= 0) {
        e = 1;
        major = 5;
    }
    for (int i = 1; i <= rowsUp + 1.0; ++i) {
        const int k = i - 1;
        if (k % e != 0)
            continue;
        const double v = step * k;
        Tick t;
        t.pos = Trunc(p * i) + strip.top();
        // Narrowing to float removes the tiny error of the double product before the whole-metre
        // test.
        const bool isMajor = IsMajorDepth(float(v), top, float(step)) && k % major == 0;
        t.length = isMajor ? 10 : 4;
        if (isMajor) {
            t.labelled = true;
            t.label = QString::number(v, 'f', top <= 1.0f ? 2 : 0);
            t.labelX = 3;
            t.labelPos = Trunc(p * i - 4.0) + 4 + strip.top();
        }
        ticks << t;
    }
    return ticks;
}

// The later node wins a tie: for 1.25 among 2.0, 1.5 and 1.0 the result is 2. An empty table, or
// one with no node within 100 of the depth, gives 0.
int NearestNode(const QVector<float> &depths, float depth)
{
    double best = 100.0;
    int candidate = 0;
    for (int j = 0; j < depths.size(); ++j) {
        const double dist = std::fabs(double(depth) - double(depths[j]));
        if (dist <= best) {
            candidate = j;
            best = dist;
        }
    }
    return candidate;
}

// Converts the height above the plot's bottom into a depth on the step grid below top.
// Neighbouring steps can both lie within one step of it and the last wins: p = 2.5, step 1 and top
// 10 match i = 2 and 3, giving 7.
float ImagePressDepth(const QRect &plot, int y, float top, float stepM)
{
    if (!positive(top) || !positive(stepM))
        return 0.0f;
    const double p = double(plot.bottom() - y) * top / (plot.bottom() + 1 - plot.top());
    double d = 0.0;
    const int last = Trunc(double(top) / stepM + 0.5);
    for (int i = 0; i <= last; ++i) {
        if (std::fabs(p - i * double(stepM)) <= stepM)
            d = top - i * double(stepM);
    }
    return float(d);
}

// Measures from the side where the lane's time starts. 100 samples over 200 pixels give index 26
// for a press at 50; 400 samples give 100. A press outside the lane is held to the first or last
// sample.
int WavePressIndex(int x, int laneLeft, int laneRight, int n, int laneWidth, bool mirrored)
{
    if (n <= 0 || laneWidth <= 0)
        return 0;
    const int d = mirrored ? laneRight - x : x - laneLeft;
    const int a = laneWidth > n ? Trunc(double(n) / laneWidth * d + 1.0) : Trunc(double(d) * n / laneWidth);
    return std::clamp(a, 0, n - 1);
}

// Solves a right triangle with half the travelled path as hypotenuse and half the lateral offset
// as one leg. Time 1000 at velocity 1 gives D = 500; with offset 600 the other leg is 400, and a
// sensor distance of 50 makes 450. A path too short for a triangle gives the sensor distance
// alone.
int PressSpan(float interval, int a, float zeroTime, float velocity, int lateralOffset, int sensorDistance)
{
    const double T = double(interval) * (a + 1) + zeroTime;
    const double D = 0.5 * velocity * T;
    const double E = 0.5 * lateralOffset;
    if (std::fabs(D) > std::fabs(E))
        return Trunc(std::sqrt(D * D - E * E) + sensorDistance);
    return sensorDistance;
}

QVector<Tick> TimeScaleTicks(int x0, int length, int points, int lanes, bool mirrored, float start, float step)
{
    QVector<Tick> ticks;
    const int F = points == 512 ? 100 : (points < 512 ? 50 : 200);
    if (points <= 0 || length < 1)
        return ticks;
    // Pixels between ticks that are F samples apart: 512 samples over 512 pixels give 100. More
    // than three lanes double the pitch and the label step together.
    const int s = Trunc(double(F) * length / points);
    if (s < 1)
        return ticks;
    const bool wide = lanes > 3;
    const int S = wide ? 2 * s : s;
    for (int j = 0; qint64(j) * S < length; ++j) {
        const int p = j * S;
        bool drawn = true;
        // Drops ticks whose label would run too far past the lane: with length 512 and s = 100,
        // the tick at 400 stays and the one at 500 goes.
        if (lanes >= 2 && lanes <= 3)
            drawn = p + s <= length + 39;
        else if (wide)
            drawn = mirrored ? p + s <= length + 39 : p + s > 40;
        if (!drawn)
            continue;
        Tick t;
        t.pos = mirrored ? x0 + length - p : x0 + p;
        t.length = 5;
        t.labelled = true;
        const double q = double(j) * (wide ? 2 * F : F);
        t.label = QString::number(double(start) + double(step) * q, 'f', 0);
        t.labelX = j;   // the sample step of the label: 0 is the lane's own start
        ticks << t;
    }
    return ticks;
}

// Limits the span to the lane, so a mark never enters the next one. Range 1000, width 200, lane 1
// and plotLeft 40 put span 250 at 290, or at 390 when mirrored.
int SpanX(int span, float range, int w, int lane, int plotLeft, bool mirrored)
{
    if (!positive(range))
        return mirrored ? (lane + 1) * w + plotLeft : lane * w + plotLeft;
    const double s = std::clamp(double(span), 0.0, double(range));
    if (mirrored)
        return Trunc((lane + 1) * double(w) + plotLeft - s * w / range);
    return Trunc(s * w / range + lane * double(w) + plotLeft);
}

// Snaps to a multiple of the step, the last one within a step of the press: 400 pixels for 10 m
// and dy = 100 give 2.5 m, and with step 1 the result is 3.
float HeightPressDepth(int dy, int plotHeight, float length, float stepM)
{
    if (!positive(length) || !positive(stepM) || plotHeight <= 0)
        return 0.0f;
    const double q = dy / (double(plotHeight) / length);
    const int n = Trunc(double(length) / stepM + 0.5);
    double D = 0.0;
    for (int i = 0; i <= n; ++i) {
        if (std::fabs(q - i * double(stepM)) <= stepM)
            D = double(stepM) * i;
    }
    return float(D);
}

// One position per whole velocity, both ends included: vmin 3, vmax 5, m = 20 and a = 300 give 20,
// 170 and 320.
QVector<int> VelocityAxisXs(const QRect &plot, int m, int vmin, int vmax)
{
    QVector<int> xs;
    if (vmax <= vmin)
        return xs;
    const double a = plot.right() - 3 - m - plot.left();
    for (int v = vmin; v <= vmax; ++v)
        xs << Trunc(a / (vmax - vmin) * (v - vmin) + m);
    return xs;
}

// The axis runs backwards, with larger amplitudes further left. For 0 to 200, a = 400 and m = 20,
// the four marks lie at 120, 220, 320 and 420.
QVector<int> AmpAxisXs(const QRect &plot, int m, int amin, int amax)
{
    QVector<int> xs;
    if (amax <= amin)
        return xs;
    const double a = plot.right() - plot.left() - m;
    for (int d : {150, 100, 50, 0})
        xs << Trunc(a - a / (amax - amin) * (d - amin) + m);
    return xs;
}

// Millimetres over microseconds times 1000 are metres per second: 1000 mm in 250 us give 4000. A
// zero or non-finite arrival gives 0.
float CrossVelocity(float arrivalUs, int spanMm)
{
    if (arrivalUs == 0.0f || !std::isfinite(arrivalUs))
        return 0.0f;
    return float(spanMm * 1000.0 / arrivalUs);
}

float ClampToRange(float v, int maximum, int minimum)
{
    if (v >= float(maximum))
        return float(maximum);
    if (v <= float(minimum))
        return float(minimum);
    return v;
}

QColor GradeColour(int grade)
{
    switch (grade) {
    case 2:
        return QColor(255, 255, 0);
    case 3:
        return QColor(128, 64, 64);
    case 4:
        return QColor(255, 0, 0);
    default:
        return QColor(128, 128, 128);
    }
}

// Plans the strip top-down from node last, the shallow end, to node first, the deep end. Unusable
// input returns with just the strip set, and a range whose deep end lies above its shallow end
// returns unframed.
GradeStripPlan PlanGradeStrip(const QRect &r, const int *grades, const QVector<float> &depths, int first, int last,
                              int total, float pileLength, int moveStepMm, int current)
{
    GradeStripPlan g;
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    const int q = (x2 - x1) / 4;
    g.strip = QRect(QPoint(x1 + q, y1), QPoint(x2 - q, y2));
    const int n = int(depths.size());
    // The range's nodes must exist; the depth scale divides by the pile length.
    if (!grades || !positive(pileLength) || n == 0 || first < 0 || last < first || last >= n)
        return g;
    const double ppm = (y2 + 1 - y1) / double(pileLength);
    // A first node at depth 0 is passed over in favour of the next one, so it does not set the
    // deep end.
    const int deep = depths[first] == 0.0f && first + 1 < n ? first + 1 : first;
    int yF = Trunc(ppm * depths[deep] + y1);
    int yE = Trunc(ppm * depths[last] + y1);
    if (yF < yE) {
        g.framed = false;
        return g;
    }
    g.ranged = true;
    const int sp = Trunc(moveStepMm / 1000.0 * ppm);
    int prev = 0;
    for (int idx = last; idx >= first; --idx) {
        const int y = Trunc(ppm * depths[idx]) + y1;
        if (y < yE || y > yF)
            continue;
        if (idx == total - 1)
            yE = y;
        GradeBand b;
        b.grade = grades[idx];
        if (idx == last) {
            b.top = y;
            b.bottom = Trunc(0.5 * sp + y);
            if (idx > 0) {
                const int yNext = Trunc(ppm * depths[idx - 1]) + y1;
                // Stretches the top band to half a step short of the next node, so a wider node
                // distance leaves no gap.
                b.bottom = std::max(b.bottom, Trunc(yNext - 0.5 * sp));
            }
        } else {
            // Starts at the nearer of half a step above this node and half a step below the
            // previous one. With sp = 10, prev = 100 and y = 120 the band runs from 105 to 125,
            // closing the gap.
            b.top = std::min(Trunc(-0.5 * sp + y), Trunc(0.5 * sp + prev));
            b.bottom = idx == first ? y : Trunc(0.5 * sp + y);
        }
        g.bands << b;
        prev = y;
        // The cursor is set only if the current node lies in the range and its band is drawn.
        if (idx == current)
            g.cursorY = y;
    }
    g.yF = yF;
    g.yE = yE;
    // Two marks 10 pixels high beside the strip: one hangs down from the shallow end yE, the other
    // ends at the deep end yF.
    g.rangeBottom = QRect(QPoint(g.strip.right(), yE), QPoint(x2, yE + 10));
    g.rangeTop = QRect(QPoint(g.strip.right(), yF - 10), QPoint(x2, yF));
    g.rangeStrip = QRect(QPoint(x1 + q, yE), QPoint(x2 - q, yF));
    g.handles = QRect(QPoint(g.rangeStrip.right(), yE), QPoint(x2, yF));
    return g;
}

// Points run from the last node to node 0, so from shallow to deep. Grade 4 lies at xg and smaller
// grades further right: with xg = 100 and a right edge of 500, grade 1 is at 400. The grades array
// must cover all depths.
QVector<QPoint> GradeColumnPoints(const QRect &r, int xg, const float *grades, const QVector<float> &depths,
                                  float pileLength)
{
    QVector<QPoint> pts;
    if (!grades || !positive(pileLength))
        return pts;
    const int n = int(depths.size());
    const double ppm = (r.bottom() + 1 - r.top()) / double(pileLength);
    for (int i = 0; i < n; ++i) {
        const int node = n - 1 - i;
        pts << QPoint(Trunc((4.0 - grades[node]) * 0.25 * (r.right() + 1 - xg) + xg),
                      Trunc(ppm * depths[node] + r.top()));
    }
    return pts;
}

// Quarter positions shifted left by 2 pixels: xg = 100 and xe = 497 give 98, 198, 298 and 398.
QVector<int> GradeScaleXs(int xg, int xe)
{
    QVector<int> xs;
    const double u = 0.25 * (xe - xg + 3);
    for (int j = 0; j < 4; ++j)
        xs << Trunc(u * j + xg - 2);
    return xs;
}

} // namespace Legacy
