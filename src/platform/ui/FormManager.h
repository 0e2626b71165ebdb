#pragma once
// The windows the menu opens: a registry of window classes (class name ->
// factory) that the subsystems fill, ChamaFormulario and closing every
// window at once.

#include <QString>
#include <QWidget>

#include <functional>
#include <map>

namespace vitaro::ui {

// How a registered class opens (FormManager::open, the menu's one path).
enum class Opening {
    OneInstance,  // ChamaFormulario(class, 0): an open window of the class is brought to the front
    NewModeless,  // a new window on every opening, shown
    NewModal,     // a new window on every opening, shown modally (freed afterwards when it frees itself on closing)
    KeptHidden    // the one window of the class, kept hidden between showings (created by the start-up or at the
                  // first opening), shown modally each time
};

class FormManager {
public:
    using Factory = std::function<QWidget*()>;
    static FormManager& instance();

    // className: the window's class name as its Q_OBJECT metaobject gives it
    // without namespaces ("TConvenios"). The factory creates the window with
    // no parent (the application owns it) and sets its global variable.
    void registerForm(const QString& className, Factory factory, Opening opening = Opening::OneInstance);
    void unregisterForm(const QString& className);
    bool isRegistered(const QString& className) const;
    Opening opening(const QString& className) const;

    // Opens the class as its registration says: the one way the menu and
    // the windows open a registered class. `beforeShow` runs on the window
    // just before it shows (the caller's touches, as hiding a button). An
    // unregistered class opens nothing and returns nullptr; so does a
    // modal window gone by the time its showing ended.
    using BeforeShow = std::function<void(QWidget*)>;
    QWidget* open(const QString& className, const BeforeShow& beforeShow = {});
    // Creates a new window of the class (nullptr when unregistered).
    QWidget* create(const QString& className);

    // Searches the open windows, hidden ones included, newest first, for one
    // of the class (or a class derived from it): found, it is shown and
    // raised unless it is being shown modally. Otherwise a new one is
    // created and: mode 0 shown; 1 hidden if visible, then shown modally;
    // 2 hidden; other modes nothing. Hourglass cursor meanwhile. Returns the
    // window (nullptr when the class is not registered).
    QWidget* chamaFormulario(const QString& className, int mode = 0);

    // Open windows of the class, newest first, hidden ones included.
    QList<QWidget*> windowsOf(const QString& className) const;

private:
    struct Entry {
        Factory factory;
        Opening opening;
    };
    std::map<QString, Entry> m_entries;
    FormManager() = default;
};

// A registration's factory for a window that has a global variable (as
// CorpoClinico): creates the window and keeps it in `global` while it lives.
template <class T>
QWidget* createKeptIn(T*& global)
{
    auto* w = new T;
    global = w;
    QObject::connect(w, &QObject::destroyed, [&global, w] {
        if (global == w) global = nullptr;
    });
    return w;
}

// Shorthand for FormManager::instance().chamaFormulario.
QWidget* ChamaFormulario(const QString& className, int mode = 0);

// "Fecha todas as janelas abertas": asks every normal top-level window but
// `except` to close, hidden ones included (their close handlers run);
// stay-on-top windows are left open.
void closeAllWindows(QWidget* except);
// Leaving the program: asks the same windows to close, in the same order,
// and stops at the first that stays open (its save question dismissed with
// Esc or the close box, a save the database refused), which comes to the
// front with what was typed. Returns whether every one closed. Windows
// being shown modally are left to their showing.
bool closeAllWindowsToLeave(QWidget* except);

// The window's class name without namespaces; isOfClass also accepts
// classes derived from it.
QString windowClassName(const QObject* window);
bool isOfClass(const QObject* window, const QString& className);

// A window closed that frees itself (and is waiting to be freed) counts as
// gone; markClosed records that (done by Application and showModal).
bool isClosedForGood(const QWidget* w);
void markClosed(QWidget* w);

// Top-level windows newest first (creation order), hidden ones included.
QList<QWidget*> topLevelWindowsNewestFirst();

// The program's main window (nullptr: none yet, or it is gone).
void setMainWindow(QWidget* window);
QWidget* mainWindow();

// Every other window is owned: by the window it was created in, else by the
// main window. An owned window is a dialog of its owner for the window
// manager, so it stays above the owner (also when the user clicks the
// maximised main window), is minimised with it and freed with it. Done by
// Form just before a window shows; stay-on-top and frameless windows (the
// splash, the login, the about box) keep their own placement. Without an
// owner nothing changes.
void ownWindow(QWidget* window);

}  // namespace vitaro::ui
