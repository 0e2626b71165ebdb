/*
 * Stores dataset records as packed byte blocks shaped by a RowLayout: a RowHeader, a NULL bitmap
 * with one bit per field, fixed 4- or 8-byte slots for numbers, dates and times, and, for each
 * text or blob field, a slot holding the running end offset of its bytes in a variable area after
 * the fixed part. Records are built by several encode paths: from QVariants (converting, or only
 * when already of the field's own type), from a firebird ResultSet, from a raw message buffer
 * through a FetchPlan made by planFor, and from RawCells. Each path first sizes the text, then
 * allocates with newRow and fills the slots, while value and values decode slots back to
 * QVariants. Blocks come from malloc or from a RowArena whose blocks of just under 64 KiB are
 * recycled through a process-wide pool, and the header's kInArena flag tells release whether to
 * free a block.
 */
#include "platform/dataset/Row.h"

#include "platform/system/Decimal.h"
#include "platform/firebird/Firebird.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace vitaro::dataset {

namespace {

constexpr qint64 kMsPerDay = 86400000;

// A DateTime is stored as a firebird day number times 86,400,000 plus the milliseconds since
// midnight; for example, day 2 at 00:00:01.500 gives 172,801,500.
qint64 dateTimeToStored(const QDateTime& dt)
{
    return qint64(firebird::daysFromDate(dt.date())) * kMsPerDay + dt.time().msecsSinceStartOfDay();
}

// Integer division truncates toward zero, so a negative value leaves a negative remainder; the
// adjustment moves it into 0..86,399,999. For example, v = -1 gives days 0 and ms -1, which
// becomes ms 86,399,999 on day -1, the last millisecond of the day before.
QDateTime storedToDateTime(qint64 v)
{
    qint64 days = v / kMsPerDay;
    qint64 ms = v % kMsPerDay;
    if (ms < 0) {
        ms += kMsPerDay;
        --days;
    }
    return QDateTime(firebird::dateFromDays(int(days)), QTime(0, 0).addMSecs(int(ms)));
}

// Blocks of the arena; a record above a sixteenth of one is allocated alone.
constexpr size_t kArenaBlock = 64 * 1024 - 64;
// 65,472 / 16 = 4,092 bytes; allocate returns null above this, and newRow then mallocs the record
// alone.
constexpr uint32_t kArenaLargest = kArenaBlock / 16;

// The largest text area whose ends fit in 2 bytes; layouts whose text bound is at most this store
// each end in 2 bytes instead of 4.
constexpr uint32_t kCompactLimit = 0xFFFF;

// Blocks given back by arenas that were cleared, kept for the next fetch up
// to kPoolBytes: memory handed back to the system and asked for again costs
// a page fault per page, which was most of the time of reopening a large
// dataset (a new search of the patient register). Under AddressSanitizer
// nothing is kept, so a record read after its arena was cleared is caught
// as a use of freed memory.
constexpr size_t kPoolBytes = 64 * 1024 * 1024;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif

// One pool shared by every arena; the mutex serialises taking and giving blocks, since arenas on
// different threads use it.
struct BlockPool {
    std::mutex mutex;
    std::vector<char*> blocks;
};

// Never destroyed: datasets of static lifetime may give blocks back at exit.
BlockPool& blockPool()
{
    static auto* pool = new BlockPool;
    return *pool;
}

// Reuses the block given back last, under the lock, and otherwise mallocs outside it; a reused
// block keeps its old contents.
char* takeBlock()
{
    BlockPool& pool = blockPool();
    {
        std::lock_guard lock(pool.mutex);
        if (!pool.blocks.empty()) {
            char* b = pool.blocks.back();
            pool.blocks.pop_back();
            return b;
        }
    }
    char* b = static_cast<char*>(std::malloc(kArenaBlock));
    if (!b) throw std::bad_alloc();
    return b;
}

// The check runs before each push, so the pool stops growing once it holds 1,026 blocks: 1,025 ×
// 65,472 = 67,108,800 is still under 67,108,864. Blocks beyond that, and every block under
// AddressSanitizer, go back to the system. The caller's vector is left empty.
void giveBlocks(std::vector<char*>& blocks)
{
    BlockPool& pool = blockPool();
    std::lock_guard lock(pool.mutex);
    for (char* b : blocks) {
        if (kKeepBlocks && pool.blocks.size() * kArenaBlock < kPoolBytes) pool.blocks.push_back(b);
        else std::free(b);
    }
    blocks.clear();
}

}  // namespace

// Sizes are rounded up to a multiple of 8, so each record starts 8 bytes past the previous one or
// a multiple of that (13 → 16). When the current block's tail is too short, that tail is abandoned
// and a fresh block is started.
char* RowArena::allocate(uint32_t size)
{
    if (size > kArenaLargest) return nullptr;
    const size_t need = (size_t(size) + 7) & ~size_t(7);
    if (need > m_left) {
        // Reserved before the block is taken, so the push_back below cannot throw and strand a
        // block that nothing records.
        m_blocks.reserve(m_blocks.size() + 1);
        m_next = takeBlock();
        m_blocks.push_back(m_next);
        m_left = kArenaBlock;
        m_held += kArenaBlock;
    }
    char* p = m_next;
    m_next += need;
    m_left -= need;
    return p;
}

// Frees every pooled block to the system. Blocks still held by arenas are untouched and reach the
// pool again only when those arenas are cleared.
void RowArena::releasePool()
{
    BlockPool& pool = blockPool();
    std::lock_guard lock(pool.mutex);
    for (char* b : pool.blocks) std::free(b);
    pool.blocks.clear();
    pool.blocks.shrink_to_fit();
}

// Every record allocated from this arena is invalid after this. With m_left at 0, the next
// allocate starts a new block.
void RowArena::clear()
{
    giveBlocks(m_blocks);
    m_next = nullptr;
    m_left = 0;
    m_held = 0;
}

// Sums the declared sizes of String and FixedChar fields, so String(40) plus FixedChar(2) gives
// 42. The result is -1 (unbounded) as soon as a text field has no positive size or any Memo or
// Blob field exists.
qint64 RowLayout::textBound(const QVector<FieldDef>& defs)
{
    qint64 bound = 0;
    for (const FieldDef& d : defs) {
        switch (d.type) {
        case FieldType::String: case FieldType::FixedChar:
            if (d.size <= 0) return -1;
            bound += d.size;
            break;
        case FieldType::Memo: case FieldType::Blob:
            return -1;
        default:
            break;
        }
    }
    return bound;
}

// The slots follow the header and the NULL bitmap in field order with no padding, which is why
// every slot is read and written through memcpy. For example, with Integer, String and Numeric in
// a compact layout and H = sizeof(RowHeader): bitmap at H (1 byte), Integer at H+1, String's end
// at H+5 (2 bytes), Numeric at H+7, and m_fixedEnd = H+15.
RowLayout::RowLayout(const QVector<FieldDef>& defs, qint64 maxTextBytes)
{
    // A negative bound (any Memo, Blob or unsized text) always gets 4-byte ends.
    m_compact = maxTextBytes >= 0 && maxTextBytes <= kCompactLimit;
    const uint32_t endBytes = m_compact ? 2 : 4;
    const uint32_t n = uint32_t(defs.size());
    // One bit per field, rounded up: 9 fields take 2 bytes.
    m_nullBytes = (n + 7) / 8;
    uint32_t offset = sizeof(RowHeader) + m_nullBytes;
    int prevVar = -1;
    m_slots.reserve(defs.size());
    for (int i = 0; i < defs.size(); ++i) {
        Slot s{};
        s.type = defs[i].type;
        s.scale = defs[i].scale;
        s.prevVar = -1;
        switch (defs[i].type) {
        case FieldType::SmallInt: case FieldType::Integer: case FieldType::Date: case FieldType::Time:
        case FieldType::Boolean:
            s.kind = Kind::I32;
            break;
        case FieldType::LargeInt: case FieldType::Numeric: case FieldType::DateTime:
            s.kind = Kind::I64;
            break;
        case FieldType::Float:
            s.kind = Kind::F64;
            break;
        default:
            s.kind = Kind::Var;
            // Each variable field links to the variable field before it, whose end is where its
            // own bytes start; the first one has -1 and starts at 0.
            s.prevVar = prevVar;
            prevVar = i;
            break;
        }
        s.offset = offset;
        offset += s.kind == Kind::Var ? endBytes : s.kind == Kind::I32 ? 4 : 8;
        m_slots.push_back(s);
    }
    m_fixedEnd = offset;
}

uint32_t RowLayout::endAt(const char* base, const Slot& s) const
{
    if (m_compact) {
        uint16_t e;
        std::memcpy(&e, base + s.offset, 2);
        return e;
    }
    uint32_t e;
    std::memcpy(&e, base + s.offset, 4);
    return e;
}

void RowLayout::setEnd(char* p, uint32_t end) const
{
    if (m_compact) {
        const uint16_t e = uint16_t(end);
        std::memcpy(p, &e, 2);
    } else {
        std::memcpy(p, &end, 4);
    }
}

// A record's block with its fixed part zeroed (no NULL bit set) and room
// for varBytes of text after it; from the arena when one is given.
Row* RowLayout::newRow(uint32_t varBytes, uint32_t seq, RowArena* arena) const
{
    // The declared sizes bound the text only as declared, and a longer value would wrap a 16-bit
    // end, so such a record is refused before anything is allocated.
    if (m_compact && varBytes > kCompactLimit) {
        throw DataSetError(QStringLiteral("Registro com texto longo demais para os campos (%1 bytes)").arg(varBytes));
    }
    const uint32_t size = m_fixedEnd + varBytes;
    char* block = arena ? arena->allocate(size) : nullptr;
    const bool inArena = block != nullptr;
    if (!block) block = static_cast<char*>(std::malloc(size));
    if (!block) throw std::bad_alloc();
    // Only the fixed part is zeroed, which clears the NULL bitmap and the slots; the varBytes of
    // text after it are left for the encoder to fill.
    std::memset(block, 0, m_fixedEnd);
    auto* row = reinterpret_cast<Row*>(block);
    row->seq = seq;
    // The flag rides in the size word; release reads it to decide whether the block is freed on
    // its own.
    row->size = size | (inArena ? RowHeader::kInArena : 0);
    return row;
}

const char* RowLayout::varStart(const Row* row) const
{
    return reinterpret_cast<const char*>(row) + m_fixedEnd;
}

bool RowLayout::isNull(const Row* row, int field) const
{
    // The bitmap begins right after the RowHeader. Field 10 is bit 2 of byte 1.
    const auto* bits = reinterpret_cast<const uint8_t*>(row + 1);
    return bits[field >> 3] & (1u << (field & 7));
}

// Ends are cumulative, so a field's bytes run from the previous variable field's end to its own.
// With "AB", NULL and "XYZ", the ends are 2, 2 and 5, the NULL field has length 0, and the third
// spans bytes 2..5.
const char* RowLayout::text(const Row* row, int field, uint32_t* length) const
{
    const Slot& s = m_slots[field];
    const char* base = reinterpret_cast<const char*>(row);
    const uint32_t end = endAt(base, s);
    const uint32_t start = s.prevVar >= 0 ? endAt(base, m_slots[s.prevVar]) : 0;
    *length = end - start;
    return varStart(row) + start;
}

QVariant RowLayout::value(const Row* row, int field) const
{
    if (isNull(row, field)) return {};
    const Slot& s = m_slots[field];
    const char* p = reinterpret_cast<const char*>(row) + s.offset;
    switch (s.kind) {
    case Kind::I32: {
        int32_t v;
        std::memcpy(&v, p, 4);
        switch (s.type) {
        case FieldType::Date: return firebird::dateFromDays(v);
        // Times are stored as milliseconds since midnight.
        case FieldType::Time: return QTime(0, 0).addMSecs(v);
        case FieldType::Boolean: return v != 0;
        default: return int(v);
        }
    }
    case Kind::I64: {
        qint64 v;
        std::memcpy(&v, p, 8);
        // The stored units are paired with the field's scale, since every encode path stores units
        // already at that scale.
        if (s.type == FieldType::Numeric) return QVariant::fromValue(system::Decimal{v, s.scale});
        if (s.type == FieldType::DateTime) return storedToDateTime(v);
        return qlonglong(v);
    }
    case Kind::F64: {
        double v;
        std::memcpy(&v, p, 8);
        return v;
    }
    case Kind::Var: {
        uint32_t len = 0;
        const char* t = text(row, field, &len);
        if (s.type == FieldType::Blob) return QByteArray(t, len);
        // Text is kept as one Latin-1 byte per character, for String, FixedChar and Memo alike.
        return QString::fromLatin1(t, len);
    }
    }
    return {};
}

QVector<QVariant> RowLayout::values(const Row* row) const
{
    QVector<QVariant> out;
    out.reserve(m_slots.size());
    for (int i = 0; i < m_slots.size(); ++i) out.push_back(value(row, i));
    return out;
}

// Converts each value with QVariant's to* conversions into a block that is always malloc'd, never
// from an arena, so release frees it on its own. The first pass collects the text bytes to size
// the block, and the second fills the slots.
Row* RowLayout::encode(const QVector<QVariant>& values, uint32_t seq) const
{
    // Text as ISO8859_1 bytes; the fields have refused anything else on assignment.
    QVector<QByteArray> texts(m_slots.size());
    uint32_t varBytes = 0;
    for (int i = 0; i < m_slots.size(); ++i) {
        // Fields past the end of values, or holding a null value, count as NULL and add no text.
        if (m_slots[i].kind != Kind::Var || i >= values.size() || values[i].isNull()) continue;
        texts[i] = m_slots[i].type == FieldType::Blob ? values[i].toByteArray() : values[i].toString().toLatin1();
        varBytes += uint32_t(texts[i].size());
    }
    Row* row = newRow(varBytes, seq, nullptr);
    char* block = reinterpret_cast<char*>(row);
    auto* bits = reinterpret_cast<uint8_t*>(row + 1);
    uint32_t end = 0;
    for (int i = 0; i < m_slots.size(); ++i) {
        const Slot& s = m_slots[i];
        char* p = block + s.offset;
        const bool null = i >= values.size() || values[i].isNull() || !values[i].isValid();
        if (null) bits[i >> 3] |= uint8_t(1u << (i & 7));
        switch (s.kind) {
        case Kind::I32: {
            int32_t v = 0;
            if (!null) {
                if (s.type == FieldType::Date) v = firebird::daysFromDate(values[i].toDate());
                else if (s.type == FieldType::Time) v = values[i].toTime().msecsSinceStartOfDay();
                else if (s.type == FieldType::Boolean) v = values[i].toBool() ? 1 : 0;
                else v = values[i].toInt();
            }
            std::memcpy(p, &v, 4);
            break;
        }
        case Kind::I64: {
            qint64 v = 0;
            if (!null) {
                // A Decimal is rescaled to the field's scale before its units are stored.
                if (s.type == FieldType::Numeric) v = values[i].value<system::Decimal>().rescaled(s.scale).units;
                else if (s.type == FieldType::DateTime) v = dateTimeToStored(values[i].toDateTime());
                else v = values[i].toLongLong();
            }
            std::memcpy(p, &v, 8);
            break;
        }
        case Kind::F64: {
            const double v = null ? 0.0 : values[i].toDouble();
            std::memcpy(p, &v, 8);
            break;
        }
        case Kind::Var:
            if (!null) {
                std::memcpy(block + m_fixedEnd + end, texts[i].constData(), size_t(texts[i].size()));
                end += uint32_t(texts[i].size());
            }
            // The end is written even for a NULL field, so the next variable field finds its
            // start.
            setEnd(p, end);
            break;
        }
    }
    return row;
}

// Builds a record only when every non-NULL value is already of its field's exact type. On the
// first mismatch it returns null before allocating, so nothing needs releasing. Fields whose
// columnOf entry is missing, negative or past values are stored as NULL.
Row* RowLayout::encodeUnconverted(const QVector<QVariant>& values, const QVector<int>& columnOf, uint32_t seq,
                                  RowArena* arena) const
{
    const int n = int(m_slots.size());
    // Each field's value, nullptr for NULL.
    thread_local std::vector<const QVariant*> of;
    of.assign(size_t(n), nullptr);
    // First pass: every value of its field's own type, and the text bytes.
    uint32_t varBytes = 0;
    for (int i = 0; i < n; ++i) {
        const int c = i < columnOf.size() ? columnOf[i] : -1;
        if (c < 0 || c >= values.size() || !values[c].isValid() || values[c].isNull()) continue;
        const QVariant* v = of[size_t(i)] = &values[c];
        const Slot& s = m_slots[i];
        const int id = v->userType();
        switch (s.type) {
        case FieldType::SmallInt:
            // SmallInt takes only an int within -32768..32767; 40000 refuses the whole record.
            if (id != QMetaType::Int || *static_cast<const int*>(v->constData()) < -32768 ||
                *static_cast<const int*>(v->constData()) > 32767)
                return nullptr;
            break;
        case FieldType::Integer:
            if (id != QMetaType::Int) return nullptr;
            break;
        case FieldType::LargeInt:
            // An int is accepted and widened to 64 bits in the second pass.
            if (id != QMetaType::LongLong && id != QMetaType::Int) return nullptr;
            break;
        case FieldType::Boolean:
            if (id != QMetaType::Bool) return nullptr;
            break;
        case FieldType::Float:
            // NaN and infinities are refused.
            if (id != QMetaType::Double || !std::isfinite(*static_cast<const double*>(v->constData()))) return nullptr;
            break;
        case FieldType::Numeric:
            // The second pass copies the units without rescaling, so only the field's own scale is
            // accepted: Decimal{1234, 2} goes into a scale-2 field as 1234, but is refused by a
            // scale-3 field.
            if (id != qMetaTypeId<system::Decimal>() || static_cast<const system::Decimal*>(v->constData())->scale != s.scale) return nullptr;
            break;
        case FieldType::Date:
            if (id != QMetaType::QDate || !static_cast<const QDate*>(v->constData())->isValid()) return nullptr;
            break;
        case FieldType::Time:
            if (id != QMetaType::QTime || !static_cast<const QTime*>(v->constData())->isValid()) return nullptr;
            break;
        case FieldType::DateTime:
            if (id != QMetaType::QDateTime) return nullptr;
            break;
        case FieldType::Blob:
            if (id != QMetaType::QByteArray) return nullptr;
            varBytes += uint32_t(static_cast<const QByteArray*>(v->constData())->size());
            break;
        case FieldType::String: case FieldType::FixedChar: case FieldType::Memo: {
            if (id != QMetaType::QString) return nullptr;
            const QString& t = *static_cast<const QString*>(v->constData());
            // A character above 0xFF has no Latin-1 byte, so it refuses the record; below that,
            // each character takes one byte, so t.size() is the byte count.
            for (const QChar ch : t) {
                if (ch.unicode() > 0xFF) return nullptr;
            }
            varBytes += uint32_t(t.size());
            break;
        }
        }
    }
    Row* row = newRow(varBytes, seq, arena);
    char* block = reinterpret_cast<char*>(row);
    auto* bits = reinterpret_cast<uint8_t*>(row + 1);
    uint32_t end = 0;
    for (int i = 0; i < n; ++i) {
        const Slot& s = m_slots[i];
        char* p = block + s.offset;
        const QVariant* v = of[size_t(i)];
        if (!v) {
            bits[i >> 3] |= uint8_t(1u << (i & 7));
            if (s.kind == Kind::Var) setEnd(p, end);
            continue;
        }
        const void* d = v->constData();
        switch (s.type) {
        case FieldType::SmallInt: case FieldType::Integer: case FieldType::Boolean: {
            // Booleans are stored as 0 or 1 in a 32-bit slot.
            const int32_t x = s.type == FieldType::Boolean ? (*static_cast<const bool*>(d) ? 1 : 0) : *static_cast<const int*>(d);
            std::memcpy(p, &x, 4);
            break;
        }
        case FieldType::Date: {
            const int32_t x = firebird::daysFromDate(*static_cast<const QDate*>(d));
            std::memcpy(p, &x, 4);
            break;
        }
        case FieldType::Time: {
            const int32_t x = static_cast<const QTime*>(d)->msecsSinceStartOfDay();
            std::memcpy(p, &x, 4);
            break;
        }
        case FieldType::LargeInt: {
            const qint64 x = v->userType() == QMetaType::Int ? *static_cast<const int*>(d) : *static_cast<const qlonglong*>(d);
            std::memcpy(p, &x, 8);
            break;
        }
        case FieldType::Numeric:
            std::memcpy(p, &static_cast<const system::Decimal*>(d)->units, 8);
            break;
        case FieldType::DateTime: {
            const qint64 x = dateTimeToStored(*static_cast<const QDateTime*>(d));
            std::memcpy(p, &x, 8);
            break;
        }
        case FieldType::Float:
            std::memcpy(p, d, 8);
            break;
        case FieldType::Blob: {
            const QByteArray& b = *static_cast<const QByteArray*>(d);
            std::memcpy(block + m_fixedEnd + end, b.constData(), size_t(b.size()));
            end += uint32_t(b.size());
            setEnd(p, end);
            break;
        }
        case FieldType::String: case FieldType::FixedChar: case FieldType::Memo: {
            const QString& t = *static_cast<const QString*>(d);
            char* out = block + m_fixedEnd + end;
            const QChar* in = t.constData();
            // After the first pass, each code unit is at most 0xFF, so its low byte is the Latin-1
            // character.
            for (qsizetype k = 0; k < t.size(); ++k) out[k] = char(in[k].unicode());
            end += uint32_t(t.size());
            setEnd(p, end);
            break;
        }
        }
    }
    return row;
}

// Reads a result row, converting columns to the fields' types. columnOf is indexed without a
// bounds check, so it needs one entry per field. Text and BLOB columns are read whole in the first
// pass and held in a per-thread buffer until the second. CHAR and VARCHAR columns are only
// measured there and copied from rawAt in the second pass.
Row* RowLayout::encode(const firebird::ResultSet& rs, const QVector<int>& columnOf, uint32_t seq, RowArena* arena) const
{
    // First pass: sizes of the text values (BLOBs are read whole here).
    thread_local QVector<QByteArray> blobs;
    blobs.resize(m_slots.size());
    uint32_t varBytes = 0;
    for (int i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].kind != Kind::Var) continue;
        const int c = columnOf[i];
        if (c < 0 || rs.isNull(c)) continue;
        const firebird::SqlType t = rs.columns()[c].type;
        if (t == firebird::SqlType::Text || t == firebird::SqlType::Blob) {
            blobs[i] = rs.textAt(c);
            varBytes += uint32_t(blobs[i].size());
        } else if (t == firebird::SqlType::Char || t == firebird::SqlType::VarChar) {
            unsigned len = 0;
            rs.rawAt(c, &len);
            varBytes += len;
        } else {
            // A non-text column mapped to a text field is turned into its string form, as Latin-1
            // bytes.
            blobs[i] = rs.valueAt(c).toString().toLatin1();
            varBytes += uint32_t(blobs[i].size());
        }
    }
    Row* row = newRow(varBytes, seq, arena);
    char* block = reinterpret_cast<char*>(row);
    auto* bits = reinterpret_cast<uint8_t*>(row + 1);
    uint32_t end = 0;
    for (int i = 0; i < m_slots.size(); ++i) {
        const Slot& s = m_slots[i];
        char* p = block + s.offset;
        const int c = columnOf[i];
        const bool null = c < 0 || rs.isNull(c);
        if (null) {
            bits[i >> 3] |= uint8_t(1u << (i & 7));
            if (s.kind == Kind::Var) setEnd(p, end);
            continue;
        }
        const firebird::Column& col = rs.columns()[c];
        switch (s.kind) {
        case Kind::I32: {
            int32_t v;
            // timeAt's ten-thousandths of a second divided by 10 give milliseconds: 15,000 becomes
            // 1,500.
            if (s.type == FieldType::Date) v = rs.dateAt(c);
            else if (s.type == FieldType::Time) v = int32_t(rs.timeAt(c) / 10);
            else if (col.type == firebird::SqlType::Float || col.type == firebird::SqlType::Double) v = int32_t(rs.doubleAt(c));
            else v = int32_t(rs.int64At(c));
            std::memcpy(p, &v, 4);
            break;
        }
        case Kind::I64: {
            qint64 v;
            if (s.type == FieldType::DateTime) {
                v = qint64(rs.dateAt(c)) * kMsPerDay + qint64(rs.timeAt(c) / 10);
            } else if (s.type == FieldType::Numeric) {
                if (col.type == firebird::SqlType::Float || col.type == firebird::SqlType::Double) {
                    // A floating column is rounded through Decimal at the field's scale. An
                    // integer column is read at its own scale and rescaled, so units 1234 at scale
                    // 2 become 123400 at scale 4.
                    v = system::Decimal::fromDouble(rs.doubleAt(c), s.scale).units;
                } else {
                    v = system::Decimal{rs.int64At(c), col.scale}.rescaled(s.scale).units;
                }
            } else {
                v = rs.int64At(c);
            }
            std::memcpy(p, &v, 8);
            break;
        }
        case Kind::F64: {
            const double v = rs.doubleAt(c);
            std::memcpy(p, &v, 8);
            break;
        }
        case Kind::Var: {
            const firebird::SqlType t = col.type;
            if (t == firebird::SqlType::Char || t == firebird::SqlType::VarChar) {
                unsigned len = 0;
                const char* src = rs.rawAt(c, &len);
                std::memcpy(block + m_fixedEnd + end, src, len);
                end += len;
            } else {
                std::memcpy(block + m_fixedEnd + end, blobs[i].constData(), size_t(blobs[i].size()));
                end += uint32_t(blobs[i].size());
                // Cleared after use, so the per-thread buffer does not keep the last row's text
                // alive until the next call.
                blobs[i].clear();
            }
            setEnd(p, end);
            break;
        }
        }
    }
    return row;
}

// Precomputes, for each field, how its value is copied straight out of firebird's message buffer:
// the column's value and null-indicator offsets and an operation by storage type. It returns false
// as soon as a field needs more than a copy or a widening (a Blob field, a scale that differs, an
// unsupported storage, or a column index past columns), and the plan is then not to be used.
bool RowLayout::planFor(const QVector<firebird::Column>& columns, const QVector<int>& columnOf, FetchPlan* out) const
{
    using firebird::Storage;
    out->cells.clear();
    out->texts.clear();
    for (int i = 0; i < m_slots.size(); ++i) {
        const Slot& s = m_slots[i];
        // A field without a column keeps the Absent operation and is stored as NULL.
        FetchPlan::Cell cell{FetchPlan::Absent, s.kind == Kind::Var, uint16_t(i), s.offset, 0, 0, 0};
        const int c = i < columnOf.size() ? columnOf[i] : -1;
        if (c >= 0) {
            if (c >= columns.size()) return false;
            const firebird::Column& col = columns[c];
            const Storage st = firebird::storageOf(col);
            cell.value = col.offset;
            cell.nullAt = col.nullOffset;
            const bool integer = (st == Storage::Int16 || st == Storage::Int32 || st == Storage::Int64);
            // The integer operation follows the column's storage width; putInt later widens or
            // narrows to the slot.
            const FetchPlan::Op intOp = st == Storage::Int16 ? FetchPlan::I16 : st == Storage::Int32 ? FetchPlan::I32 : FetchPlan::I64;
            switch (s.kind) {
            case Kind::Var:
                if (s.type == FieldType::Blob) return false;
                if (st == Storage::Varying) cell.op = FetchPlan::Varying;
                else if (st == Storage::Text) cell.op = FetchPlan::FixedText;
                else return false;
                // FixedText copies the column's full declared length, padding included.
                cell.length = uint32_t(col.length);
                break;
            case Kind::I32:
                if (s.type == FieldType::Date) {
                    if (st == Storage::Date) cell.op = FetchPlan::Date;
                    else if (st == Storage::Timestamp) cell.op = FetchPlan::TimestampDate;
                    else return false;
                } else if (s.type == FieldType::Time) {
                    if (st == Storage::Time) cell.op = FetchPlan::Time;
                    else if (st == Storage::Timestamp) cell.op = FetchPlan::TimestampTime;
                    else return false;
                } else if (integer && col.scale == 0) {
                    cell.op = intOp;
                } else {
                    return false;
                }
                break;
            case Kind::I64:
                if (s.type == FieldType::DateTime) {
                    if (st != Storage::Timestamp) return false;
                    cell.op = FetchPlan::Timestamp;
                } else if (integer && col.scale == (s.type == FieldType::Numeric ? s.scale : 0)) {
                    cell.op = intOp;
                } else {
                    return false;
                }
                break;
            case Kind::F64:
                if (st == Storage::Double) cell.op = FetchPlan::F64;
                else if (st == Storage::Float) cell.op = FetchPlan::F32;
                else return false;
                break;
            }
        }
        out->cells.push_back(cell);
        // Only text cells with a column go into texts, so encode's sizing pass visits nothing
        // else.
        if (cell.text && cell.op != FetchPlan::Absent) out->texts.push_back(cell);
    }
    return true;
}

namespace {

// A nonzero short indicator at the given offset marks a NULL column.
inline bool nullIn(const char* data, uint32_t at)
{
    short indicator;
    std::memcpy(&indicator, data + at, sizeof indicator);
    return indicator != 0;
}

// A memcpy load, since buffer offsets need not be aligned for T.
template <typename T>
inline T loadAt(const char* data, uint32_t at)
{
    T v;
    std::memcpy(&v, data + at, sizeof v);
    return v;
}

}  // namespace

Row* RowLayout::encode(const char* data, const FetchPlan& plan, uint32_t seq, RowArena* arena) const
{
    uint32_t varBytes = 0;
    for (const FetchPlan::Cell& c : plan.texts) {
        if (nullIn(data, c.nullAt)) continue;
        varBytes += c.op == FetchPlan::Varying ? loadAt<uint16_t>(data, c.value) : c.length;
    }
    Row* row = newRow(varBytes, seq, arena);
    char* block = reinterpret_cast<char*>(row);
    auto* bits = reinterpret_cast<uint8_t*>(row + 1);
    char* text = block + m_fixedEnd;
    uint32_t end = 0;
    for (const FetchPlan::Cell& c : plan.cells) {
        char* p = block + c.slot;
        if (c.op == FetchPlan::Absent || nullIn(data, c.nullAt)) {
            bits[c.field >> 3] |= uint8_t(1u << (c.field & 7));
            if (c.text) setEnd(p, end);
            continue;
        }
        // I64 slots take the full value; I32 slots keep only its low 32 bits.
        const bool wide = m_slots[c.field].kind == Kind::I64;
        auto putInt = [&](int64_t v) {
            if (wide) {
                std::memcpy(p, &v, 8);
            } else {
                const int32_t x = int32_t(v);
                std::memcpy(p, &x, 4);
            }
        };
        switch (c.op) {
        case FetchPlan::Absent:
            break;
        case FetchPlan::Varying: {
            const uint16_t len = loadAt<uint16_t>(data, c.value);
            std::memcpy(text + end, data + c.value + 2, len);
            end += len;
            setEnd(p, end);
            break;
        }
        case FetchPlan::FixedText:
            std::memcpy(text + end, data + c.value, c.length);
            end += c.length;
            setEnd(p, end);
            break;
        case FetchPlan::I16: putInt(loadAt<int16_t>(data, c.value)); break;
        case FetchPlan::I32: putInt(loadAt<int32_t>(data, c.value)); break;
        case FetchPlan::I64: putInt(loadAt<int64_t>(data, c.value)); break;
        case FetchPlan::Date: case FetchPlan::TimestampDate: {
            const int32_t v = loadAt<int32_t>(data, c.value);  // the date comes first in a timestamp
            std::memcpy(p, &v, 4);
            break;
        }
        case FetchPlan::Time: {
            const int32_t v = int32_t(loadAt<uint32_t>(data, c.value) / 10);
            std::memcpy(p, &v, 4);
            break;
        }
        case FetchPlan::TimestampTime: {
            const int32_t v = int32_t(loadAt<uint32_t>(data, c.value + 4) / 10);
            std::memcpy(p, &v, 4);
            break;
        }
        case FetchPlan::Timestamp: {
            // Day 3 with a time of 150,000 gives 3 × 86,400,000 + 15,000 = 259,215,000.
            const qint64 v = qint64(loadAt<int32_t>(data, c.value)) * kMsPerDay + qint64(loadAt<uint32_t>(data, c.value + 4) / 10);
            std::memcpy(p, &v, 8);
            break;
        }
        case FetchPlan::F32: {
            // A FLOAT is widened to the double the slot holds.
            const double v = loadAt<float>(data, c.value);
            std::memcpy(p, &v, 8);
            break;
        }
        case FetchPlan::F64:
            std::memcpy(p, data + c.value, 8);
            break;
        }
    }
    return row;
}

// Builds a record from cells already in their columns' forms (the FetchSink::fetchCells route), so
// nothing is converted beyond narrowing cell.i for 32-bit slots. columnOf needs one entry per
// field, and each cell's length gives its text bytes.
Row* RowLayout::encode(const RawCell* cells, const QVector<int>& columnOf, uint32_t seq, RowArena* arena) const
{
    const int n = int(m_slots.size());
    uint32_t varBytes = 0;
    for (int i = 0; i < n; ++i) {
        const int c = columnOf[i];
        if (m_slots[i].kind == Kind::Var && c >= 0 && !cells[c].null) varBytes += cells[c].length;
    }
    Row* row = newRow(varBytes, seq, arena);
    char* block = reinterpret_cast<char*>(row);
    auto* bits = reinterpret_cast<uint8_t*>(row + 1);
    char* text = block + m_fixedEnd;
    uint32_t end = 0;
    for (int i = 0; i < n; ++i) {
        const Slot& s = m_slots[i];
        char* p = block + s.offset;
        const int c = columnOf[i];
        if (c < 0 || cells[c].null) {
            bits[i >> 3] |= uint8_t(1u << (i & 7));
            if (s.kind == Kind::Var) setEnd(p, end);
            continue;
        }
        const RawCell& cell = cells[c];
        switch (s.kind) {
        case Kind::I32: {
            const int32_t v = int32_t(cell.i);
            std::memcpy(p, &v, 4);
            break;
        }
        case Kind::I64:
            std::memcpy(p, &cell.i, 8);
            break;
        case Kind::F64:
            std::memcpy(p, &cell.d, 8);
            break;
        case Kind::Var:
            std::memcpy(text + end, cell.text, cell.length);
            end += cell.length;
            setEnd(p, end);
            break;
        }
    }
    return row;
}

// Frees only records malloc'd on their own and ignores null; arena records go when their arena is
// cleared.
void RowLayout::release(Row* row)
{
    if (row && !(row->size & RowHeader::kInArena)) std::free(row);
}

// The copy is always malloc'd alone, even when the source lives in an arena.
Row* RowLayout::copy(const Row* row) const
{
    const uint32_t size = row->bytes();
    char* block = static_cast<char*>(std::malloc(size));
    if (!block) throw std::bad_alloc();
    std::memcpy(block, row, size);
    auto* out = reinterpret_cast<Row*>(block);
    // Storing the plain size drops kInArena, so release frees the copy.
    out->size = size;  // allocated alone
    return out;
}

}  // namespace vitaro::dataset
