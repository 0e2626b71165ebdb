#pragma once
// Runs SQL scripts in the form isql reads them: statements ended by the
// current terminator, "SET TERM x ;" to change it (for trigger and procedure
// bodies), -- and /* */ comments, quoted literals and identifiers.

#include "platform/firebird/Firebird.h"

#include <QStringList>

namespace vitaro::firebird {

// The statements of a script, without terminators, comments-only pieces and
// SET TERM lines.
QStringList splitScript(const QString& script);

// Runs each statement in its own committed transaction (DDL needs it), and
// stops at the first error, which names the statement's first line.
void runScript(Attachment& att, const QString& script);

}  // namespace vitaro::firebird
