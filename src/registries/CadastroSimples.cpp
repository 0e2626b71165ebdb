/*
 * Builds a small code-and-name list window from a CadastroSimplesDef: a search frame, a grid of
 * code and name, one name edit and the record buttons, all bound to the def's data source. The
 * constructor lays out the controls and hands Novo, Grava, Cancela and Exclui to a RecordButtons
 * object, which does the record work and enables the buttons from the dataset's state. The
 * constructor then opens the dataset through FormCreate and freezes the window at its natural
 * size. Closing closes the dataset under guarded before the base close runs.
 */
#include "CadastroSimples.h"

#include "Application.h"
#include "DBGrid.h"
#include "DataControls.h"
#include "DataSet.h"
#include "Modal.h"
#include "RecordButtons.h"
#include "SearchFrame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vitaro::registries {

TCadastroSimples::TCadastroSimples(const CadastroSimplesDef& def, QWidget* parent)
    : ui::Form(parent), m_source(def.source)
{
    setObjectName(def.objectName);
    setWindowTitle(def.caption);
    setFixedFrame();

    auto* raiz = new QVBoxLayout(this);

    GroupBox1 = new ui::SearchFrame(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setCaptions(QStringLiteral("Código"), QStringLiteral("Nome"));
    GroupBox1->setInitialRadio(ui::SearchFrame::Radio::Code);
    GroupBox1->setNameField(def.nameField);
    // m_source is set in the initialiser list, so dataSet() already works here; with a null source
    // the search frame gets nullptr.
    GroupBox1->setDataSet(dataSet());
    Edit1 = GroupBox1->searchBox();
    RadioButton1 = GroupBox1->codeRadio();
    RadioButton2 = GroupBox1->nameRadio();
    raiz->addWidget(GroupBox1);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(m_source);
    // Code column 70 pixels wide; the name column takes its field, title and width from the def
    // (300 by default).
    DBGrid1->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("CÓDIGO"), 70},
                         {def.nameField, def.nameTitle, def.nameWidth}});
    DBGrid1->setMinimumHeight(220);
    raiz->addWidget(DBGrid1);

    auto* campos = new QGridLayout;
    auto* rotulo = new QLabel(QStringLiteral("Nome"), this);
    rotulo->setObjectName(QStringLiteral("Label1"));
    campos->addWidget(rotulo, 0, 0);
    DBEdit1 = new ui::DBEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setDataSource(m_source);
    DBEdit1->setDataField(def.nameField);
    rotulo->setBuddy(DBEdit1);
    campos->addWidget(DBEdit1, 1, 0);
    raiz->addLayout(campos);

    auto* linha = new QHBoxLayout;
    auto botao = [&](const char* name, const QString& caption) {
        auto* b = ui::makeButton(this, QString::fromLatin1(name), caption);
        linha->addWidget(b);
        return b;
    };
    DepNovo = botao("DepNovo", QStringLiteral("Novo"));
    DepGrava = botao("DepGrava", QStringLiteral("Grava"));
    DepCancela = botao("DepCancela", QStringLiteral("Cancela"));
    DepExclui = botao("DepExclui", QStringLiteral("Exclui"));
    linha->addStretch();
    BitBtn1 = botao("BitBtn1", QStringLiteral("&Fechar"));
    raiz->addLayout(linha);

    // The buttons follow the dataset's state; the list stays enabled.
    m_botoes = new ui::RecordButtons(m_source, DepNovo, DepGrava, DepCancela, DepExclui, this, false);
    // DBEdit1 is the control RecordButtons is given as the record's first control.
    m_botoes->setFirstControl(DBEdit1);
    m_botoes->reopenAfterInsert = true;
    m_botoes->deletePrompt = def.deletePrompt;
    m_botoes->deleteOnlyOnYes = false;
    m_botoes->beepBeforeDelete = def.beepBeforeDelete;

    connect(DepNovo, &QPushButton::clicked, this, &TCadastroSimples::DepNovoClick);
    connect(DepGrava, &QPushButton::clicked, this, &TCadastroSimples::DepGravaClick);
    connect(DepCancela, &QPushButton::clicked, this, &TCadastroSimples::DepCancelaClick);
    connect(DepExclui, &QPushButton::clicked, this, &TCadastroSimples::DepExcluiClick);
    connect(DBEdit1, &QLineEdit::textChanged, this, &TCadastroSimples::DBEdit1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);

    // The dataset is opened and the buttons updated before sizing, so the window is fixed with the
    // controls already in their opened state.
    FormCreate();

    adjustSize();
    // The layout's natural size becomes the only size; the grid's minimum height of 220 is part of
    // it.
    setFixedSize(size());
    Edit1->setFocus(Qt::OtherFocusReason);
}

// A null source yields nullptr, which FormCreate and fechaDataSet both skip.
data::DataSet* TCadastroSimples::dataSet() const { return m_source ? m_source->dataSet() : nullptr; }

void TCadastroSimples::FormCreate()
{
    if (data::DataSet* ds = dataSet()) ds->open();
    // Runs after open so the buttons reflect the open dataset, not the closed one.
    m_botoes->update();
}

void TCadastroSimples::DepNovoClick() { m_botoes->novo(); }
void TCadastroSimples::DepGravaClick() { m_botoes->grava(); }
void TCadastroSimples::DepCancelaClick() { m_botoes->cancela(); }
void TCadastroSimples::DepExcluiClick() { m_botoes->exclui(); }
// Every text change in the name refreshes the buttons, so Grava and Cancela follow the edit
// keystroke by keystroke.
void TCadastroSimples::DBEdit1Change() { m_botoes->update(); }

void TCadastroSimples::fechaDataSet()
{
    if (data::DataSet* ds = dataSet()) ds->close();
}

void TCadastroSimples::formClose()
{
    // An error closing the dataset is shown by guarded, and the base formClose still runs after
    // it.
    ui::guarded([this] { fechaDataSet(); });
    ui::Form::formClose();
}

}  // namespace vitaro::registries
