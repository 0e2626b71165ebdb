#include "platform/system/Launcher.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vitaro::system {

namespace {

// Starts a program that outlives this one (two forks: it is nobody's child
// here and leaves no zombie behind) with a clean signal state: this program
// blocks SIGINT and SIGTERM for its signalfd, and the database engine ignores
// some signals; both would otherwise be inherited across exec, leaving a
// calculator or an editor that Ctrl+C or `kill` cannot end. True once the
// program has been executed; false when it could not be (missing, not
// executable), with errno's reason reported through a close-on-exec pipe.
bool spawnDetached(const QString& program, const QStringList& arguments, const QString& workingDir)
{
    QString path = program;
    if (!program.contains(QLatin1Char('/'))) path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) return false;

    // Everything the children use is prepared before the fork: after it only
    // async-signal-safe calls are allowed.
    const QByteArray file = QFile::encodeName(path);
    const QByteArray dir = QFile::encodeName(workingDir);
    QList<QByteArray> encoded;  // argv[0] is the name as given, as a shell does
    encoded << QFile::encodeName(program);
    for (const QString& a : arguments) encoded << QFile::encodeName(a);
    QVector<char*> argv;
    for (QByteArray& e : encoded) argv << e.data();
    argv << nullptr;

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (middle == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t child = ::fork();
        if (child == 0) {
            struct sigaction dfl = {};
            dfl.sa_handler = SIG_DFL;
            sigemptyset(&dfl.sa_mask);
            for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);  // SIGKILL/SIGSTOP: EINVAL
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            int error = 0;
            if (!dir.isEmpty() && ::chdir(dir.constData()) != 0) error = errno;
            if (error == 0) {
                ::execve(file.constData(), argv.data(), environ);
                error = errno;
            }
            [[maybe_unused]] const ssize_t n = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        if (child < 0) {
            const int error = errno;
            [[maybe_unused]] const ssize_t n = ::write(report[1], &error, sizeof error);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    return got == 0;  // the pipe closed on exec: the program runs
}

class DesktopLauncher : public LauncherSeam {
public:
    bool startCommand(const QString& commandLine) override
    {
        QStringList parts = splitCommandLine(commandLine);
        if (parts.isEmpty()) return false;
        const QString program = parts.takeFirst();
        const QString dir = QFileInfo(program).absolutePath();
        return spawnDetached(program, parts, QFileInfo(program).isAbsolute() ? dir : QString());
    }
    // The desktop's opener is started the same way, so the mail program or
    // the image editor it starts in turn inherits no blocked or ignored
    // signal either. Without xdg-open, Qt's own opening is the fallback.
    bool openUrl(const QUrl& url) override
    {
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty()) return QDesktopServices::openUrl(url);
        // xdg-open reports a file no program takes only once it has ended,
        // and waiting for it may mean waiting for the program it starts:
        // the desktop is asked first whether any program takes the file's
        // type, or a link's scheme (a "mailto:" link and no mail program).
        const QString type = url.isLocalFile() ? QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name()
                                               : QStringLiteral("x-scheme-handler/") + url.scheme();
        if (!programFor(type)) return false;
        return spawnDetached(opener, {QString::fromLatin1(url.toEncoded())}, QString());
    }

private:
    // Whether the desktop names a program for the type (xdg-mime); true
    // when that cannot be asked.
    static bool programFor(const QString& type)
    {
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (xdgMime.isEmpty()) return true;
        QProcess query;
        query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
        if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit) {
            query.kill();
            query.waitForFinished(1000);
            return true;
        }
        return !query.readAllStandardOutput().trimmed().isEmpty();
    }
};

DesktopLauncher g_desktop;
LauncherSeam* g_seam = nullptr;

// Splits the text after the program: blanks separate arguments, double
// quotes group them, \" is a quote inside a quoted argument.
QStringList splitArguments(const QString& text)
{
    QStringList out;
    QString current;
    bool inQuotes = false;
    bool have = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
            current += QLatin1Char('"');
            have = true;
            ++i;
        } else if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            have = true;
        } else if (c.isSpace() && !inQuotes) {
            if (have) out << current;
            current.clear();
            have = false;
        } else {
            current += c;
            have = true;
        }
    }
    if (have) out << current;
    return out;
}

}  // namespace

void setLauncherSeam(LauncherSeam* seam) { g_seam = seam; }
LauncherSeam* launcherSeam() { return g_seam ? g_seam : &g_desktop; }

bool startCommand(const QString& commandLine) { return launcherSeam()->startCommand(commandLine); }

bool startProgram(const QString& program, const QStringList& arguments)
{
    QString line = quoteArgument(program);
    for (const QString& a : arguments) line += QLatin1Char(' ') + quoteArgument(a);
    return startCommand(line);
}

bool openUrl(const QUrl& url) { return launcherSeam()->openUrl(url); }
bool openFile(const QString& path) { return openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())); }

QUrl mailtoUrl(const QString& address, const QString& subject)
{
    // "@" separates the mailbox from its domain and stays as it is; every
    // other reserved character is encoded.
    QByteArray link = "mailto:" + QUrl::toPercentEncoding(address.trimmed(), "@");
    if (!subject.isEmpty()) link += "?Subject=" + QUrl::toPercentEncoding(subject);
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

bool sendMail(const QString& address, const QString& subject) { return openUrl(mailtoUrl(address, subject)); }

QString quoteArgument(const QString& arg)
{
    if (!arg.isEmpty() && !arg.contains(QLatin1Char(' ')) && !arg.contains(QLatin1Char('"')) &&
        !arg.contains(QLatin1Char('\t')))
        return arg;
    QString q = arg;
    q.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QStringList splitCommandLine(const QString& commandLine)
{
    const QString line = commandLine.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('"'))) return splitArguments(line);
    // Unquoted program: try every blank from the left; the first prefix that
    // names an existing file is the program.
    for (qsizetype at = line.indexOf(QLatin1Char(' ')); at >= 0; at = line.indexOf(QLatin1Char(' '), at + 1)) {
        const QString candidate = line.left(at);
        if (QFileInfo(candidate).isFile()) return QStringList{candidate} + splitArguments(line.mid(at + 1));
    }
    if (QFileInfo(line).isFile()) return {line};
    return splitArguments(line);
}

RecordingLauncher::RecordingLauncher() : m_previous(g_seam) { g_seam = this; }
RecordingLauncher::~RecordingLauncher() { g_seam = m_previous; }

bool RecordingLauncher::startCommand(const QString& commandLine)
{
    commands << commandLine;
    return result;
}

bool RecordingLauncher::openUrl(const QUrl& url)
{
    urls << url;
    return result;
}

}  // namespace vitaro::system
