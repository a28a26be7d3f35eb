#pragma once
// The one logging category of connectivity/ (worker, discovery, the Wi-Fi and QR-code dialogs).
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWifi)
