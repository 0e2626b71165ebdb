#include "Form.h"

#include "FormManager.h"
#include "Keys.h"
#include "Modal.h"
#include "WindowFit.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPushButton>

namespace vitaro::ui {

namespace detail {
void stampCreation(QWidget* w);  // FormManager.cpp
}

Form::Form(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose, true);
    detail::stampCreation(this);
}

void centerOnScreen(QWidget* w)
{
    const QRect area = availableArea(w);
    if (area.isEmpty()) return;
    const QSize size = w->frameGeometry().size().expandedTo(w->size());
    w->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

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
    if (!canClose()) {
        ui::setModalResult(this, MrNone);
        return false;
    }
    formClose();
    done(result);
    return true;
}

bool Form::canClose() { return onCloseQuery ? onCloseQuery() : true; }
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
    if (!canClose()) {
        e->ignore();
        return;
    }
    formClose();
    e->accept();
    // A modal showing ends with Cancel unless a result was set.
    if (isShownModally(this)) done(modalResult() != MrNone ? modalResult() : MrCancel);
}

void Form::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (escCloses) close();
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
                b->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(e);
}

void Form::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        ownWindow(this);
        fitWindow(this);
        if (m_pinned) move(m_pin);
    }
    QDialog::setVisible(visible);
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
