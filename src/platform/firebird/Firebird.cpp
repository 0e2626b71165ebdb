/*
 * Wraps the Firebird OO client API in RAII classes: Attachment opens, creates or drops a database
 * and starts transactions; Transaction commits or rolls back; Statement prepares SQL, binds
 * QVariant parameters and either executes once or opens a cursor; ResultSet fetches rows into one
 * buffer and decodes its columns. Every call into the API goes through guarded(), which turns a
 * Firebird FbException into this module's Error, carrying the formatted text, the first gds code,
 * the SQL code and flags for a lost connection or a file held elsewhere. Text crosses the boundary
 * as ISO8859_1, one byte per character; dates and times convert between Firebird's day and
 * tenth-of-millisecond counts and Qt types. A Statement and a Transaction must outlive the
 * ResultSets opened from them, and an Attachment must outlive its statements and transactions,
 * because each keeps a raw pointer to the others.
 */
#include "platform/firebird/Firebird.h"

#include <algorithm>

#include <firebird/Interface.h>
#include <ibase.h>

#include <QFileInfo>

#include <cstring>

using namespace Firebird;

namespace vitaro::firebird {

namespace {

// The master interface is fetched once; the static's initialisation runs only once even when
// several threads call it together.
IMaster* master()
{
    static IMaster* m = fb_get_master_interface();
    return m;
}

// The status object of this thread, made once and cleared for each use:
// creating and disposing one per call (per fetched row) takes a lock of the
// client library shared by every thread, and the server's sessions queued on it.
IStatus* threadStatus()
{
    struct Owned {
        IStatus* raw = master()->getStatus();
        ~Owned() { raw->dispose(); }
    };
    thread_local Owned owned;
    // init() clears whatever the previous call on this thread left in the status, so every wrapper
    // starts without an error; the object itself is disposed when the thread ends.
    owned.raw->init();
    return owned.raw;
}

// ThrowStatusWrapper turns failures into FbException, which keeps a copy of
// the status, so a later call on the same thread cannot change a caught error.
struct Status {
    ThrowStatusWrapper wrap{threadStatus()};
    // Overloaded so that `&s` yields the wrapper pointer that every Firebird method takes as its
    // first argument, rather than the address of this struct.
    ThrowStatusWrapper* operator&() { return &wrap; }
};

// Whether any code of the status vector says the attachment is gone.
bool connectionLost(const intptr_t* v)
{
    static constexpr intptr_t kLost[] = {isc_network_error, isc_net_read_err,       isc_net_write_err,
                                         isc_conn_lost,     isc_lost_db_connection, isc_att_shutdown,
                                         isc_shutdown,      isc_bad_db_handle};
    // The vector is a run of (kind, value) pairs ended by isc_arg_end; a null vector counts as no
    // codes.
    while (v && *v != isc_arg_end) {
        const intptr_t kind = v[0];
        if (kind == isc_arg_gds && std::find(std::begin(kLost), std::end(kLost), v[1]) != std::end(kLost)) return true;
        // An isc_arg_cstring entry carries a length and a pointer, so it takes three slots; every
        // other kind takes two.
        v += kind == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

// Whether the status vector says the file is held by another engine.
bool databaseInUse(const intptr_t* v)
{
    while (v && *v != isc_arg_end) {
        const intptr_t kind = v[0];
        if (kind == isc_arg_gds && v[1] == isc_already_opened) return true;
        v += kind == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

Error errorFrom(const FbException& e)
{
    // The formatted text is cut at 2048 bytes, and it is read as Latin-1 because the attachment
    // talks ISO8859_1.
    char buf[2048];
    master()->getUtilInterface()->formatStatus(buf, sizeof buf, e.getStatus());
    const intptr_t* v = e.getStatus()->getErrors();
    long gds = 0;
    // Only a vector that begins with a gds code gives one; otherwise the code stays 0, which
    // describeError then treats as unknown.
    if (v && v[0] == isc_arg_gds) gds = long(v[1]);
    const int sqlcode = int(isc_sqlcode(v));
    // The true flag marks the error as the engine's, which is what lets describeError replace it
    // with a Portuguese sentence.
    Error error(QString::fromLatin1(buf), true, gds, sqlcode);
    error.setConnectionLost(connectionLost(v));
    error.setDatabaseInUse(databaseInUse(v));
    return error;
}

// Runs f and rethrows an FbException as Error; an Error thrown inside f (such as the message for
// text outside ISO8859_1) passes through unchanged.
template <typename F>
auto guarded(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const FbException& e) {
        throw errorFrom(e);
    }
}

SqlType sqlTypeOf(unsigned t, int subType, int scale)
{
    // The low bit of a Firebird type only says whether the value is nullable, so it is cleared
    // before the type is compared.
    switch (t & ~1u) {
    // A SMALLINT or INTEGER column with a scale is a NUMERIC/DECIMAL; it is reported as BigInt, as
    // the INT64 kind is. For example NUMERIC(9,2) arrives as SQL_LONG with scale 2 and becomes
    // BigInt.
    case SQL_SHORT: return scale ? SqlType::BigInt : SqlType::SmallInt;
    case SQL_LONG: return scale ? SqlType::BigInt : SqlType::Integer;
    case SQL_INT64: return SqlType::BigInt;
    case SQL_FLOAT: return SqlType::Float;
    case SQL_DOUBLE: case SQL_D_FLOAT: return SqlType::Double;
    case SQL_TYPE_DATE: return SqlType::Date;
    case SQL_TYPE_TIME: return SqlType::Time;
    case SQL_TIMESTAMP: return SqlType::Timestamp;
    case SQL_TEXT: return SqlType::Char;
    case SQL_VARYING: return SqlType::VarChar;
    // Blob sub-type 1 is text and is decoded as ISO8859_1 by valueFrom; every other sub-type stays
    // raw bytes.
    case SQL_BLOB: return subType == 1 ? SqlType::Text : SqlType::Blob;
    case SQL_BOOLEAN: return SqlType::Boolean;
    default: return SqlType::Unknown;
    }
}

// Describes each field of an input or output message, including where its value and null indicator
// sit in the message buffer; the caller still owns and releases meta.
QVector<Column> describe(IMessageMetadata* meta)
{
    Status s;
    QVector<Column> cols;
    const unsigned n = meta->getCount(&s);
    cols.reserve(int(n));
    for (unsigned i = 0; i < n; ++i) {
        Column c;
        c.name = QString::fromLatin1(meta->getField(&s, i));
        c.alias = QString::fromLatin1(meta->getAlias(&s, i));
        if (c.alias.isEmpty()) c.alias = c.name;
        c.relation = QString::fromLatin1(meta->getRelation(&s, i));
        c.fbType = meta->getType(&s, i);
        // Firebird gives scales as negative powers of ten (-2 for two decimals); negating it gives
        // the number of decimal places used by Decimal and pow10.
        c.scale = -meta->getScale(&s, i);
        c.type = sqlTypeOf(c.fbType, meta->getSubType(&s, i), c.scale);
        c.length = int(meta->getLength(&s, i));
        c.nullable = meta->isNullable(&s, i);
        c.offset = meta->getOffset(&s, i);
        c.nullOffset = meta->getNullOffset(&s, i);
        cols.push_back(c);
    }
    return cols;
}

// Reads the whole blob into memory, 16 KB per call; a segment longer than the buffer comes back in
// pieces flagged RESULT_SEGMENT, which are appended in turn.
QByteArray readBlob(IAttachment* att, ITransaction* tra, const ISC_QUAD& id)
{
    Status s;
    IBlob* blob = att->openBlob(&s, tra, const_cast<ISC_QUAD*>(&id), 0, nullptr);
    QByteArray out;
    char buf[16384];
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(&s, sizeof buf, buf, &got);
        // Any other result, normally the end of the blob, ends the loop; a failure would already
        // have thrown through the wrapper.
        if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT) {
            out.append(buf, got);
        } else {
            break;
        }
    }
    blob->close(&s);
    return out;
}

// Creates a new blob in the transaction and returns its id, which is then stored in the
// parameter's slot; empty data gives an empty blob with no segments.
ISC_QUAD writeBlob(IAttachment* att, ITransaction* tra, const QByteArray& data)
{
    Status s;
    ISC_QUAD id;
    IBlob* blob = att->createBlob(&s, tra, &id, 0, nullptr);
    qsizetype pos = 0;
    while (pos < data.size()) {
        // Each segment holds at most 32000 bytes, so 70000 bytes go out as 32000, 32000 and 6000.
        const unsigned chunk = unsigned(std::min<qsizetype>(32000, data.size() - pos));
        blob->putSegment(&s, chunk, data.constData() + pos);
        pos += chunk;
    }
    blob->close(&s);
    return id;
}

// Decodes one column of a fetched message into a QVariant; a blob is read from the database at
// this point, so the attachment and the transaction must still be open.
QVariant valueFrom(const Column& c, const char* buf, IAttachment* att, ITransaction* tra)
{
    // A non-zero null indicator means SQL NULL, which becomes an invalid QVariant whatever the
    // column's type.
    if (*reinterpret_cast<const short*>(buf + c.nullOffset)) return {};
    const char* p = buf + c.offset;
    const unsigned t = c.fbType & ~1u;
    // A scaled integer becomes a Decimal of raw units and places; for example 1234 in a
    // NUMERIC(9,2) becomes Decimal{1234, 2}, which is 12.34. An unscaled BIGINT becomes qlonglong,
    // and SMALLINT or INTEGER becomes int.
    auto scaled = [&](qint64 v) -> QVariant {
        if (c.scale > 0) return QVariant::fromValue(system::Decimal{v, c.scale});
        if (t == SQL_INT64) return QVariant(qlonglong(v));
        return QVariant(int(v));
    };
    switch (t) {
    case SQL_SHORT: return scaled(*reinterpret_cast<const short*>(p));
    case SQL_LONG: return scaled(*reinterpret_cast<const int*>(p));
    case SQL_INT64: return scaled(*reinterpret_cast<const qint64*>(p));
    case SQL_FLOAT: return double(*reinterpret_cast<const float*>(p));
    case SQL_DOUBLE: case SQL_D_FLOAT: return *reinterpret_cast<const double*>(p);
    case SQL_TYPE_DATE: return dateFromDays(*reinterpret_cast<const ISC_DATE*>(p));
    case SQL_TYPE_TIME: return timeFromUnits(*reinterpret_cast<const ISC_TIME*>(p));
    case SQL_TIMESTAMP: {
        const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(p);
        return QDateTime(dateFromDays(ts->timestamp_date), timeFromUnits(ts->timestamp_time));
    }
    // A CHAR value is taken at its full declared length, trailing pad spaces included.
    case SQL_TEXT: return fromDatabaseText(p, c.length);
    case SQL_VARYING: {
        const unsigned short len = *reinterpret_cast<const unsigned short*>(p);
        return fromDatabaseText(p + 2, len);
    }
    case SQL_BLOB: {
        // The slot holds only the blob id; its content is fetched here on each decode.
        const QByteArray data = readBlob(att, tra, *reinterpret_cast<const ISC_QUAD*>(p));
        if (c.type == SqlType::Text) return fromDatabaseText(data.constData(), data.size());
        return data;
    }
    case SQL_BOOLEAN: return bool(*reinterpret_cast<const FB_BOOLEAN*>(p));
    default: return {};
    }
}

StatementKind kindOf(unsigned t)
{
    switch (t) {
    case isc_info_sql_stmt_select: return StatementKind::Select;
    case isc_info_sql_stmt_select_for_upd: return StatementKind::SelectForUpdate;
    case isc_info_sql_stmt_insert: return StatementKind::Insert;
    case isc_info_sql_stmt_update: return StatementKind::Update;
    case isc_info_sql_stmt_delete: return StatementKind::Delete;
    case isc_info_sql_stmt_ddl: return StatementKind::Ddl;
    case isc_info_sql_stmt_exec_procedure: return StatementKind::ExecProcedure;
    default: return StatementKind::Other;
    }
}

}  // namespace

// ---------------------------------------------------------------- Error

Error::Error(QString message, bool database, long gdsCode, int sqlCode)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_database(database),
      m_gdsCode(gdsCode), m_sqlCode(sqlCode)
{
}

// Both checks require an engine error, so an Error of this system's own that happens to carry the
// same code never matches.
bool Error::isWriteInReadOnlyTransaction() const { return m_database && m_gdsCode == isc_read_only_trans; }

bool Error::isCancelled() const { return m_database && m_gdsCode == isc_cancelled; }

// ---------------------------------------------------------------- conversions

QString characterOutsideCharset(const QString& text)
{
    // Characters up to U+00FF exist in ISO8859_1 with the same number, so only higher units can
    // fail.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() <= 0xFF) continue;
        // Both halves of a character beyond the first 65536.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        // A lone high surrogate, or a low one, is returned as a single unit.
        return text.mid(i, pair ? 2 : 1);
    }
    return {};
}

// Converts one UTF-16 unit to one byte, since ISO8859_1 maps U+0000 to U+00FF one to one; the
// result therefore has as many bytes as the string has units.
QByteArray toDatabaseText(const QString& text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u > 0xFF) {
            // characterOutsideCharset is run on the rest of the text from i onwards, so the
            // message shows the whole offending character, both halves of a surrogate pair
            // included.
            throw Error(QStringLiteral("O caractere \"%1\" não pode ser gravado no banco de dados (conjunto ISO8859_1).")
                            .arg(characterOutsideCharset(text.mid(i))));
        }
        out[i] = char(u);
    }
    return out;
}

// Firebird counts days from a fixed epoch; adding 2400001 turns the count into a Qt Julian day, so
// day 0 is Julian day 2400001, and daysFromDate subtracts the same number.
QDate dateFromDays(int days) { return QDate::fromJulianDay(qint64(days) + 2400001); }
int daysFromDate(const QDate& d) { return int(d.toJulianDay() - 2400001); }
// Firebird times count tenths of a millisecond since midnight: 36000000 units is 3600000 ms, or
// 01:00:00.000. Anything under a millisecond is dropped on reading, and writing multiplies by 10.
QTime timeFromUnits(unsigned units) { return QTime(0, 0).addMSecs(int(units / 10)); }
unsigned unitsFromTime(const QTime& t) { return unsigned(t.msecsSinceStartOfDay()) * 10; }

// ---------------------------------------------------------------- Attachment

namespace {

// The caller owns the returned builder and must dispose it on every path, as attach and create do.
IXpbBuilder* makeDpb(ThrowStatusWrapper* s, const ConnectParams& p)
{
    IXpbBuilder* dpb = master()->getUtilInterface()->getXpbBuilder(s, IXpbBuilder::DPB, nullptr, 0);
    // The user name is always sent, even empty; the password and the role only when they are
    // given.
    dpb->insertString(s, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty()) dpb->insertString(s, isc_dpb_password, p.password.toUtf8().constData());
    if (!p.role.isEmpty()) dpb->insertString(s, isc_dpb_sql_role_name, p.role.toUtf8().constData());
    // The connection's character set makes the server convert every text to and from ISO8859_1,
    // which is what toDatabaseText and fromDatabaseText assume.
    dpb->insertString(s, isc_dpb_lc_ctype, "ISO8859_1");
    dpb->insertInt(s, isc_dpb_sql_dialect, 3);
    if (p.connectTimeoutSeconds > 0) dpb->insertInt(s, isc_dpb_connect_timeout, p.connectTimeoutSeconds);
    return dpb;
}

bool isLocalPath(const QString& db)
{
    // "host:/path" or "host/port:/path"; a bare path (or a Windows drive letter) is local.
    const int colon = db.indexOf(QLatin1Char(':'));
    // For example "C:\dados\banco.fdb" has its colon at index 1, so it is local;
    // "servidor:/dados/banco.fdb" has it at index 8, so it is remote; a bare "C:" is treated as
    // remote.
    return colon < 0 || (colon == 1 && db.size() > 2);
}

}  // namespace

// Opens an existing database. Empty names and missing local files are refused before the client
// library is touched, so they fail with a plain sentence rather than an engine error.
std::unique_ptr<Attachment> Attachment::attach(const ConnectParams& params)
{
    if (params.database.isEmpty()) throw Error(QStringLiteral("Nenhum banco de dados foi informado."));
    // The existence of a remote path cannot be checked here; the server reports it instead.
    if (isLocalPath(params.database) && !QFileInfo::exists(params.database)) {
        throw Error(QStringLiteral("O banco de dados \"%1\" não existe.").arg(params.database));
    }
    return guarded([&] {
        Status s;
        IXpbBuilder* dpb = makeDpb(&s, params);
        IProvider* prov = master()->getDispatcher();
        IAttachment* att = nullptr;
        try {
            att = prov->attachDatabase(&s, params.database.toUtf8().constData(), dpb->getBufferLength(&s),
                                       dpb->getBuffer(&s));
        } catch (...) {
            // The builder and the provider are released before the exception goes on, so a refused
            // attachment leaks neither.
            dpb->dispose();
            prov->release();
            throw;
        }
        dpb->dispose();
        prov->release();
        std::unique_ptr<Attachment> a(new Attachment(att, params.database));
        // Kept for startTransaction, which puts it into every transaction's parameter block.
        a->m_lockTimeout = params.lockTimeoutSeconds;
        return a;
    });
}

// Creates a new database file, refusing when a local file by that name already exists so that an
// existing file is never touched.
std::unique_ptr<Attachment> Attachment::create(const ConnectParams& params, int pageSize)
{
    if (params.database.isEmpty()) throw Error(QStringLiteral("Nenhum banco de dados foi informado."));
    if (isLocalPath(params.database) && QFileInfo::exists(params.database)) {
        throw Error(QStringLiteral("O arquivo \"%1\" já existe; nada foi criado.").arg(params.database));
    }
    return guarded([&] {
        Status s;
        IXpbBuilder* dpb = makeDpb(&s, params);
        // The database's default character set matches the connection's, so text columns created
        // without a character set hold ISO8859_1.
        dpb->insertString(&s, isc_dpb_set_db_charset, "ISO8859_1");
        dpb->insertInt(&s, isc_dpb_page_size, pageSize);
        IProvider* prov = master()->getDispatcher();
        IAttachment* att = nullptr;
        try {
            att = prov->createDatabase(&s, params.database.toUtf8().constData(), dpb->getBufferLength(&s),
                                       dpb->getBuffer(&s));
        } catch (...) {
            dpb->dispose();
            prov->release();
            throw;
        }
        dpb->dispose();
        prov->release();
        std::unique_ptr<Attachment> a(new Attachment(att, params.database));
        a->m_lockTimeout = params.lockTimeoutSeconds;
        return a;
    });
}

// A destructor must not throw, so detach errors are caught here.
Attachment::~Attachment()
{
    if (m_att) {
        try {
            detach();
        } catch (...) {
            // A failed detach at destruction has nobody to report to; drop the handle.
            m_att->release();
            m_att = nullptr;
        }
    }
}

std::unique_ptr<Transaction> Attachment::startTransaction(bool readOnly)
{
    if (!m_att) throw Error(QStringLiteral("A conexão com o banco de dados não está aberta."));
    return guarded([&] {
        // The timeout travels as two bytes, so it is limited to 0..32767; a negative setting
        // counts as 0, which means wait with no limit.
        const int timeout = std::clamp(m_lockTimeout, 0, 32767);
        // A read-committed record-version transaction reads the last committed version of each row
        // without waiting on writers; a write waits for a row lock up to the timeout, sent in
        // little-endian order, so 10 seconds is the bytes 2, 10, 0.
        const unsigned char tpb[] = {isc_tpb_version3,
                                     static_cast<unsigned char>(readOnly ? isc_tpb_read : isc_tpb_write),
                                     isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait,
                                     isc_tpb_lock_timeout, 2, static_cast<unsigned char>(timeout & 0xFF),
                                     static_cast<unsigned char>(timeout >> 8)};
        Status s;
        // Without a timeout the last four bytes are left out: wait for ever.
        ITransaction* tra = m_att->startTransaction(&s, timeout > 0 ? sizeof tpb : sizeof tpb - 4, tpb);
        return std::unique_ptr<Transaction>(new Transaction(this, tra));
    });
}

std::unique_ptr<Statement> Attachment::prepare(Transaction& tra, const QString& sql)
{
    if (!m_att) throw Error(QStringLiteral("A conexão com o banco de dados não está aberta."));
    // Converted before guarded, so SQL holding a character outside ISO8859_1 fails with this
    // system's own message and nothing is sent.
    const QByteArray text = toDatabaseText(sql);
    return guarded([&] {
        Status s;
        // SQL dialect 3, the dialect the connection asks for in makeDpb, with the metadata fetched
        // during preparation so the Statement constructor can read it at once.
        IStatement* st = m_att->prepare(&s, tra.handle(), unsigned(text.size()), text.constData(), 3,
                                        IStatement::PREPARE_PREFETCH_METADATA);
        return std::unique_ptr<Statement>(new Statement(this, st));
    });
}

// Binds params by position and executes; the prepared statement is freed when it leaves scope, so
// any RETURNING values are discarded.
void Attachment::executeImmediate(Transaction& tra, const QString& sql, const QVector<QVariant>& params)
{
    auto st = prepare(tra, sql);
    for (int i = 0; i < params.size(); ++i) st->setParam(i, params[i]);
    st->execute(tra);
}

void Attachment::detach()
{
    // Detaching twice is a no-op.
    if (!m_att) return;
    guarded([&] {
        Status s;
        m_att->detach(&s);
        // The handle is cleared only after a successful detach; if the detach throws, the handle
        // stays and the destructor releases it.
        m_att = nullptr;
    });
}

// Asks the server to stop the operation now running on this attachment; that operation then fails,
// and Error::isCancelled recognises the failure.
void Attachment::cancelOperation()
{
    if (!m_att) return;
    // A separate, non-throwing status is used and its result ignored, so a cancel with nothing
    // running raises nothing.
    CheckStatusWrapper status(master()->getStatus());
    m_att->cancelOperation(&status, fb_cancel_raise);  // nothing running is no failure worth telling
    status.dispose();
}

// Deletes the database file; after a successful drop the handle is gone, as after detach.
void Attachment::dropDatabase()
{
    if (!m_att) return;
    guarded([&] {
        Status s;
        m_att->dropDatabase(&s);
        m_att = nullptr;
    });
}

// ---------------------------------------------------------------- Transaction

Transaction::~Transaction()
{
    // A transaction left open at destruction is rolled back, so nothing uncommitted is ever kept;
    // a failing rollback drops the pointer instead of throwing.
    if (m_tra) {
        try {
            rollback();
        } catch (...) {
            m_tra = nullptr;
        }
    }
}

void Transaction::commit()
{
    // Committing twice is an error, while rollback of a finished transaction is a no-op.
    if (!m_tra) throw Error(QStringLiteral("A transação não está ativa."));
    guarded([&] {
        Status s;
        m_tra->commit(&s);
        m_tra = nullptr;
    });
}

void Transaction::rollback()
{
    if (!m_tra) return;
    guarded([&] {
        Status s;
        try {
            m_tra->rollback(&s);
        } catch (...) {
            // The handle is cleared even when the rollback fails, so the destructor does not try
            // again on a handle the engine has refused.
            m_tra = nullptr;
            throw;
        }
        m_tra = nullptr;
    });
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Attachment* att, IStatement* st) : m_att(att), m_stmt(st)
{
    // The destructor does not run if this throws: free the handle here.
    struct FreeOnThrow {
        IStatement* st;
        bool done = false;
        ~FreeOnThrow() { if (!done) st->release(); }
    } guard{st};
    guarded([&] {
        Status s;
        m_kind = kindOf(m_stmt->getType(&s));
        IMessageMetadata* in = m_stmt->getInputMetadata(&s);
        m_params = describe(in);
        in->release();
        IMessageMetadata* out = m_stmt->getOutputMetadata(&s);
        m_columns = describe(out);
        out->release();
    });
    // From here the handle belongs to the object and is freed by the destructor.
    guard.done = true;
    // One value slot per parameter, all empty at first, which binds as NULL.
    m_values.resize(m_params.size());
}

Statement::~Statement()
{
    if (m_stmt) {
        try {
            Status s;
            // free() closes the statement on the server; when that fails the local reference is
            // still released.
            m_stmt->free(&s);
        } catch (...) {
            m_stmt->release();
        }
    }
}

void Statement::setParam(int i, const QVariant& value)
{
    // Indices start at 0, while the message counts from 1, as the user sees parameters.
    if (i < 0 || i >= m_values.size()) {
        throw Error(QStringLiteral("Parâmetro %1 inexistente no comando.").arg(i + 1));
    }
    m_values[i] = value;
}

void Statement::clearParams()
{
    // Cleared values are bound as NULL on the next execute or open.
    for (auto& v : m_values) v = QVariant();
}

namespace {

// Releases a reference-counted Firebird interface at the end of a scope.
template <typename T>
struct Released {
    T* p = nullptr;
    ~Released() { if (p) p->release(); }
};

// A value that means "no value": an empty QVariant, a null one, and the
// invalid date, time and timestamp that an empty date box gives.
bool isNullValue(const QVariant& v)
{
    // An invalid date, time or timestamp becomes NULL instead of reaching the conversion.
    if (!v.isValid() || v.isNull()) return true;
    switch (v.userType()) {
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    default: return false;
    }
}

QByteArray textOf(const QVariant& v)
{
    // A QByteArray is sent as its bytes unchanged; anything else goes through its string form and
    // must fit ISO8859_1.
    return v.userType() == QMetaType::QByteArray ? v.toByteArray() : toDatabaseText(v.toString());
}

}  // namespace

// Builds the input message from the parameter values. Each parameter is
// described with the type of its value so that Firebird does the conversion
// to the declared type (and refuses what does not convert). Everything that
// can fail on our side (text outside ISO8859_1, sizes) is checked before
// anything reaches the database.
IMessageMetadata* Statement::bindInput(Transaction& tra, QByteArray& buffer)
{
    // Returns the input metadata for execute or openCursor and fills buffer with the message; a
    // statement without parameters gives null and an untouched buffer. The caller must release the
    // returned metadata.
    if (m_params.isEmpty()) return nullptr;

    const int n = int(m_params.size());
    QVector<bool> nulls(n);
    QVector<QByteArray> texts(n);
    for (int i = 0; i < n; ++i) {
        const QVariant& v = m_values[i];
        nulls[i] = isNullValue(v);
        if (nulls[i]) continue;
        // A blob parameter always takes its value as bytes, whatever the value's type.
        const bool blob = (m_params[i].fbType & ~1u) == SQL_BLOB;
        const int typeId = v.userType();
        // Values of none of the listed types (a QString, a QByteArray and others) go as text, so
        // the engine converts them to the declared type.
        const bool text = blob || !(typeId == qMetaTypeId<system::Decimal>() || typeId == QMetaType::Bool ||
                                    typeId == QMetaType::Int || typeId == QMetaType::UInt ||
                                    typeId == QMetaType::LongLong || typeId == QMetaType::ULongLong ||
                                    typeId == QMetaType::Short || typeId == QMetaType::UShort ||
                                    typeId == QMetaType::Double || typeId == QMetaType::Float ||
                                    typeId == QMetaType::QDate || typeId == QMetaType::QTime ||
                                    typeId == QMetaType::QDateTime);
        if (!text) continue;
        texts[i] = textOf(v);
        // The limit matches the largest VARCHAR Firebird accepts; blobs have no such limit since
        // they are written in segments.
        if (!blob && texts[i].size() > 32765) {
            throw Error(QStringLiteral("Texto longo demais para o parâmetro %1.").arg(i + 1));
        }
    }

    Status s;
    Released<IMetadataBuilder> b;
    {
        // The builder starts from the declared types so every field keeps its place and defaults,
        // and each non-null value then overrides its field's type.
        Released<IMessageMetadata> declared{m_stmt->getInputMetadata(&s)};
        b.p = declared.p->getBuilder(&s);
    }
    for (int i = 0; i < n; ++i) {
        const QVariant& v = m_values[i];
        const Column& p = m_params[i];
        const unsigned idx = unsigned(i);
        if (nulls[i]) {
            // Keep the declared type but always with a null indicator: the
            // parameter of a NOT NULL column is described as not nullable.
            b.p->setType(&s, idx, p.fbType | 1u);
            continue;
        }
        if ((p.fbType & ~1u) == SQL_BLOB) {
            b.p->setType(&s, idx, p.fbType | 1u);  // written as a blob below
            continue;
        }
        const int typeId = v.userType();
        if (typeId == qMetaTypeId<system::Decimal>()) {
            // A Decimal goes as a scaled BIGINT: Decimal{1234, 2} is sent as 1234 with scale -2,
            // and the engine rescales it to the column.
            b.p->setType(&s, idx, SQL_INT64 + 1);
            b.p->setLength(&s, idx, sizeof(qint64));
            b.p->setScale(&s, idx, -v.value<system::Decimal>().scale);
            continue;
        }
        switch (typeId) {
        case QMetaType::Bool:
            b.p->setType(&s, idx, SQL_BOOLEAN + 1);
            b.p->setLength(&s, idx, sizeof(FB_BOOLEAN));
            b.p->setScale(&s, idx, 0);
            break;
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort:
            // Every integer type is widened to INT64, so a value too large for an INTEGER column
            // is refused by the engine's conversion rather than cut here.
            b.p->setType(&s, idx, SQL_INT64 + 1);
            b.p->setLength(&s, idx, sizeof(qint64));
            b.p->setScale(&s, idx, 0);
            break;
        case QMetaType::Double: case QMetaType::Float:
            b.p->setType(&s, idx, SQL_DOUBLE + 1);
            b.p->setLength(&s, idx, sizeof(double));
            b.p->setScale(&s, idx, 0);
            break;
        case QMetaType::QDate:
            b.p->setType(&s, idx, SQL_TYPE_DATE + 1);
            b.p->setLength(&s, idx, sizeof(ISC_DATE));
            b.p->setScale(&s, idx, 0);
            break;
        case QMetaType::QTime:
            b.p->setType(&s, idx, SQL_TYPE_TIME + 1);
            b.p->setLength(&s, idx, sizeof(ISC_TIME));
            b.p->setScale(&s, idx, 0);
            break;
        case QMetaType::QDateTime:
            b.p->setType(&s, idx, SQL_TIMESTAMP + 1);
            b.p->setLength(&s, idx, sizeof(ISC_TIMESTAMP));
            b.p->setScale(&s, idx, 0);
            break;
        default:
            // Text goes as VARCHAR in ISO8859_1 sized to this value, so the engine converts it and
            // a text longer than its column fails there.
            b.p->setType(&s, idx, SQL_VARYING + 1);
            // A VARCHAR cannot be declared with length 0, so an empty string declares 1 and sends
            // a length prefix of 0.
            b.p->setLength(&s, idx, unsigned(std::max<qsizetype>(1, texts[i].size())));
            b.p->setCharSet(&s, idx, 21 /* ISO8859_1 */);
            b.p->setScale(&s, idx, 0);
            break;
        }
    }
    // The metadata built from the overrides decides the offsets and the total length of the
    // message filled below.
    Released<IMessageMetadata> meta{b.p->getMetadata(&s)};

    // The buffer is zeroed, and each field is filled at the offset this metadata gives.
    buffer = QByteArray(int(meta.p->getMessageLength(&s)), '\0');
    char* buf = buffer.data();
    for (int i = 0; i < n; ++i) {
        const unsigned idx = unsigned(i);
        const unsigned off = meta.p->getOffset(&s, idx);
        short* nullFlag = reinterpret_cast<short*>(buf + meta.p->getNullOffset(&s, idx));
        const QVariant& v = m_values[i];
        if (nulls[i]) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        char* p = buf + off;
        const unsigned t = meta.p->getType(&s, idx) & ~1u;
        switch (t) {
        case SQL_BLOB: {
            // The bytes are written as a new blob inside this transaction, and only its id goes
            // into the message.
            const ISC_QUAD id = writeBlob(m_att->handle(), tra.handle(), texts[i]);
            std::memcpy(p, &id, sizeof id);
            break;
        }
        case SQL_BOOLEAN: *reinterpret_cast<FB_BOOLEAN*>(p) = v.toBool() ? FB_TRUE : FB_FALSE; break;
        case SQL_INT64:
            if (v.userType() == qMetaTypeId<system::Decimal>()) *reinterpret_cast<qint64*>(p) = v.value<system::Decimal>().units;
            else *reinterpret_cast<qint64*>(p) = v.toLongLong();
            break;
        case SQL_DOUBLE: *reinterpret_cast<double*>(p) = v.toDouble(); break;
        case SQL_TYPE_DATE: *reinterpret_cast<ISC_DATE*>(p) = daysFromDate(v.toDate()); break;
        case SQL_TYPE_TIME: *reinterpret_cast<ISC_TIME*>(p) = unitsFromTime(v.toTime()); break;
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.toDateTime();
            auto* ts = reinterpret_cast<ISC_TIMESTAMP*>(p);
            ts->timestamp_date = daysFromDate(dt.date());
            ts->timestamp_time = unitsFromTime(dt.time());
            break;
        }
        case SQL_VARYING: {
            const QByteArray& text = texts[i];
            *reinterpret_cast<unsigned short*>(p) = static_cast<unsigned short>(text.size());
            std::memcpy(p + 2, text.constData(), size_t(text.size()));
            break;
        }
        default:
            // Any type the overrides above can produce is handled, so this only catches a declared
            // type left unchanged that has no encoder.
            throw Error(QStringLiteral("Tipo de parâmetro não suportado (%1).").arg(i + 1));
        }
    }
    // Ownership of the metadata passes to the caller; clearing meta.p keeps Released from freeing
    // it.
    IMessageMetadata* out = meta.p;
    meta.p = nullptr;
    return out;
}

void Statement::execute(Transaction& tra)
{
    // Output and row count from the previous execution are cleared first, so a failure leaves
    // neither behind.
    m_output.clear();
    m_affected = 0;
    guarded([&] {
        Status s;
        QByteArray in;
        IMessageMetadata* inMeta = bindInput(tra, in);
        IMessageMetadata* outMeta = nullptr;
        QByteArray out;
        try {
            // An output message is given only to a statement that returns a single row without a
            // cursor (EXECUTE PROCEDURE or RETURNING); a SELECT's rows are read through open.
            if (!m_columns.isEmpty() && !returnsRows()) {
                outMeta = m_stmt->getOutputMetadata(&s);
                out = QByteArray(int(outMeta->getMessageLength(&s)), '\0');
            }
            m_stmt->execute(&s, tra.handle(), inMeta, inMeta ? in.data() : nullptr, outMeta,
                            outMeta ? out.data() : nullptr);
            if (outMeta) {
                // m_output holds one value per output column, in column order.
                for (const Column& c : m_columns) m_output.push_back(valueFrom(c, out.constData(), m_att->handle(), tra.handle()));
            }
            // INSERT/UPDATE/DELETE ... RETURNING are described as procedure calls.
            if (m_kind == StatementKind::Insert || m_kind == StatementKind::Update || m_kind == StatementKind::Delete ||
                m_kind == StatementKind::ExecProcedure) {
                m_affected = qint64(m_stmt->getAffectedRecords(&s));
            }
        } catch (...) {
            if (inMeta) inMeta->release();
            if (outMeta) outMeta->release();
            throw;
        }
        // Both metadata objects are released on success and on failure alike.
        if (inMeta) inMeta->release();
        if (outMeta) outMeta->release();
    });
}

// Opens a cursor; rows are then read with next() on the returned ResultSet, which keeps pointers
// to this statement and to tra.
std::unique_ptr<ResultSet> Statement::open(Transaction& tra)
{
    return guarded([&] {
        Status s;
        QByteArray in;
        IMessageMetadata* inMeta = bindInput(tra, in);
        IMessageMetadata* outMeta = m_stmt->getOutputMetadata(&s);
        IResultSet* rs = nullptr;
        try {
            // The last argument, 0, opens a forward-only cursor, so next() is the only way through
            // the rows.
            rs = m_stmt->openCursor(&s, tra.handle(), inMeta, inMeta ? in.data() : nullptr, outMeta, 0);
        } catch (...) {
            if (inMeta) inMeta->release();
            outMeta->release();
            throw;
        }
        if (inMeta) inMeta->release();
        const unsigned len = outMeta->getMessageLength(&s);
        outMeta->release();
        // Only the length of the output message is kept, since the row buffer is laid out by the
        // columns' offsets described at preparation.
        return std::unique_ptr<ResultSet>(new ResultSet(this, &tra, rs, m_columns, len));
    });
}

// ---------------------------------------------------------------- ResultSet

ResultSet::ResultSet(Statement* st, Transaction* tra, IResultSet* rs, QVector<Column> cols, unsigned len)
    : m_stmt(st), m_tra(tra), m_rs(rs), m_columns(std::move(cols)), m_buffer(int(len), '\0')
{
}

// Closing errors are swallowed, because a destructor must not throw.
ResultSet::~ResultSet()
{
    try {
        close();
    } catch (...) {
    }
}

// Looks up by alias ignoring case and returns the first match, or -1 when no column has that name.
int ResultSet::indexOf(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].alias.compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

// Maps the stored representation, not the SQL meaning: a NUMERIC stored as SQL_LONG is Int32, and
// D_FLOAT, BOOLEAN and BLOB all fall to Other.
Storage storageOf(const Column& c)
{
    switch (c.fbType & ~1u) {
    case SQL_SHORT: return Storage::Int16;
    case SQL_LONG: return Storage::Int32;
    case SQL_INT64: return Storage::Int64;
    case SQL_FLOAT: return Storage::Float;
    case SQL_DOUBLE: return Storage::Double;
    case SQL_TYPE_DATE: return Storage::Date;
    case SQL_TYPE_TIME: return Storage::Time;
    case SQL_TIMESTAMP: return Storage::Timestamp;
    case SQL_TEXT: return Storage::Text;
    case SQL_VARYING: return Storage::Varying;
    default: return Storage::Other;
    }
}

bool ResultSet::next()
{
    // After the end is reached, or once the cursor is closed, next() returns false without calling
    // the server.
    if (!m_rs || m_atEnd) return false;
    return guarded([&] {
        Status s;
        const int r = m_rs->fetchNext(&s, m_buffer.data());
        // Fetching again past the end is an error for some cursors
        // (selectable procedures): the end is remembered instead.
        m_atEnd = r != IStatus::RESULT_OK;
        return !m_atEnd;
    });
}

void ResultSet::close()
{
    if (!m_rs) return;
    guarded([&] {
        Status s;
        IResultSet* rs = m_rs;
        // The pointer is cleared before the close, so a failing close is not attempted again by
        // the destructor.
        m_rs = nullptr;
        try {
            rs->close(&s);
        } catch (...) {
            rs->release();
            throw;
        }
    });
}


qint64 ResultSet::int64At(int i) const
{
    const Column& c = m_columns[i];
    const char* p = m_buffer.constData() + c.offset;
    switch (c.fbType & ~1u) {
    case SQL_SHORT: return *reinterpret_cast<const short*>(p);
    case SQL_LONG: return *reinterpret_cast<const int*>(p);
    case SQL_INT64: return *reinterpret_cast<const qint64*>(p);
    case SQL_BOOLEAN: return *reinterpret_cast<const FB_BOOLEAN*>(p) ? 1 : 0;
    case SQL_FLOAT: return qint64(*reinterpret_cast<const float*>(p));
    case SQL_DOUBLE: return qint64(*reinterpret_cast<const double*>(p));
    default: return 0;
    }
}

double ResultSet::doubleAt(int i) const
{
    const Column& c = m_columns[i];
    const char* p = m_buffer.constData() + c.offset;
    switch (c.fbType & ~1u) {
    case SQL_FLOAT: return *reinterpret_cast<const float*>(p);
    case SQL_DOUBLE: case SQL_D_FLOAT: return *reinterpret_cast<const double*>(p);
    // Scaled integers divide by ten to the scale: 1234 with scale 2 gives 12.34.
    default: return double(int64At(i)) / double(system::Decimal::pow10(c.scale));
    }
}

// Returns the raw Firebird day count, taking the date part of a timestamp; dateFromDays turns it
// into a QDate.
int ResultSet::dateAt(int i) const
{
    const Column& c = m_columns[i];
    const char* p = m_buffer.constData() + c.offset;
    if ((c.fbType & ~1u) == SQL_TIMESTAMP) return reinterpret_cast<const ISC_TIMESTAMP*>(p)->timestamp_date;
    return *reinterpret_cast<const ISC_DATE*>(p);
}

unsigned ResultSet::timeAt(int i) const
{
    const Column& c = m_columns[i];
    const char* p = m_buffer.constData() + c.offset;
    if ((c.fbType & ~1u) == SQL_TIMESTAMP) return reinterpret_cast<const ISC_TIMESTAMP*>(p)->timestamp_time;
    return *reinterpret_cast<const ISC_TIME*>(p);
}

// Points into the row buffer, so the pointer is valid only until the next fetch; a CHAR comes with
// its full declared length, pad included.
const char* ResultSet::rawAt(int i, unsigned* length) const
{
    const Column& c = m_columns[i];
    const char* p = m_buffer.constData() + c.offset;
    if ((c.fbType & ~1u) == SQL_VARYING) {
        *length = *reinterpret_cast<const unsigned short*>(p);
        return p + 2;
    }
    *length = unsigned(c.length);
    return p;
}

QByteArray ResultSet::textAt(int i) const
{
    const Column& c = m_columns[i];
    // NULL gives an empty array, indistinguishable here from an empty text.
    if (isNull(i)) return {};
    if ((c.fbType & ~1u) == SQL_BLOB) {
        return guarded([&] {
            return readBlob(m_stmt->attachment().handle(), m_tra->handle(),
                            *reinterpret_cast<const ISC_QUAD*>(m_buffer.constData() + c.offset));
        });
    }
    unsigned len = 0;
    const char* p = rawAt(i, &len);
    return QByteArray(p, len);
}

QVariant ResultSet::valueAt(int i) const
{
    // Guarded because decoding a blob reads it from the database and can raise an engine error.
    return guarded([&] {
        return valueFrom(m_columns[i], m_buffer.constData(), m_stmt->attachment().handle(), m_tra->handle());
    });
}

}  // namespace vitaro::firebird
