// Exact decimals: parsing of typed text, rescaling with rounding half away
// from zero, conversion from doubles and plain text.

#include "platform/system/Decimal.h"

#include <QtTest>

using vitaro::system::Decimal;

// Each slot named X_data fills a table whose rows QtTest feeds, one by one, to the slot X through
// QFETCH.
class TestDecimal : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void rescaled_data();
    void rescaled();
    void fromDouble_data();
    void fromDouble();
    void toString_data();
    void toString();
};

// Rows with ok false carry units 0 only to fill the column. parse reads the text at the given
// scale and rounds the digits it drops half away from zero.
void TestDecimal::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("units");

    QTest::newRow("integer") << "12" << 2 << true << qint64(1200);
    QTest::newRow("comma") << "-12,5" << 2 << true << qint64(-1250);
    QTest::newRow("point") << "12.50" << 2 << true << qint64(1250);
    QTest::newRow("plus sign, blanks") << " +3 " << 2 << true << qint64(300);
    QTest::newRow("leading separator") << ".5" << 1 << true << qint64(5);
    QTest::newRow("trailing separator") << "5." << 1 << true << qint64(50);
    // 0.005 at scale 2 is 0.5 units, exactly half, so it rounds to 1. -0.005 goes to -1 the same
    // way, and 0.00499 stays below half and gives 0.
    QTest::newRow("half rounds up") << "0.005" << 2 << true << qint64(1);
    QTest::newRow("negative half rounds away") << "-0.005" << 2 << true << qint64(-1);
    QTest::newRow("below half") << "0.00499" << 2 << true << qint64(0);
    QTest::newRow("2.675 as written") << "2.675" << 2 << true << qint64(268);
    QTest::newRow("carry into integer") << "0.999" << 2 << true << qint64(100);
    // -9.995 at scale 2 is -999.5 units; rounding away from zero carries through every digit to
    // -1000.
    QTest::newRow("negative carry") << "-9.995" << 2 << true << qint64(-1000);
    QTest::newRow("negative tiny is zero") << "-0.001" << 2 << true << qint64(0);
    QTest::newRow("exponent") << "1e3" << 0 << true << qint64(1000);
    QTest::newRow("negative exponent") << "1.5E-1" << 2 << true << qint64(15);
    QTest::newRow("exponent rounds") << "5e-3" << 2 << true << qint64(1);
    QTest::newRow("leading zeros") << "000012.3" << 1 << true << qint64(123);
    // 18 digits still fit. 19 nines exceed the qint64 maximum of 9223372036854775807, and 17 nines
    // at scale 2 also become 19 digits, so both are refused.
    QTest::newRow("18 digits") << "999999999999999999" << 0 << true << qint64(999999999999999999LL);
    QTest::newRow("19 digits") << "9999999999999999999" << 0 << false << qint64(0);
    QTest::newRow("too wide after scaling") << "99999999999999999" << 2 << false << qint64(0);
    QTest::newRow("huge exponent") << "1e400" << 0 << false << qint64(0);
    QTest::newRow("empty") << "" << 2 << false << qint64(0);
    QTest::newRow("blank") << "   " << 2 << false << qint64(0);
    QTest::newRow("sign only") << "-" << 2 << false << qint64(0);
    QTest::newRow("separator only") << "," << 2 << false << qint64(0);
    QTest::newRow("two separators") << "1.234,5" << 2 << false << qint64(0);
    QTest::newRow("letters") << "12a" << 2 << false << qint64(0);
    QTest::newRow("blank inside") << "1 2" << 0 << false << qint64(0);
    QTest::newRow("two signs") << "+-1" << 0 << false << qint64(0);
    QTest::newRow("exponent without digits") << "12e" << 0 << false << qint64(0);
    // Digits of other scripts are digits to Unicode, not to a numeric field.
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0662") << 0 << false << qint64(0);
    QTest::newRow("fullwidth digits") << QString::fromUtf8("\uff11\uff12") << 0 << false << qint64(0);
}

void TestDecimal::parse()
{
    QFETCH(QString, text);
    QFETCH(int, scale);
    QFETCH(bool, ok);
    QFETCH(qint64, units);
    // d starts at {-777, 9}, so a successful parse has to overwrite both units and scale to pass.
    // After a failed parse d is not looked at.
    Decimal d{-777, 9};
    QCOMPARE(Decimal::parse(text, scale, &d), ok);
    if (ok) {
        QCOMPARE(d.units, units);
        QCOMPARE(d.scale, scale);
    }
}

// rescaled moves units from scale to newScale. Widening multiplies by a power of ten: 12 at scale
// 0 becomes 12000 at scale 3. Narrowing rounds half away from zero: 12345 at scale 3 is 1234.5 at
// scale 2, so it becomes 1235.
void TestDecimal::rescaled_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("newScale");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("same") << qint64(123) << 2 << 2 << qint64(123);
    QTest::newRow("widen") << qint64(12) << 0 << 3 << qint64(12000);
    QTest::newRow("half up") << qint64(12345) << 3 << 2 << qint64(1235);
    QTest::newRow("below half") << qint64(12344) << 3 << 2 << qint64(1234);
    QTest::newRow("negative half away") << qint64(-12345) << 3 << 2 << qint64(-1235);
    QTest::newRow("negative below half") << qint64(-12344) << 3 << 2 << qint64(-1234);
    // 0.5 goes to 1, not to the even 0, so the rounding is not half-to-even.
    QTest::newRow("0.5 to integer") << qint64(5) << 1 << 0 << qint64(1);
    QTest::newRow("-0.5 to integer") << qint64(-5) << 1 << 0 << qint64(-1);
    QTest::newRow("-0.15 to one place") << qint64(-15) << 2 << 1 << qint64(-2);
    // 1.499999 rounds once over all six dropped digits, giving 1. Rounding one digit at a time
    // would climb to 1.5 and then to 2.
    QTest::newRow("several places") << qint64(1499999) << 6 << 0 << qint64(1);
    QTest::newRow("several places half") << qint64(1500000) << 6 << 0 << qint64(2);
}

void TestDecimal::rescaled()
{
    QFETCH(qint64, units);
    QFETCH(int, scale);
    QFETCH(int, newScale);
    QFETCH(qint64, expected);
    const Decimal d = Decimal{units, scale}.rescaled(newScale);
    QCOMPARE(d.units, expected);
    QCOMPARE(d.scale, newScale);
}

// Doubles rarely hold these values exactly: 0.1 + 0.2 is 0.30000000000000004, and 2.675 is stored
// a little below 2.675. Yet the rows expect 300 and 268, the results for the values as they print,
// not for the binary ones.
void TestDecimal::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("scale");
    QTest::addColumn<qint64>("units");

    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << 3 << qint64(300);
    QTest::newRow("2.675 as it prints") << 2.675 << 2 << qint64(268);
    QTest::newRow("-2.675") << -2.675 << 2 << qint64(-268);
    QTest::newRow("1.005") << 1.005 << 2 << qint64(101);
    QTest::newRow("tiny") << 1e-10 << 2 << qint64(0);
    // 123456789.125 is exact in binary because 0.125 is 1/8. So 12345678912.5 units is a true half
    // and rounds to 12345678913.
    QTest::newRow("money") << 123456789.125 << 2 << qint64(12345678913);
    QTest::newRow("integer") << 42.0 << 0 << qint64(42);
}

void TestDecimal::fromDouble()
{
    QFETCH(double, value);
    QFETCH(int, scale);
    QFETCH(qint64, units);
    const Decimal d = Decimal::fromDouble(value, scale);
    QCOMPARE(d.units, units);
    QCOMPARE(d.scale, scale);
}

// Expected texts put the separator before the last scale digits, write a 0 before it when the
// value is below one (-5 at scale 3 is -0.005), and use no separator at scale 0.
void TestDecimal::toString_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");

    QTest::newRow("0.300") << qint64(300) << 3 << "." << "0.300";
    QTest::newRow("small negative") << qint64(-5) << 3 << "." << "-0.005";
    QTest::newRow("negative") << qint64(-1250) << 2 << "." << "-12.50";
    QTest::newRow("zero") << qint64(0) << 2 << "." << "0.00";
    QTest::newRow("no decimals") << qint64(-7) << 0 << "." << "-7";
    QTest::newRow("comma") << qint64(123456) << 2 << "," << "1234,56";
    QTest::newRow("largest") << qint64(9223372036854775807LL) << 4 << "." << "922337203685477.5807";
    // The smallest qint64 has no positive counterpart of the same type, so this row checks that
    // its sign and all its digits come out whole.
    QTest::newRow("smallest") << qint64(-9223372036854775807LL - 1) << 2 << "." << "-92233720368547758.08";
}

void TestDecimal::toString()
{
    QFETCH(qint64, units);
    QFETCH(int, scale);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    // Only the first character of separator is passed to toString.
    QCOMPARE((Decimal{units, scale}.toString(separator.at(0))), expected);

    // What toString writes, parse reads back (up to the 18 digits it takes).
    Decimal back;
    // Only values of at most 18 digits are read back, the width parse takes, so the largest and
    // smallest rows are skipped. Parsing at the same scale drops no digits, so units must come
    // back unchanged, comma rows included.
    if (units > -1000000000000000000LL && units < 1000000000000000000LL) {
        QVERIFY(Decimal::parse(expected, scale, &back));
        QCOMPARE(back.units, units);
    }
}

// Builds a main that runs every private slot under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
