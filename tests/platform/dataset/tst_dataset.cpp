// The client dataset against a real embedded database: parameters, opening
// and closing, states, save-or-drop on moves, locate, client orders, the
// change log applied through a table provider (where-all, reconcile), number
// and text rules at assignment, in-memory datasets and notifications.

#include "platform/dataset/DataSet.h"
#include "platform/firebird/Firebird.h"
#include "platform/dataset/Provider.h"
#include "platform/firebird/Script.h"
#include "tests/fixtures/Queries.h"
#include "tests/fixtures/TestDatabase.h"
#include "platform/dataset/Collation.h"
#include "platform/dataset/TextSearch.h"

#include <QtTest>

#include <malloc.h>
#ifdef __SANITIZE_ADDRESS__
// From the AddressSanitizer runtime (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace vitaro;
using namespace vitaro::dataset;
using vitaro::test::TestDatabase;

namespace {

// Tables of our own beside the schema: every column type, a column with a
// default, and a selectable procedure that writes.
const char* const kExtraSchema = R"SQL(
CREATE TABLE TST_TIPOS (
    ID INTEGER NOT NULL PRIMARY KEY,
    SI SMALLINT,
    I  INTEGER,
    N2 NUMERIC(15,2),
    D  DOUBLE PRECISION,
    DT DATE,
    TM TIME,
    VC VARCHAR(20),
    CH CHAR(2),
    TX BLOB SUB_TYPE TEXT
);
CREATE TABLE TST_FLAG (
    ID   INTEGER NOT NULL PRIMARY KEY,
    NOME VARCHAR(20),
    FLAG CHAR(1) DEFAULT 'N'
);
CREATE TABLE TST_NOTAS (
    TX BLOB SUB_TYPE TEXT,
    BL BLOB SUB_TYPE BINARY
);
CREATE SEQUENCE GEN_TST_FLAG;
SET TERM ^ ;
CREATE TRIGGER TST_FLAG_BI FOR TST_FLAG BEFORE INSERT AS
BEGIN
    IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR GEN_TST_FLAG;
END^
CREATE PROCEDURE TST_NUMERA RETURNS (N INTEGER) AS
BEGIN
    INSERT INTO TST_FLAG (NOME) VALUES ('numerado') RETURNING ID INTO :N;
    SUSPEND;
END^
SET TERM ; ^
)SQL";

// A dataset with its provider, wired like the data module's chains: changes
// apply at once after post and delete, cancel discards the log, and refused
// changes are recorded and answered with `answer`.
struct Chain {
    // The provider is declared before ds, so ds is destroyed first and never outlives the provider
    // it points to.
    std::unique_ptr<LocalProvider> provider;
    std::unique_ptr<DataSet> ds;
    // Each reconcile call appends one entry here, in the order the errors were reported; tests
    // compare it against kindOf values.
    QList<int> kinds;  // UpdateKind of each reconcile error
    QStringList messages;
    // This is the handler's return value. Cancel, the default, makes the dataset undo the refused
    // change; tests set Correct to keep editing it.
    ReconcileAction answer = ReconcileAction::Cancel;
    // This lets a test act on the dataset from inside the reconcile handler, for example closing
    // or reopening it mid-apply.
    std::function<void(DataSet&)> onError;  // runs inside the reconcile handler

    DataSet& operator*() { return *ds; }
    DataSet* operator->() { return ds.get(); }
    // The name must exist: the pointer fieldByName returns is dereferenced as it is.
    Field& operator[](const QString& name) { return *ds->fieldByName(name); }
};

// Turns an UpdateKind into an int, so the expected and recorded kinds compare as QList<int> and
// print in QCOMPARE failures.
int kindOf(UpdateKind k) { return int(k); }

QString repeat(QChar c, int n) { return QString(n, c); }

// An in-memory dataset of one text column NOME holding two blank rows, the
// second current: enough rows for the links and hooks to be moved along.
void twoBlankNames(DataSet& ds)
{
    // Size 20 limits the texts; createDataSet then makes the dataset active and empty with no
    // provider behind it.
    ds.declareField({QStringLiteral("NOME"), FieldType::String, 20});
    ds.createDataSet();
    ds.append();
    ds.post();
    ds.append();
    ds.post();
}

}  // namespace

// The tests run against one embedded database for the whole run. init empties the tables before
// each test, and chain builds a provider and dataset pair over the shared Connection.
class TestDataSet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void parseSql_data();
    void parseSql();
    void parametersAgainstDatabase_data();
    void parametersAgainstDatabase();
    void declaredParameterTypes_data();
    void declaredParameterTypes();
    void parametersSurviveCloseAndTextSwap();

    void openAndClose();
    void failedOpenLeavesDataSetClosed_data();
    void failedOpenLeavesDataSetClosed();
    void nullReads_data();
    void nullReads();
    void declaredFieldsReadNullWhenClosedOrEmpty();
    void declaredFieldsTakeColumnsWhole_data();
    void declaredFieldsTakeColumnsWhole();
    void valuesOfAProviderConvertedAsTheirFieldsAsk_data();
    void valuesOfAProviderConvertedAsTheirFieldsAsk();
    void duplicateColumnNames();

    void editOnEmptyDataSetAppends();
    void appendThenCancelReturnsToPreviousRow();
    void postAndCancelWhileBrowsingDoNothing();
    void deleteRules();
    void assignOnlyWhileEditing();
    void modifiedRules_data();
    void modifiedRules();
    void requiredField_data();
    void requiredField();
    void saveOrDropBeforeMove_data();
    void saveOrDropBeforeMove();

    void locate_data();
    void locate();
    void clientOrderByFields();
    void clientOrderSetBeforeFirstOpen();
    void portugueseOrder_data();
    void portugueseOrder();
    void portugueseOrderOfEveryCharacter();
    void searchOfEveryCharacterAlikeInDatabaseAndClient();
    void insertedRowTakesItsPlaceByReturnedKey();

    void insertTakesKeyFromTrigger();
    void insertListsOnlyValuedColumns();
    void updateSetsOnlyChangedColumns_data();
    void updateSetsOnlyChangedColumns();
    void whereAll_data();
    void whereAll();
    void refusedInsertVanishes();
    void refusedChangeEditedAgain_data();
    void refusedChangeEditedAgain();
    void changeTouchingTwoRowsRefused();
    void changeWithoutWhereRefused();
    void changeLogAppliedInOneTransaction();
    void reconcileHandlerMayCloseDataSet();

    void numericRoundsAtAssignment_data();
    void numericRoundsAtAssignment();
    void numericWhereColumnMatchesDatabase();
    void textCutToSize();
    void characterOutsideLatin1Refused();
    void integerRange_data();
    void integerRange();

    void inMemoryDataSet();

    void notifications_data();
    void notifications();
    void disabledControlsNotifyOnceOnRelease();
    void dataSourceHook();
    void dispatchSurvivesCloseRebindAndDelete();

    void selectableProcedureMayWrite();
    void numberedTransaction();

    void cachedPatientsStayCompact();
    void longTextsKeptWhole_data();
    void longTextsKeptWhole();

private:
    // Runs one statement in a transaction of its own and commits it, so the change is visible to
    // every later reader, including the dataset under test.
    void run(const QString& sql, const QVector<QVariant>& params = {});
    QVariantList column(const QString& sql, const QVector<QVariant>& params = {});
    QVariant scalar(const QString& sql, const QVector<QVariant>& params = {});
    void addTipos(const QList<QPair<int, QString>>& rows);
    void addPaciente(const QString& codigo, const QString& nome, const QVariant& cor = {},
                     const QVariant& bairro = {});
    // An empty table name gives a read-only query with no apply or reconcile hooks. The where list
    // marks the fields used to locate rows in updates and deletes.
    std::unique_ptr<Chain> chain(const QString& table, const QString& sql, const QStringList& where);
    static QVariantList valuesOf(DataSet& ds, const QString& field);

    // This is created once in initTestCase; the per-test cleanup works on its attachment.
    std::unique_ptr<TestDatabase> m_db;
    // The dataset connection reuses the fixture's parameters, so datasets and fixture queries
    // reach the same database through different attachments.
    std::unique_ptr<Connection> m_conn;
};

// ---------------------------------------------------------------- fixture

void TestDataSet::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    // The extra tables, sequence, trigger and procedure are created once per run, not per test.
    firebird::runScript(m_db->attachment(), QString::fromUtf8(kExtraSchema));
    m_conn = std::make_unique<Connection>();
    m_conn->setParams(m_db->params());
}

void TestDataSet::cleanupTestCase()
{
    // The connection is dropped before the database fixture that it attaches to.
    m_conn.reset();
    m_db.reset();
}

void TestDataSet::init()
{
    // Every table a test writes is emptied before each test. LOCAISENCAMINHAMENTOS is not emptied;
    // the loop below fills it with fixed codes instead.
    for (const char* table : {"TIPOSDECONSULTAS", "PACIENTES", "TABELASRV", "AGENDAMENTO", "TST_FLAG", "TST_TIPOS", "TST_NOTAS"}) {
        run(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }
    // Keys from the trigger (101, 102, ...) never meet the codes the fixtures give.
    run(QStringLiteral("ALTER SEQUENCE GEN_TIPOSDECONSULTAS RESTART WITH 100"));
    // The referral places the trips' SETOR names (a key holds it to them).
    for (int setor = 1; setor <= 3; ++setor)
        run(QStringLiteral("UPDATE OR INSERT INTO LOCAISENCAMINHAMENTOS (CODIGO, NOME) VALUES (?, 'LOCAL') MATCHING (CODIGO)"),
            {setor});
}

// The rows of each fixture insert are committed one statement at a time.
void TestDataSet::run(const QString& sql, const QVector<QVariant>& params)
{
    auto& att = m_db->attachment();
    auto tra = att.startTransaction();
    try {
        att.executeImmediate(*tra, sql, params);
    } catch (const firebird::Error& e) {
        qWarning("%s", e.what());  // names the fixture statement that failed
        throw;
    }
    // This is reached only when the statement succeeded; on an error the warning names the
    // statement and the exception goes on to the test.
    tra->commit();
}

QVariantList TestDataSet::column(const QString& sql, const QVector<QVariant>& params)
{
    return test::selectColumn(m_db->attachment(), sql, params);
}

QVariant TestDataSet::scalar(const QString& sql, const QVector<QVariant>& params)
{
    const QVariantList values = column(sql, params);
    // A query that returns no rows gives an invalid QVariant, so tests can compare an absent row
    // or value directly.
    return values.isEmpty() ? QVariant() : values.first();
}

void TestDataSet::addTipos(const QList<QPair<int, QString>>& rows)
{
    // Each pair is an insert of its own, so one failing row names itself in the warning from run.
    for (const auto& [codigo, nome] : rows) {
        run(QStringLiteral("INSERT INTO TIPOSDECONSULTAS (CODIGO, NOME) VALUES (?, ?)"), {codigo, nome});
    }
}

void TestDataSet::addPaciente(const QString& codigo, const QString& nome, const QVariant& cor, const QVariant& bairro)
{
    // cor and bairro stay invalid QVariants when not given, for the columns the caller does not
    // care about.
    run(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME, COR, BAIRRORESIDENCIAL) VALUES (?, ?, ?, ?)"),
        {codigo, nome, cor, bairro});
}

std::unique_ptr<Chain> TestDataSet::chain(const QString& table, const QString& sql, const QStringList& where)
{
    // Provider and dataset are named DP and TB plus the table, as the data module names its
    // chains.
    auto c = std::make_unique<Chain>();
    c->provider = std::make_unique<LocalProvider>(QStringLiteral("DP") + table, m_conn.get(), table);
    c->ds = std::make_unique<DataSet>(nullptr, QStringLiteral("TB") + table);
    c->ds->setProvider(c->provider.get());
    c->ds->setCommandText(sql);
    for (const QString& w : where) c->ds->fieldSettings(w).inWhere = true;
    if (!table.isEmpty()) {
        // This raw pointer is used because the handler is stored inside the dataset that the Chain
        // owns. The Chain lives on the heap, so the pointer stays valid after the unique_ptr is
        // returned.
        Chain* raw = c.get();
        // Every post and every delete applies the whole log at once, with 0 as the argument. A
        // refused change therefore reaches onReconcileError before post or deleteRecord returns.
        c->ds->afterPost = [](DataSet& d) { d.applyUpdates(0); };
        c->ds->afterDelete = [](DataSet& d) { d.applyUpdates(0); };
        // Cancel also throws away any logged changes, so nothing cancelled is applied later.
        c->ds->afterCancel = [](DataSet& d) { d.cancelUpdates(); };
        // The handler records the error first, then runs onError, then returns answer. onError can
        // close the dataset after the error is already recorded.
        c->ds->onReconcileError = [raw](DataSet& d, const UpdateError& e, UpdateKind k) {
            raw->kinds << kindOf(k);
            raw->messages << e.message;
            if (raw->onError) raw->onError(d);
            return raw->answer;
        };
    }
    return c;
}

// Every value of a field in the current order; the current record is kept.
QVariantList TestDataSet::valuesOf(DataSet& ds, const QString& field)
{
    // recNo is -1 on an empty dataset, so the position is restored only when there was a current
    // row.
    const int saved = ds.recNo();
    QVariantList out;
    // This walks in the current order, client or fetch. Moving saves or drops an edit in progress,
    // so callers use it while browsing.
    for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName(field)->value();
    if (saved >= 0) ds.setRecNo(saved);
    return out;
}

// ---------------------------------------------------------------- parameters

void TestDataSet::parseSql_data()
{
    // text is what a user writes, sql the statement sent with ? marks, and names the placeholder
    // at each ? in order.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");

    // The colon in '14:30' sits inside a quoted literal and is no placeholder.
    QTest::newRow("quoted literal") << "WHERE HORA BETWEEN '14:30' AND '15:00' AND D = :D"
                                    << "WHERE HORA BETWEEN '14:30' AND '15:00' AND D = ?" << QStringList{"D"};
    // A doubled quote keeps the literal open, so ":N" inside 'D''Ávila :N' stays text and only :M
    // is a parameter.
    QTest::newRow("doubled quote") << "WHERE N = 'D''Ávila :N' AND M = :M" << "WHERE N = 'D''Ávila :N' AND M = ?"
                                   << QStringList{"M"};
    QTest::newRow("quoted identifier") << "SELECT \"DATA NASC\", \":NAO\" FROM T WHERE C = :C"
                                       << "SELECT \"DATA NASC\", \":NAO\" FROM T WHERE C = ?" << QStringList{"C"};
    QTest::newRow("line comment") << "SELECT 1 -- :NAO\nFROM T WHERE C = :C" << "SELECT 1 -- :NAO\nFROM T WHERE C = ?"
                                  << QStringList{"C"};
    QTest::newRow("block comment") << "SELECT /* :NAO\n:TAMBEM */ 1 FROM T WHERE C=:C"
                                   << "SELECT /* :NAO\n:TAMBEM */ 1 FROM T WHERE C=?" << QStringList{"C"};
    QTest::newRow("in brackets") << "WHERE E = (:ESTABELECIMENTO)" << "WHERE E = (?)"
                                 << QStringList{"ESTABELECIMENTO"};
    // Each occurrence gets its own ? and keeps its name as written, so positions lists NOME and
    // nome separately.
    QTest::newRow("repeated in any case") << "WHERE A = :NOME OR B = :nome" << "WHERE A = ? OR B = ?"
                                          << QStringList{"NOME", "nome"};
    QTest::newRow("underscore and digits") << "WHERE D BETWEEN :DATA_1 AND :DATA_2" << "WHERE D BETWEEN ? AND ?"
                                           << QStringList{"DATA_1", "DATA_2"};
    // An unterminated literal runs to the end of the text, so ":Y" inside it is not taken as a
    // parameter.
    QTest::newRow("unterminated literal") << "WHERE A = 'x :Y" << "WHERE A = 'x :Y" << QStringList{};
}

void TestDataSet::parseSql()
{
    QFETCH(QString, text);
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    const ParsedSql parsed = dataset::parseSql(text);
    QCOMPARE(parsed.sql, sql);
    QCOMPARE(parsed.positions, names);
}

void TestDataSet::parametersAgainstDatabase_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariantList>("expected");
    QTest::addColumn<QString>("firstField");

    // The three rows below are: 1 on 01/03 at 14:45, 2 on 01/03 at 16:00, and 3 on 02/03 at 14:30.
    const QString base = QStringLiteral("SELECT SEQUENCIAL FROM AGENDAMENTO ");
    // Only row 1 is on 01/03 between 14:30 and 15:00. Row 3 is at 14:30 but on another day.
    QTest::newRow("quoted time literal")
        << base + "WHERE HORA BETWEEN '14:30' AND '15:00' AND DATA = :DATA ORDER BY 1" << "DATA"
        << QVariant(QDate(2024, 3, 1)) << QVariantList{1} << "SEQUENCIAL";
    QTest::newRow("literal with colon and accent")
        << base + "WHERE DESTINO IN ('Não Consta', 'Hospital: ala 2') AND SETOR = :SETOR ORDER BY 1" << "SETOR"
        << QVariant(2) << QVariantList{2} << "SEQUENCIAL";
    // The quoted alias becomes the field name with its space, so the first field is "DATA NASC";
    // ANA is the patient of row 3.
    QTest::newRow("quoted identifier")
        << "SELECT SEQUENCIAL AS \"DATA NASC\" FROM AGENDAMENTO WHERE PACIENTE = :P ORDER BY 1" << "P"
        << QVariant(QStringLiteral("ANA")) << QVariantList{3} << "DATA NASC";
    // :X and :Y sit inside comments and need no value. Only S is bound, and SETOR >= 2 gives rows
    // 2 and 3.
    QTest::newRow("comments") << base + "/* WHERE SETOR = :X */ WHERE SETOR >= :S -- AND SETOR < :Y\nORDER BY 1"
                              << "S" << QVariant(2) << QVariantList{2, 3} << "SEQUENCIAL";
    // JOSÉ is the patient of row 1 and the companion of rows 1 and 2. One value must reach both
    // places.
    QTest::newRow("repeated name binds both places")
        << base + "WHERE PACIENTE = :NOME OR ACOMPANHANTE = :NOME ORDER BY 1" << "NOME"
        << QVariant(QStringLiteral("JOSÉ")) << QVariantList{1, 2} << "SEQUENCIAL";
    // The parameter is set under a different case than written in the text, so parameter lookup
    // ignores case.
    QTest::newRow("name set in another case") << base + "WHERE DATA = :DataInicial ORDER BY 1" << "DATAINICIAL"
                                              << QVariant(QDate(2024, 3, 2)) << QVariantList{3} << "SEQUENCIAL";
    // An empty param column means nothing is set. The unset parameter goes as NULL, and SETOR =
    // NULL matches no row.
    QTest::newRow("unset is NULL") << base + "WHERE SETOR = :S ORDER BY 1" << "" << QVariant() << QVariantList{}
                                   << "SEQUENCIAL";
    QTest::newRow("in brackets") << base + "WHERE SETOR = (:ESTABELECIMENTO) ORDER BY 1" << "ESTABELECIMENTO"
                                 << QVariant(3) << QVariantList{3} << "SEQUENCIAL";
    // Typed text for a date placeholder is day first, as users type it.
    QTest::newRow("date given as typed text") << base + "WHERE DATA = :DATA ORDER BY 1" << "DATA"
                                              << QVariant(QStringLiteral("01/03/2024")) << QVariantList{1, 2}
                                              << "SEQUENCIAL";
}

void TestDataSet::parametersAgainstDatabase()
{
    QFETCH(QString, sql);
    QFETCH(QString, param);
    QFETCH(QVariant, value);
    QFETCH(QVariantList, expected);
    QFETCH(QString, firstField);

    const QString insert = QStringLiteral(
        "INSERT INTO AGENDAMENTO (SEQUENCIAL, DATA, HORA, PACIENTE, DESTINO, SETOR, ACOMPANHANTE) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    run(insert, {1, QDate(2024, 3, 1), QTime(14, 45), "JOSÉ", "Não Consta", 1, "JOSÉ"});
    run(insert, {2, QDate(2024, 3, 1), QTime(16, 0), "MARIA", "Hospital: ala 2", 2, "JOSÉ"});
    run(insert, {3, QDate(2024, 3, 2), QTime(14, 30), "ANA", QVariant(), 3, QVariant()});

    // A read-only query: no table, so no apply hooks.
    auto q = chain(QString(), sql, {});
    if (!param.isEmpty()) q->ds->paramByName(param).setValue(value);
    q->ds->open();
    QCOMPARE(q->ds->field(0)->name(), firstField);
    QVariantList got;
    // Rows are read back as integers from field 0 in fetch order, which the ORDER BY 1 fixes.
    for (q->ds->first(); !q->ds->eof(); q->ds->next()) got << q->ds->field(0)->asInteger();
    QCOMPARE(got, expected);
}

void TestDataSet::declaredParameterTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("expected");

    // Short names for the three FieldType values the rows use.
    const int date = int(FieldType::Date), integer = int(FieldType::Integer), real = int(FieldType::Float);
    QTest::newRow("date text") << date << QVariant("31/12/2024") << true << QVariant(QDate(2024, 12, 31));
    QTest::newRow("date short year") << date << QVariant("5/3/24") << true << QVariant(QDate(2024, 3, 5));
    QTest::newRow("date impossible") << date << QVariant("31/02/2024") << false << QVariant();
    QTest::newRow("date not a date") << date << QVariant("amanhã") << false << QVariant();
    // A blank date mask is accepted and leaves the parameter with no value.
    QTest::newRow("date blank mask") << date << QVariant("  /  /    ") << true << QVariant();
    QTest::newRow("date from QDate") << date << QVariant(QDate(2024, 1, 2)) << true << QVariant(QDate(2024, 1, 2));
    QTest::newRow("integer text") << integer << QVariant(" 42 ") << true << QVariant(42);
    QTest::newRow("integer not a number") << integer << QVariant("4x") << false << QVariant();
    // 99999999999 does not fit 32 bits, so it is refused for Integer; the next row accepts it for
    // LargeInt.
    QTest::newRow("integer too large") << integer << QVariant("99999999999") << false << QVariant();
    QTest::newRow("large integer") << int(FieldType::LargeInt) << QVariant("99999999999") << true
                                   << QVariant(qlonglong(99999999999));
    // A comma decimal is accepted for a Float parameter: "4,5" becomes 4.5.
    QTest::newRow("float with comma") << real << QVariant("4,5") << true << QVariant(4.5);
    QTest::newRow("float not a number") << real << QVariant("quatro") << false << QVariant();
}

// A declared type converts at set time; a value that does not convert stops
// the caller there and leaves the parameter as it was.
void TestDataSet::declaredParameterTypes()
{
    QFETCH(int, type);
    QFETCH(QVariant, input);
    QFETCH(bool, ok);
    QFETCH(QVariant, expected);

    DataSet ds;
    ds.setCommandText(QStringLiteral("SELECT * FROM AGENDAMENTO WHERE X = :P"));
    // The type is declared under P before the lookup below uses lowercase "p", so declared
    // parameters are also found whatever the case.
    ds.params().declare(QStringLiteral("P"), FieldType(type));
    Param& p = ds.paramByName(QStringLiteral("p"));
    // A known prior value lets a refused set show that the parameter kept its old value.
    p.setValue(FieldType(type) == FieldType::Date ? QVariant(QDate(2020, 1, 1)) : QVariant(7));
    const QVariant before = p.value();
    if (ok) {
        p.setValue(input);
        QCOMPARE(p.value(), expected);
    } else {
        QVERIFY_THROWS_EXCEPTION(DataSetError, p.setValue(input));
        QCOMPARE(p.value(), before);
    }
}

void TestDataSet::parametersSurviveCloseAndTextSwap()
{
    const QString insert = QStringLiteral("INSERT INTO AGENDAMENTO (SEQUENCIAL, DATA) VALUES (?, ?)");
    run(insert, {1, QDate(2024, 3, 1)});
    run(insert, {2, QDate(2024, 3, 1)});
    run(insert, {3, QDate(2024, 3, 2)});
    const QString byDate = QStringLiteral("SELECT * FROM AGENDAMENTO WHERE DATA = :DATA ORDER BY SEQUENCIAL");
    auto c = chain(QStringLiteral("AGENDAMENTO"), byDate, {QStringLiteral("SEQUENCIAL")});
    // Declaring DATA as a date makes setAsString parse the text day first and refuse impossible
    // dates.
    c->ds->params().declare(QStringLiteral("DATA"), FieldType::Date);

    c->ds->paramByName(QStringLiteral("DATA")).setAsString(QStringLiteral("01/03/2024"));
    c->ds->open();
    // Rows 1 and 2 are on 01/03/2024.
    QCOMPARE(c->ds->recordCount(), 2);
    c->ds->close();
    c->ds->open();
    QCOMPARE(c->ds->recordCount(), 2);  // the value survived the close

    // "Show all" swaps the text; the search text comes back later.
    c->ds->close();
    // The "show all" text has no :DATA. Swapping back below finds the parameter still declared as
    // a date.
    c->ds->setCommandText(QStringLiteral("SELECT * FROM AGENDAMENTO ORDER BY SEQUENCIAL"));
    c->ds->open();
    QCOMPARE(c->ds->recordCount(), 3);
    c->ds->close();
    c->ds->setCommandText(byDate);
    // Still a date: text that is no date stops the caller here.
    QVERIFY_THROWS_EXCEPTION(DataSetError,
                             c->ds->paramByName(QStringLiteral("DATA")).setAsString(QStringLiteral("31/02/2024")));
    c->ds->paramByName(QStringLiteral("DATA")).setAsString(QStringLiteral("02/03/2024"));
    // The value is held as a QDate, not as the text it was set from.
    QCOMPARE(c->ds->paramByName(QStringLiteral("DATA")).value(), QVariant(QDate(2024, 3, 2)));
    c->ds->open();
    // Only row 3 is on 02/03/2024.
    QCOMPARE(valuesOf(*c->ds, QStringLiteral("SEQUENCIAL")), QVariantList{3});
}

// ---------------------------------------------------------------- open / close

void TestDataSet::openAndClose()
{
    addTipos({{1, "A"}, {2, "B"}, {3, "C"}});
    const QString sql = QStringLiteral("SELECT * FROM TIPOSDECONSULTAS ORDER BY CODIGO");
    auto c = chain(QStringLiteral("TIPOSDECONSULTAS"), sql, {QStringLiteral("CODIGO")});
    int opened = 0, closed = 0, posted = 0, cancelled = 0;
    QList<Field*> changes;
    // The hooks only count calls, so the test can tell an open or close from a repeated one and
    // see that close neither posts nor cancels.
    c->ds->afterOpen = [&](DataSet&) { ++opened; };
    c->ds->afterClose = [&](DataSet&) { ++closed; };
    c->ds->beforePost = [&](DataSet&) { ++posted; };
    c->ds->beforeCancel = [&](DataSet&) { ++cancelled; };
    // dataChanged carries the changed field, or nullptr when the whole record changed.
    connect(c->ds.get(), &DataSet::dataChanged, this, [&](Field* f) { changes << f; });

    c->ds->open();
    QVERIFY(c->ds->isActive());
    // A fresh open sits on the first row: recNo 0, bof true, eof false.
    QCOMPARE(c->ds->recNo(), 0);
    QCOMPARE((*c)["CODIGO"].asInteger(), 1);
    QVERIFY(c->ds->bof());
    QVERIFY(!c->ds->eof());
    // Open sends a single whole-record notification.
    QCOMPARE(changes, QList<Field*>{nullptr});
    c->ds->open();  // open while open: nothing
    QCOMPARE(opened, 1);

    // Close drops a pending edit silently: no post, no cancel, nothing written.
    c->ds->next();
    c->ds->edit();
    (*c)["NOME"].setValue(QStringLiteral("Mudado"));
    changes.clear();
    c->ds->close();
    QCOMPARE(c->ds->state(), DataSetState::Inactive);
    QCOMPARE(posted, 0);
    QCOMPARE(cancelled, 0);
    QCOMPARE(changes, QList<Field*>{nullptr});  // bound controls go blank
    // The database still has "B" for code 2, so close wrote nothing of the pending edit.
    QCOMPARE(scalar(QStringLiteral("SELECT NOME FROM TIPOSDECONSULTAS WHERE CODIGO = 2")), QVariant("B"));
    // Close also leaves no logged change behind.
    QCOMPARE(c->ds->changeCount(), 0);

    // Text and fields stay; the fields read NULL.
    QCOMPARE(c->ds->commandText(), sql);
    QVERIFY(c->ds->findField(QStringLiteral("NOME")));
    QVERIFY((*c)["NOME"].isNull());
    QCOMPARE((*c)["NOME"].asString(), QString());
    // Closed fields read as NULL: text as empty and integers as 0.
    QCOMPARE((*c)["CODIGO"].asInteger(), 0);
    c->ds->close();  // close while closed: nothing
    QCOMPARE(closed, 1);

    // Reopening reads the database again and starts on the first row.
    run(QStringLiteral("INSERT INTO TIPOSDECONSULTAS (CODIGO, NOME) VALUES (0, 'Zero')"));
    c->ds->open();
    // The row inserted while the dataset was closed is fetched, so reopening is a new read, not a
    // replay of the old cache.
    QCOMPARE(c->ds->recordCount(), 4);
    QCOMPARE((*c)["NOME"].asString(), QStringLiteral("Zero"));
    QCOMPARE(valuesOf(*c->ds, QStringLiteral("NOME")), (QVariantList{"Zero", "A", "B", "C"}));

    run(QStringLiteral("DELETE FROM TIPOSDECONSULTAS WHERE CODIGO = 0"));
    c->ds->last();
    // Refresh fetches again after the delete, giving 3 rows, and returns to the first row even
    // though the last one was current.
    c->ds->refresh();
    QCOMPARE(c->ds->recordCount(), 3);
    QCOMPARE(c->ds->recNo(), 0);
}

void TestDataSet::failedOpenLeavesDataSetClosed_data()
{
    QTest::addColumn<QString>("sql");
    // A declared field is written as NAME:type, with type "integer" or anything else for a
    // 40-character string.
    QTest::addColumn<QString>("declared");  // NAME:type of a declared field, or ""
    QTest::addColumn<bool>("databaseError");
    QTest::addColumn<QString>("goodSql");

    const QString all = QStringLiteral("SELECT * FROM TIPOSDECONSULTAS");
    QTest::newRow("syntax") << "SELECT * FORM TIPOSDECONSULTAS" << "" << true << all;
    QTest::newRow("unknown table") << "SELECT * FROM NAO_EXISTE" << "" << true << all;
    QTest::newRow("unknown column") << "SELECT NAO_EXISTE FROM TIPOSDECONSULTAS" << "" << true << all;
    // The cast of text names to INTEGER fails only while rows are fetched, so the error surfaces
    // during the fetch of open, not the prepare.
    QTest::newRow("conversion fails while fetching")
        << "SELECT CAST(NOME AS INTEGER) AS N FROM TIPOSDECONSULTAS" << "" << true
        << "SELECT CODIGO AS N FROM TIPOSDECONSULTAS";
    // No database error here: a declared field whose column is missing is refused by the dataset
    // itself with DataSetError.
    QTest::newRow("declared field missing") << "SELECT CODIGO FROM TIPOSDECONSULTAS" << "NOME:string" << false
                                            << "SELECT CODIGO, NOME FROM TIPOSDECONSULTAS";
    // The column is there, but its text values cannot become the declared integer.
    QTest::newRow("value does not fit the declared field")
        << "SELECT NOME FROM TIPOSDECONSULTAS" << "NOME:integer" << false << "SELECT CODIGO AS NOME FROM TIPOSDECONSULTAS";
}

void TestDataSet::failedOpenLeavesDataSetClosed()
{
    QFETCH(QString, sql);
    QFETCH(QString, declared);
    QFETCH(bool, databaseError);
    QFETCH(QString, goodSql);

    addTipos({{1, "Um"}, {2, "Dois"}, {3, "Três"}});
    auto q = chain(QString(), sql, {});
    if (!declared.isEmpty()) {
        const QStringList parts = declared.split(QLatin1Char(':'));
        q->ds->declareField({parts[0], parts[1] == "integer" ? FieldType::Integer : FieldType::String, 40});
    }
    int opened = 0;
    q->ds->afterOpen = [&](DataSet&) { ++opened; };
    if (databaseError) {
        try {
            q->ds->open();
            // Reached only if open returned normally, which no row here allows.
            QFAIL("the open succeeded");
        } catch (const firebird::Error& e) {
            QVERIFY(e.isDatabaseError());
            QVERIFY(!e.message().isEmpty());
        }
    } else {
        QVERIFY_THROWS_EXCEPTION(DataSetError, q->ds->open());
    }
    // Whatever the failure, the dataset is left closed, with no rows, no afterOpen call and NULL
    // fields.
    QVERIFY(!q->ds->isActive());
    QCOMPARE(q->ds->recordCount(), 0);
    QCOMPARE(opened, 0);
    if (q->ds->fieldCount() > 0) QVERIFY(q->ds->field(0)->isNull());

    // The same dataset then opens normally with a working text, so the failure left no half-open
    // state behind.
    q->ds->setCommandText(goodSql);
    q->ds->open();
    QCOMPARE(q->ds->recordCount(), 3);
    QCOMPARE(opened, 1);
}

void TestDataSet::nullReads_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("null");

    // Row 1 holds only its ID, so every column of every type is NULL.
    for (const char* f : {"SI", "I", "N2", "D", "DT", "TM", "VC", "CH", "TX"}) {
        QTest::addRow("NULL %s", f) << 1 << QString::fromLatin1(f) << true;
    }
    // An empty text is no NULL but reads as 0 and as the null date all the same.
    QTest::newRow("empty VC") << 2 << "VC" << false;
    QTest::newRow("empty TX") << 2 << "TX" << false;
}

void TestDataSet::nullReads()
{
    QFETCH(int, id);
    QFETCH(QString, field);
    QFETCH(bool, null);

    // Row 1 is all NULL but the key; row 2 has empty VC and TX texts.
    run(QStringLiteral("INSERT INTO TST_TIPOS (ID) VALUES (1)"));
    run(QStringLiteral("INSERT INTO TST_TIPOS (ID, VC, TX) VALUES (2, '', '')"));
    auto q = chain(QString(), QStringLiteral("SELECT * FROM TST_TIPOS WHERE ID = :ID"), {});
    q->ds->paramByName(QStringLiteral("ID")).setValue(id);
    q->ds->open();
    const Field& f = (*q)[field];
    QCOMPARE(f.isNull(), null);
    QCOMPARE(f.asString(), QString());
    QCOMPARE(f.asInteger(), 0);
    QCOMPARE(f.asLargeInt(), qint64(0));
    QCOMPARE(f.asFloat(), 0.0);
    QCOMPARE(f.asDecimal(2).units, qint64(0));
    // Dates and date-times read from NULL or empty give 30/12/1899. Time fields are skipped for
    // this check.
    if (f.type() != FieldType::Time) QCOMPARE(f.asDate(), QDate(1899, 12, 30));
    QCOMPARE(f.asTime(), QTime(0, 0));
    QCOMPARE(f.displayText(), QString());
    QCOMPARE(f.editText(), QString());
}

void TestDataSet::declaredFieldsReadNullWhenClosedOrEmpty()
{
    addTipos({{1, "Um"}});
    auto q = chain(QString(), QStringLiteral("SELECT CODIGO, NOME FROM TIPOSDECONSULTAS WHERE CODIGO = 0"), {});
    q->ds->declareField({QStringLiteral("CODIGO"), FieldType::Integer});
    q->ds->declareField({QStringLiteral("NOME"), FieldType::String, 100});
    // prepareFields creates the fields without opening, so they can be read while closed.
    q->ds->prepareFields();
    // The second open inside the loop finds the dataset already open and does nothing.
    for (int pass = 0; pass < 2; ++pass) {  // closed, then open and empty
        QVERIFY((*q)["CODIGO"].isNull());
        QCOMPARE((*q)["CODIGO"].asInteger(), 0);
        QCOMPARE((*q)["NOME"].asString(), QString());
        QVERIFY(!(*q)["NOME"].value().isValid());
        q->ds->open();
        QVERIFY(q->ds->isEmpty());
        // An empty open dataset has no current row: recNo is -1 and both bof and eof are true.
        QCOMPARE(q->ds->recNo(), -1);
        QVERIFY(q->ds->bof() && q->ds->eof());
    }
}

void TestDataSet::declaredFieldsTakeColumnsWhole_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<QVariant>("expected");

    const QString one = QStringLiteral(" AS V FROM RDB$DATABASE");
    // A window's field narrower than its column reads the column whole.
    QTest::newRow("narrow text field") << "SELECT NOME AS V FROM TIPOSDECONSULTAS" << int(FieldType::String) << 5
                                       << QVariant("Cardiologia Pediátrica");
    // 12.50 into an integer field rounds half away from zero, giving 13.
    QTest::newRow("integer from numeric rounds") << "SELECT CAST(12.5 AS NUMERIC(15,2))" + one
                                                 << int(FieldType::Integer) << 0 << QVariant(13);
    QTest::newRow("integer from count") << "SELECT COUNT(*) AS V FROM TIPOSDECONSULTAS" << int(FieldType::Integer)
                                        << 0 << QVariant(1);
    // A numeric read into a text field prints with a comma and no trailing zero: 4.50 becomes
    // "4,5".
    QTest::newRow("text from numeric") << "SELECT CAST(4.5 AS NUMERIC(15,2))" + one << int(FieldType::String) << 10
                                       << QVariant("4,5");
    QTest::newRow("text from date") << "SELECT DATE '2024-03-05'" + one << int(FieldType::String) << 10
                                    << QVariant("05/03/2024");
    // The double 2.675 into a numeric field of scale 2 gives 2.68, which is 268 units.
    QTest::newRow("numeric from double") << "SELECT CAST(2.675 AS DOUBLE PRECISION)" + one << int(FieldType::Numeric)
                                         << 0 << QVariant::fromValue(system::Decimal{268, 2});
    QTest::newRow("date and time from date") << "SELECT DATE '2024-03-05'" + one << int(FieldType::DateTime) << 0
                                             << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
}

void TestDataSet::declaredFieldsTakeColumnsWhole()
{
    QFETCH(QString, sql);
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(QVariant, expected);

    addTipos({{1, "Cardiologia Pediátrica"}});
    auto q = chain(QString(), sql, {});
    FieldDef def{QStringLiteral("V"), FieldType(type), size};
    // Every row gets scale 2, but only the Numeric row uses it.
    def.scale = 2;
    q->ds->declareField(def);
    q->ds->open();
    const QVariant got = (*q)["V"].value();
    // Decimal results are compared as Decimal values and not as QVariants.
    if (expected.userType() == qMetaTypeId<system::Decimal>()) QCOMPARE(got.value<system::Decimal>(), expected.value<system::Decimal>());
    else QCOMPARE(got, expected);
}

namespace {

// A provider that gives one row of values as they are, as the remote one
// gives what it read from the server: a column K and a column V.
class ValuesProvider : public Provider {
public:
    // Holds one column definition and one value for it, so each row of the table below builds its
    // own provider.
    ValuesProvider(FieldDef column, QVariant value) : Provider(QStringLiteral("valores")), m_column(column), m_value(value) {}
    QVector<FieldDef> describe(const QString&, const QVector<QVariant>&, int) override { return columns(); }
    // Hands over a single row {1, value} exactly as given. Any conversion therefore happens in the
    // dataset's own storing of the row.
    void fetch(const QString&, const QVector<QVariant>&, int, FetchSink& sink) override
    {
        sink.beginFetch(columns());
        sink.fetchValues({QVariant(1), m_value});
    }
    // Nothing here writes: execute does nothing and applyChanges returns an empty result.
    void execute(const QString&, const QVector<QVariant>&, int) override {}
    ApplyBatchResult applyChanges(const QVector<ChangeRequest>&, int, int) override { return {}; }

private:
    // The integer key K always comes first, followed by the column under test.
    QVector<FieldDef> columns() const { return {FieldDef{QStringLiteral("K"), FieldType::Integer, 0}, m_column}; }
    FieldDef m_column;
    QVariant m_value;
};

}  // namespace

void TestDataSet::valuesOfAProviderConvertedAsTheirFieldsAsk_data()
{
    QTest::addColumn<int>("columnType");
    QTest::addColumn<int>("columnScale");
    // With -1 the dataset builds its fields from describe; otherwise K and V are declared, V with
    // the given type and scale 2.
    QTest::addColumn<int>("fieldType");  // a declared field of scale 2; -1: the column's own field
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");  // invalid: NULL
    QTest::addColumn<bool>("refused");

    const int own = -1;
    const auto t = [](FieldType f) { return int(f); };
    const auto dec = [](qint64 units, int scale) { return QVariant::fromValue(system::Decimal{units, scale}); };
    QTest::newRow("integer") << t(FieldType::Integer) << 0 << own << QVariant(-7) << QVariant(-7) << false;
    QTest::newRow("null") << t(FieldType::Integer) << 0 << own << QVariant() << QVariant() << false;
    // 40000 is outside the SmallInt range of -32768 to 32767, so the value is refused and open
    // fails.
    QTest::newRow("small integer beyond its range") << t(FieldType::SmallInt) << 0 << own << QVariant(40000) << QVariant() << true;
    QTest::newRow("integer in a large integer field")
        << t(FieldType::Integer) << 0 << t(FieldType::LargeInt) << QVariant(5) << QVariant(qlonglong(5)) << false;
    QTest::newRow("large integer in an integer field")
        << t(FieldType::LargeInt) << 0 << t(FieldType::Integer) << QVariant(qlonglong(1) << 40) << QVariant() << true;
    QTest::newRow("decimal of the column's scale") << t(FieldType::Numeric) << 4 << own << dec(12356, 4) << dec(12356, 4) << false;
    // 1.2356 at scale 4 into a field of scale 2 rounds to 1.24, which is 124 units.
    QTest::newRow("decimal of a wider scale rounds")
        << t(FieldType::Numeric) << 4 << t(FieldType::Numeric) << dec(12356, 4) << dec(124, 2) << false;
    // The double 2.5 stored in a numeric field of scale 2 becomes 250 units.
    QTest::newRow("double in a decimal field") << t(FieldType::Float) << 0 << t(FieldType::Numeric) << QVariant(2.5)
                                               << dec(250, 2) << false;
    QTest::newRow("double that is not a number") << t(FieldType::Float) << 0 << own << QVariant(qQNaN()) << QVariant() << true;
    QTest::newRow("text with accents") << t(FieldType::String) << 0 << own << QVariant(QStringLiteral("São João ÿ"))
                                       << QVariant(QStringLiteral("São João ÿ")) << false;
    // Omega has no ISO8859_1 code, so the text is refused rather than stored altered.
    QTest::newRow("text beyond ISO8859_1") << t(FieldType::String) << 0 << own << QVariant(QStringLiteral("Ω")) << QVariant()
                                           << true;
    // The time part of the timestamp is dropped when it is stored in a date field.
    QTest::newRow("date of a timestamp") << t(FieldType::DateTime) << 0 << t(FieldType::Date)
                                         << QVariant(QDateTime(QDate(2024, 2, 29), QTime(12, 0))) << QVariant(QDate(2024, 2, 29))
                                         << false;
    // The two bytes, including the NUL, come back unchanged.
    QTest::newRow("bytes") << t(FieldType::Blob) << 0 << own << QVariant(QByteArray("\x00\xff", 2))
                           << QVariant(QByteArray("\x00\xff", 2)) << false;
}

// The rows a provider hands over as values (the application server's) are
// stored as their fields hold them: converted where the field's type or
// scale differs from the column's, refused where they do not fit.
void TestDataSet::valuesOfAProviderConvertedAsTheirFieldsAsk()
{
    QFETCH(int, columnType);
    QFETCH(int, columnScale);
    QFETCH(int, fieldType);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    QFETCH(bool, refused);

    FieldDef column{QStringLiteral("V"), FieldType(columnType), 20};
    column.scale = columnScale;
    ValuesProvider provider(column, value);
    DataSet ds(nullptr, QStringLiteral("valores"));
    ds.setProvider(&provider);
    ds.setCommandText(QStringLiteral("SELECT K, V FROM VALORES"));
    if (fieldType >= 0) {
        // The declared field copies the column's name and size, then takes the tested type and
        // scale 2.
        FieldDef field = column;
        field.type = FieldType(fieldType);
        field.scale = 2;
        ds.declareField(FieldDef{QStringLiteral("K"), FieldType::Integer, 0});
        ds.declareField(field);
    }
    // A refused value throws from open and leaves the dataset closed.
    if (refused) {
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds.open());
        QVERIFY(!ds.isActive());
        return;
    }
    ds.open();
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.fieldByName(QStringLiteral("K"))->value(), QVariant(1));
    const QVariant got = ds.fieldByName(QStringLiteral("V"))->value();
    // An invalid expected value means the field must read as NULL.
    if (!expected.isValid()) QVERIFY(got.isNull());
    else if (expected.userType() == qMetaTypeId<system::Decimal>()) QCOMPARE(got.value<system::Decimal>(), expected.value<system::Decimal>());
    else QCOMPARE(got, expected);
}

void TestDataSet::duplicateColumnNames()
{
    addTipos({{1, "A"}, {2, "B"}, {3, "C"}});
    auto q = chain(QString(),
                   QStringLiteral("SELECT A.NOME, B.NOME FROM TIPOSDECONSULTAS A "
                                  "JOIN TIPOSDECONSULTAS B ON B.CODIGO = A.CODIGO + 1 ORDER BY A.CODIGO"),
                   {});
    q->ds->open();
    QCOMPARE(q->ds->fieldCount(), 2);
    // The second column named NOME is renamed NOME_1, so both stay reachable by name.
    QCOMPARE(q->ds->field(1)->name(), QStringLiteral("NOME_1"));
    // The join pairs each code with the next one, giving (1,2) and (2,3), hence A,B and B,C.
    QCOMPARE(valuesOf(*q->ds, QStringLiteral("NOME")), (QVariantList{"A", "B"}));
    QCOMPARE(valuesOf(*q->ds, QStringLiteral("NOME_1")), (QVariantList{"B", "C"}));
}

// ---------------------------------------------------------------- states

void TestDataSet::editOnEmptyDataSetAppends()
{
    auto c = chain(QStringLiteral("TIPOSDECONSULTAS"), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS WHERE CODIGO = 0"),
                   {QStringLiteral("CODIGO")});
    c->ds->open();
    QVERIFY(c->ds->isEmpty());
    // Edit on an empty dataset starts an insert instead.
    c->ds->edit();
    QCOMPARE(c->ds->state(), DataSetState::Insert);
    // Starting the insert does not mark the row modified; only an assignment does.
    QVERIFY(!c->ds->modified());
    (*c)["NOME"].setValue(QStringLiteral("Clínica geral"));
    c->ds->edit();  // while editing nothing changes: the new row stays a new row
    QCOMPARE(c->ds->state(), DataSetState::Insert);
    // The chain's afterPost applies the insert at once; the code comes from the trigger.
    c->ds->post();
    QCOMPARE(c->ds->recordCount(), 1);
    QVERIFY(c->kinds.isEmpty());
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TIPOSDECONSULTAS WHERE NOME = 'Clínica geral'")),
             QVariant(qlonglong(1)));
}

void TestDataSet::appendThenCancelReturnsToPreviousRow()
{
    addTipos({{1, "A"}, {2, "B"}, {3, "C"}});
    auto c = chain(QStringLiteral("TIPOSDECONSULTAS"), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS ORDER BY CODIGO"),
                   {QStringLiteral("CODIGO")});
    int cancelled = 0;
    // This replaces the chain's afterCancel but keeps its cancelUpdates call, and counts the
    // calls.
    c->ds->afterCancel = [&](DataSet& d) {
        ++cancelled;
        d.cancelUpdates();
    };
    c->ds->open();
    c->ds->next();
    c->ds->append();
    QCOMPARE(c->ds->state(), DataSetState::Insert);
    QVERIFY((*c)["NOME"].isNull());  // the controls show a blank row
    // A new row has no old values, so oldValue is NULL too.
    QVERIFY((*c)["NOME"].oldValue().isNull());
    (*c)["NOME"].setValue(QStringLiteral("Novo"));
    c->ds->cancel();
    QCOMPARE(cancelled, 1);
    QCOMPARE(c->ds->state(), DataSetState::Browse);
    // The cancelled append leaves no row behind, and B, the row current before the append, is
    // current again.
    QCOMPARE(c->ds->recordCount(), 3);
    QCOMPARE((*c)["NOME"].asString(), QStringLiteral("B"));

    // Cancelling an edit brings the old values back.
    c->ds->edit();
    (*c)["NOME"].setValue(QStringLiteral("B2"));
    // During an edit, oldValue keeps the value the row had before the edit.
    QCOMPARE((*c)["NOME"].oldValue(), QVariant("B"));
    c->ds->cancel();
    QCOMPARE((*c)["NOME"].asString(), QStringLiteral("B"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TIPOSDECONSULTAS")), QVariant(qlonglong(3)));
}

void TestDataSet::postAndCancelWhileBrowsingDoNothing()
{
    addTipos({{1, "A"}});
    auto c = chain(QStringLiteral("TIPOSDECONSULTAS"), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS"),
                   {QStringLiteral("CODIGO")});
    int hooks = 0, changes = 0;
    c->ds->beforePost = [&](DataSet&) { ++hooks; };
    c->ds->beforeCancel = [&](DataSet&) { ++hooks; };
    c->ds->open();
    // Connected after open, so the notification from open itself is not counted.
    connect(c->ds.get(), &DataSet::dataChanged, this, [&] { ++changes; });
    c->ds->post();
    c->ds->cancel();
    QCOMPARE(hooks, 0);
    QCOMPARE(changes, 0);
    QCOMPARE(c->ds->state(), DataSetState::Browse);
    QCOMPARE(c->ds->changeCount(), 0);
}

void TestDataSet::deleteRules()
{
    addTipos({{1, "A"}, {2, "B"}, {3, "C"}});
    auto c = chain(QStringLiteral("TIPOSDECONSULTAS"), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS ORDER BY CODIGO"),
                   {QStringLiteral("CODIGO")});
    c->ds->open();
    c->ds->next();
    c->ds->deleteRecord();  // the next row becomes current
    QCOMPARE((*c)["CODIGO"].asInteger(), 3);
    c->ds->deleteRecord();  // no next row: the new last one
    QCOMPARE((*c)["CODIGO"].asInteger(), 1);
    // Both deletes were applied without a reconcile error.
    QVERIFY(c->kinds.isEmpty());
    QCOMPARE(column(QStringLiteral("SELECT CODIGO FROM TIPOSDECONSULTAS")), QVariantList{1});

    // Deleting a row being inserted drops it; nothing reaches the database.
    c->ds->append();
    (*c)["NOME"].setValue(QStringLiteral("X"));
    // Deleting a row being inserted cancels the insert.
    c->ds->deleteRecord();
    QCOMPARE(c->ds->state(), DataSetState::Browse);
    QCOMPARE(c->ds->recordCount(), 1);

    c->ds->deleteRecord();
    QVERIFY(c->ds->isEmpty());
    // Deleting with no row throws DataSetError and leaves the state unchanged.
    QVERIFY_THROWS_EXCEPTION(DataSetError, c->ds->deleteRecord());
    QCOMPARE(c->ds->state(), DataSetState::Browse);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TIPOSDECONSULTAS")), QVariant(qlonglong(0)));
}

void TestDataSet::assignOnlyWhileEditing()
{
    addTipos({{1, "A"}});
    auto c = chain(QStringLiteral("TIPOSDECONSULTAS"), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS"),
                   {QStringLiteral("CODIGO")});
    // The fields exist while the dataset is closed, so an assignment can be attempted there.
    c->ds->prepareFields();
    QVERIFY_THROWS_EXCEPTION(DataSetError, (*c)["NOME"].setValue(QStringLiteral("fechado")));
    c->ds->open();
    QVERIFY_THROWS_EXCEPTION(DataSetError, (*c)["NOME"].setValue(QStringLiteral("navegando")));
    QCOMPARE((*c)["NOME"].asString(), QStringLiteral("A"));
    QVERIFY(!c->ds->modified());
    // edit, cancel and close must succeed. Only the final edit, on the closed dataset, is expected
    // to throw.
    QVERIFY_THROWS_EXCEPTION(DataSetError, c->ds->edit(); c->ds->cancel(); c->ds->close(); c->ds->edit());
}

void TestDataSet::modifiedRules_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("modified");

    QTest::newRow("edit") << "edit" << false;
    QTest::newRow("append") << "append" << false;
    QTest::newRow("edit and assign") << "edit+assign" << true;
    // Assigning the value the field already holds still marks the row modified.
    QTest::newRow("edit and assign the same value") << "edit+same" << true;
    // A code assigned by onNewRecord marks the new row modified as soon as append returns.
    QTest::newRow("append with an automatic code") << "append+code" << true;
    // The euro sign is refused, and a refused assignment does not mark the row modified.
    QTest::newRow("edit and a refused assignment") << "edit+refused" << false;
    // Post clears the modified flag.
    QTest::newRow("after post") << "edit+assign+post" << false;
}

void TestDataSet::modifiedRules()
{
    QFETCH(QString, action);
    QFETCH(bool, modified);

    DataSet ds;
    ds.declareField({QStringLiteral("CODIGO"), FieldType::Integer});
    ds.declareField({QStringLiteral("NOME"), FieldType::String, 20});
    ds.createDataSet();
    ds.append();
    // One committed row "A" to edit, and a current row for append to come back to.
    ds[QStringLiteral("NOME")].setValue(QStringLiteral("A"));
    ds.post();
    if (action.contains(QLatin1String("code"))) {
        // This is set after the setup row, so only the tested append runs it.
        ds.onNewRecord = [](DataSet& d) { d[QStringLiteral("CODIGO")].setValue(99); };
    }
    if (action.startsWith(QLatin1String("edit"))) ds.edit();
    else ds.append();
    if (action.contains(QLatin1String("assign"))) ds[QStringLiteral("NOME")].setValue(QStringLiteral("B"));
    if (action.contains(QLatin1String("same"))) ds[QStringLiteral("NOME")].setValue(QStringLiteral("A"));
    if (action.contains(QLatin1String("refused"))) {
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds[QStringLiteral("NOME")].setValue(QStringLiteral("5 €")));
    }
    if (action.endsWith(QLatin1String("post"))) ds.post();
    QCOMPARE(ds.modified(), modified);
}

void TestDataSet::requiredField_data()
{
    QTest::addColumn<QVariant>("codigo");
    QTest::addColumn<QString>("via");
    QTest::addColumn<bool>("accepted");

    // Each value is tried with post and with a move, first(), since a move also saves a modified
    // row.
    for (const char* via : {"post", "move"}) {
        QTest::addRow("NULL by %s", via) << QVariant() << via << false;
        QTest::addRow("empty by %s", via) << QVariant(QString("")) << via << false;
        // Blanks alone count as unfilled, like NULL and the empty string.
        QTest::addRow("blanks by %s", via) << QVariant(QString("   ")) << via << false;
        QTest::addRow("filled by %s", via) << QVariant("P1") << via << true;
    }
}

void TestDataSet::requiredField()
{
    QFETCH(QVariant, codigo);
    QFETCH(QString, via);
    QFETCH(bool, accepted);

    addPaciente(QStringLiteral("P0"), QStringLiteral("Primeira"));
    auto c = chain(QStringLiteral("PACIENTES"), QStringLiteral("SELECT * FROM PACIENTES ORDER BY CODIGO"),
                   {QStringLiteral("CODIGO"), QStringLiteral("COR"), QStringLiteral("SEXO")});
    c->ds->fieldSettings(QStringLiteral("CODIGO")).required = true;
    c->ds->open();
    // The message names the field as the window's caption does.
    c->ds->setFieldCaption(QStringLiteral("CODIGO"), QStringLiteral("&Carteira do SUS:"));
    c->ds->append();
    (*c)["NOME"].setValue(QStringLiteral("Sem código"));
    (*c)["CODIGO"].setValue(codigo);
    auto act = [&] {
        if (via == QLatin1String("post")) c->ds->post();
        else c->ds->first();
    };
    if (accepted) {
        act();
        QCOMPARE(c->ds->state(), DataSetState::Browse);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM PACIENTES")), QVariant(qlonglong(2)));
    } else {
        QString told, field;
        try {
            act();
        } catch (const DataSetError& e) {
            told = e.message();
            field = e.field();
        }
        QCOMPARE(told, QStringLiteral("O campo 'Carteira do SUS' deve ser preenchido."));
        QCOMPARE(field, QStringLiteral("CODIGO"));
        // Besides staying in Insert, nothing went to the log and the database still holds only P0.
        QCOMPARE(c->ds->state(), DataSetState::Insert);  // still editing, values kept
        QCOMPARE((*c)["NOME"].asString(), QStringLiteral("Sem código"));
        QCOMPARE(c->ds->changeCount(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM PACIENTES")), QVariant(qlonglong(1)));
    }
}

void TestDataSet::saveOrDropBeforeMove_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("assign");
    QTest::addColumn<QString>("move");
    QTest::addColumn<QVariantList>("stored");

    // Seven moves, times edit or append, times assigned or not, make 28 rows.
    const QStringList moves{"first", "last", "next", "prior", "locate found", "locate not found", "order switch"};
    for (const QString& move : moves) {
        for (const char* start : {"edit", "append"}) {
            for (bool assign : {true, false}) {
                QVariantList stored{"A", "B", "C"};
                // A modified edit of row 2 stores B2 in its place; a modified append adds D at the
                // end.
                if (assign && start == QLatin1String("edit")) stored = {"A", "B2", "C"};
                if (assign && start == QLatin1String("append")) stored << "D";
                QTest::addRow("%s %s, %s", start, assign ? "modified" : "unmodified", qPrintable(move))
                    << QString::fromLatin1(start) << assign << move << stored;
            }
        }
    }
}

// An editing dataset saves a modified row and drops an unmodified one before
// any move, through the whole post and apply path.
void TestDataSet::saveOrDropBeforeMove()
{
    QFETCH(QString, start);
    QFETCH(bool, assign);
    QFETCH(QString, move);
    QFETCH(QVariantList, stored);

    addTipos({{1, "A"}, {2, "B"}, {3, "C"}});
    auto c = chain(QStringLiteral("TIPOSDECONSULTAS"), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS ORDER BY CODIGO"),
                   {QStringLiteral("CODIGO")});
    int updateRecord = 0;
    connect(c->ds.get(), &DataSet::updateRecord, this, [&] { ++updateRecord; });
    c->ds->open();
    // Row index 1 holds B, the row edited in the edit rows.
    c->ds->setRecNo(1);
    if (start == QLatin1String("edit")) {
        c->ds->edit();
        if (assign) (*c)["NOME"].setValue(QStringLiteral("B2"));
    } else {
        c->ds->append();
        if (assign) (*c)["NOME"].setValue(QStringLiteral("D"));
    }

    if (move == QLatin1String("first")) c->ds->first();
    else if (move == QLatin1String("last")) c->ds->last();
    else if (move == QLatin1String("next")) c->ds->next();
    else if (move == QLatin1String("prior")) c->ds->prior();
    else if (move == QLatin1String("locate found")) QVERIFY(c->ds->locate(QStringLiteral("NOME"), QStringLiteral("A")));
    else if (move == QLatin1String("locate not found")) QVERIFY(!c->ds->locate(QStringLiteral("NOME"), QStringLiteral("ZZZ")));
    else c->ds->setIndexFieldNames(QStringLiteral("NOME"));

    QVERIFY(updateRecord >= 1);  // controls committed their text first
    QCOMPARE(c->ds->state(), DataSetState::Browse);
    QCOMPARE(c->ds->changeCount(), 0);
    QVERIFY(c->kinds.isEmpty());
    QCOMPARE(column(QStringLiteral("SELECT NOME FROM TIPOSDECONSULTAS ORDER BY CODIGO")), stored);
    // The cache agrees with the database: an unmodified append left no row behind.
    QCOMPARE(c->ds->recordCount(), stored.size());
}

// ---------------------------------------------------------------- locate and order

void TestDataSet::locate_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("code");  // current code afterwards; 7 (the start) when nothing matches

    // The options are bit flags, added together where a row combines them.
    const int ci = LocateCaseInsensitive, partial = LocatePartialKey;
    // The rows are those inserted in the body. "josé" matches code 3 exactly.
    QTest::newRow("exact") << "" << "NOME" << QVariantList{"josé"} << 0 << 3;
    QTest::newRow("exact is case-sensitive") << "" << "NOME" << QVariantList{"JOSÉ"} << 0 << 7;
    QTest::newRow("case-insensitive, accented") << "" << "NOME" << QVariantList{"JOSÉ"} << ci << 3;
    // Without accent or case, Ana (4) and ana (6) both match; the first in fetch order wins.
    QTest::newRow("case-insensitive, first in fetch order") << "" << "NOME" << QVariantList{"ANA"} << ci << 4;
    // A partial key matches a prefix: "JOS" first reaches "JOSÉ DA SILVA" (2).
    QTest::newRow("partial") << "" << "NOME" << QVariantList{"JOS"} << ci + partial << 2;
    QTest::newRow("partial, accent in other case") << "" << "NOME" << QVariantList{"josé d"} << ci + partial << 2;
    QTest::newRow("partial, accented capital") << "" << "NOME" << QVariantList{"álv"} << ci + partial << 5;
    // Case counts here, so "jos" skips "JOSÉ DA SILVA" and stops at "josé" (3).
    QTest::newRow("partial, case-sensitive") << "" << "NOME" << QVariantList{"jos"} << partial << 3;
    // An empty key is a prefix of every name, so the first row (1) matches.
    QTest::newRow("partial, empty key is the first row") << "" << "NOME" << QVariantList{""} << ci + partial << 1;
    QTest::newRow("no match keeps the row") << "" << "NOME" << QVariantList{"Xavier"} << ci << 7;
    // A key longer than the text can never be its prefix.
    QTest::newRow("longer key than text") << "" << "NOME" << QVariantList{"anabela"} << ci + partial << 7;
    QTest::newRow("integer code") << "" << "CODIGO" << QVariantList{4} << 0 << 4;
    // Text is converted for an integer field, so " 4" finds code 4.
    QTest::newRow("integer code as text") << "" << "CODIGO" << QVariantList{" 4"} << 0 << 4;
    QTest::newRow("whole double") << "" << "CODIGO" << QVariantList{4.0} << 0 << 4;
    // Values that are no whole number find no row rather than throwing.
    QTest::newRow("fraction matches nothing") << "" << "CODIGO" << QVariantList{4.5} << 0 << 7;
    QTest::newRow("word matches nothing") << "" << "CODIGO" << QVariantList{"quatro"} << 0 << 7;
    QTest::newRow("date matches nothing") << "" << "CODIGO" << QVariantList{QDate(2024, 1, 4)} << 0 << 7;
    QTest::newRow("boolean matches nothing") << "" << "CODIGO" << QVariantList{true} << 0 << 7;
    // Every field must match its value: only "ana" with code 6 does.
    QTest::newRow("two fields") << "" << "NOME;CODIGO" << QVariantList{"ana", 6} << ci << 6;
    QTest::newRow("two fields, one differs") << "" << "NOME;CODIGO" << QVariantList{"ana", 5} << ci << 7;
    // In a client order the first match is the first in that order.
    // "Ana" and "ana" are equal in the client order and keep the fetch order.
    QTest::newRow("client order, case-insensitive") << "NOME" << "NOME" << QVariantList{"ANA"} << ci << 4;
    // In NOME order "josé" (3) sorts before "JOSÉ DA SILVA" (2), so the partial key stops there
    // first.
    QTest::newRow("client order, partial") << "NOME" << "NOME" << QVariantList{"JOS"} << ci + partial << 3;
    // As the searches compare: neither accents nor case count.
    const int ai = LocateAccentInsensitive;
    // Case-insensitive alone still tells É from E, so "JOSE" finds nothing.
    QTest::newRow("case-insensitive, accents count") << "" << "NOME" << QVariantList{"JOSE"} << ci << 7;
    // Accent-insensitive without the case flag still finds "josé" (3) from "JOSE".
    QTest::newRow("accent-insensitive") << "" << "NOME" << QVariantList{"JOSE"} << ai << 3;
    QTest::newRow("accent-insensitive, accented key") << "" << "NOME" << QVariantList{"ÂNA"} << ai << 4;
    // Without the partial flag the whole name must match, and "jose d" is only the start of one.
    QTest::newRow("accent-insensitive, exact is whole") << "" << "NOME" << QVariantList{"jose d"} << ai << 7;
    QTest::newRow("accent-insensitive, partial") << "" << "NOME" << QVariantList{"jose d"} << ai + partial << 2;
    QTest::newRow("accent-insensitive, partial, first in fetch order")
        << "" << "NOME" << QVariantList{"jose"} << ci + ai + partial << 2;
    QTest::newRow("accent-insensitive, capital without its accent")
        << "" << "NOME" << QVariantList{"alv"} << ci + ai + partial << 5;
    // A character outside ISO8859_1 matches no name and raises no error.
    QTest::newRow("accent-insensitive, a character no name holds")
        << "" << "NOME" << QVariantList{"jos😀"} << ci + ai + partial << 7;
    QTest::newRow("client order, accent-insensitive") << "NOME" << "NOME" << QVariantList{"JOSE"} << ai + partial << 3;
}

void TestDataSet::locate()
{
    QFETCH(QString, order);
    QFETCH(QString, fields);
    QFETCH(QVariantList, values);
    QFETCH(int, options);
    QFETCH(int, code);

    // The names mix case and accents and include two near-duplicates, so every option changes the
    // result.
    addTipos({{1, "Bruno"}, {2, "JOSÉ DA SILVA"}, {3, "josé"}, {4, "Ana"}, {5, "ÁLVARO"}, {6, "ana"}, {7, "Carlos"}});
    auto q = chain(QString(), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS ORDER BY CODIGO"), {});
    q->ds->setIndexFieldNames(order);
    q->ds->open();
    // Every row starts from code 7, which is why 7 stands for "no match" in the table.
    QVERIFY(q->ds->locate(QStringLiteral("CODIGO"), 7));
    // Several fields are separated by ';', with one value for each.
    const bool found = q->ds->locate(fields.split(QLatin1Char(';')), values, options);
    QCOMPARE(found, code != 7);
    QCOMPARE((*q)["CODIGO"].asInteger(), code);
}

void TestDataSet::clientOrderByFields()
{
    addTipos({{1, "Bruno"}, {2, "ana"}, {3, "Álvaro"}, {4, "Carlos"}, {5, "Bruno"}});
    auto c = chain(QStringLiteral("TIPOSDECONSULTAS"),
                   QStringLiteral("SELECT * FROM TIPOSDECONSULTAS ORDER BY CODIGO DESC"), {QStringLiteral("CODIGO")});
    c->ds->open();
    // Carlos (4) is made current, so the test can see where it lands once the order changes.
    QVERIFY(c->ds->locate(QStringLiteral("CODIGO"), 4));

    // Accents sort with their letter; equal names keep the fetch order (5 before 1).
    c->ds->setIndexFieldNames(QStringLiteral("NOME"));
    QCOMPARE((*c)["CODIGO"].asInteger(), 4);  // the current record stays current
    // In NOME order the rows are Álvaro 3, ana 2, Bruno 5, Bruno 1, Carlos 4, so Carlos is at
    // index 4.
    QCOMPARE(c->ds->recNo(), 4);
    QCOMPARE(valuesOf(*c->ds, QStringLiteral("CODIGO")), (QVariantList{3, 2, 5, 1, 4}));

    // Posted rows take their place in the order.
    c->ds->append();
    (*c)["NOME"].setValue(QStringLiteral("Beatriz"));
    c->ds->post();
    // Beatriz sorts between ana and Bruno, at index 2. Its code, 101, comes from the trigger.
    QCOMPARE(c->ds->recNo(), 2);
    QCOMPARE((*c)["NOME"].asString(), QStringLiteral("Beatriz"));
    QVERIFY(c->ds->locate(QStringLiteral("CODIGO"), 3));
    c->ds->edit();
    (*c)["NOME"].setValue(QStringLiteral("Zélia"));
    c->ds->post();
    // Renamed Zélia, code 3 moves to the end, index 5.
    QCOMPARE(c->ds->recNo(), 5);
    QCOMPARE((*c)["CODIGO"].asInteger(), 3);
    c->ds->next();
    QVERIFY(c->ds->eof());
    QVERIFY(c->kinds.isEmpty());

    // The order survives close and open.
    c->ds->close();
    c->ds->open();
    QCOMPARE(valuesOf(*c->ds, QStringLiteral("NOME")),
             (QVariantList{"ana", "Beatriz", "Bruno", "Bruno", "Carlos", "Zélia"}));

    c->ds->setIndexFieldNames(QStringLiteral("NOME;CODIGO"));
    // CODIGO breaks the tie between the two Brunos: 1 before 5.
    QCOMPARE(valuesOf(*c->ds, QStringLiteral("CODIGO")), (QVariantList{2, 101, 1, 5, 4, 3}));
    QVERIFY_THROWS_EXCEPTION(DataSetError, c->ds->setIndexFieldNames(QStringLiteral("NAO_EXISTE")));
    // A refused order leaves the previous order in place.
    QCOMPARE(c->ds->indexFieldNames(), QStringLiteral("NOME;CODIGO"));
    QCOMPARE(valuesOf(*c->ds, QStringLiteral("CODIGO")), (QVariantList{2, 101, 1, 5, 4, 3}));

    c->ds->setIndexFieldNames(QString());  // back to the fetch order
    // After the close and reopen the fetch order is the server's CODIGO DESC, so 101 comes first.
    QCOMPARE(valuesOf(*c->ds, QStringLiteral("CODIGO")), (QVariantList{101, 5, 4, 3, 2, 1}));
}

void TestDataSet::clientOrderSetBeforeFirstOpen()
{
    addTipos({{1, "Carlos"}, {2, "Ana"}, {3, "Bruno"}});
    auto c = chain(QStringLiteral("TIPOSDECONSULTAS"), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS"),
                   {QStringLiteral("CODIGO")});
    c->ds->setIndexFieldNames(QStringLiteral("NOME"));  // no fields yet
    c->ds->open();
    QCOMPARE(valuesOf(*c->ds, QStringLiteral("NOME")), (QVariantList{"Ana", "Bruno", "Carlos"}));
    QCOMPARE((*c)["NOME"].asString(), QStringLiteral("Ana"));  // first in the order is current

    auto named = chain(QStringLiteral("TIPOSDECONSULTAS"), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS"),
                       {QStringLiteral("CODIGO")});
    named->ds->addIndex(QStringLiteral("PorNome"), QStringLiteral("NOME"));
    // Index names are found regardless of case.
    named->ds->setIndexName(QStringLiteral("pornome"));
    named->ds->open();
    QCOMPARE(valuesOf(*named->ds, QStringLiteral("NOME")), (QVariantList{"Ana", "Bruno", "Carlos"}));
}

// Names sort in Portuguese order on both sides: the database's PT_BR
// collation (ORDER BY ... COLLATE PT_BR) and the client order give the same
// rows in the same places; names equal but for case, accents or trailing
// spaces keep the fetch order (here the code).
void TestDataSet::portugueseOrder_data()
{
    QTest::addColumn<QStringList>("names");     // stored with codes 1, 2, ...
    QTest::addColumn<QStringList>("expected");  // the order
    QTest::newRow("accents sort with their letter")
        << QStringList{"MARIA", "ÉRICA", "ÂNGELA", "EDUARDO", "ANA", "ZÉLIA", "ÚRSULA", "OTÁVIO", "ÔMEGA"}
        << QStringList{"ANA", "ÂNGELA", "EDUARDO", "ÉRICA", "MARIA", "ÔMEGA", "OTÁVIO", "ÚRSULA", "ZÉLIA"};
    // Names equal but for case or accents keep the order of their codes, which is the order they
    // were stored in.
    QTest::newRow("case and accents tie")
        << QStringList{"maria", "Ângela", "ANGELA", "angela", "Maria", "ana", "ÂNGELA", "Ana"}
        << QStringList{"ana", "Ana", "Ângela", "ANGELA", "angela", "ÂNGELA", "maria", "Maria"};
    QTest::newRow("cedilla, tilde, ordinal")
        << QStringList{"JOÃO", "Joana", "Conceição", "CONCEICAO", "Çelso", "Celso", "Caio", "Maria ª", "Maria a",
                       "Nº 2", "NO 1"}
        << QStringList{"Caio", "Çelso", "Celso", "Conceição", "CONCEICAO", "Joana", "JOÃO", "Maria ª", "Maria a",
                       "NO 1", "Nº 2"};
    // "MARIA " (code 5) ties with "MARIA" (code 7) and comes first by code. Space, hyphen and no
    // separator then sort in that order.
    QTest::newRow("spaces, hyphens, prefixes")
        << QStringList{"MARIA-JOSE", "MARIA JOSÉ", "MARIAJOSE", "MARIA APARECIDA", "MARIA ", "MARI", "MARIA", "1 MARIA"}
        << QStringList{"1 MARIA", "MARI", "MARIA ", "MARIA", "MARIA APARECIDA", "MARIA JOSÉ", "MARIA-JOSE", "MARIAJOSE"};
}

void TestDataSet::portugueseOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    QList<QPair<int, QString>> rows;
    // Codes run 1, 2, ... in list order, which makes them the tiebreak.
    for (int i = 0; i < names.size(); ++i) rows.append({i + 1, names[i]});
    addTipos(rows);
    QVariantList expectedNames;
    for (const QString& n : expected) expectedNames << n;

    // The ORDER BY uses CODIGO as a tiebreak, matching the client's stable order of equal names.
    const QVariantList server = column(QStringLiteral("SELECT NOME FROM TIPOSDECONSULTAS ORDER BY NOME COLLATE PT_BR, CODIGO"));
    QCOMPARE(server, expectedNames);

    auto c = chain(QStringLiteral("TIPOSDECONSULTAS"), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS ORDER BY CODIGO"),
                   {QStringLiteral("CODIGO")});
    c->ds->setIndexFieldNames(QStringLiteral("NOME"));
    c->ds->open();
    QCOMPARE(valuesOf(*c->ds, QStringLiteral("NOME")), expectedNames);
}

// Every ISO8859_1 character (NUL aside) in front of the same letter: the
// client order, on rows and on Qt strings, is the server's PT_BR order.
void TestDataSet::portugueseOrderOfEveryCharacter()
{
    // Inserts codes 1 to 255, each with a name made of the character with that code followed by X.
    run(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                       "WHILE (I < 256) DO BEGIN "
                       "INSERT INTO TIPOSDECONSULTAS (CODIGO, NOME) VALUES (:I, ASCII_CHAR(:I) || 'X'); I = I + 1; "
                       "END END"));
    const QVariantList server =
        column(QStringLiteral("SELECT CODIGO FROM TIPOSDECONSULTAS ORDER BY NOME COLLATE PT_BR, CODIGO"));
    // 255 rows: code 0 is left out.
    QCOMPARE(server.size(), 255);

    auto c = chain(QStringLiteral("TIPOSDECONSULTAS"), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS ORDER BY CODIGO"),
                   {QStringLiteral("CODIGO")});
    c->ds->setIndexFieldNames(QStringLiteral("NOME"));
    c->ds->open();
    QCOMPARE(valuesOf(*c->ds, QStringLiteral("CODIGO")), server);

    QList<int> codes;
    for (int i = 1; i < 256; ++i) codes << i;
    // The code is used as a QChar, so Latin-1 code and Unicode value coincide. stable_sort keeps
    // equal names in code order, like the server's tiebreak.
    std::stable_sort(codes.begin(), codes.end(), [](int a, int b) {
        return compareText(QString(QChar(a)) + QLatin1Char('X'), QString(QChar(b)) + QLatin1Char('X')) < 0;
    });
    QVariantList ordered;
    for (int code : codes) ordered << code;
    QCOMPARE(ordered, server);
}

// A search finds the same rows whether the database looks (the condition
// of TextSearch.h, the text bound as a parameter) or the client does: for
// every character, the names holding it, neither accents nor case counting.
void TestDataSet::searchOfEveryCharacterAlikeInDatabaseAndClient()
{
    run(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                       "WHILE (I < 256) DO BEGIN "
                       "INSERT INTO TIPOSDECONSULTAS (CODIGO, NOME) VALUES (:I, ASCII_CHAR(:I) || 'X'); I = I + 1; "
                       "END END"));
    // The WHERE condition comes from sqlContains on NOME with parameter TEXTO.
    auto q = chain(QString(),
                   QStringLiteral("SELECT CODIGO FROM TIPOSDECONSULTAS WHERE ") +
                       sqlContains(QStringLiteral("NOME"), QStringLiteral("TEXTO"), 10) + QStringLiteral(" ORDER BY CODIGO"),
                   {});
    int accentFree = 0;
    for (int n = 1; n < 256; ++n) {
        const QString needle = QString(QChar(n)) + QLatin1Char('X');
        // The dataset is closed before the parameter changes, so each open fetches again with the
        // new needle.
        q->ds->close();
        q->ds->paramByName(QStringLiteral("TEXTO")).setValue(needle);
        q->ds->open();
        QVariantList client;
        for (int i = 1; i < 256; ++i) {
            // The client's answer is the codes whose names contain the needle under
            // containsIgnoringAccents.
            if (containsIgnoringAccents(QString(QChar(i)) + QLatin1Char('X'), needle)) client << i;
        }
        const QVariantList server = valuesOf(*q->ds, QStringLiteral("CODIGO"));
        QVERIFY2(server == client, qPrintable(QStringLiteral("character %1: server %2 rows, client %3 rows")
                                                  .arg(n).arg(server.size()).arg(client.size())));
        // More than two matches means the character has forms in more than one case or accent.
        if (client.size() > 2) ++accentFree;
    }
    QVERIFY(accentFree > 10);  // the letters with accents were among them
    // "a" finds every form of the letter, capitals and accents alike.
    q->ds->close();
    q->ds->paramByName(QStringLiteral("TEXTO")).setValue(QStringLiteral("a"));
    q->ds->open();
    const QVariantList found = valuesOf(*q->ds, QStringLiteral("CODIGO"));
    // Each row's code is its character's code, so a form's Unicode value is the code of its row.
    for (const QChar forma : QStringLiteral("aAáÁàÀãÃâÂäÄ")) QVERIFY2(found.contains(int(forma.unicode())), qPrintable(QString(forma)));
    QVERIFY(!found.contains(int('e')));
}

// A row inserted with its key empty learns the key from the database and
// moves to where that key belongs in the client order.
void TestDataSet::insertedRowTakesItsPlaceByReturnedKey()
{
    addTipos({{1, "A"}, {2, "B"}, {3, "C"}});
    auto c = chain(QStringLiteral("TIPOSDECONSULTAS"), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS"),
                   {QStringLiteral("CODIGO")});
    // In CODIGO order, a new row's place depends on the key the database gives it.
    c->ds->setIndexFieldNames(QStringLiteral("CODIGO"));
    c->ds->open();
    c->ds->append();
    (*c)["NOME"].setValue(QStringLiteral("Novo"));
    c->ds->post();
    QVERIFY(c->kinds.isEmpty());
    // The sequence restarts at 100 in init, so the trigger hands out 101.
    QCOMPARE((*c)["CODIGO"].asInteger(), 101);
    // 101 is the largest code, so the new row is the last of four.
    QCOMPARE(c->ds->recNo(), 3);
    QCOMPARE(valuesOf(*c->ds, QStringLiteral("CODIGO")), (QVariantList{1, 2, 3, 101}));
    c->ds->last();
    QCOMPARE((*c)["NOME"].asString(), QStringLiteral("Novo"));
}

// ---------------------------------------------------------------- change log

void TestDataSet::insertTakesKeyFromTrigger()
{
    auto c = chain(QStringLiteral("TIPOSDECONSULTAS"), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS WHERE CODIGO = 0"),
                   {QStringLiteral("CODIGO")});
    c->ds->open();
    c->ds->append();
    (*c)["NOME"].setValue(QStringLiteral("Cardiologia"));
    QCOMPARE((*c)["CODIGO"].asInteger(), 0);  // not known before the insert
    c->ds->post();
    QVERIFY2(c->kinds.isEmpty(), qPrintable(c->messages.join(QLatin1Char('\n'))));
    QCOMPARE(c->ds->changeCount(), 0);
    const QVariant key = scalar(QStringLiteral("SELECT CODIGO FROM TIPOSDECONSULTAS WHERE NOME = 'Cardiologia'"));
    QVERIFY(key.isValid());
    // The cached row now holds the key the database gave it, which the edit and delete below need
    // to locate it.
    QCOMPARE((*c)["CODIGO"].value(), key);

    // Without reopening, the row can be changed and deleted.
    c->ds->edit();
    (*c)["NOME"].setValue(QStringLiteral("Cardiologia Infantil"));
    c->ds->post();
    QVERIFY(c->kinds.isEmpty());
    QCOMPARE(scalar(QStringLiteral("SELECT NOME FROM TIPOSDECONSULTAS WHERE CODIGO = ?"), {key}),
             QVariant("Cardiologia Infantil"));
    c->ds->deleteRecord();
    QVERIFY(c->kinds.isEmpty());
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TIPOSDECONSULTAS")), QVariant(qlonglong(0)));
    // The edit and the delete were applied and left nothing pending.
    QCOMPARE(c->ds->changeCount(), 0);
}

void TestDataSet::insertListsOnlyValuedColumns()
{
    auto c = chain(QStringLiteral("TST_FLAG"), QStringLiteral("SELECT * FROM TST_FLAG"), {QStringLiteral("ID")});
    c->ds->open();
    c->ds->append();
    (*c)["NOME"].setValue(QStringLiteral("sem flag"));
    c->ds->post();
    QVERIFY(c->kinds.isEmpty());
    // The untouched column was left out, so its default applied.
    QCOMPARE(scalar(QStringLiteral("SELECT FLAG FROM TST_FLAG WHERE NOME = 'sem flag'")), QVariant("N"));
    // The trigger's key reached the cached row as well.
    QVERIFY(!(*c)["ID"].isNull());
}

void TestDataSet::updateSetsOnlyChangedColumns_data()
{
    QTest::addColumn<QString>("ourField");
    QTest::addColumn<QString>("ourValue");
    QTest::addColumn<QString>("theirField");
    QTest::addColumn<QString>("theirValue");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("bairro");

    // Another workstation changes BAIRRORESIDENCIAL; our update of NOME leaves it alone.
    QTest::newRow("other columns are left alone")
        << "NOME" << "Maria José" << "BAIRRORESIDENCIAL" << "Vila Nova" << "Maria José" << "Vila Nova";
    // Our "new" NOME equals the cached one, so no column is written and the other station's
    // Mariana stays.
    QTest::newRow("assigning the same value writes nothing")
        << "NOME" << "Maria" << "NOME" << "Mariana" << "Mariana" << "Centro";
    // Both stations change NOME; ours posts later and wins.
    QTest::newRow("the same column: the later post wins")
        << "NOME" << "Maria José" << "NOME" << "Mariana" << "Maria José" << "Centro";
}

void TestDataSet::updateSetsOnlyChangedColumns()
{
    QFETCH(QString, ourField);
    QFETCH(QString, ourValue);
    QFETCH(QString, theirField);
    QFETCH(QString, theirValue);
    QFETCH(QString, nome);
    QFETCH(QString, bairro);

    addPaciente(QStringLiteral("P1"), QStringLiteral("Maria"), QStringLiteral("PARDA"), QStringLiteral("Centro"));
    auto c = chain(QStringLiteral("PACIENTES"), QStringLiteral("SELECT * FROM PACIENTES"),
                   {QStringLiteral("CODIGO"), QStringLiteral("COR"), QStringLiteral("SEXO")});
    c->ds->open();
    // This statement stands for another workstation, writing after the dataset fetched its rows.
    run(QStringLiteral("UPDATE PACIENTES SET %1 = ?").arg(theirField), {theirValue});
    c->ds->edit();
    (*c)[ourField].setValue(ourValue);
    c->ds->post();
    QVERIFY(c->kinds.isEmpty());
    QCOMPARE(scalar(QStringLiteral("SELECT NOME FROM PACIENTES")), QVariant(nome));
    QCOMPARE(scalar(QStringLiteral("SELECT BAIRRORESIDENCIAL FROM PACIENTES")), QVariant(bairro));
}

void TestDataSet::whereAll_data()
{
    QTest::addColumn<QVariant>("cor");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<bool>("refused");

    // COR is a where field, tried as NULL, as empty and as a value.
    const QList<QPair<const char*, QVariant>> cores{
        {"COR NULL", QVariant()}, {"COR empty", QVariant(QString(""))}, {"COR set", QVariant("PARDA")}};
    // A change to a where column or a delete makes the row unreachable and the change refused; a
    // change to any other column does not.
    const QList<QPair<const char*, bool>> others{{"untouched elsewhere", false},
                                                 {"other column changed elsewhere", false},
                                                 {"COR changed elsewhere", true},
                                                 {"deleted elsewhere", true}};
    // 3 COR values times 2 operations times 4 outside changes make 24 rows, plus the two below.
    for (const auto& [corName, cor] : cores) {
        for (const char* op : {"update", "delete"}) {
            for (const auto& [other, refused] : others) {
                QTest::addRow("%s, %s, %s", corName, op, other) << cor << op << other << refused;
            }
        }
    }
    // NULL and '' are the same to the user: swapping one for the other
    // elsewhere does not hide the row.
    QTest::newRow("COR NULL made empty elsewhere, update") << QVariant() << "update" << "COR emptied elsewhere"
                                                           << false;
    QTest::newRow("COR empty made NULL elsewhere, delete") << QVariant(QString("")) << "delete"
                                                           << "COR nulled elsewhere" << false;
}

void TestDataSet::whereAll()
{
    QFETCH(QVariant, cor);
    QFETCH(QString, operation);
    QFETCH(QString, elsewhere);
    QFETCH(bool, refused);

    // P0 and P2 surround P1, so a restored row can be checked for its position.
    addPaciente(QStringLiteral("P0"), QStringLiteral("Antes"), QStringLiteral("X"));
    addPaciente(QStringLiteral("P1"), QStringLiteral("Maria"), cor);
    addPaciente(QStringLiteral("P2"), QStringLiteral("Zeca"), QStringLiteral("Y"));
    auto c = chain(QStringLiteral("PACIENTES"), QStringLiteral("SELECT * FROM PACIENTES ORDER BY CODIGO"),
                   {QStringLiteral("CODIGO"), QStringLiteral("COR"), QStringLiteral("SEXO")});
    int notified = 0;
    c->ds->open();
    QVERIFY(c->ds->locate(QStringLiteral("CODIGO"), QStringLiteral("P1")));
    // SEXO is also a where field and is NULL here, so NULL where values must still locate the row.
    QVERIFY((*c)["SEXO"].isNull());

    if (elsewhere.startsWith(QLatin1String("other"))) run(QStringLiteral("UPDATE PACIENTES SET BAIRRORESIDENCIAL = 'Outro' WHERE CODIGO = 'P1'"));
    else if (elsewhere.startsWith(QLatin1String("COR changed"))) run(QStringLiteral("UPDATE PACIENTES SET COR = 'BRANCA' WHERE CODIGO = 'P1'"));
    else if (elsewhere.startsWith(QLatin1String("deleted"))) run(QStringLiteral("DELETE FROM PACIENTES WHERE CODIGO = 'P1'"));
    else if (elsewhere.startsWith(QLatin1String("COR emptied"))) run(QStringLiteral("UPDATE PACIENTES SET COR = '' WHERE CODIGO = 'P1'"));
    else if (elsewhere.startsWith(QLatin1String("COR nulled"))) run(QStringLiteral("UPDATE PACIENTES SET COR = NULL WHERE CODIGO = 'P1'"));

    connect(c->ds.get(), &DataSet::dataChanged, this, [&] { ++notified; });
    const UpdateKind kind = operation == QLatin1String("update") ? UpdateKind::Modify : UpdateKind::Delete;
    if (kind == UpdateKind::Modify) {
        c->ds->edit();
        (*c)["NOME"].setValue(QStringLiteral("Maria Alterada"));
        c->ds->post();
    } else {
        c->ds->deleteRecord();
    }

    QCOMPARE(c->ds->state(), DataSetState::Browse);
    QCOMPARE(c->ds->changeCount(), 0);  // nothing stays pending
    QVERIFY(notified > 0);
    if (!refused) {
        QVERIFY2(c->kinds.isEmpty(), qPrintable(c->messages.join(QLatin1Char('\n'))));
        if (kind == UpdateKind::Modify) {
            QCOMPARE(scalar(QStringLiteral("SELECT NOME FROM PACIENTES WHERE CODIGO = 'P1'")), QVariant("Maria Alterada"));
        } else {
            QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM PACIENTES WHERE CODIGO = 'P1'")), QVariant(qlonglong(0)));
            // After a successful delete the cache drops the row, leaving 2.
            QCOMPARE(c->ds->recordCount(), 2);
        }
        return;
    }
    // Exactly one error, of the kind that was attempted.
    QCOMPARE(c->kinds, QList<int>{kindOf(kind)});
    QVERIFY(!c->messages.first().isEmpty());
    // Cancelled: the edit reverts / the deleted row reappears where it was.
    QCOMPARE(c->ds->recordCount(), 3);
    // Index 1 is between P0 and P2.
    QCOMPARE(c->ds->recNo(), 1);
    QCOMPARE((*c)["CODIGO"].asString(), QStringLiteral("P1"));
    QCOMPARE((*c)["NOME"].asString(), QStringLiteral("Maria"));
    // The database is unchanged: still Maria, or no row when it was deleted elsewhere.
    QCOMPARE(column(QStringLiteral("SELECT NOME FROM PACIENTES WHERE CODIGO = 'P1'")),
             elsewhere.startsWith(QLatin1String("deleted")) ? QVariantList{} : QVariantList{"Maria"});
}

void TestDataSet::refusedInsertVanishes()
{
    addPaciente(QStringLiteral("P1"), QStringLiteral("Ana"));
    addPaciente(QStringLiteral("P2"), QStringLiteral("Bia"));
    auto c = chain(QStringLiteral("PACIENTES"), QStringLiteral("SELECT * FROM PACIENTES ORDER BY CODIGO"),
                   {QStringLiteral("CODIGO"), QStringLiteral("COR"), QStringLiteral("SEXO")});
    c->ds->open();
    c->ds->last();
    // P9 is inserted elsewhere after the fetch, so the dataset's own P9 is refused for its
    // duplicate key.
    addPaciente(QStringLiteral("P9"), QStringLiteral("Outra estação"));
    c->ds->append();
    (*c)["CODIGO"].setValue(QStringLiteral("P9"));
    (*c)["NOME"].setValue(QStringLiteral("Duplicada"));
    c->ds->post();
    QCOMPARE(c->kinds, QList<int>{kindOf(UpdateKind::Insert)});
    QCOMPARE(c->ds->state(), DataSetState::Browse);
    QCOMPARE(c->ds->recordCount(), 2);
    QCOMPARE(c->ds->changeCount(), 0);
    // The refused row vanishes and P2, current before the append, is current again.
    QCOMPARE((*c)["CODIGO"].asString(), QStringLiteral("P2"));
    // The other workstation's row is untouched.
    QCOMPARE(scalar(QStringLiteral("SELECT NOME FROM PACIENTES WHERE CODIGO = 'P9'")), QVariant("Outra estação"));
}

// Answered Correct, a refused insert or edit is undone in the cache and
// becomes the record being inserted or edited again, holding what was
// refused, nothing of it pending; corrected, it is saved. A move that
// wanted it saved does not happen. A refused delete puts the row back.
void TestDataSet::refusedChangeEditedAgain_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<bool>("byMove");  // the save asked by a move, not by post
    QTest::newRow("insert, post") << true << false;
    QTest::newRow("insert, move") << true << true;
    QTest::newRow("edit, post") << false << false;
    QTest::newRow("edit, move") << false << true;
}

void TestDataSet::refusedChangeEditedAgain()
{
    QFETCH(bool, insert);
    QFETCH(bool, byMove);
    addPaciente(QStringLiteral("P1"), QStringLiteral("Ana"));
    addPaciente(QStringLiteral("P2"), QStringLiteral("Bia"));
    addPaciente(QStringLiteral("P9"), QStringLiteral("Outra estação"));
    // P9 lies outside this query, so the cache cannot see that the key is taken.
    auto c = chain(QStringLiteral("PACIENTES"), QStringLiteral("SELECT * FROM PACIENTES WHERE CODIGO < 'P9' ORDER BY CODIGO"),
                   {QStringLiteral("CODIGO"), QStringLiteral("COR"), QStringLiteral("SEXO")});
    c->answer = ReconcileAction::Correct;
    c->ds->open();
    c->ds->last();  // P2
    if (insert) c->ds->append();
    else c->ds->edit();
    // P9 is taken: refused.
    (*c)["CODIGO"].setValue(QStringLiteral("P9"));
    (*c)["NOME"].setValue(QStringLiteral("Digitada"));
    // The move throws SaveRefused and does not happen.
    if (byMove) QVERIFY_THROWS_EXCEPTION(SaveRefused, c->ds->first());
    else c->ds->post();
    QCOMPARE(c->kinds, QList<int>{kindOf(insert ? UpdateKind::Insert : UpdateKind::Modify)});
    QCOMPARE(c->ds->state(), insert ? DataSetState::Insert : DataSetState::Edit);
    QVERIFY(c->ds->modified());
    QCOMPARE((*c)["CODIGO"].asString(), QStringLiteral("P9"));
    QCOMPARE((*c)["NOME"].asString(), QStringLiteral("Digitada"));
    QCOMPARE(c->ds->changeCount(), 0);
    QCOMPARE(c->ds->recordCount(), 2);
    // The edit still has Bia as its old value, so cancel can restore it.
    if (!insert) QCOMPARE((*c)["NOME"].oldValue(), QVariant(QStringLiteral("Bia")));
    QCOMPARE(column(QStringLiteral("SELECT NOME FROM PACIENTES ORDER BY CODIGO")),
             (QVariantList{"Ana", "Bia", "Outra estação"}));

    // Corrected and saved: the record as typed, once.
    (*c)["CODIGO"].setValue(QStringLiteral("P3"));
    c->ds->post();
    QCOMPARE(c->ds->state(), DataSetState::Browse);
    QCOMPARE(c->ds->changeCount(), 0);
    // A corrected insert adds P3 to the two rows; a corrected edit renames P2 to P3, leaving two.
    QCOMPARE(c->ds->recordCount(), insert ? 3 : 2);
    const QVariantList gravados = insert ? QVariantList{"P1 Ana", "P2 Bia", "P3 Digitada", "P9 Outra estação"}
                                         : QVariantList{"P1 Ana", "P3 Digitada", "P9 Outra estação"};
    QCOMPARE(column(QStringLiteral("SELECT CODIGO || ' ' || NOME FROM PACIENTES ORDER BY CODIGO")), gravados);

    // Cancelled instead, a refused edit leaves the row as stored.
    c->ds->edit();
    (*c)["CODIGO"].setValue(QStringLiteral("P9"));
    // The answer is still Correct, so the refused edit stays in Edit.
    c->ds->post();
    QCOMPARE(c->ds->state(), DataSetState::Edit);
    c->ds->cancel();
    QCOMPARE((*c)["CODIGO"].asString(), QStringLiteral("P3"));
    QCOMPARE(c->ds->changeCount(), 0);

    // A refused delete (another workstation deleted the row first) is no
    // editing: the row is back.
    run(QStringLiteral("DELETE FROM PACIENTES WHERE CODIGO = 'P3'"));
    c->ds->deleteRecord();
    QCOMPARE(c->ds->state(), DataSetState::Browse);
    // Even with the answer Correct, a refused delete returns to Browse with the row restored.
    QCOMPARE((*c)["CODIGO"].asString(), QStringLiteral("P3"));
}

void TestDataSet::changeTouchingTwoRowsRefused()
{
    addTipos({{1, "Igual"}, {2, "Igual"}, {3, "Outro"}});
    // NOME alone locates the row: two rows answer to it.
    auto c = chain(QStringLiteral("TIPOSDECONSULTAS"), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS ORDER BY CODIGO"),
                   {QStringLiteral("NOME")});
    c->ds->open();
    c->ds->edit();
    (*c)["NOME"].setValue(QStringLiteral("Mudou"));
    c->ds->post();
    // The update would touch two rows and is refused; with the answer Cancel the cache returns to
    // "Igual".
    QCOMPARE(c->kinds, QList<int>{kindOf(UpdateKind::Modify)});
    QCOMPARE((*c)["NOME"].asString(), QStringLiteral("Igual"));
    c->ds->deleteRecord();
    QCOMPARE(c->kinds, (QList<int>{kindOf(UpdateKind::Modify), kindOf(UpdateKind::Delete)}));
    // The delete is refused for the same reason, and all three rows stay cached.
    QCOMPARE(c->ds->recordCount(), 3);
    QCOMPARE(c->ds->changeCount(), 0);
    QCOMPARE(column(QStringLiteral("SELECT NOME FROM TIPOSDECONSULTAS ORDER BY CODIGO")),
             (QVariantList{"Igual", "Igual", "Outro"}));
}

// A table whose every column is a BLOB gives nothing to locate a row by: the
// update and the delete are refused before they run, and the table keeps
// both rows as they were.
void TestDataSet::changeWithoutWhereRefused()
{
    run(QStringLiteral("INSERT INTO TST_NOTAS (TX) VALUES ('primeira')"));
    run(QStringLiteral("INSERT INTO TST_NOTAS (TX) VALUES ('segunda')"));
    auto c = chain(QStringLiteral("TST_NOTAS"), QStringLiteral("SELECT * FROM TST_NOTAS"), {});
    c->ds->open();
    // BLOB SUB_TYPE TEXT reads as a Memo field.
    QCOMPARE((*c)["TX"].type(), FieldType::Memo);
    c->ds->edit();
    (*c)["TX"].setValue(QStringLiteral("mudada"));
    c->ds->post();
    c->ds->deleteRecord();
    QCOMPARE(c->kinds, (QList<int>{kindOf(UpdateKind::Modify), kindOf(UpdateKind::Delete)}));
    for (const QString& m : c->messages) {
        // Each message, for update and delete, starts with the same refusal naming the table.
        QVERIFY2(m.startsWith(QStringLiteral("Alteração recusada: nenhum campo localiza o registro em TST_NOTAS")), qPrintable(m));
    }
    QCOMPARE(c->ds->recordCount(), 2);
    // The edit was undone and the delete put the row back, so "primeira" is current again.
    QCOMPARE((*c)["TX"].asString(), QStringLiteral("primeira"));
    QCOMPARE(c->ds->changeCount(), 0);
    QCOMPARE(column(QStringLiteral("SELECT TX FROM TST_NOTAS ORDER BY TX")), (QVariantList{"primeira", "segunda"}));
}

// A cached log of several changes goes to the database in one transaction:
// one refused change and none of the others is saved; the refused one is
// undone and the rest stay pending, to be applied whole later.
void TestDataSet::changeLogAppliedInOneTransaction()
{
    addTipos({{1, "Existente"}});
    auto c = chain(QStringLiteral("TIPOSDECONSULTAS"), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS ORDER BY CODIGO"),
                   {QStringLiteral("CODIGO")});
    c->ds->afterPost = nullptr;  // cached: the log grows until applied
    c->ds->afterDelete = nullptr;
    c->ds->open();
    c->ds->edit();
    (*c)["NOME"].setValue(QStringLiteral("Mudado"));
    c->ds->post();
    // Code 1 already exists, so the second of these inserts is the one refused.
    for (const auto& [codigo, nome] : QList<QPair<int, QString>>{{10, "Dez"}, {1, "Repetido"}, {11, "Onze"}}) {
        c->ds->append();
        (*c)["CODIGO"].setValue(codigo);
        (*c)["NOME"].setValue(nome);
        c->ds->post();
    }
    // One edit and three inserts.
    QCOMPARE(c->ds->changeCount(), 4);

    // One error is reported, and none of the four changes reached the database.
    QCOMPARE(c->ds->applyUpdates(0), 1);
    QCOMPARE(c->kinds, QList<int>{kindOf(UpdateKind::Insert)});
    QCOMPARE(column(QStringLiteral("SELECT NOME FROM TIPOSDECONSULTAS ORDER BY CODIGO")), QVariantList{"Existente"});
    // The refused insert is dropped from the log; the three others stay pending.
    QCOMPARE(c->ds->changeCount(), 3);
    // The cache still shows the pending changes, without "Repetido".
    QCOMPARE(valuesOf(*c->ds, QStringLiteral("NOME")), (QVariantList{"Mudado", "Dez", "Onze"}));

    // Applied again without the refused insert, the whole log succeeds.
    QCOMPARE(c->ds->applyUpdates(0), 0);
    QCOMPARE(c->ds->changeCount(), 0);
    QCOMPARE(column(QStringLiteral("SELECT NOME FROM TIPOSDECONSULTAS ORDER BY CODIGO")),
             (QVariantList{"Mudado", "Dez", "Onze"}));
}

// The reconcile handler may reload the list it reports on.
void TestDataSet::reconcileHandlerMayCloseDataSet()
{
    addTipos({{1, "A"}, {2, "B"}});
    auto c = chain(QStringLiteral("TIPOSDECONSULTAS"), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS ORDER BY CODIGO"),
                   {QStringLiteral("CODIGO")});
    // The handler closes the dataset while it is still reporting.
    c->onError = [](DataSet& d) { d.close(); };
    c->ds->open();
    // Deleted underneath the dataset, so updating row 1 is refused.
    run(QStringLiteral("DELETE FROM TIPOSDECONSULTAS WHERE CODIGO = 1"));
    c->ds->edit();
    (*c)["NOME"].setValue(QStringLiteral("A2"));
    c->ds->post();
    QCOMPARE(c->kinds.size(), 1);
    QVERIFY(!c->ds->isActive());
    // This time the handler closes and reopens, fetching the table as it stands.
    c->onError = [](DataSet& d) {
        d.close();
        d.open();
    };
    c->ds->open();
    // Every row is gone, so deleting the current one is refused; the reopened list is empty.
    run(QStringLiteral("DELETE FROM TIPOSDECONSULTAS"));
    c->ds->deleteRecord();
    QCOMPARE(c->kinds.size(), 2);
    QVERIFY(c->ds->isActive());
    QCOMPARE(c->ds->recordCount(), 0);
    QCOMPARE(c->ds->changeCount(), 0);
}

// ---------------------------------------------------------------- numbers and text

void TestDataSet::numericRoundsAtAssignment_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QString>("stored");

    // The double 2.675 is stored a little below 2.675, yet the expected result is 2.68.
    QTest::newRow("2.675 at 2") << 2 << QVariant(2.675) << "2.68";
    QTest::newRow("-2.675 at 2") << 2 << QVariant(-2.675) << "-2.68";
    // 1.005 behaves like 2.675: 1.01 is expected.
    QTest::newRow("1.005 at 2") << 2 << QVariant(1.005) << "1.01";
    // Halves round away from zero, so -2.5 gives -3.
    QTest::newRow("-2.5 at 0") << 0 << QVariant(-2.5) << "-3";
    QTest::newRow("2.5 at 0") << 0 << QVariant(2.5) << "3";
    // 0.1 + 0.2 as a double is slightly above 0.3, yet it stores as 0.300.
    QTest::newRow("0.1 + 0.2 at 3") << 3 << QVariant(0.1 + 0.2) << "0.300";
    QTest::newRow("typed 2,675") << 2 << QVariant("2,675") << "2.68";
    // A typed negative half rounds away from zero: -0.01.
    QTest::newRow("typed -0,005") << 2 << QVariant("-0,005") << "-0.01";
    // 45.0049 gives 45.00: the rounding is not done twice through 45.005.
    QTest::newRow("four decimals at 2") << 2 << QVariant(45.0049) << "45.00";
    // 2.675 held as a Decimal of scale 3 rounds down a scale to 2.68.
    QTest::newRow("decimal at higher scale") << 2 << QVariant::fromValue(system::Decimal{2675, 3}) << "2.68";
    // A Decimal of lower scale is padded with zeros: 1.5 becomes 1.50000.
    QTest::newRow("decimal at lower scale") << 5 << QVariant::fromValue(system::Decimal{15, 1}) << "1.50000";
    QTest::newRow("integer") << 2 << QVariant(7) << "7.00";
}

void TestDataSet::numericRoundsAtAssignment()
{
    QFETCH(int, scale);
    QFETCH(QVariant, input);
    QFETCH(QString, stored);

    DataSet ds;
    FieldDef def{QStringLiteral("VALOR"), FieldType::Numeric};
    def.scale = scale;
    ds.declareField(def);
    ds.createDataSet();
    ds.append();
    ds[QStringLiteral("VALOR")].setValue(input);
    // The rounded value is checked right after assignment and again after post.
    QCOMPARE(ds[QStringLiteral("VALOR")].asDecimal().toString(), stored);
    ds.post();
    QCOMPARE(ds[QStringLiteral("VALOR")].value().value<system::Decimal>().toString(), stored);
}

// A rounded numeric WHERE column: the cached value is the stored one, so the
// row is found again for the next change.
void TestDataSet::numericWhereColumnMatchesDatabase()
{
    // HEMATOCRITO is the only where field, so later changes locate the row by its rounded value.
    auto c = chain(QStringLiteral("TABELASRV"), QStringLiteral("SELECT * FROM TABELASRV"), {QStringLiteral("HEMATOCRITO")});
    c->ds->open();
    c->ds->append();
    (*c)["HEMATOCRITO"].setValue(45.678);
    (*c)["HEMOGLOBINA"].setValue(QStringLiteral("15,2"));
    c->ds->post();
    QVERIFY(c->kinds.isEmpty());
    // 45.678 is stored rounded as 45.68, the same value the cache holds.
    QCOMPARE(scalar(QStringLiteral("SELECT HEMATOCRITO FROM TABELASRV")).value<system::Decimal>(), (system::Decimal{4568, 2}));
    c->ds->edit();
    (*c)["ERITROCITOS"].setValue(4.5);
    c->ds->post();
    QVERIFY2(c->kinds.isEmpty(), qPrintable(c->messages.join(QLatin1Char('\n'))));
    QCOMPARE(scalar(QStringLiteral("SELECT ERITROCITOS FROM TABELASRV")).value<system::Decimal>(), (system::Decimal{450, 2}));
    // A locate with the double 45.68 finds the rounded value.
    QVERIFY(c->ds->locate(QStringLiteral("HEMATOCRITO"), 45.68));
    c->ds->deleteRecord();
    QVERIFY(c->kinds.isEmpty());
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TABELASRV")), QVariant(qlonglong(0)));
}

void TestDataSet::textCutToSize()
{
    auto c = chain(QStringLiteral("PACIENTES"), QStringLiteral("SELECT * FROM PACIENTES"),
                   {QStringLiteral("CODIGO"), QStringLiteral("COR"), QStringLiteral("SEXO")});
    c->ds->open();
    c->ds->append();
    (*c)["CODIGO"].setValue(QStringLiteral("P1"));
    (*c)["NOME"].setValue(repeat(QChar(0xE1), 50));  // "á" x 50 into VARCHAR(40)
    (*c)["ESTADORESIDENCIAL"].setValue(QStringLiteral("SPX"));  // CHAR(2)
    // Cut to 40 characters at assignment, before anything is posted.
    QCOMPARE((*c)["NOME"].asString(), repeat(QChar(0xE1), 40));
    // "SPX" is cut to SP to fit CHAR(2).
    QCOMPARE((*c)["ESTADORESIDENCIAL"].asString(), QStringLiteral("SP"));
    c->ds->post();
    QVERIFY(c->kinds.isEmpty());
    QCOMPARE(scalar(QStringLiteral("SELECT NOME FROM PACIENTES")), QVariant(repeat(QChar(0xE1), 40)));
    QCOMPARE(scalar(QStringLiteral("SELECT ESTADORESIDENCIAL FROM PACIENTES")), QVariant("SP"));
}

void TestDataSet::characterOutsideLatin1Refused()
{
    addPaciente(QStringLiteral("P1"), QStringLiteral("Maria"));
    auto c = chain(QStringLiteral("PACIENTES"), QStringLiteral("SELECT * FROM PACIENTES"),
                   {QStringLiteral("CODIGO"), QStringLiteral("COR"), QStringLiteral("SEXO")});
    c->ds->open();
    c->ds->edit();
    // Connected after edit, so only the assignments below are counted.
    int changes = 0;
    connect(c->ds.get(), &DataSet::dataChanged, this, [&] { ++changes; });
    // The euro sign has no ISO8859_1 code, so the assignment is refused and the old value kept.
    QVERIFY_THROWS_EXCEPTION(DataSetError, (*c)["NOME"].setValue(QStringLiteral("Preço 10 €")));
    QCOMPARE((*c)["NOME"].asString(), QStringLiteral("Maria"));
    // The message names the character whole: an emoji, not half of it.
    try {
        (*c)["NOME"].setValue(QStringLiteral("Maria 😀"));
        QFAIL("an emoji went into a text field");
    } catch (const DataSetError& e) {
        // The message quotes the emoji as one character, not one of its two UTF-16 halves.
        QVERIFY2(e.message().startsWith(QStringLiteral("O caractere \"😀\" não pode ser gravado")), qPrintable(e.message()));
    }
    QCOMPARE((*c)["NOME"].asString(), QStringLiteral("Maria"));
    // Refused assignments neither mark the row modified nor notify.
    QVERIFY(!c->ds->modified());
    QCOMPARE(changes, 0);
    (*c)["NOME"].setValue(QStringLiteral("Preço 10 ¢ ½"));  // Latin-1 signs are fine
    c->ds->post();
    QVERIFY(c->kinds.isEmpty());
    QCOMPARE(scalar(QStringLiteral("SELECT NOME FROM PACIENTES")), QVariant("Preço 10 ¢ ½"));
}

void TestDataSet::integerRange_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<bool>("ok");

    const int small = int(FieldType::SmallInt), integer = int(FieldType::Integer), numeric = int(FieldType::Numeric);
    QTest::newRow("integer max") << integer << QVariant(qlonglong(2147483647)) << true;
    // The smallest 32-bit integer, given as text, is accepted.
    QTest::newRow("integer min") << integer << QVariant("-2147483648") << true;
    QTest::newRow("integer text too large") << integer << QVariant("99999999999") << false;
    QTest::newRow("integer 64-bit value too large") << integer << QVariant(qlonglong(2147483648)) << false;
    // 1e300 is far beyond 32 bits, so it is refused rather than cut to fit.
    QTest::newRow("integer double too large") << integer << QVariant(1e300) << false;
    QTest::newRow("integer not a number") << integer << QVariant(std::nan("")) << false;
    QTest::newRow("smallint max") << small << QVariant(32767) << true;
    QTest::newRow("smallint too large") << small << QVariant(40000) << false;
    QTest::newRow("smallint too small") << small << QVariant("-32769") << false;
    QTest::newRow("numeric too large") << numeric << QVariant(1e300) << false;
    QTest::newRow("numeric infinite") << numeric << QVariant(qInf()) << false;
    // As the row name says, a text with 19 digits is refused.
    QTest::newRow("numeric text with 19 digits") << numeric << QVariant("12345678901234567,5") << false;
}

// A value the column cannot hold is refused at assignment rather than stored
// wrapped around.
void TestDataSet::integerRange()
{
    QFETCH(int, type);
    QFETCH(QVariant, input);
    QFETCH(bool, ok);

    DataSet ds;
    FieldDef def{QStringLiteral("N"), FieldType(type)};
    // Scale 2 matters only for the numeric rows.
    def.scale = 2;
    ds.declareField(def);
    ds.createDataSet();
    ds.append();
    // A known value lets a refused assignment show that it kept 5.
    ds[QStringLiteral("N")].setValue(5);
    if (ok) {
        ds[QStringLiteral("N")].setValue(input);
        // An accepted value reads back equal to the input taken as a 64-bit integer.
        QCOMPARE(ds[QStringLiteral("N")].asLargeInt(), input.toLongLong());
    } else {
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds[QStringLiteral("N")].setValue(input));
        QCOMPARE(ds[QStringLiteral("N")].asInteger(), 5);
    }
}

// ---------------------------------------------------------------- in-memory

void TestDataSet::inMemoryDataSet()
{
    // No provider is set, so the cache is all there is.
    DataSet aux(nullptr, QStringLiteral("TBAuxFluxo"));
    aux.declareField({QStringLiteral("Codigo"), FieldType::Integer});
    aux.declareField({QStringLiteral("Nome"), FieldType::String, 50});
    aux.declareField({QStringLiteral("Estoque"), FieldType::Float});
    // Each index is named after the one field it orders by.
    aux.addIndex(QStringLiteral("Codigo"), QStringLiteral("Codigo"));
    aux.addIndex(QStringLiteral("Nome"), QStringLiteral("Nome"));
    aux.createDataSet();
    QVERIFY(aux.isActive());
    QVERIFY(aux.isEmpty());

    const QList<QPair<int, QString>> rows{{3, "Dipirona"}, {1, "Amoxicilina"}, {2, "Captopril"}, {4, "Amoxicilina"}};
    for (const auto& [codigo, nome] : rows) {
        aux.append();
        aux[QStringLiteral("Codigo")].setValue(codigo);
        aux[QStringLiteral("Nome")].setValue(nome);
        aux[QStringLiteral("Estoque")].setValue(codigo * 1.5);
        aux.post();
    }
    QCOMPARE(aux.recordCount(), 4);
    QCOMPARE(aux.changeCount(), 0);  // the cache only
    // With an empty log, applyUpdates reports no errors.
    QCOMPARE(aux.applyUpdates(), 0);

    aux.setIndexName(QStringLiteral("Codigo"));
    QCOMPARE(valuesOf(aux, QStringLiteral("Codigo")), (QVariantList{1, 2, 3, 4}));
    aux.setIndexName(QStringLiteral("Nome"));
    QCOMPARE(valuesOf(aux, QStringLiteral("Codigo")), (QVariantList{1, 4, 2, 3}));  // ties in insertion order
    // An index name that was never added is refused.
    QVERIFY_THROWS_EXCEPTION(DataSetError, aux.setIndexName(QStringLiteral("Outro")));
    aux.setIndexName(QString());
    // An empty name returns to insertion order.
    QCOMPARE(valuesOf(aux, QStringLiteral("Codigo")), (QVariantList{3, 1, 2, 4}));

    QVERIFY(aux.locate(QStringLiteral("Codigo"), 2));
    aux.edit();
    // Typed text with a comma is converted for the Float field.
    aux[QStringLiteral("Estoque")].setValue(QStringLiteral("7,25"));
    aux.post();
    QCOMPARE(aux[QStringLiteral("Estoque")].asFloat(), 7.25);
    aux.deleteRecord();
    QCOMPARE(aux.recordCount(), 3);
    QCOMPARE(aux.changeCount(), 0);

    // Emptied by deleting RecordCount times.
    aux.first();
    // Starting from the first row, each delete makes the next row current, so deleting recordCount
    // times empties the dataset.
    for (int n = aux.recordCount(); n > 0; --n) aux.deleteRecord();
    QVERIFY(aux.isEmpty());

    aux.append();
    aux[QStringLiteral("Nome")].setValue(repeat(QLatin1Char('x'), 60));
    aux.post();
    // 60 characters are cut to the field's 50.
    QCOMPARE(aux[QStringLiteral("Nome")].asString().size(), 50);
    // emptyDataSet removes the rows but keeps the dataset active.
    aux.emptyDataSet();
    QVERIFY(aux.isEmpty());
    QVERIFY(aux.isActive());

    // Closed and opened again, it is an empty in-memory dataset once more.
    aux.close();
    // Opening with no provider makes it an empty in-memory dataset again.
    aux.open();
    QVERIFY(aux.isActive());
    QVERIFY(aux.isEmpty());
}

// ---------------------------------------------------------------- notifications

void TestDataSet::notifications_data()
{
    QTest::addColumn<QString>("action");
    // Expected notifications for one action: "*" for a whole-record notification, or the name of
    // the changed field.
    QTest::addColumn<QStringList>("expected");  // "*" = the whole record, else the field

    const QStringList record{"*"};
    QTest::newRow("open") << "open" << record;
    QTest::newRow("next") << "next" << record;
    // Moving past the last row changes nothing, so there is no notification.
    QTest::newRow("next past the end") << "next at end" << QStringList{};
    QTest::newRow("first") << "first" << record;
    QTest::newRow("last") << "last" << record;
    QTest::newRow("locate found") << "locate" << record;
    QTest::newRow("append") << "append" << record;
    QTest::newRow("assignment") << "assign" << QStringList{"NOME"};
    QTest::newRow("post") << "post" << record;
    QTest::newRow("cancel") << "cancel" << record;
    QTest::newRow("delete") << "delete" << record;
    QTest::newRow("close") << "close" << record;
    // Post while browsing does nothing and tells no one.
    QTest::newRow("post while browsing") << "post browse" << QStringList{};
}

void TestDataSet::notifications()
{
    QFETCH(QString, action);
    QFETCH(QStringList, expected);

    addTipos({{1, "A"}, {2, "B"}});
    auto q = chain(QString(), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS ORDER BY CODIGO"), {});
    DataSet& ds = *q->ds;
    if (action != QLatin1String("open")) ds.open();
    if (action == QLatin1String("next at end")) ds.last();
    // These edits and the assignment below are setup, run before the listener is connected.
    if (action == QLatin1String("post") || action == QLatin1String("cancel") || action == QLatin1String("assign")) {
        ds.edit();
    }
    if (action == QLatin1String("post") || action == QLatin1String("cancel")) ds[QStringLiteral("NOME")].setValue("X");

    QStringList got;
    // Connected only now, so only the tested action is recorded.
    connect(&ds, &DataSet::dataChanged, this, [&](Field* f) { got << (f ? f->name() : QStringLiteral("*")); });
    if (action == QLatin1String("open")) ds.open();
    else if (action.startsWith(QLatin1String("next"))) ds.next();
    else if (action == QLatin1String("first")) ds.first();
    else if (action == QLatin1String("last")) ds.last();
    else if (action == QLatin1String("locate")) ds.locate(QStringLiteral("CODIGO"), 2);
    else if (action == QLatin1String("append")) ds.append();
    else if (action == QLatin1String("assign")) ds[QStringLiteral("NOME")].setValue(QStringLiteral("Y"));
    else if (action.startsWith(QLatin1String("post"))) ds.post();
    else if (action == QLatin1String("cancel")) ds.cancel();
    else if (action == QLatin1String("delete")) ds.deleteRecord();
    else if (action == QLatin1String("close")) ds.close();
    QCOMPARE(got, expected);
}

void TestDataSet::disabledControlsNotifyOnceOnRelease()
{
    addTipos({{1, "A"}, {2, "B"}, {3, "C"}});
    auto q = chain(QString(), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS ORDER BY CODIGO"), {});
    DataSet& ds = *q->ds;
    ds.open();
    // A DataSource on the dataset, so its onDataChange hook can be checked next to the signal.
    DataSource source(&ds);
    QList<Field*> data, hooks;
    int states = 0;
    connect(&ds, &DataSet::dataChanged, this, [&](Field* f) { data << f; });
    connect(&ds, &DataSet::stateChanged, this, [&] { ++states; });
    source.onDataChange = [&](Field* f) { hooks << f; };

    // Two calls, so two enableControls are needed before anything is sent.
    ds.disableControls();
    ds.disableControls();
    ds.next();
    QVERIFY(ds.locate(QStringLiteral("NOME"), QStringLiteral("C")));
    QVERIFY(!ds.locate(QStringLiteral("NOME"), QStringLiteral("Z")));
    ds.first();
    ds.enableControls();
    QVERIFY(data.isEmpty());  // still one level down
    QVERIFY(hooks.isEmpty());
    ds.enableControls();
    // Four moves while disabled give a single whole-record notification on the last release, to
    // both the signal and the hook.
    QCOMPARE(data, QList<Field*>{nullptr});
    QCOMPARE(hooks, QList<Field*>{nullptr});
    QCOMPARE(states, 0);  // the state never changed

    data.clear();
    ds.disableControls();
    ds.edit();
    ds[QStringLiteral("NOME")].setValue(QStringLiteral("X"));
    ds.cancel();
    ds.enableControls();
    QCOMPARE(data, QList<Field*>{nullptr});
    // Edit then cancel while disabled give a single state notification, sent on release.
    QCOMPARE(states, 1);
    ds.enableControls();  // unbalanced release: nothing more
    QCOMPARE(data.size(), 1);
}

void TestDataSet::dataSourceHook()
{
    DataSet a, b;
    for (DataSet* ds : {&a, &b}) twoBlankNames(*ds);
    DataSource source(&a);
    QList<Field*> calls;
    source.onDataChange = [&](Field* f) { calls << f; };

    a.first();
    a.edit();
    a[QStringLiteral("NOME")].setValue(QStringLiteral("x"));
    a.post();
    // Expected: first() sends nullptr, the assignment sends the NOME field, and post sends
    // nullptr.
    QCOMPARE(calls, (QList<Field*>{nullptr, a.fieldByName(QStringLiteral("NOME")), nullptr}));

    calls.clear();
    // A disabled source skips its hook.
    source.enabled = false;
    a.next();
    QVERIFY(calls.isEmpty());
    source.enabled = true;

    // Rebound to b, the source no longer hears a; b.last() notifies it even though b was already
    // on its last row.
    source.setDataSet(&b);
    a.first();
    QVERIFY(calls.isEmpty());
    b.last();
    QCOMPARE(calls, QList<Field*>{nullptr});
}

// Hooks close other datasets, rebind their source or drop it while a change
// is being dispatched.
void TestDataSet::dispatchSurvivesCloseRebindAndDelete()
{
    DataSet list, other;
    for (DataSet* ds : {&list, &other}) twoBlankNames(*ds);
    DataSource source(&list);
    int calls = 0;
    // Copied into the hook, so the size check inside it shows the running closure's captures stay
    // valid after the hook is replaced. The string has 36 characters.
    const QString captured = QStringLiteral("captured after the hook was replaced");
    source.onDataChange = [&, captured](Field*) {
        ++calls;
        other.close();
        source.setDataSet(&other);
        source.onDataChange = [&](Field*) { ++calls; };  // replaces the running hook
        QCOMPARE(captured.size(), 36);
    };
    list.first();
    QCOMPARE(calls, 1);
    QVERIFY(!other.isActive());
    other.open();  // notifies through the new link and the new hook
    QCOMPARE(calls, 2);
    list.next();  // no longer linked
    QCOMPARE(calls, 2);

    // Deleted from inside its own dataChanged handler; the test expects its hook never to run
    // afterwards.
    auto* doomed = new DataSource(&list);
    int hookAfterDelete = 0;
    doomed->onDataChange = [&](Field*) { ++hookAfterDelete; };
    connect(doomed, &DataSource::dataChanged, this, [&] { delete doomed; });
    list.first();
    QCOMPARE(hookAfterDelete, 0);
}

// ---------------------------------------------------------------- memory

namespace {

// Bytes the heap has handed out and not yet taken back, so the difference across a close measures
// what the cache held.
size_t heapInUse()
{
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer's allocator keeps its own books; malloc's are empty.
    return __sanitizer_get_current_allocated_bytes();
#else
    // In glibc, uordblks counts bytes in use from the main heap and hblkhd bytes in blocks mapped
    // separately; both count.
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

}  // namespace

// The patient register is cached whole: 100,000 patients take less than twice
// the bytes of their values.
void TestDataSet::cachedPatientsStayCompact()
{
    // 100,000 patients, built by one EXECUTE BLOCK in a single statement.
    run(QStringLiteral(R"SQL(
EXECUTE BLOCK AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (:I < 100000) DO BEGIN
    INSERT INTO PACIENTES (CODIGO, NOME, NASCIMENTO, ENDERECORESIDENCIAL, BAIRRORESIDENCIAL,
        CIDADERESIDENCIAL, ESTADORESIDENCIAL, CEPRESIDENCIAL, TELEFONERESIDENCIAL, CIC, MICROAREA,
        FAMILIA, PESSOA, COR, SEXO, DATAMUDANCA, HORAMUDANCA)
    VALUES ('F' || :I || 'M1P1', 'Paciente de Souza ' || :I, DATE '1980-01-01' + MOD(:I, 9000),
        'Rua das Acácias, ' || :I, 'Centro', 'São Tomé', 'MG', '35400-000', '(31)3551-' || MOD(:I, 10000),
        '123.456.789-00', MOD(:I, 40), :I, 1, 'PARDA', 'FEMININO', DATE '2024-01-01', TIME '10:00');
    I = :I + 1;
  END
END
)SQL"));
    // The values as the database holds them: text bytes, 4 bytes a number, date or time.
    const qint64 raw = scalar(QStringLiteral(
        "SELECT SUM(OCTET_LENGTH(CODIGO) + OCTET_LENGTH(NOME) + OCTET_LENGTH(ENDERECORESIDENCIAL) + "
        "OCTET_LENGTH(BAIRRORESIDENCIAL) + OCTET_LENGTH(CIDADERESIDENCIAL) + OCTET_LENGTH(ESTADORESIDENCIAL) + "
        "OCTET_LENGTH(CEPRESIDENCIAL) + OCTET_LENGTH(TELEFONERESIDENCIAL) + OCTET_LENGTH(CIC) + "
        "OCTET_LENGTH(COR) + OCTET_LENGTH(SEXO) + 6 * 4) FROM PACIENTES")).toLongLong();

    auto c = chain(QStringLiteral("PACIENTES"), QStringLiteral("SELECT * FROM PACIENTES"), {QStringLiteral("CODIGO")});
    c->ds->open();
    QCOMPARE(c->ds->recordCount(), 100000);
    // Measured with all rows cached.
    const size_t open = heapInUse();
    c->ds->close();
    dataset::RowArena::releasePool();  // what a close keeps for the next fetch
    // What the close gave back: the cache's whole footprint.
    const qint64 held = qint64(open) - qint64(heapInUse());
    QVERIFY2(held > raw / 2, qPrintable(QStringLiteral("held %1 of %2").arg(held).arg(raw)));  // measured at all
    // Less than twice the bytes of the values.
    QVERIFY2(held < 2 * raw, qPrintable(QStringLiteral("held %1 bytes for %2 bytes of values").arg(held).arg(raw)));
    // Records carved from blocks, two-byte text offsets: within 1.4 times the values.
    QVERIFY2(held * 10 < 14 * raw, qPrintable(QStringLiteral("held %1 bytes for %2 bytes of values").arg(held).arg(raw)));
}

// Records keep text offsets in two bytes while no record can hold more than
// 64 KB of text; texts that could, through columns wider than their fields,
// memo columns or many wide columns, come back whole, fetched and posted.
void TestDataSet::longTextsKeptWhole_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QList<int>>("declared");  // sizes of declared text fields A, B, C; empty: the columns' own
    QTest::addColumn<QList<int>>("lengths");   // of the values of A, B, C

    const QString from = QStringLiteral(" FROM RDB$DATABASE");
    // Builds a text of n copies of c, typed as VARCHAR(size).
    auto text = [](char c, int n, int size) {
        return QStringLiteral("CAST(LPAD('', %1, '%2') AS VARCHAR(%3))").arg(n).arg(QLatin1Char(c)).arg(size);
    };
    // 30000 + 30000 + 5535 make 65535, the largest two-byte offset.
    QTest::newRow("columns filling two-byte offsets")
        << "SELECT " + text('a', 30000, 30000) + " AS A, " + text('b', 30000, 30000) + " AS B, " +
               text('c', 5535, 5535) + " AS C" + from
        << QList<int>{} << QList<int>{30000, 30000, 5535};
    // 70000 characters together, beyond what two-byte offsets can reach.
    QTest::newRow("columns beyond 64 KB together")
        << "SELECT " + text('a', 30000, 30000) + " AS A, " + text('b', 30000, 30000) + " AS B, " +
               text('c', 10000, 10000) + " AS C" + from
        << QList<int>{} << QList<int>{30000, 30000, 10000};
    // Declared fields of 5 over 30000-character columns still read the whole texts.
    QTest::newRow("narrow fields over wide columns")
        << "SELECT " + text('a', 30000, 30000) + " AS A, " + text('b', 30000, 30000) + " AS B, " +
               text('c', 10000, 10000) + " AS C" + from
        << QList<int>{5, 5, 5} << QList<int>{30000, 30000, 10000};
    // Three runs of 32000 make a 96000-character memo that ends in 'y'.
    QTest::newRow("memo column")
        << "SELECT CAST(LPAD('', 32000, 'a') AS BLOB SUB_TYPE TEXT) || LPAD('', 32000, 'x') || LPAD('', 32000, 'y') AS A, " +
               text('b', 20, 20) + " AS B, " + text('c', 3, 3) + " AS C" + from
        << QList<int>{} << QList<int>{96000, 20, 3};
}

void TestDataSet::longTextsKeptWhole()
{
    QFETCH(QString, sql);
    QFETCH(QList<int>, declared);
    QFETCH(QList<int>, lengths);

    auto q = chain(QString(), sql, {});
    const QStringList names{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    for (int i = 0; i < declared.size(); ++i) q->ds->declareField({names[i], FieldType::String, declared[i]});
    q->ds->open();
    QCOMPARE(q->ds->recordCount(), 1);
    for (int i = 0; i < names.size(); ++i) {
        const QString v = (*q)[names[i]].asString();
        QCOMPARE(v.size(), lengths[i]);
        // Each value's last character must be its own letter; the long memo must end in 'y'.
        QCOMPARE(v.back(), names[i] == QLatin1String("A") && lengths[i] > 32000 ? QChar(u'y') : names[i].toLower().at(0));
    }

    // The same texts posted into a dataset of the cache alone, its fields
    // the columns' sizes (a memo for the memo column).
    DataSet mem(nullptr, QStringLiteral("mem"));
    for (int i = 0; i < names.size(); ++i) {
        const Field* f = q->ds->fieldByName(names[i]);
        // Each field is at least as wide as its value, and the memo column stays a memo.
        mem.declareField({names[i], f->def().type == FieldType::Memo ? FieldType::Memo : FieldType::String,
                          std::max(f->def().size, lengths[i])});
    }
    mem.createDataSet();
    mem.append();
    for (const QString& n : names) mem.fieldByName(n)->setValue((*q)[n].asString());
    mem.post();
    // A second row with only B set, so A must read NULL there.
    mem.append();
    mem.fieldByName(QStringLiteral("B"))->setValue(QStringLiteral("curto"));
    mem.post();
    mem.first();
    for (const QString& n : names) QCOMPARE(mem.fieldByName(n)->asString(), (*q)[n].asString());
    mem.next();
    QVERIFY(mem.fieldByName(QStringLiteral("A"))->isNull());
    QCOMPARE(mem.fieldByName(QStringLiteral("B"))->asString(), QStringLiteral("curto"));
}

// ---------------------------------------------------------------- commands and transactions

void TestDataSet::selectableProcedureMayWrite()
{
    auto q = chain(QString(), QStringLiteral("SELECT N FROM TST_NUMERA"), {});
    q->ds->open();
    QCOMPARE(q->ds->recordCount(), 1);
    // The fixture's own attachment finds the row the procedure inserted, with the ID the dataset
    // received.
    QCOMPARE((*q)["N"].value(), scalar(QStringLiteral("SELECT ID FROM TST_FLAG WHERE NOME = 'numerado'")));
    QVERIFY(!(*q)["N"].isNull());
}

void TestDataSet::numberedTransaction()
{
    auto cmd = chain(QString(), QStringLiteral("INSERT INTO TIPOSDECONSULTAS (CODIGO, NOME) VALUES (:C, :N)"), {});
    auto list = chain(QString(), QStringLiteral("SELECT * FROM TIPOSDECONSULTAS"), {});
    // Transaction 5 is opened on the connection; both datasets are then pointed at it.
    m_conn->startTransaction(5);
    cmd->ds->setTransactionId(5);
    list->ds->setTransactionId(5);
    cmd->ds->paramByName(QStringLiteral("C")).setValue(50);
    cmd->ds->paramByName(QStringLiteral("N")).setValue(QStringLiteral("Em transação"));
    cmd->ds->execute();
    // Not committed yet, so the fixture's attachment does not see the row.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TIPOSDECONSULTAS")), QVariant(qlonglong(0)));
    list->ds->open();  // inside the transaction the row is there
    QCOMPARE(list->ds->recordCount(), 1);
    m_conn->commit(5);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TIPOSDECONSULTAS")), QVariant(qlonglong(1)));

    // A failing statement rolls its numbered transaction back.
    m_conn->startTransaction(6);
    cmd->ds->setTransactionId(6);
    cmd->ds->paramByName(QStringLiteral("C")).setValue(51);
    cmd->ds->execute();
    cmd->ds->paramByName(QStringLiteral("C")).setValue(50);  // duplicate key
    // Code 50 was committed above, so the second insert fails; transaction 6 is rolled back and
    // closed.
    QVERIFY_THROWS_EXCEPTION(firebird::Error, cmd->ds->execute());
    QVERIFY(!m_conn->inTransaction(6));
    // Still one row: code 51, inserted in transaction 6, went with the rollback.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM TIPOSDECONSULTAS")), QVariant(qlonglong(1)));
}

// Runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
