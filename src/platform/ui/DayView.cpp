#include "platform/ui/DayView.h"

#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MonthCalendar.h"

#include <QBoxLayout>
#include <QLabel>

namespace vitaro::ui {

std::optional<QDate> DayView::read() const
{
    if (!dia->isComplete()) return std::nullopt;
    const std::optional<QDate> data = dataset::typedDate(dia->fullText());
    if (!data) {
        messageDlg(dataset::kDataInvalida, MsgKind::Error);
        dia->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    diaSemana->setText(dataset::diadasemana(*data));
    calendario->setDate(*data);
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
