#pragma once
// The data module: the database connection, the remote connection, one
// dataset chain per table (provider DP<T>, cached client dataset TB<T> and
// data source DS<T>; the server-side query X<T> is the provider's own
// statement), the generic query channel, the numbered transactions and the
// shared handlers of every chain. It needs no windows: what it tells the user
// (a failed commit, a refused change) goes through system::UserNotices, which the
// desktop program fills with its boxes; the application server fills none.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Provider.h"
#include "platform/remote/SoapConnection.h"
#include "platform/system/Estacao.h"

#include <QObject>

#include <functional>
#include <memory>

namespace vitaro::data {

using dataset::DataSet;
using dataset::DataSource;
using dataset::LocalProvider;

class TDatacliente : public QObject {
    Q_OBJECT
public:
    // acesso: the configuration value Acesso ("local" when missing).
    explicit TDatacliente(const QString& acesso = QStringLiteral("local"), QObject* parent = nullptr);
    ~TDatacliente() override;

    QString TipoAcesso;
    int ContadorTransacao = 0;
    QString MotivoInformado;
    // This workstation and this run of the program (system/Estacao.h), made
    // when the data module is, from the settings file in force then. What
    // the run stages for a dispensing carries them, in both access modes:
    // neither the account nor a database connection names a workstation.
    system::IdentidadeEstacao Identidade;

    dataset::Connection ConnVitaro;
    // The SOAP connection of the remote mode; until conectaRemoto() made it,
    // a dataset attached to it fails to open with a clear message.
    std::unique_ptr<remote::SoapConnection> Servconn;

    // Opens ConnVitaro and gives every chain its fields (one per column).
    void conectar();
    // Points Servconn at the application server and connects it (the
    // server answers and accepts the installation key). Throws
    // remote::RemoteError.
    void conectaRemoto(const QString& url, const QString& chave, const QString& certificados = {});

    // The generic query channel: a window's provider on TBSelect, under the
    // name the window gives it (DPSelect, DPCID10, ...). Owned by the caller.
    std::unique_ptr<LocalProvider> criaProvider(const QString& name);

    void abrebanco(DataSet& ds);
    void IniciaTransacao(DataSet& ds);
    bool FinalizaTransacao(DataSet& ds);
    // Rolls back the dataset's numbered transaction after a statement in it
    // failed and unties the dataset from its number (an error doing so is
    // ignored, the transaction being gone either way).
    void DesfazTransacao(DataSet& ds);
    // Runs `passos` (parameters, then execute or open) on ds in a numbered
    // transaction of its own and commits it. Whatever fails in the steps
    // rolls the transaction back and escapes to the caller, who shows it;
    // a commit that fails is rolled back and told as FinalizaTransacao
    // tells it, and returns false. Nothing of a failed call stays.
    bool emTransacao(DataSet& ds, const std::function<void()>& passos);
    // Posts the pending record of each chain dataset, in order, and applies
    // all of them in one numbered transaction: either every change is saved
    // or none. A change the database refuses is told by the reconcile
    // handler and undone in its cache; the rest is then rolled back (what
    // the caches took as saved is no longer so: the caller reloads them),
    // the datasets still editing are left so, and false is returned. A
    // failed commit is told as FinalizaTransacao tells it and returns false.
    // Anything else that fails rolls back and escapes to the caller.
    bool gravaJuntos(const QVector<DataSet*>& datasets);

    // Shared handlers of the chains.
    dataset::ReconcileAction TBPacientesReconcileError(DataSet& ds, const dataset::UpdateError& e, dataset::UpdateKind kind);
    void TBPacientesBeforePost(DataSet& ds);
    void aplicaAlteracoes(DataSet& ds);  // after post and after delete; counts the refusals
    // Changes refused so far: a caller compares it around a post to learn
    // whether the database took the record.
    int recusas() const { return m_recusas; }
    void descartaAlteracoes(DataSet& ds);  // after cancel

    // Data-change hooks of DSConvenios and DSVisaCad: a window registers its
    // callback while it is open (nullptr to remove); errors are ignored.
    // DSVisaCad's runs when the current establishment changes as a whole
    // (move, reopening, post), not for each value typed.
    void setConveniosHook(std::function<void()> hook) { m_conveniosHook = std::move(hook); }
    void setVisaCadHook(std::function<void()> hook) { m_visaCadHook = std::move(hook); }

    // Every chain's client dataset, in declaration order.
    const QVector<DataSet*>& chains() const { return m_chains; }
    LocalProvider* providerOf(const DataSet* ds) const;

#define VITARO_CHAIN(T) \
    LocalProvider* DP##T = nullptr; \
    DataSet* TB##T = nullptr; \
    DataSource* DS##T = nullptr;
    VITARO_CHAIN(Pacientes)
    LocalProvider* DPTabelaSRV = nullptr;
    DataSet* TBTabelaSrv = nullptr;
    DataSource* DSTabelaSRV = nullptr;
    VITARO_CHAIN(ExameConsulta)
    VITARO_CHAIN(Encaminhamentos)
    VITARO_CHAIN(ProcEnfermagem)
    VITARO_CHAIN(Fornecedores)
    VITARO_CHAIN(MaterialdeConsumo)
    VITARO_CHAIN(Hemograma)
    VITARO_CHAIN(Medicamentos)
    VITARO_CHAIN(Classes)
    VITARO_CHAIN(Funcionarios)
    VITARO_CHAIN(Veiculos)
    VITARO_CHAIN(Padrao)
    VITARO_CHAIN(SaidaVeiculos)
    VITARO_CHAIN(ConsultaCID10)
    LocalProvider* DPAgendamento = nullptr;
    DataSet* TBAgendamento = nullptr;
    DataSource* DsAgendamento = nullptr;
    VITARO_CHAIN(Consultas)
    VITARO_CHAIN(CorpoClinico)
    VITARO_CHAIN(LocalEncaminhamento)
    VITARO_CHAIN(Bioquimica)
    VITARO_CHAIN(Parasitologico)
    LocalProvider* DPMicroBiologia = nullptr;
    DataSet* TBMicrobiologia = nullptr;
    DataSource* DSMicrobiologia = nullptr;
    VITARO_CHAIN(ExameUrina)
    VITARO_CHAIN(AgendamentoSemanal)
    VITARO_CHAIN(TipoConsulta)
    VITARO_CHAIN(Contatos)
    VITARO_CHAIN(Compromissos)
    VITARO_CHAIN(AuxAgendamento)
    VITARO_CHAIN(VisaCad)
    VITARO_CHAIN(VisaNot)
    VITARO_CHAIN(VisaLaudo)
    VITARO_CHAIN(VisaAg)
    VITARO_CHAIN(VisaRec)
    VITARO_CHAIN(Convenios)
    VITARO_CHAIN(ExamConv)
    VITARO_CHAIN(PacConv)
#undef VITARO_CHAIN

    // In-memory work table of the medicine flow report.
    DataSet* TBAuxFluxo = nullptr;

private:
    void setupChains();
    std::function<void()> m_conveniosHook;
    std::function<void()> m_visaCadHook;
    int m_recusas = 0;  // changes refused so far (aplicaAlteracoes)
    QVector<DataSet*> m_chains;
    QHash<const DataSet*, LocalProvider*> m_providers;
    std::vector<std::unique_ptr<LocalProvider>> m_ownedProviders;
};

// The one instance, created by the start-up.
extern TDatacliente* Datacliente;

}  // namespace vitaro::data
