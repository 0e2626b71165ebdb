/*
 * Builds the supplier record window from a declarative definition and hands it to the generic
 * record window. The definition holds a grid of data-bound fields over the suppliers data source,
 * a mail button tied to the e-mail field, and the delete question.
 */
#include "pharmacy/FFornecedor.h"

#include "registries/Registries.h"
#include "data/UDatacliente.h"

namespace vitaro::pharmacy {

TFornecedor* Fornecedor = nullptr;

namespace {

ui::RecordWindowDef definicaoFornecedor()
{
    using F = ui::RecordField;
    ui::RecordWindowDef d = registries::cadastroComPergunta("Fornecedor", "Cadastro de Fornecedores",
                                                            data::Datacliente->DSFornecedores);
    // Each entry gives the control, the column and the caption, then three grid numbers whose
    // spans add to four per row: for example, row 2 is 2 + 1 + 1.
    d.fields = {{"DBEdit1", "NOME", "Nome da Empresa", 0, 0, 2},
                {"DBEdit2", "ENDERECO", "Endereço", 0, 2, 2},
                {"DBEdit3", "BAIRRO", "Bairro", 2, 0, 2},
                {"DBEdit4", "CIDADE", "Cidade", 2, 2, 1},
                {"DBComboBox1", "ESTADO", "Estado", 2, 3, 1, F::StateList},
                {"DBEdit5", "CEP", "CEP", 4, 0},
                {"DBEdit7", "TELEFONE", "Telefone", 4, 1},
                {"DBEdit8", "CELULAR", "Celular", 4, 2},
                {"DBEdit9", "CGC", "CGC", 4, 3},
                {"DBEdit10", "INSCRICAOESTADUAL", "Insc. Estadual", 6, 0, 2},
                {"DBEdit6", "EMAIL", "E-Mail", 6, 2, 2},
                {"DBEdit11", "OBSERVACOES", "Observações", 8, 0, 4}};
    d.extraButtons = {{"Endmail", "Envia E-&mail"}};
    // The mail settings link controls by name: the extra button "Endmail" uses the address in
    // "DBEdit6", which is the EMAIL field.
    d.mailButton = QStringLiteral("Endmail");
    d.mailEdit = QStringLiteral("DBEdit6");
    d.mailSubject = QStringLiteral("Comunicado ao Fornecedor");
    d.deletePrompt = QStringLiteral("Deseja excluir esta empresa ?");
    return d;
}

}  // namespace

TFornecedor::TFornecedor(QWidget* parent) : ui::RecordWindow(definicaoFornecedor(), parent) {}

}  // namespace vitaro::pharmacy
