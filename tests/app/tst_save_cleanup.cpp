// A save killed between its temporary and the swap leaves a whole copy beside its target; the next
// start removes it, for every file the program writes, wherever it writes it.
#include "acquisition/AppModel.h"
#include "analysis/AnaParam.h"
#include "analysis/AnaReport.h"
#include "analysis/AnaTestUtil.h"
#include "analysis/HoleDataFile.h"
#include "analysis/HoleFileBuilder.h"
#include "connectivity/WifiIni.h"
#include "core/AppPaths.h"
#include "core/CommomUtils.h"
#include "core/CtrlInfo.h"
#include "core/SafeSave.h"
#include "core/SaveTemporaries.h"
#include "core/UpdateSignature.h"
#include "datafiles/PeltoDatFile.h"
#include "datafiles/PileFileWriter.h"
#include "datafiles/RunFixture.h"
#include "mainwindow/SaveCleanup.h"
#include "upload/AddressBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Set in main(): the toolkit names its save temporaries (as on a card whose file system cannot
// hold unnamed ones) because this process sees no /proc.
bool gNamedTemporaries = false;

enum Writer { ParameterFile, DeviceFile, BaseConfig, AddressBookFile, WifiList, DataFile, AnalysisLms };

// What a save of the target left beside it: "<target>.XXXXXX".
QStringList strays(const QString &target)
{
    QStringList out;
    const QFileInfo t(target);
    for (const QString &name : QDir(t.absolutePath()).entryList(QDir::Files | QDir::Hidden))
        if (IsSaveTemporaryOf(name, {t.fileName()}))
            out << name;
    return out;
}

} // namespace

class TstSaveCleanup : public QObject
{
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;
    QString dataRoot() const { return m_dir->filePath(QStringLiteral("ZEP_MUR-FILE")); }
    // The current project, and another one a file was opened from for analysis.
    QString project() const { return dataRoot() + QStringLiteral("/工程A"); }
    QString otherProject() const { return dataRoot() + QStringLiteral("/工程B"); }

    // Runs one save of the writer; its target.
    QString save(Writer w)
    {
        switch (w) {
        case ParameterFile:
            gCtrlInfo.SaveParaFile();
            return CCtrlInfo::GetParaFilePath();
        case DeviceFile:
            CAppModel::Instance()->SaveINIFile();
            return CAppModel::ConfigFilePath();
        case BaseConfig:
            QVOKCommomUtils::SaveSysBaseConfig();
            return QVOKCommomUtils::GetSysBaseConfigPath();
        case AddressBookFile:
            AddressBook::Save(AddressBook::FilePath(), {AddressBook::DefaultAddress()});
            return AddressBook::FilePath();
        case WifiList:
            WifiIni::Save(WifiIni::Path(), "[wifi]\n");
            return WifiIni::Path();
        case DataFile: {
            RunFixture::makeRun(gCtrlInfo, {true, true}, 4, 32);
            const QString path = project() + QStringLiteral("/P1");
            PileFile::Save(gCtrlInfo, path, true, nullptr, false, 0);
            return PileFile::MainFileName(path);
        }
        case AnalysisLms: {
            HoleFileBuilder::Spec s;
            s.traces = 3;
            s.samples = 16;
            CHoleDataFile o;
            const QString opened = otherProject() + QStringLiteral("/P2.LMO");
            QFile f(opened);
            if (!f.open(QIODevice::WriteOnly) || f.write(HoleFileBuilder::container(s)) < 0)
                return QString();
            f.close();
            if (readBySuffix(o, opened) != 1)
                return QString();
            o.WriteLMSFile();
            return o.ResultPath("LMS");
        }
        }
        return QString();
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        AppPaths::setProgramDir(m_dir->path());
        gCtrlInfo.m_strDataRoot = dataRoot();
        QVERIFY(QDir().mkpath(project()));
        QVERIFY(QDir().mkpath(otherProject()));
        gAnaParam.m_nCodecFlag = 1;
    }
    void cleanup()
    {
        RunFixture::clearLists();
        AppPaths::setProgramDir(QString());
        delete m_dir;
    }

    void everyTargetIsCovered_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("onDevice");
        // Rows are built before init(): "@" a file of the program's folder, "#" a path below the data
        // root, else a writer's own path function (asked in the row's program folder).
        const QString a = QStringLiteral("/工程A/P1");
        const auto row = [](const char *name, const QString &target, bool device = false) {
            QTest::newRow(name) << target << device;
        };
        row("parameter file", "@" + QFileInfo(CCtrlInfo::GetParaFilePath()).fileName());
        row("base configuration", "@" + QFileInfo(QVOKCommomUtils::GetSysBaseConfigPath()).fileName());
        row("device file", "@" + QFileInfo(CAppModel::ConfigFilePath()).fileName());
        row("update key", "@" + QFileInfo(UpdateSignature::SettingsPath()).fileName());
        row("upload address book", "@" + QFileInfo(AddressBook::FilePath()).fileName());
        row("Wi-Fi list on a desktop", "wifi");
        row("Wi-Fi secret on a desktop", "secret");
        row("Wi-Fi list on the instrument", "wifi", true);
        row("Wi-Fi secret on the instrument", "secret", true);
        row("data file", "#" + PileFile::MainFileName(a));
        row("data file copy", "#" + PileFile::CopyFileName(a));
        row("winch log", "#" + a + ".CSV");
        row("test record text", "pelto-text");
        row("test record waves", "pelto-record");
        row("analysis .LMO of a file from another project", "#/工程B/SP2.LMO");
        row("analysis .LMD of a file from another project", "#/工程B/SP2.LMD");
        row("analysis .LMS of a file from another project", "#/工程B/SP2.LMS");
        for (const QString &suffix : CAnaReport::ReportSuffixes())
            QTest::newRow(qPrintable("analysis report S*" + suffix)) << "#/工程B/SP2" + suffix << false;
    }
    // Each writer's temporary, "<target>.XXXXXX", matches a pattern the start-up clean-up uses in
    // the folder the writer writes into.
    void everyTargetIsCovered()
    {
        QFETCH(QString, target);
        QFETCH(bool, onDevice);
        if (onDevice)
            qputenv("ZEPW_DEVICE", "1");
        QString path;
        if (target.startsWith('@'))
            path = AppPaths::inProgramDir(target.mid(1));
        else if (target.startsWith('#'))
            path = dataRoot() + target.mid(1);
        else if (target == "wifi")
            path = WifiIni::Path();
        else if (target == "secret")
            path = WifiIni::SecretPath();
        else {
            CCtrlInfo info;
            info.m_strDataFile = project() + QStringLiteral("/P1.LMO");
            const QString text = CPeltoDatFile::TextFilePath(info);
            path = target == "pelto-text" ? text : CPeltoDatFile::RecordFilePath(text);
        }
        const QList<SaveCleanupFolder> folders = SaveCleanupFolders(dataRoot());
        qunsetenv("ZEPW_DEVICE");
        QVERIFY2(!path.isEmpty(), "no target");
        const QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
        const QString temporary = QFileInfo(path).fileName() + QStringLiteral(".aB3xY9");
        bool covered = false;
        for (const SaveCleanupFolder &f : folders)
            covered = covered || (f.folder == folder && IsSaveTemporaryOf(temporary, f.targets));
        QVERIFY2(covered, qPrintable(path));
    }

    void killedSaveLeavesNoStray_data()
    {
        QTest::addColumn<int>("writer");
        QTest::newRow("parameter file (checked save)") << int(ParameterFile);
        QTest::newRow("device file (whole-file save)") << int(DeviceFile);
        QTest::newRow("base configuration (whole-file save)") << int(BaseConfig);
        QTest::newRow("upload address book") << int(AddressBookFile);
        QTest::newRow("Wi-Fi list") << int(WifiList);
        QTest::newRow("data file") << int(DataFile);
        QTest::newRow("analysis .LMS beside a file of another project") << int(AnalysisLms);
    }
    // The writer's process ends where a kill leaves the most: written, flushed, not yet swapped in.
    // The next start's clean-up leaves the folder as it was before the save.
    void killedSaveLeavesNoStray()
    {
        QFETCH(int, writer);
        const Writer w = Writer(writer);
        // An older whole file first, which must survive.
        const QString target = save(w);
        QVERIFY2(QFile::exists(target), qPrintable(target));
        QFile older(target);
        QVERIFY(older.open(QIODevice::ReadOnly));
        const QByteArray olderBytes = older.readAll();
        older.close();
        const QString folder = QFileInfo(target).absolutePath();
        QCOMPARE(strays(target), QStringList());
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);

        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            SafeSave::exitBeforeCommitForTests();
            save(w);
            ::_exit(1);   // never got to its commit
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const QStringList left = strays(target);
        if (gNamedTemporaries) {
            QCOMPARE(left.size(), 1);
            QVERIFY2(left.first().startsWith(QFileInfo(target).fileName() + '.'), qPrintable(left.first()));
        }

        // The next start: its clock is past everything the killed save wrote.
        RemoveStaleSaveTemporariesEverywhere(dataRoot(), QDateTime::currentDateTime().addSecs(1));
        QCOMPARE(strays(target), QStringList());
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
        QVERIFY(older.open(QIODevice::ReadOnly));
        QCOMPARE(older.readAll(), olderBytes);
    }
};

int main(int argc, char **argv)
{
    // A mount namespace of this process without /proc, before the toolkit first looks for it.
    if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && umount2("/proc", MNT_DETACH) == 0)
        gNamedTemporaries = true;
    qInfo() << (gNamedTemporaries ? "named save temporaries" : "the file system may keep temporaries unnamed");
    QCoreApplication app(argc, argv);
    TstSaveCleanup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_save_cleanup.moc"
