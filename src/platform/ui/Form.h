#pragma once
// Base of the system's windows (other than the main window): a top-level
// window that may be shown modeless or modally (showModal), with a close
// query, the choice of freeing or hiding itself when closed, and Esc
// closing only where asked.

#include <QDialog>
#include <QPoint>

class QAbstractButton;
class QPushButton;

#include <functional>

namespace vitaro::ui {

// Places a window in the middle of the screen it will show on (its
// available area, WindowFit.h).
void centerOnScreen(QWidget* w);

// The main window's toolbar, under which the day windows stand pinned
// (Form::pinUnderToolbar); set by the main window. Not owned.
void setMainToolbar(QWidget* toolbar);

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    // The frame of most windows: fixed border, title bar with the close
    // button only (dialogBorder: the dialog frame of a few small dialogs).
    void setFixedFrame(bool dialogBorder = false);
    // Fixes the window's size to what its contents take and centres it on
    // the screen (the end of a fixed window's constructor).
    void fixSizeAndCenter();

    // Closing frees the window (default) or only hides it, keeping its state
    // for the next showing.
    void setKeepHiddenOnClose(bool keep);
    bool keepHiddenOnClose() const { return m_keepHidden; }
    // Esc closes the window (off by default: Esc never closes or rejects).
    bool escCloses = false;
    // Esc clicks this button instead (a dialog's "Cancelar"), when set.
    QPushButton* escClicks = nullptr;

    // Asked before closing; false keeps the window open.
    std::function<bool()> onCloseQuery;
    // Runs when the window closes (after the query agreed).
    std::function<void()> onClose;
    // Runs each time the window becomes visible.
    std::function<void()> onShow;

    // The button closes the window as its close box does: like that box it
    // is never held back by a value that does not convert (the close query
    // asks about the change).
    void closesOnClick(QAbstractButton* button);

    int modalResult() const;
    void setModalResult(int result);
    // Ends a modal showing with that result as a closing does: the close
    // query may refuse (the result is then cleared and the showing goes on),
    // then the close hooks run. Returns whether the showing ended.
    bool endModal(int result);

    // The window stands with its frame's top-left corner at that point of
    // the screen and cannot be moved: a move puts it back.
    void pinAt(const QPoint& topLeft);
    bool isPinned() const { return m_pinned; }
    // Pinned under the main window's toolbar (setMainToolbar): its frame's
    // top-left corner at the toolbar's bottom-left corner, taken again at
    // each showing; at (0, 87) while there is no toolbar on screen.
    void pinUnderToolbar();

    // Before it shows, the window takes its owner (ownWindow) and fits the
    // screen it shows on.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Overridable forms of the hooks.
    virtual bool canClose();
    virtual void formClose();
    virtual void formShow();

private:
    bool askToClose();
    bool m_keepHidden = false;
    bool m_pinned = false;
    bool m_underToolbar = false;
    QPoint m_pin;
};

}  // namespace vitaro::ui
