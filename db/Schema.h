#pragma once
// Creation of a Vitaro database from the schema scripts of this directory.

#include "platform/firebird/Firebird.h"

namespace vitaro::schema {

// Names of the schema scripts, in the order they run.
QStringList scriptNames();
QString scriptText(const QString& name);

// Creates the database (refusing an existing one) and runs every script.
// A failure removes the half-created database again.
std::unique_ptr<firebird::Attachment> createDatabase(const firebird::ConnectParams& params);

// The tables the scripts create, in their order.
QStringList scriptTables();

// The exceptions the scripts create, with their default messages. The
// engine keeps a CREATE EXCEPTION's message in its catalogue (a column of
// UTF-8) as the bytes the connection sent it, ISO8859_1 here; so every
// message is written again as UTF-8 once the scripts ran, and a client
// reading the catalogue or raising the exception in any character set gets
// the message right.
struct ExceptionMessage {
    QString name;
    QString message;
};
QVector<ExceptionMessage> scriptExceptions();
// Whether the catalogue keeps the exception's message as the UTF-8 of
// `message`; false when there is no such exception.
bool exceptionMessageStored(firebird::Attachment& att, firebird::Transaction& tra, const ExceptionMessage& e);
// Writes the exception's message as UTF-8.
void storeExceptionMessage(firebird::Attachment& att, firebird::Transaction& tra, const ExceptionMessage& e);

}  // namespace vitaro::schema
