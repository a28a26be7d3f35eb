#pragma once
// Logging of the dialog kit; traces only when the control record's debug flag is set.
#include "core/CtrlInfo.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcUiCommon)

#define UI_COMMON_TRACE() \
    if (!gCtrlInfo.m_bDebug) { \
    } else \
        qCDebug(lcUiCommon)
