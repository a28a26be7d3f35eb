#pragma once
// Words the acquisition loop shares with the main window and the save prompt. Each is written by one
// side and consumed by the other, so each is one atomic word.
#include <QtGlobal>

#include <atomic>

// Second word of the unit's height answer (0 in winch and simulated lifting); stored before event
// 1005 is posted.
extern std::atomic<int> gProgressValue;

// The next pass sends 'C' and takes the height as 0 once.
extern std::atomic<bool> gSendClear;
// Consumed in RUN_START: the height is taken as 0 once.
extern std::atomic<bool> gForceHeightZero;
// Consumed in RUN_AUTO: the height is taken as one depth step once.
extern std::atomic<bool> gForceHeightStep;
// QueryThreadFinish has been emitted for this end of run.
extern std::atomic<bool> gFinishSignalled;
// The run reached its end state once; blocks a second end.
extern std::atomic<bool> gRunFinished;
// Cleared by the thread when it reports a missed step; set by the main window when it took it up.
extern std::atomic<bool> gLeakHandled;
// The automatic mode may fill one passed step with the current waves.
extern std::atomic<bool> gAutoFill;

// The samples of one 'S' answer: six blocks of m_iWaveLen values. Owned by the acquisition thread
// (allocated by run, reallocated when m_iWaveLen changes, freed when run returns).
extern qint16 *gSampleBuf;
extern int gSampleBufLen;

// Custom events posted to the main window (plain events; the receiver reads the shared words).
constexpr int EVT_RUN_STATE = 1004;
constexpr int EVT_PROGRESS = 1005;
