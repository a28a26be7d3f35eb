#include "fakes/FakePeer.h"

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
    QMetaObject::invokeMethod(this, fn, Qt::BlockingQueuedConnection);
}

void FakePeer::stopThread()
{
    if (!m_thread || !m_thread->isRunning())
        return;
    runInFake([this] { shutdownInFake(); });
    m_thread->quit();
    m_thread->wait(5000);
}
