/*
 * Filters key presses for the whole application but acts only on those delivered to the focus
 * widget of the one window it serves. Each key goes first to onKey, then to the F12, Esc or Enter
 * hook, and an Enter nobody handled moves the focus to the next control. isEnterKey decides what
 * counts as Enter, and focusNextControl walks the tab chain.
 */
#include "platform/ui/Keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace vitaro::ui {

WindowKeys::WindowKeys(QWidget* window) : QObject(window), m_window(window)
{
    // Parented to the window, so the filter goes away with it; installed on the application, so it
    // sees each key before the focused control handles it.
    qApp->installEventFilter(this);
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_window || !watched->isWidgetType()) return false;
    auto* target = static_cast<QWidget*>(watched);
    // Keys reach the focus widget first; only look at them there, once.
    if (target != QApplication::focusWidget() || target->window() != m_window) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (onKey && onKey(key)) return true;
    // Keypad Esc or F12 still count as plain; with Shift or Ctrl they pass through to the control.
    const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_F12:
        return plain && onF12 && onF12();
    case Qt::Key_Escape:
        return plain && onEsc && onEsc();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!isEnterKey(key)) return false;
        if (onEnter && onEnter()) return true;
        // Buttons take Enter as their click and multi-line editors as a line break, so these keep
        // it.
        if (!enterAsTab || m_except.contains(target)) return false;
        if (qobject_cast<QAbstractButton*>(target) || qobject_cast<QPlainTextEdit*>(target)
            || qobject_cast<QTextEdit*>(target)) {
            return false;
        }
        // Returning true consumes the Enter, so the control never sees it as well.
        focusNextControl(m_window);
        return true;
    default: return false;
    }
}

bool isEnterKey(const QKeyEvent* e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
    // Keypad Enter carries KeypadModifier, which is masked off and accepted; Shift+Return leaves
    // Shift and is refused.
    return (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void focusNextControl(QWidget* window)
{
    QWidget* start = window->focusWidget() ? window->focusWidget() : window;
    QWidget* w = start->nextInFocusChain();
    // The loop stops on wrapping back to start, so a window with no eligible control keeps its
    // focus.
    while (w && w != start) {
        if (w->window() == window && w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
        w = w->nextInFocusChain();
    }
}

}  // namespace vitaro::ui
