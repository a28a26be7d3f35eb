/*
 * Computes rectangles from screen sizes without touching a window; the wait view's three build on
 * each other: box, then ring, then text.
 */
#include "ui_common/DialogGeometry.h"

namespace {
constexpr int kWaitBoxWidth = 460;
constexpr int kWaitBoxHeight = 250;
constexpr int kWaitBoxTextSpace = 60;
constexpr int kWaitTextGap = 5;
constexpr int kWaitTextHeight = 50;

QRect centredOn(const QSize &size, const QPoint &centre)
{
    QRect r(QPoint(0, 0), size);
    r.moveCenter(centre);
    return r;
}
} // namespace

QRect DialogGeometry::tipViewRect(const QRect &available)
{
    const int w = int(0.5 * available.width());
    const int h = int(0.1 * available.height());
    const QPoint centre((available.left() + available.right()) / 2, (available.top() + available.bottom()) / 2);
    return centredOn(QSize(w, h), centre);
}

QRect DialogGeometry::compactQuestionRect(const QSize &screen)
{
    const int w = screen.width();
    const int h = screen.height();
    return QRect(w / 4, h / 5, w / 2, h / 5);
}

QRect DialogGeometry::waitBoxRect(bool smallScreen)
{
    const QSize ref = smallScreen ? QSize(800, 600) : QSize(1024, 768);
    // QRect puts the centre of a width of 1024 at pixel 511, hence the minus 1; the box then
    // starts at (282, 259).
    const QPoint centre(ref.width() / 2 - 1, ref.height() / 2 - 1);
    return centredOn(QSize(kWaitBoxWidth, kWaitBoxHeight), centre);
}

QRect DialogGeometry::waitSpinRect(const QRect &box)
{
    const int side = box.height() / 2;
    // Keeps the text's space free: a box 250 high leaves 190, so the ring of 125 spans y 291 to
    // 415.
    const QRect upper = box.adjusted(0, 0, 0, -kWaitBoxTextSpace);
    return centredOn(QSize(side, side), upper.center());
}

QRect DialogGeometry::waitTextRect(const QRect &spin, int viewWidth)
{
    // bottom() is the ring's last row, so 415 puts the text at y 420.
    return QRect(0, spin.bottom() + kWaitTextGap, viewWidth, kWaitTextHeight);
}
