/*
 * Fixed rectangles given by inclusive corners, so 100 to 899 spans 800 pixels and 100 to 1123
 * spans 1024; keyboardRect moves the same size without rescaling it.
 */
#include "ui_common/keyboard/KeyboardGeometry.h"

QRect KeyboardGeometry::designRect(bool smallScreen)
{
    return smallScreen ? QRect(QPoint(100, 100), QPoint(899, 699)) : QRect(QPoint(100, 100), QPoint(1123, 867));
}

QRect KeyboardGeometry::keyboardRect(bool smallScreen, const QRect &screen)
{
    QRect r = designRect(smallScreen);
    r.moveCenter(screen.center());
    return r;
}

QRect KeyboardGeometry::bigKeyboardRect(bool smallScreen)
{
    return smallScreen ? QRect(QPoint(0, 0), QPoint(799, 599)) : QRect(QPoint(0, 0), QPoint(1023, 767));
}
