/*
 * Defines the logging category that the dialog kit's traces go to.
 */
#include "ui_common/UiCommonLog.h"

Q_LOGGING_CATEGORY(lcUiCommon, "zepw.ui_common")
