#include "patients/FConsulta.h"

#include "patients/Cadastro.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "patients/PaginaHistorico.h"
#include "platform/ui/Pages.h"
#include "platform/ui/SearchFrame.h"
#include "platform/system/Text.h"
#include "platform/dataset/TextSearch.h"
#include "data/UDatacliente.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vitaro::patients {

using data::Datacliente;
using dataset::DataSet;

namespace {

const char* const kDiagnosticos = "Caso tenha incluído algum diagnóstico do CID 10 nesta sessão, você deverá "
                                  "apagá-los manualmente !!!";
const char* const kSalvarConsulta = "Salvar alterações ?";
const char* const kExclusao = "Confirma a exclusão ?";
// CID10.DESCRICAO holds 300 characters: the search box takes as many.
constexpr int kTamanhoDescricao = 300;

QPushButton* botao(QWidget* parent, const char* name, const QString& caption, int modalResult = ui::MrNone)
{
    return ui::makeButton(parent, QString::fromLatin1(name), caption, modalResult);
}

ui::DBText* campo(QWidget* parent, const char* name, dataset::DataSource* fonte, const char* coluna)
{
    auto* t = new ui::DBText(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setDataSource(fonte);
    t->setDataField(QString::fromLatin1(coluna));
    return t;
}

ui::DBGrid* lista(QWidget* parent, const char* name, dataset::DataSource* fonte, const QVector<ui::GridColumn>& colunas)
{
    auto* g = new ui::DBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSource(fonte);
    g->setColumns(colunas);
    return g;
}

// Shows a window of the consultation modally; it frees itself afterwards.
template <class W>
void mostra(W* janela)
{
    QPointer<W> w(janela);
    ui::showModal(w);
    if (w) w->deleteLater();
}

}  // namespace

std::optional<CodigoPsf> codigoPsf(const QString& codigo)
{
    if (codigo.size() < 7) return std::nullopt;
    const QString marcas = QString(codigo[0]) + codigo[3] + codigo[6];
    if (marcas.toUpper() != QLatin1String("FMP")) return std::nullopt;
    return CodigoPsf{codigo.mid(1, 2), codigo.mid(4, 2), codigo.mid(7, 2)};
}

// ----- TConsulta -------------------------------------------------------------

TConsulta::TConsulta(TCadAss& janela, QWidget* parent) : ui::Form(parent), m_janela(janela)
{
    setObjectName(QStringLiteral("Consulta"));
    setWindowTitle(QStringLiteral("Consulta"));
    setFixedFrame();
    dataset::DataSource* texto = Datacliente->DSConsultas;
    dataset::DataSource* pedido = Datacliente->DSExameConsulta;

    auto* v = new QVBoxLayout(this);
    auto* dados = new QGroupBox(this);
    auto* g = new QGridLayout(dados);
    DBTextPaciente = campo(dados, "DBTextPaciente", texto, "PACIENTE");
    DBTextPeso = campo(dados, "DBTextPeso", pedido, "PESO");
    DBTextAltura = campo(dados, "DBTextAltura", pedido, "ALTURA");
    DBTextPressao = campo(dados, "DBTextPressao", pedido, "PRESSAO");
    DBTextData = campo(dados, "DBTextData", pedido, "DATA");
    g->addWidget(new QLabel(QStringLiteral("Paciente:"), dados), 0, 0);
    g->addWidget(DBTextPaciente, 0, 1, 1, 7);
    int coluna = 0;
    for (auto [rotulo, valor] : {std::pair{"Peso:", DBTextPeso}, {"Altura:", DBTextAltura},
                                 {"Pressão:", DBTextPressao}, {"Data:", DBTextData}}) {
        g->addWidget(new QLabel(QString::fromUtf8(rotulo), dados), 1, coluna++);
        g->addWidget(valor, 1, coluna++);
    }
    v->addWidget(dados);

    auto* meio = new QHBoxLayout;
    auto* prontuario = new QVBoxLayout;
    prontuario->addWidget(new QLabel(QStringLiteral("Prontuário da Consulta:"), this));
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(texto);
    DBMemo1->setDataField(QStringLiteral("CONSULTA"));
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo1->setMinimumSize(460, 220);
    prontuario->addWidget(DBMemo1, 1);
    meio->addLayout(prontuario, 1);

    GroupBox2 = new QGroupBox(QStringLiteral("PSF"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* psf = new QGridLayout(GroupBox2);
    int linha = 0;
    for (auto [rotulo, nome, destino] : {std::tuple{"Família........", "Label11", &Label11},
                                         {"Microárea....", "Label12", &Label12},
                                         {"Pessoa........", "Label13", &Label13}}) {
        auto* valor = new QLabel(QStringLiteral("00"), GroupBox2);
        valor->setObjectName(QString::fromLatin1(nome));
        *destino = valor;
        psf->addWidget(new QLabel(QString::fromUtf8(rotulo), GroupBox2), linha, 0);
        psf->addWidget(valor, linha++, 1);
    }
    auto* lado = new QVBoxLayout;
    lado->addWidget(GroupBox2);
    lado->addStretch(1);
    meio->addLayout(lado);
    v->addLayout(meio, 1);

    v->addWidget(new QLabel(QStringLiteral("Diagnóstico da Consulta (CID-10)"), this));
    DBGrid1 = lista(this, "DBGrid1", Datacliente->DSConsultaCID10,
                    {{QStringLiteral("CID10"), QStringLiteral("Descrição do CID-10"), 560}});
    DBGrid1->setMinimumHeight(120);
    v->addWidget(DBGrid1);
    auto* itens = new QHBoxLayout;
    Novo = botao(this, "Novo", QStringLiteral("&Incluir novo item no CID-10"));
    Exclui = botao(this, "Exclui", QStringLiteral("E&xcluir o item selecionado do CID-10"));
    itens->addWidget(Novo);
    itens->addWidget(Exclui);
    itens->addStretch(1);
    v->addLayout(itens);

    auto* rodape = new QHBoxLayout;
    GravaConsulta = botao(this, "GravaConsulta", QStringLiteral("&Gravar a consulta"));
    CancelaConsulta = botao(this, "CancelaConsulta", QStringLiteral("&Sair sem gravar"), ui::MrCancel);
    BitBtn1 = botao(this, "BitBtn1", QStringLiteral("Detalhes..."));
    rodape->addWidget(GravaConsulta);
    rodape->addWidget(CancelaConsulta);
    rodape->addStretch(1);
    rodape->addWidget(BitBtn1);
    v->addLayout(rodape);

    connect(GravaConsulta, &QPushButton::clicked, this, &TConsulta::GravaConsultaClick);
    connect(CancelaConsulta, &QPushButton::clicked, this, &TConsulta::CancelaConsultaClick);
    connect(Novo, &QPushButton::clicked, this, &TConsulta::NovoClick);
    connect(Exclui, &QPushButton::clicked, this, &TConsulta::ExcluiClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TConsulta::BitBtn1Click);
    FormCreate();
    ui::centerOnScreen(this);
}

void TConsulta::FormCreate()
{
    const std::optional<CodigoPsf> psf = codigoPsf(m_janela.codigoAtual());
    GroupBox2->setVisible(psf.has_value());
    if (!psf) return;
    Label11->setText(psf->familia);
    Label12->setText(psf->microarea);
    Label13->setText(psf->pessoa);
}

void TConsulta::GravaConsultaClick()
{
    DataSet* ds = Datacliente->TBConsultas;
    const int recusas = Datacliente->recusas();
    if (ds->isEditing()) ds->post();
    // A text the database refused is no recorded consultation.
    if (Datacliente->recusas() != recusas || ds->isEmpty()) return;
    endModal(ui::MrOk);
}

void TConsulta::CancelaConsultaClick()
{
    DataSet* ds = Datacliente->TBConsultas;
    if (ds->isEditing()) ds->cancel();
    ui::messageDlg(system::u8(kDiagnosticos), ui::MsgKind::Information);
}

bool TConsulta::canClose()
{
    if (Datacliente->TBConsultas->isEditing()) {
        const int resposta = ui::askSaveChanges(system::u8(kSalvarConsulta));
        // Esc or the close box: the window stays, the text typed with it.
        if (resposta == ui::MbCancel) return false;
        if (resposta == ui::MbYes) Datacliente->TBConsultas->post();
        else CancelaConsultaClick();
    }
    // Closed by its title bar the window answers Cancel, whatever was saved.
    return ui::Form::canClose();
}

void TConsulta::NovoClick() { mostra(new TCadCid10(this)); }

void TConsulta::ExcluiClick()
{
    DataSet* ds = Datacliente->TBConsultaCID10;
    if (!ds->isActive() || ds->isEmpty()) return;
    if (!ui::confirm(system::u8(kExclusao))) return;
    const int recusas = Datacliente->recusas();
    ds->deleteRecord();
    // Refused (another workstation deleted it meanwhile): the list is read
    // again, so that it shows the diagnoses as stored.
    if (Datacliente->recusas() != recusas) ds->refresh();
}

void TConsulta::BitBtn1Click() { mostra(new TVisualizacao(m_janela, this)); }

// ----- TCadCid10 -------------------------------------------------------------

QString TCadCid10::textoPesquisa()
{
    return QStringLiteral("SELECT DESCRICAO FROM CID10 WHERE ") +
           dataset::sqlContains(QStringLiteral("DESCRICAO"), QStringLiteral("TEXTO"), kTamanhoDescricao) +
           QStringLiteral(" ORDER BY DESCRICAO COLLATE PT_BR");
}

TCadCid10::TCadCid10(QWidget* parent) : ui::Form(parent), m_dados(this, QStringLiteral("DPCID10"))
{
    setObjectName(QStringLiteral("CadCid10"));
    setWindowTitle(QStringLiteral("Diagnóstico da Consulta (CID-10)"));
    setFixedFrame();
    Q = m_dados.dataset(QStringLiteral("Q"), textoPesquisa());
    Q->params().declare(QStringLiteral("TEXTO"), dataset::FieldType::String);
    Q->declareField({QStringLiteral("DESCRICAO"), dataset::FieldType::String, kTamanhoDescricao});
    auto* fonte = new dataset::DataSource(Q, this);

    auto* v = new QVBoxLayout(this);
    DBGrid3 = lista(this, "DBGrid3", fonte, {{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição dos items da pesquisa"), 640}});
    DBGrid3->setMinimumSize(680, 300);
    v->addWidget(DBGrid3, 1);
    auto* grupo = new QGroupBox(QStringLiteral("Pesquisa CID-10"), this);
    auto* h = new QHBoxLayout(grupo);
    h->addWidget(new QLabel(QStringLiteral("Texto da pesquisa"), grupo));
    Edit1 = new QLineEdit(grupo);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(kTamanhoDescricao);
    h->addWidget(Edit1, 1);
    BitBtn3 = botao(grupo, "BitBtn3", QStringLiteral("Pesquisar"));
    BitBtn4 = botao(grupo, "BitBtn4", QStringLiteral("Adicionar o Item Pesquisado"));
    BitBtn5 = botao(grupo, "BitBtn5", QStringLiteral("&Fechar"));
    for (QPushButton* b : {BitBtn3, BitBtn4, BitBtn5}) h->addWidget(b);
    v->addWidget(grupo);

    connect(BitBtn3, &QPushButton::clicked, this, &TCadCid10::BitBtn3Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TCadCid10::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TCadCid10::BitBtn4Click);
    connect(DBGrid3, &ui::DBGrid::rowDoubleClicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, &QWidget::close);
    onShow = [this] { Edit1->setFocus(Qt::OtherFocusReason); };
    ui::centerOnScreen(this);
}

void TCadCid10::BitBtn3Click()
{
    if (!ui::acceptSearchText(Edit1)) return;  // the results shown stay
    Q->close();
    // An empty text matches the whole catalogue.
    Q->paramByName(QStringLiteral("TEXTO")).setValue(Edit1->text().isNull() ? QStringLiteral("") : Edit1->text());
    Q->open();
}

void TCadCid10::BitBtn4Click()
{
    if (!Q->isActive() || Q->isEmpty()) return;
    DataSet* pedido = Datacliente->TBExameConsulta;
    if (!pedido->isActive() || pedido->isEmpty()) return;
    DataSet* ds = Datacliente->TBConsultaCID10;
    ds->append();
    ds->fieldByName(QStringLiteral("NUMEROCONSULTA"))->setValue(pedido->fieldByName(QStringLiteral("SEQUENCIAL"))->value());
    ds->fieldByName(QStringLiteral("CID10"))->setValue(Q->fieldByName(QStringLiteral("DESCRICAO"))->value());
    ds->post();
}

// ----- TVisualizacao ---------------------------------------------------------

TVisualizacao::TVisualizacao(TCadAss& janela, QWidget* parent) : ui::Form(parent), m_janela(janela)
{
    setObjectName(QStringLiteral("Visualizacao"));
    setWindowTitle(QStringLiteral("Visualização de encaminhamentos e históricos"));
    setFixedFrame();

    auto* v = new QVBoxLayout(this);
    auto* escolha = new QHBoxLayout;
    RadioButton1 = new QRadioButton(QStringLiteral("Visualizar Encaminhamentos"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Visualizar histórico de medicamentos"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    escolha->addWidget(RadioButton1);
    escolha->addWidget(RadioButton2);
    escolha->addStretch(1);
    v->addLayout(escolha);

    listas = new QStackedWidget(this);
    DBGrid2 = lista(listas, "DBGrid2", Datacliente->DSEncaminhamentos,
                    {{QStringLiteral("DATA"), QStringLiteral("DATA")},
                     {QStringLiteral("EXAME"), QStringLiteral("EXAME"), 260},
                     {QStringLiteral("OBSERVACAO"), QStringLiteral("OBSERVAÇÃO"), 300}});
    DBGrid1 = lista(listas, "DBGrid1", janela.DSQHistorico,
                    {{QStringLiteral("DATA"), QStringLiteral("DATA")},
                     {QStringLiteral("HORA"), QStringLiteral("HORA")},
                     {QStringLiteral("NOME"), QStringLiteral("NOME"), 300},
                     {QStringLiteral("QUANTIDADE"), QStringLiteral("QUANTIDADE")}});
    listas->addWidget(DBGrid2);
    listas->addWidget(DBGrid1);
    listas->setMinimumSize(700, 320);
    v->addWidget(listas, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    BitBtn1 = botao(this, "BitBtn1", QStringLiteral("&Fechar"));
    rodape->addWidget(BitBtn1);
    v->addLayout(rodape);

    connect(RadioButton1, &QRadioButton::clicked, this, &TVisualizacao::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TVisualizacao::RadioButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    move(0, 0);
}

void TVisualizacao::RadioButton1Click()
{
    if (RadioButton1->isChecked()) {
        listas->setCurrentWidget(DBGrid2);
        return;
    }
    if (auto* historico = qobject_cast<PaginaHistorico*>(m_janela.paginas()->page(TCadAss::Historico)))
        historico->BitBtn5Click();
    listas->setCurrentWidget(DBGrid1);
}

}  // namespace vitaro::patients
