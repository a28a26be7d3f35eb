/*
 * Runs outside programs through QProcess for whichever PlatformCommands layer is active. Callers
 * get that layer from instance(), which falls back to the SystemCommands object held here when
 * none is installed. run() and startDetached() check onDevice() and isDestructive() first, so a
 * desktop only logs the listed commands. The methods that wait share one pattern: up to 5 s for
 * the start, up to timeoutMs for the end, then a kill, with -1 for a run that gave no normal exit
 * code.
 */
#include "core/PlatformCommands.h"

#include <QAtomicPointer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPlatform, "zepw.platform")

namespace {
SystemCommands systemCommands;
QAtomicPointer<PlatformCommands> gActive(nullptr);
} // namespace

PlatformCommands *PlatformCommands::instance()
{
    // Pairs with the release store in setInstance(): a thread that sees a new pointer also sees
    // the finished object behind it.
    PlatformCommands *p = gActive.loadAcquire();
    return p ? p : &systemCommands;
}

void PlatformCommands::setInstance(PlatformCommands *commands) { gActive.storeRelease(commands); }

bool PlatformCommands::onDevice() { return qgetenv("ZEPW_DEVICE") == "1"; }

bool PlatformCommands::isDestructive(const QString &program)
{
    static const QStringList kDestructive = {"reboot", "killall", "ifconfig", "mount", "umount",
                                             "udhcpc", "poweroff", "hwclock", "date", "iwconfig",
                                             "wpa_supplicant", "wpa_cli", "route"};
    // Only the file name counts, so "/sbin/reboot" matches "reboot". The match is whole and
    // case-sensitive.
    return kDestructive.contains(QFileInfo(program).fileName());
}

int SystemCommands::run(const QString &program, const QStringList &args, int timeoutMs)
{
    if (!onDevice() && isDestructive(program)) {
        qCInfo(lcPlatform).noquote() << "desktop: not running" << program << args.join(' ');
        return 0;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return -1;
    if (!p.waitForFinished(timeoutMs)) {
        // kill() only sends the signal; the short wait lets the process end before p is destroyed.
        p.kill();
        p.waitForFinished(1000);
        return -1;
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

int SystemCommands::runFiltered(const QString &program, const QStringList &args, const QString &inputFile,
                                const QString &outputFile, int timeoutMs)
{
    QProcess p;
    p.setStandardInputFile(inputFile);
    p.setStandardOutputFile(outputFile, QIODevice::Truncate);
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return -1;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return -1;
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

int SystemCommands::runAsGroup(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess p;
    // Its output is not read: a pipe nobody empties would stop a talkative program.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    // Runs in the child before the program is loaded, so children started later inherit the group.
    // The group number equals the child's process id, which is what the kill below relies on.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return -1;
    // Taken before waiting, because QProcess reports 0 once the process has ended.
    const pid_t group = pid_t(p.processId());
    const bool ended = p.waitForFinished(timeoutMs);
    // The group keeps its number while any member lives, so this reaches only what it started.
    if (group > 0)
        ::kill(-group, SIGKILL);
    if (!ended) {
        p.waitForFinished(1000);
        return -1;
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

bool SystemCommands::startDetached(const QString &program, const QStringList &args)
{
    if (!onDevice() && isDestructive(program)) {
        qCInfo(lcPlatform).noquote() << "desktop: not starting" << program << args.join(' ');
        return true;
    }
    return QProcess::startDetached(program, args);
}

void SystemCommands::sync() { ::sync(); }
