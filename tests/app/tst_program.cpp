// The real program, started as a process offscreen on a fresh database: it
// carries the build's version record, reaches its message loop (its
// single-instance socket answers, so the main window exists behind the login
// dialog), and a termination signal ends it cleanly even though the
// embedded database engine handles that signal.

#include "platform/system/SingleInstance.h"
#include "tests/fixtures/TestDatabase.h"
#include "platform/system/Version.h"
#include "platform/system/VersionInfo.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <unistd.h>

class TstProgram : public QObject {
    Q_OBJECT
private slots:
    void carriesTheBuildVersion();
    void runsAndEndsOnTerminationSignal();
};

void TstProgram::carriesTheBuildVersion()
{
    const auto v = vitaro::system::readFileVersion(QStringLiteral(VITARO_EXE));
    QVERIFY(v.has_value());
    QCOMPARE(v->toString(), QStringLiteral(VITARO_VERSION_STRING));
}

void TstProgram::runsAndEndsOnTerminationSignal()
{
    vitaro::test::TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorString()));
    db.detach();

    // The program reads the Vitaro.ini beside it: run a copy in a folder of
    // its own. TMPDIR keeps its single-instance socket in that folder too.
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("vitaro"));
    QVERIFY(QFile::copy(QStringLiteral(VITARO_EXE), exe));
    QFile ini(dir.filePath(QStringLiteral("Vitaro.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Vitaro]\nAcesso=local\nUnidade=1\nBasedeDados=" + QFile::encodeName(db.path()) + "\n");
    ini.close();

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(exe, {});
    QVERIFY(program.waitForStarted());

    const QString socket = dir.filePath(vitaro::system::SingleInstance::defaultName());
    QTRY_VERIFY_WITH_TIMEOUT(vitaro::system::SingleInstance(socket).otherIsRunning() ||
                                 program.state() == QProcess::NotRunning,
                             30000);
    QCOMPARE(program.state(), QProcess::Running);

    ::kill(pid_t(program.processId()), SIGTERM);
    const bool ended = program.waitForFinished(15000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(ended, "the program ignored SIGTERM");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Ended cleanly: the database is free for another process at once.
    QVERIFY(db.attach() != nullptr);
}

QTEST_GUILESS_MAIN(TstProgram)
#include "tst_program.moc"
