#pragma once
// Text typed into an unbound box, converted as a field of the type converts
// it on assignment: day first dates (dd/mm/yyyy), hh:mm times, 32-bit whole
// numbers, money in pt-BR ("1.234,56", "R$ 10,00", "-3,5") to four decimals.
// A mask's unfilled places (blanks, '_') are left out; a blank text is no
// value (nullopt). Text
// that is no such value throws DataSetError with the conversion error text
// ("'31/02/2024' não é uma data válida").

#include "platform/system/Decimal.h"
#include "platform/dataset/Field.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace vitaro::dataset {

std::optional<QDate> textToDate(const QString& text);
std::optional<QTime> textToTime(const QString& text);
std::optional<int> textToInteger(const QString& text);
std::optional<system::Decimal> textToMoney(const QString& text);

// The same for a box that must hold a value: a blank text is the
// conversion error too ("'  /  /    ' não é uma data válida"), shown with
// the text as given.
QDate requiredDate(const QString& text);
int requiredInteger(const QString& text);
system::Decimal requiredMoney(const QString& text);
// A period typed in two boxes that must hold dates: the conversion error
// of a box that holds none; an end before the start throws DataSetError
// ("O período termina antes de começar: 10/03/2024 até 01/03/2024.").
struct Period {
    QDate from, to;
};
Period requiredPeriod(const QString& from, const QString& to);
// The same, with the report windows' own message for an end before the
// start (kPeriodoInvertido).
Period requiredPeriod(const QString& from, const QString& to, const QString& endBeforeStart);
inline const QString kPeriodoInvertido = QStringLiteral("A data final do período é anterior à data inicial!!!");
// A quantity of stock (NUMERIC(15,3)): a number above zero with at most
// twelve digits before the comma, rescaled to three decimals. Otherwise
// throws DataSetError: the conversion error, "A quantidade deve ser maior
// que zero." (a negative one named as typed) or that it passes the largest
// value.
system::Decimal requiredQuantity(const QString& text);

// The message of a date box that says so instead of the conversion error.
inline const QString kDataInvalida = QStringLiteral("Data Inválida !!!");

// The date typed into a date box, or nothing when it is blank or no date
// (for the boxes that answer "Data Inválida !!!" themselves).
std::optional<QDate> typedDate(const QString& text);

// The Portuguese name of a weekday numbered 1 = Sunday ("Domingo") to
// 7 = Saturday ("Sábado"); "" for other numbers.
QString diadasemana(int weekday);
// The name of the date's weekday ("" for an invalid date).
QString diadasemana(const QDate& date);

// The time a box must hold (a range of times): a blank or partly filled
// box throws the conversion error as a wrong value does ("'12:_5' não é
// uma hora válida"); so does requiredDate for a partly filled date.
QTime requiredTime(const QString& text);

}  // namespace vitaro::dataset
