/*
 * Turns decimals and doubles into Brazilian display text through patterns with positive, negative
 * and zero sections, reads typed numbers back into decimals, and renders dates from patterns in
 * the DD/MM/YYYY letter style. formatNumber picks a section and hands it to formatSection, which
 * rounds the absolute value to that section's decimals; the double overload passes through
 * decimalFromDouble first. formatDateTime translates each pattern once per thread, writes the two
 * common list patterns by hand and gives the rest to a pt-BR locale.
 */
#include "platform/dataset/Format.h"

#include <QByteArrayView>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vitaro::dataset {

namespace {

// Puts a dot before each full group of three digits counted from the right: "1234567" gives
// "1.234.567".
QString groupDigits(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char('.');
        out += digits[i];
    }
    return out;
}

// The span from the first to the last of 0 # . , holds the number, and whatever stands around it
// is kept as it is; a section with none of them comes back unchanged. shownZero tells whether the
// value rounded to zero.
QString formatSection(const system::Decimal& absValue, const QString& section, bool* shownZero = nullptr)
{
    if (shownZero) *shownZero = true;
    // Locate the digit placeholders; what stands before and after them is literal.
    int firstPh = -1, lastPh = -1;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (firstPh < 0) firstPh = i;
            lastPh = i;
        }
    }
    if (firstPh < 0) return section;
    const QString prefix = section.left(firstPh);
    const QString suffix = section.mid(lastPh + 1);
    const QString body = section.mid(firstPh, lastPh - firstPh + 1);
    // Before the first dot, a comma anywhere asks for grouping and each 0 is a digit always shown;
    // after it, each 0 is a decimal always shown and each # one shown only when not zero:
    // "#,##0.00" gives minInt 1, minFrac 2, maxFrac 2.
    const int dot = int(body.indexOf(QLatin1Char('.')));
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString fracPart = dot < 0 ? QString() : body.mid(dot + 1);
    const bool grouping = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int minFrac = int(fracPart.count(QLatin1Char('0')));
    const int maxFrac = minFrac + int(fracPart.count(QLatin1Char('#')));

    const system::Decimal rounded = absValue.rescaled(maxFrac);
    if (shownZero) *shownZero = rounded.units == 0;
    // The rescaled units carry maxFrac decimals, so dividing by 10^maxFrac splits them at the
    // point: 1234,567 in "#,##0.00" is 123457, whole 1234 and decimals "57", shown "1.234,57".
    const qint64 div = system::Decimal::pow10(maxFrac);
    QString intDigits = QString::number(rounded.units / div);
    // Decimals past minFrac lose trailing zeros: 1,5 in "0.0#" gives "50", trimmed to "5".
    QString fracDigits = maxFrac > 0 ? QString::number(rounded.units % div).rightJustified(maxFrac, QLatin1Char('0')) : QString();
    while (fracDigits.size() > minFrac && fracDigits.endsWith(QLatin1Char('0'))) fracDigits.chop(1);
    // With no required integer digit a zero whole part is dropped (0,5 in "#.##" is ",5"); a value
    // that drops everything still shows "0".
    if (intDigits == QLatin1String("0") && minInt == 0) intDigits.clear();
    if (intDigits.size() < minInt) intDigits = intDigits.rightJustified(minInt, QLatin1Char('0'));
    QString text = grouping ? groupDigits(intDigits) : intDigits;
    if (!fracDigits.isEmpty()) text += QLatin1Char(',') + fracDigits;
    if (text.isEmpty()) text = QStringLiteral("0");
    return prefix + text + suffix;
}

}  // namespace

QString formatNumber(const system::Decimal& value, const QString& pattern)
{
    if (pattern.isEmpty()) return plainNumber(value);
    const QStringList sections = pattern.split(QLatin1Char(';'));
    const bool negative = value.units < 0;
    const system::Decimal absValue{negative ? -value.units : value.units, value.scale};
    // The zero section is used only for a value exactly zero; a missing or empty negative section
    // reuses the positive one with a leading minus.
    const bool hasNegative = sections.size() >= 2 && !sections[1].isEmpty();
    const bool hasZero = sections.size() >= 3 && !sections[2].isEmpty();
    if (value.units == 0 && hasZero) return formatSection(absValue, sections[2]);
    if (!negative) return formatSection(absValue, sections[0]);
    bool zero = false;
    const QString text = formatSection(absValue, hasNegative ? sections[1] : sections[0], &zero);
    // A negative section carries its own sign or brackets: -1,5 in "0.00;(0.00)" is "(1,50)", in
    // "0.00" it is "-1,50".
    if (!zero) return hasNegative ? text : QLatin1Char('-') + text;
    // A negative value that rounds to nothing shows as zero, without sign or
    // brackets: -0,001 in "0.00;(0.00)" is "0,00".
    const system::Decimal none{0, value.scale};
    return hasZero ? formatSection(none, sections[2]) : formatSection(none, sections[0]);
}

system::Decimal decimalFromDouble(double value)
{
    // Up to 9 decimals, fewer for large values so that the 18 digits of the
    // scaled integer hold the whole part.
    const double magnitude = std::fabs(value);
    // 123456,789 has 6 whole digits, so 17 - 6 = 11 is clamped to 9 decimals; 1e12 has 13 and
    // keeps 4.
    int intDigits = magnitude < 1 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    const int scale = std::clamp(17 - intDigits, 0, 9);
    return system::Decimal::fromDouble(value, scale);
}

QString formatNumber(double value, const QString& pattern)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e17) return plainNumber(value);
    return formatNumber(decimalFromDouble(value), pattern);
}

QString formatCurrency(const system::Decimal& value)
{
    // The minus goes before the symbol: -1234,5 gives "-R$ 1.234,50".
    const QString body = formatNumber(system::Decimal{value.units < 0 ? -value.units : value.units, value.scale}, QStringLiteral("#,##0.00"));
    return (value.units < 0 ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + body;
}

QString plainNumber(const system::Decimal& value)
{
    QString s = value.toString(QLatin1Char(','));
    // Zeros are trimmed only after a comma, so "4,500" becomes "4,5" and "12,000" becomes "12"
    // while "100" stays.
    if (s.contains(QLatin1Char(','))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char(','))) s.chop(1);
    }
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

QString plainNumber(double value)
{
    // Text in exponent form is redone with six fixed decimals, so 1e-7 ends as "0" and 1e20 as its
    // full digits.
    QString s = QString::number(value, 'g', 15);
    if (s.contains(QLatin1Char('e'))) s = QString::number(value, 'f', 6);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    if (s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('e'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char(','))) s.chop(1);
    }
    return s;
}

bool parseNumber(const QString& input, int scale, system::Decimal* out)
{
    QString t = input.trimmed();
    bool negative = false;
    // Brackets are read before a minus and both together are refused: "(-1)" is false.
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith(QLatin1Char('-'))) {
        if (negative) return false;
        negative = true;
        t = t.mid(1);
    }
    const int comma = int(t.indexOf(QLatin1Char(',')));
    const QString intPart = comma < 0 ? t : t.left(comma);
    const QString fracPart = comma < 0 ? QString() : t.mid(comma + 1);
    auto digitsOnly = [](const QString& s) {
        for (QChar c : s) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        }
        return true;
    };
    // Only the first comma splits, so a second one leaves a non-digit in the decimals ("1,2,3");
    // "," and "-" have no digits at all.
    if (!digitsOnly(fracPart) || (intPart.isEmpty() && fracPart.isEmpty())) return false;
    QString digits;
    if (intPart.contains(QLatin1Char('.'))) {
        const QStringList groups = intPart.split(QLatin1Char('.'));
        for (int i = 0; i < groups.size(); ++i) {
            const QString& g = groups[i];
            // The first group takes one to three digits and each later one exactly three: "1.234"
            // passes, "1.5" and "12.3456" do not.
            const bool sized = i == 0 ? g.size() >= 1 && g.size() <= 3 : g.size() == 3;
            if (!sized || !digitsOnly(g)) return false;
            digits += g;
        }
    } else {
        if (!digitsOnly(intPart)) return false;
        digits = intPart;
    }
    // An empty whole part reads as zero, so ",5" is parsed as "0.5".
    if (digits.isEmpty()) digits = QStringLiteral("0");
    QString plain = digits;
    if (!fracPart.isEmpty()) plain += QLatin1Char('.') + fracPart;
    system::Decimal d;
    if (!system::Decimal::parse(plain, scale, &d)) return false;
    if (negative) d.units = -d.units;
    *out = d;
    return true;
}

namespace {

// The pattern in Qt's letters (see formatDateTime).
QString qtDateTimePattern(const QString& pattern);

}  // namespace

QString formatDateTime(const QDateTime& value, const QString& pattern)
{
    if (!value.isValid()) return {};
    // A list formats every row with the same pattern: each thread keeps the
    // patterns it translated.
    thread_local QHash<QString, QString> traduzidos;
    auto it = traduzidos.constFind(pattern);
    if (it == traduzidos.constEnd()) {
        // Emptied past 256 entries, so the cache stays small.
        if (traduzidos.size() > 256) traduzidos.clear();
        it = traduzidos.insert(pattern, qtDateTimePattern(pattern));
    }
    // The date and the time as every list prints them, written out at once.
    const bool data = *it == QLatin1String("dd'/'MM'/'yyyy");
    if (data || *it == QLatin1String("HH':'mm")) {
        const QDate d = value.date();
        const QTime t = value.time();
        const int a = data ? d.day() : t.hour(), b = data ? d.month() : t.minute();
        const int ano = d.year();
        if (!data || (ano >= 1000 && ano <= 9999)) {
            QString out(data ? 10 : 5, Qt::Uninitialized);
            QChar* c = out.data();
            auto dois = [&c](int n) {
                *c++ = QLatin1Char(char('0' + n / 10));
                *c++ = QLatin1Char(char('0' + n % 10));
            };
            dois(a);
            *c++ = data ? QLatin1Char('/') : QLatin1Char(':');
            dois(b);
            if (data) {
                *c++ = QLatin1Char('/');
                // The year goes as two pairs: 2008 gives "20" and "08".
                dois(ano / 100);
                dois(ano % 100);
            }
            return out;
        }
    }
    static const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    return ptBR.toString(value, *it);
}

namespace {

QString qtDateTimePattern(const QString& pattern)
{
    // The pattern's letters, in either case: d dd ddd dddd, m mm (month; minutes
    // after an hour or before seconds) mmm mmmm, yy yyyy, h hh, n nn, s ss,
    // z zzz; text in quotes and every other character stand as they are.
    QString qt;
    QString literal;
    // Literal characters collect and are flushed as one quoted run, inner quotes doubled, before
    // each token; quoted pattern text joins them, and an unclosed quote runs to the end.
    auto flush = [&] {
        if (literal.isEmpty()) return;
        qt += QLatin1Char('\'') + QString(literal).replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
        literal.clear();
    };
    const int n = int(pattern.size());
    bool afterHour = false;
    int i = 0;
    while (i < n) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n && pattern[j] != c) literal += pattern[j++];
            i = j + 1;
            continue;
        }
        const char l = c.toLower().toLatin1();
        if (!QByteArrayView("ydmhnsz").contains(l)) {
            literal += c;
            ++i;
            continue;
        }
        int k = i;
        while (k < n && pattern[k].toLower().toLatin1() == l) ++k;
        const int run = k - i;
        QString token;
        switch (l) {
        // y or yy gives yy and longer yyyy; h becomes 24-hour H; n becomes Qt's minutes m; three
        // or more z give zzz.
        case 'y': token = run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
        case 'd': token = QString(std::min(run, 4), QLatin1Char('d')); break;
        case 'h': token = QString(std::min(run, 2), QLatin1Char('H')); break;
        case 'n': token = QString(std::min(run, 2), QLatin1Char('m')); break;
        case 's': token = QString(std::min(run, 2), QLatin1Char('s')); break;
        case 'z': token = run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z"); break;
        case 'm': {
            // One or two m mean minutes after an hour or when the next letter is s: in "dd/mm/yy
            // hh:mm" the first is the month MM, the second minutes.
            int next = k;
            while (next < n && !pattern[next].isLetter()) ++next;
            const bool beforeSeconds = next < n && pattern[next].toLower() == QLatin1Char('s');
            if (run <= 2 && (afterHour || beforeSeconds)) token = QString(run, QLatin1Char('m'));
            else token = QString(std::min(run, 4), QLatin1Char('M'));
            break;
        }
        }
        flush();
        qt += token;
        // A day, a year or a month ends the context an hour began; minutes and seconds keep it.
        if (l == 'h') afterHour = true;
        else if (l == 'd' || l == 'y' || (l == 'm' && token.startsWith(QLatin1Char('M')))) afterHour = false;
        i = k;
    }
    flush();
    return qt;
}

}  // namespace

QString longDate(const QDate& value)
{
    const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("%1 de %2 de %3")
        .arg(value.day(), 2, 10, QLatin1Char('0'))
        .arg(pt.monthName(value.month(), QLocale::LongFormat))
        .arg(value.year(), 4, 10, QLatin1Char('0'));
}

}  // namespace vitaro::dataset
