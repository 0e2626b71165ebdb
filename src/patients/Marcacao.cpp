/*
 * Works out the questions asked before a booking is saved, from a SituacaoMarcacao filled by the
 * caller; it reads nothing itself.
 */
#include "patients/Marcacao.h"

namespace vitaro::patients {

namespace {

constexpr int kDiasPadrao = 30;

}  // namespace

int diasDeAdvertencia(const std::optional<int>& armazenado) { return armazenado.value_or(kDiasPadrao); }

QStringList advertenciasMarcacao(const SituacaoMarcacao& s)
{
    QStringList perguntas;
    // A limit of 0 or less means none; with limit 4 and 4 already stored, the question is asked.
    if (s.limiteMensal > 0 && s.marcadasNoMes >= s.limiteMensal)
        perguntas << QStringLiteral("Limite Mensal de exames excedido. Prosseguir com a gravação?");
    const int dias = diasDeAdvertencia(s.diasAdvertencia);
    // With 30 days, a last booking 30 days back still warns and 31 does not; a null date on either
    // side never warns.
    if (dias > 0 && s.ultimaMarcacao.isValid() && s.hoje.isValid() && s.ultimaMarcacao >= s.hoje.addDays(-dias)) {
        perguntas << QStringLiteral("Este exame já foi marcado num prazo menor ou igual há %1 dia(s). "
                                    "Prosseguir com a gravação?")
                         .arg(dias);
    }
    return perguntas;
}

}  // namespace vitaro::patients
