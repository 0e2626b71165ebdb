// Upgrading a database made by an earlier build: its telephone columns were
// one character narrower (eight-digit numbers only), an index was missing,
// the stock report summed medicine by medicine, the order list and the
// dispensing were older versions. vitaro-admin
// upgrade-database widens them, keeps every stored value, leaves the
// database in the shape a new one has, and does nothing the second time.

#include "Schema.h"
#include "Script.h"
#include "TestDatabase.h"
#include "Upgrade.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "AdminRun.h"
#include "LedgerSupport.h"

using namespace vitaro;
using vitaro::test::TestDatabase;

namespace {

using vitaro::test::Run;

Run runAdmin(const QStringList& args)
{
    return vitaro::test::runTool(QStringLiteral(VITARO_ADMIN_EXE), args);
}

// The schema as the first databases had it: telephones 13 wide with their
// literals (the staff's were 14 already), 10 as bare digits.
QString oldScript(const QString& name)
{
    const QString text = schema::scriptText(name);
    if (name != QLatin1String("01-tables.sql")) return text;
    static const QRegularExpression table(QStringLiteral(R"(^CREATE TABLE (\w+))"));
    static const QRegularExpression phone(QStringLiteral(R"(^(\s+(?:TELEFONE\w*|CELULAR|FAX\w*)\s+VARCHAR\()(\d+)\),$)"));
    QStringList lines = text.split(QLatin1Char('\n'));
    QString current;
    for (QString& line : lines) {
        if (const auto t = table.match(line); t.hasMatch()) current = t.captured(1);
        const auto m = phone.match(line);
        if (!m.hasMatch() || current == QLatin1String("FUNCIONARIOS")) continue;
        const int width = m.captured(2).toInt();
        line = m.captured(1) + QString::number(width == 14 ? 13 : width == 11 ? 10 : width) + QStringLiteral("),");
    }
    return lines.join(QLatin1Char('\n'));
}

// Every text column of the database's own tables with its length.
QMap<QString, int> textColumns(fb::Attachment& att)
{
    auto tra = att.startTransaction(true);
    auto st = att.prepare(*tra, QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME), "
                                               "F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                                               "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                               "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                                               "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND F.RDB$FIELD_TYPE IN (14, 37)"));
    auto rs = st->open(*tra);
    QMap<QString, int> out;
    while (rs->next()) out.insert(rs->valueAt(0).toString(), int(rs->int64At(1)));
    return out;
}

QVariant scalar(fb::Attachment& att, const QString& sql)
{
    auto tra = att.startTransaction(true);
    auto st = att.prepare(*tra, sql);
    auto rs = st->open(*tra);
    return rs->next() ? rs->valueAt(0) : QVariant();
}

void exec(fb::Attachment& att, const QString& sql, const QVector<QVariant>& params = {})
{
    auto tra = att.startTransaction();
    att.executeImmediate(*tra, sql, params);
    tra->commit();
}

}  // namespace

class TestUpgrade : public QObject {
    Q_OBJECT

private slots:
    void oldDatabaseIsWidenedKeepingItsRows();
    void newDatabaseNeedsNothing();
};

void TestUpgrade::oldDatabaseIsWidenedKeepingItsRows()
{
    TestDatabase old(TestDatabase::Content::Empty);
    QVERIFY2(old.isValid(), qPrintable(old.errorString()));
    for (const QString& name : schema::scriptNames()) fb::runScript(old.attachment(), oldScript(name));
    {
        auto tra = old.attachment().startTransaction(true);
        QCOMPARE(schema::textColumnLength(old.attachment(), *tra, QStringLiteral("PACIENTES"),
                                          QStringLiteral("TELEFONERESIDENCIAL")),
                 13);
    }
    exec(old.attachment(), QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME, TELEFONERESIDENCIAL) VALUES ('1', 'ANA', ?)"),
         {QStringLiteral("(11)3333-4444")});
    exec(old.attachment(), QStringLiteral("INSERT INTO CONTATOS (NOME, TELEFONE, CELULAR) VALUES ('BIA', ?, ?)"),
         {QStringLiteral("(  )3333-4444"), QStringLiteral("(21)9876-5432")});
    exec(old.attachment(), QStringLiteral("INSERT INTO VISACADASTRAMENTO (ESTABELECIMENTO, TELEFONE, FAXRT) VALUES ('X', ?, ?)"),
         {QStringLiteral("1133334444"), QStringLiteral("33334444")});
    // Made before the indices of requests, diagnoses and agreement bookings.
    for (const char* ix : {"IX_EXAMESECONSULTAS_PAC", "IX_EXAMESECONSULTAS_TIPO", "IX_PACIENTESCONVENIO_DATA",
                           "IX_PACIENTESCONVENIO_PAC", "IX_EXAMESECONSULTAS_DATA", "IX_CONSULTACID10_NUM"})
        exec(old.attachment(), QStringLiteral("DROP INDEX ") + QString::fromLatin1(ix));
    // And before the stock report summed each ledger in one pass.
    exec(old.attachment(), test::ledger::perMedicineStockProcedure(QStringLiteral("PROC_CALCULAESTOQUE")));
    // And before the order list took medicines below their minimum whose
    // ideal is empty, and before a dispensing waited out another one
    // drawing from the same lot.
    exec(old.attachment(), QStringLiteral(
        "ALTER VIEW ESTOQUEDEMEDICAMENTOS (CODIGO, NOME, UNIDADE, ESTOQUEMINIMO, ESTOQUEATUAL, SALDO, ESTOQUEIDEAL) AS "
        "SELECT C.CODIGO, C.NOME, C.UNIDADE, C.ESTOQUEMINIMO, C.ATUAL, CAST(C.ESTOQUEIDEAL - C.ATUAL AS NUMERIC(15,3)), "
        "C.ESTOQUEIDEAL FROM (SELECT M.CODIGO, M.NOME, M.UNIDADE, M.ESTOQUEMINIMO, M.ESTOQUEIDEAL, "
        "CAST(COALESCE((SELECT SUM(L.QUANTIDADE) FROM LOTES L WHERE L.MEDICAMENTO = M.CODIGO), 0) AS NUMERIC(15,3)) "
        "AS ATUAL FROM MEDICAMENTOS M) C WHERE C.ATUAL < C.ESTOQUEIDEAL"));
    exec(old.attachment(), QStringLiteral(
        "ALTER PROCEDURE PROC_SAIDADEMEDICAMENTOS (PACIENTE VARCHAR(255), CODIGOOPERADOR INTEGER, "
        "OPERADOR VARCHAR(255), CODIGOUNIDADE INTEGER, UNIDADE VARCHAR(255)) RETURNS (NOMEMEDICAMENTO VARCHAR(40), "
        "VARLOTE VARCHAR(15), QUANTSAIDA NUMERIC(15,3)) AS BEGIN EXCEPTION ERRO_OPERACAO 'versão antiga'; END"));
    exec(old.attachment(), QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME, ESTOQUEMINIMO) VALUES (8, 'SEM IDEAL', 5)"));
    exec(old.attachment(), QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (7, 'DIPIRONA')"));
    exec(old.attachment(), QStringLiteral("INSERT INTO ENTRADADEMEDICAMENTOS (MEDICAMENTO, QUANTIDADE, DATA, "
                                          "CODIGOUNIDADE) VALUES (7, 10.5, '2024-02-10', 1)"));
    exec(old.attachment(), QStringLiteral("INSERT INTO SAIDADEMEDICAMENTOS (MEDICAMENTO, QUANTIDADE, DATA, "
                                          "CODIGOUNIDADE) VALUES (7, 0.25, '2024-03-02', 1)"));
    const QString stockSql = QStringLiteral("SELECT CODIGO || '|' || ESTOQUEINICIAL || '|' || ENTRADA || '|' || SAIDA "
                                            "|| '|' || ESTOQUEFINAL FROM PROC_CALCULAESTOQUE('2024-03-01', "
                                            "'2024-03-31', 1)");
    QCOMPARE(scalar(old.attachment(), stockSql).toString(), QStringLiteral("7|10.500|0.000|0.250|10.250"));
    // A mobile does not fit the old column.
    QVERIFY_THROWS_EXCEPTION(fb::Error, exec(old.attachment(), QStringLiteral("UPDATE PACIENTES SET TELEFONERESIDENCIAL = ?"),
                                             {QStringLiteral("(11)99999-8888")}));
    old.detach();

    const Run first = runAdmin({QStringLiteral("upgrade-database"), old.path()});
    QVERIFY2(first.exitCode == 0, qPrintable(first.out + first.err));
    QVERIFY2(first.out.contains(QStringLiteral("PACIENTES.TELEFONERESIDENCIAL: VARCHAR(13) -> VARCHAR(14)")),
             qPrintable(first.out));
    QVERIFY2(first.out.contains(QStringLiteral("VISACADASTRAMENTO.FAXRT: VARCHAR(10) -> VARCHAR(11)")), qPrintable(first.out));
    QVERIFY2(first.out.contains(QStringLiteral("IX_EXAMESECONSULTAS_PAC: EXAMESECONSULTAS (PACIENTE, CATEGORIA)")),
             qPrintable(first.out));
    for (const char* ix : {"IX_EXAMESECONSULTAS_TIPO: EXAMESECONSULTAS (TIPO, DATA)",
                           "IX_PACIENTESCONVENIO_DATA: PACIENTESCONVENIO (CODIGOCONVENIO, DATA)",
                           "IX_PACIENTESCONVENIO_PAC: PACIENTESCONVENIO (PACIENTE)",
                           "IX_EXAMESECONSULTAS_DATA: EXAMESECONSULTAS (DATA)",
                           "IX_CONSULTACID10_NUM: CONSULTACID10 (NUMEROCONSULTA)"})
        QVERIFY2(first.out.contains(QString::fromLatin1(ix)), qPrintable(first.out));
    QVERIFY2(first.out.contains(QStringLiteral("PROC_CALCULAESTOQUE: nova versão")), qPrintable(first.out));
    QVERIFY2(first.out.contains(QStringLiteral("PROC_SAIDADEMEDICAMENTOS: nova versão")), qPrintable(first.out));
    QVERIFY2(first.out.contains(QStringLiteral("ESTOQUEDEMEDICAMENTOS: nova versão")), qPrintable(first.out));

    fb::Attachment& att = old.attachment();
    // The stored numbers are as they were.
    QCOMPARE(scalar(att, QStringLiteral("SELECT TELEFONERESIDENCIAL FROM PACIENTES")).toString(), QStringLiteral("(11)3333-4444"));
    QCOMPARE(scalar(att, QStringLiteral("SELECT TELEFONE FROM CONTATOS")).toString(), QStringLiteral("(  )3333-4444"));
    QCOMPARE(scalar(att, QStringLiteral("SELECT CELULAR FROM CONTATOS")).toString(), QStringLiteral("(21)9876-5432"));
    QCOMPARE(scalar(att, QStringLiteral("SELECT TELEFONE FROM VISACADASTRAMENTO")).toString(), QStringLiteral("1133334444"));
    QCOMPARE(scalar(att, QStringLiteral("SELECT FAXRT FROM VISACADASTRAMENTO")).toString(), QStringLiteral("33334444"));
    // A mobile fits now.
    exec(att, QStringLiteral("UPDATE PACIENTES SET TELEFONERESIDENCIAL = ?"), {QStringLiteral("(11)99999-8888")});
    exec(att, QStringLiteral("UPDATE VISACADASTRAMENTO SET FAX = ?"), {QStringLiteral("11999998888")});
    QCOMPARE(scalar(att, QStringLiteral("SELECT TELEFONERESIDENCIAL FROM PACIENTES")).toString(), QStringLiteral("(11)99999-8888"));

    // Every text column has the width a new database gives it.
    TestDatabase fresh;
    QVERIFY2(fresh.isValid(), qPrintable(fresh.errorString()));
    const QMap<QString, int> upgraded = textColumns(att);
    const QMap<QString, int> expected = textColumns(fresh.attachment());
    QStringList differences;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (upgraded.value(it.key()) != it.value()) {
            differences << QStringLiteral("%1: %2, new %3").arg(it.key()).arg(upgraded.value(it.key())).arg(it.value());
        }
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
    QCOMPARE(upgraded.size(), expected.size());
    // The stock report is the new one's, with the same figures.
    const QString source = QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
                                          "WHERE RDB$PROCEDURE_NAME = 'PROC_CALCULAESTOQUE'");
    QCOMPARE(scalar(att, source).toString(), scalar(fresh.attachment(), source).toString());
    QCOMPARE(scalar(att, stockSql).toString(), QStringLiteral("7|10.500|0.000|0.250|10.250"));
    const QString dispensingSource = QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
                                                    "WHERE RDB$PROCEDURE_NAME = 'PROC_SAIDADEMEDICAMENTOS'");
    QCOMPARE(scalar(att, dispensingSource).toString(), scalar(fresh.attachment(), dispensingSource).toString());
    const QString viewSource = QStringLiteral("SELECT RDB$VIEW_SOURCE FROM RDB$RELATIONS "
                                              "WHERE RDB$RELATION_NAME = 'ESTOQUEDEMEDICAMENTOS'");
    QCOMPARE(scalar(att, viewSource).toString(), scalar(fresh.attachment(), viewSource).toString());
    // Below its minimum with no ideal: to be ordered, up to the minimum.
    QCOMPARE(scalar(att, QStringLiteral("SELECT CODIGO || '|' || SALDO FROM ESTOQUEDEMEDICAMENTOS "
                                        "WHERE ESTOQUEATUAL < ESTOQUEMINIMO")).toString(),
             QStringLiteral("8|5.000"));

    // A second run finds nothing to do.
    old.detach();
    const Run second = runAdmin({QStringLiteral("upgrade-database"), old.path()});
    QVERIFY2(second.exitCode == 0, qPrintable(second.out + second.err));
    QVERIFY2(second.out.contains(QStringLiteral("já está atualizado")), qPrintable(second.out));
    QVERIFY2(!second.out.contains(QStringLiteral("VARCHAR")), qPrintable(second.out));
    QVERIFY2(!second.out.contains(QStringLiteral("IX_")), qPrintable(second.out));
    QVERIFY2(!second.out.contains(QStringLiteral("PROC_")), qPrintable(second.out));
}

void TestUpgrade::newDatabaseNeedsNothing()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorString()));
    QCOMPARE(schema::upgradeDatabase(db.attachment()), QStringList());

    // Not a database of ours: refused, nothing changed.
    TestDatabase empty(TestDatabase::Content::Empty);
    QVERIFY2(empty.isValid(), qPrintable(empty.errorString()));
    empty.detach();
    const Run r = runAdmin({QStringLiteral("upgrade-database"), empty.path()});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("nada foi alterado")), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
