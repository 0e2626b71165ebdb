#include "agenda/FCompromissos.h"

#include "platform/system/Clock.h"
#include "platform/report/Columns.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DayView.h"
#include "agenda/FCadCompromissos.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/report/Preview.h"
#include "core/Relatorios.h"
#include "platform/report/Report.h"
#include "platform/ui/ReportWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::agenda {

using dataset::FieldType;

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

    QCompromissos = m_dados.dataset(QStringLiteral("QCompromissos"), kSelect);
    QCompromissos->params().declare(QStringLiteral("DATA"), FieldType::Date);
    QCompromissos->declareField({QStringLiteral("SEQUENCIAL"), FieldType::Integer});
    QCompromissos->declareField({QStringLiteral("DATA"), FieldType::Date});
    QCompromissos->declareField({QStringLiteral("HORA"), FieldType::Time});
    QCompromissos->declareField({QStringLiteral("LOCAL"), FieldType::String, 30});
    QCompromissos->declareField({QStringLiteral("COMPROMISSO"), FieldType::String, 40});
    DSCompromissos = new dataset::DataSource(QCompromissos, this);

    auto* raiz = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    m_dia = ui::addDayView(this, esquerda);
    diaSemana = m_dia.diaSemana;
    dia = m_dia.dia;
    calendario = m_dia.calendario;
    QPalette azul = diaSemana->palette();
    azul.setColor(QPalette::WindowText, Qt::blue);
    diaSemana->setPalette(azul);
    cadastrarCompromisso =
        botaoPlano(this, QStringLiteral("cadastrarCompromisso"), QStringLiteral("CADASTRAR COMPROMISSO"));
    imprimirCompromissos =
        botaoPlano(this, QStringLiteral("imprimirCompromissos"), QStringLiteral("IMPRIMIR COMPROMISSOS"));
    esquerda->addWidget(cadastrarCompromisso);
    esquerda->addWidget(imprimirCompromissos);
    esquerda->addStretch(1);
    raiz->addLayout(esquerda);

    compromissos = new ui::DBGrid(this);
    compromissos->setObjectName(QStringLiteral("compromissos"));
    compromissos->setDataSource(DSCompromissos);
    compromissos->setColumns({{QStringLiteral("DATA"), QStringLiteral("DATA"), 75},
                              {QStringLiteral("HORA"), QStringLiteral("HORA"), 50},
                              {QStringLiteral("LOCAL"), QStringLiteral("LOCAL"), 150},
                              {QStringLiteral("COMPROMISSO"), QStringLiteral("COMPROMISSO"), 220}});
    compromissos->setBoldBlueTitles(true);
    raiz->addWidget(compromissos, 1);

    // The title, the page number at the right and the date line under the title.
    ui::ReportDef r;
    r.name = QStringLiteral("relatorio");
    r.dataSet = QCompromissos;
    r.header.title = QStringLiteral("Agendamento de Compromissos");
    r.header.titleFont = report::arial(16, true);
    r.header.subtitleFont = report::arial(16, true);
    r.header.dateAndTime = false;
    r.addHeader = core::relatorios::cabecalho;
    r.columns = {{"HORA", "Hora", 0, 20, "hh:mm"}, {"LOCAL", "Local", 20, 70}, {"COMPROMISSO", "Compromisso", 90, 100}};
    r.countCaption = QStringLiteral("Total de Compromissos:");
    r.countAt = 48;
    m_report = ui::makeReport(r);
    relatorio = m_report.get();

    // At the left of the screen under the main window, not to be moved.
    setFixedSize(795, 461);
    pinAt(QPoint(0, 87));

    connect(dia, &QLineEdit::textChanged, this, &TCompromissos::diaChange);
    connect(cadastrarCompromisso, &QPushButton::clicked, this, &TCompromissos::cadastrarCompromissoClick);
    connect(imprimirCompromissos, &QPushButton::clicked, this, &TCompromissos::imprimirCompromissosClick);
    onClose = [this] { QCompromissos->close(); };

    // Today, with its weekday and its commitments.
    m_dia.showToday();
}

TCompromissos::~TCompromissos() = default;

void TCompromissos::diaChange()
{
    const std::optional<QDate> data = m_dia.read();
    if (!data) return;
    QCompromissos->close();
    QCompromissos->paramByName(QStringLiteral("DATA")).setValue(*data);
    QCompromissos->open();
}

void TCompromissos::cadastrarCompromissoClick()
{
    QPointer<TCadCompromissos> cadastro = new TCadCompromissos(this);
    ui::showModal(cadastro);
    if (cadastro) cadastro->deleteLater();
}

void TCompromissos::imprimirCompromissosClick()
{
    ui::setSubtitle(*relatorio, QStringLiteral("Data: ") + dia->fullText());
    report::preview(*relatorio);
}

}  // namespace vitaro::agenda
