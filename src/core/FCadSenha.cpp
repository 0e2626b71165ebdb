/*
 * Dialog that writes the hash of a typed password into SENHA of the current TBFuncionarios row
 * when the password and its confirmation agree; when they differ it only warns and changes
 * nothing.
 */
#include "core/FCadSenha.h"

#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PasswordEdit.h"
#include "platform/ui/Modal.h"
#include "core/Senha.h"
#include "data/Datacliente.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace vitaro::core {

namespace {
const char* const kNaoConfere = "A Confirmação não confere com a senha digitada.";
}

TCadSenha::TCadSenha(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("CadSenha"));
    setWindowTitle(QStringLiteral("Cadastro de Senha"));
    setFixedFrame(true);

    auto* grade = new QGridLayout(this);
    auto* l1 = new QLabel(QStringLiteral("Senha"), this);
    l1->setObjectName(QStringLiteral("rotuloSenha"));
    senha = ui::makePasswordEdit(this, QStringLiteral("senha"), senha::kTamanhoMaximo);
    l1->setBuddy(senha);
    auto* l2 = new QLabel(QStringLiteral("Confirmação"), this);
    l2->setObjectName(QStringLiteral("rotuloConfirmacao"));
    confirmacao = ui::makePasswordEdit(this, QStringLiteral("confirmacao"), senha::kTamanhoMaximo);
    l2->setBuddy(confirmacao);
    // MrOk gives the button its modal result, so the dialog ends with OK whether or not okClick
    // accepted the password.
    ok = ui::makeButton(this, QStringLiteral("ok"), QStringLiteral("OK"), ui::MrOk);
    ok->setDefault(true);

    grade->addWidget(l1, 0, 0);
    grade->addWidget(senha, 1, 0);
    grade->addWidget(l2, 2, 0);
    grade->addWidget(confirmacao, 3, 0);
    grade->addWidget(ok, 4, 0, Qt::AlignHCenter);
    senha->setMinimumWidth(200);

    connect(ok, &QPushButton::clicked, this, &TCadSenha::okClick);

    fixSizeAndCenter();
    senha->setFocus();
}

void TCadSenha::okClick()
{
    if (senha->text() != confirmacao->text()) {
        ui::messageDlg(QString::fromUtf8(kNaoConfere), ui::MsgKind::Warning);
        return;
    }
    // The field is set but not posted, so the row must already be inserting or editing; two empty
    // boxes agree and store the hash of an empty password.
    data::Datacliente->TBFuncionarios->fieldByName(QStringLiteral("SENHA"))->setValue(senha::gera(senha->text()));
}

}  // namespace vitaro::core
