#include "registries/FLocalEncaminhamento.h"

#include "registries/Registries.h"
#include "data/Datacliente.h"

namespace vitaro::registries {

TLocalEncaminhamento* LocalEncaminhamento = nullptr;

namespace {

ui::RecordWindowDef definicaoLocais()
{
    ui::RecordWindowDef d = cadastroComPergunta("LocalEncaminhamento", "Cadastro de locais para encaminhamentos",
                                                data::Datacliente->DSLocalEncaminhamento);
    d.dialogBorder = true;
    d.centred = true;
    d.nameChecked = true;
    d.fields = {{"nome", "NOME", "Nome", 0, 0, 3},
                {"endereco", "ENDERECO", "Endereço", 2, 0, 2},
                {"bairro", "BAIRRO", "Bairro", 2, 2},
                {"cidade", "CIDADE", "Cidade", 4, 0},
                {"estado", "ESTADO", "Estado", 4, 1, 1, ui::RecordField::StateList},
                {"cep", "CEP", "CEP", 4, 2},
                {"telefone", "TELEFONE", "Telefone", 6, 0}};
    d.deletePrompt = "Deseja excluir esta empresa ?";
    return d;
}

}  // namespace

TLocalEncaminhamento::TLocalEncaminhamento(QWidget* parent) : ui::RecordWindow(definicaoLocais(), parent) {}

}  // namespace vitaro::registries
