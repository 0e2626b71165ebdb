/*
 * Returns the moment set by setFixedNow while that moment is valid, and the system's current date
 * and time otherwise.
 */
#include "platform/system/Clock.h"

namespace vitaro::system {

namespace {
QDateTime g_fixed;
}

QDateTime now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void setFixedNow(const QDateTime& moment)
{
    g_fixed = moment;
}

}  // namespace vitaro::system
