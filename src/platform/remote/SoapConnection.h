#pragma once
// The SOAP connection of the remote mode (the data module's Servconn): client
// datasets attached to it reach the application server's provider of the
// same name. Every call is synchronous: the user interface takes no input
// and shows the SQL-wait cursor until the answer is in, and a call that
// makes no progress for timeout() milliseconds ends with a RemoteError.
//
// The installation key goes with every call (Authorization: Bearer). It is
// only sent over https, or over http to this computer (loopback).

#include "platform/dataset/DataSet.h"
#include "platform/remote/Wire.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

namespace vitaro::remote {

class HttpClient;
class RemoteProvider;

class SoapConnection : public dataset::RemoteServer {
public:
    SoapConnection();
    ~SoapConnection() override;
    SoapConnection(const SoapConnection&) = delete;
    SoapConnection& operator=(const SoapConnection&) = delete;

    void setUrl(const QString& url);
    QString url() const { return m_url.toString(); }
    void setKey(const QString& key) { m_key = key.toUtf8(); }
    // Milliseconds without progress after which a call fails (default 60 s,
    // longer than the server waits for a row another workstation holds).
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }
    // PEM certificates trusted for https besides the system's own (a server
    // with a certificate of the installation's own).
    void setTrustedCertificatesFile(const QString& path) { m_trustedFile = path; }

    // Checks that the server answers and accepts the key. Throws RemoteError.
    void connectToServer();
    bool isConnected() const { return m_connected; }
    void disconnectFromServer() { m_connected = false; }
    // The server's version, as it answered the connect.
    const QString& serverVersion() const { return m_serverVersion; }
    // This connection's session on the server (its numbered transactions).
    const QString& session() const { return m_session; }

    // The server's provider of that name. Throws RemoteError when the
    // connection was not made.
    dataset::Provider* provider(const QString& name) override;

    // Numbered transactions on the server (IniciaTransacao/FinalizaTransacao).
    void startTransaction(int number);
    void commit(int number);
    void rollback(int number);

    // One call: `write` writes the operation's children, the answer's
    // envelope goes to `read` (rows of a fetch to `rows`). Throws
    // RemoteError, or the statement's error as the server reports it.
    void call(const QString& operation, const std::function<void(QXmlStreamWriter&)>& write,
              const std::function<void(const wire::Node&)>& read = {}, const wire::RowHandler& rows = {});

private:
    QByteArray post(const QString& operation, const QByteArray& body, int* status);
    void checkUsable() const;

    QUrl m_url;
    QByteArray m_key;
    QString m_trustedFile;
    int m_timeoutMs = 60000;
    bool m_connected = false;
    QString m_session;
    QString m_serverVersion;
    std::unique_ptr<HttpClient> m_http;
    std::map<QString, std::unique_ptr<RemoteProvider>> m_providers;
};

// A provider of the application server, reached through the connection.
class RemoteProvider : public dataset::Provider {
public:
    RemoteProvider(QString name, SoapConnection* connection) : Provider(std::move(name)), m_conn(connection) {}

    QVector<dataset::FieldDef> describe(const QString& sql, const QVector<QVariant>& params, int transactionId) override;
    void fetch(const QString& sql, const QVector<QVariant>& params, int transactionId, dataset::FetchSink& sink) override;
    void execute(const QString& sql, const QVector<QVariant>& params, int transactionId) override;
    dataset::ApplyBatchResult applyChanges(const QVector<dataset::ChangeRequest>& changes, int maxErrors,
                                        int transactionId = 0) override;

private:
    void writeStatement(QXmlStreamWriter& w, const QString& sql, const QVector<QVariant>& params, int transactionId) const;
    SoapConnection* m_conn;
};

// Whether a host name or address is this computer.
bool isLoopbackHost(const QString& host);

}  // namespace vitaro::remote
