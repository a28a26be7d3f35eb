#pragma once
// The one door to the platform's shell commands (mount, umount, sync, killall, ifconfig, reboot,
// chmod, udhcpc ...). Commands are a program and an argument list, never a shell string.
// Tests install a recording fake; on a desktop the destructive commands are logged, not run.
#include <QString>
#include <QStringList>

class PlatformCommands
{
public:
    virtual ~PlatformCommands() = default;

    // Runs a program to its end (bounded by timeoutMs). Returns its exit code, or -1 when it could
    // not be started, crashed or timed out.
    virtual int run(const QString &program, const QStringList &args, int timeoutMs = 30000) = 0;
    // Runs a program that reads its standard input from one file and writes its standard output to
    // another (a printer filter onto the printer device). Exit code as run().
    virtual int runFiltered(const QString &program, const QStringList &args, const QString &inputFile,
                            const QString &outputFile, int timeoutMs = 120000) = 0;
    // Runs a program in a process group of its own to its end (bounded by timeoutMs), then kills
    // whatever of that group still runs: the program itself when it timed out, and the children it
    // started and left behind. Exit code as run(). For programs that are only being tried out.
    virtual int runAsGroup(const QString &program, const QStringList &args, int timeoutMs) = 0;
    // Starts a program and does not wait for it.
    virtual bool startDetached(const QString &program, const QStringList &args) = 0;
    // Flushes file buffers to the disk ("sync").
    virtual void sync() = 0;

    // The active layer (a SystemCommands unless a test installed another). Never null.
    static PlatformCommands *instance();
    // Installs a layer (not owned); nullptr restores the system layer.
    static void setInstance(PlatformCommands *commands);

    // True on the instrument itself (environment ZEPW_DEVICE=1); false on a desktop.
    static bool onDevice();
    // Programs that change the machine (reboot, killall, ifconfig, mount, umount, ...): on a desktop
    // these are logged and reported as done.
    static bool isDestructive(const QString &program);
};

// Convenience wrappers.
namespace Platform {
inline int run(const QString &program, const QStringList &args, int timeoutMs = 30000)
{
    return PlatformCommands::instance()->run(program, args, timeoutMs);
}
inline int runFiltered(const QString &program, const QStringList &args, const QString &inputFile,
                       const QString &outputFile, int timeoutMs = 120000)
{
    return PlatformCommands::instance()->runFiltered(program, args, inputFile, outputFile, timeoutMs);
}
inline int runAsGroup(const QString &program, const QStringList &args, int timeoutMs)
{
    return PlatformCommands::instance()->runAsGroup(program, args, timeoutMs);
}
inline bool startDetached(const QString &program, const QStringList &args)
{
    return PlatformCommands::instance()->startDetached(program, args);
}
inline void sync() { PlatformCommands::instance()->sync(); }
} // namespace Platform

class SystemCommands : public PlatformCommands
{
public:
    int run(const QString &program, const QStringList &args, int timeoutMs = 30000) override;
    int runFiltered(const QString &program, const QStringList &args, const QString &inputFile,
                    const QString &outputFile, int timeoutMs = 120000) override;
    int runAsGroup(const QString &program, const QStringList &args, int timeoutMs) override;
    bool startDetached(const QString &program, const QStringList &args) override;
    void sync() override;
};
