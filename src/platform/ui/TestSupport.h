#pragma once
// Helpers for window tests (library vitaro_ui_testsupport, namespace
// vitaro::test beside the database fixture): find controls by
// objectName, type and click as a user, script modal windows and read what
// message boxes showed (ScriptedMessages, Messages.h).
//
//   test::ScriptedModals modals;
//   modals.on("TCadSenha", [](QDialog& d) {
//       test::typeText(&d, "senha", "abc");
//       test::click(&d, "ok");
//   });
//
// Use VITARO_UI_TEST_MAIN(Class) in place of QTEST_MAIN so the test runs
// under ui::Application (the default error box, modal results).

#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Forward.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <stdexcept>

class QAbstractButton;

namespace vitaro::test {

using ui::ModalSeam;

// Thrown when a control or window is not there.
class MissingControl : public std::runtime_error {
public:
    explicit MissingControl(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// The child of `root` with that objectName (root itself included); throws
// MissingControl naming the window and the name when absent or of another
// type.
QWidget* findControl(QObject* root, const QString& objectName);
template <class T>
T* find(QObject* root, const QString& objectName)
{
    QWidget* w = findControl(root, objectName);
    T* t = qobject_cast<T*>(w);
    if (!t) {
        throw MissingControl(QStringLiteral("%1: '%2' is a %3, not the type asked for")
                                 .arg(root->objectName(), objectName, QString::fromLatin1(w->metaObject()->className())));
    }
    return t;
}
// Same for an object that is no widget (actions, datasets).
QObject* findObject(QObject* root, const QString& objectName);

// Captions that touch their value: every visible label of `root` whose
// text ends in ":" followed on its row by a label's text (a DBText) nearer
// than a blank of the caption's font, as "caption|value"
// ("Unidade:|UBS Central"). Empty when every caption stands apart.
QStringList crampedCaptions(QWidget* root);

// Focuses the control and types the text key by key (line edits, masked
// edits, spin boxes, memos, editable combos), as a user would: data-aware
// controls start editing. clear first selects all and deletes.
void typeText(QObject* root, const QString& objectName, const QString& text, bool clearFirst = true);
void typeText(QWidget* control, const QString& text, bool clearFirst = true);
// Literals for both names: without this, typeText(w, "quantidade", "12") would pick
// the overload above and take "12" for clearFirst.
inline void typeText(QObject* root, const char* objectName, const char* text, bool clearFirst = true)
{
    typeText(root, QString::fromUtf8(objectName), QString::fromUtf8(text), clearFirst);
}
// Sends one key to the control (focusing it first).
void pressKey(QWidget* control, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Moves the focus away from the control (its focus-out handling runs).
void leave(QWidget* control);
// Clicks a button (or check box, radio) with the mouse; throws when it is
// disabled or hidden, so a test never clicks what a user could not.
void click(QObject* root, const QString& objectName);
void click(QAbstractButton* button);
// Picks the combo's item with that text (throws when absent).
void pick(QObject* root, const QString& objectName, const QString& itemText);
// Triggers a menu action by objectName (throws when disabled or hidden).
void trigger(QObject* root, const QString& objectName);
// Double-clicks a grid's cell with the mouse, on its centre, after
// scrolling it into view (throws when the grid is not shown; a disabled
// grid gets the click and does nothing with it, as for a user).
void doubleClickRow(ui::DBGrid* grid, int row, int column = 0);
// The same with one click: the row becomes the current one, as for a user.
void clickRow(ui::DBGrid* grid, int row, int column = 0);
// The rows a grid shows, each as its cells' texts joined by "|".
QStringList gridRows(ui::DBGrid* grid);
// The texts of the grid's cells that do not fit their cell (the view would
// cut them), with the margins Qt's item views keep beside a cell's text.
QStringList cutCells(ui::DBGrid* grid);

// Top-level windows of a class (FormManager's class name), newest first.
QList<QWidget*> windowsOf(const QString& className);

// Scripts modal windows: a window shown modally runs the script registered
// for its class name or objectName (class name first) instead of a loop;
// after the script the showing ends with the window's modal result (a
// pressed button's or one set in code), MrCancel when the script left the
// window open (it is then hidden). A window with no script is recorded in
// unscripted(), closed, and its showing returns MrCancel. Installs itself;
// the destructor restores the previous seam.
class ScriptedModals : public ModalSeam {
public:
    using Script = std::function<void(QDialog&)>;
    ScriptedModals();
    ~ScriptedModals() override;
    // Scripts for a class or objectName; several calls queue scripts for
    // successive showings. The last one stays for further showings until
    // another is given.
    void on(const QString& nameOrClass, Script script);
    int run(QDialog* dialog) override;

    // Class names of the windows shown modally, in order, and their results.
    const QStringList& shown() const { return m_shown; }
    const QVector<int>& results() const { return m_results; }
    const QStringList& unscripted() const { return m_unscripted; }

private:
    struct Entry {
        Script script;
        bool used = false;
    };
    std::map<QString, std::vector<Entry>> m_scripts;
    QStringList m_shown;
    QVector<int> m_results;
    QStringList m_unscripted;
    ModalSeam* m_previous;
};

}  // namespace vitaro::test

// main() of a window test: ui::Application, then the test class.
#define VITARO_UI_TEST_MAIN(TestClass)                         \
    int main(int argc, char** argv)                            \
    {                                                          \
        vitaro::ui::Application app(argc, argv);               \
        TestClass tc;                                          \
        QTEST_SET_MAIN_SOURCE_PATH                             \
        return QTest::qExec(&tc, argc, argv);                  \
    }
