/*
 * Shared pieces of the pharmacy report windows. A window builds its report with relatorio from one
 * of the two header descriptions and may add a counting summary. It then reopens its query for the
 * chosen period through abrePeriodo and writes the period into the header's Subtitulo label. The
 * common header itself comes from core::relatorios::cabecalho, reshaped only for left-titled unit
 * headers.
 */
#include "pharmacy/Apuracao.h"

#include "platform/dataset/Convert.h"
#include "platform/dataset/DataSet.h"
#include "core/Relatorios.h"

namespace vitaro::pharmacy {

std::unique_ptr<report::Report> relatorio(const QString& nome, dataset::DataSet* ds, const report::PageHeader& cabecalho)
{
    auto r = std::make_unique<report::Report>(nome);
    r->title = cabecalho.title;
    r->dataSet = ds;
    r->pageSetup.paper = QPageSize::A4;
    r->pageSetup.orientation = QPageLayout::Portrait;
    cabecalhoFarmacia(*r, cabecalho);
    return r;
}

report::Band* cabecalhoFarmacia(report::Report& r, const report::PageHeader& cabecalho)
{
    // For a unit header with its title not centred, the title and period labels share their
    // combined width 62 to 38. For example, widths of 100 and 90 give a title 117.8 wide, and the
    // period then starts at the title's new right edge and keeps its own right edge.
    report::Band* cab = core::relatorios::cabecalho(r, cabecalho);
    if (cabecalho.kind == report::PageHeader::Unit && !cabecalho.titleCentred) {
        // The title at the left takes what the period line beside it leaves.
        auto* titulo = cab->elementAs<report::Label>(QStringLiteral("Titulo"));
        auto* periodo = cab->elementAs<report::Label>(QStringLiteral("Subtitulo"));
        const double largura = titulo->rect.width() + periodo->rect.width();
        titulo->rect.setWidth(largura * 0.62);
        periodo->rect.setLeft(titulo->rect.right());
    }
    return cab;
}

report::PageHeader cabecalhoFluxo(const QString& titulo)
{
    report::PageHeader h;
    // Turning both dateCaptions and titleCentred off is what makes cabecalhoFarmacia split the
    // title line.
    h.kind = report::PageHeader::Unit;
    h.title = titulo;
    h.dateCaptions = false;
    h.titleCentred = false;
    return h;
}

report::PageHeader cabecalhoLista(const QString& titulo)
{
    report::PageHeader h;
    h.kind = report::PageHeader::Unit;
    // dateCaptions and titleCentred are left at their PageHeader defaults here, so
    // cabecalhoFarmacia reshapes nothing unless those defaults turn centring off.
    h.title = titulo;
    return h;
}

report::Band* resumoContagem(report::Report& r, const QString& rotulo, double largura)
{
    report::Band* resumo = r.addBand(report::BandType::Summary, 9, QStringLiteral("SummaryBand1"));
    const int esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    resumo->addLabel({0, 3, largura, 5}, rotulo, report::arial(10, true), esquerda, QStringLiteral("QRLabelTotal"));
    // The count sits right after the caption, at x equal to largura and 30 wide; with the default
    // 50 it spans 50 to 80.
    resumo->addCount({largura, 3, 30, 5}, report::arial(10), esquerda, QStringLiteral("QRExprTotal"));
    return resumo;
}

void abrePeriodo(dataset::DataSet& q, const QString& sql, const dataset::Period& periodo, std::optional<int> unidade)
{
    // The query is closed first, so the new text and parameters take effect when it opens again.
    q.close();
    q.setCommandText(sql);
    q.paramByName(QStringLiteral("DE")).setValue(periodo.from);
    q.paramByName(QStringLiteral("ATE")).setValue(periodo.to);
    // With no site chosen, :UNIDADE is not set by this call.
    if (unidade) q.paramByName(QStringLiteral("UNIDADE")).setValue(*unidade);
    q.open();
}

void subtitulo(report::Report& r, const QString& texto)
{
    // A report without a Subtitulo element is left unchanged.
    if (auto* l = r.elementAs<report::Label>(QStringLiteral("Subtitulo"))) l->text = texto;
}

}  // namespace vitaro::pharmacy
