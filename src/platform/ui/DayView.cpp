/*
 * Builds the day column and the fixed DayWindow around it. The column holds a bold weekday label,
 * a dd/mm/yyyy masked date box and a month calendar. Reading the box checks the date, updates the
 * weekday and calendar, and returns the date. DayWindow::showToday connects the box's textChanged
 * to diaChange before filling in today, so the first load already runs the subclass's mostraDia.
 */
#include "platform/ui/DayView.h"

#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/MonthCalendar.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::ui {

std::optional<QDate> DayView::read() const
{
    // A box not yet fully filled returns nothing and shows no message, so typing part of a date
    // stays silent; only a complete but impossible date gets the error box.
    if (!dia->isComplete()) return std::nullopt;
    const std::optional<QDate> data = dataset::typedDate(dia->fullText());
    if (!data) {
        messageDlg(dataset::kDataInvalida, MsgKind::Error);
        // The focus goes back to the box so the date is corrected before the user moves on.
        dia->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    diaSemana->setText(dataset::diadasemana(*data));
    // A date line built without a calendar leaves calendario null, so it is skipped.
    if (calendario) calendario->setDate(*data);
    return data;
}

void DayView::showToday() const
{
    dia->setText(system::today().toString(QStringLiteral("dd/MM/yyyy")));
    dia->setFocus(Qt::OtherFocusReason);
}

DayView addDayView(QWidget* parent, QBoxLayout* column)
{
    DayView v;
    v.diaSemana = new QLabel(parent);
    v.diaSemana->setObjectName(QStringLiteral("diaSemana"));
    v.diaSemana->setAlignment(Qt::AlignCenter);
    QFont negrito = v.diaSemana->font();
    negrito.setBold(true);
    v.diaSemana->setFont(negrito);
    column->addWidget(v.diaSemana);
    v.dia = new MaskEdit(dataset::masks::Date, parent);
    v.dia->setObjectName(QStringLiteral("dia"));
    // Ten characters fit dd/mm/yyyy exactly: 2 + 1 + 2 + 1 + 4.
    v.dia->setMaxLength(10);
    column->addWidget(v.dia);
    v.calendario = new MonthCalendar(parent);
    v.calendario->setObjectName(QStringLiteral("calendario"));
    v.calendario->setShowToday(false);
    v.calendario->setDateBox(v.dia);
    column->addWidget(v.calendario);
    return v;
}

DayWindow::DayWindow(QWidget* parent) : Form(parent)
{
    m_raiz = new QHBoxLayout(this);
    m_coluna = new QVBoxLayout;
    m_raiz->addLayout(m_coluna);
    m_dia = addDayView(this, m_coluna);
    diaSemana = m_dia.diaSemana;
    dia = m_dia.dia;
    calendario = m_dia.calendario;
}

QPushButton* DayWindow::addButton(const QString& name, const QString& caption)
{
    QPushButton* b = makeButton(this, name, caption);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    m_coluna->addWidget(b);
    return b;
}

DBGrid* DayWindow::addList(const QString& name, dataset::DataSource* fonte, const QVector<GridColumn>& columns)
{
    // The stretch goes below the controls the subclass already put in the column and pushes them
    // up, so addList must be called after those controls are added.
    m_coluna->addStretch(1);
    DBGrid* lista = makeGrid(this, name, fonte, columns);
    m_raiz->addWidget(lista, 1);
    setFixedSize(795, 461);
    pinUnderToolbar();
    // This replaces any earlier onClose. Closing the window closes the list's dataset through
    // fonte.
    onClose = [fonte] { fonte->dataSet()->close(); };
    return lista;
}

void DayWindow::diaChange()
{
    if (const std::optional<QDate> data = m_dia.read()) mostraDia(*data);
}

void DayWindow::showToday()
{
    // Connecting before the text is set is what makes today's date load the list. Each call adds
    // another connection, so calling this twice would run diaChange twice per change.
    connect(dia, &QLineEdit::textChanged, this, &DayWindow::diaChange);
    m_dia.showToday();
}

}  // namespace vitaro::ui
