#pragma once
// A window's own datasets in one call: the window's provider (DPSelect, made
// by the data module), datasets on it owned by the window, each opened
// through the data module (attached to the application server in the
// remote mode); and the lookup lists several windows share, one SQL each,
// names in Portuguese order (COLLATE PT_BR).

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Provider.h"

#include <QString>

#include <memory>

namespace vitaro::core {

// The shared lookup lists.
enum class Lista {
    CorpoClinico,        // clinicians: CODIGO, NOME, ESPECIALIDADE, CONREG
    TiposConsulta,       // consultation and exam types: CODIGO, NOME
    LocaisEncaminhamento,// referral places: CODIGO, NOME
    Convenios,           // agreements: CODIGO, NOME
    Servicos,            // an agreement's services (parameter ESTABELECIMENTO): EXAMECONSULTA, DESCRICAO, LIMITEMENSAL
    Medicamentos,        // medicines: CODIGO, NOME
    Unidades             // sites (PADRAO): CODIGO, NOME
};

// The list's SELECT, ordered by its name column.
QString listaSql(Lista lista);

class DadosJanela {
public:
    // `owner` owns the datasets (the window).
    explicit DadosJanela(QObject* owner, const QString& providerName = QStringLiteral("DPSelect"));
    ~DadosJanela();
    DadosJanela(const DadosJanela&) = delete;
    DadosJanela& operator=(const DadosJanela&) = delete;

    // A dataset named `name` (also its objectName) on the provider with the
    // SQL text; `abrebanco`: opened through the data module (every dataset
    // that reads; a command-only dataset may leave it).
    dataset::DataSet* dataset(const QString& name, const QString& sql, bool abrebanco = true);
    // A shared lookup list as a dataset of the window.
    dataset::DataSet* lista(const QString& name, Lista lista);

    dataset::LocalProvider* provider() const { return m_provider.get(); }

private:
    QObject* m_owner;
    std::unique_ptr<dataset::LocalProvider> m_provider;
};

}  // namespace vitaro::core
