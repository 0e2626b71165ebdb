#pragma once
// Data-aware controls. Each is bound to a data source and a field name
// (setDataSource, setDataField) and:
//  - shows the field of the current record, blank and not editable while the
//    dataset is closed (or the field is unknown);
//  - starts editing the dataset at the first edit action (key, paste, cut,
//    pick, click) before the control's change signal fires;
//  - writes its content into the field when the focus leaves and when the
//    dataset asks before a post or a move; a value that does not convert
//    shows the default error box and keeps the focus;
//  - emits its Qt change signal (textChanged, toggled, currentIndexChanged)
//    whenever what it shows changes, typed or loaded; the same text again
//    fires nothing;
//  - takes the mouse wheel only while it has the keyboard focus (guardWheel).

#include "platform/ui/EditMask.h"
#include "platform/ui/FieldLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace vitaro::ui {

// The mouse wheel changes a list, number or date box only while the box has
// the keyboard focus. Over a box without the focus the wheel scrolls the
// window (the nearest scroll area around the box that can still scroll) and
// the box takes neither the focus nor another value; a turn over the box's
// own line edit counts as over the box. The data-aware boxes and the number
// boxes of this file are made so; other boxes a window wants alike go
// through here too.
void guardWheel(QWidget* box);

// Shared binding API of the data-aware controls.
#define VITARO_UI_FIELD_LINK_API                                                              \
    void setDataSource(vitaro::dataset::DataSource* s) { m_link->setDataSource(s); }             \
    vitaro::dataset::DataSource* dataSource() const { return m_link->dataSource(); }            \
    void setDataField(const QString& name) { m_link->setDataField(name); }                   \
    const QString& dataField() const { return m_link->dataField(); }                         \
    vitaro::dataset::Field* field() const { return m_link->field(); }                           \
    FieldLink* link() const { return m_link; }

// Line edit bound to a field. Uses the field's edit mask (FieldDef::editMask)
// unless one is set on the control; password mode through setEchoMode.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    VITARO_UI_FIELD_LINK_API
    // Overrides the field's mask ("" = the field's, if any).
    void setEditMask(const QString& mask);
    const EditMask& mask() const { return m_mask; }
    // The control is read-only by choice (besides a closed dataset).
    void setDataReadOnly(bool ro);
    // Full text with blanks in unfilled places (masked), else text().
    // While the box shows its compact text (see EditMask::compactText) the
    // full text it would show in editing.
    QString fullText() const;

signals:
    // The focus went to another control of the window and what the box
    // held was written into the field (not when the conversion failed, nor
    // when only the window lost the focus or a popup opened).
    void exited();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    void load();
    void write();
    void applyMask(bool compact);
    void onTextChanged();
    // Back to the masked text before the user edits a box that shows its
    // compact text (a key reaching it without the focus).
    void leaveCompact();
    FieldLink* m_link;
    QString m_ownMask;
    EditMask m_mask;
    bool m_loading = false;
    bool m_dataReadOnly = false;
    bool m_compact = false;  // the mask is off: the compact text of a value not being edited
};

// Multi-line text bound to a memo or text field.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    VITARO_UI_FIELD_LINK_API
    void setDataReadOnly(bool ro);
    QString text() const { return toPlainText(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void load();
    void onTextChanged();
    FieldLink* m_link;
    bool m_loading = false;
    bool m_dataReadOnly = false;
};

// Check box bound to a flag field: ticked writes valueChecked ("Y"),
// unticked valueUnchecked ("N"). Shows ticked exactly when the field holds
// valueChecked; NULL and any other value show unticked (and stay as they
// are until clicked). toggled() fires for clicks and for loaded changes.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    VITARO_UI_FIELD_LINK_API
    QString valueChecked = QStringLiteral("Y");
    QString valueUnchecked = QStringLiteral("N");

protected:
    void nextCheckState() override;

private:
    void load();
    FieldLink* m_link;
    bool m_loading = false;
};

// Combo box with fixed items bound to a field. List-only (default): no free
// text; a stored value missing from the items shows blank and is kept until
// a pick. Free (setListOnly(false)): typed text is written on focus loss.
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);
    VITARO_UI_FIELD_LINK_API
    void setListOnly(bool listOnly);
    bool listOnly() const { return !isEditable(); }
    void setItems(const QStringList& items);
    // The text shown ("" when nothing is chosen).
    QString text() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void showPopup() override;

private:
    void load();
    void onIndexChanged(int index);
    void onEditTextChanged(const QString& text);
    FieldLink* m_link;
    bool m_loading = false;
};

// Lookup box: shows the listField of the list dataset's row whose keyField
// equals the data field, and puts the list dataset's current row on it.
// A pick starts editing, sets the data field to the row's key, moves the
// list dataset there, then emits picked() (the "click" windows react to).
// Without a data field (unbound) a pick only moves the list dataset; before
// any pick it shows blank. The field NULL or a key not in the list: blank,
// the list stays where it is. It locates again when the bound record
// changes and when the list dataset reopens.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    VITARO_UI_FIELD_LINK_API
    void setListSource(dataset::DataSource* list);
    dataset::DataSource* listSource() const { return m_list; }
    void setKeyField(const QString& name);
    void setListField(const QString& name);
    const QString& keyField() const { return m_keyField; }
    const QString& listField() const { return m_listField; }
    void setDropDownRows(int rows) { setMaxVisibleItems(rows); }
    // The key of the row shown (NULL when blank) and its text.
    QVariant keyValue() const;
    QString text() const { return currentText(); }
    // Picks the row at position `row` of the list dataset as the user would.
    void pick(int row);
    // Unbound boxes: shows the row with that key, moving the list there.
    void setKeyValue(const QVariant& key);

signals:
    void picked();
    void dropDown();

protected:
    void showPopup() override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void reloadItems();
    void locateShown(bool moveList);
    void onActivated(int index);
    FieldLink* m_link;
    QPointer<dataset::DataSource> m_list;
    QMetaObject::Connection m_lc1, m_lc2;
    QString m_keyField, m_listField;
    QVector<QVariant> m_keys;
    QVariant m_unboundKey;
    bool m_loading = false;
    bool m_itemsDirty = true;
};

// Label showing a field's display text ("" for NULL, closed or empty).
class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);
    VITARO_UI_FIELD_LINK_API

private:
    void load();
    FieldLink* m_link;
};

// A caption printed beside its value on one line ("Unidade:" UBS Central):
// a label with a blank of its font after the text, so that the value never
// touches it, whatever spacing the layout gives.
QLabel* makeCaption(const QString& text, QWidget* parent);

// A box that shows a person's name ("Encaminhar para:", a clinician) is at
// least wide enough for an everyday name, "Dra. Ana Lúcia Araújo", beside
// its frame and drop-down arrow.
void fitsAName(QWidget* box);

// Unbound masked edit. setEditMask takes the system's syntax; fullText()
// gives the literals and a blank per unfilled place (which QLineEdit::text()
// drops); value() the value the mask stores; isComplete() every place filled.
// textChanged fires also for text set from code.
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr);
    explicit MaskEdit(const QString& mask, QWidget* parent = nullptr);
    void setEditMask(const QString& mask);
    const EditMask& mask() const { return m_mask; }
    QString fullText() const;
    QVariant value() const;
    void setValue(const QVariant& v);
    bool isComplete() const;
    bool isBlank() const;

private:
    EditMask m_mask;
};

// Unbound spin box. value() is the typed integer, or the minimum when the
// text is no number; the value is brought within minimum..maximum when set
// and when the focus leaves, not while typing (a typed 0 under a minimum of
// 1 reads 0 until the focus leaves). valueChanged fires while typing.
class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);
    int value() const;
    void setValue(int v);   // clamped
    void setRange(int min, int max);
    void setMinimum(int min) { setRange(min, std::max(min, m_max)); }
    void setMaximum(int max) { setRange(std::min(m_min, max), max); }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    // Brings the shown value within the range now (as the focus leaving does).
    void clampNow();

protected:
    void focusOutEvent(QFocusEvent* e) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    // Typed the Brazilian way ("1.000" is a thousand), shown without grouping.
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;

private:
    int m_min = 0;
    int m_max = 99;
};

// A data-aware control of class C (DBEdit, DBText, DBMemo...) named
// `objectName`, showing `field` of `source`.
template <class C>
C* makeDataControl(QWidget* parent, const QString& objectName, dataset::DataSource* source, const QString& field)
{
    auto* c = new C(parent);
    c->setObjectName(objectName);
    c->setDataSource(source);
    c->setDataField(field);
    return c;
}

// A data-aware edit with its caption above it: the caption at (row, col) of the
// grid, the edit at (row + 1, col), both spanning `span` columns; Alt+the
// caption's access key focuses the edit.
DBEdit* addCaptionedEdit(QGridLayout* grid, QWidget* parent, int row, int col, int span, const QString& objectName,
                         dataset::DataSource* source, const QString& field, const QString& caption);

}  // namespace vitaro::ui
