// vitaro-appserver: the application server of the remote mode.
//
//   vitaro-appserver [--config FILE]   serves until ended (Ctrl+C, SIGTERM;
//                                      a second one ends it without waiting)
//   vitaro-appserver --gera-chave      prints a new installation key
//
// The settings file defaults to vitaro-appserver.ini beside the program; its
// keys are described in AppServer.h.

#include "appserver/AppServer.h"
#include "platform/system/IniFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include "platform/system/Signals.h"
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>


int main(int argc, char** argv)
{
    vitaro::system::blockTerminationSignals();
    // One descriptor per connection (LimiteConexoes) besides the database's:
    // the soft limit (often 1024) is raised to the hard one.
    if (rlimit files{}; ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    // Answers are built in buffers of megabytes, one request after another:
    // keep freed memory for the next one instead of mapping it afresh. But
    // what a burst of large requests or answers freed beyond 2 MB at the end
    // of an allocator's arena goes back to the system at once: the
    // watchdog's malloc_trim gives back what is freed inside the arenas, not
    // their ends, and with a worker's arena keeping hundreds of megabytes
    // the server stayed at its height after a burst. The usual answers (a
    // megabyte or so) cost no more page faults so (bench_appserver).
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 2 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vitaro-appserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Servidor de aplicação do Vitaro (modo remoto)."));
    parser.addHelpOption();
    const QCommandLineOption config(QStringList{QStringLiteral("c"), QStringLiteral("config")},
                                    QStringLiteral("Arquivo de configuração."), QStringLiteral("arquivo"),
                                    vitaro::system::executableDir() + QStringLiteral("vitaro-appserver.ini"));
    const QCommandLineOption newKey(QStringLiteral("gera-chave"), QStringLiteral("Mostra uma nova chave de instalação."));
    parser.addOption(config);
    parser.addOption(newKey);
    parser.process(app);

    if (parser.isSet(newKey)) {
        std::printf("%s\n", qPrintable(vitaro::appserver::generateKey()));
        return 0;
    }

    const QString path = parser.value(config);
    // The file holds the database password and the installation key: said
    // once at the start when other users of this computer can read it.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if ((QFileInfo(path).permissions() & others) && vitaro::system::IniFile(path).holdsSecret()) {
        std::fprintf(stderr,
                     "vitaro-appserver: aviso: %s guarda senha ou chave e pode ser lido por outros usuários "
                     "deste computador; deixe-o legível só pelo dono (chmod 600).\n",
                     QFile::encodeName(path).constData());
    }
    vitaro::appserver::AppServer server(vitaro::appserver::Settings::read(path));
    if (!server.start()) {
        std::fprintf(stderr, "vitaro-appserver: %s\n", server.errorString().toLocal8Bit().constData());
        return 1;
    }
    // The first SIGTERM or SIGINT stops taking connections and waits for the
    // requests in flight (TempoEncerramento); a second one stops at once.
    int signalsSeen = 0;
    QElapsedTimer stopping;
    QTimer drained;
    QObject::connect(&drained, &QTimer::timeout, &app, [&] {
        if (server.idle() || stopping.elapsed() >= qint64(server.settings().stopGraceSeconds) * 1000) {
            QCoreApplication::quit();
        }
    });
    vitaro::system::onTerminationSignals([&] {
        if (++signalsSeen == 1) {
            server.beginStop();
            stopping.start();
            drained.start(20);
        } else {
            QCoreApplication::quit();
        }
    });
    QCoreApplication::exec();
    if (!server.stop()) {
        // A request did not end even with its statement cancelled: end now.
        // What it had not committed is rolled back by the database.
        std::fflush(stderr);
        std::_Exit(0);
    }
    return 0;
}
