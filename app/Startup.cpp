/*
 * Runs the program's start-up once, in a fixed order. It points every configuration reader at
 * Vitaro.ini beside the executable and hands off to the updater when the server copy needs it. It
 * then refuses a second copy, shows the splash, creates and connects the data module (local
 * database or application server), checks the site code, creates the windows and runs the message
 * loop. Every exit goes through finish(), which records the Outcome and tears down what was built.
 * A repeated tearDown() from the destructor then finds nothing left to free.
 */
#include "app/Startup.h"

#include "app/FSplash.h"
#include "platform/system/IniFile.h"
#include "platform/system/Launcher.h"
#include "platform/ui/Messages.h"
#include "platform/system/SingleInstance.h"
#include "data/Datacliente.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>




namespace vitaro::app {

namespace {

const QString kSection = QStringLiteral("Vitaro");

const char* const kAlreadyOpen = "O Sistema já está aberto";
const char* const kConnectFailed = "Falha ao conectar no banco de dados!!!";
const char* const kNoSite =
    "Configuração de código de unidade não encontrado. O sistema será fechado. Contate a Corvel !!!";
const char* const kRemoteFailed =
    "Não foi possível conectar ao servidor de aplicação (%1):\n%2\nO sistema será fechado.";
const char* const kUpdaterFailed =
    "Existe uma nova versão do sistema, mas o programa de atualização não pôde ser iniciado:\n%1\n"
    "O sistema será fechado.";

QString tr8(const char* text) { return QString::fromUtf8(text); }

// Ends the message loop when the main window closes (or is freed).
class MainWindowWatcher : public QObject {
public:
    explicit MainWindowWatcher(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning false below lets the close event reach the window, so the filter only observes
        // it.
        if (watched == m_window && event->type() == QEvent::Close) {
            // The window's own close handler may still refuse; look once it ran.
            QPointer<QWidget> w = m_window;
            QTimer::singleShot(0, qApp, [w] {
                // The QPointer becomes null if the window was freed meanwhile. Either that, or a
                // window still hidden after its close handler ran, ends the loop; a refused close
                // leaves the window visible and the loop running.
                if (!w || !w->isVisible()) QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

}  // namespace


int lockWaitSeconds(const system::IniFile& ini)
{
    // For example, EsperaBloqueio=45 gives 45, 900 is cut to 600, and 0, a negative value or a
    // missing key falls back to the firebird default.
    const int seconds = ini.readInteger(kSection, QStringLiteral("EsperaBloqueio"), 0);
    if (seconds < 1) return firebird::kDefaultLockTimeoutSeconds;
    return std::min(seconds, kMaximumLockWaitSeconds);
}

DatabasePasswords databasePasswords(const system::IniFile& ini)
{
    DatabasePasswords p;
    // For each password separately, an environment variable that is set wins over the ini key. If
    // only VITARO_DB_PASSWORD is set, the second password still comes from SenhaBanco2.
    p.first = qEnvironmentVariableIsSet("VITARO_DB_PASSWORD") ? qEnvironmentVariable("VITARO_DB_PASSWORD")
                                                              : ini.readString(kSection, QStringLiteral("SenhaBanco"));
    p.second = qEnvironmentVariableIsSet("VITARO_DB_PASSWORD2")
                   ? qEnvironmentVariable("VITARO_DB_PASSWORD2")
                   : ini.readString(kSection, QStringLiteral("SenhaBanco2"));
    return p;
}

Startup::Startup(StartupSeams seams) : m_seams(std::move(seams))
{
    // An empty executablePath means the running binary. A given path moves executableDir(),
    // configPath() and the updater's arguments with it.
    m_exePath = m_seams.executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : m_seams.executablePath;
    // Each empty seam gets the real call. createLogin, createMainWindow and createPatients get no
    // default and stay empty, and run() checks for that.
    if (!m_seams.connect) {
        m_seams.connect = [](data::TDatacliente& dm, const firebird::ConnectParams& params) {
            dm.ConnVitaro.setParams(params);
            dm.conectar();
        };
    }
    if (!m_seams.disconnect) {
        m_seams.disconnect = [](data::TDatacliente& dm) { dm.ConnVitaro.close(); };
    }
    if (!m_seams.connectRemote) {
        m_seams.connectRemote = [](data::TDatacliente& dm, const QString& url, const QString& key,
                                   const QString& certificates) { dm.conectaRemoto(url, key, certificates); };
    }
    if (!m_seams.createSplash) {
        m_seams.createSplash = [] {
            // The global Splash is set here as well, so TSplash's destructor clears it when run()
            // frees the window.
            Splash = new TSplash;
            return Splash;
        };
    }
    if (!m_seams.runLoop) {
        m_seams.runLoop = [] { return QApplication::exec(); };
    }
}

Startup::~Startup()
{
    tearDown();
}

QString Startup::applicationTitle()
{
    return QStringLiteral("Vitaro - Sistema para Gestão de Saúde");
}

QString Startup::executableDir() const
{
    QString dir = QFileInfo(m_exePath).absolutePath();
    // absolutePath() has no trailing slash except at the root: /opt/v/vitaro gives /opt/v/, while
    // a binary in / gives / unchanged.
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

QString Startup::configPath() const
{
    return executableDir() + QStringLiteral("Vitaro.ini");
}

QString Startup::updaterCommandLine(const QString& serverCopy) const
{
    const QChar q = QLatin1Char('"');
    // Each path argument is quoted, with two blanks after the server copy. For /opt/v/vitaro and
    // server copy /srv/vitaro the result is /opt/v/RenovaTerminal.exe "/srv/vitaro"
    // "/opt/v/vitaro" "/opt/v/Vitaro.ini".
    return executableDir() + QStringLiteral("RenovaTerminal.exe") + QLatin1Char(' ') + q + serverCopy + q +
           QStringLiteral("  ") + q + m_exePath + q + QLatin1Char(' ') + q + configPath() + q;
}

int Startup::finish(Outcome outcome, int status)
{
    // The outcome is stored before tearDown(), so outcome() still reports it after the windows are
    // gone.
    m_outcome = outcome;
    tearDown();
    return status;
}

int Startup::run()
{
    // Configuration file beside the executable; every later reader of the
    // file (data module, main window, parameters) is pointed at the same one.
    system::setConfigFilePath(configPath());
    const system::IniFile ini(configPath());

    // The server copy and the version comparison. A server copy that cannot
    // be read or carries no version record causes no hand-off.
    const QString serverCopy = ini.readString(kSection, QStringLiteral("DiretorioServidor"), m_exePath);
    const auto serverVersion = system::readFileVersion(serverCopy);
    const auto ownVersion = system::readFileVersion(m_exePath);
    if (!serverVersion && !serverCopy.isEmpty() && serverCopy != m_exePath)
        qWarning().noquote() << "Vitaro: a cópia do servidor" << serverCopy << "não tem registro de versão; sem atualização.";
    if (serverVersion && ownVersion && system::needsUpdate(*serverVersion, *ownVersion)) {
        const QString commandLine = updaterCommandLine(serverCopy);
        // Once the updater starts, this copy ends at once with status 0; only a failure to launch
        // it ends with status 1.
        if (!system::startCommand(commandLine)) {
            ui::messageDlg(tr8(kUpdaterFailed).arg(commandLine), ui::MsgKind::Error);
            return finish(Outcome::UpdaterFailed, 1);
        }
        return finish(Outcome::HandedOff, 0);
    }

    // One copy per user.
    m_instance = std::make_unique<system::SingleInstance>(m_seams.instanceName);
    if (m_instance->otherIsRunning()) {
        ui::messageDlg(tr8(kAlreadyOpen), ui::MsgKind::Information);
        return finish(Outcome::AlreadyRunning, 0);
    }

    // Splash.
    m_splash = m_seams.createSplash();
    if (m_splash) {
        m_splash->show();
        // No event loop runs until runLoop(), so repaint() and processEvents() get the splash
        // drawn now, before the synchronous connection steps below.
        m_splash->repaint();
        QCoreApplication::processEvents();
    }

    // Data module; it keeps Acesso as TipoAcesso.
    if (!data::Datacliente) {
        data::Datacliente = new data::TDatacliente(ini.readString(kSection, QStringLiteral("Acesso"), QStringLiteral("local")));
        m_ownsDatacliente = true;
    }
    const QString database = ini.readString(kSection, QStringLiteral("BasedeDados"));
    const QString url = ini.readString(kSection, QStringLiteral("URL"));

    // The comparison is exact, so any Acesso value other than local selects remote mode.
    if (data::Datacliente->TipoAcesso != QLatin1String("local")) {
        // Remote mode: the SOAP connection only; no database password is set
        // and the local connection stays closed.
        if (!connectRemote(url)) return finish(Outcome::RemoteConnectFailed, 1);
    } else if (!connectLocal(database)) {
        return finish(Outcome::ConnectFailed, 1);
    }

    // Site code: 0, missing or not a number ends the program.
    if (ini.readInteger(kSection, QStringLiteral("Unidade"), 0) == 0) {
        ui::messageDlg(tr8(kNoSite), ui::MsgKind::Error);
        return finish(Outcome::NoSite, 1);
    }

    if (!m_seams.createLogin || !m_seams.createMainWindow) {
        ui::showError(QStringLiteral("O programa foi montado sem a janela de acesso ou sem a janela principal."));
        return finish(Outcome::NotRun, 1);
    }

    try {
        // Patients window (hidden), then the login dialog; the splash goes.
        if (m_seams.createPatients) {
            m_patients = m_seams.createPatients();
            if (m_patients) m_patients->hide();
        }
        m_login = m_seams.createLogin();
        if (m_login) {
            m_login->show();
            m_login->repaint();
        }
        // Freeing the splash also clears the global Splash. If the user already closed it,
        // WA_DeleteOnClose freed it and the null QPointer makes this delete do nothing.
        delete m_splash.data();

        // Title, then the main window, hidden until a login succeeds.
        QCoreApplication::setApplicationName(applicationTitle());
        m_mainWindow = m_seams.createMainWindow();
    } catch (const firebird::Error& e) {
        ui::showError(e.message());
        return finish(Outcome::NotRun, 1);
    } catch (const std::exception& e) {
        ui::showError(QString::fromUtf8(e.what()));
        return finish(Outcome::NotRun, 1);
    }
    if (!m_mainWindow) return finish(Outcome::NotRun, 1);
    if (!m_instance->listen())
        qWarning().noquote() << "Vitaro: não foi possível registrar a cópia em execução:" << m_instance->name();

    // Message loop, until the main window closes.
    watchMainWindow();
    const int status = m_seams.runLoop();
    return finish(Outcome::Ran, status);
}

bool Startup::connectLocal(const QString& database)
{
    // Both attempts use the same data module and the same parameters except for the password; the
    // user is always SYSDBA.
    data::TDatacliente& dm = *data::Datacliente;
    const system::IniFile ini(configPath());
    const DatabasePasswords passwords = databasePasswords(ini);
    firebird::ConnectParams params;
    params.database = database;
    params.lockTimeoutSeconds = lockWaitSeconds(ini);
    params.user = QStringLiteral("SYSDBA");
    params.password = passwords.first;
    try {
        m_seams.connect(dm, params);
        return true;
    } catch (const firebird::Error& e) {
        // Only a database error leads to a second try. Any other firebird error or other exception
        // is shown at once and no retry is made.
        if (!e.isDatabaseError()) {
            ui::messageDlg(tr8(kConnectFailed) + QLatin1Char('\n') + e.message(), ui::MsgKind::Error);
            return false;
        }
        qWarning().noquote() << "Vitaro: primeira tentativa de conexão falhou:" << e.message();
    } catch (const std::exception& e) {
        ui::messageDlg(tr8(kConnectFailed) + QLatin1Char('\n') + QString::fromUtf8(e.what()), ui::MsgKind::Error);
        return false;
    }
    // A database error: once more with the second password.
    m_seams.disconnect(dm);
    params.password = passwords.second;
    try {
        m_seams.connect(dm, params);
        return true;
    } catch (const firebird::Error& e) {
        qWarning().noquote() << "Vitaro: segunda tentativa de conexão falhou:" << e.message();
    } catch (const std::exception& e) {
        qWarning().noquote() << "Vitaro: segunda tentativa de conexão falhou:" << e.what();
    }
    // After a second failure the details go only to the log; the user sees the general message.
    ui::showMessage(tr8(kConnectFailed));
    return false;
}

// The installation key of the application server comes from the
// environment (VITARO_APPSERVER_KEY) or the key ChaveServidor; CertificadoServidor
// names the certificates trusted for an https address of its own.
bool Startup::connectRemote(const QString& url)
{
    const system::IniFile ini(configPath());
    const QString key = qEnvironmentVariableIsSet("VITARO_APPSERVER_KEY")
                            ? qEnvironmentVariable("VITARO_APPSERVER_KEY")
                            : ini.readString(kSection, QStringLiteral("ChaveServidor"));
    const QString certificates = ini.readString(kSection, QStringLiteral("CertificadoServidor"));
    try {
        m_seams.connectRemote(*data::Datacliente, url, key, certificates);
        return true;
    } catch (const firebird::Error& e) {
        // Either kind of exception shows the URL with the error text and returns false, which
        // run() turns into RemoteConnectFailed.
        ui::messageDlg(tr8(kRemoteFailed).arg(url, e.message()), ui::MsgKind::Error);
    } catch (const std::exception& e) {
        ui::messageDlg(tr8(kRemoteFailed).arg(url, QString::fromUtf8(e.what())), ui::MsgKind::Error);
    }
    return false;
}

void Startup::watchMainWindow()
{
    // The watcher is owned by the window. The destroyed connection covers a window freed without a
    // close event, and is kept so that tearDown() can cut it.
    new MainWindowWatcher(m_mainWindow);
    m_quitOnDestroy = QObject::connect(m_mainWindow, &QObject::destroyed, qApp, [] { QCoreApplication::quit(); });
}

void Startup::tearDown()
{
    // The application frees every window it owns, then the data module.
    QObject::disconnect(m_quitOnDestroy);
    // The QPointers are null for windows already freed, so each delete does nothing on a repeated
    // call.
    delete m_mainWindow.data();
    delete m_login.data();
    delete m_patients.data();
    delete m_splash.data();
    // The flag is cleared together with the global, so a second tearDown() leaves alone a data
    // module created elsewhere.
    if (m_ownsDatacliente) {
        delete data::Datacliente;
        data::Datacliente = nullptr;
        m_ownsDatacliente = false;
    }
    m_instance.reset();
}

}  // namespace vitaro::app
