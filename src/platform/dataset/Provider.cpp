#include "platform/dataset/Provider.h"

#include "platform/firebird/Firebird.h"

#include <algorithm>

namespace vitaro::dataset {

// ---------------------------------------------------------------- Connection

Connection::Connection() : m_params(std::make_unique<firebird::ConnectParams>()) {}
Connection::~Connection() { close(); }

void Connection::setParams(const firebird::ConnectParams& params) { *m_params = params; }
const firebird::ConnectParams& Connection::params() const { return *m_params; }

void Connection::open()
{
    recover();
    if (m_att && m_att->isAttached()) return;
    auto att = firebird::Attachment::attach(*m_params);
    std::lock_guard lock(m_attGuard);
    m_att = std::move(att);
}

bool Connection::noteFailure(const firebird::Error& e)
{
    if (!e.isConnectionLost()) return false;
    m_lost = true;
    return true;
}

void Connection::recover()
{
    if (!m_lost) return;
    m_lost = false;
    for (const auto& [id, t] : m_numbered) {
        if (t && t->isActive()) m_ended[id] = TransactionEnd::Lost;
    }
    // The handles point at an attachment the server no longer has: dropped
    // without the round trips that would only fail again.
    close();
}

void Connection::close()
{
    m_read.reset();
    m_numbered.clear();  // rolls back what is still open
    std::lock_guard lock(m_attGuard);
    if (m_att) {
        try {
            m_att->detach();
        } catch (const firebird::Error&) {
        }
        m_att.reset();
    }
}

void Connection::cancelRunning()
{
    std::lock_guard lock(m_attGuard);
    if (m_att) m_att->cancelOperation();
}

bool Connection::isConnected() const { return m_att && m_att->isAttached(); }

firebird::Attachment& Connection::attachment()
{
    if (!isConnected()) throw firebird::Error(QStringLiteral("A conexão com o banco de dados não está aberta."));
    return *m_att;
}

QString inactiveTransactionMessage(int number, TransactionEnd how, bool commit, int idleSeconds)
{
    QString text = QStringLiteral("A transação %1 não está ativa").arg(number);
    switch (how) {
    case TransactionEnd::None: break;
    case TransactionEnd::Failed:
        text += QStringLiteral(": foi desfeita por causa de um erro anterior e nada dela foi gravado");
        break;
    case TransactionEnd::Lost:
        text += QStringLiteral(": a conexão com o banco de dados foi perdida e nada dela foi gravado");
        break;
    case TransactionEnd::Idle:
        text += QStringLiteral(": o servidor de aplicação a desfez depois de %1 s sem uso e nada dela foi gravado")
                    .arg(idleSeconds);
        break;
    case TransactionEnd::Blocking:
        text += QStringLiteral(": o servidor de aplicação a desfez depois de %1 s sem uso, porque outra estação esperava "
                               "por registros que ela podia estar prendendo, e nada dela foi gravado")
                    .arg(idleSeconds);
        break;
    }
    text += commit ? QStringLiteral(".") : QStringLiteral(". O comando não foi executado.");
    return text;
}

void Connection::startTransaction(int id)
{
    open();
    auto& slot = m_numbered[id];
    if (slot && slot->isActive()) {
        throw firebird::Error(QStringLiteral("A transação %1 já está ativa.").arg(id));
    }
    try {
        slot = m_att->startTransaction();
    } catch (const firebird::Error& e) {
        m_numbered.erase(id);
        noteFailure(e);
        throw;
    }
    m_ended.erase(id);
}

void Connection::commit(int id)
{
    recover();
    auto it = m_numbered.find(id);
    if (it == m_numbered.end() || !it->second || !it->second->isActive()) {
        const TransactionEnd how = endOf(id);
        m_ended.erase(id);
        if (it != m_numbered.end()) m_numbered.erase(it);
        throw firebird::Error(inactiveTransactionMessage(id, how, true));
    }
    try {
        it->second->commit();
    } catch (const firebird::Error& e) {
        if (noteFailure(e)) {
            m_numbered.erase(it);
            m_ended[id] = TransactionEnd::Lost;
        }
        throw;
    }
    m_numbered.erase(it);
}

void Connection::rollback(int id)
{
    m_ended.erase(id);
    auto it = m_numbered.find(id);
    if (it == m_numbered.end()) return;
    try {
        if (it->second) it->second->rollback();
    } catch (const firebird::Error&) {
        m_numbered.erase(it);
        throw;
    }
    m_numbered.erase(it);
}

void Connection::abort(int id)
{
    // Gone with the attachment: nothing to undo, and the next action
    // (recover) tells it as lost, not as failed.
    if (m_lost) return;
    try {
        rollback(id);
    } catch (const firebird::Error&) {
        // gone either way
    }
    // Numbers that failed and were never finished stay few; keep the latest.
    if (m_ended.size() >= 1000) m_ended.erase(m_ended.begin());
    m_ended[id] = TransactionEnd::Failed;
}

firebird::Transaction& Connection::readTransaction()
{
    open();
    // Read-only read committed: the engine counts it as committed from its
    // start, so kept open it holds back neither garbage collection nor the
    // oldest active transaction, and each statement reads what is committed.
    if (!m_read || !m_read->isActive()) {
        try {
            m_read = m_att->startTransaction(true);
        } catch (const firebird::Error& e) {
            noteFailure(e);
            throw;
        }
    }
    return *m_read;
}

bool Connection::writesWhenRead(const QString& sql) const { return m_writingTexts.contains(sql); }

void Connection::noteWritesWhenRead(const QString& sql)
{
    if (m_writingTexts.size() >= 1000) m_writingTexts.clear();  // the program's texts are far fewer
    m_writingTexts.insert(sql);
}

bool Connection::inTransaction(int id) const { return transaction(id) != nullptr; }

firebird::Transaction* Connection::transaction(int id) const
{
    auto it = m_numbered.find(id);
    if (it == m_numbered.end() || !it->second || !it->second->isActive()) return nullptr;
    return it->second.get();
}

firebird::Transaction& Connection::statementTransaction(int id)
{
    recover();
    if (firebird::Transaction* tra = transaction(id)) return *tra;
    throw firebird::Error(inactiveTransactionMessage(id, endOf(id), false));
}

TransactionEnd Connection::endOf(int id) const
{
    auto it = m_ended.find(id);
    return it == m_ended.end() ? TransactionEnd::None : it->second;
}

int Connection::activeTransactions() const
{
    int n = 0;
    for (const auto& [id, t] : m_numbered) n += t && t->isActive() ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- LocalProvider

FieldDef fieldDefFromColumn(const firebird::Column& c)
{
    FieldDef d;
    d.name = c.alias;
    d.scale = c.scale;
    switch (c.type) {
    case firebird::SqlType::SmallInt: d.type = FieldType::SmallInt; break;
    case firebird::SqlType::Integer: d.type = FieldType::Integer; break;
    case firebird::SqlType::BigInt: d.type = c.scale > 0 ? FieldType::Numeric : FieldType::LargeInt; break;
    case firebird::SqlType::Float: case firebird::SqlType::Double: d.type = FieldType::Float; break;
    case firebird::SqlType::Date: d.type = FieldType::Date; break;
    case firebird::SqlType::Time: d.type = FieldType::Time; break;
    case firebird::SqlType::Timestamp: d.type = FieldType::DateTime; break;
    case firebird::SqlType::Char: d.type = FieldType::FixedChar; d.size = c.length; break;
    case firebird::SqlType::VarChar: d.type = FieldType::String; d.size = c.length; break;
    case firebird::SqlType::Text: d.type = FieldType::Memo; break;
    case firebird::SqlType::Blob: d.type = FieldType::Blob; break;
    case firebird::SqlType::Boolean: d.type = FieldType::Boolean; break;
    default: d.type = FieldType::String; d.size = c.length; break;
    }
    if (c.scale > 0) d.type = FieldType::Numeric;
    return d;
}

namespace {

// Binds the dataset's parameter values. Text given for a date or time
// placeholder is read the way users type it (dd/mm/yyyy, hh:mm): the database
// would read "01/02/2024" as January 2nd.
void bindParams(firebird::Statement& st, const QVector<QVariant>& params)
{
    for (int i = 0; i < params.size() && i < st.params().size(); ++i) {
        QVariant v = params[i];
        if (v.userType() == QMetaType::QString) {
            FieldDef def;
            switch (st.params()[i].type) {
            case firebird::SqlType::Date: def.type = FieldType::Date; break;
            case firebird::SqlType::Time: def.type = FieldType::Time; break;
            case firebird::SqlType::Timestamp: def.type = FieldType::DateTime; break;
            default: def.type = FieldType::String; break;
            }
            if (def.type != FieldType::String) {
                try {
                    v = Field(nullptr, 0, def).convert(v);
                } catch (const DataSetError&) {
                    // Not in the users' form: the database reads it or refuses it.
                }
            }
        }
        st.setParam(i, v);
    }
}

}  // namespace

LocalProvider::LocalProvider(QString name, Connection* connection, QString table)
    : Provider(std::move(name)), m_conn(connection), m_table(std::move(table))
{
}

// Runs body(transaction) in the numbered transaction, or without a number
// in a transaction of its own committed at the end (read-only: in the
// connection's read transaction). A number that is not active is refused:
// its statement never runs on its own. A failure in a numbered transaction
// rolls it back at once, so nothing of it is saved and the statements after
// it, and its commit, are refused.
template <typename F>
void LocalProvider::inTransaction(int transactionId, bool readOnly, F&& body)
{
    if (transactionId > 0) {
        firebird::Transaction& tra = m_conn->statementTransaction(transactionId);
        try {
            body(tra);
        } catch (const firebird::Error& e) {
            if (m_conn->noteFailure(e)) {
                // Gone with the connection: the server undid it.
                firebird::Error lost(e.message() + QLatin1Char('\n') +
                                   inactiveTransactionMessage(transactionId, TransactionEnd::Lost, true),
                               e.isDatabaseError(), e.gdsCode(), e.sqlCode());
                lost.setConnectionLost(true);
                throw lost;
            }
            m_conn->abort(transactionId);
            throw;
        } catch (...) {
            m_conn->abort(transactionId);
            throw;
        }
        return;
    }
    try {
        if (readOnly) {
            body(m_conn->readTransaction());
            return;
        }
        m_conn->open();
        auto tra = m_conn->attachment().startTransaction();
        body(*tra);  // a failure rolls back when tra goes
        tra->commit();
    } catch (const firebird::Error& e) {
        m_conn->noteFailure(e);
        throw;
    }
}

QVector<FieldDef> LocalProvider::describe(const QString& sql, const QVector<QVariant>& params, int transactionId)
{
    QVector<FieldDef> out;
    inTransaction(transactionId, true, [&](firebird::Transaction& tra) {
        auto st = m_conn->attachment().prepare(tra, sql);
        for (const auto& c : st->columns()) out.push_back(fieldDefFromColumn(c));
    });
    return out;
}

namespace {

// Runs a prepared statement and hands its rows to the sink. In the read
// transaction, returns false when the database refused a write the query
// makes, and the sink holds none of its rows.
bool fetchInto(firebird::Statement& st, firebird::Transaction& tra, FetchSink& sink, bool inReadTransaction = false)
{
    QVector<FieldDef> cols;
    for (const auto& c : st.columns()) cols.push_back(fieldDefFromColumn(c));
    if (!st.returnsRows()) {
        // EXECUTE PROCEDURE with outputs: one row.
        st.execute(tra);
        sink.beginFetch(cols);
        if (!st.output().isEmpty()) sink.fetchValues(st.output());
        return true;
    }
    auto rs = st.open(tra);
    bool begun = false;
    try {
        // The first row is read before the sink hears of the result, so a
        // write refused there leaves it untouched.
        for (bool more = rs->next(); more; more = rs->next()) {
            if (!begun) sink.beginFetch(cols);
            begun = true;
            sink.fetchRow(*rs);
        }
    } catch (const firebird::Error& e) {
        if (inReadTransaction && e.isWriteInReadOnlyTransaction() && (!begun || sink.restartFetch())) return false;
        throw;
    }
    if (!begun) sink.beginFetch(cols);
    rs->close();
    return true;
}

}  // namespace

void LocalProvider::fetch(const QString& sql, const QVector<QVariant>& params, int transactionId, FetchSink& sink)
{
    if (transactionId > 0) {
        inTransaction(transactionId, false, [&](firebird::Transaction& tra) {
            auto st = m_conn->attachment().prepare(tra, sql);
            bindParams(*st, params);
            fetchInto(*st, tra, sink);
        });
        return;
    }
    // A query runs in the connection's read transaction: starting a
    // transaction for each one queues every session of the application
    // server on the engine's transaction bookkeeping. A text that writes (a
    // selectable procedure keeping work rows or numbers, EXECUTE PROCEDURE,
    // SELECT ... WITH LOCK) runs in a read-write transaction of its own,
    // committed when every row is in; a query whose write the database
    // refuses in the read transaction is run again there. Either way the
    // text goes there directly from then on.
    m_conn->open();
    if (!m_conn->writesWhenRead(sql)) {
        try {
            firebird::Transaction& read = m_conn->readTransaction();
            auto st = m_conn->attachment().prepare(read, sql);
            if (st->kind() == firebird::StatementKind::Select) {
                bindParams(*st, params);
                if (fetchInto(*st, read, sink, true)) return;
            }
        } catch (const firebird::Error& e) {
            m_conn->noteFailure(e);
            throw;
        }
        m_conn->noteWritesWhenRead(sql);
    }
    inTransaction(0, false, [&](firebird::Transaction& tra) {
        auto st = m_conn->attachment().prepare(tra, sql);
        bindParams(*st, params);
        fetchInto(*st, tra, sink);
    });
}

void LocalProvider::execute(const QString& sql, const QVector<QVariant>& params, int transactionId)
{
    inTransaction(transactionId, false, [&](firebird::Transaction& tra) {
        auto st = m_conn->attachment().prepare(tra, sql);
        bindParams(*st, params);
        if (st->returnsRows()) {
            auto rs = st->open(tra);
            while (rs->next()) {
            }
            rs->close();
        } else {
            st->execute(tra);
        }
    });
}

namespace {

// A change that no column locates would reach every row of the table.
[[noreturn]] void refuseWithoutWhere(const QString& table)
{
    throw DataSetError(QStringLiteral("Alteração recusada: nenhum campo localiza o registro em %1 "
                                      "(a alteração valeria para a tabela inteira). Nada foi gravado.")
                           .arg(table));
}

bool isEmptyValue(const QVariant& v, FieldType t)
{
    if (v.isNull() || !v.isValid()) return true;
    if (t == FieldType::String || t == FieldType::FixedChar) return v.toString().trimmed().isEmpty();
    return false;
}

}  // namespace

QString LocalProvider::changeSql(const QString& table, const ChangeRequest& ch, QVector<QVariant>* params)
{
    params->clear();
    // Without WHERE columns every column that can be compared locates the row
    // (where-all), never a statement without WHERE.
    const bool anyWhere = std::find(ch.inWhere.begin(), ch.inWhere.end(), true) != ch.inWhere.end();
    auto locates = [&](int i) {
        if (anyWhere) return bool(ch.inWhere[i]);
        return ch.types[i] != FieldType::Memo && ch.types[i] != FieldType::Blob;
    };
    auto where = [&]() {
        QStringList conds;
        for (int i = 0; i < ch.names.size(); ++i) {
            if (!locates(i)) continue;
            const QString& n = ch.names[i];
            const QVariant& old = ch.oldValues[i];
            const FieldType t = ch.types[i];
            if (isEmptyValue(old, t)) {
                // An empty text and NULL are the same to the user: match either.
                if (t == FieldType::String || t == FieldType::FixedChar) conds << QStringLiteral("(%1 IS NULL OR %1 = '')").arg(n);
                else conds << QStringLiteral("%1 IS NULL").arg(n);
            } else {
                conds << n + QStringLiteral(" = ?");
                params->push_back(old);
            }
        }
        return conds.join(QStringLiteral(" AND "));
    };
    switch (ch.kind) {
    case ChangeRequest::Insert: {
        QStringList cols, marks, returning;
        for (int i = 0; i < ch.names.size(); ++i) {
            if (ch.inWhere[i]) returning << ch.names[i];
            if (ch.newValues[i].isNull() || !ch.newValues[i].isValid()) continue;
            cols << ch.names[i];
            marks << QStringLiteral("?");
            params->push_back(ch.newValues[i]);
        }
        QString sql = QStringLiteral("INSERT INTO %1 ").arg(table);
        if (cols.isEmpty()) sql += QStringLiteral("DEFAULT VALUES");
        else sql += QStringLiteral("(%1) VALUES (%2)").arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        if (!returning.isEmpty()) sql += QStringLiteral(" RETURNING ") + returning.join(QStringLiteral(", "));
        return sql;
    }
    case ChangeRequest::Modify: {
        QStringList sets;
        for (int i = 0; i < ch.names.size(); ++i) {
            if (!ch.changed[i]) continue;
            sets << ch.names[i] + QStringLiteral(" = ?");
            params->push_back(ch.newValues[i]);
        }
        if (sets.isEmpty()) return {};
        const QString w = where();
        if (w.isEmpty()) refuseWithoutWhere(table);
        return QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), w);
    }
    case ChangeRequest::Delete: {
        const QString w = where();
        if (w.isEmpty()) refuseWithoutWhere(table);
        return QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, w);
    }
    }
    return {};
}

ApplyResult Provider::apply(const ChangeRequest& change)
{
    ApplyBatchResult batch = applyChanges({change}, 0);
    if (batch.results.isEmpty()) return {};
    return batch.results.first();
}

ApplyBatchResult LocalProvider::applyChanges(const QVector<ChangeRequest>& changes, int maxErrors, int transactionId)
{
    ApplyBatchResult batch;
    if (changes.isEmpty()) {
        batch.committed = true;
        return batch;
    }
    auto failure = [](const QString& message) {
        ApplyResult r;
        r.ok = false;
        r.message = message;
        return r;
    };
    if (m_table.isEmpty()) {
        batch.results.push_back(failure(QStringLiteral("O provedor %1 não grava registros.").arg(name())));
        return batch;
    }
    auto fromError = [&](const firebird::Error& e) {
        m_conn->noteFailure(e);
        ApplyResult r = failure(e.message());
        r.databaseError = e.isDatabaseError();
        r.gdsCode = e.gdsCode();
        return r;
    };

    // In a numbered transaction the log's changes join it; otherwise they
    // get a transaction of their own.
    std::unique_ptr<firebird::Transaction> own;
    firebird::Transaction* tra = nullptr;
    const bool numbered = transactionId > 0;
    try {
        if (numbered) {
            tra = &m_conn->statementTransaction(transactionId);
        } else {
            m_conn->open();
            own = m_conn->attachment().startTransaction();
            tra = own.get();
        }
    } catch (const firebird::Error& e) {
        batch.results.push_back(fromError(e));
        return batch;
    }
    auto undo = [&] {
        if (numbered) m_conn->abort(transactionId);
        else tra->rollback();
    };
    // Past the first refusal the accepted changes are kept only when the
    // caller allows refusals; each change then runs under a savepoint, so a
    // refused one leaves nothing of itself.
    const bool savepoints = maxErrors != 0 && changes.size() > 1;
    int errors = 0;
    bool committing = false;
    try {
        for (const ChangeRequest& change : changes) {
            ApplyResult result;
            QVector<QVariant> params;
            QString sql;
            try {
                sql = changeSql(m_table, change, &params);
            } catch (const DataSetError& e) {
                result = failure(e.message());
            }
            if (result.ok && !sql.isEmpty()) {
                auto& att = m_conn->attachment();
                if (savepoints) att.executeImmediate(*tra, QStringLiteral("SAVEPOINT VITARO_APLICA"));
                try {
                    auto st = att.prepare(*tra, sql);
                    for (int i = 0; i < params.size(); ++i) st->setParam(i, params[i]);
                    st->execute(*tra);
                    if (change.kind != ChangeRequest::Insert && st->affectedRows() != 1) {
                        result = failure(st->affectedRows() == 0
                                             ? QStringLiteral("Registro não encontrado ou alterado por outro usuário")
                                             : QStringLiteral("A alteração atingiria %1 registros; nada foi gravado.")
                                                   .arg(st->affectedRows()));
                    } else if (change.kind == ChangeRequest::Insert) {
                        const auto& cols = st->columns();
                        for (int i = 0; i < cols.size() && i < st->output().size(); ++i) {
                            result.returned.insert(cols[i].alias, st->output()[i]);
                        }
                    }
                } catch (const firebird::Error& e) {
                    result = fromError(e);
                }
                if (savepoints) {
                    att.executeImmediate(*tra, result.ok ? QStringLiteral("RELEASE SAVEPOINT VITARO_APLICA")
                                                         : QStringLiteral("ROLLBACK TO SAVEPOINT VITARO_APLICA"));
                }
            }
            batch.results.push_back(result);
            if (!result.ok && (maxErrors >= 0 && ++errors > maxErrors)) {
                undo();
                return batch;
            }
        }
        committing = true;
        if (!numbered) tra->commit();
        batch.committed = true;
    } catch (const firebird::Error& e) {
        // The transaction itself failed (its commit, a savepoint, the
        // connection): nothing of the log was saved.
        try {
            if (numbered) m_conn->abort(transactionId);
            else if (tra->isActive()) tra->rollback();
        } catch (const firebird::Error&) {
        }
        const ApplyResult r = fromError(e);
        // A refused commit is reported on the last change.
        if (committing) batch.results.back() = r;
        else batch.results.push_back(r);
        batch.committed = false;
    }
    return batch;
}

}  // namespace vitaro::dataset
