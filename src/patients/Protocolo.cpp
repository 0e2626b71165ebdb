/*
 * Turns a referral's data into the protocol's eleven text lines, with the dates written as
 * day/month/year.
 */
#include "patients/Protocolo.h"

namespace vitaro::patients {

namespace {

// An invalid date, such as a default QDate for an unknown one, gives empty text, so its caption is
// printed with nothing after it.
QString data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

}  // namespace

QStringList linhasProtocolo(const DadosProtocolo& d)
{
    // Sixteen blanks indent the title on the fixed-pitch line, and the single-blank lines space
    // out the blocks.
    return {QString(16, QLatin1Char(' ')) + QStringLiteral("PROTOCOLO DE EXAME N° ") + d.sequencial,
            QStringLiteral(" "),
            QStringLiteral("Nome do Paciente: ") + d.nome,
            QStringLiteral("Endereço: ") + d.endereco + QStringLiteral(" - ") + d.bairro,
            QStringLiteral("Cidade: ") + d.cidade + QStringLiteral(" Tel.: ") + d.telefone,
            QStringLiteral("Data da Entrada: ") + data(d.entradaGuia),
            QStringLiteral("Tipo de Exame: ") + d.exame,
            QStringLiteral("Data prevista para entrega da guia: ") + data(d.dataGuia),
            QStringLiteral(" "),
            QStringLiteral("Atenção: você deverá apresentar este protocolo, para retirada de sua"),
            QStringLiteral("guia, onde estarão marcadas a data e a hora da consulta")};
}

}  // namespace vitaro::patients
