// Text typed into unbound boxes converted to dates, times, whole numbers
// and money, with the conversion error text when it is no such value.

#include "platform/dataset/Convert.h"

#include <QtTest>

using namespace vitaro;
using namespace vitaro::dataset;

// Each test pairs a _data table with a body that runs one conversion and catches DataSetError. It
// compares the caught text with the row's error column, so an empty error column means the call
// must not throw at all.
class TstConvert : public QObject {
    Q_OBJECT

private slots:
    // Each row: the typed text, the value (invalid: nothing) or the error.
    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("value");
        QTest::addColumn<QString>("error");
        // Day first, as typed in Brazil: "05/03/2024" is 5 March, not 3 May, and the "month first"
        // row below is refused for the same reason.
        QTest::newRow("full") << "05/03/2024" << QDate(2024, 3, 5) << "";
        QTest::newRow("optional places blank") << "5 /3 /2024" << QDate(2024, 3, 5) << "";
        // A two-digit year lands in the 2000s here: "24" gives 2024.
        QTest::newRow("two-digit year") << "05/03/24" << QDate(2024, 3, 5) << "";
        // A mask left blank, one left with underscores and an empty string all mean "no date
        // typed". They give an empty result and no error, unlike the required variants further
        // down.
        QTest::newRow("blank mask") << "  /  /    " << QDate() << "";
        QTest::newRow("underscores") << "__/__/____" << QDate() << "";
        QTest::newRow("empty") << "" << QDate() << "";
        QTest::newRow("31 February") << "31/02/2024" << QDate() << "'31/02/2024' não é uma data válida";
        QTest::newRow("29 February, leap") << "29/02/2024" << QDate(2024, 2, 29) << "";
        QTest::newRow("29 February, not leap") << "29/02/2023" << QDate() << "'29/02/2023' não é uma data válida";
        QTest::newRow("month first") << "12/31/2024" << QDate() << "'12/31/2024' não é uma data válida";
        // The trailing underscore placeholder is dropped before the text is quoted back, so the
        // message shows '05/03/202' rather than what was typed.
        QTest::newRow("year of three places") << "05/03/202_" << QDate() << "'05/03/202' não é uma data válida";
        QTest::newRow("letters") << "ontem" << QDate() << "'ontem' não é uma data válida";
        // Dates nobody means: refused with what to type instead.
        const QString desde1900 = QStringLiteral(" não é uma data válida: digite uma data a partir de 01/01/1900.");
        // Dates before 1900 are not plain conversion errors: the message is the usual one with
        // desde1900 appended, telling the user the earliest date accepted.
        QTest::newRow("year 1") << "01/01/0001" << QDate() << "'01/01/0001'" + desde1900;
        QTest::newRow("last day of 1899") << "31/12/1899" << QDate() << "'31/12/1899'" + desde1900;
        QTest::newRow("first day of 1900") << "01/01/1900" << QDate(1900, 1, 1) << "";
        QTest::newRow("year 9999") << "31/12/9999" << QDate(9999, 12, 31) << "";
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, value);
        QFETCH(QString, error);
        QString thrown;
        // got stays empty both when the text means "nothing" and when the call throws, so
        // value_or(QDate()) folds both into an invalid date for the comparison.
        std::optional<QDate> got;
        try {
            got = textToDate(text);
        } catch (const DataSetError& e) {
            thrown = QString::fromUtf8(e.what());
        }
        QCOMPARE(thrown, error);
        QCOMPARE(got.value_or(QDate()), value);
        // This separates "no value" from "a value that happens to be invalid": an empty optional
        // is expected exactly when the row expects no date.
        QCOMPARE(got.has_value(), value.isValid());
        // Boxes that say "Data Inválida !!!" themselves get nothing instead.
        QCOMPARE(typedDate(text).value_or(QDate()), value);
    }

    void times_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("hh:mm") << "08:30" << QTime(8, 30) << "";
        QTest::newRow("optional hour place") << " 8:30" << QTime(8, 30) << "";
        QTest::newRow("blank") << "  :  " << QTime() << "";
        QTest::newRow("midnight") << "00:00" << QTime(0, 0) << "";
        // Hours run 00 to 23 only: 24:00 is refused rather than read as the next midnight.
        QTest::newRow("24:00") << "24:00" << QTime() << "'24:00' não é uma hora válida";
        QTest::newRow("minutes 60") << "10:60" << QTime() << "'10:60' não é uma hora válida";
    }
    void times()
    {
        QFETCH(QString, text);
        QFETCH(QTime, value);
        QFETCH(QString, error);
        QString thrown;
        std::optional<QTime> got;
        try {
            got = textToTime(text);
        } catch (const DataSetError& e) {
            thrown = QString::fromUtf8(e.what());
        }
        QCOMPARE(thrown, error);
        // Unlike dates, only the value is compared here; a blank and a refusal both end as an
        // invalid QTime.
        QCOMPARE(got.value_or(QTime()), value);
    }

    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("plain") << "42" << QVariant(42) << "";
        QTest::newRow("spaces") << " 42 " << QVariant(42) << "";
        QTest::newRow("negative") << "-7" << QVariant(-7) << "";
        QTest::newRow("blank") << "   " << QVariant() << "";
        QTest::newRow("largest") << "2147483647" << QVariant(2147483647) << "";
        // 2147483648 is one past the largest 32-bit int, so it is refused instead of wrapping to a
        // negative number.
        QTest::newRow("beyond 32 bits") << "2147483648" << QVariant() << "'2147483648' não é um valor inteiro válido";
        // A comma is a decimal separator, so "4,5" is no whole number.
        QTest::newRow("decimals") << "4,5" << QVariant() << "'4,5' não é um valor inteiro válido";
        QTest::newRow("letters") << "12a" << QVariant() << "'12a' não é um valor inteiro válido";
    }
    void integers()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        QFETCH(QString, error);
        QString thrown;
        std::optional<int> got;
        try {
            got = textToInteger(text);
        } catch (const DataSetError& e) {
            thrown = QString::fromUtf8(e.what());
        }
        QCOMPARE(thrown, error);
        QCOMPARE(got.has_value(), value.isValid());
        // The number is checked only when one came back; blanks and refusals were already settled
        // by the has_value comparison.
        if (got) QCOMPARE(*got, value.toInt());
    }

    void money_data()
    {
        QTest::addColumn<QString>("text");
        // Each amount is compared as an integer count of ten-thousandths. For example, "20,00"
        // becomes 20.0000, which is 200000 units.
        QTest::addColumn<qlonglong>("units");  // four decimals; -1: nothing
        QTest::addColumn<QString>("error");
        QTest::newRow("comma") << "20,00" << 200000LL << "";
        // The point groups thousands and the comma marks decimals: 1.234,56 becomes 1234.5600,
        // which is 12345600 units.
        QTest::newRow("thousands") << "1.234,56" << 12345600LL << "";
        QTest::newRow("millions") << "1.234.567,8" << 12345678000LL << "";
        QTest::newRow("symbol") << "R$ 10,50" << 105000LL << "";
        QTest::newRow("negative") << "-3,5" << -35000LL << "";
        // A lone point with no comma after it is taken as the decimal separator, so "2.5" is
        // 2.5000, which is 25000 units.
        QTest::newRow("point as decimals") << "2.5" << 25000LL << "";
        // Five decimals are rounded to four: 0,12345 becomes 0,1235, which is 1235 units.
        QTest::newRow("four decimals rounded") << "0,12345" << 1235LL << "";
        QTest::newRow("blank") << "  " << -1LL << "";
        // Thousands groups must hold three digits, so "12.34,5" is refused rather than read as
        // 1234,5.
        QTest::newRow("bad grouping") << "12.34,5" << -1LL << "'12.34,5' não é um valor numérico válido";
        QTest::newRow("letters") << "dez" << -1LL << "'dez' não é um valor numérico válido";
    }
    void money()
    {
        QFETCH(QString, text);
        QFETCH(qlonglong, units);
        QFETCH(QString, error);
        QString thrown;
        std::optional<system::Decimal> got;
        try {
            got = textToMoney(text);
        } catch (const DataSetError& e) {
            thrown = QString::fromUtf8(e.what());
        }
        QCOMPARE(thrown, error);
        QCOMPARE(got.has_value(), units != -1);
        // rescaled(4) brings every result to four decimals, so the comparison holds whatever scale
        // the parser chose for the text.
        if (got) QCOMPARE(got->rescaled(4).units, units);
    }

    // Boxes that must hold a value: a blank is the conversion error too;
    // a stock quantity is above zero and fits NUMERIC(15,3) once rounded.
    void requiredValues_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // Each kind is compared as text: a date as ISO (yyyy-MM-dd), an integer as plain digits, a
        // quantity through Decimal::toString with three decimals.
        QTest::addColumn<QString>("value");  // as text; "" when refused
        QTest::addColumn<QString>("error");
        QTest::newRow("date") << "date" << "31/12/2025" << "2025-12-31" << "";
        QTest::newRow("blank date") << "date" << "__/__/____" << "" << "'__/__/____' não é uma data válida";
        QTest::newRow("no such date") << "date" << "31/02/2024" << "" << "'31/02/2024' não é uma data válida";
        QTest::newRow("integer") << "integer" << " 12 " << "12" << "";
        // For a required value, a blank is a conversion error, and the message quotes the blanks
        // as typed.
        QTest::newRow("blank integer") << "integer" << "  " << "" << "'  ' não é um valor inteiro válido";
        // Text that is not purely a number is refused whole, so "1 OR 1=1" never reaches a query
        // as an integer.
        QTest::newRow("integer with sql") << "integer" << "1 OR 1=1" << "" << "'1 OR 1=1' não é um valor inteiro válido";
        QTest::newRow("beyond 32 bits") << "integer" << "99999999999" << "" << "'99999999999' não é um valor inteiro válido";
        QTest::newRow("quantity") << "quantity" << "1.250,5" << "1250.500" << "";
        // Quantities keep three decimals, rounding half up: 0,0005 becomes 0.001.
        QTest::newRow("thousandth rounded up") << "quantity" << "0,0005" << "0.001" << "";
        // 0,0004 rounds to 0.000. It then fails the "above zero" rule with its own message, not
        // the conversion one.
        QTest::newRow("rounded to nothing") << "quantity" << "0,0004" << "" << "A quantidade deve ser maior que zero.";
        QTest::newRow("negative") << "quantity" << "-1" << "" << "A quantidade -1 não é válida: deve ser maior que zero.";
        QTest::newRow("blank quantity") << "quantity" << "" << "" << "'' não é um valor numérico válido";
        // This is the largest NUMERIC(15,3): twelve digits before the comma and three after,
        // fifteen in all.
        QTest::newRow("largest") << "quantity" << "999999999999,999" << "999999999999.999" << "";
        QTest::newRow("too large") << "quantity" << "1000000000000" << ""
                                   << "A quantidade 1000000000000 passa do maior valor aceito (999999999999,999).";
    }
    void requiredValues()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(QString, error);
        QString got, thrown;
        try {
            // Each branch turns its result into text, so one string column can hold the expected
            // value for all three kinds.
            if (kind == QLatin1String("date")) got = requiredDate(text).toString(Qt::ISODate);
            else if (kind == QLatin1String("integer")) got = QString::number(requiredInteger(text));
            else got = requiredQuantity(text).toString();
        } catch (const DataSetError& e) {
            thrown = QString::fromUtf8(e.what());
        }
        QCOMPARE(thrown, error);
        QCOMPARE(got, value);
    }

    // A period: both ends dates, the same day allowed, an end before the
    // start refused; a box without a date gives its conversion error first.
    void periods_data()
    {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QString>("error");
        QTest::newRow("a month") << "01/03/2024" << "31/03/2024" << "";
        QTest::newRow("one day") << "05/03/2024" << "05/03/2024" << "";
        QTest::newRow("reversed") << "10/03/2024" << "01/03/2024"
                                  << QStringLiteral("O período termina antes de começar: 10/03/2024 até 01/03/2024.");
        // The start date's conversion error wins over any check of the order of the two dates.
        QTest::newRow("impossible start") << "31/02/2024" << "01/03/2024"
                                          << QStringLiteral("'31/02/2024' não é uma data válida");
        QTest::newRow("blank end") << "01/03/2024" << "  /  /    " << QStringLiteral("'  /  /    ' não é uma data válida");
        // The trailing blank is dropped from the quoted text, like the underscore in the dates
        // table: the message shows '01/03/202'.
        QTest::newRow("partly filled") << "01/03/202 " << "05/03/2024"
                                       << QStringLiteral("'01/03/202' não é uma data válida");
    }

    void periods()
    {
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QString, error);
        QString thrown;
        try {
            // When no error is expected, both ends must equal the day-first parse of the same
            // texts, so the period keeps the dates it was given.
            const Period p = requiredPeriod(de, ate);
            QCOMPARE(p.from, QDate::fromString(de, QStringLiteral("dd/MM/yyyy")));
            QCOMPARE(p.to, QDate::fromString(ate, QStringLiteral("dd/MM/yyyy")));
        } catch (const DataSetError& e) {
            thrown = QString::fromUtf8(e.what());
        }
        // In error rows the comparisons inside the try are never reached; only the thrown text is
        // checked.
        QCOMPARE(thrown, error);
    }
};

QTEST_MAIN(TstConvert)
#include "tst_convert.moc"
