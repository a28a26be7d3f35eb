#pragma once
// The arithmetic of the older analysis views, without widgets: the section view's layout, window and
// paging rules, the placing of a wave in a lane, the level runs of the dot-line mode, the image
// levels, and the ticks of the depth scales and distance rulers. The views only walk what these
// return; tests call them on tables of cases.
#include "core/Numeric.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <cstdint>

class CCtrlInfo;

namespace Legacy {

constexpr int kMargin = 25;
constexpr int kAdcMin = 0;
constexpr int kAdcMax = 4095;
// A lane never holds more samples than this: a tiny sample interval would otherwise ask for millions.
constexpr int kMaxLaneSamples = 65536;

// Truncation toward zero that never converts a non-finite value (NaN 0, beyond int the bound).
inline int Trunc(double v) { return TruncToInt(v); }

// The record's values the views divide by or loop over are usable: pile length, top elevation, move
// step, mud sound speed and sample interval all finite and above 0. Otherwise a view draws only its
// frame.
bool PaintableSettings(const CCtrlInfo &info);

// ---- section view layout ----
struct SegLayout {
    int lanes = 1;
    int laneWidth = 0;
    QRect plot, depthStrip, rulerStrip;
    float rowHeight = 15.0f;
    int pageNodes = 0;
    float nodeStep = 1.0f;        // m per node
    int laneSamples = 2048;
    float ampScale = 0.0f;
    float laneRange = 2250.0f;    // mm
};

// Image aspect: n shown sections over the plot; 0.5 for a degenerate result.
float ImageAspect(int shown, int width, int height);
// The lane range (mm) of a mode: from the pile length and the image aspect in the image modes, from
// the first section's span otherwise.
float LaneRangeFor(int mode, float pileLengthM, float aspect, int firstSpanMm);
// Samples across one lane for a lane range (mm), mud speed (km/s) and sample interval (us).
int LaneSamples(float laneRangeMm, float mudSpeed, float interval);
// The whole layout of a W x H view with `shown` sections in a mode; bigScreen is the layout flag.
SegLayout ComputeSegLayout(int width, int height, int shown, int mode, float pileLengthM, int moveStepMm,
                           int firstSpanMm, float mudSpeed, float interval, bool bigScreen);

// ---- the shown window of the paged modes ----
struct Window {
    int first = 0, last = 0;
};
// Fits the window to a page of p nodes (layout, modes 0, 1 and 4).
Window FitWindowToPage(Window w, int pageNodes, int lastNode);
// The window kept around a node that became current (modes 0 and 1): re-centred with its span when
// the node lies outside it.
Window RecentreOn(Window w, int node, int lastNode);
// One page toward node 0; false when already there.
bool PageTowardFirst(Window &w, int pageNodes);
// One page toward the last node; false when already there.
bool PageTowardLast(Window &w, int pageNodes, int lastNode);
// The node under a press at y in the paged modes.
int NodeAtRow(int plotBottom, int y, float rowHeight, int winFirst);
// The y of a node's row in the paged modes (bottom row = winFirst).
int RowY(int plotBottom, float rowHeight, int node, int winFirst);

// ---- waves in lanes ----
// Places a wave of waveLen samples into a lane buffer of ns samples, first filled with 2048. o is the
// zero-time offset in samples. Mirrored (X and Y) runs from the lane's right end leftwards.
void PlaceWave(quint16 *lane, int ns, const quint16 *wave, int waveLen, int offset, bool mirrored);
// The sample offset of a zero time.
int ZeroOffset(float zeroTimeUs, float interval);
// Level runs of the dot-line mode, already scaled to pixel offsets in the lane.
QVector<int> FindLevelRuns(const quint16 *lane, int ns, float level, int start, bool fromStart,
                           int laneWidth, int lanes);

// ---- image colours ----
struct ImageLevel {
    int level = 0;
    int value = 0;
};
ImageLevel ImageLevelOf(int sample, bool mudCompensation);
QColor ImageColour(const ImageLevel &l, bool grey);

// ---- scales ----
struct Tick {
    int pos = 0;       // x for rulers, y for depth scales
    int length = 0;    // pixels
    bool labelled = false;
    QString label;
    int labelPos = 0;  // baseline y (paged depth scale) or top y (image depth scale)
    int labelX = 0;
};
// The ticks of one lane ruler of width d from s to e; none when the range gives a value step or a
// pixel step below 1 (the ruler then shows only the section's name).
QVector<Tick> RulerTicks(int x0, int d, float s, float e, bool mirrored);
// The paged depth scale: rows from the plot's bottom; d0 the depth of the window's first node, top
// the top value T.
QVector<Tick> PagedDepthTicks(const QRect &plot, float rowHeight, int moveStepMm, float d0, float top,
                              int winFirst, bool shortWindow, int fontHeight);
// The image depth scale in the depth strip for top value T.
QVector<Tick> ImageDepthTicks(const QRect &strip, float top, int moveStepMm);
bool IsMajorDepth(float v, float length, float step);

// The nearest node to a depth: of equal distances the later node wins; 0 without any node.
int NearestNode(const QVector<float> &depths, float depth);
// The depth a press at y means in the image modes (d = 0 when no row is near).
float ImagePressDepth(const QRect &plot, int y, float top, float stepM);

// ---- wave view ----
// The sample a press at x in a lane [left, right) means, for n samples per wave, clamped to 0 .. n - 1.
int WavePressIndex(int x, int laneLeft, int laneRight, int n, int laneWidth, bool mirrored);
// The span (mm) after a press at sample a: the sensor distance, or the wall distance from the
// round trip T = interval x (a + 1) + zero time at velocity v, less the lateral offset, plus it.
int PressSpan(float interval, int a, float zeroTime, float velocity, int lateralOffset, int sensorDistance);
// Ticks of one lane's time scale: length pixels from x0 for `points` samples per wave; labels are the
// times start + step x sample. None when the spacing is below a pixel.
QVector<Tick> TimeScaleTicks(int x0, int length, int points, int lanes, bool mirrored, float start, float step);

// ---- height view ----
// x of a span in lane k of width w for the lane range R (mm), limited to 0 .. R.
int SpanX(int span, float range, int w, int lane, int plotLeft, bool mirrored);
// The step depth a press at dy below the plot top means, for pile length L and step (m).
float HeightPressDepth(int dy, int plotHeight, float length, float stepM);

// ---- height view: axes, grade strip and column ----
// x of the velocity axis ticks v = vmin .. vmax (km/s) with margin m; none for an empty range.
QVector<int> VelocityAxisXs(const QRect &plot, int m, int vmin, int vmax);
// x of the amplitude ticks 150, 100, 50 and 0 dB (150 at the left); none for an empty range.
QVector<int> AmpAxisXs(const QRect &plot, int m, int amin, int amax);
// The cross-hole velocity of a span (mm) over an arrival time (us); 0 without an arrival time.
float CrossVelocity(float arrivalUs, int spanMm);
// v inside (minimum, maximum), else the bound it reached.
float ClampToRange(float v, int maximum, int minimum);
// The strip's colour of a grade: 2 yellow, 3 brown, 4 red, anything else grey.
QColor GradeColour(int grade);

struct GradeBand {
    int top = 0, bottom = 0; // rows, both filled
    int grade = 0;
};
// What the grade strip draws over r: the inner strip, and with grades and a usable range the bands,
// the current node's mark, the range lines and handles.
struct GradeStripPlan {
    QRect strip;           // the inner strip first filled white
    bool ranged = false;   // bands and range follow
    bool framed = true;    // r's frame at the end (not when the range turned over)
    int yF = 0, yE = 0;    // the deep and the shallow end of the range
    QVector<GradeBand> bands;
    int cursorY = -1;      // the current node's row, -1 when it is not drawn
    QRect rangeBottom, rangeTop, rangeStrip, handles;
};
// depths from node 0 (the deepest); first and last the analysed range; total the list's node count.
GradeStripPlan PlanGradeStrip(const QRect &r, const int *grades, const QVector<float> &depths, int first, int last,
                              int total, float pileLength, int moveStepMm, int current);
// The grade column's curve over r: node n - 1 first; grade 4 at xg, grade 0 at the right edge.
QVector<QPoint> GradeColumnPoints(const QRect &r, int xg, const float *grades, const QVector<float> &depths,
                                  float pileLength);
// x of the grade column's scale positions labelled 4, 3, 2, 1, between xg and xe.
QVector<int> GradeScaleXs(int xg, int xe);

} // namespace Legacy
