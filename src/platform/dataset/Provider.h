#pragma once
// Providers run a client dataset's SQL text and apply its changes. The local
// provider works on the data module's database connection; the remote one
// calls the application server (see src/platform/remote).

#include "platform/dataset/Field.h"
#include "platform/dataset/Row.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <map>
#include <memory>
#include <mutex>

namespace vitaro::firebird {
class Attachment;
class Error;
class Transaction;
class ResultSet;
struct Column;
struct ConnectParams;
}

namespace vitaro::dataset {

// Receives the rows of an open.
class FetchSink {
public:
    virtual ~FetchSink() = default;
    // The result's columns; returns, for each of the sink's fields, the index
    // of its column (or -1).
    virtual QVector<int> beginFetch(const QVector<FieldDef>& columns) = 0;
    virtual void fetchRow(const firebird::ResultSet& rs) = 0;
    virtual void fetchValues(const QVector<QVariant>& values) = 0;
    // A row as cells, one per column, each in the form of its column's type
    // (see RawCell). False when the sink cannot take it so: the row then
    // comes again through fetchValues.
    virtual bool fetchCells(const RawCell* cells)
    {
        (void)cells;
        return false;
    }
    // Forgets the rows handed over since beginFetch: the query runs again
    // from its start and beginFetch comes again. False when it cannot.
    virtual bool restartFetch() { return false; }
};

// One change of a cached record, as the provider turns it into SQL.
struct ChangeRequest {
    enum Kind { Insert, Modify, Delete };
    Kind kind = Insert;
    QStringList names;
    QVector<QVariant> oldValues;  // Modify and Delete
    QVector<QVariant> newValues;  // Insert and Modify
    QVector<bool> changed;        // Modify: columns to SET
    QVector<bool> inWhere;        // columns that locate the row
    QVector<FieldType> types;
};

struct ApplyResult {
    bool ok = true;
    QString message;
    bool databaseError = false;
    long gdsCode = 0;
    QHash<QString, QVariant> returned;  // Insert: values the database gave the row
};

// The outcome of applying a change log: one result per change tried, in
// order (changes after the one that ended the apply are not tried), and
// whether the transaction they ran in was committed. When it was not,
// nothing of the log reached the database.
struct ApplyBatchResult {
    QVector<ApplyResult> results;
    bool committed = false;
};

// Why a numbered transaction is no longer active.
enum class TransactionEnd {
    None,    // never started, or ended by its own commit or rollback
    Failed,  // a statement in it failed, and it was rolled back at once
    Idle,    // the application server rolled it back after it was left unused
    Blocking,  // the same, sooner: left unused while another workstation waited for a row
    Lost     // the connection to the database was lost with it open
};

// The refusal of a statement (commit = false) or of a commit tagged with a
// number that is not active.
QString inactiveTransactionMessage(int number, TransactionEnd how, bool commit, int idleSeconds = 0);

// The database connection of the data module, with the numbered
// transactions that IniciaTransacao/FinalizaTransacao manage.
class Connection {
public:
    Connection();
    ~Connection();
    void setParams(const firebird::ConnectParams& params);
    const firebird::ConnectParams& params() const;
    void open();  // throws firebird::Error
    void close();
    bool isConnected() const;
    // Cancels the statement another thread is running on the connection
    // (firebird::Attachment::cancelOperation); safe from any thread.
    void cancelRunning();
    firebird::Attachment& attachment();

    void startTransaction(int id);  // opens the connection first when needed
    // Throws firebird::Error; a failing commit leaves the transaction active. A
    // number that is not active is refused with the reason it ended.
    void commit(int id);
    void rollback(int id);
    // Rolls the transaction back after a statement in it failed: from then on
    // statements and the commit tagged with its number are refused.
    void abort(int id);
    bool inTransaction(int id) const;
    firebird::Transaction* transaction(int id) const;  // the active transaction of that number, or null
    // The active transaction of that number; a statement tagged with a number
    // that is not active is refused (firebird::Error), never run on its own.
    firebird::Transaction& statementTransaction(int id);
    TransactionEnd endOf(int id) const;
    int activeTransactions() const;
    // Told of a failure of an action on this connection: when it says the
    // attachment is gone (the server restarted, the network failed), the
    // connection is given up and the next action attaches again; the
    // numbered transactions it held are lost (nothing of them was saved),
    // and their statements and commits are refused saying so. Returns
    // whether it was such a failure.
    bool noteFailure(const firebird::Error& e);
    // The transaction queries without a number run in, kept open while the
    // connection is (read-only, read committed).
    firebird::Transaction& readTransaction();
    // Texts found to write when run as a query: they get a read-write
    // transaction of their own.
    bool writesWhenRead(const QString& sql) const;
    void noteWritesWhenRead(const QString& sql);

private:
    std::unique_ptr<firebird::ConnectParams> m_params;
    std::unique_ptr<firebird::Attachment> m_att;
    std::mutex m_attGuard;  // m_att's setting and clearing against cancelRunning
    std::map<int, std::unique_ptr<firebird::Transaction>> m_numbered;
    std::map<int, TransactionEnd> m_ended;  // numbers that failed, until their commit or rollback is asked
    std::unique_ptr<firebird::Transaction> m_read;
    QSet<QString> m_writingTexts;
    // The attachment was found gone; it is given up at the start of the
    // next action (never in the middle of the failing one, whose objects
    // still point at it).
    bool m_lost = false;
    void recover();
};

class Provider {
public:
    explicit Provider(QString name) : m_name(std::move(name)) {}
    virtual ~Provider() = default;
    const QString& name() const { return m_name; }

    // The columns the text returns, without running it.
    virtual QVector<FieldDef> describe(const QString& sql, const QVector<QVariant>& params, int transactionId) = 0;
    virtual void fetch(const QString& sql, const QVector<QVariant>& params, int transactionId, FetchSink& sink) = 0;
    virtual void execute(const QString& sql, const QVector<QVariant>& params, int transactionId) = 0;
    // A change log, in one transaction of its own: every change in order; when
    // more than maxErrors changes are refused (maxErrors < 0: no limit) the
    // apply stops there and the transaction is rolled back, so nothing of the
    // log is saved; otherwise it commits what was accepted.
    // With a transaction number the log runs in that numbered transaction
    // instead and nothing is committed: `committed` then says the changes
    // were made in it (its own commit decides), and a refusal past maxErrors
    // rolls the whole numbered transaction back, as a failing statement does.
    virtual ApplyBatchResult applyChanges(const QVector<ChangeRequest>& changes, int maxErrors,
                                          int transactionId = 0) = 0;
    // One change alone: saved, or refused and nothing left.
    ApplyResult apply(const ChangeRequest& change);

private:
    QString m_name;
};

// The local provider. With a table it is a chain's DP<T> and applies
// changes to that table; without one it is a window's provider on the
// generic query channel, which only reads and runs commands.
class LocalProvider : public Provider {
public:
    LocalProvider(QString name, Connection* connection, QString table = {});
    const QString& table() const { return m_table; }
    Connection* connection() const { return m_conn; }

    QVector<FieldDef> describe(const QString& sql, const QVector<QVariant>& params, int transactionId) override;
    void fetch(const QString& sql, const QVector<QVariant>& params, int transactionId, FetchSink& sink) override;
    void execute(const QString& sql, const QVector<QVariant>& params, int transactionId) override;
    ApplyBatchResult applyChanges(const QVector<ChangeRequest>& changes, int maxErrors, int transactionId = 0) override;

    // The statement a change turns into, with its parameter values (empty
    // when a modification changes nothing). An UPDATE or DELETE that nothing
    // would locate (no WHERE) is refused with DataSetError.
    static QString changeSql(const QString& table, const ChangeRequest& change, QVector<QVariant>* params);

private:
    template <typename F>
    void inTransaction(int transactionId, bool readOnly, F&& body);
    Connection* m_conn;
    QString m_table;
};

FieldDef fieldDefFromColumn(const firebird::Column& c);

}  // namespace vitaro::dataset
