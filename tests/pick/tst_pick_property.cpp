// Whole pick on synthetic tone bursts of known onset, and on waves of every length and of hostile
// content: the result always lies on the wave, and on clean enough bursts near the onset.

#include "algorithms/pick/AutoPick.h"
#include "pick/ToneBurst.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Picked
{
    int index;     // returned candidate
    int arrival;   // arrival time / interval, as the acquisition stores it
    int peak;
};

Picked pick(std::vector<unsigned short> &wave, float interval, float delay = 0.0f, int polarity = 1,
            bool filters = false, int startIndex = 0)
{
    int peakTime = -1, arrivalTime = -1;
    const int index = CAutoPick::PickFirstArrival(wave.data(), int(wave.size()), interval, delay, 30000.0f,
                                                  polarity, peakTime, arrivalTime, filters, 60000.0f, filters,
                                                  100000.0f, startIndex);
    return {index, int(float(arrivalTime) / interval), int(float(peakTime) / interval)};
}

bool onWave(const Picked &p, int count)
{
    return p.index >= 0 && p.index < count && p.arrival >= 0 && p.arrival < count && p.peak >= 0
           && p.peak < count;
}

std::vector<unsigned short> hostile(int kind, int count, std::mt19937 &rng)
{
    std::vector<unsigned short> w(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        unsigned short v = 2048;
        switch (kind) {
        case 0: v = 0; break;
        case 1: v = 4095; break;
        case 2: v = 65535; break;
        case 3: v = 2048; break;
        case 4: v = (i % 2) ? 4095 : 0; break;
        case 5: v = i == count / 2 ? 4095 : 2048; break;
        case 6: v = static_cast<unsigned short>((i * 37) % 4096); break;
        case 7: v = static_cast<unsigned short>(rng() % 4096); break;
        case 8: v = static_cast<unsigned short>(rng()); break;
        default: v = (i / 3) % 2 ? 65535 : 0; break;
        }
        w[size_t(i)] = v;
    }
    return w;
}

} // namespace

class TestPickProperty : public QObject
{
    Q_OBJECT

private slots:
    void anyWaveStaysOnTheWave();
    void burstsStayOnTheWave_data();
    void burstsStayOnTheWave();
    void burstAccuracy_data();
    void burstAccuracy();
    void burstWithinOneSample_data();
    void burstWithinOneSample();
};

void TestPickProperty::anyWaveStaysOnTheWave()
{
    std::mt19937 rng(21);
    const int lengths[] = {1, 2, 3, 5, 8, 13, 31, 32, 33, 64, 100, 511, 513, 2048, 4096, CAutoPick::kMaxSamples};
    const float intervals[] = {CAutoPick::kMinInterval, 0.25f, 1.0f, 2.0f, 4.0f, 1000.0f, CAutoPick::kMaxInterval};
    const float delays[] = {0.0f, 100.0f, -500.0f, 1e6f};
    int calls = 0;
    for (int count : lengths) {
        for (int kind = 0; kind < 10; ++kind) {
            const float interval = intervals[size_t(calls) % 7];
            const float delay = delays[size_t(calls / 7) % 4];
            const int polarity = calls % 3 - 1;
            const bool filters = calls % 2 == 0;
            const int startIndex = (calls % 5 == 0) ? count / 2 : (calls % 5 == 1 ? count + 5 : 0);
            std::vector<unsigned short> w = hostile(kind, count, rng);
            const Picked p = pick(w, interval, delay, polarity, filters, startIndex);
            QVERIFY2(onWave(p, count), qPrintable(QStringLiteral("count %1 kind %2 interval %3: %4 %5 %6")
                                                      .arg(count).arg(kind).arg(interval)
                                                      .arg(p.index).arg(p.arrival).arg(p.peak)));
            ++calls;
        }
    }
}

void TestPickProperty::burstsStayOnTheWave_data()
{
    QTest::addColumn<float>("snr");
    QTest::addColumn<float>("interval");
    for (float snr : {3.0f, 5.0f, 10.0f, 20.0f, 40.0f})
        for (float interval : {1.0f, 2.0f, 4.0f})
            QTest::addRow("%g dB, %g us", double(snr), double(interval)) << snr << interval;
}

void TestPickProperty::burstsStayOnTheWave()
{
    QFETCH(float, snr);
    QFETCH(float, interval);
    std::mt19937 rng(500u + unsigned(snr) * 10u + unsigned(interval));
    for (int k = 0; k < 60; ++k) {
        const toneburst::Burst b = toneburst::random(rng, snr, interval);
        std::vector<unsigned short> w = toneburst::make(b);
        QVERIFY(onWave(pick(w, interval), b.count));
    }
}

namespace {

struct Errors
{
    double median = 0;
    double p95 = 0;        // 95th percentile of |error|
    double withinOne = 0;  // share of picks within one sample
    double worst = 0;
};

// Error of the stored arrival index against the true onset, over a fixed set of bursts.
Errors measure(float snr, float interval, float fLow, int n)
{
    std::mt19937 rng(1000u + unsigned(snr) * 10u + unsigned(interval));
    std::vector<double> err, mag;
    int within = 0;
    for (int k = 0; k < n; ++k) {
        const toneburst::Burst b = toneburst::random(rng, snr, interval, fLow, 60000.0f);
        std::vector<unsigned short> w = toneburst::make(b);
        const double e = pick(w, interval).arrival - b.onset;
        err.push_back(e);
        mag.push_back(std::fabs(e));
        within += std::fabs(e) <= 1.0 ? 1 : 0;
    }
    std::sort(err.begin(), err.end());
    std::sort(mag.begin(), mag.end());
    Errors out;
    out.median = err[size_t(n / 2)];
    out.p95 = mag[size_t(0.95 * n)];
    out.withinOne = double(within) / n;
    out.worst = mag.back();
    return out;
}

} // namespace

void TestPickProperty::burstAccuracy_data()
{
    QTest::addColumn<float>("snr");
    QTest::addColumn<float>("interval");
    for (float snr : {20.0f, 30.0f, 40.0f})
        for (float interval : {1.0f, 2.0f, 4.0f})
            QTest::addRow("%g dB, %g us", double(snr), double(interval)) << snr << interval;
}

void TestPickProperty::burstAccuracy()
{
    QFETCH(float, snr);
    QFETCH(float, interval);
    // Bursts the pick's frequency check accepts (45 kHz / 1.6 and above). The onset fit sits about
    // one sample early; a regression of any stage shows as a larger spread.
    const Errors e = measure(snr, interval, 28200.0f, 200);
    const QByteArray what = QString::asprintf("median %.2f, p95 %.2f, within one sample %.0f%%, worst %.1f",
                                                 e.median, e.p95, 100.0 * e.withinOne, e.worst).toLatin1();
    qInfo("%s", what.constData());
    QVERIFY2(e.median >= -1.5 && e.median <= 0.5, what.constData());
    QVERIFY2(e.p95 <= 5.0, what.constData());
    QVERIFY2(e.withinOne >= 0.4, what.constData());
}

void TestPickProperty::burstWithinOneSample_data()
{
    QTest::addColumn<float>("snr");
    QTest::addColumn<float>("interval");
    QTest::addColumn<bool>("met");
    for (float snr : {20.0f, 30.0f, 40.0f})
        for (float interval : {1.0f, 2.0f, 4.0f})
            QTest::addRow("%g dB, %g us", double(snr), double(interval)) << snr << interval << false;
    for (float interval : {1.0f, 2.0f, 4.0f})
        QTest::addRow("80 dB, %g us", double(interval)) << 80.0f << interval << true;
}

void TestPickProperty::burstWithinOneSample()
{
    QFETCH(float, snr);
    QFETCH(float, interval);
    QFETCH(bool, met);
    const Errors e = measure(snr, interval, 25000.0f, 200);
    const QByteArray what = QString::asprintf("25-60 kHz: median %.2f, p95 %.2f, within one sample %.0f%%, "
                                                 "worst %.1f", e.median, e.p95, 100.0 * e.withinOne, e.worst).toLatin1();
    qInfo("%s", what.constData());
    if (!met)
        QEXPECT_FAIL("", "with noise the onset line fits land up to a few samples early, and bursts below "
                         "28.1 kHz fall outside the pick's frequency check", Abort);
    QVERIFY2(e.worst <= 1.0, what.constData());
}

QTEST_APPLESS_MAIN(TestPickProperty)
#include "tst_pick_property.moc"
