// The application server: its settings, what it refuses to start with, the
// providers it publishes, its log, the data module in the remote mode against
// it (chains posted and deleted with their reconcile messages, stored
// procedures in numbered transactions committed and rolled back on the
// server, Acesso "REMOTO" against "remoto"), and the program itself.

#include "appserver/AppServer.h"
#include "platform/remote/Dispatcher.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/Messages.h"
#include "appserver/ServerThread.h"
#include "platform/remote/SoapConnection.h"
#include "tests/fixtures/AppServerSettings.h"
#include "tests/fixtures/Files.h"
#include "tests/fixtures/Queries.h"
#include "tests/fixtures/TestDatabase.h"
#include "platform/ui/TestSupport.h"
#include "data/Datacliente.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace vitaro;
using appserver::ServerThread;
using appserver::Settings;
using data::TDatacliente;
using dataset::DataSet;
using remote::RemoteError;
using vitaro::test::TestDatabase;

namespace {

// The text FinalizaTransacao's message starts with when a commit on the server fails; the cases
// match it with startsWith, so the rest of the message can carry the engine's text.
const QString kFailure = QStringLiteral("Falha na operação!!! Anote a mensagem abaixo e envie para a Corvel: \n");

// QVERIFY returns only from this helper, so a failed write is recorded as a failure, but the
// calling case goes on to read whatever the file holds.
void writeFile(const QString& path, const QByteArray& text)
{
    QVERIFY(test::writeBytes(path, text));
}

}  // namespace

// QtTest runs init before each case and cleanup after it, so every case gets a database, a key and
// a message recorder of its own. Only the cases that call startServer get a server and a data
// module; the others build their servers or processes by hand.
class TstAppServer : public QObject {
    Q_OBJECT

private slots:
    // Makes a new database and a new key for every case, so no case sees rows, transactions or
    // keys left by another.
    void init();
    // Teardown runs in reverse order of dependency: the data module talks to the server, and the
    // server is attached to the database, so the database is dropped last.
    void cleanup();

    void settingsFile();
    void refusesToStart_data();
    void refusesToStart();
    void publishesEveryProvider();
    void logsEachRequestWithoutValuesOrSecrets();
    void chainsInTheRemoteMode();
    void storedProceduresInNumberedTransactions();
    void failedCommitOnTheServer();
    void remoteInCapitalsAttachesOnlyTheTransactionWrapper();
    void connectFailuresOfTheDataModule();
    void leastPrivilegeUser_data();
    void leastPrivilegeUser();
    void theProgram();

private:
    // A fresh database, the server on it, and a data module connected to it
    // in the access mode given.
    void startServer(const QString& acesso = QStringLiteral("remoto"));
    // Runs on the test's own attachment, beside the server rather than through it. The cases use
    // it to seed rows or to change rows behind the data module's back.
    void run(const QString& sql, const QVector<QVariant>& params = {});
    // Reads through the test's own attachment, so it sees only what the server has committed. In
    // storedProceduresInNumberedTransactions the stock reads 0.000 until FinalizaTransacao commits
    // it.
    QVariant scalar(const QString& sql, const QVector<QVariant>& params = {});
    // The number of transactions the server's dispatcher holds open across all sessions, read
    // inside the server through invoke.
    int serverTransactions();

    // The fields are filled by init (database, messages, key) and by startServer or
    // leastPrivilegeUser (server, data module).
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ServerThread> m_server;
    std::unique_ptr<TDatacliente> m_dm;
    // Records what the data module would show the user; the cases read it through shown(), last()
    // and each entry's details.
    std::unique_ptr<ui::ScriptedMessages> m_messages;
    // Regenerated in init. The same key goes to the server's settings and to the data module's
    // conectaRemoto.
    QString m_key;
};

void TstAppServer::init()
{
    // A new test database for every case. If it is invalid, QVERIFY2 stops init and QtTest skips
    // the case.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    // Made before any data module exists, so every message a data module shows during the case
    // lands here.
    m_messages = std::make_unique<ui::ScriptedMessages>();
    // A fresh 43-character key (see settingsFile). It differs between cases, so a key can never
    // match across cases.
    m_key = appserver::generateKey();
}

void TstAppServer::cleanup()
{
    m_dm.reset();
    m_server.reset();
    m_messages.reset();
    m_db.reset();
}

// The order matters: the server must be listening before conectaRemoto, which connects at once and
// throws RemoteError on failure (see connectFailuresOfTheDataModule).
void TstAppServer::startServer(const QString& acesso)
{
    // The fixture's owner settings for this database and key, with no suite-wide or per-case
    // adjustments.
    m_server = std::make_unique<ServerThread>(test::ownerServerSettings(m_db->path(), m_key));
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    // The access mode decides where datasets attach. "remoto" sends both chains and transaction
    // wrappers to the server; "REMOTO" sends only the wrapper (see
    // remoteInCapitalsAttachesOnlyTheTransactionWrapper).
    m_dm = std::make_unique<TDatacliente>(acesso);
    m_dm->conectaRemoto(m_server->url(), m_key);
}

void TstAppServer::run(const QString& sql, const QVector<QVariant>& params)
{
    m_db->exec(sql, params);
}

QVariant TstAppServer::scalar(const QString& sql, const QVector<QVariant>& params)
{
    return test::selectValue(m_db->attachment(), sql, params);
}

int TstAppServer::serverTransactions()
{
    // Starts at -1, so a -1 result means the callback never ran and can never pass as an empty
    // dispatcher.
    int n = -1;
    // The reference capture writes n from inside the server's invoke; the value is read only after
    // invoke returns.
    m_server->invoke([&](appserver::AppServer& s) { n = s.dispatcher().activeTransactions(); });
    return n;
}

// ---------------------------------------------------------------- settings

void TstAppServer::settingsFile()
{
    // The directory and the ini file in it are removed when the case ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vitaro-appserver.ini"));
    // The section and key names are in other cases than in the second file ("servidor", "CHAVE"
    // against "Servidor", "Chave"), yet both are read, so names match without regard to case.
    writeFile(path, "[servidor]\nbasededados=/dados/vitaro.fdb\nCHAVE=abc\n");
    // Cleared so the key is taken from the file; the environment variable, when set, wins over
    // Chave (see the second read).
    qunsetenv("VITARO_APPSERVER_KEY");
    Settings s = Settings::read(path);
    QCOMPARE(s.database, QStringLiteral("/dados/vitaro.fdb"));
    QCOMPARE(s.key, QStringLiteral("abc"));
    // Every value below that this file leaves out must come back as its default.
    QCOMPARE(s.address, QStringLiteral("127.0.0.1"));  // loopback unless told otherwise
    QCOMPARE(s.port, 8211);
    QCOMPARE(s.user, QStringLiteral("VITARO_APPSERVER"));  // the user vitaro-admin makes for the server
    QVERIFY(!s.allowAdministrator);
    QCOMPARE(s.transactionLimitSeconds, 600);
    QCOMPARE(s.lockTimeoutSeconds, 20);

    writeFile(path, "[Servidor]\nBasedeDados=srv:/d.fdb\nEndereco=0.0.0.0\nPorta=9000\nChave=abc\n"
                    "Certificado=/c.pem\nChavePrivada=/k.pem\nLimiteTransacao=30\nEsperaBloqueio=5\nArquivoLog=/tmp/x.log\n");
    // Set only around the read and cleared at once, so no later read or case inherits it.
    qputenv("VITARO_APPSERVER_KEY", "da-variavel");
    s = Settings::read(path);
    qunsetenv("VITARO_APPSERVER_KEY");
    // Chave=abc is in the file too, yet the environment value is what comes back.
    QCOMPARE(s.key, QStringLiteral("da-variavel"));
    QCOMPARE(s.address, QStringLiteral("0.0.0.0"));
    QCOMPARE(s.port, 9000);
    QCOMPARE(s.certificate, QStringLiteral("/c.pem"));
    QCOMPARE(s.privateKey, QStringLiteral("/k.pem"));
    QCOMPARE(s.transactionLimitSeconds, 30);
    QCOMPARE(s.lockTimeoutSeconds, 5);
    QCOMPARE(s.logFile, QStringLiteral("/tmp/x.log"));
    // The limits, with their safe defaults when the file leaves them out.
    QCOMPARE(s.maxBodyBytes, qint64(16) * 1024 * 1024);
    QCOMPARE(s.maxConnections, 1000);
    QCOMPARE(s.maxConnectionsPerAddress, 32);
    QCOMPARE(s.headerTimeoutSeconds, 10);
    QCOMPARE(s.bodyTimeoutSeconds, 60);
    QCOMPARE(s.workers, 32);
    QCOMPARE(s.maxSessions, 256);
    QCOMPARE(s.maxTransactionsPerSession, 16);
    QCOMPARE(s.wrongKeyMaxDelayMs, 5000);
    QCOMPARE(s.maxSessionsPerAddress, 64);
    QCOMPARE(s.maxAnswerBytes, qint64(256) * 1024 * 1024);
    QCOMPARE(s.stopGraceSeconds, 30);
    QCOMPARE(s.logFileMegabytes, 10);
    QCOMPARE(s.logFilesKept, 5);
    // The budgets are derived when not set: 8 × 16 MiB = 128 MiB for requests and 2 × 256 MiB =
    // 512 MiB for answers.
    QCOMPARE(s.requestMemory(), qint64(128) * 1024 * 1024);  // eight times TamanhoMaximo
    QCOMPARE(s.answerMemory(), qint64(512) * 1024 * 1024);   // twice TamanhoMaximoResposta
    QCOMPARE(s.statementSeconds, 50);
    QCOMPARE(s.queuedPerSession, 4);
    // Every limit is set, in the file's units: TamanhoMaximo=8 becomes 8 MiB,
    // EsperaChaveIncorreta=2 becomes 2000 ms.
    writeFile(path, "[Servidor]\nTamanhoMaximo=8\nLimiteConexoes=50\nLimiteConexoesPorEndereco=5\nTempoCabecalho=3\n"
                    "TempoCorpo=20\nTrabalhadores=4\nLimiteSessoes=40\nLimiteTransacoesPorEstacao=3\n"
                    "EsperaChaveIncorreta=2\nPermiteAdministrador=1\nUsuario=OUTRO\nLimiteSessoesPorEndereco=7\n"
                    "TamanhoMaximoResposta=9\nTempoEncerramento=4\nTamanhoLog=2\nArquivosLog=3\nTempoInstrucao=12\n"
                    "FilaPorEstacao=2\n");
    s = Settings::read(path);
    QCOMPARE(s.maxBodyBytes, qint64(8) * 1024 * 1024);
    QCOMPARE(s.maxConnections, 50);
    QCOMPARE(s.maxConnectionsPerAddress, 5);
    QCOMPARE(s.headerTimeoutSeconds, 3);
    QCOMPARE(s.bodyTimeoutSeconds, 20);
    QCOMPARE(s.workers, 4);
    QCOMPARE(s.maxSessions, 40);
    QCOMPARE(s.maxTransactionsPerSession, 3);
    QCOMPARE(s.wrongKeyMaxDelayMs, 2000);
    QVERIFY(s.allowAdministrator);
    QCOMPARE(s.user, QStringLiteral("OUTRO"));
    QCOMPARE(s.maxSessionsPerAddress, 7);
    QCOMPARE(s.maxAnswerBytes, qint64(9) * 1024 * 1024);
    QCOMPARE(s.stopGraceSeconds, 4);
    QCOMPARE(s.logFileMegabytes, 2);
    QCOMPARE(s.logFilesKept, 3);
    QCOMPARE(s.statementSeconds, 12);
    QCOMPARE(s.queuedPerSession, 2);
    // Derived from the new maximums: 8 × 8 MiB = 64 MiB for requests, 2 × 9 MiB = 18 MiB for
    // answers.
    QCOMPARE(s.requestMemory(), qint64(64) * 1024 * 1024);  // the budgets follow the maximums
    QCOMPARE(s.answerMemory(), qint64(18) * 1024 * 1024);
    // Explicit budgets win over the derived ones: 40 MiB for requests, not 8 × 8 = 64 MiB.
    writeFile(path, "[Servidor]\nTamanhoMaximo=8\nMemoriaRequisicoes=40\nMemoriaRespostas=300\n");
    s = Settings::read(path);
    QCOMPARE(s.requestMemory(), qint64(40) * 1024 * 1024);
    QCOMPARE(s.answerMemory(), qint64(300) * 1024 * 1024);

    // Keys are random and long enough.
    const QString k1 = appserver::generateKey(), k2 = appserver::generateKey();
    // Every generated key is 43 characters long, and two calls in a row give different keys.
    QCOMPARE(k1.size(), 43);
    QVERIFY(k1 != k2);
}

void TstAppServer::refusesToStart_data()
{
    // `what` picks the one setting a row spoils; `says` is text the start error must contain,
    // compared without regard to case.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("says");
    QTest::newRow("no key") << "key" << "Chave";
    QTest::newRow("blank key") << "blank key" << "Chave";
    // The key is 31 characters with two spaces on each side, 35 in all. It is still refused, so
    // the length is counted after trimming.
    QTest::newRow("key of 31 characters") << "short key" << "ao menos 32";
    QTest::newRow("no database") << "database" << "BasedeDados";
    QTest::newRow("database that does not open") << "bad database" << "banco de dados";
    // Binding to every interface without a certificate is refused; only loopback may serve without
    // one.
    QTest::newRow("beyond this computer without a certificate") << "address" << "Certificado";
    QTest::newRow("not an address") << "bad address" << "Endereço";
    // Uses the port of the listener the case opens for itself.
    QTest::newRow("port taken") << "port" << "ouvir";
    QTest::newRow("certificate that cannot be read") << "certificate" << "certificado";
    // The other settings stay as the fixture gives them, so the refusal comes only from clearing
    // allowAdministrator.
    QTest::newRow("as SYSDBA, not allowed") << "sysdba" << "PermiteAdministrador=1";
}

void TstAppServer::refusesToStart()
{
    QFETCH(QString, what);
    QFETCH(QString, says);
    // Opened in every row, but only the "port" row uses it: its listening port is what the server
    // then fails to bind.
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost));
    Settings s = test::ownerServerSettings(m_db->path(), m_key);
    if (what == QLatin1String("key")) s.key.clear();
    if (what == QLatin1String("blank key")) s.key = QStringLiteral("   ");
    // Padded to show that surrounding spaces do not count toward the 32-character minimum.
    if (what == QLatin1String("short key")) s.key = QStringLiteral("  ") + m_key.left(31) + QStringLiteral("  ");
    if (what == QLatin1String("database")) s.database.clear();
    // The file is missing, though its directory exists.
    if (what == QLatin1String("bad database")) s.database = m_db->dirPath() + QStringLiteral("/nao-existe.fdb");
    if (what == QLatin1String("address")) s.address = QStringLiteral("0.0.0.0");
    if (what == QLatin1String("bad address")) s.address = QStringLiteral("servidor da rede");
    if (what == QLatin1String("port")) s.port = taken.serverPort();
    if (what == QLatin1String("sysdba")) s.allowAdministrator = false;

    // Both the certificate and its private key point at the same file, which does not exist.
    if (what == QLatin1String("certificate")) {
        s.certificate = m_db->dirPath() + QStringLiteral("/nao-existe.pem");
        s.privateKey = s.certificate;
    }
    // A server on the stack, never started; it is destroyed when the row ends.
    ServerThread server(s);
    QVERIFY(!server.start());
    QVERIFY2(server.errorString().contains(says, Qt::CaseInsensitive), qPrintable(server.errorString()));
    // Whatever the reason for refusing, neither the start error nor any log line may quote the
    // key. An empty key would be found in any string, hence the guard.
    if (!m_key.isEmpty()) QVERIFY(!server.errorString().contains(m_key));
    for (const QString& line : server.logLines()) QVERIFY(!line.contains(m_key));
}

// ---------------------------------------------------------------- providers

void TstAppServer::publishesEveryProvider()
{
    startServer();
    QStringList names;
    // Read inside the server, so this is what the dispatcher publishes, not what the data module
    // expects.
    m_server->invoke([&](appserver::AppServer& s) { names = s.dispatcher().providerNames(); });
    // Names cross the wire: a workstation of any build asks for exactly
    // these, so they are written out here rather than read from the data
    // module (a renamed member must not rename what the server publishes).
    // The chains' providers, then the windows' own.
    QStringList expected{
        "DPPacientes",       "DPTabelaSRV",         "DPExameConsulta",  "DPEncaminhamentos",
        "DPProcEnfermagem",  "DPFornecedores",      "DPMaterialdeConsumo", "DPHemograma",
        "DPMedicamentos",    "DPClasses",           "DPFuncionarios",   "DPVeiculos",
        "DPPadrao",          "DPSaidaVeiculos",     "DPConsultaCID10",  "DPAgendamento",
        "DPConsultas",       "DPCorpoClinico",      "DPLocalEncaminhamento", "DPBioquimica",
        "DPParasitologico",  "DPMicroBiologia",     "DPExameUrina",     "DPAgendamentoSemanal",
        "DPTipoConsulta",    "DPContatos",          "DPCompromissos",   "DPQuery1",
        "DPVisaCad",         "DPVisaNot",           "DPVisaLaudo",      "DPVisaAg",
        "DPVisaRec",         "DPConvenios",         "DPExamConv",       "DPPacConv",
        "DPSelect",          "DPCID10",             "DPEntrada",        "DPEntMatCons",
        "DPAjustaEstoque",   "DataSetProvider1",    "DataSetProvider2"};
    // Guards the list against a name being added or dropped without anyone noticing.
    QCOMPARE(expected.size(), 43);
    // The server's names must match this list in sorted order, so the dispatcher returns them
    // sorted.
    expected.sort();
    QCOMPARE(names, expected);
    // Each chain's dataset reaches its provider under that name.
    QCOMPARE(m_dm->providerOf(m_dm->TBAuxAgendamento)->name(), QStringLiteral("DPQuery1"));

    // Each answers; the chains' providers write to their own table, the
    // windows' providers write nothing.
    for (const QString& name : names) {
        // A trivial statement every provider should be able to describe: one column.
        const auto cols = m_dm->Servconn->provider(name)->describe(QStringLiteral("SELECT 1 AS UM FROM RDB$DATABASE"), {}, 0);
        QCOMPARE(cols.size(), 1);
    }
    // The same change request is sent to two providers. It inserts CLASSES row 7, keyed on CODIGO
    // only (inWhere true for CODIGO, false for SECAO).
    dataset::ChangeRequest insert;
    insert.kind = dataset::ChangeRequest::Insert;
    insert.names = {QStringLiteral("CODIGO"), QStringLiteral("SECAO")};
    insert.types = {dataset::FieldType::Integer, dataset::FieldType::String};
    insert.inWhere = {true, false};
    insert.changed = {false, false};
    insert.oldValues = {QVariant(), QVariant()};
    insert.newValues = {7, QStringLiteral("Antibióticos")};
    // A window's provider refuses to apply, and the count that follows shows that nothing reached
    // CLASSES.
    const dataset::ApplyResult viaSelect = m_dm->Servconn->provider(QStringLiteral("DPSelect"))->apply(insert);
    QVERIFY(!viaSelect.ok);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM CLASSES")).toInt(), 0);
    // The chain's own provider applies the insert and returns the key it wrote.
    const dataset::ApplyResult viaChain = m_dm->Servconn->provider(QStringLiteral("DPClasses"))->apply(insert);
    QVERIFY2(viaChain.ok, qPrintable(viaChain.message));
    QCOMPARE(viaChain.returned.value(QStringLiteral("CODIGO")).toInt(), 7);
    QCOMPARE(scalar(QStringLiteral("SELECT SECAO FROM CLASSES WHERE CODIGO = 7")).toString(), QStringLiteral("Antibióticos"));
}

// One line per request: operation, provider, duration and outcome. Never the
// key, the SQL text, the values or the database's messages (they quote values).
void TstAppServer::logsEachRequestWithoutValuesOrSecrets()
{
    startServer();
    // Seeds one row, so the SELECT below returns a row and the INSERT below collides with its
    // CODIGO.
    run(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (987654, 'SEGREDO-EXISTENTE')"));
    // Drops the lines of startServer's own connect, so only the requests below are counted.
    m_server->clearLog();

    DataSet q(nullptr, QStringLiteral("Q"));
    auto p = m_dm->criaProvider(QStringLiteral("DPSelect"));
    q.setProvider(p.get());
    // abrebanco attaches the dataset before it opens; in the remote mode that means to the server.
    q.beforeOpen = [this](DataSet& d) { m_dm->abrebanco(d); };
    // Both the literal in the SQL text and the parameter value are among the strings the log must
    // never contain.
    q.setCommandText(QStringLiteral("SELECT SECAO, 'LITERAL-DO-SQL' AS L FROM CLASSES WHERE SECAO <> :S"));
    q.paramByName(QStringLiteral("S")).setValue(QStringLiteral("VALOR-DO-PARAMETRO"));
    q.open();
    // The seeded row's SECAO differs from the parameter, so exactly one row comes back.
    QCOMPARE(q.recordCount(), 1);
    q.close();
    q.setCommandText(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (987654, 'DUPLICADA')"));
    try {
        q.execute();
        QFAIL("duplicate accepted");
    } catch (const firebird::Error& e) {
        QVERIFY(e.isDatabaseError());
        // The engine's message quotes the duplicate value, which is why the server keeps database
        // messages out of its log.
        QVERIFY(e.message().contains(QLatin1String("987654")));  // the database quotes the value...
    }
    // Opens, appends and posts through the chain, producing the Fetch and Apply lines for
    // DPClasses.
    m_dm->TBClasses->open();
    m_dm->TBClasses->append();
    m_dm->TBClasses->fieldByName(QStringLiteral("CODIGO"))->setValue(5);
    m_dm->TBClasses->fieldByName(QStringLiteral("SECAO"))->setValue(QStringLiteral("VALOR-GRAVADO"));
    m_dm->TBClasses->post();
    // A connection with a wrong key, whose refused ping becomes the fifth log line.
    remote::SoapConnection intruder;
    intruder.setUrl(m_server->url());
    intruder.setKey(QStringLiteral("chave-de-um-intruso"));
    QVERIFY_THROWS_EXCEPTION(RemoteError, intruder.connectToServer());

    const QStringList log = m_server->logLines();
    QCOMPARE(log.size(), 5);  // fetch, execute, the chain's fetch, its apply, the refused ping
    // A line is two leading tokens, the operation, the provider, a duration in whole ms and the
    // outcome; the two captured groups are checked below.
    const QRegularExpression shape(QStringLiteral(R"(^\S+ \S+ (\S+) (\S+) \d+ ms (.+)$)"));
    QStringList operations, providers;
    for (const QString& line : log) {
        const auto m = shape.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        operations << m.captured(1);
        providers << m.captured(2);
        // Each of these strings reached the server in some request above, yet none may appear in
        // any log line.
        for (const QString& secret : {QStringLiteral("987654"), QStringLiteral("SEGREDO"), QStringLiteral("LITERAL"),
                                      QStringLiteral("VALOR-"), QStringLiteral("SELECT"), QStringLiteral("INSERT"),
                                      QStringLiteral("DUPLICADA"), m_key, QStringLiteral("intruso")}) {
            QVERIFY2(!line.contains(secret), qPrintable(line));  // ...the log does not
        }
    }
    // The refused ping has no operation or provider, so both are logged as "-".
    QCOMPARE(operations, (QStringList{"Fetch", "Execute", "Fetch", "Apply", "-"}));
    QCOMPARE(providers, (QStringList{"DPSelect", "DPSelect", "DPClasses", "DPClasses", "-"}));
    QVERIFY(log[0].endsWith(QLatin1String("ok, 1 linhas")));
    // A failed request logs a gds code, not the engine's text, which would quote 987654.
    QVERIFY2(log[1].contains(QLatin1String("falha do banco (gds ")), qPrintable(log[1]));
    QVERIFY(log[3].endsWith(QLatin1String(" ok")));
    QVERIFY(log[4].contains(QLatin1String("recusado")));
}

// ---------------------------------------------------------------- data module

void TstAppServer::chainsInTheRemoteMode()
{
    startServer();
    run(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (1, 'A')"));
    run(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (2, 'B')"));
    DataSet& classes = *m_dm->TBClasses;
    classes.open();
    // In the remote mode the chain is attached to the server connection, while the local Firebird
    // connection stays closed.
    QCOMPARE(classes.remoteServer(), m_dm->Servconn.get());
    QVERIFY(!m_dm->ConnVitaro.isConnected());
    QCOMPARE(classes.recordCount(), 2);

    // Post and delete apply at once on the server.
    classes.append();
    classes.fieldByName(QStringLiteral("CODIGO"))->setValue(3);
    classes.fieldByName(QStringLiteral("SECAO"))->setValue(QStringLiteral("C"));
    // The post applies on the server at once: the test's attachment sees the committed row right
    // away.
    classes.post();
    QCOMPARE(scalar(QStringLiteral("SELECT SECAO FROM CLASSES WHERE CODIGO = 3")).toString(), QStringLiteral("C"));
    QVERIFY(classes.locate(QStringLiteral("CODIGO"), 1));
    classes.deleteRecord();
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM CLASSES WHERE CODIGO = 1")).toInt(), 0);
    QVERIFY(m_messages->shown().isEmpty());

    // Refused changes come back with the data module's messages and are undone.
    const QString crlf = QStringLiteral("\r\n");
    // Row 2 is deleted behind the dataset's back, so the dataset still shows it, but the server's
    // apply refuses its delete.
    run(QStringLiteral("DELETE FROM CLASSES WHERE CODIGO = 2"));
    QVERIFY(classes.locate(QStringLiteral("CODIGO"), 2));
    classes.deleteRecord();
    QCOMPARE(m_messages->shown().size(), 1);
    QVERIFY(m_messages->last().startsWith(QStringLiteral("Erro ao apagar o registro!!! ") + crlf +
                                          QStringLiteral("Anote a mensagem abaixo e a envie para a Corvel:") + crlf));
    // A refused delete is undone locally, and the row is back in the dataset.
    QVERIFY(classes.locate(QStringLiteral("CODIGO"), 2));  // it reappears

    // Row 2 no longer exists on the server, so this edit is refused as well.
    classes.edit();
    classes.fieldByName(QStringLiteral("SECAO"))->setValue(QStringLiteral("B2"));
    classes.post();
    QVERIFY(m_messages->last().startsWith(QStringLiteral("Erro ao editar o registro!!! ")));
    // Still being edited as typed; cancelled, the row as stored.
    QCOMPARE(classes.state(), dataset::DataSetState::Edit);
    QCOMPARE(classes.fieldByName(QStringLiteral("SECAO"))->asString(), QStringLiteral("B2"));
    classes.cancel();
    QCOMPARE(classes.fieldByName(QStringLiteral("SECAO"))->asString(), QStringLiteral("B"));

    classes.append();
    // Code 3 was posted above, so the primary key refuses this insert.
    classes.fieldByName(QStringLiteral("CODIGO"))->setValue(3);  // taken
    classes.fieldByName(QStringLiteral("SECAO"))->setValue(QStringLiteral("D"));
    classes.post();
    QVERIFY(m_messages->last().startsWith(QStringLiteral("Erro ao inserir o registro!!! ")));
    // Through the server too: a sentence for the user, the engine's text in the details.
    QVERIFY2(m_messages->last().endsWith(QStringLiteral("Já existe um registro com este mesmo código.")),
             qPrintable(m_messages->last()));
    // The constraint's name appears only in the details, not in the sentence the user sees.
    QVERIFY2(m_messages->shown().last().details.contains(QLatin1String("PK_CLASSES")),
             qPrintable(m_messages->shown().last().details));
    // Nothing stays pending after the refusal, and the row is still in Insert until cancelled.
    QCOMPARE(classes.changeCount(), 0);
    QCOMPARE(classes.state(), dataset::DataSetState::Insert);
    classes.cancel();
    // One message each for the refused delete, edit and insert.
    QCOMPARE(m_messages->shown().size(), 3);

    // A new row learns the key the database gave it.
    DataSet& tipos = *m_dm->TBTipoConsulta;
    // CODIGO is not set here: the database assigns it, and the post returns it to the dataset.
    tipos.open();
    tipos.append();
    tipos.fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("Cardiologia"));
    tipos.post();
    const QVariant key = scalar(QStringLiteral("SELECT CODIGO FROM TIPOSDECONSULTAS WHERE NOME = 'Cardiologia'"));
    QVERIFY(key.toInt() > 0);
    QCOMPARE(tipos.fieldByName(QStringLiteral("CODIGO"))->asInteger(), key.toInt());
    // Even after applying and fetching a generated key, the local connection was never opened.
    QVERIFY(!m_dm->ConnVitaro.isConnected());
}

void TstAppServer::storedProceduresInNumberedTransactions()
{
    startServer();
    // The unit and the two materials the procedures below refer to.
    run(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME) VALUES (1, 'Posto Central')"));
    run(QStringLiteral("INSERT INTO MATERIALDECONSUMO (CODIGO, NOME) VALUES (10, 'Luvas')"));
    run(QStringLiteral("INSERT INTO MATERIALDECONSUMO (CODIGO, NOME) VALUES (11, 'Gaze')"));
    // One provider serves both datasets; each dataset's numbered transaction keeps its work apart.
    auto p = m_dm->criaProvider(QStringLiteral("DPEntMatCons"));
    DataSet entrada(nullptr, QStringLiteral("TBEntrada")), requisicao(nullptr, QStringLiteral("TBRequisicao"));
    for (DataSet* ds : {&entrada, &requisicao}) {
        ds->setProvider(p.get());
        ds->beforeOpen = [this](DataSet& d) { m_dm->abrebanco(d); };
    }
    // The net stock of material 10: entries minus exits, 0 when there are none.
    const QString fluxo =
        QStringLiteral("SELECT COALESCE(SUM(ENTRADA), 0) - COALESCE(SUM(SAIDA), 0) FROM FLUXOMATCONSUMO WHERE MATERIAL = 10");

    // An entry, committed on the server.
    m_dm->IniciaTransacao(entrada);
    // IniciaTransacao numbers the transaction with the data module's counter and stores that
    // number in the dataset's tag.
    const int n = entrada.tag;
    QCOMPARE(n, m_dm->ContadorTransacao);
    entrada.setCommandText(QStringLiteral("EXECUTE PROCEDURE PROC_ENTMATCONSUMO(:C, :Q, :D, :NF, :OP, :U, :NOME)"));
    entrada.paramByName(QStringLiteral("C")).setValue(10);
    // 5500 with scale 3, that is 5.500 units.
    entrada.paramByName(QStringLiteral("Q")).setValue(QVariant::fromValue(system::Decimal{5500, 3}));
    entrada.paramByName(QStringLiteral("D")).setValue(QDate(2024, 3, 5));
    entrada.paramByName(QStringLiteral("NF")).setValue(123);
    entrada.paramByName(QStringLiteral("OP")).setValue(QStringLiteral("Operador"));
    entrada.paramByName(QStringLiteral("U")).setValue(1);
    entrada.paramByName(QStringLiteral("NOME")).setValue(QString());
    entrada.execute();
    // The executed procedure holds one open transaction on the server.
    QCOMPARE(serverTransactions(), 1);
    // Uncommitted on the server, so the test's attachment still reads 0.000.
    QCOMPARE(scalar(fluxo).value<system::Decimal>().toString(), QStringLiteral("0.000"));  // not yet committed
    QVERIFY(m_dm->FinalizaTransacao(entrada));
    QCOMPARE(scalar(fluxo).value<system::Decimal>().toString(), QStringLiteral("5.500"));
    QCOMPARE(serverTransactions(), 0);
    QVERIFY(!m_dm->ConnVitaro.isConnected());

    // A requisition beyond the stock: the procedure refuses, its transaction
    // is rolled back on the server and the commit reports it.
    m_dm->IniciaTransacao(requisicao);
    // Each IniciaTransacao takes the next number.
    QCOMPARE(requisicao.tag, n + 1);
    // Asks for 9 units when 5.500 are in stock, so the procedure raises its exception.
    requisicao.setCommandText(QStringLiteral("EXECUTE PROCEDURE PROC_REQUISICAO(10, 9, 'Operador', 1, NULL)"));
    try {
        requisicao.execute();
        QFAIL("a requisition beyond the stock was accepted");
    } catch (const firebird::Error& e) {
        QVERIFY(e.isDatabaseError());
        QVERIFY2(e.message().contains(QStringLiteral("Quantidade excede o estoque!!!")), qPrintable(e.message()));
    }
    // The failed statement already rolled back its transaction on the server, before any
    // FinalizaTransacao.
    QCOMPARE(serverTransactions(), 0);
    // Finalizing a transaction the server no longer holds fails and shows kFailure.
    QVERIFY(!m_dm->FinalizaTransacao(requisicao));
    QVERIFY(m_messages->last().startsWith(kFailure));
    // The stock is unchanged: the refused requisition left nothing behind.
    QCOMPARE(scalar(fluxo).value<system::Decimal>().toString(), QStringLiteral("5.500"));

    // Two transactions: each FinalizaTransacao commits only its own; the
    // other one, rolled back, leaves nothing.
    DataSet a(nullptr, QStringLiteral("A")), b(nullptr, QStringLiteral("B"));
    for (DataSet* ds : {&a, &b}) ds->setProvider(p.get());
    m_dm->IniciaTransacao(a);
    m_dm->IniciaTransacao(b);
    // Two open transactions get consecutive numbers.
    QCOMPARE(b.tag, a.tag + 1);
    a.setCommandText(QStringLiteral("EXECUTE PROCEDURE PROC_REQUISICAO(10, 1, 'A', 1, NULL)"));
    a.execute();
    b.setCommandText(QStringLiteral("EXECUTE PROCEDURE PROC_ENTMATCONSUMO(11, 100, CURRENT_DATE, NULL, 'B', 1, NULL)"));
    b.execute();
    QCOMPARE(serverTransactions(), 2);
    QVERIFY(m_dm->FinalizaTransacao(a));
    QCOMPARE(serverTransactions(), 1);
    // Only a's requisition of 1 is committed: 5.500 − 1 = 4.500.
    QCOMPARE(scalar(fluxo).value<system::Decimal>().toString(), QStringLiteral("4.500"));
    // Rolls back b on the server by its number, without going through the data module's wrapper.
    m_dm->Servconn->rollback(b.tag);
    QCOMPARE(serverTransactions(), 0);
    // b's entry of 100 units of material 11 left no row.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM FLUXOMATCONSUMO WHERE MATERIAL = 11")).toInt(), 0);
}

void TstAppServer::failedCommitOnTheServer()
{
    // A commit trigger that refuses when the transaction asks it to; the
    // server attaches after it exists.
    run(QStringLiteral("CREATE EXCEPTION E_RECUSA 'Commit recusado'"));
    run(QStringLiteral("CREATE TRIGGER T_RECUSA ON TRANSACTION COMMIT AS BEGIN "
                       "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RECUSA') = '1') THEN EXCEPTION E_RECUSA; END"));
    startServer();
    auto p = m_dm->criaProvider(QStringLiteral("DataSetProvider1"));
    DataSet q(nullptr, QStringLiteral("Q"));
    q.setProvider(p.get());
    // The insert and the context variable belong to the same numbered transaction.
    m_dm->IniciaTransacao(q);
    q.setCommandText(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (9, 'X')"));
    q.execute();
    // Sets RECUSA for this transaction only, so the commit trigger raises E_RECUSA.
    q.setCommandText(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'RECUSA', '1') FROM RDB$DATABASE"));
    q.execute();
    // The server's commit fails, and FinalizaTransacao reports it with a single message.
    QVERIFY(!m_dm->FinalizaTransacao(q));
    QCOMPARE(m_messages->shown().size(), 1);
    QVERIFY(m_messages->last().startsWith(kFailure));
    // The exception's own text reaches the user after kFailure.
    QVERIFY(m_messages->last().contains(QStringLiteral("Commit recusado")));
    // The server drops the transaction whose commit failed.
    QCOMPARE(serverTransactions(), 0);
    // Row 9 was not kept.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM CLASSES")).toInt(), 0);
}

// Acesso = "REMOTO": the transaction wrapper compares without regard to
// case and attaches its dataset to the server; abrebanco compares exactly
// and leaves datasets on the local connection, which the remote mode never
// connected.
void TstAppServer::remoteInCapitalsAttachesOnlyTheTransactionWrapper()
{
    // Upper-case "REMOTO" splits the two comparisons described above.
    startServer(QStringLiteral("REMOTO"));
    auto p = m_dm->criaProvider(QStringLiteral("DPSelect"));
    DataSet opened(nullptr, QStringLiteral("Q")), wrapped(nullptr, QStringLiteral("T"));
    opened.setProvider(p.get());
    wrapped.setProvider(p.get());

    // abrebanco compares exactly, so "REMOTO" leaves the dataset without a remote server.
    m_dm->abrebanco(opened);
    QVERIFY(opened.remoteServer() == nullptr);
    opened.setCommandText(QStringLiteral("SELECT * FROM CLASSES"));
    // Opening goes to the local connection, which was never connected, and fails with a Firebird
    // error rather than a remote one.
    QVERIFY_THROWS_EXCEPTION(firebird::Error, opened.open());  // the local connection is not open
    // The data module's own chains are left on the local connection too.
    QVERIFY_THROWS_EXCEPTION(firebird::Error, m_dm->TBClasses->open());

    // The wrapper compares without regard to case and attaches the dataset to the server.
    m_dm->IniciaTransacao(wrapped);
    QCOMPARE(wrapped.remoteServer(), m_dm->Servconn.get());
    bool onServer = false;
    m_server->invoke([&](appserver::AppServer& s) {
        // The server holds a transaction numbered with the dataset's tag for this connection's
        // session.
        onServer = s.dispatcher().inTransaction(m_dm->Servconn->session(), wrapped.tag);
    });
    QVERIFY(onServer);
    QVERIFY(!m_dm->ConnVitaro.isConnected());
    // The local connection holds no transaction with that number.
    QVERIFY(!m_dm->ConnVitaro.inTransaction(wrapped.tag));
    wrapped.setCommandText(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (4, 'D')"));
    wrapped.execute();
    // Not visible before the commit.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM CLASSES")).toInt(), 0);
    QVERIFY(m_dm->FinalizaTransacao(wrapped));
    QCOMPARE(scalar(QStringLiteral("SELECT SECAO FROM CLASSES WHERE CODIGO = 4")).toString(), QStringLiteral("D"));
    QVERIFY(m_messages->shown().isEmpty());
}

void TstAppServer::connectFailuresOfTheDataModule()
{
    startServer();
    // A data module of the case's own, separate from m_dm, so its failed connects touch nothing
    // else.
    TDatacliente dm(QStringLiteral("remoto"));
    // Refused key.
    try {
        // A wrong key is reported as Refused.
        dm.conectaRemoto(m_server->url(), QStringLiteral("outra"));
        QFAIL("connected with a wrong key");
    } catch (const RemoteError& e) {
        QCOMPARE(e.kind(), RemoteError::Refused);
    }
    // Before a connect, a chain does not open and says why.
    try {
        // Before any successful connect, a chain fails with Configuration, and the message names
        // its provider.
        dm.TBClasses->open();
        QFAIL("opened without a connection");
    } catch (const RemoteError& e) {
        QCOMPARE(e.kind(), RemoteError::Configuration);
        QVERIFY(e.message().contains(QLatin1String("DPClasses")));
    }
    // Nobody there.
    quint16 port;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    try {
        dm.conectaRemoto(QStringLiteral("http://127.0.0.1:%1/soap").arg(port), m_key);
        QFAIL("connected to nobody");
    } catch (const RemoteError& e) {
        // Nothing listening is reported as Unreachable.
        QCOMPARE(e.kind(), RemoteError::Unreachable);
    }
    // After three failures the same data module still connects with the right key.
    dm.conectaRemoto(m_server->url(), m_key);
    QVERIFY(dm.Servconn->isConnected());
}

// ---------------------------------------------------------------- least privilege

void TstAppServer::leastPrivilegeUser_data()
{
    // Each row is a statement that would change the schema, pass on a right or create a user.
    QTest::addColumn<QString>("sql");
    QTest::newRow("create a table") << "CREATE TABLE INTRUSA (A INTEGER)";
    QTest::newRow("drop a table") << "DROP TABLE CLASSES";
    QTest::newRow("add a column") << "ALTER TABLE CLASSES ADD INTRUSA INTEGER";
    QTest::newRow("drop a procedure") << "DROP PROCEDURE PROC_REQUISICAO";
    QTest::newRow("replace a procedure") << "CREATE OR ALTER PROCEDURE PROC_REQUISICAO AS BEGIN END";
    QTest::newRow("create a procedure") << "CREATE PROCEDURE INTRUSA AS BEGIN END";
    QTest::newRow("replace a view") << "RECREATE VIEW INTRUSA AS SELECT 1 AS A FROM RDB$DATABASE";
    QTest::newRow("drop a trigger") << "DROP TRIGGER FUNCIONARIOS_BI";
    QTest::newRow("create a generator") << "CREATE SEQUENCE INTRUSA";
    QTest::newRow("pass a right on") << "GRANT SELECT ON FUNCIONARIOS TO PUBLIC";
    QTest::newRow("create a user") << "CREATE USER INTRUSO PASSWORD 'x'";
}

// The server connects as the user vitaro-admin prepared: the program's work
// goes through (a chain's insert with its generator, a procedure in a
// numbered transaction, a view), and whatever would change the schema is
// refused by the server before the engine sees it, and by the database for
// that user all the same.
void TstAppServer::leastPrivilegeUser()
{
    QFETCH(QString, sql);
    // Freed so vitaro-admin can open the embedded database, which one process opens at a time.
    m_db->detach();
    QProcess admin;
    // VITARO_ADMIN_EXE is the tool's path; "appserver-user" prepares the server's user on the
    // database.
    admin.start(QStringLiteral(VITARO_ADMIN_EXE), {QStringLiteral("appserver-user"), m_db->path()});
    QVERIFY(admin.waitForFinished(60000));
    QVERIFY2(admin.exitCode() == 0, admin.readAllStandardError().constData());
    // The tool prints the settings line for the user it made.
    QVERIFY(admin.readAllStandardOutput().contains("Usuario=VITARO_APPSERVER"));

    // Settings left at their defaults except database, port and key: user VITARO_APPSERVER, no
    // administrator (see settingsFile).
    Settings s;
    s.database = m_db->path();
    // Port 0; the case reaches the server through url(), never through a fixed port.
    s.port = 0;
    s.key = m_key;
    m_server = std::make_unique<ServerThread>(s);  // its default user, no administrator
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_dm = std::make_unique<TDatacliente>(QStringLiteral("remoto"));
    m_dm->conectaRemoto(m_server->url(), m_key);

    // A chain's insert whose key comes from a generator has to work for this user.
    DataSet& tipos = *m_dm->TBTipoConsulta;
    tipos.open();
    tipos.append();
    tipos.fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("Pediatria"));
    tipos.post();
    QVERIFY2(m_messages->shown().isEmpty(), qPrintable(m_messages->last()));
    // The generator filled CODIGO under the least-privilege user.
    QVERIFY(tipos.fieldByName(QStringLiteral("CODIGO"))->asInteger() > 0);
    run(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME) VALUES (1, 'Posto')"));
    run(QStringLiteral("INSERT INTO MATERIALDECONSUMO (CODIGO, NOME) VALUES (10, 'Luvas')"));
    // A procedure in a numbered transaction has to work for this user as well.
    auto p = m_dm->criaProvider(QStringLiteral("DPEntMatCons"));
    DataSet entrada(nullptr, QStringLiteral("E"));
    entrada.setProvider(p.get());
    m_dm->IniciaTransacao(entrada);
    entrada.setCommandText(QStringLiteral("EXECUTE PROCEDURE PROC_ENTMATCONSUMO(10, 2, CURRENT_DATE, NULL, 'op', 1, NULL)"));
    entrada.execute();
    QVERIFY(m_dm->FinalizaTransacao(entrada));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM FLUXOMATCONSUMO WHERE MATERIAL = 10")).toInt(), 1);

    // The objects of the schema and the rights on them, counted.
    auto schema = [this] {
        return scalar(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM RDB$RELATIONS) || '/' || (SELECT COUNT(*) FROM RDB$RELATION_FIELDS) || '/' || "
            "(SELECT COUNT(*) FROM RDB$PROCEDURES) || '/' || (SELECT COUNT(*) FROM RDB$TRIGGERS) || '/' || "
            "(SELECT COUNT(*) FROM RDB$GENERATORS) || '/' || (SELECT COUNT(*) FROM RDB$USER_PRIVILEGES) FROM RDB$DATABASE"))
            .toString();
    };
    const QString before = schema();
    try {
        // Sent through a window's provider. The refusal must come back as a firebird::Error
        // carrying the server's "executa apenas" text.
        m_dm->Servconn->provider(QStringLiteral("DPSelect"))->execute(sql, {}, 0);
        QFAIL("the schema change was accepted");
    } catch (const RemoteError& e) {
        // A RemoteError here would mean the call failed in transport or configuration, not that
        // the statement was refused.
        QFAIL(qPrintable(e.message()));
    } catch (const firebird::Error& e) {
        QVERIFY2(e.message().contains(QLatin1String("executa apenas")), qPrintable(e.message()));
    }
    // The refused statement changed none of the counts.
    QCOMPARE(schema(), before);
    // The user itself may not do it either.
    firebird::ConnectParams own = m_db->params();
    own.user = QStringLiteral("VITARO_APPSERVER");
    auto att = firebird::Attachment::attach(own);
    {
        auto tra = att->startTransaction();
        try {
            // The commit is inside the try as well, since the engine may report a refused schema
            // change only when it commits.
            att->executeImmediate(*tra, sql);
            tra->commit();
            QFAIL("the database user changed the schema");
        } catch (const firebird::Error& e) {
            QVERIFY2(e.isDatabaseError(), qPrintable(e.message()));
        }
    }
    // Detached before counting again, so the count does not come from this user's attachment.
    att->detach();
    QCOMPARE(schema(), before);
}

// ---------------------------------------------------------------- the program

void TstAppServer::theProgram()
{
    // A new key each time it is asked.
    QProcess gen;
    // --gera-chave prints a key of the same 43 characters that generateKey gives.
    gen.start(QStringLiteral(APPSERVER_EXE), {QStringLiteral("--gera-chave")});
    QVERIFY(gen.waitForFinished(30000));
    QCOMPARE(gen.exitCode(), 0);
    QCOMPARE(gen.readAllStandardOutput().trimmed().size(), 43);

    // The embedded database is opened by one process at a time.
    m_db->detach();
    const QString ini = m_db->dirPath() + QStringLiteral("/vitaro-appserver.ini");

    // A settings file without a key: it does not start.
    writeFile(ini, "[Servidor]\nBasedeDados=" + QFile::encodeName(m_db->path()) + "\nPorta=0\n");
    QProcess bad;
    bad.start(QStringLiteral(APPSERVER_EXE), {QStringLiteral("--config"), ini});
    QVERIFY(bad.waitForFinished(30000));
    // A refused start exits with 1 and names the missing setting on stderr.
    QCOMPARE(bad.exitCode(), 1);
    const QByteArray badErr = bad.readAllStandardError();
    QVERIFY(badErr.contains("Chave"));
    // A file without a key holds nothing secret, so no warning about its permissions is written.
    QVERIFY(!badErr.contains("aviso"));  // no secret in it, nothing to warn about

    writeFile(ini, "[Servidor]\nBasedeDados=" + QFile::encodeName(m_db->path()) + "\nPorta=0\nChave=" +
                       m_key.toUtf8() + "\nUsuario=SYSDBA\nPermiteAdministrador=1\n");
    // Owner read-write, group and others read-only: a file holding a key that others can read.
    QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed so the key can only come from the file, which is what the warning below is about.
    env.remove(QStringLiteral("VITARO_APPSERVER_KEY"));
    server.setProcessEnvironment(env);
    // -c is given here and --config above; both are accepted as the settings path.
    server.start(QStringLiteral(APPSERVER_EXE), {QStringLiteral("-c"), ini});
    QVERIFY(server.waitForStarted());
    QByteArray err;
    // The URL is taken from the server's "ouvindo em" line, since port 0 lets it pick its own
    // port.
    const QRegularExpression listening(QStringLiteral("ouvindo em (http://127\\.0\\.0\\.1:\\d+/soap)"));
    QRegularExpressionMatch m;
    // Stderr is gathered until the listening line appears, for up to 30 s; err keeps it all for
    // the checks after exit.
    QTRY_VERIFY_WITH_TIMEOUT((err += server.readAllStandardError(), m = listening.match(QString::fromUtf8(err)), m.hasMatch()),
                             30000);
    const QString url = m.captured(1);
    {
        remote::SoapConnection c;
        c.setUrl(url);
        c.setKey(m_key);
        c.connectToServer();
        auto* p = c.provider(QStringLiteral("DPClasses"));
        // Runs inside the server process and is committed there; the check at the end reads it
        // back.
        p->execute(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (1, 'pelo servidor')"), {}, 0);
        remote::SoapConnection wrong;
        wrong.setUrl(url);
        wrong.setKey(QStringLiteral("errada"));
        // A wrong key produces the "recusado" line checked below.
        QVERIFY_THROWS_EXCEPTION(RemoteError, wrong.connectToServer());
    }
    ::kill(pid_t(server.processId()), SIGTERM);
    const bool ended = server.waitForFinished(15000);
    // Killed if it did not end, so no server outlives the case.
    if (!ended) server.kill();
    QVERIFY2(ended, "the server ignored SIGTERM");
    QCOMPARE(server.exitStatus(), QProcess::NormalExit);
    QCOMPARE(server.exitCode(), 0);
    err += server.readAllStandardError();
    // Nothing the server wrote, from start to exit, quotes the key.
    QVERIFY(!err.contains(m_key.toUtf8()));
    // Written by hand with the usual permissions, the file with the key is
    // readable by others: the server says so.
    QVERIFY2(err.contains("aviso: " + QFile::encodeName(ini) + " guarda senha ou chave"), err.constData());
    // The per-request log goes to stderr here, with the operation and the provider of the insert
    // above.
    QVERIFY(err.contains("Execute DPClasses"));
    QVERIFY(err.contains("recusado"));
    // Ended cleanly: the database is free again, with the row in it.
    QCOMPARE(scalar(QStringLiteral("SELECT SECAO FROM CLASSES WHERE CODIGO = 1")).toString(), QStringLiteral("pelo servidor"));
}

// QtTest's entry point, as the UI test support defines it, runs every slot of TstAppServer.
VITARO_UI_TEST_MAIN(TstAppServer)
#include "tst_appserver.moc"
