/*
 * Passes the screens' thread commands on to a QueryThread when there is one, and sets the
 * acquisition loop's shared flags and counters directly. The flag methods need no thread, so they
 * work the same on a control built with a null pointer.
 */
#include "acquisition/engine/AcqControl.h"

#include "acquisition/engine/AcqStep.h"
#include "acquisition/engine/LoopFlags.h"
#include "acquisition/engine/QueryThread.h"

static_assert(CAcqControl::ProgressEvent == EVT_PROGRESS, "the progress event is the loop's");

void CAcqControl::SetSampleStoring(bool on) { gAutoFill = on; }
void CAcqControl::ClearForcedHeights()
{
    gForceHeightZero = false;
    gForceHeightStep = false;
}
void CAcqControl::MarkLeakHandled() { gLeakHandled = true; }
void CAcqControl::ClearProgress() { gProgressValue = 0; }

float CAcqControl::RunStartAngle() { return gStartAngle.load(); }

CAcqControl &CAcqControl::WordsOnly()
{
    // Built on the first call and kept for the process. With its null thread the four commands do
    // nothing and IsRunning() is false.
    static CQueryThreadControl words(nullptr);
    return words;
}

void CQueryThreadControl::StartQuery()
{
    if (m_thread)
        m_thread->StartQuery();
}
void CQueryThreadControl::PauseSample()
{
    if (m_thread)
        m_thread->PauseSample();
}
void CQueryThreadControl::Resume()
{
    if (m_thread)
        m_thread->Resume();
}
void CQueryThreadControl::StopSample(bool stop)
{
    if (m_thread)
        m_thread->StopSample(stop);
}
bool CQueryThreadControl::IsRunning() const { return m_thread && m_thread->IsRunning(); }
void CQueryThreadControl::RequestRestart() { gSendClear = true; }
void CQueryThreadControl::SetFirstPassFlags()
{
    gForceHeightZero = true;
    gForceHeightStep = true;
}
void CQueryThreadControl::ClearSampleStoring() { gAutoFill = false; }
void CQueryThreadControl::ResetRunVariables()
{
    gSendClear = true;
    gForceHeightZero = true;
    gForceHeightStep = true;
    gAutoFill = true;
    gFinishSignalled = false;
    gRunFinished = false;
    gStoredSteps = 0;
    gStepCount = 0;
}
void CQueryThreadControl::ClearNodeCounter()
{
    // The same two counters that ResetRunVariables clears, but the run's flags keep their values.
    gStoredSteps = 0;
    gStepCount = 0;
}

