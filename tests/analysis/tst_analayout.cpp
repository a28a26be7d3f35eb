// Pane and band rectangles of the analysis window for a screen size, display mode and channel
// choice; the margins per screen width; the report printer's page values.
#include "analysis/AnaLayout.h"
#include "analysis/AnaParam.h"
#include "analysis/AnaReport.h"

#include <QtTest>

namespace {
// One expected layout: w is the column width, g the gap between the two column pairs, h the half
// height of a wave view and p the profile height. The lefts follow from w and g. With w 241 and g
// 9 the first column starts at 26, one past the left margin of 25, then come 26 + 241 = 267, 26 +
// 2 * 241 + 9 = 517 and 517 + 241 = 758.
struct Expect {
    int w, g, h, p;
    int lefts[4];  // column left of X, X', Y, Y'
};
} // namespace
// Lets the struct travel through the QVariant-based data table. The macro specialises a global Qt
// template, so it has to stand outside the unnamed namespace and before the first use of Expect in
// addColumn or QFETCH.
Q_DECLARE_METATYPE(Expect)

class TstAnaLayout : public QObject
{
    Q_OBJECT

private slots:
    // The rows on either side of 800 show that the special margins belong to that exact width: 799
    // and 801 both get the general 30, 100 and 46. The general half wave height is a sixth of what
    // top and bottom margins leave, rounded down, so 768 gives 638 / 6 = 106.
    void margins_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("halfWave");
        QTest::newRow("1024x768") << 1024 << 30 << 100 << 46 << 768 << (768 - 130) / 6;
        QTest::newRow("800x600") << 800 << 25 << 64 << 50 << 600 << 87;
        QTest::newRow("801x600") << 801 << 30 << 100 << 46 << 600 << (600 - 130) / 6;
        QTest::newRow("799x600") << 799 << 30 << 100 << 46 << 600 << (600 - 130) / 6;
        // Below the main window's title offset: the same proportions on the lower area.
        QTest::newRow("1024x740") << 1024 << 30 << 100 << 46 << 740 << (740 - 130) / 6;
        // At width 800 the half height scales from 87 at 600 rows, in integer arithmetic: 87 * 572
        // / 600 gives 82.
        QTest::newRow("800x572") << 800 << 25 << 64 << 50 << 572 << 87 * 572 / 600;
    }
    void margins()
    {
        QFETCH(int, width);
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(int, gap);
        QFETCH(int, height);
        QFETCH(int, halfWave);
        CAnaParam a;
        AnaLayout::SetScreen(a, width, height);
        QCOMPARE(a.nPixTop, top);
        QCOMPARE(a.nPixBottom, bottom);
        QCOMPARE(a.nPixHeightGap, gap);
        QCOMPARE(a.nPixHeightWave, halfWave);
        QCOMPARE(a.nPixLeft, 25);
        QCOMPARE(a.nPixRight, 25);
        QCOMPARE(a.m_fontLarge.pointSize(), width == 800 ? 20 : 18);
        QCOMPARE(a.m_fontMedium.pointSize(), 16);
        // The middle gap takes what four columns, the two side margins of 25 and one more pixel
        // leave over: 1024 - 4 * 241 - 1 - 50 = 9. Rounding in the column width therefore ends up
        // in the gap.
        QCOMPARE(a.nPixWidthMid, width - 4 * a.nPixWidthWave - 1 - 50);
        // The bands must use up the height exactly. For 768 rows that is 379 + 2 * 106 + 1 + 100 +
        // 46 + 30.
        QCOMPARE(a.nPixHeightProf + 2 * a.nPixHeightWave + 1 + a.nPixBottom + a.nPixHeightGap + a.nPixTop, height);
    }

    // Each row changes the screen, the display mode (0 both, 1 waves, 2 profiles) or the channel
    // choice, and the lefts are listed by channel, not by position on the screen.
    void layouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("choice");
        QTest::addColumn<Expect>("e");
        // The worked example: w 241, gap 9, columns 26, 267, 517, 758, h 106, p 379.
        QTest::newRow("1024x768, both, four") << 1024 << 768 << 0 << 0 << Expect{241, 9, 106, 379, {26, 267, 517, 758}};
        QTest::newRow("800x600, both, four") << 800 << 600 << 0 << 0 << Expect{185, 9, 87, 286, {26, 211, 405, 590}};
        QTest::newRow("801x600, both, four") << 801 << 600 << 0 << 0 << Expect{186, 6, 78, 267, {26, 212, 404, 590}};
        // With the waves alone the half height is 591 / 2 rounded down, and the profile keeps a
        // nominal 10 rows. With the profiles alone h is 0 and p takes all 591.
        QTest::newRow("1024x768, waves only") << 1024 << 768 << 1 << 0 << Expect{241, 9, 295, 10, {26, 267, 517, 758}};
        QTest::newRow("1024x768, profiles only") << 1024 << 768 << 2 << 0 << Expect{241, 9, 0, 591, {26, 267, 517, 758}};
        // Two columns: the hidden pair continues right of the gap.
        QTest::newRow("X pair") << 1024 << 768 << 0 << 1 << Expect{486, 1, 106, 379, {26, 512, 999, 1485}};
        QTest::newRow("Y pair") << 1024 << 768 << 0 << 2 << Expect{486, 1, 106, 379, {999, 1485, 26, 512}};
        // Three columns: X alone left of the gap, X' hidden in a fourth column.
        QTest::newRow("X with Y pair") << 1024 << 768 << 0 << 3 << Expect{322, 7, 106, 379, {26, 999, 355, 677}};
        // Three columns of 322 and a gap of 7 fill the same 1024: 3 * 322 + 7 + 51. The gap
        // follows the single column, so Y starts at 26 + 322 + 7 = 355, and the hidden partner
        // lands at 677 + 322 = 999, where the right margin begins.
        QTest::newRow("X' with Y pair") << 1024 << 768 << 0 << 4 << Expect{322, 7, 106, 379, {999, 26, 355, 677}};
    }
    void layouts()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, mode);
        QFETCH(int, choice);
        QFETCH(Expect, e);
        CAnaParam a;
        AnaLayout::SetScreen(a, width, height);
        // Mode and choice are set after SetScreen and before Compute, which reads them from the
        // same parameter object.
        a.m_nShowMode = mode;
        a.m_nChannelSel = choice;
        const AnaLayout::Layout l = AnaLayout::Compute(a);
        QCOMPARE(l.columnWidth, e.w);
        QCOMPARE(l.gap, e.g);
        QCOMPARE(l.waveHalfHeight, e.h);
        QCOMPARE(l.profileHeight, e.p);
        const int T = a.nPixTop;
        for (int c = 0; c < 4; ++c) {
            const AnaLayout::Slot &s = l.slot[c];
            QCOMPARE(s.wave.left, e.lefts[c]);
            QCOMPARE(s.wave.top, T + 1);
            QCOMPARE(s.wave.width, e.w - 1);
            // Right and bottom are inclusive, hence the - 1: left 26 and width 240 end at 265.
            QCOMPARE(s.wave.right, s.wave.left + s.wave.width - 1);
            // Profiles only makes h 0, for which 2 * h - 1 would be negative, so the unseen wave
            // rectangle is expected as five rows, T + 1 to T + 5.
            QCOMPARE(s.wave.height, mode == 2 ? 5 : 2 * e.h - 1);
            QCOMPARE(s.wave.bottom, mode == 2 ? T + 5 : T + 2 * e.h - 1);
            QCOMPARE(s.prof.left, e.lefts[c]);
            QCOMPARE(s.prof.top, T + 1 + 2 * e.h);
            QCOMPARE(s.prof.bottom, T + 2 * e.h + e.p - 1);
            QCOMPARE(s.prof.height, e.p - 1);
            // The odd slots, X' and Y', carry direction 1, and X and Y carry 0.
            QCOMPARE(s.direction, c & 1);
        }
        // The same formulas as plain numbers for the worked example, so that an error common to
        // the formulas above and the layout code would still show.
        if (width == 1024 && mode == 0 && choice == 0) {
            QCOMPARE(l.slot[0].wave.bottom, 241);
            QCOMPARE(l.slot[0].prof.top, 243);
            QCOMPARE(l.slot[0].prof.bottom, 620);
            QCOMPARE(l.slot[0].prof.width, 240);
        }
        // Shown flags and the outer depth scales.
        const int shown = choice == 0 ? 4 : choice <= 2 ? 2 : 3;
        // Adding up the flags counts the visible panes, which relies on show being 0 or 1.
        int count = 0;
        for (const AnaLayout::Slot &s : l.slot) {
            count += s.show;
            QCOMPARE(s.showWave, s.show && mode != 2 ? 1 : 0);
            QCOMPARE(s.showProfile, s.show && mode != 1 ? 1 : 0);
            // Only the column at 26 has its depth scale on the left, whichever channel stands
            // there, so the choice of the Y pair moves it to Y.
            QCOMPARE(s.scaleLeft, s.wave.left == 26 ? 1 : 0);
        }
        QCOMPARE(count, shown);
    }

    // The layout goes into the panes by their channel; a pane of another channel is hidden.
    void applied()
    {
        CAnaParam a;
        AnaLayout::SetScreen(a, 1024, 768);
        std::vector<CChannelPane> panes(3);
        panes[0].m_cChannel = 2;
        panes[1].m_cChannel = 0;
        panes[2].m_cChannel = 4;
        // Switched on beforehand, so the 0 checked below can only come from Apply.
        panes[2].m_bShow = 1;
        AnaLayout::Apply(AnaLayout::Compute(a), a, panes);
        QCOMPARE(panes[0].m_rcProf.left, 517);
        QCOMPARE(panes[1].m_rcProf.left, 26);
        QCOMPARE(panes[1].m_bScaleLeft, 1);
        QCOMPARE(panes[2].m_bShow, 0);
        // After Apply the shared parameters must agree with the layout placed in the panes.
        QCOMPARE(a.nPixWidthWave, 241);
        QCOMPARE(a.nPixHeightProf, 379);
    }

    void reportPage()
    {
        CAnaReport r;
        QVERIFY(r.m_pHeadText.isEmpty());
        r.SetupPage();
        // At 300 dots per inch a centimetre is 300 / 2.54 = 118.110 dots, and most rows follow
        // from it: a 21 cm page is 2480.315 wide, and less two margins of 150 the table is
        // 2180.315. The picture width is half the table less the scale strip, 1090.157 - 82.677 =
        // 1007.480.
        const struct {
            const char *name;
            float value, expected;
        } rows[] = {
            {"dots per cm", r.m_fDotsPerCm, 118.11024f},  {"page width", r.m_fPageWidth, 2480.315f},
            {"page height", r.m_fPageHeight, 3507.874f}, {"margin", r.m_fMarginLeft, 150.0f},
            {"frame height", r.m_fFrameHeight, 3089.764f}, {"title height", r.m_fTitleHeight, 118.110f},
            {"row height", r.m_fRowHeight, 59.055f},       {"table top", r.m_fTableTop, 268.110f},
            {"table width", r.m_fTableWidth, 2180.315f},   {"half", r.m_fHalfWidth, 1090.157f},
            {"quarter", r.m_fQuarterWidth, 545.079f},     {"sixth", r.m_fSixthWidth, 363.386f},
            {"eighth", r.m_fEighthWidth, 272.539f},       {"scale strip", r.m_fScaleStripWidth, 82.677f},
            {"picture width", r.m_fPicWidth, 1007.480f},  {"picture height", r.m_fPicHeight, 2676.378f},
        };
        // The tolerance covers the three decimals of the expected values and float rounding. The
        // row's name is the failure message, as the loop has no data tags.
        for (const auto &row : rows)
            QVERIFY2(qAbs(row.value - row.expected) < 0.002f, row.name);
        QCOMPARE(r.m_nResolution, 300);
        QCOMPARE(r.m_penTitle.widthF(), 7.0);
        QCOMPARE(r.m_penDot.style(), Qt::DotLine);
        QCOMPARE(r.m_penThick.capStyle(), Qt::SquareCap);
        QCOMPARE(r.m_penThin.joinStyle(), Qt::BevelJoin);
        QCOMPARE(r.m_fontTitle.pointSize(), 14);
        QCOMPARE(r.m_fontScale.pointSize(), 9);
    }
};

// A core application is enough here because the tests read numbers and attributes of pens and
// fonts and open no window.
QTEST_GUILESS_MAIN(TstAnaLayout)
#include "tst_analayout.moc"
