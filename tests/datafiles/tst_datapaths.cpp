// Names from the operator or from files on a USB disk never lead outside the data root.
#include "datafiles/DataPaths.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Checks DataPaths from three sides: a name as one path component, a path tested against a root,
// and the making of a project folder. The two table-driven tests work on path strings alone, under
// roots they never create. The link and folder tests need real directories, and each builds its
// own temporary one, so no state passes from test to test and their order does not matter.
class TstDataPaths : public QObject
{
    Q_OBJECT

private slots:
    // names() uses each row as a project name, as a file name and as a name directly in the root,
    // so a row's verdict has to hold in all three places.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "Korvanta" << true;
        QTest::newRow("chinese") << QStringLiteral("长江大桥工程") << true;
        QTest::newRow("hole number") << "12#" << true;
        // Only a whole component of ".." climbs, so a check that just searched for two dots would
        // fail this row.
        QTest::newRow("inner blank and dots") << "a b..c" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("climb") << "../../etc" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        // Joined from pieces because a QString built from a plain literal would end at the NUL.
        QTest::newRow("NUL") << QString("a") + QChar(0) + "b" << false;
        QTest::newRow("newline") << "a\nb" << false;
        QTest::newRow("DEL") << QString("a") + QChar(0x7F) << false;
        QTest::newRow("C1 control") << QString("a") + QChar(0x85) << false;
        // The same rule as the pile names: hidden, FAT-forbidden and trailing characters are refused.
        QTest::newRow("hidden") << ".x" << false;
        QTest::newRow("fat colon") << "a:b" << false;
        QTest::newRow("tab") << "a\tb" << false;
        QTest::newRow("trailing dot") << "P." << false;
        QTest::newRow("too long") << QString(300, 'a') << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(DataPaths::isValidName(name), valid);
        const QString root = "/data/ZEP_MUR-FILE";
        const QString folder = DataPaths::projectFolder(root, name);
        // A refused name is reported as an empty path, so emptiness must be the exact opposite of
        // valid.
        QCOMPARE(folder.isEmpty(), !valid);
        if (valid) {
            QCOMPARE(folder, root + "/" + name);
            QVERIFY(DataPaths::isUnderRoot(root, DataPaths::dataFilePath(root, name, "1#.LMO")));
        }
        QCOMPARE(DataPaths::dataFilePath(root, "p", name).isEmpty(), !valid);
        QCOMPARE(DataPaths::fileInRoot(root, name).isEmpty(), !valid);
    }

    void underRoot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("under");
        QTest::newRow("file in project") << "/r/data/p/1#.LMO" << true;
        QTest::newRow("root itself") << "/r/data" << false;
        // "/r/data2" starts with the text "/r/data", so a match has to end at a separator and not
        // just at the prefix.
        QTest::newRow("sibling with the root as prefix") << "/r/data2/1#.LMO" << false;
        // Reduces to /r/x.LMO, one level above the root.
        QTest::newRow("climbing out") << "/r/data/p/../../x.LMO" << false;
        QTest::newRow("elsewhere") << "/tmp/x.LMO" << false;
        QTest::newRow("empty") << "" << false;
    }
    void underRoot()
    {
        QFETCH(QString, path);
        QFETCH(bool, under);
        QCOMPARE(DataPaths::isUnderRoot("/r/data", path), under);
    }

    // Links are followed before comparing: a project folder linked out of the root is outside it,
    // and a root reached through a link still holds its own files.
    void underRootResolvesLinks()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.filePath("data");
        QVERIFY(QDir().mkpath(root + "/Proj"));
        QVERIFY(QDir().mkpath(dir.filePath("outside")));
        QFile f(dir.filePath("outside/x.LMO"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(QFile::link(dir.filePath("outside"), root + "/Linked"));
        QVERIFY(QFile::link(dir.filePath("outside/x.LMO"), root + "/Proj/y.LMO"));
        QVERIFY(QFile::link(root, dir.filePath("rootlink")));
        QVERIFY(DataPaths::isUnderRoot(root, root + "/Proj/new.LMO"));
        QVERIFY(!DataPaths::isUnderRoot(root, root + "/Linked/x.LMO"));
        // Neither not-yet nor z.LMO exists, so the link has to be found in the nearest folder that
        // does.
        QVERIFY(!DataPaths::isUnderRoot(root, root + "/Linked/not-yet/z.LMO"));
        // Here the folder is inside the root and only the file itself is a link leading out.
        QVERIFY(!DataPaths::isUnderRoot(root, root + "/Proj/y.LMO"));
        QVERIFY(DataPaths::isUnderRoot(dir.filePath("rootlink"), root + "/Proj/new.LMO"));
        QVERIFY(DataPaths::isUnderRoot(root, dir.filePath("rootlink") + "/Proj/new.LMO"));
    }

    void makesOneLevel()
    {
        QTemporaryDir dir;
        QVERIFY(DataPaths::makeProjectFolder(dir.path(), QStringLiteral("工程A")));
        QVERIFY(QDir(dir.filePath(QStringLiteral("工程A"))).exists());
        QVERIFY(DataPaths::makeProjectFolder(dir.path(), QStringLiteral("工程A")));  // already there
        QVERIFY(!DataPaths::makeProjectFolder(dir.path(), "a/b"));
        // The refusal comes before anything is made: creating the path piece by piece would have
        // left "a" behind.
        QVERIFY(!QDir(dir.filePath("a")).exists());
        QVERIFY(!DataPaths::makeProjectFolder(dir.path(), ".."));
    }
};

QTEST_GUILESS_MAIN(TstDataPaths)
#include "tst_datapaths.moc"
