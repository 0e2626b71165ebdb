/*
 * Edits the surveillance's establishments and, under the current one, its notifications and
 * inspection reports, and previews either document. Enter in the search box rebuilds the list's
 * query by code, by name or by one of the two responsible persons; the radio buttons choose the
 * sort, the visible name column and the page shown. Three RecordButtons objects drive the
 * establishment list and the two child lists, and atualizaBotoes re-enables the child Novo and
 * print buttons after every state or data change. FormCreate hooks the data module so that a
 * change of establishment reaches the page host, and it installs beforePost on both child lists;
 * soltaGancho removes both. Before a new search or a close, perguntaPendentes asks about each list
 * still in editing, with m_fechando set so that the hook does not reload the pages in the
 * meantime.
 */
#include "surveillance/FVisaCadastramento.h"

#include "platform/ui/Application.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Questions.h"
#include "platform/ui/Modal.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Pages.h"
#include "platform/report/Preview.h"
#include "platform/ui/RecordButtons.h"
#include "platform/ui/RecordWindow.h"
#include "platform/ui/SearchFrame.h"
#include "platform/dataset/TextSearch.h"
#include "platform/system/Text.h"
#include "data/Datacliente.h"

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

// Set by the first window's constructor and cleared only by that window's destructor.
TVisaCadastramento* VisaCadastramento = nullptr;

using data::Datacliente;
using dataset::DataSet;
using dataset::DataSetState;
using ui::RecordField;

namespace {

const char* const kDica = "Digite a pesquisa desejada e aperte a tecla ENTER ";

// At start the list holds only the first five establishments by name; any search replaces this
// query.
const QString kInicial = QStringLiteral("SELECT FIRST 5 * FROM VISACADASTRAMENTO ORDER BY ESTABELECIMENTO COLLATE PT_BR");
const QString kPorCodigo = QStringLiteral("SELECT * FROM VISACADASTRAMENTO WHERE CODIGO = :CODIGO ORDER BY CODIGO");
// The typed text goes in as a parameter as wide as the search box (longer
// than the column it finds nothing, instead of failing).
constexpr int kTamanhoBusca = 255;
// The column is written into the SQL twice, once for the match built by sqlContains over the TEXTO
// parameter and once for the order. For example, porTexto("RESPTECNICO") matches on RESPTECNICO
// and sorts by it; textoPesquisaKeyPress fills TEXTO.
QString porTexto(const QString& coluna)
{
    return QStringLiteral("SELECT * FROM VISACADASTRAMENTO WHERE %1 ORDER BY %2 COLLATE PT_BR")
        .arg(dataset::sqlContains(coluna, QStringLiteral("TEXTO"), kTamanhoBusca), coluna);
}

const QString kEstabelecimento = QStringLiteral("ESTABELECIMENTO");
const QString kCodigo = QStringLiteral("CODIGO");

// Each call reads the data module's current list, so these are never cached.
DataSet* cad() { return Datacliente->TBVisaCad; }
DataSet* notificacoes() { return Datacliente->TBVisaNot; }
DataSet* laudos() { return Datacliente->TBVisaLaudo; }

const QStringList kNatureza = {QStringLiteral("Associação"), QStringLiteral("Cooperativa"), QStringLiteral("Estadual"),
                               QStringLiteral("Federal"),    QStringLiteral("Filantrópico"), QStringLiteral("Fundação"),
                               QStringLiteral("Municipal"),  QStringLiteral("Privado"),     QStringLiteral("Sindicato")};
const QStringList kComplexidade = {QStringLiteral("Alta"), QStringLiteral("Média"), QStringLiteral("Baixa")};

// The establishment's pages.
const QList<RecordField> kDadosEstabelecimento = {
    {"estabelecimento", "ESTABELECIMENTO", "Nome do Estabelecimento", 0, 0, 2},
    {"razaoSocial", "RAZAOSOCIAL", "Razão Social", 0, 2, 2},
    {"cnpj", "CNPJ", "C.N.P.J.", 2, 0},
    {"inscricaoEstadual", "INSCRICAOESTADUAL", "Insc. Estadual", 2, 1},
    {"inscricaoMunicipal", "INSCRICAOMUNICIPAL", "Insc. Municipal", 2, 2},
    {"alvaraSanitario", "ALVARASANITARIO", "Num. Alvará Sanitário", 2, 3},
    {"endereco", "ENDERECO", "Endereço", 4, 0, 2},
    {"bairro", "BAIRRO", "Bairro", 4, 2},
    {"cidade", "CIDADE", "Cidade", 4, 3},
    {"estado", "ESTADO", "Estado", 6, 0},
    {"cep", "CEP", "CEP", 6, 1},
    {"atividade", "ATIVIDADE", "Atividade", 6, 2, 2},
    {"telefone", "TELEFONE", "Telefone", 8, 0},
    {"fax", "FAX", "FAX", 8, 1},
    {"naturezaJuridica", "NATUREZAJURIDICA", "Natureza Jurídica", 8, 2, 1, RecordField::List, {}, kNatureza},
    {"complexidade", "COMPLEXIDADE", "Complexidade", 8, 3, 1, RecordField::List, {}, kComplexidade},
    {"objetivoContratoSocial", "OBJETIVOCONTSOCIAL", "Objetivo do Contrato Social", 10, 0, 4, RecordField::Memo},
};
// The fields a responsible person has, the same for the legal and the
// technical one: objectName is the field's name plus `nome`, the column its
// base plus `coluna`; the person's own name comes first.
QList<RecordField> camposResponsavel(const RecordField& nomeDoResponsavel, const QString& nome, const QString& coluna)
{
    // There are twelve fields shared by both persons. They begin at row 0, columns 2 and 3,
    // because the person's name given by the caller spans columns 0 and 1 of that row.
    const struct {
        const char* nome;
        const char* coluna;
        const char* legenda;
        int linha, col, largura;
    } campos[] = {
        {"rg", "RG", "R.G", 0, 2, 1},
        {"orgaoExpedidor", "ORGAOEXPEDIDOR", "Órgão Expedidor", 0, 3, 1},
        {"dataExpedicao", "DATAEXPEDICAO", "Data Expedição", 2, 0, 1},
        {"cpf", "CPF", "C.P.F.", 2, 1, 1},
        {"endereco", "ENDERECO", "Endereço", 2, 2, 2},
        {"bairro", "BAIRRO", "Bairro", 4, 0, 1},
        {"cidade", "CIDADE", "Cidade", 4, 1, 1},
        {"estado", "ESTADO", "Estado", 4, 2, 1},
        {"cep", "CEP", "CEP", 4, 3, 1},
        {"telefone", "TELEFONE", "Telefone", 6, 0, 1},
        {"fax", "FAX", "FAX", 6, 1, 1},
        {"email", "EMAIL", "E-Mail", 6, 2, 2},
    };
    // The name field is kept as given. With nome "Representante" and coluna "REP", the rg entry
    // becomes objectName "rgRepresentante" bound to column "RGREP".
    QList<RecordField> lista = {nomeDoResponsavel};
    for (const auto& c : campos)
        lista.append({QString::fromLatin1(c.nome) + nome, QString::fromLatin1(c.coluna) + coluna,
                      QString::fromUtf8(c.legenda), c.linha, c.col, c.largura});
    return lista;
}
const QList<RecordField> kResponsavelLegal = camposResponsavel(
    {"representante", "REPRESENTANTE", "Nome do Responsável Legal", 0, 0, 2}, QStringLiteral("Representante"),
    QStringLiteral("REP"));
// The technical person adds rows 8 and 10 under the shared ones. These columns are named in full
// and get no RT suffix.
const QList<RecordField> kResponsavelTecnico =
    camposResponsavel({"responsavelTecnico", "RESPTECNICO", "Nome do Responsável Técnico", 0, 0, 2},
                      QStringLiteral("Tecnico"), QStringLiteral("RT"))
    + QList<RecordField>{
          {"conselho", "CONSELHORT", "Conselho", 8, 0},
          {"numeroInscricao", "NUMEROINSCRICAORT", "N° de Inscrição", 8, 1},
          {"especializacao", "ESPECIALIZACAORT", "Especialização", 8, 2, 2},
          {"local", "LOCAL", "Local", 10, 0},
          {"data", "DATA", "Data", 10, 1},
          {"fiscalResponsavel", "FISCALRESPONSAVEL", "Fiscal Responsável", 10, 2},
          {"escolaridade", "ESCOLARIDADE", "Escolaridade", 10, 3},
      };
// Both child lists use their own PRAZO and PROVIDENCIAS columns. PROVIDENCIAS is the value
// preparaImpressao copies into the print buffer.
const QList<RecordField> kLaudo = {
    {"dataLaudo", "DATALAUDO", "Data do Laudo", 0, 0},
    {"recebimentoLaudo", "RECEBIMENTOLAUDO", "Receb.Laudo", 0, 1},
    {"prazoLaudo", "PRAZO", "Prazo", 0, 2},
    {"coordenadorVisa", "COORDENADORVISA", "Coordenador(a) da Vigilância Sanitária", 2, 0, 2},
    {"fiscalVisa", "FISCALVISA", "Fiscal Sanitário", 2, 2, 2},
    {"providenciasLaudo", "PROVIDENCIAS", "Providências:", 4, 0, 4, RecordField::Memo},
};
const QList<RecordField> kNotificacao = {
    {"dataNotificacao", "DATANOTIFICACAO", "Data Notificação", 0, 0},
    {"dataInspecao", "DATAINSPECAO", "Data Inspeção", 0, 1},
    {"prazoNotificacao", "PRAZO", "Prazo para Providências", 0, 2},
    {"providenciasNotificacao", "PROVIDENCIAS", "Providências:", 2, 0, 4, RecordField::Memo},
};

// A page of the window: its fields in a grid of four columns; the lists of
// an establishment load its rows when the page comes up.
class PaginaVisa : public ui::Page {
public:
    // The page takes the source's data set for the page host. The source itself is kept so that
    // each field can bind to it. All four grid columns stretch equally.
    PaginaVisa(const QString& titulo, dataset::DataSource* fonte) : ui::Page(titulo, fonte->dataSet()), m_fonte(fonte)
    {
        grade = new QGridLayout;
        for (int c = 0; c < 4; ++c) grade->setColumnStretch(c, 1);
    }
    QGridLayout* grade;
    QMap<QString, QWidget*> controles;

    // Each field widget is stored under its objectName, and a repeated name replaces the earlier
    // widget in the map. The callback mudou goes to every field.
    void campos(const QList<RecordField>& lista, const std::function<void()>& mudou)
    {
        for (const RecordField& f : lista) controles.insert(f.name, ui::addRecordField(grade, this, m_fonte, f, mudou));
    }
    std::function<void()> onLoad;
    // A page with no onLoad set does nothing when it is loaded.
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
    // Every list asks with the same delete prompt text.
    auto* b = new ui::RecordButtons(fonte, novo, grava, cancela, exclui, dono, false);
    b->deletePrompt = system::u8(ui::kConfirmaExclusaoSemEspaco);
    b->deleteOnlyOnYes = false;
    return b;
}

}  // namespace

// The order of construction matters. montaPaginas creates the child grids, button rows and print
// buttons, and also the establishment name field; the RecordButtons, setFirstControl and the
// connects below all use these.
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
    // The frame's two built-in radios are renamed, and two more are added for the responsible
    // persons.
    pesquisa = new ui::SearchFrame(this, {.codeRadio = QStringLiteral("porCodigo"),
                                          .nameRadio = QStringLiteral("porEstabelecimento"),
                                          .box = QStringLiteral("textoPesquisa")});
    pesquisa->setObjectName(QStringLiteral("pesquisa"));
    pesquisa->setCaptions(QStringLiteral("Código"), QStringLiteral("Estabelecimento"));
    porCodigo = pesquisa->codeRadio();
    porEstabelecimento = pesquisa->nameRadio();
    porResponsavelLegal = pesquisa->addRadio(QStringLiteral("porResponsavelLegal"), QStringLiteral("Resp. Legal"));
    porResponsavelTecnico = pesquisa->addRadio(QStringLiteral("porResponsavelTecnico"), QStringLiteral("Resp.Téc."));
    pesquisa->setInitialRadio(ui::SearchFrame::Radio::Name);
    textoPesquisa = pesquisa->searchBox();
    // The box's limit matches the width of the TEXTO parameter.
    textoPesquisa->setMaxLength(kTamanhoBusca);
    pesquisa->setHint(system::u8(kDica));
    topo->addWidget(pesquisa);

    gradeEstabelecimentos = new ui::DBGrid(this);
    gradeEstabelecimentos->setObjectName(QStringLiteral("gradeEstabelecimentos"));
    gradeEstabelecimentos->setDataSource(dsCad);
    gradeEstabelecimentos->setMinimumSize(560, 120);
    topo->addWidget(gradeEstabelecimentos, 1);

    auto* linha = new QHBoxLayout;
    linhaCadastro.make(this, ui::RecordButtonRow::names(QStringLiteral("Btn")), linha);
    linha->addStretch();
    raiz->addLayout(linha);

    abas = new ui::PageControl(this);
    abas->setObjectName(QStringLiteral("abas"));
    abas->setUsesScrollButtons(false);  // every page's tab in sight
    raiz->addWidget(abas);
    montaPaginas();

    // ----- behaviour
    m_cad = botoes(dsCad, linhaCadastro.novo, linhaCadastro.grava, linhaCadastro.cancela, linhaCadastro.exclui,
                   this);
    // A new establishment starts with focus on its name field.
    m_cad->setFirstControl(m_paginas->page(Estabelecimento)->findChild<QWidget*>(QStringLiteral("estabelecimento")));
    // The child lists pass no Novo button. Their Novo clicks reach NotNovoClick and LaudoNovoClick
    // instead, which first check podeIncluirFilho.
    m_not = botoes(Datacliente->DSVisaNot, nullptr, linhaNotificacao.grava, linhaNotificacao.cancela,
                   linhaNotificacao.exclui, this);
    m_laudo = botoes(Datacliente->DSVisaLaudo, nullptr, linhaLaudo.grava, linhaLaudo.cancela, linhaLaudo.exclui, this);

    using T = TVisaCadastramento;
    linhaCadastro.onClicks(this, &T::BtnNovoClick, &T::BtnGravaClick, &T::BtnCancelaClick, &T::BtnExcluiClick);
    linhaNotificacao.onClicks(this, &T::NotNovoClick, &T::NotGravaClick, &T::NotCancelaClick, &T::NotExcluiClick);
    linhaLaudo.onClicks(this, &T::LaudoNovoClick, &T::LaudoGravaClick, &T::LaudoCancelaClick, &T::LaudoExcluiClick);
    connect(imprimirNotificacao, &QPushButton::clicked, this, &TVisaCadastramento::imprimirNotificacaoClick);
    connect(imprimirLaudo, &QPushButton::clicked, this, &TVisaCadastramento::imprimirLaudoClick);
    // Only the radio that turns on calls RadioClick, so a switch runs it once and not again for
    // the radio turning off.
    for (QRadioButton* r : {porCodigo, porEstabelecimento, porResponsavelLegal, porResponsavelTecnico})
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            if (on) RadioClick(r);
        });
    // Any state or data change in any of the three lists recomputes the child buttons.
    for (dataset::DataSource* s : {dsCad, Datacliente->DSVisaNot, Datacliente->DSVisaLaudo}) {
        connect(s, &dataset::DataSource::stateChanged, this, &TVisaCadastramento::atualizaBotoes);
        connect(s, &dataset::DataSource::dataChanged, this, &TVisaCadastramento::atualizaBotoes);
    }
    // Enter in the box is taken by eventFilter.
    textoPesquisa->installEventFilter(this);

    // The print buffer and the two documents.
    bufferImpressao = new DataSet(this, QStringLiteral("bufferImpressao"));
    bufferImpressao->declareField({QStringLiteral("Providencias"), dataset::FieldType::Memo});
    bufferImpressao->createDataSet();
    FontesVisa fontes;
    fontes.buffer = bufferImpressao;
    fontes.estabelecimento = cad();
    fontes.notificacao = notificacoes();
    fontes.laudo = laudos();
    // The window owns both reports through the unique_ptrs. The raw pointers below only borrow
    // them for preview.
    m_notificacao = criaNotificacao(fontes);
    m_laudoDoc = criaLaudo(fontes);
    relNotificacao = m_notificacao.get();
    relLaudo = m_laudoDoc.get();

    FormCreate();

    // The size is fixed only after every page and field is laid out.
    adjustSize();
    setFixedSize(size());
    // Under the main window's toolbar, where it stays: it cannot be moved.
    pinUnderToolbar();
    textoPesquisa->setFocus(Qt::OtherFocusReason);
}

TVisaCadastramento::~TVisaCadastramento()
{
    soltaGancho();
    if (VisaCadastramento == this) VisaCadastramento = nullptr;
}

void TVisaCadastramento::montaPaginas()
{
    m_paginas = new ui::PageHost(abas, system::u8(ui::kSalvarAlteracoesSemEspaco), this);
    m_paginas->setMaster(cad());
    // Any edit in an establishment field recomputes the child buttons.
    auto mudouCad = [this] { atualizaBotoes(); };

    auto pagina = [this](const char* titulo, const QString& nome, dataset::DataSource* fonte) {
        auto* p = m_paginas->add(new PaginaVisa(QString::fromUtf8(titulo), fonte));
        p->setObjectName(nome);
        return p;
    };
    // The establishment, its representative and its technical responsible.
    const std::tuple<const char*, const char*, const QList<RecordField>*> dados[] = {
        {"Dados do Estabelecimento", "paginaEstabelecimento", &kDadosEstabelecimento},
        {"Dados do Responsável Legal", "paginaResponsavelLegal", &kResponsavelLegal},
        {"Dados do Responsável Técnico", "paginaResponsavelTecnico", &kResponsavelTecnico}};
    // The three establishment pages all bind to DSVisaCad. Each has its grid stacked above a
    // stretch.
    for (const auto& [titulo, nome, campos] : dados) {
        PaginaVisa* p = pagina(titulo, QString::fromLatin1(nome), Datacliente->DSVisaCad);
        p->campos(*campos, mudouCad);
        auto* v = new QVBoxLayout(p);
        v->addLayout(p->grade);
        v->addStretch();
    }

    // A child list: its grid, its row of buttons, its fields.
    auto filho = [&](PaginaVisa* p, ui::DBGrid*& grade, const char* nomeGrade, const QVector<ui::GridColumn>& colunas,
                     ui::RecordButtonRow& registro, const char* prefixo, QPushButton*& imprimir,
                     const char* nomeImprimir, const char* legenda, const QList<RecordField>& campos,
                     bool gradeEmCima) {
        p->closeOnMasterChange = true;
        p->closeOnClose = true;
        grade = ui::makeGrid(p, QString::fromLatin1(nomeGrade),
                             p->dataSet() == laudos() ? Datacliente->DSVisaLaudo : Datacliente->DSVisaNot, colunas);
        grade->setMinimumHeight(110);
        auto* linhaBotoes = new QHBoxLayout;
        registro.make(p, ui::RecordButtonRow::names(QString::fromLatin1(prefixo)), linhaBotoes);
        imprimir = ui::makeButton(p, QString::fromLatin1(nomeImprimir), QString::fromUtf8(legenda));
        linhaBotoes->addStretch();
        linhaBotoes->addWidget(imprimir);
        p->campos(campos, [this] { atualizaBotoes(); });
        auto* v = new QVBoxLayout(p);
        if (gradeEmCima) v->addWidget(grade);
        v->addLayout(linhaBotoes);
        v->addLayout(p->grade);
        if (!gradeEmCima) v->addWidget(grade);
    };

    PaginaVisa* pLaudos = pagina("Laudos de Inspeção", QStringLiteral("paginaLaudos"), Datacliente->DSVisaLaudo);
    filho(pLaudos, gradeLaudos, "gradeLaudos",
          {{"SEQUENCIAL", "N° Laudo", 60},
           {"DATALAUDO", "Data", 80},
           {"RECEBIMENTOLAUDO", "Recebimento", 85},
           {"PRAZO", "Prazo", 50},
           {"COORDENADORVISA", "Coordenador(a) da VISA", 220},
           {"FISCALVISA", "Fiscal da VISA", 220}},
          linhaLaudo, "Laudo", imprimirLaudo, "imprimirLaudo", "Imprimir Laudo", kLaudo, true);
    // Showing the page reloads the reports of the current establishment.
    pLaudos->onLoad = [] { carregaFilho(laudos()); };

    PaginaVisa* pNot = pagina("Notificações", QStringLiteral("paginaNotificacoes"), Datacliente->DSVisaNot);
    filho(pNot, gradeNotificacoes, "gradeNotificacoes",
          {{"SEQUENCIAL", "N° Notificação", 100},
           {"DATANOTIFICACAO", "Data Notificação", 120},
           {"DATAINSPECAO", "Data Inspeção", 120},
           {"PRAZO", "Prazo", 60}},
          linhaNotificacao, "Not", imprimirNotificacao, "imprimirNotificacao", "Imprimir notificação", kNotificacao,
          false);
    // Showing the page reloads the notifications of the current establishment.
    pNot->onLoad = [] { carregaFilho(notificacoes()); };
}

void TVisaCadastramento::FormCreate()
{
    DataSet* c = cad();
    // The index field names are cleared before the query is replaced, then the list opens with the
    // first five establishments.
    c->close();
    c->setIndexFieldNames(QString());
    c->setCommandText(kInicial);
    c->open();

    // A row saved by any path (Grava, or a move that saves it) belongs to
    // the establishment whose rows are listed.
    for (DataSet* filho : {notificacoes(), laudos()}) {
        filho->close();
        // This covers only new rows whose ESTABELECIMENTO is still empty. It fills in the
        // parameter value, which is the code carregaFilho loaded the list with; a value already
        // set, or an edited existing row, is left as it is.
        filho->beforePost = [](DataSet& d) {
            dataset::Field* f = d.fieldByName(kEstabelecimento);
            if (d.state() == DataSetState::Insert && f->isNull()) f->setValue(d.paramByName(kEstabelecimento).value());
        };
    }
    // The hook is kept in the data module, so it checks that the window still exists. While
    // m_fechando is set, the hook does not pass the change on.
    QPointer<TVisaCadastramento> self(this);
    Datacliente->setVisaCadHook([self] {
        if (self && !self->m_fechando) self->abasChange();
    });
    m_gancho = true;

    RadioClick(porEstabelecimento);  // columns as the search kind chosen at start
    m_paginas->setActivePage(Estabelecimento);
    atualizaBotoes();
}

void TVisaCadastramento::soltaGancho()
{
    // This runs from both formClose and the destructor. m_gancho makes the second call do nothing,
    // and it is skipped when the data module is already gone.
    if (!m_gancho || !Datacliente) return;
    Datacliente->setVisaCadHook(nullptr);
    notificacoes()->beforePost = nullptr;
    laudos()->beforePost = nullptr;
    m_gancho = false;
}

// ---------------------------------------------------------------- search

bool TVisaCadastramento::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the Enter, so it does not reach the box or the form.
    if (watched == textoPesquisa && event->type() == QEvent::KeyPress &&
        ui::isEnterKey(static_cast<QKeyEvent*>(event))) {
        textoPesquisaKeyPress();
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void TVisaCadastramento::textoPesquisaKeyPress()
{
    // A text that cannot be searched is told; the list stays as it was.
    if (!porCodigo->isChecked() && !ui::acceptSearchText(textoPesquisa)) return;
    // Changes being typed are saved or dropped as the user says, never lost
    // by the list closing under them; Esc keeps them pending, and the list.
    m_fechando = true;
    const bool segue = perguntaPendentes();
    m_fechando = false;
    if (!segue) return;
    DataSet* c = cad();
    // The list is closed before its query changes.
    c->close();
    if (porCodigo->isChecked()) {
        const QString t = textoPesquisa->text();
        std::optional<int> codigo;
        try {
            // A failed conversion arrives either as an exception or as an empty optional. Both
            // lead to the message: a text such as "abc" shows "'abc' não é um valor inteiro
            // válido".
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
        // With Resp. Legal checked the match is on REPRESENTANTE. With Resp.Téc. checked it is on
        // RESPTECNICO. Otherwise it is on the establishment's name.
        const QString coluna = porResponsavelLegal->isChecked()     ? QStringLiteral("REPRESENTANTE")
                               : porResponsavelTecnico->isChecked() ? QStringLiteral("RESPTECNICO")
                                                                    : kEstabelecimento;
        c->setCommandText(porTexto(coluna));
        c->paramByName(QStringLiteral("TEXTO")).setValue(textoPesquisa->text());
    }
    c->open();
}

// RadioClick sets the list's sort, the one visible name column and the page shown for the chosen
// radio. A radio not in the table changes nothing.
void TVisaCadastramento::RadioClick(QRadioButton* radio)
{
    struct Escolha {
        QRadioButton* radio;
        const char* ordem;
        int coluna;  // of the list, 1 to 3
        int pagina;
    };
    const Escolha escolhas[] = {{porCodigo, "CODIGO", 1, Estabelecimento},
                                {porEstabelecimento, "ESTABELECIMENTO", 1, Estabelecimento},
                                {porResponsavelLegal, "REPRESENTANTE", 2, ResponsavelLegal},
                                {porResponsavelTecnico, "RESPTECNICO", 3, ResponsavelTecnico}};
    for (const Escolha& e : escolhas) {
        if (e.radio != radio) continue;
        cad()->setIndexFieldNames(QString::fromLatin1(e.ordem));
        QVector<ui::GridColumn> colunas = {{"CODIGO", "Código", 60},
                                           {"ESTABELECIMENTO", "Estabelecimento", 472},
                                           {"REPRESENTANTE", "Responsável Legal", 472},
                                           {"RESPTECNICO", "Responsável Técnico", 472}};
        // The code column (index 0) always stays visible. For example, porResponsavelLegal has
        // coluna 2, so only REPRESENTANTE shows among the name columns, the list sorts on it, and
        // the legal-person page opens. Code and name both show column 1.
        for (int i = 1; i <= 3; ++i) colunas[i].visible = i == e.coluna;
        gradeEstabelecimentos->setColumns(colunas);
        m_paginas->setActivePage(e.pagina);
    }
}

// ---------------------------------------------------------------- pages

void TVisaCadastramento::abasChange() { m_paginas->masterChanged(); }

// ---------------------------------------------------------------- establishments

void TVisaCadastramento::BtnNovoClick()
{
    // New rows always start on the establishment page.
    m_cad->setEditingLook(true);
    m_paginas->setActivePage(Estabelecimento);
    m_cad->novo();  // appends, focus on the name
}

void TVisaCadastramento::BtnGravaClick()
{
    DataSet* c = cad();
    // An existing row is saved through m_cad. A new one is posted here so that the list can be
    // reopened around its code.
    if (!c->isEditing()) return;
    if (c->state() != DataSetState::Insert) {
        m_cad->grava();
        return;
    }
    c->post();  // applied at once; the row learns its code
    // Refused (and told): the establishment stays in editing as typed.
    if (c->isEditing()) {
        m_cad->update();
        return;
    }
    // The code is read before closing, because close loses the current row.
    const QVariant novo = c->fieldByName(kCodigo)->value();
    c->close();
    c->open();
    // setChecked only emits toggled when the state actually changes. When the code radio is
    // already checked, RadioClick is called directly to get the same columns and page.
    if (porCodigo->isChecked()) RadioClick(porCodigo);
    else porCodigo->setChecked(true);  // sorted by code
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
    // New child rows are refused while the child list is closed or in editing, and while the
    // establishment list is closed, empty or inserting.
    DataSet* c = cad();
    if (!filho->isActive() || filho->isEditing() || !c->isActive() || c->isEmpty() ||
        c->state() == DataSetState::Insert)
        return false;
    const QVariant lista = filho->paramByName(kEstabelecimento).value();
    const QVariant atual = c->fieldByName(kCodigo)->value();
    // The values are compared as long long, so integers of different widths still match. For
    // example, with the list loaded for code 7 and the current establishment 7, this is true; once
    // the current row moves to 8 before the page reloads, it is false.
    return !lista.isNull() && !atual.isNull() && lista.toLongLong() == atual.toLongLong();
}

void TVisaCadastramento::atualizaBotoes()
{
    linhaNotificacao.novo->setEnabled(podeIncluirFilho(notificacoes()));
    linhaLaudo.novo->setEnabled(podeIncluirFilho(laudos()));
    // Print needs a current row to copy from, so it needs an open, non-empty list.
    imprimirNotificacao->setEnabled(notificacoes()->isActive() && !notificacoes()->isEmpty());
    imprimirLaudo->setEnabled(laudos()->isActive() && !laudos()->isEmpty());
}

void TVisaCadastramento::gravaFilho(DataSet* filho, bool primeiro)
{
    if (!filho->isEditing()) return;
    ui::RecordButtons* b = filho == laudos() ? m_laudo : m_not;
    // An existing row is saved through its RecordButtons. A new one is posted here and the list
    // reopened.
    if (filho->state() != DataSetState::Insert) {
        b->grava();
        return;
    }
    // The establishment is set explicitly, in addition to beforePost, before the post.
    filho->fieldByName(kEstabelecimento)->setValue(filho->paramByName(kEstabelecimento).value());
    filho->post();
    if (filho->isEditing()) {  // refused (and told): kept as typed
        b->update();
        return;
    }
    // The list is reopened with the unchanged parameter. primeiro then chooses the row shown:
    // NotGravaClick goes to the first row and LaudoGravaClick to the last.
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
    // A new notification starts with focus on its date field.
    m_paginas->page(Notificacoes)
        ->findChild<QWidget*>(QStringLiteral("dataNotificacao"))
        ->setFocus(Qt::OtherFocusReason);
}

void TVisaCadastramento::NotGravaClick() { gravaFilho(notificacoes(), true); }
void TVisaCadastramento::NotCancelaClick() { m_not->cancela(); }
void TVisaCadastramento::NotExcluiClick() { m_not->exclui(); }

void TVisaCadastramento::LaudoNovoClick()
{
    if (!podeIncluirFilho(laudos())) return;
    m_laudo->novo();
    // A new report starts with focus on its date field.
    m_paginas->page(Laudos)->findChild<QWidget*>(QStringLiteral("dataLaudo"))->setFocus(Qt::OtherFocusReason);
}

void TVisaCadastramento::LaudoGravaClick() { gravaFilho(laudos(), false); }
void TVisaCadastramento::LaudoCancelaClick() { m_laudo->cancela(); }
void TVisaCadastramento::LaudoExcluiClick() { m_laudo->exclui(); }

// ---------------------------------------------------------------- documents

// One record in the print buffer: the measures to take of the row printed.
void TVisaCadastramento::preparaImpressao(DataSet* origem)
{
    // The buffer is emptied first, so it always holds exactly one record. The caller must make
    // sure that origem has a current row.
    bufferImpressao->emptyDataSet();
    bufferImpressao->append();
    bufferImpressao->fieldByName(QStringLiteral("Providencias"))
        ->setValue(origem->fieldByName(QStringLiteral("PROVIDENCIAS"))->value());
    bufferImpressao->post();
}

void TVisaCadastramento::imprimirNotificacaoClick()
{
    // This repeats the button's condition, because the method can run even while the button is
    // disabled.
    if (!notificacoes()->isActive() || notificacoes()->isEmpty()) return;
    preparaImpressao(notificacoes());
    report::preview(*relNotificacao);
}

void TVisaCadastramento::imprimirLaudoClick()
{
    if (!laudos()->isActive() || laudos()->isEmpty()) return;
    preparaImpressao(laudos());
    report::preview(*relLaudo);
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
    // The base class's check is asked only after every pending change has been resolved.
    return fecha && ui::Form::canClose();
}

bool TVisaCadastramento::perguntaPendentes()
{
    // The entries are in asking order: establishment, notification, report. Each carries the
    // window's own save and cancel methods, so a saved new establishment is reloaded and sorted by
    // code as in BtnGravaClick.
    const std::tuple<DataSet*, void (TVisaCadastramento::*)(), void (TVisaCadastramento::*)()> pendentes[] = {
        {cad(), &TVisaCadastramento::BtnGravaClick, &TVisaCadastramento::BtnCancelaClick},
        {notificacoes(), &TVisaCadastramento::NotGravaClick, &TVisaCadastramento::NotCancelaClick},
        {laudos(), &TVisaCadastramento::LaudoGravaClick, &TVisaCadastramento::LaudoCancelaClick}};
    for (const auto& [ds, grava, cancela] : pendentes) {
        if (!ds->isEditing()) continue;
        // Lists not in editing are not asked about.
        const int resposta = ui::askSaveChanges(system::u8(ui::kSalvarAlteracoesSemEspaco));
        if (resposta == ui::MbCancel) return false;  // Esc: the user stays, the change pending
        const bool sim = resposta == ui::MbYes;
        // The method stops when the call is not completed. A list still in editing afterwards
        // means the save was refused, so the later lists are not asked about.
        if (!ui::guarded([this, sim, grava = grava, cancela = cancela] { (this->*(sim ? grava : cancela))(); }))
            return false;
        if (ds->isEditing()) return false;
    }
    return true;
}

void TVisaCadastramento::formClose()
{
    // The hook and the beforePost handlers are removed before the three lists are closed.
    soltaGancho();
    cad()->close();
    notificacoes()->close();
    laudos()->close();
    ui::Form::formClose();
}

}  // namespace vitaro::surveillance
