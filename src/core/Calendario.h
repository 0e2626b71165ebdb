#pragma once
// Weekdays as the system numbers them (1 = Sunday to 7 = Saturday, the
// numbering of the weekly appointments; their names: dataset::diadasemana)
// and the months of the period boxes.

#include <QDate>

namespace vitaro::core {

// 1 = Sunday to 7 = Saturday.
int diaDaSemana(const QDate& data);

// First and last day of the month of `data`.
QDate primeiroDiaDoMes(const QDate& data);
QDate ultimoDiaDoMes(const QDate& data);

}  // namespace vitaro::core
