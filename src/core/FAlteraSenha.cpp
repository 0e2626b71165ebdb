#include "core/FAlteraSenha.h"
#include "platform/system/Text.h"

#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PasswordEdit.h"
#include "platform/ui/Modal.h"
#include "core/Senha.h"
#include "data/UDatacliente.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vitaro::core {

TAlteraSenha* AlteraSenha = nullptr;

namespace {
const char* const kSucesso = "Senha alterada com sucesso !!!";
const char* const kErro = "Erro na alteração da Senha !!!";
}  // namespace

TAlteraSenha::TAlteraSenha(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("AlteraSenha"));
    setWindowTitle(QStringLiteral("Alteração de Senha"));
    setFixedFrame();
    AlteraSenha = this;

    auto* grade = new QGridLayout(this);
    int linha = 0;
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
    Edit1 = caixa("Edit1", "Label1", QStringLiteral("Senha atual"));
    Edit2 = caixa("Edit2", "Label2", QStringLiteral("Nova senha"));
    Edit3 = caixa("Edit3", "Label3", QStringLiteral("Confirmação"));
    BitBtn1 = ui::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("OK"));
    BitBtn1->setDefault(true);
    grade->addWidget(BitBtn1, linha, 0, Qt::AlignHCenter);

    connect(BitBtn1, &QPushButton::clicked, this, &TAlteraSenha::BitBtn1Click);

    adjustSize();
    setFixedSize(size());
    ui::centerOnScreen(this);
}

TAlteraSenha::~TAlteraSenha()
{
    if (AlteraSenha == this) AlteraSenha = nullptr;
}

void TAlteraSenha::BitBtn1Click()
{
    dataset::DataSet* func = data::Datacliente->TBFuncionarios;
    const bool haUsuario = func->isActive() && !func->isEmpty();
    dataset::Field* fSenha = haUsuario ? func->fieldByName(QStringLiteral("SENHA")) : nullptr;
    if (!fSenha || !senha::confere(fSenha->asString(), Edit1->text()) || Edit2->text() != Edit3->text()) {
        falhou();
        return;
    }

    const QString nova = senha::gera(Edit2->text());
    func->edit();
    fSenha->setValue(nova);
    try {
        func->post();  // applied at once; a refusal is shown by the data module and undone
    } catch (...) {
        if (func->isEditing()) func->cancel();
        throw;
    }
    // Success is reported only when the database took the new password.
    if (func->isEmpty() || fSenha->asString() != nova) return;
    ui::messageDlg(system::u8(kSucesso), ui::MsgKind::Warning);
    close();
}

void TAlteraSenha::falhou()
{
    ui::messageDlg(system::u8(kErro), ui::MsgKind::Warning);
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit1->setFocus();
}

}  // namespace vitaro::core
