// vitaro-admin create-demo and set-config: the demonstration database that
// the run command creates once, and the Vitaro.ini keys it writes.

#include "tools/vitaro-admin/DemoDatabase.h"
#include "platform/system/IniFile.h"
#include "core/Senha.h"
#include "tests/fixtures/Files.h"
#include "tests/fixtures/Queries.h"
#include "tests/fixtures/TestDatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/tools/AdminRun.h"

#include <optional>

#include <sys/stat.h>

using namespace vitaro;

namespace {

using vitaro::test::Run;

// Runs the built tool, or another program given as the second argument, such as a lone copy,
// through runTool with the system environment.
Run runAdmin(const QStringList& args, const QString& program = QStringLiteral(VITARO_ADMIN_EXE))
{
    return vitaro::test::runTool(program, args);
}

// Takes a SHA-256 of the whole file, to show that a file is byte-for-byte unchanged or equal to
// another file.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Attaches for this one query and detaches before returning, so no attachment stays open while the
// tool runs.
QVector<QVector<QVariant>> rows(const QString& database, const QString& sql)
{
    firebird::ConnectParams params;
    params.database = database;
    auto att = firebird::Attachment::attach(params);
    const QVector<QVector<QVariant>> out = test::selectRows(*att, sql);
    att->detach();
    return out;
}

}  // namespace

class TstCreateDemo : public QObject {
    Q_OBJECT

    // One demonstration database for the tests that only read it or check
    // that nothing touches it, created at the first that asks (it takes the
    // whole CID-10 catalogue and a password hash).
    QTemporaryDir m_demoDir;
    // Stays empty until demo() is first called; after that it holds that run's exit code and
    // output.
    std::optional<Run> m_demoRun;
    // The path lies inside m_demoDir, so the database and the folders made beside it go when the
    // test object is destroyed.
    QString demoPath() const { return m_demoDir.filePath(QStringLiteral("demo.fdb")); }
    const Run& demo()
    {
        // create-demo runs at most once per test object, so whichever test calls demo() first
        // creates the database, and every later test reads the same Run.
        if (!m_demoRun) m_demoRun = runAdmin({QStringLiteral("create-demo"), demoPath()});
        return *m_demoRun;
    }

private slots:
    void createsSiteAndAdministrator();
    void existingDatabaseIsNeverTouched();
    void passwordsAreRandomLettersAndDigits();
    void setConfigKeepsOtherKeys();
    void setConfigRefusesLineBreaks_data();
    void setConfigRefusesLineBreaks();
    void setConfigSecretsAreOwnerOnly();
    void createDemoNeedsTheShippedCatalogue();
};

void TstCreateDemo::createsSiteAndAdministrator()
{
    const QString db = demoPath();
    const Run& r = demo();
    QCOMPARE(r.exitCode, 0);
    // Parses the Usuário and Senha lines that the tool printed; the count check that follows shows
    // the password appears only once in the output.
    const auto login = QRegularExpression(QStringLiteral("^Usuário: (.+)$"), QRegularExpression::MultilineOption).match(r.out);
    const auto password = QRegularExpression(QStringLiteral("^Senha: (\\S+)$"), QRegularExpression::MultilineOption).match(r.out);
    QVERIFY2(login.hasMatch() && password.hasMatch(), qPrintable(r.out));
    QCOMPARE(r.out.count(password.captured(1)), 1);  // shown once

    const auto sites = rows(db, QStringLiteral("SELECT CODIGO, NOME, CIDADE, ESTADO FROM PADRAO"));
    QCOMPARE(sites.size(), 1);
    QCOMPARE(sites[0][0].toInt(), 1);
    QVERIFY(!sites[0][1].toString().trimmed().isEmpty());
    QVERIFY(!sites[0][2].toString().trimmed().isEmpty());
    QCOMPARE(sites[0][3].toString(), QStringLiteral("MG"));

    // Columns 3 to 10 are the eight permission flags, each of which must be 'Y'.
    const auto staff = rows(db, QStringLiteral("SELECT NOME, SENHA, EXPIRACAO, ADMINISTRADOR, CADASTRO, RELATORIOS, "
                                               "VIAGENS, MEDICAMENTOS, EXAMES, CONSULTAS, ODONTO FROM FUNCIONARIOS"));
    QCOMPARE(staff.size(), 1);
    QCOMPARE(staff[0][0].toString(), login.captured(1));
    const QString stored = staff[0][1].toString();
    // The stored value must be a hash that does not contain the plain password, that accepts the
    // password, and that rejects a different string, built here by upper-casing the password and
    // adding an x.
    QVERIFY(core::senha::ehHash(stored));  // never the password itself
    QVERIFY(!stored.contains(password.captured(1)));
    QVERIFY(core::senha::confere(stored, password.captured(1)));
    QVERIFY(!core::senha::confere(stored, password.captured(1).toUpper() + QStringLiteral("x")));
    QVERIFY(staff[0][2].isNull());  // never expires
    for (int i = 3; i < 11; ++i) QCOMPARE(staff[0][i].toString(), QStringLiteral("Y"));

    // Beside the database: the photo folder, and the report folder with
    // the findings lists that ship with the program; no logo frame, since
    // no logo file comes with it.
    const auto padrao = rows(db, QStringLiteral("SELECT DIRETORIOFOTOS, DIRETORIORELATORIOS, LOGOLINHA, LOGOCOLUNA, "
                                                "LOGOALTURA, LOGOLARGURA FROM PADRAO"));
    const QString fotos = m_demoDir.filePath(QStringLiteral("fotos"));
    const QString relatorios = m_demoDir.filePath(QStringLiteral("relatorios"));
    QCOMPARE(padrao[0][0].toString(), fotos);
    // The photo folder is stored without a trailing slash and the report folder with one.
    QCOMPARE(padrao[0][1].toString(), relatorios + QLatin1Char('/'));
    QVERIFY(QFileInfo(fotos).isDir());
    // Columns 2 to 5 are the logo's line, column, height and width, and all of them must be NULL.
    for (int i = 2; i < 6; ++i) QVERIFY(padrao[0][i].isNull());
    for (const QString& lista : admin::demoFindingsLists()) {
        const QString copia = relatorios + QLatin1Char('/') + lista;
        QVERIFY2(QFileInfo(copia).isFile(), qPrintable(copia));
        // Each copy must be byte-identical to the same list in the test data's laudos folder.
        QCOMPARE(fileHash(copia), fileHash(test::dataDir() + QStringLiteral("/laudos/") + lista));
    }
    QVERIFY(r.out.contains(QStringLiteral("Pasta de fotos: ") + fotos));

    // The CID-10 catalogue that ships with the program, every code of it,
    // in the text the consultation window searches.
    QCOMPARE(rows(db, QStringLiteral("SELECT COUNT(*) FROM CID10"))[0][0].toLongLong(), 12451);
    QCOMPARE(rows(db, QStringLiteral("SELECT DESCRICAO FROM CID10 WHERE DESCRICAO STARTING WITH 'A00.0 '"))[0][0].toString(),
             QStringLiteral("A00.0 - Cólera devida a Vibrio cholerae 01, biótipo cholerae"));
}

void TstCreateDemo::existingDatabaseIsNeverTouched()
{
    const QString db = demoPath();
    QCOMPARE(demo().exitCode, 0);
    const QByteArray before = fileHash(db);
    // A second create-demo on the existing file must exit 1, print no password and leave the
    // file's hash unchanged.
    const Run again = runAdmin({QStringLiteral("create-demo"), db});
    QCOMPARE(again.exitCode, 1);
    QVERIFY(!again.out.contains(QStringLiteral("Senha:")));
    QCOMPARE(fileHash(db), before);
    // Without a path argument the tool exits 2.
    QCOMPARE(runAdmin({QStringLiteral("create-demo")}).exitCode, 2);
}

void TstCreateDemo::passwordsAreRandomLettersAndDigits()
{
    // The lookaheads require at least one digit and one letter; the class and the count require
    // exactly eight ASCII letters or digits.
    const QRegularExpression shape(QStringLiteral("^(?=.*[0-9])(?=.*[A-Za-z])[A-Za-z0-9]{8}$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString p = admin::generatePassword();
        QVERIFY2(shape.match(p).hasMatch(), qPrintable(p));
        QVERIFY(p.size() <= core::senha::kTamanhoMaximo);
        seen.insert(p);
    }
    // Inserting into a set makes 200 distinct values out of 200 draws.
    QCOMPARE(seen.size(), 200);
}

void TstCreateDemo::setConfigKeepsOtherKeys()
{
    QTemporaryDir dir;
    // The section header and the keys are in other letter cases than those the tool is given, so
    // the reads below test case-insensitive matching.
    const QString ini = test::writeFileIn(dir, QStringLiteral("Vitaro.ini"),
                                          "[VITARO]\nunidade=4\nTamanhoFonte=12\nImprimeMedicamento=1\nacesso=remoto\n");
    QVERIFY(!ini.isEmpty());
    // The value with a space inside must be stored whole, with nothing to quote it.
    const Run r = runAdmin({QStringLiteral("set-config"), ini, QStringLiteral("Acesso=local"), QStringLiteral("Unidade=1"),
                            QStringLiteral("BasedeDados=/dados/com espaço/demo.fdb")});
    QCOMPARE(r.exitCode, 0);
    const system::IniFile read(ini);
    QCOMPARE(read.readString(QStringLiteral("Vitaro"), QStringLiteral("Acesso")), QStringLiteral("local"));
    QCOMPARE(read.readInteger(QStringLiteral("Vitaro"), QStringLiteral("Unidade")), 1);
    QCOMPARE(read.readString(QStringLiteral("Vitaro"), QStringLiteral("BasedeDados")),
             QStringLiteral("/dados/com espaço/demo.fdb"));
    QCOMPARE(read.readInteger(QStringLiteral("Vitaro"), QStringLiteral("TamanhoFonte")), 12);
    QCOMPARE(read.readBool(QStringLiteral("Vitaro"), QStringLiteral("ImprimeMedicamento")), true);
    // One line per key: existing keys are replaced where they stand.
    QFile back(ini);
    QVERIFY(back.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(back.readAll());
    // A count of 1 for each key shows it was replaced in place and not appended as a second line.
    QCOMPARE(text.count(QStringLiteral("nidade="), Qt::CaseInsensitive), 1);
    QCOMPARE(text.count(QStringLiteral("cesso="), Qt::CaseInsensitive), 1);
    // An argument without '=' is refused with exit code 2.
    QCOMPARE(runAdmin({QStringLiteral("set-config"), ini, QStringLiteral("semigual")}).exitCode, 2);
}

// A line break in a value would become a line (a key) of its own in the
// file: refused before anything is written, the other pairs included.
void TstCreateDemo::setConfigRefusesLineBreaks_data()
{
    QTest::addColumn<QString>("pair");
    QTest::newRow("LF") << QStringLiteral("BasedeDados=/a.fdb\nAcesso=remoto");
    QTest::newRow("CR") << QStringLiteral("BasedeDados=/a.fdb\rAcesso=remoto");
    QTest::newRow("CRLF at the end") << QStringLiteral("Unidade=1\r\n");
    QTest::newRow("LF in the key") << QStringLiteral("Unidade\nSenhaBanco=x");
}

void TstCreateDemo::setConfigRefusesLineBreaks()
{
    QFETCH(QString, pair);
    QTemporaryDir dir;
    const QString ini = test::writeFileIn(dir, QStringLiteral("Vitaro.ini"), "[Vitaro]\nUnidade=4\n");
    QVERIFY(!ini.isEmpty());
    const QByteArray before = fileHash(ini);
    // A valid pair comes before the bad one, so the unchanged hash shows that none of the pairs
    // was written.
    const Run r = runAdmin({QStringLiteral("set-config"), ini, QStringLiteral("Acesso=local"), pair});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(QStringLiteral("quebra de linha")) && r.err.contains(QStringLiteral("nada foi gravado")),
             qPrintable(r.err));
    QCOMPARE(fileHash(ini), before);
}

// Vitaro.ini with a database password, and the application server's file
// with its key (section [Servidor]), are created readable by their owner only.
void TstCreateDemo::setConfigSecretsAreOwnerOnly()
{
    QTemporaryDir dir;
    // Returns the nine permission bits of the file, or -1 if stat fails.
    auto mode = [](const QString& path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    const QString plain = dir.filePath(QStringLiteral("Vitaro.ini"));
    QCOMPARE(runAdmin({QStringLiteral("set-config"), plain, QStringLiteral("Unidade=1")}).exitCode, 0);
    // A file without secrets only needs the owner to read and write it, so only those bits are
    // checked.
    QCOMPARE(mode(plain) & 0600, 0600);
    QCOMPARE(runAdmin({QStringLiteral("set-config"), plain, QStringLiteral("SenhaBanco=segredo")}).exitCode, 0);
    // Once the file holds SenhaBanco, its mode must be exactly 0600.
    QCOMPARE(mode(plain), 0600);
    QCOMPARE(system::IniFile(plain).readString(QStringLiteral("Vitaro"), QStringLiteral("SenhaBanco")),
             QStringLiteral("segredo"));

    const QString server = dir.filePath(QStringLiteral("vitaro-appserver.ini"));
    // --secao puts the pairs under [Servidor]; the last check shows Chave is not also written
    // under [Vitaro].
    const Run r = runAdmin({QStringLiteral("set-config"), server, QStringLiteral("--secao"), QStringLiteral("Servidor"),
                            QStringLiteral("BasedeDados=/dados/vitaro.fdb"), QStringLiteral("Chave=abcdef")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(mode(server), 0600);
    const system::IniFile read(server);
    QCOMPARE(read.readString(QStringLiteral("Servidor"), QStringLiteral("Chave")), QStringLiteral("abcdef"));
    QVERIFY(!read.hasKey(QStringLiteral("Vitaro"), QStringLiteral("Chave")));
}

// Without the data beside it (a copy of the tool alone), create-demo says
// which file it misses and leaves no database behind.
void TstCreateDemo::createDemoNeedsTheShippedCatalogue()
{
    QTemporaryDir dir;
    const QString lone = dir.filePath(QStringLiteral("vitaro-admin"));
    QVERIFY(QFile::copy(QStringLiteral(VITARO_ADMIN_EXE), lone));
    // Owner read, write and execute permissions are set so the lone copy can be run.
    QVERIFY(QFile::setPermissions(lone, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString db = dir.filePath(QStringLiteral("demo.fdb"));
    const Run r = runAdmin({QStringLiteral("create-demo"), db}, lone);
    QCOMPARE(r.exitCode, 1);
    // The error must name the CSV in a data folder beside the copy, the file the copy lacks.
    QVERIFY2(r.err.contains(dir.filePath(QStringLiteral("data/CID-10-SUBCATEGORIAS.CSV"))), qPrintable(r.err));
    QVERIFY(!r.out.contains(QStringLiteral("Senha:")));
    QVERIFY(!QFileInfo::exists(db));
    // Neither the database nor the photo folder may be left behind after the refusal.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("fotos"))));
}

// The tests need no windows, so QTest runs them without a GUI application.
QTEST_GUILESS_MAIN(TstCreateDemo)
#include "tst_create_demo.moc"
