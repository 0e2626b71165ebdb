// Upgrading a database made by an earlier build: its telephone columns were
// one character narrower (eight-digit numbers only), an index was missing,
// the stock report summed medicine by medicine, the order list and the
// dispensing were older versions, staged dispensing lists belonged to the
// account. vitaro-admin
// upgrade-database widens them, keeps every stored value, leaves the
// database in the shape a new one has, and does nothing the second time.

#include "db/Schema.h"
#include "platform/firebird/ErrorText.h"
#include "platform/firebird/Script.h"
#include "tests/fixtures/Queries.h"
#include "tests/fixtures/TestDatabase.h"
#include "tests/fixtures/TestServer.h"
#include "db/Upgrade.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <unistd.h>

#include "tests/tools/AdminRun.h"
#include "tests/db/LedgerSupport.h"

using namespace vitaro;
using vitaro::test::TestDatabase;

namespace {

using vitaro::test::Run;

Run runAdmin(const QStringList& args)
{
    return vitaro::test::runTool(QStringLiteral(VITARO_ADMIN_EXE), args);
}

// The schema as the first databases had it: telephones 13 wide with their
// literals (the staff's were 14 already), 10 as bare digits; the site's
// folders 30 wide.
QString oldScript(const QString& name)
{
    const QString text = schema::scriptText(name);
    if (name != QLatin1String("01-tables.sql")) return text;
    static const QRegularExpression table(QStringLiteral(R"(^CREATE TABLE (\w+))"));
    static const QRegularExpression phone(QStringLiteral(R"(^(\s+(?:TELEFONE\w*|CELULAR|FAX\w*)\s+VARCHAR\()(\d+)\),$)"));
    static const QRegularExpression folder(QStringLiteral(R"(^(\s+DIRETORIO\w+\s+VARCHAR\()\d+\),$)"));
    QStringList lines = text.split(QLatin1Char('\n'));
    QString current;
    for (QString& line : lines) {
        if (const auto t = table.match(line); t.hasMatch()) current = t.captured(1);
        if (const auto f = folder.match(line); f.hasMatch()) {
            line = f.captured(1) + QStringLiteral("30),");
            continue;
        }
        const auto m = phone.match(line);
        if (!m.hasMatch() || current == QLatin1String("FUNCIONARIOS")) continue;
        const int width = m.captured(2).toInt();
        line = m.captured(1) + QString::number(width == 14 ? 13 : width == 11 ? 10 : width) + QStringLiteral("),");
    }
    return lines.join(QLatin1Char('\n'));
}

// Every text column of the database's own tables with its length.
QMap<QString, int> textColumns(firebird::Attachment& att)
{
    QMap<QString, int> out;
    for (const QVariantList& row :
         test::selectRows(att, QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME), "
                                              "F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                                              "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                              "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                                              "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND F.RDB$FIELD_TYPE IN (14, 37)")))
        out.insert(row[0].toString(), row[1].toInt());
    return out;
}

QVariant scalar(firebird::Attachment& att, const QString& sql)
{
    return test::selectValue(att, sql);
}

void exec(firebird::Attachment& att, const QString& sql, const QVector<QVariant>& params = {})
{
    auto tra = att.startTransaction();
    att.executeImmediate(*tra, sql, params);
    tra->commit();
}

// The backups beside a database file.
QStringList backupsBeside(const QString& database)
{
    const QFileInfo db(database);
    return db.dir().entryList({db.completeBaseName() + QStringLiteral("-antes-da-atualizacao-*.fbk")}, QDir::Files);
}

// The path that vitaro-admin said it wrote its backup to.
QString backupSaid(const Run& r)
{
    static const QRegularExpression said(QStringLiteral("^Cópia de segurança feita antes de atualizar: (.+)$"),
                                         QRegularExpression::MultilineOption);
    const auto m = said.match(r.out);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// A database as made before deletes of establishments and vehicles were
// refused: no keys from their notifications, reports and trips, no delete
// triggers.
void dropReferences(firebird::Attachment& att)
{
    exec(att, QStringLiteral("ALTER TABLE VISANOTIFICACOES DROP CONSTRAINT FK_VISANOTIFICACOES_ESTAB"));
    exec(att, QStringLiteral("ALTER TABLE VISALAUDOINSPECAO DROP CONSTRAINT FK_VISALAUDOINSPECAO_ESTAB"));
    exec(att, QStringLiteral("ALTER TABLE SAIDAVEICULOS DROP CONSTRAINT FK_SAIDAVEICULOS_VEICULO"));
    exec(att, QStringLiteral("DROP TRIGGER VISACADASTRAMENTO_BD"));
    exec(att, QStringLiteral("DROP TRIGGER VEICULOS_BD"));
}

// The guards of registry rows and patients that records point to, as a
// database made before them lacks them: each key with its table, column and
// parent, and the delete triggers.
struct ChaveDeRegistro {
    const char* nome;
    const char* tabela;
    const char* coluna;
    const char* pai;
};

constexpr ChaveDeRegistro kChavesDeRegistros[] = {
    {"FK_EXAMESECONSULTAS_PACIENTE", "EXAMESECONSULTAS", "PACIENTE", "PACIENTES"},
    {"FK_ENCAMINHAMENTOS_PACIENTE", "ENCAMINHAMENTOS", "PACIENTE", "PACIENTES"},
    {"FK_PROCENFERMAGEM_PACIENTE", "PROCENFERMAGEM", "PACIENTE", "PACIENTES"},
    {"FK_PACIENTESCONVENIO_PACIENTE", "PACIENTESCONVENIO", "PACIENTE", "PACIENTES"},
    {"FK_SAIDADEMEDICAMENTOS_PACIENTE", "SAIDADEMEDICAMENTOS", "PACIENTE", "PACIENTES"},
    {"FK_AGENDAMENTO_PACIENTE", "AGENDAMENTO", "CODIGOPACIENTE", "PACIENTES"},
    {"FK_EXAMESECONSULTAS_MEDICO", "EXAMESECONSULTAS", "MEDICO", "CORPOCLINICO"},
    {"FK_EXAMESECONSULTAS_TIPO", "EXAMESECONSULTAS", "CODIGOCONSULTA", "TIPOSDECONSULTAS"},
    {"FK_ENCAMINHAMENTOS_LOCAL", "ENCAMINHAMENTOS", "LOCAL", "LOCAISENCAMINHAMENTOS"},
    {"FK_AGENDAMENTO_SETOR", "AGENDAMENTO", "SETOR", "LOCAISENCAMINHAMENTOS"},
    {"FK_AGENDAMENTOSEMANAL_SETOR", "AGENDAMENTOSEMANAL", "SETOR", "LOCAISENCAMINHAMENTOS"},
    {"FK_PACIENTESCONVENIO_CONVENIO", "PACIENTESCONVENIO", "CODIGOCONVENIO", "CONVENIOS"},
    {"FK_PACIENTESCONVENIO_SERVICO", "PACIENTESCONVENIO", "CODIGOEXAMECONSULTA", "EXAMECONSULTACONVENIOS"},
    {"FK_MEDICAMENTOS_CLASSE", "MEDICAMENTOS", "CLASSE", "CLASSES"},
    {"FK_MATERIALDECONSUMO_CLASSE", "MATERIALDECONSUMO", "CLASSE", "CLASSES"},
    {"FK_SAIDAVEICULOS_MOTORISTA", "SAIDAVEICULOS", "MOTORISTA", "FUNCIONARIOS"},
};

constexpr const char* kGatilhosDeRegistros[] = {
    "PACIENTES_BD",    "CORPOCLINICO_BD", "TIPOSDECONSULTAS_BD", "LOCAISENCAMINHAMENTOS_BD",
    "CONVENIOS_BD",    "EXAMECONSULTACONVENIOS_BD", "CLASSES_BD", "FORNECEDORES_BD",
    "MEDICAMENTOS_BD", "MATERIALDECONSUMO_BD", "FUNCIONARIOS_BD",
};

void dropRegistryReferences(firebird::Attachment& att)
{
    for (const ChaveDeRegistro& c : kChavesDeRegistros)
        exec(att, QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(QLatin1String(c.tabela), QLatin1String(c.nome)));
    for (const char* g : kGatilhosDeRegistros) exec(att, QStringLiteral("DROP TRIGGER ") + QLatin1String(g));
    exec(att, QStringLiteral("DROP INDEX IX_SAIDADEMEDICAMENTOS_OPER"));
}

QString refusal(firebird::Attachment& att, const QString& sql)
{
    try {
        exec(att, sql);
    } catch (const firebird::Error& e) {
        return e.message();
    }
    return {};
}

const QString kMensagemPadrao = QStringLiteral("Operação recusada pelo banco de dados.");

// ERRO_OPERACAO's message as a database made before it was written as
// UTF-8 keeps it: the ISO8859_1 bytes this connection sends.
void mensagemEmLatin1(firebird::Attachment& att)
{
    exec(att, QStringLiteral("ALTER EXCEPTION ERRO_OPERACAO '%1'").arg(kMensagemPadrao));
}

// The catalogue's bytes of ERRO_OPERACAO's message (this connection gets
// them as they are kept).
QByteArray mensagemGuardada(firebird::Attachment& att)
{
    return scalar(att, QStringLiteral("SELECT RDB$MESSAGE FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = 'ERRO_OPERACAO'"))
        .toString()
        .toLatin1();
}

// What a client in UTF-8 (isql-fb) reads of the message.
QString mensagemEmUtf8(const QString& database)
{
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                           QStringLiteral("-user"), QStringLiteral("SYSDBA"), database});
    isql.write("SET LIST ON; SELECT RDB$MESSAGE FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = 'ERRO_OPERACAO';\n");
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000)) return QStringLiteral("<isql-fb não terminou>");
    return QString::fromUtf8(isql.readAllStandardOutput()).section(QStringLiteral("RDB$MESSAGE"), 1).trimmed();
}

// What our own client shows of ERRO_OPERACAO raised without a message.
QString mensagemLevantada(firebird::Attachment& att)
{
    try {
        exec(att, QStringLiteral("EXECUTE BLOCK AS BEGIN EXCEPTION ERRO_OPERACAO; END"));
    } catch (const firebird::Error& e) {
        return firebird::describeError(e).text;
    }
    return {};
}

// Processes running gbak whose command line names `path`.
QList<qint64> gbaksSobre(const QString& path)
{
    QList<qint64> out;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numero = false;
        const qint64 n = pid.toLongLong(&numero);
        if (!numero) continue;
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmd.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> args = cmd.readAll().split('\0');
        if (args.isEmpty() || !args[0].endsWith("gbak")) continue;
        for (const QByteArray& a : args) {
            if (QString::fromLocal8Bit(a).contains(path)) {
                out << n;
                break;
            }
        }
    }
    return out;
}

// Whether a backup restores (into a scratch file, removed again).
bool restaura(const QString& backup)
{
    const QString destino = backup + QStringLiteral(".restaurado.fdb");
    QProcess gbak;
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.start(QStringLiteral("gbak"), {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), backup, destino});
    const bool ok = gbak.waitForFinished(120000) && gbak.exitStatus() == QProcess::NormalExit && gbak.exitCode() == 0;
    QFile::remove(destino);
    return ok;
}

}  // namespace

class TestUpgrade : public QObject {
    Q_OBJECT

private slots:
    void oldDatabaseIsWidenedKeepingItsRows();
    void newDatabaseNeedsNothing();
    void referencesKeptOrphansCounted();
    void registryReferencesKeptOrphansCounted();
    void lastAdministratorRuleAdded();
    void stagedListsOfTheOldShapeAreDiscarded();
    void backupOnAServer();
    void missingTablesNamed_data();
    void missingTablesNamed();
    void databaseHeldByAnotherProgram();
    void killedAtEachPhase_data();
    void killedAtEachPhase();

private:
    // A database with enough requests that creating their index takes a
    // moment, whose upgrade creates it again and writes ERRO_OPERACAO's
    // message as UTF-8; made once, copied for each run.
    const TestDatabase& antigoGrande();
    std::unique_ptr<TestDatabase> m_antigoGrande;
};

void TestUpgrade::oldDatabaseIsWidenedKeepingItsRows()
{
    TestDatabase old(TestDatabase::Content::Empty);
    QVERIFY2(old.isValid(), qPrintable(old.errorString()));
    for (const QString& name : schema::scriptNames()) firebird::runScript(old.attachment(), oldScript(name));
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
    exec(old.attachment(), QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, DIRETORIOFOTOS) VALUES (1, 'Posto', ?)"),
         {QStringLiteral("/srv/vitaro/fotos")});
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
    // ERRO_OPERACAO's message as the scripts left it: ISO8859_1 bytes.
    QCOMPARE(mensagemGuardada(old.attachment()), kMensagemPadrao.toLatin1());
    // A mobile does not fit the old column.
    QVERIFY_THROWS_EXCEPTION(firebird::Error, exec(old.attachment(), QStringLiteral("UPDATE PACIENTES SET TELEFONERESIDENCIAL = ?"),
                                             {QStringLiteral("(11)99999-8888")}));
    old.detach();

    const Run first = runAdmin({QStringLiteral("upgrade-database"), old.path()});
    QVERIFY2(first.exitCode == 0, qPrintable(first.out + first.err));
    QVERIFY2(first.out.contains(QStringLiteral("PACIENTES.TELEFONERESIDENCIAL: VARCHAR(13) -> VARCHAR(14)")),
             qPrintable(first.out));
    QVERIFY2(first.out.contains(QStringLiteral("VISACADASTRAMENTO.FAXRT: VARCHAR(10) -> VARCHAR(11)")), qPrintable(first.out));
    for (const char* pasta : {"PADRAO.DIRETORIOFOTOS: VARCHAR(30) -> VARCHAR(255)",
                              "PADRAO.DIRETORIORELATORIOS: VARCHAR(30) -> VARCHAR(255)"})
        QVERIFY2(first.out.contains(QString::fromLatin1(pasta)), qPrintable(first.out));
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
    QVERIFY2(first.out.contains(QStringLiteral("ERRO_OPERACAO: mensagem gravada em UTF-8")), qPrintable(first.out));
    QCOMPARE(mensagemEmUtf8(old.path()), kMensagemPadrao);

    firebird::Attachment& att = old.attachment();
    // The stored numbers are as they were.
    QCOMPARE(scalar(att, QStringLiteral("SELECT TELEFONERESIDENCIAL FROM PACIENTES")).toString(), QStringLiteral("(11)3333-4444"));
    QCOMPARE(scalar(att, QStringLiteral("SELECT TELEFONE FROM CONTATOS")).toString(), QStringLiteral("(  )3333-4444"));
    QCOMPARE(scalar(att, QStringLiteral("SELECT CELULAR FROM CONTATOS")).toString(), QStringLiteral("(21)9876-5432"));
    QCOMPARE(scalar(att, QStringLiteral("SELECT TELEFONE FROM VISACADASTRAMENTO")).toString(), QStringLiteral("1133334444"));
    QCOMPARE(scalar(att, QStringLiteral("SELECT FAXRT FROM VISACADASTRAMENTO")).toString(), QStringLiteral("33334444"));
    QCOMPARE(scalar(att, QStringLiteral("SELECT DIRETORIOFOTOS FROM PADRAO")).toString(), QStringLiteral("/srv/vitaro/fotos"));
    // A mobile fits now.
    exec(att, QStringLiteral("UPDATE PACIENTES SET TELEFONERESIDENCIAL = ?"), {QStringLiteral("(11)99999-8888")});
    exec(att, QStringLiteral("UPDATE VISACADASTRAMENTO SET FAX = ?"), {QStringLiteral("11999998888")});
    QCOMPARE(scalar(att, QStringLiteral("SELECT TELEFONERESIDENCIAL FROM PACIENTES")).toString(), QStringLiteral("(11)99999-8888"));
    QCOMPARE(mensagemGuardada(att), kMensagemPadrao.toUtf8());
    QCOMPARE(mensagemLevantada(att), kMensagemPadrao);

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
    QVERIFY2(!second.out.contains(QStringLiteral("ERRO_OPERACAO")), qPrintable(second.out));
}

void TestUpgrade::newDatabaseNeedsNothing()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorString()));
    const schema::UpgradeResult nothing = schema::upgradeDatabase(db.attachment());
    QCOMPARE(nothing.steps, QStringList());
    QCOMPARE(nothing.notes, QStringList());
    // Its ERRO_OPERACAO message is kept as UTF-8: any client reads it right,
    // and raised without a message it shows as written.
    QCOMPARE(mensagemGuardada(db.attachment()), kMensagemPadrao.toUtf8());
    QCOMPARE(mensagemLevantada(db.attachment()), kMensagemPadrao);
    db.detach();
    QCOMPARE(mensagemEmUtf8(db.path()), kMensagemPadrao);

    // Not a database of ours: refused, nothing changed.
    TestDatabase empty(TestDatabase::Content::Empty);
    QVERIFY2(empty.isValid(), qPrintable(empty.errorString()));
    empty.detach();
    const Run r = runAdmin({QStringLiteral("upgrade-database"), empty.path()});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("nada foi alterado")) &&
                 r.err.contains(QStringLiteral("não tem nenhuma das tabelas do Vitaro")),
             qPrintable(r.err));
    QVERIFY(backupsBeside(empty.path()).isEmpty());
}

// A database made before the staff register kept its last administrator
// gets the rule, and from then on that member stays; a second run finds
// nothing to do.
void TestUpgrade::lastAdministratorRuleAdded()
{
    TestDatabase old;
    QVERIFY2(old.isValid(), qPrintable(old.errorString()));
    firebird::Attachment& att = old.attachment();
    exec(att, QStringLiteral("DROP TRIGGER FUNCIONARIOS_ADMINISTRADOR"));
    exec(att, QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, ADMINISTRADOR) VALUES (1, 'ANA', 'Y')"));
    exec(att, QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, ADMINISTRADOR) VALUES (2, 'BETO', 'N')"));
    const schema::UpgradeResult r = schema::upgradeDatabase(att);
    QVERIFY2(r.steps.contains(QStringLiteral("FUNCIONARIOS_ADMINISTRADOR: novo gatilho")), qPrintable(r.steps.join('\n')));
    QVERIFY(refusal(att, QStringLiteral("DELETE FROM FUNCIONARIOS WHERE CODIGO = 1"))
                .contains(QStringLiteral("último com acesso ao cadastro de funcionários")));
    QVERIFY(refusal(att, QStringLiteral("DELETE FROM FUNCIONARIOS WHERE CODIGO = 2")).isEmpty());
    QCOMPARE(schema::upgradeDatabase(att).steps, QStringList());
}

// A database whose establishments and vehicles could be deleted under their
// notifications, reports and trips: the upgrade backs it up first (a backup
// that restores the database as it was), keeps every row, orphans included,
// counts the orphans and refuses deletes from then on; the keys follow once
// the orphans are gone, and a database in shape is neither changed nor
// backed up again.
void TestUpgrade::referencesKeptOrphansCounted()
{
    TestDatabase old;
    QVERIFY2(old.isValid(), qPrintable(old.errorString()));
    firebird::Attachment& att = old.attachment();
    dropReferences(att);
    exec(att, QStringLiteral("INSERT INTO VISACADASTRAMENTO (CODIGO, ESTABELECIMENTO) VALUES (1, 'PADARIA')"));
    exec(att, QStringLiteral("INSERT INTO VISACADASTRAMENTO (CODIGO, ESTABELECIMENTO) VALUES (2, 'BAR')"));
    exec(att, QStringLiteral("INSERT INTO VISACADASTRAMENTO (CODIGO, ESTABELECIMENTO) VALUES (3, 'AÇOUGUE')"));
    exec(att, QStringLiteral("INSERT INTO VISANOTIFICACOES (SEQUENCIAL, ESTABELECIMENTO, PRAZO) VALUES (1, 1, 30)"));
    exec(att, QStringLiteral("INSERT INTO VISANOTIFICACOES (SEQUENCIAL, ESTABELECIMENTO, PRAZO) VALUES (2, 9, 15)"));
    exec(att, QStringLiteral("INSERT INTO VISANOTIFICACOES (SEQUENCIAL, ESTABELECIMENTO, PRAZO) VALUES (3, 9, 10)"));
    exec(att, QStringLiteral("INSERT INTO VISALAUDOINSPECAO (SEQUENCIAL, ESTABELECIMENTO, PRAZO) VALUES (1, 2, 45)"));
    exec(att, QStringLiteral("INSERT INTO VEICULOS (CODIGO, MARCA) VALUES (1, 'KOMBI')"));
    exec(att, QStringLiteral("INSERT INTO VEICULOS (CODIGO, MARCA) VALUES (2, 'GOL')"));
    exec(att, QStringLiteral("INSERT INTO SAIDAVEICULOS (CODIGO, VEICULO, DESTINO) VALUES (1, 1, 'CAPITAL')"));
    exec(att, QStringLiteral("INSERT INTO SAIDAVEICULOS (CODIGO, VEICULO, DESTINO) VALUES (2, 7, 'SERRA')"));
    exec(att, QStringLiteral("INSERT INTO SAIDAVEICULOS (CODIGO, VEICULO, DESTINO) VALUES (3, NULL, 'PRAIA')"));
    old.detach();
    QVERIFY(backupsBeside(old.path()).isEmpty());

    const Run first = runAdmin({QStringLiteral("upgrade-database"), old.path()});
    QVERIFY2(first.exitCode == 0, qPrintable(first.out + first.err));
    // The backup first, beside the database, and said where.
    const QString backup = backupSaid(first);
    QVERIFY2(!backup.isEmpty(), qPrintable(first.out));
    QCOMPARE(QFileInfo(backup).absolutePath(), QFileInfo(old.path()).absolutePath());
    QCOMPARE(backupsBeside(old.path()), QStringList{QFileInfo(backup).fileName()});
    QVERIFY(first.out.indexOf(QStringLiteral("Cópia de segurança")) < first.out.indexOf(QStringLiteral("VISACADASTRAMENTO_BD")));
    struct Linha {
        const char* texto;
        bool presente;
    };
    const Linha linhas[] = {
        {"VISACADASTRAMENTO_BD: novo gatilho", true},
        {"VEICULOS_BD: novo gatilho", true},
        {"FK_VISALAUDOINSPECAO_ESTAB: VISALAUDOINSPECAO (ESTABELECIMENTO) -> VISACADASTRAMENTO", true},
        {"FK_VISANOTIFICACOES_ESTAB: 2 linha(s) de VISANOTIFICACOES com ESTABELECIMENTO que não existe em "
         "VISACADASTRAMENTO, mantidas como estão",
         true},
        {"FK_SAIDAVEICULOS_VEICULO: 1 linha(s) de SAIDAVEICULOS com VEICULO que não existe em VEICULOS", true},
        {"FK_VISANOTIFICACOES_ESTAB: VISANOTIFICACOES", false},
        {"FK_SAIDAVEICULOS_VEICULO: SAIDAVEICULOS", false},
    };
    for (const Linha& l : linhas)
        QVERIFY2(first.out.contains(QString::fromUtf8(l.texto)) == l.presente, qPrintable(QString::fromUtf8(l.texto) + QStringLiteral("\n") + first.out));

    // Every row kept, the orphans too.
    firebird::Attachment& up = old.attachment();
    QCOMPARE(scalar(up, QStringLiteral("SELECT LIST(SEQUENCIAL || ':' || ESTABELECIMENTO) FROM "
                                       "(SELECT * FROM VISANOTIFICACOES ORDER BY SEQUENCIAL)")).toString(),
             QStringLiteral("1:1,2:9,3:9"));
    QCOMPARE(scalar(up, QStringLiteral("SELECT COUNT(*) FROM SAIDAVEICULOS")).toInt(), 3);
    QCOMPARE(scalar(up, QStringLiteral("SELECT COUNT(*) FROM VISALAUDOINSPECAO")).toInt(), 1);

    // Deletes under references refused with their message; the others go.
    struct Exclusao {
        const char* sql;
        const char* recusa;  // nullptr: deleted
    };
    const Exclusao exclusoes[] = {
        {"DELETE FROM VISACADASTRAMENTO WHERE CODIGO = 1",
         "Este estabelecimento tem notificações ou laudos de inspeção e não pode ser excluído."},
        {"DELETE FROM VISACADASTRAMENTO WHERE CODIGO = 2",
         "Este estabelecimento tem notificações ou laudos de inspeção e não pode ser excluído."},
        {"DELETE FROM VEICULOS WHERE CODIGO = 1", "Este veículo tem viagens no histórico e não pode ser excluído."},
        {"DELETE FROM VISACADASTRAMENTO WHERE CODIGO = 3", nullptr},
        {"DELETE FROM VEICULOS WHERE CODIGO = 2", nullptr},
    };
    for (const Exclusao& e : exclusoes) {
        const QString said = refusal(up, QString::fromLatin1(e.sql));
        if (e.recusa) QVERIFY2(said.contains(QString::fromUtf8(e.recusa)), qPrintable(QString::fromLatin1(e.sql) + QStringLiteral(": ") + said));
        else QVERIFY2(said.isEmpty(), qPrintable(said));
    }
    QCOMPARE(scalar(up, QStringLiteral("SELECT LIST(CODIGO) FROM VISACADASTRAMENTO")).toString(), QStringLiteral("1,2"));
    QCOMPARE(scalar(up, QStringLiteral("SELECT LIST(CODIGO) FROM VEICULOS")).toString(), QStringLiteral("1"));
    // The key added refuses a report for an establishment that does not exist.
    QVERIFY(!refusal(up, QStringLiteral("INSERT INTO VISALAUDOINSPECAO (SEQUENCIAL, ESTABELECIMENTO) VALUES (5, 8)")).isEmpty());

    // The backup restores the database as it was before the upgrade.
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    QVERIFY(!gbak.isEmpty());
    const QString restored = QFileInfo(old.path()).absolutePath() + QStringLiteral("/restaurado.fdb");
    QProcess restore;
    restore.setProcessChannelMode(QProcess::MergedChannels);
    restore.start(gbak, {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), backup, restored});
    QVERIFY(restore.waitForFinished(60000));
    QVERIFY2(restore.exitCode() == 0, restore.readAll().constData());
    {
        firebird::ConnectParams p;
        p.database = restored;
        auto before = firebird::Attachment::attach(p);
        QCOMPARE(scalar(*before, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = "
                                                "'VISACADASTRAMENTO_BD'")).toInt(),
                 0);
        QCOMPARE(scalar(*before, QStringLiteral("SELECT LIST(CODIGO) FROM VISACADASTRAMENTO")).toString(),
                 QStringLiteral("1,2,3"));
        QCOMPARE(scalar(*before, QStringLiteral("SELECT COUNT(*) FROM SAIDAVEICULOS")).toInt(), 3);
        before->detach();
    }
    QFile::remove(restored);

    // Once the orphans are gone (here by hand) the keys follow.
    exec(up, QStringLiteral("DELETE FROM VISANOTIFICACOES WHERE ESTABELECIMENTO = 9"));
    exec(up, QStringLiteral("UPDATE SAIDAVEICULOS SET VEICULO = 1 WHERE VEICULO = 7"));
    old.detach();
    const Run second = runAdmin({QStringLiteral("upgrade-database"), old.path()});
    QVERIFY2(second.exitCode == 0, qPrintable(second.out + second.err));
    QVERIFY2(second.out.contains(QStringLiteral("FK_VISANOTIFICACOES_ESTAB: VISANOTIFICACOES (ESTABELECIMENTO) -> "
                                                "VISACADASTRAMENTO")),
             qPrintable(second.out));
    QVERIFY2(second.out.contains(QStringLiteral("FK_SAIDAVEICULOS_VEICULO: SAIDAVEICULOS (VEICULO) -> VEICULOS")),
             qPrintable(second.out));
    QVERIFY(!backupSaid(second).isEmpty());
    QCOMPARE(backupsBeside(old.path()).size(), 2);

    // In shape: nothing to do, no backup.
    const Run third = runAdmin({QStringLiteral("upgrade-database"), old.path()});
    QVERIFY2(third.exitCode == 0, qPrintable(third.out + third.err));
    QVERIFY2(third.out.contains(QStringLiteral("já está atualizado")), qPrintable(third.out));
    QVERIFY(backupSaid(third).isEmpty());
    QCOMPARE(backupsBeside(old.path()).size(), 2);
}

// A database whose patients and registry rows could be deleted under the
// records that name them: the upgrade adds every delete trigger and every
// key it can, keeps the rows that already point nowhere (an empty code
// among them) and counts them, the triggers refusing deletes meanwhile;
// once those rows are mended a second run adds the rest, and a third has
// nothing to do.
void TestUpgrade::registryReferencesKeptOrphansCounted()
{
    TestDatabase old;
    QVERIFY2(old.isValid(), qPrintable(old.errorString()));
    firebird::Attachment& att = old.attachment();
    dropRegistryReferences(att);
    exec(att, QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('5', 'ANA')"));
    exec(att, QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('6', 'BIA')"));
    exec(att, QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('7', 'CAIO')"));
    exec(att, QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME) VALUES (1, 'DR CARLOS')"));
    exec(att, QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME) VALUES (1, 'ANA')"));
    exec(att, QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (10, 'DIPIRONA')"));
    // Patients deleted before: requests of '99', a referral of no patient.
    exec(att, QStringLiteral("INSERT INTO EXAMESECONSULTAS (SEQUENCIAL, PACIENTE, MEDICO) VALUES (1, '6', 1)"));
    exec(att, QStringLiteral("INSERT INTO EXAMESECONSULTAS (SEQUENCIAL, PACIENTE, MEDICO) VALUES (2, '99', 1)"));
    exec(att, QStringLiteral("INSERT INTO EXAMESECONSULTAS (SEQUENCIAL, PACIENTE) VALUES (3, '99')"));
    exec(att, QStringLiteral("INSERT INTO ENCAMINHAMENTOS (SEQUENCIAL, PACIENTE) VALUES (1, '')"));
    // A driver deleted before; an exit of patient 5 by staff member 1.
    exec(att, QStringLiteral("INSERT INTO SAIDAVEICULOS (CODIGO, MOTORISTA, DESTINO) VALUES (1, 42, 'CAPITAL')"));
    exec(att, QStringLiteral("INSERT INTO SAIDADEMEDICAMENTOS (MEDICAMENTO, QUANTIDADE, PACIENTE, CODIGOOPERADOR) "
                             "VALUES (10, 1, '5', 1)"));

    const schema::UpgradeResult first = schema::upgradeDatabase(att);
    for (const char* g : kGatilhosDeRegistros)
        QVERIFY2(first.steps.contains(QStringLiteral("%1: novo gatilho").arg(QLatin1String(g))), g);
    QVERIFY2(first.steps.contains(QStringLiteral("IX_SAIDADEMEDICAMENTOS_OPER: SAIDADEMEDICAMENTOS (CODIGOOPERADOR)")),
             qPrintable(first.steps.join('\n')));
    // The keys held back, each with its count; the others added.
    const QMap<QString, int> orfas{{"FK_EXAMESECONSULTAS_PACIENTE", 2},
                                   {"FK_ENCAMINHAMENTOS_PACIENTE", 1},
                                   {"FK_SAIDAVEICULOS_MOTORISTA", 1}};
    for (const ChaveDeRegistro& c : kChavesDeRegistros) {
        const QString nome = QString::fromLatin1(c.nome);
        const QString adicionada = QStringLiteral("%1: %2 (%3) -> %4, nenhuma linha sem correspondente")
                                       .arg(nome, QLatin1String(c.tabela), QLatin1String(c.coluna), QLatin1String(c.pai));
        const QString contada = QStringLiteral("%1: %2 linha(s) de %3 com %4 que não existe em %5, mantidas como estão")
                                    .arg(nome)
                                    .arg(orfas.value(nome))
                                    .arg(QLatin1String(c.tabela), QLatin1String(c.coluna), QLatin1String(c.pai));
        if (orfas.contains(nome)) {
            QVERIFY2(!first.steps.contains(adicionada), qPrintable(nome));
            QVERIFY2(first.notes.filter(contada).size() == 1, qPrintable(contada + QLatin1Char('\n') + first.notes.join('\n')));
        } else {
            QVERIFY2(first.steps.contains(adicionada), qPrintable(adicionada + QLatin1Char('\n') + first.steps.join('\n')));
        }
    }
    QCOMPARE(first.notes.size(), orfas.size());

    // Every row kept as it was.
    QCOMPARE(scalar(att, QStringLiteral("SELECT LIST(PACIENTE, ',') FROM (SELECT PACIENTE FROM EXAMESECONSULTAS "
                                        "ORDER BY SEQUENCIAL)")).toString(),
             QStringLiteral("6,99,99"));
    QCOMPARE(scalar(att, QStringLiteral("SELECT '[' || PACIENTE || ']' FROM ENCAMINHAMENTOS")).toString(), QStringLiteral("[]"));
    QCOMPARE(scalar(att, QStringLiteral("SELECT MOTORISTA FROM SAIDAVEICULOS")).toInt(), 42);

    // Deletes refused by a key where it was added, by the trigger where it
    // was held back; a patient nothing names goes.
    const struct {
        const char* sql;
        const char* recusa;
    } exclusoes[] = {
        {"DELETE FROM PACIENTES WHERE CODIGO = '5'",
         "Este paciente tem saídas de medicamentos registradas e não pode ser excluído."},
        {"DELETE FROM PACIENTES WHERE CODIGO = '6'",
         "Este paciente tem exames ou consultas registrados e não pode ser excluído."},
        {"DELETE FROM CORPOCLINICO WHERE CODIGO = 1",
         "Este clínico tem exames ou consultas encaminhados a ele e não pode ser excluído."},
        {"DELETE FROM FUNCIONARIOS WHERE CODIGO = 1", "Este funcionário tem saídas de medicamentos registradas"},
        {"DELETE FROM PACIENTES WHERE CODIGO = '7'", nullptr},
    };
    for (const auto& e : exclusoes) {
        const QString said = refusal(att, QString::fromLatin1(e.sql));
        if (e.recusa) QVERIFY2(said.contains(QString::fromUtf8(e.recusa)), qPrintable(QString::fromLatin1(e.sql) + QStringLiteral(": ") + said));
        else QVERIFY2(said.isEmpty(), qPrintable(said));
    }
    // Where the key is in, a record naming no patient is refused.
    QVERIFY(!refusal(att, QStringLiteral("INSERT INTO PROCENFERMAGEM (PROCEDIMENTO, PACIENTE) VALUES (1, '99')")).isEmpty());

    // The rows mended (here by hand): the keys held back follow.
    exec(att, QStringLiteral("UPDATE EXAMESECONSULTAS SET PACIENTE = '6' WHERE PACIENTE = '99'"));
    exec(att, QStringLiteral("UPDATE ENCAMINHAMENTOS SET PACIENTE = NULL"));
    exec(att, QStringLiteral("UPDATE SAIDAVEICULOS SET MOTORISTA = 1"));
    const schema::UpgradeResult second = schema::upgradeDatabase(att);
    QCOMPARE(second.notes, QStringList());
    QStringList chaves;
    for (const QString& passo : second.steps) chaves << passo.section(QLatin1Char(':'), 0, 0);
    chaves.sort();
    QCOMPARE(chaves, (QStringList{"FK_ENCAMINHAMENTOS_PACIENTE", "FK_EXAMESECONSULTAS_PACIENTE",
                                  "FK_SAIDAVEICULOS_MOTORISTA"}));

    const schema::UpgradeResult third = schema::upgradeDatabase(att);
    QCOMPARE(third.steps, QStringList());
    QCOMPARE(third.notes, QStringList());
}

// A database whose staged dispensing lists belonged to the account, with
// two medicines staged and not posted: the upgrade discards them (counted),
// gives the table the shape of a new database's and the procedures their
// new versions; nothing of the old lists is posted to anyone, and a list
// staged by a run of the program afterwards is posted as usual.
void TestUpgrade::stagedListsOfTheOldShapeAreDiscarded()
{
    TestDatabase old;
    QVERIFY2(old.isValid(), qPrintable(old.errorString()));
    firebird::Attachment& att = old.attachment();
    exec(att, QStringLiteral(
        "ALTER PROCEDURE PROC_SELECIONAMEDICAMENTOS (UNIDADE INTEGER, USUARIO INTEGER, PACIENTE VARCHAR(255), "
        "DATA DATE, MEDICAMENTO INTEGER, QUANTIDADE NUMERIC(15,3)) RETURNS (MENSAGEM INTEGER, DATASAIDA DATE, "
        "QUANTMEDICAMENTOS NUMERIC(15,3)) AS BEGIN EXCEPTION ERRO_OPERACAO 'versão antiga'; END"));
    exec(att, QStringLiteral(
        "ALTER PROCEDURE PROC_SAIDADEMEDICAMENTOS (PACIENTE VARCHAR(255), CODIGOOPERADOR INTEGER, "
        "OPERADOR VARCHAR(255), CODIGOUNIDADE INTEGER, UNIDADE VARCHAR(255)) RETURNS (NOMEMEDICAMENTO VARCHAR(40), "
        "VARLOTE VARCHAR(15), QUANTSAIDA NUMERIC(15,3)) AS BEGIN EXCEPTION ERRO_OPERACAO 'versão antiga'; END"));
    exec(att, QStringLiteral("ALTER TABLE AUXMEDICAMENTOS DROP CONSTRAINT PK_AUXMEDICAMENTOS"));
    exec(att, QStringLiteral("ALTER TABLE AUXMEDICAMENTOS DROP ESTACAO, DROP EXECUCAO"));
    exec(att, QStringLiteral("ALTER TABLE AUXMEDICAMENTOS ADD CONSTRAINT PK_AUXMEDICAMENTOS PRIMARY KEY (USUARIO, CODIGO)"));
    exec(att, QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME) VALUES (1, 'Posto')"));
    exec(att, QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('1', 'ANA')"));
    exec(att, QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (7, 'DIPIRONA')"));
    QVERIFY(test::ledger::entrada(att, QStringLiteral("L1"), QDate(2024, 1, 10), QDate(2030, 1, 1), 10, 7, 1).ok);
    exec(att, QStringLiteral("INSERT INTO AUXMEDICAMENTOS (USUARIO, DATA, CODIGO, NOME, QUANTIDADE) "
                             "VALUES (1, '2024-03-05', 7, 'DIPIRONA', 2)"));
    exec(att, QStringLiteral("INSERT INTO AUXMEDICAMENTOS (USUARIO, DATA, CODIGO, NOME, QUANTIDADE) "
                             "VALUES (2, '2024-03-05', 7, 'DIPIRONA', 3)"));

    const schema::UpgradeResult pending = schema::pendingUpgrade(att);
    QCOMPARE(scalar(att, QStringLiteral("SELECT COUNT(*) FROM AUXMEDICAMENTOS")).toInt(), 2);
    const schema::UpgradeResult done = schema::upgradeDatabase(att);
    QCOMPARE(done.steps, pending.steps);
    QCOMPARE(done.steps, (QStringList{
        QStringLiteral("AUXMEDICAMENTOS: medicamentos separados pertencem à estação que os separou (ESTACAO, EXECUCAO); "
                       "2 medicamento(s) separado(s) antes da atualização e não lançado(s) foram descartados, sem "
                       "saída para nenhum paciente"),
        QStringLiteral("PROC_SELECIONAMEDICAMENTOS: nova versão"), QStringLiteral("PROC_SAIDADEMEDICAMENTOS: nova versão")}));

    // The shape of a new database: columns, key, procedures.
    TestDatabase fresh;
    QVERIFY2(fresh.isValid(), qPrintable(fresh.errorString()));
    const QString shape = QStringLiteral(
        "SELECT (SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS "
        "WHERE RDB$RELATION_NAME = 'AUXMEDICAMENTOS' ORDER BY RDB$FIELD_NAME)) || '|' || "
        "(SELECT LIST(TRIM(S.RDB$FIELD_NAME), ',') FROM (SELECT S.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS C "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE C.RDB$RELATION_NAME = "
        "'AUXMEDICAMENTOS' AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY S.RDB$FIELD_POSITION) S) "
        "FROM RDB$DATABASE");
    QCOMPARE(scalar(att, shape).toString(), scalar(fresh.attachment(), shape).toString());
    for (const char* p : {"PROC_SELECIONAMEDICAMENTOS", "PROC_SAIDADEMEDICAMENTOS"}) {
        const QString source = QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = '%1'")
                                   .arg(QLatin1String(p));
        QCOMPARE(scalar(att, source).toString(), scalar(fresh.attachment(), source).toString());
    }

    // The old lists are gone: a post of either account, with or without a
    // run, gives nobody anything.
    QCOMPARE(scalar(att, QStringLiteral("SELECT COUNT(*) FROM AUXMEDICAMENTOS")).toInt(), 0);
    for (const char* sql : {"SELECT * FROM PROC_SAIDADEMEDICAMENTOS('1', 1, 'Op', 1, '')",
                            "SELECT * FROM PROC_SAIDADEMEDICAMENTOS('1', 2, 'Op', 1, '', 'x')"})
        QCOMPARE(test::ledger::run(att, QString::fromLatin1(sql)).rows.size(), 0);
    QCOMPARE(scalar(att, QStringLiteral("SELECT COUNT(*) FROM SAIDADEMEDICAMENTOS")).toInt(), 0);
    // A run of the program stages and posts.
    QCOMPARE(test::ledger::run(att, QStringLiteral("SELECT MENSAGEM FROM PROC_SELECIONAMEDICAMENTOS(1, 1, '1', "
                                                   "'2024-03-05', 7, 2, 'e', 'x')")).rows.value(0).value(0).toInt(),
             0);
    QCOMPARE(test::ledger::run(att, QStringLiteral("SELECT VARLOTE FROM PROC_SAIDADEMEDICAMENTOS('1', 1, 'Op', 1, '', "
                                                   "'x')")).rows,
             (test::ledger::Rows{{QStringLiteral("L1")}}));
    QCOMPARE(test::ledger::ledgerProblems(att), QString());

    // Once is enough.
    QCOMPARE(schema::upgradeDatabase(att).steps, QStringList());
}

// A database on a Firebird server is backed up by the server beside its
// file before anything changes; a backup that cannot be made changes nothing.
void TestUpgrade::backupOnAServer()
{
    if (!test::TestServer::available()) QSKIP("no Firebird server program");
    test::TestServer server;
    QVERIFY2(server.isValid(), qPrintable(server.errorString()));
    const firebird::ConnectParams params = server.params(QStringLiteral("servidor.fdb"));
    {
        auto att = schema::createDatabase(params);
        exec(*att, QStringLiteral("DROP INDEX IX_CONSULTACID10_NUM"));
        exec(*att, QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('1', 'ANA')"));
        att->detach();
    }
    const QString file = QDir(server.dirPath()).filePath(QStringLiteral("servidor.fdb"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VITARO_DB_PASSWORD"), server.password());

    // Without gbak no backup can be made: refused, nothing changed.
    QProcessEnvironment semGbak = env;
    semGbak.insert(QStringLiteral("PATH"), server.dirPath());
    const Run refused = vitaro::test::runTool(QStringLiteral(VITARO_ADMIN_EXE),
                                              {QStringLiteral("upgrade-database"), params.database}, semGbak);
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("nada foi alterado")) && refused.err.contains(QStringLiteral("gbak")),
             qPrintable(refused.err));
    QVERIFY(backupsBeside(file).isEmpty());
    {
        auto att = firebird::Attachment::attach(params);
        QCOMPARE(scalar(*att, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = "
                                             "'IX_CONSULTACID10_NUM'")).toInt(),
                 0);
        att->detach();
    }

    const Run r = vitaro::test::runTool(QStringLiteral(VITARO_ADMIN_EXE),
                                        {QStringLiteral("upgrade-database"), params.database}, env);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QVERIFY2(!r.out.contains(server.password()) && !r.err.contains(server.password()), qPrintable(r.out));
    const QString backup = backupSaid(r);
    QCOMPARE(QFileInfo(backup).absolutePath(), QFileInfo(file).absolutePath());
    QCOMPARE(backupsBeside(file), QStringList{QFileInfo(backup).fileName()});
    QVERIFY(QFileInfo(backup).size() > 0);
    QVERIFY2(r.out.contains(QStringLiteral("IX_CONSULTACID10_NUM")), qPrintable(r.out));
    auto att = firebird::Attachment::attach(params);
    QCOMPARE(scalar(*att, QStringLiteral("SELECT NOME FROM PACIENTES")).toString(), QStringLiteral("ANA"));
    att->detach();
}

// A database that lost a table of the schema is not called up to date: the
// table is named, nothing changes, and no backup is made when nothing else
// was to be done; with other steps pending they are undone with it.
void TestUpgrade::missingTablesNamed_data()
{
    QTest::addColumn<QStringList>("apagadas");
    QTest::addColumn<bool>("outroPasso");  // an index to create as well
    QTest::addColumn<QString>("dito");
    QTest::newRow("a table, nothing else pending")
        << QStringList{"COMPROMISSOS"} << false << "Falta a este banco de dados a tabela COMPROMISSOS do Vitaro";
    QTest::newRow("a table a widening reads")
        << QStringList{"CONTATOS"} << false << "Falta a este banco de dados a tabela CONTATOS do Vitaro";
    QTest::newRow("two tables, an index pending")
        << QStringList{"COMPROMISSOS", "VISARECLAMACOES"} << true
        << "Faltam a este banco de dados as tabelas VISARECLAMACOES, COMPROMISSOS do Vitaro";
}

void TestUpgrade::missingTablesNamed()
{
    QFETCH(QStringList, apagadas);
    QFETCH(bool, outroPasso);
    QFETCH(QString, dito);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorString()));
    for (const QString& t : apagadas) exec(db.attachment(), QStringLiteral("DROP TABLE ") + t);
    if (outroPasso) exec(db.attachment(), QStringLiteral("DROP INDEX IX_CONSULTACID10_NUM"));
    db.detach();

    const Run r = runAdmin({QStringLiteral("upgrade-database"), db.path()});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("nada foi alterado")) && r.err.contains(dito), qPrintable(r.err));
    QVERIFY2(!r.out.contains(QStringLiteral("atualizado")), qPrintable(r.out));
    QCOMPARE(backupsBeside(db.path()).size(), outroPasso ? 1 : 0);
    QCOMPARE(scalar(db.attachment(), QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = "
                                                    "'IX_CONSULTACID10_NUM'")).toInt(),
             outroPasso ? 0 : 1);
}

// A database another program holds (an embedded Vitaro, here this test's
// own attachment): said in Portuguese, nothing changed, no backup.
void TestUpgrade::databaseHeldByAnotherProgram()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorString()));
    exec(db.attachment(), QStringLiteral("DROP INDEX IX_CONSULTACID10_NUM"));
    const Run r = runAdmin({QStringLiteral("upgrade-database"), db.path()});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("nada foi alterado")) &&
                 r.err.contains(QStringLiteral("O banco de dados está aberto por outro programa")),
             qPrintable(r.err));
    QVERIFY(backupsBeside(db.path()).isEmpty());
    QCOMPARE(scalar(db.attachment(), QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = "
                                                    "'IX_CONSULTACID10_NUM'")).toInt(),
             0);
}

const TestDatabase& TestUpgrade::antigoGrande()
{
    if (!m_antigoGrande) {
        m_antigoGrande = std::make_unique<TestDatabase>();
        firebird::Attachment& att = m_antigoGrande->attachment();
        exec(att, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 40000) DO BEGIN "
                                 "INSERT INTO PACIENTES (CODIGO, NOME) VALUES (:I, 'PACIENTE ' || :I); "
                                 "INSERT INTO EXAMESECONSULTAS (PACIENTE, CATEGORIA, TIPO, DATA) VALUES "
                                 "(:I, 'E', 1, '2024-03-05'); I = I + 1; END END"));
        exec(att, QStringLiteral("DROP INDEX IX_EXAMESECONSULTAS_PAC"));
        mensagemEmLatin1(att);
        m_antigoGrande->detach();
    }
    return *m_antigoGrande;
}

// vitaro-admin killed at each phase of upgrade-database: before gbak,
// while gbak writes (gbak held still there, so the kill lands in it), once
// the backup has its name, and a moment into the upgrade steps. Whatever
// the moment: no gbak stays on the database, a file under the backup's own
// name restores, the database is as it was or wholly upgraded, and the
// next run finishes the job, clearing what a killed run left half-written.
// SIGTERM, and Ctrl+C at the terminal (SIGINT to the program's group),
// while gbak writes stop it and remove its file.
void TestUpgrade::killedAtEachPhase_data()
{
    QTest::addColumn<QString>("fase");
    QTest::addColumn<int>("sinal");
    QTest::addColumn<int>("atraso");  // ms after the phase was seen
    QTest::newRow("before gbak, SIGKILL") << "antes" << int(SIGKILL) << 0;
    QTest::newRow("while gbak writes, SIGKILL") << "gbak" << int(SIGKILL) << 0;
    QTest::newRow("while gbak writes, SIGTERM") << "gbak" << int(SIGTERM) << 0;
    QTest::newRow("while gbak writes, Ctrl+C") << "gbak" << int(SIGINT) << 0;
    QTest::newRow("backup named, SIGKILL") << "copia" << int(SIGKILL) << 0;
    QTest::newRow("upgrade steps, SIGKILL at once") << "passos" << int(SIGKILL) << 0;
    QTest::newRow("upgrade steps, SIGKILL after 100 ms") << "passos" << int(SIGKILL) << 100;
}

void TestUpgrade::killedAtEachPhase()
{
    QFETCH(QString, fase);
    QFETCH(int, sinal);
    QFETCH(int, atraso);
    const TestDatabase& modelo = antigoGrande();
    QTemporaryDir pasta;
    const QString banco = pasta.filePath(QStringLiteral("vitaro.fdb"));
    QVERIFY(QFile::copy(modelo.path(), banco));
    firebird::ConnectParams params;
    params.database = banco;
    QStringList antes;
    {
        auto att = firebird::Attachment::attach(params);
        antes = schema::pendingUpgrade(*att).steps;
        att->detach();
    }
    QCOMPARE(antes.size(), 2);

    // In a process group of its own, as a program started at a terminal.
    QProcess admin;
    admin.setChildProcessModifier([] { ::setpgid(0, 0); });
    admin.start(QStringLiteral(VITARO_ADMIN_EXE), {QStringLiteral("upgrade-database"), banco});
    QVERIFY(admin.waitForStarted(30000));
    const pid_t pid = pid_t(admin.processId());
    QByteArray saida;
    QElapsedTimer relogio;
    relogio.start();
    QList<qint64> gbakVisto;
    bool chegou = fase == QLatin1String("antes");
    while (!chegou && admin.state() == QProcess::Running && relogio.elapsed() < 120000) {
        admin.waitForReadyRead(5);
        saida += admin.readAllStandardOutput();
        if (fase == QLatin1String("gbak")) {
            gbakVisto = gbaksSobre(banco);
            if (!gbakVisto.isEmpty()) {
                // gbak held where it is: the kill lands while it writes.
                for (qint64 g : gbakVisto) ::kill(pid_t(g), SIGSTOP);
                chegou = true;
            }
        } else if (fase == QLatin1String("copia")) {
            chegou = !backupsBeside(banco).isEmpty();
        } else {
            chegou = saida.contains("Cópia de segurança feita antes de atualizar");
        }
    }
    QVERIFY2(chegou, saida.constData());
    if (atraso > 0) QThread::msleep(atraso);
    if (sinal == SIGINT) ::kill(-pid, SIGINT);
    else ::kill(pid, sinal);
    QVERIFY(admin.waitForFinished(60000));
    saida += admin.readAllStandardOutput();
    const QString erro = QString::fromUtf8(admin.readAllStandardError());

    // No gbak stays on the database.
    QDeadlineTimer prazo(10000);
    while (!gbaksSobre(banco).isEmpty() && !prazo.hasExpired()) QThread::msleep(20);
    QVERIFY2(gbaksSobre(banco).isEmpty(), "a gbak stayed on the database");
    if (sinal != SIGKILL) {
        // Stopped by the program itself: told, its partial file gone.
        QCOMPARE(admin.exitStatus(), QProcess::NormalExit);
        QCOMPARE(admin.exitCode(), 1);
        QVERIFY2(erro.contains(QStringLiteral("interrompida")) && erro.contains(QStringLiteral("nada foi alterado")),
                 qPrintable(erro));
        QCOMPARE(QDir(pasta.path()).entryList({QStringLiteral("*.fbk*")}, QDir::Files), QStringList());
    }
    // A file under the backup's name is whole.
    for (const QString& copia : backupsBeside(banco))
        QVERIFY2(restaura(QDir(pasta.path()).filePath(copia)), qPrintable(copia));
    if (fase == QLatin1String("antes") || fase == QLatin1String("gbak")) QCOMPARE(backupsBeside(banco), QStringList());
    else QCOMPARE(backupsBeside(banco).size(), 1);
    // The database as it was, or wholly upgraded.
    {
        auto att = firebird::Attachment::attach(params);
        const QStringList depois = schema::pendingUpgrade(*att).steps;
        QVERIFY2(depois == antes || depois.isEmpty(), qPrintable(depois.join(QLatin1Char('|'))));
        if (fase == QLatin1String("antes") || fase == QLatin1String("gbak")) QCOMPARE(depois, antes);
        QCOMPARE(scalar(*att, QStringLiteral("SELECT COUNT(*) FROM EXAMESECONSULTAS")).toInt(), 40000);
        att->detach();
    }

    // The next run ends the job and leaves only whole backups.
    const bool parcialDeixado = !QDir(pasta.path()).entryList({QStringLiteral("*.parcial")}, QDir::Files).isEmpty();
    const Run r = runAdmin({QStringLiteral("upgrade-database"), banco});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QCOMPARE(r.out.contains(QStringLiteral("Cópia de segurança incompleta de uma execução interrompida apagada")),
             parcialDeixado);
    QCOMPARE(QDir(pasta.path()).entryList({QStringLiteral("*.parcial")}, QDir::Files), QStringList());
    {
        auto att = firebird::Attachment::attach(params);
        QCOMPARE(schema::pendingUpgrade(*att).steps, QStringList());
        QCOMPARE(mensagemGuardada(*att), kMensagemPadrao.toUtf8());
        att->detach();
    }
}

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
