#pragma once
// Thin aliased polylines drawn from fewer points with the same pixels (the wave lines of the live
// lanes and of the analysis window's wave views).
#include <QPoint>
#include <QRect>

class QPainter;

// The points of a thin aliased polyline that draw the same pixels: a point that repeats the one
// before, or lies between its neighbours on a straight vertical or horizontal run going one way,
// is left out (a wave of 2048 samples on a lane of 240 px has runs of eight in a column). Only
// points inside `inside` (the device the line is drawn on) are left out, and never the first two
// or last two: the toolkit's line clipping and end caps see them as they were. Returns the count
// written to out, which holds at least n points.
int straightRunPoints(const QPoint *in, int n, QPoint *out, const QRect &inside);
// Where straightRunPoints may leave points out on a picture (an image or a pixmap) the painter draws
// on: the picture's area in the painter's coordinates, within its clip. Invalid for other devices, and when the
// painter scales or moves by a fraction of a pixel (rounding could then join what the points kept
// apart).
QRect pictureLineBounds(const QPainter &p);
