#include "platform/ui/PageControl.h"

#include "platform/ui/Application.h"

#include <QTabBar>

namespace vitaro::ui {

// Qt switches the page first and tells afterwards. The change is therefore
// taken back at once (nothing is painted in between), the hooks run with the
// old page current, and the page is then switched for good.
PageControl::PageControl(QWidget* parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, &PageControl::onTabChanged);
}

void PageControl::setActivePage(int index)
{
    m_internal = true;
    setCurrentIndex(index);
    m_internal = false;
    m_shown = currentIndex();
}

bool PageControl::changePage(int index)
{
    if (index < 0 || index >= count() || index == currentIndex()) return false;
    setCurrentIndex(index);  // through onTabChanged
    return currentIndex() == index;
}

void PageControl::onTabChanged(int index)
{
    if (m_internal) return;
    const int previous = m_shown;
    if (previous < 0 || previous >= count() || index < 0) {
        m_shown = index;
        return;
    }
    m_internal = true;
    setCurrentIndex(previous);
    m_internal = false;

    bool go = true;
    try {
        if (onChanging) go = onChanging(index);
    } catch (...) {
        go = false;
        showCurrentException();
    }
    if (!go || index >= count()) return;

    m_internal = true;
    setCurrentIndex(index);
    m_internal = false;
    m_shown = currentIndex();
    if (onChange) guarded([this] { onChange(); });
    emit pageChanged(m_shown);
}

}  // namespace vitaro::ui
