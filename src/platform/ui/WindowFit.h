#pragma once
// A window fits the screen it shows on: its title bar shows the whole title,
// and the window with its frame stays inside the screen's available area.
// A window too large for the area is made smaller when its controls allow
// it; otherwise its controls go into a scroll area (same controls, same
// places, same tab order), so none is ever out of reach. Form does this just
// before every showing.

#include <QMargins>
#include <QRect>

class QScrollArea;
class QWidget;

namespace vitaro::ui {

// The part of the screen a window may use: the available geometry of the
// screen it shows on (without panels and docks), or the area set below.
QRect availableArea(const QWidget* window);
// Replaces the screens' available area (a null rect: the screens' own);
// for trying a window on a screen of another size.
void setAvailableAreaOverride(const QRect& area);

// The frame the window manager puts around a window: the real one once
// the window was shown with a frame, else an allowance for the usual title
// bars and borders.
QMargins windowFrameMargins(const QWidget* window);

// Width the window needs for its title bar to show the whole title beside
// the title bar's buttons (0 for windows without a title bar).
int titleBarWidth(const QWidget* window);

// Widens the window to its title, then fits it inside the available area
// (smaller, or its controls scrolled) and keeps its frame inside the area.
void fitWindow(QWidget* window);

// The scroll area fitWindow put the window's controls in (nullptr when the
// window fitted as it was).
QScrollArea* fitScrollArea(const QWidget* window);

}  // namespace vitaro::ui
