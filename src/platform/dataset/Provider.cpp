#include "Provider.h"

#include "Firebird.h"

#include <algorithm>

namespace vitaro::data {

// ---------------------------------------------------------------- Connection

Connection::Connection() : m_params(std::make_unique<fb::ConnectParams>()) {}
Connection::~Connection() { close(); }

void Connection::setParams(const fb::ConnectParams& params) { *m_params = params; }
const fb::ConnectParams& Connection::params() const { return *m_params; }

void Connection::open()
{
    if (m_att && m_att->isAttached()) return;
    m_att = fb::Attachment::attach(*m_params);
}

void Connection::close()
{
    m_numbered.clear();  // rolls back what is still open
    if (m_att) {
        try {
            m_att->detach();
        } catch (const fb::Error&) {
        }
        m_att.reset();
    }
}

bool Connection::isConnected() const { return m_att && m_att->isAttached(); }

fb::Attachment& Connection::attachment()
{
    if (!isConnected()) throw fb::Error(QStringLiteral("A conexão com o banco de dados não está aberta."));
    return *m_att;
}

void Connection::startTransaction(int id)
{
    open();
    auto& slot = m_numbered[id];
    if (slot && slot->isActive()) {
        throw fb::Error(QStringLiteral("A transação %1 já está ativa.").arg(id));
    }
    slot = m_att->startTransaction();
}

void Connection::commit(int id)
{
    auto it = m_numbered.find(id);
    if (it == m_numbered.end() || !it->second || !it->second->isActive()) {
        throw fb::Error(QStringLiteral("A transação %1 não está ativa.").arg(id));
    }
    it->second->commit();
    m_numbered.erase(it);
}

void Connection::rollback(int id)
{
    auto it = m_numbered.find(id);
    if (it == m_numbered.end()) return;
    try {
        if (it->second) it->second->rollback();
    } catch (const fb::Error&) {
        m_numbered.erase(it);
        throw;
    }
    m_numbered.erase(it);
}

bool Connection::inTransaction(int id) const { return transaction(id) != nullptr; }

fb::Transaction* Connection::transaction(int id) const
{
    auto it = m_numbered.find(id);
    if (it == m_numbered.end() || !it->second || !it->second->isActive()) return nullptr;
    return it->second.get();
}

int Connection::activeTransactions() const
{
    int n = 0;
    for (const auto& [id, t] : m_numbered) n += t && t->isActive() ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- LocalProvider

FieldDef fieldDefFromColumn(const fb::Column& c)
{
    FieldDef d;
    d.name = c.alias;
    d.scale = c.scale;
    switch (c.type) {
    case fb::SqlType::SmallInt: d.type = FieldType::SmallInt; break;
    case fb::SqlType::Integer: d.type = FieldType::Integer; break;
    case fb::SqlType::BigInt: d.type = c.scale > 0 ? FieldType::Numeric : FieldType::LargeInt; break;
    case fb::SqlType::Float: case fb::SqlType::Double: d.type = FieldType::Float; break;
    case fb::SqlType::Date: d.type = FieldType::Date; break;
    case fb::SqlType::Time: d.type = FieldType::Time; break;
    case fb::SqlType::Timestamp: d.type = FieldType::DateTime; break;
    case fb::SqlType::Char: d.type = FieldType::FixedChar; d.size = c.length; break;
    case fb::SqlType::VarChar: d.type = FieldType::String; d.size = c.length; break;
    case fb::SqlType::Text: d.type = FieldType::Memo; break;
    case fb::SqlType::Blob: d.type = FieldType::Blob; break;
    case fb::SqlType::Boolean: d.type = FieldType::Boolean; break;
    default: d.type = FieldType::String; d.size = c.length; break;
    }
    if (c.scale > 0) d.type = FieldType::Numeric;
    return d;
}

namespace {

// Binds the dataset's parameter values. Text given for a date or time
// placeholder is read the way users type it (dd/mm/yyyy, hh:mm): the database
// would read "01/02/2024" as January 2nd.
void bindParams(fb::Statement& st, const QVector<QVariant>& params)
{
    for (int i = 0; i < params.size() && i < st.params().size(); ++i) {
        QVariant v = params[i];
        if (v.userType() == QMetaType::QString) {
            FieldDef def;
            switch (st.params()[i].type) {
            case fb::SqlType::Date: def.type = FieldType::Date; break;
            case fb::SqlType::Time: def.type = FieldType::Time; break;
            case fb::SqlType::Timestamp: def.type = FieldType::DateTime; break;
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

// Runs body(transaction) in the numbered transaction when it is active, or
// in a transaction of its own committed at the end. A failure in a numbered
// transaction rolls it back, so no transaction is left open behind an error.
template <typename F>
void LocalProvider::inTransaction(int transactionId, bool readOnly, F&& body)
{
    if (transactionId > 0) {
        if (fb::Transaction* tra = m_conn->transaction(transactionId)) {
            try {
                body(*tra);
            } catch (...) {
                try {
                    m_conn->rollback(transactionId);
                } catch (const fb::Error&) {
                }
                throw;
            }
            return;
        }
    }
    m_conn->open();
    auto tra = m_conn->attachment().startTransaction(readOnly);
    body(*tra);  // a failure rolls back when tra goes
    tra->commit();
}

QVector<FieldDef> LocalProvider::describe(const QString& sql, const QVector<QVariant>& params, int transactionId)
{
    QVector<FieldDef> out;
    inTransaction(transactionId, true, [&](fb::Transaction& tra) {
        auto st = m_conn->attachment().prepare(tra, sql);
        for (const auto& c : st->columns()) out.push_back(fieldDefFromColumn(c));
    });
    return out;
}

void LocalProvider::fetch(const QString& sql, const QVector<QVariant>& params, int transactionId, FetchSink& sink)
{
    // Read-write: a selectable procedure that is opened may write (numbers,
    // work tables); its transaction commits when every row is in.
    inTransaction(transactionId, false, [&](fb::Transaction& tra) {
        auto st = m_conn->attachment().prepare(tra, sql);
        bindParams(*st, params);
        QVector<FieldDef> cols;
        for (const auto& c : st->columns()) cols.push_back(fieldDefFromColumn(c));
        if (!st->returnsRows()) {
            // EXECUTE PROCEDURE with outputs: one row.
            st->execute(tra);
            sink.beginFetch(cols);
            if (!st->output().isEmpty()) sink.fetchValues(st->output());
            return;
        }
        auto rs = st->open(tra);
        sink.beginFetch(cols);
        while (rs->next()) sink.fetchRow(*rs);
        rs->close();
    });
}

void LocalProvider::execute(const QString& sql, const QVector<QVariant>& params, int transactionId)
{
    inTransaction(transactionId, false, [&](fb::Transaction& tra) {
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
        return QStringLiteral("UPDATE %1 SET %2%3").arg(table, sets.join(QStringLiteral(", ")),
                                                        w.isEmpty() ? QString() : QStringLiteral(" WHERE ") + w);
    }
    case ChangeRequest::Delete: {
        const QString w = where();
        return QStringLiteral("DELETE FROM %1%2").arg(table, w.isEmpty() ? QString() : QStringLiteral(" WHERE ") + w);
    }
    }
    return {};
}

ApplyResult LocalProvider::apply(const ChangeRequest& change)
{
    ApplyResult result;
    if (m_table.isEmpty()) {
        result.ok = false;
        result.message = QStringLiteral("O provedor %1 não grava registros.").arg(name());
        return result;
    }
    QVector<QVariant> params;
    const QString sql = changeSql(m_table, change, &params);
    if (sql.isEmpty()) return result;  // nothing changed
    try {
        m_conn->open();
        auto tra = m_conn->attachment().startTransaction();
        auto st = m_conn->attachment().prepare(*tra, sql);
        for (int i = 0; i < params.size(); ++i) st->setParam(i, params[i]);
        st->execute(*tra);
        if (change.kind != ChangeRequest::Insert && st->affectedRows() != 1) {
            tra->rollback();
            result.ok = false;
            result.message = st->affectedRows() == 0
                                 ? QStringLiteral("Registro não encontrado ou alterado por outro usuário")
                                 : QStringLiteral("A alteração atingiria %1 registros; nada foi gravado.")
                                       .arg(st->affectedRows());
            return result;
        }
        if (change.kind == ChangeRequest::Insert) {
            const auto& cols = st->columns();
            for (int i = 0; i < cols.size() && i < st->output().size(); ++i) {
                result.returned.insert(cols[i].alias, st->output()[i]);
            }
        }
        tra->commit();
    } catch (const fb::Error& e) {
        result.ok = false;
        result.message = e.message();
        result.databaseError = e.isDatabaseError();
        result.gdsCode = e.gdsCode();
    }
    return result;
}

}  // namespace vitaro::data
