#include "patients/FContabilizaExames.h"

#include "platform/ui/Application.h"
#include "core/Calendario.h"
#include "platform/system/Clock.h"
#include "platform/report/Columns.h"
#include "platform/ui/Modal.h"
#include "platform/report/Preview.h"
#include "core/Relatorios.h"
#include "platform/report/Report.h"
#include "data/UDatacliente.h"
#include "platform/ui/WaitCursor.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::patients {

using dataset::FieldType;
using report::Band;
using report::BandType;

namespace {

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
    periodo = ui::addPeriodBoxes(this, QStringLiteral("Período de Apuração"));
    periodo.group->setObjectName(QStringLiteral("GroupBox1"));
    raiz->addWidget(periodo.group);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BitBtn1 = ui::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Imprimir"));
    botoes->addWidget(BitBtn1);
    raiz->addLayout(botoes);
    connect(BitBtn1, &QPushButton::clicked, this, &TContabilizaExames::BitBtn1Click);

    periodo.set(core::primeiroDiaDoMes(system::today()), system::today());
    criaRelatorio();
    ui::centerOnScreen(this);
}

TContabilizaExames::~TContabilizaExames() = default;

void TContabilizaExames::criaRelatorio()
{
    m_report = std::make_unique<report::Report>(QStringLiteral("QuickRep1"));
    QuickRep1 = m_report.get();
    QuickRep1->title = QStringLiteral("Contabilização de Exames");
    QuickRep1->dataSet = Q;

    // Title, date and time, the period line under the title.
    report::PageHeader cab;
    cab.title = QStringLiteral("Contabilização de Exames");
    cab.pageNumber = false;
    core::relatorios::cabecalho(*QuickRep1, cab);

    Band* titulos = QuickRep1->addBand(BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1"));
    Band* detalhe = QuickRep1->addBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    report::addColumns(titulos, detalhe, Q,
                       {{"CODIGO", "Código", 0, 25},
                        {"EXAME", "Exame", 25, 90},
                        {"QUANTIDADE", "Quantidade", 115, 35, "", Qt::AlignRight}});

    Band* resumo = QuickRep1->addBand(BandType::Summary, 9, QStringLiteral("SummaryBand1"));
    resumo->addLabel({60, 3, 40, 5}, QStringLiteral("Total de Exames:"), report::arial(10, true),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QRLabelTotal"));
    resumo->addSum({115, 3, 33, 5}, Q, QStringLiteral("QUANTIDADE"), {}, report::arial(10),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("QRExprTotal"));
}

void TContabilizaExames::BitBtn1Click()
{
    if (report::Report* r = consulta()) report::preview(*r);
}

report::Report* TContabilizaExames::consulta()
{
    const dataset::Period p = periodo.period();  // before any transaction: told, nothing runs
    QuickRep1->elementAs<report::Label>(QStringLiteral("Subtitulo"))->text = periodo.line();
    {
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
    return Q->isActive() ? QuickRep1 : nullptr;
}

}  // namespace vitaro::patients
