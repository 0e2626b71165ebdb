#include "pharmacy/FRelEstoque.h"

#include "pharmacy/Apuracao.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "data/Datacliente.h"
#include "platform/ui/WaitCursor.h"

namespace vitaro::pharmacy {

TRelEstoque* RelEstoque = nullptr;

using data::Datacliente;
using dataset::FieldType;

namespace {

// Removed lots in a column of their own, apart from the exits to patients:
// Estoque Inicial + Entradas - Saídas - Excluídos = Estoque Final.
const char* const kEstoque =
    "SELECT CODIGO, NOME, ESTOQUEINICIAL, ENTRADA, SAIDA, EXCLUSAO, ESTOQUEFINAL FROM PROC_CALCULAESTOQUE(:DATAINICIAL, "
    ":DATAFINAL, :CODIGOUNIDADE) WHERE (ESTOQUEINICIAL <> 0) OR (ENTRADA <> 0) OR (SAIDA <> 0) OR (EXCLUSAO <> 0) "
    "OR (ESTOQUEFINAL <> 0) ORDER BY NOME COLLATE PT_BR, CODIGO";

}  // namespace

TRelEstoque::TRelEstoque(QWidget* parent) : ui::ReportWindow(parent)
{
    if (!RelEstoque) RelEstoque = this;
    Q = m_dados.dataset(QStringLiteral("Q"), QString::fromLatin1(kEstoque));
    Q->params().declare(QStringLiteral("DATAINICIAL"), FieldType::Date);
    Q->params().declare(QStringLiteral("DATAFINAL"), FieldType::Date);
    Q->params().declare(QStringLiteral("CODIGOUNIDADE"), FieldType::Integer);

    // The reduced header: "Data:", "Hora:", "Página:", the title and the
    // period centred.
    report::PageHeader cab;
    cab.kind = report::PageHeader::Captioned;
    cab.title = QStringLiteral("Relatório de Estoque de Medicamentos");

    ui::ReportWindowDef d;
    d.objectName = QStringLiteral("RelEstoque");
    d.caption = QStringLiteral("Relatório de Estoque de Medicamentos");
    d.period = {QStringLiteral("Período de Vencimento"), QStringLiteral("a"), true, 0, kPeriodoInvertido};
    d.period.fill = true;  // the pharmacy windows' date boxes take the group's width
    d.sites = m_dados.dataset(QStringLiteral("TBUnidades"), core::listaSql(core::Lista::Unidades));
    d.reports = {{QStringLiteral("relatorio"), Q, cab,
                  {{"CODIGO", "Código", 0, 14},
                   {"NOME", "Nome", 14, 56},
                   {"ESTOQUEINICIAL", "Estoque Inicial", 70, 28, "", Qt::AlignHCenter},
                   {"ENTRADA", "Entradas", 98, 22, "", Qt::AlignHCenter},
                   {"SAIDA", "Saídas", 120, 22, "", Qt::AlignHCenter},
                   {"EXCLUSAO", "Excluídos", 142, 22, "", Qt::AlignHCenter},
                   {"ESTOQUEFINAL", "Estoque Final", 164, 26, "", Qt::AlignHCenter}},
                  QStringLiteral("Total de Medicamentos:"), 50, {}, cabecalhoFarmacia}};
    build(d);
}

TRelEstoque::~TRelEstoque()
{
    if (RelEstoque == this) RelEstoque = nullptr;
}

report::Report* TRelEstoque::consulta()
{
    // Read before the transaction starts: a date that is no date, or a
    // period that ends before it starts, stops here.
    const dataset::Period p = period();
    const int unidade = local->unidade().value_or(0);  // 0: every site
    ui::WaitCursor espera;
    Q->close();
    Datacliente->emTransacao(*Q, [&] {
        Q->paramByName(QStringLiteral("DATAINICIAL")).setValue(p.from);
        Q->paramByName(QStringLiteral("DATAFINAL")).setValue(p.to);
        Q->paramByName(QStringLiteral("CODIGOUNIDADE")).setValue(unidade);
        Q->open();
    });
    return relatorio();
}

}  // namespace vitaro::pharmacy
