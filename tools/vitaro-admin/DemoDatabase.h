#pragma once
// The demonstration database: the whole schema, one site (code 1) and one
// administrator account whose password is drawn at creation.

#include "Firebird.h"

#include <QString>

namespace vitaro::admin {

struct DemoAccount {
    QString login;     // FUNCIONARIOS.NOME, as the login list shows it
    QString password;  // in clear, known only to the caller
};

// A random password of `length` letters and digits (no look-alikes such as
// 0/O or 1/l), drawn from the system's secure random source.
QString generatePassword(int length = 8);

// Creates the database at params.database (an existing one is never
// touched) and fills the site, the administrator and the CID-10 catalogue
// from cid10File (read and checked before the database is created). Throws
// fb::Error; a failure leaves no database behind.
DemoAccount createDemoDatabase(const fb::ConnectParams& params, const QString& cid10File);

}  // namespace vitaro::admin
