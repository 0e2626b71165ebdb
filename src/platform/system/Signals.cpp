/*
 * Blocks SIGINT and SIGTERM and opens one signalfd for them. onTerminationSignals watches that
 * descriptor from the application's loop. These calls do nothing when blocking has not happened
 * first or when no application object exists.
 */
#include "platform/system/Signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace vitaro::system {

namespace {
int g_signalFd = -1;
}

void blockTerminationSignals()
{
    // A second call keeps the first descriptor and mask.
    if (g_signalFd >= 0) return;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    g_signalFd = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

void quitLoopOnTerminationSignals()
{
    onTerminationSignals([] { QCoreApplication::quit(); });
}

void onTerminationSignals(std::function<void()> handler)
{
    if (g_signalFd < 0 || !QCoreApplication::instance()) return;
    const int fd = g_signalFd;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    // The descriptor is non-blocking, so the loop reads until nothing is queued, calling the
    // handler once per signal read.
    QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(), [fd, handler] {
        signalfd_siginfo info;
        while (::read(fd, &info, sizeof info) == sizeof info) handler();
    });
}

}  // namespace vitaro::system
