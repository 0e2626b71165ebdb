// The Firebird wrapper against a real embedded database: typed parameters,
// text in ISO8859_1, transactions, RETURNING, procedures, errors and
// connection failures.

#include "platform/firebird/ErrorText.h"
#include "platform/firebird/Firebird.h"
#include "platform/firebird/Script.h"
#include "tests/fixtures/TestDatabase.h"
#include "tests/fixtures/TestServer.h"

#include <ibase.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpServer>
#include <QtTest>

using namespace vitaro;
using vitaro::test::TestDatabase;
using vitaro::test::TestServer;

namespace {

// One column per type; a row sets only the column under test.
const char* const kSchema = R"SQL(
CREATE TABLE TIPOS (
    ID  INTEGER NOT NULL PRIMARY KEY,
    SI  SMALLINT,
    I   INTEGER,
    BI  BIGINT,
    N2  NUMERIC(15,2),
    N3  NUMERIC(15,3),
    D   DOUBLE PRECISION,
    B   BOOLEAN,
    DT  DATE,
    TM  TIME,
    TS  TIMESTAMP,
    VC  VARCHAR(40),
    CH  CHAR(5),
    TX  BLOB SUB_TYPE TEXT,
    NN  INTEGER DEFAULT 0 NOT NULL
);
CREATE SEQUENCE GEN_TIPOS;
CREATE TABLE PAIS (ID INTEGER NOT NULL PRIMARY KEY);
CREATE TABLE FILHOS (ID INTEGER NOT NULL PRIMARY KEY, PAI INTEGER REFERENCES PAIS (ID));
INSERT INTO PAIS (ID) VALUES (1);
INSERT INTO FILHOS (ID, PAI) VALUES (1, 1);
CREATE EXCEPTION E_RECUSADO 'Operação inválida: saldo insuficiente';

SET TERM ^ ;
CREATE TRIGGER TIPOS_BI FOR TIPOS BEFORE INSERT AS
BEGIN
    IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR GEN_TIPOS;
END^

-- executable: one output row
CREATE PROCEDURE P_SOMA (A INTEGER, B NUMERIC(15,2))
RETURNS (TOTAL NUMERIC(15,2), TEXTO VARCHAR(20)) AS
BEGIN
    TOTAL = A + B;
    TEXTO = 'soma de ' || A;
END^

-- selectable: the numbers 1..N
CREATE PROCEDURE P_SERIE (N INTEGER) RETURNS (NUMERO INTEGER, DOBRO BIGINT) AS
BEGIN
    NUMERO = 1;
    WHILE (NUMERO <= N) DO BEGIN
        DOBRO = 2 * NUMERO;
        SUSPEND;
        NUMERO = NUMERO + 1;
    END
END^

CREATE PROCEDURE P_RECUSA AS
BEGIN
    EXCEPTION E_RECUSADO;
END^

-- a refusal with its own message, two procedures deep
CREATE PROCEDURE P_ESTOQUE (Q INTEGER) AS
BEGIN
    IF (Q > 10) THEN
        EXCEPTION E_RECUSADO 'Quantidade excede o estoque!!! Restam ' || 10 || ' unidades.';
END^
CREATE PROCEDURE P_REQUISICAO (Q INTEGER) AS
BEGIN
    EXECUTE PROCEDURE P_ESTOQUE(:Q);
END^
SET TERM ; ^
)SQL";

// Counts the rows of TIPOS in a short transaction of its own, so it sees only committed work. The
// where text is appended as it stands, so it must begin with a space, as in " WHERE VC CONTAINING
// 'x'". The result is -1 if the count query yields no row. The cursor, statement and transaction
// are released in reverse order of creation, so the cursor closes before its transaction.
qint64 countRows(firebird::Attachment& att, const QString& where = QString())
{
    auto tra = att.startTransaction(true);
    auto st = att.prepare(*tra, QStringLiteral("SELECT COUNT(*) FROM TIPOS") + where);
    auto rs = st->open(*tra);
    if (!rs->next()) return -1;
    return rs->int64At(0);
}

// Binds each entry of params by position and returns the first column of the first row. With no
// row it returns the text "<no row>" instead of an invalid QVariant, so a missing row fails a
// comparison against an expected NULL instead of matching it.
QVariant selectOne(firebird::Attachment& att, const QString& sql, const QVector<QVariant>& params = {})
{
    auto tra = att.startTransaction(true);
    auto st = att.prepare(*tra, sql);
    for (int i = 0; i < params.size(); ++i) st->setParam(i, params[i]);
    auto rs = st->open(*tra);
    if (!rs->next()) return QStringLiteral("<no row>");
    return rs->valueAt(0);
}

}  // namespace

// A Qt Test class: each private slot is one test, and a slot named with _data feeds rows to the
// slot of the same name. initTestCase runs once, and init runs before every test.
class TestFirebird : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void roundTrip_data();
    void roundTrip();
    void nullIsBoundAsNullForNotNullColumns();
    void accentedText_data();
    void accentedText();
    void doubleIntoNumericIsExact();
    void textOutsideCharsetIsRefused_data();
    void textOutsideCharsetIsRefused();
    void tooLongTextIsRefused();
    void transactionsAreIndependent();
    void aCancelThatCameLateStopsNothing();
    void returningGivesTriggerKey();
    void executableProcedureOutput();
    void selectableProcedureRows();
    void preparedStatementIsReused();
    void databaseErrors_data();
    void databaseErrors();
    void errorsAsUsersSeeThem_data();
    void errorsAsUsersSeeThem();
    void refusedValueNamesItsField();
    void scriptErrorNamesStatement();
    void missingDatabase_data();
    void missingDatabase();
    void createRefusesExistingFile();
    void unreachableServer_data();
    void unreachableServer();
    void wrongPasswordOnServer();

private:
    // One database shared by every test. It is built once in initTestCase, and only its TIPOS
    // table is emptied between tests.
    std::unique_ptr<TestDatabase> m_db;
};

// Creates an empty database and loads kSchema through runScript, which must accept the SET TERM
// blocks the procedures and trigger need. If the database cannot be made, the verify aborts the
// run before any test touches m_db.
void TestFirebird::initTestCase()
{
    m_db = std::make_unique<TestDatabase>(TestDatabase::Content::Empty);
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    firebird::runScript(m_db->attachment(), QString::fromUtf8(kSchema));
}

// Empties TIPOS and commits, so each test can insert ID 1 freely. PAIS, FILHOS and their rows are
// left alone, and so is the sequence GEN_TIPOS; tests must therefore never assume a fixed key from
// the trigger.
void TestFirebird::init()
{
    auto& att = m_db->attachment();
    auto tra = att.startTransaction();
    att.executeImmediate(*tra, QStringLiteral("DELETE FROM TIPOS"));
    tra->commit();
}

// Each value goes in as a parameter and comes back with the column's own type.
void TestFirebird::roundTrip_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");

    // Decimal{units, scale} stands for units divided by 10 to the scale, so dec(125, 1) is 12.5
    // and dec(1250, 2) is 12.50.
    auto dec = [](qint64 units, int scale) { return QVariant::fromValue(system::Decimal{units, scale}); };
    // The SMALLINT and INTEGER rows use the exact limits of each type, so any narrowing on either
    // bind or fetch would show.
    QTest::newRow("smallint max") << "SI" << QVariant(32767) << QVariant(32767);
    QTest::newRow("smallint min") << "SI" << QVariant(-32768) << QVariant(-32768);
    QTest::newRow("integer max") << "I" << QVariant(2147483647) << QVariant(2147483647);
    // A BIGINT must come back as qlonglong, because roundTrip compares metatypes before values.
    QTest::newRow("bigint max") << "BI" << QVariant(qlonglong(9223372036854775807LL))
                                << QVariant(qlonglong(9223372036854775807LL));
    QTest::newRow("bigint negative") << "BI" << QVariant(qlonglong(-5000000000LL)) << QVariant(qlonglong(-5000000000LL));
    QTest::newRow("numeric(15,2) large") << "N2" << dec(999999999999999LL, 2) << dec(999999999999999LL, 2);
    // An int into NUMERIC(15,2) gains the column's scale: 7 becomes units 700 at scale 2, i.e.
    // 7.00.
    QTest::newRow("numeric(15,2) from int") << "N2" << QVariant(7) << dec(700, 2);
    QTest::newRow("numeric(15,2) from fewer decimals") << "N2" << dec(125, 1) << dec(1250, 2);
    // Rounding to the column's scale is half away from zero. 12.345 becomes 12.35 (units 1235),
    // and -12.345 becomes -12.35.
    QTest::newRow("numeric(15,2) rounds half up") << "N2" << dec(12345, 3) << dec(1235, 2);
    QTest::newRow("numeric(15,2) rounds negative half away") << "N2" << dec(-12345, 3) << dec(-1235, 2);
    // The nearest double to 2.675 is slightly below it, and likewise for 1.005. Plain binary
    // multiply-and-round would give 2.67 and 1.00, so the expected 2.68 and 1.01 require rounding
    // of the decimal form.
    QTest::newRow("numeric(15,2) from double 2.675") << "N2" << QVariant(2.675) << dec(268, 2);
    QTest::newRow("numeric(15,2) from double 1.005") << "N2" << QVariant(1.005) << dec(101, 2);
    QTest::newRow("numeric(15,3) small negative") << "N3" << dec(-5, 3) << dec(-5, 3);
    // Text is parsed as a number and scaled: "12.5" becomes units 12500 at scale 3.
    QTest::newRow("numeric(15,3) from text") << "N3" << QVariant(QStringLiteral("12.5")) << dec(12500, 3);
    QTest::newRow("double") << "D" << QVariant(0.1) << QVariant(0.1);
    QTest::newRow("double huge") << "D" << QVariant(-1.5e300) << QVariant(-1.5e300);
    QTest::newRow("boolean") << "B" << QVariant(true) << QVariant(true);
    // The date rows cover a leap day, the day the row names the epoch, a day before it, and the
    // last date the type allows.
    QTest::newRow("date leap day") << "DT" << QVariant(QDate(2024, 2, 29)) << QVariant(QDate(2024, 2, 29));
    QTest::newRow("date epoch") << "DT" << QVariant(QDate(1858, 11, 17)) << QVariant(QDate(1858, 11, 17));
    QTest::newRow("date before epoch") << "DT" << QVariant(QDate(1800, 1, 1)) << QVariant(QDate(1800, 1, 1));
    QTest::newRow("date last") << "DT" << QVariant(QDate(9999, 12, 31)) << QVariant(QDate(9999, 12, 31));
    // A QDateTime bound to a DATE column keeps its date and loses the time.
    QTest::newRow("date from timestamp") << "DT" << QVariant(QDateTime(QDate(2023, 5, 6), QTime(10, 0)))
                                         << QVariant(QDate(2023, 5, 6));
    QTest::newRow("time ms") << "TM" << QVariant(QTime(23, 59, 59, 999)) << QVariant(QTime(23, 59, 59, 999));
    QTest::newRow("time midnight") << "TM" << QVariant(QTime(0, 0)) << QVariant(QTime(0, 0));
    QTest::newRow("timestamp") << "TS" << QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 123)))
                               << QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 123)));
    // The semicolon and both kinds of quote go in as a parameter value, never into the SQL text,
    // so they come back unchanged.
    QTest::newRow("varchar") << "VC" << QVariant(QStringLiteral("Maria; O'Brien \"x\"")) << QVariant(QStringLiteral("Maria; O'Brien \"x\""));
    QTest::newRow("varchar full width") << "VC" << QVariant(QString(40, QLatin1Char('x'))) << QVariant(QString(40, QLatin1Char('x')));
    // An empty string stays an empty value; it must not turn into NULL, nor NULL into it.
    QTest::newRow("varchar empty is not null") << "VC" << QVariant(QString(QLatin1String(""))) << QVariant(QString(QLatin1String("")));
    // A QByteArray is taken as bytes in the column's character set; the expected value shows the
    // single non-ASCII byte becoming é.
    QTest::newRow("varchar from bytes") << "VC" << QVariant(QByteArray("Jos\xe9")) << QVariant(QStringLiteral("José"));
    // A number bound to a VARCHAR arrives as its decimal text.
    QTest::newRow("varchar from number") << "VC" << QVariant(42) << QVariant(QStringLiteral("42"));
    // CHAR(5) pads to its width on reading: "AB" comes back with three trailing spaces.
    QTest::newRow("char padded") << "CH" << QVariant(QStringLiteral("AB")) << QVariant(QStringLiteral("AB   "));
    QTest::newRow("blob text short") << "TX" << QVariant(QStringLiteral("linha 1\nlinha 2")) << QVariant(QStringLiteral("linha 1\nlinha 2"));
    // 28 characters repeated 4000 times is 112000 characters. At one byte each in ISO8859_1 that
    // is over 64 KB, so the blob is written and read in more than one segment.
    const QString longText = QString(QStringLiteral("Prescrição: dipirona 500mg; ")).repeated(4000);  // > 64 KB, several segments
    QTest::newRow("blob text long") << "TX" << QVariant(longText) << QVariant(longText);
    QTest::newRow("blob text empty") << "TX" << QVariant(QString(QLatin1String(""))) << QVariant(QString(QLatin1String("")));
    // NULL of each kind must come back invalid, with isNull true, for numbers, dates, text and
    // blobs alike.
    QTest::newRow("null smallint") << "SI" << QVariant() << QVariant();
    QTest::newRow("null numeric") << "N2" << QVariant() << QVariant();
    QTest::newRow("null date") << "DT" << QVariant() << QVariant();
    QTest::newRow("null varchar") << "VC" << QVariant() << QVariant();
    QTest::newRow("null blob") << "TX" << QVariant() << QVariant();
    // An empty date box gives an invalid QDate: it is no date, not a garbage one.
    QTest::newRow("invalid date is null") << "DT" << QVariant(QDate()) << QVariant();
    // Like the invalid date, an invalid QTime or QDateTime is bound as NULL.
    QTest::newRow("invalid time is null") << "TM" << QVariant(QTime()) << QVariant();
    QTest::newRow("invalid timestamp is null") << "TS" << QVariant(QDateTime()) << QVariant();
}

// Writes one value in a committed transaction, then reads it back in a new one, so the check
// covers what the engine stored and not a cached value.
void TestFirebird::roundTrip()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);

    auto& att = m_db->attachment();
    {
        auto tra = att.startTransaction();
        auto st = att.prepare(*tra, QStringLiteral("INSERT INTO TIPOS (ID, %1) VALUES (1, ?)").arg(column));
        st->setParam(0, value);
        st->execute(*tra);
        QCOMPARE(st->affectedRows(), 1);
        tra->commit();
    }
    auto tra = att.startTransaction(true);
    auto st = att.prepare(*tra, QStringLiteral("SELECT %1 FROM TIPOS WHERE ID = 1").arg(column));
    auto rs = st->open(*tra);
    QVERIFY(rs->next());
    const QVariant got = rs->valueAt(0);
    // isNull and the QVariant must agree: an invalid expected value means the column is NULL.
    QCOMPARE(rs->isNull(0), !expected.isValid());
    if (!expected.isValid()) {
        QVERIFY2(!got.isValid(), qPrintable(got.toString()));
    } else {
        // Metatypes are compared first, so an int returned where qlonglong is expected fails even
        // if the numbers match.
        QCOMPARE(got.metaType(), expected.metaType());
        if (expected.userType() == qMetaTypeId<system::Decimal>()) {
            // Decimals are compared by their text, which carries the scale: 12.5 and 12.50 count
            // as different.
            QCOMPARE(got.value<system::Decimal>().toString(), expected.value<system::Decimal>().toString());
        } else {
            QCOMPARE(got, expected);
        }
    }
    // ID 1 is the only row, because init emptied the table.
    QVERIFY(!rs->next());
}

// Firebird may describe the parameter of a NOT NULL column as not nullable;
// a NULL must still reach it as NULL (refused), never as a zero.
void TestFirebird::nullIsBoundAsNullForNotNullColumns()
{
    // Sets up a committed row with NN = 5. An UPDATE binding NULL to NN must then fail on the NOT
    // NULL rule, not silently store 0.
    auto& att = m_db->attachment();
    {
        auto tra = att.startTransaction();
        att.executeImmediate(*tra, QStringLiteral("INSERT INTO TIPOS (ID, NN) VALUES (1, 5)"));
        tra->commit();
    }
    auto tra = att.startTransaction();
    auto st = att.prepare(*tra, QStringLiteral("UPDATE TIPOS SET NN = ? WHERE ID = ?"));
    st->setParam(0, QVariant());
    st->setParam(1, 1);
    try {
        st->execute(*tra);
        QFAIL("a NULL into a NOT NULL column was accepted");
    } catch (const firebird::Error& e) {
        QVERIFY(e.isDatabaseError());
        // The engine's own code for a rejected column value, isc_not_valid, shows that the NULL
        // reached the server as NULL.
        QCOMPARE(e.gdsCode(), long(isc_not_valid));
    }
    // After rollback the row still holds 5, so the failed update left nothing behind.
    tra->rollback();
    QCOMPARE(selectOne(att, QStringLiteral("SELECT NN FROM TIPOS WHERE ID = 1")), QVariant(5));

    // And a NULL compared in a WHERE clause matches nothing (not the zeros).
    QCOMPARE(selectOne(att, QStringLiteral("SELECT COUNT(*) FROM TIPOS WHERE ID = ?"), {QVariant()}),
             QVariant(qlonglong(0)));
}

void TestFirebird::accentedText_data()
{
    QTest::addColumn<QString>("column");
    QTest::newRow("varchar") << "VC";
    QTest::newRow("char") << "CH";
    QTest::newRow("blob") << "TX";
}

// Writes the same four letters twice in one transaction: as a bound parameter in row 1, and in
// upper case as a literal inside the SQL text in row 2. Both paths must store them alike.
void TestFirebird::accentedText()
{
    QFETCH(QString, column);
    const QString text = QStringLiteral("çãéº");
    auto& att = m_db->attachment();
    {
        auto tra = att.startTransaction();
        att.executeImmediate(*tra, QStringLiteral("INSERT INTO TIPOS (ID, %1) VALUES (1, ?)").arg(column), {text});
        // The same text written as a literal of the SQL text.
        att.executeImmediate(*tra, QStringLiteral("INSERT INTO TIPOS (ID, %1) VALUES (2, 'ÇÃÉº')").arg(column));
        tra->commit();
    }
    auto tra = att.startTransaction(true);
    auto st = att.prepare(*tra, QStringLiteral("SELECT %1, CHAR_LENGTH(%1) FROM TIPOS ORDER BY ID").arg(column));
    auto rs = st->open(*tra);
    QVERIFY(rs->next());
    // trimmed removes the padding CHAR(5) adds. The same call is harmless for VARCHAR and the
    // blob.
    QCOMPARE(rs->valueAt(0).toString().trimmed(), text);
    // textAt gives the raw stored bytes, one byte per letter in ISO8859_1, not a UTF-8 form.
    QCOMPARE(rs->textAt(0).trimmed(), QByteArray("\xe7\xe3\xe9\xba"));
    QVERIFY(rs->next());
    QCOMPARE(rs->valueAt(0).toString().trimmed(), QStringLiteral("ÇÃÉº"));
    // The cursor and statement are released before the rollback, keeping the same order the
    // helpers get from destruction.
    rs.reset();
    st.reset();
    tra->rollback();

    // Searches match accented letters regardless of case.
    if (column != QLatin1String("TX")) {
        // CONTAINING with upper-case accented letters finds both rows, including row 1 written in
        // lower case.
        QCOMPARE(countRows(att, QStringLiteral(" WHERE %1 CONTAINING 'ÇÃ'").arg(column)), 2);
        // UPPER of the lower-case row equals the upper-case parameter, so both rows count.
        QCOMPARE(selectOne(att, QStringLiteral("SELECT COUNT(*) FROM TIPOS WHERE UPPER(%1) = ?").arg(column),
                           {QStringLiteral("ÇÃÉº")}),
                 QVariant(qlonglong(2)));
    }
}

// 0.1 + 0.2 as a double is slightly above 0.3. Stored in NUMERIC(15,3), it must read back exactly
// as units 300 at scale 3, printed as "0.300".
void TestFirebird::doubleIntoNumericIsExact()
{
    auto& att = m_db->attachment();
    {
        auto tra = att.startTransaction();
        att.executeImmediate(*tra, QStringLiteral("INSERT INTO TIPOS (ID, N3) VALUES (1, ?)"), {0.1 + 0.2});
        tra->commit();
    }
    const QVariant v = selectOne(att, QStringLiteral("SELECT N3 FROM TIPOS"));
    QCOMPARE(v.userType(), qMetaTypeId<system::Decimal>());
    QCOMPARE(v.value<system::Decimal>().units, 300);
    QCOMPARE(v.value<system::Decimal>().scale, 3);
    QCOMPARE(v.value<system::Decimal>().toString(), QStringLiteral("0.300"));
}

// Each row holds text with a character ISO8859_1 cannot hold. "named" is the first such character,
// e.g. "€" in "Preço: 5 €", where ç is allowed.
void TestFirebird::textOutsideCharsetIsRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("param");
    QTest::addColumn<QString>("named");  // the character the message names
    QTest::newRow("varchar parameter") << "INSERT INTO TIPOS (ID, VC) VALUES (1, ?)" << QVariant(QStringLiteral("5 €"))
                                       << "€";
    QTest::newRow("blob parameter") << "INSERT INTO TIPOS (ID, TX) VALUES (1, ?)"
                                    << QVariant(QStringLiteral("Preço: 5 €")) << "€";
    QTest::newRow("sql literal") << "INSERT INTO TIPOS (ID, VC) VALUES (1, '5 €')" << QVariant() << "€";
    // The emoji is one character but two UTF-16 code units, and the message must quote both units
    // together.
    QTest::newRow("emoji") << "INSERT INTO TIPOS (ID, VC) VALUES (1, ?)" << QVariant(QStringLiteral("ok 😀 ω")) << "😀";
    QTest::newRow("greek letter") << "INSERT INTO TIPOS (ID, VC) VALUES (1, ?)" << QVariant(QStringLiteral("ωμέγα"))
                                  << "ω";
}

// The refusal comes from the wrapper, not the engine: isDatabaseError is false and gdsCode is 0.
// It applies both to bound values and to literals in the SQL text.
void TestFirebird::textOutsideCharsetIsRefused()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, param);
    QFETCH(QString, named);
    auto& att = m_db->attachment();
    auto tra = att.startTransaction();
    try {
        auto st = att.prepare(*tra, sql);
        if (param.isValid()) st->setParam(0, param);
        st->execute(*tra);
        QFAIL("text outside ISO8859_1 was accepted");
    } catch (const firebird::Error& e) {
        QVERIFY(!e.isDatabaseError());
        QCOMPARE(e.gdsCode(), 0);
        QVERIFY2(e.message().contains(QStringLiteral("ISO8859_1")), qPrintable(e.message()));
        // The character named whole, never half of it.
        QVERIFY2(e.message().contains(QLatin1Char('"') + named + QLatin1Char('"')), qPrintable(e.message()));
    }
    // The transaction is still usable and holds nothing.
    tra->commit();
    // Committing shows the transaction survived the refusal, and the count shows nothing was
    // written.
    QCOMPARE(countRows(att), 0);
}

// Unlike the charset check, over-length text is refused by the engine. 41 characters into
// VARCHAR(40) gives SQLCODE -303 with a truncation message, and the transaction can still commit
// with no rows.
void TestFirebird::tooLongTextIsRefused()
{
    auto& att = m_db->attachment();
    auto tra = att.startTransaction();
    try {
        att.executeImmediate(*tra, QStringLiteral("INSERT INTO TIPOS (ID, VC) VALUES (1, ?)"), {QString(41, QLatin1Char('x'))});
        QFAIL("a 41-character text went into VARCHAR(40)");
    } catch (const firebird::Error& e) {
        QVERIFY(e.isDatabaseError());
        QCOMPARE(e.sqlCode(), -303);
        QVERIFY2(e.message().contains(QStringLiteral("truncation")), qPrintable(e.message()));
    }
    tra->commit();
    QCOMPARE(countRows(att), 0);
}

// A cancel that comes when nothing runs on the attachment (the server's
// watchdog sends one just as a statement ends) stops nothing that runs
// afterwards.
void TestFirebird::aCancelThatCameLateStopsNothing()
{
    // Uses a separate attachment and cancels it while it runs nothing. The following triple cross
    // join of RDB$FIELDS must still run to its count, not be stopped by the earlier cancel.
    auto att = m_db->attach();
    att->cancelOperation();
    auto tra = att->startTransaction(true);
    auto st = att->prepare(*tra, QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C"));
    auto rs = st->open(*tra);
    QVERIFY(rs->next());
    QVERIFY(rs->int64At(0) > 0);
}

// Opens two transactions on one attachment, each inserting its own row, to show that each has its
// own view of the data and its own outcome.
void TestFirebird::transactionsAreIndependent()
{
    auto& att = m_db->attachment();
    auto first = att.startTransaction();
    auto second = att.startTransaction();
    att.executeImmediate(*first, QStringLiteral("INSERT INTO TIPOS (ID, VC) VALUES (1, 'primeira')"));
    att.executeImmediate(*second, QStringLiteral("INSERT INTO TIPOS (ID, VC) VALUES (2, 'segunda')"));

    // Read committed: neither sees the other's work before it commits.
    {
        auto st = att.prepare(*second, QStringLiteral("SELECT COUNT(*) FROM TIPOS WHERE ID = 1"));
        auto rs = st->open(*second);
        QVERIFY(rs->next());
        // Before first commits, second cannot see row 1.
        QCOMPARE(rs->int64At(0), 0);
    }
    first->commit();
    // Commit ends the transaction; the other one stays active.
    QVERIFY(!first->isActive());
    QVERIFY(second->isActive());
    {
        auto st = att.prepare(*second, QStringLiteral("SELECT COUNT(*) FROM TIPOS"));
        auto rs = st->open(*second);
        QVERIFY(rs->next());
        // After first commits, second sees row 1 next to its own uncommitted row 2.
        QCOMPARE(rs->int64At(0), 2);  // its own row and the committed one
    }
    second->rollback();
    // Rolling back second removes row 2, leaving only the row first committed.
    QCOMPARE(countRows(att), 1);
    QCOMPARE(selectOne(att, QStringLiteral("SELECT VC FROM TIPOS")), QVariant(QStringLiteral("primeira")));

    // A transaction dropped without commit takes its work with it.
    {
        // third goes out of scope without commit or rollback, and its insert is undone along with
        // it.
        auto third = att.startTransaction();
        att.executeImmediate(*third, QStringLiteral("INSERT INTO TIPOS (ID) VALUES (3)"));
    }
    QCOMPARE(countRows(att), 1);
    // Committing a transaction that has already ended throws instead of succeeding twice.
    QVERIFY_THROWS_EXCEPTION(firebird::Error, first->commit());
}

// A NULL ID lets the trigger TIPOS_BI take the next value of GEN_TIPOS, and RETURNING hands that
// key back through output().
void TestFirebird::returningGivesTriggerKey()
{
    auto& att = m_db->attachment();
    auto tra = att.startTransaction();
    auto st = att.prepare(*tra, QStringLiteral("INSERT INTO TIPOS (ID, VC) VALUES (?, ?) RETURNING ID"));
    st->setParam(0, QVariant());
    st->setParam(1, QStringLiteral("a"));
    st->execute(*tra);
    QCOMPARE(st->output().size(), 1);
    const int firstKey = st->output()[0].toInt();
    QVERIFY(firstKey > 0);
    QCOMPARE(st->affectedRows(), 1);

    // Parameter 0 keeps its NULL from the previous run, so only the text changes. The trigger
    // gives the next sequence value, firstKey + 1.
    st->setParam(1, QStringLiteral("b"));
    st->execute(*tra);
    QCOMPARE(st->output()[0].toInt(), firstKey + 1);

    // Parameter values persist between executes: here the key changes and "b" is reused.
    st->setParam(0, 1000);  // an explicit key is kept
    st->execute(*tra);
    QCOMPARE(st->output()[0].toInt(), 1000);

    // UPDATE ... RETURNING that finds no row: nothing changed, and it says so.
    auto upd = att.prepare(*tra, QStringLiteral("UPDATE TIPOS SET VC = 'x' WHERE ID = ? RETURNING ID"));
    upd->setParam(0, 99999);
    upd->execute(*tra);
    QCOMPARE(upd->affectedRows(), 0);
    upd->setParam(0, 1000);
    upd->execute(*tra);
    QCOMPARE(upd->affectedRows(), 1);
    QCOMPARE(upd->output()[0].toInt(), 1000);
    tra->commit();
}

// An executable procedure is prepared as StatementKind::ExecProcedure, and its output parameters
// appear as columns. Running it once fills output() with one value per column.
void TestFirebird::executableProcedureOutput()
{
    auto& att = m_db->attachment();
    auto tra = att.startTransaction();
    auto st = att.prepare(*tra, QStringLiteral("EXECUTE PROCEDURE P_SOMA(?, ?)"));
    QCOMPARE(st->kind(), firebird::StatementKind::ExecProcedure);
    QCOMPARE(st->columns().size(), 2);
    QCOMPARE(st->columns()[0].alias, QStringLiteral("TOTAL"));
    st->setParam(0, 2);
    st->setParam(1, QVariant::fromValue(system::Decimal{1050, 2}));
    st->execute(*tra);
    QCOMPARE(st->output().size(), 2);
    // 2 + 10.50 gives 12.50 at the NUMERIC(15,2) scale of TOTAL, and TEXTO joins 'soma de ' with
    // A, giving "soma de 2".
    QCOMPARE(st->output()[0].value<system::Decimal>().toString(), QStringLiteral("12.50"));
    QCOMPARE(st->output()[1].toString(), QStringLiteral("soma de 2"));

    // P_RECUSA raises E_RECUSADO. It must arrive as isc_except carrying the exception's own
    // accented text.
    auto refused = att.prepare(*tra, QStringLiteral("EXECUTE PROCEDURE P_RECUSA"));
    try {
        refused->execute(*tra);
        QFAIL("the procedure's exception did not arrive");
    } catch (const firebird::Error& e) {
        QVERIFY(e.isDatabaseError());
        QCOMPARE(e.gdsCode(), long(isc_except));
        // The exception's own text, accents included.
        QVERIFY2(e.message().contains(QStringLiteral("Operação inválida: saldo insuficiente")), qPrintable(e.message()));
    }
}

// A selectable procedure is queried like a table, so the statement returns rows and is reopened
// with a new N on each pass.
void TestFirebird::selectableProcedureRows()
{
    auto& att = m_db->attachment();
    auto tra = att.startTransaction(true);
    auto st = att.prepare(*tra, QStringLiteral("SELECT NUMERO, DOBRO FROM P_SERIE(?) ORDER BY NUMERO DESC"));
    QVERIFY(st->returnsRows());
    // N = 0 yields no rows, N = 1 yields one, and N = 5 yields 5 down to 1 under ORDER BY DESC.
    for (const int n : {0, 1, 5}) {
        st->setParam(0, n);
        auto rs = st->open(*tra);
        // indexOf finds columns regardless of case ("dobro" finds DOBRO at 1), and returns -1 for
        // an unknown name.
        QCOMPARE(rs->indexOf(QStringLiteral("dobro")), 1);
        QCOMPARE(rs->indexOf(QStringLiteral("ausente")), -1);
        QList<int> got;
        while (rs->next()) {
            got << rs->valueAt(0).toInt();
            // DOBRO is BIGINT, so each value is a qlonglong twice NUMERO.
            QCOMPARE(rs->valueAt(1), QVariant(qlonglong(2 * got.last())));
        }
        QList<int> want;
        for (int i = n; i >= 1; --i) want << i;
        QCOMPARE(got, want);
        // Once exhausted, next keeps returning false instead of restarting.
        QVERIFY(!rs->next());  // stays at the end
    }
}

// A prepared statement runs many times with new values; results of one run
// never leak into the next (NULL after a value, shorter text after longer).
void TestFirebird::preparedStatementIsReused()
{
    // Runs one prepared INSERT three times, changing every parameter each time. Values from one
    // run must not show through in the next.
    auto& att = m_db->attachment();
    auto tra = att.startTransaction();
    auto st = att.prepare(*tra, QStringLiteral("INSERT INTO TIPOS (ID, VC, N2, TX) VALUES (?, ?, ?, ?)"));
    const QVector<QVariantList> rows = {
        {1, QStringLiteral("um texto comprido"), QVariant::fromValue(system::Decimal{100, 2}), QStringLiteral("blob 1")},
        {2, QStringLiteral("ab"), QVariant(), QVariant()},
        {3, QVariant(), 2.5, QStringLiteral("blob 3")},
    };
    for (const auto& r : rows) {
        for (int i = 0; i < r.size(); ++i) st->setParam(i, r[i]);
        st->execute(*tra);
    }
    // The INSERT has four parameters (0 to 3), so index 4 is refused with an exception.
    QVERIFY_THROWS_EXCEPTION(firebird::Error, st->setParam(4, 1));
    tra->commit();

    auto rtra = att.startTransaction(true);
    auto sel = att.prepare(*rtra, QStringLiteral("SELECT ID, VC, N2, TX FROM TIPOS ORDER BY ID"));
    auto rs = sel->open(*rtra);
    QStringList got;
    // Each row is rendered as text, with NULL as "NULL" and decimals by their scaled text, so the
    // three rows compare as plain strings.
    while (rs->next()) {
        QStringList cells;
        for (int i = 0; i < 4; ++i) {
            const QVariant v = rs->valueAt(i);
            cells << (!v.isValid() ? QStringLiteral("NULL")
                      : v.userType() == qMetaTypeId<system::Decimal>() ? v.value<system::Decimal>().toString()
                                                               : v.toString());
        }
        got << cells.join(QLatin1Char('|'));
        // Raw access gives nothing for NULL, not what the previous row held.
        if (rs->isNull(1)) QCOMPARE(rs->textAt(1), QByteArray());
        if (rs->isNull(3)) QCOMPARE(rs->textAt(3), QByteArray());
    }
    // Row 2 shows "ab" after a longer text and NULL after 1.00. Row 3 shows 2.5 stored as 2.50,
    // and NULL text after "ab".
    QCOMPARE(got, QStringList({QStringLiteral("1|um texto comprido|1.00|blob 1"), QStringLiteral("2|ab|NULL|NULL"),
                               QStringLiteral("3|NULL|2.50|blob 3")}));
}

// Each row pairs a statement with the engine code it must fail with and a word of its message. The
// duplicate key relies on the row with ID 1 that the test inserts first.
void TestFirebird::databaseErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<long>("gdsCode");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("malformed") << "SELEC 1 FROM RDB$DATABASE" << long(isc_dsql_error) << "Token unknown";
    QTest::newRow("unknown table") << "SELECT * FROM NAO_EXISTE" << long(isc_dsql_error) << "NAO_EXISTE";
    QTest::newRow("duplicate key") << "INSERT INTO TIPOS (ID) VALUES (1)" << long(isc_unique_key_violation) << "TIPOS";
    QTest::newRow("not null") << "INSERT INTO TIPOS (ID, NN) VALUES (2, NULL)" << long(isc_not_valid) << "NN";
    QTest::newRow("division by zero") << "SELECT 1 / 0 FROM RDB$DATABASE" << long(isc_arith_except) << "divide";
}

// Commits row 1 first, so the duplicate-key insert collides and the row count afterwards can be
// checked.
void TestFirebird::databaseErrors()
{
    QFETCH(QString, sql);
    QFETCH(long, gdsCode);
    QFETCH(QString, messagePart);
    auto& att = m_db->attachment();
    {
        auto tra = att.startTransaction();
        att.executeImmediate(*tra, QStringLiteral("INSERT INTO TIPOS (ID) VALUES (1)"));
        tra->commit();
    }
    auto tra = att.startTransaction();
    try {
        auto st = att.prepare(*tra, sql);
        // Statements that return rows are opened and fetched once; the others are executed. Either
        // way the error must surface as a firebird::Error.
        if (st->returnsRows()) {
            auto rs = st->open(*tra);
            rs->next();
        } else {
            st->execute(*tra);
        }
        QFAIL("no error");
    } catch (const firebird::Error& e) {
        QVERIFY(e.isDatabaseError());
        QCOMPARE(e.gdsCode(), gdsCode);
        QVERIFY(e.sqlCode() < 0);
        QVERIFY2(e.message().contains(messagePart, Qt::CaseInsensitive), qPrintable(e.message()));
        // what() carries the same message as message(), in UTF-8.
        QCOMPARE(QString::fromUtf8(e.what()), e.message());
    }
    tra->rollback();
    // Rollback leaves only the setup row.
    QCOMPARE(countRows(att), 1);
}

// What a user is told of the engine's errors: a procedure's refusal is its
// own message alone (accents kept, none of the engine's lines); other
// errors a short sentence; the engine's text always kept as the details.
void TestFirebird::errorsAsUsersSeeThem_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("told");
    QTest::newRow("own message, nested procedure")
        << "EXECUTE PROCEDURE P_REQUISICAO(50)" << "Quantidade excede o estoque!!! Restam 10 unidades.";
    QTest::newRow("the exception's own text") << "EXECUTE PROCEDURE P_RECUSA" << "Operação inválida: saldo insuficiente";
    QTest::newRow("row held by another transaction") << "UPDATE TIPOS SET VC = 'b' WHERE ID = 1"
                                                      << "Este registro está sendo alterado em outra estação de "
                                                         "trabalho, e nada foi gravado. Aguarde um instante e tente "
                                                         "novamente.";
    QTest::newRow("duplicate key") << "INSERT INTO TIPOS (ID) VALUES (1)" << "Já existe um registro com este mesmo código.";
    QTest::newRow("not null") << "INSERT INTO TIPOS (ID, NN) VALUES (2, NULL)"
                              << "Um campo obrigatório não foi preenchido ou tem um valor não permitido.";
    QTest::newRow("a row others point to") << "DELETE FROM PAIS WHERE ID = 1"
                                           << "A operação não é permitida: há outros registros ligados a este.";
    QTest::newRow("pointing to a row not there")
        << "INSERT INTO FILHOS (ID, PAI) VALUES (2, 9)"
        << "Um cadastro escolhido para este registro (paciente, clínico, local, tipo, convênio ou outro) não existe "
           "mais: foi excluído em outra estação de trabalho. Escolha outro e grave de novo.";
    QTest::newRow("anything else") << "SELEC 1 FROM RDB$DATABASE" << "O banco de dados recusou a operação.";
}

// Commits row 1, then a second attachment updates it without committing, as another workstation
// would. A third attachment with a one-second lock timeout runs the statement, so the UPDATE of
// row 1 waits about a second and then fails.
void TestFirebird::errorsAsUsersSeeThem()
{
    QFETCH(QString, sql);
    QFETCH(QString, told);
    auto& att = m_db->attachment();
    {
        auto tra = att.startTransaction();
        att.executeImmediate(*tra, QStringLiteral("INSERT INTO TIPOS (ID, VC) VALUES (1, 'a')"));
        tra->commit();
    }
    // Another workstation holds row 1, and this one waits a second at most.
    auto other = m_db->attach();
    auto held = other->startTransaction();
    other->executeImmediate(*held, QStringLiteral("UPDATE TIPOS SET VC = 'outra' WHERE ID = 1"));
    firebird::ConnectParams p = m_db->params();
    p.lockTimeoutSeconds = 1;
    auto mine = firebird::Attachment::attach(p);
    auto tra = mine->startTransaction();
    try {
        mine->executeImmediate(*tra, sql);
        QFAIL("no error");
    } catch (const firebird::Error& e) {
        // describeError splits the error into a sentence for the user (text) and the engine's full
        // message (details).
        const firebird::ErrorText t = firebird::describeError(e);
        QCOMPARE(t.text, told);
        QCOMPARE(t.details, e.message());
        // None of these engine words may leak into the user's sentence.
        for (const char* engine : {"exception", "ERRO_OPERACAO", "E_RECUSADO", "At procedure", "line:"})
            QVERIFY2(!t.text.contains(QString::fromLatin1(engine)), qPrintable(t.text));
    }
    // Both transactions are rolled back so row 1 is free again and PAIS and FILHOS keep their
    // rows.
    tra->rollback();
    held->rollback();
}

// A value the engine refuses for a column (a required one left empty) is
// told naming the field as the window calls it, when the caller knows it;
// without that name the sentence stays general.
void TestFirebird::refusedValueNamesItsField()
{
    auto& att = m_db->attachment();
    auto tra = att.startTransaction();
    try {
        att.executeImmediate(*tra, QStringLiteral("INSERT INTO TIPOS (ID, NN) VALUES (2, NULL)"));
        QFAIL("no error");
    } catch (const firebird::Error& e) {
        QCOMPARE(firebird::refusedColumn(e.message()), QStringLiteral("NN"));
        const auto legenda = [](const QString& coluna) {
            return coluna == QLatin1String("NN") ? QStringLiteral("Nome Obrigatório") : QString();
        };
        const firebird::ErrorText t = firebird::describeError(e.message(), true, e.gdsCode(), legenda);
        QCOMPARE(t.text, QStringLiteral("O campo 'Nome Obrigatório' não foi preenchido ou tem um valor não permitido: "
                                        "corrija-o e grave novamente."));
        QCOMPARE(t.details, e.message());
        const auto semNome = [](const QString&) { return QString(); };
        QCOMPARE(firebird::describeError(e.message(), true, e.gdsCode(), semNome).text,
                 QStringLiteral("Um campo obrigatório não foi preenchido ou tem um valor não permitido."));
    }
    tra->rollback();
    // The name is read from the "validation error for column" text. A message of another kind
    // yields an empty string.
    QCOMPARE(firebird::refusedColumn(QStringLiteral("validation error for column NOME, value \"*** null ***\"")),
             QStringLiteral("NOME"));
    QCOMPARE(firebird::refusedColumn(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint")), QString());
}

// The second statement uses an unknown type, so runScript throws with that statement's text in the
// message. SCRIPT_OK stays created and SCRIPT_DEPOIS never runs, showing the script stops at the
// first failure.
void TestFirebird::scriptErrorNamesStatement()
{
    auto& att = m_db->attachment();
    const QString script = QStringLiteral(
        "CREATE TABLE SCRIPT_OK (X INTEGER);\n"
        "-- the broken one\n"
        "CREATE TABLE SCRIPT_RUIM (X INTEIRO);\n"
        "CREATE TABLE SCRIPT_DEPOIS (X INTEGER);\n");
    try {
        firebird::runScript(att, script);
        QFAIL("the script ran");
    } catch (const firebird::Error& e) {
        QVERIFY(e.isDatabaseError());
        QVERIFY2(e.message().contains(QStringLiteral("CREATE TABLE SCRIPT_RUIM")), qPrintable(e.message()));
    }
    const QString exists = QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?");
    QCOMPARE(selectOne(att, exists, {QStringLiteral("SCRIPT_OK")}), QVariant(qlonglong(1)));
    QCOMPARE(selectOne(att, exists, {QStringLiteral("SCRIPT_DEPOIS")}), QVariant(qlonglong(0)));
}

void TestFirebird::missingDatabase_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("missing file") << "nao-existe.fdb";
    QTest::newRow("missing folder") << "pasta/nao-existe.fdb";
}

// Attaching to a missing file, or to a file in a missing folder, must fail with the path in the
// message and must not create the file. An empty database path must fail too.
void TestFirebird::missingDatabase()
{
    QFETCH(QString, relativePath);
    const QString path = m_db->dirPath() + QLatin1Char('/') + relativePath;
    firebird::ConnectParams p;
    p.database = path;
    try {
        firebird::Attachment::attach(p);
        QFAIL("attached to a database that does not exist");
    } catch (const firebird::Error& e) {
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
    }
    QVERIFY(!QFileInfo::exists(path));

    p.database.clear();
    QVERIFY_THROWS_EXCEPTION(firebird::Error, firebird::Attachment::attach(p));
}

// create on the path of the shared database must refuse. The file's size and modification time
// must stay the same, and the table must remain readable.
void TestFirebird::createRefusesExistingFile()
{
    const QFileInfo before(m_db->path());
    firebird::ConnectParams p = m_db->params();
    try {
        firebird::Attachment::create(p);
        QFAIL("created over an existing database");
    } catch (const firebird::Error& e) {
        QVERIFY2(e.message().contains(m_db->path()), qPrintable(e.message()));
    }
    const QFileInfo after(m_db->path());
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.lastModified(), before.lastModified());
    // The database is intact.
    QCOMPARE(countRows(m_db->attachment()), 0);
}

void TestFirebird::unreachableServer_data()
{
    QTest::addColumn<bool>("silentListener");
    QTest::newRow("closed port") << false;
    QTest::newRow("listener that never answers") << true;
}

void TestFirebird::unreachableServer()
{
    QFETCH(bool, silentListener);
    // A listening socket whose connections are never read: the TCP handshake
    // succeeds and then nothing answers.
    QTcpServer listener;
    quint16 port = 1;
    if (silentListener) {
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        port = listener.serverPort();
    }
    firebird::ConnectParams p;
    // The host/port:path form sends the attach through the network to that port, not to the
    // embedded engine.
    p.database = QStringLiteral("127.0.0.1/%1:/tmp/vitaro-nao-existe.fdb").arg(port);
    p.password = QStringLiteral("qualquer");
    p.connectTimeoutSeconds = 1;  // the shortest there is: the silent listener takes all of it
    QElapsedTimer timer;
    timer.start();
    try {
        firebird::Attachment::attach(p);
        QFAIL("attached to a server that is not there");
    } catch (const firebird::Error& e) {
        QVERIFY(e.isDatabaseError());
        QVERIFY(e.gdsCode() != 0);
        QVERIFY(!e.message().isEmpty());
        // The user reads a sentence, the engine's text stays for the details.
        const firebird::ErrorText t = firebird::describeError(e);
        QCOMPARE(t.text, QStringLiteral("Sem conexão com o banco de dados: a conexão caiu ou não pôde ser feita. Tente "
                                        "a operação novamente."));
        QCOMPARE(t.details, e.message());
    }
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
}

// Needs a real server process and is skipped when there is none. It creates a database on the
// server and detaches, then shows a plain attach works before trying the wrong password.
void TestFirebird::wrongPasswordOnServer()
{
    if (!TestServer::available()) QSKIP("no Firebird server program here (package firebird3.0-server)");
    TestServer server;
    QVERIFY2(server.isValid(), qPrintable(server.errorString()));

    // The right password creates and opens a database on the server.
    firebird::ConnectParams p = server.params(QStringLiteral("login.fdb"));
    firebird::Attachment::create(p)->detach();
    QVERIFY(firebird::Attachment::attach(p)->isAttached());

    p.password = QStringLiteral("senha-errada");
    QElapsedTimer timer;
    timer.start();
    try {
        firebird::Attachment::attach(p);
        QFAIL("attached with a wrong password");
    } catch (const firebird::Error& e) {
        QVERIFY(e.isDatabaseError());
        // A wrong password fails with isc_login, and does so well within 20 seconds.
        QCOMPARE(e.gdsCode(), long(isc_login));
    }
    QVERIFY(timer.elapsed() < 20000);

    // A file that is not on the server is reported, not created.
    p = server.params(QStringLiteral("nao-existe.fdb"));
    QVERIFY_THROWS_EXCEPTION(firebird::Error, firebird::Attachment::attach(p));
    QVERIFY(!QFileInfo::exists(server.dirPath() + QStringLiteral("/nao-existe.fdb")));
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestFirebird)
#include "tst_firebird.moc"
