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

}  // namespace vitaro::schema
