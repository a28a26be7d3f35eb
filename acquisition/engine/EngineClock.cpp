#include "acquisition/engine/EngineClock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <atomic>

namespace {
RealEngineClock &realClock()
{
    // Never destroyed: a worker still in a wait while the program's statics go must find it whole.
    static RealEngineClock *const clock = new RealEngineClock;
    return *clock;
}
std::atomic<EngineClock *> g_clock{nullptr};

QElapsedTimer &monotonicBase()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}
} // namespace

EngineClock *EngineClock::instance()
{
    EngineClock *c = g_clock.load();
    return c ? c : &realClock();
}

void EngineClock::setInstance(EngineClock *clock) { g_clock.store(clock); }

qint64 RealEngineClock::monotonicMs() { return monotonicBase().elapsed(); }

qint64 RealEngineClock::epochMs() { return QDateTime::currentMSecsSinceEpoch(); }

void RealEngineClock::sleepMs(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void DelayMs(int ms, int mode)
{
    if (ms <= 0)
        return;
    EngineClock *clock = EngineClock::instance();
    const qint64 end = clock->monotonicMs() + ms;
    switch (mode) {
    case 1:
        clock->sleepMs(ms);
        return;
    case 2:
        while (clock->monotonicMs() < end) {
        }
        return;
    default:
        for (qint64 left = end - clock->monotonicMs(); left > 0; left = end - clock->monotonicMs()) {
            const int slice = static_cast<int>(qMin<qint64>(left, 100));
            QCoreApplication::processEvents(QEventLoop::AllEvents, slice);
            // processEvents returns as soon as nothing is pending; do not spin on an idle queue.
            clock->sleepMs(qMin(slice, 5));
        }
        return;
    }
}
