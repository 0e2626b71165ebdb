#include "platform/ui/WindowFit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace vitaro::ui {

namespace {

QRect g_areaOverride;

// Before a window was shown with its frame the window manager's frame is
// unknown: allow for a tall title bar and thin borders.
const QMargins kFrameAllowance(4, 38, 4, 4);
// Title bar buttons (menu or icon, minimise, maximise, close) and the
// title's padding.
constexpr int kTitleButtons = 4;
constexpr int kTitleButtonWidth = 30;
constexpr int kTitlePadding = 24;

const char* const kScrollName = "vitaroWindowScroll";

bool hasFrame(const QWidget* w) { return !(w->windowFlags() & Qt::FramelessWindowHint); }

bool fixedWidth(const QWidget* w) { return w->minimumWidth() == w->maximumWidth(); }
bool fixedHeight(const QWidget* w) { return w->minimumHeight() == w->maximumHeight(); }

// Moves the window's controls into a scroll area that fills the window; the
// controls keep their sizes, places and tab order (they stay in the same
// window, so the focus chain is untouched).
QScrollArea* wrapInScrollArea(QWidget* w)
{
    const QSize inner = w->size();
    QPointer<QWidget> focus = w->focusWidget();  // Qt drops it when its parent changes
    auto* content = new QWidget(w);
    content->setObjectName(QStringLiteral("vitaroWindowContent"));
    QList<QWidget*> placed;
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (c && c != content && !c->isWindow()) placed << c;
    }
    if (QLayout* l = w->layout()) content->setLayout(l);  // takes the layout with its controls
    for (QWidget* c : placed) {
        if (c->parentWidget() != w) continue;  // went with the layout
        const QRect g = c->geometry();
        c->setParent(content);
        c->setGeometry(g);
    }
    content->resize(inner.expandedTo(content->minimumSizeHint()));

    auto* scroll = new QScrollArea(w);
    scroll->setObjectName(QString::fromLatin1(kScrollName));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(false);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    if (focus && focus != w) focus->setFocus();
    return scroll;
}

}  // namespace

QRect availableArea(const QWidget* window)
{
    if (!g_areaOverride.isNull()) return g_areaOverride;
    QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void setAvailableAreaOverride(const QRect& area) { g_areaOverride = area; }

QMargins windowFrameMargins(const QWidget* window)
{
    if (!hasFrame(window)) return {};
    if (window->testAttribute(Qt::WA_WState_Created)) {
        const QRect f = window->frameGeometry();
        const QRect g = window->geometry();
        if (f != g) return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    return kFrameAllowance;
}

int titleBarWidth(const QWidget* window)
{
    if (!window->isWindow() || !hasFrame(window) || window->windowTitle().isEmpty()) return 0;
    QFont font = QApplication::font();
    font.setBold(true);
    QString title = window->windowTitle();
    title.remove(QLatin1String("[*]"));
    const int bar = QFontMetrics(font).horizontalAdvance(title) + kTitleButtons * kTitleButtonWidth + kTitlePadding;
    const QMargins frame = windowFrameMargins(window);
    return bar - frame.left() - frame.right();
}

QScrollArea* fitScrollArea(const QWidget* window)
{
    return window->findChild<QScrollArea*>(QString::fromLatin1(kScrollName), Qt::FindDirectChildrenOnly);
}

void fitWindow(QWidget* w)
{
    if (!w || !w->isWindow()) return;
    // The size the window shows at (what showing it would work out).
    if (!w->testAttribute(Qt::WA_Resized)) w->adjustSize();
    else if (QLayout* l = w->layout()) l->activate();

    // The whole title in the title bar.
    const int title = titleBarWidth(w);
    if (title > w->width()) {
        if (fixedWidth(w)) w->setFixedWidth(title);
        else w->resize(title, w->height());
    }

    const QRect area = availableArea(w);
    if (area.isEmpty()) return;
    const QMargins frame = windowFrameMargins(w);
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());

    if (w->width() > room.width() || w->height() > room.height()) {
        QScrollArea* scroll = fitScrollArea(w);
        const bool wasFixed = fixedWidth(w) && fixedHeight(w);
        const QSize min = w->minimumSize();
        if (!scroll && !wasFixed && min.width() <= room.width() && min.height() <= room.height()) {
            // Its controls allow a smaller window.
            w->resize(w->size().boundedTo(room));
        } else {
            if (!scroll) scroll = wrapInScrollArea(w);
            const QSize inner = scroll->widget()->size();
            const int bar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
            bool across = inner.width() > room.width();
            bool down = inner.height() > room.height();
            QSize want = inner;
            if (down) want.rwidth() += bar;
            if (across) want.rheight() += bar;
            // A bar takes room: the other side may need one now.
            if (!across && want.width() > room.width()) {
                across = true;
                want.rheight() += bar;
            }
            if (!down && want.height() > room.height()) want.rwidth() += bar;
            want = want.boundedTo(room);
            w->setMinimumSize(0, 0);
            w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            if (wasFixed) w->setFixedSize(want);
            else w->resize(want);
        }
    }

    // The frame inside the area: a window placed by the program (centred,
    // or at a given corner) moves in where it would stick out.
    if (w->testAttribute(Qt::WA_Moved)) {
        const QSize outer(w->width() + frame.left() + frame.right(), w->height() + frame.top() + frame.bottom());
        const int x = std::clamp(w->x(), area.left(), std::max(area.left(), area.left() + area.width() - outer.width()));
        const int y = std::clamp(w->y(), area.top(), std::max(area.top(), area.top() + area.height() - outer.height()));
        if (QPoint(x, y) != w->pos()) w->move(x, y);
    }
}

}  // namespace vitaro::ui
