#pragma once
// A run of the program killed with medicines staged: vitaro-staging-helper
// (staging_helper.cpp, whose arguments `args` are) is started, waited for
// until it has staged them, and killed with SIGKILL, as a workstation that
// loses its power. An empty text when it went so, else what went wrong.
// Suites that use it define STAGING_HELPER (tests/patients/CMakeLists.txt).

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>

namespace vitaro::test {

inline QString estacaoMorta(const QStringList& args)
{
    QProcess helper;
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.start(QStringLiteral(STAGING_HELPER), args);
    if (!helper.waitForStarted(10000)) return helper.errorString();
    QByteArray out;
    QElapsedTimer relogio;
    relogio.start();
    while (!out.contains("separado\n") && relogio.elapsed() < 60000 && helper.state() == QProcess::Running) {
        helper.waitForReadyRead(100);
        out += helper.readAllStandardOutput();
    }
    if (!out.contains("separado\n")) {
        helper.kill();
        helper.waitForFinished(30000);
        return QString::fromUtf8(out + helper.readAllStandardError());
    }
    ::kill(pid_t(helper.processId()), SIGKILL);
    if (!helper.waitForFinished(30000)) return QStringLiteral("o processo morto não terminou");
    if (helper.exitStatus() != QProcess::CrashExit) return QStringLiteral("o processo terminou sem ser morto");
    return {};
}

}  // namespace vitaro::test
