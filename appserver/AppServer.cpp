#include "AppServer.h"

#include "Dispatcher.h"
#include "Firebird.h"
#include "IniFile.h"
#include "UDatacliente.h"
#include "VersionInfo.h"
#include "Wire.h"

#include <QAbstractHttpServer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#if QT_CONFIG(ssl)
#include <QSslCertificate>
#include <QSslKey>
#endif

#include <cstdio>

namespace vitaro::appserver {

namespace {

const QString kSection = QStringLiteral("Servidor");

bool sameDigest(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QByteArray headerOf(const QHttpServerRequest& req, const char* name)
{
    for (const auto& [k, v] : req.headers()) {
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    }
    return {};
}

bool loopbackAddress(const QString& address)
{
    if (address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    QHostAddress a;
    return a.setAddress(address) && a.isLoopback();
}

}  // namespace

Settings Settings::read(const QString& path)
{
    const sys::IniFile ini(path);
    Settings s;
    s.database = ini.readString(kSection, QStringLiteral("BasedeDados"));
    s.user = ini.readString(kSection, QStringLiteral("Usuario"), s.user);
    s.password = qEnvironmentVariableIsSet("VITARO_DB_PASSWORD") ? qEnvironmentVariable("VITARO_DB_PASSWORD")
                                                                 : ini.readString(kSection, QStringLiteral("SenhaBanco"));
    s.address = ini.readString(kSection, QStringLiteral("Endereco"), s.address);
    s.port = ini.readInteger(kSection, QStringLiteral("Porta"), s.port);
    s.key = qEnvironmentVariableIsSet("VITARO_APPSERVER_KEY") ? qEnvironmentVariable("VITARO_APPSERVER_KEY")
                                                              : ini.readString(kSection, QStringLiteral("Chave"));
    s.certificate = ini.readString(kSection, QStringLiteral("Certificado"));
    s.privateKey = ini.readString(kSection, QStringLiteral("ChavePrivada"));
    s.transactionLimitSeconds = ini.readInteger(kSection, QStringLiteral("LimiteTransacao"), s.transactionLimitSeconds);
    s.lockTimeoutSeconds = ini.readInteger(kSection, QStringLiteral("EsperaBloqueio"), s.lockTimeoutSeconds);
    s.logFile = ini.readString(kSection, QStringLiteral("ArquivoLog"));
    return s;
}

QString generateKey()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// ---------------------------------------------------------------- HTTP

class HttpBinding : public QAbstractHttpServer {
public:
    explicit HttpBinding(AppServer* server) : m_server(server) {}

protected:
    bool handleRequest(const QHttpServerRequest& req, QTcpSocket* socket) override
    {
        QElapsedTimer clock;
        clock.start();
        QHttpServerResponder responder = makeResponder(req, socket);
        const QString from = req.remoteAddress().toString();
        auto logLine = [&](const QString& operation, const QString& provider, const QString& outcome) {
            QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + from +
                           QLatin1Char(' ') + (operation.isEmpty() ? QStringLiteral("-") : operation) + QLatin1Char(' ') +
                           (provider.isEmpty() ? QStringLiteral("-") : provider) +
                           QStringLiteral(" %1 ms ").arg(clock.elapsed()) + outcome;
            m_server->log(line);
        };

        if (req.method() != QHttpServerRequest::Method::Post) {
            responder.write(remote::wire::faultEnvelope(true, QStringLiteral("Use POST com um envelope SOAP.")),
                            QByteArrayLiteral("text/xml; charset=utf-8"),
                            QHttpServerResponder::StatusCode::MethodNotAllowed);
            logLine({}, {}, QStringLiteral("falha: método HTTP não aceito"));
            return true;
        }

        // The key, before anything of the request is read.
        const QByteArray auth = headerOf(req, "Authorization");
        QString refused;
        if (!auth.startsWith("Bearer ")) {
            refused = QStringLiteral("recusado: sem chave");
        } else {
            const QByteArray digest = QCryptographicHash::hash(auth.mid(7).trimmed(), QCryptographicHash::Sha256);
            if (!sameDigest(digest, m_server->m_keyDigest)) refused = QStringLiteral("recusado: chave incorreta");
        }
        if (!refused.isEmpty()) {
            responder.write(remote::wire::faultEnvelope(true, QStringLiteral("Chave de instalação ausente ou incorreta.")),
                            QByteArrayLiteral("text/xml; charset=utf-8"), QHttpServerResponder::StatusCode::Unauthorized);
            logLine({}, {}, refused);
            return true;
        }

        const remote::Dispatcher::Result r = m_server->dispatcher().handle(req.body());
        responder.write(r.body, QByteArrayLiteral("text/xml; charset=utf-8"),
                        r.fault ? QHttpServerResponder::StatusCode::InternalServerError
                                : QHttpServerResponder::StatusCode::Ok);
        logLine(r.operation, r.provider, r.outcome);
        return true;
    }

    void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

private:
    AppServer* m_server;
};

// ---------------------------------------------------------------- server

AppServer::AppServer(Settings settings, QObject* parent) : QObject(parent), m_settings(std::move(settings)) {}

AppServer::~AppServer()
{
    m_http.reset();
    m_dispatcher.reset();  // rolls back what clients left open
    m_dm.reset();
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
    if (logSink) {
        logSink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    if (!m_settings.logFile.isEmpty()) {
        QFile f(m_settings.logFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(line.toUtf8() + '\n');
    }
}

bool AppServer::start()
{
    auto fail = [&](const QString& why) {
        m_error = why;
        return false;
    };
    if (m_settings.key.trimmed().isEmpty()) {
        return fail(QStringLiteral("A chave de instalação (Chave) não foi configurada; gere uma com --gera-chave."));
    }
    if (m_settings.database.isEmpty()) return fail(QStringLiteral("O banco de dados (BasedeDados) não foi configurado."));
    if (m_settings.port < 0 || m_settings.port > 65535) return fail(QStringLiteral("Porta inválida: %1").arg(m_settings.port));
    QHostAddress address;
    if (m_settings.address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) address = QHostAddress::LocalHost;
    else if (!address.setAddress(m_settings.address)) return fail(QStringLiteral("Endereço inválido: %1").arg(m_settings.address));

    m_tls = !m_settings.certificate.isEmpty() || !m_settings.privateKey.isEmpty();
    if (!m_tls && !loopbackAddress(m_settings.address)) {
        return fail(QStringLiteral("Para ouvir em %1 (fora deste computador) configure Certificado e ChavePrivada: "
                                   "a chave de instalação não pode trafegar sem criptografia.")
                        .arg(m_settings.address));
    }
    m_keyDigest = QCryptographicHash::hash(m_settings.key.trimmed().toUtf8(), QCryptographicHash::Sha256);

    // The database and the providers.
    m_dm = std::make_unique<core::TDatacliente>(QStringLiteral("local"));
    fb::ConnectParams params;
    params.database = m_settings.database;
    params.user = m_settings.user;
    params.password = m_settings.password;
    params.lockTimeoutSeconds = std::max(1, m_settings.lockTimeoutSeconds);
    m_dm->ConnVitaro.setParams(params);
    try {
        m_dm->ConnVitaro.open();
    } catch (const fb::Error& e) {
        return fail(QStringLiteral("Não foi possível conectar ao banco de dados %1: %2").arg(m_settings.database, e.message()));
    }
    m_dispatcher = std::make_unique<remote::Dispatcher>(&m_dm->ConnVitaro);
    m_dispatcher->setServerVersion(QStringLiteral(VITARO_VERSION_STRING));
    for (data::DataSet* ds : m_dm->chains()) m_dispatcher->publish(m_dm->providerOf(ds));
    for (const QString& name : genericProviderNames()) m_dispatcher->publish(m_dm->criaProvider(name));

    m_http = std::make_unique<HttpBinding>(this);
    if (m_tls) {
#if QT_CONFIG(ssl)
        QFile certFile(m_settings.certificate), keyFile(m_settings.privateKey);
        if (!certFile.open(QIODevice::ReadOnly)) return fail(QStringLiteral("Não foi possível ler o certificado %1.").arg(m_settings.certificate));
        if (!keyFile.open(QIODevice::ReadOnly)) return fail(QStringLiteral("Não foi possível ler a chave privada %1.").arg(m_settings.privateKey));
        const QSslCertificate cert(certFile.readAll(), QSsl::Pem);
        const QByteArray keyPem = keyFile.readAll();
        QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
        if (key.isNull()) key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
        if (cert.isNull() || key.isNull()) return fail(QStringLiteral("Certificado ou chave privada inválidos."));
        m_http->sslSetup(cert, key);
#else
        return fail(QStringLiteral("Esta instalação do Qt não oferece HTTPS."));
#endif
    }
    m_port = m_http->listen(address, quint16(m_settings.port));
    if (m_port == 0) {
        return fail(QStringLiteral("Não foi possível ouvir em %1:%2.").arg(m_settings.address).arg(m_settings.port));
    }

    if (m_settings.transactionLimitSeconds > 0) {
        m_idleTimer = new QTimer(this);
        m_idleTimer->setInterval(std::min(m_settings.transactionLimitSeconds, 60) * 1000);
        connect(m_idleTimer, &QTimer::timeout, this, &AppServer::rollbackIdle);
        m_idleTimer->start();
    }
    log(QStringLiteral("%1 vitaro-appserver %2 ouvindo em %3; banco %4; %5 provedores")
            .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), QStringLiteral(VITARO_VERSION_STRING), url(),
                 m_settings.database)
            .arg(m_dispatcher->providerNames().size()));
    return true;
}

void AppServer::rollbackIdle()
{
    const int n = m_dispatcher->rollbackIdle(qint64(m_settings.transactionLimitSeconds) * 1000);
    if (n > 0) {
        log(QStringLiteral("%1 %2 transações abandonadas desfeitas")
                .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs))
                .arg(n));
    }
}

}  // namespace vitaro::appserver
