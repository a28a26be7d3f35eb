// The fixed-frame packets against bytes written by hand from the layout table.
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "datafiles/RunFixture.h"
#include "upload/FixedFrame.h"
#include "upload/HandFrame.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace HandFrame;

namespace {

// Compares each fixed-frame packet with bytes assembled field by field, so the layout is stated
// twice and a shifted, missing or resized field shows up. A test fills gCtrlInfo and the sample
// lists through baseRecord(), changes the values it cares about, builds the body with Bytes and
// lets frame() add the head and the ending. The packers read the same globals, so baseRecord() has
// to run first. The last test replaces fixed values with random ones and checks only that the
// frames are well formed.
const QString kInst = QStringLiteral("ZEP-7");
const QString kSerial = QStringLiteral("160042");
const QString kHole = QStringLiteral("P12");

// The order matters: the record is reset, makeRun fills it together with the lists, and the texts
// and interval are set last so that nothing overwrites them.
void baseRecord(const std::vector<bool> &use, int steps, int waveLen)
{
    gCtrlInfo = CCtrlInfo();
    RunFixture::makeRun(gCtrlInfo, use, steps, waveLen);
    gCtrlInfo.m_strInstID = kInst;
    gCtrlInfo.m_strSerial = kSerial;
    gCtrlInfo.m_strHoleName = kHole;
    // The value 0.5 is exact in binary, so times computed from sample indexes compare without
    // rounding trouble.
    gCtrlInfo.m_fInterval = 0.5f;
}

// Builds the ten-name profile list: a selected profile gives its name, an unselected one its pipe
// pair, and the last five places are stars. With the first and third selected it gives
// "X,1*3,Y,1*4,2*4," and five times "***,". With none selected it fills the 40-byte field exactly.
QString profilesOf(const std::vector<bool> &use)
{
    const char *ph[5] = {"1*2,", "1*3,", "2*3,", "1*4,", "2*4,"};
    const char *names[5] = {"X,", "X',", "Y,", "Y',", "Z,"};
    QString s;
    // A vector shorter than five counts as unselected for the places it lacks.
    for (int i = 0; i < 5; ++i)
        s += QString::fromLatin1(i < int(use.size()) && use[size_t(i)] ? names[i] : ph[i]);
    for (int i = 0; i < 5; ++i)
        s += "***,";
    return s;
}

// A packer returns its length as well as filling the array. If the two disagree, the text returned
// here cannot match any expected frame, so the caller's comparison fails.
QByteArray pack(int (*fn)(QByteArray &, const CCtrlInfo &, CSampleDataList *const[5]))
{
    QByteArray out;
    const int n = fn(out, gCtrlInfo, gSampleData);
    return n == out.size() ? out : QByteArray("length returned differs");
}

} // namespace

class TestFixedFrame : public QObject
{
    Q_OBJECT
private slots:
    // The lists and the record are global, so they are cleared after each test or data row.
    void cleanup() { RunFixture::clearLists(); gCtrlInfo = CCtrlInfo(); }

    void fixedWidthTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("16 bytes fill the field") << "ABCDEFGHIJKLMNOP" << 16 << QByteArray("ABCDEFGHIJKLMNOP");
        QTest::newRow("20 bytes cut to 16") << "ABCDEFGHIJKLMNOPQRST" << 16 << QByteArray("ABCDEFGHIJKLMNOP");
        QTest::newRow("two letters, 14 zeros") << "P1" << 16 << QByteArray("P1").append(QByteArray(14, '\0'));
        // Each of these characters takes two bytes in GBK, so twelve fill the 24-byte field with
        // no zero behind them.
        QTest::newRow("12 Chinese fill 24") << QString(12, QChar(0x6869)) << 24 << gbk(QString(12, QChar(0x6869)));
        QTest::newRow("a 13th is cut") << QString(13, QChar(0x6869)) << 24 << gbk(QString(12, QChar(0x6869)));
        // The cut goes by bytes, not characters: "A" and the first half of the next character
        // remain.
        QTest::newRow("a character split at the width") << QString::fromUtf8("A桩") << 2
                                                         << gbk(QString::fromUtf8("A桩")).left(2);
    }
    void fixedWidthTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QByteArray, expected);
        // Four extra bytes of 0x55 stand behind the field, so a write past its end becomes
        // visible.
        QByteArray field(width + 4, char(0x55));
        QCOMPARE(FixedFrame::FramePutText(field.data(), text, width), width);
        QCOMPARE(field.left(width), expected);
        QCOMPARE(field.mid(width), QByteArray(4, char(0x55)));   // nothing past the field
    }

    void segmentAndProfileList()
    {
        baseRecord({true, false, true, false, false}, 2, 512);
        // Twenty characters go into a 16-byte field, so the hole name has to be cut in the head as
        // well.
        gCtrlInfo.m_strHoleName = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
        QByteArray buf(119, '\0');
        // The head is 3 + 4 + 4 + 3 + 1 + 24 + 24 + 16 = 79 bytes, and the profile list adds 40.
        QCOMPARE(FixedFrame::PackSegment(buf.data(), 300, 12, gCtrlInfo, true), 119);
        Bytes h;
        h.raw("VOK").i32(300).i32(300).raw("002").u8(12).text(kInst, 24).text(kSerial, 24)
            .text("ABCDEFGHIJKLMNOP", 16).text("X,1*3,Y,1*4,2*4,***,***,***,***,***,", 40);
        QCOMPARE(buf, h.b);
        // Without the profile list the packer must stop after 79 bytes. The filled buffer shows
        // that the 40 bytes behind are untouched.
        QByteArray shortBuf(119, char(0x55));
        QCOMPARE(FixedFrame::PackSegment(shortBuf.data(), 81, 175, gCtrlInfo, false), 79);
        QCOMPARE(shortBuf.mid(79), QByteArray(40, char(0x55)));
    }

    void headKind1Golden_data()
    {
        QTest::addColumn<QString>("standard");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("testDate");
        QTest::addColumn<double>("expectedTest");
        // Dates are sent as days with a fraction: 45492.0 is the start of 19 July 2024, and
        // 45491.5 is noon on the day before, the time given to the data file.
        QTest::newRow("highway, a plain date") << "公路" << 1 << "2024-07-19" << 45492.0;
        QTest::newRow("railway") << "铁路" << 2 << "2024-07-19" << 45492.0;
        QTest::newRow("building") << "建筑" << 3 << "2024-07-19" << 45492.0;
        QTest::newRow("Guangdong building") << "广东建筑" << 7 << "2024-07-19" << 45492.0;
        QTest::newRow("empty standard") << "" << 1 << "2024-07-19" << 45492.0;
        // A test date with a time of day is not taken as a date, so the file's own time fills
        // those two fields as well.
        QTest::newRow("date with a time repeats the file date") << "公路" << 1 << "2024-07-19 10:00:00" << 45491.5;
    }
    void headKind1Golden()
    {
        QFETCH(QString, standard);
        QFETCH(int, code);
        QFETCH(QString, testDate);
        QFETCH(double, expectedTest);
        const std::vector<bool> use{true, true, true, true, false};
        baseRecord(use, 3, 1024);
        QTemporaryDir dir;
        const QString textFile = dir.filePath("P12.TXT");
        {
            QFile f(textFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            f.close();
            // The file is closed after writing and opened again before its time is set, so that no
            // pending write can put the current time over it.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime(QDate(2024, 7, 18), QTime(12, 0)), QFileDevice::FileModificationTime));
        }
        CCtrlInfo &r = gCtrlInfo;
        r.m_strDataFile2 = textFile;
        r.m_strStandard = standard;
        r.m_strTestDate = testDate;
        // Height mode 1 turns the second byte of the body into 21; mode 0 would give 20.
        r.m_iHeightMode = 1;
        r.m_lastName = QStringLiteral("桩P12");
        r.m_iHoleDiameter = 1800;
        r.m_fHoleDepth = 32.5f;
        r.m_iStep = 50;
        r.m_iPipeNum = 3;
        r.m_iSectionNum = 4;
        r.m_fInterval = 0.8f;
        r.m_fLongitude = 113.25f;
        r.m_fLatitude = 23.125f;
        r.m_bWaveOption = true;
        r.m_fWaveOption = 1.0f;
        // The packet carries this as a whole number a thousand times larger, 4250.
        r.m_fPileV = 4.25f;
        r.m_iPileW = 21;
        r.m_iPipeD = 6;
        r.m_iSensorD = 30;
        r.m_iOffsetAngle = 45;
        r.wheelD = 63.5f;
        r.m_fCableD = 9.5f;

        Bytes body;
        // The test date appears twice, once for each of two neighbouring date fields, behind the
        // date of the data file.
        body.u8(0).u8(21).u8(1).u8(code).f64(45491.5).f64(expectedTest).f64(expectedTest)
            .text(QStringLiteral("桩P12"), 60).f32(1800).f32(32.5f).f32(50).i32(3).i32(4).f32(0.8f)
            .i32(1024).f32(113.25f).f32(23.125f).u8(1).u8(1).i32(4250).f32(21).f32(6).f32(30).i32(45)
            .f32(63.5f).f32(9.5f).zeros(10);
        const QString profiles = profilesOf(use);
        const QByteArray expected = frame(11, kInst, kSerial, kHole, &profiles, body.b);
        // The 285 bytes are a 119-byte head, a 164-byte body and 2 bytes at the end. Checking the
        // size first tells a wrong expectation from a wrong packet.
        QCOMPARE(expected.size(), 285);
        QCOMPARE(pack(FixedFrame::PackHeadBase), expected);
        QByteArray viaKind;
        // The same packet is requested by its kind number, to show that kind 1 leads to the same
        // bytes.
        QCOMPARE(FixedFrame::PackHead(viaKind, 1, gCtrlInfo, gSampleData), 285);
        QCOMPARE(viaKind, expected);
    }

    void headKinds2And3()
    {
        const std::vector<bool> use{true, false, true, true, false};
        baseRecord(use, 1, 512);
        // The height mode changes two things: the second body byte, 20 or 21, and the height in
        // each selected record, where mode 0 writes the hole depth of 27.
        for (int mode : {0, 1}) {
            gCtrlInfo.m_iHeightMode = mode;
            gCtrlInfo.m_fHoleDepth = 27.0f;
            Bytes body;
            body.u8(0).u8(20 + mode).u8(2);
            const char *ph[10] = {"1*2", "1*3", "2*3", "1*4", "2*4", "3*4", "1*5", "2*5", "3*5", "4*5"};
            for (int i = 0; i < 10; ++i) {
                if (i < 5 && use[size_t(i)]) {
                    CtrlProInfo &s = gCtrlInfo.ctrlProInfo[i];
                    // Each profile gets its own values, so a record filled from the wrong one is
                    // noticed. Profile 2 has gain 302, delay 2.5, offset 14 and diameter 1902.
                    s.gain = 300 + i;
                    s.delay = 1.25f * i;
                    s.sensorOffset = 7 * i;
                    s.diameter = 1900 + i;
                    body.text(s.name, 3).f32(mode ? 15.0f : 27.0f).f32(7.0f * i).f32(1900 + i).f32(300 + i)
                        .i32(0).f32(1.25f * i).f32(0.5f).f32(500.0f);
                } else {
                    // An unselected place is as long as a selected one, 3 + 32 = 35 bytes, so here
                    // the selection does not change the packet's size.
                    body.text(ph[i], 3).zeros(32);
                }
            }
            body.zeros(10);
            const QString profiles = profilesOf(use);
            const QByteArray expected = frame(11, kInst, kSerial, kHole, &profiles, body.b);
            QCOMPARE(expected.size(), 484);
            QCOMPARE(pack(FixedFrame::PackHeadKind2), expected);
        }
        const QString profiles = profilesOf(use);
        // Kind 3 carries no values: 116 zero bytes between the usual head and ending.
        QCOMPARE(pack(FixedFrame::PackHeadKind3), frame(11, kInst, kSerial, kHole, &profiles, QByteArray(116, '\0')));
        // The array starts with content so that an unknown kind can be seen to empty it, besides
        // returning -1.
        QByteArray none("junk");
        QCOMPARE(FixedFrame::PackHead(none, 4, gCtrlInfo, gSampleData), -1);
        QVERIFY(none.isEmpty());
    }

    void dataTable()
    {
        const std::vector<bool> use{true, true, true, true, false};
        baseRecord(use, 4, 512);
        gSampleData[1]->GetNode(2)->ZeroTime = -1.0f;   // a step without a usable pick
        Bytes body;
        // Steps count from 0 in the lists and from 1 in the packet, so index 2 is sent as 3. The
        // depth comes from the first list.
        body.u8(1).i32(3).f32(gSampleData[0]->GetNode(2)->Depth);
        for (int i = 0; i < 10; ++i) {
            if (i < 4) {
                const SampleNode *n = gSampleData[i]->GetNode(2);
                // The time is the arrival sample counted from 1, times the interval, plus the zero
                // time: index 99 with a zero time of 2 gives 100 * 0.5 + 2 = 52. The step whose
                // zero time was made negative is sent as 0.
                const float t = i == 1 ? 0.0f : float(n->ArrivalIndex + 1) * 0.5f + n->ZeroTime;
                body.text(gCtrlInfo.ctrlProInfo[i].name, 3).f32(2.0f).f32(t).f32(1.0f).zeros(12);
            } else {
                const char *ph[10] = {"1*2", "1*3", "2*3", "1*4", "2*4", "3*4", "1*5", "2*5", "3*5", "4*5"};
                // A placeholder record has 23 bytes against 27 for a selected one, so the length
                // of this packet depends on the selection.
                body.text(ph[i], 3).zeros(20);
            }
        }
        body.zeros(10);
        const QString profiles = profilesOf(use);
        const QByteArray expected = frame(12, kInst, kSerial, kHole, &profiles, body.b);
        QByteArray out;
        QCOMPARE(FixedFrame::PackDataTable(out, gCtrlInfo, gSampleData, 2), 386);
        QCOMPARE(out, expected);
        // The fifth record: "2*4" and 20 zero bytes.
        QCOMPARE(out.mid(128 + 4 * 27, 23), QByteArray("2*4").append(QByteArray(20, '\0')));
    }

    void waveRecords_data()
    {
        QTest::addColumn<int>("waveLen");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<int>("firstNumber");
        QTest::addColumn<int>("realSamples");   // samples of the wave that the pieces carry
        // The running number counts five profile places per step, selected or not: (3 * 5 + 2) * 8
        // + 1 = 137. With four pieces per wave it starts at 17 * 4 + 1 = 69.
        QTest::newRow("1024 samples") << 1024 << 8 << 137 << 1024;
        // Only the first 512 of the 2048 samples are sent, in four pieces of 128.
        QTest::newRow("2048 samples") << 2048 << 4 << 69 << 512;
        QTest::newRow("512 samples") << 512 << 4 << 69 << 512;
        // The third piece covers samples 256 to 383: it carries 44 real ones and then 84 zeros.
        // The fourth is all zeros.
        QTest::newRow("300 samples, zeros after") << 300 << 4 << 69 << 300;
    }
    void waveRecords()
    {
        QFETCH(int, waveLen);
        QFETCH(int, pieces);
        QFETCH(int, firstNumber);
        QFETCH(int, realSamples);
        const std::vector<bool> use{true, true, true, true, false};
        baseRecord(use, 5, waveLen);
        const SampleNode *n = gSampleData[2]->GetNode(3);
        const QString profiles = profilesOf(use);
        for (int b = 0; b < pieces; ++b) {
            Bytes body;
            // The piece number within the wave and the running number both count from 1, while b
            // starts at 0.
            body.u8(2).i32(b + 1).i32(firstNumber + b).f32(gSampleData[0]->GetNode(3)->Depth);
            body.text("Y", 3).f32(2.0f).f32(n->Depth).i32(200).f32(n->ZeroTime).i32(n->ArrivalIndex).i32(n->PeakIndex);
            for (int i = 0; i < 128; ++i) {
                const int pos = b * 128 + i;
                // Positions past the end of a short wave are sent as zeros, so each piece keeps
                // its 256 sample bytes.
                body.i16(pos < realSamples ? qint16(RunFixture::sampleAt(2, 3, pos, false)) : qint16(0));
            }
            body.zeros(10);
            QByteArray out;
            QCOMPARE(FixedFrame::PackWaveData(out, gCtrlInfo, gSampleData, 3, 2, b), 427);
            QCOMPARE(out, frame(12, kInst, kSerial, kHole, &profiles, body.b));
        }
        // A piece past 1023 has no samples; a section not selected is a placeholder record.
        QByteArray out;
        FixedFrame::PackWaveData(out, gCtrlInfo, gSampleData, 3, 2, 8);
        // The samples start behind 132 bytes of head and step data and the 27-byte start of the
        // wave record. Piece 8 would begin at sample 1024.
        QCOMPARE(out.mid(132 + 27, 256), QByteArray(256, '\0'));
        // The placeholder takes 3 + 276 = 279 bytes where a real wave record takes 27 + 256 = 283,
        // so the packet is four bytes shorter.
        QCOMPARE(FixedFrame::PackWaveData(out, gCtrlInfo, gSampleData, 3, 4, 0), 423);
        QCOMPARE(out.mid(132, 279), QByteArray("2*4").append(QByteArray(276, '\0')));
    }

    void criterionAndEnd()
    {
        const std::vector<bool> use{true, false, true, false, false};
        baseRecord(use, 3, 512);
        gSampleData[0]->SpeedCritical2 = 4.2e6f;
        gSampleData[0]->AmpCritical2 = 81.5f;
        gSampleData[2]->SpeedCritical2 = 3.0e6f;
        // The negative amplitude must arrive unchanged; the packer does not clamp it or replace
        // it.
        gSampleData[2]->AmpCritical2 = -998.0f;
        const QString profiles = profilesOf(use);
        // Ten places are sent in two packets of five. Only the first packet can hold values, since
        // there are five lists; the second is all zero records.
        for (int g : {0, 1}) {
            Bytes body;
            body.u8(7).i32(g + 1);
            for (int j = 0; j < 5; ++j) {
                const int place = g * 5 + j;
                if (place < 5 && use[size_t(place)]) {
                    // The speed is divided by a million, so 4.2e6 is sent as 4.2. Both kinds of
                    // record take 34 bytes.
                    body.i32(0).f32(gSampleData[place]->SpeedCritical2 / 1000000.0f).i32(0).i32(0).u8(0).u8(0)
                        .i32(0).i32(0).f32(gSampleData[place]->AmpCritical2).i32(0);
                } else {
                    body.zeros(34);
                }
            }
            body.zeros(10);
            QByteArray out;
            QCOMPARE(FixedFrame::PackCriterionDefect(out, gCtrlInfo, gSampleData, g), 306);
            QCOMPARE(out, frame(12, kInst, kSerial, kHole, &profiles, body.b));
        }
        Bytes end;
        // The depth in the end packet is that of the first step of the first list.
        end.u8(0).i32(1).i32(0).i32(0).f32(gSampleData[0]->GetNode(0)->Depth).raw("***").zeros(20);
        QCOMPARE(pack(FixedFrame::PackEndData), frame(14, kInst, kSerial, kHole, &profiles, end.b));
        // Without steps the reference depth is 0.
        RunFixture::newLists(gSampleData, 512);
        Bytes empty;
        empty.u8(0).i32(1).i32(0).i32(0).f32(0.0f).raw("***").zeros(20);
        QCOMPARE(pack(FixedFrame::PackEndData), frame(14, kInst, kSerial, kHole, &profiles, empty.b));
    }

    void imagePieces()
    {
        baseRecord({true, true, true, true, false}, 1, 512);
        QByteArray picture(1000, '\0');
        // Stepping by 37 gives a pattern that repeats only after 256 bytes. Pieces start 388 bytes
        // apart, so one taken from the wrong offset does not match.
        for (int i = 0; i < picture.size(); ++i)
            picture[i] = char(i * 37 + 11);
        // A picture of 1000 bytes splits into 388, 388 and a shorter last piece of 224.
        const int lengths[3] = {388, 388, 224};
        for (int i = 0; i < 3; ++i) {
            Bytes body;
            body.u8(0).text("X'", 3).zeros(5).i32(i + 1).raw(picture.mid(i * 388, lengths[i]));
            QByteArray out;
            QCOMPARE(FixedFrame::PackImagePiece(out, gCtrlInfo, gSampleData, 1, picture, 388, 388, i), 94 + lengths[i]);
            // Image frames have no profile list, hence the null pointer: 79 bytes of head, 13
            // before the picture data and 2 at the end make the 94.
            QCOMPARE(out, frame(175, kInst, kSerial, kHole, nullptr, body.b, lengths[i]));
        }
        QByteArray out;
        QCOMPARE(FixedFrame::PackImagePiece(out, gCtrlInfo, gSampleData, 0, picture.left(100), 388, 100, 0), 194);
        // The first length in the head is that of the whole frame, and the second, at byte 7,
        // counts the picture bytes alone.
        QCOMPARE(qFromLittleEndian<qint32>(out.constData() + 3), 194);
        QCOMPARE(qFromLittleEndian<qint32>(out.constData() + 7), 100);
        // A fourth piece would start at byte 1164, past the picture's 1000 bytes, so it is
        // refused; so is profile index 5 below.
        QCOMPARE(FixedFrame::PackImagePiece(out, gCtrlInfo, gSampleData, 0, picture, 388, 388, 3), -1);
        QCOMPARE(FixedFrame::PackImagePiece(out, gCtrlInfo, gSampleData, 5, picture, 388, 388, 0), -1);
    }

    // Random records and lists: every packet keeps its lengths, end mark and checksum.
    void randomisedFramesHoldTheirFrame()
    {
        // The fixed seed makes each run draw the same values, so a failing round can be repeated.
        QRandomGenerator rng(20240719);
        // One-byte and two-byte characters are mixed so that cuts at a field's width also fall
        // inside a character.
        const QString alphabet = QString::fromUtf8("AZaz09#-桩号孔测试");
        // The length runs from 0 to maxLen inclusive. The limits used below exceed the field
        // widths, such as 30 characters for 24 bytes, so both empty and overlong texts occur.
        auto randomText = [&](int maxLen) {
            QString s;
            const int n = int(rng.bounded(maxLen + 1));
            for (int i = 0; i < n; ++i)
                s += alphabet[int(rng.bounded(alphabet.size()))];
            return s;
        };
        for (int round = 0; round < 40; ++round) {
            std::vector<bool> use;
            for (int i = 0; i < 5; ++i)
                use.push_back(rng.bounded(2) == 1);
            const int waveLen = (rng.bounded(2) == 1) ? 1024 : 2048;
            // The run has 0 to 3 steps, while the packers below are asked for step indexes 0 to 4.
            // Steps that do not exist must still give a complete frame.
            baseRecord(use, int(rng.bounded(4)), waveLen);
            gCtrlInfo.m_strInstID = randomText(30);
            gCtrlInfo.m_strSerial = randomText(30);
            gCtrlInfo.m_strHoleName = randomText(20);
            gCtrlInfo.m_lastName = randomText(70);
            for (int i = 0; i < 5; ++i)
                gCtrlInfo.ctrlProInfo[i].name = randomText(4);
            QList<QByteArray> frames;
            QByteArray out;
            for (int kind = 1; kind <= 3; ++kind) {
                FixedFrame::PackHead(out, kind, gCtrlInfo, gSampleData);
                frames << out;
            }
            FixedFrame::PackDataTable(out, gCtrlInfo, gSampleData, int(rng.bounded(5)));
            frames << out;
            // The piece index goes up to 8, one past the last piece of a 1024-sample wave.
            FixedFrame::PackWaveData(out, gCtrlInfo, gSampleData, int(rng.bounded(5)), int(rng.bounded(5)), int(rng.bounded(9)));
            frames << out;
            FixedFrame::PackCriterionDefect(out, gCtrlInfo, gSampleData, int(rng.bounded(2)));
            frames << out;
            FixedFrame::PackEndData(out, gCtrlInfo, gSampleData);
            frames << out;
            // The picture has 1 to 900 bytes, never none, so piece 0 always exists.
            const QByteArray pic(int(rng.bounded(900)) + 1, char(rng.bounded(256)));
            FixedFrame::PackImagePiece(out, gCtrlInfo, gSampleData, int(rng.bounded(5)), pic, 388, 388, 0);
            frames << out;
            for (int i = 0; i < frames.size(); ++i)
                QVERIFY2(checkFrame(frames[i]).isEmpty(), qPrintable(QString("round %1 frame %2: %3").arg(round).arg(i).arg(checkFrame(frames[i]))));
            // Index 3 is the data table, after the three heads. With ten placeholders it has 370
            // bytes, and each selected profile adds 27 - 23 = 4.
            QCOMPARE(frames[3].size(), 370 + 4 * int(std::count(use.begin(), use.end(), true)));
        }
    }
};

// No widgets are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestFixedFrame)
#include "tst_fixedframe.moc"
