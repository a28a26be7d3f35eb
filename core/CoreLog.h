#pragma once
// Logging of the core. Its few messages report a failed read of a configuration file or a list
// asked past its end; they go out whatever the debug switch says, as they always have.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCore)
