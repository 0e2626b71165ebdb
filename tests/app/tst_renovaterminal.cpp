// The updater: waits for the old program, replaces it safely, leaves the
// configuration alone, starts the new one; on failure says why and keeps
// the old executable.

#include "tools/RenovaTerminal/Updater.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vitaro::updater;

namespace {

QString writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions perms = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(bytes);
    f.close();
    if (perms) QFile::setPermissions(path, perms);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

const QFileDevice::Permissions kExec = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                       QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser |
                                       QFileDevice::ReadGroup | QFileDevice::ExeGroup;

// A "new version": a script that leaves a mark when it starts.
QByteArray newProgram(const QString& mark)
{
    return "#!/bin/sh\necho nova > \"" + QFile::encodeName(mark) + "\"\n";
}

struct Run {
    int exitCode = -1;
    QString err;
};

Run runUpdater(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));  // no box: the test reads stderr
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(RENOVA_EXE), args);
    Run r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitCode();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace

class TstRenovaTerminal : public QObject {
    Q_OBJECT
private slots:
    void replacesStartsAndLeavesConfigAlone();
    void failuresKeepTheOldExecutable_data();
    void failuresKeepTheOldExecutable();
    void waitsForTheOldProgramToEnd();
    void givesUpWhenTheOldProgramStaysOpen();
    void replaceKeepsPermissionsAndLeavesNoTemporaryFile();
};

// The server copy's name contains a blank and the local folder a non-ASCII letter, so the updater
// must pass both paths through intact.
void TstRenovaTerminal::replacesStartsAndLeavesConfigAlone()
{
    QTemporaryDir dir;
    const QString mark = dir.filePath(QStringLiteral("iniciou"));
    const QString server = writeFile(dir.filePath(QStringLiteral("servidor vitaro")), newProgram(mark));
    QDir(dir.path()).mkdir(QStringLiteral("estação"));
    const QString local = writeFile(dir.filePath(QStringLiteral("estação/vitaro")), "#!/bin/sh\nexit 0\n", kExec);
    const QByteArray ini = "[Vitaro]\nUnidade=3\nBasedeDados=srv:/d/v.fdb\n";
    const QString config = writeFile(dir.filePath(QStringLiteral("estação/Vitaro.ini")), ini);

    // Arguments go in this order: server copy, the executable being replaced, configuration file.
    const Run r = runUpdater({server, local, config});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(readFile(local), newProgram(mark));
    QCOMPARE(QFile::permissions(local), kExec);  // the old executable's permissions
    QCOMPARE(readFile(config), ini);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 10000);  // the new executable was started
    QCOMPARE(readFile(server), newProgram(mark));           // the server copy stays
}

// Each row names a server copy and a local executable relative to the temporary folder, the exit
// code expected, and a fragment that must appear in the updater's stderr.
void TstRenovaTerminal::failuresKeepTheOldExecutable_data()
{
    QTest::addColumn<QString>("serverName");  // relative to the test folder
    QTest::addColumn<QString>("localName");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("why");
    QTest::newRow("server copy missing") << "nao-existe" << "local/vitaro" << 1 << "não foi encontrada";
    QTest::newRow("server copy empty") << "vazio" << "local/vitaro" << 1 << "vazia";
    QTest::newRow("same file") << "local/vitaro" << "local/vitaro" << 1 << "mesmo arquivo";
    QTest::newRow("folder of the executable missing") << "novo" << "sem-pasta/vitaro" << 1 << "não existe";
    QTest::newRow("folder not writable") << "novo" << "somente-leitura/vitaro" << 1 << "não foi possível";
}

void TstRenovaTerminal::failuresKeepTheOldExecutable()
{
    QFETCH(QString, serverName);
    QFETCH(QString, localName);
    QFETCH(int, exitCode);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("local"));
    QDir(dir.path()).mkdir(QStringLiteral("somente-leitura"));
    writeFile(dir.filePath(QStringLiteral("novo")), "#!/bin/sh\necho novo\n");
    writeFile(dir.filePath(QStringLiteral("vazio")), "");
    const QByteArray old = "#!/bin/sh\necho antigo\n";
    writeFile(dir.filePath(QStringLiteral("local/vitaro")), old, kExec);
    writeFile(dir.filePath(QStringLiteral("somente-leitura/vitaro")), old, kExec);
    const QString readOnly = dir.filePath(QStringLiteral("somente-leitura"));
    // The folder keeps only owner read and execute, so nothing new can be created inside it and
    // the replacement cannot be written there.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Rights that bypass folder permissions would still see the folder as writable. Write
    // permission is restored before skipping so QTemporaryDir can remove the folder.
    if (localName.startsWith(QLatin1String("somente")) && QFileInfo(readOnly).isWritable()) {
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QSKIP("running with rights that ignore folder permissions");
    }

    const QString local = dir.filePath(localName);
    const Run r = runUpdater({dir.filePath(serverName), local, dir.filePath(QStringLiteral("local/Vitaro.ini"))});
    // Write permission comes back right after the run, before any QCOMPARE can return early, so
    // the temporary folder can always be removed.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(why), qPrintable(r.err));
    QVERIFY(r.err.startsWith(QStringLiteral("RenovaTerminal: ")));
    // When the executable exists it must still hold the old script. In the missing-folder row it
    // does not exist, and the count below expects zero files.
    if (QFile::exists(local)) QCOMPARE(readFile(local), old);
    QCOMPARE(QDir(QFileInfo(local).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(),
             QFileInfo(local).exists() ? 1 : 0);  // no temporary file left
}

void TstRenovaTerminal::waitsForTheOldProgramToEnd()
{
    // The old program is a copy of `sleep` under the executable's name.
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("vitaro"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), local));
    const QString mark = dir.filePath(QStringLiteral("iniciou"));
    const QString server = writeFile(dir.filePath(QStringLiteral("novo")), newProgram(mark));

    QProcess old;
    // sleep runs for 1.5 s under the executable's name, so isRunning(local) sees it until it ends.
    old.start(local, {QStringLiteral("1.5")});
    QVERIFY(old.waitForStarted());
    QVERIFY(isRunning(local));

    QElapsedTimer t;
    t.start();
    // The fourth value bounds how long update waits for the old program. Here it leaves room for
    // the 1.5 s sleep.
    Options o{server, local, dir.filePath(QStringLiteral("Vitaro.ini")), 20, false};
    const Result r = update(o);
    QCOMPARE(int(r.status), int(Status::Updated));
    QVERIFY(t.elapsed() >= 1000);  // it waited
    QVERIFY(old.waitForFinished(5000));
    QCOMPARE(readFile(local), newProgram(mark));
    QVERIFY(!isRunning(local));
}

void TstRenovaTerminal::givesUpWhenTheOldProgramStaysOpen()
{
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("vitaro"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), local));
    const QByteArray before = readFile(local);
    const QString server = writeFile(dir.filePath(QStringLiteral("novo")), "#!/bin/sh\n");
    QProcess old;
    old.start(local, {QStringLiteral("30")});
    QVERIFY(old.waitForStarted());

    // With a bound of 1 and sleep running for 30, update must give up while the old program is
    // still open. No configuration path is passed.
    Options o{server, local, {}, 1, false};
    const Result r = update(o);
    // The sleeper is killed only after update has returned, so the failure happens while it still
    // runs.
    old.kill();
    old.waitForFinished();
    QCOMPARE(int(r.status), int(Status::Failed));
    QVERIFY2(r.message.contains(QStringLiteral("ainda está aberto")), qPrintable(r.message));
    // The executable's bytes are unchanged: the old copy survives the failed update.
    QCOMPARE(readFile(local), before);
}

void TstRenovaTerminal::replaceKeepsPermissionsAndLeavesNoTemporaryFile()
{
    QTemporaryDir dir;
    const QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    const QString target = writeFile(dir.filePath(QStringLiteral("vitaro")), "velho", perms);
    const QByteArray big(3 * 1024 * 1024 + 17, 'n');  // more than one block
    // The source has no execute bit, so the target's executable mode must come from its old
    // permissions, not from the source.
    const QString source = writeFile(dir.filePath(QStringLiteral("novo")), big,
                                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                         QFileDevice::WriteUser);
    QString error;
    QVERIFY2(replaceFile(source, target, &error), qPrintable(error));
    QCOMPARE(readFile(target), big);
    QCOMPARE(QFile::permissions(target), perms);
    QVERIFY(QFileInfo(target).isExecutable());
    // Only the target and the source remain. Hidden entries are counted too, so a leftover
    // temporary copy with a leading dot would show up.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // A target that does not exist yet becomes executable for its owner.
    const QString fresh = dir.filePath(QStringLiteral("primeira-vez"));
    // This target has no earlier permissions to keep, and the source is not executable, so
    // replaceFile must grant the execute bit itself.
    QVERIFY2(replaceFile(source, fresh, &error), qPrintable(error));
    QVERIFY(QFileInfo(fresh).isExecutable());
}

QTEST_GUILESS_MAIN(TstRenovaTerminal)
#include "tst_renovaterminal.moc"
