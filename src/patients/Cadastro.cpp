/*
 * The patient register window. It searches the shared patients dataset by code, name or birth
 * date, edits the current row through the record buttons, and shows eight tabs of lists tied to
 * the current patient or user. A hidden edit bound to CODIGO signals every change of current
 * patient; its handler closes the pages' datasets, reloads the visible page, and refreshes the
 * birthday banner and the photo. montaPaginas builds a table of Pagina entries that says, for each
 * page, how to load, save and cancel, and when to ask about unsaved changes. perguntaPendentes
 * walks that table on a page change, on a search and on closing. The same window serves both as
 * the register and as the picker, told apart by whether the "Agendar" button is shown.
 */
#include "Cadastro.h"
#include "Text.h"

#include "Application.h"
#include "Clock.h"
#include "Convert.h"
#include "DBGrid.h"
#include "DataControls.h"
#include "DadosJanela.h"
#include "DataSet.h"
#include "Direitos.h"
#include "FCapFotos.h"
#include "Keys.h"
#include "Fotos.h"
#include "Launcher.h"
#include "Masks.h"
#include "Messages.h"
#include "Modal.h"
#include "PageControl.h"
#include "Provider.h"
#include "RecordButtons.h"
#include "States.h"
#include "UDatacliente.h"
#include "UserEntry.h"
#include "UPassword.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vitaro::patients {

// Set by the first window constructed and cleared by its destructor; windows constructed later
// leave it unchanged.
TCadAss* CadAss = nullptr;

using data::DataSet;
using data::DataSetError;
using data::FieldType;
using core::Datacliente;

namespace {


const char* const kNadaDigitado = "Nada foi digitado para que seja feita a pesquisa !!!";
const char* const kNenhumPaciente = "Nenhum paciente foi encontrado na pesquisa !!!";
const char* const kFalhaCodigo = "Falha ao cadastrar o código automático";
const char* const kNenhumSelecionado = "Não foi selecionado nenhum paciente!!!";
const char* const kExcluiFoto = "Confirma a exclusão da fotografia ?";
const char* const kSalvar = "Deseja salvar as alterações ?";
const char* const kDica = "Digite o código ou nome (completo ou parcial) ou nascimento e pressione a tecla ENTER";

// The list's widths: at 569 pixels it covers the birthday banner, at 401
// it uncovers it.
constexpr int kListaLarga = 569;
// The banner's uncovered strip is 569 - 401 = 168 pixels wide; mostraAniversario switches the list
// between these two widths.
constexpr int kListaEstreita = 401;
// Room kept between the banner's words and its edges.
constexpr int kMargemFaixa = 4;

// The searches of the patients list. The typed text goes in as a parameter,
// as wide as the search box (longer than the column it then finds nothing,
// instead of failing with a truncation error).
constexpr int kTamanhoBusca = 255;
const char* const kPorCodigo = "SELECT * FROM PACIENTES WHERE CODIGO = CAST(:CODIGO AS VARCHAR(255))";
const char* const kPorNome =
    "SELECT * FROM PACIENTES WHERE NOME CONTAINING CAST(:NOME AS VARCHAR(255)) ORDER BY NOME COLLATE PT_BR";
const char* const kPorNascimento =
    "SELECT * FROM PACIENTES WHERE NASCIMENTO = :NASCIMENTO ORDER BY NOME COLLATE PT_BR";

// The texts of the pages' lists for the current patient (:PACIENTE).
const char* const kExames =
    "SELECT * FROM EXAMESECONSULTAS WHERE (Paciente = :PACIENTE) AND (Categoria = 'E') ORDER BY Data DESC, Hora DESC";
// Consultations, referrals, nursing procedures and insurance bookings list only the ten newest
// rows; exams list all rows.
const char* const kConsultas = "SELECT FIRST 10 * FROM EXAMESECONSULTAS WHERE (Paciente = :PACIENTE) AND "
                               "(Categoria = 'C') ORDER BY Data DESC, Hora DESC";
const char* const kEncaminhamentos =
    "SELECT FIRST 10 * FROM ENCAMINHAMENTOS WHERE Paciente = :PACIENTE ORDER BY Data DESC, Hora DESC";
const char* const kProcEnfermagem = "SELECT FIRST 10 * FROM PROCENFERMAGEM WHERE Paciente = :PACIENTE ORDER BY Data DESC";
const char* const kPacConv =
    "SELECT FIRST 10 * FROM PACIENTESCONVENIO WHERE PACIENTE = :PACIENTE ORDER BY DATA DESC, HORA DESC";

// The whole number a code holds, as the integer conversion of the platform
// reads it (32 bits); throws its conversion error otherwise.
qint64 codigoInteiro(const QString& codigo)
{
    // Only base-10 text that fits in an int passes: "" and "12a" throw, and so does "2147483648",
    // even though the return type is 64-bit.
    bool ok = false;
    const int n = codigo.toInt(&ok, 10);
    if (!ok) throw DataSetError(QStringLiteral("'%1' não é um valor inteiro válido").arg(codigo));
    return n;
}

QPushButton* botao(QWidget* parent, const char* name, const QString& caption, int modalResult = ui::MrNone)
{
    return ui::makeButton(parent, QString::fromLatin1(name), caption, modalResult);
}

ui::DBGrid* lista(QWidget* parent, const char* name, data::DataSource* fonte, const QVector<ui::GridColumn>& colunas)
{
    // The grid belongs to its parent widget through Qt's ownership, so it is never deleted here.
    auto* g = new ui::DBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSource(fonte);
    g->setColumns(colunas);
    return g;
}

}  // namespace

// ===========================================================================

TCadAss::TCadAss(QWidget* parent) : ui::Form(parent), SenhaConfirmada(core::SenhaConfirmada)
{
    setObjectName(QStringLiteral("CadAss"));
    setWindowTitle(QStringLiteral("Cadastro de Pacientes"));
    setFixedFrame();
    setKeepHiddenOnClose(true);

    // Every dataset created below keeps the raw pointer taken from DPSelect, so the provider must
    // live as long as they do.
    DPSelect = Datacliente->criaProvider(QStringLiteral("DPSelect"));
    // With abrebanco set, a beforeOpen hook runs Datacliente->abrebanco on every open; QExec is
    // the one dataset created without it.
    auto dataset = [this](const char* name, const QString& sql, bool abrebanco) {
        auto* ds = new DataSet(this, QString::fromLatin1(name));
        ds->setObjectName(QString::fromLatin1(name));
        ds->setProvider(DPSelect.get());
        ds->setCommandText(sql);
        if (abrebanco) ds->beforeOpen = [](DataSet& d) { Datacliente->abrebanco(d); };
        return ds;
    };
    // Codes are cast to integers in the query; proximoCodigo reads MAXIMO, which is declared here
    // as an integer field.
    PesqCodigo = dataset("PesqCodigo", u8("SELECT MAX( CAST(Codigo AS INTEGER) ) MAXIMO FROM  Pacientes"), true);
    PesqCodigo->declareField(data::FieldDef(QStringLiteral("MAXIMO"), FieldType::Integer));
    TBAuxMedicamentos = dataset("TBAuxMedicamentos", u8("SELECT * FROM AUXMEDICAMENTOS WHERE USUARIO = :USUARIO"), true);
    // USUARIO is declared as an integer so that the QVariant from usuarioCodigo is bound as one;
    // QExec declares the same parameter.
    TBAuxMedicamentos->params().declare(QStringLiteral("USUARIO"), FieldType::Integer);
    QExec = dataset("QExec", u8("DELETE FROM AUXMEDICAMENTOS WHERE USUARIO = :USUARIO"), false);
    QExec->params().declare(QStringLiteral("USUARIO"), FieldType::Integer);
    // Created with no command text.
    QHistorico = dataset("QHistorico", QString(), true);
    // The shared lookup lists.
    ZCorpoClinico = dataset("ZCorpoClinico", core::listaSql(core::Lista::CorpoClinico), true);
    TBTipoConsulta = dataset("TBTipoConsulta", core::listaSql(core::Lista::TiposConsulta), true);
    ZLocalEncaminhamento = dataset("ZLocalEncaminhamento", core::listaSql(core::Lista::LocaisEncaminhamento), true);
    TBConvenios = dataset("TBConvenios", core::listaSql(core::Lista::Convenios), true);
    DSQHistorico = new data::DataSource(QHistorico, this);
    DSQHistorico->setObjectName(QStringLiteral("DSQHistorico"));
    DSAuxMedicamentos = new data::DataSource(TBAuxMedicamentos, this);
    DSAuxMedicamentos->setObjectName(QStringLiteral("DSAuxMedicamentos"));
    DSConvenios = new data::DataSource(TBConvenios, this);
    DSConvenios->setObjectName(QStringLiteral("DSConvenios"));
    // Closed by FormClose together with the pages' datasets; TBConvenios is not in this list.
    m_listasFechadasAoFechar = {ZCorpoClinico, ZLocalEncaminhamento, TBTipoConsulta};
    // The birth date searched is a date, whatever text the list had before.
    Datacliente->TBPacientes->params().declare(QStringLiteral("NASCIMENTO"), FieldType::Date);

    // The page table has to exist before a page change or a patient change can reach
    // carregaPagina, which is why the patient signal is connected only after both of these calls.
    montaTela();
    montaPaginas();

    // From here on a change of the current patient reloads the page.
    connect(DBEdit6, &QLineEdit::textChanged, this, [this] { DBEdit6Change(); });
    // Only the first window becomes the global one.
    if (!CadAss) CadAss = this;
}

TCadAss::~TCadAss()
{
    if (CadAss == this) CadAss = nullptr;
}

void TCadAss::montaTela()
{
    // Every patient control, the search list and the hidden code edit are bound to this one data
    // source.
    data::DataSource* ds = Datacliente->DSPacientes;

    // ----- upper part: search and list (placed by position: the list's
    // width decides whether the birthday banner shows)
    auto* pesquisar = new QLabel(QStringLiteral("Pesquisar por"), this);
    pesquisar->setObjectName(QStringLiteral("Label1"));
    pesquisar->setGeometry(8, 6, 100, 18);
    RadioCota = new QRadioButton(QStringLiteral("Código"), this);
    RadioCota->setObjectName(QStringLiteral("RadioCota"));
    RadioCota->setGeometry(8, 26, 76, 20);
    RadioNome = new QRadioButton(QStringLiteral("Nome"), this);
    RadioNome->setObjectName(QStringLiteral("RadioNome"));
    RadioNome->setGeometry(88, 26, 70, 20);
    RadioNasc = new QRadioButton(QStringLiteral("Nasc."), this);
    RadioNasc->setObjectName(QStringLiteral("RadioNasc"));
    RadioNasc->setGeometry(162, 26, 70, 20);
    // Searching by name is the default, matching Edit1 being visible and MaskEdit4 hidden.
    RadioNome->setChecked(true);
    auto* dica = new QLabel(u8(kDica), this);
    dica->setObjectName(QStringLiteral("Label2"));
    dica->setWordWrap(true);
    dica->setGeometry(240, 4, 337, 44);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Edit1 and MaskEdit4 share one spot; RadioCotaClick keeps exactly one of them visible.
    Edit1->setGeometry(8, 50, kListaLarga, 24);
    // Matches the VARCHAR(255) cast in the search queries.
    Edit1->setMaxLength(kTamanhoBusca);
    MaskEdit4 = new ui::MaskEdit(data::masks::Date, this);
    MaskEdit4->setObjectName(QStringLiteral("MaskEdit4"));
    MaskEdit4->setGeometry(8, 50, 110, 24);
    MaskEdit4->hide();

    // The banner lies under the list, which covers it at its normal width;
    // the words stand at its right end, in the part a narrowed list
    // uncovers, on one line in the largest letters that fit there.
    StaticText2 = new QLabel(QString(22, QLatin1Char(' ')) + QStringLiteral("FELIZ ANIVERSÁRIO"), this);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setWordWrap(false);
    StaticText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaticText2->setIndent(kMargemFaixa);
    StaticText2->setStyleSheet(QStringLiteral("QLabel { background-color: red; color: yellow; }"));
    // Same rectangle as DBGrid1, so at the wide width the list hides the banner completely.
    StaticText2->setGeometry(8, 80, kListaLarga, 150);
    {
        QFont letra = StaticText2->font();
        letra.setBold(true);
        const QString palavras = StaticText2->text().trimmed();
        // 569 - 401 - 2 * 4 = 160 pixels of room for the words.
        const int cabe = kListaLarga - kListaEstreita - 2 * kMargemFaixa;
        // Tries 16 down to 7 pixels; when nothing fits, the last size tried, 7, stays set, because
        // the loop ends without a break.
        for (int px = 16; px > 6; --px) {
            letra.setPixelSize(px);
            if (QFontMetrics(letra).horizontalAdvance(palavras) <= cabe) break;
        }
        StaticText2->setFont(letra);
    }

    DBGrid1 = lista(this, "DBGrid1", ds,
                    {{QStringLiteral("CODIGO"), QStringLiteral("Carteira do SUS"), 160},
                     {QStringLiteral("NOME"), QStringLiteral("NOME"), 370}});
    DBGrid1->setGeometry(8, 80, kListaLarga, 150);
    // Raised above the banner; the covering depends on this stacking order as well as on the
    // width.
    DBGrid1->raise();

    // Never shown; it exists so that its textChanged signal fires whenever the current patient's
    // CODIGO changes.
    DBEdit6 = new ui::DBEdit(this);
    DBEdit6->setObjectName(QStringLiteral("DBEdit6"));
    DBEdit6->setDataSource(ds);
    DBEdit6->setDataField(QStringLiteral("CODIGO"));
    DBEdit6->setGeometry(0, 0, 10, 10);
    DBEdit6->hide();

    TabbedNotebook1 = new ui::PageControl(this);
    TabbedNotebook1->setObjectName(QStringLiteral("TabbedNotebook1"));
    TabbedNotebook1->setGeometry(8, 238, 784, 400);
    // The eight captions in one row.
    TabbedNotebook1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 6px; }"));
    // 238 + 400 of tabs plus an 8-pixel margin gives the 646-pixel height.
    setFixedSize(800, 646);

    // ----- "Dados Pessoais"
    auto* dados = new QWidget;
    dados->setObjectName(QStringLiteral("TabPage0"));
    auto* raiz = new QHBoxLayout(dados);
    auto* esquerda = new QVBoxLayout;
    raiz->addLayout(esquerda, 1);
    auto* grade = new QGridLayout;
    esquerda->addLayout(grade);

    // Every data edit and combo on the personal page calls DBEdit1Change, which only changes the
    // buttons' look while the row is being edited.
    auto liga = [this](QWidget* w) {
        if (auto* e = qobject_cast<ui::DBEdit*>(w)) connect(e, &QLineEdit::textChanged, this, [this] { DBEdit1Change(); });
        if (auto* c = qobject_cast<ui::DBComboBox*>(w))
            connect(c, &QComboBox::currentIndexChanged, this, [this] { DBEdit1Change(); });
    };
    // Captions sit one grid row above their controls, which is why the rows go in steps of two.
    auto campo = [&](int row, int col, int span, const char* name, const char* field, const QString& caption) {
        auto* e = ui::addCaptionedEdit(grade, dados, row, col, span, QString::fromLatin1(name), ds,
                                        QString::fromLatin1(field), caption);
        liga(e);
        return e;
    };
    auto combo = [&](int row, int col, const char* name, const char* field, const QString& caption,
                     const QStringList& itens) {
        auto* l = new QLabel(caption, dados);
        auto* c = new ui::DBComboBox(dados);
        c->setObjectName(QString::fromLatin1(name));
        // An empty item list means the state list.
        if (itens.isEmpty()) ui::fillStateCombo(c);
        else c->setItems(itens);
        c->setListOnly(true);
        c->setDataSource(ds);
        c->setDataField(QString::fromLatin1(field));
        l->setBuddy(c);
        grade->addWidget(l, row, col);
        grade->addWidget(c, row + 1, col);
        liga(c);
        return c;
    };
    DBEdit1 = campo(0, 0, 1, "DBEdit1", "CODIGO", QStringLiteral("Código"));
    campo(0, 1, 3, "DBEdit2", "NOME", QStringLiteral("Nome do Paciente"));
    campo(2, 0, 1, "DBEdit3", "NASCIMENTO", QStringLiteral("Nascimento"));
    campo(2, 1, 3, "DBEdit4", "ENDERECORESIDENCIAL", QStringLiteral("Endereço"));
    campo(4, 0, 1, "DBEdit5", "BAIRRORESIDENCIAL", QStringLiteral("Bairro"));
    campo(4, 1, 2, "DBEdit7", "CIDADERESIDENCIAL", QStringLiteral("Cidade"));
    combo(4, 3, "DBComboBox1", "ESTADORESIDENCIAL", QStringLiteral("Estado"), {});
    campo(6, 0, 1, "DBEdit8", "CEPRESIDENCIAL", QStringLiteral("CEP"));
    campo(6, 1, 1, "DBEdit9", "TELEFONERESIDENCIAL", QStringLiteral("Telefone"));
    campo(6, 2, 1, "DBEdit10", "CIC", QStringLiteral("C.P.F."));
    campo(6, 3, 1, "DBEdit11", "RG", QStringLiteral("R.G."));
    campo(8, 0, 2, "DBEdit12", "OBSEVACOES", QStringLiteral("Observações"));
    campo(8, 2, 1, "DBEdit13", "MICROAREA", QStringLiteral("Microárea"));
    campo(8, 3, 1, "DBEdit14", "FAMILIA", QStringLiteral("Família"));
    campo(10, 0, 1, "DBEdit15", "PESSOA", QStringLiteral("Pessoa"));
    campo(10, 1, 1, "DBEdit16", "COR", QStringLiteral("R/Cor"));
    combo(10, 2, "DBComboBox2", "SEXO", QStringLiteral("Sexo"), {QStringLiteral("MASCULINO"), QStringLiteral("FEMININO")});

    auto* auditoria = new QHBoxLayout;
    // Read-only display of who last changed the row, and when.
    auto texto = [&](const char* name, const char* field, const QString& caption) {
        auditoria->addWidget(new QLabel(caption, dados));
        auto* t = new ui::DBText(dados);
        t->setObjectName(QString::fromLatin1(name));
        t->setDataSource(ds);
        t->setDataField(QString::fromLatin1(field));
        auditoria->addWidget(t);
    };
    texto("DBText1", "RESPMUDANCA", QStringLiteral("Última alteração:"));
    texto("DBText2", "DATAMUDANCA", QStringLiteral("Data:"));
    texto("DBText3", "HORAMUDANCA", QStringLiteral("Hora:"));
    auditoria->addStretch();
    esquerda->addLayout(auditoria);
    esquerda->addStretch();

    auto* botoes = new QHBoxLayout;
    Novo = botao(dados, "Novo", QStringLiteral("&Novo"));
    Grava = botao(dados, "Grava", QStringLiteral("&Grava"));
    Cancela = botao(dados, "Cancela", QStringLiteral("&Cancela"));
    Exclui = botao(dados, "Exclui", QStringLiteral("E&xclui"));
    BitBtn14 = botao(dados, "BitBtn14", QStringLiteral("Agendar"));
    for (QPushButton* b : {Novo, Grava, Cancela, Exclui, BitBtn14}) botoes->addWidget(b);
    botoes->addStretch();
    esquerda->addLayout(botoes);

    auto* direita = new QVBoxLayout;
    raiz->addLayout(direita);
    Image1 = new QLabel(dados);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Fixed box, with the photo stretched to fill it whatever its proportions.
    Image1->setFixedSize(170, 200);
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);
    direita->addWidget(Image1);
    BitBtn8 = botao(dados, "BitBtn8", QStringLiteral("Busca a Foto"));
    BitBtn9 = botao(dados, "BitBtn9", QStringLiteral("Edita a Foto"));
    BitBtn7 = botao(dados, "BitBtn7", QStringLiteral("Exclui a Foto"));
    for (QPushButton* b : {BitBtn8, BitBtn9, BitBtn7}) direita->addWidget(b);
    direita->addStretch();
    TabbedNotebook1->addTab(dados, QStringLiteral("Dados Pessoais"));

    // ----- "Histórico": the medicine history, listed on request
    auto* historico = new QWidget;
    historico->setObjectName(QStringLiteral("TabPage1"));
    {
        auto* v = new QVBoxLayout(historico);
        auto* periodo = new QHBoxLayout;
        periodo->addWidget(new QLabel(QStringLiteral("Período: De"), historico));
        MaskEdit2 = new ui::MaskEdit(data::masks::Date, historico);
        MaskEdit2->setObjectName(QStringLiteral("MaskEdit2"));
        periodo->addWidget(MaskEdit2);
        periodo->addWidget(new QLabel(QStringLiteral("até"), historico));
        MaskEdit3 = new ui::MaskEdit(data::masks::Date, historico);
        MaskEdit3->setObjectName(QStringLiteral("MaskEdit3"));
        periodo->addWidget(MaskEdit3);
        periodo->addStretch();
        v->addLayout(periodo);
        DBGrid3 = lista(historico, "DBGrid3", DSQHistorico,
                        {{QStringLiteral("DATA"), QStringLiteral("Data")},
                         {QStringLiteral("HORA"), QStringLiteral("Hora")},
                         {QStringLiteral("NOME"), QStringLiteral("Medicamento")},
                         {QStringLiteral("LOTE"), QStringLiteral("Lote")},
                         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade")},
                         {QStringLiteral("OPERADOR"), QStringLiteral("Operador")}});
        v->addWidget(DBGrid3);
        auto* unidade = new QHBoxLayout;
        Label6 = new QLabel(QStringLiteral("Unidade:"), historico);
        Label6->setObjectName(QStringLiteral("Label6"));
        DBText6 = new ui::DBText(historico);
        DBText6->setObjectName(QStringLiteral("DBText6"));
        DBText6->setDataSource(DSQHistorico);
        DBText6->setDataField(QStringLiteral("UNIDADE"));
        unidade->addWidget(Label6);
        unidade->addWidget(DBText6);
        unidade->addStretch();
        v->addLayout(unidade);
        // The history list and its unit are hidden here and hidden again on every patient change.
        DBGrid3->hide();
        Label6->hide();
        DBText6->hide();
    }
    TabbedNotebook1->addTab(historico, QStringLiteral("Histórico"));

    // ----- "Saída de Medicamentos": the user's staged medicines
    auto* saida = new QWidget;
    saida->setObjectName(QStringLiteral("TabPage2"));
    {
        auto* v = new QVBoxLayout(saida);
        auto* data = new QHBoxLayout;
        data->addWidget(new QLabel(QStringLiteral("Data da Ocorrência"), saida));
        MaskEdit1 = new ui::MaskEdit(data::masks::Date, saida);
        MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
        data->addWidget(MaskEdit1);
        data->addStretch();
        v->addLayout(data);
        DBGrid2 = lista(saida, "DBGrid2", DSAuxMedicamentos,
                        {{QStringLiteral("DATA"), QStringLiteral("Data")},
                         {QStringLiteral("CODIGO"), QStringLiteral("Código")},
                         {QStringLiteral("NOME"), QStringLiteral("Medicamento")},
                         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade")}});
        DBGrid2->setFocusPolicy(Qt::NoFocus);
        v->addWidget(DBGrid2);
    }
    TabbedNotebook1->addTab(saida, QStringLiteral("Saída de Medicamentos"));

    // ----- "Exames" and "Consultas": requests of the patient
    const QVector<ui::GridColumn> colunasPedidos{{QStringLiteral("DATA"), QStringLiteral("Data")},
                                                 {QStringLiteral("HORA"), QStringLiteral("Hora")},
                                                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
                                                 {QStringLiteral("RESPONSAVEL"), QStringLiteral("Responsável")},
                                                 {QStringLiteral("UNIDADE"), QStringLiteral("Unidade")}};
    auto* exames = new QWidget;
    exames->setObjectName(QStringLiteral("TabPage3"));
    {
        auto* v = new QVBoxLayout(exames);
        // The exams and consultations grids share one dataset; carregaDoPaciente switches its
        // query between kExames and kConsultas as the page changes.
        DBGrid4 = lista(exames, "DBGrid4", Datacliente->DSExameConsulta, colunasPedidos);
        DBGrid4->setBoldBlueTitles(true);
        v->addWidget(DBGrid4);
        auto* h = new QHBoxLayout;
        BitBtn6 = botao(exames, "BitBtn6", QStringLiteral("&Cadastrar / Pesquisar"), ui::MrOk);
        BitBtn10 = botao(exames, "BitBtn10", QStringLiteral("&Alterar"));
        h->addWidget(BitBtn6);
        h->addWidget(BitBtn10);
        h->addStretch();
        v->addLayout(h);
    }
    TabbedNotebook1->addTab(exames, QStringLiteral("Exames"));

    auto* consultas = new QWidget;
    consultas->setObjectName(QStringLiteral("TabPage4"));
    {
        auto* v = new QVBoxLayout(consultas);
        DBGrid5 = lista(consultas, "DBGrid5", Datacliente->DSExameConsulta,
                        {{QStringLiteral("DATA"), QStringLiteral("DATA")},
                         {QStringLiteral("HORA"), QStringLiteral("HORA")},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
                         {QStringLiteral("RESPONSAVEL"), QStringLiteral("Responsável")},
                         {QStringLiteral("UNIDADE"), QStringLiteral("UNIDADE")}});
        v->addWidget(DBGrid5);
        auto* h = new QHBoxLayout;
        BitBtn16 = botao(consultas, "BitBtn16", QStringLiteral("&Cadastrar / Pesquisar"));
        BitBtn17 = botao(consultas, "BitBtn17", QStringLiteral("&Alterar"));
        h->addWidget(BitBtn16);
        h->addWidget(BitBtn17);
        h->addStretch();
        v->addLayout(h);
    }
    TabbedNotebook1->addTab(consultas, QStringLiteral("Consultas"));

    // ----- "Encaminhamentos", "Proc. Enfermagem", "Convênio"
    auto* encaminhamentos = new QWidget;
    encaminhamentos->setObjectName(QStringLiteral("TabPage5"));
    {
        auto* v = new QVBoxLayout(encaminhamentos);
        DBGrid6 = lista(encaminhamentos, "DBGrid6", Datacliente->DSEncaminhamentos,
                        {{QStringLiteral("DATA"), QStringLiteral("Data")},
                         {QStringLiteral("HORA"), QStringLiteral("Hora")},
                         {QStringLiteral("EXAME"), QStringLiteral("Motivo do Encaminhamento")},
                         {QStringLiteral("RESPONSAVEL"), QStringLiteral("Responsável")},
                         {QStringLiteral("UNIDADE"), QStringLiteral("Unidade")}});
        v->addWidget(DBGrid6);
        auto* h = new QHBoxLayout;
        BitBtn13 = botao(encaminhamentos, "BitBtn13", QStringLiteral("Imprimir &Protocolo"), ui::MrOk);
        h->addWidget(BitBtn13);
        h->addStretch();
        v->addLayout(h);
    }
    TabbedNotebook1->addTab(encaminhamentos, QStringLiteral("Encaminhamentos"));

    auto* enfermagem = new QWidget;
    enfermagem->setObjectName(QStringLiteral("TabPage6"));
    {
        auto* v = new QVBoxLayout(enfermagem);
        DBGrid7 = lista(enfermagem, "DBGrid7", Datacliente->DSProcEnfermagem,
                        {{QStringLiteral("PROCEDIMENTO"), QStringLiteral("PROCEDIMENTO")},
                         {QStringLiteral("DATA"), QStringLiteral("DATA")},
                         {QStringLiteral("RESPONSAVEL"), QStringLiteral("Responsável")},
                         {QStringLiteral("UNIDADE"), QStringLiteral("UNIDADE")}});
        v->addWidget(DBGrid7);
    }
    TabbedNotebook1->addTab(enfermagem, QStringLiteral("Proc. Enfermagem"));

    auto* convenio = new QWidget;
    convenio->setObjectName(QStringLiteral("TabPage7"));
    {
        auto* v = new QVBoxLayout(convenio);
        DBGrid9 = lista(convenio, "DBGrid9", Datacliente->DSPacConv,
                        {{QStringLiteral("MARCADOEM"), QStringLiteral("Marcação")},
                         {QStringLiteral("DATA"), QStringLiteral("Data")},
                         {QStringLiteral("HORA"), QStringLiteral("Hora")},
                         {QStringLiteral("NOMECONVENIO"), QStringLiteral("Convênio")},
                         {QStringLiteral("EXAMECONSULTA"), QStringLiteral("Exame / Consulta")}});
        v->addWidget(DBGrid9);
    }
    TabbedNotebook1->addTab(convenio, QStringLiteral("Convênio"));
    // Set before onChanging is installed, so showing the first page neither asks about changes nor
    // loads anything.
    TabbedNotebook1->setActivePage(DadosPessoais);

    // ----- the record pattern on the patients dataset
    m_botoes = new ui::RecordButtons(ds, Novo, Grava, Cancela, Exclui, this, false);
    m_botoes->setGrid(DBGrid1, true);
    m_botoes->setFirstControl(DBEdit1);
    m_botoes->savePrompt = u8(kSalvar);

    connect(Novo, &QPushButton::clicked, this, [this] { NovoClick(); });
    connect(Grava, &QPushButton::clicked, this, [this] { GravaClick(); });
    connect(Cancela, &QPushButton::clicked, this, [this] { CancelaClick(); });
    connect(Exclui, &QPushButton::clicked, this, [this] { ExcluiClick(); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { BitBtn8Click(); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
    connect(BitBtn14, &QPushButton::clicked, this, [this] { BitBtn14Click(); });
    // All three radios share one handler, which reads which of them is checked.
    for (QRadioButton* r : {RadioCota, RadioNome, RadioNasc})
        connect(r, &QRadioButton::clicked, this, [this] { RadioCotaClick(); });
    // Entering the search controls asks about pending changes under the Pesquisa rules.
    ui::onUserEnters({Edit1, RadioCota, RadioNome, RadioNasc}, [this] { Edit1Enter(); });
    // Enter in either search box is caught by eventFilter and runs the search.
    Edit1->installEventFilter(this);
    MaskEdit4->installEventFilter(this);
    // The handler always returns true, so the change is never refused; pending changes are asked
    // about and the new page loaded first.
    TabbedNotebook1->onChanging = [this](int nova) {
        TabbedNotebook1Change(nova);
        return true;
    };
    // Starts with no photo: only "Busca a Foto" is enabled.
    botoesFoto(false);
}

// ----- the page table -----------------------------------------------------

void TCadAss::montaPaginas()
{
    const QStringList titulos{QStringLiteral("Dados Pessoais"),   QStringLiteral("Histórico"),
                              QStringLiteral("Saída de Medicamentos"), QStringLiteral("Exames"),
                              QStringLiteral("Consultas"),        QStringLiteral("Encaminhamentos"),
                              QStringLiteral("Proc. Enfermagem"), QStringLiteral("Convênio")};
    // One entry per tab, each entry's index equal to its tab index.
    m_paginas.resize(NumeroDePaginas);
    for (int i = 0; i < NumeroDePaginas; ++i) {
        m_paginas[size_t(i)].indice = i;
        m_paginas[size_t(i)].titulo = titulos[i];
    }
    using P = Pergunta;
    // Pages that depend on a patient load nothing while the search found no one.
    auto listaVazia = [] { return Datacliente->TBPacientes->isEmpty(); };

    Pagina& dados = pagina(DadosPessoais);
    dados.dados = Datacliente->TBPacientes;
    dados.grava = [this] { GravaClick(); };
    dados.cancela = [this] { CancelaClick(); };
    // Personal data is asked about on every occasion, whichever page is showing.
    dados.aoSair = dados.aoPesquisar = dados.aoFechar = P::Sempre;

    // The history is searched on request by its own page.
    pagina(Historico).dados = QHistorico;

    Pagina& saida = pagina(SaidaMedicamentos);
    saida.dados = TBAuxMedicamentos;
    // Loaded by the user's code, not the patient's, and reopened on every visit.
    saida.carrega = [this] {
        TBAuxMedicamentos->close();
        TBAuxMedicamentos->paramByName(QStringLiteral("USUARIO")).setValue(usuarioCodigo());
        TBAuxMedicamentos->open();
    };

    Pagina& exames = pagina(Exames);
    exames.dados = Datacliente->TBExameConsulta;
    // Reloaded on every visit: unlike the pages below, it has no isActive check.
    exames.carrega = [this, listaVazia] {
        if (listaVazia()) return;
        abreSeFechado(ZCorpoClinico);
        carregaDoPaciente(Datacliente->TBExameConsulta, u8(kExames));
    };
    // Asked about on leaving or closing only while this page is the one showing, and always on a
    // search.
    exames.aoSair = P::QuandoVisivel;
    exames.aoPesquisar = P::Sempre;
    exames.aoFechar = P::QuandoVisivel;
    exames.fechaAoTrocarPaciente = exames.fechaAoFechar = true;

    Pagina& consultas = pagina(Consultas);
    // Shares TBExameConsulta with Exames, so perguntaPendentes asks once for both and runs the
    // save or cancel of each page whose ativa returns true.
    consultas.dados = Datacliente->TBExameConsulta;
    consultas.carrega = [this, listaVazia] {
        if (listaVazia()) return;
        abreSeFechado(ZCorpoClinico);
        abreSeFechado(TBTipoConsulta);
        carregaDoPaciente(Datacliente->TBExameConsulta, u8(kConsultas));
    };
    consultas.aoSair = P::QuandoVisivel;
    consultas.aoPesquisar = P::Sempre;
    consultas.aoFechar = P::QuandoVisivel;
    consultas.fechaAoTrocarPaciente = consultas.fechaAoFechar = true;

    // These three keep what their dataset holds (the ten newest rows, or
    // all of them) until the patient changes or the window closes.
    Pagina& enc = pagina(Encaminhamentos);
    enc.dados = Datacliente->TBEncaminhamentos;
    enc.carrega = [this, listaVazia] {
        // An already open dataset is kept as it is; only a patient change or the window closing
        // closes it, and the next visit then reloads it.
        if (listaVazia() || Datacliente->TBEncaminhamentos->isActive()) return;
        abreSeFechado(ZLocalEncaminhamento);
        carregaDoPaciente(Datacliente->TBEncaminhamentos, u8(kEncaminhamentos));
    };
    enc.aoSair = P::QuandoVisivel;
    enc.aoPesquisar = P::Sempre;
    enc.aoFechar = P::Sempre;
    enc.fechaAoTrocarPaciente = enc.fechaAoFechar = true;

    Pagina& pe = pagina(ProcEnfermagem);
    pe.dados = Datacliente->TBProcEnfermagem;
    pe.carrega = [this, listaVazia] {
        if (listaVazia() || Datacliente->TBProcEnfermagem->isActive()) return;
        carregaDoPaciente(Datacliente->TBProcEnfermagem, u8(kProcEnfermagem));
    };
    pe.aoSair = P::QuandoVisivel;
    pe.fechaAoTrocarPaciente = true;  // a pending record is dropped then; closing leaves it

    Pagina& conv = pagina(Convenio);
    conv.dados = Datacliente->TBPacConv;
    conv.carrega = [this, listaVazia] {
        if (listaVazia() || Datacliente->TBPacConv->isActive()) return;
        abreSeFechado(TBConvenios);
        carregaDoPaciente(Datacliente->TBPacConv, u8(kPacConv));
    };
    conv.aoFechar = P::Sempre;  // leaving the page keeps a booking pending
    conv.fechaAoTrocarPaciente = conv.fechaAoFechar = true;

    // Until a page has its own buttons, saving and dropping are the
    // dataset's own.
    for (Pagina& p : m_paginas) {
        DataSet* d = p.dados;
        if (!d) continue;
        if (!p.editando) p.editando = [d] { return d->isEditing(); };
        if (!p.grava) p.grava = [d] { d->post(); };
        if (!p.cancela) p.cancela = [d] { d->cancel(); };
        // With no ativa of its own, a page always counts as active in a shared group.
        if (!p.ativa) p.ativa = [] { return true; };
    }
}

void TCadAss::abreSeFechado(DataSet* ds)
{
    // Leaves an open lookup as it is, so it is not queried again on every visit.
    if (!ds->isActive()) ds->open();
}

void TCadAss::carregaDoPaciente(DataSet* ds, const QString& sql)
{
    // Closed first because both the command text and the parameter change; PACIENTE gets an empty
    // string when the patients list is closed.
    ds->close();
    ds->setCommandText(sql);
    ds->paramByName(QStringLiteral("PACIENTE")).setValue(codigoAtual());
    ds->open();
}

void TCadAss::carregaPagina(int indice)
{
    // Indices out of range and a closed patients list load nothing.
    if (indice < 0 || indice >= NumeroDePaginas) return;
    if (!Datacliente->TBPacientes->isActive()) return;
    const Pagina& p = pagina(indice);
    if (p.carrega) p.carrega();
}

// Asks "Deseja salvar as alterações ?" about every page that has unsaved
// changes and is asked about on this occasion, in page order. Pages sharing a
// dataset are asked about once; the answer then runs the save (or cancel) of
// each of them whose buttons are enabled.
void TCadAss::perguntaPendentes(Ocasiao ocasiao, int paginaVisivel)
{
    auto vale = [&](const Pagina& p) {
        // Picks the rule for the occasion; Fechamento uses aoFechar.
        const Pergunta r = ocasiao == Ocasiao::TrocaDePagina ? p.aoSair
                           : ocasiao == Ocasiao::Pesquisa    ? p.aoPesquisar
                                                             : p.aoFechar;
        // QuandoVisivel counts only for the page passed in as visible, which on a page change is
        // the page being left.
        return r == Pergunta::Sempre || (r == Pergunta::QuandoVisivel && p.indice == paginaVisivel);
    };
    std::vector<DataSet*> perguntados;
    for (Pagina& p : m_paginas) {
        if (!p.dados || !vale(p)) continue;
        // A dataset already asked about during this call is skipped, even when a later page
        // sharing it would qualify.
        if (std::find(perguntados.begin(), perguntados.end(), p.dados) != perguntados.end()) continue;
        if (!p.editando()) continue;
        perguntados.push_back(p.dados);
        std::vector<Pagina*> grupo;
        for (Pagina& q : m_paginas) {
            // The group includes p itself, together with every later or earlier page on the same
            // dataset that counts on this occasion.
            if (q.dados == p.dados && vale(q)) grupo.push_back(&q);
        }
        // Yes is the default button; an exception from a save propagates to the caller.
        const int resposta = ui::messageDlg(u8(kSalvar), ui::MsgKind::Confirmation, ui::MbYes | ui::MbNo, ui::MbYes);
        for (Pagina* q : grupo) {
            // The ativa check applies only to shared datasets; a page alone always gets its save
            // or cancel.
            if (grupo.size() > 1 && !q->ativa()) continue;
            if (resposta == ui::MbYes) q->grava();
            else q->cancela();
        }
    }
}

void TCadAss::TabbedNotebook1Change(int novaPagina)
{
    // Asks about the page still showing, then loads the new one.
    perguntaPendentes(Ocasiao::TrocaDePagina, TabbedNotebook1->currentIndex());
    carregaPagina(novaPagina);
}

void TCadAss::Edit1Enter()
{
    perguntaPendentes(Ocasiao::Pesquisa, TabbedNotebook1->currentIndex());
}

// ----- showing and closing -------------------------------------------------

void TCadAss::formShow()
{
    // The base showing runs first.
    ui::Form::formShow();
    FormShow();
}

void TCadAss::FormShow()
{
    DataSet* pacientes = Datacliente->TBPacientes;
    // The list is opened again here after closing it in register mode.
    if (!pacientes->isActive()) pacientes->open();

    const QDate hoje = sys::today();
    const QString formato = QStringLiteral("dd/MM/yyyy");
    MaskEdit1->setValue(hoje.toString(formato));
    // The history period defaults to the 180 days up to today, for example from 2 July of one year
    // to 29 December when today is 29 December.
    MaskEdit2->setValue(hoje.addDays(-180).toString(formato));
    MaskEdit3->setValue(hoje.toString(formato));

    // Rights: only an exact "Y" allows.
    auto direito = [](const char* flag) { return core::direitos::concedido(QString::fromLatin1(flag)); };
    // The exam and consultation buttons are re-enabled on every showing from the rights held at
    // that moment.
    const bool exames = direito("EXAMES");
    BitBtn6->setEnabled(exames);
    BitBtn10->setEnabled(exames);
    const bool consultas = direito("CONSULTAS");
    BitBtn16->setEnabled(consultas);
    BitBtn17->setEnabled(consultas);

    // A row being edited keeps whatever is in the box.
    if (!pacientes->isEditing()) carregaFoto();
    m_botoes->update();

    // Focus goes to whichever search box is visible.
    QWidget* busca = Edit1->isHidden() ? static_cast<QWidget*>(MaskEdit4) : Edit1;
    busca->setFocus(Qt::OtherFocusReason);
}

bool TCadAss::canClose() { return FormClose(); }

bool TCadAss::FormClose()
{
    // The user's staged medicines go. When they cannot, the error is shown
    // and the window stays as it was, nothing asked and nothing closed.
    if (!apagaMedicamentosSeparados()) return false;

    // Unsaved changes. A save that fails keeps the window open as it was.
    try {
        // Every page counting at closing is asked about, the visible one included; any exception
        // from a save is shown and the window stays open.
        perguntaPendentes(Ocasiao::Fechamento, TabbedNotebook1->currentIndex());
    } catch (...) {
        ui::showCurrentException();
        return false;
    }

    // The lookups and the datasets of pages marked fechaAoFechar are closed only once closing is
    // certain.
    for (DataSet* ds : m_listasFechadasAoFechar) ds->close();
    for (const Pagina& p : m_paginas) {
        if (p.fechaAoFechar && p.dados) p.dados->close();
    }
    // As the register the list is opened again at the next showing; as the
    // picker it stays on the chosen patient for the caller.
    if (BitBtn14->isHidden()) Datacliente->TBPacientes->close();
    return true;
}

bool TCadAss::apagaMedicamentosSeparados()
{
    try {
        // Closed first if a previous run left it open.
        if (QExec->isActive()) QExec->close();
        Datacliente->IniciaTransacao(*QExec);
        // The staged rows are deleted by user code inside their own transaction; any failure is
        // shown and rolled back, and the window then refuses to close.
        QExec->paramByName(QStringLiteral("USUARIO")).setValue(usuarioCodigo());
        QExec->execute();
    } catch (...) {
        ui::showCurrentException();
        Datacliente->DesfazTransacao(*QExec);
        return false;
    }
    // A commit that fails is told and rolled back there.
    return Datacliente->FinalizaTransacao(*QExec);
}

void TCadAss::mostraCadastro()
{
    // A hidden "Agendar" button marks register mode; FormClose then closes the patients list, and
    // the modal result is ignored.
    BitBtn14->hide();
    ui::showModal(this);
}

bool TCadAss::selecionaPaciente()
{
    // True only when BitBtn14Click ended the window with MrYes; closing in any other way gives
    // false.
    BitBtn14->show();
    return ui::showModal(this) == ui::MrYes;
}

// ----- keys --------------------------------------------------------------

bool TCadAss::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in either search box runs the search and is consumed; every other event goes on to the
    // base form.
    if (event->type() == QEvent::KeyPress && (watched == Edit1 || watched == MaskEdit4)) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (ui::isEnterKey(k)) {
            Edit1KeyPress();
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// ----- search ----------------------------------------------------------------

void TCadAss::RadioCotaClick()
{
    // Birth-date mode swaps the text box for the date mask, then focuses whichever is now visible.
    const bool nasc = RadioNasc->isChecked();
    Edit1->setVisible(!nasc);
    MaskEdit4->setVisible(nasc);
    (nasc ? static_cast<QWidget*>(MaskEdit4) : Edit1)->setFocus(Qt::OtherFocusReason);
}

void TCadAss::Edit1KeyPress()
{
    const bool nasc = RadioNasc->isChecked();
    // An empty text is refused only when searching by code or name; in birth-date mode the date in
    // the mask is checked instead.
    if (Edit1->text().isEmpty() && !nasc) {
        ui::messageDlg(u8(kNadaDigitado), ui::MsgKind::Error);
        Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    std::optional<QDate> nascimento;
    if (nasc) {
        // A date that cannot be read gives an empty optional, so the search stops before the list
        // is touched.
        nascimento = data::typedDate(MaskEdit4->fullText());
        if (!nascimento) {
            ui::messageDlg(data::kDataInvalida, ui::MsgKind::Error);
            return;
        }
    }

    DataSet* pacientes = Datacliente->TBPacientes;
    // The shared patients dataset is closed before its query is replaced, so the previous search's
    // rows are gone whatever the outcome.
    pacientes->close();
    if (nasc) {
        pacientes->setCommandText(u8(kPorNascimento));
        pacientes->paramByName(QStringLiteral("NASCIMENTO")).setValue(*nascimento);
    } else if (RadioCota->isChecked()) {
        pacientes->setCommandText(u8(kPorCodigo));
        pacientes->paramByName(QStringLiteral("CODIGO")).setValue(Edit1->text());
    } else {
        pacientes->setCommandText(u8(kPorNome));
        pacientes->paramByName(QStringLiteral("NOME")).setValue(Edit1->text());
    }
    pacientes->open();

    // With matches, focus moves to the list; without them, a message is shown and focus returns to
    // the visible search box.
    if (!pacientes->isEmpty()) {
        DBGrid1->setFocus(Qt::OtherFocusReason);
        return;
    }
    ui::messageDlg(u8(kNenhumPaciente), ui::MsgKind::Information);
    (Edit1->isHidden() ? static_cast<QWidget*>(MaskEdit4) : Edit1)->setFocus(Qt::OtherFocusReason);
}

// ----- record ----------------------------------------------------------------

bool TCadAss::numeracaoAutomatica() const
{
    // Only an exact "Y" turns numbering on; an inactive or empty settings table, or a missing
    // field, turns it off.
    DataSet* padrao = Datacliente->TBPadrao;
    if (!padrao->isActive() || padrao->isEmpty()) return false;
    const data::Field* f = padrao->findField(QStringLiteral("AUTOINCREMENTO"));
    return f && f->asString() == QLatin1String("Y");
}

// Reopened on every call to read the current maximum: a maximum of 1041 proposes 1042, and no
// patients (read as 0) proposes 1.
qint64 TCadAss::proximoCodigo()
{
    PesqCodigo->close();
    PesqCodigo->open();
    const qint64 maximo = PesqCodigo->fieldByName(QStringLiteral("MAXIMO"))->asLargeInt();  // none: 0
    PesqCodigo->close();
    return maximo + 1;
}

// Writing "N" makes numeracaoAutomatica return false from then on, for every later new patient.
void TCadAss::desligaNumeracao()
{
    DataSet* padrao = Datacliente->TBPadrao;
    if (!padrao->isActive() || padrao->isEmpty()) return;
    padrao->edit();
    padrao->fieldByName(QStringLiteral("AUTOINCREMENTO"))->setAsString(QStringLiteral("N"));
    padrao->post();
}

void TCadAss::DBEdit1Change()
{
    // Outside editing, changes made by moving between rows leave the buttons alone.
    if (Datacliente->TBPacientes->isEditing()) m_botoes->setEditingLook(true);
}

void TCadAss::NovoClick()
{
    m_botoes->novo();  // editing state, a new row, the focus in "Código"
    // When the proposal fails, the new row stays open with no proposed code and only a message is
    // shown.
    if (numeracaoAutomatica()) {
        try {
            const qint64 codigo = proximoCodigo();
            Datacliente->TBPacientes->fieldByName(QStringLiteral("CODIGO"))->setAsString(QString::number(codigo));
        } catch (...) {
            PesqCodigo->close();
            ui::showMessage(u8(kFalhaCodigo));
        }
    }
    // Focus ends in "Código" whether or not a code was proposed.
    DBEdit1->setFocus(Qt::OtherFocusReason);
}

void TCadAss::GravaClick()
{
    DataSet* pacientes = Datacliente->TBPacientes;
    // Nothing is saved unless the row is being inserted or edited.
    if (!pacientes->isEditing()) return;
    emit pacientes->updateRecord();  // the focused control's text first
    data::Field* codigo = pacientes->fieldByName(QStringLiteral("CODIGO"));
    // The code as it was before any renumbering, kept for the message.
    const QString antigo = codigo->asString();
    QString novo;

    // Another workstation may have taken the proposed code meanwhile.
    if (pacientes->state() == data::DataSetState::Insert && numeracaoAutomatica()) {
        std::optional<qint64> proximo;
        try {
            // A failing query only leaves proximo empty; PesqCodigo is closed in case the read
            // stopped midway.
            proximo = proximoCodigo();
        } catch (...) {
            PesqCodigo->close();
        }
        if (proximo) {
            // For example, 1042 was proposed, another station then saved 1042, and the maximum now
            // gives 1043: the code becomes 1043 and novo records it. A code that is no whole
            // number throws here.
            if (codigoInteiro(antigo) != *proximo) {
                novo = QString::number(*proximo);
                codigo->setAsString(novo);
            }
        } else {
            // Numbering cannot be computed here (codes that are no numbers):
            // the site stops numbering and the code is saved as typed.
            desligaNumeracao();
        }
    }

    // The data module reports a row the database refuses; the renumbering
    // is told only when the patient was really saved.
    bool recusado = false;
    // The current handler is saved and wrapped to record a refusal, then restored on both the
    // normal and the exception path.
    const auto original = pacientes->onReconcileError;
    pacientes->onReconcileError = [&recusado, original](DataSet& d, const data::UpdateError& e, data::UpdateKind k) {
        recusado = true;
        // Without an earlier handler the refused row is cancelled.
        return original ? original(d, e, k) : data::ReconcileAction::Cancel;
    };
    try {
        m_botoes->grava();
    } catch (...) {
        pacientes->onReconcileError = original;
        throw;
    }
    pacientes->onReconcileError = original;

    m_botoes->update();
    // The saved patient is shown as any patient becoming current is: a new
    // patient's code (or a changed one) has its own photo, or none.
    if (!pacientes->isEditing()) {
        // Only once the save ended editing; a refused row still being edited keeps its banner and
        // photo.
        mostraAniversario();
        carregaFoto();
    }
    // The renumbering message appears only when the code changed and the database accepted the
    // row.
    if (!novo.isEmpty() && !recusado) {
        ui::showMessage(QStringLiteral("O paciente foi gravado com o código ") + novo +
                        QStringLiteral(" porque uma outra máquina na rede utilizou o código ") + antigo +
                        QStringLiteral(" primeiro que você!!!"));
    }
}

// Both delegate to the record buttons, which act on the patients dataset.
void TCadAss::CancelaClick() { m_botoes->cancela(); }

void TCadAss::ExcluiClick() { m_botoes->exclui(); }

// ----- the current patient ---------------------------------------------------

QString TCadAss::codigoAtual() const
{
    // Empty when the list is closed or has no CODIGO; carregaDoPaciente and the photo lookups then
    // use that empty code.
    DataSet* pacientes = Datacliente->TBPacientes;
    if (!pacientes->isActive()) return {};
    const data::Field* f = pacientes->findField(QStringLiteral("CODIGO"));
    return f ? f->asString() : QString();
}

// A null QVariant when no user row is current or its code is null; the user-based queries then
// bind null.
QVariant TCadAss::usuarioCodigo() const
{
    DataSet* f = Datacliente->TBFuncionarios;
    if (!f->isActive() || f->isEmpty()) return {};
    const data::Field* codigo = f->findField(QStringLiteral("CODIGO"));
    return codigo && !codigo->isNull() ? codigo->value() : QVariant();
}

// Reads back the width that mostraAniversario sets.
bool TCadAss::aniversarioVisivel() const { return DBGrid1->width() == kListaEstreita; }

void TCadAss::mostraAniversario()
{
    DataSet* pacientes = Datacliente->TBPacientes;
    // A patient without a birth date has no birthday.
    bool aniversario = false;
    if (pacientes->isActive()) {
        const data::Field* f = pacientes->findField(QStringLiteral("NASCIMENTO"));
        if (f && !f->isNull()) {
            const QDate nascimento = f->asDate();
            const QDate hoje = sys::today();
            // Year ignored: a 29 February birth date matches only on a 29 February.
            aniversario = nascimento.month() == hoje.month() && nascimento.day() == hoje.day();
        }
    }
    // Only the list's width changes; the banner itself never moves.
    DBGrid1->resize(aniversario ? kListaEstreita : kListaLarga, DBGrid1->height());
}

void TCadAss::DBEdit6Change()
{
    DataSet* pacientes = Datacliente->TBPacientes;
    // The banner updates even while a row is edited, since the code text changes when a new row
    // starts.
    mostraAniversario();

    // The pages follow the patient.
    for (const Pagina& p : m_paginas) {
        // Closing here makes the isActive checks in the pages' loaders fail, so each page reloads
        // for the new patient.
        if (p.fechaAoTrocarPaciente && p.dados && p.dados->isActive()) p.dados->close();
    }
    // Goes through TabbedNotebook1Change, so the visible page is asked about under the page-change
    // rules before it reloads.
    if (!pacientes->isEditing()) TabbedNotebook1Change(TabbedNotebook1->currentIndex());

    DBGrid3->hide();
    Label6->hide();
    DBText6->hide();

    if (!pacientes->isEditing()) carregaFoto();
}

// ----- photo -----------------------------------------------------------------

void TCadAss::botoesFoto(bool temFoto)
{
    // Exactly one state: only "Busca a Foto" without a photo, only edit and delete with one.
    BitBtn8->setEnabled(!temFoto);
    BitBtn9->setEnabled(temFoto);
    BitBtn7->setEnabled(temFoto);
}

void TCadAss::mostraFoto(const QString& arquivo)
{
    try {
        // An unreadable image empties the box instead of keeping the previous one.
        Image1->setPixmap(QPixmap::fromImage(core::leImagem(arquivo)));
    } catch (const core::ErroImagem&) {
        Image1->clear();
    }
}

void TCadAss::carregaFoto()
{
    const QString pasta = core::fotos::pasta();
    // The photo found comes first; otherwise the buttons are reset and the placeholder is shown.
    const QString foto = core::fotos::localizaFoto(pasta, core::fotos::basePaciente(codigoAtual()));
    if (!foto.isEmpty()) {
        botoesFoto(true);
        mostraFoto(foto);
        return;
    }
    botoesFoto(false);
    const QString nada = core::fotos::placeholder(pasta);
    // Without a placeholder the box is emptied rather than keep another
    // patient's photo.
    if (!nada.isEmpty()) mostraFoto(nada);
    else Image1->clear();
}

void TCadAss::BitBtn8Click()
{
    // The callback runs with the captured file, showing it and switching the buttons.
    core::TCapFoto::executa(this, core::fotos::Paciente, [this](const QString& arquivo) {
        mostraFoto(arquivo);
        botoesFoto(true);
    });
}

void TCadAss::BitBtn9Click()
{
    const QString pasta = core::fotos::pasta();
    const QString base = core::fotos::basePaciente(codigoAtual());
    // Without a patient code no file is opened.
    if (base.isEmpty()) return;
    // A .bmp is preferred; without one, an existing .jpg is opened, and when neither exists the
    // path a .jpg would have is opened.
    const QString bmp = core::fotos::localiza(pasta, base + QStringLiteral(".bmp"));
    if (!bmp.isEmpty()) {
        sys::openFile(bmp);
        return;
    }
    const QString jpg = core::fotos::localiza(pasta, base + QStringLiteral(".jpg"));
    sys::openFile(!jpg.isEmpty() ? jpg : core::fotos::caminho(pasta, base + QStringLiteral(".jpg")));
}

void TCadAss::BitBtn7Click()
{
    // Any answer other than No goes on to delete.
    if (ui::messageDlg(u8(kExcluiFoto), ui::MsgKind::Confirmation, ui::MbYes | ui::MbNo) == ui::MbNo) return;
    const QString pasta = core::fotos::pasta();
    const QString foto = core::fotos::localizaFoto(pasta, core::fotos::basePaciente(codigoAtual()));
    // The buttons and the box are reset whether or not a file was found.
    if (!foto.isEmpty()) QFile::remove(foto);
    botoesFoto(false);
    const QString nada = core::fotos::placeholder(pasta);
    if (!nada.isEmpty()) mostraFoto(nada);
    else Image1->clear();
}

// ----- picker ------------------------------------------------------------------

void TCadAss::BitBtn14Click()
{
    // An empty list keeps the picker open with a message; otherwise MrYes makes selecionaPaciente
    // return true.
    if (Datacliente->TBPacientes->isEmpty()) {
        ui::showMessage(u8(kNenhumSelecionado));
        return;
    }
    setModalResult(ui::MrYes);
}

}  // namespace vitaro::patients
