/*
 * Holds the run-state word shared between threads and wraps its atomic access.
 */
#include "acquisition/RunState.h"

std::atomic<quint32> gRunState{RUN_READY};

quint32 SetRunState(quint32 state) { return gRunState.exchange(state); }
quint32 GetRunState() { return gRunState.load(); }
