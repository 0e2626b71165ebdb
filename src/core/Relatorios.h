#pragma once
// What the reports take from the workstation's site (the current row of
// Datacliente->TBPadrao): the unit's name and public-health code for the
// common page headers, and the logo with its frame.
//
//   relatorios::cabecalho(report, {PageHeader::Unit, "Relatório de Estoque"});
//   relatorios::logo({logoDoLaudo, logoDoHemograma});

#include "PageHeader.h"

#include <vector>

namespace vitaro::core::relatorios {

// The logo's frame: LOGOLINHA, LOGOCOLUNA, LOGOALTURA and LOGOLARGURA of the
// site row (empty values, or no site row, count as 0).
report::LogoFrame logoFrame();

// Places each image in the site's logo frame and loads the site's logo into
// it: "LogoExame.bmp" of the photo folder (DIRETORIOFOTOS), else
// "LogoExame.jpg"; when neither loads the images keep the picture they had.
// Nothing is shown on failure.
void logo(const std::vector<report::Image*>& images);

// The site's town (CIDADE), "" without a site row.
QString cidade();

// Adds the report's page header with the site's UNIDADE and CODIGOSUS and,
// for the logo kind, the site's logo.
report::Band* cabecalho(report::Report& report, report::PageHeader header);

}  // namespace vitaro::core::relatorios
