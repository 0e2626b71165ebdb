#pragma once
// The day of a window that lists what one date holds (commitments,
// consultations booked): the weekday, bold and centred, over the date box
// (dd/mm/yyyy) over the month calendar tied to it.

#include "platform/ui/DBGrid.h"
#include "platform/ui/Form.h"

#include <QDate>
#include <QVector>

#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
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
    // else the weekday and the calendar follow it. A date line without a
    // calendar (a register's "Data:" box and its weekday) leaves it null.
    std::optional<QDate> read() const;
    // Today into the box (the window's change handling follows), the focus
    // in the box.
    void showToday() const;
};

// Adds the three to the column, named diaSemana, dia and calendario; the
// calendar does not mark today.
DayView addDayView(QWidget* parent, QBoxLayout* column);

// A window listing what one date holds: a left column headed by the day
// view, the window's own controls under it, and the day's list at the right
// taking the room left; 795x461, standing at the left of the screen under
// the main window, not to be moved. The list's dataset closes with the
// window.
class DayWindow : public Form {
    Q_OBJECT
public:
    QLabel* diaSemana = nullptr;
    MaskEdit* dia = nullptr;
    MonthCalendar* calendario = nullptr;

    // A change of the date box: once it holds a whole date (else "Data
    // Inválida !!!", the focus kept), the weekday, the calendar and the
    // window's list follow it.
    void diaChange();

protected:
    // Builds the left column with the day view.
    explicit DayWindow(QWidget* parent = nullptr);
    // The left column, for the window's own controls under the day view.
    QVBoxLayout* coluna() const { return m_coluna; }
    // A flat button that takes no focus, added to the left column.
    QPushButton* addButton(const QString& name, const QString& caption);
    // Closes the left column and adds the day's list at the right (named,
    // on `fonte`, with its columns); fixes and pins the window.
    DBGrid* addList(const QString& name, dataset::DataSource* fonte, const QVector<GridColumn>& columns);
    // Ties the date box to diaChange and puts today in it (the list follows).
    void showToday();
    // Lists what the date holds.
    virtual void mostraDia(const QDate& dia) = 0;

    DayView m_dia;

private:
    QHBoxLayout* m_raiz = nullptr;
    QVBoxLayout* m_coluna = nullptr;
};

}  // namespace vitaro::ui
