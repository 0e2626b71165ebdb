#include "agenda/FContatos.h"

#include "data/Datacliente.h"

namespace vitaro::agenda {

namespace {

ui::RecordWindowDef definicao()
{
    ui::RecordWindowDef d;
    d.objectName = QStringLiteral("Contatos");
    d.caption = QStringLiteral("Cadastro de Contatos");
    d.source = data::Datacliente->DSContatos;
    d.columns = {{"CODIGO", "CODIGO", 70}, {"NOME", "NOME", 330}};
    d.fields = {{"nome", "NOME", "Nome", 0, 0, 3},             {"nascimento", "NASCIMENTO", "Nascimento", 0, 3},
                {"endereco", "ENDERECO", "Endereço", 2, 0, 2}, {"bairro", "BAIRRO", "Bairro", 2, 2, 2},
                {"cidade", "CIDADE", "Cidade", 4, 0, 2},       {"estado", "ESTADO", "Estado", 4, 2},
                {"cep", "CEP", "Cep", 4, 3},                   {"telefone", "TELEFONE", "Telefone", 6, 0},
                {"celular", "CELULAR", "Celular", 6, 1},       {"email", "EMAIL", "E-mail", 6, 2, 2}};
    d.buttonPrefix = QStringLiteral("Dep");
    d.closeName = QStringLiteral("fechar");
    d.closeCaption = QStringLiteral("&Fechar");
    d.beepBeforeDelete = true;
    return d;
}

}  // namespace

TContatos::TContatos(QWidget* parent) : ui::RecordWindow(definicao(), parent) {}

}  // namespace vitaro::agenda
