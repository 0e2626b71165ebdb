// Numbered transactions are all or nothing, on the local connection and on
// the application server alike: once a statement of transaction N failed
// (or the server rolled N back for being left unused), every later statement
// tagged N and its commit are refused with a message that says why, and
// nothing of N is saved; another number goes on with its own rows. Records
// of several chains posted together are saved in one numbered transaction:
// all of them, or none when the database refuses one.

#include "appserver/AppServer.h"
#include "platform/remote/Dispatcher.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/Messages.h"
#include "appserver/ServerThread.h"
#include "platform/remote/SoapConnection.h"
#include "tests/fixtures/AppServerSettings.h"
#include "tests/fixtures/Queries.h"
#include "tests/fixtures/TestDatabase.h"
#include "platform/ui/TestSupport.h"
#include "data/Datacliente.h"

#include <QtTest>

#include <memory>

using namespace vitaro;
using appserver::ServerThread;
using data::TDatacliente;
using dataset::DataSet;
using vitaro::test::TestDatabase;

namespace {

// The prefix that commitRefused expects the single message shown on a refused commit to begin
// with; the refusal's own text follows it directly, so a change to this wording fails every commit
// check.
const QString kFailure = QStringLiteral("Falha na operação!!! Anote a mensagem abaixo e envie para a Corvel: \n");

}  // namespace

// Each test function gets a fresh TestDatabase from init, then connect ties a TDatacliente to it
// either directly or through an application server thread; ScriptedMessages collects what the data
// module shows, so tests can count and read the messages.
class TstNumberedTransactions : public QObject {
    Q_OBJECT

private slots:
    // QVERIFY2 leaves init on an invalid database, and m_messages then stays unset.
    void init();
    // The provider and data module go first because they use the connection or the server. The
    // server thread is stopped before the database it opened is released.
    void cleanup();
    void cases_data();
    void cases();
    void queriesWithoutNumber_data();
    void queriesWithoutNumber();

private:
    // Any mode other than "local" starts a server. QVERIFY2 inside returns only from connect, so
    // every caller checks QTest::currentTestFailed before going on.
    void connect(const QString& mode);
    // Runs one statement tagged with the dataset's number; "" when it ran,
    // else the error's message.
    QString exec(DataSet& q, const QString& sql);
    QString insert(DataSet& q, int codigo) { return exec(q, QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (%1, 'x')").arg(codigo)); }
    QString saved();
    int activeTransactions();

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ServerThread> m_server;
    std::unique_ptr<TDatacliente> m_dm;
    std::unique_ptr<dataset::LocalProvider> m_provider;
    std::unique_ptr<ui::ScriptedMessages> m_messages;
};

void TstNumberedTransactions::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    m_messages = std::make_unique<ui::ScriptedMessages>();
}

void TstNumberedTransactions::cleanup()
{
    m_provider.reset();
    m_dm.reset();
    m_server.reset();
    m_messages.reset();
    m_db.reset();
}

void TstNumberedTransactions::connect(const QString& mode)
{
    if (mode == QLatin1String("local")) {
        m_dm = std::make_unique<TDatacliente>(QStringLiteral("local"));
        m_dm->ConnVitaro.setParams(m_db->params());
        m_dm->conectar();
    } else {
        appserver::Settings s = test::ownerServerSettings(m_db->path(), appserver::generateKey());
        // A one-second idle limit lets the "idle" scenario see the server's rollback well inside
        // its ten-second QTRY wait.
        s.transactionLimitSeconds = 1;  // the idle timer, quickly
        m_server = std::make_unique<ServerThread>(s);
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        m_dm = std::make_unique<TDatacliente>(QStringLiteral("remoto"));
        m_dm->conectaRemoto(m_server->url(), s.key);
    }
    // Both modes run exec's statements and the rows helper through DPSelect, so local and remote
    // cases differ only in the connection underneath.
    m_provider = m_dm->criaProvider(QStringLiteral("DPSelect"));
}

QString TstNumberedTransactions::exec(DataSet& q, const QString& sql)
{
    // Only the first exec on a dataset binds the provider and the beforeOpen hook. Later calls
    // keep them as they are, so the number IniciaTransacao gave the dataset is not disturbed.
    if (!q.provider()) {
        q.setProvider(m_provider.get());
        q.beforeOpen = [this](DataSet& d) { m_dm->abrebanco(d); };
    }
    q.setCommandText(sql);
    // Any exception other than these two escapes and fails the test function.
    try {
        q.execute();
        return {};
    } catch (const remote::RemoteError& e) {
        // The "conexão: " prefix keeps a transport failure from ever passing refused's startsWith
        // check.
        return QStringLiteral("conexão: ") + e.message();
    } catch (const firebird::Error& e) {
        return e.message();
    }
}

// Codes in ascending order, joined by commas; the result is empty when the table has no rows. For
// example, rows 2 and 3 give "2,3".
QString TstNumberedTransactions::saved()
{
    QStringList codes;
    for (const QVariant& v : test::selectColumn(m_db->attachment(), QStringLiteral("SELECT CODIGO FROM CLASSES ORDER BY CODIGO")))
        codes << v.toString();
    return codes.join(QLatin1Char(','));
}

int TstNumberedTransactions::activeTransactions()
{
    // With a server, the count is read on the server's side through invoke. n starts at -1, so a
    // count that is never set fails any comparison with 0 or 1.
    if (!m_server) return m_dm->ConnVitaro.activeTransactions();
    int n = -1;
    m_server->invoke([&](appserver::AppServer& s) { n = s.dispatcher().activeTransactions(); });
    return n;
}

void TstNumberedTransactions::cases_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("saved");    // CLASSES codes at the end
    QTest::addColumn<QString>("refusal");  // what the refusals of N say

    // The reason expected inside every refusal after a failed statement. Rows that pass "" check
    // no reason, since every string contains the empty one.
    const QString failed = QStringLiteral("foi desfeita por causa de um erro anterior e nada dela foi gravado");
    for (const char* mode : {"local", "remoto"}) {
        QTest::addRow("%s: failing statement, more statements, commit", mode)
            << mode << "failing statement" << "" << failed;
        // Only q fails here, so the 2 and 3 written by the other number are what remains.
        QTest::addRow("%s: two numbers, one failing", mode) << mode << "two numbers" << "2,3" << failed;
        QTest::addRow("%s: a number never started", mode) << mode << "never started" << "" << "";
        QTest::addRow("%s: the dataset after its commit", mode) << mode << "after commit" << "1,2" << "";
        QTest::addRow("%s: two chains saved together", mode) << mode << "together" << "1" << "";
        QTest::addRow("%s: two chains together, the second refused", mode) << mode << "together refused" << "5" << "";
    }
    // Only the server has an idle timer, so this row exists for "remoto" alone; the one-second
    // figure matches transactionLimitSeconds set in connect.
    QTest::newRow("remoto: idle rollback by the server, then a statement")
        << "remoto" << "idle" << ""
        << "o servidor de aplicação a desfez depois de 1 s sem uso e nada dela foi gravado";
    // A direct rollback on ConnVitaro is only possible on the local connection.
    QTest::newRow("local: rolled back elsewhere, then a statement") << "local" << "rolled back" << "" << "";
}

void TstNumberedTransactions::cases()
{
    QFETCH(QString, mode);
    QFETCH(QString, scenario);
    QFETCH(QString, saved);
    QFETCH(QString, refusal);
    connect(mode);
    // Stops here when connect failed, before m_dm or m_provider are used.
    if (QTest::currentTestFailed()) return;

    // Two datasets, so that IniciaTransacao can give each one a number of its own.
    DataSet q(nullptr, QStringLiteral("QExec")), other(nullptr, QStringLiteral("QOutra"));
    // Checks the three parts of a refused statement's message: the head naming the number, the
    // scenario's reason, and the fixed closing sentence.
    auto refused = [&](const QString& message, int number) {
        const QString head = QStringLiteral("A transação %1 não está ativa").arg(number);
        QVERIFY2(message.startsWith(head), qPrintable(message));
        QVERIFY2(message.contains(refusal), qPrintable(message));
        QVERIFY2(message.endsWith(QStringLiteral("O comando não foi executado.")), qPrintable(message));
    };
    // The message list is cleared first so that exactly one message, the refusal, is counted.
    // FinalizaTransacao must also report failure.
    auto commitRefused = [&](DataSet& ds, int number) {
        m_messages->clear();
        QVERIFY(!m_dm->FinalizaTransacao(ds));
        QCOMPARE(m_messages->shown().size(), 1);
        const QString shown = m_messages->last();
        QVERIFY2(shown.startsWith(kFailure + QStringLiteral("A transação %1 não está ativa").arg(number)), qPrintable(shown));
        QVERIFY2(shown.contains(refusal), qPrintable(shown));
    };

    if (scenario == QLatin1String("failing statement")) {
        m_dm->IniciaTransacao(q);
        // The number is read after IniciaTransacao, when the dataset is tied to it.
        const int n = q.tag;
        QCOMPARE(insert(q, 1), QString());
        // Inserting code 1 a second time breaks the primary key. The message is accepted if it
        // names either the constraint or a violation.
        const QString duplicate = insert(q, 1);
        QVERIFY2(duplicate.contains(QLatin1String("PK_CLASSES")) || duplicate.contains(QLatin1String("violation")),
                 qPrintable(duplicate));
        refused(insert(q, 3), n);
        refused(exec(q, QStringLiteral("UPDATE CLASSES SET SECAO = 'y'")), n);
        // The failure already rolled N back, so nothing is open even before the commit is tried.
        QCOMPARE(activeTransactions(), 0);
        commitRefused(q, n);
    } else if (scenario == QLatin1String("two numbers")) {
        m_dm->IniciaTransacao(q);
        m_dm->IniciaTransacao(other);
        // Numbers are handed out one after another.
        QCOMPARE(other.tag, q.tag + 1);
        QCOMPARE(insert(q, 1), QString());
        QCOMPARE(insert(other, 2), QString());
        // Only q fails here; other keeps going, which leaves one transaction active until its own
        // commit.
        QVERIFY(!insert(q, 1).isEmpty());  // its own row again
        QCOMPARE(insert(other, 3), QString());
        refused(insert(q, 4), q.tag);
        QCOMPARE(activeTransactions(), 1);
        m_messages->clear();
        QVERIFY(m_dm->FinalizaTransacao(other));
        QVERIFY(m_messages->shown().isEmpty());
        commitRefused(q, q.tag);
    } else if (scenario == QLatin1String("never started")) {
        q.setProvider(m_provider.get());
        q.beforeOpen = [this](DataSet& d) { m_dm->abrebanco(d); };
        m_dm->abrebanco(q);
        // Ties q to a number that was never started. Its refusal has no reason to check, only its
        // head and tail.
        q.setTransactionId(77);
        refused(insert(q, 1), 77);
    } else if (scenario == QLatin1String("after commit")) {
        // FinalizaTransacao ends the dataset's tie to its number: what it runs
        // afterwards runs on its own, as before IniciaTransacao.
        m_dm->IniciaTransacao(q);
        QCOMPARE(insert(q, 1), QString());
        // After this, insert 2 runs without a number and is saved on its own, so the saved rows
        // are "1,2" and no message is shown.
        QVERIFY(m_dm->FinalizaTransacao(q));
        QCOMPARE(insert(q, 2), QString());
        QVERIFY(m_messages->shown().isEmpty());
    } else if (scenario == QLatin1String("together") || scenario == QLatin1String("together refused")) {
        // In the refused case, row 5 is committed beforehand on the test's own attachment, so the
        // CLASSES record appended below collides with it. Nothing of the TIPOSDECONSULTAS record
        // may be saved then, and saved stays "5", the row that was already there.
        const bool recusa = scenario == QLatin1String("together refused");
        if (recusa)  // another workstation's row
            m_db->exec(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (5, 'x')"));
        DataSet* tipos = m_dm->TBTipoConsulta;
        DataSet* classes = m_dm->TBClasses;
        tipos->open();
        classes->open();
        tipos->append();
        tipos->fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("RETORNO"));
        classes->append();
        classes->fieldByName(QStringLiteral("CODIGO"))->setValue(recusa ? 5 : 1);
        classes->fieldByName(QStringLiteral("SECAO"))->setValue(QStringLiteral("GERAL"));
        m_messages->clear();
        QCOMPARE(m_dm->gravaJuntos({tipos, classes}), !recusa);
        QCOMPARE(m_messages->shown().size(), recusa ? 1 : 0);
        if (recusa) QVERIFY(m_messages->last().startsWith(QStringLiteral("Erro ao inserir o registro!!! ")));
        // In both outcomes gravaJuntos leaves the first dataset with no number.
        QCOMPARE(tipos->transactionId(), 0);
        // isValid guards against a failed query, which would otherwise read as zero rows.
        const QVariant gravados = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TIPOSDECONSULTAS"));
        QVERIFY(gravados.isValid());
        QCOMPARE(gravados.toInt(), recusa ? 0 : 1);
    } else if (scenario == QLatin1String("idle")) {
        m_dm->IniciaTransacao(q);
        const int n = q.tag;
        QCOMPARE(insert(q, 1), QString());
        // The server rolls the idle transaction back after one second; the wait allows up to ten.
        QTRY_COMPARE_WITH_TIMEOUT(activeTransactions(), 0, 10000);  // the server's idle timer
        refused(insert(q, 2), n);
        commitRefused(q, n);
    } else if (scenario == QLatin1String("rolled back")) {
        m_dm->IniciaTransacao(q);
        const int n = q.tag;
        QCOMPARE(insert(q, 1), QString());
        // Rolled back directly on the connection, behind the data module's back; the next
        // statement tagged n must still be refused.
        m_dm->ConnVitaro.rollback(n);
        refused(insert(q, 2), n);
        commitRefused(q, n);
    } else {
        QFAIL(qPrintable(scenario));
    }
    // this-> is needed because the QFETCH variable named saved hides the method.
    QCOMPARE(this->saved(), saved);
    // Every scenario must end with no numbered transaction left open, including those where a
    // commit was refused.
    QCOMPARE(activeTransactions(), 0);
}

// A query without a number runs in the connection's read transaction, kept
// open between queries: it must read what others commit meanwhile, hold back
// no other transaction, and a query that writes (a selectable procedure,
// before or after its first rows; WITH LOCK) must still run and save.
void TstNumberedTransactions::queriesWithoutNumber_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("scenario");
    for (const char* mode : {"local", "remoto"}) {
        for (const char* scenario : {"writes first", "writes after rows", "later commits", "holds nothing", "with lock"})
            QTest::addRow("%s: %s", mode, scenario) << mode << scenario;
    }
}

void TstNumberedTransactions::queriesWithoutNumber()
{
    QFETCH(QString, mode);
    QFETCH(QString, scenario);
    // Runs on the test's own attachment, which commits independently of the data module's
    // connection.
    auto commitElsewhere = [this](const QString& sql) { m_db->exec(sql); };
    // Two selectable procedures that keep a row each time they are opened:
    // one before its first row, one after handing two rows over.
    commitElsewhere(QStringLiteral(
        "CREATE PROCEDURE GUARDA_ANTES RETURNS (N INTEGER) AS BEGIN "
        "INSERT INTO CLASSES (CODIGO, SECAO) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM CLASSES), 'a'); "
        "N = 1; SUSPEND; N = 2; SUSPEND; N = 3; SUSPEND; END"));
    // This procedure inserts only after handing over two rows, so only reading all three rows
    // reaches its insert.
    commitElsewhere(QStringLiteral(
        "CREATE PROCEDURE GUARDA_DEPOIS RETURNS (N INTEGER) AS BEGIN "
        "N = 1; SUSPEND; N = 2; SUSPEND; "
        "INSERT INTO CLASSES (CODIGO, SECAO) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM CLASSES), 'd'); "
        "N = 3; SUSPEND; END"));
    connect(mode);
    if (QTest::currentTestFailed()) return;

    // Builds a new dataset with no number on each call and returns its first column, joined by
    // commas.
    auto rows = [&](const QString& sql) {
        DataSet q(nullptr, QStringLiteral("QConsulta"));
        q.setProvider(m_provider.get());
        q.beforeOpen = [this](DataSet& d) { m_dm->abrebanco(d); };
        q.setCommandText(sql);
        q.open();
        QStringList values;
        for (q.first(); !q.eof(); q.next()) values << q.field(0)->asString();
        return values.join(QLatin1Char(','));
    };
    // -1 when the query gives no valid value, so such a case fails the comparison that follows.
    auto scalar = [this](const QString& sql) {
        const QVariant v = m_db->scalar(sql);
        return v.isValid() ? v.toLongLong() : qint64(-1);
    };

    if (scenario == QLatin1String("writes first") || scenario == QLatin1String("writes after rows")) {
        const QString sql = scenario == QLatin1String("writes first") ? QStringLiteral("SELECT N FROM GUARDA_ANTES")
                                                                      : QStringLiteral("SELECT N FROM GUARDA_DEPOIS");
        // Each opening inserts MAX(CODIGO)+1, so the first opening saves 1 and the second saves 2.
        // This shows the write is kept even though the query has no number.
        QCOMPARE(rows(sql), QStringLiteral("1,2,3"));  // each row once
        QCOMPARE(saved(), QStringLiteral("1"));
        QCOMPARE(rows(sql), QStringLiteral("1,2,3"));
        QCOMPARE(saved(), QStringLiteral("1,2"));
    } else if (scenario == QLatin1String("later commits")) {
        QCOMPARE(rows(QStringLiteral("SELECT CODIGO FROM CLASSES ORDER BY CODIGO")), QString());
        commitElsewhere(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (7, 'x')"));
        QCOMPARE(rows(QStringLiteral("SELECT CODIGO FROM CLASSES ORDER BY CODIGO")), QStringLiteral("7"));
        // Row 7 becomes 8. Reading 8 shows that a committed update is seen, not only a committed
        // insert.
        commitElsewhere(QStringLiteral("UPDATE CLASSES SET CODIGO = 8"));
        QCOMPARE(rows(QStringLiteral("SELECT CODIGO FROM CLASSES ORDER BY CODIGO")), QStringLiteral("8"));
    } else if (scenario == QLatin1String("holds nothing")) {
        // The read transaction's id. Getting the same id after three commits made elsewhere shows
        // it stayed open, and MON$OLDEST_ACTIVE being greater shows it held back no other
        // transaction.
        const qint64 reading = rows(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")).toLongLong();
        QVERIFY(reading > 0);
        for (int i = 0; i < 3; ++i) commitElsewhere(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (%1, 'x')").arg(i + 1));
        // Still open (the same transaction answers), yet not the oldest active.
        QCOMPARE(rows(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")).toLongLong(), reading);
        const qint64 oldestActive = scalar(QStringLiteral("SELECT MON$OLDEST_ACTIVE FROM MON$DATABASE"));
        QVERIFY2(oldestActive > reading, qPrintable(QStringLiteral("%1 <= %2").arg(oldestActive).arg(reading)));
    } else if (scenario == QLatin1String("with lock")) {
        commitElsewhere(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (4, 'x')"));
        QCOMPARE(rows(QStringLiteral("SELECT CODIGO FROM CLASSES WITH LOCK")), QStringLiteral("4"));
        // EXECUTE PROCEDURE returns only the first row. Its insert takes MAX(4)+1, so the saved
        // rows are "4,5".
        QCOMPARE(rows(QStringLiteral("EXECUTE PROCEDURE GUARDA_ANTES")), QStringLiteral("1"));  // to its first row
        QCOMPARE(saved(), QStringLiteral("4,5"));
    } else {
        QFAIL(qPrintable(scenario));
    }
    // Queries without a number must leave no numbered transaction behind.
    QCOMPARE(activeTransactions(), 0);
}

VITARO_UI_TEST_MAIN(TstNumberedTransactions)
#include "tst_numbered_transactions.moc"
