#pragma once
// What a user is told of a failure that reached the database. A refusal
// raised by a procedure or trigger (EXCEPTION ERRO_OPERACAO 'Quantidade
// insuficiente ...') is shown as its own message alone, without the
// engine's lines around it ("exception 1", the exception's name, "At
// procedure ... line: 36"). The other errors of the engine (a row another
// workstation holds: nothing of what met it was saved; the connection
// lost; a rule of the schema; a database file another program holds)
// become a short sentence in Portuguese; the engine's own text stays available as
// the details, for the box's details part and the log. What is not the
// engine's (this system's own sentences, a failure of the remote link) is
// shown as it is. Remote errors carry the engine's text and code from the
// application server, so a workstation tells them alike in both modes.

#include "platform/firebird/Firebird.h"

#include <QString>

namespace vitaro::firebird {

struct ErrorText {
    QString text;     // what the box says
    QString details;  // the engine's text ("" when the text is all there is)
};

// `message` is the error's text as raised, `database` whether the engine
// raised it, `gdsCode` its first code (0 when unknown).
ErrorText describeError(const QString& message, bool database, long gdsCode);
ErrorText describeError(const Error& e);

// The message of a procedure's or trigger's exception, without the engine's
// lines; "" when the text holds none.
QString exceptionMessage(const QString& engineText);

}  // namespace vitaro::firebird
