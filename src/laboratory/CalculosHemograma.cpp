/*
 * Computes hemogram figures as fixed-point integers with four decimal places. Values come in
 * through fixoDe, are combined by quociente or contagemAbsoluta, which round ties to even through
 * arredonda, and go out through decimalDe. The red-cell indices come from erythrocytes, hemoglobin
 * and hematocrit, and the red-series table can be looked up by any one of those three columns.
 */
#include "laboratory/CalculosHemograma.h"

#include <cmath>
#include <limits>

namespace vitaro::laboratory {

Fixo fixoDe(const system::Decimal& d) { return d.rescaled(4).units; }

Fixo fixoDe(const QVariant& v)
{
    // A null or invalid value counts as zero, which indices and procuraSerieVermelha then treat as
    // absent.
    if (v.isNull() || !v.isValid()) return 0;
    if (v.userType() == qMetaTypeId<system::Decimal>()) return fixoDe(v.value<system::Decimal>());
    return fixoDe(system::Decimal::fromDouble(v.toDouble(), 4));
}

system::Decimal decimalDe(Fixo f) { return system::Decimal{f, 4}; }

namespace {

// Rounds to the nearest integer, ties to even, within the 64-bit range.
Fixo arredonda(long double x)
{
    const long double r = std::nearbyintl(x);  // the default mode rounds ties to even
    constexpr long double maior = static_cast<long double>(std::numeric_limits<Fixo>::max());
    // A result at or beyond the 64-bit limit, or NaN (both comparisons fail), yields zero instead
    // of an overflowing cast.
    if (!(r < maior) || !(r > -maior)) return 0;
    return static_cast<Fixo>(r);
}

}  // namespace

Fixo quociente(Fixo a, Fixo b, int fator)
{
    // A zero divisor yields zero, not an error.
    if (b == 0) return 0;
    const long double q = static_cast<long double>(a) / static_cast<long double>(b);
    // The ratio is multiplied by fator and kUm, so the result is fixed-point again.
    return arredonda(q * fator * kUm);
}

std::optional<Indices> indices(Fixo eritrocitos, Fixo hemoglobina, Fixo hematocrito)
{
    // If any input is zero, no index is computed.
    if (eritrocitos == 0 || hemoglobina == 0 || hematocrito == 0) return std::nullopt;
    Indices i;
    i.vcm = quociente(hematocrito, eritrocitos, 10);
    i.hcm = quociente(hemoglobina, eritrocitos, 10);
    i.chcm = quociente(hemoglobina, hematocrito, 100);
    return i;
}

Fixo contagemAbsoluta(Fixo global, Fixo percentual)
{
    const long double centesimo = static_cast<long double>(global) / 100.0L;
    // The percentage is itself fixed-point, hence the division by kUm.
    return arredonda(centesimo * static_cast<long double>(percentual) / static_cast<long double>(kUm));
}

std::optional<LinhaSerieVermelha> procuraSerieVermelha(const std::vector<LinhaSerieVermelha>& tabela,
                                                       ColunaSerieVermelha coluna, Fixo valor)
{
    if (valor == 0) return std::nullopt;
    for (const LinhaSerieVermelha& l : tabela) {
        const Fixo v = coluna == ColunaSerieVermelha::Eritrocitos   ? l.eritrocitos
                       : coluna == ColunaSerieVermelha::Hemoglobina ? l.hemoglobina
                                                                    : l.hematocrito;
        // Only an exact fixed-point match counts, and the first matching row wins.
        if (v == valor) return l;
    }
    return std::nullopt;
}

}  // namespace vitaro::laboratory
