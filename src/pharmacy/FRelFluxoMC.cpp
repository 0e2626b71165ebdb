/*
 * Builds the consumables flow report: each movement of a material within a date period, grouped by
 * material. Each group repeats the column captions and ends with the material's current stock.
 * consulta first runs SOMAMATCONSUMO in a transaction, then rewrites the movement query and opens
 * it through abrePeriodo. The group and its bands are added to the report after build has created
 * it.
 */
#include "pharmacy/FRelFluxoMC.h"

#include "pharmacy/Apuracao.h"
#include "platform/dataset/DataSet.h"
#include "core/F_Menu.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "data/Datacliente.h"
#include "platform/ui/WaitCursor.h"

namespace vitaro::pharmacy {

TRelFluxoMC* RelFluxoMC = nullptr;

using data::Datacliente;
using dataset::DataSet;
using dataset::FieldType;
using report::Band;

namespace {

// Only movements dated within the period are read. consulta appends the site filter and the
// ordering.
const char* const kMovimentos =
    "SELECT F.DATA, F.HORA, F.NOTAFISCAL, F.ENTRADA, F.SAIDA, F.OPERADOR, F.UNIDADE, M.NOME, M.ESTOQUEATUAL, "
    "M.CODIGO FROM FLUXOMATCONSUMO F INNER JOIN MATERIALDECONSUMO M ON (F.MATERIAL = M.CODIGO) "
    "WHERE F.DATA BETWEEN :DE AND :ATE";

// Entrada runs from 40 to 64 and Saída from 64 to 88. Responsável starts at 92, leaving four units
// free, and Unidade ends at 144 + 46 = 190.
const report::Column kColunasFluxo[] = {
    {"DATA", "Data", 0, 24, "dd/mm/yyyy"},
    {"HORA", "Hora", 24, 16, "hh:mm"},
    {"ENTRADA", "Entrada", 40, 24, "", Qt::AlignRight},
    {"SAIDA", "Saída", 64, 24, "", Qt::AlignRight},
    {"OPERADOR", "Responsável", 92, 52},
    {"UNIDADE", "Unidade", 144, 46},
};

}  // namespace

TRelFluxoMC::TRelFluxoMC(QWidget* parent) : ui::ReportWindow(parent)
{
    ProcSomaMatConsumo = m_dados.dataset(QStringLiteral("ProcSomaMatConsumo"),
                                         QStringLiteral("EXECUTE PROCEDURE SOMAMATCONSUMO(:SELETIVO, :CODIGOUNIDADE)"),
                                         false);
    ProcSomaMatConsumo->params().declare(QStringLiteral("CODIGOUNIDADE"), FieldType::Integer);
    Q = m_dados.dataset(QStringLiteral("Q"), QString::fromLatin1(kMovimentos));
    Q->params().declare(QStringLiteral("DE"), FieldType::Date);
    Q->params().declare(QStringLiteral("ATE"), FieldType::Date);
    Q->params().declare(QStringLiteral("UNIDADE"), FieldType::Integer);

    ui::ReportWindowDef d;
    d.objectName = QStringLiteral("RelFluxoMC");
    d.caption = QStringLiteral("Fluxo de Materiais de Consumo");
    d.period = {QStringLiteral("Período de Apuração"), QStringLiteral("até"), false, 0, kPeriodoInvertido};
    d.period.fill = true;  // the pharmacy windows' date boxes take the group's width
    d.choices = {{QStringLiteral("ordem"),
                  QStringLiteral("Ordem do Relatório"),
                  {{QStringLiteral("porCodigo"), QStringLiteral("Código do Material")},
                   {QStringLiteral("porNome"), QStringLiteral("Nome do Material")}},
                  1}};
    d.sites = m_dados.dataset(QStringLiteral("TBUnidades"), core::listaSql(core::Lista::Unidades));
    d.closeName = QStringLiteral("fechar");
    // The column captions go in each material's group, laid out below.
    ui::ReportDef r;
    r.name = QStringLiteral("relatorio");
    r.dataSet = Q;
    r.header = cabecalhoFluxo(QStringLiteral("Fluxo de Materiais de Consumo"));
    r.addHeader = cabecalhoFarmacia;
    // The report has no column-header band, because the group header added below draws the
    // captions.
    r.columnHeader = false;
    d.reports = {r};
    build(d);

    // A group per material (breaking on its name), the column captions
    // repeated in each, closed by the material's current stock.
    report::Report* rep = relatorio();
    report::Group* material = rep->addGroup(QStringLiteral("QRGroup1"));
    // A new group starts whenever NOME changes between consecutive rows, so the query's ordering
    // must keep each material's rows together.
    material->setExpression(Q, QStringLiteral("NOME"));
    // The header is 14 units tall: the code and name fill 1 to 6, and the captions start at
    // titleTop 7.
    Band* cab = material->addHeader(14, QStringLiteral("GroupHeaderBand1"));
    DataSet* q = Q;
    cab->addExpr({0, 1, 190, 5},
                 [q] {
                     return q->fieldByName(QStringLiteral("CODIGO"))->asString() + QStringLiteral(" - ") +
                            q->fieldByName(QStringLiteral("NOME"))->asString();
                 },
                 report::arial(10, true), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Material"));
    Band* detalhe = rep->addBand(report::BandType::Detail, 5, QStringLiteral("DetailBand1"));
    report::ColumnStyle estilo;
    estilo.titleTop = 7;
    report::addColumns(cab, detalhe, Q, kColunasFluxo, estilo);
    Band* rodape = material->addFooter(8, QStringLiteral("GroupFooterBand1"));
    rodape->addLabel({0, 1, 50, 5}, QStringLiteral("Estoque Atual do Produto:"), report::arial(10, true),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QRLabelEstoque"));
    // ESTOQUEATUAL comes from the joined MATERIALDECONSUMO row, as the procedure run in consulta
    // left it.
    rodape->addField({50, 1, 40, 5}, Q, QStringLiteral("ESTOQUEATUAL"), report::arial(10),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ESTOQUEATUAL"));
}

report::Report* TRelFluxoMC::consulta()
{
    // The period and the site are read before the wait cursor and before any database work.
    const dataset::Period p = period();
    const std::optional<int> unidade = local->unidade();
    ui::WaitCursor espera;
    // The stock printed under each material is that of the site listed:
    // the site chosen, or every site.
    DataSet* proc = ProcSomaMatConsumo;
    Datacliente->emTransacao(*proc, [&] {
        // With site 3 chosen, the procedure receives S and 3. With every site it receives N and
        // the workstation's own site code.
        proc->paramByName(QStringLiteral("SELETIVO")).setValue(unidade ? QStringLiteral("S") : QStringLiteral("N"));
        proc->paramByName(QStringLiteral("CODIGOUNIDADE")).setValue(unidade.value_or(core::unidadeAtual()));
        proc->execute();
    });
    QString sql = QString::fromLatin1(kMovimentos);
    // The site clause is added only when a site is chosen, and abrePeriodo receives the same
    // optional site along with the text.
    if (unidade) sql += QStringLiteral(" AND (F.CODIGOUNIDADE = :UNIDADE)");
    sql += checked(QStringLiteral("porCodigo")) ? QStringLiteral(" ORDER BY M.CODIGO, F.DATA, F.HORA")
                                                : QStringLiteral(" ORDER BY M.NOME COLLATE PT_BR, F.DATA, F.HORA");
    abrePeriodo(*Q, sql, p, unidade);
    return relatorio();
}

}  // namespace vitaro::pharmacy
