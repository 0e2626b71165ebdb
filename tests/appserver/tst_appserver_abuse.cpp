// The application server under load and abuse, over real sockets: bodies
// refused from their headers before they are read, connections whose
// headers or body crawl closed on time while other clients are served, the
// limit of connections from one address, sessions served in parallel (a
// slow query or a lock wait of one workstation holds no other one up), the
// cap on open transactions per session, wrong keys answered ever more
// slowly, envelopes built to make the parser work hard answered at once, and
// no statement that could act in the database as another user (a PSQL block
// with EXECUTE STATEMENT ... ON EXTERNAL ... AS USER) let through, however
// it is dressed.

#include "appserver/AppServer.h"
#include "tools/vitaro-admin/AppServerUser.h"
#include "platform/remote/Dispatcher.h"
#include "platform/firebird/Firebird.h"
#include "appserver/ServerThread.h"
#include "platform/remote/SoapConnection.h"
#include "tests/fixtures/AppServerSettings.h"
#include "tests/fixtures/Files.h"
#include "tests/fixtures/Queries.h"
#include "tests/fixtures/TestDatabase.h"
#include "tests/appserver/RawHttp.h"
#include "tests/appserver/ServerCase.h"
#include "platform/remote/Wire.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

#include <csignal>

using namespace vitaro;
using appserver::ServerThread;
using appserver::Settings;
using vitaro::test::TestDatabase;
using namespace vitaro::test;

namespace {

// A fetch's destination that keeps nothing but the number of rows.
struct RowCounter : dataset::FetchSink {
    QVector<int> beginFetch(const QVector<dataset::FieldDef>& columns) override { return QVector<int>(columns.size(), 0); }
    void fetchRow(const firebird::ResultSet&) override { ++rows; }
    void fetchValues(const QVector<QVariant>&) override { ++rows; }
    int rows = 0;
};

}  // namespace

class TstAppServerAbuse : public QObject, protected test::ServerCase {
    Q_OBJECT

public:
    TstAppServerAbuse() : ServerCase([](Settings& s) { s.maxBodyBytes = 1024 * 1024; }) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void bodiesRefusedFromTheirHeaders_data();
    void bodiesRefusedFromTheirHeaders();
    void bodyWithoutLengthStopsAtTheLimit();
    void crawlingConnectionsClosedWhileOthersAreServed();
    void connectionsFromOneAddressAreLimited();
    void slowQueryHoldsNoOtherSessionUp();
    void lockWaitHoldsNoOtherSessionUp();
    void openTransactionsPerSessionAreCapped();
    void sessionsAreCapped();
    void wrongKeysAreAnsweredEverMoreSlowly();
    void envelopesThatMakeTheParserWorkAreAnsweredAtOnce_data();
    void envelopesThatMakeTheParserWorkAreAnsweredAtOnce();
    void statementsBeyondTheProgramsAreRefused_data();
    void statementsBeyondTheProgramsAreRefused();
    void statementsOfTheProgramRunHoweverWritten_data();
    void statementsOfTheProgramRunHoweverWritten();
    void slowConnectionsFromManyAddressesKeepNoWorkstationOut();
    void nearTheLimitSlowHeadersAreClosedFirst();
    void sessionsFromOneAddressAreCapped();
    void sessionIdsHaveAMaximumLength_data();
    void sessionIdsHaveAMaximumLength();
    void answersBeyondTheMaximumAreRefused();
    void headersAsHttpReadsThem_data();
    void headersAsHttpReadsThem();
    void logFileIsTheOwnersAndRotated();
    void stopUnderLoadKeepsEveryAcknowledgedCommit();
    void secondSignalStopsAtOnce();

private:
    // A one-row fetch on a client; its time in milliseconds.
    qint64 oneRowFetch(remote::SoapConnection& c);
    // The server as it is installed: its own database user, no schema rights.
    void startAsItsOwnUser();
    // Counts of the schema's objects and of the rights on them.
    QString schema();
    // The server program on the test's database (detached here first), its
    // address once it listens; `extra` goes into its settings file.
    QString startProgram(QProcess& server, const QByteArray& extra = {});
};

void TstAppServerAbuse::initTestCase()
{
    // One database for every case (making one takes a while); each case
    // has a server of its own.
    openDatabase();
}

void TstAppServerAbuse::cleanupTestCase()
{
    m_db.reset();
}

void TstAppServerAbuse::init()
{
    m_key = appserver::generateKey();
}

void TstAppServerAbuse::cleanup()
{
    m_server.reset();
}

qint64 TstAppServerAbuse::oneRowFetch(remote::SoapConnection& c)
{
    RowCounter sink;
    QElapsedTimer t;
    t.start();
    c.provider(QStringLiteral("DPSelect"))->fetch(QStringLiteral("SELECT 1 FROM RDB$DATABASE"), {}, 0, sink);
    const qint64 ms = t.elapsed();
    if (sink.rows != 1) return -1;
    return ms;
}

// ---------------------------------------------------------------- bodies

void TstAppServerAbuse::bodiesRefusedFromTheirHeaders_data()
{
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<QByteArray>("length");
    QTest::addColumn<int>("status");
    QTest::newRow("key, body beyond the limit") << QByteArray("KEY") << QByteArray("1048577") << 413;
    QTest::newRow("key, 99,999,999,999 bytes announced") << QByteArray("KEY") << QByteArray("99999999999") << 413;
    QTest::newRow("no key, small body") << QByteArray() << QByteArray("200") << 401;
    QTest::newRow("no key, a gigabyte announced") << QByteArray() << QByteArray("1073741824") << 401;
    QTest::newRow("wrong key, a gigabyte announced") << QByteArray("Bearer outra-chave-qualquer") << QByteArray("1073741824")
                                                     << 401;
}

// Only the headers are sent: the answer comes without the server waiting for
// any byte of the body, and the connection is closed, the body never read.
void TstAppServerAbuse::bodiesRefusedFromTheirHeaders()
{
    QFETCH(QByteArray, authorization);
    QFETCH(QByteArray, length);
    QFETCH(int, status);
    startServer();
    if (authorization == "KEY") authorization = "Bearer " + m_key.toUtf8();
    const Raw r = exchange(m_server->port(), headers(authorization, "Content-Length: " + length + "\r\n"));
    QCOMPARE(r.status, status);
    QVERIFY(r.closed);
    QVERIFY2(r.ms < 3000, qPrintable(QString::number(r.ms)));
    const QStringList log = m_server->logLines();
    QVERIFY(!log.isEmpty());
    QVERIFY2(log.last().contains(QLatin1String("recusado")), qPrintable(log.last()));
    for (const QString& line : log) QVERIFY(!line.contains(m_key));
    // And the server goes on serving.
    auto c = client();
    QVERIFY(oneRowFetch(*c) >= 0);
}

// A body sent in chunks, with no length announced, is counted as it comes:
// the connection is closed once it passes the limit.
void TstAppServerAbuse::bodyWithoutLengthStopsAtTheLimit()
{
    startServer();
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, m_server->port());
    QVERIFY(s.waitForConnected(5000));
    s.write(headers("Bearer " + m_key.toUtf8(), "Transfer-Encoding: chunked\r\n"));
    const QByteArray chunk = QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, 'a') + "\r\n";
    qint64 sent = 0;
    QElapsedTimer t;
    t.start();
    while (s.state() == QAbstractSocket::ConnectedState && t.elapsed() < 10000 && sent < 64 * 1024 * 1024) {
        if (s.bytesToWrite() < 1024 * 1024) {
            s.write(chunk);
            sent += 64 * 1024;
        }
        s.waitForBytesWritten(20);
        s.waitForReadyRead(1);
    }
    QVERIFY2(s.state() != QAbstractSocket::ConnectedState, "the connection stayed open");
    QVERIFY2(sent < 16 * 1024 * 1024, qPrintable(QString::number(sent)));
    QTRY_VERIFY(m_server->logLines().join(QLatin1Char('\n')).contains(QLatin1String("recusado: corpo grande demais")));
}

// ---------------------------------------------------------------- connections

// Connections that send their headers, or their body, a byte at a time are
// closed when their time is up, however often they send; a workstation is
// served all along.
void TstAppServerAbuse::crawlingConnectionsClosedWhileOthersAreServed()
{
    startServer([](Settings& s) {
        s.headerTimeoutSeconds = 1;
        s.bodyTimeoutSeconds = 2;
    });
    const int crawlers = 20;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    QVector<qint64> closedAt(crawlers + 1, -1);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i <= crawlers; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, m_server->port());
        QVERIFY(s->waitForConnected(5000));
        connect(s.get(), &QTcpSocket::disconnected, this, [&closedAt, &t, i] { closedAt[i] = t.elapsed(); });
        if (i < crawlers) {
            s->write("POST /soap HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Lento: ");
        } else {
            // The last one sends whole headers and crawls through its body.
            s->write(headers("Bearer " + m_key.toUtf8(), "Content-Length: 1000\r\n") + "<");
        }
        sockets.push_back(std::move(s));
    }
    QTimer drip;
    connect(&drip, &QTimer::timeout, this, [&] {
        for (auto& s : sockets) {
            if (s->state() == QAbstractSocket::ConnectedState) s->write("a");
        }
    });
    drip.start(100);

    auto c = client();
    qint64 slowest = 0;
    int served = 0;
    while (t.elapsed() < 4500) {
        const qint64 ms = oneRowFetch(*c);
        QVERIFY(ms >= 0);
        slowest = std::max(slowest, ms);
        ++served;
        QTest::qWait(50);
    }
    drip.stop();
    QVERIFY2(slowest < 1000, qPrintable(QString::number(slowest)));
    QVERIFY(served > 10);
    for (int i = 0; i < crawlers; ++i) {
        QVERIFY2(closedAt[i] >= 900 && closedAt[i] < 3000, qPrintable(QStringLiteral("%1: %2").arg(i).arg(closedAt[i])));
    }
    QVERIFY2(closedAt[crawlers] >= 1900 && closedAt[crawlers] < 4500, qPrintable(QString::number(closedAt[crawlers])));
    const QString log = m_server->logLines().join(QLatin1Char('\n'));
    QCOMPARE(log.count(QStringLiteral("o cabeçalho não chegou a tempo")), crawlers);
    QCOMPARE(log.count(QStringLiteral("o corpo não chegou a tempo")), 1);
}

void TstAppServerAbuse::connectionsFromOneAddressAreLimited()
{
    startServer([](Settings& s) { s.maxConnectionsPerAddress = 3; });
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QHostAddress::LocalHost, m_server->port());
        QVERIFY(held.back()->waitForConnected(5000));
    }
    // The server takes the three in before the fourth comes: its polling
    // threads take connections in parallel, and one that counts its address
    // late could otherwise see the fourth counted before it and be the one
    // refused. On a loaded machine the refusal may take a while to arrive
    // (the exchange waits up to its ten seconds).
    QTest::qWait(200);
    // The fourth is closed, unanswered.
    const Raw fourth = exchange(m_server->port(), headers("Bearer " + m_key.toUtf8(), "Content-Length: 0\r\n"));
    QVERIFY(fourth.closed);
    QCOMPARE(fourth.status, 0);
    // One of the three goes away: there is room again.
    held.front()->disconnectFromHost();
    held.erase(held.begin());
    QTest::qWait(200);
    const Raw again = exchange(m_server->port(), headers("Bearer " + m_key.toUtf8(), "Content-Length: 0\r\nConnection: close\r\n"));
    QCOMPARE(again.status, 500);  // served: an empty body is no envelope
}

// ---------------------------------------------------------------- sessions

// A workstation's query runs for five seconds; meanwhile another
// workstation's one-row fetch is answered at once.
void TstAppServerAbuse::slowQueryHoldsNoOtherSessionUp()
{
    startServer();
    std::atomic<qint64> slowMs{-1};
    QString slowError;
    QThread* slow = QThread::create([&] {
        try {
            remote::SoapConnection a;
            a.setUrl(m_server->url());
            a.setKey(m_key);
            a.connectToServer();
            QElapsedTimer t;
            t.start();
            a.provider(QStringLiteral("DPSelect"))
                ->execute(QStringLiteral("SELECT FIRST 1 1 AS LENTA FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, "
                                         "RDB$FIELDS D, RDB$FIELDS E WHERE DATEDIFF(MILLISECOND FROM CURRENT_TIMESTAMP "
                                         "TO CAST('NOW' AS TIMESTAMP)) + 0 * CHAR_LENGTH(E.RDB$FIELD_NAME) >= 5000"),
                          {}, 0);
            slowMs = t.elapsed();
        } catch (const firebird::Error& e) {
            slowError = e.message();
            slowMs = 0;
        }
    });
    slow->start();
    auto b = client();
    QTRY_VERIFY_WITH_TIMEOUT(running(QStringLiteral("LENTA")), 10000);
    for (int i = 0; i < 5; ++i) {
        const qint64 ms = oneRowFetch(*b);
        QVERIFY2(ms >= 0 && ms < 1000, qPrintable(QString::number(ms)));
    }
    QVERIFY(running(QStringLiteral("LENTA")));  // still at it
    QVERIFY(slow->wait(30000));
    delete slow;
    QVERIFY2(slowError.isEmpty(), qPrintable(slowError));
    QVERIFY2(slowMs >= 4900, qPrintable(QString::number(slowMs)));
}

// A workstation waits for a row another one's transaction holds; a third
// workstation is served meanwhile, and the wait ends when the holder rolls
// back.
void TstAppServerAbuse::lockWaitHoldsNoOtherSessionUp()
{
    startServer([](Settings& s) { s.lockTimeoutSeconds = 60; });
    {
        auto tra = m_db->attachment().startTransaction();
        m_db->attachment().executeImmediate(*tra, QStringLiteral("UPDATE OR INSERT INTO CLASSES (CODIGO, SECAO) VALUES (1, 'antes')"));
        tra->commit();
    }
    auto holder = client();
    holder->startTransaction(1);
    holder->provider(QStringLiteral("DPSelect"))
        ->execute(QStringLiteral("UPDATE CLASSES SET SECAO = 'do primeiro' WHERE CODIGO = 1"), {}, 1);

    QString waiterError = QStringLiteral("not run");
    QThread* waiter = QThread::create([&] {
        try {
            remote::SoapConnection w;
            w.setUrl(m_server->url());
            w.setKey(m_key);
            w.connectToServer();
            w.provider(QStringLiteral("DPSelect"))
                ->execute(QStringLiteral("UPDATE CLASSES SET SECAO = 'ESPERANDO' WHERE CODIGO = 1"), {}, 0);
            waiterError.clear();
        } catch (const firebird::Error& e) {
            waiterError = e.message();
        }
    });
    waiter->start();
    QTRY_VERIFY_WITH_TIMEOUT(running(QStringLiteral("ESPERANDO")), 10000);
    auto third = client();
    for (int i = 0; i < 5; ++i) {
        const qint64 ms = oneRowFetch(*third);
        QVERIFY2(ms >= 0 && ms < 1000, qPrintable(QString::number(ms)));
    }
    QVERIFY(running(QStringLiteral("ESPERANDO")));  // still waiting
    QVERIFY(!waiter->isFinished());
    holder->rollback(1);
    QVERIFY(waiter->wait(30000));
    delete waiter;
    QVERIFY2(waiterError.isEmpty(), qPrintable(waiterError));
    auto tra = m_db->attachment().startTransaction(true);
    auto st = m_db->attachment().prepare(*tra, QStringLiteral("SELECT SECAO FROM CLASSES WHERE CODIGO = 1"));
    auto rs = st->open(*tra);
    QVERIFY(rs->next());
    QCOMPARE(rs->valueAt(0).toString(), QStringLiteral("ESPERANDO"));
}

void TstAppServerAbuse::openTransactionsPerSessionAreCapped()
{
    startServer([](Settings& s) { s.maxTransactionsPerSession = 4; });
    auto a = client();
    auto b = client();
    for (int n = 1; n <= 4; ++n) a->startTransaction(n);
    try {
        a->startTransaction(5);
        QFAIL("a fifth transaction was opened");
    } catch (const remote::RemoteError& e) {
        QFAIL(qPrintable(e.message()));
    } catch (const firebird::Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("já tem 4 transações abertas")), qPrintable(e.message()));
    }
    b->startTransaction(1);  // another workstation has its own count
    a->rollback(2);
    a->startTransaction(5);  // room again
    int active = 0;
    m_server->invoke([&](appserver::AppServer& s) { active = s.dispatcher().activeTransactions(); });
    QCOMPARE(active, 5);
}

// Sessions beyond the limit: the one unused the longest without an open
// transaction is forgotten to make room; when every session holds a
// transaction, a new one is refused, saying so, until one ends.
void TstAppServerAbuse::sessionsAreCapped()
{
    startServer([](Settings& s) { s.maxSessions = 2; });
    auto a = client();
    auto b = client();
    auto c = client();  // a, unused the longest, is forgotten
    QVERIFY(oneRowFetch(*b) >= 0);
    QVERIFY(oneRowFetch(*c) >= 0);
    int known = 0;
    m_server->invoke([&](appserver::AppServer& s) { known = s.dispatcher().sessionCount(); });
    QCOMPARE(known, 2);
    b->startTransaction(1);
    c->startTransaction(1);
    try {
        oneRowFetch(*a);
        QFAIL("a third session was let in while both held transactions");
    } catch (const remote::RemoteError& e) {
        QFAIL(qPrintable(e.message()));
    } catch (const firebird::Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("máximo de 2 estações")), qPrintable(e.message()));
    }
    b->commit(1);
    QVERIFY(oneRowFetch(*a) >= 0);
    int active = 0;
    m_server->invoke([&](appserver::AppServer& s) { active = s.dispatcher().activeTransactions(); });
    QCOMPARE(active, 1);  // c's, untouched
}

// Each wrong key from an address waits longer for its answer than the one
// before; the right key is answered at once all the while, and the log
// names the refusals without the keys tried.
void TstAppServerAbuse::wrongKeysAreAnsweredEverMoreSlowly()
{
    startServer();
    auto good = client();
    QVector<qint64> waits;
    for (int i = 0; i < 5; ++i) {
        const Raw r = exchange(m_server->port(),
                               headers("Bearer tentativa-" + QByteArray::number(i), "Content-Length: 0\r\nConnection: close\r\n"));
        QCOMPARE(r.status, 401);
        waits << r.ms;
        QVERIFY(oneRowFetch(*good) < 500);
    }
    // Each answer waits at least twice what the one before had to wait
    // (100, 200, 400, ... ms). Lower bounds only: a busy machine makes an
    // answer late, never early.
    for (int i = 0; i < waits.size(); ++i) {
        const qint64 atLeast = qint64(100) << i;
        QVERIFY2(waits[i] >= atLeast, qPrintable(QStringLiteral("wrong key %1: %2 ms, at least %3 ms expected")
                                                     .arg(i + 1).arg(waits[i]).arg(atLeast)));
    }
    QVERIFY2(waits.last() >= 1500, qPrintable(QString::number(waits.last())));
    const QStringList log = m_server->logLines();
    QCOMPARE(log.filter(QLatin1String("recusado: chave incorreta")).size(), 5);
    for (const QString& line : log) QVERIFY2(!line.contains(QLatin1String("tentativa")), qPrintable(line));
}

// ---------------------------------------------------------------- parser

void TstAppServerAbuse::envelopesThatMakeTheParserWorkAreAnsweredAtOnce_data()
{
    QTest::addColumn<QByteArray>("body");
    QByteArray attributes, namespaces, spread;
    for (int i = 0; i < 80000; ++i) attributes += " a" + QByteArray::number(i) + "=\"1\"";
    for (int i = 0; i < 40000; ++i) namespaces += " xmlns:n" + QByteArray::number(i) + "=\"urn:" + QByteArray::number(i) + "\"";
    for (int i = 0; i < 10000; ++i) {
        spread += "<e";
        for (int j = 0; j < 12; ++j) spread += " a" + QByteArray::number(j) + "=\"1\"";
        spread += "/>";
    }
    QTest::newRow("one element, 80,000 attributes") << envelopeWith("<v:Ping" + attributes + "/>");
    QTest::newRow("one element, 40,000 namespace declarations") << envelopeWith("<v:Ping" + namespaces + "/>");
    QTest::newRow("10,000 elements of 12 attributes") << envelopeWith("<v:Ping>" + spread + "</v:Ping>");
}

void TstAppServerAbuse::envelopesThatMakeTheParserWorkAreAnsweredAtOnce()
{
    QFETCH(QByteArray, body);
    // Room to read them whole: it is the reading's time that is measured.
    startServer([](Settings& s) { s.requestMemoryBytes = 64 * 1024 * 1024; });
    QVERIFY(body.size() < 1024 * 1024);
    const Raw r = exchange(m_server->port(),
                           headers("Bearer " + m_key.toUtf8(),
                                   "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n") +
                               body);
    QCOMPARE(r.status, 500);  // a fault of the client
    // Generous, for slow builds (sanitizers) on a busy machine; squared
    // work on these would take minutes.
    QVERIFY2(r.ms < 15000, qPrintable(QString::number(r.ms)));
}

// ---------------------------------------------------------------- many machines

namespace {

// Connections that send a request's headers a byte at a time, from the
// local addresses given.
class Crawlers : public QObject {
public:
    Crawlers(quint16 port, const QStringList& addresses, int each)
    {
        for (const QString& a : addresses) {
            for (int i = 0; i < each; ++i) open(port, a);
        }
        connect(&m_drip, &QTimer::timeout, this, [this, port] {
            for (auto& s : m_sockets) {
                if (s->state() == QAbstractSocket::ConnectedState) s->write("a");
            }
            if (m_reconnect) {
                // Those the server closed come back, as an attacker's would.
                for (auto& s : m_sockets) {
                    if (s->state() == QAbstractSocket::UnconnectedState) {
                        ++closed;
                        const QString a = s->property("from").toString();
                        s = std::make_unique<QTcpSocket>();
                        start(*s, port, a);
                    }
                }
            }
        });
        m_drip.start(200);
    }
    void reconnect() { m_reconnect = true; }
    int connected() const
    {
        int n = 0;
        for (const auto& s : m_sockets) n += s->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        return n;
    }
    int closed = 0;

private:
    void open(quint16 port, const QString& a)
    {
        m_sockets.push_back(std::make_unique<QTcpSocket>());
        start(*m_sockets.back(), port, a);
    }
    static void start(QTcpSocket& s, quint16 port, const QString& a)
    {
        s.setProperty("from", a);
        s.bind(QHostAddress(a));
        s.connectToHost(QHostAddress::LocalHost, port);
        s.write("POST /soap HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Lento: ");
    }
    std::vector<std::unique_ptr<QTcpSocket>> m_sockets;
    QTimer m_drip;
    bool m_reconnect = false;
};

}  // namespace

// 600 connections from 20 addresses crawl through their headers, each
// address below its own limit; a workstation's request is answered within
// a second all along.
void TstAppServerAbuse::slowConnectionsFromManyAddressesKeepNoWorkstationOut()
{
    raiseFileLimit();  // 600 sockets on each side, in this one process
    startServer();
    Crawlers crawlers(m_server->port(), loopbackAddresses(2, 20), 30);
    crawlers.reconnect();
    QTRY_VERIFY_WITH_TIMEOUT(crawlers.connected() >= 590, 20000);
    auto c = client();
    QElapsedTimer t;
    t.start();
    qint64 slowest = 0;
    while (t.elapsed() < 5000) {
        const qint64 ms = oneRowFetch(*c);
        QVERIFY(ms >= 0);
        slowest = std::max(slowest, ms);
        auto fresh = client();  // a workstation coming in anew
        const qint64 first = oneRowFetch(*fresh);
        QVERIFY(first >= 0);
        slowest = std::max(slowest, first);
        QTest::qWait(100);
    }
    QVERIFY2(slowest < 1000, qPrintable(QString::number(slowest)));
    QVERIFY(crawlers.connected() >= 550);  // they were there all along
}

// With three quarters of the connections taken, those that have not sent
// their headers within a second are closed, long before TempoCabecalho,
// until the server is below three quarters again; below that, slow senders
// keep their time.
void TstAppServerAbuse::nearTheLimitSlowHeadersAreClosedFirst()
{
    startServer([](Settings& s) {
        s.maxConnections = 40;
        s.headerTimeoutSeconds = 30;
    });
    {
        Crawlers crawlers(m_server->port(), loopbackAddresses(2, 2), 16);
        QTRY_VERIFY_WITH_TIMEOUT(crawlers.connected() == 32, 10000);
        QElapsedTimer t;
        t.start();
        QTRY_VERIFY_WITH_TIMEOUT(crawlers.connected() < 30, 10000);
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        auto c = client();
        QVERIFY(oneRowFetch(*c) >= 0);
    }
    QTest::qWait(300);  // the server sees them gone
    Crawlers few(m_server->port(), loopbackAddresses(4, 1), 20);
    QTRY_VERIFY_WITH_TIMEOUT(few.connected() == 20, 10000);
    QTest::qWait(2500);
    QCOMPARE(few.connected(), 20);
}

// One address holds its share of sessions, each with an open transaction:
// one more from there is refused, saying so, while a workstation from
// another address is served and Ping is answered from anywhere.
void TstAppServerAbuse::sessionsFromOneAddressAreCapped()
{
    startServer([](Settings& s) {
        s.maxSessions = 256;
        s.maxSessionsPerAddress = 20;
    });
    const quint16 port = m_server->port();
    const QByteArray start = "<v:StartTransaction><transaction>1</transaction></v:StartTransaction>";
    for (int i = 0; i < 20; ++i) {
        const Raw r = soapFrom(port, QStringLiteral("127.0.0.1"), m_key, "cheia-" + QByteArray::number(i), start);
        QVERIFY2(r.status == 200, r.body.constData());
    }
    const Raw refused = soapFrom(port, QStringLiteral("127.0.0.1"), m_key, "cheia-20", start);
    QCOMPARE(refused.status, 503);
    QVERIFY2(refused.body.contains("a partir do endere"), refused.body.constData());
    const Raw ping = soapFrom(port, QStringLiteral("127.0.0.1"), m_key, "cheia-21", "<v:Ping/>");
    QCOMPARE(ping.status, 200);
    const Raw other = soapFrom(port, QStringLiteral("127.0.0.2"), m_key, "outra", start);
    QVERIFY2(other.status == 200, other.body.constData());
    // A session of the full address that ends its transaction makes room.
    QCOMPARE(soapFrom(port, QStringLiteral("127.0.0.1"), m_key, "cheia-0",
                      "<v:Rollback><transaction>1</transaction></v:Rollback>").status, 200);
    QCOMPARE(soapFrom(port, QStringLiteral("127.0.0.1"), m_key, "cheia-20", start).status, 200);
    int known = 0;
    m_server->invoke([&](appserver::AppServer& s) { known = s.dispatcher().sessionCount(); });
    QCOMPARE(known, 21);  // cheia-0, without a transaction, gave its place
}

void TstAppServerAbuse::sessionIdsHaveAMaximumLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("status");
    QTest::newRow("a UUID") << 36 << 200;
    QTest::newRow("128 characters") << 128 << 200;
    QTest::newRow("129 characters") << 129 << 500;
    QTest::newRow("half a megabyte") << 512 * 1024 << 500;
}

void TstAppServerAbuse::sessionIdsHaveAMaximumLength()
{
    QFETCH(int, length);
    QFETCH(int, status);
    startServer();
    const Raw r = soapFrom(m_server->port(), QStringLiteral("127.0.0.1"), m_key, QByteArray(length, 's'),
                           "<v:StartTransaction><transaction>1</transaction></v:StartTransaction>");
    QCOMPARE(r.status, status);
    int known = 0;
    m_server->invoke([&](appserver::AppServer& s) { known = s.dispatcher().sessionCount(); });
    QCOMPARE(known, status == 200 ? 1 : 0);
}

// A fetch whose answer would pass the maximum is refused, telling the
// workstation to ask for fewer rows; a smaller one goes on.
void TstAppServerAbuse::answersBeyondTheMaximumAreRefused()
{
    startServer([](Settings& s) { s.maxAnswerBytes = 1024 * 1024; });
    auto c = client();
    RowCounter sink;
    // Some 150 x 150 rows of two 63-character names: three megabytes.
    const QString all = QStringLiteral("SELECT A.RDB$FIELD_NAME, B.RDB$FIELD_NAME FROM RDB$FIELDS A, RDB$FIELDS B");
    try {
        c->provider(QStringLiteral("DPSelect"))->fetch(all, {}, 0, sink);
        QFAIL("the whole answer was sent");
    } catch (const remote::RemoteError& e) {
        QFAIL(qPrintable(e.message()));
    } catch (const firebird::Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("peça menos linhas")), qPrintable(e.message()));
    }
    QVERIFY(m_server->logLines().join(QLatin1Char('\n')).contains(QStringLiteral("recusado: resposta grande demais")));
    RowCounter fewer;
    c->provider(QStringLiteral("DPSelect"))->fetch(QStringLiteral("SELECT FIRST 1000 A.RDB$FIELD_NAME, B.RDB$FIELD_NAME "
                                                                  "FROM RDB$FIELDS A, RDB$FIELDS B"), {}, 0, fewer);
    QCOMPARE(fewer.rows, 1000);
}

void TstAppServerAbuse::headersAsHttpReadsThem_data()
{
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<int>("status");
    // An empty body is no envelope: 500 is a request that was served.
    QTest::newRow("Bearer") << QByteArray("Bearer KEY") << QByteArray("Content-Length: 0\r\n") << 500;
    QTest::newRow("bearer in lower case") << QByteArray("bearer KEY") << QByteArray("Content-Length: 0\r\n") << 500;
    QTest::newRow("BEARER") << QByteArray("BEARER KEY") << QByteArray("Content-Length: 0\r\n") << 500;
    QTest::newRow("no scheme") << QByteArray("KEY") << QByteArray("Content-Length: 0\r\n") << 401;
    QTest::newRow("another scheme") << QByteArray("Basic KEY") << QByteArray("Content-Length: 0\r\n") << 401;
    QTest::newRow("two lengths") << QByteArray("Bearer KEY") << QByteArray("Content-Length: 0\r\nContent-Length: 50\r\n") << 400;
    QTest::newRow("the same length twice") << QByteArray("Bearer KEY") << QByteArray("Content-Length: 0\r\ncontent-length: 0\r\n")
                                           << 400;
}

void TstAppServerAbuse::headersAsHttpReadsThem()
{
    QFETCH(QByteArray, authorization);
    QFETCH(QByteArray, extra);
    QFETCH(int, status);
    startServer();
    authorization.replace("KEY", m_key.toUtf8());
    const Raw r = exchange(m_server->port(), headers(authorization, extra + "Connection: close\r\n"));
    QCOMPARE(r.status, status);
}

// The log file is readable by its owner only, also when it was there
// before, and is renamed once it passes its size, the oldest of the kept
// ones going.
void TstAppServerAbuse::logFileIsTheOwnersAndRotated()
{
    const QString dir = m_db->dirPath();
    const QString log = dir + QStringLiteral("/servidor.log");
    auto write = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    };
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    const QFileDevice::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    for (const QString& f : {log, log + QStringLiteral(".1"), log + QStringLiteral(".2")}) QFile::remove(f);
    auto run = [&] {
        startServer([&](Settings& s) {
            s.logFile = log;
            s.logFileMegabytes = 1;
            s.logFilesKept = 2;
        });
        m_server.reset();
    };

    run();  // a new file
    QCOMPARE(QFile(log).permissions(), ownerOnly);
    QVERIFY(read(log).contains("ouvindo em"));

    write(log, "antes\n");  // there before, readable by all
    run();
    QCOMPARE(QFile(log).permissions(), ownerOnly);
    QVERIFY(read(log).startsWith("antes\n"));  // appended to

    write(log, QByteArray(1024 * 1024, 'x'));
    write(log + QStringLiteral(".1"), "primeiro");
    write(log + QStringLiteral(".2"), "segundo");
    run();
    QCOMPARE(QFile(log).permissions(), ownerOnly);
    QVERIFY(read(log).contains("ouvindo em"));
    QVERIFY(!read(log).contains("xxx"));
    QCOMPARE(read(log + QStringLiteral(".1")).size(), 1024 * 1024);
    QCOMPARE(read(log + QStringLiteral(".2")), QByteArray("primeiro"));
    QVERIFY(!QFile::exists(log + QStringLiteral(".3")));
}

// ---------------------------------------------------------------- stopping

QString TstAppServerAbuse::startProgram(QProcess& server, const QByteArray& extra)
{
    m_db->detach();  // the embedded database is opened by one process at a time
    const QString ini = m_db->dirPath() + QStringLiteral("/vitaro-appserver.ini");
    if (!test::writeBytes(ini, "[Servidor]\nBasedeDados=" + QFile::encodeName(m_db->path()) + "\nPorta=0\nChave=" +
                                   m_key.toUtf8() + "\nUsuario=SYSDBA\nPermiteAdministrador=1\n" + extra))
        return {};
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    server.setProcessChannelMode(QProcess::SeparateChannels);
    server.start(QStringLiteral(APPSERVER_EXE), {QStringLiteral("-c"), ini});
    if (!server.waitForStarted()) return {};
    QByteArray err;
    const QRegularExpression listening(QStringLiteral("ouvindo em (http://127\\.0\\.0\\.1:\\d+/soap)"));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000 && server.state() == QProcess::Running) {
        server.waitForReadyRead(100);
        err += server.readAllStandardError();
        const QRegularExpressionMatch m = listening.match(QString::fromUtf8(err));
        if (m.hasMatch()) return m.captured(1);
    }
    return {};
}

// Twelve workstations fetch and commit groups of three rows in numbered
// transactions when the server is told to stop: it ends by itself with
// status 0, every commit it acknowledged is saved, and no group is saved in
// part.
void TstAppServerAbuse::stopUnderLoadKeepsEveryAcknowledgedCommit()
{
    QProcess server;
    const QString url = startProgram(server);
    QVERIFY2(!url.isEmpty(), server.readAllStandardError().constData());
    const int stations = 12;
    std::mutex ackMutex;
    std::set<int> acknowledged;  // group numbers: station * 100000 + round
    std::atomic<int> running{0};
    std::vector<QThread*> threads;
    for (int w = 1; w <= stations; ++w) {
        threads.push_back(QThread::create([&, w] {
            try {
                remote::SoapConnection c;
                c.setUrl(url);
                c.setKey(m_key);
                c.connectToServer();
                dataset::Provider* p = c.provider(QStringLiteral("DPSelect"));
                RowCounter sink;
                ++running;
                for (int round = 1;; ++round) {
                    const int group = w * 100000 + round;
                    c.startTransaction(round);
                    for (int j = 0; j < 3; ++j) {
                        p->execute(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (?, 'carga')"),
                                   {group * 10 + j}, round);
                        p->fetch(QStringLiteral("SELECT CODIGO FROM CLASSES WHERE CODIGO BETWEEN ? AND ?"),
                                 {w * 1000000, w * 1000000 + 999999}, round, sink);
                    }
                    c.commit(round);
                    std::lock_guard lock(ackMutex);
                    acknowledged.insert(group);
                }
            } catch (const std::exception&) {
                // The server went away: what it acknowledged is checked below.
            }
        }));
        threads.back()->start();
    }
    QTRY_COMPARE_WITH_TIMEOUT(running.load(), stations, 20000);
    QTest::qWait(1500);
    ::kill(pid_t(server.processId()), SIGTERM);
    const bool ended = server.waitForFinished(40000);
    if (!ended) server.kill();
    for (QThread* t : threads) {
        QVERIFY(t->wait(60000));
        delete t;
    }
    const QByteArray err = server.readAllStandardError();
    QVERIFY2(ended, "the server did not stop");
    QVERIFY2(server.exitStatus() == QProcess::NormalExit, err.right(2000).constData());
    QCOMPARE(server.exitCode(), 0);
    QVERIFY2(err.contains("encerrado;"), err.right(2000).constData());
    QVERIFY2(acknowledged.size() > size_t(stations), qPrintable(QString::number(acknowledged.size())));

    std::map<int, int> saved;  // group -> rows
    {
        auto& att = m_db->attachment();
        auto tra = att.startTransaction(true);
        auto st = att.prepare(*tra, QStringLiteral("SELECT CODIGO FROM CLASSES WHERE CODIGO >= 1000000"));
        auto rs = st->open(*tra);
        while (rs->next()) ++saved[int(rs->valueAt(0).toLongLong() / 10)];
    }
    for (const auto& [group, rows] : saved) QVERIFY2(rows == 3, qPrintable(QStringLiteral("group %1: %2 rows").arg(group).arg(rows)));
    for (int group : acknowledged) QVERIFY2(saved.count(group), qPrintable(QStringLiteral("group %1 lost").arg(group)));
    QVERIFY(saved.size() <= acknowledged.size() + stations);  // at most the commits in flight, unacknowledged
    m_db->exec(QStringLiteral("DELETE FROM CLASSES WHERE CODIGO >= 1000000"));
}

// A statement that would run for minutes: the first signal waits for it
// (here for a second), a second signal does not wait at all; either way the
// server cancels it and ends with status 0, without an abort.
void TstAppServerAbuse::secondSignalStopsAtOnce()
{
    for (const bool twice : {false, true}) {
        QProcess server;
        const QString url = startProgram(server, twice ? QByteArray("TempoEncerramento=60\n") : QByteArray("TempoEncerramento=1\n"));
        QVERIFY2(!url.isEmpty(), server.readAllStandardError().constData());
        QString error = QStringLiteral("not run");
        QThread* slow = QThread::create([&] {
            try {
                remote::SoapConnection a;
                a.setUrl(url);
                a.setKey(m_key);
                a.connectToServer();
                a.provider(QStringLiteral("DPSelect"))
                    ->execute(QStringLiteral("SELECT FIRST 1 1 AS LENTA FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, "
                                             "RDB$FIELDS D, RDB$FIELDS E WHERE DATEDIFF(SECOND FROM CURRENT_TIMESTAMP "
                                             "TO CAST('NOW' AS TIMESTAMP)) + 0 * CHAR_LENGTH(E.RDB$FIELD_NAME) >= 300"),
                              {}, 0);
                error.clear();
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
        });
        slow->start();
        QTest::qWait(1500);  // the statement is running
        QElapsedTimer t;
        t.start();
        ::kill(pid_t(server.processId()), SIGTERM);
        if (twice) {
            QTest::qWait(300);
            ::kill(pid_t(server.processId()), SIGTERM);
        }
        const bool ended = server.waitForFinished(30000);
        const qint64 ms = t.elapsed();
        if (!ended) server.kill();
        QVERIFY(slow->wait(30000));
        delete slow;
        const QByteArray err = server.readAllStandardError();
        QVERIFY2(ended, "the server did not stop");
        QVERIFY2(ms < 8000, qPrintable(QString::number(ms)));
        QVERIFY2(server.exitStatus() == QProcess::NormalExit, err.right(2000).constData());
        QCOMPARE(server.exitCode(), 0);
        QVERIFY2(!err.contains("Fatal"), err.right(2000).constData());
        QVERIFY2(err.contains("canceladas"), err.right(2000).constData());
        QVERIFY2(!error.isEmpty() && error != QLatin1String("not run"), qPrintable(error));  // the workstation heard of it
    }
}

// ---------------------------------------------------------------- statements

void TstAppServerAbuse::startAsItsOwnUser()
{
    static bool granted = false;
    if (!granted) {
        admin::grantAppServerRights(m_db->attachment(), QString::fromLatin1(admin::kAppServerUser));
        granted = true;
    }
    startServer([](Settings& s) {
        s.user = QString::fromLatin1(admin::kAppServerUser);
        s.allowAdministrator = false;
    });
}

QString TstAppServerAbuse::schema()
{
    return test::selectValue(m_db->attachment(),
                             QStringLiteral("SELECT (SELECT COUNT(*) FROM RDB$RELATIONS) || '/' || (SELECT COUNT(*) FROM "
                                            "RDB$PROCEDURES) || '/' || (SELECT COUNT(*) FROM RDB$USER_PRIVILEGES) || '/' || "
                                            "(SELECT COUNT(*) FROM CLASSES) FROM RDB$DATABASE"))
        .toString();
}

void TstAppServerAbuse::statementsBeyondTheProgramsAreRefused_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("refusal");
    const QString psql = QStringLiteral("EXECUTE BLOCK");
    const QString other = QStringLiteral("executa apenas consultas");
    // As SYSDBA on the database's own file: an embedded engine checks no password.
    const QString body = QStringLiteral("AS BEGIN EXECUTE STATEMENT 'CREATE TABLE INTRUSA (A INTEGER)' ON EXTERNAL '%1' "
                                        "AS USER 'SYSDBA' PASSWORD 'x'; END")
                             .arg(m_db->path());
    const QString block = QStringLiteral("EXECUTE BLOCK ") + body;
    QTest::newRow("block as SYSDBA") << "Execute" << block << psql;
    QTest::newRow("lower case") << "Execute" << block.toLower().replace(m_db->path().toLower(), m_db->path()) << psql;
    QTest::newRow("blanks before") << "Execute" << QStringLiteral(" \t\r\n  ") + block << psql;
    QTest::newRow("-- comment before") << "Execute" << QStringLiteral("-- SELECT\n") + block << psql;
    QTest::newRow("/* */ comment before") << "Execute" << QStringLiteral("/* SELECT */") + block << psql;
    QTest::newRow("comment between the words") << "Execute" << QStringLiteral("EXECUTE/*x*/BLOCK ") + body << psql;
    QTest::newRow("line comment between the words") << "Execute" << QStringLiteral("EXECUTE -- x\nBLOCK ") + body << psql;
    QTest::newRow("-- ended by a carriage return") << "Execute" << QStringLiteral("-- x\r") + block << psql;
    QTest::newRow("/* inside /* */") << "Execute" << QStringLiteral("/* /* */ ") + block + QStringLiteral(" */") << psql;
    QTest::newRow("-- inside /* */") << "Execute" << QStringLiteral("/* -- */") + block << psql;
    QTest::newRow("/* inside --") << "Execute" << QStringLiteral("-- /*\n") + block << psql;
    QTest::newRow("parenthesis before") << "Execute" << QStringLiteral("(") + block << psql;
    QTest::newRow("selectable block, fetched")
        << "Fetch" << QStringLiteral("EXECUTE BLOCK RETURNS (A INTEGER) AS BEGIN EXECUTE STATEMENT 'SELECT COUNT(*) FROM "
                                     "SEC$USERS' ON EXTERNAL '%1' AS USER 'SYSDBA' PASSWORD 'x' INTO :A; SUSPEND; END")
                         .arg(m_db->path())
        << psql;
    QTest::newRow("block, described") << "Describe" << block << psql;
    QTest::newRow("administrator role granted") << "Execute" << QStringLiteral("GRANT RDB$ADMIN TO VITARO_APPSERVER") << other;
    QTest::newRow("role set") << "Execute" << QStringLiteral("SET ROLE RDB$ADMIN") << other;
    QTest::newRow("trusted role") << "Execute" << QStringLiteral("SET TRUSTED ROLE") << other;
    QTest::newRow("table created") << "Execute" << QStringLiteral("CREATE TABLE INTRUSA (A INTEGER)") << other;
    QTest::newRow("procedure with a block body")
        << "Execute" << QStringLiteral("CREATE OR ALTER PROCEDURE INTRUSA ") + body << other;
    QTest::newRow("transaction ended") << "Execute" << QStringLiteral("COMMIT") << other;
    QTest::newRow("quoted first word") << "Execute" << QStringLiteral("\"EXECUTE\" BLOCK ") + body << other;
    QTest::newRow("EXECUTE STATEMENT alone") << "Execute" << QStringLiteral("EXECUTE STATEMENT 'DELETE FROM CLASSES'") << other;
    QTest::newRow("letter outside ASCII") << "Execute" << QStringLiteral("ＥXECUTE BLOCK ") + body << other;
}

// Whatever the dress, nothing but the program's kinds of statement reaches
// the engine: the workstation hears why, in a fault of the statement (not
// of the connection), nothing changed in the database, and the log says it
// was refused.
void TstAppServerAbuse::statementsBeyondTheProgramsAreRefused()
{
    QFETCH(QString, operation);
    QFETCH(QString, sql);
    QFETCH(QString, refusal);
    startAsItsOwnUser();
    const QString before = schema();
    auto c = client();
    RowCounter sink;
    try {
        dataset::Provider* p = c->provider(QStringLiteral("DPSelect"));
        if (operation == QLatin1String("Fetch")) p->fetch(sql, {}, 0, sink);
        else if (operation == QLatin1String("Describe")) p->describe(sql, {}, 0);
        else p->execute(sql, {}, 0);
        QFAIL("the statement was run");
    } catch (const remote::RemoteError& e) {
        QFAIL(qPrintable(e.message()));
    } catch (const firebird::Error& e) {
        QVERIFY2(!e.isDatabaseError(), qPrintable(e.message()));
        QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
    }
    QCOMPARE(schema(), before);
    const QString log = m_server->logLines().join(QLatin1Char('\n'));
    QVERIFY2(log.contains(operation + QStringLiteral(" DPSelect")) && log.contains(QStringLiteral("recusado: instrução não permitida")),
             qPrintable(log));
    QVERIFY(oneRowFetch(*c) >= 0);  // the session goes on
}

void TstAppServerAbuse::statementsOfTheProgramRunHoweverWritten_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("lower case") << "select 1 from rdb$database";
    QTest::newRow("blanks and comments before") << " \n/* EXECUTE BLOCK */ -- EXECUTE BLOCK\n\tSELECT 1 FROM RDB$DATABASE";
    QTest::newRow("the words in a literal") << "SELECT 'EXECUTE BLOCK -- /*' FROM RDB$DATABASE";
    QTest::newRow("the words as a quoted name") << "SELECT 1 AS \"EXECUTE BLOCK\" FROM RDB$DATABASE";
    QTest::newRow("common table expression") << "WITH R AS (SELECT 1 AS A FROM RDB$DATABASE) SELECT A FROM R";
    QTest::newRow("update or insert") << "UPDATE OR INSERT INTO CLASSES (CODIGO, SECAO) VALUES (77, 'x') MATCHING (CODIGO) "
                                         "RETURNING CODIGO";
}

// The forms the program's statements take keep running, the server's own
// database user doing them.
void TstAppServerAbuse::statementsOfTheProgramRunHoweverWritten()
{
    QFETCH(QString, sql);
    startAsItsOwnUser();
    auto c = client();
    RowCounter sink;
    c->provider(QStringLiteral("DPSelect"))->fetch(sql, {}, 0, sink);
    QCOMPARE(sink.rows, 1);
}

QTEST_GUILESS_MAIN(TstAppServerAbuse)
#include "tst_appserver_abuse.moc"
