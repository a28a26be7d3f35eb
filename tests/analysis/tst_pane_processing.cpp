// Processing of a pane's traces on small synthetic panes, each step against values worked out by hand.
#include "PaneFixture.h"

#include "analysis/ChannelPane.h"

#include <QtTest>

#include <cmath>

class TstPaneProcessing : public QObject
{
    Q_OBJECT

    static std::vector<float> trace(const CChannelPane &p, int t)
    {
        std::vector<float> v(static_cast<size_t>(p.m_nSamples));
        for (int k = 0; k < p.m_nSamples; ++k)
            v[size_t(k)] = p.Sample(t, k);
        return v;
    }

private slots:
    // Each trace scaled to a largest absolute value of 2047; a trace of zeros stays.
    void normalize()
    {
        CChannelPane p;
        PaneFixture::make(p, 3, 4, [](int t, int k) { return t == 1 ? 0.0f : (t == 0 ? 100.0f * k : -250.0f + 50.0f * k); });
        p.NormalizeWaves();
        QCOMPARE(trace(p, 0), (std::vector<float>{0.0f, 2047.0f * (100.0f / 300.0f), 2047.0f * (200.0f / 300.0f), 2047.0f}));
        QCOMPARE(trace(p, 1), (std::vector<float>{0, 0, 0, 0}));
        QCOMPARE(p.Trace(2)[0], -2047.0f);
    }

    // Every trace brought to the pane's mean absolute level; zero traces and a zero pane stay.
    void balance()
    {
        CChannelPane p;
        PaneFixture::make(p, 3, 2, [](int t, int k) { return t == 0 ? (k ? -10.0f : 10.0f) : t == 1 ? 0.0f : 50.0f; });
        const std::vector<float> before(PaneFixture::values(p));
        p.BalanceWaves();
        // Pane level (20 + 0 + 100) / 6 = 20.
        QCOMPARE(trace(p, 0), (std::vector<float>{20.0f, -20.0f}));
        QCOMPARE(trace(p, 1), (std::vector<float>{0.0f, 0.0f}));
        QCOMPARE(trace(p, 2), (std::vector<float>{20.0f, 20.0f}));
        QVERIFY(p.RestoreProcData());  // the snapshot
        QCOMPARE(PaneFixture::values(p), before);
        CChannelPane zero;
        PaneFixture::make(zero, 2, 3, [](int, int) { return 0.0f; });
        zero.BalanceWaves();
        QCOMPARE(PaneFixture::values(zero), std::vector<float>(6, 0.0f));
    }

    // Less the mean of the trace and its neighbours, from the snapshot only.
    void removeBackground()
    {
        CChannelPane p;
        PaneFixture::make(p, 4, 1, [](int t, int) { return float(t * t); });  // 0 1 4 9
        p.RemoveBackground();
        QCOMPARE(trace(p, 0)[0], 0.0f - 0.5f);
        QCOMPARE(trace(p, 1)[0], 1.0f - 5.0f / 3.0f);
        QCOMPARE(trace(p, 2)[0], 4.0f - 14.0f / 3.0f);
        QCOMPARE(trace(p, 3)[0], 9.0f - 6.5f);
        CChannelPane one;
        PaneFixture::make(one, 1, 3, [](int, int k) { return 5.0f + k; });
        one.RemoveBackground();
        QCOMPARE(trace(one, 0), (std::vector<float>{0, 0, 0}));
    }

    // Damping outside ten samples behind the wall.
    void cutMudNoise_data()
    {
        QTest::addColumn<int>("wall");
        QTest::newRow("wall at 0") << 0;
        QTest::newRow("wall inside") << 20;
        QTest::newRow("wall near the end") << 36;
        QTest::newRow("wall unset") << -1;
        QTest::newRow("wall far beyond") << 1000000;
    }
    void cutMudNoise()
    {
        QFETCH(int, wall);
        CChannelPane p;
        PaneFixture::make(p, 1, 40, [](int, int) { return 100.0f; });
        p.m_pWallIndex[0] = wall;
        p.CutMudNoise();
        for (int k = 0; k < 40; ++k) {
            const bool kept = k >= qint64(wall) + 4 && k <= qint64(wall) + 13;
            const float f = float(std::exp(double(-0.0075f) * std::fabs(double(k) - (double(wall) + 9))));
            QCOMPARE(p.Trace(0)[k], kept ? 100.0f : 100.0f * f);
        }
        if (wall == 0) {
            QCOMPARE(p.Trace(0)[0], 100.0f * float(std::exp(double(-0.0075f) * 9)));
            QCOMPARE(p.Trace(0)[14], 100.0f * float(std::exp(double(-0.0075f) * 5)));
        }
    }

    // "原始数据" brings back the traces as loaded whatever ran; "处理数据" after step 1 the traces
    // with the background removed at their balanced level.
    void restore()
    {
        CChannelPane p;
        PaneFixture::make(p, 5, 8, [](int t, int k) { return float((t * 37 + k * 11) % 23) - 11.0f; });
        const std::vector<float> loaded(PaneFixture::values(p));
        QCOMPARE(int(loaded.size()), 5 * 8);
        p.RestoreProcData();  // nothing processed yet: the traces as loaded
        QCOMPARE(PaneFixture::values(p), loaded);
        QVERIFY(!p.WaveMade());
        p.BalanceWaves();
        QVERIFY(p.WaveMade());  // the first step that changes the traces makes the float matrix
        p.RemoveBackground();
        const std::vector<float> removed(PaneFixture::values(p));
        p.BalanceWaves();
        p.NormalizeWaves();
        QVERIFY(PaneFixture::values(p) != removed);
        p.RestoreProcData();
        QCOMPARE(PaneFixture::values(p), removed);
        p.CutMudNoise();
        p.RestoreOrgData();
        QCOMPARE(PaneFixture::values(p), loaded);
        QVERIFY(!p.WaveMade());  // back to the 16-bit traces alone
        p.RestoreProcData();      // the snapshot outlives the original's restore
        QCOMPARE(PaneFixture::values(p), removed);
    }

    void envelopeAndBoxSmooth()
    {
        CChannelPane p;
        PaneFixture::make(p, 3, 12, [](int t, int k) { return k == 6 ? (t == 1 ? -110.0f : 0.0f) : 0.0f; });
        p.EnvelopeWaves();
        // Mean of |x| over the 11 samples around each, fewer at the ends.
        QCOMPARE(p.Trace(1)[6], 10.0f);
        QCOMPARE(p.Trace(1)[0], 0.0f);
        QCOMPARE(p.Trace(1)[1], 110.0f / 7.0f);
        QCOMPARE(p.Trace(1)[11], 110.0f / 6.0f);
        CChannelPane b;
        PaneFixture::make(b, 3, 3, [](int t, int k) { return t == 1 && k == 1 ? 9.0f : 0.0f; });
        b.BoxSmoothWaves(3, 3);
        QCOMPARE(b.Trace(1)[1], 1.0f);
        QCOMPARE(b.Trace(0)[0], 9.0f / 4.0f);
        QCOMPARE(b.Trace(0)[1], 9.0f / 6.0f);
    }

    // A box as tall as the pane or taller averages every trace; its samples window stays its own.
    void boxSmoothBeyondThePane()
    {
        CChannelPane p;
        PaneFixture::make(p, 3, 2, [](int t, int k) { return k == 0 ? float(t * t * 3) : 6.0f; });  // 0 3 12
        p.BoxSmoothWaves(1000, 1);
        QCOMPARE(PaneFixture::values(p), (std::vector<float>{5.0f, 6.0f, 5.0f, 6.0f, 5.0f, 6.0f}));
    }

    // Traces written through Trace() are no step's result: the next snapshot is a copy of them.
    void snapshotOfWrittenTraces()
    {
        CChannelPane p;
        PaneFixture::make(p, 2, 3, [](int t, int k) { return float(10 * t + k); });
        p.Trace(1)[2] = 99.5f;
        const std::vector<float> written(PaneFixture::values(p));
        p.BalanceWaves();
        QVERIFY(PaneFixture::values(p) != written);
        QVERIFY(p.RestoreProcData());
        QCOMPARE(PaneFixture::values(p), written);
        QVERIFY(p.RestoreOrgData());
        QCOMPARE(p.Sample(1, 2), 12.0f);
    }

    // The two step buttons' sequences on an empty pane do nothing and do not fail.
    void emptyPane()
    {
        CChannelPane p;
        p.BalanceWaves();
        p.RemoveBackground();
        p.CutMudNoise();
        p.NormalizeWaves();
        p.RestoreOrgData();
        p.RestoreProcData();
        QVERIFY(p.m_pWave.empty());
    }
};

QTEST_GUILESS_MAIN(TstPaneProcessing)
#include "tst_pane_processing.moc"
