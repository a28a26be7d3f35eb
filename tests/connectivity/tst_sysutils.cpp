// The file and version helpers of the software update: the one-string file against bytes built by
// hand, real results of write and remove, the version digits shown in the dialog.
#include "connectivity/SysUtils.h"
#include "core/AppPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A version-7 data stream of one text: 32-bit big-endian byte count, then UTF-16 big-endian.
QByteArray streamOf(const QString &text)
{
    QByteArray b;
    // size() counts UTF-16 units, so the byte count is twice that: "1.0.20421" has 9 units and
    // gives 18, written as 00 00 00 12.
    const quint32 n = quint32(text.size() * 2);
    // Each cast keeps the low eight bits of its shift, so the bytes come out high first whatever
    // the machine's own byte order.
    b.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    for (const QChar c : text)
        b.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    return b;
}
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}
} // namespace

// One temporary folder serves all the tests and goes with the object. Files stay in it from test
// to test, so each test uses names of its own; "missing" must never be created, as two tests rely
// on its absence.
class TstSysUtils : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void stringFileLayout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << "1.0.20421";
        QTest::newRow("chinese") << QStringLiteral("桩基检测");
        // Empty but not null: the expected bytes are a zero count alone. QDataStream marks a null
        // string with the count 0xFFFFFFFF instead.
        QTest::newRow("empty") << "";
    }
    void stringFileLayout()
    {
        QFETCH(QString, text);
        const QString path = m_dir.filePath("one.str");
        QVERIFY(CFileUtils::WriteStringFile(path, text));
        // The comparison with hand-built bytes catches a layout mistake that writer and reader
        // share, which the read back below would miss.
        QCOMPARE(bytesOf(path), streamOf(text));
        QCOMPARE(CFileUtils::ReadStringFile(path), text);
    }
    // A shorter text over a longer one replaces the file whole (no old tail behind it).
    void shorterTextReplacesTheFileWhole()
    {
        const QString path = m_dir.filePath("shrink.str");
        QVERIFY(CFileUtils::WriteStringFile(path, QStringLiteral("a much longer text")));
        QVERIFY(CFileUtils::WriteStringFile(path, QStringLiteral("short")));
        // The long text took 4 + 36 bytes and the short one takes 4 + 10, so a file not cut off
        // would keep 26 old bytes.
        QCOMPARE(bytesOf(path), streamOf(QStringLiteral("short")));
    }
    void readersAndWritersReportFailures()
    {
        // QCOMPARE treats null and empty strings as equal, so this does not tell a missing file
        // from an empty text.
        QCOMPARE(CFileUtils::ReadStringFile(m_dir.filePath("missing")), QString());
        // Bytes behind the text are ignored.
        QFile f(m_dir.filePath("tail.str"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(streamOf(QStringLiteral("v1")) + "garbage");
        f.close();
        QCOMPARE(CFileUtils::ReadStringFile(f.fileName()), QStringLiteral("v1"));
        // A count beyond the file is no text.
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The count claims 0x1000 = 4096 bytes and two follow. The explicit length 4 is needed
        // because the literal begins with a zero byte.
        f.write(QByteArray("\x00\x00\x10\x00", 4) + "ab");
        f.close();
        QCOMPARE(CFileUtils::ReadStringFile(f.fileName()), QString());
        QVERIFY(!CFileUtils::WriteStringFile(m_dir.filePath("no/such/folder/x"), QStringLiteral("x")));
    }
    void removeReportsWhatHappened()
    {
        const QString path = m_dir.filePath("gone");
        QVERIFY(!CFileUtils::RemoveFile(path));
        QVERIFY(CFileUtils::WriteStringFile(path, QStringLiteral("x")));
        QVERIFY(CFileUtils::FileExists(path));
        QVERIFY(CFileUtils::RemoveFile(path));
        QVERIFY(!CFileUtils::FileExists(path));
        // A folder exists but is no file to remove.
        QVERIFY(QDir(m_dir.path()).mkdir("folder"));
        QVERIFY(CFileUtils::FileExists(m_dir.filePath("folder")));
        QVERIFY(!CFileUtils::RemoveFile(m_dir.filePath("folder")));
        // There is no result to check here; the call only has to cope with a missing file.
        CSysUtils::DeleteFileIfExists(m_dir.filePath("missing"));
    }
    void markerFileInTheProgramFolder()
    {
        AppPaths::setProgramDir(m_dir.path());
        QVERIFY(CSysUtils::WriteAppStringFile(QStringLiteral("20260101120000"), QStringLiteral("ok")));
        QCOMPARE(CFileUtils::ReadStringFile(m_dir.filePath("20260101120000.VOK")), QStringLiteral("ok"));
        // The program folder is a process-wide setting, so it is put back for the tests that
        // follow.
        AppPaths::setProgramDir(QString());
    }

    void versionDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digits");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("no digits") << "Version" << "";
        QTest::newRow("short") << "1.2" << "1.2";
        QTest::newRow("nine kept") << "1.0.20421" << "1.0.20421";
        // Dots count towards the nine: without the V ten characters remain, and the last one, 9,
        // is cut.
        QTest::newRow("prefix dropped, first nine") << "V2.1.240719" << "2.1.24071";
        QTest::newRow("ten become nine") << "1234567890" << "123456789";
    }
    void versionDigits()
    {
        QFETCH(QString, text);
        QTEST(CSysUtils::GetVersionDigits(text), "digits");
    }
    void timeStamps()
    {
        // The clock moves on between calls, so only the shape is checked, not the value.
        QVERIFY(QRegularExpression("^\\d{14}$").match(CSysUtils::GetCurTimeString()).hasMatch());
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(CSysUtils::GetCurDateTimeString()).hasMatch());
    }
    void acceptedVersions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("digits and dots") << "2.1.05" << true;
        QTest::newRow("32 characters") << QString(32, '1') << true;
        QTest::newRow("33 characters") << QString(33, '1') << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("a slash") << "1/2" << false;
        QTest::newRow("a letter") << "V1.2" << false;
        // A pattern ending in $ would also match before a final line end; this row requires the
        // whole text to be checked.
        QTest::newRow("a line end") << "1.2\n" << false;
    }
    void acceptedVersions()
    {
        QFETCH(QString, text);
        QTEST(CSysUtils::IsAcceptableVersion(text), "accepted");
    }
};

QTEST_GUILESS_MAIN(TstSysUtils)
#include "tst_sysutils.moc"
