#pragma once
// What the layers without windows (the data module, the remote connection)
// show the user, behind one seam. The desktop program installs its message
// boxes and its busy cursor (ui::installDesktopNotices, done by
// ui::Application); without them (the application server, the tools) nothing
// is shown, and the callers' own results still say what happened (a commit
// that returns false, a refused change undone in the cache).

#include <QString>

namespace vitaro::system {

class UserNotices {
public:
    virtual ~UserNotices() = default;
    // A plain box with the program's title and an OK button.
    virtual void message(const QString& text) = 0;
    // An error box with an OK button.
    virtual void error(const QString& text) = 0;
    // The same boxes with a details part shown on request (the engine's
    // text of a database error); without one, the text alone.
    virtual void detailedMessage(const QString& text, const QString& details) { message(text); }
    virtual void detailedError(const QString& text, const QString& details) { error(text); }
    // The wait cursor, from beginWait until the matching endWait (pairs nest).
    virtual void beginWait() = 0;
    virtual void endWait() = 0;
};

// Installs the notices (nullptr: none). Not owned.
void setUserNotices(UserNotices* notices);
UserNotices* userNotices();

void noticeMessage(const QString& text, const QString& details = {});
void noticeError(const QString& text, const QString& details = {});

// The wait cursor while it lives, on the application's main thread only
// (calls made by other threads show nothing).
class WaitNotice {
public:
    WaitNotice();
    ~WaitNotice();
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;

private:
    UserNotices* m_on = nullptr;
};

}  // namespace vitaro::system
