#pragma once
// The system's clock. Tests fix it to a moment of their choosing.

#include <QDateTime>

namespace vitaro::system {

QDateTime now();
inline QDate today() { return now().date(); }
inline QTime timeNow() { return now().time(); }

// Fixes the clock (an invalid value lets it run again).
void setFixedNow(const QDateTime& moment);

}  // namespace vitaro::system
