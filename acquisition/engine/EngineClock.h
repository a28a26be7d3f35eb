#pragma once
// The clock every wait of the acquisition engine goes through. The instrument uses the real one;
// tests install one whose sleeps advance virtual time, so the 6 s link watchdog and the 30 s wait
// for the missed-step handler run in milliseconds.
#include <QtGlobal>

class EngineClock
{
public:
    virtual ~EngineClock() = default;
    // Monotonic milliseconds (watchdog, waits).
    virtual qint64 monotonicMs() = 0;
    // Milliseconds since 1970 (random seeds, seconds of a run).
    virtual qint64 epochMs() = 0;
    // Blocks the calling thread for ms milliseconds of this clock.
    virtual void sleepMs(int ms) = 0;

    // The active clock (the real one unless a test installed another). Never null.
    static EngineClock *instance();
    // Installs a clock (not owned); nullptr restores the real one.
    static void setInstance(EngineClock *clock);
};

class RealEngineClock : public EngineClock
{
public:
    qint64 monotonicMs() override;
    qint64 epochMs() override;
    void sleepMs(int ms) override;
};

// Waits ms milliseconds. Mode 0 keeps processing the calling thread's events (at most 100 ms per
// call) until the time has passed, mode 1 sleeps the thread, mode 2 busy-waits on the clock.
void DelayMs(int ms, int mode = 0);
