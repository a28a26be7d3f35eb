#pragma once
// Logging of the older analysis views: traces only while the live record's m_bDebug is set.
#include "core/CtrlInfo.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLegacy)

#define LEGACY_TRACE() \
    if (!gCtrlInfo.m_bDebug) {} else qCDebug(lcLegacy).noquote()
