#pragma once
// Runs a command-line tool of the system (vitaro-admin) for the tool tests
// and keeps what it printed and how it ended.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vitaro::test {

struct Run {
    int exitCode = -1;  // -1 when the tool crashed, did not start or timed out
    QString out;
    QString err;
};

inline Run runTool(const QString& program, const QStringList& args,
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("<timeout or no start: %1>").arg(p.errorString());
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace vitaro::test
