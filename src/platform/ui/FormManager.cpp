#include "platform/ui/FormManager.h"

#include "platform/ui/Form.h"
#include "platform/ui/Modal.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QWindow>

#include <algorithm>

namespace vitaro::ui {

namespace {

QPointer<QWidget> g_mainWindow;

const char* const kSeq = "vitaroCreationSeq";
const char* const kClosed = "vitaroClosedForGood";
qint64 g_seq = 0;

bool isNormalWindow(const QWidget* w)
{
    const Qt::WindowType t = w->windowType();
    return t == Qt::Window || t == Qt::Dialog;
}

}  // namespace

bool isClosedForGood(const QWidget* w)
{
    // Qt drops WA_DeleteOnClose when it schedules the deletion: the mark
    // set while the close event was delivered tells.
    return !w->isVisible() && w->property(kClosed).toBool();
}

void markClosed(QWidget* w)
{
    if (w->testAttribute(Qt::WA_DeleteOnClose)) w->setProperty(kClosed, true);
}

namespace detail {
void stampCreation(QWidget* w)
{
    if (!w->property(kSeq).isValid()) w->setProperty(kSeq, ++g_seq);
}
}  // namespace detail

QString windowClassName(const QObject* window)
{
    QString name = QString::fromLatin1(window->metaObject()->className());
    const int sep = name.lastIndexOf(QLatin1String("::"));
    return sep >= 0 ? name.mid(sep + 2) : name;
}

bool isOfClass(const QObject* window, const QString& className)
{
    for (const QMetaObject* mo = window->metaObject(); mo; mo = mo->superClass()) {
        QString name = QString::fromLatin1(mo->className());
        const int sep = name.lastIndexOf(QLatin1String("::"));
        if (sep >= 0) name = name.mid(sep + 2);
        if (name == className) return true;
    }
    return false;
}

QList<QWidget*> topLevelWindowsNewestFirst()
{
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!isNormalWindow(w)) continue;
        // Windows closed and waiting to be freed are gone for the user.
        if (isClosedForGood(w)) continue;
        detail::stampCreation(w);
        out << w;
    }
    std::stable_sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) {
        return a->property(kSeq).toLongLong() > b->property(kSeq).toLongLong();
    });
    return out;
}

void setMainWindow(QWidget* window) { g_mainWindow = window; }
QWidget* mainWindow() { return g_mainWindow; }

namespace detail {
QList<QWidget*> modalShowings();  // Modal.cpp: the modal showings running, newest last
}  // namespace detail

// A window shown while a modal window takes the input (the places window
// that "..." of the modal patients window opens, a window already open
// brought up from there) would be blocked behind it: it is lent to the
// newest modal showing instead, so it opens above that window and takes
// input. When the borrower hides, what it borrowed goes back to its own
// owner (or to the modal showing below, while one runs) and stays shown as
// it was: a window that lives on is never freed with its borrower.
namespace {

// A window lent to a modal showing, and the owner it goes back to.
struct Loan {
    QPointer<QWidget> window;
    QPointer<QWidget> borrower;
    QPointer<QWidget> owner;
};
QList<Loan> g_loans;
// The borrower now giving back (hiding): it lends nothing meanwhile.
QPointer<QWidget> g_givingBack;

bool isUnder(const QWidget* window, const QWidget* ancestor)
{
    for (const QWidget* w = window->parentWidget(); w; w = w->parentWidget()) {
        if (w == ancestor) return true;
    }
    return false;
}

// The newest modal showing, other than `window` and those it owns, that is
// shown and would block it: the window is lent to it.
QWidget* borrowerFor(const QWidget* window, const QWidget* skip = nullptr)
{
    const QList<QWidget*> showings = detail::modalShowings();
    for (auto it = showings.rbegin(); it != showings.rend(); ++it) {
        QWidget* m = *it;
        if (m == window || m == skip || m == g_givingBack || !m->isVisible() || window->isAncestorOf(m) ||
            isUnder(m, window))
            continue;
        if (!qobject_cast<Form*>(m)) return nullptr;  // only windows of ours give back what they borrowed
        return m;
    }
    return nullptr;
}

// The window becomes a dialog of `owner`, keeping its place, its focus and
// whether it was shown.
void reparentTo(QWidget* window, QWidget* owner)
{
    const bool moved = window->testAttribute(Qt::WA_Moved);
    const bool shown = window->isVisible();
    const QPoint pos = window->pos();
    // Qt drops the control chosen to take the focus when a window changes
    // its parent; the window keeps it.
    QPointer<QWidget> focus = window->focusWidget();
    window->setParent(owner, (window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    // The window system keeps it above its owner, and lets it take input
    // while the owner is modal.
    if (QWindow* handle = window->windowHandle(); handle && owner && owner->window()->windowHandle())
        handle->setTransientParent(owner->window()->windowHandle());
    if (moved) window->move(pos);
    if (focus && focus != window) focus->setFocus();
    if (shown) window->show();
}

void endLoan(QWidget* window)
{
    for (qsizetype i = g_loans.size() - 1; i >= 0; --i) {
        if (!g_loans[i].window || g_loans[i].window == window) g_loans.removeAt(i);
    }
}

}  // namespace

void ownWindow(QWidget* window)
{
    if (!window || !window->isWindow() || window == g_mainWindow) return;
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Window && type != Qt::Dialog) return;
    const Qt::WindowFlags flags = window->windowFlags();
    if (flags & (Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)) return;
    if (QWidget* borrower = borrowerFor(window); borrower && !isUnder(window, borrower)) {
        // Lent: it goes back to the owner it has (or would have) now.
        QWidget* owner = window->parentWidget() ? window->parentWidget() : g_mainWindow.data();
        endLoan(window);
        g_loans.append({window, borrower, owner});
        reparentTo(window, borrower);
        return;
    }
    QWidget* owner = window->parentWidget() ? window->parentWidget() : g_mainWindow.data();
    if (!owner || owner == window || window->isAncestorOf(owner)) return;
    // The window manager keeps a window above another only for dialogs
    // (transient windows); a plain window with a parent is not kept above.
    if (type == Qt::Dialog && window->parentWidget() == owner) return;
    reparentTo(window, owner);
}

namespace detail {

void giveBackLentWindows(QWidget* borrower)
{
    const QPointer<QWidget> before = g_givingBack;
    g_givingBack = borrower;
    const auto restore = qScopeGuard([before] { g_givingBack = before; });
    QList<Loan> due;
    for (qsizetype i = g_loans.size() - 1; i >= 0; --i) {
        if (!g_loans[i].window) {
            g_loans.removeAt(i);
        } else if (g_loans[i].borrower == borrower) {
            due.prepend(g_loans[i]);
            g_loans.removeAt(i);
        }
    }
    for (const Loan& l : due) {
        QWidget* w = l.window;
        if (!w || w->parentWidget() != borrower) continue;
        // While another modal showing runs, the window is lent to it in turn.
        if (QWidget* next = borrowerFor(w, borrower)) {
            g_loans.append({w, next, l.owner});
            reparentTo(w, next);
            continue;
        }
        QWidget* owner = l.owner ? l.owner.data() : g_mainWindow.data();
        if (owner == w || (owner && w->isAncestorOf(owner))) owner = nullptr;
        reparentTo(w, owner);
    }
}

}  // namespace detail

FormManager& FormManager::instance()
{
    static FormManager m;
    return m;
}

void FormManager::registerForm(const QString& className, Factory factory, Opening opening)
{
    m_entries[className] = Entry{std::move(factory), opening};
}

void FormManager::unregisterForm(const QString& className) { m_entries.erase(className); }

bool FormManager::isRegistered(const QString& className) const { return m_entries.count(className) > 0; }

Opening FormManager::opening(const QString& className) const
{
    auto it = m_entries.find(className);
    return it == m_entries.end() ? Opening::OneInstance : it->second.opening;
}

QWidget* FormManager::create(const QString& className)
{
    auto it = m_entries.find(className);
    if (it == m_entries.end() || !it->second.factory) return nullptr;
    QWidget* w = it->second.factory();
    if (w) detail::stampCreation(w);
    return w;
}

QList<QWidget*> FormManager::windowsOf(const QString& className) const
{
    QList<QWidget*> out;
    for (QWidget* w : topLevelWindowsNewestFirst()) {
        if (isOfClass(w, className)) out << w;
    }
    return out;
}

QWidget* FormManager::open(const QString& className, const BeforeShow& beforeShow)
{
    if (!isRegistered(className)) return nullptr;
    const Opening kind = opening(className);
    QPointer<QWidget> w;
    switch (kind) {
    case Opening::OneInstance: {
        QWidget* found = windowsOf(className).value(0);
        if (found && beforeShow) beforeShow(found);
        if (!found && beforeShow) {
            // Created hidden, touched, then shown as ChamaFormulario shows.
            found = chamaFormulario(className, 2);
            if (!found) return nullptr;
            beforeShow(found);
        }
        return chamaFormulario(className, 0);
    }
    case Opening::KeptHidden: {
        // Normally created by the start-up; when it is not there yet, let
        // pending work run once and look again before creating it.
        w = windowsOf(className).value(0);
        if (!w) {
            QCoreApplication::processEvents();
            w = windowsOf(className).value(0);
        }
        if (!w) {
            WaitCursor wait;
            w = create(className);
        }
        break;
    }
    case Opening::NewModeless:
    case Opening::NewModal: {
        WaitCursor wait;
        w = create(className);
        break;
    }
    }
    if (!w) return nullptr;
    if (beforeShow) beforeShow(w);
    if (!w) return nullptr;
    auto* dialog = qobject_cast<QDialog*>(w.data());
    if (kind == Opening::NewModeless || !dialog) {
        w->show();
        w->raise();
        w->activateWindow();
        return w;
    }
    if (isShownModally(w)) return w;
    showModal(dialog);
    // A window created for one modal showing that frees itself on closing
    // is freed with the showing.
    if (kind == Opening::NewModal && w && w->testAttribute(Qt::WA_DeleteOnClose)) w->deleteLater();
    return w;
}

QWidget* FormManager::chamaFormulario(const QString& className, int mode)
{
    WaitCursor wait;
    for (QWidget* w : topLevelWindowsNewestFirst()) {
        if (!isOfClass(w, className)) continue;
        if (!isShownModally(w)) {
            // Open already: brought up over a modal window taking the input.
            ownWindow(w);
            w->show();
            w->raise();
            w->activateWindow();
        }
        return w;
    }
    QWidget* created = create(className);
    if (!created) return nullptr;
    QPointer<QWidget> target;
    for (QWidget* w : topLevelWindowsNewestFirst()) {
        if (isOfClass(w, className)) {
            target = w;
            break;
        }
    }
    if (!target) target = created;
    switch (mode) {
    case 0:
        target->show();
        target->raise();
        target->activateWindow();
        break;
    case 1:
        if (target->isVisible()) {
            target->hide();
            target->repaint();
        }
        if (auto* d = qobject_cast<QDialog*>(target.data())) {
            QGuiApplication::restoreOverrideCursor();  // no hourglass over the modal window
            showModal(d);
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            target->show();
        }
        break;
    case 2: target->hide(); break;
    default: break;
    }
    return target;
}

QWidget* ChamaFormulario(const QString& className, int mode) { return FormManager::instance().chamaFormulario(className, mode); }

namespace {

// Closes the windows open when the command starts, oldest first; with
// stopAtRefusal, up to the first that stays open. Returns whether every
// one closed.
bool closeWindows(QWidget* except, bool stopAtRefusal)
{
    QList<QPointer<QWidget>> windows;
    const QList<QWidget*> newest = topLevelWindowsNewestFirst();
    for (auto it = newest.rbegin(); it != newest.rend(); ++it) windows << QPointer<QWidget>(*it);
    bool all = true;
    for (const QPointer<QWidget>& w : windows) {
        if (!w || w == except) continue;
        if (w->windowFlags() & Qt::WindowStaysOnTopHint) continue;
        if (isShownModally(w)) continue;
        if (w->close()) continue;
        all = false;
        if (!stopAtRefusal || !w) continue;
        if (w->isVisible()) {
            w->raise();
            w->activateWindow();
        }
        return false;
    }
    return all;
}

}  // namespace

void closeAllWindows(QWidget* except) { closeWindows(except, false); }

bool closeAllWindowsToLeave(QWidget* except) { return closeWindows(except, true); }

}  // namespace vitaro::ui
