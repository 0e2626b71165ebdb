#pragma once
// The demonstration database: the whole schema, one site (code 1) and one
// administrator account whose password is drawn at creation. Beside a
// database file it also makes the site's photo folder and its report folder
// with the findings lists that ship with the program, so that a first look
// at the lab results shows findings texts.

#include "platform/firebird/Firebird.h"

#include <QString>
#include <QStringList>

namespace vitaro::admin {

struct DemoAccount {
    QString login;     // FUNCIONARIOS.NOME, as the login list shows it
    QString password;  // in clear, known only to the caller
    QString photoFolder;    // PADRAO.DIRETORIOFOTOS; empty for a database on a server
    QString reportFolder;   // PADRAO.DIRETORIORELATORIOS, with the findings lists; empty likewise
};

// A random password of `length` letters and digits (no look-alikes such as
// 0/O or 1/l), drawn from the system's secure random source.
QString generatePassword(int length = 8);

// The findings lists that ship with the program ("microbiologia.rtf",
// "Parasitológico.rtf").
QStringList demoFindingsLists();
// Their folder: data/laudos beside the program, else share/vitaro/laudos of
// its installation (the first when neither holds them).
QString shippedFindingsFolder();

// Creates the database at params.database (an existing one is never
// touched) and fills the site, the administrator and the CID-10 catalogue
// from cid10File (read and checked before the database is created, as the
// findings lists of findingsFolder are). A database given as a file path
// gets, in its folder, "fotos" (the site's photo folder) and "relatorios"
// (the site's report folder, holding copies of the findings lists; a list
// already there is kept); the site has no logo frame, since no logo file
// is shipped. A database on a server gets neither folder. Throws firebird::Error;
// a failure leaves no database behind, nor a folder it made.
DemoAccount createDemoDatabase(const firebird::ConnectParams& params, const QString& cid10File,
                               const QString& findingsFolder);

}  // namespace vitaro::admin
