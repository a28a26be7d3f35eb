/*
 * Defines, once for the program, the logging category that LEGACY_TRACE writes to.
 */
#include "legacy/LegacyLog.h"

Q_LOGGING_CATEGORY(lcLegacy, "zepw.legacy")
