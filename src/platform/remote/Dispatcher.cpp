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

}  // namespace

struct Dispatcher::Session {
    QString id;
    QString from;  // the address that began it
    std::mutex busy;  // held while one of the session's requests runs
    bool evicted = false;
    QElapsedTimer lastUse;
    dataset::Connection conn;
    std::map<int, Numbered> transactions;
    std::map<QString, std::unique_ptr<dataset::LocalProvider>> providers;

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
    std::lock_guard lock(m_mutex);
    m_sessions.clear();  // each attachment rolls back what its client left open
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

std::shared_ptr<Dispatcher::Session> Dispatcher::session(const QString& id, const QString& from, QString* refusal)
{
    std::lock_guard lock(m_mutex);
    auto it = m_sessions.find(id);
    if (it != m_sessions.end()) return it->second;
    // Room is made by forgetting the session unused the longest that holds
    // no transaction and runs nothing now: of the same address when that
    // address holds its share, of any address when all are taken.
    auto evictOldest = [&](bool sameAddress) {
        std::shared_ptr<Session> oldest;
        std::unique_lock<std::mutex> oldestHeld;
        QString oldestId;
        for (auto& [key, s] : m_sessions) {
            if (sameAddress && s->from != from) continue;
            std::unique_lock held(s->busy, std::try_to_lock);
            if (!held.owns_lock() || s->active() > 0) continue;
            if (!oldest || s->lastUse.elapsed() > oldest->lastUse.elapsed()) {
                oldest = s;
                oldestId = key;
                oldestHeld = std::move(held);
            }
        }
        if (!oldest) return false;
        oldest->evicted = true;
        m_sessions.erase(oldestId);
        return true;
    };
    if (!from.isEmpty() && m_limits.sessionsPerAddress > 0) {
        int mine = 0;
        for (const auto& [key, s] : m_sessions) mine += s->from == from ? 1 : 0;
        if (mine >= m_limits.sessionsPerAddress && !evictOldest(true)) {
            *refusal = QStringLiteral("O servidor de aplicação atende no máximo %1 estações com transações abertas a partir "
                                      "do endereço %2; tente de novo em instantes.")
                           .arg(m_limits.sessionsPerAddress)
                           .arg(from);
            return nullptr;
        }
    }
    if (int(m_sessions.size()) >= m_limits.sessions && !evictOldest(false)) {
        *refusal = QStringLiteral("O servidor de aplicação atende o máximo de %1 estações com transações abertas; "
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

int Dispatcher::sessionCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_sessions.size());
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
    const std::vector<std::shared_ptr<Session>> all = sessions();
    int n = 0;
    // An ended number is remembered for an hour (or the limit, when longer),
    // so a client that comes back hears why it ended.
    const qint64 forgetMs = std::max(maxIdleMs, qint64(3600) * 1000);
    for (const auto& s : all) {
        std::unique_lock held(s->busy, std::try_to_lock);
        if (!held.owns_lock()) continue;  // running a request: not idle
        for (auto it = s->transactions.begin(); it != s->transactions.end();) {
            Numbered& t = it->second;
            const bool active = s->conn.inTransaction(it->first);
            if (t.lastUse.elapsed() < (active ? maxIdleMs : forgetMs)) {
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
                t.ended = dataset::TransactionEnd::Idle;
                t.idleSeconds = int(maxIdleMs / 1000);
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
            s->evicted = true;
            m_sessions.erase(s->id);
        }
    }
    return n;
}

int Dispatcher::cancelRunning()
{
    const std::vector<std::shared_ptr<Session>> all = sessions();
    int n = 0;
    for (const auto& s : all) {
        std::unique_lock held(s->busy, std::try_to_lock);
        if (held.owns_lock()) continue;  // nothing running there
        s->conn.cancelRunning();
        ++n;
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

dataset::Provider* Dispatcher::provider(Session& s, const QString& name)
{
    auto& p = s.providers[name];
    if (!p) p = std::make_unique<dataset::LocalProvider>(name, &s.conn, m_published.value(name));
    return p.get();
}

Dispatcher::Result Dispatcher::handle(QByteArray body, const QString& from)
{
    return handle(std::move(body), from, Memory{});
}

// A request whose reading the memory budget could not hold.
bool Dispatcher::refusedForMemory(const Memory& memory, Result& r)
{
    if (!memory.request || memory.request->refusal() == MemoryShare::Refusal::None) return false;
    r.fault = true;
    if (memory.request->refusal() == MemoryShare::Refusal::TooLarge) {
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
    return true;
}

Dispatcher::Result Dispatcher::handle(QByteArray body, const QString& from, const Memory& memory)
{
    Result r;
    r.answerMemory = MemoryShare(memory.answers);
    wire::Envelope env;
    QString why;
    const bool parsed = wire::parseEnvelope(body, &env, &why, {}, memory.request);
    body = QByteArray();
    if (!parsed && refusedForMemory(memory, r)) return r;
    if (!parsed) {
        r.fault = r.clientFault = true;
        r.outcome = QStringLiteral("falha: envelope inválido");
        r.body = wire::faultEnvelope(true, QStringLiteral("Requisição inválida: ") + why);
        return r;
    }
    const Node& op = env.body;
    if (op.ns != QLatin1String(kNamespace) || !kOperations.contains(op.name)) {
        r.fault = r.clientFault = true;
        r.outcome = QStringLiteral("falha: operação desconhecida");
        r.body = wire::faultEnvelope(true, QStringLiteral("Operação desconhecida."));
        return r;
    }
    r.operation = op.name;
    if (env.session.size() > kMaxSessionId) {
        r.fault = r.clientFault = true;
        r.outcome = QStringLiteral("falha: requisição inválida");
        r.body = wire::faultEnvelope(true, QStringLiteral("Requisição inválida: identificador de sessão longo demais."));
        return r;
    }
    try {
        if (op.name == QLatin1String("Ping")) {
            // Answered without a session: a server full of sessions still
            // says that it is there.
            ping(op, r);
            return r;
        }
        while (true) {
            QString refusal;
            const std::shared_ptr<Session> s = session(env.session, from, &refusal);
            if (!s) {
                r.fault = true;
                r.busy = true;
                r.outcome = QStringLiteral("recusado: sessões demais");
                r.body = wire::faultEnvelope(false, refusal);
                return r;
            }
            std::lock_guard held(s->busy);
            if (s->evicted) continue;  // forgotten while this request waited for it
            s->lastUse.start();
            run(op, *s, r);
            s->lastUse.start();
            break;
        }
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
