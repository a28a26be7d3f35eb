// Amplitude and variance first-arrival picks and their helpers.
#include "algorithms/SimplePicks.h"
#include "core/CtrlInfo.h"

#include <QtTest>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Written out because M_PI is not part of standard C++.
constexpr double kPi = 3.14159265358979323846;

// Low noise around mid-scale, then a 50 kHz burst from `onset` (2 us per sample).
std::vector<quint16> burstWave(int count, int onset, int amplitude = 1200, unsigned seed = 1)
{
    std::mt19937 rng(seed);
    std::vector<quint16> w(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The remainder is cast to int before 3 is subtracted: in unsigned arithmetic 0 - 3 would
        // wrap to a huge value instead of giving noise from -3 to 3.
        double v = 2048.0 + double(int(rng() % 7) - 3);
        // The sine is 0 at the onset itself, so that sample still looks like noise. With amplitude
        // 1200 the first visible step is 1200 * sin(0.2 pi), about 705, at onset + 1.
        if (i >= onset)
            v += amplitude * std::sin(2.0 * kPi * 0.1 * (i - onset));
        // The bounds are long because std::clamp deduces one type for its three arguments and
        // lround returns long.
        w[size_t(i)] = quint16(std::clamp(std::lround(v), 0L, 4095L));
    }
    return w;
}

// Factor 3 and start 0 are repeated by hand in variancePickFromTheRecord, which expects equal
// picks from both routes; change them together.
VarianceSettings settings(bool varianceMode = true)
{
    VarianceSettings s;
    s.factor = 3.0f;
    s.start = 0;
    s.varianceMode = varianceMode;
    return s;
}

} // namespace

class TestPicks : public QObject
{
    Q_OBJECT
    CCtrlInfo m_saved;
private slots:
    // Qt Test calls init and cleanup around each test function and each data row, also when a
    // check fails, so a test may change the global gCtrlInfo without affecting the next one.
    void init() { m_saved = gCtrlInfo; }
    void cleanup() { gCtrlInfo = m_saved; }

    void amplitudePick_data()
    {
        QTest::addColumn<QList<int>>("wave");
        QTest::addColumn<float>("threshold");
        QTest::addColumn<int>("arrival");
        QTest::addColumn<int>("peak");
        QList<int> step(200, 2048);
        for (int i = 100; i < 200; ++i)
            step[i] = 3000;
        // The streamed values must have exactly the column types, hence 2500.0f and not 2500.0.
        // Samples 100 to 199 are equal, so this row fixes which index a plateau yields: 101, one
        // past the arrival.
        QTest::newRow("step wave") << step << 2500.0f << 100 << 101;
        QTest::newRow("first sample over") << QList<int>{3000, 3100, 3200, 3100, 3000, 2900} << 2500.0f << 0 << 2;
        // The highest sample, 2200, stays below 2500; both results are then the last index, 4. The
        // single-sample row follows the same rule with index 0.
        QTest::newRow("never over") << QList<int>{2048, 2100, 2200, 2100, 2048} << 2500.0f << 4 << 4;
        QTest::newRow("single sample") << QList<int>{2048} << 2500.0f << 0 << 0;
        QTest::newRow("rising to a peak") << QList<int>{2048, 2048, 2600, 2800, 3000, 2900, 2800, 2700} << 2500.0f << 2 << 4;
        // The arrival at index 2 is already followed by falling samples, so the extremum expected
        // is the minimum 2800 at index 4, not a later high value.
        QTest::newRow("falling to a trough")
            << QList<int>{2048, 2048, 3000, 2900, 2800, 2900, 3000, 3100, 3200} << 2500.0f << 2 << 4;
    }
    void amplitudePick()
    {
        QFETCH(QList<int>, wave);
        QFETCH(float, threshold);
        QFETCH(int, arrival);
        QFETCH(int, peak);
        std::vector<quint16> w(wave.begin(), wave.end());
        // No row expects -1, so a result left unwritten fails the comparison.
        int a = -1, p = -1;
        AmplitudePick(w.data(), int(w.size()), threshold, a, p);
        QCOMPARE(a, arrival);
        QCOMPARE(p, peak);
    }

    void nextExtremum()
    {
        const std::vector<quint16> w{2048, 2100, 2200, 2100, 2048, 2000, 2100};
        // -7 is no valid index; it shows that a start equal to the sample count returns false and
        // leaves the output alone.
        int peak = -7;
        QVERIFY(!NextExtremum(w.data(), int(w.size()), int(w.size()), peak));
        QCOMPARE(peak, -7);
        QVERIFY(NextExtremum(w.data(), int(w.size()), 0, peak));
        QCOMPARE(peak, 2);
        QVERIFY(NextExtremum(w.data(), int(w.size()), 5, peak));   // no extremum left: the start
        QCOMPARE(peak, 5);
    }

    void lineFit()
    {
        std::vector<quint16> w(20);
        for (int i = 0; i < 20; ++i)
            w[size_t(i)] = quint16(100 + 3 * i);
        float k = 0, a = 0;
        QCOMPARE(LineFit(w.data(), 5, 15, k, a), 0.0f);
        QCOMPARE(k, 3.0f);
        // The intercept belongs to sample 0, not to the start of the fitted range, where the wave
        // is already 115.
        QCOMPARE(a, 100.0f);
        // Equal ends give no run to divide by, and the slope is expected as 1e10. Reversed ends,
        // below, return 0.
        LineFit(w.data(), 4, 4, k, a);
        QCOMPARE(k, 1e10f);
        QCOMPARE(LineFit(w.data(), 5, 4, k, a), 0.0f);
    }

    void meanAbsResidualTruncatesEachResidual()
    {
        // residuals 1.9, 0.5 and -1.9 of the line 0.4 i + 10.1 truncate to 1, 0, -1: 2 / 3 = 0
        const std::vector<quint16> w{12, 11, 9};
        // Index 2 is included in the range. Without truncation the mean would be about 1.43, so a
        // change to plain floating-point averaging fails here.
        QCOMPARE(MeanAbsResidual(w.data(), 0, 2, 0.4f, 10.1f), 0.0f);
        const std::vector<quint16> v{13, 11, 7};   // 2.9, 0.5, -3.9: (2 + 0 + 3) / 3 = 1
        QCOMPARE(MeanAbsResidual(v.data(), 0, 2, 0.4f, 10.1f), 1.0f);
    }

    void maxAbs()
    {
        const float v[] = {-5.0f, 3.0f};
        float hi = 0, lo = 0;
        // The first result is the largest magnitude, 5 from -5, while the second is the most
        // negative value. With positive input only, the second stays 0 rather than becoming the
        // minimum 1.
        MaxAbs(v, 2, hi, lo);
        QCOMPARE(hi, 5.0f);
        QCOMPARE(lo, -5.0f);
        const float p[] = {1.0f, 2.0f};
        MaxAbs(p, 2, hi, lo);
        QCOMPARE(hi, 2.0f);
        QCOMPARE(lo, 0.0f);
    }

    void slidingDeviation_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("used");
        QTest::newRow("odd window made even") << 7 << 6;
        QTest::newRow("even window") << 10 << 10;
        QTest::newRow("one sample: flat curve") << 1 << 0;
        QTest::newRow("too wide: untouched") << 600 << 600;
    }
    void slidingDeviation()
    {
        QFETCH(int, window);
        QFETCH(int, used);
        std::vector<quint16> w(512);
        for (int i = 0; i < 512; ++i)
            w[size_t(i)] = quint16(1000 + 2 * i);   // a line: no deviation from any chord
        w[300] += 50;
        // A deviation is not negative, so -1 marks entries that were not written.
        std::vector<float> out(512, -1.0f);
        // The window is passed by reference and may come back changed, as 7 becomes 6, so the
        // later checks index with the returned size.
        int win = window;
        SlidingDeviation(w.data(), out.data(), win);
        QCOMPARE(win, used);
        if (used > 511) {
            QCOMPARE(out[0], -1.0f);
            return;
        }
        if (used == 0) {
            QCOMPARE(*std::max_element(out.begin(), out.end()), 0.0f);
            return;
        }
        QCOMPARE(out[0], 0.0f);
        QVERIFY(out[300 - used / 2] > 0.0f);   // windows over the bump deviate
        // The last full window starts at 511 - used, which is 505 for a window of 6; the tail of
        // the curve repeats its value.
        QCOMPARE(out[511], out[size_t(511 - used)]);
    }

    void findOnset()
    {
        std::vector<float> curve(512, 1.0f);
        for (int i = 0; i < 512; i += 2)
            curve[size_t(i)] = 1.2f;   // a baseline with spread
        for (int i = 200; i < 260; ++i)
            curve[size_t(i)] = 10.0f;
        // The raised stretch has 60 samples. Length 20 asks for 40 and accepts it; length 40 asks
        // for 80 and rejects it.
        QCOMPARE(FindOnset(curve.data(), 3.0f, 0, 0, 20, true), 200);
        QCOMPARE(FindOnset(curve.data(), 3.0f, 0, 0, 40, true), 511);    // shorter than twice the length
        QCOMPARE(FindOnset(curve.data(), 3.0f, 0, 600, 20, true), 511);  // nothing to scan
        // These 12 samples are fewer than the 40 otherwise required, and starting at 300 skips the
        // stretch at 200.
        for (int i = 500; i < 512; ++i)
            curve[size_t(i)] = 10.0f;
        QCOMPARE(FindOnset(curve.data(), 3.0f, 0, 300, 20, true), 500);   // still open when the scan ends
    }

    void variancePickFindsTheBurst_data()
    {
        QTest::addColumn<int>("onset");
        QTest::addColumn<bool>("varianceMode");
        QTest::newRow("onset 150") << 150 << true;
        QTest::newRow("onset 300") << 300 << true;
        QTest::newRow("onset 150, other mode") << 150 << false;
    }
    void variancePickFindsTheBurst()
    {
        QFETCH(int, onset);
        QFETCH(bool, varianceMode);
        const auto w = burstWave(2048, onset);
        const int pick = VariancePickWith(settings(varianceMode), w.data(), 20, true, 2048);
        // Five samples are half a period of the burst, or 10 us. The message prints the pick,
        // which QVERIFY alone would not show.
        QVERIFY2(std::abs(pick - onset) <= 5, qPrintable(QString::number(pick)));
    }

    void variancePickFromTheRecord()
    {
        const auto w = burstWave(2048, 150);
        gCtrlInfo.m_fJudgeVar = 3.0f;
        gCtrlInfo.m_iJudgeStart = 0;
        // The mode is given as text in the record, and it must match settings(true) on the other
        // side of the comparison.
        gCtrlInfo.m_strJudge = QString::fromUtf8("方差判读");
        QCOMPARE(VariancePick(2, w.data(), 20, true, 2048), VariancePickWith(settings(true), w.data(), 20, true, 2048));
    }

    void variancePickSpecialResults_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("flat");   // 1: a flat wave
        QTest::addColumn<int>("expected");
        QTest::newRow("window above 511") << 2048 << 600 << 0 << 511;
        QTest::newRow("flat wave: no onset") << 2048 << 20 << 1 << 511;
        QTest::newRow("no window") << 2048 << 0 << 0 << 511;
        // Without an onset the result is 511, but a wave of 100 samples has no such index, so its
        // last one, 99, is expected.
        QTest::newRow("short wave keeps the result inside it") << 100 << 20 << 1 << 99;
    }
    void variancePickSpecialResults()
    {
        QFETCH(int, count);
        QFETCH(int, window);
        QFETCH(int, flat);
        QFETCH(int, expected);
        std::vector<quint16> w = flat ? std::vector<quint16>(size_t(count), 2048) : burstWave(count, 150);
        QCOMPARE(VariancePickWith(settings(), w.data(), window, true, count), expected);
    }

    // Waves shorter than the 512 samples looked at, tiny windows: every call ends inside the wave.
    void variancePickEndsOnAnyInput_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("window");
        QTest::newRow("short burst wave") << 200 << 20;
        QTest::newRow("window 2, width 0") << 2048 << 2;
        QTest::newRow("window 3") << 2048 << 3;
        QTest::newRow("one sample") << 1 << 20;
    }
    void variancePickEndsOnAnyInput()
    {
        QFETCH(int, count);
        QFETCH(int, window);
        for (unsigned seed = 1; seed < 40; ++seed) {
            std::mt19937 rng(seed);
            // The onset depends on the length: 66 for 200 samples, 0 for a single one, and 682 for
            // 2048, which lies beyond the first 512 samples and leaves just noise there.
            std::vector<quint16> w = burstWave(count, count / 3, 1500, seed);
            if (seed % 3 == 0) {
                for (auto &s : w)
                    s = quint16(rng() % 4096);
            }
            // Seed modulo 2 and modulo 4 together run through the four combinations of mode and
            // flag, both for bursts and for the random waves at multiples of 3.
            const int pick = VariancePickWith(settings(seed % 2), w.data(), window, seed % 4 < 2, count);
            QVERIFY(pick >= 0 && pick < count);
        }
    }

    void refineByIntersection_data()
    {
        QTest::addColumn<bool>("varianceMode");
        QTest::newRow("variance mode: crossing with the baseline") << true;
        QTest::newRow("other mode: zero of the steepest fit") << false;
    }
    void refineByIntersection()
    {
        // A ramp of 20 per sample from sample 100: both candidates lie at its foot.
        QFETCH(bool, varianceMode);
        std::vector<quint16> w(512, 0);
        // The ramp reaches the 4095 limit at sample 305, far from the picks tried here.
        for (int i = 100; i < 512; ++i)
            w[size_t(i)] = quint16(std::min(4095, 20 * (i - 100)));
        const VarianceSettings s = settings(varianceMode);
        int pick = 104;
        // The pick is both input and output, so it is set anew before each call. Here 104 is 4
        // samples from the foot at 100, within the width of 8, and moves; 130 is 30 away and
        // stays.
        RefineByIntersection(w.data(), pick, 8, true, &s);
        QCOMPARE(pick, 100);
        pick = 130;   // farther than the width from the candidate: kept
        RefineByIntersection(w.data(), pick, 8, true, &s);
        QCOMPARE(pick, 130);
        pick = 3;     // too near the start for the windows: they stay at sample 0
        RefineByIntersection(w.data(), pick, 8, true, &s);
        QCOMPARE(pick, 0);
    }
};

// The generated main needs no display. The moc include must follow the class, since Q_OBJECT sits
// in a .cpp file and its generated code would otherwise not be linked.
QTEST_GUILESS_MAIN(TestPicks)
#include "tst_picks.moc"
