#pragma once
// The one rule for "the user entered a control or an area": the focus came
// in by a mouse click, by Tab or Shift+Tab, or by a shortcut (a caption's
// accelerator). The window being activated again, a popup (a combo's list,
// a menu) closing, the program placing the focus, a control that was just
// hidden or disabled handing its focus on are no entering.
//
//   ui::onUserEnters(searchFrame, [this] { askSave(); });

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace vitaro::ui {

// Whether the focus came in by the user's doing (click, Tab, Shift+Tab,
// shortcut).
bool isUserEntry(Qt::FocusReason reason);

// Watches an area (the controls given and every control inside them when
// it is made) and calls `entered` each time the user enters one of them. An error escaping
// `entered` is shown in the default error box. When `entered` asked the
// save question and the user dismissed it (Esc, the close box), the user
// stays where he was: the focus goes back to the control it came from and
// the click that entered the area goes no further (a click on a list would
// otherwise move its row, and so save what the user did not want saved).
// Owned by its parent.
class UserEntry : public QObject {
    Q_OBJECT
public:
    UserEntry(const QList<QWidget*>& area, std::function<void()> entered, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_entered;
    QPointer<QWidget> m_previous;  // the focus widget before the one now coming in
};

// The helper windows use: watches the area; the watcher is owned by the
// area's first control.
UserEntry* onUserEnters(const QList<QWidget*>& area, std::function<void()> entered);
inline UserEntry* onUserEnters(QWidget* control, std::function<void()> entered)
{
    return onUserEnters(QList<QWidget*>{control}, std::move(entered));
}

}  // namespace vitaro::ui
