/*
 * Counts the exams of each kind dated within a chosen period and prints the counts. The dataset Q
 * runs a database procedure that takes the period's two dates as parameters. The report is built
 * once in the constructor; it reads Q and ends with a summary band that sums QUANTIDADE. Printing
 * reads the period, sets the report's subtitle, opens Q inside a Datacliente transaction, and
 * previews only when Q ends up open.
 */
#include "patients/FContabilizaExames.h"

#include "platform/ui/Application.h"
#include "core/Calendario.h"
#include "platform/system/Clock.h"
#include "platform/report/Columns.h"
#include "platform/ui/Modal.h"
#include "platform/report/Preview.h"
#include "core/Relatorios.h"
#include "platform/report/Report.h"
#include "platform/ui/ReportWindow.h"
#include "data/Datacliente.h"
#include "platform/ui/WaitCursor.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::patients {

using dataset::FieldType;
using report::Band;
using report::BandType;

namespace {

// The procedure receives both dates. The three columns declared in the constructor must match the
// names it returns.
const QString kSelectContagem =
    QStringLiteral("SELECT CODIGO, EXAME, QUANTIDADE FROM PROC_CONTABILIZAEXAMES(:DATAINICIAL, :DATAFINAL)");

}  // namespace

TContabilizaExames::TContabilizaExames(QWidget* parent) : ui::Form(parent), m_dados(this)
{
    setObjectName(QStringLiteral("ContabilizaExames"));
    setWindowTitle(QStringLiteral("Contabilização de Exames"));
    setFixedFrame();

    Q = m_dados.dataset(QStringLiteral("Q"), kSelectContagem);
    Q->declareField({QStringLiteral("CODIGO"), FieldType::Integer});
    Q->declareField({QStringLiteral("EXAME"), FieldType::String, 30});
    Q->declareField({QStringLiteral("QUANTIDADE"), FieldType::Integer});
    Q->params().declare(QStringLiteral("DATAINICIAL"), FieldType::Date);
    Q->params().declare(QStringLiteral("DATAFINAL"), FieldType::Date);

    auto* raiz = new QVBoxLayout(this);
    periodo = ui::addPeriodBoxes(this, QStringLiteral("Período de Apuração"), QStringLiteral("dataInicial"),
                               QStringLiteral("dataFinal"));
    periodo.group->setObjectName(QStringLiteral("periodo"));
    raiz->addWidget(periodo.group);
    imprimir = ui::addButtonAtRight(raiz, this, QStringLiteral("imprimir"), QStringLiteral("Imprimir"));
    connect(imprimir, &QPushButton::clicked, this, &TContabilizaExames::imprimirClick);

    // The period starts on the first day of the current month and ends today; for example, on the
    // 17th it runs from the 1st to the 17th.
    periodo.set(core::primeiroDiaDoMes(system::today()), system::today());
    criaRelatorio();
    ui::centerOnScreen(this);
}

TContabilizaExames::~TContabilizaExames() = default;

void TContabilizaExames::criaRelatorio()
{
    // Title, date and time, the period line under the title; the total is
    // the sum of the quantities.
    ui::ReportDef r = core::relatorios::relatorioDaUnidade(QStringLiteral("Contabilização de Exames"), Q);
    r.header.pageNumber = false;
    // Columns are given by left edge and width: CODIGO covers 0-25, EXAME covers 25-115, and
    // QUANTIDADE starts at 115 and ends at 150.
    r.columns = {{"CODIGO", "Código", 0, 25},
                 {"EXAME", "Exame", 25, 90},
                 {"QUANTIDADE", "Quantidade", 115, 35, "", Qt::AlignRight}};
    m_report = ui::makeReport(r);
    relatorio = m_report.get();

    Band* resumo = relatorio->addBand(BandType::Summary, 9, QStringLiteral("resumo"));
    resumo->addLabel({60, 3, 40, 5}, QStringLiteral("Total de Exames:"), report::arial(10, true),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QRLabelTotal"));
    // The total sits under the quantity column, at 115, and sums QUANTIDADE over Q's rows.
    resumo->addSum({115, 3, 33, 5}, Q, QStringLiteral("QUANTIDADE"), {}, report::arial(10),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("QRExprTotal"));
}

void TContabilizaExames::imprimirClick()
{
    if (report::Report* r = consulta()) report::preview(*r);
}

report::Report* TContabilizaExames::consulta()
{
    const dataset::Period p = periodo.period();  // before any transaction: told, nothing runs
    // The subtitle is set before the count runs, so the preview shows the period line that was
    // asked for.
    ui::setSubtitle(*relatorio, periodo.line());
    {
        // The wait cursor's scope ends with this block, before the preview opens.
        ui::WaitCursor espera;
        // A failure of the count rolls its transaction back and escapes to
        // the default error box: nothing is previewed. A failed commit is
        // told; what was read is previewed all the same.
        data::Datacliente->emTransacao(*Q, [&] {
            Q->paramByName(QStringLiteral("DATAINICIAL")).setValue(p.from);
            Q->paramByName(QStringLiteral("DATAFINAL")).setValue(p.to);
            Q->open();
        });
    }
    // A closed Q gives nullptr, and imprimirClick then shows no preview.
    return Q->isActive() ? relatorio : nullptr;
}

}  // namespace vitaro::patients
