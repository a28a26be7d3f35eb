#pragma once
// New programs for the test start of an update, each a shell script started as
// "<folder>/update -qws -V <stamp>" (its marker is "<folder>/<stamp>.VOK"): one that passes, and the
// ways one fails after or without writing its marker. Every failing one starts a child that would
// outlive it and writes "<its pid> <the child's pid>" into trial.pids beside itself, so that a test
// can see that nothing of the trial is left running (should it be, it ends by itself in 5 minutes).
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <signal.h>

namespace TrialPrograms {

struct Program {
    const char *name;
    QByteArray body;
    bool passes = false;
    bool hangs = false;
};

// Some bulk behind the script, so that a transfer takes several reads.
inline QByteArray script(const QByteArray &body)
{
    QByteArray p = "#!/bin/sh\n" + body + "\nexit 0\n#";
    for (int i = 0; i < 5000; ++i)
        p.append(char('a' + (i * 131 + 7) % 26));
    return p + '\n';
}

inline QList<Program> all()
{
    const QByteArray marker = ": > \"${0%/*}/$3.VOK\"\n";
    const QByteArray child = "sleep 300 &\necho $$ $! > \"${0%/*}/trial.pids\"\n";
    return {
        {"writes its marker and exits 0", script(marker), true, false},
        {"writes its marker and hangs", script(marker + child + "exec sleep 300"), false, true},
        {"writes its marker and exits 3", script(marker + child + "exit 3"), false, false},
        {"exits 0 without its marker", script(child + "exit 0"), false, false},
        {"writes its marker and crashes", script(marker + child + "kill -SEGV $$"), false, false},
    };
}

// The processes a failing trial recorded in the folder (empty when it recorded none).
inline QList<qint64> recordedPids(const QString &folder)
{
    QFile f(folder + QStringLiteral("/trial.pids"));
    QList<qint64> pids;
    if (!f.open(QIODevice::ReadOnly))
        return pids;
    for (const QByteArray &word : f.readAll().simplified().split(' '))
        if (const qint64 pid = word.toLongLong(); pid > 0)
            pids << pid;
    return pids;
}

// True when the process no longer runs (gone, or dead and not yet reaped by its new parent).
inline bool ended(qint64 pid)
{
    if (::kill(pid_t(pid), 0) != 0)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray s = stat.readAll();
    const int close = s.lastIndexOf(')');
    return close > 0 && s.mid(close + 2, 1) == "Z";
}

// True when the failing trial recorded itself and its child in the folder and neither runs any more.
inline bool leftNothingRunning(const QString &folder)
{
    const QList<qint64> pids = recordedPids(folder);
    if (pids.size() != 2)
        return false;
    for (const qint64 pid : pids)
        if (!ended(pid))
            return false;
    return true;
}

} // namespace TrialPrograms
