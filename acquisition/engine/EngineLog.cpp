/*
 * Reads the debug switch at every trace, so changing it takes effect mid-run.
 */
#include "acquisition/engine/EngineLog.h"

#include "core/CtrlInfo.h"

Q_LOGGING_CATEGORY(lcEngine, "zepw.engine")

bool EngineTraceOn() { return gCtrlInfo.m_bDebug; }
