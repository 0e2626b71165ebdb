// Pages owning a dataset (PageHost): the questions about unsaved changes on
// the user's change of page, on entering the search area and on closing,
// with Yes, No and a dismissed box; the page that holds while it has
// changes; pages sharing one dataset asked once; a failing save keeping the
// page or the window; pages set from code and master changes.

#include "platform/dataset/DataSet.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Pages.h"
#include "platform/ui/TestSupport.h"

#include <QTabBar>
#include <QtTest>

#include <stdexcept>

using namespace vitaro;
using ui::PageAsk;

namespace {

const QString kPergunta = QStringLiteral("Deseja salvar as alterações ?");

// A page that records what the host asks of it.
class Pagina : public ui::Page {
public:
    Pagina(const QString& titulo, dataset::DataSet* ds, QStringList* log) : ui::Page(titulo, ds), m_log(log) {}
    void load() override { *m_log << QStringLiteral("load ") + title(); }
    void save() override
    {
        *m_log << QStringLiteral("save ") + title();
        if (falhaAoGravar) throw std::runtime_error("recusado");
        ui::Page::save();
    }
    void cancel() override
    {
        *m_log << QStringLiteral("cancel ") + title();
        ui::Page::cancel();
    }
    bool canSaveNow() const override { return ativa; }
    bool falhaAoGravar = false;
    bool ativa = true;

private:
    QStringList* m_log;
};

std::unique_ptr<dataset::DataSet> memoria(const char* nome)
{
    auto ds = std::make_unique<dataset::DataSet>(nullptr, QString::fromLatin1(nome));
    ds->declareField(dataset::FieldDef(QStringLiteral("NOME"), dataset::FieldType::String, 20));
    ds->createDataSet();
    return ds;
}

void edita(dataset::DataSet* ds)
{
    ds->append();
    ds->fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("X"));
}

}  // namespace

class TstPages : public QObject {
    Q_OBJECT

    std::unique_ptr<dataset::DataSet> mestre, a, b, c;
    std::unique_ptr<ui::PageControl> pc;
    ui::PageHost* host = nullptr;
    Pagina *pa = nullptr, *pb = nullptr, *pc1 = nullptr, *pc2 = nullptr;
    QStringList log;

    void clicaAba(int i)
    {
        QTabBar* bar = pc->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
    }

private slots:
    // Four pages over a master: A (asked always), B (asked when it is the
    // page left), C1 and C2 sharing one dataset (asked when shown).
    void init()
    {
        mestre = memoria("MESTRE");
        a = memoria("A");
        b = memoria("B");
        c = memoria("C");
        log.clear();
        pc = std::make_unique<ui::PageControl>();
        host = new ui::PageHost(pc.get(), kPergunta, pc.get());
        host->setMaster(mestre.get());
        pa = host->add(new Pagina(QStringLiteral("A"), a.get(), &log));
        pb = host->add(new Pagina(QStringLiteral("B"), b.get(), &log));
        pc1 = host->add(new Pagina(QStringLiteral("C1"), c.get(), &log));
        pc2 = host->add(new Pagina(QStringLiteral("C2"), c.get(), &log));
        pa->askOnLeave = pa->askOnSearch = pa->askOnClose = PageAsk::Always;
        pb->askOnLeave = pb->askOnClose = PageAsk::WhenShown;
        for (Pagina* p : {pc1, pc2}) {
            p->askOnLeave = p->askOnClose = PageAsk::WhenShown;
            p->askOnSearch = PageAsk::Always;
        }
        pc->resize(400, 200);
        pc->show();
    }

    void cleanup()
    {
        pc.reset();
        mestre.reset();
        a.reset();
        b.reset();
        c.reset();
    }

    void changingPage_data()
    {
        QTest::addColumn<int>("de");
        QTest::addColumn<QString>("editado");  // the dataset being edited
        QTest::addColumn<int>("resposta");     // 0: none queued (the script says No); -1: Esc
        QTest::addColumn<bool>("segura");      // the page left holds while dirty
        QTest::addColumn<int>("para");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<bool>("aindaEditando");

        QTest::newRow("A edited, Yes saves, then B loads")
            << 0 << "A" << int(ui::MbYes) << false << 1 << QStringList{"save A", "load B"} << false;
        QTest::newRow("A edited, No drops") << 0 << "A" << int(ui::MbNo) << false << 1
                                            << QStringList{"cancel A", "load B"} << false;
        QTest::newRow("A edited, dismissed drops") << 0 << "A" << 0 << false << 1
                                                   << QStringList{"cancel A", "load B"} << false;
        QTest::newRow("A edited, Esc keeps the page and the change") << 0 << "A" << -1 << false << 1 << QStringList{}
                                                                     << true;
        QTest::newRow("A asked whatever page is left")
            << 1 << "A" << int(ui::MbYes) << false << 2 << QStringList{"save A", "load C1"} << false;
        QTest::newRow("B asked only when left") << 0 << "B" << int(ui::MbYes) << false << 2 << QStringList{"load C1"}
                                                << true;
        QTest::newRow("held: nothing asked, page stays") << 0 << "A" << int(ui::MbYes) << true << 1 << QStringList{}
                                                         << true;
        QTest::newRow("held page without changes is left") << 0 << "" << int(ui::MbYes) << true << 1
                                                           << QStringList{"load B"} << false;
    }

    // The user's change of page: the page left may hold; the questions of
    // leaving, then the new page loads and shows.
    void changingPage()
    {
        QFETCH(int, de);
        QFETCH(QString, editado);
        QFETCH(int, resposta);
        QFETCH(bool, segura);
        QFETCH(int, para);
        QFETCH(QStringList, esperado);
        QFETCH(bool, aindaEditando);
        ui::ScriptedMessages msgs;
        host->setActivePage(de);
        host->page(de)->holdWhileDirty = segura;
        dataset::DataSet* ds = editado == QLatin1String("A") ? a.get() : editado == QLatin1String("B") ? b.get() : nullptr;
        if (ds) edita(ds);
        if (resposta > 0) msgs.answer(resposta);
        else if (resposta < 0) msgs.answerEscape();
        clicaAba(para);
        QCOMPARE(log, esperado);
        const bool perguntou =
            resposta < 0 || esperado.size() > 1 || (esperado.size() == 1 && !esperado[0].startsWith("load"));
        QCOMPARE(msgs.texts(), perguntou ? QStringList{kPergunta} : QStringList{});
        QCOMPARE(pc->currentIndex(), esperado.isEmpty() ? de : para);
        if (ds) QCOMPARE(ds->isEditing(), aindaEditando);
        if (ds && !aindaEditando && resposta == ui::MbYes) QCOMPARE(ds->recordCount(), 1);
    }

    // A save that fails keeps the page being left (the error shown) and the
    // change pending; closing with it keeps the window.
    void failingSaveKeepsPageAndWindow()
    {
        ui::ScriptedMessages msgs;
        edita(a.get());
        pa->falhaAoGravar = true;
        msgs.answer(ui::MbYes);
        clicaAba(1);
        QCOMPARE(pc->currentIndex(), 0);
        QCOMPARE(msgs.texts(), (QStringList{kPergunta, QStringLiteral("recusado")}));
        QVERIFY(a->isEditing());

        msgs.clear();
        msgs.answer(ui::MbYes);
        QVERIFY(!host->queryClose());
        QCOMPARE(msgs.texts(), (QStringList{kPergunta, QStringLiteral("recusado")}));
        QVERIFY(a->isEditing());

        pa->falhaAoGravar = false;
        msgs.answer(ui::MbYes);
        QVERIFY(host->queryClose());
        QVERIFY(!a->isEditing());
        QCOMPARE(a->recordCount(), 1);
    }

    void closingAndSearch_data()
    {
        QTest::addColumn<bool>("fechando");  // else the search area is entered
        QTest::addColumn<int>("mostrada");
        QTest::addColumn<QStringList>("esperado");
        // A, B and C all edited; answers Yes, No, Yes as asked.
        QTest::newRow("closing on B: A, then B") << true << 1 << QStringList{"save A", "cancel B"};
        QTest::newRow("closing on C2: A, then C once")
            << true << 3 << QStringList{"save A", "cancel C2"};
        QTest::newRow("search on B: A, C for both pages") << false << 1 << QStringList{"save A", "cancel C1", "cancel C2"};
    }

    // Closing and entering the search area ask in page order; pages sharing
    // a dataset are asked once.
    void closingAndSearch()
    {
        QFETCH(bool, fechando);
        QFETCH(int, mostrada);
        QFETCH(QStringList, esperado);
        ui::ScriptedMessages msgs;
        host->setActivePage(mostrada);
        for (dataset::DataSet* ds : {a.get(), b.get(), c.get()}) edita(ds);
        msgs.answer(ui::MbYes);
        msgs.answer(ui::MbNo);
        if (fechando) QVERIFY(host->queryClose());
        else host->searchEntered();
        QCOMPARE(log, esperado);
        QCOMPARE(msgs.texts().size(), 2);
    }

    // Esc (or the close box) on a question: the questions stop there, nothing
    // more is saved or dropped, and the window stays open or the search area
    // is not entered.
    void escapeStopsTheQuestions()
    {
        ui::ScriptedMessages msgs;
        host->setActivePage(1);
        for (dataset::DataSet* ds : {a.get(), b.get(), c.get()}) edita(ds);
        msgs.answer(ui::MbYes);
        msgs.answerEscape();
        QVERIFY(!host->queryClose());
        QCOMPARE(log, QStringList{"save A"});
        QCOMPARE(msgs.texts(), (QStringList{kPergunta, kPergunta}));
        QVERIFY(b->isEditing());
        QCOMPARE(msgs.shown().last().answer, int(ui::MbCancel));

        log.clear();
        msgs.answerEscape();
        QVERIFY(!host->searchEntered());
        QCOMPARE(log, QStringList{});
        QVERIFY(c->isEditing());
    }

    // One question covers pages sharing a dataset; the answer runs the save
    // of those whose save is available now.
    void sharedDatasetRunsTheAvailableSave()
    {
        ui::ScriptedMessages msgs;
        edita(c.get());
        pc1->ativa = false;
        msgs.answer(ui::MbYes);
        host->searchEntered();
        QCOMPARE(log, QStringList{"save C2"});
        QCOMPARE(msgs.texts(), QStringList{kPergunta});
    }

    // A page set from code runs no question and loads nothing; a master
    // change closes what follows it and reloads the page shown, while the
    // master is open only.
    void pageFromCodeAndMasterChange()
    {
        ui::ScriptedMessages msgs;
        edita(a.get());
        host->setActivePage(2);
        QCOMPARE(pc->currentIndex(), 2);
        QVERIFY(log.isEmpty());
        QVERIFY(msgs.texts().isEmpty());
        QVERIFY(a->isEditing());

        a->cancel();
        pb->closeOnMasterChange = true;
        host->masterChanged();
        QCOMPARE(log, QStringList{"load C1"});
        QVERIFY(!b->isActive());
        QVERIFY(c->isActive());
        host->masterChanged(false);
        QCOMPARE(log.size(), 1);

        mestre->close();
        host->masterChanged();
        host->loadCurrent();
        QCOMPARE(log.size(), 1);  // nothing loads while the master is closed
        clicaAba(0);
        QCOMPARE(pc->currentIndex(), 0);
        QCOMPARE(log.size(), 1);
    }
};

VITARO_UI_TEST_MAIN(TstPages)
#include "tst_pages.moc"
