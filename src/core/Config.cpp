/*
 * Builds the site settings window over the data module's site table: a site list, a record-button
 * row, a group of edits and a state combo bound to the same source, and a red label with this
 * workstation's site code. Button clicks go to the window's handlers, which pass the work to the
 * RecordButtons object bound to the dataset. Any field change made while the table is editing
 * switches the buttons to their editing look. canClose gates closing: it asks to save pending
 * changes and refuses to close until the workstation's code is found in the table.
 */
#include "platform/ui/Form.h"
#include "platform/system/Text.h"
#include "core/Config.h"

#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "core/F_Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordButtons.h"
#include "platform/ui/States.h"
#include "data/Datacliente.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vitaro::core {

// Cleared by the destructor only while it still points to that window, so a later window's pointer
// is left in place.
TConfig* Config = nullptr;

namespace {

const char* const kUnidadeNaoCadastrada =
    "O Código atribuído a esta unidade não está cadastrado no sistema. Reajuste a configuração de unidade!!!";
const char* const kConfirmaExclusao = "A exclusão pode afetar o funcionamento do sistema. Confirma a exclusão ?";


// Converts the Latin-1 object name before the button is made.
QPushButton* botao(QWidget* parent, const char* name, const QString& caption)
{
    return ui::makeButton(parent, QString::fromLatin1(name), caption);
}

}  // namespace

TConfig::TConfig(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("Config"));
    setWindowTitle(QStringLiteral("Configurações"));
    setFixedFrame();

    // The list, every edit and the state combo share this source, so all of them show and change
    // the current row of TBPadrao.
    dataset::DataSource* ds = data::Datacliente->DSPadrao;

    auto* raiz = new QVBoxLayout(this);

    lista = listaUnidades(this, raiz, 140);

    auto* linha = new QHBoxLayout;
    // Button names are built from the "End" prefix and added to the same row that then receives
    // "&Fechar".
    linhaRegistro.make(this, ui::RecordButtonRow::names(QStringLiteral("End")), linha);
    fechar = botao(this, "fechar", QStringLiteral("&Fechar"));
    linha->addWidget(fechar);
    raiz->addLayout(linha);

    auto* grupo = new QGroupBox(QStringLiteral("Dados do Órgão/Instituição"), this);
    grupo->setObjectName(QStringLiteral("dadosOrgao"));
    auto* grade = new QGridLayout(grupo);
    QList<QWidget*> controles;
    // Each edit is connected to campoChange, and the edit is returned so the first one can be kept
    // in codigo.
    auto campo = [&](int row, int col, int span, const char* name, const char* field, const QString& caption) {
        auto* e = ui::addCaptionedEdit(grade, grupo, row, col, span, QString::fromLatin1(name), ds,
                                        QString::fromLatin1(field), caption);
        connect(e, &QLineEdit::textChanged, this, &TConfig::campoChange);
        return e;
    };
    // Kept as the control that receives the focus when a new row is added.
    codigo = campo(0, 0, 1, "codigo", "CODIGO", QStringLiteral("Código"));
    campo(0, 1, 2, "nome", "NOME", QStringLiteral("Nome"));
    campo(0, 3, 1, "telefone", "TELEFONE", QStringLiteral("Telefone"));
    campo(2, 0, 2, "endereco", "ENDERECO", QStringLiteral("Logradouro"));
    campo(2, 2, 1, "bairro", "BAIRRO", QStringLiteral("Bairro"));
    campo(2, 3, 1, "cidade", "CIDADE", QStringLiteral("Cidade"));
    campo(4, 0, 1, "cep", "CEP", QStringLiteral("CEP"));
    {
        auto* l = new QLabel(QStringLiteral("Estado"), grupo);
        // The state field is a combo, not an edit, so it is placed by hand in the same
        // caption-above-widget form (rows 4 and 5 of column 1) and wired to the same handler.
        auto* estado = new ui::DBComboBox(grupo);
        estado->setObjectName(QStringLiteral("estado"));
        ui::fillStateCombo(estado);
        estado->setDataSource(ds);
        estado->setDataField(QStringLiteral("ESTADO"));
        l->setBuddy(estado);
        grade->addWidget(l, 4, 1);
        grade->addWidget(estado, 5, 1);
        connect(estado, &QComboBox::currentIndexChanged, this, &TConfig::campoChange);
    }
    campo(4, 2, 1, "unidade", "UNIDADE", QStringLiteral("Unidade"));
    campo(4, 3, 1, "codigoSus", "CODIGOSUS", QStringLiteral("Código do SUS"));
    raiz->addWidget(grupo);

    codigoDestaUnidade = new QLabel(this);
    codigoDestaUnidade->setObjectName(QStringLiteral("codigoDestaUnidade"));
    QFont f = codigoDestaUnidade->font();
    f.setBold(true);
    codigoDestaUnidade->setFont(f);
    codigoDestaUnidade->setStyleSheet(QStringLiteral("color: red;"));
    raiz->addWidget(codigoDestaUnidade);

    // The record buttons follow the site dataset's state; the window's own
    // handlers run their actions.
    m_botoes = linhaRegistro.bind(ds, this, false);
    // Ties the list to the button logic while the record buttons are driven by the dataset's
    // state.
    m_botoes->setGrid(lista, false);
    m_botoes->setFirstControl(codigo);
    m_botoes->savePrompt = QStringLiteral("Salvar alterações ?");
    m_botoes->deletePrompt = system::u8(kConfirmaExclusao);
    m_botoes->deleteOnlyOnYes = false;

    // Routes each record button through the handlers below, so extra checks such as the empty-list
    // test in EndExcluiClick run before the action.
    linhaRegistro.onClicks(this, &TConfig::EndNovoClick, &TConfig::EndGravaClick, &TConfig::EndCancelaClick,
                           &TConfig::EndExcluiClick);
    connect(fechar, &QPushButton::clicked, this, &TConfig::fecharClick);

    // Must come after the binding above, because FormCreate calls m_botoes->update().
    FormCreate();

    // Runs last, so the fixed size and the centring take in every widget added above.
    fixSizeAndCenter();
}

TConfig::~TConfig()
{
    if (Config == this) Config = nullptr;
}

void TConfig::FormCreate()
{
    // Opens the table only if it is closed, leaving an already open table on its current row.
    if (!data::Datacliente->TBPadrao->isActive()) data::Datacliente->TBPadrao->open();
    codigoDestaUnidade->setText(QStringLiteral("Código desta Unidade: ") + QString::number(unidadeAtual()));
    m_botoes->update();
}

void TConfig::EndNovoClick()
{
    m_botoes->novo();  // appends a row and puts the focus in "Código"
}

void TConfig::EndGravaClick()
{
    m_botoes->grava();  // posted and applied at once
}

void TConfig::EndCancelaClick() { m_botoes->cancela(); }

void TConfig::EndExcluiClick()
{
    // Nothing to delete in an empty list.
    if (!data::Datacliente->TBPadrao->isActive() || data::Datacliente->TBPadrao->isEmpty()) return;
    // Reached only with an open table that has at least one row; the confirmation uses
    // deletePrompt.
    m_botoes->exclui();
}

void TConfig::campoChange()
{
    // textChanged also fires when bound edits are refilled, so only changes made while the table
    // is editing switch the buttons to their editing look.
    if (data::Datacliente->TBPadrao->isEditing()) m_botoes->setEditingLook(true);
}

void TConfig::fecharClick() { close(); }

// Returns false while the table is still editing after the save question, and also when the
// question is cancelled. It returns true only when the workstation's code is found; any exception
// is shown and keeps the window open.
bool TConfig::canClose()
{
    dataset::DataSet* padrao = data::Datacliente->TBPadrao;
    try {
        // Pending changes: "Salvar alterações ?" (Yes saves, No drops them).
        if (padrao->isEditing() && m_botoes->askSave() == ui::MbCancel) return false;
        // A save the database refused keeps the site in editing, and the window open.
        if (padrao->isEditing()) return false;
        // The workstation's own site must exist before the window may close.
        if (padrao->isActive() && padrao->locate(QStringLiteral("CODIGO"), unidadeAtual())) return true;
    } catch (...) {
        // A save that failed keeps the window open, as it was.
        ui::showCurrentException();
        return false;
    }
    // Reached when the table is closed or the code is not found: with code 5 and only rows 1 and
    // 2, the message shows and the window stays.
    avisaUnidadeNaoCadastrada();
    return false;
}

void avisaUnidadeNaoCadastrada() { ui::messageDlg(system::u8(kUnidadeNaoCadastrada), ui::MsgKind::Error); }

// Builds a grid over DSPadrao with a 70-wide "CÓDIGO" column and an untitled 300-wide NOME column,
// adds it to `layout`, and returns it for the caller to keep.
ui::DBGrid* listaUnidades(QWidget* janela, QBoxLayout* layout, int alturaMinima)
{
    auto* lista = ui::makeGrid(
        janela, QStringLiteral("lista"), data::Datacliente->DSPadrao,
        {{QStringLiteral("CODIGO"), QStringLiteral("CÓDIGO"), 70}, {QStringLiteral("NOME"), QString(), 300}});
    lista->setMinimumHeight(alturaMinima);
    layout->addWidget(lista);
    return lista;
}

}  // namespace vitaro::core
