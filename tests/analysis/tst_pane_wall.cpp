// The hole-wall line on synthetic panes with walls planted as square bursts: automatic and local
// tracing, shifts, smoothing, wall times, the re-pick, and panes holding nonsense.
#include "PaneFixture.h"

#include "analysis/ChannelPane.h"

#include <QtTest>

#include <climits>

namespace {
// Planted wall of trace t: rising one sample per trace. The six smoothing passes keep a straight line
// except within twelve traces of either end, where the window is cut short.
int planted(int t) { return 130 + t; }
bool interior(int t, int T) { return t >= 12 && t < T - 12; }
// Where the onset pick lands on a square burst: the first sample whose 15-sample window energy is
// at most a fifth of the burst's, five samples before the burst.
int picked(int t) { return planted(t) - 5; }

void plantWalls(CChannelPane &p, int T = 40, int n = 512)
{
    PaneFixture::make(p, T, n, [](int t, int k) { return PaneFixture::burst(k, planted(t)); });
    p.m_nMinIndex = 46;
}
} // namespace

class TstPaneWall : public QObject
{
    Q_OBJECT

private slots:
    // A press anywhere near the wall of one trace traces the whole pane onto the planted wall.
    void automaticTracing_data()
    {
        QTest::addColumn<int>("trace");
        QTest::addColumn<int>("sample");
        QTest::newRow("middle, on the wall") << 20 << 150;
        QTest::newRow("middle, 25 samples out") << 20 << 175;
        QTest::newRow("first trace") << 0 << 120;
        QTest::newRow("last trace") << 39 << 170;
        QTest::newRow("beyond the last trace") << 400 << 160;
    }
    void automaticTracing()
    {
        QFETCH(int, trace);
        QFETCH(int, sample);
        CChannelPane p;
        plantWalls(p);
        p.m_fDelay = 4.0f;
        p.m_fZeroTime = 1.0f;
        p.SetWallPoint(trace, sample);
        for (int t = 0; t < 40; ++t) {
            QVERIFY2(std::abs(p.m_pWallIndex[size_t(t)] - picked(t)) <= (interior(t, 40) ? 1 : 6),
                     qPrintable(QStringLiteral("trace %1: %2 for %3").arg(t).arg(p.m_pWallIndex[size_t(t)]).arg(picked(t))));
            QCOMPARE(p.m_pWallTime[size_t(t)], float(p.m_pWallIndex[size_t(t)]) * 2.0f + 4.0f - 1.0f);
        }
    }

    // Local tracing changes the line only within ten traces of the press.
    void localTracing()
    {
        CChannelPane p;
        plantWalls(p, 60);
        std::fill(p.m_pWallIndex.begin(), p.m_pWallIndex.end(), 300);
        p.m_pTraceLine = p.m_pWallIndex;
        p.TraceWallLocal(25, 150);
        for (int t = 0; t < 60; ++t) {
            if (t >= 15 && t <= 35)
                QVERIFY2(std::abs(p.m_pWallIndex[size_t(t)] - picked(t)) <= 1, qPrintable(QString::number(t)));
            else
                QCOMPARE(p.m_pWallIndex[size_t(t)], 300);
        }
        QCOMPARE(p.m_pTraceLine, p.m_pWallIndex);
        QCOMPARE(p.m_pWallTime[20], float(p.m_pWallIndex[20]) * 2.0f);
        QCOMPARE(p.m_pWallTime[0], 0.0f);  // untouched
        // A single trace: nothing happens.
        CChannelPane one;
        PaneFixture::make(one, 1, 64, [](int, int k) { return PaneFixture::burst(k, 20); });
        one.m_pWallIndex[0] = 7;
        one.TraceWallLocal(0, 20);
        QCOMPARE(one.m_pWallIndex[0], 7);
    }

    // Shifts and smoothing keep the line in its range.
    void shiftsAndSmoothing_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<std::vector<int>>("before");
        QTest::addColumn<std::vector<int>>("after");
        // Range 46 .. 99 (sample image 100).
        QTest::newRow("out") << "out" << std::vector<int>{50, 99, 46, 10} << std::vector<int>{51, 99, 47, 46};
        QTest::newRow("in") << "in" << std::vector<int>{50, 99, 46, 200} << std::vector<int>{49, 98, 46, 99};
        QTest::newRow("window 0") << "smooth0" << std::vector<int>{50, 60, 70, 80} << std::vector<int>{50, 60, 70, 80};
        QTest::newRow("window 1") << "smooth1" << std::vector<int>{50, 60, 70, 80} << std::vector<int>{50, 60, 70, 80};
        QTest::newRow("window of all traces") << "smooth4" << std::vector<int>{50, 60, 70, 80}
                                              << std::vector<int>{50, 60, 70, 80};
        QTest::newRow("window 2") << "smooth2" << std::vector<int>{50, 60, 70, 81} << std::vector<int>{55, 60, 70, 75};
        QTest::newRow("window 3") << "smooth3" << std::vector<int>{50, 60, 70, 81} << std::vector<int>{55, 60, 70, 75};
    }
    void shiftsAndSmoothing()
    {
        QFETCH(QString, op);
        QFETCH(std::vector<int>, before);
        QFETCH(std::vector<int>, after);
        CChannelPane p;
        PaneFixture::make(p, 4, 200, [](int, int) { return 0.0f; });
        p.m_nMinIndex = 46;
        p.m_nSampleImage = 100;
        p.m_pWallIndex.assign(before.begin(), before.end());
        if (op == "out")
            p.ShiftWallOut();
        else if (op == "in")
            p.ShiftWallIn();
        else
            p.SmoothWall(op.mid(6).toInt());
        QCOMPARE(std::vector<int>(p.m_pWallIndex.begin(), p.m_pWallIndex.end()), after);
    }

    // Zero energy everywhere: a peak snap gives 0, kept in range: the lowest index.
    void flatTraceGivesTheLowestIndex()
    {
        CChannelPane p;
        PaneFixture::make(p, 5, 300, [](int, int) { return 0.0f; });
        p.m_nMinIndex = 46;
        p.SetWallPoint(2, 120);
        for (int w : p.m_pWallIndex)
            QCOMPARE(w, 46);
    }

    // The re-pick moves a wall at most five samples, towards the burst's onset.
    void refine()
    {
        CChannelPane p;
        PaneFixture::make(p, 2, 512, [](int, int k) { return PaneFixture::burst(k, 200); });
        p.m_pWallIndex = {185, 198};
        p.RefineWall();
        QCOMPARE(p.m_pWallIndex[0], 190);
        QVERIFY(p.m_pWallIndex[1] >= 193 && p.m_pWallIndex[1] <= 203);
        QCOMPARE(p.m_pWallIndexOrg, p.m_pWallIndex);
    }

    // Whatever the pane holds, no operation puts a wall index outside its trace.
    void nonsenseRanges_data()
    {
        QTest::addColumn<int>("minIndex");
        QTest::addColumn<int>("sampleImage");
        QTest::addColumn<int>("wall");
        QTest::newRow("no sample image") << 0 << 0 << 5;
        QTest::newRow("lowest index beyond the trace") << 5000 << 64 << 10;
        QTest::newRow("sample image beyond the trace") << 0 << 100000 << 63;
        QTest::newRow("negative lowest index") << -50 << 64 << -7;
        QTest::newRow("extreme walls") << 46 << 64 << INT_MAX;
        QTest::newRow("extreme negative walls") << 46 << 64 << INT_MIN;
    }
    void nonsenseRanges()
    {
        QFETCH(int, minIndex);
        QFETCH(int, sampleImage);
        QFETCH(int, wall);
        for (int op = 0; op < 7; ++op) {
            CChannelPane p;
            PaneFixture::make(p, 12, 64, [](int t, int k) { return PaneFixture::burst(k, 20 + t); });
            p.m_nMinIndex = minIndex;
            p.m_nSampleImage = sampleImage;
            std::fill(p.m_pWallIndex.begin(), p.m_pWallIndex.end(), wall);
            switch (op) {
            case 0: p.ShiftWallOut(); break;
            case 1: p.ShiftWallIn(); break;
            case 2: p.SmoothWall(5); break;
            case 3: p.SetWallPoint(3, wall); break;
            case 4: p.TraceWallLocal(-20, wall); break;
            case 5: p.TraceWallLocal(6, wall); break;
            case 6: p.RefineWall(); break;
            }
            for (int w : p.m_pWallIndex)
                // Local tracing pressed far above the pane does nothing: the walls stay as they were.
                QVERIFY2((w >= 0 && w < 64) || (op == 4 && w == wall),
                         qPrintable(QStringLiteral("op %1 gave %2").arg(op).arg(w)));
        }
    }
};

QTEST_GUILESS_MAIN(TstPaneWall)
#include "tst_pane_wall.moc"
