#pragma once
// A clock for the engine's tests: time runs with the real clock plus every sleep in full, while a
// sleep really waits at most a millisecond. The 6 s watchdog and the 30 s missed-step wait thus take
// a fraction of a second, and code that busy-waits on the clock still ends.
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

    qint64 monotonicMs() override { return m_real.elapsed() + m_skipped.load(); }
    qint64 epochMs() override { return m_epochBase + monotonicMs(); }
    void sleepMs(int ms) override
    {
        if (ms <= 0)
            return;
        const int real = std::min(ms, m_maxRealSleep);
        QThread::msleep(static_cast<unsigned long>(real));
        m_skipped += ms - real;
    }
    // Moves time on without sleeping.
    void advance(qint64 ms) { m_skipped += ms; }

private:
    QElapsedTimer m_real;
    std::atomic<qint64> m_skipped{0};
    qint64 m_epochBase = 0;
    int m_maxRealSleep;
};
