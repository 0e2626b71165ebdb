#pragma once
// Exact decimal value as Firebird keeps NUMERIC/DECIMAL: a 64-bit integer and a scale.
// 12.345 with scale 3 is {12345, 3}.

#include <QMetaType>
#include <QString>
#include <cstdint>

namespace vitaro::system {

struct Decimal {
    qint64 units = 0;  // value * 10^scale
    int scale = 0;     // number of decimal places (>= 0)

    static qint64 pow10(int n);
    // Rounds half away from zero when the scale is reduced.
    Decimal rescaled(int newScale) const;
    static Decimal fromDouble(double v, int scale);
    // Accepts "12", "-12,5", "12.50" (either separator); false on anything else.
    static bool parse(const QString& text, int scale, Decimal* out);
    double toDouble() const;
    // Plain text with '.' as separator and exactly `scale` decimals ("0.300").
    QString toString(QChar separator = QLatin1Char('.')) const;
    bool operator==(const Decimal& o) const;
};

}  // namespace vitaro::system

Q_DECLARE_METATYPE(vitaro::system::Decimal)
