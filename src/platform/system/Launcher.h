#pragma once
// Starting other programs and handing files and links to the desktop, behind
// one seam: the program starts real processes; tests install a recorder that
// keeps the command lines and addresses and starts nothing.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

namespace vitaro::system {

class LauncherSeam {
public:
    virtual ~LauncherSeam() = default;
    // Starts a program from one command line (the program's path, then its
    // arguments) and waits for nothing. False when it could not be started.
    virtual bool startCommand(const QString& commandLine) = 0;
    // Opens a file or a link (file://, mailto:, http:) with the desktop's
    // program for it. False when nothing could open it.
    virtual bool openUrl(const QUrl& url) = 0;
};

// Installs a seam (nullptr: the real launcher again). Not owned.
void setLauncherSeam(LauncherSeam* seam);
LauncherSeam* launcherSeam();

bool startCommand(const QString& commandLine);
bool startProgram(const QString& program, const QStringList& arguments = {});
bool openUrl(const QUrl& url);
bool openFile(const QString& path);

// A "mailto:" link to the address with that subject, every part
// URL-encoded (UTF-8): blanks, accents, "?", "&" and "#" in the address or
// the subject can neither break the link nor add headers to the message.
// Blanks around the address are dropped. The subject is left out when empty.
QUrl mailtoUrl(const QString& address, const QString& subject = {});
// Opens a new message with the desktop's mail program (openUrl of
// mailtoUrl). False when nothing could open it.
bool sendMail(const QString& address, const QString& subject = {});

// Quotes an argument for a command line: in double quotes when it is empty
// or holds a blank or a quote (inner quotes doubled as \").
QString quoteArgument(const QString& arg);

// Splits a command line into the program and its arguments. Quoted parts
// keep their blanks. An unquoted program path that holds blanks is taken up
// to the first blank at which an existing file ends, as the desktop's
// launcher does, so "/opt/Meu Vitaro/prog "a"" starts "/opt/Meu Vitaro/prog".
QStringList splitCommandLine(const QString& commandLine);

// For tests: records every request, starts nothing; the answers can be set.
class RecordingLauncher : public LauncherSeam {
public:
    RecordingLauncher();   // installs itself
    ~RecordingLauncher() override;  // restores the previous seam
    bool startCommand(const QString& commandLine) override;
    bool openUrl(const QUrl& url) override;

    QStringList commands;
    QVector<QUrl> urls;
    bool result = true;

private:
    LauncherSeam* m_previous;
};

}  // namespace vitaro::system
