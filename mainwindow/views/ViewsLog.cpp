/*
 * Defines the logging category that the VIEWS_TRACE macro writes to.
 */
#include "mainwindow/views/ViewsLog.h"

Q_LOGGING_CATEGORY(lcViews, "zepw.mainwindow.views")
