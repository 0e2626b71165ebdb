#pragma once
// A backup of a database with gbak (Firebird's own backup program), written
// beside the database file: before upgrade-database changes anything.

#include "platform/firebird/Firebird.h"

#include <QDateTime>
#include <QString>

namespace vitaro::admin {

// The backup's path beside the database file: "vitaro.fdb" taken at
// 13/12/2026 12:05:30 gives "vitaro-antes-da-atualizacao-20261213-120530.fbk"
// in the same folder (on the server's disk for a server database).
QString backupPath(const QString& databasePath, const QDateTime& when);

// Backs the database up with gbak into backupPath(now) and returns that
// path. An embedded database (a path without host) is read by gbak
// directly, with nobody else attached; a server database through the
// server's service manager, which writes the file on the server beside the
// database. The password reaches gbak through its environment, never its
// command line. Throws firebird::Error with gbak's complaint when no backup was
// made.
QString backupDatabase(const firebird::ConnectParams& params);

}  // namespace vitaro::admin
