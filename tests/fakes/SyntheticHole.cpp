/*
 * Computes the geometry of the hole from its shape and turns it into sampled echoes. The radius
 * and the axis offset give the wall distance per channel, the distance gives the travel time, and
 * the travel time gives the sample where wave() starts the echo. Geometry and roughness depend
 * only on the shape, channel and depth, so repeated queries agree. Noise alone uses the caller's
 * generator state, so a wave repeats only from the same state.
 */
#include "fakes/SyntheticHole.h"

#include <QtMath>

#include <cmath>

namespace {
// Rises from 0 at top to 1 midway and back to 0 at bottom, so the wall has no step. With the
// default bulge, 6.0 to 8.5 m, depth 7.25 gives u = 0.5 and the full 12 %: a 1120 mm radius. An
// empty range gives 0 and avoids dividing by zero.
double raisedCosine(double z, double top, double bottom)
{
    if (z <= top || z >= bottom || bottom <= top)
        return 0.0;
    const double u = (z - top) / (bottom - top);
    return 0.5 * (1.0 - std::cos(2.0 * M_PI * u));
}

quint32 hash32(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Uniform in [-1, 1] from a knot index.
double knotValue(quint32 seed, int channel, qint64 knot)
{
    const quint32 h = hash32(seed ^ hash32(quint32(channel) * 0x9E3779B9U ^ quint32(knot)));
    // The largest hash, 4294967295, divided by 2147483647.5 is 2, so the result spans -1 to 1.
    return double(h) / 2147483647.5 - 1.0;
}

// A zero state stays zero for good, so callers must start from a nonzero one.
double nextUniform(quint32 &s)
{
    // xorshift32
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return double(s) / 4294967295.0;
}

double gaussian(quint32 &s)
{
    // Box-Muller transform; the floor keeps log() finite. Each value uses two draws, taken in
    // separate statements to fix their order.
    const double u1 = qMax(nextUniform(s), 1e-12);
    const double u2 = nextUniform(s);
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}
} // namespace

SyntheticHole::SyntheticHole(const HoleShape &shape) : m_shape(shape) {}

double SyntheticHole::radiusMm(double depthM) const
{
    const double r0 = m_shape.designDiameterMm / 2.0;
    const double bulge = m_shape.bulgeRatio * raisedCosine(depthM, m_shape.bulgeTopM, m_shape.bulgeBottomM);
    const double neck = m_shape.neckRatio * raisedCosine(depthM, m_shape.neckTopM, m_shape.neckBottomM);
    const bool inCavity = depthM >= m_shape.cavityTopM && depthM < m_shape.cavityBottomM;
    return r0 * (1.0 + bulge - neck) + (inCavity ? m_shape.cavityMm : 0.0);
}

double SyntheticHole::centreXMm(double depthM) const { return m_shape.tiltX * qMax(depthM, 0.0) * 1000.0; }
double SyntheticHole::centreYMm(double depthM) const { return m_shape.tiltY * qMax(depthM, 0.0) * 1000.0; }

double SyntheticHole::roughness(int channel, double depthM) const
{
    // Value noise on 0.25 m knots, cosine-interpolated: smooth over a depth step of 0.1 m.
    const double pos = depthM / 0.25;
    // floor() rather than a cast keeps f in [0, 1) for negative depths too. Depth 0.3 gives pos
    // 1.2, knot 1 and f 0.2.
    const qint64 k = qint64(std::floor(pos));
    const double f = pos - double(k);
    const double w = 0.5 * (1.0 - std::cos(M_PI * f));
    const double a = knotValue(m_shape.seed, channel, k);
    const double b = knotValue(m_shape.seed, channel, k + 1);
    return a * (1.0 - w) + b * w;
}

double SyntheticHole::wallDistanceMm(int channel, double depthM) const
{
    // The probe axis is off the hole's centre, so each distance is where a ray meets the circle.
    // At 10 m, cx = 40, cy = 20 and r = 1000 give about 1039.8 along +X and 959.8 along -X. The
    // qMax guards avoid a NaN once the axis lies outside the circle.
    const double r = radiusMm(depthM);
    const double cx = centreXMm(depthM);
    const double cy = centreYMm(depthM);
    double d = 0.0;
    switch (channel) {
    case 0: d = cx + std::sqrt(qMax(r * r - cy * cy, 0.0)); break;   // +X
    case 1: d = -cx + std::sqrt(qMax(r * r - cy * cy, 0.0)); break;  // -X
    case 2: d = cy + std::sqrt(qMax(r * r - cx * cx, 0.0)); break;   // +Y
    case 3: d = -cy + std::sqrt(qMax(r * r - cx * cx, 0.0)); break;  // -Y
    default: return r;
    }
    return d + m_shape.roughnessMm * roughness(channel, depthM);
}

double SyntheticHole::diameterMm(int axis, double depthM) const
{
    // The offset along the measured axis cancels, leaving the chord through the probe, slightly
    // under the true diameter when the other offset is nonzero.
    return axis == 0 ? wallDistanceMm(0, depthM) + wallDistanceMm(1, depthM)
                     : wallDistanceMm(2, depthM) + wallDistanceMm(3, depthM);
}

double SyntheticHole::firstArrivalUs(int channel, double depthM, double mudSpeedKmS, int sensorOffsetMm) const
{
    const double path = 2.0 * (wallDistanceMm(channel, depthM) - double(sensorOffsetMm));
    return mudSpeedKmS > 0.0 ? path / mudSpeedKmS : 0.0;
}

double SyntheticHole::arrivalSample(int channel, double depthM, const WaveSetup &setup) const
{
    const double t = firstArrivalUs(channel, depthM, setup.mudSpeedKmS, setup.sensorOffsetMm);
    const double delayUs = setup.delaySamples * setup.intervalUs;
    // Inverts the distance rule: sample i lies at (i + 1) intervals after the delay. A path of
    // 2000 mm at 1.5 mm/us takes 1333.3 us, which at 2 us is index 665.7.
    return setup.intervalUs > 0.0 ? (t - delayUs) / setup.intervalUs - 1.0 : 0.0;
}

QVector<qint16> SyntheticHole::wave(int channel, double depthM, const WaveSetup &setup, quint32 &rngState) const
{
    const int n = qMax(setup.samples, 0);
    QVector<double> w(n, 0.0);
    const double gainFactor = qBound(0.05, setup.gain / 200.0, 8.0);
    const double period = setup.echoKHz > 0.0 ? 1000.0 / setup.echoKHz : 20.0;  // us
    const double dt = setup.intervalUs > 0.0 ? setup.intervalUs : 2.0;

    auto addEcho = [&](double startSample, double amplitude) {
        // Starts with a rising positive half-wave; the envelope peaks after about one period.
        const double rise = period;
        const double decay = 4.0 * period;
        // The start may be fractional or negative; the phase still counts from the exact start, so
        // an echo that began before recording enters part-way through.
        for (int i = qMax(0, int(std::ceil(startSample))); i < n; ++i) {
            const double t = (i - startSample) * dt;
            if (t > 12.0 * period)
                break;
            const double env = (1.0 - std::exp(-t / (0.35 * rise))) * std::exp(-t / decay);
            w[i] += amplitude * env * std::sin(2.0 * M_PI * t / period);
        }
    };

    if (channel >= 0 && channel <= 3) {
        const double dist = wallDistanceMm(channel, depthM);
        // Amplitude falls with distance: at reference gain, 1200 counts at 1000 mm, reaching the
        // 1500 cap at 800 mm.
        const double amp = qMin(1500.0, 1200.0 * gainFactor * 1000.0 / qMax(dist, 200.0));
        addEcho(arrivalSample(channel, depthM, setup), amp);
        // Second trip to the wall and back, much weaker.
        const double t2 = 2.0 * firstArrivalUs(channel, depthM, setup.mudSpeedKmS, setup.sensorOffsetMm);
        addEcho((t2 - setup.delaySamples * dt) / dt - 1.0, amp * 0.25);
    } else if (channel == 4) {
        // The fifth section: a calibration reflector at a fixed 500 mm.
        const double t = 2.0 * 500.0 / qMax(setup.mudSpeedKmS, 0.1);
        addEcho((t - setup.delaySamples * dt) / dt - 1.0, 800.0 * gainFactor);
    }
    // Transmit ring-down, visible only when recording starts early.
    for (int i = 0; i < n; ++i) {
        // Time counts from the transmit, so with 2 us samples a delay of 20 starts at 42 us and
        // skips the ring-down.
        const double t = (i + 1 + setup.delaySamples) * dt;
        if (t > 40.0)
            break;
        w[i] += 1800.0 * std::exp(-t / 8.0) * std::sin(2.0 * M_PI * t / period);
    }

    QVector<qint16> out(n);
    for (int i = 0; i < n; ++i) {
        const double v = 2048.0 + w[i] + setup.noiseCounts * gaussian(rngState);
        // Clipped before the cast, as a 12-bit converter saturates.
        out[i] = qint16(qBound(0.0, std::round(v), 4095.0));
    }
    return out;
}
