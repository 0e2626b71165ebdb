// Site settings and general parameters against a real database: the site
// row that must exist before the site window closes, the record buttons,
// and the workstation's own settings in Vitaro.ini.

#include "core/Config.h"
#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "core/FParametros.h"
#include "core/F_Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TestSupport.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>

using namespace vitaro;
using core::TConfig;
using core::TParametros;

namespace {
// Error text the site window shows each time it refuses to close because the workstation's site
// code has no row in PADRAO; it is compared word for word, so any change to the window's wording
// must be copied here.
const QString kSemUnidade = QStringLiteral(
    "O Código atribuído a esta unidade não está cadastrado no sistema. Reajuste a configuração de unidade!!!");
// Confirmation asked when the window is closed while a row is still being inserted or edited.
const QString kSalvar = QStringLiteral("Salvar alterações ?");
// Confirmation asked before a site row is deleted; answering No leaves PADRAO untouched, as
// deleteAsksFirst checks.
const QString kExclusao = QStringLiteral("A exclusão pode afetar o funcionamento do sistema. Confirma a exclusão ?");
}  // namespace

// init builds a fresh workstation whose Vitaro.ini names site 2 while the database holds only site
// 1. Each test therefore starts with the workstation's own site missing unless it calls addSite(2,
// ...) itself. cleanup ends the workstation after every test.
class TstConfig : public QObject, test::CoreSuite {
    Q_OBJECT

    // The main window as after a login on this workstation (Unidade=2).
    void mainWindow()
    {
        // Messages and modals are scripted only while the menu is built. The TConfig handler
        // returns at once, so a TConfig dialog raised here cannot block the run. Each test then
        // installs its own ScriptedMessages and sees only what comes after.
        ui::ScriptedMessages quiet;
        test::ScriptedModals modals;
        modals.on(QStringLiteral("TConfig"), [](QDialog&) {});
        test::menuPrincipal();
    }

    // Windows are made with new and no parent. Tests hold them through QPointer, so once
    // flushDeletes has run, a null pointer proves the window was freed on close.
    TConfig* openConfig()
    {
        auto* w = new TConfig;
        w->show();
        return w;
    }
    TParametros* openParametros()
    {
        auto* w = new TParametros;
        w->show();
        return w;
    }
    // Code of the current row of the shared TBPadrao dataset, which the windows move as the user
    // browses.
    int currentSite() const { return data::Datacliente->TBPadrao->fieldByName("CODIGO")->asInteger(); }
    // Counts rows straight from the database rather than the cached dataset, so unposted changes
    // are not counted.
    int sites() { return m_fx->scalar("SELECT COUNT(*) FROM PADRAO").toInt(); }

private slots:
    void init()
    {
        // The workstation must be set up before anything else; on failure the fixture's error
        // string becomes the failure message.
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        // Names site 2 on purpose while only site 1 exists, so the missing-site check in TConfig
        // applies unless a test adds the row.
        m_fx->writeIni(QStringLiteral("[Vitaro]\nUnidade=2\n"));
        m_fx->addSite(1, QStringLiteral("Posto Norte"));
    }

    void cleanup() { encerra(); }

    // ----- TConfig

    void configRefusesToCloseUntilTheSiteExists()
    {
        mainWindow();
        ui::ScriptedMessages msgs;
        QPointer<TConfig> w = openConfig();
        // The label takes its code from Unidade in the ini, not from any database row.
        QCOMPARE(w->codigoDestaUnidade->text(), QStringLiteral("Código desta Unidade: 2"));
        // Both the fechar button and the title bar close are refused, and each refusal shows one
        // error. That is why two identical texts are expected.
        test::click(w, QStringLiteral("fechar"));
        QVERIFY(w->isVisible());
        w->close();  // the title bar's close box
        QVERIFY(w->isVisible());
        QCOMPARE(msgs.texts(), (QStringList{kSemUnidade, kSemUnidade}));
        QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Error);

        // EndNovo puts the window in insert mode: new, delete and the list stay locked until the
        // row is saved or cancelled.
        test::click(w, QStringLiteral("EndNovo"));
        QVERIFY(!w->linhaRegistro.novo->isEnabled() && !w->linhaRegistro.exclui->isEnabled() && !w->lista->isEnabled());
        QVERIFY(w->linhaRegistro.grava->isEnabled() && w->linhaRegistro.cancela->isEnabled());
        test::typeText(w, QStringLiteral("codigo"), QStringLiteral("2"));
        test::typeText(w, QStringLiteral("nome"), QStringLiteral("Posto Central"));
        test::pick(w, QStringLiteral("estado"), QStringLiteral("FN"));
        // Eight digits typed here are stored with the field's mask hyphen, so "12345678" becomes
        // "12345-678" in the query below.
        test::typeText(w, QStringLiteral("cep"), QStringLiteral("12345678"));
        test::click(w, QStringLiteral("EndGrava"));
        QVERIFY(w->linhaRegistro.novo->isEnabled() && w->lista->isEnabled() && !w->linhaRegistro.grava->isEnabled());
        QCOMPARE(m_fx->scalar("SELECT NOME FROM PADRAO WHERE CODIGO = 2").toString(), QStringLiteral("Posto Central"));
        QCOMPARE(m_fx->scalar("SELECT ESTADO FROM PADRAO WHERE CODIGO = 2").toString(), QStringLiteral("FN"));
        QCOMPARE(m_fx->scalar("SELECT CEP FROM PADRAO WHERE CODIGO = 2").toString(), QStringLiteral("12345-678"));

        // Moves the shared dataset off the workstation's row, so the test can check that closing
        // puts it back.
        data::Datacliente->TBPadrao->first();  // another row selected in the list
        test::click(w, QStringLiteral("fechar"));
        // Runs the pending deleteLater, so that the QPointer turns null if the window freed
        // itself.
        test::CoreFixture::flushDeletes();
        QVERIFY(!w);  // closed and freed
        // The only messages are the two from the refused closes; the successful close adds none.
        QCOMPARE(msgs.texts().size(), 2);
        QCOMPARE(currentSite(), 2);  // the workstation's row is current again
    }

    // With Yes the new site 2 is saved and the window closes. With No the insert is dropped, site
    // 2 is still missing and the close is refused.
    void closingWhileTypingAsksToSave_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Yes saves, then closes") << int(ui::MbYes) << true;
        QTest::newRow("No drops the row, then the code check refuses") << int(ui::MbNo) << false;
    }

    void closingWhileTypingAsksToSave()
    {
        QFETCH(int, answer);
        QFETCH(bool, saved);
        mainWindow();
        ui::ScriptedMessages msgs;
        QPointer<TConfig> w = openConfig();
        test::click(w, QStringLiteral("EndNovo"));
        test::typeText(w, QStringLiteral("codigo"), QStringLiteral("2"));
        // The answer is scripted before close, so the confirmation returns it at once instead of
        // waiting for a user.
        msgs.answer(answer);
        w->close();
        test::CoreFixture::flushDeletes();
        QCOMPARE(msgs.texts().first(), kSalvar);
        QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Confirmation);
        // Yes gives two rows (site 1 plus the new site 2), No leaves site 1 alone.
        QCOMPARE(sites(), saved ? 2 : 1);
        if (saved) {
            QVERIFY(!w);
            QCOMPARE(msgs.texts().size(), 1);
        } else {
            QVERIFY(w && w->isVisible());
            QCOMPARE(msgs.texts(), (QStringList{kSalvar, kSemUnidade}));
            // After No the insert is cancelled: the dataset is back in Browse and holds only site
            // 1.
            QCOMPARE(data::Datacliente->TBPadrao->state(), dataset::DataSetState::Browse);
            QCOMPARE(data::Datacliente->TBPadrao->recordCount(), 1);
        }
    }

    void deleteAsksFirst()
    {
        // Site 2 exists here, so the window opens on the workstation's row and its first close
        // would not be refused.
        m_fx->addSite(2, QStringLiteral("Posto Central"));
        mainWindow();
        ui::ScriptedMessages msgs;
        QPointer<TConfig> w = openConfig();
        QCOMPARE(currentSite(), 2);
        msgs.answer(ui::MbNo);
        // First attempt answered No: the question appears but nothing is deleted.
        test::click(w, QStringLiteral("EndExclui"));
        QCOMPARE(msgs.texts(), QStringList{kExclusao});
        QCOMPARE(sites(), 2);
        // Yes deletes, the workstation's own row included...
        msgs.answer(ui::MbYes);
        // Yes deletes the current row, which is the workstation's own site 2.
        test::click(w, QStringLiteral("EndExclui"));
        QCOMPARE(sites(), 1);
        QCOMPARE(m_fx->scalar("SELECT COUNT(*) FROM PADRAO WHERE CODIGO = 2").toInt(), 0);
        // ...and then the window no longer closes.
        msgs.clear();
        test::click(w, QStringLiteral("fechar"));
        QVERIFY(w->isVisible());
        QCOMPARE(msgs.texts(), QStringList{kSemUnidade});
    }

    void typingIntoARowSwitchesTheButtons()
    {
        // Site 2 exists, so the window opens on it and nothing else is pending.
        m_fx->addSite(2, QStringLiteral("Posto Central"));
        mainWindow();
        ui::ScriptedMessages msgs;
        QPointer<TConfig> w = openConfig();
        // With no edits yet, save and cancel are disabled.
        QVERIFY(!w->linhaRegistro.grava->isEnabled() && !w->linhaRegistro.cancela->isEnabled());
        // Typing into a field of the current row is enough to put it in edit mode.
        test::typeText(w, QStringLiteral("cidade"), QStringLiteral("Itajuba"));
        QVERIFY(w->linhaRegistro.grava->isEnabled() && w->linhaRegistro.cancela->isEnabled());
        QVERIFY(!w->linhaRegistro.novo->isEnabled() && !w->linhaRegistro.exclui->isEnabled() && !w->lista->isEnabled());
        test::click(w, QStringLiteral("EndCancela"));
        QVERIFY(w->linhaRegistro.novo->isEnabled() && w->lista->isEnabled());
        // Cancel discards the typed city, so the column is still NULL in the database.
        QCOMPARE(m_fx->scalar("SELECT CIDADE FROM PADRAO WHERE CODIGO = 2"), QVariant());
        QCOMPARE(msgs.texts(), QStringList());
    }

    // ----- TParametros

    void fontSizeKeptWithin5And50_data()
    {
        // "-" leaves the key out of the file altogether.
        QTest::addColumn<QString>("stored");  // TamanhoFonte in Vitaro.ini ("-" = missing)
        QTest::addColumn<QString>("typed");   // "" = nothing typed
        QTest::addColumn<int>("expected");
        // Missing or non-numeric values fall back to 8. Stored 99 is clamped to 50 and stored 2 to
        // 5. " " still counts as typed: trimmed to an empty entry, it ends at the lower bound 5.
        QTest::newRow("missing key") << "-" << "" << 8;
        QTest::newRow("stored 12") << "12" << "" << 12;
        QTest::newRow("stored above") << "99" << "" << 50;
        QTest::newRow("stored below") << "2" << "" << 5;
        QTest::newRow("stored not a number") << "grande" << "" << 8;
        QTest::newRow("typed above") << "12" << "70" << 50;
        QTest::newRow("typed below") << "12" << "3" << 5;
        QTest::newRow("typed within") << "12" << "33" << 33;
        QTest::newRow("typed nothing") << "12" << " " << 5;
    }

    void fontSizeKeptWithin5And50()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, expected);
        // Only rows with a stored value append a TamanhoFonte line to the site's ini text.
        m_fx->writeIni(test::Estacao::iniDaUnidade(
            false, stored == QLatin1String("-") ? QString() : QStringLiteral("TamanhoFonte=%1\n").arg(stored)));
        ui::ScriptedMessages msgs;
        QPointer<TParametros> w = openParametros();
        // Rows with an empty typed column only open the window; the check then shows the value as
        // loaded.
        if (!typed.isEmpty()) {
            test::typeText(w, QStringLiteral("tamanhoFonte"), typed.trimmed());
            // Leaving the field is what applies the clamp to a typed value.
            test::leave(w->tamanhoFonte);
        }
        QCOMPARE(w->tamanhoFonte->value(), expected);
        // Opening alone leaves nothing to save.
        if (typed.isEmpty()) QVERIFY(!w->GravaConsulta->isEnabled());
        else {
            test::click(w, QStringLiteral("GravaConsulta"));
            // The file receives the clamped value, not the typed one. The default 0 would show the
            // key was never written.
            QCOMPARE(system::IniFile(m_fx->iniPath()).readInteger("Vitaro", "TamanhoFonte", 0), expected);
        }
    }

    void workstationSettingsWrittenWithoutPostingTheSite()
    {
        // Section and key are lower case here, yet BasedeDados is read back below under "Vitaro",
        // so section lookups ignore case.
        m_fx->writeIni(QStringLiteral("[vitaro]\nunidade=1\nBasedeDados=/x/y.fdb\n"));
        ui::ScriptedMessages msgs;
        QPointer<TParametros> w = openParametros();
        QVERIFY(!w->imprimeMedicamento->isChecked());
        // The file has no ImprimeMedicamento or TamanhoFonte key, so the box starts unchecked and
        // the size at its default 8.
        QCOMPARE(w->tamanhoFonte->value(), 8);
        QVERIFY(!w->GravaConsulta->isEnabled() && w->lista->isEnabled());

        test::typeText(w, QStringLiteral("tamanhoFonte"), QStringLiteral("12"));
        // A change in a workstation field also locks the list until it is saved or cancelled.
        QVERIFY(w->GravaConsulta->isEnabled() && w->CancelaConsulta->isEnabled() && !w->lista->isEnabled());
        test::click(w, QStringLiteral("imprimeMedicamento"));
        test::click(w, QStringLiteral("GravaConsulta"));
        QVERIFY(!w->GravaConsulta->isEnabled() && w->lista->isEnabled());

        const system::IniFile ini(m_fx->iniPath());
        // The checkbox is written to the ini as "1".
        QCOMPARE(ini.readString("Vitaro", "ImprimeMedicamento"), QStringLiteral("1"));
        QCOMPARE(ini.readString("Vitaro", "TamanhoFonte"), QStringLiteral("12"));
        QCOMPARE(ini.readString("Vitaro", "BasedeDados"), QStringLiteral("/x/y.fdb"));  // other keys kept
        // Changes to workstation settings alone leave the site dataset in Browse, and no row gets
        // a photo folder.
        QCOMPARE(data::Datacliente->TBPadrao->state(), dataset::DataSetState::Browse);
        QCOMPARE(m_fx->scalar("SELECT COUNT(*) FROM PADRAO WHERE DIRETORIOFOTOS IS NOT NULL").toInt(), 0);

        // Cancel reads the file again.
        test::click(w, QStringLiteral("imprimeMedicamento"));
        test::typeText(w, QStringLiteral("tamanhoFonte"), QStringLiteral("20"));
        test::click(w, QStringLiteral("CancelaConsulta"));
        QVERIFY(w->imprimeMedicamento->isChecked());
        QCOMPARE(w->tamanhoFonte->value(), 12);
        QVERIFY(!w->GravaConsulta->isEnabled());
        QCOMPARE(msgs.texts(), QStringList());
    }

    // Only site 1 exists here, so the fields below edit that row.
    void siteSettingsPostedAtOnce()
    {
        ui::ScriptedMessages msgs;
        QPointer<TParametros> w = openParametros();
        test::typeText(w, QStringLiteral("diretorioFotos"), QStringLiteral("/srv/fotos"));
        QVERIFY(w->GravaConsulta->isEnabled() && !w->lista->isEnabled());
        test::click(w, QStringLiteral("autoIncremento"));
        test::typeText(w, QStringLiteral("diasAdvertencia"), QStringLiteral("30"));
        test::click(w, QStringLiteral("GravaConsulta"));
        QCOMPARE(m_fx->scalar("SELECT DIRETORIOFOTOS FROM PADRAO WHERE CODIGO = 1").toString(), QStringLiteral("/srv/fotos"));
        // In the database the checkbox is stored as 'Y', not the "1" used in the ini.
        QCOMPARE(m_fx->scalar("SELECT AUTOINCREMENTO FROM PADRAO WHERE CODIGO = 1").toString(), QStringLiteral("Y"));
        QCOMPARE(m_fx->scalar("SELECT DIASADVERTENCIA FROM PADRAO WHERE CODIGO = 1").toInt(), 30);
        QCOMPARE(msgs.texts(), QStringList());
    }

    void closingWithPendingChangesAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(ui::MbYes);
        QTest::newRow("No") << int(ui::MbNo);
    }

    void closingWithPendingChangesAsks()
    {
        QFETCH(int, answer);
        // Three sites, so row index 2 of the list is site 3, as the next check confirms.
        m_fx->addSite(2, QStringLiteral("Posto Central"));
        m_fx->addSite(3, QStringLiteral("Posto Sul"));
        mainWindow();
        ui::ScriptedMessages msgs;
        QPointer<TParametros> w = openParametros();
        // Another site selected in the list is the current row meanwhile.
        w->lista->selectRow(2);
        QCOMPARE(currentSite(), 3);
        // One change goes to the site row and one to the ini, yet a single confirmation covers
        // both.
        test::typeText(w, QStringLiteral("diretorioFotos"), QStringLiteral("/fotos/sul"));
        test::typeText(w, QStringLiteral("tamanhoFonte"), QStringLiteral("14"));
        msgs.answer(answer);
        test::click(w, QStringLiteral("fechar"));
        test::CoreFixture::flushDeletes();
        QVERIFY(!w);
        QCOMPARE(msgs.texts(), QStringList{kSalvar});
        const bool yes = answer == ui::MbYes;
        // Yes writes the folder to site 3, the row selected in the list, not to the workstation's
        // site 2; No leaves it NULL.
        QCOMPARE(m_fx->scalar("SELECT DIRETORIOFOTOS FROM PADRAO WHERE CODIGO = 3"),
                 yes ? QVariant(QStringLiteral("/fotos/sul")) : QVariant());
        // init's ini had no TamanhoFonte, so No leaves the key absent and Yes adds it.
        QCOMPARE(system::IniFile(m_fx->iniPath()).hasKey("Vitaro", "TamanhoFonte"), yes);
        // Closing returns the current row to the workstation's site.
        QCOMPARE(currentSite(), 2);
        QCOMPARE(data::Datacliente->TBPadrao->state(), dataset::DataSetState::Browse);
    }

    void unwritableConfigurationIsReported()
    {
        // The configuration's folder is a file: nothing can be written there.
        const QString notAFolder = m_fx->dir.path() + QStringLiteral("/arquivo");
        {
            QFile f(notAFolder);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Points the configuration at a path under that file, which cannot be written.
        system::setConfigFilePath(notAFolder + QStringLiteral("/Vitaro.ini"));
        ui::ScriptedMessages msgs;
        QPointer<TParametros> w = openParametros();
        test::typeText(w, QStringLiteral("tamanhoFonte"), QStringLiteral("12"));
        test::click(w, QStringLiteral("GravaConsulta"));
        // Exactly one error box, and its text names the path that failed.
        QCOMPARE(msgs.shown().size(), 1);
        QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Error);
        QVERIFY(msgs.last().contains(notAFolder));
        // Save stays enabled, so the user can try again.
        QVERIFY(w->GravaConsulta->isEnabled());  // not reported as saved
    }
};

VITARO_UI_TEST_MAIN(TstConfig)
#include "tst_config.moc"
