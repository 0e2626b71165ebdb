#include "FCorpoClinico.h"

#include "Application.h"
#include "DBGrid.h"
#include "DataControls.h"
#include "Launcher.h"
#include "Modal.h"
#include "RecordButtons.h"
#include "SearchFrame.h"
#include "States.h"
#include "UDatacliente.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vitaro::registries {

TCorpoClinico* CorpoClinico = nullptr;

TCorpoClinico::TCorpoClinico(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("CorpoClinico"));
    setWindowTitle(QStringLiteral("Cadastro do Corpo Clínico"));
    setFixedFrame();

    data::DataSource* ds = core::Datacliente->DSCorpoClinico;
    auto* raiz = new QVBoxLayout(this);

    GroupBox1 = new ui::SearchFrame(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setCaptions(QStringLiteral("Código"), QStringLiteral("Nome"));
    GroupBox1->setInitialRadio(ui::SearchFrame::Radio::Code);
    GroupBox1->setNameField(QStringLiteral("NOME"));
    GroupBox1->setDataSet(core::Datacliente->TBCorpoClinico);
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

    // The record: caption above each field.
    auto* campos = new QGridLayout;
    auto edit = [&](const char* name, const char* field, const QString& caption, int row, int col, int span = 1) {
        auto* e = ui::addCaptionedEdit(campos, this, row, col, span, QString::fromLatin1(name), ds,
                                        QString::fromLatin1(field), caption);
        connect(e, &QLineEdit::textChanged, this, &TCorpoClinico::DBEdit1Change);
        return e;
    };
    DBEdit1 = edit("DBEdit1", "NOME", QStringLiteral("Nome"), 0, 0, 2);
    DBEdit2 = edit("DBEdit2", "ESPECIALIDADE", QStringLiteral("Especialidade"), 0, 2, 2);
    DBEdit3 = edit("DBEdit3", "ENDERECO", QStringLiteral("Endereço"), 2, 0, 2);
    DBEdit4 = edit("DBEdit4", "BAIRRO", QStringLiteral("Bairro"), 2, 2, 2);
    DBEdit5 = edit("DBEdit5", "CIDADE", QStringLiteral("Cidade"), 4, 0, 2);
    {
        auto* rotulo = new QLabel(QStringLiteral("Estado"), this);
        DBComboBox1 = new ui::DBComboBox(this);
        DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
        ui::fillStateCombo(DBComboBox1);
        DBComboBox1->setMaxVisibleItems(3);
        DBComboBox1->setDataSource(ds);
        DBComboBox1->setDataField(QStringLiteral("ESTADO"));
        rotulo->setBuddy(DBComboBox1);
        campos->addWidget(rotulo, 4, 2);
        campos->addWidget(DBComboBox1, 5, 2);
        connect(DBComboBox1, &QComboBox::currentIndexChanged, this, &TCorpoClinico::DBEdit1Change);
    }
    DBEdit7 = edit("DBEdit7", "CEP", QStringLiteral("CEP"), 4, 3);
    DBEdit6 = edit("DBEdit6", "EMAIL", QStringLiteral("E-Mail"), 6, 0, 2);
    DBEdit8 = edit("DBEdit8", "TELEFONE", QStringLiteral("Telefone"), 6, 2);
    DBEdit9 = edit("DBEdit9", "CELULAR", QStringLiteral("Celular"), 6, 3);
    DBEdit10 = edit("DBEdit10", "CONREG", QStringLiteral("Cons. Reg. sob n°"), 8, 0, 2);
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
    Endmail = botao("Endmail", QStringLiteral("Envia E-&mail"));
    linha->addStretch();
    BitBtn1 = botao("BitBtn1", QStringLiteral("&Sair"));
    raiz->addLayout(linha);
    Endmail->setEnabled(false);

    // Buttons and list follow the dataset's state: editing disables the
    // list and greys its text.
    m_botoes = new ui::RecordButtons(ds, EndNovo, EndGrava, EndCancela, EndExclui, this, false);
    m_botoes->setGrid(DBGrid1, true);
    m_botoes->setFirstControl(DBEdit1);
    m_botoes->reopenAfterInsert = true;
    m_botoes->deletePrompt = QStringLiteral("Confirma a exclusão?");
    m_botoes->deleteOnlyOnYes = true;

    connect(EndNovo, &QPushButton::clicked, this, &TCorpoClinico::EndNovoClick);
    connect(EndGrava, &QPushButton::clicked, this, &TCorpoClinico::EndGravaClick);
    connect(EndCancela, &QPushButton::clicked, this, &TCorpoClinico::EndCancelaClick);
    connect(EndExclui, &QPushButton::clicked, this, &TCorpoClinico::EndExcluiClick);
    connect(Endmail, &QPushButton::clicked, this, &TCorpoClinico::EndmailClick);
    connect(DBEdit6, &QLineEdit::textChanged, this, &TCorpoClinico::DBEdit6Change);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);

    FormCreate();

    adjustSize();
    setFixedSize(size());
    Edit1->setFocus(Qt::OtherFocusReason);
}

TCorpoClinico::~TCorpoClinico()
{
    if (CorpoClinico == this) CorpoClinico = nullptr;
}

void TCorpoClinico::FormCreate()
{
    core::Datacliente->TBCorpoClinico->open();
    m_botoes->update();
    DBEdit6Change();
}

void TCorpoClinico::EndNovoClick() { m_botoes->novo(); }
void TCorpoClinico::EndGravaClick() { m_botoes->grava(); }
void TCorpoClinico::EndCancelaClick() { m_botoes->cancela(); }
void TCorpoClinico::EndExcluiClick() { m_botoes->exclui(); }
void TCorpoClinico::DBEdit1Change() { m_botoes->update(); }

void TCorpoClinico::DBEdit6Change() { Endmail->setEnabled(!DBEdit6->text().trimmed().isEmpty()); }

void TCorpoClinico::EndmailClick()
{
    // The address as shown, URL-encoded into the link.
    sys::sendMail(DBEdit6->text(), QStringLiteral("Urgente !!!"));
}

void TCorpoClinico::Edit1Enter() { m_botoes->askSave(); }

bool TCorpoClinico::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the search box (not the window coming back to the front).
    if (watched == Edit1 && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ui::guarded([this] { Edit1Enter(); });
    }
    return ui::Form::eventFilter(watched, event);
}

bool TCorpoClinico::canClose()
{
    ui::guarded([this] { m_botoes->askSave(); });
    // A change that could not be saved keeps the window open.
    return !core::Datacliente->TBCorpoClinico->isEditing();
}

void TCorpoClinico::formClose()
{
    ui::guarded([] { core::Datacliente->TBCorpoClinico->close(); });
    ui::Form::formClose();
}

}  // namespace vitaro::registries
