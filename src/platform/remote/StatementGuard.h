#pragma once
// What the application server lets a workstation's SQL text be. The program
// reads with SELECT (and WITH), changes rows with INSERT, UPDATE, DELETE,
// MERGE and UPDATE OR INSERT, and calls its procedures with EXECUTE
// PROCEDURE; nothing else is run for a key holder. Above all no PSQL block:
// EXECUTE BLOCK may hold EXECUTE STATEMENT ... ON EXTERNAL ... AS USER, which
// reaches this or any other database as any user (an embedded engine checks
// no password), whatever the rights of the server's own database user.
// Schema changes, rights, roles, transaction control and anything this check
// does not know are refused as well, before they reach the engine.
//
// The kind of a Firebird statement is fixed by its first keyword (and the
// second one after EXECUTE), so those are what is judged: blanks, -- and /* */
// comments and opening parentheses before them are skipped. Where the
// engine's reading of a comment could differ from this one (a carriage
// return ending a -- comment, a /* inside a /* */ comment), every reading
// must give an allowed start.

#include <QString>
#include <QStringView>

namespace vitaro::remote {

// The reason, in words for the user, why the server refuses to run `sql`;
// empty when it may run.
QString statementRefusal(QStringView sql);

}  // namespace vitaro::remote
