/*
 * Encodes and decodes the text and XML form in which workstation and application server exchange
 * values, column definitions, result rows and SOAP 1.1 envelopes. A row travels as one line of
 * tab-separated cells, with \N for null, backslash escapes for text and XML's references for & <
 * >. RowLineWriter writes such lines straight from a result set's row buffer and falls back to
 * appendCell for columns it cannot read directly; readRow and readCells turn a line back into
 * QVariants or raw cells. parseEnvelope checks the bytes, reads the envelope with Qt's reader
 * under depth, node, attribute and memory limits, and hands each row line of a fetch to a
 * RowHandler. EnvelopeWriter and faultEnvelope build envelopes, with writeRaw letting ready-made
 * row XML go in between elements.
 */
#include "platform/remote/Wire.h"

#include "platform/remote/MemoryBudget.h"
#include "platform/system/Decimal.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace vitaro::remote::wire {

using dataset::FieldDef;
using dataset::FieldType;

namespace {

// Checked against the open-element stack in parseEnvelope: with 32, an element nested 33 deep is
// refused with "aninhamento profundo demais".
constexpr int kMaxDepth = 32;
// Counts start elements seen by the XML reader over the whole envelope; the <r> lines of a fetch
// are read apart from this count, so it bounds everything else.
constexpr int kMaxNodes = 200000;

// A cell equal to these two characters is null; a text cell holding backslash and N is written
// with its backslash doubled, so it never compares equal.
const QLatin1String kNullCell("\\N");

// Control characters, the backslash, the two noncharacters and every surrogate unit; appendEscaped
// lets a well-formed surrogate pair through before any escape is chosen.
inline bool needsEscape(char16_t c)
{
    return c < 0x20 || c == u'\\' || c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c <= 0xDFFF);
}

void appendHex4(QString& out, char16_t c)
{
    static const char digits[] = "0123456789ABCDEF";
    out += QLatin1String("\\u");
    out += QLatin1Char(digits[(c >> 12) & 0xF]);
    out += QLatin1Char(digits[(c >> 8) & 0xF]);
    out += QLatin1Char(digits[(c >> 4) & 0xF]);
    out += QLatin1Char(digits[c & 0xF]);
}

// Appends text with the wire's escapes.
void appendEscaped(QString& out, QStringView text)
{
    // Runs that need no escape are copied with one append each; `start` marks where the current
    // run began.
    const qsizetype n = text.size();
    const char16_t* p = text.utf16();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (!needsEscape(c)) continue;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            ++i;  // a whole surrogate pair stays as it is
            continue;
        }
        // Flushes the plain run before the escape, then start moves past the escaped character.
        out.append(text.mid(start, i - start));
        switch (c) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        default: appendHex4(out, c); break;
        }
        start = i + 1;
    }
    // The tail after the last escape; for text with no escape at all this is the whole input.
    out.append(text.mid(start));
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// These two overloads let the date and time templates write into a QString or a QByteArray with
// the same code.
inline void put(QString& out, char c) { out += QLatin1Char(c); }
inline void put(QByteArray& out, char c) { out += c; }

// Exactly two digits for a value from 0 to 99: 7 becomes "07".
template <typename Out>
void append2(Out& out, int v)
{
    put(out, char('0' + v / 10));
    put(out, char('0' + v % 10));
}

template <typename Out>
void appendDate(Out& out, const QDate& d)
{
    // One calendar computation for the three parts.
    int y = 0, m = 0, day = 0;
    // getDate computes year, month and day in one call instead of three separate calendar
    // conversions.
    d.getDate(&y, &m, &day);
    // The year always takes four characters, its thousands, hundreds, tens and units digit in
    // turn.
    put(out, char('0' + (y / 1000) % 10));
    put(out, char('0' + (y / 100) % 10));
    put(out, char('0' + (y / 10) % 10));
    put(out, char('0' + y % 10));
    put(out, '-');
    append2(out, m);
    put(out, '-');
    append2(out, day);
}

template <typename Out>
void appendTime(Out& out, const QTime& t)
{
    append2(out, t.hour());
    put(out, ':');
    append2(out, t.minute());
    put(out, ':');
    append2(out, t.second());
    put(out, '.');
    // Milliseconds take three digits: 45 gives '0' from 45 / 100 and then "45", so "045".
    const int ms = t.msec();
    put(out, char('0' + ms / 100));
    append2(out, ms % 100);
}

// Writes the decimal form of n at o and returns the position after it; the caller must have room
// for up to 20 bytes (a minus and 19 digits).
inline char* putNumber(char* o, qint64 n)
{
    char buf[24];
    char* e = buf + sizeof buf;
    char* p = e;
    const bool negative = n < 0;
    // Negating in unsigned arithmetic covers the smallest qint64 as well, whose magnitude
    // 9223372036854775808 has no signed counterpart.
    unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    // Digits come out lowest first, so they are written backward from the end of the local buffer
    // and then copied forward in one piece.
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative) *--p = '-';
    std::memcpy(o, p, size_t(e - p));
    return o + (e - p);
}

void appendNumber(QByteArray& out, qlonglong n)
{
    // A stack buffer is enough, since putNumber never writes more than 20 bytes.
    char buf[24];
    out.append(buf, putNumber(buf, n) - buf);
}

// Cells of a row line go straight into the XML text as UTF-8: the wire's
// backslash escapes first, then XML's own for & < >.
void appendCellChar(QByteArray& out, char32_t c)
{
    // Backslash, tab, newline and carriage return get the wire's escapes and & < > their XML
    // references, so the line can go into XML text without passing through the writer's own
    // escaping.
    switch (c) {
    case U'\\': out += "\\\\"; return;
    case U'\t': out += "\\t"; return;
    case U'\n': out += "\\n"; return;
    case U'\r': out += "\\r"; return;
    case U'&': out += "&amp;"; return;
    case U'<': out += "&lt;"; return;
    case U'>': out += "&gt;"; return;
    default: break;
    }
    if (c < 0x20 || c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        static const char digits[] = "0123456789ABCDEF";
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += digits[(c >> shift) & 0xF];
    } else if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Joins each surrogate pair into its code point before encoding, so appendCellChar writes one
// four-byte UTF-8 sequence and not two escapes.
void appendCellText(QByteArray& out, QStringView text)
{
    const qsizetype n = text.size();
    const char16_t* p = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            // Example: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00);
            ++i;
        }
        appendCellChar(out, c);
    }
}

// Text bytes in ISO8859_1 as they come from the database.
void appendCellLatin1(QByteArray& out, const char* data, unsigned length)
{
    unsigned start = 0;
    for (unsigned i = 0; i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if (b >= 0x20 && b < 0x80 && b != '\\' && b != '&' && b != '<' && b != '>') continue;
        out.append(data + start, i - start);
        appendCellChar(out, b);
        start = i + 1;
    }
    out.append(data + start, length - start);
}

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing beyond U+10FFFF.
bool validUtf8(const QByteArray& bytes)
{
    // Returns false at the first malformed sequence and true for empty input.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Eight bytes with no high bit set are all ASCII and skipped at once; memcpy keeps the
        // read free of alignment demands.
        if (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (!(word & 0x8080808080808080ULL)) {
                p += 8;
                continue;
            }
        }
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int more;
        char32_t c;
        // Lead bytes 0xC0 and 0xC1 can only begin overlong two-byte forms, and lead bytes from
        // 0xF5 would reach beyond U+10FFFF, so both fall to the refusal below.
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            c = b & 0x07;
        } else {
            return false;
        }
        // The sequence needs more + 1 bytes: a three-byte lead E2 as the last byte leaves end - p
        // = 1, which is not more than 2, so it is refused.
        if (end - p <= more) return false;
        for (int k = 1; k <= more; ++k) {
            if ((p[k] & 0xC0) != 0x80) return false;
            c = (c << 6) | (p[k] & 0x3F);
        }
        // Refuses overlong three- and four-byte forms, encoded surrogates and values above
        // U+10FFFF: E0 80 80 decodes to 0, below 0x800, and fails.
        if ((more == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (more == 3 && (c < 0x10000 || c > 0x10FFFF)))
            return false;
        p += more + 1;
    }
    return true;
}

// Reads exactly `count` ASCII digits from `from`; the caller has already checked that they lie
// inside s.
bool digits(QStringView s, qsizetype from, qsizetype count, int* out)
{
    int v = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
    }
    *out = v;
    return true;
}

// Only the fixed ten-character form yyyy-MM-dd; QDate then refuses impossible values such as month
// 13 or day 32.
bool parseDate(QStringView s, QDate* out)
{
    int y, m, d;
    if (s.size() != 10 || s[4] != u'-' || s[7] != u'-' || !digits(s, 0, 4, &y) || !digits(s, 5, 2, &m) ||
        !digits(s, 8, 2, &d)) {
        return false;
    }
    *out = QDate(y, m, d);
    return out->isValid();
}

// Only the fixed twelve-character form HH:mm:ss.zzz; QTime refuses an hour of 24 or a minute of
// 60.
bool parseTime(QStringView s, QTime* out)
{
    int h, m, sec, ms;
    if (s.size() != 12 || s[2] != u':' || s[5] != u':' || s[8] != u'.' || !digits(s, 0, 2, &h) ||
        !digits(s, 3, 2, &m) || !digits(s, 6, 2, &sec) || !digits(s, 9, 3, &ms)) {
        return false;
    }
    *out = QTime(h, m, sec, ms);
    return out->isValid();
}

// Twenty-three characters: the date, a T at index 10, then the time from index 11.
bool parseDateTime(QStringView s, QDateTime* out)
{
    QDate d;
    QTime t;
    if (s.size() != 23 || s[10] != u'T' || !parseDate(s.left(10), &d) || !parseTime(s.mid(11), &t)) return false;
    *out = QDateTime(d, t);
    return true;
}

bool parseInteger(QStringView s, qlonglong* out)
{
    if (s.isEmpty()) return false;
    // The plain form every writer of the wire gives (an optional minus and
    // up to 18 digits, which cannot overflow) is read here; anything else
    // goes through the locale's reader as before.
    const qsizetype n = s.size();
    const bool negative = s[0] == u'-';
    // At most 18 digits, so v stays below 10^18, well under the qint64 limit of about 9.22 *
    // 10^18. A lone "-" has no digits and goes to the fallback, which refuses it.
    if (n - qsizetype(negative) >= 1 && n - qsizetype(negative) <= 18) {
        qlonglong v = 0;
        qsizetype i = negative ? 1 : 0;
        for (; i < n; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9') break;
            v = v * 10 + (c - u'0');
        }
        if (i == n) {
            *out = negative ? -v : v;
            return true;
        }
    }
    // Nineteen digits, a leading plus sign or blanks end up here.
    bool ok = false;
    *out = s.toLongLong(&ok);
    return ok;
}

bool parseDouble(QStringView s, double* out)
{
    if (s.isEmpty()) return false;
    bool ok = false;
    *out = QLocale::c().toDouble(s, &ok);
    return ok;
}

// The shortest text that reads back to the same double: 0.1 is written as "0.1", not with 17
// significant digits.
QString doubleText(double d) { return QString::number(d, 'g', QLocale::FloatingPointShortest); }

// Chooses the conversion by the variant's type: a Decimal is rescaled, a double or float goes
// through fromDouble, other values are parsed from their text, and as a last resort the integer
// value is scaled up, so 7 at scale 2 gives 700 units.
system::Decimal decimalOf(const QVariant& v, int scale)
{
    if (v.userType() == qMetaTypeId<system::Decimal>()) return v.value<system::Decimal>().rescaled(scale);
    if (v.userType() == QMetaType::Double || v.userType() == QMetaType::Float) return system::Decimal::fromDouble(v.toDouble(), scale);
    system::Decimal d;
    if (system::Decimal::parse(v.toString(), scale, &d)) return d;
    return system::Decimal{v.toLongLong() * system::Decimal::pow10(scale), scale};
}

}  // namespace

// ---------------------------------------------------------------- text

QString escape(QStringView text)
{
    QString out;
    // Reserves the input's size as a start; escapes can make the result longer, and the string
    // then grows as needed.
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

bool unescape(QStringView text, QString* out)
{
    // Text without a backslash is copied whole and needs no scan.
    const qsizetype slash = text.indexOf(u'\\');
    if (slash < 0) {
        *out = text.toString();
        return true;
    }
    QString r;
    r.reserve(text.size());
    r.append(text.left(slash));
    for (qsizetype i = slash; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\') {
            r += c;
            continue;
        }
        if (++i >= text.size()) return false;
        switch (text[i].unicode()) {
        case u'\\': r += QLatin1Char('\\'); break;
        case u't': r += QLatin1Char('\t'); break;
        case u'n': r += QLatin1Char('\n'); break;
        case u'r': r += QLatin1Char('\r'); break;
        case u'u': {
            if (i + 4 >= text.size()) return false;
            int v = 0;
            for (int k = 1; k <= 4; ++k) {
                const int h = hexValue(text[i + k].unicode());
                if (h < 0) return false;
                v = v * 16 + h;
            }
            r += QChar(char16_t(v));
            i += 4;
            break;
        }
        default: return false;
        }
    }
    *out = std::move(r);
    return true;
}

// ---------------------------------------------------------------- types

const char* typeName(FieldType t)
{
    // These names are exactly what typeFromName accepts; a value outside the enum is written as
    // "String".
    switch (t) {
    case FieldType::SmallInt: return "SmallInt";
    case FieldType::Integer: return "Integer";
    case FieldType::LargeInt: return "LargeInt";
    case FieldType::Float: return "Float";
    case FieldType::Numeric: return "Numeric";
    case FieldType::String: return "String";
    case FieldType::FixedChar: return "FixedChar";
    case FieldType::Memo: return "Memo";
    case FieldType::Blob: return "Blob";
    case FieldType::Date: return "Date";
    case FieldType::Time: return "Time";
    case FieldType::DateTime: return "DateTime";
    case FieldType::Boolean: return "Boolean";
    }
    return "String";
}

// Exact, case-sensitive comparison against each of the thirteen names in turn; false for any other
// name.
bool typeFromName(QStringView name, FieldType* out)
{
    static const FieldType all[] = {FieldType::SmallInt, FieldType::Integer, FieldType::LargeInt, FieldType::Float,
                                    FieldType::Numeric,  FieldType::String,  FieldType::FixedChar, FieldType::Memo,
                                    FieldType::Blob,     FieldType::Date,    FieldType::Time,     FieldType::DateTime,
                                    FieldType::Boolean};
    for (FieldType t : all) {
        if (name == QLatin1String(typeName(t))) {
            *out = t;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- typed values

void writeValue(QXmlStreamWriter& w, const QString& element, const QVariant& v, const QString& nameAttribute)
{
    // Writes one element with a type code in t and, for Decimal, its scale in s; the text holds
    // the value in a form readValue reads back.
    w.writeStartElement(element);
    // A null QString means no n attribute; an empty but non-null name still writes n="".
    if (!nameAttribute.isNull()) w.writeAttribute(QStringLiteral("n"), escape(nameAttribute));
    auto type = [&](const char* t) { w.writeAttribute(QStringLiteral("t"), QLatin1String(t)); };
    const int id = v.userType();
    // Invalid and null variants both become t="n" with no text, which readValue reads back as an
    // invalid QVariant.
    if (!v.isValid() || v.isNull()) {
        type("n");
    } else if (id == qMetaTypeId<system::Decimal>()) {
        const system::Decimal d = v.value<system::Decimal>();
        type("d");
        // The scale goes in an attribute and the text holds only the integer units, so the
        // decimal's digits are carried exactly.
        w.writeAttribute(QStringLiteral("s"), QString::number(d.scale));
        w.writeCharacters(QString::number(d.units));
    } else {
        switch (id) {
        case QMetaType::Bool:
            type("b");
            w.writeCharacters(v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        // Types that always fit an int are written under "i".
        case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: case QMetaType::SChar:
        case QMetaType::UChar:
            type("i");
            w.writeCharacters(QString::number(v.toInt()));
            break;
        // UInt, Long and ULong may exceed an int and go under "l", read back as a 64-bit value.
        case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Long: case QMetaType::ULong:
            type("l");
            w.writeCharacters(QString::number(v.toLongLong()));
            break;
        case QMetaType::ULongLong:
            // Values above the qint64 maximum would change when read as "l", so they are sent as
            // their decimal text under "s": 18446744073709551615 arrives as a string.
            if (v.toULongLong() <= quint64(std::numeric_limits<qint64>::max())) {
                type("l");
                w.writeCharacters(QString::number(v.toLongLong()));
            } else {
                type("s");
                w.writeCharacters(v.toString());
            }
            break;
        case QMetaType::Double: case QMetaType::Float:
            type("f");
            w.writeCharacters(doubleText(v.toDouble()));
            break;
        case QMetaType::QByteArray:
            type("y");
            // Bytes as base64, whose alphabet needs no escaping in XML.
            w.writeCharacters(QString::fromLatin1(v.toByteArray().toBase64()));
            break;
        case QMetaType::QDate: {
            type("D");
            QString s;
            // An invalid date writes an empty text, and readValue turns empty text back into an
            // invalid QDate.
            if (v.toDate().isValid()) appendDate(s, v.toDate());
            w.writeCharacters(s);
            break;
        }
        case QMetaType::QTime: {
            type("T");
            QString s;
            if (v.toTime().isValid()) appendTime(s, v.toTime());
            w.writeCharacters(s);
            break;
        }
        case QMetaType::QDateTime: {
            type("DT");
            QString s;
            const QDateTime dt = v.toDateTime();
            if (dt.isValid()) {
                appendDate(s, dt.date());
                s += QLatin1Char('T');
                appendTime(s, dt.time());
            }
            w.writeCharacters(s);
            break;
        }
        // Any other type is sent as its escaped toString text under "s" and arrives as a QString.
        default:
            type("s");
            w.writeCharacters(escape(v.toString()));
            break;
        }
    }
    w.writeEndElement();
}

// The reverse of writeValue; scale is read only for "d", and an unknown type code fails.
bool readValue(QStringView type, QStringView scale, QStringView text, QVariant* out)
{
    if (type == u"n") {
        // A null value must have no text.
        if (!text.isEmpty()) return false;
        *out = QVariant();
        return true;
    }
    if (type == u"s") {
        QString s;
        if (!unescape(text, &s)) return false;
        *out = s;
        return true;
    }
    if (type == u"b") {
        // Only "1" and "0"; "true" or "2" is refused.
        if (text != u"1" && text != u"0") return false;
        *out = text == u"1";
        return true;
    }
    if (type == u"i" || type == u"l") {
        qlonglong n;
        if (!parseInteger(text, &n)) return false;
        if (type == u"i") {
            // "i" must fit in an int: 2147483648 parses as a qlonglong but is refused here.
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
            *out = int(n);
        } else {
            *out = n;
        }
        return true;
    }
    if (type == u"f") {
        double d;
        if (!parseDouble(text, &d)) return false;
        *out = d;
        return true;
    }
    if (type == u"d") {
        qlonglong units, sc;
        // The scale must be an integer from 0 to 18.
        if (!parseInteger(text, &units) || !parseInteger(scale, &sc) || sc < 0 || sc > 18) return false;
        *out = QVariant::fromValue(system::Decimal{units, int(sc)});
        return true;
    }
    if (type == u"y") {
        // AbortOnBase64DecodingErrors makes any character outside the base64 alphabet a failure
        // instead of being skipped.
        auto r = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!r) return false;
        *out = *r;
        return true;
    }
    if (type == u"D") {
        QDate d;
        // Empty text stands for an invalid date, as writeValue writes it; non-empty text must be a
        // valid date.
        if (!text.isEmpty() && !parseDate(text, &d)) return false;
        *out = d;
        return true;
    }
    if (type == u"T") {
        QTime t;
        if (!text.isEmpty() && !parseTime(text, &t)) return false;
        *out = t;
        return true;
    }
    if (type == u"DT") {
        QDateTime dt;
        if (!text.isEmpty() && !parseDateTime(text, &dt)) return false;
        *out = dt;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- columns and cells

void writeColumns(QXmlStreamWriter& w, const QVector<FieldDef>& columns)
{
    // One empty <c> per column with its escaped name, type name, size and scale.
    w.writeStartElement(QStringLiteral("columns"));
    for (const FieldDef& c : columns) {
        w.writeEmptyElement(QStringLiteral("c"));
        w.writeAttribute(QStringLiteral("n"), escape(c.name));
        w.writeAttribute(QStringLiteral("t"), QLatin1String(typeName(c.type)));
        w.writeAttribute(QStringLiteral("s"), QString::number(c.size));
        w.writeAttribute(QStringLiteral("d"), QString::number(c.scale));
    }
    w.writeEndElement();
}

bool readColumns(const Node& columns, QVector<FieldDef>* out)
{
    // Cleared first; on failure out holds the columns read before the bad one.
    out->clear();
    // <columns> may hold only white space besides its <c> children.
    if (!columns.text.trimmed().isEmpty()) return false;
    for (const Node& c : columns.children) {
        // Each child must be an un-namespaced, childless <c>.
        if (c.name != QLatin1String("c") || !c.ns.isEmpty() || !c.children.empty()) return false;
        FieldDef d;
        bool okSize = false, okScale = false;
        if (!unescape(c.attribute(QStringLiteral("n")), &d.name) ||
            !typeFromName(c.attribute(QStringLiteral("t")), &d.type)) {
            return false;
        }
        // A missing attribute reads as an empty string, so toInt fails and the column is refused.
        d.size = c.attribute(QStringLiteral("s")).toInt(&okSize);
        d.scale = c.attribute(QStringLiteral("d")).toInt(&okScale);
        // Negative sizes and scales, and scales above 18, are refused.
        if (!okSize || !okScale || d.size < 0 || d.scale < 0 || d.scale > 18) return false;
        out->push_back(d);
    }
    return true;
}

// Writes a cell according to the column's declared type, not the variant's, converting the value
// where the two differ.
void appendCell(QByteArray& line, const FieldDef& column, const QVariant& v)
{
    const QByteArray null("\\N");
    if (!v.isValid() || v.isNull()) {
        line += null;
        return;
    }
    switch (column.type) {
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt:
        // All integer columns go through toLongLong and are written as plain decimal digits.
        appendNumber(line, v.toLongLong());
        return;
    case FieldType::Boolean:
        line += v.toBool() ? '1' : '0';
        return;
    case FieldType::Float:
        // Shortest double text; its characters are ASCII, so the Latin-1 conversion keeps them as
        // they are.
        line += doubleText(v.toDouble()).toLatin1();
        return;
    case FieldType::Numeric:
        // Only the units at the column's scale are written; the scale travels in the column
        // definition. 12.34 at scale 2 becomes "1234".
        appendNumber(line, decimalOf(v, column.scale).units);
        return;
    case FieldType::Date: {
        // A QDateTime given for a Date column contributes its date part.
        const QDate d = v.userType() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        // An invalid date is written as null rather than as an empty cell.
        if (!d.isValid()) line += null;
        else appendDate(line, d);
        return;
    }
    case FieldType::Time: {
        const QTime t = v.userType() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
        if (!t.isValid()) line += null;
        else appendTime(line, t);
        return;
    }
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid()) {
            line += null;
        } else {
            appendDate(line, dt.date());
            line += 'T';
            appendTime(line, dt.time());
        }
        return;
    }
    case FieldType::Blob:
        // Base64 needs no escape in a cell: its alphabet holds no tab, backslash or XML special
        // character.
        line += v.toByteArray().toBase64();
        return;
    case FieldType::String: case FieldType::FixedChar: case FieldType::Memo:
        // Byte arrays are taken as ISO8859_1 text; anything else goes through its QString form.
        if (v.userType() == QMetaType::QByteArray) {
            const QByteArray b = v.toByteArray();
            appendCellLatin1(line, b.constData(), unsigned(b.size()));
        } else {
            appendCellText(line, v.toString());
        }
        return;
    }
}

// Reads the cell straight from the result set when its SQL type matches what the column expects,
// and otherwise converts through valueAt and the variant overload.
void appendCell(QByteArray& line, const FieldDef& column, const firebird::ResultSet& rs, int i)
{
    if (rs.isNull(i)) {
        line += "\\N";
        return;
    }
    const firebird::SqlType source = rs.columns()[i].type;
    switch (column.type) {
    // An integer source is written as its stored integer, which a Numeric column takes as its
    // units.
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt: case FieldType::Numeric:
        if (source == firebird::SqlType::SmallInt || source == firebird::SqlType::Integer || source == firebird::SqlType::BigInt) {
            appendNumber(line, rs.int64At(i));
            return;
        }
        break;
    case FieldType::Date:
        if (source == firebird::SqlType::Date) {
            appendDate(line, firebird::dateFromDays(rs.dateAt(i)));
            return;
        }
        break;
    case FieldType::Time:
        if (source == firebird::SqlType::Time) {
            appendTime(line, firebird::timeFromUnits(rs.timeAt(i)));
            return;
        }
        break;
    case FieldType::String: case FieldType::FixedChar:
        // CHAR and VARCHAR bytes are used where they lie, without making a QString.
        if (source == firebird::SqlType::Char || source == firebird::SqlType::VarChar) {
            unsigned length = 0;
            const char* p = rs.rawAt(i, &length);
            appendCellLatin1(line, p, length);
            return;
        }
        break;
    case FieldType::Memo:
        if (source == firebird::SqlType::Text) {
            const QByteArray b = rs.textAt(i);
            appendCellLatin1(line, b.constData(), unsigned(b.size()));
            return;
        }
        break;
    default:
        break;
    }
    // Every other pairing, including Float, Boolean, Blob and DateTime columns, goes through the
    // variant path.
    appendCell(line, column, rs.valueAt(i));
}

namespace {

// What a text byte (ISO8859_1) becomes in a cell: 0 itself, else the length
// of its escape, UTF-8 form or XML reference (as appendCellChar writes it).
struct Latin1Escapes {
    unsigned char length[256];
    char text[256][7];
    Latin1Escapes()
    {
        // Built by calling appendCellChar on each byte value, so it matches the slow path exactly:
        // 'A' has length 0, '&' becomes "&amp;" with length 5.
        for (int b = 0; b < 256; ++b) {
            QByteArray e;
            appendCellChar(e, char32_t(b));
            const bool itself = e.size() == 1 && static_cast<unsigned char>(e[0]) == b;
            length[b] = itself ? 0 : static_cast<unsigned char>(e.size());
            std::memcpy(text[b], e.constData(), size_t(e.size()));
        }
    }
};

const Latin1Escapes& latin1Escapes()
{
    // A function-local static, built once on first use; C++ makes that first initialisation happen
    // only once even across threads.
    static const Latin1Escapes table;
    return table;
}

// Whether any of eight bytes is one a cell cannot carry as it is: below
// 0x20, from 0x80 on, or one of \\ & < > (bit 7 of each such byte set).
inline quint64 escapesIn(quint64 x)
{
    // Only whether the result is zero matters: it is nonzero exactly when some byte in the word
    // needs escaping.
    constexpr quint64 ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
    auto zeroByte = [](quint64 v) { return (v - ones) & ~v & high; };
    // Subtracting 0x20 from each byte borrows only out of bytes below 0x20, the bytes wanted here,
    // so no unflagged byte is reported.
    const quint64 control = (x - ones * 0x20) & ~x & high;  // below 0x20 (or from 0x80, also flagged below)
    // Each zeroByte term flags bytes equal to one special character, found as zero bytes after XOR
    // with that character.
    return control | (x & high) | zeroByte(x ^ (ones * '\\')) | zeroByte(x ^ (ones * '&')) |
           zeroByte(x ^ (ones * '<')) | zeroByte(x ^ (ones * '>'));
}

// Writes n ISO8859_1 bytes in cell form at o and returns the new end; the caller must have
// reserved six bytes per input byte.
inline char* putLatin1(char* o, const char* p, unsigned n)
{
    const Latin1Escapes& t = latin1Escapes();
    auto one = [&](unsigned char b) {
        const unsigned len = t.length[b];
        if (!len) {
            *o++ = char(b);
        } else {
            std::memcpy(o, t.text[b], len);
            o += len;
        }
    };
    unsigned i = 0;
    // Plain text, the most of it, goes eight bytes at a time; a block with
    // anything to escape byte by byte.
    for (; i + 8 <= n; i += 8) {
        quint64 x;
        std::memcpy(&x, p + i, 8);
        // Eight plain bytes are copied in one memcpy.
        if (!escapesIn(x)) {
            std::memcpy(o, &x, 8);
            o += 8;
            continue;
        }
        // A block with any byte to escape is written through the table one byte at a time.
        for (unsigned k = 0; k < 8; ++k) one(static_cast<unsigned char>(p[i + k]));
    }
    // The last bytes, fewer than eight, always go through the table.
    for (; i < n; ++i) one(static_cast<unsigned char>(p[i]));
    return o;
}

// Same two-digit form as append2, written into a raw buffer.
inline char* put2(char* o, int v)
{
    o[0] = char('0' + v / 10);
    o[1] = char('0' + v % 10);
    return o + 2;
}

// The engine's days since 17 Nov 1858 as year, month and day of the
// proleptic Gregorian calendar, by whole-number arithmetic (the civil
// calendar counted in eras of 400 years from 1 Mar 0000), as QDate would give.
inline void civilFromDays(int days, int* year, int* month, int* day)
{
    // Day 0 traces as z 678881, era 4, doe 94493, yoe 258, doy 261, mp 8, giving day 17, month 11
    // and year 1858.
    const qint64 z = qint64(days) + 678881;  // 17 Nov 1858 is day 678881 counted from 1 Mar 0000
    // Subtracting 146096 before dividing makes the division round down for negative z: z = -1
    // gives era -1, not 0.
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;                                    // [0, 146096]
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);             // [0, 365]
    const qint64 mp = (5 * doy + 2) / 153;                                  // [0, 11], from March
    *day = int(doy - (153 * mp + 2) / 5 + 1);
    *month = int(mp < 10 ? mp + 3 : mp - 9);
    *year = int(yoe + era * 400 + (*month <= 2 ? 1 : 0));
}

// Same ten-byte yyyy-MM-dd layout as appendDate, from a day number instead of a QDate.
inline char* putDate(char* o, int days)
{
    int y = 0, m = 0, d = 0;
    civilFromDays(days, &y, &m, &d);
    o[0] = char('0' + (y / 1000) % 10);
    o[1] = char('0' + (y / 100) % 10);
    o[2] = char('0' + (y / 10) % 10);
    o[3] = char('0' + y % 10);
    o[4] = '-';
    put2(o + 5, m);
    o[7] = '-';
    put2(o + 8, d);
    return o + 10;
}

// Units of 1/10000 s since midnight, as HH:mm:ss.zzz.
inline char* putTime(char* o, unsigned units)
{
    // Units are tenths of a millisecond; dividing by 10 drops the last digit and the modulo keeps
    // the value within a day: 450000005 units give 12:30:00.000.
    const unsigned ms = (units / 10) % 86400000;
    put2(o, int(ms / 3600000));
    o[2] = ':';
    put2(o + 3, int(ms / 60000 % 60));
    o[5] = ':';
    put2(o + 6, int(ms / 1000 % 60));
    o[8] = '.';
    const unsigned z = ms % 1000;
    o[9] = char('0' + z / 100);
    put2(o + 10, int(z % 100));
    return o + 12;
}

template <typename T>
inline T cellAt(const char* data, unsigned at)
{
    // memcpy reads a value at any offset of the row buffer, aligned or not.
    T v;
    std::memcpy(&v, data + at, sizeof v);
    return v;
}

}  // namespace

// Starts a new column set; planning waits for the first append, so the plan fits the result set
// that actually supplies the rows.
void RowLineWriter::begin(const QVector<FieldDef>& columns)
{
    m_columns = columns;
    m_cells.clear();
    m_planned = false;
}

// For each column, picks a direct way of reading the row buffer when the storage matches the
// declared type, else ByCell; also sums m_bound, the most bytes one line can take.
void RowLineWriter::plan(const firebird::ResultSet& rs)
{
    using firebird::Storage;
    m_cells.clear();
    m_bound = 0;
    const QVector<firebird::Column>& cols = rs.columns();
    for (int i = 0; i < m_columns.size(); ++i) {
        Cell cell{Cell::ByCell, 0, 0, 0};
        // Columns beyond the result set's count stay ByCell with zero offsets.
        if (i < cols.size()) {
            const firebird::Column& col = cols[i];
            const Storage st = firebird::storageOf(col);
            cell.value = col.offset;
            cell.nullAt = col.nullOffset;
            // A negative column length is taken as 0.
            cell.length = unsigned(std::max(0, col.length));
            switch (m_columns[i].type) {
            case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt: case FieldType::Numeric:
                if (st == Storage::Int16) cell.kind = Cell::Int16;
                else if (st == Storage::Int32) cell.kind = Cell::Int32;
                else if (st == Storage::Int64) cell.kind = Cell::Int64;
                break;
            case FieldType::Date:
                if (st == Storage::Date) cell.kind = Cell::Date;
                break;
            case FieldType::Time:
                if (st == Storage::Time) cell.kind = Cell::Time;
                break;
            case FieldType::DateTime:
                if (st == Storage::Timestamp) cell.kind = Cell::Timestamp;
                break;
            case FieldType::String: case FieldType::FixedChar:
                if (st == Storage::Varying) cell.kind = Cell::Varying;
                else if (st == Storage::Text) cell.kind = Cell::Fixed;
                break;
            default:
                break;
            }
        }
        // A TAB, then at most: "\\N", a number, a date and time, or six bytes a character.
        m_bound += 1 + (cell.kind == Cell::Varying || cell.kind == Cell::Fixed ? 6 * qsizetype(cell.length) : 24);
        m_cells.push_back(cell);
    }
    m_planned = true;
}

void RowLineWriter::append(QByteArray& line, const firebird::ResultSet& rs)
{
    // The plan is made once and reused, so every row given afterwards must come from a result set
    // with the same layout.
    if (!m_planned) plan(rs);
    const char* data = rs.rowData();
    qsizetype used = line.size();
    // Room for a worst-case line is made up front; output goes through a raw pointer and the line
    // is trimmed at the end.
    line.resize(used + m_bound);
    char* o = line.data() + used;
    for (int i = 0; i < int(m_cells.size()); ++i) {
        const Cell& c = m_cells[size_t(i)];
        // A tab before every cell but the first.
        if (i) *o++ = '\t';
        if (c.kind == Cell::ByCell) {
            // Written by appendCell, then room again for the rest.
            used = o - line.constData();
            // Shrunk to what is written so appendCell appends in the right place; the pointer is
            // taken again after growing, since resize may move the data.
            line.resize(used);
            appendCell(line, m_columns[i], rs, i);
            used = line.size();
            line.resize(used + m_bound);
            o = line.data() + used;
            continue;
        }
        // A nonzero indicator means null, written as \N whatever the column's type.
        if (cellAt<short>(data, c.nullAt)) {
            *o++ = '\\';
            *o++ = 'N';
            continue;
        }
        switch (c.kind) {
        case Cell::Int16: o = putNumber(o, cellAt<qint16>(data, c.value)); break;
        case Cell::Int32: o = putNumber(o, cellAt<qint32>(data, c.value)); break;
        case Cell::Int64: o = putNumber(o, cellAt<qint64>(data, c.value)); break;
        case Cell::Date: o = putDate(o, cellAt<qint32>(data, c.value)); break;
        case Cell::Time: o = putTime(o, cellAt<quint32>(data, c.value)); break;
        case Cell::Timestamp:
            o = putDate(o, cellAt<qint32>(data, c.value));
            *o++ = 'T';
            // A timestamp is stored as the date's day number, with the time in the four bytes
            // after it.
            o = putTime(o, cellAt<quint32>(data, c.value + 4));
            break;
        case Cell::Varying: {
            // The first two bytes of a varying value hold its length, capped at the declared
            // length so writing stays within the room reserved: a prefix of 12 with length 10
            // writes 10 bytes.
            const unsigned n = std::min<unsigned>(cellAt<quint16>(data, c.value), c.length);
            o = putLatin1(o, data + c.value + 2, n);
            break;
        }
        // A fixed-width value is written in full, trailing blanks included.
        case Cell::Fixed: o = putLatin1(o, data + c.value, c.length); break;
        case Cell::ByCell: break;
        }
    }
    // Cuts the reserved room back to the bytes actually written.
    line.resize(o - line.constData());
}

// Splits the line at tabs and converts each cell by its column's type; the cell count must equal
// the column count.
bool readRow(QStringView line, const QVector<FieldDef>& columns, QVector<QVariant>* out)
{
    const int n = int(columns.size());
    out->resize(n);
    qsizetype pos = 0;
    for (int c = 0; c < n; ++c) {
        qsizetype end = line.indexOf(u'\t', pos);
        if (end < 0) {
            // Running out of tabs before the last column fails: three columns and "1\t2" give
            // false.
            if (c != n - 1) return false;
            end = line.size();
        } else if (c == n - 1) {
            return false;  // more cells than columns
        }
        const QStringView cell = line.mid(pos, end - pos);
        pos = end + 1;
        QVariant& v = (*out)[c];
        // \N is null for any column type.
        if (cell == kNullCell) {
            v = QVariant();
            continue;
        }
        const FieldDef& col = columns[c];
        switch (col.type) {
        case FieldType::SmallInt: case FieldType::Integer: {
            qlonglong x;
            // SmallInt and Integer are both checked only against the int range here.
            if (!parseInteger(cell, &x) || x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
                return false;
            v = int(x);
            break;
        }
        case FieldType::LargeInt: {
            qlonglong x;
            if (!parseInteger(cell, &x)) return false;
            v = x;
            break;
        }
        case FieldType::Numeric: {
            qlonglong x;
            if (!parseInteger(cell, &x)) return false;
            // The cell holds the units; the scale comes from the column, so "1234" at scale 2 is
            // 12.34.
            v = QVariant::fromValue(system::Decimal{x, col.scale});
            break;
        }
        case FieldType::Float: {
            double d;
            if (!parseDouble(cell, &d)) return false;
            v = d;
            break;
        }
        case FieldType::Boolean:
            if (cell != u"1" && cell != u"0") return false;
            v = cell == u"1";
            break;
        case FieldType::Date: {
            QDate d;
            if (!parseDate(cell, &d)) return false;
            v = d;
            break;
        }
        case FieldType::Time: {
            QTime t;
            if (!parseTime(cell, &t)) return false;
            v = t;
            break;
        }
        case FieldType::DateTime: {
            QDateTime dt;
            if (!parseDateTime(cell, &dt)) return false;
            v = dt;
            break;
        }
        case FieldType::Blob: {
            auto r = QByteArray::fromBase64Encoding(cell.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!r) return false;
            v = *r;
            break;
        }
        // Text cells are unescaped; this reader leaves & < > to the XML layer that carried the
        // line.
        case FieldType::String: case FieldType::FixedChar: case FieldType::Memo: {
            QString s;
            if (!unescape(cell, &s)) return false;
            v = s;
            break;
        }
        }
    }
    // With no columns only an empty line is a valid row.
    return n > 0 || line.isEmpty();
}

namespace {

// The plain forms the server writes, read from bytes; anything else is left
// to readRow.
bool plainInteger(const char* p, const char* end, qint64* out)
{
    // The same form as the fast path of parseInteger, with no fallback: a lone "-", "+1" or 19
    // digits fail here.
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    const qsizetype n = end - p;
    if (n < 1 || n > 18) return false;
    qint64 v = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
    }
    *out = negative ? -v : v;
    return true;
}

// Exactly `count` ASCII digits; the callers check lengths first.
bool fixedDigits(const char* p, int count, int* out)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        v = v * 10 + (p[i] - '0');
    }
    *out = v;
    return true;
}

// Days as the database counts them, of yyyy-MM-dd.
bool plainDate(const char* p, qsizetype n, qint64* days)
{
    // A date QDate refuses, such as month 13, fails; a valid one is turned into the database's day
    // number by firebird::daysFromDate.
    int y, m, d;
    if (n != 10 || p[4] != '-' || p[7] != '-' || !fixedDigits(p, 4, &y) || !fixedDigits(p + 5, 2, &m) ||
        !fixedDigits(p + 8, 2, &d)) {
        return false;
    }
    const QDate date(y, m, d);
    if (!date.isValid()) return false;
    *days = firebird::daysFromDate(date);
    return true;
}

// Milliseconds since midnight of HH:mm:ss.zzz.
bool plainTime(const char* p, qsizetype n, qint64* ms)
{
    int h, m, sec, z;
    // Hours, minutes and seconds are range-checked here; three digits keep milliseconds within 0
    // to 999. "12:30:00.000" gives 45000000.
    if (n != 12 || p[2] != ':' || p[5] != ':' || p[8] != '.' || !fixedDigits(p, 2, &h) || !fixedDigits(p + 3, 2, &m) ||
        !fixedDigits(p + 6, 2, &sec) || !fixedDigits(p + 9, 3, &z) || h > 23 || m > 59 || sec > 59) {
        return false;
    }
    *ms = ((h * 60 + m) * 60 + sec) * 1000 + z;
    return true;
}

// Unescapes a text cell and writes it in ISO8859_1 at *out; false for a
// character beyond U+00FF or a broken escape.
bool latin1Cell(const char* p, const char* end, char** out)
{
    // Writes through *out and moves it past the cell's bytes only when the whole cell is good.
    char* o = *out;
    while (p < end) {
        // Eight plain ASCII bytes at a time (no backslash, none above 0x7F).
        while (end - p >= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            // The XOR makes every backslash byte zero, and the zero-byte test then flags it beside
            // any byte with its high bit set.
            const quint64 slash = w ^ 0x5C5C5C5C5C5C5C5CULL;
            if ((w | ((slash - 0x0101010101010101ULL) & ~slash)) & 0x8080808080808080ULL) break;
            std::memcpy(o, p, 8);
            o += 8;
            p += 8;
        }
        if (p == end) break;
        const unsigned char b = static_cast<unsigned char>(*p);
        if (b < 0x80 && b != '\\') {
            *o++ = char(b);
            ++p;
        } else if (b == '\\') {
            // A backslash at the very end of the cell is refused.
            if (end - p < 2) return false;
            switch (p[1]) {
            case '\\': *o++ = '\\'; p += 2; break;
            case 't': *o++ = '\t'; p += 2; break;
            case 'n': *o++ = '\n'; p += 2; break;
            case 'r': *o++ = '\r'; p += 2; break;
            case 'u': {
                if (end - p < 6) return false;
                int v = 0;
                for (int k = 2; k < 6; ++k) {
                    const int h = hexValue(char16_t(static_cast<unsigned char>(p[k])));
                    if (h < 0) return false;
                    v = v * 16 + h;
                }
                // A character above 0xFF has no ISO8859_1 byte, so the cell is refused.
                if (v > 0xFF) return false;
                *o++ = char(v);
                p += 6;
                break;
            }
            default:
                return false;
            }
        } else if ((b == 0xC2 || b == 0xC3) && end - p >= 2 && (static_cast<unsigned char>(p[1]) & 0xC0) == 0x80) {
            *o++ = char(((b & 0x1F) << 6) | (static_cast<unsigned char>(p[1]) & 0x3F));
            p += 2;
        } else {
            return false;
        }
    }
    *out = o;
    return true;
}

}  // namespace

// Reads a line into raw cells without QVariants; text cells are unescaped into *text and their
// pointers point into it, so *text must not be resized or freed while the cells are used.
bool readCells(QByteArrayView line, const QVector<FieldDef>& columns, std::vector<dataset::RawCell>* cells, QByteArray* text)
{
    const int n = int(columns.size());
    cells->resize(size_t(n));
    // A character never takes fewer bytes in ISO8859_1 than on the wire.
    if (text->size() < line.size()) text->resize(line.size());
    char* out = text->data();
    const char* p = line.data();
    const char* const end = p + line.size();
    for (int c = 0; c < n; ++c) {
        const char* tab = static_cast<const char*>(std::memchr(p, '\t', size_t(end - p)));
        if (!tab && c != n - 1) return false;
        if (tab && c == n - 1) return false;  // more cells than columns
        const char* cellEnd = tab ? tab : end;
        const qsizetype len = cellEnd - p;
        dataset::RawCell& cell = (*cells)[size_t(c)];
        // Each cell is reset to its default before being filled.
        cell = dataset::RawCell{};
        if (len == 2 && p[0] == '\\' && p[1] == 'N') {
            p = cellEnd + 1;
            continue;
        }
        cell.null = false;
        switch (columns[c].type) {
        case FieldType::SmallInt: case FieldType::Integer: {
            // SmallInt is held to the 16-bit range here, Integer to the 32-bit one.
            const qint64 lo = columns[c].type == FieldType::SmallInt ? -32768 : std::numeric_limits<qint32>::min();
            const qint64 hi = columns[c].type == FieldType::SmallInt ? 32767 : std::numeric_limits<qint32>::max();
            if (!plainInteger(p, cellEnd, &cell.i) || cell.i < lo || cell.i > hi) return false;
            break;
        }
        case FieldType::LargeInt: case FieldType::Numeric:
            if (!plainInteger(p, cellEnd, &cell.i)) return false;
            break;
        case FieldType::Float: {
            // from_chars uses no locale; the whole cell must be consumed and infinities and NaN
            // are refused.
            const auto r = std::from_chars(p, cellEnd, cell.d);
            if (r.ec != std::errc() || r.ptr != cellEnd || !std::isfinite(cell.d)) return false;
            break;
        }
        case FieldType::Boolean:
            if (len != 1 || (*p != '0' && *p != '1')) return false;
            cell.i = *p == '1';
            break;
        case FieldType::Date:
            if (!plainDate(p, len, &cell.i)) return false;
            break;
        case FieldType::Time:
            if (!plainTime(p, len, &cell.i)) return false;
            break;
        case FieldType::DateTime: {
            qint64 days, ms;
            if (len != 23 || p[10] != 'T' || !plainDate(p, 10, &days) || !plainTime(p + 11, 12, &ms)) return false;
            // Milliseconds since day 0: day 1 at 12:30 gives 86400000 + 45000000 = 131400000.
            cell.i = days * 86400000 + ms;
            break;
        }
        case FieldType::Blob:
            // A line with a Blob cell that is not null cannot be read this way.
            return false;
        case FieldType::String: case FieldType::FixedChar: case FieldType::Memo: {
            char* start = out;
            if (!latin1Cell(p, cellEnd, &out)) return false;
            cell.text = start;
            cell.length = uint32_t(out - start);
            break;
        }
        }
        p = cellEnd + 1;
    }
    // As in readRow, zero columns accept only an empty line.
    return n > 0 || line.isEmpty();
}

// ---------------------------------------------------------------- envelopes

const Node* Node::child(QAnyStringView localName) const
{
    // The first child with this local name; the namespace is not compared.
    for (const Node& c : children) {
        if (QAnyStringView::equal(c.name, localName)) return &c;
    }
    return nullptr;
}

bool Node::hasAttribute(QAnyStringView n) const
{
    // Namespaced attributes are stored under "{namespace}name", so n must be given in that form to
    // find them.
    for (const auto& [k, v] : attributes) {
        if (QAnyStringView::equal(k, n)) return true;
    }
    return false;
}

QString Node::attribute(QAnyStringView n) const
{
    for (const auto& [k, v] : attributes) {
        if (QAnyStringView::equal(k, n)) return v;
    }
    // An absent attribute reads as an empty string, the same as an empty value; hasAttribute tells
    // the two apart.
    return {};
}

namespace {

// The rows of a fetch, read without the XML reader: thousands of <r> lines
// of plain character data, the bulk of an answer. Only what the server
// writes is accepted here: <r>text</r> one after the other (white space
// between them), the text free of '<' and holding no entity but XML's five
// and character references.
class RowsRegion {
public:
    // Finds the content of the one <rows> element of the body, if any.
    explicit RowsRegion(const QByteArray& body)
    {
        // The first "<rows>" literally; a rows tag with attributes or a prefix is not found and is
        // left to the XML reader.
        const qsizetype open = body.indexOf("<rows>");
        if (open < 0) return;
        // Searched from the end: only the closing of the envelope follows
        // the rows. A "</rows>" before it lies inside the region, where
        // read() refuses it as a malformed line.
        const qsizetype close = body.lastIndexOf("</rows>");
        // A closing tag before the end of the opening one means no region.
        if (close < open + 6) return;
        // Six is the length of "<rows>", so the region starts at its first content byte.
        m_begin = open + 6;
        m_end = close;
        m_found = true;
    }
    bool found() const { return m_found; }
    // The body with the rows taken out (<rows/> left in their place).
    QByteArray outside(const QByteArray& body) const
    {
        QByteArray r;
        r.reserve(body.size() - (m_end - m_begin));
        // m_begin - 1 keeps "<rows" without its '>', "/>" closes it, and m_end + 7 skips
        // "</rows>": "<a><rows><r>1</r></rows></a>" becomes "<a><rows/></a>".
        r.append(body.constData(), m_begin - 1);
        r.append("/>");
        r.append(body.constData() + m_end + 7, body.size() - m_end - 7);
        return r;
    }
    // Hands each line's text to handler with parent as the node holding <rows>; a handler
    // returning false stops the read with its own error.
    bool read(const QByteArray& body, const Node& parent, const RowHandler& handler, QString* error) const
    {
        const char* p = body.constData() + m_begin;
        const char* end = body.constData() + m_end;
        QByteArray decoded;
        auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
        while (true) {
            while (p < end && blank(*p)) ++p;
            if (p == end) return true;
            // Seven bytes is the shortest possible line, "<r></r>".
            if (end - p < 7 || std::memcmp(p, "<r>", 3) != 0) return bad(error);
            p += 3;
            // The text may hold no '<', so the first one after "<r>" must begin "</r>".
            const char* close = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
            if (!close || end - close < 4 || std::memcmp(close, "</r>", 4) != 0) return bad(error);
            // Most lines hold no reference and are handed over where they lie.
            if (std::memchr(p, '&', size_t(close - p))) {
                if (!decode(p, close, &decoded)) return bad(error);
                if (!handler(parent, QByteArrayView(decoded), error)) return false;
            } else if (!handler(parent, QByteArrayView(p, close - p), error)) {
                return false;
            }
            p = close + 4;
        }
    }

private:
    // Sets the common error text and returns false, so callers can return it directly.
    static bool bad(QString* error)
    {
        *error = QStringLiteral("linha inválida");
        return false;
    }
    // Resolves XML's references of a line's text.
    static bool decode(const char* p, const char* end, QByteArray* out)
    {
        QByteArray& bytes = *out;
        // Emptied but not freed, so the same buffer serves every line of the read.
        bytes.resize(0);
        bytes.reserve(end - p);
        while (p < end) {
            if (*p != '&') {
                bytes += *p++;
                continue;
            }
            const char* semi = static_cast<const char*>(std::memchr(p, ';', size_t(end - p)));
            if (!semi) return false;
            const QByteArrayView name(p + 1, semi - p - 1);
            if (name == "lt") bytes += '<';
            else if (name == "gt") bytes += '>';
            else if (name == "amp") bytes += '&';
            else if (name == "quot") bytes += '"';
            else if (name == "apos") bytes += '\'';
            else if (name.startsWith('#')) {
                bool ok = false;
                const QByteArray digits = name.toByteArray();
                const uint code = name.startsWith("#x") ? digits.mid(2).toUInt(&ok, 16) : digits.mid(1).toUInt(&ok, 10);
                if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
                const char32_t c = code;
                bytes += QString::fromUcs4(&c, 1).toUtf8();
            } else {
                return false;
            }
            p = semi + 1;
        }
        return true;
    }

    // Offsets of the region's first content byte and of its closing "</rows>"; meaningful only
    // when m_found is true.
    qsizetype m_begin = 0;
    qsizetype m_end = 0;
    bool m_found = false;
};

}  // namespace

// The most attributes (namespace declarations included) one element may
// carry. Qt's reader compares each attribute with those before it, so an
// element with n attributes costs n² steps; bounded here, parsing stays
// linear in the size of the envelope.
constexpr int kMaxAttributes = 16;

// Counts the attributes of every start tag in one pass over the bytes,
// skipping comments, CDATA sections, processing instructions and quoted
// values; false when a tag carries more than kMaxAttributes. What is not
// well formed is left for the XML reader to refuse.
bool attributesBounded(const QByteArray& body)
{
    // Scans the raw bytes before the XML reader sees them, so an element with thousands of
    // attributes is refused before its quadratic check.
    const char* p = body.constData();
    const char* end = p + body.size();
    // Returns the position after the terminator, or the end of the body when there is none.
    auto skipPast = [&](const char* from, const char* terminator) {
        const qsizetype n = qsizetype(std::strlen(terminator));
        const QByteArrayView rest(from, end - from);
        const qsizetype at = rest.indexOf(QByteArrayView(terminator, n));
        return at < 0 ? end : from + at + n;
    };
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
        if (!p) return true;
        ++p;
        // Comments, CDATA sections and other declarations, a DOCTYPE among them, are skipped to
        // their terminator so their content is not taken for tags.
        if (p < end && *p == '!') {
            if (end - p >= 3 && std::memcmp(p, "!--", 3) == 0) p = skipPast(p + 3, "-->");
            else if (end - p >= 8 && std::memcmp(p, "![CDATA[", 8) == 0) p = skipPast(p + 8, "]]>");
            else p = skipPast(p, ">");
            continue;
        }
        if (p < end && *p == '?') {
            p = skipPast(p, "?>");
            continue;
        }
        // An end tag carries no attributes; the search goes on from the next '<'.
        if (p < end && *p == '/') continue;
        // A start tag: an attribute is one '=' outside quoted values.
        int attributes = 0;
        // Counts each '=' outside quotes until the tag ends at '>' or breaks at '<': <a x="1=2"
        // y='3'> counts 2.
        char quote = 0;
        for (; p < end; ++p) {
            const char c = *p;
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                if (++attributes > kMaxAttributes) return false;
            } else if (c == '>' || c == '<') {
                break;
            }
        }
    }
    return true;
}

namespace {

// Names that recur in an envelope (its namespaces, element and attribute
// names, type codes and other short values) are kept once and shared by the
// nodes: an element of a long list costs its node, not copies of its names.
class SharedNames {
public:
    // The text as a QString; *allocated tells whether a new one was made.
    QString get(QStringView text, bool* allocated)
    {
        *allocated = false;
        // Empty text gives a null QString with no allocation.
        if (text.isEmpty()) return {};
        // Short texts are compared with the kept ones one by one; a match is returned as a shared
        // copy.
        if (text.size() <= kShort) {
            for (const QString& kept : m_kept) {
                if (kept == text) return kept;
            }
        }
        *allocated = true;
        QString made = text.toString();
        // Only the first 64 distinct short texts are kept; later ones are allocated on each use.
        if (text.size() <= kShort && m_kept.size() < kKept) m_kept.push_back(made);
        return made;
    }

private:
    // Texts longer than this are never shared.
    static constexpr qsizetype kShort = 32;
    static constexpr size_t kKept = 64;
    std::vector<QString> m_kept;
};

// What a parse allocates, as counted in its memory share (estimates that
// err on the high side, checked against a heap profiler): a QString of n
// characters with its header and malloc's own; an element's node, its
// place in its parent's children taken three times over, since when that
// vector doubles the old one and the new one are there at once; an
// attribute's pair; each character of text, held by the node and later
// copied twice over (unescaped, then read into its value); and the
// reader's buffers, a piece of the body and what it decodes it into.
constexpr qint64 stringCost(qsizetype characters) { return characters ? 48 + 2 * qint64(characters) : 0; }
// A node's cost is counted three times over, per the note above, for its place in its parent's
// children vector.
constexpr qint64 kNodeCost = 3 * qint64(sizeof(Node));
constexpr qint64 kAttributeCost = qint64(sizeof(std::pair<QString, QString>));
constexpr qint64 kTextCharacterCost = 6;
constexpr qint64 kReaderCostPerByte = 4;

}  // namespace

// Fails with a readable reason in *error; out is filled only on success, apart from what
// outOfMemory leaves behind.
bool parseEnvelope(const QByteArray& body, Envelope* out, QString* error, const RowHandler& rows, MemoryShare* memory)
{
    // Envelopes are UTF-8, and wholly so: a byte sequence that is not UTF-8
    // is refused rather than read with replacement characters.
    if (!validUtf8(body)) {
        *error = QStringLiteral("o envelope não está em UTF-8");
        return false;
    }
    // Runs before the reader, so the attribute limit holds whatever the reader does later.
    if (!attributesBounded(body)) {
        *error = QStringLiteral("elemento com atributos demais");
        return false;
    }
    // A fetch's rows are read apart; the XML reader reads the rest.
    const RowsRegion region = rows ? RowsRegion(body) : RowsRegion(QByteArray());
    // Without rows to hand over (a request on the server), the reader gets
    // the envelope a megabyte at a time: it decodes what it is given, and a
    // whole large body decoded at once would cost twice its size again.
    const bool piecewise = !rows;
    QXmlStreamReader r;
    qsizetype fed = 0;
    constexpr qsizetype kPiece = 1024 * 1024;
    SharedNames names;
    // With no MemoryShare every charge succeeds.
    auto charge = [&](qint64 bytes) { return !memory || memory->take(bytes); };
    // The reader's buffers are charged once, for at most one piece.
    if (!charge(kReaderCostPerByte * std::min(body.size(), kPiece))) {
        *error = QStringLiteral("memória insuficiente para ler o envelope");
        return false;
    }
    // Adds the next megabyte; false once the whole body has been given.
    auto feed = [&] {
        if (fed >= body.size()) return false;
        r.addData(body.mid(fed, kPiece));
        fed += kPiece;
        return true;
    };
    if (piecewise) feed();
    else r.addData(region.found() ? region.outside(body) : body);
    std::vector<Node> stack;
    bool rowsRead = false;
    Node root;
    bool haveRoot = false;
    int nodes = 0;
    auto fail = [&](const QString& why) {
        *error = why;
        return false;
    };
    // Stopped for memory: `out` gets what was read whole before, the
    // session and the operation with the children that ended, so that the
    // refusal can reach the transaction the request was part of.
    auto outOfMemory = [&] {
        out->session.clear();
        out->body = Node();
        if (!stack.empty() && stack[0].is(kSoapNamespace, u"Envelope")) {
            for (const Node& c : stack[0].children) {
                if (!c.is(kSoapNamespace, u"Header")) continue;
                for (const Node& h : c.children) {
                    QString session;
                    if (h.is(kNamespace, u"Session") && h.children.empty() && unescape(h.text, &session)) {
                        out->session = session;
                    }
                }
            }
        }
        if (stack.size() >= 3 && stack[1].is(kSoapNamespace, u"Body")) {
            out->body.ns = stack[2].ns;
            out->body.name = stack[2].name;
            out->body.children = std::move(stack[2].children);
        }
        return fail(QStringLiteral("memória insuficiente para ler o envelope"));
    };

    while (true) {
        if (r.atEnd()) {
            // Running out of data before the end, with more of the body left, means the next piece
            // must be fed; any other stop ends the loop.
            if (piecewise && r.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed()) continue;
            break;
        }
        switch (r.readNext()) {
        case QXmlStreamReader::StartDocument:
            // The bytes were checked as UTF-8: a declaration of another
            // encoding would have the reader decode them otherwise.
            if (!r.documentEncoding().isEmpty() &&
                r.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
                return fail(QStringLiteral("o envelope declara a codificação %1; só UTF-8 é aceita")
                                .arg(r.documentEncoding().left(40)));
            }
            break;
        // Comments are passed over; DTDs, processing instructions and entity references fail at
        // once.
        case QXmlStreamReader::Comment:
            break;
        case QXmlStreamReader::DTD:
            return fail(QStringLiteral("DTD não é aceita"));
        case QXmlStreamReader::ProcessingInstruction:
            return fail(QStringLiteral("instrução de processamento não é aceita"));
        case QXmlStreamReader::EntityReference:
            return fail(QStringLiteral("entidade desconhecida"));
        case QXmlStreamReader::StartElement: {
            // A second root element is refused.
            if (haveRoot && stack.empty()) return fail(QStringLiteral("conteúdo após o envelope"));
            if (int(stack.size()) >= kMaxDepth) return fail(QStringLiteral("aninhamento profundo demais"));
            // Counted before the node is built, so the 200001st element is refused with nothing
            // allocated for it.
            if (++nodes > kMaxNodes) return fail(QStringLiteral("envelope grande demais"));
            Node n;
            qint64 cost = kNodeCost;
            bool allocated = false;
            n.ns = names.get(r.namespaceUri(), &allocated);
            if (allocated) cost += stringCost(n.ns.size());
            n.name = names.get(r.name(), &allocated);
            if (allocated) cost += stringCost(n.name.size());
            const QXmlStreamAttributes attributes = r.attributes();
            if (!attributes.isEmpty()) {
                n.attributes.reserve(size_t(attributes.size()));
                // The attribute vector's own block, estimated at 48 bytes, plus one pair per
                // attribute.
                cost += 48 + kAttributeCost * attributes.size();
            }
            for (const auto& a : attributes) {
                // Namespaced attributes are named {namespace}name.
                QString key;
                if (a.namespaceUri().isEmpty()) {
                    key = names.get(a.name(), &allocated);
                    if (allocated) cost += stringCost(key.size());
                } else {
                    key = QLatin1Char('{') + a.namespaceUri().toString() + QLatin1Char('}') + a.name().toString();
                    cost += stringCost(key.size());
                }
                // Values are shared too: the same short value repeated over many elements costs
                // one string.
                QString value = names.get(a.value(), &allocated);
                // The value is copied again when it is read (unescaped).
                if (allocated) cost += 2 * stringCost(value.size());
                n.attributes.emplace_back(std::move(key), std::move(value));
            }
            if (!charge(cost)) return outOfMemory();
            // The rows of a fetch are handed over one by one.
            if (rows && n.name == QLatin1String("rows") && n.ns.isEmpty() && stack.size() == 3) {
                Node& parent = stack.back();
                if (region.found()) {
                    // In the reduced body the reader sees <rows/>, a start followed at once by its
                    // end.
                    if (r.readNext() != QXmlStreamReader::EndElement) return fail(QStringLiteral("linha inválida"));
                    if (!region.read(body, parent, rows, error)) return false;
                    rowsRead = true;
                    // The rows node is kept without children or text, so the operation still shows
                    // that rows were present.
                    parent.children.push_back(std::move(n));
                    break;
                }
                // Without a region the reader reads the <r> elements; white space and comments
                // between them are allowed.
                while (true) {
                    const auto t = r.readNext();
                    if (t == QXmlStreamReader::EndElement) break;
                    if (t == QXmlStreamReader::Characters && r.isWhitespace()) continue;
                    if (t == QXmlStreamReader::Comment) continue;
                    if (t != QXmlStreamReader::StartElement || r.name() != QLatin1String("r") ||
                        !r.namespaceUri().isEmpty()) {
                        if (r.hasError()) return fail(r.errorString());
                        return fail(QStringLiteral("linha inválida"));
                    }
                    // ErrorOnUnexpectedElement makes a child element inside <r> an error instead
                    // of dropping its tags.
                    const QByteArray line = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).toUtf8();
                    if (r.hasError()) return fail(r.errorString());
                    if (!rows(parent, QByteArrayView(line), error)) return false;
                }
                // Text the rows element collected is dropped, as in the region path.
                n.text.clear();
                parent.children.push_back(std::move(n));
                break;
            }
            stack.push_back(std::move(n));
            break;
        }
        case QXmlStreamReader::Characters:
            // Only white space may appear outside the root element.
            if (stack.empty()) {
                if (!r.isWhitespace()) return fail(QStringLiteral("texto fora do envelope"));
                break;
            }
            if (!charge(kTextCharacterCost * r.text().size())) return outOfMemory();
            // Text can arrive in several pieces, so the first is taken shared and later ones are
            // appended.
            if (stack.back().text.isEmpty()) {
                bool allocated = false;
                stack.back().text = names.get(r.text(), &allocated);
            } else {
                stack.back().text += r.text();
            }
            break;
        case QXmlStreamReader::EndElement: {
            Node n = std::move(stack.back());
            stack.pop_back();
            // An element with children may have only white space as its text, which is then
            // dropped.
            if (!n.children.empty()) {
                if (!n.text.trimmed().isEmpty()) return fail(QStringLiteral("texto misturado a elementos em <%1>").arg(n.name));
                n.text.clear();
            }
            if (stack.empty()) {
                root = std::move(n);
                haveRoot = true;
            } else {
                stack.back().children.push_back(std::move(n));
            }
            break;
        }
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::NoToken:
        case QXmlStreamReader::Invalid:
            break;
        }
    }
    if (r.hasError()) return fail(r.errorString());
    if (!haveRoot) return fail(QStringLiteral("envelope vazio"));
    // A region found but never read means the rows were not at the expected depth, for example
    // inside the header.
    if (region.found() && !rowsRead) return fail(QStringLiteral("linhas fora do lugar"));

    if (!root.is(kSoapNamespace, u"Envelope")) return fail(QStringLiteral("o elemento raiz não é um envelope SOAP 1.1"));
    const Node* header = nullptr;
    Node* soapBody = nullptr;
    // At most one Header, and only before the Body; exactly one Body; anything else in the
    // envelope fails.
    for (Node& c : root.children) {
        if (c.is(kSoapNamespace, u"Header") && !header && !soapBody) header = &c;
        else if (c.is(kSoapNamespace, u"Body") && !soapBody) soapBody = &c;
        else return fail(QStringLiteral("elemento inesperado <%1> no envelope").arg(c.name));
    }
    if (!soapBody) return fail(QStringLiteral("envelope sem corpo"));
    if (!root.text.trimmed().isEmpty()) return fail(QStringLiteral("texto solto no envelope"));
    out->session.clear();
    if (header) {
        for (const Node& h : header->children) {
            // A Session header sets the session; another header marked mustUnderstand="1" is
            // refused, others are ignored.
            if (h.is(kNamespace, u"Session") && h.children.empty()) {
                QString s;
                if (!unescape(h.text, &s)) return fail(QStringLiteral("sessão inválida"));
                out->session = s;
                continue;
            }
            const QString must =
                h.attribute(QLatin1Char('{') + QLatin1String(kSoapNamespace) + QStringLiteral("}mustUnderstand"));
            if (must == QLatin1String("1")) return fail(QStringLiteral("cabeçalho <%1> não compreendido").arg(h.name));
        }
    }
    // The body must hold exactly one operation element.
    if (soapBody->children.size() != 1) return fail(QStringLiteral("o corpo deve conter um elemento"));
    // Moved, not copied: a copy of a large operation would hold its
    // elements twice.
    out->body = std::move(soapBody->children.front());
    return true;
}

// Appends to *out through a QBuffer, so *out must outlive the writer; the envelope, the optional
// header and the opened Body are written here.
EnvelopeWriter::EnvelopeWriter(QByteArray* out, const QString& session)
    : m_device(std::make_unique<QBuffer>(out))
{
    // The writer writes through this device at once, so raw text can go in
    // between its elements.
    m_device->open(QIODevice::WriteOnly | QIODevice::Append);
    m_xml = std::make_unique<QXmlStreamWriter>(m_device.get());
    QXmlStreamWriter& w = *m_xml;
    w.setAutoFormatting(false);
    w.writeStartDocument();
    w.writeNamespace(QLatin1String(kSoapNamespace), QStringLiteral("s"));
    w.writeNamespace(QLatin1String(kNamespace), QStringLiteral("v"));
    w.writeStartElement(QLatin1String(kSoapNamespace), QStringLiteral("Envelope"));
    // An empty session writes no Header at all.
    if (!session.isEmpty()) {
        w.writeStartElement(QLatin1String(kSoapNamespace), QStringLiteral("Header"));
        w.writeTextElement(QLatin1String(kNamespace), QStringLiteral("Session"), escape(session));
        w.writeEndElement();
    }
    w.writeStartElement(QLatin1String(kSoapNamespace), QStringLiteral("Body"));
}

EnvelopeWriter::~EnvelopeWriter() = default;

// Opens the operation in the program's namespace; finish closes it with everything else still
// open.
void EnvelopeWriter::beginOperation(const QString& name)
{
    m_xml->writeStartElement(QLatin1String(kNamespace), name);
}

// Writes an un-namespaced child element whose text is escaped with the wire's escapes.
void EnvelopeWriter::textElement(const QString& name, const QString& text)
{
    m_xml->writeTextElement(name, escape(text));
}

void EnvelopeWriter::writeRaw(const QByteArray& xmlText)
{
    // Writing empty characters closes a pending start tag with '>', so the raw bytes land inside
    // the element and not inside its tag.
    m_xml->writeCharacters(QString());  // ends a start tag still open
    // The bytes are written as they are, unchecked: they must already be well-formed XML text.
    m_device->write(xmlText);
}

void EnvelopeWriter::finish()
{
    // Calling finish twice writes nothing more.
    if (m_finished) return;
    m_finished = true;
    m_xml->writeEndDocument();  // closes every open element
}

// Builds a complete SOAP 1.1 fault: the code tells client from server, faultstring holds a cleaned
// readable text, and the detail's Error element holds the kind, the nonzero codes and the exact
// message escaped.
QByteArray faultEnvelope(bool clientFault, const QString& message, FaultKind kind, long gdsCode, int sqlCode)
{
    QByteArray out;
    EnvelopeWriter env(&out);
    QXmlStreamWriter& w = env.xml();
    w.writeStartElement(QLatin1String(kSoapNamespace), QStringLiteral("Fault"));
    w.writeTextElement(QStringLiteral("faultcode"), clientFault ? QStringLiteral("s:Client") : QStringLiteral("s:Server"));
    // The readable text for any SOAP tool; the exact one is in the detail.
    QString readable = message;
    // Surrogate pairs are kept; controls other than newline and tab, noncharacters and lone
    // surrogates become spaces, so "a\x01b" reads "a b".
    for (qsizetype i = 0; i < readable.size(); ++i) {
        const char16_t c = readable[i].unicode();
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < readable.size() && readable[i + 1].isLowSurrogate();
        if (pair) {
            ++i;
        } else if ((c < 0x20 && c != u'\n' && c != u'\t') || c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            readable[i] = QLatin1Char(' ');
        }
    }
    w.writeTextElement(QStringLiteral("faultstring"), readable);
    w.writeStartElement(QStringLiteral("detail"));
    w.writeStartElement(QLatin1String(kNamespace), QStringLiteral("Error"));
    // Each FaultKind other than the three named ones is written as "other".
    const char* k = kind == FaultKind::Database ? "database"
                    : kind == FaultKind::Firebird ? "firebird"
                    : kind == FaultKind::DataSet  ? "dataset"
                                                  : "other";
    w.writeAttribute(QStringLiteral("kind"), QLatin1String(k));
    // A zero code is left out rather than written as "0".
    if (gdsCode) w.writeAttribute(QStringLiteral("gds"), QString::number(gdsCode));
    if (sqlCode) w.writeAttribute(QStringLiteral("sqlcode"), QString::number(sqlCode));
    // The exact message goes through the wire's escapes, which the reader can undo with unescape.
    w.writeCharacters(escape(message));
    env.finish();
    return out;
}

}  // namespace vitaro::remote::wire
