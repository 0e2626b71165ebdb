#include "surveillance/FVisaReclamacoes.h"

#include "platform/dataset/DataSet.h"
#include "platform/ui/PageControl.h"
#include "platform/report/Preview.h"
#include "data/Datacliente.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::surveillance {

TVisaReclamacoes* VisaReclamacoes = nullptr;

using dataset::DataSet;
using ui::RecordField;

namespace {

JanelaPeriodoDef definicaoReclamacoes()
{
    JanelaPeriodoDef d;
    d.objectName = QStringLiteral("VisaReclamacoes");
    d.caption = QStringLiteral("Atendimento de Reclamações (Vigilância Sanitária)");
    d.source = data::Datacliente->DSVisaRec;
    d.columns = {{"SEQUENCIAL", "N° Reclamação", 100}, {"DATA", "Data", 90}, {"NOMERECLAMANTE", "Reclamante", 360}};
    d.extraButtons = {{QStringLiteral("imprimirReclamacao"), QStringLiteral("Imprimir Reclamação")}};
    return d;
}

const RecordField::Kind C = RecordField::Check;

struct PaginaDef {
    const char* titulo;
    const char* nome;
    QList<RecordField> campos;
};

const PaginaDef kPaginas[] = {
    {"Dados do Serviço",
     "paginaServico",
     {{"data", "DATA", "Data", 0, 0},
      {"atendimentoQueixa", "ATENDIMENTOQUEIXA", "Atendimento de Queixa", 3, 0, 1, C},
      {"vacinacaoCaninaFelina", "VACINACAOCANINAFELINA", "Vascinação Canina e Felina", 4, 0, 1, C},
      {"vistoriaSanitaria", "VISTORIASANITARIA", "Vistoria Sanitária", 5, 0, 1, C},
      {"renovacaoAlvara", "RENOVACAOALVARA", "Renovação de Alvará", 6, 0, 1, C},
      {"aberturaFirma", "ABERTURAFIRMA", "Abertura de Firma", 7, 0, 1, C},
      {"rotina", "ROTINA", "Rotina", 8, 0, 1, C},
      {"motivoQueixa", "MOTIVOQUEIXA", "Motivo", 0, 1, 2, RecordField::Memo}}},
    {"Local",
     "paginaLocal",
     {{"estabelecimento", "ESTABELECIMENTO", "Estabelecimento", 0, 0, 2},
      {"atividade", "ATIVIDADEESTABELECIMENTO", "Atividade", 0, 2},
      {"endereco", "ENDERECOESTABELECIMENTO", "Endereço", 2, 0, 2},
      {"bairro", "BAIRROESTABELECIMENTO", "Bairro", 2, 2},
      {"proprietario", "PROPRIETARIOESTABELECIMENTO", "Proprietário", 4, 0, 2}}},
    {"Reclamante",
     "paginaReclamante",
     {{"nomeReclamante", "NOMERECLAMANTE", "Nome", 0, 0, 2},
      {"enderecoReclamante", "ENDERECORECLAMANTE", "Endereço", 2, 0, 2},
      {"bairroReclamante", "BAIRRORECLAMANTE", "Bairro", 2, 2},
      {"pessoalmente", "PESSOALMENTE", "Pessoalmente", 4, 0, 1, C},
      {"porTelefone", "PORTELEFONE", "Por Telefone", 4, 1, 1, C}}},
    {"Verificação",
     "paginaVerificacao",
     {{"dataVerificacao", "DATAVERIFICACAO", "Data", 0, 0},
      {"verificacao", "VERIFICACAO", "", 2, 0, 3, RecordField::Memo}}},
    {"Procedimento Realizado",
     "paginaProcedimento",
     {{"autoInfracao", "AUTODEINFRACAO", "Auto de Infração", 0, 0, 1, C},
      {"encaminhado", "ENCAMINHADO", "Encaminhado a", 2, 0, 1, C},
      {"encaminhadoA", "ENCAMINHADOA", "", 1, 1},
      {"memorando", "MEMORANDO", "Memorando n°", 4, 0, 1, C},
      {"numeroMemorando", "MEMORANDONUM", "", 3, 1},
      {"dedetizacao", "DEDETIZACAO", "Dedetização", 5, 0, 1, C},
      {"notificacao", "NOTIFICACAO", "Notificação", 6, 0, 1, C},
      {"orientacao", "ORIENTACAO", "Orientação", 7, 0, 1, C},
      {"vacinacao", "VASCINACAO", "Vascinação", 8, 0, 1, C}}},
    {"Dados Finais",
     "paginaDadosFinais",
     {{"fiscal", "FISCAL", "Fiscal", 0, 0, 2},
      {"prazoConcedido", "PRAZOCONCEDIDO", "Prazo Concedido", 2, 0},
      {"retornoEm", "RETORNOEM", "Retorno em", 2, 1}}},
};

}  // namespace

TVisaReclamacoes::TVisaReclamacoes(QWidget* parent) : JanelaPeriodo(definicaoReclamacoes(), parent)
{
    if (!VisaReclamacoes) VisaReclamacoes = this;
    imprimirReclamacao = button(QStringLiteral("imprimirReclamacao"));

    abas = new ui::PageControl(this);
    abas->setObjectName(QStringLiteral("abas"));
    abas->setUsesScrollButtons(false);  // every page's tab in sight
    area()->addWidget(abas);
    for (const PaginaDef& p : kPaginas) {
        auto* pagina = new QWidget(abas);
        pagina->setObjectName(QString::fromLatin1(p.nome));
        auto* grade = new QGridLayout;
        for (int c = 0; c < 3; ++c) grade->setColumnStretch(c, 1);
        for (const RecordField& f : p.campos) {
            QWidget* w = campo(grade, pagina, f);
            if (f.name == QLatin1String("data")) setPrimeiroCampo(w);
        }
        if (&p == &kPaginas[0]) {  // the service's kinds under their purple caption
            auto* tipo = new QLabel(QStringLiteral("Tipo:"), pagina);
            tipo->setObjectName(QStringLiteral("rotuloTipo"));
            tipo->setStyleSheet(QStringLiteral("QLabel { color: purple; font-weight: bold; }"));
            grade->addWidget(tipo, 2, 0);
        }
        auto* v = new QVBoxLayout(pagina);
        v->addLayout(grade);
        v->addStretch();
        abas->addTab(pagina, QString::fromUtf8(p.titulo));
    }

    bufferImpressao = new DataSet(this, QStringLiteral("bufferImpressao"));
    bufferImpressao->declareField({QStringLiteral("NomeReclamante"), dataset::FieldType::String, 50});
    bufferImpressao->createDataSet();
    FontesVisa fontes;
    fontes.buffer = bufferImpressao;
    fontes.reclamacao = dataSet();
    m_reclamacao = criaReclamacao(fontes);
    relReclamacao = m_reclamacao.get();
    connect(imprimirReclamacao, &QPushButton::clicked, this, &TVisaReclamacoes::imprimirReclamacaoClick);

    FormCreate();
}

TVisaReclamacoes::~TVisaReclamacoes()
{
    if (VisaReclamacoes == this) VisaReclamacoes = nullptr;
}

void TVisaReclamacoes::BtnNovoClick()
{
    abas->setActivePage(0);
    JanelaPeriodo::BtnNovoClick();
}

// The complainant's name into the print buffer, the fifteen boxes marked for
// the complaint current, then the preview.
void TVisaReclamacoes::imprimirReclamacaoClick()
{
    DataSet* rec = dataSet();
    if (!rec->isActive() || rec->isEmpty()) return;
    bufferImpressao->emptyDataSet();
    bufferImpressao->append();
    bufferImpressao->fieldByName(QStringLiteral("NomeReclamante"))
        ->setValue(rec->fieldByName(QStringLiteral("NOMERECLAMANTE"))->value());
    bufferImpressao->post();
    for (const CaixaReclamacao& c : kCaixasReclamacao) {
        auto* caixa = relReclamacao->elementAs<report::Shape>(QString::fromLatin1(c.caixa));
        MarcaCaixa(rec->fieldByName(QString::fromLatin1(c.campo))->value(), *caixa);
    }
    report::preview(*relReclamacao);
}

}  // namespace vitaro::surveillance
