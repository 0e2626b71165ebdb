#include "platform/system/Decimal.h"

#include <cmath>

namespace vitaro::system {

qint64 Decimal::pow10(int n)
{
    qint64 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

Decimal Decimal::rescaled(int newScale) const
{
    if (newScale == scale) return *this;
    if (newScale > scale) return {units * pow10(newScale - scale), newScale};
    const qint64 div = pow10(scale - newScale);
    qint64 q = units / div;
    const qint64 r = units % div;
    if (2 * (r < 0 ? -r : r) >= div) q += (units < 0 ? -1 : 1);
    return {q, newScale};
}

Decimal Decimal::fromDouble(double v, int scale)
{
    // Go through the shortest decimal text of the double so that 0.1 + 0.2
    // becomes 0.300 and 2.675 rounds as the decimal value it prints as.
    Decimal d;
    if (!parse(QString::number(v, 'g', 17), scale, &d)) {
        const double scaled = v * double(pow10(scale));
        d = {qint64(std::llround(scaled)), scale};
        return d;
    }
    // 17 significant digits may carry binary noise (0.30000000000000004); the
    // 15-digit text is what the value means.
    Decimal shorter;
    if (parse(QString::number(v, 'g', 15), scale, &shorter)) return shorter;
    return d;
}

bool Decimal::parse(const QString& input, int scale, Decimal* out)
{
    QString text = input.trimmed();
    if (text.isEmpty()) return false;
    bool negative = false;
    int i = 0;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        i = 1;
    }
    int exponent = 0;
    const int e = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        exponent = text.mid(e + 1).toInt(&ok);
        if (!ok) return false;
        text = text.left(e);
    }
    // Digits into a wide accumulator, remembering where the decimal point was.
    QString digits;
    int fracDigits = -1;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {  // ASCII only: toLongLong reads no other digits
            digits += c;
            if (fracDigits >= 0) ++fracDigits;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && fracDigits < 0) {
            fracDigits = 0;
        } else {
            return false;
        }
    }
    if (digits.isEmpty()) return false;
    if (fracDigits < 0) fracDigits = 0;
    int currentScale = fracDigits - exponent;  // value = digits * 10^-currentScale
    // Drop leading zeros to keep the accumulator small.
    while (digits.size() > 1 && digits[0] == QLatin1Char('0')) digits.remove(0, 1);
    if (currentScale < 0) {
        digits += QString(-currentScale, QLatin1Char('0'));
        currentScale = 0;
    }
    // Round to the wanted scale, half away from zero, on the digit text.
    if (currentScale > scale) {
        const int drop = currentScale - scale;
        QString kept = digits.size() > drop ? digits.left(digits.size() - drop) : QString();
        const QString dropped = digits.size() > drop ? digits.mid(digits.size() - drop)
                                                     : QString(drop - digits.size(), QLatin1Char('0')) + digits;
        if (kept.isEmpty()) kept = QStringLiteral("0");
        if (kept.size() > 18) return false;
        qint64 v = kept.toLongLong();
        if (dropped[0] >= QLatin1Char('5')) ++v;
        *out = {negative ? -v : v, scale};
        return true;
    }
    digits += QString(scale - currentScale, QLatin1Char('0'));
    if (digits.size() > 18) return false;
    const qint64 v = digits.toLongLong();
    *out = {negative ? -v : v, scale};
    return true;
}

double Decimal::toDouble() const
{
    return double(units) / double(pow10(scale));
}

QString Decimal::toString(QChar separator) const
{
    const quint64 div = quint64(pow10(scale));
    // The magnitude as unsigned, so that the most negative value has one too.
    const quint64 absUnits = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    QString s = QString::number(absUnits / div);
    if (scale > 0) {
        s += separator;
        s += QString::number(absUnits % div).rightJustified(scale, QLatin1Char('0'));
    }
    if (units < 0) s.prepend(QLatin1Char('-'));
    return s;
}

bool Decimal::operator==(const Decimal& o) const
{
    const int s = std::max(scale, o.scale);
    return rescaled(s).units == o.rescaled(s).units;
}

}  // namespace vitaro::system
