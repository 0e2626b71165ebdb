#pragma once
// Who is working, as the database is told with each staged record that
// belongs to a workstation rather than to an account: one account may be
// logged in at several workstations at once, and the application server
// lends its database attachments to whichever workstation asks, so neither
// the account nor a database connection names a workstation.
//
// `estacao` names the workstation: this computer, its user of the operating
// system and the program's settings file. It is the same in every run, so
// that a run finds what an earlier run on the same workstation left behind
// (one copy of the program runs per user of a computer: SingleInstance).
// `execucao` names this run of the program and is made anew at each start:
// what a run stages is its own, and no other run, on this workstation or
// another, ever takes it. Both are 32 hexadecimal digits.

#include <QString>

namespace vitaro::system {

struct IdentidadeEstacao {
    QString estacao;
    QString execucao;
};

// The workstation of the settings file `configPath` (the absolute path
// counts, so two installs of the program are two workstations), with a new
// run.
IdentidadeEstacao identidadeEstacao(const QString& configPath);

}  // namespace vitaro::system
