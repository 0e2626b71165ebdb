/*
 * Page supplies dataset-based defaults for dirtiness, saving, cancelling and closing. PageHost
 * keeps the pages in tab order and takes the notebook's onChanging hook. A user's page change runs
 * changing: the hold check, then askPending for Leave, then the new page's load. searchEntered and
 * queryClose run askPending for their occasions. addPage gives each page its host and index, which
 * isCurrent and concerned rely on.
 */
#include "platform/ui/Pages.h"

#include "platform/ui/Application.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace vitaro::ui {

// ---------------------------------------------------------------- Page

Page::Page(const QString& title, dataset::DataSet* dataSet, QWidget* parent)
    : QWidget(parent), m_title(title), m_dataSet(dataSet)
{
}

// A page never added to a host is never current.
bool Page::isCurrent() const { return m_host && m_host->current() == this; }

bool Page::isDirty() const { return m_dataSet && m_dataSet->isEditing(); }

void Page::save()
{
    if (m_dataSet && m_dataSet->isEditing()) m_dataSet->post();
}

void Page::cancel()
{
    if (m_dataSet && m_dataSet->isEditing()) m_dataSet->cancel();
}

void Page::masterChanged()
{
    if (closeOnMasterChange && m_dataSet && m_dataSet->isActive()) m_dataSet->close();
}

void Page::windowClosed()
{
    if (closeOnClose && m_dataSet && m_dataSet->isActive()) m_dataSet->close();
}

// ---------------------------------------------------------------- PageHost

PageHost::PageHost(PageControl* control, const QString& savePrompt, QObject* parent)
    : QObject(parent), m_control(control), m_prompt(savePrompt)
{
    // The notebook calls this while the old page is still current, and false keeps that page.
    m_control->onChanging = [this](int newIndex) { return changing(newIndex); };
}

void PageHost::addPage(Page* page)
{
    page->m_host = this;
    // The index matches the tab position as long as every tab comes through addPage.
    page->m_index = int(m_pages.size());
    m_pages.push_back(page);
    m_control->addTab(page, page->title());
}

Page* PageHost::page(int index) const
{
    // Out of range, including -1 from an empty notebook, gives nullptr.
    return index >= 0 && index < count() ? m_pages[size_t(index)] : nullptr;
}

Page* PageHost::current() const { return page(m_control->currentIndex()); }

bool PageHost::concerned(const Page& p, Occasion occasion, int shown) const
{
    const PageAsk ask = occasion == Occasion::Leave    ? p.askOnLeave
                        : occasion == Occasion::Search ? p.askOnSearch
                                                       : p.askOnClose;
    // WhenShown applies only to the page whose index is `shown`.
    return ask == PageAsk::Always || (ask == PageAsk::WhenShown && p.index() == shown);
}

bool PageHost::askPending(Occasion occasion, int shown)
{
    // Datasets already covered by a question, so pages sharing one are asked about once.
    std::vector<dataset::DataSet*> asked;
    for (Page* p : m_pages) {
        if (!concerned(*p, occasion, shown) || !p->isDirty()) continue;
        dataset::DataSet* ds = p->dataSet();
        if (ds && std::find(asked.begin(), asked.end(), ds) != asked.end()) continue;
        if (ds) asked.push_back(ds);
        std::vector<Page*> group;
        for (Page* q : m_pages) {
            // Suppose pages 1 and 3 share a dataset, both concerned and dirty. Page 1 builds the
            // group {1, 3} and asks once, and page 3 is then skipped. A page without a dataset
            // forms a group of one.
            if (q == p || (ds && q->dataSet() == ds && concerned(*q, occasion, shown))) group.push_back(q);
        }
        const int answer = askSaveChanges(m_prompt);
        if (answer == MbCancel) return false;  // the user stays, the changes pending
        for (Page* q : group) {
            // In a shared group, pages whose save is unavailable are skipped; a lone page is
            // always acted on.
            if (group.size() > 1 && !q->canSaveNow()) continue;
            if (answer == MbYes) {
                q->save();
                // Refused (and told): the page stays with what was typed.
                if (q->isDirty()) return false;
            } else {
                // No drops the changes of each page in the group.
                q->cancel();
            }
        }
    }
    return true;
}

bool PageHost::changing(int newIndex)
{
    const int shown = m_control->currentIndex();
    // A dirty page that holds blocks the change without any question.
    if (Page* leaving = page(shown); leaving && leaving->holdWhileDirty && leaving->isDirty()) return false;
    if (!askPending(Occasion::Leave, shown)) return false;
    // The new page loads before it shows, while the notebook still shows the old one.
    load(newIndex);
    return true;
}

bool PageHost::searchEntered() { return askPending(Occasion::Search, m_control->currentIndex()); }

bool PageHost::queryClose()
{
    try {
        // Only here are save errors caught; from changing they escape to the notebook, and from
        // searchEntered to its caller.
        return askPending(Occasion::Close, m_control->currentIndex());
    } catch (...) {
        showCurrentException();
        return false;
    }
}

void PageHost::closed()
{
    for (Page* p : m_pages) p->windowClosed();
}

void PageHost::windowShown()
{
    for (Page* p : m_pages) p->windowShown();
}

void PageHost::masterChanged(bool reload)
{
    for (Page* p : m_pages) p->masterChanged();
    // Every page reacts first, so datasets close before the shown page reloads.
    if (reload) loadCurrent();
}

void PageHost::load(int index)
{
    Page* p = page(index);
    // With no master set, pages always load.
    if (!p || (m_master && !m_master->isActive())) return;
    p->load();
}

void PageHost::loadCurrent() { load(m_control->currentIndex()); }

// The notebook's setActivePage bypasses its hooks, so there is no question and no load.
void PageHost::setActivePage(int index) { m_control->setActivePage(index); }

}  // namespace vitaro::ui
