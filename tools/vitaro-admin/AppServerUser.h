#pragma once
// The database user of the application server: rights to read and write the
// program's tables and views, run its procedures and functions, draw from its
// generators and raise its exceptions, and nothing more (it owns no object,
// is no administrator, holds no right to create, alter or drop anything), so
// that a holder of the installation key cannot change the schema through
// the server.

#include "platform/firebird/Firebird.h"

#include <QString>

namespace vitaro::admin {

// The user name the server's settings name by default.
inline constexpr const char* kAppServerUser = "VITARO_APPSERVER";

// Whether a name can be a database user: a plain identifier of up to 31
// characters. Names are taken in capitals.
bool validUserName(const QString& name);

// Grants the rights above on every object of the program's schema in the
// database to `user`, in one transaction (all or nothing); returns how many
// objects. Run again after an upgrade that adds objects. Throws firebird::Error.
int grantAppServerRights(firebird::Attachment& att, const QString& user);

// Creates the user (or sets its password) in the security database of the
// Firebird server the attachment is on. Throws firebird::Error.
void createServerUser(firebird::Attachment& att, const QString& user, const QString& password);

// Whether a database name reaches a Firebird server (host:path or
// host/port:path) rather than a file opened in this process.
bool onServer(const QString& database);

}  // namespace vitaro::admin
