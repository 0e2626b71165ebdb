#include "appserver/AppServer.h"

#include "platform/remote/Dispatcher.h"
#include "platform/firebird/Firebird.h"
#include "platform/system/IniFile.h"
#include "data/Datacliente.h"
#include "platform/system/VersionInfo.h"
#include "platform/remote/Wire.h"
#include "appserver/WrongKeys.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTimer>

#include <microhttpd.h>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace vitaro::appserver {

namespace {

using SteadyClock = std::chrono::steady_clock;

const QString kSection = QStringLiteral("Servidor");

bool sameDigest(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool loopbackAddress(const QString& address)
{
    if (address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    QHostAddress a;
    return a.setAddress(address) && a.isLoopback();
}

QString now() { return QDateTime::currentDateTime().toString(Qt::ISODateWithMs); }

const QString kBusyWithLarge = QStringLiteral("O servidor de aplicação está recebendo outras requisições grandes; tente de "
                                              "novo em instantes.");
// The one path the program posts to (the URL's path in the workstations'
// Vitaro.ini); the query, if any, is not part of it.
constexpr const char* kPath = "/soap";
// The protocols and ciphers of HTTPS (GnuTLS's priorities): the library's
// usual set, less every version before TLS 1.2.
constexpr const char* kTlsPriorities = "NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2";
// A chunked body that passed TamanhoMaximo is read on, without being kept,
// to answer it 413; past this many times the maximum it is closed unanswered.
constexpr qint64 kDiscardedBodies = 4;
// Memory freed after a burst is given back to the system once what the
// budgets hold falls below an eighth of what they held at the burst's
// height, if that height was at least this much.
constexpr qint64 kTrimAfter = 32 * 1024 * 1024;
const QString kStopping = QStringLiteral("O servidor de aplicação está sendo encerrado; tente de novo em instantes.");

}  // namespace

Settings Settings::read(const QString& path)
{
    const system::IniFile ini(path);
    Settings s;
    auto integer = [&](const char* key, int def) { return ini.readInteger(kSection, QLatin1String(key), def); };
    s.database = ini.readString(kSection, QStringLiteral("BasedeDados"));
    s.user = ini.readString(kSection, QStringLiteral("Usuario"), s.user);
    s.password = qEnvironmentVariableIsSet("VITARO_DB_PASSWORD") ? qEnvironmentVariable("VITARO_DB_PASSWORD")
                                                                 : ini.readString(kSection, QStringLiteral("SenhaBanco"));
    s.allowAdministrator = ini.readBool(kSection, QStringLiteral("PermiteAdministrador"), false);
    s.address = ini.readString(kSection, QStringLiteral("Endereco"), s.address);
    s.port = integer("Porta", s.port);
    s.key = qEnvironmentVariableIsSet("VITARO_APPSERVER_KEY") ? qEnvironmentVariable("VITARO_APPSERVER_KEY")
                                                              : ini.readString(kSection, QStringLiteral("Chave"));
    s.certificate = ini.readString(kSection, QStringLiteral("Certificado"));
    s.privateKey = ini.readString(kSection, QStringLiteral("ChavePrivada"));
    s.transactionLimitSeconds = integer("LimiteTransacao", s.transactionLimitSeconds);
    s.lockTimeoutSeconds = integer("EsperaBloqueio", s.lockTimeoutSeconds);
    s.maxBodyBytes = qint64(integer("TamanhoMaximo", int(s.maxBodyBytes / (1024 * 1024)))) * 1024 * 1024;
    s.maxConnections = integer("LimiteConexoes", s.maxConnections);
    s.maxConnectionsPerAddress = integer("LimiteConexoesPorEndereco", s.maxConnectionsPerAddress);
    s.headerTimeoutSeconds = integer("TempoCabecalho", s.headerTimeoutSeconds);
    s.bodyTimeoutSeconds = integer("TempoCorpo", s.bodyTimeoutSeconds);
    s.wrongKeyMaxDelayMs = integer("EsperaChaveIncorreta", s.wrongKeyMaxDelayMs / 1000) * 1000;
    s.workers = integer("Trabalhadores", s.workers);
    s.maxSessions = integer("LimiteSessoes", s.maxSessions);
    s.maxTransactionsPerSession = integer("LimiteTransacoesPorEstacao", s.maxTransactionsPerSession);
    s.logFile = ini.readString(kSection, QStringLiteral("ArquivoLog"));
    s.stopGraceSeconds = integer("TempoEncerramento", s.stopGraceSeconds);
    s.logFileMegabytes = integer("TamanhoLog", s.logFileMegabytes);
    s.logFilesKept = integer("ArquivosLog", s.logFilesKept);
    s.maxSessionsPerAddress = integer("LimiteSessoesPorEndereco", s.maxSessionsPerAddress);
    s.maxAnswerBytes = qint64(integer("TamanhoMaximoResposta", int(s.maxAnswerBytes / (1024 * 1024)))) * 1024 * 1024;
    s.requestMemoryBytes = qint64(integer("MemoriaRequisicoes", 0)) * 1024 * 1024;
    s.answerMemoryBytes = qint64(integer("MemoriaRespostas", 0)) * 1024 * 1024;
    s.statementSeconds = integer("TempoInstrucao", s.statementSeconds);
    s.queuedPerSession = integer("FilaPorEstacao", s.queuedPerSession);
    return s;
}

QString generateKey()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// ---------------------------------------------------------------- HTTP

// The HTTP side: libmicrohttpd reads and writes the sockets on its own
// threads; a request whose body is in is handed to the dispatcher, which
// answers at once what needs no database (Ping) and otherwise queues it for
// its workers while the connection is suspended until the answer is ready.
// A watchdog thread closes connections whose headers or body are late, lets
// the delayed refusals of wrong keys go out when their time comes, and
// tells the dispatcher of clients that went away while their request waited
// or ran.
class HttpFront {
public:
    explicit HttpFront(AppServer* server)
        : m_server(server),
          m_settings(server->m_settings),
          m_requestMemory(std::max<qint64>(1, m_settings.requestMemory())),
          m_answerMemory(std::max<qint64>(1, m_settings.answerMemory())),
          m_wrongKeys(m_settings.wrongKeyMaxDelayMs)
    {
    }
    ~HttpFront() { stop(); }

    QString start(const QHostAddress& address, quint16 port, const QByteArray& certificate, const QByteArray& key);
    quint16 port() const { return m_port; }

    // Stopping: no new connection is taken (the listening socket is shut),
    // a new request on a kept-alive connection is refused, and refusals of
    // wrong keys go out at once; requests in flight go on.
    void quiesce();
    // No request in flight: none receiving its body, being worked on or
    // sending its answer.
    bool idle() const;
    // Ends the HTTP side: requests not yet started are answered that the
    // server is stopping, those running are waited for up to `limit` (for
    // ever when negative), then the daemon stops. False, with the daemon
    // left running, when a request did not end in time.
    bool stop(std::chrono::milliseconds limit = std::chrono::milliseconds(-1));

    AppServer::MemoryInUse memoryInUse() const { return {m_requestMemory.inUse(), m_answerMemory.inUse()}; }

private:
    // Headers: waiting for a request's headers. Body: receiving its body.
    // Working: answered by a worker. WrongKey: suspended while the refusal
    // of its wrong key waits (the first closed when the server is crowded).
    enum class Phase { Headers, Body, Working, WrongKey };
    using Delayed = std::multimap<SteadyClock::time_point, MHD_Connection*>;
    // One connection, from its opening to its closing.
    struct Connection {
        MHD_Connection* mhd = nullptr;
        int fd = -1;
        QString from;
        WrongKeys::Key address{};
        Phase phase = Phase::Headers;
        SteadyClock::time_point since = SteadyClock::now();
        bool shut = false;
        bool dropped = false;  // closed, unanswered, while it waited out a wrong key
        QString refusal;       // of that key, for the log
        bool delayed = false;  // in m_delayed, at delayedAt
        Delayed::iterator delayedAt;
        int requests = 0;  // answered on it so far
        std::shared_ptr<remote::Dispatcher::Call> call;  // the request the dispatcher works on
        bool gone = false;  // its client closed it meanwhile
    };
    // What a request whose body is not kept is answered once the body ends.
    enum class Skip { None, TooLarge, Busy };
    // One request on a connection.
    struct Request {
        QByteArray body;
        bool dispatched = false;
        bool ready = false;  // the answer below is set
        unsigned status = 0;
        QByteArray answer;
        QString refusal;  // for the log, when refused from its headers
        QElapsedTimer clock;
        bool announced = false;  // its body's length came in its headers
        Skip skip = Skip::None;
        qint64 skipped = 0;  // bytes of the body read and not kept
        bool close = false;  // the connection closes after the answer
        remote::MemoryShare memory;        // the body and what reading it makes, of m_requestMemory
        remote::MemoryShare answerMemory;  // the answer, of m_answerMemory, until it is handed over
    };

    static MHD_Result onRequest(void* cls, MHD_Connection* c, const char* url, const char* method,
                                const char* version, const char* data, size_t* size, void** requestContext);
    static void onCompleted(void* cls, MHD_Connection* c, void** requestContext, MHD_RequestTerminationCode why);
    static void onConnection(void* cls, MHD_Connection* c, void** socketContext, MHD_ConnectionNotificationCode what);

    MHD_Result request(MHD_Connection* c, const char* url, const char* method, const char* data, size_t* size,
                       Request*& req);
    // The first call, with the headers in and nothing of the body read:
    // refuses what the headers alone condemn.
    MHD_Result begin(MHD_Connection* c, const char* url, const char* method, Request& req);
    MHD_Result receive(MHD_Connection* c, const char* data, size_t* size, Request& req);
    // The whole body is in: to the dispatcher.
    MHD_Result dispatch(MHD_Connection* c, Request* req, const QString& from);
    // The requests the dispatcher works on whose clients closed their
    // connection (under m_connMutex).
    std::vector<std::shared_ptr<remote::Dispatcher::Call>> callsOfClientsGone();
    MHD_Result answer(MHD_Connection* c, Request& req);
    void refuse(Request& req, unsigned status, const QString& message, const QString& logged);
    void setPhase(MHD_Connection* c, Phase phase);
    Connection* connectionOf(MHD_Connection* c) const;
    QString fromOf(MHD_Connection* c) const;
    // Under m_connMutex: three quarters of LimiteConexoes are taken.
    bool crowded() const;
    // Under m_connMutex: lets the refusal waiting at `it` go out.
    void resumeDelayed(Delayed::iterator it);
    // Under m_connMutex: closes, unanswered, a connection waiting out its
    // wrong key.
    void drop(Connection& conn);

    void watchdogLoop();
    // Gives memory freed after a burst back to the system.
    bool trimDue();
    // Suspends a connection, noting it until libmicrohttpd takes it back
    // (stopping the daemon while one is suspended aborts the program).
    void suspend(MHD_Connection* c);
    void takenBack(MHD_Connection* c);
    void logRequest(const QString& from, const Request& req, const QString& operation, const QString& provider,
                    const QString& outcome);

    AppServer* m_server;
    const Settings& m_settings;
    QByteArray m_keyDigest;
    QByteArray m_certificate, m_privateKey;  // PEM text, kept while the daemon runs
    MHD_Daemon* m_daemon = nullptr;
    quint16 m_port = 0;

    std::atomic<bool> m_draining{false};  // quiesce() was called
    int m_listenFd = -1;                  // shut by quiesce(), closed once the daemon stopped

    // What requests (bodies, and what reading them makes) and answers hold.
    remote::MemoryBudget m_requestMemory;
    remote::MemoryBudget m_answerMemory;
    qint64 m_memoryHeight = 0;  // the most they held together since memory was last given back

    mutable std::mutex m_connMutex;
    std::map<MHD_Connection*, Connection*> m_connections;
    Delayed m_delayed;  // refusals waiting to go out
    std::set<MHD_Connection*> m_suspended;  // suspended, or resumed and not yet taken back
    WrongKeys m_wrongKeys;
    std::condition_variable m_watchCv;
    bool m_watchStop = false;
    std::thread m_watchdog;

    friend class AppServer;
};

QString HttpFront::start(const QHostAddress& address, quint16 port, const QByteArray& certificate, const QByteArray& key)
{
    m_keyDigest = QCryptographicHash::hash(m_settings.key.trimmed().toUtf8(), QCryptographicHash::Sha256);
    const bool tls = !certificate.isEmpty();
    if (tls && MHD_is_feature_supported(MHD_FEATURE_TLS) != MHD_YES) {
        return QStringLiteral("Esta instalação da libmicrohttpd não oferece HTTPS.");
    }
    m_certificate = certificate + '\0';
    m_privateKey = key + '\0';

    sockaddr_storage storage{};
    // poll(), not epoll: with a pool of polling threads, the library's
    // quiesce takes the listening socket out of each thread's epoll set while
    // that thread may be taking it out itself, and aborts the program when it
    // finds it gone (seen on a stop while a connection closed); with poll()
    // each thread is told through its wake-up channel instead.
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ITC;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* a6 = reinterpret_cast<sockaddr_in6*>(&storage);
        a6->sin6_family = AF_INET6;
        a6->sin6_port = htons(port);
        const Q_IPV6ADDR ip = address.toIPv6Address();
        std::memcpy(&a6->sin6_addr, ip.c, 16);
        flags |= MHD_USE_IPv6;
    } else {
        auto* a4 = reinterpret_cast<sockaddr_in*>(&storage);
        a4->sin_family = AF_INET;
        a4->sin_port = htons(port);
        a4->sin_addr.s_addr = htonl(address.toIPv4Address());
    }
    if (tls) flags |= MHD_USE_TLS;

    std::vector<MHD_OptionItem> options = {
        {MHD_OPTION_SOCK_ADDR, 0, &storage},
        {MHD_OPTION_CONNECTION_LIMIT, std::max(1, m_settings.maxConnections), nullptr},
        {MHD_OPTION_PER_IP_CONNECTION_LIMIT, std::max(0, m_settings.maxConnectionsPerAddress), nullptr},
        // Also the time the sending of an answer may stall.
        {MHD_OPTION_CONNECTION_TIMEOUT, std::max(1, m_settings.bodyTimeoutSeconds), nullptr},
        {MHD_OPTION_THREAD_POOL_SIZE, 2, nullptr},
        {MHD_OPTION_NOTIFY_COMPLETED, intptr_t(&HttpFront::onCompleted), this},
        {MHD_OPTION_NOTIFY_CONNECTION, intptr_t(&HttpFront::onConnection), this},
    };
    if (tls) {
        options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, m_certificate.data()});
        options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, m_privateKey.data()});
        options.push_back({MHD_OPTION_HTTPS_PRIORITIES, 0, const_cast<char*>(kTlsPriorities)});
    }
    options.push_back({MHD_OPTION_END, 0, nullptr});

    m_watchdog = std::thread([this] { watchdogLoop(); });

    m_daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &HttpFront::onRequest, this, MHD_OPTION_ARRAY,
                                options.data(), MHD_OPTION_END);
    if (!m_daemon) {
        stop();
        return tls ? QStringLiteral("Não foi possível ouvir em %1:%2 com o certificado e a chave privada dados "
                                    "(porta em uso, ou certificado ou chave privada inválidos).")
                         .arg(address.toString())
                         .arg(port)
                   : QStringLiteral("Não foi possível ouvir em %1:%2.").arg(address.toString()).arg(port);
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    m_port = info ? info->port : port;
    return {};
}

void HttpFront::quiesce()
{
    if (!m_daemon || m_draining.exchange(true)) return;
    // Closed only after the daemon stopped (its threads may still look at
    // it); shut now, so that new connections are refused instead of
    // waiting in the backlog.
    m_listenFd = MHD_quiesce_daemon(m_daemon);
    if (m_listenFd >= 0) ::shutdown(m_listenFd, SHUT_RDWR);
    std::lock_guard lock(m_connMutex);
    while (!m_delayed.empty()) resumeDelayed(m_delayed.begin());
}

bool HttpFront::idle() const
{
    {
        std::lock_guard lock(m_connMutex);
        if (!m_suspended.empty()) return false;
        for (const auto& [mhd, c] : m_connections) {
            if (c->phase != Phase::Headers) return false;
        }
    }
    return m_server->dispatcher().idle();
}

void HttpFront::suspend(MHD_Connection* c)
{
    {
        std::lock_guard lock(m_connMutex);
        m_suspended.insert(c);
    }
    MHD_suspend_connection(c);
}

void HttpFront::takenBack(MHD_Connection* c)
{
    std::lock_guard lock(m_connMutex);
    m_suspended.erase(c);
}

bool HttpFront::stop(std::chrono::milliseconds limit)
{
    if (!m_daemon && !m_watchdog.joinable()) return true;
    quiesce();
    // Refusals still waiting go out at once, and the requests being worked
    // on end: no connection may stay suspended when the daemon stops.
    {
        std::lock_guard lock(m_connMutex);
        m_watchStop = true;
        while (!m_delayed.empty()) resumeDelayed(m_delayed.begin());
    }
    m_watchCv.notify_all();
    if (m_watchdog.joinable()) m_watchdog.join();
    // Requests not begun are answered that the server is stopping.
    m_server->dispatcher().stop(kStopping);
    if (!m_server->dispatcher().wait(limit)) return false;
    if (m_daemon) {
        // A resumed connection is taken back by the daemon's own threads on
        // their next turn; stopping the daemon before that is fatal to it.
        const auto until = SteadyClock::now() + std::chrono::seconds(5);
        while (true) {
            {
                std::lock_guard lock(m_connMutex);
                if (m_suspended.empty()) break;
            }
            if (limit.count() >= 0 && SteadyClock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        MHD_stop_daemon(m_daemon);
        m_daemon = nullptr;
    }
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
    return true;
}

void HttpFront::watchdogLoop()
{
    std::unique_lock lock(m_connMutex);
    while (!m_watchStop) {
        m_watchCv.wait_for(lock, std::chrono::milliseconds(100));
        if (m_watchStop) break;
        const auto t = SteadyClock::now();
        while (!m_delayed.empty() && m_delayed.begin()->first <= t) resumeDelayed(m_delayed.begin());
        // Near the connection limit, connections that wait out a wrong key
        // go first: they hold a descriptor for nothing a workstation needs.
        const bool full = crowded();
        if (full) {
            for (auto& [mhd, c] : m_connections) {
                if (c->phase == Phase::WrongKey && !c->shut) drop(*c);
            }
        }
        // Late headers or body: the socket is shut down, and libmicrohttpd
        // closes the connection on its next turn. A connection is only
        // looked at here while it is registered, that is before its
        // closing, so its socket is still its own.
        // Near the connection limit, a connection that has not sent its
        // headers within a second (a workstation sends them at once) or
        // sits idle between requests that long goes next, so that slow
        // senders cannot keep workstations out.
        const auto headerLimit = full ? std::chrono::milliseconds(1000)
                                      : std::chrono::milliseconds(std::max(1, m_settings.headerTimeoutSeconds) * 1000);
        const auto bodyLimit = std::chrono::seconds(std::max(1, m_settings.bodyTimeoutSeconds));
        for (auto& [mhd, c] : m_connections) {
            if (c->shut || c->phase == Phase::Working || c->phase == Phase::WrongKey) continue;
            const bool late = c->phase == Phase::Headers ? t - c->since > headerLimit : t - c->since > bodyLimit;
            if (!late) continue;
            c->shut = true;
            ::shutdown(c->fd, SHUT_RDWR);
            // A kept-alive connection that sends nothing more is closed quietly.
            if (c->phase == Phase::Headers && c->requests > 0) continue;
            m_server->log(QStringLiteral("%1 %2 - - conexão encerrada: %3 não chegou a tempo")
                              .arg(now(), c->from,
                                   c->phase == Phase::Headers ? QStringLiteral("o cabeçalho") : QStringLiteral("o corpo")));
        }
        const std::vector<std::shared_ptr<remote::Dispatcher::Call>> gone = callsOfClientsGone();
        if (!gone.empty()) {
            lock.unlock();
            for (const auto& call : gone) m_server->dispatcher().abandon(call);
            lock.lock();
        }
        if (trimDue()) {
            // Outside the lock: the daemon's threads go on meanwhile.
            lock.unlock();
#ifdef __GLIBC__
            malloc_trim(0);
#endif
            lock.lock();
        }
    }
}

bool HttpFront::trimDue()
{
    // After a burst of large requests or answers, what they freed inside
    // the allocator's arenas is given back once the burst is over (what
    // they freed at an arena's end goes back by itself: main.cpp).
    const qint64 held = m_requestMemory.inUse() + m_answerMemory.inUse();
    m_memoryHeight = std::max(m_memoryHeight, held);
    if (m_memoryHeight < kTrimAfter || held > m_memoryHeight / 8) return false;
    m_memoryHeight = held;
    return true;
}

bool HttpFront::crowded() const
{
    return m_connections.size() * 4 >= size_t(std::max(1, m_settings.maxConnections)) * 3;
}

void HttpFront::resumeDelayed(Delayed::iterator it)
{
    if (Connection* conn = connectionOf(it->second)) conn->delayed = false;
    MHD_resume_connection(it->second);
    m_delayed.erase(it);
}

void HttpFront::drop(Connection& conn)
{
    conn.shut = true;
    conn.dropped = true;
    ::shutdown(conn.fd, SHUT_RDWR);
    m_server->log(QStringLiteral("%1 %2 - - %3; conexão encerrada sem resposta (servidor cheio)")
                      .arg(now(), conn.from, conn.refusal));
    // Resumed, it finds itself dropped and is closed (request()), unless
    // libmicrohttpd finds its socket shut first.
    if (conn.delayed) resumeDelayed(conn.delayedAt);
}

QString HttpFront::fromOf(MHD_Connection* c) const
{
    std::lock_guard lock(m_connMutex);
    const Connection* conn = connectionOf(c);
    return conn ? conn->from : QString();
}

HttpFront::Connection* HttpFront::connectionOf(MHD_Connection* c) const
{
    auto it = m_connections.find(c);
    return it == m_connections.end() ? nullptr : it->second;
}

void HttpFront::setPhase(MHD_Connection* c, Phase phase)
{
    std::lock_guard lock(m_connMutex);
    if (Connection* conn = connectionOf(c)) {
        conn->phase = phase;
        conn->since = SteadyClock::now();
    }
}

void HttpFront::onConnection(void* cls, MHD_Connection* c, void** socketContext, MHD_ConnectionNotificationCode what)
{
    auto* self = static_cast<HttpFront*>(cls);
    std::lock_guard lock(self->m_connMutex);
    if (what == MHD_CONNECTION_NOTIFY_STARTED) {
        auto* conn = new Connection;
        conn->mhd = c;
        if (const MHD_ConnectionInfo* i = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD)) conn->fd = i->connect_fd;
        if (const MHD_ConnectionInfo* i = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS)) {
            QHostAddress a(i->client_addr);
            if (a.protocol() == QAbstractSocket::IPv6Protocol) {
                bool mapped = false;
                const quint32 v4 = a.toIPv4Address(&mapped);
                if (mapped) a = QHostAddress(v4);
            }
            conn->from = a.toString();
            conn->address = WrongKeys::keyOf(a);
        }
        self->m_connections[c] = conn;
        *socketContext = conn;
        // Crowded: those waiting out a wrong key are closed now, not at the
        // watchdog's next turn.
        if (!self->m_delayed.empty() && self->crowded()) self->m_watchCv.notify_one();
    } else {
        auto* conn = static_cast<Connection*>(*socketContext);
        if (conn && conn->delayed) self->m_delayed.erase(conn->delayedAt);
        self->m_suspended.erase(c);
        self->m_connections.erase(c);
        delete conn;
        *socketContext = nullptr;
    }
}

void HttpFront::onCompleted(void* cls, MHD_Connection* c, void** requestContext, MHD_RequestTerminationCode why)
{
    auto* self = static_cast<HttpFront*>(cls);
    auto* req = static_cast<Request*>(*requestContext);
    // An answer whose sending stalled for TempoCorpo (a client that does
    // not read it): the connection is dropped and the answer freed.
    if (req && req->ready && why == MHD_REQUEST_TERMINATED_TIMEOUT_REACHED) {
        self->m_server->log(QStringLiteral("%1 %2 - - conexão encerrada: a resposta não foi lida a tempo").arg(now(), self->fromOf(c)));
    }
    delete req;  // gives back the memory it held
    *requestContext = nullptr;
    std::lock_guard lock(self->m_connMutex);
    self->m_suspended.erase(c);
    if (Connection* conn = self->connectionOf(c)) {  // the next request on the connection, if any
        conn->phase = Phase::Headers;
        conn->since = SteadyClock::now();
        ++conn->requests;
    }
}

MHD_Result HttpFront::onRequest(void* cls, MHD_Connection* c, const char* url, const char* method, const char*,
                                const char* data, size_t* size, void** requestContext)
{
    auto* self = static_cast<HttpFront*>(cls);
    auto*& req = reinterpret_cast<Request*&>(*requestContext);
    return self->request(c, url, method, data, size, req);
}

void HttpFront::refuse(Request& req, unsigned status, const QString& message, const QString& logged)
{
    req.status = status;
    req.answer = remote::wire::faultEnvelope(true, message);
    req.refusal = logged;
    req.ready = true;
}

MHD_Result HttpFront::request(MHD_Connection* c, const char* url, const char* method, const char* data, size_t* size,
                              Request*& req)
{
    if (req && (req->dispatched || req->ready)) takenBack(c);
    if (!req) {
        // The headers are in; nothing of the body has been read yet.
        req = new Request;
        req->clock.start();
        req->memory = remote::MemoryShare(&m_requestMemory);
        setPhase(c, Phase::Body);
        return begin(c, url, method, *req);
    }
    if (req->ready) {
        bool dropped = false;
        {
            std::lock_guard lock(m_connMutex);
            if (Connection* conn = connectionOf(c)) dropped = conn->dropped;
        }
        if (dropped) return MHD_NO;  // said in the log by drop()
        return answer(c, *req);
    }
    if (*size > 0) return receive(c, data, size, *req);
    if (req->skip != Skip::None) {
        // The body ended: the refusal goes out, and the connection closes.
        if (req->skip == Skip::TooLarge) {
            refuse(*req, MHD_HTTP_CONTENT_TOO_LARGE,
                   QStringLiteral("Requisição grande demais: o limite é de %1 MB.").arg(m_settings.maxBodyBytes / (1024 * 1024)),
                   QStringLiteral("recusado: corpo grande demais"));
        } else {
            refuse(*req, MHD_HTTP_SERVICE_UNAVAILABLE, kBusyWithLarge,
                   QStringLiteral("recusado: memória das requisições ocupada"));
        }
        req->close = true;
        return answer(c, *req);
    }
    if (req->dispatched) return MHD_YES;
    req->dispatched = true;
    QString from;
    {
        std::lock_guard lock(m_connMutex);
        if (Connection* conn = connectionOf(c)) {
            from = conn->from;
            conn->phase = Phase::Working;
        }
    }
    return dispatch(c, req, from);
}

MHD_Result HttpFront::dispatch(MHD_Connection* c, Request* req, const QString& from)
{
    auto settle = [this, req, from](remote::Dispatcher::Result& r) {
        // The answer is counted as it is until it is sent (answer()).
        r.answerMemory.settle(r.body.capacity());
        req->answerMemory = std::move(r.answerMemory);
        req->answer = std::move(r.body);
        req->status = r.busy       ? MHD_HTTP_SERVICE_UNAVAILABLE
                      : r.tooLarge ? MHD_HTTP_CONTENT_TOO_LARGE
                      : r.fault    ? MHD_HTTP_INTERNAL_SERVER_ERROR
                                   : MHD_HTTP_OK;
        logRequest(from, *req, r.operation, r.provider, r.outcome);
        req->ready = true;
    };
    // The body goes with the share of the requests' memory that holds it;
    // reading it adds to that share.
    remote::Dispatcher::Taken taken =
        m_server->dispatcher().take(std::move(req->body), from, {&req->memory, &m_answerMemory});
    req->body = QByteArray();
    if (taken.answer) {
        // Ping, a malformed request, a refusal for want of room: no worker.
        settle(*taken.answer);
        return answer(c, *req);
    }
    // A worker answers it while the connection waits.
    {
        std::lock_guard lock(m_connMutex);
        if (Connection* conn = connectionOf(c)) conn->call = taken.call;
    }
    suspend(c);
    m_server->dispatcher().queue(taken.call, [this, c, settle](remote::Dispatcher::Result&& r) {
        settle(r);
        {
            std::lock_guard lock(m_connMutex);
            if (Connection* conn = connectionOf(c)) conn->call.reset();
        }
        MHD_resume_connection(c);
    });
    return MHD_YES;
}

std::vector<std::shared_ptr<remote::Dispatcher::Call>> HttpFront::callsOfClientsGone()
{
    std::vector<pollfd> fds;
    std::vector<Connection*> working;
    for (auto& [mhd, c] : m_connections) {
        if (!c->call || c->gone || c->fd < 0) continue;
        fds.push_back(pollfd{c->fd, POLLRDHUP, 0});
        working.push_back(c);
    }
    std::vector<std::shared_ptr<remote::Dispatcher::Call>> gone;
    if (fds.empty() || ::poll(fds.data(), nfds_t(fds.size()), 0) <= 0) return gone;
    for (size_t i = 0; i < fds.size(); ++i) {
        // The client shut its side (or the connection broke): nobody waits
        // for the answer any more.
        if (!(fds[i].revents & (POLLRDHUP | POLLHUP | POLLERR))) continue;
        working[i]->gone = true;
        gone.push_back(working[i]->call);
    }
    return gone;
}

MHD_Result HttpFront::begin(MHD_Connection* c, const char* url, const char* method, Request& req)
{
    if (m_draining) {
        refuse(req, MHD_HTTP_SERVICE_UNAVAILABLE, kStopping, QStringLiteral("recusado: servidor encerrando"));
        return answer(c, req);
    }
    // Only the program's path is served.
    if (!url || std::strcmp(url, kPath) != 0) {
        refuse(req, MHD_HTTP_NOT_FOUND,
               QStringLiteral("Endereço desconhecido: o servidor de aplicação atende em %1; confira o caminho do URL "
                              "no Vitaro.ini da estação.")
                   .arg(QLatin1String(kPath)),
               QStringLiteral("recusado: caminho desconhecido"));
        return answer(c, req);
    }
    if (std::strcmp(method, MHD_HTTP_METHOD_POST) != 0) {
        refuse(req, MHD_HTTP_METHOD_NOT_ALLOWED, QStringLiteral("Use POST com um envelope SOAP."),
               QStringLiteral("falha: método HTTP não aceito"));
        return answer(c, req);
    }
    // Where the body ends is said once, by one header: two lengths, or a
    // length beside a transfer coding, leave it open (and which of them a
    // proxy in between believed), so that a second request could hide in
    // the first one's body.
    struct Framing {
        int lengths = 0;
        int codings = 0;
        bool chunked = false;
    } framing;
    MHD_get_connection_values(
        c, MHD_HEADER_KIND,
        [](void* cls, MHD_ValueKind, const char* key, const char* value) {
            auto* f = static_cast<Framing*>(cls);
            if (qstricmp(key, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0) ++f->lengths;
            if (qstricmp(key, MHD_HTTP_HEADER_TRANSFER_ENCODING) == 0) {
                ++f->codings;
                f->chunked = value && qstricmp(QByteArray(value).trimmed().constData(), "chunked") == 0;
            }
            return MHD_YES;
        },
        &framing);
    if (framing.lengths > 1) {
        refuse(req, MHD_HTTP_BAD_REQUEST, QStringLiteral("Requisição inválida: Content-Length repetido."),
               QStringLiteral("recusado: Content-Length repetido"));
        return answer(c, req);
    }
    if (framing.lengths > 0 && framing.codings > 0) {
        refuse(req, MHD_HTTP_BAD_REQUEST,
               QStringLiteral("Requisição inválida: Content-Length e Transfer-Encoding na mesma requisição."),
               QStringLiteral("recusado: Content-Length e Transfer-Encoding juntos"));
        return answer(c, req);
    }
    if (framing.codings > 1 || (framing.codings == 1 && !framing.chunked)) {
        refuse(req, MHD_HTTP_NOT_IMPLEMENTED, QStringLiteral("Requisição inválida: só Transfer-Encoding chunked é aceito."),
               QStringLiteral("recusado: Transfer-Encoding não aceito"));
        return answer(c, req);
    }
    const char* auth = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_AUTHORIZATION);
    const QByteArray authorization = auth ? QByteArray(auth).trimmed() : QByteArray();
    // The scheme's name is matched without regard to case.
    const qsizetype blank = authorization.indexOf(' ');
    QString wrong;
    if (blank < 0 || qstricmp(authorization.left(blank).constData(), "Bearer") != 0) {
        wrong = QStringLiteral("recusado: sem chave");
    } else {
        const QByteArray digest = QCryptographicHash::hash(authorization.mid(blank + 1).trimmed(), QCryptographicHash::Sha256);
        if (!sameDigest(digest, m_keyDigest)) wrong = QStringLiteral("recusado: chave incorreta");
    }
    if (!wrong.isEmpty()) {
        refuse(req, MHD_HTTP_UNAUTHORIZED, QStringLiteral("Chave de instalação ausente ou incorreta."), wrong);
        // Answered later, the more so the more wrong keys came from there;
        // meanwhile the connection counts against the limits, and goes
        // first when the server is crowded.
        WrongKeys::Key address{};
        {
            std::lock_guard lock(m_connMutex);
            if (Connection* conn = connectionOf(c)) {
                address = conn->address;
                conn->phase = Phase::WrongKey;
                conn->refusal = wrong;
            }
        }
        const int delay = m_wrongKeys.delayFor(address);
        suspend(c);
        std::lock_guard lock(m_connMutex);
        Connection* conn = connectionOf(c);
        if (m_watchStop || m_draining || !conn) {
            MHD_resume_connection(c);
        } else {
            conn->delayedAt = m_delayed.emplace(SteadyClock::now() + std::chrono::milliseconds(delay), c);
            conn->delayed = true;
            if (crowded()) drop(*conn);
        }
        return MHD_YES;
    }
    const char* length = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (length) {
        bool ok = false;
        const qlonglong announced = QByteArray(length).trimmed().toLongLong(&ok);
        if (!ok || announced > m_settings.maxBodyBytes) {
            refuse(req, MHD_HTTP_CONTENT_TOO_LARGE,
                   QStringLiteral("Requisição grande demais: o limite é de %1 MB.").arg(m_settings.maxBodyBytes / (1024 * 1024)),
                   QStringLiteral("recusado: corpo grande demais"));
            return answer(c, req);
        }
        // The body's room is taken before any of it is read.
        if (!req.memory.take(announced)) {
            if (req.memory.refusal() == remote::MemoryShare::Refusal::TooLarge) {
                refuse(req, MHD_HTTP_CONTENT_TOO_LARGE,
                       QStringLiteral("Requisição grande demais para a memória que o servidor de aplicação reserva às "
                                      "requisições (MemoriaRequisicoes)."),
                       QStringLiteral("recusado: corpo grande demais para a memória"));
            } else {
                refuse(req, MHD_HTTP_SERVICE_UNAVAILABLE, kBusyWithLarge,
                       QStringLiteral("recusado: memória das requisições ocupada"));
            }
            return answer(c, req);
        }
        req.announced = true;
        req.body.reserve(qsizetype(announced));
    }
    return MHD_YES;
}

MHD_Result HttpFront::receive(MHD_Connection* c, const char* data, size_t* size, Request& req)
{
    const qint64 n = qint64(*size);
    *size = 0;
    if (req.skip != Skip::None) {
        // Read on to the end of the body, to answer it; one that does not
        // end is closed.
        req.skipped += n;
        if (req.skipped <= kDiscardedBodies * m_settings.maxBodyBytes) return MHD_YES;
        m_server->log(QStringLiteral("%1 %2 - - %3 ms recusado: corpo grande demais")
                          .arg(now(), fromOf(c))
                          .arg(req.clock.elapsed()));
        return MHD_NO;  // closes the connection
    }
    // A body without Content-Length (chunked) is counted as it comes, with
    // the room its buffer takes; one that passes the limit, or that the
    // budget cannot hold, is let go of, and refused once it ended.
    const qint64 grown = req.body.size() + n;
    bool refused = grown > m_settings.maxBodyBytes;
    if (!refused && !req.announced && grown > req.body.capacity()) {
        const qint64 capacity = req.body.capacity();
        const qint64 room = std::min(m_settings.maxBodyBytes, std::max(grown, capacity + capacity / 2));
        refused = !req.memory.take(room - capacity);
        if (!refused) req.body.reserve(qsizetype(room));
    }
    if (refused) {
        req.skip = grown > m_settings.maxBodyBytes ? Skip::TooLarge : Skip::Busy;
        req.skipped = grown;
        req.body = QByteArray();
        req.memory.release();
        return MHD_YES;
    }
    req.body.append(data, qsizetype(n));
    return MHD_YES;
}

MHD_Result HttpFront::answer(MHD_Connection* c, Request& req)
{
    if (!req.refusal.isEmpty()) logRequest(fromOf(c), req, {}, {}, req.refusal);
    // The answer goes to libmicrohttpd with the memory it holds, given back
    // once it is sent, or its connection closed.
    struct Outgoing {
        QByteArray body;
        remote::MemoryShare memory;
    };
    auto* out = new Outgoing{std::move(req.answer), std::move(req.answerMemory)};
    MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
        size_t(out->body.size()), out->body.data(), [](void* cls) { delete static_cast<Outgoing*>(cls); }, out);
    if (!response) {
        delete out;
        return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/xml; charset=utf-8");
    if (m_draining || req.close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result queued = MHD_queue_response(c, req.status, response);
    MHD_destroy_response(response);
    return queued;
}

void HttpFront::logRequest(const QString& from, const Request& req, const QString& operation, const QString& provider,
                           const QString& outcome)
{
    m_server->log(now() + QLatin1Char(' ') + (from.isEmpty() ? QStringLiteral("-") : from) + QLatin1Char(' ') +
                  (operation.isEmpty() ? QStringLiteral("-") : operation) + QLatin1Char(' ') +
                  (provider.isEmpty() ? QStringLiteral("-") : provider) +
                  QStringLiteral(" %1 ms ").arg(req.clock.elapsed()) + outcome);
}

// ---------------------------------------------------------------- server

AppServer::AppServer(Settings settings, QObject* parent) : QObject(parent), m_settings(std::move(settings)) {}

AppServer::~AppServer()
{
    m_http.reset();
    m_dispatcher.reset();  // rolls back what clients left open
}

QStringList AppServer::genericProviderNames()
{
    return {QStringLiteral("DPSelect"),        QStringLiteral("DPCID10"),        QStringLiteral("DPEntrada"),
            QStringLiteral("DPEntMatCons"),    QStringLiteral("DPAjustaEstoque"), QStringLiteral("DataSetProvider1"),
            QStringLiteral("DataSetProvider2")};
}

QString AppServer::url() const
{
    QString host = m_settings.address;
    if (host.contains(QLatin1Char(':'))) host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("%1://%2:%3/soap").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"), host).arg(m_port);
}

void AppServer::log(const QString& line)
{
    std::lock_guard lock(m_logMutex);
    if (logSink) {
        logSink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    if (!m_settings.logFile.isEmpty()) writeLogFile(line.toUtf8() + '\n');
}

void AppServer::writeLogFile(const QByteArray& line)
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const qint64 maxBytes = qint64(std::max(1, m_settings.logFileMegabytes)) * 1024 * 1024;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!m_logFile) {
            auto f = std::make_unique<QFile>(m_settings.logFile);
            // Made readable by the owner only; one that was there before is
            // closed to others as well.
            if (!f->open(QIODevice::WriteOnly | QIODevice::Append, ownerOnly)) return;
            if (f->permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)) {
                f->setPermissions(ownerOnly);
            }
            m_logFile = std::move(f);
        }
        if (m_logFile->size() == 0 || m_logFile->size() + line.size() <= maxBytes) break;
        // Full: renamed ArquivoLog.1 (the older ones move up by one, the
        // oldest kept goes) and begun anew.
        m_logFile.reset();
        const QString base = m_settings.logFile;
        const int kept = std::max(1, m_settings.logFilesKept);
        QFile::remove(base + QLatin1Char('.') + QString::number(kept));
        for (int i = kept - 1; i >= 1; --i) {
            QFile::rename(base + QLatin1Char('.') + QString::number(i), base + QLatin1Char('.') + QString::number(i + 1));
        }
        QFile::rename(base, base + QStringLiteral(".1"));
    }
    if (!m_logFile) return;
    m_logFile->write(line);
    m_logFile->flush();
}

// Connects once as the configured user: the database opens, and the user
// is not one that may change the schema unless the settings allow it.
// Returns the complaint, or "".
QString AppServer::checkDatabaseUser()
{
    firebird::ConnectParams params;
    params.database = m_settings.database;
    params.user = m_settings.user;
    params.password = m_settings.password;
    try {
        auto att = firebird::Attachment::attach(params);
        auto tra = att->startTransaction(true);
        QString user, role, owner;
        {
            auto st = att->prepare(*tra, QStringLiteral(
                "SELECT TRIM(CURRENT_USER), TRIM(CURRENT_ROLE), TRIM(RDB$OWNER_NAME) FROM RDB$RELATIONS "
                "WHERE RDB$RELATION_NAME = 'RDB$DATABASE'"));
            auto rs = st->open(*tra);
            if (rs->next()) {
                user = rs->valueAt(0).toString();
                role = rs->valueAt(1).toString();
                owner = rs->valueAt(2).toString();
            }
        }
        tra->commit();
        att->detach();
        const bool administrator = user.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0 ||
                                   user.compare(owner, Qt::CaseInsensitive) == 0 ||
                                   role.compare(QLatin1String("RDB$ADMIN"), Qt::CaseInsensitive) == 0;
        if (administrator && !m_settings.allowAdministrator) {
            return QStringLiteral("O usuário do banco %1 pode alterar a estrutura do banco de dados (é SYSDBA, dono do banco "
                                  "ou administrador), e qualquer portador da chave de instalação poderia fazê-lo pelo "
                                  "servidor. Crie um usuário para o servidor com \"vitaro-admin appserver-user\" e "
                                  "informe-o em Usuario, ou, sabendo disso, configure PermiteAdministrador=1.")
                .arg(user);
        }
    } catch (const firebird::Error& e) {
        return QStringLiteral("Não foi possível conectar ao banco de dados %1: %2").arg(m_settings.database, e.message());
    }
    return {};
}

bool AppServer::start()
{
    auto fail = [&](const QString& why) {
        m_error = why;
        m_http.reset();
        m_dispatcher.reset();
        return false;
    };
    const QString key = m_settings.key.trimmed();
    if (key.isEmpty()) {
        return fail(QStringLiteral("A chave de instalação (Chave) não foi configurada; gere uma com --gera-chave."));
    }
    if (key.size() < kMinimumKeyLength) {
        return fail(QStringLiteral("A chave de instalação (Chave) tem %1 caracteres; são precisos ao menos %2. "
                                   "Gere uma com --gera-chave.")
                        .arg(key.size())
                        .arg(kMinimumKeyLength));
    }
    if (m_settings.database.isEmpty()) return fail(QStringLiteral("O banco de dados (BasedeDados) não foi configurado."));
    if (m_settings.port < 0 || m_settings.port > 65535) return fail(QStringLiteral("Porta inválida: %1").arg(m_settings.port));
    if (m_settings.maxBodyBytes <= 0) return fail(QStringLiteral("TamanhoMaximo inválido."));
    QHostAddress address;
    if (m_settings.address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) address = QHostAddress::LocalHost;
    else if (!address.setAddress(m_settings.address)) return fail(QStringLiteral("Endereço inválido: %1").arg(m_settings.address));

    m_tls = !m_settings.certificate.isEmpty() || !m_settings.privateKey.isEmpty();
    if (!m_tls && !loopbackAddress(m_settings.address)) {
        return fail(QStringLiteral("Para ouvir em %1 (fora deste computador) configure Certificado e ChavePrivada: "
                                   "a chave de instalação não pode trafegar sem criptografia.")
                        .arg(m_settings.address));
    }
    QByteArray certificate, privateKey;
    if (m_tls) {
        QFile certFile(m_settings.certificate), keyFile(m_settings.privateKey);
        if (!certFile.open(QIODevice::ReadOnly)) return fail(QStringLiteral("Não foi possível ler o certificado %1.").arg(m_settings.certificate));
        if (!keyFile.open(QIODevice::ReadOnly)) return fail(QStringLiteral("Não foi possível ler a chave privada %1.").arg(m_settings.privateKey));
        certificate = certFile.readAll();
        privateKey = keyFile.readAll();
        if (!certificate.contains("-----BEGIN") || !privateKey.contains("-----BEGIN")) {
            return fail(QStringLiteral("Certificado ou chave privada inválidos (esperado o formato PEM)."));
        }
    }

    if (const QString problem = checkDatabaseUser(); !problem.isEmpty()) return fail(problem);

    // The providers, by the data module's names.
    firebird::ConnectParams params;
    params.database = m_settings.database;
    params.user = m_settings.user;
    params.password = m_settings.password;
    params.lockTimeoutSeconds = std::max(1, m_settings.lockTimeoutSeconds);
    m_dispatcher = std::make_unique<remote::Dispatcher>(params);
    m_dispatcher->setServerVersion(QStringLiteral(VITARO_VERSION_STRING));
    remote::Dispatcher::Limits limits;
    limits.sessions = std::max(1, m_settings.maxSessions);
    limits.sessionsPerAddress = std::max(0, m_settings.maxSessionsPerAddress);
    limits.answerBytes = std::max<qint64>(1024 * 1024, m_settings.maxAnswerBytes);
    limits.transactionsPerSession = std::max(1, m_settings.maxTransactionsPerSession);
    limits.workers = std::max(1, m_settings.workers);
    limits.queuedPerSession = std::max(0, m_settings.queuedPerSession);
    limits.statementMs = qint64(std::max(0, m_settings.statementSeconds)) * 1000;
    limits.lockWaitMs = qint64(params.lockTimeoutSeconds) * 1000;
    m_dispatcher->setLimits(limits);
    {
        const data::TDatacliente dm(QStringLiteral("local"));
        for (dataset::DataSet* ds : dm.chains()) {
            const dataset::LocalProvider* p = dm.providerOf(ds);
            m_dispatcher->publish(p->name(), p->table());
        }
    }
    for (const QString& name : genericProviderNames()) m_dispatcher->publish(name);

    m_dispatcher->start();
    m_http = std::make_unique<HttpFront>(this);
    if (const QString problem = m_http->start(address, quint16(m_settings.port), certificate, privateKey); !problem.isEmpty()) {
        return fail(problem);
    }
    m_port = m_http->port();

    // Each second: transactions left unused (sooner when they may hold a
    // row others wait for), attachments of sessions gone quiet.
    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(1000);
    connect(m_idleTimer, &QTimer::timeout, this, &AppServer::rollbackIdle);
    m_idleTimer->start();
    log(QStringLiteral("%1 vitaro-appserver %2 ouvindo em %3; banco %4 como %5; %6 provedores")
            .arg(now(), QStringLiteral(VITARO_VERSION_STRING), url(), m_settings.database, m_settings.user)
            .arg(m_dispatcher->providerNames().size()));
    return true;
}

void AppServer::beginStop()
{
    if (!m_http || m_http->m_draining) return;
    m_http->quiesce();
    log(QStringLiteral("%1 encerrando: novas conexões recusadas; as requisições em andamento têm até %2 s")
            .arg(now())
            .arg(m_settings.stopGraceSeconds));
}

AppServer::MemoryInUse AppServer::memoryInUse() const
{
    return m_http ? m_http->memoryInUse() : MemoryInUse{};
}

bool AppServer::idle() const
{
    return !m_http || m_http->idle();
}

bool AppServer::stop()
{
    if (!m_http) return true;
    beginStop();
    if (m_idleTimer) m_idleTimer->stop();
    // Requests not begun are refused; statements still running cancelled.
    const int n = m_dispatcher->stop(kStopping);
    if (n > 0) log(QStringLiteral("%1 encerrando: %2 instruções em execução canceladas").arg(now()).arg(n));
    if (!m_http->stop(std::chrono::seconds(5))) {
        log(QStringLiteral("%1 encerrando sem esperar: requisições que não terminaram foram abandonadas").arg(now()));
        return false;
    }
    m_http.reset();
    const int open = m_dispatcher->activeTransactions();
    m_dispatcher.reset();  // each session's attachment rolls back what it holds and closes
    log(QStringLiteral("%1 encerrado; %2 transações abertas desfeitas").arg(now()).arg(open));
    return true;
}

void AppServer::rollbackIdle()
{
    const qint64 limit = m_settings.transactionLimitSeconds > 0 ? qint64(m_settings.transactionLimitSeconds) * 1000
                                                                : std::numeric_limits<qint64>::max();
    const int n = m_dispatcher->rollbackIdle(limit);
    if (n > 0) log(QStringLiteral("%1 %2 transações abandonadas desfeitas").arg(now()).arg(n));
}

}  // namespace vitaro::appserver
