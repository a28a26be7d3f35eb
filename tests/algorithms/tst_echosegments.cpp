// Wall-echo segments: window width, low points, envelope peaks and the rewrite of a wave.
#include "algorithms/EchoSegments.h"

#include <QtTest>

#include <cmath>
#include <vector>

namespace {

// An echo: a triangle envelope of `amplitude` around `centre`, the sign alternating every sample.
void addEcho(std::vector<quint16> &w, int centre, int halfWidth, int amplitude)
{
    for (int i = std::max(0, centre - halfWidth); i <= std::min(int(w.size()) - 1, centre + halfWidth); ++i) {
        const int a = amplitude * (halfWidth - std::abs(i - centre)) / halfWidth;
        w[size_t(i)] = quint16(2048 + (i % 2 ? -a : a));
    }
}

// Transmit burst peaking at 10, strongest echo at 150, an echo a fifth as strong at 350, a small
// offset in the gap and in the tail (2 us per sample, window 4).
std::vector<quint16> testWave(int strongest = 2000, int later = 400)
{
    std::vector<quint16> w(600, 2048);
    addEcho(w, 10, 30, 1600);
    for (int i = 0; i < 10; ++i)   // the burst rises from the first sample
        w[size_t(i)] = quint16(2048 + (i % 2 ? -1 : 1) * 160 * i);
    addEcho(w, 150, 30, strongest);
    addEcho(w, 350, 30, later);
    for (int i = 200; i <= 300; ++i)
        w[size_t(i)] = 2051;
    for (int i = 450; i < 600; ++i)
        w[size_t(i)] = 2053;
    return w;
}

} // namespace

class TestEchoSegments : public QObject
{
    Q_OBJECT
private slots:
    void windowWidth_data()
    {
        QTest::addColumn<float>("interval");
        QTest::addColumn<int>("width");
        QTest::newRow("2 us") << 2.0f << 4;
        QTest::newRow("10 us raised to 2") << 10.0f << 2;
        QTest::newRow("1 us") << 1.0f << 7;
        QTest::newRow("0.5 us") << 0.5f << 13;
        QTest::newRow("no interval") << 0.0f << 2;
    }
    void windowWidth()
    {
        QFETCH(float, interval);
        QFETCH(int, width);
        QCOMPARE(EchoWindowWidth(interval), width);
    }

    void lowPoint_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<int>("expected");
        // magnitudes: 9 5 7 5 9 9 1 9
        QTest::newRow("backward, nearest of equal lows") << 4 << 4 << true << 3;
        QTest::newRow("backward from the first") << 0 << 4 << true << 0;
        QTest::newRow("backward near the start") << 2 << 4 << true << 1;
        QTest::newRow("forward") << 3 << 4 << false << 6;
        QTest::newRow("forward from the last") << 7 << 4 << false << 7;
        QTest::newRow("forward, nothing lower: next sample") << 6 << 2 << false << 7;
        QTest::newRow("negative index") << -1 << 4 << true << -1;
        QTest::newRow("index past the wave") << 8 << 4 << true << -1;
        QTest::newRow("width below 2") << 3 << 1 << true << -1;
        QTest::newRow("wave shorter than the width") << 3 << 9 << true << -1;
    }
    void lowPoint()
    {
        QFETCH(int, index);
        QFETCH(int, width);
        QFETCH(bool, backward);
        QFETCH(int, expected);
        const std::vector<quint16> w{2057, 2043, 2055, 2053, 2039, 2057, 2049, 2039};
        QCOMPARE(FindLowPoint(w.data(), int(w.size()), index, width, backward), expected);
    }

    void envelopePeaks_data()
    {
        QTest::addColumn<QList<int>>("magnitudes");
        QTest::addColumn<bool>("maxima");
        QTest::addColumn<QList<int>>("kept");   // indices of the kept entries
        QTest::newRow("inner peak") << QList<int>{1, 5, 2, 3, 1} << true << QList<int>{1, 3};
        QTest::newRow("first and last") << QList<int>{9, 5, 2, 3, 8} << true << QList<int>{0, 4};
        QTest::newRow("flat tops are no peaks") << QList<int>{1, 5, 5, 1} << true << QList<int>{};
        QTest::newRow("minima") << QList<int>{1, 5, 2, 3, 1} << false << QList<int>{0, 2, 4};
        QTest::newRow("two entries give nothing") << QList<int>{1, 5} << true << QList<int>{};
    }
    void envelopePeaks()
    {
        QFETCH(QList<int>, magnitudes);
        QFETCH(bool, maxima);
        QFETCH(QList<int>, kept);
        std::vector<EchoEntry> in;
        for (int i = 0; i < magnitudes.size(); ++i)
            in.push_back({i * 10, magnitudes[i]});
        std::vector<EchoEntry> out;
        QCOMPARE(KeepEnvelopePeaks(in, out, maxima), int(kept.size()));
        for (int i = 0; i < kept.size(); ++i)
            QCOMPARE(out[size_t(i)].index, kept[i] * 10);
    }

    void shortWaveUnchanged()
    {
        std::vector<quint16> w{2048, 3000, 1000, 2500, 2048, 1500, 2600, 2048};   // 2 windows of 4
        const auto before = w;
        FindEchoSegments(w.data(), 2.0f, true, int(w.size()));
        QCOMPARE(w, before);
        FindEchoSegments(w.data(), 2.0f, true, 2);
        FindEchoSegments(nullptr, 2.0f, true, 100);
        QCOMPARE(w, before);
    }

    // Three windows with one bump: the thinning would keep one entry, so every window gives its
    // entry; the one at sample 0 gives no segment.
    void unthinnedEnvelope()
    {
        std::vector<quint16> w(12, 2048);
        w[5] = 2148;
        FindEchoSegments(w.data(), 2.0f, true, 12);
        std::vector<quint16> expected(12, 2048);
        expected[5] = 2073;   // first segment, a quarter
        QCOMPARE(w, expected);
    }

    void rewrite()
    {
        const auto before = testWave();
        auto w = before;
        FindEchoSegments(w.data(), 2.0f, true, int(w.size()));
        // the transmit burst is the first segment: a quarter
        for (int i = 0; i <= 30; ++i)
            QCOMPARE(int(w[size_t(i)]) - 2048, int(0.25 * (int(before[size_t(i)]) - 2048)));
        // the strongest echo keeps its level
        for (int i = 140; i <= 160; ++i)
            QCOMPARE(w[size_t(i)], before[size_t(i)]);
        // the gap between segments keeps its samples
        for (int i = 220; i <= 280; ++i)
            QCOMPARE(w[size_t(i)], before[size_t(i)]);
        // the later echo, a fifth of the strongest, is raised five times
        for (int i = 330; i <= 370; ++i)
            QCOMPARE(int(w[size_t(i)]) - 2048, 5 * (int(before[size_t(i)]) - 2048));
        // everything after the last segment is silenced
        for (int i = 450; i < 600; ++i)
            QCOMPARE(w[size_t(i)], quint16(2048));
    }

    void raisedEchoLimits_data()
    {
        QTest::addColumn<int>("strongest");
        QTest::addColumn<int>("later");
        QTest::addColumn<int>("highOut");
        QTest::addColumn<int>("lowOut");
        QTest::newRow("products of exactly 2048 pass") << 2048 << 512 << 4096 << 0;
        // 16-bit samples beyond the 12 bits: the product is limited to 2047 either way
        QTest::newRow("larger products are limited") << 20000 << 4000 << 4095 << 1;
    }
    void raisedEchoLimits()
    {
        QFETCH(int, strongest);
        QFETCH(int, later);
        QFETCH(int, highOut);
        QFETCH(int, lowOut);
        std::vector<quint16> w(600, 2048);
        addEcho(w, 10, 30, 1600);
        for (int i = 0; i < 10; ++i)
            w[size_t(i)] = quint16(2048 + (i % 2 ? -1 : 1) * 160 * i);
        // single full-scale samples at the echo centres, the rest of each echo well below
        addEcho(w, 150, 30, std::min(strongest, 2000));
        addEcho(w, 350, 30, std::min(later, 2000));
        w[150] = quint16(std::min(2048 + strongest, 65535));
        w[151] = quint16(std::max(2048 - strongest, 0));
        w[350] = quint16(2048 + later);
        w[351] = quint16(2048 - std::min(later, 2048));
        FindEchoSegments(w.data(), 2.0f, true, int(w.size()));
        QCOMPARE(int(w[350]), highOut);
        QCOMPARE(int(w[351]), lowOut);
    }
};

QTEST_GUILESS_MAIN(TestEchoSegments)
#include "tst_echosegments.moc"
