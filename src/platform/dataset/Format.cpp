#include "Format.h"

#include <QLocale>
#include <QStringList>

namespace vitaro::data {

namespace {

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

QString formatSection(const Decimal& absValue, const QString& section)
{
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
    const int dot = int(body.indexOf(QLatin1Char('.')));
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString fracPart = dot < 0 ? QString() : body.mid(dot + 1);
    const bool grouping = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int minFrac = int(fracPart.count(QLatin1Char('0')));
    const int maxFrac = minFrac + int(fracPart.count(QLatin1Char('#')));

    const Decimal rounded = absValue.rescaled(maxFrac);
    const qint64 div = Decimal::pow10(maxFrac);
    QString intDigits = QString::number(rounded.units / div);
    QString fracDigits = maxFrac > 0 ? QString::number(rounded.units % div).rightJustified(maxFrac, QLatin1Char('0')) : QString();
    while (fracDigits.size() > minFrac && fracDigits.endsWith(QLatin1Char('0'))) fracDigits.chop(1);
    if (intDigits == QLatin1String("0") && minInt == 0) intDigits.clear();
    if (intDigits.size() < minInt) intDigits = intDigits.rightJustified(minInt, QLatin1Char('0'));
    QString text = grouping ? groupDigits(intDigits) : intDigits;
    if (!fracDigits.isEmpty()) text += QLatin1Char(',') + fracDigits;
    if (text.isEmpty()) text = QStringLiteral("0");
    return prefix + text + suffix;
}

}  // namespace

QString formatNumber(const Decimal& value, const QString& pattern)
{
    if (pattern.isEmpty()) return plainNumber(value);
    const QStringList sections = pattern.split(QLatin1Char(';'));
    const bool negative = value.units < 0;
    const Decimal absValue{negative ? -value.units : value.units, value.scale};
    if (value.units == 0 && sections.size() >= 3 && !sections[2].isEmpty()) return formatSection(absValue, sections[2]);
    if (negative && sections.size() >= 2 && !sections[1].isEmpty()) return formatSection(absValue, sections[1]);
    QString text = formatSection(absValue, sections[0]);
    // A value that rounds to zero prints without sign.
    if (negative) {
        bool allZero = true;
        for (QChar c : text) allZero = allZero && !(c.isDigit() && c != QLatin1Char('0'));
        if (!allZero) text.prepend(QLatin1Char('-'));
    }
    return text;
}

QString formatNumber(double value, const QString& pattern)
{
    return formatNumber(Decimal::fromDouble(value, 9), pattern);
}

QString formatCurrency(const Decimal& value)
{
    const QString body = formatNumber(Decimal{value.units < 0 ? -value.units : value.units, value.scale}, QStringLiteral("#,##0.00"));
    return (value.units < 0 ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + body;
}

QString plainNumber(const Decimal& value)
{
    QString s = value.toString(QLatin1Char(','));
    if (s.contains(QLatin1Char(','))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char(','))) s.chop(1);
    }
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

QString plainNumber(double value)
{
    QString s = QString::number(value, 'g', 15);
    if (s.contains(QLatin1Char('e'))) s = QString::number(value, 'f', 6);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    if (s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('e'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char(','))) s.chop(1);
    }
    return s;
}

QString formatDateTime(const QDateTime& value, const QString& pattern)
{
    if (!value.isValid()) return {};
    QString qt = pattern;
    qt.replace(QLatin1String("YYYY"), QLatin1String("yyyy"), Qt::CaseInsensitive);
    qt.replace(QLatin1String("DD"), QLatin1String("dd"));
    qt.replace(QLatin1String("nn"), QLatin1String("mm"), Qt::CaseInsensitive);
    // "MM"/"mm" next to a day or year is the month; next to hours it is minutes.
    QString out;
    const QLocale c = QLocale::c();
    out = c.toString(value, qt.contains(QLatin1String("hh"), Qt::CaseInsensitive) && !qt.contains(QLatin1String("dd"))
                                ? qt.replace(QLatin1String("HH"), QLatin1String("hh"))
                                : QString(qt).replace(QLatin1String("mm/"), QLatin1String("MM/"))
                                      .replace(QLatin1String("/mm"), QLatin1String("/MM"))
                                      .replace(QLatin1String("HH"), QLatin1String("hh")));
    return out;
}

}  // namespace vitaro::data
