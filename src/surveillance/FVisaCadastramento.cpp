#include "surveillance/FVisaCadastramento.h"

#include "platform/ui/Application.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Pages.h"
#include "platform/report/Preview.h"
#include "platform/ui/RecordButtons.h"
#include "platform/ui/RecordWindow.h"
#include "platform/ui/SearchFrame.h"
#include "platform/dataset/TextSearch.h"
#include "platform/system/Text.h"
#include "data/UDatacliente.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vitaro::surveillance {

TVisaCadastramento* VisaCadastramento = nullptr;

using data::Datacliente;
using dataset::DataSet;
using dataset::DataSetState;
using ui::RecordField;

namespace {

const char* const kExcluirCadastro = "Confirma a exclusão?";
const char* const kSalvarCadastro = "Deseja salvar as alterações?";
const char* const kDica = "Digite a pesquisa desejada e aperte a tecla ENTER ";

const QString kInicial = QStringLiteral("SELECT FIRST 5 * FROM VISACADASTRAMENTO ORDER BY ESTABELECIMENTO COLLATE PT_BR");
const QString kPorCodigo = QStringLiteral("SELECT * FROM VISACADASTRAMENTO WHERE CODIGO = :CODIGO ORDER BY CODIGO");
// The typed text goes in as a parameter as wide as the search box (longer
// than the column it finds nothing, instead of failing).
constexpr int kTamanhoBusca = 255;
QString porTexto(const QString& coluna)
{
    return QStringLiteral("SELECT * FROM VISACADASTRAMENTO WHERE %1 ORDER BY %2 COLLATE PT_BR")
        .arg(dataset::sqlContains(coluna, QStringLiteral("TEXTO"), kTamanhoBusca), coluna);
}

const QString kEstabelecimento = QStringLiteral("ESTABELECIMENTO");
const QString kCodigo = QStringLiteral("CODIGO");

DataSet* cad() { return Datacliente->TBVisaCad; }
DataSet* notificacoes() { return Datacliente->TBVisaNot; }
DataSet* laudos() { return Datacliente->TBVisaLaudo; }

const QStringList kNatureza = {QStringLiteral("Associação"), QStringLiteral("Cooperativa"), QStringLiteral("Estadual"),
                               QStringLiteral("Federal"),    QStringLiteral("Filantrópico"), QStringLiteral("Fundação"),
                               QStringLiteral("Municipal"),  QStringLiteral("Privado"),     QStringLiteral("Sindicato")};
const QStringList kComplexidade = {QStringLiteral("Alta"), QStringLiteral("Média"), QStringLiteral("Baixa")};

// The establishment's pages.
const QList<RecordField> kDadosEstabelecimento = {
    {"DBEdit1", "ESTABELECIMENTO", "Nome do Estabelecimento", 0, 0, 2},
    {"DBEdit2", "RAZAOSOCIAL", "Razão Social", 0, 2, 2},
    {"DBEdit3", "CNPJ", "C.N.P.J.", 2, 0},
    {"DBEdit4", "INSCRICAOESTADUAL", "Insc. Estadual", 2, 1},
    {"DBEdit5", "INSCRICAOMUNICIPAL", "Insc. Municipal", 2, 2},
    {"DBEdit6", "ALVARASANITARIO", "Num. Alvará Sanitário", 2, 3},
    {"DBEdit7", "ENDERECO", "Endereço", 4, 0, 2},
    {"DBEdit8", "BAIRRO", "Bairro", 4, 2},
    {"DBEdit9", "CIDADE", "Cidade", 4, 3},
    {"DBEdit10", "ESTADO", "Estado", 6, 0},
    {"DBEdit11", "CEP", "CEP", 6, 1},
    {"DBEdit12", "ATIVIDADE", "Atividade", 6, 2, 2},
    {"DBEdit13", "TELEFONE", "Telefone", 8, 0},
    {"DBEdit14", "FAX", "FAX", 8, 1},
    {"DBComboBox1", "NATUREZAJURIDICA", "Natureza Jurídica", 8, 2, 1, RecordField::List, {}, kNatureza},
    {"DBComboBox2", "COMPLEXIDADE", "Complexidade", 8, 3, 1, RecordField::List, {}, kComplexidade},
    {"DBMemo1", "OBJETIVOCONTSOCIAL", "Objetivo do Contrato Social", 10, 0, 4, RecordField::Memo},
};
const QList<RecordField> kResponsavelLegal = {
    {"DBEdit15", "REPRESENTANTE", "Nome do Responsável Legal", 0, 0, 2},
    {"DBEdit16", "RGREP", "R.G", 0, 2},
    {"DBEdit17", "ORGAOEXPEDIDORREP", "Órgão Expedidor", 0, 3},
    {"DBEdit18", "DATAEXPEDICAOREP", "Data Expedição", 2, 0},
    {"DBEdit19", "CPFREP", "C.P.F.", 2, 1},
    {"DBEdit20", "ENDERECOREP", "Endereço", 2, 2, 2},
    {"DBEdit21", "BAIRROREP", "Bairro", 4, 0},
    {"DBEdit22", "CIDADEREP", "Cidade", 4, 1},
    {"DBEdit23", "ESTADOREP", "Estado", 4, 2},
    {"DBEdit24", "CEPREP", "CEP", 4, 3},
    {"DBEdit25", "TELEFONEREP", "Telefone", 6, 0},
    {"DBEdit26", "FAXREP", "FAX", 6, 1},
    {"DBEdit27", "EMAILREP", "E-Mail", 6, 2, 2},
};
const QList<RecordField> kResponsavelTecnico = {
    {"DBEdit28", "RESPTECNICO", "Nome do Responsável Técnico", 0, 0, 2},
    {"DBEdit29", "RGRT", "R.G", 0, 2},
    {"DBEdit30", "ORGAOEXPEDIDORRT", "Órgão Expedidor", 0, 3},
    {"DBEdit31", "DATAEXPEDICAORT", "Data Expedição", 2, 0},
    {"DBEdit32", "CPFRT", "C.P.F.", 2, 1},
    {"DBEdit33", "ENDERECORT", "Endereço", 2, 2, 2},
    {"DBEdit34", "BAIRRORT", "Bairro", 4, 0},
    {"DBEdit35", "CIDADERT", "Cidade", 4, 1},
    {"DBEdit36", "ESTADORT", "Estado", 4, 2},
    {"DBEdit37", "CEPRT", "CEP", 4, 3},
    {"DBEdit38", "TELEFONERT", "Telefone", 6, 0},
    {"DBEdit39", "FAXRT", "FAX", 6, 1},
    {"DBEdit40", "EMAILRT", "E-Mail", 6, 2, 2},
    {"DBEdit41", "CONSELHORT", "Conselho", 8, 0},
    {"DBEdit42", "NUMEROINSCRICAORT", "N° de Inscrição", 8, 1},
    {"DBEdit43", "ESPECIALIZACAORT", "Especialização", 8, 2, 2},
    {"DBEdit44", "LOCAL", "Local", 10, 0},
    {"DBEdit45", "DATA", "Data", 10, 1},
    {"DBEdit46", "FISCALRESPONSAVEL", "Fiscal Responsável", 10, 2},
    {"DBEdit47", "ESCOLARIDADE", "Escolaridade", 10, 3},
};
const QList<RecordField> kLaudo = {
    {"DBEdit70", "DATALAUDO", "Data do Laudo", 0, 0},
    {"DBEdit71", "RECEBIMENTOLAUDO", "Receb.Laudo", 0, 1},
    {"DBEdit72", "PRAZO", "Prazo", 0, 2},
    {"DBEdit73", "COORDENADORVISA", "Coordenador(a) da Vigilância Sanitária", 2, 0, 2},
    {"DBEdit74", "FISCALVISA", "Fiscal Sanitário", 2, 2, 2},
    {"DBMemo3", "PROVIDENCIAS", "Providências:", 4, 0, 4, RecordField::Memo},
};
const QList<RecordField> kNotificacao = {
    {"DBEdit67", "DATANOTIFICACAO", "Data Notificação", 0, 0},
    {"DBEdit68", "DATAINSPECAO", "Data Inspeção", 0, 1},
    {"DBEdit69", "PRAZO", "Prazo para Providências", 0, 2},
    {"DBMemo2", "PROVIDENCIAS", "Providências:", 2, 0, 4, RecordField::Memo},
};

// A page of the window: its fields in a grid of four columns; the lists of
// an establishment load its rows when the page comes up.
class PaginaVisa : public ui::Page {
public:
    PaginaVisa(const QString& titulo, dataset::DataSource* fonte) : ui::Page(titulo, fonte->dataSet()), m_fonte(fonte)
    {
        grade = new QGridLayout;
        for (int c = 0; c < 4; ++c) grade->setColumnStretch(c, 1);
    }
    QGridLayout* grade;
    QMap<QString, QWidget*> controles;

    void campos(const QList<RecordField>& lista, const std::function<void()>& mudou)
    {
        for (const RecordField& f : lista) controles.insert(f.name, ui::addRecordField(grade, this, m_fonte, f, mudou));
    }
    std::function<void()> onLoad;
    void load() override
    {
        if (onLoad) onLoad();
    }

private:
    dataset::DataSource* m_fonte;
};

// Loads an establishment's rows into a child list.
void carregaFilho(DataSet* filho)
{
    filho->close();
    filho->paramByName(kEstabelecimento).setValue(cad()->fieldByName(kCodigo)->value());
    filho->open();
    filho->first();
}

// The record buttons of a row of four (Novo left to the window when null).
ui::RecordButtons* botoes(dataset::DataSource* fonte, QPushButton* novo, QPushButton* grava, QPushButton* cancela,
                          QPushButton* exclui, QObject* dono)
{
    auto* b = new ui::RecordButtons(fonte, novo, grava, cancela, exclui, dono, false);
    b->deletePrompt = system::u8(kExcluirCadastro);
    b->deleteOnlyOnYes = false;
    return b;
}

}  // namespace

TVisaCadastramento::TVisaCadastramento(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("VisaCadastramento"));
    setWindowTitle(QStringLiteral("Cadastramento de Estabelecimentos"));
    setFixedFrame();
    if (!VisaCadastramento) VisaCadastramento = this;

    dataset::DataSource* dsCad = Datacliente->DSVisaCad;
    auto* raiz = new QVBoxLayout(this);

    // ----- search and list
    auto* topo = new QHBoxLayout;
    raiz->addLayout(topo);
    GroupBox1 = new ui::SearchFrame(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setCaptions(QStringLiteral("Código"), QStringLiteral("Estabelecimento"));
    RadioButton1 = GroupBox1->codeRadio();
    RadioButton2 = GroupBox1->nameRadio();
    RadioButton3 = GroupBox1->addRadio(QStringLiteral("RadioButton3"), QStringLiteral("Resp. Legal"));
    RadioButton4 = GroupBox1->addRadio(QStringLiteral("RadioButton4"), QStringLiteral("Resp.Téc."));
    GroupBox1->setInitialRadio(ui::SearchFrame::Radio::Name);
    Edit1 = GroupBox1->searchBox();
    Edit1->setMaxLength(kTamanhoBusca);
    GroupBox1->setHint(system::u8(kDica));
    topo->addWidget(GroupBox1);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsCad);
    DBGrid1->setMinimumSize(560, 120);
    topo->addWidget(DBGrid1, 1);

    auto* linha = new QHBoxLayout;
    BtnNovo = ui::makeButton(this, QStringLiteral("BtnNovo"), QStringLiteral("&Novo"));
    BtnGrava = ui::makeButton(this, QStringLiteral("BtnGrava"), QStringLiteral("&Grava"));
    BtnCancela = ui::makeButton(this, QStringLiteral("BtnCancela"), QStringLiteral("&Cancela"));
    BtnExclui = ui::makeButton(this, QStringLiteral("BtnExclui"), QStringLiteral("E&xclui"));
    for (QPushButton* b : {BtnNovo, BtnGrava, BtnCancela, BtnExclui}) linha->addWidget(b);
    linha->addStretch();
    raiz->addLayout(linha);

    PageControl1 = new ui::PageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setUsesScrollButtons(false);  // every page's tab in sight
    raiz->addWidget(PageControl1);
    montaPaginas();

    // ----- behaviour
    m_cad = botoes(dsCad, BtnNovo, BtnGrava, BtnCancela, BtnExclui, this);
    m_cad->setFirstControl(m_paginas->page(Estabelecimento)->findChild<QWidget*>(QStringLiteral("DBEdit1")));
    m_not = botoes(Datacliente->DSVisaNot, nullptr, NotGrava, NotCancela, NotExclui, this);
    m_laudo = botoes(Datacliente->DSVisaLaudo, nullptr, LaudoGrava, LaudoCancela, LaudoExclui, this);

    connect(BtnNovo, &QPushButton::clicked, this, &TVisaCadastramento::BtnNovoClick);
    connect(BtnGrava, &QPushButton::clicked, this, &TVisaCadastramento::BtnGravaClick);
    connect(BtnCancela, &QPushButton::clicked, this, &TVisaCadastramento::BtnCancelaClick);
    connect(BtnExclui, &QPushButton::clicked, this, &TVisaCadastramento::BtnExcluiClick);
    connect(NotNovo, &QPushButton::clicked, this, &TVisaCadastramento::NotNovoClick);
    connect(NotGrava, &QPushButton::clicked, this, &TVisaCadastramento::NotGravaClick);
    connect(NotCancela, &QPushButton::clicked, this, &TVisaCadastramento::NotCancelaClick);
    connect(NotExclui, &QPushButton::clicked, this, &TVisaCadastramento::NotExcluiClick);
    connect(LaudoNovo, &QPushButton::clicked, this, &TVisaCadastramento::LaudoNovoClick);
    connect(LaudoGrava, &QPushButton::clicked, this, &TVisaCadastramento::LaudoGravaClick);
    connect(LaudoCancela, &QPushButton::clicked, this, &TVisaCadastramento::LaudoCancelaClick);
    connect(LaudoExclui, &QPushButton::clicked, this, &TVisaCadastramento::LaudoExcluiClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TVisaCadastramento::BitBtn1Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TVisaCadastramento::BitBtn6Click);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            if (on) RadioClick(r);
        });
    for (dataset::DataSource* s : {dsCad, Datacliente->DSVisaNot, Datacliente->DSVisaLaudo}) {
        connect(s, &dataset::DataSource::stateChanged, this, &TVisaCadastramento::atualizaBotoes);
        connect(s, &dataset::DataSource::dataChanged, this, &TVisaCadastramento::atualizaBotoes);
    }
    Edit1->installEventFilter(this);

    // The print buffer and the two documents.
    ClientDataSet1 = new DataSet(this, QStringLiteral("ClientDataSet1"));
    ClientDataSet1->declareField({QStringLiteral("Providencias"), dataset::FieldType::Memo});
    ClientDataSet1->createDataSet();
    FontesVisa fontes;
    fontes.buffer = ClientDataSet1;
    fontes.estabelecimento = cad();
    fontes.notificacao = notificacoes();
    fontes.laudo = laudos();
    m_notificacao = criaNotificacao(fontes);
    m_laudoDoc = criaLaudo(fontes);
    QuickRep1 = m_notificacao.get();
    QuickRep2 = m_laudoDoc.get();

    FormCreate();

    adjustSize();
    setFixedSize(size());
    // Under the main window's toolbar, where it stays: it cannot be moved.
    pinAt(QPoint(0, 87));
    Edit1->setFocus(Qt::OtherFocusReason);
}

TVisaCadastramento::~TVisaCadastramento()
{
    soltaGancho();
    if (VisaCadastramento == this) VisaCadastramento = nullptr;
}

void TVisaCadastramento::montaPaginas()
{
    m_paginas = new ui::PageHost(PageControl1, system::u8(kSalvarCadastro), this);
    m_paginas->setMaster(cad());
    auto mudouCad = [this] { atualizaBotoes(); };

    auto pagina = [this](const char* titulo, const QString& nome, dataset::DataSource* fonte) {
        auto* p = m_paginas->add(new PaginaVisa(QString::fromUtf8(titulo), fonte));
        p->setObjectName(nome);
        return p;
    };
    // The establishment, its representative and its technical responsible.
    const std::pair<const char*, const QList<RecordField>*> dados[] = {
        {"Dados do Estabelecimento", &kDadosEstabelecimento},
        {"Dados do Responsável Legal", &kResponsavelLegal},
        {"Dados do Responsável Técnico", &kResponsavelTecnico}};
    int n = 1;
    for (const auto& [titulo, campos] : dados) {
        PaginaVisa* p = pagina(titulo, QStringLiteral("TabSheet%1").arg(n++), Datacliente->DSVisaCad);
        p->campos(*campos, mudouCad);
        auto* v = new QVBoxLayout(p);
        v->addLayout(p->grade);
        v->addStretch();
    }

    // A child list: its grid, its row of buttons, its fields.
    auto filho = [&](PaginaVisa* p, ui::DBGrid*& grade, const char* nomeGrade, const QVector<ui::GridColumn>& colunas,
                     const char* prefixo, QPushButton*& imprimir, const char* nomeImprimir, const char* legenda,
                     const QList<RecordField>& campos, bool gradeEmCima) {
        p->closeOnMasterChange = true;
        p->closeOnClose = true;
        grade = new ui::DBGrid(p);
        grade->setObjectName(QString::fromLatin1(nomeGrade));
        grade->setDataSource(p->dataSet() == laudos() ? Datacliente->DSVisaLaudo : Datacliente->DSVisaNot);
        grade->setColumns(colunas);
        grade->setMinimumHeight(110);
        auto* linhaBotoes = new QHBoxLayout;
        QList<QPushButton*> bs;
        for (const auto& [acao, rotulo] : {std::pair{"Novo", "&Novo"}, std::pair{"Grava", "&Grava"},
                                            std::pair{"Cancela", "&Cancela"}, std::pair{"Exclui", "E&xclui"}}) {
            bs << ui::makeButton(p, QString::fromLatin1(prefixo) + QLatin1String(acao), QString::fromLatin1(rotulo));
            linhaBotoes->addWidget(bs.last());
        }
        imprimir = ui::makeButton(p, QString::fromLatin1(nomeImprimir), QString::fromUtf8(legenda));
        linhaBotoes->addStretch();
        linhaBotoes->addWidget(imprimir);
        p->campos(campos, [this] { atualizaBotoes(); });
        auto* v = new QVBoxLayout(p);
        if (gradeEmCima) v->addWidget(grade);
        v->addLayout(linhaBotoes);
        v->addLayout(p->grade);
        if (!gradeEmCima) v->addWidget(grade);
        return bs;
    };

    PaginaVisa* pLaudos = pagina("Laudos de Inspeção", QStringLiteral("TabSheet4"), Datacliente->DSVisaLaudo);
    QList<QPushButton*> bl = filho(pLaudos, DBGrid3, "DBGrid3",
                                   {{"SEQUENCIAL", "N° Laudo", 60},
                                    {"DATALAUDO", "Data", 80},
                                    {"RECEBIMENTOLAUDO", "Recebimento", 85},
                                    {"PRAZO", "Prazo", 50},
                                    {"COORDENADORVISA", "Coordenador(a) da VISA", 220},
                                    {"FISCALVISA", "Fiscal da VISA", 220}},
                                   "Laudo", BitBtn6, "BitBtn6", "Imprimir Laudo", kLaudo, true);
    LaudoNovo = bl[0], LaudoGrava = bl[1], LaudoCancela = bl[2], LaudoExclui = bl[3];
    pLaudos->onLoad = [] { carregaFilho(laudos()); };

    PaginaVisa* pNot = pagina("Notificações", QStringLiteral("TabSheet5"), Datacliente->DSVisaNot);
    QList<QPushButton*> bn = filho(pNot, DBGrid2, "DBGrid2",
                                   {{"SEQUENCIAL", "N° Notificação", 100},
                                    {"DATANOTIFICACAO", "Data Notificação", 120},
                                    {"DATAINSPECAO", "Data Inspeção", 120},
                                    {"PRAZO", "Prazo", 60}},
                                   "Not", BitBtn1, "BitBtn1", "Imprimir notificação", kNotificacao, false);
    NotNovo = bn[0], NotGrava = bn[1], NotCancela = bn[2], NotExclui = bn[3];
    pNot->onLoad = [] { carregaFilho(notificacoes()); };
}

void TVisaCadastramento::FormCreate()
{
    DataSet* c = cad();
    c->close();
    c->setIndexFieldNames(QString());
    c->setCommandText(kInicial);
    c->open();

    // A row saved by any path (Grava, or a move that saves it) belongs to
    // the establishment whose rows are listed.
    for (DataSet* filho : {notificacoes(), laudos()}) {
        filho->close();
        filho->beforePost = [](DataSet& d) {
            dataset::Field* f = d.fieldByName(kEstabelecimento);
            if (d.state() == DataSetState::Insert && f->isNull()) f->setValue(d.paramByName(kEstabelecimento).value());
        };
    }
    QPointer<TVisaCadastramento> self(this);
    Datacliente->setVisaCadHook([self] {
        if (self && !self->m_fechando) self->PageControl1Change();
    });
    m_gancho = true;

    RadioClick(RadioButton2);  // columns as the search kind chosen at start
    m_paginas->setActivePage(Estabelecimento);
    atualizaBotoes();
}

void TVisaCadastramento::soltaGancho()
{
    if (!m_gancho || !Datacliente) return;
    Datacliente->setVisaCadHook(nullptr);
    notificacoes()->beforePost = nullptr;
    laudos()->beforePost = nullptr;
    m_gancho = false;
}

// ---------------------------------------------------------------- search

bool TVisaCadastramento::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress && ui::isEnterKey(static_cast<QKeyEvent*>(event))) {
        Edit1KeyPress();
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void TVisaCadastramento::Edit1KeyPress()
{
    // A text that cannot be searched is told; the list stays as it was.
    if (!RadioButton1->isChecked() && !ui::acceptSearchText(Edit1)) return;
    // Changes being typed are saved or dropped as the user says, never lost
    // by the list closing under them; Esc keeps them pending, and the list.
    m_fechando = true;
    const bool segue = perguntaPendentes();
    m_fechando = false;
    if (!segue) return;
    DataSet* c = cad();
    c->close();
    if (RadioButton1->isChecked()) {
        const QString t = Edit1->text();
        std::optional<int> codigo;
        try {
            codigo = dataset::textToInteger(t);
        } catch (const dataset::DataSetError&) {
        }
        if (!codigo) {
            ui::messageDlg(QStringLiteral("'%1' não é um valor inteiro válido").arg(t), ui::MsgKind::Error);
            return;  // the list stays closed until the next search
        }
        c->setCommandText(kPorCodigo);
        c->paramByName(kCodigo).setValue(*codigo);
    } else {
        const QString coluna = RadioButton3->isChecked()   ? QStringLiteral("REPRESENTANTE")
                               : RadioButton4->isChecked() ? QStringLiteral("RESPTECNICO")
                                                           : kEstabelecimento;
        c->setCommandText(porTexto(coluna));
        c->paramByName(QStringLiteral("TEXTO")).setValue(Edit1->text());
    }
    c->open();
}

void TVisaCadastramento::RadioClick(QRadioButton* radio)
{
    struct Escolha {
        QRadioButton* radio;
        const char* ordem;
        int coluna;  // of the list, 1 to 3
        int pagina;
    };
    const Escolha escolhas[] = {{RadioButton1, "CODIGO", 1, Estabelecimento},
                                {RadioButton2, "ESTABELECIMENTO", 1, Estabelecimento},
                                {RadioButton3, "REPRESENTANTE", 2, ResponsavelLegal},
                                {RadioButton4, "RESPTECNICO", 3, ResponsavelTecnico}};
    for (const Escolha& e : escolhas) {
        if (e.radio != radio) continue;
        cad()->setIndexFieldNames(QString::fromLatin1(e.ordem));
        QVector<ui::GridColumn> colunas = {{"CODIGO", "Código", 60},
                                           {"ESTABELECIMENTO", "Estabelecimento", 472},
                                           {"REPRESENTANTE", "Responsável Legal", 472},
                                           {"RESPTECNICO", "Responsável Técnico", 472}};
        for (int i = 1; i <= 3; ++i) colunas[i].visible = i == e.coluna;
        DBGrid1->setColumns(colunas);
        m_paginas->setActivePage(e.pagina);
    }
}

// ---------------------------------------------------------------- pages

void TVisaCadastramento::PageControl1Change() { m_paginas->masterChanged(); }

// ---------------------------------------------------------------- establishments

void TVisaCadastramento::BtnNovoClick()
{
    m_cad->setEditingLook(true);
    m_paginas->setActivePage(Estabelecimento);
    m_cad->novo();  // appends, focus on the name
}

void TVisaCadastramento::BtnGravaClick()
{
    DataSet* c = cad();
    if (!c->isEditing()) return;
    if (c->state() != DataSetState::Insert) {
        m_cad->grava();
        return;
    }
    c->post();  // applied at once; the row learns its code
    const QVariant novo = c->fieldByName(kCodigo)->value();
    c->close();
    c->open();
    if (RadioButton1->isChecked()) RadioClick(RadioButton1);
    else RadioButton1->setChecked(true);  // sorted by code
    // The new establishment is the last by code; when the list's query
    // leaves it out, the last row stays current as before.
    if (novo.isNull() || !c->locate(kCodigo, novo)) c->last();
    m_cad->update();
}

void TVisaCadastramento::BtnCancelaClick() { m_cad->cancela(); }

void TVisaCadastramento::BtnExcluiClick() { m_cad->exclui(); }

// ---------------------------------------------------------------- reports and notifications

// Only under a saved establishment (also while it is being changed), the one
// whose rows are listed.
bool TVisaCadastramento::podeIncluirFilho(DataSet* filho) const
{
    DataSet* c = cad();
    if (!filho->isActive() || filho->isEditing() || !c->isActive() || c->isEmpty() ||
        c->state() == DataSetState::Insert)
        return false;
    const QVariant lista = filho->paramByName(kEstabelecimento).value();
    const QVariant atual = c->fieldByName(kCodigo)->value();
    return !lista.isNull() && !atual.isNull() && lista.toLongLong() == atual.toLongLong();
}

void TVisaCadastramento::atualizaBotoes()
{
    NotNovo->setEnabled(podeIncluirFilho(notificacoes()));
    LaudoNovo->setEnabled(podeIncluirFilho(laudos()));
    BitBtn1->setEnabled(notificacoes()->isActive() && !notificacoes()->isEmpty());
    BitBtn6->setEnabled(laudos()->isActive() && !laudos()->isEmpty());
}

void TVisaCadastramento::gravaFilho(DataSet* filho, bool primeiro)
{
    if (!filho->isEditing()) return;
    ui::RecordButtons* b = filho == laudos() ? m_laudo : m_not;
    if (filho->state() != DataSetState::Insert) {
        b->grava();
        return;
    }
    filho->fieldByName(kEstabelecimento)->setValue(filho->paramByName(kEstabelecimento).value());
    filho->post();
    filho->close();
    filho->open();  // the same establishment
    if (primeiro) filho->first();
    else filho->last();
    b->update();
}

void TVisaCadastramento::NotNovoClick()
{
    if (!podeIncluirFilho(notificacoes())) return;
    m_not->novo();
    m_paginas->page(Notificacoes)->findChild<QWidget*>(QStringLiteral("DBEdit67"))->setFocus(Qt::OtherFocusReason);
}

void TVisaCadastramento::NotGravaClick() { gravaFilho(notificacoes(), true); }
void TVisaCadastramento::NotCancelaClick() { m_not->cancela(); }
void TVisaCadastramento::NotExcluiClick() { m_not->exclui(); }

void TVisaCadastramento::LaudoNovoClick()
{
    if (!podeIncluirFilho(laudos())) return;
    m_laudo->novo();
    m_paginas->page(Laudos)->findChild<QWidget*>(QStringLiteral("DBEdit70"))->setFocus(Qt::OtherFocusReason);
}

void TVisaCadastramento::LaudoGravaClick() { gravaFilho(laudos(), false); }
void TVisaCadastramento::LaudoCancelaClick() { m_laudo->cancela(); }
void TVisaCadastramento::LaudoExcluiClick() { m_laudo->exclui(); }

// ---------------------------------------------------------------- documents

// One record in the print buffer: the measures to take of the row printed.
void TVisaCadastramento::preparaImpressao(DataSet* origem)
{
    ClientDataSet1->emptyDataSet();
    ClientDataSet1->append();
    ClientDataSet1->fieldByName(QStringLiteral("Providencias"))
        ->setValue(origem->fieldByName(QStringLiteral("PROVIDENCIAS"))->value());
    ClientDataSet1->post();
}

void TVisaCadastramento::BitBtn1Click()
{
    if (!notificacoes()->isActive() || notificacoes()->isEmpty()) return;
    preparaImpressao(notificacoes());
    report::preview(*QuickRep1);
}

void TVisaCadastramento::BitBtn6Click()
{
    if (!laudos()->isActive() || laudos()->isEmpty()) return;
    preparaImpressao(laudos());
    report::preview(*QuickRep2);
}

// ---------------------------------------------------------------- closing

// The establishment, then the notification, then the inspection report: a
// pending change of each is saved (Yes) or dropped (No). One that could not
// be saved keeps the window open.
bool TVisaCadastramento::canClose()
{
    // Saving the establishment must not reload (and so drop) the
    // notification or report asked about next.
    m_fechando = true;
    const bool fecha = perguntaPendentes();
    m_fechando = false;
    return fecha && ui::Form::canClose();
}

bool TVisaCadastramento::perguntaPendentes()
{
    const std::tuple<DataSet*, void (TVisaCadastramento::*)(), void (TVisaCadastramento::*)()> pendentes[] = {
        {cad(), &TVisaCadastramento::BtnGravaClick, &TVisaCadastramento::BtnCancelaClick},
        {notificacoes(), &TVisaCadastramento::NotGravaClick, &TVisaCadastramento::NotCancelaClick},
        {laudos(), &TVisaCadastramento::LaudoGravaClick, &TVisaCadastramento::LaudoCancelaClick}};
    for (const auto& [ds, grava, cancela] : pendentes) {
        if (!ds->isEditing()) continue;
        const int resposta = ui::askSaveChanges(system::u8(kSalvarCadastro));
        if (resposta == ui::MbCancel) return false;  // Esc: the user stays, the change pending
        const bool sim = resposta == ui::MbYes;
        if (!ui::guarded([this, sim, grava = grava, cancela = cancela] { (this->*(sim ? grava : cancela))(); }))
            return false;
        if (ds->isEditing()) return false;
    }
    return true;
}

void TVisaCadastramento::formClose()
{
    soltaGancho();
    cad()->close();
    notificacoes()->close();
    laudos()->close();
    ui::Form::formClose();
}

}  // namespace vitaro::surveillance
