#include "tools/vitaro-admin/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>
#include <iterator>

#include <sys/prctl.h>
#include <unistd.h>

namespace vitaro::admin {

namespace {

struct Local {
    QString server;  // "host" or "host/port"; empty for an embedded database
    QString path;    // the database file as the engine that opens it sees it
};

Local split(const QString& database)
{
    // "host:/path" or "host/port:/path"; a path alone is embedded.
    const int colon = database.indexOf(QLatin1Char(':'));
    if (colon <= 0) return {QString(), database};
    return {database.left(colon), database.mid(colon + 1)};
}

// A server on this computer (a loopback address): its files are this
// computer's files.
bool serverHere(const QString& server)
{
    QString host = server.section(QLatin1Char('/'), 0, 0);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
    static const QRegularExpression loopback4(QStringLiteral(R"(^127(\.\d{1,3}){3}$)"));
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("::1") ||
           loopback4.match(host).hasMatch();
}

// The signal that asked this program to stop while gbak ran (0: none).
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void askStop(int signal) { g_stopSignal = signal; }

// SIGINT, SIGTERM and SIGHUP only note that a stop was asked while it
// lives; the earlier handlers come back at its end.
class StopRequests {
public:
    StopRequests()
    {
        g_stopSignal = 0;
        struct sigaction note = {};
        note.sa_handler = askStop;
        sigemptyset(&note.sa_mask);
        for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &note, &m_previous[i]);
    }
    ~StopRequests()
    {
        for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    StopRequests(const StopRequests&) = delete;
    StopRequests& operator=(const StopRequests&) = delete;
    int asked() const { return g_stopSignal; }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_previous[std::size(kSignals)] = {};
};

// gbak in a process group of its own, killed by the kernel when this
// program dies. What runs after the fork is async-signal-safe.
void tieToThisProgram(QProcess& process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // This program died before the line above took effect.
        if (::getppid() != parent) ::_exit(127);
    });
}

}  // namespace

QString backupPath(const QString& databasePath, const QDateTime& when)
{
    // The folder as given, with either separator: a server's path is the
    // server's, never resolved here.
    const qsizetype cut =
        std::max(databasePath.lastIndexOf(QLatin1Char('/')), databasePath.lastIndexOf(QLatin1Char('\\'))) + 1;
    const QString fileName = databasePath.mid(cut);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    return databasePath.left(cut) + QStringLiteral("%1-antes-da-atualizacao-%2.fbk")
                                        .arg(base, when.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

QString partialBackupPath(const QString& backupPath) { return backupPath + QStringLiteral(".parcial"); }

QString backupDatabase(const firebird::ConnectParams& params)
{
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (gbak.isEmpty()) {
        throw firebird::Error(QStringLiteral("O programa gbak não foi encontrado (pacote firebird3.0-utils); sem a cópia de "
                                       "segurança o banco não é atualizado."));
    }
    const Local db = split(params.database);
    // The files are seen here: an embedded database, or a server of this
    // computer whose folder this program may write (it renames the file).
    const bool seenHere =
        db.server.isEmpty() ||
        (serverHere(db.server) && QFileInfo(QFileInfo(db.path).absolutePath()).isWritable());
    QDateTime when = QDateTime::currentDateTime();
    QString target = backupPath(db.path, when);
    // Never over an earlier backup, nor over what an earlier run writes.
    while (seenHere && (QFileInfo::exists(target) || QFileInfo::exists(partialBackupPath(target)))) {
        when = when.addSecs(1);
        target = backupPath(db.path, when);
    }
    const QString written = seenHere ? partialBackupPath(target) : target;

    QStringList args{QStringLiteral("-b"), QStringLiteral("-user"), params.user};
    if (!params.role.isEmpty()) args << QStringLiteral("-role") << params.role;
    if (!db.server.isEmpty()) args << QStringLiteral("-se") << db.server + QStringLiteral(":service_mgr");
    args << db.path << written;

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!params.password.isEmpty()) env.insert(QStringLiteral("ISC_PASSWORD"), params.password);
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    tieToThisProgram(run);
    StopRequests stop;
    run.start(gbak, args);
    if (!run.waitForStarted(30000)) {
        throw firebird::Error(QStringLiteral("O gbak não pôde ser iniciado: %1").arg(run.errorString()));
    }
    while (!run.waitForFinished(100)) {
        if (run.state() == QProcess::NotRunning) break;
        if (!stop.asked()) continue;
        run.kill();
        run.waitForFinished(-1);
        if (seenHere) QFile::remove(written);
        throw firebird::Error(QStringLiteral("A atualização foi interrompida (sinal %1) durante a cópia de segurança; "
                                             "a cópia incompleta foi apagada.")
                                  .arg(stop.asked()));
    }
    const QString said = QString::fromLocal8Bit(run.readAll()).trimmed();
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        if (seenHere) QFile::remove(written);
        throw firebird::Error(QStringLiteral("A cópia de segurança com o gbak falhou:\n%1").arg(said));
    }
    if (!seenHere) return target;
    if (QFileInfo(written).size() == 0) {
        QFile::remove(written);
        throw firebird::Error(QStringLiteral("O gbak terminou sem gravar a cópia de segurança %1.").arg(target));
    }
    if (!QFile::rename(written, target)) {
        QFile::remove(written);
        throw firebird::Error(QStringLiteral("A cópia de segurança não pôde receber o seu nome, %1.").arg(target));
    }
    return target;
}

QStringList removeLeftoverPartialBackups(const QString& databasePath)
{
    const QFileInfo file(databasePath);
    const QString base = file.completeBaseName();
    const QRegularExpression ours(QStringLiteral("^%1-antes-da-atualizacao-\\d{8}-\\d{6}\\.fbk\\.parcial$")
                                      .arg(QRegularExpression::escape(base)));
    QStringList removed;
    const QDir dir = file.absoluteDir();
    for (const QString& name : dir.entryList({base + QStringLiteral("-antes-da-atualizacao-*.parcial")}, QDir::Files)) {
        if (!ours.match(name).hasMatch()) continue;
        if (QFile::remove(dir.filePath(name))) removed << dir.filePath(name);
    }
    return removed;
}

}  // namespace vitaro::admin
