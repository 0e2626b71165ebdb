/*
 * Builds the referral-places window on the shared asking-registry definition from Registries.cpp,
 * then adds its own settings: a centred window with a dialog border, name checking, seven
 * data-bound controls for name, address, district, city, state, postal code and phone, and its own
 * delete question.
 */
#include "registries/FLocalEncaminhamento.h"

#include "registries/Registries.h"
#include "data/UDatacliente.h"

namespace vitaro::registries {

// Filled by the factory that registraJanelas hands to the form manager.
TLocalEncaminhamento* LocalEncaminhamento = nullptr;

namespace {

ui::RecordWindowDef definicaoLocais()
{
    ui::RecordWindowDef d = cadastroComPergunta("LocalEncaminhamento", "Cadastro de locais para encaminhamentos",
                                                data::Datacliente->DSLocalEncaminhamento);
    d.dialogBorder = true;
    d.centred = true;
    d.nameChecked = true;
    d.fields = {{"DBEdit1", "NOME", "Nome", 0, 0, 3},
                {"DBEdit2", "ENDERECO", "Endereço", 2, 0, 2},
                {"DBEdit3", "BAIRRO", "Bairro", 2, 2},
                {"DBEdit4", "CIDADE", "Cidade", 4, 0},
                {"DBComboBox1", "ESTADO", "Estado", 4, 1, 1, ui::RecordField::StateList},
                {"DBEdit5", "CEP", "CEP", 4, 2},
                {"DBEdit6", "TELEFONE", "Telefone", 6, 0}};
    d.deletePrompt = "Deseja excluir esta empresa ?";
    return d;
}

}  // namespace

TLocalEncaminhamento::TLocalEncaminhamento(QWidget* parent) : ui::RecordWindow(definicaoLocais(), parent) {}

}  // namespace vitaro::registries
