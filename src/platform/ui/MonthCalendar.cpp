/*
 * A Portuguese (Brazil) QCalendarWidget that can be tied to one line edit. Clicks, from the user
 * or clickDay, emit dayClicked and then write the date into the box. A box change returns through
 * followBox to setDate, which only moves the selection. markToday keeps a single day bold and
 * underlined and redoes the mark each time the calendar is shown.
 */
#include "platform/ui/MonthCalendar.h"

#include "platform/system/Clock.h"

#include <QLineEdit>
#include <QTextCharFormat>

namespace vitaro::ui {

MonthCalendar::MonthCalendar(QWidget* parent) : QCalendarWidget(parent)
{
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    setSelectedDate(system::today());
    connect(this, &QCalendarWidget::clicked, this, &MonthCalendar::onClicked);
    markToday();
}

void MonthCalendar::setDateBox(QLineEdit* box)
{
    // The old box's connection goes first, so it no longer moves the calendar.
    QObject::disconnect(m_boxChanged);
    m_box = box;
    if (box) m_boxChanged = connect(box, &QLineEdit::textChanged, this, [this] { followBox(); });
}

QDate MonthCalendar::dateOfText(const QString& text)
{
    // Rejects text such as "1/2/2024". A masked text with blanks keeps ten characters but fails to
    // parse, so it stays invalid.
    if (text.size() != 10) return {};
    return QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

void MonthCalendar::followBox()
{
    // displayText(): a masked box shows its blanks, which text() drops.
    const QDate d = dateOfText(m_box->displayText());
    if (d.isValid()) setDate(d);
}

void MonthCalendar::setDate(const QDate& date)
{
    if (date.isValid() && date != selectedDate()) setSelectedDate(date);
}

void MonthCalendar::clickDay(const QDate& date)
{
    if (!date.isValid()) return;
    setSelectedDate(date);
    onClicked(date);
}

void MonthCalendar::onClicked(const QDate& date)
{
    emit dayClicked(date);
    if (m_box) {
        const QString text = date.toString(QStringLiteral("dd/MM/yyyy"));
        // Writing only on change ends the loop: setText fires textChanged, followBox calls
        // setDate, and setDate sees the same date and stops.
        if (m_box->displayText() != text) m_box->setText(text);
    }
}

void MonthCalendar::setShowToday(bool on)
{
    m_showToday = on;
    markToday();
}

void MonthCalendar::showEvent(QShowEvent* e)
{
    markToday();  // the day may have turned since the calendar was made
    QCalendarWidget::showEvent(e);
}

void MonthCalendar::markToday()
{
    // Clears the previous mark, so an old day does not stay marked after the day turns.
    if (m_marked.isValid()) setDateTextFormat(m_marked, QTextCharFormat());
    m_marked = QDate();
    if (!m_showToday) return;
    m_marked = system::today();
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    f.setFontUnderline(true);
    setDateTextFormat(m_marked, f);
}

}  // namespace vitaro::ui
