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
// Requests are taken on the thread that received them (take) and answered
// there when they need no database: Ping, a malformed request, a refusal for
// want of room. The others wait in their session's queue (a few at most)
// for a worker of the dispatcher's own pool; a session holds at most one
// worker at a time, whatever it sends, so waiting requests hold no thread.
// A watchdog cancels a statement that passes the time limit, and one whose
// client went away (abandon).
//
// take(), queue(), abandon() and the counters may be called from any thread.

#include "platform/dataset/Provider.h"
#include "platform/remote/MemoryBudget.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vitaro::remote {

namespace wire {
struct Node;
}

class Dispatcher {
public:
    // The database every session attaches to, with these parameters.
    explicit Dispatcher(const firebird::ConnectParams& params);
    // Stops the workers (stop(), then wait()) and rolls back what the
    // sessions left open.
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
        int workers = 32;                  // requests run at once (threads of the pool)
        int queuedPerSession = 4;          // requests of one session waiting behind the one it runs
        qint64 statementMs = 50000;        // a request running longer is cancelled (0: no limit)
        qint64 lockWaitMs = 20000;         // how long a statement waits for a row another transaction holds
    };
    // Before start().
    void setLimits(const Limits& limits) { m_limits = limits; }
    const Limits& limits() const { return m_limits; }

    // Starts the workers and the watchdog.
    void start();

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

    // The memory a request may take, counted while it is read and answered.
    struct Memory {
        MemoryShare* request = nullptr;   // holds the body; the parse adds what it makes
        MemoryBudget* answers = nullptr;  // answers being built or sent, together
    };

    // A request waiting for its answer.
    struct Call;
    struct Taken {
        std::optional<Result> answer;  // answered at once
        std::shared_ptr<Call> call;    // else: to be queued
    };
    // Takes a request whose body is in. `from` is the client's address: a
    // session belongs to the address that began it (Limits: sessions from
    // one address, and the last quarter of the sessions kept for addresses
    // that hold none yet). What needs no database is answered at once;
    // bodies larger than a few dozen kilobytes are read by a worker (queue)
    // instead. The body is let go of once it is read. The call takes over
    // the request's share of `memory` (given back once it is answered), and
    // its answer counts in the answers' budget while it is built; a request
    // whose reading that share cannot hold is refused at once (busy, or too
    // large when it never could be read).
    Taken take(QByteArray body, const QString& from, const Memory& memory);
    Taken take(QByteArray body, const QString& from = {});
    // Queues a call that take() did not answer: `done` gets its answer once,
    // from a worker (or from the thread that abandons or stops it).
    void queue(const std::shared_ptr<Call>& call, std::function<void(Result&&)> done);
    // The client of a call went away: a call still waiting is dropped
    // (answered at once, for the caller to let go of the connection), a
    // statement running for it is cancelled. A numbered transaction the
    // call was part of is rolled back as after a failure.
    void abandon(const std::shared_ptr<Call>& call);

    // Stopping. stop(): from now on no request begins (those taken or
    // waiting are refused with `why`) and the statements running are
    // cancelled; returns how many were. wait(): waits up to `limit` (for
    // ever when negative) for the requests running to end, then ends the
    // workers; false when one did not end in time.
    int stop(const QString& why);
    bool wait(std::chrono::milliseconds limit = std::chrono::milliseconds(-1));
    // No request queued or running.
    bool idle() const;

    // Transactions of the clients still open (sessions busy with a request
    // at this moment are not counted).
    int activeTransactions() const;
    bool inTransaction(const QString& session, int number) const;
    // Sessions known (of one address, when given), and those holding a
    // database attachment.
    int sessionCount(const QString& from = {}) const;
    int openAttachments() const;
    // Rolls back every client transaction unused for maxIdleMs or longer
    // (a workstation that went away in the middle of one), and sooner, once
    // unused for half of Limits::lockWaitMs (five seconds at the least),
    // one of a session while another session's statement that may wait for
    // a row has run for a second: a vanished workstation does not hold the
    // rows it took from the others for long. Returns how many. Statements and the commit the client
    // still sends under that number are refused, saying why. Also gives
    // back the attachments of sessions left unused and forgets sessions
    // with nothing left to tell.
    int rollbackIdle(qint64 maxIdleMs);

private:
    struct Numbered {
        QElapsedTimer lastUse;
        dataset::TransactionEnd ended = dataset::TransactionEnd::None;  // Idle or Blocking once rolled back by the server
        int idleSeconds = 0;
    };
    struct Session;
    enum class Cancel { None, TimeLimit, Abandoned, Stopping };

    // Under m_mutex: the session of a request, made when new; null with the
    // refusal when there is no room for it.
    std::shared_ptr<Session> session(const QString& id, const QString& from, QString* refusal);
    bool evictFor(const QString& from, bool sameAddressOnly);  // under m_mutex
    std::vector<std::shared_ptr<Session>> sessions() const;     // those known now
    // Reads a call's envelope; false with c.answer set when it is answered
    // without a worker (Ping, a malformed request).
    bool read(Call& c, QByteArray body);
    // Gives a call read its session and its place in the session's line;
    // false with c.answer set when refused.
    bool admit(Call& c);
    void schedule(const std::shared_ptr<Session>& s);  // under m_mutex
    void wakeWorker();                                  // under m_mutex
    void workerLoop();
    void watchdogLoop();
    void readAndQueue(const std::shared_ptr<Call>& c);
    void runNext(const std::shared_ptr<Session>& s);
    void finish(Call& c, Result&& r);
    void cancel(const std::shared_ptr<Call>& c, Cancel why);
    void explainCancel(const Call& c, Cancel why, Result& r) const;
    Result execute(Call& c);
    void run(const wire::Node& op, Session& s, Result& r);
    void ping(const wire::Node& op, Result& r) const;
    dataset::Provider* provider(Session& s, const QString& name);
    int serverTransaction(Session& s, int number);
    static dataset::TransactionEnd endOf(const Session& s, int number, const Numbered& t);
    // A call whose reading the requests' memory could not hold: answered.
    bool refusedForMemory(Call& c);
    // A request tagged with a number that did not go through leaves
    // nothing of that transaction: it is rolled back as after a failure.
    static void abortTagged(Session& s, int number);

    std::unique_ptr<firebird::ConnectParams> m_params;
    QHash<QString, QString> m_published;  // provider name -> table ("" for the generic channel)
    // Guards the sessions known, their queues and the calls running.
    mutable std::mutex m_mutex;
    std::map<QString, std::shared_ptr<Session>> m_sessions;
    std::vector<std::shared_ptr<Session>> m_retired;  // forgotten to make room, to be closed
    std::deque<std::shared_ptr<Session>> m_ready;   // sessions with a call to run, in turn
    std::deque<std::shared_ptr<Call>> m_unread;     // bodies for a worker to read first
    std::vector<std::shared_ptr<Call>> m_running;   // calls a worker runs now
    int m_inFlight = 0;                             // calls queued and not yet answered
    std::condition_variable m_settled;              // m_inFlight came to 0
    std::condition_variable m_cancelDone;           // a cancel being sent was sent
    // Workers wait on a stack of their own: the one idle last takes the
    // next job (its caches are warm).
    struct IdleWorker {
        std::condition_variable cv;
        bool woken = false;
    };
    std::vector<IdleWorker*> m_idle;
    std::vector<std::thread> m_workers;
    std::thread m_watchdog;
    std::condition_variable m_watchCv;
    bool m_stopping = false;    // stop(): nothing new begins
    bool m_ending = false;      // wait(): the workers end
    QString m_stopWhy;
    Limits m_limits;
    QString m_version;
};

}  // namespace vitaro::remote
