#pragma once
// Reading every row of a dataset for lists (grid, lookup box) without
// moving its current record for anyone watching.
//
// Rows are read in place (DataSet::valueAt); the current record, and an edit
// in progress, are left alone.

#include "platform/dataset/DataSet.h"

#include <QStringList>
#include <QVector>

namespace vitaro::ui::detail {

struct RowValues {
    QVector<QVariant> values;  // per field asked
    QStringList texts;         // display texts
};

// Rows of the dataset in its order; empty when closed. Fields not in the
// dataset read NULL. Always true.
bool readRows(dataset::DataSet* ds, const QStringList& fields, QVector<RowValues>* out);

// Two key values equal as the lists compare them (numbers by value).
bool sameKey(const QVariant& a, const QVariant& b);

}  // namespace vitaro::ui::detail
