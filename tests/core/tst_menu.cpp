// The main window against a real database: the site lookup when it shows,
// the rights of the logged-in user on the menu and toolbar, and how the
// items open their windows through the form registry.

#include "tests/fixtures/CoreFixture.h"
#include "core/Config.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Form.h"
#include "core/F_Menu.h"
#include "platform/system/Launcher.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TestSupport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QFontMetrics>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QPushButton>
#include <QToolButton>

using namespace vitaro;
using core::TF_Menu;

// Stand-ins for windows other subsystems build, registered under their
// class names by the tests.
class TConvenios : public ui::Form {
    Q_OBJECT
};
class TCompromissos : public ui::Form {
    Q_OBJECT
};
// Closing hides this window instead of deleting it, and each close runs onClose, which counts into
// closes; closeAllLeavesMainWindowAndStayOnTop reads that count after the close-all action.
class TCadAss : public ui::Form {
    Q_OBJECT
public:
    TCadAss()
    {
        // Without this, a close would delete the window, and the tests that keep a raw pointer to
        // it would read freed memory after flushDeletes.
        setKeepHiddenOnClose(true);
        agendar = new QPushButton(QStringLiteral("Agendar"), this);
        agendar->setObjectName(QStringLiteral("agendar"));
        onClose = [this] { ++closes; };
    }
    // Named "agendar" so its visibility can be checked after the toolbar opens this window.
    QPushButton* agendar;
    int closes = 0;
};
// Its stay-on-top flag is what the close-all action is expected to respect: the window stays open
// and visible.
class TFrmAbout : public ui::Form {
    Q_OBJECT
public:
    TFrmAbout() { setWindowFlag(Qt::WindowStaysOnTopHint, true); }
};

namespace {
// The error text expected twice when the workstation's configured site code has no PADRAO row.
const QString kSemUnidade = QStringLiteral(
    "O Código atribuído a esta unidade não está cadastrado no sistema. Reajuste a configuração de unidade!!!");
}

// CoreSuite supplies m_fx, novaEstacao and encerra; each test builds a fresh workstation in init
// and tears it down in cleanup.
class TstMenu : public QObject, test::CoreSuite {
    Q_OBJECT

    // The logged-in user as the login leaves it: the current record of
    // TBFuncionarios. Then the main window is created and shown.
    TF_Menu* showMenuFor(int codigo)
    {
        // Reopened so that users added by the test after the fixture opened the table are in the
        // result set before the locate.
        dataset::DataSet* func = data::Datacliente->TBFuncionarios;
        func->close();
        func->setCommandText(QStringLiteral("SELECT * FROM FUNCIONARIOS"));
        func->open();
        // A code of 0 skips the locate and leaves whichever record the open made current.
        if (codigo) func->locate(QStringLiteral("CODIGO"), codigo);
        // Stored in the global core::F_Menu, which minimiseAndExit expects to be cleared when the
        // window is destroyed.
        core::F_Menu = new TF_Menu;
        core::F_Menu->show();
        return core::F_Menu;
    }

    // Gathers the object names of named actions that are not visible; unnamed actions such as
    // separators are ignored.
    static QStringList hiddenItems(TF_Menu* m)
    {
        QStringList out;
        for (QAction* a : m->findChildren<QAction*>())
            if (!a->objectName().isEmpty() && !a->isVisible()) out << a->objectName();
        // Two actions that share an object name count once; sorting makes the comparison
        // independent of child order.
        out.removeDuplicates();
        out.sort();
        return out;
    }
    // Like hiddenItems, but for tool buttons that are disabled; it does no de-duplication.
    static QStringList disabledButtons(TF_Menu* m)
    {
        QStringList out;
        for (QToolButton* b : m->findChildren<QToolButton*>())
            if (!b->objectName().isEmpty() && !b->isEnabled()) out << b->objectName();
        out.sort();
        return out;
    }

private slots:
    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        // Unidade=2 selects "Posto Central" among the three sites added next; tests that need
        // another code rewrite the ini before the window is created.
        m_fx->writeIni(QStringLiteral("[Vitaro]\nUnidade=2\n"));
        m_fx->addSite(1, QStringLiteral("Posto Norte"));
        m_fx->addSite(2, QStringLiteral("Posto Central"));
        m_fx->addSite(3, QStringLiteral("Posto Sul"));
    }

    void cleanup()
    {
        encerra();
        auto& fm = ui::FormManager::instance();
        // Registrations made by one test would otherwise remain in the singleton and change how
        // the next test's menu items open.
        for (const char* c : {"TConvenios", "TCompromissos", "TFrmAbout", "TCadAss"}) fm.unregisterForm(QString::fromLatin1(c));
    }

    void menuAndToolbarAsTheUserSeesThem()
    {
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"));
        TF_Menu* m = showMenuFor(1);
        QCOMPARE(m->windowTitle(), QStringLiteral("VITARO - Sistema para Gestão de Saúde"));
        QVERIFY(m->isMaximized());
        QStringList menus;
        for (QAction* a : m->menuBar()->actions()) menus << a->text();
        QCOMPARE(menus, (QStringList{"&Cadastro", "Requisições", "Agendamentos", "Vigilância Sanitária", "&Relatórios",
                                     "Con&figurações", "&Utilitários", "&Usuários", "&Ajuda"}));
        QStringList cadastro;
        for (QAction* a : m->findChild<QMenu*>("menuCadastro")->actions()) cadastro << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(cadastro, (QStringList{"&Pacientes", "&Fornecedores", "F&uncionários", "-", "Convênios", "Corpo Clínico",
                                        "Locais para encaminhamentos", "Tipos de Consultas e Exames", "-",
                                        "&Medicamentos", "Materiais de Consumo", "Classes", "-", "Sai&r"}));
        // Exit uses Ctrl+X and the calculator uses Ctrl+C, so the calculator shortcut takes the
        // usual copy keys in this window.
        QCOMPARE(m->findChild<QAction*>("sair")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
        QCOMPARE(m->findChild<QAction*>("calculadora")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
        QStringList toolbar;
        QList<QToolButton*> buttons = m->findChild<QWidget*>("barraBotoes")->findChildren<QToolButton*>();
        // The order of findChildren does not follow the layout, so buttons are sorted by x to read
        // the captions left to right.
        std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        for (QToolButton* b : buttons) toolbar << b->text();
        QCOMPARE(toolbar, (QStringList{"Cadastros", "Veículos", "Funcionários", "Convênios", "Medicamentos",
                                       "Locais Encam.", "Agendamento", "Agen.Semanal", "Parâmetros", "Minimizar",
                                       "Fechar"}));
    }

    // Each toolbar button shows a picture of the installed icon theme above
    // its caption; the captions share one font size and fit their buttons.
    // Without the theme the buttons keep their captions alone.
    void toolbarPicturesAndCaptions()
    {
        // The picture checks depend on the theme being found, so without it the whole test is
        // skipped rather than failed.
        if (!ui::installIconTheme()) QSKIP("the icon theme (adwaita-icon-theme) is not installed");
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"));
        TF_Menu* m = showMenuFor(1);
        const QList<QToolButton*> buttons = m->findChild<QWidget*>("barraBotoes")->findChildren<QToolButton*>();
        QCOMPARE(buttons.size(), 11);
        QSet<qint64> keys;
        for (QToolButton* b : buttons) {
            QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
            const QPixmap pm = b->icon().pixmap(b->iconSize());
            QVERIFY2(!pm.isNull() && pm.width() >= 32, qPrintable(b->objectName()));
            // Icon cache keys tell distinct icons apart; eleven keys for eleven buttons means no
            // two buttons share a picture.
            keys.insert(b->icon().cacheKey());
            QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QCOMPARE(b->font().pixelSize(), buttons.first()->font().pixelSize());
            QCOMPARE(b->font().family(), buttons.first()->font().family());
            // Each caption must fit inside its button with at least 6 pixels to spare.
            QVERIFY2(QFontMetrics(b->font()).horizontalAdvance(b->text()) <= b->width() - 6, qPrintable(b->text()));
        }
        QCOMPARE(keys.size(), 11);  // a picture of its own for each
        QVERIFY(buttons.first()->font().pixelSize() >= 10);

        const QString tema = QIcon::themeName();
        // The guard restores the real theme even when a check below returns early, so later tests
        // still find their icons.
        auto volta = qScopeGuard([tema] { QIcon::setThemeName(tema); });
        QIcon::setThemeName(QStringLiteral("tema-que-nao-existe"));
        // Built but neither shown nor stored in core::F_Menu; only its buttons are inspected under
        // the unknown theme.
        auto* semTema = new TF_Menu;
        for (QToolButton* b : semTema->findChild<QWidget*>("barraBotoes")->findChildren<QToolButton*>()) {
            QVERIFY2(b->icon().isNull(), qPrintable(b->objectName()));
            QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextOnly);
            QVERIFY(!b->text().isEmpty());
        }
        delete semTema;
    }

    void siteOfTheWorkstationIsLocated()
    {
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"));
        // Captures any message box the window raises; the site lookup is expected to raise none.
        ui::ScriptedMessages msgs;
        TF_Menu* m = showMenuFor(1);
        QCOMPARE(m->UnidadeAtual, 2);
        QCOMPARE(m->NomeUnidadeAtual, QStringLiteral("Posto Central"));
        // The lookup leaves TBPadrao open on "SELECT * FROM PADRAO" and positioned on the row
        // whose code is 2.
        QCOMPARE(data::Datacliente->TBPadrao->fieldByName("CODIGO")->asInteger(), 2);
        QCOMPARE(data::Datacliente->TBPadrao->commandText(), QStringLiteral("SELECT * FROM PADRAO"));
        QCOMPARE(msgs.texts(), QStringList());
    }

    void missingSiteForcesItsConfigurationThenAppliesRights()
    {
        // Code 7 matches none of the three sites from init, which forces the site configuration
        // dialog during start-up.
        m_fx->writeIni(QStringLiteral("[Vitaro]\nUnidade=7\n"));
        // Only the third flag, RELATORIOS, is "N", so the sole restriction expected at the end is
        // the hidden Reports menu.
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"), {}, {"", "", "N"});
        ui::ScriptedMessages msgs;
        test::ScriptedModals modals;
        bool refused = false;
        // The handler runs while TConfig is shown modally and drives it like a user: a close that
        // is refused, then a new row 7, a save and a close.
        modals.on(QStringLiteral("TConfig"), [&](QDialog& d) {
            QCOMPARE(d.findChild<QLabel*>("codigoDestaUnidade")->text(), QStringLiteral("Código desta Unidade: 7"));
            // Closing before the row exists is refused.
            test::click(&d, QStringLiteral("fechar"));
            // Still visible after "fechar" means the dialog refused to close while row 7 did not
            // exist.
            refused = d.isVisible();
            test::click(&d, QStringLiteral("EndNovo"));
            test::typeText(&d, QStringLiteral("codigo"), QStringLiteral("7"));
            test::typeText(&d, QStringLiteral("nome"), QStringLiteral("Posto Novo"));
            test::click(&d, QStringLiteral("EndGrava"));
            test::click(&d, QStringLiteral("fechar"));
        });
        TF_Menu* m = showMenuFor(1);
        QVERIFY(refused);
        QCOMPARE(modals.shown(), QStringList{"TConfig"});
        // The missing-site text is expected twice, and the first time as an error box.
        QCOMPARE(msgs.texts(), (QStringList{kSemUnidade, kSemUnidade}));
        QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Error);
        // Read straight from the database, so it proves the dialog's save reached PADRAO and not
        // just the dataset.
        QCOMPARE(m_fx->scalar("SELECT NOME FROM PADRAO WHERE CODIGO = 7").toString(), QStringLiteral("Posto Novo"));
        QCOMPARE(data::Datacliente->TBPadrao->fieldByName("CODIGO")->asInteger(), 7);
        // The name stays empty for the rest of the run; the rights were applied.
        QCOMPARE(m->UnidadeAtual, 7);
        QCOMPARE(m->NomeUnidadeAtual, QString());
        QCOMPARE(hiddenItems(m), QStringList{"menuRelatorios"});
        // After deferred deletes run, the global configuration dialog pointer must be cleared.
        test::CoreFixture::flushDeletes();
        QVERIFY(!core::Config);
    }

    // Each flag sits in a column of the user row in the order below; a list shorter than five
    // leaves the later flags empty, and only an upper-case "N" restricts. For example,
    // "ADMINISTRADOR N" hides Configura and funcionarios and disables BtnFuncionarios and
    // BtnParametros.
    void rights_data()
    {
        // Flags: ADMINISTRADOR, CADASTRO, RELATORIOS, VIAGENS, MEDICAMENTOS.
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("disabled");
        QTest::newRow("empty flags") << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("all Y") << QStringList{"Y", "Y", "Y", "Y", "Y"} << QStringList{} << QStringList{};
        QTest::newRow("all lower-case n") << QStringList{"n", "n", "n", "n", "n"} << QStringList{} << QStringList{};
        QTest::newRow("CADASTRO N") << QStringList{"", "N"} << QStringList{"fornecedores", "pacientes"}
                                    << QStringList{"BtnFuncionarios"};
        QTest::newRow("VIAGENS N") << QStringList{"", "", "", "N"} << QStringList{"menuAgendamentos"}
                                   << QStringList{"BtnVeiculos"};
        QTest::newRow("RELATORIOS N") << QStringList{"", "", "N"} << QStringList{"menuRelatorios"} << QStringList{};
        QTest::newRow("ADMINISTRADOR N") << QStringList{"N"} << QStringList{"Configura", "funcionarios"}
                                         << QStringList{"BtnFuncionarios", "BtnParametros"};
        QTest::newRow("MEDICAMENTOS N") << QStringList{"", "", "", "", "N"}
                                        << QStringList{"N1", "classes", "medicamentos"} << QStringList{};
        // The all-N row expects exactly the union of the single-flag rows above.
        QTest::newRow("all N") << QStringList{"N", "N", "N", "N", "N"}
                               << QStringList{"Configura", "N1", "classes", "fornecedores", "funcionarios",
                                              "medicamentos", "menuAgendamentos", "menuRelatorios", "pacientes"}
                               << QStringList{"BtnFuncionarios", "BtnParametros", "BtnVeiculos"};
    }

    void rights()
    {
        QFETCH(QStringList, flags);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, disabled);
        // A fully restricted user is added first, as code 1, so a menu that read the first row
        // instead of the located user 2 would fail every row.
        m_fx->addUser(1, QStringLiteral("OUTRO"), QStringLiteral("x"), {}, {"N", "N", "N", "N", "N"});
        m_fx->addUser(2, QStringLiteral("ANA"), QStringLiteral("x"), {}, flags);
        TF_Menu* m = showMenuFor(2);
        // The helpers return sorted lists, so the expected lists are sorted the same way before
        // comparing.
        hidden.sort();
        disabled.sort();
        QCOMPARE(hiddenItems(m), hidden);
        QCOMPARE(disabledButtons(m), disabled);
    }

    void toolbarOpensPatientsWhereTheMenuItemIsHidden()
    {
        // CADASTRO and VIAGENS are "N": the Pacientes item is hidden and the Agendamentos menu is
        // hidden, yet the toolbar buttons checked below are still used.
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"), {}, {"", "N", "", "N"});
        // Created before the menu and registered as KeptHidden, so the toolbar is expected to show
        // this existing window rather than a new one.
        auto* cadAss = new TCadAss;  // the start-up's hidden patients window
        ui::FormManager::instance().registerForm(QStringLiteral("TCadAss"), [] { return new TCadAss; },
                                                 ui::Opening::KeptHidden);
        test::ScriptedModals modals;
        modals.on(QStringLiteral("TCadAss"), [](QDialog&) {});
        TF_Menu* m = showMenuFor(1);
        QVERIFY(!m->findChild<QAction*>("pacientes")->isVisible());
        test::click(m, QStringLiteral("BtnCadastros"));
        QCOMPARE(modals.shown(), QStringList{"TCadAss"});
        // Opened from the toolbar, the patients window is expected with its scheduling button
        // hidden.
        QVERIFY(cadAss->agendar->isHidden());
        // Trips hidden from the menu, yet the trip buttons stay enabled.
        QVERIFY(m->findChild<QToolButton*>("BntAgendamento")->isEnabled());
        QVERIFY(m->findChild<QToolButton*>("BtnAgendamentoSemanal")->isEnabled());
    }

    void oneInstanceOrANewWindowPerClick()
    {
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"));
        auto& fm = ui::FormManager::instance();
        // How they open is their registration's: the menu only names the class.
        fm.registerForm(QStringLiteral("TConvenios"), [] { return new TConvenios; });
        fm.registerForm(QStringLiteral("TCompromissos"), [] { return new TCompromissos; }, ui::Opening::NewModeless);
        TF_Menu* m = showMenuFor(1);

        test::trigger(m, QStringLiteral("convenios"));
        test::trigger(m, QStringLiteral("convenios"));
        test::click(m, QStringLiteral("BtnConvenios"));
        QCOMPARE(test::windowsOf(QStringLiteral("TConvenios")).size(), 1);
        QVERIFY(test::windowsOf(QStringLiteral("TConvenios")).first()->isVisible());

        test::trigger(m, QStringLiteral("compromissos"));
        test::trigger(m, QStringLiteral("compromissos"));
        const QList<QWidget*> compromissos = test::windowsOf(QStringLiteral("TCompromissos"));
        QCOMPARE(compromissos.size(), 2);
        QVERIFY(compromissos[0]->isVisible() && compromissos[1]->isVisible());

        // A window no subsystem registered yet opens nothing.
        const int before = ui::topLevelWindowsNewestFirst().size();
        test::trigger(m, QStringLiteral("fornecedores"));
        test::trigger(m, QStringLiteral("contabilizacaoExames"));
        test::click(m, QStringLiteral("BtnVeiculos"));
        QCOMPARE(ui::topLevelWindowsNewestFirst().size(), before);
    }

    void parametersOpenOnceSiteSettingsAnewAndModal()
    {
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"));
        ui::ScriptedMessages msgs;
        test::ScriptedModals modals;
        // Clicking "fechar" ends each modal run, so both menu activations return and the second
        // dialog can be shown.
        modals.on(QStringLiteral("TConfig"), [](QDialog& d) { test::click(&d, QStringLiteral("fechar")); });
        TF_Menu* m = showMenuFor(1);
        test::trigger(m, QStringLiteral("parametrosGerais"));
        test::click(m, QStringLiteral("BtnParametros"));
        // The menu item and the button both open TParametros, yet only one instance exists.
        QCOMPARE(test::windowsOf(QStringLiteral("TParametros")).size(), 1);
        test::trigger(m, QStringLiteral("configuracaoUnidades"));
        test::trigger(m, QStringLiteral("configuracaoUnidades"));
        QCOMPARE(modals.shown(), (QStringList{"TConfig", "TConfig"}));
        test::CoreFixture::flushDeletes();
        // Each TConfig is deleted once its modal run ends; none remains after deferred deletes.
        QCOMPARE(test::windowsOf(QStringLiteral("TConfig")).size(), 0);
        QCOMPARE(msgs.texts(), QStringList());
    }

    void closeAllLeavesMainWindowAndStayOnTop()
    {
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"));
        auto& fm = ui::FormManager::instance();
        fm.registerForm(QStringLiteral("TConvenios"), [] { return new TConvenios; });
        fm.registerForm(QStringLiteral("TFrmAbout"), [] { return new TFrmAbout; });
        // A kept-hidden window that exists before the close-all action and must survive it.
        auto* cadAss = new TCadAss;  // hidden, kept
        TF_Menu* m = showMenuFor(1);
        test::trigger(m, QStringLiteral("convenios"));
        test::trigger(m, QStringLiteral("sobreSistema"));
        // QPointer turns null when its window is deleted, which is how the close-all result is
        // observed below.
        QPointer<QWidget> convenios = test::windowsOf(QStringLiteral("TConvenios")).value(0);
        QPointer<QWidget> about = test::windowsOf(QStringLiteral("TFrmAbout")).value(0);
        QVERIFY(convenios && about);

        test::trigger(m, QStringLiteral("fechaTodasJanelas"));
        test::CoreFixture::flushDeletes();
        QVERIFY(!convenios);
        // The close-all action is expected to call the hidden window's close handler once, while
        // the window itself remains.
        QCOMPARE(cadAss->closes, 1);  // its close handler ran; it stays, hidden
        QVERIFY(about && about->isVisible());
        QVERIFY(m->isVisible());
    }

    void calculator()
    {
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"));
        // The calculadora key gives the full command line; the recording launcher captures it as
        // one string instead of running it.
        m_fx->writeIni(QStringLiteral("[Vitaro]\nUnidade=2\ncalculadora=galculator --modo\n"));
        system::RecordingLauncher launcher;
        ui::ScriptedMessages msgs;
        TF_Menu* m = showMenuFor(1);
        test::trigger(m, QStringLiteral("calculadora"));
        QCOMPARE(launcher.commands, QStringList{"galculator --modo"});
        QCOMPARE(msgs.texts(), QStringList());
        // A calculator that cannot be started is reported.
        launcher.result = false;
        test::trigger(m, QStringLiteral("calculadora"));
        QCOMPARE(msgs.shown().size(), 1);
        QVERIFY(msgs.last().contains(QLatin1String("\"galculator --modo\"")));
        QVERIFY(msgs.last().contains(QLatin1String("Calculadora")));
    }

    void minimiseAndExit()
    {
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"));
        QPointer<TF_Menu> m = showMenuFor(1);
        test::click(m, QStringLiteral("BtnMinimizar"));
        QVERIFY(m->isMinimized());
        m->showMaximized();
        test::trigger(m, QStringLiteral("sair"));
        // Exit deletes the main window later, so deferred deletes run before both pointers are
        // checked for null.
        test::CoreFixture::flushDeletes();
        QVERIFY(!m);
        QVERIFY(!core::F_Menu);
    }

    void restoredWindowCannotBeMoved()
    {
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"));
        TF_Menu* m = showMenuFor(1);
        m->showNormal();
        m->move(120, 80);
        // The window is expected to be put back at the origin; QTRY_COMPARE retries because the
        // window system applies moves asynchronously.
        QTRY_COMPARE(m->pos(), QPoint(0, 0));
    }
};

VITARO_UI_TEST_MAIN(TstMenu)
#include "tst_menu.moc"
