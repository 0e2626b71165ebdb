#include "Dispatcher.h"

#include "Firebird.h"
#include "Wire.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace vitaro::remote {

using data::FieldDef;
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

data::ChangeRequest changeOf(const Node* ch)
{
    attributesOnly(*ch, {"kind"});
    data::ChangeRequest r;
    const QString kind = ch->attribute(QStringLiteral("kind"));
    if (kind == QLatin1String("Insert")) r.kind = data::ChangeRequest::Insert;
    else if (kind == QLatin1String("Modify")) r.kind = data::ChangeRequest::Modify;
    else if (kind == QLatin1String("Delete")) r.kind = data::ChangeRequest::Delete;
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
        data::FieldType type;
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
class RowWriter : public data::FetchSink {
public:
    explicit RowWriter(wire::EnvelopeWriter& env) : m_env(env) { m_chunk.reserve(kChunk + 64 * 1024); }
    QVector<int> beginFetch(const QVector<FieldDef>& columns) override
    {
        if (m_begun) throw std::logic_error("a fetch gave two results");
        m_columns = columns;
        wire::writeColumns(m_env.xml(), columns);
        m_env.xml().writeStartElement(QStringLiteral("rows"));
        m_begun = true;
        QVector<int> all(columns.size());
        for (int i = 0; i < all.size(); ++i) all[i] = i;
        return all;
    }
    void fetchRow(const fb::ResultSet& rs) override
    {
        m_chunk += "<r>";
        for (int i = 0; i < m_columns.size(); ++i) {
            if (i) m_chunk += '\t';
            wire::appendCell(m_chunk, m_columns[i], rs, i);
        }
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
    void endRow()
    {
        m_chunk += "</r>";
        ++m_rows;
        if (m_chunk.size() > kChunk) flush();
    }
    void flush()
    {
        if (m_chunk.isEmpty()) return;
        m_env.writeRaw(m_chunk);
        m_chunk.resize(0);  // keeps its room for the next rows
    }
    wire::EnvelopeWriter& m_env;
    QVector<FieldDef> m_columns;
    QByteArray m_chunk;
    bool m_begun = false;
    int m_rows = 0;
};

void writeBool(wire::EnvelopeWriter& env, const QString& name, bool v)
{
    env.xml().writeTextElement(name, v ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace

Dispatcher::Dispatcher(data::Connection* connection) : m_conn(connection) {}

Dispatcher::~Dispatcher()
{
    for (auto& [key, t] : m_transactions) {
        try {
            m_conn->rollback(t.serverId);
        } catch (const fb::Error&) {
        }
    }
}

void Dispatcher::publish(data::Provider* provider)
{
    m_providers.insert(provider->name(), provider);
}

void Dispatcher::publish(std::unique_ptr<data::Provider> provider)
{
    publish(provider.get());
    m_owned.push_back(std::move(provider));
}

data::Provider* Dispatcher::provider(const QString& name) const
{
    return m_providers.value(name, nullptr);
}

QStringList Dispatcher::providerNames() const
{
    QStringList names = m_providers.keys();
    names.sort();
    return names;
}

int Dispatcher::activeTransactions() const
{
    int n = 0;
    for (const auto& [key, t] : m_transactions) n += m_conn->inTransaction(t.serverId) ? 1 : 0;
    return n;
}

bool Dispatcher::inTransaction(const QString& session, int number) const
{
    auto it = m_transactions.find({session, number});
    return it != m_transactions.end() && m_conn->inTransaction(it->second.serverId);
}

int Dispatcher::rollbackIdle(qint64 maxIdleMs)
{
    int n = 0;
    // An ended number is remembered for an hour (or the limit, when longer),
    // so a client that comes back hears why it ended.
    const qint64 forgetMs = std::max(maxIdleMs, qint64(3600) * 1000);
    for (auto it = m_transactions.begin(); it != m_transactions.end();) {
        Numbered& t = it->second;
        const bool active = m_conn->inTransaction(t.serverId);
        if (t.lastUse.elapsed() < (active ? maxIdleMs : forgetMs)) {
            ++it;
            continue;
        }
        if (active) {
            ++n;
            try {
                m_conn->rollback(t.serverId);
            } catch (const fb::Error&) {
            }
            // Kept a while, so the client hears why its number is gone.
            t.ended = data::TransactionEnd::Idle;
            t.idleSeconds = int(maxIdleMs / 1000);
            t.lastUse.start();
            ++it;
            continue;
        }
        m_conn->rollback(t.serverId);  // forgets why it ended
        it = m_transactions.erase(it);
    }
    return n;
}

data::TransactionEnd Dispatcher::endOf(const Numbered& t) const
{
    return t.ended != data::TransactionEnd::None ? t.ended : m_conn->endOf(t.serverId);
}

int Dispatcher::serverTransaction(const QString& session, int number)
{
    if (number <= 0) return 0;
    auto it = m_transactions.find({session, number});
    // A number that is not active is refused: the statement never runs on its own.
    if (it == m_transactions.end()) {
        throw fb::Error(data::inactiveTransactionMessage(number, data::TransactionEnd::None, false));
    }
    Numbered& t = it->second;
    if (!m_conn->inTransaction(t.serverId)) {
        throw fb::Error(data::inactiveTransactionMessage(number, endOf(t), false, t.idleSeconds));
    }
    t.lastUse.start();
    return t.serverId;
}

Dispatcher::Result Dispatcher::handle(const QByteArray& body)
{
    Result r;
    wire::Envelope env;
    QString why;
    if (!wire::parseEnvelope(body, &env, &why)) {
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
    try {
        run(op, env.session, r);
    } catch (const BadRequest& e) {
        r.fault = r.clientFault = true;
        r.outcome = QStringLiteral("falha: requisição inválida");
        r.body = wire::faultEnvelope(true, QStringLiteral("Requisição inválida: ") + e.why);
    } catch (const fb::Error& e) {
        r.fault = true;
        r.outcome = e.isDatabaseError() ? QStringLiteral("falha do banco (gds %1)").arg(e.gdsCode())
                                        : QStringLiteral("falha");
        r.body = wire::faultEnvelope(false, e.message(),
                                     e.isDatabaseError() ? wire::FaultKind::Database : wire::FaultKind::Firebird,
                                     e.gdsCode(), e.sqlCode());
    } catch (const data::DataSetError& e) {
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

void Dispatcher::run(const Node& op, const QString& session, Result& r)
{
    attributesOnly(op, {});
    if (!op.text.trimmed().isEmpty()) bad(QStringLiteral("texto solto na operação"));
    const QString name = op.name;
    QByteArray out;

    if (name == QLatin1String("Ping")) {
        allowOnly(op, {});
        wire::EnvelopeWriter env(&out);
        env.beginOperation(QStringLiteral("PingResponse"));
        env.textElement(QStringLiteral("server"), QStringLiteral("vitaro-appserver"));
        env.textElement(QStringLiteral("version"), m_version);
        env.finish();
        r.outcome = QStringLiteral("ok");
        r.body = out;
        return;
    }

    if (name == QLatin1String("StartTransaction") || name == QLatin1String("Commit") ||
        name == QLatin1String("Rollback")) {
        allowOnly(op, {"transaction"});
        const int n = number(op, "transaction", true);
        if (n <= 0) bad(QStringLiteral("número de transação inválido"));
        if (session.isEmpty()) bad(QStringLiteral("transação sem sessão"));
        const Key key{session, n};
        auto it = m_transactions.find(key);
        if (name == QLatin1String("StartTransaction")) {
            if (it != m_transactions.end() && m_conn->inTransaction(it->second.serverId)) {
                throw fb::Error(QStringLiteral("A transação %1 já está ativa.").arg(n));
            }
            if (it != m_transactions.end()) m_conn->rollback(it->second.serverId);  // an ended one: forgotten
            const int id = ++m_nextServerId;
            m_conn->startTransaction(id);
            Numbered& t = m_transactions[key];
            t = Numbered{};
            t.serverId = id;
            t.lastUse.start();
        } else if (name == QLatin1String("Commit")) {
            if (it == m_transactions.end()) {
                throw fb::Error(data::inactiveTransactionMessage(n, data::TransactionEnd::None, true));
            }
            if (!m_conn->inTransaction(it->second.serverId)) {
                const data::TransactionEnd how = endOf(it->second);
                const int idleSeconds = it->second.idleSeconds;
                m_conn->rollback(it->second.serverId);  // forgets why it ended
                m_transactions.erase(it);
                throw fb::Error(data::inactiveTransactionMessage(n, how, true, idleSeconds));
            }
            it->second.lastUse.start();
            m_conn->commit(it->second.serverId);  // a failure leaves it active for the client's rollback
            m_transactions.erase(it);
        } else {
            if (it != m_transactions.end()) {
                const int id = it->second.serverId;
                m_transactions.erase(it);
                m_conn->rollback(id);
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
    data::Provider* p = provider(providerName);
    if (!p) bad(QStringLiteral("provedor não publicado por este servidor"));
    r.provider = providerName;

    if (name == QLatin1String("Apply")) {
        // A change log: one or more <change> after <provider>, and at most one
        // <maxErrors> (0 when missing; -1 for no limit).
        QVector<data::ChangeRequest> changes;
        int maxErrors = 0;
        bool seenMax = false;
        for (const Node& c : op.children) {
            if (!c.ns.isEmpty()) bad(QStringLiteral("elemento inesperado em <Apply>"));
            if (c.name == QLatin1String("provider")) continue;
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
        if (op.children.size() - changes.size() - (seenMax ? 1 : 0) != 1) bad(QStringLiteral("elemento repetido em <Apply>"));
        const data::ApplyBatchResult batch = p->applyChanges(changes, maxErrors);
        wire::EnvelopeWriter env(&out);
        env.beginOperation(QStringLiteral("ApplyResponse"));
        writeBool(env, QStringLiteral("committed"), batch.committed);
        int refused = 0;
        const data::ApplyResult* firstRefusal = nullptr;
        for (const data::ApplyResult& res : batch.results) {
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
    const int tid = serverTransaction(session, clientNumber);

    wire::EnvelopeWriter env(&out);
    env.beginOperation(name + QStringLiteral("Response"));
    if (name == QLatin1String("Describe")) {
        wire::writeColumns(env.xml(), p->describe(sql, params, tid));
        r.outcome = QStringLiteral("ok");
    } else if (name == QLatin1String("Fetch")) {
        RowWriter rows(env);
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
