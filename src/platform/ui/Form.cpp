#include "platform/ui/Form.h"

#include "platform/ui/FieldLink.h"
#include "platform/ui/FormManager.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"
#include "platform/ui/WindowFit.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMoveEvent>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace vitaro::ui {

namespace detail {
void stampCreation(QWidget* w);                // FormManager.cpp
void giveBackLentWindows(QWidget* borrower);   // FormManager.cpp
bool focusedValueAccepted(QWidget* button);    // FieldLink.cpp
}  // namespace detail

Form::Form(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose, true);
    detail::stampCreation(this);
}

namespace {

// Set on a window not shown yet that asked to be centred: it is, once it
// shows at its final size (Form::setVisible), even if moved before.
const char* const kCentrar = "vitaroCentrar";

// The window with its frame in the middle of the available area (a window
// larger than the area keeps its top-left corner inside it).
void centreInArea(QWidget* w)
{
    const QRect area = availableArea(w);
    if (area.isEmpty()) return;
    const QSize outer = w->size().grownBy(windowFrameMargins(w));
    const int x = area.left() + std::max(0, (area.width() - outer.width()) / 2);
    const int y = area.top() + std::max(0, (area.height() - outer.height()) / 2);
    w->move(x, y);
}

}  // namespace

// A Form not shown yet is placed when it shows: its size is not final yet
// (its controls laid out, its show handlers run, the frame known).
void centerOnScreen(QWidget* w)
{
    if (qobject_cast<Form*>(w) && !w->isVisible()) {
        w->setProperty(kCentrar, true);
        return;
    }
    centreInArea(w);
}

namespace {
QPointer<QWidget> g_mainToolbar;

// The screen point under the toolbar's bottom-left corner, at the left edge
// of the main window's frame.
QPoint underToolbar()
{
    const QWidget* bar = g_mainToolbar;
    if (!bar || !bar->isVisible()) return QPoint(0, 87);
    return QPoint(bar->window()->frameGeometry().left(), bar->mapToGlobal(QPoint(0, bar->height())).y());
}
}  // namespace

void Form::setFixedFrame(bool dialogBorder)
{
    setWindowFlags((dialogBorder ? Qt::Dialog : Qt::Window) | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

void Form::setKeepHiddenOnClose(bool keep)
{
    m_keepHidden = keep;
    setAttribute(Qt::WA_DeleteOnClose, !keep);
}

int Form::modalResult() const { return ui::modalResult(this); }
void Form::setModalResult(int result) { ui::setModalResult(this, result); }

bool Form::endModal(int result)
{
    if (!askToClose()) {
        ui::setModalResult(this, MrNone);
        return false;
    }
    formClose();
    done(result);
    return true;
}

bool Form::canClose() { return onCloseQuery ? onCloseQuery() : true; }

// The close query, with what the boxes hold left to its question: the box
// it shows takes the focus, and a value that does not convert is not told
// before it (the question's answer drops it, or saving tells it).
bool Form::askToClose()
{
    setAskingToClose(this, true);
    struct Fim {
        Form* f;
        ~Fim() { setAskingToClose(f, false); }
    } fim{this};
    return canClose();
}
void Form::formClose()
{
    if (onClose) onClose();
}
void Form::formShow()
{
    if (onShow) onShow();
}

void Form::closeEvent(QCloseEvent* e)
{
    if (!askToClose()) {
        e->ignore();
        return;
    }
    formClose();
    e->accept();
    // A modal showing ends with Cancel unless a result was set.
    if (isShownModally(this)) done(modalResult() != MrNone ? modalResult() : MrCancel);
}

void Form::closesOnClick(QAbstractButton* button)
{
    markLeavesEdit(button);
    connect(button, &QAbstractButton::clicked, this, &QWidget::close);
}

void Form::fixSizeAndCenter()
{
    adjustSize();
    setFixedSize(size());
    centerOnScreen(this);
}

void Form::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (escClicks) escClicks->click();
        else if (escCloses) close();
        e->accept();
        return;
    }
    // Enter presses the window's default button, if it chose one; a focused
    // button takes Enter itself. QDialog would otherwise press the first
    // button it finds.
    if (isEnterKey(e)) {
        for (QPushButton* b : findChildren<QPushButton*>()) {
            if (b->isDefault() && b->isVisible() && b->isEnabled()) {
                e->accept();
                // Pressed without taking the focus: what the focused box
                // holds is checked first, as a click with the mouse does.
                if (detail::focusedValueAccepted(b)) b->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(e);
}

// Before it shows, the window takes its owner (ownWindow: a window shown
// while a modal one takes the input is lent to that one) and fits the
// screen. At its first showing a window the program did not place (move,
// pinAt) is centred once its size is final: after fitting, and again once
// shown, with its show handlers run and the window manager's frame known.
// Later showings keep where it was (the user may have moved it). Hiding it
// gives back the windows lent to it.
void Form::setVisible(bool visible)
{
    if (!visible && isVisible()) detail::giveBackLentWindows(this);
    bool centre = false;
    if (visible && !isVisible()) {
        ownWindow(this);
        fitWindow(this);
        if (m_pinned) {
            if (m_underToolbar) m_pin = underToolbar();
            move(m_pin);
        } else if (property(kCentrar).toBool() || !testAttribute(Qt::WA_Moved)) {
            // Placed now, so that it shows where it stays.
            centre = true;
            setProperty(kCentrar, false);
            centreInArea(this);
        }
    }
    const QSize before = size();
    QDialog::setVisible(visible);
    if (centre && isVisible()) {
        // The show handlers may have changed what the window holds, and the
        // window manager's frame is known once it shows: centred on that.
        if (QLayout* l = layout()) l->activate();
        if (size() != before) fitWindow(this);
        centreInArea(this);
    }
}


void setMainToolbar(QWidget* toolbar) { g_mainToolbar = toolbar; }

void Form::pinUnderToolbar()
{
    m_underToolbar = true;
    pinAt(underToolbar());
}

void Form::pinAt(const QPoint& topLeft)
{
    m_pinned = true;
    m_pin = topLeft;
    move(topLeft);
}

void Form::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    if (m_pinned && pos() != m_pin) move(m_pin);
}

void Form::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) formShow();
}

}  // namespace vitaro::ui
