/*
 * Lists the medicine lots whose expiry date falls in a chosen period, for one site or for every
 * site. The constructor declares Q over kLotes and builds the window from a ReportWindowDef: a
 * period defaulting to thirty days, an order choice, a site list and one report. It then adds a
 * summary band that sums QUANTIDADE. consulta appends the site filter and the ORDER BY clause for
 * the chosen order to kLotes, and opens Q for the period through abrePeriodo.
 */
#include "pharmacy/FVencLotes.h"

#include "pharmacy/Apuracao.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "data/Datacliente.h"
#include "platform/ui/WaitCursor.h"

namespace vitaro::pharmacy {

// Claimed by the first window constructed and released only by that same window's destructor.
TVencLotes* VencLotes = nullptr;

using dataset::FieldType;

namespace {

// BETWEEN includes both ends of the period; consulta appends the site condition and the order to
// this text.
const char* const kLotes =
    "SELECT Lotes.Lote, Lotes.Quantidade, Lotes.Validade, Medicamentos.Nome, Medicamentos.Unidade, "
    "Medicamentos.Codigo FROM Lotes INNER JOIN Medicamentos ON (Lotes.Medicamento = Medicamentos.Codigo) "
    "WHERE Lotes.Validade BETWEEN :DE AND :ATE";

}  // namespace

TVencLotes::TVencLotes(QWidget* parent) : ui::ReportWindow(parent)
{
    if (!VencLotes) VencLotes = this;
    Q = m_dados.dataset(QStringLiteral("Q"), QString::fromLatin1(kLotes));
    Q->params().declare(QStringLiteral("DE"), FieldType::Date);
    Q->params().declare(QStringLiteral("ATE"), FieldType::Date);
    // UNIDADE only appears in the SQL when consulta appends the site condition.
    Q->params().declare(QStringLiteral("UNIDADE"), FieldType::Integer);

    ui::ReportWindowDef d;
    d.objectName = QStringLiteral("VencLotes");
    d.caption = QStringLiteral("Vencimento de Lotes");
    // The next thirty days; this report's period line has always been
    // written without its accent.
    d.period = {QStringLiteral("Período de Vencimento"), QStringLiteral("a"), false, 30, kPeriodoInvertido,
                QStringLiteral("Periodo: De ")};
    d.period.fill = true;  // the pharmacy windows' date boxes take the group's width
    d.choices = {{QStringLiteral("ordem"),
                  QStringLiteral("Ordem do Relatório"),
                  {{QStringLiteral("porCodigo"), QStringLiteral("Código do Medicamento")},
                   {QStringLiteral("porNome"), QStringLiteral("Nome do Medicamento")},
                   {QStringLiteral("porVencimento"), QStringLiteral("Vencimento do Lote")}},
                  2}};
    d.sites = m_dados.dataset(QStringLiteral("TBUnidades"), core::listaSql(core::Lista::Unidades));
    d.reports = {{QStringLiteral("relatorio"), Q,
                  cabecalhoLista(QStringLiteral("Relatório de Vencimento de Lotes de Medicamentos")),
                  {{"CODIGO", "Código", 0, 16},
                   {"NOME", "Medicamento", 16, 84},
                   {"QUANTIDADE", "Quantidade", 100, 28, "", Qt::AlignRight},
                   {"LOTE", "Lote", 132, 34},
                   {"VALIDADE", "Validade", 166, 24, "dd/mm/yyyy"}},
                  QStringLiteral("Total de Lotes:"), 50, {}, cabecalhoFarmacia}};
    build(d);

    // The sum of the quantities printed, exact; built afresh at every layout.
    report::Band* resumo = relatorio()->band(report::BandType::Summary);
    resumo->height = 15;
    const int esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    resumo->addLabel({0, 9, 50, 5}, QStringLiteral("Total de Medicamentos:"), report::arial(10, true), esquerda,
                     QStringLiteral("QRLabelQuantidade"));
    // Sums Q's QUANTIDADE column over the rows printed, in the summary band under its label.
    resumo->addSum({50, 9, 40, 5}, Q, QStringLiteral("QUANTIDADE"), {}, report::arial(10), esquerda,
                   QStringLiteral("TotalQuantidade"));
}

TVencLotes::~TVencLotes()
{
    if (VencLotes == this) VencLotes = nullptr;
}

report::Report* TVencLotes::consulta()
{
    const dataset::Period p = period();
    // No site chosen means every site: no condition on Lotes.CodigoUnidade is added.
    const std::optional<int> unidade = local->unidade();
    QString sql = QString::fromLatin1(kLotes);
    if (unidade) sql += QStringLiteral(" AND (Lotes.CodigoUnidade = :UNIDADE)");
    // Expiry order is the fallback branch, taken whenever neither porCodigo nor porNome is
    // checked.
    if (checked(QStringLiteral("porCodigo")))
        sql += QStringLiteral(" ORDER BY Medicamentos.Codigo, Lotes.Validade");
    else if (checked(QStringLiteral("porNome")))
        sql += QStringLiteral(" ORDER BY Medicamentos.Nome COLLATE PT_BR, Lotes.Validade");
    else
        sql += QStringLiteral(" ORDER BY Lotes.Validade, Medicamentos.Nome COLLATE PT_BR");
    ui::WaitCursor espera;
    abrePeriodo(*Q, sql, p, unidade);
    return relatorio();
}

}  // namespace vitaro::pharmacy
