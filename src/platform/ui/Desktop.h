#pragma once
// Handing a file or a link to the desktop's program for it (system/Launcher),
// and telling the user in an error box when no program took it: the button
// that asked never does nothing silently.

#include <QString>
#include <QUrl>

namespace vitaro::ui {

// Opens the file or link; when nothing could open it, shows `failure` in
// the error box. Returns whether it was handed over.
bool openOrTell(const QUrl& url, const QString& failure);
bool openFileOrTell(const QString& path, const QString& failure);

// A new message to the address with that subject in the user's mail
// program; without one, the box says so and what to do.
bool sendMailOrTell(const QString& address, const QString& subject = {});

}  // namespace vitaro::ui
