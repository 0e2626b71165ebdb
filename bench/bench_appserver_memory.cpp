// The application server's memory under bursts that key holders can send:
// the resident size of the vitaro-appserver process (sampled every 10 ms
// from /proc) before, at the height of and after each burst:
//
//   1. one body of 0.73 MB holding nothing but empty elements;
//   2. 32 bodies of 0.93 MB with 70,000 parameters each, at once;
//   3. four fetches of about 238 MB each at once, read by their clients;
//   4. eight fetches of about 119 MB each whose clients never read, held
//      until the server drops them.
//
// "After" is three seconds after the burst ended (for the fourth, after the
// server dropped the last of its connections). Each burst's answers are
// counted by their HTTP status.
//
//   bench_appserver_memory [SERVER-PROGRAM]
//
// SERVER-PROGRAM defaults to the vitaro-appserver built beside this one;
// naming another (an older build) compares them on the same bursts.
// VITARO_BENCH_SERVER_SETTINGS adds lines to the server's settings file,
// separated by ';'.

#include "tools/vitaro-admin/AppServerUser.h"
#include "db/Schema.h"
#include "appserver/AppServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace vitaro;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The server's resident size, sampled on a thread of its own.
class Sampler {
public:
    explicit Sampler(qint64 pid) : m_pid(pid)
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                const qint64 kb = now();
                if (kb > 0) {
                    qint64 h = m_height.load();
                    while (kb > h && !m_height.compare_exchange_weak(h, kb)) {
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~Sampler()
    {
        m_stop = true;
        m_thread.join();
    }
    // Kilobytes resident now (VmRSS).
    qint64 now() const
    {
        static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
        const auto m = rss.match(QString::fromLatin1(readAll(QStringLiteral("/proc/%1/status").arg(m_pid))));
        return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    }
    void restart() { m_height = now(); }
    qint64 height() const { return m_height; }

private:
    qint64 m_pid;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_height{0};
    std::thread m_thread;
};

// The sockets a process holds open.
int sockets(qint64 pid)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    int n = 0;
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        n += QFile::symLinkTarget(fds.filePath(fd)).contains(QLatin1String("socket:")) ? 1 : 0;
    }
    return n;
}

int connectTo(quint16 port, int receiveBuffer = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const QByteArray& bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += n;
    }
    return true;
}

// A request in a session of its own, as from a workstation of its own.
QByteArray request(const QString& key, const QByteArray& operation)
{
    static std::atomic<int> sessions{0};
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope "
                            "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:v=\"urn:vitaro-appserver\">"
                            "<s:Header><v:Session>bench-" + QByteArray::number(++sessions) +
                            "</v:Session></s:Header><s:Body>" + operation + "</s:Body></s:Envelope>";
    return "POST /soap HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml; charset=utf-8\r\nAuthorization: Bearer " +
           key.toUtf8() + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Reads an answer to its end (the server closes the connection after it),
// keeping only its status; 0 when none came.
int readAnswer(int fd)
{
    char buffer[64 * 1024];
    QByteArray head;
    int status = 0;
    while (true) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        if (!status && head.size() < 16) {
            head.append(buffer, n);
            if (head.size() >= 12) status = head.mid(9, 3).toInt();
        }
    }
    return status;
}

QByteArray fetch(int rowsOfThousand, int width)
{
    return "<v:Fetch><provider>DPSelect</provider><transaction>0</transaction><sql>WITH RECURSIVE D (N) AS (SELECT 1 "
           "FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM D WHERE N &lt; 1000) SELECT A.N * 1000 + B.N, CAST(LPAD('', " +
           QByteArray::number(width) + ", 'x') AS VARCHAR(" + QByteArray::number(width) +
           ")) FROM D A, (SELECT FIRST " + QByteArray::number(rowsOfThousand) + " N FROM D) B</sql></v:Fetch>";
}

struct Burst {
    qint64 before = 0, height = 0, after = 0;  // kB
    std::map<int, int> statuses;
    double seconds = 0;
    double heldSeconds = -1;  // the fourth burst: until the server let go
};

void print(const char* name, const Burst& b)
{
    QString statuses;
    for (const auto& [status, n] : b.statuses) statuses += QStringLiteral(" %1x%2").arg(n).arg(status);
    std::printf("%-44s before %6lld MB  height %6lld MB (+%5lld)  after %6lld MB (+%5lld)  %5.1f s  answers:%s",
                name, b.before / 1024, b.height / 1024, (b.height - b.before) / 1024, b.after / 1024,
                (b.after - b.before) / 1024, b.seconds, qPrintable(statuses));
    if (b.heldSeconds >= 0) std::printf("  held %.0f s", b.heldSeconds);
    std::printf("\n");
    std::fflush(stdout);
}

// Sends `requests` at once, each on a connection of its own, and reads
// their answers (unless `read` is false: then the connections are kept,
// unread, and returned).
std::vector<int> atOnce(quint16 port, const std::vector<QByteArray>& requests, Burst& b, bool read = true)
{
    std::vector<int> fds(requests.size(), -1);
    std::vector<std::thread> threads;
    std::mutex m;
    for (size_t i = 0; i < requests.size(); ++i) {
        threads.emplace_back([&, i] {
            const int fd = connectTo(port, read ? 0 : 4096);
            if (fd < 0) {
                std::lock_guard lock(m);
                ++b.statuses[-1];
                return;
            }
            sendAll(fd, requests[i]);
            if (!read) {
                fds[i] = fd;
                return;
            }
            const int status = readAnswer(fd);
            ::close(fd);
            std::lock_guard lock(m);
            ++b.statuses[status];
        });
    }
    for (auto& t : threads) t.join();
    return fds;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString program = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(APPSERVER_EXE);
    QTemporaryDir dir;
    firebird::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));
    {
        auto att = schema::createDatabase(params);
        admin::grantAppServerRights(*att, QString::fromLatin1(admin::kAppServerUser));
        att->detach();
    }
    const QString key = appserver::generateKey();
    const QString ini = dir.filePath(QStringLiteral("vitaro-appserver.ini"));
    {
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        f.write("[Servidor]\nBasedeDados=" + QFile::encodeName(params.database) + "\nPorta=0\nChave=" + key.toUtf8() +
                "\n" + qgetenv("VITARO_BENCH_SERVER_SETTINGS").replace(';', '\n') + "\n");
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Each burst on a server of its own, started afresh: what one burst
    // left behind does not hide what the next one takes.
    struct Server {
        QProcess process;
        quint16 port = 0;
        std::unique_ptr<Sampler> rss;
    };
    auto startServer = [&](Server& server) {
        const QString logPath = dir.filePath(QStringLiteral("servidor.log"));
        QFile::remove(logPath);
        server.process.setStandardErrorFile(logPath);
        server.process.start(program, {QStringLiteral("--config"), ini});
        const QRegularExpression listening(QStringLiteral("ouvindo em http://127\\.0\\.0\\.1:(\\d+)/"));
        QRegularExpressionMatch m;
        for (int waited = 0; !(m = listening.match(QString::fromUtf8(readAll(logPath)))).hasMatch(); waited += 100) {
            if (waited > 30000 || server.process.state() == QProcess::NotRunning) {
                std::fprintf(stderr, "server: %s\n", readAll(logPath).constData());
                return false;
            }
            QThread::msleep(100);
        }
        server.port = quint16(m.captured(1).toUInt());
        server.rss = std::make_unique<Sampler>(server.process.processId());
        // A first fetch and a few pings: the server's attachment and caches.
        Burst warm;
        atOnce(server.port, {request(key, fetch(10, 10)), request(key, "<v:Ping/>"), request(key, "<v:Ping/>")}, warm);
        return true;
    };
    std::printf("server %s\n", qPrintable(program));
    bool failed = false;
    auto run = [&](const char* name, const std::function<void(Burst&, Server&)>& burst) {
        Server server;
        if (!startServer(server)) {
            failed = true;
            return;
        }
        Sampler& rss = *server.rss;
        Burst b;
        QThread::msleep(500);
        b.before = rss.now();
        rss.restart();
        QElapsedTimer t;
        t.start();
        burst(b, server);
        b.seconds = t.elapsed() / 1000.0;
        b.height = rss.height();
        QThread::msleep(3000);
        b.after = rss.now();
        print(name, b);
        server.rss.reset();
        server.process.terminate();
        server.process.waitForFinished(30000);
    };

    run("one 0.73 MB body of empty elements", [&](Burst& b, Server& server) {
        QByteArray elements;
        while (elements.size() < 730 * 1024) elements += "<a/>";
        atOnce(server.port, {request(key, "<v:Ping>" + elements + "</v:Ping>")}, b);
    });
    run("32 bodies of 0.93 MB, 70,000 parameters each", [&](Burst& b, Server& server) {
        QByteArray params;
        for (int i = 0; i < 70000; ++i) params += "<p t=\"i\">1</p>";
        const QByteArray operation = ("<v:Execute><provider>DPSelect</provider><transaction>0</transaction><sql>SELECT 1 "
                                          "FROM RDB$DATABASE</sql><params>" + params + "</params></v:Execute>");
        std::vector<QByteArray> all;
        for (int i = 0; i < 32; ++i) all.push_back(request(key, operation));
        atOnce(server.port, all, b);
    });
    run("four answers of 238 MB at once, read", [&](Burst& b, Server& server) {
        atOnce(server.port, {request(key, fetch(1000, 220)), request(key, fetch(1000, 220)), request(key, fetch(1000, 220)),
                             request(key, fetch(1000, 220))}, b);
    });
    run("eight answers of 119 MB, never read", [&](Burst& b, Server& server) {
        const int socketsBefore = sockets(server.process.processId());
        std::vector<QByteArray> all;
        for (int i = 0; i < 8; ++i) all.push_back(request(key, fetch(500, 220)));
        const std::vector<int> fds = atOnce(server.port, all, b, false);
        // Held until the server lets go: it closed their sockets (whose
        // end cannot reach the clients while they do not read).
        QElapsedTimer held;
        held.start();
        QThread::msleep(2000);
        while (held.elapsed() < 300000 && sockets(server.process.processId()) > socketsBefore) QThread::msleep(250);
        b.heldSeconds = held.elapsed() / 1000.0;
        for (int fd : fds) {
            if (fd < 0) continue;
            // The status line came before the client stopped reading.
            char head[16] = {};
            const ssize_t n = ::recv(fd, head, sizeof head, MSG_DONTWAIT);
            ++b.statuses[n >= 12 ? QByteArray(head + 9, 3).toInt() : 0];
            ::close(fd);
        }
    });

    return failed ? 1 : 0;
}
