#pragma once
// Pieces the pharmacy and consumables report windows share: the period as
// the reports print it and the report with the common page header of these
// reports (the period boxes and the "Local de Apuração" group are the report
// windows' own, ui::PeriodBoxes and ui::SiteChoice).

#include "platform/dataset/Convert.h"
#include "platform/report/PageHeader.h"
#include "platform/report/Report.h"

#include <QString>

#include <memory>
#include <optional>

namespace vitaro::dataset {
class DataSet;
}

namespace vitaro::pharmacy {

using dataset::kPeriodoInvertido;

// The report of a pharmacy window: A4 portrait on the dataset, with the
// common page header (the site's UNIDADE and CODIGOSUS) of its kind.
std::unique_ptr<report::Report> relatorio(const QString& nome, dataset::DataSet* ds, const report::PageHeader& cabecalho);
// Adds the common page header of these reports (the title at the left
// sharing its line with the period as the flow reports have it).
report::Band* cabecalhoFarmacia(report::Report& r, const report::PageHeader& cabecalho);
// The header of the flow reports: date and time without captions, the
// title at the left and the period right-aligned beside it.
report::PageHeader cabecalhoFluxo(const QString& titulo);
// The header of the list reports: "Data:"/"Hora:", the title centred.
report::PageHeader cabecalhoLista(const QString& titulo);
// A summary with a caption and the number of detail lines after it.
report::Band* resumoContagem(report::Report& r, const QString& rotulo, double largura = 50);
// Reopens the query with that text, its period bound to :DE and :ATE and
// the site, when one was chosen, to :UNIDADE.
void abrePeriodo(dataset::DataSet& q, const QString& sql, const dataset::Period& periodo, std::optional<int> unidade);
// Sets the period line of the report (element Subtitulo).
void subtitulo(report::Report& r, const QString& texto);

}  // namespace vitaro::pharmacy
