// Noise window before the candidate, quiet-segment search, line fit, flat tops and the first
// half-wave after the refined onset.

#include "algorithms/pick/AutoPick.h"
#include "pick/ToneBurst.h"

#include <QtTest>

#include <cmath>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// The slope is known exactly, so a test can read from the returned slope whether a line was fitted
// (0.5) or only the mean was taken (0).
std::vector<float> ramp(int n, float slope)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = slope * float(i);
    return v;
}

} // namespace

// Calls single stages of CAutoPick on small made waves whose slope, noise, plateau or onset is
// known by construction. Qt Test runs a slot once for each row its _data twin adds and fetches
// columns by name and type, so a column renamed or retyped in one must change in the other.
class TestPickNoise : public QObject
{
    Q_OBJECT

private slots:
    void noiseWindow_data();
    void noiseWindow();
    void noiseLevelFollowsSlopedBaseline();
    void quietSegment_data();
    void quietSegment();
    void fitLine();
    void flatTop_data();
    void flatTop();
    void peakExtent_data();
    void peakExtent();
};

// The rows sit on both sides of the limits. With a period of 11.1, a candidate at 20 leaves 0..14,
// 15 samples, and gets a line; one at 19 leaves 14 and gets none. In the rows with a period of 30
// the lead runs from a few hundredths of a period to 0.83, and only the last, with 16 samples, is
// fitted.
void TestPickNoise::noiseWindow_data()
{
    QTest::addColumn<int>("candidate");
    QTest::addColumn<float>("period");
    QTest::addColumn<float>("range");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("start");   // searched window; for a quiet search the chosen one lies inside it
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("fitted");
    QTest::newRow("20 in, s 11.1: line over 15 samples") << 20 << 11.1f << 20.0f << 2 << 0 << 14 << false << true;
    QTest::newRow("19 in: 14 samples, only the mean") << 19 << 11.1f << 20.0f << 2 << 0 << 13 << false << false;
    QTest::newRow("mode other than 2: only the mean") << 20 << 11.1f << 20.0f << 1 << 0 << 14 << false << false;
    QTest::newRow("200 in, s 11.1, D 20: quiet search 155..194") << 200 << 11.1f << 20.0f << 2 << 155 << 194
                                                                 << true << true;
    QTest::newRow("long lead, s below 10: end 5 before") << 100 << 7.0f << 10.0f << 2 << 64 << 95 << true << true;
    QTest::newRow("long lead, s 20, D 40: factor 2") << 300 << 20.0f << 40.0f << 2 << 250 << 290 << true << true;
    QTest::newRow("short lead of 1") << 1 << 30.0f << 20.0f << 2 << 0 << 0 << false << false;
    QTest::newRow("short lead of 5") << 5 << 30.0f << 20.0f << 2 << 0 << 3 << false << false;
    QTest::newRow("short lead of 12") << 12 << 30.0f << 20.0f << 2 << 0 << 5 << false << false;
    QTest::newRow("short lead of 18") << 18 << 30.0f << 20.0f << 2 << 0 << 10 << false << false;
    QTest::newRow("lead between 2/3 and 1 period") << 25 << 30.0f << 20.0f << 2 << 0 << 15 << false << true;
}

void TestPickNoise::noiseWindow()
{
    QFETCH(int, candidate);
    QFETCH(float, period);
    QFETCH(float, range);
    QFETCH(int, mode);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(bool, quiet);
    QFETCH(bool, fitted);
    const std::vector<float> wave = ramp(2048, 0.5f);
    const CAutoPick::NoiseWindow nw = CAutoPick::SelectNoiseWindow(wave.data(), mode, range, candidate, 0, 2047,
                                                                  period);
    QCOMPARE(nw.quietSearch, quiet);
    if (quiet) {
        // The chosen stretch is half a period shorter than the searched window, but at least 1.5
        // periods and 7 samples. For 155..194 and a period of 11.1: 39 / 11.1 - 0.5 = 3.01
        // periods, cut to 33 samples. The row with a period of 20 lands right on the lower limit:
        // 40 / 20 - 0.5 = 1.5, so 30.
        const int length = int(std::max(1.5f, float(end - start) / period - 0.5f) * period);
        QVERIFY(nw.start >= start && nw.end <= end);
        QCOMPARE(nw.end - nw.start, std::max(7, length));
    } else {
        QCOMPARE(nw.start, start);
        QCOMPARE(nw.end, end);
    }
    // A fitted slope may carry rounding, so it gets a tolerance. QCOMPARE is relative for floats,
    // so against 0 it passes only an exact zero: the slope must not have been fitted at all.
    if (fitted)
        QVERIFY(std::fabs(nw.slope - 0.5f) < 1e-4f);
    else
        QCOMPARE(nw.slope, 0.0f);
}

// Noise of sigma 5 rides on a baseline rising 0.8 per sample. Over 40 samples such a rise alone
// has an rms of about 9 around its mean, so a level taken without the line comes out far above the
// true 5.
void TestPickNoise::noiseLevelFollowsSlopedBaseline()
{
    std::mt19937 rng(9);
    std::vector<float> wave(600);
    for (int i = 0; i < 600; ++i)
        wave[size_t(i)] = 0.8f * float(i) - 40.0f + float(5.0 * toneburst::gaussian(rng));
    const CAutoPick::NoiseWindow fitted = CAutoPick::SelectNoiseWindow(wave.data(), 2, 20.0f, 400, 0, 599, 11.1f);
    const CAutoPick::NoiseWindow level = CAutoPick::SelectNoiseWindow(wave.data(), 1, 20.0f, 400, 0, 599, 11.1f);
    QVERIFY2(fitted.level > 3.0f && fitted.level < 7.0f, qPrintable(QString::number(fitted.level)));
    QVERIFY(std::fabs(fitted.slope - 0.8f) < 0.2f);
    QVERIFY(level.level > 2.0f * fitted.level);   // a mean alone leaves the slope in the noise
}

// A quiet stretch of 10..35 holds two whole windows, 10..30 and 15..35. The stretch 75..99 holds
// only 75..95, the last one, which must lose although it is the quietest.
void TestPickNoise::quietSegment_data()
{
    QTest::addColumn<int>("quietFrom");
    QTest::addColumn<int>("quietTo");
    QTest::addColumn<bool>("chosenInside");
    // Windows of 21 samples every 5 from 0 to 75 over 0..99.
    QTest::newRow("quiet stretch in the middle is chosen") << 10 << 35 << true;
    QTest::newRow("the window next to the candidate ranks last") << 75 << 99 << false;
}

void TestPickNoise::quietSegment()
{
    QFETCH(int, quietFrom);
    QFETCH(int, quietTo);
    QFETCH(bool, chosenInside);
    std::mt19937 rng(4);
    std::vector<float> wave(100);
    for (int i = 0; i < 100; ++i) {
        const double sigma = (i >= quietFrom && i <= quietTo) ? 1.0 : 30.0;
        wave[size_t(i)] = float(sigma * toneburst::gaussian(rng));
    }
    int start = -1, end = -1;
    float slope, offset;
    const float rms = CAutoPick::FindQuietSegment(wave.data(), 0, 99, 20.0f, start, end, slope, offset);
    // Both ends are inclusive, so a difference of 20 means 21 samples.
    QCOMPARE(end - start, 20);
    QCOMPARE(start % 5, 0);
    QCOMPARE(start >= quietFrom && end <= quietTo, chosenInside);
    // Separates the cases clearly: a window wholly in the quiet part has an rms near 1, while one
    // with just 5 loud samples of 21 already reaches about 15.
    QCOMPARE(rms < 3.0f, chosenInside);
}

void TestPickNoise::fitLine()
{
    std::vector<float> v(20);
    for (int i = 0; i < 20; ++i)
        v[size_t(i)] = 2.0f * float(i) + 3.0f;
    float slope, offset;
    // The values are small whole numbers, exact in a float, and the comparison with 0 allows no
    // rounding residue.
    QCOMPARE(CAutoPick::FitLine(v.data(), 5, 15, slope, offset), 0.0f);
    QCOMPARE(slope, 2.0f);
    // The offset belongs to sample 0 of the array, not to the start of the fitted range, where the
    // line is already at 13.
    QCOMPARE(offset, 3.0f);
    // A single sample gives no slope; the fit then reports the finite marker 1e10 instead of
    // dividing by zero.
    CAutoPick::FitLine(v.data(), 7, 7, slope, offset);
    QCOMPARE(slope, 1e10f);
}

void TestPickNoise::flatTop_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<bool>("flat");
    QTest::addColumn<int>("spread");   // q - p
    QTest::newRow("single maximum") << 1 << false << 2;
    QTest::newRow("held two samples") << 2 << false << 3;
    QTest::newRow("clipped for three samples") << 3 << true << 4;
    QTest::newRow("clipped for five samples") << 5 << true << 6;
}

// A triangle peaking at 1000 on samples 19 and 20 is overwritten from 20 on by a plateau of 2047.
// The extent runs from the last sample before the plateau to the first after it, so p stays 19 and
// q - p is held + 1; three held samples are the fewest that count as flat.
void TestPickNoise::flatTop()
{
    QFETCH(int, held);
    std::vector<float> v(40, 0.0f);
    for (int i = 10; i < 30; ++i)
        v[size_t(i)] = float(std::min(i - 9, 30 - i)) * 100.0f;
    for (int i = 0; i < held; ++i)
        v[size_t(20 + i)] = 2047.0f;
    int p = -1, q = -1;
    QTEST(CAutoPick::FlatTopExtent(v.data(), 9.0f, 31.0f, 39, p, q), "flat");
    QTEST(q - p, "spread");
    QCOMPARE(p, 19);
}

// With a period of 20 the peak lies a quarter period, 5 samples, after the arrival. The rows
// without a usable half-wave expect this same default, limited to the last sample: 78 + 5 would
// leave the wave, so 79.
void TestPickNoise::peakExtent_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("polarity");
    QTest::addColumn<float>("arrival");
    QTest::addColumn<int>("peak");
    QTest::addColumn<float>("width");
    // Period 20 samples; the onset candidate at 50.
    QTest::newRow("clean positive half-wave") << 0 << 1 << 50.0f << 55 << 20.0f;
    QTest::newRow("tiny first half-wave: the crossing after it") << 1 << 1 << 53.0f << 58 << 20.0f;
    QTest::newRow("polarity -1, negative past the end") << 2 << -1 << 50.0f << 56 << 24.0f;
    QTest::newRow("nothing of the wanted sign") << 3 << 1 << 50.0f << 55 << 20.0f;
    QTest::newRow("nothing of the wanted sign, near the end") << 4 << 1 << 78.0f << 79 << 20.0f;
}

void TestPickNoise::peakExtent()
{
    QFETCH(int, kind);
    QFETCH(int, polarity);
    QFETCH(float, arrival);
    QFETCH(int, peak);
    QFETCH(float, width);
    const int n = 80;
    std::vector<float> v(static_cast<size_t>(n), 0.0f);
    // Kind 3 changes nothing below and so runs on an all-zero wave.
    int r = 50, last = n - 1;
    if (kind == 0) {
        for (int i = 50; i < n; ++i)
            v[size_t(i)] = float(100.0 * std::sin(2.0 * kPi * (i - 50) / 20.0));
    } else if (kind == 1) {
        for (int i = 51; i < 53; ++i)
            v[size_t(i)] = 3.0f;
        // The sine starts downwards at 53, so the peak expected at 58 is a trough, although the
        // polarity is +1.
        for (int i = 53; i < n; ++i)
            v[size_t(i)] = float(-200.0 * std::sin(2.0 * kPi * (i - 53) / 20.0));
    } else if (kind == 2) {
        for (int i = 50; i < n; ++i)
            v[size_t(i)] = -float(std::min(i - 49, 63 - i)) * 10.0f - 5.0f;
        // The half-wave is still at -25 on sample 61, so it has no end within the range. The
        // expected width of 24 is twice the 12 samples from 50 to 61.
        last = 61;
    } else if (kind == 4) {
        r = 78;
    }
    const CAutoPick::PeakInfo info = CAutoPick::PeakExtent(v.data(), last, r, 0.0f, 0.0f, 20.0f, polarity);
    QVERIFY2(std::fabs(info.arrival - arrival) < 0.05f, qPrintable(QString::number(info.arrival)));
    QCOMPARE(info.index, peak);
    QVERIFY2(std::fabs(info.width - width) < 0.1f, qPrintable(QString::number(info.width)));
    QVERIFY(info.index >= 0 && info.index <= last);
}

QTEST_APPLESS_MAIN(TestPickNoise)
#include "tst_pick_noise.moc"
