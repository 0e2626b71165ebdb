// The blood count's arithmetic: the red-cell indices and the absolute
// white-cell counts in four-decimal fixed point (quotients rounded half to
// even), the red-series lookup over a small reference table, and what the
// two-decimal columns keep of the results.

#include "laboratory/CalculosHemograma.h"

#include <QtTest>

using namespace vitaro;
using namespace vitaro::laboratory;

namespace {

// "4,5" -> 45000
Fixo f(const QString& text)
{
    system::Decimal d;
    if (!system::Decimal::parse(text, 4, &d)) qFatal("not a number: %s", qPrintable(text));
    return fixoDe(d);
}
Fixo f(const char* text) { return f(QString::fromLatin1(text)); }

// What a NUMERIC(15,2) column keeps of a four-decimal value.
QString guardado(Fixo v) { return decimalDe(v).rescaled(2).toString(); }

}  // namespace

class TstCalculosHemograma : public QObject {
    Q_OBJECT
private slots:
    void indices_data()
    {
        QTest::addColumn<QString>("eritrocitos");
        QTest::addColumn<QString>("hemoglobina");
        QTest::addColumn<QString>("hematocrito");
        QTest::addColumn<qint64>("vcm");
        QTest::addColumn<qint64>("hcm");
        QTest::addColumn<qint64>("chcm");
        QTest::addColumn<QString>("guardados");
        // 40 / 4.5 * 10 = 88.888...: 88.8889, kept as 88.89.
        QTest::newRow("4.50, 13.50, 40.00") << "4.50" << "13.50" << "40.00" << qint64(888889) << qint64(300000)
                                           << qint64(337500) << "88.89 30.00 33.75";
        QTest::newRow("5, 15, 45") << "5" << "15" << "45" << qint64(900000) << qint64(300000) << qint64(333333)
                                  << "90.00 30.00 33.33";
        // 1 / 3 * 10 = 3.33333...; 2 / 3 * 100 = 66.6666... rounds up.
        QTest::newRow("thirds") << "3" << "2" << "1" << qint64(33333) << qint64(66667) << qint64(2000000)
                                << "3.33 6.67 200.00";
        // 0.625 is kept as 0.63: the column rounds half away from zero.
        QTest::newRow("exact quotients") << "16" << "1" << "2" << qint64(12500) << qint64(6250) << qint64(500000)
                                         << "1.25 0.63 50.00";
    }

    void indices()
    {
        QFETCH(QString, eritrocitos);
        QFETCH(QString, hemoglobina);
        QFETCH(QString, hematocrito);
        QFETCH(qint64, vcm);
        QFETCH(qint64, hcm);
        QFETCH(qint64, chcm);
        QFETCH(QString, guardados);
        const auto i = laboratory::indices(f(eritrocitos), f(hemoglobina), f(hematocrito));
        QVERIFY(i);
        QCOMPARE(i->vcm, vcm);
        QCOMPARE(i->hcm, hcm);
        QCOMPARE(i->chcm, chcm);
        const QStringList kept{guardado(i->vcm), guardado(i->hcm), guardado(i->chcm)};
        QCOMPARE(kept.join(QLatin1Char(' ')), guardados);
    }

    // Any of the three at 0: no indices (the stored ones stay).
    void indicesNeedAllThree()
    {
        QVERIFY(!laboratory::indices(0, f("15"), f("45")));
        QVERIFY(!laboratory::indices(f("5"), 0, f("45")));
        QVERIFY(!laboratory::indices(f("5"), f("15"), 0));
    }

    // Ties of the fourth decimal go to the even neighbour: 1/64 x 10 is
    // 0.15625 and 3/64 x 10 is 0.46875, exactly.
    void quotientTiesToEven()
    {
        QCOMPARE(quociente(f("1"), f("64"), 10), qint64(1562));
        QCOMPARE(quociente(f("3"), f("64"), 10), qint64(4688));
        QCOMPARE(quociente(f("1"), 0, 10), qint64(0));
    }

    void absoluteCounts_data()
    {
        QTest::addColumn<QString>("global");
        QTest::addColumn<QString>("percentual");
        QTest::addColumn<qint64>("absoluto");
        QTest::newRow("8000 at 60 %") << "8000" << "60" << f("4800");
        QTest::newRow("7000 at 33.33 %") << "7000" << "33.33" << f("2333.1");
        QTest::newRow("empty percentage") << "7000" << "0" << qint64(0);
        QTest::newRow("no global count") << "0" << "25" << qint64(0);
        QTest::newRow("9999.99 at 0.01 %") << "9999.99" << "0.01" << f("1");  // 0.999999
    }

    void absoluteCounts()
    {
        QFETCH(QString, global);
        QFETCH(QString, percentual);
        QFETCH(qint64, absoluto);
        QCOMPARE(contagemAbsoluta(f(global), f(percentual)), absoluto);
    }

    // The reference table, in the order the table is read (haematocrit):
    // the first row whose column equals the value exactly.
    void redSeriesLookup_data()
    {
        QTest::addColumn<int>("coluna");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("linha");  // haematocrit of the row found, "" for none
        const int e = int(ColunaSerieVermelha::Eritrocitos);
        const int g = int(ColunaSerieVermelha::Hemoglobina);
        const int h = int(ColunaSerieVermelha::Hematocrito);
        QTest::newRow("red cells 5") << e << "5" << "45.0000";
        QTest::newRow("red cells shared by two rows: the lower haematocrit") << e << "4.8" << "42.0000";
        QTest::newRow("haemoglobin shared by two rows") << g << "14" << "42.0000";
        QTest::newRow("haematocrit") << h << "43" << "43.0000";
        QTest::newRow("no row") << e << "4.9" << "";
        QTest::newRow("nearly equal is no match") << h << "45.01" << "";
        QTest::newRow("zero looks nothing up") << g << "0" << "";
    }

    void redSeriesLookup()
    {
        QFETCH(int, coluna);
        QFETCH(QString, valor);
        QFETCH(QString, linha);
        const std::vector<LinhaSerieVermelha> tabela = {
            {f("42"), f("4.8"), f("14")},
            {f("43"), f("4.8"), f("14")},
            {f("45"), f("5"), f("15")},
        };
        const auto achada = procuraSerieVermelha(tabela, ColunaSerieVermelha(coluna), f(valor));
        QCOMPARE(achada ? decimalDe(achada->hematocrito).toString() : QString(), linha);
    }

    // Field values as the dataset gives them: decimals of any scale, NULL.
    void fromFieldValues()
    {
        QCOMPARE(fixoDe(QVariant()), qint64(0));
        QCOMPARE(fixoDe(QVariant::fromValue(system::Decimal{1350, 2})), qint64(135000));
        QCOMPARE(fixoDe(QVariant(2.5)), qint64(25000));
    }
};

QTEST_GUILESS_MAIN(TstCalculosHemograma)
#include "tst_calculos_hemograma.moc"
