#pragma once
#include <QLoggingCategory>

// Diagnostics go to the system log only. Never log a taxpayer number, a
// password or a bound SQL value.
Q_DECLARE_LOGGING_CATEGORY(fwLog)

namespace fw {
// Routes Qt's messages to syslog (and keeps stderr for warnings in a terminal).
void installSystemLog(const char* ident);
} // namespace fw
