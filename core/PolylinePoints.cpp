/*
 * Thins out a polyline by dropping points that add no pixels, and works out the area in which that
 * is allowed. A caller passes the rectangle from pictureLineBounds() to straightRunPoints(), which
 * copies the points in one pass and compares each with those already written. An invalid rectangle
 * from the first contains no point, so the second then keeps them all.
 */
#include "core/PolylinePoints.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>

int straightRunPoints(const QPoint *in, int n, QPoint *out, const QRect &inside)
{
    // With four points or fewer, all belong to the protected first two and last two. A negative n
    // copies nothing and gives 0.
    if (n <= 4) {
        std::copy(in, in + std::max(n, 0), out);
        return std::max(n, 0);
    }
    int m = 0;
    out[m++] = in[0];
    out[m++] = in[1];
    const int first = m;
    const auto between = [](int a, int b, int c) { return (a < b && b < c) || (a > b && b > c); };
    // The rectangle's own test, its bounds taken once (it is asked for every point).
    const auto span = [](int a, int b) { return b < a - 1 ? std::pair(b + 1, a - 1) : std::pair(a, b); };
    // Reversed edges are put in order the way QRect::contains() does it: left 5 and right 2 become
    // 3 to 4.
    const std::pair<int, int> across = span(inside.left(), inside.right());
    const std::pair<int, int> down = span(inside.top(), inside.bottom());
    const int left = across.first, right = across.second, top = down.first, bottom = down.second;
    const auto contains = [left, right, top, bottom](const QPoint &p) {
        return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom;
    };
    for (int k = 2; k < n - 2; ++k) {
        const QPoint p = in[k];
        if (!contains(p)) {
            out[m++] = p;
            continue;
        }
        if (m > first && out[m - 1] == p)
            continue;
        // Both written neighbours must lie past the first two points and inside the area. With x
        // unchanged and y going 10, 11, 15, 12, the 11 is replaced by 15, but 15 stays because the
        // line turns there.
        if (m >= first + 2 && contains(out[m - 1]) && contains(out[m - 2])) {
            const QPoint a = out[m - 2], b = out[m - 1];
            const bool vertical = a.x() == b.x() && b.x() == p.x() && between(a.y(), b.y(), p.y());
            const bool horizontal = a.y() == b.y() && b.y() == p.y() && between(a.x(), b.x(), p.x());
            if (vertical || horizontal) {
                out[m - 1] = p;
                continue;
            }
        }
        out[m++] = p;
    }
    out[m++] = in[n - 2];
    out[m++] = in[n - 1];
    return m;
}

QRect pictureLineBounds(const QPainter &p)
{
    const QPaintDevice *dev = p.device();
    if (!dev || (dev->devType() != QInternal::Image && dev->devType() != QInternal::Pixmap))
        return QRect();
    const QTransform &t = p.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy())
        || dev->devicePixelRatio() != 1.0)
        return QRect();
    // Moves the picture into the painter's coordinates: a width of 240 with a shift of 10 gives x
    // from -10 to 229.
    QRect inside = QRect(0, 0, dev->width(), dev->height()).translated(-int(t.dx()), -int(t.dy()));
    // A clip cuts lines where it lies: the points beyond it stay.
    if (p.hasClipping())
        inside &= p.clipBoundingRect().toAlignedRect();
    return inside;
}
