#include "Launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace vitaro::sys {

namespace {

class DesktopLauncher : public LauncherSeam {
public:
    bool startCommand(const QString& commandLine) override
    {
        QStringList parts = splitCommandLine(commandLine);
        if (parts.isEmpty()) return false;
        const QString program = parts.takeFirst();
        const QString dir = QFileInfo(program).absolutePath();
        return QProcess::startDetached(program, parts, QFileInfo(program).isAbsolute() ? dir : QString());
    }
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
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

}  // namespace vitaro::sys
