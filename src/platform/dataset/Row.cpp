#include "Row.h"

#include "Decimal.h"
#include "Firebird.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vitaro::data {

namespace {

constexpr qint64 kMsPerDay = 86400000;

qint64 dateTimeToStored(const QDateTime& dt)
{
    return qint64(fb::daysFromDate(dt.date())) * kMsPerDay + dt.time().msecsSinceStartOfDay();
}

QDateTime storedToDateTime(qint64 v)
{
    qint64 days = v / kMsPerDay;
    qint64 ms = v % kMsPerDay;
    if (ms < 0) {
        ms += kMsPerDay;
        --days;
    }
    return QDateTime(fb::dateFromDays(int(days)), QTime(0, 0).addMSecs(int(ms)));
}

// A record's block with its fixed part zeroed (no NULL bit set) and room
// for varBytes of text after it.
Row* newRow(uint32_t fixedEnd, uint32_t varBytes, uint32_t seq)
{
    const uint32_t size = fixedEnd + varBytes;
    char* block = static_cast<char*>(std::malloc(size));
    std::memset(block, 0, fixedEnd);
    auto* row = reinterpret_cast<Row*>(block);
    row->seq = seq;
    row->size = size;
    return row;
}

}  // namespace

RowLayout::RowLayout(const QVector<FieldDef>& defs)
{
    const uint32_t n = uint32_t(defs.size());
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
            s.prevVar = prevVar;
            prevVar = i;
            break;
        }
        s.offset = offset;
        offset += s.kind == Kind::I32 || s.kind == Kind::Var ? 4 : 8;
        m_slots.push_back(s);
    }
    m_fixedEnd = offset;
}

const char* RowLayout::varStart(const Row* row) const
{
    return reinterpret_cast<const char*>(row) + m_fixedEnd;
}

bool RowLayout::isNull(const Row* row, int field) const
{
    const auto* bits = reinterpret_cast<const uint8_t*>(row + 1);
    return bits[field >> 3] & (1u << (field & 7));
}

const char* RowLayout::text(const Row* row, int field, uint32_t* length) const
{
    const Slot& s = m_slots[field];
    const char* base = reinterpret_cast<const char*>(row);
    uint32_t end;
    std::memcpy(&end, base + s.offset, 4);
    uint32_t start = 0;
    if (s.prevVar >= 0) std::memcpy(&start, base + m_slots[s.prevVar].offset, 4);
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
        case FieldType::Date: return fb::dateFromDays(v);
        case FieldType::Time: return QTime(0, 0).addMSecs(v);
        case FieldType::Boolean: return v != 0;
        default: return int(v);
        }
    }
    case Kind::I64: {
        qint64 v;
        std::memcpy(&v, p, 8);
        if (s.type == FieldType::Numeric) return QVariant::fromValue(Decimal{v, s.scale});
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

Row* RowLayout::encode(const QVector<QVariant>& values, uint32_t seq) const
{
    // Text as ISO8859_1 bytes; the fields have refused anything else on assignment.
    QVector<QByteArray> texts(m_slots.size());
    uint32_t varBytes = 0;
    for (int i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].kind != Kind::Var || i >= values.size() || values[i].isNull()) continue;
        texts[i] = m_slots[i].type == FieldType::Blob ? values[i].toByteArray() : values[i].toString().toLatin1();
        varBytes += uint32_t(texts[i].size());
    }
    const uint32_t size = m_fixedEnd + varBytes;
    char* block = static_cast<char*>(std::calloc(1, size));
    auto* row = reinterpret_cast<Row*>(block);
    row->seq = seq;
    row->size = size;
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
                if (s.type == FieldType::Date) v = fb::daysFromDate(values[i].toDate());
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
                if (s.type == FieldType::Numeric) v = values[i].value<Decimal>().rescaled(s.scale).units;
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
            std::memcpy(p, &end, 4);
            break;
        }
    }
    return row;
}

Row* RowLayout::encodeUnconverted(const QVector<QVariant>& values, const QVector<int>& columnOf, uint32_t seq) const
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
            if (id != QMetaType::Int || *static_cast<const int*>(v->constData()) < -32768 ||
                *static_cast<const int*>(v->constData()) > 32767)
                return nullptr;
            break;
        case FieldType::Integer:
            if (id != QMetaType::Int) return nullptr;
            break;
        case FieldType::LargeInt:
            if (id != QMetaType::LongLong && id != QMetaType::Int) return nullptr;
            break;
        case FieldType::Boolean:
            if (id != QMetaType::Bool) return nullptr;
            break;
        case FieldType::Float:
            if (id != QMetaType::Double || !std::isfinite(*static_cast<const double*>(v->constData()))) return nullptr;
            break;
        case FieldType::Numeric:
            if (id != qMetaTypeId<Decimal>() || static_cast<const Decimal*>(v->constData())->scale != s.scale) return nullptr;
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
            for (const QChar ch : t) {
                if (ch.unicode() > 0xFF) return nullptr;
            }
            varBytes += uint32_t(t.size());
            break;
        }
        }
    }
    Row* row = newRow(m_fixedEnd, varBytes, seq);
    char* block = reinterpret_cast<char*>(row);
    auto* bits = reinterpret_cast<uint8_t*>(row + 1);
    uint32_t end = 0;
    for (int i = 0; i < n; ++i) {
        const Slot& s = m_slots[i];
        char* p = block + s.offset;
        const QVariant* v = of[size_t(i)];
        if (!v) {
            bits[i >> 3] |= uint8_t(1u << (i & 7));
            if (s.kind == Kind::Var) std::memcpy(p, &end, 4);
            continue;
        }
        const void* d = v->constData();
        switch (s.type) {
        case FieldType::SmallInt: case FieldType::Integer: case FieldType::Boolean: {
            const int32_t x = s.type == FieldType::Boolean ? (*static_cast<const bool*>(d) ? 1 : 0) : *static_cast<const int*>(d);
            std::memcpy(p, &x, 4);
            break;
        }
        case FieldType::Date: {
            const int32_t x = fb::daysFromDate(*static_cast<const QDate*>(d));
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
            std::memcpy(p, &static_cast<const Decimal*>(d)->units, 8);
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
            std::memcpy(p, &end, 4);
            break;
        }
        case FieldType::String: case FieldType::FixedChar: case FieldType::Memo: {
            const QString& t = *static_cast<const QString*>(d);
            char* out = block + m_fixedEnd + end;
            const QChar* in = t.constData();
            for (qsizetype k = 0; k < t.size(); ++k) out[k] = char(in[k].unicode());
            end += uint32_t(t.size());
            std::memcpy(p, &end, 4);
            break;
        }
        }
    }
    return row;
}

Row* RowLayout::encode(const fb::ResultSet& rs, const QVector<int>& columnOf, uint32_t seq) const
{
    // First pass: sizes of the text values (BLOBs are read whole here).
    thread_local QVector<QByteArray> blobs;
    blobs.resize(m_slots.size());
    uint32_t varBytes = 0;
    for (int i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].kind != Kind::Var) continue;
        const int c = columnOf[i];
        if (c < 0 || rs.isNull(c)) continue;
        const fb::SqlType t = rs.columns()[c].type;
        if (t == fb::SqlType::Text || t == fb::SqlType::Blob) {
            blobs[i] = rs.textAt(c);
            varBytes += uint32_t(blobs[i].size());
        } else if (t == fb::SqlType::Char || t == fb::SqlType::VarChar) {
            unsigned len = 0;
            rs.rawAt(c, &len);
            varBytes += len;
        } else {
            blobs[i] = rs.valueAt(c).toString().toLatin1();
            varBytes += uint32_t(blobs[i].size());
        }
    }
    Row* row = newRow(m_fixedEnd, varBytes, seq);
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
            if (s.kind == Kind::Var) std::memcpy(p, &end, 4);
            continue;
        }
        const fb::Column& col = rs.columns()[c];
        switch (s.kind) {
        case Kind::I32: {
            int32_t v;
            if (s.type == FieldType::Date) v = rs.dateAt(c);
            else if (s.type == FieldType::Time) v = int32_t(rs.timeAt(c) / 10);
            else if (col.type == fb::SqlType::Float || col.type == fb::SqlType::Double) v = int32_t(rs.doubleAt(c));
            else v = int32_t(rs.int64At(c));
            std::memcpy(p, &v, 4);
            break;
        }
        case Kind::I64: {
            qint64 v;
            if (s.type == FieldType::DateTime) {
                v = qint64(rs.dateAt(c)) * kMsPerDay + qint64(rs.timeAt(c) / 10);
            } else if (s.type == FieldType::Numeric) {
                if (col.type == fb::SqlType::Float || col.type == fb::SqlType::Double) {
                    v = Decimal::fromDouble(rs.doubleAt(c), s.scale).units;
                } else {
                    v = Decimal{rs.int64At(c), col.scale}.rescaled(s.scale).units;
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
            const fb::SqlType t = col.type;
            if (t == fb::SqlType::Char || t == fb::SqlType::VarChar) {
                unsigned len = 0;
                const char* src = rs.rawAt(c, &len);
                std::memcpy(block + m_fixedEnd + end, src, len);
                end += len;
            } else {
                std::memcpy(block + m_fixedEnd + end, blobs[i].constData(), size_t(blobs[i].size()));
                end += uint32_t(blobs[i].size());
                blobs[i].clear();
            }
            std::memcpy(p, &end, 4);
            break;
        }
        }
    }
    return row;
}

void RowLayout::release(Row* row)
{
    std::free(row);
}

Row* RowLayout::copy(const Row* row) const
{
    char* block = static_cast<char*>(std::malloc(row->size));
    std::memcpy(block, row, row->size);
    return reinterpret_cast<Row*>(block);
}

}  // namespace vitaro::data
