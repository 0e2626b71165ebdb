#pragma once
// The blood count's arithmetic, apart from its window. Values are fixed
// point with four decimals (a 64-bit integer scaled by 10000); an empty
// value counts as 0. A quotient or product is formed in extended precision
// from the scaled operands and rounded to the nearest scaled integer, ties
// to even. The columns keep two decimals: storing rounds half away from
// zero (the field's own rounding).

#include "platform/system/Decimal.h"

#include <QVariant>

#include <optional>
#include <vector>

namespace vitaro::laboratory {

using Fixo = qint64;  // value × 10000
constexpr Fixo kUm = 10000;

// A field's value (Decimal, number or NULL) in four-decimal fixed point.
Fixo fixoDe(const QVariant& v);
Fixo fixoDe(const system::Decimal& d);
system::Decimal decimalDe(Fixo f);

// (a / b) × fator, a and b scaled alike, as a four-decimal result.
Fixo quociente(Fixo a, Fixo b, int fator);

// VCM := HEMATOCRITO / ERITROCITOS × 10; HCM := HEMOGLOBINA / ERITROCITOS
// × 10; CHCM := HEMOGLOBINA / HEMATOCRITO × 100. None when any of the
// three is 0 (the stored indices then stay as they are).
struct Indices {
    Fixo vcm = 0;
    Fixo hcm = 0;
    Fixo chcm = 0;
};
std::optional<Indices> indices(Fixo eritrocitos, Fixo hemoglobina, Fixo hematocrito);

// The absolute count of a cell type from the global white-cell count and
// its percentage: (global / 100) × percentage. 0 when either is 0.
Fixo contagemAbsoluta(Fixo global, Fixo percentual);

// The red-series reference table: triples that belong together.
struct LinhaSerieVermelha {
    Fixo hematocrito = 0;
    Fixo eritrocitos = 0;
    Fixo hemoglobina = 0;
};
enum class ColunaSerieVermelha { Eritrocitos, Hemoglobina, Hematocrito };

// The first row, in the table's order, whose column equals the value
// exactly; none for a value of 0 or without a match.
std::optional<LinhaSerieVermelha> procuraSerieVermelha(const std::vector<LinhaSerieVermelha>& tabela,
                                                       ColunaSerieVermelha coluna, Fixo valor);

}  // namespace vitaro::laboratory
