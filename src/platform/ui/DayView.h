#pragma once
// The day of a window that lists what one date holds (commitments,
// consultations booked): the weekday, bold and centred, over the date box
// (dd/mm/yyyy) over the month calendar tied to it.

#include <QDate>

#include <optional>

class QBoxLayout;
class QLabel;
class QWidget;

namespace vitaro::ui {

class MaskEdit;
class MonthCalendar;

struct DayView {
    QLabel* diaSemana = nullptr;
    MaskEdit* dia = nullptr;
    MonthCalendar* calendario = nullptr;

    // The box's date, once it holds a whole one: when it is no date,
    // "Data Inválida !!!" is told and the box keeps the focus (nothing);
    // else the weekday and the calendar follow it.
    std::optional<QDate> read() const;
    // Today into the box (the window's change handling follows), the focus
    // in the box.
    void showToday() const;
};

// Adds the three to the column, named diaSemana, dia and calendario; the
// calendar does not mark today.
DayView addDayView(QWidget* parent, QBoxLayout* column);

}  // namespace vitaro::ui
