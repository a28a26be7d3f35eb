#pragma once
// Logging of the instrument links. Traces follow the control record's debug switch.
#include "core/CtrlInfo.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAcq)

#define ACQ_TRACE()                                                                               \
    if (!gCtrlInfo.m_bDebug) {                                                                    \
    } else                                                                                        \
        qCDebug(lcAcq).noquote()
