/*
 * Builds the site settings window over the data module's site table: a site grid, five buttons, a
 * group of bound edits with a state combo, and a red label showing this workstation's site code.
 * The four record buttons are handed to a RecordButtons object that follows the dataset's state.
 * Their clicks run this window's handlers, which call that object. Field changes made during
 * editing switch the buttons to their editing look. canClose asks about pending changes and keeps
 * the window open until the workstation's code is located in the table.
 */
#include "platform/ui/Form.h"
#include "platform/system/Text.h"
#include "core/Configuracoes.h"

#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "core/Gerencial.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordButtons.h"
#include "platform/ui/States.h"
#include "data/UDatacliente.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vitaro::core {

// The destructor resets it only when it still points to the window being destroyed.
TConfig* Config = nullptr;

namespace {

const char* const kUnidadeNaoCadastrada =
    "O Código atribuído a esta unidade não está cadastrado no sistema. Reajuste a configuração de unidade!!!";
const char* const kConfirmaExclusao = "A exclusão pode afetar o funcionamento do sistema. Confirma a exclusão ?";


// The object name arrives as Latin-1 text and is converted for makeButton.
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

    // Shared by the grid, the edits and the state combo, so all of them follow the current row of
    // TBPadrao.
    dataset::DataSource* ds = data::Datacliente->DSPadrao;

    auto* raiz = new QVBoxLayout(this);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(ds);
    // The NOME column has no caption; only the code column is titled.
    DBGrid1->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("CÓDIGO"), 70},
                         {QStringLiteral("NOME"), QString(), 300}});
    DBGrid1->setMinimumHeight(140);
    raiz->addWidget(DBGrid1);

    auto* linha = new QHBoxLayout;
    EndNovo = botao(this, "EndNovo", QStringLiteral("&Novo"));
    EndGrava = botao(this, "EndGrava", QStringLiteral("&Grava"));
    EndCancela = botao(this, "EndCancela", QStringLiteral("&Cancela"));
    EndExclui = botao(this, "EndExclui", QStringLiteral("E&xclui"));
    BitBtn2 = botao(this, "BitBtn2", QStringLiteral("&Fechar"));
    // The closing button sits in the same row as the record buttons.
    for (QPushButton* b : {EndNovo, EndGrava, EndCancela, EndExclui, BitBtn2}) linha->addWidget(b);
    raiz->addLayout(linha);

    auto* grupo = new QGroupBox(QStringLiteral("Dados do Órgão/Instituição"), this);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    auto* grade = new QGridLayout(grupo);
    QList<QWidget*> controles;
    // Every edit goes through here so each one triggers DBEdit6Change; the edit is returned so the
    // first can be stored.
    auto campo = [&](int row, int col, int span, const char* name, const char* field, const QString& caption) {
        auto* e = ui::addCaptionedEdit(grade, grupo, row, col, span, QString::fromLatin1(name), ds,
                                        QString::fromLatin1(field), caption);
        connect(e, &QLineEdit::textChanged, this, &TConfig::DBEdit6Change);
        return e;
    };
    // Stored so RecordButtons can place the focus here when a row is added.
    DBEdit1 = campo(0, 0, 1, "DBEdit1", "CODIGO", QStringLiteral("Código"));
    campo(0, 1, 2, "DBEdit2", "NOME", QStringLiteral("Nome"));
    campo(0, 3, 1, "DBEdit3", "TELEFONE", QStringLiteral("Telefone"));
    campo(2, 0, 2, "DBEdit4", "ENDERECO", QStringLiteral("Logradouro"));
    campo(2, 2, 1, "DBEdit5", "BAIRRO", QStringLiteral("Bairro"));
    campo(2, 3, 1, "DBEdit6", "CIDADE", QStringLiteral("Cidade"));
    campo(4, 0, 1, "DBEdit7", "CEP", QStringLiteral("CEP"));
    {
        auto* l = new QLabel(QStringLiteral("Estado"), grupo);
        // Placed by hand, caption at row 4 and combo at row 5 of column 1, in the same layout that
        // addCaptionedEdit gives the edits.
        auto* estado = new ui::DBComboBox(grupo);
        estado->setObjectName(QStringLiteral("DBComboBox1"));
        ui::fillStateCombo(estado);
        estado->setDataSource(ds);
        estado->setDataField(QStringLiteral("ESTADO"));
        l->setBuddy(estado);
        grade->addWidget(l, 4, 1);
        grade->addWidget(estado, 5, 1);
        // A state chosen in the combo counts as an edit, just as typing does.
        connect(estado, &QComboBox::currentIndexChanged, this, &TConfig::DBEdit6Change);
    }
    campo(4, 2, 1, "DBEdit8", "UNIDADE", QStringLiteral("Unidade"));
    campo(4, 3, 1, "DBEdit9", "CODIGOSUS", QStringLiteral("Código do SUS"));
    raiz->addWidget(grupo);

    Label18 = new QLabel(this);
    Label18->setObjectName(QStringLiteral("Label18"));
    QFont f = Label18->font();
    f.setBold(true);
    Label18->setFont(f);
    Label18->setStyleSheet(QStringLiteral("color: red;"));
    raiz->addWidget(Label18);

    // The record buttons follow the site dataset's state; the window's own
    // handlers run their actions.
    m_botoes = new ui::RecordButtons(ds, EndNovo, EndGrava, EndCancela, EndExclui, this, false);
    // Links the grid to the button logic.
    m_botoes->setGrid(DBGrid1, false);
    m_botoes->setFirstControl(DBEdit1);
    m_botoes->savePrompt = QStringLiteral("Salvar alterações ?");
    m_botoes->deletePrompt = system::u8(kConfirmaExclusao);
    // With the prompt above, deletion asks for confirmation before removing a site row.
    m_botoes->deleteOnlyOnYes = false;

    // The buttons run this window's handlers rather than acting alone, so EndExcluiClick can skip
    // an empty list.
    connect(EndNovo, &QPushButton::clicked, this, &TConfig::EndNovoClick);
    connect(EndGrava, &QPushButton::clicked, this, &TConfig::EndGravaClick);
    connect(EndCancela, &QPushButton::clicked, this, &TConfig::EndCancelaClick);
    connect(EndExclui, &QPushButton::clicked, this, &TConfig::EndExcluiClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TConfig::BitBtn2Click);

    // Runs after m_botoes exists, since FormCreate refreshes it.
    FormCreate();

    adjustSize();
    // Fixes the window at the size adjustSize computed for the finished layout, then centres it.
    setFixedSize(size());
    ui::centerOnScreen(this);
}

TConfig::~TConfig()
{
    if (Config == this) Config = nullptr;
}

void TConfig::FormCreate()
{
    if (!data::Datacliente->TBPadrao->isActive()) data::Datacliente->TBPadrao->open();
    // Shows the code this workstation is configured with, the code that canClose searches for.
    Label18->setText(QStringLiteral("Código desta Unidade: ") + QString::number(unidadeAtual()));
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
    // Runs only with an open, non-empty table.
    m_botoes->exclui();
}

void TConfig::DBEdit6Change()
{
    // Refilling the bound edits when the row moves also changes their text; the editing check
    // limits the look change to real edits.
    if (data::Datacliente->TBPadrao->isEditing()) m_botoes->setEditingLook(true);
}

void TConfig::BitBtn2Click() { close(); }

// Cancel on the save question keeps the window open. Otherwise it closes only when the
// workstation's code is located, and an exception is shown and blocks closing.
bool TConfig::canClose()
{
    dataset::DataSet* padrao = data::Datacliente->TBPadrao;
    try {
        // Pending changes: "Salvar alterações ?" (Yes saves, No drops them).
        if (padrao->isEditing() && m_botoes->askSave() == ui::MbCancel) return false;
        // The workstation's own site must exist before the window may close.
        if (padrao->isActive() && padrao->locate(QStringLiteral("CODIGO"), unidadeAtual())) return true;
    } catch (...) {
        // A save that failed keeps the window open, as it was.
        ui::showCurrentException();
        return false;
    }
    // Reached with a closed table or a missing code, for example code 5 when only sites 1 and 2
    // exist; the window stays open.
    avisaUnidadeNaoCadastrada();
    return false;
}

void avisaUnidadeNaoCadastrada() { ui::messageDlg(system::u8(kUnidadeNaoCadastrada), ui::MsgKind::Error); }

}  // namespace vitaro::core
