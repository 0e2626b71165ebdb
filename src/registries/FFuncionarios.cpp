#include "registries/FFuncionarios.h"
#include "platform/system/Text.h"

#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "core/FCadSenha.h"
#include "core/FCapFoto.h"
#include "core/Fotos.h"
#include "core/F_Menu.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordButtons.h"
#include "platform/ui/UserEntry.h"
#include "data/Datacliente.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::registries {

TFuncionarios* Funcionarios = nullptr;
// Set by FormCreate and looked up by formClose; zero until a staff window has been created.
int CodigoUsuarioLogado = 0;

using data::Datacliente;
using dataset::DataSet;

namespace {

const char* const kExcluirFuncionario = "Deseja excluir este registro ?";
const char* const kUsuarioExcluido = "O usuário logado foi excluído, portanto, o sistema será fechado !!!";
const char* const kAssunto = "Comunicado ao Funcionário";

// The rights flags, in the order "Marca Todos" and "Desmarca Todos" set them.
const char* const kDireitos[] = {"ADMINISTRADOR", "CADASTRO", "RELATORIOS", "MEDICAMENTOS",
                                 "VIAGENS",       "CONSULTAS", "EXAMES",    "ODONTO"};


// Fetched from the data module on every call; every handler here works on this one table.
DataSet* func() { return Datacliente->TBFuncionarios; }

}  // namespace

const QVector<QColor>& TFuncionarios::coresPadrao()
{
    // Sixteen colours in a fixed order; the colour box adds one item per entry in this order, so
    // an item's index is the value stored in COR, and reordering the list would change the colour
    // of every saved member.
    static const QVector<QColor> cores = {
        QColor(0, 0, 0),       QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(128, 128, 0),
        QColor(0, 0, 128),     QColor(128, 0, 128), QColor(0, 128, 128), QColor(128, 128, 128),
        QColor(192, 192, 192), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(255, 255, 0),
        QColor(0, 0, 255),     QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255)};
    return cores;
}

namespace {

ui::RecordWindowDef definicaoFuncionarios()
{
    ui::RecordWindowDef d;
    d.objectName = "Funcionarios";
    d.caption = "Cadastro de Funcionários";
    d.centred = true;
    d.source = Datacliente->DSFuncionarios;
    d.columns = {{"CODIGO", "CÓDIGO", 60}, {"NOME", "NOME", 230}};
    d.listWidth = 320;
    d.listHeight = 220;
    d.fieldsBeside = true;
    d.groups = {{"dadosPessoais", "Dados Pessoais"}, {"especificacoesCargo", "Especificações para o Cargo"}};
    // The last value of each field names its group, p for personal data and c for job details;
    // rows and columns restart in each group, so "nome" and "funcao" are both at 0,0.
    const QString p = "dadosPessoais", c = "especificacoesCargo";
    d.fields = {{"nome", "NOME", "Nome", 0, 0, 4, {}, p},
                {"endereco", "ENDERECO", "Endereço", 2, 0, 2, {}, p},
                {"bairro", "BAIRRO", "Bairro", 2, 2, 2, {}, p},
                {"cidade", "CIDADE", "Cidade", 4, 0, 2, {}, p},
                {"estado", "ESTADO", "Estado", 4, 2, 1, ui::RecordField::StateList, p},
                {"cep", "CEP", "CEP", 4, 3, 1, {}, p},
                {"telefone", "TELEFONE", "Telefone", 6, 0, 1, {}, p},
                {"celular", "CELULAR", "Celular", 6, 1, 1, {}, p},
                {"email", "EMAIL", "E-Mail", 6, 2, 2, {}, p},
                {"senha", "SENHA", "Senha de Acesso", 8, 0, 2, {}, p},
                {"expiracao", "EXPIRACAO", "Data da Aspiração", 8, 2, 2, {}, p},
                {"funcao", "FUNCAO", "Função", 0, 0, 2, {}, c},
                {"admissao", "ADMISSAO", "Admissão", 0, 2, 1, {}, c},
                {"demissao", "DEMISSAO", "Demissão", 0, 3, 1, {}, c},
                {"cpf", "CPF", "CPF", 2, 0, 2, {}, c},
                {"rg", "RG", "RG", 2, 2, 2, {}, c},
                {"horaEntrada", "HORAENTRADA", "Hora Entrada", 4, 0, 1, {}, c},
                {"inicioIntervalo", "INTERVALOENTRADA", "Início Intervalo", 4, 1, 1, {}, c},
                {"finalIntervalo", "INTERVALOSAIDA", "Final Intervalo", 4, 2, 1, {}, c},
                {"horaSaida", "HORASAIDA", "Hora Saída", 4, 3, 1, {}, c},
                {"carteiraTrabalho", "CARTEIRA", "Cart.de Trabalho", 6, 0, 1, {}, c},
                {"serie", "SERIE", "Série", 6, 1, 1, {}, c},
                {"comissao", "COMISSAO", "Comissão(%)", 6, 2, 1, {}, c}};
    d.extraButtons = {{"Endmail", "Envia E-&mail"}};
    d.closeName = "Sair";
    d.buttonColumns = 3;
    d.listDisabledWhileEditing = true;
    d.asksToSave = true;
    d.deletePrompt = kExcluirFuncionario;
    d.deleteOnlyOnYes = true;
    d.reopenAfterInsert = false;  // Grava reopens and finds the new member itself
    return d;
}

}  // namespace

TFuncionarios::TFuncionarios(QWidget* parent) : ui::RecordWindow(definicaoFuncionarios(), parent)
{
    dataset::DataSource* ds = Datacliente->DSFuncionarios;
    pesquisa = searchFrame();
    gradeFuncionarios = grid();
    Endmail = button("Endmail");
    Sair = button("Sair");
    email = edit("email");
    senha = edit("senha");
    expiracao = edit("expiracao");
    rotuloSenha = captionOf("senha");
    rotuloSenha->setObjectName(QStringLiteral("rotuloSenha"));
    // The password is set through its own dialog only; what is stored (a
    // hash) shows as '*' and cannot be typed over or copied.
    senha->setEchoMode(QLineEdit::Password);
    senha->setDataReadOnly(true);
    senha->setContextMenuPolicy(Qt::NoContextMenu);

    // The photo and the rights under the list and its buttons (the first
    // column of the window), beside the two groups of data: the window fits
    // a small screen.
    auto* baixo = new QHBoxLayout;
    // The new row goes into the first column's layout, taken as item 0 of the window's layout; the
    // static_cast relies on that item being a QBoxLayout.
    static_cast<QBoxLayout*>(layout()->itemAt(0)->layout())->addLayout(baixo);

    auto* foto = new QGroupBox(this);
    foto->setObjectName(QStringLiteral("quadroFoto"));
    auto* gf = new QGridLayout(foto);
    imagemFoto = new QLabel(foto);
    imagemFoto->setObjectName(QStringLiteral("imagemFoto"));
    // Fixed size with scaled contents: every photo is stretched to 120 by 140 whatever its
    // proportions.
    imagemFoto->setFixedSize(120, 140);
    imagemFoto->setScaledContents(true);
    imagemFoto->setFrameShape(QFrame::StyledPanel);
    buscaFoto = ui::makeButton(foto, QStringLiteral("buscaFoto"), QStringLiteral("Busca a Foto"));
    editaFoto = ui::makeButton(foto, QStringLiteral("editaFoto"), QStringLiteral("Edita a Foto"));
    excluiFoto = ui::makeButton(foto, QStringLiteral("excluiFoto"), QStringLiteral("Exclui a Foto"));
    gf->addWidget(imagemFoto, 0, 0, 3, 1);
    gf->addWidget(buscaFoto, 0, 1);
    gf->addWidget(editaFoto, 1, 1);
    gf->addWidget(excluiFoto, 2, 1);
    baixo->addWidget(foto);

    auto* permissoes = new QGroupBox(QStringLiteral("Permissões para o Sistema"), this);
    permissoes->setObjectName(QStringLiteral("permissoes"));
    auto* gp = new QGridLayout(permissoes);
    // The on-screen order differs from kDireitos (VIAGENS before MEDICAMENTOS, EXAMES before
    // CONSULTAS); only the field names bind, so the two orders are independent. VIAGENS is
    // captioned "Agendamentos".
    const std::pair<const char*, const char*> direitos[] = {
        {"ADMINISTRADOR", "Administrador"}, {"CADASTRO", "Cadastros"},
        {"RELATORIOS", "Relatórios"},       {"VIAGENS", "Agendamentos"},
        {"MEDICAMENTOS", "Controle de Medicamentos"}, {"EXAMES", "Exames"},
        {"CONSULTAS", "Consultas"},         {"ODONTO", "Odontologia"}};
    int n = 0;
    for (const auto& [field, caption] : direitos) {
        auto* c = new ui::DBCheckBox(permissoes);
        // The object name is the field in lower case, e.g. "administrador".
        c->setObjectName(QString::fromLatin1(field).toLower());
        c->setText(system::u8(caption));
        c->setDataSource(ds);
        c->setDataField(QString::fromLatin1(field));
        // Two boxes per row: n = 5 (EXAMES) lands in row 2, column 1, so the eight boxes fill rows
        // 0 to 3 and row 4 is free for the two buttons.
        gp->addWidget(c, n / 2, n % 2);
        m_direitos << c;
        ++n;
    }
    marcarTodos = ui::makeButton(permissoes, QStringLiteral("marcarTodos"), QStringLiteral("Marca Todos"));
    desmarcarTodos = ui::makeButton(permissoes, QStringLiteral("desmarcarTodos"), QStringLiteral("Desmarca Todos"));
    gp->addWidget(marcarTodos, 4, 0);
    gp->addWidget(desmarcarTodos, 4, 1);
    auto* labelCor = new QLabel(QStringLiteral("Cor representante"), permissoes);
    labelCor->setObjectName(QStringLiteral("rotuloCor"));
    caixaCor = new QComboBox(permissoes);
    caixaCor->setObjectName(QStringLiteral("caixaCor"));
    {
        // Names run parallel to coresPadrao by index; the loop indexes this array with the colour
        // count, so both lists must keep the same length and order.
        static const char* const nomes[] = {"Preto", "Marrom", "Verde", "Oliva", "Azul-marinho", "Roxo",
                                            "Azul-petróleo", "Cinza", "Prata", "Vermelho", "Lima", "Amarelo",
                                            "Azul", "Fúcsia", "Água", "Branco"};
        const QVector<QColor>& cores = coresPadrao();
        for (int i = 0; i < cores.size(); ++i) {
            // A 16 by 16 swatch with a black border drawn from 0 to 15, so white and silver still
            // show against the list.
            QPixmap amostra(16, 16);
            amostra.fill(cores[i]);
            QPainter p(&amostra);
            p.setPen(Qt::black);
            p.drawRect(0, 0, 15, 15);
            caixaCor->addItem(QIcon(amostra), system::u8(nomes[i]));
        }
    }
    labelCor->setBuddy(caixaCor);
    gp->addWidget(labelCor, 5, 0, 1, 2);
    gp->addWidget(caixaCor, 6, 0, 1, 2);
    baixo->addWidget(permissoes);

    // The current row's code, hidden: every move reruns the show handler.
    codigo = ui::makeDataControl<ui::DBEdit>(this, QStringLiteral("codigo"), ds, QStringLiteral("CODIGO"));
    codigo->setDataReadOnly(true);
    codigo->hide();

    // ----- behaviour
    connect(Endmail, &QPushButton::clicked, this, &TFuncionarios::EndmailClick);
    connect(buscaFoto, &QPushButton::clicked, this, &TFuncionarios::buscaFotoClick);
    connect(editaFoto, &QPushButton::clicked, this, &TFuncionarios::editaFotoClick);
    connect(excluiFoto, &QPushButton::clicked, this, &TFuncionarios::excluiFotoClick);
    connect(marcarTodos, &QPushButton::clicked, this, &TFuncionarios::marcarTodosClick);
    connect(desmarcarTodos, &QPushButton::clicked, this, &TFuncionarios::desmarcarTodosClick);
    // activated is emitted only on a user's choice, not on setCurrentIndex, so loading COR into
    // the box never starts an edit.
    connect(caixaCor, &QComboBox::activated, this, &TFuncionarios::caixaCorChange);
    for (ui::DBEdit* e : {email, senha, expiracao})
        connect(e, &QLineEdit::textChanged, this, &TFuncionarios::camposChange);
    for (ui::DBCheckBox* c : m_direitos) connect(c, &QCheckBox::toggled, this, &TFuncionarios::camposChange);
    connect(codigo, &QLineEdit::textChanged, this, &TFuncionarios::FormShow);
    // The password dialog opens when the user enters the password field; senhaEnter decides
    // whether it may.
    ui::onUserEnters(senha, [this] { senhaEnter(); });

    // Runs once the controls exist and are connected, so its camposChange call can already reach
    // Endmail.
    FormCreate();
    finish();
}

void TFuncionarios::FormCreate()
{
    DataSet* f = func();
    {
        const QSignalBlocker bloqueio(caixaCor);
        const int cor = f->fieldByName(QStringLiteral("COR"))->asInteger();
        // A COR outside the box, e.g. -1 or 20, shows the first colour; the blocker keeps this
        // load from raising any handler.
        caixaCor->setCurrentIndex(cor >= 0 && cor < caixaCor->count() ? cor : 0);
    }
    // Read before any browsing here, so it is the row that was current when the window was
    // created.
    CodigoUsuarioLogado = f->fieldByName(QStringLiteral("CODIGO"))->asInteger();
    senhaHabilitada(false);
    botoes()->update();
    // The button follows the e-mail field from the start.
    camposChange();
}

void TFuncionarios::formShow() { FormShow(); }

// ---------------------------------------------------------------- showing

QString TFuncionarios::baseFoto() const
{
    DataSet* f = func();
    // Inactive or empty table: no photo name, which every photo handler takes as nothing to act
    // on.
    if (!f->isActive() || f->isEmpty()) return {};
    return core::fotos::base(core::fotos::Funcionario, f->fieldByName(QStringLiteral("CODIGO"))->value());
}

void TFuncionarios::FormShow()
{
    DataSet* f = func();
    {
        const QSignalBlocker bloqueio(caixaCor);
        // An inactive table shows the first colour.
        const int cor = f->isActive() ? f->fieldByName(QStringLiteral("COR"))->asInteger() : 0;
        caixaCor->setCurrentIndex(cor >= 0 && cor < caixaCor->count() ? cor : 0);
    }

    // A member being entered has no code yet, so no photo name: the photo
    // actions wait until the row is saved.
    const QString base = baseFoto();
    if (base.isEmpty()) {
        // All three off here, whereas botoesFoto always leaves exactly one of Busca or
        // Edita/Exclui enabled.
        buscaFoto->setEnabled(false);
        editaFoto->setEnabled(false);
        excluiFoto->setEnabled(false);
        mostraSemFoto();
        return;
    }
    const QString pasta = core::fotos::pasta();
    const QString foto = core::fotos::localizaFoto(pasta, base);  // the ".bmp" first, then the ".jpg"
    if (!foto.isEmpty()) {
        botoesFoto(true);
        mostraFoto(foto);
    } else {
        botoesFoto(false);
        mostraSemFoto();
    }
}

void TFuncionarios::botoesFoto(bool temFoto)
{
    // Busca is offered exactly when no photo file was found; Edita and Exclui only when one was.
    buscaFoto->setEnabled(!temFoto);
    editaFoto->setEnabled(temFoto);
    excluiFoto->setEnabled(temFoto);
}

void TFuncionarios::mostraFoto(const QString& arquivo)
{
    // A missing or unreadable file gives a null pixmap and an empty box, while m_fotoMostrada
    // still records the name.
    imagemFoto->setPixmap(QPixmap(arquivo));
    m_fotoMostrada = arquivo;
}

void TFuncionarios::mostraSemFoto()
{
    // The placeholder is looked up in the same photo folder; an empty name means there is none.
    const QString nada = core::fotos::placeholder(core::fotos::pasta());
    if (!nada.isEmpty()) {
        mostraFoto(nada);
    } else {
        // No placeholder either: an empty box rather than another member's photo.
        imagemFoto->clear();
        m_fotoMostrada.clear();
    }
}

// ---------------------------------------------------------------- editing

void TFuncionarios::senhaHabilitada(bool sim)
{
    senha->setEnabled(sim);
    rotuloSenha->setEnabled(sim);
    // An empty style sheet returns label and field to the default look.
    rotuloSenha->setStyleSheet(sim ? QStringLiteral("color: navy;") : QString());
    senha->setStyleSheet(sim ? QStringLiteral("color: black;") : QString());
}

void TFuncionarios::novoClick()
{
    // Enabled before the append so the field is usable as soon as the new row opens.
    senhaHabilitada(true);
    botoes()->novo();  // appends, greys the list, focus on the name
    DataSet* f = func();
    // If the append did not leave the table inserting, no rights are written.
    if (f->state() != dataset::DataSetState::Insert) return;
    // A new account is granted nothing until the rights are ticked: an
    // empty flag would deny nothing.
    for (const char* flag : kDireitos) f->fieldByName(QString::fromLatin1(flag))->setValue(QStringLiteral("N"));
}

void TFuncionarios::gravaClick()
{
    DataSet* f = func();
    if (!f->isEditing()) return;
    // currentIndex is -1 for an empty box; stored as 0 instead.
    f->fieldByName(QStringLiteral("COR"))->setValue(std::max(0, caixaCor->currentIndex()));
    // Taken before post, which ends the insert state either way.
    const bool insercao = f->state() == dataset::DataSetState::Insert;
    f->post();  // applied at once; a refusal is reported by the data module
    // Refused: the member stays in editing with what was typed.
    if (f->isEditing()) {
        botoes()->update();
        return;
    }
    if (insercao) {
        // The login's query again; the new member becomes current (the key
        // learnt from the database), else the last row.
        const QVariant novo = f->fieldByName(QStringLiteral("CODIGO"))->value();
        // Reopening loses the position, so the key read before it is used to find the new member;
        // a null key or failed locate falls back to the last row.
        f->close();
        f->open();
        if (novo.isNull() || !f->locate(QStringLiteral("CODIGO"), novo)) f->last();
    }
    // Only after a successful save; a refused one returned above with the field still enabled.
    senhaHabilitada(false);
    botoes()->update();
}

void TFuncionarios::cancelaClick()
{
    DataSet* f = func();
    {
        const QSignalBlocker bloqueio(caixaCor);
        // The box is not data-bound, so it is reset to the stored COR before the cancel; otherwise
        // an unsaved colour choice would stay on screen.
        const int cor = f->isActive() ? f->fieldByName(QStringLiteral("COR"))->asInteger() : 0;
        caixaCor->setCurrentIndex(cor >= 0 && cor < caixaCor->count() ? cor : 0);
    }
    senhaHabilitada(false);
    botoes()->cancela();
}

void TFuncionarios::camposChange()
{
    // Moves that only load fields leave the buttons' look alone.
    if (func()->isEditing()) botoes()->setEditingLook(true);
    // Blank or all-space addresses keep Endmail disabled.
    Endmail->setEnabled(!email->text().trimmed().isEmpty());
}

void TFuncionarios::senhaEnter()
{
    // The password is set only on a member being entered.
    if (m_abrindoSenha || func()->state() != dataset::DataSetState::Insert) return;
    m_abrindoSenha = true;
    // Fim clears the flag on every way out of this method, exceptions included.
    struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{m_abrindoSenha};
    // The QPointer turns into null if the dialog is deleted during showModal, and deleting null
    // does nothing.
    QPointer<core::TCadSenha> dialogo = new core::TCadSenha(this);
    ui::showModal(dialogo);
    delete dialogo.data();
    // Focus goes on to the expiry date once the dialog is gone.
    expiracao->setFocus(Qt::OtherFocusReason);
}

void TFuncionarios::entraEmEdicao()
{
    DataSet* f = func();
    f->edit();  // a row being inserted stays in insert mode
    botoes()->setEditingLook(true);
}

void TFuncionarios::caixaCorChange()
{
    // COR itself is written by Grava.
    entraEmEdicao();
}

void TFuncionarios::marcaTodos(const QString& valor)
{
    // The row goes into editing before the eight flags are written.
    entraEmEdicao();
    DataSet* f = func();
    for (const char* flag : kDireitos) f->fieldByName(QString::fromLatin1(flag))->setValue(valor);
    botoes()->setEditingLook(true);
}

// "Y" grants and "N" denies; novoClick writes "N" to a new member as well.
void TFuncionarios::marcarTodosClick() { marcaTodos(QStringLiteral("Y")); }
void TFuncionarios::desmarcarTodosClick() { marcaTodos(QStringLiteral("N")); }

// ---------------------------------------------------------------- photo

void TFuncionarios::buscaFotoClick()
{
    if (baseFoto().isEmpty()) return;
    // The callback shows the captured file and switches the buttons to Edita/Exclui.
    core::TCapFoto::executa(this, core::fotos::Funcionario, [this](const QString& foto) {
        mostraFoto(foto);
        botoesFoto(true);
    });
}

void TFuncionarios::editaFotoClick()
{
    const QString base = baseFoto();
    if (base.isEmpty()) return;
    const QString pasta = core::fotos::pasta();
    // The .bmp is tried before the .jpg, as FormShow does, so with both files present the .bmp is
    // the one opened.
    QString arquivo = core::fotos::localiza(pasta, base + QStringLiteral(".bmp"));
    if (arquivo.isEmpty()) arquivo = core::fotos::localiza(pasta, base + QStringLiteral(".jpg"));
    if (!arquivo.isEmpty()) core::abreFoto(arquivo);  // the desktop's editor or viewer; not waited for
}

void TFuncionarios::excluiFotoClick()
{
    const QString base = baseFoto();
    if (base.isEmpty()) return;
    // Only an explicit No stops here; any other result goes on to delete.
    if (ui::messageDlg(system::u8(core::fotos::kConfirmaExclusaoFoto), ui::MsgKind::Confirmation,
                       ui::MbYes | ui::MbNo, ui::MbYes) == ui::MbNo)
        return;
    const QString pasta = core::fotos::pasta();
    // When both files exist only the .bmp is removed, and the next FormShow finds the .jpg.
    QString arquivo = core::fotos::localiza(pasta, base + QStringLiteral(".bmp"));
    if (arquivo.isEmpty()) arquivo = core::fotos::localiza(pasta, base + QStringLiteral(".jpg"));
    if (!arquivo.isEmpty()) {
        imagemFoto->clear();  // the file is no longer held by the box
        QFile::remove(arquivo);
    }
    // The buttons and box switch to no photo whatever QFile::remove returned.
    botoesFoto(false);
    mostraSemFoto();
}

// ---------------------------------------------------------------- e-mail

void TFuncionarios::EndmailClick()
{
    DataSet* f = func();
    // An inactive table sends nothing.
    if (!f->isActive()) return;
    ui::sendMailOrTell(f->fieldByName(QStringLiteral("EMAIL"))->asString(), system::u8(kAssunto));
}

// ---------------------------------------------------------------- closing

void TFuncionarios::formClose()
{
    // The logged-in user's row is the current row again.
    DataSet* f = func();
    // locate also makes the logged-in user's row current again; when it succeeds nothing else is
    // done.
    if (f->isActive() && f->locate(QStringLiteral("CODIGO"), CodigoUsuarioLogado)) return;
    // Reached when the table is inactive or the user's row is gone: a warning, then the program
    // ends.
    ui::messageDlg(system::u8(kUsuarioExcluido), ui::MsgKind::Warning);
    encerraPrograma();
}

void encerraPrograma()
{
    // Closing the main window ends the program; without one, the loop ends.
    if (core::F_Menu) core::F_Menu->close();
    else QCoreApplication::quit();
}

}  // namespace vitaro::registries
