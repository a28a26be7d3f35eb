#pragma once
// Link poller: repeats the acquisition unit's information query ('A') for as long as it runs.
// No screen starts it.
#include <QThread>

#include <atomic>

class LinkThread : public QThread
{
    Q_OBJECT
public:
    LinkThread();
    ~LinkThread() override;

    // Clears both flags and starts the thread with the creator's priority.
    void Start();
    // run() ends after the query in progress.
    void Stop() { m_bLinkStop = true; }
    bool IsRunning() const { return m_bRunning; }
    void SetRunning(bool running) { m_bRunning = running; }

protected:
    void run() override;

private:
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bLinkStop{true};
};
