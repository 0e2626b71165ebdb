#include "FTipoConsultas.h"

#include "DataSet.h"
#include "UDatacliente.h"

#include <QList>

namespace vitaro::registries {

TTipoConsultas* TipoConsultas = nullptr;

namespace {

// The windows open now (created and not yet closed).
QList<TTipoConsultas*>& abertas()
{
    static QList<TTipoConsultas*> lista;
    return lista;
}

CadastroSimplesDef definicao()
{
    CadastroSimplesDef d;
    d.objectName = QStringLiteral("TipoConsultas");
    d.caption = QStringLiteral("Cadastro de Tipos de Consultas");
    d.source = core::Datacliente->DSTipoConsulta;
    d.nameField = QStringLiteral("NOME");
    d.nameTitle = QStringLiteral("NOME");
    d.nameWidth = 420;
    d.deletePrompt = QStringLiteral("Confirma a exclusão ?");
    return d;
}

}  // namespace

TTipoConsultas::TTipoConsultas(QWidget* parent) : TCadastroSimples(definicao(), parent) { abertas().append(this); }

TTipoConsultas::~TTipoConsultas()
{
    abertas().removeAll(this);
    if (TipoConsultas == this) TipoConsultas = nullptr;
}

void TTipoConsultas::fechaDataSet()
{
    abertas().removeAll(this);
    if (abertas().isEmpty()) TCadastroSimples::fechaDataSet();
}

}  // namespace vitaro::registries
