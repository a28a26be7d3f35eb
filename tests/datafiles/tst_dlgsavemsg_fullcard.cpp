// Saves on a full or read-only card: the parameter file, the device configuration, the base
// configuration and the data files of a run. Each failed save leaves the older file byte for byte,
// tells the operator, and a retry once there is room again saves the new content.
#include "RunFixture.h"
#include "fakes/FreePort.h"
#include "fakes/RecordingCommands.h"
#include "fakes/SmallFileSystem.h"

#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/engine/AcqControl.h"
#include "acquisition/engine/QueryThread.h"
#include "core/AppPaths.h"
#include "core/CommomUtils.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "core/PeerAddress.h"
#include "core/SampleDataList.h"
#include "datafiles/DataFileHost.h"
#include "datafiles/PileFileWriter.h"
#include "datafiles/ui/DlgSaveMsg.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/SettingsSave.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <cerrno>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Stands in for the main window of the save prompt.
class Host : public QWidget, public CDataFileHost
{
public:
    void InitSampleDataList(int len) override
    {
        RunFixture::newLists(gSampleData, len);
        RunFixture::newLists(gOrgSampleData, len);
    }
    void OnReadFileProgress(int, int) override {}
    void UploadSavedFile(bool) override {}
    void RestartQueryThread() override {}
    void ResetAfterSave() override {}
};

// The texts of every dialog the operator is shown; each is acknowledged.
struct Operator {
    QStringList seen;
    DialogRunner::ScopedScript script{[this](QDialog *d) {
        for (QLabel *l : d->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                seen << l->text();
        return 1;
    }};
};

enum Kind { ParameterFile, DeviceFile, BaseConfig, DataFiles };
enum Fault { Full, ReadOnly };

} // namespace

class TstSavesOnFullCard : public QObject
{
    Q_OBJECT

    RecordingCommands m_commands;
    QString m_app;

    QString root() const { return m_app + QStringLiteral("/ZEP_MUR-FILE"); }
    QString dataFile() const { return root() + QStringLiteral("/工程/1#.LMO"); }

    static void makeFault(Fault f)
    {
        if (f == Full)
            SmallFileSystem::fill();
        else
            SmallFileSystem::setReadOnly(true);
    }

    // One save of the kind with content that differs by `version`; true when it was saved. The
    // settings kinds report to the operator as their callers do.
    bool save(Kind kind, int version)
    {
        switch (kind) {
        case ParameterFile:
            gCtrlInfo.m_strTester = QStringLiteral("测试员%1").arg(version);
            return ReportSettingsSave(gCtrlInfo.SaveParaFile());
        case DeviceFile:
            CAppModel::Instance()->m_ctrlParam.nWindSpeed1 = 1000 + version;
            return ReportSettingsSave(CAppModel::Instance()->SaveINIFile());
        case BaseConfig:
            gScreensaverLevel = version;
            return ReportSettingsSave(QVOKCommomUtils::SaveSysBaseConfig());
        case DataFiles:
            return savePrompt(version);
        }
        return false;
    }
    QStringList paths(Kind kind) const
    {
        switch (kind) {
        case ParameterFile: return {CCtrlInfo::GetParaFilePath()};
        case DeviceFile: return {CAppModel::ConfigFilePath()};
        case BaseConfig: return {QVOKCommomUtils::GetSysBaseConfigPath()};
        case DataFiles: return {dataFile(), dataFile() + QStringLiteral("T")};
        }
        return {};
    }

    // The operator presses Save on the prompt at the end of a run of `steps` steps.
    bool savePrompt(int steps)
    {
        gCtrlInfo.m_strDataRoot = root();
        gCtrlInfo.m_strProjectPath = QStringLiteral("工程");
        gCtrlInfo.m_strDataFile = dataFile();
        RunFixture::makeRun(gCtrlInfo, {true, true}, steps, 32);
        gRunState = RUN_AUTO_END;
        QueryThread thread;
        CQueryThreadControl control(&thread);
        Host host;
        CDlgSaveMsg dlg(&host);
        dlg.m_pQueryThread = &control;
        dlg.ResetState();
        dlg.show();
        QTest::mouseClick(dlg.findChild<QPushButton *>("BtnSave"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
        return dlg.result() == QDialog::Accepted;
    }

private slots:
    void initTestCase()
    {
        qInfo() << (SmallFileSystem::real() ? "a private tmpfs" : "injected faults") << SmallFileSystem::dir();
        m_app = SmallFileSystem::dir() + QStringLiteral("/app");
        QVERIFY(QDir().mkpath(m_app));
        AppPaths::setProgramDir(m_app);
        const quint16 port = FreePort::tcp();
        QVERIFY(port != 0);
        PeerAddress::setOverride(Peer::UnitPort, QString::number(port));
    }
    void cleanup()
    {
        SmallFileSystem::release();
        RunFixture::clearLists();
    }

    void olderFileSurvives_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        const QString settings = QStringLiteral("保存参数失败！");
        const QString data = QStringLiteral("保存文件失败！");
        QTest::newRow("parameter file, full") << int(ParameterFile) << int(Full) << settings;
        QTest::newRow("parameter file, read-only") << int(ParameterFile) << int(ReadOnly) << settings;
        QTest::newRow("device file, full") << int(DeviceFile) << int(Full) << settings;
        QTest::newRow("device file, read-only") << int(DeviceFile) << int(ReadOnly) << settings;
        QTest::newRow("base configuration, full") << int(BaseConfig) << int(Full) << settings;
        QTest::newRow("base configuration, read-only") << int(BaseConfig) << int(ReadOnly) << settings;
        QTest::newRow("data files, full") << int(DataFiles) << int(Full) << data;
        QTest::newRow("data files, read-only") << int(DataFiles) << int(ReadOnly) << data;
    }
    void olderFileSurvives()
    {
        QFETCH(int, kind);
        QFETCH(int, fault);
        QFETCH(QString, message);
        const Kind k = Kind(kind);
        const QStringList files = paths(k);
        {
            Operator op;
            QVERIFY(save(k, 1));
            QVERIFY(op.seen.isEmpty());
        }
        QList<QByteArray> older;
        for (const QString &f : files) {
            older << readAll(f);
            QVERIFY2(!older.last().isEmpty(), qPrintable(f));
        }
        const QStringList before = QDir(QFileInfo(files.first()).absolutePath()).entryList(QDir::Files | QDir::Hidden);

        makeFault(Fault(fault));
        {
            Operator op;
            QVERIFY(!save(k, 2));
            QVERIFY2(op.seen.contains(message), qPrintable(op.seen.join('|')));
        }
        for (int i = 0; i < files.size(); ++i)
            QVERIFY2(readAll(files.at(i)) == older.at(i), qPrintable(files.at(i)));
        // No temporary or set-aside file is left beside them.
        SmallFileSystem::release();
        QCOMPARE(QDir(QFileInfo(files.first()).absolutePath()).entryList(QDir::Files | QDir::Hidden), before);

        // Room again: the retry saves the new content.
        {
            Operator op;
            QVERIFY(save(k, 3));
            QVERIFY(op.seen.isEmpty());
        }
        for (int i = 0; i < files.size(); ++i)
            QVERIFY2(readAll(files.at(i)) != older.at(i), qPrintable(files.at(i)));
        if (k == ParameterFile) {
            CCtrlInfo loaded;
            loaded.LoadParaFile();
            QCOMPARE(loaded.m_strTester, QStringLiteral("测试员3"));
        }
    }

    // The real shapes of a card that cannot take the file: nothing free, a few hundred kB free (the
    // write is cut short half way), mounted read-only, a folder that may not be written (injected:
    // the administrator the tests run as writes every folder). Each is seen at once: one attempt,
    // the cause named in the report, nothing left on the card. A fault that another attempt may get
    // past (a write error, a file short on disk after its commit) is tried again with one retry
    // fewer until a try with none left has failed: five times for nRetry 3, twice for nRetry 0.
    void hopelessFaultsStopAtOnce_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("nRetry");
        QTest::addColumn<bool>("hopeless");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("cause");
        QTest::newRow("nothing free") << "full" << 3 << true << 1 << qt_error_string(ENOSPC);
        QTest::newRow("a few hundred kB free") << "300k" << 3 << true << 1 << qt_error_string(ENOSPC);
        QTest::newRow("read-only") << "ro" << 3 << true << 1 << qt_error_string(EROFS);
        QTest::newRow("folder not writable") << "eacces" << 3 << true << 1 << qt_error_string(EACCES);
        QTest::newRow("input/output error, three retries") << "eio" << 3 << false << 5 << qt_error_string(EIO);
        QTest::newRow("input/output error, no retry") << "eio" << 0 << false << 2 << qt_error_string(EIO);
        QTest::newRow("short on disk, three retries") << "short" << 3 << false << 5 << QStringLiteral("");
        QTest::newRow("short on disk, no retry") << "short" << 0 << false << 2 << QStringLiteral("");
        // Not a card fault, but one that no retry gets past either.
        QTest::newRow("no such folder") << "nofolder" << 3 << false << 1 << qt_error_string(ENOENT);
    }
    void hopelessFaultsStopAtOnce()
    {
        QFETCH(QString, shape);
        QFETCH(int, nRetry);
        QFETCH(int, attempts);
        QFETCH(QString, cause);
        gCtrlInfo.m_strDataRoot = root();
        // About 600 kB where the card is full: more than the few hundred left; else a small file.
        const bool tight = shape == "full" || shape == "300k";
        RunFixture::makeRun(gCtrlInfo, {true}, tight ? 300 : 10, 1024);
        QVERIFY(QDir().mkpath(root()));
        const QStringList before = QDir(root()).entryList(QDir::Files | QDir::Hidden);
        if (tight) {
            SmallFileSystem::fill();
            if (shape == "300k" && SmallFileSystem::real()) {
                QFile filler(SmallFileSystem::dir() + QStringLiteral("/.filler"));
                QVERIFY(filler.resize(filler.size() - 300 * 1024));
            }
        } else if (shape == "ro") {
            SmallFileSystem::setReadOnly(true);
        } else if (shape == "short") {
            PileFile::shortOnDiskForTests(true);
        } else if (shape != "nofolder") {
            SafeSave::injectErrorForTests(shape == "eacces" ? EACCES : EIO);
        }
        PileFile::SaveReport report;
        const QString path = root() + (shape == "nofolder" ? QStringLiteral("/no such folder/x") : QStringLiteral("/x"));
        const bool saved = PileFile::Save(gCtrlInfo, path, true, nullptr, false, nRetry, {}, &report);
        PileFile::shortOnDiskForTests(false);
        QVERIFY(!saved);
        QTEST(report.hopeless, "hopeless");
        QCOMPARE(report.attempts, attempts);
        QVERIFY2(report.error.startsWith(cause), qPrintable(report.error));
        SmallFileSystem::release();
        if (shape == "short") {
            // Written each time and found short: the size check, not the write, failed.
            QVERIFY2(report.error.contains(QStringLiteral("on disk instead of")), qPrintable(report.error));
            QVERIFY(QFile::remove(report.path));
        }
        QCOMPARE(QDir(root()).entryList(QDir::Files | QDir::Hidden), before);
    }
};

int main(int argc, char **argv)
{
    // Before the toolkit starts any thread: the mount namespace is the process's own.
    SmallFileSystem::begin();
    QApplication app(argc, argv);
    TstSavesOnFullCard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dlgsavemsg_fullcard.moc"
