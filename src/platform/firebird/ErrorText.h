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

#include <functional>

namespace vitaro::firebird {

struct ErrorText {
    QString text;     // what the box says
    QString details;  // the engine's text ("" when the text is all there is)
};

// `message` is the error's text as raised, `database` whether the engine
// raised it, `gdsCode` its first code (0 when unknown). `caption`, when
// given, names a column as the window calls it: a value the engine refused
// for a column of the record being saved (a required one left empty) is
// then told naming that field.
using ColumnCaption = std::function<QString(const QString& column)>;
ErrorText describeError(const QString& message, bool database, long gdsCode, const ColumnCaption& caption = {});
ErrorText describeError(const Error& e);

// The column named by the engine's text of a refused value ("validation
// error for column "MEDICAMENTOS"."CODIGO", value "*** null ***""); "" when
// it names none.
QString refusedColumn(const QString& engineText);

// The message of a procedure's or trigger's exception, without the engine's
// lines; "" when the text holds none.
QString exceptionMessage(const QString& engineText);

}  // namespace vitaro::firebird
