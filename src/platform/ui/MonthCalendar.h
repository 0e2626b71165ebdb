#pragma once
// Month calendar tied to a date box. A day clicked by the user emits
// dayClicked (a window saves pending edits there) and then writes the date
// into the box as dd/mm/yyyy, which runs the box's change handling. A date
// typed into the box moves the calendar once it is complete and valid. A
// date set from code (setDate, or through the box) emits no dayClicked.
// Today's day is marked (bold, underlined) unless setShowToday(false).

#include <QCalendarWidget>
#include <QDate>
#include <QPointer>

class QLineEdit;

namespace vitaro::ui {

class MonthCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit MonthCalendar(QWidget* parent = nullptr);
    // The box the calendar writes to and follows (a masked date box
    // "!99/99/0000;1;_" or a plain line edit); nullptr unties it.
    void setDateBox(QLineEdit* box);
    QLineEdit* dateBox() const { return m_box; }
    // Shows that date; no dayClicked, the box is left as it is.
    void setDate(const QDate& date);
    QDate date() const { return selectedDate(); }
    void setShowToday(bool on);
    bool showToday() const { return m_showToday; }
    // Clicks a day as the user does (keyboard and tests).
    void clickDay(const QDate& date);
    // The date of a box's text: exactly dd/mm/yyyy with no blank, else invalid.
    static QDate dateOfText(const QString& text);

signals:
    void dayClicked(const QDate& date);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void onClicked(const QDate& date);
    void followBox();
    void markToday();
    QPointer<QLineEdit> m_box;
    QMetaObject::Connection m_boxChanged;
    QDate m_marked;
    bool m_showToday = true;
};

}  // namespace vitaro::ui
