/*
 * Builds the data module every window shares. A table of chain specs is turned, one row at a time,
 * into a provider, a dataset and a data source, whose pointers are written into the module's
 * members. Every chain's dataset gets the same hooks: before opening, it is attached to the
 * application server when access is remote; posts and deletes are applied at once; cancels drop
 * pending changes; and refused updates go through one reconcile handler. Numbered transactions
 * bind one dataset, or a group in gravaJuntos, to a single transaction on the local connection or
 * the server, which commits or rolls back as a unit.
 */
#include "data/Datacliente.h"

#include "platform/firebird/ErrorText.h"
#include "platform/firebird/Firebird.h"
#include "platform/system/Clock.h"
#include "platform/system/IniFile.h"
#include "platform/system/UserNotices.h"
#include "platform/dataset/Masks.h"

#include <QDate>
#include <QTime>

namespace vitaro::data {

TDatacliente* Datacliente = nullptr;

using dataset::FieldType;

namespace {

// The named masks (Masks.h), by the names the chain table below uses.
const QString& kMaskDate = dataset::masks::Date;
const QString& kMaskTime = dataset::masks::Time;
const QString& kMaskCep = dataset::masks::Cep;
const QString& kMaskCepDigits = dataset::masks::CepDigits;
const QString& kMaskPhone = dataset::masks::Phone;
const QString& kMaskPhoneDigits = dataset::masks::PhoneDigits;
const QString& kMaskCgc = dataset::masks::Cnpj;
const QString& kMaskCnpjDigits = dataset::masks::CnpjDigits;
const QString& kMaskCpf = dataset::masks::Cpf;
const QString& kMaskCpfDigits = dataset::masks::CpfDigits;

// One chain's description: its table, its SQL text, its typed parameters, the columns that
// identify a row in updates, the columns that get date or time masks, and other columns with a
// named mask.
struct ChainSpec {
    const char* table;
    const char* sql;
    std::vector<std::pair<const char*, FieldType>> params;
    std::vector<const char*> where;
    std::vector<const char*> dates;
    std::vector<const char*> times;
    std::vector<std::pair<const char*, const QString*>> masks;
};

}  // namespace

// An empty access mode means local; the station identity is read from the configuration file.
TDatacliente::TDatacliente(const QString& acesso, QObject* parent)
    : QObject(parent), TipoAcesso(acesso.isEmpty() ? QStringLiteral("local") : acesso),
      Identidade(system::identidadeEstacao(system::configFilePath())),
      Servconn(std::make_unique<remote::SoapConnection>())
{
    // The chains are built first; TBAuxFluxo has no provider or SQL and is an in-memory work table
    // declared field by field.
    setupChains();
    TBAuxFluxo = new DataSet(this, QStringLiteral("TBAuxFluxo"));
    TBAuxFluxo->declareField({QStringLiteral("Codigo"), FieldType::Integer});
    TBAuxFluxo->declareField({QStringLiteral("Nome"), FieldType::String, 50});
    TBAuxFluxo->declareField({QStringLiteral("Entrada"), FieldType::Float});
    TBAuxFluxo->declareField({QStringLiteral("Saida"), FieldType::Float});
    TBAuxFluxo->declareField({QStringLiteral("Estoque"), FieldType::Float});
    // Stock at the start of the period and removed lots of the merged flow
    // report, beside its entries, exits and current stock.
    TBAuxFluxo->declareField({QStringLiteral("Inicial"), FieldType::Float});
    TBAuxFluxo->declareField({QStringLiteral("Exclusao"), FieldType::Float});
    TBAuxFluxo->addIndex(QStringLiteral("Codigo"), QStringLiteral("Codigo"));
    TBAuxFluxo->addIndex(QStringLiteral("Nome"), QStringLiteral("Nome"));
    // Called after every field and both indexes are declared.
    TBAuxFluxo->createDataSet();
}

// Clears the global pointer only if it still points here.
TDatacliente::~TDatacliente()
{
    if (Datacliente == this) Datacliente = nullptr;
}

void TDatacliente::setupChains()
{
    // Where the loop stores each created object (the member pointers), and the names each object
    // gets.
    struct Target {
        LocalProvider** dp;
        DataSet** tb;
        DataSource** ds;
        const char* dpName;
        const char* tbName;
        const char* dsName;
        ChainSpec spec;
    };
    // Short names for the parameter types used in the table below.
    const FieldType D = FieldType::Date;
    const FieldType I = FieldType::Integer;
    // Chains with their text at creation, parameters, the columns that locate
    // a row, and the entry formats of their fields.
    const std::vector<Target> targets = {
        {&DPPacientes, &TBPacientes, &DSPacientes, "DPPacientes", "TBPacientes", "DSPacientes",
         {"PACIENTES", "SELECT * FROM PACIENTES", {}, {"CODIGO", "COR", "SEXO"}, {"NASCIMENTO", "DATAMUDANCA"},
          {"HORAMUDANCA"}, {{"CEPRESIDENCIAL", &kMaskCep}, {"TELEFONERESIDENCIAL", &kMaskPhone}}}},
        {&DPTabelaSRV, &TBTabelaSrv, &DSTabelaSRV, "DPTabelaSRV", "TBTabelaSrv", "DSTabelaSRV",
         {"TABELASRV", "SELECT * FROM TABELASRV ORDER BY HEMATOCRITO", {}, {"HEMATOCRITO"}, {}, {}, {}}},
        {&DPExameConsulta, &TBExameConsulta, &DSExameConsulta, "DPExameConsulta", "TBExameConsulta", "DSExameConsulta",
         {"EXAMESECONSULTAS", "SELECT * FROM EXAMESECONSULTAS WHERE SEQUENCIAL = 0", {}, {"SEQUENCIAL"}, {"DATA"},
          {"HORA"}, {}}},
        {&DPEncaminhamentos, &TBEncaminhamentos, &DSEncaminhamentos, "DPEncaminhamentos", "TBEncaminhamentos",
         "DSEncaminhamentos",
         {"ENCAMINHAMENTOS", "SELECT * FROM ENCAMINHAMENTOS WHERE SEQUENCIAL = 0", {}, {"SEQUENCIAL"},
          {"DATA", "DATAGUIA", "ENTRADAGUIA"}, {"HORA"}, {}}},
        {&DPProcEnfermagem, &TBProcEnfermagem, &DSProcEnfermagem, "DPProcEnfermagem", "TBProcEnfermagem",
         "DSProcEnfermagem",
         {"PROCENFERMAGEM", "SELECT * FROM PROCENFERMAGEM WHERE PROCEDIMENTO = 0", {}, {"PROCEDIMENTO"}, {"DATA"}, {}, {}}},
        {&DPFornecedores, &TBFornecedores, &DSFornecedores, "DPFornecedores", "TBFornecedores", "DSFornecedores",
         {"FORNECEDORES", "SELECT * FROM FORNECEDORES ORDER BY CODIGO", {}, {"CODIGO"}, {}, {},
          {{"CEP", &kMaskCep}, {"TELEFONE", &kMaskPhone}, {"CELULAR", &kMaskPhone}, {"CGC", &kMaskCgc}}}},
        {&DPMaterialdeConsumo, &TBMaterialdeConsumo, &DSMaterialdeConsumo, "DPMaterialdeConsumo",
         "TBMaterialdeConsumo", "DSMaterialdeConsumo",
         {"MATERIALDECONSUMO", "SELECT * FROM MATERIALDECONSUMO ORDER BY CODIGO", {}, {"CODIGO"}, {}, {}, {}}},
        {&DPHemograma, &TBHemograma, &DSHemograma, "DPHemograma", "TBHemograma", "DSHemograma",
         {"HEMOGRAMA", "SELECT * FROM HEMOGRAMA WHERE EXAMENUM = 0", {}, {"EXAMENUM"}, {"DATACOLETA"}, {}, {}}},
        {&DPMedicamentos, &TBMedicamentos, &DSMedicamentos, "DPMedicamentos", "TBMedicamentos", "DSMedicamentos",
         {"MEDICAMENTOS", "SELECT * FROM MEDICAMENTOS WHERE CODIGO = 0", {}, {"CODIGO"}, {}, {}, {}}},
        {&DPClasses, &TBClasses, &DSClasses, "DPClasses", "TBClasses", "DSClasses",
         {"CLASSES", "SELECT * FROM CLASSES ORDER BY CODIGO", {}, {"CODIGO"}, {}, {}, {}}},
        {&DPFuncionarios, &TBFuncionarios, &DSFuncionarios, "DPFuncionarios", "TBFuncionarios", "DSFuncionarios",
         {"FUNCIONARIOS", "SELECT * FROM FUNCIONARIOS ORDER BY CODIGO", {}, {"CODIGO"},
          {"ADMISSAO", "DEMISSAO", "EXPIRACAO"}, {"HORAENTRADA", "INTERVALOENTRADA", "INTERVALOSAIDA", "HORASAIDA"},
          {{"CEP", &kMaskCep}, {"TELEFONE", &kMaskPhone}, {"CELULAR", &kMaskPhone}, {"CPF", &kMaskCpf}}}},
        {&DPVeiculos, &TBVeiculos, &DSVeiculos, "DPVeiculos", "TBVeiculos", "DSVeiculos",
         {"VEICULOS", "SELECT * FROM VEICULOS ORDER BY CODIGO", {}, {"CODIGO"}, {}, {}, {}}},
        {&DPPadrao, &TBPadrao, &DSPadrao, "DPPadrao", "TBPadrao", "DSPadrao",
         {"PADRAO", "SELECT * FROM PADRAO ORDER BY CODIGO", {}, {"CODIGO"}, {}, {},
          {{"CEP", &kMaskCep}, {"TELEFONE", &kMaskPhone}}}},
        {&DPSaidaVeiculos, &TBSaidaVeiculos, &DSSaidaVeiculos, "DPSaidaVeiculos", "TBSaidaVeiculos", "DSSaidaVeiculos",
         {"SAIDAVEICULOS", "SELECT * FROM SAIDAVEICULOS WHERE CODIGO = 0", {}, {"CODIGO"},
          {"DATASAIDA", "DATACHEGADA"}, {"HORARIOSAIDA", "HORARIOCHEGADA"}, {}}},
        {&DPConsultaCID10, &TBConsultaCID10, &DSConsultaCID10, "DPConsultaCID10", "TBConsultaCID10", "DSConsultaCID10",
         {"CONSULTACID10", "SELECT * FROM CONSULTACID10 WHERE SEQUENCIAL = 0", {}, {"SEQUENCIAL"}, {}, {}, {}}},
        {&DPAgendamento, &TBAgendamento, &DsAgendamento, "DPAgendamento", "TBAgendamento", "DsAgendamento",
         {"AGENDAMENTO", "SELECT * FROM AGENDAMENTO WHERE SEQUENCIAL = 0", {},
          {"SEQUENCIAL", "HORACONSULTA", "SETOR", "ACOMPANHANTE", "LOCALESPERA", "QUILOMETRAGEM", "CODIGOPACIENTE"},
          {"DATA"}, {"HORA", "HORACONSULTA"}, {}}},
        {&DPConsultas, &TBConsultas, &DSConsultas, "DPConsultas", "TBConsultas", "DSConsultas",
         {"CONSULTAS", "SELECT * FROM CONSULTAS WHERE EXAMENUM = 0", {}, {"EXAMENUM"}, {}, {}, {}}},
        {&DPCorpoClinico, &TBCorpoClinico, &DSCorpoClinico, "DPCorpoClinico", "TBCorpoClinico", "DSCorpoClinico",
         {"CORPOCLINICO", "SELECT * FROM CORPOCLINICO ORDER BY CODIGO", {}, {"CODIGO"}, {}, {},
          {{"CEP", &kMaskCep}, {"TELEFONE", &kMaskPhone}, {"CELULAR", &kMaskPhone}}}},
        {&DPLocalEncaminhamento, &TBLocalEncaminhamento, &DSLocalEncaminhamento, "DPLocalEncaminhamento",
         "TBLocalEncaminhamento", "DSLocalEncaminhamento",
         {"LOCAISENCAMINHAMENTOS", "SELECT * FROM LOCAISENCAMINHAMENTOS ORDER BY CODIGO", {}, {"CODIGO"}, {}, {},
          {{"CEP", &kMaskCep}, {"TELEFONE", &kMaskPhone}}}},
        {&DPBioquimica, &TBBioquimica, &DSBioquimica, "DPBioquimica", "TBBioquimica", "DSBioquimica",
         {"BIOQUIMICA", "SELECT * FROM BIOQUIMICA WHERE EXAMENUM = 0", {}, {"EXAMENUM"}, {"DATACOLETA"}, {}, {}}},
        {&DPParasitologico, &TBParasitologico, &DSParasitologico, "DPParasitologico", "TBParasitologico",
         "DSParasitologico",
         {"PARASITOLOGICO", "SELECT * FROM PARASITOLOGICO WHERE EXAMENUM = 0", {}, {"EXAMENUM"}, {"DATACOLETA"}, {}, {}}},
        {&DPMicroBiologia, &TBMicrobiologia, &DSMicrobiologia, "DPMicroBiologia", "TBMicrobiologia", "DSMicrobiologia",
         {"MICROBIOLOGIA", "SELECT * FROM MICROBIOLOGIA WHERE EXAMENUM = 0", {}, {"EXAMENUM"}, {"DATACOLETA"}, {}, {}}},
        {&DPExameUrina, &TBExameUrina, &DSExameUrina, "DPExameUrina", "TBExameUrina", "DSExameUrina",
         {"EXAMEURINA", "SELECT * FROM EXAMEURINA WHERE EXAMENUM = 0", {}, {"EXAMENUM"}, {"DATACOLETA"}, {}, {}}},
        {&DPAgendamentoSemanal, &TBAgendamentoSemanal, &DSAgendamentoSemanal, "DPAgendamentoSemanal",
         "TBAgendamentoSemanal", "DSAgendamentoSemanal",
         {"AGENDAMENTOSEMANAL", "SELECT * FROM AGENDAMENTOSEMANAL WHERE SEQUENCIAL = 0", {},
          {"SEQUENCIAL", "HORACONSULTA", "SETOR"}, {"INICIO", "FINAL"}, {"HORA", "HORACONSULTA"}, {}}},
        {&DPTipoConsulta, &TBTipoConsulta, &DSTipoConsulta, "DPTipoConsulta", "TBTipoConsulta", "DSTipoConsulta",
         {"TIPOSDECONSULTAS", "SELECT * FROM TIPOSDECONSULTAS ORDER BY NOME COLLATE PT_BR", {}, {"CODIGO"}, {}, {}, {}}},
        // Contacts by code, so the contact just saved is the list's last row.
        {&DPContatos, &TBContatos, &DSContatos, "DPContatos", "TBContatos", "DSContatos",
         {"CONTATOS", "SELECT * FROM CONTATOS ORDER BY CODIGO", {}, {"CODIGO"}, {"NASCIMENTO"}, {},
          {{"CEP", &kMaskCep}, {"TELEFONE", &kMaskPhone}, {"CELULAR", &kMaskPhone}}}},
        {&DPCompromissos, &TBCompromissos, &DSCompromissos, "DPCompromissos", "TBCompromissos", "DSCompromissos",
         {"COMPROMISSOS", "SELECT * FROM COMPROMISSOS WHERE DATA = :DATA ORDER BY DATA, HORA", {{"DATA", D}},
          {"SEQUENCIAL"}, {"DATA"}, {"HORA"}, {}}},
        // The trip board's work rows. Its members keep their role names; its
        // provider is published under DPQuery1, the name workstations of every
        // build ask the application server for.
        {&DPAuxAgendamento, &TBAuxAgendamento, &DSAuxAgendamento, "DPQuery1", "Query1", "DSQuery1",
         {"AUXAGENDAMENTO",
          "SELECT * FROM AUXAGENDAMENTO WHERE (DATA = :DATA) AND (USUARIO = :USUARIO) "
          "ORDER BY HORA, DESTINO COLLATE PT_BR, PACIENTE COLLATE PT_BR",
          {{"DATA", D}, {"USUARIO", I}}, {"USUARIO", "TABELA", "SEQUENCIAL", "HORACONSULTA"}, {"DATA"},
          {"HORA", "HORACONSULTA"}, {}}},
        {&DPVisaCad, &TBVisaCad, &DSVisaCad, "DPVisaCad", "TBVisaCad", "DSVisaCad",
         {"VISACADASTRAMENTO", "SELECT * FROM VISACADASTRAMENTO", {}, {"CODIGO"},
          {"DATA", "DATAEXPEDICAOREP", "DATAEXPEDICAORT"}, {},
          {{"CEP", &kMaskCepDigits}, {"CEPREP", &kMaskCepDigits}, {"CEPRT", &kMaskCepDigits},
           {"TELEFONE", &kMaskPhoneDigits}, {"FAX", &kMaskPhoneDigits}, {"TELEFONEREP", &kMaskPhoneDigits},
           {"FAXREP", &kMaskPhoneDigits}, {"TELEFONERT", &kMaskPhoneDigits}, {"FAXRT", &kMaskPhoneDigits},
           {"CNPJ", &kMaskCnpjDigits}, {"CPFREP", &kMaskCpfDigits}, {"CPFRT", &kMaskCpfDigits}}}},
        {&DPVisaNot, &TBVisaNot, &DSVisaNot, "DPVisaNot", "TBVisaNot", "DSVisaNot",
         {"VISANOTIFICACOES",
          "SELECT * FROM VISANOTIFICACOES WHERE ESTABELECIMENTO = (:ESTABELECIMENTO) ORDER BY DATANOTIFICACAO DESC",
          {{"ESTABELECIMENTO", I}}, {"SEQUENCIAL"}, {"DATANOTIFICACAO", "DATAINSPECAO"}, {}, {}}},
        {&DPVisaLaudo, &TBVisaLaudo, &DSVisaLaudo, "DPVisaLaudo", "TBVisaLaudo", "DSVisaLaudo",
         {"VISALAUDOINSPECAO",
          "SELECT * FROM VISALAUDOINSPECAO WHERE ESTABELECIMENTO = :ESTABELECIMENTO ORDER BY DATALAUDO DESC",
          {{"ESTABELECIMENTO", I}}, {"SEQUENCIAL"}, {"DATALAUDO", "RECEBIMENTOLAUDO"}, {}, {}}},
        {&DPVisaAg, &TBVisaAg, &DSVisaAg, "DPVisaAg", "TBVisaAg", "DSVisaAg",
         {"VISAAGENDAMENTO",
          "SELECT * FROM VISAAGENDAMENTO WHERE DATA BETWEEN :DATAINICIAL AND :DATAFINAL ORDER BY DATA",
          {{"DATAINICIAL", D}, {"DATAFINAL", D}}, {"SEQUENCIAL"}, {"DATA"}, {"HORA"}, {}}},
        {&DPVisaRec, &TBVisaRec, &DSVisaRec, "DPVisaRec", "TBVisaRec", "DSVisaRec",
         {"VISARECLAMACOES",
          "SELECT * FROM VISARECLAMACOES WHERE DATA BETWEEN :DATAINICIAL AND :DATAFINAL ORDER BY DATA",
          {{"DATAINICIAL", D}, {"DATAFINAL", D}}, {"SEQUENCIAL"}, {"DATA", "DATAVERIFICACAO", "RETORNOEM"}, {}, {}}},
        {&DPConvenios, &TBConvenios, &DSConvenios, "DPConvenios", "TBConvenios", "DSConvenios",
         {"CONVENIOS", "SELECT * FROM CONVENIOS ORDER BY CODIGO", {}, {"CODIGO"}, {}, {}, {{"TELEFONE", &kMaskPhone}}}},
        {&DPExamConv, &TBExamConv, &DSExamConv, "DPExamConv", "TBExamConv", "DSExamConv",
         {"EXAMECONSULTACONVENIOS",
          "SELECT * FROM EXAMECONSULTACONVENIOS WHERE ESTABELECIMENTO = :ESTABELECIMENTO "
          "ORDER BY DESCRICAO COLLATE PT_BR",
          {{"ESTABELECIMENTO", I}}, {"ESTABELECIMENTO", "EXAMECONSULTA", "DESCRICAO"}, {}, {}, {}}},
        {&DPPacConv, &TBPacConv, &DSPacConv, "DPPacConv", "TBPacConv", "DSPacConv",
         {"PACIENTESCONVENIO", "SELECT FIRST 10 * FROM PACIENTESCONVENIO", {}, {"SEQUENCIAL"}, {"DATA"}, {"HORA"}, {}}},
    };

    // Each spec is handled in table order; e.g. the FUNCIONARIOS row makes provider
    // DPFuncionarios, dataset TBFuncionarios with date masks on ADMISSAO, DEMISSAO and EXPIRACAO,
    // and source DSFuncionarios.
    for (const Target& t : targets) {
        // The provider reads its table through ConnVitaro and is owned by m_ownedProviders below;
        // the dataset and the source have this module as their QObject parent.
        auto provider = std::make_unique<LocalProvider>(QString::fromLatin1(t.dpName), &ConnVitaro,
                                                        QString::fromLatin1(t.spec.table));
        auto* ds = new DataSet(this, QString::fromLatin1(t.tbName));
        ds->setProvider(provider.get());
        ds->setCommandText(QString::fromUtf8(t.spec.sql));
        // Parameters are declared with their types; e.g. for AUXAGENDAMENTO, :DATA is a date and
        // :USUARIO an integer.
        for (const auto& [name, type] : t.spec.params) ds->params().declare(QString::fromLatin1(name), type);
        // inWhere marks the columns used to find the row when an update or delete is sent; e.g.
        // AGENDAMENTO uses seven of them.
        for (const char* w : t.spec.where) ds->fieldSettings(QString::fromLatin1(w)).inWhere = true;
        // Dates and times get the shared masks; the explicit masks are set afterwards, so a column
        // named in both lists ends with its explicit mask.
        for (const char* d : t.spec.dates) ds->fieldSettings(QString::fromLatin1(d)).editMask = kMaskDate;
        for (const char* h : t.spec.times) ds->fieldSettings(QString::fromLatin1(h)).editMask = kMaskTime;
        for (const auto& [name, mask] : t.spec.masks) ds->fieldSettings(QString::fromLatin1(name)).editMask = *mask;

        // The hooks capture this; the datasets are children of the module and are destroyed with
        // it.
        ds->beforeOpen = [this](DataSet& d) { abrebanco(d); };
        ds->afterPost = [this](DataSet& d) { aplicaAlteracoes(d); };
        ds->afterDelete = [this](DataSet& d) { aplicaAlteracoes(d); };
        ds->afterCancel = [this](DataSet& d) { descartaAlteracoes(d); };
        // All chains share the reconcile handler that carries the patients' name.
        ds->onReconcileError = [this](DataSet& d, const dataset::UpdateError& e, dataset::UpdateKind k) {
            return TBPacientesReconcileError(d, e, k);
        };
        auto* source = new DataSource(ds, this);
        source->setObjectName(QString::fromLatin1(t.dsName));
        *t.dp = provider.get();
        *t.tb = ds;
        *t.ds = source;
        // m_providers answers providerOf; m_chains keeps the creation order that conectar follows.
        m_providers.insert(ds, provider.get());
        m_chains.push_back(ds);
        // The unique_ptr moves into the module only after its raw pointer is stored everywhere;
        // the move does not change that address.
        m_ownedProviders.push_back(std::move(provider));
    }

    // CODIGO is required only for patients here; for medicines it is added in the list below.
    TBPacientes->fieldSettings(QStringLiteral("CODIGO")).required = true;
    // A registry's row is nothing without its name (lists, lookups, the
    // login and the names written into records show it), and a medicine
    // without the code the user gives it cannot be saved: refused before
    // anything is sent, naming the field, with what was typed kept.
    const std::pair<DataSet*, const char*> nomes[] = {
        {TBPacientes, "NOME"},       {TBFuncionarios, "NOME"},         {TBClasses, "SECAO"},
        {TBCorpoClinico, "NOME"},    {TBTipoConsulta, "NOME"},         {TBLocalEncaminhamento, "NOME"},
        {TBConvenios, "NOME"},       {TBExamConv, "DESCRICAO"},        {TBFornecedores, "NOME"},
        {TBMedicamentos, "NOME"},    {TBMedicamentos, "CODIGO"},       {TBMaterialdeConsumo, "NOME"},
        {TBContatos, "NOME"},        {TBVisaCad, "ESTABELECIMENTO"},
    };
    // A dataset may appear twice: medicines get both NOME and CODIGO.
    for (const auto& [ds, coluna] : nomes) ds->fieldSettings(QString::fromLatin1(coluna)).required = true;
    // Nobody is born after today.
    TBPacientes->fieldSettings(QStringLiteral("NASCIMENTO")).notAfterToday = true;
    TBContatos->fieldSettings(QStringLiteral("NASCIMENTO")).notAfterToday = true;
    // An appointment or a complaint without its date would be listed in no period.
    TBVisaAg->fieldSettings(QStringLiteral("DATA")).required = true;
    TBVisaRec->fieldSettings(QStringLiteral("DATA")).required = true;
    // Only patients get a beforePost, which records who changed the record and when.
    TBPacientes->beforePost = [this](DataSet& d) { TBPacientesBeforePost(d); };
    TBMedicamentos->fieldSettings(QStringLiteral("CUSTO")).currency = true;
    TBMaterialdeConsumo->fieldSettings(QStringLiteral("CUSTO")).currency = true;  // as the medicines'
    TBExamConv->fieldSettings(QStringLiteral("VALOR")).currency = true;

    // The agreements window registers m_conveniosHook; without it nothing runs, and anything the
    // hook throws is swallowed, so a data change never fails because of the window.
    DSConvenios->onDataChange = [this](dataset::Field*) {
        if (!m_conveniosHook) return;
        try {
            m_conveniosHook();
        } catch (...) {
            // The agreements window refreshes itself on the next change.
        }
    };
    // The establishments window follows the current establishment: a move,
    // a reopening, a post; not a value typed into it.
    DSVisaCad->onDataChange = [this](dataset::Field* f) {
        if (!m_visaCadHook || f) return;
        try {
            m_visaCadHook();
        } catch (...) {
        }
    };
}

// Returns nullptr for a dataset this module did not build from the chain table, such as
// TBAuxFluxo.
LocalProvider* TDatacliente::providerOf(const DataSet* ds) const
{
    return m_providers.value(ds, nullptr);
}

// The connection opens before the fields are prepared, chain by chain in table order.
void TDatacliente::conectar()
{
    ConnVitaro.open();
    for (DataSet* ds : m_chains) ds->prepareFields();
}

// The settings are applied before connectToServer, so the connection uses this URL, key and
// certificate file.
void TDatacliente::conectaRemoto(const QString& url, const QString& chave, const QString& certificados)
{
    Servconn->setUrl(url);
    Servconn->setKey(chave);
    Servconn->setTrustedCertificatesFile(certificados);
    Servconn->connectToServer();
}

// Unlike the chain providers, this one has no table and is handed to the caller, who owns it.
std::unique_ptr<LocalProvider> TDatacliente::criaProvider(const QString& name)
{
    return std::make_unique<LocalProvider>(name, &ConnVitaro);
}

// The beforeOpen hook: only the exact text "remoto" attaches the server; any other mode leaves the
// dataset as it was.
void TDatacliente::abrebanco(DataSet& ds)
{
    if (TipoAcesso == QLatin1String("remoto")) ds.setRemoteServer(Servconn.get());
}

// A dataset attached to the application server runs its statement there, so
// its numbered transaction lives there too, under the same number.
void TDatacliente::IniciaTransacao(DataSet& ds)
{
    // Closed first, so the new transaction and server apply from the next open.
    ds.close();
    if (TipoAcesso.toUpper() == QLatin1String("REMOTO")) ds.setRemoteServer(Servconn.get());
    // Each transaction gets the next number: with the counter at 4, this one is 5, stored both in
    // tag and as the transaction id.
    ++ContadorTransacao;
    ds.tag = ContadorTransacao;
    ds.setTransactionId(ContadorTransacao);
    // The side is judged by the attached server, so a dataset that abrebanco attached earlier also
    // starts its transaction there.
    if (ds.remoteServer() == Servconn.get()) Servconn->startTransaction(ContadorTransacao);
    else ConnVitaro.startTransaction(ContadorTransacao);
}

// The dataset's statements after this run on their own again; a statement
// still tagged with a number that failed is refused, and so is its commit.
bool TDatacliente::FinalizaTransacao(DataSet& ds)
{
    // The id and the side are read before unbinding, since setTransactionId(0) clears the id.
    const int id = ds.transactionId();
    const bool remote = ds.remoteServer() == Servconn.get();
    // Unbound before the commit, so the dataset runs on its own again whether the commit succeeds
    // or not.
    ds.setTransactionId(0);
    try {
        if (remote) Servconn->commit(id);
        else ConnVitaro.commit(id);
        return true;
    } catch (const firebird::Error& e) {
        try {
            if (remote) Servconn->rollback(id);
            else ConnVitaro.rollback(id);
        } catch (const firebird::Error&) {
            // the transaction is gone either way (on the server, idle ones are rolled back)
        }
        // The failure is reported once; a failure of the rollback itself is left out.
        const firebird::ErrorText told = firebird::describeError(e);
        system::noticeMessage(QStringLiteral("Falha na operação!!! Anote a mensagem abaixo e envie para a Corvel: ") +
                               QLatin1Char('\n') + told.text,
                           told.details);
        return false;
    }
}

void TDatacliente::DesfazTransacao(DataSet& ds)
{
    const int id = ds.transactionId();
    // No id means no open transaction, so there is nothing to roll back.
    if (id <= 0) return;
    // Unbound first; rollback failures of either kind are dropped, so the cleanup never hides the
    // caller's error.
    ds.setTransactionId(0);
    try {
        if (ds.remoteServer() == Servconn.get()) Servconn->rollback(id);
        else ConnVitaro.rollback(id);
    } catch (const firebird::Error&) {
    } catch (const dataset::DataSetError&) {
    }
}

// Runs passos inside a numbered transaction on ds. An exception from starting or from the steps
// rolls back and is rethrown unchanged; otherwise the result is FinalizaTransacao's, which is
// false when the commit failed.
bool TDatacliente::emTransacao(DataSet& ds, const std::function<void()>& passos)
{
    try {
        IniciaTransacao(ds);
        passos();
    } catch (...) {
        try {
            DesfazTransacao(ds);
        } catch (...) {
            // the transaction is gone either way; the first failure is the one to tell
        }
        throw;
    }
    return FinalizaTransacao(ds);
}

// A refused insert or edit goes back into editing with what the user typed,
// for him to correct and save again (or cancel); a refused delete puts the
// record back. A value the database refused for a column is told naming the
// field as the window calls it.
dataset::ReconcileAction TDatacliente::TBPacientesReconcileError(DataSet& ds, const dataset::UpdateError& e,
                                                              dataset::UpdateKind kind)
{
    const QString crlf = QStringLiteral("\r\n");
    QString head;
    switch (kind) {
    case dataset::UpdateKind::Insert: head = QStringLiteral("Erro ao inserir o registro!!! "); break;
    case dataset::UpdateKind::Modify: head = QStringLiteral("Erro ao editar o registro!!! "); break;
    case dataset::UpdateKind::Delete: head = QStringLiteral("Erro ao apagar o registro!!! "); break;
    }
    // Column names in the database message are turned into this dataset's field captions; an
    // unknown column gives an empty caption.
    const firebird::ErrorText told =
        firebird::describeError(e.message, e.databaseError, e.gdsCode, [&ds](const QString& column) {
            const dataset::Field* f = ds.findField(column);
            return f ? f->caption() : QString();
        });
    system::noticeError(head + crlf + QStringLiteral("Anote a mensagem abaixo e a envie para a Corvel:") + crlf + told.text,
                     told.details);
    // For a delete, Cancel restores the record; for an insert or a modify, Correct keeps the typed
    // values in editing.
    return kind == dataset::UpdateKind::Delete ? dataset::ReconcileAction::Cancel : dataset::ReconcileAction::Correct;
}

// Runs as TBPacientes' beforePost, so it fills three columns on every insert or edit of a patient.
void TDatacliente::TBPacientesBeforePost(DataSet& ds)
{
    QString operador;
    // The operator is the current staff row, the logged-in user; without one, RESPMUDANCA is set
    // to an empty string.
    if (TBFuncionarios && TBFuncionarios->isActive() && !TBFuncionarios->isEmpty()) {
        if (auto* nome = TBFuncionarios->findField(QStringLiteral("NOME"))) operador = nome->asString();
    }
    ds.fieldByName(QStringLiteral("RESPMUDANCA"))->setValue(operador);
    // Set in beforePost, so the change date and time go out with the same post.
    ds.fieldByName(QStringLiteral("DATAMUDANCA"))->setValue(system::today());
    ds.fieldByName(QStringLiteral("HORAMUDANCA"))->setValue(system::timeNow());
}

void TDatacliente::aplicaAlteracoes(DataSet& ds)
{
    // Sent at once after each post or delete; the count applyUpdates returns is added to
    // m_recusas, which gravaJuntos compares to see whether anything was refused.
    m_recusas += ds.applyUpdates(0);
}

bool TDatacliente::gravaJuntos(const QVector<DataSet*>& datasets)
{
    // An empty list commits nothing and reports success.
    if (datasets.isEmpty()) return true;
    // The datasets reach the database on one side: the server's when they
    // are attached to it.
    remote::SoapConnection* servidor = nullptr;
    // Only the first dataset decides the side; every dataset in the list is then bound to that one
    // transaction.
    if (Servconn && datasets.first()->remoteServer() == Servconn.get()) servidor = Servconn.get();
    // A new number from the shared counter, the same one IniciaTransacao uses.
    const int id = ++ContadorTransacao;
    if (servidor) servidor->startTransaction(id);
    else ConnVitaro.startTransaction(id);
    // Rollback errors are dropped inside desfaz, so it can run from any failure path.
    auto desfaz = [&] {
        try {
            if (servidor) servidor->rollback(id);
            else ConnVitaro.rollback(id);
        } catch (...) {
            // gone either way (a refusal already rolled it back)
        }
    };
    for (DataSet* ds : datasets) ds->setTransactionId(id);
    auto desata = [&] {
        for (DataSet* ds : datasets) ds->setTransactionId(0);
    };
    // Refusals are counted from here: e.g. with 2 before, a refused second dataset brings the
    // count to 3, the loop stops before the third, and the whole group is rolled back.
    const int recusasAntes = m_recusas;
    try {
        for (DataSet* ds : datasets) {
            // A dataset still being edited is posted, and its afterPost hook applies it; one with
            // only cached changes is applied directly; the others send nothing.
            if (ds->isEditing()) ds->post();  // applied in the transaction (afterPost)
            else if (ds->changeCount() > 0) aplicaAlteracoes(*ds);
            if (m_recusas != recusasAntes) break;
        }
    } catch (...) {
        // On an exception every dataset is unbound before the rollback, then the error goes on to
        // the caller.
        desata();
        desfaz();
        throw;
    }
    desata();
    // A refusal the reconcile handler already reported ends the group with false and no further
    // message.
    if (m_recusas != recusasAntes) {
        desfaz();
        return false;
    }
    // The group commits only when nothing was refused and nothing threw.
    try {
        if (servidor) servidor->commit(id);
        else ConnVitaro.commit(id);
        return true;
    } catch (const firebird::Error& e) {
        // A failed commit is rolled back and reported the same way as in FinalizaTransacao.
        desfaz();
        const firebird::ErrorText told = firebird::describeError(e);
        system::noticeMessage(QStringLiteral("Falha na operação!!! Anote a mensagem abaixo e envie para a Corvel: ") +
                               QLatin1Char('\n') + told.text,
                           told.details);
        return false;
    }
}

// The afterCancel hook: dropping the cached changes leaves the dataset as last read or applied.
void TDatacliente::descartaAlteracoes(DataSet& ds)
{
    ds.cancelUpdates();
}

}  // namespace vitaro::data
