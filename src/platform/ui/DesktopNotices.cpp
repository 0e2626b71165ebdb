/*
 * Routes the system layer's user notices to the desktop's message boxes and busy cursor.
 * installDesktopNotices registers one static instance. removeDesktopNotices unregisters it only
 * while it is still the one installed.
 */
#include "platform/ui/DesktopNotices.h"

#include "platform/ui/Messages.h"
#include "platform/system/UserNotices.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace vitaro::ui {

namespace {

class DesktopNotices : public system::UserNotices {
public:
    void message(const QString& text) override { showMessage(text); }
    void error(const QString& text) override { messageDlg(text, MsgKind::Error, MbOk); }
    void detailedMessage(const QString& text, const QString& details) override
    {
        messageSeam()->show(MsgKind::Plain, captionFor(MsgKind::Plain), text, MbOk, MbOk, 0, details);
    }
    void detailedError(const QString& text, const QString& details) override
    {
        messageSeam()->show(MsgKind::Error, captionFor(MsgKind::Error), text, MbOk, MbOk, 0, details);
    }
    void beginWait() override
    {
        // Each beginWait pushes whether it really set a busy cursor, so the matching endWait
        // restores only what was set. Without a GUI application, false is pushed and no cursor
        // changes.
        const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        m_shown.push_back(gui);
        if (gui) QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    }
    void endWait() override
    {
        // An endWait without a matching beginWait does nothing, so it never pops an override
        // cursor it did not push.
        if (m_shown.isEmpty()) return;
        if (m_shown.takeLast() && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }

private:
    QVector<bool> m_shown;
};

DesktopNotices g_desktop;

}  // namespace

void installDesktopNotices()
{
    system::setUserNotices(&g_desktop);
}

void removeDesktopNotices()
{
    // Any other notices installed since are left in place.
    if (system::userNotices() == &g_desktop) system::setUserNotices(nullptr);
}

}  // namespace vitaro::ui
