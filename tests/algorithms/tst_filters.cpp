// Filters, FFT and spectrum helpers, rounding and the compaction to steps that hold a wave.
#include "algorithms/Algorithm.h"
#include "algorithms/FastFft.h"
#include "core/SampleDataList.h"

#include <QtTest>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The frequency is given as a share of the sampling rate, so 0.5 is the Nyquist limit and a kHz
// value has to be multiplied by the sample period first: 60000 Hz x 2e-6 s = 0.12. The angle is
// worked out afresh from i, so no error builds up over long tones.
std::vector<float> tone(int n, double cyclesPerSample, double amplitude, double phase = 0.0)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = float(amplitude * std::sin(2.0 * kPi * cyclesPerSample * i + phase));
    return v;
}

// The tone rides on mid-scale 2048 as the recorder's samples do. Nothing is clamped here, so the
// amplitude must stay at or below 2048; a larger one would make the sum negative and wrap in the
// conversion to 16 bits.
std::vector<quint16> toneWave(int n, double cyclesPerSample, double amplitude)
{
    std::vector<quint16> w(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        w[size_t(i)] = quint16(std::lround(2048.0 + amplitude * std::sin(2.0 * kPi * cyclesPerSample * i)));
    return w;
}

// Gives the largest distance from mid among the samples from index `from` on. Callers pass half
// the length so that a filter's start-up swing is left out of the measurement; a start past the
// end gives 0.
template <typename T>
double peakOf(const std::vector<T> &v, int from, double mid)
{
    double m = 0;
    for (size_t i = size_t(from); i < v.size(); ++i)
        m = std::max(m, std::fabs(double(v[i]) - mid));
    return m;
}

// The transform by its definition, in double precision: X[k] = sum of x[t] e^(-i d 2 pi k t / n), with
// pi as the helper takes it (3.14159265). Quadratic: for the smaller sizes only.
void directDft(float *re, float *im, int n, int direction)
{
    const double pi = 3.14159265;
    // The sums go to separate arrays because re and im are input and output at once: storing bin 0
    // straight away would spoil the input of bin 1.
    std::vector<double> outRe(size_t(n), 0.0), outIm(size_t(n), 0.0);
    for (int k = 0; k < n; ++k) {
        double sr = 0.0, si = 0.0;
        for (int t = 0; t < n; ++t) {
            // k t reduced modulo n keeps the angle small and exact.
            const double a = -double(direction) * 2.0 * pi * double((qint64(k) * t) % n) / n;
            const double c = std::cos(a), sn = std::sin(a);
            sr += re[t] * c - im[t] * sn;
            si += re[t] * sn + im[t] * c;
        }
        outRe[size_t(k)] = sr;
        outIm[size_t(k)] = si;
    }
    for (int k = 0; k < n; ++k) {
        re[k] = float(outRe[size_t(k)]);
        im[k] = float(outIm[size_t(k)]);
    }
}

// Takes a ratio of amplitudes, not of powers: 0.7071 gives about -3.01 dB, the level expected at a
// filter's corner. A ratio of 0 gives minus infinity.
double db(double ratio)
{
    return 20.0 * std::log10(ratio);
}

// The filters as they were before their rounding lost its branch on the sign: the new ones must give
// the same bits for every input.
namespace before {

// Rounds halves away from zero. The 0.5 is added in double because in float 0.49999997 + 0.5 comes
// out as 1.0 and would round to 1 instead of 0. Zero of either sign and NaN fail both comparisons
// and end as +0, while -0.3 becomes trunc(-0.8), which is -0.
float RoundF(float y)
{
    if (y > 0.0f)
        return float(std::trunc(double(y) + 0.5));
    if (y < 0.0f)
        return float(std::trunc(double(y) - 0.5));
    return 0.0f;
}

// A second-order recursion over the last two inputs and outputs. The period is in seconds and the
// corner in Hz. A period of 0 or fewer than three samples leaves a plain copy, as the recursion
// needs two samples of history.
void LowPass(const float *src, float *dst, int count, float period, float corner)
{
    if (!src || !dst || count <= 0)
        return;
    if (src != dst)
        std::copy(src, src + count, dst);
    if (period == 0.0f || count < 3)
        return;
    const double r = 1.0 / double(period);
    const double f = corner;
    const double a = 9.869604378534024 * f * f;
    const double d = r * r + 4.442882925626335 * f * r + a;
    // The three input weights add up to 4a/d, and so does 1 - c1 - c2, which makes the gain for a
    // constant input 1 apart from float rounding. The order and width of these operations matter,
    // since results are compared bit for bit.
    const float b0 = float(a / d);
    const float b1 = float(2.0 * a / d);
    const float b2 = float(a / d);
    const float c1 = float((2.0 * r * r - 2.0 * 9.869604378534024 * f * f) / d);
    const float c2 = float(-(r * r - 4.442882925626335 * f * r + a) / d);
    // The history starts as if the output had already equalled the input, so a constant wave
    // starts without a swing. The first two samples stay as copied, without rounding.
    float x2 = src[0], x1 = src[1];
    float y2 = x2, y1 = x1;
    for (int n = 2; n < count; ++n) {
        // The input is read from dst before that element is overwritten, and older inputs live in
        // x1 and x2. This is what lets source and destination be the same buffer.
        const float x0 = dst[n];
        const float y0 = b0 * x0 + b1 * x1 + b2 * x2 + c1 * y1 + c2 * y2;
        // Just the stored sample is rounded. The unrounded y0 goes on into the history, so
        // rounding errors are not fed back through the recursion.
        dst[n] = RoundF(y0);
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
    }
}

// Also a second-order recursion, but with a whole-number corner in Hz and coefficients kept in
// double. It starts from rest rather than from the first sample, so a constant offset causes a
// swing at the start that has to die out.
void HighPass(const float *src, float *dst, int count, float period, int corner)
{
    if (!src || !dst || count <= 0)
        return;
    // With a corner of 0 the tangent is 0, d is 1 and b0 is 1, so the first output is the first
    // input rounded. The rounding test uses this to look at RoundF through the filter.
    const double w = std::tan(3.14159265 * double(corner) * double(period));
    const double d = 1.0 + 1.41421356 * w + w * w;
    const double b0 = 1.0 / d;
    const double c1 = (2.0 - 2.0 * w * w) / d;
    const double c2 = -(1.0 - 1.41421356 * w + w * w) / d;
    float x2 = src[0];
    float y2 = float(b0 * double(x2));
    dst[0] = RoundF(y2);
    if (count < 2)
        return;
    float x1 = src[1];
    float y1 = float(b0 * (double(x1) - 2.0 * double(x2)) + c1 * double(x2));
    dst[1] = RoundF(y1);
    for (int n = 2; n < count; ++n) {
        const float x0 = src[n];
        // The inputs enter as x0 - 2 x1 + x2, which is 0 for three equal samples. A constant level
        // therefore adds nothing, and what is left of the start decays through c1 and c2.
        const float y0 = float(b0 * (double(x0) - 2.0 * double(x1) + double(x2)) + c1 * double(y1)
                               + c2 * double(y2));
        dst[n] = RoundF(y0);
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
    }
}

// Converts toward zero within limits. NaN has to be caught first because it fails both
// comparisons, and the limits are tested while still in double because converting an out-of-range
// double to an integer is undefined in C++.
long long TruncClamped(double v, long long lo, long long hi, long long nanValue)
{
    if (std::isnan(v))
        return nanValue;
    if (v <= double(lo))
        return lo;
    if (v >= double(hi))
        return hi;
    return (long long)(v);
}

// Centres the samples on 0, puts an extrapolated run of n samples in front, filters the whole in
// place and returns the part after the run. The filters thus do most of their settling on samples
// that are thrown away.
void FilterWave(const quint16 *src, quint16 *dst, float interval, bool highPassOn, float highPassHz, bool lowPassOn,
                float lowPassHz, int count)
{
    if (!src || !dst || count <= 0)
        return;
    const int n = CAlgorithm::FilterLeadIn(interval, highPassOn || lowPassOn, count);
    // The slope is fitted over the first quarter of the lead-in length: 32 lead-in samples at 2 us
    // use samples 0 to 7. With the filters off n is 0, the range is empty, and the resulting slope
    // goes unused because the ramp loop does not run.
    const int lead = n / 4;
    std::vector<float> x(static_cast<size_t>(count)), e(static_cast<size_t>(n) + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        x[size_t(i)] = float(src[i]) - 2048.0f;
    float s = CAlgorithm::CalcSlope(x.data(), 0, lead - 1);
    if (n > 0) {
        // This is how far from the first sample the ramp would begin. A rise of 400 per sample
        // over 32 samples gives -12800, beyond the -2048 limit, so the slope becomes 2048 / 32 =
        // 64 and the ramp begins 2048 below the first sample. The same limit tames the 1e10 that a
        // one-point fit returns.
        const float offset = -s * float(n);
        if (offset > 2047.0f)
            s = -2047.0f / float(n);
        else if (offset < -2048.0f)
            s = 2048.0f / float(n);
    }
    // The ramp is laid so that it runs into the wave: its last value, at i = n - 1, is one slope
    // step away from the rounded first sample.
    const float a = RoundF(x[0]);
    for (int i = 0; i < n; ++i)
        e[size_t(i)] = RoundF(a - s * float(n - i));
    std::copy(x.begin(), x.end(), e.begin() + n);
    // The interval comes in microseconds and the filters want seconds: 2 becomes 2e-6.
    const float period = float(double(interval) / 1000000.0);
    // The low-pass runs first and hands its rounded output to the high-pass in the same buffer.
    // Swapping the two would change which values get rounded and so the final bits.
    if (lowPassOn)
        LowPass(e.data(), e.data(), n + count, period, lowPassHz);
    if (highPassOn)
        HighPass(e.data(), e.data(), n + count, period, int(TruncClamped(highPassHz, INT_MIN, INT_MAX, 0)));
    for (int i = 0; i < count; ++i) {
        float v = e[size_t(n + i)];
        // Values are held at the lower end only, so a deep undershoot becomes 0. Overshoot above
        // 2047 is kept and the stored sample can exceed 4095; the 16-bit limit comes with the
        // conversion below, which also turns NaN into mid-scale.
        if (v < -2048.0f)
            v = -2048.0f;
        dst[i] = quint16(TruncClamped(double(v) + 2048.0, 0, 65535, 2048));
    }
}

} // namespace before

// Waves of the table below: noise about mid-scale, clipped at both rails, flat, steps and tones.
std::vector<quint16> tableWave(const QString &kind, int n)
{
    std::vector<quint16> w(size_t(n), 2048);
    // The seed depends on the length alone, so a row gets the same samples in each run and a
    // failure can be repeated. The generator's sequence for a given seed is fixed by the C++
    // standard.
    std::mt19937 rng(1234u + quint32(n));
    for (int i = 0; i < n; ++i) {
        // A kind that matches no branch stays at mid-scale. Noise covers 2028 to 2068, the clipped
        // wave changes rail after 37 samples starting at 0, and the echo swings by 3 counts up to
        // a third of the wave and by 1500 after it.
        int v = 2048;
        if (kind == QLatin1String("noise"))
            v = 2048 + int(rng() % 41) - 20;
        else if (kind == QLatin1String("loud noise"))
            v = int(rng() % 4096);
        else if (kind == QLatin1String("clipped"))
            v = (i / 37) % 2 ? 4095 : 0;
        else if (kind == QLatin1String("flat low"))
            v = 0;
        else if (kind == QLatin1String("flat high"))
            v = 4095;
        else if (kind == QLatin1String("echo"))
            v = 2048 + int(std::lround((i > n / 3 ? 1500.0 : 3.0) * std::sin(0.4 * i))) + int(rng() % 5) - 2;
        else if (kind == QLatin1String("step"))
            v = i < n / 2 ? 1000 : 3000;
        w[size_t(i)] = quint16(std::clamp(v, 0, 4095));
    }
    return w;
}

} // namespace

// Qt Test runs a slot whose name ends in _data first and then the slot of the same name once for
// each row it added. Filters are held against the copies in `before`, transforms against directDft
// or answers known in closed form, and the compaction against a list built for the row.
class TestFilters : public QObject
{
    Q_OBJECT
private slots:
    void roundNearest_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<int>("rounded");
        // Halves go away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3. Values outside
        // the int range stop at its ends rather than being converted, which would be undefined.
        QTest::newRow("half up") << 2.5f << 3;
        QTest::newRow("half down, away from zero") << -2.5f << -3;
        QTest::newRow("below half") << 2.49f << 2;
        QTest::newRow("negative below half") << -2.49f << -2;
        QTest::newRow("zero") << 0.0f << 0;
        QTest::newRow("too large saturates") << 1e20f << std::numeric_limits<int>::max();
        QTest::newRow("too small saturates") << -1e20f << std::numeric_limits<int>::min();
    }
    void roundNearest()
    {
        QFETCH(float, x);
        QFETCH(int, rounded);
        QCOMPARE(CAlgorithm::RoundNearest(x), rounded);
    }

    void roundingAsBefore_data()
    {
        QTest::addColumn<float>("x");
        // The values sit where roundings tend to differ: both zeros, the float just below a half,
        // the smallest subnormal, 4194304.5 where floats are 0.5 apart, numbers beyond int, the
        // infinities and NaN.
        const float values[] = {0.0f, -0.0f, 0.3f, -0.3f, 0.5f, -0.5f, 0.49999997f, -0.49999997f, 1.5f, -1.5f,
                                2.5f, -2.5f, 1e-45f, -1e-45f, 4194304.5f, -4194304.5f, 8388607.0f, 3e9f, -3e9f,
                                1e20f, -1e20f, std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
        for (float v : values)
            QTest::addRow("%g", double(v)) << v;
    }
    void roundingAsBefore()
    {
        // Through the one public user of the rounding, and through a filter's output as a float, whose
        // sign of zero is kept too: -0.3 rounds to -0, zero and NaN to +0.
        QFETCH(float, x);
        const float old = before::RoundF(x);
        // The expected integer is the old rounded float brought into the int range: 3e9 ends at
        // the largest int, minus infinity at the smallest, and NaN, already turned into 0 by
        // RoundF, at 0.
        QCOMPARE(CAlgorithm::RoundNearest(x),
                 int(before::TruncClamped(double(old), std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::max(), 0)));
        const float in[3] = {0.0f, 0.0f, x};
        float got[3], want[3];
        // Period 1 s and a corner of 0 Hz: the high-pass's first output is its input, rounded.
        CAlgorithm::HighPass(&in[2], got, 1, 1.0f, 0);
        before::HighPass(&in[2], want, 1, 1.0f, 0);
        QCOMPARE(std::memcmp(got, want, sizeof(float)), 0);
        // The bytes are compared because == takes -0 and +0 as equal and would miss a changed sign
        // of zero.
        QCOMPARE(std::memcmp(&got[0], &old, sizeof(float)), 0);
    }

    void filtersAsBefore_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("length");
        QTest::addColumn<float>("interval");
        for (const char *kind : {"noise", "loud noise", "clipped", "flat low", "flat high", "echo", "step"}) {
            // Lengths 1 and 2 reach the early returns of the float filters and 3 is the shortest
            // wave that enters their loops. At 40 us the sampling rate is 25 kHz, below both
            // corners used, so these rows ask for equal results and not for a sensible filter
            // shape.
            for (int n : {1, 2, 3, 7, 100, 2048}) {
                for (float interval : {0.1f, 0.5f, 2.0f, 4.0f, 40.0f})
                    QTest::addRow("%s, %d samples, %g us", kind, n, double(interval))
                        << QString::fromLatin1(kind) << n << interval;
            }
        }
    }
    void filtersAsBefore()
    {
        // Every filtered sample the same as before, with each filter on its own, both, and neither, and
        // the float filters' outputs bit for bit.
        QFETCH(QString, kind);
        QFETCH(int, length);
        QFETCH(float, interval);
        const std::vector<quint16> w = tableWave(kind, length);
        // The two low bits of the counter switch the filters: 0 neither, 1 the high-pass, 2 the
        // low-pass, 3 both.
        for (int on = 0; on < 4; ++on) {
            const bool high = on & 1, low = on & 2;
            // Both outputs start at 7, so a sample that the tested filter leaves unwritten stands
            // out against the reference unless the right value happens to be 7.
            std::vector<quint16> got(w.size(), 7), want(w.size(), 7);
            CAlgorithm::FilterWave(w.data(), got.data(), interval, high, 60000.0f, low, 100000.0f, length);
            before::FilterWave(w.data(), want.data(), interval, high, 60000.0f, low, 100000.0f, length);
            QCOMPARE(got, want);
        }
        std::vector<float> x(w.size());
        for (size_t i = 0; i < w.size(); ++i)
            x[i] = (float(w[i]) - 2048.0f) * 0.37f;   // fractions, so that every rounding case is met
        const float period = interval / 1e6f;
        std::vector<float> got(x.size()), want(x.size());
        CAlgorithm::LowPass(x.data(), got.data(), length, period, 100000.0f);
        before::LowPass(x.data(), want.data(), length, period, 100000.0f);
        QCOMPARE(std::memcmp(got.data(), want.data(), got.size() * sizeof(float)), 0);
        CAlgorithm::HighPass(x.data(), got.data(), length, period, 60000);
        before::HighPass(x.data(), want.data(), length, period, 60000);
        QCOMPARE(std::memcmp(got.data(), want.data(), got.size() * sizeof(float)), 0);
    }

    void filtersTogetherAsAlone_data()
    {
        QTest::addColumn<int>("waves");
        QTest::addColumn<int>("length");
        QTest::addColumn<float>("interval");
        // Eleven waves are more than the seven kinds, so the table covers a single wave, partial
        // groups and repeated kinds in one call.
        for (int waves : {1, 2, 5, 8, 11}) {
            for (int n : {1, 3, 2048}) {
                for (float interval : {0.5f, 2.0f})
                    QTest::addRow("%d waves, %d samples, %g us", waves, n, double(interval)) << waves << n << interval;
            }
        }
    }
    void filtersTogetherAsAlone()
    {
        // Waves filtered side by side (more of them than are worked on at once, too) come out as the
        // old filter gave each alone, in place or into other buffers.
        QFETCH(int, waves);
        QFETCH(int, length);
        QFETCH(float, interval);
        const char *kinds[] = {"noise", "loud noise", "clipped", "flat low", "flat high", "echo", "step"};
        std::vector<std::vector<quint16>> in, inPlace, out;
        for (int k = 0; k < waves; ++k) {
            std::vector<quint16> w = tableWave(QString::fromLatin1(kinds[k % 7]), length);
            // From the eighth wave on the kinds repeat. Reversing gives the longer noise waves a
            // new order of samples, so output landing in the wrong wave's buffer would show.
            if (k >= 7)
                std::reverse(w.begin(), w.end());
            in.push_back(w);
            out.emplace_back(w.size(), 7);
        }
        // A deep copy: the in-place call overwrites these buffers, while `in` stays untouched as
        // the input for the reference filter afterwards.
        inPlace = in;
        std::vector<const quint16 *> src;
        std::vector<quint16 *> dst, same;
        for (int k = 0; k < waves; ++k) {
            src.push_back(in[size_t(k)].data());
            dst.push_back(out[size_t(k)].data());
            same.push_back(inPlace[size_t(k)].data());
        }
        CAlgorithm::FilterWaves(src.data(), dst.data(), waves, interval, true, 60000.0f, true, 100000.0f, length);
        CAlgorithm::FilterWaves(same.data(), same.data(), waves, interval, true, 60000.0f, true, 100000.0f, length);
        for (int k = 0; k < waves; ++k) {
            std::vector<quint16> want(size_t(length), 7);
            before::FilterWave(in[size_t(k)].data(), want.data(), interval, true, 60000.0f, true, 100000.0f, length);
            QCOMPARE(out[size_t(k)], want);
            QCOMPARE(inPlace[size_t(k)], want);
        }
    }

    void smallHelpers()
    {
        // Digits are cut off toward zero, not rounded: 1.239 to two places is 1.23 and -1.239 to
        // one place is -1.2. QCOMPARE allows floats a small relative difference, which is why the
        // tests for equal bits use memcmp instead.
        QCOMPARE(CAlgorithm::TruncDecimals(1.239f, 2), 1.23f);
        QCOMPARE(CAlgorithm::TruncDecimals(-1.239f, 1), -1.2f);
        const float v[] = {1.0f, 2.0f, 6.0f};
        QCOMPARE(CAlgorithm::CalcMean(v, 3), 3.0f);
        // A count of 0 or a null array gives a mean of 0 instead of a division by zero or a read
        // through the pointer.
        QCOMPARE(CAlgorithm::CalcMean(v, 0), 0.0f);
        QCOMPARE(CAlgorithm::CalcMean(nullptr, 3), 0.0f);
        CAlgorithm base;
        QCOMPARE(base.CalcSpeedCritical(v, 3, 0, 0), 0.0f);
        QCOMPARE(base.CalcAmpCritical(v, 3, 0, 0), 0.0f);
        QCOMPARE(base.SkipCount, 0);
    }

    void slope_data()
    {
        QTest::addColumn<QList<float>>("values");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<float>("slope");
        QTest::newRow("line") << QList<float>{1, 3, 5, 7} << 0 << 3 << 2.0f;
        // Both ends of the range belong to it and the array indices serve as abscissae: 10, 7 and
        // 4 at indices 2 to 4 fall by 3 per sample.
        QTest::newRow("absolute abscissae") << QList<float>{0, 0, 10, 7, 4} << 2 << 4 << -3.0f;
        // A line cannot be fitted through fewer than two points, so the result is 1e10 here and
        // callers have to limit it before using it.
        QTest::newRow("one point") << QList<float>{5} << 0 << 0 << 1e10f;
        QTest::newRow("empty range") << QList<float>{5, 6} << 1 << 0 << 1e10f;
    }
    void slope()
    {
        QFETCH(QList<float>, values);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(float, slope);
        QCOMPARE(CAlgorithm::CalcSlope(values.constData(), first, last), slope);
    }

    void filtersOffIsIdentity_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("flat") << 0;
        QTest::newRow("extremes") << 1;
        QTest::newRow("random") << 2;
    }
    void filtersOffIsIdentity()
    {
        QFETCH(int, kind);
        std::mt19937 rng(7);
        std::vector<quint16> w(2048);
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = kind == 0 ? 2048 : kind == 1 ? quint16(i % 2 ? 4095 : 0) : quint16(rng() % 4096);
        std::vector<quint16> out(w.size(), 1);
        // With both filters off there is no lead-in, and taking 2048 off and adding it back is
        // exact in float for these sample values, so the wave must come out unchanged although
        // corner frequencies are given.
        CAlgorithm::FilterWave(w.data(), out.data(), 2.0f, false, 60000.0f, false, 100000.0f, int(w.size()));
        QCOMPARE(out, w);
        std::vector<quint16> inPlace = w;
        CAlgorithm alg;
        alg.FilterWave(inPlace.data(), inPlace.data(), 2.0f, false, 0.0f, false, 0.0f, int(w.size()));
        QCOMPARE(inPlace, w);
    }

    void leadIn_data()
    {
        QTest::addColumn<float>("interval");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("samples");
        // The results are four times a base length: 8 gives 32, 32 gives 128, 10 at 1 us gives 40,
        // and a five-sample wave gives 4 x 5 = 20. before::FilterWave divides by four again, so
        // its slope fit stays inside the wave.
        QTest::newRow("2 us: 5 raised to 8") << 2.0f << true << 2048 << 32;
        QTest::newRow("0.25 us: 40 limited to 32") << 0.25f << true << 2048 << 128;
        QTest::newRow("1 us") << 1.0f << true << 2048 << 40;
        QTest::newRow("short wave") << 0.5f << true << 5 << 20;
        QTest::newRow("filters off") << 2.0f << false << 2048 << 0;
        QTest::newRow("no interval") << 0.0f << true << 2048 << 128;
    }
    void leadIn()
    {
        QFETCH(float, interval);
        QFETCH(bool, on);
        QFETCH(int, count);
        QFETCH(int, samples);
        QCOMPARE(CAlgorithm::FilterLeadIn(interval, on, count), samples);
    }

    // At its corner the high-pass passes a tone 3 dB down; an octave above, nearly all of it.
    void highPassCorner_data()
    {
        QTest::addColumn<double>("interval");
        QTest::addColumn<int>("corner");
        QTest::newRow("60 kHz at 2 us") << 2.0 << 60000;
        QTest::newRow("20 kHz at 2 us") << 2.0 << 20000;
        QTest::newRow("60 kHz at 0.5 us") << 0.5 << 60000;
    }
    void highPassCorner()
    {
        QFETCH(double, interval);
        QFETCH(int, corner);
        const double period = interval / 1e6;
        const int n = 8192;
        auto x = tone(n, corner * period, 1000.0);
        std::vector<float> y(x.size());
        CAlgorithm::HighPass(x.data(), y.data(), n, float(period), corner);
        // The sampled peak can miss the true top of the sine a little. At 0.12 cycles per sample
        // the nearest sample reaches 0.998 of it, about 0.02 dB, well within the tolerance of 0.5
        // dB.
        QVERIFY(std::fabs(db(peakOf(y, n / 2, 0) / 1000.0) + 3.01) < 0.5);
        // This tone lies at four times the corner. For 60 kHz at 2 us that is 0.48 cycles per
        // sample, just under the Nyquist limit of 0.5, so a new row needs corner times period
        // below 0.125.
        auto above = tone(n, 4.0 * corner * period, 1000.0);
        CAlgorithm::HighPass(above.data(), above.data(), n, float(period), corner);
        QVERIFY(std::fabs(db(peakOf(above, n / 2, 0) / 1000.0)) < 0.5);
        std::vector<float> flat(size_t(n), 500.0f);
        CAlgorithm::HighPass(flat.data(), flat.data(), n, float(period), corner);
        // The filter's output is rounded to whole numbers, so a peak below 1 means that the second
        // half is exactly 0.
        QVERIFY(peakOf(flat, n / 2, 0) < 1.0);   // no DC through
    }

    void highPassCornerThroughFilterWave()
    {
        // 60 kHz at 2 us: a tone at the corner comes out of the band filter 3 dB down.
        const int n = 2048;
        auto w = toneWave(n, 60000.0 * 2e-6, 1000.0);
        std::vector<quint16> out(w.size());
        CAlgorithm::FilterWave(w.data(), out.data(), 2.0f, true, 60000.0f, false, 0.0f, n);
        QVERIFY(std::fabs(db(peakOf(out, n / 2, 2048.0) / 1000.0) + 3.01) < 0.5);
    }

    void lowPassKeepsDcAndCutsHigh()
    {
        const int n = 4096;
        const float period = 2e-6f;
        std::vector<float> flat(size_t(n), 700.0f);
        CAlgorithm::LowPass(flat.data(), flat.data(), n, period, 100000.0f);
        // The gain for a constant is 1 and the stored value is rounded, so even after 4096 samples
        // the level has not drifted.
        QCOMPARE(flat[size_t(n - 1)], 700.0f);
        auto high = tone(n, 0.45, 1000.0);   // 225 kHz of 250 kHz Nyquist
        std::vector<float> y(high.size());
        CAlgorithm::LowPass(high.data(), y.data(), n, period, 100000.0f);
        QVERIFY(db(peakOf(y, n / 2, 0) / 1000.0) < -15.0);
        QCOMPARE(y[0], high[0]);   // the first two values pass unchanged
        QCOMPARE(y[1], high[1]);
        std::vector<float> copy(high.size());
        CAlgorithm::LowPass(high.data(), copy.data(), n, 0.0f, 100000.0f);   // period 0: a copy
        QCOMPARE(copy, high);
    }

    void filterOutputLimits()
    {
        // Steps through the high-pass overshoot both ways: below -2048 stops at 0, above 2047 is kept.
        std::vector<quint16> w(1024, 0);
        std::fill(w.begin() + 300, w.begin() + 600, quint16(4095));
        std::vector<quint16> out(w.size());
        CAlgorithm::FilterWave(w.data(), out.data(), 2.0f, true, 60000.0f, false, 0.0f, int(w.size()));
        const auto [lo, hi] = std::minmax_element(out.begin(), out.end());
        QCOMPARE(*lo, quint16(0));
        QVERIFY(*hi > 4095);
    }

    void filterSettlesSteepLeadIn_data()
    {
        QTest::addColumn<int>("rise");
        QTest::newRow("steep rise") << 400;
        QTest::newRow("steep fall") << -400;
    }
    void filterSettlesSteepLeadIn()
    {
        // The lead-in ramp is limited, so a steep start cannot throw the filters out of range.
        QFETCH(int, rise);
        std::vector<quint16> w(2048, 2048);
        // Ten samples run from 48 up to 3648, or from 4048 down to 448, and the rest lies at
        // mid-scale. The clamp is not reached with these rises, so the fitted slope is the full
        // 400 either way.
        for (int i = 0; i < 10; ++i)
            w[size_t(i)] = quint16(std::clamp(2048 + rise * (i - 5), 0, 4095));
        std::vector<quint16> out(w.size());
        CAlgorithm::FilterWave(w.data(), out.data(), 2.0f, true, 60000.0f, true, 100000.0f, int(w.size()));
        // The first 200 samples are left out because the filters still answer to the ramp and its
        // sudden end there.
        for (size_t i = 200; i < out.size(); ++i)
            QVERIFY(std::abs(int(out[i]) - 2048) <= 2);
    }

    void fftRoundTrip_data()
    {
        QTest::addColumn<int>("m");
        QTest::newRow("2 points") << 1;
        QTest::newRow("8 points") << 3;
        QTest::newRow("512 points") << 9;
        QTest::newRow("2048 points") << 11;
    }
    void fftRoundTrip()
    {
        QFETCH(int, m);
        const int n = 1 << m;
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> d(-1000.0f, 1000.0f);
        std::vector<float> re(static_cast<size_t>(n)), im(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            re[size_t(i)] = d(rng);
            im[size_t(i)] = d(rng);
        }
        const auto re0 = re, im0 = im;
        // The transform works in place, takes the size as a power of two and does not scale, so
        // forward followed by backward returns n times the input.
        CAlgorithm::FFT(re.data(), im.data(), m, 1);
        CAlgorithm::FFT(re.data(), im.data(), m, -1);
        for (int i = 0; i < n; ++i) {
            // The bound works out to n, which is an error of 1 in units of the input against
            // values of up to 1000.
            QVERIFY(std::fabs(re[size_t(i)] - n * re0[size_t(i)]) < 1e-3 * n * 1000.0);
            QVERIFY(std::fabs(im[size_t(i)] - n * im0[size_t(i)]) < 1e-3 * n * 1000.0);
        }
    }

    void fftAsTheDefinition_data()
    {
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("kind");   // 0 random complex, 1 real wave, 2 impulse at 5, 3 tone
        QTest::addColumn<bool>("wide");   // the eight-wide passes where the processor has them
        for (bool wide : {true, false})
            for (int m : {1, 2, 3, 4, 5, 9, 11})
                for (int direction : {1, -1})
                    for (int kind = 0; kind < 4; ++kind)
                        QTest::addRow("%d points, %s, input %d%s", 1 << m, direction > 0 ? "forward" : "backward",
                                      kind, wide ? "" : ", four wide") << m << direction << kind << wide;
    }
    void fftAsTheDefinition()
    {
        QFETCH(int, m);
        QFETCH(int, direction);
        QFETCH(int, kind);
        QFETCH(bool, wide);
        const int n = 1 << m;
        std::mt19937 rng(unsigned(m * 10 + kind));
        std::uniform_real_distribution<float> d(-1000.0f, 1000.0f);
        std::vector<float> re(static_cast<size_t>(n)), im(static_cast<size_t>(n), 0.0f);
        for (int i = 0; i < n; ++i) {
            if (kind == 0) {
                re[size_t(i)] = d(rng);
                im[size_t(i)] = d(rng);
            } else if (kind == 1) {
                re[size_t(i)] = std::round(d(rng) * 2.0f);
            } else if (kind == 2) {
                // The remainder keeps the impulse inside the smallest transforms: with 2 or 4
                // points it falls on index 1.
                re[size_t(i)] = i == 5 % n ? 1000.0f : 0.0f;
            } else {
                re[size_t(i)] = float(800.0 * std::cos(2.0 * kPi * 0.07 * i));
            }
        }
        std::vector<float> wantRe = re, wantIm = im;
        directDft(wantRe.data(), wantIm.data(), n, direction);
        // The switch outlives this call, so the returned value is put back right after the
        // transform. That happens before the checks because a failing QVERIFY2 leaves the function
        // at once.
        const bool before = fastfft::AllowWidePasses(wide);
        CAlgorithm::FFT(re.data(), im.data(), m, direction);
        fastfft::AllowWidePasses(before);
        // Errors are judged against the largest bin, since small bins inherit the rounding of
        // large ones. At 2048 points the allowance is 12e-6 of that bin; starting from 1 keeps the
        // bound above zero.
        double largest = 1.0, worst = 0.0;
        for (int k = 0; k < n; ++k) {
            largest = std::max(largest, double(std::hypot(wantRe[size_t(k)], wantIm[size_t(k)])));
            worst = std::max(worst, double(std::hypot(re[size_t(k)] - wantRe[size_t(k)],
                                                      im[size_t(k)] - wantIm[size_t(k)])));
        }
        // Single-precision butterflies against the double sum: the error grows with the stages.
        QVERIFY2(worst <= 1e-6 * (m + 1) * largest,
                 qPrintable(QStringLiteral("%1 of %2").arg(worst).arg(largest)));
    }

    // The large sizes against answers known in closed form: an impulse turns into a pure phase
    // ramp, a whole-bin tone into two bins of n/2, and the energy is kept (n times, unscaled).
    void fftKnownAnswersAtLargeSizes_data()
    {
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("wide");
        for (bool wide : {true, false})
            for (int m : {12, 17})
                for (int direction : {1, -1})
                    QTest::addRow("%d points, %s%s", 1 << m, direction > 0 ? "forward" : "backward",
                                  wide ? "" : ", four wide") << m << direction << wide;
    }
    void fftKnownAnswersAtLargeSizes()
    {
        QFETCH(int, m);
        QFETCH(int, direction);
        QFETCH(bool, wide);
        const int n = 1 << m;
        const double pi = 3.14159265;
        const bool before = fastfft::AllowWidePasses(wide);
        // Impulse at 5.
        std::vector<float> re(size_t(n), 0.0f), im(size_t(n), 0.0f);
        re[5] = 1.0f;
        CAlgorithm::FFT(re.data(), im.data(), m, direction);
        double worst = 0.0;
        for (int k = 0; k < n; ++k) {
            const double a = -double(direction) * 2.0 * pi * double((qint64(k) * 5) % n) / n;
            worst = std::max(worst, std::hypot(re[size_t(k)] - std::cos(a), im[size_t(k)] - std::sin(a)));
        }
        QVERIFY2(worst <= 1e-5, qPrintable(QString::number(worst)));
        // A tone of 37 whole cycles.
        for (int t = 0; t < n; ++t) {
            // A real cosine splits evenly between bin 37 and its mirror n - 37, which gives 2048
            // in both at 4096 points. Magnitudes are compared, so the direction makes no
            // difference to the expected values.
            re[size_t(t)] = float(std::cos(2.0 * kPi * 37.0 * t / n));
            im[size_t(t)] = 0.0f;
        }
        CAlgorithm::FFT(re.data(), im.data(), m, direction);
        worst = 0.0;
        for (int k = 0; k < n; ++k) {
            const double want = (k == 37 || k == n - 37) ? n / 2.0 : 0.0;
            worst = std::max(worst, std::fabs(std::hypot(re[size_t(k)], im[size_t(k)]) - want));
        }
        QVERIFY2(worst <= 1e-4 * n, qPrintable(QString::number(worst)));
        // Random input: the sum of squares comes back n times.
        std::mt19937 rng{unsigned(m)};
        std::uniform_real_distribution<float> d(-1000.0f, 1000.0f);
        // The input energy has to be summed before the transform, which overwrites re and im. The
        // allowed relative error grows with n, from about 5e-5 at 4096 points to about 1.3e-3 at
        // 131072.
        double energy = 0.0;
        for (int t = 0; t < n; ++t) {
            re[size_t(t)] = d(rng);
            im[size_t(t)] = d(rng);
            energy += double(re[size_t(t)]) * re[size_t(t)] + double(im[size_t(t)]) * im[size_t(t)];
        }
        CAlgorithm::FFT(re.data(), im.data(), m, direction);
        double out = 0.0;
        for (int k = 0; k < n; ++k)
            out += double(re[size_t(k)]) * re[size_t(k)] + double(im[size_t(k)]) * im[size_t(k)];
        fastfft::AllowWidePasses(before);
        // The twiddle is carried by a float recurrence whose length grows stage by stage with n.
        QVERIFY2(std::fabs(out / (energy * n) - 1.0) < 1e-5 + 1e-8 * n, qPrintable(QString::number(out / (energy * n))));
    }

    // The twiddle is multiplied by cos q - i d sin q for any direction d: with d = 2 the four-point
    // transform, worked by hand from the butterflies, is X0 = a0+a1+a2+a3, X2 = a0+a2-a1-a3,
    // X1 = (a0-a2) - 2i(a1-a3) and X3 = (a0-a2) + 2i(a1-a3) (cos of a quarter turn taken as 0).
    void fftOtherDirectionFollowsTheTwiddleRule()
    {
        // With these values the answers are X0 = 9, X1 = 1 + 12i, X2 = 1 and X3 = 1 - 12i. An
        // ordinary forward transform would give 6 instead of 12, so a direction reduced to its
        // sign would show.
        const float a[4] = {3.0f, -1.0f, 2.0f, 5.0f};
        for (bool wide : {true, false}) {
            float re[4] = {a[0], a[1], a[2], a[3]}, im[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            const bool before = fastfft::AllowWidePasses(wide);
            CAlgorithm::FFT(re, im, 2, 2);
            fastfft::AllowWidePasses(before);
            const float d02 = a[0] - a[2], d13 = a[1] - a[3];
            const float wantRe[4] = {a[0] + a[1] + a[2] + a[3], d02, a[0] + a[2] - a[1] - a[3], d02};
            const float wantIm[4] = {0.0f, -2.0f * d13, 0.0f, 2.0f * d13};
            for (int k = 0; k < 4; ++k) {
                QVERIFY2(std::fabs(re[k] - wantRe[k]) < 1e-4f, qPrintable(QString::number(k)));
                QVERIFY2(std::fabs(im[k] - wantIm[k]) < 1e-4f, qPrintable(QString::number(k)));
            }
        }
    }

    void spectrumAsBefore_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("kind");   // 0 tone, 1 two tones and noise, 2 noise, 3 a decaying echo
        for (int step : {1, 2, 3, 7})
            for (int kind = 0; kind < 4; ++kind)
                QTest::addRow("step %d, input %d", step, kind) << step << kind;
    }
    void spectrumAsBefore()
    {
        QFETCH(int, step);
        QFETCH(int, kind);
        std::mt19937 rng(unsigned(step * 10 + kind));
        std::normal_distribution<float> noise(0.0f, 30.0f);
        std::vector<float> x(512);
        for (int i = 0; i < 512; ++i) {
            const double t = double(i);
            double v = kind == 0 ? 900.0 * std::sin(2.0 * kPi * 0.081 * t)
                     : kind == 1 ? 500.0 * std::sin(2.0 * kPi * 0.05 * t) + 300.0 * std::sin(2.0 * kPi * 0.21 * t)
                     : kind == 3 ? 1500.0 * std::exp(-t / 60.0) * std::sin(2.0 * kPi * 0.09 * t) : 0.0;
            if (kind != 0)
                v += noise(rng);
            x[size_t(i)] = float(v);
        }
        // The spectrum as its steps say, on the transform by its definition.
        std::vector<float> re(512, 0.0f), im(512, 0.0f);
        // One sample in `step` is taken and the rest of the 512 stays zero: step 3 fills 170
        // places and step 7 fills 73. The window weight follows the sample's original index i, not
        // its new place k, so it still fades out toward both ends of the wave.
        for (int k = 0; k < 512 / step; ++k) {
            const int i = k * step;
            re[size_t(k)] = x[size_t(i)] * float(0.5 * (1.0 + std::cos((double(i) - 255.5) * 3.1415926 / 255.5)));
        }
        directDft(re.data(), im.data(), 512, 1);
        float p[256], most = 0.0f;
        int wantPeak = 0;
        for (int k = 0; k < 256; ++k) {
            p[k] = re[size_t(k)] * re[size_t(k)] + im[size_t(k)] * im[size_t(k)];
            // The strict comparison keeps the lowest of equal bins and leaves the peak at bin 0
            // when the power is zero throughout.
            if (p[k] > most) {
                most = p[k];
                wantPeak = k;
            }
        }
        float spectrum[256];
        int peak = -1;
        const float f = CAlgorithm::Spectrum512(x.data(), step, 256000.0f, spectrum, peak, -1);
        QCOMPARE(peak, wantPeak);
        // The given frequency span belongs to bin 255, and the result is cut to whole Hz: a peak
        // at bin 41 would read 256000 x 41 / 255 = 41160.78, so 41160.
        QCOMPARE(f, float(std::trunc(256000.0 * wantPeak / 255.0)));
        for (int k = 0; k < 256; ++k)
            QVERIFY2(std::fabs(spectrum[k] - float(double(p[k]) * 466.0 / double(most))) <= 466.0f * 1e-4f,
                     qPrintable(QStringLiteral("bin %1: %2").arg(k).arg(spectrum[k])));
    }

    void fftOfImpulseAndTone()
    {
        std::vector<float> re(16, 0.0f), im(16, 0.0f);
        re[0] = 1.0f;
        CAlgorithm::FFT(re.data(), im.data(), 4, 1);
        for (int k = 0; k < 16; ++k) {
            QVERIFY(std::fabs(re[size_t(k)] - 1.0f) < 1e-6f);
            QVERIFY(std::fabs(im[size_t(k)]) < 1e-6f);
        }
        // cos at bin 3: energy in bins 3 and 13 only, natural order
        for (int i = 0; i < 16; ++i) {
            re[size_t(i)] = float(std::cos(2.0 * kPi * 3 * i / 16));
            im[size_t(i)] = 0.0f;
        }
        CAlgorithm::FFT(re.data(), im.data(), 4, 1);
        for (int k = 0; k < 16; ++k) {
            const float mag = std::hypot(re[size_t(k)], im[size_t(k)]);
            QVERIFY(std::fabs(mag - ((k == 3 || k == 13) ? 8.0f : 0.0f)) < 1e-4f);
        }
    }

    void spectrumOfTone()
    {
        auto x = tone(512, 40.0 / 512.0, 1000.0);
        float spectrum[256];
        int peak = -1;
        const float f = CAlgorithm::Spectrum512(x.data(), 1, 255000.0f, spectrum, peak, -1);
        // Forty cycles in 512 samples fall exactly on bin 40. A span of 255000 makes a bin worth
        // 1000 Hz, hence 40000, and the strongest bin is scaled to 466.
        QCOMPARE(peak, 40);
        QCOMPARE(spectrum[40], 466.0f);
        QCOMPARE(f, 40000.0f);
        for (int k = 0; k < 256; ++k)
            QVERIFY(spectrum[k] <= 466.0f);
        QCOMPARE(CAlgorithm::Spectrum512(x.data(), 1, 255000.0f, spectrum, peak, 10), 10000.0f);
        QCOMPARE(peak, 40);   // the override changes the frequency, not the peak
        // An all-zero wave has no strongest bin to scale by. The spectrum must then hold zeros
        // rather than the NaN of 0 / 0.
        std::vector<float> zero(512, 0.0f);
        CAlgorithm::Spectrum512(zero.data(), 1, 1.0f, spectrum, peak, -1);
        QCOMPARE(peak, 0);
        QCOMPARE(spectrum[5], 0.0f);
    }

    void dominantFrequency()
    {
        // A tone at bin 40 of 512 samples at 2 us (39062.5 Hz) reads bin 40: 250000 x 40 / 255 Hz.
        auto w = toneWave(2048, 40.0 / 512.0, 800.0);
        float spectrum[256];
        int peak = -1;
        const float khz = CAlgorithm::DominantFrequency(w.data(), 2048, 2.0f, spectrum, peak, -1);
        QCOMPARE(peak, 40);
        // The value is cut to whole Hz before it is turned into kHz: 39215.69 becomes 39215 and
        // then 39.215. The 250000 Hz span is half the sampling rate at 2 us.
        QCOMPARE(khz, 39.215f);
        QCOMPARE(CAlgorithm::DominantFrequency(w.data(), 2048, 0.0f, spectrum, peak, -1), 0.0f);
        QCOMPARE(CAlgorithm::DominantFrequency(w.data(), 0, 2.0f, spectrum, peak, -1), 0.0f);
        auto shortWave = toneWave(100, 40.0 / 512.0, 800.0);   // padded to 512
        CAlgorithm::DominantFrequency(shortWave.data(), 100, 2.0f, spectrum, peak, -1);
    }

    void waveFilters()
    {
        // These two filters take the samples as they are, without removing mid-scale, so a flat
        // 3000 passes the low-pass as 3000 and vanishes in the high-pass.
        std::vector<quint16> w(64, 3000);
        std::vector<qint16> out(64, 0);
        CAlgorithm::LowPassWave(w.data(), out.data(), 64, 2e-6f, 100000.0f);
        QCOMPARE(out[63], qint16(3000));
        CAlgorithm::HighPassWave(w.data(), out.data(), 64, 2e-6f, 60000);
        QVERIFY(std::abs(out[63]) <= 1);
        std::vector<quint16> big(8, 65535);
        CAlgorithm::LowPassWave(big.data(), out.data(), 8, 2e-6f, 100000.0f);
        // The low-pass passes its first two samples unchanged, so 65535 reaches the conversion to
        // 16 signed bits. Wrapping would give -1 here.
        QCOMPARE(out[0], qint16(32767));   // saturated, not wrapped
        out[0] = 5;
        // A count of 0 must leave the output buffer alone; the 5 stored just before shows whether
        // anything was written.
        CAlgorithm::LowPassWave(w.data(), out.data(), 0, 2e-6f, 100000.0f);
        QCOMPARE(out[0], qint16(5));
    }

    void compactByValid_data()
    {
        QTest::addColumn<QString>("steps");   // 'w' with wave, '-' without
        QTest::addColumn<int>("skip");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("kept");
        QTest::newRow("second step without wave") << "w-www" << 0 << 0 << 5 << "0234";
        // The skipped steps come off the end: without step 4 and the empty step 1, steps 0, 2 and
        // 3 remain.
        QTest::newRow("skip the last step") << "w-www" << 1 << 0 << 5 << "023";
        QTest::newRow("count below the steps") << "wwwww" << 0 << 0 << 3 << "012";
        QTest::newRow("mode above 0 keeps all") << "w-www" << 0 << 1 << 5 << "01234";
        QTest::newRow("empty list") << "" << 0 << 0 << 5 << "";
        QTest::newRow("all skipped") << "ww" << 2 << 0 << 2 << "";
    }
    void compactByValid()
    {
        QFETCH(QString, steps);
        QFETCH(int, skip);
        QFETCH(int, mode);
        QFETCH(int, count);
        QFETCH(QString, kept);
        auto *list = new CSampleDataList;
        list->SetSampleLen(4);
        std::vector<quint16> w(4, 2048);
        for (QChar c : steps) {
            // Appending makes the new node the current one, so a '-' strips the buffers from the
            // step just added. The step stays in the list and keeps its number, but holds no wave.
            list->AppendWaveNode(w.data(), 0.0f);
            if (c == '-')
                FreeSampleNodeBuffers(list->GetCurNode());
        }
        // The global entry takes over the list. A failed comparison returns before the clean-up
        // further down, so a list left by an earlier row is released here before it is replaced.
        delete gSampleData[1];
        gSampleData[1] = list;
        std::vector<float> values(5);
        // Each value equals its own step number, so the digits read back afterwards tell which
        // steps survived and in what order.
        for (int i = 0; i < 5; ++i)
            values[size_t(i)] = float(i);
        CAlgorithm alg;
        alg.SkipCount = skip;
        int n = count;
        // n goes in as the number of values and comes back as the number kept; the kept values are
        // moved to the front of the same array, and entries from n on no longer count.
        alg.CompactByValid(values.data(), n, 1, mode);
        QString got;
        for (int i = 0; i < n; ++i)
            got += QString::number(int(values[size_t(i)]));
        QCOMPARE(got, kept);
        delete gSampleData[1];
        // The entry is cleared so that the next row does not delete the same list twice, and the
        // next call needs an empty entry to show that a section without a list keeps nothing.
        gSampleData[1] = nullptr;
        n = 5;
        alg.CompactByValid(values.data(), n, 1, 0);   // no list
        QCOMPARE(n, 0);
        n = 5;
        alg.CompactByValid(values.data(), n, 7, 0);   // no such section
        QCOMPARE(n, 0);
    }
};

// Supplies main with a QCoreApplication, so the tests run without a display. The .moc file has to
// be included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestFilters)
#include "tst_filters.moc"
