#include "pharmacy/FFornecedor.h"

#include "registries/Registries.h"
#include "data/Datacliente.h"

namespace vitaro::pharmacy {

TFornecedor* Fornecedor = nullptr;

namespace {

ui::RecordWindowDef definicaoFornecedor()
{
    using F = ui::RecordField;
    ui::RecordWindowDef d = registries::cadastroComPergunta("Fornecedor", "Cadastro de Fornecedores",
                                                            data::Datacliente->DSFornecedores);
    d.fields = {{"nomeEmpresa", "NOME", "Nome da Empresa", 0, 0, 2},
                {"endereco", "ENDERECO", "Endereço", 0, 2, 2},
                {"bairro", "BAIRRO", "Bairro", 2, 0, 2},
                {"cidade", "CIDADE", "Cidade", 2, 2, 1},
                {"estado", "ESTADO", "Estado", 2, 3, 1, F::StateList},
                {"cep", "CEP", "CEP", 4, 0},
                {"telefone", "TELEFONE", "Telefone", 4, 1},
                {"celular", "CELULAR", "Celular", 4, 2},
                {"cgc", "CGC", "CGC", 4, 3},
                {"inscricaoEstadual", "INSCRICAOESTADUAL", "Insc. Estadual", 6, 0, 2},
                {"email", "EMAIL", "E-Mail", 6, 2, 2},
                {"observacoes", "OBSERVACOES", "Observações", 8, 0, 4}};
    d.extraButtons = {{"Endmail", "Envia E-&mail"}};
    d.mailButton = QStringLiteral("Endmail");
    d.mailEdit = QStringLiteral("email");
    d.mailSubject = QStringLiteral("Comunicado ao Fornecedor");
    d.deletePrompt = QStringLiteral("Deseja excluir esta empresa ?");
    return d;
}

}  // namespace

TFornecedor::TFornecedor(QWidget* parent) : ui::RecordWindow(definicaoFornecedor(), parent) {}

}  // namespace vitaro::pharmacy
