// The test-flow rules that need no window: lifting modes and the lifting timer's pace, re-sample
// heights from the move button and after a missed point, the missed-point read-outs, the pile-name
// check, the run size, and the numbers of the winch panel.
#include "mainwindow/DlgMainRules.h"
#include "settings/CDlgReSample.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace MainRules;

// Checks the rules in MainRules with plain numbers and strings, so a change in arithmetic shows up
// without opening a window. A slot ending in _data fills a table, and Qt Test then runs the slot
// of the same name once per row, reading columns by name with QFETCH or QTEST. A column's name and
// type must therefore match in both slots. The slots share no state, so their order does not
// matter. One slot also feeds a proposal into CDlgReSample::Check, which ties the rules to the
// dialog that judges their result.
class TestFlowRules : public QObject
{
    Q_OBJECT
private slots:
    void liftModes_data();
    void liftModes();
    void unknownModeChangesNothing();
    void liftTicks();
    void moveResample_data();
    void moveResample();
    void leakRule_data();
    void leakRule();
    void leakProposalPassesTheDialog_data();
    void leakProposalPassesTheDialog();
    void leakInfo_data();
    void leakInfo();
    void dlgLeakValue_data();
    void dlgLeakValue();
    void pileFilePathStaysInProject();
    void pileFilePathRefusesALinkedProjectFolder();
    void pileNumberOfPath_data();
    void pileNumberOfPath();
    void runStepCount_data();
    void runStepCount();
    void winchNumbers();
    void cableLengthText_data();
    void cableLengthText();
    void mediumOfASpeed_data();
    void mediumOfASpeed();
};

// In the timed rows the period in milliseconds is the seconds per metre times the step in
// millimetres: 6 s/m at 25 mm gives 150 ms, since 6000 ms cover 1000 mm. The simulated mode keeps
// 10 ms even at a 250 mm step. A period of 0 goes with the automatic modes and the plain manual
// mode.
void TestFlowRules::liftModes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<bool>("timedLift");
    QTest::addColumn<bool>("showMove");
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("winch");
    QTest::addColumn<bool>("pointMoved");
    QTest::newRow("auto") << "自动提升" << 100 << false << false << false << 0 << false << false;
    QTest::newRow("wireless") << "无线自动提升" << 100 << false << false << false << 0 << true << false;
    QTest::newRow("manual") << "手动提升" << 100 << false << true << true << 0 << true << true;
    QTest::newRow("4s/m") << "手动(4s/m)" << 100 << false << true << true << 400 << false << true;
    QTest::newRow("6s/m") << "手动(6s/m)" << 100 << false << true << true << 600 << false << true;
    QTest::newRow("6s/m 25mm") << "手动(6s/m)" << 25 << false << true << true << 150 << false << true;
    QTest::newRow("simulated") << "模拟提升" << 250 << false << true << true << 10 << false << true;
    // Both fast rows fit 10 ms per millimetre of step, whatever the mode: 100 mm gives 1000 ms and
    // 50 mm gives 500 ms. The 4 s/m of the text no longer sets the period here.
    QTest::newRow("4s/m fast") << "手动(4s/m)" << 100 << true << true << true << 1000 << false << true;
    QTest::newRow("simulated fast") << "模拟提升" << 50 << true << true << true << 500 << false << true;
}

void TestFlowRules::liftModes()
{
    QFETCH(QString, text);
    QFETCH(int, step);
    QFETCH(bool, fast);
    const LiftMode mode = LiftModeOf(text);
    // An unmatched text must stop the row here; otherwise the failure would appear later as a rule
    // that changes nothing, far from its cause.
    QVERIFY(mode != LiftMode::Unknown);
    const LiftApply a = LiftModeRule(mode, step, fast);
    QVERIFY(a.changes);
    QTEST(a.timedLift, "timedLift");
    QTEST(a.showMove, "showMove");
    QTEST(a.timerPeriodMs, "period");
    QTEST(IsWinchMode(mode), "winch");
    QTEST(IsPointMovedMode(mode), "pointMoved");
}

void TestFlowRules::unknownModeChangesNothing()
{
    // The text has the same shape as the 4s/m and 6s/m modes but an unlisted pace, so the pace
    // must not be parsed freely out of the string.
    QCOMPARE(LiftModeOf(QStringLiteral("手动(5s/m)")), LiftMode::Unknown);
    QVERIFY(!LiftModeRule(LiftMode::Unknown, 100, false).changes);
}

void TestFlowRules::liftTicks()
{
    // A slow start: the point moves on ticks 3, 6, 9, 12, 15, then on every tick; the counter stays 16.
    int counter = 0;
    // The counter belongs to the caller and is advanced through the argument, so it has to live
    // outside the loop. Twenty ticks reach past the slow start and show that the counter holds at
    // 16 instead of growing.
    QList<int> moved;
    for (int tick = 1; tick <= 20; ++tick) {
        if (LiftTickMoves(counter))
            moved << tick;
    }
    QCOMPARE(moved, (QList<int>{3, 6, 9, 12, 15, 16, 17, 18, 19, 20}));
    QCOMPARE(counter, 16);
}

// Lifting counts from the top: 20 m is 2000 cm, height 1500 becomes 500, and two steps of 10 cm
// make the proposal 520. The way back is 2000 - 600 = 1400 for a confirmed 600, which differs from
// the proposal to show that the confirmed value counts.
void TestFlowRules::moveResample_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<float>("pileLength");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("proposal");
    QTest::addColumn<int>("confirmed");
    QTest::addColumn<bool>("fileView");
    QTest::addColumn<int>("newHeight");
    QTest::newRow("lifting 1500") << 0 << 20.0f << 100 << 1500 << 520 << 600 << false << 1400;
    QTest::newRow("lifting capped at the bottom") << 0 << 20.0f << 100 << 0 << 2000 << 2000 << false << 0;
    // A step is cut to whole centimetres before it is doubled: 25 mm counts as 2 cm, so 500 + 4 =
    // 504.
    QTest::newRow("lifting 25 mm") << 0 << 20.0f << 25 << 1500 << 504 << 504 << false << 1496;
    QTest::newRow("lowering") << 1 << 20.0f << 100 << 800 << 780 << 780 << false << 780;
    QTest::newRow("lowering raised to 0") << 1 << 20.0f << 100 << 15 << 0 << 0 << false << 0;
    // With a file shown, the confirmed lowering height is mirrored against the pile length: 2000 -
    // 780 = 1220. Without one it is taken as it is, as in the rows above.
    QTest::newRow("lowering, file shown") << 1 << 20.0f << 100 << 800 << 780 << 780 << true << 1220;
    // A setting other than 0 or 1 counts from the top like lifting but without the cap: 2000 + 100
    // + 20 = 2120 stays beyond the 2000 cm pile.
    QTest::newRow("other setting, no bound") << 2 << 20.0f << 100 << -100 << 2120 << 100 << false << 1900;
}

void TestFlowRules::moveResample()
{
    QFETCH(int, setting);
    QFETCH(float, pileLength);
    QFETCH(int, step);
    QFETCH(int, height);
    QFETCH(int, confirmed);
    QFETCH(bool, fileView);
    QTEST(MoveResampleProposal(setting, pileLength, step, height), "proposal");
    QTEST(MoveResampleHeight(setting, pileLength, confirmed, fileView), "newHeight");
}

// With setting 0 both heights are turned into depths: 2000 - 800 = 1200 and 2000 - 700 = 1300. The
// second is also the bound, and two steps beyond it give 1320, which maps back to height 680. With
// setting 1 the heights stay as they are and the two steps are subtracted: 700 - 20 = 680.
void TestFlowRules::leakRule_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<float>("startDepth");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("l");
    QTest::addColumn<QString>("arg1");
    QTest::addColumn<QString>("arg2");
    QTest::addColumn<int>("bound");
    QTest::addColumn<int>("proposal");
    QTest::addColumn<int>("confirmed");
    QTest::addColumn<int>("newHeight");
    QTest::newRow("lifting 20 m") << 0 << 20.0f << 100 << 800 << 700 << "1200" << "1300" << 1300 << 1320 << 1320 << 680;
    // The start depth, not the pile length, is used both for the bound and for the way back.
    QTest::newRow("start depth 15 m") << 0 << 15.0f << 100 << 800 << 700 << "700" << "800" << 800 << 820 << 820 << 680;
    // 25 mm is 2 whole cm per step: the proposal is two such steps, 4 cm, not 5.
    QTest::newRow("25 mm step") << 0 << 20.0f << 25 << 800 << 700 << "1200" << "1300" << 1300 << 1304 << 1304 << 696;
    // 1990 + 20 would be 2010, past the 2000 cm start depth, so the proposal stops at 2000 and the
    // new height is 0.
    QTest::newRow("capped at the start depth") << 0 << 20.0f << 100 << 30 << 10 << "1970" << "1990" << 1990 << 2000 << 2000 << 0;
    QTest::newRow("lowering") << 1 << 20.0f << 100 << 800 << 700 << "800" << "700" << 700 << 680 << 680 << 680;
    QTest::newRow("lowering 25 mm") << 1 << 20.0f << 25 << 800 << 700 << "800" << "700" << 700 << 696 << 696 << 696;
    // 15 - 20 would be negative, so the proposal is held at 0.
    QTest::newRow("lowering proposal 0") << 1 << 20.0f << 100 << 40 << 15 << "40" << "15" << 15 << 0 << 0 << 0;
}

void TestFlowRules::leakRule()
{
    QFETCH(int, setting);
    QFETCH(float, startDepth);
    QFETCH(int, step);
    QFETCH(int, h);
    QFETCH(int, l);
    QFETCH(QString, arg1);
    QFETCH(QString, arg2);
    QFETCH(int, confirmed);
    const LeakPrompt p = LeakRule(setting, startDepth, step, h, l);
    QVERIFY(p.dialog);
    // The whole sentence is compared, so a change in wording, spacing or punctuation fails here as
    // well as a wrong number.
    QCOMPARE(p.message, QStringLiteral("出现漏点！当前高度：%1cm， 漏点高度：%2cm，请点击重采按钮！").arg(arg1, arg2));
    QTEST(p.bound, "bound");
    QTEST(p.proposal, "proposal");
    QTEST(LeakResampleHeight(setting, startDepth, confirmed), "newHeight");
}

void TestFlowRules::leakProposalPassesTheDialog_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("step");
    // 25 mm is the step in this list that is not a whole number of centimetres, where rule and
    // dialog could round differently. The proposal is then 1204 for lifting and 796 for lowering.
    for (int step : {10, 25, 50, 100, 150, 200, 250, 500}) {
        QTest::addRow("lifting %d mm", step) << 0 << step;
        QTest::addRow("lowering %d mm", step) << 1 << step;
    }
}

void TestFlowRules::leakProposalPassesTheDialog()
{
    // The proposal made after a missed point must be accepted by the dialog it is offered in.
    QFETCH(int, setting);
    QFETCH(int, step);
    // These heights keep the proposal clear of both ends even at 500 mm: lifting gives 1200 + 100
    // = 1300 out of 2000, lowering gives 800 - 100 = 700. The verdict thus depends on the step
    // alone, not on a cap.
    const LeakPrompt p = LeakRule(setting, 20.0f, step, 900, 800);
    const CDlgReSample::Verdict v = CDlgReSample::Check(setting, 20.0f, step, p.bound, p.proposal);
    QVERIFY2(v.kind == CDlgReSample::Verdict::Accept, qPrintable(v.message));
}

// The read-outs are metres with two decimals. Lifting shows the depth from the top, 20.00 - 8.00 =
// 12.00; lowering shows the height itself; a setting that is neither gives empty texts.
void TestFlowRules::leakInfo_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("l");
    QTest::addColumn<QString>("cur");
    QTest::addColumn<QString>("leak");
    QTest::newRow("lifting") << 0 << 800 << 700 << "12.00" << "13.00";
    QTest::newRow("lowering") << 1 << 800 << 700 << "8.00" << "7.00";
    QTest::newRow("other") << 3 << 800 << 700 << "" << "";
}

void TestFlowRules::leakInfo()
{
    QFETCH(int, setting);
    QFETCH(int, h);
    QFETCH(int, l);
    const QStringList t = LeakInfoTexts(setting, 20.0f, h, l);
    // QStringList::value returns an empty string for a missing index, so the row with empty texts
    // passes for a short list too and cannot crash.
    QTEST(t.value(0), "cur");
    QTEST(t.value(1), "leak");
}

void TestFlowRules::dlgLeakValue_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("ref");
    QTest::addColumn<QString>("value");
    // T = 20 m, F = 15 m, I = 500 mm, x = 250 cm.
    QTest::newRow("lifting, ref 0") << 0 << 0 << "17.50";
    QTest::newRow("lifting, ref 1") << 0 << 1 << "12.50";
    QTest::newRow("lifting, ref other") << 0 << 2 << "12.00";
    QTest::newRow("lowering, ref 0") << 1 << 0 << "2.50";
    QTest::newRow("lowering, ref 1") << 1 << 1 << "2.50";
    QTest::newRow("lowering, ref other") << 1 << 5 << "3.00";
    QTest::newRow("other") << 2 << 0 << "";
}

void TestFlowRules::dlgLeakValue()
{
    QFETCH(int, setting);
    QFETCH(int, ref);
    QTEST(DlgLeakValue(setting, ref, 20.0f, 15.0f, 500, 250), "value");
}

// An empty string is the refusal, so a caller has to test for it before opening anything. Spaces
// and non-Latin letters are accepted in a pile name, and a root that ends in a slash does not
// produce a double one.
void TestFlowRules::pileFilePathStaysInProject()
{
    const QString root = QStringLiteral("/data/ZEP");
    QCOMPARE(PileFilePath(root, "Proj", "P7", ".LMO"), QStringLiteral("/data/ZEP/Proj/P7.LMO"));
    QCOMPARE(PileFilePath(root + "/", "Proj", "桩 1", ".LMO"), QStringLiteral("/data/ZEP/Proj/桩 1.LMO"));
    QVERIFY(PileFilePath(root, "Proj", "../../etc/passwd", ".LMO").isEmpty());
    QVERIFY(PileFilePath(root, "Proj", "/abs", ".LMO").isEmpty());
    QVERIFY(PileFilePath(root, "..", "P7", ".LMO").isEmpty());
    QVERIFY(PileFilePath(root, "a/b", "P7", ".LMO").isEmpty());
    QVERIFY(PileFilePath(root, "", "P7", ".LMO").isEmpty());
    QVERIFY(PileFilePath(QString(), "Proj", "P7", ".LMO").isEmpty());
    // The project folder follows the same rule as the pile name.
    QVERIFY(PileFilePath(root, "A:B", "P7", ".LMO").isEmpty());
    QVERIFY(PileFilePath(root, "A\tB", "P7", ".LMO").isEmpty());
    QVERIFY(PileFilePath(root, ".hidden", "P7", ".LMO").isEmpty());
    QVERIFY(PileFilePath(root, "Proj", ".x", ".LMO").isEmpty());
}

// A project folder that is a link out of the data root gets no data file.
void TestFlowRules::pileFilePathRefusesALinkedProjectFolder()
{
    // The directory and all in it are removed when this object goes out of scope, so it must
    // outlive every check below.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.filePath("data");
    // A sibling of the root and not a child, so a link to it really leaves the root. It is created
    // before linking, so the refusal is not merely due to a dangling link.
    const QString outside = dir.filePath("outside");
    QVERIFY(QDir().mkpath(root + "/Proj"));
    QVERIFY(QDir().mkpath(outside));
    QVERIFY(QFile::link(outside, root + "/Linked"));
    QVERIFY(QFile::link(root + "/Proj", root + "/Inner"));
    QCOMPARE(PileFilePath(root, "Proj", "P7", ".LMO"), root + "/Proj/P7.LMO");
    QVERIFY(PileFilePath(root, "Linked", "P7", ".LMO").isEmpty());
    // A link that stays inside the root is harmless.
    QCOMPARE(PileFilePath(root, "Inner", "P7", ".LMO"), root + "/Inner/P7.LMO");
}

void TestFlowRules::pileNumberOfPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("pile");
    QTest::newRow("lmo") << "/d/Proj/P7.LMO" << "P7";
    QTest::newRow("lmd") << "/d/Proj/P7.LMD" << "P7";
    QTest::newRow("no folder") << "P9.LMO" << "P9";
    // Just the last extension is cut off. Removing every ".LMO" would turn this name into "AB".
    QTest::newRow("extension letters inside the name") << "/d/Proj/A.LMOB.LMO" << "A.LMOB";
    QTest::newRow("folder with the extension letters") << "/d/X.LMO/P1.LMO" << "P1";
    QTest::newRow("lower-case extension") << "/d/Proj/p2.lmo" << "p2";
    QTest::newRow("no extension") << "/d/Proj/P3" << "P3";
}

void TestFlowRules::pileNumberOfPath()
{
    QFETCH(QString, path);
    QTEST(PileNumberOfPath(path), "pile");
}

// The count is the whole steps that fit, plus one for the starting point: 20000 / 100 + 1 = 201.
// For 19.99 m, 199.9 is cut to 199, giving 200. Bad input gives -1, which cannot be mistaken for a
// count because even depth 0 yields 1.
void TestFlowRules::runStepCount_data()
{
    QTest::addColumn<float>("depth");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("count");
    QTest::newRow("20 m at 100 mm") << 20.0f << 100 << 201;
    QTest::newRow("20 m at 25 mm") << 20.0f << 25 << 801;
    QTest::newRow("19.99 m at 100 mm") << 19.99f << 100 << 200;
    QTest::newRow("0 m") << 0.0f << 100 << 1;
    QTest::newRow("200 m at 10 mm") << 200.0f << 10 << 20001;
    QTest::newRow("deeper than the settings allow") << 200.5f << 100 << -1;
    QTest::newRow("negative depth") << -1.0f << 100 << -1;
    // Ordinary comparisons with NaN are false, so a check that only asks whether the depth is too
    // small or too large would let it through.
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 100 << -1;
    QTest::newRow("step below 10 mm") << 20.0f << 5 << -1;
    QTest::newRow("step above 500 mm") << 20.0f << 501 << -1;
    QTest::newRow("step 0") << 20.0f << 0 << -1;
}

void TestFlowRules::runStepCount()
{
    QFETCH(float, depth);
    QFETCH(int, step);
    QTEST(RunStepCount(depth, step), "count");
}

// With the flag false, speeds below 1000 are raised to 1000; with it true, speeds above 1500 are
// lowered to 1500. The choices offered stay inside the same limits. This slot has no rows, so the
// first failing check hides those after it.
void TestFlowRules::winchNumbers()
{
    QCOMPARE(LimitWinchSpeed(500, false), 1000);
    QCOMPARE(LimitWinchSpeed(999, false), 1000);
    QCOMPARE(LimitWinchSpeed(2000, false), 2000);
    QCOMPARE(LimitWinchSpeed(2000, true), 1500);
    QCOMPARE(LimitWinchSpeed(500, true), 500);
    QCOMPARE(WinchSpeedChoices(true), (QStringList{"500", "1000", "1500"}));
    QCOMPARE(WinchSpeedChoices(false), (QStringList{"1000", "1500", "2000"}));
    // The first flag outranks the others: without it the result is 0 even if both are set. Next, a
    // false second flag gives 3, and the third then decides between 1 and 2.
    QCOMPARE(TopSwitchIndicator(false, true, true), 0);
    QCOMPARE(TopSwitchIndicator(true, false, true), 3);
    QCOMPARE(TopSwitchIndicator(true, true, true), 1);
    QCOMPARE(TopSwitchIndicator(true, true, false), 2);
    // 1024 counts of a 63 + 10 mm pulley are one turn, 0.229 m of cable.
    QVERIFY(qAbs(UnbalanceCableLength(1024, 5000, 63.0, 10.0) - 0.2293) < 1e-3);
    QVERIFY(NeedsLevelling(1000, 1400, 63.0, 10.0));
    QVERIFY(!NeedsLevelling(1000, 1300, 63.0, 10.0));   // drums only 300 counts apart
    QVERIFY(!NeedsLevelling(5000, 5400, 63.0, 10.0));   // probe deeper than 0.8 m
    // 16384 raw units read as 1000, so -32768, the lowest 16-bit value, must read as -2000 with
    // its sign kept.
    QCOMPARE(WinchDebugText(16384, -32768, 1, 2, 3, 4),
             QStringLiteral("y:1000.0000\nz:-2000.0000\nE1:1\nE2:2\nV1:3\nV2:4"));
}

// The winch panel's cable length: two decimals, the mark of a stopped winch, no negative zero.
void TestFlowRules::cableLengthText_data()
{
    QTest::addColumn<float>("metres");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("text");
    QTest::newRow("12.345") << 12.345f << false << "线缆长度:12.35m";
    QTest::newRow("zero marked") << 0.0f << true << "*线缆长度:0.00m";
    QTest::newRow("negative zero") << -0.0f << false << "线缆长度:0.00m";
    // The sign has to be judged after rounding: -0.004 rounds to zero and loses its minus, while
    // -0.006 rounds to -0.01 and keeps it. A test for exact zero before formatting would miss this
    // row.
    QTest::newRow("a hair below zero") << -0.004f << false << "线缆长度:0.00m";
    QTest::newRow("a hair above zero") << 0.004f << false << "线缆长度:0.00m";
    QTest::newRow("below zero") << -0.006f << false << "线缆长度:-0.01m";
    QTest::newRow("above the top") << -1.25f << true << "*线缆长度:-1.25m";
}

void TestFlowRules::cableLengthText()
{
    QFETCH(float, metres);
    QFETCH(bool, marked);
    QFETCH(QString, text);
    QCOMPARE(CableLengthText(metres, marked), text);
}

// A saved file's medium, from the sound speed its steps were taken with.
void TestFlowRules::mediumOfASpeed_data()
{
    QTest::addColumn<float>("speed");
    QTest::addColumn<bool>("wet");
    QTest::newRow("wet speed") << kWetSpeed << true;
    QTest::newRow("dry speed") << kDrySpeed << false;
    QTest::newRow("mud 1.2") << 1.2f << true;
    QTest::newRow("water 1.5") << 1.5f << true;
    QTest::newRow("air 0.34") << 0.34f << false;
    QTest::newRow("0.5") << 0.5f << false;
    QTest::newRow("fast mud 4") << 4.0f << true;
}

void TestFlowRules::mediumOfASpeed()
{
    QFETCH(float, speed);
    QFETCH(bool, wet);
    QCOMPARE(IsWetSpeed(speed), wet);
}

// Supplies main(), which creates the application object and runs the slots. The moc include after
// it is needed because a Q_OBJECT class defined in a .cpp file gets its meta-object code that way.
QTEST_MAIN(TestFlowRules)
#include "tst_testflow_rules.moc"
