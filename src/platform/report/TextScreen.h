#pragma once
// A fixed-pitch text document shown on a window instead of printed: a
// read-only text view over the whole client area of the window, above every
// other control, with the keyboard focus. It stays, following the window's
// size, until the user presses Esc in it; then it is cleared and hidden and
// the caller's step runs (typically focusing a control of the window).
// A window has at most one: showing again replaces its text.

#include "platform/report/TextDocument.h"

#include <QPlainTextEdit>

#include <functional>

namespace vitaro::report {

class TextScreen : public QPlainTextEdit {
    Q_OBJECT
public:
    // Shows doc over window (objectName "TextScreen") and returns the view.
    static TextScreen* show(QWidget* window, const TextDocument& doc, std::function<void()> onClose = {});
    // The window's view, nullptr when it never had one.
    static TextScreen* of(QWidget* window);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    explicit TextScreen(QWidget* window);
    std::function<void()> m_onClose;
};

}  // namespace vitaro::report
