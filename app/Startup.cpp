#include "app/Startup.h"

#include "acquisition/AppModel.h"
#include "connectivity/WifiCtrl.h"
#include "core/AppPaths.h"
#include "core/CommomUtils.h"
#include "core/CtrlInfo.h"
#include "core/Fonts.h"
#include "core/Globals.h"
#include "core/SaveTemporaries.h"
#include "core/SingleInstance.h"
#include "core/Workers.h"
#include "mainwindow/DlgMain.h"
#include "ui_common/DialogRunner.h"
#include "upload/UploadWorkers.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTranslator>

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcStartup, "zepw.app")

QString LoadTranslation(QTranslator *translator)
{
    QString path = AppPaths::inProgramDir(QStringLiteral("en.qm"));
    // On a desktop the program's directory may be pointed elsewhere; the build puts en.qm beside
    // the executable.
    if (!QFileInfo::exists(path) && QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/en.qm");
        if (QFileInfo::exists(beside))
            path = beside;
    }
    if (translator && !translator->load(path) && gCtrlInfo.m_bDebug)
        qCDebug(lcStartup) << "LoadTranslation(): no translation in" << path << "-------------";
    return path;
}

MarkerResult ApplyMarkerFolders(QTranslator *translator, CAppModel *model)
{
    MarkerResult r;
    if (AppPaths::hasMarkerFolder(QStringLiteral("English.language"))) {
        if (translator)
            QCoreApplication::installTranslator(translator);
        gKeyboardEnglish = 1;
        gLanguage = 1;
        r.english = true;
    }
    if (AppPaths::hasMarkerFolder(QStringLiteral("VOK_Winch.Simulator"))) {
        if (model)
            model->m_bWinchSimulator = true;
        r.winchSimulator = true;
    }
    if (AppPaths::hasMarkerFolder(QStringLiteral("VOK_SampleFromFile"))) {
        if (model)
            model->m_bFileSignalSource = true;
        r.fileSignalSource = true;
    }
    return r;
}

void StartGlobalWorkers()
{
    // The program's one Wi-Fi worker goes to gCtrlInfo, gCtrlInfoBak and the upload item's record
    // alike. The records never delete it; the shutdown stops it.
    CCtrlInfo::InstallWorkerFactory([] {
        auto *worker = new QWifiCtrl(nullptr);
        worker->Start();
        return worker;
    });
    EnsureUploadMaster();
}

bool ShutdownWorkers(int timeoutMs) { return Workers::StopAll(timeoutMs); }

namespace {
// SIGTERM and SIGINT (a desktop session ending, Ctrl+C) close the main window, so that they take the
// same shutdown path as the quit button.
int signalPipe[2] = {-1, -1};

void OnTerminateSignal(int)
{
    const char c = 1;
    const ssize_t n = ::write(signalPipe[1], &c, 1);
    (void)n;
}

// Installed before anything slow, so that a signal during start-up is kept in the pipe and closes the
// window as soon as its loop runs, instead of killing the program.
void InstallTerminateHandler()
{
    if (signalPipe[0] >= 0 || ::pipe(signalPipe) != 0)
        return;
    struct sigaction sa {};
    sa.sa_handler = OnTerminateSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

void CloseOnTerminateSignal(CDlgMain *window)
{
    if (signalPipe[0] < 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char c;
        const ssize_t n = ::read(signalPipe[0], &c, 1);
        (void)n;
        // The quit button's shutdown without its question. Dialogs the window has open (a keypad,
        // the keyboard, a message) run loops of their own: end them first, newest first, so the
        // window's own loop can end; hiding then ends it whatever the window does on close.
        for (int guard = 0; guard < 32; ++guard) {
            auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!modal || modal == window)
                break;
            modal->reject();
            modal->hide();
        }
        window->Shutdown();
        window->hide();
    });
}
} // namespace

bool TrialStartStamp(int argc, char *argv[], QString *stamp)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "-V") != 0)
            continue;
        const QString text = i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        // The installers' stamp is the time as yyyyMMddhhmmss.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,14}$"));
        *stamp = digits.match(text).hasMatch() ? text : QString();
        return true;
    }
    return false;
}

bool WriteTrialMarker(const QString &stamp)
{
    QFile marker(AppPaths::inProgramDir(stamp + QStringLiteral(".VOK")));
    if (!marker.open(QIODevice::WriteOnly))
        return false;
    marker.close();
    return marker.error() == QFileDevice::NoError;
}

int RunApplication(int argc, char *argv[])
{
    // A test start only shows that this program runs here: no guard, no window, no settings read.
    QString stamp;
    if (TrialStartStamp(argc, argv, &stamp)) {
        if (stamp.isEmpty())
            return 2;
        QCoreApplication core(argc, argv);
        return WriteTrialMarker(stamp) ? 0 : 1;
    }
    InstallTerminateHandler();
    // Stale save temporaries are those older than this moment.
    ProcessStartTime();
    QCoreApplication::addLibraryPath(QStringLiteral("./plugins"));
    // Texts are Unicode throughout; GBK is used only for the bytes of files (core/Gbk.h).

    QApplication app(argc, argv);
    CSingleInstance single(QString::fromLatin1(kSingleInstanceId), AppPaths::programDir());
    const QString wakeUp = QString::fromLatin1(kWakeUpMessage);
    if (single.sendMessage(wakeUp, kWakeUpTimeoutMs))
        return 0;
    // Two starts at the same moment: the one that loses the name hands its message to the other.
    if (!single.listen() && single.sendMessage(wakeUp, kWakeUpTimeoutMs))
        return 0;

    StartGlobalWorkers();
    InstallFontSubstitutions();

    gUseDesktopRect = 1;
    QVOKCommomUtils::LoadSysBaseConfig();

    QTranslator translator;
    LoadTranslation(&translator);
    ApplyMarkerFolders(&translator, CAppModel::Instance());

    QApplication::setStyle(QStringLiteral("windows"));

    {
        CDlgMain window(nullptr);
        // The window has nothing to do with a later start's message.
        QObject::connect(&single, &CSingleInstance::messageReceived, &window, [](const QString &message) {
            if (gCtrlInfo.m_bDebug)
                qCDebug(lcStartup) << "message from a later start:" << message;
        });
        CloseOnTerminateSignal(&window);
        DialogRunner::exec(&window);
        // Workers first: they may still post to the window.
        if (!ShutdownWorkers()) {
            // A worker that would not end must not meet the destructors.
            fflush(nullptr);
            ::_exit(0);
        }
    }
    return 0;
}
