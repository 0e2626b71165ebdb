#pragma once
// What the reports take from the workstation's site (the current row of
// Datacliente->TBPadrao): the unit's name and public-health code for the
// common page headers, and the logo with its frame.
//
//   relatorios::cabecalho(report, {PageHeader::Unit, "Relatório de Estoque"});
//   relatorios::logo({logoDoLaudo, logoDoHemograma});

#include "platform/report/PageHeader.h"
#include "platform/ui/ReportWindow.h"

#include <QVariant>

#include <vector>

namespace vitaro::core::relatorios {

// The logo's frame: LOGOLINHA, LOGOCOLUNA, LOGOALTURA and LOGOLARGURA of the
// site row (empty values, or no site row, count as 0).
report::LogoFrame logoFrame();

// Places each image in the site's logo frame and loads the site's logo into
// it: "LogoExame.bmp" of the photo folder (DIRETORIOFOTOS), else
// "LogoExame.jpg"; when neither loads the images keep the picture they had
// (reports built anew for each printing have none). Nothing is shown on
// failure; the result says whether a picture was loaded.
bool logo(const std::vector<report::Image*>& images);

// Who signs a printed result or prescription at the foot of its pages.
struct Clinico {
    QString nome, especialidade, conreg;
};
// The clinician of that code in a list of clinicians (CODIGO, NOME,
// ESPECIALIDADE, CONREG), the list left on that row; nobody (all blank) when
// the code is empty or names no row, never the row that was current before.
Clinico clinico(dataset::DataSet* lista, const QVariant& codigo);
// The page footer: the clinician's name (bold), speciality and council
// registry, centred one under another across `largura` mm, read from
// *clinico whenever the footer prints (it must outlive the report).
report::Band* rodapeClinico(report::Report& report, const Clinico* clinico, double largura);

// The site's town (CIDADE), "" without a site row.
QString cidade();

// Adds the report's page header with the site's UNIDADE and CODIGOSUS (read
// from the site row each time the report prints) and, for the logo kind,
// the site's logo.
report::Band* cabecalho(report::Report& report, report::PageHeader header);

// A list report of a window (ui::makeReport) under that page header: named
// "relatorio", on `dados`, titled `titulo`.
ui::ReportDef relatorioDaUnidade(const QString& titulo, dataset::DataSet* dados);

}  // namespace vitaro::core::relatorios
