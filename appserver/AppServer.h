#pragma once
// The application server of the remote mode: the providers of the data module
// published under their names, SOAP over HTTP (or HTTPS) served by GNU
// libmicrohttpd with every call authenticated by the installation key, and
// one log line per request (operation, provider, duration, outcome; never SQL
// text, values, messages of the database or the key).
//
// Each workstation's session has a database attachment of its own, and the
// requests of different sessions run in parallel on a pool of worker
// threads; a session's own requests run one after another (Dispatcher.h).
//
// What an attacker on the network meets: a request is refused from its
// headers alone, before any byte of its body is read, when it names another
// path than /soap (404), carries no valid key (401), announces a body larger
// than the limit (413), or says where its body ends twice over
// (Content-Length with Transfer-Encoding, 400); wrong keys are answered ever
// more slowly from the address that sends them (and logged without the
// key); connections are limited overall and per address, and closed when
// their headers or their body do not arrive in time; HTTPS is TLS 1.2 or
// later. What requests and answers hold in memory is counted in two budgets
// (MemoriaRequisicoes, MemoriaRespostas), and memory freed after a burst is
// given back to the system.
//
// Settings file (vitaro-appserver.ini beside the program unless --config
// names another), section [Servidor]:
//   BasedeDados       database (path, or host:path of a Firebird server)   required
//   Usuario           database user (VITARO_APPSERVER: the one that
//                     `vitaro-admin appserver-user` creates and grants)
//   SenhaBanco        database password (VITARO_DB_PASSWORD wins when set)
//   PermiteAdministrador  1 lets the server connect as SYSDBA, the owner of
//                     the database or with the RDB$ADMIN role (0: it refuses
//                     to start so, since any key holder could then change
//                     the schema)
//   Endereco          address to listen on (127.0.0.1)
//   Porta             port (8211; 0 picks a free one)
//   Chave             installation key, at least 32 characters
//                     (VITARO_APPSERVER_KEY wins when set)   required
//   Certificado       PEM certificate for HTTPS    } both or none; required to
//   ChavePrivada      PEM private key for HTTPS    } listen beyond this computer
//   LimiteTransacao   seconds after which an unused client transaction is
//                     rolled back (600)
//   EsperaBloqueio    seconds a statement waits for a row that another
//                     workstation's transaction holds before it fails (20;
//                     less than the clients' 60 s, so they hear why). A
//                     numbered transaction left unused for half of it (5 s
//                     at the least) while another workstation's statement
//                     waits is rolled back: it may hold that row (a
//                     workstation gone in the middle of a dispensing holds
//                     the lot no longer)
//   TempoInstrucao    seconds a request may run before its statement is
//                     cancelled and the workstation told so (50: the
//                     program's requests take a few seconds at most, and a
//                     workstation gives up after 60); 0 for no limit
//   TamanhoMaximo     largest request body, in megabytes (16: the program's
//                     requests are a few kilobytes). A chunked body that
//                     passes it is read to its end without being kept and
//                     answered 413 (closed unanswered past four times it)
//   MemoriaRequisicoes  megabytes that the requests being received, read
//                     and run may hold together (eight times TamanhoMaximo):
//                     bodies as they arrive, and what reading an envelope
//                     makes of it (its elements, attributes, texts and the
//                     values read from them, which for an envelope of
//                     nothing but empty elements is some seventy times its
//                     size). A request that does not fit now is refused for
//                     the moment (503), one that would not fit alone as too
//                     large (413); each request's first 64 KB are not counted
//   MemoriaRespostas  megabytes that the answers being built or sent may
//                     hold together (twice TamanhoMaximoResposta); a fetch
//                     whose answer does not fit now is refused for the moment
//                     (503, "tente de novo em instantes"). An answer is held
//                     until the workstation has read it, or until the sending
//                     stalled for TempoCorpo and the connection was dropped
//   LimiteConexoes    connections at once (1000)
//   LimiteConexoesPorEndereco  connections at once from one address (32);
//                     raise it when many workstations reach the server
//                     through one address (NAT, VPN, terminal server)
//   TempoCabecalho    seconds a connection has to send a request's headers,
//                     counted from its opening or the end of its previous
//                     request (10); 1 s while the server holds three
//                     quarters of LimiteConexoes
//   TempoCorpo        seconds a request has to send its body once its
//                     headers are in, and that the sending of an answer may
//                     stall (60)
//   EsperaChaveIncorreta  seconds, at most, that the answer to a wrong key
//                     waits: 0.1 s after the first wrong key from an address,
//                     doubling with each further one up to this (5); an
//                     address is forgiven after a minute without wrong keys.
//                     While the server holds three quarters of
//                     LimiteConexoes, connections waiting so are closed
//                     unanswered, before any other
//   Trabalhadores     worker threads, the requests answered at once (32);
//                     a session uses one at a time, and Ping none
//   FilaPorEstacao    requests of one session that may wait behind the one
//                     it runs (4); more are refused at once (503)
//   LimiteSessoes     workstation sessions known at once (256)
//   LimiteSessoesPorEndereco  of them, begun from one address (64), so that
//                     one machine cannot take every session; the last
//                     quarter of LimiteSessoes is kept for addresses that
//                     hold none yet, and a session forgotten to make room
//                     is never another address's only one
//   TamanhoMaximoResposta  largest answer, in megabytes (256): a fetch of
//                     more is refused, asking for fewer rows
//   LimiteTransacoesPorEstacao  numbered transactions one session may hold
//                     open at once (16)
//   ArquivoLog        file the log lines are appended to besides stderr (which
//                     journald keeps when the server runs under systemd);
//                     made readable by its owner only
//   TamanhoLog        megabytes the log file may reach before it is renamed
//                     ArquivoLog.1 (the older ones .2, .3, ...) (10)
//   ArquivosLog       renamed log files kept (5)
//   TempoEncerramento seconds that requests in flight have to finish when the
//                     server is told to stop (SIGTERM, SIGINT) (30); a second
//                     signal stops it at once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class QFile;
class QTimer;

namespace vitaro::remote {
class Dispatcher;
}

namespace vitaro::appserver {

// The least length of an installation key.
inline constexpr int kMinimumKeyLength = 32;

struct Settings {
    QString database;
    QString user = QStringLiteral("VITARO_APPSERVER");
    QString password;
    bool allowAdministrator = false;
    QString address = QStringLiteral("127.0.0.1");
    int port = 8211;
    QString key;
    QString certificate;
    QString privateKey;
    int transactionLimitSeconds = 600;
    int lockTimeoutSeconds = 20;
    qint64 maxBodyBytes = qint64(16) * 1024 * 1024;
    int maxConnections = 1000;
    int maxConnectionsPerAddress = 32;
    int headerTimeoutSeconds = 10;
    int bodyTimeoutSeconds = 60;
    int wrongKeyMaxDelayMs = 5000;
    int workers = 32;
    int maxSessions = 256;
    int maxTransactionsPerSession = 16;
    QString logFile;
    int stopGraceSeconds = 30;
    int logFileMegabytes = 10;
    int logFilesKept = 5;
    int maxSessionsPerAddress = 64;
    qint64 maxAnswerBytes = qint64(256) * 1024 * 1024;
    qint64 requestMemoryBytes = 0;  // 0: eight times maxBodyBytes
    qint64 answerMemoryBytes = 0;   // 0: twice maxAnswerBytes

    // The budgets, with their defaults worked out.
    qint64 requestMemory() const { return requestMemoryBytes > 0 ? requestMemoryBytes : 8 * maxBodyBytes; }
    qint64 answerMemory() const { return answerMemoryBytes > 0 ? answerMemoryBytes : 2 * maxAnswerBytes; }
    int statementSeconds = 50;
    int queuedPerSession = 4;

    // Reads the settings file; environment variables win for the secrets.
    static Settings read(const QString& path);
};

class HttpFront;

class AppServer : public QObject {
    Q_OBJECT
public:
    explicit AppServer(Settings settings, QObject* parent = nullptr);
    ~AppServer() override;

    // Checks the settings, connects the database, publishes the providers and
    // starts listening. False with errorString() when any of it fails.
    bool start();
    const QString& errorString() const { return m_error; }
    quint16 port() const { return m_port; }
    QString url() const;  // http(s)://address:port/soap

    remote::Dispatcher& dispatcher() { return *m_dispatcher; }
    const Settings& settings() const { return m_settings; }

    // Bytes that requests and answers hold of their budgets now.
    struct MemoryInUse {
        qint64 requests = 0;
        qint64 answers = 0;
    };
    MemoryInUse memoryInUse() const;

    // Stopping, in two steps. beginStop: no new connection or request is
    // taken; requests in flight go on (idle() tells when none is left).
    // stop: cancels statements still running, ends the HTTP side, rolls
    // back the numbered transactions left open and closes the database.
    // False when a request could not be ended: the program should then end
    // at once, without undoing anything more (the database rolls back what
    // was not committed).
    void beginStop();
    bool idle() const;
    bool stop();

    // Where log lines go instead of stderr (the log file, when set, gets
    // them all the same). Called from the server's threads, one line at a time.
    std::function<void(const QString&)> logSink;
    void log(const QString& line);

    // The providers of the windows on the generic query channel.
    static QStringList genericProviderNames();

private:
    friend class HttpFront;
    void rollbackIdle();
    QString checkDatabaseUser();
    void writeLogFile(const QByteArray& line);  // under m_logMutex

    Settings m_settings;
    QString m_error;
    quint16 m_port = 0;
    bool m_tls = false;
    std::unique_ptr<remote::Dispatcher> m_dispatcher;
    std::unique_ptr<HttpFront> m_http;
    QTimer* m_idleTimer = nullptr;
    std::mutex m_logMutex;
    std::unique_ptr<QFile> m_logFile;
};

// A random installation key (43 characters of base64url).
QString generateKey();

}  // namespace vitaro::appserver
