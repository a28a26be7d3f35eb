/*
 * Keeps one list of threads, each paired with its stop call, behind a mutex. Register and
 * Unregister edit the list, while StopAll works on a copy of it and leaves the entries in place.
 */
#include "core/Workers.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <vector>

Q_LOGGING_CATEGORY(lcWorkers, "zepw.core.workers")

namespace {
struct Entry {
    QThread *thread;
    std::function<void()> requestStop;
};
QMutex &Lock()
{
    static QMutex lock;
    return lock;
}
std::vector<Entry> &Entries()
{
    static std::vector<Entry> entries;
    return entries;
}
} // namespace

void Workers::Register(QThread *thread, std::function<void()> requestStop)
{
    if (!thread)
        return;
    QMutexLocker lock(&Lock());
    for (Entry &e : Entries()) {
        // Registering a thread again swaps its stop call and keeps its place in the stopping
        // order.
        if (e.thread == thread) {
            e.requestStop = std::move(requestStop);
            return;
        }
    }
    Entries().push_back({thread, std::move(requestStop)});
}

void Workers::Unregister(QThread *thread)
{
    QMutexLocker lock(&Lock());
    auto &v = Entries();
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->thread == thread) {
            v.erase(it);
            return;
        }
    }
}

bool Workers::StopAll(int timeoutMs)
{
    // The stop calls and waits run on a copy, outside the lock, so a worker that unregisters
    // itself while ending cannot deadlock with this call.
    std::vector<Entry> entries;
    {
        QMutexLocker lock(&Lock());
        entries = Entries();
    }
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->thread->isRunning() && it->requestStop)
            it->requestStop();
    }
    // One deadline covers all waits: with 2000 ms, a first worker that takes 1500 leaves 500 for
    // the others.
    QDeadlineTimer deadline(timeoutMs);
    bool all = true;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!it->thread->wait(deadline)) {
            qCWarning(lcWorkers) << "worker did not end in time:" << it->thread->objectName();
            all = false;
        }
    }
    return all;
}

int Workers::RunningCount()
{
    QMutexLocker lock(&Lock());
    int n = 0;
    for (const Entry &e : Entries())
        n += e.thread->isRunning() ? 1 : 0;
    return n;
}
