// The file manager lists and deletes only what resolves inside the data root.
#include "filemanager/CDlgExportFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Builds a data root and a folder beside it, joins them by links, and runs the static list and
// delete calls on real files; the listing comes first because the last step removes the one file
// it expects.
class TstFileManagerPaths : public QObject
{
    Q_OBJECT

    static void touch(const QString &path)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write("x"), qint64(1));
    }

private slots:
    void linksOutOfTheRootAreNeitherListedNorDeleted()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.filePath("data");
        const QString outside = dir.filePath("outside");
        QVERIFY(QDir().mkpath(root + "/Proj"));
        QVERIFY(QDir().mkpath(outside));
        touch(root + "/Proj/P1.LMO");
        touch(root + "/Proj/P1.LMOT");
        touch(outside + "/Victim.LMO");
        touch(outside + "/Other.LMO");
        // A linked folder: Victim.LMO has a path that begins with the root, yet it lies outside.
        QVERIFY(QFile::link(outside, root + "/Linked"));
        // Here the folder is real and the file itself is the link, so checking the parent folder
        // alone would miss it.
        QVERIFY(QFile::link(outside + "/Other.LMO", root + "/Proj/Other.LMO"));

        QCOMPARE(CDlgExportFile::ListDataFiles(root), QStringList{root + "/Proj/P1.LMO"});

        QVERIFY(!CDlgExportFile::DeleteDataFile(root, root + "/Linked/Victim.LMO"));
        QVERIFY(!CDlgExportFile::DeleteDataFile(root, root + "/Proj/Other.LMO"));
        // A false return does not prove that nothing was removed, so the link targets are checked
        // too.
        QVERIFY(QFile::exists(outside + "/Victim.LMO"));
        QVERIFY(QFile::exists(outside + "/Other.LMO"));

        // The control: a file of the root goes, with its copy.
        QVERIFY(CDlgExportFile::DeleteDataFile(root, root + "/Proj/P1.LMO"));
        QVERIFY(!QFile::exists(root + "/Proj/P1.LMO"));
        QVERIFY(!QFile::exists(root + "/Proj/P1.LMOT"));
    }
};

QTEST_MAIN(TstFileManagerPaths)
#include "tst_filemanager_paths.moc"
