// Entry of the first-arrival pick: working wave, optional filter chain, write-back, padded copy,
// the core, and the conversion of its times to whole microseconds inside the wave.

#include "algorithms/pick/AutoPick.h"
#include "algorithms/pick/PickMath.h"
#include "algorithms/Algorithm.h"

#include <algorithm>
#include <cmath>

using pickmath::truncInt;

namespace {

// Filtered values are kept finite and within a range whose sums cannot overflow: an unstable filter
// (a corner at or above half the sampling rate) must not hand not-a-number to the core.
void keepFinite(float *v, int count)
{
    for (int i = 0; i < count; ++i) {
        const float x = v[i];
        if (!(x == x))
            v[i] = 0.0f;
        else if (x > 1e9f)
            v[i] = 1e9f;
        else if (x < -1e9f)
            v[i] = -1e9f;
    }
}

} // namespace

float CAutoPick::LeastSquaresSlope(const float *values, int first, int last)
{
    const double n = static_cast<double>(last) - first + 1;
    double si = 0, sv = 0, siv = 0, sii = 0;
    for (int i = first; i <= last; ++i) {
        const double v = values[i];
        si += i;
        sv += v;
        siv += i * v;
        sii += static_cast<double>(i) * i;
    }
    const double den = n * sii - si * si;
    if (!(std::fabs(den) > 1e-6))
        return 1e10f;
    return static_cast<float>((n * siv - sv * si) / den);
}

int CAutoPick::RoundHalfAway(float x)
{
    if (x > 0)
        return truncInt(static_cast<double>(x) + 0.5);
    if (x < 0)
        return truncInt(static_cast<double>(x) - 0.5);
    return 0;
}

float CAutoPick::RoundHalfAwayF(float x)
{
    if (!(x == x))
        return 0.0f;
    // Half away from zero without a branch on the sign (filtered waves change sign at random).
    // Truncation through a 64-bit integer is exact here and avoids a library call per sample;
    // beyond 2^52 every double is whole already. Zero comes out as +0.
    double t = static_cast<double>(x) + std::copysign(0.5, static_cast<double>(x));
    if (std::fabs(t) < 4.5e15)
        t = static_cast<double>(static_cast<long long>(t));
    return static_cast<float>(t) + 0.0f;
}

int CAutoPick::ChainLeadInLength(float interval)
{
    // Below 1 us the integer division is undefined; the shortest lead-in is used there.
    const int whole = truncInt(interval);
    int n = whole > 0 ? 10 / whole : 8;
    if (n < 8)
        n = 8;
    return 4 * n;
}

std::vector<float> CAutoPick::ChainLeadIn(const float *in, int count, float interval)
{
    const int m = ChainLeadInLength(interval);
    const int n = m / 4;
    std::vector<float> lead(static_cast<size_t>(m));
    if (count <= 0)
        return lead;
    // The trend is taken over the samples the wave has, never beyond it.
    float slope = LeastSquaresSlope(in, 0, std::min(n, count) - 1);
    const float rise = -slope * static_cast<float>(m);
    if (rise > 2047.0f)
        slope = -2047.0f / static_cast<float>(m);
    else if (rise < -2048.0f)
        slope = 2048.0f / static_cast<float>(m);
    const float a0 = static_cast<float>(RoundHalfAway(in[0]));
    for (int j = 0; j < m; ++j)
        lead[static_cast<size_t>(j)] = RoundHalfAwayF(a0 - slope * static_cast<float>(m - j));
    return lead;
}

void CAutoPick::FilterChain(const float *in, float *out, float interval, bool highOn, float highHz,
                            bool lowOn, float lowHz, int count)
{
    if (count <= 0)
        return;
    if (!highOn && !lowOn) {
        if (out != in)
            std::copy(in, in + count, out);
        return;
    }
    std::vector<float> padded = ChainLeadIn(in, count, interval);
    const int m = int(padded.size());
    padded.insert(padded.end(), in, in + count);
    const float period = interval / 1000000.0f;
    if (lowOn)
        LowPassSection(padded.data(), padded.data(), m + count, period, lowHz);
    if (highOn)
        HighPassSection(padded.data(), padded.data(), m + count, period, truncInt(highHz));
    std::copy(padded.begin() + m, padded.end(), out);
}

void CAutoPick::LowPassSection(const float *in, float *out, int count, float period, float cutoff)
{
    if (count <= 0)
        return;
    if (out != in)
        std::copy(in, in + count, out);
    if (period == 0.0f || count < 3)
        return;
    const float u = 1.0f / period;
    const float w = 9.869604378534024f * cutoff * cutoff;
    const float sq = 4.442882925626335f * cutoff * u;
    const float b = u * u + sq + w;
    const float c0 = w / b;
    const float c1 = (2.0f * u * u - 2.0f * w) / b;
    const float c2 = (u * u - sq + w) / b;
    // Inputs are read before their outputs are written, so in and out may be one array.
    float x2 = in[0], x1 = in[1];
    float y2 = x2, y1 = x1;
    for (int i = 2; i < count; ++i) {
        const float x0 = in[i];
        const float y0 = (x0 + 2.0f * x1 + x2) * c0 + y1 * c1 - y2 * c2;
        out[i] = RoundHalfAwayF(y0);
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
    }
}

void CAutoPick::HighPassSection(const float *in, float *out, int count, float period, int cutoff)
{
    // The shared second-order high-pass is this section exactly.
    CAlgorithm::HighPass(in, out, count, period, cutoff);
}

unsigned short CAutoPick::ToWaveSample(float working)
{
    if (working < -2048.0f)
        return 0;
    return static_cast<unsigned short>(std::min(truncInt(working + 2048.0f), 65535));
}

void CAutoPick::PickTimes(float corePeakTime, float coreArrivalTime, float delay, float interval, int count,
                          int startIndex, int &peakTime, int &arrivalTime)
{
    int peakOut = truncInt(corePeakTime - delay);
    int arrivalOut = truncInt(coreArrivalTime - delay);
    if (startIndex > static_cast<float>(arrivalOut) / interval && startIndex < count - 5 && startIndex > 0) {
        peakOut = arrivalOut = truncInt(static_cast<float>(startIndex) * interval);
    } else {
        if (arrivalOut < 0)
            arrivalOut = truncInt(interval);
        if (peakOut < 0)
            peakOut = 0;
    }
    // Both times stay on the wave, so that time / interval is a sample of it.
    const int lastTime = std::max(0, truncInt(static_cast<float>(count - 1) * interval));
    arrivalTime = std::min(arrivalOut, lastTime);
    peakTime = std::min(peakOut, lastTime);
}

int CAutoPick::PickFirstArrival(unsigned short *wave, int count, float interval, float delay,
                                float /*frequency*/, int polarity, int &peakTime, int &arrivalTime,
                                bool highPassOn, float highPassHz, bool lowPassOn, float lowPassHz,
                                int startIndex)
{
    peakTime = 0;
    arrivalTime = 0;
    if (!wave || count <= 0 || count > kMaxSamples || !std::isfinite(interval)
        || interval < kMinInterval || interval > kMaxInterval || !std::isfinite(delay))
        return 0;

    std::vector<float> work(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        work[size_t(i)] = static_cast<float>(wave[i]) - 2048.0f;

    if (highPassOn || lowPassOn) {
        FilterChain(work.data(), work.data(), interval, highPassOn, highPassHz, lowPassOn, lowPassHz, count);
        keepFinite(work.data(), count);
        // The caller keeps the filtered wave; there is no upper clamp at 4095 (16 bits hold it).
        for (int i = 0; i < count; ++i) {
            const float v = work[size_t(i)];
            // Same as ToWaveSample, kept inline for speed: keepFinite bounds v, so the sum fits an int.
            wave[i] = v < -2048.0f ? 0 : static_cast<unsigned short>(std::min(static_cast<int>(v + 2048.0f), 65535));
        }
    }
    // Without a filter the working wave is the wave less 2048, finite, and writing it back would give
    // every sample its own value again.
    const float leadIn = RoundHalfAwayF(work[0]);   // taken before the start index silences anything

    const int silent = std::min(startIndex, count);
    for (int j = 0; j < silent; ++j)
        work[size_t(j)] = 0.0f;

    // The extra high-pass runs on a copy led in by the first filtered sample (rounded); without it
    // that copy would equal the working wave.
    if (highPassOn) {
        std::vector<float> padded(static_cast<size_t>(count) + kLeadInSamples);
        std::fill(padded.begin(), padded.begin() + kLeadInSamples, leadIn);
        std::copy(work.begin(), work.end(), padded.begin() + kLeadInSamples);
        HighPassSection(padded.data(), padded.data(), count + kLeadInSamples, interval / 1000000.0f, 20000);
        keepFinite(padded.data(), count + kLeadInSamples);
        std::copy(padded.begin() + kLeadInSamples, padded.end(), work.begin());
    }

    CoreResult core;
    const float windowEnd = delay + static_cast<float>(count - 1) * interval;
    const int index = PickCore(work.data(), count, interval, delay, delay, windowEnd, kPickFrequency,
                               polarity, core);

    PickTimes(core.peakTime, core.arrivalTime, delay, interval, count, startIndex, peakTime, arrivalTime);
    return pickmath::clampInt(index, 0, count - 1);
}
