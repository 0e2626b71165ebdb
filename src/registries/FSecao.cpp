#include "FSecao.h"

#include "UDatacliente.h"

namespace vitaro::registries {

TSecao* Secao = nullptr;

namespace {

CadastroSimplesDef definicao()
{
    CadastroSimplesDef d;
    d.objectName = QStringLiteral("Secao");
    d.caption = QStringLiteral("Cadastro de Classes de Medicamentos");
    d.source = core::Datacliente->DSClasses;
    d.nameField = QStringLiteral("SECAO");
    d.nameTitle = QStringLiteral("CLASSE");
    d.deletePrompt = QStringLiteral("Deseja excluir esta seção ?");
    d.beepBeforeDelete = true;
    return d;
}

}  // namespace

TSecao::TSecao(QWidget* parent) : TCadastroSimples(definicao(), parent) {}

TSecao::~TSecao()
{
    if (Secao == this) Secao = nullptr;
}

}  // namespace vitaro::registries
