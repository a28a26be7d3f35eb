// The data-file reader: round trip, id acceptance, hostile counts and sizes, truncation at every byte.
#include "fakes/PileFileBytes.h"
#include "RunFixture.h"
#include "fakes/RecordingCommands.h"

#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "datafiles/DataFileHost.h"
#include "datafiles/PileFileReader.h"
#include "datafiles/PileFileWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Saves a small run, alters chosen bytes of the file, reads it back and checks the return value,
// the record and the global step lists. validFile produces the bytes through PileFile::Save,
// putI32 and putF32 overwrite fields at fixed offsets, and readBytes stores the result and calls
// ReadPileFile. The older format and the bare header come from PileFileBytes instead. The step
// lists are global, so they are cleared between writing and reading and again after each test;
// otherwise steps from the writing side could be counted as read. The offsets hold only for the
// layout Save gives these small runs, with the first record at byte 956.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The same file names are used again and again, so the old content has to go first: a longer
// earlier file would leave its tail behind. A failed check returns from this helper alone; the
// calling test goes on, already marked as failed.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// Writes four little-endian bytes at an absolute position without a range check, so at + 4 must
// not pass the end. data() detaches the array, so copies made earlier keep their bytes.
void putI32(QByteArray &b, int at, qint32 v) { qToLittleEndian<qint32>(v, b.data() + at); }
// Copies the bit pattern through an integer, so NaN and infinity reach the file unchanged.
void putF32(QByteArray &b, int at, float v)
{
    quint32 u;
    std::memcpy(&u, &v, 4);
    qToLittleEndian<quint32>(u, b.data() + at);
}

// Looks the text up in the QObject context; with no translator installed it returns the source
// text itself.
QString trQ(const char *s) { return QCoreApplication::translate("QObject", s); }

// Counts by walking the nodes instead of using SampleTotal, and takes a null list as empty, so it
// also works after a refused read.
int steps(CSampleDataList *const lists[5])
{
    int n = 0;
    for (int s = 0; s < 5; ++s)
        for (SampleNode *p = lists[s] ? lists[s]->HeadNode : nullptr; p; p = p->Next)
            ++n;
    return n;
}

// A host that notes the rebuild and progress calls in order. InitSampleDataList really builds both
// sets of lists, because the reader goes on to fill gSampleData after calling it. The remaining
// callbacks are not logged.
struct HostLog : CDataFileHost {
    QStringList calls;
    void InitSampleDataList(int len) override
    {
        calls << QStringLiteral("init %1").arg(len);
        RunFixture::newLists(gSampleData, len);
        RunFixture::newLists(gOrgSampleData, len);
    }
    void OnReadFileProgress(int v, int m) override { calls << QStringLiteral("%1/%2").arg(v).arg(m); }
    void UploadSavedFile(bool) override {}
    void RestartQueryThread() override {}
    void ResetAfterSave() override {}
};

} // namespace

// The offsets used by the tests follow one layout. The id takes bytes 0 to 39 and twelve 4-byte
// section offsets follow up to byte 87, with slot i at 40 + 4 i. The step count is at 948, the
// record size at 952 and the first record at 956. A record takes 2 N + 73 bytes for N samples;
// inside it the depth is at 1, the arrival time at 5, the velocity at 9, the zero time at 21 and
// the noise level at 41.
class TstPileFileReader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    RecordingCommands m_commands;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A small valid file: sections X and X' in use, `n` steps of `waveLen` samples, lifting order.
    QByteArray validFile(int n = 3, int waveLen = 8, const std::vector<bool> &use = {true, true})
    {
        CCtrlInfo info;
        info.m_iSampleDown = 0;
        RunFixture::makeRun(info, use, n, waveLen);
        // QVERIFY contains a plain return, which a function returning a QByteArray cannot have;
        // the void lambda takes it. After a failed save the function still runs on, with the test
        // marked as failed.
        [&] { QVERIFY(PileFile::Save(info, path("src"), true, nullptr, false, 0)); }();
        // The steps made for writing are dropped here, so those counted later come from the
        // reader.
        RunFixture::clearLists();
        // Save was given "src" without an extension and adds .LMO itself.
        return readAll(path("src.LMO"));
    }

    // Reads bytes from a file into a fresh record and fresh lists.
    bool readBytes(const QByteArray &bytes, CCtrlInfo &info, CDataFileHost *host = nullptr)
    {
        // The record belongs to the caller and is not reset here. Tests that read twice into one
        // record depend on this, for example to see that an unusable step width leaves the earlier
        // one in place.
        writeAll(path("in.LMO"), bytes);
        // New lists for each read keep the steps of two reads apart. With a host, its
        // InitSampleDataList replaces these by lists of the file's wave length.
        RunFixture::newLists(gSampleData, 2048);
        return ReadPileFile(info, path("in.LMO"), host);
    }

private slots:
    void initTestCase()
    {
        // Checked first, since the program folder and the test files are placed in this directory.
        QVERIFY(m_dir.isValid());
        AppPaths::setProgramDir(m_dir.path());
    }
    void cleanup() { RunFixture::clearLists(); }

    // Written and read back: the same parameters and steps, apart from the documented differences.
    void roundTrip()
    {
        CCtrlInfo w;
        w.m_iSampleDown = 0;
        RunFixture::makeRun(w, {true, true, true, true}, 5, 64);
        w.m_strProject = QStringLiteral("长江 大桥");  // cut at its blank
        w.m_strHoleName = QStringLiteral("12#");
        w.m_strTester = QStringLiteral("李四");
        w.m_strStandard = QStringLiteral("铁路");
        w.m_strLiftMode = trQ("手动(4s/m)");
        w.m_strJudge = trQ("幅值判读");
        w.m_fPipeDepth = 30.0f;
        w.m_fHoleDepth = 28.5f;
        w.m_fLiquidLevel = 3.0f;
        w.m_iHoleDiameter = 1500;
        w.m_iStep = 50;
        w.m_iPipeNum = 3;
        w.m_fInterval = 2.0f;
        w.m_fHighPass = 60.0f;
        w.m_fLowPass = 100.0f;
        w.m_iPulseWidth = 5;
        w.m_iHighVoltage = 1;
        w.wheelD = 64.5f;
        w.m_fCableD = 9.5f;
        w.m_iFileFlag = 7;
        w.m_fMvScale = 2.0f;
        w.m_strInstID = QStringLiteral("ZEP 9");
        w.m_strSerial = QStringLiteral("170002");
        w.m_strTermIP = QStringLiteral("10.0.0.2");
        w.m_iTermPort = 6006;
        w.m_fLongitude = 113.5f;
        // Above the upper limit, so it comes back as 8000; the 700 of the next entry is within it
        // and stays.
        w.ctrlProInfo[0].gain = 9999;
        w.ctrlProInfo[1].gain = 700;
        w.ctrlProInfo[2].delay = 4.5f;
        w.ctrlProInfo[3].zeroTime = 1.5f;
        // Not expected back: after reading, all five entries carry the hole diameter, 1500.
        w.ctrlProInfo[2].diameter = 1234;
        // Each step's seconds, different everywhere, so that a reader passing over them shows.
        for (int s = 0; s < 4; ++s) {
            // List 0 gets 107, 114 up to 135 and list 3 gets 407 up to 435, so no value occurs
            // twice and a mix-up of steps or sections shows too.
            quint16 seconds = quint16(100 * (s + 1));
            for (SampleNode *p = gSampleData[s]->HeadNode; p; p = p->Next)
                p->Seconds = seconds += 7;
        }
        QVERIFY(PileFile::Save(w, path("rt"), true, nullptr, false, 0));

        // Steps as written, before the lists are dropped.
        struct Step {
            // Plain copies, including the whole wave, because the nodes themselves are gone before
            // the comparison.
            float depth; int arrival, peak; float vel, angle, zero, gain; int dir, dist; quint16 s0, s9;
            std::vector<quint16> wave;
            quint16 seconds;
        };
        QList<Step> want[4];
        for (int s = 0; s < 4; ++s)
            for (SampleNode *p = gSampleData[s]->HeadNode; p; p = p->Next)
                want[s] << Step{p->Depth, p->ArrivalIndex, p->PeakIndex, p->Velocity, p->Angle, p->ZeroTime,
                                p->Gain, p->AmendDir, p->AmendDist, p->SamData[0], p->SamData[9],
                                std::vector<quint16>(p->SamData, p->SamData + 64), p->Seconds};
        // Empties the lists so that the values compared below can come from the file alone.
        RunFixture::clearLists();

        CCtrlInfo r;
        RunFixture::newLists(gSampleData, 2048);
        // The name has no extension here either; the reader has to find rt.LMO.
        QVERIFY(ReadPileFile(r, path("rt"), nullptr));
        // The project text ends at its first blank, so the second word is lost.
        QCOMPARE(r.m_strProject, QStringLiteral("长江"));
        QCOMPARE(r.m_strHoleName, w.m_strHoleName);
        QCOMPARE(r.m_strTester, w.m_strTester);
        QCOMPARE(r.m_strStandard, w.m_strStandard);
        QCOMPARE(r.m_strTestDate, w.m_strTestDate);
        QCOMPARE(r.m_strTestTime, w.m_strTestTime);
        QCOMPARE(r.m_strLiftMode, trQ("手动(4s/m)"));
        QCOMPARE(r.m_strJudge, trQ("幅值判读"));
        QCOMPARE(r.m_fPipeDepth, w.m_fPipeDepth);
        QCOMPARE(r.m_fHoleDepth, w.m_fHoleDepth);
        QCOMPARE(r.m_fLiquidLevel, w.m_fLiquidLevel);
        QCOMPARE(r.m_iHoleDiameter, 1500);
        QCOMPARE(r.m_iStep, 50);
        QCOMPARE(r.m_iPipeNum, 3);
        QCOMPARE(r.m_fInterval, 2.0f);
        QCOMPARE(r.m_iWaveLen, 64);
        QCOMPARE(r.m_iWaveLen2, 64);
        QCOMPARE(r.m_fHighPass, 60.0f);
        QCOMPARE(r.m_fLowPass, 100.0f);
        QCOMPARE(r.m_iPulseWidth, 5);
        QCOMPARE(r.m_iHighVoltage, 1);
        QCOMPARE(r.wheelD, 64.5f);
        QCOMPARE(r.m_fCableD, 9.5f);
        QCOMPARE(r.m_iFileFlag, 7);
        QCOMPARE(r.m_fMvScale, 1.0f);  // not restored
        QCOMPARE(r.m_strInstID, w.m_strInstID);  // upload texts are not cut
        QCOMPARE(r.m_strSerial, w.m_strSerial);
        QCOMPARE(r.m_strTermIP, w.m_strTermIP);
        QCOMPARE(r.m_iTermPort, 6006);
        QCOMPARE(r.m_fLongitude, 113.5f);
        QCOMPARE(r.m_iSectionNum, 4);
        QCOMPARE(r.ctrlProInfo[0].gain, 8000);
        QCOMPARE(r.ctrlProInfo[1].gain, 700);
        QCOMPARE(r.ctrlProInfo[2].delay, 4.5f);
        QCOMPARE(r.ctrlProInfo[3].zeroTime, 1.5f);
        for (int s = 0; s < 5; ++s) {
            QCOMPARE(r.ctrlProInfo[s].diameter, 1500);
            // The file's use flag sets both: a section in use is also shown.
            QCOMPARE(r.ctrlProInfo[s].bShow, r.ctrlProInfo[s].bUse);
        }
        QVERIFY(!r.ctrlProInfo[4].bUse);

        // The reader fills two sets, the working lists and the lists kept as read from the file.
        // Both must hold the same steps.
        for (CSampleDataList *const *set : {gSampleData, gFileSampleData}) {
            for (int s = 0; s < 4; ++s) {
                QCOMPARE(set[s]->SampleTotal, 5);
                int j = 0;
                for (SampleNode *p = set[s]->HeadNode; p; p = p->Next, ++j) {
                    const Step &e = want[s][j];
                    QCOMPARE(p->Depth, e.depth);
                    QCOMPARE(p->ArrivalIndex, e.arrival);
                    QCOMPARE(p->PeakIndex, e.peak);
                    QCOMPARE(p->Velocity, e.vel);
                    QCOMPARE(p->Angle, e.angle);
                    QCOMPARE(p->ZeroTime, e.zero);
                    QCOMPARE(p->Gain, e.gain);
                    QCOMPARE(p->AmendDir, e.dir);
                    QCOMPARE(p->AmendDist, e.dist);
                    QCOMPARE(p->Seconds, e.seconds);
                    QCOMPARE(p->SamData[0], e.s0);
                    QCOMPARE(p->SamData[9], e.s9);
                    QCOMPARE(p->SamLen, 64);
                    QVERIFY(std::vector<quint16>(p->SamData, p->SamData + 64) == e.wave);
                    // Microseconds times km/s gives millimetres, and half of the travel counts.
                    // With arrival index 10, zero time 1.5 and velocity 1.6 the time is 11 x 2 +
                    // 1.5 = 23.5 us and the distance 18.8 mm, which is cut to 18.
                    const float t1 = (e.arrival + 1) * 2.0f + e.zero;
                    QCOMPARE(p->Distance, int(t1 * e.vel * 0.5f));
                }
            }
        }
        // Section 3 is the last one in the file, so its last step sets the live sound speed.
        QCOMPARE(r.m_fMudSpeed, want[3].last().vel);
        QCOMPARE(r.m_iSummaryDone, 1);  // no analysis section: the summary was computed
    }

    // The rows fix how case is treated. The brand passes as VOK or vok and the model as LM or lm,
    // with blanks around it ignored, but mixed case is refused in both. ZEP passes anywhere inside
    // the model, though in capitals only.
    void ids_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("acquisition") << QByteArray("VOK-LM-2.0.1-20150715") << true;
        QTest::newRow("analysis") << QByteArray("VOK-ZEP-2.0.1-20150715") << true;
        QTest::newRow("lower case") << QByteArray("vok-lm-2.0.1-20150715") << true;
        QTest::newRow("model contains ZEP") << QByteArray("VOK-XZEPY-2.0.1-1") << true;
        QTest::newRow("model padded") << QByteArray("VOK- LM -2.0.1-1") << true;
        QTest::newRow("interrupted write") << QByteArray("BAD-LM-2.0.1-20150715") << false;
        QTest::newRow("mixed-case brand") << QByteArray("Vok-LM-2.0.1-20150715") << false;
        QTest::newRow("mixed-case model") << QByteArray("VOK-Lm-2.0.1-20150715") << false;
        QTest::newRow("lower-case zep") << QByteArray("VOK-zep-2.0.1-20150715") << false;
        QTest::newRow("other model") << QByteArray("VOK-XY-2.0.1-20150715") << false;
        QTest::newRow("leading blank") << QByteArray(" VOK-LM-2.0.1-20150715") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void ids()
    {
        QFETCH(QByteArray, id);
        QFETCH(bool, accepted);
        QByteArray bytes = validFile();
        QByteArray field = id;
        // The id field is 40 bytes wide; a 21-character id gets 19 blanks. An id in the table must
        // not be longer than the field.
        field.append(40 - field.size(), ' ');
        // The empty row is tested as 40 zero bytes, not as 40 blanks.
        if (id.isEmpty())
            field.fill('\0');
        // Replaces 40 bytes by 40 bytes, so the offsets behind the id still hold.
        bytes.replace(0, 40, field);
        // The check on the bytes and the read of the file must reach the same verdict.
        QCOMPARE(PileFile::IdAccepted(bytes.constData(), bytes.size()), accepted);
        CCtrlInfo info;
        // A marker: a refused file must leave the record as it was, not half filled.
        info.m_strProject = "untouched";
        QCOMPARE(readBytes(bytes, info), accepted);
        if (!accepted) {
            QCOMPARE(info.m_strProject, QStringLiteral("untouched"));
            QCOMPARE(steps(gFileSampleData), 0);
        }
    }

    // Wave length and interval size the buffers and the indexes: out of range refuses the file.
    void refusedAcquisition_data()
    {
        // Each row spoils one of the two fields and keeps the other valid, so a refusal points to
        // a single cause. 8193 is one above the length that extremeWaveLengthAccepted reads.
        QTest::addColumn<int>("waveLen");
        QTest::addColumn<float>("interval");
        QTest::newRow("wave length 0") << 0 << 2.0f;
        QTest::newRow("wave length -1") << -1 << 2.0f;
        QTest::newRow("wave length 8193") << 8193 << 2.0f;
        QTest::newRow("wave length huge") << 0x7FFFFFFF << 2.0f;
        QTest::newRow("interval 0") << 8 << 0.0f;
        QTest::newRow("interval negative") << 8 << -2.0f;
        QTest::newRow("interval NaN") << 8 << std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("interval infinite") << 8 << std::numeric_limits<float>::infinity();
    }
    void refusedAcquisition()
    {
        QFETCH(int, waveLen);
        QFETCH(float, interval);
        QByteArray bytes = validFile();
        putF32(bytes, 706, interval);
        putI32(bytes, 710, waveLen);
        CCtrlInfo info;
        info.m_strProject = "untouched";
        QVERIFY(!readBytes(bytes, info));
        QCOMPARE(info.m_strProject, QStringLiteral("untouched"));
        // These are the values the new record started with, so neither field was taken over before
        // the refusal.
        QCOMPARE(info.m_iWaveLen, 2048);
        QCOMPARE(info.m_fInterval, 2.0f);
    }

    // The largest accepted length. readBytes makes its lists for 2048 samples, yet the steps must
    // come out with 8192.
    void extremeWaveLengthAccepted()
    {
        QByteArray bytes = validFile(2, 8192, {true});
        CCtrlInfo info;
        QVERIFY(readBytes(bytes, info));
        QCOMPARE(gSampleData[0]->SampleTotal, 2);
        QCOMPARE(gSampleData[0]->HeadNode->SamLen, 8192);
    }

    // The step width is stored as a float and cut to a whole number. 0.4 becomes 0 and -50 is
    // negative, so both leave the record's 100 in place; 25.9 is taken as 25.
    void stepOfZeroKeepsStep()
    {
        QByteArray bytes = validFile();
        putF32(bytes, 523, 0.4f);
        CCtrlInfo info;
        info.m_iStep = 100;
        QVERIFY(readBytes(bytes, info));
        QCOMPARE(info.m_iStep, 100);
        putF32(bytes, 523, -50.0f);
        QVERIFY(readBytes(bytes, info));
        QCOMPARE(info.m_iStep, 100);
        putF32(bytes, 523, 25.9f);
        QVERIFY(readBytes(bytes, info));
        QCOMPARE(info.m_iStep, 25);
    }

    // Counts, sizes and offsets that lie: no crash, no hang, nothing read from outside the file.
    void hostileCounts_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<qint32>("value");
        // The expected return value: a file may be accepted and still yield no steps.
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("stepsRead");
        // The file holds two sections of three records. A huge count is bounded by the end of the
        // file, so all six are read.
        QTest::newRow("n huge") << 948 << qint32(0x7FFFFFFF) << true << 6;
        QTest::newRow("n negative") << 948 << qint32(-5) << true << 0;
        QTest::newRow("record size 0") << 952 << qint32(0) << true << 0;
        QTest::newRow("record size -1") << 952 << qint32(-1) << true << 0;
        // The first record starts at 956 and is whole; the next would start far beyond the end, so
        // one step is read.
        QTest::newRow("record size huge") << 952 << qint32(0x7FFFFFFF) << true << 1;
        // A record needs 2 x 8 + 73 = 89 bytes, so with a size of 40 none is read.
        QTest::newRow("record size short") << 952 << qint32(40) << true << 0;
        // A positive offset past the end gives an accepted file without steps, whereas the zero
        // and negative offsets in the next rows refuse it.
        QTest::newRow("data offset beyond the end") << 84 << qint32(0x7FFFFFF0) << true << 0;
        QTest::newRow("data offset negative") << 84 << qint32(-948) << false << 0;
        QTest::newRow("data offset absent") << 84 << qint32(0) << false << 0;
        // Without the channel entries every record goes to the first list whose code matches (list
        // 1: entry 0's code is unknown); the second section's depths then do not fall and are dropped.
        QTest::newRow("channel offset beyond the end") << 52 << qint32(0x7FFFFFFF) << true << 3;
        // The file ends at 956 + 6 x 89 = 1490, so a project section placed at 1400 is cut short.
        // The steps do not depend on it.
        QTest::newRow("project offset near the end") << 40 << qint32(1400) << true << 6;
        QTest::newRow("entry size 0") << 742 << qint32(0) << true << 3;
        QTest::newRow("entry size huge") << 742 << qint32(0x7FFFFFFF) << true << 6;
    }
    void hostileCounts()
    {
        QFETCH(int, at);
        QFETCH(qint32, value);
        QFETCH(bool, result);
        QFETCH(int, stepsRead);
        QByteArray bytes = validFile();
        putI32(bytes, at, value);
        CCtrlInfo info;
        QCOMPARE(readBytes(bytes, info), result);
        QCOMPARE(steps(gFileSampleData), stepsRead);
        QCOMPARE(steps(gSampleData), stepsRead);
    }

    void sectionCountLimited()
    {
        QByteArray bytes = validFile();
        // The byte holds the number of sections in use. 255 has to be limited to the five entries
        // of the record, and the six steps present are still read.
        bytes[741] = char(0xFF);
        CCtrlInfo info;
        QVERIFY(readBytes(bytes, info));
        QCOMPARE(info.m_iSectionNum, 5);
        QCOMPARE(steps(gFileSampleData), 6);
    }

    // Every prefix of a valid file: refused without the offset table, otherwise exactly the records
    // that lie whole inside it are read.
    void truncatedAtEveryByte()
    {
        // Three steps in each of two sections make 6 records of 89 bytes, 1490 bytes in all.
        const QByteArray bytes = validFile(3, 8);
        const int rec = 2 * 8 + 73;
        // Confirms the layout first, since the expected counts below are derived from it.
        QCOMPARE(bytes.size(), 956 + 6 * rec);
        // Runs from the empty file up to and including the complete one.
        for (int len = 0; len <= bytes.size(); ++len) {
            CCtrlInfo info;
            const bool ok = readBytes(bytes.left(len), info);
            // A record counts once its last byte is there: 1044 bytes give 0 steps, 1045 give 1.
            const int whole = len < 956 ? 0 : (len - 956) / rec;
            // From 88 bytes on, the id and the offset table are complete and the read succeeds,
            // even while there is no whole record. Checking by hand gives a message naming the
            // length that failed.
            if (ok != (len >= 88) || steps(gFileSampleData) != whole || steps(gSampleData) != whole)
                QFAIL(qPrintable(QStringLiteral("length %1: result %2, %3 steps").arg(len).arg(ok).arg(steps(gFileSampleData))));
        }
    }

    // Names ending in .lmd or .lmo stay as they are. Others get .LMO added, not exchanged, so a
    // .LMOT name keeps its own ending in front of it.
    void lmotPathGetsLmo()
    {
        QCOMPARE(PileFile::ReadFileName("a/1#.LMOT"), QStringLiteral("a/1#.LMOT.LMO"));
        QCOMPARE(PileFile::ReadFileName("a/1#"), QStringLiteral("a/1#.LMO"));
        QCOMPARE(PileFile::ReadFileName("a/1#.lmd"), QStringLiteral("a/1#.lmd"));
        QCOMPARE(PileFile::ReadFileName("a/1#.lmo"), QStringLiteral("a/1#.lmo"));
    }

    // A liquid level 0.5 m short of the 20 m pipe depth is read as 0, while one 1.5 m short is
    // kept. The exact limit between them is not fixed here.
    void liquidLevelNearPipeDepth()
    {
        QByteArray bytes = validFile();
        putF32(bytes, 506, 20.0f);
        putF32(bytes, 518, 19.5f);
        CCtrlInfo info;
        QVERIFY(readBytes(bytes, info));
        QCOMPARE(info.m_fLiquidLevel, 0.0f);
        putF32(bytes, 518, 18.5f);
        QVERIFY(readBytes(bytes, info));
        QCOMPARE(info.m_fLiquidLevel, 18.5f);
    }

    // Among these codes 2 alone selects the manual mode; the others, including 200, which is far
    // outside the small codes, fall back to the automatic one.
    void liftModes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("mode");
        QTest::newRow("0") << 0 << trQ("无线自动提升");
        QTest::newRow("2") << 2 << trQ("手动(4s/m)");
        QTest::newRow("3") << 3 << trQ("无线自动提升");
        QTest::newRow("5") << 5 << trQ("无线自动提升");
        QTest::newRow("200") << 200 << trQ("无线自动提升");
    }
    void liftModes()
    {
        QFETCH(int, code);
        QFETCH(QString, mode);
        QByteArray bytes = validFile();
        bytes[531] = char(code);
        bytes[538] = char(9);  // unknown judging code keeps the record's text
        CCtrlInfo info;
        info.m_strJudge = "keep";
        QVERIFY(readBytes(bytes, info));
        QCOMPARE(info.m_strLiftMode, mode);
        QCOMPARE(info.m_strJudge, QStringLiteral("keep"));
    }

    // Steps go to the list of their own channel. With two sections in use they are not moved up
    // into lists 0 and 1.
    void onlyYPairGoesToListsTwoAndThree()
    {
        const QByteArray bytes = validFile(3, 8, {false, false, true, true});
        QCOMPARE(int(bytes[741]), 2);
        CCtrlInfo info;
        QVERIFY(readBytes(bytes, info));
        QCOMPARE(gFileSampleData[0]->SampleTotal, 0);
        QCOMPARE(gFileSampleData[1]->SampleTotal, 0);
        QCOMPARE(gFileSampleData[2]->SampleTotal, 3);
        QCOMPARE(gFileSampleData[3]->SampleTotal, 3);
        QCOMPARE(gSampleData[2]->SampleTotal, 3);
    }

    // Steps are stored while lifting, so each must lie above the one added before it. The dropped
    // first step must not serve for that comparison: 9.9 is deeper than -0.5 and would be dropped
    // as well.
    void depthsMustFall()
    {
        QByteArray bytes = validFile(3, 8, {true});
        const int rec = 2 * 8 + 73;
        putF32(bytes, 956 + 1, -0.5f);            // first step above ground: dropped
        putF32(bytes, 956 + rec + 1, 9.9f);
        putF32(bytes, 956 + 2 * rec + 1, 9.9f);   // not below the last step added (9.9): dropped
        CCtrlInfo info;
        QVERIFY(readBytes(bytes, info));
        QCOMPARE(gSampleData[0]->SampleTotal, 1);
        QCOMPARE(gSampleData[0]->HeadNode->Depth, 9.9f);
    }

    // The live sound speed takes the last record's velocity that lies strictly within 0.3-10 km/s.
    void soundSpeedKeepsTheLastValidVelocity_data()
    {
        QTest::addColumn<float>("first");
        QTest::addColumn<float>("second");
        QTest::addColumn<float>("last");
        QTest::addColumn<float>("speed");
        const float nan = std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("all valid") << 1.6f << 1.7f << 2.5f << 2.5f;
        QTest::newRow("last 0") << 1.6f << 1.7f << 0.0f << 1.7f;
        QTest::newRow("last negative") << 1.6f << 1.7f << -1.0f << 1.7f;
        QTest::newRow("last not a number") << 1.6f << 1.7f << nan << 1.7f;
        QTest::newRow("last 1e30") << 1.6f << 1.7f << 1.0e30f << 1.7f;
        QTest::newRow("last 0.3") << 1.6f << 1.7f << 0.3f << 1.7f;
        QTest::newRow("last 10") << 1.6f << 1.7f << 10.0f << 1.7f;
        QTest::newRow("middle not a number") << 1.6f << nan << 2.0f << 2.0f;
        QTest::newRow("last two invalid") << 1.6f << 0.0f << nan << 1.6f;
    }
    void soundSpeedKeepsTheLastValidVelocity()
    {
        QFETCH(float, first);
        QFETCH(float, second);
        QFETCH(float, last);
        QFETCH(float, speed);
        QByteArray bytes = validFile(3, 8, {true});
        const int rec = 2 * 8 + 73;
        putF32(bytes, 956 + 9, first);
        putF32(bytes, 956 + rec + 9, second);
        putF32(bytes, 956 + 2 * rec + 9, last);
        CCtrlInfo info;
        QVERIFY(readBytes(bytes, info));
        // An unusable velocity does not cost the step; all three stay in the list.
        QCOMPARE(gSampleData[0]->SampleTotal, 3);
        QCOMPARE(info.m_fMudSpeed, speed);
    }

    void noiseBlanksLeadingSamples()
    {
        // The wave is longer than the 100 samples to be blanked, so the first untouched one can be
        // checked too.
        QByteArray bytes = validFile(1, 128, {true});
        putF32(bytes, 706, 2.0f);
        putI32(bytes, 956 + 41, 4);  // 4 x 50 us = 200 us = 100 samples at 2 us
        CCtrlInfo info;
        QVERIFY(readBytes(bytes, info));
        const SampleNode *n = gSampleData[0]->HeadNode;
        QCOMPARE(n->NoiseLevel, 4);
        // Blanked samples are set to 2047, the mid-scale, and not to 0, which would be a full
        // negative swing.
        for (int i = 0; i < 100; ++i)
            QCOMPARE(int(n->SamData[i]), 2047);
        QCOMPARE(int(n->SamData[100]), int(RunFixture::sampleAt(0, 0, 100, false)));
        putI32(bytes, 956 + 41, 81);  // above 80: read as 0
        QVERIFY(readBytes(bytes, info));
        // readBytes makes new lists, so the head is fetched again instead of being reached through
        // n.
        QCOMPARE(gSampleData[0]->HeadNode->NoiseLevel, 0);
        QCOMPARE(int(gSampleData[0]->HeadNode->SamData[0]), int(RunFixture::sampleAt(0, 0, 0, false)));
    }

    // The index is the arrival time over the interval, less one: 22 / 2 - 1 = 10. Results outside
    // the wave are held to 0 and to 15, the last of 16 samples, and NaN gives 0, so the index can
    // be used on the wave directly.
    void arrivalIndex_data()
    {
        QTest::addColumn<float>("t1");
        QTest::addColumn<int>("index");
        QTest::newRow("22 us") << 22.0f << 10;
        QTest::newRow("below zero time") << -5.0f << 0;
        QTest::newRow("beyond the wave") << 1.0e6f << 15;
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 0;
    }
    void arrivalIndex()
    {
        QFETCH(float, t1);
        QFETCH(int, index);
        QByteArray bytes = validFile(1, 16, {true});
        putF32(bytes, 706, 2.0f);
        putF32(bytes, 956 + 5, t1);
        // With a zero time of 0 the index depends on the arrival time alone.
        putF32(bytes, 956 + 21, 0.0f);  // zero time
        CCtrlInfo info;
        QVERIFY(readBytes(bytes, info));
        QCOMPARE(gSampleData[0]->HeadNode->ArrivalIndex, index);
    }

    void analysisSection()
    {
        QByteArray bytes = validFile();
        const int at = bytes.size();
        // The section is added behind the records. They are limited by the step count, so these
        // bytes are not read as further steps.
        bytes.append(QByteArray(300, '\0'));
        const float values[] = {1200.5f, 980.25f, 1100.0f, 12.5f, 0.35f, 0.8f};
        // The six floats start 271 bytes into the section and end at 295, inside the 300 added.
        // Their order is maximum, minimum, mean, eccentricity, sediment and verticality.
        for (int i = 0; i < 6; ++i)
            putF32(bytes, at + 271 + 4 * i, values[i]);
        // Slot 5 of the offset table; the saved file has no such section, which is why the other
        // tests get a computed summary.
        putI32(bytes, 60, at);
        CCtrlInfo info;
        QVERIFY(readBytes(bytes, info));
        QCOMPARE(info.m_fMaxD, 1200.5f);
        QCOMPARE(info.m_fMinD, 980.25f);
        QCOMPARE(info.m_fMeanD, 1100.0f);
        QCOMPARE(info.m_fEccentricity, 12.5f);
        QCOMPARE(info.m_fSediment, 0.35f);
        QCOMPARE(info.m_fVerticality, 0.8f);
        QCOMPARE(info.m_iSummaryDone, 0);  // kept, not recomputed
    }

    // Files without the version block: 130-byte test section, records of 2 N + 33 bytes.
    void olderVersion()
    {
        // The record is 40 bytes shorter than in the current layout: 2 x 16 + 33 = 65.
        const int N = 16, rec = 2 * N + 33;
        PileFileBytes::File f;
        f.id = "VOK-LM-1.0.0-20100101";
        f.versionBlock = false;
        // The offset table by slot: the test section starts at 506 and the next one 130 bytes
        // later at 636, the channel entries are at 671 and the data at 878. A zero slot means the
        // section is absent.
        const qint32 at[12] = {88, 506, 636, 671, 766, 0, 0, 0, 0, 0, 0, 878};
        std::copy(at, at + 12, f.at);
        f.project = "OLD";
        f.pipeDepth = 25.0f;
        f.step = 100.0f;
        f.interval = 4.0f;
        f.waveLen = N;
        f.inUse = 1;
        f.entries = {PileFileBytes::Entry{0, 1, 0, 0, 0.0f, 0.0f}};
        f.count = 2;
        f.recordSize = rec;
        for (int j = 0; j < 2; ++j) {
            PileFileBytes::Record r;
            // Depths of 5 and then 4 m, falling as the reader requires; equal depths would lose
            // the second step.
            r.depth = 5.0f - j;
            r.arrival = 44.0f;
            r.velocity = 1.6f;
            r.peak = 60.0f;
            for (int i = 0; i < N; ++i)
                r.wave.push_back(100 * j + i);
            f.records.push_back(r);
        }
        const QByteArray bytes = PileFileBytes::build(f);
        CCtrlInfo info;
        QVERIFY(readBytes(bytes, info));
        QCOMPARE(info.m_strProject, QStringLiteral("OLD"));
        QCOMPARE(info.m_fInterval, 4.0f);
        QCOMPARE(gSampleData[0]->SampleTotal, 2);
        const SampleNode *second = gSampleData[0]->HeadNode->Next;
        QCOMPARE(second->Depth, 4.0f);
        // 44 us at 4 us per sample gives 44 / 4 - 1 = 10, and in the same way the peak at 60 us
        // gives 14.
        QCOMPARE(second->ArrivalIndex, 10);
        QCOMPARE(second->PeakIndex, 14);
        // The file holds signed values, here 100 + 3; reading adds the mid-scale and gives 2150.
        QCOMPARE(int(second->SamData[3]), 103 + 2047);
        QCOMPARE(info.m_fMudSpeed, 1.6f);
    }

    void hostSeesRebuildAndProgress()
    {
        const QByteArray bytes = validFile(2, 8, {true});
        CCtrlInfo info;
        HostLog host;
        QVERIFY(readBytes(bytes, info, &host));
        // The rebuild comes before any progress and carries the file's wave length. The maximum is
        // the declared count times the sections, 2 x 1.
        QCOMPARE(host.calls, QStringList({"init 8", "0/2", "0/2", "1/2", "2/2"}));
        QCOMPARE(gSampleData[0]->SampleTotal, 2);
    }

    // Files of earlier builds declare one step more than each section holds: every step read is
    // kept, in its own section, and the progress still ends at its maximum.
    void oneStepShortOfItsCount()
    {
        QByteArray bytes = validFile(3, 8, {true, true});
        // Four declared steps in two sections make a progress maximum of 8, although six records
        // follow. The fourth record already belongs to the second section, so placing records by
        // position would put it in the first list.
        putI32(bytes, 948, 4);
        CCtrlInfo info;
        HostLog host;
        QVERIFY(readBytes(bytes, info, &host));
        QCOMPARE(gSampleData[0]->SampleTotal, 3);
        QCOMPARE(gSampleData[1]->SampleTotal, 3);
        QCOMPARE(steps(gFileSampleData), 6);
        QCOMPARE(host.calls.last(), QStringLiteral("8/8"));
        QCOMPARE(info.m_iSummaryDone, 1);
    }

    // The third part of the id must be AP or ap and the brand VOK or vok. An acquisition file that
    // ReadPileFile accepts is refused by this check.
    void headCheck_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<bool>("ok");
        QTest::newRow("AP") << QByteArray("VOK-X-AP-1") << true;
        QTest::newRow("ap") << QByteArray("vok-X-ap-1") << true;
        QTest::newRow("acquisition file") << QByteArray("VOK-LM-2.0.1-20150715") << false;
        QTest::newRow("Ap") << QByteArray("VOK-X-Ap-1") << false;
        QTest::newRow("BAD") << QByteArray("BAD-X-AP-1") << false;
    }
    void headCheck()
    {
        QFETCH(QByteArray, id);
        QFETCH(bool, ok);
        // The header and the first two texts of the project section, nothing else.
        PileFileBytes::File f;
        f.id = id;
        // Clears slots 1 to 11 and leaves slot 0, so the project section is the only one the
        // header points to.
        std::fill(f.at + 1, f.at + 12, 0);
        f.project = QStringLiteral("工程 一");
        f.hole = QStringLiteral("3# 孔");
        f.size = 88 + 160;
        const QByteArray bytes = PileFileBytes::build(f);
        writeAll(path("head.LMO"), bytes);
        CCtrlInfo info;
        info.m_strProject = "p";
        QCOMPARE(CheckPileFileHead(info, path("head.LMO")), ok);
        // Unlike in a full read, the text is not cut at its blank. A refused id leaves the marker
        // in place.
        QCOMPARE(info.m_strProject, ok ? QStringLiteral("工程 一") : QStringLiteral("p"));
        if (ok)
            QCOMPARE(info.m_strHoleName, QStringLiteral("3# 孔"));
        // Keeps 100 of the section's 160 bytes, so even a matching id is refused when the two
        // texts are not complete.
        writeAll(path("head.LMO"), bytes.left(88 + 100));
        QVERIFY(!CheckPileFileHead(info, path("head.LMO")));
    }
};

QTEST_GUILESS_MAIN(TstPileFileReader)
#include "tst_pilefile_reader.moc"
