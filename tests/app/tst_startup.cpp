// Start-up: the marker folders, the translation, the workers built after the application object, and
// the program itself started twice.
#include "acquisition/AppModel.h"
#include "app/Startup.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "core/SingleInstance.h"
#include "core/Workers.h"
#include "upload/UploadWorkers.h"
#include "connectivity/WifiCtrl.h"

#include <QLocalSocket>
#include <QThread>

#include <csignal>
#include <unistd.h>
#include <QProcess>
#include <QTranslator>
#include <QtTest>

namespace {
QProcessEnvironment ProgramEnvironment(const QString &dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZEPW_APP_DIR", dir);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// True once the process catches SIGTERM (its handler is installed).
bool CatchesTerminate(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
    QTemporaryDir *m_dir = nullptr;

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        AppPaths::setProgramDir(m_dir->path());
        gLanguage = 0;
        gKeyboardEnglish = 0;
        CAppModel::Instance()->m_bWinchSimulator = false;
        CAppModel::Instance()->m_bFileSignalSource = false;
    }
    void cleanup()
    {
        AppPaths::setProgramDir(QString());
        delete m_dir;
    }

    void markerFolders_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("plainFiles");
        QTest::addColumn<int>("baseLanguage");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("keyboardEnglish");
        QTest::addColumn<bool>("simulator");
        QTest::addColumn<bool>("fileSource");
        QTest::newRow("none") << QStringList() << QStringList() << 0 << 0 << 0 << false << false;
        QTest::newRow("none, base says English") << QStringList() << QStringList() << 1 << 1 << 0 << false << false;
        QTest::newRow("English over Chinese base") << QStringList{"English.language"} << QStringList() << 0 << 1 << 1
                                                   << false << false;
        QTest::newRow("both simulators") << QStringList{"VOK_Winch.Simulator", "VOK_SampleFromFile"} << QStringList()
                                         << 0 << 0 << 0 << true << true;
        QTest::newRow("plain files do nothing")
            << QStringList() << QStringList{"English.language", "VOK_Winch.Simulator", "VOK_SampleFromFile"} << 0 << 0
            << 0 << false << false;
    }
    void markerFolders()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, plainFiles);
        QFETCH(int, baseLanguage);
        QFETCH(int, language);
        QFETCH(int, keyboardEnglish);
        QFETCH(bool, simulator);
        QFETCH(bool, fileSource);
        for (const QString &f : folders)
            QVERIFY(QDir(m_dir->path()).mkdir(f));
        for (const QString &f : plainFiles)
            QVERIFY(WriteFile(m_dir->filePath(f), "x"));
        gLanguage = baseLanguage;
        QTranslator translator;
        const MarkerResult r = ApplyMarkerFolders(&translator, CAppModel::Instance());
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(gLanguage, language);
        QCOMPARE(gKeyboardEnglish, keyboardEnglish);
        QCOMPARE(CAppModel::Instance()->m_bWinchSimulator, simulator);
        QCOMPARE(CAppModel::Instance()->m_bFileSignalSource, fileSource);
        QCOMPARE(r.english, keyboardEnglish == 1);
    }

    void englishMarkerInstallsTheBuiltTranslation()
    {
        QVERIFY(QFile::copy(qEnvironmentVariable("PILE_EN_QM"), m_dir->filePath("en.qm")));
        QVERIFY(QDir(m_dir->path()).mkdir("English.language"));
        QTranslator translator;
        QCOMPARE(LoadTranslation(&translator), m_dir->filePath("en.qm"));
        QVERIFY(!translator.isEmpty());
        ApplyMarkerFolders(&translator, CAppModel::Instance());
        QCOMPARE(QCoreApplication::translate("QObject", "自动判读"), QString("Auto Judge"));
        // Records built now take the English defaults.
        CCtrlInfo r;
        QCOMPARE(r.m_strStandard, QString("Highway"));
        // The lifting mode is stored as the screen's text and compared with the record's: in English
        // both must read the same, or the acquisition mistakes the mode.
        for (const char *mode : {"自动提升", "无线自动提升", "手动提升", "手动(4s/m)", "手动(6s/m)", "模拟提升"}) {
            const QString record = QCoreApplication::translate("QObject", mode);
            QVERIFY2(record != QString::fromUtf8(mode), mode);
            QCOMPARE(record, QCoreApplication::translate("CDlgMain", mode));
        }
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(QCoreApplication::translate("QObject", "自动判读"), QString("自动判读"));
    }

    void translationIsInTheResources()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/Language/English.qm"));
        QCOMPARE(translator.translate("CDlgMain", "确定要退出吗?"), QString("Sure you want to exit?"));
    }

    void missingTranslationStillInstallsWithTheMarker()
    {
        QVERIFY(QDir(m_dir->path()).mkdir("English.language"));
        QTranslator translator;
        LoadTranslation(&translator);
        QVERIFY(translator.isEmpty());
        const MarkerResult r = ApplyMarkerFolders(&translator, nullptr);
        QVERIFY(r.english);
        QCOMPARE(gLanguage, 1);
        QCOMPARE(QCoreApplication::translate("QObject", "自动判读"), QString("自动判读"));
        QCoreApplication::removeTranslator(&translator);
    }

    void workersStartAfterTheApplicationAndStopInOnePlace()
    {
        StartGlobalWorkers();
        QVERIFY(gCtrlInfo.pWifiCtrl);
        // One Wi-Fi worker for the program: the three records share it. Beside it run the upload
        // master and its six senders, which a start-up leaves stopped.
        QCOMPARE(gCtrlInfoBak.pWifiCtrl, gCtrlInfo.pWifiCtrl);
        QVERIFY(gUploadThreadCtrl);
        QCOMPARE(gUploadThreadCtrl->m_uploadItem.CtrlInfo().pWifiCtrl, gCtrlInfo.pWifiCtrl);
        QCOMPARE(Workers::RunningCount(), 1);
        QVERIFY(ShutdownWorkers(2000));
        QCOMPARE(Workers::RunningCount(), 0);
        CCtrlInfo::RemoveWorkerFactory();
    }

    void singleInstanceHandsOverItsMessage()
    {
        CSingleInstance first(kSingleInstanceId, m_dir->path());
        CSingleInstance second(kSingleInstanceId, m_dir->path());
        CSingleInstance elsewhere(kSingleInstanceId, m_dir->path() + "/other");
        QVERIFY(first.serverName() == second.serverName());
        QVERIFY(first.serverName() != elsewhere.serverName());
        QVERIFY(!first.serverName().contains(' '));
        QVERIFY(!second.sendMessage(kWakeUpMessage, 300)); // nobody runs yet
        QVERIFY(first.listen());
        QSignalSpy got(&first, &CSingleInstance::messageReceived);
        bool delivered = false;
        // The sender blocks; the running instance answers from its event loop, here another thread.
        QThread *sender = QThread::create([&] {
            CSingleInstance s(kSingleInstanceId, m_dir->path());
            delivered = s.sendMessage(kWakeUpMessage, 5000);
        });
        sender->start();
        QTRY_VERIFY(sender->isFinished());
        delete sender;
        QVERIFY(delivered);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0][0].toString(), QString("Wake up!"));
    }

    void staleNameIsTakenOver()
    {
        // What a process that died leaves behind: the name's file, and nobody answering on it.
        CSingleInstance a(kSingleInstanceId, m_dir->path());
        const QString leftover = QDir::tempPath() + "/" + a.serverName();
        QVERIFY(WriteFile(leftover, ""));
        QVERIFY(a.listen());
        CSingleInstance b(kSingleInstanceId, m_dir->path());
        QVERIFY(!b.listen()); // a live one is not taken over
    }

    // A stop request during start-up (a service manager, a desktop session ending) is not a kill: as
    // soon as the handler is there, the program ends through its own shutdown with 0.
    void terminateDuringStartUpEndsCleanly_data()
    {
        QTest::addColumn<int>("delayMs");
        for (int ms : {0, 5, 20, 50, 150, 400})
            QTest::addRow("%d ms after the handler", ms) << ms;
    }
    void terminateDuringStartUpEndsCleanly()
    {
        QFETCH(int, delayMs);
        const QString exe = qEnvironmentVariable("ZEPW_EXE");
        QVERIFY2(QFileInfo(exe).isExecutable(), qPrintable(exe));
        QProcess p;
        p.setProcessEnvironment(ProgramEnvironment(m_dir->path()));
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(exe, {});
        QVERIFY(p.waitForStarted(30000));
        QElapsedTimer t;
        t.start();
        while (!CatchesTerminate(p.processId()) && t.elapsed() < 30000)
            QThread::usleep(200);
        QVERIFY(CatchesTerminate(p.processId()));
        if (delayMs > 0)
            QThread::msleep(delayMs);
        p.terminate();
        QVERIFY(p.waitForFinished(30000));
        const QByteArray out = p.readAll();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(!out.contains("AddressSanitizer"), out.constData());
        QVERIFY2(!out.contains("runtime error"), out.constData());
    }

    void trialStart_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("left");   // files beside the program afterwards
        QTest::newRow("as the installers start it") << QStringList{"-qws", "-V", "20260101000000"} << 0
                                                    << QStringList{"20260101000000.VOK"};
        QTest::newRow("without -qws") << QStringList{"-V", "7"} << 0 << QStringList{"7.VOK"};
        QTest::newRow("no stamp") << QStringList{"-qws", "-V"} << 2 << QStringList{};
        QTest::newRow("a path for a stamp") << QStringList{"-qws", "-V", "../20260101000000"} << 2 << QStringList{};
        QTest::newRow("letters") << QStringList{"-qws", "-V", "2026x"} << 2 << QStringList{};
        QTest::newRow("longer than the installers' stamp") << QStringList{"-V", "202601010000001"} << 2
                                                           << QStringList{};
    }
    // A test start (how both installers try a new program) leaves its marker beside the program and
    // ends with 0 before anything else: no display is opened (the platform named here does not
    // exist), and the guard of a program already running there does not stop it.
    void trialStart()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QStringList, left);
        const QString exe = qEnvironmentVariable("ZEPW_EXE");
        QVERIFY2(QFileInfo(exe).isExecutable(), qPrintable(exe));
        // A fresh program folder: the program itself in it, found by its own path.
        const QString program = m_dir->filePath("update");
        if (::link(QFile::encodeName(exe).constData(), QFile::encodeName(program).constData()) != 0)
            QVERIFY(QFile::copy(exe, program));
        CSingleInstance running(kSingleInstanceId, m_dir->path());
        QVERIFY(running.listen());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("ZEPW_APP_DIR");
        env.insert("QT_QPA_PLATFORM", "no-such-platform");
        QTemporaryDir elsewhere;   // the working folder is not the program's
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(elsewhere.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        QVERIFY(p.waitForFinished(30000));
        const QByteArray out = p.readAll();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == exitCode, out.constData());
        QStringList files = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll("update");
        QCOMPARE(files, left);
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

    void secondStartExitsWhileTheFirstRuns()
    {
        const QString exe = qEnvironmentVariable("ZEPW_EXE");
        QVERIFY2(QFileInfo(exe).isExecutable(), qPrintable(exe));
        QProcess first;
        first.setProcessEnvironment(ProgramEnvironment(m_dir->path()));
        first.setProcessChannelMode(QProcess::MergedChannels);
        first.start(exe, {});
        QVERIFY(first.waitForStarted(30000));
        // Running once its name answers.
        const QString name = CSingleInstance(kSingleInstanceId, m_dir->path()).serverName();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QLocalSocket probe;
                probe.connectToServer(name);
                return probe.waitForConnected(200);
            }(),
            20000);

        QProcess second;
        second.setProcessEnvironment(ProgramEnvironment(m_dir->path()));
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(exe, {});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(!QFile::exists(m_dir->filePath("ZEPW_MUR.ini"))); // nothing was saved by either

        // Let the first work a while (links, timers, the unit watchdog's first re-link after 6 s), then
        // end it through the window's own shutdown path: 0 and no complaint. Not a wait for a state:
        // the time it runs; a busy machine lets it do less in it, which fails nothing sound.
        QTest::qWait(7000);
        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        QVERIFY(first.waitForFinished(30000));
        const QByteArray out = first.readAll() + second.readAll();
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QVERIFY2(!out.contains("Destroyed while thread"), out.constData());
        QVERIFY2(!out.contains("AddressSanitizer"), out.constData());
        QVERIFY2(!out.contains("runtime error"), out.constData());
        QVERIFY2(!out.contains("pure virtual"), out.constData());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
