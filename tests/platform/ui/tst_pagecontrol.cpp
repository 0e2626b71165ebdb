// Tab pages whose change handler runs before the new page shows: the handler
// sees the page being left as current, may veto, and a failure in it keeps
// the old page; pages set from code run no handler.

#include "platform/ui/Messages.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TestSupport.h"

#include <QLabel>
#include <QTabBar>
#include <QtTest>

#include <stdexcept>

using namespace vitaro;

// init and cleanup run around every test, so each test starts with a fresh control holding the
// three label pages A, B and C, with page 0 current.
class TstPageControl : public QObject {
    Q_OBJECT

    std::unique_ptr<ui::PageControl> pc;

    // Clicks the centre of the tab's rectangle, so that the change comes through the tab bar as a
    // user's click does. That is the path that runs onChanging and onChange.
    void clickTab(int i)
    {
        QTabBar* bar = pc->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
    }

private slots:
    void init()
    {
        pc = std::make_unique<ui::PageControl>();
        for (const char* t : {"A", "B", "C"}) pc->addTab(new QLabel(QString::fromLatin1(t)), QString::fromLatin1(t));
        pc->resize(300, 200);
        // Showing the control gives the tabs real geometry for clickTab, and makes the visibility
        // check in the handler meaningful.
        pc->show();
    }
    void cleanup() { pc.reset(); }

    void handlerRunsWhileTheOldPageShows()
    {
        QList<QPair<int, int>> calls;  // (current, new)
        int changes = 0;
        bool oldVisible = true;
        // The handler gets the requested index while currentIndex still names the page being left.
        // oldVisible stays true only if that page was visible at every call.
        pc->onChanging = [&](int novo) {
            calls << qMakePair(pc->currentIndex(), novo);
            oldVisible = oldVisible && pc->currentWidget()->isVisible();
            return true;
        };
        pc->onChange = [&] { ++changes; };
        clickTab(2);
        QCOMPARE(pc->currentIndex(), 2);
        QCOMPARE(calls, (QList<QPair<int, int>>{{0, 2}}));
        QCOMPARE(changes, 1);
        // changePage from code also runs both handlers, unlike setActivePage, and returns true
        // when the page changed.
        QVERIFY(pc->changePage(1));
        QCOMPARE(calls.last(), qMakePair(2, 1));
        QCOMPARE(changes, 2);
        QVERIFY(oldVisible);
    }

    void vetoAndFailureKeepTheOldPage()
    {
        ui::ScriptedMessages msgs;
        int changes = 0;
        bool deixa = false;
        pc->onChanging = [&](int) { return deixa; };
        pc->onChange = [&] { ++changes; };
        clickTab(1);
        QCOMPARE(pc->currentIndex(), 0);
        // A handler that throws counts as a veto. Its message text, "falhou", goes through the
        // scripted messages, and onChange does not run.
        pc->onChanging = [&](int) -> bool { throw std::runtime_error("falhou"); };
        clickTab(2);
        QCOMPARE(pc->currentIndex(), 0);
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("falhou")});
        QCOMPARE(changes, 0);
        deixa = true;
        pc->onChanging = [&](int) { return deixa; };
        clickTab(2);
        QCOMPARE(pc->currentIndex(), 2);
        QCOMPARE(changes, 1);
    }

    void pageSetFromCodeRunsNoHandler()
    {
        int calls = 0;
        pc->onChanging = [&](int) {
            ++calls;
            return true;
        };
        pc->onChange = [&] { ++calls; };
        // setActivePage moves the page without either handler.
        pc->setActivePage(2);
        QCOMPARE(pc->currentIndex(), 2);
        QCOMPARE(calls, 0);
        clickTab(0);  // the page left is the one set from code
        // Leaving the page that was set from code runs onChanging and onChange once each, so the
        // count goes from 0 to 2.
        QCOMPARE(calls, 2);
        QCOMPARE(pc->currentIndex(), 0);
    }
};

VITARO_UI_TEST_MAIN(TstPageControl)
#include "tst_pagecontrol.moc"
