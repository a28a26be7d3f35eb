#pragma once

// Transform of the FFT helper with its tables made once per size and direction and kept: the
// radix-2 stages taken two at a time (radix 4, so a quarter turn is exact), the inner loops over
// contiguous points in vector registers (eight wide where the processor has them), and the last
// pass writing each point where the bit reversal puts it. The spectrum helper's 512 real points go
// through a 256-point transform.

namespace fastfft {

// In-place 2^m-point transform in natural order, not scaled, the same sums as the helper's
// recurrence (twiddle j of a stage with half-span h is the j-th power of cos q - i d sin q with
// q = 3.14159265 / h). Returns false, doing nothing, for sizes or directions it keeps no tables
// for (m above 16, a direction other than 1 or -1); the caller then runs the plain form.
bool Transform(float *re, float *im, int m, int direction);

// Power |X[k]|^2 of bins 0..255 of the forward 512-point transform of the real points x.
void Power512(const float *x, float *power);

// Lets (or stops) the transform use the eight-wide passes where the processor has them, so tests
// cover the four-wide form too; returns the former setting (false where there is no wide form).
bool AllowWidePasses(bool allowed);

// The 512-point window of the spectrum helper, computed once.
const float *Window512();

} // namespace fastfft
