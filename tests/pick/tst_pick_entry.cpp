// Entry of the pick: write-back, final times, the filter chain's lead-in and sections, refusals.

#include "algorithms/pick/AutoPick.h"
#include "pick/ToneBurst.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <vector>

// The outer layer of the pick is checked here: how samples are converted back, how core times
// become whole microseconds, how the filter chain starts up, and when a call is refused. Small
// static functions of CAutoPick are tested first with tables of values, then PickFirstArrival is
// run on whole waves. That call writes its result into the wave it is given, so tests that compare
// two runs or look for changes keep a copy made beforehand. Random waves use fixed seeds and are
// the same in each run.
class TestPickEntry : public QObject
{
    Q_OBJECT

private slots:
    void writeBack_data();
    void writeBack();
    void pickTimes_data();
    void pickTimes();
    void leadInLength_data();
    void leadInLength();
    void leadInRamp_data();
    void leadInRamp();
    void chainOffKeepsWave();
    void sectionsSettleOnTheirPassband();
    void sectionsWorkInPlace();
    void frequencyArgumentHasNoEffect();
    void startIndexHoldsArrivalBack();
    void refusedInput_data();
    void refusedInput();
};

void TestPickEntry::writeBack_data()
{
    QTest::addColumn<float>("working");
    QTest::addColumn<int>("sample");
    // The working value gets 2048 added and is then truncated, not rounded: -0.5 becomes 2047.5
    // and is stored as 2047, and 2047.9 becomes 4095.9 and is stored as 4095. The limits are 0 and
    // 65535, the range of the stored type, so a result above 12 bits is kept.
    QTest::newRow("below -2048 gives 0") << -2048.5f << 0;
    QTest::newRow("-2047.5 truncates to 0") << -2047.5f << 0;
    QTest::newRow("-2048 is not below and truncates to 0") << -2048.0f << 0;
    QTest::newRow("-0.5 truncates toward zero") << -0.5f << 2047;
    QTest::newRow("mid-scale") << 0.0f << 2048;
    QTest::newRow("top of 12 bits") << 2047.9f << 4095;
    QTest::newRow("no clamp at 4095") << 3000.0f << 5048;
    QTest::newRow("held to 16 bits") << 1e9f << 65535;
}

void TestPickEntry::writeBack()
{
    QFETCH(float, working);
    QFETCH(int, sample);
    QCOMPARE(int(CAutoPick::ToWaveSample(working)), sample);
}

void TestPickEntry::pickTimes_data()
{
    QTest::addColumn<float>("corePeak");
    QTest::addColumn<float>("coreArrival");
    QTest::addColumn<float>("delay");
    QTest::addColumn<float>("interval");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<int>("peak");
    QTest::addColumn<int>("arrival");
    // Times are in microseconds and the start index is in samples, so the two meet only through
    // the interval. A start index of 0 holds nothing back.
    QTest::newRow("plain times") << 40.0f << 20.0f << 0.0f << 2.0f << 100 << 0 << 40 << 20;
    QTest::newRow("truncated toward zero") << 40.9f << 20.9f << 0.0f << 2.0f << 100 << 0 << 40 << 20;
    QTest::newRow("delay taken off") << 130.0f << 110.0f << 100.0f << 2.0f << 100 << 0 << 30 << 10;
    // 8 us at 2 us per sample is sample 4, before the start index, so the arrival moves to 10 * 2
    // = 20 us. The peak is not moved by this rule.
    QTest::newRow("start index 10, arrival at sample 4: forced") << 20.0f << 8.0f << 0.0f << 2.0f << 100
                                                                 << 10 << 20 << 20;
    // The start index only counts while it is below 100 - 5 = 95. At 96 it is ignored and the
    // arrival stays at 8 us.
    QTest::newRow("start index 96 is not below count - 5") << 20.0f << 8.0f << 0.0f << 2.0f << 100 << 96
                                                          << 20 << 8;
    QTest::newRow("start index behind the arrival") << 40.0f << 30.0f << 0.0f << 2.0f << 100 << 10 << 40
                                                    << 30;
    // The two outputs treat a negative time differently: the peak goes to 0, the arrival to one
    // interval.
    QTest::newRow("negative arrival becomes one interval") << -5.0f << -3.0f << 0.0f << 2.0f << 100 << 0
                                                           << 0 << 2;
    QTest::newRow("one interval below 1 us truncates to 0") << -5.0f << -3.0f << 0.0f << 0.5f << 100 << 0
                                                            << 0 << 0;
    // Truncation comes before the test for a negative time. With the order reversed, -0.5 would be
    // replaced by one interval and give 2.
    QTest::newRow("-0.5 truncates to 0, not negative") << 3.0f << -0.5f << 0.0f << 2.0f << 100 << 0 << 3
                                                       << 0;
    // The last sample lies at (100 - 1) * 2 = 198 us. For a wave of one sample the same rule gives
    // 0 for both times.
    QTest::newRow("past the wave: held to the last sample") << 300.0f << 250.0f << 0.0f << 2.0f << 100
                                                            << 0 << 198 << 198;
    QTest::newRow("one-sample wave") << 7.0f << 5.0f << 0.0f << 2.0f << 1 << 0 << 0 << 0;
}

void TestPickEntry::pickTimes()
{
    QFETCH(float, corePeak);
    QFETCH(float, coreArrival);
    QFETCH(float, delay);
    QFETCH(float, interval);
    QFETCH(int, count);
    QFETCH(int, startIndex);
    int peak = -1, arrival = -1;
    CAutoPick::PickTimes(corePeak, coreArrival, delay, interval, count, startIndex, peak, arrival);
    QTEST(peak, "peak");
    QTEST(arrival, "arrival");
}

void TestPickEntry::leadInLength_data()
{
    QTest::addColumn<float>("interval");
    QTest::addColumn<int>("length");
    // n is 10 divided by the interval in whole microseconds, at least 8, and the lead-in is 4 * n
    // samples. At 4 us the division gives 2, which is raised to 8 and makes 32; at 1 us n stays 10
    // and makes 40.
    QTest::newRow("2 us: n = 5 raised to 8") << 2.0f << 32;
    QTest::newRow("1 us: n = 10") << 1.0f << 40;
    QTest::newRow("1.5 us truncates to 1") << 1.5f << 40;
    QTest::newRow("4 us") << 4.0f << 32;
    // An interval of 0.5 truncates to 0 and cannot be divided by, so this case has to be caught
    // before the division.
    QTest::newRow("below 1 us: the shortest") << 0.5f << 32;
    QTest::newRow("10 us: n = 1 raised to 8") << 10.0f << 32;
}

void TestPickEntry::leadInLength()
{
    QFETCH(float, interval);
    QTEST(CAutoPick::ChainLeadInLength(interval), "length");
    const std::vector<float> wave(64, 100.0f);
    // The lead-in is put in front of the wave, and its length has to be known to take it off
    // again, so both functions must agree.
    QCOMPARE(int(CAutoPick::ChainLeadIn(wave.data(), 64, interval).size()), CAutoPick::ChainLeadInLength(interval));
}

void TestPickEntry::leadInRamp_data()
{
    QTest::addColumn<float>("step");   // change per sample of the first samples
    QTest::addColumn<float>("start");  // first lead-in sample minus the first wave sample
    QTest::addColumn<float>("last");   // last lead-in sample minus the first wave sample
    // 2 us: lead-in of 32 samples, trend over the first 8.
    QTest::newRow("flat") << 0.0f << 0.0f << 0.0f;
    // The trend of 1 per sample is carried on backwards over 32 samples: the lead-in starts 32
    // below the first wave sample and ends 1 below it, so the filter meets no step.
    QTest::newRow("gentle rise continues backwards") << 1.0f << -32.0f << -1.0f;
    // At 500 per sample the lead-in would start 16000 away. It is held to half the 12-bit range,
    // and the slope shrinks with it to 2048 / 32 = 64 per sample, so the ramp still ends next to
    // the wave instead of staying flat at the limit.
    QTest::newRow("steep fall: starts exactly 2047 above") << -500.0f << 2047.0f << 64.0f;
    QTest::newRow("steep rise: starts exactly 2048 below") << 500.0f << -2048.0f << -64.0f;
}

void TestPickEntry::leadInRamp()
{
    QFETCH(float, step);
    std::vector<float> wave(64);
    // The wave stays level from sample 8 on, so a trend taken over more than the first 8 samples
    // would come out flatter than the step and fail the gentle row.
    for (int i = 0; i < 64; ++i)
        wave[size_t(i)] = 100.0f + step * float(i < 8 ? i : 8);
    const std::vector<float> lead = CAutoPick::ChainLeadIn(wave.data(), 64, 2.0f);
    QCOMPARE(int(lead.size()), 32);
    QTEST(lead.front() - wave[0], "start");
    QTEST(lead.back() - wave[0], "last");
}

void TestPickEntry::chainOffKeepsWave()
{
    std::mt19937 rng(3);
    std::vector<unsigned short> wave(2048);
    for (auto &s : wave)
        s = static_cast<unsigned short>(rng() % 4096);
    // The ends of the 12-bit range and of the stored type are set by hand, since random values may
    // miss them. They must survive the way to working values and back.
    wave[0] = 0;
    wave[1] = 4095;
    wave[2] = 65535;
    const std::vector<unsigned short> before = wave;
    int peak, arrival;
    // Both filters are switched off, so their cutoff frequencies are passed but must have no
    // influence.
    CAutoPick::PickFirstArrival(wave.data(), 2048, 2.0f, 0.0f, 30000.0f, 1, peak, arrival, false, 500.0f,
                                false, 500000.0f, 0);
    QVERIFY(wave == before);

    // The output starts at -1, a value the input does not contain (it runs from -3.5 to 2.5 in
    // whole steps), so a sample left unwritten would show.
    std::vector<float> in(100), out(100, -1.0f);
    for (int i = 0; i < 100; ++i)
        in[size_t(i)] = float(i % 7) - 3.5f;
    CAutoPick::FilterChain(in.data(), out.data(), 2.0f, false, 60000.0f, false, 100000.0f, 100);
    QVERIFY(in == out);
}

void TestPickEntry::sectionsSettleOnTheirPassband()
{
    // A constant passes the low-pass and is removed by the high-pass; both give whole numbers.
    const int n = 400;
    std::vector<float> level(size_t(n), 300.0f), low(static_cast<size_t>(n)), high(static_cast<size_t>(n));
    // The sections take the sampling period in seconds and the cutoff in hertz, while the chain
    // above takes microseconds. 2e-6 is the same 2 us.
    CAutoPick::LowPassSection(level.data(), low.data(), n, 2e-6f, 100000.0f);
    CAutoPick::HighPassSection(level.data(), high.data(), n, 2e-6f, 60000);
    // The first two samples must already be at the level. A section that started from 0 would
    // climb to it and put a false rise at the start of the wave.
    QCOMPARE(low[0], 300.0f);
    QCOMPARE(low[1], 300.0f);
    QCOMPARE(low[size_t(n - 1)], 300.0f);
    QCOMPARE(high[size_t(n - 1)], 0.0f);
    for (int i = 0; i < n; ++i) {
        QCOMPARE(high[size_t(i)], std::trunc(high[size_t(i)]));
        QCOMPARE(low[size_t(i)], std::trunc(low[size_t(i)]));
    }
    // An alternating wave at half the sampling rate is stopped by the low-pass, passed by the
    // high-pass.
    std::vector<float> nyquist(static_cast<size_t>(n));
    // 2 us per sample is 500 kHz, so this wave is at 250 kHz, far above both cutoffs. Only the
    // last sample is judged, after the start-up has died away.
    for (int i = 0; i < n; ++i)
        nyquist[size_t(i)] = (i % 2) ? 1000.0f : -1000.0f;
    CAutoPick::LowPassSection(nyquist.data(), low.data(), n, 2e-6f, 30000.0f);
    CAutoPick::HighPassSection(nyquist.data(), high.data(), n, 2e-6f, 20000);
    QVERIFY(std::fabs(low[size_t(n - 1)]) < 50.0f);
    QVERIFY(std::fabs(high[size_t(n - 1)]) > 800.0f);
}

void TestPickEntry::sectionsWorkInPlace()
{
    std::mt19937 rng(5);
    std::vector<float> in(300);
    // Whole numbers from -1000 to 1000 with no pattern make a sample overwritten too early change
    // the samples after it.
    for (auto &v : in)
        v = float(int(rng() % 2001) - 1000);
    std::vector<float> outLow(300), outHigh(300);
    CAutoPick::LowPassSection(in.data(), outLow.data(), 300, 1e-6f, 80000.0f);
    CAutoPick::HighPassSection(in.data(), outHigh.data(), 300, 1e-6f, 20000);
    // The recursion needs earlier inputs as well as earlier outputs. When both share a buffer the
    // inputs must be saved before they are overwritten, or these results would part from the ones
    // in separate buffers.
    std::vector<float> low = in, high = in;
    CAutoPick::LowPassSection(low.data(), low.data(), 300, 1e-6f, 80000.0f);
    CAutoPick::HighPassSection(high.data(), high.data(), 300, 1e-6f, 20000);
    QVERIFY(low == outLow);
    QVERIFY(high == outHigh);
    // A period of 0 leaves a copy.
    CAutoPick::LowPassSection(in.data(), low.data(), 300, 0.0f, 80000.0f);
    QVERIFY(low == in);
}

void TestPickEntry::frequencyArgumentHasNoEffect()
{
    toneburst::Burst b;
    b.snrDb = 30.0f;
    // Two equal copies are needed because the first call filters its wave in place; a second call
    // on the same buffer would get different input.
    std::vector<unsigned short> w1 = toneburst::make(b), w2 = w1;
    int p1, a1, p2, a2;
    const int r1 = CAutoPick::PickFirstArrival(w1.data(), b.count, b.interval, 0.0f, 30000.0f, 1, p1, a1, true,
                                               60000.0f, true, 100000.0f, 0);
    const int r2 = CAutoPick::PickFirstArrival(w2.data(), b.count, b.interval, 0.0f, 45000.0f, 1, p2, a2, true,
                                               60000.0f, true, 100000.0f, 0);
    QCOMPARE(r1, r2);
    QCOMPARE(p1, p2);
    QCOMPARE(a1, a2);
    // The written waves are compared as well, so the frequency argument may not influence the
    // filtering either.
    QVERIFY(w1 == w2);
}

void TestPickEntry::startIndexHoldsArrivalBack()
{
    // The echo starts at sample 200; an earliest accepted sample of 700 holds the arrival there.
    toneburst::Burst b;
    b.onset = 200.0;
    b.snrDb = 30.0f;
    std::vector<unsigned short> w = toneburst::make(b);
    int peak, arrival;
    // The filters are off, so the arrival is held back by the start index alone. This needs 700 to
    // be below the sample count less 5, otherwise the index would be ignored.
    CAutoPick::PickFirstArrival(w.data(), b.count, b.interval, 0.0f, 30000.0f, 1, peak, arrival, false, 500.0f,
                                false, 500000.0f, 700);
    QVERIFY2(arrival >= int(700 * b.interval), qPrintable(QString::number(arrival)));
}

void TestPickEntry::refusedInput_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<float>("interval");
    QTest::addColumn<float>("delay");
    QTest::addColumn<bool>("nullWave");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("no wave") << 100 << 2.0f << 0.0f << true;
    QTest::newRow("no samples") << 0 << 2.0f << 0.0f << false;
    QTest::newRow("negative count") << -5 << 2.0f << 0.0f << false;
    // The wave has 10001 samples, so this row stays inside its own memory, and the refusal rests
    // on the count alone.
    QTest::newRow("longer than the refinement buffer") << 10001 << 2.0f << 0.0f << false;
    QTest::newRow("zero interval") << 100 << 0.0f << 0.0f << false;
    QTest::newRow("negative interval") << 100 << -2.0f << 0.0f << false;
    // Comparisons with a NaN are false, so a plain test for an interval of 0 or less lets it
    // through. It has to be asked for separately, and the same goes for the delay.
    QTest::newRow("interval not a number") << 100 << nan << 0.0f << false;
    QTest::newRow("infinite interval") << 100 << inf << 0.0f << false;
    QTest::newRow("interval too fine") << 100 << 1e-4f << 0.0f << false;
    QTest::newRow("delay not a number") << 100 << 2.0f << nan << false;
}

void TestPickEntry::refusedInput()
{
    QFETCH(int, count);
    QFETCH(float, interval);
    QFETCH(float, delay);
    QFETCH(bool, nullWave);
    std::vector<unsigned short> wave(10001, 3000);
    const std::vector<unsigned short> before = wave;
    // Both outputs start at 77, so a refusal that returned without setting them would be noticed.
    // Callers may read them as 0 after any of these refusals.
    int peak = 77, arrival = 77;
    const int r = CAutoPick::PickFirstArrival(nullWave ? nullptr : wave.data(), count, interval, delay, 30000.0f,
                                              1, peak, arrival, true, 60000.0f, true, 100000.0f, 0);
    QCOMPARE(r, 0);
    QCOMPARE(peak, 0);
    QCOMPARE(arrival, 0);
    // The filters are switched on, so a wave processed before its input was checked would come
    // back changed. Refusal must come before the first write.
    QVERIFY(wave == before);
}

QTEST_APPLESS_MAIN(TestPickEntry)
#include "tst_pick_entry.moc"
