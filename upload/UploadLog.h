#pragma once
// Logging of the upload code. Traces are written only while the live record's m_bDebug is set;
// failures are always reported as warnings.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcUpload)

namespace UploadLog {
bool tracing();
} // namespace UploadLog

#define UP_TRACE() \
    if (!UploadLog::tracing()) {} else qCDebug(lcUpload).noquote()
