#pragma once
// The application server of the remote mode: one database connection, the
// providers of the data module published under their names, SOAP over HTTP
// (or HTTPS) with every call authenticated by the installation key, and one
// log line per request (operation, provider, duration, outcome; never SQL
// text, values, messages of the database or the key).
//
// Settings file (vitaro-appserver.ini beside the program unless --config
// names another), section [Servidor]:
//   BasedeDados       database (path, or host:path of a Firebird server)   required
//   Usuario           database user (SYSDBA)
//   SenhaBanco        database password (VITARO_DB_PASSWORD wins when set)
//   Endereco          address to listen on (127.0.0.1)
//   Porta             port (8211; 0 picks a free one)
//   Chave             installation key (VITARO_APPSERVER_KEY wins when set)   required
//   Certificado       PEM certificate for HTTPS    } both or none; required to
//   ChavePrivada      PEM private key for HTTPS    } listen beyond this computer
//   LimiteTransacao   seconds after which an unused client transaction is
//                     rolled back (600)
//   EsperaBloqueio    seconds a statement waits for a row that another
//                     workstation's transaction holds before it fails (20;
//                     less than the clients' 60 s, so they hear why);
//                     the server answers one request at a time, so it must
//                     not wait for ever on a transaction only a later
//                     request could end
//   ArquivoLog        file the log lines are appended to (besides stderr)

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTimer;

namespace vitaro::core {
class TDatacliente;
}
namespace vitaro::remote {
class Dispatcher;
}

namespace vitaro::appserver {

struct Settings {
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString address = QStringLiteral("127.0.0.1");
    int port = 8211;
    QString key;
    QString certificate;
    QString privateKey;
    int transactionLimitSeconds = 600;
    int lockTimeoutSeconds = 20;
    QString logFile;

    // Reads the settings file; environment variables win for the secrets.
    static Settings read(const QString& path);
};

class HttpBinding;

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
    core::TDatacliente& dataModule() { return *m_dm; }

    // Where log lines go (default: stderr, and the log file when set).
    std::function<void(const QString&)> logSink;
    void log(const QString& line);

    // The providers of the windows on the generic query channel.
    static QStringList genericProviderNames();

private:
    friend class HttpBinding;
    void rollbackIdle();

    Settings m_settings;
    QString m_error;
    quint16 m_port = 0;
    bool m_tls = false;
    std::unique_ptr<core::TDatacliente> m_dm;
    std::unique_ptr<remote::Dispatcher> m_dispatcher;
    std::unique_ptr<HttpBinding> m_http;
    QTimer* m_idleTimer = nullptr;
    QByteArray m_keyDigest;
};

// A random installation key (43 characters of base64url).
QString generateKey();

}  // namespace vitaro::appserver
