#include "ui_common/UiCommonLog.h"

Q_LOGGING_CATEGORY(lcUiCommon, "pile.ui_common")
