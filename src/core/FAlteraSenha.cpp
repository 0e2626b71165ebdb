/*
 * Lets the logged-in user replace their own password. okClick checks the typed current password
 * against SENHA of the current TBFuncionarios row, requires the new password to equal its
 * confirmation and not be empty, then stores senha::gera of it and posts at once. The constructor
 * registers the window in the global AlteraSenha, and the destructor clears that only if it still
 * points here. A wrong password or a mismatch goes through falhou, which empties all three boxes.
 */
#include "core/FAlteraSenha.h"
#include "platform/system/Text.h"

#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PasswordEdit.h"
#include "platform/ui/Modal.h"
#include "core/Senha.h"
#include "data/Datacliente.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vitaro::core {

TAlteraSenha* AlteraSenha = nullptr;

namespace {
const char* const kSucesso = "Senha alterada com sucesso !!!";
const char* const kErro = "Erro na alteração da Senha !!!";
// An account without a password cannot log in: the new one must be typed.
const char* const kSenhaVazia =
    "A nova senha não pode ficar em branco: digite uma senha de até 10 caracteres e a confirme.";
}  // namespace

TAlteraSenha::TAlteraSenha(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("AlteraSenha"));
    setWindowTitle(QStringLiteral("Alteração de Senha"));
    setFixedFrame();
    AlteraSenha = this;

    auto* grade = new QGridLayout(this);
    int linha = 0;
    // Each call adds a label and its password box on two consecutive grid rows, so the three boxes
    // fill rows 0 to 5 and the OK button takes row 6.
    auto caixa = [&](const char* name, const char* label, const QString& caption) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(label));
        auto* e = ui::makePasswordEdit(this, QString::fromLatin1(name), senha::kTamanhoMaximo);
        e->setMinimumWidth(200);
        l->setBuddy(e);
        grade->addWidget(l, linha++, 0);
        grade->addWidget(e, linha++, 0);
        return e;
    };
    senhaAtual = caixa("senhaAtual", "rotuloSenhaAtual", QStringLiteral("Senha atual"));
    novaSenha = caixa("novaSenha", "rotuloNovaSenha", QStringLiteral("Nova senha"));
    confirmacao = caixa("confirmacao", "rotuloConfirmacao", QStringLiteral("Confirmação"));
    ok = ui::makeButton(this, QStringLiteral("ok"), QStringLiteral("OK"));
    ok->setDefault(true);
    grade->addWidget(ok, linha, 0, Qt::AlignHCenter);

    connect(ok, &QPushButton::clicked, this, &TAlteraSenha::okClick);

    fixSizeAndCenter();
}

TAlteraSenha::~TAlteraSenha()
{
    // A newer instance overwrites the global in its constructor, so an older window being
    // destroyed leaves the newer one registered.
    if (AlteraSenha == this) AlteraSenha = nullptr;
}

void TAlteraSenha::okClick()
{
    dataset::DataSet* func = data::Datacliente->TBFuncionarios;
    const bool haUsuario = func->isActive() && !func->isEmpty();
    dataset::Field* fSenha = haUsuario ? func->fieldByName(QStringLiteral("SENHA")) : nullptr;
    // A missing user, a wrong current password and a differing confirmation all end the same way,
    // with the boxes cleared; the empty check comes after, so two empty matching boxes get the
    // specific warning instead.
    if (!fSenha || !senha::confere(fSenha->asString(), senhaAtual->text()) || novaSenha->text() != confirmacao->text()) {
        falhou();
        return;
    }

    if (novaSenha->text().isEmpty()) {
        ui::messageDlg(system::u8(kSenhaVazia), ui::MsgKind::Warning);
        novaSenha->setFocus();
        return;
    }

    const QString nova = senha::gera(novaSenha->text());
    func->edit();
    fSenha->setValue(nova);
    // On an exception the pending edit is cancelled before rethrowing, so the row is not left in
    // edit mode.
    try {
        func->post();  // applied at once; a refusal is shown by the data module and undone
    } catch (...) {
        if (func->isEditing()) func->cancel();
        throw;
    }
    // Refused (and told): the row as it was; the boxes keep what was typed.
    if (func->isEditing()) func->cancel();
    // Success is reported only when the database took the new password.
    if (func->isEmpty() || fSenha->asString() != nova) return;
    ui::messageDlg(system::u8(kSucesso), ui::MsgKind::Warning);
    close();
}

void TAlteraSenha::falhou()
{
    ui::messageDlg(system::u8(kErro), ui::MsgKind::Warning);
    senhaAtual->clear();
    novaSenha->clear();
    confirmacao->clear();
    senhaAtual->setFocus();
}

}  // namespace vitaro::core
