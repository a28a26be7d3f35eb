#pragma once
// The eight colour maps of the pane pictures: 0 Rainbow, 1 GreenGround, 2 BlueSea, 3 BlueSheet,
// 4 Copper, 5 Hot, 6 Gray, 7 BlackWhite. A table is 256 entries of red, green and blue.
#include <QtGlobal>

namespace ColorMaps {
constexpr int kCount = 8;
// Fills the three tables for a map; any other number leaves them black.
void Fill(int map, uchar *red, uchar *green, uchar *blue);
} // namespace ColorMaps
