/*
 * Defines the medicine-class window as a code-and-name list over the classes dataset, with the
 * name taken from field SECAO under the column title CLASSE, 300 wide, and a beep before the
 * delete question.
 */
#include "registries/FSecao.h"

#include "registries/Registries.h"
#include "data/UDatacliente.h"

namespace vitaro::registries {

TSecao* Secao = nullptr;

namespace {

ui::RecordWindowDef definicaoSecoes()
{
    ui::RecordWindowDef d = listaDeNomes("Secao", "Cadastro de Classes de Medicamentos", data::Datacliente->DSClasses,
                                         "SECAO", "CLASSE", 300);
    d.deletePrompt = "Deseja excluir esta seção ?";
    d.beepBeforeDelete = true;
    return d;
}

}  // namespace

TSecao::TSecao(QWidget* parent) : ui::RecordWindow(definicaoSecoes(), parent) {}

}  // namespace vitaro::registries
