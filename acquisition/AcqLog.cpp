/*
 * Defines the logging category that the instrument-link traces go through.
 */
#include "acquisition/AcqLog.h"

Q_LOGGING_CATEGORY(lcAcq, "zepw.acquisition")
