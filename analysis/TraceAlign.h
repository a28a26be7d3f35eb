#pragma once
// Alignment of one trace while a data file is loaded: re-sampling from the velocity it was recorded
// at onto the file's common velocity, and moving it by its delay. Templates so that the current
// traces (float) and the traces as loaded (16-bit) move alike.
#include "core/Numeric.h"

#include <algorithm>
#include <vector>

namespace TraceAlign {

// Samples a trace moves later for a delay a against b.
inline int ShiftSamples(float a, float b, float dtus) { return TruncToInt((a - b) / dtus); }

// Moves a trace later by s samples (earlier when negative); what moves in is 0. A move of the whole
// length or more leaves nothing of the trace.
template <typename T> void Shift(T *row, int n, int s)
{
    if (!row || n <= 0 || s == 0)
        return;
    if (s >= n || s <= -n) {
        std::fill(row, row + n, T(0));
        return;
    }
    if (s > 0) {
        for (int k = n - 1; k >= s; --k)
            row[k] = row[k - s];
        std::fill(row, row + s, T(0));
    } else {
        const int m = -s;
        for (int k = 0; k <= n - 1 - m; ++k)
            row[k] = row[k + m];
        std::fill(row + (n - m), row + n, T(0));
    }
}

// Copies the n samples of from into row moved later by s samples, as Shift would move them.
template <typename T> void ShiftedCopy(const T *from, T *row, int n, int s)
{
    if (n <= 0)
        return;
    if (s >= n || s <= -n) {
        std::fill(row, row + n, T(0));
    } else if (s >= 0) {
        std::fill(row, row + s, T(0));
        std::copy(from, from + (n - s), row + s);
    } else {
        std::copy(from - s, from + n, row);
        std::fill(row + (n + s), row + n, T(0));
    }
}

// Whether re-sampling n samples recorded at velocity a onto velocity b changes them: b above a by
// more than 0.01 and at least ten samples moving.
inline bool ResampleMoves(int n, float a, float b)
{
    if (n <= 0 || !(b - a > 0.01f) || !(a > 0.0f))
        return false;
    return n - TruncToInt(a * float(n) / b) > 9;
}

// Re-samples a trace recorded at velocity a onto velocity b (b above a). What scales is the time
// since emission: lead is how many samples sample 0 lies after the origin of the wall times (the
// trace's delay less its zero time, over the sample interval), and new sample j takes the old
// sample at (j + lead) x b / a - lead; with lead 0 that is old sample b x j / a. Samples that fall
// outside the old trace become 0. False when nothing changed (see ResampleMoves).
template <typename T> bool Resample(T *row, int n, float a, float b, float lead = 0.0f)
{
    if (!row || !ResampleMoves(n, a, b))
        return false;
    if (lead == 0.0f) {
        const int m = TruncToInt(a * float(n) / b);
        // In place: sample j reads an old sample at j or later, which is not yet overwritten.
        for (int j = 0; j < m; ++j)
            row[j] = row[std::min(TruncToInt(b * float(j) / a), n - 1)];
        std::fill(row + std::max(m, 0), row + n, T(0));
        return true;
    }
    // With a lead a new sample may read an earlier old one: read from a copy.
    const std::vector<T> old(row, row + n);
    const double scale = double(b) / double(a);
    for (int j = 0; j < n; ++j) {
        const double x = (double(j) + double(lead)) * scale - double(lead);
        row[j] = x >= 0.0 && x < double(n) ? old[size_t(x)] : T(0);
    }
    return true;
}

} // namespace TraceAlign
