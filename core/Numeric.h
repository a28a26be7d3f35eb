#pragma once
// Float-to-integer conversion that is defined for every input: the wave arithmetic truncates toward
// zero, and a value from a file or a wave must never turn into an undefined conversion.
#include <climits>
#include <cmath>

// Truncation toward zero into an int, saturating at the int range; NaN gives 0.
inline int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}
