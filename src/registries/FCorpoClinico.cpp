#include "FCorpoClinico.h"

#include "DataControls.h"
#include "Launcher.h"
#include "Registries.h"
#include "UDatacliente.h"

#include <QPushButton>

namespace vitaro::registries {

TCorpoClinico* CorpoClinico = nullptr;

namespace {

ui::RecordWindowDef definicao()
{
    using F = ui::RecordField;
    ui::RecordWindowDef d = cadastroComPergunta("CorpoClinico", "Cadastro do Corpo Clínico",
                                                core::Datacliente->DSCorpoClinico);
    d.fields = {{"DBEdit1", "NOME", "Nome", 0, 0, 2},           {"DBEdit2", "ESPECIALIDADE", "Especialidade", 0, 2, 2},
                {"DBEdit3", "ENDERECO", "Endereço", 2, 0, 2},    {"DBEdit4", "BAIRRO", "Bairro", 2, 2, 2},
                {"DBEdit5", "CIDADE", "Cidade", 4, 0, 2},        {"DBComboBox1", "ESTADO", "Estado", 4, 2, 1, F::StateList},
                {"DBEdit7", "CEP", "CEP", 4, 3},                 {"DBEdit6", "EMAIL", "E-Mail", 6, 0, 2},
                {"DBEdit8", "TELEFONE", "Telefone", 6, 2},       {"DBEdit9", "CELULAR", "Celular", 6, 3},
                {"DBEdit10", "CONREG", "Cons. Reg. sob n°", 8, 0, 2}};
    d.extraButtons = {{"Endmail", "Envia E-&mail"}};
    d.deletePrompt = "Confirma a exclusão?";
    return d;
}

}  // namespace

TCorpoClinico::TCorpoClinico(QWidget* parent) : ui::RecordWindow(definicao(), parent)
{
    connect(edit("DBEdit6"), &QLineEdit::textChanged, this, &TCorpoClinico::DBEdit6Change);
    connect(button("Endmail"), &QPushButton::clicked, this, &TCorpoClinico::EndmailClick);
    DBEdit6Change();
}

void TCorpoClinico::DBEdit6Change() { button("Endmail")->setEnabled(!edit("DBEdit6")->text().trimmed().isEmpty()); }

void TCorpoClinico::EndmailClick()
{
    // The address as shown, URL-encoded into the link.
    sys::sendMail(edit("DBEdit6")->text(), QStringLiteral("Urgente !!!"));
}

}  // namespace vitaro::registries
