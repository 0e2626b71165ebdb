#include "platform/ui/Form.h"
#include "patients/FRelPacientes.h"

#include "platform/report/Columns.h"

#include "platform/ui/FormManager.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "data/UDatacliente.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vitaro::patients {

using dataset::DataSet;
using dataset::FieldType;
using report::arial;
using report::Band;
using report::BandType;
using report::SysData;

TRelPacientes* RelPacientes = nullptr;

namespace {

const QString kSelectPacientes =
    QStringLiteral("SELECT CODIGO, NOME, ENDERECORESIDENCIAL, BAIRRORESIDENCIAL, NASCIMENTO FROM PACIENTES");

// The columns of the list, millimetres from the left margin of an A4 page
// (190 mm between the margins).
const report::Column kColunas[] = {
    {"CODIGO", "Código", 0, 33},
    {"NOME", "Nome", 33, 58},
    {"ENDERECORESIDENCIAL", "Endereço", 91, 49},
    {"BAIRRORESIDENCIAL", "Bairro", 140, 28},
    {"NASCIMENTO", "Nascimento", 168, 22, "dd/mm/yyyy"},
};

}  // namespace

TRelPacientes::TRelPacientes(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("RelPacientes"));
    setWindowTitle(QStringLiteral("Relatório de Pacientes"));
    setFixedFrame();
    setKeepHiddenOnClose(true);
    if (!RelPacientes) RelPacientes = this;

    auto* raiz = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("Ordem do Relatório"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grupo = new QVBoxLayout(GroupBox1);
    RadioButton1 = new QRadioButton(QStringLiteral("Código do Paciente"), GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Nome do Paciente"), GroupBox1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setChecked(true);
    grupo->addWidget(RadioButton1);
    grupo->addWidget(RadioButton2);
    raiz->addWidget(GroupBox1);

    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("&Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    linha->addWidget(BitBtn1);
    raiz->addLayout(linha);
    connect(BitBtn1, &QPushButton::clicked, this, &TRelPacientes::BitBtn1Click);

    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
    ui::centerOnScreen(this);

    DPSelect = data::Datacliente->criaProvider(QStringLiteral("DPSelect"));
    Q = new DataSet(this, QStringLiteral("Q"));
    Q->setProvider(DPSelect.get());
    Q->declareField({QStringLiteral("CODIGO"), FieldType::String, 20});
    Q->fieldSettings(QStringLiteral("CODIGO")).required = true;
    Q->declareField({QStringLiteral("NOME"), FieldType::String, 40});
    Q->declareField({QStringLiteral("ENDERECORESIDENCIAL"), FieldType::String, 40});
    Q->declareField({QStringLiteral("BAIRRORESIDENCIAL"), FieldType::String, 25});
    Q->declareField({QStringLiteral("NASCIMENTO"), FieldType::Date});
    Q->beforeOpen = [this](DataSet& ds) { QBeforeOpen(ds); };

    criaRelatorio();
}

TRelPacientes::~TRelPacientes()
{
    if (RelPacientes == this) RelPacientes = nullptr;
}

void TRelPacientes::criaRelatorio()
{
    m_report = std::make_unique<report::Report>(QStringLiteral("QuickRep1"));
    QuickRep1 = m_report.get();
    QuickRep1->title = QStringLiteral("Relatório de Pacientes");
    QuickRep1->dataSet = Q;
    QuickRep1->pageSetup.paper = QPageSize::A4;
    QuickRep1->pageSetup.orientation = QPageLayout::Portrait;

    const QFont legenda = arial(10, true);
    const QFont texto = arial(10);
    const int esquerda = Qt::AlignLeft | Qt::AlignVCenter;

    // Page header, on every page: date and time on the left, the title in the
    // middle, the page number on the right.
    Band* cab = QuickRep1->addBand(BandType::PageHeader, 16, QStringLiteral("PageHeaderBand1"));
    cab->addLabel({0, 1, 12, 5}, QStringLiteral("Data:"), legenda, esquerda, QStringLiteral("QRLabelData"));
    cab->addSysData({12, 1, 28, 5}, SysData::Date, {}, texto, esquerda, QStringLiteral("QRSysDataData"));
    cab->addLabel({0, 7, 12, 5}, QStringLiteral("Hora:"), legenda, esquerda, QStringLiteral("QRLabelHora"));
    cab->addSysData({12, 7, 28, 5}, SysData::Time, {}, texto, esquerda, QStringLiteral("QRSysDataHora"));
    cab->addLabel({45, 2, 100, 8}, QStringLiteral("Relatório de Pacientes"), arial(14, true),
                  Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("QRLabelTitulo"));
    cab->addLabel({160, 1, 16, 5}, QStringLiteral("Página:"), legenda, esquerda, QStringLiteral("QRLabelPagina"));
    cab->addSysData({176, 1, 14, 5}, SysData::PageNumber, {}, texto, esquerda, QStringLiteral("QRSysDataPagina"));

    // Column titles and one detail line per patient, in the same columns.
    Band* titulos = QuickRep1->addBand(BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1"));
    Band* detalhe = QuickRep1->addBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    report::addColumns(titulos, detalhe, Q, kColunas);

    // The number of patients listed.
    Band* resumo = QuickRep1->addBand(BandType::Summary, 9, QStringLiteral("SummaryBand1"));
    resumo->addLabel({0, 3, 36, 5}, QStringLiteral("Total de Pacientes:"), legenda, esquerda,
                     QStringLiteral("QRLabelTotal"));
    resumo->addCount({36, 3, 30, 5}, texto, esquerda, QStringLiteral("QRExprTotal"));
}

QString TRelPacientes::selectText() const
{
    return kSelectPacientes + (RadioButton1->isChecked() ? QStringLiteral(" ORDER BY CODIGO")
                                                : QStringLiteral(" ORDER BY NOME COLLATE PT_BR"));
}

void TRelPacientes::QBeforeOpen(DataSet& ds) { data::Datacliente->abrebanco(ds); }

void TRelPacientes::BitBtn1Click()
{
    Q->close();
    Q->setCommandText(selectText());
    Q->open();
    report::preview(*QuickRep1);
}

void registerRelPacientes()
{
    ui::FormManager::instance().registerForm(
        QStringLiteral("TRelPacientes"), [] { return RelPacientes = new TRelPacientes; }, ui::Opening::OneInstance);
}

}  // namespace vitaro::patients
