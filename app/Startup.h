#pragma once
// The program's start-up: reads the workstation's configuration, hands over
// to the updater when the server copy carries another version, refuses a
// second copy, shows the splash window, creates and connects the data
// module, checks the site code, creates the login dialog and the hidden main
// window, and runs the message loop until the main window closes.
//
// Everything that reaches outside (the database connect, the windows, the
// message loop, the paths) goes through StartupSeams so that tests run the
// real sequence offscreen; message boxes go through ui::MessageSeam and
// started programs through system::LauncherSeam.

#include "platform/firebird/Firebird.h"
#include "platform/system/Version.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace vitaro::data {
class TDatacliente;
}
namespace vitaro::system {
class IniFile;
class SingleInstance;
}

namespace vitaro::app {

using WindowFactory = std::function<QWidget*()>;

struct StartupSeams {
    // The running executable's full path (default: the application's file).
    QString executablePath;
    // Socket name of the single-instance test (default: one per user).
    QString instanceName;

    // Opens the data module's connection with these parameters and prepares
    // its chains. Throws firebird::Error. Default: ConnVitaro.setParams + conectar().
    std::function<void(data::TDatacliente&, const firebird::ConnectParams&)> connect;
    // Closes the connection after a failed attempt. Default: ConnVitaro.close().
    std::function<void(data::TDatacliente&)> disconnect;
    // The remote mode: connects Servconn to the application server at url
    // with the installation key (and the certificates trusted for https).
    // Throws remote::RemoteError. Default: TDatacliente::conectaRemoto.
    std::function<void(data::TDatacliente&, const QString& url, const QString& key, const QString& certificates)>
        connectRemote;

    // The windows. The splash defaults to TSplash; the patients window is
    // created only when its factory is set; the login dialog and the main
    // window must be set by the program (main.cpp).
    WindowFactory createSplash;
    WindowFactory createPatients;
    WindowFactory createLogin;
    WindowFactory createMainWindow;

    // The message loop (default: QApplication::exec). Returns the exit code.
    std::function<int()> runLoop;
};

class Startup {
public:
    enum class Outcome {
        NotRun,
        HandedOff,          // the updater was started; this copy ended
        UpdaterFailed,      // the updater could not be started
        AlreadyRunning,     // another copy is open
        ConnectFailed,        // the local database could not be connected
        RemoteConnectFailed,  // the application server did not answer or refused the key
        NoSite,             // Unidade missing, 0 or not a number
        Ran                 // the message loop ran and ended
    };

    explicit Startup(StartupSeams seams = {});
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    // Runs the start-up once and returns the program's exit status.
    int run();

    Outcome outcome() const { return m_outcome; }

    // Where things are, after run() (or once the paths were built).
    QString executablePath() const { return m_exePath; }
    QString executableDir() const;  // ends in "/"
    QString configPath() const;     // executableDir() + "Vitaro.ini"
    // The command line of the hand-off, for the server copy given.
    QString updaterCommandLine(const QString& serverCopy) const;

    // The windows made by run(), while they live.
    QWidget* splash() const { return m_splash; }
    QWidget* loginDialog() const { return m_login; }
    QWidget* mainWindow() const { return m_mainWindow; }
    QWidget* patientsWindow() const { return m_patients; }
    system::SingleInstance* singleInstance() const { return m_instance.get(); }

    static QString applicationTitle();  // "Vitaro - Sistema para Gestão de Saúde"

private:
    int finish(Outcome outcome, int status);
    bool connectLocal(const QString& database);
    bool connectRemote(const QString& url);
    void watchMainWindow();
    void tearDown();

    StartupSeams m_seams;
    Outcome m_outcome = Outcome::NotRun;
    QString m_exePath;
    std::unique_ptr<system::SingleInstance> m_instance;
    QPointer<QWidget> m_splash;
    QPointer<QWidget> m_patients;
    QPointer<QWidget> m_login;
    QPointer<QWidget> m_mainWindow;
    QMetaObject::Connection m_quitOnDestroy;
    bool m_ownsDatacliente = false;
};



// The two passwords of the local connection, from the configuration: the
// environment variables VITARO_DB_PASSWORD and VITARO_DB_PASSWORD2 when set,
// else the keys SenhaBanco and SenhaBanco2 of [Vitaro] (an embedded database
// needs none).
struct DatabasePasswords {
    QString first;
    QString second;
};
DatabasePasswords databasePasswords(const system::IniFile& ini);

// How long a statement of the local connection waits for a row another
// workstation holds before it gives up and the user is told (the key
// EsperaBloqueio of [Vitaro], in seconds): 20 when it is missing, not a
// number or below 1, at most ten minutes. Through the application server
// the server's own EsperaBloqueio bounds the wait.
constexpr int kMaximumLockWaitSeconds = 600;
int lockWaitSeconds(const system::IniFile& ini);

}  // namespace vitaro::app
