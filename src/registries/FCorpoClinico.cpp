/*
 * Builds the clinical staff register as a generic record window: the definition below lists the
 * fields and where each sits, adds the e-mail button tied to the e-mail field, and sets the delete
 * prompt, and the constructor hands it to ui::RecordWindow. CorpoClinico is the open window, if
 * any.
 */
#include "registries/FCorpoClinico.h"

#include "registries/Registries.h"
#include "data/UDatacliente.h"

namespace vitaro::registries {

TCorpoClinico* CorpoClinico = nullptr;

namespace {

ui::RecordWindowDef definicaoCorpoClinico()
{
    using F = ui::RecordField;
    // Starts from the shared definition cadastroComPergunta builds for this name, caption and the
    // data module's clinical staff source; the lines below only add to it.
    ui::RecordWindowDef d = cadastroComPergunta("CorpoClinico", "Cadastro do Corpo Clínico",
                                                data::Datacliente->DSCorpoClinico);
    // Each entry gives control name, field, caption, then row, column and, when present, how many
    // columns it spans; e.g. row 4 holds the city over columns 0-1, the state list at 2 and CEP at
    // 3.
    d.fields = {{"DBEdit1", "NOME", "Nome", 0, 0, 2},           {"DBEdit2", "ESPECIALIDADE", "Especialidade", 0, 2, 2},
                {"DBEdit3", "ENDERECO", "Endereço", 2, 0, 2},    {"DBEdit4", "BAIRRO", "Bairro", 2, 2, 2},
                {"DBEdit5", "CIDADE", "Cidade", 4, 0, 2},        {"DBComboBox1", "ESTADO", "Estado", 4, 2, 1, F::StateList},
                {"DBEdit7", "CEP", "CEP", 4, 3},                 {"DBEdit6", "EMAIL", "E-Mail", 6, 0, 2},
                {"DBEdit8", "TELEFONE", "Telefone", 6, 2},       {"DBEdit9", "CELULAR", "Celular", 6, 3},
                {"DBEdit10", "CONREG", "Cons. Reg. sob n°", 8, 0, 2}};
    d.extraButtons = {{"Endmail", "Envia E-&mail"}};
    // The mail button sends to whatever DBEdit6 (bound to EMAIL) holds, with the fixed subject
    // below.
    d.mailButton = QStringLiteral("Endmail");
    d.mailEdit = QStringLiteral("DBEdit6");
    d.mailSubject = QStringLiteral("Urgente !!!");
    d.deletePrompt = "Confirma a exclusão?";
    return d;
}

}  // namespace

TCorpoClinico::TCorpoClinico(QWidget* parent) : ui::RecordWindow(definicaoCorpoClinico(), parent) {}

}  // namespace vitaro::registries
