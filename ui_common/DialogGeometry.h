#pragma once
// Geometry of the dialogs that do not simply cover the screen rectangle; plain functions so the tests
// check them on both screen sizes without a window.
#include <QRect>
#include <QSize>

namespace DialogGeometry {
// Tip band: half the available width, a tenth of its height (truncated), centred on the area.
QRect tipViewRect(const QRect &available);

// Compact question box: W/2 x H/5 at (W/4, H/5) of the full primary screen (integer divisions).
QRect compactQuestionRect(const QSize &screen);

// Wait view, in its own coordinates on the reference screen (800 x 600 with the "8.4" folder,
// else 1024 x 768): the 460 x 250 box around the screen's centre point...
QRect waitBoxRect(bool smallScreen);
// ...the 125 x 125 ring square, centred on the box without its bottom 60 pixels...
QRect waitSpinRect(const QRect &box);
// ...and the 50-pixel text strip across the full view width, 5 pixels below the ring.
QRect waitTextRect(const QRect &spin, int viewWidth);
} // namespace DialogGeometry
