/*
 * Numeric routines for sampled waves: recursive low-pass and high-pass filters, an FFT, a spectrum
 * with peak search, and small statistics. FilterWaves puts an extrapolated lead-in before each
 * wave, filters both together and writes back just the wave. It works on eight waves at once where
 * AVX is available and otherwise one at a time through LowPass and HighPass; both routes must keep
 * the same order of operations and rounding to agree. DominantFrequency filters and centres a
 * wave, then passes up to 512 samples to Spectrum512. Working memory is allocated without
 * exceptions, and a failed allocation ends the call early.
 */
#include "algorithms/Algorithm.h"
#include "algorithms/FastFft.h"

#include "core/SampleDataList.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// States that the compiler can build AVX functions; whether the processor can run them is decided
// at run time by HasAvx.
#define PILE_FILTER_AVX 1
#else
#define PILE_FILTER_AVX 0
#endif

namespace {

// Half away from zero, kept as a float (no integer conversion, so no overflow); zero (either sign)
// and NaN give 0, a value just below zero -0. The half takes the value's sign instead of a branch on
// it: the filters' outputs change sign at random, and a mispredicted branch per sample was most of
// their time.
inline float RoundF(float y)
{
    // The sum is done in double because in float 0.49999997 + 0.5 would round up to 1. Examples:
    // 2.5 gives 3, -2.5 gives -3.
    const double d = double(y);
    const float r = float(std::trunc(d + std::copysign(0.5, d)));
    return y != 0.0f && y == y ? r : 0.0f;
}

template <typename T>
std::unique_ptr<T[]> TempArray(size_t n)
{
    // Returns null when memory runs out, so callers test the pointer. The elements are not
    // initialised.
    return std::unique_ptr<T[]>(new (std::nothrow) T[std::max<size_t>(n, 1)]);
}

// Float to an integer range, truncating toward zero; NaN gives `nanValue`.
inline long long TruncClamped(double v, long long lo, long long hi, long long nanValue)
{
    if (std::isnan(v))
        return nanValue;
    // The limits are tested before the cast because converting an out-of-range floating value to
    // an integer is undefined.
    if (v <= double(lo))
        return lo;
    if (v >= double(hi))
        return hi;
    return (long long)(v);
}

} // namespace

float CAlgorithm::CalcSpeedCritical(const float *, int, int, int)
{
    return 0.0f;
}

float CAlgorithm::CalcAmpCritical(const float *, int, int, int)
{
    return 0.0f;
}

// Least-squares slope of the values against their index. For 1, 3, 5 at indexes 0 to 2 the sums
// are sx 3, sy 9, sxy 13, sxx 5, so the slope is (39 - 27) / (15 - 9) = 2. The result 1e10 stands
// for no slope: null input, an empty range or a single point, where the divisor is 0.
float CAlgorithm::CalcSlope(const float *values, int first, int last)
{
    if (!values || last < first)
        return 1e10f;
    long double sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (int i = first; i <= last; ++i) {
        const long double x = i;
        const long double y = values[i];
        sx += x;
        sy += y;
        sxy += x * y;
        sxx += x * x;
    }
    const long double n = (long double)(last) - first + 1;
    const long double d = n * sxx - sx * sx;
    if (std::fabs(double(d)) > 1e-6)
        return float((n * sxy - sy * sx) / d);
    return 1e10f;
}

int CAlgorithm::RoundNearest(float x)
{
    // Saturates instead of overflowing: 3e9 gives INT_MAX, and NaN gives 0.
    return int(TruncClamped(double(RoundF(x)), INT_MIN, INT_MAX, 0));
}

float CAlgorithm::TruncDecimals(float x, int decimals)
{
    // Cuts toward zero and does not round: 2.718 with 2 decimals becomes 271.8, then 271, then
    // 2.71. Infinity and NaN are returned unchanged.
    const double scale = std::pow(10.0, double(std::clamp(decimals, 0, 30)));
    const double scaled = double(x) * scale;
    if (!std::isfinite(scaled))
        return x;
    return float(std::trunc(scaled) / scale);
}

float CAlgorithm::CalcMean(const float *values, int count)
{
    if (!values || count <= 0)
        return 0.0f;
    long double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += values[i];
    return float(sum / count);
}

namespace {

struct LowPassCoefficients {
    float b0, b1, b2, c1, c2;
    static LowPassCoefficients Of(float period, float corner)
    {
        // Divides by the period, so callers must rule out 0 first.
        const double r = 1.0 / double(period);
        const double f = corner;
        const double a = 9.869604378534024 * f * f;
        const double d = r * r + 4.442882925626335 * f * r + a;
        // The feedback signs are already inside c1 and c2, so the filter just adds. The b weights
        // sum to 4a/d, and so does 1 - c1 - c2, which gives a gain of 1 for a constant wave.
        return {float(a / d), float(2.0 * a / d), float(a / d),
                float((2.0 * r * r - 2.0 * 9.869604378534024 * f * f) / d),
                float(-(r * r - 4.442882925626335 * f * r + a) / d)};
    }
};

struct HighPassCoefficients {
    double b0, c1, c2;
    static HighPassCoefficients Of(float period, int corner)
    {
        const double w = std::tan(3.14159265 * double(corner) * double(period));
        const double d = 1.0 + 1.41421356 * w + w * w;
        // The input weights are b0, -2 b0 and b0, so one number is enough and the filter forms x0
        // - 2 x1 + x2 itself. That term is 0 for a constant input, which is how the offset is
        // removed.
        return {1.0 / d, (2.0 - 2.0 * w * w) / d, -(1.0 - 1.41421356 * w + w * w) / d};
    }
};

#if PILE_FILTER_AVX
// Eight waves side by side in one vector, the waves interleaved row by row (rows[i * 8 + l] is sample
// i of wave l): the operations of LowPass and HighPass, element by element, in the same order. The
// functions are built for AVX only, never with fused multiply-adds, which would round differently.
constexpr int kLanes = 8;

// The attribute enables AVX for these functions alone, so the rest of the code still runs on
// processors without it. Call FilterRowsAvx only after HasAvx has returned true.
#define PILE_AVX __attribute__((target("avx"), always_inline)) inline

PILE_AVX __m128 RoundHalfAvx(__m128 part)
{
    const __m256d d = _mm256_cvtps_pd(part);
    // -0.0 has just its sign bit set, so the AND picks out the sign and the OR puts it on 0.5, the
    // same as copysign in RoundF.
    const __m256d h = _mm256_or_pd(_mm256_and_pd(d, _mm256_set1_pd(-0.0)), _mm256_set1_pd(0.5));
    return _mm256_cvtpd_ps(_mm256_round_pd(_mm256_add_pd(d, h), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
}

PILE_AVX __m256 RoundAvx(__m256 y)
{
    // _mm256_set_m128 takes the high half first; swapping the arguments would exchange waves 0 to
    // 3 with waves 4 to 7.
    const __m256 r = _mm256_set_m128(RoundHalfAvx(_mm256_extractf128_ps(y, 1)), RoundHalfAvx(_mm256_castps256_ps128(y)));
    // Zero and NaN give +0.
    return _mm256_and_ps(r, _mm256_cmp_ps(y, _mm256_setzero_ps(), _CMP_NEQ_OQ));
}

// The float values the high-pass keeps, as doubles (exactly), and back.
PILE_AVX void WidenAvx(__m256 v, __m256d &lo, __m256d &hi)
{
    lo = _mm256_cvtps_pd(_mm256_castps256_ps128(v));
    hi = _mm256_cvtps_pd(_mm256_extractf128_ps(v, 1));
}

PILE_AVX __m256 NarrowAvx(__m256d lo, __m256d hi) { return _mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo)); }

PILE_AVX __m256d HighPassStepAvx(__m256d x0, __m256d x1, __m256d x2, __m256d y1, __m256d y2, __m256d b0, __m256d c1,
                                 __m256d c2)
{
    // The grouping matches HighPass term by term. Another order could change the last bits and
    // make the two routes differ.
    const __m256d t = _mm256_add_pd(_mm256_sub_pd(x0, _mm256_mul_pd(_mm256_set1_pd(2.0), x1)), x2);
    return _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(b0, t), _mm256_mul_pd(c1, y1)), _mm256_mul_pd(c2, y2));
}

__attribute__((target("avx"))) void FilterRowsAvx(float *rows, int count, bool lowOn, float period, float lowHz,
                                                  bool highOn, int highCorner)
{
    if (lowOn && period != 0.0f && count >= 3) {
        const LowPassCoefficients k = LowPassCoefficients::Of(period, lowHz);
        const __m256 b0 = _mm256_set1_ps(k.b0), b1 = _mm256_set1_ps(k.b1), b2 = _mm256_set1_ps(k.b2),
                     c1 = _mm256_set1_ps(k.c1), c2 = _mm256_set1_ps(k.c2);
        // The first two rows seed both the input and the output history and stay as they are, as
        // in LowPass.
        __m256 x2 = _mm256_loadu_ps(rows), x1 = _mm256_loadu_ps(rows + kLanes);
        __m256 y2 = x2, y1 = x1;
        for (int n = 2; n < count; ++n) {
            float *row = rows + size_t(n) * kLanes;
            const __m256 x0 = _mm256_loadu_ps(row);
            __m256 y0 = _mm256_add_ps(_mm256_mul_ps(b0, x0), _mm256_mul_ps(b1, x1));
            y0 = _mm256_add_ps(y0, _mm256_mul_ps(b2, x2));
            y0 = _mm256_add_ps(y0, _mm256_mul_ps(c1, y1));
            y0 = _mm256_add_ps(y0, _mm256_mul_ps(c2, y2));
            // Only memory receives the rounded row; the unrounded y0 goes on into the history.
            _mm256_storeu_ps(row, RoundAvx(y0));
            x2 = x1;
            x1 = x0;
            y2 = y1;
            y1 = y0;
        }
    }
    if (!highOn)
        return;
    // Runs after the low-pass and reads its rounded rows, the same order as on the scalar route.
    const HighPassCoefficients h = HighPassCoefficients::Of(period, highCorner);
    const __m256d b0 = _mm256_set1_pd(h.b0), c1 = _mm256_set1_pd(h.c1), c2 = _mm256_set1_pd(h.c2),
                  two = _mm256_set1_pd(2.0);
    __m256d x2l, x2h, x1l, x1h, y2l, y2h, y1l, y1h;
    WidenAvx(_mm256_loadu_ps(rows), x2l, x2h);
    // Narrowing to float and widening again is deliberate: HighPass keeps its output history as
    // float, and carrying full doubles here would give different results.
    __m256 y = NarrowAvx(_mm256_mul_pd(b0, x2l), _mm256_mul_pd(b0, x2h));
    WidenAvx(y, y2l, y2h);
    _mm256_storeu_ps(rows, RoundAvx(y));
    if (count < 2)
        return;
    WidenAvx(_mm256_loadu_ps(rows + kLanes), x1l, x1h);
    y = NarrowAvx(_mm256_add_pd(_mm256_mul_pd(b0, _mm256_sub_pd(x1l, _mm256_mul_pd(two, x2l))), _mm256_mul_pd(c1, x2l)),
                  _mm256_add_pd(_mm256_mul_pd(b0, _mm256_sub_pd(x1h, _mm256_mul_pd(two, x2h))), _mm256_mul_pd(c1, x2h)));
    WidenAvx(y, y1l, y1h);
    _mm256_storeu_ps(rows + kLanes, RoundAvx(y));
    for (int n = 2; n < count; ++n) {
        float *row = rows + size_t(n) * kLanes;
        __m256d x0l, x0h;
        WidenAvx(_mm256_loadu_ps(row), x0l, x0h);
        // Each half's output as a float, and back as the next step's state, without the whole row
        // in between.
        const __m128 lo = _mm256_cvtpd_ps(HighPassStepAvx(x0l, x1l, x2l, y1l, y2l, b0, c1, c2));
        const __m128 hi = _mm256_cvtpd_ps(HighPassStepAvx(x0h, x1h, x2h, y1h, y2h, b0, c1, c2));
        _mm256_storeu_ps(row, RoundAvx(_mm256_set_m128(hi, lo)));
        x2l = x1l;
        x2h = x1h;
        x1l = x0l;
        x1h = x0h;
        y2l = y1l;
        y2h = y1h;
        y1l = _mm256_cvtps_pd(lo);
        y1h = _mm256_cvtps_pd(hi);
    }
}

bool HasAvx()
{
    static const bool yes = __builtin_cpu_supports("avx");
    return yes;
}
#endif

} // namespace

void CAlgorithm::LowPass(const float *src, float *dst, int count, float period, float corner)
{
    if (!src || !dst || count <= 0)
        return;
    // Copying first lets the loop work on dst alone. It also means that a zero period or fewer
    // than three samples passes the wave through unfiltered. src and dst may be the same array,
    // but must not partly overlap.
    if (src != dst)
        std::copy(src, src + count, dst);
    if (period == 0.0f || count < 3)
        return;
    const LowPassCoefficients k = LowPassCoefficients::Of(period, corner);
    // The inputs are kept aside so that the filter also works in place.
    float x2 = src[0], x1 = src[1];
    // Starting the output history at the input values avoids a jump from zero at the start of the
    // wave.
    float y2 = x2, y1 = x1;
    for (int n = 2; n < count; ++n) {
        const float x0 = dst[n];
        const float y0 = k.b0 * x0 + k.b1 * x1 + k.b2 * x2 + k.c1 * y1 + k.c2 * y2;
        // The rounded value is the output, while the unrounded y0 feeds the next steps, so
        // rounding errors do not build up in the recursion.
        dst[n] = RoundF(y0);
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
    }
}

void CAlgorithm::HighPass(const float *src, float *dst, int count, float period, int corner)
{
    if (!src || !dst || count <= 0)
        return;
    // A zero period needs no test here: the tangent is 0, the weights become 1, 2 and -1, and the
    // wave comes out merely rounded.
    const HighPassCoefficients h = HighPassCoefficients::Of(period, corner);
    const double b0 = h.b0, c1 = h.c1, c2 = h.c2;
    float x2 = src[0];
    // Starts as if zeros came before the first sample, so a wave with an offset begins with a
    // transient. FilterWaves lets that pass during its lead-in.
    float y2 = float(b0 * double(x2));
    dst[0] = RoundF(y2);
    if (count < 2)
        return;
    float x1 = src[1];
    float y1 = float(b0 * (double(x1) - 2.0 * double(x2)) + c1 * double(x2));
    dst[1] = RoundF(y1);
    for (int n = 2; n < count; ++n) {
        // src[n] is read before dst[n] is written and older inputs are held in x1 and x2, so
        // filtering in place works.
        const float x0 = src[n];
        const float y0 = float(b0 * (double(x0) - 2.0 * double(x1) + double(x2)) + c1 * double(y1)
                               + c2 * double(y2));
        dst[n] = RoundF(y0);
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
    }
}

void CAlgorithm::LowPassWave(const quint16 *src, qint16 *dst, int count, float period, float corner)
{
    if (!src || !dst || count <= 0)
        return;
    auto x = TempArray<float>(size_t(count));
    // On failure dst is left unwritten, and the caller gets no sign of it.
    if (!x)
        return;
    for (int i = 0; i < count; ++i)
        x[i] = float(src[i]);
    LowPass(x.get(), x.get(), count, period, corner);
    // The output is signed, so results above 32767 stop there: a constant input of 40000 comes out
    // as 32767.
    for (int i = 0; i < count; ++i)
        dst[i] = qint16(TruncClamped(x[i], -32768, 32767, 0));
}

void CAlgorithm::HighPassWave(const quint16 *src, qint16 *dst, int count, float period, int corner)
{
    if (!src || !dst || count <= 0)
        return;
    auto x = TempArray<float>(size_t(count));
    if (!x)
        return;
    for (int i = 0; i < count; ++i)
        x[i] = float(src[i]);
    HighPass(x.get(), x.get(), count, period, corner);
    for (int i = 0; i < count; ++i)
        dst[i] = qint16(TruncClamped(x[i], -32768, 32767, 0));
}

int CAlgorithm::FilterLeadIn(float interval, bool anyFilterOn, int count)
{
    if (!anyFilterOn || count <= 0)
        return 0;
    // Interval 0.5 gives 20 and thus 80 lead-in samples; interval 10 gives 1, raised to 8, thus
    // 32; interval 0 gives infinity, limited to 32, thus 128. A shorter wave lowers the figure to
    // four times its own length.
    const double perInterval = 10.0 / double(interval);
    const int lead = int(TruncClamped(std::isnan(perInterval) ? 8.0 : perInterval, 8, 32, 8));
    return 4 * std::min(lead, count);
}

void CAlgorithm::FilterWave(const quint16 *src, quint16 *dst, float interval, bool highPassOn, float highPassHz,
                            bool lowPassOn, float lowPassHz, int count)
{
    FilterWaves(&src, &dst, 1, interval, highPassOn, highPassHz, lowPassOn, lowPassHz, count);
}

namespace {

// One wave of FilterWaves' working rows: its lead-in of n samples, then the wave about mid-scale, at
// out[i * stride].
void LeadInWave(const quint16 *src, int count, int n, float *out, size_t stride)
{
    // FilterLeadIn returns four times a number no larger than count, so the loop fills all of head
    // that the slope reads. With n = 0 CalcSlope sees an empty range and its result is not used.
    const int lead = n / 4;   // at most 32 samples
    float head[32];
    for (int i = 0; i < count; ++i) {
        const float x = float(src[i]) - 2048.0f;
        out[size_t(n + i) * stride] = x;
        if (i < lead)
            head[i] = x;
    }
    float s = CAlgorithm::CalcSlope(head, 0, lead - 1);
    if (n > 0) {
        // The lead-in starts at most 2047 above or 2048 below the first sample.
        const float offset = -s * float(n);
        if (offset > 2047.0f)
            s = -2047.0f / float(n);
        else if (offset < -2048.0f)
            s = 2048.0f / float(n);
    }
    const float a = RoundF(float(src[0]) - 2048.0f);
    // The line ends one slope step before the first sample, so the wave joins on without a jump
    // and the filters have settled somewhat by then.
    for (int i = 0; i < n; ++i)
        out[size_t(i) * stride] = RoundF(a - s * float(n - i));
}

// The filtered wave back into 16 bits: below -2048 stops at 0, above at 65535.
void WaveOut(const float *in, size_t stride, int count, quint16 *dst)
{
    for (int i = 0; i < count; ++i) {
        float v = in[size_t(i) * stride];
        if (v < -2048.0f)
            v = -2048.0f;
        // Adds back the 2048 that LeadInWave took off: -48 becomes 2000, -3000 becomes 0, and NaN
        // becomes mid-scale 2048.
        dst[i] = quint16(TruncClamped(double(v) + 2048.0, 0, 65535, 2048));
    }
}

} // namespace

void CAlgorithm::FilterWaves(const quint16 *const *src, quint16 *const *dst, int waves, float interval,
                             bool highPassOn, float highPassHz, bool lowPassOn, float lowPassHz, int count)
{
    if (!src || !dst || waves <= 0 || count <= 0)
        return;
    // Every pointer is tested before anything is written, so one null leaves all the outputs
    // untouched.
    for (int k = 0; k < waves; ++k) {
        if (!src[k] || !dst[k])
            return;
    }
    const int n = FilterLeadIn(interval, highPassOn || lowPassOn, count);
    const size_t span = size_t(n) + size_t(count);
    // Turns an interval in microseconds into the period in seconds that corners in Hz call for.
    const float period = float(double(interval) / 1000000.0);
    // HighPass takes a whole number, so a corner of 12.9 becomes 12.
    const int highCorner = int(TruncClamped(highPassHz, INT_MIN, INT_MAX, 0));
#if PILE_FILTER_AVX
    if ((lowPassOn || highPassOn) && HasAvx()) {
        // Eight waves a row, row i holding sample i of each (unused places stay 0 and give 0).
        auto rows = TempArray<float>(span * kLanes);
        if (!rows)
            return;
        for (int g = 0; g < waves; g += kLanes) {
            const int w = std::min(kLanes, waves - g);
            // A full group overwrites every place, but a partial one would keep samples of the
            // group before. Ten waves make a group of eight and a group of two.
            if (w < kLanes)
                std::fill(rows.get(), rows.get() + span * kLanes, 0.0f);
            // The whole group is read before any of it is written back, so a wave may be filtered
            // into its own array.
            for (int l = 0; l < w; ++l)
                LeadInWave(src[g + l], count, n, rows.get() + l, kLanes);
            FilterRowsAvx(rows.get(), int(span), lowPassOn, period, lowPassHz, highPassOn, highCorner);
            for (int l = 0; l < w; ++l)
                WaveOut(rows.get() + size_t(n) * kLanes + l, kLanes, count, dst[g + l]);
        }
        return;
    }
#endif
    // One wave after the other.
    auto e = TempArray<float>(span);
    if (!e)
        return;
    for (int k = 0; k < waves; ++k) {
        LeadInWave(src[k], count, n, e.get(), 1);
        if (lowPassOn)
            LowPass(e.get(), e.get(), int(span), period, lowPassHz);
        if (highPassOn)
            HighPass(e.get(), e.get(), int(span), period, highCorner);
        // Skips the lead-in. With both filters off n is 0 and the wave comes out unchanged.
        WaveOut(e.get() + n, 1, count, dst[k]);
    }
}

void CAlgorithm::FFT(float *re, float *im, int m, int direction)
{
    if (!re || !im || m < 0 || m > 24)
        return;
    // The loops below run when the fast routine returns false.
    if (fastfft::Transform(re, im, m, direction))
        return;
    const int n = 1 << m;
    // Each stage halves the group size, for m = 3 from 8 to 4 to 2. Sums go to the first half of a
    // group and turned differences to the second, which leaves the bins in bit-reversed order.
    // Nothing is divided by n, so in these loops direction 1 followed by -1 returns the input n
    // times as large.
    for (int s = 0; s < m; ++s) {
        const int g = 1 << (m - s);
        const int h = g / 2;
        const double q = 3.14159265 / h;
        const float wr0 = float(std::cos(q));
        const float wi0 = float(-double(direction) * std::sin(q));
        float wr = 1.0f, wi = 0.0f;
        for (int j = 0; j < h; ++j) {
            for (int k = j; k < n; k += g) {
                const float tr = re[k] - re[k + h];
                const float ti = im[k] - im[k + h];
                re[k] += re[k + h];
                im[k] += im[k + h];
                re[k + h] = tr * wr - ti * wi;
                im[k + h] = tr * wi + ti * wr;
            }
            // Steps the factor by one angle without calling sine and cosine again. nr holds the
            // new real part because the next line still needs the old one.
            const float nr = wr * wr0 - wi * wi0;
            wi = wr * wi0 + wi * wr0;
            wr = nr;
        }
    }
    // Bit reversal restores natural order.
    for (int i = 1, j = 0; i < n; ++i) {
        // Counts j upwards with its bits mirrored, carrying from the top bit down: for n = 8, i =
        // 1, 2, 3 gives j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped
        // back.
        int bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
}

float CAlgorithm::Spectrum512(const float *samples, int step, float scale, float *spectrum, int &peakBin,
                              int overrideBin)
{
    if (!samples)
        return 0.0f;
    step = std::max(step, 1);
    float x[512];
    const float *window = fastfft::Window512();
    if (step == 1) {
        for (int i = 0; i < 512; ++i)
            x[i] = samples[i] * window[i];
    } else {
        // Step 4 takes 128 samples from places 0, 4, up to 508, each with the window weight of its
        // original place, and zeros fill the rest. A step above 512 takes none.
        const int taken = 512 / step;
        for (int k = 0; k < taken; ++k) {
            const int i = k * step;
            x[k] = samples[i] * window[i];
        }
        std::fill(x + taken, x + 512, 0.0f);
    }
    float p[256];
    fastfft::Power512(x, p);
    // The largest power in eight lanes at once, then its first bin (the first strictly larger).
    float lanes[8] = {};
    for (int k = 0; k < 256; k += 8)
        for (int l = 0; l < 8; ++l)
            lanes[l] = p[k + l] > lanes[l] ? p[k + l] : lanes[l];
    float most = 0.0f;
    for (float v : lanes)
        most = v > most ? v : most;
    int peak = 0;
    // most is a copy of one of the bins, so the exact comparison is certain to match and end the
    // loop. With no power at all the peak stays at bin 0.
    if (most > 0.0f)
        while (p[peak] != most)
            ++peak;
    // Prevents a division by zero below; the scaled spectrum is then all zeros.
    if (most == 0.0f)
        most = 1.0f;
    if (spectrum) {
        // Scales the spectrum so that its highest bin becomes 466.
        const double toPeak = 466.0 / double(most);
        for (int k = 0; k < 256; ++k)
            spectrum[k] = float(double(p[k]) * toPeak);
    }
    peakBin = peak;
    // An override of -1 means none. It changes the returned frequency only, as peakBin still
    // reports the peak that was found.
    const int bin = overrideBin != -1 ? overrideBin : peak;
    // Bin 255 stands for the full scale: with scale 1000, bin 51 gives 200. Fractions are cut off.
    return float(std::trunc(double(scale) * bin / 255.0));
}

float CAlgorithm::DominantFrequency(const quint16 *wave, int count, float interval, float *spectrum,
                                    int &peakBin, int overrideBin)
{
    // Written as a negation so that a NaN interval is refused too. The early returns leave peakBin
    // and spectrum unset.
    if (!wave || count <= 0 || !(interval > 0.0f))
        return 0.0f;
    auto x = TempArray<float>(size_t(count));
    if (!x)
        return 0.0f;
    for (int i = 0; i < count; ++i)
        x[i] = float(wave[i]) - 2048.0f;
    // The corner is the sampling rate divided by 2.5: an interval of 1 gives 400000.
    const float corner = RoundF(float(1000000.0 / double(interval) / 2.5));
    LowPass(x.get(), x.get(), count, float(double(interval) / 1000000.0), corner);
    long long sum = 0;
    for (int i = 0; i < count; ++i)
        sum = TruncClamped(double(sum) + double(x[i]), LLONG_MIN / 2, LLONG_MAX / 2, sum);
    // Integer division, so the mean is a whole number cut toward zero. It covers all samples,
    // although at most the first 512 go into the spectrum; shorter waves are filled up with zeros.
    const float mean = float(sum / count);
    float buf[512] = {};
    for (int i = 0; i < std::min(count, 512); ++i)
        buf[i] = x[i] - mean;
    // The scale is half the sampling rate in Hz. Interval 1 gives 500000, so bin 51 means 100000
    // Hz, returned as 100 after the division by 1000.
    const float f = Spectrum512(buf, 1, float(256000000.0 / (512.0 * double(interval))), spectrum, peakBin,
                                overrideBin);
    return float(double(f) / 1000.0);
}

void CAlgorithm::CompactByValid(float *values, int &count, int section, int mode) const
{
    if (mode > 0 || !values)
        return;
    // Taken before the list pointer is read and held until return, since the nodes are used
    // throughout the loop.
    SampleListsLocker lock;
    CSampleDataList *list = section >= 0 && section < kSectionCount ? gSampleData[section] : nullptr;
    if (!list) {
        count = 0;
        return;
    }
    // Leaves the last SkipCount samples of the list out of the result, whether or not they hold
    // data.
    const int last = list->SampleTotal - 1 - SkipCount;
    int kept = 0;
    // Compacts in place, which works because kept does not run ahead of i. If nodes 0 and 2 of
    // three hold data, values[2] moves to place 1 and count becomes 2.
    for (int i = 0; i <= last && i < count; ++i) {
        const SampleNode *node = list->GetNode(i);
        if (node && node->SamData)
            values[kept++] = values[i];
    }
    count = kept;
}
