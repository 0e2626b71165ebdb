#include "surveillance/JanelaPeriodo.h"

#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/FieldLink.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Questions.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordButtons.h"
#include "platform/system/Text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::surveillance {

using dataset::DataSet;

namespace {

const char* const kForaDoPeriodo =
    "O agendamento foi gravado, mas não poderá ser visualizado por estar fora do período. Caso deseje "
    "visualizá-lo redefina o período!!!";

}  // namespace

JanelaPeriodo::JanelaPeriodo(const JanelaPeriodoDef& def, QWidget* parent) : ui::Form(parent), m_def(def)
{
    setObjectName(def.objectName);
    setWindowTitle(def.caption);
    setFixedFrame();
    auto* raiz = new QVBoxLayout(this);

    // The period, with the search button beside its boxes.
    periodo = ui::addPeriodBoxes(this, QStringLiteral("Período a pesquisar"), QStringLiteral("dataInicial"),
                                 QStringLiteral("dataFinal"), QStringLiteral("Data Final"),
                                 QStringLiteral("Data Inicial"));
    periodo.group->setObjectName(QStringLiteral("periodo"));
    periodo.reversedMessage = dataset::kPeriodoInvertido;
    dataInicial = periodo.from;
    dataFinal = periodo.to;
    executarPesquisa =
        ui::makeButton(periodo.group, QStringLiteral("executarPesquisa"), QStringLiteral("Executar a Pesquisa"));
    auto* linhaPeriodo = static_cast<QBoxLayout*>(periodo.group->layout());
    linhaPeriodo->insertWidget(linhaPeriodo->indexOf(dataFinal) + 1, executarPesquisa);
    raiz->addWidget(periodo.group);

    gradePeriodo = ui::makeGrid(this, QStringLiteral("gradePeriodo"), def.source, def.columns);
    gradePeriodo->setMinimumHeight(150);
    raiz->addWidget(gradePeriodo);

    auto* linha = new QHBoxLayout;
    linhaRegistro.make(this, ui::RecordButtonRow::names(QStringLiteral("Btn")), linha);
    fechar = ui::makeButton(this, QStringLiteral("fechar"), QStringLiteral("&Fechar"));
    linha->addWidget(fechar);
    for (const auto& [nome, legenda] : def.extraButtons) {
        QPushButton* b = ui::makeButton(this, nome, legenda);
        m_extras.insert(nome, b);
        linha->addWidget(b);
    }
    linha->addStretch();
    raiz->addLayout(linha);

    m_area = new QVBoxLayout;
    raiz->addLayout(m_area);

    m_botoes = linhaRegistro.bind(def.source, this, false);
    m_botoes->deletePrompt = system::u8(ui::kConfirmaExclusaoSemEspaco);
    m_botoes->deleteOnlyOnYes = false;
    connect(executarPesquisa, &QPushButton::clicked, this, &JanelaPeriodo::executarPesquisaClick);
    linhaRegistro.onClicks(this, &JanelaPeriodo::BtnNovoClick, &JanelaPeriodo::BtnGravaClick,
                           &JanelaPeriodo::BtnCancelaClick, &JanelaPeriodo::BtnExcluiClick);
    closesOnClick(fechar);  // closing asks about the change itself
}

DataSet* JanelaPeriodo::dataSet() const { return m_def.source->dataSet(); }
QPushButton* JanelaPeriodo::button(const QString& name) const { return m_extras.value(name); }

QWidget* JanelaPeriodo::campo(QGridLayout* grade, QWidget* dono, const ui::RecordField& f)
{
    return ui::addRecordField(grade, dono, m_def.source, f, [this] { m_botoes->update(); });
}

void JanelaPeriodo::setPrimeiroCampo(QWidget* w) { m_botoes->setFirstControl(w); }

void JanelaPeriodo::FormCreate()
{
    const QDate hoje = system::today();
    dataInicial->setText(hoje.addMonths(-1).toString(QStringLiteral("dd/MM/yyyy")));
    dataFinal->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    ui::guarded([this] { executarPesquisaClick(); });
    m_botoes->update();
    fixSizeAndCenter();
}

// The period is read first: one that is no period is told and nothing else
// happens. Then a change being typed is saved or dropped as the user says
// (Esc keeps it pending and the list as it is). The list of the last period
// searched stays until the new one opens, so that the window's buttons
// still work on it.
void JanelaPeriodo::executarPesquisaClick()
{
    const dataset::Period p = periodo.period();
    DataSet* ds = dataSet();
    if (ds->isEditing()) {
        const int resposta = ui::askSaveChanges(system::u8(ui::kSalvarAlteracoesSemEspaco));
        if (resposta == ui::MbCancel) return;
        if (resposta == ui::MbYes) BtnGravaClick();
        else BtnCancelaClick();
        if (ds->isEditing()) return;  // it could not be saved
    }
    ds->close();
    ds->paramByName(QStringLiteral("DATAINICIAL")).setValue(p.from);
    ds->paramByName(QStringLiteral("DATAFINAL")).setValue(p.to);
    ds->open();
}

void JanelaPeriodo::BtnNovoClick() { m_botoes->novo(); }

// A new row: saved, then told when its date lies outside the period, and the
// period searched again; a period that is no period is told first and the
// row stays as typed, not saved. An edited row is only saved.
void JanelaPeriodo::BtnGravaClick()
{
    DataSet* ds = dataSet();
    if (!ds->isEditing()) return;
    if (ds->state() != dataset::DataSetState::Insert) {
        m_botoes->grava();
        return;
    }
    const dataset::Period p = periodo.period();
    const int antes = ds->recordCount();
    ds->post();  // applied at once; a refusal is told and the row stays in editing as typed
    if (ds->isEditing()) {
        m_botoes->update();
        return;
    }
    const bool gravado = ds->recordCount() == antes + 1;
    if (gravado) {
        const QDate dia = ds->fieldByName(QStringLiteral("DATA"))->asDate();
        if (dia < p.from || dia > p.to) ui::showMessage(system::u8(kForaDoPeriodo));
    }
    executarPesquisaClick();
    m_botoes->update();
}

void JanelaPeriodo::BtnCancelaClick() { m_botoes->cancela(); }

void JanelaPeriodo::BtnExcluiClick() { m_botoes->exclui(); }

bool JanelaPeriodo::canClose()
{
    DataSet* ds = dataSet();
    if (ds->isEditing()) {
        const int resposta = ui::askSaveChanges(system::u8(ui::kSalvarAlteracoesSemEspaco));
        if (resposta == ui::MbCancel) return false;  // Esc: the window stays, the change pending
        if (!ui::guarded([this, resposta] { resposta == ui::MbYes ? BtnGravaClick() : BtnCancelaClick(); }))
            return false;
        if (ds->isEditing()) return false;  // it could not be saved
    }
    return ui::Form::canClose();
}

void JanelaPeriodo::formClose()
{
    dataSet()->close();
    ui::Form::formClose();
}

}  // namespace vitaro::surveillance
