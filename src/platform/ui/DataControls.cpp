/*
 * Binds Qt edit widgets to dataset fields through a FieldLink that each widget owns: the link's
 * onRefresh callback reloads the widget from its field, and onWrite, where set, puts the widget's
 * text into the field. Each reload runs with m_loading set, so the widget's own change signals are
 * not taken as typing. A user change first asks the link to put the record into edit
 * (ensureEditing); the widget reloads when that is refused, and otherwise marks the link modified.
 * Boxes that keep typed text until they commit call commitOrReport when the focus leaves.
 * guardWheel stops an unfocused box from taking wheel turns and hands them to the scroll areas
 * around it instead.
 */
#include "platform/ui/DataControls.h"

#include "platform/ui/Application.h"
#include "platform/ui/DataSetRows.h"
#include "platform/dataset/Format.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QChildEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QWheelEvent>

#include <algorithm>

#include <climits>

namespace vitaro::ui {

namespace {

// A key that changes the content of an edit box.
bool isEditKey(QKeyEvent* e)
{
    // The standard editing shortcuts are checked first, so Ctrl+V and the like count as edits even
    // though Control chords are rejected further down.
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo)
        || e->matches(QKeySequence::Redo) || e->matches(QKeySequence::Delete)
        || e->matches(QKeySequence::DeleteEndOfWord) || e->matches(QKeySequence::DeleteStartOfWord)
        || e->matches(QKeySequence::DeleteEndOfLine)) {
        return true;
    }
    // Backspace and Delete are matched by key code. Return, Enter, Escape, Tab and Backtab never
    // count as edits, so they can move the focus or act on the window without starting an edit.
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return false;
    default: break;
    }
    // Other Control, Alt or Meta chords are shortcuts, not typing. A plain key counts only when it
    // yields a printable first character, so arrows and function keys, whose text is empty, return
    // false.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString t = e->text();
    return !t.isEmpty() && t[0].isPrint();
}

// Hands a wheel turn to the scroll areas around `from`, nearest first, until
// one scrolls.
void scrollAround(QWidget* from, const QWheelEvent* e)
{
    // Walks the parents outward. A scroll area counts only when `from` lies inside its viewport,
    // not in its scroll bars or corner. Each try gets a rebuilt event whose position is mapped to
    // that viewport. If no area accepts the turn, the turn is dropped.
    for (QWidget* p = from->parentWidget(); p; p = p->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(p);
        if (!area || !area->viewport()->isAncestorOf(from)) continue;
        QWidget* viewport = area->viewport();
        const QPointF at = viewport->mapFromGlobal(e->globalPosition());
        QWheelEvent passed(at, e->globalPosition(), e->pixelDelta(), e->angleDelta(), e->buttons(), e->modifiers(),
                           e->phase(), e->inverted(), e->source(), e->pointingDevice());
        QCoreApplication::sendEvent(viewport, &passed);
        if (passed.isAccepted()) return;
    }
}

// The wheel rule of guardWheel, watching the box and its child line edit.
class WheelGuard : public QObject {
public:
    // The guard is parented to the box, so it is deleted with the box. Line edits that are already
    // direct children are watched from the start.
    explicit WheelGuard(QWidget* box) : QObject(box), m_box(box)
    {
        box->installEventFilter(this);
        for (QLineEdit* edit : box->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
            edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Children added after construction are caught here. Only the box's own ChildPolished
        // counts, and returning false leaves the event to the box.
        if (event->type() == QEvent::ChildPolished && watched == m_box) {
            // An editable combo gets its line edit after construction (its
            // list popup is no part of the box: the wheel scrolls the list).
            if (auto* edit = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(event)->child()))
                edit->installEventFilter(this);
            return false;
        }
        // Every event other than a wheel turn passes through untouched.
        if (event->type() != QEvent::Wheel) return false;
        auto* e = static_cast<QWheelEvent*>(event);
        QWidget* focus = QApplication::focusWidget();
        // The box counts as focused when the focus widget is the box itself or any widget inside
        // it.
        const bool focused = focus && (focus == m_box || m_box->isAncestorOf(focus));
        if (focused) {
            if (watched == m_box) return false;  // the box's own handling, as ever
            // A turn over the box's line edit is the box's.
            QWheelEvent passed(m_box->mapFromGlobal(e->globalPosition()), e->globalPosition(), e->pixelDelta(),
                               e->angleDelta(), e->buttons(), e->modifiers(), e->phase(), e->inverted(), e->source(),
                               e->pointingDevice());
            // The turn is resent to the box with its position mapped into the box's coordinates,
            // so the box steps its value. The line edit's own event is then consumed, so the turn
            // is not handled twice.
            QCoreApplication::sendEvent(m_box, &passed);
            e->accept();
            return true;
        }
        // An unfocused box never sees the turn. Scrolling a form with the pointer over a box moves
        // the form and leaves the box's value as it was.
        scrollAround(m_box, e);
        e->accept();  // handled here: nothing further down the parents takes it again
        return true;
    }

private:
    QWidget* m_box;
};

}  // namespace

// Does nothing for a null box or a second call on the same box: a dynamic property marks a box
// that is already guarded.
void guardWheel(QWidget* box)
{
    static const char* const kGuarded = "vitaroWheelGuard";
    if (!box || box->property(kGuarded).toBool()) return;
    box->setProperty(kGuarded, true);
    // Wheel focus would hand the focus to the box before the turn arrives.
    if (box->focusPolicy() == Qt::WheelFocus) box->setFocusPolicy(Qt::StrongFocus);
    new WheelGuard(box);
}

// ===================================================================== DBEdit

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), m_link(new FieldLink(this))
{
    // The link drives this box: a refresh reloads it and a write calls write(). Every text change
    // goes through onTextChanged, which filters out reloads.
    m_link->onRefresh = [this] { load(); };
    m_link->onWrite = [this] { write(); };
    connect(this, &QLineEdit::textChanged, this, [this] { onTextChanged(); });
    guardWheel(this);
    // Loads at once, so a box without a field starts empty and read-only.
    load();
}

// An own mask takes precedence over the field's editMask. load() applies it and shows the value
// again under it.
void DBEdit::setEditMask(const QString& mask)
{
    m_ownMask = mask;
    load();
}

// The flag is stored both here and on the link. The reload then recomputes the box's read-only
// state from the link's canModify().
void DBEdit::setDataReadOnly(bool ro)
{
    m_dataReadOnly = ro;
    m_link->readOnly = ro;
    load();
}

// In compact form the text is turned into a value and back into the full masked text. Under a Qt
// input mask, displayText() keeps the mask's literals and blank places, which text() leaves out.
QString DBEdit::fullText() const
{
    if (m_compact) return m_mask.valueToText(m_mask.compactToValue(text()));
    return inputMask().isEmpty() ? text() : displayText();
}

// The mask is chosen as in load() and rebuilt only when its source text changes. Compact mode
// needs a field and a non-empty mask, and it drops the Qt input mask so the shorter text fits.
// Only an unmasked text field with a positive size limits the length; every other case uses 32767.
void DBEdit::applyMask(bool compact)
{
    dataset::Field* f = field();
    QString maskText = m_ownMask;
    if (maskText.isEmpty() && f) maskText = f->def().editMask;
    if (maskText != m_mask.source()) m_mask = EditMask(maskText);
    m_compact = compact && f && !m_mask.isEmpty();
    const QString qt = f && !m_compact ? m_mask.qtInputMask() : QString();
    if (inputMask() != qt) setInputMask(qt);
    // Text fields take at most their size.
    const int max = f && f->isText() && f->size() > 0 && m_mask.isEmpty() ? f->size() : 32767;
    if (maxLength() != max) setMaxLength(max);
}

// m_loading keeps onTextChanged from treating the reload as typing. The catch clears it before
// rethrowing when reading the field throws.
void DBEdit::load()
{
    m_loading = true;
    try {
        dataset::Field* f = field();
        QString maskText = m_ownMask;
        if (maskText.isEmpty() && f) maskText = f->def().editMask;
        if (maskText != m_mask.source()) m_mask = EditMask(maskText);
        QString t;
        bool compact = false;
        if (f && !m_mask.isEmpty()) {
            // A null field gives a null value, which the mask turns into its empty text.
            const QVariant v = f->isNull() ? QVariant() : QVariant(f->editText());
            t = m_mask.valueToText(v);
            // Out of the box's editing, a value whose mask leaves a place
            // blank in its middle (an eight-digit telephone under the
            // nine-digit mask) shows without it.
            if (!hasFocus()) {
                const QString c = m_mask.compactText(v);
                // Compact form is used only when the compact text differs from the full text. A
                // value that fills every place stays in full form.
                compact = c != t;
                if (compact) t = c;
            }
        }
        // Clears the text before the Qt mask changes, so the old text is not re-read under the new
        // mask.
        if (compact != m_compact) setText(QString());  // the mask changes under an empty box
        applyMask(compact);
        // The box is read-only whenever there is no field or the link refuses changes.
        setReadOnly(!f || !m_link->canModify());
        if (f && m_mask.isEmpty()) {
            const bool editing = m_link->isEditing() || hasFocus();
            // Without a mask the box shows the raw edit text while the record is in edit or the
            // box has the focus, and the formatted display text otherwise.
            t = editing ? f->editText() : f->displayText();
        }
        // setText only when the text differs, which avoids a needless textChanged and a reset
        // caret. The comparison uses the same form the box is in (compact or full).
        if ((m_compact ? text() : fullText()) != t) setText(t);
        // Out of editing a text longer than the box shows its beginning
        // ("Dra. Ana Lúcia Ar"), not its end ("ra. Ana Lúcia Araújo").
        if (!hasFocus() && cursorPosition() != 0) setCursorPosition(0);
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_loading = false;
}

// Switches a compact box to the full mask before typing lands in it. The full text is kept, and a
// whole selection is restored. m_loading stops the switch from counting as an edit.
void DBEdit::leaveCompact()
{
    if (!m_compact) return;
    const bool all = !text().isEmpty() && selectedText() == text();
    const QString t = fullText();
    m_loading = true;
    setText(QString());
    m_compact = false;
    setInputMask(m_mask.qtInputMask());
    setText(t);
    m_loading = false;
    if (all) selectAll();
}

// With a mask, the text becomes a value: a null value clears the field, and any other is set as a
// string. Without a mask the text is set as it stands, so an empty box writes an empty string
// rather than clearing the field.
void DBEdit::write()
{
    dataset::Field* f = field();
    if (!f) return;
    if (!m_mask.isEmpty()) {
        const QVariant v = m_compact ? m_mask.compactToValue(text()) : m_mask.textToValue(displayText());
        if (v.isNull()) f->clear();
        else f->setAsString(v.toString());
    } else {
        f->setAsString(text());
    }
}

// Typing into a record not yet in edit first asks for edit. If that is refused, load() puts the
// field's text back, dropping what was typed.
void DBEdit::onTextChanged()
{
    if (m_loading || m_link->refreshing()) return;
    if (!m_link->isActive()) return;
    if (!m_link->isEditing() && !m_link->ensureEditing()) {
        load();  // could not edit: show the field again
        return;
    }
    m_link->setModified(true);
}

// An editing key leaves compact form first. On an active link not yet in edit, a refused or failed
// edit request swallows the key, so the text never changes.
void DBEdit::keyPressEvent(QKeyEvent* e)
{
    if (isEditKey(e)) leaveCompact();
    if (isEditKey(e) && m_link->isActive() && !m_link->isEditing()) {
        if (!m_link->canModify() || !m_link->ensureEditing()) {
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

// Text composed by an input method goes through the same leave-compact and edit-request steps as
// typed keys.
void DBEdit::inputMethodEvent(QInputMethodEvent* e)
{
    leaveCompact();
    if (m_link->isActive() && !m_link->isEditing() && !m_link->ensureEditing()) {
        e->accept();
        return;
    }
    QLineEdit::inputMethodEvent(e);
}

// Taking the focus reloads, so the box switches to edit text. When the link is already modified, a
// reload would overwrite the typing, so only compact form is left.
void DBEdit::focusInEvent(QFocusEvent* e)
{
    const bool wasCompact = m_compact;
    QLineEdit::focusInEvent(e);
    // Edit text (no currency symbol, no display format, every place of the
    // mask) while focused.
    if (!m_link->modified()) load();
    else leaveCompact();
    const Qt::FocusReason r = e->reason();
    const bool keyboard = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason;
    // Leaving compact form replaced the text, which lost the selection keyboard focus makes.
    // Selecting all restores it.
    if (wasCompact && !m_compact && keyboard) selectAll();
    // Out of editing the box showed the beginning of its text; given the
    // focus by the program (or back with its window) the caret goes to the
    // end, as in any line box. A click puts it where the click was.
    if (!keyboard && r != Qt::MouseFocusReason && r != Qt::PopupFocusReason && inputMask().isEmpty()
        && !hasSelectedText() && cursorPosition() == 0)
        end(false);
}

// When commitOrReport fails, the box stops here: no reload and no exited(). An unmodified box
// whose focus is really gone reloads to show its display or compact form. exited() is not emitted
// for a window switch or a popup.
void DBEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (!m_link->commitOrReport(e->reason())) return;
    if (!m_link->modified() && !hasFocus()) load();
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason && !hasFocus())
        emit exited();
}

// ===================================================================== DBMemo

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), m_link(new FieldLink(this))
{
    // The memo writes its whole plain text as the field's string.
    m_link->onRefresh = [this] { load(); };
    m_link->onWrite = [this] {
        if (dataset::Field* f = field()) f->setAsString(toPlainText());
    };
    connect(this, &QPlainTextEdit::textChanged, this, [this] { onTextChanged(); });
    load();
}

void DBMemo::setDataReadOnly(bool ro)
{
    m_dataReadOnly = ro;
    m_link->readOnly = ro;
    load();
}

// Unlike DBEdit, there is one text form: asString(), with no separate display or edit text.
void DBMemo::load()
{
    m_loading = true;
    dataset::Field* f = field();
    setReadOnly(!f || !m_link->canModify());
    const QString t = f ? f->asString() : QString();
    if (toPlainText() != t) setPlainText(t);
    m_loading = false;
}

void DBMemo::onTextChanged()
{
    if (m_loading || m_link->refreshing() || !m_link->isActive()) return;
    if (!m_link->isEditing() && !m_link->ensureEditing()) {
        load();
        return;
    }
    m_link->setModified(true);
}

// Return and Enter count as edits here, since they insert a line break in the memo, though
// isEditKey rejects them.
void DBMemo::keyPressEvent(QKeyEvent* e)
{
    if (isEditKey(e) || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (m_link->isActive() && !m_link->isEditing() && (!m_link->canModify() || !m_link->ensureEditing())) {
            e->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void DBMemo::inputMethodEvent(QInputMethodEvent* e)
{
    if (m_link->isActive() && !m_link->isEditing() && !m_link->ensureEditing()) {
        e->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}

// Pasted or dropped text needs the record in edit too. If edit is refused, nothing is inserted.
void DBMemo::insertFromMimeData(const QMimeData* source)
{
    if (m_link->isActive() && !m_link->isEditing() && !m_link->ensureEditing()) return;
    QPlainTextEdit::insertFromMimeData(source);
}

void DBMemo::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    m_link->commitOrReport(e->reason());
}

// ===================================================================== DBCheckBox

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent), m_link(new FieldLink(this))
{
    m_link->onRefresh = [this] { load(); };
    load();
}

// The box is checked only when the field is non-null and its string equals valueChecked exactly. A
// null field or any other value shows unchecked.
void DBCheckBox::load()
{
    m_loading = true;
    dataset::Field* f = field();
    const bool on = f && !f->isNull() && f->asString() == valueChecked;
    if (isChecked() != on) setChecked(on);
    m_loading = false;
}

// Replaces Qt's toggle without calling the base, so a click or Space changes nothing unless the
// record can be edited. When writing the field throws, the error is shown and the box keeps its
// state.
void DBCheckBox::nextCheckState()
{
    if (!m_link->canModify()) return;
    if (!m_link->ensureEditing()) return;
    dataset::Field* f = field();
    if (!f) return;
    const bool on = !isChecked();
    try {
        // The field first: the box follows it, and toggled() then sees the
        // record in edit with the new value.
        f->setAsString(on ? valueChecked : valueUnchecked);
    } catch (...) {
        showCurrentException();
        return;
    }
    // Set here because the base toggle is skipped. If the field's refresh already checked the box,
    // nothing changes.
    if (isChecked() != on) setChecked(on);
}

// ===================================================================== DBComboBox

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent), m_link(new FieldLink(this))
{
    m_link->onRefresh = [this] { load(); };
    m_link->onWrite = [this] {
        if (dataset::Field* f = field()) f->setAsString(currentText());
    };
    // Index changes carry picks in a list-only combo; edit-text changes carry typing in an
    // editable one.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int i) { onIndexChanged(i); });
    connect(this, &QComboBox::editTextChanged, this, [this](const QString& t) { onEditTextChanged(t); });
    guardWheel(this);
    load();
}

// Changing editability can emit change signals; m_loading keeps them from being taken as user
// picks.
void DBComboBox::setListOnly(bool listOnly)
{
    m_loading = true;
    setEditable(!listOnly);
    m_loading = false;
    load();
}

// Replaces the items with nothing selected. load() then selects the field's value among the new
// items.
void DBComboBox::setItems(const QStringList& items)
{
    m_loading = true;
    clear();
    addItems(items);
    setCurrentIndex(-1);
    m_loading = false;
    load();
}

// A list-only combo with no selection gives an empty string. currentText() is not consulted in
// that case.
QString DBComboBox::text() const { return currentIndex() < 0 && !isEditable() ? QString() : currentText(); }

void DBComboBox::load()
{
    m_loading = true;
    dataset::Field* f = field();
    const QString v = f ? f->asString() : QString();
    if (isEditable()) {
        // The match is exact and case-sensitive, and an empty value selects nothing. An editable
        // combo still shows a value that is not among its items, as its edit text.
        const int i = v.isEmpty() ? -1 : findText(v, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (currentIndex() != i) setCurrentIndex(i);
        if (currentText() != v) setEditText(v);
        // Typing is blocked through the line edit whenever the link refuses changes.
        if (lineEdit()) lineEdit()->setReadOnly(!m_link->canModify());
    } else {
        // A value not among the items shows blank (and stays in the field).
        const int i = v.isEmpty() ? -1 : findText(v, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (currentIndex() != i) setCurrentIndex(i);
    }
    m_loading = false;
}

void DBComboBox::onIndexChanged(int index)
{
    // Only list-only combos write on a pick; an editable combo writes through onWrite when it
    // commits. A refused edit reloads, putting the previous selection back.
    if (m_loading || m_link->refreshing() || isEditable()) return;
    if (!m_link->canModify() || !m_link->ensureEditing()) {
        load();
        return;
    }
    // A pick is written at once.
    try {
        // Index -1 (no selection) writes an empty string. Any failure is shown, and the combo
        // reloads from the field.
        if (dataset::Field* f = field()) f->setAsString(index < 0 ? QString() : itemText(index));
    } catch (...) {
        showCurrentException();
        load();
    }
}

void DBComboBox::onEditTextChanged(const QString&)
{
    if (m_loading || m_link->refreshing() || !isEditable() || !m_link->isActive()) return;
    if (!m_link->isEditing() && !m_link->ensureEditing()) {
        load();
        return;
    }
    m_link->setModified(true);
}

void DBComboBox::keyPressEvent(QKeyEvent* e)
{
    const bool nav = e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_PageUp
        || e->key() == Qt::Key_PageDown || e->key() == Qt::Key_Home || e->key() == Qt::Key_End;
    // While changes are refused, editing keys are swallowed, and so are navigation keys in a
    // list-only combo, since they would change the selection.
    if ((isEditKey(e) || (nav && !isEditable())) && m_link->isActive() && !m_link->canModify()) {
        e->accept();
        return;
    }
    if (isEditable() && isEditKey(e) && m_link->isActive() && !m_link->isEditing() && !m_link->ensureEditing()) {
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void DBComboBox::wheelEvent(QWheelEvent* e)
{
    // An ignored turn goes on to the parent widgets, so a read-only combo never steps its value by
    // wheel.
    if (!m_link->canModify()) {
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

void DBComboBox::showPopup()
{
    if (!m_link->canModify()) return;
    QComboBox::showPopup();
}

void DBComboBox::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    // A list-only combo has already written its pick, so only an editable one commits on losing
    // the focus.
    if (isEditable()) m_link->commitOrReport(e->reason());
}

// ===================================================================== DBLookupComboBox

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent), m_link(new FieldLink(this))
{
    // Always list-only. The combo shows a text from another dataset's rows and keeps the key of
    // each row in m_keys, in item order. A refresh selects the field's key again and moves the
    // list to it.
    setEditable(false);
    m_link->onRefresh = [this] {
        m_loading = true;
        locateShown(true);
        m_loading = false;
    };
    // Programmatic selections run with m_loading set, so only user changes reach pick().
    connect(this, &QComboBox::currentIndexChanged, this, [this](int i) { onActivated(i); });
    guardWheel(this);
}

// Replaces any earlier list's connections. A state change of the list rebuilds the items unless
// the list is being edited. A data change with no field rebuilds them only when the row count no
// longer matches m_keys; changes to a single field are ignored.
void DBLookupComboBox::setListSource(dataset::DataSource* list)
{
    QObject::disconnect(m_lc1);
    QObject::disconnect(m_lc2);
    m_list = list;
    m_itemsDirty = true;
    if (list) {
        // The list reopened or changed its rows: items again, and the shown
        // key located again (moving the list there).
        m_lc1 = connect(list, &dataset::DataSource::stateChanged, this, [this] {
            dataset::DataSet* ds = m_list ? m_list->dataSet() : nullptr;
            if (ds && ds->isEditing()) return;
            m_itemsDirty = true;
            m_loading = true;
            locateShown(true);
            m_loading = false;
        });
        m_lc2 = connect(list, &dataset::DataSource::dataChanged, this, [this](dataset::Field* f) {
            dataset::DataSet* ds = m_list ? m_list->dataSet() : nullptr;
            if (f || !ds || ds->isEditing()) return;
            if (ds->recordCount() != m_keys.size()) {
                m_itemsDirty = true;
                m_loading = true;
                locateShown(true);
                m_loading = false;
            }
        });
    }
    m_loading = true;
    locateShown(true);
    m_loading = false;
}

void DBLookupComboBox::setKeyField(const QString& name)
{
    m_keyField = name;
    m_itemsDirty = true;
    m_loading = true;
    locateShown(true);
    m_loading = false;
}

void DBLookupComboBox::setListField(const QString& name)
{
    m_listField = name;
    m_itemsDirty = true;
    m_loading = true;
    locateShown(true);
    m_loading = false;
}

void DBLookupComboBox::reloadItems()
{
    dataset::DataSet* ds = m_list ? m_list->dataSet() : nullptr;
    QVector<detail::RowValues> rows;
    // The key field is read twice when no list field is set, so the key itself is shown. On a
    // failed read the items are cleared only when the list is absent or inactive. Otherwise the
    // old items and the dirty flag stay, so a later call tries again.
    if (!ds || m_keyField.isEmpty() || !detail::readRows(ds, {m_keyField, m_listField.isEmpty() ? m_keyField : m_listField}, &rows)) {
        if (!ds || !ds->isActive()) {
            clear();
            m_keys.clear();
            m_itemsDirty = false;
        }
        return;
    }
    // The caller's m_loading is put back afterwards rather than cleared, since callers may already
    // have set it.
    const bool wasLoading = m_loading;
    m_loading = true;
    clear();
    m_keys.clear();
    for (const auto& r : rows) {
        m_keys << r.values.value(0);
        addItem(r.texts.value(1));
    }
    setCurrentIndex(-1);
    m_loading = wasLoading;
    m_itemsDirty = false;
}

void DBLookupComboBox::locateShown(bool moveList)
{
    if (m_itemsDirty) reloadItems();
    // The combo is bound only with both a field name and a data source. Otherwise it shows
    // m_unboundKey.
    const bool bound = !m_link->dataField().isEmpty() && m_link->dataSource();
    QVariant key;
    if (bound) {
        dataset::Field* f = field();
        key = f ? f->value() : QVariant();
    } else {
        key = m_unboundKey;
    }
    int index = -1;
    // A null key selects nothing. Otherwise the first item whose key matches under detail::sameKey
    // is selected, by linear search.
    if (!key.isNull()) {
        for (int i = 0; i < m_keys.size(); ++i) {
            if (detail::sameKey(m_keys[i], key)) {
                index = i;
                break;
            }
        }
    }
    if (currentIndex() != index) setCurrentIndex(index);
    // The list dataset moves to the shown key only when asked, and never while that list is being
    // edited.
    if (index >= 0 && moveList) {
        dataset::DataSet* ds = m_list ? m_list->dataSet() : nullptr;
        if (ds && ds->isActive() && !ds->isEditing()) ds->locate(m_keyField, m_keys[index]);
    }
}

QVariant DBLookupComboBox::keyValue() const
{
    const int i = currentIndex();
    return i >= 0 && i < m_keys.size() ? m_keys[i] : QVariant();
}

// The key is stored as the unbound key. When the combo is bound, locateShown takes the field's key
// instead, so this call does not change what is shown.
void DBLookupComboBox::setKeyValue(const QVariant& key)
{
    m_unboundKey = key;
    m_loading = true;
    locateShown(true);
    m_loading = false;
}

void DBLookupComboBox::pick(int row)
{
    if (m_itemsDirty) {
        m_loading = true;
        reloadItems();
        m_loading = false;
    }
    // Any row out of range is ignored, including -1, so clearing the selection never writes to the
    // field.
    if (row < 0 || row >= m_keys.size()) return;
    const QVariant key = m_keys[row];
    const bool bound = !m_link->dataField().isEmpty() && m_link->dataSource();
    if (bound) {
        // A refused edit or a failing setValue shows the field's key again without moving the
        // list.
        if (!m_link->canModify() || !m_link->ensureEditing()) {
            m_loading = true;
            locateShown(false);
            m_loading = false;
            return;
        }
        try {
            if (dataset::Field* f = field()) f->setValue(key);
        } catch (...) {
            showCurrentException();
            m_loading = true;
            locateShown(false);
            m_loading = false;
            return;
        }
    } else {
        m_unboundKey = key;
    }
    m_loading = true;
    if (currentIndex() != row) setCurrentIndex(row);
    m_loading = false;
    dataset::DataSet* ds = m_list ? m_list->dataSet() : nullptr;
    if (ds && ds->isActive() && !ds->isEditing()) ds->locate(m_keyField, key);
    // picked() is emitted after the field is set, the row is selected and the list has moved to
    // the key.
    emit picked();
}

void DBLookupComboBox::onActivated(int index)
{
    if (m_loading || m_link->refreshing()) return;
    pick(index);
}

void DBLookupComboBox::showPopup()
{
    // dropDown() is emitted before any check, even when the popup then stays shut. Listeners can
    // therefore refill the list before it opens.
    emit dropDown();
    const bool bound = !m_link->dataField().isEmpty() && m_link->dataSource();
    if (bound && !m_link->canModify()) return;
    if (m_itemsDirty) {
        m_loading = true;
        locateShown(false);
        m_loading = false;
    }
    QComboBox::showPopup();
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* e)
{
    // While bound and read-only, every key is swallowed. An unbound combo always takes keys.
    const bool bound = !m_link->dataField().isEmpty() && m_link->dataSource();
    if (bound && !m_link->canModify()) {
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void DBLookupComboBox::wheelEvent(QWheelEvent* e)
{
    const bool bound = !m_link->dataField().isEmpty() && m_link->dataSource();
    if (bound && !m_link->canModify()) {
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

// ===================================================================== DBText

DBText::DBText(QWidget* parent) : QLabel(parent), m_link(new FieldLink(this))
{
    m_link->onRefresh = [this] { load(); };
    load();
}

// The label shows the field's display text, or nothing without a field.
void DBText::load()
{
    dataset::Field* f = field();
    const QString t = f ? f->displayText() : QString();
    if (text() != t) setText(t);
}

// ===================================================================== MaskEdit

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) { guardWheel(this); }

MaskEdit::MaskEdit(const QString& mask, QWidget* parent) : QLineEdit(parent)
{
    guardWheel(this);
    setEditMask(mask);
}

void MaskEdit::setEditMask(const QString& mask)
{
    // The Qt input mask is derived from the EditMask, so both always match the given mask.
    m_mask = EditMask(mask);
    setInputMask(m_mask.qtInputMask());
}

QString MaskEdit::fullText() const { return m_mask.isEmpty() ? text() : displayText(); }

// Without a mask an empty text is null. With one, the mask turns displayText(), which keeps the
// blank places, into a value.
QVariant MaskEdit::value() const
{
    if (m_mask.isEmpty()) return text().isEmpty() ? QVariant() : QVariant(text());
    return m_mask.textToValue(displayText());
}

void MaskEdit::setValue(const QVariant& v) { setText(m_mask.valueToText(v)); }

bool MaskEdit::isComplete() const { return m_mask.isComplete(fullText()); }

bool MaskEdit::isBlank() const { return value().isNull(); }

// ===================================================================== SpinEdit

SpinEdit::SpinEdit(QWidget* parent) : QSpinBox(parent)
{
    // The box itself takes any integer; the range is ours, applied when the
    // value is set and when the focus leaves.
    QSpinBox::setRange(INT_MIN + 1, INT_MAX);
    // The own range starts at 0 to 100. clampNow applies it to whatever the box shows.
    setRange(0, 100);
    guardWheel(this);
}

namespace {

// A whole number typed the Brazilian way ("1.000" is a thousand); "1,5" and
// words are none.
bool typedInteger(const QString& text, int* out)
{
    system::Decimal d;
    // The input is parsed with 4 as parseNumber's second argument. A remainder from units % 10000
    // marks a fraction, and units / 10000 is the whole number, clamped to INT_MIN + 1 through
    // INT_MAX.
    if (!dataset::parseNumber(text, 4, &d) || d.units % 10000 != 0) return false;
    *out = int(std::clamp<qint64>(d.units / 10000, INT_MIN + 1, INT_MAX));
    return true;
}

}  // namespace

int SpinEdit::value() const
{
    int v = 0;
    // The shown text is parsed rather than Qt's stored value, so text that is no number counts as
    // m_min. This value is not clamped to the range.
    return typedInteger(cleanText(), &v) ? v : m_min;
}

void SpinEdit::setValue(int v) { QSpinBox::setValue(std::clamp(v, m_min, std::max(m_min, m_max))); }

// A max below min is raised to min; setRange(5, 2) gives 5 to 5. The shown value is clamped at
// once.
void SpinEdit::setRange(int min, int max)
{
    m_min = min;
    m_max = std::max(min, max);
    clampNow();
}

void SpinEdit::clampNow()
{
    // The value and the text are rewritten when either is off. Typed "1.000" under 0 to 100
    // becomes 100, and "abc" becomes m_min.
    const int v = std::clamp(value(), m_min, m_max);
    if (QSpinBox::value() != v || cleanText().trimmed() != QString::number(v)) {
        QSpinBox::setValue(v);
        lineEdit()->setText(textFromValue(v));
    }
}

void SpinEdit::focusOutEvent(QFocusEvent* e)
{
    QSpinBox::focusOutEvent(e);
    clampNow();
}

// Every input is Acceptable, so Qt never blocks typing. Text that is no number is settled as m_min
// by value() and fixup.
QValidator::State SpinEdit::validate(QString& input, int& pos) const
{
    // Anything may be typed; what is no number counts as the minimum.
    Q_UNUSED(pos);
    Q_UNUSED(input);
    return QValidator::Acceptable;
}

int SpinEdit::valueFromText(const QString& text) const
{
    int v = 0;
    return typedInteger(text, &v) ? v : m_min;
}

QString SpinEdit::textFromValue(int value) const { return QString::number(value); }

void SpinEdit::fixup(QString& input) const
{
    int v = 0;
    // Input that is a whole number stays as typed; anything else becomes the text of m_min.
    if (!typedInteger(input, &v)) input = QString::number(m_min);
}

void fitsAName(QWidget* box)
{
    // The minimum width becomes at least the width of a sample name in the box's font plus 36
    // pixels. An existing larger minimum is kept.
    const int name = box->fontMetrics().horizontalAdvance(QStringLiteral("Dra. Ana Lúcia Araújo"));
    box->setMinimumWidth(std::max(box->minimumWidth(), name + 36));
}

QLabel* makeCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // The right margin of one space keeps the caption apart from the box beside it.
    label->setContentsMargins(0, 0, label->fontMetrics().horizontalAdvance(QLatin1Char(' ')), 0);
    return label;
}

DBEdit* addCaptionedEdit(QGridLayout* grid, QWidget* parent, int row, int col, int span, const QString& objectName,
                         dataset::DataSource* source, const QString& field, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    auto* edit = new DBEdit(parent);
    edit->setObjectName(objectName);
    edit->setDataSource(source);
    edit->setDataField(field);
    // The caption is also given to the dataset as the field's caption. The label is the edit's
    // buddy, so its mnemonic focuses the edit. The label and the edit take rows row and row + 1,
    // each spanning span columns.
    if (source && source->dataSet()) source->dataSet()->setFieldCaption(field, caption);
    label->setBuddy(edit);
    grid->addWidget(label, row, col, 1, span);
    grid->addWidget(edit, row + 1, col, 1, span);
    return edit;
}

}  // namespace vitaro::ui
