#pragma once
// Compact storage of the cached records: each record is one block holding a
// null bitmap, a fixed slot per field (numbers, dates and times in place;
// text as the end offset of its bytes) and then the text bytes in ISO8859_1,
// the database's character set. A record of the patient register takes
// little more than its data.
//
// The end offsets take two bytes when no record of the layout can hold more
// than 64 KB of text (text fields of a known size, no memo), four otherwise.
// The records of a fetch are carved out of large blocks (RowArena) rather
// than allocated one by one; records made later (posts) are allocated alone.

#include "platform/dataset/Field.h"

#include <QVector>

#include <cstdint>
#include <vector>

namespace vitaro::firebird {
class ResultSet;
struct Column;
}

namespace vitaro::dataset {

struct RowHeader {
    uint32_t seq;   // fetch or insertion order, for ties of client orders
    uint32_t size;  // bytes of the whole block; kInArena set when it lies in an arena
    static constexpr uint32_t kInArena = 0x80000000u;
    uint32_t bytes() const { return size & ~kInArena; }
};
using Row = RowHeader;

// Blocks that the records of one fetch are carved from. A record in the
// arena is freed with it: RowLayout::release leaves it alone, and the owner
// clears the arena only once no record of it is referenced any more.
class RowArena {
public:
    RowArena() = default;
    RowArena(const RowArena&) = delete;
    RowArena& operator=(const RowArena&) = delete;
    ~RowArena() { clear(); }
    // Room for a record of `size` bytes (8-byte aligned), or nullptr when
    // the record is better allocated alone (a large one).
    char* allocate(uint32_t size);
    // Gives the blocks back. Up to 64 MB of blocks of cleared arenas are
    // kept for the next fetch (of any dataset) rather than returned to the
    // system; releasePool returns those too.
    void clear();
    static void releasePool();
    size_t bytesHeld() const { return m_held; }

private:
    std::vector<char*> m_blocks;
    char* m_next = nullptr;
    size_t m_left = 0;
    size_t m_held = 0;
};

// One cell of a row that comes from elsewhere than a result set (the
// application server's answer), already in the form its record keeps:
// integers, booleans (0/1), dates (days, as the database counts them) and
// times (ms since midnight) in i; 64-bit integers, numerics (units of the
// column's scale) and dates with times (ms since the database's day 0) in
// i; doubles in d; text as ISO8859_1 bytes and bytes as they are, valid
// until the row is encoded.
struct RawCell {
    bool null = true;
    qint64 i = 0;
    double d = 0;
    const char* text = nullptr;
    uint32_t length = 0;
};

// How each field of a result's rows is copied into its record, worked out
// once per fetch (RowLayout::planFor) instead of once per cell.
struct FetchPlan {
    enum Op : uint8_t { Absent, Varying, FixedText, I16, I32, I64, Date, TimestampDate, Time, TimestampTime, Timestamp, F32, F64 };
    struct Cell {
        Op op;
        bool text;        // a text slot
        uint16_t field;
        uint32_t slot;    // offset of the field's slot in the record
        uint32_t value;   // offset of the value in the result's row
        uint32_t nullAt;  // offset of its NULL indicator
        uint32_t length;  // bytes of a CHAR value
    };
    std::vector<Cell> cells;  // one per field, in field order
    std::vector<Cell> texts;  // the text ones again, for sizing a record
};

class RowLayout {
public:
    RowLayout() = default;
    // maxTextBytes: the most text bytes a record can hold, or -1 when there
    // is no such bound; below 64 KB the text offsets take two bytes.
    RowLayout(const QVector<FieldDef>& defs, qint64 maxTextBytes);
    // The bound for records of these fields alone: their declared sizes
    // (text fields of a known size, no memo or bytes), or -1.
    static qint64 textBound(const QVector<FieldDef>& defs);

    int fieldCount() const { return int(m_slots.size()); }
    bool compact() const { return m_compact; }

    // New record from values already converted to each field's type.
    // Throws DataSetError when its text exceeds what the layout can hold
    // (nothing is changed then).
    Row* encode(const QVector<QVariant>& values, uint32_t seq) const;
    // New record straight from a result set row; columnOf[field] is the
    // result column of each field or -1 (the field is then NULL).
    Row* encode(const firebird::ResultSet& rs, const QVector<int>& columnOf, uint32_t seq, RowArena* arena = nullptr) const;
    // The plan that copies rows of these result columns into records; false
    // when some field needs a conversion the plan does not make (the row is
    // then encoded from the result set, cell by cell).
    bool planFor(const QVector<firebird::Column>& columns, const QVector<int>& columnOf, FetchPlan* out) const;
    // New record from a result's row (ResultSet::rowData) by such a plan.
    Row* encode(const char* rowData, const FetchPlan& plan, uint32_t seq, RowArena* arena = nullptr) const;
    // New record from the cells of a row whose columns are each of its
    // field's own type (and scale); cells[columnOf[field]], -1 for NULL.
    Row* encode(const RawCell* cells, const QVector<int>& columnOf, uint32_t seq, RowArena* arena = nullptr) const;
    // New record from a row of values read for the result's columns
    // (values[columnOf[field]], -1 or beyond the row for NULL), when each is
    // already of its field's own type and range, so that converting it would
    // give it back unchanged: the same int, date, decimal of the field's
    // scale, finite double, text within ISO8859_1... nullptr when one is
    // not; the caller converts the row's values then.
    Row* encodeUnconverted(const QVector<QVariant>& values, const QVector<int>& columnOf, uint32_t seq,
                           RowArena* arena = nullptr) const;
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
    uint32_t endAt(const char* base, const Slot& s) const;
    void setEnd(char* p, uint32_t end) const;
    Row* newRow(uint32_t varBytes, uint32_t seq, RowArena* arena) const;
    QVector<Slot> m_slots;
    uint32_t m_nullBytes = 0;
    uint32_t m_fixedEnd = 0;  // where the text bytes start
    bool m_compact = false;   // text end offsets of two bytes
};

}  // namespace vitaro::dataset
