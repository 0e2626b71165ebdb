#include "platform/remote/Dispatcher.h"

#include "platform/firebird/Firebird.h"
#include "platform/remote/StatementGuard.h"
#include "platform/remote/Wire.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace vitaro::remote {

using dataset::FieldDef;
using wire::Node;

namespace {

const QStringList kOperations = {QStringLiteral("Ping"),    QStringLiteral("Describe"),
                                 QStringLiteral("Fetch"),   QStringLiteral("Execute"),
                                 QStringLiteral("Apply"),   QStringLiteral("StartTransaction"),
                                 QStringLiteral("Commit"),  QStringLiteral("Rollback")};

// A request that does not follow the protocol; the text names what is wrong
// in the request's structure, never its values.
struct BadRequest {
    QString why;
};

[[noreturn]] void bad(const QString& why) { throw BadRequest{why}; }

// The longest session id a client may send (ours are UUIDs, 36 characters).
constexpr qsizetype kMaxSessionId = 128;

// An answer that would pass Limits::answerBytes.
struct AnswerTooLarge {
    QString why;
};

// An answer that the answers' memory budget cannot hold now.
struct AnswersBusy {
    QString why;
};

// A statement of a kind the server does not run (StatementGuard.h).
struct RefusedStatement {
    QString why;
};

void allowOnly(const Node& n, std::initializer_list<const char*> children)
{
    std::set<QString> seen;
    for (const Node& c : n.children) {
        bool known = false;
        for (const char* name : children) known = known || c.name == QLatin1String(name);
        if (!known || !c.ns.isEmpty()) bad(QStringLiteral("elemento inesperado em <%1>").arg(n.name));
        if (!seen.insert(c.name).second) bad(QStringLiteral("elemento repetido em <%1>").arg(n.name));
    }
}

void noChildren(const Node& n)
{
    if (!n.children.empty()) bad(QStringLiteral("<%1> não deve conter elementos").arg(n.name));
}

void attributesOnly(const Node& n, std::initializer_list<const char*> names)
{
    for (const auto& [k, v] : n.attributes) {
        bool known = false;
        for (const char* name : names) known = known || k == QLatin1String(name);
        if (!known) bad(QStringLiteral("atributo inesperado em <%1>").arg(n.name));
    }
}

QString textOf(const Node& n)
{
    noChildren(n);
    attributesOnly(n, {});
    QString s;
    if (!wire::unescape(n.text, &s)) bad(QStringLiteral("texto mal codificado em <%1>").arg(n.name));
    return s;
}

QString requiredText(const Node& op, const char* name)
{
    const Node* n = op.child(QLatin1String(name));
    if (!n) bad(QStringLiteral("<%1> sem <%2>").arg(op.name, QLatin1String(name)));
    return textOf(*n);
}

int number(const Node& op, const char* name, bool required)
{
    const Node* n = op.child(QLatin1String(name));
    if (!n) {
        if (required) bad(QStringLiteral("<%1> sem <%2>").arg(op.name, QLatin1String(name)));
        return 0;
    }
    bool ok = false;
    const int v = textOf(*n).toInt(&ok);
    if (!ok || v < 0) bad(QStringLiteral("número inválido em <%1>").arg(QLatin1String(name)));
    return v;
}

QVariant valueOf(const Node& n)
{
    noChildren(n);
    const QString t = n.attribute(QStringLiteral("t"));
    QVariant v;
    if (!n.hasAttribute(QStringLiteral("t")) ||
        !wire::readValue(t, n.attribute(QStringLiteral("s")), n.text, &v)) {
        bad(QStringLiteral("valor inválido em <%1>").arg(n.name));
    }
    return v;
}

QVector<QVariant> paramsOf(const Node& op)
{
    QVector<QVariant> out;
    const Node* ps = op.child(QStringLiteral("params"));
    if (!ps) return out;
    attributesOnly(*ps, {});
    if (!ps->text.trimmed().isEmpty()) bad(QStringLiteral("texto solto em <params>"));
    for (const Node& p : ps->children) {
        if (p.name != QLatin1String("p") || !p.ns.isEmpty()) bad(QStringLiteral("elemento inesperado em <params>"));
        attributesOnly(p, {"t", "s"});
        out.push_back(valueOf(p));
    }
    return out;
}

// Column names go into the statement of a change: only plain identifiers.
bool plainIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]{0,62}$"));
    return re.match(name).hasMatch();
}

dataset::ChangeRequest changeOf(const Node* ch)
{
    attributesOnly(*ch, {"kind"});
    dataset::ChangeRequest r;
    const QString kind = ch->attribute(QStringLiteral("kind"));
    if (kind == QLatin1String("Insert")) r.kind = dataset::ChangeRequest::Insert;
    else if (kind == QLatin1String("Modify")) r.kind = dataset::ChangeRequest::Modify;
    else if (kind == QLatin1String("Delete")) r.kind = dataset::ChangeRequest::Delete;
    else bad(QStringLiteral("tipo de alteração inválido"));
    if (ch->children.empty()) bad(QStringLiteral("alteração sem campos"));
    std::set<QString> names;
    for (const Node& f : ch->children) {
        if (f.name != QLatin1String("f") || !f.ns.isEmpty()) bad(QStringLiteral("elemento inesperado em <change>"));
        attributesOnly(f, {"n", "t", "w", "c"});
        allowOnly(f, {"old", "new"});
        QString name;
        if (!wire::unescape(f.attribute(QStringLiteral("n")), &name) || !plainIdentifier(name)) {
            bad(QStringLiteral("nome de campo inválido"));
        }
        if (!names.insert(name.toUpper()).second) bad(QStringLiteral("campo repetido"));
        dataset::FieldType type;
        if (!wire::typeFromName(f.attribute(QStringLiteral("t")), &type)) bad(QStringLiteral("tipo de campo inválido"));
        const QString w = f.attribute(QStringLiteral("w")), c = f.attribute(QStringLiteral("c"));
        if ((w != QLatin1String("0") && w != QLatin1String("1")) || (c != QLatin1String("0") && c != QLatin1String("1")))
            bad(QStringLiteral("marca inválida em <f>"));
        const Node* oldN = f.child(QStringLiteral("old"));
        const Node* newN = f.child(QStringLiteral("new"));
        if (!oldN || !newN) bad(QStringLiteral("<f> sem <old> ou <new>"));
        attributesOnly(*oldN, {"t", "s"});
        attributesOnly(*newN, {"t", "s"});
        r.names << name;
        r.types << type;
        r.inWhere << (w == QLatin1String("1"));
        r.changed << (c == QLatin1String("1"));
        r.oldValues << valueOf(*oldN);
        r.newValues << valueOf(*newN);
    }
    return r;
}

// Writes the rows of a fetch straight into the response.
class RowWriter : public dataset::FetchSink {
public:
    // `answer` is the envelope's buffer, which may not grow beyond maxBytes;
    // what it grows by is counted in `memory`.
    RowWriter(wire::EnvelopeWriter& env, QByteArray& answer, qint64 maxBytes, MemoryShare& memory)
        : m_env(env), m_answer(answer), m_maxBytes(maxBytes), m_memory(memory)
    {
        m_chunk.reserve(kChunk + 64 * 1024);
    }
    QVector<int> beginFetch(const QVector<FieldDef>& columns) override
    {
        QVector<int> all(columns.size());
        for (int i = 0; i < all.size(); ++i) all[i] = i;
        if (m_restarted) {
            // The same query again: its columns are written already.
            if (columns.size() != m_columns.size()) throw std::logic_error("a restarted fetch changed its columns");
            m_restarted = false;
            m_lines.begin(columns);
            return all;
        }
        if (m_begun) throw std::logic_error("a fetch gave two results");
        m_columns = columns;
        m_lines.begin(columns);
        wire::writeColumns(m_env.xml(), columns);
        m_env.xml().writeStartElement(QStringLiteral("rows"));
        m_begun = true;
        return all;
    }
    bool restartFetch() override
    {
        if (m_flushed) return false;  // rows are in the answer already
        m_chunk.resize(0);
        m_rows = 0;
        m_restarted = m_begun;
        return true;
    }
    void fetchRow(const firebird::ResultSet& rs) override
    {
        m_chunk += "<r>";
        m_lines.append(m_chunk, rs);
        endRow();
    }
    void fetchValues(const QVector<QVariant>& values) override
    {
        m_chunk += "<r>";
        for (int i = 0; i < m_columns.size(); ++i) {
            if (i) m_chunk += '\t';
            wire::appendCell(m_chunk, m_columns[i], i < values.size() ? values[i] : QVariant());
        }
        endRow();
    }
    void end()
    {
        if (!m_begun) return;
        flush();
        m_env.xml().writeEndElement();
    }
    int rows() const { return m_rows; }

private:
    static constexpr qsizetype kChunk = 256 * 1024;
    static constexpr qint64 kMapped = 32 * 1024 * 1024;
    void endRow()
    {
        m_chunk += "</r>";
        ++m_rows;
        if (m_chunk.size() > kChunk) flush();
    }
    void flush()
    {
        if (m_chunk.isEmpty()) return;
        if (m_answer.size() + m_chunk.size() > m_maxBytes) {
            throw AnswerTooLarge{QStringLiteral("A resposta passaria de %1 MB, o máximo que o servidor de aplicação envia "
                                                "de uma vez; peça menos linhas (um filtro mais estreito).")
                                     .arg(m_maxBytes / (1024 * 1024))};
        }
        // The answer's buffer grows by a quarter at a time (a sixteenth once
        // it is large enough to be mapped on its own, which grows in place),
        // with room for the closing of the envelope, and all of it is
        // counted.
        const qint64 needed = m_answer.size() + m_chunk.size() + 4096;
        if (needed > m_answer.capacity()) {
            const qint64 capacity = m_answer.capacity();
            const qint64 room = std::max(needed, capacity + (capacity < kMapped ? capacity / 4 : capacity / 16));
            if (!m_memory.take(std::max<qint64>(0, room - m_memory.counted()))) {
                throw AnswersBusy{QStringLiteral("O servidor de aplicação está enviando outras respostas grandes; tente "
                                                 "de novo em instantes.")};
            }
            m_answer.reserve(room);
        }
        m_env.writeRaw(m_chunk);
        m_flushed = true;
        m_chunk.resize(0);  // keeps its room for the next rows
    }
    wire::EnvelopeWriter& m_env;
    QByteArray& m_answer;
    qint64 m_maxBytes;
    MemoryShare& m_memory;
    QVector<FieldDef> m_columns;
    wire::RowLineWriter m_lines;
    QByteArray m_chunk;
    bool m_begun = false;
    bool m_flushed = false;
    bool m_restarted = false;
    int m_rows = 0;
};

void writeBool(wire::EnvelopeWriter& env, const QString& name, bool v)
{
    env.xml().writeTextElement(name, v ? QStringLiteral("1") : QStringLiteral("0"));
}

// Bodies up to this size are read on the thread that received them: a
// Ping, and the program's own requests, are far smaller. Larger ones are
// read by a worker.
constexpr qsizetype kReadAtOnce = 64 * 1024;

// A statement that may wait for a row (in a read-write transaction) and has
// run this long counts as waiting for one.
constexpr qint64 kWaitingMs = 1000;

// A numbered transaction unused this long at the least (and half the lock
// wait) while another workstation waits is rolled back: the program's own
// run their statements one after the other, never seconds apart.
constexpr qint64 kBlockingAtLeastMs = 5000;

// The watchdog looks at the statements running this often.
constexpr auto kWatchInterval = std::chrono::milliseconds(100);

// The operations a statement tagged with a numbered transaction comes in.
bool statementOperation(const QString& name)
{
    return name == QLatin1String("Describe") || name == QLatin1String("Fetch") || name == QLatin1String("Execute") ||
           name == QLatin1String("Apply");
}

// The number a request is tagged with, read leniently: a request refused
// for its form still names the transaction it was part of.
int taggedNumber(const Node& op)
{
    if (!statementOperation(op.name)) return 0;
    for (const Node& c : op.children) {
        if (c.name != QLatin1String("transaction") || !c.ns.isEmpty()) continue;
        bool ok = false;
        const int n = c.text.trimmed().toInt(&ok);
        return ok && n > 0 ? n : 0;
    }
    return 0;
}

Dispatcher::Result refusal(const QString& operation, const QString& message, const QString& outcome, bool busy)
{
    Dispatcher::Result r;
    r.fault = true;
    r.busy = busy;
    r.operation = operation;
    r.outcome = outcome;
    r.body = wire::faultEnvelope(false, message);
    return r;
}

}  // namespace

struct Dispatcher::Call {
    enum class State { Taken, Unread, Queued, Running, Finished };
    QByteArray body;  // until read, when a worker reads it
    QString from;
    wire::Envelope env;
    std::shared_ptr<Session> session;  // once admitted
    int number = 0;                    // the numbered transaction it is part of
    bool mayWait = false;              // may wait for a row another transaction holds
    std::optional<Result> answer;      // answered without running
    std::function<void(Result&&)> done;
    MemoryShare memory;                // the body and what reading it made, until it is answered
    MemoryBudget* answers = nullptr;   // the budget its answer counts in while it is built
    // Under m_mutex:
    State state = State::Taken;
    bool abandoned = false;
    bool cancelling = false;       // a cancel is being sent to its attachment
    Cancel cancel = Cancel::None;  // why it was cancelled, once it was
    QElapsedTimer running;         // since it began to run
    QElapsedTimer lastCancel;
    bool cancelledByEngine = false;  // it failed for a cancel
};

struct Dispatcher::Session {
    QString id;
    QString from;     // the address that began it
    std::mutex busy;  // held while one of the session's requests runs, or the idle sweep looks at it
    QElapsedTimer lastUse;
    dataset::Connection conn;
    std::map<int, Numbered> transactions;
    std::map<QString, std::unique_ptr<dataset::LocalProvider>> providers;
    // Under Dispatcher::m_mutex:
    std::deque<std::shared_ptr<Call>> queue;  // waiting for their turn
    int pending = 0;         // calls admitted and not yet answered
    bool scheduled = false;  // in m_ready, or a worker runs one of its calls
    // Numbers of requests that did not go through before they ran: rolled
    // back before anything else runs in the session.
    std::vector<int> toAbort;

    int active() const
    {
        int n = 0;
        for (const auto& [number, t] : transactions) n += conn.inTransaction(number) ? 1 : 0;
        return n;
    }
};

Dispatcher::Dispatcher(const firebird::ConnectParams& params) : m_params(std::make_unique<firebird::ConnectParams>(params)) {}

Dispatcher::~Dispatcher()
{
    stop(QStringLiteral("O servidor de aplicação está sendo encerrado."));
    wait();
    std::lock_guard lock(m_mutex);
    m_sessions.clear();  // each attachment rolls back what its client left open
    m_retired.clear();
}

void Dispatcher::publish(const QString& name, const QString& table)
{
    m_published.insert(name, table);
}

QStringList Dispatcher::providerNames() const
{
    QStringList names = m_published.keys();
    names.sort();
    return names;
}

void Dispatcher::start()
{
    if (!m_workers.empty()) return;
    for (int i = 0; i < std::max(1, m_limits.workers); ++i) m_workers.emplace_back([this] { workerLoop(); });
    m_watchdog = std::thread([this] { watchdogLoop(); });
}

// ---------------------------------------------------------------- sessions

std::shared_ptr<Dispatcher::Session> Dispatcher::session(const QString& id, const QString& from, QString* refusal)
{
    auto it = m_sessions.find(id);
    if (it != m_sessions.end()) return it->second;
    int mine = 0;
    if (!from.isEmpty()) {
        for (const auto& [key, s] : m_sessions) mine += s->from == from ? 1 : 0;
    }
    if (!from.isEmpty() && m_limits.sessionsPerAddress > 0 && mine >= m_limits.sessionsPerAddress) {
        if (!evictFor(from, true)) {
            *refusal = QStringLiteral("O servidor de aplicação atende no máximo %1 estações com transações abertas a partir "
                                      "do endereço %2; tente de novo em instantes.")
                           .arg(m_limits.sessionsPerAddress)
                           .arg(from);
            return nullptr;
        }
        --mine;
    }
    // The last quarter of the places is kept for addresses that hold none
    // yet: sessions of a few addresses never lock the others out.
    const int reserve = m_limits.sessions / 4;
    const int room = mine > 0 ? m_limits.sessions - reserve : m_limits.sessions;
    if (int(m_sessions.size()) >= room && !evictFor(from, false)) {
        *refusal = mine > 0 && int(m_sessions.size()) < m_limits.sessions
                       ? QStringLiteral("O servidor de aplicação atende %1 estações com transações abertas; as vagas que "
                                        "restam ficam para estações de outros endereços. Tente de novo em instantes.")
                             .arg(m_sessions.size())
                       : QStringLiteral("O servidor de aplicação atende o máximo de %1 estações com transações abertas; "
                                        "tente de novo em instantes.")
                             .arg(m_limits.sessions);
        return nullptr;
    }
    auto s = std::make_shared<Session>();
    s->id = id;
    s->from = from;
    s->conn.setParams(*m_params);
    s->lastUse.start();
    m_sessions.emplace(id, s);
    return s;
}

// Under m_mutex. Room is made by forgetting a session that holds no
// transaction and has no request: of the address asking when it holds its
// share, else of the address holding the most sessions, unused the
// longest. Another address's only session is never forgotten.
bool Dispatcher::evictFor(const QString& from, bool sameAddressOnly)
{
    std::map<QString, int> held;
    for (const auto& [key, s] : m_sessions) ++held[s->from];
    std::shared_ptr<Session> chosen;
    std::unique_lock<std::mutex> chosenHeld;
    for (auto& [key, s] : m_sessions) {
        const bool own = s->from == from;
        if (sameAddressOnly ? !own : !own && held[s->from] < 2) continue;
        if (s->pending > 0 || !s->toAbort.empty()) continue;
        std::unique_lock h(s->busy, std::try_to_lock);
        if (!h.owns_lock() || s->active() > 0) continue;
        if (chosen) {
            const int a = held[s->from], b = held[chosen->from];
            if (a < b || (a == b && s->lastUse.elapsed() <= chosen->lastUse.elapsed())) continue;
        }
        chosen = s;
        chosenHeld = std::move(h);
    }
    if (!chosen) return false;
    m_sessions.erase(chosen->id);
    // Its attachment is closed by the idle sweep, not here on the thread
    // that takes requests.
    m_retired.push_back(std::move(chosen));
    return true;
}

std::vector<std::shared_ptr<Dispatcher::Session>> Dispatcher::sessions() const
{
    std::vector<std::shared_ptr<Session>> all;
    std::lock_guard lock(m_mutex);
    for (const auto& [id, s] : m_sessions) all.push_back(s);
    return all;
}

int Dispatcher::activeTransactions() const
{
    const std::vector<std::shared_ptr<Session>> all = sessions();
    int n = 0;
    for (const auto& s : all) {
        std::unique_lock held(s->busy, std::try_to_lock);
        if (held.owns_lock()) n += s->active();
    }
    return n;
}

bool Dispatcher::inTransaction(const QString& id, int number) const
{
    std::shared_ptr<Session> s;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_sessions.find(id);
        if (it == m_sessions.end()) return false;
        s = it->second;
    }
    std::lock_guard held(s->busy);
    return s->transactions.count(number) && s->conn.inTransaction(number);
}

int Dispatcher::sessionCount(const QString& from) const
{
    std::lock_guard lock(m_mutex);
    if (from.isEmpty()) return int(m_sessions.size());
    int n = 0;
    for (const auto& [id, s] : m_sessions) n += s->from == from ? 1 : 0;
    return n;
}

int Dispatcher::openAttachments() const
{
    const std::vector<std::shared_ptr<Session>> all = sessions();
    int n = 0;
    for (const auto& s : all) {
        std::unique_lock held(s->busy, std::try_to_lock);
        n += !held.owns_lock() || s->conn.isConnected() ? 1 : 0;
    }
    return n;
}

int Dispatcher::rollbackIdle(qint64 maxIdleMs)
{
    std::vector<std::shared_ptr<Session>> retired;
    {
        std::lock_guard lock(m_mutex);
        retired.swap(m_retired);
    }
    retired.clear();  // their attachments roll back and close
    const std::vector<std::shared_ptr<Session>> all = sessions();
    // Sessions running a statement that may be waiting for a row another
    // transaction holds.
    std::set<const Session*> waiting;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& c : m_running) {
            if (c->mayWait && c->running.elapsed() >= kWaitingMs) waiting.insert(c->session.get());
        }
    }
    const qint64 blockingMs = std::max(m_limits.lockWaitMs / 2, kBlockingAtLeastMs);
    int n = 0;
    // An ended number is remembered for an hour (or the limit, when longer),
    // so a client that comes back hears why it ended.
    const qint64 forgetMs = std::max(maxIdleMs, qint64(3600) * 1000);
    for (const auto& s : all) {
        std::unique_lock held(s->busy, std::try_to_lock);
        if (!held.owns_lock()) continue;  // running a request: not idle
        std::vector<int> toAbort;
        {
            std::lock_guard lock(m_mutex);
            toAbort.swap(s->toAbort);
        }
        for (int number : toAbort) abortTagged(*s, number);
        const bool othersWait = waiting.size() > waiting.count(s.get());
        for (auto it = s->transactions.begin(); it != s->transactions.end();) {
            Numbered& t = it->second;
            const bool active = s->conn.inTransaction(it->first);
            const qint64 idle = t.lastUse.elapsed();
            // Unused while another workstation waits: it may hold the row
            // that one waits for (a vanished workstation holding a lot).
            const bool blocking = active && othersWait && idle >= blockingMs && idle < maxIdleMs;
            if (!blocking && idle < (active ? maxIdleMs : forgetMs)) {
                ++it;
                continue;
            }
            if (active) {
                ++n;
                try {
                    s->conn.rollback(it->first);
                } catch (const firebird::Error&) {
                }
                // Kept a while, so the client hears why its number is gone.
                t.ended = blocking ? dataset::TransactionEnd::Blocking : dataset::TransactionEnd::Idle;
                t.idleSeconds = int((blocking ? blockingMs : maxIdleMs) / 1000);
                t.lastUse.start();
                ++it;
                continue;
            }
            s->conn.rollback(it->first);  // forgets why it ended
            it = s->transactions.erase(it);
        }
        if (s->active() == 0 && s->lastUse.elapsed() >= m_limits.attachmentIdleMs) {
            s->providers.clear();
            s->conn.close();
        }
        if (s->transactions.empty() && s->lastUse.elapsed() >= forgetMs) {
            std::lock_guard lock(m_mutex);
            if (s->pending == 0 && s->toAbort.empty()) m_sessions.erase(s->id);
        }
    }
    return n;
}

dataset::TransactionEnd Dispatcher::endOf(const Session& s, int number, const Numbered& t)
{
    return t.ended != dataset::TransactionEnd::None ? t.ended : s.conn.endOf(number);
}

int Dispatcher::serverTransaction(Session& s, int number)
{
    if (number <= 0) return 0;
    auto it = s.transactions.find(number);
    // A number that is not active is refused: the statement never runs on its own.
    if (it == s.transactions.end()) {
        throw firebird::Error(dataset::inactiveTransactionMessage(number, dataset::TransactionEnd::None, false));
    }
    Numbered& t = it->second;
    if (!s.conn.inTransaction(number)) {
        throw firebird::Error(dataset::inactiveTransactionMessage(number, endOf(s, number, t), false, t.idleSeconds));
    }
    t.lastUse.start();
    return number;
}

void Dispatcher::abortTagged(Session& s, int number)
{
    if (number > 0 && s.transactions.count(number) && s.conn.inTransaction(number)) s.conn.abort(number);
}

dataset::Provider* Dispatcher::provider(Session& s, const QString& name)
{
    auto& p = s.providers[name];
    if (!p) p = std::make_unique<dataset::LocalProvider>(name, &s.conn, m_published.value(name));
    return p.get();
}

// ---------------------------------------------------------------- requests

Dispatcher::Taken Dispatcher::take(QByteArray body, const QString& from)
{
    return take(std::move(body), from, Memory{});
}

Dispatcher::Taken Dispatcher::take(QByteArray body, const QString& from, const Memory& memory)
{
    auto c = std::make_shared<Call>();
    c->from = from;
    if (memory.request) c->memory = std::move(*memory.request);
    c->answers = memory.answers;
    Taken t;
    if (body.size() > kReadAtOnce) {
        c->body = std::move(body);
        c->state = Call::State::Unread;
        t.call = std::move(c);
        return t;
    }
    if (!read(*c, std::move(body)) || !admit(*c)) {
        t.answer = std::move(c->answer);
        return t;
    }
    t.call = std::move(c);
    return t;
}

// A request whose reading the memory budget could not hold.
bool Dispatcher::refusedForMemory(Call& c)
{
    if (c.memory.refusal() == MemoryShare::Refusal::None) return false;
    Result r;
    r.fault = true;
    if (c.memory.refusal() == MemoryShare::Refusal::TooLarge) {
        r.clientFault = r.tooLarge = true;
        r.outcome = QStringLiteral("recusado: envelope grande demais para a memória");
        r.body = wire::faultEnvelope(true, QStringLiteral("Requisição grande demais: lê-la tomaria mais memória do que o "
                                                          "servidor de aplicação reserva às requisições; envie menos "
                                                          "dados de uma vez."));
    } else {
        r.busy = true;
        r.outcome = QStringLiteral("recusado: memória das requisições ocupada");
        r.body = wire::faultEnvelope(false, QStringLiteral("O servidor de aplicação está lendo outras requisições grandes; "
                                                           "tente de novo em instantes."));
    }
    // The parse kept what it had read whole: a statement of a numbered
    // transaction refused so leaves nothing of it, as any refusal does.
    const Node& op = c.env.body;
    if (op.ns == QLatin1String(kNamespace) && kOperations.contains(op.name)) {
        r.operation = op.name;
        const int number = taggedNumber(op);
        if (number > 0 && !c.env.session.isEmpty()) {
            std::lock_guard lock(m_mutex);
            if (auto it = m_sessions.find(c.env.session); it != m_sessions.end()) it->second->toAbort.push_back(number);
        }
    }
    c.env = wire::Envelope();
    c.answer = std::move(r);
    return true;
}

bool Dispatcher::read(Call& c, QByteArray body)
{
    QString why;
    const bool parsed = wire::parseEnvelope(body, &c.env, &why, {}, &c.memory);
    body = QByteArray();
    if (!parsed && refusedForMemory(c)) return false;
    Result r;
    auto clientFault = [&](const QString& outcome, const QString& message) {
        r.fault = r.clientFault = true;
        r.outcome = outcome;
        r.body = wire::faultEnvelope(true, message);
        c.answer = std::move(r);
        return false;
    };
    if (!parsed) return clientFault(QStringLiteral("falha: envelope inválido"), QStringLiteral("Requisição inválida: ") + why);
    const Node& op = c.env.body;
    if (op.ns != QLatin1String(kNamespace) || !kOperations.contains(op.name)) {
        return clientFault(QStringLiteral("falha: operação desconhecida"), QStringLiteral("Operação desconhecida."));
    }
    r.operation = op.name;
    if (c.env.session.size() > kMaxSessionId) {
        return clientFault(QStringLiteral("falha: requisição inválida"),
                           QStringLiteral("Requisição inválida: identificador de sessão longo demais."));
    }
    if (op.name == QLatin1String("Ping")) {
        // Answered without a session nor a worker: a server full of
        // sessions, or of statements, still says that it is there.
        try {
            ping(op, r);
        } catch (const BadRequest& e) {
            return clientFault(QStringLiteral("falha: requisição inválida"), QStringLiteral("Requisição inválida: ") + e.why);
        }
        c.answer = std::move(r);
        return false;
    }
    c.number = taggedNumber(op);
    c.mayWait = c.number > 0 || op.name == QLatin1String("Execute") || op.name == QLatin1String("Apply");
    return true;
}

bool Dispatcher::admit(Call& c)
{
    std::lock_guard lock(m_mutex);
    const QString operation = c.env.body.name;
    if (m_stopping) {
        c.answer = refusal(operation, m_stopWhy, QStringLiteral("recusado: servidor encerrando"), true);
        return false;
    }
    QString why;
    const std::shared_ptr<Session> s = session(c.env.session, c.from, &why);
    if (!s) {
        c.answer = refusal(operation, why, QStringLiteral("recusado: sessões demais"), true);
        return false;
    }
    // One running, a few waiting behind it: a session never holds more
    // than one worker, and what it sends beyond that is refused at once.
    if (s->pending > m_limits.queuedPerSession) {
        if (c.number > 0) s->toAbort.push_back(c.number);
        c.answer = refusal(operation,
                           QStringLiteral("Esta estação já tem %1 requisições esperando no servidor de aplicação; esta não "
                                          "foi executada. Tente de novo em instantes.")
                               .arg(s->pending),
                           QStringLiteral("recusado: fila da estação cheia"), true);
        return false;
    }
    ++s->pending;
    c.session = s;
    return true;
}

void Dispatcher::queue(const std::shared_ptr<Call>& c, std::function<void(Result&&)> done)
{
    std::unique_lock lock(m_mutex);
    c->done = std::move(done);
    ++m_inFlight;
    if (c->state == Call::State::Unread) {
        m_unread.push_back(c);
        wakeWorker();
        return;
    }
    if (m_stopping || c->abandoned) {
        if (c->abandoned && c->number > 0) c->session->toAbort.push_back(c->number);
        const QString operation = c->env.body.name;
        lock.unlock();
        finish(*c, c->abandoned ? refusal(operation, QStringLiteral("A estação desconectou."),
                                          QStringLiteral("abandonado: a estação desconectou"), false)
                                : refusal(operation, m_stopWhy, QStringLiteral("recusado: servidor encerrando"), true));
        return;
    }
    c->state = Call::State::Queued;
    c->session->queue.push_back(c);
    schedule(c->session);
}

void Dispatcher::abandon(const std::shared_ptr<Call>& c)
{
    std::unique_lock lock(m_mutex);
    if (c->abandoned || c->state == Call::State::Finished) return;
    c->abandoned = true;
    if (c->state == Call::State::Queued) {
        auto& q = c->session->queue;
        const auto it = std::find(q.begin(), q.end(), c);
        if (it == q.end()) return;  // being answered already (the server stopping)
        q.erase(it);
        if (c->number > 0) c->session->toAbort.push_back(c->number);
        const QString operation = c->env.body.name;
        lock.unlock();
        finish(*c, refusal(operation, QStringLiteral("A estação desconectou."),
                           QStringLiteral("abandonado: a estação desconectou"), false));
    } else if (c->state == Call::State::Running) {
        lock.unlock();
        cancel(c, Cancel::Abandoned);
    }
    // Taken or unread: dropped when it is queued or read.
}

void Dispatcher::finish(Call& c, Result&& r)
{
    std::function<void(Result&&)> done;
    {
        std::lock_guard lock(m_mutex);
        c.state = Call::State::Finished;
        if (c.session) --c.session->pending;
        done = std::move(c.done);
        if (--m_inFlight == 0) m_settled.notify_all();
    }
    // Finished, nobody reads its envelope any more: what reading it made
    // is given back before the answer is sent.
    c.env = wire::Envelope();
    c.memory.release();
    if (done) done(std::move(r));
}

// Under m_mutex.
void Dispatcher::schedule(const std::shared_ptr<Session>& s)
{
    if (s->scheduled || s->queue.empty()) return;
    s->scheduled = true;
    m_ready.push_back(s);
    wakeWorker();
}

// Under m_mutex.
void Dispatcher::wakeWorker()
{
    if (m_idle.empty()) return;
    IdleWorker* w = m_idle.back();
    m_idle.pop_back();
    w->woken = true;
    w->cv.notify_one();
}

void Dispatcher::workerLoop()
{
    IdleWorker me;
    std::unique_lock lock(m_mutex);
    while (true) {
        while (!m_ending && m_ready.empty() && m_unread.empty()) {
            me.woken = false;
            m_idle.push_back(&me);
            me.cv.wait(lock, [&] { return me.woken; });
        }
        if (!m_unread.empty()) {
            const std::shared_ptr<Call> c = std::move(m_unread.front());
            m_unread.pop_front();
            lock.unlock();
            readAndQueue(c);
            lock.lock();
        } else if (!m_ready.empty()) {
            const std::shared_ptr<Session> s = std::move(m_ready.front());
            m_ready.pop_front();
            lock.unlock();
            runNext(s);
            lock.lock();
        } else {
            return;  // m_ending, nothing left
        }
    }
}

void Dispatcher::readAndQueue(const std::shared_ptr<Call>& c)
{
    QByteArray body = std::move(c->body);
    if (!read(*c, std::move(body)) || !admit(*c)) {
        Result r = std::move(*c->answer);
        finish(*c, std::move(r));
        return;
    }
    std::unique_lock lock(m_mutex);
    if (m_stopping) {
        lock.unlock();
        finish(*c, refusal(c->env.body.name, m_stopWhy, QStringLiteral("recusado: servidor encerrando"), true));
        return;
    }
    c->state = Call::State::Queued;
    c->session->queue.push_back(c);
    schedule(c->session);
}

void Dispatcher::runNext(const std::shared_ptr<Session>& s)
{
    std::shared_ptr<Call> c;
    std::vector<int> toAbort;
    bool skip = false;
    {
        std::lock_guard lock(m_mutex);
        if (s->queue.empty()) {  // emptied meanwhile (abandoned, stopping)
            s->scheduled = false;
            return;
        }
        c = std::move(s->queue.front());
        s->queue.pop_front();
        toAbort.swap(s->toAbort);
        skip = m_stopping || c->abandoned;
        c->state = Call::State::Running;
        if (!skip) {
            c->running.start();
            m_running.push_back(c);
        }
    }
    Result r;
    {
        std::lock_guard held(s->busy);
        for (int number : toAbort) abortTagged(*s, number);
        if (skip) {
            if (c->abandoned) abortTagged(*s, c->number);
            r = c->abandoned ? refusal(c->env.body.name, QStringLiteral("A estação desconectou."),
                                       QStringLiteral("abandonado: a estação desconectou"), false)
                             : refusal(c->env.body.name, m_stopWhy, QStringLiteral("recusado: servidor encerrando"), true);
        } else {
            s->lastUse.start();
            r = execute(*c);
            s->lastUse.start();
            Cancel why;
            bool abandoned;
            {
                std::unique_lock lock(m_mutex);
                m_cancelDone.wait(lock, [&] { return !c->cancelling; });
                m_running.erase(std::find(m_running.begin(), m_running.end(), c));
                why = c->cancel;
                abandoned = c->abandoned;
            }
            // A cancel that came after the statement ended stops nothing
            // (the engine forgets it when the next call begins).
            if (why != Cancel::None) explainCancel(*c, why, r);
            // Its client never heard how it ended: nothing of its
            // transaction is kept.
            if (abandoned) abortTagged(*s, c->number);
        }
    }
    {
        std::lock_guard lock(m_mutex);
        s->scheduled = false;
        schedule(s);  // its next one, after the sessions waiting already
    }
    finish(*c, std::move(r));
}

void Dispatcher::explainCancel(const Call& c, Cancel why, Result& r) const
{
    const bool cancelled = r.fault && c.cancelledByEngine;
    switch (why) {
    case Cancel::None: break;
    case Cancel::Abandoned:
        r.outcome = QStringLiteral("cancelado: a estação desconectou");
        break;
    case Cancel::Stopping:
        if (!cancelled) break;
        r.outcome = QStringLiteral("cancelado: servidor encerrando");
        r.body = wire::faultEnvelope(false, m_stopWhy);
        break;
    case Cancel::TimeLimit:
        if (!cancelled) break;
        r.outcome = QStringLiteral("cancelado: passou de %1 s").arg(m_limits.statementMs / 1000);
        r.body = wire::faultEnvelope(
            false, QStringLiteral("O servidor de aplicação cancelou a instrução depois de %1 s, o tempo máximo que dá a "
                                  "uma instrução, e nada dela foi gravado%2. Se for uma pesquisa ou um relatório, escolha "
                                  "um período ou um filtro menor; se não, tente de novo em instantes.")
                       .arg(m_limits.statementMs / 1000)
                       .arg(c.number > 0 ? QStringLiteral(" (a transação %1 foi desfeita)").arg(c.number) : QString()));
        break;
    }
}

void Dispatcher::cancel(const std::shared_ptr<Call>& c, Cancel why)
{
    Session* s = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (c->state != Call::State::Running || c->cancelling) return;
        if (std::find(m_running.begin(), m_running.end(), c) == m_running.end()) return;  // ending
        c->cancelling = true;
        if (c->cancel == Cancel::None) c->cancel = why;
        c->lastCancel.start();
        s = c->session.get();
    }
    s->conn.cancelRunning();
    {
        std::lock_guard lock(m_mutex);
        c->cancelling = false;
    }
    m_cancelDone.notify_all();
}

void Dispatcher::watchdogLoop()
{
    std::unique_lock lock(m_mutex);
    while (!m_ending) {
        m_watchCv.wait_for(lock, kWatchInterval);
        if (m_ending || m_limits.statementMs <= 0) continue;
        std::vector<std::shared_ptr<Call>> late;
        for (const auto& c : m_running) {
            if (c->running.elapsed() < m_limits.statementMs) continue;
            // Told again each second while it goes on: a cancel that came
            // while it was between two steps may have found nothing to stop.
            if (c->lastCancel.isValid() && c->lastCancel.elapsed() < 1000) continue;
            late.push_back(c);
        }
        if (late.empty()) continue;
        lock.unlock();
        for (const auto& c : late) cancel(c, Cancel::TimeLimit);
        lock.lock();
    }
}

int Dispatcher::stop(const QString& why)
{
    std::vector<std::shared_ptr<Call>> refused, running;
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopping) {
            m_stopping = true;
            m_stopWhy = why;
        }
        for (auto& [id, s] : m_sessions) {
            for (auto& c : s->queue) refused.push_back(std::move(c));
            s->queue.clear();
        }
        for (const auto& s : m_ready) s->scheduled = false;
        m_ready.clear();
        // Unread bodies are refused by the worker that reads them.
        running = m_running;
    }
    for (const auto& c : refused) {
        finish(*c, refusal(c->env.body.name, m_stopWhy, QStringLiteral("recusado: servidor encerrando"), true));
    }
    for (const auto& c : running) cancel(c, Cancel::Stopping);
    return int(running.size());
}

bool Dispatcher::wait(std::chrono::milliseconds limit)
{
    {
        std::unique_lock lock(m_mutex);
        auto settled = [this] { return m_inFlight == 0; };
        if (limit.count() < 0) m_settled.wait(lock, settled);
        else if (!m_settled.wait_for(lock, limit, settled)) return false;
        m_ending = true;
        while (!m_idle.empty()) wakeWorker();
    }
    m_watchCv.notify_all();
    for (std::thread& t : m_workers) t.join();
    m_workers.clear();
    if (m_watchdog.joinable()) m_watchdog.join();
    return true;
}

bool Dispatcher::idle() const
{
    std::lock_guard lock(m_mutex);
    return m_inFlight == 0;
}

Dispatcher::Result Dispatcher::execute(Call& c)
{
    Result r;
    r.operation = c.env.body.name;
    r.answerMemory = MemoryShare(c.answers);
    Session& s = *c.session;
    try {
        run(c.env.body, s, r);
    } catch (const BadRequest& e) {
        r.fault = r.clientFault = true;
        r.outcome = QStringLiteral("falha: requisição inválida");
        r.body = wire::faultEnvelope(true, QStringLiteral("Requisição inválida: ") + e.why);
    } catch (const AnswerTooLarge& e) {
        r.fault = true;
        r.outcome = QStringLiteral("recusado: resposta grande demais");
        r.body = wire::faultEnvelope(false, e.why);
    } catch (const AnswersBusy& e) {
        r.fault = true;
        r.busy = true;
        r.outcome = QStringLiteral("recusado: memória das respostas ocupada");
        r.body = wire::faultEnvelope(false, e.why);
    } catch (const RefusedStatement& e) {
        r.fault = true;
        r.outcome = QStringLiteral("recusado: instrução não permitida");
        r.body = wire::faultEnvelope(false, e.why);
    } catch (const firebird::Error& e) {
        r.fault = true;
        c.cancelledByEngine = e.isCancelled();
        r.outcome = e.isDatabaseError() ? QStringLiteral("falha do banco (gds %1)").arg(e.gdsCode())
                                        : QStringLiteral("falha");
        r.body = wire::faultEnvelope(false, e.message(),
                                     e.isDatabaseError() ? wire::FaultKind::Database : wire::FaultKind::Firebird,
                                     e.gdsCode(), e.sqlCode());
    } catch (const dataset::DataSetError& e) {
        r.fault = true;
        r.outcome = QStringLiteral("falha");
        r.body = wire::faultEnvelope(false, e.message(), wire::FaultKind::DataSet);
    } catch (const std::exception& e) {
        r.fault = true;
        r.outcome = QStringLiteral("falha");
        r.body = wire::faultEnvelope(false, QString::fromUtf8(e.what()));
    }
    if (c.number > 0) {
        // A numbered transaction is all or nothing whatever refused the
        // statement: a malformed request, a statement the server does not
        // run, an unknown provider as much as the engine.
        if (r.fault) abortTagged(s, c.number);
        // Its time unused counts from the end of its last statement.
        if (auto it = s.transactions.find(c.number); it != s.transactions.end()) it->second.lastUse.start();
    }
    return r;
}

void Dispatcher::ping(const Node& op, Result& r) const
{
    attributesOnly(op, {});
    if (!op.text.trimmed().isEmpty()) bad(QStringLiteral("texto solto na operação"));
    allowOnly(op, {});
    QByteArray out;
    wire::EnvelopeWriter env(&out);
    env.beginOperation(QStringLiteral("PingResponse"));
    env.textElement(QStringLiteral("server"), QStringLiteral("vitaro-appserver"));
    env.textElement(QStringLiteral("version"), m_version);
    env.finish();
    r.outcome = QStringLiteral("ok");
    r.body = out;
}

void Dispatcher::run(const Node& op, Session& s, Result& r)
{
    attributesOnly(op, {});
    if (!op.text.trimmed().isEmpty()) bad(QStringLiteral("texto solto na operação"));
    const QString name = op.name;
    QByteArray out;

    if (name == QLatin1String("StartTransaction") || name == QLatin1String("Commit") ||
        name == QLatin1String("Rollback")) {
        allowOnly(op, {"transaction"});
        const int n = number(op, "transaction", true);
        if (n <= 0) bad(QStringLiteral("número de transação inválido"));
        if (s.id.isEmpty()) bad(QStringLiteral("transação sem sessão"));
        auto it = s.transactions.find(n);
        if (name == QLatin1String("StartTransaction")) {
            if (it != s.transactions.end() && s.conn.inTransaction(n)) {
                throw firebird::Error(QStringLiteral("A transação %1 já está ativa.").arg(n));
            }
            if (s.active() >= m_limits.transactionsPerSession) {
                throw firebird::Error(QStringLiteral("Esta estação já tem %1 transações abertas no servidor de aplicação; "
                                               "a transação %2 não foi iniciada.")
                                    .arg(s.active())
                                    .arg(n));
            }
            if (it != s.transactions.end()) s.conn.rollback(n);  // an ended one: forgotten
            s.conn.startTransaction(n);
            Numbered& t = s.transactions[n];
            t = Numbered{};
            t.lastUse.start();
        } else if (name == QLatin1String("Commit")) {
            if (it == s.transactions.end()) {
                throw firebird::Error(dataset::inactiveTransactionMessage(n, dataset::TransactionEnd::None, true));
            }
            if (!s.conn.inTransaction(n)) {
                const dataset::TransactionEnd how = endOf(s, n, it->second);
                const int idleSeconds = it->second.idleSeconds;
                s.conn.rollback(n);  // forgets why it ended
                s.transactions.erase(it);
                throw firebird::Error(dataset::inactiveTransactionMessage(n, how, true, idleSeconds));
            }
            it->second.lastUse.start();
            s.conn.commit(n);  // a failure leaves it active for the client's rollback
            s.transactions.erase(it);
        } else {
            if (it != s.transactions.end()) {
                s.transactions.erase(it);
                s.conn.rollback(n);
            }
        }
        wire::EnvelopeWriter env(&out);
        env.beginOperation(name + QStringLiteral("Response"));
        env.finish();
        r.outcome = QStringLiteral("ok");
        r.body = out;
        return;
    }

    // The operations on a provider.
    const QString providerName = requiredText(op, "provider");
    if (!m_published.contains(providerName)) bad(QStringLiteral("provedor não publicado por este servidor"));
    r.provider = providerName;
    dataset::Provider* p = provider(s, providerName);

    if (name == QLatin1String("Apply")) {
        // A change log: one or more <change> after <provider>, at most one
        // <maxErrors> (0 when missing; -1 for no limit) and at most one
        // <transaction> (the client's numbered transaction to run it in).
        QVector<dataset::ChangeRequest> changes;
        int maxErrors = 0;
        bool seenMax = false;
        int seenTransaction = 0;
        for (const Node& c : op.children) {
            if (!c.ns.isEmpty()) bad(QStringLiteral("elemento inesperado em <Apply>"));
            if (c.name == QLatin1String("provider")) continue;
            if (c.name == QLatin1String("transaction")) {
                if (seenTransaction++) bad(QStringLiteral("elemento repetido em <Apply>"));
                continue;
            }
            if (c.name == QLatin1String("change")) {
                changes.push_back(changeOf(&c));
            } else if (c.name == QLatin1String("maxErrors")) {
                if (seenMax) bad(QStringLiteral("elemento repetido em <Apply>"));
                seenMax = true;
                bool ok = false;
                maxErrors = textOf(c).toInt(&ok);
                if (!ok || maxErrors < -1) bad(QStringLiteral("número inválido em <maxErrors>"));
            } else {
                bad(QStringLiteral("elemento inesperado em <Apply>"));
            }
        }
        if (changes.isEmpty()) bad(QStringLiteral("<Apply> sem <change>"));
        if (op.children.size() - changes.size() - (seenMax ? 1 : 0) - seenTransaction != 1)
            bad(QStringLiteral("elemento repetido em <Apply>"));
        const int tid = serverTransaction(s, number(op, "transaction", false));
        const dataset::ApplyBatchResult batch = p->applyChanges(changes, maxErrors, tid);
        wire::EnvelopeWriter env(&out);
        env.beginOperation(QStringLiteral("ApplyResponse"));
        writeBool(env, QStringLiteral("committed"), batch.committed);
        int refused = 0;
        const dataset::ApplyResult* firstRefusal = nullptr;
        for (const dataset::ApplyResult& res : batch.results) {
            env.xml().writeStartElement(QStringLiteral("result"));
            writeBool(env, QStringLiteral("ok"), res.ok);
            env.textElement(QStringLiteral("message"), res.message);
            writeBool(env, QStringLiteral("database"), res.databaseError);
            env.xml().writeTextElement(QStringLiteral("gds"), QString::number(res.gdsCode));
            env.xml().writeStartElement(QStringLiteral("returned"));
            for (auto it = res.returned.begin(); it != res.returned.end(); ++it) {
                wire::writeValue(env.xml(), QStringLiteral("p"), it.value(), it.key());
            }
            env.xml().writeEndElement();
            env.xml().writeEndElement();
            if (!res.ok && !refused++) firstRefusal = &res;
        }
        env.finish();
        const QString size = changes.size() > 1 ? QStringLiteral(" (%1 alterações)").arg(changes.size()) : QString();
        r.outcome = !firstRefusal ? (batch.committed ? QStringLiteral("ok") : QStringLiteral("desfeito")) + size
                   : firstRefusal->databaseError
                       ? QStringLiteral("alteração recusada pelo banco (gds %1)").arg(firstRefusal->gdsCode) + size
                       : QStringLiteral("alteração recusada") + size;
        r.body = out;
        return;
    }

    allowOnly(op, {"provider", "transaction", "sql", "params"});
    const int clientNumber = number(op, "transaction", false);
    const QString sql = requiredText(op, "sql");
    const QVector<QVariant> params = paramsOf(op);
    // Only the kinds of statement the program sends reach the engine: no
    // PSQL block, no schema change, no role, no transaction control.
    if (const QString refusal = statementRefusal(sql); !refusal.isEmpty()) {
        throw RefusedStatement{refusal};
    }
    const int tid = serverTransaction(s, clientNumber);

    wire::EnvelopeWriter env(&out);
    env.beginOperation(name + QStringLiteral("Response"));
    if (name == QLatin1String("Describe")) {
        wire::writeColumns(env.xml(), p->describe(sql, params, tid));
        r.outcome = QStringLiteral("ok");
    } else if (name == QLatin1String("Fetch")) {
        RowWriter rows(env, out, m_limits.answerBytes, r.answerMemory);
        p->fetch(sql, params, tid, rows);
        rows.end();
        r.outcome = QStringLiteral("ok, %1 linhas").arg(rows.rows());
    } else {
        p->execute(sql, params, tid);
        r.outcome = QStringLiteral("ok");
    }
    env.finish();
    r.body = out;
}

}  // namespace vitaro::remote
