// Pointer arithmetic of the analysis window without a window: the screen areas of a press, the
// sample under a column, and manual tracing strokes applied to the wall lines in both profile forms.
#include "PaneFixture.h"

#include "analysis/AnaLayout.h"
#include "analysis/AnaParam.h"
#include "analysis/AnaPointer.h"

#include <QtTest>

namespace {

// Four panes X, X', Y, Y' of 60 traces of 1024 samples, 2 us at 1.5 km/s, 2000 mm span, 20 m design
// depth. Every profile is 200 pixels wide (10 mm a column) and 200 high from row 100 (0.1 m a row);
// the columns lie side by side from 100. Trace t lies at 1.05 + 0.1 t m, between two rows.
void makeFile(CHoleDataFile &f)
{
    f.m_pPanes.clear();
    f.m_pPanes.resize(4);
    for (int c = 0; c < 4; ++c) {
        CChannelPane &p = f.m_pPanes[size_t(c)];
        PaneFixture::make(p, 60, 1024, [](int, int) { return 0.0f; }, c);
        for (int t = 0; t < 60; ++t) {
            p.m_pDepth[size_t(t)] = 1.05f + 0.1f * float(t);
            p.m_pWallIndex[size_t(t)] = 50 + t;
            p.m_pWallTime[size_t(t)] = -1.0f;
        }
        p.m_fDepthStart = p.m_pDepth.front();
        p.m_fDepthEnd = p.m_pDepth.back();
        p.m_fDelay = 4.0f;
        p.m_fZeroTime = 1.0f;
        p.m_bShow = p.m_bShowProfile = p.m_bShowWave = p.m_bProfileImage = 1;
        p.m_rcProf = {100, 100 + 200 * c, 299 + 200 * c, 299, 200, 200};
        p.m_rcWave = {10, 100 + 200 * c, 299 + 200 * c, 89, 200, 80};
    }
    f.m_nLoaded = 1;
    f.m_nPaneCount = 4;
    f.m_nTraceCount = 60;
    f.m_nSample = 1024;
    f.m_fHoleDepth = 20.0f;
    f.m_nHoleDiameter = 2000;
    f.m_fMoveStep = 100.0f;
    f.m_fdtus = 2.0f;
    f.m_fMudVelocity = 1.5f;
    f.m_fFirstDepth = 1.05f;
    f.m_fLastDepth = 1.05f + 0.1f * 59.0f;
}

std::vector<qint32> walls(const CChannelPane &p) { return p.m_pWallIndex; }

int strokeSample(const CHoleDataFile &f, int pane, int x)
{
    return AnaPointer::ColumnSample(f.m_pPanes[size_t(pane)], x, f.m_fMudVelocity, f.m_nHoleDiameter, true);
}

} // namespace

class TstAnaPointer : public QObject
{
    Q_OBJECT
private slots:
    // The areas at the screen sizes the instrument has, on their edges.
    void screenAreas_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("1024x768") << 1024 << 768;
        QTest::newRow("800x600") << 800 << 600;
    }
    void screenAreas()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        CAnaParam a;
        AnaLayout::SetScreen(a, width, height);
        const int W = a.nPixWidthScreen, H = a.nPixHeightScreen, L = a.nPixLeft, R = a.nPixRight, T = a.nPixTop,
                  B = a.nPixBottom, G = a.nPixHeightGap;
        struct Case {
            QPoint at;
            bool strip, corner;
        } cases[] = {
            {{W - R, T}, true, false},           {{W - 1, T + 228}, true, false},
            {{W - 1, T + 229}, false, false},    {{W - R - 1, T + 10}, false, false},
            {{W - 1, T - 1}, false, false},      {{0, H - B - G + 1}, false, true},
            {{L - 1, H - B - 1}, false, true},   {{L, H - B - 10}, false, false},
            {{0, H - B - G}, false, false},      {{0, H - B}, false, false},
        };
        for (const Case &c : cases) {
            QCOMPARE(AnaPointer::InInfoStrip(a, c.at), c.strip);
            QCOMPARE(AnaPointer::InCornerBox(a, c.at), c.corner);
        }
    }

    // A wave view takes presses except in its lowest 40 rows; a profile in its whole rectangle.
    void pressAreas()
    {
        CHoleDataFile f;
        makeFile(f);
        const CChannelPane &p = f.m_pPanes[1];
        QVERIFY(AnaPointer::InWavePressArea(p, {300, 10}));
        QVERIFY(AnaPointer::InWavePressArea(p, {499, 10 + 80 - 41}));
        QVERIFY(!AnaPointer::InWavePressArea(p, {300, 10 + 80 - 40}));
        QVERIFY(!AnaPointer::InWavePressArea(p, {500, 20}));
        QVERIFY(AnaPointer::InProfPressArea(p, {300, 299}));
        QVERIFY(!AnaPointer::InProfPressArea(p, {300, 300}));
        QVERIFY(!AnaPointer::InProfPressArea(p, {299, 150}));
        // The wave view runs from the probe outwards: left to right in X', right to left in X.
        QCOMPARE(AnaPointer::WaveSample(p, 300), 0);
        QCOMPARE(AnaPointer::WaveSample(p, 400), 511);
        QCOMPARE(AnaPointer::WaveSample(f.m_pPanes[0], 100), 1023);
        QCOMPARE(AnaPointer::WaveSample(f.m_pPanes[0], 200), 511);
        QCOMPARE(AnaPointer::WaveSample(f.m_pPanes[0], 50), 1023);
    }

    // Column to sample: the distance from the probe side of the profile, the two-way time at the
    // velocity less the delay after the zero correction (3 us), in samples of 2 us. A stroke point
    // takes one sample more than a pick; both stay in the wall range.
    void columnSample_data()
    {
        QTest::addColumn<int>("pane");
        QTest::addColumn<int>("column");   // within the profile
        QTest::addColumn<int>("minIndex");
        QTest::addColumn<int>("pick");
        QTest::addColumn<int>("stroke");
        // X': 31 columns = 310 mm = 413.33 us, less 3 us = 205.17 samples.
        QTest::newRow("X' 310 mm") << 1 << 31 << 0 << 205 << 206;
        // X: 31 columns from the left are 1690 mm from the probe = 2253.33 us = 1125.17 samples.
        QTest::newRow("X 1690 mm, above the range") << 0 << 31 << 0 << 1023 << 1023;
        QTest::newRow("X 310 mm") << 0 << 169 << 0 << 205 << 206;
        QTest::newRow("Y' at the probe, lowest index") << 3 << 0 << 20 << 20 << 20;
        QTest::newRow("Y' 610 mm") << 3 << 61 << 0 << 405 << 406;
    }
    void columnSample()
    {
        QFETCH(int, pane);
        QFETCH(int, column);
        QFETCH(int, minIndex);
        QFETCH(int, pick);
        QFETCH(int, stroke);
        CHoleDataFile f;
        makeFile(f);
        CChannelPane &p = f.m_pPanes[size_t(pane)];
        p.m_nMinIndex = minIndex;
        const int x = p.m_rcProf.left + column;
        QCOMPARE(AnaPointer::ColumnSample(p, x, 1.5f, 2000, false), pick);
        QCOMPARE(AnaPointer::ColumnSample(p, x, 1.5f, 2000, true), stroke);
    }

    // Colour-image form: a point's trace by its depth, a segment sets the traces between its ends by
    // linear interpolation of the ends' samples.
    void strokesInTheImage()
    {
        CHoleDataFile f;
        makeFile(f);
        const std::vector<qint32> before[4] = {walls(f.m_pPanes[0]), walls(f.m_pPanes[1]), walls(f.m_pPanes[2]),
                                               walls(f.m_pPanes[3])};
        // Stroke 1: one point in X' at row 131 (3.1 m: trace 20). Stroke 2: a segment in Y from
        // 3.0 m (310 mm) up to 2.0 m with its end beyond the pane, on the probe's side (traces 10
        // to 19 lie between). Stroke 3: one point below the profile (nothing).
        const QPoint one(331, 131), a(669, 130), b(760, 120);
        const QList<QPoint> points = {one, a, b, {340, 300}};
        QList<int> seen;
        AnaPointer::ApplyStrokesImage(f, points, {1, 2, 1}, [&](int k) { seen << k; });
        QCOMPARE(seen, QList<int>({1, 2, 3}));
        std::vector<qint32> xp = before[1];
        xp[20] = strokeSample(f, 1, one.x());
        QCOMPARE(walls(f.m_pPanes[1]), xp);
        const CChannelPane &y = f.m_pPanes[2];
        const int iLo = strokeSample(f, 2, b.x()), iHi = strokeSample(f, 2, a.x());
        QCOMPARE(iLo, 0);   // beyond the pane: kept in the range
        QCOMPARE(iHi, 206);
        for (int t = 0; t < 60; ++t) {
            if (t < 10 || t > 19) {
                QCOMPARE(y.m_pWallIndex[size_t(t)], before[2][size_t(t)]);
                continue;
            }
            const double e = y.m_pDepth[size_t(t)];
            const double expected = iLo + (e - 2.0) / 1.0 * (iHi - iLo);
            QVERIFY2(std::abs(y.m_pWallIndex[size_t(t)] - expected) <= 1.0, qPrintable(QString::number(t)));
        }
        QCOMPARE(walls(f.m_pPanes[0]), before[0]);
        QCOMPARE(walls(f.m_pPanes[3]), before[3]);
        // Every pane's wall times follow its indices.
        for (const CChannelPane &p : f.m_pPanes)
            for (int t = 0; t < 60; ++t)
                QCOMPARE(p.m_pWallTime[size_t(t)], float(p.m_pWallIndex[size_t(t)]) * 2.0f + 4.0f - 1.0f);
    }

    // A long stroke that starts beside every profile ends the application: earlier strokes count,
    // later ones do not. No stroke at all still gives the wall times of the indices.
    void strokeBesideEveryPaneEndsTheApplication()
    {
        CHoleDataFile f;
        makeFile(f);
        const std::vector<qint32> before = walls(f.m_pPanes[1]);
        AnaPointer::ApplyStrokesImage(f, {{331, 131}, {50, 120}, {340, 150}, {335, 141}}, {1, 2, 1});
        std::vector<qint32> expected = before;
        expected[20] = strokeSample(f, 1, 331);
        QCOMPARE(walls(f.m_pPanes[1]), expected);

        CHoleDataFile g;
        makeFile(g);
        const std::vector<qint32> none = walls(g.m_pPanes[2]);
        AnaPointer::ApplyStrokesImage(g, {}, {});
        QCOMPARE(walls(g.m_pPanes[2]), none);
        QCOMPARE(g.m_pPanes[2].m_pWallTime[7], float(none[7]) * 2.0f + 3.0f);
    }

    // A hidden pane takes no stroke, even where its rectangle lies under the point.
    void hiddenPaneTakesNoStroke()
    {
        CHoleDataFile f;
        makeFile(f);
        f.m_pPanes[1].m_bShow = 0;
        const std::vector<qint32> before = walls(f.m_pPanes[1]);
        AnaPointer::ApplyStrokesImage(f, {{331, 131}}, {1});
        QCOMPARE(walls(f.m_pPanes[1]), before);
    }

    // Wiggle form: 15-pixel rows from the first shown trace. A point's row is counted one pixel
    // lower than a press's; a segment sets the rows whose centre line it crosses, at the column
    // interpolated there.
    void strokesInTheWiggles_data()
    {
        QTest::addColumn<int>("firstTrace");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("row");   // -1: nothing changes
        QTest::newRow("one below the top") << 0 << 101 << 0;
        QTest::newRow("on the top row") << 0 << 100 << -1;
        QTest::newRow("last pixel of the first row") << 0 << 115 << 0;
        QTest::newRow("second row") << 0 << 116 << 1;
        QTest::newRow("paged") << 12 << 131 << 14;
        QTest::newRow("first trace below 0") << -5 << 101 << 0;
    }
    void strokesInTheWiggles()
    {
        QFETCH(int, firstTrace);
        QFETCH(int, y);
        QFETCH(int, row);
        CHoleDataFile f;
        makeFile(f);
        std::vector<qint32> expected = walls(f.m_pPanes[1]);
        if (row >= 0)
            expected[size_t(row)] = strokeSample(f, 1, 340);
        int first = firstTrace;
        AnaPointer::ApplyStrokesWave(f, {{340, y}}, {1}, first, 0);
        QCOMPARE(first, std::max(firstTrace, 0));
        QCOMPARE(walls(f.m_pPanes[1]), expected);
    }

    void segmentInTheWiggles()
    {
        CHoleDataFile f;
        makeFile(f);
        std::vector<qint32> expected = walls(f.m_pPanes[1]);
        // From (331, 100) down to (361, 145): the centre lines at 108, 123 and 138.
        for (const auto &[r, x] : {std::pair{0, 336}, {1, 346}, {2, 356}})
            expected[size_t(r)] = strokeSample(f, 1, x);
        int first = 0;
        AnaPointer::ApplyStrokesWave(f, {{361, 145}, {331, 100}}, {2}, first, 0);
        QCOMPARE(walls(f.m_pPanes[1]), expected);

        // A long vertical stroke reaches 26 rows with waves shown, 41 without.
        for (const auto &[mode, rows] : {std::pair{0, 26}, {2, 41}}) {
            CHoleDataFile g;
            makeFile(g);
            const std::vector<qint32> before = walls(g.m_pPanes[3]);
            int from = 0;
            AnaPointer::ApplyStrokesWave(g, {{740, 100}, {740, 100 + 15 * 50}}, {2}, from, mode);
            const int s = strokeSample(g, 3, 740);
            for (int t = 0; t < 60; ++t)
                QCOMPARE(g.m_pPanes[3].m_pWallIndex[size_t(t)], t < rows ? s : before[size_t(t)]);
        }
    }
};

QTEST_MAIN(TstAnaPointer)
#include "tst_anapointer.moc"
