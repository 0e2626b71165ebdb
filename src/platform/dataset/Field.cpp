/*
 * Moves values between a field and its dataset, in both directions. Reads go through the owning
 * DataSet by the field's index, and writes run through convert before DataSet::setFieldValue
 * stores them. convertValue is the one conversion routine: assigning is true for values set by
 * code or typed by the user, which turns on truncation and the date checks, and false for fetched
 * values. The as* readers read the stored value according to the field's type, with NULL giving
 * zero, empty text or a null date, and text columns parsed. displayTextOf borrows the display
 * formatting for a value that is not in the current record.
 */
#include "platform/dataset/Field.h"

#include "platform/dataset/DataSet.h"
#include "platform/firebird/Firebird.h"
#include "platform/dataset/Format.h"
#include "platform/system/Clock.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace vitaro::dataset {

// Each setting that holds a value replaces the definition's member; a setting left unset keeps
// whatever the definition already carried.
void FieldSettings::applyTo(FieldDef& def) const
{
    if (required) def.required = *required;
    if (inWhere) def.inWhere = *inWhere;
    if (editMask) def.editMask = *editMask;
    if (displayFormat) def.displayFormat = *displayFormat;
    if (currency) def.currency = *currency;
    if (displayLabel) def.displayLabel = *displayLabel;
    if (caption) def.caption = *caption;
    if (notAfterToday) def.notAfterToday = *notAfterToday;
}

// Returns the first non-empty of caption, display label and name: a field with no caption but a
// label "Código" shows "Código".
QString Field::caption() const
{
    if (!m_def.caption.isEmpty()) return m_def.caption;
    if (!m_def.displayLabel.isEmpty()) return m_def.displayLabel;
    return m_def.name;
}

bool Field::isNumeric() const
{
    switch (m_def.type) {
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt: case FieldType::Float:
    case FieldType::Numeric:
        return true;
    default:
        return false;
    }
}

// value() is an invalid QVariant when the field has no dataset; both that and a null variant count
// as NULL.
bool Field::isNull() const
{
    const QVariant v = value();
    return v.isNull() || !v.isValid();
}

QVariant Field::value() const
{
    // m_override is set only inside displayTextOf and wins over the dataset, so the formatting
    // code reads the supplied value instead of the current record's.
    if (m_override) return *m_override;
    return m_ds ? m_ds->fieldValue(m_index) : QVariant();
}

QString Field::displayTextOf(const QVariant& value) const
{
    // The override points at the caller's value only while displayText runs. The catch clears it
    // before rethrowing, so a formatting error cannot leave the field reading through a pointer to
    // a value that is gone.
    m_override = &value;
    try {
        QString text = displayText();
        m_override = nullptr;
        return text;
    } catch (...) {
        m_override = nullptr;
        throw;
    }
}
// Without a dataset this yields an invalid QVariant, the same as value().
QVariant Field::oldValue() const { return m_ds ? m_ds->fieldOldValue(m_index) : QVariant(); }

namespace {

QString timeText(const QTime& t) { return t.toString(QStringLiteral("hh:mm")); }

// True when the text has only spaces, mask filler and separators, such as "__/__/____" from an
// empty masked edit; an empty string is also blank. convertValue and the date and time readers
// take that as NULL.
bool blankMaskText(const QString& s)
{
    for (QChar c : s) {
        if (!c.isSpace() && c != QLatin1Char('_') && c != QLatin1Char('/') && c != QLatin1Char(':') &&
            c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

// Day comes first, in d/m/yy or dd/mm/yyyy form. A two-digit year pivots at 50: "5/3/49" gives
// 2049 and "5/3/50" gives 1950. ok stays false when the pattern fails or QDate rejects the day, as
// for "31/02/24".
QDate parseDate(const QString& input, bool* ok)
{
    const QString s = input.trimmed();
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const auto m = re.match(s);
    *ok = false;
    if (!m.hasMatch()) return {};
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) year += year < 50 ? 2000 : 1900;
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    *ok = d.isValid();
    return d;
}

// Seconds are optional and default to 0; QTime rejects an hour above 23 or a minute above 59, so
// "24:00" leaves ok false.
QTime parseTime(const QString& input, bool* ok)
{
    const QString s = input.trimmed();
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const auto m = re.match(s);
    *ok = false;
    if (!m.hasMatch()) return {};
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    *ok = t.isValid();
    return t;
}

// The earliest date a user may type: anything before is a slip of the
// keyboard (01/01/0001), never a date of this system's records.
const QDate kPrimeiraData(1900, 1, 1);

}  // namespace

// A typed date that converts but that nobody can mean: before 1900, or
// later than today where the field says so (a birth date).
void Field::checkTypedDate(const QDate& d, const QString& typed) const
{
    const QString f = QStringLiteral("dd/MM/yyyy");
    if (d < kPrimeiraData) {
        throw DataSetError(QStringLiteral("'%1' não é uma data válida: digite uma data a partir de %2.")
                               .arg(typed.trimmed(), kPrimeiraData.toString(f)));
    }
    // today() is read at each check, so the upper limit moves with the system clock.
    if (m_def.notAfterToday && d > system::today()) {
        throw DataSetError(QStringLiteral("'%1' não é uma data válida para %2: digite uma data até hoje, %3.")
                               .arg(typed.trimmed(), caption(), system::today().toString(f)));
    }
}

QVariant Field::convert(const QVariant& v) const
{
    // Used for assigned values, where text longer than the field is cut and typed dates must be
    // plausible.
    return convertValue(v, true);
}

QVariant Field::convertFetched(const QVariant& v) const
{
    // Used for values coming from the database: text is kept whole and no date check runs.
    return convertValue(v, false);
}

namespace {

[[noreturn]] void notInteger(const QString& shown)
{
    // The message shows the caller's original text or value, not the number parsed from it.
    throw DataSetError(QStringLiteral("'%1' não é um valor inteiro válido").arg(shown));
}

[[noreturn]] void notNumber(const QString& shown)
{
    throw DataSetError(QStringLiteral("'%1' não é um valor numérico válido").arg(shown));
}

// An integer that the field's column can hold; anything else would be stored
// wrapped around (99999999999 in an INTEGER) or refused by the database later.
QVariant integerOf(qlonglong n, FieldType type, const QString& shown)
{
    // SmallInt and Integer come back as int after a range check, so 40000 in a SmallInt throws;
    // LargeInt, the default branch, takes any qlonglong.
    switch (type) {
    case FieldType::SmallInt:
        if (n < -32768 || n > 32767) notInteger(shown);
        return int(n);
    case FieldType::Integer:
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max()) notInteger(shown);
        return int(n);
    default:
        return n;
    }
}

// A double that fits a 64-bit integer once rounded.
bool integralRange(double x)
{
    // 9.2e18 lies just under 2^63, so llround on a value that passes cannot overflow; NaN and the
    // infinities fail isfinite.
    return std::isfinite(x) && std::fabs(x) < 9.2e18;
}

}  // namespace

QVariant Field::convertValue(const QVariant& v, bool assigning) const
{
    // NULL or invalid input gives an invalid QVariant for every type. Blank text gives NULL for
    // the numeric, date, time and boolean types but stays "" for string types.
    if (v.isNull() || !v.isValid()) return {};
    const int tid = v.userType();
    const bool isText = tid == QMetaType::QString;
    const QString text = isText ? v.toString() : QString();
    switch (m_def.type) {
    case FieldType::String: case FieldType::FixedChar: case FieldType::Memo: {
        QString s;
        if (tid == QMetaType::QDate) s = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        else if (tid == QMetaType::QTime) s = timeText(v.toTime());
        else if (tid == qMetaTypeId<system::Decimal>()) s = plainNumber(v.value<system::Decimal>());
        else if (tid == QMetaType::Double) s = plainNumber(v.toDouble());
        else s = v.toString();
        // Typed text is cut to the field; what the database holds is kept whole.
        if (assigning && m_def.type != FieldType::Memo && m_def.size > 0 && s.size() > m_def.size) s.truncate(m_def.size);
        // This runs on fetched values as well as assigned ones, after any truncation; a non-empty
        // result is the character named in the error.
        if (const QString c = firebird::characterOutsideCharset(s); !c.isEmpty()) {
            throw DataSetError(QStringLiteral("O caractere \"%1\" não pode ser gravado no campo '%2'.").arg(c, name()));
        }
        return s;
    }
    // Text must be a plain integer, so "4.5" or "12,5" throws. A double is rounded with llround,
    // so 2.5 becomes 3, and a bool counts as 1 or 0.
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt: {
        qlonglong n = 0;
        if (isText) {
            const QString t = text.trimmed();
            if (t.isEmpty()) return {};
            bool ok = false;
            n = t.toLongLong(&ok);
            if (!ok) notInteger(text);
        } else if (tid == qMetaTypeId<system::Decimal>()) {
            n = v.value<system::Decimal>().rescaled(0).units;
        } else if (tid == QMetaType::Double || tid == QMetaType::Float) {
            const double x = v.toDouble();
            if (!integralRange(x)) notInteger(v.toString());
            n = std::llround(x);
        } else if (tid == QMetaType::Bool) {
            n = v.toBool() ? 1 : 0;
        } else {
            bool ok = false;
            n = v.toLongLong(&ok);
            if (!ok) notInteger(v.toString());
        }
        // The range check reports the original text when the input was text.
        return integerOf(n, m_def.type, isText ? text : v.toString());
    }
    // Text is first validated with Decimal::parse at 9 places, which also decides whether it is a
    // number at all. The text is then converted again with ',' turned into '.' so the double keeps
    // full precision, and the Decimal is only a fallback when that conversion fails.
    case FieldType::Float: {
        double x = 0;
        if (isText) {
            QString t = text.trimmed();
            if (t.isEmpty()) return {};
            system::Decimal d;
            if (!system::Decimal::parse(t, 9, &d)) notNumber(text);
            bool ok = false;
            x = t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ok) x = d.toDouble();
        } else if (tid == qMetaTypeId<system::Decimal>()) {
            x = v.value<system::Decimal>().toDouble();
        } else {
            bool ok = false;
            x = v.toDouble(&ok);
            if (!ok) notNumber(v.toString());
        }
        // Rejects infinities and NaN that came in as doubles.
        if (!std::isfinite(x)) notNumber(v.toString());
        return x;
    }
    // The result is always a Decimal at the field's scale, whatever the input type.
    case FieldType::Numeric: {
        system::Decimal d;
        if (tid == qMetaTypeId<system::Decimal>()) {
            const system::Decimal in = v.value<system::Decimal>();
            // Widening the scale multiplies: refuse what would not fit.
            if (in.scale < m_def.scale) {
                // For example, a scale-2 value going into a scale-4 field needs f = 100, so units
                // above max/100 (about 9.22e16) throw instead of overflowing.
                const qint64 f = system::Decimal::pow10(m_def.scale - in.scale);
                if (in.units > std::numeric_limits<qint64>::max() / f || in.units < std::numeric_limits<qint64>::min() / f) {
                    notNumber(in.toString(QLatin1Char(',')));
                }
            }
            d = in.rescaled(m_def.scale);
        } else if (isText) {
            if (text.trimmed().isEmpty()) return {};
            if (!system::Decimal::parse(text, m_def.scale, &d)) notNumber(text);
        } else if (tid == QMetaType::Double || tid == QMetaType::Float) {
            const double x = v.toDouble();
            // The check is on x scaled by 10^scale: with scale 2, x = 1e17 becomes 1e19, which is
            // out of range and throws.
            if (!integralRange(x * double(system::Decimal::pow10(m_def.scale)))) notNumber(v.toString());
            d = system::Decimal::fromDouble(x, m_def.scale);
        } else {
            bool ok = false;
            // A bool counts as 1 or 0 without needing ok; any other type must convert to a long
            // long. The integer is then checked against the same overflow limit that multiplying
            // by 10^scale would hit.
            const qlonglong n = tid == QMetaType::Bool ? (v.toBool() ? 1 : 0) : v.toLongLong(&ok);
            if (tid != QMetaType::Bool && !ok) notNumber(v.toString());
            const qint64 f = system::Decimal::pow10(m_def.scale);
            if (n > std::numeric_limits<qint64>::max() / f || n < std::numeric_limits<qint64>::min() / f) notNumber(v.toString());
            d = system::Decimal{n, 0}.rescaled(m_def.scale);
        }
        return QVariant::fromValue(d);
    }
    case FieldType::Date: {
        // An invalid QDate becomes NULL and a QDateTime keeps only its date. Text is parsed and,
        // when assigning, checked for plausibility; any other type throws.
        if (tid == QMetaType::QDate) return v.toDate().isValid() ? v : QVariant();
        if (tid == QMetaType::QDateTime) return v.toDateTime().date();
        if (isText) {
            if (blankMaskText(text)) return {};
            bool ok = false;
            const QDate d = parseDate(text, &ok);
            if (!ok) throw DataSetError(QStringLiteral("'%1' não é uma data válida").arg(text));
            if (assigning) checkTypedDate(d, text);
            return d;
        }
        throw DataSetError(QStringLiteral("'%1' não é uma data válida").arg(v.toString()));
    }
    case FieldType::Time: {
        // Like the date branch, but with no plausibility check on the value.
        if (tid == QMetaType::QTime) return v.toTime().isValid() ? v : QVariant();
        if (tid == QMetaType::QDateTime) return v.toDateTime().time();
        if (isText) {
            if (blankMaskText(text)) return {};
            bool ok = false;
            const QTime t = parseTime(text, &ok);
            if (!ok) throw DataSetError(QStringLiteral("'%1' não é uma hora válida").arg(text));
            return t;
        }
        throw DataSetError(QStringLiteral("'%1' não é uma hora válida").arg(v.toString()));
    }
    case FieldType::DateTime: {
        if (tid == QMetaType::QDateTime) return v;
        if (tid == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
        // Date and time split at the first space. "5/3/2024 14:30" gives both parts, a date alone
        // gives midnight, and a time part that fails to parse throws the combined message. Only
        // the date part goes through the typed-date check.
        if (isText) {
            if (blankMaskText(text)) return {};
            const QString t = text.trimmed();
            const int sp = int(t.indexOf(QLatin1Char(' ')));
            bool ok = false;
            const QDate d = parseDate(sp < 0 ? t : t.left(sp), &ok);
            if (ok && assigning) checkTypedDate(d, sp < 0 ? t : t.left(sp));
            if (ok) {
                if (sp < 0) return QDateTime(d, QTime(0, 0));
                bool tok = false;
                const QTime tm = parseTime(t.mid(sp + 1), &tok);
                if (tok) return QDateTime(d, tm);
            }
            throw DataSetError(QStringLiteral("'%1' não é uma data e hora válida").arg(text));
        }
        throw DataSetError(QStringLiteral("'%1' não é uma data e hora válida").arg(v.toString()));
    }
    case FieldType::Boolean: {
        if (isText) {
            const QString t = text.trimmed().toUpper();
            if (t.isEmpty()) return {};
            // Y, S, TRUE and 1 are true, compared trimmed and upper-cased; any other non-blank
            // text is false. Non-text values use QVariant::toBool.
            return t == QLatin1String("Y") || t == QLatin1String("S") || t == QLatin1String("TRUE") || t == QLatin1String("1");
        }
        return v.toBool();
    }
    case FieldType::Blob:
        return v.toByteArray();
    }
    // Reached only for a type that none of the cases above handle.
    return v;
}

// Dates and times come out as dd/MM/yyyy and hh:mm, the forms parseDate and parseTime read back.
// Time drops its seconds, while DateTime keeps them.
QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull() || !v.isValid()) return {};
    switch (m_def.type) {
    case FieldType::Date: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::Time: return timeText(v.toTime());
    case FieldType::DateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case FieldType::Numeric: return plainNumber(v.value<system::Decimal>());
    case FieldType::Float: return plainNumber(v.toDouble());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob: return QString::fromLatin1(v.toByteArray());
    default: return v.toString();
    }
}

int Field::asInteger() const { return int(asLargeInt()); }

// NULL reads 0, Numeric is rescaled to 0 places and Float is rounded with llround; a text column
// must hold a plain integer or this throws.
qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (v.isNull() || !v.isValid()) return 0;
    if (m_def.type == FieldType::Numeric) return v.value<system::Decimal>().rescaled(0).units;
    if (m_def.type == FieldType::Float) return std::llround(v.toDouble());
    if (isText()) {
        // An empty text reads as 0, like NULL ("" in a numeric text column).
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) return 0;
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (!ok) throw DataSetError(QStringLiteral("'%1' não é um valor inteiro válido").arg(v.toString()));
        return n;
    }
    return v.toLongLong();
}

// Text columns go through Decimal::parse at 9 places before the conversion to double; NULL and
// blank text read 0.0.
double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull() || !v.isValid()) return 0.0;
    if (m_def.type == FieldType::Numeric) return v.value<system::Decimal>().toDouble();
    if (isText()) {
        if (v.toString().trimmed().isEmpty()) return 0.0;
        system::Decimal d;
        if (!system::Decimal::parse(v.toString(), 9, &d)) {
            throw DataSetError(QStringLiteral("'%1' não é um valor numérico válido").arg(v.toString()));
        }
        return d.toDouble();
    }
    return v.toDouble();
}

system::Decimal Field::asDecimal(int scale) const
{
    const QVariant v = value();
    // Without an explicit scale, a Numeric keeps its own scale and every other type uses 4: an
    // Integer holding 7 gives units 70000 at scale 4.
    const int s = scale >= 0 ? scale : (m_def.type == FieldType::Numeric ? m_def.scale : 4);
    if (v.isNull() || !v.isValid()) return system::Decimal{0, s};
    if (m_def.type == FieldType::Numeric) return v.value<system::Decimal>().rescaled(s);
    if (m_def.type == FieldType::Float) return system::Decimal::fromDouble(v.toDouble(), s);
    if (isText()) {
        if (v.toString().trimmed().isEmpty()) return system::Decimal{0, s};
        system::Decimal d;
        if (!system::Decimal::parse(v.toString(), s, &d)) {
            throw DataSetError(QStringLiteral("'%1' não é um valor numérico válido").arg(v.toString()));
        }
        return d;
    }
    return system::Decimal{v.toLongLong(), 0}.rescaled(s);
}

QDate Field::asDate() const
{
    const QVariant v = value();
    // NULL, and blank masked text in a text column, both read as nullDate(); text that fails to
    // parse throws.
    if (v.isNull() || !v.isValid()) return nullDate();
    if (m_def.type == FieldType::DateTime) return v.toDateTime().date();
    if (isText()) {
        if (blankMaskText(v.toString())) return nullDate();
        bool ok = false;
        const QDate d = parseDate(v.toString(), &ok);
        if (!ok) throw DataSetError(QStringLiteral("'%1' não é uma data válida").arg(v.toString()));
        return d;
    }
    return v.toDate();
}

QTime Field::asTime() const
{
    const QVariant v = value();
    // NULL and blank masked text read as midnight.
    if (v.isNull() || !v.isValid()) return QTime(0, 0);
    if (m_def.type == FieldType::DateTime) return v.toDateTime().time();
    if (isText()) {
        if (blankMaskText(v.toString())) return QTime(0, 0);
        bool ok = false;
        const QTime t = parseTime(v.toString(), &ok);
        if (!ok) throw DataSetError(QStringLiteral("'%1' não é uma hora válida").arg(v.toString()));
        return t;
    }
    return v.toTime();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    // A Date field gets midnight for its time, and a Time field gets nullDate() for its date.
    if (v.isNull() || !v.isValid()) return QDateTime(nullDate(), QTime(0, 0));
    if (m_def.type == FieldType::Date) return QDateTime(v.toDate(), QTime(0, 0));
    if (m_def.type == FieldType::Time) return QDateTime(nullDate(), v.toTime());
    return v.toDateTime();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull() || !v.isValid()) return false;
    if (isText()) {
        const QString t = v.toString().trimmed().toUpper();
        // Only Y, S and TRUE count as true for text, compared trimmed and upper-cased; any other
        // text and NULL are false.
        return t == QLatin1String("Y") || t == QLatin1String("S") || t == QLatin1String("TRUE");
    }
    return v.toBool();
}

QString Field::displayText() const
{
    const QVariant v = value();
    if (v.isNull() || !v.isValid()) return {};
    if (isNumeric()) {
        // Floats of magnitude 1e17 or more skip decimal formatting and show asString. Other
        // numbers become a Decimal, where currency wins over displayFormat and rounds to 2 places.
        if (m_def.type == FieldType::Float && std::fabs(v.toDouble()) >= 1e17) return asString();
        const system::Decimal d = m_def.type == FieldType::Float ? decimalFromDouble(v.toDouble()) : asDecimal();
        if (m_def.currency) return formatCurrency(d.rescaled(2));
        if (!m_def.displayFormat.isEmpty()) return formatNumber(d, m_def.displayFormat);
        return asString();
    }
    // A display format for a date or time is applied through asDateTime, so a Time field is
    // formatted together with nullDate() as its date.
    if (!m_def.displayFormat.isEmpty() &&
        (m_def.type == FieldType::Date || m_def.type == FieldType::Time || m_def.type == FieldType::DateTime)) {
        return formatDateTime(asDateTime(), m_def.displayFormat);
    }
    return asString();
}

QString Field::editText() const
{
    const QVariant v = value();
    if (v.isNull() || !v.isValid()) return {};
    // A currency Numeric is edited as a bare "0.00" number rather than through formatCurrency.
    if (m_def.type == FieldType::Numeric && m_def.currency) return formatNumber(asDecimal(), QStringLiteral("0.00"));
    return asString();
}

void Field::setValue(const QVariant& v)
{
    if (!m_ds) throw DataSetError(QStringLiteral("O campo '%1' não pertence a um conjunto de dados").arg(name()));
    // The conversion runs before the dataset sees the value, so a conversion error throws and
    // leaves the record untouched.
    m_ds->setFieldValue(m_index, convert(v));
}

void Field::setAsString(const QString& text)
{
    // Text takes the same path as setValue, so it is parsed and checked as assigned input.
    setValue(text);
}

}  // namespace vitaro::dataset
