// Window mechanics: the record buttons, the registry search box, the form
// manager (ChamaFormulario, windows created on every click, closing every
// window), modal results, the default error box and window keys.

#include "platform/ui/DataControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormManager.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/dataset/Provider.h"
#include "platform/ui/RecordButtons.h"
#include "platform/ui/SearchFrame.h"
#include "tests/fixtures/TestDatabase.h"
#include "platform/ui/TestSupport.h"
#include "platform/ui/WindowFit.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QSemaphore>
#include <QThread>
#include <QWindow>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <cstdlib>

using namespace vitaro;
using namespace vitaro::ui;
using dataset::DataSet;
using dataset::FieldDef;
using dataset::FieldType;

// Window classes for the form manager.
class TJanelaUnica : public Form {
    Q_OBJECT
public:
    using Form::Form;
};
class TJanelaNova : public Form {
    Q_OBJECT
public:
    using Form::Form;
};
class TJanelaDerivada : public TJanelaUnica {
    Q_OBJECT
public:
    using TJanelaUnica::TJanelaUnica;
};

// A window whose class is registered with each opening kind in turn; a
// button the caller may hide before it shows.
class TJanelaAbre : public Form {
    Q_OBJECT
public:
    explicit TJanelaAbre(bool keepHidden = false)
    {
        setKeepHiddenOnClose(keepHidden);
        botao = new QPushButton(QStringLiteral("Agendar"), this);
        botao->setObjectName(QStringLiteral("agendar"));
    }
    QPushButton* botao;
};

// A dialog with an OK button whose handler may fail.
class TDialogo : public Form {
    Q_OBJECT
public:
    explicit TDialogo(QWidget* parent = nullptr) : Form(parent)
    {
        setObjectName(QStringLiteral("Dialogo"));
        auto* l = new QVBoxLayout(this);
        ok = new Button(QStringLiteral("OK"), this, MrOk);
        ok->setObjectName(QStringLiteral("BitBtn1"));
        set = new QPushButton(QStringLiteral("Agendar"), this);
        set->setObjectName(QStringLiteral("BitBtn2"));
        l->addWidget(ok);
        l->addWidget(set);
        connect(ok, &QPushButton::clicked, this, [this] {
            ++clicks;
            if (failWith == 1) throw dataset::DataSetError(QStringLiteral("Data inválida"));
            if (failWith == 2) throw firebird::Error(QStringLiteral("violation of FOREIGN KEY constraint"), true, 335544466);
            if (failWith == 3) throw std::runtime_error("falha");
            if (nested) showModal(nested);
            visibleAfterHandler = isVisible();
        });
        connect(set, &QPushButton::clicked, this, [this] {
            setModalResult(MrYes);
            // The showing ends after the handler, not inside it.
            visibleAfterHandler = isVisible();
        });
    }
    Button* ok;
    QPushButton* set;
    int failWith = 0;
    int clicks = 0;
    bool visibleAfterHandler = false;
    QDialog* nested = nullptr;
};

// An object of another thread whose handler of a User event holds that
// delivery open until told to leave.
class Retentor : public QObject {
public:
    QSemaphore dentro, sai;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User) return QObject::event(e);
        dentro.release();
        sai.acquire();
        return true;
    }
};

class TstWindowMechanics : public QObject {
    Q_OBJECT

private:
    static FieldDef def(const QString& name, FieldType type, int size = 0)
    {
        FieldDef d;
        d.name = name;
        d.type = type;
        d.size = size;
        return d;
    }

    // Rows in code order: 1..15, names as given; the search looks in this order.
    static std::unique_ptr<DataSet> registry()
    {
        auto ds = std::make_unique<DataSet>();
        ds->declareField(def(QStringLiteral("CODIGO"), FieldType::Integer));
        ds->declareField(def(QStringLiteral("NOME"), FieldType::String, 40));
        ds->createDataSet();
        const QStringList names = {QStringLiteral("Ana"),    QStringLiteral("Bia"),    QStringLiteral("PEDAGOGA Rita"),
                                   QStringLiteral("Caio"),   QStringLiteral("Davi"),   QStringLiteral("Eva"),
                                   QStringLiteral("Pedro"),  QStringLiteral("Fabio"),  QStringLiteral("Gil"),
                                   QStringLiteral("Hugo"),   QStringLiteral("Ivo"),    QStringLiteral("Jonas 12"),
                                   QStringLiteral("Lia"),    QStringLiteral("Mara"),   QStringLiteral("Nina")};
        for (int i = 0; i < names.size(); ++i) {
            ds->append();
            ds->fieldByName(QStringLiteral("CODIGO"))->setValue(i + 1);
            ds->fieldByName(QStringLiteral("NOME"))->setValue(names[i]);
            ds->post();
        }
        ds->setRecNo(4);  // "Davi", code 5
        return ds;
    }

    static void closeEverything()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (isNormalWindow(w)) delete w;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static bool isNormalWindow(QWidget* w) { return w->windowType() == Qt::Window || w->windowType() == Qt::Dialog; }

private slots:
    void cleanup()
    {
        closeEverything();
        for (const char* c : {"TJanelaUnica", "TJanelaNova", "TJanelaDerivada", "TDialogo", "TJanelaAbre"}) {
            FormManager::instance().unregisterForm(QString::fromLatin1(c));
        }
    }

    // ------------------------------------------------------------ search box

    void registrySearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("codeRadio");
        QTest::addColumn<int>("code");  // current row's code afterwards
        QTest::newRow("code") << "12" << true << 12;
        QTest::newRow("name any case, first in order") << "ped" << false << 3;
        QTest::newRow("name longer") << "Pedr" << false << 7;
        QTest::newRow("no match stays") << "zzz" << false << 5;
        // Typed key by key: "9" finds code 9, "99" finds nothing and stays.
        QTest::newRow("code missing stays") << "99" << true << 9;
        // "12" finds code 12; "12a" is a name that matches nothing.
        QTest::newRow("digits and letters is a name") << "12a" << false << 12;
    }
    void registrySearch()
    {
        QFETCH(QString, text);
        QFETCH(bool, codeRadio);
        QFETCH(int, code);
        auto ds = registry();
        QWidget w;
        auto* frame = new SearchFrame(&w);
        frame->setDataSet(ds.get());
        frame->setNameField(QStringLiteral("NOME"));
        frame->setCaptions(QStringLiteral("Código"), QStringLiteral("Nome"));
        frame->setInitialRadio(codeRadio ? SearchFrame::Radio::Name : SearchFrame::Radio::Code);
        w.show();
        test::typeText(&w, QStringLiteral("textoPesquisa"), text);
        QCOMPARE(frame->codeRadio()->isChecked(), codeRadio);
        QCOMPARE(frame->nameRadio()->isChecked(), !codeRadio);
        QCOMPARE(ds->fieldByName(QStringLiteral("CODIGO"))->asInteger(), code);
    }

    // Clicking a radio only shows it checked.
    void searchRadioClickDoesNothing()
    {
        auto ds = registry();
        QWidget w;
        auto* frame = new SearchFrame(&w);
        frame->setDataSet(ds.get());
        frame->setNameField(QStringLiteral("NOME"));
        w.show();
        test::typeText(&w, QStringLiteral("textoPesquisa"), QStringLiteral("eva"));
        QCOMPARE(ds->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 6);
        test::click(&w, QStringLiteral("pesquisaCodigo"));
        QVERIFY(frame->codeRadio()->isChecked());
        QCOMPARE(ds->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 6);
        QCOMPARE(frame->searchBox()->text(), QStringLiteral("eva"));
    }

    // ------------------------------------------------------------ record buttons

    void recordButtonsFollowStates()
    {
        auto ds = registry();
        dataset::DataSource src(ds.get());
        QWidget w;
        auto* l = new QVBoxLayout(&w);
        auto* grid = new DBGrid(&w);
        grid->setDataSource(&src);
        auto* nome = new DBEdit(&w);
        nome->setDataSource(&src);
        nome->setDataField(QStringLiteral("NOME"));
        QPushButton novo(QStringLiteral("&Novo")), grava(QStringLiteral("&Grava")), cancela(QStringLiteral("&Cancela")),
            exclui(QStringLiteral("E&xclui"));
        for (QWidget* c : {static_cast<QWidget*>(grid), static_cast<QWidget*>(nome), static_cast<QWidget*>(&novo),
                           static_cast<QWidget*>(&grava), static_cast<QWidget*>(&cancela), static_cast<QWidget*>(&exclui)}) {
            l->addWidget(c);
        }
        RecordButtons rb(&src, &novo, &grava, &cancela, &exclui);
        rb.setGrid(grid);
        rb.setFirstControl(nome);
        w.show();
        auto browsing = [&] {
            return novo.isEnabled() && exclui.isEnabled() && !grava.isEnabled() && !cancela.isEnabled() && grid->isEnabled();
        };
        auto editing = [&] {
            return !novo.isEnabled() && !exclui.isEnabled() && grava.isEnabled() && cancela.isEnabled() && !grid->isEnabled();
        };
        QVERIFY(browsing());

        // Typing into a field starts editing and switches the buttons.
        test::typeText(nome, QStringLiteral("Davi Luz"));
        QVERIFY(editing());
        test::click(&grava);
        QVERIFY(browsing());
        QCOMPARE(ds->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("Davi Luz"));

        test::click(&novo);
        QCOMPARE(ds->state(), dataset::DataSetState::Insert);
        QVERIFY(editing());
        QVERIFY(nome->hasFocus());
        test::click(&cancela);
        QVERIFY(browsing());
        QCOMPARE(ds->recordCount(), 15);

        // Delete: No keeps the row, Yes deletes it.
        ScriptedMessages boxes;
        boxes.answer(MbNo);
        test::click(&exclui);
        QCOMPARE(boxes.last(), QStringLiteral("Confirma a exclusão ?"));
        QCOMPARE(boxes.shown().last().kind, MsgKind::Confirmation);
        QCOMPARE(ds->recordCount(), 15);
        boxes.answer(MbYes);
        test::click(&exclui);
        QCOMPARE(ds->recordCount(), 14);

        // Pending change at closing: Yes saves, No cancels.
        test::typeText(nome, QStringLiteral("X"));
        boxes.answer(MbYes);
        QCOMPARE(rb.askSave(), int(MbYes));
        QCOMPARE(boxes.last(), QStringLiteral("Deseja salvar as alterações ?"));
        QCOMPARE(ds->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("X"));
        test::typeText(nome, QStringLiteral("Y"));
        boxes.answer(MbNo);
        QCOMPARE(rb.askSave(), int(MbNo));
        QCOMPARE(ds->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("X"));
        QVERIFY(browsing());
        QCOMPARE(rb.askSave(), 0);  // nothing pending, nothing asked
    }

    // Hooks around the actions; a failing post keeps the editing look.
    void recordButtonsHooksAndFailures()
    {
        auto ds = registry();
        ds->fieldByName(QStringLiteral("NOME"))->def().required = true;
        dataset::DataSource src(ds.get());
        QPushButton novo, grava, cancela, exclui;
        RecordButtons rb(&src, &novo, &grava, &cancela, &exclui);
        QStringList calls;
        rb.beforeNovo = [&] { calls << QStringLiteral("beforeNovo"); return true; };
        rb.afterGrava = [&](bool wasInsert) { calls << (wasInsert ? QStringLiteral("afterGrava insert") : QStringLiteral("afterGrava")); };
        rb.beforeExclui = [&] { calls << QStringLiteral("beforeExclui"); return false; };
        rb.novo();
        QVERIFY_THROWS_EXCEPTION(dataset::DataSetError, rb.grava());  // NOME required
        QVERIFY(grava.isEnabled());
        QVERIFY(!novo.isEnabled());
        ds->fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("Zeca"));
        rb.grava();
        rb.exclui();  // stopped by its hook
        QCOMPARE(calls, (QStringList{QStringLiteral("beforeNovo"), QStringLiteral("afterGrava insert"), QStringLiteral("beforeExclui")}));
        QCOMPARE(ds->recordCount(), 16);
    }

    // After saving a new record the list is reopened and stands on its last row.
    void reopenAfterInsertGoesToLastRow()
    {
        test::TestDatabase db;
        QVERIFY2(db.isValid(), qPrintable(db.errorString()));
        dataset::Connection conn;
        conn.setParams(db.params());
        dataset::LocalProvider dp(QStringLiteral("DPClasses"), &conn, QStringLiteral("CLASSES"));
        DataSet classes;
        classes.setProvider(&dp);
        classes.setCommandText(QStringLiteral("SELECT * FROM CLASSES ORDER BY CODIGO"));
        classes.fieldSettings(QStringLiteral("CODIGO")).inWhere = true;
        classes.afterPost = [](DataSet& d) { d.applyUpdates(0); };
        classes.open();
        dataset::DataSource src(&classes);
        QPushButton novo, grava, cancela, exclui;
        RecordButtons rb(&src, &novo, &grava, &cancela, &exclui);
        rb.reopenAfterInsert = true;
        for (const char* name : {"Analgésicos", "Antibióticos"}) {
            rb.novo();
            classes.fieldByName(QStringLiteral("SECAO"))->setValue(QString::fromUtf8(name));
            rb.grava();
        }
        QCOMPARE(classes.recordCount(), 2);
        QCOMPARE(classes.recNo(), 1);
        QCOMPARE(classes.fieldByName(QStringLiteral("SECAO"))->asString(), QStringLiteral("Antibióticos"));
        QVERIFY(!classes.fieldByName(QStringLiteral("CODIGO"))->isNull());
        QVERIFY(novo.isEnabled() && !grava.isEnabled());
    }

    // ------------------------------------------------------------ form manager

    void chamaFormularioOneInstance()
    {
        int created = 0;
        FormManager::instance().registerForm(QStringLiteral("TJanelaUnica"), [&] {
            ++created;
            return new TJanelaUnica;
        });
        QWidget* a = ChamaFormulario(QStringLiteral("TJanelaUnica"));
        QWidget* b = ChamaFormulario(QStringLiteral("TJanelaUnica"));
        QCOMPARE(created, 1);
        QCOMPARE(a, b);
        QVERIFY(a->isVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);  // hourglass gone

        // A hidden window is found and shown again.
        a->hide();
        QCOMPARE(ChamaFormulario(QStringLiteral("TJanelaUnica")), a);
        QVERIFY(a->isVisible());
        // A window that freed itself on closing is gone: a new one comes.
        a->close();
        QWidget* c = ChamaFormulario(QStringLiteral("TJanelaUnica"));
        QCOMPARE(created, 2);
        QVERIFY(c != a);
        // A derived class counts as the class.
        auto* derived = new TJanelaDerivada;
        QCOMPARE(ChamaFormulario(QStringLiteral("TJanelaUnica")), derived);  // newest first
        QVERIFY(derived->isVisible());
        // Unregistered: nothing.
        QCOMPARE(ChamaFormulario(QStringLiteral("TInexistente")), nullptr);
    }

    void newWindowOnEveryClick()
    {
        FormManager::instance().registerForm(QStringLiteral("TJanelaNova"), [] { return new TJanelaNova; }, Opening::NewModeless);
        FormManager::instance().registerForm(QStringLiteral("TJanelaUnica"), [] { return new TJanelaUnica; });
        FormManager::instance().open(QStringLiteral("TJanelaNova"));
        FormManager::instance().open(QStringLiteral("TJanelaNova"));
        FormManager::instance().open(QStringLiteral("TJanelaUnica"));
        FormManager::instance().open(QStringLiteral("TJanelaUnica"));
        QCOMPARE(test::windowsOf(QStringLiteral("TJanelaNova")).size(), 2);
        QCOMPARE(test::windowsOf(QStringLiteral("TJanelaUnica")).size(), 1);
        for (QWidget* w : test::windowsOf(QStringLiteral("TJanelaNova"))) QVERIFY(w->isVisible());
    }

    // The one opening path: the registration says how the class opens.
    // Each row opens the class twice; the modal showings close themselves.
    void openingKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("existsHidden");  // a window of the class made beforehand (the start-up's)
        QTest::addColumn<int>("created");        // by the factory
        QTest::addColumn<int>("windows");        // open afterwards, hidden ones included
        QTest::addColumn<int>("modalShowings");
        QTest::addColumn<int>("visible");        // of those windows, shown afterwards
        QTest::newRow("one instance") << int(Opening::OneInstance) << false << 1 << 1 << 0 << 1;
        QTest::newRow("one instance, hidden one exists") << int(Opening::OneInstance) << true << 0 << 1 << 0 << 1;
        QTest::newRow("new each time") << int(Opening::NewModeless) << false << 2 << 2 << 0 << 2;
        QTest::newRow("new each time, one exists") << int(Opening::NewModeless) << true << 2 << 3 << 0 << 2;
        QTest::newRow("modal, freed after each showing") << int(Opening::NewModal) << false << 2 << 0 << 2 << 0;
        QTest::newRow("kept hidden, start-up's window") << int(Opening::KeptHidden) << true << 0 << 1 << 2 << 0;
        QTest::newRow("kept hidden, made at first opening") << int(Opening::KeptHidden) << false << 1 << 1 << 2 << 0;
    }
    void openingKinds()
    {
        QFETCH(int, kind);
        QFETCH(bool, existsHidden);
        const auto opening = Opening(kind);
        const bool keep = opening == Opening::KeptHidden;
        int created = 0;
        FormManager::instance().registerForm(QStringLiteral("TJanelaAbre"), [&] {
            ++created;
            return new TJanelaAbre(keep);
        }, opening);
        QPointer<TJanelaAbre> beforehand = existsHidden ? new TJanelaAbre(keep) : nullptr;
        test::ScriptedModals modals;
        bool hiddenWhileShown = true;
        modals.on(QStringLiteral("TJanelaAbre"), [&](QDialog& d) {
            hiddenWhileShown = hiddenWhileShown && d.findChild<QWidget*>(QStringLiteral("agendar"))->isHidden();
            d.close();
        });
        int touched = 0;
        auto hideButton = [&](QWidget* w) {
            ++touched;
            w->findChild<QWidget*>(QStringLiteral("agendar"))->hide();
        };
        FormManager::instance().open(QStringLiteral("TJanelaAbre"), hideButton);
        FormManager::instance().open(QStringLiteral("TJanelaAbre"), hideButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QTEST(created, "created");
        const QList<QWidget*> open = test::windowsOf(QStringLiteral("TJanelaAbre"));
        QTEST(int(open.size()), "windows");
        QTEST(int(modals.shown().size()), "modalShowings");
        QVERIFY(hiddenWhileShown);
        QCOMPARE(touched, 2);
        int visible = 0;
        for (QWidget* w : open) visible += w->isVisible() ? 1 : 0;
        QTEST(visible, "visible");
        if (keep) QCOMPARE(open.value(0), existsHidden ? beforehand.data() : open.value(0));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // Unregistered: nothing, whatever is open.
        FormManager::instance().unregisterForm(QStringLiteral("TJanelaAbre"));
        QCOMPARE(FormManager::instance().open(QStringLiteral("TJanelaAbre")), nullptr);
        QCOMPARE(test::windowsOf(QStringLiteral("TJanelaAbre")).size(), open.size());
    }

    void chamaFormularioModes()
    {
        FormManager::instance().registerForm(QStringLiteral("TDialogo"), [] { return new TDialogo; });
        test::ScriptedModals modals;
        // Mode 2: created hidden; mode 0 then shows that one.
        QWidget* hidden = ChamaFormulario(QStringLiteral("TDialogo"), 2);
        QVERIFY(hidden && !hidden->isVisible());
        QCOMPARE(ChamaFormulario(QStringLiteral("TDialogo"), 0), hidden);
        QVERIFY(hidden->isVisible());
        delete hidden;
        // Other modes: created, nothing else.
        QWidget* nothing = ChamaFormulario(QStringLiteral("TDialogo"), 7);
        QVERIFY(nothing && !nothing->isVisible());
        delete nothing;

        // Mode 1: shown modally; while shown, calling again finds it and
        // neither shows it again nor opens another.
        QWidget* again = nullptr;
        modals.on(QStringLiteral("TDialogo"), [&](QDialog& d) {
            again = ChamaFormulario(QStringLiteral("TDialogo"), 0);
            test::click(&d, QStringLiteral("BitBtn1"));
        });
        QWidget* modal = ChamaFormulario(QStringLiteral("TDialogo"), 1);
        QCOMPARE(modals.shown(), QStringList{QStringLiteral("TDialogo")});
        QCOMPARE(modals.results(), QVector<int>{MrOk});
        QCOMPARE(again, modal);
    }

    // A window opened while a modal window takes the input opens above it
    // and takes the input: clicks reach it as the window system delivers
    // them (a window the modal one blocks never gets them), whether it is
    // new or was open already behind. When the modal window closes, the
    // window goes back to the main window and stays shown; a window it
    // borrowed is never freed with it.
    void windowOpenedFromAModalOneTakesInput()
    {
        auto* main = new QWidget;
        setMainWindow(main);
        main->show();
        auto restore = qScopeGuard([main] {
            setMainWindow(nullptr);
            delete main;
        });
        FormManager::instance().registerForm(QStringLiteral("TJanelaUnica"), [] {
            auto* w = new TJanelaUnica;
            auto* l = new QVBoxLayout(w);
            auto* b = new QPushButton(QStringLiteral("Gravar"), w);
            b->setObjectName(QStringLiteral("Botao"));
            l->addWidget(b);
            return w;
        });
        // A click as the window system delivers it.
        auto clica = [](QWidget* c) {
            QWidget* top = c->window();
            QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, c->mapTo(top, c->rect().center()));
        };

        TDialogo modal;
        modal.setKeepHiddenOnClose(true);
        QPointer<QWidget> aberta;
        int cliques = 0;
        QWidget* donoDurante = nullptr;
        modal.onShow = [&] {
            QTimer::singleShot(0, &modal, [&] {
                aberta = FormManager::instance().open(QStringLiteral("TJanelaUnica"));
                if (aberta) {
                    auto* b = aberta->findChild<QPushButton*>(QStringLiteral("Botao"));
                    QSignalSpy spy(b, &QPushButton::clicked);
                    clica(b);
                    cliques += int(spy.count());
                    donoDurante = aberta->parentWidget();
                }
                modal.close();
            });
        };
        // Opened new from the modal window.
        showModal(&modal);
        QVERIFY(aberta);
        QCOMPARE(cliques, 1);
        QCOMPARE(donoDurante, static_cast<QWidget*>(&modal));
        QVERIFY(aberta->isVisible());
        QCOMPARE(aberta->parentWidget(), main);
        QCOMPARE(aberta->windowType(), Qt::Dialog);

        // Open already, behind the modal window: brought up over it.
        QWidget* antes = aberta;
        const QPoint onde = aberta->pos();
        showModal(&modal);
        QCOMPARE(aberta.data(), antes);
        QCOMPARE(cliques, 2);
        QCOMPARE(donoDurante, static_cast<QWidget*>(&modal));
        QVERIFY(aberta->isVisible());
        QCOMPARE(aberta->parentWidget(), main);
        QCOMPARE(aberta->pos(), onde);

        // Opened from a modal window inside another: back to the outer one
        // while it is still shown, then to the main window.
        TDialogo externa;
        externa.setKeepHiddenOnClose(true);
        aberta->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* donoDepoisDaInterna = nullptr;
        externa.onShow = [&] {
            QTimer::singleShot(0, &externa, [&] {
                showModal(&modal);
                donoDepoisDaInterna = aberta ? aberta->parentWidget() : nullptr;
                if (aberta) {
                    auto* b = aberta->findChild<QPushButton*>(QStringLiteral("Botao"));
                    QSignalSpy spy(b, &QPushButton::clicked);
                    clica(b);
                    cliques += int(spy.count());
                }
                externa.close();
            });
        };
        showModal(&externa);
        QVERIFY(aberta);
        QCOMPARE(donoDepoisDaInterna, static_cast<QWidget*>(&externa));
        QCOMPARE(cliques, 4);
        QCOMPARE(aberta->parentWidget(), main);
        QVERIFY(aberta->isVisible());
    }

    // A window is centred on the area it shows on once it has its final
    // size, frame included: one that asked before its controls were laid
    // out, one whose show handler makes it larger. Shown again after the
    // user moved it, it stays there; a window the program placed or pinned
    // stays where it was put.
    void centredWithItsFinalSize()
    {
        const QRect area(0, 0, 1366, 728);
        setAvailableAreaOverride(area);
        auto restore = qScopeGuard([] { setAvailableAreaOverride(QRect()); });
        auto centrada = [&](QWidget* w) {
            const QPoint off = w->frameGeometry().center() - area.center();
            return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
        };
        auto onde = [](QWidget* w) {
            const QRect r = w->frameGeometry();
            return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
        };

        auto* cedo = new TJanelaUnica;
        centerOnScreen(cedo);  // before anything is in it
        auto* l = new QVBoxLayout(cedo);
        auto* grande = new QWidget(cedo);
        grande->setFixedSize(700, 500);
        l->addWidget(grande);
        cedo->show();
        QVERIFY2(centrada(cedo), qPrintable(onde(cedo)));
        QVERIFY(cedo->width() >= 700);

        auto* cresce = new TJanelaNova;
        auto* l2 = new QVBoxLayout(cresce);
        l2->addWidget(new QLabel(QStringLiteral("Dados"), cresce));
        auto* extra = new QWidget(cresce);
        extra->setFixedSize(900, 400);
        extra->hide();
        l2->addWidget(extra);
        cresce->onShow = [extra] { extra->show(); };
        cresce->show();
        QVERIFY(cresce->width() >= 900 && cresce->height() >= 400);
        QVERIFY2(centrada(cresce), qPrintable(onde(cresce)));
        // Where the user put it, it stays.
        cresce->move(10, 20);
        cresce->hide();
        cresce->show();
        QCOMPARE(cresce->pos(), QPoint(10, 20));

        auto* canto = new TJanelaNova;
        canto->move(0, 0);
        canto->show();
        QCOMPARE(canto->pos(), QPoint(0, 0));

        auto* fixa = new TJanelaNova;
        fixa->pinAt(QPoint(0, 87));
        fixa->show();
        QCOMPARE(fixa->pos(), QPoint(0, 87));
        fixa->move(300, 300);
        QCOMPARE(fixa->pos(), QPoint(0, 87));
    }

    // A button pressed without taking the focus (Alt and its letter, Enter
    // on the default button) while the focused box holds what does not
    // convert: the conversion error once (the box, taking the focus from
    // the box under it as a real one does, does not tell it again), the
    // focus stays, the button does not act, so its modal result ends
    // nothing and no question follows.
    // A button that drops the change acts at once; once the value
    // converts, the key acts and the value is written.
    void buttonKeysOverARefusedValue()
    {
        auto ds = registry();
        dataset::DataSource src(ds.get());
        ScriptedMessages boxes;
        boxes.setTakesFocus(true);
        TDialogo d;
        d.setKeepHiddenOnClose(true);
        d.ok->setText(QStringLiteral("&Gravar"));
        auto* caixa = new DBEdit(&d);
        caixa->setObjectName(QStringLiteral("DBEdit1"));
        caixa->setDataSource(&src);
        caixa->setDataField(QStringLiteral("CODIGO"));
        d.layout()->addWidget(caixa);
        QPushButton* sair = makeButton(&d, QStringLiteral("Sair"), QStringLiteral("&Sair"));
        markLeavesEdit(sair);
        d.layout()->addWidget(sair);
        int saiu = 0;
        connect(sair, &QPushButton::clicked, &d, [&] { ++saiu; });

        test::ScriptedModals modals;
        modals.on(QStringLiteral("Dialogo"), [&](QDialog&) {
            test::typeText(caixa, QStringLiteral("12x"));
            QSignalSpy pressionado(d.ok, &QAbstractButton::pressed);
            test::pressKey(caixa, Qt::Key_G, Qt::AltModifier);
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(pressionado.count(), 0);
            QVERIFY(caixa->hasFocus());
            QCOMPARE(modalResult(&d), int(MrNone));

            d.ok->setDefault(true);
            test::pressKey(caixa, Qt::Key_Return);
            QCOMPARE(boxes.shown().size(), 2);
            QCOMPARE(d.clicks, 0);
            QCOMPARE(modalResult(&d), int(MrNone));
            QVERIFY(caixa->hasFocus());

            test::pressKey(caixa, Qt::Key_S, Qt::AltModifier);
            QTRY_COMPARE(saiu, 1);
            QCOMPARE(boxes.shown().size(), 2);

            test::typeText(caixa, QStringLiteral("12"));
            test::pressKey(caixa, Qt::Key_G, Qt::AltModifier);
            QTRY_COMPARE(d.clicks, 1);
        });
        QCOMPARE(showModal(&d), int(MrOk));
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(ds->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 12);
    }

    void closeAllWindowsButMain()
    {
        QWidget main;
        main.setObjectName(QStringLiteral("F_Menu"));
        main.show();
        auto* normal = new TJanelaUnica;
        int normalClosed = 0;
        normal->onClose = [&] { ++normalClosed; };
        normal->show();
        auto* kept = new TJanelaNova;
        kept->setKeepHiddenOnClose(true);
        int keptAsked = 0;
        kept->onCloseQuery = [&] {
            ++keptAsked;
            return true;
        };
        auto* onTop = new TJanelaNova;
        onTop->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        onTop->show();
        QPointer<QWidget> normalGuard(normal), keptGuard(kept), onTopGuard(onTop);

        closeAllWindows(&main);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(normalClosed, 1);
        QVERIFY(!normalGuard);        // freed itself
        QCOMPARE(keptAsked, 1);       // hidden, still asked
        QVERIFY(keptGuard);           // kept for the next showing
        QVERIFY(onTopGuard && onTop->isVisible());
        QVERIFY(main.isVisible());
    }

    // ------------------------------------------------------------ modal results

    void modalResults_data()
    {
        QTest::addColumn<int>("failWith");
        QTest::addColumn<QString>("error");
        QTest::newRow("handler ok") << 0 << QString();
        QTest::newRow("conversion error") << 1 << QStringLiteral("Data inválida");
        // The engine's text reaches the box's details; the box says what it means.
        QTest::newRow("database error") << 2 << QStringLiteral("A operação não é permitida: há outros registros ligados a este.");
        QTest::newRow("other error") << 3 << QStringLiteral("falha");
    }
    // The button's result ends the showing once its handler returned, even
    // when the handler failed (the failure shows in the default error box).
    void modalResults()
    {
        QFETCH(int, failWith);
        QFETCH(QString, error);
        ScriptedMessages boxes;
        test::ScriptedModals modals;
        modals.on(QStringLiteral("TDialogo"), [](QDialog& d) { test::click(&d, QStringLiteral("BitBtn1")); });
        auto* dlg = new TDialogo;
        dlg->failWith = failWith;
        QPointer<TDialogo> guard(dlg);
        QCOMPARE(showModal(dlg), int(MrOk));
        QCOMPARE(dlg->clicks, 1);
        if (error.isEmpty()) {
            QVERIFY(boxes.shown().isEmpty());
            QVERIFY(dlg->visibleAfterHandler);  // not ended inside the handler
        } else {
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.shown()[0].kind, MsgKind::Error);
            QCOMPARE(boxes.last(), error);
            QCOMPARE(boxes.shown()[0].details,
                     failWith == 2 ? QStringLiteral("violation of FOREIGN KEY constraint") : QString());
        }
    }

    void modalResultFromCodeAndCloseBox()
    {
        test::ScriptedModals modals;
        modals.on(QStringLiteral("TDialogo"), [](QDialog& d) { test::click(&d, QStringLiteral("BitBtn2")); });
        modals.on(QStringLiteral("TDialogo"), [](QDialog& d) { d.close(); });
        TDialogo dlg;
        dlg.setKeepHiddenOnClose(true);
        QCOMPARE(showModal(&dlg), int(MrYes));
        QVERIFY(dlg.visibleAfterHandler);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(showModal(&dlg), int(MrCancel));  // the close box

        // A close query that refuses keeps the window: the result is dropped.
        TDialogo refusing;
        refusing.setKeepHiddenOnClose(true);
        refusing.onCloseQuery = [] { return false; };
        bool stillShown = false;
        modals.on(QStringLiteral("TDialogo"), [&](QDialog& d) {
            test::click(&d, QStringLiteral("BitBtn1"));
            stillShown = d.isVisible();
        });
        QCOMPARE(showModal(&refusing), int(MrCancel));
        QVERIFY(stillShown);
    }

    // The real modal loop: the outer OK handler shows a nested modal window;
    // the outer showing ends only after that handler returned. A failing
    // handler still ends the showing with its button's result.
    void realModalLoop()
    {
        ScriptedMessages boxes;
        TDialogo outer;
        outer.setKeepHiddenOnClose(true);
        TDialogo inner;
        inner.setKeepHiddenOnClose(true);
        outer.nested = &inner;
        bool outerVisibleDuringInner = false;
        connect(&inner, &QDialog::finished, this, [&] { outerVisibleDuringInner = outer.isVisible(); });
        inner.onShow = [&] { QTimer::singleShot(0, &inner, [&] { QTest::mouseClick(inner.ok, Qt::LeftButton); }); };
        outer.onShow = [&] { QTimer::singleShot(0, &outer, [&] { QTest::mouseClick(outer.ok, Qt::LeftButton); }); };
        QCOMPARE(showModal(&outer), int(MrOk));
        QCOMPARE(inner.clicks, 1);
        QVERIFY(outerVisibleDuringInner);
        QVERIFY(outer.visibleAfterHandler);
        QVERIFY(!outer.isVisible());

        TDialogo failing;
        failing.setKeepHiddenOnClose(true);
        failing.failWith = 2;
        failing.onShow = [&] { QTimer::singleShot(0, &failing, [&] { QTest::mouseClick(failing.ok, Qt::LeftButton); }); };
        QCOMPARE(showModal(&failing), int(MrOk));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("A operação não é permitida: há outros registros ligados a este.")});
    }

    // Other threads deliver their events through the application object too
    // (the network's while a remote call waits, an in-process server's). One
    // of their deliveries ending while a click handler runs here neither runs
    // what waits for that handler (a showing ended by a button's result)
    // early nor in that thread.
    void deferredUntilTheOwnHandlerReturns()
    {
        QThread outra;
        Retentor retentor;
        retentor.moveToThread(&outra);
        outra.start();
        auto fim = qScopeGuard([&] {
            retentor.sai.release();
            outra.quit();
            outra.wait();
        });
        QCoreApplication::postEvent(&retentor, new QEvent(QEvent::User));
        retentor.dentro.acquire();  // the other thread is inside a delivery

        QPushButton botao(QStringLiteral("Gravar"));
        botao.show();
        bool noHandler = false;
        QList<std::pair<QThread*, bool>> execucoes;  // thread, inside the handler
        connect(&botao, &QPushButton::clicked, this, [&] {
            noHandler = true;
            deferUntilHandlerReturns(&botao, [&] { execucoes.append({QThread::currentThread(), noHandler}); });
            retentor.sai.release();  // that delivery ends now, wholly
            QMetaObject::invokeMethod(&retentor, [] {}, Qt::BlockingQueuedConnection);
            noHandler = false;
        });
        test::click(&botao);
        QCOMPARE(execucoes.size(), 1);
        QCOMPARE(execucoes[0].first, QThread::currentThread());
        QVERIFY(!execucoes[0].second);
    }

    // An error escaping a click handler of a modeless window: the default
    // error box shows its text and the window stays.
    void defaultErrorBox()
    {
        ScriptedMessages boxes;
        auto* w = new TDialogo;
        w->failWith = 1;
        w->show();
        test::click(w, QStringLiteral("BitBtn1"));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Data inválida")});
        QCOMPARE(boxes.shown()[0].kind, MsgKind::Error);
        QVERIFY(w->isVisible());
        delete w;
    }

    // The real boxes (no script): on a Yes/No confirmation Esc and the close
    // box answer No; on the save question they answer neither (MbCancel:
    // nothing saved, nothing discarded), and its buttons answer as they say.
    void realBoxesDismissed_data()
    {
        QTest::addColumn<bool>("saveQuestion");
        QTest::addColumn<int>("how");  // 0 Esc, 1 the close box, 2 "Não", 3 "Sim"
        QTest::addColumn<int>("answer");
        QTest::newRow("confirmation, Esc") << false << 0 << int(MbNo);
        QTest::newRow("confirmation, close box") << false << 1 << int(MbNo);
        QTest::newRow("save question, Esc") << true << 0 << int(MbCancel);
        QTest::newRow("save question, close box") << true << 1 << int(MbCancel);
        QTest::newRow("save question, No") << true << 2 << int(MbNo);
        QTest::newRow("save question, Yes") << true << 3 << int(MbYes);
    }

    void realBoxesDismissed()
    {
        QFETCH(bool, saveQuestion);
        QFETCH(int, how);
        QFETCH(int, answer);
        QVERIFY(dynamic_cast<ScriptedMessages*>(messageSeam()) == nullptr);
        bool dismissed = false;
        QTimer timer;
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || dismissed) return;
            dismissed = true;
            switch (how) {
            case 0: QTest::keyClick(box, Qt::Key_Escape); break;
            case 1: box->close(); break;
            case 2: box->button(QMessageBox::No)->click(); break;
            default: box->button(QMessageBox::Yes)->click(); break;
            }
        });
        timer.start();
        const int got = saveQuestion
            ? askSaveChanges(QStringLiteral("Deseja salvar as alterações ?"))
            : messageDlg(QStringLiteral("Confirma a exclusão ?"), MsgKind::Confirmation, MbYes | MbNo, MbYes);
        QVERIFY(dismissed);
        QCOMPARE(got, answer);
    }

    // A real box is wide enough for its whole title beside a title bar's
    // icon and buttons, also when its text is short; a title the screen
    // cannot hold is shortened at its end, never in the middle.
    void realBoxesShowTheirWholeTitle_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::newRow("the program's title, short text")
            << QStringLiteral("Vitaro - Sistema para Gestão de Saúde") << QStringLiteral("OK") << true;
        QTest::newRow("error, short text") << QStringLiteral("Erro") << QStringLiteral("Data Inválida !!!") << true;
        QTest::newRow("wider than the screen") << QStringLiteral("Vitaro - Sistema para Gestão de Saúde ").repeated(12)
                                               << QStringLiteral("OK") << false;
    }
    void realBoxesShowTheirWholeTitle()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(bool, whole);
        QVERIFY(dynamic_cast<ScriptedMessages*>(messageSeam()) == nullptr);
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        const QFontMetrics fm(bold);
        QString title;
        int width = 0;
        int screenWidth = 0;
        QTimer timer;
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !title.isNull() || !box->isVisible()) return;
            title = box->windowTitle();
            width = box->width();
            screenWidth = box->screen()->availableGeometry().width();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        timer.start();
        messageBox(text, caption, MsgKind::Error);
        QVERIFY(!title.isNull());
        QVERIFY2(width <= screenWidth, qPrintable(QStringLiteral("%1 > %2").arg(width).arg(screenWidth)));
        if (whole) {
            QCOMPARE(title, caption);
            // The title's text and at least a hundred pixels for the icon and
            // the buttons of the title bar.
            QVERIFY2(width >= fm.horizontalAdvance(caption) + 100,
                     qPrintable(QStringLiteral("%1 px for \"%2\"").arg(width).arg(caption)));
        } else {
            QVERIFY(title.size() < caption.size());
            QVERIFY(title.endsWith(QChar(0x2026)));
            QVERIFY(caption.startsWith(title.chopped(1)));
            QVERIFY(fm.horizontalAdvance(title) + 100 <= width);
        }
    }

    // ------------------------------------------------------------ keys

    void windowKeys()
    {
        Form w;
        w.setKeepHiddenOnClose(true);
        auto* l = new QVBoxLayout(&w);
        auto* e1 = new QLineEdit(&w);
        auto* e2 = new QLineEdit(&w);
        auto* e3 = new QLineEdit(&w);
        l->addWidget(e1);
        l->addWidget(e2);
        l->addWidget(e3);
        auto* keys = new WindowKeys(&w);
        keys->enterAsTab = true;
        keys->exceptFromEnter(e2);
        int f12 = 0;
        keys->onF12 = [&] {
            ++f12;
            return true;
        };
        w.show();
        test::pressKey(e1, Qt::Key_Return);
        QVERIFY(e2->hasFocus());
        test::pressKey(e2, Qt::Key_Return);  // excluded: stays
        QVERIFY(e2->hasFocus());
        test::pressKey(e3, Qt::Key_F12);
        QCOMPARE(f12, 1);
        // Esc closes only where asked.
        test::pressKey(e3, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        // A window that names a button for Esc (a dialog's Cancel) has it
        // clicked, and only by Esc alone; the window itself stays.
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), &w);
        int cancelado = 0;
        QObject::connect(cancelar, &QPushButton::clicked, [&] { ++cancelado; });
        w.escClicks = cancelar;
        w.escCloses = true;
        test::pressKey(e3, Qt::Key_Escape);
        QCOMPARE(cancelado, 1);
        QVERIFY(w.isVisible());
        QTest::keyClick(e3, Qt::Key_Escape, Qt::ShiftModifier);
        QCOMPARE(cancelado, 1);
        w.escClicks = nullptr;
        test::pressKey(e3, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    // The keypad's Enter (Key_Enter with the keypad modifier) does what
    // Return does: the window's default button, Enter as Tab, a control's
    // own Enter (a search). Enter with Ctrl or Shift is neither.
    void keypadEnterActsAsEnter_data()
    {
        QTest::addColumn<QString>("use");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<bool>("acts");
        const int ret = Qt::Key_Return, ent = Qt::Key_Enter;
        const int none = Qt::NoModifier, pad = Qt::KeypadModifier;
        for (const char* use : {"default button", "enter as tab", "search"}) {
            QTest::addRow("%s, Return", use) << use << ret << none << true;
            QTest::addRow("%s, keypad Enter", use) << use << ent << pad << true;
            QTest::addRow("%s, Ctrl+keypad Enter", use) << use << ent << int(pad | Qt::ControlModifier) << false;
            QTest::addRow("%s, Shift+Return", use) << use << ret << int(Qt::ShiftModifier) << false;
        }
    }

    void keypadEnterActsAsEnter()
    {
        QFETCH(QString, use);
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(bool, acts);
        Form w;
        w.setKeepHiddenOnClose(true);
        auto* l = new QVBoxLayout(&w);
        auto* e1 = new QLineEdit(&w);
        auto* e2 = new QLineEdit(&w);
        auto* ok = makeButton(&w, QStringLiteral("OK"), QStringLiteral("OK"));
        l->addWidget(e1);
        l->addWidget(e2);
        l->addWidget(ok);
        int clicks = 0, searches = 0;
        connect(ok, &QPushButton::clicked, &w, [&] { ++clicks; });
        auto* keys = new WindowKeys(&w);
        if (use == QLatin1String("default button")) {
            ok->setDefault(true);
        } else if (use == QLatin1String("enter as tab")) {
            keys->enterAsTab = true;
        } else {
            // A search box runs its search on Enter, as the windows do in
            // their key filters.
            struct Filter : QObject {
                int* n;
                explicit Filter(int* count) : n(count) {}
                bool eventFilter(QObject*, QEvent* ev) override
                {
                    if (ev->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent*>(ev))) {
                        ++*n;
                        return true;
                    }
                    return false;
                }
            };
            auto* filter = new Filter(&searches);
            filter->setParent(&w);
            e1->installEventFilter(filter);
        }
        w.show();
        test::pressKey(e1, key, Qt::KeyboardModifiers(mods));
        if (use == QLatin1String("default button")) QCOMPARE(clicks, acts ? 1 : 0);
        else if (use == QLatin1String("enter as tab")) QCOMPARE(e2->hasFocus(), acts);
        else QCOMPARE(searches, acts ? 1 : 0);
        if (use != QLatin1String("default button")) QCOMPARE(clicks, 0);
    }

    // Every other window is owned by the main window when it shows: a
    // dialog of it for the window manager (kept above it), freed with it.
    // A window created in another window is owned by that one; stay-on-top
    // and frameless windows are left as they are. The control chosen to
    // take the focus keeps it.
    void secondaryWindowsOwnedByTheMainWindow()
    {
        auto* main = new QWidget;
        main->setObjectName(QStringLiteral("F_Menu"));
        setMainWindow(main);
        main->show();
        auto* w = new TJanelaUnica;
        auto* e = new QLineEdit(w);
        new QLineEdit(w);
        e->setFocus();
        QVERIFY(!w->parentWidget());
        w->show();
        QCOMPARE(w->parentWidget(), main);
        QVERIFY(w->isWindow());
        QCOMPARE(w->windowType(), Qt::Dialog);
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(w->windowHandle());
        QCOMPARE(w->windowHandle()->transientParent(), main->windowHandle());
        QCOMPARE(w->focusWidget(), e);
        QVERIFY(topLevelWindowsNewestFirst().contains(w));

        // Opened from the first window: owned by it.
        auto* inner = new TJanelaNova(w);
        inner->show();
        QCOMPARE(inner->parentWidget(), w);
        QCOMPARE(inner->windowType(), Qt::Dialog);
        QCOMPARE(inner->windowHandle()->transientParent(), w->windowHandle());

        // Hidden and shown again: nothing changes.
        w->hide();
        w->show();
        QCOMPARE(w->parentWidget(), main);

        auto* onTop = new TJanelaNova;
        onTop->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        onTop->show();
        QVERIFY(!onTop->parentWidget());
        auto* frameless = new TJanelaNova;
        frameless->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        frameless->show();
        QVERIFY(!frameless->parentWidget());
        QCOMPARE(frameless->windowType(), Qt::Window);

        // Freed with the main window.
        QPointer<QWidget> guard(w), innerGuard(inner);
        delete main;
        QVERIFY(!guard);
        QVERIFY(!innerGuard);
        QVERIFY(!mainWindow());
        delete onTop;
        delete frameless;

        // Without a main window a window stays as it was.
        auto* alone = new TJanelaNova;
        alone->show();
        QVERIFY(!alone->parentWidget());
        delete alone;
    }

    // On a 1366x768 screen a window larger than the screen shows every
    // control: a window of fixed size (controls placed by position or by a
    // layout) puts its controls in a scroll area, same places, same tab order
    // and focus; a window whose controls allow it is made smaller. The frame
    // stays inside the screen. A window that fits is left alone.
    void oversizedWindowsFitTheScreen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("fixed, placed by position, too tall") << "placed" << QSize(900, 900) << true;
        QTest::newRow("fixed, placed by position, too wide and tall") << "placed" << QSize(1500, 900) << true;
        QTest::newRow("fixed, laid out, too tall") << "laid out" << QSize(920, 760) << true;
        QTest::newRow("resizable, laid out, too tall") << "resizable" << QSize(700, 1000) << false;
        QTest::newRow("fixed, fits") << "placed" << QSize(800, 646) << false;
    }

    void oversizedWindowsFitTheScreen()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        QFETCH(bool, scrolls);
        const QRect area(0, 0, 1366, 768);
        setAvailableAreaOverride(area);
        auto restore = qScopeGuard([] { setAvailableAreaOverride(QRect()); });

        auto* w = new TJanelaUnica;
        w->setWindowTitle(QStringLiteral("Cadastro"));
        QList<QWidget*> controls;
        for (int i = 0; i < 4; ++i) {
            auto* c = new QLineEdit(w);
            c->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
            controls << c;
        }
        auto* last = new QPushButton(QStringLiteral("Envia E-mail"), w);
        last->setObjectName(QStringLiteral("Ultimo"));
        controls << last;
        auto* hidden = new QLineEdit(w);
        hidden->hide();
        if (kind == QLatin1String("placed")) {
            // Spread over the window, the last in its lower right corner.
            for (int i = 0; i < controls.size(); ++i) {
                controls[i]->setGeometry(i * (size.width() - 100) / 4, i * (size.height() - 30) / 4, 100, 30);
            }
            w->setFixedSize(size);
        } else {
            auto* l = new QVBoxLayout(w);
            for (QWidget* c : controls) {
                l->addWidget(c);
                l->addStretch();
            }
            if (kind == QLatin1String("resizable")) w->resize(size);
            else w->setFixedSize(size);
        }
        // Tab order against the order of creation: last, Edit3, Edit1, ...
        QWidget::setTabOrder(last, controls[2]);
        QWidget::setTabOrder(controls[2], controls[0]);
        QWidget::setTabOrder(controls[0], controls[3]);
        QWidget::setTabOrder(controls[3], controls[1]);
        controls[2]->setFocus();
        QList<QRect> places;
        for (QWidget* c : controls) places << c->geometry();
        w->move(200, 150);  // placed by the program; sticks out below

        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QMargins frame = windowFrameMargins(w);
        const QRect outer(w->pos(), w->size().grownBy(frame));
        QVERIFY2(area.contains(outer), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(outer.x()).arg(outer.y())
                                                      .arg(outer.width()).arg(outer.height())));
        QCOMPARE(fitScrollArea(w) != nullptr, scrolls);
        if (scrolls) {
            QScrollArea* s = fitScrollArea(w);
            for (int i = 0; i < controls.size(); ++i) {
                QWidget* c = controls[i];
                QVERIFY(s->widget()->isAncestorOf(c));
                if (kind == QLatin1String("placed")) QCOMPARE(c->geometry(), places[i]);
                // Every control can be brought into view.
                s->ensureWidgetVisible(c, 0, 0);
                QVERIFY2(!c->visibleRegion().isEmpty(), qPrintable(c->objectName()));
            }
            QVERIFY(hidden->isHidden());
        } else if (kind == QLatin1String("resizable")) {
            QVERIFY(w->height() < size.height());
        } else {
            QCOMPARE(w->size(), size);
        }
        QVERIFY(last->isVisible());
        QCOMPARE(w->focusWidget(), controls[2]);
        QWidget* f = last;
        QStringList order;
        for (int i = 0; i < 5; ++i, f = f->nextInFocusChain()) {
            while (!controls.contains(f)) f = f->nextInFocusChain();
            order << f->objectName();
        }
        QCOMPARE(order, (QStringList{"Ultimo", "Edit3", "Edit1", "Edit4", "Edit2"}));
        delete w;
    }

    // The title bar shows the whole title: a narrow window is widened to it.
    void titleIsNotCut()
    {
        auto* w = new TJanelaUnica;
        w->setWindowTitle(QStringLiteral("Alteração de Senha"));
        auto* l = new QVBoxLayout(w);
        l->addWidget(new QLineEdit(w));
        w->adjustSize();
        w->setFixedSize(120, w->height());
        w->show();
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int text = QFontMetrics(bold).horizontalAdvance(w->windowTitle());
        const QMargins frame = windowFrameMargins(w);
        // The title and the four buttons a title bar may have.
        QVERIFY2(w->width() + frame.left() + frame.right() >= text + 4 * 24,
                 qPrintable(QString::number(w->width())));
        QCOMPARE(w->minimumWidth(), w->maximumWidth());  // still of fixed size
        delete w;
    }

    void portugueseButtons()
    {
        QVERIFY(installPortugueseTranslation());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Sim"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&Não"));
        // The file dialog: its texts and the dates of its list.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Procurar em:"));
        QCOMPARE(QCoreApplication::translate("QFileSystemModel", "Date Modified"), QStringLiteral("Data de modificação"));
        QCOMPARE(QLocale().monthName(3), QStringLiteral("março"));
        QCOMPARE(QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat), QStringLiteral("05/03/2024"));
    }
};

VITARO_UI_TEST_MAIN(TstWindowMechanics)
#include "tst_windowmechanics.moc"
