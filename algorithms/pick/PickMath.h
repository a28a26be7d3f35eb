#pragma once

// Small numeric helpers shared by the stages of the pick.

#include <climits>
#include <cmath>

namespace pickmath {

// Truncation toward zero that is defined for every input: not-a-number gives 0 and values beyond the
// int range saturate (symmetrically, so that the result can always be negated), so no wave content
// can turn into an undefined conversion.
inline int truncInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483647.0)
        return -INT_MAX;
    return static_cast<int>(v);
}

inline int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

inline bool isMissing(float v, float tolerance = 1e-7f)
{
    return !(std::fabs(v + 999.0f) > tolerance);
}

} // namespace pickmath
