#pragma once
// The hourglass while something lasts, restored however it ends (also by an
// exception). Only on the user-interface thread of a GUI application;
// elsewhere it does nothing.

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace vitaro::ui {

class WaitCursor {
public:
    explicit WaitCursor(Qt::CursorShape shape = Qt::WaitCursor)
    {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (app && QThread::currentThread() == app->thread()) {
            QGuiApplication::setOverrideCursor(QCursor(shape));
            m_on = true;
        }
    }
    ~WaitCursor()
    {
        if (m_on) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_on = false;
};

}  // namespace vitaro::ui
