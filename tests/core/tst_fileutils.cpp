// File and time helpers, GBK bytes, and the font substitutions.
#include "core/FileUtils.h"
#include "core/Fonts.h"
#include "core/Gbk.h"

#include <QFont>
#include <QFontInfo>
#include <QRegularExpression>
#include <QtTest>

// Checks the small helpers on real data: file tests and deletion in a temporary folder, the time
// string against the clock, GBK conversion both ways, and the font families after the
// substitutions are installed. The slots are independent of one another.
class TestFileUtils : public QObject
{
    Q_OBJECT
private slots:
    void fileExistsAndDeletion()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("a.LMO");
        QVERIFY(!IsFileExist(file));
        QVERIFY(!IsFileExist(QString()));
        QVERIFY(!IsFileExist(dir.path())); // a folder is not a file
        DeleteFileIfExists(file);          // nothing to do, no complaint
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(IsFileExist(file));
        DeleteFileIfExists(file);
        QVERIFY(!QFile::exists(file));
        DeleteFileIfExists(dir.path()); // a folder is left alone
        QVERIFY(QFileInfo(dir.path()).isDir());
    }

    void currentTimeString()
    {
        const QDateTime before = QDateTime::currentDateTime();
        const QString s = GetCurTimeString();
        // Fourteen digits: four for the year and two each for month, day, hour, minute and second.
        QVERIFY(QRegularExpression("^\\d{14}$").match(s).hasMatch());
        const QDateTime parsed = QDateTime::fromString(s, "yyyyMMddhhmmss");
        QVERIFY(parsed.isValid());
        // The string drops the milliseconds and the clock may move on between the two calls, hence
        // the two seconds of tolerance.
        QVERIFY(qAbs(parsed.secsTo(before)) <= 2);
    }

    void gbkBytes()
    {
        // Two bytes for each Chinese character, B9 A4 and then B3 CC. ASCII, as in the last check,
        // keeps its single bytes.
        QCOMPARE(ToGbk(QStringLiteral("工程")), QByteArray("\xB9\xA4\xB3\xCC"));
        QCOMPARE(FromGbk(QByteArray("\xB9\xA4\xB3\xCC")), QStringLiteral("工程"));
        QCOMPARE(FromGbk("X'"), QString("X'"));
    }

    void fontNamesOfTheFormsAreSubstituted()
    {
        // Must come first: both the substitution lists and the resolved family below depend on it.
        InstallFontSubstitutions();
        for (const QString &name : RequestedFontFamilies()) {
            QVERIFY2(QFont::substitutes(name).contains("Noto Sans CJK SC", Qt::CaseInsensitive), qPrintable(name));
        }
        // With the CJK fonts installed, the forms' family resolves to them.
        const QFont font(QStringLiteral("思源黑体 CN Regular"), 17);
        // Only the start is compared, so any regional variant of the family will do.
        QVERIFY2(QFontInfo(font).family().startsWith("Noto Sans CJK"), qPrintable(QFontInfo(font).family()));
        QVERIFY(RequestedFontFamilies().contains("思源黑体 CN Regular"));
        QVERIFY(RequestedFontFamilies().contains("Microsoft yahei"));
        QVERIFY(RequestedFontFamilies().contains("yaheikr"));
        QVERIFY(RequestedFontFamilies().contains("SourceHanSansCN"));
        QVERIFY(RequestedFontFamilies().contains("Sans Serif"));
    }
};

// Resolving fonts needs a GUI application, which this macro creates.
QTEST_MAIN(TestFileUtils)
#include "tst_fileutils.moc"
