#pragma once
// Where the two keyboards stand: the design size (800 x 600 with the "8.4" folder beside the program,
// else 1024 x 768), centred on the screen rectangle for keyboard, at the top left for bigKeyboard.
#include <QRect>

namespace KeyboardGeometry {
QRect designRect(bool smallScreen);
QRect keyboardRect(bool smallScreen, const QRect &screen);
QRect bigKeyboardRect(bool smallScreen);
} // namespace KeyboardGeometry
