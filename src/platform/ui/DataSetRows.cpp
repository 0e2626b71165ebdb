/*
 * Reads dataset rows by index through valueAt and displayTextAt, so the current record never
 * moves. It also compares key values the way the lists match them.
 */
#include "platform/ui/DataSetRows.h"


namespace vitaro::ui::detail {

bool readRows(dataset::DataSet* ds, const QStringList& fields, QVector<RowValues>* out)
{
    out->clear();
    if (!ds || !ds->isActive()) return true;
    // Field indexes are resolved once before the row loop; a name the dataset lacks becomes -1,
    // which reads a NULL value and empty text in every row.
    QVector<int> idx;
    for (const QString& n : fields) {
        dataset::Field* f = ds->findField(n);
        idx << (f ? f->index() : -1);
    }
    const int count = ds->recordCount();
    out->reserve(count);
    for (int r = 0; r < count; ++r) {
        RowValues row;
        for (int i : idx) {
            row.values << (i >= 0 ? ds->valueAt(r, i) : QVariant());
            row.texts << (i >= 0 ? ds->displayTextAt(r, i) : QString());
        }
        out->push_back(std::move(row));
    }
    return true;
}

bool sameKey(const QVariant& a, const QVariant& b)
{
    // NULL equals nothing, not even NULL. If either side is a non-string type and both convert to
    // double, they compare by value, so integer 5 equals string "5.0"; two strings compare as
    // text, so "5" and "05" differ.
    if (a.isNull() || b.isNull()) return false;
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA);
    const double db = b.toDouble(&okB);
    const bool numA = a.typeId() != QMetaType::QString;
    const bool numB = b.typeId() != QMetaType::QString;
    if (numA && numB && okA && okB) return da == db;
    if ((numA || numB) && okA && okB) return da == db;
    return a.toString() == b.toString();
}

}  // namespace vitaro::ui::detail
