#include "core/LoopThread.h"

#include "core/TsanAnnotations.h"
#include "core/Workers.h"

#include <QElapsedTimer>

CLoopThread::CLoopThread(int stepSleepMs, int checkIntervalMs, QObject *parent)
    : QThread(parent)
    , m_iCheckInterval(checkIntervalMs)
    , m_iStepSleep(stepSleepMs)
{
    if (!parent)
        moveToThread(this);
    Workers::Register(this, [this] { Stop(); });
}

CLoopThread::~CLoopThread()
{
    Workers::Unregister(this);
    StopAndWait(2000);
}

void CLoopThread::Start()
{
    if (isRunning() && m_bQuit.load()) {
        // Ending after a Stop: let it end, then start it again.
        wait(2000);
    }
    if (!isRunning()) {
        // A loop that ran before has ended: its last work is ordered before the new run.
        TsanAcquire(this);
        m_bHold = false;
        m_bQuit = false;
        m_iState = StateRunning;
        start();
    } else if (m_bHold.load()) {
        m_bHold = false;
        m_iState = StateRunning;
    }
}

void CLoopThread::Pause()
{
    if (!isRunning())
        return;
    m_bHold = true;
    m_iState = StatePaused;
}

void CLoopThread::Stop()
{
    m_bHold = false;
    m_bQuit = true;
}

bool CLoopThread::StopAndWait(int timeoutMs)
{
    Stop();
    const bool ended = wait(QDeadlineTimer(timeoutMs));
    if (ended)
        TsanAcquire(this);   // everything the loop did is ordered before its end
    return ended;
}

void CLoopThread::run()
{
    QElapsedTimer sinceCheck;
    sinceCheck.start();
    while (!m_bQuit.load()) {
        if (m_bHold.load()) {
            msleep(100);
            continue;
        }
        Step();
        if (m_iStepSleep > 0)
            msleep(m_iStepSleep);
        const int interval = m_iCheckInterval.load();
        if (interval > 0 && sinceCheck.elapsed() >= interval) {
            CheckLink();
            sinceCheck.restart();
        }
    }
    LoopEnded();
    m_iState = StateStopped;
    TsanRelease(this);
}
