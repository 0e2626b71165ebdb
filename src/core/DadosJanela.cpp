/*
 * Supplies a window's datasets: a provider made by the data module and owned here, and datasets on
 * it owned by the window. Each dataset can open through the data module. listaSql maps each shared
 * lookup list to its SELECT, and lista builds such a list and declares the services list's
 * ESTABELECIMENTO parameter.
 */
#include "core/DadosJanela.h"

#include "data/UDatacliente.h"

namespace vitaro::core {

QString listaSql(Lista lista)
{
    switch (lista) {
    case Lista::CorpoClinico:
        return QStringLiteral("SELECT CODIGO, NOME, ESPECIALIDADE, CONREG FROM CORPOCLINICO ORDER BY NOME COLLATE PT_BR");
    case Lista::TiposConsulta: return QStringLiteral("SELECT CODIGO, NOME FROM TIPOSDECONSULTAS ORDER BY NOME COLLATE PT_BR");
    case Lista::LocaisEncaminhamento:
        return QStringLiteral("SELECT CODIGO, NOME FROM LOCAISENCAMINHAMENTOS ORDER BY NOME COLLATE PT_BR");
    case Lista::Convenios: return QStringLiteral("SELECT CODIGO, NOME FROM CONVENIOS ORDER BY NOME COLLATE PT_BR");
    case Lista::Servicos:
        return QStringLiteral("SELECT EXAMECONSULTA, DESCRICAO, LIMITEMENSAL FROM EXAMECONSULTACONVENIOS "
                              "WHERE ESTABELECIMENTO = :ESTABELECIMENTO ORDER BY DESCRICAO COLLATE PT_BR");
    case Lista::Medicamentos: return QStringLiteral("SELECT CODIGO, NOME FROM MEDICAMENTOS ORDER BY NOME COLLATE PT_BR");
    case Lista::Unidades: return QStringLiteral("SELECT CODIGO, NOME FROM PADRAO ORDER BY NOME COLLATE PT_BR");
    }
    // A value outside the listed cases yields empty text.
    return {};
}

// The provider is created here, so data::Datacliente must exist before any window that holds a
// DadosJanela.
DadosJanela::DadosJanela(QObject* owner, const QString& providerName)
    : m_owner(owner), m_provider(data::Datacliente->criaProvider(providerName))
{
}

DadosJanela::~DadosJanela() = default;

dataset::DataSet* DadosJanela::dataset(const QString& name, const QString& sql, bool abrebanco)
{
    // Parented to the owner, so the window frees it.
    auto* ds = new dataset::DataSet(m_owner, name);
    ds->setObjectName(name);
    ds->setProvider(m_provider.get());
    ds->setCommandText(sql);
    // With the hook set, every open goes through the data module's abrebanco.
    if (abrebanco) ds->beforeOpen = [](dataset::DataSet& d) { data::Datacliente->abrebanco(d); };
    return ds;
}

dataset::DataSet* DadosJanela::lista(const QString& name, Lista lista)
{
    dataset::DataSet* ds = dataset(name, listaSql(lista));
    // Only the services list has a parameter; declaring it here leaves callers just its value to
    // set.
    if (lista == Lista::Servicos) ds->params().declare(QStringLiteral("ESTABELECIMENTO"), dataset::FieldType::Integer);
    return ds;
}

}  // namespace vitaro::core
