/*
 * Defines the upload log category and reads its trace switch on each call.
 */
#include "upload/UploadLog.h"

#include "core/CtrlInfo.h"

Q_LOGGING_CATEGORY(lcUpload, "zepw.upload")

bool UploadLog::tracing() { return gCtrlInfo.m_bDebug; }
