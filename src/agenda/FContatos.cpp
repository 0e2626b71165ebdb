/*
 * Builds the contacts window from a definition handed to the shared record-window class: the grid
 * columns, the bound edits with their grid places, and the button and closing settings.
 */
#include "agenda/FContatos.h"

#include "data/UDatacliente.h"

namespace vitaro::agenda {

namespace {

ui::RecordWindowDef definicao()
{
    ui::RecordWindowDef d;
    d.objectName = QStringLiteral("Contatos");
    d.caption = QStringLiteral("Cadastro de Contatos");
    // Reads the data module's contacts source each time a window is built, so data::Datacliente
    // must already exist.
    d.source = data::Datacliente->DSContatos;
    d.columns = {{"CODIGO", "CODIGO", 70}, {"NOME", "NOME", 330}};
    // After object name, field and caption come row, column and an optional span; NOME spans 3
    // columns, while ESTADO and CEP take one each at columns 2 and 3.
    d.fields = {{"DBEdit1", "NOME", "Nome", 0, 0, 3},         {"DBEdit2", "NASCIMENTO", "Nascimento", 0, 3},
                {"DBEdit3", "ENDERECO", "Endereço", 2, 0, 2}, {"DBEdit4", "BAIRRO", "Bairro", 2, 2, 2},
                {"DBEdit5", "CIDADE", "Cidade", 4, 0, 2},     {"DBEdit6", "ESTADO", "Estado", 4, 2},
                {"DBEdit7", "CEP", "Cep", 4, 3},              {"DBEdit8", "TELEFONE", "Telefone", 6, 0},
                {"DBEdit9", "CELULAR", "Celular", 6, 1},      {"DBEdit10", "EMAIL", "E-mail", 6, 2, 2}};
    d.buttonPrefix = QStringLiteral("Dep");
    d.closeCaption = QStringLiteral("&Fechar");
    d.beepBeforeDelete = true;
    return d;
}

}  // namespace

// Each window gets a freshly built definition, so every window has its own settings.
TContatos::TContatos(QWidget* parent) : ui::RecordWindow(definicao(), parent) {}

}  // namespace vitaro::agenda
