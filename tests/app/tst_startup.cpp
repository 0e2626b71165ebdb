// The start-up, run offscreen through its seams: the updater hand-off, the
// single instance, the access mode, the two-password connect, the site code,
// the order in which the windows come and go, and the end of the message
// loop.

#include "app/FSplash.h"
#include "platform/system/IniFile.h"
#include "platform/system/Launcher.h"
#include "platform/ui/Messages.h"
#include "platform/system/SingleInstance.h"
#include "app/Startup.h"
#include "tests/fixtures/TestDatabase.h"
#include "data/Datacliente.h"
#include "platform/system/Version.h"
#include "platform/remote/Wire.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vitaro;
using app::Startup;
using app::StartupSeams;
using system::FileVersion;

// Both types are registered with the meta-type system so they can be carried in QVariant, as
// QtTest data columns and comparisons need.
Q_DECLARE_METATYPE(FileVersion)
Q_DECLARE_METATYPE(Startup::Outcome)

namespace {

// These are the start-up's message texts. Tests compare them verbatim, or as a prefix when a
// reason is appended.
const QString kConnectFailed = QStringLiteral("Falha ao conectar no banco de dados!!!");
const QString kNoSite =
    QStringLiteral("Configuração de código de unidade não encontrado. O sistema será fechado. Contate a Corvel !!!");
const QString kAlreadyOpen = QStringLiteral("O Sistema já está aberto");
// This is the version record written into each workstation's own executable, 1.0.0.1. Server
// copies in handOffDecision are compared against it.
const FileVersion kRunning{1, 0, 0, 1};

// Each Workstation takes the next value, so consecutive workstations in one test process get
// distinct single-instance names.
int g_instanceCounter = 0;

using Failures = QVector<QPair<bool, QString>>;  // per attempt: database error?, text ("" = success)

// A workstation in a temporary folder: an executable file carrying a
// version record, its Vitaro.ini, and seams that record what the start-up
// does. Connecting succeeds without a database unless the test says
// otherwise.
class Workstation {
public:
    // With a subfolder, the executable and Vitaro.ini live below the temporary folder, which lets
    // a test put a blank into the path.
    explicit Workstation(const QString& subFolder = {})
    {
        folder = subFolder.isEmpty() ? dir.path() : dir.filePath(subFolder);
        QDir().mkpath(folder);
        exe = folder + QStringLiteral("/vitaro");
        // The version record sits between 2048 'x' bytes and 512 'y' bytes, so the reader must
        // find it inside the file rather than at a fixed offset.
        writeFile(exe, QByteArray(2048, 'x') + system::encodeVersionRecord(kRunning) + QByteArray(512, 'y'));
        // A name such as "vitaro-teste-4321-3" combines the process id with the counter.
        instanceName = QStringLiteral("vitaro-teste-%1-%2").arg(QCoreApplication::applicationPid()).arg(++g_instanceCounter);
    }

    // A failed open is recorded as a test failure and returns from this helper only. The file is
    // closed when f goes out of scope.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString iniPath() const { return folder + QStringLiteral("/Vitaro.ini"); }
    // Every ini body gets the [Vitaro] section header in front of it.
    void writeIni(const QByteArray& body) { writeFile(iniPath(), "[Vitaro]\n" + body); }

    // The start-up's connect, disconnect, window factories and loop are replaced by lambdas that
    // append a step name to events. The order of events is what most tests check.
    StartupSeams seams()
    {
        StartupSeams s;
        s.executablePath = exe;
        s.instanceName = instanceName;
        // Each attempt's parameters are appended first. The n-th attempt then throws
        // firebird::Error with the n-th entry's text and database flag, when such an entry exists
        // with non-empty text. For example, {{true, "x"}} fails the first attempt and lets the
        // second succeed.
        s.connect = [this](data::TDatacliente& dm, const firebird::ConnectParams& p) {
            events << QStringLiteral("connect");
            connects << p;
            // The start-up must connect the global data module it created, not some other
            // instance.
            QCOMPARE(&dm, data::Datacliente);
            if (connectFailures.size() >= connects.size()) {
                const auto& [database, text] = connectFailures[connects.size() - 1];
                if (!text.isEmpty()) throw firebird::Error(text, database);
            }
        };
        s.disconnect = [this](data::TDatacliente&) { events << QStringLiteral("disconnect"); };
        s.connectRemote = [this](data::TDatacliente& dm, const QString& url, const QString& key, const QString&) {
            events << QStringLiteral("remote connect");
            remoteConnects << url + QLatin1Char('|') + key;
            QCOMPARE(&dm, data::Datacliente);
            // A non-empty remoteFailure makes every remote connect throw a Refused RemoteError
            // with that text.
            if (!remoteFailure.isEmpty()) throw remote::RemoteError(remote::RemoteError::Refused, remoteFailure);
        };
        s.createSplash = [this] {
            events << QStringLiteral("splash");
            // The splash is stored in the global app::Splash. Its destroyed signal logs "splash
            // freed", so tests see when the splash goes relative to the other steps.
            app::Splash = new app::TSplash;
            QObject::connect(app::Splash, &QObject::destroyed, [this] { events << QStringLiteral("splash freed"); });
            return app::Splash;
        };
        s.createPatients = [this] {
            events << QStringLiteral("patients");
            return new QWidget;
        };
        s.createLogin = [this] {
            events << QStringLiteral("login");
            // "no data module" is logged if the login dialog is created while the global data
            // module is still null.
            if (!data::Datacliente) events << QStringLiteral("no data module");
            if (onLogin) onLogin();
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("PasswordDlg"));
            return w;
        };
        s.createMainWindow = [this] {
            events << QStringLiteral("main window");
            // The application name is captured at the moment the main window is made, so tests can
            // check the title was set by then.
            title = QCoreApplication::applicationName();
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("F_Menu"));
            return w;
        };
        // The loop returns 0 right after the hook, so the start-up goes straight on to tear-down
        // without an event loop.
        s.runLoop = [this] {
            events << QStringLiteral("loop");
            if (onLoop) onLoop();
            return 0;
        };
        return s;
    }

    QTemporaryDir dir;
    QString folder;
    QString exe;
    QString instanceName;
    QStringList events;
    QVector<firebird::ConnectParams> connects;
    Failures connectFailures;
    QStringList remoteConnects;  // url|key of each remote connect
    QString remoteFailure;       // when set, the remote connect fails with this text
    QString title;
    // These optional hooks let a test inspect state at the login and loop steps.
    std::function<void()> onLogin;
    std::function<void()> onLoop;
};

}  // namespace

class TstStartup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void handOffDecision_data();
    void handOffDecision();
    void handOffCommandLine();
    void updaterThatCannotStart();
    void accessMode_data();
    void accessMode();
    void remoteServerRefusesOrDoesNotAnswer();
    void siteCode_data();
    void siteCode();
    void connectRetry_data();
    void connectRetry();
    void passwordsComeFromSettings();
    void lockWaitComesFromSettings_data();
    void lockWaitComesFromSettings();
    void missingOrUnreadableConfig_data();
    void missingOrUnreadableConfig();
    void realDatabaseAndTheOrderOfSteps();
    void unreachableDatabase_data();
    void unreachableDatabase();
    void secondCopyRefusedWhileFirstShowsLogin();
    void closingTheMainWindowEndsTheLoop_data();
    void closingTheMainWindowEndsTheLoop();
    void splashWindow();

private:
    // Both are created anew in init and destroyed in cleanup, so each test function and data row
    // starts with empty records.
    std::unique_ptr<ui::ScriptedMessages> m_messages;
    std::unique_ptr<system::RecordingLauncher> m_launcher;
};

// The two password variables are cleared so that no value from the environment or an earlier test
// overrides the ini.
void TstStartup::init()
{
    m_messages = std::make_unique<ui::ScriptedMessages>();
    m_launcher = std::make_unique<system::RecordingLauncher>();
    // The name is reset each time, because a run sets it to the full title.
    QCoreApplication::setApplicationName(QStringLiteral("Vitaro"));
    qunsetenv("VITARO_DB_PASSWORD");
    qunsetenv("VITARO_DB_PASSWORD2");
}

void TstStartup::cleanup()
{
    m_launcher.reset();
    m_messages.reset();
    // After every test, on success or failure paths, the start-up must have freed both the data
    // module and the splash.
    QVERIFY(!data::Datacliente);  // the start-up frees what it made
    QVERIFY(!app::Splash);
}

void TstStartup::handOffDecision_data()
{
    QTest::addColumn<QString>("serverKey");   // "<none>": no DiretorioServidor line
    QTest::addColumn<QByteArray>("serverFile");  // content of the server copy; "<missing>": no file
    QTest::addColumn<bool>("handOff");

    // A server copy is 100 'z' bytes followed by a version record.
    auto copyOf = [](FileVersion v) { return QByteArray(100, 'z') + system::encodeVersionRecord(v); };
    QTest::newRow("no DiretorioServidor: compared with itself") << "<none>" << QByteArray() << false;
    QTest::newRow("same version") << "server/vitaro" << copyOf({1, 0, 0, 1}) << false;
    QTest::newRow("release differs only") << "server/vitaro" << copyOf({1, 0, 7, 1}) << false;
    QTest::newRow("build differs") << "server/vitaro" << copyOf({1, 0, 0, 2}) << true;
    QTest::newRow("minor differs") << "server/vitaro" << copyOf({1, 1, 0, 1}) << true;
    QTest::newRow("major differs") << "server/vitaro" << copyOf({2, 0, 0, 1}) << true;
    QTest::newRow("older build on the server") << "server/vitaro" << copyOf({1, 0, 0, 0}) << true;
    QTest::newRow("server copy without a version record") << "server/vitaro" << QByteArray(5000, 'q') << false;
    QTest::newRow("server copy missing") << "server/vitaro" << QByteArray("<missing>") << false;
    QTest::newRow("DiretorioServidor empty") << "" << QByteArray() << false;
}

void TstStartup::handOffDecision()
{
    QFETCH(QString, serverKey);
    QFETCH(QByteArray, serverFile);
    QFETCH(bool, handOff);

    Workstation w;
    QString serverPath;
    QByteArray ini = "Acesso=local\nUnidade=1\nBasedeDados=/dados/vitaro.fdb\n";
    if (serverKey != QLatin1String("<none>")) {
        // An empty key still writes "DiretorioServidor=" with an empty value.
        serverPath = serverKey.isEmpty() ? QString() : w.dir.filePath(serverKey);
        if (!serverPath.isEmpty() && serverFile != "<missing>") {
            QDir().mkpath(QFileInfo(serverPath).absolutePath());
            Workstation::writeFile(serverPath, serverFile);
        }
        ini += "DiretorioServidor=" + serverPath.toUtf8() + "\n";
    }
    w.writeIni(ini);

    Startup startup(w.seams());
    const int status = startup.run();
    QCOMPARE(status, 0);
    if (handOff) {
        QCOMPARE(startup.outcome(), Startup::Outcome::HandedOff);
        // A hand-off launches exactly one command: the updater command line the start-up builds
        // for this server path.
        QCOMPARE(m_launcher->commands, QStringList{startup.updaterCommandLine(serverPath)});
        // Nothing else happened: no window, no data module, no database.
        QVERIFY(w.events.isEmpty());
        QVERIFY(m_messages->shown().isEmpty());
    } else {
        QCOMPARE(startup.outcome(), Startup::Outcome::Ran);
        QVERIFY(m_launcher->commands.isEmpty());
        // Without a hand-off the first recorded step is the splash.
        QCOMPARE(w.events.first(), QStringLiteral("splash"));
    }
}

void TstStartup::handOffCommandLine()
{
    Workstation w(QStringLiteral("Meu Vitaro"));
    const QString server = w.dir.filePath(QStringLiteral("Servidor Central/vitaro"));
    QDir().mkpath(QFileInfo(server).absolutePath());
    // This server file holds only a version record, 1.0.0.9. Its build differs from kRunning's, so
    // the start-up hands off.
    Workstation::writeFile(server, system::encodeVersionRecord({1, 0, 0, 9}));
    w.writeIni("DiretorioServidor=" + server.toUtf8() + "\nUnidade=1\n");

    Startup startup(w.seams());
    QCOMPARE(startup.run(), 0);
    QCOMPARE(startup.outcome(), Startup::Outcome::HandedOff);
    const QString folder = w.dir.path() + QStringLiteral("/Meu Vitaro/");
    // folder + name, one blank, "server", TWO blanks, "running exe", one blank, "ini".
    const QString expected = folder + QStringLiteral("RenovaTerminal.exe") + QStringLiteral(" ") +
                             QStringLiteral("\"") + server + QStringLiteral("\"") + QStringLiteral("  ") +
                             QStringLiteral("\"") + folder + QStringLiteral("vitaro\"") + QStringLiteral(" ") +
                             QStringLiteral("\"") + folder + QStringLiteral("Vitaro.ini\"");
    QCOMPARE(m_launcher->commands, QStringList{expected});
    // The double blank between the quoted server path and the quoted executable shows up as a
    // quote, two blanks and a quote.
    QVERIFY(expected.contains(QStringLiteral("\"  \"")));
    // The command line still names the right program and arguments.
    Workstation::writeFile(folder + QStringLiteral("RenovaTerminal.exe"), "#!/bin/sh\n");
    // Splitting must give the four parts back, each path keeping its inner blanks and losing its
    // quotes.
    QCOMPARE(system::splitCommandLine(expected),
             (QStringList{folder + QStringLiteral("RenovaTerminal.exe"), server, folder + QStringLiteral("vitaro"),
                          folder + QStringLiteral("Vitaro.ini")}));
}

void TstStartup::updaterThatCannotStart()
{
    Workstation w;
    const QString server = w.dir.filePath(QStringLiteral("novo"));
    Workstation::writeFile(server, system::encodeVersionRecord({1, 0, 0, 2}));
    w.writeIni("DiretorioServidor=" + server.toUtf8() + "\nUnidade=1\n");
    // The launcher reports failure. The run must return 1 with a single error box naming the
    // updater, and no other step must have happened.
    m_launcher->result = false;

    Startup startup(w.seams());
    QCOMPARE(startup.run(), 1);
    QCOMPARE(startup.outcome(), Startup::Outcome::UpdaterFailed);
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown()[0].kind, ui::MsgKind::Error);
    QVERIFY(m_messages->last().contains(QStringLiteral("RenovaTerminal.exe")));
    QVERIFY(w.events.isEmpty());
}

void TstStartup::accessMode_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("local");
    QTest::newRow("local") << QByteArray("Acesso=local") << true;
    QTest::newRow("missing key: local") << QByteArray() << true;
    // Only the exact lowercase value "local" selects local mode, and a missing key defaults to it.
    // Any other value, including other capitalizations, is remote, while the key name itself is
    // read case-insensitively.
    QTest::newRow("Local with capital L: remote") << QByteArray("Acesso=Local") << false;
    QTest::newRow("LOCAL: remote") << QByteArray("Acesso=LOCAL") << false;
    QTest::newRow("remoto") << QByteArray("Acesso=remoto") << false;
    QTest::newRow("key name in other case") << QByteArray("ACESSO=remoto") << false;
}

void TstStartup::accessMode()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, local);
    Workstation w;
    // Both a database and a server URL with key are given, so either mode finds what it needs.
    w.writeIni(line + "\nUnidade=1\nBasedeDados=/dados/vitaro.fdb\nURL=https://servidor/soap\nChaveServidor=chave-da-estacao\n");
    Startup startup(w.seams());
    startup.run();
    QCOMPARE(startup.outcome(), Startup::Outcome::Ran);
    QVERIFY(m_messages->shown().isEmpty());
    if (local) {
        QCOMPARE(w.connects.size(), 1);
        QCOMPARE(w.connects[0].database, QStringLiteral("/dados/vitaro.fdb"));
        QVERIFY(w.remoteConnects.isEmpty());
    } else {
        // The remote mode sets no password and connects nothing locally.
        QVERIFY(w.connects.isEmpty());
        QCOMPARE(w.remoteConnects, QStringList{QStringLiteral("https://servidor/soap|chave-da-estacao")});
        // The remote connect must happen before the login dialog is created.
        QVERIFY(w.events.indexOf(QStringLiteral("remote connect")) < w.events.indexOf(QStringLiteral("login")));
    }
}

// A server that does not answer, or refuses the key: a clear message, and
// the program ends before the login.
void TstStartup::remoteServerRefusesOrDoesNotAnswer()
{
    Workstation w;
    w.writeIni("Acesso=remoto\nUnidade=1\nURL=http://127.0.0.1:8211/soap\nChaveServidor=chave-errada\n");
    w.remoteFailure = QStringLiteral("O servidor de aplicação recusou a chave de instalação.");
    Startup startup(w.seams());
    QCOMPARE(startup.run(), 1);
    QCOMPARE(startup.outcome(), Startup::Outcome::RemoteConnectFailed);
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown()[0].kind, ui::MsgKind::Error);
    const QString text = m_messages->last();
    QVERIFY2(text.contains(QStringLiteral("http://127.0.0.1:8211/soap")), qPrintable(text));
    QVERIFY(text.contains(w.remoteFailure));
    QVERIFY(text.contains(QStringLiteral("O sistema será fechado.")));
    // The message names the server URL and the reason, but never the installation key.
    QVERIFY(!text.contains(QStringLiteral("chave-errada")));
    QVERIFY(w.connects.isEmpty());
    QVERIFY(!w.events.contains(QStringLiteral("login")));
    // The splash is freed on this failure path too.
    QVERIFY(w.events.contains(QStringLiteral("splash freed")));
}

void TstStartup::siteCode_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("runs");
    QTest::newRow("1") << QByteArray("Unidade=1") << true;
    QTest::newRow("7, key in other case") << QByteArray("UNIDADE=7") << true;
    // A non-numeric value reads as 0. Zero, empty and missing all stop the start-up with NoSite,
    // and the key name is case-insensitive.
    QTest::newRow("abc counts as 0") << QByteArray("Unidade=abc") << false;
    QTest::newRow("0") << QByteArray("Unidade=0") << false;
    QTest::newRow("empty") << QByteArray("Unidade=") << false;
    QTest::newRow("missing") << QByteArray() << false;
}

void TstStartup::siteCode()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, runs);
    Workstation w;
    w.writeIni("Acesso=local\n" + line + "\n");
    Startup startup(w.seams());
    const int status = startup.run();
    if (runs) {
        QCOMPARE(startup.outcome(), Startup::Outcome::Ran);
        QVERIFY(m_messages->shown().isEmpty());
        return;
    }
    QCOMPARE(status, 1);
    QCOMPARE(startup.outcome(), Startup::Outcome::NoSite);
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown()[0].kind, ui::MsgKind::Error);
    // The box offers only the OK button.
    QCOMPARE(m_messages->shown()[0].buttons, int(ui::MbOk));
    QCOMPARE(m_messages->last(), kNoSite);
    // The site is checked after the connect; no window beyond the splash.
    QCOMPARE(w.events, (QStringList{QStringLiteral("splash"), QStringLiteral("connect"), QStringLiteral("splash freed")}));
}

void TstStartup::connectRetry_data()
{
    QTest::addColumn<Failures>("failures");
    QTest::addColumn<QStringList>("passwords");  // per attempt
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("messageKind");  // -1: no message

    using F = Failures;
    const QString db = QStringLiteral("Your user name and password are not defined");
    const QString other = QStringLiteral("biblioteca do cliente não encontrada");
    // A database error is retried once with SenhaBanco2, and a second failure of either kind gives
    // the plain message. A non-database error on the first attempt is not retried, and gives an
    // error box that includes the reason.
    QTest::newRow("first attempt connects") << F{} << QStringList{"primeira"} << true << -1;
    QTest::newRow("database error, second password connects")
        << F{{true, db}} << QStringList{"primeira", "segunda"} << true << -1;
    QTest::newRow("database error twice")
        << F{{true, db}, {true, db}} << QStringList{"primeira", "segunda"} << false << int(ui::MsgKind::Plain);
    QTest::newRow("database error, then another error")
        << F{{true, db}, {false, other}} << QStringList{"primeira", "segunda"} << false << int(ui::MsgKind::Plain);
    QTest::newRow("another error is not retried")
        << F{{false, other}} << QStringList{"primeira"} << false << int(ui::MsgKind::Error);
}

void TstStartup::connectRetry()
{
    QFETCH(Failures, failures);
    QFETCH(QStringList, passwords);
    QFETCH(bool, connected);
    QFETCH(int, messageKind);

    Workstation w;
    w.writeIni("Acesso=local\nUnidade=1\nBasedeDados=servidor:/dados/vitaro.fdb\n"
               "SenhaBanco=primeira\nSenhaBanco2=segunda\n");
    w.connectFailures = failures;
    Startup startup(w.seams());
    const int status = startup.run();

    // One connect is recorded per expected password, each as SYSDBA against the configured
    // database.
    QCOMPARE(w.connects.size(), passwords.size());
    for (int i = 0; i < passwords.size(); ++i) {
        QCOMPARE(w.connects[i].password, passwords[i]);
        QCOMPARE(w.connects[i].database, QStringLiteral("servidor:/dados/vitaro.fdb"));
        QCOMPARE(w.connects[i].user, QStringLiteral("SYSDBA"));
    }
    if (passwords.size() == 2) {
        // The failed attempt is closed before the second one.
        const int first = int(w.events.indexOf(QStringLiteral("connect")));
        // After a failed first attempt, the next events are connect, disconnect, connect.
        QCOMPARE(w.events.mid(first, 3),
                 (QStringList{QStringLiteral("connect"), QStringLiteral("disconnect"), QStringLiteral("connect")}));
    }
    if (connected) {
        QCOMPARE(startup.outcome(), Startup::Outcome::Ran);
        QVERIFY(m_messages->shown().isEmpty());
        return;
    }
    QCOMPARE(status, 1);
    QCOMPARE(startup.outcome(), Startup::Outcome::ConnectFailed);
    QVERIFY(!w.events.contains(QStringLiteral("login")));
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(int(m_messages->shown()[0].kind), messageKind);
    if (messageKind == int(ui::MsgKind::Plain)) {
        // The plain message has nothing appended.
        QCOMPARE(m_messages->last(), kConnectFailed);
    } else {
        QVERIFY(m_messages->last().startsWith(kConnectFailed));
        QVERIFY(m_messages->last().contains(failures[0].second));  // says what went wrong
    }
}

void TstStartup::passwordsComeFromSettings()
{
    // The environment wins over the file; nothing set means empty passwords
    // (an embedded database needs none).
    Workstation w;
    // There is no Acesso key, so the default local mode is used.
    w.writeIni("Unidade=1\nSenhaBanco=arquivo1\nSenhaBanco2=arquivo2\n");
    // Both attempts fail, so both passwords are used and recorded.
    w.connectFailures = {{true, QStringLiteral("senha")}, {true, QStringLiteral("senha")}};
    // Only the first password has an environment value. The second still comes from the file,
    // because VITARO_DB_PASSWORD2 was cleared in init.
    qputenv("VITARO_DB_PASSWORD", "ambiente1");
    {
        Startup startup(w.seams());
        startup.run();
    }
    QCOMPARE(w.connects.size(), 2);
    QCOMPARE(w.connects[0].password, QStringLiteral("ambiente1"));
    QCOMPARE(w.connects[1].password, QStringLiteral("arquivo2"));

    qunsetenv("VITARO_DB_PASSWORD");
    // With neither keys nor environment, both attempts still run, each with an empty password.
    w.writeIni("Unidade=1\n");
    w.connects.clear();
    {
        Startup startup(w.seams());
        startup.run();
    }
    QCOMPARE(w.connects.size(), 2);
    QCOMPARE(w.connects[0].password, QString());
    QCOMPARE(w.connects[1].password, QString());
}

// The local connection never waits for ever on a row another workstation
// holds: EsperaBloqueio sets the bound, 20 s when it is missing or makes no
// sense, ten minutes at most; both connect attempts carry it.
void TstStartup::lockWaitComesFromSettings_data()
{
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<int>("segundos");
    QTest::newRow("missing") << QByteArray() << 20;
    QTest::newRow("set") << QByteArray("EsperaBloqueio=5\n") << 5;
    QTest::newRow("zero would wait for ever") << QByteArray("EsperaBloqueio=0\n") << 20;
    QTest::newRow("negative") << QByteArray("EsperaBloqueio=-3\n") << 20;
    QTest::newRow("not a number") << QByteArray("EsperaBloqueio=muito\n") << 20;
    // 86400 is clamped to 600, the ten-minute bound.
    QTest::newRow("above ten minutes") << QByteArray("EsperaBloqueio=86400\n") << 600;
}

void TstStartup::lockWaitComesFromSettings()
{
    QFETCH(QByteArray, linha);
    QFETCH(int, segundos);
    Workstation w;
    w.writeIni("Unidade=1\n" + linha);
    // Both attempts fail, so the bound is checked on both sets of parameters.
    w.connectFailures = {{true, QStringLiteral("senha")}, {true, QStringLiteral("senha")}};
    {
        Startup startup(w.seams());
        startup.run();
    }
    QCOMPARE(w.connects.size(), 2);
    for (const firebird::ConnectParams& p : w.connects) QCOMPARE(p.lockTimeoutSeconds, segundos);
}

void TstStartup::missingOrUnreadableConfig_data()
{
    QTest::addColumn<bool>("asFolder");
    QTest::newRow("missing Vitaro.ini") << false;
    QTest::newRow("Vitaro.ini that cannot be read") << true;
}

void TstStartup::missingOrUnreadableConfig()
{
    QFETCH(bool, asFolder);
    Workstation w;
    // A folder at the ini's path makes it unreadable as a file.
    if (asFolder) QVERIFY(QDir().mkdir(w.iniPath()));
    // This snapshot of the folder shows afterwards that the start-up wrote no default ini.
    const QStringList before = QDir(w.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    Startup startup(w.seams());
    QCOMPARE(startup.run(), 1);
    // Every key takes its default: local mode, empty database, site 0.
    QCOMPARE(w.connects.size(), 1);
    QCOMPARE(w.connects[0].database, QString());
    QCOMPARE(startup.outcome(), Startup::Outcome::NoSite);
    QCOMPARE(m_messages->texts(), QStringList{kNoSite});
    QVERIFY(m_launcher->commands.isEmpty());
    // Nothing written.
    QCOMPARE(QDir(w.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    QCOMPARE(QFileInfo(w.iniPath()).isDir(), asFolder);
}

void TstStartup::realDatabaseAndTheOrderOfSteps()
{
    test::TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorString()));
    db.detach();

    Workstation w;
    w.writeIni("Acesso=local\nUnidade=1\nBasedeDados=" + db.path().toUtf8() + "\n");
    StartupSeams seams = w.seams();
    seams.connect = nullptr;     // the real connect of the data module
    seams.disconnect = nullptr;
    bool checked = false;
    // running is set only after the Startup is built. The hooks capture it by reference and read
    // it later.
    Startup* running = nullptr;
    w.onLogin = [&] {
        // Before the main window exists a second copy would not be refused.
        QVERIFY(!system::SingleInstance(w.instanceName).otherIsRunning());
        QVERIFY(app::Splash && app::Splash->isVisible());
    };
    w.onLoop = [&] {
        QVERIFY(data::Datacliente);
        QVERIFY(data::Datacliente->ConnVitaro.isConnected());
        QCOMPARE(data::Datacliente->TipoAcesso, QStringLiteral("local"));
        QCOMPARE(data::Datacliente->ContadorTransacao, 0);
        // The chains can open on the connection the start-up made.
        data::Datacliente->TBPadrao->close();
        data::Datacliente->TBPadrao->setCommandText(QStringLiteral("SELECT * FROM PADRAO"));
        data::Datacliente->TBPadrao->open();
        QVERIFY(data::Datacliente->TBPadrao->isActive());
        // By the time the loop runs: the splash is gone, the login dialog is shown, the main and
        // patients windows exist but are hidden, and the single-instance server is listening.
        QVERIFY(!app::Splash);
        QVERIFY(running->loginDialog()->isVisible());
        QVERIFY(!running->mainWindow()->isVisible());
        QVERIFY(!running->patientsWindow()->isVisible());
        QVERIFY(running->singleInstance()->isListening());
        // The configuration path resolves to the Vitaro.ini beside the workstation's executable.
        QCOMPARE(system::configFilePath(), w.iniPath());
        checked = true;
    };
    Startup startup(seams);
    running = &startup;
    QCOMPARE(startup.run(), 0);
    QVERIFY(checked);
    QCOMPARE(startup.outcome(), Startup::Outcome::Ran);
    // The expected order is splash, patients, login, splash freed, main window, loop. The splash
    // is freed after the login dialog is made and before the main window.
    QCOMPARE(w.events, (QStringList{QStringLiteral("splash"), QStringLiteral("patients"), QStringLiteral("login"),
                                    QStringLiteral("splash freed"), QStringLiteral("main window"),
                                    QStringLiteral("loop")}));
    // The full title must already be set when the main window is created.
    QCOMPARE(w.title, QStringLiteral("Vitaro - Sistema para Gestão de Saúde"));
    QVERIFY(m_messages->shown().isEmpty());
    // Windows and data module are gone.
    QVERIFY(!startup.loginDialog() && !startup.mainWindow() && !startup.patientsWindow());
}

void TstStartup::unreachableDatabase_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("message");
    // A server that refuses the connection is a database error: the second
    // password is tried, then the plain message.
    QTest::newRow("no server listening") << QStringLiteral("127.0.0.1/1:/dados/vitaro.fdb") << 2 << kConnectFailed;
    // A database file that does not exist is no password problem: not
    // retried, and the box says which file is missing.
    QTest::newRow("file does not exist") << QStringLiteral("<tmp>/nao-existe/vitaro.fdb") << 1
                                         << kConnectFailed + QStringLiteral("\nO banco de dados \"<tmp>/nao-existe/vitaro.fdb\" não existe.");
}

void TstStartup::unreachableDatabase()
{
    QFETCH(QString, database);
    QFETCH(int, attempts);
    QFETCH(QString, message);
    QTemporaryDir nowhere;
    // The <tmp> placeholder becomes the real temporary path, in both the database and the expected
    // message.
    database.replace(QStringLiteral("<tmp>"), nowhere.path());
    message.replace(QStringLiteral("<tmp>"), nowhere.path());
    Workstation w;
    w.writeIni("Acesso=local\nUnidade=1\nBasedeDados=" + database.toUtf8() + "\n");
    StartupSeams seams = w.seams();
    // The parameters are recorded, then the data module's real connect runs, so genuine errors
    // reach the start-up's retry logic.
    const auto realConnect = [&w](data::TDatacliente& dm, const firebird::ConnectParams& p) {
        w.connects << p;
        dm.ConnVitaro.setParams(p);
        dm.conectar();
    };
    seams.connect = realConnect;
    seams.disconnect = nullptr;
    Startup startup(seams);
    QCOMPARE(startup.run(), 1);
    QCOMPARE(startup.outcome(), Startup::Outcome::ConnectFailed);
    QCOMPARE(w.connects.size(), attempts);
    QCOMPARE(m_messages->texts(), QStringList{message});
    // The failed connect must not create the missing folder.
    QVERIFY(!QFile::exists(nowhere.path() + QStringLiteral("/nao-existe")));
    QVERIFY(!w.events.contains(QStringLiteral("login")));
}

void TstStartup::secondCopyRefusedWhileFirstShowsLogin()
{
    Workstation first;
    first.writeIni("Unidade=1\n");
    Workstation second;
    second.instanceName = first.instanceName;  // same user, same machine
    second.writeIni("Unidade=1\n");

    Startup::Outcome secondOutcome = Startup::Outcome::NotRun;
    int secondStatus = -1;
    QStringList secondMessages;
    // The second start-up runs inside the first one's loop hook, while the first copy's
    // single-instance server is listening.
    first.onLoop = [&] {
        // The first copy shows its login dialog; its main window exists, hidden.
        ui::ScriptedMessages own;
        Startup copy(second.seams());
        secondStatus = copy.run();
        secondOutcome = copy.outcome();
        secondMessages = own.texts();
        QCOMPARE(own.shown().size(), 1);
        QCOMPARE(own.shown()[0].kind, ui::MsgKind::Information);
    };
    Startup startup(first.seams());
    QCOMPARE(startup.run(), 0);
    QCOMPARE(secondOutcome, Startup::Outcome::AlreadyRunning);
    // The refused copy ends with status 0 after an information box.
    QCOMPARE(secondStatus, 0);
    QCOMPARE(secondMessages, QStringList{kAlreadyOpen});
    QVERIFY(second.events.isEmpty());  // no splash, no data module, no connect
    QVERIFY(second.connects.isEmpty());

    // Once the first copy ended, a new copy starts normally.
    second.events.clear();
    Startup later(second.seams());
    QCOMPARE(later.run(), 0);
    QCOMPARE(later.outcome(), Startup::Outcome::Ran);
}

void TstStartup::closingTheMainWindowEndsTheLoop_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("after a login (main window shown, then closed)") << true;
    QTest::newRow("login abandoned (hidden main window closed)") << false;
}

void TstStartup::closingTheMainWindowEndsTheLoop()
{
    QFETCH(bool, loggedIn);
    Workstation w;
    w.writeIni("Unidade=1\n");
    StartupSeams seams = w.seams();
    seams.runLoop = nullptr;  // the real message loop
    Startup* running = nullptr;
    bool timedOut = false;
    // The main window scripts its own ending 50 ms after creation, either after a login or without
    // one.
    seams.createMainWindow = [&] {
        auto* window = new QWidget;
        window->setObjectName(QStringLiteral("F_Menu"));
        // The window is the timer's context, so the callback is dropped if the window is destroyed
        // first.
        QTimer::singleShot(50, window, [&, window] {
            QWidget* login = running->loginDialog();
            if (loggedIn) {
                window->show();
                login->close();
                QTimer::singleShot(50, window, [window] { window->close(); });
            } else {
                // The login dialog closes without a login and closes the
                // (hidden) main window.
                login->hide();
                window->close();
            }
        });
        return window;
    };
    // The guard quits the loop after 10 s, so a loop that never ends fails the test instead of
    // hanging it.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    guard.start(10000);
    Startup startup(seams);
    running = &startup;
    QCOMPARE(startup.run(), 0);
    QVERIFY(!timedOut);
    QCOMPARE(startup.outcome(), Startup::Outcome::Ran);
}

void TstStartup::splashWindow()
{
    app::TSplash splash;
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    // The window and its picture share the fixed size of 502 by 325.
    QCOMPARE(splash.size(), QSize(502, 325));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The splash is centred on the primary screen's available area to within one pixel.
    QVERIFY(qAbs(splash.geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(splash.geometry().center().y() - screen.center().y()) <= 1);
    const QImage picture = app::TSplash::picture().toImage();
    QCOMPARE(picture.size(), QSize(502, 325));
    QVERIFY(picture.pixelColor(10, 10) != picture.pixelColor(120, 150));  // something is drawn
    // Closing it by hand frees it.
    auto* byHand = new app::TSplash;
    QPointer<app::TSplash> p = byHand;
    byHand->show();
    byHand->close();
    // QTRY_VERIFY processes events, so a deletion deferred until after close has a chance to run.
    QTRY_VERIFY(!p);
}

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
