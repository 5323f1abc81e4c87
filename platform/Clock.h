#pragma once
#include <QDateTime>

namespace fw {
// The clock everything reads. Tests may fix it.
class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    static void setFixed(const QDateTime& t); // invalid time restores the real clock
};
} // namespace fw
