#pragma once
// A clock for the engine's tests: time runs with the real clock plus every sleep in full, while a
// sleep really waits at most a millisecond. The 6 s watchdog and the 30 s missed-step wait thus take
// a fraction of a second, and code that busy-waits on the clock still ends. Switched to virtual,
// time moves only by the sleeps (and advance): what the engine does between its sleeps takes no
// time, however busy the machine, so its own timings can be checked exactly. Code that busy-waits
// on the clock then waits for another thread's sleeps.
#include "acquisition/engine/EngineClock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>

class TestClock : public EngineClock
{
public:
    explicit TestClock(int maxRealSleepMs = 1) : m_maxRealSleep(maxRealSleepMs)
    {
        m_real.start();
        m_epochBase = QDateTime::currentMSecsSinceEpoch();
        EngineClock::setInstance(this);
    }
    ~TestClock() override { EngineClock::setInstance(nullptr); }

    qint64 monotonicMs() override
    {
        return m_virtual.load() ? m_virtualMs.load() : m_real.elapsed() + m_skipped.load();
    }
    qint64 epochMs() override { return m_epochBase + monotonicMs(); }
    void sleepMs(int ms) override
    {
        if (ms <= 0)
            return;
        const int real = std::min(ms, m_maxRealSleep);
        QThread::msleep(static_cast<unsigned long>(real));
        if (m_virtual.load())
            m_virtualMs += ms;
        else
            m_skipped += ms - real;
    }
    // Moves time on without sleeping.
    void advance(qint64 ms)
    {
        if (m_virtual.load())
            m_virtualMs += ms;
        else
            m_skipped += ms;
    }
    // Switch while no engine thread runs; time goes on from where it was.
    void setVirtual(bool on)
    {
        if (on == m_virtual.load())
            return;
        if (on)
            m_virtualMs = m_real.elapsed() + m_skipped.load();
        else
            m_skipped = m_virtualMs.load() - m_real.elapsed();
        m_virtual = on;
    }

private:
    QElapsedTimer m_real;
    std::atomic<qint64> m_skipped{0};
    std::atomic<bool> m_virtual{false};
    std::atomic<qint64> m_virtualMs{0};
    qint64 m_epochBase = 0;
    int m_maxRealSleep;
};
