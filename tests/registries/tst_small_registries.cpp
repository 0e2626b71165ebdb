// The small registries against a real database: medicine classes, clinical
// staff, consultation types and referral places. How the menu opens them,
// the search box, saving and what follows it, closing with a change
// pending, the e-mail link and input that must not reach the database
// wrongly.

#include "platform/ui/Beep.h"
#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "registries/FCorpoClinico.h"
#include "registries/FLocalEncaminhamento.h"
#include "registries/FSecao.h"
#include "registries/FTipoConsultas.h"
#include "core/F_Menu.h"
#include "platform/system/Launcher.h"
#include "platform/ui/Messages.h"
#include "registries/Registries.h"
#include "platform/ui/TestSupport.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace vitaro;

namespace {

// The save question that clinical-staff and referral-place windows show when a change is pending;
// closingWithANewRowPending and enteringTheSearchBoxAsks expect it as the only message.
const QString kSalvar = QStringLiteral("Deseja salvar as alterações ?");

// Links one window class to its table, its name column and the object name of its dataset, so a
// data row needs only the class name to reach the right table and dataset.
struct Janela {
    const char* classe;
    const char* tabela;
    const char* nome;       // name column
    const char* dataset;    // the data module's dataset
};

// Four entries, one per window. seed, registrySearch_data and aRowNeedsItsName_data loop over this
// array, so an added entry seeds one more table and adds rows to those tests.
const Janela kJanelas[] = {
    {"TSecao", "CLASSES", "SECAO", "TBClasses"},
    {"TCorpoClinico", "CORPOCLINICO", "NOME", "TBCorpoClinico"},
    {"TTipoConsultas", "TIPOSDECONSULTAS", "NOME", "TBTipoConsulta"},
    {"TLocalEncaminhamento", "LOCAISENCAMINHAMENTOS", "NOME", "TBLocalEncaminhamento"},
};

// Types the text as test::typeText does, accented letters included (sent
// as key events carrying their text).
void digita(QWidget* root, const QString& objectName, const QString& text)
{
    // The empty text passed to test::typeText clears the control, so the typed text replaces what
    // the current row showed. emailLink relies on digita(w, "email", "") leaving the field empty.
    QWidget* control = test::findControl(root, objectName);
    test::typeText(control, QString());
    // Characters below 0x80 go through keyClicks. Any other character, such as the "á" in "ana
    // d'á", is sent as a single click event with Qt::Key_unknown that carries the character as its
    // text.
    for (const QChar c : text) {
        if (c.unicode() < 0x80) QTest::keyClicks(control, QString(c));
        else QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Searches kJanelas by class name. An unknown name throws std::runtime_error, so a misspelled
// class in a data row stops the test instead of reading another window's table.
const Janela& janela(const QString& classe)
{
    for (const Janela& j : kJanelas)
        if (classe == QLatin1String(j.classe)) return j;
    throw std::runtime_error("unknown window");
}

// Finds the dataset by object name among data::Datacliente's children. It is therefore the
// module's shared dataset, the same one typeWindowsShareTheirList reaches as TBTipoConsulta.
dataset::DataSet* dataSetOf(const QString& classe)
{
    return data::Datacliente->findChild<dataset::DataSet*>(QString::fromLatin1(janela(classe).dataset));
}

}  // namespace

// test::CoreSuite supplies m_fx, novaEstacao and encerra. init gives every test function, and
// every data row, a fresh station with the same seeded rows, and cleanup ends it.
class TstSmallRegistries : public QObject, test::CoreSuite {
    Q_OBJECT

    // The same four rows in every table, keys 3, 7, 12 and 15; the next
    // key given by the database is 20.
    void seed()
    {
        // Each table gets the same four names. "Ana d'Ávila" has an apostrophe and an accent.
        // PEDIATRIA, Pedro and pedra share a prefix in mixed case, which makes case-insensitive
        // search and Portuguese collation matter.
        for (const Janela& j : kJanelas) {
            // Only the table and column names are formatted into the SQL text. The values are
            // bound as parameters, so the apostrophe in "Ana d'Ávila" needs no quoting here.
            const QString insert = QStringLiteral("INSERT INTO %1 (CODIGO, %2) VALUES (?, ?)")
                                       .arg(QLatin1String(j.tabela), QLatin1String(j.nome));
            m_fx->exec(insert, {3, QStringLiteral("Ana d'Ávila")});
            m_fx->exec(insert, {7, QStringLiteral("PEDIATRIA")});
            m_fx->exec(insert, {12, QStringLiteral("Pedro")});
            m_fx->exec(insert, {15, QStringLiteral("pedra")});
            // The generator is named GEN_ plus the table name. Setting it to 19 makes the next
            // generated key 20, and the saving and masked-field tests look new rows up with CODIGO
            // = 20.
            m_fx->exec(QStringLiteral("SET GENERATOR GEN_%1 TO 19").arg(QLatin1String(j.tabela)));
        }
    }

    // Opens the window as the menu does.
    static QWidget* abre(const QString& classe)
    {
        // Windows registered as OneInstance come from chamaFormulario, which
        // menuAndToolbarOpenTheWindows shows hands back the window already open. Other windows get
        // a new instance each time, as two consultation-type windows prove.
        auto& fm = ui::FormManager::instance();
        QWidget* w = fm.opening(classe) == ui::Opening::OneInstance ? fm.chamaFormulario(classe) : fm.create(classe);
        // Only a window that is not yet visible is shown, so reopening a single-instance window
        // leaves it as it was.
        if (w && !w->isVisible()) w->show();
        return w;
    }

    // A record button of the window: "Dep" or "End" followed by the action.
    static QString botao(const QString& classe, const char* acao)
    {
        // Classes and consultation types name their record buttons with "Dep". Clinical staff and
        // referral places use "End". For example, botao("TCorpoClinico", "Grava") gives
        // "EndGrava".
        const bool dep = classe == "TSecao" || classe == "TTipoConsultas";
        return QLatin1String(dep ? "Dep" : "End") + QLatin1String(acao);
    }

    // Reads the current record of the dataset, so after a search or a save this value shows where
    // the window's cursor landed.
    static int codigo(dataset::DataSet* ds) { return ds->fieldByName(QStringLiteral("CODIGO"))->asInteger(); }
    static QString campo(dataset::DataSet* ds, const char* f) { return ds->fieldByName(QString::fromLatin1(f))->asString(); }
    // Counts rows in the database table itself, not in the dataset. It therefore shows only what
    // was really stored, never a pending insert.
    int linhas(const char* tabela)
    {
        return m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt();
    }

    // Every data function except emailLink_data starts with this column, and each test function
    // fetches "classe" first.
    static void addWindowColumn()
    {
        QTest::addColumn<QString>("classe");
    }

private slots:
    // Registration runs once for the whole run. It must come before any abre, which asks
    // FormManager for windows by class name.
    void initTestCase() { registries::registraJanelas(); }

    // QVERIFY2 reports the fixture's own error text if the station cannot be prepared. seed runs
    // only after the station exists.
    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        seed();
    }

    void cleanup() { encerra(); }

    // ------------------------------------------------------------ opening

    void menuAndToolbarOpenTheWindows()
    {
        // The main menu is read only after the station is set up as the central one, and the test
        // stops at once if that fails.
        QVERIFY(m_fx->postoCentral());
        core::TF_Menu* m = test::menuPrincipal();

        // Every item is triggered twice; the referral places open once from the menu and once from
        // the toolbar button. This lets the counts below tell reused windows from new ones.
        test::trigger(m, QStringLiteral("classes"));
        test::trigger(m, QStringLiteral("classes"));
        test::trigger(m, QStringLiteral("corpoClinico"));
        test::trigger(m, QStringLiteral("corpoClinico"));
        test::trigger(m, QStringLiteral("locaisEncaminhamento"));
        test::click(m, QStringLiteral("BtnLocaisEncaminhamentos"));
        test::trigger(m, QStringLiteral("tiposConsultas"));
        test::trigger(m, QStringLiteral("tiposConsultas"));
        QCOMPARE(test::windowsOf(QStringLiteral("TSecao")).size(), 1);
        QCOMPARE(test::windowsOf(QStringLiteral("TCorpoClinico")).size(), 1);
        QCOMPARE(test::windowsOf(QStringLiteral("TLocalEncaminhamento")).size(), 1);
        // Consultation types are not single-instance, so two triggers give two windows, while the
        // other three stay at one.
        QCOMPARE(test::windowsOf(QStringLiteral("TTipoConsultas")).size(), 2);
        // The registries globals point at the open window, and for consultation types at the first
        // one opened.
        QCOMPARE(registries::Secao, test::windowsOf(QStringLiteral("TSecao")).first());
        QCOMPARE(registries::LocalEncaminhamento, test::windowsOf(QStringLiteral("TLocalEncaminhamento")).first());
        QCOMPARE(registries::TipoConsultas, test::windowsOf(QStringLiteral("TTipoConsultas")).first());
        for (const char* c : {"TSecao", "TCorpoClinico", "TLocalEncaminhamento", "TTipoConsultas"})
            for (QWidget* w : test::windowsOf(QString::fromLatin1(c))) QVERIFY(w->isVisible());
    }

    // An empty caption means the title is not checked, so only the referral-place title is
    // compared. Referral places start searching by name; the other three start by code.
    void openingState_data()
    {
        addWindowColumn();
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("codeChecked");
        for (const char* c : {"TSecao", "TCorpoClinico", "TTipoConsultas"})
            QTest::newRow(c) << c << QString() << true;
        QTest::newRow("TLocalEncaminhamento")
            << "TLocalEncaminhamento" << QStringLiteral("Cadastro de locais para encaminhamentos") << false;
    }

    void openingState()
    {
        QFETCH(QString, classe);
        QFETCH(QString, caption);
        QFETCH(bool, codeChecked);
        QWidget* w = abre(classe);
        QVERIFY(w);
        if (!caption.isEmpty()) QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(test::find<QRadioButton>(w, "pesquisaCodigo")->isChecked(), codeChecked);
        QCOMPARE(test::find<QRadioButton>(w, "pesquisaNome")->isChecked(), !codeChecked);
        // Opening puts the focus in the search box, whatever search mode is checked.
        QCOMPARE(w->focusWidget(), test::findControl(w, "textoPesquisa"));
        dataset::DataSet* ds = dataSetOf(classe);
        QVERIFY(ds->isActive());
        QCOMPARE(ds->recordCount(), 4);
        // The captions of enabled buttons are sorted on both sides, so the order of child widgets
        // does not matter. Dep windows use captions without accelerators; End windows use "&"
        // captions.
        const QList<QPushButton*> buttons = w->findChildren<QPushButton*>();
        QStringList enabled;
        for (QPushButton* b : buttons)
            if (b->isEnabled()) enabled << b->text();
        enabled.sort();
        QStringList expected = classe == "TSecao" || classe == "TTipoConsultas"
                                   ? QStringList{"&Fechar", "Exclui", "Novo"}
                                   : QStringList{"&Exclui", "&Novo", "&Sair"};
        expected.sort();
        // The first clinician has no e-mail: "Envia E-&mail" stays disabled.
        QCOMPARE(enabled, expected);
        // Closing closes the dataset.
        QPointer<QWidget> guard = w;
        // Closing has to deactivate the shared dataset. flushDeletes then runs deferred deletions,
        // and the null QPointer shows the window was deleted, not merely hidden.
        w->close();
        QVERIFY(!ds->isActive());
        test::CoreFixture::flushDeletes();
        QVERIFY(!guard);
    }

    // ------------------------------------------------------------ search box

    void registrySearch_data()
    {
        addWindowColumn();
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("codeChecked");
        QTest::addColumn<int>("code");
        // Every window starts on code 15 (picked in the list), so each case
        // shows where the search went, or that it stayed.
        for (const Janela& j : kJanelas) {
            const QString c = QString::fromLatin1(j.classe);
            // The radio column is the mode expected after typing, not at opening. Referral places
            // open on name, yet "12" must leave the code button checked, so typing digits switches
            // to code and text switches to name.
            QTest::newRow(qPrintable(c + " 12")) << c << "12" << true << 12;
            // The first row beginning with "Ped" in any case, in the list's
            // order: code order, or name order for the types (PEDIATRIA
            // comes first either way).
            QTest::newRow(qPrintable(c + " ped")) << c << "ped" << false << 7;
            // No name starts with "zzz" and no key is 99, so the cursor must stay on 15.
            QTest::newRow(qPrintable(c + " zzz stays")) << c << "zzz" << false << 15;
            QTest::newRow(qPrintable(c + " 99 stays")) << c << "99" << true << 15;
            // Matches "Ana d'Ávila" (code 3) only if the search ignores case and keeps the
            // apostrophe and the accent intact.
            QTest::newRow(qPrintable(c + " apostrophe")) << c << "ana d'á" << false << 3;
            // A lone apostrophe must neither move the cursor nor raise any message, which
            // registrySearch checks through the empty message list.
            QTest::newRow(qPrintable(c + " lone apostrophe")) << c << "'" << false << 15;
        }
    }

    void registrySearch()
    {
        QFETCH(QString, classe);
        QFETCH(QString, text);
        QFETCH(bool, codeChecked);
        QFETCH(int, code);
        // ScriptedMessages collects every message box the window raises. The final empty
        // comparison proves that no search produced an error.
        ui::ScriptedMessages msgs;
        QWidget* w = abre(classe);
        dataset::DataSet* ds = dataSetOf(classe);
        auto* grid = test::find<ui::DBGrid>(w, "lista");
        // Scans the dataset for the row whose CODIGO is 15 and selects it in the grid. The
        // QCOMPARE after the loop confirms that the selection moved the dataset's current record.
        for (int row = 0; row < ds->recordCount(); ++row)
            if (ds->valueAt(row, ds->fieldByName("CODIGO")->index()).toInt() == 15) grid->selectRow(row);
        QCOMPARE(codigo(ds), 15);
        digita(w, "textoPesquisa", text);
        QCOMPARE(test::find<QRadioButton>(w, "pesquisaCodigo")->isChecked(), codeChecked);
        QCOMPARE(test::find<QRadioButton>(w, "pesquisaNome")->isChecked(), !codeChecked);
        QCOMPARE(codigo(ds), code);
        QCOMPARE(msgs.texts(), QStringList());
    }

    // ------------------------------------------------------------ saving

    // After a new row is saved the list is read again and its last row is
    // current: the new row where the list is by code, the type last by
    // name where it is by name. Lists disabled while editing where the
    // window says so.
    void savingANewRow_data()
    {
        addWindowColumn();
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("gridDisabledWhileEditing");
        // Accents and apostrophes in these names check that the saved text reaches the database
        // exactly as typed.
        QTest::newRow("class") << "TSecao" << "Antibióticos" << "Antibióticos" << false;
        QTest::newRow("clinician") << "TCorpoClinico" << "Dra. D'Avila" << "Dra. D'Avila" << true;
        QTest::newRow("place") << "TLocalEncaminhamento" << "Hospital 'São José'" << "Hospital 'São José'" << true;
        // Sorts first, yet the type last by name is current afterwards (in
        // Portuguese order "pedra" comes before "Pedro", whatever the case).
        QTest::newRow("type sorting first") << "TTipoConsultas" << "Acupuntura" << "Pedro" << false;
        // "ultrassom" sorts after Pedro, so here the new row is both last and current.
        QTest::newRow("type sorting last") << "TTipoConsultas" << "ultrassom" << "ultrassom" << false;
    }

    void savingANewRow()
    {
        QFETCH(QString, classe);
        QFETCH(QString, nome);
        QFETCH(QString, current);
        QFETCH(bool, gridDisabledWhileEditing);
        const Janela& j = janela(classe);
        ui::ScriptedMessages msgs;
        QWidget* w = abre(classe);
        dataset::DataSet* ds = dataSetOf(classe);
        const QString novo = botao(classe, "Novo");
        const QString grava = botao(classe, "Grava");
        const QString cancela = botao(classe, "Cancela");
        auto* grid = test::find<ui::DBGrid>(w, "lista");

        test::click(w, novo);
        // Novo puts the focus in the name box, ready for typing.
        QCOMPARE(w->focusWidget(), test::findControl(w, "nome"));
        digita(w, "nome", nome);
        QVERIFY(test::find<QPushButton>(w, grava)->isEnabled());
        QVERIFY(test::find<QPushButton>(w, cancela)->isEnabled());
        QVERIFY(!test::find<QPushButton>(w, novo)->isEnabled());
        // Clinical staff and referral places disable the grid and give it the editing look while a
        // row is edited; classes and types do neither.
        QCOMPARE(!grid->isEnabled(), gridDisabledWhileEditing);
        QCOMPARE(grid->editingLook(), gridDisabledWhileEditing);

        // After Grava the window leaves editing: the grid comes back, Novo is enabled again and
        // Grava is disabled.
        test::click(w, grava);
        QVERIFY(grid->isEnabled());
        QVERIFY(!grid->editingLook());
        QVERIFY(test::find<QPushButton>(w, novo)->isEnabled());
        QVERIFY(!test::find<QPushButton>(w, grava)->isEnabled());
        QCOMPARE(campo(ds, j.nome), current);
        // Four seeded rows plus the new one give five, which also shows the list was read again.
        QCOMPARE(ds->recordCount(), 5);
        // The new row took generator key 20 and holds the name exactly as typed.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE CODIGO = 20")
                                  .arg(QLatin1String(j.nome), QLatin1String(j.tabela)))
                     .toString(),
                 nome);
        QCOMPARE(msgs.texts(), QStringList());
    }

    // Novo then Grava without a name (nothing typed, or blanks only) saves
    // nothing: the message names the field, the row stays in editing with
    // what was typed, and once named it is saved.
    void aRowNeedsItsName_data()
    {
        addWindowColumn();
        QTest::addColumn<QString>("digitado");
        for (const Janela& j : kJanelas) {
            // addRow builds the row name from the format, giving one row with nothing typed and
            // one with three blanks for each window.
            QTest::addRow("%s, nothing typed", j.classe) << QString::fromLatin1(j.classe) << QString();
            QTest::addRow("%s, blanks", j.classe) << QString::fromLatin1(j.classe) << QStringLiteral("   ");
        }
    }

    void aRowNeedsItsName()
    {
        QFETCH(QString, classe);
        QFETCH(QString, digitado);
        const Janela& j = janela(classe);
        ui::ScriptedMessages msgs;
        QWidget* w = abre(classe);
        dataset::DataSet* ds = dataSetOf(classe);
        const QString grava = botao(classe, "Grava");
        test::click(w, botao(classe, "Novo"));
        // In the empty case the name box is never touched, so Grava meets the field exactly as
        // Novo left it.
        if (!digitado.isEmpty()) digita(w, "nome", digitado);
        test::click(w, grava);
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("O campo 'Nome' deve ser preenchido.")});
        // The refused Grava keeps the dataset in Insert, leaves the blanks visible in the box and
        // keeps Grava enabled, so the user can simply correct the name.
        QCOMPARE(ds->state(), dataset::DataSetState::Insert);
        QCOMPARE(test::find<QLineEdit>(w, "nome")->text(), digitado);
        QVERIFY(test::find<QPushButton>(w, grava)->isEnabled());
        // Nothing reached the table: only the four seeded rows remain.
        QCOMPARE(linhas(j.tabela), 4);

        // The messages are cleared so the next check covers only the second Grava. The saved row
        // must then be the one with key 20, as if the refused attempt had never happened.
        msgs.clear();
        digita(w, "nome", "Com nome");
        test::click(w, grava);
        QCOMPARE(msgs.texts(), QStringList());
        QVERIFY(!ds->isEditing());
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE CODIGO = 20")
                                  .arg(QLatin1String(j.nome), QLatin1String(j.tabela)))
                     .toString(),
                 QStringLiteral("Com nome"));
    }

    // Deleting asks first; the answers that delete differ by window.
    void deleting_data()
    {
        addWindowColumn();
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        // Only the class window beeps, once, before asking. The other windows ask silently.
        QTest::addColumn<int>("beeps");  // before the question
        QTest::newRow("class yes") << "TSecao" << "Deseja excluir esta seção ?" << int(ui::MbYes) << true << 1;
        QTest::newRow("class no") << "TSecao" << "Deseja excluir esta seção ?" << int(ui::MbNo) << false << 1;
        QTest::newRow("type yes") << "TTipoConsultas" << "Confirma a exclusão ?" << int(ui::MbYes) << true << 0;
        QTest::newRow("clinician yes") << "TCorpoClinico" << "Confirma a exclusão?" << int(ui::MbYes) << true << 0;
        QTest::newRow("clinician no") << "TCorpoClinico" << "Confirma a exclusão?" << int(ui::MbNo) << false << 0;
        QTest::newRow("place yes") << "TLocalEncaminhamento" << "Deseja excluir esta empresa ?" << int(ui::MbYes)
                                   << true << 0;
        QTest::newRow("place no") << "TLocalEncaminhamento" << "Deseja excluir esta empresa ?" << int(ui::MbNo)
                                  << false << 0;
    }

    void deleting()
    {
        QFETCH(QString, classe);
        QFETCH(QString, prompt);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        QFETCH(int, beeps);
        const Janela& j = janela(classe);
        ui::ScriptedMessages msgs;
        ui::BeepCounter beeped;
        // The answer is scripted before the window opens, so the confirmation raised by Exclui
        // receives it.
        msgs.answer(answer);
        QWidget* w = abre(classe);
        // Typing "12" makes row 12 current in every window, because digits switch the search to
        // code. Exclui therefore targets that row.
        digita(w, "textoPesquisa", "12");
        const bool dep = classe == "TSecao" || classe == "TTipoConsultas";
        test::click(w, QLatin1String(dep ? "DepExclui" : "EndExclui"));
        QCOMPARE(msgs.texts(), QStringList{prompt});
        // The question must be raised as a confirmation, not as plain information.
        QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Confirmation);
        QCOMPARE(beeped.count(), beeps);
        // Row 12 is counted in the table itself, so the result shows whether the delete was really
        // sent to the database.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGO = 12").arg(QLatin1String(j.tabela)))
                     .toInt(),
                 deleted ? 0 : 1);
    }

    // ------------------------------------------------------------ pending changes

    // Classes and types drop a pending change on closing and ask nothing;
    // clinical staff and referral places ask, and save on Yes.
    void closingWithANewRowPending_data()
    {
        addWindowColumn();
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("stored");
        // An answer of 0 scripts nothing (see the if before abre), because classes and types must
        // not ask.
        QTest::newRow("class") << "TSecao" << 0 << false << false;
        QTest::newRow("type") << "TTipoConsultas" << 0 << false << false;
        QTest::newRow("clinician no") << "TCorpoClinico" << int(ui::MbNo) << true << false;
        QTest::newRow("clinician yes") << "TCorpoClinico" << int(ui::MbYes) << true << true;
        QTest::newRow("place no") << "TLocalEncaminhamento" << int(ui::MbNo) << true << false;
        QTest::newRow("place yes") << "TLocalEncaminhamento" << int(ui::MbYes) << true << true;
    }

    void closingWithANewRowPending()
    {
        QFETCH(QString, classe);
        QFETCH(int, answer);
        QFETCH(bool, asks);
        QFETCH(bool, stored);
        const Janela& j = janela(classe);
        ui::ScriptedMessages msgs;
        if (answer) msgs.answer(answer);
        QPointer<QWidget> w = abre(classe);
        const bool dep = classe == "TSecao" || classe == "TTipoConsultas";
        test::click(w, QLatin1String(dep ? "DepNovo" : "EndNovo"));
        digita(w, "nome", "Novo registro");
        // Closing is accepted even on No; the No answer discards the new row instead of keeping
        // the window open.
        QVERIFY(w->close());
        QCOMPARE(msgs.texts(), asks ? QStringList{kSalvar} : QStringList());
        QCOMPARE(linhas(j.tabela), stored ? 5 : 4);
        // Whatever was answered, the window's dataset ends inactive.
        QVERIFY(!dataSetOf(classe)->isActive());
    }

    // Entering the search box of the clinical staff or referral places with
    // a change pending (a click) asks whether to save it.
    void enteringTheSearchBoxAsks_data()
    {
        addWindowColumn();
        QTest::addColumn<int>("answer");
        QTest::newRow("clinician yes") << "TCorpoClinico" << int(ui::MbYes);
        QTest::newRow("place no") << "TLocalEncaminhamento" << int(ui::MbNo);
    }

    void enteringTheSearchBoxAsks()
    {
        QFETCH(QString, classe);
        QFETCH(int, answer);
        ui::ScriptedMessages msgs;
        msgs.answer(answer);
        QWidget* w = abre(classe);
        dataset::DataSet* ds = dataSetOf(classe);
        // Moves to code 7 (PEDIATRIA), and typing into the name box below puts that row into
        // editing.
        digita(w, "textoPesquisa", "7");
        digita(w, "nome", "PEDIATRIA GERAL");
        QVERIFY(ds->isEditing());
        // The window putting the focus there is no entering; the user's click is.
        test::findControl(w, "textoPesquisa")->setFocus(Qt::OtherFocusReason);
        QCOMPARE(msgs.texts(), QStringList());
        // The focus is moved back to the name box first, so the mouse click below is a real entry
        // into the search box.
        test::findControl(w, "nome")->setFocus(Qt::OtherFocusReason);
        QTest::mouseClick(test::findControl(w, "textoPesquisa"), Qt::LeftButton);
        QCOMPARE(msgs.texts(), QStringList{kSalvar});
        // Once answered, the search works again: editing has ended either way, the grid is enabled
        // and the cursor reaches 12.
        digita(w, "textoPesquisa", "12");
        QVERIFY(!ds->isEditing());
        QVERIFY(test::find<ui::DBGrid>(w, "lista")->isEnabled());
        QCOMPARE(codigo(ds), 12);
        // Row 7 holds the edited name only when the answer was Yes; No drops the edit.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT NOME FROM %1 WHERE CODIGO = 7").arg(janela(classe).tabela))
                     .toString(),
                 answer == ui::MbYes ? QStringLiteral("PEDIATRIA GERAL") : QStringLiteral("PEDIATRIA"));
    }

    // Several consultation-type windows share one dataset: closing one of
    // them neither empties the others' lists nor drops their change.
    void typeWindowsShareTheirList()
    {
        ui::ScriptedMessages msgs;
        QWidget* primeira = abre(QStringLiteral("TTipoConsultas"));
        QWidget* segunda = abre(QStringLiteral("TTipoConsultas"));
        // Each abre creates a new consultation-type window, yet both work on the single
        // TBTipoConsulta dataset.
        QVERIFY(primeira != segunda);
        dataset::DataSet* ds = data::Datacliente->TBTipoConsulta;
        test::click(segunda, "DepNovo");
        digita(segunda, "nome", "Eletrocardiograma");
        // The first window closes while the second has an insert pending. The dataset must stay
        // active and the insert must survive, so the second window can still save it.
        QVERIFY(primeira->close());
        QVERIFY(ds->isActive());
        test::click(segunda, "DepGrava");
        QCOMPARE(linhas("TIPOSDECONSULTAS"), 5);
        QVERIFY(segunda->close());
        // Only when the last type window closes does the shared dataset become inactive. No
        // message is raised at any point, not even when closing with a change pending.
        QVERIFY(!ds->isActive());
        QCOMPARE(msgs.texts(), QStringList());
    }

    // ------------------------------------------------------------ e-mail

    void emailLink_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QByteArray>("link");
        QTest::newRow("plain") << "medico@posto.gov.br"
                               << QByteArray("mailto:medico@posto.gov.br?Subject=Urgente%20%21%21%21");
        // The address is percent-encoded as UTF-8, blanks included, and the same Subject parameter
        // follows in every row.
        QTest::newRow("blanks and accents") << "josé maria@saúde.br"
                                            << QByteArray("mailto:jos%C3%A9%20maria@sa%C3%BAde.br"
                                                          "?Subject=Urgente%20%21%21%21");
        // No header can be added through the address.
        QTest::newRow("query in address") << "a@b.br?cc=x&bcc=y#z"
                                          << QByteArray("mailto:a@b.br%3Fcc%3Dx%26bcc%3Dy%23z"
                                                        "?Subject=Urgente%20%21%21%21");
        QTest::newRow("apostrophe") << "d'avila@posto.br"
                                    << QByteArray("mailto:d%27avila@posto.br?Subject=Urgente%20%21%21%21");
    }

    void emailLink()
    {
        QFETCH(QString, email);
        QFETCH(QByteArray, link);
        ui::ScriptedMessages msgs;
        // RecordingLauncher keeps the URLs it is asked to open instead of opening them, and its
        // result field sets what each launch reports.
        system::RecordingLauncher launcher;
        QWidget* w = abre(QStringLiteral("TCorpoClinico"));
        auto* mail = test::find<QPushButton>(w, "Endmail");
        QVERIFY(!mail->isEnabled());  // the first clinician has none
        // Typing an address enables the button at once, before saving.
        digita(w, "email", email);
        QVERIFY(mail->isEnabled());
        // Grava stores the address on the current row, code 3, the row the window opened on.
        test::click(w, "EndGrava");
        QCOMPARE(m_fx->scalar("SELECT EMAIL FROM CORPOCLINICO WHERE CODIGO = 3").toString(), email);
        test::click(w, "Endmail");
        // Each click launches one URL, and its encoded bytes are compared exactly.
        QCOMPARE(launcher.urls.size(), 1);
        QCOMPARE(launcher.urls.first().toEncoded(), link);
        // Without a mail program the click is told, not lost.
        launcher.result = false;
        test::click(w, "Endmail");
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Não foi possível abrir uma mensagem para \"%1\": nenhum programa de e-mail foi encontrado neste computador. Instale ou configure um programa de e-mail para enviar mensagens.").arg(email.trimmed())});
        QCOMPARE(msgs.shown().last().kind, ui::MsgKind::Error);
        // The launcher is reset and the messages are cleared, so the checks that follow see only
        // new messages.
        launcher.result = true;
        msgs.clear();
        // A clinician without e-mail disables the button again; clearing
        // the field does too.
        digita(w, "textoPesquisa", "7");
        QVERIFY(!mail->isEnabled());
        digita(w, "textoPesquisa", "3");
        QVERIFY(mail->isEnabled());
        digita(w, "email", "");
        QVERIFY(!mail->isEnabled());
        QCOMPARE(msgs.texts(), QStringList());
    }

    // ------------------------------------------------------------ masked fields

    // Phones and postal codes take no more than their mask: extra digits
    // are dropped and the stored text fits its column.
    void maskedFieldsStoreWhatFits_data()
    {
        addWindowColumn();
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // The mask keeps the first eleven digits: 11987654321 becomes (11)98765-4321, and the
        // trailing 099 is dropped.
        QTest::newRow("place phone") << "TLocalEncaminhamento" << "telefone" << "TELEFONE" << "11987654321099"
                                     << "(11)98765-4321";
        // The first eight digits, 12345678, become 12345-678.
        QTest::newRow("place cep") << "TLocalEncaminhamento" << "cep" << "CEP" << "1234567890" << "12345-678";
        QTest::newRow("clinician phone") << "TCorpoClinico" << "telefone" << "TELEFONE" << "11987654321099"
                                         << "(11)98765-4321";
        // The first eleven digits, 21333344445, become (21)33334-4445.
        QTest::newRow("clinician mobile") << "TCorpoClinico" << "celular" << "CELULAR" << "2133334444555"
                                          << "(21)33334-4445";
        // The letters are dropped, leaving seven digits, 8901234. They are stored as 89012-34
        // without padding.
        QTest::newRow("clinician cep letters") << "TCorpoClinico" << "cep" << "CEP" << "8a9b0c1d2e3f4g"
                                               << "89012-34";
    }

    void maskedFieldsStoreWhatFits()
    {
        QFETCH(QString, classe);
        QFETCH(QString, control);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        ui::ScriptedMessages msgs;
        QWidget* w = abre(classe);
        // Only the End windows, clinical staff and referral places, have masked fields, so the
        // button names are fixed here.
        test::click(w, "EndNovo");
        digita(w, "nome", QStringLiteral("Clínica Norte"));
        // A state is picked in every row and checked after saving, so a save that drops it fails
        // here too.
        test::pick(w, "estado", "SP");
        digita(w, control, typed);
        test::click(w, "EndGrava");
        QCOMPARE(msgs.texts(), QStringList());
        // The new row's key is 20 because seed left the generator at 19.
        const QString where = QStringLiteral(" FROM %1 WHERE CODIGO = 20").arg(janela(classe).tabela);
        QCOMPARE(m_fx->scalar("SELECT " + column + where).toString(), stored);
        QCOMPARE(m_fx->scalar("SELECT ESTADO" + where).toString(), QStringLiteral("SP"));
    }

    // Mobiles have nine digits, other phones eight: both are typed into the
    // same box, stored with their literals and shown again after saving,
    // an eight-digit number without the blank place of the ninth digit.
    void phonesOfEightAndNineDigits_data()
    {
        addWindowColumn();
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("clinician mobile, nine digits") << "TCorpoClinico" << "celular" << "CELULAR" << "11999998888"
                                                       << "(11)99999-8888" << "(11)99999-8888";
        // Ten digits give an eight-digit number after the area code, stored without a blank in
        // place of the ninth digit.
        QTest::newRow("clinician phone, eight digits") << "TCorpoClinico" << "telefone" << "TELEFONE" << "1133334444"
                                                       << "(11)3333-4444" << "(11)3333-4444";
        QTest::newRow("place phone, nine digits") << "TLocalEncaminhamento" << "telefone" << "TELEFONE" << "21987654321"
                                                  << "(21)98765-4321" << "(21)98765-4321";
        QTest::newRow("place phone, eight digits") << "TLocalEncaminhamento" << "telefone" << "TELEFONE" << "2133334444"
                                                   << "(21)3333-4444" << "(21)3333-4444";
    }

    void phonesOfEightAndNineDigits()
    {
        QFETCH(QString, classe);
        QFETCH(QString, control);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        ui::ScriptedMessages msgs;
        QWidget* w = abre(classe);
        test::click(w, "EndNovo");
        digita(w, "nome", QStringLiteral("Clínica Norte"));
        test::pick(w, "estado", "SP");
        digita(w, control, typed);
        test::click(w, "EndGrava");
        QCOMPARE(msgs.texts(), QStringList());
        const QString where = QStringLiteral(" FROM %1 WHERE CODIGO = 20").arg(janela(classe).tabela);
        QCOMPARE(m_fx->scalar("SELECT " + column + where).toString(), stored);
        auto* box = qobject_cast<QLineEdit*>(test::findControl(w, control));
        QVERIFY(box);
        // After saving, the box shows exactly what was stored.
        QCOMPARE(box->displayText(), shown);
        // The whole number is visible in its box.
        QVERIFY(box->fontMetrics().horizontalAdvance(box->displayText()) < box->width());
    }

    // Numbers stored before mobiles had nine digits show in their places
    // and stay as they are when the record is saved again.
    void storedEightDigitPhonesStayUnchanged()
    {
        // The clinician at code 7 gets older numbers before the window opens. The mobile has
        // blanks where the area code goes.
        m_fx->exec(QStringLiteral("UPDATE CORPOCLINICO SET TELEFONE = '(11)3333-4444', CELULAR = '(  )3333-4444' "
                                  "WHERE CODIGO = 7"));
        ui::ScriptedMessages msgs;
        QWidget* w = abre(QStringLiteral("TCorpoClinico"));
        digita(w, "textoPesquisa", "7");
        auto* telefone = qobject_cast<QLineEdit*>(test::findControl(w, "telefone"));
        auto* celular = qobject_cast<QLineEdit*>(test::findControl(w, "celular"));
        QCOMPARE(telefone->displayText(), QStringLiteral("(11)3333-4444"));
        // The blank area-code places appear as mask placeholders, not as digits.
        QCOMPARE(celular->displayText(), QStringLiteral("(__)3333-4444"));
        // Only the name is edited, so the save writes the phones back as they were loaded.
        digita(w, "nome", QStringLiteral("PEDIATRIA II"));
        test::click(w, "EndGrava");
        QCOMPARE(msgs.texts(), QStringList());
        const QString where = QStringLiteral(" FROM CORPOCLINICO WHERE CODIGO = 7");
        QCOMPARE(m_fx->scalar("SELECT NOME" + where).toString(), QStringLiteral("PEDIATRIA II"));
        QCOMPARE(m_fx->scalar("SELECT TELEFONE" + where).toString(), QStringLiteral("(11)3333-4444"));
        // The blanks are stored back unchanged, not converted to the placeholders that were shown.
        QCOMPARE(m_fx->scalar("SELECT CELULAR" + where).toString(), QStringLiteral("(  )3333-4444"));
        QCOMPARE(telefone->displayText(), QStringLiteral("(11)3333-4444"));
    }
};

// The class is declared in this .cpp with Q_OBJECT, so the .moc include after this line is needed
// for it to link.
VITARO_UI_TEST_MAIN(TstSmallRegistries)
#include "tst_small_registries.moc"
