#include "DayView.h"

#include "Clock.h"
#include "Convert.h"
#include "DataControls.h"
#include "Masks.h"
#include "Messages.h"
#include "MonthCalendar.h"

#include <QBoxLayout>
#include <QLabel>

namespace vitaro::ui {

std::optional<QDate> DayView::read() const
{
    if (!dia->isComplete()) return std::nullopt;
    const std::optional<QDate> data = data::typedDate(dia->fullText());
    if (!data) {
        messageDlg(data::kDataInvalida, MsgKind::Error);
        dia->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    diaSemana->setText(data::diadasemana(*data));
    calendario->setDate(*data);
    return data;
}

void DayView::showToday() const
{
    dia->setText(sys::today().toString(QStringLiteral("dd/MM/yyyy")));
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
    v.dia = new MaskEdit(data::masks::Date, parent);
    v.dia->setObjectName(QStringLiteral("dia"));
    v.dia->setMaxLength(10);
    column->addWidget(v.dia);
    v.calendario = new MonthCalendar(parent);
    v.calendario->setObjectName(QStringLiteral("calendario"));
    v.calendario->setShowToday(false);
    v.calendario->setDateBox(v.dia);
    column->addWidget(v.calendario);
    return v;
}

}  // namespace vitaro::ui
