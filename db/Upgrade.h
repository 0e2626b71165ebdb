#pragma once
// Bringing a database made by an earlier build to the shape of the schema
// scripts of this build, keeping every row.

#include "platform/firebird/Firebird.h"

#include <QStringList>

namespace vitaro::schema {

struct UpgradeResult {
    QStringList steps;  // a line for each step, none for a database already in shape
    QStringList notes;  // what was found and left as it is (rows that keep a key out)
};

// Runs the upgrade steps that the database still needs, all in one
// transaction (a failure changes nothing), and says what it did. Each step
// checks the database's catalogue first, so running it again does nothing.
UpgradeResult upgradeDatabase(firebird::Attachment& att);

// The same steps and notes, without changing anything.
UpgradeResult pendingUpgrade(firebird::Attachment& att);

// The declared length of a text column, 0 when the column is not a VARCHAR;
// throws firebird::Error when the table has no such column.
int textColumnLength(firebird::Attachment& att, firebird::Transaction& tra, const QString& table, const QString& column);

}  // namespace vitaro::schema
