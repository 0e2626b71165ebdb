#pragma once
// Tabbed pages whose change event runs before the new page shows: a click on
// a tab (or Ctrl+Tab, arrow keys on the tabs) first calls onChanging with the
// index of the page about to be shown while currentIndex() still is the page
// being left; the handler may save or drop that page's changes and load the
// new page. It returns false to keep the old page (a veto). Then the new page
// shows and onChange runs. An error escaping onChanging is shown in the
// default error box and the old page stays.
//
// Activating a page from code (setActivePage) runs neither hook; a window
// that wants its change handler then calls it itself.

#include <QTabWidget>

#include <functional>

namespace vitaro::ui {

class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    std::function<bool(int newIndex)> onChanging;
    std::function<void()> onChange;

    // Shows the page without running the hooks.
    void setActivePage(int index);
    // Changes the page as the user does (hooks included). Returns whether the
    // page changed.
    bool changePage(int index);

signals:
    // After a change by the user went through (not for setActivePage).
    void pageChanged(int index);

private:
    void onTabChanged(int index);
    int m_shown = -1;
    bool m_internal = false;
};

}  // namespace vitaro::ui
