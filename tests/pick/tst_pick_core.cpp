// Core of the pick: windows, trend removal, crossings, frequency, candidates and their choice,
// confidence.

#include "algorithms/pick/AutoPick.h"
#include "algorithms/Algorithm.h"
#include "pick/ToneBurst.h"

#include <QtTest>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Synthetic waves, hand-built ratio curves and lists of crossings go through the static functions
// of CAutoPick, so that a fault shows in the stage that causes it. Waves lose their trend and then
// feed either the crossings and the frequency or the candidate search; the tests of choice,
// regularity and confidence set their inputs directly and skip those stages. PickCore runs as a
// whole only for the time origin. The helpers share no state and draw noise from given seeds, so a
// run can be repeated. Sample ranges include both ends, and intervals are in microseconds.
const double kPi = 3.14159265358979323846;

// A ratio curve that is 1 everywhere except the given bumps.
std::vector<float> ratioWith(int n, std::initializer_list<std::pair<int, float>> bumps)
{
    // A steady wave has a ratio of about 1 between the windows after and before a sample, so only
    // the bumps look like rises. Their positions must lie in 0 to n - 1, because the indexing is
    // unchecked, and a repeated position keeps its last value.
    std::vector<float> r(static_cast<size_t>(n), 1.0f);
    for (const auto &b : bumps)
        r[size_t(b.first)] = b.second;
    return r;
}

// Crossings at the given spacings, starting at 10, all half-waves of one amplitude.
CAutoPick::Crossings crossingsWith(const std::vector<float> &spacings, float amplitude)
{
    // n spacings give n + 1 crossings. Both vectors must grow together, because amplitude k
    // belongs to the half-wave that ends at crossing k.
    CAutoPick::Crossings c;
    float at = 10.0f;
    c.position.push_back(at);
    c.amplitude.push_back(amplitude);
    for (float s : spacings) {
        // The spacings in use (5, 5.5 and 8) are exact in binary, so the running sum adds no
        // rounding and a test may compare a deviation with exactly 0.
        at += s;
        c.position.push_back(at);
        c.amplitude.push_back(amplitude);
    }
    return c;
}

// A stored wave less mid-scale at 2 us: a 45 kHz echo with a Gaussian envelope at sample echoAt
// (peak 300 counts) in white noise, through the acquisition's band filter, with two faults to
// choose: the first `settling` samples nearly silent (as the filter leaves them after a quiet lead),
// and a burst of noise (1.5 times as loud) for one period at burstAt after 25 nearly silent samples.
std::vector<float> storedWave(int echoAt, int settling, int burstAt, uint32_t seed)
{
    // The order matters: echo and noise are made first, then filtered, and the faults are scaled
    // in last. Faults put in before the filter would be smeared by it, and their edges would no
    // longer lie at known samples.
    toneburst::Burst b;
    b.onset = echoAt;
    b.amplitude = 300.0f;
    b.gaussianEnvelope = true;
    b.noiseSigma = 20.0;
    b.seed = seed;
    std::vector<unsigned short> w = toneburst::make(b);
    // Input and output are the same buffer, so from here on w holds the filtered wave, still as
    // unsigned counts around 2048.
    CAlgorithm::FilterWave(w.data(), w.data(), b.interval, true, 60000.0f, true, 100000.0f, b.count);
    std::vector<float> x(w.size());
    // Mid-scale must come off before the scaling. Scaling the raw counts would shrink the 2048
    // offset too and leave a step instead of a quiet stretch.
    for (size_t i = 0; i < w.size(); ++i)
        x[i] = (float(w[i]) - 2048.0f) * (int(i) < settling ? 0.05f : 1.0f);
    if (burstAt > 0) {
        // The quiet stretch is longer than the before window of 22 samples, so at burstAt that
        // window sees almost nothing and the ratio soars. With burstAt 700, samples 675 to 699 are
        // cut to a twentieth and 700 to 710 raised by half. A burst position other than 0 must be
        // at least 25.
        for (int i = burstAt - 25; i < burstAt; ++i)
            x[size_t(i)] *= 0.05f;
        for (int i = burstAt; i < burstAt + 11; ++i)
            x[size_t(i)] *= 1.5f;
    }
    return x;
}

std::vector<float> detrended(const std::vector<float> &x, float interval)
{
    // The trend is the average over about three periods of 45 kHz, which is 33.3 samples at 2 us:
    // long enough to leave the echo standing, short enough to follow a slow drift.
    std::vector<float> d(x.size());
    CAutoPick::RemoveTrend(x.data(), 0, int(x.size()) - 1, CAutoPick::TrendMovingAverage, 45000.0f, interval,
                           d.data());
    return d;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot whose name ends in _data fills the table for the test of the same name, which then runs
// once per row, so the two names must change together.
class TestPickCore : public QObject
{
    Q_OBJECT

private slots:
    void windows_data();
    void windows();
    void trendOfRampAndLevel();
    void crossingsAreInterpolated();
    void zeroCountsAsNegative();
    void frequencyCodes_data();
    void frequencyCodes();
    void frequencyCheck_data();
    void frequencyCheck();
    void frequencyFromTheEchoHalfWaves_data();
    void frequencyFromTheEchoHalfWaves();
    void candidatesOnQuietLead();
    void flatWaveHasUnitRange();
    void onsetNeedsAWholeBeforeWindow();
    void onsetOnlyWhereItCanBe_data();
    void onsetOnlyWhereItCanBe();
    void earlierCandidate_data();
    void earlierCandidate();
    void choiceOfEarlierCandidate_data();
    void choiceOfEarlierCandidate();
    void regularityCounts_data();
    void regularityCounts();
    void earlierPeak_data();
    void earlierPeak();
    void confidence_data();
    void confidence();
    void timeOrigin_data();
    void timeOrigin();
    void regularityBefore();
    void lineFitCandidatesOnQuietLead();
};

void TestPickCore::windows_data()
{
    QTest::addColumn<float>("interval");
    QTest::addColumn<float>("trend");
    QTest::addColumn<int>("trendHalf");
    QTest::addColumn<float>("period");
    QTest::addColumn<int>("centred");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // One period of 45 kHz is 1000000 / 45000 / 2 = 11.111 samples here, and the trend window is
    // three of them. The before window spans two periods and the after window one, both truncated;
    // the centred one comes out odd, so that it has a middle sample. At 1 us the period of 22.222
    // gives 44, 22 and 23.
    QTest::newRow("2 us") << 2.0f << 33.333f << 17 << 11.111f << 11 << 22 << 11;
    QTest::newRow("1 us") << 1.0f << 66.667f << 33 << 22.222f << 23 << 44 << 22;
    // The period would be 5.556 samples. The trend window is not affected by the raise: it stays
    // three true periods, 16.667 samples.
    QTest::newRow("4 us: short period raised to 7") << 4.0f << 16.667f << 8 << 7.0f << 7 << 14 << 7;
}

void TestPickCore::windows()
{
    QFETCH(float, interval);
    QFETCH(float, trend);
    QFETCH(float, period);
    const float w = CAutoPick::TrendWindow(45000.0f, interval);
    QVERIFY(std::fabs(w - trend) < 1e-3f);
    // Half the window is rounded, not truncated: 33.333 gives int(0.5 + 16.667) = 17, while 66.667
    // gives int(33.83) = 33.
    QTEST(int(0.5f + 0.5f * w), "trendHalf");
    // Estimate and expected frequency are equal and the code is 0, so no substitution takes place
    // and only the lower limit of 7 samples can change the result.
    const float s = CAutoPick::PeriodSamples(45000.0f, 0, 45000.0f, interval);
    QVERIFY(std::fabs(s - period) < 1e-3f);
    int centred, before, after;
    CAutoPick::WindowLengths(s, centred, before, after);
    QTEST(centred, "centred");
    QTEST(before, "before");
    QTEST(after, "after");
}

void TestPickCore::trendOfRampAndLevel()
{
    // 100 kHz at 1 us: a window of 30 samples, even, so it becomes 31 and is centred.
    const int n = 200;
    // The cast is needed: out(size_t(n)) would be read as the declaration of a function, not as a
    // vector of n samples.
    std::vector<float> ramp(static_cast<size_t>(n)), out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ramp[size_t(i)] = 3.0f * float(i) + 5.0f;
    // A centred average of a straight line equals its middle sample, so the ramp must vanish
    // wherever the window fits. A window of 31 reaches 15 samples to either side, which is why the
    // check keeps 16 samples away from both ends. An even, off-centre window would leave a
    // constant offset of half a step or more.
    CAutoPick::RemoveTrend(ramp.data(), 0, n - 1, CAutoPick::TrendMovingAverage, 100000.0f, 1.0f, out.data());
    for (int i = 16; i < n - 16; ++i)
        QVERIFY2(std::fabs(out[size_t(i)]) < 1e-3f, qPrintable(QString::number(i)));
    // Near the start the padding repeats the first sample, so the average lags behind the ramp.
    QVERIFY(out[0] < 0.0f);

    std::vector<float> level(static_cast<size_t>(n), 250.0f);
    // Repeating the edge samples keeps a level wave level, so here, unlike for the ramp, the ends
    // are checked as well.
    CAutoPick::RemoveTrend(level.data(), 0, n - 1, CAutoPick::TrendMovingAverage, 100000.0f, 1.0f, out.data());
    for (int i = 0; i < n; ++i)
        QVERIFY(std::fabs(out[size_t(i)]) < 1e-3f);
    // The plain mean takes one value off the whole range. The ramp averages 3 * 99.5 + 5 = 303.5,
    // so its first sample of 5 becomes -298.5.
    CAutoPick::RemoveTrend(ramp.data(), 0, n - 1, CAutoPick::TrendMean, 100000.0f, 1.0f, out.data());
    QVERIFY(std::fabs(out[0] - (5.0f - (3.0f * 99.5f + 5.0f))) < 1e-3f);
}

void TestPickCore::crossingsAreInterpolated()
{
    std::vector<float> v(100);
    // The shift of 0.3 puts the zeros between samples, at 0.3, 10.3 and so on up to 90.3, which
    // makes ten. Positions rounded to whole samples would miss the tolerance of 0.05.
    for (int i = 0; i < 100; ++i)
        v[size_t(i)] = float(100.0 * std::sin(2.0 * kPi * (i - 0.3) / 20.0));
    const CAutoPick::Crossings c = CAutoPick::FindZeroCrossings(v.data(), 0, 99, 0.0f, 0.0f);
    QCOMPARE(c.count(), 10);
    for (int k = 0; k < c.count(); ++k) {
        const float expected = 0.3f + 10.0f * float(k);
        QVERIFY2(std::fabs(c.position[size_t(k)] - expected) < 0.05f, qPrintable(QString::number(k)));
        // The first half-wave holds only sample 0, about -9, so its amplitude says nothing about
        // the peak of 100 and is left out. The others are sampled within 0.3 of a sample of their
        // peak.
        if (k > 0)
            QVERIFY(std::fabs(c.amplitude[size_t(k)] - 100.0f) < 2.0f);
    }
    // A baseline line moves every crossing.
    std::vector<float> lifted(v);
    // The line added here is the one handed to the search as slope 0.5 and offset 7. Measured
    // against it, the wave is the same as before, so the crossings must come out in the same
    // places.
    for (int i = 0; i < 100; ++i)
        lifted[size_t(i)] += 0.5f * float(i) + 7.0f;
    const CAutoPick::Crossings d = CAutoPick::FindZeroCrossings(lifted.data(), 0, 99, 0.5f, 7.0f);
    QCOMPARE(d.count(), c.count());
    QVERIFY(std::fabs(d.position[3] - c.position[3]) < 1e-3f);
}

void TestPickCore::zeroCountsAsNegative()
{
    // The step from 1 to 0 and the step from 0 to 1 both change sign once 0 is taken as negative,
    // and both interpolate onto sample 1. Two crossings may therefore share a position, and a
    // spacing of 0 is possible.
    const std::vector<float> v = {1.0f, 0.0f, 1.0f, 2.0f, -1.0f};
    const CAutoPick::Crossings c = CAutoPick::FindZeroCrossings(v.data(), 0, 4, 0.0f, 0.0f);
    QCOMPARE(c.count(), 3);
    QCOMPARE(c.position[0], 1.0f);
    QCOMPARE(c.position[1], 1.0f);
    // From 2 at sample 3 to -1 at sample 4, the line meets zero a third of a sample before 4, at
    // 3.667.
    QVERIFY(std::fabs(c.position[2] - (4.0f - (-1.0f / -3.0f))) < 1e-6f);
    QCOMPARE(c.amplitude[0], 1.0f);   // first half-wave starts with the first sample
    QCOMPARE(c.amplitude[2], 2.0f);
}

void TestPickCore::frequencyCodes_data()
{
    QTest::addColumn<int>("kind");   // 0 no crossing, 1 one crossing, 2 regular tone
    QTest::addColumn<int>("code");
    QTest::addColumn<float>("frequency");
    // The 400 samples span 399 * 2 = 798 us. Without a crossing that span is taken as half a
    // period, which gives about 627 Hz; with one crossing it is taken as a whole period, about
    // 1253 Hz.
    QTest::newRow("no crossing") << 0 << 6 << 1000000.0f / (2.0f * 2.0f * 399.0f);
    QTest::newRow("one crossing") << 1 << 5 << 1000000.0f / (2.0f * 399.0f);
    QTest::newRow("regular 40 kHz tone") << 2 << 0 << 40000.0f;
}

void TestPickCore::frequencyCodes()
{
    QFETCH(int, kind);
    QFETCH(float, frequency);
    std::vector<float> v(400);
    // Kind 1 steps from 5 to -5 between samples 149 and 150 and so has exactly one sign change.
    // The tone of kind 2 has 12.5 samples per period and gives many.
    for (int i = 0; i < 400; ++i)
        v[size_t(i)] = kind == 0 ? 5.0f
                     : kind == 1 ? (i < 150 ? 5.0f : -5.0f)
                                 : float(300.0 * std::sin(2.0 * kPi * 40000.0 * 2e-6 * (i + 0.25)));
    const CAutoPick::Crossings c = CAutoPick::FindZeroCrossings(v.data(), 0, 399, 0.0f, 0.0f);
    int code = -1;
    // The estimator returns a frequency even when its code reports that there were too few
    // crossings, so a caller has to look at the code before using the value.
    const float f = CAutoPick::EstimateDominantFrequency(c, 2.0f, 0, 399, code);
    QTEST(code, "code");
    QVERIFY2(std::fabs(f - frequency) < 0.01f * frequency, qPrintable(QString::number(f)));
    // Codes 5 and 6 fall back to the expected frequency.
    float used = 0;
    CAutoPick::PeriodSamples(f, code, 45000.0f, 2.0f, &used);
    // The 40 kHz estimate lies inside the accepted band around 45 kHz, so it is passed on
    // unchanged.
    QCOMPARE(used, kind == 2 ? f : 45000.0f);
}

void TestPickCore::frequencyCheck_data()
{
    QTest::addColumn<float>("estimate");
    QTest::addColumn<float>("used");
    QTest::addColumn<float>("period");
    // An estimate is kept between 45 / 1.6 = 28.125 kHz and 45 * 1.6 = 72 kHz, the upper limit
    // included. Outside that band the expected 45 kHz takes its place, and with it the period of
    // 11.111 samples.
    QTest::newRow("80 kHz is implausible") << 80000.0f << 45000.0f << 11.111f;
    QTest::newRow("60 kHz stays") << 60000.0f << 60000.0f << 8.333f;
    QTest::newRow("28 kHz is below 45 / 1.6") << 28000.0f << 45000.0f << 11.111f;
    QTest::newRow("30 kHz stays") << 30000.0f << 30000.0f << 16.667f;
    QTest::newRow("72 kHz is the upper edge") << 72000.0f << 72000.0f << 6.944f;
}

void TestPickCore::frequencyCheck()
{
    QFETCH(float, estimate);
    QFETCH(float, period);
    float used = 0;
    const float s = CAutoPick::PeriodSamples(estimate, 0, 45000.0f, 2.0f, &used);
    QTEST(used, "used");
    // 72 kHz at 2 us is 6.9 samples, which truncates to 6 and is raised to 7.
    QVERIFY(std::fabs(s - (period < 7.0f ? 7.0f : period)) < 1e-3f);
}

void TestPickCore::frequencyFromTheEchoHalfWaves_data()
{
    QTest::addColumn<float>("share");       // of the largest half-wave, below which it is noise
    QTest::addColumn<float>("low");
    QTest::addColumn<float>("high");
    // A band-filtered wave holds hundreds of noise half-waves at the filter's 60-100 kHz and a
    // few of the echo's, which its high-pass lifts a little above 45 kHz.
    QTest::newRow("every half-wave: the noise's frequency") << 0.0f << 65000.0f << 100000.0f;
    QTest::newRow("the echo's half-waves") << CAutoPick::kEchoHalfWaveShare << 45000.0f << 55000.0f;
}

void TestPickCore::frequencyFromTheEchoHalfWaves()
{
    QFETCH(float, share);
    QFETCH(float, low);
    QFETCH(float, high);
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        // No faults are put in here, as both settling and burstAt are 0. Five seeds guard against
        // a result that holds for one particular noise only.
        const std::vector<float> d = detrended(storedWave(1000, 0, 0, seed), 2.0f);
        const int last = int(d.size()) - 1;
        const CAutoPick::Crossings c = CAutoPick::FindZeroCrossings(d.data(), 0, last, 0.0f, 0.0f);
        int code = -1;
        const float f = CAutoPick::EstimateDominantFrequency(c, 2.0f, 0, last, code, share);
        QVERIFY2(f >= low && f <= high, qPrintable(QStringLiteral("seed %1: %2 Hz").arg(seed).arg(f)));
    }
    // A tone whose half-waves are all alike reads the same either way.
    const CAutoPick::Crossings tone = crossingsWith(std::vector<float>(40, 5.5f), 200.0f);
    int toneCode = -1;
    QCOMPARE(CAutoPick::EstimateDominantFrequency(tone, 2.0f, 0, 2047, toneCode, share),
             CAutoPick::EstimateDominantFrequency(tone, 2.0f, 0, 2047, toneCode));
}

void TestPickCore::candidatesOnQuietLead()
{
    // Silence, then a tone from sample 300: the sharpest rise of after / before lies at the onset.
    const int n = 800;
    // The lead is exactly zero, so the before window near the onset holds no energy at all. The
    // ratio stays finite only because of a floor on the divisor.
    std::vector<float> d(static_cast<size_t>(n), 0.0f);
    for (int i = 300; i < n; ++i)
        d[size_t(i)] = float(500.0 * std::sin(2.0 * kPi * (i - 300) / 11.111));
    std::vector<float> ratio;
    const CAutoPick::Candidates c = CAutoPick::FindCandidates(d.data(), 0, n - 1, 11.111f, ratio);
    QVERIFY2(std::abs(c.main - 300) <= 2, qPrintable(QString::number(c.main)));
    // A floor of 0.005 of the maximum limits the range to 1 / 0.005 = 200, and the silent lead
    // reaches that limit.
    QCOMPARE(c.dynamicRange, 200.0f);   // the minimum is floored at 0.005 of the maximum
    QVERIFY(c.mainRatio > 20.0f);
    QVERIFY(!c.earlierFound);
    QCOMPARE(int(ratio.size()), n);
}

void TestPickCore::flatWaveHasUnitRange()
{
    // With nothing but zeros, maximum and minimum are both 0. The range must then be 1 and not the
    // quotient 0 / 0, which would be no number and would fail later comparisons.
    const std::vector<float> d(300, 0.0f);
    std::vector<float> ratio;
    const CAutoPick::Candidates c = CAutoPick::FindCandidates(d.data(), 0, 299, 11.111f, ratio);
    QCOMPARE(c.dynamicRange, 1.0f);
    // The first sample whose before window (22 samples) lies wholly on the wave.
    QCOMPARE(c.onsetFirst, 21);
    // No ratio stands out, so the first sample allowed as an onset is returned. A caller gets a
    // valid index even from a silent wave and must judge the pick by its range and ratio.
    QCOMPARE(c.main, 21);
}

void TestPickCore::onsetNeedsAWholeBeforeWindow()
{
    // Silence, then a tone from sample 10 to the end: nothing stands out of the tone, and the
    // sharpest rise lies where the before window still reaches past the start of the wave.
    const int n = 600;
    // Sample 10 is too early for an onset: the 22 samples before it are not all on the wave. The
    // search may start only at 21, where samples 0 to 21 fill the window.
    std::vector<float> d(static_cast<size_t>(n), 0.0f);
    for (int i = 10; i < n; ++i)
        d[size_t(i)] = float(300.0 * std::sin(2.0 * kPi * (i - 10) / 11.111));
    std::vector<float> ratio;
    const CAutoPick::Candidates c = CAutoPick::FindCandidates(d.data(), 0, n - 1, 11.111f, ratio);
    QCOMPARE(c.onsetFirst, 21);
    QCOMPARE(c.main, 21);
    // The excluded samples hold a ratio more than twice the one chosen. This shows that the result
    // of 21 comes from the limit on the search and not from the curve itself.
    QVERIFY(*std::max_element(ratio.begin(), ratio.begin() + 21) > 2.0f * c.mainRatio);
}

void TestPickCore::onsetOnlyWhereItCanBe_data()
{
    QTest::addColumn<int>("settling");
    QTest::addColumn<int>("burstAt");
    QTest::addColumn<int>("faultAt");   // where the fault's ratio beats the echo's; -1 none
    QTest::newRow("noise before the echo") << 0 << 0 << -1;
    QTest::newRow("settling samples at the start") << 10 << 0 << 8;
    QTest::newRow("a noise burst after a silent stretch") << 0 << 700 << 700;
    // Only the burst's ratio is compared in this row, but the main candidate has to withstand both
    // faults.
    QTest::newRow("both") << 10 << 700 << 700;
}

void TestPickCore::onsetOnlyWhereItCanBe()
{
    QFETCH(int, settling);
    QFETCH(int, burstAt);
    QFETCH(int, faultAt);
    const int echoAt = 1500;
    // Noises on which each fault wins on the ratio alone (checked below).
    for (uint32_t seed : {1u, 2u, 3u, 5u, 7u}) {
        // The faults lie well ahead of the echo at 1500. A choice by the highest ratio alone would
        // land near 8 or 700, far outside the accepted 1494 to 1512.
        const std::vector<float> d = detrended(storedWave(echoAt, settling, burstAt, seed), 2.0f);
        const int last = int(d.size()) - 1;
        std::vector<float> ratio;
        const CAutoPick::Candidates c = CAutoPick::FindCandidates(d.data(), 0, last, 11.111f, ratio);
        QVERIFY2(c.main >= echoAt - 6 && c.main <= echoAt + 12,
                 qPrintable(QStringLiteral("seed %1: main %2").arg(seed).arg(c.main)));
        // An earlier candidate is allowed but not required. If there is one, it must belong to the
        // echo's own rise and not to either fault.
        QVERIFY(!c.earlierFound || (c.earlier >= echoAt - 50 && c.earlier <= echoAt));
        if (faultAt >= 0) {
            // The ratio peaks near the fault but not exactly on it, so the largest value around it
            // is taken: samples 694 to 707 for the burst, 2 to 15 for the settling. If a changed
            // seed or filter made the fault weaker than the echo, the test would prove nothing,
            // and this check fails instead.
            const float fault = *std::max_element(ratio.begin() + std::max(0, faultAt - 6),
                                                  ratio.begin() + faultAt + 8);
            QVERIFY2(fault > c.mainRatio, qPrintable(QStringLiteral("seed %1: %2 against %3")
                                                         .arg(seed).arg(fault).arg(c.mainRatio)));
        }
    }
}

void TestPickCore::earlierCandidate_data()
{
    QTest::addColumn<std::vector<float>>("ratio");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("barred");
    // A bump counts if it is above half the peak and also above 3. With a peak of 30 the first
    // limit is 15, so 20 passes and 14 does not. With a peak of 5 the half is only 2.5, and the
    // fixed limit of 3 decides.
    QTest::newRow("clean onset: no earlier candidate") << ratioWith(200, {{100, 40.0f}}) << false << 0 << QList<int>{};
    QTest::newRow("bump of 20 before a peak of 30") << ratioWith(200, {{40, 20.0f}, {100, 30.0f}}) << true << 40 << QList<int>{};
    QTest::newRow("bump below half the peak") << ratioWith(200, {{40, 14.0f}, {100, 30.0f}}) << false << 0 << QList<int>{};
    QTest::newRow("bump not above 3") << ratioWith(200, {{40, 3.0f}, {100, 5.0f}}) << false << 0 << QList<int>{};
    QTest::newRow("tie: the later one") << ratioWith(200, {{30, 20.0f}, {40, 20.0f}, {100, 30.0f}}) << true << 40 << QList<int>{};
    // Samples 90 to 99 are at 25, above half of 30, but they run into the peak without a dip. They
    // are the flank of the main candidate and not a separate rise.
    std::vector<float> plateau = ratioWith(200, {{100, 30.0f}});
    for (int i = 90; i < 100; ++i)
        plateau[size_t(i)] = 25.0f;
    QTest::newRow("rise into the peak is skipped") << plateau << false << 0 << QList<int>{};
    // Only the samples marked may carry it.
    QTest::newRow("a bump barred: the other one") << ratioWith(200, {{30, 18.0f}, {40, 20.0f}, {100, 30.0f}})
                                                  << true << 30 << QList<int>{40};
    QTest::newRow("every bump barred") << ratioWith(200, {{30, 18.0f}, {40, 20.0f}, {100, 30.0f}}) << false
                                       << 0 << QList<int>{30, 40};
}

void TestPickCore::earlierCandidate()
{
    QFETCH(std::vector<float>, ratio);
    float maxV;
    int main;
    // The search for the earlier candidate needs the main index and its value, so both come from
    // the same curve. The check on 100 guards the table: a row with a higher bump elsewhere would
    // test something else.
    CAutoPick::FindMaximum(ratio.data(), 0, int(ratio.size()) - 1, maxV, main);
    QCOMPARE(main, 100);
    QFETCH(QList<int>, barred);
    std::vector<float> eligible = ratio;
    // A negative mark bars a sample. The ratio itself stays untouched, so the limits are still
    // taken from the real peak.
    for (int i : barred)
        eligible[size_t(i)] = -1.0f;
    int index = -1;
    float value = 0;
    // A null pointer means that no sample is barred, so rows without a list also cover the call
    // without marks.
    const bool found = CAutoPick::FindEarlierCandidate(ratio.data(), 0, main, maxV, index, value,
                                                       barred.isEmpty() ? nullptr : eligible.data());
    QTEST(found, "found");
    if (found)
        QTEST(index, "index");
}

void TestPickCore::choiceOfEarlierCandidate_data()
{
    QTest::addColumn<int>("earlier");
    QTest::addColumn<int>("afterMain");     // regular half-waves after the main candidate
    QTest::addColumn<float>("earlyAmplitude");
    QTest::addColumn<int>("chosen");
    // Crossings every 5.5 samples from 10; the main candidate at 150, period 11.
    QTest::newRow("within 4 periods: the main stays") << 110 << 2 << 100.0f << 150;
    QTest::newRow("few half-waves after the main: earlier taken") << 50 << 2 << 100.0f << 50;
    QTest::newRow("regular after both: the main stays") << 50 << 20 << 100.0f << 150;
    QTest::newRow("weak earlier, few after the main: still taken") << 50 << 2 << 10.0f << 50;
}

void TestPickCore::choiceOfEarlierCandidate()
{
    QFETCH(int, earlier);
    QFETCH(int, afterMain);
    QFETCH(float, earlyAmplitude);
    const int main = 150;
    std::vector<float> spacings;
    float at = 10.0f;
    // The loop stops at the first crossing at or past 150: 26 spacings lead from 10 to 153. The
    // extra half-waves then start behind the main candidate, so afterMain alone decides how much
    // regular wave follows it.
    while (at < float(main))
        spacings.push_back(5.5f), at += 5.5f;
    for (int k = 0; k < afterMain; ++k)
        spacings.push_back(5.5f);
    CAutoPick::Crossings cr = crossingsWith(spacings, 100.0f);
    // Only crossings before the main candidate get the early amplitude; the rest keep 100. The
    // weak row thus has a tenfold rise in amplitude at the main candidate.
    for (size_t k = 0; k < cr.position.size(); ++k)
        if (cr.position[k] < float(main))
            cr.amplitude[k] = earlyAmplitude;
    CAutoPick::Candidates c;
    c.main = main;
    c.mainRatio = 30.0f;
    c.earlierFound = true;
    c.earlier = earlier;
    c.earlierRatio = 20.0f;
    float q = 0;
    const int chosen = CAutoPick::ChooseEarlierCandidate(cr, c, 11.0f, q);
    QTEST(chosen, "chosen");
    // The ratio must go with the index returned, since a confidence check on the other candidate's
    // ratio would judge the wrong onset.
    QCOMPARE(q, chosen == main ? 30.0f : 20.0f);
}

void TestPickCore::regularityCounts_data()
{
    QTest::addColumn<int>("k0");
    QTest::addColumn<int>("count");
    // 21 crossings.
    QTest::newRow("seven half-waves, two worst dropped") << 0 << 5;
    QTest::newRow("lowered to n - 2") << 16 << 3;
    QTest::newRow("one half-wave left") << 18 << 1;
    QTest::newRow("raised to k0 + 1") << 19 << 1;
    QTest::newRow("none after the last but one crossing") << 20 << 0;
    QTest::newRow("none after the last crossing") << 21 << 0;
}

void TestPickCore::regularityCounts()
{
    QFETCH(int, k0);
    std::vector<float> spacings;
    // The odd spacings, 0 and 3, both fall among the first seven half-waves. The other five are
    // all 5, so dropping the two worst leaves no spread.
    for (int k = 0; k < 20; ++k)
        spacings.push_back(k == 0 || k == 3 ? 8.0f : 5.0f);
    const CAutoPick::Crossings cr = crossingsWith(spacings, 50.0f);
    const CAutoPick::Regularity r = CAutoPick::HalfWaveRegularity(cr, k0);
    QTEST(r.count, "count");
    if (r.count == 5)   // the two spacings of 8 are dropped
        QCOMPARE(r.deviation, 0.0f);
}

void TestPickCore::earlierPeak_data()
{
    QTest::addColumn<float>("period");
    QTest::addColumn<float>("bump");
    QTest::addColumn<bool>("replaced");
    // The earlier peak must reach 0.7 of the candidate's ratio, here 0.7 * 10.5 = 7.35. A bump of
    // 9 does and one of 5 does not.
    QTest::newRow("strong earlier peak replaces a ratio of 10.5") << 20.0f << 9.0f << true;
    QTest::newRow("weak earlier peak") << 20.0f << 5.0f << false;
    // The bump of 9 would be strong enough, so it is the half period of 4.5 samples alone that
    // stops the search.
    QTest::newRow("half period below 5 samples: not searched") << 9.0f << 9.0f << false;
}

void TestPickCore::earlierPeak()
{
    QFETCH(float, period);
    QFETCH(float, bump);
    QFETCH(bool, replaced);
    // A smooth bump at 185, a valley, then the rise into the candidate at 200.
    std::vector<float> r(300, 1.0f);
    for (int i = 170; i <= 200; ++i)
        r[size_t(i)] = 1.0f + (bump - 1.0f) * float(std::exp(-(i - 185) * (i - 185) / 18.0));
    // The rise climbs from 2.6 at 195 to 10.5 at 200, the value given as q. Taking the larger of
    // rise and bump keeps the curve free of a step where they meet.
    for (int i = 195; i <= 200; ++i)
        r[size_t(i)] = std::max(r[size_t(i)], 1.0f + 9.5f * float(i - 194) / 6.0f);
    int candidate = 200;
    float q = 10.5f;
    const bool did = CAutoPick::FindEarlierPeak(r.data(), 0, 299, period, candidate, q);
    QCOMPARE(did, replaced);
    if (replaced) {
        QCOMPARE(candidate, 185);
        // The new ratio lies below the raw top of the bump, so the test asks for a range and not
        // for the exact value.
        QVERIFY(q > 0.7f * 10.5f && q < bump);
    } else {
        QCOMPARE(candidate, 200);
        QCOMPARE(q, 10.5f);
    }
}

void TestPickCore::confidence_data()
{
    QTest::addColumn<float>("range");
    QTest::addColumn<float>("ratio");
    QTest::addColumn<bool>("confident");
    // Each row of the limits pairs a range D with a ratio Q, and both must be exceeded, not just
    // met. A wider range lets a smaller ratio pass. D 3.0 therefore misses the row that starts at
    // 3.0 and falls to a stricter one, where 1.5 fails and 1.56 passes.
    QTest::newRow("D 2.15 needs Q above 2.5") << 2.15f << 2.51f << true;
    QTest::newRow("D 2.15, Q 2.5 fails") << 2.15f << 2.5f << false;
    QTest::newRow("D 25: any Q above 1.2") << 25.0f << 1.21f << true;
    QTest::newRow("D 25, Q 1.2 fails") << 25.0f << 1.2f << false;
    QTest::newRow("D 2.1 fails every row") << 2.1f << 100.0f << false;
    QTest::newRow("D 3.0 is not above 3.0") << 3.0f << 1.5f << false;
    QTest::newRow("D 3.0 with Q 1.56") << 3.0f << 1.56f << true;
}

void TestPickCore::confidence()
{
    QFETCH(float, range);
    QFETCH(float, ratio);
    QTEST(CAutoPick::CheckPickConfidence(range, ratio), "confident");
}

void TestPickCore::timeOrigin_data()
{
    QTest::addColumn<float>("delay");
    QTest::addColumn<int>("origin");
    QTest::addColumn<int>("shift");   // arrival time against delay 0, in samples
    // 2 us per sample. The origin is truncated toward zero, so a positive delay lands one sample
    // later than rounding would put it and the arrival reads one sample early.
    QTest::newRow("no delay") << 0.0f << 0 << 0;
    // Half a sample is added before truncation: int(0.5 - 10 / 2) = int(-4.5) = -4, where rounding
    // down would give -5. For -10 us the sum is 5.5, which truncates to 5 and fits the delay
    // exactly.
    QTest::newRow("delay 10 us") << 10.0f << -4 << -1;
    QTest::newRow("delay 3 us") << 3.0f << -1 << -1;
    QTest::newRow("negative delay -10 us") << -10.0f << 5 << 0;
}

void TestPickCore::timeOrigin()
{
    QFETCH(float, delay);
    // Silence up to sample 400 and a tone that dies away after it give one clear onset, so both
    // runs have the same index to find.
    std::vector<float> x(1024, 0.0f);
    for (int i = 400; i < 1024; ++i)
        x[size_t(i)] = float(800.0 * std::sin(2.0 * kPi * (i - 400) / 11.111) * std::exp(-(i - 400) / 60.0));
    CAutoPick::CoreResult base, shifted;
    CAutoPick::PickCore(x.data(), 1024, 2.0f, 0.0f, 0.0f, 1023 * 2.0f, 45000.0f, 1, base);
    // Only the times move: the delay and both ends of the search range shift together. The range
    // therefore covers the same samples, and the index must not change.
    CAutoPick::PickCore(x.data(), 1024, 2.0f, delay, delay, delay + 1023 * 2.0f, 45000.0f, 1, shifted);
    QTEST(shifted.timeOrigin, "origin");
    QCOMPARE(shifted.refinedIndex, base.refinedIndex);
    // Taking the delay off leaves only the error of the truncated origin. For 3 us that is 1 us,
    // half a sample, and lround takes halves away from zero, so -0.5 counts as -1.
    QTEST(int(std::lround((shifted.arrivalTime - delay - base.arrivalTime) / 2.0f)), "shift");
}

void TestPickCore::regularityBefore()
{
    std::vector<float> spacings;
    // Counting back from crossing 20, the seven half-waves are spacings 19 down to 13. The two of
    // 8 lie among them and are dropped, which leaves five of exactly 5.
    for (int k = 0; k < 20; ++k)
        spacings.push_back(k == 18 || k == 15 ? 8.0f : 5.0f);
    const CAutoPick::Crossings cr = crossingsWith(spacings, 50.0f);
    const CAutoPick::Regularity r = CAutoPick::HalfWaveRegularityBefore(cr, 20);
    QCOMPARE(r.count, 5);
    QCOMPARE(r.meanSpacing, 5.0f);
    // No half-wave ends at or before the first crossing, so the count is 0. The other fields
    // should not be relied on then.
    QCOMPARE(CAutoPick::HalfWaveRegularityBefore(cr, 0).count, 0);
}

void TestPickCore::lineFitCandidatesOnQuietLead()
{
    const int n = 800;
    std::vector<float> d(static_cast<size_t>(n), 0.0f);
    for (int i = 300; i < n; ++i)
        d[size_t(i)] = float(500.0 * std::sin(2.0 * kPi * (i - 300) / 11.111));
    std::vector<float> ratio;
    const CAutoPick::Candidates c = CAutoPick::FindCandidatesByLineFit(d.data(), 0, n - 1, 11.111f, ratio);
    // The line fit is held to one period, 11 samples, where the search by the ratio of energies
    // must come within 2 on the same wave.
    QVERIFY2(std::abs(c.main - 300) <= 11, qPrintable(QString::number(c.main)));
    QVERIFY(c.dynamicRange > 10.0f);
}

// No application object is created, as the tests need no event loop. The moc output has to be
// included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_APPLESS_MAIN(TestPickCore)
#include "tst_pick_core.moc"
