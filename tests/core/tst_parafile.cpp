// The parameter file ZEPW_MUR.ini: the default record's bytes against a file built by hand from the
// layout, the corrections the loader applies, truncated and foreign files, failed saves.
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"

#include <QtTest>

#include <cstring>

namespace {
// Big-endian items of the Qt 4.0 data stream, built without QDataStream.
class Bytes
{
public:
    // The one place where bytes are appended; the other writers all end up here. Returning the
    // object lets items be chained in file order.
    Bytes &u8(quint8 v) { m_b.append(char(v)); return *this; }
    // High half first, which makes the output big-endian: 0x1234 becomes 12 34. The 32-bit writer
    // splits its value the same way.
    Bytes &u16(quint16 v) { return u8(v >> 8).u8(v & 0xFF); }
    Bytes &u32(quint32 v) { return u16(v >> 16).u16(v & 0xFFFF); }
    // The cast keeps the two's complement bits, so the -1 in a font record becomes four FF bytes.
    Bytes &i32(qint32 v) { return u32(quint32(v)); }
    Bytes &b(bool v) { return u8(v ? 1 : 0); }
    // The Qt 4.0 stream stores a float as its four IEEE bytes. The bits are copied, not converted:
    // 2.0f is 0x40000000 and gives 40 00 00 00.
    Bytes &f(float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    // Eight bytes, upper word first; needed for the font point size, where 17 is
    // 0x4031000000000000.
    Bytes &d(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        return u32(quint32(bits >> 32)).u32(quint32(bits));
    }
    Bytes &s(const QString &text)
    {
        // The length counts bytes, not characters: "1#" is written as 4, followed by 00 31 00 23.
        u32(quint32(text.size() * 2));
        for (QChar c : text)
            u16(c.unicode());
        return *this;
    }
    // A length of all ones marks a null string and has no characters after it; an empty string
    // would have length 0.
    Bytes &nullString() { return u32(0xFFFFFFFFu); }
    // Colour record: colour model (QColor::Rgb = 1), alpha, red, green, blue as 16-bit (8-bit value times 257), pad.
    Bytes &rgb(int r, int g, int bl) { return u8(1).u16(0xFFFF).u16(r * 257).u16(g * 257).u16(bl * 257).u16(0); }
    // Font record: family, point size, pixel size -1, style hint AnyStyle (5), strategy PreferDefault
    // (1), 0, weight 50 (normal), bits (kerning 0x10).
    Bytes &font(const QString &family, int pointSize)
    {
        return s(family).d(pointSize).i32(-1).u8(5).u8(1).u8(0).u8(50).u8(0x10);
    }
    QByteArray data() const { return m_b; }

private:
    QByteArray m_b;
};

// Writes every item of a fresh record in file order, with the values the constructor gives it
// under the globals that init sets. The date is passed in because the record takes the current
// day. An item added, moved or resized in the record's save needs the same change here.
QByteArray DefaultFileBytes(const QString &today)
{
    const QString company = QStringLiteral("Korvanta");
    Bytes x;
    x.s("1.0.020221107").s("Korvanta").s("Korvanta").s(company).s(company).s("Korvanta").s(today).s("1#");
    // Pipe count, hole depth, step, pipe depth, liquid level, hole diameter, offset angle and
    // display mode.
    x.i32(4).f(20.0f).i32(100).f(20.0f).f(0.0f).i32(2000).i32(0).i32(2);
    x.s(QStringLiteral("自动判读")).i32(0).s(QStringLiteral("公路")).b(true);
    // Interval, wave length, high and low pass, pulse width, automatic recording, wheel and cable
    // diameter; the five zero delays follow.
    x.f(2.0f).i32(2048).f(0.5f).f(500.0f).i32(3).b(true).f(63.0f).f(10.0f);
    for (int i = 0; i < 5; ++i)
        x.f(0.0f);
    x.i32(20).i32(5).f(5.12f).i32(0).b(true).f(1.5f).f(0.0f);
    x.f(0.0f).b(true).i32(0).f(35000.0f).f(3.0f);
    const char *names[5] = {"X", "X'", "Y", "Y'", "Z"};
    for (int i = 0; i < 5; ++i) {
        // One section: shown, used, name, diameter, gain, delay, low cut, high cut, base height,
        // spare value, sensor offset. The flags are true for the first four sections only.
        x.b(i < 4).b(i < 4).s(names[i]).i32(2000).i32(200).f(0.0f).f(0.5f).f(500.0f).f(15.0f).i32(100).i32(0);
    }
    const QStringList roles = {"发射", "接收1", "接收2", "接收3"};
    for (int i = 0; i < 4; ++i)
        x.b(true).s(roles[i]).s(QStringLiteral("管%1").arg(i + 1));
    // The channel sorting flag, then the number of sections.
    x.b(true).i32(5);
    // Only seven of the record's ten colours are in the file; the values are those of style 0.
    x.rgb(255, 255, 255).rgb(255, 255, 255).rgb(0, 0, 0).rgb(0, 0, 0).rgb(0, 0, 0).rgb(0, 0, 0).rgb(191, 223, 253);
    x.i32(1);
    const QString family = QStringLiteral("思源黑体 CN Regular");
    // Four of the record's eight fonts are stored, with the sizes 17, 28, 26 and 16.
    x.font(family, 17).font(family, 28).font(family, 26).font(family, 16);
    // The leading 7 and 0 are brightness and screen saver seconds, which come from the light 7 and
    // level 4 set in init. The two null strings are the last file name and the last hole.
    x.i32(7).i32(0).nullString().nullString().i32(0).b(false).b(false).s(QStringLiteral("无线自动提升")).f(0.0f).b(false);
    x.s("160001").s("ZEP").f(0.0f).f(0.0f);
    x.b(true).b(true).b(false).b(true).b(false).i32(2);
    // The server address goes out as four single bytes, without a length in front.
    x.u8(192).u8(168).u8(1).u8(100);
    x.i32(5007).i32(0).s("VOK").i32(4).i32(1).b(true);
    return x.data();
}

// A file that cannot be opened reads as empty, so the comparison or size check in the calling test
// fails instead of this helper.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content and reports a short write as failure. The file is closed on return,
// so the bytes are there for the loader that runs next.
bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
} // namespace

// Tests saving and loading through a real file in a temporary program folder. The usual path is to
// change record a, save it, and load into a fresh record b, so that nothing b shows can be left
// over from a. Where the file itself matters, its bytes are compared or written directly with the
// helpers above.
class TestParaFile : public QObject
{
    Q_OBJECT
    QTemporaryDir *m_dir = nullptr;

private slots:
    // Runs before every slot and every data row, so each starts with an empty folder and the same
    // three globals. The expected bytes of the default record rely on these values: light 7, and
    // level 4 for no screen saver.
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        AppPaths::setProgramDir(m_dir->path());
        gStyle = 0;
        gScreenLight = 7;
        gScreensaverLevel = 4;
    }
    void cleanup()
    {
        // The program folder is reset before the temporary one goes, so the path does not keep
        // pointing at a deleted folder. Deleting the QTemporaryDir also removes the files inside.
        AppPaths::setProgramDir(QString());
        delete m_dir;
        m_dir = nullptr;
    }

    void defaultRecordMatchesTheLayout()
    {
        CCtrlInfo r;
        QVERIFY(r.SaveParaFile());
        QCOMPARE(CCtrlInfo::GetParaFilePath(), m_dir->path() + "/ZEPW_MUR.ini");
        // Uses the date held by the record, not the clock, so both sides agree even if the day
        // changes in between.
        const QByteArray expected = DefaultFileBytes(r.m_strTestDate);
        const QByteArray actual = ReadAll(CCtrlInfo::GetParaFilePath());
        if (actual != expected) {
            int i = 0;
            // Stops at the first unequal byte or at the end of the shorter array. When only the
            // length differs, the offset reported is the shorter size.
            while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
                ++i;
            qWarning() << "first difference at" << i << "sizes" << actual.size() << expected.size();
        }
        QCOMPARE(actual, expected);
    }

    void roundTripKeepsStoredItems()
    {
        CCtrlInfo a;
        a.m_strProject = "工程A";
        a.m_strHoleName = "ZK-3";
        a.m_fHoleDepth = 42.5f;
        a.m_iStep = 250;
        a.m_iHoleDiameter = 1500;
        a.m_iDisplayMode = 4;
        a.ctrlProInfo[1].gain = 1234;
        // A negative delay, to show that the sign survives.
        a.ctrlProInfo[2].delay = -3.5f;
        a.ctrlProInfo[3].name = "Yb";
        a.pipeInfo[1].role = "R";
        a.m_fMudSpeed = 1.58f;
        a.m_fZeroDelay[3] = 2.25f;
        a.m_lastName = "/data/ZK-3.LMO";
        a.m_iSendType = 1;
        // Above 127, so a byte read back as signed would show.
        a.m_ucServerIP[0] = 250;
        a.m_iServerPort = 6001;
        a.m_bPrintReport = false;
        a.m_fJudgeFreq = 25000.0f;
        QVERIFY(a.SaveParaFile());

        CCtrlInfo b;
        QCOMPARE(b.LoadParaFile(), 1);
        QCOMPARE(b.m_strProject, a.m_strProject);
        QCOMPARE(b.m_strHoleName, a.m_strHoleName);
        QCOMPARE(b.m_fHoleDepth, 42.5f);
        QCOMPARE(b.m_iStep, 250);
        QCOMPARE(b.m_iDisplayMode, 4);
        QCOMPARE(b.ctrlProInfo[1].gain, 1234);
        QCOMPARE(b.ctrlProInfo[2].delay, -3.5f);
        QCOMPARE(b.ctrlProInfo[3].name, QString("Yb"));
        QCOMPARE(b.pipeInfo[1].role, QString("R"));
        QCOMPARE(b.m_fMudSpeed, 1.58f);
        QCOMPARE(b.m_fZeroDelay[3], 2.25f);
        QCOMPARE(b.m_lastName, a.m_lastName);
        QCOMPARE(b.m_iSendType, 1);
        QCOMPARE(int(b.m_ucServerIP[0]), 250);
        QCOMPARE(b.m_iServerPort, 6001);
        QVERIFY(!b.m_bPrintReport);
        QCOMPARE(b.m_fJudgeFreq, 25000.0f);
        // Every section's diameter follows the hole diameter, and the scale follows section 0.
        for (const CtrlProInfo &s : b.ctrlProInfo)
            QCOMPARE(s.diameter, 1500);
        // With a diameter of 1500 the loader works out a scale of 4.5 times 400, that is 1800,
        // instead of the constructor's 2362.5.
        QCOMPARE(b.m_fSegScale, 4.5f * 400);
        // The data root is made from the program folder, and the folder exists once the load is
        // done.
        QCOMPARE(b.m_strDataRoot, m_dir->path() + "/ZEP_MUR-FILE");
        QVERIFY(QFileInfo(b.m_strDataRoot).isDir());
    }

    // A file built by hand with a different value in every item: each lands in its own member, so a
    // reader that takes two items in the wrong order cannot pass.
    void loaderReadsEveryItemInOrder()
    {
        Bytes x;
        // Where the item allows it, a value carries its position in the file: P2 is the second
        // item, 10.5 the tenth, S137 the 137th and V153 the 153rd. A mismatch in the comparisons
        // thus tells which item the reader really took.
        x.s("1.0.020221107").s("P2").s("P3").s("U4").s("U5").s("T6").s("2024-01-07").s("H8");
        // Items the loader corrects get values inside the accepted range, or the correction would
        // hide the order. The step is 110, and the wave length below is 1022, within its 2048.
        x.i32(9).f(10.5f).i32(110).f(12.5f).f(13.5f).i32(1400).i32(15).i32(3);
        x.s("J17").i32(1).s("S19").b(false);
        x.f(2.5f).i32(1022).f(23.5f).f(24.5f).i32(25).b(false).f(27.5f).f(28.5f);
        for (int i = 0; i < 5; ++i)
            x.f(29.5f + i);
        // 3.9 and not 39.5 for the 39th item, because a mud speed above 10 would be replaced by
        // 1.5.
        x.i32(34).i32(35).f(36.5f).i32(37).b(false).f(3.9f).f(40.5f);
        x.f(41.5f).b(false).i32(43).f(44.5f).f(45.5f);
        for (int i = 0; i < 5; ++i) {
            // Shown and used are opposite in each section, so swapping the two flags cannot go
            // unnoticed. The diameter 999 is there to be overridden by the hole diameter.
            x.b(i % 2 == 0).b(i % 2 == 1).s(QStringLiteral("N%1").arg(i)).i32(999).i32(300 + i).f(0.25f + i)
                .f(1.25f + i).f(2.25f + i).f(3.25f + i).i32(60 + i).i32(70 + i);
        }
        for (int i = 0; i < 4; ++i)
            x.b(i != 2).s(QStringLiteral("R%1").arg(i)).s(QStringLiteral("P%1").arg(i));
        x.b(false).i32(3);
        // Neither the colours nor the fonts further down are compared afterwards. They serve to
        // show that the reader takes exactly their bytes, since otherwise the items behind them
        // would be wrong.
        for (int i = 0; i < 7; ++i)
            x.rgb(i, 2 * i, 3 * i);
        x.i32(122);
        for (int i = 0; i < 4; ++i)
            x.font(QStringLiteral("F%1").arg(i), 20 + i);
        // 127 and 128 stand where brightness and screen saver are stored, and the lift mode is a
        // different one from the default; the load must override all three.
        x.i32(127).i32(128).s("L129").s("L130").i32(2).b(true).b(true).s(QStringLiteral("手动提升")).f(1.0f).b(true);
        x.s("S137").s("I138").f(139.5f).f(140.5f);
        // The first three flags are the reverse of what the loader forces; the other two are read
        // as stored.
        x.b(false).b(false).b(true).b(false).b(true).i32(1);
        // Single bytes, with a zero and one above 127 among them.
        x.u8(10).u8(0).u8(0xFE).u8(7);
        x.i32(151).i32(152).s("V153").i32(154).i32(155).b(false);
        QVERIFY(WriteAll(CCtrlInfo::GetParaFilePath(), x.data()));

        CCtrlInfo r;
        QCOMPARE(r.LoadParaFile(), 1);
        QCOMPARE(r.m_strProject, QString("P2"));
        QCOMPARE(r.m_strProjectPath, QString("P3"));
        QCOMPARE(r.m_strTestUnit, QString("U4"));
        QCOMPARE(r.m_strBuildUnit, QString("U5"));
        QCOMPARE(r.m_strTester, QString("T6"));
        QCOMPARE(r.m_strTestDate, QString("2024-01-07"));
        QCOMPARE(r.m_strHoleName, QString("H8"));
        QCOMPARE(r.m_iPipeNum, 9);
        QCOMPARE(r.m_fHoleDepth, 10.5f);
        QCOMPARE(r.m_iStep, 110);
        QCOMPARE(r.m_fPipeDepth, 12.5f);
        QCOMPARE(r.m_fLiquidLevel, 13.5f);
        QCOMPARE(r.m_iHoleDiameter, 1400);
        QCOMPARE(r.m_iOffsetAngle, 15);
        QCOMPARE(r.m_iDisplayMode, 3);
        QCOMPARE(r.m_strJudge, QString("J17"));
        QCOMPARE(r.m_iHeightMode, 1);
        QCOMPARE(r.m_strStandard, QString("S19"));
        QVERIFY(!r.m_bDigitalFilter);
        QCOMPARE(r.m_fInterval, 2.5f);
        QCOMPARE(r.m_iWaveLen, 1022);
        QCOMPARE(r.m_fHighPass, 23.5f);
        QCOMPARE(r.m_fLowPass, 24.5f);
        QCOMPARE(r.m_iPulseWidth, 25);
        QVERIFY(!r.m_bAutoRecord);
        QCOMPARE(r.wheelD, 27.5f);
        QCOMPARE(r.m_fCableD, 28.5f);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(r.m_fZeroDelay[i], 29.5f + i);
        QCOMPARE(r.m_iPileW, 34);
        QCOMPARE(r.m_iPipeD, 35);
        QCOMPARE(r.m_fPileV, 36.5f);
        QCOMPARE(r.m_iSensorD, 37);
        QVERIFY(!r.m_bInWater);
        QCOMPARE(r.m_fMudSpeed, 3.9f);
        QCOMPARE(r.m_fDelayOffset, 40.5f);
        QCOMPARE(r.m_fJudgeAmp, 41.5f);
        QVERIFY(!r.m_bJudgeFlag);
        QCOMPARE(r.m_iJudgeStart, 43);
        QCOMPARE(r.m_fJudgeFreq, 44.5f);
        QCOMPARE(r.m_fJudgeVar, 45.5f);
        for (int i = 0; i < 5; ++i) {
            const CtrlProInfo &s = r.ctrlProInfo[i];
            // The stored flags of section 4 would be shown and not in use, so only the first four
            // sections can follow the file.
            if (i < 4) { // section 4's flags are forced off
                QCOMPARE(s.bShow, i % 2 == 0);
                QCOMPARE(s.bUse, i % 2 == 1);
            }
            QCOMPARE(s.name, QStringLiteral("N%1").arg(i));
            QCOMPARE(s.diameter, 1400); // the hole diameter, not the stored 999
            QCOMPARE(s.gain, 300 + i);
            QCOMPARE(s.delay, 0.25f + i);
            QCOMPARE(s.lowCut, 1.25f + i);
            QCOMPARE(s.highCut, 2.25f + i);
            QCOMPARE(s.baseHeight, 3.25f + i);
            QCOMPARE(s.spareValue, 60 + i);
            QCOMPARE(s.sensorOffset, 70 + i);
        }
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(r.pipeInfo[i].bUse, i != 2);
            QCOMPARE(r.pipeInfo[i].role, QStringLiteral("R%1").arg(i));
            QCOMPARE(r.pipeInfo[i].pipe, QStringLiteral("P%1").arg(i));
        }
        QVERIFY(!r.m_bSortChannels);
        QCOMPARE(r.m_iSectionNum, 3);
        QCOMPARE(r.m_iReserveB, 122);
        QCOMPARE(r.m_lastName, QString("L129"));
        QCOMPARE(r.m_strLastHole, QString("L130"));
        QCOMPARE(r.m_iWavePoints, 2);
        QVERIFY(r.m_bAutoZero);
        QVERIFY(r.m_bAdvanceDelay);
        QCOMPARE(r.m_fWaveOption, 1.0f);
        QVERIFY(r.m_bWaveOption);
        QCOMPARE(r.m_strSerial, QString("S137"));
        QCOMPARE(r.m_strInstID, QString("I138"));
        QCOMPARE(r.m_fLongitude, 139.5f);
        QCOMPARE(r.m_fLatitude, 140.5f);
        QVERIFY(!r.m_bUpload6);
        QVERIFY(r.m_bUpload7);
        QCOMPARE(r.m_iSendType, 1);
        QCOMPARE(int(r.m_ucServerIP[0]), 10);
        QCOMPARE(int(r.m_ucServerIP[1]), 0);
        QCOMPARE(int(r.m_ucServerIP[2]), 0xFE);
        QCOMPARE(int(r.m_ucServerIP[3]), 7);
        QCOMPARE(r.m_iServerPort, 151);
        QCOMPARE(r.m_iServerIndex, 152);
        QCOMPARE(r.m_strServerName, QString("V153"));
        QCOMPARE(r.m_iFileFlag, 154);
        QCOMPARE(r.m_iReserveA, 155);
        QVERIFY(!r.m_bPrintReport);
        // Taken from the base configuration and forced, whatever the file held.
        QCOMPARE(r.m_iBrightness, 7);
        QCOMPARE(r.m_iScreenSaver, 0);
        QCOMPARE(r.m_strLiftMode, QString("无线自动提升"));
        QVERIFY(r.m_bUpload1 && r.m_bUpload2 && !r.isUploadSampleFileMsg);
    }

    // One stored value changed, then loaded: what the loader makes of it.
    void loadCorrections_data()
    {
        // All values travel as double so that one table serves both whole numbers and floats; the
        // test narrows them to the member's type.
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("loaded");
        // A gain above 8000 is cut to 8000. The other fields behave differently: a value out of
        // range is replaced by the default, not by the nearest limit.
        QTest::newRow("gain 9000") << "gain" << 9000.0 << 8000.0;
        QTest::newRow("gain 8000") << "gain" << 8000.0 << 8000.0;
        QTest::newRow("gain 8001") << "gain" << 8001.0 << 8000.0;
        QTest::newRow("mud 0.1") << "mud" << 0.1 << 1.5;
        QTest::newRow("mud 12") << "mud" << 12.0 << 1.5;
        // Both ends of the mud speed range, 0.2 and 10, belong to it.
        QTest::newRow("mud 0.2 stays") << "mud" << 0.2 << 0.2;
        QTest::newRow("mud 10 stays") << "mud" << 10.0 << 10.0;
        // NaN compares false with everything, so a test for too small or too large alone would let
        // it through. The rows for NaN and infinity keep the loader's checks from relying on that.
        QTest::newRow("mud nan") << "mud" << qQNaN() << 1.5;
        QTest::newRow("step 0") << "step" << 0.0 << 100.0;
        QTest::newRow("step -5") << "step" << -5.0 << 100.0;
        QTest::newRow("step 500 stays") << "step" << 500.0 << 500.0;
        QTest::newRow("interval 0") << "interval" << 0.0 << 2.0;
        QTest::newRow("interval -1") << "interval" << -1.0 << 2.0;
        QTest::newRow("interval nan") << "interval" << qQNaN() << 2.0;
        QTest::newRow("interval 1 stays") << "interval" << 1.0 << 1.0;
        QTest::newRow("wavelen 0") << "wavelen" << 0.0 << 2048.0;
        // Too long a wave gives 2048, the default and also the upper limit.
        QTest::newRow("wavelen 100000") << "wavelen" << 100000.0 << 2048.0;
        QTest::newRow("wavelen 1024 stays") << "wavelen" << 1024.0 << 1024.0;
        QTest::newRow("sections 0") << "sections" << 0.0 << 5.0;
        QTest::newRow("sections 9") << "sections" << 9.0 << 5.0;
        // Four sections are valid; 0 and 9 fall outside 1 to 5 and give 5.
        QTest::newRow("sections 4 stays") << "sections" << 4.0 << 4.0;
        QTest::newRow("freq 0") << "freq" << 0.0 << 35000.0;
        QTest::newRow("freq inf") << "freq" << qInf() << 35000.0;
        QTest::newRow("freq 20000 stays") << "freq" << 20000.0 << 20000.0;
    }
    void loadCorrections()
    {
        QFETCH(QString, field);
        QFETCH(double, stored);
        QFETCH(double, loaded);
        CCtrlInfo a;
        if (field == "gain")
            a.ctrlProInfo[2].gain = int(stored);
        else if (field == "mud")
            a.m_fMudSpeed = float(stored);
        else if (field == "step")
            a.m_iStep = int(stored);
        else if (field == "interval")
            a.m_fInterval = float(stored);
        else if (field == "wavelen")
            a.m_iWaveLen = int(stored);
        else if (field == "sections")
            a.m_iSectionNum = int(stored);
        else if (field == "freq")
            a.m_fJudgeFreq = float(stored);
        QVERIFY(a.SaveParaFile());
        // A second record does the loading, so the value compared comes from the load and not from
        // the assignment above.
        CCtrlInfo b;
        QCOMPARE(b.LoadParaFile(), 1);
        double got = 0;
        if (field == "gain")
            got = b.ctrlProInfo[2].gain;
        else if (field == "mud")
            got = b.m_fMudSpeed;
        else if (field == "step")
            got = b.m_iStep;
        else if (field == "interval")
            got = b.m_fInterval;
        else if (field == "wavelen")
            got = b.m_iWaveLen;
        else if (field == "sections")
            got = b.m_iSectionNum;
        else if (field == "freq")
            got = b.m_fJudgeFreq;
        // Compared as float because the members are: 0.2 kept as a float and widened again is no
        // longer the double 0.2.
        QCOMPARE(float(got), float(loaded));
    }

    // Names stored in the file become folders and files: the one name rule holds for them too.
    void loadedNamesFollowTheNameRule_data()
    {
        // Each row after the first spoils one of the two names. The spoiled one falls back to its
        // default, the project to the default folder and the hole to 1#, while the other must stay
        // as stored.
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("hole");
        QTest::addColumn<QString>("loadedProject");
        QTest::addColumn<QString>("loadedHole");
        const QString dflt = QStringLiteral("Korvanta");
        QTest::newRow("good names stay") << "长江大桥" << "12#" << "长江大桥" << "12#";
        QTest::newRow("climbing project") << "../etc" << "12#" << dflt << "12#";
        QTest::newRow("fat character in project") << "A:B" << "12#" << dflt << "12#";
        QTest::newRow("tab in project") << "A\tB" << "12#" << dflt << "12#";
        QTest::newRow("hidden hole") << "P" << ".x" << "P" << "1#";
        QTest::newRow("hole with slash") << "P" << "a/b" << "P" << "1#";
        // 300 letters are beyond the byte limit for names. The name is replaced as a whole, not
        // shortened to fit.
        QTest::newRow("too long hole") << "P" << QString(300, 'n') << "P" << "1#";
        QTest::newRow("hole with trailing dot") << "P" << "P7." << "P" << "1#";
    }
    void loadedNamesFollowTheNameRule()
    {
        QFETCH(QString, project);
        QFETCH(QString, hole);
        CCtrlInfo a;
        a.m_strProjectPath = project;
        a.m_strHoleName = hole;
        QVERIFY(a.SaveParaFile());
        CCtrlInfo b;
        QCOMPARE(b.LoadParaFile(), 1);
        QTEST(b.m_strProjectPath, "loadedProject");
        QTEST(b.m_strHoleName, "loadedHole");
    }

    void loaderForcesItsFields()
    {
        // Stores the opposite, or at least something different, for the fields the loader sets by
        // itself, so that a value taken over from the file would be seen.
        CCtrlInfo a;
        a.m_bUpload1 = false;
        a.m_bUpload2 = false;
        a.isUploadSampleFileMsg = true;
        a.ctrlProInfo[4].bShow = true;
        a.ctrlProInfo[4].bUse = true;
        a.m_strLiftMode = "手动提升";
        a.m_iBrightness = 1;
        a.m_iScreenSaver = 600;
        a.m_clr[2] = Qt::red;
        a.m_font[0].setPointSize(40);
        QVERIFY(a.SaveParaFile());

        // Changed between save and load: the results must follow the globals as they are now,
        // light 5 and level 2 for 300 seconds, and not the stored 1 and 600.
        gStyle = 1;
        gScreenLight = 5;
        gScreensaverLevel = 2;
        CCtrlInfo b;
        // These members are set wrongly in the loading record itself, since the load has to put
        // them right whatever the record held before.
        b.m_bUpload4 = false;
        b.m_bUpload5 = true;
        b.m_iBigScreen = 0;
        QCOMPARE(b.LoadParaFile(), 1);
        QVERIFY(b.m_bUpload1);
        QVERIFY(b.m_bUpload2);
        QVERIFY(!b.isUploadSampleFileMsg);
        QVERIFY(b.m_bUpload4);
        QVERIFY(!b.m_bUpload5);
        QVERIFY(!b.ctrlProInfo[4].bShow);
        QVERIFY(!b.ctrlProInfo[4].bUse);
        QCOMPARE(b.m_strLiftMode, QString("无线自动提升"));
        QCOMPARE(b.m_iBrightness, 5);
        QCOMPARE(b.m_iScreenSaver, 300);
        // The loader's theme table: the dark theme turns every colour over.
        const QColor dark[10] = {QColor(0, 0, 0), QColor(0, 0, 0), QColor(255, 255, 255), QColor(255, 255, 255),
                                 QColor(255, 255, 255), QColor(255, 255, 255), QColor(35, 69, 109),
                                 QColor(35, 146, 248), QColor(0, 0, 0), QColor(0, 0, 0)};
        // All ten colours come from the theme, also the three that are not in the file, and the
        // red stored for colour 2 is dropped.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(b.m_clr[i], dark[i]);
        // With m_iBigScreen at 0 the first and third fonts are 16 and 24 points, where the test
        // for a missing file expects 17 and 26. The stored size of 40 has no effect.
        const int narrow[8] = {16, 28, 24, 16, 15, 14, 13, 13};
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(b.m_font[i].pointSize(), narrow[i]);
            QCOMPARE(b.m_font[i].weight(), QFont::Normal);
        }
    }

    // A missing file is no error: the load returns 1, as for a good file, resets what the record
    // held, and does not create the file.
    void missingFileGivesDefaults()
    {
        CCtrlInfo b;
        b.m_strHoleName = "left over";
        gStyle = 0;
        QCOMPARE(b.LoadParaFile(), 1);
        QCOMPARE(b.m_strHoleName, QString("1#"));
        QCOMPARE(b.m_clr[6], QColor(191, 223, 253));
        const int wide[8] = {17, 28, 26, 16, 15, 14, 13, 13};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(b.m_font[i].pointSize(), wide[i]);
        QVERIFY(!QFile::exists(CCtrlInfo::GetParaFilePath()));
    }

    // The whole version text has to match. The rows differ in the last or the first character, add
    // one digit to the right version, or leave it empty, so comparing only a part or a prefix
    // would fail.
    void otherVersionIsDeleted_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("last digit") << "1.0.020221108";
        QTest::newRow("first char") << "2.0.020221107";
        QTest::newRow("longer") << "1.0.0202211070";
        QTest::newRow("empty") << "";
    }
    void otherVersionIsDeleted()
    {
        QFETCH(QString, version);
        CCtrlInfo a;
        a.m_strParaVer = version;
        a.m_strHoleName = "from the old file";
        QVERIFY(a.SaveParaFile());
        QVERIFY(QFile::exists(CCtrlInfo::GetParaFilePath()));
        CCtrlInfo b;
        b.m_strHoleName = "before";
        // -1 tells the caller that the file was of another version. The file is gone by then, and
        // the record holds defaults, neither its earlier name nor the one from the file.
        QCOMPARE(b.LoadParaFile(), -1);
        QVERIFY(!QFile::exists(CCtrlInfo::GetParaFilePath()));
        QCOMPARE(b.m_strHoleName, QString("1#"));
    }

    void fileCutAtEveryOffsetLoads()
    {
        CCtrlInfo a;
        QVERIFY(a.SaveParaFile());
        const QByteArray full = ReadAll(CCtrlInfo::GetParaFilePath());
        // Guards against a nearly empty file, with which the loop below would prove little.
        QVERIFY(full.size() > 500);
        // The version string takes a length of 4 bytes and 13 characters of 2 bytes, 30 in all.
        // Cut before that, the version cannot match and the load returns -1; from 30 bytes on it
        // returns 1 with the rest incomplete.
        const int versionBytes = 4 + 2 * 13;
        for (int n = 0; n < full.size(); ++n) {
            // Written anew for each length, also because a load that finds the wrong version
            // deletes the file.
            QVERIFY(WriteAll(CCtrlInfo::GetParaFilePath(), full.left(n)));
            CCtrlInfo b;
            const int rc = b.LoadParaFile();
            QCOMPARE(rc, n < versionBytes ? -1 : 1);
            // Whatever was cut, nothing that divides or sizes a buffer is left unusable.
            QVERIFY(b.m_iStep >= 1);
            // Written as greater than zero so that NaN fails too.
            QVERIFY(b.m_fInterval > 0.0f);
            QVERIFY(b.m_iWaveLen >= 1 && b.m_iWaveLen <= 2048);
            QVERIFY(b.m_iSectionNum >= 1 && b.m_iSectionNum <= 5);
            QVERIFY(b.m_fJudgeFreq > 0.0f);
            QVERIFY(b.m_fMudSpeed >= 0.2f);
        }
    }

    void trailingBytesAreIgnoredAndSaveReplacesTheFile()
    {
        CCtrlInfo a;
        // 300 characters take 600 bytes, which makes this file clearly longer than the one saved
        // under the short name below.
        a.m_strProject = QString(300, QChar('p'));
        QVERIFY(a.SaveParaFile());
        const qint64 longSize = QFileInfo(CCtrlInfo::GetParaFilePath()).size();
        // Bytes behind the last item must not disturb the load.
        QByteArray withTail = ReadAll(CCtrlInfo::GetParaFilePath()) + QByteArray(50, '\x7f');
        QVERIFY(WriteAll(CCtrlInfo::GetParaFilePath(), withTail));
        CCtrlInfo b;
        QCOMPARE(b.LoadParaFile(), 1);
        QCOMPARE(b.m_strProject, a.m_strProject);

        a.m_strProject = "short";
        QVERIFY(a.SaveParaFile());
        // The new file has to be shorter: a save that wrote over the old one in place would leave
        // the old tail behind.
        QVERIFY(QFileInfo(CCtrlInfo::GetParaFilePath()).size() < longSize);
        CCtrlInfo c;
        QCOMPARE(c.LoadParaFile(), 1);
        QCOMPARE(c.m_strProject, QString("short"));
    }

    void failedSaveReportsFalseAndKeepsTheOldFile()
    {
        CCtrlInfo a;
        a.m_strHoleName = "kept";
        QVERIFY(a.SaveParaFile());
        const QByteArray before = ReadAll(CCtrlInfo::GetParaFilePath());
        // The folder cannot take the temporary file: the program directory is a plain file.
        const QString blocker = m_dir->filePath("not-a-folder");
        QVERIFY(WriteAll(blocker, "x"));
        // The parameter file's path now leads through a plain file, so nothing can be created
        // there and the save must return false.
        AppPaths::setProgramDir(blocker);
        a.m_strHoleName = "lost";
        QVERIFY(!a.SaveParaFile());
        // Set back before reading, because the path of the parameter file follows the program
        // folder.
        AppPaths::setProgramDir(m_dir->path());
        QCOMPARE(ReadAll(CCtrlInfo::GetParaFilePath()), before);
    }

    void guardFile()
    {
        // The first argument asks for a guard to be written when there is none; the second asks
        // for the parameter file to be deleted when a guard is found. The parameter file is saved
        // first so that its deletion can be seen.
        CCtrlInfo a;
        QVERIFY(a.SaveParaFile());
        const QString guard = m_dir->filePath("ZEP_MUR_IniFileExist.dat");
        QCOMPARE(CCtrlInfo::GetParaGuardFilePath(), guard);
        // No guard: true, and one is written when asked.
        QVERIFY(a.CheckParaFileGuard(false, true));
        QVERIFY(!QFile::exists(guard));
        QVERIFY(a.CheckParaFileGuard(true, true));
        QVERIFY(QFile::exists(guard));
        QByteArray g = ReadAll(guard);
        QDataStream in(g);
        // The guard holds one string in the same Qt 4.0 stream format as the parameter file, so
        // the reader must use that version.
        in.setVersion(QDataStream::Qt_4_0);
        QString text;
        in >> text;
        QVERIFY(text.startsWith("testINIFile\n检测由于某些异常"));
        QVERIFY(text.endsWith("一直不能进入程序"));
        // A guard left behind: false, guard gone, parameter file gone when asked.
        QVERIFY(!a.CheckParaFileGuard(true, false));
        // Finding a guard uses it up, so the next call starts again without one. The parameter
        // file stays here because the second argument was false.
        QVERIFY(!QFile::exists(guard));
        QVERIFY(QFile::exists(CCtrlInfo::GetParaFilePath()));
        // Writes a new guard, so that the next call finds one and this time takes the parameter
        // file with it.
        QVERIFY(a.CheckParaFileGuard(true, true));
        QVERIFY(!a.CheckParaFileGuard(false, true));
        QVERIFY(!QFile::exists(CCtrlInfo::GetParaFilePath()));
    }
};

QTEST_MAIN(TestParaFile)
#include "tst_parafile.moc"
