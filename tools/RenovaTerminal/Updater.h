#pragma once
// The updater: replaces the workstation's executable by the server copy once
// the old program has ended, then starts the new one. The configuration file
// is never touched. When anything fails the old executable stays in place
// and the result says why.

#include <QString>

namespace vitaro::updater {

struct Options {
    QString serverCopy;       // the new executable (on the server)
    QString localExecutable;  // the executable to replace
    QString configFile;       // the workstation's Vitaro.ini: left alone
    int waitSeconds = 60;     // how long the old program may take to end
    bool startAfter = true;   // start the new executable when done
};

enum class Status {
    Updated = 0,         // replaced and started
    Failed = 1,          // nothing changed
    Usage = 2,           // wrong arguments
    NotStarted = 3       // replaced, but the new executable did not start
};

struct Result {
    Status status = Status::Failed;
    QString message;  // what happened, in the user's words
};

Result update(const Options& options);

// Whether a process of this user runs the file at `path`.
bool isRunning(const QString& path);

// Copies source over target safely: a temporary file in the target's folder
// receives the bytes and the target's permissions (or the source's, made
// executable, when there is no target yet), is flushed to disk and renamed
// over the target in one step. On failure the target is as it was and
// *error says why.
bool replaceFile(const QString& source, const QString& target, QString* error);

}  // namespace vitaro::updater
