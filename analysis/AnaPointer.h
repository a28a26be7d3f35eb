#pragma once
// Pointer arithmetic of the analysis window, without a window: the screen areas a press is tested
// against, the sample under a column of a wave view or a profile, the trace under a row, and the
// application of the operator's manual tracing strokes to the panes' wall lines.
#include "analysis/HoleDataFile.h"

#include <QList>
#include <QPoint>

#include <functional>

class CAnaParam;

namespace AnaPointer {

// The right margin from the top margin down 228 rows: a press there shows the file information.
bool InInfoStrip(const CAnaParam &a, QPoint p);
// The left margin beside the gap band: a stroke drawn wholly inside it opens another file.
bool InCornerBox(const CAnaParam &a, QPoint p);
// A wave view without its lowest 40 rows (those start strokes).
bool InWavePressArea(const CChannelPane &pane, QPoint p);
bool InProfPressArea(const CChannelPane &pane, QPoint p);

// Sample index under column x of a pane's wave view (mirrored for X and Y), in 0 .. n - 1.
int WaveSample(const CChannelPane &pane, int x);

// Sample index of column x of a pane's profile: the distance of the column within the span, the
// two-way time at the velocity, less the pane's delay. A stroke point rounds one sample further
// than a pick. Kept within the pane's wall range.
int ColumnSample(const CChannelPane &pane, int x, float velocity, int span, bool stroke);

// Wiggle rows the stroke application considers from the first shown trace (within the traces).
int LastWiggleRow(int firstTrace, int traces, int showMode);

// Applies the strokes (every point of every stroke in drawing order, and the point count of each
// stroke) to the shown panes' wall lines, in drawing order, then recomputes every pane's wall times.
// progress(k) is told the number of each stroke before it is applied. In the colour-image form a
// point's trace is found by its depth:
void ApplyStrokesImage(CHoleDataFile &file, const QList<QPoint> &points, const QList<int> &lengths,
                       const std::function<void(int)> &progress = {});
// in the wiggle form by the 15-pixel rows from firstTrace (brought into the traces and stored back).
void ApplyStrokesWave(CHoleDataFile &file, const QList<QPoint> &points, const QList<int> &lengths, int &firstTrace,
                      int showMode, const std::function<void(int)> &progress = {});

} // namespace AnaPointer
