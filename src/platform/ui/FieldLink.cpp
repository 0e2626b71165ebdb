#include "platform/ui/FieldLink.h"

#include "platform/ui/Application.h"
#include "platform/ui/MouseDrop.h"

#include <QApplication>
#include <QWidget>

namespace vitaro::ui {

// After a value failed to convert when the focus left its control, the
// click that took the focus away is not delivered: the user's action ends
// at the error, as the focus stays.
void keepFocusAfterFailedExit(QWidget* control)
{
    dropMouse(MouseDrop::NextRelease);
    control->setFocus(Qt::OtherFocusReason);
}

namespace {
const char* const kLeavesEdit = "vitaroLeavesEdit";
const char* const kAskingToClose = "vitaroAskingToClose";
}  // namespace

void setAskingToClose(QWidget* window, bool asking)
{
    if (window) window->setProperty(kAskingToClose, asking);
}

void markLeavesEdit(QWidget* button)
{
    if (button) button->setProperty(kLeavesEdit, true);
}

bool leavesEdit(const QWidget* widget) { return widget && widget->property(kLeavesEdit).toBool(); }

namespace detail {

// A button that acts without taking the focus (its shortcut, Alt and its
// letter; Enter pressing the window's default button) first has the focused
// data-aware control of its window write what it holds, as leaving it
// would: a value that does not convert is told once, the focus stays, and
// false says the button must not act (no click, no modal result, so no
// further box and no closing question after it). Buttons that drop the
// change (markLeavesEdit) act at once. Used by Application and Form.
bool focusedValueAccepted(QWidget* button)
{
    if (!button || leavesEdit(button)) return true;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == button || focus->window() != button->window()) return true;
    // The control holding the focus, or the box around the line edit that
    // holds it (an editable combo's).
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (auto* link = w->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly)) {
            try {
                link->commit();  // a failure puts the focus back in the control
                return true;
            } catch (...) {
                showCurrentException();
                return false;
            }
        }
        if (w->isWindow()) break;
    }
    return true;
}

}  // namespace detail

FieldLink::FieldLink(QWidget* control) : QObject(control), m_control(control) {}

void FieldLink::setDataSource(dataset::DataSource* source)
{
    QObject::disconnect(m_c1);
    QObject::disconnect(m_c2);
    QObject::disconnect(m_c3);
    QObject::disconnect(m_c4);
    m_source = source;
    if (source) {
        m_c1 = connect(source, &dataset::DataSource::dataChanged, this, [this](dataset::Field* f) {
            if (!f || f == field()) refresh();
        });
        m_c2 = connect(source, &dataset::DataSource::stateChanged, this, [this] { refresh(); });
        m_c3 = connect(source, &dataset::DataSource::updateRecord, this, [this] { commit(); });
        m_c4 = connect(source, &QObject::destroyed, this, [this] { refresh(); });
    }
    refresh();
}

void FieldLink::setDataField(const QString& name)
{
    m_fieldName = name;
    refresh();
}

dataset::DataSet* FieldLink::dataSet() const { return m_source ? m_source->dataSet() : nullptr; }

dataset::Field* FieldLink::field() const
{
    dataset::DataSet* ds = dataSet();
    if (!ds || !ds->isActive() || m_fieldName.isEmpty()) return nullptr;
    return ds->findField(m_fieldName);
}

bool FieldLink::isActive() const { return field() != nullptr; }

bool FieldLink::isEditing() const
{
    dataset::DataSet* ds = dataSet();
    return isActive() && ds->isEditing();
}

bool FieldLink::canModify() const { return isActive() && !readOnly; }

bool FieldLink::ensureEditing()
{
    if (!canModify()) return false;
    dataset::DataSet* ds = dataSet();
    if (ds->isEditing()) return true;
    m_holdRefresh = true;
    try {
        ds->edit();
    } catch (...) {
        m_holdRefresh = false;
        showCurrentException();
        return false;
    }
    m_holdRefresh = false;
    return ds->isEditing();
}

bool FieldLink::commitOrReport(Qt::FocusReason reason)
{
    if (!m_modified || !isEditing() || !onWrite) return true;
    try {
        onWrite();
        m_modified = false;
        return true;
    } catch (...) {
        // Only the window lost the focus: the value waits in the control.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
        // On the way to Cancela or to closing, the typed value is left to
        // that button: dropped, or told by the save question.
        if (leavesEdit(QApplication::focusWidget()) || m_control->window()->property(kAskingToClose).toBool())
            return true;
        showCurrentException();
        keepFocusAfterFailedExit(m_control);
        return false;
    }
}

void FieldLink::commit()
{
    if (!m_modified || !isEditing() || !onWrite) return;
    try {
        onWrite();
        m_modified = false;
    } catch (...) {
        m_control->setFocus(Qt::OtherFocusReason);
        throw;
    }
}

void FieldLink::refresh()
{
    if (m_holdRefresh || !onRefresh) return;
    m_refreshing = true;
    try {
        onRefresh();
    } catch (...) {
        m_refreshing = false;
        throw;
    }
    m_refreshing = false;
    m_modified = false;
}

}  // namespace vitaro::ui
