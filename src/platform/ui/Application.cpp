#include "platform/ui/Application.h"

#include "platform/ui/DesktopNotices.h"
#include "platform/firebird/ErrorText.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/FormManager.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <QAbstractButton>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QShortcutEvent>
#include <QStandardPaths>
#include <QThread>
#include <QTranslator>

namespace vitaro::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    installDesktopNotices();
    installIconTheme();
}

Application::~Application()
{
    removeDesktopNotices();
}

namespace detail {
bool focusedValueAccepted(QWidget* button);  // FieldLink.cpp
}  // namespace detail

namespace {

// A button's own shortcut (Alt and its underlined letter) clicks it without
// taking the focus, so the focused control never had its value checked as a
// click with the mouse has: checked here first (FieldLink.cpp). An ambiguous
// shortcut only moves the focus, which checks the value on its way.
bool focusedValueTaken(QObject* receiver, QShortcutEvent* e)
{
    auto* button = qobject_cast<QAbstractButton*>(receiver);
    if (!button || e->isAmbiguous() || !button->isEnabled() || !button->isVisible()) return true;
    return detail::focusedValueAccepted(button);
}

}  // namespace

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Other threads (the network's, an in-process server's) deliver their
    // events through here too. The handler depth that ends modal showings
    // and the error box belong to the windows' thread: counted there, a
    // delivery elsewhere would end a showing inside its handler, or in the
    // wrong thread.
    if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
    detail::enterDelivery();
    bool handled = false;
    try {
        if (event->type() == QEvent::Shortcut && !focusedValueTaken(receiver, static_cast<QShortcutEvent*>(event)))
            handled = true;  // the button's shortcut ends at the refused value
        else
            handled = QApplication::notify(receiver, event);
    } catch (...) {
        // The user's action ends here; the window stays as it was.
        showCurrentException();
        handled = true;
    }
    if (event->type() == QEvent::Close && receiver->isWidgetType()) {
        auto* w = static_cast<QWidget*>(receiver);
        if (w->isWindow() && event->isAccepted()) markClosed(w);
    }
    try {
        detail::leaveDelivery();
    } catch (...) {
        showCurrentException();
    }
    return handled;
}

QString errorText(const std::exception& e)
{
    if (auto* fe = dynamic_cast<const firebird::Error*>(&e)) return firebird::describeError(*fe).text;
    if (auto* de = dynamic_cast<const dataset::DataSetError*>(&e)) return de->message();
    return QString::fromUtf8(e.what());
}

QString showCurrentException()
{
    QString text;
    QString details;  // the box's details part
    QString logged;   // what the log keeps besides
    try {
        throw;
    } catch (const dataset::SaveRefused&) {
        // Told already (the data module's reconcile box); the record is being
        // edited again with what was typed.
        return {};
    } catch (const firebird::Error& e) {
        const firebird::ErrorText told = firebird::describeError(e);
        text = told.text;
        details = told.details;
        logged = told.details;
    } catch (const dataset::DataSetError& e) {
        text = e.message();
        if (!e.dataSet().isEmpty()) logged = QString::fromUtf8(e.what());  // with the dataset's internal name
    } catch (const std::exception& e) {
        text = errorText(e);
    } catch (...) {
        text = QStringLiteral("Erro desconhecido.");
    }
    if (!logged.isEmpty()) qWarning().noquote() << "Erro:" << logged;
    showError(text, details);
    return text;
}

bool installIconTheme()
{
    // The desktop's folders of icon themes (XDG_DATA_DIRS), then the usual
    // ones, after what Qt searches already.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        paths << QDir(d).filePath(QStringLiteral("icons"));
    paths << QStringLiteral("/usr/share/icons") << QStringLiteral("/usr/local/share/icons");
    paths.removeDuplicates();
    QIcon::setThemeSearchPaths(paths);
    const QString theme = QString::fromLatin1(kIconTheme);
    for (const QString& p : paths) {
        if (QFileInfo(QDir(p).filePath(theme + QStringLiteral("/index.theme"))).isFile()) {
            QIcon::setThemeName(theme);
            QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
            return true;
        }
    }
    return false;
}

QIcon themeIcon(const QStringList& names)
{
    for (const QString& n : names) {
        if (QIcon::hasThemeIcon(n)) return QIcon::fromTheme(n);
    }
    return {};
}

bool installPortugueseTranslation()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    // Dates Qt writes itself (the file dialog's "Data de modificação"
    // column, a calendar's month names) are Brazilian whatever the
    // workstation's language.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    return true;
}

}  // namespace vitaro::ui
