#pragma once
// Logging of the live views; traces only while the control record's debug switch is set.
#include "core/CtrlInfo.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcViews)

#define VIEWS_TRACE()                                                                              \
    if (!gCtrlInfo.m_bDebug) {                                                                     \
    } else                                                                                         \
        qCDebug(lcViews).noquote()
