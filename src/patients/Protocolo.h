#pragma once
// The referral protocol: the receipt a patient presents to collect the
// referral form, as lines of fixed-pitch text printed on the default
// printer as "Protocolo". It shows the referral's number, the patient's
// name, address and town, when the request came in, the reason and when the
// form is expected; never the referral place, its observation nor its own
// date and time.

#include <QDate>
#include <QString>
#include <QStringList>

namespace vitaro::patients {

struct DadosProtocolo {
    QString sequencial;  // SEQUENCIAL of the referral, as text
    QString nome;        // the patient's NOME
    QString endereco;    // ENDERECORESIDENCIAL
    QString bairro;      // BAIRRORESIDENCIAL
    QString cidade;      // CIDADERESIDENCIAL
    QString telefone;    // TELEFONERESIDENCIAL, as stored
    QDate entradaGuia;   // the request came in (empty: not known)
    QString exame;       // the reason, EXAME
    QDate dataGuia;      // the form expected (empty: not known)
};

// The protocol's eleven lines; empty values print as empty text after their
// captions.
QStringList linhasProtocolo(const DadosProtocolo& dados);

}  // namespace vitaro::patients
