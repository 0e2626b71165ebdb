#include "trips/FVeiculos.h"

#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/FormManager.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordButtons.h"
#include "data/UDatacliente.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::trips {

using data::Datacliente;
using dataset::DataSet;

TVeiculos* Veiculos = nullptr;

namespace {

const QString kDescricao = QStringLiteral("GroupBox2");

const QString kChegadaAntesDaSaida = QStringLiteral("A chegada é anterior à saída!!! Verifique as datas e horas da viagem.");

// Whether the trip arrives before it departs: by date, and on the same
// day by time when both times are given. A trip without an arrival date
// (or without a departure date) is left as typed.
bool chegadaAntesDaSaida(const DataSet& ds)
{
    const dataset::Field* dataSaida = ds.fieldByName(QStringLiteral("DATASAIDA"));
    const dataset::Field* dataChegada = ds.fieldByName(QStringLiteral("DATACHEGADA"));
    if (dataSaida->isNull() || dataChegada->isNull()) return false;
    if (dataChegada->asDate() != dataSaida->asDate()) return dataChegada->asDate() < dataSaida->asDate();
    const dataset::Field* horaSaida = ds.fieldByName(QStringLiteral("HORARIOSAIDA"));
    const dataset::Field* horaChegada = ds.fieldByName(QStringLiteral("HORARIOCHEGADA"));
    return !horaSaida->isNull() && !horaChegada->isNull() && horaChegada->asTime() < horaSaida->asTime();
}

ui::RecordWindowDef definicao()
{
    ui::RecordWindowDef d;
    d.objectName = QStringLiteral("Veiculos");
    d.caption = QStringLiteral("Cadastro de Veículos");
    d.source = Datacliente->DSVeiculos;
    d.nameField = QStringLiteral("MARCA");
    d.nameCaption = QStringLiteral("Marca");
    d.columns = {{QStringLiteral("CODIGO"), QStringLiteral("CÓDIGO"), 70}, {QStringLiteral("MARCA"), QStringLiteral("MARCA"), 220}};
    d.listHeight = 300;
    d.listWidth = 320;
    d.fieldsBeside = true;
    d.groups = {{kDescricao, QStringLiteral("Descrição")}};
    auto campo = [](const char* nome, const char* coluna, const char* rotulo, int linha, int col, int span = 1) {
        return ui::RecordField(QString::fromLatin1(nome), QString::fromLatin1(coluna), QString::fromUtf8(rotulo), linha,
                               col, span, ui::RecordField::Edit, kDescricao);
    };
    d.fields = {campo("DBEdit1", "MARCA", "Marca", 0, 0),
                campo("DBEdit2", "PLACA", "Placa", 0, 1),
                campo("DBEdit3", "DOCUMENTACAO", "Documentação", 2, 1),
                campo("DBEdit4", "PNEUS", "Pneus", 4, 0),
                campo("DBEdit5", "EXTINTOR", "Extintor (Última troca)", 4, 1),
                campo("DBEdit6", "OLEO", "Óleo (Última Troca)", 6, 0),
                campo("DBEdit7", "REVISAO", "Revisão (Última Data)", 6, 1),
                campo("DBEdit8", "OXIGENIO", "Oxigênio", 8, 0),
                campo("DBEdit9", "STEP", "Step", 8, 1),
                campo("DBEdit10", "TRIANGULO", "Triângulo", 10, 0),
                campo("DBEdit11", "CHAVEDERODA", "Chave de Roda", 10, 1),
                campo("DBEdit12", "MACACO", "Macaco", 12, 0),
                campo("DBEdit13", "PRIMSOCORROS", "Prim. Socorros", 12, 1),
                campo("DBEdit14", "OBSERVACAO", "Observação", 14, 0, 2)};
    d.buttonPrefix = QStringLiteral("Btn");
    d.buttonCaptions = {QStringLiteral("&Novo"), QStringLiteral("&Grava"), QStringLiteral("&Cancela"),
                        QStringLiteral("E&xclui")};
    d.extraButtons = {{QStringLiteral("BitBtn1"), QStringLiteral("Histórico de Viagens")}};
    d.closeName = QStringLiteral("BtnFechar");
    d.closeCaption = QStringLiteral("&Fechar");
    d.buttonColumns = 2;
    d.listDisabledWhileEditing = true;
    d.asksToSave = true;
    return d;
}

}  // namespace

TVeiculos::TVeiculos(QWidget* parent) : ui::RecordWindow(definicao(), parent)
{
    if (!Veiculos) Veiculos = this;
    connect(this, &QObject::destroyed, [] { Veiculos = nullptr; });

    // "Situação": the situations offered, other text typed freely.
    QGridLayout* grade = groupGrid(kDescricao);
    for (int c = 0; c < 2; ++c) grade->setColumnMinimumWidth(c, 180);
    auto* rotulo = new QLabel(QStringLiteral("Situação"), grade->parentWidget());
    DBComboBox1 = new ui::DBComboBox(grade->parentWidget());
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->setListOnly(false);
    DBComboBox1->setItems({QStringLiteral("Disponível"), QStringLiteral("Em Viagem"), QStringLiteral("No Conserto"),
                           QStringLiteral("Outros")});
    DBComboBox1->setDataSource(Datacliente->DSVeiculos);
    DBComboBox1->setDataField(QStringLiteral("CONDICAO"));
    rotulo->setBuddy(DBComboBox1);
    grade->addWidget(rotulo, 2, 0);
    grade->addWidget(DBComboBox1, 3, 0);
    connect(DBComboBox1, &QComboBox::currentIndexChanged, this, [this] { fieldChanged(); });
    connect(DBComboBox1, &QComboBox::editTextChanged, this, [this] { fieldChanged(); });

    BitBtn1 = button(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, &TVeiculos::BitBtn1Click);
    connect(Datacliente->DSVeiculos, &dataset::DataSource::stateChanged, this, &TVeiculos::historicoDisponivel);
    connect(Datacliente->DSVeiculos, &dataset::DataSource::dataChanged, this, &TVeiculos::historicoDisponivel);
    historicoDisponivel();
    finish();
    // The whole checklist beside the list: the layout's own size, which a
    // small screen's cap on adjustSize would cut.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(layout()->totalSizeHint());
}

QVariant TVeiculos::veiculoAtual() const
{
    DataSet* ds = dataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) return {};
    const dataset::Field* codigo = ds->fieldByName(QStringLiteral("CODIGO"));
    return codigo->isNull() ? QVariant() : codigo->value();
}

void TVeiculos::historicoDisponivel()
{
    // Only a saved vehicle has a history.
    DataSet* ds = dataSet();
    BitBtn1->setEnabled(ds && ds->state() == dataset::DataSetState::Browse && !veiculoAtual().isNull());
}

void TVeiculos::BitBtn1Click() { ui::FormManager::instance().open(QStringLiteral("THistoricoViagem")); }

// ---------------------------------------------------------------- history

THistoricoViagem::THistoricoViagem(QWidget* parent) : ui::Form(parent), m_dados(this)
{
    setObjectName(QStringLiteral("HistoricoViagem"));
    setWindowTitle(QStringLiteral("Histórico de Viagens"));
    setFixedFrame();
    m_veiculo = Veiculos ? Veiculos->veiculoAtual() : QVariant();
    dataset::DataSource* fonte = Datacliente->DSSaidaVeiculos;

    TBFuncionarios = m_dados.dataset(QStringLiteral("TBFuncionarios"),
                                     QStringLiteral("SELECT CODIGO, NOME FROM FUNCIONARIOS ORDER BY NOME COLLATE PT_BR"));
    auto* dsFuncionarios = new dataset::DataSource(TBFuncionarios, this);
    dsFuncionarios->setObjectName(QStringLiteral("DSFuncionarios"));

    auto* raiz = new QVBoxLayout(this);
    auto* cima = new QHBoxLayout;
    raiz->addLayout(cima);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(fonte);
    DBGrid1->setColumns({{QStringLiteral("DATASAIDA"), QStringLiteral("DATA"), 80},
                         {QStringLiteral("ORIGEM"), QStringLiteral("ORIGEM"), 160},
                         {QStringLiteral("DESTINO"), QStringLiteral("DESTINO"), 160}});
    DBGrid1->setMinimumSize(440, 200);
    cima->addWidget(DBGrid1, 1);

    auto* lado = new QVBoxLayout;
    cima->addLayout(lado);
    BtnNovo = ui::makeButton(this, QStringLiteral("BtnNovo"), QStringLiteral("&Novo"));
    BtnGrava = ui::makeButton(this, QStringLiteral("BtnGrava"), QStringLiteral("&Grava"));
    BtnCancela = ui::makeButton(this, QStringLiteral("BtnCancela"), QStringLiteral("&Cancela"));
    BtnExclui = ui::makeButton(this, QStringLiteral("BtnExclui"), QStringLiteral("E&xclui"));
    for (QPushButton* b : {BtnNovo, BtnGrava, BtnCancela, BtnExclui}) lado->addWidget(b);
    auto* periodo = new QGroupBox(QStringLiteral("Período de Apuração"), this);
    periodo->setObjectName(QStringLiteral("GroupBox1"));
    auto* p = new QGridLayout(periodo);
    MaskEdit1 = new ui::MaskEdit(dataset::masks::Date, periodo);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit2 = new ui::MaskEdit(dataset::masks::Date, periodo);
    MaskEdit2->setObjectName(QStringLiteral("MaskEdit2"));
    p->addWidget(new QLabel(QStringLiteral("De"), periodo), 0, 0);
    p->addWidget(MaskEdit1, 0, 1);
    p->addWidget(new QLabel(QStringLiteral("até"), periodo), 1, 0);
    p->addWidget(MaskEdit2, 1, 1);
    BitBtn1 = ui::makeButton(periodo, QStringLiteral("BitBtn1"), QStringLiteral("Exibir Histórico"));
    p->addWidget(BitBtn1, 2, 0, 1, 2);
    lado->addWidget(periodo);
    lado->addStretch(1);

    auto* origem = new QGroupBox(QStringLiteral("Origem"), this);
    origem->setObjectName(QStringLiteral("GroupBox2"));
    auto* go = new QGridLayout(origem);
    DBEdit1 = ui::addCaptionedEdit(go, origem, 0, 0, 1, QStringLiteral("DBEdit1"), fonte, QStringLiteral("ORIGEM"), QStringLiteral("Cidade"));
    DBEdit2 = ui::addCaptionedEdit(go, origem, 0, 1, 1, QStringLiteral("DBEdit2"), fonte, QStringLiteral("DATASAIDA"), QStringLiteral("Data da Saída"));
    DBEdit3 = ui::addCaptionedEdit(go, origem, 0, 2, 1, QStringLiteral("DBEdit3"), fonte, QStringLiteral("HORARIOSAIDA"), QStringLiteral("Hora da Saída"));
    DBEdit4 = ui::addCaptionedEdit(go, origem, 0, 3, 1, QStringLiteral("DBEdit4"), fonte, QStringLiteral("KMSAIDA"), QStringLiteral("Km (Saída)"));
    raiz->addWidget(origem);
    auto* destino = new QGroupBox(QStringLiteral("Destino"), this);
    destino->setObjectName(QStringLiteral("GroupBox3"));
    auto* gd = new QGridLayout(destino);
    DBEdit5 = ui::addCaptionedEdit(gd, destino, 0, 0, 1, QStringLiteral("DBEdit5"), fonte, QStringLiteral("DESTINO"), QStringLiteral("Cidade"));
    DBEdit6 = ui::addCaptionedEdit(gd, destino, 0, 1, 1, QStringLiteral("DBEdit6"), fonte, QStringLiteral("DATACHEGADA"), QStringLiteral("Data (Chegada)"));
    DBEdit7 = ui::addCaptionedEdit(gd, destino, 0, 2, 1, QStringLiteral("DBEdit7"), fonte, QStringLiteral("HORARIOCHEGADA"), QStringLiteral("Hora (Chegada)"));
    raiz->addWidget(destino);
    auto* baixo = new QGridLayout;
    auto* rotulo = new QLabel(QStringLiteral("Motorista"), this);
    DBLookupComboBox1 = new ui::DBLookupComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setDataSource(fonte);
    DBLookupComboBox1->setDataField(QStringLiteral("MOTORISTA"));
    DBLookupComboBox1->setListSource(dsFuncionarios);
    DBLookupComboBox1->setKeyField(QStringLiteral("CODIGO"));
    DBLookupComboBox1->setListField(QStringLiteral("NOME"));
    DBLookupComboBox1->setDropDownRows(4);
    rotulo->setBuddy(DBLookupComboBox1);
    baixo->addWidget(rotulo, 0, 0);
    baixo->addWidget(DBLookupComboBox1, 1, 0);
    DBEdit8 = ui::addCaptionedEdit(baixo, this, 0, 1, 1, QStringLiteral("DBEdit8"), fonte, QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"));
    raiz->addLayout(baixo);

    m_botoes = new ui::RecordButtons(fonte, BtnNovo, BtnGrava, BtnCancela, BtnExclui, this);
    m_botoes->setGrid(DBGrid1, true);
    m_botoes->setFirstControl(DBEdit1);
    m_botoes->afterNovo = [] {
        DataSet* ds = Datacliente->TBSaidaVeiculos;
        const QDate hoje = system::now().date();
        ds->fieldByName(QStringLiteral("DATACHEGADA"))->setValue(hoje);
        ds->fieldByName(QStringLiteral("DATASAIDA"))->setValue(hoje);
    };
    m_botoes->beforeGrava = [this] {
        DataSet* ds = Datacliente->TBSaidaVeiculos;
        if (chegadaAntesDaSaida(*ds)) {
            ui::messageDlg(kChegadaAntesDaSaida, ui::MsgKind::Error);
            return false;
        }
        // A trip departing outside the period shown is saved all the same,
        // after a warning; boxes that hold no date warn of nothing.
        const dataset::Field* saida = ds->fieldByName(QStringLiteral("DATASAIDA"));
        const std::optional<QDate> de = dataset::typedDate(MaskEdit1->fullText());
        const std::optional<QDate> ate = dataset::typedDate(MaskEdit2->fullText());
        if (!saida->isNull() && ((de && *de > saida->asDate()) || (ate && *ate < saida->asDate()))) {
            ui::messageDlg(QStringLiteral("Seu registro de histórico será gravado, mas não poderá ser visualizado por "
                                          "estar fora do período de apuração. Para visualizá-lo redefina o período de "
                                          "apuração!!!"),
                           ui::MsgKind::Warning);
        }
        ds->fieldByName(QStringLiteral("VEICULO"))->setValue(m_veiculo);
        return true;
    };
    m_botoes->afterGrava = [](bool) {
        // The list of the last "Exibir Histórico" again, with the trip's key.
        DataSet* ds = Datacliente->TBSaidaVeiculos;
        if (ds->isActive()) ds->refresh();
    };

    connect(BitBtn1, &QPushButton::clicked, this, &THistoricoViagem::BitBtn1Click);
    for (ui::DBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7, DBEdit8})
        connect(e, &QLineEdit::textChanged, m_botoes, &ui::RecordButtons::update);
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::picked, m_botoes, &ui::RecordButtons::update);

    // Opening: the drivers, the last seven days and today.
    TBFuncionarios->open();
    const QDate hoje = system::now().date();
    MaskEdit1->setText(hoje.addDays(-7).toString(QStringLiteral("dd/MM/yyyy")));
    MaskEdit2->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    BitBtn1Click();
}

void THistoricoViagem::BitBtn1Click()
{
    DataSet* ds = Datacliente->TBSaidaVeiculos;
    // A trip being typed is saved or dropped as the user says, never lost
    // by the list closing under it; Esc keeps it pending, the list as it is.
    m_botoes->askSave();
    if (ds->isEditing()) return;
    ds->close();
    const auto [de, ate] = dataset::requiredPeriod(MaskEdit1->fullText(), MaskEdit2->fullText(), dataset::kPeriodoInvertido);
    ds->setCommandText(QStringLiteral("SELECT * FROM SAIDAVEICULOS WHERE (DATASAIDA BETWEEN :DE AND :ATE) AND "
                                      "(VEICULO = :VEICULO) ORDER BY DataSaida, HorarioSaida"));
    ds->paramByName(QStringLiteral("DE")).setValue(de);
    ds->paramByName(QStringLiteral("ATE")).setValue(ate);
    ds->paramByName(QStringLiteral("VEICULO")).setValue(m_veiculo);
    ds->open();
}

bool THistoricoViagem::canClose()
{
    if (!ui::guarded([this] { m_botoes->askSave(); })) return false;
    return !Datacliente->TBSaidaVeiculos->isEditing() && ui::Form::canClose();
}

void THistoricoViagem::formClose()
{
    ui::guarded([this] {
        Datacliente->TBSaidaVeiculos->close();
        TBFuncionarios->close();
    });
    ui::Form::formClose();
}

}  // namespace vitaro::trips
