#pragma once

// Radix-2 transform of the FFT helper with its tables made once per size and kept: the twiddles
// of every stage in a row (so each stage's inner loop runs over contiguous memory) and the pairs
// the bit reversal swaps.

namespace fastfft {

// In-place 2^m-point transform in natural order, not scaled, the same sums as the helper's
// recurrence (twiddle j of a stage with half-span h is the j-th power of cos q - i d sin q with
// q = 3.14159265 / h). Returns false, doing nothing, for sizes or directions it keeps no tables
// for (m above 16, a direction other than 1 or -1); the caller then runs the plain form.
bool Transform(float *re, float *im, int m, int direction);

// The 512-point window of the spectrum helper, computed once.
const float *Window512();

} // namespace fastfft
