// The file manager's folder work without its window: the pile rule, the listing order, the paging,
// the files of one pile and the removal of files and folder trees.
#include "filemanager/CDlgExportFile.h"
#include "filemanager/FileTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/time.h>

namespace {
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}
void setTime(const QString &path, qint64 secs)
{
    const timeval tv[2] = {{time_t(secs), 0}, {time_t(secs), 0}};
    QVERIFY(utimes(QFile::encodeName(path).constData(), tv) == 0);
}
} // namespace

class TstFileTree : public QObject
{
    Q_OBJECT

private slots:
    void pileRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("pile");
        QTest::newRow("upper") << "1#.LMO" << true;
        QTest::newRow("lower") << "1#.lmo" << true;
        QTest::newRow("mixed") << "1#.Lmo" << false;
        QTest::newRow("no dot") << "PLMO" << true;
        QTest::newRow("copy") << "1#.LMOT" << false;
        QTest::newRow("processed") << "1#.LMD" << false;
    }
    void pileRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, pile);
        QCOMPARE(FileTree::isPileFileName(name), pile);
    }

    // Most recently modified first; within one second by name; only pile files of a project.
    void listingOrder()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath("data");
        for (const char *p : {"A", "B", "C"})
            QVERIFY(QDir().mkpath(root + "/" + p));
        touch(root + "/loose.LMO");   // files of the root itself are not projects
        setTime(root + "/A", 1000);
        setTime(root + "/B", 3000);
        setTime(root + "/C", 1000);
        QCOMPARE(FileTree::listProjects(root), QStringList({"B", "A", "C"}));

        for (const char *f : {"p1.LMO", "p2.lmo", "p3.Lmo", "p1.LMOT", "p1.PDF"})
            touch(root + "/A/" + f);
        QVERIFY(QDir().mkpath(root + "/A/sub.LMO"));
        setTime(root + "/A/p1.LMO", 500);
        setTime(root + "/A/p2.lmo", 900);
        QCOMPARE(FileTree::listPileFiles(root + "/A"), QStringList({"p2.lmo", "p1.LMO"}));
        QVERIFY(FileTree::listProjects(dir.filePath("gone")).isEmpty());
    }

    void paging_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("onLast");
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("one") << 1 << 1 << 1;
        QTest::newRow("fifteen") << 15 << 1 << 15;
        QTest::newRow("sixteen") << 16 << 2 << 1;
        QTest::newRow("thirty-one") << 31 << 3 << 1;
    }
    void paging()
    {
        QFETCH(int, entries);
        QFETCH(int, pages);
        QFETCH(int, onLast);
        QStringList list;
        for (int i = 0; i < entries; ++i)
            list << QString::number(i);
        QCOMPARE(FileTree::pageCount(entries), pages);
        QCOMPARE(FileTree::pageOf(list, pages).size(), onLast);
        QVERIFY(FileTree::pageOf(list, pages + 1).isEmpty());
        if (pages > 1)
            QCOMPARE(FileTree::pageOf(list, 2).first(), QStringLiteral("15"));
    }

    // The files of one pile take the case of its data file; another pile's files are not among them.
    void filesOfAPile()
    {
        const QStringList upper = FileTree::pileFiles("/d/P/X.LMO");
        for (const char *f : {"/d/P/X.LMO", "/d/P/X.LMOT", "/d/P/X.LMD", "/d/P/X.PDF", "/d/P/X+2.PDF",
                              "/d/P/XBW.PDF", "/d/P/XBW+2.PDF", "/d/P/X.LMO.PNG", "/d/P/X.LMO+BM.PNG",
                              "/d/P/X.CSV"})
            QVERIFY2(upper.contains(QString::fromUtf8(f)), f);
        const QStringList lower = FileTree::pileFiles("/d/P/x.lmo");
        for (const char *f : {"/d/P/x.lmo", "/d/P/x.lmd", "/d/P/x.pdf", "/d/P/x+2.pdf", "/d/P/x.lmo.CSV"})
            QVERIFY2(lower.contains(QString::fromUtf8(f)), f);
        QVERIFY(!upper.contains("/d/P/X1.LMO"));
    }

    // Deleting a pile removes its processed file, second reports and winch log, nothing of the pile
    // beside it; a listed lower-case file can be deleted.
    void deletePile_data()
    {
        QTest::addColumn<QString>("pile");
        QTest::newRow("upper") << "X.LMO";
        QTest::newRow("lower") << "x.lmo";
    }
    void deletePile()
    {
        QFETCH(QString, pile);
        QTemporaryDir dir;
        const QString root = dir.filePath("data");
        QVERIFY(QDir().mkpath(root + "/P"));
        const QString data = root + "/P/" + pile;
        const QStringList files = FileTree::pileFiles(data);
        for (const QString &f : files)
            touch(f);
        touch(root + "/P/X1.LMO");
        touch(root + "/P/X1.LMD");
        QVERIFY(CDlgExportFile::DeleteDataFile(root, data));
        for (const QString &f : files)
            QVERIFY2(!QFile::exists(f), qPrintable(f));
        QVERIFY(QFile::exists(root + "/P/X1.LMO"));
        QVERIFY(QFile::exists(root + "/P/X1.LMD"));
    }

    // Deleting everything: the data root's contents go, nothing above it; a link to an outside
    // folder goes as a link and the folder it pointed at stays whole.
    void deleteAllStopsAtTheRoot()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath("data");
        const QString outside = dir.filePath("outside");
        QVERIFY(QDir().mkpath(root + "/P/sub"));
        QVERIFY(QDir().mkpath(outside + "/deep"));
        touch(root + "/P/X.LMO");
        touch(root + "/P/sub/y");
        touch(outside + "/deep/keep.LMO");
        touch(dir.filePath("beside.txt"));
        QVERIFY(QFile::link(outside, root + "/P/linked"));
        QVERIFY(QFile::link(outside + "/deep/keep.LMO", root + "/P/alias.LMO"));

        QVERIFY(FileTree::removeEntry(root, root));
        QVERIFY(!QFileInfo::exists(root));
        QVERIFY(QFile::exists(outside + "/deep/keep.LMO"));
        QVERIFY(QFile::exists(dir.filePath("beside.txt")));
        QVERIFY(QDir(dir.path()).exists());
    }

    // The last pile of a project takes its then empty folder along, but not the data root; a hidden
    // file keeps its folder.
    void emptyParentsGoUpToTheStop()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath("data");
        QVERIFY(QDir().mkpath(root + "/P"));
        QVERIFY(QDir().mkpath(root + "/Q"));
        touch(root + "/P/X.LMO");
        touch(root + "/Q/Y.LMO");
        touch(root + "/Q/.hidden");
        QVERIFY(FileTree::removeEntry(root + "/P/X.LMO", root));
        QVERIFY(!QFileInfo::exists(root + "/P"));
        QVERIFY(QFileInfo(root).isDir());
        QVERIFY(FileTree::removeEntry(root + "/Q", root) == false);
        QVERIFY(QFile::exists(root + "/Q/.hidden"));
        QVERIFY(!QFile::exists(root + "/Q/Y.LMO"));
    }
};

QTEST_MAIN(TstFileTree)
#include "tst_filetree.moc"
