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

QDate dataDaCaixa(const ui::MaskEdit* caixa)
{
    const QString texto = caixa->fullText();
    const std::optional<QDate> d = dataset::textToDate(texto);  // throws for no date
    if (!d) throw dataset::DataSetError(QStringLiteral("'%1' não é uma data válida").arg(texto));
    return *d;
}

JanelaPeriodo::JanelaPeriodo(const JanelaPeriodoDef& def, QWidget* parent) : ui::Form(parent), m_def(def)
{
    setObjectName(def.objectName);
    setWindowTitle(def.caption);
    setFixedFrame();
    auto* raiz = new QVBoxLayout(this);

    // The period.
    auto* periodo = new QGroupBox(QStringLiteral("Período a pesquisar"), this);
    periodo->setObjectName(QStringLiteral("periodo"));
    auto* linhaPeriodo = new QHBoxLayout(periodo);
    auto caixaData = [&](const char* nome, const char* rotulo) {
        auto* l = new QLabel(QString::fromUtf8(rotulo), periodo);
        auto* e = new ui::MaskEdit(dataset::masks::Date, periodo);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(10);
        l->setBuddy(e);
        linhaPeriodo->addWidget(l);
        linhaPeriodo->addWidget(e);
        return e;
    };
    dataInicial = caixaData("dataInicial", "Data Inicial");
    dataFinal = caixaData("dataFinal", "Data Final");
    executarPesquisa =
        ui::makeButton(periodo, QStringLiteral("executarPesquisa"), QStringLiteral("Executar a Pesquisa"));
    linhaPeriodo->addWidget(executarPesquisa);
    linhaPeriodo->addStretch();
    raiz->addWidget(periodo);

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

// A change being typed is saved or dropped as the user says first (Esc keeps
// it pending and the list as it is). The period is read before the list
// closes: a period that is no date is told and the list keeps the rows of
// the last period searched, so that the window's buttons still work on it.
void JanelaPeriodo::executarPesquisaClick()
{
    DataSet* ds = dataSet();
    if (ds->isEditing()) {
        const int resposta = ui::askSaveChanges(system::u8(ui::kSalvarAlteracoesSemEspaco));
        if (resposta == ui::MbCancel) return;
        if (resposta == ui::MbYes) BtnGravaClick();
        else BtnCancelaClick();
        if (ds->isEditing()) return;  // it could not be saved
    }
    const QDate inicial = dataDaCaixa(dataInicial);
    const QDate final_ = dataDaCaixa(dataFinal);
    ds->close();
    ds->paramByName(QStringLiteral("DATAINICIAL")).setValue(inicial);
    ds->paramByName(QStringLiteral("DATAFINAL")).setValue(final_);
    ds->open();
}

void JanelaPeriodo::BtnNovoClick() { m_botoes->novo(); }

// A new row: saved, then told when its date lies outside the period, and the
// period searched again. An edited row is only saved.
void JanelaPeriodo::BtnGravaClick()
{
    DataSet* ds = dataSet();
    if (!ds->isEditing()) return;
    if (ds->state() != dataset::DataSetState::Insert) {
        m_botoes->grava();
        return;
    }
    const int antes = ds->recordCount();
    ds->post();  // applied at once; a refusal is told and the row stays in editing as typed
    if (ds->isEditing()) {
        m_botoes->update();
        return;
    }
    const bool gravado = ds->recordCount() == antes + 1;
    if (gravado) {
        const QDate dia = ds->fieldByName(QStringLiteral("DATA"))->asDate();
        bool fora = true;
        try {
            fora = dia < dataDaCaixa(dataInicial) || dia > dataDaCaixa(dataFinal);
        } catch (const dataset::DataSetError&) {
            // a period that is no date lists nothing
        }
        if (fora) ui::showMessage(system::u8(kForaDoPeriodo));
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
