// The SOAP connection against an application server running in this process
// on loopback: values of every type arrive as the local provider gives them,
// parameters reach the database unchanged, statement errors come back as the
// local errors, malformed requests get faults and change nothing, the key is
// required, numbered transactions stay in their session, calls are bounded
// in time and show the SQL-wait cursor, and https works with a certificate
// of the installation's own.

#include "platform/dataset/DataSet.h"
#include "platform/remote/Dispatcher.h"
#include "platform/remote/HttpClient.h"
#include "platform/firebird/Firebird.h"
#include "platform/dataset/Provider.h"
#include "platform/firebird/Script.h"
#include "appserver/ServerThread.h"
#include "platform/remote/SoapConnection.h"
#include "tests/fixtures/AppServerSettings.h"
#include "tests/fixtures/Queries.h"
#include "tests/fixtures/TestDatabase.h"
#include "platform/ui/TestSupport.h"
#include "platform/remote/Wire.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamWriter>
#include <QtTest>

#include <memory>

using namespace vitaro;
using dataset::DataSet;
using remote::RemoteError;
using vitaro::test::TestDatabase;

// Registered so that RemoteError::Kind can be the type of a QTest column, as in addressRules_data.
Q_DECLARE_METATYPE(RemoteError::Kind)

namespace {

// Schema added by initTestCase. TST_ALL holds one column of each type the wire must carry, and
// TST_SAIDAS returns one row of outputs. The SET TERM pair keeps the semicolons in the procedure
// body from splitting the script there.
const char* const kTables = R"SQL(
CREATE TABLE TST_ALL (
    ID INTEGER NOT NULL PRIMARY KEY,
    SI SMALLINT, I INTEGER, BI BIGINT, N2 NUMERIC(15,2), N4 NUMERIC(18,4),
    D DOUBLE PRECISION, F FLOAT, DT DATE, TM TIME, TS TIMESTAMP,
    VC VARCHAR(60), CH CHAR(5), TX BLOB SUB_TYPE TEXT, BL BLOB SUB_TYPE BINARY, BO BOOLEAN
);
SET TERM ^ ;
CREATE PROCEDURE TST_SAIDAS RETURNS (N NUMERIC(15,2), T VARCHAR(10)) AS BEGIN N = 1.25; T = 'x'; END^
SET TERM ; ^
)SQL";

// Outcome of one raw POST. status stays 0 when the reply carries no HTTP status, as when the
// ten-second wait ends first.
struct Http {
    int status = 0;
    QByteArray body;
};

// Sends one POST and blocks in a local event loop until the reply finishes or ten seconds pass. A
// null authorization sends no header at all, while a non-null empty one sends an empty header;
// keyIsRequired tells these two apart.
Http post(const QString& url, const QByteArray& body, const QByteArray& authorization)
{
    static QNetworkAccessManager nam;
    QNetworkRequest req{QUrl(url)};
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    if (!authorization.isNull()) req.setRawHeader("Authorization", authorization);
    // Owning the reply deletes it when the function returns, after its status and body have been
    // read.
    std::unique_ptr<QNetworkReply> reply(nam.post(req, body));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

// The fault code of a fault envelope, or "" when the body is no fault.
QString faultCode(const QByteArray& body)
{
    // A body that does not parse, or parses but is not a SOAP Fault, gives the empty string.
    remote::wire::Envelope env;
    QString why;
    if (!remote::wire::parseEnvelope(body, &env, &why)) return {};
    if (!env.body.is(remote::kSoapNamespace, u"Fault")) return {};
    const auto* code = env.body.child(QStringLiteral("faultcode"));
    // A fault without a faultcode element gives "?", so it can never be mistaken for "no fault".
    return code ? code->text : QStringLiteral("?");
}

// Builds a request envelope through the wire writer. write fills the operation element, and a null
// write leaves it empty. An empty session writes a request that belongs to no session.
QByteArray envelope(const QString& operation, const std::function<void(QXmlStreamWriter&)>& write,
                    const QString& session = {})
{
    QByteArray out;
    remote::wire::EnvelopeWriter env(&out, session);
    env.beginOperation(operation);
    if (write) write(env.xml());
    env.finish();
    return out;
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    // Null and invalid count as the same absent value. Two absent values are equal; an absent
    // value and a present one are not.
    if (a.isNull() || b.isNull() || !a.isValid() || !b.isValid()) return (a.isNull() || !a.isValid()) == (b.isNull() || !b.isValid());
    // Decimals are compared by value through their own operator, not as QVariants.
    if (a.userType() == qMetaTypeId<system::Decimal>() && b.userType() == qMetaTypeId<system::Decimal>())
        return a.value<system::Decimal>() == b.value<system::Decimal>();
    // Type and value must both match, so int 5 and qlonglong 5 count as different. This is how a
    // type changed on the wire is caught.
    return a.userType() == b.userType() && a == b;
}

QString show(const QVariant& v)
{
    // Failure messages need the type as well as the text, since sameValue fails on a type
    // difference alone.
    if (v.userType() == qMetaTypeId<system::Decimal>()) return QStringLiteral("system::Decimal(%1)").arg(v.value<system::Decimal>().toString());
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(v.typeName())).arg(v.toString());
}

// The first cell where the remote rows differ from the local ones, told by
// row and column with both values; empty when every cell is the same.
QString firstDifference(const DataSet& local, const DataSet& far)
{
    // The loops are bounded by the local set's counts. The row is reported from 1, so the first
    // record reads "row 1".
    for (int r = 0; r < local.recordCount(); ++r) {
        for (int f = 0; f < local.fieldCount(); ++f) {
            const QVariant a = local.valueAt(r, f), b = far.valueAt(r, f);
            if (!sameValue(a, b))
                return QStringLiteral("row %1, %2: local %3, remote %4").arg(r + 1).arg(local.field(f)->name(), show(a), show(b));
        }
    }
    return {};
}

// The same query opened directly on the provider and through the server.
void openLocallyAndRemotely(DataSet& local, DataSet& far, dataset::LocalProvider* provider,
                            remote::SoapConnection* server, const QString& sql)
{
    // Both data sets use the same provider, so both see the same names and SQL. Only far gets the
    // remote server, and its open goes through the SOAP connection.
    local.setProvider(provider);
    far.setProvider(provider);
    far.setRemoteServer(server);
    // Same command text and same open order for both, so any difference comes from the path taken.
    for (DataSet* ds : {&local, &far}) {
        ds->setCommandText(sql);
        ds->open();
    }
}

}  // namespace

// Every test shares one database, one local provider named DPSelect, one application server on
// loopback and one client connected with the key. init empties TST_ALL and CLASSES before each
// test, so tests do not see each other's rows.
class TstRemote : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void everyTypeArrivesAsLocally();
    void datesAndTextBytesArriveAsLocally();
    void answerRowsAreReadOnlyInTheirPlace_data();
    void answerRowsAreReadOnlyInTheirPlace();
    void rowCellsReadAsTheirValues_data();
    void rowCellsReadAsTheirValues();
    void parametersReachTheDatabaseUnchanged_data();
    void parametersReachTheDatabaseUnchanged();
    void statementErrorsAreTheLocalErrors_data();
    void statementErrorsAreTheLocalErrors();
    void malformedRequestsGetFaultsAndChangeNothing();
    void changeWithoutWhereNeverRuns_data();
    void changeWithoutWhereNeverRuns();
    void keyIsRequired_data();
    void keyIsRequired();
    void sessionsKeepTheirOwnTransactions();
    void abandonedTransactionsAreRolledBack();
    void aWaitForAnotherWorkstationEnds();
    void addressRules_data();
    void addressRules();
    void serverThatDoesNotAnswer();
    void answerFramings_data();
    void answerFramings();
    void keptConnectionClosedByTheServer();
    void cursorShowsSqlWaitDuringEachCall();
    void httpsWithCertificateOfTheInstallation();

private:
    // run, row and count go straight to the test database and never through the server, so setup
    // and checks do not rest on the code under test.
    void run(const QString& sql, const QVector<QVariant>& params = {});
    QVariantList row(const QString& sql, const QVector<QVariant>& params = {});
    qlonglong count(const QString& table);

    // cleanupTestCase destroys these in reverse order: the client before the server, and the
    // provider before its connection.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<dataset::Connection> m_local;
    std::unique_ptr<dataset::LocalProvider> m_localProvider;
    std::unique_ptr<appserver::ServerThread> m_server;
    QString m_key;
    std::unique_ptr<remote::SoapConnection> m_client;
};

// Order matters: the schema exists before the provider and the server use it, and the server runs
// before the client connects.
void TstRemote::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    firebird::runScript(m_db->attachment(), QString::fromUtf8(kTables));
    m_local = std::make_unique<dataset::Connection>();
    m_local->setParams(m_db->params());
    // The remote calls in these tests ask for this same name, "DPSelect", so both paths run the
    // same provider's statements.
    m_localProvider = std::make_unique<dataset::LocalProvider>(QStringLiteral("DPSelect"), m_local.get());

    // A fresh key each run. The server settings take it, and every authorized request and client
    // presents it.
    m_key = appserver::generateKey();
    appserver::Settings s = test::ownerServerSettings(m_db->path(), m_key);
    // A lock wait gives up after one second. aWaitForAnotherWorkstationEnds relies on this to get
    // its error well inside ten seconds.
    s.lockTimeoutSeconds = 1;
    // Many wrong keys here: each refusal is still held back and sent by the
    // server's watchdog, at its next turn, but not kept a tenth of a second
    // longer first.
    s.wrongKeyMaxDelayMs = 1;
    m_server = std::make_unique<appserver::ServerThread>(s);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    // The default listener serves plain http on the IPv4 loopback address.
    QVERIFY(m_server->url().startsWith(QLatin1String("http://127.0.0.1:")));
    m_client = std::make_unique<remote::SoapConnection>();
    m_client->setUrl(m_server->url());
    m_client->setKey(m_key);
    m_client->connectToServer();
    QVERIFY(m_client->isConnected());
}

// Each object goes before the one it uses, and the database goes last.
void TstRemote::cleanupTestCase()
{
    m_client.reset();
    m_server.reset();
    m_localProvider.reset();
    m_local.reset();
    m_db.reset();
}

// CLASSES is not created by kTables, so it comes with the test database. Tests insert into it and
// count it.
void TstRemote::init()
{
    run(QStringLiteral("DELETE FROM TST_ALL"));
    run(QStringLiteral("DELETE FROM CLASSES"));
}

void TstRemote::run(const QString& sql, const QVector<QVariant>& params)
{
    m_db->exec(sql, params);
}

// QList::value(0) gives an empty list when the query returns no row.
QVariantList TstRemote::row(const QString& sql, const QVector<QVariant>& params)
{
    return test::selectRows(m_db->attachment(), sql, params).value(0);
}

qlonglong TstRemote::count(const QString& table)
{
    // The table name is pasted into the SQL as is; every caller passes a fixed name.
    return row(QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).toLongLong();
}

// ---------------------------------------------------------------- values

void TstRemote::everyTypeArrivesAsLocally()
{
    // Every byte value from 0 to 255, in order, so the binary column carries each one.
    QByteArray allBytes;
    for (int b = 0; b < 256; ++b) allBytes += char(b);
    const QString insert = QStringLiteral(
        "INSERT INTO TST_ALL (ID, SI, I, BI, N2, N4, D, F, DT, TM, TS, VC, CH, TX, BL, BO) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Row 1 leaves every column but ID NULL, to check that NULLs of each type survive.
    run(QStringLiteral("INSERT INTO TST_ALL (ID) VALUES (1)"));  // every column NULL
    // Row 2 holds the low extremes: SMALLINT minimum, INTEGER maximum, -(2^63-1), -123.45 as
    // Decimal{-12345, 2}, 12345678901234.5678, and 0001-01-01. Its text has a tab, backslashes, a
    // literal backslash-N, XML specials and both quotes, which the wire must escape. A literal
    // "\N" must not come back as NULL.
    run(insert, {2, -32768, 2147483647, QVariant(qlonglong(-9223372036854775807LL)), QVariant::fromValue(system::Decimal{-12345, 2}),
                 QVariant::fromValue(system::Decimal{123456789012345678LL, 4}), 0.1, 1.5, QDate(1, 1, 1), QTime(0, 0),
                 QDateTime(QDate(1900, 1, 1), QTime(0, 0)),
                 QStringLiteral("Ação\tcom \\barra\\N, <tags> & \"aspas\" 'simples'"), QStringLiteral("ab"),
                 QStringLiteral("linha 1\r\nlinha 2\rfim\n\n"), allBytes, true});
    // Row 3 holds the other extremes. The INTEGER minimum is written -2147483647 - 1 because the
    // literal 2147483648 does not fit an int. It also has -0.0001, 1e308, a leap-day timestamp
    // with milliseconds, empty text, control characters, a memo that is exactly "\N", and empty
    // bytes.
    run(insert, {3, 32767, -2147483647 - 1, QVariant(qlonglong(9223372036854775807LL)), QVariant::fromValue(system::Decimal{0, 2}),
                 QVariant::fromValue(system::Decimal{-1, 4}), 1e308, -3.25, QDate(9999, 12, 31), QTime(23, 59, 59, 999),
                 QDateTime(QDate(2024, 2, 29), QTime(12, 34, 56, 789)), QStringLiteral(""),
                 QStringLiteral("\x01\x1f\x7f"), QStringLiteral("\\N"), QByteArray(""), false});
    // Row 4 holds zeros, including the double -0.0, trailing blanks in CHAR, characters at the top
    // of Latin-1, two zero bytes, and a NULL boolean.
    run(insert, {4, 0, 0, 0, QVariant::fromValue(system::Decimal{5, 2}), QVariant::fromValue(system::Decimal{0, 4}), -0.0, 0.0,
                 QDate(2000, 1, 1), QTime(12, 0), QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0, 1)),
                 QStringLiteral("\\"), QStringLiteral("   "), QString(QChar(0xFF)) + QStringLiteral(" ÿ é Ç"),
                 QByteArray("\x00\x00", 2), QVariant()});

    DataSet local(nullptr, QStringLiteral("local")), far(nullptr, QStringLiteral("remote"));
    openLocallyAndRemotely(local, far, m_localProvider.get(), m_client.get(), QStringLiteral("SELECT * FROM TST_ALL ORDER BY ID"));
    // Four rows, one per insert, in ID order.
    QCOMPARE(far.recordCount(), 4);
    QCOMPARE(far.fieldCount(), local.fieldCount());
    // The column definitions must agree as well as the values: name, type, size and scale.
    for (int f = 0; f < local.fieldCount(); ++f) {
        const auto& a = local.field(f)->def();
        const auto& b = far.field(f)->def();
        QCOMPARE(b.name, a.name);
        QCOMPARE(int(b.type), int(a.type));
        QCOMPARE(b.size, a.size);
        QCOMPARE(b.scale, a.scale);
    }
    const QString difference = firstDifference(local, far);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // An EXECUTE PROCEDURE with outputs gives its one row, as locally.
    DataSet proc(nullptr, QStringLiteral("proc"));
    proc.setProvider(m_localProvider.get());
    proc.setRemoteServer(m_client.get());
    proc.setCommandText(QStringLiteral("EXECUTE PROCEDURE TST_SAIDAS"));
    proc.open();
    QCOMPARE(proc.recordCount(), 1);
    QCOMPARE(proc.fieldByName(QStringLiteral("N"))->asDecimal().toString(), QStringLiteral("1.25"));
}

// The server writes dates and text straight from the engine's row buffer:
// dates across the calendar's turns (centuries, leap days, the engine's day
// zero) and every kind of byte a text can hold, at each place of a run of
// plain letters, arrive as the local fetch reads them.
void TstRemote::datesAndTextBytesArriveAsLocally()
{
    // Starting dates: year 1, century years 100 and beyond, both sides of the 1582 calendar
    // reform, the days around the engine's day zero, the Unix epoch, and the last representable
    // day.
    QList<QDate> dates{QDate(1, 1, 1),       QDate(1, 12, 31),     QDate(100, 2, 28),   QDate(100, 3, 1),
                       QDate(1582, 10, 4),   QDate(1582, 10, 15),  QDate(1858, 11, 16), QDate(1858, 11, 17),
                       QDate(1858, 11, 18),  QDate(1969, 12, 31),  QDate(1970, 1, 1),   QDate(9999, 12, 31)};
    // Century years from 1600 to 2400 are leap only when divisible by 400, so February 29 is added
    // just for 1600, 2000 and 2400. Each century year also adds the last day of the year before.
    for (int y = 1600; y <= 2400; y += 100) {
        dates << QDate(y, 2, 28) << QDate(y, 3, 1) << QDate(y - 1, 12, 31) << QDate(y, 1, 1);
        if (QDate::isLeapYear(y)) dates << QDate(y, 2, 29);
    }
    // 2024 is leap and its neighbours are not, so 2023 and 2025 go from February 28 straight to
    // March 1.
    for (int y = 2023; y <= 2025; ++y) dates << QDate(y, 2, 28) << QDate(y, 3, 1);
    // Control bytes, tab, line breaks, blank, backslash, XML specials, DEL, and bytes above 0x7F.
    // These are the bytes an escaping or decoding step could alter.
    const QList<uchar> specials{0x01, 0x09, 0x0A, 0x0D, 0x1F, 0x20, '\\', '&', '<', '>', '"', 0x7F, 0x80, 0xA0, 0xC7, 0xFF};
    int id = 0;
    // Each special byte is placed after 0 to 16 letters, followed by 20 - at % 9 letters, which is
    // 12 to 20. For example, at = 10 gives ten "a", the byte, then nineteen "z". That makes 17 ×
    // 16 = 272 rows.
    for (int at = 0; at < 17; ++at) {
        for (const uchar b : specials) {
            const QString text = QString(at, QLatin1Char('a')) + QChar(b) + QString(20 - at % 9, QLatin1Char('z'));
            // The CHAR(5) column gets the byte followed by "b", padded with blanks by the engine.
            const QString fixed = QString(QChar(b)) + QLatin1String("b");
            // A braced list is evaluated left to right, so ++id runs before dates[id %
            // dates.size()]: the first row has ID 1 and the date at index 1. The timestamp steps
            // through the dates by sevens, so other pairings come up.
            run(QStringLiteral("INSERT INTO TST_ALL (ID, DT, TS, VC, CH) VALUES (?, ?, ?, ?, ?)"),
                {++id, dates[id % dates.size()], QDateTime(dates[(id * 7) % dates.size()], QTime(23, 59, 59, 999)), text,
                 fixed});
        }
    }
    // There are 272 rows and 57 dates, so id % dates.size() takes every index and each date lands
    // in DT at least once.
    QVERIFY(id > dates.size());

    DataSet local(nullptr, QStringLiteral("local")), far(nullptr, QStringLiteral("remote"));
    openLocallyAndRemotely(local, far, m_localProvider.get(), m_client.get(), QStringLiteral("SELECT ID, DT, TS, VC, CH FROM TST_ALL ORDER BY ID"));
    QCOMPARE(far.recordCount(), id);
    const QString difference = firstDifference(local, far);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// The client reads the rows of an answer apart from the XML reader, from the
// first <rows> to the last </rows>; anything but row lines between them is
// refused, so a second <rows> element never passes as rows of the first.
void TstRemote::answerRowsAreReadOnlyInTheirPlace_data()
{
    // The content of the response element is inserted between its tags by the test below.
    QTest::addColumn<QByteArray>("inside");  // the content of the response element
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("lines");

    // Each <r> holds one row line. Its tab stays raw, and an empty <r></r> gives an empty line.
    QTest::newRow("rows") << QByteArray("<columns/><rows><r>a\tb</r>\n<r></r></rows>") << true
                          << QStringList{QStringLiteral("a\tb"), QString()};
    // Character references inside a row line come back resolved before the line is handed over.
    QTest::newRow("a reference resolved") << QByteArray("<columns/><rows><r>a&amp;b&lt;</r></rows>") << true
                                          << QStringList{QStringLiteral("a&b<")};
    QTest::newRow("no rows") << QByteArray("<columns/>") << true << QStringList{};
    QTest::newRow("empty rows") << QByteArray("<columns/><rows/>") << true << QStringList{};
    // A second rows element makes the whole envelope invalid instead of adding rows.
    QTest::newRow("two rows elements") << QByteArray("<columns/><rows><r>a</r></rows><rows><r>b</r></rows>") << false
                                       << QStringList{};
    // A trailing element after the rows is allowed, and it adds no row line.
    QTest::newRow("an element after the rows") << QByteArray("<columns/><rows><r>a</r></rows><x>1</x>") << true
                                               << QStringList{QStringLiteral("a")};
    QTest::newRow("rows not closed") << QByteArray("<columns/><rows><r>a</r>") << false << QStringList{};
    QTest::newRow("a line not closed") << QByteArray("<columns/><rows><r>a</rows>") << false << QStringList{};
}

// Wraps the row content in a complete FetchResponse envelope. A row callback collects each line as
// text and accepts it, so the only refusals come from the envelope reader.
void TstRemote::answerRowsAreReadOnlyInTheirPlace()
{
    QFETCH(QByteArray, inside);
    QFETCH(bool, valid);
    QFETCH(QStringList, lines);

    const QByteArray body = QByteArray("<s:Envelope xmlns:s=\"") + remote::kSoapNamespace + "\" xmlns:v=\"" +
                            remote::kNamespace + "\"><s:Body><v:FetchResponse>" + inside +
                            "</v:FetchResponse></s:Body></s:Envelope>";
    QStringList read;
    remote::wire::Envelope env;
    QString why;
    const bool ok = remote::wire::parseEnvelope(body, &env, &why, [&](const remote::wire::Node&, QByteArrayView line, QString*) {
        read << QString::fromUtf8(line);
        return true;
    });
    // why carries the reader's reason as the failure message.
    QVERIFY2(ok == valid, qPrintable(why));
    // Row lines are compared only for valid envelopes; for invalid ones the lines read before the
    // refusal do not matter.
    if (valid) QCOMPARE(read, lines);
}

namespace {

// A cell read straight from a row line, as the value readRow gives for it.
QVariant valueOfCell(const dataset::RawCell& cell, const dataset::FieldDef& column)
{
    using dataset::FieldType;
    // A NULL cell gives an invalid QVariant, which sameValue treats like readRow's NULL.
    if (cell.null) return {};
    constexpr qint64 msPerDay = 86400000;
    switch (column.type) {
    // Each case builds the QVariant type readRow gives for that column, since sameValue also
    // compares types.
    case FieldType::SmallInt: case FieldType::Integer: return int(cell.i);
    case FieldType::LargeInt: return qlonglong(cell.i);
    // cell.i holds the unscaled integer. With scale 2, the cell -12345 is the decimal -123.45.
    case FieldType::Numeric: return QVariant::fromValue(system::Decimal{cell.i, column.scale});
    case FieldType::Float: return cell.d;
    case FieldType::Boolean: return cell.i != 0;
    case FieldType::Date: return firebird::dateFromDays(int(cell.i));
    // cell.i holds milliseconds since midnight.
    case FieldType::Time: return QTime(0, 0).addMSecs(int(cell.i));
    case FieldType::DateTime: {
        // Division rounded toward minus infinity, so a negative count falls on the previous day
        // with a positive time of day. cell.i = -1 gives days = -((1 + 86399999) / 86400000) = -1
        // and 86399999 ms, which is 23:59:59.999 on day -1.
        const qint64 days = cell.i >= 0 ? cell.i / msPerDay : -((-cell.i + msPerDay - 1) / msPerDay);
        return QDateTime(firebird::dateFromDays(int(days)), QTime(0, 0).addMSecs(int(cell.i - days * msPerDay)));
    }
    // Blob cells are raw bytes. Every other type not listed is text, decoded as Latin-1.
    case FieldType::Blob: return QByteArray(cell.text, cell.length);
    default: return QString::fromLatin1(cell.text, cell.length);
    }
}

}  // namespace

// A fetch's row lines are read straight into the record's cells; a line
// that reads so gives exactly what readRow gives, and one that does not
// (beyond a column's range, beyond ISO8859_1, malformed) is left to readRow,
// which then accepts or refuses it as before.
void TstRemote::rowCellsReadAsTheirValues_data()
{
    using dataset::FieldType;
    // Column types are stored as ints so that a plain QList<int> can be the data column.
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("direct");  // read straight into cells
    QTest::addColumn<bool>("valid");   // readRow accepts it

    const QList<int> all{int(FieldType::Integer), int(FieldType::SmallInt), int(FieldType::LargeInt),
                         int(FieldType::Numeric), int(FieldType::Float),    int(FieldType::Boolean),
                         int(FieldType::Date),    int(FieldType::Time),     int(FieldType::DateTime),
                         int(FieldType::String)};
    const QList<int> text{int(FieldType::String)};
    const QList<int> two{int(FieldType::Integer), int(FieldType::String)};
    // One cell of each type. The LargeInt has 18 digits, the Numeric is read with scale 2 (set in
    // the test), and the text is UTF-8 that fits Latin-1.
    QTest::newRow("every type") << all
                                << QByteArray("-42\t-32768\t-999999999999999999\t-12345\t0.1\t1\t0001-01-01\t23:59:59.999\t"
                                              "1858-11-16T00:00:00.001\tS\xc3\xa3o")
                                << true << true;
    // The escape \N in every cell is NULL for each type.
    QTest::newRow("every type NULL") << all << QByteArray("\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N")
                                     << true << true;
    QTest::newRow("extremes") << all
                              << QByteArray("2147483647\t32767\t999999999999999999\t0\t1e+308\t0\t9999-12-31\t00:00:00.000\t"
                                            "2024-02-29T12:34:56.789\t")
                              << true << true;
    QTest::newRow("escapes and accents") << text << QByteArray("a\\tb\\\\c\\nd\\re\\u00FFf\\u0001 \xc3\xbf\xc3\x87 \\\\N") << true
                                         << true;
    QTest::newRow("long text, escapes and accents among plain bytes")
        << text << QByteArray("abcdefghij\\\\klmnopq\xc3\xa9rstuvwxyz0123456\\t89ABCDEFGH\\u00e7\\nIJKLMNOPQRSTUV") << true
        << true;
    // "7\t" has an empty second cell, which must come back as the empty string, not NULL.
    QTest::newRow("empty text is no NULL") << two << QByteArray("7\t") << true << true;
    // Readings may differ: 32768 does not fit SMALLINT, so readCells declines it, yet readRow
    // accepts it.
    QTest::newRow("smallint beyond its range") << QList<int>{int(FieldType::SmallInt)} << QByteArray("32768") << false
                                               << true;
    // 2147483648 is one beyond INTEGER's maximum, and both readers refuse it.
    QTest::newRow("integer beyond its range") << QList<int>{int(FieldType::Integer)} << QByteArray("2147483648") << false
                                              << false;
    // Nineteen digits are left to readRow, which accepts them.
    QTest::newRow("nineteen digits") << QList<int>{int(FieldType::LargeInt)} << QByteArray("-9223372036854775807")
                                     << false << true;
    // Text that needs a character outside Latin-1, whether as UTF-8 bytes or as an escape, is not
    // read straight.
    QTest::newRow("character beyond ISO8859_1") << text << QByteArray("pre\xe2\x82\xac" "co") << false << true;
    QTest::newRow("escape beyond ISO8859_1") << text << QByteArray("\\u0100") << false << true;
    // A broken or short escape is refused by both readers.
    QTest::newRow("broken escape") << text << QByteArray("a\\x") << false << false;
    QTest::newRow("escape cut short") << text << QByteArray("a\\u00F") << false << false;
    QTest::newRow("fewer cells than columns") << two << QByteArray("1") << false << false;
    QTest::newRow("more cells than columns") << two << QByteArray("1\ta\tb") << false << false;
    QTest::newRow("impossible date") << QList<int>{int(FieldType::Date)} << QByteArray("2023-02-29") << false << false;
    QTest::newRow("impossible time") << QList<int>{int(FieldType::Time)} << QByteArray("24:00:00.000") << false << false;
    // A leading blank makes a number readRow accepts but readCells declines.
    QTest::newRow("number with blanks") << QList<int>{int(FieldType::Integer)} << QByteArray(" 1") << false << true;
    // A Blob cell is written in base64, which readCells does not take and readRow decodes.
    QTest::newRow("bytes") << QList<int>{int(FieldType::Blob)} << QByteArray("AAE=") << false << true;
}

// readRow's verdict must match valid and readCells' verdict must match direct. Where both read the
// line, each cell must give the same typed value.
void TstRemote::rowCellsReadAsTheirValues()
{
    QFETCH(QList<int>, types);
    QFETCH(QByteArray, line);
    QFETCH(bool, direct);
    QFETCH(bool, valid);

    QVector<dataset::FieldDef> columns;
    for (int t : types) {
        // Columns are named C0, C1 and so on, with size 0; Numeric columns get scale 2 just below.
        dataset::FieldDef c(QStringLiteral("C%1").arg(columns.size()), dataset::FieldType(t), 0);
        if (c.type == dataset::FieldType::Numeric) c.scale = 2;
        columns.push_back(c);
    }
    QVector<QVariant> values;
    QCOMPARE(remote::wire::readRow(QString::fromUtf8(line), columns, &values), valid);
    std::vector<dataset::RawCell> cells;
    // The text buffer starts with leftover content from an earlier line, and the cells must still
    // equal readRow's values.
    QByteArray text("restos de uma linha anterior");
    QCOMPARE(remote::wire::readCells(line, columns, &cells, &text), direct);
    // Cells are compared only when readCells accepted the line, because only then are they filled.
    if (!direct) return;
    for (int c = 0; c < columns.size(); ++c) {
        const QVariant got = valueOfCell(cells[size_t(c)], columns[c]);
        QVERIFY2(sameValue(got, values[c]),
                 qPrintable(QStringLiteral("column %1: cell %2, value %3").arg(c).arg(show(got), show(values[c]))));
    }
}

void TstRemote::parametersReachTheDatabaseUnchanged_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");

    // Each row writes one value of one type into the matching TST_ALL column.
    QTest::newRow("int") << "I" << QVariant(-42);
    QTest::newRow("qlonglong") << "BI" << QVariant(qlonglong(-9223372036854775807LL));
    QTest::newRow("double") << "D" << QVariant(2.0 / 3.0);
    QTest::newRow("decimal") << "N4" << QVariant::fromValue(system::Decimal{-98765, 3});
    // A decimal sent to a DOUBLE column: 1.25 must land the same on both paths.
    QTest::newRow("decimal into a double") << "D" << QVariant::fromValue(system::Decimal{125, 2});
    QTest::newRow("text with escapes") << "VC" << QVariant(QStringLiteral("a\\t\tb\r\n\\u0041 <&>"));
    QTest::newRow("text, Latin-1 accents") << "VC" << QVariant(QStringLiteral("São João ÿ"));
    // Text given as bytes instead of QString, with a byte above 0x7F.
    QTest::newRow("text bytes") << "VC" << QVariant(QByteArray("Jos\xe9"));
    QTest::newRow("empty text") << "VC" << QVariant(QString(""));
    // A text value for a DATE column. Whatever conversion happens must happen the same way on both
    // paths.
    QTest::newRow("text typed as a date") << "DT" << QVariant(QStringLiteral("01/02/2024"));
    QTest::newRow("date") << "DT" << QVariant(QDate(2024, 12, 31));
    // An invalid QDate, named in this row as stored like NULL.
    QTest::newRow("invalid date is NULL") << "DT" << QVariant(QDate());
    QTest::newRow("time") << "TM" << QVariant(QTime(7, 8, 9, 10));
    QTest::newRow("timestamp") << "TS" << QVariant(QDateTime(QDate(2023, 6, 1), QTime(23, 59, 59, 999)));
    QTest::newRow("bool") << "BO" << QVariant(true);
    QTest::newRow("null") << "VC" << QVariant();
    // A memo of 40000 letters plus a line break, far longer than the VARCHAR values.
    QTest::newRow("memo") << "TX" << QVariant(QString(40000, QLatin1Char('m')) + QStringLiteral("\r\nfim"));
    // Binary data with a zero byte and bytes that look like a line break.
    QTest::newRow("binary") << "BL" << QVariant(QByteArray("\x00\x01\xff\r\n", 5));
}

// The same statement and value, once locally and once through the server,
// store the same thing.
void TstRemote::parametersReachTheDatabaseUnchanged()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    const QString sql = QStringLiteral("INSERT INTO TST_ALL (ID, %1) VALUES (?, ?)").arg(column);
    // The local insert uses ID 1 and the server insert uses ID 2, so one self-join below reads
    // both values in a single row.
    m_localProvider->execute(sql, {1, value}, 0);
    m_client->provider(QStringLiteral("DPSelect"))->execute(sql, {2, value}, 0);
    const QVariantList both = row(QStringLiteral("SELECT A.%1, B.%1 FROM TST_ALL A, TST_ALL B WHERE A.ID = 1 AND B.ID = 2").arg(column));
    QCOMPARE(both.size(), 2);
    // Both stored values must agree in type and value; on failure, the message shows both.
    QVERIFY2(sameValue(both[0], both[1]), qPrintable(show(both[0]) + QStringLiteral(" / ") + show(both[1])));
}

void TstRemote::statementErrorsAreTheLocalErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVector<QVariant>>("params");
    // Whether both errors must be reported as database errors.
    QTest::addColumn<bool>("database");

    // (A misspelt first word never reaches the engine: the server runs only
    // the kinds of statement the program sends.)
    QTest::newRow("syntax") << "SELECT * FORM CLASSES" << QVector<QVariant>{} << true;
    // The table does not exist, so the engine fails at prepare time on both paths.
    QTest::newRow("unknown table") << "SELECT * FROM NAO_EXISTE" << QVector<QVariant>{} << true;
    // The test inserts CODIGO 7 first, so this insert breaks the primary key.
    QTest::newRow("duplicate key") << "INSERT INTO CLASSES (CODIGO, SECAO) VALUES (?, ?)" << QVector<QVariant>{7, "dup"} << true;
    // A character outside Latin-1 gives an error that is not a database error, on both paths
    // alike.
    QTest::newRow("text outside Latin-1") << "INSERT INTO CLASSES (CODIGO, SECAO) VALUES (?, ?)"
                                          << QVector<QVariant>{8, QStringLiteral("€")} << false;
    // The procedure, part of the test database, raises its own exception for these arguments.
    QTest::newRow("procedure's own exception")
        << "EXECUTE PROCEDURE PROC_ENTMATCONSUMO(1, 0, CURRENT_DATE, 1, 'op', 1, 'u')" << QVector<QVariant>{} << true;
}

void TstRemote::statementErrorsAreTheLocalErrors()
{
    QFETCH(QString, sql);
    QFETCH(QVector<QVariant>, params);
    QFETCH(bool, database);
    // Provides the duplicate row, and the single row that count must still find at the end.
    run(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (7, 'existe')"));
    // Turns each outcome into a firebird::Error. A RemoteError or a missing error gets its own
    // message, so the message comparison fails and shows what happened.
    auto attempt = [&](dataset::Provider& p) -> firebird::Error {
        try {
            p.execute(sql, params, 0);
        } catch (const RemoteError& e) {
            return firebird::Error(QStringLiteral("remote error instead of the statement's: ") + e.message());
        } catch (const firebird::Error& e) {
            return e;
        }
        return firebird::Error(QStringLiteral("no error"));
    };
    const firebird::Error local = attempt(*m_localProvider);
    const firebird::Error far = attempt(*m_client->provider(QStringLiteral("DPSelect")));
    // The remote error must carry the same message, kind, GDS code and SQLCODE as the local one.
    QCOMPARE(far.message(), local.message());
    QCOMPARE(far.isDatabaseError(), database);
    QCOMPARE(local.isDatabaseError(), database);
    QCOMPARE(far.gdsCode(), local.gdsCode());
    QCOMPARE(far.sqlCode(), local.sqlCode());
    // Only the seeded row remains, so no statement wrote anything on either path.
    QCOMPARE(count(QStringLiteral("CLASSES")), 1);
}

// ---------------------------------------------------------------- faults

// Every prefix of a valid insert, and requests that are whole but wrong:
// each one a fault of the client, none of them writes, and the server goes on.
void TstRemote::malformedRequestsGetFaultsAndChangeNothing()
{
    // The one valid request: Execute inserting CODIGO 99, "inserida" through DPSelect outside any
    // numbered transaction. Every body below is this request cut short or altered.
    const QByteArray valid = envelope(QStringLiteral("Execute"), [](QXmlStreamWriter& w) {
        w.writeTextElement(QStringLiteral("provider"), QStringLiteral("DPSelect"));
        w.writeTextElement(QStringLiteral("transaction"), QStringLiteral("0"));
        w.writeTextElement(QStringLiteral("sql"), QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (?, ?)"));
        w.writeStartElement(QStringLiteral("params"));
        remote::wire::writeValue(w, QStringLiteral("p"), 99);
        remote::wire::writeValue(w, QStringLiteral("p"), QStringLiteral("inserida"));
        w.writeEndElement();
    });
    QList<QByteArray> bodies;
    // Every strict prefix of the trimmed request. Without the trim, the prefix lacking only the
    // final line break would be a complete request, and it would be accepted.
    const QByteArray whole = valid.trimmed();  // a prefix that only drops the final line break is whole
    for (int n = 0; n < whole.size(); ++n) bodies << whole.left(n);

    // A copy of the valid request with one substring replaced.
    auto replaced = [&](const char* from, const char* to) {
        QByteArray b = valid;
        b.replace(from, to);
        return b;
    };
    // inBody wraps a hand-written operation in this envelope, which has no session, for requests
    // the writer helpers would not produce.
    const QByteArray head = "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                            "xmlns:v=\"urn:vitaro-appserver\"><s:Body>";
    const QByteArray tail = "</s:Body></s:Envelope>";
    auto inBody = [&](const QByteArray& op) { return head + op + tail; };
    const QByteArray insertOp = "<provider>DPSelect</provider><sql>INSERT INTO CLASSES (CODIGO, SECAO) VALUES (?, ?)</sql>";
    // Whole but wrong requests. They include: empty or non-XML bytes; two envelopes or extra
    // content; the SOAP 1.2 namespace; an unknown namespace, operation or provider; a bad,
    // unknown, overflowing or missing value type; stray params content; bad transaction numbers;
    // markup inside sql; a backslash in the SQL; two operations; a mandatory header; a DTD,
    // undefined entity, control character reference or invalid UTF-8; a processing instruction;
    // other encodings; and malformed Apply changes.
    bodies << QByteArray() << "garbage" << "<a/>" << "\x00\x01\x02"
           << valid + "<extra/>" << valid + valid
           << replaced("http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/2003/05/soap-envelope")
           << replaced("urn:vitaro-appserver", "urn:outro")
           << replaced("v:Execute", "v:Executa")
           << replaced("<provider>DPSelect</provider>", "<provider>DPNaoExiste</provider>")
           << replaced("<provider>DPSelect</provider>", "")
           << replaced("t=\"i\">99<", "t=\"i\">noventa<")
           << replaced("t=\"i\">99<", "t=\"q\">99<")
           << replaced("t=\"i\">99<", "t=\"i\">99999999999<")
           << replaced("t=\"i\"", "")
           << replaced("<params>", "<params><x/>")
           << replaced("<params>", "<params>texto")
           << replaced("<transaction>0</transaction>", "<transaction>-1</transaction>")
           << replaced("<transaction>0</transaction>", "<transaction>um</transaction>")
           << replaced("<sql>", "<sql><b/>")
           << replaced("<sql>", "<sql a=\"1\">")
           << replaced("INSERT INTO", "INSERT \\q INTO")
           << replaced("<s:Body>", "<s:Body><v:Ping/>")
           << replaced("<s:Body>", "<s:Header><x s:mustUnderstand=\"1\"/></s:Header><s:Body>")
           << replaced("<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                       "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x \"INSERT\">]>")
           << replaced("inserida", "&desconhecida;")
           << replaced("inserida", "&#1;")
           << replaced("inserida", "\xff\xfe")
           << replaced("<s:Body>", "<?pi x?><s:Body>")
           << replaced("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>")
           // Bytes checked as UTF-8 and then decoded as another encoding
           // would reach the database altered ("ção" as "Ã§Ã£o").
           << replaced("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")
           << replaced("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version='1.0' encoding='windows-1252'?>")
           << replaced("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>")
           << inBody("<v:Apply><provider>DPClasses</provider><change kind=\"Upsert\"><f n=\"CODIGO\" t=\"Integer\" w=\"1\" c=\"0\">"
                     "<old t=\"n\"/><new t=\"i\">5</new></f></change></v:Apply>")
           << inBody("<v:Apply><provider>DPClasses</provider><change kind=\"Insert\"><f n=\"CODIGO) VALUES (1); --\" "
                     "t=\"Integer\" w=\"1\" c=\"0\"><old t=\"n\"/><new t=\"i\">5</new></f></change></v:Apply>")
           << inBody("<v:Apply><provider>DPClasses</provider><change kind=\"Insert\"><f n=\"CODIGO\" t=\"Integer\" w=\"1\" "
                     "c=\"0\"><new t=\"i\">5</new></f></change></v:Apply>")
           << inBody("<v:Apply><provider>DPClasses</provider><change kind=\"Insert\"><f n=\"CODIGO\" t=\"Inteiro\" w=\"1\" "
                     "c=\"0\"><old t=\"n\"/><new t=\"i\">5</new></f></change></v:Apply>")
           << inBody("<v:Apply><provider>DPClasses</provider><change kind=\"Insert\"><f n=\"CODIGO\" t=\"Integer\" w=\"1\" "
                     "c=\"0\"><old t=\"n\"/><new t=\"i\">5</new></f><f n=\"codigo\" t=\"Integer\" w=\"0\" c=\"0\">"
                     "<old t=\"n\"/><new t=\"i\">6</new></f></change></v:Apply>")
           << inBody("<v:Execute>" + insertOp + "<params><p t=\"i\">1</p><p t=\"s\">a</p></params><params/></v:Execute>")
           << inBody("<v:StartTransaction><transaction>1</transaction></v:StartTransaction>")  // no session
           << inBody("<v:Commit/>")
           << inBody(QByteArray(200, '<').replace("<", "<a>") + QByteArray(200, '>').replace(">", "</a>"));

    // Row count before the bodies, compared once every fault has come back.
    const qlonglong before = count(QStringLiteral("CLASSES"));
    int faults = 0;
    for (const QByteArray& b : bodies) {
        // Every body carries the right key, so each refusal comes from the content, not from
        // authorization.
        const Http r = post(m_server->url(), b, "Bearer " + m_key.toUtf8());
        // Each must be HTTP 500; the message shows the body's tail, where most prefixes end.
        QVERIFY2(r.status == 500, qPrintable(QStringLiteral("HTTP %1 for: %2").arg(r.status).arg(QString::fromLatin1(b.right(250)))));
        // A client fault, not a server fault: the request was at fault.
        QVERIFY2(faultCode(r.body) == QLatin1String("s:Client"), qPrintable(QString::fromUtf8(b.left(300))));
        ++faults;
    }
    QCOMPARE(faults, bodies.size());
    // The prefixes alone supply most of the bodies, so fewer than 300 would mean the valid request
    // is much shorter than it should be.
    QVERIFY2(faults >= 300, qPrintable(QString::number(faults)));
    // No body inserted anything.
    QCOMPARE(count(QStringLiteral("CLASSES")), before);

    // Still serving: the whole request does its work.
    const Http ok = post(m_server->url(), valid, "Bearer " + m_key.toUtf8());
    QCOMPARE(ok.status, 200);
    QCOMPARE(row(QStringLiteral("SELECT SECAO FROM CLASSES WHERE CODIGO = 99")).value(0).toString(), QStringLiteral("inserida"));
}

void TstRemote::changeWithoutWhereNeverRuns_data()
{
    // Eight rows in all: both paths, for update and for delete, with Memo and with Blob as the
    // declared type of every field.
    QTest::addColumn<bool>("viaServer");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    for (bool server : {false, true}) {
        for (auto kind : {dataset::ChangeRequest::Modify, dataset::ChangeRequest::Delete}) {
            for (auto type : {dataset::FieldType::Memo, dataset::FieldType::Blob}) {
                QTest::addRow("%s, %s, every field %s", server ? "application server" : "local provider",
                              kind == dataset::ChangeRequest::Modify ? "update" : "delete",
                              type == dataset::FieldType::Memo ? "Memo" : "Blob")
                    << server << int(kind) << int(type);
            }
        }
    }
}

// Whatever types a client states for its fields, an UPDATE or DELETE that
// nothing would locate is refused before it runs.
void TstRemote::changeWithoutWhereNeverRuns()
{
    QFETCH(bool, viaServer);
    QFETCH(int, kind);
    QFETCH(int, type);
    // Two rows, so a statement without WHERE would reach both. The final check sees both
    // unchanged.
    run(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (1, 'a')"));
    run(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (2, 'b')"));
    dataset::ChangeRequest change;
    change.kind = dataset::ChangeRequest::Kind(kind);
    change.names = {QStringLiteral("CODIGO"), QStringLiteral("SECAO")};
    change.types = {dataset::FieldType(type), dataset::FieldType(type)};
    // Neither field is marked as part of the WHERE, so nothing would locate the record, whatever
    // types the fields state.
    change.inWhere = {false, false};
    change.oldValues = {1, QStringLiteral("a")};
    // An update changes SECAO to "mudou"; a delete carries NULL new values.
    change.newValues = change.kind == dataset::ChangeRequest::Modify ? QVector<QVariant>{1, QStringLiteral("mudou")}
                                                                  : QVector<QVariant>{QVariant(), QVariant()};
    // Only the update marks SECAO as changed; CODIGO is never changed.
    change.changed = {false, change.kind == dataset::ChangeRequest::Modify};

    // A local provider bound to CLASSES under the name DPClasses. The server path asks for a
    // provider of the same name.
    dataset::LocalProvider local(QStringLiteral("DPClasses"), m_local.get(), QStringLiteral("CLASSES"));
    dataset::Provider* p = viaServer ? m_client->provider(QStringLiteral("DPClasses")) : &local;
    // The refusal must come before any SQL runs, so it is not a database error and carries the
    // stated message.
    const dataset::ApplyResult r = p->apply(change);
    QVERIFY(!r.ok);
    QVERIFY(!r.databaseError);
    QVERIFY2(r.message.startsWith(QStringLiteral("Alteração recusada: nenhum campo localiza o registro em CLASSES")),
             qPrintable(r.message));
    // LIST joins "CODIGO || SECAO" in key order, and "1a 2b" shows both rows untouched.
    QCOMPARE(row(QStringLiteral("SELECT LIST(CODIGO || SECAO, ' ') FROM (SELECT CODIGO, SECAO FROM CLASSES ORDER BY CODIGO)")),
             QVariantList{QStringLiteral("1a 2b")});
}

void TstRemote::keyIsRequired_data()
{
    QTest::addColumn<QByteArray>("authorization");
    // A null QByteArray, which post turns into no Authorization header at all.
    QTest::newRow("no header") << QByteArray();
    // A non-null empty value, which post sends as an empty header.
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("bearer without key") << QByteArray("Bearer ");
    QTest::newRow("wrong key") << QByteArray("Bearer outra-chave");
    // KEY stands for the real key and is replaced in the test; KEY-1 stands for the key without
    // its last character.
    QTest::newRow("key and one more character") << QByteArray("Bearer KEYx");
    QTest::newRow("key without its last character") << QByteArray("Bearer KEY-1");
    QTest::newRow("key as Basic") << QByteArray("Basic KEY");
    QTest::newRow("key without scheme") << QByteArray("KEY");
}

// A request without the key, or with another one, is refused before it is
// read: nothing is written, and the log tells the refusal but not the key.
void TstRemote::keyIsRequired()
{
    QFETCH(QByteArray, authorization);
    const QByteArray key = m_key.toUtf8();
    // "KEY-1" is replaced first, since replacing "KEY" first would also change the KEY inside
    // "KEY-1".
    authorization.replace("KEY-1", key.left(key.size() - 1));
    authorization.replace("KEY", key);

    // An insert and an Apply, so a refusal is checked for both a statement and a change.
    const QByteArray insert = envelope(QStringLiteral("Execute"), [](QXmlStreamWriter& w) {
        w.writeTextElement(QStringLiteral("provider"), QStringLiteral("DPSelect"));
        w.writeTextElement(QStringLiteral("sql"), QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (5, 'x')"));
    });
    const QByteArray apply = envelope(QStringLiteral("Apply"), [](QXmlStreamWriter& w) {
        w.writeTextElement(QStringLiteral("provider"), QStringLiteral("DPClasses"));
        w.writeStartElement(QStringLiteral("change"));
        w.writeAttribute(QStringLiteral("kind"), QStringLiteral("Insert"));
        w.writeStartElement(QStringLiteral("f"));
        w.writeAttribute(QStringLiteral("n"), QStringLiteral("CODIGO"));
        w.writeAttribute(QStringLiteral("t"), QStringLiteral("Integer"));
        w.writeAttribute(QStringLiteral("w"), QStringLiteral("1"));
        w.writeAttribute(QStringLiteral("c"), QStringLiteral("0"));
        remote::wire::writeValue(w, QStringLiteral("old"), QVariant());
        remote::wire::writeValue(w, QStringLiteral("new"), 6);
        w.writeEndElement();
        w.writeEndElement();
    });
    // Clears the log so that only this row's two refusals are counted below.
    m_server->clearLog();
    for (const QByteArray& body : {insert, apply}) {
        const Http r = post(m_server->url(), body, authorization);
        // Both requests get 401 with a client fault.
        QCOMPARE(r.status, 401);
        QCOMPARE(faultCode(r.body), QStringLiteral("s:Client"));
    }
    // No row was written.
    QCOMPARE(count(QStringLiteral("CLASSES")), 0);
    const QStringList log = m_server->logLines();
    // One log line per refused request. Each tells of the refusal, but contains neither the key
    // nor the SQL text.
    QCOMPARE(log.size(), 2);
    for (const QString& line : log) {
        QVERIFY2(line.contains(QLatin1String("recusado")), qPrintable(line));
        QVERIFY(!line.contains(m_key));
        QVERIFY(!line.contains(QLatin1String("INSERT")));
    }

    // The client side: the key refused at the connect.
    remote::SoapConnection other;
    other.setUrl(m_server->url());
    // mid(7) drops "Bearer " from the header. For the other rows it cuts other characters, so
    // every row yields a key different from the real one, or an empty one.
    other.setKey(QString::fromUtf8(authorization.mid(7)));
    try {
        other.connectToServer();
        QFAIL("connected with another key");
    } catch (const RemoteError& e) {
        // The client reports the refusal as Refused, not as an unreachable or protocol error.
        QCOMPARE(e.kind(), RemoteError::Refused);
    }
    QVERIFY(!other.isConnected());
}

// ---------------------------------------------------------------- transactions

// Two workstations both start their transaction 1 on the one connection of
// the server: each statement runs in its own workstation's transaction.
void TstRemote::sessionsKeepTheirOwnTransactions()
{
    // Two clients on the same server, each with its own session, and both start a transaction
    // numbered 1.
    remote::SoapConnection a, b;
    for (auto* c : {&a, &b}) {
        c->setUrl(m_server->url());
        c->setKey(m_key);
        c->connectToServer();
        c->startTransaction(1);
    }
    QVERIFY(a.session() != b.session());
    const QString insert = QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (?, ?)");
    // Different providers but the same number 1. Each statement must go to the transaction of its
    // own session.
    a.provider(QStringLiteral("DPSelect"))->execute(insert, {1, QStringLiteral("A")}, 1);
    b.provider(QStringLiteral("DPEntrada"))->execute(insert, {2, QStringLiteral("B")}, 1);
    // Neither transaction is committed, so a direct read of the database sees no row.
    QCOMPARE(count(QStringLiteral("CLASSES")), 0);
    // Only session a's insert becomes visible.
    a.commit(1);
    QCOMPARE(row(QStringLiteral("SELECT LIST(CODIGO) FROM CLASSES")).value(0).toString(), QStringLiteral("1"));
    // Session b's insert is rolled back, so the count stays 1.
    b.rollback(1);
    QCOMPARE(count(QStringLiteral("CLASSES")), 1);
    // A number that was never started (or is gone) does not commit.
    try {
        b.commit(1);
        QFAIL("committed a transaction that is gone");
    } catch (const RemoteError&) {
        QFAIL("a statement error was expected, not a connection error");
    } catch (const firebird::Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("1 não está ativa")), qPrintable(e.message()));
    }
    bool active = true;
    // Afterwards, no numbered transaction is left active on the server.
    m_server->invoke([&](appserver::AppServer& s) { active = s.dispatcher().activeTransactions() > 0; });
    QVERIFY(!active);
}

// A workstation that went away in the middle of a transaction does not hold
// its locks for ever.
void TstRemote::abandonedTransactionsAreRolledBack()
{
    // A client that starts transaction 3, inserts, and never ends it.
    remote::SoapConnection gone;
    gone.setUrl(m_server->url());
    gone.setKey(m_key);
    gone.connectToServer();
    gone.startTransaction(3);
    gone.provider(QStringLiteral("DPSelect"))->execute(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (3, 'x')"), {}, 3);
    int rolledBack = -1;
    // An idle limit of 60 seconds catches nothing, because the transaction was just used.
    m_server->invoke([&](appserver::AppServer& s) { rolledBack = s.dispatcher().rollbackIdle(60000); });
    QCOMPARE(rolledBack, 0);  // still in use
    // An idle limit of 0 rolls back the one open transaction, and the inserted row disappears with
    // it.
    m_server->invoke([&](appserver::AppServer& s) { rolledBack = s.dispatcher().rollbackIdle(0); });
    QCOMPARE(rolledBack, 1);
    QCOMPARE(count(QStringLiteral("CLASSES")), 0);
    // The transaction is gone, so a later commit by its client fails as a statement error.
    QVERIFY_THROWS_EXCEPTION(firebird::Error, gone.commit(3));
}

// A statement that waits for a row another workstation's transaction holds
// gives up after the configured time (EsperaBloqueio), so the workstation
// hears why before its own call times out.
void TstRemote::aWaitForAnotherWorkstationEnds()
{
    // The row that both clients will update.
    run(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (1, 'antes')"));
    remote::SoapConnection a, b;
    for (auto* c : {&a, &b}) {
        c->setUrl(m_server->url());
        c->setKey(m_key);
        c->connectToServer();
    }
    // Session a holds the row in transaction 1 with an uncommitted update.
    a.startTransaction(1);
    a.provider(QStringLiteral("DPSelect"))->execute(QStringLiteral("UPDATE CLASSES SET SECAO = 'A' WHERE CODIGO = 1"), {}, 1);
    QElapsedTimer t;
    t.start();
    try {
        // Session b updates the same row outside any numbered transaction and waits on a's lock
        // until the one-second limit set in initTestCase.
        b.provider(QStringLiteral("DPSelect"))->execute(QStringLiteral("UPDATE CLASSES SET SECAO = 'B' WHERE CODIGO = 1"), {}, 0);
        QFAIL("the second update did not wait for the first");
    } catch (const RemoteError& e) {
        QFAIL(qPrintable(e.message()));
    } catch (const firebird::Error& e) {
        // The give-up reaches b as a database error, not as a connection error.
        QVERIFY(e.isDatabaseError());
    }
    // The one-second lock limit must end the wait well before ten seconds.
    QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
    // Once a commits, its value is the one kept.
    a.commit(1);
    QCOMPARE(row(QStringLiteral("SELECT SECAO FROM CLASSES WHERE CODIGO = 1")).value(0).toString(), QStringLiteral("A"));
}

// ---------------------------------------------------------------- connection

void TstRemote::addressRules_data()
{
    // An address, and the kind of error connecting to it must give.
    QTest::addColumn<QString>("url");
    QTest::addColumn<RemoteError::Kind>("kind");
    // Plain http is allowed only to this computer. Any other address, or a name that only looks
    // local, is a configuration error before any connection.
    QTest::newRow("empty") << "" << RemoteError::Configuration;
    QTest::newRow("not http") << "ftp://127.0.0.1/soap" << RemoteError::Configuration;
    QTest::newRow("no host") << "http:///soap" << RemoteError::Configuration;
    QTest::newRow("http to another computer") << "http://servidor.exemplo:8211/soap" << RemoteError::Configuration;
    QTest::newRow("http to another address") << "http://10.1.2.3:8211/soap" << RemoteError::Configuration;
    // A name under .localhost is resolved like any other name: it may lead
    // anywhere, so the key does not go to it in the clear.
    QTest::newRow("http to a name under .localhost") << "http://estacao.localhost:8211/soap" << RemoteError::Configuration;
    QTest::newRow("http to a name that begins with 127") << "http://127.0.0.1.exemplo:8211/soap" << RemoteError::Configuration;
    QTest::newRow("http to a mapped IPv4 address") << "http://[::ffff:10.1.2.3]:8211/soap" << RemoteError::Configuration;
    // PORT is replaced by a port that was free a moment before, so nobody listens there and the
    // loopback forms give Unreachable.
    QTest::newRow("loopback, nobody listening") << "http://127.0.0.1:PORT/soap" << RemoteError::Unreachable;
    QTest::newRow("localhost, nobody listening") << "http://localhost:PORT/soap" << RemoteError::Unreachable;
    QTest::newRow("127.0.0.0/8, nobody listening") << "http://127.45.6.7:PORT/soap" << RemoteError::Unreachable;
    QTest::newRow("::1, nobody listening") << "http://[::1]:PORT/soap" << RemoteError::Unreachable;
}

void TstRemote::addressRules()
{
    QFETCH(QString, url);
    QFETCH(RemoteError::Kind, kind);
    // A system-chosen loopback port, released when the probe goes out of scope.
    quint16 freePort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        freePort = probe.serverPort();
    }
    url.replace(QLatin1String("PORT"), QString::number(freePort));
    remote::SoapConnection c;
    c.setUrl(url);
    c.setKey(m_key);
    try {
        c.connectToServer();
        QFAIL("connected");
    } catch (const RemoteError& e) {
        QCOMPARE(e.kind(), kind);
        QVERIFY(!e.message().isEmpty());
    }
    // After a failed connect, asking for a provider throws too.
    QVERIFY_THROWS_EXCEPTION(RemoteError, c.provider(QStringLiteral("DPSelect")));
}

// A server that takes the connection and never answers, and one that answers
// something else: each call ends, in bounded time, with a clear error.
void TstRemote::serverThatDoesNotAnswer()
{
    // Accepts connections and never answers. The accepted sockets are kept in held, so they stay
    // open and the client must time out.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> held;
    connect(&silent, &QTcpServer::newConnection, this, [&] { held << silent.nextPendingConnection(); });
    remote::SoapConnection c;
    c.setUrl(QStringLiteral("http://127.0.0.1:%1/soap").arg(silent.serverPort()));
    c.setKey(m_key);
    // A 400 ms timeout; the check below allows up to three seconds for the whole connect.
    c.setTimeout(400);
    QElapsedTimer t;
    t.start();
    try {
        c.connectToServer();
        QFAIL("connected to a silent server");
    } catch (const RemoteError& e) {
        QCOMPARE(e.kind(), RemoteError::Timeout);
    }
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    // A connection was really made, so the timeout came while waiting for the answer, not while
    // connecting.
    QVERIFY(!held.isEmpty());
    qDeleteAll(held);
    held.clear();

    // A web server that answers any request with an HTML 404. The client must report a protocol
    // error naming the status.
    QTcpServer web;
    QVERIFY(web.listen(QHostAddress::LocalHost));
    connect(&web, &QTcpServer::newConnection, this, [&] {
        QTcpSocket* s = web.nextPendingConnection();
        connect(s, &QTcpSocket::readyRead, s, [s] {
            s->readAll();
            s->write("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 9\r\n\r\nnot found");
        });
        held << s;
    });
    c.setUrl(QStringLiteral("http://127.0.0.1:%1/soap").arg(web.serverPort()));
    try {
        c.connectToServer();
        QFAIL("connected to a web server");
    } catch (const RemoteError& e) {
        QCOMPARE(e.kind(), RemoteError::Protocol);
        QVERIFY2(e.message().contains(QLatin1String("404")), qPrintable(e.message()));
    }
    qDeleteAll(held);
}

namespace {

// A server of this thread that answers each whole request with the next of
// `answers` (raw bytes), written in pieces of `piece` bytes 5 ms apart (0:
// at once), then closes the connection when `closeAfter`; with
// `dropNextRequest`, the next request is met by closing without an answer.
struct ScriptedServer {
    // A loopback server whose answers are set by each test. Fields are read when each request
    // completes, so tests may change them between calls.
    QTcpServer server;
    // Answers are taken in order, one per complete request. Once the list is empty, a request gets
    // no answer.
    QList<QByteArray> answers;
    int piece = 0;
    bool closeAfter = false;
    bool dropNextRequest = false;
    // Counts accepted connections, telling whether a client reused a connection or opened a new
    // one.
    int connections = 0;
    // QPointer entries turn null when a socket is deleted elsewhere, so deleting them all in the
    // destructor skips those.
    QList<QPointer<QTcpSocket>> sockets;

    ScriptedServer()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* s = server.nextPendingConnection();
            ++connections;
            sockets << s;
            // Bytes received on one connection but not yet used, kept between readyRead calls.
            auto got = std::make_shared<QByteArray>();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, got] {
                *got += s->readAll();
                // Waits until the blank line that ends the header has arrived.
                const qsizetype end = got->indexOf("\r\n\r\n");
                if (end < 0) return;
                // Searches a lowered copy, so the header matches in any case. at + 15 skips the 15
                // characters of "content-length:". With "Content-Length: 4", the length is 4; with
                // no such header, it is 0.
                const qsizetype at = got->toLower().indexOf("content-length:");
                const qsizetype length = at < 0 ? 0 : got->mid(at + 15, got->indexOf('\r', at) - at - 15).trimmed().toLongLong();
                // Waits for the whole body. Then, removing the request leaves any next request on
                // the same connection at the front of the buffer.
                if (got->size() < end + 4 + length) return;
                got->remove(0, end + 4 + length);
                // A dropped request is met by an abort, which happens once per setting of the
                // flag.
                if (dropNextRequest) {
                    dropNextRequest = false;
                    s->abort();
                    return;
                }
                answer(s, answers.isEmpty() ? QByteArray() : answers.takeFirst());
            });
        });
    }
    ~ScriptedServer() { qDeleteAll(sockets); }

    // Writes the bytes in pieces, k × 5 ms after the request. For 10 bytes with piece 3, the
    // pieces start at bytes 0, 3, 6 and 9 and go out at 0, 5, 10 and 15 ms. The piece at 9 is the
    // last, because 9 + 3 >= 10.
    void answer(QTcpSocket* s, const QByteArray& bytes)
    {
        // No bytes means no answer: the connection is closed only when closeAfter is set,
        // otherwise it stays open.
        if (bytes.isEmpty()) {
            if (closeAfter) s->disconnectFromHost();
            return;
        }
        const int step = piece > 0 ? piece : int(bytes.size());
        QPointer<QTcpSocket> to(s);
        for (qsizetype at = 0, k = 0; at < bytes.size(); at += step, ++k) {
            const bool last = at + step >= bytes.size();
            QTimer::singleShot(int(k) * 5, s, [this, to, part = bytes.mid(at, step), last] {
                // The socket may be gone before a delayed piece is due; the piece is then skipped.
                if (!to) return;
                to->write(part);
                to->flush();
                // With closeAfter, the connection is closed right after the last piece, so an
                // answer without a length ends at the close.
                if (last && closeAfter) to->disconnectFromHost();
            });
        }
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/soap").arg(server.serverPort())); }
};

}  // namespace

// Answers framed every way HTTP/1.1 allows arrive whole; a connection is kept
// only when the answer allows it; what is not HTTP, or ends short, is refused.
void TstRemote::answerFramings_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("piece");
    QTest::addColumn<bool>("closeAfter");
    QTest::addColumn<int>("outcome");
    // With 2, two calls must each need a new connection; with 1, both calls share one. With 0,
    // only one call is made and it must fail.
    QTest::addColumn<int>("connectionsForTwoCalls");  // 0: the one call fails

    // "hello world" is 11 bytes, matching its Content-Length.
    const QByteArray plain = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 11\r\n\r\nhello world";
    // A chunked body of 5 and 6 bytes. The second chunk has an extension to be ignored, and a
    // trailer follows the last, zero-size chunk.
    const QByteArray chunked = "HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n"
                               "5\r\nhello\r\n6;ext=1\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n";
    QTest::newRow("length, at once") << plain << 0 << false << int(remote::HttpAnswer::Answered) << 1;
    QTest::newRow("length, three bytes at a time") << plain << 3 << false << int(remote::HttpAnswer::Answered) << 1;
    QTest::newRow("chunked, at once") << chunked << 0 << false << int(remote::HttpAnswer::Answered) << 1;
    QTest::newRow("chunked, two bytes at a time") << chunked << 2 << false << int(remote::HttpAnswer::Answered) << 1;
    // An interim 100 answer comes before the real one, which the client must skip; the bytes are
    // sent seven at a time.
    QTest::newRow("interim answer first")
        << "HTTP/1.1 100 Continue\r\n\r\n" + plain << 7 << false << int(remote::HttpAnswer::Answered) << 1;
    // Connection: close, with the server closing afterwards, so the second call opens a second
    // connection.
    QTest::newRow("Connection: close")
        << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 11\r\n\r\nhello world") << 0 << true
        << int(remote::HttpAnswer::Answered) << 2;
    // An HTTP/1.0 answer without a length, whose body runs until the server closes, four bytes at
    // a time.
    QTest::newRow("HTTP/1.0, body up to the close")
        << QByteArray("HTTP/1.0 200 OK\r\n\r\nhello world") << 4 << true << int(remote::HttpAnswer::Answered) << 2;
    // Fifty bytes are promised, eleven arrive, then the server closes: the answer failed.
    QTest::newRow("closed before the length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nhello world") << 0 << true
        << int(remote::HttpAnswer::Failed) << 0;
    // The answer is cut just before the second chunk's size line, then closed.
    QTest::newRow("closed between chunks") << chunked.left(chunked.indexOf("6;")) << 0 << true
                                           << int(remote::HttpAnswer::Failed) << 0;
    QTest::newRow("closed before any answer") << QByteArray() << 0 << true << int(remote::HttpAnswer::Failed) << 0;
    // Bytes that are not an HTTP status line are malformed, not a failure to reach the server.
    QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n") << 0 << false
                              << int(remote::HttpAnswer::Malformed) << 0;
    // Six bytes beyond the promised five, on a connection that stays open, make the answer
    // malformed.
    QTest::newRow("longer than its length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello world") << 0 << false
        << int(remote::HttpAnswer::Malformed) << 0;
    QTest::newRow("chunk size not a number")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n") << 0 << false
        << int(remote::HttpAnswer::Malformed) << 0;
    // A header that never ends within 70000 bytes is refused as malformed.
    QTest::newRow("endless head") << "HTTP/1.1 200 OK\r\n" + QByteArray(70000, 'x') << 0 << false
                                  << int(remote::HttpAnswer::Malformed) << 0;
}

void TstRemote::answerFramings()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, piece);
    QFETCH(bool, closeAfter);
    QFETCH(int, outcome);
    QFETCH(int, connectionsForTwoCalls);
    ScriptedServer server;
    server.answers = {answer, answer};
    server.piece = piece;
    server.closeAfter = closeAfter;
    remote::HttpClient http;
    // Each call adds its own header line and sends "ping", with a limit of 5000 ms.
    for (int call = 0; call < (connectionsForTwoCalls ? 2 : 1); ++call) {
        const remote::HttpAnswer a = http.post(server.url(), "X-Call: " + QByteArray::number(call) + "\r\n", "ping", 5000);
        QCOMPARE(int(a.outcome), outcome);
        if (outcome == remote::HttpAnswer::Answered) {
            QCOMPARE(a.status, 200);
            QCOMPARE(a.body, QByteArray("hello world"));
        } else {
            QVERIFY(!a.error.isEmpty());
        }
    }
    // A failed call used exactly one connection, so the client did not retry on a new one.
    if (connectionsForTwoCalls) QCOMPARE(server.connections, connectionsForTwoCalls);
    else QCOMPARE(server.connections, 1);  // no second try on a new connection
}

// A kept connection the server closes while idle, or closes at the next
// request without answering it, is replaced once: the call is answered on a
// new connection. Through the connection: the call's error kinds.
void TstRemote::keptConnectionClosedByTheServer()
{
    const QByteArray plain = "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\nhello world";
    ScriptedServer server;
    server.answers = {plain, plain, plain};
    remote::HttpClient http;
    // The first call opens the kept connection.
    QCOMPARE(int(http.post(server.url(), {}, "1", 5000).outcome), int(remote::HttpAnswer::Answered));
    server.sockets.last()->disconnectFromHost();  // the server's idle close
    // Waits until the close has taken effect, so the next call finds a connection already closed.
    QTRY_COMPARE(server.sockets.last().isNull() || server.sockets.last()->state() == QAbstractSocket::UnconnectedState, true);
    // That call is answered on a second connection.
    QCOMPARE(http.post(server.url(), {}, "2", 5000).body, QByteArray("hello world"));
    QCOMPARE(server.connections, 2);
    // The server now aborts at the request itself. The client tries once more on a third
    // connection, and that answer arrives.
    server.dropNextRequest = true;
    QCOMPARE(http.post(server.url(), {}, "3", 5000).body, QByteArray("hello world"));
    QCOMPARE(server.connections, 3);

    // Through the connection: an answer cut short is a lost server; one that
    // is not HTTP, an address that is not this server's.
    remote::SoapConnection c;
    c.setUrl(server.url().toString());
    c.setKey(m_key);
    // An answer that promises 900 bytes, followed by a close after a few bytes, is reported as a
    // lost server with its own message.
    server.answers = {QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\n<soap:Envelope")};
    server.closeAfter = true;
    try {
        c.connectToServer();
        QFAIL("connected");
    } catch (const RemoteError& e) {
        QCOMPARE(e.kind(), RemoteError::Unreachable);
        QVERIFY2(e.message().contains(QLatin1String("no meio da resposta")), qPrintable(e.message()));
    }
    // Bytes that are not HTTP are a Protocol error: the address does not serve this protocol.
    server.answers = {QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n")};
    try {
        c.connectToServer();
        QFAIL("connected");
    } catch (const RemoteError& e) {
        QCOMPARE(e.kind(), RemoteError::Protocol);
    }
}

void TstRemote::cursorShowsSqlWaitDuringEachCall()
{
    // No override cursor before the call, so any cursor seen during the call was set by it.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    int shape = -1;
    // Runs inside the call, while the answer is awaited.
    QTimer::singleShot(0, this, [&] {
        if (const QCursor* c = QGuiApplication::overrideCursor()) shape = c->shape();
    });
    DataSet ds(nullptr, QStringLiteral("Q"));
    ds.setProvider(m_localProvider.get());
    ds.setRemoteServer(m_client.get());
    ds.setCommandText(QStringLiteral("SELECT * FROM CLASSES"));
    ds.open();
    // A busy cursor was showing during the call, and it is removed once the call returns.
    QCOMPARE(shape, int(Qt::BusyCursor));
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    // Also when the call fails.
    ds.close();
    ds.setCommandText(QStringLiteral("SELECT * FROM NAO_EXISTE"));
    // A call that throws removes the cursor too.
    QVERIFY_THROWS_EXCEPTION(firebird::Error, ds.open());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void TstRemote::httpsWithCertificateOfTheInstallation()
{
#if !QT_CONFIG(ssl)
    // Without TLS in Qt, there is no https to test.
    QSKIP("no TLS in this Qt");
#else
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) QSKIP("openssl is needed to make a test certificate");
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("servidor.pem")), key = dir.filePath(QStringLiteral("servidor.key"));
    QProcess p;
    p.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                      QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                      QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                      QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"), QStringLiteral("-keyout"), key,
                      QStringLiteral("-out"), cert});
    // Key generation can be slow, so up to 60 seconds are allowed.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);

    // The same owner settings with certificate and key, so the server listens on https.
    appserver::Settings s = test::ownerServerSettings(m_db->path(), m_key);
    s.certificate = cert;
    s.privateKey = key;
    appserver::ServerThread tls(s);
    QVERIFY2(tls.start(), qPrintable(tls.errorString()));
    QVERIFY(tls.url().startsWith(QLatin1String("https://")));

    // Not trusted: the connect fails and the key was not sent in the clear.
    remote::SoapConnection untrusting;
    untrusting.setUrl(tls.url());
    untrusting.setKey(m_key);
    // A client that does not trust the certificate fails to connect.
    QVERIFY_THROWS_EXCEPTION(RemoteError, untrusting.connectToServer());

    remote::SoapConnection c;
    c.setUrl(tls.url());
    c.setKey(m_key);
    // Trusting the generated certificate file is enough to connect.
    c.setTrustedCertificatesFile(cert);
    c.connectToServer();
    // The row is written directly and read back through the TLS server.
    run(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (1, 'cifrada')"));
    DataSet ds(nullptr, QStringLiteral("Q"));
    ds.setProvider(m_localProvider.get());
    ds.setRemoteServer(&c);
    ds.setCommandText(QStringLiteral("SELECT SECAO FROM CLASSES"));
    ds.open();
    QCOMPARE(ds.fieldByName(QStringLiteral("SECAO"))->asString(), QStringLiteral("cifrada"));

    // Listening beyond this computer needs the certificate.
    s.address = QStringLiteral("0.0.0.0");
    s.certificate.clear();
    s.privateKey.clear();
    appserver::ServerThread open(s);
    QVERIFY(!open.start());
    QVERIFY2(open.errorString().contains(QLatin1String("Certificado")), qPrintable(open.errorString()));
#endif
}

VITARO_UI_TEST_MAIN(TstRemote)
#include "tst_remote.moc"
