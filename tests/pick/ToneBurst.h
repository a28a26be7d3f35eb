#pragma once

// Synthetic wall echoes for the pick: a tone burst that starts at a known sample, rising, with a few
// cycles at full amplitude and a decaying tail, in white Gaussian noise, on the 12-bit scale of the
// acquisition unit (mid-scale 2048).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace toneburst {

// The standard distributions differ between libraries; these keep every generated wave the same
// everywhere (mt19937 itself is fully specified).
inline double uniform(std::mt19937 &rng, double lo, double hi)
{
    const double u = static_cast<double>(rng() >> 5) / 134217728.0;  // 27 bits, [0, 1)
    return lo + (hi - lo) * u;
}

inline double gaussian(std::mt19937 &rng)
{
    const double pi = 3.14159265358979323846;
    double u1 = uniform(rng, 0.0, 1.0);
    if (u1 < 1e-300)
        u1 = 1e-300;
    const double u2 = uniform(rng, 0.0, 1.0);
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * pi * u2);
}

struct Burst
{
    int count = 2048;
    float interval = 2.0f;    // us
    float frequency = 45000;  // Hz
    double onset = 500.0;     // samples (may be fractional)
    float amplitude = 1200;   // counts
    float cycles = 4.0f;      // cycles at full amplitude before the decay
    float snrDb = 40.0f;      // signal RMS (full-amplitude part) over noise RMS
    uint32_t seed = 1;
    // A short echo with a Gaussian envelope instead: it starts from zero with phase 0 at the onset,
    // peaks 1.5 periods later and has died away about 1.5 periods after that.
    bool gaussianEnvelope = false;
    // Noise RMS in counts; below 0 it follows from snrDb.
    double noiseSigma = -1.0;
};

inline std::vector<unsigned short> make(const Burst &b)
{
    std::mt19937 rng(b.seed);
    const double sigma = b.noiseSigma >= 0.0 ? b.noiseSigma
                                             : (b.amplitude / std::sqrt(2.0)) / std::pow(10.0, b.snrDb / 20.0);
    const double pi = 3.14159265358979323846;
    std::vector<unsigned short> w(static_cast<size_t>(b.count));
    for (int i = 0; i < b.count; ++i) {
        const double cyclesIn = (i - b.onset) * b.interval * 1e-6 * b.frequency;
        double s = 0.0;
        if (cyclesIn > 0.0) {
            const double u = (cyclesIn - 1.5) / 0.5;
            const double env = b.gaussianEnvelope ? std::exp(-0.5 * u * u)
                               : cyclesIn < b.cycles ? 1.0 : std::exp(-(cyclesIn - b.cycles) / 2.0);
            s = b.amplitude * env * std::sin(2.0 * pi * cyclesIn);
        }
        const double v = std::round(2048.0 + s + sigma * gaussian(rng));
        w[static_cast<size_t>(i)] = static_cast<unsigned short>(std::clamp(v, 0.0, 4095.0));
    }
    return w;
}

// A random burst of the family the pick is checked on: frequency in fLow..fHigh, onset anywhere that
// leaves room for noise before it and for the echo after it.
inline Burst random(std::mt19937 &rng, float snrDb, float interval, float fLow = 25000.0f,
                    float fHigh = 60000.0f, int count = 2048)
{
    Burst b;
    b.count = count;
    b.interval = interval;
    b.frequency = static_cast<float>(uniform(rng, fLow, fHigh));
    const double periodSamples = 1e6 / b.frequency / b.interval;
    const double lo = std::max(64.0, 6.0 * periodSamples);
    const double hi = count - std::max(64.0, 12.0 * periodSamples);
    b.onset = uniform(rng, lo, hi);
    b.amplitude = static_cast<float>(uniform(rng, 300.0, 1800.0));
    b.cycles = static_cast<float>(uniform(rng, 2.0, 6.0));
    b.snrDb = snrDb;
    b.seed = static_cast<uint32_t>(rng());
    return b;
}

// The same with the interval drawn from 1, 2 and 4 us.
inline Burst random(std::mt19937 &rng, float snrDb, int count = 2048)
{
    static const float intervals[3] = {1.0f, 2.0f, 4.0f};
    const float interval = intervals[rng() % 3];
    return random(rng, snrDb, interval, 25000.0f, 60000.0f, count);
}

} // namespace toneburst
