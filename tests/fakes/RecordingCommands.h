/*
 * Takes the place of the PlatformCommands instance for its own lifetime and logs calls in the
 * order they arrive. The run variants log first, then answer from the exit-code table or, for a
 * pass-through program, hand the call to m_system and return its result. A test sets codes and
 * pass-through programs first, runs the code under test, then reads calls() or lines().
 */
#pragma once
// Platform command layer for tests: records every call and answers with scripted codes; it runs
// nothing but the programs a test names with passThrough() (a real Ghostscript, a real filter).
#include "core/PlatformCommands.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

class RecordingCommands : public PlatformCommands
{
public:
    struct Call {
        QString program;
        QStringList args;
        bool detached = false;
        int timeoutMs = 0;
        bool asGroup = false;
        QString line() const { return (QStringList{program} + args).join(' '); }
    };

    // The destructor resets the instance to null rather than to the previous one, so two of these
    // must not overlap.
    RecordingCommands() { PlatformCommands::setInstance(this); }
    ~RecordingCommands() override { PlatformCommands::setInstance(nullptr); }

    int run(const QString &program, const QStringList &args, int timeoutMs = 30000) override
    {
        {
            // The inner scope drops the lock before a real program starts, so other threads can
            // log or read calls while it runs.
            QMutexLocker l(&m_lock);
            m_calls.append({program, args, false, timeoutMs});
            if (!m_passThrough.contains(program))
                return m_exitCodes.value(program, 0);
        }
        return m_system.run(program, args, timeoutMs);
    }
    int runAsGroup(const QString &program, const QStringList &args, int timeoutMs) override
    {
        {
            QMutexLocker l(&m_lock);
            m_calls.append({program, args, false, timeoutMs, true});
            if (!m_passThrough.contains(program))
                return m_exitCodes.value(program, 0);
        }
        return m_system.runAsGroup(program, args, timeoutMs);
    }
    int runFiltered(const QString &program, const QStringList &args, const QString &inputFile,
                    const QString &outputFile, int timeoutMs = 120000) override
    {
        {
            QMutexLocker l(&m_lock);
            // The redirections are logged as extra arguments, so line() reads like a shell
            // command, "prog -a < in > out"; the real call gets the plain arguments.
            m_calls.append({program, args + QStringList{QStringLiteral("<"), inputFile, QStringLiteral(">"), outputFile},
                            false, timeoutMs});
            if (!m_passThrough.contains(program))
                return m_exitCodes.value(program, 0);
        }
        return m_system.runFiltered(program, args, inputFile, outputFile, timeoutMs);
    }
    // These programs really run (by the path given to run()).
    void passThrough(const QStringList &programs) { QMutexLocker l(&m_lock); m_passThrough = programs; }
    // Nothing is started here, even for a pass-through program; a nonzero scripted code stands for
    // a failed start.
    bool startDetached(const QString &program, const QStringList &args) override
    {
        QMutexLocker l(&m_lock);
        m_calls.append({program, args, true});
        return m_exitCodes.value(program, 0) == 0;
    }
    void sync() override
    {
        QMutexLocker l(&m_lock);
        ++m_syncCount;
    }

    void setExitCode(const QString &program, int code) { m_exitCodes.insert(program, code); }
    QList<Call> calls() const { QMutexLocker l(&m_lock); return m_calls; }
    QStringList lines() const
    {
        QMutexLocker l(&m_lock);
        QStringList out;
        for (const Call &c : m_calls)
            out << c.line();
        return out;
    }
    int syncCount() const { QMutexLocker l(&m_lock); return m_syncCount; }
    // Scripted exit codes and the pass-through list survive a clear.
    void clear() { QMutexLocker l(&m_lock); m_calls.clear(); m_syncCount = 0; }

private:
    mutable QMutex m_lock;
    QList<Call> m_calls;
    QHash<QString, int> m_exitCodes;
    QStringList m_passThrough;
    SystemCommands m_system;
    int m_syncCount = 0;
};
