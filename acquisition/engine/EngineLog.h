#pragma once
// Logging of the acquisition engine. Traces are written only while the control record's debug switch
// is set.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEngine)

bool EngineTraceOn();

#define ENGINE_TRACE                                                                               \
    if (!EngineTraceOn()) {                                                                        \
    } else                                                                                         \
        qCDebug(lcEngine).noquote()
