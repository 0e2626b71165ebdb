// vitaro-appserver: the application server of the remote mode.
//
//   vitaro-appserver [--config FILE]   serves until ended (Ctrl+C, SIGTERM)
//   vitaro-appserver --gera-chave      prints a new installation key
//
// The settings file defaults to vitaro-appserver.ini beside the program; its
// keys are described in AppServer.h.

#include "AppServer.h"
#include "IniFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>

#include <malloc.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// SIGINT and SIGTERM end the loop, after which the server detaches from the
// database normally. They are blocked in every thread from the start (the
// database engine's threads inherit the mask, so none of its waits is
// interrupted) and read from a signalfd in the loop.
int blockTerminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

void quitOnSignals(int fd)
{
    if (fd < 0) return;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(), [fd] {
        signalfd_siginfo info;
        while (::read(fd, &info, sizeof info) == sizeof info) {
        }
        QCoreApplication::quit();
    });
}

}  // namespace

int main(int argc, char** argv)
{
    const int signalFd = blockTerminationSignals();
    // Answers are built in buffers of megabytes, one request after another:
    // keep freed memory for the next one instead of mapping it afresh.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vitaro-appserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Servidor de aplicação do Vitaro (modo remoto)."));
    parser.addHelpOption();
    const QCommandLineOption config(QStringList{QStringLiteral("c"), QStringLiteral("config")},
                                    QStringLiteral("Arquivo de configuração."), QStringLiteral("arquivo"),
                                    vitaro::sys::executableDir() + QStringLiteral("vitaro-appserver.ini"));
    const QCommandLineOption newKey(QStringLiteral("gera-chave"), QStringLiteral("Mostra uma nova chave de instalação."));
    parser.addOption(config);
    parser.addOption(newKey);
    parser.process(app);

    if (parser.isSet(newKey)) {
        std::printf("%s\n", qPrintable(vitaro::appserver::generateKey()));
        return 0;
    }

    const QString path = parser.value(config);
    vitaro::appserver::AppServer server(vitaro::appserver::Settings::read(path));
    if (!server.start()) {
        std::fprintf(stderr, "vitaro-appserver: %s\n", server.errorString().toLocal8Bit().constData());
        return 1;
    }
    quitOnSignals(signalFd);
    return QCoreApplication::exec();
}
