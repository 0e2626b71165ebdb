#include "platform/ui/UserEntry.h"

#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MouseDrop.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>

namespace vitaro::ui {

bool isUserEntry(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason: return true;
    default: return false;
    }
}

UserEntry::UserEntry(const QList<QWidget*>& area, std::function<void()> entered, QObject* parent)
    : QObject(parent), m_entered(std::move(entered)), m_previous(QApplication::focusWidget())
{
    for (QWidget* w : area) {
        if (!w) continue;
        w->installEventFilter(this);
        for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
    }
    // The focus-in reaches the control before this signal tells of the
    // change, so m_previous is still the control the focus came from.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { m_previous = now; });
}

bool UserEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusIn || !m_entered) return QObject::eventFilter(watched, event);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const QWidget* antes = m_previous;
    bool entrou = isUserEntry(reason);
    // A control hidden or disabled while it had the focus hands it on to
    // the next one as Tab does; the user pressed nothing.
    if (entrou && antes && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
        entrou = antes->isVisible() && antes->isEnabled();
    if (!entrou) return QObject::eventFilter(watched, event);
    const int dispensadas = dismissedSaveQuestions();
    QPointer<QWidget> voltaPara = const_cast<QWidget*>(antes);
    guarded(m_entered);
    if (dismissedSaveQuestions() != dispensadas) {
        // The user stays where he was, the changes still pending.
        if (reason == Qt::MouseFocusReason) dropMouse(MouseDrop::RestOfClick);
        if (voltaPara && voltaPara->isVisible() && voltaPara->isEnabled()) voltaPara->setFocus(Qt::OtherFocusReason);
    }
    return QObject::eventFilter(watched, event);
}

UserEntry* onUserEnters(const QList<QWidget*>& area, std::function<void()> entered)
{
    QObject* owner = area.isEmpty() ? nullptr : area.first();
    return new UserEntry(area, std::move(entered), owner);
}

}  // namespace vitaro::ui
