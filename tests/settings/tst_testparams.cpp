// The test-parameters dialog: its save checks, what it shows of a record and writes back, every
// field editor driven through scripted keypads, the quick settings, hostile project and pile names,
// Chinese names through to a saved data file, the parameter file read back, and the program update
// against the fake acquisition unit.
#include "SettingsTestUtil.h"

#include "acquisition/AppModel.h"
#include "acquisition/SampleProtocol.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Gbk.h"
#include "core/Globals.h"
#include "core/PeerAddress.h"
#include "core/SampleDataList.h"
#include "datafiles/DataPaths.h"
#include "datafiles/PileFileWriter.h"
#include "datafiles/RunFixture.h"
#include "fakes/FakeAcquisitionUnit.h"
#include "fakes/RecordingCommands.h"
#include "settings/CDlgQuickSet.h"
#include "settings/CDlgSet.h"
#include "settings/CDlgSetForm.h"
#include "settings/CShowPic.h"
#include "settings/TestParaRules.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/frmMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using SettingsTest::Operator;
using SettingsTest::focusField;
using SettingsTest::press;
using TestPara::Fields;

namespace {
// Fields every check passes.
Fields validFields()
{
    // The check cases change one thing in this set and expect the fault it causes. A value that
    // failed by itself would hide that fault, so each one here has to stay within its limits.
    Fields f;
    f.project = QStringLiteral("大桥工程");
    f.projectPath = QStringLiteral("大桥");
    f.testUnit = QStringLiteral("检测所");
    f.buildUnit = QStringLiteral("一公司");
    f.tester = QStringLiteral("张三");
    f.pileNo = QStringLiteral("1#");
    f.pipeNum = QStringLiteral("4");
    f.pileLen = QStringLiteral("20.000");
    f.pileBG = QStringLiteral("0.000");
    f.pileD = QStringLiteral("2000");
    f.move = QStringLiteral("100");
    // Rows 0 to 3 are ticked. Row 4 keeps what Fields starts with, and the cases about the hidden
    // row fill it in themselves.
    for (int k = 0; k < 4; ++k) {
        f.rows[k].ticked = true;
        // An index into the list of gains, not a gain; -1 and 16 are refused in the checks below.
        f.rows[k].gainIndex = 7;
        f.rows[k].delay = QStringLiteral("0.0");
    }
    return f;
}

// A file that can't be opened gives the same empty array as an empty one.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Some cases call the rules in TestPara directly; others build a CDlgSet over gCtrlInfo and let an
// Operator answer the dialogs it opens. The order inside a dialog case matters: set the record,
// build the dialog, queue the answers, then press or focus. Checks tell apart what is in the
// field, what is already in the record, and what reaches the record on saving. init() restores the
// record alone, so cases that touch other globals put those back themselves.
class TestTestParams : public QObject
{
    Q_OBJECT
private:
    // Serves as the program directory and holds the data root, so the parameter file, marker
    // folder and data files of these cases stay inside it.
    QTemporaryDir m_dir;
    // The starting record with its data root already moved into the temporary directory.
    CCtrlInfo m_default;
    // One unit serves all rows of programUpdate(), which clears its log at the start of each.
    FakeAcquisitionUnit m_unit;

    // The record as the parameter file holds it.
    QByteArray recordBytes()
    {
        // Saving first makes the bytes describe the record in memory now, not what some earlier
        // save left on disk.
        if (!gCtrlInfo.SaveParaFile())
            return QByteArray("unsaved");
        return fileBytes(CCtrlInfo::GetParaFilePath());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        AppPaths::setProgramDir(m_dir.path());
        gUseDesktopRect = 1;
        m_default = gCtrlInfo;
        // Set in the copy and not in gCtrlInfo, so each init() brings the temporary data root
        // back.
        m_default.m_strDataRoot = m_dir.filePath(QStringLiteral("ZEP_MUR-FILE"));
        QDir().mkpath(m_default.m_strDataRoot);
        // Even when started by hand the unit stays on loopback.
        PeerAddress::setOverride(Peer::UnitHost, QStringLiteral("127.0.0.1"));
        // Listening comes before the two port overrides, which pass on the ports the unit reports.
        QVERIFY(m_unit.listen());
        PeerAddress::setOverride(Peer::UnitPort, QString::number(m_unit.commandPort()));
        PeerAddress::setOverride(Peer::UnitProgramPort, QString::number(m_unit.programPort()));
    }
    // Runs before each data row too, so a row never sees what the previous one saved.
    void init() { gCtrlInfo = m_default; }

    // ---- the checks ----
    void saveChecks_data();
    void saveChecks();
    void delayLimits_data();
    void delayLimits();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void hostileNames_data();
    void hostileNames();

    // ---- load and store ----
    void rowsFollowEntryNames();
    void shownValuesOfARecord();
    void hiddenValuesAreNormalised();
    void compactionMovesWholeEntries();
    void editors_data();
    void editors();
    void sampleSuggestion_data();
    void sampleSuggestion();
    void unreachableDelaysFollowASuggestion_data();
    void unreachableDelaysFollowASuggestion();
    void quickSet_data();
    void quickSet();
    void switchesTakeEffectAtOnce();
    void pipeCountAndDisabledPads();
    void buttonsThatOpenOtherScreens();
    void referenceScreenAndTheme();
    void savedRecordReadsBackFromTheFile();
    void chineseNamesEndToEnd();
    void englishCaptions();

    // ---- language and program update ----
    void languageMarker();
    void programUpdate_data();
    void programUpdate();
    void dateSetsTheClockThroughThePlatform();
};

void TestTestParams::saveChecks_data()
{
    // The number at the start of a row name gives the place of the check in the order they are
    // made.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // A single space is refused like an empty name.
    QTest::newRow("1 project") << "project" << " " << "请输入工程名称！";
    QTest::newRow("2 path") << "projectPath" << "" << "请输入工程路径！";
    QTest::newRow("3 test unit") << "testUnit" << "" << "请输入检测单位！";
    QTest::newRow("4 build unit") << "buildUnit" << "" << "请输入施工单位！";
    QTest::newRow("5 tester") << "tester" << "" << "请输入检测人员！";
    QTest::newRow("6 pile") << "pileNo" << "" << "请输入桩号！";
    QTest::newRow("7 pipes empty") << "pipeNum" << "" << "请输入管数！";
    // With the row of 0 below, this marks both ends of the range: 1 to 4 pipes.
    QTest::newRow("8 pipes 5") << "pipeNum" << "5" << "输入管数不正确，请输入1到4的值！";
    QTest::newRow("8 pipes 0") << "pipeNum" << "0" << "输入管数不正确，请输入1到4的值！";
    QTest::newRow("9 length empty") << "pileLen" << "" << "请输入桩长！";
    // The length range is open at 0 and closed at 200: 0 and 200.001 fail, 200 passes.
    QTest::newRow("10 length 0") << "pileLen" << "0" << "桩长超出范围(0-200)，请重新输入！";
    QTest::newRow("10 length 200.001") << "pileLen" << "200.001" << "桩长超出范围(0-200)，请重新输入！";
    QTest::newRow("10 length 200") << "pileLen" << "200" << "";
    QTest::newRow("11 level empty") << "pileBG" << "" << "请输入标高！";
    // Unlike the length, a level of 0 is fine; it is what validFields() holds.
    QTest::newRow("12 level -0.001") << "pileBG" << "-0.001" << "标高超出范围(0-200)，请重新输入！";
    QTest::newRow("12 level 200") << "pileBG" << "200" << "";
    QTest::newRow("13 diameter empty") << "pileD" << "" << "请输入桩径！";
    QTest::newRow("14 diameter 10000") << "pileD" << "10000" << "桩径超出范围(1-9999)，请重新输入！";
    QTest::newRow("14 diameter 9999") << "pileD" << "9999" << "";
    QTest::newRow("15 move empty") << "move" << "" << "请输入移距！";
    QTest::newRow("16 move 0") << "move" << "0" << "输入的移距的值不正确！";
    // The number in the gain and delay messages is the row index counted from 0, so rows[2] is
    // reported as 2.
    QTest::newRow("17 gain row 2") << "gain2" << "-1" << "请输入增益2";
    QTest::newRow("18 delay row 0 empty") << "delay0" << "" << "请输入延迟0";
    QTest::newRow("19 delay 10000") << "delay1" << "10000" << "延迟1超出范围(-9999-9999)";
    // -10000 lies outside the general range as well, but the message is the one for the interval,
    // so the negative limit is checked first. With 300 us allowed per us of interval, as the delay
    // rows further down show, -600 belongs to an interval of 2 us.
    QTest::newRow("20 delay -10000") << "delay1" << "-10000" << "当前采集间隔下,最小可设置的负延迟为-600.0";
    QTest::newRow("20 delay -601") << "delay3" << "-601" << "当前采集间隔下,最小可设置的负延迟为-600.0";
    QTest::newRow("20 delay -600") << "delay3" << "-600" << "";
    QTest::newRow("23 no section") << "untick" << "" << "请选择至少1个剖面显示数据！";
    // Row 4 isn't shown in the dialog, yet once ticked it is held to the same limits: -700 is
    // below -600.
    QTest::newRow("hidden row 4 counts") << "delay4" << "-700" << "当前采集间隔下,最小可设置的负延迟为-600.0";
    QTest::newRow("unticked row skipped") << "gainUnticked" << "-1" << "";
    // A check that fails earlier wins: gains before delays.
    QTest::newRow("gains before delays") << "gainAndDelay" << "" << "请输入增益3";
}

void TestTestParams::saveChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    Fields f = validFields();
    // Repeated for each row, so that the fault found at the end can come from nothing but the
    // change made in between.
    QCOMPARE(TestPara::FirstFault(f, TestPara::Limits()), QString());
    // The length test on "gain" separates names such as "gain2", five characters, from
    // "gainUnticked" and "gainAndDelay", which have branches of their own further down.
    if (field == "project") f.project = value;
    else if (field == "projectPath") f.projectPath = value;
    else if (field == "testUnit") f.testUnit = value;
    else if (field == "buildUnit") f.buildUnit = value;
    else if (field == "tester") f.tester = value;
    else if (field == "pileNo") f.pileNo = value;
    else if (field == "pipeNum") f.pipeNum = value;
    else if (field == "pileLen") f.pileLen = value;
    else if (field == "pileBG") f.pileBG = value;
    else if (field == "pileD") f.pileD = value;
    else if (field == "move") f.move = value;
    else if (field.startsWith("gain") && field.size() == 5) f.rows[field.right(1).toInt()].gainIndex = value.toInt();
    else if (field.startsWith("delay")) {
        // The last character is the row: "delay4" works on rows[4].
        const int k = field.right(1).toInt();
        // Row 4 isn't ticked in the valid set and would be skipped. It also needs a valid gain,
        // since a gain fault would be reported before the delay.
        f.rows[k].ticked = true;
        f.rows[k].gainIndex = 7;
        f.rows[k].delay = value;
    } else if (field == "untick") {
        // The loop takes a reference; a copy would leave the rows ticked.
        for (auto &r : f.rows)
            r.ticked = false;
        f.rows[0].gainIndex = -1;   // skipped with its row
    } else if (field == "gainUnticked") {
        f.rows[4].ticked = false;
        f.rows[4].gainIndex = -1;
    } else if (field == "gainAndDelay") {
        // Either change is a fault by itself. Row 3's gain has to win over row 0's delay, which
        // shows that the gains of all rows are gone through before the first delay.
        f.rows[0].delay.clear();
        f.rows[3].gainIndex = 16;
    }
    // QTEST compares with the "message" column of the current data row.
    QTEST(TestPara::FirstFault(f, TestPara::Limits()), "message");
}

void TestTestParams::delayLimits_data()
{
    QTest::addColumn<float>("interval");
    QTest::addColumn<int>("length");
    QTest::addColumn<float>("delay");
    QTest::addColumn<QString>("message");
    const QString upper = QStringLiteral("修改失败,当前采集间隔和采样长度下,最大可设置的延迟为%1！");
    // The largest delay in these rows fits 14500 less interval times length: 14500 - 5 x 2048 =
    // 4260.
    QTest::newRow("4260 at 5 us") << 5.0f << 2048 << 4260.0f << "";
    QTest::newRow("4260.5 at 5 us") << 5.0f << 2048 << 4260.5f << upper.arg(4260);
    // 10000 is also over the 4260 of this sampling, but the general range is reported, so that
    // check comes before the upper limit.
    QTest::newRow("10000 whatever the limit") << 5.0f << 2048 << 10000.0f << "延迟0超出范围(-9999-9999)";
    // The negative limit is 300 us for each us of interval: 5 x 300 = 1500, and -1500 itself still
    // passes.
    QTest::newRow("-1500 at 5 us") << 5.0f << 2048 << -1500.0f << "";
    QTest::newRow("-1501 at 5 us") << 5.0f << 2048 << -1501.0f << "当前采集间隔下,最小可设置的负延迟为-1500.0";
    // At 40 us the interval would allow -12000, so -9999.5 gets past that check and is stopped by
    // the general range.
    QTest::newRow("-9999.5 at 40 us") << 40.0f << 256 << -9999.5f << "延迟0超出范围(-9999-9999)";
    // 14500 - 2.5 x 2048 = 9380, so the limit follows fractions of a microsecond too.
    QTest::newRow("limit 2.5 us") << 2.5f << 2048 << 9400.0f << upper.arg(9380);
}

void TestTestParams::delayLimits()
{
    QFETCH(float, interval);
    QFETCH(int, length);
    QFETCH(float, delay);
    TestPara::Limits l;
    // The limits depend on the sampling, so these two values are set and the rest stays at the
    // defaults of Limits.
    l.interval = interval;
    l.waveLen = length;
    // The 0 is the row number and turns up in the message as 延迟0.
    QTEST(TestPara::DelayFault(delay, 0, l), "message");
}

void TestTestParams::failedSaveChangesNothing_data()
{
    // The object name of a line edit, except for "untick", which stands for clearing all section
    // boxes.
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("project") << "editGCMC" << "" << "请输入工程名称！";
    QTest::newRow("path") << "editGCLJ" << "" << "请输入工程路径！";
    QTest::newRow("unit") << "editJCDW" << "" << "请输入检测单位！";
    QTest::newRow("builder") << "editSGDW" << "" << "请输入施工单位！";
    QTest::newRow("tester") << "editJCRY" << "" << "请输入检测人员！";
    QTest::newRow("pile") << "editPileName" << "" << "请输入桩号！";
    QTest::newRow("length") << "editPileLen" << "0" << "桩长超出范围(0-200)，请重新输入！";
    QTest::newRow("level") << "editPileBG" << "201" << "标高超出范围(0-200)，请重新输入！";
    QTest::newRow("diameter") << "editPileD" << "10000" << "桩径超出范围(1-9999)，请重新输入！";
    QTest::newRow("delay") << "editDelay2" << "-10000" << "当前采集间隔下,最小可设置的负延迟为-600.0";
    QTest::newRow("no section") << "untick" << "" << "请选择至少1个剖面显示数据！";
    // Here the field isn't empty or out of range; the name itself is refused, since it would act
    // as a path separator.
    QTest::newRow("bad pile name") << "editPileName" << "a/b" << "桩号不能含有“/”或“\\”，请重新输入！";
}

void TestTestParams::failedSaveChangesNothing()
{
    QFETCH(QString, widget);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Taken before the dialog exists, so a change made while it is being built would show up as
    // well.
    const QByteArray before = recordBytes();
    CDlgSet dlg;
    bool lifted = false;
    // Saving calls this hook on success, as savedRecordReadsBackFromTheFile() checks; after a
    // refused save it must stay silent.
    dlg.m_initLiftTimer = [&lifted](bool) { lifted = true; };
    if (widget == "untick") {
        for (QCheckBox *c : dlg.m_pChShow)
            c->setChecked(false);
    } else {
        auto *e = dlg.findChild<QLineEdit *>(widget);
        // A misspelt object name ends the row here instead of crashing on a null pointer.
        QVERIFY(e);
        e->setText(text);
    }
    Operator op;
    // Closes the one notice a refused save raises.
    op.answer(1);
    dlg.ui->BtnSaveAndBack->click();
    // Exactly one notice: the first fault ends the save, and the remaining checks add no messages.
    QCOMPARE(op.classes, QStringList{"CDlgMsgBox"});
    QVERIFY2(op.texts.contains(message), qPrintable(op.texts.join('|')));
    QCOMPARE(dlg.result(), 0);
    QVERIFY(!lifted);
    // Comparing the written file covers all the values it holds at once, with no list of fields to
    // maintain here.
    QCOMPARE(recordBytes(), before);
}

void TestTestParams::hostileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("parent") << "../x" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    // The explicit length keeps the NUL inside the string; without it the conversion would stop
    // after "a".
    QTest::newRow("NUL") << QString::fromUtf16(u"a\u0000b", 3) << false;
    QTest::newRow("control") << "a\tb" << false;
    QTest::newRow("trailing dot") << "abc." << false;
    QTest::newRow("very long") << QString(300, QLatin1Char('x')) << false;
    // 90 characters are far fewer than the 300 above but take 180 bytes in GBK, and are refused
    // too.
    QTest::newRow("long Chinese") << QString(90, QChar(0x6865)) << false;
    QTest::newRow("Chinese") << "桥梁工程-1#" << true;
    QTest::newRow("plain") << "ZK01" << true;
}

void TestTestParams::hostileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    // LimitsOf() also carries the record's data root, which the path check below needs.
    const TestPara::Limits limits = TestPara::LimitsOf(gCtrlInfo);
    // The project path and the pile number both become part of a file path, so both have to refuse
    // the same names.
    for (int which = 0; which < 2; ++which) {
        // Built anew in each round; otherwise the bad project path of the first would still be
        // there when the pile number is tried.
        Fields f = validFields();
        (which == 0 ? f.projectPath : f.pileNo) = name;
        const QString fault = TestPara::FirstFault(f, limits);
        QCOMPARE(fault.isEmpty(), accepted);
        if (accepted) {
            // An accepted name has to give a path that stays below the data root once it is
            // joined.
            const QString path = DataPaths::dataFilePath(limits.dataRoot, f.projectPath, f.pileNo + ".LMO");
            QVERIFY(DataPaths::isUnderRoot(limits.dataRoot, path));
        }
    }
    // The project-path editor keeps a refused name neither in the field nor in the record.
    CDlgSet dlg;
    // The field and the record must both return to this after a refusal.
    const QString before = gCtrlInfo.m_strProjectPath;
    Operator op;
    op.type(name);
    op.answer(1);
    focusField(dlg.ui->editGCLJ);
    // The editor drops blanks at the ends of what was typed. The tab in "a\tb" is inside the name
    // and stays, so the name is still refused.
    const QString typed = name.trimmed();
    if (accepted) {
        QCOMPARE(dlg.ui->editGCLJ->text(), typed);
        // This editor writes to the record at once, before the dialog is saved, so a refused name
        // has to be kept out here already.
        QCOMPARE(gCtrlInfo.m_strProjectPath, typed);
    } else if (!typed.isEmpty()) {
        // Entry 0 is the keyboard and entry 1 the notice. value() gives an empty string if there
        // was no second dialog, so the comparison fails cleanly.
        QCOMPARE(op.classes.value(1), QStringLiteral("CDlgMsgBox"));
        QCOMPARE(dlg.ui->editGCLJ->text(), before);
        QCOMPARE(gCtrlInfo.m_strProjectPath, before);
    }
}

void TestTestParams::rowsFollowEntryNames()
{
    // Entry 0 is Y, entry 2 is X: rows are found by name, zero delays by entry.
    gCtrlInfo.ctrlProInfo[0].name = "Y";
    gCtrlInfo.ctrlProInfo[0].gain = 40;
    gCtrlInfo.ctrlProInfo[0].delay = 12.3f;
    // Stored under the entry's index, so it has to travel with entry 0 to the row that shows Y.
    gCtrlInfo.m_fZeroDelay[0] = 4.5f;
    gCtrlInfo.ctrlProInfo[2].name = "X";
    gCtrlInfo.ctrlProInfo[2].bUse = false;
    gCtrlInfo.ctrlProInfo[2].bShow = false;
    gCtrlInfo.ctrlProInfo[1].bShow = false;   // X' available, not ticked
    CDlgSet dlg;
    // The rows run X, X', Y, Y', Z, so the values of entry 0, named Y, appear in row 2.
    QCOMPARE(dlg.m_pComboGain[2]->currentText(), QStringLiteral("40"));
    QCOMPARE(dlg.m_pEditDelay[2]->text(), QStringLiteral("12.3"));
    QCOMPARE(dlg.m_pEditZeroDelay[2]->text(), QStringLiteral("4.5"));
    QVERIFY(!dlg.m_pChShow[0]->isEnabled());   // X unavailable
    // An available section that isn't ticked can still be ticked, but its gain and delay stay
    // locked until then.
    QVERIFY(dlg.m_pChShow[1]->isEnabled());
    QVERIFY(!dlg.m_pChShow[1]->isChecked());
    QVERIFY(!dlg.m_pComboGain[1]->isEnabled());
    QVERIFY(!dlg.m_pEditDelay[1]->isEnabled());
    QVERIFY(dlg.m_pEditDelay[2]->isEnabled());
    // Automatic zeroing: no delay can be edited.
    gCtrlInfo.m_bAutoZero = true;
    // A new dialog is built because the flag changed after the first one had taken over the
    // record.
    CDlgSet zeroed;
    for (QLineEdit *e : zeroed.m_pEditDelay)
        QVERIFY(!e->isEnabled());
    // Automatic zeroing locks the delays and leaves the gains open.
    QVERIFY(zeroed.m_pComboGain[2]->isEnabled());
}

void TestTestParams::shownValuesOfARecord()
{
    // A lift mode that isn't in the list falls back to the first entry, while an unknown standard
    // leaves the list without a selection, index -1.
    gCtrlInfo.m_strLiftMode = QStringLiteral("不存在的方式");
    gCtrlInfo.m_strStandard = QStringLiteral("不存在的规范");
    // The band filter box has no flag of its own here: it shows ticked for the pair 60 and 100.
    // The 100.1 used further down is enough to untick it.
    gCtrlInfo.m_fHighPass = 60.0f;
    gCtrlInfo.m_fLowPass = 100.0f;
    gCtrlInfo.m_fHoleDepth = 12.5f;
    gCtrlInfo.m_fMudSpeed = 1.45f;
    gCtrlInfo.m_iBrightness = 7;
    CDlgSet dlg;
    QCOMPARE(dlg.ui->CBSampleMode->currentIndex(), 0);
    QCOMPARE(dlg.ui->cBStandard->currentIndex(), -1);
    QVERIFY(dlg.ui->CBBandFilter->isChecked());
    // Lengths and speeds are shown with three decimals, so 12.5 reads 12.500.
    QCOMPARE(dlg.ui->editPileLen->text(), QStringLiteral("12.500"));
    QCOMPARE(dlg.ui->editWaterV->text(), QStringLiteral("1.450"));
    QCOMPARE(dlg.ui->lbLiangDu->text(), QStringLiteral("亮度  7"));
    QVERIFY(!dlg.ui->cBAlgo->isEnabled());
    QVERIFY(dlg.ui->CBPipeNum->isHidden());
    QVERIFY(dlg.ui->chShow[4]->isHidden());
    QVERIFY(dlg.ui->Language_Btn->isHidden());
    QVERIFY(dlg.ui->BtnCancle->isHidden());
    gCtrlInfo.m_fLowPass = 100.1f;
    CDlgSet other;
    QVERIFY(!other.ui->CBBandFilter->isChecked());
}

void TestTestParams::hiddenValuesAreNormalised()
{
    // A record the hidden fields would refuse: five pipes, a ticked fifth row with a gain off the
    // list and a delay beyond the negative limit.
    gCtrlInfo.m_iPipeNum = 5;
    gCtrlInfo.ctrlProInfo[4].bUse = true;
    gCtrlInfo.ctrlProInfo[4].bShow = true;
    gCtrlInfo.ctrlProInfo[4].gain = 123;
    gCtrlInfo.ctrlProInfo[4].delay = -5000.0f;
    gCtrlInfo.ctrlProInfo[0].delay = 12000.0f;
    // With automatic zeroing the operator can't correct the delay in row 0, so a value beyond the
    // limit would block each save if the dialog didn't pull it in while loading.
    gCtrlInfo.m_bAutoZero = true;
    CDlgSet dlg;
    QCOMPARE(dlg.ui->CBPipeNum->currentText(), QStringLiteral("4"));
    // 123 isn't one of the gain steps, and the row falls back to 200.
    QCOMPARE(dlg.m_pComboGain[4]->currentText(), QStringLiteral("200"));
    // The two delays are pulled to the nearer limit: -5000 to -600, and 12000 in row 0 to 9999.
    QCOMPARE(dlg.m_pEditDelay[4]->text(), QStringLiteral("-600.0"));
    QCOMPARE(dlg.m_pEditDelay[0]->text(), QStringLiteral("9999.0"));
    Operator op;
    dlg.ui->BtnSaveAndBack->click();
    // No answers were queued and no dialog came up, so the corrected values pass the same checks a
    // typed value goes through.
    QCOMPARE(op.classes, QStringList());
    QCOMPARE(dlg.result(), 1);
    QCOMPARE(gCtrlInfo.m_iPipeNum, 4);
}

void TestTestParams::compactionMovesWholeEntries()
{
    // X and Y available, X', Y' and Z not.
    for (int k = 0; k < 5; ++k) {
        gCtrlInfo.ctrlProInfo[k].bUse = (k == 0 || k == 2);
        gCtrlInfo.ctrlProInfo[k].bShow = (k == 0 || k == 2);
        // Each value is derived from the entry's index, so a member left behind when the entries
        // move shows up as a mismatch.
        gCtrlInfo.ctrlProInfo[k].lowCut = 10.0f + k;
        gCtrlInfo.ctrlProInfo[k].baseHeight = 100.0f + k;
        // Taken from the list of steps, because a gain off the list would be replaced while
        // loading.
        gCtrlInfo.ctrlProInfo[k].gain = TestPara::GainSteps().at(k + 2);
        gCtrlInfo.ctrlProInfo[k].delay = float(k);
        gCtrlInfo.m_fZeroDelay[k] = 0.5f + k;
    }
    // Whatever the record held here, saving writes 自动判读, as the last check shows.
    gCtrlInfo.m_strJudge = QStringLiteral("幅值判读");
    CDlgSet dlg;
    Operator op;
    dlg.ui->BtnSaveAndBack->click();
    QCOMPARE(dlg.result(), 1);
    const char *names[5] = {"X", "Y", "X'", "Y'", "Z"};
    // Where each entry came from: the available ones, 0 and 2, move to the front, and 1, 3 and 4
    // follow in their old order.
    const int from[5] = {0, 2, 1, 3, 4};
    for (int k = 0; k < 5; ++k) {
        const CtrlProInfo &e = gCtrlInfo.ctrlProInfo[k];
        QCOMPARE(e.name, QString::fromLatin1(names[k]));
        QCOMPARE(e.bUse, k < 2);
        QCOMPARE(e.bShow, k < 2);
        // For k = 1 the source is entry 2, so lowCut must be 12 and baseHeight 102.
        QCOMPARE(e.lowCut, 10.0f + from[k]);
        QCOMPARE(e.baseHeight, 100.0f + from[k]);
        QCOMPARE(e.gain, TestPara::GainSteps().at(from[k] + 2));
        QCOMPARE(e.delay, float(from[k]));
        QCOMPARE(gCtrlInfo.m_fZeroDelay[k], 0.5f + from[k]);
        // The one pile diameter of the form is written to all five entries, available or not.
        QCOMPARE(e.diameter, 2000);
    }
    QCOMPARE(gCtrlInfo.m_iSectionNum, 2);
    QCOMPARE(gCtrlInfo.m_strJudge, QStringLiteral("自动判读"));
}

void TestTestParams::editors_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");   // a number for keypads, a text for the keyboard and pads
    QTest::addColumn<QString>("shown");   // the field afterwards
    QTest::addColumn<QString>("message"); // a refusal, or empty
    QTest::newRow("hole depth") << "editPileLen" << "25.5" << "25.500" << "";
    QTest::newRow("level") << "editPileBG" << "3.25" << "3.250" << "";
    QTest::newRow("angle 360") << "editAngle" << "360" << "360" << "";
    QTest::newRow("angle -360") << "editAngle" << "-360" << "-360" << "";
    // 360 and -360 pass, so the ends belong to the range. After 361 the field goes back to the 0
    // it showed before.
    QTest::newRow("angle 361") << "editAngle" << "361" << "0" << "输入无效！偏移角超出范围(-360~360)！";
    // Both ends of the sound speed range pass, and 10.001 returns the field to 1.500.
    QTest::newRow("sound speed 0.2") << "editWaterV" << "0.2" << "0.200" << "";
    QTest::newRow("sound speed 10") << "editWaterV" << "10" << "10.000" << "";
    QTest::newRow("sound speed 10.001") << "editWaterV" << "10.001" << "1.500"
                                        << "输入无效！泥浆声速超出范围(0.2~10km/s)！";
    QTest::newRow("delay -600") << "editDelay1" << "-600" << "-600.0" << "";
    QTest::newRow("delay -601") << "editDelay1" << "-601" << "0.0" << "修改失败,当前采集间隔下,最小可设置的负延迟为-600.0";
    QTest::newRow("delay -0.5") << "editDelay2" << "-3" << "-3.0" << "";
    QTest::newRow("zero delay 500") << "ESys1" << "500" << "500.0" << "";
    QTest::newRow("zero delay -500") << "ESys3" << "-500" << "-500.0" << "";
    // The zero delay limit is a fixed 500 us either way; unlike the delay above, its message names
    // no interval.
    QTest::newRow("zero delay 501") << "ESys1" << "501" << "0.0" << "修改失败,请输入-500~500us的值！";
    QTest::newRow("project") << "editGCMC" << "桥梁工程" << "桥梁工程" << "";
    // 80 bytes of GBK: 40 characters arrive as 39.
    QTest::newRow("project 80 bytes") << "editGCMC" << QString(40, QChar(0x6865)) << QString(39, QChar(0x6865)) << "";
    QTest::newRow("unit") << "editJCDW" << "检测所" << "检测所" << "";
    QTest::newRow("builder") << "editSGDW" << "一公司" << "一公司" << "";
    QTest::newRow("tester") << "editJCRY" << "李四" << "李四" << "";
    QTest::newRow("pile") << "editPileName" << "ZK-7" << "ZK-7" << "";
    QTest::newRow("pile with slash") << "editPileName" << "a/b" << "1#" << "桩号不能含有“/”或“\\”，请重新输入！";
    // The lists below are picked from a pad of choices, so the input has to be one of the texts
    // the list offers.
    QTest::newRow("gain") << "comboGain1" << "800" << "800" << "";
    QTest::newRow("move") << "CBMove" << "250" << "250" << "";
    QTest::newRow("standard") << "cBStandard" << "铁路" << "铁路" << "";
    QTest::newRow("lift mode") << "CBSampleMode" << "模拟提升" << "模拟提升" << "";
}

void TestTestParams::editors()
{
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    // Starts on another mode, so that choosing 模拟提升 in the last row is a real change.
    gCtrlInfo.m_strLiftMode = QStringLiteral("无线自动提升");
    CDlgSet dlg;
    QWidget *w = dlg.findChild<QWidget *>(field);
    QVERIFY(w);
    Operator op;
    auto *combo = qobject_cast<QComboBox *>(w);
    // The kind of answer follows the object name. Names starting with "edit" take text except for
    // the numeric ones. "editPileName" shares its start with numeric fields and needs its own
    // branch, and "ESys1" falls through to the number keypad.
    if (combo)
        op.choose(input);
    else if (field.startsWith("edit") && !field.startsWith("editPile") && !field.startsWith("editAngle")
             && !field.startsWith("editWaterV") && !field.startsWith("editDelay"))
        op.type(input);
    else if (field == "editPileName")
        op.type(input);
    else
        op.number(input.toFloat());
    // Meant for the notice after a refused value; an accepted value leaves it unused.
    op.answer(1);
    // Lists open their pad on a press, line edits open theirs when they get the focus.
    if (combo)
        press(w);
    else
        focusField(w);
    const QString now = combo ? combo->currentText() : static_cast<QLineEdit *>(w)->text();
    QCOMPARE(now, shown);
    if (message.isEmpty()) {
        // A single dialog, the editor itself, so an accepted value raised no notice.
        QCOMPARE(op.classes.size(), 1);
    } else {
        QCOMPARE(op.classes.value(1), QStringLiteral("CDlgMsgBox"));
        QVERIFY2(op.texts.contains(message), qPrintable(op.texts.join('|')));
    }
    // A cancelled editor leaves the field alone.
    Operator cancel;
    // Compared with the value of the first round, not the initial one, so a cancel that restored
    // an older text would fail.
    cancel.answer(0);
    if (combo)
        press(w);
    else
        focusField(w);
    QCOMPARE(combo ? combo->currentText() : static_cast<QLineEdit *>(w)->text(), now);
}

void TestTestParams::sampleSuggestion_data()
{
    QTest::addColumn<int>("diameter");
    QTest::addColumn<bool>("wet");
    QTest::addColumn<float>("interval");
    QTest::addColumn<int>("length");
    // The steps lie at 1200 and 1800 for wet and at 1000 and 1500 for dry, and the limit itself
    // belongs to the upper side: 1199 gives 1024 samples, 1200 gives 2048.
    QTest::newRow("wet 1199") << 1199 << true << 1.0f << 1024;
    QTest::newRow("wet 1200") << 1200 << true << 1.0f << 2048;
    QTest::newRow("wet 1800") << 1800 << true << 2.0f << 2048;
    QTest::newRow("dry 999") << 999 << false << 3.0f << 2048;
    QTest::newRow("dry 1000") << 1000 << false << 4.0f << 2048;
    QTest::newRow("dry 1500") << 1500 << false << 5.0f << 2048;
}

void TestTestParams::sampleSuggestion()
{
    QFETCH(int, diameter);
    QFETCH(bool, wet);
    QFETCH(float, interval);
    QFETCH(int, length);
    const TestPara::Suggestion s = TestPara::SuggestSample(diameter, wet);
    QCOMPARE(s.interval, interval);
    QCOMPARE(s.length, length);
    // Through the diameter field: the question comes only when the record differs, and only OK
    // writes the suggestion.
    gCtrlInfo.m_bInWater = wet;
    // 8 us and 512 samples match none of the suggestions above, so each row gets the question.
    gCtrlInfo.m_fInterval = 8.0f;
    gCtrlInfo.m_iWaveLen = 512;
    CDlgSet dlg;
    {
        Operator op;
        op.number(float(diameter));
        op.answer(0);
        focusField(dlg.ui->editPileD);
        // The number keypad comes first and the question after it, once the diameter is known.
        QCOMPARE(op.classes, (QStringList{"CDlgNumKey", "frmMessageBox"}));
        QVERIFY(op.texts.join('|').contains(QStringLiteral("采样间隔: %1us\n采样长度: %2").arg(int(interval)).arg(length)));
        QCOMPARE(gCtrlInfo.m_fInterval, 8.0f);
    }
    {
        Operator op;
        op.number(float(diameter));
        // The same diameter again, but accepted: the question returns because the first refusal
        // left the record as it was.
        op.answer(1);
        focusField(dlg.ui->editPileD);
        QCOMPARE(gCtrlInfo.m_fInterval, interval);
        QCOMPARE(gCtrlInfo.m_iWaveLen, length);
    }
    // The record now equals the suggestion, so the keypad closes without a question and no answer
    // for one is queued.
    Operator again;
    again.number(float(diameter));
    focusField(dlg.ui->editPileD);
    QCOMPARE(again.classes, QStringList{"CDlgNumKey"});
    QCOMPARE(dlg.ui->editPileD->text(), QString::number(diameter));
}

void TestTestParams::unreachableDelaysFollowASuggestion_data()
{
    // A delay the operator cannot reach, inside the limits of the record's sampling but outside
    // those of the accepted suggestion.
    QTest::addColumn<bool>("autoZero");
    QTest::addColumn<int>("row");
    QTest::addColumn<float>("interval");
    QTest::addColumn<int>("length");
    QTest::addColumn<float>("delay");
    // The diameter and the wet flag pick the suggestion: 1200 wet gives 1 us x 2048, 1500 dry
    // gives 5 us x 2048.
    QTest::addColumn<int>("diameter");
    QTest::addColumn<bool>("wet");
    QTest::addColumn<QString>("shown");
    // Interval 8 us allows -2400 us; the suggestion's 1 us only -300 us.
    QTest::newRow("automatic zeroing, negative") << true << 0 << 8.0f << 512 << -2000.0f << 1200 << true << "-300.0";
    // 1 us x 1024 allows 9999 us; the suggestion's 5 us x 2048 only 4260 us.
    QTest::newRow("automatic zeroing, positive") << true << 2 << 1.0f << 1024 << 9000.0f << 1500 << false << "4260.0";
    // Same numbers as above, but here the delay is out of reach because row 4 isn't shown, not
    // because of automatic zeroing.
    QTest::newRow("hidden Z row ticked, negative") << false << 4 << 8.0f << 512 << -2000.0f << 1200 << true << "-300.0";
    QTest::newRow("hidden Z row ticked, positive") << false << 4 << 1.0f << 1024 << 9000.0f << 1500 << false << "4260.0";
}

void TestTestParams::unreachableDelaysFollowASuggestion()
{
    QFETCH(bool, autoZero);
    QFETCH(int, row);
    QFETCH(float, interval);
    QFETCH(int, length);
    QFETCH(float, delay);
    QFETCH(int, diameter);
    QFETCH(bool, wet);
    QFETCH(QString, shown);
    gCtrlInfo.m_bAutoZero = autoZero;
    gCtrlInfo.m_bInWater = wet;
    gCtrlInfo.m_fInterval = interval;
    gCtrlInfo.m_iWaveLen = length;
    // Names in row order make entry and row numbers agree, so "row" can index the record and the
    // widgets alike.
    for (int k = 0; k < 5; ++k)
        gCtrlInfo.ctrlProInfo[k].name = TestPara::RowCaption(k);
    // Has to be available and ticked, since unticked rows are skipped by the checks and the case
    // would prove nothing.
    gCtrlInfo.ctrlProInfo[row].bUse = true;
    gCtrlInfo.ctrlProInfo[row].bShow = true;
    gCtrlInfo.ctrlProInfo[row].gain = 200;
    gCtrlInfo.ctrlProInfo[row].delay = delay;
    CDlgSet dlg;
    // Confirms the premise of the case: the operator has no way to edit this delay.
    QVERIFY(!dlg.m_pEditDelay[row]->isEnabled() || dlg.m_pEditDelay[row]->isHidden());
    // Under the record's own sampling the delay is within limits, so loading leaves it alone and
    // the later change comes from the suggestion.
    QCOMPARE(dlg.m_pEditDelay[row]->text(), QString::number(double(delay), 'f', 1));
    {
        Operator op;
        op.number(float(diameter));
        op.answer(1);
        focusField(dlg.ui->editPileD);
        QCOMPARE(op.classes, (QStringList{"CDlgNumKey", "frmMessageBox"}));
    }
    // Accepting the suggestion pulls the delay to the new limit at once: 14500 - 5 x 2048 = 4260,
    // or 300 x 1 below zero.
    QCOMPARE(dlg.m_pEditDelay[row]->text(), shown);
    Operator op;
    dlg.ui->BtnSaveAndBack->click();
    // Without that adjustment the save would be refused over a field the operator can't reach.
    QVERIFY2(op.classes.isEmpty(), qPrintable(op.texts.join('|')));
    QCOMPARE(dlg.result(), 1);
    QCOMPARE(gCtrlInfo.ctrlProInfo[row].delay, shown.toFloat());
}

void TestTestParams::quickSet_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("gains");
    QTest::addColumn<QStringList>("delays");
    QTest::addColumn<QStringList>("zeros");
    // These repeat what quickSet() puts in the record: the first five gain steps, delays from 1.0
    // and zero delays from 0.5.
    const QStringList start{"1", "2", "4", "8", "20"};
    const QStringList startDelays{"1.0", "2.0", "3.0", "4.0", "5.0"};
    const QStringList startZeros{"0.5", "1.5", "2.5", "3.5", "4.5"};
    // The span buttons give all five rows one gain and clear both kinds of delay; the text then is
    // "0", not "0.0".
    QTest::newRow("short span") << "btnSet1" << 7 << QStringList(5, "20") << QStringList(5, "0") << QStringList(5, "0");
    QTest::newRow("medium span") << "btnSet2" << 8 << QStringList(5, "200") << QStringList(5, "0") << QStringList(5, "0");
    QTest::newRow("long span") << "btnSet3" << 9 << QStringList(5, "800") << QStringList(5, "0") << QStringList(5, "0");
    // Row 2 in the operator's count is index 1, so gain 2 and delay 2.0 spread to all rows. The
    // zero delays stay as they are.
    QTest::newRow("like row 2") << "btnPro13" << 2 << QStringList(5, "2") << QStringList(5, "2.0") << startZeros;
    QTest::newRow("pair 3-4 changes nothing") << "btnPro34" << 6 << start << startDelays << startZeros;
    QTest::newRow("OK right away") << "btnCancel" << 0 << start << startDelays << startZeros;
}

void TestTestParams::quickSet()
{
    QFETCH(QString, button);
    QFETCH(int, code);
    QFETCH(QStringList, gains);
    QFETCH(QStringList, delays);
    QFETCH(QStringList, zeros);
    for (int k = 0; k < 5; ++k) {
        gCtrlInfo.ctrlProInfo[k].gain = TestPara::GainSteps().at(k);
        gCtrlInfo.ctrlProInfo[k].delay = 1.0f + k;
        gCtrlInfo.m_fZeroDelay[k] = 0.5f + k;
    }
    // Switched on so that its being cleared by a span button can be seen.
    gCtrlInfo.m_bAdvanceDelay = true;
    CDlgSet dlg;
    Operator op;
    // -1 is no code, so it would show that the quick set never opened.
    int seen = -1;
    bool switchesShownOnly = false;
    // The handler returns -1 for a dialog it doesn't know. Otherwise it presses the button inside
    // the open dialog and passes on the dialog's own result.
    op.add([&](QDialog *d) {
        auto *q = qobject_cast<CDlgQuickSet *>(d);
        if (!q)
            return -1;
        // The quick set shows the two switches but doesn't let them be changed, and the second one
        // has to show the value of the record.
        switchesShownOnly = !q->CBAutoZero->isEnabled() && !q->CBAdvanceDelay->isEnabled()
                            && q->CBAdvanceDelay->isChecked();
        q->findChild<QPushButton *>(button)->click();
        seen = q->m_iQuickSetCode;
        return q->result();
    });
    dlg.ui->btnQuickSet->click();
    QCOMPARE(seen, code);
    QVERIFY(switchesShownOnly);
    // Codes 7 to 9, the span buttons, switch this off in the record at once, although the gains
    // and delays wait in the fields.
    QCOMPARE(gCtrlInfo.m_bAdvanceDelay, code < 7);
    for (int k = 0; k < 5; ++k) {
        QCOMPARE(dlg.m_pComboGain[k]->currentText(), gains.at(k));
        QCOMPARE(dlg.m_pEditDelay[k]->text(), delays.at(k));
        QCOMPARE(dlg.m_pEditZeroDelay[k]->text(), zeros.at(k));
    }
    // Only the fields changed.
    QCOMPARE(gCtrlInfo.ctrlProInfo[0].gain, 1);
    // Escape (a rejected quick set) applies nothing.
    Operator esc;
    esc.answer(0);
    // Gives row 0 a known text, so a rejected quick set that still applied something would be
    // noticed.
    dlg.m_pComboGain[0]->setCurrentIndex(0);
    dlg.ui->btnQuickSet->click();
    QCOMPARE(dlg.m_pComboGain[0]->currentText(), QStringLiteral("1"));
}

void TestTestParams::switchesTakeEffectAtOnce()
{
    CDlgSet dlg;
    // Each click writes one of two fixed pairs to the record: 60 and 100 when ticked, 0.5 and 500
    // when not.
    dlg.ui->CBBandFilter->click();
    QCOMPARE(gCtrlInfo.m_fHighPass, 60.0f);
    QCOMPARE(gCtrlInfo.m_fLowPass, 100.0f);
    dlg.ui->CBBandFilter->click();
    QCOMPARE(gCtrlInfo.m_fHighPass, 0.5f);
    QCOMPARE(gCtrlInfo.m_fLowPass, 500.0f);
    // Ticking the box switches metering on at once, and the button beside it changes to offer
    // switching it off.
    dlg.ui->isBiaoDing->click();
    QVERIFY(gCtrlInfo.m_bMetering);
    QCOMPARE(dlg.ui->btnBiaoDing->text(), QStringLiteral("关闭计量"));
    {
        Operator op;
        op.answer(1);
        dlg.ui->btnBiaoDing->click();
        QVERIFY(!gCtrlInfo.m_bMetering);
        QVERIFY(op.texts.contains(QStringLiteral("已成功关闭计量功能！")));
    }
    // The double-line winch goes to the device configuration file at once.
    const bool wind = CAppModel::Instance()->m_ctrlParam.bDoubleWind;
    dlg.ui->bDoubleWind->click();
    QCOMPARE(CAppModel::Instance()->m_ctrlParam.bDoubleWind, !wind);
    QVERIFY(QFile::exists(CAppModel::ConfigFilePath()));
    // Put back by hand: this setting lives in the application model, which init() doesn't restore.
    dlg.ui->bDoubleWind->click();
    // Nothing of these is undone by leaving without saving.
    dlg.ui->CBBandFilter->click();
    // Left without saving, yet the 60 written by the click just before must still be in the
    // record.
    dlg.ui->BtnCancle->click();
    QCOMPARE(dlg.result(), 0);
    QCOMPARE(gCtrlInfo.m_fHighPass, 60.0f);
    QVERIFY(dlg.ui->btnTimeSet->text().contains(QDate::currentDate().toString("yyyy/MM/dd")));
}

void TestTestParams::pipeCountAndDisabledPads()
{
    CDlgSet dlg;
    {
        // The algorithm list is disabled: a press opens nothing.
        Operator op;
        press(dlg.ui->cBAlgo);
        QCOMPARE(op.classes, QStringList());
    }
    // The pipe count (hidden) offers 2 to 4 and turns the picture.
    Operator op;
    // Collects what the pad offers while it is open, for the comparison afterwards.
    QStringList offered;
    op.add([&offered](QDialog *d) {
        auto *pad = qobject_cast<CDlgSelKey *>(d);
        if (!pad)
            return -1;
        // The items are read from index 1 to 15, and unused places are empty texts.
        for (int i = 1; i <= 15; ++i)
            if (!pad->m_strItem[i].isEmpty())
                offered << pad->m_strItem[i];
        // Setting the result and returning 1 does what choosing 3 on the pad and accepting it
        // would do.
        pad->m_strResult = QStringLiteral("3");
        return 1;
    });
    press(dlg.ui->CBPipeNum);
    QCOMPARE(offered, (QStringList{"2", "3", "4"}));
    QCOMPARE(dlg.ui->CBPipeNum->currentText(), QStringLiteral("3"));
    // The picture follows the choice immediately, with no save in between, and so does the angle
    // below.
    QCOMPARE(dlg.ui->showPic->m_iPipeNum, 3);
    op.number(-45);
    focusField(dlg.ui->editAngle);
    QCOMPARE(dlg.ui->showPic->m_iOffsetAngle, -45);
}

void TestTestParams::buttonsThatOpenOtherScreens()
{
    QWidget *apparatusParent = nullptr;
    int uploads = 0;
    // These hooks are static and would outlive the case while still holding references to its
    // locals.
    CDlgSet::s_openApparatusPara = [&](QWidget *p) { apparatusParent = p; };
    CDlgSet::s_openUploadSettings = [&](QWidget *) { ++uploads; };
    // A guard, since a failing check returns from the function early and must not leave the hooks
    // set.
    auto guard = qScopeGuard([] {
        CDlgSet::s_openApparatusPara = nullptr;
        CDlgSet::s_openUploadSettings = nullptr;
    });
    CDlgSet dlg;
    dlg.ui->BtnApparatusPara->click();
    QCOMPARE(apparatusParent, &dlg);
    // The upload settings look at the record, not at the fields.
    dlg.ui->editGCMC->clear();
    // click() does nothing on a disabled button, so the button is enabled first.
    dlg.ui->btnUploadSet->setEnabled(true);
    dlg.ui->btnUploadSet->click();
    // The project field was cleared but the record still holds its name, so the settings open.
    QCOMPARE(uploads, 1);
    gCtrlInfo.m_strHoleName.clear();
    Operator op;
    op.answer(1);
    dlg.ui->btnUploadSet->click();
    QCOMPARE(uploads, 1);
    QVERIFY(op.texts.contains(QStringLiteral("请输入孔号！")));
    // The hole name is still empty as well. That the project message comes now shows that the
    // project is checked first.
    gCtrlInfo.m_strProject.clear();
    op.answer(1);
    dlg.ui->btnUploadSet->click();
    QVERIFY(op.texts.contains(QStringLiteral("请输入工程名称！")));
    QCOMPARE(uploads, 1);
}

void TestTestParams::referenceScreenAndTheme()
{
    const int desktop = gUseDesktopRect;
    const int style = gStyle;
    // init() restores the record but neither of these globals, and a folder left behind would
    // still be there for the dialogs of later cases.
    auto guard = qScopeGuard([&] {
        gUseDesktopRect = desktop;
        gStyle = style;
        QDir(m_dir.filePath(QStringLiteral("8.4"))).removeRecursively();
    });
    // With this off the dialog takes a fixed rectangle instead of the desktop's.
    gUseDesktopRect = 0;
    {
        CDlgSet dlg;
        QCOMPARE(dlg.geometry(), QRect(100, 100, 1024, 768));
        QCOMPARE(dlg.ui->BtnSaveAndBack->text(), QStringLiteral("保存并退出(&C)"));
        QCOMPARE(dlg.ui->showPic->m_clrCircle, QColor(255, 255, 255));
        QCOMPARE(dlg.ui->showPic->m_clrBack, QColor(236, 238, 242));
        // In the large layout no logo is found here, while the small one further down has its own.
        QVERIFY(dlg.ui->lbPic->pixmap().isNull());
    }
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("8.4"))));
    // Together with the 8.4 folder this selects the 800 x 600 layout, which has shorter captions.
    // gStyle changes the colours.
    gCtrlInfo.m_iBigScreen = 0;
    gStyle = 1;
    CDlgSet dlg;
    QCOMPARE(dlg.geometry(), QRect(100, 100, 800, 600));
    QCOMPARE(dlg.ui->BtnSaveAndBack->text(), QStringLiteral("保存退出"));
    QCOMPARE(dlg.ui->BtnSysAdjust->text(), QStringLiteral("校零修正"));
    // The small layout's logo is compiled in.
    QVERIFY(!dlg.ui->lbPic->pixmap().isNull());
    QCOMPARE(dlg.ui->showPic->m_clrCircle, QColor(40, 46, 64));
    QCOMPARE(dlg.ui->showPic->m_clrBack, QColor(40, 46, 64));
    QCOMPARE(dlg.ui->showPic->m_clrLine, QColor(50, 124, 255));
}

void TestTestParams::savedRecordReadsBackFromTheFile()
{
    CDlgSet dlg;
    // One Operator serves the whole run. Each answer is queued directly before the field that uses
    // it, so a field that opened no editor would shift all later answers.
    Operator op;
    op.type(QStringLiteral("滨江大桥"));
    focusField(dlg.ui->editGCMC);
    op.type(QStringLiteral("滨江"));
    focusField(dlg.ui->editGCLJ);
    op.type(QStringLiteral("东桩-3"));
    focusField(dlg.ui->editPileName);
    // 31.25 and 1.5 are exact in binary, so they can be compared directly after the way through
    // text and file.
    op.number(31.25f);
    focusField(dlg.ui->editPileLen);
    op.number(1.5f);
    focusField(dlg.ui->editPileBG);
    op.number(45);
    focusField(dlg.ui->editAngle);
    op.choose(QStringLiteral("50"));
    press(dlg.ui->CBMove);
    op.choose(QStringLiteral("4000"));
    press(dlg.m_pComboGain[3]);
    op.number(-40);
    focusField(dlg.m_pEditDelay[3]);
    op.number(12);
    focusField(dlg.m_pEditZeroDelay[1]);
    op.choose(QStringLiteral("建筑"));
    press(dlg.ui->cBStandard);
    // Clearing this box must show up as 0 in both m_iSampleDown and m_iHeightMode.
    dlg.ui->CBZeroDepthSample->setChecked(false);
    dlg.ui->CBAmendCompass->setChecked(true);
    bool lifted = false;
    // Turns true only if the hook is called, and called with false.
    dlg.m_initLiftTimer = [&lifted](bool fast) { lifted = !fast; };
    dlg.ui->BtnSaveAndBack->click();
    // No dialog went without an answer, and the next check finds no answer left over: the editors
    // opened one for one.
    QCOMPARE(op.unanswered, 0);
    QCOMPARE(op.remaining(), 0);
    QCOMPARE(dlg.result(), 1);
    QVERIFY(lifted);
    QCOMPARE(gCtrlInfo.m_strProject, QStringLiteral("滨江大桥"));
    QCOMPARE(gCtrlInfo.m_strHoleName, QStringLiteral("东桩-3"));
    QCOMPARE(gCtrlInfo.m_fHoleDepth, 31.25f);
    // The form has one length field, which fills both the hole depth and the pipe depth.
    QCOMPARE(gCtrlInfo.m_fPipeDepth, 31.25f);
    QCOMPARE(gCtrlInfo.m_iOffsetAngle, 45);
    QCOMPARE(gCtrlInfo.m_iStep, 50);
    QCOMPARE(gCtrlInfo.ctrlProInfo[3].gain, 4000);
    QCOMPARE(gCtrlInfo.ctrlProInfo[3].delay, -40.0f);
    QCOMPARE(gCtrlInfo.m_fZeroDelay[1], 12.0f);
    QCOMPARE(gCtrlInfo.m_iSampleDown, 0);
    QCOMPARE(gCtrlInfo.m_iHeightMode, 0);
    QVERIFY(gCtrlInfo.m_bCompass);

    // What the caller then writes reads back the same.
    QVERIFY(gCtrlInfo.SaveParaFile());
    // A fresh object, so that equal values can come from the file and not from memory.
    CCtrlInfo back;
    QCOMPARE(back.LoadParaFile(), 1);
    QCOMPARE(back.m_strProject, gCtrlInfo.m_strProject);
    QCOMPARE(back.m_strProjectPath, QStringLiteral("滨江"));
    QCOMPARE(back.m_strHoleName, gCtrlInfo.m_strHoleName);
    QCOMPARE(back.m_fHoleDepth, 31.25f);
    QCOMPARE(back.m_fPipeDepth, 31.25f);
    // The level typed into editPileBG is kept under this name.
    QCOMPARE(back.m_fLiquidLevel, 1.5f);
    QCOMPARE(back.m_iOffsetAngle, 45);
    QCOMPARE(back.m_iStep, 50);
    QCOMPARE(back.m_strStandard, QStringLiteral("建筑"));
    QCOMPARE(back.m_strJudge, QStringLiteral("自动判读"));
    QCOMPARE(back.m_iSectionNum, gCtrlInfo.m_iSectionNum);
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(back.ctrlProInfo[k].name, gCtrlInfo.ctrlProInfo[k].name);
        QCOMPARE(back.ctrlProInfo[k].gain, gCtrlInfo.ctrlProInfo[k].gain);
        QCOMPARE(back.ctrlProInfo[k].delay, gCtrlInfo.ctrlProInfo[k].delay);
        QCOMPARE(back.ctrlProInfo[k].bShow, gCtrlInfo.ctrlProInfo[k].bShow);
        QCOMPARE(back.m_fZeroDelay[k], gCtrlInfo.m_fZeroDelay[k]);
    }
}

void TestTestParams::chineseNamesEndToEnd()
{
    CDlgSet dlg;
    Operator op;
    op.type(QStringLiteral("长江二桥"));
    focusField(dlg.ui->editGCLJ);
    op.type(QStringLiteral("南岸桩-12#"));
    focusField(dlg.ui->editPileName);
    op.type(QStringLiteral("长江二桥工程"));
    focusField(dlg.ui->editGCMC);
    dlg.ui->BtnSaveAndBack->click();
    QCOMPARE(dlg.result(), 1);
    // Built from the names in the record after saving, the way they came out of the editors.
    const QString path = DataPaths::dataFilePath(gCtrlInfo.m_strDataRoot, gCtrlInfo.m_strProjectPath,
                                                 gCtrlInfo.m_strHoleName + QStringLiteral(".LMO"));
    QVERIFY(!path.isEmpty());
    // The project folder has to exist before the file in it can be written.
    QVERIFY(DataPaths::makeProjectFolder(gCtrlInfo.m_strDataRoot, gCtrlInfo.m_strProjectPath));
    RunFixture::makeRun(gCtrlInfo, {true, true, true, true, false}, 3, 256);
    QVERIFY(PileFile::Save(gCtrlInfo, path, true, nullptr, false, 0));
    // The run lists are shared, so they are emptied right after saving, before a failing check can
    // leave the function.
    RunFixture::clearLists();
    // The path is spelled out here instead of reusing "path", so that a wrong folder or file name
    // can't agree with itself.
    const QString expected = QDir(gCtrlInfo.m_strDataRoot).filePath(QStringLiteral("长江二桥/南岸桩-12#.LMO"));
    QVERIFY2(QFile::exists(expected), qPrintable(expected));
    const QByteArray bytes = fileBytes(expected);
    // Project information at byte 88: project name, then the hole number, 80 bytes each in GBK.
    QVERIFY(bytes.size() > 88 + 160);
    // The hole number begins at 88 + 80 = 168. trimmed() takes the padding off the fixed-width
    // field before the comparison.
    QCOMPARE(bytes.mid(88, 80).trimmed(), ToGbk(QStringLiteral("长江二桥工程")));
    QCOMPARE(bytes.mid(168, 80).trimmed(), ToGbk(QStringLiteral("南岸桩-12#")));
}

void TestTestParams::englishCaptions()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/Language/English.qm")));
    // Installed before the dialog is built, because the captions are translated as it is set up.
    QCoreApplication::installTranslator(&translator);
    // Later cases compare Chinese captions, so the translator has to go even if a check fails.
    auto guard = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
    CDlgSet dlg;
    QCOMPARE(dlg.ui->label->text(), QStringLiteral("Project Name:"));
    QCOMPARE(dlg.ui->gbPro->title(), QStringLiteral("Section Info"));
    QCOMPARE(dlg.ui->label5->text(), QStringLiteral("Delay\n(us)"));
    QCOMPARE(dlg.ui->BtnSaveAndBack->text(), QStringLiteral("&Save And Exit"));
    QCOMPARE(dlg.ui->CBZeroDepthSample->text(), QStringLiteral("Top-Down"));
    QCOMPARE(dlg.ui->cBStandard->itemText(0), QStringLiteral("Highway"));
    // These stay as they are.
    QCOMPARE(dlg.m_pLbShow[1]->text(), QStringLiteral("X'"));
    QCOMPARE(dlg.ui->label3->text(), QStringLiteral("中心距\n(mm)"));
    QCOMPARE(dlg.ui->Language_Btn->text(), QStringLiteral("English"));
    QCOMPARE(dlg.ui->btnPingBaoAdd->text(), QStringLiteral("+"));
    // The stored choices are the shown (translated) texts, and a fault message comes in English.
    dlg.ui->cBStandard->setCurrentIndex(1);
    Operator op;
    dlg.ui->BtnSaveAndBack->click();
    QCOMPARE(dlg.result(), 1);
    // The record holds the text exactly as the list shows it, so the spelling here must follow the
    // translation file.
    QCOMPARE(gCtrlInfo.m_strStandard, QStringLiteral("Rainway"));
    QCOMPARE(gCtrlInfo.m_strJudge, QStringLiteral("Auto Judge"));
    // A second dialog, as the first one has closed with its save.
    CDlgSet again;
    again.ui->editPileD->setText(QStringLiteral("0"));
    op.answer(1);
    again.ui->BtnSaveAndBack->click();
    QVERIFY(op.texts.contains(QStringLiteral("Pile diameter is beyond range (1-9999), please input again!")));
}

void TestTestParams::languageMarker()
{
    const QString marker = CDlgSet::LanguageMarkerPath();
    QVERIFY(marker.startsWith(m_dir.path()));
    // Starts without the marker, whatever an earlier run of the dialog left.
    QDir(marker).removeRecursively();
    {
        CDlgSet dlg;
        QCOMPARE(dlg.ui->Language_Btn->text(), QStringLiteral("English"));
        dlg.ui->Language_Btn->click();
        // The marker is a folder, and its mere existence is the setting. The button then names the
        // language the next click would switch to.
        QVERIFY(QFileInfo(marker).isDir());
        QCOMPARE(dlg.ui->Language_Btn->text(), QStringLiteral("中文"));
    }
    // A file inside does not keep the folder.
    QFile inside(marker + QStringLiteral("/x"));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.close();
    // A newly built dialog takes its caption from the folder on disk, not from the dialog before
    // it.
    CDlgSet dlg;
    QCOMPARE(dlg.ui->Language_Btn->text(), QStringLiteral("中文"));
    dlg.ui->Language_Btn->click();
    QVERIFY(!QFileInfo::exists(marker));
}

void TestTestParams::programUpdate_data()
{
    QTest::addColumn<QString>("file");      // "good", "empty", "folder", "large"
    QTest::addColumn<int>("secondAnswer");  // -1: the second question must not come
    // Passed as a number, which QtTest can hold without the enum being registered as a type.
    QTest::addColumn<int>("verdict");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("lastMessage");
    QTest::newRow("both confirmed") << "good" << 1 << int(ProgramVerdict::Accept) << true << "更新成功,建议重新启动仪器";
    QTest::newRow("second cancelled") << "good" << 0 << int(ProgramVerdict::Accept) << false << "";
    // The program does go out here; it is the unit's answer that makes the update fail.
    QTest::newRow("unit refuses") << "good" << 1 << int(ProgramVerdict::Refuse) << true << "更新失败,请重试！";
    QTest::newRow("empty file") << "empty" << -1 << int(ProgramVerdict::Accept) << false << "程序文件为空，不能更新！";
    QTest::newRow("a folder") << "folder" << -1 << int(ProgramVerdict::Accept) << false << "所选的不是程序文件，不能更新！";
    // The file is one byte over the limit, and the message names the limit itself.
    QTest::newRow("too large") << "large" << -1 << int(ProgramVerdict::Accept) << false
                               << QStringLiteral("程序文件太大（最大%1字节），不能更新！").arg(TestPara::kMaxProgramBytes);
}

void TestTestParams::programUpdate()
{
    QFETCH(QString, file);
    QFETCH(int, secondAnswer);
    QFETCH(int, verdict);
    QFETCH(bool, sent);
    QFETCH(QString, lastMessage);
    FakeAcquisitionUnit &unit = m_unit;
    // The unit is shared by all rows, so a program received in an earlier one would spoil the
    // checks on what was sent.
    unit.clearLog();
    unit.setProgramVerdict(ProgramVerdict(verdict));
    // Gives the unit a version to report. GetSampleBoxInfo() has to fetch it before the dialog
    // runs, since the first question quotes it.
    unit.setRawAnswer('A', FakeAcquisitionUnit::infoAnswer(1, "24011"), 1);
    QCOMPARE(int(GetSampleBoxInfo()), 1);
    const QString version = GetSampleBoxVersion(false);
    QVERIFY(!version.isEmpty());

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("ZEP_SUB.bin"));
    QByteArray content;
    // 13 is odd, so the pattern runs through all 256 byte values, zero included, before it
    // repeats. A transfer that stopped at a zero byte or changed one would not match.
    for (int i = 0; i < 5000; ++i)
        content += char((i * 13) & 0xFF);
    if (file == "folder") {
        // The folder gets the name of the program file, so it is picked through the same path.
        QDir().mkpath(path);
    } else {
        // For "empty" the file is created and nothing written. For "large" it is only stretched to
        // its size, without building that much data in memory.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (file == "good")
            f.write(content);
        else if (file == "large")
            QVERIFY(f.resize(TestPara::kMaxProgramBytes + 1));
    }

    CDlgSet dlg;
    Operator op;
    op.answer(1);   // first question
    // Answers the file chooser. Any other dialog in second place gets -1, which marks it as not
    // handled.
    op.add([path](QDialog *d) {
        auto *chooser = qobject_cast<QFileDialog *>(d);
        if (!chooser)
            return -1;
        chooser->selectFile(path);
        return int(QDialog::Accepted);
    });
    QString second;
    // Queued only where the second question is due; the rows with a bad file go straight from the
    // chooser to the notice.
    if (secondAnswer >= 0)
        op.add([&second, secondAnswer](QDialog *d) {
            // The label is read while the question is open and kept for the checks after the run.
            second = d->findChild<QLabel *>(QStringLiteral("labelMsg"))->text();
            return secondAnswer;
        });
    op.answer(1);   // the last notice
    dlg.ui->BtnUpdateSampleBox->click();
    QCOMPARE(op.classes.value(0), QStringLiteral("frmMessageBox"));
    QVERIFY(op.texts.join('|').contains(QStringLiteral("当前数据盒采集模块程序版本:V") + version + QLatin1Char('\n')));
    if (secondAnswer >= 0) {
        // The hash is computed here from the same 5000 bytes, so the question must describe the
        // file that was really chosen: its name, its size and its SHA-256.
        const QByteArray sha = QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
        QVERIFY2(second.contains(QStringLiteral("ZEP_SUB.bin")) && second.contains(QString::number(content.size()))
                     && second.contains(QString::fromLatin1(sha)),
                 qPrintable(second));
    }
    if (!lastMessage.isEmpty())
        QVERIFY2(op.texts.join('|').contains(lastMessage), qPrintable(op.texts.join('|')));
    QCOMPARE(op.unanswered, 0);
    // A unit that refuses isn't asked what it received; with an accepted update the bytes must
    // match one for one.
    if (sent && verdict == int(ProgramVerdict::Accept))
        QCOMPARE(unit.receivedProgram(), content);
    if (!sent)
        QVERIFY(unit.receivedProgram().isEmpty());
    // Once the second question is confirmed the caption loses its shortcut, whether the unit
    // accepts the program or not.
    QCOMPARE(dlg.ui->BtnUpdateSampleBox->text(), secondAnswer == 1 ? QStringLiteral("更新数据盒")
                                                                   : QStringLiteral("更新数据盒(&G)"));
}

void TestTestParams::dateSetsTheClockThroughThePlatform()
{
    // Records the platform commands instead of running them, so the clock of the machine stays as
    // it is.
    RecordingCommands commands;
    CDlgSet dlg;
    Operator op;
    op.answer(0);
    dlg.ui->btnTimeSet->click();
    // A cancelled date dialog must not issue any command.
    QVERIFY(commands.calls().isEmpty());
    QDateTime chosen;
    // Sets the editor directly and then calls the dialog's own OnOK slot by name, since the
    // handler knows it just as a QDialog.
    op.add([&chosen](QDialog *d) {
        chosen = QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9));
        d->findChild<QDateTimeEdit *>()->setDateTime(chosen);
        QMetaObject::invokeMethod(d, "OnOK");
        return d->result();
    });
    dlg.ui->btnTimeSet->click();
    QCOMPARE(op.classes, (QStringList{"TimeDateDlg", "TimeDateDlg"}));
    QVERIFY(!commands.calls().isEmpty());
    // The chosen time goes into the command as year-month-day and 24-hour time.
    QCOMPARE(commands.calls().first().line(), QStringLiteral("date -s 2031-05-06 07:08:09"));
}

QTEST_MAIN(TestTestParams)
#include "tst_testparams.moc"
