/*
 * Replaces a local executable with a server copy and, if asked, starts the new one. update()
 * checks the options, then polls isRunning() every 200 ms until no other process of this user runs
 * the local file or the wait runs out. It then calls replaceFile(), which copies into a hidden
 * temporary file in the target's folder, fsyncs it, renames it over the target and syncs the
 * folder. Failures up to the rename leave the target as it was. Only a failed start after a
 * successful rename gives NotStarted.
 */
#include "tools/RenovaTerminal/Updater.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace vitaro::updater {

namespace {

// canonicalFilePath() resolves links and "..", but it returns empty for a file that does not
// exist. The absolute path is the fallback, so a target that is not yet created can still be
// compared.
QString canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

Result fail(const QString& message)
{
    return {Status::Failed, message};
}

void syncDirectory(const QString& dir)
{
    // The folder is fsynced so that the rename's directory entry also reaches the disk. If the
    // folder cannot be opened, this is silently skipped, because the file is already in place.
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool isRunning(const QString& path)
{
    const QString wanted = canonical(path);
    // The kernel appends " (deleted)" to the exe link of a process whose binary was unlinked or
    // renamed over. A program still running the old file therefore still matches.
    const QString deleted = wanted + QStringLiteral(" (deleted)");
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString& pid : pids) {
        bool numeric = false;
        // The flag filters out /proc entries that are not processes, such as "self" or "sys".
        pid.toLongLong(&numeric);
        if (!numeric || pid == self) continue;
        // Readable only for this user's processes.
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        // An unreadable link yields an empty string, which never equals the non-empty canonical
        // path.
        if (exe == wanted || exe == deleted) return true;
    }
    return false;
}

bool replaceFile(const QString& source, const QString& target, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("não foi possível ler a nova versão \"%1\": %2").arg(source, in.errorString());
        return false;
    }
    const QFileInfo targetInfo(target);
    // The temporary file is in the target's own folder because rename replaces atomically only
    // within one filesystem. For example, target /opt/v/Vitaro gives /opt/v/.Vitaro.novo-XXXXXX,
    // and QTemporaryFile fills in the X's.
    QTemporaryFile out(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() +
                       QStringLiteral(".novo-XXXXXX"));
    if (!out.open()) {
        *error = QStringLiteral("não foi possível gravar na pasta \"%1\": %2")
                     .arg(targetInfo.absolutePath(), out.errorString());
        return false;
    }
    qint64 copied = 0;
    while (!in.atEnd()) {
        // 1 << 20 is 1048576, so blocks of up to 1 MiB are read.
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            *error = QStringLiteral("a leitura de \"%1\" falhou: %2").arg(source, in.errorString());
            return false;
        }
        if (out.write(block) != block.size()) {
            *error = QStringLiteral("a gravação da nova versão falhou: %1").arg(out.errorString());
            return false;
        }
        copied += block.size();
    }
    // Comparing the copied count with the source size catches a short read. flush() moves Qt's
    // buffer to the descriptor before fsync() commits it to disk.
    if (copied != in.size() || !out.flush() || ::fsync(out.handle()) != 0) {
        *error = QStringLiteral("a cópia da nova versão ficou incompleta (%1 de %2 bytes).").arg(copied).arg(in.size());
        return false;
    }
    // An existing target keeps its own permissions. A new one gets the source's plus owner
    // read/write/execute, so a 0644 source becomes 0744.
    QFileDevice::Permissions perms = targetInfo.exists()
        ? QFile::permissions(target)
        : QFile::permissions(source) | QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!out.setPermissions(perms)) {
        *error = QStringLiteral("não foi possível dar à nova versão as permissões do executável.");
        return false;
    }
    const QString tempName = out.fileName();
    // After close() the file stays on disk; auto-remove still deletes it when `out` is destroyed
    // unless the rename succeeds.
    out.close();
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(tempName).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        *error = QStringLiteral("não foi possível substituir \"%1\": %2")
                     .arg(target, QString::fromLocal8Bit(ec.message().c_str()));
        return false;  // the temporary file is removed with `out`
    }
    // Once renamed, the temporary name no longer exists, so the destructor must not try to remove
    // it.
    out.setAutoRemove(false);
    syncDirectory(targetInfo.absolutePath());
    return true;
}

Result update(const Options& o)
{
    if (o.serverCopy.isEmpty() || o.localExecutable.isEmpty())
        return {Status::Usage, QStringLiteral("faltam argumentos: cópia do servidor, executável local e arquivo de configuração.")};
    const QFileInfo server(o.serverCopy);
    if (!server.isFile() || !server.isReadable())
        return fail(QStringLiteral("a nova versão \"%1\" não foi encontrada ou não pode ser lida.").arg(o.serverCopy));
    if (server.size() == 0) return fail(QStringLiteral("a nova versão \"%1\" está vazia.").arg(o.serverCopy));
    const QFileInfo local(o.localExecutable);
    if (!QFileInfo(local.absolutePath()).isDir())
        return fail(QStringLiteral("a pasta do executável \"%1\" não existe.").arg(local.absolutePath()));
    if (local.exists() && canonical(o.serverCopy) == canonical(o.localExecutable))
        return fail(QStringLiteral("a cópia do servidor e o executável local são o mesmo arquivo: \"%1\".").arg(o.serverCopy));
    if (!o.configFile.isEmpty() && canonical(o.configFile) == canonical(o.localExecutable))
        return fail(QStringLiteral("o arquivo de configuração e o executável são o mesmo arquivo: \"%1\".").arg(o.configFile));

    // The old program ends right after starting us; give it time.
    QDeadlineTimer deadline(qint64(o.waitSeconds) * 1000);
    // The loop is skipped when the local file does not exist. With waitSeconds 60 the deadline is
    // 60000 ms, about 300 polls; with 0 a running program fails at the first check.
    while (local.exists() && isRunning(o.localExecutable)) {
        if (deadline.hasExpired())
            return fail(QStringLiteral("o programa \"%1\" ainda está aberto após %2 segundos; feche-o e tente de novo.")
                            .arg(o.localExecutable)
                            .arg(o.waitSeconds));
        QThread::msleep(200);
    }

    QString error;
    if (!replaceFile(o.serverCopy, o.localExecutable, &error)) return fail(error);

    // The new program starts with no arguments, in its own folder, and is not waited for.
    // NotStarted means the file is already replaced.
    if (o.startAfter &&
        !QProcess::startDetached(local.absoluteFilePath(), {}, local.absolutePath()))
        return {Status::NotStarted,
                QStringLiteral("a nova versão foi instalada em \"%1\", mas não pôde ser iniciada.").arg(o.localExecutable)};
    return {Status::Updated, QStringLiteral("nova versão instalada em \"%1\".").arg(o.localExecutable)};
}

}  // namespace vitaro::updater
