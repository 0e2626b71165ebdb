/*
 * Shows dialogs modally through a replaceable seam and keeps each window's modal result in a
 * dynamic property. A button click or setModalResult stores a result and defers ending the showing
 * until the current event delivery unwinds. Application::notify counts that nesting through
 * enterDelivery and leaveDelivery, and leaveDelivery runs the deferred actions. finishIfModal then
 * ends the dialog, and showModal reads the stored result back. When no result was stored,
 * showModal maps Qt's Accepted and Rejected instead.
 */
#include "platform/ui/Modal.h"

#include "platform/ui/Application.h"
#include "platform/ui/FieldLink.h"

#include "platform/ui/Form.h"
#include "platform/ui/FormManager.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace vitaro::ui {

namespace {

const char* const kModalResult = "vitaroModalResult";
const char* const kButtonResult = "vitaroButtonModalResult";
const char* const kShownModally = "vitaroShownModally";

class RealModal : public ModalSeam {
public:
    int run(QDialog* dialog) override
    {
        const int r = dialog->exec();
        return r;
    }
};

RealModal g_realModal;
ModalSeam* g_modalSeam = &g_realModal;

// The modal showings running, the newest last.
QList<QPointer<QDialog>> g_showings;

// Actions waiting for the event delivery at their depth to end.
struct Deferred {
    // The delivery depth when the action was queued; leaveDelivery from that depth runs it.
    int depth;
    // Once the context is destroyed, the action is dropped.
    QPointer<QObject> context;
    std::function<void()> action;
};
int g_depth = 0;
std::vector<Deferred> g_deferred;

// Ends a modal showing with the window's result, if it is being shown.
void finishIfModal(QWidget* window)
{
    auto* dialog = qobject_cast<QDialog*>(window);
    if (!dialog) return;
    const int r = modalResult(dialog);
    // A result set on a window that is not shown modally is only stored.
    if (r == MrNone || !isShownModally(dialog)) return;
    if (auto* form = qobject_cast<Form*>(dialog)) form->endModal(r);
    else dialog->done(r);
}

}  // namespace

void setModalSeam(ModalSeam* seam) { g_modalSeam = seam ? seam : &g_realModal; }
ModalSeam* modalSeam() { return g_modalSeam; }

int showModal(QDialog* dialog)
{
    if (!dialog) return MrCancel;
    QPointer<QDialog> guard(dialog);
    // Clears a result left from an earlier showing, which would otherwise end this one at once.
    dialog->setProperty(kModalResult, MrNone);
    dialog->setProperty(kShownModally, true);
    g_showings.append(guard);
    int r = MrCancel;
    try {
        r = g_modalSeam->run(dialog);
    } catch (...) {
        g_showings.removeAll(guard);
        // Also drops entries whose dialogs were destroyed meanwhile.
        g_showings.removeAll(QPointer<QDialog>());
        if (guard) guard->setProperty(kShownModally, false);
        throw;
    }
    g_showings.removeAll(guard);
    g_showings.removeAll(QPointer<QDialog>());
    // When the dialog died during the showing, only exec's value remains: Accepted gives MrOk,
    // anything else MrCancel.
    if (!guard) return r == QDialog::Accepted ? MrOk : MrCancel;
    guard->setProperty(kShownModally, false);
    const int stored = modalResult(guard);
    // A stored result wins. QDialog::Rejected and MrNone are both 0, so the close box, which
    // leaves no stored result, gives MrCancel.
    if (stored != MrNone) r = stored;
    else if (r == QDialog::Rejected || r == MrNone) r = MrCancel;
    // QDialog::accept() without a result of ours gives Accepted == MrOk.
    if (guard->isVisible()) guard->hide();
    // Reset so the next showing of the same window starts without a result.
    guard->setProperty(kModalResult, MrNone);
    markClosed(guard);
    return r;
}

bool isShownModally(const QWidget* window) { return window && window->property(kShownModally).toBool(); }

namespace detail {

// The modal showings running, the newest last (windows gone left out); the
// form manager lends them the windows shown meanwhile.
QList<QWidget*> modalShowings()
{
    QList<QWidget*> out;
    for (const QPointer<QDialog>& d : g_showings) {
        if (d) out << d.data();
    }
    return out;
}

}  // namespace detail

void setButtonModalResult(QAbstractButton* button, int result)
{
    // The property exists only after the first call, so later calls change the value without a
    // second connection.
    const bool connected = button->property(kButtonResult).isValid();
    button->setProperty(kButtonResult, result);
    // A Cancel button leaves without saving: an impossible value in a box
    // never holds it back.
    if (result == MrCancel) markLeavesEdit(button);
    if (connected) return;
    QObject::connect(button, &QAbstractButton::clicked, button, [button] {
        // Read at click time, so a result changed after construction applies; a button whose
        // result is MrNone does nothing.
        const int r = buttonModalResult(button);
        if (r == MrNone) return;
        QWidget* window = button->window();
        setModalResult(window, r);
    });
}

int buttonModalResult(const QAbstractButton* button) { return button->property(kButtonResult).toInt(); }

void setModalResult(QWidget* window, int result)
{
    if (!window) return;
    window->setProperty(kModalResult, result);
    // MrNone only clears the result.
    if (result == MrNone) return;
    QPointer<QWidget> w(window);
    // The handler that set the result runs to its end before the dialog closes.
    deferUntilHandlerReturns(window, [w] {
        if (w) finishIfModal(w);
    });
}

int modalResult(const QWidget* window) { return window ? window->property(kModalResult).toInt() : MrNone; }

bool actOrStay(QWidget* dialog, const std::function<bool()>& action)
{
    bool done = false;
    try {
        done = action();
    } catch (...) {
        showCurrentException();
    }
    // Clearing the result makes the pending finishIfModal find MrNone, so the showing goes on.
    if (!done) setModalResult(dialog, MrNone);
    return done;
}

Button::Button(const QString& text, QWidget* parent, int modalResult) : QPushButton(text, parent)
{
    // Connected first, before any handler of the window.
    setButtonModalResult(this, modalResult);
}

void deferUntilHandlerReturns(QObject* context, std::function<void()> action)
{
    // Inside a delivery, the action waits for that depth; outside one, a zero timer runs it on the
    // next loop turn unless the context dies first.
    if (g_depth > 0) {
        g_deferred.push_back({g_depth, context, std::move(action)});
        return;
    }
    QTimer::singleShot(0, context, std::move(action));
}

namespace detail {

void enterDelivery() { ++g_depth; }

void leaveDelivery()
{
    // The depth being left, before the decrement.
    const int depth = g_depth;
    --g_depth;
    if (g_deferred.empty()) return;
    std::vector<Deferred> due;
    for (auto it = g_deferred.begin(); it != g_deferred.end();) {
        // Actions queued at this depth or deeper run now. For example, one queued at depth 2 runs
        // when depth 2 is left, not when depth 3 is.
        if (it->depth >= depth) {
            due.push_back(std::move(*it));
            it = g_deferred.erase(it);
        } else {
            ++it;
        }
    }
    // Collected first, so an action that queues more does not disturb the scan of g_deferred.
    for (auto& d : due) {
        if (d.context) d.action();
    }
}

}  // namespace detail

Button* makeButton(QWidget* parent, const QString& objectName, const QString& caption, int modalResult)
{
    auto* b = new Button(caption, parent, modalResult);
    b->setObjectName(objectName);
    // Not auto-default, so a focused button does not grab Enter as the default one.
    b->setAutoDefault(false);
    return b;
}

Button* addButtonAtRight(QBoxLayout* column, QWidget* parent, const QString& objectName, const QString& caption,
                         int modalResult)
{
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    Button* b = makeButton(parent, objectName, caption, modalResult);
    linha->addWidget(b);
    column->addLayout(linha);
    return b;
}

}  // namespace vitaro::ui
