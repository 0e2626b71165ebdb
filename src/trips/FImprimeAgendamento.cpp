#include "trips/FImprimeAgendamento.h"

#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DataControls.h"
#include "core/Direitos.h"
#include "trips/FAgendamento.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Modal.h"
#include "platform/report/Preview.h"
#include "platform/report/Columns.h"
#include "core/Relatorios.h"
#include "platform/report/Report.h"
#include "data/UDatacliente.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vitaro::trips {

using dataset::DataSet;
using report::Band;
using report::BandType;
using report::arial;

TImprimeAgendamento::TImprimeAgendamento(QWidget* parent) : ui::Form(parent), m_dados(this)
{
    setObjectName(QStringLiteral("ImprimeAgendamento"));
    setWindowTitle(QStringLiteral("Seleção de Impressão"));
    setFixedFrame();

    TBVeiculos = m_dados.dataset(QStringLiteral("TBVeiculos"),
                                 QStringLiteral("SELECT CODIGO, MARCA FROM VEICULOS ORDER BY MARCA COLLATE PT_BR"));
    auto* dsVeiculos = new dataset::DataSource(TBVeiculos, this);
    dsVeiculos->setObjectName(QStringLiteral("DSVeiculos"));
    TBAgendamento = m_dados.dataset(QStringLiteral("TBAgendamento"), QStringLiteral("SELECT * FROM AuxAgendamento"));

    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Opções de Impressão"), this);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(grupo);
    RadioButton1 = new QRadioButton(QStringLiteral("Todos os Pacientes"), grupo);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Somente os Pacientes do Carro"), grupo);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    DBLookupComboBox1 = new ui::DBLookupComboBox(grupo);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(dsVeiculos);
    DBLookupComboBox1->setKeyField(QStringLiteral("CODIGO"));
    DBLookupComboBox1->setListField(QStringLiteral("MARCA"));
    MaskEdit1 = new ui::MaskEdit(dataset::masks::Time, grupo);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit2 = new ui::MaskEdit(dataset::masks::Time, grupo);
    MaskEdit2->setObjectName(QStringLiteral("MaskEdit2"));
    g->addWidget(RadioButton1, 0, 0, 1, 4);
    g->addWidget(RadioButton2, 1, 0, 1, 2);
    g->addWidget(DBLookupComboBox1, 1, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Faixa de Horário de Saída: Entre"), grupo), 2, 0);
    g->addWidget(MaskEdit1, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("e"), grupo), 2, 2);
    g->addWidget(MaskEdit2, 2, 3);
    raiz->addWidget(grupo);

    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    BitBtn1 = ui::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Imprimir"), ui::MrOk);
    linha->addWidget(BitBtn1);
    raiz->addLayout(linha);

    connect(RadioButton1, &QRadioButton::clicked, this, &TImprimeAgendamento::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TImprimeAgendamento::RadioButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TImprimeAgendamento::BitBtn1Click);

    TBVeiculos->open();
    const QString agora = system::now().time().toString(QStringLiteral("hh:mm"));
    MaskEdit1->setText(agora);
    MaskEdit2->setText(agora);
    RadioButton1Click();
    criaRelatorio();
}

TImprimeAgendamento::~TImprimeAgendamento() = default;

void TImprimeAgendamento::RadioButton1Click()
{
    const bool carro = RadioButton2->isChecked();
    DBLookupComboBox1->setEnabled(carro);
    MaskEdit1->setEnabled(carro);
    MaskEdit2->setEnabled(carro);
}

void TImprimeAgendamento::criaRelatorio()
{
    m_report = std::make_unique<report::Report>(QStringLiteral("QuickRep1"));
    QuickRep1 = m_report.get();
    QuickRep1->title = QStringLiteral("Relatório de Pacientes para Viagens");
    QuickRep1->dataSet = TBAgendamento;
    QuickRep1->pageSetup.paper = QPageSize::A4;
    QuickRep1->pageSetup.orientation = QPageLayout::Landscape;
    const double largura = QuickRep1->pageSetup.printableRect().width();
    const int esquerda = Qt::AlignLeft | Qt::AlignVCenter;

    report::PageHeader cab;
    cab.title = QStringLiteral("Relatório de Pacientes para Viagens");
    cab.titleFont = arial(16, true);
    Band* topo = core::relatorios::cabecalho(*QuickRep1, cab);
    const double y = topo->height;
    topo->addLabel({0, y, largura / 2, 6}, QStringLiteral("Data das Viagens:"), arial(12, true), esquerda,
                   QStringLiteral("QRLabelDataViagens"))
        ->onPrint = [this](report::TextElement&, QString& t) { t = m_dataViagens; };
    auto* carro = topo->addLabel({largura / 2, y, largura / 2, 6}, QStringLiteral("Carro:"), arial(12, true),
                                 Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("QRLabelCarro"));
    carro->onPrint = [this](report::TextElement&, QString& t) { t = m_soCarro ? m_carro : QString(); };
    topo->height = y + 8;
    topo->frame.top = topo->frame.bottom = true;

    Band* titulos = QuickRep1->addBand(BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1"));
    titulos->frame.bottom = true;
    Band* detalhe = QuickRep1->addBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    report::addColumns(titulos, detalhe, TBAgendamento,
                       {{"HORA", "Hora Saída", 0, 28, "hh:mm"},
                        {"HORACONSULTA", "Consulta", 28, 28, "hh:mm"},
                        {"PACIENTE", "Paciente", 56, 110},
                        {"DESTINO", "Destino", 166, largura - 166}});

    Band* resumo = QuickRep1->addBand(BandType::Summary, 9, QStringLiteral("SummaryBand1"));
    resumo->frame.top = resumo->frame.bottom = true;
    resumo->addLabel({0, 2, 40, 5}, QStringLiteral("Total de Pacientes:"), arial(10, true), esquerda,
                     QStringLiteral("QRLabelTotal"));
    resumo->addCount({40, 2, 30, 5}, arial(10), esquerda, QStringLiteral("QRExprTotal"));
}

void TImprimeAgendamento::BitBtn1Click()
{
    TBAgendamento->close();
    // The board's date; the user's rows; for one car, its make and the
    // range of departure times, all bound as values.
    const QString textoData = Agendamento ? Agendamento->textoData() : QString();
    const QDate dia = dataset::requiredDate(textoData);
    m_soCarro = RadioButton2->isChecked();
    QString sql = QStringLiteral("SELECT * FROM AuxAgendamento WHERE (Data = :DATA) AND (Usuario = :USUARIO)");
    QTime de, ate;
    if (m_soCarro) {
        // The car chosen, else the first in make order.
        if (DBLookupComboBox1->keyValue().isNull()) TBVeiculos->first();
        const dataset::Field* marca = TBVeiculos->isEmpty() ? nullptr : TBVeiculos->fieldByName(QStringLiteral("MARCA"));
        m_carro = QStringLiteral("Carro: ") + (marca ? marca->asString() : QString());
        de = dataset::requiredTime(MaskEdit1->fullText());
        ate = dataset::requiredTime(MaskEdit2->fullText());
        sql += QStringLiteral(" AND (CARRO = :CARRO) AND (HORA BETWEEN :HORAINICIAL AND :HORAFINAL)");
        TBAgendamento->setCommandText(sql + QStringLiteral(" ORDER BY Hora, Destino COLLATE PT_BR, Paciente COLLATE PT_BR"));
        TBAgendamento->paramByName(QStringLiteral("CARRO")).setValue(marca ? marca->value() : QVariant());
        TBAgendamento->paramByName(QStringLiteral("HORAINICIAL")).setValue(de);
        TBAgendamento->paramByName(QStringLiteral("HORAFINAL")).setValue(ate);
    } else {
        TBAgendamento->setCommandText(sql + QStringLiteral(" ORDER BY Hora, Destino COLLATE PT_BR, Paciente COLLATE PT_BR"));
    }
    TBAgendamento->paramByName(QStringLiteral("DATA")).setValue(dia);
    TBAgendamento->paramByName(QStringLiteral("USUARIO")).setValue(core::direitos::codigoUsuario());
    TBAgendamento->open();
    m_dataViagens = QStringLiteral("Data das viagens: ") + textoData;
    report::preview(*QuickRep1);
}

}  // namespace vitaro::trips
