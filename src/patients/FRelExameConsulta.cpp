#include "patients/FRelExameConsulta.h"

#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/report/Columns.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Modal.h"
#include "platform/report/Preview.h"
#include "core/Relatorios.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::patients {

using dataset::DataSet;
using dataset::FieldType;
using report::Band;
using report::BandType;

namespace {

// The period and the clinician are bound; the clinician's condition is a
// fixed piece added when asked.
const QString kSelectPedidos = QStringLiteral(
    "SELECT Exameseconsultas.Data, Exameseconsultas.Hora, Exameseconsultas.Descricao, "
    "Exameseconsultas.Responsavel, Pacientes.Nome Nome FROM Exameseconsultas INNER JOIN Pacientes ON "
    "(Exameseconsultas.Paciente = Pacientes.Codigo) WHERE (Exameseconsultas.Data BETWEEN :DATAINICIAL AND "
    ":DATAFINAL)");
const QString kDoMedico = QStringLiteral(" AND (Exameseconsultas.Medico = :MEDICO)");
const QString kOrdem = QStringLiteral(" ORDER BY Exameseconsultas.Data, Exameseconsultas.Hora");

}  // namespace

TRelExameConsulta::TRelExameConsulta(QWidget* parent) : ui::Form(parent), m_dados(this)
{
    setObjectName(QStringLiteral("RelExameConsulta"));
    setWindowTitle(QStringLiteral("Relatório de Exames e Consultas"));
    setFixedFrame();

    TBCorpoClinico = m_dados.lista(QStringLiteral("TBCorpoClinico"), core::Lista::CorpoClinico);
    Q = m_dados.dataset(QStringLiteral("Q"), kSelectPedidos + kOrdem);
    Q->declareField({QStringLiteral("DATA"), FieldType::Date});
    Q->declareField({QStringLiteral("HORA"), FieldType::Time});
    Q->declareField({QStringLiteral("DESCRICAO"), FieldType::String, 60});
    Q->declareField({QStringLiteral("RESPONSAVEL"), FieldType::String, 40});
    Q->declareField({QStringLiteral("NOME"), FieldType::String, 40});
    Q->params().declare(QStringLiteral("DATAINICIAL"), FieldType::Date);
    Q->params().declare(QStringLiteral("DATAFINAL"), FieldType::Date);
    Q->params().declare(QStringLiteral("MEDICO"), FieldType::Integer);

    auto* raiz = new QVBoxLayout(this);
    periodo = ui::addPeriodBoxes(this, QStringLiteral("Período"));
    periodo.group->setObjectName(QStringLiteral("GroupBox1"));
    raiz->addWidget(periodo.group);

    auto* corpo = new QGroupBox(QStringLiteral("Corpo Clínico"), this);
    corpo->setObjectName(QStringLiteral("GroupBox2"));
    auto* linha = new QHBoxLayout(corpo);
    CheckBox1 = new QCheckBox(QStringLiteral("Somente marcados para:"), corpo);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    DBLookupComboBox1 = new ui::DBLookupComboBox(corpo);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(new dataset::DataSource(TBCorpoClinico, this));
    DBLookupComboBox1->setKeyField(QStringLiteral("CODIGO"));
    DBLookupComboBox1->setListField(QStringLiteral("NOME"));
    DBLookupComboBox1->setMinimumWidth(260);
    DBLookupComboBox1->setEnabled(false);
    linha->addWidget(CheckBox1);
    linha->addWidget(DBLookupComboBox1, 1);
    raiz->addWidget(corpo);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BitBtn1 = ui::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("&Imprimir"));
    BitBtn2 = ui::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("&Fechar"));
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    raiz->addLayout(botoes);

    connect(CheckBox1, &QCheckBox::clicked, this, &TRelExameConsulta::CheckBox1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TRelExameConsulta::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    onClose = [this] {
        TBCorpoClinico->close();
        Q->close();
    };

    TBCorpoClinico->open();
    periodo.set(system::today(), system::today());
    criaRelatorio();
    ui::centerOnScreen(this);
}

TRelExameConsulta::~TRelExameConsulta() = default;

void TRelExameConsulta::criaRelatorio()
{
    m_report = std::make_unique<report::Report>(QStringLiteral("QuickRep2"));
    QuickRep2 = m_report.get();
    QuickRep2->title = QStringLiteral("Consultas / Exames Marcados");
    QuickRep2->dataSet = Q;

    // The unit's header; the clinician's line right-aligned beside the title.
    report::PageHeader cab;
    cab.kind = report::PageHeader::Unit;
    cab.title = QStringLiteral("Consultas / Exames Marcados");
    cab.titleCentred = false;
    core::relatorios::cabecalho(*QuickRep2, cab);

    Band* titulos = QuickRep2->addBand(BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1"));
    Band* detalhe = QuickRep2->addBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    report::addColumns(titulos, detalhe, Q,
                       {{"DATA", "Data", 0, 24, "dd/mm/yyyy"},
                        {"HORA", "Hora", 24, 14, "hh:mm"},
                        {"NOME", "Paciente", 38, 72},
                        {"DESCRICAO", "Descrição", 110, 80}});

    Band* resumo = QuickRep2->addBand(BandType::Summary, 9, QStringLiteral("SummaryBand1"));
    resumo->addLabel({0, 3, 40, 5}, QStringLiteral("Total de Consultas:"), report::arial(10, true),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QRLabelTotal"));
    resumo->addCount({40, 3, 30, 5}, report::arial(10), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("QRExprTotal"));
}

void TRelExameConsulta::CheckBox1Click() { DBLookupComboBox1->setEnabled(CheckBox1->isChecked()); }

void TRelExameConsulta::BitBtn1Click()
{
    const dataset::Period p = periodo.period();  // a box without a date, or reversed: told, nothing previewed
    const bool doMedico = CheckBox1->isChecked();
    const bool temMedico = TBCorpoClinico->isActive() && !TBCorpoClinico->isEmpty();
    Q->close();
    Q->setCommandText(kSelectPedidos + (doMedico ? kDoMedico : QString()) + kOrdem);
    Q->paramByName(QStringLiteral("DATAINICIAL")).setValue(p.from);
    Q->paramByName(QStringLiteral("DATAFINAL")).setValue(p.to);
    if (doMedico) {
        Q->paramByName(QStringLiteral("MEDICO"))
            .setValue(temMedico ? TBCorpoClinico->fieldByName(QStringLiteral("CODIGO"))->value() : QVariant());
    }
    Q->open();

    auto* linha = QuickRep2->elementAs<report::Label>(QStringLiteral("Subtitulo"));
    linha->text = QStringLiteral("Encaminhar para: ") +
                  (temMedico ? TBCorpoClinico->fieldByName(QStringLiteral("NOME"))->asString() : QString());
    linha->visible = doMedico;
    report::preview(*QuickRep2);
}

}  // namespace vitaro::patients
