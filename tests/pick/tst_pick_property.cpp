// Whole pick on synthetic tone bursts of known onset, and on waves of every length and of hostile
// content: the result always lies on the wave, and on clean enough bursts near the onset.

#include "algorithms/pick/AutoPick.h"
#include "algorithms/Algorithm.h"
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
    void burstOnsetBound_data();
    void burstOnsetBound();
    void filteredBurstsHaveNoGrossPick_data();
    void filteredBurstsHaveNoGrossPick();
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
    double worstPeriods = 0;   // the worst |error| in periods of its burst
};

// Error of the stored arrival index against the true onset, over a fixed set of bursts.
Errors measure(float snr, float interval, float fLow, int n)
{
    std::mt19937 rng(1000u + unsigned(snr) * 10u + unsigned(interval));
    std::vector<double> err, mag;
    int within = 0;
    double worstPeriods = 0;
    for (int k = 0; k < n; ++k) {
        const toneburst::Burst b = toneburst::random(rng, snr, interval, fLow, 60000.0f);
        std::vector<unsigned short> w = toneburst::make(b);
        const double e = pick(w, interval).arrival - b.onset;
        err.push_back(e);
        mag.push_back(std::fabs(e));
        within += std::fabs(e) <= 1.0 ? 1 : 0;
        worstPeriods = std::max(worstPeriods, std::fabs(e) * b.frequency * b.interval * 1e-6);
    }
    std::sort(err.begin(), err.end());
    std::sort(mag.begin(), mag.end());
    Errors out;
    out.median = err[size_t(n / 2)];
    out.p95 = mag[size_t(0.95 * n)];
    out.withinOne = double(within) / n;
    out.worst = mag.back();
    out.worstPeriods = worstPeriods;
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

void TestPickProperty::burstOnsetBound_data()
{
    QTest::addColumn<float>("snr");
    QTest::addColumn<float>("interval");
    for (float snr : {20.0f, 30.0f, 40.0f, 80.0f})
        for (float interval : {1.0f, 2.0f, 4.0f})
            QTest::addRow("%g dB, %g us", double(snr), double(interval)) << snr << interval;
}

void TestPickProperty::burstOnsetBound()
{
    QFETCH(float, snr);
    QFETCH(float, interval);
    // The pick aims at the onset its line fit finds on the first half-wave, which is within one
    // sample of the burst's start on a clean wave. With noise the fit lands up to a few samples
    // early, and bursts below 28.1 kHz fall outside the frequency check (the pick then works with
    // 45 kHz): that is the bound it meets, 95 % within 5 samples and none beyond two periods.
    const Errors e = measure(snr, interval, 25000.0f, 200);
    const QByteArray what = QString::asprintf("25-60 kHz: median %.2f, p95 %.2f, within one sample %.0f%%, "
                                                 "worst %.1f (%.2f periods)", e.median, e.p95, 100.0 * e.withinOne,
                                                 e.worst, e.worstPeriods).toLatin1();
    qInfo("%s", what.constData());
    if (snr >= 80.0f) {
        QVERIFY2(e.worst <= 1.0, what.constData());
    } else {
        QVERIFY2(e.p95 <= 5.0, what.constData());
        QVERIFY2(e.worstPeriods <= 2.0, what.constData());
    }
}

namespace {

// The band filter as the acquisition step runs it on every stored wave.
void acquisitionFilter(std::vector<unsigned short> &w, float interval)
{
    CAlgorithm::FilterWave(w.data(), w.data(), interval, true, 60000.0f, true, 100000.0f, int(w.size()));
}

// A burst whose signal-to-noise ratio holds in the filtered wave, the one the pick sees: the
// filter passes the echo and the white noise by different amounts, measured here on each alone.
toneburst::Burst filteredBurst(std::mt19937 &rng, float snrDb, float interval, bool gaussian)
{
    toneburst::Burst b;
    b.interval = interval;
    b.frequency = static_cast<float>(toneburst::uniform(rng, 30000.0, 60000.0));
    b.onset = toneburst::uniform(rng, 150.0, 1800.0);
    b.amplitude = static_cast<float>(toneburst::uniform(rng, 300.0, 1500.0));
    b.cycles = static_cast<float>(toneburst::uniform(rng, 2.0, 6.0));
    b.gaussianEnvelope = gaussian;
    b.snrDb = snrDb;
    b.seed = static_cast<uint32_t>(rng());

    toneburst::Burst echo = b;
    echo.noiseSigma = 0.0;
    std::vector<unsigned short> e = toneburst::make(echo);
    acquisitionFilter(e, interval);
    double peak = 0;
    for (unsigned short v : e)
        peak = std::max(peak, std::fabs(double(v) - 2048.0));
    toneburst::Burst noise = b;
    noise.amplitude = 0.0f;
    noise.noiseSigma = 100.0;
    std::vector<unsigned short> n = toneburst::make(noise);
    acquisitionFilter(n, interval);
    double power = 0;
    for (size_t i = 100; i < n.size(); ++i)   // past the filter's settling
        power += (double(n[i]) - 2048.0) * (double(n[i]) - 2048.0);
    const double gain = std::sqrt(power / double(n.size() - 100)) / 100.0;
    b.noiseSigma = peak / std::sqrt(2.0) / std::pow(10.0, snrDb / 20.0) / gain;
    return b;
}

} // namespace

void TestPickProperty::filteredBurstsHaveNoGrossPick_data()
{
    QTest::addColumn<bool>("gaussian");
    QTest::addColumn<float>("snr");
    QTest::addColumn<float>("interval");
    for (bool gaussian : {false, true})
        for (float snr : {20.0f, 30.0f, 40.0f})
            for (float interval : {1.0f, 2.0f, 4.0f})
                QTest::addRow("%s, %g dB, %g us", gaussian ? "short echo" : "ringing echo", double(snr),
                              double(interval))
                    << gaussian << snr << interval;
}

void TestPickProperty::filteredBurstsHaveNoGrossPick()
{
    QFETCH(bool, gaussian);
    QFETCH(float, snr);
    QFETCH(float, interval);
    // Echoes of 30-60 kHz anywhere from sample 150 to 1800 behind noise, band filtered as the
    // acquisition stores them and picked as it picks them. A short echo's first half-wave is lost
    // in the noise, so its pick may sit a period or so late; a gross pick is one further from the
    // onset than two periods of the echo and 40 us (20 samples at 2 us).
    std::mt19937 rng(3000u + unsigned(snr) * 10u + unsigned(interval) + (gaussian ? 7u : 0u));
    std::vector<double> err;
    for (int k = 0; k < 200; ++k) {
        const toneburst::Burst b = filteredBurst(rng, snr, interval, gaussian);
        std::vector<unsigned short> w = toneburst::make(b);
        acquisitionFilter(w, interval);
        const double e = pick(w, interval).arrival - b.onset;
        const double allowed = std::max(2.0 * 1e6 / b.frequency, 40.0) / interval;
        QVERIFY2(std::fabs(e) <= allowed,
                 qPrintable(QStringLiteral("burst %1: %2 Hz, onset %3, error %4 samples")
                                .arg(k).arg(double(b.frequency)).arg(b.onset).arg(e)));
        err.push_back(e);
    }
    std::sort(err.begin(), err.end());
    qInfo("median %.1f, 5-95 %% %.1f to %.1f samples", err[err.size() / 2], err[err.size() / 20],
          err[err.size() * 19 / 20]);
}

QTEST_APPLESS_MAIN(TestPickProperty)
#include "tst_pick_property.moc"
