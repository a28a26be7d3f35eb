/*
 * Polls the sample box on its own thread until told to stop, sleeping 10 ms after each nonzero
 * result.
 */
#include "acquisition/engine/LinkThread.h"

#include "acquisition/SampleProtocol.h"
#include "acquisition/engine/EngineClock.h"

LinkThread::LinkThread() = default;

LinkThread::~LinkThread()
{
    Stop();
    // Each query is bounded by the link's answer window.
    wait(2000);
}

void LinkThread::Start()
{
    m_bRunning = false;
    // Left set from an earlier run, this would end the new loop before its first query.
    m_bLinkStop = false;
    start(QThread::InheritPriority);
}

void LinkThread::run()
{
    m_bRunning = true;
    while (!m_bLinkStop) {
        if (GetSampleBoxInfo() != 0)
            EngineClock::instance()->sleepMs(10);
    }
    m_bRunning = false;
}
