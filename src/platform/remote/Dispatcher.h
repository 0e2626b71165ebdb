#pragma once
// The application server's side of the protocol (Wire.h): reads a request
// envelope, runs it on the provider it names and writes the response or a
// SOAP fault. Anything malformed gets a fault before any statement runs.
//
// Numbered transactions belong to a client session: the number a client's
// IniciaTransacao gives (1, 2, ...) is mapped to a transaction of the
// server's one connection, so two workstations that both start their
// transaction 1 never meet.

#include "Provider.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace vitaro::remote {

namespace wire {
struct Node;
}

class Dispatcher {
public:
    // The connection the numbered transactions run on (the providers' own).
    explicit Dispatcher(data::Connection* connection);
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // Publishes a provider under its name (a later one of the same name
    // replaces it).
    void publish(data::Provider* provider);
    void publish(std::unique_ptr<data::Provider> provider);
    data::Provider* provider(const QString& name) const;
    QStringList providerNames() const;

    void setServerVersion(const QString& version) { m_version = version; }

    struct Result {
        QByteArray body;
        bool fault = false;
        bool clientFault = false;  // the request was at fault (malformed, unknown names)
        QString operation;         // as asked, when it could be read
        QString provider;          // the provider named, if any
        QString outcome;           // for the log: never values, SQL text or messages
    };
    Result handle(const QByteArray& body);

    // Transactions of the clients still open.
    int activeTransactions() const;
    bool inTransaction(const QString& session, int number) const;
    // Rolls back every client transaction unused for maxIdleMs or longer
    // (a workstation that went away in the middle of one); returns how many.
    // Statements and the commit the client still sends under that number
    // are refused, saying why.
    int rollbackIdle(qint64 maxIdleMs);

private:
    struct Numbered {
        int serverId = 0;
        QElapsedTimer lastUse;
        data::TransactionEnd ended = data::TransactionEnd::None;  // Idle once rolled back for idleness
        int idleSeconds = 0;
    };
    using Key = std::pair<QString, int>;

    void run(const wire::Node& op, const QString& session, Result& r);
    int serverTransaction(const QString& session, int number);
    data::TransactionEnd endOf(const Numbered& t) const;

    data::Connection* m_conn;
    QHash<QString, data::Provider*> m_providers;
    std::vector<std::unique_ptr<data::Provider>> m_owned;
    std::map<Key, Numbered> m_transactions;
    int m_nextServerId = 0;
    QString m_version;
};

}  // namespace vitaro::remote
