/*
 * Reads the debug flag afresh per trace, so switching it acts at once.
 */
#include "datafiles/DataFilesLog.h"

#include "core/CtrlInfo.h"

Q_LOGGING_CATEGORY(lcDataFiles, "zepw.datafiles")

bool DataFilesLog::tracing() { return gCtrlInfo.m_bDebug; }
