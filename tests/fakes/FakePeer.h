#pragma once
// Base of the fake peers: the fake lives in a thread of its own with an event loop, so a test (or
// the program) may block in a request while the fake answers. Servers listen on 127.0.0.1 only.
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class FakePeer : public QObject
{
    Q_OBJECT
public:
    FakePeer();
    ~FakePeer() override;

private slots:
    void runFakeJobs();

protected:
    // Runs fn in the fake's thread and waits for it.
    void runInFake(const std::function<void()> &fn);
    // Called in the fake's thread before the thread ends.
    virtual void shutdownInFake() {}
    // Derived destructors call this first, so their members still exist while the thread ends.
    void stopThread();

private:
    struct Job {
        const std::function<void()> *fn = nullptr;
        std::mutex lock;
        std::condition_variable cond;
        bool done = false;
    };
    std::mutex m_jobsLock;
    std::deque<std::shared_ptr<Job>> m_jobs;
    std::unique_ptr<QThread> m_thread;
};
