/*
 * Builds the complaints window on the shared period window. The base class gets the complaint
 * list, its three grid columns and the extra print button from definicaoReclamacoes. The
 * constructor then adds six tabbed pages of fields, built from kPaginas and bound to the same
 * source. Printing fills a one-row buffer with the current complainant, marks the report's boxes
 * from the complaint's fields and shows a preview.
 */
#include "surveillance/FVisaReclamacoes.h"

#include "platform/dataset/DataSet.h"
#include "platform/ui/PageControl.h"
#include "platform/report/Preview.h"
#include "data/UDatacliente.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::surveillance {

// Set by the first instance's constructor and by the registry's factory, and cleared by the
// destructor of the window it names.
TVisaReclamacoes* VisaReclamacoes = nullptr;

using dataset::DataSet;
using ui::RecordField;

namespace {

// Everything the period window needs for this list: its data source, the grid columns (field,
// title, width) and the extra button that the constructor later fetches by object name.
JanelaPeriodoDef definicaoReclamacoes()
{
    JanelaPeriodoDef d;
    d.objectName = QStringLiteral("VisaReclamacoes");
    d.caption = QStringLiteral("Atendimento de Reclamações (Vigilância Sanitária)");
    d.source = data::Datacliente->DSVisaRec;
    d.columns = {{"SEQUENCIAL", "N° Reclamação", 100}, {"DATA", "Data", 90}, {"NOMERECLAMANTE", "Reclamante", 360}};
    d.extraButtons = {{QStringLiteral("BitBtn6"), QStringLiteral("Imprimir Reclamação")}};
    return d;
}

const RecordField::Kind C = RecordField::Check;

struct PaginaDef {
    const char* titulo;
    QList<RecordField> campos;
};

// The six tabs in order; a tab's position gives its object name, TabSheet1 to TabSheet6.
const PaginaDef kPaginas[] = {
    {"Dados do Serviço",
     {{"DBEdit1", "DATA", "Data", 0, 0},
      {"DBCheckBox1", "ATENDIMENTOQUEIXA", "Atendimento de Queixa", 3, 0, 1, C},
      {"DBCheckBox2", "VACINACAOCANINAFELINA", "Vascinação Canina e Felina", 4, 0, 1, C},
      {"DBCheckBox3", "VISTORIASANITARIA", "Vistoria Sanitária", 5, 0, 1, C},
      {"DBCheckBox4", "RENOVACAOALVARA", "Renovação de Alvará", 6, 0, 1, C},
      {"DBCheckBox5", "ABERTURAFIRMA", "Abertura de Firma", 7, 0, 1, C},
      {"DBCheckBox6", "ROTINA", "Rotina", 8, 0, 1, C},
      {"DBMemo1", "MOTIVOQUEIXA", "Motivo", 0, 1, 2, RecordField::Memo}}},
    {"Local",
     {{"DBEdit2", "ESTABELECIMENTO", "Estabelecimento", 0, 0, 2},
      {"DBEdit3", "ATIVIDADEESTABELECIMENTO", "Atividade", 0, 2},
      {"DBEdit4", "ENDERECOESTABELECIMENTO", "Endereço", 2, 0, 2},
      {"DBEdit5", "BAIRROESTABELECIMENTO", "Bairro", 2, 2},
      {"DBEdit6", "PROPRIETARIOESTABELECIMENTO", "Proprietário", 4, 0, 2}}},
    {"Reclamante",
     {{"DBEdit7", "NOMERECLAMANTE", "Nome", 0, 0, 2},
      {"DBEdit8", "ENDERECORECLAMANTE", "Endereço", 2, 0, 2},
      {"DBEdit9", "BAIRRORECLAMANTE", "Bairro", 2, 2},
      {"DBCheckBox7", "PESSOALMENTE", "Pessoalmente", 4, 0, 1, C},
      {"DBCheckBox8", "PORTELEFONE", "Por Telefone", 4, 1, 1, C}}},
    {"Verificação",
     {{"DBEdit10", "DATAVERIFICACAO", "Data", 0, 0}, {"DBMemo2", "VERIFICACAO", "", 2, 0, 3, RecordField::Memo}}},
    {"Procedimento Realizado",
     {{"DBCheckBox9", "AUTODEINFRACAO", "Auto de Infração", 0, 0, 1, C},
      {"DBCheckBox10", "ENCAMINHADO", "Encaminhado a", 2, 0, 1, C},
      {"DBEdit11", "ENCAMINHADOA", "", 1, 1},
      {"DBCheckBox11", "MEMORANDO", "Memorando n°", 4, 0, 1, C},
      {"DBEdit12", "MEMORANDONUM", "", 3, 1},
      {"DBCheckBox12", "DEDETIZACAO", "Dedetização", 5, 0, 1, C},
      {"DBCheckBox13", "NOTIFICACAO", "Notificação", 6, 0, 1, C},
      {"DBCheckBox14", "ORIENTACAO", "Orientação", 7, 0, 1, C},
      {"DBCheckBox15", "VASCINACAO", "Vascinação", 8, 0, 1, C}}},
    {"Dados Finais",
     {{"DBEdit13", "FISCAL", "Fiscal", 0, 0, 2},
      {"DBEdit14", "PRAZOCONCEDIDO", "Prazo Concedido", 2, 0},
      {"DBEdit15", "RETORNOEM", "Retorno em", 2, 1}}},
};

}  // namespace

TVisaReclamacoes::TVisaReclamacoes(QWidget* parent) : JanelaPeriodo(definicaoReclamacoes(), parent)
{
    if (!VisaReclamacoes) VisaReclamacoes = this;
    BitBtn6 = button(QStringLiteral("BitBtn6"));

    PageControl1 = new ui::PageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setUsesScrollButtons(false);  // every page's tab in sight
    area()->addWidget(PageControl1);
    // Counter for the page names; it is incremented while naming, so inside the loop body it is
    // one ahead of the page being built.
    int n = 1;
    for (const PaginaDef& p : kPaginas) {
        auto* pagina = new QWidget(PageControl1);
        pagina->setObjectName(QStringLiteral("TabSheet%1").arg(n++));
        auto* grade = new QGridLayout;
        for (int c = 0; c < 3; ++c) grade->setColumnStretch(c, 1);
        for (const RecordField& f : p.campos) {
            QWidget* w = campo(grade, pagina, f);
            if (f.name == QLatin1String("DBEdit1")) setPrimeiroCampo(w);
        }
        // n was already incremented when naming the page, so n == 2 means the first page, "Dados
        // do Serviço", which holds the service check boxes.
        if (n == 2) {  // the service's kinds under their purple caption
            auto* tipo = new QLabel(QStringLiteral("Tipo:"), pagina);
            tipo->setObjectName(QStringLiteral("Label2"));
            tipo->setStyleSheet(QStringLiteral("QLabel { color: purple; font-weight: bold; }"));
            grade->addWidget(tipo, 2, 0);
        }
        auto* v = new QVBoxLayout(pagina);
        v->addLayout(grade);
        v->addStretch();
        PageControl1->addTab(pagina, QString::fromUtf8(p.titulo));
    }

    // A one-field, one-row buffer that carries the complainant's name into the report; the report
    // also reads the complaint list itself through fontes.reclamacao.
    ClientDataSet1 = new DataSet(this, QStringLiteral("ClientDataSet1"));
    ClientDataSet1->declareField({QStringLiteral("NomeReclamante"), dataset::FieldType::String, 50});
    ClientDataSet1->createDataSet();
    FontesVisa fontes;
    fontes.buffer = ClientDataSet1;
    fontes.reclamacao = dataSet();
    m_reclamacao = criaReclamacao(fontes);
    // A borrowed pointer; the report is owned by m_reclamacao and lives as long as the window.
    QuickRep1 = m_reclamacao.get();
    connect(BitBtn6, &QPushButton::clicked, this, &TVisaReclamacoes::BitBtn6Click);

    // Runs last because it runs the first search and sizes and centres the window, which needs the
    // pages and the report already in place.
    FormCreate();
}

TVisaReclamacoes::~TVisaReclamacoes()
{
    // Clears the global only if it still names this window, so closing a second window leaves the
    // first one's pointer intact.
    if (VisaReclamacoes == this) VisaReclamacoes = nullptr;
}

void TVisaReclamacoes::BtnNovoClick()
{
    // The first page holds DBEdit1, the field the base's Novo focuses, so that page is brought
    // forward before the new row starts.
    PageControl1->setActivePage(0);
    JanelaPeriodo::BtnNovoClick();
}

// The complainant's name into the print buffer, the fifteen boxes marked for
// the complaint current, then the preview.
void TVisaReclamacoes::BitBtn6Click()
{
    DataSet* rec = dataSet();
    if (!rec->isActive() || rec->isEmpty()) return;
    // Emptied first, so the buffer holds exactly one row, for this complaint only.
    ClientDataSet1->emptyDataSet();
    ClientDataSet1->append();
    ClientDataSet1->fieldByName(QStringLiteral("NomeReclamante"))
        ->setValue(rec->fieldByName(QStringLiteral("NOMERECLAMANTE"))->value());
    ClientDataSet1->post();
    // Each entry pairs a shape in the report with a complaint field, and MarcaCaixa draws that box
    // from the field's value.
    for (const CaixaReclamacao& c : kCaixasReclamacao) {
        auto* caixa = QuickRep1->elementAs<report::Shape>(QString::fromLatin1(c.caixa));
        MarcaCaixa(rec->fieldByName(QString::fromLatin1(c.campo))->value(), *caixa);
    }
    report::preview(*QuickRep1);
}

}  // namespace vitaro::surveillance
