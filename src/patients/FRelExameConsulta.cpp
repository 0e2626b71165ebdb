/*
 * Builds the window that lists the exam and consultation requests of a period, optionally only
 * those of one clinician, and reads them for the preview. The constructor declares Q's fields and
 * parameters, describes the single report in a ReportWindowDef handed to build(), then adds the
 * clinician group and opens the clinician list. consulta() rebuilds Q's command text on every call
 * from the fixed SELECT, the optional clinician condition and the order, binds the period and
 * clinician, opens Q and sets the report's subtitle. Closing the window closes the clinician list
 * through onClose.
 */
#include "patients/FRelExameConsulta.h"

#include "platform/ui/DataControls.h"
#include "core/Relatorios.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vitaro::patients {

using dataset::FieldType;

namespace {

// The period and the clinician are bound; the clinician's condition is a
// fixed piece added when asked.
const QString kSelectPedidos = QStringLiteral(
    "SELECT Exameseconsultas.Data, Exameseconsultas.Hora, Exameseconsultas.Descricao, "
    "Exameseconsultas.Responsavel, Pacientes.Nome Nome FROM Exameseconsultas INNER JOIN Pacientes ON "
    "(Exameseconsultas.Paciente = Pacientes.Codigo) WHERE (Exameseconsultas.Data BETWEEN :DATAINICIAL AND "
    ":DATAFINAL)");
// Spliced between the WHERE clause and kOrdem, so it joins the period condition with AND; the
// ORDER BY must stay last.
const QString kDoMedico = QStringLiteral(" AND (Exameseconsultas.Medico = :MEDICO)");
const QString kOrdem = QStringLiteral(" ORDER BY Exameseconsultas.Data, Exameseconsultas.Hora");

}  // namespace

TRelExameConsulta::TRelExameConsulta(QWidget* parent) : ui::ReportWindow(parent), m_dados(this)
{
    TBCorpoClinico = m_dados.lista(QStringLiteral("TBCorpoClinico"), core::Lista::CorpoClinico);
    // Q starts with the text without the clinician condition; consulta() replaces the text before
    // each read.
    Q = m_dados.dataset(QStringLiteral("Q"), kSelectPedidos + kOrdem);
    Q->declareField({QStringLiteral("DATA"), FieldType::Date});
    Q->declareField({QStringLiteral("HORA"), FieldType::Time});
    Q->declareField({QStringLiteral("DESCRICAO"), FieldType::String, 60});
    Q->declareField({QStringLiteral("RESPONSAVEL"), FieldType::String, 40});
    Q->declareField({QStringLiteral("NOME"), FieldType::String, 40});
    Q->params().declare(QStringLiteral("DATAINICIAL"), FieldType::Date);
    Q->params().declare(QStringLiteral("DATAFINAL"), FieldType::Date);
    // MEDICO is declared up front, but consulta() sets it only when the text holds kDoMedico.
    Q->params().declare(QStringLiteral("MEDICO"), FieldType::Integer);

    // The unit's header; the clinician's line right-aligned beside the title.
    report::PageHeader cab;
    cab.kind = report::PageHeader::Unit;
    cab.title = QStringLiteral("Consultas / Exames Marcados");
    cab.titleCentred = false;

    ui::ReportWindowDef d;
    d.objectName = QStringLiteral("RelExameConsulta");
    d.caption = QStringLiteral("Relatório de Exames e Consultas");
    d.period.title = QStringLiteral("Período");
    d.period.line.clear();  // the subtitle names the clinician
    d.closeName = QStringLiteral("fechar");
    d.fixedSize = false;
    // The columns sit side by side, each left edge the previous left plus its width: 0+24=24,
    // 24+14=38, 38+72=110, and the last ends at 110+80=190.
    d.reports = {{QStringLiteral("relatorio"), Q, cab,
                  {{"DATA", "Data", 0, 24, "dd/mm/yyyy"},
                   {"HORA", "Hora", 24, 14, "hh:mm"},
                   {"NOME", "Paciente", 38, 72},
                   {"DESCRICAO", "Descrição", 110, 80}},
                  QStringLiteral("Total de Consultas:"), 40, {}, core::relatorios::cabecalho}};
    build(d);

    auto* corpo = new QGroupBox(QStringLiteral("Corpo Clínico"), this);
    corpo->setObjectName(QStringLiteral("corpoClinico"));
    auto* linha = new QHBoxLayout(corpo);
    somenteMarcados = new QCheckBox(QStringLiteral("Somente marcados para:"), corpo);
    somenteMarcados->setObjectName(QStringLiteral("somenteMarcados"));
    medico = new ui::DBLookupComboBox(corpo);
    medico->setObjectName(QStringLiteral("medico"));
    medico->setListSource(new dataset::DataSource(TBCorpoClinico, this));
    medico->setKeyField(QStringLiteral("CODIGO"));
    medico->setListField(QStringLiteral("NOME"));
    medico->setMinimumWidth(260);
    // Starts disabled to match the unchecked box; somenteMarcadosClick keeps the two in step.
    medico->setEnabled(false);
    linha->addWidget(somenteMarcados);
    linha->addWidget(medico, 1);
    column()->addWidget(corpo);
    connect(somenteMarcados, &QCheckBox::clicked, this, &TRelExameConsulta::somenteMarcadosClick);
    onClose = [this] { TBCorpoClinico->close(); };

    // Opened here so the lookup box has names to offer; onClose closes it again.
    TBCorpoClinico->open();
    finish();
}

TRelExameConsulta::~TRelExameConsulta() = default;

void TRelExameConsulta::somenteMarcadosClick() { medico->setEnabled(somenteMarcados->isChecked()); }

report::Report* TRelExameConsulta::consulta()
{
    const dataset::Period p = period();  // a box without a date, or reversed: told, nothing previewed
    const bool doMedico = somenteMarcados->isChecked();
    // A closed or empty list gives no clinician code and an empty name, instead of reading fields
    // of no row.
    const bool temMedico = TBCorpoClinico->isActive() && !TBCorpoClinico->isEmpty();
    Q->close();
    // Unchecked gives the period-only text; checked inserts the clinician condition before the
    // ORDER BY.
    Q->setCommandText(kSelectPedidos + (doMedico ? kDoMedico : QString()) + kOrdem);
    Q->paramByName(QStringLiteral("DATAINICIAL")).setValue(p.from);
    Q->paramByName(QStringLiteral("DATAFINAL")).setValue(p.to);
    if (doMedico) {
        // With the box checked and no clinician row, MEDICO is null, and in SQL a comparison with
        // null is never true, so no request is listed.
        Q->paramByName(QStringLiteral("MEDICO"))
            .setValue(temMedico ? TBCorpoClinico->fieldByName(QStringLiteral("CODIGO"))->value() : QVariant());
    }
    Q->open();

    // The report described in the constructor; its Subtitulo label is looked up by name and
    // rewritten on every read.
    report::Report* r = relatorio();
    auto* linha = r->elementAs<report::Label>(QStringLiteral("Subtitulo"));
    linha->text = QStringLiteral("Encaminhar para: ") +
                  (temMedico ? TBCorpoClinico->fieldByName(QStringLiteral("NOME"))->asString() : QString());
    // The clinician line prints only when the list is restricted to one clinician.
    linha->visible = doMedico;
    return r;
}

}  // namespace vitaro::patients
