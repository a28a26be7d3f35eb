// The software update against the loopback service: offered by number, downloaded, verified,
// test-started (the real program answers its test start) and moved; a tampered download, and a
// signed one whose test start fails (hangs, crashes, ends with an error, leaves no marker), is
// deleted with nothing moved and nothing of it left running; reboot only in the fake command log.
#include "connectivity/SysUtils.h"
#include "connectivity/UpdateInstall.h"
#include "core/NewProgram.h"
#include "core/SafeSave.h"
#include "core/UpdateSignature.h"
#include "UpdateWorld.h"
#include "fakes/TrialPrograms.h"

#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// The real program: it passes its test start.
QByteArray program() { return UpdateWorld::startingProgram(); }
// Offered to be refused before anything runs.
QByteArray someProgram() { return UpdateWorld::script(": never run"); }
} // namespace

class TstUpdateInstall : public QObject
{
    Q_OBJECT

    std::unique_ptr<UpdateWorld> m_world;
    QTemporaryDir *m_dir = nullptr;
    FakeWebService *m_web = nullptr;
    RecordingCommands *m_cmds = nullptr;
    QByteArray m_pub, m_sec;

    QString url(const char *path) const { return m_world->url(path); }
    UpdateInstall::Outcome download(const UpdateInstall::Job &job)
    {
        UpdateInstall install;
        QSignalSpy done(&install, &UpdateInstall::finished);
        if (!install.Start(job))
            return UpdateInstall::Outcome::DownloadFailed;
        if (!done.wait(120000))
            return UpdateInstall::Outcome::DownloadFailed;
        return done.first().first().value<UpdateInstall::Outcome>();
    }

private slots:
    void initTestCase() { QVERIFY(UpdateSignature::GenerateKeyPair(&m_pub, &m_sec)); }
    void init()
    {
        m_world = std::make_unique<UpdateWorld>(m_pub);
        QVERIFY(m_world->ok);
        m_dir = &m_world->dir;
        m_web = &m_world->web;
        m_cmds = &m_world->cmds;
        NewProgram::s_trialMs = 30000;
    }
    void cleanup() { m_world.reset(); }

    // The whole way: offered by number, downloaded, verified, test-started, moved, rebooted (logged).
    void signedProgramIsOfferedAndInstalled()
    {
        m_web->setFile("/zep/ZEPC_MUR", UpdateSignature::Sign(program(), m_sec));
        m_web->setReturnValue("[{\"name\":\"ZEP\",\"param\":\"{\\\"strVer\\\":\\\"1.0.10\\\",\\\"url\\\":\\\""
                              + m_world->escapedUrl("/zep/ZEPC_MUR") + "\\\",\\\"size\\\":1}\"}]");
        const UploadAddrReply offer = CSysUtils::CheckVersion("ZEP", "V1.0.9");
        QCOMPARE(offer.nUpdateState, 1);
        QCOMPARE(offer.strUrl, url("/zep/ZEPC_MUR"));

        UpdateInstall::Job job;
        job.url = offer.strUrl;
        job.version = offer.strVer;
        job.installPath = m_dir->filePath("ZEPC_MUR_*");
        job.deleteFile = m_dir->filePath("old.flag");
        job.reboot = true;
        QFile flag(job.deleteFile);
        QVERIFY(flag.open(QIODevice::WriteOnly));
        flag.close();
        QCOMPARE(download(job), UpdateInstall::Outcome::Rebooting);

        QFile installed(m_dir->filePath("ZEPC_MUR_1010"));
        QVERIFY(installed.open(QIODevice::ReadOnly));
        QCOMPARE(installed.readAll(), program());
        QVERIFY(installed.permissions() & QFileDevice::ExeOwner);
        QVERIFY(!(installed.permissions() & QFileDevice::WriteOther));
        QVERIFY(!QFile::exists(UpdateInstall::DownloadPath()));
        QVERIFY(!QFile::exists(job.deleteFile));
        // The test start really ran (its marker was there and is gone); nothing restarts by itself.
        const auto calls = m_cmds->calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.at(0).program, UpdateInstall::DownloadPath());
        QCOMPARE(calls.at(0).args.mid(0, 2), (QStringList{"-qws", "-V"}));
        QVERIFY(QDir(m_dir->path()).entryList({"*.VOK"}).isEmpty());
        QCOMPARE(m_cmds->syncCount(), 1);
        UpdateInstall::Restart();
        QCOMPARE(m_cmds->lines().last(), QStringLiteral("reboot -f"));
    }

    void refusedDownloads_data()
    {
        QTest::addColumn<QByteArray>("file");
        QByteArray pub, sec;
        QVERIFY(UpdateSignature::GenerateKeyPair(&pub, &sec));
        QByteArray tampered = UpdateSignature::Sign(someProgram(), m_sec);
        tampered[40] = char(tampered[40] ^ 0x20);
        QByteArray badSignature = UpdateSignature::Sign(someProgram(), m_sec);
        badSignature[someProgram().size() + 3] = char(badSignature[someProgram().size() + 3] ^ 1);
        QTest::newRow("unsigned") << someProgram();
        QTest::newRow("signed with another key") << UpdateSignature::Sign(someProgram(), sec);
        QTest::newRow("a program byte changed") << tampered;
        QTest::newRow("a signature byte changed") << badSignature;
        QTest::newRow("the trailer alone") << UpdateSignature::Sign(QByteArray(), m_sec).mid(1);
        QTest::newRow("empty") << QByteArray();
    }
    // A download without a valid signature is deleted; nothing made executable, run or moved, and
    // the old program stays as it was.
    void refusedDownloads()
    {
        QFETCH(QByteArray, file);
        m_web->setFile("/u", file);
        UpdateInstall::Job job{url("/u"), "2.0", m_dir->filePath("APP"), QString(), true};
        QVERIFY(SafeSave::writeAll(job.installPath, "old program").ok);
        QCOMPARE(download(job), UpdateInstall::Outcome::Refused);
        QVERIFY(!QFile::exists(UpdateInstall::DownloadPath()));
        QVERIFY(m_cmds->calls().isEmpty());
        QFile old(job.installPath);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old program"));
    }

    void failedTransfersInstallNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("maxBytes");
        QTest::newRow("not found (404)") << "/missing" << QByteArray();
        QTest::newRow("beyond the size limit") << "/u" << QByteArray("2000");
    }
    void failedTransfersInstallNothing()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, maxBytes);
        if (!maxBytes.isEmpty())
            QSettings(UpdateSignature::SettingsPath(), QSettings::IniFormat).setValue("Update/MaxBytes", maxBytes);
        m_web->setFile("/u", UpdateSignature::Sign(someProgram(), m_sec));
        UpdateInstall::Job job{url(path.toLatin1().constData()), "2.0", m_dir->filePath("APP"), QString(), true};
        QCOMPARE(download(job), UpdateInstall::Outcome::DownloadFailed);
        QVERIFY(!QFile::exists(UpdateInstall::DownloadPath()));
        QVERIFY(!QFile::exists(job.installPath));
        QVERIFY(m_cmds->calls().isEmpty());
    }

    void testStart_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<bool>("hangs");
        for (const TrialPrograms::Program &p : TrialPrograms::all())
            QTest::newRow(p.name) << p.body << p.passes << p.hangs;
    }
    // A signed program is installed only when its test start ended by itself with 0 within the
    // bound and left its marker. Otherwise it is deleted, the old program stays byte for byte, and
    // nothing the trial started still runs.
    void testStart()
    {
        QFETCH(QByteArray, program);
        QFETCH(bool, passes);
        QFETCH(bool, hangs);
        // Room for a busy machine to run the script up to its hang.
        if (hangs)
            NewProgram::s_trialMs = 5000;
        m_web->setFile("/u", UpdateSignature::Sign(program, m_sec));
        UpdateInstall::Job job{url("/u"), "2.0", m_dir->filePath("APP"), m_dir->filePath("keep"), false};
        QVERIFY(SafeSave::writeAll(job.installPath, "old program").ok);
        QVERIFY(SafeSave::writeAll(job.deleteFile, "x").ok);
        QCOMPARE(download(job), passes ? UpdateInstall::Outcome::Installed : UpdateInstall::Outcome::TrialFailed);

        QFile app(job.installPath);
        QVERIFY(app.open(QIODevice::ReadOnly));
        QCOMPARE(app.readAll(), passes ? program : QByteArray("old program"));
        QCOMPARE(QFile::exists(job.deleteFile), !passes);
        // Signed but refused: no executable stays behind, nor a marker.
        QVERIFY(!QFile::exists(UpdateInstall::DownloadPath()));
        QVERIFY(QDir(m_dir->path()).entryList({"*.VOK"}).isEmpty());
        // The test start only (in a group of its own, under the bound set here), then the sync.
        const auto calls = m_cmds->calls();
        QCOMPARE(calls.size(), 1);
        QVERIFY(calls.at(0).asGroup);
        QCOMPARE(calls.at(0).timeoutMs, NewProgram::s_trialMs);
        QCOMPARE(m_cmds->syncCount(), passes ? 1 : 0);
        if (passes)
            return;
        QTRY_VERIFY(TrialPrograms::leftNothingRunning(m_dir->path()));
    }

    // A program that starts but cannot be put in place is deleted too; the old program stays.
    void programThatCannotBeMovedIsDeleted()
    {
        QVERIFY(SafeSave::writeAll(UpdateInstall::DownloadPath(), UpdateSignature::Sign(program(), m_sec)).ok);
        const UpdateInstall::Job job{url("/u"), "2.0", m_dir->filePath("no such folder/APP"), QString(), false};
        QCOMPARE(UpdateInstall::Install(UpdateInstall::DownloadPath(), job, m_pub), UpdateInstall::Outcome::MoveFailed);
        QCOMPARE(m_cmds->calls().size(), 1);   // it passed its test start
        QVERIFY(!QFile::exists(UpdateInstall::DownloadPath()));
        QVERIFY(QDir(m_dir->path()).entryList({"*.VOK"}).isEmpty());
    }

    void targetPath_data()
    {
        QTest::addColumn<QString>("installPath");
        QTest::addColumn<QString>("target");
        QTest::newRow("star for the version") << "/opt/progV*" << "/opt/progV2105";
        QTest::newRow("every star") << "/opt/p*/v*" << "/opt/p2105/v2105";
        QTest::newRow("leading star: as it is") << "*/opt/progV" << "*/opt/progV";
        QTest::newRow("no star") << "/opt/prog" << "/opt/prog";
    }
    void targetPath()
    {
        QFETCH(QString, installPath);
        QTEST(UpdateInstall::TargetPath(installPath, QStringLiteral("2.1.05")), "target");
    }

    void deleteFileAfterInstall_data()
    {
        QTest::addColumn<QString>("deleteText");
        QTest::addColumn<bool>("removed");
        QTest::newRow("one character") << "k" << false;
        QTest::newRow("two characters") << "kk" << true;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("one character among blanks") << " k " << false;
    }
    // The file named for deletion goes only after a whole install, and only when its name has more
    // than one character after trimming.
    void deleteFileAfterInstall()
    {
        QFETCH(QString, deleteText);
        QFETCH(bool, removed);
        const QString cwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir->path()));
        const QString victim = deleteText.trimmed().isEmpty() ? QStringLiteral("k") : deleteText.trimmed();
        QVERIFY(SafeSave::writeAll(victim, "x").ok);
        QVERIFY(SafeSave::writeAll(UpdateInstall::DownloadPath(), UpdateSignature::Sign(program(), m_sec)).ok);
        const UpdateInstall::Job job{url("/u"), "2.0", m_dir->filePath("APP"), deleteText, false};
        const UpdateInstall::Outcome outcome = UpdateInstall::Install(UpdateInstall::DownloadPath(), job, m_pub);
        const bool stillThere = QFile::exists(victim);
        QVERIFY(QDir::setCurrent(cwd));
        QCOMPARE(outcome, UpdateInstall::Outcome::Installed);
        QCOMPARE(!stillThere, removed);
    }

    void unacceptableJobsStartNothing_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("version");
        QTest::newRow("file URL") << "file:///etc/passwd" << "1.0";
        QTest::newRow("ftp URL") << "ftp://127.0.0.1/u" << "1.0";
        QTest::newRow("no host") << "http:///u" << "1.0";
        QTest::newRow("version with a path") << "http://127.0.0.1/u" << "1/../../x";
        QTest::newRow("version too long") << "http://127.0.0.1/u" << QString(33, '1');
        QTest::newRow("empty version") << "http://127.0.0.1/u" << "";
    }
    void unacceptableJobsStartNothing()
    {
        QFETCH(QString, url);
        QFETCH(QString, version);
        UpdateInstall install;
        QVERIFY(!install.Start({url, version, m_dir->filePath("APP"), QString(), false}));
        QVERIFY(m_web->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstUpdateInstall)
#include "tst_updateinstall.moc"
