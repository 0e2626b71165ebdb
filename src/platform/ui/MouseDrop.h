#pragma once
// Mouse button events on widgets dropped until the event loop runs again:
// the rest of a click that a question or a refused value already answered.

namespace vitaro::ui {

enum class MouseDrop {
    NextRelease,  // only the release of the click now being delivered
    RestOfClick,  // its press, release and a double click
};

void dropMouse(MouseDrop what);

}  // namespace vitaro::ui
