#pragma once
// Modal showing behind a seam. The program runs a nested loop; tests install
// a script that fills the window's controls and presses its buttons.
//
// Modal results: a button's result is fixed when it is pressed and ends the
// showing when its click handler returns, also when the handler failed or
// showed other modal windows (never inside the handler). A result set from
// code (setModalResult) ends the showing in the same way. The close box
// gives MrCancel.

#include <QPushButton>

#include <functional>

class QAbstractButton;
class QBoxLayout;
class QDialog;
class QWidget;

namespace vitaro::ui {

enum ModalResult { MrNone = 0, MrOk = 1, MrCancel = 2, MrAbort = 3, MrRetry = 4, MrIgnore = 5, MrYes = 6, MrNo = 7 };

class ModalSeam {
public:
    virtual ~ModalSeam() = default;
    // Shows the window modally and returns its modal result.
    virtual int run(QDialog* dialog) = 0;
};
// Installs a seam (nullptr: real modal loops). Not owned.
void setModalSeam(ModalSeam* seam);
ModalSeam* modalSeam();

// Shows the window modally; returns its modal result (MrCancel when it was
// closed without one). The window is hidden afterwards, not freed.
int showModal(QDialog* dialog);
// The window is being shown modally right now.
bool isShownModally(const QWidget* window);

// Gives a button a modal result. Connect this before the button's click
// handler (ui::Button does it in its constructor) so that the result also
// holds when the handler fails.
void setButtonModalResult(QAbstractButton* button, int result);
int buttonModalResult(const QAbstractButton* button);
// Sets the window's modal result from code; a showing ends when the running
// handler returns. 0 clears it.
void setModalResult(QWidget* window, int result);
int modalResult(const QWidget* window);

// A push button with a modal result fixed at construction time, so the
// result is connected before any handler.
class Button : public QPushButton {
    Q_OBJECT
public:
    explicit Button(const QString& text = {}, QWidget* parent = nullptr, int modalResult = MrNone);
    void setModalResult(int r) { setButtonModalResult(this, r); }
    int modalResult() const { return buttonModalResult(this); }
};

// A button of a window: named (objectName, as tests find it), not taking
// Enter unless made the default, with a modal result when given.
Button* makeButton(QWidget* parent, const QString& objectName, const QString& caption, int modalResult = MrNone);
// The same button alone at the right of a row added to `column` (a
// window's print button under its contents).
Button* addButtonAtRight(QBoxLayout* column, QWidget* parent, const QString& objectName, const QString& caption,
                         int modalResult = MrNone);

// The action of a dialog's OK button (its modal result ends the showing)
// whose refusal keeps the dialog open with everything typed, for the user
// to correct: when `action` throws (the default error box tells it) or
// returns false (it told the user itself), the window's modal result is
// cleared and the showing goes on. Returns whether it succeeded.
bool actOrStay(QWidget* dialog, const std::function<bool()>& action);
// A value such an action reads from a control: when reading it fails, the
// focus goes to that control before the failure goes on to be told.
template <class Read>
auto readFrom(QWidget* control, Read&& read) -> decltype(read())
{
    try {
        return read();
    } catch (...) {
        control->setFocus(Qt::OtherFocusReason);
        throw;
    }
}

// Runs `action` once the event handler now running returns (its event
// delivery ends, normally or by an error); right away when called outside
// any event delivery of ui::Application (then it is queued to the loop).
void deferUntilHandlerReturns(QObject* context, std::function<void()> action);

namespace detail {
// Used by Application::notify.
void enterDelivery();
void leaveDelivery();
}  // namespace detail

}  // namespace vitaro::ui
