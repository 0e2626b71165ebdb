#include "patients/FPesqConsultas.h"

#include "platform/system/Clock.h"
#include "platform/report/Columns.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/report/Preview.h"
#include "core/Relatorios.h"
#include "platform/report/Report.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vitaro::patients {

using dataset::DataSet;
using dataset::FieldType;
using report::Band;
using report::BandType;

namespace {

const char* const kConsultas =
    "SELECT E.SEQUENCIAL, E.DATA, E.HORA, P.NOME PACIENTE, C.NOME MEDICO, T.NOME CONSULTA FROM EXAMESECONSULTAS E "
    "LEFT JOIN PACIENTES P ON (E.PACIENTE = P.CODIGO) LEFT JOIN TIPOSDECONSULTAS T ON (E.CODIGOCONSULTA = T.CODIGO) "
    "LEFT JOIN CORPOCLINICO C ON (E.MEDICO = C.CODIGO) WHERE (E.CATEGORIA = 'C') AND (E.DATA = :DATA)";

// Fills a drop-down list with the names of a list, in its order.
void preenche(QComboBox* combo, DataSet* lista)
{
    combo->clear();
    const int nome = lista->fieldByName(QStringLiteral("NOME"))->index();
    for (int i = 0; i < lista->recordCount(); ++i) combo->addItem(lista->valueAt(i, nome).toString());
    if (combo->count() > 0) combo->setCurrentIndex(0);
}

// The list's row of the chosen name (the first of equal names).
void localiza(DataSet* lista, const QString& nome)
{
    if (!nome.isEmpty()) lista->locate(QStringLiteral("NOME"), nome);
}

}  // namespace

QString TPesqConsultas::textoConsultas(bool porClinico)
{
    return QString::fromUtf8(kConsultas) +
           (porClinico ? QStringLiteral(" AND (E.MEDICO = :CODIGO)") : QStringLiteral(" AND (E.CODIGOCONSULTA = :CODIGO)")) +
           QStringLiteral(" ORDER BY E.DATA, E.HORA");
}

TPesqConsultas::TPesqConsultas(QWidget* parent) : ui::Form(parent), m_dados(this)
{
    setObjectName(QStringLiteral("PesqConsultas"));
    setWindowTitle(QStringLiteral("Agendamento de Consultas"));
    setFixedFrame();

    TBTipoConsulta = m_dados.lista(QStringLiteral("TBTipoConsulta"), core::Lista::TiposConsulta);
    TBCorpoClinico = m_dados.lista(QStringLiteral("TBCorpoClinico"), core::Lista::CorpoClinico);
    Query1 = m_dados.dataset(QStringLiteral("Query1"), textoConsultas(false));
    Query1->params().declare(QStringLiteral("DATA"), FieldType::Date);
    Query1->params().declare(QStringLiteral("CODIGO"), FieldType::Integer);
    Query1->declareField({QStringLiteral("SEQUENCIAL"), FieldType::Integer});
    Query1->declareField({QStringLiteral("DATA"), FieldType::Date});
    Query1->declareField({QStringLiteral("HORA"), FieldType::Time});
    Query1->declareField({QStringLiteral("PACIENTE"), FieldType::String, 40});
    Query1->declareField({QStringLiteral("MEDICO"), FieldType::String, 40});
    Query1->declareField({QStringLiteral("CONSULTA"), FieldType::String, 40});
    auto* DSQuery1 = new dataset::DataSource(Query1, this);

    auto* raiz = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    esquerda->addWidget(Label1);
    MaskEdit1 = new ui::MaskEdit(dataset::masks::Date, this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setMaxLength(10);
    esquerda->addWidget(MaskEdit1);
    MonthCalendar1 = new ui::MonthCalendar(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setShowToday(false);
    MonthCalendar1->setDateBox(MaskEdit1);
    esquerda->addWidget(MonthCalendar1);

    auto* grupo = new QGroupBox(QStringLiteral("Pesquisar por"), this);
    auto* g = new QVBoxLayout(grupo);
    RadioButton1 = new QRadioButton(QStringLiteral("Especialidade"), grupo);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    ComboBox1 = new QComboBox(grupo);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Corpo Clínico"), grupo);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    ComboBox2 = new QComboBox(grupo);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton1, ComboBox1, RadioButton2, ComboBox2}) g->addWidget(w);
    esquerda->addWidget(grupo);
    SpeedButton2 = ui::makeButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("IMPRIMIR"));
    SpeedButton2->setFlat(true);
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    esquerda->addWidget(SpeedButton2);
    esquerda->addStretch(1);
    raiz->addLayout(esquerda);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DSQuery1);
    DBGrid1->setColumns({{QStringLiteral("HORA"), QStringLiteral("HORA"), 50},
                         {QStringLiteral("PACIENTE"), QStringLiteral("PACIENTE"), 200},
                         {QStringLiteral("MEDICO"), QStringLiteral("MÉDICO"), 160},
                         {QStringLiteral("CONSULTA"), QStringLiteral("CONSULTA"), 160}});
    raiz->addWidget(DBGrid1, 1);

    criaRelatorio();

    setFixedSize(795, 461);
    pinAt(QPoint(0, 87));

    TBTipoConsulta->open();
    preenche(ComboBox1, TBTipoConsulta);
    TBCorpoClinico->open();
    preenche(ComboBox2, TBCorpoClinico);
    localiza(TBTipoConsulta, ComboBox1->currentText());
    localiza(TBCorpoClinico, ComboBox2->currentText());

    connect(MaskEdit1, &QLineEdit::textChanged, this, &TPesqConsultas::MaskEdit1Change);
    connect(ComboBox1, &QComboBox::activated, this, &TPesqConsultas::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &TPesqConsultas::ComboBox2Change);
    connect(RadioButton1, &QRadioButton::clicked, this, &TPesqConsultas::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TPesqConsultas::RadioButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TPesqConsultas::SpeedButton2Click);
    onClose = [this] { Query1->close(); };

    // Today's consultations of the first type.
    MaskEdit1->setText(system::today().toString(QStringLiteral("dd/MM/yyyy")));
    MaskEdit1->setFocus(Qt::OtherFocusReason);
}

TPesqConsultas::~TPesqConsultas() = default;

void TPesqConsultas::criaRelatorio()
{
    m_report = std::make_unique<report::Report>(QStringLiteral("QuickRep1"));
    QuickRep1 = m_report.get();
    QuickRep1->title = QStringLiteral("Relatório de Consultas Marcadas");
    QuickRep1->dataSet = Query1;
    QuickRep1->pageSetup.paper = QPageSize::A4;
    QuickRep1->pageSetup.orientation = QPageLayout::Portrait;

    report::PageHeader cab;
    cab.title = QStringLiteral("Relatório de Consultas Marcadas");
    cab.dateAndTime = false;
    Band* topo = core::relatorios::cabecalho(*QuickRep1, cab);
    // The date at the left, the type or the clinician at the right, under the title.
    const double y = topo->height;
    topo->height += 7;
    topo->addLabel({0, y + 1, 95, 5}, {}, report::arial(10, true), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("QRLabel5"));
    topo->addLabel({95, y + 1, 95, 5}, {}, report::arial(10, true), Qt::AlignRight | Qt::AlignTop, QStringLiteral("QRLabel2"));

    Band* titulos = QuickRep1->addBand(BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1"));
    Band* detalhe = QuickRep1->addBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    report::addColumns(titulos, detalhe, Query1, {{"HORA", "Hora", 0, 20, "hh:mm"}, {"PACIENTE", "Paciente", 20, 90}});
    // The third column shows the clinician or the type, as the selection asks.
    titulos->addLabel({110, 1, 80, 5}, {}, report::arial(10, true), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("QRLabel8"));
    detalhe->addField({110, 0, 80, 5}, Query1, QStringLiteral("MEDICO"), report::arial(10), Qt::AlignLeft | Qt::AlignTop,
                      QStringLiteral("QRDBText3"));

    Band* resumo = QuickRep1->addBand(BandType::Summary, 9, QStringLiteral("SummaryBand1"));
    resumo->addLabel({0, 3, 45, 5}, QStringLiteral("Total de Consultas:"), report::arial(10, true),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QRLabelTotal"));
    resumo->addCount({45, 3, 30, 5}, report::arial(10), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QRExprTotal"));
}

void TPesqConsultas::MaskEdit1Change()
{
    if (!MaskEdit1->isComplete()) return;
    const std::optional<QDate> data = dataset::typedDate(MaskEdit1->fullText());
    if (!data) {
        ui::messageDlg(dataset::kDataInvalida, ui::MsgKind::Error);
        MaskEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    Label1->setText(dataset::diadasemana(*data));
    MonthCalendar1->setDate(*data);
    const bool porClinico = RadioButton2->isChecked();
    DataSet* lista = porClinico ? TBCorpoClinico : TBTipoConsulta;
    Query1->close();
    // Without a type (or a clinician) there is nothing to list.
    if (!lista->isActive() || lista->isEmpty()) return;
    Query1->setCommandText(textoConsultas(porClinico));
    Query1->paramByName(QStringLiteral("DATA")).setValue(*data);
    Query1->paramByName(QStringLiteral("CODIGO")).setValue(lista->fieldByName(QStringLiteral("CODIGO"))->value());
    Query1->open();
}

void TPesqConsultas::ComboBox1Change()
{
    localiza(TBTipoConsulta, ComboBox1->currentText());
    MaskEdit1Change();
}

void TPesqConsultas::ComboBox2Change()
{
    localiza(TBCorpoClinico, ComboBox2->currentText());
    MaskEdit1Change();
}

void TPesqConsultas::RadioButton1Click()
{
    ComboBox1->setEnabled(RadioButton1->isChecked());
    ComboBox2->setEnabled(RadioButton2->isChecked());
    MaskEdit1Change();
}

void TPesqConsultas::SpeedButton2Click()
{
    const bool porTipo = RadioButton1->isChecked();
    QuickRep1->elementAs<report::Label>(QStringLiteral("QRLabel5"))->text =
        QStringLiteral("Data das Consultas: ") + MaskEdit1->fullText();
    QuickRep1->elementAs<report::Label>(QStringLiteral("QRLabel2"))->text =
        porTipo ? QStringLiteral("Tipo de Consulta: ") + ComboBox1->currentText()
                : QStringLiteral("Clínico: ") + ComboBox2->currentText();
    QuickRep1->elementAs<report::Label>(QStringLiteral("QRLabel8"))->text =
        porTipo ? QStringLiteral("Clínico") : QStringLiteral("Tipo de Consulta");
    QuickRep1->elementAs<report::FieldText>(QStringLiteral("QRDBText3"))->fieldName =
        porTipo ? QStringLiteral("MEDICO") : QStringLiteral("CONSULTA");
    report::preview(*QuickRep1);
}

}  // namespace vitaro::patients
