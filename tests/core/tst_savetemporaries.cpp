// Temporaries a killed save leaves beside its target go at start; nothing else does.
#include "core/SaveTemporaries.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

// Checks which file names count as leftovers of an interrupted save, then runs the clean-up on a
// real folder. The name rows feed the matcher alone. The folder test makes a genuine leftover with
// a child process, adds files that differ in name, age or depth, and compares both the returned
// count and the surviving names.
class TstSaveTemporaries : public QObject
{
    Q_OBJECT

    static void touch(const QString &path, const QDateTime &when)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write("x"), qint64(1));
        // Buffered bytes written at close would set a fresh modification time, so they go out
        // before the time is set.
        QVERIFY(f.flush());
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

private slots:
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        QTest::newRow("data file temporary") << "P7.LMO.aBcDeF" << true;
        QTest::newRow("copy temporary") << "桩 1.LMOT.QwErTy" << true;
        QTest::newRow("lower-case target") << "p7.lmo.abcdef" << true;
        QTest::newRow("parameter file temporary") << "ZEPW_MUR.ini.Abc123" << true;
        QTest::newRow("the data file itself") << "P7.LMO" << false;
        // This row and the next fix the suffix at exactly six characters; letters of either case
        // and digits pass, as in Abc123.
        QTest::newRow("five characters") << "P7.LMO.abcde" << false;
        QTest::newRow("seven characters") << "P7.LMO.abcdefg" << false;
        QTest::newRow("not a letter") << "P7.LMO.abc-ef" << false;
        QTest::newRow("someone else's target") << "notes.doc.abcdef" << false;
        QTest::newRow("someone else's ini") << "other.ini.abcdef" << false;
        QTest::newRow("just a suffix") << ".abcdef" << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, ours);
        QStringList patterns = ProjectFileTargets() + ProgramFileTargets();
        QCOMPARE(IsSaveTemporaryOf(name, patterns), ours);
    }

    // A child killed in the middle of a save leaves what a field kill leaves; the clean-up takes
    // exactly that, and old temporaries of ours, and nothing else.
    void staleOnesGoOthersStay()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath("P7.LMO");
        touch(target, QDateTime::currentDateTime());
        const pid_t child = fork();
        if (child == 0) {
            // _exit skips destructors, so QSaveFile cannot remove its temporary as it would on a
            // normal return.
            QSaveFile f(target);
            if (f.open(QIODevice::WriteOnly) && f.write(QByteArray(4096, 'k')) == 4096 && f.flush())
                _exit(0);   // killed before the commit
            _exit(1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // Exit code 1 means the child never got its 4096 bytes written, so the folder would prove
        // nothing.
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.removeAll("P7.LMO");
        // Where the file system keeps a save's temporary without a name, the kill leaves nothing;
        // elsewhere it leaves "<target>.XXXXXX".
        for (const QString &name : left)
            QVERIFY2(IsSaveTemporaryOf(name, ProjectFileTargets()), qPrintable(name));

        const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
        touch(dir.filePath("P8.LMOT.abcdef"), old);
        touch(dir.filePath("P9.CSV.ZZZZZZ"), QDateTime::currentDateTime().addSecs(3600));   // newer: a save of ours now
        touch(dir.filePath("notes.doc.abcdef"), old);
        touch(dir.filePath("P7.LMO.abc"), old);
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        touch(dir.filePath("sub/P1.LMO.abcdef"), old);

        // One for P8.LMOT.abcdef plus whatever the child left: 1 if its temporary had no name, 2
        // if it had one.
        const int expected = int(left.size()) + 1;
        // The cutoff lies 60 seconds ahead, so the child's fresh temporary counts as stale while
        // P9.CSV.ZZZZZZ, dated an hour ahead, stays.
        QCOMPARE(RemoveStaleSaveTemporaries(dir.path(), ProjectFileTargets(), QDateTime::currentDateTime().addSecs(60)),
                 expected);
        QStringList now = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        now.sort();
        QCOMPARE(now, (QStringList{"P7.LMO", "P7.LMO.abc", "P9.CSV.ZZZZZZ", "notes.doc.abcdef"}));
        // Old and matching by name, yet kept: the clean-up does not descend into subfolders.
        QVERIFY(QFile::exists(dir.filePath("sub/P1.LMO.abcdef")));
        // QDir reads an empty path as the current directory, so a null path must remove nothing.
        QCOMPARE(RemoveStaleSaveTemporaries(QString(), ProjectFileTargets(), QDateTime::currentDateTime()), 0);
    }
};

QTEST_GUILESS_MAIN(TstSaveTemporaries)
#include "tst_savetemporaries.moc"
