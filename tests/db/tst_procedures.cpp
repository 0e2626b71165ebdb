// The database's procedures and views as the windows call and read them:
// refusals, the repeat-dispensing warning, the stock adjustment and stock
// report, the exam counts, the trip board and trip balance, consumables,
// and the views of the pharmacy reports.

#include "tests/db/LedgerSupport.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace vitaro;
using namespace vitaro::test::ledger;

namespace {

struct PastExit {
    double quantity;
    int daysAgo;
    bool reversed;
    int site;
};

// Stages and posts one exit of medicine `med` for `patient` on `day`.
QString dispense(firebird::Attachment& att, int user, const QString& patient, const QDate& day, int med, double qty,
                 int site)
{
    const Outcome s = seleciona(att, site, user, patient, day, med, qty);
    if (!s.ok) return s.error;
    if (s.rows[0][0].toInt() == 1) return QStringLiteral("estoque insuficiente");
    const Outcome p = saida(att, patient, user, site);
    return p.ok ? QString() : p.error;
}

qint64 lastExit(firebird::Attachment& att)
{
    return query(att, "SELECT MAX(SEQUENCIAL) FROM SAIDADEMEDICAMENTOS")[0][0].toLongLong();
}

QStringList columnNames(firebird::Attachment& att, const QString& sql)
{
    auto tra = att.startTransaction(true);
    auto st = att.prepare(*tra, sql);
    QStringList names;
    for (const firebird::Column& c : st->columns()) names << c.alias;
    return names;
}

}  // namespace

Q_DECLARE_METATYPE(QList<PastExit>)

class TestProcedures : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Template> m_template;
    // Refusals share one database, which none of them may change.
    std::unique_ptr<Database> m_shared;
    QString m_sharedSnapshot;
    qint64 m_reversedExit = 0;
    // The stock report's cases read one fixed history.
    std::unique_ptr<Database> m_history;

    std::unique_ptr<Database> freshDatabase() { return m_template->copy(); }

private slots:
    void initTestCase()
    {
        m_template = std::make_unique<Template>();
        QVERIFY2(m_template->isValid(), qPrintable(m_template->errorString()));
        m_shared = freshDatabase();
        QVERIFY2(m_shared->isValid(), qPrintable(m_shared->errorString()));
        firebird::Attachment& att = m_shared->attachment();
        QVERIFY(entrada(att, "S1", {2025, 1, 1}, {2027, 1, 1}, 5, 10, 1).ok);
        QCOMPARE(dispense(att, 4, "P1", {2025, 2, 1}, 10, 1, 1), QString());
        m_reversedExit = lastExit(att);
        QVERIFY(extorna(att, m_reversedExit, "Engano").ok);
        QCOMPARE(seleciona(att, 1, 5, "P1", {2025, 3, 1}, 10, 3).rows[0][0].toInt(), 0);
        QVERIFY(entMat(att, 1, 2, {2025, 1, 1}, 1).ok);
        m_sharedSnapshot = snapshot(att);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("message");

        const QDate d(2025, 6, 1);
        const QString sel = "SELECT * FROM PROC_SELECIONAMEDICAMENTOS(?, ?, ?, ?, ?, ?)";
        QTest::newRow("staging: zero quantity") << sel << QVariantList{1, 7, "P1", d, 10, 0.0} << "maior que zero";
        QTest::newRow("staging: negative quantity") << sel << QVariantList{1, 7, "P1", d, 10, -2.0} << "maior que zero";
        QTest::newRow("staging: quantity below a thousandth") << sel << QVariantList{1, 7, "P1", d, 10, 0.0004}
                                                              << "maior que zero";
        QTest::newRow("staging: no quantity") << sel << QVariantList{1, 7, "P1", d, 10, QVariant()} << "maior que zero";
        QTest::newRow("staging: no date") << sel << QVariantList{1, 7, "P1", QVariant(), 10, 1.0} << "Data da saída";
        QTest::newRow("staging: unknown site") << sel << QVariantList{9, 7, "P1", d, 10, 1.0} << "Unidade não cadastrada";
        QTest::newRow("staging: unknown medicine") << sel << QVariantList{1, 7, "P1", d, 99, 1.0}
                                                   << "Medicamento não cadastrado";
        QTest::newRow("staging: medicine already staged") << sel << QVariantList{1, 5, "P1", d, 10, 1.0}
                                                          << "já foi selecionado";

        const QString post = "SELECT * FROM PROC_SAIDADEMEDICAMENTOS(?, ?, ?, ?, ?)";
        QTest::newRow("posting: empty patient") << post << QVariantList{"", 5, "Op", 1, ""} << "Paciente não informado";
        QTest::newRow("posting: blank patient") << post << QVariantList{"   ", 5, "Op", 1, ""} << "Paciente não informado";
        QTest::newRow("posting: unknown patient") << post << QVariantList{"P9", 5, "Op", 1, ""} << "Paciente não cadastrado";
        QTest::newRow("posting: unknown site") << post << QVariantList{"P1", 5, "Op", 9, ""} << "Unidade não cadastrada";
        QTest::newRow("posting: operator name too long") << post << QVariantList{"P1", 5, QString(41, 'x'), 1, ""}
                                                         << "40 caracteres";
        QTest::newRow("posting: site name too long") << post << QVariantList{"P1", 5, "Op", 1, QString(31, 'x')}
                                                     << "30 caracteres";

        const QString rev = "EXECUTE PROCEDURE PROC_EXTORNASAIDAMEDICAMENTOS(?, 'S1', 10, 1, ?, NULL, NULL, 1, 1, '')";
        QTest::newRow("reversal: missing exit") << rev << QVariantList{999, "Motivo"} << "não encontrada";
        QTest::newRow("reversal: already reversed") << rev << QVariantList{-1, "Motivo"} << "já foi extornada";
        QTest::newRow("reversal: blank reason") << rev << QVariantList{-1, "  "} << "motivo";
        QTest::newRow("reversal: no reason") << rev << QVariantList{-1, QVariant()} << "motivo";
        QTest::newRow("reversal: reason too long") << rev << QVariantList{-1, QString(101, 'm')} << "100 caracteres";

        const QString in = "EXECUTE PROCEDURE PROC_ENTRADAMEDICAMENTOS(?, ?, ?, ?, ?, 'Op', ?, '')";
        QTest::newRow("entry: zero quantity") << in << QVariantList{"N1", d, d, 0.0, 10, 1} << "maior que zero";
        QTest::newRow("entry: no entry date") << in << QVariantList{"N1", QVariant(), d, 1.0, 10, 1} << "Data da entrada";
        QTest::newRow("entry: no expiry") << in << QVariantList{"N1", d, QVariant(), 1.0, 10, 1} << "validade";
        QTest::newRow("entry: no lot code") << in << QVariantList{QVariant(), d, d, 1.0, 10, 1} << "código do lote";
        QTest::newRow("entry: blank lot code") << in << QVariantList{"   ", d, d, 1.0, 10, 1} << "código do lote";
        QTest::newRow("entry: lot code too long") << in << QVariantList{QString(16, 'L'), d, d, 1.0, 10, 1}
                                                  << "15 caracteres";
        QTest::newRow("entry: unknown medicine") << in << QVariantList{"N1", d, d, 1.0, 99, 1} << "Medicamento não cadastrado";
        QTest::newRow("entry: unknown site") << in << QVariantList{"N1", d, d, 1.0, 10, 3} << "Unidade não cadastrada";

        const QString rem = "EXECUTE PROCEDURE PROC_ENVIALOTETROCA(?, NULL, 10, 'S1', 5, ?, 'Op', 1, '')";
        QTest::newRow("removal: missing lot") << rem << QVariantList{999, "Vencido"} << "Lote não encontrado";
        QTest::newRow("removal: blank reason") << rem << QVariantList{-2, " "} << "motivo";
        QTest::newRow("removal: reason too long") << rem << QVariantList{-2, QString(101, 'm')} << "100 caracteres";

        const QString ent = "EXECUTE PROCEDURE PROC_ENTMATCONSUMO(?, ?, ?, 0, 'Op', ?, '')";
        QTest::newRow("material entry: zero quantity") << ent << QVariantList{1, 0.0, d, 1} << "maior que zero";
        QTest::newRow("material entry: no date") << ent << QVariantList{1, 1.0, QVariant(), 1} << "Data da entrada";
        QTest::newRow("material entry: unknown material") << ent << QVariantList{9, 1.0, d, 1} << "Material de consumo";
        QTest::newRow("material entry: unknown site") << ent << QVariantList{1, 1.0, d, 9} << "Unidade não cadastrada";

        const QString req = "EXECUTE PROCEDURE PROC_REQUISICAO(?, ?, 'Op', ?, '')";
        QTest::newRow("requisition: a thousandth above the stock") << req << QVariantList{1, 2.001, 1}
                                                                   << "Quantidade excede o estoque!!!";
        QTest::newRow("requisition: no stock at that site") << req << QVariantList{1, 1.0, 2}
                                                            << "Quantidade excede o estoque!!!";
        QTest::newRow("requisition: material never entered") << req << QVariantList{2, 1.0, 1}
                                                             << "Quantidade excede o estoque!!!";
        QTest::newRow("requisition: zero quantity") << req << QVariantList{1, 0.0, 1} << "maior que zero";
        QTest::newRow("requisition: unknown material") << req << QVariantList{9, 1.0, 1} << "Material de consumo";

        QTest::newRow("consumables stock: site missing") << "EXECUTE PROCEDURE SOMAMATCONSUMO('S', NULL)"
                                                         << QVariantList{} << "Unidade não informada";

        const QString adj = "EXECUTE PROCEDURE PROC_AJUSTAESTOQUE(?, 100, 50, ?, ?, 50)";
        QTest::newRow("adjustment: no date") << adj << QVariantList{QVariant(), 20.0, 1.0} << "não informada";
        QTest::newRow("adjustment: zero factor") << adj << QVariantList{d, 20.0, 0.0} << "fator";
        QTest::newRow("adjustment: negative margin") << adj << QVariantList{d, -1.0, 1.0} << "margem";

        QTest::newRow("stock report: no period") << "SELECT * FROM PROC_CALCULAESTOQUE(NULL, CURRENT_DATE, 0)"
                                                 << QVariantList{} << "Período não informado";
        QTest::newRow("exam counts: no period") << "SELECT * FROM PROC_CONTABILIZAEXAMES(CURRENT_DATE, NULL)"
                                                << QVariantList{} << "Período não informado";

        const QString board = "EXECUTE PROCEDURE PROC_AUXAGENDAMENTO(?, ?, ?)";
        QTest::newRow("board: weekday 0") << board << QVariantList{7, d, 0} << "Dia da semana";
        QTest::newRow("board: weekday 8") << board << QVariantList{7, d, 8} << "Dia da semana";
        QTest::newRow("board: no user") << board << QVariantList{QVariant(), d, 1} << "Usuário";
        QTest::newRow("trip list: no period") << "SELECT * FROM proc_relagendamentosemanal(NULL, NULL)"
                                              << QVariantList{} << "Período não informado";
    }

    void refusals()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, message);
        firebird::Attachment& att = m_shared->attachment();
        // -1 and -2 stand for the fixture's reversed exit and its lot row.
        QVector<QVariant> values;
        for (const QVariant& v : params) {
            if (v.userType() == QMetaType::Int && v.toInt() == -1) values << qlonglong(m_reversedExit);
            else if (v.userType() == QMetaType::Int && v.toInt() == -2) values << qlonglong(lotRow(att, "S1"));
            else values << v;
        }
        const Outcome o = run(att, sql, values);
        QVERIFY2(!o.ok, "the call was accepted");
        QVERIFY2(o.error.contains(message), qPrintable(o.error));
        QVERIFY2(o.error.contains(QStringLiteral("ERRO_OPERACAO")), qPrintable(o.error));
        QCOMPARE(snapshot(att), m_sharedSnapshot);
    }

    // Somebody must be able to open the staff register: the last member
    // whose ADMINISTRADOR is not "N" (an empty or lower-case flag denies
    // nothing) is neither deleted nor given "N", whatever the statement;
    // the others come and go. A refusal changes nothing.
    void lastAdministrator_data()
    {
        QTest::addColumn<QStringList>("staff");  // "code:flag", "" flag = NULL
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("refused");
        const QStringList umAdmin{"1:Y", "2:N"};
        QTest::newRow("the only administrator deleted") << umAdmin << "DELETE FROM FUNCIONARIOS WHERE CODIGO = 1" << true;
        QTest::newRow("the only administrator given N") << umAdmin << "UPDATE FUNCIONARIOS SET ADMINISTRADOR = 'N' WHERE CODIGO = 1" << true;
        QTest::newRow("an empty flag is the right too") << QStringList{"1:", "2:N"} << "DELETE FROM FUNCIONARIOS WHERE CODIGO = 1" << true;
        QTest::newRow("everybody at once") << QStringList{"1:Y", "2:Y", "3:N"} << "DELETE FROM FUNCIONARIOS" << true;
        QTest::newRow("the only administrator given n") << umAdmin << "UPDATE FUNCIONARIOS SET ADMINISTRADOR = 'n' WHERE CODIGO = 1" << false;
        QTest::newRow("the only administrator renamed") << umAdmin << "UPDATE FUNCIONARIOS SET NOME = 'ANA M' WHERE CODIGO = 1" << false;
        QTest::newRow("one of two administrators deleted") << QStringList{"1:Y", "2:"} << "DELETE FROM FUNCIONARIOS WHERE CODIGO = 1" << false;
        QTest::newRow("somebody else deleted") << umAdmin << "DELETE FROM FUNCIONARIOS WHERE CODIGO = 2" << false;
    }

    void lastAdministrator()
    {
        QFETCH(QStringList, staff);
        QFETCH(QString, sql);
        QFETCH(bool, refused);
        auto db = freshDatabase();
        firebird::Attachment& att = db->attachment();
        for (const QString& s : staff) {
            const QString flag = s.section(QLatin1Char(':'), 1);
            exec(att, "INSERT INTO FUNCIONARIOS (CODIGO, NOME, ADMINISTRADOR) VALUES (?, ?, ?)",
                 {s.section(QLatin1Char(':'), 0, 0).toInt(), s, flag.isEmpty() ? QVariant() : QVariant(flag)});
        }
        const QString quadro = "SELECT LIST(CODIGO || ':' || NOME || ':' || COALESCE(ADMINISTRADOR, '-'), ' ') FROM "
                               "(SELECT * FROM FUNCIONARIOS ORDER BY CODIGO)";
        const QVariant antes = query(att, quadro)[0][0];
        const Outcome o = run(att, sql);
        QCOMPARE(o.ok, !refused);
        if (refused) {
            QVERIFY2(o.error.contains(QStringLiteral("último com acesso ao cadastro de funcionários")), qPrintable(o.error));
            QCOMPARE(query(att, quadro)[0][0], antes);
        }
    }

    // Two workstations taking away the last two administrators at once: the
    // second waits for the first and is then refused; one stays.
    void lastTwoAdministratorsAtOnce()
    {
        auto db = freshDatabase();
        firebird::Attachment& att = db->attachment();
        exec(att, "INSERT INTO FUNCIONARIOS (CODIGO, NOME, ADMINISTRADOR) VALUES (1, 'ANA', 'Y')");
        exec(att, "INSERT INTO FUNCIONARIOS (CODIGO, NOME, ADMINISTRADOR) VALUES (2, 'BETO', 'Y')");
        exec(att, "INSERT INTO FUNCIONARIOS (CODIGO, NOME, ADMINISTRADOR) VALUES (3, 'CAIO', 'N')");
        auto mine = db->attach();
        auto tra = mine->startTransaction();
        QVERIFY(run(*tra, "DELETE FROM FUNCIONARIOS WHERE CODIGO = 1").ok);
        const BlockedCall other =
            runBehindLock(*db, att, "UPDATE FUNCIONARIOS SET ADMINISTRADOR = 'N' WHERE CODIGO = 2", [&] { tra->commit(); });
        QVERIFY(other.waited);
        QVERIFY(!other.outcome.ok);
        QCOMPARE(query(att, "SELECT LIST(CODIGO) FROM FUNCIONARIOS WHERE ADMINISTRADOR <> 'N'")[0][0].toString(),
                 QStringLiteral("2"));
    }

    void stagingWarnsOfARecentDispensing_data()
    {
        QTest::addColumn<int>("daysBefore");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<int>("medicine");
        QTest::addColumn<int>("site");
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<int>("message");

        QTest::newRow("same day") << 0 << "P1" << 10 << 1 << false << 2;
        QTest::newRow("29 days before") << 29 << "P1" << 10 << 1 << false << 2;
        QTest::newRow("30 days before") << 30 << "P1" << 10 << 1 << false << 0;
        QTest::newRow("at another site") << 10 << "P1" << 10 << 2 << false << 2;
        QTest::newRow("reversed") << 10 << "P1" << 10 << 1 << true << 0;
        QTest::newRow("another medicine") << 10 << "P1" << 11 << 1 << false << 0;
        QTest::newRow("another patient") << 10 << "P2" << 10 << 1 << false << 0;
        QTest::newRow("after the date") << -8 << "P1" << 10 << 1 << false << 0;
    }

    void stagingWarnsOfARecentDispensing()
    {
        QFETCH(int, daysBefore);
        QFETCH(QString, patient);
        QFETCH(int, medicine);
        QFETCH(int, site);
        QFETCH(bool, reversed);
        QFETCH(int, message);
        auto db = freshDatabase();
        firebird::Attachment& att = db->attachment();
        for (int s : {1, 2})
            for (int m : {10, 11}) QVERIFY(entrada(att, "E", {2025, 1, 1}, {2027, 1, 1}, 20, m, s).ok);
        const QDate day(2025, 6, 1);
        const QDate given = day.addDays(-daysBefore);
        QCOMPARE(dispense(att, 3, patient, given, medicine, 1, site), QString());
        // An older exit of the same kind must not hide the latest one.
        QCOMPARE(dispense(att, 3, patient, given.addDays(-5), medicine, 1, site), QString());
        if (reversed) {
            QVERIFY(extorna(att, lastExit(att), "Engano").ok);
            QVERIFY(extorna(att, lastExit(att) - 1, "Engano").ok);
        }

        const Outcome o = seleciona(att, 1, 7, "P1", day, 10, 2);
        QVERIFY2(o.ok, qPrintable(o.error));
        QCOMPARE(o.rows.size(), 1);
        QCOMPARE(o.rows[0][0].toInt(), message);
        QCOMPARE(o.rows[0][1].toDate(), message == 2 ? given : QDate());
        QCOMPARE(query(att, "SELECT QUANTIDADE, DATA FROM AUXMEDICAMENTOS WHERE USUARIO = 7"),
                 (Rows{{QVariant::fromValue(system::Decimal{2000, 3}), day}}));
    }

    // One account staging in two runs of the program (two workstations),
    // and a caller that names no run: each post takes what its own run
    // staged and nothing else; the same medicine may be staged by each run
    // once; a post with nothing staged gives no row.
    void stagedListsBelongToTheirRun()
    {
        auto db = freshDatabase();
        firebird::Attachment& att = db->attachment();
        QVERIFY(entrada(att, "R1", {2025, 1, 1}, {2027, 1, 1}, 20, 10, 1).ok);
        QVERIFY(entrada(att, "R2", {2025, 1, 1}, {2027, 1, 1}, 20, 11, 1).ok);
        const QString sel = "SELECT MENSAGEM FROM PROC_SELECIONAMEDICAMENTOS(1, 7, 'P1', '2025-06-01', ?, ?, ?, ?)";
        const QString post = "SELECT VARLOTE, QUANTSAIDA FROM PROC_SAIDADEMEDICAMENTOS(?, 7, 'Op', 1, '', ?)";
        const QString a = QString(32, 'a'), b = QString(32, 'b'), e1 = QString(32, '1'), e2 = QString(32, '2');
        struct Call {
            const char* what;
            QString sql;
            QVariantList params;
            QString result;  // lots and quantities posted, or the refusal's words
        };
        const Call calls[] = {
            {"run a stages", sel, {10, 2.0, e1, a}, "0"},
            {"run b, same account and medicine", sel, {10, 3.0, e2, b}, "0"},
            {"run b, another medicine", sel, {11, 1.0, e2, b}, "0"},
            {"no run named", sel, {11, 4.0, QVariant(), QVariant()}, "0"},
            {"run a, its medicine again", sel, {10, 1.0, e1, a}, "já foi selecionado"},
            {"workstation id too long", sel, {11, 1.0, QString(33, 'x'), a}, "estação de trabalho não é válida"},
            {"run id too long", sel, {11, 1.0, e1, QString(33, 'x')}, "estação de trabalho não é válida"},
            {"run b posts", post, {"P1", b}, "R2:1000 R1:3000"},
            {"run b again: nothing", post, {"P2", b}, ""},
            {"no run named posts", post, {"P2", QVariant()}, "R2:4000"},
            {"run a posts", post, {"P2", a}, "R1:2000"},
        };
        for (const Call& c : calls) {
            const Outcome o = run(att, c.sql, QVector<QVariant>(c.params.begin(), c.params.end()));
            QString got = o.error;
            if (o.ok) {
                QStringList rows;
                for (const Row& r : o.rows)
                    rows << (r.size() == 1 ? r[0].toString() : r[0].toString() + QLatin1Char(':') + QString::number(milli(r[1])));
                got = rows.join(QLatin1Char(' '));
            }
            QVERIFY2(o.ok ? got == c.result : got.contains(c.result), qPrintable(QLatin1String(c.what) + QStringLiteral(": ") + got));
        }
        QCOMPARE(query(att, "SELECT COUNT(*) FROM AUXMEDICAMENTOS")[0][0].toInt(), 0);
        QCOMPARE(query(att, "SELECT LIST(PACIENTE || ':' || MEDICAMENTO || ':' || QUANTIDADE, ' ') FROM "
                            "(SELECT * FROM SAIDADEMEDICAMENTOS WHERE CODIGOOPERADOR = 7 ORDER BY SEQUENCIAL)")[0][0]
                     .toString(),
                 QStringLiteral("P1:11:1.000 P1:10:3.000 P2:11:4.000 P2:10:2.000"));
        QCOMPARE(ledgerProblems(att), QString());
    }

    void stagingCountsOnlyLotsValidOnTheDate()
    {
        auto db = freshDatabase();
        firebird::Attachment& att = db->attachment();
        QVERIFY(entrada(att, "V1", {2025, 1, 1}, {2025, 5, 31}, 4, 10, 1).ok);
        QVERIFY(entrada(att, "V2", {2025, 1, 1}, {2025, 6, 1}, 1.5, 10, 1).ok);
        QVERIFY(entrada(att, "V3", {2025, 1, 1}, {2027, 1, 1}, 9, 10, 2).ok);
        const Outcome o = seleciona(att, 1, 7, "P1", {2025, 6, 1}, 10, 1.501);
        QVERIFY2(o.ok, qPrintable(o.error));
        QCOMPARE(o.rows[0][0].toInt(), 1);
        QCOMPARE(milli(o.rows[0][2]), 1500);
        QVERIFY(o.rows[0][1].isNull());
        QCOMPARE(query(att, "SELECT COUNT(*) FROM AUXMEDICAMENTOS")[0][0].toInt(), 0);
        QCOMPARE(seleciona(att, 1, 7, "P1", {2025, 6, 1}, 10, 1.5).rows[0][0].toInt(), 0);
    }

    void stockAdjustment_data()
    {
        QTest::addColumn<QList<PastExit>>("exits");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("margin");
        QTest::addColumn<double>("percent");
        QTest::addColumn<qint64>("ideal");
        QTest::addColumn<qint64>("minimum");

        QTest::newRow("no exits: defaults") << QList<PastExit>{} << 1.0 << 20.0 << 50.0 << qint64(100000) << qint64(50000);
        QTest::newRow("10 units, 20% margin, half")
            << QList<PastExit>{{10, 5, false, 1}} << 1.0 << 20.0 << 50.0 << qint64(12000) << qint64(6000);
        QTest::newRow("summed over both sites")
            << QList<PastExit>{{4, 5, false, 1}, {6, 20, false, 2}} << 1.0 << 20.0 << 50.0 << qint64(12000)
            << qint64(6000);
        QTest::newRow("factor of a third, rounded")
            << QList<PastExit>{{10, 5, false, 1}} << 1.0 / 3.0 << 20.0 << 50.0 << qint64(4000) << qint64(2000);
        QTest::newRow("factor 2, no margin, 33%")
            << QList<PastExit>{{7.5, 1, false, 1}} << 2.0 << 0.0 << 33.0 << qint64(15000) << qint64(4950);
        QTest::newRow("exit on the first day counts")
            << QList<PastExit>{{3, 30, false, 1}} << 1.0 << 0.0 << 100.0 << qint64(3000) << qint64(3000);
        QTest::newRow("exit before the first day: defaults")
            << QList<PastExit>{{3, 31, false, 1}} << 1.0 << 0.0 << 100.0 << qint64(100000) << qint64(50000);
        QTest::newRow("reversed exit: defaults")
            << QList<PastExit>{{3, 5, true, 1}} << 1.0 << 0.0 << 100.0 << qint64(100000) << qint64(50000);
    }

    void stockAdjustment()
    {
        QFETCH(QList<PastExit>, exits);
        QFETCH(double, factor);
        QFETCH(double, margin);
        QFETCH(double, percent);
        QFETCH(qint64, ideal);
        QFETCH(qint64, minimum);
        auto db = freshDatabase();
        firebird::Attachment& att = db->attachment();
        const QDate today = QDate::currentDate();
        for (int s : {1, 2}) QVERIFY(entrada(att, "A", today.addYears(-1), today.addYears(1), 50, 10, s).ok);
        int user = 1;
        for (const PastExit& e : exits) {
            QCOMPARE(dispense(att, user++, "P1", today.addDays(-e.daysAgo), 10, e.quantity, e.site), QString());
            if (e.reversed) QVERIFY(extorna(att, lastExit(att), "Engano").ok);
        }
        const Outcome o = run(att, "EXECUTE PROCEDURE PROC_AJUSTAESTOQUE(?, ?, ?, ?, ?, ?)",
                              {today.addDays(-30), 100.0, 50.0, margin, factor, percent});
        QVERIFY2(o.ok, qPrintable(o.error));
        const Rows r = query(att, "SELECT CODIGO, ESTOQUEIDEAL, ESTOQUEMINIMO FROM MEDICAMENTOS ORDER BY CODIGO");
        QCOMPARE(milli(r[0][1]), ideal);
        QCOMPARE(milli(r[0][2]), minimum);
        for (int i : {1, 2}) {  // medicines without exits get the defaults
            QCOMPARE(milli(r[i][1]), 100000);
            QCOMPARE(milli(r[i][2]), 50000);
        }
    }

    void stockReport_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("site");
        QTest::addColumn<QList<qint64>>("figures");  // initial, entries, exits, removals, final of Dipirona

        const QDate today = QDate::currentDate();
        QTest::newRow("all sites, through today") << QDate(2025, 2, 1) << today << 0
                                                  << QList<qint64>{7000, 5000, 1000, 7000, 4000};
        QTest::newRow("site 1, through today") << QDate(2025, 2, 1) << today << 1
                                               << QList<qint64>{7000, 0, 0, 7000, 0};
        QTest::newRow("site 2, through today") << QDate(2025, 2, 1) << today << 2
                                               << QList<qint64>{0, 5000, 1000, 0, 4000};
        QTest::newRow("a past window, both ends included") << QDate(2025, 1, 10) << QDate(2025, 1, 20) << 0
                                                           << QList<qint64>{0, 10000, 3000, 0, 7000};
        QTest::newRow("window after the last movement") << today.addDays(1) << today.addDays(9) << 0
                                                        << QList<qint64>{4000, 0, 0, 0, 4000};
    }

    void stockReport()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, site);
        QFETCH(QList<qint64>, figures);
        if (!m_history) {
            // Dipirona: 10 in at site 1 on 10/01, 3 out on 20/01; 5 in at site 2
            // on 10/02, 1 out on 20/02; 2 out at site 1 on 15/02, reversed; the
            // site 1 lot (7 left) removed today.
            m_history = freshDatabase();
            firebird::Attachment& att = m_history->attachment();
            QVERIFY(entrada(att, "H1", {2025, 1, 10}, {2027, 1, 1}, 10, 10, 1).ok);
            QVERIFY(entrada(att, "H2", {2025, 2, 10}, {2027, 1, 1}, 5, 10, 2).ok);
            QCOMPARE(dispense(att, 1, "P1", {2025, 1, 20}, 10, 3, 1), QString());
            QCOMPARE(dispense(att, 1, "P1", {2025, 2, 15}, 10, 2, 1), QString());
            QVERIFY(extorna(att, lastExit(att), "Engano").ok);
            QCOMPARE(dispense(att, 1, "P2", {2025, 2, 20}, 10, 1, 2), QString());
            QVERIFY(envia(att, lotRow(att, "H1"), "Vencido").ok);
            QCOMPARE(ledgerProblems(att), QString());
        }
        firebird::Attachment& att = m_history->attachment();
        // The stock window's own text.
        const Rows rows = query(att,
            "SELECT CODIGO, NOME, ESTOQUEINICIAL, ENTRADA, SAIDA, EXCLUSAO, ESTOQUEFINAL FROM PROC_CALCULAESTOQUE(?, ?, ?) "
            "WHERE (ESTOQUEINICIAL <> 0) OR (ENTRADA <> 0) OR (SAIDA <> 0) OR (EXCLUSAO <> 0) OR (ESTOQUEFINAL <> 0) "
            "ORDER BY NOME",
            {from, to, site});
        const bool allZero = figures == QList<qint64>{0, 0, 0, 0, 0};
        QCOMPARE(rows.size(), allZero ? 0 : 1);
        if (!allZero) {
            QCOMPARE(rows[0][0].toInt(), 10);
            QCOMPARE((QList<qint64>{milli(rows[0][2]), milli(rows[0][3]), milli(rows[0][4]), milli(rows[0][5]),
                                    milli(rows[0][6])}),
                     figures);
            // The printed line balances.
            QCOMPARE(figures[0] + figures[1] - figures[2] - figures[3], figures[4]);
        }
        // Every medicine has its row and no figure is NULL.
        const Rows all = query(att, "SELECT CODIGO FROM PROC_CALCULAESTOQUE(?, ?, ?) "
                                    "WHERE ESTOQUEINICIAL IS NOT NULL AND ENTRADA IS NOT NULL AND SAIDA IS NOT NULL "
                                    "  AND EXCLUSAO IS NOT NULL AND ESTOQUEFINAL IS NOT NULL", {from, to, site});
        QCOMPARE(all.size(), 3);
    }

    // The report sums each ledger in one pass; it must give, row for row,
    // what summing medicine by medicine gives. A ledger of 18 months at
    // three sites with fractional quantities, exits valid ('N' or NULL),
    // reversed ('Y') or marked otherwise, removals, rows without a date,
    // site or medicine, and medicines before, between and after those
    // that moved; every month at every site and at each, and periods of
    // one day, inverted, before and after everything.
    void stockReportEqualsThePerMedicineSums()
    {
        auto db = freshDatabase();
        firebird::Attachment& att = db->attachment();
        exec(att, perMedicineStockProcedure(QStringLiteral("ESTOQUE_POR_MEDICAMENTO")));
        // The same parameters and results, in the same order and types.
        const QString parameters = QStringLiteral(
            "SELECT P.RDB$PARAMETER_TYPE, P.RDB$PARAMETER_NUMBER, TRIM(P.RDB$PARAMETER_NAME), F.RDB$FIELD_TYPE, "
            "F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION, F.RDB$CHARACTER_LENGTH FROM RDB$PROCEDURE_PARAMETERS P "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE WHERE P.RDB$PROCEDURE_NAME = ? ORDER BY 1, 2");
        const Rows signature = query(att, parameters, {QStringLiteral("PROC_CALCULAESTOQUE")});
        QCOMPARE(signature.size(), 10);
        QCOMPARE(signature, query(att, parameters, {QStringLiteral("ESTOQUE_POR_MEDICAMENTO")}));

        {
            auto tra = att.startTransaction();
            for (const auto& [codigo, nome] : {std::pair{3, "Ácido fólico"}, std::pair{20, "Sem movimento"},
                                               std::pair{35, "Só excluído"}, std::pair{40, "Só extornado"},
                                               std::pair{1000, ""}})
                exec(*tra, "INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (?, ?)",
                     {codigo, *nome ? QVariant(QString::fromUtf8(nome)) : QVariant()});
            QRandomGenerator rng(20240601);
            const QVector<int> moved = {3, 10, 11, 12, 1000};
            auto medicine = [&]() -> QVariant {
                return rng.bounded(60) == 0 ? QVariant() : QVariant(moved[int(rng.bounded(moved.size()))]);
            };
            auto day = [&]() -> QVariant {
                return rng.bounded(50) == 0 ? QVariant() : QVariant(QDate(2024, 1, 1).addDays(rng.bounded(547)));
            };
            auto site = [&]() -> QVariant { return rng.bounded(40) == 0 ? QVariant() : QVariant(int(rng.bounded(1, 4))); };
            auto quantity = [&] { return double(rng.bounded(1, 50001)) / 1000.0; };
            const QStringList flags = {"Y", "N", "N", "N", "", "", "S"};  // "" is NULL
            for (int i = 0; i < 400; ++i)
                exec(*tra, "INSERT INTO ENTRADADEMEDICAMENTOS (MEDICAMENTO, QUANTIDADE, DATA, CODIGOUNIDADE, LOTE) "
                           "VALUES (?, ?, ?, ?, 'L')",
                     {medicine(), quantity(), day(), site()});
            for (int i = 0; i < 700; ++i) {
                const QString flag = flags[int(rng.bounded(flags.size()))];
                exec(*tra, "INSERT INTO SAIDADEMEDICAMENTOS (MEDICAMENTO, QUANTIDADE, DATA, CODIGOUNIDADE, CANCELADA) "
                           "VALUES (?, ?, ?, ?, ?)",
                     {medicine(), quantity(), day(), site(), flag.isEmpty() ? QVariant() : QVariant(flag)});
            }
            for (int i = 0; i < 80; ++i)
                exec(*tra, "INSERT INTO LOTESEXCLUIDOS (MEDICAMENTO, QUANTIDADE, DATA, CODIGOUNIDADE) VALUES (?, ?, ?, ?)",
                     {i % 8 == 0 ? QVariant(35) : medicine(), quantity(), day(), site()});
            for (int i = 0; i < 5; ++i)
                exec(*tra, "INSERT INTO SAIDADEMEDICAMENTOS (MEDICAMENTO, QUANTIDADE, DATA, CODIGOUNIDADE, CANCELADA) "
                           "VALUES (40, 2, ?, 1, 'Y')",
                     {QDate(2024, 3, 1 + i)});
            tra->commit();
        }

        QList<std::pair<QDate, QDate>> periods;
        for (QDate m(2024, 1, 1); m < QDate(2025, 7, 1); m = m.addMonths(1)) periods.append({m, m.addMonths(1).addDays(-1)});
        periods.append({QDate(2024, 5, 15), QDate(2024, 5, 15)});
        periods.append({QDate(2024, 6, 30), QDate(2024, 6, 1)});
        periods.append({QDate(2020, 1, 1), QDate(2020, 12, 31)});
        periods.append({QDate(2030, 1, 1), QDate(2030, 12, 31)});
        periods.append({QDate(2000, 1, 1), QDate(2100, 12, 31)});
        auto report = [&](const char* procedure, const QDate& from, const QDate& to, int site) {
            QStringList out;
            for (const Row& r : query(att, QStringLiteral("SELECT * FROM %1(?, ?, ?)").arg(QLatin1String(procedure)),
                                      {from, to, site}))
                out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                           .arg(r[0].toString(), r[1].isNull() ? QStringLiteral("<null>") : r[1].toString())
                           .arg(milli(r[2]))
                           .arg(milli(r[3]))
                           .arg(milli(r[4]))
                           .arg(milli(r[5]))
                           .arg(milli(r[6]));
            return out;
        };
        int moving = 0;
        for (const auto& [from, to] : periods) {
            for (int site : {0, 1, 2, 3, 4}) {
                const QStringList before = report("ESTOQUE_POR_MEDICAMENTO", from, to, site);
                const QStringList after = report("PROC_CALCULAESTOQUE", from, to, site);
                QVERIFY2(after == before, qPrintable(QStringLiteral("%1 a %2, unidade %3:\n%4\nem vez de\n%5")
                                                         .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate))
                                                         .arg(site)
                                                         .arg(after.join(QLatin1Char('\n')), before.join(QLatin1Char('\n')))));
                QCOMPARE(after.size(), 8);
                for (const QString& line : after)
                    if (!line.endsWith(QLatin1String("|0|0|0|0|0"))) ++moving;
            }
        }
        // The comparison was not between empty reports.
        QVERIFY2(moving > 200, qPrintable(QString::number(moving)));
        // Medicines only removed or only reversed: one moved, one did not.
        const QStringList march = report("PROC_CALCULAESTOQUE", QDate(2024, 3, 1), QDate(2024, 3, 31), 1);
        QVERIFY(march.contains(QStringLiteral("40|Só extornado|0|0|0|0|0")));
    }

    void examCounts()
    {
        auto db = freshDatabase();
        firebird::Attachment& att = db->attachment();
        const QDate from(2025, 3, 1), to(2025, 3, 31);
        struct R { const char* cat; QVariant tipo; QDate data; };
        const QList<R> requests = {
            {"E", 1, from},          {"E", 1, to},          {"E", 1, from.addDays(-1)},
            {"E", 2, {2025, 3, 15}}, {"C", 2, {2025, 3, 15}}, {"E", 0, {2025, 3, 15}},
            {"E", QVariant(), {2025, 3, 15}}, {"C", 99, {2025, 3, 15}}, {"E", 5, {2025, 3, 2}},
            {"E", 5, to.addDays(1)}, {"E", 4, {2025, 3, 3}}, {"E", 4, {2025, 3, 3}}};
        for (const R& r : requests)
            exec(att, "INSERT INTO EXAMESECONSULTAS (CATEGORIA, TIPO, DATA, PACIENTE) VALUES (?, ?, ?, 'P1')",
                 {QString::fromLatin1(r.cat), r.tipo, r.data});

        const Rows rows = query(att, "SELECT CODIGO, EXAME, QUANTIDADE FROM PROC_CONTABILIZAEXAMES(?, ?)", {from, to});
        QCOMPARE(rows, (Rows{{1, "Urina", 2}, {2, "Hemograma", 1}, {3, "Bioquímica", 0}, {4, "Microbiologia", 2},
                             {5, "Parasitológico", 1}}));
        for (const Row& r : rows) QVERIFY(r[1].toString().size() <= 30);

        const Rows inverted = query(att, "SELECT QUANTIDADE FROM PROC_CONTABILIZAEXAMES(?, ?)", {to, from});
        QCOMPARE(inverted, (Rows{{0}, {0}, {0}, {0}, {0}}));
    }

    void tripBoardOfADay()
    {
        auto db = freshDatabase();
        firebird::Attachment& att = db->attachment();
        auto tra = att.startTransaction();
        auto once = [&](const char* date, const char* time, const char* who, QVariant car) {
            return query(*tra, "INSERT INTO AGENDAMENTO (DATA, HORA, PACIENTE, DESTINO, CARRO, HORACONSULTA) "
                               "VALUES (?, ?, ?, 'Curitiba', ?, '10:00') RETURNING SEQUENCIAL",
                         {QDate::fromString(date, Qt::ISODate), QTime::fromString(time), who, car})[0][0].toInt();
        };
        auto weekly = [&](int day, QVariant from, QVariant until, const char* who) {
            return query(*tra, "INSERT INTO AGENDAMENTOSEMANAL (DIA, HORA, PACIENTE, DESTINO, INICIO, FINAL, "
                               "HORACONSULTA) VALUES (?, '06:00', ?, 'Londrina', ?, ?, '09:00') RETURNING SEQUENCIAL",
                         {day, who, from, until})[0][0].toInt();
        };
        const int a1 = once("2024-03-05", "08:00", "João", QVariant());
        const int a2 = once("2024-03-05", "07:00", "Maria", "Kombi");
        once("2024-03-06", "07:00", "Outro dia", QVariant());
        const int w1 = weekly(3, QDate(2024, 1, 1), QDate(2024, 12, 31), "Semanal do ano");
        const int w2 = weekly(3, QVariant(), QVariant(), "Sem período");
        const int w3 = weekly(3, QDate(2024, 3, 5), QVariant(), "Começa no dia");
        const int w4 = weekly(3, QVariant(), QDate(2024, 3, 5), "Termina no dia");
        weekly(3, QVariant(), QDate(2024, 3, 4), "Já terminou");
        const int w6 = weekly(3, QDate(2024, 3, 6), QVariant(), "Ainda não começou");
        weekly(4, QVariant(), QVariant(), "Quarta-feira");
        // User 8 has a board of its own; user 7 a stale one of another day.
        exec(*tra, "INSERT INTO AUXAGENDAMENTO (USUARIO, TABELA, SEQUENCIAL, DATA, PACIENTE, CARRO) "
                   "VALUES (8, 1, ?, '2024-03-05', 'João', 'Van')", {a1});
        exec(*tra, "INSERT INTO AUXAGENDAMENTO (USUARIO, TABELA, SEQUENCIAL, DATA, PACIENTE) "
                   "VALUES (7, 2, 999, '2024-03-01', 'Antigo')");
        tra->commit();
        const QString boardOf8 = "SELECT TABELA, SEQUENCIAL, DATA, PACIENTE, CARRO FROM AUXAGENDAMENTO "
                                 "WHERE USUARIO = 8 ORDER BY TABELA, SEQUENCIAL";
        const Rows user8 = query(att, boardOf8);

        const QString build = "EXECUTE PROCEDURE PROC_AUXAGENDAMENTO(?, ?, ?)";
        QVERIFY(run(att, build, {7, QDate(2024, 3, 5), 3}).ok);
        const QString boardOf7 = "SELECT TABELA, SEQUENCIAL, DATA, PACIENTE, CARRO, HORA FROM AUXAGENDAMENTO "
                                 "WHERE USUARIO = 7 ORDER BY TABELA, SEQUENCIAL";
        const QDate day(2024, 3, 5);
        const QTime six(6, 0);
        Rows expected = {{1, a1, day, "João", QVariant(), QTime(8, 0)},
                         {1, a2, day, "Maria", "Kombi", QTime(7, 0)},
                         {2, w1, day, "Semanal do ano", QVariant(), six},
                         {2, w2, day, "Sem período", QVariant(), six},
                         {2, w3, day, "Começa no dia", QVariant(), six},
                         {2, w4, day, "Termina no dia", QVariant(), six}};
        QCOMPARE(query(att, boardOf7), expected);
        QCOMPARE(query(att, boardOf8), user8);

        // Cars chosen on the board go back to the trips and survive a rebuild;
        // user 8's board keeps its own rows until it is rebuilt.
        exec(att, "UPDATE AUXAGENDAMENTO SET CARRO = 'Gol' WHERE USUARIO = 7 AND TABELA = 1 AND SEQUENCIAL = ?", {a1});
        exec(att, "UPDATE AUXAGENDAMENTO SET CARRO = 'Ambulância' WHERE USUARIO = 7 AND TABELA = 2 "
                  "AND SEQUENCIAL = ?", {w1});
        exec(att, "UPDATE AUXAGENDAMENTO SET CARRO = '' WHERE USUARIO = 7 AND TABELA = 1 AND SEQUENCIAL = ?", {a2});
        QCOMPARE(query(att, boardOf8), user8);
        QVERIFY(run(att, build, {7, QDate(2024, 3, 5), 3}).ok);
        expected[0][4] = "Gol";
        expected[1][4] = "";
        expected[2][4] = "Ambulância";
        QCOMPARE(query(att, boardOf7), expected);
        QCOMPARE(query(att, "SELECT CARRO FROM AGENDAMENTO WHERE SEQUENCIAL = ?", {a1})[0][0].toString(),
                 QStringLiteral("Gol"));

        // The next Tuesday carries the weekly trip's car as well.
        QVERIFY(run(att, build, {8, QDate(2024, 3, 12), 3}).ok);
        QCOMPARE(query(att, "SELECT SEQUENCIAL, CARRO FROM AUXAGENDAMENTO WHERE USUARIO = 8 ORDER BY SEQUENCIAL"),
                 (Rows{{w1, "Ambulância"}, {w2, QVariant()}, {w3, QVariant()}, {w6, QVariant()}}));
        QCOMPARE(query(att, boardOf7), expected);

        // A day without trips leaves the user with an empty board.
        QVERIFY(run(att, build, {7, QDate(2024, 3, 9), 7}).ok);
        QCOMPARE(query(att, boardOf7).size(), 0);
    }

    void tripBalance()
    {
        auto db = freshDatabase();
        firebird::Attachment& att = db->attachment();
        {
            // Trips to a place that is gone (77), as a database carried over
            // from before places were kept while trips named them may hold.
            auto ddl = att.startTransaction();
            exec(*ddl, "ALTER TABLE AGENDAMENTO DROP CONSTRAINT FK_AGENDAMENTO_SETOR");
            ddl->commit();
        }
        auto tra = att.startTransaction();
        exec(*tra, "INSERT INTO LOCAISENCAMINHAMENTOS (CODIGO, NOME, CIDADE) VALUES (1, 'Hospital A', 'Curitiba')");
        exec(*tra, "INSERT INTO LOCAISENCAMINHAMENTOS (CODIGO, NOME, CIDADE) VALUES (2, 'Clínica B', 'curitiba ')");
        exec(*tra, "INSERT INTO LOCAISENCAMINHAMENTOS (CODIGO, NOME, CIDADE) VALUES (3, 'Hospital C', 'Londrina')");
        exec(*tra, "INSERT INTO LOCAISENCAMINHAMENTOS (CODIGO, NOME, CIDADE) VALUES (4, 'Sem viagens', 'Maringá')");
        const char* once = "INSERT INTO AGENDAMENTO (DATA, HORA, PACIENTE, SETOR) VALUES (?, ?, 'X', ?)";
        exec(*tra, once, {QDate(2024, 3, 5), QTime(8, 0), 1});
        exec(*tra, once, {QDate(2024, 3, 5), QTime(8, 0), 1});
        exec(*tra, once, {QDate(2024, 3, 5), QTime(8, 0), 3});
        exec(*tra, once, {QDate(2024, 3, 7), QTime(9, 0), 77});
        exec(*tra, once, {QDate(2024, 4, 1), QTime(9, 0), 1});
        const char* weekly = "INSERT INTO AGENDAMENTOSEMANAL (DIA, HORA, PACIENTE, SETOR, INICIO, FINAL) "
                             "VALUES (?, ?, 'Y', ?, ?, ?)";
        exec(*tra, weekly, {3, QTime(6, 0), 2, QDate(2024, 3, 1), QDate(2024, 3, 12)});  // Tuesdays 5 and 12
        exec(*tra, weekly, {5, QTime(10, 0), 1, QVariant(), QVariant()});                // every Thursday
        tra->commit();

        const QDate from(2024, 3, 1), to(2024, 3, 31);
        const Rows trips = query(att, "SELECT DATA, HORA, SETOR FROM proc_relagendamentosemanal(?, ?) "
                                      "ORDER BY DATA, HORA, SETOR", {from, to});
        const Rows expected = {{QDate(2024, 3, 5), QTime(6, 0), 2}, {QDate(2024, 3, 5), QTime(8, 0), 1},
                               {QDate(2024, 3, 5), QTime(8, 0), 1}, {QDate(2024, 3, 5), QTime(8, 0), 3},
                               {QDate(2024, 3, 7), QTime(9, 0), 77}, {QDate(2024, 3, 7), QTime(10, 0), 1},
                               {QDate(2024, 3, 12), QTime(6, 0), 2}, {QDate(2024, 3, 14), QTime(10, 0), 1},
                               {QDate(2024, 3, 21), QTime(10, 0), 1}, {QDate(2024, 3, 28), QTime(10, 0), 1}};
        QCOMPARE(trips, expected);

        // The balance window's own texts.
        const Rows lines = query(att,
            "SELECT AG.data, AG.hora, LE.nome, LE.cidade, COUNT(*) AS PESSOAS FROM proc_relagendamentosemanal(?, ?) AG "
            "LEFT JOIN LOCAISENCAMINHAMENTOS LE ON AG.setor = LE.codigo WHERE AG.data BETWEEN ? AND ? "
            "GROUP BY AG.data, AG.hora, LE.nome, LE.cidade ORDER BY AG.DATA, AG.HORA", {from, to, from, to});
        QCOMPARE(lines.size(), 9);
        QVERIFY(lines.contains(Row{QDate(2024, 3, 5), QTime(8, 0), "Hospital A", "Curitiba", 2}));
        QVERIFY(lines.contains(Row{QDate(2024, 3, 5), QTime(8, 0), "Hospital C", "Londrina", 1}));
        QCOMPARE(lines[3], (Row{QDate(2024, 3, 7), QTime(9, 0), QVariant(), QVariant(), 1}));

        const QString totals = "SELECT VIAGENS, PESSOAS, LOCAIS, CIDADES FROM proc_contabilizaagendamentos (?, ?)";
        QCOMPARE(query(att, totals, {from, to}), (Rows{{9, 10, 3, 2}}));
        QCOMPARE(query(att, totals, {QDate(2024, 3, 2), QDate(2024, 3, 4)}), (Rows{{0, 0, 0, 0}}));
        QCOMPARE(query(att, totals, {to, from}), (Rows{{0, 0, 0, 0}}));
    }

    void consumables()
    {
        auto db = freshDatabase();
        firebird::Attachment& att = db->attachment();
        QVERIFY(entMat(att, 1, 5, {2025, 4, 1}, 1).ok);
        QVERIFY(entMat(att, 1, 3, {2025, 4, 2}, 2).ok);
        QVERIFY(entMat(att, 2, 1.5, {2025, 4, 2}, 1).ok);
        QVERIFY(run(att, "EXECUTE PROCEDURE PROC_ENTMATCONSUMO(2, 1, '2025-04-03', 4711, 'Op', 1, 'Nome dado')").ok);

        const Outcome exact = requisicao(att, 1, 5, 1);
        QVERIFY2(exact.ok, qPrintable(exact.error));
        const Outcome above = requisicao(att, 1, 0.001, 1);
        QVERIFY(above.error.contains(QStringLiteral("Quantidade excede o estoque!!!")));

        const Rows moves = query(att, "SELECT MATERIAL, DATA, NOTAFISCAL, ENTRADA, SAIDA, UNIDADE, CODIGOUNIDADE "
                                      "FROM FLUXOMATCONSUMO ORDER BY SEQUENCIAL");
        QCOMPARE(moves.size(), 5);
        QCOMPARE(moves[3], (Row{2, QDate(2025, 4, 3), 4711, QVariant::fromValue(system::Decimal{1000, 3}),
                                QVariant::fromValue(system::Decimal{0, 3}), "Nome dado", 1}));
        QCOMPARE(moves[4], (Row{1, QDate::currentDate(), QVariant(), QVariant::fromValue(system::Decimal{0, 3}),
                                QVariant::fromValue(system::Decimal{5000, 3}), "Posto Centro", 1}));

        // The requisition window's list of the site and the catalogue's label.
        QCOMPARE(query(att, "SELECT CODIGO, NOME, QUANTIDADE FROM ESTMATCONSUMO WHERE CODIGOUNIDADE = 1 ORDER BY NOME"),
                 (Rows{{1, "Gaze", QVariant::fromValue(system::Decimal{0, 3})}, {2, "Luva", QVariant::fromValue(system::Decimal{2500, 3})}}));
        QCOMPARE(query(att, "SELECT QUANTIDADE FROM ESTOQUEMATCONSUMO WHERE (MATERIAL = 1) AND (CODIGOUNIDADE = 2)"),
                 (Rows{{QVariant::fromValue(system::Decimal{3000, 3})}}));

        const QString stock = "SELECT CODIGO, ESTOQUEATUAL FROM MATERIALDECONSUMO ORDER BY CODIGO";
        QVERIFY(run(att, "EXECUTE PROCEDURE SOMAMATCONSUMO(?, ?)", {"S", 1}).ok);
        QCOMPARE(query(att, stock), (Rows{{1, QVariant::fromValue(system::Decimal{0, 3})}, {2, QVariant::fromValue(system::Decimal{2500, 3})}}));
        QVERIFY(run(att, "EXECUTE PROCEDURE SOMAMATCONSUMO(?, ?)", {"S", 2}).ok);
        QCOMPARE(query(att, stock), (Rows{{1, QVariant::fromValue(system::Decimal{3000, 3})}, {2, QVariant::fromValue(system::Decimal{0, 3})}}));
        QVERIFY(run(att, "EXECUTE PROCEDURE SOMAMATCONSUMO(?, ?)", {"N", 1}).ok);
        QCOMPARE(query(att, stock), (Rows{{1, QVariant::fromValue(system::Decimal{3000, 3})}, {2, QVariant::fromValue(system::Decimal{2500, 3})}}));
        QCOMPARE(ledgerProblems(att), QString());
    }

    void medicineViews()
    {
        auto db = freshDatabase();
        firebird::Attachment& att = db->attachment();
        QVERIFY(entrada(att, "Z", {2025, 1, 1}, {2027, 1, 1}, 1, 10, 1).ok);
        QVERIFY(entrada(att, "Y", {2025, 1, 1}, {2027, 1, 1}, 2, 11, 2).ok);
        QCOMPARE(dispense(att, 1, "P1", {2025, 2, 1}, 10, 1, 1), QString());  // Dipirona's lot is now empty
        QCOMPARE(dispense(att, 1, "P2", {2025, 2, 2}, 11, 0.5, 2), QString());
        QCOMPARE(dispense(att, 1, "P2", {2025, 2, 3}, 11, 0.25, 2), QString());
        QVERIFY(extorna(att, lastExit(att), "Engano").ok);
        exec(att, "UPDATE MEDICAMENTOS SET ESTOQUEIDEAL = 5, ESTOQUEMINIMO = 2 WHERE CODIGO = 10");
        exec(att, "UPDATE MEDICAMENTOS SET ESTOQUEIDEAL = 1.5, ESTOQUEMINIMO = 1 WHERE CODIGO = 11");
        exec(att, "UPDATE MEDICAMENTOS SET ESTOQUEIDEAL = 1, ESTOQUEMINIMO = 3, UNIDADE = 'cx' WHERE CODIGO = 12");

        QCOMPARE(query(att, "SELECT CODIGO, NOME FROM MEDCOMESTOQUE ORDER BY CODIGO"), (Rows{{11, "Amoxicilina"}}));
        // The dispensing search of site 2 and of site 1.
        const QString search = "SELECT * FROM MedcomEstoque M WHERE (SELECT SUM(L.QUANTIDADE) FROM lotes L WHERE "
                               "(L.MEDICAMENTO = M.CODIGO) AND (L.CODIGOUNIDADE = %1)) > 0 AND NOME CONTAINING 'amox' "
                               "ORDER BY NOME";
        QCOMPARE(query(att, search.arg(2)).size(), 1);
        QCOMPARE(query(att, search.arg(1)).size(), 0);

        // Order list: below the ideal or the minimum; no lots count as 0.
        const Rows order = query(att, "SELECT CODIGO, UNIDADE, ESTOQUEMINIMO, ESTOQUEATUAL, SALDO "
                                      "FROM ESTOQUEDEMEDICAMENTOS ORDER BY CODIGO");
        const auto dec = [](qint64 m) { return QVariant::fromValue(system::Decimal{m, 3}); };
        QCOMPARE(order, (Rows{{10, QVariant(), dec(2000), dec(0), dec(5000)}, {12, "cx", dec(3000), dec(0), dec(1000)}}));
        QCOMPARE(query(att, "SELECT CODIGO FROM ESTOQUEDEMEDICAMENTOS WHERE ESTOQUEATUAL < ESTOQUEMINIMO "
                            "ORDER BY CODIGO"), (Rows{{10}, {12}}));
        // Below the minimum with an empty ideal: listed, to be brought to the
        // minimum; at its minimum with no ideal, or with neither: not listed.
        exec(att, "UPDATE MEDICAMENTOS SET ESTOQUEIDEAL = NULL, ESTOQUEMINIMO = 4 WHERE CODIGO = 12");
        exec(att, "INSERT INTO MEDICAMENTOS (CODIGO, NOME, ESTOQUEMINIMO, ESTOQUEIDEAL) VALUES (13, 'Ideal zero', 2, 0)");
        exec(att, "INSERT INTO MEDICAMENTOS (CODIGO, NOME, ESTOQUEMINIMO) VALUES (14, 'No mínimo', 0)");
        exec(att, "INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (15, 'Sem estoques')");
        QCOMPARE(query(att, "SELECT CODIGO, SALDO FROM ESTOQUEDEMEDICAMENTOS WHERE ESTOQUEATUAL < ESTOQUEMINIMO "
                            "ORDER BY CODIGO"), (Rows{{10, dec(5000)}, {12, dec(4000)}, {13, dec(2000)}}));

        // Exit views leave the reversed exit out; the per-patient view has the
        // columns the flow report reads, in its order.
        QCOMPARE(query(att, "SELECT CODIGO, SUM(QUANTIDADE) FROM SAIDAMEDICAMENTOS GROUP BY CODIGO ORDER BY CODIGO"),
                 (Rows{{10, dec(1000)}, {11, dec(500)}}));
        QCOMPARE(columnNames(att, "SELECT * FROM SAIDAMEDICAMENTOSPORPACIENTE"),
                 (QStringList{"CODIGO", "NOME", "CODMED", "MEDICAMENTO", "DATA", "HORA", "QUANTIDADE", "OPERADOR",
                              "CODIGOUNIDADE", "UNIDADE"}));
        const Rows perPatient = query(att, "SELECT CODIGO, NOME, CODMED, MEDICAMENTO, DATA, QUANTIDADE, OPERADOR, "
                                           "CODIGOUNIDADE, UNIDADE FROM SAIDAMEDICAMENTOSPORPACIENTE ORDER BY DATA");
        QCOMPARE(perPatient, (Rows{{"P1", "Ana Souza", 10, "Dipirona", QDate(2025, 2, 1), dec(1000), "Operador 1", 1,
                                    "Posto Centro"},
                                   {"P2", "Bruno Lima", 11, "Amoxicilina", QDate(2025, 2, 2), dec(500), "Operador 1", 2,
                                    "Posto Norte"}}));

        // The flow report's entries text.
        exec(att, "UPDATE MEDICAMENTOS SET CUSTO = 2.5 WHERE CODIGO = 11");
        const Rows entries = query(att,
            "SELECT CODIGO, NOME, COALESCE(CUSTO, 0) CUSTO, SUM(QUANTIDADE) QUANTIDADE,  SUM(QUANTIDADE) * "
            "COALESCE(CUSTO, 0) AS TOTAL FROM ENTMEDICAMENTOS WHERE  (Data BETWEEN '1/1/2025' AND '1/31/2025') "
            "GROUP BY 1, 2, 3");
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0][0].toInt(), 10);
        QCOMPARE(milli(entries[1][4]), 5000);
    }

    void cleanupTestCase()
    {
        m_shared.reset();
        m_history.reset();
        m_template.reset();
    }
};

QTEST_GUILESS_MAIN(TestProcedures)
#include "tst_procedures.moc"
