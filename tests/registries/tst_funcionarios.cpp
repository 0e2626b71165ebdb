// The staff register against a real database: the search box, the logged-in
// user given back when the window closes (and the end of the program when
// that row was deleted), new accounts with their rights and password,
// pending changes, photos, the e-mail link and input that must not reach
// the database wrongly.

#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "core/FCapFoto.h"
#include "registries/FFuncionarios.h"
#include "core/F_Menu.h"
#include "platform/system/Launcher.h"
#include "platform/ui/Messages.h"
#include "registries/Registries.h"
#include "core/Senha.h"
#include "platform/ui/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace vitaro;
using registries::TFuncionarios;

namespace {

// Message texts are compared whole, so any change to the window's wording must be made here too.
const QString kSalvar = QStringLiteral("Deseja salvar as alterações ?");
const QString kExcluir = QStringLiteral("Deseja excluir este registro ?");
const QString kExcluirFoto = QStringLiteral("Confirma a exclusão da fotografia ?");
// Shown as a warning when the row deleted is the logged-in user's; the main window then closes.
const QString kUsuarioExcluido = QStringLiteral("O usuário logado foi excluído, portanto, o sistema será fechado !!!");
// Names of the eight rights columns, read back one by one through coluna to check the Y/N flag.
const QStringList kDireitos = {"ADMINISTRADOR", "CADASTRO", "RELATORIOS", "VIAGENS",
                               "MEDICAMENTOS",  "EXAMES",   "CONSULTAS",  "ODONTO"};

// Types as test::typeText does, accented letters included (sent as key
// events carrying their text).
void digita(QWidget* root, const QString& name, const QString& text)
{
    // Empties the field through test::typeText first. Then each character is sent: ASCII as a key
    // click, others as a key event carrying only its text. "joão" sends j and o as keys, ã as
    // text, then o.
    test::typeText(root, name, QString());
    QWidget* w = test::findControl(root, name);
    for (const QChar c : text) {
        if (c.unicode() < 128) QTest::keyClick(w, char(c.unicode()));
        else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The staff dataset shared with the window; codigoAtual reads the row the window has current.
dataset::DataSet* func() { return data::Datacliente->TBFuncionarios; }
int codigoAtual() { return func()->fieldByName(QStringLiteral("CODIGO"))->asInteger(); }

}  // namespace

class TstFuncionarios : public QObject, test::CoreSuite {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_fotos;

    // Staff in the order the database returns them; ANA (1) logs in.
    void seed()
    {
        // Six members. "pedro alves" (7) and "Pedreira" (9) test case-insensitive prefix search,
        // and 12 and 14 test apostrophes and accents.
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"));
        m_fx->addUser(5, QStringLiteral("PAULO"), QStringLiteral("x"));
        m_fx->addUser(7, QStringLiteral("pedro alves"), QStringLiteral("x"));
        m_fx->addUser(9, QStringLiteral("Pedreira"), QStringLiteral("x"));
        m_fx->addUser(12, QStringLiteral("JOÃO D'ÁVILA"), QStringLiteral("x"));
        m_fx->addUser(14, QStringLiteral("O'NEIL"), QStringLiteral("x"));
        // ANA's address and COR 4 are what emailLink and rightsOfAnExistingMember expect to find.
        m_fx->exec(QStringLiteral("UPDATE FUNCIONARIOS SET EMAIL = 'ana@posto.br', COR = 4 WHERE CODIGO = 1"));
        // The generator stands at 19, so the next member saved gets code 20, as the new-account
        // and photo tests expect.
        m_fx->exec(QStringLiteral("SET GENERATOR GEN_FUNCIONARIOS TO 19"));
    }

    // The login leaves the staff dataset open on the user's row.
    static void login(int codigo)
    {
        // Closes and reopens the dataset on every row, then locates the user. The window therefore
        // opens on that row, as the menu test checks with code 1.
        func()->close();
        func()->setCommandText(QStringLiteral("SELECT * FROM FUNCIONARIOS"));
        func()->open();
        // QVERIFY in a void helper only leaves the helper; QTest still records the failure.
        QVERIFY(func()->locate(QStringLiteral("CODIGO"), codigo));
    }

    // The main window, shown for ANA at site 1.
    void mostraMenu()
    {
        m_fx->writeIni(test::Estacao::iniDaUnidade());
        test::menuPrincipal();
    }

    static TFuncionarios* abre()
    {
        // No parent is set; tests that check destruction hold the window in a QPointer.
        auto* w = new TFuncionarios;
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        return w;
    }

    QVariant coluna(int codigo, const QString& col)
    {
        // The column name goes into the text, so an expression such as "NOME || ' ' || FUNCAO"
        // works; only the code is bound.
        return m_fx->scalar(QStringLiteral("SELECT %1 FROM FUNCIONARIOS WHERE CODIGO = ?").arg(col), {codigo});
    }

    static void picture(const QString& path)
    {
        // A 4×4 red image; QImage::save takes the format from the file's suffix, so the same call
        // writes .bmp and .jpg.
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY2(img.save(path), qPrintable(path));
    }

private slots:
    void initTestCase() { registries::registraJanelas(); }

    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        // The photo folder fits DIRETORIOFOTOS (30 characters).
        m_fotos = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/vff-XXXXXX"));
        QVERIFY(m_fotos->isValid());
        // The site row stores the photo folder, and TBPadrao is opened so the window can read it.
        m_fx->exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, DIRETORIOFOTOS) VALUES (1, 'Posto', ?)"),
                   {m_fotos->path()});
        data::Datacliente->TBPadrao->open();
        seed();
        // The login comes after seeding, so reopening the dataset sees all six members and locates
        // ANA.
        login(1);
    }

    void cleanup()
    {
        encerra();
        // The temporary folder goes after encerra closes the workstation.
        m_fotos.reset();
    }

    // ------------------------------------------------------------ opening

    void menuOpensANewModalWindowEachTime()
    {
        ui::ScriptedMessages msgs;
        mostraMenu();
        test::ScriptedModals modals;
        QList<QPointer<QWidget>> vistas;
        // Runs for each TFuncionarios dialog: it records the dialog, checks the opening state and
        // closes it through Sair.
        modals.on(QStringLiteral("TFuncionarios"), [&](QDialog& d) {
            vistas << &d;
            // The window starts on the logged-in user's row.
            QCOMPARE(d.windowTitle(), QStringLiteral("Cadastro de Funcionários"));
            QCOMPARE(codigoAtual(), 1);
            QVERIFY(test::find<QRadioButton>(&d, "pesquisaCodigo")->isChecked());
            QCOMPARE(d.focusWidget(), test::findControl(&d, "textoPesquisa"));
            test::click(&d, QStringLiteral("Sair"));
        });
        // Two ways into the register, the menu action and the button; each must open its own modal
        // window.
        test::trigger(core::F_Menu, QStringLiteral("funcionarios"));
        test::click(core::F_Menu, QStringLiteral("BtnFuncionarios"));
        QCOMPARE(modals.shown(), (QStringList{"TFuncionarios", "TFuncionarios"}));
        QCOMPARE(vistas.size(), 2);
        QVERIFY(vistas[0] != vistas[1]);
        // flushDeletes runs the pending deletions; both pointers are then null, so neither window
        // outlived its close.
        test::CoreFixture::flushDeletes();
        QVERIFY(!vistas[0] && !vistas[1]);
    }

    // ------------------------------------------------------------ search box

    void searchBox_data()
    {
        // The text typed, whether the code option ends up checked, and the code expected to be
        // current.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("codeChecked");
        QTest::addColumn<int>("codigo");
        QTest::newRow("code") << "12" << true << 12;
        // "ped" matches pedro alves (7) before Pedreira (9) regardless of case; "PEDRE" then
        // reaches 9 only.
        QTest::newRow("name in any case") << "ped" << false << 7;
        QTest::newRow("longer name") << "PEDRE" << false << 9;
        QTest::newRow("no match stays") << "zzz" << false << 1;
        // "9" finds Pedreira; "99" is no code: the row stays.
        QTest::newRow("code not there stays") << "99" << true << 9;
        QTest::newRow("apostrophe") << "o'n" << false << 14;
        QTest::newRow("apostrophe and accent") << "joão d'á" << false << 12;
        QTest::newRow("apostrophe only") << "'" << false << 1;
        // Quotes and semicolons are searched as text. The count check in searchBox shows no
        // statement inside them ran.
        QTest::newRow("quote and semicolon") << "x'; DELETE FROM FUNCIONARIOS; --" << false << 1;
    }

    void searchBox()
    {
        QFETCH(QString, text);
        QFETCH(bool, codeChecked);
        QFETCH(int, codigo);
        ui::ScriptedMessages msgs;
        TFuncionarios* w = abre();
        digita(w, QStringLiteral("textoPesquisa"), text);
        QCOMPARE(test::find<QRadioButton>(w, "pesquisaCodigo")->isChecked(), codeChecked);
        QCOMPARE(test::find<QRadioButton>(w, "pesquisaNome")->isChecked(), !codeChecked);
        QCOMPARE(codigoAtual(), codigo);
        // Six rows, as seeded: no typed text changed the table.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIOS")).toInt(), 6);
    }

    // ------------------------------------------------------------ closing

    void closingGivesTheLoggedInUserBack_data()
    {
        // Code of the member deleted in the window before closing; 0 deletes nobody.
        QTest::addColumn<int>("excluido");  // row deleted in the window, 0 none
        QTest::addColumn<bool>("encerra");
        QTest::newRow("browsing another member") << 0 << false;
        QTest::newRow("deleting another member") << 12 << false;
        QTest::newRow("deleting one's own row") << 1 << true;
    }

    void closingGivesTheLoggedInUserBack()
    {
        QFETCH(int, excluido);
        QFETCH(bool, encerra);
        mostraMenu();
        // Held weakly, so deletion of the main window can be seen afterwards.
        QPointer<core::TF_Menu> menu = core::F_Menu;
        ui::ScriptedMessages msgs;
        QPointer<TFuncionarios> w = abre();
        QCOMPARE(registries::CodigoUsuarioLogado, 1);
        if (excluido) {
            test::typeText(w, QStringLiteral("textoPesquisa"), QString::number(excluido));
            QCOMPARE(codigoAtual(), excluido);
            msgs.answer(ui::MbYes);
            test::click(w, QStringLiteral("Exclui"));
            // No row for that code, so the scalar is null.
            QVERIFY(coluna(excluido, QStringLiteral("NOME")).isNull());
        }
        // The window closes while standing on member 7, so the check at the end shows that closing
        // moves the dataset back to the logged-in user.
        test::typeText(w, QStringLiteral("textoPesquisa"), QStringLiteral("ped"));
        QCOMPARE(codigoAtual(), 7);
        test::click(w, QStringLiteral("Sair"));
        test::CoreFixture::flushDeletes();
        QVERIFY(!w);
        // The confirmation appears only when something was deleted, and the warning only when that
        // was the user's own row.
        QStringList esperadas;
        if (excluido) esperadas << kExcluir;
        if (encerra) esperadas << kUsuarioExcluido;
        QCOMPARE(msgs.texts(), esperadas);
        if (encerra) {
            QCOMPARE(msgs.shown().last().kind, ui::MsgKind::Warning);
            QVERIFY(!menu);  // the main window closed: the program ends
            QVERIFY(!core::F_Menu);
        } else {
            QVERIFY(menu && menu->isVisible());
            QCOMPARE(codigoAtual(), 1);
        }
    }

    void pendingChangeIsAskedAbout_data()
    {
        // true leaves through Sair; false clicks the search box. Both must ask about the unsaved
        // name.
        QTest::addColumn<bool>("closing");  // else the search box is entered
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("search box, Yes saves") << false << int(ui::MbYes) << "PAULO SOUZA";
        QTest::newRow("search box, No drops") << false << int(ui::MbNo) << "PAULO";
        QTest::newRow("closing, Yes saves") << true << int(ui::MbYes) << "PAULO SOUZA";
        QTest::newRow("closing, No drops") << true << int(ui::MbNo) << "PAULO";
    }

    void pendingChangeIsAskedAbout()
    {
        QFETCH(bool, closing);
        QFETCH(int, answer);
        QFETCH(QString, stored);
        ui::ScriptedMessages msgs;
        QPointer<TFuncionarios> w = abre();
        test::typeText(w, QStringLiteral("textoPesquisa"), QStringLiteral("5"));
        // Typing in the name field puts member 5 (PAULO) into editing.
        test::typeText(w, QStringLiteral("nome"), QStringLiteral("PAULO SOUZA"));
        // Editing: the list is disabled and greyed, Grava and Cancela on.
        QVERIFY(w->gradeFuncionarios->editingLook());
        QVERIFY(!w->gradeFuncionarios->isEnabled());
        QVERIFY(!w->linhaRegistro().novo->isEnabled() && w->linhaRegistro().grava->isEnabled());
        // The answer to kSalvar decides what is stored: Yes gives "PAULO SOUZA", No keeps "PAULO".
        msgs.answer(answer);
        if (closing) test::click(w, QStringLiteral("Sair"));
        else QTest::mouseClick(test::findControl(w, QStringLiteral("textoPesquisa")), Qt::LeftButton);
        QCOMPARE(msgs.texts(), QStringList{kSalvar});
        QCOMPARE(coluna(5, QStringLiteral("NOME")).toString(), stored);
        if (!closing) {
            QVERIFY(!w->gradeFuncionarios->editingLook());
            QVERIFY(w->linhaRegistro().novo->isEnabled() && !w->linhaRegistro().grava->isEnabled());
        }
    }

    // ------------------------------------------------------------ new account

    void newAccountRightsAndPassword_data()
    {
        // Buttons clicked before saving, and the flag then expected in every rights column.
        QTest::addColumn<QStringList>("botoes");
        QTest::addColumn<QString>("flag");
        // A new account starts with every right denied.
        QTest::newRow("nothing ticked") << QStringList{} << "N";
        QTest::newRow("Marca Todos") << QStringList{"marcarTodos"} << "Y";
        QTest::newRow("Marca then Desmarca") << QStringList{"marcarTodos", "desmarcarTodos"} << "N";
    }

    void newAccountRightsAndPassword()
    {
        QFETCH(QStringList, botoes);
        QFETCH(QString, flag);
        ui::ScriptedMessages msgs;
        test::ScriptedModals modals;
        // Types the same password twice and confirms, so the dialog accepts it.
        modals.on(QStringLiteral("TCadSenha"), [](QDialog& d) {
            test::typeText(&d, QStringLiteral("senha"), QStringLiteral("segredo"));
            test::typeText(&d, QStringLiteral("confirmacao"), QStringLiteral("segredo"));
            test::click(&d, QStringLiteral("ok"));
        });
        TFuncionarios* w = abre();
        // The password field opens only for a new member.
        QVERIFY(!w->senha->isEnabled());
        const QStringList lista = test::gridRows(w->gradeFuncionarios);
        QVERIFY(!lista.isEmpty());
        test::click(w, QStringLiteral("Novo"));
        QVERIFY(w->senha->isEnabled());
        QVERIFY(w->gradeFuncionarios->editingLook());
        // The staff listed stay while the new member is typed, after them.
        const QStringList digitando = test::gridRows(w->gradeFuncionarios);
        // The existing rows come first unchanged, and the new one is last and current: with six
        // listed, row 6.
        QCOMPARE(digitando.mid(0, lista.size()), lista);
        QCOMPARE(digitando.size(), lista.size() + 1);
        QCOMPARE(w->gradeFuncionarios->currentIndex().row(), lista.size());
        QCOMPARE(w->focusWidget(), test::findControl(w, "nome"));
        for (const char* direito : {"administrador", "cadastro", "relatorios", "viagens", "medicamentos", "exames",
                                    "consultas", "odonto"})
            QVERIFY(!test::find<ui::DBCheckBox>(w, QString::fromLatin1(direito))->isChecked());
        digita(w, QStringLiteral("nome"), QStringLiteral("MARIA D'ÁGUA"));
        for (const QString& b : botoes) test::click(w, b);

        // Entering the password field opens the password dialog, then the
        // expiry date has the focus.
        w->senha->setFocus(Qt::TabFocusReason);
        QCOMPARE(modals.shown(), QStringList{"TCadSenha"});
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->expiracao));

        test::click(w, QStringLiteral("Grava"));
        QCOMPARE(msgs.texts(), QStringList{});
        const int novo = m_fx->scalar(QStringLiteral("SELECT MAX(CODIGO) FROM FUNCIONARIOS")).toInt();
        // 20, the generator value after the 19 set in seed.
        QCOMPARE(novo, 20);
        QCOMPARE(codigoAtual(), novo);  // the new member is current
        QCOMPARE(coluna(novo, QStringLiteral("NOME")).toString(), QStringLiteral("MARIA D'ÁGUA"));
        for (const QString& f : kDireitos) QCOMPARE(coluna(novo, f).toString(), flag);
        // The stored SENHA is checked through senha::confere against "segredo", not compared as
        // text.
        QVERIFY(core::senha::confere(coluna(novo, QStringLiteral("SENHA")).toString(), QStringLiteral("segredo")));
        QVERIFY(!w->senha->isEnabled());
        QVERIFY(!w->gradeFuncionarios->editingLook());
        // The saved member stays in the list, one row more than before Novo.
        QCOMPARE(test::gridRows(w->gradeFuncionarios).size(), lista.size() + 1);
    }

    // Novo then Grava without a name saves nobody: the message names the
    // field and the member stays being entered, the password field still
    // open; named, he is saved.
    void aNewMemberNeedsAName()
    {
        ui::ScriptedMessages msgs;
        TFuncionarios* w = abre();
        test::click(w, QStringLiteral("Novo"));
        // Only the function is filled, so the save must stop on the empty name.
        test::typeText(w, QStringLiteral("funcao"), QStringLiteral("ENFERMEIRA"));
        test::click(w, QStringLiteral("Grava"));
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("O campo 'Nome' deve ser preenchido.")});
        // Still in Insert after the refusal, so what was typed remains on screen.
        QCOMPARE(func()->state(), dataset::DataSetState::Insert);
        QCOMPARE(test::find<QLineEdit>(w, QStringLiteral("funcao"))->text(), QStringLiteral("ENFERMEIRA"));
        QVERIFY(w->senha->isEnabled());
        QVERIFY(w->gradeFuncionarios->editingLook());
        // Still six rows: the failed save stored nothing.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIOS")).toInt(), 6);

        msgs.clear();
        digita(w, QStringLiteral("nome"), QStringLiteral("LUZIA"));
        test::click(w, QStringLiteral("Grava"));
        QCOMPARE(msgs.texts(), QStringList());
        // The member saved after the refusal still gets code 20.
        QCOMPARE(coluna(20, QStringLiteral("NOME || ' ' || FUNCAO")).toString(), QStringLiteral("LUZIA ENFERMEIRA"));
    }

    // Somebody must be able to open this register: the last member with the
    // right to it (Administrador) is neither deleted nor stripped of it, by
    // this window or any other way; once another member has it, he may be.
    void theLastAdministratorStays_data() { test::Estacao::localERemoto(); }
    void theLastAdministratorStays()
    {
        QFETCH(bool, remoto);
        // Exact refusal texts for a delete and for an edit; apagar is expected again later for
        // PAULO.
        const QString apagar = QStringLiteral(
            "Erro ao apagar o registro!!! \r\nAnote a mensagem abaixo e a envie para a Corvel:\r\nEste funcionário é o "
            "último com acesso ao cadastro de funcionários (Administrador) e não pode ser excluído. Marque "
            "Administrador em outro funcionário antes de excluí-lo.");
        const QString editar = QStringLiteral(
            "Erro ao editar o registro!!! \r\nAnote a mensagem abaixo e a envie para a Corvel:\r\nEste funcionário é o "
            "último com acesso ao cadastro de funcionários e não pode deixar de ser Administrador. Marque "
            "Administrador em outro funcionário antes.");
        // Only ANA is administrator, so she is the last one at the start.
        m_fx->exec(QStringLiteral("UPDATE FUNCIONARIOS SET ADMINISTRADOR = CASE WHEN CODIGO = 1 THEN 'Y' ELSE 'N' END"));
        // In the remote row the statements go through the server, and login runs again after the
        // switch.
        if (remoto) QVERIFY(m_fx->viaServidor(1));
        login(1);
        ui::ScriptedMessages msgs;
        TFuncionarios* w = abre();
        // The checkbox is looked up again on each use.
        auto administrador = [w] { return test::find<ui::DBCheckBox>(w, QStringLiteral("administrador")); };
        // Moves by typing a code and checks the row actually became current.
        auto vai = [w](int codigo) {
            test::typeText(w, QStringLiteral("textoPesquisa"), QString::number(codigo));
            QCOMPARE(codigoAtual(), codigo);
        };

        // ANA, the only administrator: her row stays.
        vai(1);
        msgs.answer(ui::MbYes);
        test::click(w, QStringLiteral("Exclui"));
        QCOMPARE(msgs.texts(), (QStringList{kExcluir, apagar}));
        QCOMPARE(coluna(1, QStringLiteral("NOME")).toString(), QStringLiteral("ANA"));
        QCOMPARE(codigoAtual(), 1);
        // Nor does she lose the right; the change stays on screen to be cancelled.
        msgs.clear();
        // Unticking and saving is refused: the dataset stays in Edit with the box unticked, the
        // database keeps Y, and Cancela restores the tick.
        test::click(administrador());
        test::click(w, QStringLiteral("Grava"));
        QCOMPARE(msgs.texts(), QStringList{editar});
        QCOMPARE(func()->state(), dataset::DataSetState::Edit);
        QVERIFY(!administrador()->isChecked());
        QCOMPARE(coluna(1, QStringLiteral("ADMINISTRADOR")).toString(), QStringLiteral("Y"));
        test::click(w, QStringLiteral("Cancela"));
        QVERIFY(administrador()->isChecked());

        // PAULO gets the right; then ANA may lose it, and PAULO is the last.
        msgs.clear();
        // The right is given to PAULO first, so removing it from ANA then passes with no message.
        vai(5);
        test::click(administrador());
        test::click(w, QStringLiteral("Grava"));
        vai(1);
        test::click(administrador());
        test::click(w, QStringLiteral("Grava"));
        QCOMPARE(msgs.texts(), QStringList());
        QCOMPARE(coluna(1, QStringLiteral("ADMINISTRADOR")).toString(), QStringLiteral("N"));
        QCOMPARE(coluna(5, QStringLiteral("ADMINISTRADOR")).toString(), QStringLiteral("Y"));
        // PAULO is now the only administrator, so his delete is refused as ANA's was.
        vai(5);
        msgs.answer(ui::MbYes);
        test::click(w, QStringLiteral("Exclui"));
        QCOMPARE(msgs.texts(), (QStringList{kExcluir, apagar}));
        QCOMPARE(coluna(5, QStringLiteral("NOME")).toString(), QStringLiteral("PAULO"));
        // Nor by a statement of its own.
        QVERIFY_THROWS_EXCEPTION(firebird::Error, m_fx->exec(QStringLiteral("DELETE FROM FUNCIONARIOS")));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIOS")).toInt(), 6);
    }

    void rightsOfAnExistingMember()
    {
        ui::ScriptedMessages msgs;
        TFuncionarios* w = abre();
        test::typeText(w, QStringLiteral("textoPesquisa"), QStringLiteral("9"));
        test::click(w, QStringLiteral("marcarTodos"));
        QVERIFY(w->linhaRegistro().grava->isEnabled());
        QVERIFY(coluna(9, QStringLiteral("ODONTO")).isNull());  // nothing saved before Grava
        // The test expects picking Vermelho to store COR 9.
        test::pick(w, QStringLiteral("caixaCor"), QStringLiteral("Vermelho"));
        test::click(w, QStringLiteral("Grava"));
        for (const QString& f : kDireitos) QCOMPARE(coluna(9, f).toString(), QStringLiteral("Y"));
        QCOMPARE(coluna(9, QStringLiteral("COR")).toInt(), 9);
        // The colour box follows the current row.
        test::typeText(w, QStringLiteral("textoPesquisa"), QStringLiteral("1"));
        // ANA's COR 4 from seed shows as index 4 once she is current.
        QCOMPARE(w->caixaCor->currentIndex(), 4);
    }

    // ------------------------------------------------------------ photos

    void photoBmpBeforeJpg()
    {
        // The F000007 files are the photos of member 7. nada.bmp is what the window shows when a
        // member has none.
        const QString bmp = m_fotos->filePath(QStringLiteral("F000007.bmp"));
        const QString jpg = m_fotos->filePath(QStringLiteral("F000007.jpg"));
        const QString nada = m_fotos->filePath(QStringLiteral("nada.bmp"));
        picture(bmp);
        picture(jpg);
        picture(nada);
        ui::ScriptedMessages msgs;
        system::RecordingLauncher launcher;
        TFuncionarios* w = abre();
        // ANA has no file, so nada.bmp is shown and only buscaFoto is enabled.
        QCOMPARE(w->fotoMostrada(), nada);
        QVERIFY(w->buscaFoto->isEnabled() && !w->editaFoto->isEnabled() && !w->excluiFoto->isEnabled());

        test::typeText(w, QStringLiteral("textoPesquisa"), QStringLiteral("7"));
        // With both files present, the .bmp is the one shown.
        QCOMPARE(w->fotoMostrada(), bmp);
        QVERIFY(!w->buscaFoto->isEnabled() && w->editaFoto->isEnabled() && w->excluiFoto->isEnabled());
        test::click(w, QStringLiteral("editaFoto"));
        // editaFoto opens the file through the launcher, which records the URL instead of starting
        // a program.
        QCOMPARE(launcher.urls, QVector<QUrl>{QUrl::fromLocalFile(bmp)});

        // Deleting takes the ".bmp"; the ".jpg" shows at the next visit.
        msgs.answer(ui::MbYes);
        // After Yes, only the .bmp is removed; the display falls back to nada.bmp until the row is
        // visited again.
        test::click(w, QStringLiteral("excluiFoto"));
        QCOMPARE(msgs.texts(), QStringList{kExcluirFoto});
        QVERIFY(!QFile::exists(bmp) && QFile::exists(jpg));
        QCOMPARE(w->fotoMostrada(), nada);
        QVERIFY(w->buscaFoto->isEnabled() && !w->editaFoto->isEnabled());
        // Going to member 1 and back reloads the photo, which is now the .jpg.
        test::typeText(w, QStringLiteral("textoPesquisa"), QStringLiteral("1"));
        test::typeText(w, QStringLiteral("textoPesquisa"), QStringLiteral("7"));
        QCOMPARE(w->fotoMostrada(), jpg);

        // A dismissed question deletes nothing.
        test::click(w, QStringLiteral("excluiFoto"));
        QVERIFY(QFile::exists(jpg));
    }

    void photoActionsWaitForACode()
    {
        ui::ScriptedMessages msgs;
        picture(m_fotos->filePath(QStringLiteral("nada.bmp")));
        test::ScriptedModals modals;
        // The handler does nothing; only the opening of the capture dialog is checked.
        modals.on(QStringLiteral("TCapFoto"), [](QDialog&) {});
        TFuncionarios* w = abre();
        test::click(w, QStringLiteral("Novo"));
        // During Novo the member has no code yet, so all three photo buttons are off.
        QVERIFY(!w->buscaFoto->isEnabled() && !w->editaFoto->isEnabled() && !w->excluiFoto->isEnabled());
        test::typeText(w, QStringLiteral("nome"), QStringLiteral("NOVATO"));
        test::click(w, QStringLiteral("Grava"));
        // Once saved with code 20, buscaFoto turns on.
        QCOMPARE(codigoAtual(), 20);
        QVERIFY(w->buscaFoto->isEnabled());
        test::click(w, QStringLiteral("buscaFoto"));
        QCOMPARE(modals.shown(), QStringList{"TCapFoto"});
        // The test expects core::TipoFoto 3 once capture is opened from this window.
        QCOMPARE(core::TipoFoto, 3);
    }

    // ------------------------------------------------------------ e-mail and bad input

    void emailLink_data()
    {
        // The typed address, then the exact encoded mailto link. The link always carries the same
        // Subject.
        QTest::addColumn<QString>("typed");  // "" keeps ANA's address
        QTest::addColumn<QString>("link");
        QTest::newRow("stored address")
            << QString() << "mailto:ana@posto.br?Subject=Comunicado%20ao%20Funcion%C3%A1rio";
        QTest::newRow("blanks and accents")
            << "joão silva@posto.br" << "mailto:jo%C3%A3o%20silva@posto.br?Subject=Comunicado%20ao%20Funcion%C3%A1rio";
        // "?" and "=" in the typed address become %3F and %3D, so the link's only query part is
        // the Subject.
        QTest::newRow("no headers smuggled in")
            << "a@b.br?cc=c@d.br" << "mailto:a@b.br%3Fcc%3Dc@d.br?Subject=Comunicado%20ao%20Funcion%C3%A1rio";
    }

    void emailLink()
    {
        ui::ScriptedMessages msgs;
        QFETCH(QString, typed);
        QFETCH(QString, link);
        system::RecordingLauncher launcher;
        TFuncionarios* w = abre();
        QVERIFY(w->Endmail->isEnabled());  // ANA has an address
        // A typed address is saved first and stored exactly as typed.
        if (!typed.isEmpty()) {
            digita(w, QStringLiteral("email"), typed);
            test::click(w, QStringLiteral("Grava"));
            QCOMPARE(coluna(1, QStringLiteral("EMAIL")).toString(), typed);
        }
        test::click(w, QStringLiteral("Endmail"));
        QCOMPARE(launcher.urls.size(), 1);
        // Compared in encoded form, so blanks and accents must be percent-encoded as in the data.
        QCOMPARE(QString::fromLatin1(launcher.urls[0].toEncoded()), link);
        // Without a mail program a box says so.
        QVERIFY(msgs.texts().isEmpty());
        // A failed launch leads to a box that names the address, ANA's when nothing was typed.
        launcher.result = false;
        test::click(w, QStringLiteral("Endmail"));
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Não foi possível abrir uma mensagem para \"%1\": nenhum programa de e-mail foi encontrado neste computador. Instale ou configure um programa de e-mail para enviar mensagens.").arg(typed.isEmpty() ? QStringLiteral("ana@posto.br") : typed)});
        // Restores success for the rest of the test.
        launcher.result = true;
        // A member without an address: the button is off.
        test::typeText(w, QStringLiteral("textoPesquisa"), QStringLiteral("5"));
        QVERIFY(!w->Endmail->isEnabled());
    }

    void maskedFieldsKeepTheirFormat_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Digits beyond the mask are dropped. 1132345678999 fills (11)32345-6789, and the last 99
        // are lost.
        QTest::newRow("telephone longer than its mask") << "telefone" << "TELEFONE" << "1132345678999" << "(11)32345-6789";
        QTest::newRow("mobile longer than its mask") << "celular" << "CELULAR" << "11987654321000" << "(11)98765-4321";
        QTest::newRow("CPF longer than its mask") << "cpf" << "CPF" << "1234567890199" << "123.456.789-01";
        QTest::newRow("CEP") << "cep" << "CEP" << "12345678" << "12345-678";
        // An apostrophe in plain text is stored unchanged.
        QTest::newRow("apostrophe in a text") << "endereco" << "ENDERECO" << "R. D'Ajuda, 10" << "R. D'Ajuda, 10";
    }

    void maskedFieldsKeepTheirFormat()
    {
        QFETCH(QString, control);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        ui::ScriptedMessages msgs;
        TFuncionarios* w = abre();
        // Edits member 5 and saves with no message.
        test::typeText(w, QStringLiteral("textoPesquisa"), QStringLiteral("5"));
        test::typeText(w, control, typed);
        test::click(w, QStringLiteral("Grava"));
        QCOMPARE(msgs.texts(), QStringList{});
        QCOMPARE(coluna(5, column).toString(), stored);
    }
};

VITARO_UI_TEST_MAIN(TstFuncionarios)
#include "tst_funcionarios.moc"
