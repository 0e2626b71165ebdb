/*
 * Asks the logged-in user to type the password again and records the result in the global
 * SenhaConfirmada. confirmaSenha clears the flag, runs a new dialog modally and frees it. okClick
 * checks the typed text against SENHA of the current TBFuncionarios row through senha::confere
 * and, only on a match, sets both flags and closes; cancelling just closes.
 */
#include "core/FrmPassword.h"

#include "platform/ui/Beep.h"
#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PasswordEdit.h"
#include "platform/ui/Modal.h"
#include "core/Senha.h"
#include "data/Datacliente.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::core {

bool SenhaConfirmada = false;

namespace {
// Stored as UTF-8 bytes; okClick decodes it with QString::fromUtf8 so the accented letter
// survives.
const char* const kInvalida = "Senha Inválida !!!";
}

TFrmPassword::TFrmPassword(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("FrmPassword"));
    setWindowTitle(QStringLiteral("Digite a sua senha"));
    setFixedFrame();

    auto* raiz = new QVBoxLayout(this);
    instrucao = new QLabel(QStringLiteral("Digite sua senha"), this);
    instrucao->setObjectName(QStringLiteral("instrucao"));
    QFont titulo = instrucao->font();
    titulo.setPointSize(18);
    titulo.setBold(true);
    instrucao->setFont(titulo);
    QPalette pal = instrucao->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));  // navy
    instrucao->setPalette(pal);
    instrucao->setAlignment(Qt::AlignCenter);
    raiz->addWidget(instrucao);

    auto* grupo = new QGroupBox(this);
    grupo->setObjectName(QStringLiteral("grupoSenha"));
    auto* g = new QVBoxLayout(grupo);
    auto* l2 = new QLabel(QStringLiteral("Senha"), grupo);
    l2->setObjectName(QStringLiteral("rotuloSenha"));
    senha = ui::makePasswordEdit(grupo, QStringLiteral("senha"), senha::kTamanhoMaximo);
    senha->setMinimumWidth(220);
    l2->setBuddy(senha);
    g->addWidget(l2);
    g->addWidget(senha);
    raiz->addWidget(grupo);

    auto* botoes = new QHBoxLayout;
    ok = ui::makeButton(this, QStringLiteral("ok"), QStringLiteral("&OK"));
    ok->setDefault(true);
    cancelar = ui::makeButton(this, QStringLiteral("cancelar"), QStringLiteral("&Cancelar"));
    escClicks = cancelar;  // Esc presses "&Cancelar"
    botoes->addStretch();
    botoes->addWidget(ok);
    botoes->addWidget(cancelar);
    botoes->addStretch();
    raiz->addLayout(botoes);

    connect(ok, &QPushButton::clicked, this, &TFrmPassword::okClick);
    connect(cancelar, &QPushButton::clicked, this, &TFrmPassword::cancelarClick);

    fixSizeAndCenter();
}

bool TFrmPassword::confirmaSenha(QWidget* owner)
{
    // Cleared first, so a dialog closed without a right password returns false rather than an
    // earlier check's result.
    SenhaConfirmada = false;
    // The QPointer turns null if the dialog is deleted while it runs, so the delete below then
    // does nothing.
    QPointer<TFrmPassword> dlg = new TFrmPassword(owner);
    ui::showModal(dlg);
    delete dlg.data();
    return SenhaConfirmada;
}

void TFrmPassword::okClick()
{
    dataset::DataSet* func = data::Datacliente->TBFuncionarios;
    // Without an active, non-empty users table there is no stored password, and every text is
    // refused.
    const bool haUsuario = func->isActive() && !func->isEmpty();
    const QString armazenada = haUsuario ? func->fieldByName(QStringLiteral("SENHA"))->asString() : QString();
    if (!haUsuario || !senha::confere(armazenada, senha->text())) {
        ui::beep();
        ui::messageDlg(QString::fromUtf8(kInvalida), ui::MsgKind::Error);
        // Clearing the field and refocusing it lets the user retype at once; the dialog stays
        // open.
        senha->clear();
        senha->setFocus();
        return;
    }
    // Both flags are set before close, so they already hold when showModal returns to the caller.
    Confirmada = true;
    SenhaConfirmada = true;
    close();
}

void TFrmPassword::cancelarClick() { close(); }

void TFrmPassword::formShow()
{
    // Focus goes to the password field before the base class's own show handling.
    senha->setFocus();
    ui::Form::formShow();
}

}  // namespace vitaro::core
