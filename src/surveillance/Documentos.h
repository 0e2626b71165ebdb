#pragma once
// The printed documents of the sanitary surveillance: the notification and
// the inspection report of an establishment, and the complaint form. Each is
// an A4 report over a one-record print buffer of its window; its fields read
// the current rows of the data module's surveillance lists.
//
// Every print starts again from the documents' fixed texts, filled with the
// values of the record being printed (the texts below are plain functions so
// that they can be checked on their own).

#include "platform/report/Report.h"

#include <QDate>
#include <QVariant>

#include <memory>

namespace vitaro::dataset {
class DataSet;
}

namespace vitaro::surveillance {

// "Prefeitura Muncipal de " and the town.
QString prefeitura(const QString& cidade);
// The town, ", " and the date written out ("Itu, 05 de março de 2008").
QString localEData(const QString& cidade, const QDate& dia);
// The notification's paragraph with the inspection date (dd/mm/yyyy; blank
// when there is none).
QString paragrafoNotificacao(const QVariant& dataInspecao);
// The notification's deadline sentence with PRAZO in days (blank when empty).
QString prazoNotificacao(const QVariant& prazo);
// The inspection report's deadline: PRAZO and " Dias".
QString prazoLaudo(const QVariant& prazo);

// What the documents read.
struct FontesVisa {
    dataset::DataSet* buffer = nullptr;         // the print buffer (Providencias, NomeReclamante)
    dataset::DataSet* estabelecimento = nullptr;  // TBVisaCad
    dataset::DataSet* notificacao = nullptr;    // TBVisaNot
    dataset::DataSet* laudo = nullptr;          // TBVisaLaudo
    dataset::DataSet* reclamacao = nullptr;     // TBVisaRec
};

// The notification (QuickRep1 of the establishments window).
std::unique_ptr<report::Report> criaNotificacao(const FontesVisa& f);
// The inspection report (QuickRep2 of the establishments window).
std::unique_ptr<report::Report> criaLaudo(const FontesVisa& f);
// The complaint form (QuickRep1 of the complaints window); its fifteen boxes
// are named as the flags' boxes (QRAtendimento, ...), filled by MarcaCaixa.
std::unique_ptr<report::Report> criaReclamacao(const FontesVisa& f);

// Fills the box black when the flag is exactly "Y", white otherwise.
void MarcaCaixa(const QVariant& valor, report::Shape& caixa);

// The complaint's flags and the names of their boxes, in printing order.
struct CaixaReclamacao {
    const char* campo;
    const char* caixa;
    const char* legenda;
};
extern const CaixaReclamacao kCaixasReclamacao[15];

}  // namespace vitaro::surveillance
