#pragma once
// Window-level keys: a window sees the keys of all its controls first (the
// filter is installed on the application and keeps to one window). Enter
// as Tab, F12 and Esc hooks, or any key.

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class QKeyEvent;
class QWidget;

namespace vitaro::ui {

class WindowKeys : public QObject {
    Q_OBJECT
public:
    // Owned by the window; active while the window lives.
    explicit WindowKeys(QWidget* window);

    // Enter (Return or keypad Enter) moves the focus to the next control,
    // except in the controls excluded, in multi-line editors and on buttons
    // (a focused button takes Enter as its click).
    bool enterAsTab = false;
    void exceptFromEnter(QWidget* control) { m_except.insert(control); }

    // Hooks; each returns true when it handled the key (it is then consumed).
    std::function<bool()> onF12;
    std::function<bool()> onEsc;
    std::function<bool()> onEnter;  // before Enter as Tab
    std::function<bool(QKeyEvent*)> onKey;  // any key, first

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    QSet<QWidget*> m_except;
};

// Moves the focus to the next control of the window in tab order.
void focusNextControl(QWidget* window);

// Enter as every window takes it: the main Return key or the keypad's Enter,
// with no modifier but the keypad's own. Default buttons, searches and Enter
// as Tab all ask this, so both keys do the same everywhere.
bool isEnterKey(const QKeyEvent* e);

}  // namespace vitaro::ui
