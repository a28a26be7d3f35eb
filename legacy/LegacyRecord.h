#pragma once
// What the three older analysis views read of the live record the same way: shown sections, the view
// colours 1 to 10, and which sections run mirrored (X and Y, so that each pair faces the other).
#include "core/CtrlInfo.h"

#include <QColor>

#include <algorithm>

namespace Legacy {
constexpr int kSections = 5;
inline bool Shown(int s) { return gCtrlInfo.ctrlProInfo[s].bShow; }
inline QColor ViewColour(int n) { return gCtrlInfo.m_clr[std::clamp(n, 1, 10) - 1]; }
inline bool Mirrored(int s) { return s == 0 || s == 2; }
// Shown sections among the first `count`.
inline int ShownCount(int count = kSections)
{
    int n = 0;
    for (int s = 0; s < count; ++s)
        n += Shown(s) ? 1 : 0;
    return n;
}
} // namespace Legacy
