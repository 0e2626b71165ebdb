#include "tools/vitaro-admin/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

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

QString backupDatabase(const firebird::ConnectParams& params)
{
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (gbak.isEmpty()) {
        throw firebird::Error(QStringLiteral("O programa gbak não foi encontrado (pacote firebird3.0-utils); sem a cópia de "
                                       "segurança o banco não é atualizado."));
    }
    const Local db = split(params.database);
    QDateTime when = QDateTime::currentDateTime();
    QString target = backupPath(db.path, when);
    // Never over an earlier backup (a local folder can be looked at).
    while (db.server.isEmpty() && QFileInfo::exists(target)) {
        when = when.addSecs(1);
        target = backupPath(db.path, when);
    }

    QStringList args{QStringLiteral("-b"), QStringLiteral("-user"), params.user};
    if (!params.role.isEmpty()) args << QStringLiteral("-role") << params.role;
    if (!db.server.isEmpty()) args << QStringLiteral("-se") << db.server + QStringLiteral(":service_mgr");
    args << db.path << target;

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!params.password.isEmpty()) env.insert(QStringLiteral("ISC_PASSWORD"), params.password);
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(gbak, args);
    if (!run.waitForStarted(30000)) {
        throw firebird::Error(QStringLiteral("O gbak não pôde ser iniciado: %1").arg(run.errorString()));
    }
    run.waitForFinished(-1);
    const QString said = QString::fromLocal8Bit(run.readAll()).trimmed();
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        if (db.server.isEmpty()) QFile::remove(target);
        throw firebird::Error(QStringLiteral("A cópia de segurança com o gbak falhou:\n%1").arg(said));
    }
    if (db.server.isEmpty() && QFileInfo(target).size() == 0) {
        throw firebird::Error(QStringLiteral("O gbak terminou sem gravar a cópia de segurança %1.").arg(target));
    }
    return target;
}

}  // namespace vitaro::admin
