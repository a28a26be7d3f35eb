// The data-file writer against bytes built by hand from the layout table.
#include "fakes/PileFileBytes.h"
#include "RunFixture.h"
#include "fakes/RecordingCommands.h"

#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "datafiles/DataFileHost.h"
#include "datafiles/PileFileWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so the tests compare
// sizes or contents rather than rely on this call failing.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps the reported values in call order, so a test can compare the whole sequence and not just
// the last value.
struct ProgressLog : CPileFileProgress {
    QList<int> values;
    void SetProgress(int v) override { values << v; }
};

// Looks the text up under the context "QObject" at run time. With no translator loaded it returns
// the source text unchanged.
QString trQ(const char *s) { return QCoreApplication::translate("QObject", s); }

// The file a run must give, field by field.
QByteArray expectedFile(const CCtrlInfo &info, CSampleDataList *const lists[5], bool org, float startAngle,
                        bool reverse, int liftCode, int judgeCode)
{
    // Call this after Save: the date, time and other fields are read from info as it stands now,
    // and Save fills in the date and time itself.
    const int N = info.m_iWaveLen;
    int inUse = 0, first = -1;
    // The first section in use sets the step count for the whole file. With none in use, first
    // stays -1, n is 0 and no list is touched.
    for (int s = 0; s < 5; ++s)
        if (info.ctrlProInfo[s].bUse) {
            ++inUse;
            if (first < 0)
                first = s;
        }
    const int n = first >= 0 ? lists[first]->SampleTotal : 0;

    PileFileBytes::File f;
    f.project = info.m_strProject;
    f.hole = info.m_strHoleName;
    f.testUnit = info.m_strTestUnit;
    f.buildUnit = info.m_strBuildUnit;
    f.tester = info.m_strTester;
    f.date = info.m_strTestDate;
    f.time = info.m_strTestTime;
    f.standard = info.m_strStandard;

    f.pipeDepth = info.m_fPipeDepth;
    f.holeDiameter = info.m_iHoleDiameter;
    f.holeDepth = info.m_fHoleDepth;
    f.liquidLevel = info.m_fLiquidLevel;
    f.pipeCount = info.m_iPipeNum;
    f.step = float(info.m_iStep);
    f.offsetAngle = info.m_iOffsetAngle;
    f.liftCode = liftCode;
    f.digitalFilter = info.m_bDigitalFilter;
    f.waveValue = info.m_fWaveOption;
    f.waveFlag = info.m_bWaveOption;
    f.judgeCode = judgeCode;
    f.judgeAmp = info.m_fJudgeAmp;
    f.judgeVar = info.m_fJudgeVar;
    f.judgeFreq = info.m_fJudgeFreq;
    f.judgeStart = info.m_iJudgeStart;
    f.judgeFlag = info.m_bJudgeFlag;
    f.liftSampling = info.m_iSampleDown == 0 ? 1 : 0;
    // The copy carries 0 here even when the run has the compass on.
    f.compass = org ? 0 : info.m_bCompass;
    // The angle goes in as the raw bit pattern of the float, not as a rounded number.
    f.startAngle = PileFileBytes::floatBits(startAngle);

    f.interval = info.m_fInterval;
    f.waveLen = info.m_iWaveLen;
    f.highPass = info.m_fHighPass;
    f.lowPass = info.m_fLowPass;
    f.pulseWidth = info.m_iPulseWidth;
    f.highVoltage = info.m_iHighVoltage;
    f.wheelDiameter = info.wheelD;
    f.cableDiameter = info.m_fCableD;
    f.fileFlag = info.m_iFileFlag;
    // The flag is 0 only strictly inside 0.999995 to 1.000005, so 1.000004 gives 0 and 1.0001
    // gives 1. The scale itself is filled in either way.
    f.scaleFlag = (info.m_fMvScale > 0.999995 && info.m_fMvScale < 1.000005) ? 0 : 1;
    f.scale = info.m_fMvScale;

    // The code comes from the name, not from the section's index. An empty name gives 5, and an
    // unknown one gives indexOf -1, which qMax lifts to 0, the same code as "X".
    const auto code = [](const QString &name) {
        const QStringList names = {"X", "X'", "Y", "Y'", "Z"};
        return name.isEmpty() ? 5 : qMax(0, int(names.indexOf(name)));
    };
    f.inUse = inUse;
    // All five sections get an entry, including those not in use; only the records further down
    // skip the unused ones.
    for (const CtrlProInfo &c : info.ctrlProInfo)
        f.entries.push_back({code(c.name), c.bUse, c.diameter, c.gain, c.delay, c.zeroTime});

    f.longitude = info.m_fLongitude;
    f.latitude = info.m_fLatitude;
    f.instId = info.m_strInstID;
    f.serial = info.m_strSerial;
    f.termIp = info.m_strTermIP;
    f.termPort = info.m_iTermPort;

    f.count = n;
    // A record is 73 bytes of fixed fields plus two bytes per sample, so a wave of 16 samples
    // takes 105 bytes.
    f.recordSize = 2 * N + 73;
    // Records are grouped by section first and by step second, so all steps of one section come
    // before the next section starts.
    for (int s = 0; s < 5; ++s) {
        if (!info.ctrlProInfo[s].bUse)
            continue;
        for (int j = 0; j < n; ++j) {
            // In reverse the last node goes first: with n = 3, j = 0, 1, 2 read nodes 2, 1, 0.
            // Only the order of the steps turns round, not the order of the sections.
            const SampleNode *node = lists[s]->GetNode(reverse ? n - 1 - j : j);
            PileFileBytes::Record r;
            r.code = code(info.ctrlProInfo[s].name);
            r.depth = node->Depth;
            // The index counts from 0 but the time from 1, so an arrival at index 0 is one
            // interval plus the node's own ZeroTime. The peak below follows the same rule.
            r.arrival = (node->ArrivalIndex + 1) * info.m_fInterval + node->ZeroTime;
            r.velocity = node->Velocity;
            r.distance = node->Distance;
            r.gain = node->Gain;
            r.zeroTime = node->ZeroTime;
            r.angle = node->Angle;
            r.peak = (node->PeakIndex + 1) * info.m_fInterval + node->ZeroTime;
            r.amendDir = node->AmendDir;
            r.amendDist = node->AmendDist;
            // Only levels from 0 to 80 are kept, and only in the main file: 20 stays 20, while 100
            // and -3 become 0. The copy has 0 throughout.
            r.noise = (org || node->NoiseLevel < 0 || node->NoiseLevel > 80) ? 0 : node->NoiseLevel;
            r.seconds = node->Seconds;
            // The main file takes SamData2 when the raw noise level is above 0 and that buffer
            // exists. The raw level decides, so a level of 100, stored as 0, would still select
            // SamData2. The copy uses SamData in every case.
            const quint16 *w = (!org && node->NoiseLevel > 0 && node->SamData2) ? node->SamData2 : node->SamData;
            // Samples are stored relative to 2047, so 0 becomes -2047, 2048 becomes 1 and 4095
            // becomes 2048.
            for (int i = 0; i < N; ++i)
                r.wave.push_back(int(w[i]) - 2047);
            f.records.push_back(r);
        }
    }
    return PileFileBytes::build(f);
}

} // namespace

// Each data row runs between init and cleanup, so it starts with a fresh info, a new command
// recorder and a directory emptied of the files of the row before. The sample lists are globals
// that the rows fill through RunFixture.
class TstPileFileWriter : public QObject
{
    Q_OBJECT

private:
    // One directory serves all the tests and goes away with the test object; cleanup empties it
    // between rows.
    QTemporaryDir m_dir;
    // Save is not handed this object, yet the sync tests read their counts from it, so it is
    // created in init, before a test calls Save.
    RecordingCommands *m_commands = nullptr;
    // Save changes this as well as reading it: the section count, date and time are filled in by
    // the call.
    CCtrlInfo m_info;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        AppPaths::setProgramDir(m_dir.path());
        m_commands = new RecordingCommands;
        m_info = CCtrlInfo();
        // Set outright so that tests which don't care about direction run as lifting, with the
        // records in list order.
        m_info.m_iSampleDown = 0;
    }
    void cleanup()
    {
        // The lists are global, so nodes left by one row would otherwise still be there for the
        // next.
        RunFixture::clearLists();
        delete m_commands;
        m_commands = nullptr;
        // Tests that list the directory expect exactly one file in it, so a file left by an
        // earlier row would make them fail.
        for (const QString &f : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(m_dir.filePath(f));
    }

    // Every field of sections 0..4 and of the records, main file and copy, in list and reverse order.
    void layout_data()
    {
        QTest::addColumn<bool>("org");
        QTest::addColumn<int>("sampleDown");
        QTest::addColumn<bool>("fileOpened");
        QTest::addColumn<bool>("reverse");
        // Reverse order is expected only when sampleDown is 1 and no file is shown. The third row
        // has sampleDown 1 too, but stays in list order because fileOpened is true.
        QTest::newRow("main, lifting") << false << 0 << false << false;
        QTest::newRow("main, lowering: reverse") << false << 1 << false << true;
        QTest::newRow("main, lowering, file shown") << false << 1 << true << false;
        QTest::newRow("copy, lifting") << true << 0 << false << false;
        QTest::newRow("copy, lowering: reverse") << true << 1 << false << true;
    }
    void layout()
    {
        QFETCH(bool, org);
        QFETCH(int, sampleDown);
        QFETCH(bool, fileOpened);
        QFETCH(bool, reverse);
        const int N = 16;
        // Four of the five sections are in use, with a gap at index 2, so the records must skip a
        // section in the middle and not just stop early.
        RunFixture::makeRun(m_info, {true, true, false, true, true}, 3, N);
        m_info.m_iSampleDown = sampleDown;
        // This name and the next give codes that differ from the section index (5 for index 4, 4
        // for index 3), so storing the index in place of the code would show up as a difference.
        m_info.ctrlProInfo[4].name = QString();  // empty name: code 5
        m_info.ctrlProInfo[3].name = "Z";        // code 4
        m_info.m_strProject = QStringLiteral("长江大桥 北岸");
        m_info.m_strHoleName = QStringLiteral("12#");
        m_info.m_strTestUnit = QString(60, QChar(0x6D4B));  // 120 GBK bytes: cut at 80
        m_info.m_strTester = QStringLiteral("张三");
        m_info.m_strStandard = QStringLiteral("公路");
        // These two texts are what the codes 4 and 2, passed to expectedFile below, stand for.
        m_info.m_strLiftMode = trQ("模拟提升");
        m_info.m_strJudge = trQ("方差判读");
        m_info.m_iPipeNum = 0x104;  // low byte only
        m_info.m_iFileFlag = 0x1FF;
        m_info.m_bCompass = true;
        m_info.m_fMvScale = 1.0001f;
        m_info.m_strInstID = "ZEP-77";
        m_info.m_strTermIP = "192.168.1.20";
        m_info.m_fLongitude = 113.25f;
        m_info.m_fLatitude = 23.125f;
        m_info.ctrlProInfo[1].gain = 9000;
        m_info.ctrlProInfo[0].delay = 1.25f;
        m_info.ctrlProInfo[0].zeroTime = 2.5f;

        // NoiseLevel rules and the wave as received before blanking.
        CSampleDataList *lists[5];
        // Only the pointers are taken, so the changes made to the nodes below also reach the
        // expected bytes.
        for (int s = 0; s < 5; ++s)
            lists[s] = org ? gOrgSampleData[s] : gSampleData[s];
        SampleNode *a = gSampleData[0]->GetNode(0);
        a->NoiseLevel = 20;
        a->SamData2 = new quint16[N];
        // These values start at 4095 and are written as 2048, 2047 and so on. The main file must
        // show them for this node in place of SamData.
        for (int i = 0; i < N; ++i)
            a->SamData2[i] = quint16(4095 - i);
        gSampleData[0]->GetNode(1)->NoiseLevel = 100;
        gSampleData[1]->GetNode(2)->NoiseLevel = -3;
        // The copy's node gets a valid level too, to check that the copy still stores 0 and the
        // plain wave.
        gOrgSampleData[0]->GetNode(0)->NoiseLevel = 20;
        gSampleData[1]->GetNode(0)->SamData[0] = 0;     // written as -2047
        gSampleData[1]->GetNode(0)->SamData[1] = 2048;  // written as 1

        PileFile::SaveEnv env;
        env.fileOpened = fileOpened;
        env.startAngle = 33.25f;
        PileFile::SaveReport report;
        QVERIFY(PileFile::Save(m_info, path("1#"), true, nullptr, org, 3, env, &report));
        QCOMPARE(report.path, path(org ? "1#.LMOT" : "1#.LMO"));
        // Sections 0, 1, 3 and 4 are in use; Save writes their number back into the info.
        QCOMPARE(m_info.m_iSectionNum, 4);
        QCOMPARE(m_info.m_strTestDate, QDate::currentDate().toString("yyyy-MM-dd"));
        // Only the length is checked, as the clock moves on between the save and this line.
        QCOMPARE(m_info.m_strTestTime.size(), 8);

        const QByteArray got = readAll(report.path);
        const QByteArray want = expectedFile(m_info, lists, org, 33.25f, reverse, 4, 2);
        // Four sections of three steps give 12 records of 105 bytes after a head of 956 bytes,
        // 2216 bytes in total.
        QCOMPARE(got.size(), 956 + 4 * 3 * (2 * N + 73));
        QCOMPARE(firstDifference(got, want), qint64(-1));
    }

    void defaultIdAndOffsets()
    {
        RunFixture::makeRun(m_info, {true}, 1, 8);
        QVERIFY(PileFile::Save(m_info, path("a"), true, nullptr, false, 0));
        const QByteArray got = readAll(path("a.LMO"));
        // The default id has 21 characters and is filled with spaces to 40 bytes.
        QCOMPARE(got.left(40), QByteArray("VOK-LM-2.0.1-20150715") + QByteArray(19, ' '));
        QByteArray table;
        // Twelve offsets, each four bytes with the low byte first, so 506 is stored as FA 01 00
        // 00. The first, 88, is the end of the table itself: 40 + 12 * 4. The last, 948, points at
        // the count and record size, the eight bytes just before the records.
        for (int v : {88, 506, 706, 741, 836, 0, 0, 0, 0, 0, 0, 948})
            for (int i = 0; i < 4; ++i)
                table.append(char((v >> (8 * i)) & 0xFF));
        QCOMPARE(got.mid(40, 48), table);
    }

    void noSectionInUse()
    {
        RunFixture::makeRun(m_info, {false, false, false, false, false}, 5, 32);
        QVERIFY(PileFile::Save(m_info, path("none"), true, nullptr, false, 0));
        const QByteArray got = readAll(path("none.LMO"));
        QCOMPARE(got.size(), 956);
        // The count is 0, but the record size is still written from the wave length: hex 89 is
        // 137, which is 2 * 32 + 73.
        QCOMPARE(got.mid(948, 8), QByteArray::fromHex("00000000") + QByteArray::fromHex("89000000"));
        QCOMPARE(m_info.m_iSectionNum, 0);
    }

    // A section in use that lacks a counted node for one of the run's steps: the file would declare
    // more steps than it holds, so nothing is written and an older file of that name stays.
    void sectionShortOfTheRunIsRefused_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("second section counts fewer steps") << 0;
        QTest::newRow("second section has no list") << 1;
        QTest::newRow("count above the chain") << 2;
    }
    void sectionShortOfTheRunIsRefused()
    {
        QFETCH(int, fault);
        // This save leaves a good two-step file under the name, which the refused save below must
        // not touch.
        RunFixture::makeRun(m_info, {true, true}, 2, 8);
        QVERIFY(PileFile::Save(m_info, path("short"), true, nullptr, false, 0));
        const QByteArray before = readAll(path("short.LMO"));

        RunFixture::makeRun(m_info, {true, true}, 3, 8);
        switch (fault) {
        case 0:
            // All lists are made anew, then section 0 gets the three steps of the run and section
            // 1 only two.
            RunFixture::newLists(gSampleData, 8);
            RunFixture::fillList(gSampleData[0], 0, 3, 8, false);
            RunFixture::fillList(gSampleData[1], 1, 2, 8, false);
            break;
        case 1:
            delete gSampleData[1];
            // The global must not keep pointing at the deleted list, as Save and the later
            // clearing both go through it.
            gSampleData[1] = nullptr;
            break;
        case 2:
            // Both counts say 4 while each chain holds three nodes. The sections agree with each
            // other, so comparing their counts is not enough to notice; the nodes themselves have
            // to be checked.
            gSampleData[0]->SampleTotal = 4;
            gSampleData[1]->SampleTotal = 4;
            break;
        }
        PileFile::SaveReport report;
        QVERIFY(!PileFile::Save(m_info, path("short"), true, nullptr, false, 3, {}, &report));
        QVERIFY(!report.written);
        QVERIFY(!report.error.isEmpty());
        QCOMPARE(readAll(path("short.LMO")), before);
        // Hidden files are listed too, so a leftover working file with a dot name would also be
        // seen.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"short.LMO"});
        QCOMPARE(m_commands->syncCount(), 0);
    }

    // Waves shorter than the record's wave length are completed with mid-scale, never over-read.
    void shortWavesPadded()
    {
        RunFixture::makeRun(m_info, {true}, 1, 8);
        // Raised only after the run was made, so each node holds 8 samples while the record asks
        // for 16.
        m_info.m_iWaveLen = 16;
        QVERIFY(PileFile::Save(m_info, path("pad"), true, nullptr, false, 0));
        const QByteArray got = readAll(path("pad.LMO"));
        QCOMPARE(got.size(), 956 + 2 * 16 + 73);
        // Skips the head and the fixed fields of the single record, which leaves the pointer on
        // its first sample.
        const char *wave = got.constData() + 956 + 73;
        for (int i = 0; i < 16; ++i) {
            const int v = qFromLittleEndian<qint16>(wave + 2 * i);
            // The first 8 values are the node's own; the rest are mid-scale, 2048 - 2047 = 1.
            QCOMPARE(v, i < 8 ? int(RunFixture::sampleAt(0, 0, i, false)) - 2047 : 1);
        }
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("copy");
        // The main name gets .LMO unless it already ends so in either case. The copy name adds a T
        // to such an ending, keeps an .LMOT ending and otherwise adds .LMOT. The case given is
        // kept, hence .lmoT.
        QTest::newRow("no extension") << "d/1#" << "d/1#.LMO" << "d/1#.LMOT";
        QTest::newRow(".LMO") << "d/1#.LMO" << "d/1#.LMO" << "d/1#.LMOT";
        QTest::newRow(".lmo") << "d/1#.lmo" << "d/1#.lmo" << "d/1#.lmoT";
        // A copy's name handed in for the main file gets .LMO added, so main file and copy still
        // end up under different names.
        QTest::newRow(".LMOT") << "d/1#.LMOT" << "d/1#.LMOT.LMO" << "d/1#.LMOT";
        QTest::newRow(".lmot") << "d/1#.lmot" << "d/1#.lmot.LMO" << "d/1#.lmot";
        QTest::newRow("other") << "d/1#.txt" << "d/1#.txt.LMO" << "d/1#.txt.LMOT";
    }
    void fileNames()
    {
        QFETCH(QString, given);
        QFETCH(QString, main);
        QFETCH(QString, copy);
        QCOMPARE(PileFile::MainFileName(given), main);
        QCOMPARE(PileFile::CopyFileName(given), copy);
    }

    void scaleFlag_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("flag");
        QTest::newRow("1.0") << 1.0f << 0;
        QTest::newRow("1.000004") << 1.000004f << 0;
        QTest::newRow("1.0001") << 1.0001f << 1;
        QTest::newRow("0.5") << 0.5f << 1;
    }
    void scaleFlag()
    {
        QFETCH(float, scale);
        QFETCH(int, flag);
        RunFixture::makeRun(m_info, {true}, 1, 4);
        m_info.m_fMvScale = scale;
        QVERIFY(PileFile::Save(m_info, path("s"), true, nullptr, false, 0));
        // Byte 736 lies in the block that starts at 706, according to the offset table.
        QCOMPARE(int(quint8(readAll(path("s.LMO")).at(736))), flag);
    }

    void codes_data()
    {
        QTest::addColumn<QString>("lift");
        QTest::addColumn<QString>("judge");
        QTest::addColumn<int>("liftCode");
        QTest::addColumn<int>("judgeCode");
        QTest::newRow("auto") << trQ("自动提升") << trQ("自动判读") << 0 << 0;
        QTest::newRow("manual") << trQ("手动提升") << trQ("幅值判读") << 1 << 1;
        QTest::newRow("4s/m") << trQ("手动(4s/m)") << trQ("方差判读") << 2 << 2;
        // Unknown or empty texts are not an error: they fall back to code 0, the same as the
        // automatic modes, as "?", "" and "rope" show in these rows.
        QTest::newRow("6s/m") << trQ("手动(6s/m)") << "?" << 3 << 0;
        QTest::newRow("simulated") << trQ("模拟提升") << "" << 4 << 0;
        QTest::newRow("wireless") << trQ("无线自动提升") << trQ("自动判读") << 5 << 0;
        QTest::newRow("other") << "rope" << trQ("自动判读") << 0 << 0;
    }
    void codes()
    {
        QFETCH(QString, lift);
        QFETCH(QString, judge);
        QFETCH(int, liftCode);
        QFETCH(int, judgeCode);
        RunFixture::makeRun(m_info, {true}, 1, 4);
        m_info.m_strLiftMode = lift;
        m_info.m_strJudge = judge;
        QVERIFY(PileFile::Save(m_info, path("c"), true, nullptr, false, 0));
        const QByteArray got = readAll(path("c.LMO"));
        // Both bytes lie in the block from 506, the lift code at 25 bytes into it and the judge
        // code at 32.
        QCOMPARE(int(quint8(got.at(531))), liftCode);
        QCOMPARE(int(quint8(got.at(538))), judgeCode);
    }

    void progressPerSection_data()
    {
        QTest::addColumn<bool>("org");
        QTest::addColumn<QList<int>>("values");
        // Each file covers a quarter of the bar, the copy from 50 to 75 and the main file from 75
        // to 100. With four sections a step is 6.25, and fractions are cut: 56.25 gives 56, 62.5
        // gives 62, 68.75 gives 68.
        QTest::newRow("copy") << true << QList<int>{56, 62, 68, 75};
        QTest::newRow("main") << false << QList<int>{81, 87, 93, 100};
    }
    void progressPerSection()
    {
        QFETCH(bool, org);
        QFETCH(QList<int>, values);
        RunFixture::makeRun(m_info, {true, true, true, true}, 2, 4);
        ProgressLog log;
        QVERIFY(PileFile::Save(m_info, path("p"), true, &log, org, 0));
        QCOMPARE(log.values, values);
    }

    void syncsUnlessAskedNot()
    {
        RunFixture::makeRun(m_info, {true}, 1, 4);
        QVERIFY(PileFile::Save(m_info, path("y"), false, nullptr, false, 0));
        QCOMPARE(m_commands->syncCount(), 3);
        // Back to zero, so the check below counts only the second save.
        m_commands->clear();
        QVERIFY(PileFile::Save(m_info, path("y"), true, nullptr, false, 0));
        QCOMPARE(m_commands->syncCount(), 0);
    }

    // An older, longer file must not hide behind a shorter new one.
    void shorterRunOverLongerFile()
    {
        RunFixture::makeRun(m_info, {true, true, true, true}, 20, 64);
        QVERIFY(PileFile::Save(m_info, path("r"), true, nullptr, false, 0));
        const qint64 longSize = QFileInfo(path("r.LMO")).size();
        // The first file has 80 records of 201 bytes, 17036 bytes with the head; this run needs
        // only 1358, so any old tail left in place would show in the size.
        RunFixture::makeRun(m_info, {true}, 2, 64);
        QVERIFY(PileFile::Save(m_info, path("r"), true, nullptr, false, 0));
        const qint64 size = QFileInfo(path("r.LMO")).size();
        QVERIFY(size < longSize);
        QCOMPARE(size, qint64(956 + 2 * (128 + 73)));
    }

    void copyWithoutWavesWritesNothing()
    {
        RunFixture::makeRun(m_info, {true}, 2, 4);
        // The main lists still hold two steps, so this also checks that a copy is not made from
        // them.
        RunFixture::newLists(gOrgSampleData, 4);  // empty copy lists
        QVERIFY(!PileFile::Save(m_info, path("e"), true, nullptr, true, 3));
        QVERIFY(!QFile::exists(path("e.LMOT")));
        // Second case: no copy lists at all, where before they existed but were empty.
        DeleteSampleLists(gOrgSampleData, kSectionCount);
        QVERIFY(!PileFile::Save(m_info, path("e"), true, nullptr, true, 3));
        QVERIFY(!QFile::exists(path("e.LMOT")));
    }

    // A write that fails part-way (the file-size limit stands in for a full disk): false after the
    // retries, the earlier file under the final name unchanged, no half file left beside it.
    void failedWriteKeepsOldFile()
    {
        RunFixture::makeRun(m_info, {true}, 2, 4);
        QVERIFY(PileFile::Save(m_info, path("old"), true, nullptr, false, 0));
        const QByteArray before = readAll(path("old.LMO"));
        // This run needs 956 + 200 * 585 = 117956 bytes, far above the 4096 allowed below, so the
        // write fails after part of the data is out.
        RunFixture::makeRun(m_info, {true, true, true, true}, 50, 256);

        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write return an error that Save can handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // Only the soft limit is lowered; with the hard limit unchanged, the process may raise it
        // again afterwards.
        small.rlim_cur = 4096;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        PileFile::SaveReport report;
        const bool ok = PileFile::Save(m_info, path("old"), true, nullptr, false, 1, {}, &report);
        // The limit is restored before the checks, because a failing QVERIFY returns at once and
        // would leave it in force for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &saved);

        QVERIFY(!ok);
        QVERIFY(!report.written);
        QCOMPARE(readAll(path("old.LMO")), before);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.LMO"});
    }

    // While the new file is written the final name still holds the earlier file, never a "BAD" one.
    void finalNameUntouchedWhileWriting()
    {
        RunFixture::makeRun(m_info, {true}, 2, 4);
        QVERIFY(PileFile::Save(m_info, path("w"), true, nullptr, false, 0));
        const QByteArray before = readAll(path("w.LMO"));
        // Reads the final name from inside Save, at every progress call. A missing file reads as
        // empty and so counts as different, which means that removing the old file early would be
        // noticed as well.
        struct Watch : CPileFileProgress {
            QString file;
            QByteArray expected;
            int seen = 0, same = 0;
            void SetProgress(int) override
            {
                ++seen;
                if (readAll(file) == expected)
                    ++same;
            }
        } watch;
        watch.file = path("w.LMO");
        watch.expected = before;
        // Much larger than the first run, so the new content cannot match the old bytes by chance.
        RunFixture::makeRun(m_info, {true, true, true}, 30, 64);
        QVERIFY(PileFile::Save(m_info, path("w"), true, &watch, false, 0));
        // One call per section in use. Without this check the test could not tell whether the file
        // was looked at during the save at all.
        QCOMPARE(watch.seen, 3);
        QCOMPARE(watch.same, 3);
        QVERIFY(readAll(path("w.LMO")).startsWith("VOK-LM"));
    }
};

// Runs the tests on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstPileFileWriter)
#include "tst_pilefile_writer.moc"
