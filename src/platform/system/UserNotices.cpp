/*
 * Keeps the installed UserNotices in one global pointer. The notice functions pass their text to
 * it, or do nothing when none is installed.
 */
#include "platform/system/UserNotices.h"

#include <QCoreApplication>
#include <QThread>

namespace vitaro::system {

namespace {
UserNotices* g_notices = nullptr;
}

void setUserNotices(UserNotices* notices)
{
    g_notices = notices;
}

UserNotices* userNotices()
{
    return g_notices;
}

void noticeMessage(const QString& text, const QString& details)
{
    if (!g_notices) return;
    if (details.isEmpty()) g_notices->message(text);
    else g_notices->detailedMessage(text, details);
}

void noticeError(const QString& text, const QString& details)
{
    if (!g_notices) return;
    if (details.isEmpty()) g_notices->error(text);
    else g_notices->detailedError(text, details);
}

WaitNotice::WaitNotice()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Off the main thread m_on stays null, so the destructor calls nothing.
    if (g_notices && app && QThread::currentThread() == app->thread()) {
        // Keeping the object ties endWait to this beginWait even if other notices are installed in
        // the meantime.
        m_on = g_notices;
        m_on->beginWait();
    }
}

WaitNotice::~WaitNotice()
{
    if (m_on) m_on->endWait();
}

}  // namespace vitaro::system
