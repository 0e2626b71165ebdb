#pragma once
// The desktop's side of system::UserNotices: the data module's and the remote
// connection's notices become message boxes of Messages.h (so a test's
// ScriptedMessages answers and records them) and the busy cursor.

namespace vitaro::ui {

// Installs the desktop's notices (ui::Application does so when it is made).
void installDesktopNotices();
// Removes them again when they are the ones installed.
void removeDesktopNotices();

}  // namespace vitaro::ui
