/*
 * Reads the workstation's site row from Datacliente->TBPadrao through small helpers that tolerate
 * a missing one, and turns it into report parts: the logo frame and picture, the page header and a
 * ready report definition, plus the clinician footer. Every site reader goes through unidade(), so
 * a missing data module, a closed table or an empty one gives blank text and zero sizes instead of
 * failing. Header values and footer text are bound as functions, so they are read when the report
 * prints, not when it is built.
 */
#include "core/Relatorios.h"

#include "platform/dataset/DataSet.h"
#include "core/Fotos.h"
#include "data/Datacliente.h"

namespace vitaro::core::relatorios {

namespace {

// The current site row, nullptr when there is none.
dataset::DataSet* unidade()
{
    // Checked first: before the data module exists, every site value reads as blank.
    if (!data::Datacliente) return nullptr;
    dataset::DataSet* padrao = data::Datacliente->TBPadrao;
    if (!padrao || !padrao->isActive() || padrao->isEmpty()) return nullptr;
    return padrao;
}

QString texto(dataset::DataSet* site, const char* column)
{
    // A column the site row lacks reads as an empty string, the same as having no row.
    const dataset::Field* f = site ? site->findField(QString::fromLatin1(column)) : nullptr;
    return f ? f->asString() : QString();
}

int inteiro(dataset::DataSet* site, const char* column)
{
    const dataset::Field* f = site ? site->findField(QString::fromLatin1(column)) : nullptr;
    // A null value gives 0 instead of whatever asInteger would make of it; e.g. an empty
    // LOGOALTURA gives a frame of height 0.
    return f && !f->isNull() ? f->asInteger() : 0;
}

}  // namespace

report::LogoFrame logoFrame()
{
    dataset::DataSet* site = unidade();
    return {inteiro(site, "LOGOLINHA"), inteiro(site, "LOGOCOLUNA"), inteiro(site, "LOGOALTURA"),
            inteiro(site, "LOGOLARGURA")};
}

bool logo(const std::vector<report::Image*>& images)
{
    const report::LogoFrame frame = logoFrame();
    for (report::Image* image : images)
        if (image) report::dimensiona(*image, frame);
    const QString pasta = fotos::pasta();
    // The .bmp is tried before the .jpg; the result is loadPicture's own.
    return report::loadPicture(images, {fotos::localiza(pasta, QStringLiteral("LogoExame.bmp")),
                                        fotos::localiza(pasta, QStringLiteral("LogoExame.jpg"))});
}

Clinico clinico(dataset::DataSet* lista, const QVariant& codigo)
{
    // On success, locate leaves the list on the found row; if any check fails, the result is all
    // blank.
    if (codigo.isNull() || !lista || !lista->isActive() || !lista->locate(QStringLiteral("CODIGO"), codigo)) return {};
    return {texto(lista, "NOME"), texto(lista, "ESPECIALIDADE"), texto(lista, "CONREG")};
}

report::Band* rodapeClinico(report::Report& r, const Clinico* clinico, double largura)
{
    report::Band* b = r.addBand(report::BandType::PageFooter, 18, QStringLiteral("rodape"));
    const int centro = Qt::AlignHCenter | Qt::AlignTop;
    // The lambdas keep the pointer, not the text, so the clinician may change after the band is
    // built; the pointer must stay valid while the report exists.
    b->addExpr({0, 1, largura, 5}, [clinico] { return clinico->nome; }, report::arial(10, true), centro,
               QStringLiteral("QRDBTextNome"));
    b->addExpr({0, 6, largura, 5}, [clinico] { return clinico->especialidade; }, report::arial(10), centro,
               QStringLiteral("QRDBTextEspecialidade"));
    b->addExpr({0, 11, largura, 5}, [clinico] { return clinico->conreg; }, report::arial(10), centro,
               QStringLiteral("QRDBTextConreg"));
    return b;
}

QString cidade() { return texto(unidade(), "CIDADE"); }

report::Band* cabecalho(report::Report& report, report::PageHeader header)
{
    // Read at every print: a report window left open shows the site as it
    // is when it prints.
    header.site = nullptr;
    header.siteValue = [](const QString& column) { return texto(unidade(), qPrintable(column)); };
    if (header.kind == report::PageHeader::Logo) header.logo = logoFrame();
    report::Band* band = report::addPageHeader(report, header);
    if (header.kind == report::PageHeader::Logo) logo({band->elementAs<report::Image>(QStringLiteral("Logo"))});
    return band;
}

ui::ReportDef relatorioDaUnidade(const QString& titulo, dataset::DataSet* dados)
{
    ui::ReportDef r;
    r.name = QStringLiteral("relatorio");
    r.dataSet = dados;
    r.header.title = titulo;
    r.addHeader = cabecalho;
    return r;
}

}  // namespace vitaro::core::relatorios
