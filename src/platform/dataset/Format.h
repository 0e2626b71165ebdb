#pragma once
// Number and date display in the Brazilian way: decimal comma, dot for
// thousands, dd/mm/yyyy, and rounding half away from zero from the decimal
// value.

#include "platform/system/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace vitaro::dataset {

// Formats with a pattern of the form "0.00", "#,##0.00", "###,###",
// "0.000;(0.000)" (sections: positive;negative;zero). An empty pattern gives
// the shortest plain text ("4,5").
QString formatNumber(const system::Decimal& value, const QString& pattern);
QString formatNumber(double value, const QString& pattern);
// The shortest decimal of a double, at most 9 places (fewer for values too
// large for that); the value number formats round from.
system::Decimal decimalFromDouble(double value);
QString formatCurrency(const system::Decimal& value);  // "R$ 1.234,56"
QString plainNumber(const system::Decimal& value);     // shortest text, comma, no grouping
QString plainNumber(double value);
// A number as typed in the Brazilian way, to `scale` decimals (half away
// from zero): "1.234,5", "1234,5", ",5", "-3", "(1,50)" (brackets, as the
// negative section of a display format shows it, mean negative). "." only
// separates groups of three digits; false for anything else ("1.5", "1,2,3",
// "", "abc").
bool parseNumber(const QString& text, int scale, system::Decimal* out);
// Date patterns in the "DD/MM/YYYY" style (also "dd/mm/yyyy", "hh:nn", "HH:mm",
// "dd/mm/yy hh:nn:ss"); letters in either case.
QString formatDateTime(const QDateTime& value, const QString& pattern);
// A date written out in Portuguese: two-digit day, the month's full name,
// four-digit year ("05 de março de 2008").
QString longDate(const QDate& value);

}  // namespace vitaro::dataset
