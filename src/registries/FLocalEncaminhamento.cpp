#include "Form.h"
#include "FLocalEncaminhamento.h"

#include "Application.h"
#include "DBGrid.h"
#include "DataControls.h"
#include "Modal.h"
#include "RecordButtons.h"
#include "SearchFrame.h"
#include "States.h"
#include "UDatacliente.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vitaro::registries {

TLocalEncaminhamento* LocalEncaminhamento = nullptr;

TLocalEncaminhamento::TLocalEncaminhamento(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("LocalEncaminhamento"));
    setWindowTitle(QStringLiteral("Cadastro de locais para encaminhamentos"));
    setFixedFrame(true);

    data::DataSource* ds = core::Datacliente->DSLocalEncaminhamento;
    auto* raiz = new QVBoxLayout(this);

    GroupBox1 = new ui::SearchFrame(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setCaptions(QStringLiteral("Código"), QStringLiteral("Nome"));
    GroupBox1->setInitialRadio(ui::SearchFrame::Radio::Name);
    GroupBox1->setNameField(QStringLiteral("NOME"));
    GroupBox1->setDataSet(core::Datacliente->TBLocalEncaminhamento);
    Edit1 = GroupBox1->searchBox();
    RadioButton1 = GroupBox1->codeRadio();
    RadioButton2 = GroupBox1->nameRadio();
    Edit1->installEventFilter(this);
    raiz->addWidget(GroupBox1);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(ds);
    DBGrid1->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("CÓDIGO"), 70},
                         {QStringLiteral("NOME"), QStringLiteral("NOME"), 330}});
    DBGrid1->setMinimumHeight(180);
    raiz->addWidget(DBGrid1);

    auto* campos = new QGridLayout;
    auto edit = [&](const char* name, const char* field, const QString& caption, int row, int col, int span = 1) {
        auto* e = ui::addCaptionedEdit(campos, this, row, col, span, QString::fromLatin1(name), ds,
                                        QString::fromLatin1(field), caption);
        connect(e, &QLineEdit::textChanged, this, &TLocalEncaminhamento::DBEdit1Change);
        return e;
    };
    DBEdit1 = edit("DBEdit1", "NOME", QStringLiteral("Nome"), 0, 0, 3);
    DBEdit2 = edit("DBEdit2", "ENDERECO", QStringLiteral("Endereço"), 2, 0, 2);
    DBEdit3 = edit("DBEdit3", "BAIRRO", QStringLiteral("Bairro"), 2, 2);
    DBEdit4 = edit("DBEdit4", "CIDADE", QStringLiteral("Cidade"), 4, 0);
    {
        auto* rotulo = new QLabel(QStringLiteral("Estado"), this);
        DBComboBox1 = new ui::DBComboBox(this);
        DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
        ui::fillStateCombo(DBComboBox1);
        DBComboBox1->setMaxVisibleItems(3);
        DBComboBox1->setDataSource(ds);
        DBComboBox1->setDataField(QStringLiteral("ESTADO"));
        rotulo->setBuddy(DBComboBox1);
        campos->addWidget(rotulo, 4, 1);
        campos->addWidget(DBComboBox1, 5, 1);
        connect(DBComboBox1, &QComboBox::currentIndexChanged, this, &TLocalEncaminhamento::DBEdit1Change);
    }
    DBEdit5 = edit("DBEdit5", "CEP", QStringLiteral("CEP"), 4, 2);
    DBEdit6 = edit("DBEdit6", "TELEFONE", QStringLiteral("Telefone"), 6, 0);
    raiz->addLayout(campos);

    auto* linha = new QHBoxLayout;
    auto botao = [&](const char* name, const QString& caption) {
        auto* b = ui::makeButton(this, QString::fromLatin1(name), caption);
        linha->addWidget(b);
        return b;
    };
    EndNovo = botao("EndNovo", QStringLiteral("&Novo"));
    EndGrava = botao("EndGrava", QStringLiteral("&Grava"));
    EndCancela = botao("EndCancela", QStringLiteral("&Cancela"));
    EndExclui = botao("EndExclui", QStringLiteral("&Exclui"));
    linha->addStretch();
    BitBtn1 = botao("BitBtn1", QStringLiteral("&Sair"));
    raiz->addLayout(linha);

    // Buttons and list follow the dataset's state: editing disables the
    // list and greys its text.
    m_botoes = new ui::RecordButtons(ds, EndNovo, EndGrava, EndCancela, EndExclui, this, false);
    m_botoes->setGrid(DBGrid1, true);
    m_botoes->setFirstControl(DBEdit1);
    m_botoes->reopenAfterInsert = true;
    m_botoes->deletePrompt = QStringLiteral("Deseja excluir esta empresa ?");
    m_botoes->deleteOnlyOnYes = true;

    connect(EndNovo, &QPushButton::clicked, this, &TLocalEncaminhamento::EndNovoClick);
    connect(EndGrava, &QPushButton::clicked, this, &TLocalEncaminhamento::EndGravaClick);
    connect(EndCancela, &QPushButton::clicked, this, &TLocalEncaminhamento::EndCancelaClick);
    connect(EndExclui, &QPushButton::clicked, this, &TLocalEncaminhamento::EndExcluiClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TLocalEncaminhamento::BitBtn1Click);

    FormCreate();

    adjustSize();
    setFixedSize(size());
    ui::centerOnScreen(this);
    Edit1->setFocus(Qt::OtherFocusReason);
}

TLocalEncaminhamento::~TLocalEncaminhamento()
{
    if (LocalEncaminhamento == this) LocalEncaminhamento = nullptr;
}

void TLocalEncaminhamento::FormCreate()
{
    core::Datacliente->TBLocalEncaminhamento->open();
    m_botoes->update();
}

void TLocalEncaminhamento::EndNovoClick() { m_botoes->novo(); }
void TLocalEncaminhamento::EndGravaClick() { m_botoes->grava(); }
void TLocalEncaminhamento::EndCancelaClick() { m_botoes->cancela(); }
void TLocalEncaminhamento::EndExcluiClick() { m_botoes->exclui(); }
void TLocalEncaminhamento::DBEdit1Change() { m_botoes->update(); }
void TLocalEncaminhamento::Edit1Enter() { m_botoes->askSave(); }
void TLocalEncaminhamento::BitBtn1Click() { close(); }

bool TLocalEncaminhamento::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the search box (not the window coming back to the front).
    if (watched == Edit1 && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ui::guarded([this] { Edit1Enter(); });
    }
    return ui::Form::eventFilter(watched, event);
}

bool TLocalEncaminhamento::canClose()
{
    ui::guarded([this] { m_botoes->askSave(); });
    // A change that could not be saved keeps the window open.
    return !core::Datacliente->TBLocalEncaminhamento->isEditing();
}

void TLocalEncaminhamento::formClose()
{
    ui::guarded([] { core::Datacliente->TBLocalEncaminhamento->close(); });
    ui::Form::formClose();
}

}  // namespace vitaro::registries
