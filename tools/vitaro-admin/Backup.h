#pragma once
// A backup of a database with gbak (Firebird's own backup program), written
// beside the database file: before upgrade-database changes anything.

#include "platform/firebird/Firebird.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vitaro::admin {

// The backup's path beside the database file: "vitaro.fdb" taken at
// 13/12/2026 12:05:30 gives "vitaro-antes-da-atualizacao-20261213-120530.fbk"
// in the same folder (on the server's disk for a server database).
QString backupPath(const QString& databasePath, const QDateTime& when);

// The name gbak writes to while the backup is being made: the backup's
// path with ".parcial" added. Only a backup that gbak finished takes its
// own name, so a file under that name is always whole.
QString partialBackupPath(const QString& backupPath);

// Backs the database up with gbak into backupPath(now) and returns that
// path. An embedded database (a path without host) is read by gbak
// directly, with nobody else attached; a server database through the
// server's service manager, which writes the file on the server beside the
// database. The password reaches gbak through its environment, never its
// command line. Throws firebird::Error with gbak's complaint when no backup was
// made.
//
// gbak writes under partialBackupPath and the file is renamed once gbak
// succeeded; a failure removes it. gbak runs in a process group of its own
// (a Ctrl+C at the terminal reaches this program, not gbak) and is killed
// when this program dies, however it dies: no gbak stays on the database.
// SIGINT, SIGTERM or SIGHUP while gbak runs stop it, remove the partial
// file and throw. A server's service goes on by itself once started: its
// partial file, on a server of this computer, is renamed here; on another
// computer the server writes the backup under its own name, and it is
// whole once gbak said it succeeded.
QString backupDatabase(const firebird::ConnectParams& params);

// Partial backups that an earlier run left beside an embedded database
// when it was killed (SIGKILL, a power cut) in the middle of its backup:
// removed, and their paths returned. Only for a database this program
// holds (attached embedded), so that no other run is writing them.
QStringList removeLeftoverPartialBackups(const QString& databasePath);

}  // namespace vitaro::admin
