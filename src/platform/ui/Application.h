#pragma once
// The application object. Its notify() is the application's default error
// box: an error that escapes any handler (firebird::Error, dataset::DataSetError,
// std::exception) is shown with its text through the message seam
// (showError); the user's action ends there and the window stays (events of
// other threads pass through untouched). While it
// lives, the notices of the layers without windows (the data module's boxes,
// the remote calls' busy cursor) are the desktop's (DesktopNotices.h).

#include <QApplication>
#include <QIcon>
#include <QStringList>

#include <exception>

namespace vitaro::ui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;
    bool notify(QObject* receiver, QEvent* event) override;
};

// The text of an error as the default error box shows it.
QString errorText(const std::exception& e);
// Shows the error now in progress (call inside a catch) in the default error
// box. Returns its text. A save already told (dataset::SaveRefused) shows
// nothing and returns "".
QString showCurrentException();

// Runs f; an error is shown in the default error box. Returns false then.
template <class F>
bool guarded(F&& f)
{
    try {
        f();
        return true;
    } catch (...) {
        showCurrentException();
        return false;
    }
}

// The freedesktop icon theme whose pictures the windows show (toolbar
// buttons): "Adwaita", whose full-colour icons come with Debian's package
// adwaita-icon-theme (scripts/install-deps).
inline constexpr const char* kIconTheme = "Adwaita";
// Makes the theme the application's own, whatever the desktop (or none,
// offscreen): its folders are added to the icon search path and its name
// set. Returns whether the theme was found; without it QIcon::fromTheme
// gives null icons and the buttons keep their captions only. The
// application object's constructor calls it.
bool installIconTheme();
// The theme's picture of that name, or of the first name of the list the
// theme has; a null icon when it has none.
QIcon themeIcon(const QStringList& names);

// Loads Qt's own Portuguese texts (qtbase_pt_BR, from Qt's translations
// folder) into the application: box buttons read "&Sim", "&Não", the file
// dialogs are Portuguese, and Qt's own dates and month names Brazilian (the
// default locale). Returns whether the translation was found.
bool installPortugueseTranslation();

}  // namespace vitaro::ui
