#include "fakes/FakePeer.h"

#include "core/TsanAnnotations.h"

#include <QMetaObject>

FakePeer::FakePeer() : m_thread(std::make_unique<QThread>())
{
    moveToThread(m_thread.get());
    m_thread->start();
}

FakePeer::~FakePeer() { stopThread(); }

void FakePeer::runInFake(const std::function<void()> &fn)
{
    if (QThread::currentThread() == m_thread.get() || !m_thread->isRunning()) {
        fn();
        return;
    }
    // The work travels through our own locked queue and comes back through a standard wait; the
    // toolkit only wakes the fake (a call by name carries no data), so the thread sanitizer sees
    // every hand-over.
    auto job = std::make_shared<Job>();
    job->fn = &fn;
    {
        std::lock_guard<std::mutex> l(m_jobsLock);
        m_jobs.push_back(job);
    }
    QMetaObject::invokeMethod(this, "runFakeJobs", Qt::QueuedConnection);
    std::unique_lock<std::mutex> l(job->lock);
    job->cond.wait(l, [&job] { return job->done; });
}

void FakePeer::runFakeJobs()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::lock_guard<std::mutex> l(m_jobsLock);
            if (m_jobs.empty())
                break;
            job = m_jobs.front();
            m_jobs.pop_front();
        }
        (*job->fn)();
        std::lock_guard<std::mutex> l(job->lock);
        job->done = true;
        job->cond.notify_all();
    }
    TsanRelease(this);
}

void FakePeer::stopThread()
{
    if (!m_thread || !m_thread->isRunning())
        return;
    runInFake([this] { shutdownInFake(); });
    m_thread->quit();
    // The toolkit's wait orders the fake thread's last work before this point.
    if (m_thread->wait(5000))
        TsanAcquire(this);
}
