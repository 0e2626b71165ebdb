// What a few workstations, blocked or hostile, leave for the others on the
// application server, over real sockets: Ping answered whatever holds the
// workers (waits for a row, statements past the time limit, one session's
// requests piled up behind its own), a statement cancelled when its client
// goes, a transaction left holding a row rolled back once another
// workstation waits for it, sessions of a few crowded addresses leaving room
// for the rest, and a numbered transaction rolled back by whatever refuses a
// request that is part of it.

#include "appserver/AppServer.h"
#include "appserver/ServerThread.h"
#include "platform/remote/Dispatcher.h"
#include "tests/appserver/RawHttp.h"
#include "tests/appserver/ServerCase.h"
#include "tests/fixtures/AppServerSettings.h"
#include "tests/fixtures/Queries.h"
#include "tests/fixtures/TestDatabase.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

using namespace vitaro;
using appserver::ServerThread;
using appserver::Settings;
using test::RawCall;
using test::TestDatabase;

namespace {

// A statement that keeps the processor busy for five minutes unless it is
// cancelled; `marker` names it in the monitoring tables.
QByteArray slowStatement(const QByteArray& marker)
{
    return "SELECT FIRST 1 1 AS " + marker +
           " FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D, RDB$FIELDS E WHERE DATEDIFF(SECOND FROM "
           "CURRENT_TIMESTAMP TO CAST('NOW' AS TIMESTAMP)) + 0 * CHAR_LENGTH(E.RDB$FIELD_NAME) >= 300";
}

QByteArray tagged(int number)
{
    return number > 0 ? "<transaction>" + QByteArray::number(number) + "</transaction>" : QByteArray();
}

QByteArray execute(const QByteArray& sql, int number = 0, const QByteArray& extra = {})
{
    return "<v:Execute><provider>DPSelect</provider>" + tagged(number) + "<sql>" + sql + "</sql>" + extra + "</v:Execute>";
}

QByteArray fetch(const QByteArray& sql, int number = 0)
{
    return "<v:Fetch><provider>DPSelect</provider>" + tagged(number) + "<sql>" + sql + "</sql></v:Fetch>";
}

QByteArray insert(int codigo, int number)
{
    return execute("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (" + QByteArray::number(codigo) + ", 'x')", number);
}

QByteArray transaction(const char* operation, int number)
{
    return QByteArray("<v:") + operation + ">" + tagged(number) + "</v:" + operation + ">";
}

const QByteArray kOneRow = fetch("SELECT 1 FROM RDB$DATABASE");

}  // namespace

class TstAppServerLimits : public QObject, protected test::ServerCase {
    Q_OBJECT

public:
    TstAppServerLimits() : ServerCase([](Settings& s) {
        s.workers = 4;
        s.statementSeconds = 2;
        s.lockTimeoutSeconds = 30;
    }) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pingIsAnsweredWhateverHoldsTheWorkers_data();
    void pingIsAnsweredWhateverHoldsTheWorkers();
    void statementOfAClientGoneIsCancelled();
    void transactionLeftHoldingARowIsRolledBackOnceAnotherWaits();
    void newcomersFindRoomBesideAFewCrowdedAddresses();
    void roomIsNeverMadeFromAnotherAddressesOnlySession();
    void refusalsInsideANumberedTransactionUndoIt_data();
    void refusalsInsideANumberedTransactionUndoIt();

private:
    // A call from `from` in `session`, waited for.
    test::Raw call(const QByteArray& session, const QByteArray& operation, const QString& from = QStringLiteral("127.0.0.1"));
    std::unique_ptr<RawCall> begin(const QByteArray& session, const QByteArray& operation,
                                   const QString& from = QStringLiteral("127.0.0.1"));
    // The slowest of five Pings from an address no one else uses.
    qint64 slowestPing();
    QString saved();
};

void TstAppServerLimits::initTestCase()
{
    openDatabase();
}

void TstAppServerLimits::cleanupTestCase()
{
    m_db.reset();
}

void TstAppServerLimits::init()
{
    m_key = appserver::generateKey();
    m_db->exec(QStringLiteral("DELETE FROM CLASSES"));
}

void TstAppServerLimits::cleanup()
{
    m_server.reset();
}

test::Raw TstAppServerLimits::call(const QByteArray& session, const QByteArray& operation, const QString& from)
{
    return test::soapFrom(m_server->port(), from, m_key, session, operation);
}

std::unique_ptr<RawCall> TstAppServerLimits::begin(const QByteArray& session, const QByteArray& operation, const QString& from)
{
    return std::make_unique<RawCall>(m_server->port(), from, m_key, session, operation);
}

qint64 TstAppServerLimits::slowestPing()
{
    qint64 slowest = 0;
    for (int i = 0; i < 5; ++i) {
        const test::Raw r = call("", "<v:Ping/>", QStringLiteral("127.0.0.99"));
        if (r.status != 200) return -1;
        slowest = std::max(slowest, r.ms);
    }
    return slowest;
}

QString TstAppServerLimits::saved()
{
    QStringList codes;
    for (const QVariant& v : test::selectColumn(m_db->attachment(), QStringLiteral("SELECT CODIGO FROM CLASSES ORDER BY CODIGO")))
        codes << v.toString();
    return codes.join(QLatin1Char(','));
}

// ---------------------------------------------------------------- stalls

// Each case holds every worker (four here) and more: Ping from a third
// workstation is answered at once all the same, and what held the workers
// ends as it should.
void TstAppServerLimits::pingIsAnsweredWhateverHoldsTheWorkers_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::newRow("eight workstations wait for a row a ninth holds in a numbered transaction") << "row";
    QTest::newRow("eight workstations run statements past the time limit") << "slow";
    QTest::newRow("one session's long statement with ten more of its requests behind it") << "queue";
}

void TstAppServerLimits::pingIsAnsweredWhateverHoldsTheWorkers()
{
    QFETCH(QString, scenario);
    // Waits for the row are ended by the holder, not by the time limit.
    startServer([&](Settings& s) { s.statementSeconds = scenario == QLatin1String("row") ? 30 : 2; });
    std::vector<std::unique_ptr<RawCall>> calls;
    if (scenario == QLatin1String("row")) {
        m_db->exec(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (1, 'antes')"));
        QCOMPARE(call("dono", transaction("StartTransaction", 1)).status, 200);
        QCOMPARE(call("dono", execute("UPDATE CLASSES SET SECAO = 'dono' WHERE CODIGO = 1", 1)).status, 200);
        for (int i = 0; i < 8; ++i)
            calls.push_back(begin("espera-" + QByteArray::number(i), execute("UPDATE CLASSES SET SECAO = 'ESPERA' WHERE CODIGO = 1")));
        QTRY_VERIFY_WITH_TIMEOUT(running(QStringLiteral("ESPERA")) >= 4, 10000);
    } else if (scenario == QLatin1String("slow")) {
        for (int i = 0; i < 8; ++i) calls.push_back(begin("lenta-" + QByteArray::number(i), execute(slowStatement("LENTA"))));
        QTRY_VERIFY_WITH_TIMEOUT(running(QStringLiteral("LENTA")) >= 4, 10000);
    } else {
        calls.push_back(begin("fila", execute(slowStatement("LENTA"))));
        QTRY_VERIFY_WITH_TIMEOUT(running(QStringLiteral("LENTA")) == 1, 10000);
        for (int i = 0; i < 10; ++i) calls.push_back(begin("fila", kOneRow));
    }

    const qint64 ping = slowestPing();
    qInfo("%s: Ping %lld ms at the slowest of five", qPrintable(scenario), ping);
    QVERIFY2(ping >= 0 && ping < 1000, qPrintable(QString::number(ping)));

    if (scenario == QLatin1String("row")) {
        // Once the holder lets go, every one of them is answered: the first
        // writes the row, and those that waited behind it meet its update.
        QCOMPARE(call("dono", transaction("Rollback", 1)).status, 200);
        test::waitForAll(calls);
        int wrote = 0;
        for (auto& c : calls) {
            const test::Raw& r = c->result(0);
            QVERIFY2(r.status == 200 || (r.status == 500 && r.body.contains("gds=\"")), r.body.constData());
            wrote += r.status == 200 ? 1 : 0;
        }
        QVERIFY(wrote >= 1);
        QCOMPARE(test::selectValue(m_db->attachment(), QStringLiteral("SELECT SECAO FROM CLASSES")).toString(),
                 QStringLiteral("ESPERA"));
    } else if (scenario == QLatin1String("slow")) {
        // Cancelled after two seconds each, four at a time, and told so.
        test::waitForAll(calls);
        for (auto& c : calls) {
            const test::Raw& r = c->result(0);
            QCOMPARE(r.status, 500);
            QVERIFY2(r.body.contains("cancelou a instru") && r.body.contains("depois de 2 s"), r.body.constData());
            QVERIFY2(r.ms >= 1900 && r.ms < 15000, qPrintable(QString::number(r.ms)));
        }
        QCOMPARE(running(QStringLiteral("LENTA")), 0);
    } else {
        // The session holds one worker: another workstation is served at
        // once, and what the session sends beyond four waiting is refused
        // at once, not queued.
        const test::Raw other = call("outra", kOneRow);
        QCOMPARE(other.status, 200);
        QVERIFY2(other.ms < 1000, qPrintable(QString::number(other.ms)));
        test::waitForAll(calls);
        int refused = 0, served = 0;
        for (size_t i = 1; i < calls.size(); ++i) {
            const test::Raw& r = calls[i]->result(0);
            if (r.status == 503) {
                ++refused;
                QVERIFY2(r.ms < 1000, qPrintable(QString::number(r.ms)));
                QVERIFY2(r.body.contains("requisi\xc3\xa7\xc3\xb5" "es esperando"), r.body.constData());
            } else {
                QCOMPARE(r.status, 200);  // after the long one
                QVERIFY2(r.ms >= 1000, qPrintable(QString::number(r.ms)));
                ++served;
            }
        }
        QCOMPARE(served, 4);
        QCOMPARE(refused, 6);
        QCOMPARE(calls[0]->result().status, 500);
    }
}

// A workstation that goes away while its statement runs (no time limit
// here) has it cancelled at once; its session goes on serving.
void TstAppServerLimits::statementOfAClientGoneIsCancelled()
{
    startServer([](Settings& s) { s.statementSeconds = 0; });
    auto slow = begin("sai", execute(slowStatement("LENTA")));
    QTRY_VERIFY_WITH_TIMEOUT(running(QStringLiteral("LENTA")) == 1, 10000);
    QElapsedTimer t;
    t.start();
    slow->close();
    QTRY_VERIFY_WITH_TIMEOUT(running(QStringLiteral("LENTA")) == 0, 10000);
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    QTRY_VERIFY(m_server->logLines().join(QLatin1Char('\n')).contains(QStringLiteral("cancelado: a estação desconectou")));
    const test::Raw next = call("sai", kOneRow);
    QVERIFY2(next.status == 200, next.body.constData());
}

// A workstation that went away in the middle of a numbered transaction
// (holding a lot in a dispensing) holds its row while nobody waits for it;
// once another workstation's statement waits for a while, it is rolled back
// at half the lock wait, and the waiting one goes through before its own
// wait runs out. The one that went away hears why, should it come back.
void TstAppServerLimits::transactionLeftHoldingARowIsRolledBackOnceAnotherWaits()
{
    startServer([](Settings& s) {
        s.lockTimeoutSeconds = 6;
        s.statementSeconds = 30;
    });
    m_db->exec(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (1, 'lote')"));
    QCOMPARE(call("some", transaction("StartTransaction", 1)).status, 200);
    QCOMPARE(call("some", execute("UPDATE CLASSES SET SECAO = 'some' WHERE CODIGO = 1", 1)).status, 200);
    QTest::qWait(3500);  // unused longer than half the wait, nobody waiting
    bool active = false;
    m_server->invoke([&](appserver::AppServer& s) { active = s.dispatcher().inTransaction(QStringLiteral("some"), 1); });
    QVERIFY(active);

    const test::Raw dispensing = call("dispensa", execute("UPDATE CLASSES SET SECAO = 'dispensado' WHERE CODIGO = 1"),
                                      QStringLiteral("127.0.0.2"));
    QVERIFY2(dispensing.status == 200, dispensing.body.constData());
    QVERIFY2(dispensing.ms >= 900 && dispensing.ms < 6000, qPrintable(QString::number(dispensing.ms)));
    QCOMPARE(saved(), QStringLiteral("1"));
    QCOMPARE(test::selectValue(m_db->attachment(), QStringLiteral("SELECT SECAO FROM CLASSES")).toString(),
             QStringLiteral("dispensado"));
    const test::Raw back = call("some", transaction("Commit", 1));
    QCOMPARE(back.status, 500);
    QVERIFY2(back.body.contains("A transa\xc3\xa7\xc3\xa3o 1 n\xc3\xa3o est\xc3\xa1 ativa") &&
                 back.body.contains("outra esta\xc3\xa7\xc3\xa3o esperava"),
             back.body.constData());
}

// ---------------------------------------------------------------- sessions

// Sixteen sessions, eight from one address at most; four addresses try to
// take eight each, each with a transaction open. Those already holding a
// session share three quarters of the places (the first session of an
// address may take any): .2 takes 8, .3 3, .4 and .5 one each. Workstations
// from addresses not seen yet still come in, and the idle session that was
// there before stays.
void TstAppServerLimits::newcomersFindRoomBesideAFewCrowdedAddresses()
{
    startServer([](Settings& s) {
        s.maxSessions = 16;
        s.maxSessionsPerAddress = 8;
    });
    QCOMPARE(call("antes", kOneRow, QStringLiteral("127.0.0.9")).status, 200);
    QList<int> taken;
    QByteArray refusal;
    for (int a = 2; a <= 5; ++a) {
        const QString from = QStringLiteral("127.0.0.%1").arg(a);
        int n = 0;
        for (int i = 0; i < 8; ++i) {
            const test::Raw r = call(from.toLatin1() + "-" + QByteArray::number(i), transaction("StartTransaction", 1), from);
            if (r.status == 200) ++n;
            else if (r.status == 503) refusal = r.body;
            else QFAIL(r.body.constData());
        }
        taken << n;
    }
    QCOMPARE(taken, (QList<int>{8, 3, 1, 1}));
    QVERIFY2(refusal.contains("outros endere"), refusal.constData());
    for (const char* from : {"127.0.0.20", "127.0.0.21"}) {
        const test::Raw r = call(QByteArray("nova-") + from, kOneRow, QString::fromLatin1(from));
        QVERIFY2(r.status == 200, r.body.constData());
    }
    int before = 0;
    m_server->invoke([&](appserver::AppServer& s) { before = s.dispatcher().sessionCount(QStringLiteral("127.0.0.9")); });
    QCOMPARE(before, 1);
    // The table is full now: one more newcomer waits for a place.
    const test::Raw full = call("mais-uma", kOneRow, QStringLiteral("127.0.0.22"));
    QCOMPARE(full.status, 503);
    QVERIFY2(full.body.contains("m\xc3\xa1ximo de 16"), full.body.constData());
}

// With every place taken by idle sessions, a newcomer's place is made from
// the address holding the most (its session unused the longest), never from
// an address's only session, however long unused; when every address holds
// one, the newcomer waits.
void TstAppServerLimits::roomIsNeverMadeFromAnotherAddressesOnlySession()
{
    startServer([](Settings& s) { s.maxSessions = 4; });
    auto count = [&](const char* from) {
        int n = 0;
        m_server->invoke([&](appserver::AppServer& s) { n = s.dispatcher().sessionCount(QString::fromLatin1(from)); });
        return n;
    };
    QCOMPARE(call("b", kOneRow, QStringLiteral("127.0.0.3")).status, 200);  // the oldest
    for (const char* id : {"a1", "a2", "a3"}) QCOMPARE(call(id, kOneRow, QStringLiteral("127.0.0.2")).status, 200);
    QCOMPARE(call("c", kOneRow, QStringLiteral("127.0.0.4")).status, 200);
    QCOMPARE(call("d", kOneRow, QStringLiteral("127.0.0.5")).status, 200);
    QCOMPARE(count("127.0.0.3"), 1);
    QCOMPARE(count("127.0.0.2"), 1);
    const test::Raw e = call("e", kOneRow, QStringLiteral("127.0.0.6"));
    QCOMPARE(e.status, 503);
    QCOMPARE(count("127.0.0.3"), 1);
}

// ---------------------------------------------------------------- all or nothing

// Transaction 1 saves row 1; then a request that is part of it is refused
// (before, while or instead of running): the transaction is rolled back as
// after an engine failure, its later statement and its commit are refused
// saying so, and nothing of it is saved.
void TstAppServerLimits::refusalsInsideANumberedTransactionUndoIt_data()
{
    QTest::addColumn<QByteArray>("refused");  // the request, or how it comes to be refused
    QTest::addColumn<int>("status");          // of the refusal, when it is answered
    QTest::newRow("a statement the server does not run") << execute("EXECUTE BLOCK AS BEGIN END", 1) << 500;
    QTest::newRow("a malformed parameter")
        << execute("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (?, 'x')", 1, "<params><p t=\"i\">dois</p></params>")
        << 500;
    QTest::newRow("an element the operation does not take") << execute("SELECT 1 FROM RDB$DATABASE", 1, "<mais/>") << 500;
    QTest::newRow("an unknown provider")
        << QByteArray("<v:Execute><provider>DPNenhum</provider><transaction>1</transaction><sql>SELECT 1 FROM "
                      "RDB$DATABASE</sql></v:Execute>")
        << 500;
    QTest::newRow("a bad field name in a change")
        << QByteArray("<v:Apply><provider>DPClasses</provider><transaction>1</transaction><change kind=\"Insert\">"
                      "<f n=\"CODIGO)\" t=\"Integer\" w=\"1\" c=\"1\"><old t=\"n\"/><new t=\"i\">2</new></f></change>"
                      "</v:Apply>")
        << 500;
    QTest::newRow("an answer beyond the maximum")
        << fetch("SELECT A.RDB$FIELD_NAME, B.RDB$FIELD_NAME FROM RDB$FIELDS A, RDB$FIELDS B", 1) << 500;
    // Its answer does not fit in what is left of the answers' memory
    // (a quarter of a megabyte here): busy, for the moment.
    QTest::newRow("an answer the answers' memory cannot hold now")
        << QByteArray("answers busy") << 503;
    // Reading it would take more than the requests' memory (two megabytes
    // here): read on the thread that received it, and by a worker.
    QTest::newRow("a request too large for the requests' memory, read at once")
        << execute("SELECT 1 FROM RDB$DATABASE", 1, QByteArray("<a/>").repeated(15000)) << 413;
    QTest::newRow("a request too large for the requests' memory, read by a worker")
        << execute("SELECT 1 FROM RDB$DATABASE", 1, QByteArray("<a/>").repeated(60000)) << 413;
    QTest::newRow("a statement past the time limit") << execute(slowStatement("LENTA"), 1) << 500;
    QTest::newRow("its client gone while the statement ran") << QByteArray("gone running") << 500;
    QTest::newRow("its client gone while it waited its turn") << QByteArray("gone waiting") << 500;
    QTest::newRow("refused for a full line") << QByteArray("line full") << 500;
}

void TstAppServerLimits::refusalsInsideANumberedTransactionUndoIt()
{
    QFETCH(QByteArray, refused);
    QFETCH(int, status);
    startServer([&](Settings& s) {
        s.maxAnswerBytes = 1024 * 1024;
        s.queuedPerSession = 2;
        s.requestMemoryBytes = 2 * 1024 * 1024;
        if (refused == "answers busy") s.answerMemoryBytes = 256 * 1024;
    });
    if (refused == "answers busy") refused = fetch("SELECT A.RDB$FIELD_NAME, B.RDB$FIELD_NAME FROM RDB$FIELDS A, RDB$FIELDS B", 1);
    QCOMPARE(call("t", transaction("StartTransaction", 1)).status, 200);
    QCOMPARE(call("t", insert(1, 1)).status, 200);

    std::vector<std::unique_ptr<RawCall>> calls;
    if (refused == "gone running") {
        auto c = begin("t", execute(slowStatement("LENTA"), 1));
        QTRY_VERIFY_WITH_TIMEOUT(running(QStringLiteral("LENTA")) == 1, 10000);
        c->close();
        QTRY_VERIFY_WITH_TIMEOUT(running(QStringLiteral("LENTA")) == 0, 10000);
    } else if (refused == "gone waiting" || refused == "line full") {
        // The session is busy with a statement of its own, outside the
        // transaction, until the time limit ends it.
        calls.push_back(begin("t", execute(slowStatement("LENTA"))));
        QTRY_VERIFY_WITH_TIMEOUT(running(QStringLiteral("LENTA")) == 1, 10000);
        if (refused == "gone waiting") {
            auto c = begin("t", insert(2, 1));
            QTest::qWait(300);  // taken and waiting
            c->close();
        } else {
            for (int codigo = 2; codigo <= 4; ++codigo) calls.push_back(begin("t", insert(codigo, 1)));
            int full = 0;
            for (size_t i = 1; i < calls.size(); ++i) full += calls[i]->result().status == 503 ? 1 : 0;
            QCOMPARE(full, 1);  // two wait
        }
        QCOMPARE(calls[0]->result().status, 500);  // cancelled at the limit
        for (size_t i = 1; i < calls.size(); ++i) QVERIFY(calls[i]->result().status != 200);
    } else {
        const test::Raw r = call("t", refused);
        QVERIFY2(r.status == status, r.body.constData());
    }

    const test::Raw after = call("t", insert(5, 1));
    QCOMPARE(after.status, 500);
    QVERIFY2(after.body.contains("A transa\xc3\xa7\xc3\xa3o 1 n\xc3\xa3o est\xc3\xa1 ativa: foi desfeita por causa de um erro "
                                 "anterior"),
             after.body.constData());
    const test::Raw commit = call("t", transaction("Commit", 1));
    QCOMPARE(commit.status, 500);
    QVERIFY2(commit.body.contains("n\xc3\xa3o est\xc3\xa1 ativa"), commit.body.constData());
    QCOMPARE(saved(), QString());
}

QTEST_GUILESS_MAIN(TstAppServerLimits)
#include "tst_appserver_limits.moc"
