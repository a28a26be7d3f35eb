#pragma once
// Logging of the test settings dialogs; traces only when the control record's debug flag is set.
#include "core/CtrlInfo.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSettings)
