// The application server's HTTP side over real sockets, as a careful server
// speaks HTTP: only its path is served, where a body ends is said once, a
// chunked body past the maximum is answered 413 like an announced one, and
// HTTPS is TLS 1.2 or later. Connections that wait out a wrong key are the
// first closed when the server is crowded, and the table of wrong keys
// costs the same with 60,000 addresses in it. What requests hold in memory
// is counted in a shared budget, reading an envelope by what it makes of it
// rather than by its bytes; answers have a budget of their own, and a
// client that does not read its answer is dropped and the answer freed.

#include "appserver/AppServer.h"
#include "appserver/ServerThread.h"
#include "appserver/WrongKeys.h"
#include "platform/firebird/Firebird.h"
#include "platform/remote/SoapConnection.h"
#include "tests/appserver/RawHttp.h"
#include "tests/appserver/ServerCase.h"
#include "tests/fixtures/AppServerSettings.h"
#include "tests/fixtures/TestDatabase.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

using namespace vitaro;
using namespace vitaro::test;
using appserver::ServerThread;
using appserver::Settings;

namespace {

// A fetch's destination that keeps nothing but the number of rows.
struct RowCounter : dataset::FetchSink {
    QVector<int> beginFetch(const QVector<dataset::FieldDef>& columns) override { return QVector<int>(columns.size(), 0); }
    void fetchRow(const firebird::ResultSet&) override { ++rows; }
    void fetchValues(const QVector<QVariant>&) override { ++rows; }
    int rows = 0;
};

// A statement whose answer is some `rows` lines of a little over a hundred
// bytes each.
QString manyRows(int rows)
{
    return QStringLiteral("WITH RECURSIVE D (N) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM D WHERE N < 1000) "
                          "SELECT A.N * 1000 + B.N, CAST(LPAD('', 100, 'x') AS VARCHAR(100)) FROM D A, "
                          "(SELECT FIRST %1 N FROM D) B")
        .arg(rows / 1000);
}

QByteArray elements(const QByteArray& element, qsizetype bytes)
{
    QByteArray out;
    out.reserve(bytes + element.size());
    while (out.size() < bytes) out += element;
    return out;
}

QByteArray executeWith(const QByteArray& sql, const QByteArray& params)
{
    return "<v:Execute><provider>DPSelect</provider><transaction>0</transaction><sql>" + sql + "</sql><params>" + params +
           "</params></v:Execute>";
}

// Connections from the addresses given, each sending a request with a wrong
// key and waiting for its answer; those that end come back at once, as an
// attacker's would. Notes how long each one lived and whether it was
// answered.
class WrongKeySenders : public QObject {
public:
    WrongKeySenders(quint16 port, const QStringList& addresses, int each) : m_port(port)
    {
        m_clock.start();
        for (const QString& a : addresses) {
            for (int i = 0; i < each; ++i) open(a);
        }
        connect(&m_tick, &QTimer::timeout, this, [this] {
            for (size_t i = 0; i < m_sockets.size(); ++i) {
                Sender& s = m_sockets[i];
                if (s.socket->bytesAvailable() > 0) s.answered = true;
                s.socket->readAll();
                if (s.socket->state() != QAbstractSocket::UnconnectedState) continue;
                const qint64 lived = m_clock.elapsed() - s.since;
                if (s.answered) {
                    ++answered;
                } else {
                    ++closedUnanswered;
                    longestUnanswered = std::max(longestUnanswered, lived);
                }
                const QString from = s.from;
                m_sockets[i] = start(from);
            }
        });
        m_tick.start(100);
    }
    // The longest that a connection still open has waited so far.
    qint64 longestOpen() const
    {
        qint64 longest = 0;
        for (const Sender& s : m_sockets) {
            if (s.socket->state() == QAbstractSocket::ConnectedState && !s.answered) {
                longest = std::max(longest, m_clock.elapsed() - s.since);
            }
        }
        return longest;
    }
    int answered = 0;
    int closedUnanswered = 0;
    qint64 longestUnanswered = 0;

private:
    struct Sender {
        std::unique_ptr<QTcpSocket> socket;
        QString from;
        qint64 since = 0;
        bool answered = false;
    };
    void open(const QString& from) { m_sockets.push_back(start(from)); }
    Sender start(const QString& from)
    {
        Sender s;
        s.socket = std::make_unique<QTcpSocket>();
        s.from = from;
        s.since = m_clock.elapsed();
        s.socket->bind(QHostAddress(from));
        s.socket->connectToHost(QHostAddress::LocalHost, m_port);
        s.socket->write(headers("Bearer chave-errada", "Content-Length: 0\r\n"));
        return s;
    }
    quint16 m_port;
    QElapsedTimer m_clock;
    std::vector<Sender> m_sockets;
    QTimer m_tick;
};

// A connection that sends a request and never reads what comes back; its
// receive buffer is made small, so that the answer stays with the server.
class NonReader {
public:
    NonReader(quint16 port, const QByteArray& request)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
        for (qsizetype at = 0; at < request.size();) {
            const ssize_t n = ::send(m_fd, request.constData() + at, size_t(request.size() - at), MSG_NOSIGNAL);
            if (n <= 0) return;
            at += n;
        }
    }
    ~NonReader() { ::close(m_fd); }
    NonReader(const NonReader&) = delete;
    NonReader& operator=(const NonReader&) = delete;

private:
    int m_fd = -1;
};

}  // namespace

class TstAppServerFront : public QObject, protected test::ServerCase {
    Q_OBJECT

public:
    TstAppServerFront() : ServerCase([](Settings& s) { s.maxBodyBytes = 1024 * 1024; }) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void headersRefusedAsACarefulServerWould_data();
    void headersRefusedAsACarefulServerWould();
    void chunkedBodyPastTheMaximumIsAnswered();
    void tlsBeforeOnePointTwoIsRefused_data();
    void tlsBeforeOnePointTwoIsRefused();

    void wrongKeysAreClosedFirstWhenCrowded();
    void wrongKeyTableCostsTheSameWhenLarge();

    void readingIsCountedByWhatItMakes_data();
    void readingIsCountedByWhatItMakes();
    void readingWaitsForRoomInTheSharedBudget();
    void answersShareABudgetAndNonReadersAreDropped();

private:
    appserver::AppServer::MemoryInUse memoryInUse();

    QTemporaryDir m_files;
    QString m_certificate, m_privateKey;  // for HTTPS, when openssl made them
};

void TstAppServerFront::initTestCase()
{
    openDatabase();
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) return;
    m_certificate = m_files.filePath(QStringLiteral("servidor.pem"));
    m_privateKey = m_files.filePath(QStringLiteral("servidor.key"));
    QProcess p;
    p.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                      QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                      QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"), m_privateKey, QStringLiteral("-out"),
                      m_certificate});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
}

void TstAppServerFront::cleanupTestCase()
{
    m_db.reset();
}

void TstAppServerFront::init()
{
    m_key = appserver::generateKey();
}

void TstAppServerFront::cleanup()
{
    m_server.reset();
}

appserver::AppServer::MemoryInUse TstAppServerFront::memoryInUse()
{
    appserver::AppServer::MemoryInUse m;
    m_server->invoke([&](appserver::AppServer& s) { m = s.memoryInUse(); });
    return m;
}

// ---------------------------------------------------------------- HTTP

void TstAppServerFront::headersRefusedAsACarefulServerWould_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    const QByteArray key = "Bearer KEY";
    const QByteArray none = "Content-Length: 0\r\n";
    const QByteArray chunked = "Transfer-Encoding: chunked\r\n";
    const QByteArray lastChunk = "0\r\n\r\n";
    // An empty body is no envelope: 500 is a request that was served.
    QTest::newRow("the program's path") << QByteArray("/soap") << key << none << QByteArray() << 500;
    QTest::newRow("a query after it") << QByteArray("/soap?x=1") << key << none << QByteArray() << 500;
    QTest::newRow("the root") << QByteArray("/") << key << none << QByteArray() << 404;
    QTest::newRow("another path") << QByteArray("/admin") << key << none << QByteArray() << 404;
    QTest::newRow("another path, without a key") << QByteArray("/admin") << QByteArray() << none << QByteArray() << 404;
    QTest::newRow("a slash after it") << QByteArray("/soap/") << key << none << QByteArray() << 404;
    QTest::newRow("below it") << QByteArray("/soap/x") << key << none << QByteArray() << 404;
    QTest::newRow("in capitals") << QByteArray("/SOAP") << key << none << QByteArray() << 404;
    QTest::newRow("chunked") << QByteArray("/soap") << key << chunked << lastChunk << 500;
    QTest::newRow("chunked, in capitals") << QByteArray("/soap") << key << QByteArray("Transfer-Encoding: CHUNKED\r\n")
                                          << lastChunk << 500;
    QTest::newRow("length and chunked") << QByteArray("/soap") << key << "Content-Length: 5\r\n" + chunked
                                        << "5\r\nabcde\r\n" + lastChunk << 400;
    QTest::newRow("chunked and length") << QByteArray("/soap") << key << chunked + "Content-Length: 5\r\n"
                                        << "5\r\nabcde\r\n" + lastChunk << 400;
    QTest::newRow("length and chunked, without a key") << QByteArray("/soap") << QByteArray()
                                                       << "Content-Length: 5\r\n" + chunked << QByteArray() << 400;
    QTest::newRow("a coding other than chunked") << QByteArray("/soap") << key << QByteArray("Transfer-Encoding: gzip\r\n")
                                                 << QByteArray() << 501;
    QTest::newRow("chunked twice") << QByteArray("/soap") << key << chunked + chunked << lastChunk << 501;
    QTest::newRow("chunked after another coding") << QByteArray("/soap") << key
                                                  << QByteArray("Transfer-Encoding: gzip, chunked\r\n") << lastChunk << 501;
}

// Refused from the headers, with an answer, whatever the body.
void TstAppServerFront::headersRefusedAsACarefulServerWould()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, authorization);
    QFETCH(QByteArray, extra);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    startServer();
    authorization.replace("KEY", m_key.toUtf8());
    const Raw r = exchange(m_server->port(), headers(authorization, extra + "Connection: close\r\n", path) + body);
    QCOMPARE(r.status, status);
    QVERIFY(r.closed);
    if (status == 404) {
        QVERIFY2(r.body.contains("/soap"), r.body.constData());  // says where the server answers
        QVERIFY(m_server->logLines().join(QLatin1Char('\n')).contains(QLatin1String("recusado: caminho desconhecido")));
    }
}

// A chunked body that passes the maximum is read on without being kept and
// answered as an announced one would be, 413, saying the limit; one that
// does not end is closed. A chunked body within the maximum is served.
void TstAppServerFront::chunkedBodyPastTheMaximumIsAnswered()
{
    startServer();
    const QByteArray chunk = QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, 'a') + "\r\n";
    QByteArray beyond;
    for (int i = 0; i < 24; ++i) beyond += chunk;  // 1.5 MB
    const Raw refused = exchange(m_server->port(), headers("Bearer " + m_key.toUtf8(), "Transfer-Encoding: chunked\r\n") +
                                                       beyond + "0\r\n\r\n");
    QCOMPARE(refused.status, 413);
    QVERIFY(refused.closed);
    QVERIFY2(refused.body.contains("o limite é de 1 MB"), refused.body.constData());
    QVERIFY(m_server->logLines().join(QLatin1Char('\n')).contains(QLatin1String("recusado: corpo grande demais")));
    QTRY_COMPARE(memoryInUse().requests, 0);

    // Endless: closed after a few times the maximum, unanswered.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, m_server->port());
    QVERIFY(s.waitForConnected(5000));
    s.write(headers("Bearer " + m_key.toUtf8(), "Transfer-Encoding: chunked\r\n"));
    qint64 sent = 0;
    QElapsedTimer t;
    t.start();
    while (s.state() == QAbstractSocket::ConnectedState && t.elapsed() < 20000 && sent < 64 * 1024 * 1024) {
        if (s.bytesToWrite() < 1024 * 1024) {
            s.write(chunk);
            sent += 64 * 1024;
        }
        s.waitForBytesWritten(20);
        s.waitForReadyRead(1);
    }
    QVERIFY2(s.state() != QAbstractSocket::ConnectedState, "the connection stayed open");
    QVERIFY2(sent < 16 * 1024 * 1024, qPrintable(QString::number(sent)));
    QVERIFY(!s.readAll().startsWith("HTTP"));

    const QByteArray ping = envelopeWith("<v:Ping/>");
    const Raw served = exchange(m_server->port(), headers("Bearer " + m_key.toUtf8(), "Transfer-Encoding: chunked\r\n"
                                                                                      "Connection: close\r\n") +
                                                      QByteArray::number(ping.size(), 16) + "\r\n" + ping + "\r\n0\r\n\r\n");
    QCOMPARE(served.status, 200);
    QVERIFY(served.body.contains("PingResponse"));
}

void TstAppServerFront::tlsBeforeOnePointTwoIsRefused_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("TLS 1.0") << "-tls1" << false;
    QTest::newRow("TLS 1.1") << "-tls1_1" << false;
    QTest::newRow("TLS 1.2") << "-tls1_2" << true;
    QTest::newRow("TLS 1.3") << "-tls1_3" << true;
}

// A client that offers only that version of TLS (and any cipher, however
// weak, its library would otherwise refuse to offer).
void TstAppServerFront::tlsBeforeOnePointTwoIsRefused()
{
    QFETCH(QString, version);
    QFETCH(bool, accepted);
    if (m_certificate.isEmpty()) QSKIP("openssl is needed to make a certificate and to speak the old versions");
    startServer([&](Settings& s) {
        s.certificate = m_certificate;
        s.privateKey = m_privateKey;
    });
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OPENSSL_CONF"), QStringLiteral("/dev/null"));  // no system-wide minimum of its own
    p.setProcessEnvironment(env);
    QStringList arguments = {QStringLiteral("s_client"), QStringLiteral("-connect"),
                             QStringLiteral("127.0.0.1:%1").arg(m_server->port()), version, QStringLiteral("-brief")};
    if (version != QLatin1String("-tls1_3")) arguments << QStringLiteral("-cipher") << QStringLiteral("ALL:@SECLEVEL=0");
    p.start(QStringLiteral("openssl"), arguments);
    QVERIFY(p.waitForStarted());
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    const bool established = out.contains(QLatin1String("CONNECTION ESTABLISHED"));
    QVERIFY2(established == accepted, qPrintable(out));
}

// ---------------------------------------------------------------- wrong keys

// Connections from four addresses keep sending wrong keys, each waiting
// (up to ten seconds) for its refusal and coming back as soon as it ends;
// with three quarters of the connections taken, those waiting are closed
// unanswered at once instead of holding their descriptors, and workstations
// connecting anew are served all along.
void TstAppServerFront::wrongKeysAreClosedFirstWhenCrowded()
{
    raiseFileLimit();
    startServer([](Settings& s) {
        s.maxConnections = 40;
        s.wrongKeyMaxDelayMs = 10000;
        s.headerTimeoutSeconds = 30;
    });
    WrongKeySenders senders(m_server->port(), loopbackAddresses(2, 4), 9);  // 36, below the limit
    QElapsedTimer t;
    t.start();
    qint64 slowest = 0;
    while (t.elapsed() < 3000) {
        QElapsedTimer one;
        one.start();
        auto c = client();  // a workstation coming in anew
        RowCounter sink;
        c->provider(QStringLiteral("DPSelect"))->fetch(QStringLiteral("SELECT 1 FROM RDB$DATABASE"), {}, 0, sink);
        QCOMPARE(sink.rows, 1);
        slowest = std::max(slowest, one.elapsed());
        QTest::qWait(100);
    }
    QVERIFY2(slowest < 1000, qPrintable(QString::number(slowest)));
    QVERIFY2(senders.closedUnanswered > 36, qPrintable(QString::number(senders.closedUnanswered)));
    QVERIFY2(senders.longestUnanswered < 1500, qPrintable(QString::number(senders.longestUnanswered)));
    QVERIFY2(senders.longestOpen() < 1500, qPrintable(QString::number(senders.longestOpen())));
    QVERIFY(m_server->logLines().join(QLatin1Char('\n')).contains(
        QStringLiteral("recusado: chave incorreta; conexão encerrada sem resposta (servidor cheio)")));
}

// 60,000 addresses with a wrong key each in the last minute: a further
// wrong key from each of them costs no more than the first ones did, not a
// look at every address known. The waits double per address (an IPv6
// address counting by its /64 network), an address is forgiven a minute
// after its last wrong key, and the table holds a bounded number of them.
void TstAppServerFront::wrongKeyTableCostsTheSameWhenLarge()
{
    using appserver::WrongKeys;
    using namespace std::chrono_literals;
    WrongKeys table(5000);
    const WrongKeys::Clock::time_point t0 = WrongKeys::Clock::now();
    auto v4 = [](int i) { return WrongKeys::keyOf(QHostAddress(quint32(0x0A000000 + i))); };
    constexpr int kAddresses = 60000;
    QElapsedTimer t;
    t.start();
    int wrong = 0;
    for (int i = 0; i < kAddresses; ++i) wrong += table.delayFor(v4(i), t0) == 100 ? 0 : 1;
    const qint64 filling = t.elapsed();
    QCOMPARE(wrong, 0);
    QCOMPARE(table.size(), size_t(kAddresses));
    t.restart();
    for (int round = 2; round <= 4; ++round) {
        for (int i = 0; i < kAddresses; ++i) wrong += table.delayFor(v4(i), t0 + 1s) == (100 << (round - 1)) ? 0 : 1;
    }
    const qint64 again = t.elapsed();
    QCOMPARE(wrong, 0);
    // Three rounds over 60,000 addresses; a look at each address known
    // at every call would be 10^10 steps.
    QVERIFY2(again < 3000 + 10 * filling, qPrintable(QStringLiteral("%1 ms, filling %2 ms").arg(again).arg(filling)));

    QCOMPARE(table.delayFor(v4(0), t0 + 1s), 1600);
    for (int i = 0; i < 10; ++i) table.delayFor(v4(0), t0 + 1s);
    QCOMPARE(table.delayFor(v4(0), t0 + 1s), 5000);                       // at most the limit
    QCOMPARE(table.delayFor(v4(0), t0 + 1s + WrongKeys::kForgiveAfter + 1ms), 100);  // forgiven
    QCOMPARE(table.size(), size_t(1));                                    // the others with it

    const auto a = WrongKeys::keyOf(QHostAddress(QStringLiteral("2001:db8:1:2::10")));
    const auto sameNetwork = WrongKeys::keyOf(QHostAddress(QStringLiteral("2001:db8:1:2:ffff::99")));
    const auto otherNetwork = WrongKeys::keyOf(QHostAddress(QStringLiteral("2001:db8:1:3::10")));
    QCOMPARE(table.delayFor(a, t0 + 2min), 100);
    QCOMPARE(table.delayFor(sameNetwork, t0 + 2min), 200);
    QCOMPARE(table.delayFor(otherNetwork, t0 + 2min), 100);
    QCOMPARE(WrongKeys::keyOf(QHostAddress(QStringLiteral("::ffff:10.0.0.7"))), v4(7));

    for (size_t i = 0; i < WrongKeys::kMaxAddresses + 10; ++i) table.delayFor(v4(int(i)), t0 + 3min);
    QCOMPARE(table.size(), WrongKeys::kMaxAddresses);
}

// ---------------------------------------------------------------- memory

void TstAppServerFront::readingIsCountedByWhatItMakes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QByteArray params;
    for (int i = 0; i < 70000; ++i) params += "<p t=\"i\">1</p>";
    QTest::newRow("0.73 MB of empty elements") << envelopeWith("<v:Ping>" + elements("<a/>", 730 * 1024) + "</v:Ping>")
                                               << 413;
    QTest::newRow("70,000 parameters in 0.93 MB") << envelopeWith(executeWith("SELECT 1 FROM RDB$DATABASE", params)) << 413;
    QTest::newRow("empty elements in a header") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope "
                                                   "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Header>" +
                                                       elements("<a/>", 730 * 1024) + "</s:Header><s:Body/></s:Envelope>"
                                                << 413;
    // A long value is read: its bytes cost a few times their size, not
    // fifty.
    QTest::newRow("a text of 0.9 MB") << envelopeWith(executeWith("SELECT 1 FROM RDB$DATABASE WHERE CHAR_LENGTH(CAST(? AS "
                                                                  "BLOB SUB_TYPE TEXT)) > 0",
                                                                  "<p t=\"s\">" + QByteArray(900 * 1024, 'x') + "</p>"))
                                      << 200;
    QTest::newRow("twenty parameters") << envelopeWith(executeWith("SELECT 1 FROM RDB$DATABASE WHERE 20 = ?" +
                                                                       QByteArray(" + 0 * ?").repeated(19),
                                                                   QByteArray("<p t=\"i\">1</p>").repeated(20)))
                                       << 200;
}

// Bodies well within the maximum that would make the reader allocate
// dozens of times their size are refused as too large for the memory the
// server gives requests, before the statement runs, and the memory they
// held is given back.
void TstAppServerFront::readingIsCountedByWhatItMakes()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    startServer([](Settings& s) { s.requestMemoryBytes = 16 * 1024 * 1024; });
    QVERIFY(body.size() < 1024 * 1024);
    const Raw r = exchange(m_server->port(), post(m_key, body));
    QCOMPARE(r.status, status);
    if (status == 413) {
        QVERIFY2(r.body.contains("Requisição grande demais"), r.body.constData());
        QVERIFY(m_server->logLines().join(QLatin1Char('\n')).contains(
            QStringLiteral("recusado: envelope grande demais para a memória")));
    }
    QTRY_COMPARE(memoryInUse().requests, 0);
}

// Fourteen requests hold most of the requests' budget with the bodies they
// announced and have not sent: an envelope whose reading would need more
// than is left waits its turn (503, saying to try again) while small
// requests go on, and is read once the others have gone.
void TstAppServerFront::readingWaitsForRoomInTheSharedBudget()
{
    startServer([](Settings& s) { s.requestMemoryBytes = 16 * 1024 * 1024; });
    std::vector<std::unique_ptr<QTcpSocket>> holders;
    for (int i = 0; i < 14; ++i) {
        holders.push_back(std::make_unique<QTcpSocket>());
        holders.back()->connectToHost(QHostAddress::LocalHost, m_server->port());
        QVERIFY(holders.back()->waitForConnected(5000));
        holders.back()->write(headers("Bearer " + m_key.toUtf8(), "Content-Length: 1048576\r\n"));
    }
    QTRY_VERIFY(memoryInUse().requests >= 13 * 1024 * 1024);
    QByteArray params;
    for (int i = 0; i < 20000; ++i) params += "<p t=\"i\">1</p>";
    const QByteArray heavy = post(m_key, envelopeWith(executeWith("SELECT 1 FROM RDB$DATABASE", params)));
    const Raw refused = exchange(m_server->port(), heavy);
    QCOMPARE(refused.status, 503);
    QVERIFY2(refused.body.contains("tente de novo em instantes"), refused.body.constData());
    QVERIFY(m_server->logLines().join(QLatin1Char('\n')).contains(QStringLiteral("recusado: memória das requisições ocupada")));
    auto c = client();
    RowCounter sink;
    c->provider(QStringLiteral("DPSelect"))->fetch(QStringLiteral("SELECT 1 FROM RDB$DATABASE"), {}, 0, sink);
    QCOMPARE(sink.rows, 1);

    holders.clear();
    QTRY_COMPARE(memoryInUse().requests, 0);
    const Raw read = exchange(m_server->port(), heavy);
    QCOMPARE(read.status, 200);  // read and run
}

// Two workstations ask for answers of about 8 MB and never read them: they
// hold most of the answers' budget, and a third asking as much is refused,
// saying to try again; once the sending stalled for TempoCorpo the two are
// dropped, their answers freed, and the third is served.
void TstAppServerFront::answersShareABudgetAndNonReadersAreDropped()
{
    startServer([](Settings& s) {
        s.maxAnswerBytes = 16 * 1024 * 1024;
        s.answerMemoryBytes = 24 * 1024 * 1024;
        s.bodyTimeoutSeconds = 2;
    });
    const QString sql = manyRows(75000);
    QByteArray escaped = sql.toUtf8();
    escaped.replace("<", "&lt;");
    const QByteArray fetch = post(m_key, envelopeWith("<v:Fetch><provider>DPSelect</provider><transaction>0</transaction>"
                                                      "<sql>" + escaped + "</sql></v:Fetch>"));
    NonReader first(m_server->port(), fetch);
    NonReader second(m_server->port(), fetch);
    QTRY_VERIFY_WITH_TIMEOUT(memoryInUse().answers >= 16 * 1024 * 1024, 30000);

    auto c = client();
    RowCounter sink;
    try {
        c->provider(QStringLiteral("DPSelect"))->fetch(sql, {}, 0, sink);
        QFAIL("the third answer was built beside the two held");
    } catch (const remote::RemoteError& e) {
        QFAIL(qPrintable(e.message()));
    } catch (const firebird::Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("outras respostas grandes; tente de novo em instantes")),
                 qPrintable(e.message()));
    }
    QVERIFY(m_server->logLines().join(QLatin1Char('\n')).contains(QStringLiteral("recusado: memória das respostas ocupada")));

    QTRY_COMPARE_WITH_TIMEOUT(m_server->logLines().filter(QStringLiteral("a resposta não foi lida a tempo")).size(), 2, 20000);
    QTRY_COMPARE(memoryInUse().answers, 0);
    RowCounter all;
    c->provider(QStringLiteral("DPSelect"))->fetch(sql, {}, 0, all);
    QCOMPARE(all.rows, 75000);
}

QTEST_GUILESS_MAIN(TstAppServerFront)
#include "tst_appserver_front.moc"
