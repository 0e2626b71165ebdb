// The dispensing receipt's lines, as they print and as they show on the
// screen: the header with the date and the time in column 23, names cut
// and padded to their columns, quantities with three decimals and a
// decimal comma.

#include "patients/Recibo.h"

#include <QtTest>

using namespace vitaro;
using namespace vitaro::patients;

// Each case builds DadosRecibo values and compares the lines from linhasRecibo or its helpers with
// fixed text. The header and the list are shared between the printed form and the screen form.
class TstRecibo : public QObject {
    Q_OBJECT

    static DadosRecibo dados()
    {
        DadosRecibo d;
        d.unidade = QStringLiteral("POSTO CENTRAL");
        d.codigoSus = QStringLiteral("2345678");
        d.momento = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3));
        // This name is printed cut to 30 characters, ending "SOU".
        d.paciente = QStringLiteral("MARIA APARECIDA DOS SANTOS SOUZA");  // 32 characters
        d.funcionario = QStringLiteral("ANA OPERADORA");
        // The same medicine in two lots, 2.500 (2500 at scale 3) and 1500.000. Each exit prints
        // its own medicine line.
        d.saidas = {{QStringLiteral("AMOXICILINA 500MG"), QStringLiteral("L1"), system::Decimal{2500, 3}},
                    {QStringLiteral("AMOXICILINA 500MG"), QStringLiteral("L2"), system::Decimal{1500000, 3}}};
        return d;
    }

    // The header of dados(), the same printed and on the screen.
    static QStringList cabecalho()
    {
        // The date's 10 characters and 12 blanks put the time at column 23, filling 30 characters,
        // as wide as the rule.
        return {"   Sistema Único de Saúde",
                "  Atendimento Ambulatorial",
                "Unidade: POSTO CENTRAL",
                "Codigo do SUS: 2345678",
                "05/03/2024            09:07:03",
                "------------------------------"};
    }

    // The list of what was drawn, down to the first exit of dados() (lot L1).
    static QStringList retiradaL1()
    {
        // The lot is padded so the quantity starts at the same column on every exit line.
        return {"  Retirada de Medicamentos",
                "Medicamento",
                " Lote              Quantidade",
                "------------------------------",
                "AMOXICILINA 500MG                                      ",
                "L1                  2,500"};
    }

private slots:
    void printed()
    {
        const QStringList esperado = cabecalho() + QStringList{
            "      Nome do Paciente",
            "MARIA APARECIDA DOS SANTOS SOU",
            "------------------------------",
            "Funcionário: ANA OPERADORA",
            "------------------------------"} + retiradaL1() + QStringList{
            "AMOXICILINA 500MG                                      ",
            "L2                  1500,000",
            "------------------------------",
            "",
            "",
            " ___________________________",
            "   Paciente ou Responsável",
            "",
            ""};
        // true selects the printed form, which has the patient and employee block and the
        // signature.
        QCOMPARE(linhasRecibo(dados(), true), esperado);
    }

    void onScreen()
    {
        DadosRecibo d = dados();
        // Only the L1 exit is kept, so the list ends exactly as retiradaL1 does.
        d.saidas.resize(1);
        // The screen form has no patient block and no signature, and it ends with the ESC hint.
        const QStringList esperado = cabecalho() + retiradaL1() + QStringList{
            "",
            "Pressione ESC para sair"};
        QCOMPARE(linhasRecibo(d, false), esperado);
    }

    // A post that drew nothing (the staged list was emptied) prints the
    // header and the signature only.
    void nothingDrawn()
    {
        DadosRecibo d = dados();
        d.saidas.clear();
        const QStringList l = linhasRecibo(d, true);
        // 6 header, 5 patient block, 4 list heading, 1 closing rule and 6 signature lines make 22.
        // With no exits, the list's rule at index 14 is followed directly by the closing rule at
        // 15.
        QCOMPARE(l.size(), 22);
        QCOMPARE(l.at(14), QStringLiteral("------------------------------"));
        QCOMPARE(l.at(15), QStringLiteral("------------------------------"));
    }

    void ajustaespaco_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("padded") << "L1" << 5 << "L1   ";
        QTest::newRow("exact") << "ABCDE" << 5 << "ABCDE";
        QTest::newRow("cut") << "ABCDEFG" << 5 << "ABCDE";
        QTest::newRow("empty") << "" << 3 << "   ";
        // Blanks at the ends are kept and not counted.
        QTest::newRow("blanks kept") << " AB " << 5 << " AB    ";
        // "   " trims to nothing, so 2 blanks are added to the 3 already there, giving 5.
        QTest::newRow("blanks only") << "   " << 2 << "     ";
        QTest::newRow("accents count once") << "SÃO" << 5 << "SÃO  ";
    }
    void ajustaespaco()
    {
        QFETCH(QString, s);
        QFETCH(int, n);
        QFETCH(QString, esperado);
        QCOMPARE(patients::ajustaespaco(s, n), esperado);
    }

    void quantidades_data()
    {
        QTest::addColumn<qint64>("unidades");
        QTest::addColumn<int>("escala");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("two and a half") << qint64(2500) << 3 << "2,500";
        QTest::newRow("below one") << qint64(125) << 3 << "0,125";
        // Scale 0 still prints three decimals, and there is no thousands separator.
        QTest::newRow("no grouping") << qint64(1234567) << 0 << "1234567,000";
        // 1.2345 rounds to 1,235; the fourth decimal 5 carries into the third.
        QTest::newRow("four decimals round") << qint64(12345) << 4 << "1,235";
        QTest::newRow("largest") << qint64(999999999999999) << 3 << "999999999999,999";
    }
    void quantidades()
    {
        QFETCH(qint64, unidades);
        QFETCH(int, escala);
        QFETCH(QString, esperado);
        QCOMPARE(quantidadeRecibo(system::Decimal{unidades, escala}), esperado);
    }

    void replicate()
    {
        QCOMPARE(Replicate(QStringLiteral("-"), 3), QStringLiteral("---"));
        QCOMPARE(Replicate(QStringLiteral("ab"), 2), QStringLiteral("abab"));
        // A count of zero or below gives an empty string.
        QCOMPARE(Replicate(QStringLiteral("-"), 0), QString());
        QCOMPARE(Replicate(QStringLiteral("-"), -2), QString());
    }
};

QTEST_APPLESS_MAIN(TstRecibo)
#include "tst_recibo.moc"
