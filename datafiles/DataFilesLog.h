#pragma once
// Logging of the data-file code. Traces are written only while the live record's m_bDebug is set;
// failures are always reported as warnings.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDataFiles)

namespace DataFilesLog {
bool tracing();
} // namespace DataFilesLog

#define DF_TRACE() \
    if (!DataFilesLog::tracing()) {} else qCDebug(lcDataFiles).noquote()
