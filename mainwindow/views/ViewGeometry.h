#pragma once
// Geometry and colour maths of the live views (time axis, wave view, section view), kept out of
// the widgets so it can be checked without a window. Every float-to-pixel conversion truncates
// toward zero: marks, cursors and read-outs of the views rely on it.
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QVector>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>

namespace ViewGeometry {

constexpr int kMargin = 25;           // side margin, group gap and band height of every view
constexpr int kAdcMax = 4095;         // 12-bit ADC
constexpr int kRowBufferMax = 20480;  // samples one section-view row may span
constexpr int kSections = 5;

// Which sections are shown, as a bit per section (bit 0 = X, 1 = X', 2 = Y, 3 = Y', 4 = fifth).
int shownCount(unsigned shownMask);              // at least 1
int splitLane(unsigned shownMask);               // shown among X and X'; 2 when none
bool isMirrored(int section);                    // X and Y run right to left
// Lane width over a ruler/plot width: the group gap is reserved only with more than two lanes.
int laneWidth(int plotWidth, int shownLanes);
// Left edge of lane k: the group gap is added to every lane at or after the split.
int laneLeft(int plotLeft, int k, int laneWidth, int split);

// Samples one lane stands for: wave-display-points choice 1 → 350, 2 → 200, else samples per wave.
int displayPointCount(int displayPointsChoice, int samplesPerWave);

// ---- Time axis ----
struct Tick {
    int x = 0;           // column of the tick
    int sampleIndex = 0; // samples from the section's delay
    QString label;       // whole microseconds
};
// Ticks of one lane's ruler (those that are drawn), origin first. Ends for any lane width.
QVector<Tick> rulerTicks(int section, int laneLeft, int laneWidth, int pointCount, float delayUs,
                         float intervalUs, int shownLanes);
// Left edge of a tick's label box, given the width of one blank and of the label.
int tickLabelLeft(int section, const Tick &tick, bool origin, int blankWidth, int labelWidth);

// ---- Wave view ----
struct WaveLayout {
    int splitLane = 2;
    int shownLanes = 1;
    int laneWidth = 0;
    std::array<int, 6> laneEdges{};
    int frameLeft = kMargin, frameTop = 2, frameBottom = 0;
    QRect plotRect;
    float yScale = 0.f;
    int laneLeft(int k) const { return ViewGeometry::laneLeft(plotRect.left(), k, laneWidth, splitLane); }
    int laneRight(int k) const { return laneLeft(k) + laneWidth; }
};
WaveLayout waveLayout(int width, int height, unsigned shownMask);
// Where a lane's read-outs land: linesAbove lines from the top of the frame (the time), linesBelow
// lines ending at its bottom (span and gain); middle is the row of the trace's zero line.
struct LaneTextBoxes {
    QRect above, below;
    int middle = 0;
};
LaneTextBoxes laneTextBoxes(const WaveLayout &l, int k, int lineHeight, int linesAbove, int linesBelow);
// Height a wave view needs so one line above and two below keep 4 px clear of the zero line.
int waveMinimumHeight(int lineHeight);
// Width the file-information box may take at the wave view's right edge: at most the last lane's,
// so the lanes before it stay in sight.
int infoBoxWidth(const WaveLayout &l, int wanted);
// Screen point of sample i of n in lane k (the buffer is already mirrored for X and Y).
int wavePointX(const WaveLayout &l, int k, int i, int n);
int wavePointY(const WaveLayout &l, int value);
// Cursor offset (pixels from the lane edge) to a sample index, clamped into 0 .. n - 1.
int cursorIndex(int pointCount, int laneWidth, int offset);
// dB of an amplitude in millivolts: a zero amplitude reads as 0.01 mV, never as a non-finite value.
float amplitudeDb(float mv);

// The smallest rectangle holding every pixel that differs between two pictures (all of after when
// their sizes or formats differ; empty when they are equal).
QRect changedArea(const QImage &before, const QImage &after);

// ---- Section view ----
enum WaveTrainMode { MiniWave = 0, DotLine = 1, ColourImage = 2, GreyImage = 3, Table = 4 };
struct SegLayout {
    int shownLanes = 1;
    int split = 2;
    int laneWidth = 0;
    QRect plotRect, leftBand, rightBand, bottomBand;
    int rowsPerPage = 1;
    float rowHeight = 15.f;
    float traceScale = 25.f / kAdcMax;
    bool valid = true;   // false when the record's values cannot lay out a page (nothing is drawn)
    int laneLeft(int k) const { return ViewGeometry::laneLeft(kMargin, k, laneWidth, split); }
};
SegLayout segLayout(int width, int height, unsigned shownMask, int mode, float pileLengthM,
                    float moveStepMm, bool largeScreen);

struct Page {
    int first = 0;
    int last = 0;
    int lastIndex = 0;   // last node that exists
};
// Keeps the page inside a new page size.
Page clampPage(Page p, int rows);
// The page that follows the node being measured. Returns false (page untouched) when the step is
// not positive.
bool followPage(Page &p, int rows, int depthMode, bool offscreen, float depthStart, float depthNow,
                float lastNodeDepth, float stepM, int sampleTotal);
bool showLowerPage(Page &p, int rows);    // false when nothing changed
bool showHigherPage(Page &p, int rows);

// Samples that span a lane of distanceScale millimetres at velocity km/s; 0 when it cannot be
// computed (speed or interval not positive). At most kRowBufferMax.
int laneSampleCount(float velocityKmS, float distanceScaleMm, float intervalUs);
// Places a wave into a row buffer of n values already filled with the blank level: X' and Y' at
// z + j, X and Y (mirrored) at n - z - j; positions outside the buffer are dropped.
// The samples j of such a wave that land inside 0 .. n - 1: first .. last (last < first: none).
struct PlacedSamples {
    long long first, last;
};
inline PlacedSamples placedSamples(int n, int waveLen, int z, bool mirrored)
{
    return {mirrored ? std::max(0LL, 1LL - z) : std::max(0LL, -(long long)z),
            mirrored ? std::min((long long)waveLen - 1, (long long)n - z)
                     : std::min((long long)waveLen - 1, (long long)n - 1 - z)};
}
template <class T>
void placeWave(int32_t *row, int n, const T *wave, int waveLen, int z, bool mirrored)
{
    if (!row || !wave || n <= 0 || waveLen <= 0)
        return;
    const auto [lo, hi] = placedSamples(n, waveLen, z, mirrored);
    if (mirrored) {
        int32_t *dst = row + ((long long)n - z - lo);
        for (long long j = lo; j <= hi; ++j)
            *dst-- = int32_t(wave[j]);
    } else {
        int32_t *dst = row + ((long long)z + lo);
        for (long long j = lo; j <= hi; ++j)
            *dst++ = int32_t(wave[j]);
    }
}
// The pixels of a lane that a row of n samples covers, and the sample each pixel shows. Equal
// colours along the row make one cell; the cell of samples a .. b spans left + int((a - 0.5) w / n)
// .. left + int((b + 1.5) w / n), and a pixel that two cells share keeps the later one. Pixel x
// therefore shows the last sample whose cell would start at or before x, whatever the colours:
// sample[x - from] for x = from .. to, within 0 .. width - 1 (to < from: nothing). The same for
// every row of n samples in that lane.
struct LanePixels {
    int from = 0, to = -1;
    QVector<int> sample;
};
LanePixels lanePixels(int n, int left, int w, int width);
// Bounds of the runs above threshold from start on (see the section view's dot-line mode).
QVector<int> findSegments(const int32_t *buf, int n, float threshold, int start);
// Envelope amplitude of a wave, as levels around 2047.
void waveEnvelope(int32_t *out, const uint16_t *wave, int count);
// The same at samples from .. to only (the rest of out is left as it is), with the values the
// whole envelope has there.
void waveEnvelope(int32_t *out, const uint16_t *wave, int count, int from, int to);
// Colour-table index of one cell; Amax 0 gives 0.
int colourIndex(int value, int amax, bool mudCompensation);
// The same for every cell of one row: the division by Amax becomes a multiplication by its
// reciprocal, corrected to the exact integer quotient.
class ColourScale
{
public:
    ColourScale(int amax, bool mudCompensation);
    int index(int value) const
    {
        if (m_amax <= 0)
            return 0;
        const long long a = std::llabs((long long)value - 2047);
        long long b = std::min(3 * a, (long long)m_amax - 1);
        if (b < m_mudFloor)
            b = 0;
        const long long num = 255 * b;
        long long q = (long long)(double(num) * m_inverse);
        if ((q + 1) * m_amax <= num)
            ++q;
        else if (q * m_amax > num)
            --q;
        return int(std::clamp(q, 0LL, 255LL));
    }
    // table[a] = index(2047 + a) for a = 0 .. maxLevel: a row's cells then cost one look-up each.
    void fillTable(uint8_t *table, int maxLevel) const;

private:
    int m_amax;
    long long m_mudFloor;   // b below it counts as 0 (mud-density compensation)
    double m_inverse;
};
const std::array<QRgb, 256> &colourTable();
// Distance scale under a lane of w pixels from 0 to max: the label step (at least 1) and the
// pixels between two ticks; spacing 0 when nothing can be drawn.
struct DistanceTicks {
    int step = 1;
    int spacing = 0;
};
DistanceTicks distanceTicks(float max, int w);
bool isMajorDepth(double v, double startDepth, double stepM);
// Depth scale of the image modes over a band from bandTop to bandBottom: the ticks drawn (every
// labelEvery-th step), major ones long and labelled. offsetRows: the band is read from depth mode 1
// on the live screen.
struct DepthTick {
    int y = 0;
    int labelTop = 0;   // top of the label box (major ticks)
    bool major = false;
    QString label;      // major ticks only
};
QVector<DepthTick> imageDepthTicks(double startDepth, double stepM, int bandTop, int bandBottom, bool depthMode1Live);
// A depth label with the given decimals; a depth that rounds to zero reads "0", never "-0" (the
// row depths are sums of float steps).
QString depthLabel(double v, int decimals);
// Decimals of the depth labels of the wave modes: 1 for a 150 mm step, else 0.
int rowDepthDecimals(float moveStepMm);

} // namespace ViewGeometry
