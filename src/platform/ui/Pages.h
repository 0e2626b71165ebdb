#pragma once
// Tab pages that each own a dataset. A window with a notebook of pages over
// one master row (the patients window's pages of care for the current
// patient; the agreements window's establishment and its services) hands
// the notebook to a PageHost and adds one Page per tab. Each page knows:
//
//   - its dataset, and how it is loaded for the current master row (load);
//   - whether it has unsaved changes (isDirty: by default its dataset is
//     being inserted or edited) and how they are saved or dropped (save,
//     cancel: by default post and cancel of the dataset);
//   - on which occasions the window asks about those changes: the user
//     leaving a page, entering the window's search area, closing the window
//     (askOnLeave, askOnSearch, askOnClose: never, only when it is the page
//     shown, always);
//   - whether it may be left at all while it has unsaved changes
//     (holdWhileDirty: the user's page change is then ignored);
//   - whether its dataset closes when the master row changes or the window
//     closes.
//
// The host runs the occasions. A change of page by the user: the page being
// left may hold; then every page asked about on leaving is asked about, in
// page order, with the host's question (Yes saves, No drops; Esc or the
// close box keeps the page, and every change, as it was); then the new page
// is loaded and shows. A page set from code
// (setActivePage) runs none of this. Pages sharing one dataset are asked
// about once; the answer then runs the save (or cancel) of each of them
// that canSaveNow().
//
// A page plugs in with one class (derived from Page, its controls built in
// its constructor, the hooks it needs overridden) and one line in its
// window: host->add(new MyPage(...)).

#include "platform/ui/Forward.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace vitaro::ui {

// When the window asks about a page's unsaved changes.
enum class PageAsk {
    Never,
    WhenShown,  // only when it is the page shown (the page being left)
    Always      // whatever page shows
};

class Page : public QWidget {
    Q_OBJECT
public:
    explicit Page(const QString& title, dataset::DataSet* dataSet = nullptr, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    dataset::DataSet* dataSet() const { return m_dataSet; }
    PageHost* host() const { return m_host; }
    int index() const { return m_index; }
    // Whether this is the page the notebook shows.
    bool isCurrent() const;

    PageAsk askOnLeave = PageAsk::Never;
    PageAsk askOnSearch = PageAsk::Never;
    PageAsk askOnClose = PageAsk::Never;
    bool holdWhileDirty = false;
    bool closeOnMasterChange = false;  // its dataset closes when the master row changes
    bool closeOnClose = false;         // ... and when the window closes

    // Loads the page for the current master row: when the user brings it up
    // (after the questions), and while it shows when the master row changes.
    // Not called while the host's master dataset is closed.
    virtual void load() {}
    virtual bool isDirty() const;
    virtual void save();
    virtual void cancel();
    // Whether the page's own save and cancel are available now (buttons
    // enabled): used when one question covers pages sharing a dataset.
    virtual bool canSaveNow() const { return true; }
    // Each time the window is shown.
    virtual void windowShown() {}
    // The master row changed (before the page shown reloads). Default:
    // closes the dataset when closeOnMasterChange.
    virtual void masterChanged();
    // The window closed. Default: closes the dataset when closeOnClose.
    virtual void windowClosed();

protected:
    void setDataSet(dataset::DataSet* ds) { m_dataSet = ds; }

private:
    friend class PageHost;
    QString m_title;
    dataset::DataSet* m_dataSet = nullptr;
    PageHost* m_host = nullptr;
    int m_index = -1;
};

class PageHost : public QObject {
    Q_OBJECT
public:
    enum class Occasion { Leave, Search, Close };

    // Takes over the notebook's change hook (onChanging).
    PageHost(PageControl* control, const QString& savePrompt, QObject* parent);

    // Adds the page as the notebook's next tab; returns it.
    template <class P>
    P* add(P* page)
    {
        addPage(page);
        return page;
    }
    int count() const { return int(m_pages.size()); }
    Page* page(int index) const;
    Page* current() const;
    PageControl* control() const { return m_control; }

    // Pages are loaded only while this dataset is open (the master rows).
    void setMaster(dataset::DataSet* master) { m_master = master; }
    dataset::DataSet* master() const { return m_master; }

    // The user's change of page (the notebook's onChanging): false keeps
    // the page. Errors of a save escape (the notebook shows them and stays).
    bool changing(int newIndex);
    // The user entered the window's search area: false when a question was
    // dismissed (the user stays where he was).
    bool searchEntered();
    // The window is about to close: the questions. A save that fails is
    // shown and false returned (the window stays as it was), and so is a
    // question dismissed with Esc or the close box.
    bool queryClose();
    // The window closed.
    void closed();
    // The window is being shown.
    void windowShown();
    // The master row changed: pages close what follows it, then the page
    // shown loads again (unless reload is false).
    void masterChanged(bool reload = true);
    // Loads a page, or the page shown, for the current master row.
    void load(int index);
    void loadCurrent();
    // Shows a page from code: no question, no loading.
    void setActivePage(int index);

    // Asks about the unsaved changes of every page concerned by the
    // occasion, the page shown being `shown`. False when a question was
    // dismissed: the questions stop there, nothing more saved or dropped.
    bool askPending(Occasion occasion, int shown);

private:
    void addPage(Page* page);
    bool concerned(const Page& p, Occasion occasion, int shown) const;

    PageControl* m_control;
    QString m_prompt;
    dataset::DataSet* m_master = nullptr;
    std::vector<Page*> m_pages;
};

}  // namespace vitaro::ui
