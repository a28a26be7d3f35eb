#pragma once
// Logging of the acquisition screen. Traces are written only while the control record's debug switch
// is set.
#include "core/CtrlInfo.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMain)

#define MAIN_TRACE()                                                                               \
    if (!gCtrlInfo.m_bDebug) {                                                                     \
    } else                                                                                         \
        qCDebug(lcMain).noquote()
