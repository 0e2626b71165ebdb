#pragma once
// Bringing a database made by an earlier build to the shape of the schema
// scripts of this build, keeping every row.

#include "Firebird.h"

#include <QStringList>

namespace vitaro::schema {

// Runs the upgrade steps that the database still needs, all in one
// transaction (a failure changes nothing), and returns a line for each step
// applied; none for a database already in shape. Each step checks the
// database's catalogue first, so running it again does nothing.
QStringList upgradeDatabase(fb::Attachment& att);

// The declared length of a text column, 0 when the column is not a VARCHAR;
// throws fb::Error when the table has no such column.
int textColumnLength(fb::Attachment& att, fb::Transaction& tra, const QString& table, const QString& column);

}  // namespace vitaro::schema
