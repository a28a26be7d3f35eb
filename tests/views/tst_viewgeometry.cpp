// Geometry of the live views: rulers, lanes, point mapping, section layout and paging, row
// placement, run finding, envelope and colour index.
#include "mainwindow/views/ViewGeometry.h"

#include <QImage>
#include <QtTest>
#include <vector>

using namespace ViewGeometry;

// One bit for each section, bit 0 for X, bit 1 for X', bit 2 for Y and bit 3 for Y'. Bit 4, the
// fifth section, is clear here, and the rows that need it spell the mask out.
static const unsigned kAll4 = 0b01111;

// Each slot with a _data partner runs once per row of that table, and the expected numbers are
// written out by hand so that a change in rounding shows up. Several slots bear the name of the
// function they test. Inside the class that name finds the slot, so those calls have to be
// qualified with ViewGeometry::.
class TestViewGeometry : public QObject
{
    Q_OBJECT
private slots:
    // The part of a picture a repaint must cover: every changed pixel, from scanlines of any width.
    void changedArea_data()
    {
        QTest::addColumn<QList<QPoint>>("changed");
        QTest::addColumn<QRect>("area");
        QTest::newRow("nothing") << QList<QPoint>{} << QRect();
        QTest::newRow("one pixel") << QList<QPoint>{{7, 3}} << QRect(7, 3, 1, 1);
        QTest::newRow("corners") << QList<QPoint>{{0, 0}, {39, 29}} << QRect(0, 0, 40, 30);
        // Columns 5 to 30 and rows 10 to 12 changed, both ends included, so the area is 26 wide
        // and 3 high.
        QTest::newRow("a row band") << QList<QPoint>{{5, 10}, {30, 10}, {12, 12}} << QRect(5, 10, 26, 3);
        // The leftmost change comes in a later row than the first one, so the left edge has to
        // keep moving outwards after the first hit: columns 2 to 25 and rows 4 to 9 give 24 by 6.
        QTest::newRow("left of an earlier row's change") << QList<QPoint>{{20, 4}, {2, 9}, {25, 9}} << QRect(2, 4, 24, 6);
    }
    void changedArea()
    {
        QFETCH(QList<QPoint>, changed);
        QFETCH(QRect, area);
        QImage before(40, 30, QImage::Format_RGB32);
        before.fill(qRgb(10, 20, 30));
        QImage after = before.copy();
        // The new colour differs from the fill by one in blue alone, the smallest change a pixel
        // can have, so a comparison that skips low bits or a channel fails here.
        for (const QPoint &p : changed)
            after.setPixel(p, qRgb(10, 20, 31));
        QCOMPARE(ViewGeometry::changedArea(before, after), area);
    }
    void changedAreaOfAnotherSizeIsAll()
    {
        // Both pictures are filled with the same value, so only the size, or the missing earlier
        // picture below, can make the whole new picture count as changed.
        QImage before(40, 30, QImage::Format_RGB32), after(41, 30, QImage::Format_RGB32);
        before.fill(0);
        after.fill(0);
        QCOMPARE(ViewGeometry::changedArea(before, after), after.rect());
        QCOMPARE(ViewGeometry::changedArea(QImage(), after), after.rect());
    }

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
        // In one lane 200 samples take 974 * 200 / 2048 = 95.1 px, cut to 95. The ticks are
        // multiples of that whole number, so the lost fraction adds up along the ruler instead of
        // being rounded tick by tick. At 2 us a sample each tick is worth 400.
        for (int j = 0; j <= 10; ++j) {
            eleven << QString::number(400 * j);
            d11 << 95 * j;
        }
        QTest::newRow("one lane X") << 0 << 0b1u << 2048 << d11 << eleven;
        // Here a tick stands for 50 samples: 974 * 50 / 350 = 139.1, cut to 139, and seven of them
        // end at 973, still inside the lane.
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
        // Lanes are packed, so a section's lane is the number of shown sections before it, not its
        // own number. With mask 0b101 section 2 stands in lane 1.
        int k = 0;
        for (int s = 0; s < section; ++s)
            k += (mask >> s) & 1u;
        const int left = laneLeft(25, k, lw, splitLane(mask));
        const auto ticks = ViewGeometry::rulerTicks(section, left, lw, points, 0.f, 2.f, n);
        // The count is compared first because a failed QCOMPARE leaves the slot, which keeps the
        // loop below inside both lists.
        QCOMPARE(ticks.size(), offsets.size());
        // A mirrored section starts at its right edge and runs left. Its origin is left + lw, one
        // column past the lane's last one.
        const int origin = isMirrored(section) ? left + lw : left;
        for (int i = 0; i < ticks.size(); ++i) {
            // Only the distance from the origin is compared, so this slot would accept ticks on
            // the wrong side. The direction is covered by rulerTicksOnTheWindow, which compares
            // window columns.
            QCOMPARE(std::abs(ticks[i].x - origin), offsets[i]);
            QCOMPARE(ticks[i].label, labels[i]);
        }
    }
    void rulerTicksOnTheWindow_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<int>("rulerWidth");
        QTest::addColumn<int>("points");
        QTest::addColumn<float>("delay");
        QTest::addColumn<QList<int>>("xs");       // columns of the drawn ticks, origin first
        QTest::addColumn<QStringList>("labels");
        // 1024 px window: ruler area 25..998.
        QTest::newRow("one lane X: from x = 999 leftwards") << 0 << 0b1u << 974 << 2048 << 0.f
            << QList<int>{999, 904, 809, 714, 619, 524, 429, 334, 239, 144, 49}
            << QStringList{"0", "400", "800", "1200", "1600", "2000", "2400", "2800", "3200", "3600", "4000"};
        // X' is the only shown section, so it takes lane 0 at x = 25 although its number is 1, and
        // its ticks run right where X's run left.
        QTest::newRow("one lane X': from x = 25 rightwards") << 1 << 0b10u << 974 << 2048 << 0.f
            << QList<int>{25, 120, 215, 310, 405, 500, 595, 690, 785, 880, 975}
            << QStringList{"0", "400", "800", "1200", "1600", "2000", "2400", "2800", "3200", "3600", "4000"};
        // The second lane starts at 25 + 487 + 25 = 537 and is 487 px wide, so its right edge is
        // 1024 while the window's last column is 1023. The spacing is 487 * 200 / 2048 = 47.6, cut
        // to 47.
        QTest::newRow("X and Y: Y's origin one past the window") << 2 << 0b101u << 974 << 2048 << 0.f
            << QList<int>{1024, 977, 930, 883, 836, 789, 742, 695, 648, 601, 554}
            << QStringList{"0", "400", "800", "1200", "1600", "2000", "2400", "2800", "3200", "3600", "4000"};
        // Narrow window, four lanes of 130 px: p = 12, ticks 24 px apart.
        QTest::newRow("narrow, X' leaves out its second tick") << 1 << kAll4 << 545 << 2048 << 0.f
            << QList<int>{155, 203, 227, 251, 275} << QStringList{"0", "1600", "2400", "3200", "4000"};
        // The fourth lane starts at 25 + 3 * 130 + 25 = 440. The tick at 464, which would be
        // labelled 800, is missing, and the later ones keep their places and labels instead of
        // closing up.
        QTest::newRow("narrow, Y' leaves out its second tick") << 3 << kAll4 << 545 << 2048 << 0.f
            << QList<int>{440, 488, 512, 536, 560} << QStringList{"0", "1600", "2400", "3200", "4000"};
        // The lane is as wide as in the two rows above, yet the tick at 131 must stay. A rule that
        // treats mirrored and unmirrored sections alike would fail one of these rows.
        QTest::newRow("narrow, X keeps it") << 0 << kAll4 << 545 << 2048 << 0.f
            << QList<int>{155, 131, 107, 83, 59, 35} << QStringList{"0", "800", "1600", "2400", "3200", "4000"};
        // Fewer points get finer ticks: 50 samples take 974 * 50 / 200 = 243.5 px, cut to 243, and
        // four steps from 25 end at 997.
        QTest::newRow("200 display points: S = 50") << 1 << 0b10u << 974 << 200 << 0.f
            << QList<int>{25, 268, 511, 754, 997} << QStringList{"0", "100", "200", "300", "400"};
        QTest::newRow("512 points: S = 100") << 1 << 0b10u << 974 << 512 << 0.f
            << QList<int>{25, 215, 405, 595, 785, 975} << QStringList{"0", "200", "400", "600", "800", "1000"};
        // The delay is added to the label alone. The ticks stay at 262 + 46 * j, just where they
        // are without a delay.
        QTest::newRow("a delay shifts every label") << 1 << kAll4 << 974 << 2048 << 100.f
            << QList<int>{262, 308, 354, 400, 446, 492} << QStringList{"100", "900", "1700", "2500", "3300", "4100"};
        // 200 samples take 9 * 200 / 2048 = 0.9 px here, which is cut to a spacing of 0. Without a
        // special case every tick would fall on the origin, or a loop stepping by the spacing
        // would never end.
        QTest::newRow("lane narrower than N / S: origin only") << 1 << 0b10u << 9 << 2048 << 0.f
            << QList<int>{25} << QStringList{"0"};
    }
    void rulerTicksOnTheWindow()
    {
        QFETCH(int, section);
        QFETCH(unsigned, mask);
        QFETCH(int, rulerWidth);
        QFETCH(int, points);
        QFETCH(float, delay);
        QFETCH(QList<int>, xs);
        QFETCH(QStringList, labels);
        const int n = shownCount(mask);
        const int lw = laneWidth(rulerWidth, n);
        int k = 0;
        for (int s = 0; s < section; ++s)
            k += (mask >> s) & 1u;
        const auto ticks = ViewGeometry::rulerTicks(section, laneLeft(25, k, lw, splitLane(mask)), lw, points, delay, 2.f, n);
        QList<int> gotX;
        QStringList gotLabels;
        for (const Tick &t : ticks) {
            gotX << t.x;
            gotLabels << t.label;
        }
        QCOMPARE(gotX, xs);
        QCOMPARE(gotLabels, labels);
    }
    void tickLabelLeft_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("origin");
        QTest::addColumn<int>("left");
        // blank 3 px, label 11 px
        QTest::newRow("X origin: ends a blank before the tick") << 0 << 999 << true << 985;
        // 1024 - 3 - 11 = 1010. An unmirrored label would start at 1027, outside a 1024 px window.
        QTest::newRow("Y origin") << 2 << 1024 << true << 1010;
        QTest::newRow("X' origin: starts a blank after the tick") << 1 << 25 << true << 28;
        QTest::newRow("fifth origin") << 4 << 806 << true << 809;
        // Half of 11 is cut to 5, so the label starts at 100 - 5 = 95. Away from the origin the
        // section makes no difference, as the next row shows.
        QTest::newRow("later tick: centred, half truncated") << 0 << 100 << false << 95;
        QTest::newRow("later tick of X'") << 1 << 100 << false << 95;
    }
    void tickLabelLeft()
    {
        QFETCH(int, section);
        QFETCH(int, x);
        QFETCH(bool, origin);
        QFETCH(int, left);
        Tick t;
        t.x = x;
        QCOMPARE(ViewGeometry::tickLabelLeft(section, t, origin, 3, 11), left);
    }
    void laneWidths_data()
    {
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("split");
        QTest::addColumn<QList<int>>("lefts");
        QTest::newRow("1") << 0b1u << 974 << 1 << QList<int>{25};
        // Two lanes share the full 974 px, 487 each, and the 25 px gap is then added on top, so
        // the second lane ends at 1024. With three lanes or more the gap is taken off first: (974
        // - 25) / 4 = 237.
        QTest::newRow("X+Y: gap without reserve") << 0b101u << 487 << 1 << QList<int>{25, 537};
        QTest::newRow("3") << 0b111u << 316 << 2 << QList<int>{25, 341, 682};
        QTest::newRow("4") << kAll4 << 237 << 2 << QList<int>{25, 262, 524, 761};
        // The gap comes before lane 2, whatever follows it: 25 + 2 * 189 + 25 = 428, and the lanes
        // after that lie 189 apart again.
        QTest::newRow("5") << 0b11111u << 189 << 2 << QList<int>{25, 214, 428, 617, 806};
        // An empty mask must still give a width that can be divided by, so it is laid out as a
        // single lane.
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
        // Three edges on either side of the gap: 25, 262 and 499, then 524, 761 and 998. The inner
        // pair is 25 px apart, the others 237.
        const std::array<int, 6> want{25, 262, 499, 524, 761, 998};
        QCOMPARE(l.laneEdges, want);
        // QRect built from two points includes both corners, so the plot covers rows 2 to 397 of a
        // 400 px view.
        QCOMPARE(l.plotRect, QRect(QPoint(25, 2), QPoint(998, 397)));
    }
    void pointMapping()
    {
        const int H = 400;
        const WaveLayout l = waveLayout(1024, H, 0b1u);
        // Sample values grow upwards while y grows downwards: 0 is on the plot's lowest row, 397,
        // and 4095 on its top row, 2.
        QCOMPARE(wavePointY(l, 0), H - 3);
        QCOMPARE(wavePointY(l, 4095), 2);
        QCOMPARE(wavePointX(l, 0, 0, 2048), 25);
        // 2047 * 974 / 2048 is 973.5, cut to 973, so the last sample lands on column 998, the
        // plot's last one. The product is taken in float because the exact cut is what is
        // compared.
        QCOMPARE(wavePointX(l, 0, 2047, 2048), 25 + int(2047 * (974.f / 2048.f)));
        // Mirrored sections: the buffer is reversed, so sample 0 lands at the right edge.
        std::vector<uint16_t> wave{1, 2, 3, 4};
        std::vector<int32_t> row(4, 2048);
        placeWave(row.data(), 4, wave.data(), 4, 0, true);
        // Mirrored, sample i goes to cell n - z - i. With n = 4 and z = 0 sample 0 would go to
        // cell 4, past the row, so the value 1 is dropped and cell 0 stays blank.
        QCOMPARE(row, (std::vector<int32_t>{2048, 4, 3, 2}));
        std::fill(row.begin(), row.end(), 2048);
        placeWave(row.data(), 4, wave.data(), 4, 1, false);
        // In order, sample i goes to cell z + i. With z = 1 the first cell stays blank and the
        // value 4 falls off the end.
        QCOMPARE(row, (std::vector<int32_t>{2048, 1, 2, 3}));
    }
    void cursorIndexStaysInTheWave_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("lane");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("index");
        QTest::newRow("left edge") << 2048 << 237 << 0 << 1;
        // 100 px are 100 * 2048 / 237 = 864.1 samples, and the result is one more than the whole
        // part, just as offset 0 gives 1.
        QTest::newRow("middle") << 2048 << 237 << 100 << 865;
        // The same sum gives 513 here, past a wave of 512 samples, so the index has to be held at
        // 511.
        QTest::newRow("512 on 974 px, right edge") << 512 << 974 << 974 << 511;
        QTest::newRow("past the lane") << 512 << 974 << 2000 << 511;
        QTest::newRow("negative offset") << 512 << 974 << -40 << 0;
        // The lane width is a divisor, so a lane of no width needs an answer of its own.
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
        // Zero, negative zero and NaN would each carry a plain logarithm to infinity or NaN. Zero
        // must read 52.04 dB, compared in hundredths so that the last float digits don't matter.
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
        // The 650 px hold 32 rows of 20 px, against 43 of 15 px in the modes above and 26 of 25 px
        // on the large screen. A remainder is left over, never a part row.
        QTest::newRow("table") << 4 << 20.f << 100.f << false << 32 << true;
        QTest::newRow("table large screen") << 4 << 20.f << 100.f << true << 26 << true;
        // An image page holds the whole hole: 20 m in steps of 100 mm are 200 intervals, which
        // have 201 nodes.
        QTest::newRow("image: whole hole") << 2 << 20.f << 100.f << false << 201 << true;
        QTest::newRow("image: 20.5 m") << 3 << 20.5f << 100.f << false << 206 << true;
        // The step divides the pile length, so 0 has to be caught. The row count is still 1, which
        // keeps later divisions by it defined, and valid tells the caller not to draw.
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
        // The three areas share no pixel: rows end at 649 where the bottom band starts at 650, and
        // columns end at 998 where the right band starts at 999.
        QCOMPARE(l.plotRect, QRect(QPoint(25, 0), QPoint(998, 649)));
        QCOMPARE(l.bottomBand, QRect(QPoint(25, 650), QPoint(998, 699)));
        QCOMPARE(l.rightBand, QRect(QPoint(999, 0), QPoint(1023, 649)));
    }
    void paging()
    {
        // The members are the first and last row shown, both included, and the last index there
        // is. 10 to 51 is therefore a full page of 42 rows.
        Page p{10, 51, 300};
        // A whole page down would start at -32, so the page stops at 0 and keeps its 42 rows. The
        // second call finds it already there and returns false, which tells the caller that
        // nothing moved.
        QVERIFY(showLowerPage(p, 42));
        QCOMPARE(p.first, 0);
        QCOMPARE(p.last, 41);
        QVERIFY(!showLowerPage(p, 42));
        QVERIFY(showHigherPage(p, 42));
        QCOMPARE(p.first, 42);
        QCOMPARE(p.last, 83);
        p = {250, 291, 300};
        // The next page would be 292 to 333. It is pushed back to end at 300 and starts at 300 -
        // 41 = 259, so it stays full and overlaps the one before.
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
        // In mode 0 the depth shrinks as the test goes on: (20 - 15) / 0.1 = 50 is the current
        // node, and a page of 42 rows ending there starts at 9.
        QTest::newRow("lifting, 5 m done") << 0 << 15.f << 15.f << 51 << 9 << 50;
        // (20 - 0.02) / 0.1 is 199.8, which falls between two nodes, yet the page has to end at
        // the last one, 200.
        QTest::newRow("near the top: last node index") << 0 << 0.02f << 0.02f << 201 << 159 << 200;
        QTest::newRow("few nodes") << 0 << 19.f << 19.f << 11 << 0 << 10;
        // In mode 1 the depth itself is counted: 5 / 0.1 = 50, the same page that mode 0 reaches
        // at 15 m.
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
        // A step of 0 cannot be divided by, so the page must not be followed and the function
        // returns false.
        Page q;
        QVERIFY(!followPage(q, 42, mode, false, 20.f, now, lastDepth, 0.f, total));
    }
    void clampPageKeepsThePageInside()
    {
        // A range of 101 rows is cut to the last 42, so the end is kept and the start moves to 100
        // - 41 = 59. A range shorter than the page stays as it is.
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
        // The way counts out and back: 2 * 1500 mm at 1.5 mm per us take 2000 us, which is 1000
        // samples of 2 us.
        QTest::newRow("1.5 km/s, 1500 mm, 2 us") << 1.5f << 1500.f << 2.f << 1000;
        // Uncapped this would be 6000 / 0.1 / 0.5 = 120000 samples. The limit of 20480 bounds the
        // row that is built from the count.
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
        // The result is a flat list of pairs, first and last index of each run, both included. A
        // run of one sample therefore gives the same index twice.
        QTest::newRow("single sample twice") << QList<int>{0, 0, 20, 0, 0} << 0 << QList<int>{2, 2};
        QTest::newRow("two runs") << QList<int>{20, 20, 0, 30, 30, 0, 0} << 0 << QList<int>{0, 1, 3, 4};
        QTest::newRow("start inside a run") << QList<int>{20, 20, 20, 20, 0} << 2 << QList<int>{2, 3};
        // The run starts at 1 and is still open when the scan stops before the last sample. Its
        // start is then repeated to complete the pair, so readers can take two entries at a time.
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
    // Against one plain pass over the wave (each turn joined to the previous one as it is found),
    // to the bit: the section picture depends on every value. Waves with noise, plateaus, no turn
    // at all, the extremes of the sample range and lengths around the eight-sample blocks; whole
    // and partial ranges, with everything outside a range left as it was.
    void envelopeMatchesOnePassToTheBit()
    {
        // One line is drawn through the upper turns and one through the lower turns, both tied to
        // the wave's first and last sample. The envelope is half the distance between them, set on
        // the blank level 2047.
        auto reference = [](const std::vector<uint16_t> &w) {
            const int count = int(w.size());
            std::vector<float> up(w.size()), lo(w.size());
            auto e = [&](int i) { return float(int(w[size_t(i)]) - 2047); };
            up[0] = lo[0] = e(0);
            up[size_t(count - 1)] = lo[size_t(count - 1)] = e(count - 1);
            // The line is built by adding the step again and again, not by multiplying. The float
            // rounding this gathers is part of the expected bits, so a neater formula here would
            // change the reference.
            auto join = [](std::vector<float> &v, int a, int b) {
                const float step = (v[size_t(b)] - v[size_t(a)]) / float(b - a);
                float x = v[size_t(a)];
                for (int k = a + 1; k < b; ++k) {
                    x += step;
                    v[size_t(k)] = x;
                }
            };
            int lastUp = 0, lastLo = 0;
            // A turn is judged by two neighbours on either side, so the first two and last two
            // samples can't be one. Waves shorter than five samples never enter the loop.
            for (int i = 2; i <= count - 3; ++i) {
                const uint16_t x = w[size_t(i)], *n = &w[size_t(i)];
                // Equal neighbours count, so a sample on a wide enough plateau is an upper and a
                // lower turn at once, and both lines pass through it.
                if (x >= n[-1] && x >= n[-2] && x >= n[1] && x >= n[2]) {
                    up[size_t(i)] = e(i);
                    join(up, lastUp, i);
                    lastUp = i;
                }
                if (x <= n[-1] && x <= n[-2] && x <= n[1] && x <= n[2]) {
                    lo[size_t(i)] = e(i);
                    join(lo, lastLo, i);
                    lastLo = i;
                }
            }
            // A single sample has no line to draw, and joining it to itself would divide by b - a
            // = 0.
            if (count > 1) {
                join(up, lastUp, count - 1);
                join(lo, lastLo, count - 1);
            }
            // The distance is capped at 4095 before it is halved, so no output exceeds 4094.5 cut
            // to 4094. A distance of 2000 gives 1000 + 2047 = 3047.
            std::vector<int32_t> out(w.size());
            for (size_t i = 0; i < w.size(); ++i)
                out[i] = int32_t(std::min(std::fabs(up[i] - lo[i]), 4095.f) / 2.f + 2047.f);
            return out;
        };
        std::vector<std::pair<QString, std::vector<uint16_t>>> waves;
        quint32 seed = 12345;
        auto noise = [&seed]() {
            // Unsigned arithmetic wraps by definition and the seed is fixed, so every run tests
            // the same waves and a failure can be repeated.
            seed = seed * 1664525u + 1013904223u;
            return int(seed >> 22) - 512;   // -512 .. 511
        };
        for (int count : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 16, 17, 100, 2048}) {
            std::vector<uint16_t> w(static_cast<size_t>(count), 0);
            for (int i = 0; i < count; ++i)
                w[size_t(i)] = uint16_t(2047 + std::lround(1500 * std::sin(i * 0.3) * std::exp(-i / 400.0)) + noise() / 8);
            waves.emplace_back(QString("echo with noise, %1 samples").arg(count), w);
        }
        std::vector<uint16_t> w(2048);
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = uint16_t(2047 + noise() * 3);
        waves.emplace_back("noise only", w);
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = uint16_t(2047 + 200 * ((i / 7) % 3));
        waves.emplace_back("plateaus", w);
        // With no turn inside, both lines are the same straight line from end to end, and every
        // output must be exactly 2047.
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = uint16_t(i);
        waves.emplace_back("a ramp: no turn inside", w);
        // These values go far beyond 4095, so the cap on the distance takes effect.
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = (i / 5) % 2 ? 65535 : (i % 3 ? 0 : 40000);
        waves.emplace_back("the sample range's extremes", w);
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = uint16_t(2047 + (i % 61 == 0 ? 1800 : 0) - (i % 97 == 5 ? 1700 : 0));
        waves.emplace_back("sparse spikes: long lines", w);
        for (const auto &[name, wave] : waves) {
            const int count = int(wave.size());
            const std::vector<int32_t> want = reference(wave);
            // The envelope is never below 2047, so -1 marks a cell that was not written.
            std::vector<int32_t> got(wave.size(), -1);
            waveEnvelope(got.data(), wave.data(), count);
            QVERIFY2(got == want, qPrintable(name));
            // The first and last sample alone, both halves, and a range that sticks out on both
            // sides and has to be cut to the wave. For the short waves some of these coincide or
            // are empty.
            std::vector<std::pair<int, int>> ranges = {{0, 0}, {count - 1, count - 1}, {0, count / 2},
                                                       {count / 3, count - 1}, {-5, count + 5}};
            for (int k = 0; k < 20; ++k) {
                // The noise is shifted to 0 .. 1023 and scaled, so the start always lies inside
                // the wave. The end may lie up to 299 samples further on, past the wave's end.
                const int a = int(quint32(noise() + 512) * quint32(count) / 1024u);
                ranges.emplace_back(a, a + int(quint32(noise() + 512) % 300u));
            }
            for (const auto &[from, to] : ranges) {
                std::fill(got.begin(), got.end(), -1);
                waveEnvelope(got.data(), wave.data(), count, from, to);
                for (int i = 0; i < count; ++i) {
                    // Both ends of the range are included. Inside it the values must equal those
                    // of the full pass, although the turns that shape them may lie outside the
                    // range.
                    const int32_t expect = i >= from && i <= to ? want[size_t(i)] : -1;
                    if (got[size_t(i)] != expect)
                        QFAIL(qPrintable(QString("%1, samples %2 .. %3: at %4 %5, not %6").arg(name).arg(from).arg(to)
                                             .arg(i).arg(got[size_t(i)]).arg(expect)));
                }
            }
        }
    }
    void colourIndex_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("amax");
        QTest::addColumn<bool>("mud");
        QTest::addColumn<int>("index");
        QTest::newRow("Amax 0, no division") << 3000 << 0 << false << 0;
        QTest::newRow("blank") << 2047 << 600 << false << 0;
        // A third of Amax already reaches the top of the scale, 255, which is held at 254. The
        // stronger value in the next row gives the same colour.
        QTest::newRow("a third saturates") << 2047 + 200 << 600 << false << 254;
        QTest::newRow("strongest") << 2047 + 600 << 600 << false << 254;
        QTest::newRow("weak with mud compensation") << 2047 + 30 << 600 << true << 0;
        // 30 of the 200 that fill the scale give 30 * 255 / 200 = 38.25, cut to 38. With mud
        // compensation the same value is below a fifth of the scale and drops to 0.
        QTest::newRow("weak without") << 2047 + 30 << 600 << false << 38;
        // 40 is exactly a fifth of 200 and gives 51. The limit itself still has a colour, while 39
        // has none.
        QTest::newRow("mud: just at a fifth") << 2047 + 40 << 600 << true << 51;
        QTest::newRow("mud: just below a fifth") << 2047 + 39 << 600 << true << 0;
        QTest::newRow("below the blank level counts by magnitude") << 2047 - 100 << 600 << false << 127;
        // A third of 100 is cut to 33 before scaling, and 33 * 765 / 100 = 252.4 gives 252, so a
        // small Amax never reaches 254.
        QTest::newRow("small Amax saturates lower") << 2047 + 34 << 100 << false << 252;
    }
    void colourIndex()
    {
        QFETCH(int, value);
        QFETCH(int, amax);
        QFETCH(bool, mud);
        QFETCH(int, index);
        QCOMPARE(ViewGeometry::colourIndex(value, amax, mud), index);
    }
    void colourScaleIsExact()
    {
        for (int amax : {1, 2, 3, 5, 7, 51, 100, 254, 255, 256, 600, 1023, 2047, 2048, 4095})
            for (bool mud : {false, true}) {
                const ColourScale scale(amax, mud);
                // The range runs past both ends of the 12-bit samples, so the prepared scale has
                // to agree with the direct calculation on values that no sample should have.
                for (int v = -10; v <= 4200; ++v)
                    if (scale.index(v) != ViewGeometry::colourIndex(v, amax, mud))
                        QFAIL(qPrintable(QString("Amax %1 mud %2 value %3").arg(amax).arg(mud).arg(v)));
                // One entry for each level from 0 to amax, hence the extra one. Entry a stands for
                // the value 2047 + a.
                std::vector<uint8_t> table(size_t(amax) + 1);
                scale.fillTable(table.data(), amax);
                for (int a = 0; a <= amax; ++a)
                    if (table[size_t(a)] != ViewGeometry::colourIndex(2047 + a, amax, mud))
                        QFAIL(qPrintable(QString("table: Amax %1 mud %2 level %3").arg(amax).arg(mud).arg(a)));
            }
        QCOMPARE(ColourScale(0, false).index(4000), 0);
        // Taking 2047 from the smallest int, or negating it, overflows 32 bits. The scale has to
        // cope with that and still answer with its strongest colour.
        QCOMPARE(ColourScale(600, false).index(INT32_MIN), 254);
    }
    void lanePixelsShowWhatTheCellsLeave_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("width");
        QTest::newRow("many samples a pixel") << 1574 << 25 << 245 << 1024;
        QTest::newRow("uneven share") << 1000 << 270 << 245 << 1024;
        QTest::newRow("pixels wider than samples") << 37 << 25 << 245 << 1024;
        QTest::newRow("one sample") << 1 << 100 << 245 << 1024;
        QTest::newRow("two samples") << 2 << 100 << 7 << 1024;
        QTest::newRow("lane starts left of the picture") << 300 << -60 << 245 << 1024;
        QTest::newRow("lane runs past the right edge") << 500 << 900 << 245 << 1024;
        QTest::newRow("lane wholly outside") << 500 << 1100 << 245 << 1024;
        QTest::newRow("largest row, narrow lane") << 20480 << 10 << 160 << 800;
    }
    // Against the cells drawn one by one in row order, later over earlier: the same pixels
    // covered and the same colour on each, for rows of one colour, of all different ones and of
    // runs, so that a pixel's colour never depends on where the runs break.
    void lanePixelsShowWhatTheCellsLeave()
    {
        QFETCH(int, n);
        QFETCH(int, left);
        QFETCH(int, w);
        QFETCH(int, width);
        const LanePixels px = lanePixels(n, left, w, width);
        // For a lane outside the picture the range is empty, with to below from, so the length is
        // held at 0.
        QCOMPARE(px.sample.size(), qMax(0, px.to - px.from + 1));
        std::vector<std::vector<int>> rows(4, std::vector<int>(size_t(n)));
        for (int i = 0; i < n; ++i) {
            rows[0][size_t(i)] = 7;
            rows[1][size_t(i)] = i;
            rows[2][size_t(i)] = (i / 3) % 5;
            // The multiplication wraps and the top three bits are kept, which gives colours 0 to 7
            // in runs of irregular length, unlike the regular runs of three in the row before.
            rows[3][size_t(i)] = int((unsigned(i) * 2654435761u) >> 29);
        }
        for (const std::vector<int> &c : rows) {
            std::vector<int> line(size_t(width), -1);
            auto cell = [&](int start, int i, int colour) {
                // A cell reaches half a sample to either side. With 37 samples on 245 px, sample 1
                // covers left + 3 to left + 9 and sample 2 starts at left + 9 again, so the shared
                // pixel takes the later colour.
                int xa = left + int((float(start) - 0.5f) * float(w) / float(n));
                int xb = left + int((float(i) + 0.5f) * float(w) / float(n));
                xa = std::max(xa, 0);
                xb = std::min(xb, width - 1);
                for (int x = xa; x <= xb; ++x)
                    line[size_t(x)] = colour;
            };
            int runStart = 0, run = c[0];
            for (int i = 1; i < n; ++i) {
                // The old run is drawn up to and including sample i, where the new colour begins.
                // The new run then starts half a sample earlier and paints over that part, so
                // drawing order decides the pixels at the border.
                if (c[size_t(i)] != run) {
                    cell(runStart, i, run);
                    runStart = i;
                    run = c[size_t(i)];
                }
                // No colour change follows the last sample, so the open run has to be drawn here.
                // A row of one sample never enters the loop and is drawn after it.
                if (i == n - 1) {
                    cell(runStart, i, run);
                    cell(i, i, run);
                }
            }
            if (n == 1)
                cell(0, 0, run);
            for (int x = 0; x < width; ++x) {
                const bool inside = x >= px.from && x <= px.to;
                // lanePixels is worked out without knowing the colours, so one mapping has to
                // serve all four rows.
                const int want = inside ? c[size_t(px.sample[x - px.from])] : -1;
                if (line[size_t(x)] != want)
                    QFAIL(qPrintable(QString("pixel %1: cells leave %2, lanePixels %3").arg(x).arg(line[size_t(x)]).arg(want)));
            }
        }
    }
    void placeWaveKeepsInside_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("z");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<QList<int>>("row");   // wave is 1, 2, 3, 4, 5; blank 0
        QTest::newRow("in order") << 7 << 1 << false << QList<int>{0, 1, 2, 3, 4, 5, 0};
        QTest::newRow("cut at the end") << 4 << 2 << false << QList<int>{0, 0, 1, 2};
        // Samples 0 and 1 would fall on cells -2 and -1 and are dropped, so the row starts with
        // the value 3.
        QTest::newRow("negative zero index") << 4 << -2 << false << QList<int>{3, 4, 5, 0};
        QTest::newRow("beyond the row") << 3 << 5 << false << QList<int>{0, 0, 0};
        // The first sample goes to cell 7 - 1 = 6 and the others run left from there, down to cell
        // 2.
        QTest::newRow("mirrored") << 7 << 1 << true << QList<int>{0, 0, 5, 4, 3, 2, 1};
        QTest::newRow("mirrored, first sample past the row") << 4 << 0 << true << QList<int>{5, 4, 3, 2};
        // Sample i goes to cell 4 + 2 - i, so only samples 3 and 4 land in the row, on cells 3 and
        // 2.
        QTest::newRow("mirrored, negative zero index") << 4 << -2 << true << QList<int>{0, 0, 5, 4};
        QTest::newRow("mirrored, beyond") << 3 << 9 << true << QList<int>{0, 0, 0};
    }
    void placeWaveKeepsInside()
    {
        QFETCH(int, n);
        QFETCH(int, z);
        QFETCH(bool, mirrored);
        QFETCH(QList<int>, row);
        const uint16_t wave[5] = {1, 2, 3, 4, 5};
        std::vector<int32_t> buf(size_t(n), 0);
        placeWave(buf.data(), n, wave, 5, z, mirrored);
        QCOMPARE(QList<int>(buf.begin(), buf.end()), row);
    }
    void colourTableRows_data()
    {
        QTest::addColumn<int>("i");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        // Each entry is an index with its red, green and blue. The indices lie close together
        // where the table changes its course, such as 47 and 48, 72 and 73, or 222 and 223.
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
            // The table jumps at these three entries, for example green from 79 to 128 at 48 and
            // red from 210 to 200 at 223, so the limit of 5 can't hold there.
            if (i == 48 || i == 73 || i == 223)
                continue;
            const int d = std::max({std::abs(qRed(t[i]) - qRed(t[i - 1])), std::abs(qGreen(t[i]) - qGreen(t[i - 1])),
                                    std::abs(qBlue(t[i]) - qBlue(t[i - 1]))});
            QVERIFY2(d <= 5, qPrintable(QString("step at %1 is %2").arg(i).arg(d)));
            QCOMPARE(qAlpha(t[i]), 255);
        }
    }
    void distanceTicks_data()
    {
        QTest::addColumn<float>("max");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("spacing");
        // 4.2 / 4.5 is 0.93, which would be cut to a step of 0, so the step is raised to 1. One
        // unit then takes 237 / 4.2 = 56.4 px, cut to 56.
        QTest::newRow("fifth section 4.2: step raised to 1") << 4.2f << 237 << 1 << 56;
        // 2362.5 / 4.5 = 525, and 525 of 2362.5 on 237 px take 52.7, cut to 52. The step depends
        // on the scale alone, so the wider lane in the next row changes only the spacing.
        QTest::newRow("2000 mm sections (scale 2362.5)") << 2362.5f << 237 << 525 << 52;
        QTest::newRow("one lane") << 2362.5f << 974 << 525 << 216;
        QTest::newRow("scale 0 draws nothing") << 0.f << 237 << 1 << 0;
        QTest::newRow("no width") << 4.2f << 0 << 1 << 0;
    }
    void distanceTicks()
    {
        QFETCH(float, max);
        QFETCH(int, width);
        QFETCH(int, step);
        QFETCH(int, spacing);
        const DistanceTicks t = ViewGeometry::distanceTicks(max, width);
        QCOMPARE(t.step, step);
        QCOMPARE(t.spacing, spacing);
    }
    void imageDepthScale_data()
    {
        QTest::addColumn<double>("depth");
        QTest::addColumn<double>("step");
        QTest::addColumn<bool>("mode1");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<int>>("labelYs");   // tick y of each label
        // Band 0..649 (1024x700 picture).
        QTest::newRow("20 m every 100 mm") << 20.0 << 0.1 << false << 67
            << QStringList{"0", "3", "6", "9", "12", "15", "18"} << QList<int>{3, 100, 197, 294, 391, 488, 585};
        // 0.8 m has 9 rows of 650 / 9 = 72.2 px. A tick stands at the lower end of its row: 72 for
        // the first, and 433 for the sixth, which is 0.5 m.
        QTest::newRow("0.8 m: two decimals") << 0.8 << 0.1 << false << 9 << QStringList{"0.00", "0.50"}
            << QList<int>{72, 433};
        // Here the ticks stand one pixel below the top of their rows, which begin at 0 and 361.1,
        // so they fall on 1 and 362.
        QTest::newRow("depth mode 1 live: one row up") << 0.8 << 0.1 << true << 9 << QStringList{"0.00", "0.50"}
            << QList<int>{1, 362};
        QTest::newRow("step 0") << 20.0 << 0.0 << false << 0 << QStringList{} << QList<int>{};
    }
    void imageDepthScale()
    {
        QFETCH(double, depth);
        QFETCH(double, step);
        QFETCH(bool, mode1);
        QFETCH(int, ticks);
        QFETCH(QStringList, labels);
        QFETCH(QList<int>, labelYs);
        // For 20 m the band holds 201 rows of 3.23 px and every third one has a tick, which makes
        // 67. Labels come every 30 rows, about 97 px apart.
        const QVector<DepthTick> got = imageDepthTicks(depth, step, 0, 649, mode1);
        QCOMPARE(got.size(), ticks);
        QStringList gotLabels;
        QList<int> gotYs;
        for (const DepthTick &t : got)
            if (t.major) {
                gotLabels << t.label;
                gotYs << t.y;
            }
        QCOMPARE(gotLabels, labels);
        QCOMPARE(gotYs, labelYs);
    }
    void depthLabels()
    {
        QVERIFY(isMajorDepth(3.0, 20.0, 0.1));
        QVERIFY(!isMajorDepth(3.1, 20.0, 0.1));
        QVERIFY(isMajorDepth(0.5, 0.8, 0.1));
        QVERIFY(!isMajorDepth(0.3, 0.8, 0.1));
        // The float subtraction may leave a tiny remainder of either sign, and a value that rounds
        // to zero must not be shown as -0. Real negative depths keep their sign, as the lines
        // below check.
        QCOMPARE(depthLabel(double(20.0f - 200 * 0.1f), 0), QString("0"));
        QCOMPARE(depthLabel(-0.004, 2), QString("0.00"));
        QCOMPARE(depthLabel(-0.3, 1), QString("-0.3"));
        QCOMPARE(depthLabel(-1.0, 0), QString("-1"));
        QCOMPARE(rowDepthDecimals(150.f), 1);
        QCOMPARE(rowDepthDecimals(100.f), 0);
    }

    // A lane's read-outs against the zero line: at the pane height the window gives the wave view
    // (its minimum for the lane font), the time above and span and gain below keep 4 px clear of the
    // line, inside the frame, on both screens and for the line heights of the fonts in use; the
    // English pane of 75 px the layout gave before did not.
    void laneTextsClearTheZeroLine_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");   // 0: the minimum for the line height
        QTest::addColumn<int>("lineHeight");
        QTest::addColumn<bool>("clear");
        for (int width : {800, 1024})
            for (int lineHeight : {17, 19, 23}) {
                QTest::addRow("%d, %d px lines, minimum", width, lineHeight) << width << 0 << lineHeight << true;
                QTest::addRow("%d, %d px lines, 155 px", width, lineHeight) << width << 155 << lineHeight << true;
            }
        QTest::newRow("800, 23 px lines, the old English 75 px") << 800 << 75 << 23 << false;
        // One pixel less than the minimum has to fail, which shows that waveMinimumHeight asks for
        // no more than the texts need at this line height.
        QTest::newRow("800, 23 px lines, one short of the minimum") << 800 << waveMinimumHeight(23) - 1 << 23 << false;
    }
    void laneTextsClearTheZeroLine()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, lineHeight);
        QFETCH(bool, clear);
        const int h = height ? height : waveMinimumHeight(lineHeight);
        const WaveLayout l = waveLayout(width, h, kAll4);
        for (int k = 0; k < 4; ++k) {
            // One line of text above the zero line and two below it, which the two height checks
            // confirm.
            const LaneTextBoxes b = laneTextBoxes(l, k, lineHeight, 1, 2);
            QVERIFY(l.plotRect.contains(b.above.topLeft()) && l.plotRect.contains(b.below.bottomLeft()));
            QCOMPARE(b.above.height(), lineHeight);
            QCOMPARE(b.below.height(), 2 * lineHeight);
            // QRect::bottom() is the last row inside the box, so the strict comparison leaves four
            // free rows. With the zero line at 77 the upper box may end at 72 and the lower one
            // start at 82.
            const bool isClear = b.above.bottom() + 4 < b.middle && b.below.top() - 4 > b.middle;
            QVERIFY2(isClear == clear, qPrintable(QStringLiteral("lane %1: above to %2, zero line %3, below from %4")
                                                       .arg(k).arg(b.above.bottom()).arg(b.middle).arg(b.below.top())));
        }
    }
    // The file-information box covers at most the last lane.
    void infoBoxKeepsTheLanesBeforeTheLast_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("got");
        // (800 - 50 - 25) / 4 = 181.25, so a lane is 181 px wide and the wanted 255 are cut to
        // that. The box only shrinks: a wanted width below the lane's is kept.
        QTest::newRow("800, four lanes") << 800 << kAll4 << 255 << 181;
        QTest::newRow("1024, four lanes") << 1024 << kAll4 << 255 << 237;
        QTest::newRow("1024, one lane") << 1024 << 0b1u << 255 << 255;
        QTest::newRow("1024, four lanes, narrow box") << 1024 << kAll4 << 100 << 100;
        // The margins take 50 px, more than the whole view, so the lane width would be negative.
        // The box must then come out as 0.
        QTest::newRow("too narrow a view") << 40 << kAll4 << 255 << 0;
    }
    void infoBoxKeepsTheLanesBeforeTheLast()
    {
        QFETCH(int, width);
        QFETCH(unsigned, mask);
        QFETCH(int, wanted);
        QFETCH(int, got);
        QCOMPARE(infoBoxWidth(waveLayout(width, 150, mask), wanted), got);
    }
};

// The guiless main sets up only a QCoreApplication, so the tests run without a display. QImage
// works under it, while a test that needs fonts, pixmaps or widgets would have to use QTEST_MAIN.
// The class has Q_OBJECT in a source file, so the generated code has to be included after it.
QTEST_GUILESS_MAIN(TestViewGeometry)
#include "tst_viewgeometry.moc"
