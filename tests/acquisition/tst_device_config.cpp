// The device configuration file VOK_ZEPW_CONFIG.INI: the saved default file byte for byte against
// a file written by hand from the layout, and the reading rules.
#include "acquisition/AppModel.h"
#include "core/AppPaths.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

namespace {
// Root at column 0, ControlParam at 3, the keys at 6; declaration with a blank before "?>".
const char kGoldenDefault[] =
    "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n"
    "<VOK_CONFIG>\n"
    "   <ControlParam>\n"
    "      <nVer>240117</nVer>\n"
    "      <bDebug>false</bDebug>\n"
    "      <bDoubleWind>true</bDoubleWind>\n"
    "      <nWindSpeed1>1000</nWindSpeed1>\n"
    "      <nWindSpeed2>1000</nWindSpeed2>\n"
    "      <NeedAdjustEncoderMax>360</NeedAdjustEncoderMax>\n"
    "      <NeedAdjustEncoderMin>50</NeedAdjustEncoderMin>\n"
    "      <nAdjustEncoderSpeed>50</nAdjustEncoderSpeed>\n"
    "      <nIsArrialToBotTrigValue>5000</nIsArrialToBotTrigValue>\n"
    "      <nIsArrialToBotTiltValue>60</nIsArrialToBotTiltValue>\n"
    "      <fAccTrigStopValue>0.003</fAccTrigStopValue>\n"
    "      <fAutoRunStartDepth>0.2</fAutoRunStartDepth>\n"
    "      <fAutoRunEndDepth>1</fAutoRunEndDepth>\n"
    "   </ControlParam>\n"
    "</VOK_CONFIG>\n";

// Wraps the sections in a declaration and a root element; a different root name makes a file the
// reader must reject.
QByteArray file(const QByteArray &params, const QByteArray &root = "VOK_CONFIG")
{
    return "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<" + root + ">\n" + params + "</" + root + ">\n";
}

QByteArray param(const QByteArray &keys) { return "   <ControlParam>\n" + keys + "   </ControlParam>\n"; }
} // namespace

// The tests share one CAppModel instance and one configuration path, so each test function and
// each data row starts from what init() restores: no file and a default record. A test that needs
// a file writes it itself.
class TestDeviceConfig : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    CAppModel *m = nullptr;

    // A failed check in here returns from this helper only; the calling test goes on, though it is
    // already marked as failed.
    void writeConfig(const QByteArray &content)
    {
        QFile f(CAppModel::ConfigFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(content), qint64(content.size()));
    }
    // A file that cannot be opened gives an empty array, which then fails the caller's comparison
    // instead of stopping it here.
    QByteArray readConfig()
    {
        QFile f(CAppModel::ConfigFilePath());
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        return f.readAll();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Must come before the first use of ConfigFilePath(), which lies under this directory;
        // otherwise the tests would touch another place's file.
        AppPaths::setProgramDir(m_dir.path());
        m = CAppModel::Instance();
    }
    void init()
    {
        QFile::remove(CAppModel::ConfigFilePath());
        // The instance outlives each test, so values loaded by one row would otherwise pass for
        // the defaults that the next row expects to be left alone.
        m->m_ctrlParam = ControlParam();
    }
    // Runs while the temporary directory still exists; the directory goes with the test object
    // afterwards.
    void cleanupTestCase() { AppPaths::setProgramDir(QString()); }

    void defaultFileByteForByte()
    {
        QCOMPARE(CAppModel::ConfigFilePath(), m_dir.filePath(QStringLiteral("VOK_ZEPW_CONFIG.INI")));
        QVERIFY(m->SaveINIFile());
        const QByteArray saved = readConfig();
        QCOMPARE(saved, QByteArray(kGoldenDefault));
        // One line for the declaration, two each for the root and the section, and 13 for the
        // keys: 1 + 2 + 2 + 13 = 18.
        QCOMPARE(saved.count('\n'), 18);
    }

    // Each row gives the file, the expected return value and the record expected afterwards, in
    // the order of the columns. Most rows name a single deviation, so the other values show that
    // the defaults stayed. The last value needs its f suffix: Qt Test insists that the type
    // matches the column's.
    void load_data()
    {
        QTest::addColumn<QByteArray>("content");   // empty: no file
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<bool>("doubleWind");
        QTest::addColumn<int>("speed1");
        QTest::addColumn<int>("speed2");
        QTest::addColumn<int>("adjustMax");
        QTest::addColumn<int>("tiltValue");
        QTest::addColumn<float>("endDepth");
        const QByteArray ver = "      <nVer>240117</nVer>\n";
        QTest::newRow("no file") << QByteArray() << false << false << true << 1000 << 1000 << 360 << 60 << 1.0f;
        QTest::newRow("the default file") << QByteArray(kGoldenDefault) << true << false << true << 1000 << 1000 << 360 << 60 << 1.0f;
        // The speed of 7 must not arrive: under a foreign root nothing is read and 1000 stays.
        QTest::newRow("another root") << file(param(ver + "      <nWindSpeed1>7</nWindSpeed1>\n"), "OTHER")
                                      << false << false << true << 1000 << 1000 << 360 << 60 << 1.0f;
        QTest::newRow("not XML") << QByteArray("<VOK_CONFIG><ControlParam>") << false << false << true << 1000
                                 << 1000 << 360 << 60 << 1.0f;
        // A missing section counts as success and leaves the defaults, unlike a missing file or a
        // wrong root.
        QTest::newRow("no ControlParam") << file("   <Other/>\n") << true << false << true << 1000 << 1000 << 360
                                         << 60 << 1.0f;
        // Without any version in the file the key is still taken, so this one does not depend on
        // nVer.
        QTest::newRow("only bDoubleWind") << file(param("      <bDoubleWind>false</bDoubleWind>\n")) << true
                                          << false << false << 1000 << 1000 << 360 << 60 << 1.0f;
        // With version 1 the speed of 1500 is taken, but the encoder limit of 500 and the tilt of
        // 45 are passed over and stay 360 and 60.
        QTest::newRow("older program") << file(param("      <nVer>1</nVer>\n      <nWindSpeed1>1500</nWindSpeed1>\n"
                                                     "      <NeedAdjustEncoderMax>500</NeedAdjustEncoderMax>\n"
                                                     "      <nIsArrialToBotTiltValue>45</nIsArrialToBotTiltValue>\n"))
                                       << true << false << true << 1500 << 1000 << 360 << 60 << 1.0f;
        // The same two tuning keys as in the row before, now under the current version, are taken:
        // 500 and 45.
        QTest::newRow("this program's tuning") << file(param(ver + "      <NeedAdjustEncoderMax>500</NeedAdjustEncoderMax>\n"
                                                                   "      <nIsArrialToBotTiltValue>45</nIsArrialToBotTiltValue>\n"))
                                               << true << false << true << 1000 << 1000 << 500 << 45 << 1.0f;
        QTest::newRow("bDebug true") << file(param(ver + "      <bDebug>true</bDebug>\n")) << true << true << true
                                     << 1000 << 1000 << 360 << 60 << 1.0f;
        // Only the exact lower-case word counts as true; this spelling and the 1 of the next row
        // read as false.
        QTest::newRow("bDebug True") << file(param(ver + "      <bDebug>True</bDebug>\n")) << true << false << true
                                     << 1000 << 1000 << 360 << 60 << 1.0f;
        QTest::newRow("bDebug 1") << file(param(ver + "      <bDebug>1</bDebug>\n")) << true << false << true << 1000
                                  << 1000 << 360 << 60 << 1.0f;
        // Text that is present but no number overwrites the default with 0, in contrast to the
        // empty element of the next row.
        QTest::newRow("speed not a number") << file(param(ver + "      <nWindSpeed2>fast</nWindSpeed2>\n")) << true
                                            << false << true << 1000 << 0 << 360 << 60 << 1.0f;
        // Covers both spellings of an empty element, the open and close pair and the self-closed
        // tag; neither touches its field.
        QTest::newRow("empty element keeps") << file(param(ver + "      <nWindSpeed2></nWindSpeed2>\n      <nWindSpeed1/>\n"))
                                             << true << false << true << 1000 << 1000 << 360 << 60 << 1.0f;
        QTest::newRow("depth as text") << file(param(ver + "      <fAutoRunEndDepth>2.75</fAutoRunEndDepth>\n"))
                                       << true << false << true << 1000 << 1000 << 360 << 60 << 2.75f;
        // The sections are not merged and the later one does not win: 1200 stays, not 1300.
        QTest::newRow("two ControlParam: the first")
            << file(param(ver + "      <nWindSpeed1>1200</nWindSpeed1>\n") + param(ver + "      <nWindSpeed1>1300</nWindSpeed1>\n"))
            << true << false << true << 1200 << 1000 << 360 << 60 << 1.0f;
    }
    void load()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, result);
        QFETCH(bool, debug);
        QFETCH(bool, doubleWind);
        QFETCH(int, speed1);
        QFETCH(int, speed2);
        QFETCH(int, adjustMax);
        QFETCH(int, tiltValue);
        QFETCH(float, endDepth);
        // For the row without content nothing is written, and init() has already removed the file
        // of the row before.
        if (!content.isEmpty())
            writeConfig(content);
        QCOMPARE(m->LoadINIFile(), result);
        const ControlParam &c = m->m_ctrlParam;
        QCOMPARE(c.bDebug, debug);
        QCOMPARE(c.bDoubleWind, doubleWind);
        QCOMPARE(c.nWindSpeed1, speed1);
        QCOMPARE(c.nWindSpeed2, speed2);
        QCOMPARE(c.NeedAdjustEncoderMax, adjustMax);
        QCOMPARE(c.nIsArrialToBotTiltValue, tiltValue);
        QCOMPARE(c.fAutoRunEndDepth, endDepth);
        // Holds for every row, also the one whose file says version 1: the file's version is not
        // taken over into the record.
        QCOMPARE(c.nVer, 240117);
    }

    void failureTraces()
    {
        // The expected message must be announced before the call, and it has to match to the last
        // character, including the trailing blank. The test also fails if an announced message
        // does not come. The four cases follow the reader's steps: open, parse, root, section.
        QTest::ignoreMessage(QtDebugMsg, "open ini failed ");
        QVERIFY(!m->LoadINIFile());
        writeConfig("<VOK_CONFIG>");
        QTest::ignoreMessage(QtDebugMsg, "set content failed ");
        QVERIFY(!m->LoadINIFile());
        writeConfig(file("", "ROOT"));
        QTest::ignoreMessage(QtDebugMsg, "no tag VOK_CONFIG ");
        QVERIFY(!m->LoadINIFile());
        // The root is right but empty, so the reader leaves its trace and still reports success.
        writeConfig(file(""));
        QTest::ignoreMessage(QtDebugMsg, "no tag ControlParam ");
        QVERIFY(m->LoadINIFile());
    }

    void chineseCommentInGbk()
    {
        // The file is GB2312 text: a comment in Chinese must not stop the reader.
        QTextCodec *gbk = QTextCodec::codecForName("GBK");
        // The lookup gives null when the Qt build lacks this codec, and the next statement uses
        // the pointer.
        QVERIFY(gbk);
        const QByteArray comment = "<!-- " + gbk->fromUnicode(QStringLiteral("绞车配置")) + " -->\n";
        // The comment stands inside the root and ahead of the section, so the reader has to get
        // past it to reach the speed of 900.
        writeConfig(file(comment + param("      <nVer>240117</nVer>\n      <nWindSpeed1>900</nWindSpeed1>\n")));
        QVERIFY(m->LoadINIFile());
        QCOMPARE(m->m_ctrlParam.nWindSpeed1, 900);
    }

    // Saving writes the version of the record, not that of the file read before: 230101 becomes
    // 240117, while the speed of 1500 is carried over.
    void saveAfterAnOldFileWritesThisVersion()
    {
        writeConfig(file(param("      <nVer>230101</nVer>\n      <nWindSpeed1>1500</nWindSpeed1>\n")));
        QVERIFY(m->LoadINIFile());
        QVERIFY(m->SaveINIFile());
        const QByteArray saved = readConfig();
        QVERIFY(saved.contains("      <nVer>240117</nVer>\n"));
        QVERIFY(saved.contains("      <nWindSpeed1>1500</nWindSpeed1>\n"));
    }

    // Each stored field gets a value other than its default, so a key forgotten in saving or in
    // loading comes back as the default and is noticed.
    void roundTrip()
    {
        ControlParam &c = m->m_ctrlParam;
        c.bDebug = true;
        c.bDoubleWind = false;
        c.nWindSpeed1 = 1500;
        c.nWindSpeed2 = 600;
        c.NeedAdjustEncoderMax = 400;
        c.NeedAdjustEncoderMin = 40;
        c.nAdjustEncoderSpeed = 30;
        c.nIsArrialToBotTrigValue = -10;
        c.nIsArrialToBotTiltValue = 70;
        c.fAccTrigStopValue = 0.0125;
        c.fAutoRunStartDepth = 0.35f;
        c.fAutoRunEndDepth = 12.5f;
        c.nWindDir = 2;   // live state: not in the file
        QVERIFY(m->SaveINIFile());
        const QByteArray saved = readConfig();
        // Still 18 lines, as in the default file, so the live wind direction has added none.
        QCOMPARE(saved.count('\n'), 18);
        QVERIFY(saved.contains("      <fAccTrigStopValue>0.0125</fAccTrigStopValue>\n"));
        // The reference is to the shared record, so this wipes the values set above; what the
        // checks below find can only come from the file.
        c = ControlParam();
        QVERIFY(m->LoadINIFile());
        QVERIFY(c.bDebug);
        QVERIFY(!c.bDoubleWind);
        QCOMPARE(c.nWindSpeed1, 1500);
        QCOMPARE(c.nWindSpeed2, 600);
        QCOMPARE(c.NeedAdjustEncoderMax, 400);
        QCOMPARE(c.NeedAdjustEncoderMin, 40);
        QCOMPARE(c.nAdjustEncoderSpeed, 30);
        QCOMPARE(qint32(c.nIsArrialToBotTrigValue), -10);
        QCOMPARE(c.nIsArrialToBotTiltValue, 70);
        QCOMPARE(c.fAccTrigStopValue, 0.0125);
        QCOMPARE(c.fAutoRunStartDepth, 0.35f);
        QCOMPARE(c.fAutoRunEndDepth, 12.5f);
        // Set to 2 before saving and wiped with the record; 0 shows that loading did not bring it
        // back.
        QCOMPARE(qint32(c.nWindDir), 0);
    }

    void unwritablePlaceKeepsTheOldFile()
    {
        QVERIFY(m->SaveINIFile());
        const QByteArray before = readConfig();
        // The program directory turns out to be a plain file: nothing can be written under it.
        QTemporaryDir other;
        // A path below a plain file cannot be created on any system, so the save fails without
        // relying on access rights.
        const QString notADir = other.filePath(QStringLiteral("plain"));
        QFile plain(notADir);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        AppPaths::setProgramDir(notADir);
        m->m_ctrlParam.nWindSpeed1 = 1;
        QVERIFY(!m->SaveINIFile());
        // Must be put back before readConfig(), which looks under the current program directory.
        AppPaths::setProgramDir(m_dir.path());
        QCOMPARE(readConfig(), before);
        // A failed save leaves the changed value in memory.
        QCOMPARE(m->m_ctrlParam.nWindSpeed1, 1);
    }

    void xmlHelpers()
    {
        QDomDocument doc;
        QDomElement root = doc.createElement(QStringLiteral("R"));
        doc.appendChild(root);
        QDomElement inner = doc.createElement(QStringLiteral("inner"));
        root.appendChild(inner);
        AddXmlIntElement(doc, inner, QStringLiteral("n"), -42);
        // Added after the inner element, so this 7 comes second in document order although it sits
        // nearer to the root.
        AddXmlIntElement(doc, root, QStringLiteral("n"), 7);
        // An indent of -1 makes Qt write no line breaks or blanks, so the text compares as one
        // line.
        QCOMPARE(doc.toString(-1), QStringLiteral("<R><inner><n>-42</n></inner><n>7</n></R>"));
        qint32 v = 99;
        GetXmlElementText(root, QStringLiteral("n"), &v);
        QCOMPARE(v, -42);   // the first descendant in document order
        // Set again to a value found nowhere in the document, so that an untouched target can be
        // told from a written one.
        v = 99;
        GetXmlElementText(root, QStringLiteral("missing"), &v);
        QCOMPARE(v, 99);
    }
};

// Runs with a core application only, so the test needs no display.
QTEST_GUILESS_MAIN(TestDeviceConfig)
#include "tst_device_config.moc"
