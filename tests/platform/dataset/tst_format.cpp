// Number, currency and date texts, and the display and edit texts of fields:
// decimal comma, dot grouping, rounding half away from zero from the decimal
// value, negative sections, the "###,###" zero, hh:mm times.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Format.h"

#include <QtTest>

using namespace vitaro;
using namespace vitaro::dataset;

namespace {

// "2.675" -> {2675, 3}: the exact decimal a column would hold.
system::Decimal dec(const char* text)
{
    const QString t = QString::fromLatin1(text);
    const int dot = int(t.indexOf(QLatin1Char('.')));
    system::Decimal d;
    // The scale is the count of digits after the dot, so "2.675" gets 5 - 1 - 1 = 3 and "0" or
    // "1000000" get 0; the text is then read at that scale, keeping trailing zeros such as the two
    // in "4.000".
    const bool ok = system::Decimal::parse(t, dot < 0 ? 0 : int(t.size()) - dot - 1, &d);
    // The assert stops a bad literal only in debug builds.
    Q_ASSERT(ok);
    return d;
}

}  // namespace

// QtTest runs each private slot as a test; a slot named X_data fills the rows that the slot X then
// reads with QFETCH, once per row.
class TestFormat : public QObject {
    Q_OBJECT

private slots:
    void formatNumberDecimal_data();
    void formatNumberDecimal();
    void formatNumberDouble_data();
    void formatNumberDouble();
    void currencyAndPlain_data();
    void currencyAndPlain();
    void dateTimePatterns_data();
    void dateTimePatterns();
    void listDatesAndTimes();
    void fieldTexts_data();
    void fieldTexts();
    void typedNumbers_data();
    void typedNumbers();
};

void TestFormat::formatNumberDecimal_data()
{
    QTest::addColumn<system::Decimal>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    // From the exact decimal: 2.675 is 2675 at scale 3, the dropped digit is 5, so it rounds up to
    // 268 at scale 2 and prints with a comma as "2,68".
    QTest::newRow("two places, half up") << dec("2.675") << "0.00" << "2,68";
    QTest::newRow("two places, half away from zero") << dec("-2.675") << "0.00" << "-2,68";
    QTest::newRow("below half") << dec("2.674") << "0.00" << "2,67";
    QTest::newRow("zero padded") << dec("0") << "0.00" << "0,00";
    QTest::newRow("three places padded") << dec("1.5") << "0.000" << "1,500";
    QTest::newRow("whole, half away") << dec("-2.5") << "0" << "-3";
    QTest::newRow("grouping") << dec("1234567.891") << "#,##0.00" << "1.234.567,89";
    QTest::newRow("grouping small") << dec("0.5") << "#,##0.00" << "0,50";
    QTest::newRow("grouping negative") << dec("-1234.5") << "#,##0.00" << "-1.234,50";
    // A pattern with only optional digits would print nothing for zero, yet the expected text is
    // "0", at any scale of the zero.
    QTest::newRow("optional digits, zero prints 0") << dec("0") << "###,###" << "0";
    QTest::newRow("optional digits, zero with scale") << dec("0.000") << "###,###" << "0";
    QTest::newRow("optional digits, grouped") << dec("250000") << "###,###" << "250.000";
    // Rounding happens before grouping: 999.5 rounds to 1000, which then gains a dot group as
    // "1.000".
    QTest::newRow("optional digits, rounds into group") << dec("999.5") << "###,###" << "1.000";
    // The text after ";" is the negative section; its brackets replace the minus sign, so -1.5
    // prints as "(1,50)" with no "-".
    QTest::newRow("negative section") << dec("-1.5") << "0.00;(0.00)" << "(1,50)";
    QTest::newRow("negative section, positive value") << dec("1.5") << "0.00;(0.00)" << "1,50";
    QTest::newRow("negative section, rounds half away") << dec("-2.0005") << "0.000;(0.000)" << "(2,001)";
    // The sign is decided after rounding: -0.001 at two places is zero, so neither the brackets
    // nor a minus appear.
    QTest::newRow("negative rounding to zero has no brackets") << dec("-0.001") << "0.00;(0.00)" << "0,00";
    QTest::newRow("negative rounding to zero has no sign") << dec("-0.004") << "0.00" << "0,00";
    // A third section is used for a value of zero, here printing the literal text "zero".
    QTest::newRow("zero section") << dec("0") << "0.00;(0.00);zero" << "zero";
    // An empty negative section falls back to the first section plus a leading minus.
    QTest::newRow("empty negative section uses the first") << dec("-3") << "0.0;;-" << "-3,0";
    QTest::newRow("literal prefix") << dec("12.3") << "R$ 0.00" << "R$ 12,30";
    QTest::newRow("one place") << dec("0.05") << "0.0" << "0,1";
    QTest::newRow("optional decimals trimmed") << dec("1.50") << "0.##" << "1,5";
    // With no pattern the value prints like plainNumber: trailing zeros of the scale are dropped.
    QTest::newRow("empty pattern is plain") << dec("4.50") << "" << "4,5";
    QTest::newRow("big value") << dec("123456789012.345") << "#,##0.00" << "123.456.789.012,35";
}

void TestFormat::formatNumberDecimal()
{
    QFETCH(system::Decimal, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(formatNumber(value, pattern), expected);
}

void TestFormat::formatNumberDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    // 2.675 and 1.005 are stored just below the half in binary; the decimal
    // value they print as is what rounds.
    QTest::newRow("2.675") << 2.675 << "0.00" << "2,68";
    // The double is rounded from the shortest decimal it prints as, "1.005", not from its binary
    // value just below the half.
    QTest::newRow("1.005") << 1.005 << "0.00" << "1,01";
    QTest::newRow("-1.005") << -1.005 << "0.00" << "-1,01";
    // 0.1 + 0.2 is a little above 0.3 in binary, but prints as "0,300" at three places.
    QTest::newRow("0.1 + 0.2") << (0.1 + 0.2) << "0.000" << "0,300";
    QTest::newRow("ten billion") << 1e10 << "#,##0.00" << "10.000.000.000,00";
    QTest::newRow("large with decimals") << 123456789012.345 << "0.00" << "123456789012,35";
    QTest::newRow("negative section") << -0.5 << "0.00;(0.00)" << "(0,50)";
}

void TestFormat::formatNumberDouble()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(formatNumber(value, pattern), expected);
}

void TestFormat::currencyAndPlain_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    // These rows call the formatters while the data is built, so only the finished texts reach the
    // test slot.
    QTest::newRow("currency") << formatCurrency(dec("1234.56")) << "R$ 1.234,56";
    QTest::newRow("currency zero") << formatCurrency(dec("0")) << "R$ 0,00";
    QTest::newRow("currency rounds") << formatCurrency(dec("1234.565")) << "R$ 1.234,57";
    // The minus goes in front of the currency symbol, not between the symbol and the digits.
    QTest::newRow("currency negative") << formatCurrency(dec("-5.5")) << "-R$ 5,50";
    QTest::newRow("currency millions") << formatCurrency(dec("1000000")) << "R$ 1.000.000,00";
    QTest::newRow("plain trims zeros") << plainNumber(dec("4.50")) << "4,5";
    QTest::newRow("plain whole") << plainNumber(dec("4.000")) << "4";
    QTest::newRow("plain negative") << plainNumber(dec("-0.50")) << "-0,5";
    QTest::newRow("plain zero") << plainNumber(dec("0.000")) << "0";
    // plainNumber never groups thousands, unlike the currency texts above.
    QTest::newRow("plain no grouping") << plainNumber(dec("1234567.25")) << "1234567,25";
    QTest::newRow("plain double") << plainNumber(4.5) << "4,5";
    QTest::newRow("plain double sum") << plainNumber(0.1 + 0.2) << "0,3";
    QTest::newRow("plain double whole") << plainNumber(-3.0) << "-3";
}

void TestFormat::currencyAndPlain()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestFormat::dateTimePatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    // 05/03/2024 14:07:09
    QTest::newRow("DD/MM/YYYY") << "DD/MM/YYYY" << "05/03/2024";
    // Lowercase dd/mm/yyyy reads mm as the month when it follows days, as in DD/MM/YYYY.
    QTest::newRow("dd/mm/yyyy") << "dd/mm/yyyy" << "05/03/2024";
    QTest::newRow("two-digit year") << "DD/MM/YY" << "05/03/24";
    // Right after an hour, mm means minutes, whether written HH:mm or hh:nn.
    QTest::newRow("HH:mm is minutes") << "HH:mm" << "14:07";
    QTest::newRow("hh:nn") << "hh:nn" << "14:07";
    QTest::newRow("date and time") << "dd/mm/yyyy hh:nn:ss" << "05/03/2024 14:07:09";
    // Before seconds, mm is minutes as well: 14:07:09 gives "07:09".
    QTest::newRow("mm before seconds") << "mm:ss" << "07:09";
    QTest::newRow("month and year") << "mm/yyyy" << "03/2024";
    // mmmm gives the full month name in Portuguese, and quoted text is copied as it is.
    QTest::newRow("month name") << "dd 'de' mmmm" << "05 de março";
    QTest::newRow("literal letters quoted") << "\"dia\" d" << "dia 5";
}

void TestFormat::dateTimePatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    // Every row formats the same moment, 5 March 2024 at 14:07:09.
    QCOMPARE(formatDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), pattern), expected);
}

// The date and the time of every list are written out directly: the same
// text as the locale writes, at the ends of the day and of the calendar.
void TestFormat::listDatesAndTimes()
{
    // The expected texts come from the Brazilian Portuguese locale, with Qt's own patterns: MM for
    // months and HH for 24-hour hours.
    const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    // The moments cover midnight, the last second of a day, the largest and a three-digit year, a
    // leap day and a UTC time.
    for (const QDateTime& v : {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59)),
                               QDateTime(QDate(9999, 12, 31), QTime(9, 5)), QDateTime(QDate(999, 7, 4), QTime(12, 30)),
                               QDateTime(QDate(2024, 2, 29), QTime(14, 7), Qt::UTC)}) {
        // dd/mm/yyyy must match the locale's dd/MM/yyyy, so mm here is the month.
        QCOMPARE(formatDateTime(v, QStringLiteral("dd/mm/yyyy")), ptBR.toString(v, QStringLiteral("dd/MM/yyyy")));
        // hh:mm must match HH:mm, so hh is the 24-hour hour and mm the minute.
        QCOMPARE(formatDateTime(v, QStringLiteral("hh:mm")), ptBR.toString(v, QStringLiteral("HH:mm")));
    }
    // Fixed texts as well, checking that single-digit hours and minutes are padded, as in "08:07".
    QCOMPARE(formatDateTime(QDateTime(QDate(2024, 3, 5), QTime(8, 7)), QStringLiteral("dd/mm/yyyy")), QStringLiteral("05/03/2024"));
    QCOMPARE(formatDateTime(QDateTime(QDate(2024, 3, 5), QTime(8, 7)), QStringLiteral("hh:mm")), QStringLiteral("08:07"));
}

void TestFormat::fieldTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("currency");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("editText");

    const int numeric = int(FieldType::Numeric);
    // The display text adds the symbol and grouping; the edit text keeps the two places of the
    // scale but has neither.
    QTest::newRow("currency") << numeric << 2 << true << "" << QVariant(1234.5) << "R$ 1.234,50" << "1234,50";
    QTest::newRow("currency negative") << numeric << 2 << true << "" << QVariant(-2) << "-R$ 2,00" << "-2,00";
    // A NULL value shows as empty text in both the display and the edit box.
    QTest::newRow("currency NULL") << numeric << 2 << true << "" << QVariant() << "" << "";
    QTest::newRow("numeric plain") << numeric << 3 << false << "" << QVariant(1.5) << "1,5" << "1,5";
    // A text value is read with a decimal comma; the display rounds it to the format's two places,
    // while the edit text keeps all five places of the scale.
    QTest::newRow("numeric 0.00") << numeric << 5 << false << "0.00" << QVariant(QStringLiteral("12,34567"))
                                  << "12,35" << "12,34567";
    // The display rounds 2.675 to "2,68" from its decimal, and the edit text shows the number as
    // it prints, "2,675".
    QTest::newRow("float 0.00") << int(FieldType::Float) << 0 << false << "0.00" << QVariant(2.675) << "2,68"
                                << "2,675";
    QTest::newRow("float large with format") << int(FieldType::Float) << 0 << false << "#,##0" << QVariant(2.5e10)
                                             << "25.000.000.000" << "25000000000";
    QTest::newRow("integer ###,### zero") << int(FieldType::Integer) << 0 << false << "###,###" << QVariant(0) << "0"
                                          << "0";
    QTest::newRow("integer ###,###") << int(FieldType::Integer) << 0 << false << "###,###" << QVariant(254000)
                                     << "254.000" << "254000";
    // With no format a time shows hours and minutes only, so the 45 seconds do not appear.
    QTest::newRow("time without format") << int(FieldType::Time) << 0 << false << "" << QVariant(QTime(14, 30, 45))
                                         << "14:30" << "14:30";
    QTest::newRow("time HH:mm") << int(FieldType::Time) << 0 << false << "HH:mm" << QVariant(QTime(8, 5))
                                << "08:05" << "08:05";
    QTest::newRow("date") << int(FieldType::Date) << 0 << false << "" << QVariant(QDate(2024, 3, 5)) << "05/03/2024"
                          << "05/03/2024";
    // The text "5/3/2024" is read day first and then shown padded as 05/03/2024.
    QTest::newRow("date DD/MM/YYYY") << int(FieldType::Date) << 0 << false << "DD/MM/YYYY"
                                     << QVariant(QStringLiteral("5/3/2024")) << "05/03/2024" << "05/03/2024";
}

// Through an in-memory dataset: the texts a grid and an edit box show.
void TestFormat::fieldTexts()
{
    QFETCH(int, type);
    QFETCH(int, scale);
    QFETCH(bool, currency);
    QFETCH(QString, format);
    QFETCH(QVariant, value);
    QFETCH(QString, display);
    QFETCH(QString, editText);

    // The test declares the field, creates the dataset, appends a row, sets the value and posts
    // it, and only then reads both texts.
    DataSet ds;
    FieldDef def;
    def.name = QStringLiteral("VALOR");
    def.type = FieldType(type);
    def.scale = scale;
    def.currency = currency;
    def.displayFormat = format;
    ds.declareField(def);
    ds.createDataSet();
    ds.append();
    ds[QStringLiteral("VALOR")].setValue(value);
    ds.post();
    QCOMPARE(ds[QStringLiteral("VALOR")].displayText(), display);
    QCOMPARE(ds[QStringLiteral("VALOR")].editText(), editText);
}

// Numbers as typed into number edits: "." only groups thousands, "," is the
// decimal point, brackets (the negative section's look) and "-" negate;
// rounding to the scale is half away from zero on the typed decimal.
void TestFormat::typedNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("units");

    // The units are the value times ten to the scale: 20,5 at scale 4 is 20.5000, that is 205000.
    QTest::newRow("comma decimals") << "20,5" << 4 << true << qint64(205000);
    QTest::newRow("grouped") << "1.234,5678" << 4 << true << qint64(12345678);
    QTest::newRow("two groups") << "1.000.000" << 0 << true << qint64(1000000);
    QTest::newRow("no integer part") << ",25" << 2 << true << qint64(25);
    // Either side of the comma may be empty, but not both, as the "only comma" row shows.
    QTest::newRow("trailing comma") << "7," << 2 << true << qint64(700);
    QTest::newRow("minus") << "-3,5" << 1 << true << qint64(-35);
    QTest::newRow("brackets") << "(1,50)" << 2 << true << qint64(-150);
    QTest::newRow("spaces") << "  42  " << 0 << true << qint64(42);
    // 0,00005 at scale 4 is half a unit, which rounds away from zero to 1; -0,00005 rounds to -1.
    QTest::newRow("half up") << "0,00005" << 4 << true << qint64(1);
    QTest::newRow("half away negative") << "-0,00005" << 4 << true << qint64(-1);
    QTest::newRow("below half") << "2,00004" << 4 << true << qint64(20000);
    // Every dot must start a group of exactly three digits, so "1.5" and "1.2345" fail, and the
    // group before the first dot may have at most three digits.
    QTest::newRow("dot is no decimal point") << "1.5" << 4 << false << qint64(0);
    QTest::newRow("group of four") << "1.2345" << 0 << false << qint64(0);
    QTest::newRow("leading group too long") << "1234.567" << 0 << false << qint64(0);
    QTest::newRow("dot after comma") << "1,234.5" << 4 << false << qint64(0);
    QTest::newRow("two commas") << "1,2,3" << 4 << false << qint64(0);
    // Only one negation is accepted, so brackets around a minus fail.
    QTest::newRow("sign twice") << "(-1)" << 0 << false << qint64(0);
    QTest::newRow("empty") << "" << 4 << false << qint64(0);
    QTest::newRow("only comma") << "," << 4 << false << qint64(0);
    QTest::newRow("letters") << "12a" << 4 << false << qint64(0);
    QTest::newRow("exponent") << "1e3" << 4 << false << qint64(0);
}

void TestFormat::typedNumbers()
{
    QFETCH(QString, typed);
    QFETCH(int, scale);
    QFETCH(bool, ok);
    QFETCH(qint64, units);
    // The result starts from values no row expects, so a parse that left it untouched would fail
    // the checks below.
    system::Decimal d{-999, 9};
    QCOMPARE(parseNumber(typed, scale, &d), ok);
    if (ok) {
        QCOMPARE(d.units, units);
        // The scale of the result is the one asked for, even when fewer decimals were typed, as
        // with "7," giving 700 at scale 2.
        QCOMPARE(d.scale, scale);
    }
}

// The generated main runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
