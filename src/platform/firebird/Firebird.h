#pragma once
// Thin wrapper over Firebird's object API: attachments (embedded path or
// host:path), several transactions per attachment, prepared statements with
// typed parameters, result sets, BLOB text and errors that keep Firebird's
// message and code.
//
// Text travels in the database's character set, ISO8859_1; values that hold a
// character outside it are refused before they reach the database.

#include "platform/system/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <exception>
#include <cstring>
#include <memory>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
}

namespace vitaro::firebird {

// Seconds a statement waits for a row another transaction holds (another
// workstation in the middle of a save, or one that stopped there) before it
// gives up with a lock conflict: the desktop's default (EsperaBloqueio of
// Vitaro.ini) and the application server's (EsperaBloqueio of its file).
constexpr int kDefaultLockTimeoutSeconds = 20;

class Error : public std::exception {
public:
    // database: the error came from Firebird (gdsCode and sqlCode are set);
    // otherwise it is a failure of the caller's input or of this layer.
    explicit Error(QString message, bool database = false, long gdsCode = 0, int sqlCode = 0);
    const QString& message() const { return m_message; }
    bool isDatabaseError() const { return m_database; }
    long gdsCode() const { return m_gdsCode; }
    int sqlCode() const { return m_sqlCode; }
    bool isWriteInReadOnlyTransaction() const;
    // Ended by Attachment::cancelOperation from another thread.
    bool isCancelled() const;
    // The attachment is gone: the server stopped or restarted, the network
    // or the database was shut down. Nothing more can run on it.
    bool isConnectionLost() const { return m_connectionLost; }
    void setConnectionLost(bool lost) { m_connectionLost = lost; }
    // The database file is open in another program whose engine keeps it
    // to itself (an embedded Vitaro, a tool, a Firebird server): nothing
    // could be attached.
    bool isDatabaseInUse() const { return m_databaseInUse; }
    void setDatabaseInUse(bool inUse) { m_databaseInUse = inUse; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    bool m_database;
    long m_gdsCode;
    int m_sqlCode;
    bool m_connectionLost = false;
    bool m_databaseInUse = false;
};

enum class SqlType {
    SmallInt, Integer, BigInt, Float, Double, Date, Time, Timestamp,
    Char, VarChar, Text /* BLOB SUB_TYPE TEXT */, Blob, Boolean, Unknown
};

struct Column {
    QString name;      // column or parameter name
    QString alias;     // name in the select list (AS ...)
    QString relation;  // table the column comes from, if any
    SqlType type = SqlType::Unknown;
    int scale = 0;     // decimal places of NUMERIC/DECIMAL (positive)
    int length = 0;    // characters of CHAR/VARCHAR, bytes otherwise
    bool nullable = true;
    // layout in the message buffer
    unsigned fbType = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

struct ConnectParams {
    QString database;  // "/path/file.fdb" (embedded) or "host:/path", "host/port:/path"
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role;
    int connectTimeoutSeconds = 15;
    // Seconds a statement waits for a row another transaction holds before
    // it fails with a lock conflict; 0 waits as long as it takes (nothing
    // of the program asks for that).
    int lockTimeoutSeconds = kDefaultLockTimeoutSeconds;
};

// How a column's value lies in a row of a result set, for readers that copy
// whole rows without a call per cell (ResultSet::rowData).
enum class Storage : unsigned char { Int16, Int32, Int64, Float, Double, Date, Time, Timestamp, Text, Varying, Other };
Storage storageOf(const Column& c);

enum class StatementKind { Select, SelectForUpdate, Insert, Update, Delete, Ddl, ExecProcedure, Other };

class Attachment;
class Statement;

class Transaction {
public:
    ~Transaction();  // rolls back if still active
    void commit();
    void rollback();
    bool isActive() const { return m_tra != nullptr; }
    Firebird::ITransaction* handle() const { return m_tra; }
    Attachment& attachment() const { return *m_att; }

private:
    friend class Attachment;
    Transaction(Attachment* att, Firebird::ITransaction* tra) : m_att(att), m_tra(tra) {}
    Attachment* m_att;
    Firebird::ITransaction* m_tra;
};

class ResultSet {
public:
    ~ResultSet();
    const QVector<Column>& columns() const { return m_columns; }
    int indexOf(const QString& name) const;  // by alias, case-insensitive; -1 if absent
    bool next();                              // false after the last row
    void close();

    // Access to the current row. Numbers of NUMERIC columns are scaled integers.
    bool isNull(int i) const  // inline: asked for every cell of every row
    {
        short indicator;
        std::memcpy(&indicator, m_buffer.constData() + m_columns[i].nullOffset, sizeof indicator);
        return indicator != 0;
    }
    qint64 int64At(int i) const;     // SMALLINT, INTEGER, BIGINT (scaled), BOOLEAN
    double doubleAt(int i) const;    // FLOAT, DOUBLE
    int dateAt(int i) const;         // days since 17/11/1858
    unsigned timeAt(int i) const;    // 1/10000 s since midnight
    QByteArray textAt(int i) const;  // CHAR/VARCHAR bytes (ISO8859_1), BLOB read whole; empty for NULL
    const char* rawAt(int i, unsigned* length) const;  // CHAR/VARCHAR bytes without copying
    // The current row as the engine wrote it: each column's value at its
    // offset, laid out as storageOf tells, its NULL indicator (a short, not
    // 0 for NULL) at its nullOffset.
    const char* rowData() const { return m_buffer.constData(); }
    QVariant valueAt(int i) const;   // any type as QVariant (system::Decimal for NUMERIC)

private:
    friend class Statement;
    ResultSet(Statement* st, Transaction* tra, Firebird::IResultSet* rs, QVector<Column> cols, unsigned len);
    Statement* m_stmt;
    Transaction* m_tra;
    Firebird::IResultSet* m_rs;
    QVector<Column> m_columns;
    QByteArray m_buffer;
    bool m_atEnd = false;
};

class Statement {
public:
    ~Statement();
    StatementKind kind() const { return m_kind; }
    bool returnsRows() const { return m_kind == StatementKind::Select || m_kind == StatementKind::SelectForUpdate; }
    const QVector<Column>& params() const { return m_params; }
    const QVector<Column>& columns() const { return m_columns; }

    // QVariant of: null, bool, int, qlonglong, double, Decimal, QString,
    // QByteArray (text as ISO8859_1 bytes), QDate, QTime, QDateTime.
    void setParam(int i, const QVariant& value);
    void clearParams();

    // Runs a statement that returns at most one row (RETURNING, EXECUTE PROCEDURE);
    // that row, if any, is in output().
    void execute(Transaction& tra);
    const QVector<QVariant>& output() const { return m_output; }
    // Rows changed by the last execute() of an INSERT, UPDATE or DELETE (with
    // or without RETURNING) or by the procedure that EXECUTE PROCEDURE ran.
    qint64 affectedRows() const { return m_affected; }

    std::unique_ptr<ResultSet> open(Transaction& tra);

    Attachment& attachment() const { return *m_att; }

private:
    friend class Attachment;
    friend class ResultSet;
    Statement(Attachment* att, Firebird::IStatement* st);
    Firebird::IMessageMetadata* bindInput(Transaction& tra, QByteArray& buffer);
    Attachment* m_att;
    Firebird::IStatement* m_stmt;
    StatementKind m_kind = StatementKind::Other;
    QVector<Column> m_params;
    QVector<Column> m_columns;
    QVector<QVariant> m_values;
    QVector<QVariant> m_output;
    qint64 m_affected = 0;
};

class Attachment {
public:
    // Opens an existing database. Throws Error.
    static std::unique_ptr<Attachment> attach(const ConnectParams& params);
    // Creates a new database (default character set ISO8859_1, dialect 3);
    // fails if the file exists.
    static std::unique_ptr<Attachment> create(const ConnectParams& params, int pageSize = 8192);
    ~Attachment();

    // Read committed, record versions, waiting on locks.
    std::unique_ptr<Transaction> startTransaction(bool readOnly = false);
    std::unique_ptr<Statement> prepare(Transaction& tra, const QString& sql);
    // Prepares, binds and runs; convenience for one-off statements.
    void executeImmediate(Transaction& tra, const QString& sql, const QVector<QVariant>& params = {});
    void detach();
    void dropDatabase();
    // Makes the statement or lock wait running on this attachment in another
    // thread fail at once ("operation was cancelled"); nothing when none
    // runs. The one call that may come from another thread.
    void cancelOperation();
    bool isAttached() const { return m_att != nullptr; }
    Firebird::IAttachment* handle() const { return m_att; }
    const QString& database() const { return m_database; }

private:
    explicit Attachment(Firebird::IAttachment* att, QString database) : m_att(att), m_database(std::move(database)) {}
    Firebird::IAttachment* m_att;
    QString m_database;
    int m_lockTimeout = kDefaultLockTimeoutSeconds;
};

// Text conversions between QString and the database's ISO8859_1.
// toDatabaseText throws Error when a character has no ISO8859_1 form.
QByteArray toDatabaseText(const QString& text);
// The first character of the text that has no ISO8859_1 form, whole (an
// emoji is one character, though Qt holds it in two halves), or an empty
// string when every character has one.
QString characterOutsideCharset(const QString& text);
inline QString fromDatabaseText(const char* data, qsizetype length) { return QString::fromLatin1(data, length); }

// Date and time encodings of Firebird.
QDate dateFromDays(int days);
int daysFromDate(const QDate& d);
QTime timeFromUnits(unsigned units);
unsigned unitsFromTime(const QTime& t);

}  // namespace vitaro::firebird
