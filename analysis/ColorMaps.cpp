/*
 * Turns a map number into three 256-entry byte tables. Fill blackens the tables first, then
 * unpacks a stored table, runs a grey ramp, or hands a short list of control points to
 * interpolate, which blends linearly between neighbouring points. Entries that no branch or
 * segment writes therefore stay black. Nothing is kept between calls, so they may come in any
 * order.
 */
#include "analysis/ColorMaps.h"

#include <algorithm>

namespace {

const quint32 kRainbow[256] = {
    0x0080FF, 0x007FFE, 0x007EFD, 0x007DFC, 0x007CFB, 0x007BFA, 0x007AF9, 0x0079F8, 0x0078F7, 0x0076F5, 0x0075F4, 0x0074F3, 0x0073F2, 0x0072F1, 0x0071F0, 0x0070EF,
    0x006FEE, 0x006EED, 0x006DEC, 0x006CEB, 0x006BEA, 0x006AE9, 0x0069E8, 0x0068E7, 0x0067E6, 0x0066E5, 0x0065E4, 0x0064E3, 0x0063E2, 0x0062E1, 0x0061E0, 0x0060DF,
    0x005FDE, 0x005EDD, 0x005DDC, 0x005CDB, 0x005BDA, 0x005AD9, 0x0059D8, 0x0058D7, 0x0057D6, 0x0056D5, 0x0055D4, 0x0053D2, 0x0052D1, 0x0051D0, 0x0050CF, 0x004FCE,
    0x0080CD, 0x007FCC, 0x007ECB, 0x007DCA, 0x007CC9, 0x007BC8, 0x007AC8, 0x0079C8, 0x0078C8, 0x0077C8, 0x0076C8, 0x0075C8, 0x0074C8, 0x0073C8, 0x0072C8, 0x0071C8,
    0x0070C8, 0x006FC8, 0x006DC8, 0x006CC8, 0x006BC8, 0x006AC8, 0x0069C8, 0x0068C8, 0x0067C8, 0x5FFF80, 0x64FF7C, 0x69FF78, 0x6EFF74, 0x73FF70, 0x78FF6C, 0x7DFF68,
    0x82FF64, 0x87FF60, 0x8CFF5D, 0x91FF5A, 0x96FF57, 0x9BFF54, 0xA0FF50, 0xA5FF4D, 0xAAFF4A, 0xAFFF46, 0xB4FF43, 0xB9FF3F, 0xBEFF3C, 0xC3FF38, 0xC8FF34, 0xCDFF30,
    0xD2FF2D, 0xD7FF29, 0xDCFF26, 0xE1FF23, 0xE6FF20, 0xEBFF1D, 0xF0FF1D, 0xF5FF1D, 0xFAFF1C, 0xFFFF1B, 0xFFFF1A, 0xFFFF19, 0xFFFF18, 0xFFFF17, 0xFFFF16, 0xFFFF15,
    0xFFFF14, 0xFFFF13, 0xFFFF12, 0xFFFF11, 0xFFFF10, 0xFFFF0F, 0xFFFF0E, 0xFFFF0D, 0xFFFF0C, 0xFFFF0B, 0xFFFF0A, 0xFFFF09, 0xFFFF08, 0xFFFF07, 0xFFFF06, 0xFFFF05,
    0xFFFF04, 0xFFFF03, 0xFFFF02, 0xFFFF01, 0xFFFF00, 0xFFFD00, 0xFFFB00, 0xFFF900, 0xFFF600, 0xFFF300, 0xFFF100, 0xFFEE00, 0xFFEB00, 0xFFE700, 0xFFE400, 0xFFE100,
    0xFFDC00, 0xFFD700, 0xFFD200, 0xFFD000, 0xFFCD00, 0xFFCA00, 0xFFC600, 0xFFC200, 0xFFBF00, 0xFFBA00, 0xFFB600, 0xFFB300, 0xFFAF00, 0xFFAB00, 0xFFA800, 0xFFA400,
    0xFFA100, 0xFF9D00, 0xFF9800, 0xFF9400, 0xFF9100, 0xFF8D00, 0xFF8900, 0xFF8600, 0xFF8200, 0xFF7F00, 0xFF7C00, 0xFF7800, 0xFF7500, 0xFF7200, 0xFF6E00, 0xFF6B00,
    0xFF6700, 0xFF6300, 0xFF6000, 0xFF5B00, 0xFF5800, 0xFF5500, 0xFF5200, 0xFF4F00, 0xFF4C00, 0xFF4900, 0xFF4500, 0xFF4200, 0xFF3F00, 0xFF3C00, 0xFF3900, 0xFF3500,
    0xFF3400, 0xFF3000, 0xFF2D00, 0xFF2A00, 0xFF2600, 0xFF2200, 0xFF1F00, 0xFF1C00, 0xFD1800, 0xFA1700, 0xF91600, 0xF71500, 0xF41400, 0xF21300, 0xF01200, 0xEF1100,
    0xEE1000, 0xEB0F00, 0xE80E00, 0xE70D00, 0xE50C00, 0xE30B00, 0xE00A00, 0xDF0900, 0xDE0800, 0xDC0700, 0xD90600, 0xD70500, 0xD40400, 0xD30300, 0xD20200, 0xC80100,
    0xC30000, 0xBF0000, 0xBB0000, 0xB70000, 0xB30000, 0xAF0000, 0xAB0000, 0xA70000, 0xA30000, 0x9F0000, 0x9B0000, 0x970000, 0x930000, 0x8F0000, 0x8B0000, 0x870000,
    0x830000, 0x7F0000, 0x7B0000, 0x770000, 0x730000, 0x6F0000, 0x6B0000, 0x670000, 0x630000, 0x5F0000, 0x5B0000, 0x570000, 0x530000, 0x4F0000, 0x4B0000, 0x470000,
};

// Within a list p must rise from 1 to 64; an entry outside the covered span finds no segment and
// stays black.
struct Point {
    int p, r, g, b;
};

// Control points on a scale of 1 to 64. BlueSheet's point at 40 is white: its listed colours at
// entries 128 and 192, (137, 255, 255) and (255, 121, 121), follow from that point.
const Point kGreenGround[] = {{1, 0, 0, 255}, {24, 0, 255, 0}, {48, 255, 255, 0}, {64, 255, 0, 0}};
const Point kBlueSea[] = {{1, 255, 0, 0},      {8, 255, 30, 255}, {16, 30, 235, 255}, {24, 235, 255, 255},
                          {32, 255, 255, 255}, {40, 235, 255, 255}, {48, 0, 255, 255}, {56, 0, 255, 0},
                          {64, 0, 0, 0}};
const Point kBlueSheet[] = {{1, 0, 0, 143},  {8, 0, 0, 255}, {24, 0, 255, 255}, {40, 255, 255, 255},
                            {56, 255, 0, 0}, {64, 128, 0, 0}};
const Point kCopper[] = {{1, 0, 0, 0},       {8, 45, 28, 18},    {24, 91, 56, 36},
                         {40, 136, 85, 54},  {56, 182, 113, 72}, {64, 227, 142, 90}};
// Entry 0 comes out as (10, 0, 0), not black, because this map includes its first point.
const Point kHot[] = {{1, 10, 0, 0}, {24, 255, 0, 0}, {48, 255, 255, 0}, {64, 255, 255, 255}};

// Entry i stands at 1 + 63 * i / 255 on the control-point scale. Both sides of the comparison are
// multiplied by 255, which keeps it exact in integers; entry 255 lands on the last point.
template <size_t N> void interpolate(const Point (&pts)[N], bool strictFirst, uchar *red, uchar *green, uchar *blue)
{
    for (int i = 0; i < 256; ++i) {
        const int x = 63 * i;
        for (size_t j = 1; j < N; ++j) {
            const int lo = 255 * (pts[j - 1].p - 1), hi = 255 * (pts[j].p - 1);
            // The loop stops at the first match, so a position on an inner point belongs to the
            // segment ending there. strictFirst therefore affects entry 0 alone, where x and the
            // first lo are both 0.
            if (!((strictFirst ? lo < x : lo <= x) && x <= hi))
                continue;
            const int den = 255 * (pts[j].p - pts[j - 1].p);
            // Multiplying before dividing keeps the precision; the division then truncates toward
            // zero. Entry 1 of GreenGround has x = 63, lo = 0 and den = 5865, so green is 255 * 63
            // / 5865 = 2 and blue is 255 - 2 = 253.
            const auto value = [&](int a, int b) { return uchar(std::clamp(a + (b - a) * (x - lo) / den, 0, 255)); };
            red[i] = value(pts[j - 1].r, pts[j].r);
            green[i] = value(pts[j - 1].g, pts[j].g);
            blue[i] = value(pts[j - 1].b, pts[j].b);
            break;
        }
    }
}

} // namespace

void ColorMaps::Fill(int map, uchar *red, uchar *green, uchar *blue)
{
    // Not only for unknown maps: GreenGround leaves entry 0 unwritten and relies on this zero.
    // Each pointer needs room for 256 bytes.
    std::fill(red, red + 256, uchar(0));
    std::fill(green, green + 256, uchar(0));
    std::fill(blue, blue + 256, uchar(0));
    switch (map) {
    case 0:
        for (int i = 0; i < 256; ++i) {
            // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7; the cast drops the
            // higher bits.
            red[i] = uchar(kRainbow[i] >> 16);
            green[i] = uchar(kRainbow[i] >> 8);
            blue[i] = uchar(kRainbow[i]);
        }
        break;
    // The only map with strictFirst set: entry 0 stays black instead of taking the first point's
    // blue.
    case 1: interpolate(kGreenGround, true, red, green, blue); break;
    case 2: interpolate(kBlueSea, false, red, green, blue); break;
    case 3: interpolate(kBlueSheet, false, red, green, blue); break;
    case 4: interpolate(kCopper, false, red, green, blue); break;
    case 5: interpolate(kHot, false, red, green, blue); break;
    case 6:
        for (int i = 0; i < 256; ++i)
            red[i] = green[i] = blue[i] = uchar(i);
        break;
    case 7:
        for (int i = 0; i < 256; ++i)
            red[i] = green[i] = blue[i] = uchar(255 - i);
        break;
    default: break;
    }
}
