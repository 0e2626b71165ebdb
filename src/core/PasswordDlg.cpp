#include "platform/ui/Form.h"
#include "platform/system/Text.h"
#include "core/PasswordDlg.h"

#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Collation.h"
#include "core/F_Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PasswordEdit.h"
#include "core/Senha.h"
#include "data/Datacliente.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace vitaro::core {

bool LoginEfetuado = false;
TPasswordDlg* PasswordDlg = nullptr;

namespace {

const char* const kSenhaIncorreta = "Senha Incorreta";
const char* const kExpirado = "Tempo Limite do Usuário expirado !!!";
const char* const kSemSenha =
    "Este usuário não tem senha cadastrada e não pode entrar no sistema. Peça ao administrador do sistema que "
    "cadastre uma senha para ele.";


}  // namespace

TPasswordDlg::TPasswordDlg(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("Senha de Acesso ao Sistema"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAttribute(Qt::WA_DeleteOnClose, true);
    setFixedSize(542, 360);
    if (!PasswordDlg) PasswordDlg = this;

    auto* titulo = new QLabel(QStringLiteral("Entre com a Senha de Acesso ao Sistema"), this);
    titulo->setObjectName(QStringLiteral("rotuloTitulo"));
    QFont negrito = titulo->font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 2);
    titulo->setFont(negrito);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setGeometry(30, 70, 482, 30);

    auto* lNome = new QLabel(QStringLiteral("Nome de Usuário"), this);
    lNome->setObjectName(QStringLiteral("rotuloUsuario"));
    lNome->setGeometry(121, 125, 300, 20);
    usuario = new QComboBox(this);
    usuario->setObjectName(QStringLiteral("usuario"));
    usuario->setEditable(false);
    usuario->setGeometry(121, 147, 300, 26);
    lNome->setBuddy(usuario);

    auto* lSenha = new QLabel(QStringLiteral("Senha"), this);
    lSenha->setObjectName(QStringLiteral("rotuloSenha"));
    lSenha->setGeometry(121, 185, 300, 20);
    senha = ui::makePasswordEdit(this, QStringLiteral("senha"), senha::kTamanhoMaximo);
    senha->setGeometry(121, 207, 300, 26);
    lSenha->setBuddy(senha);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    OKBtn->setGeometry(171, 265, 95, 30);
    CancelBtn = new QPushButton(QStringLiteral("Cancelar"), this);
    escClicks = CancelBtn;  // Esc presses "Cancelar"
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    CancelBtn->setGeometry(276, 265, 95, 30);

    setTabOrder(senha, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, usuario);

    connect(OKBtn, &QPushButton::clicked, this, &TPasswordDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TPasswordDlg::CancelBtnClick);
    connect(usuario, &QComboBox::currentIndexChanged, this, &TPasswordDlg::usuarioChange);

    ui::centerOnScreen(this);

    FormCreate();
}

TPasswordDlg::~TPasswordDlg()
{
    if (PasswordDlg == this) PasswordDlg = nullptr;
}

void TPasswordDlg::FormCreate()
{
    // Every account, in the database's order.
    dataset::DataSet* func = data::Datacliente->TBFuncionarios;
    func->close();
    func->setCommandText(QStringLiteral("SELECT * FROM FUNCIONARIOS"));
    func->open();

    dataset::DataSet* padrao = data::Datacliente->TBPadrao;
    padrao->close();
    padrao->setCommandText(QStringLiteral("SELECT * FROM PADRAO"));
    padrao->open();

    LoginEfetuado = false;

    QStringList nomes;
    func->disableControls();
    func->first();
    while (!func->eof()) {
        nomes << func->fieldByName(QStringLiteral("NOME"))->asString();
        func->next();
    }
    func->enableControls();
    // The list is alphabetical whatever the records' order; names equal but
    // for letter case or accents keep the database's order.
    std::stable_sort(nomes.begin(), nomes.end(),
                     [](const QString& a, const QString& b) { return dataset::compareText(a, b) < 0; });

    {
        const QSignalBlocker block(usuario);
        usuario->clear();
        usuario->addItems(nomes);
        if (!nomes.isEmpty()) usuario->setCurrentIndex(0);
    }
    if (!nomes.isEmpty()) localizaUsuario(usuario->currentText());
}

void TPasswordDlg::localizaUsuario(const QString& nome)
{
    // The first record of that name in the database's order, whatever the
    // letter case.
    data::Datacliente->TBFuncionarios->locate(QStringLiteral("NOME"), nome, dataset::LocateCaseInsensitive);
}

void TPasswordDlg::usuarioChange()
{
    if (usuario->currentIndex() >= 0) localizaUsuario(usuario->currentText());
}

void TPasswordDlg::OKBtnClick()
{
    dataset::DataSet* func = data::Datacliente->TBFuncionarios;
    const QDateTime agora = system::now();
    const dataset::Field* fExpiracao = func->fieldByName(QStringLiteral("EXPIRACAO"));
    const QString armazenada = func->fieldByName(QStringLiteral("SENHA"))->asString();
    const QString digitada = senha->text();

    // An account without a password (none stored, or an empty one) never
    // logs in: anybody could enter by it. A register without any account
    // (a new installation) still lets the first user in to create them.
    const bool semSenha = !func->isEmpty() && (armazenada.isEmpty() || (digitada.isEmpty() && senha::confere(armazenada, digitada)));
    if (semSenha) {
        ui::messageDlg(system::u8(kSemSenha), ui::MsgKind::Warning);
        senha->clear();
        senha->setFocus();
        return;
    }
    if (!senha::confere(armazenada, digitada)) {
        ui::messageDlg(system::u8(kSenhaIncorreta), ui::MsgKind::Warning);
        senha->clear();
        senha->setFocus();
        return;
    }

    // An empty expiry date never expires; a date counts from its midnight,
    // so an account expiring today is already expired.
    const bool semExpiracao = fExpiracao->isNull() || fExpiracao->asDate() == dataset::Field::nullDate();
    if (semExpiracao || QDateTime(fExpiracao->asDate(), QTime(0, 0)) > agora) {
        LoginEfetuado = true;
        substituiSenhaPorHash(digitada);
        if (F_Menu) F_Menu->show();
        close();
        return;
    }

    ui::messageDlg(system::u8(kExpirado), ui::MsgKind::Warning);
    senha->clear();
    senha->setFocus();
}

void TPasswordDlg::substituiSenhaPorHash(const QString& digitada)
{
    // A password carried over in plain text (or hashed with weaker settings)
    // is stored as a hash now that it was typed right.
    dataset::DataSet* func = data::Datacliente->TBFuncionarios;
    if (func->isEmpty()) return;
    dataset::Field* fSenha = func->fieldByName(QStringLiteral("SENHA"));
    if (!senha::precisaRegerar(fSenha->asString())) return;
    try {
        const QString hash = senha::gera(digitada);
        func->edit();
        fSenha->setValue(hash);
        func->post();  // applied at once; a refusal is reported by the data module
        if (func->isEditing()) func->cancel();  // refused: the login goes on all the same
    } catch (...) {
        if (func->isEditing()) func->cancel();
        // The login goes on: the password was right.
        ui::showCurrentException();
    }
}

void TPasswordDlg::CancelBtnClick()
{
    fechaMenu();
    close();
}

void TPasswordDlg::fechaMenu()
{
    if (m_menuFechado) return;
    m_menuFechado = true;
    if (F_Menu) F_Menu->close();
}

void TPasswordDlg::formShow()
{
    usuario->setFocus();
    ui::Form::formShow();
}

void TPasswordDlg::formClose()
{
    // Without a login the program ends.
    if (!LoginEfetuado) fechaMenu();
    ui::Form::formClose();
}

void TPasswordDlg::paintEvent(QPaintEvent*)
{
    // The dialog's picture: a rounded panel over a transparent background.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 24, 24);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xF5, 0xF9, 0xFD));
    g.setColorAt(1, QColor(0xB9, 0xD3, 0xEE));
    p.fillPath(path, g);
    p.setPen(QPen(QColor(0x3A, 0x6E, 0xA5), 2));
    p.drawPath(path);
    QFont f = font();
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x3A, 0x6E, 0xA5));
    p.drawText(QRect(0, 18, width(), 44), Qt::AlignCenter, QStringLiteral("VITARO"));
}

}  // namespace vitaro::core
