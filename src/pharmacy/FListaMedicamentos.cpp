/*
 * Builds the medicine list window, which on each request rewrites and reopens one of two queries.
 * One joins medicines with their lots and sums the quantities; the other lists only code and name.
 * The constructor declares both datasets and their two reports. consulta picks the query from the
 * window's choices and returns the report at the matching index of d.reports. The first window
 * constructed claims the global pointer, and only that window releases it.
 */
#include "pharmacy/FListaMedicamentos.h"

#include "pharmacy/Apuracao.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/WaitCursor.h"

namespace vitaro::pharmacy {

TListaMedicamentos* ListaMedicamentos = nullptr;

using dataset::FieldType;

namespace {

// Both the constructor and consulta start from this text and append WHERE, GROUP BY and ORDER BY
// after it. The inner join leaves out medicines that have no lot rows.
const char* const kEstoqueLista =
    "SELECT Medicamentos.Codigo, Medicamentos.Nome, Medicamentos.Unidade, SUM(Lotes.Quantidade) Quantidade "
    "FROM Medicamentos INNER JOIN Lotes ON (Lotes.Medicamento = Medicamentos.Codigo)";

}  // namespace

TListaMedicamentos::TListaMedicamentos(QWidget* parent) : ui::ReportWindow(parent)
{
    if (!ListaMedicamentos) ListaMedicamentos = this;
    // WHERE 1 = 0 returns no rows, so the dataset exists with its columns before any real query
    // runs. UNIDADE is declared here, although only the site-filtered text uses it.
    Q = m_dados.dataset(QStringLiteral("Q"), QString::fromLatin1(kEstoqueLista) + QStringLiteral(" WHERE 1 = 0 GROUP BY 1, 2, 3"));
    Q->params().declare(QStringLiteral("UNIDADE"), FieldType::Integer);
    Q2 = m_dados.dataset(QStringLiteral("Q2"), QStringLiteral("SELECT Codigo, Nome FROM Medicamentos WHERE 1 = 0"));

    ui::ReportWindowDef d;
    d.objectName = QStringLiteral("ListaMedicamentos");
    d.caption = QStringLiteral("Listagem de Medicamentos");
    d.choices = {{QStringLiteral("ordem"),
                  QStringLiteral("Ordem do Relatório"),
                  {{QStringLiteral("porCodigo"), QStringLiteral("Código do Medicamento")},
                   {QStringLiteral("porNome"), QStringLiteral("Nome do Medicamento")}},
                  1},
                 {QStringLiteral("selecao"),
                  QStringLiteral("Seleção de Medicamentos"),
                  {{QStringLiteral("simplificado"), QStringLiteral("Simplificado (Código e Nome de todos os medicamentos)")},
                   {QStringLiteral("comEstoque"), QStringLiteral("Medicamentos com quantidade em estoque")}},
                  0}};
    // This window's site list is not ordered.
    d.sites = m_dados.dataset(QStringLiteral("TBUnidades"), QStringLiteral("SELECT CODIGO, NOME FROM PADRAO"));
    const report::PageHeader cab = cabecalhoLista(QStringLiteral("Relatório de Medicamentos"));
    const QString total = QStringLiteral("Total de Medicamentos:");
    // Report 0 reads Q and report 1 reads Q2, and consulta relies on this order. The columns abut:
    // 18 + 100 = 118, 118 + 30 = 148 and 148 + 42 = 190, and the simple list's 18 + 172 also ends
    // at 190.
    d.reports = {{QStringLiteral("estoque"), Q, cab,
                  {{"CODIGO", "Código", 0, 18},
                   {"NOME", "Medicamento", 18, 100},
                   {"UNIDADE", "Unidade", 118, 30},
                   {"QUANTIDADE", "Quantidade", 148, 42, "", Qt::AlignRight}},
                  total, 50, {}, cabecalhoFarmacia},
                 {QStringLiteral("simples"), Q2, cab,
                  {{"CODIGO", "Código", 0, 18}, {"NOME", "Medicamento", 18, 172}},
                  total, 50, {}, cabecalhoFarmacia}};
    build(d);
}

TListaMedicamentos::~TListaMedicamentos()
{
    if (ListaMedicamentos == this) ListaMedicamentos = nullptr;
}

report::Report* TListaMedicamentos::consulta()
{
    const bool porCodigo = checked(QStringLiteral("porCodigo"));
    ui::WaitCursor espera;
    if (checked(QStringLiteral("comEstoque"))) {
        const std::optional<int> unidade = local->unidade();
        QString sql = QString::fromLatin1(kEstoqueLista);
        // With a site chosen, say 3, only lots whose CodigoUnidade is 3 enter the sum. Without a
        // site the sum runs over the lots of every site.
        if (unidade) sql += QStringLiteral(" WHERE (Lotes.CodigoUnidade = :UNIDADE)");
        // Ordered by name, ties on the collated name fall back to code, so two medicines with the
        // same name stay in code order.
        sql += porCodigo ? QStringLiteral(" GROUP BY Medicamentos.Codigo, Medicamentos.Nome, Medicamentos.Unidade"
                                          " ORDER BY Medicamentos.Codigo")
                         : QStringLiteral(" GROUP BY Medicamentos.Nome, Medicamentos.Codigo, Medicamentos.Unidade"
                                          " ORDER BY Medicamentos.Nome COLLATE PT_BR, Medicamentos.Codigo");
        Q->close();
        Q->setCommandText(sql);
        // The parameter is set only when the clause naming :UNIDADE was appended, and only after
        // the new text is in place.
        if (unidade) Q->paramByName(QStringLiteral("UNIDADE")).setValue(*unidade);
        Q->open();
        return relatorio(0);
    }
    // The simple list ignores the site.
    Q2->close();
    Q2->setCommandText(QStringLiteral("SELECT Codigo, Nome FROM Medicamentos") +
                       (porCodigo ? QStringLiteral(" ORDER BY Codigo") : QStringLiteral(" ORDER BY Nome COLLATE PT_BR, Codigo")));
    Q2->open();
    return relatorio(1);
}

}  // namespace vitaro::pharmacy
