#include "agenda/FCompromissos.h"

#include "platform/system/Clock.h"
#include "platform/report/Columns.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "agenda/FCadCompromissos.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/report/Preview.h"
#include "core/Relatorios.h"
#include "platform/report/Report.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::agenda {

using dataset::FieldType;
using report::Band;
using report::BandType;

namespace {

const QString kSelect = QStringLiteral("SELECT * FROM COMPROMISSOS WHERE DATA = :DATA ORDER BY DATA, HORA");

// A flat button that takes no focus.
QPushButton* botaoPlano(QWidget* parent, const QString& name, const QString& caption)
{
    QPushButton* b = ui::makeButton(parent, name, caption);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

TCompromissos::TCompromissos(QWidget* parent) : ui::Form(parent), m_dados(this)
{
    setObjectName(QStringLiteral("Compromissos"));
    setWindowTitle(QStringLiteral("Agendamento de Compromissos"));
    setFixedFrame();

    Query1 = m_dados.dataset(QStringLiteral("Query1"), kSelect);
    Query1->params().declare(QStringLiteral("DATA"), FieldType::Date);
    Query1->declareField({QStringLiteral("SEQUENCIAL"), FieldType::Integer});
    Query1->declareField({QStringLiteral("DATA"), FieldType::Date});
    Query1->declareField({QStringLiteral("HORA"), FieldType::Time});
    Query1->declareField({QStringLiteral("LOCAL"), FieldType::String, 30});
    Query1->declareField({QStringLiteral("COMPROMISSO"), FieldType::String, 40});
    DSQuery1 = new dataset::DataSource(Query1, this);

    auto* raiz = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    QPalette azul = Label1->palette();
    azul.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(azul);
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
    SpeedButton1 = botaoPlano(this, QStringLiteral("SpeedButton1"), QStringLiteral("CADASTRAR COMPROMISSO"));
    SpeedButton2 = botaoPlano(this, QStringLiteral("SpeedButton2"), QStringLiteral("IMPRIMIR COMPROMISSOS"));
    esquerda->addWidget(SpeedButton1);
    esquerda->addWidget(SpeedButton2);
    esquerda->addStretch(1);
    raiz->addLayout(esquerda);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DSQuery1);
    DBGrid1->setColumns({{QStringLiteral("DATA"), QStringLiteral("DATA"), 75},
                         {QStringLiteral("HORA"), QStringLiteral("HORA"), 50},
                         {QStringLiteral("LOCAL"), QStringLiteral("LOCAL"), 150},
                         {QStringLiteral("COMPROMISSO"), QStringLiteral("COMPROMISSO"), 220}});
    DBGrid1->setBoldBlueTitles(true);
    raiz->addWidget(DBGrid1, 1);

    criaRelatorio();

    // At the left of the screen under the main window, not to be moved.
    setFixedSize(795, 461);
    pinAt(QPoint(0, 87));

    connect(MaskEdit1, &QLineEdit::textChanged, this, &TCompromissos::MaskEdit1Change);
    connect(SpeedButton1, &QPushButton::clicked, this, &TCompromissos::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TCompromissos::SpeedButton2Click);
    onClose = [this] { Query1->close(); };

    // Today, with its weekday and its commitments.
    MaskEdit1->setText(system::today().toString(QStringLiteral("dd/MM/yyyy")));
    MaskEdit1->setFocus(Qt::OtherFocusReason);
}

TCompromissos::~TCompromissos() = default;

void TCompromissos::criaRelatorio()
{
    m_report = std::make_unique<report::Report>(QStringLiteral("QuickRep1"));
    QuickRep1 = m_report.get();
    QuickRep1->title = QStringLiteral("Agendamento de Compromissos");
    QuickRep1->dataSet = Query1;
    QuickRep1->pageSetup.paper = QPageSize::A4;
    QuickRep1->pageSetup.orientation = QPageLayout::Portrait;

    // The title, the page number at the right and the date line under the title.
    report::PageHeader cab;
    cab.title = QStringLiteral("Agendamento de Compromissos");
    cab.titleFont = report::arial(16, true);
    cab.subtitleFont = report::arial(16, true);
    cab.dateAndTime = false;
    core::relatorios::cabecalho(*QuickRep1, cab);

    Band* titulos = QuickRep1->addBand(BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1"));
    Band* detalhe = QuickRep1->addBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    report::addColumns(titulos, detalhe, Query1,
                       {{"HORA", "Hora", 0, 20, "hh:mm"}, {"LOCAL", "Local", 20, 70}, {"COMPROMISSO", "Compromisso", 90, 100}});

    Band* resumo = QuickRep1->addBand(BandType::Summary, 9, QStringLiteral("SummaryBand1"));
    resumo->addLabel({0, 3, 48, 5}, QStringLiteral("Total de Compromissos:"), report::arial(10, true),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QRLabelTotal"));
    resumo->addCount({48, 3, 30, 5}, report::arial(10), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QRExprTotal"));
}

void TCompromissos::MaskEdit1Change()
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
    Query1->close();
    Query1->paramByName(QStringLiteral("DATA")).setValue(*data);
    Query1->open();
}

void TCompromissos::SpeedButton1Click()
{
    QPointer<TCadCompromissos> cadastro = new TCadCompromissos(this);
    ui::showModal(cadastro);
    if (cadastro) cadastro->deleteLater();
}

void TCompromissos::SpeedButton2Click()
{
    if (auto* linha = QuickRep1->elementAs<report::Label>(QStringLiteral("Subtitulo")))
        linha->text = QStringLiteral("Data: ") + MaskEdit1->fullText();
    report::preview(*QuickRep1);
}

}  // namespace vitaro::agenda
