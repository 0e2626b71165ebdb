#pragma once
// The link between a data-aware control and one field of a data source:
// follows the dataset (refresh on data and state changes), starts editing at
// the control's first edit action and writes the control's content into the
// field when the focus leaves and before a post or a move.

#include "platform/dataset/DataSet.h"

#include <QObject>
#include <QPointer>

#include <functional>

#include <QWidget>

namespace vitaro::ui {

// After a value failed to convert when the focus left `control` (and the
// error was shown): the focus goes back to it, and the click that took the
// focus away is not delivered.
void keepFocusAfterFailedExit(QWidget* control);

// A button that drops the change being typed ("&Cancela") or asks about it
// (closing the window): the focus going to it from a box whose typed value
// does not convert shows no error and keeps no focus, so an impossible date
// never holds the user in the box; the button's own action then drops the
// value, or the save question tells of it.
void markLeavesEdit(QWidget* button);
bool leavesEdit(const QWidget* widget);
// Set while a window asks whether it may close (Form): a value that does not
// convert is then left to the save question, as for a leaving button.
void setAskingToClose(QWidget* window, bool asking);

class FieldLink : public QObject {
    Q_OBJECT
public:
    // control: the widget whose focus is kept on a failed write.
    explicit FieldLink(QWidget* control);

    void setDataSource(dataset::DataSource* source);
    dataset::DataSource* dataSource() const { return m_source; }
    void setDataField(const QString& name);
    const QString& dataField() const { return m_fieldName; }

    dataset::DataSet* dataSet() const;
    // The bound field, or nullptr (no source, closed dataset, unknown name).
    dataset::Field* field() const;
    bool isActive() const;    // bound to an open dataset with that field
    bool isEditing() const;   // ... which is being edited or inserted
    // The control may take edits: active, not read-only.
    bool canModify() const;
    bool readOnly = false;

    // Starts editing the dataset (DataSet::edit) unless it is editing; the
    // control's refresh is held meanwhile so the typed content stays.
    // Returns false (after the default error box) when it could not.
    bool ensureEditing();
    // The control's content differs from the field (set by the control).
    void setModified(bool m) { m_modified = m; }
    bool modified() const { return m_modified; }
    // Writes the content now (focus loss, for `reason`): on failure the
    // default error box, the focus back to the control; returns false. When
    // only the window lost the focus (another window, a message box, came
    // up: ActiveWindowFocusReason, PopupFocusReason) a failure is not told:
    // the text stays in the control, to be told when the focus leaves the
    // control, or when what the user does next writes it (a click elsewhere
    // in the window, a button's shortcut, a save). So a box that tells of
    // the value does not, in taking the focus, tell of it again.
    bool commitOrReport(Qt::FocusReason reason = Qt::OtherFocusReason);
    // Writes the content (before a post or a move): on failure the focus
    // goes back to the control and the error propagates.
    void commit();
    bool refreshing() const { return m_refreshing; }

    // Set by the control.
    std::function<void()> onRefresh;   // load the field's value into the control
    std::function<void()> onWrite;     // write the content into field(); may throw

private:
    void refresh();
    QWidget* m_control;
    QPointer<dataset::DataSource> m_source;
    QString m_fieldName;
    QMetaObject::Connection m_c1, m_c2, m_c3, m_c4;
    bool m_modified = false;
    bool m_refreshing = false;
    bool m_holdRefresh = false;
};

}  // namespace vitaro::ui
