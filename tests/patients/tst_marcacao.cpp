// The warnings before a new agreement booking is saved, as a table around
// both limits: the monthly limit at, below and above the month's bookings
// (0, empty or negative: never), and the repeat warning for a booking made
// at, within and beyond the site's warning days (empty: 30; 0 or less:
// never), both together in their order.

#include "patients/Marcacao.h"

#include <QtTest>

#include <optional>

using namespace vitaro::patients;

namespace {

const QDate kHoje(2024, 5, 31);
const QString kLimite = QStringLiteral("Limite Mensal de exames excedido. Prosseguir com a gravação?");

QString repeticao(int dias)
{
    return QStringLiteral("Este exame já foi marcado num prazo menor ou igual há %1 dia(s). Prosseguir com a gravação?")
        .arg(dias);
}

}  // namespace

Q_DECLARE_METATYPE(std::optional<int>)

class TstMarcacao : public QObject {
    Q_OBJECT

private slots:
    void warnings_data()
    {
        QTest::addColumn<int>("limite");
        QTest::addColumn<int>("noMes");
        QTest::addColumn<std::optional<int>>("dias");
        QTest::addColumn<int>("marcadaHaDias");  // -1: never booked
        QTest::addColumn<QStringList>("perguntas");

        const std::optional<int> vazio;
        // Monthly limit (no earlier booking of the patient).
        QTest::newRow("limit 5, 4 booked") << 5 << 4 << std::optional<int>(30) << -1 << QStringList();
        QTest::newRow("limit 5, 5 booked") << 5 << 5 << std::optional<int>(30) << -1 << QStringList{kLimite};
        QTest::newRow("limit 5, 6 booked") << 5 << 6 << std::optional<int>(30) << -1 << QStringList{kLimite};
        QTest::newRow("limit 1, none booked") << 1 << 0 << std::optional<int>(30) << -1 << QStringList();
        QTest::newRow("limit 0 never") << 0 << 50 << std::optional<int>(30) << -1 << QStringList();
        QTest::newRow("negative limit never") << -3 << 50 << std::optional<int>(30) << -1 << QStringList();
        // Repeat within the warning days (no monthly limit).
        QTest::newRow("30 days, made 29 ago") << 0 << 0 << std::optional<int>(30) << 29 << QStringList{repeticao(30)};
        QTest::newRow("30 days, made 30 ago") << 0 << 0 << std::optional<int>(30) << 30 << QStringList{repeticao(30)};
        QTest::newRow("30 days, made 31 ago") << 0 << 0 << std::optional<int>(30) << 31 << QStringList();
        QTest::newRow("30 days, made today") << 0 << 0 << std::optional<int>(30) << 0 << QStringList{repeticao(30)};
        QTest::newRow("7 days, made 7 ago") << 0 << 0 << std::optional<int>(7) << 7 << QStringList{repeticao(7)};
        QTest::newRow("7 days, made 8 ago") << 0 << 0 << std::optional<int>(7) << 8 << QStringList();
        QTest::newRow("empty means 30, made 30 ago") << 0 << 0 << vazio << 30 << QStringList{repeticao(30)};
        QTest::newRow("empty means 30, made 31 ago") << 0 << 0 << vazio << 31 << QStringList();
        QTest::newRow("0 days never") << 0 << 0 << std::optional<int>(0) << 0 << QStringList();
        QTest::newRow("negative days never") << 0 << 0 << std::optional<int>(-5) << 0 << QStringList();
        // Both, in their order.
        QTest::newRow("both") << 2 << 2 << std::optional<int>(30) << 1 << QStringList{kLimite, repeticao(30)};
    }

    void warnings()
    {
        QFETCH(int, limite);
        QFETCH(int, noMes);
        QFETCH(std::optional<int>, dias);
        QFETCH(int, marcadaHaDias);
        QFETCH(QStringList, perguntas);
        SituacaoMarcacao s;
        s.limiteMensal = limite;
        s.marcadasNoMes = noMes;
        s.diasAdvertencia = dias;
        s.hoje = kHoje;
        if (marcadaHaDias >= 0) s.ultimaMarcacao = kHoje.addDays(-marcadaHaDias);
        QCOMPARE(advertenciasMarcacao(s), perguntas);
    }

    void warningDays()
    {
        QCOMPARE(diasDeAdvertencia(std::nullopt), 30);
        QCOMPARE(diasDeAdvertencia(0), 0);
        QCOMPARE(diasDeAdvertencia(45), 45);
    }
};

QTEST_APPLESS_MAIN(TstMarcacao)
#include "tst_marcacao.moc"
