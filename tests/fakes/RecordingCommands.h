#pragma once
// Platform command layer for tests: records every call, runs nothing, answers with scripted codes.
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
        QString line() const { return (QStringList{program} + args).join(' '); }
    };

    RecordingCommands() { PlatformCommands::setInstance(this); }
    ~RecordingCommands() override { PlatformCommands::setInstance(nullptr); }

    int run(const QString &program, const QStringList &args, int = 30000) override
    {
        QMutexLocker l(&m_lock);
        m_calls.append({program, args, false});
        return m_exitCodes.value(program, 0);
    }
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
    void clear() { QMutexLocker l(&m_lock); m_calls.clear(); m_syncCount = 0; }

private:
    mutable QMutex m_lock;
    QList<Call> m_calls;
    QHash<QString, int> m_exitCodes;
    int m_syncCount = 0;
};
