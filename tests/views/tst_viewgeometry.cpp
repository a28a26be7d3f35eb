// Geometry of the live views: rulers, lanes, point mapping, section layout and paging, row
// placement, run finding, envelope and colour index.
#include "mainwindow/views/ViewGeometry.h"

#include <QtTest>
#include <vector>

using namespace ViewGeometry;

static const unsigned kAll4 = 0b01111;

class TestViewGeometry : public QObject
{
    Q_OBJECT
private slots:
    void rulerTicks_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<int>("points");
        QTest::addColumn<QList<int>>("offsets");   // distance of each drawn tick from the origin
        QTest::addColumn<QStringList>("labels");
        // 1024 px window: ruler area 25..998 (974 px).
        QTest::newRow("4 lanes, 2048 pts, X'") << 1 << kAll4 << 2048 << QList<int>{0, 46, 92, 138, 184, 230}
                                                << QStringList{"0", "800", "1600", "2400", "3200", "4000"};
        QTest::newRow("4 lanes, 2048 pts, X") << 0 << kAll4 << 2048 << QList<int>{0, 46, 92, 138, 184, 230}
                                               << QStringList{"0", "800", "1600", "2400", "3200", "4000"};
        QStringList eleven;
        QList<int> d11;
        for (int j = 0; j <= 10; ++j) {
            eleven << QString::number(400 * j);
            d11 << 95 * j;
        }
        QTest::newRow("one lane X") << 0 << 0b1u << 2048 << d11 << eleven;
        QTest::newRow("display 350 points, one lane X'") << 1 << 0b10u << 350
            << QList<int>{0, 139, 278, 417, 556, 695, 834, 973}
            << QStringList{"0", "100", "200", "300", "400", "500", "600", "700"};
    }
    void rulerTicks()
    {
        QFETCH(int, section);
        QFETCH(unsigned, mask);
        QFETCH(int, points);
        QFETCH(QList<int>, offsets);
        QFETCH(QStringList, labels);
        const int n = shownCount(mask);
        const int lw = laneWidth(974, n);
        int k = 0;
        for (int s = 0; s < section; ++s)
            k += (mask >> s) & 1u;
        const int left = laneLeft(25, k, lw, splitLane(mask));
        const auto ticks = ViewGeometry::rulerTicks(section, left, lw, points, 0.f, 2.f, n);
        QCOMPARE(ticks.size(), offsets.size());
        const int origin = isMirrored(section) ? left + lw : left;
        for (int i = 0; i < ticks.size(); ++i) {
            QCOMPARE(std::abs(ticks[i].x - origin), offsets[i]);
            QCOMPARE(ticks[i].label, labels[i]);
        }
    }
    void laneWidths_data()
    {
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("split");
        QTest::addColumn<QList<int>>("lefts");
        QTest::newRow("1") << 0b1u << 974 << 1 << QList<int>{25};
        QTest::newRow("X+Y: gap without reserve") << 0b101u << 487 << 1 << QList<int>{25, 537};
        QTest::newRow("3") << 0b111u << 316 << 2 << QList<int>{25, 341, 682};
        QTest::newRow("4") << kAll4 << 237 << 2 << QList<int>{25, 262, 524, 761};
        QTest::newRow("5") << 0b11111u << 189 << 2 << QList<int>{25, 214, 428, 617, 806};
        QTest::newRow("none shown counts as one, split 2") << 0u << 974 << 2 << QList<int>{25};
    }
    void laneWidths()
    {
        QFETCH(unsigned, mask);
        QFETCH(int, width);
        QFETCH(int, split);
        QFETCH(QList<int>, lefts);
        const WaveLayout l = waveLayout(1024, 500, mask);
        QCOMPARE(l.laneWidth, width);
        QCOMPARE(l.splitLane, split);
        for (int k = 0; k < lefts.size(); ++k)
            QCOMPARE(l.laneLeft(k), lefts[k]);
        // The section view lays out its lanes the same way.
        const SegLayout s = ViewGeometry::segLayout(1024, 600, mask, MiniWave, 20.f, 100.f, false);
        QCOMPARE(s.laneWidth, width);
        for (int k = 0; k < lefts.size(); ++k)
            QCOMPARE(s.laneLeft(k), lefts[k]);
    }
    void laneEdges()
    {
        const WaveLayout l = waveLayout(1024, 400, kAll4);
        const std::array<int, 6> want{25, 262, 499, 524, 761, 998};
        QCOMPARE(l.laneEdges, want);
        QCOMPARE(l.plotRect, QRect(QPoint(25, 2), QPoint(998, 397)));
    }
    void pointMapping()
    {
        const int H = 400;
        const WaveLayout l = waveLayout(1024, H, 0b1u);
        QCOMPARE(wavePointY(l, 0), H - 3);
        QCOMPARE(wavePointY(l, 4095), 2);
        QCOMPARE(wavePointX(l, 0, 0, 2048), 25);
        QCOMPARE(wavePointX(l, 0, 2047, 2048), 25 + int(2047 * (974.f / 2048.f)));
        // Mirrored sections: the buffer is reversed, so sample 0 lands at the right edge.
        std::vector<uint16_t> wave{1, 2, 3, 4};
        std::vector<int32_t> row(4, 2048);
        placeWave(row.data(), 4, wave.data(), 4, 0, true);
        QCOMPARE(row, (std::vector<int32_t>{2048, 4, 3, 2}));
        std::fill(row.begin(), row.end(), 2048);
        placeWave(row.data(), 4, wave.data(), 4, 1, false);
        QCOMPARE(row, (std::vector<int32_t>{2048, 1, 2, 3}));
    }
    void cursorIndexStaysInTheWave_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("lane");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("index");
        QTest::newRow("left edge") << 2048 << 237 << 0 << 1;
        QTest::newRow("middle") << 2048 << 237 << 100 << 865;
        QTest::newRow("512 on 974 px, right edge") << 512 << 974 << 974 << 511;
        QTest::newRow("past the lane") << 512 << 974 << 2000 << 511;
        QTest::newRow("negative offset") << 512 << 974 << -40 << 0;
        QTest::newRow("zero-width lane") << 512 << 0 << 10 << 0;
    }
    void cursorIndexStaysInTheWave()
    {
        QFETCH(int, points);
        QFETCH(int, lane);
        QFETCH(int, offset);
        QFETCH(int, index);
        QCOMPARE(cursorIndex(points, lane, offset), index);
    }
    void amplitudeDbIsFinite()
    {
        QCOMPARE(qRound(amplitudeDb(0.f) * 100), 5204);
        QVERIFY(std::isfinite(amplitudeDb(-0.f)));
        QVERIFY(std::isfinite(amplitudeDb(std::nanf(""))));
    }
    void segLayout_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<float>("pile");
        QTest::addColumn<float>("step");
        QTest::addColumn<bool>("large");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("valid");
        // 1024x700: row area 650 px high.
        QTest::newRow("miniwave") << 0 << 20.f << 100.f << false << 43 << true;
        QTest::newRow("dot-line") << 1 << 20.f << 100.f << false << 43 << true;
        QTest::newRow("table") << 4 << 20.f << 100.f << false << 32 << true;
        QTest::newRow("table large screen") << 4 << 20.f << 100.f << true << 26 << true;
        QTest::newRow("image: whole hole") << 2 << 20.f << 100.f << false << 201 << true;
        QTest::newRow("image: 20.5 m") << 3 << 20.5f << 100.f << false << 206 << true;
        QTest::newRow("image: step 0 lays out nothing") << 2 << 20.f << 0.f << false << 1 << false;
    }
    void segLayout()
    {
        QFETCH(int, mode);
        QFETCH(float, pile);
        QFETCH(float, step);
        QFETCH(bool, large);
        QFETCH(int, rows);
        QFETCH(bool, valid);
        const SegLayout l = ViewGeometry::segLayout(1024, 700, kAll4, mode, pile, step, large);
        QCOMPARE(l.rowsPerPage, rows);
        QCOMPARE(l.valid, valid);
        QCOMPARE(l.plotRect, QRect(QPoint(25, 0), QPoint(998, 649)));
        QCOMPARE(l.bottomBand, QRect(QPoint(25, 650), QPoint(998, 699)));
        QCOMPARE(l.rightBand, QRect(QPoint(999, 0), QPoint(1023, 649)));
    }
    void paging()
    {
        Page p{10, 51, 300};
        QVERIFY(showLowerPage(p, 42));
        QCOMPARE(p.first, 0);
        QCOMPARE(p.last, 41);
        QVERIFY(!showLowerPage(p, 42));
        QVERIFY(showHigherPage(p, 42));
        QCOMPARE(p.first, 42);
        QCOMPARE(p.last, 83);
        p = {250, 291, 300};
        QVERIFY(showHigherPage(p, 42));
        QCOMPARE(p.last, 300);
        QCOMPARE(p.first, 259);
        QVERIFY(!showHigherPage(p, 42));
    }
    void pageFollowsTheCurrentNode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<float>("now");
        QTest::addColumn<float>("lastDepth");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("lifting, 5 m done") << 0 << 15.f << 15.f << 51 << 9 << 50;
        QTest::newRow("near the top: last node index") << 0 << 0.02f << 0.02f << 201 << 159 << 200;
        QTest::newRow("few nodes") << 0 << 19.f << 19.f << 11 << 0 << 10;
        QTest::newRow("depth mode 1") << 1 << 5.f << 5.f << 51 << 9 << 50;
    }
    void pageFollowsTheCurrentNode()
    {
        QFETCH(int, mode);
        QFETCH(float, now);
        QFETCH(float, lastDepth);
        QFETCH(int, total);
        QFETCH(int, first);
        QFETCH(int, last);
        Page p;
        QVERIFY(followPage(p, 42, mode, false, 20.f, now, lastDepth, 0.1f, total));
        QCOMPARE(p.first, first);
        QCOMPARE(p.last, last);
        QCOMPARE(p.lastIndex, total - 1);
        Page q;
        QVERIFY(!followPage(q, 42, mode, false, 20.f, now, lastDepth, 0.f, total));
    }
    void clampPageKeepsThePageInside()
    {
        QCOMPARE(clampPage({0, 100, 100}, 42).first, 59);
        const Page small = clampPage({0, 5, 5}, 42);
        QCOMPARE(small.first, 0);
        QCOMPARE(small.last, 5);
    }
    void laneSampleCount_data()
    {
        QTest::addColumn<float>("v");
        QTest::addColumn<float>("scale");
        QTest::addColumn<float>("interval");
        QTest::addColumn<int>("n");
        QTest::newRow("1.5 km/s, 1500 mm, 2 us") << 1.5f << 1500.f << 2.f << 1000;
        QTest::newRow("capped") << 0.1f << 3000.f << 0.5f << 20480;
        QTest::newRow("speed 0") << 0.f << 1500.f << 2.f << 0;
        QTest::newRow("negative speed") << -1.f << 1500.f << 2.f << 0;
        QTest::newRow("interval 0") << 1.5f << 1500.f << 0.f << 0;
    }
    void laneSampleCount()
    {
        QFETCH(float, v);
        QFETCH(float, scale);
        QFETCH(float, interval);
        QFETCH(int, n);
        QCOMPARE(ViewGeometry::laneSampleCount(v, scale, interval), n);
    }
    void findSegments_data()
    {
        QTest::addColumn<QList<int>>("buf");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("bounds");
        // threshold 10
        QTest::newRow("one run") << QList<int>{0, 20, 20, 20, 0, 0} << 0 << QList<int>{1, 3};
        QTest::newRow("single sample twice") << QList<int>{0, 0, 20, 0, 0} << 0 << QList<int>{2, 2};
        QTest::newRow("two runs") << QList<int>{20, 20, 0, 30, 30, 0, 0} << 0 << QList<int>{0, 1, 3, 4};
        QTest::newRow("start inside a run") << QList<int>{20, 20, 20, 20, 0} << 2 << QList<int>{2, 3};
        QTest::newRow("odd count repeats the last") << QList<int>{0, 20, 20, 20, 20} << 0 << QList<int>{1, 1};
        QTest::newRow("last sample not examined") << QList<int>{0, 0, 0, 0, 20} << 0 << QList<int>{};
        QTest::newRow("start beyond the buffer") << QList<int>{20, 20} << 5 << QList<int>{};
        QTest::newRow("negative start") << QList<int>{20, 20, 0} << -3 << QList<int>{0, 1};
    }
    void findSegments()
    {
        QFETCH(QList<int>, buf);
        QFETCH(int, start);
        QFETCH(QList<int>, bounds);
        std::vector<int32_t> b(buf.begin(), buf.end());
        const QVector<int> got = ViewGeometry::findSegments(b.data(), int(b.size()), 10, start);
        QCOMPARE(QList<int>(got.begin(), got.end()), bounds);
    }
    void envelopeOfATone()
    {
        std::vector<uint16_t> wave(400);
        for (size_t i = 0; i < wave.size(); ++i)
            wave[i] = uint16_t(2047 + std::lround(1000 * std::sin(double(i) * 0.3)));
        std::vector<int32_t> env(wave.size());
        waveEnvelope(env.data(), wave.data(), int(wave.size()));
        // Half the peak-to-peak around the blank level, well inside the wave.
        for (size_t i = 50; i < 350; ++i)
            QVERIFY2(std::abs(env[i] - (2047 + 1000)) < 40, qPrintable(QString::number(env[i])));
        std::vector<uint16_t> flat(64, 2047);
        waveEnvelope(env.data(), flat.data(), 64);
        QCOMPARE(env[10], 2047);
        waveEnvelope(env.data(), flat.data(), 1); // must not read past a one-sample wave
    }
    void colourIndex_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("amax");
        QTest::addColumn<bool>("mud");
        QTest::addColumn<int>("index");
        QTest::newRow("Amax 0, no division") << 3000 << 0 << false << 0;
        QTest::newRow("blank") << 2047 << 600 << false << 0;
        QTest::newRow("a third saturates") << 2047 + 200 << 600 << false << 254;
        QTest::newRow("strongest") << 2047 + 600 << 600 << false << 254;
        QTest::newRow("weak with mud compensation") << 2047 + 30 << 600 << true << 0;
        QTest::newRow("weak without") << 2047 + 30 << 600 << false << 38;
    }
    void colourIndex()
    {
        QFETCH(int, value);
        QFETCH(int, amax);
        QFETCH(bool, mud);
        QFETCH(int, index);
        QCOMPARE(ViewGeometry::colourIndex(value, amax, mud), index);
    }
    void colourTableRows_data()
    {
        QTest::addColumn<int>("i");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        const int rows[][4] = {{0, 0, 128, 255}, {47, 0, 79, 206}, {48, 0, 128, 205}, {53, 0, 123, 200},
                               {72, 0, 103, 200}, {73, 95, 255, 128}, {100, 230, 255, 32}, {104, 250, 255, 28},
                               {132, 255, 255, 0}, {160, 255, 161, 0}, {199, 255, 28, 0}, {200, 253, 24, 0},
                               {222, 210, 2, 0}, {223, 200, 1, 0}, {224, 195, 0, 0}, {255, 71, 0, 0}};
        for (const auto &r : rows)
            QTest::newRow(qPrintable(QString::number(r[0]))) << r[0] << r[1] << r[2] << r[3];
    }
    void colourTableRows()
    {
        QFETCH(int, i);
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        const QRgb c = colourTable()[size_t(i)];
        QCOMPARE(qRed(c), r);
        QCOMPARE(qGreen(c), g);
        QCOMPARE(qBlue(c), b);
    }
    void colourTableStepsAreSmall()
    {
        const auto &t = colourTable();
        for (int i = 1; i < 256; ++i) {
            if (i == 48 || i == 73 || i == 223)
                continue;
            const int d = std::max({std::abs(qRed(t[i]) - qRed(t[i - 1])), std::abs(qGreen(t[i]) - qGreen(t[i - 1])),
                                    std::abs(qBlue(t[i]) - qBlue(t[i - 1]))});
            QVERIFY2(d <= 5, qPrintable(QString("step at %1 is %2").arg(i).arg(d)));
            QCOMPARE(qAlpha(t[i]), 255);
        }
    }
    void depthLabels()
    {
        QVERIFY(isMajorDepth(3.0, 20.0, 0.1));
        QVERIFY(!isMajorDepth(3.1, 20.0, 0.1));
        QVERIFY(isMajorDepth(0.5, 0.8, 0.1));
        QVERIFY(!isMajorDepth(0.3, 0.8, 0.1));
        QCOMPARE(rowDepthDecimals(150.f), 1);
        QCOMPARE(rowDepthDecimals(100.f), 0);
    }
};

QTEST_GUILESS_MAIN(TestViewGeometry)
#include "tst_viewgeometry.moc"
