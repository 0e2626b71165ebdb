/*
 * Drives windows in tests as a user would: controls are found by objectName, made reachable
 * (shown, in the active window) and then given real key and mouse events through QTest, while the
 * layout checks read label and grid geometry. ScriptedModals replaces the modal loop through the
 * modal seam, running queued scripts per class or objectName and recording each dialog's class and
 * result. Its constructor installs it and its destructor puts back the seam found before, so
 * instances must end in reverse order of creation.
 */
#include "platform/ui/TestSupport.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/FormManager.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cstdlib>

namespace vitaro::test {

using namespace vitaro::ui;

namespace {

QString describe(QObject* root)
{
    const QString cls = windowClassName(root);
    // "Name (Class)" when the object has an objectName, else the class name alone, for the
    // MissingControl messages.
    return root->objectName().isEmpty() ? cls : QStringLiteral("%1 (%2)").arg(root->objectName(), cls);
}

// Mouse and keys reach a window only when it is shown.
void makeReachable(QWidget* control)
{
    QWidget* window = control->window();
    // Checked before the control itself, because a control in a hidden window is never visible
    // either; this way a hidden window is reported as such.
    if (!window->isVisible()) {
        throw MissingControl(QStringLiteral("%1: the window is not shown, '%2' cannot be used")
                                 .arg(describe(window), control->objectName()));
    }
    if (!control->isVisible()) {
        throw MissingControl(QStringLiteral("%1: '%2' is hidden").arg(describe(window), control->objectName()));
    }
    // Keys and focus changes reach the active window only.
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
}

}  // namespace

QWidget* findControl(QObject* root, const QString& objectName)
{
    if (!root) throw MissingControl(QStringLiteral("no window to look for '%1' in").arg(objectName));
    // The root counts only when it is a widget; otherwise the children are searched, and among
    // several namesakes the first one findChildren returns wins.
    if (root->objectName() == objectName && root->isWidgetType()) return static_cast<QWidget*>(root);
    const QList<QWidget*> found = root->findChildren<QWidget*>(objectName);
    if (found.isEmpty()) throw MissingControl(QStringLiteral("%1 has no control named '%2'").arg(describe(root), objectName));
    return found.first();
}

QObject* findObject(QObject* root, const QString& objectName)
{
    if (!root) throw MissingControl(QStringLiteral("no window to look for '%1' in").arg(objectName));
    if (root->objectName() == objectName) return root;
    QObject* o = root->findChild<QObject*>(objectName);
    if (!o) throw MissingControl(QStringLiteral("%1 has no object named '%2'").arg(describe(root), objectName));
    return o;
}

namespace {

// Where a label's text starts and ends across `root`, as it is painted.
std::pair<int, int> textSpan(QLabel* l, QWidget* root)
{
    const QRect box(l->mapTo(root, QPoint(0, 0)), l->size());
    const QRect inside = l->contentsRect().translated(box.topLeft());
    // Text wider than the contents is clipped to them and a negative indent counts as none. Right
    // alignment: contents from 10 to 109, text 40 wide, start = 110 - 40 = 70, span 70 to 110.
    const int width = std::min(l->fontMetrics().horizontalAdvance(l->text()), inside.width());
    const int indent = std::max(0, l->indent());
    int start = inside.left() + indent;
    if (l->alignment() & Qt::AlignRight) start = inside.right() + 1 - indent - width;
    else if (l->alignment() & Qt::AlignHCenter) start = inside.center().x() - width / 2;
    return {start, start + width};
}

}  // namespace

QStringList crampedCaptions(QWidget* root)
{
    QStringList out;
    const QList<QLabel*> labels = root->findChildren<QLabel*>();
    for (QLabel* c : labels) {
        // Only visible labels whose trimmed text ends in a colon are taken as captions.
        if (!c->isVisible() || !c->text().trimmed().endsWith(QLatin1Char(':'))) continue;
        const QRect cr(c->mapTo(root, QPoint(0, 0)), c->size());
        const int end = textSpan(c, root).second;
        QLabel* next = nullptr;
        int nextStart = 0;
        for (QLabel* v : labels) {
            if (v == c || !v->isVisible() || v->text().trimmed().isEmpty()) continue;
            const QRect vr(v->mapTo(root, QPoint(0, 0)), v->size());
            // Same row: the two centres are at most half the smaller height apart.
            if (std::abs(vr.center().y() - cr.center().y()) > std::min(vr.height(), cr.height()) / 2) continue;
            const int start = textSpan(v, root).first;
            // Only labels whose box starts right of the caption's left edge can follow it; of
            // those, the one whose text starts first is taken.
            if (vr.left() < cr.left() + 1) continue;
            if (!next || start < nextStart) {
                next = v;
                nextStart = start;
            }
        }
        // A gap narrower than one blank, or an overlap, is listed: caption text ending at 70, next
        // text starting at 72 and a blank 4 wide give 2 < 4.
        if (next && nextStart - end < c->fontMetrics().horizontalAdvance(QLatin1Char(' ')))
            out << c->text() + QLatin1Char('|') + next->text();
    }
    return out;
}

void typeText(QObject* root, const QString& objectName, const QString& text, bool clearFirst)
{
    typeText(findControl(root, objectName), text, clearFirst);
}

void typeText(QWidget* control, const QString& text, bool clearFirst)
{
    makeReachable(control);
    if (!control->isEnabled()) throw MissingControl(QStringLiteral("'%1' is disabled").arg(control->objectName()));
    QWidget* target = control;
    // An editable combo gets the keys through its line edit; the focus is still set on the combo
    // itself.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) target = combo->lineEdit();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) target = spin;
    control->setFocus(Qt::OtherFocusReason);
    if (clearFirst) {
        if (auto* le = qobject_cast<QLineEdit*>(target)) {
            // A masked edit is cleared even when its text is empty, and home() puts the cursor at
            // the mask's first place so typing fills it from the start.
            if (!le->text().isEmpty() || !le->inputMask().isEmpty()) {
                le->selectAll();
                QTest::keyClick(target, Qt::Key_Delete);
                le->home(false);
            }
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(target)) {
            if (!pe->toPlainText().isEmpty()) {
                pe->selectAll();
                QTest::keyClick(target, Qt::Key_Delete);
            }
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(target)) {
            // A spin box is always selected and cleared, whatever it shows.
            spin->selectAll();
            QTest::keyClick(target, Qt::Key_Delete);
        } else if (auto* te = qobject_cast<QTextEdit*>(target)) {
            if (!te->toPlainText().isEmpty()) {
                te->selectAll();
                QTest::keyClick(target, Qt::Key_Delete);
            }
        }
    }
    // Accented letters go as key events carrying their text (QTest knows
    // only ASCII keys); a character beyond the first 65536 (an emoji) goes
    // whole, both halves in one event, as a keyboard sends it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            // ASCII goes through keyClick, which turns the character into its key.
            QTest::keyClick(target, c.toLatin1());
            continue;
        }
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        // Key_unknown with the text attached; a surrogate without its partner goes alone.
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text.mid(i, pair ? 2 : 1), Qt::NoModifier);
        if (pair) ++i;
    }
}

void pressKey(QWidget* control, int key, Qt::KeyboardModifiers mods)
{
    makeReachable(control);
    control->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(control, Qt::Key(key), mods);
}

void leave(QWidget* control)
{
    if (!control->hasFocus()) return;
    // Nothing is done when the control does not have the focus, so no focus-out runs then.
    control->clearFocus();  // delivers the focus-out
}

void click(QObject* root, const QString& objectName)
{
    auto* b = qobject_cast<QAbstractButton*>(findControl(root, objectName));
    if (!b) throw MissingControl(QStringLiteral("%1: '%2' is no button").arg(describe(root), objectName));
    click(b);
}

void click(QAbstractButton* button)
{
    makeReachable(button);
    if (!button->isEnabled()) {
        throw MissingControl(QStringLiteral("%1: '%2' is disabled").arg(describe(button->window()), button->objectName()));
    }
    // Check boxes and radio buttons take clicks on their box and caption only.
    QPoint at = button->rect().center();
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    // The style's click rect, worked out with the caption, gives a point the box or radio reacts
    // to.
    if (qobject_cast<QCheckBox*>(button)) at = button->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &opt, button).center();
    else if (qobject_cast<QRadioButton*>(button)) at = button->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &opt, button).center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

void pick(QObject* root, const QString& objectName, const QString& itemText)
{
    auto* combo = qobject_cast<QComboBox*>(findControl(root, objectName));
    if (!combo) throw MissingControl(QStringLiteral("%1: '%2' is no combo box").arg(describe(root), objectName));
    makeReachable(combo);
    if (!combo->isEnabled()) throw MissingControl(QStringLiteral("'%1' is disabled").arg(objectName));
    const int i = combo->findText(itemText, Qt::MatchExactly);
    if (i < 0) throw MissingControl(QStringLiteral("'%1' has no item '%2'").arg(objectName, itemText));
    combo->setFocus(Qt::OtherFocusReason);
    // As the user's pick from the list: the current index changes, then activated.
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

void trigger(QObject* root, const QString& objectName)
{
    auto* a = qobject_cast<QAction*>(findObject(root, objectName));
    if (!a) throw MissingControl(QStringLiteral("%1: '%2' is no action").arg(describe(root), objectName));
    if (!a->isEnabled() || !a->isVisible()) throw MissingControl(QStringLiteral("'%1' is disabled or hidden").arg(objectName));
    a->trigger();
}

namespace {

// The centre of a grid's cell, scrolled into view.
QPoint cellCentre(DBGrid* grid, int row, int column)
{
    makeReachable(grid);
    const QModelIndex i = grid->model()->index(row, column);
    if (!i.isValid()) throw MissingControl(QStringLiteral("'%1' has no cell %2, %3").arg(grid->objectName()).arg(row).arg(column));
    // Scrolled first so visualRect gives viewport coordinates of a cell that is on screen; the
    // clicks go to the viewport, where item views take mouse events.
    grid->scrollTo(i);
    return grid->visualRect(i).center();
}

}  // namespace

void doubleClickRow(DBGrid* grid, int row, int column)
{
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, row, column));
}

void clickRow(DBGrid* grid, int row, int column)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, row, column));
}

QStringList gridRows(DBGrid* grid)
{
    QStringList rows;
    const DataSetModel* m = grid->dataModel();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        // Every model column is read as the model's data, whether or not the grid shows it.
        for (int c = 0; c < m->columnCount(); ++c) cells << m->data(m->index(r, c)).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList cutCells(DBGrid* grid)
{
    QStringList cut;
    const DataSetModel* m = grid->dataModel();
    // Two focus-frame margins plus one pixel on each side: with a metric of 2, margins is 6.
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const QFontMetrics fm = grid->fontMetrics();
    for (int r = 0; r < m->rowCount(); ++r) {
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString text = m->cellText(r, c);
            // The grid line takes one pixel: a column 80 wide gives room 79, so text 74 wide plus
            // 6 margins counts as cut.
            const int room = grid->columnWidth(c) - (grid->showGrid() ? 1 : 0);
            if (!text.isEmpty() && fm.horizontalAdvance(text) + margins > room) cut << text;
        }
    }
    return cut;
}

QList<QWidget*> windowsOf(const QString& className) { return FormManager::instance().windowsOf(className); }

ScriptedModals::ScriptedModals() : m_previous(modalSeam()) { setModalSeam(this); }
ScriptedModals::~ScriptedModals() { setModalSeam(m_previous); }

void ScriptedModals::on(const QString& nameOrClass, Script script)
{
    auto& queue = m_scripts[nameOrClass];
    // A single used entry is the last script kept for repeats; a new call replaces it instead of
    // queueing after it: on(A, s1), a showing, then on(A, s2) leaves only s2.
    if (queue.size() == 1 && queue.front().used) queue.clear();
    queue.push_back({std::move(script), false});
}

int ScriptedModals::run(QDialog* dialog)
{
    const QString cls = windowClassName(dialog);
    m_shown << cls;
    auto it = m_scripts.find(cls);
    if (it == m_scripts.end()) it = m_scripts.find(dialog->objectName());
    // The script may delete the dialog; the guard then reads null and the result is MrCancel.
    QPointer<QDialog> guard(dialog);
    // Shown before the script so its controls pass makeReachable.
    dialog->show();
    if (it == m_scripts.end() || it->second.empty()) {
        m_unscripted << cls;
        if (guard) guard->done(MrCancel);
        m_results << MrCancel;
        return MrCancel;
    }
    it->second.front().used = true;
    // Copied before the entry may be erased; the front is erased only when another follows, so the
    // last script stays for later showings.
    Script script = it->second.front().script;
    if (it->second.size() > 1) it->second.erase(it->second.begin());
    script(*dialog);
    // Results pressed during the script end the showing once their handler
    // returned; let queued endings arrive (only those: a window that frees
    // itself stays until the caller has read it, as after a real loop).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    int r = MrCancel;
    if (guard) {
        const int stored = modalResult(guard);
        if (guard->isVisible()) {
            guard->hide();
            r = stored != MrNone ? stored : MrCancel;
        } else {
            // A hidden window with no stored modal result maps QDialog::Accepted to MrOk, passes a
            // result above 1 through, and gives MrCancel for anything else, Rejected included.
            r = stored != MrNone ? stored : (guard->result() == QDialog::Accepted ? MrOk : (guard->result() > 1 ? guard->result() : MrCancel));
        }
    }
    m_results << r;
    return r;
}

}  // namespace vitaro::test
