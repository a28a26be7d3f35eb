// The arithmetic of the older analysis views: lane range and rulers, the shown window and paging,
// waves in lanes, level runs, image levels, depth-scale ticks and node picking.
#include "core/CtrlInfo.h"
#include "legacy/LegacyGeometry.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace Legacy;
Q_DECLARE_METATYPE(QList<int>)

class TestLegacyGeometry : public QObject
{
    Q_OBJECT
private slots:
    void truncNeverConvertsNonFinite()
    {
        QCOMPARE(Trunc(std::numeric_limits<double>::quiet_NaN()), 0);
        QCOMPARE(Trunc(std::numeric_limits<double>::infinity()), std::numeric_limits<int>::max());
        QCOMPARE(Trunc(-std::numeric_limits<double>::infinity()), std::numeric_limits<int>::min());
        QCOMPARE(Trunc(-2.7), -2);
        QCOMPARE(Trunc(2.7), 2);
    }

    void paintableSettings_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("paintable");
        QTest::newRow("defaults") << "" << 0.0 << true;
        QTest::newRow("move step 0") << "step" << 0.0 << false;
        QTest::newRow("pile length 0") << "length" << 0.0 << false;
        QTest::newRow("pile length NaN") << "length" << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::newRow("top elevation negative") << "top" << -1.0 << false;
        QTest::newRow("mud speed 0") << "mud" << 0.0 << false;
        QTest::newRow("interval infinite") << "interval" << std::numeric_limits<double>::infinity() << false;
    }
    void paintableSettings()
    {
        QFETCH(QString, field);
        QFETCH(double, value);
        CCtrlInfo c;
        if (field == "step")
            c.m_iStep = int(value);
        else if (field == "length")
            c.m_fHoleDepth = float(value);
        else if (field == "top")
            c.m_fPipeDepth = float(value);
        else if (field == "mud")
            c.m_fMudSpeed = float(value);
        else if (field == "interval")
            c.m_fInterval = float(value);
        QTEST(PaintableSettings(c), "paintable");
    }

    void laneRange_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<float>("length");
        QTest::addColumn<float>("aspect");
        QTest::addColumn<int>("span");
        QTest::addColumn<float>("range");
        QTest::newRow("default span") << 0 << 20.0f << 1.0f << 2000 << 2362.5f;
        QTest::newRow("dot-line, span 1250") << 1 << 20.0f << 1.0f << 1250 << 4.5f * 25 * 13;
        // 1000 x 20 / 1.5 / 6 = 2222 -> 22 + 1 = 23 hundreds.
        QTest::newRow("image from the pile length") << 2 << 20.0f << 1.5f << 2000 << 4.5f * 25 * 23;
        QTest::newRow("grey image") << 3 << 10.0f << 2.0f << 9999 << 4.5f * 25 * 9;
    }
    void laneRange()
    {
        QFETCH(int, mode);
        QFETCH(float, length);
        QFETCH(float, aspect);
        QFETCH(int, span);
        QTEST(LaneRangeFor(mode, length, aspect, span), "range");
    }

    void layoutOfTheSectionView()
    {
        // 682 x 426: the section view of a 1024 x 768 dialog, four lanes, mode 0.
        const SegLayout l = ComputeSegLayout(682, 426, 4, 0, 20.0f, 100, 2000, 1.5f, 2.0f, true);
        QCOMPARE(l.plot, QRect(QPoint(25, 0), QPoint(681, 375)));
        QCOMPARE(l.depthStrip, QRect(QPoint(0, 0), QPoint(24, 375)));
        QCOMPARE(l.rulerStrip, QRect(QPoint(25, 376), QPoint(681, 425)));
        QCOMPARE(l.laneWidth, (682 - 25) / 4);
        QCOMPARE(l.pageNodes, 25);   // 376 / 15
        QCOMPARE(l.laneRange, 2362.5f);
        QCOMPARE(l.laneSamples, int(2.0 * 2362 / 1.5 / 2.0));
        // Image mode: every node of a 20 m hole at 100 mm on one page.
        const SegLayout image = ComputeSegLayout(682, 426, 4, 2, 20.0f, 100, 2000, 1.5f, 2.0f, true);
        QCOMPARE(image.pageNodes, 201);
        QCOMPARE(image.rowHeight, 376.0f / 201.0f);
        // Table mode on a small screen: 20-pixel rows.
        QCOMPARE(ComputeSegLayout(682, 426, 4, 4, 20.0f, 100, 2000, 1.5f, 2.0f, false).pageNodes, 376 / 20);
        // A zero step cannot make a page of infinitely many nodes.
        QCOMPARE(ComputeSegLayout(682, 426, 4, 2, 20.0f, 0, 2000, 1.5f, 2.0f, true).pageNodes >= 1, true);
        // A tiny sample interval is capped.
        QCOMPARE(ComputeSegLayout(682, 426, 4, 0, 20.0f, 100, 2000, 1.5f, 1e-6f, true).laneSamples, kMaxLaneSamples);
    }

    void recentre_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("node");
        QTest::addColumn<int>("newFirst");
        QTest::addColumn<int>("newLast");
        QTest::newRow("below the window, raised to 0") << 20 << 39 << 5 << 0 << 19;
        QTest::newRow("above, limited by the last node") << 20 << 39 << 44 << 26 << 45;
        QTest::newRow("inside: unchanged") << 20 << 39 << 30 << 20 << 39;
        QTest::newRow("empty window: unchanged") << 7 << 7 << 30 << 7 << 7;
    }
    void recentre()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, node);
        const Window w = RecentreOn({first, last}, node, 45);
        QTEST(w.first, "newFirst");
        QTEST(w.last, "newLast");
    }

    void fitWindow_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("newFirst");
        QTest::addColumn<int>("newLast");
        QTest::newRow("wider than a page") << 0 << 99 << 75 << 99;
        QTest::newRow("short, near the head") << 0 << 5 << 0 << 24;
        QTest::newRow("short, further up") << 50 << 60 << 36 << 60;
        QTest::newRow("exactly a page") << 10 << 34 << 10 << 34;
    }
    void fitWindow()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        const Window w = FitWindowToPage({first, last}, 25, 99);
        QTEST(w.first, "newFirst");
        QTEST(w.last, "newLast");
    }

    void paging()
    {
        Window w{60, 99};
        QVERIFY(PageTowardFirst(w, 40));
        QCOMPARE(w.first, 20);
        QCOMPARE(w.last, 59);
        QCOMPARE((w.first + w.last) / 2, 39);
        QVERIFY(PageTowardFirst(w, 40));
        QCOMPARE(w.first, 0);
        QCOMPARE(w.last, 39);
        QVERIFY(!PageTowardFirst(w, 40));
        QVERIFY(PageTowardLast(w, 40, 99));
        QCOMPARE(w.first, 40);
        QCOMPARE(w.last, 79);
        QVERIFY(PageTowardLast(w, 40, 99));
        QCOMPARE(w.first, 60);
        QCOMPARE(w.last, 99);
        QVERIFY(!PageTowardLast(w, 40, 99));
    }

    void placeWave()
    {
        const quint16 wave[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        quint16 lane[8];
        PlaceWave(lane, 8, wave, 8, 0, true);
        // Mirrored with zero offset: the first sample would fall on index ns and is not placed.
        QCOMPARE(lane[0], quint16(2048));
        QCOMPARE(lane[7], quint16(2));
        QCOMPARE(lane[1], quint16(8));
        PlaceWave(lane, 8, wave, 8, 3, false);
        QCOMPARE(QList<quint16>(lane, lane + 8), (QList<quint16>{2048, 2048, 2048, 1, 2, 3, 4, 5}));
        PlaceWave(lane, 8, wave, 8, -2, false);
        QCOMPARE(QList<quint16>(lane, lane + 8), (QList<quint16>{3, 4, 5, 6, 7, 8, 2048, 2048}));
        // A wave longer than the lane and a far offset stay inside the buffer.
        PlaceWave(lane, 8, wave, 8, std::numeric_limits<int>::max(), false);
        QCOMPARE(lane[7], quint16(2048));
        PlaceWave(lane, 8, wave, 8, std::numeric_limits<int>::min(), true);
        QCOMPARE(lane[0], quint16(2048));
    }

    void levelRuns_data()
    {
        QTest::addColumn<QList<int>>("samples");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("runs");
        QTest::newRow("a single sample") << QList<int>{0, 0, 3000, 0} << 0 << QList<int>{2, 2};
        QTest::newRow("open at the end") << QList<int>{0, 3000, 3000, 3000} << 0 << QList<int>{1, 4};
        QTest::newRow("above from the start") << QList<int>{3000, 3000, 0, 0} << 0 << QList<int>{0, 1};
        QTest::newRow("nothing above") << QList<int>{0, 0, 0, 0} << 0 << QList<int>{};
        QTest::newRow("start beyond the lane") << QList<int>{3000, 3000, 3000, 3000} << 4 << QList<int>{};
    }
    void levelRuns()
    {
        QFETCH(QList<int>, samples);
        QFETCH(int, start);
        QVector<quint16> b;
        for (int v : samples)
            b << quint16(v);
        // A lane as wide as it has samples: the pixel offsets are the sample indexes.
        const QVector<int> got = FindLevelRuns(b.constData(), int(b.size()), 2047.0f, start, true, 4, 1);
        QTEST(QList<int>(got.begin(), got.end()), "runs");
        // Scaled to a lane of 100 pixels.
        const QVector<int> wide = FindLevelRuns(b.constData(), int(b.size()), 2047.0f, start, true, 100, 1);
        QFETCH(QList<int>, runs);
        for (int i = 0; i < runs.size(); ++i)
            QCOMPARE(wide[i], runs[i] * 25);
    }

    void imageLevels_data()
    {
        QTest::addColumn<int>("sample");
        QTest::addColumn<bool>("mud");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("mid-scale") << 2047 << false << false << QColor(0, 118, 245);
        QTest::newRow("zero") << 0 << false << false << QColor(210, 0, 0);
        QTest::newRow("full scale") << 4095 << false << false << QColor(210, 0, 0);
        QTest::newRow("grey, strong") << 4095 << false << true << QColor(0, 0, 0);
        QTest::newRow("grey with mud, 136 off mid-scale") << 2047 + 136 << true << true << QColor(255, 255, 255);
        QTest::newRow("grey without mud, 136 off") << 2047 + 136 << false << true << QColor(221, 221, 221);
    }
    void imageLevels()
    {
        QFETCH(int, sample);
        QFETCH(bool, mud);
        QFETCH(bool, grey);
        QTEST(ImageColour(ImageLevelOf(sample, mud), grey), "colour");
    }

    void rulers_data()
    {
        QTest::addColumn<float>("end");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<QList<int>>("xs");
        QTest::addColumn<QStringList>("labels");
        // u = 525, w = trunc(600 x 525 / 2362.5) = 133.
        QTest::newRow("X' reads from its left") << 2362.5f << false << QList<int>{100, 233, 366, 499, 632}
                                               << QStringList{"0", "525", "1050", "1575", "2100"};
        QTest::newRow("X reads from its right") << 2362.5f << true << QList<int>{700, 567, 434, 301, 168}
                                               << QStringList{"0", "-525", "-1050", "-1575", "-2100"};
        // The default fifth-section full scale 4.2 gives a value step of 0: the name only.
        QTest::newRow("fifth section, 4.2") << 4.2f << false << QList<int>{} << QStringList{};
    }
    void rulers()
    {
        QFETCH(float, end);
        QFETCH(bool, mirrored);
        const QVector<Tick> ticks = RulerTicks(100, 600, 0.0f, end, mirrored);
        QList<int> xs;
        QStringList labels;
        for (const Tick &t : ticks) {
            xs << t.pos;
            labels << t.label;
        }
        QTEST(xs, "xs");
        QTEST(labels, "labels");
    }

    void pagedDepthScale_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("majors");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<int>("labelX");
        // A plot of 376 pixels: 25 rows of 15 and 26 marks; depth 10 m at the window's first node.
        QTest::newRow("100 mm: whole metres") << 100 << 3 << "10" << 3;
        QTest::newRow("150 mm: every 0.9 m, one decimal") << 150 << 5 << "10.0" << 0;
        QTest::newRow("1000 mm: minor only") << 1000 << 0 << "" << 0;
    }
    void pagedDepthScale()
    {
        QFETCH(int, step);
        const QRect plot(QPoint(25, 0), QPoint(681, 375));
        const QVector<Tick> ticks = PagedDepthTicks(plot, 15.0f, step, 10.0f, 20.0f, 0, false, 12);
        int majors = 0;
        QString first;
        int labelX = 0;
        for (const Tick &t : ticks) {
            QVERIFY(t.length == 8 || t.length == 4 || t.length == 0);
            if (t.length == 8) {
                if (!majors) {
                    first = t.label;
                    labelX = t.labelX;
                }
                ++majors;
            }
        }
        QTEST(majors, "majors");
        QTEST(first, "firstLabel");
        if (majors)
            QTEST(labelX, "labelX");
        // Row 0's tick: trunc(-7.5 + 376 - 2).
        QCOMPARE(ticks.first().pos, 366);
        // Without a step nothing is marked (and nothing loops).
        QVERIFY(PagedDepthTicks(plot, 15.0f, 0, 10.0f, 20.0f, 0, false, 12).isEmpty());
    }

    void imageDepthScale()
    {
        const QRect strip(QPoint(0, 0), QPoint(24, 375));
        // 20 m at 100 mm: 201 positions over 376 pixels, p = 376 / 201; e = 5 rows a tick, majors at
        // whole metres every 25 rows.
        const QVector<Tick> ticks = ImageDepthTicks(strip, 20.0f, 100);
        const double p = 376.0 / std::ceil(20.0 / (100 / 1000.0) + 1.0);
        QVERIFY(!ticks.isEmpty());
        QCOMPARE(ticks[0].pos, int(p * 1));
        QCOMPARE(ticks[0].length, 10);
        QCOMPARE(ticks[0].label, QStringLiteral("0"));
        QCOMPARE(ticks[1].pos, int(p * 6));
        QCOMPARE(ticks[1].length, 4);
        int majors = 0;
        for (const Tick &t : ticks)
            majors += t.length == 10;
        QCOMPARE(majors, 5);   // every 25 rows at a whole metre: 0, 5, 10, 15 and 20 m
        QVERIFY(ImageDepthTicks(strip, 20.0f, 0).isEmpty());
        QVERIFY(IsMajorDepth(3.0f, 20.0f, 0.1f));
        QVERIFY(!IsMajorDepth(3.5f, 20.0f, 0.1f));
    }

    void picking()
    {
        const QRect plot(QPoint(25, 0), QPoint(681, 375));
        QCOMPARE(NodeAtRow(plot.bottom(), plot.bottom(), 15.0f, 30), 30);
        QCOMPARE(NodeAtRow(plot.bottom(), plot.bottom() - 16, 15.0f, 30), 31);
        // Equal distances: the later node wins.
        QCOMPARE(NearestNode({5.0f, 4.0f, 6.0f, 3.0f}, 5.0f), 0);
        QCOMPARE(NearestNode({4.0f, 6.0f}, 5.0f), 1);
        QCOMPARE(NearestNode({}, 5.0f), 0);
        // The bottom of the plot is the top of the hole; of the two rows within a step the later wins.
        QVERIFY(std::fabs(ImagePressDepth(plot, plot.bottom(), 20.0f, 0.1f) - 19.9f) < 1e-4f);
        QVERIFY(std::fabs(ImagePressDepth(plot, plot.top(), 20.0f, 0.1f) - 0.1f) < 0.101f);
        QCOMPARE(ImagePressDepth(plot, 100, 20.0f, 0.0f), 0.0f);
    }

    void wavePress_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("laneWidth");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<int>("index");
        // Lane [100, 100 + width).
        QTest::newRow("middle, narrow lane") << 300 << 400 << 1024 << false << 512;
        QTest::newRow("last pixel, narrow lane") << 499 << 400 << 1024 << false << 1021;
        QTest::newRow("last pixel, wide lane") << 1099 << 1000 << 512 << false << 511;
        QTest::newRow("mirrored near the right edge") << 1098 << 1000 << 512 << true << 2;
        QTest::newRow("mirrored at the left edge") << 100 << 1000 << 512 << true << 511;
        QTest::newRow("no samples") << 300 << 400 << 0 << false << 0;
    }
    void wavePress()
    {
        QFETCH(int, x);
        QFETCH(int, laneWidth);
        QFETCH(int, n);
        QFETCH(bool, mirrored);
        const int a = WavePressIndex(x, 100, 100 + laneWidth, n, laneWidth, mirrored);
        QTEST(a, "index");
        QVERIFY(a >= 0 && (n == 0 || a < n));
    }

    void pressSpan()
    {
        // No lateral offset: half the round trip at 1.5 km/s plus the sensor distance.
        QCOMPARE(PressSpan(2.0f, 99, 0.0f, 1.5f, 0, 30), int(0.5 * 1.5 * 200.0) + 30);
        // The lateral offset comes off by Pythagoras.
        QCOMPARE(PressSpan(2.0f, 99, 0.0f, 1.5f, 200, 0), int(std::sqrt(150.0 * 150.0 - 100.0 * 100.0)));
        // An offset beyond the distance leaves the sensor distance.
        QCOMPARE(PressSpan(2.0f, 0, 0.0f, 1.5f, 1000, 42), 42);
    }

    void timeScale()
    {
        // 2048 samples over 997 pixels: F = 200, s = 97.
        const QVector<Tick> t = TimeScaleTicks(10, 997, 2048, 1, false, 5.0f, 2.0f);
        QVERIFY(t.size() >= 10);
        QCOMPARE(t[0].pos, 10);
        QCOMPARE(t[1].pos, 107);
        QCOMPARE(t[2].pos, 204);
        QCOMPARE(t[0].label, QStringLiteral("5"));
        QCOMPARE(t[1].label, QStringLiteral("405"));
        QCOMPARE(t[2].label, QStringLiteral("805"));
        const QVector<Tick> m = TimeScaleTicks(10, 997, 2048, 1, true, 5.0f, 2.0f);
        QCOMPARE(m[1].pos, 10 + 997 - 97);
        // Four lanes and more: every other spacing, labels every 400 samples.
        const QVector<Tick> four = TimeScaleTicks(0, 300, 1024, 4, false, 0.0f, 1.0f);
        QVERIFY(!four.isEmpty());
        // s = trunc(200 x 300 / 1024) = 58: ticks every 116 pixels, labels every 400 samples.
        QCOMPARE(four[1].pos, 116);
        QCOMPARE(four[1].label, QStringLiteral("400"));
        // On a narrow lane of four the first position is left out (0 + s <= 40).
        QCOMPARE(TimeScaleTicks(0, 150, 1024, 4, false, 0.0f, 1.0f)[0].label, QStringLiteral("400"));
        QVERIFY(TimeScaleTicks(0, 300, 0, 1, false, 0.0f, 1.0f).isEmpty());
        QVERIFY(TimeScaleTicks(0, 0, 1024, 1, false, 0.0f, 1.0f).isEmpty());
    }

    void spanX_data()
    {
        QTest::addColumn<int>("span");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<int>("x");
        // Lane 1 of width 100 from x 25, range 2250 mm.
        QTest::newRow("far edge, limited") << 5000 << false << 225;
        QTest::newRow("negative: inner edge") << -10 << false << 125;
        QTest::newRow("half way") << 1125 << false << 175;
        QTest::newRow("mirrored, far edge") << 5000 << true << 125;
        QTest::newRow("mirrored, inner edge") << 0 << true << 225;
    }
    void spanX()
    {
        QFETCH(int, span);
        QFETCH(bool, mirrored);
        QTEST(SpanX(span, 2250.0f, 100, 1, 25, mirrored), "x");
    }

    void heightPress()
    {
        // 20 m over 400 pixels: 20 px per metre; a press at 101 px is 5.05 m, the nearest step depths
        // 5.0 and 5.1 are both within a step and the later wins.
        QVERIFY(std::fabs(HeightPressDepth(101, 400, 20.0f, 0.1f) - 5.1f) < 1e-4f);
        QCOMPARE(HeightPressDepth(101, 400, 0.0f, 0.1f), 0.0f);
        QCOMPARE(HeightPressDepth(101, 400, 20.0f, 0.0f), 0.0f);
    }
};

QTEST_GUILESS_MAIN(TestLegacyGeometry)
#include "tst_legacy_geometry.moc"
