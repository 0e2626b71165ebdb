/*
 * Swallows mouse events for a moment. arm installs an application filter that eats button releases
 * on widgets, and for RestOfClick also presses and double clicks. The filter is removed on the
 * next loop turn, or for NextRelease at the first release.
 */
#include "platform/ui/MouseDrop.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace vitaro::ui {

namespace {

class MouseDropper : public QObject {
public:
    explicit MouseDropper(MouseDrop what) : QObject(qApp), m_what(what) {}

    void arm()
    {
        if (m_armed) return;
        m_armed = true;
        qApp->installEventFilter(this);
        // The zero timer limits the dropping to events already pending.
        QTimer::singleShot(0, this, [this] { disarm(); });
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!o->isWidgetType()) return false;
        switch (e->type()) {
        case QEvent::MouseButtonRelease:
            if (m_what == MouseDrop::NextRelease) disarm();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return m_what == MouseDrop::RestOfClick;
        default: return false;
        }
    }

private:
    void disarm()
    {
        m_armed = false;
        qApp->removeEventFilter(this);
    }
    const MouseDrop m_what;
    bool m_armed = false;
};

}  // namespace

void dropMouse(MouseDrop what)
{
    // One dropper per kind, owned by qApp and reused; arming one already armed does nothing.
    static MouseDropper* nextRelease = nullptr;
    static MouseDropper* restOfClick = nullptr;
    MouseDropper*& dropper = what == MouseDrop::NextRelease ? nextRelease : restOfClick;
    if (!dropper) dropper = new MouseDropper(what);
    dropper->arm();
}

}  // namespace vitaro::ui
