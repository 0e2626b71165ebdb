#pragma once
// Compact storage of the cached records: each record is one block holding a
// null bitmap, a fixed slot per field (numbers, dates and times in place;
// text as the end offset of its bytes) and then the text bytes in ISO8859_1,
// the database's character set. A record of the patient register takes
// little more than its data.

#include "Field.h"

#include <QVector>

#include <cstdint>

namespace vitaro::fb {
class ResultSet;
}

namespace vitaro::data {

struct RowHeader {
    uint32_t seq;   // fetch or insertion order, for ties of client orders
    uint32_t size;  // bytes of the whole block
};
using Row = RowHeader;

class RowLayout {
public:
    RowLayout() = default;
    explicit RowLayout(const QVector<FieldDef>& defs);

    int fieldCount() const { return int(m_slots.size()); }

    // New record from values already converted to each field's type.
    Row* encode(const QVector<QVariant>& values, uint32_t seq) const;
    // New record straight from a result set row; columnOf[field] is the
    // result column of each field or -1 (the field is then NULL).
    Row* encode(const fb::ResultSet& rs, const QVector<int>& columnOf, uint32_t seq) const;
    // New record from a row of values read for the result's columns
    // (values[columnOf[field]], -1 or beyond the row for NULL), when each is
    // already of its field's own type and range, so that converting it would
    // give it back unchanged: the same int, date, decimal of the field's
    // scale, finite double, text within ISO8859_1... nullptr when one is
    // not; the caller converts the row's values then.
    Row* encodeUnconverted(const QVector<QVariant>& values, const QVector<int>& columnOf, uint32_t seq) const;
    static void release(Row* row);
    Row* copy(const Row* row) const;

    bool isNull(const Row* row, int field) const;
    QVariant value(const Row* row, int field) const;
    QVector<QVariant> values(const Row* row) const;
    // Text bytes of a text field without decoding (for fast comparisons).
    const char* text(const Row* row, int field, uint32_t* length) const;

private:
    enum class Kind : uint8_t { I32, I64, F64, Var };
    struct Slot {
        Kind kind;
        FieldType type;
        int scale;
        uint32_t offset;   // of the fixed slot, from the start of the block
        int prevVar;       // slot index of the previous text field, -1 if none
    };
    const char* varStart(const Row* row) const;
    QVector<Slot> m_slots;
    uint32_t m_nullBytes = 0;
    uint32_t m_fixedEnd = 0;  // where the text bytes start
};

}  // namespace vitaro::data
