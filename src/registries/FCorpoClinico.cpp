#include "registries/FCorpoClinico.h"

#include "registries/Registries.h"
#include "data/Datacliente.h"

namespace vitaro::registries {

TCorpoClinico* CorpoClinico = nullptr;

namespace {

ui::RecordWindowDef definicaoCorpoClinico()
{
    using F = ui::RecordField;
    ui::RecordWindowDef d = cadastroComPergunta("CorpoClinico", "Cadastro do Corpo Clínico",
                                                data::Datacliente->DSCorpoClinico);
    d.fields = {{"nome", "NOME", "Nome", 0, 0, 2},
                {"especialidade", "ESPECIALIDADE", "Especialidade", 0, 2, 2},
                {"endereco", "ENDERECO", "Endereço", 2, 0, 2},
                {"bairro", "BAIRRO", "Bairro", 2, 2, 2},
                {"cidade", "CIDADE", "Cidade", 4, 0, 2},
                {"estado", "ESTADO", "Estado", 4, 2, 1, F::StateList},
                {"cep", "CEP", "CEP", 4, 3},
                {"email", "EMAIL", "E-Mail", 6, 0, 2},
                {"telefone", "TELEFONE", "Telefone", 6, 2},
                {"celular", "CELULAR", "Celular", 6, 3},
                {"conselhoRegional", "CONREG", "Cons. Reg. sob n°", 8, 0, 2}};
    d.extraButtons = {{"Endmail", "Envia E-&mail"}};
    d.mailButton = QStringLiteral("Endmail");
    d.mailEdit = QStringLiteral("email");
    d.mailSubject = QStringLiteral("Urgente !!!");
    d.deletePrompt = "Confirma a exclusão?";
    return d;
}

}  // namespace

TCorpoClinico::TCorpoClinico(QWidget* parent) : ui::RecordWindow(definicaoCorpoClinico(), parent) {}

}  // namespace vitaro::registries
