/*
 * Shows one date's commitments in a day window, reading them through its own query. The query's
 * :DATA parameter is reset each time a date is shown, and the window starts on today. The register
 * button opens TCadCompromissos modally, and that window reopens the query after a save. The print
 * button previews a report over the same query.
 */
#include "agenda/FCompromissos.h"

#include "platform/report/Columns.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "agenda/FCadCompromissos.h"
#include "platform/ui/Modal.h"
#include "platform/report/Preview.h"
#include "core/Relatorios.h"
#include "platform/report/Report.h"
#include "platform/ui/ReportWindow.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace vitaro::agenda {

using dataset::FieldType;

namespace {

// This returns the rows of one date only. Ordering by DATA first changes nothing within that date,
// so the list runs by hour.
const QString kSelect = QStringLiteral("SELECT * FROM COMPROMISSOS WHERE DATA = :DATA ORDER BY DATA, HORA");

}  // namespace

TCompromissos::TCompromissos(QWidget* parent) : ui::DayWindow(parent), m_dados(this)
{
    setObjectName(QStringLiteral("Compromissos"));
    setWindowTitle(QStringLiteral("Agendamento de Compromissos"));
    setFixedFrame();

    // Unlike the register window, this one reads through its own query, made by m_dados. Its
    // parameter and fields are declared here by type, with lengths 30 and 40 for LOCAL and
    // COMPROMISSO.
    QCompromissos = m_dados.dataset(QStringLiteral("QCompromissos"), kSelect);
    QCompromissos->params().declare(QStringLiteral("DATA"), FieldType::Date);
    QCompromissos->declareField({QStringLiteral("SEQUENCIAL"), FieldType::Integer});
    QCompromissos->declareField({QStringLiteral("DATA"), FieldType::Date});
    QCompromissos->declareField({QStringLiteral("HORA"), FieldType::Time});
    QCompromissos->declareField({QStringLiteral("LOCAL"), FieldType::String, 30});
    QCompromissos->declareField({QStringLiteral("COMPROMISSO"), FieldType::String, 40});
    DSCompromissos = new dataset::DataSource(QCompromissos, this);

    QPalette azul = diaSemana->palette();
    azul.setColor(QPalette::WindowText, Qt::blue);
    diaSemana->setPalette(azul);
    cadastrarCompromisso = addButton(QStringLiteral("cadastrarCompromisso"), QStringLiteral("CADASTRAR COMPROMISSO"));
    imprimirCompromissos = addButton(QStringLiteral("imprimirCompromissos"), QStringLiteral("IMPRIMIR COMPROMISSOS"));

    compromissos = addList(QStringLiteral("compromissos"), DSCompromissos,
                           {{QStringLiteral("DATA"), QStringLiteral("DATA"), 75},
                            {QStringLiteral("HORA"), QStringLiteral("HORA"), 50},
                            {QStringLiteral("LOCAL"), QStringLiteral("LOCAL"), 150},
                            {QStringLiteral("COMPROMISSO"), QStringLiteral("COMPROMISSO"), 220}});
    compromissos->setBoldBlueTitles(true);

    // The title, the page number at the right and the date line under the title.
    ui::ReportDef r = core::relatorios::relatorioDaUnidade(QStringLiteral("Agendamento de Compromissos"), QCompromissos);
    r.header.titleFont = report::arial(16, true);
    r.header.subtitleFont = report::arial(16, true);
    r.header.dateAndTime = false;
    r.columns = {{"HORA", "Hora", 0, 20, "hh:mm"}, {"LOCAL", "Local", 20, 70}, {"COMPROMISSO", "Compromisso", 90, 100}};
    r.countCaption = QStringLiteral("Total de Compromissos:");
    r.countAt = 48;
    m_report = ui::makeReport(r);
    relatorio = m_report.get();

    connect(cadastrarCompromisso, &QPushButton::clicked, this, &TCompromissos::cadastrarCompromissoClick);
    connect(imprimirCompromissos, &QPushButton::clicked, this, &TCompromissos::imprimirCompromissosClick);

    // Today, with its weekday and its commitments.
    showToday();
}

TCompromissos::~TCompromissos() = default;

void TCompromissos::mostraDia(const QDate& data)
{
    // The parameter is set while the query is closed, and opening the query runs it for the new
    // date.
    QCompromissos->close();
    QCompromissos->paramByName(QStringLiteral("DATA")).setValue(data);
    QCompromissos->open();
}

void TCompromissos::cadastrarCompromissoClick()
{
    // The register gets no parent. QPointer becomes null if the register is destroyed during the
    // modal run, so deleteLater is only called on a window that still exists.
    QPointer<TCadCompromissos> cadastro = new TCadCompromissos(this);
    ui::showModal(cadastro);
    if (cadastro) cadastro->deleteLater();
}

void TCompromissos::imprimirCompromissosClick()
{
    // The subtitle is the day box's text as typed, and the preview prints the rows the query
    // currently holds.
    ui::setSubtitle(*relatorio, QStringLiteral("Data: ") + dia->fullText());
    report::preview(*relatorio);
}

}  // namespace vitaro::agenda
