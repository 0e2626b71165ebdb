#pragma once
// The application server's side of the protocol (Wire.h): reads a request
// envelope, runs it on the provider it names and writes the response or a
// SOAP fault. Anything malformed gets a fault before any statement runs.
//
// Every client session (one per workstation's connection) has a database
// attachment of its own, opened at its first statement, and its requests run
// one after another on it; requests of different sessions run in parallel on
// their own attachments, so one workstation's slow query or lock wait holds
// no other workstation up. The numbers a client's IniciaTransacao gives
// (1, 2, ...) are transactions of its own session's attachment, so two
// workstations that both start their transaction 1 never meet.
//
// handle() may be called from any number of threads at once.

#include "platform/dataset/Provider.h"
#include "platform/remote/MemoryBudget.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>

namespace vitaro::remote {

namespace wire {
struct Node;
}

class Dispatcher {
public:
    // The database every session attaches to, with these parameters.
    explicit Dispatcher(const firebird::ConnectParams& params);
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // Publishes a provider under its name: a chain's provider that applies
    // changes to its table, or (no table) a window's provider on the generic
    // query channel. A later one of the same name replaces it. Publish before
    // the first request.
    void publish(const QString& name, const QString& table = {});
    QStringList providerNames() const;

    void setServerVersion(const QString& version) { m_version = version; }

    struct Limits {
        int sessions = 256;                // sessions known at once
        int sessionsPerAddress = 64;       // of them, begun from one client address
        qint64 answerBytes = qint64(256) * 1024 * 1024;  // largest answer
        int transactionsPerSession = 16;   // numbered transactions open at once in one session
        qint64 attachmentIdleMs = 300000;  // a session unused this long gives its attachment back
    };
    void setLimits(const Limits& limits) { m_limits = limits; }
    const Limits& limits() const { return m_limits; }

    struct Result {
        QByteArray body;
        bool fault = false;
        bool clientFault = false;  // the request was at fault (malformed, unknown names)
        bool busy = false;         // refused for want of room: the client may try again
        bool tooLarge = false;     // reading it would take more memory than the server lets a request have
        MemoryShare answerMemory;  // what the answer holds of the answers' budget while it is built
        QString operation;         // as asked, when it could be read
        QString provider;          // the provider named, if any
        QString outcome;           // for the log: never values, SQL text or messages
    };
    // `from` is the client's address: a session belongs to the address that
    // began it, and one address may hold only Limits::sessionsPerAddress of
    // them. Ping needs no session and is always answered.
    // The body is let go of once it is read, before the statement runs.
    Result handle(QByteArray body, const QString& from = {});
    // The memory a request may take, counted while it is read and answered.
    struct Memory {
        MemoryShare* request = nullptr;   // holds the body; the parse adds what it makes
        MemoryBudget* answers = nullptr;  // answers being built or sent, together
    };
    Result handle(QByteArray body, const QString& from, const Memory& memory);

    // Transactions of the clients still open (sessions busy with a request
    // at this moment are not counted).
    int activeTransactions() const;
    bool inTransaction(const QString& session, int number) const;
    // Sessions known, and those holding a database attachment.
    int sessionCount() const;
    int openAttachments() const;
    // Rolls back every client transaction unused for maxIdleMs or longer
    // (a workstation that went away in the middle of one); returns how many.
    // Statements and the commit the client still sends under that number
    // are refused, saying why. Also gives back the attachments of sessions
    // left unused and forgets sessions with nothing left to tell.
    int rollbackIdle(qint64 maxIdleMs);
    // Makes the statements running now fail at once (the server is being
    // stopped); returns how many sessions were running one.
    int cancelRunning();

private:
    struct Numbered {
        QElapsedTimer lastUse;
        dataset::TransactionEnd ended = dataset::TransactionEnd::None;  // Idle once rolled back for idleness
        int idleSeconds = 0;
    };
    struct Session;

    std::shared_ptr<Session> session(const QString& id, const QString& from, QString* refusal);
    std::vector<std::shared_ptr<Session>> sessions() const;  // those known now
    void run(const wire::Node& op, Session& s, Result& r);
    void ping(const wire::Node& op, Result& r) const;
    dataset::Provider* provider(Session& s, const QString& name);
    int serverTransaction(Session& s, int number);
    static dataset::TransactionEnd endOf(const Session& s, int number, const Numbered& t);
    static bool refusedForMemory(const Memory& memory, Result& r);

    std::unique_ptr<firebird::ConnectParams> m_params;
    QHash<QString, QString> m_published;  // provider name -> table ("" for the generic channel)
    mutable std::mutex m_mutex;           // guards m_sessions
    std::map<QString, std::shared_ptr<Session>> m_sessions;
    Limits m_limits;
    QString m_version;
};

}  // namespace vitaro::remote
