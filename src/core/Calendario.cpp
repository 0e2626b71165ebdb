/*
 * Converts dates into the system's weekday numbering and the bounds of their month.
 */
#include "core/Calendario.h"

namespace vitaro::core {

// Qt's dayOfWeek is 1 (Monday) to 7 (Sunday). Sunday gives 7 % 7 + 1 = 1 and Saturday gives 6 + 1
// = 7.
int diaDaSemana(const QDate& data) { return data.dayOfWeek() % 7 + 1; }

QDate primeiroDiaDoMes(const QDate& data) { return QDate(data.year(), data.month(), 1); }

// daysInMonth counts leap years, so February 2024 ends on the 29th.
QDate ultimoDiaDoMes(const QDate& data) { return QDate(data.year(), data.month(), data.daysInMonth()); }

}  // namespace vitaro::core
