/*
 * Gives the fixed time while it is valid, else the system's current local time.
 */
#include "platform/Clock.h"

namespace fw {
namespace {
QDateTime g_fixed;
}
QDateTime Clock::now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }
void Clock::setFixed(const QDateTime& t) { g_fixed = t; }
} // namespace fw
