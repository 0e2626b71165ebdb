#include "FFuncionarios.h"

#include "Application.h"
#include "Form.h"
#include "DBGrid.h"
#include "DataControls.h"
#include "FCadSenha.h"
#include "FCapFotos.h"
#include "Fotos.h"
#include "Gerencial.h"
#include "Launcher.h"
#include "Messages.h"
#include "Modal.h"
#include "RecordButtons.h"
#include "SearchFrame.h"
#include "States.h"
#include "UDatacliente.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFocusEvent>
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
int CodigoUsuarioLogado = 0;

using core::Datacliente;
using data::DataSet;

namespace {

const char* const kSalvar = "Deseja salvar as alterações ?";
const char* const kExcluir = "Deseja excluir este registro ?";
const char* const kExcluirFoto = "Confirma a exclusão da fotografia ?";
const char* const kUsuarioExcluido = "O usuário logado foi excluído, portanto, o sistema será fechado !!!";
const char* const kAssunto = "Comunicado ao Funcionário";

// The rights flags, in the order "Marca Todos" and "Desmarca Todos" set them.
const char* const kDireitos[] = {"ADMINISTRADOR", "CADASTRO", "RELATORIOS", "MEDICAMENTOS",
                                 "VIAGENS",       "CONSULTAS", "EXAMES",    "ODONTO"};

QString u8(const char* s) { return QString::fromUtf8(s); }

DataSet* func() { return Datacliente->TBFuncionarios; }

}  // namespace

const QVector<QColor>& TFuncionarios::coresPadrao()
{
    static const QVector<QColor> cores = {
        QColor(0, 0, 0),       QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(128, 128, 0),
        QColor(0, 0, 128),     QColor(128, 0, 128), QColor(0, 128, 128), QColor(128, 128, 128),
        QColor(192, 192, 192), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(255, 255, 0),
        QColor(0, 0, 255),     QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255)};
    return cores;
}

TFuncionarios::TFuncionarios(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("Funcionarios"));
    setWindowTitle(QStringLiteral("Cadastro de Funcionários"));
    setFixedFrame();

    data::DataSource* ds = Datacliente->DSFuncionarios;

    auto* raiz = new QHBoxLayout(this);

    // ----- left: search, list, buttons
    auto* esquerda = new QVBoxLayout;
    raiz->addLayout(esquerda);

    GroupBox1 = new ui::SearchFrame(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setCaptions(QStringLiteral("Código"), QStringLiteral("Nome"));
    GroupBox1->setInitialRadio(ui::SearchFrame::Radio::Code);
    GroupBox1->setDataSet(func());
    GroupBox1->setNameField(QStringLiteral("NOME"));
    esquerda->addWidget(GroupBox1);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(ds);
    DBGrid1->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("CÓDIGO"), 60},
                         {QStringLiteral("NOME"), QStringLiteral("NOME"), 230}});
    DBGrid1->setMinimumSize(320, 300);
    esquerda->addWidget(DBGrid1, 1);

    auto* botoes = new QGridLayout;
    Novo = ui::makeButton(this, QStringLiteral("Novo"), QStringLiteral("Novo"));
    Grava = ui::makeButton(this, QStringLiteral("Grava"), QStringLiteral("Grava"));
    Cancela = ui::makeButton(this, QStringLiteral("Cancela"), QStringLiteral("Cancela"));
    Exclui = ui::makeButton(this, QStringLiteral("Exclui"), QStringLiteral("Exclui"));
    Endmail = ui::makeButton(this, QStringLiteral("Endmail"), QStringLiteral("Envia E-&mail"));
    Sair = ui::makeButton(this, QStringLiteral("Sair"), QStringLiteral("&Sair"));
    botoes->addWidget(Novo, 0, 0);
    botoes->addWidget(Grava, 0, 1);
    botoes->addWidget(Cancela, 0, 2);
    botoes->addWidget(Exclui, 1, 0);
    botoes->addWidget(Endmail, 1, 1);
    botoes->addWidget(Sair, 1, 2);
    esquerda->addLayout(botoes);

    // ----- right: the member's data
    auto* direita = new QVBoxLayout;
    raiz->addLayout(direita);

    QList<ui::DBEdit*> campos;  // DBEdit1Change
    auto campo = [&](QGroupBox* grupo, QGridLayout* grade, int row, int col, int span, const char* name,
                     const char* field, const QString& caption) {
        auto* e = ui::addCaptionedEdit(grade, grupo, row, col, span, QString::fromLatin1(name), ds,
                                        QString::fromLatin1(field), caption);
        return e;
    };

    auto* pessoais = new QGroupBox(QStringLiteral("Dados Pessoais"), this);
    pessoais->setObjectName(QStringLiteral("GroupBox2"));
    auto* g1 = new QGridLayout(pessoais);
    ui::DBEdit* nome = campo(pessoais, g1, 0, 0, 4, "DBEdit1", "NOME", QStringLiteral("Nome"));
    campos << nome;
    campos << campo(pessoais, g1, 2, 0, 2, "DBEdit2", "ENDERECO", QStringLiteral("Endereço"));
    campos << campo(pessoais, g1, 2, 2, 2, "DBEdit3", "BAIRRO", QStringLiteral("Bairro"));
    campos << campo(pessoais, g1, 4, 0, 2, "DBEdit4", "CIDADE", QStringLiteral("Cidade"));
    auto* estado = new ui::DBComboBox(pessoais);
    {
        auto* l = new QLabel(QStringLiteral("Estado"), pessoais);
        estado->setObjectName(QStringLiteral("DBComboBox1"));
        ui::fillStateCombo(estado);
        estado->setDataSource(ds);
        estado->setDataField(QStringLiteral("ESTADO"));
        l->setBuddy(estado);
        g1->addWidget(l, 4, 2);
        g1->addWidget(estado, 5, 2);
    }
    campos << campo(pessoais, g1, 4, 3, 1, "DBEdit5", "CEP", QStringLiteral("CEP"));
    campos << campo(pessoais, g1, 6, 0, 1, "DBEdit6", "TELEFONE", QStringLiteral("Telefone"));
    campos << campo(pessoais, g1, 6, 1, 1, "DBEdit7", "CELULAR", QStringLiteral("Celular"));
    DBEdit19 = campo(pessoais, g1, 6, 2, 2, "DBEdit19", "EMAIL", QStringLiteral("E-Mail"));
    DBEdit22 = campo(pessoais, g1, 8, 0, 2, "DBEdit22", "SENHA", QStringLiteral("Senha de Acesso"));
    Label22 = qobject_cast<QLabel*>(g1->itemAtPosition(8, 0)->widget());
    Label22->setObjectName(QStringLiteral("Label22"));
    DBEdit23 = campo(pessoais, g1, 8, 2, 2, "DBEdit23", "EXPIRACAO", QStringLiteral("Data da Aspiração"));
    // The password is set through its own dialog only; what is stored (a
    // hash) shows as '*' and cannot be typed over or copied.
    DBEdit22->setEchoMode(QLineEdit::Password);
    DBEdit22->setDataReadOnly(true);
    DBEdit22->setContextMenuPolicy(Qt::NoContextMenu);
    direita->addWidget(pessoais);

    auto* cargo = new QGroupBox(QStringLiteral("Especificações para o Cargo"), this);
    cargo->setObjectName(QStringLiteral("GroupBox3"));
    auto* g2 = new QGridLayout(cargo);
    campos << campo(cargo, g2, 0, 0, 2, "DBEdit8", "FUNCAO", QStringLiteral("Função"));
    campos << campo(cargo, g2, 0, 2, 1, "DBEdit9", "ADMISSAO", QStringLiteral("Admissão"));
    campos << campo(cargo, g2, 0, 3, 1, "DBEdit10", "DEMISSAO", QStringLiteral("Demissão"));
    campos << campo(cargo, g2, 2, 0, 2, "DBEdit11", "CPF", QStringLiteral("CPF"));
    campos << campo(cargo, g2, 2, 2, 2, "DBEdit12", "RG", QStringLiteral("RG"));
    campos << campo(cargo, g2, 4, 0, 1, "DBEdit13", "HORAENTRADA", QStringLiteral("Hora Entrada"));
    campos << campo(cargo, g2, 4, 1, 1, "DBEdit14", "INTERVALOENTRADA", QStringLiteral("Início Intervalo"));
    campos << campo(cargo, g2, 4, 2, 1, "DBEdit15", "INTERVALOSAIDA", QStringLiteral("Final Intervalo"));
    campos << campo(cargo, g2, 4, 3, 1, "DBEdit16", "HORASAIDA", QStringLiteral("Hora Saída"));
    campos << campo(cargo, g2, 6, 0, 1, "DBEdit17", "CARTEIRA", QStringLiteral("Cart.de Trabalho"));
    campos << campo(cargo, g2, 6, 1, 1, "DBEdit18", "SERIE", QStringLiteral("Série"));
    campos << campo(cargo, g2, 6, 2, 1, "DBEdit20", "COMISSAO", QStringLiteral("Comissão(%)"));
    direita->addWidget(cargo);

    auto* baixo = new QHBoxLayout;
    direita->addLayout(baixo);

    auto* foto = new QGroupBox(this);
    foto->setObjectName(QStringLiteral("GroupBox4"));
    auto* gf = new QGridLayout(foto);
    Image1 = new QLabel(foto);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(120, 140);
    Image1->setScaledContents(true);
    Image1->setFrameShape(QFrame::StyledPanel);
    BitBtn5 = ui::makeButton(foto, QStringLiteral("BitBtn5"), QStringLiteral("Busca a Foto"));
    BitBtn4 = ui::makeButton(foto, QStringLiteral("BitBtn4"), QStringLiteral("Edita a Foto"));
    BitBtn2 = ui::makeButton(foto, QStringLiteral("BitBtn2"), QStringLiteral("Exclui a Foto"));
    gf->addWidget(Image1, 0, 0, 3, 1);
    gf->addWidget(BitBtn5, 0, 1);
    gf->addWidget(BitBtn4, 1, 1);
    gf->addWidget(BitBtn2, 2, 1);
    baixo->addWidget(foto);

    auto* permissoes = new QGroupBox(QStringLiteral("Permissões para o Sistema"), this);
    permissoes->setObjectName(QStringLiteral("GroupBox5"));
    auto* gp = new QGridLayout(permissoes);
    const std::pair<const char*, const char*> direitos[] = {
        {"ADMINISTRADOR", "Administrador"}, {"CADASTRO", "Cadastros"},
        {"RELATORIOS", "Relatórios"},       {"VIAGENS", "Agendamentos"},
        {"MEDICAMENTOS", "Controle de Medicamentos"}, {"EXAMES", "Exames"},
        {"CONSULTAS", "Consultas"},         {"ODONTO", "Odontologia"}};
    int n = 0;
    for (const auto& [field, caption] : direitos) {
        auto* c = new ui::DBCheckBox(permissoes);
        c->setObjectName(QStringLiteral("DBCheckBox%1").arg(n + 1));
        c->setText(u8(caption));
        c->setDataSource(ds);
        c->setDataField(QString::fromLatin1(field));
        gp->addWidget(c, n / 2, n % 2);
        m_direitos << c;
        ++n;
    }
    Button1 = ui::makeButton(permissoes, QStringLiteral("Button1"), QStringLiteral("Marca Todos"));
    Button2 = ui::makeButton(permissoes, QStringLiteral("Button2"), QStringLiteral("Desmarca Todos"));
    gp->addWidget(Button1, 4, 0);
    gp->addWidget(Button2, 4, 1);
    auto* labelCor = new QLabel(QStringLiteral("Cor representante"), permissoes);
    labelCor->setObjectName(QStringLiteral("Label25"));
    ColorBox1 = new QComboBox(permissoes);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    {
        static const char* const nomes[] = {"Preto", "Marrom", "Verde", "Oliva", "Azul-marinho", "Roxo",
                                            "Azul-petróleo", "Cinza", "Prata", "Vermelho", "Lima", "Amarelo",
                                            "Azul", "Fúcsia", "Água", "Branco"};
        const QVector<QColor>& cores = coresPadrao();
        for (int i = 0; i < cores.size(); ++i) {
            QPixmap amostra(16, 16);
            amostra.fill(cores[i]);
            QPainter p(&amostra);
            p.setPen(Qt::black);
            p.drawRect(0, 0, 15, 15);
            ColorBox1->addItem(QIcon(amostra), u8(nomes[i]));
        }
    }
    labelCor->setBuddy(ColorBox1);
    gp->addWidget(labelCor, 5, 0, 1, 2);
    gp->addWidget(ColorBox1, 6, 0, 1, 2);
    baixo->addWidget(permissoes);

    // The current row's code, hidden: every move reruns the show handler.
    DBEdit21 = new ui::DBEdit(this);
    DBEdit21->setObjectName(QStringLiteral("DBEdit21"));
    DBEdit21->setDataSource(ds);
    DBEdit21->setDataField(QStringLiteral("CODIGO"));
    DBEdit21->setDataReadOnly(true);
    DBEdit21->hide();

    // ----- behaviour
    m_botoes = new ui::RecordButtons(ds, Novo, Grava, Cancela, Exclui, this, false);
    m_botoes->setGrid(DBGrid1, true);
    m_botoes->setFirstControl(nome);
    m_botoes->savePrompt = u8(kSalvar);
    m_botoes->deletePrompt = u8(kExcluir);
    m_botoes->deleteOnlyOnYes = true;

    connect(Novo, &QPushButton::clicked, this, &TFuncionarios::NovoClick);
    connect(Grava, &QPushButton::clicked, this, &TFuncionarios::GravaClick);
    connect(Cancela, &QPushButton::clicked, this, &TFuncionarios::CancelaClick);
    connect(Exclui, &QPushButton::clicked, this, &TFuncionarios::ExcluiClick);
    connect(Endmail, &QPushButton::clicked, this, &TFuncionarios::EndmailClick);
    connect(Sair, &QPushButton::clicked, this, [this] { close(); });
    connect(BitBtn5, &QPushButton::clicked, this, &TFuncionarios::BitBtn5Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFuncionarios::BitBtn4Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFuncionarios::BitBtn2Click);
    connect(Button1, &QPushButton::clicked, this, &TFuncionarios::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFuncionarios::Button2Click);
    connect(ColorBox1, &QComboBox::activated, this, &TFuncionarios::ColorBox1Change);
    for (ui::DBEdit* e : campos) connect(e, &QLineEdit::textChanged, this, &TFuncionarios::DBEdit1Change);
    connect(estado, &QComboBox::currentIndexChanged, this, &TFuncionarios::DBEdit1Change);
    for (ui::DBEdit* e : {DBEdit19, DBEdit22, DBEdit23})
        connect(e, &QLineEdit::textChanged, this, &TFuncionarios::DBEdit19Change);
    for (ui::DBCheckBox* c : m_direitos) connect(c, &QCheckBox::toggled, this, &TFuncionarios::DBEdit19Change);
    connect(DBEdit21, &QLineEdit::textChanged, this, &TFuncionarios::FormShow);
    GroupBox1->searchBox()->installEventFilter(this);
    DBEdit22->installEventFilter(this);

    FormCreate();

    adjustSize();
    setFixedSize(size());
    ui::centerOnScreen(this);
    GroupBox1->searchBox()->setFocus();
}

TFuncionarios::~TFuncionarios()
{
    if (Funcionarios == this) Funcionarios = nullptr;
}

void TFuncionarios::FormCreate()
{
    DataSet* f = func();
    if (!f->isActive()) f->open();
    {
        const QSignalBlocker bloqueio(ColorBox1);
        const int cor = f->fieldByName(QStringLiteral("COR"))->asInteger();
        ColorBox1->setCurrentIndex(cor >= 0 && cor < ColorBox1->count() ? cor : 0);
    }
    CodigoUsuarioLogado = f->fieldByName(QStringLiteral("CODIGO"))->asInteger();
    senhaHabilitada(false);
    m_botoes->update();
    // The button follows the e-mail field from the start.
    DBEdit19Change();
}

void TFuncionarios::formShow() { FormShow(); }

bool TFuncionarios::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Coming back to the window or from a popup is no entering.
        const bool entrou = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (entrou && watched == GroupBox1->searchBox()) Edit1Enter();
        else if (entrou && watched == DBEdit22) DBEdit22Enter();
    }
    return ui::Form::eventFilter(watched, event);
}

// ---------------------------------------------------------------- showing

QString TFuncionarios::baseFoto() const
{
    DataSet* f = func();
    if (!f->isActive() || f->isEmpty()) return {};
    return core::fotos::base(core::fotos::Funcionario, f->fieldByName(QStringLiteral("CODIGO"))->value());
}

void TFuncionarios::FormShow()
{
    DataSet* f = func();
    {
        const QSignalBlocker bloqueio(ColorBox1);
        const int cor = f->isActive() ? f->fieldByName(QStringLiteral("COR"))->asInteger() : 0;
        ColorBox1->setCurrentIndex(cor >= 0 && cor < ColorBox1->count() ? cor : 0);
    }

    // A member being entered has no code yet, so no photo name: the photo
    // actions wait until the row is saved.
    const QString base = baseFoto();
    if (base.isEmpty()) {
        BitBtn5->setEnabled(false);
        BitBtn4->setEnabled(false);
        BitBtn2->setEnabled(false);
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
    BitBtn5->setEnabled(!temFoto);
    BitBtn4->setEnabled(temFoto);
    BitBtn2->setEnabled(temFoto);
}

void TFuncionarios::mostraFoto(const QString& arquivo)
{
    Image1->setPixmap(QPixmap(arquivo));
    m_fotoMostrada = arquivo;
}

void TFuncionarios::mostraSemFoto()
{
    const QString nada = core::fotos::placeholder(core::fotos::pasta());
    if (!nada.isEmpty()) {
        mostraFoto(nada);
    } else {
        // No placeholder either: an empty box rather than another member's photo.
        Image1->clear();
        m_fotoMostrada.clear();
    }
}

// ---------------------------------------------------------------- editing

void TFuncionarios::senhaHabilitada(bool sim)
{
    DBEdit22->setEnabled(sim);
    Label22->setEnabled(sim);
    Label22->setStyleSheet(sim ? QStringLiteral("color: navy;") : QString());
    DBEdit22->setStyleSheet(sim ? QStringLiteral("color: black;") : QString());
}

void TFuncionarios::NovoClick()
{
    senhaHabilitada(true);
    m_botoes->novo();  // appends, greys the list, focus on the name
    DataSet* f = func();
    if (f->state() != data::DataSetState::Insert) return;
    // A new account is granted nothing until the rights are ticked: an
    // empty flag would deny nothing.
    for (const char* flag : kDireitos) f->fieldByName(QString::fromLatin1(flag))->setValue(QStringLiteral("N"));
}

void TFuncionarios::GravaClick()
{
    DataSet* f = func();
    if (!f->isEditing()) return;
    f->fieldByName(QStringLiteral("COR"))->setValue(std::max(0, ColorBox1->currentIndex()));
    const bool insercao = f->state() == data::DataSetState::Insert;
    f->post();  // applied at once; a refusal is reported by the data module
    if (insercao) {
        // The login's query again; the new member becomes current (the key
        // learnt from the database), else the last row.
        const QVariant novo = f->fieldByName(QStringLiteral("CODIGO"))->value();
        f->close();
        f->open();
        if (novo.isNull() || !f->locate(QStringLiteral("CODIGO"), novo)) f->last();
    }
    senhaHabilitada(false);
    m_botoes->update();
}

void TFuncionarios::CancelaClick()
{
    DataSet* f = func();
    {
        const QSignalBlocker bloqueio(ColorBox1);
        const int cor = f->isActive() ? f->fieldByName(QStringLiteral("COR"))->asInteger() : 0;
        ColorBox1->setCurrentIndex(cor >= 0 && cor < ColorBox1->count() ? cor : 0);
    }
    senhaHabilitada(false);
    m_botoes->cancela();
}

void TFuncionarios::ExcluiClick()
{
    m_botoes->exclui();  // only Yes deletes; the logged-in user's row too
}

void TFuncionarios::DBEdit1Change()
{
    if (func()->isEditing()) m_botoes->setEditingLook(true);
}

void TFuncionarios::DBEdit19Change()
{
    if (func()->isEditing()) m_botoes->setEditingLook(true);
    Endmail->setEnabled(!DBEdit19->text().trimmed().isEmpty());
}

void TFuncionarios::DBEdit22Enter()
{
    // The password is set only on a member being entered.
    if (m_abrindoSenha || func()->state() != data::DataSetState::Insert) return;
    m_abrindoSenha = true;
    struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{m_abrindoSenha};
    QPointer<core::TCadSenha> dialogo = new core::TCadSenha(this);
    ui::showModal(dialogo);
    delete dialogo.data();
    DBEdit23->setFocus(Qt::OtherFocusReason);
}

void TFuncionarios::entraEmEdicao()
{
    DataSet* f = func();
    f->edit();  // a row being inserted stays in insert mode
    m_botoes->setEditingLook(true);
}

void TFuncionarios::ColorBox1Change()
{
    // COR itself is written by Grava.
    entraEmEdicao();
}

void TFuncionarios::marcaTodos(const QString& valor)
{
    entraEmEdicao();
    DataSet* f = func();
    for (const char* flag : kDireitos) f->fieldByName(QString::fromLatin1(flag))->setValue(valor);
    m_botoes->setEditingLook(true);
}

void TFuncionarios::Button1Click() { marcaTodos(QStringLiteral("Y")); }
void TFuncionarios::Button2Click() { marcaTodos(QStringLiteral("N")); }

void TFuncionarios::Edit1Enter()
{
    if (!func()->isEditing()) return;
    if (ui::messageDlg(u8(kSalvar), ui::MsgKind::Confirmation, ui::MbYes | ui::MbNo, ui::MbYes) == ui::MbYes)
        GravaClick();
    else
        CancelaClick();
}

// ---------------------------------------------------------------- photo

void TFuncionarios::BitBtn5Click()
{
    if (baseFoto().isEmpty()) return;
    core::TCapFoto::executa(this, core::fotos::Funcionario, [this](const QString& foto) {
        mostraFoto(foto);
        botoesFoto(true);
    });
}

void TFuncionarios::BitBtn4Click()
{
    const QString base = baseFoto();
    if (base.isEmpty()) return;
    const QString pasta = core::fotos::pasta();
    QString arquivo = core::fotos::localiza(pasta, base + QStringLiteral(".bmp"));
    if (arquivo.isEmpty()) arquivo = core::fotos::localiza(pasta, base + QStringLiteral(".jpg"));
    if (!arquivo.isEmpty()) sys::openFile(arquivo);  // the desktop's editor or viewer; not waited for
}

void TFuncionarios::BitBtn2Click()
{
    const QString base = baseFoto();
    if (base.isEmpty()) return;
    if (ui::messageDlg(u8(kExcluirFoto), ui::MsgKind::Confirmation, ui::MbYes | ui::MbNo, ui::MbYes) == ui::MbNo)
        return;
    const QString pasta = core::fotos::pasta();
    QString arquivo = core::fotos::localiza(pasta, base + QStringLiteral(".bmp"));
    if (arquivo.isEmpty()) arquivo = core::fotos::localiza(pasta, base + QStringLiteral(".jpg"));
    if (!arquivo.isEmpty()) {
        Image1->clear();  // the file is no longer held by the box
        QFile::remove(arquivo);
    }
    botoesFoto(false);
    mostraSemFoto();
}

// ---------------------------------------------------------------- e-mail

void TFuncionarios::EndmailClick()
{
    DataSet* f = func();
    if (!f->isActive()) return;
    sys::sendMail(f->fieldByName(QStringLiteral("EMAIL"))->asString(), u8(kAssunto));
}

// ---------------------------------------------------------------- closing

bool TFuncionarios::canClose()
{
    try {
        Edit1Enter();  // a pending change: "Deseja salvar as alterações ?"
    } catch (...) {
        // A save that failed keeps the window open, as it was.
        ui::showCurrentException();
        return false;
    }
    return true;
}

void TFuncionarios::formClose()
{
    // The logged-in user's row is the current row again.
    DataSet* f = func();
    if (f->isActive() && f->locate(QStringLiteral("CODIGO"), CodigoUsuarioLogado)) return;
    ui::messageDlg(u8(kUsuarioExcluido), ui::MsgKind::Warning);
    encerraPrograma();
}

void encerraPrograma()
{
    // Closing the main window ends the program; without one, the loop ends.
    if (core::F_Menu) core::F_Menu->close();
    else QCoreApplication::quit();
}

}  // namespace vitaro::registries
