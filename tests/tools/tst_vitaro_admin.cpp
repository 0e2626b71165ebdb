// vitaro-admin: database creation and the CID-10 import, through the real
// executable for the command line and through the library for the checks of
// the file format.

#include "tools/vitaro-admin/Cid10Import.h"
#include "tests/fixtures/Queries.h"
#include "tests/fixtures/TestDatabase.h"
#include "tests/fixtures/TestServer.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/tools/AdminRun.h"
#include "tools/vitaro-admin/Backup.h"

using namespace vitaro;
using vitaro::test::TestDatabase;
using vitaro::test::TestServer;

namespace {

using vitaro::test::Run;

// Runs the built vitaro-admin executable with the given arguments and gives back its exit code and
// captured standard output and error. The environment defaults to the system one, so only
// serverDatabase has to pass its own to set VITARO_DB_PASSWORD.
Run runAdmin(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    return vitaro::test::runTool(QStringLiteral(VITARO_ADMIN_EXE), args, env);
}

// The file that ships with the program, all 12,451 codes.
QString realCsv()
{
    // Path of the full subcategory file in the data folder. initTestCase stops the whole run if it
    // is not there.
    return vitaro::test::dataDir() + QStringLiteral("/CID-10-SUBCATEGORIAS.CSV");
}

// Every description in CID10, sorted. Comparing this list before and after an operation shows any
// added, removed or changed row, whatever order the rows were stored in.
QStringList catalogue(firebird::Attachment& att)
{
    QStringList rows;
    for (const QVariant& v : test::selectColumn(att, QStringLiteral("SELECT DESCRICAO FROM CID10 ORDER BY DESCRICAO")))
        rows << v.toString();
    return rows;
}

QVariant scalar(firebird::Attachment& att, const QString& sql, const QVector<QVariant>& params = {})
{
    return test::selectValue(att, sql, params);
}

// Snapshot of a file used to prove that a refused command left it alone. Equality needs size,
// modification time and SHA-256 to all match, so even a rewrite with the same bytes shows up
// through the time.
struct FileState {
    qint64 size = -1;
    QDateTime modified;
    QByteArray hash;
    bool operator==(const FileState& o) const { return size == o.size && modified == o.modified && hash == o.hash; }
};

FileState stateOf(const QString& path)
{
    FileState s;
    QFileInfo info(path);
    s.size = info.size();
    s.modified = info.lastModified();
    QFile f(path);
    // If the file cannot be opened the hash stays empty. Two snapshots of an unreadable file can
    // then still compare equal on the other fields.
    if (f.open(QIODevice::ReadOnly)) s.hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    return s;
}

// The header line the import expects. The fixture is checked to begin with it, and several
// malformed cases build their data on it.
const QByteArray kHeader = "SUBCAT;CLASSIF;RESTRSEXO;CAUSAOBITO;DESCRICAO;DESCRABREV;REFER;EXCLUIDOS;\n";
// Two codes in the published form (ISO-8859-1 bytes), from tests/fixtures.
QByteArray smallFile()
{
    QFile f(vitaro::test::fixturesDir() + QStringLiteral("/cid10-amostra.csv"));
    // Gives an empty array when the fixture cannot be read. The startsWith check in initTestCase
    // turns that into a failure instead of silently testing empty data.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // True only if the file was opened, truncated and every byte was written. A short write counts
    // as a failure.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

}  // namespace

class TestVitaroAdmin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void createAndImportRealFile();
    void createRefusesExistingFile_data();
    void createRefusesExistingFile();
    void publishedVariantsAreRead_data();
    void publishedVariantsAreRead();
    void malformedFileIsRefused_data();
    void malformedFileIsRefused();
    void malformedFileThroughCommandLine();
    void failureDuringImportKeepsCatalogue();
    void serverDatabase();
    void usage_data();
    void usage();
    void backupBesideTheDatabase_data();
    void backupBesideTheDatabase();

private:
    // m_dir: temporary folder kept for the whole test case, where small.csv and each test's
    // ruim.csv are written.
    std::unique_ptr<TestDatabase> m_db;  // holds the small catalogue before each test
    QTemporaryDir m_dir;
};

void TestVitaroAdmin::initTestCase()
{
    // Each check here stops every test, since they all depend on the real file, the fixture and
    // the shared database.
    QVERIFY2(QFileInfo::exists(realCsv()), qPrintable(realCsv()));
    QVERIFY(smallFile().startsWith(kHeader));
    QVERIFY(m_dir.isValid());
    // One database serves every test; init resets its catalogue before each one, and tests that
    // change its schema must undo that themselves.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
}

void TestVitaroAdmin::init()
{
    // Before each test, small.csv is rewritten and imported through the library. Each test
    // therefore starts from the same two-code catalogue, whatever the previous test imported or
    // broke.
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("small.csv")), smallFile()));
    QCOMPARE(admin::importCid10(m_db->attachment(), m_dir.filePath(QStringLiteral("small.csv"))), 2);
}

void TestVitaroAdmin::createAndImportRealFile()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("vitaro.fdb"));
    // Creation goes through the executable, so the command-line parsing and exit codes are
    // exercised as well as the library.
    Run r = runAdmin({QStringLiteral("create-database"), db});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(QFileInfo::exists(db));

    // The timer starts after creation, so the 30-second limit covers only the import process.
    QElapsedTimer timer;
    timer.start();
    r = runAdmin({QStringLiteral("import-cid10"), db, realCsv()});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.out.trimmed(), QStringLiteral("12451 códigos CID-10 importados."));
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));

    {
        firebird::ConnectParams p;
        p.database = db;
        auto att = firebird::Attachment::attach(p);
        QCOMPARE(scalar(*att, QStringLiteral("SELECT COUNT(*) FROM CID10")), QVariant(qlonglong(12451)));
        // As many distinct descriptions as rows: each stored text begins with its code, so no two
        // rows can share a description.
        QCOMPARE(scalar(*att, QStringLiteral("SELECT COUNT(DISTINCT DESCRICAO) FROM CID10")), QVariant(qlonglong(12451)));
        // The search of the consultation window, lower case and accented.
        QStringList cholera;
        // Searches with lower case and an accent, as a user would type, while the stored text
        // starts with a capital. The expected row must still come back.
        for (const QVariant& v : test::selectColumn(*att, QStringLiteral("SELECT DESCRICAO FROM CID10 WHERE DESCRICAO "
                                                                        "CONTAINING ? ORDER BY DESCRICAO"),
                                                    {QStringLiteral("cólera")}))
            cholera << v.toString();
        QVERIFY(!cholera.isEmpty());
        QVERIFY2(cholera.contains(QStringLiteral("A00.0 - Cólera devida a Vibrio cholerae 01, biótipo cholerae")),
                 qPrintable(cholera.join(QLatin1Char('\n'))));
        // The same search with a literal instead of a parameter must find exactly as many rows, so
        // both routes treat the accented text alike.
        QCOMPARE(scalar(*att, QStringLiteral("SELECT COUNT(*) FROM CID10 WHERE DESCRICAO CONTAINING 'cólera'")),
                 QVariant(qlonglong(cholera.size())));
        // A code of three characters has no dot; the longest text is whole.
        QCOMPARE(scalar(*att, QStringLiteral("SELECT COUNT(*) FROM CID10 WHERE DESCRICAO STARTING WITH ?"),
                        {QStringLiteral("A09 - Diarréia e gastroenterite de origem infecciosa presumível")}),
                 QVariant(qlonglong(1)));
        const QString y112 = scalar(*att, QStringLiteral("SELECT DESCRICAO FROM CID10 WHERE DESCRICAO STARTING WITH 'Y11.2 '"))
                                 .toString();
        // Checking the end of the Y11.2 text shows that a long description was stored without
        // being cut short.
        QVERIFY2(y112.endsWith(QStringLiteral("intenção não determinada - escolas, outras instituições e áreas de "
                                              "administração pública")),
                 qPrintable(y112));
        // No field separators or the abbreviated texts leaked in.
        QCOMPARE(scalar(*att, QStringLiteral("SELECT COUNT(*) FROM CID10 WHERE DESCRICAO CONTAINING ';'")),
                 QVariant(qlonglong(0)));
    }

    // Importing again replaces the catalogue; it does not add to it.
    r = runAdmin({QStringLiteral("import-cid10"), db, realCsv()});
    // Second import of the same file into the same database. The count below must stay 12451,
    // which shows the old rows were deleted rather than added to.
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    firebird::ConnectParams p;
    p.database = db;
    auto att = firebird::Attachment::attach(p);
    QCOMPARE(scalar(*att, QStringLiteral("SELECT COUNT(*) FROM CID10")), QVariant(qlonglong(12451)));
}

void TestVitaroAdmin::createRefusesExistingFile_data()
{
    // Two rows, so that refusal is shown both for a file that is a database and for one that is
    // not.
    QTest::addColumn<bool>("isDatabase");
    QTest::newRow("a database") << true;
    QTest::newRow("another file") << false;
}

void TestVitaroAdmin::createRefusesExistingFile()
{
    QFETCH(bool, isDatabase);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("existente.fdb"));
    if (isDatabase) {
        const Run r = runAdmin({QStringLiteral("create-database"), path});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    } else {
        // Any file counts as existing; the check does not depend on the content being a database.
        QVERIFY(writeFile(path, "planilha de estoque\n"));
    }
    {
        // Dated an hour back: a rewrite would show in the modification time
        // whatever its resolution, without waiting for the clock to move on.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Moving the modification time back an hour means any rewrite, which would set the current
        // time, changes FileState.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    const FileState before = stateOf(path);
    // Confirms the back-dating took effect, with a margin: 3000 seconds against the 3600 it was
    // moved.
    QVERIFY(before.modified < QDateTime::currentDateTime().addSecs(-3000));

    const Run r = runAdmin({QStringLiteral("create-database"), path});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(path) && r.err.contains(QStringLiteral("já existe")), qPrintable(r.err));
    // Size, time and hash all unchanged, so the file was neither written nor truncated.
    QVERIFY(stateOf(path) == before);
}

// Forms of the same file that are still the published format.
void TestVitaroAdmin::publishedVariantsAreRead_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("texts");
    const QStringList two{QStringLiteral("A00.0 - Cólera devida a Vibrio cholerae 01, biótipo cholerae"),
                          QStringLiteral("A09 - Diarréia e gastroenterite")};
    QTest::newRow("as published") << smallFile() << two;
    QByteArray crlf = smallFile();
    // Every line end, the header's included, becomes CRLF; the parser must give the same two
    // codes.
    crlf.replace("\n", "\r\n");
    QTest::newRow("CRLF line ends") << crlf << two;
    QByteArray noTrailing = smallFile();
    // Replacing ";\n" only touches line ends, header included, leaving the empty fields inside
    // each row alone.
    noTrailing.replace(";\n", "\n");
    QTest::newRow("no ';' at line end") << noTrailing << two;
    // Two blank lines and a last row with no newline at all. The extra row B01 must still be read,
    // and it comes out after the fixture's two codes.
    QTest::newRow("blank lines, no final newline")
        << QByteArray(smallFile() + "\n\nB01;;;;Varicela;B01;;;") << (QStringList(two) << QStringLiteral("B01 - Varicela"));
    // Quotes are kept as part of the text, not stripped as CSV quoting. The code M252 is shown as
    // M25.2: the dot goes after the third character. The abbreviated column is not used for the
    // text.
    QTest::newRow("quotes are text") << QByteArray(kHeader + "M252;;;N;\"Flail joint\";M25.2 Flail joint;;;\n")
                                     << QStringList{QStringLiteral("M25.2 - \"Flail joint\"")};
}

void TestVitaroAdmin::publishedVariantsAreRead()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, texts);
    QStringList got;
    // Goes through the library only, parsing and then formatting each code, without touching a
    // database.
    for (const auto& c : admin::parseCid10(data)) got << admin::cid10Text(c);
    QCOMPARE(got, texts);
}

void TestVitaroAdmin::malformedFileIsRefused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("messagePart");

    QTest::newRow("empty file") << QByteArray() << "vazio";
    QTest::newRow("header only") << kHeader << "nenhum código";
    // A file with a different header is refused at its first line, even though its data row could
    // be read.
    QTest::newRow("categories file") << QByteArray("CAT;CLASSIF;DESCRICAO;DESCRABREV;REFER;EXCLUIDOS;\nA00;;C\xf3lera;A00 Colera;;;\n")
                                     << "Linha 1";
    QTest::newRow("another separator") << QByteArray("SUBCAT,CLASSIF,RESTRSEXO,CAUSAOBITO,DESCRICAO,DESCRABREV,REFER,EXCLUIDOS\n")
                                       << "Linha 1";
    QTest::newRow("too few fields") << QByteArray(smallFile() + "A011;;;;Febre paratif\xf3ide A\n") << "Linha 4";
    // A ';' inside the text adds fields, so the row no longer has the expected column count.
    QTest::newRow("too many fields") << QByteArray(smallFile() + "A011;;;;Febre; A;A01.1;;;;\n") << "Linha 4";
    // Each row from here to the empty code breaks the code column in one way. Every code accepted
    // in these tests is an upper-case letter followed by two or three digits, with no dot.
    QTest::newRow("code without digits") << QByteArray(smallFile() + "AB0;;;;Texto;X;;;\n") << "Linha 4";
    QTest::newRow("code too long") << QByteArray(smallFile() + "A0111;;;;Texto;X;;;\n") << "Linha 4";
    QTest::newRow("code too short") << QByteArray(smallFile() + "A0;;;;Texto;X;;;\n") << "Linha 4";
    QTest::newRow("code in lower case") << QByteArray(smallFile() + "a011;;;;Texto;X;;;\n") << "Linha 4";
    QTest::newRow("code with dot") << QByteArray(smallFile() + "A01.1;;;;Texto;X;;;\n") << "Linha 4";
    QTest::newRow("empty code") << QByteArray(smallFile() + ";;;;Texto;X;;;\n") << "Linha 4";
    // A description of a single space is refused like an empty one.
    QTest::newRow("empty description") << QByteArray(smallFile() + "A011;;;; ;X;;;\n") << "Linha 4";
    // A000 is already in the fixture, so a second row with that code is refused even though its
    // text differs.
    QTest::newRow("repeated code") << QByteArray(smallFile() + "A000;;;;Outra;X;;;\n") << "Linha 4";
    // The same content recoded from ISO-8859-1 to UTF-8 is refused, and the message must name
    // UTF-8.
    QTest::newRow("converted to UTF-8") << QString::fromLatin1(smallFile()).toUtf8() << "UTF-8";
}

// The whole file is checked before the catalogue is touched.
void TestVitaroAdmin::malformedFileIsRefused()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, messagePart);
    const QString path = m_dir.filePath(QStringLiteral("ruim.csv"));
    QVERIFY(writeFile(path, data));
    auto& att = m_db->attachment();
    const QStringList before = catalogue(att);
    // The catalogue must start from init's two codes, or an unchanged catalogue would prove
    // nothing.
    QCOMPARE(before.size(), 2);
    try {
        admin::importCid10(att, path);
        QFAIL("a malformed file was imported");
    } catch (const firebird::Error& e) {
        // A file error must not be reported as a database error; the catalogue check below shows
        // nothing was written.
        QVERIFY(!e.isDatabaseError());
        QVERIFY2(e.message().contains(messagePart), qPrintable(e.message()));
    }
    QCOMPARE(catalogue(att), before);
}

void TestVitaroAdmin::malformedFileThroughCommandLine()
{
    const QString csv = m_dir.filePath(QStringLiteral("ruim.csv"));
    QVERIFY(writeFile(csv, QByteArray(smallFile() + "A0111;;;;Texto;X;;;\n")));
    // The test's own attachment is dropped so the child process can open the file; the catalogue
    // call at the end works through m_db again.
    m_db->detach();  // one process at a time on an embedded database
    Run r = runAdmin({QStringLiteral("import-cid10"), m_db->path(), csv});
    QCOMPARE(r.exitCode, 1);
    // The message must name both the line and the offending code, and standard output must stay
    // empty, since the success message is never printed.
    QVERIFY2(r.err.contains(QStringLiteral("Linha 4")) && r.err.contains(QStringLiteral("A0111")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());

    // A CSV that does not exist is a failure with exit code 1 that names the file.
    r = runAdmin({QStringLiteral("import-cid10"), m_db->path(), m_dir.filePath(QStringLiteral("nao-existe.csv"))});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("nao-existe.csv")), qPrintable(r.err));

    // A database that does not exist is neither created nor imported into.
    const QString missing = m_dir.filePath(QStringLiteral("nao-existe.fdb"));
    // The real file is valid, so the only reason for this failure is the missing database.
    r = runAdmin({QStringLiteral("import-cid10"), missing, realCsv()});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(missing), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(missing));

    // None of the three failed commands changed the shared catalogue.
    QCOMPARE(catalogue(m_db->attachment()).size(), 2);
}

// A failure in the middle of the inserts (here a trigger that refuses one
// code) leaves the previous catalogue as it was.
void TestVitaroAdmin::failureDuringImportKeepsCatalogue()
{
    auto& att = m_db->attachment();
    const QStringList before = catalogue(att);
    {
        auto tra = att.startTransaction();
        // The exception is created and committed before the trigger that raises it. Both are
        // committed before the import, so its transaction sees them.
        att.executeImmediate(*tra, QStringLiteral("CREATE EXCEPTION E_TESTE_CID 'recusado pelo teste'"));
        tra->commit();
        tra = att.startTransaction();
        att.executeImmediate(*tra, QStringLiteral(
            "CREATE TRIGGER CID10_TESTE FOR CID10 BEFORE INSERT AS BEGIN "
            "IF (NEW.DESCRICAO STARTING WITH 'T14.9') THEN EXCEPTION E_TESTE_CID; END"));
        tra->commit();
    }
    try {
        // The real file passes every file check, so the import reaches the inserts and stops at
        // the row starting T14.9.
        admin::importCid10(att, realCsv());
        QFAIL("the refused row did not stop the import");
    } catch (const firebird::Error& e) {
        // This time the error comes from the database, and it carries the exception's text.
        QVERIFY(e.isDatabaseError());
        QVERIFY2(e.message().contains(QStringLiteral("recusado pelo teste")), qPrintable(e.message()));
    }
    // The catalogue equals the one from before the import, so the deletion of the old rows and the
    // inserts made before T14.9 were undone together.
    QCOMPARE(catalogue(att), before);

    // The trigger is dropped because later tests import into the same database; the exception
    // E_TESTE_CID is left in place.
    auto tra = att.startTransaction();
    att.executeImmediate(*tra, QStringLiteral("DROP TRIGGER CID10_TESTE"));
    tra->commit();
}

// On a server the password comes from the environment, never from the code.
void TestVitaroAdmin::serverDatabase()
{
    if (!TestServer::available()) QSKIP("no Firebird server program here (package firebird3.0-server)");
    TestServer server;
    QVERIFY2(server.isValid(), qPrintable(server.errorString()));
    const QString db = server.databaseName(QStringLiteral("servidor.fdb"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    // A wrong password in the environment makes creation fail with the database name in the
    // message, and no file appears in the server's folder.
    env.insert(QStringLiteral("VITARO_DB_PASSWORD"), QStringLiteral("senha-errada"));
    Run r = runAdmin({QStringLiteral("create-database"), db}, env);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(db), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(server.dirPath() + QStringLiteral("/servidor.fdb")));

    env.insert(QStringLiteral("VITARO_DB_PASSWORD"), server.password());
    r = runAdmin({QStringLiteral("create-database"), db}, env);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // Imports small.csv, which init wrote before this test.
    r = runAdmin({QStringLiteral("import-cid10"), db, m_dir.filePath(QStringLiteral("small.csv"))}, env);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.out.trimmed(), QStringLiteral("2 códigos CID-10 importados."));

    // Created once: the second time is refused and the data stays.
    r = runAdmin({QStringLiteral("create-database"), db}, env);
    QCOMPARE(r.exitCode, 1);
    auto att = firebird::Attachment::attach(server.params(QStringLiteral("servidor.fdb")));
    QCOMPARE(catalogue(*att).size(), 2);
}

void TestVitaroAdmin::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("usageOnStdout");
    // Asking for help prints the usage to standard output, even after a command. Every other row
    // is a usage error, which goes to standard error.
    QTest::newRow("help") << QStringList{"--help"} << true;
    QTest::newRow("help after a command") << QStringList{"import-cid10", "--help"} << true;
    QTest::newRow("nothing") << QStringList{} << false;
    QTest::newRow("unknown command") << QStringList{"drop-database", "/tmp/x.fdb"} << false;
    QTest::newRow("unknown option") << QStringList{"create-database", "/tmp/x.fdb", "--force"} << false;
    QTest::newRow("create without path") << QStringList{"create-database"} << false;
    QTest::newRow("import without file") << QStringList{"import-cid10", "/tmp/x.fdb"} << false;
    QTest::newRow("password without value") << QStringList{"create-database", "/tmp/x.fdb", "--password"} << false;
}

void TestVitaroAdmin::usage()
{
    QFETCH(QStringList, args);
    QFETCH(bool, usageOnStdout);
    const Run r = runAdmin(args);
    // Every row here, help included, ends with exit code 2, unlike the 1 used for failures while
    // running a command.
    QCOMPARE(r.exitCode, 2);
    const QString& text = usageOnStdout ? r.out : r.err;
    QVERIFY2(text.contains(QStringLiteral("Uso: vitaro-admin")) && text.contains(QStringLiteral("VITARO_DB_PASSWORD")),
             qPrintable(r.out + r.err));
    // None of these invocations may have created the database named in the arguments.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/x.fdb")));
}

// The backup that upgrade-database makes is named beside the database file,
// in the folder as the engine that opens the file sees it.
void TestVitaroAdmin::backupBesideTheDatabase_data()
{
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QString>("copia");
    // Each row keeps the folder and the name without its last extension, adds
    // "-antes-da-atualizacao-" and the timestamp, and ends with ".fbk".
    QTest::newRow("embedded") << "/dados/vitaro.fdb" << "/dados/vitaro-antes-da-atualizacao-20261213-120530.fbk";
    QTest::newRow("dots in the name") << "/d/saude.2024.fdb" << "/d/saude.2024-antes-da-atualizacao-20261213-120530.fbk";
    QTest::newRow("no extension") << "/d/vitaro" << "/d/vitaro-antes-da-atualizacao-20261213-120530.fbk";
    QTest::newRow("relative, no folder") << "vitaro.fdb" << "vitaro-antes-da-atualizacao-20261213-120530.fbk";
    // A backslash path is split at its own separator and its case is kept, even when the test runs
    // elsewhere.
    QTest::newRow("a Windows server's path") << "C:\\Dados\\VITARO.FDB"
                                             << "C:\\Dados\\VITARO-antes-da-atualizacao-20261213-120530.fbk";
}

void TestVitaroAdmin::backupBesideTheDatabase()
{
    QFETCH(QString, banco);
    QFETCH(QString, copia);
    // A fixed time makes the timestamp part of the name predictable for every row.
    QCOMPARE(admin::backupPath(banco, QDateTime(QDate(2026, 12, 13), QTime(12, 5, 30))), copia);
}

// Builds a main function that runs the test class without creating a GUI application.
QTEST_GUILESS_MAIN(TestVitaroAdmin)
#include "tst_vitaro_admin.moc"
