#include "patients/PaginaRegistros.h"
#include "platform/system/Text.h"

#include "patients/FCadAss.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "core/F_Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordButtons.h"
#include "data/Datacliente.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::patients {

using data::Datacliente;
using dataset::DataSet;

namespace {


QString latin(const char* s) { return QString::fromLatin1(s); }

// The current row's value of a column ("" when closed or empty).
QString atual(DataSet* ds, const char* coluna)
{
    // A closed or empty dataset yields an empty text, which carimbo turns into a cleared field.
    if (!ds->isActive() || ds->isEmpty()) return {};
    const dataset::Field* f = ds->findField(latin(coluna));
    return f ? f->asString() : QString();
}

}  // namespace

PaginaRegistros::PaginaRegistros(TCadAss& janela, const QString& titulo, dataset::DataSource* fonte,
                                 const Definicao& def, const QVector<ui::GridColumn>& colunas)
    : ui::Page(titulo, fonte->dataSet()), m_janela(janela), m_fonte(fonte), m_def(def)
{
    setObjectName(latin(def.objectName));
    m_raiz = new QVBoxLayout(this);
    m_lista = ui::makeGrid(this, latin(def.grade), fonte, colunas);
    m_raiz->addWidget(m_lista, 1);
    m_grade = new QGridLayout;
    m_grade->setVerticalSpacing(2);
    m_raiz->addLayout(m_grade);

    m_linha.make(this, {latin(def.botoes[0]), latin(def.botoes[1]), latin(def.botoes[2]), latin(def.botoes[3])});
    m_todos = ui::makeButton(this, latin(def.botoes[4]), QStringLiteral("Visualizar todos"));
    // m_botoes carries out novo, cancela and exclui and sets the record buttons' states from the
    // source.
    m_botoes = m_linha.bind(fonte, this, false);
    m_linha.onClicks(this, &PaginaRegistros::novo, &PaginaRegistros::grava, &PaginaRegistros::cancela,
                     &PaginaRegistros::exclui);
    connect(m_todos, &QPushButton::clicked, this, [this] { visualizaTodos(); });
    connect(fonte, &dataset::DataSource::stateChanged, this, [this] { atualizaBotoes(); });
    // A change to a single field leaves the buttons alone; only a signal with no field refreshes
    // them.
    connect(fonte, &dataset::DataSource::dataChanged, this, [this](dataset::Field* f) {
        if (!f) atualizaBotoes();
    });
}

ui::DBEdit* PaginaRegistros::campo(int row, int col, int span, const char* name, const char* field,
                                   const QString& caption)
{
    return ui::addCaptionedEdit(m_grade, this, row, col, span, latin(name), m_fonte, latin(field), caption);
}

ui::DBLookupComboBox* PaginaRegistros::caixaDeLista(int row, int col, int span, const char* name, const char* field,
                                                    const QString& caption, dataset::DataSource* lista,
                                                    const char* chave, const char* mostrado, QWidget* aoLado)
{
    auto* rotulo = new QLabel(caption, this);
    auto* c = new ui::DBLookupComboBox(this);
    c->setObjectName(latin(name));
    c->setListSource(lista);
    c->setKeyField(latin(chave));
    c->setListField(latin(mostrado));
    c->setDataSource(m_fonte);
    c->setDataField(latin(field));
    rotulo->setBuddy(c);
    m_grade->addWidget(rotulo, row, col, 1, span);
    auto* linha = new QHBoxLayout;
    linha->addWidget(c, 1);
    if (aoLado) linha->addWidget(aoLado);
    // The lookup and the widget beside it share the row under the caption.
    m_grade->addLayout(linha, row + 1, col, 1, span);
    return c;
}

void PaginaRegistros::fechaTela(QWidget* primeiro, std::initializer_list<QPushButton*> proprios)
{
    auto* linha = new QHBoxLayout;
    for (QPushButton* b : m_linha.all()) linha->addWidget(b);
    for (QPushButton* b : proprios) linha->addWidget(b);
    linha->addWidget(m_todos);
    linha->addStretch();
    m_raiz->addLayout(linha);
    // fechaTela appends the row last, so subclasses call it at the end of their constructor, after
    // their fields.
    m_botoes->setFirstControl(primeiro);
    atualizaBotoes();
}

void PaginaRegistros::atualizaBotoes()
{
    m_botoes->update();
    if (m_def.todosSoNavegando) m_todos->setEnabled(!dataSet()->isEditing());
}

bool PaginaRegistros::canSaveNow() const { return m_linha.grava->isEnabled(); }

// ----- loading

void PaginaRegistros::load()
{
    // An open dataset is kept, so the ten newest are read only when it was closed.
    if (Datacliente->TBPacientes->isEmpty() || dataSet()->isActive()) return;
    m_janela.carregaDoPaciente(dataSet(), system::u8(m_def.dez));
}

void PaginaRegistros::visualizaTodos()
{
    if (!Datacliente->TBPacientes->isActive() || Datacliente->TBPacientes->isEmpty()) return;
    m_janela.carregaDoPaciente(dataSet(), system::u8(m_def.todos));
}

// ----- the record buttons

void PaginaRegistros::novo()
{
    // Records belong to a patient shown in the list.
    if (!dataSet()->isActive()) {
        ui::messageDlg(system::u8(kSemPaciente), ui::MsgKind::Error);
        return;
    }
    m_botoes->novo();
}

void PaginaRegistros::grava()
{
    DataSet* ds = dataSet();
    if (!ds->isEditing()) return;
    // The value still in the focused control reaches the record before the checks and stamps read
    // it.
    emit ds->updateRecord();  // what the focused control holds, first
    // antesDeGravar may drop the record, so the editing state is checked again.
    if (!antesDeGravar() || !ds->isEditing()) return;
    // Taken before post, which changes the state.
    const bool nova = ds->state() == dataset::DataSetState::Insert;
    carimbo("PACIENTE", m_janela.codigoAtual());
    carimba();
    ds->post();  // applied at once; a refusal is told and the record stays in editing as typed
    // Only a successful insert is reread; a refused post leaves the record in editing and skips
    // this.
    if (nova && !ds->isEditing()) {
        ds->close();
        ds->open();
    }
    atualizaBotoes();
}

void PaginaRegistros::cancela()
{
    m_botoes->cancela();
    atualizaBotoes();
}

void PaginaRegistros::exclui() { m_botoes->exclui(); }

// ----- stamps

void PaginaRegistros::carimbo(const char* campo, const QVariant& valor)
{
    dataset::Field* f = dataSet()->fieldByName(latin(campo));
    // A null or empty text clears the field rather than storing an empty string.
    if (valor.isNull() || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty())) f->clear();
    else f->setValue(valor);
}

void PaginaRegistros::carimbosDeAtendimento()
{
    carimbo("RESPONSAVEL", atual(Datacliente->TBFuncionarios, "NOME"));
    carimbo("CODIGOUNIDADE", core::unidadeAtual());
    // The menu's site name when the menu form exists, otherwise the NOME of TBPadrao.
    carimbo("UNIDADE", core::F_Menu ? core::F_Menu->NomeUnidadeAtual : atual(Datacliente->TBPadrao, "NOME"));
}

}  // namespace vitaro::patients
