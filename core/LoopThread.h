#pragma once
// The pattern the winch, upload and Wi-Fi workers share: the object moves itself into its own thread;
// run() has no event loop and repeats: while held, wait 100 ms; one step of work; a short sleep; the
// periodic check when its interval has passed. State word: 0 running, 1 stopped, 2 paused.
#include <QThread>

#include <atomic>

class CLoopThread : public QThread
{
    Q_OBJECT
public:
    enum { StateRunning = 0, StateStopped = 1, StatePaused = 2 };

    // stepSleepMs: the sleep after each step; checkIntervalMs: 0 for no periodic check.
    explicit CLoopThread(int stepSleepMs, int checkIntervalMs, QObject *parent = nullptr);
    // Stops the loop and waits for it (bounded) before the thread object goes.
    ~CLoopThread() override;

    // Starts a stopped thread, releases a paused one, does nothing while it runs.
    void Start();
    // Holds the loop (state 2) until the next Start.
    void Pause();
    // The loop ends at its next check; the state returns to 1.
    void Stop();
    // Stop, then waits up to timeoutMs for run() to end.
    bool StopAndWait(int timeoutMs);

    int State() const { return m_iState.load(); }
    int CheckInterval() const { return m_iCheckInterval.load(); }
    void SetCheckInterval(int ms) { m_iCheckInterval.store(ms); }

protected:
    // True once Stop was asked for: long waits inside a step end early on it.
    bool StopRequested() const { return m_bQuit.load(); }
    // One step of work, on the worker thread.
    virtual void Step() {}
    // The periodic check, on the worker thread.
    virtual void CheckLink() {}
    // After the last step, on the worker thread: what the loop owned in its thread goes here.
    virtual void LoopEnded() {}
    void run() override;

private:
    std::atomic<int> m_iState{StateStopped};
    std::atomic<bool> m_bHold{false};
    std::atomic<bool> m_bQuit{false};
    std::atomic<int> m_iCheckInterval;
    const int m_iStepSleep;
};
