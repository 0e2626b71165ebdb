#include "core/FCadSenha.h"

#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PasswordEdit.h"
#include "platform/ui/Modal.h"
#include "core/Senha.h"
#include "data/UDatacliente.h"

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
    l1->setObjectName(QStringLiteral("Label1"));
    Edit1 = ui::makePasswordEdit(this, QStringLiteral("Edit1"), senha::kTamanhoMaximo);
    l1->setBuddy(Edit1);
    auto* l2 = new QLabel(QStringLiteral("Confirmação"), this);
    l2->setObjectName(QStringLiteral("Label2"));
    Edit2 = ui::makePasswordEdit(this, QStringLiteral("Edit2"), senha::kTamanhoMaximo);
    l2->setBuddy(Edit2);
    BitBtn1 = ui::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("OK"), ui::MrOk);
    BitBtn1->setDefault(true);

    grade->addWidget(l1, 0, 0);
    grade->addWidget(Edit1, 1, 0);
    grade->addWidget(l2, 2, 0);
    grade->addWidget(Edit2, 3, 0);
    grade->addWidget(BitBtn1, 4, 0, Qt::AlignHCenter);
    Edit1->setMinimumWidth(200);

    connect(BitBtn1, &QPushButton::clicked, this, &TCadSenha::BitBtn1Click);

    adjustSize();
    setFixedSize(size());
    ui::centerOnScreen(this);
    Edit1->setFocus();
}

void TCadSenha::BitBtn1Click()
{
    if (Edit1->text() != Edit2->text()) {
        ui::messageDlg(QString::fromUtf8(kNaoConfere), ui::MsgKind::Warning);
        return;
    }
    data::Datacliente->TBFuncionarios->fieldByName(QStringLiteral("SENHA"))->setValue(senha::gera(Edit1->text()));
}

}  // namespace vitaro::core
