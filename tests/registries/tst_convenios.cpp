// The agreements window against a real database: one instance from the
// menu, the search box, the services following the current agreement, new
// services and the agreement they belong to, the page guard, pending
// changes at closing, a service changed at another workstation, the price
// shown as money and input that must not reach the database wrongly.

#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "registries/FConvenios.h"
#include "core/F_Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageControl.h"
#include "registries/Registries.h"
#include "platform/ui/TestSupport.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

using namespace vitaro;
using registries::TConvenios;

namespace {

// The exact prompt texts the recorded message boxes are compared with:
// pendingChangesAreAskedAgreementFirst expects kSalvar twice, once for each list with pending
// changes, and deletingAsksFirst expects kExcluir once.
const QString kSalvar = QStringLiteral("Deseja salvar as alterações no cadastro de convênios?");
const QString kExcluir = QStringLiteral("Confirma a exclusão?");

// Shortcuts to the agreements and services datasets of data::Datacliente that the window drives,
// so the tests read the record the window actually moved to rather than the text in its widgets.
dataset::DataSet* conv() { return data::Datacliente->TBConvenios; }
dataset::DataSet* serv() { return data::Datacliente->TBExamConv; }
// Code of the agreement the window's current record points at; searchBox and the tests that save a
// new agreement compare it with the expected row.
int codigoAtual() { return conv()->fieldByName(QStringLiteral("CODIGO"))->asInteger(); }
QString servicoAtual() { return serv()->fieldByName(QStringLiteral("DESCRICAO"))->asString(); }

// Returns the DESCRICAO of every loaded service row in dataset order, so one comparison checks
// both the filter to the current agreement and the order; for agreement 1 the seed inserts Raio X
// before Consulta, yet the expected list is Consulta then Raio X.
QStringList descricoes()
{
    QStringList out;
    // The column index is looked up once, and each row is then read by index through valueAt,
    // without moving the dataset's current record.
    const int f = serv()->fieldByName(QStringLiteral("DESCRICAO"))->index();
    for (int i = 0; i < serv()->recordCount(); ++i) out << serv()->valueAt(i, f).toString();
    return out;
}

// Types as test::typeText does, accented letters included.
void digita(QWidget* root, const QString& name, const QString& text)
{
    // Empties the field through typeText first, then sends the text one key at a time so that each
    // keystroke reaches the window's key handling as it would when the user types.
    test::typeText(root, name, QString());
    QWidget* w = test::findControl(root, name);
    for (const QChar c : text) {
        // keyClick takes only a char, so ASCII goes through it and any other character, such as
        // the "í" of "clínica", is sent as a key event with Key_unknown that carries the character
        // as its text.
        if (c.unicode() < 128) QTest::keyClick(w, char(c.unicode()));
        else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A click on a page's tab, as the user does it.
void clicaPagina(TConvenios* w, int index)
{
    // Clicks the centre of the tab's rectangle on the bar instead of setting currentIndex, so a
    // guard that refuses a page change still applies; pagesLockedWhileTheAgreementIsEdited checks
    // that the click is refused.
    QTabBar* bar = w->abas->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

}  // namespace

// Each slot runs on a fresh workstation: init creates it and seeds the rows, and cleanup ends it,
// so no test sees another's changes.
class TstConvenios : public QObject, test::CoreSuite {
    Q_OBJECT

    void seed()
    {
        // The agreements have codes 1, 2, 3, 12 and 14, with names that mix accents, an apostrophe
        // and both cases for the search rows; 3 and 14 both begin with "ped".
        const QString conv = QStringLiteral("INSERT INTO CONVENIOS (CODIGO, NOME) VALUES (?, ?)");
        m_fx->exec(conv, {1, QStringLiteral("CLÍNICA SÃO JOSÉ")});
        m_fx->exec(conv, {2, QStringLiteral("LAB D'OR")});
        m_fx->exec(conv, {3, QStringLiteral("Pediatria Centro")});
        m_fx->exec(conv, {12, QStringLiteral("HOSPITAL REGIONAL")});
        m_fx->exec(conv, {14, QStringLiteral("pedra branca")});
        const QString serv = QStringLiteral(
            "INSERT INTO EXAMECONSULTACONVENIOS (EXAMECONSULTA, ESTABELECIMENTO, DESCRICAO, LIMITEMENSAL, VALOR) "
            "VALUES (?, ?, ?, ?, ?)");
        // Agreement 1 gets two services (codes 1 and 2) and agreement 2 gets one; agreements 3, 12
        // and 14 get none. VALOR is given as text with a dot as the decimal separator.
        m_fx->exec(serv, {1, 1, QStringLiteral("Raio X"), 0, QStringLiteral("12.50")});
        m_fx->exec(serv, {2, 1, QStringLiteral("Consulta"), 10, QStringLiteral("1234.5")});
        m_fx->exec(serv, {3, 2, QStringLiteral("Hemograma"), 30, QStringLiteral("8.75")});
        // With the generators set here, the tests expect the next agreement to get code 20 and the
        // next services to get 100 and then 101.
        m_fx->exec(QStringLiteral("SET GENERATOR GEN_CONVENIOS TO 19"));
        m_fx->exec(QStringLiteral("SET GENERATOR GEN_EXAMECONSULTACONVENIOS TO 99"));
    }

    // Opened as the menu opens it.
    static TConvenios* abre()
    {
        // Goes through ChamaFormulario by class name, the path the menu takes, and gives null when
        // the result is not a TConvenios.
        auto* w = qobject_cast<TConvenios*>(ui::ChamaFormulario(QStringLiteral("TConvenios")));
        if (!w) return nullptr;
        // The window is made active so that focus checks and key events reach its widgets.
        w->activateWindow();
        QApplication::setActiveWindow(w);
        return w;
    }

    // Reads one column of one row straight from the database, not from the window's datasets. The
    // column name is formatted into the SQL and the code is bound as a parameter; the tests take a
    // null result to mean that the row is gone.
    QVariant servico(int codigo, const QString& col)
    {
        return m_fx->scalar(
            QStringLiteral("SELECT %1 FROM EXAMECONSULTACONVENIOS WHERE EXAMECONSULTA = ?").arg(col), {codigo});
    }
    QVariant convenio(int codigo, const QString& col)
    {
        return m_fx->scalar(QStringLiteral("SELECT %1 FROM CONVENIOS WHERE CODIGO = ?").arg(col), {codigo});
    }

private slots:
    // Registers the windows once for the whole run, so that ChamaFormulario can create TConvenios
    // by its class name.
    void initTestCase() { registries::registraJanelas(); }

    void init()
    {
        // If the workstation cannot be set up, the slot stops with the fixture's error text.
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        seed();
    }

    void cleanup() { encerra(); }

    // ------------------------------------------------------------ opening

    void menuOpensOneInstance()
    {
        ui::ScriptedMessages msgs;
        QVERIFY(m_fx->postoCentral());
        test::menuPrincipal();
        // Two triggers of the menu action and one click on the button must still leave a single
        // window.
        test::trigger(core::F_Menu, QStringLiteral("convenios"));
        test::trigger(core::F_Menu, QStringLiteral("convenios"));
        test::click(core::F_Menu, QStringLiteral("BtnConvenios"));
        const QList<QWidget*> abertas = test::windowsOf(QStringLiteral("TConvenios"));
        QCOMPARE(abertas.size(), 1);
        QPointer<QWidget> w = abertas.first();
        // The one open window must be the one the global registries::Convenios points to.
        QCOMPARE(w.data(), static_cast<QWidget*>(registries::Convenios));
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Convênios"));
        // The window opens on the first page, searching by code, with focus in the search box and
        // all five agreements loaded.
        QCOMPARE(test::find<QTabWidget>(w, "abas")->currentIndex(), 0);
        QVERIFY(test::find<QRadioButton>(w, "porCodigo")->isChecked());
        QCOMPARE(test::find<QRadioButton>(w, "porEstabelecimento")->text(), QStringLiteral("Estabelecimento"));
        QCOMPARE(w->focusWidget(), test::findControl(w, "textoPesquisa"));
        QVERIFY(conv()->isActive());
        QCOMPARE(conv()->recordCount(), 5);

        // Closing closes both lists and frees the window; moves of the
        // agreements list reach it no more.
        w->close();
        // Closing the window deactivates both datasets.
        QVERIFY(!conv()->isActive() && !serv()->isActive());
        // Deferred deletes are processed here; only then do the QPointer and the global pointer
        // become null.
        test::CoreFixture::flushDeletes();
        QVERIFY(!w);
        QVERIFY(!registries::Convenios);
        // The dataset is reopened and moved after the window is gone; the services dataset staying
        // closed shows that those moves no longer reach the window.
        conv()->open();
        conv()->last();
        QVERIFY(!serv()->isActive());
        conv()->close();
    }

    // ------------------------------------------------------------ search box

    void searchBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("codeChecked");
        QTest::addColumn<int>("codigo");
        // Digits search by code and keep porCodigo checked; code 12 must win over code 1, whose
        // digits begin "12".
        QTest::newRow("code") << "12" << true << 12;
        // Letters switch the search to porEstabelecimento and match the name without regard to
        // case; both 3 and 14 begin with "ped", and the expected row is 3.
        QTest::newRow("name in any case") << "ped" << false << 3;
        // When nothing matches, the current record stays on the first agreement, code 1.
        QTest::newRow("no match stays") << "zzz" << false << 1;
        QTest::newRow("apostrophe") << "lab d'" << false << 2;
        QTest::newRow("accented, other case") << "clínica são" << false << 1;
        // Text containing quotes must either find its row or leave the current record on code 1.
        QTest::newRow("apostrophe only") << "'" << false << 1;
        QTest::newRow("injection attempt") << "x' OR '1'='1" << false << 1;
    }

    void searchBox()
    {
        QFETCH(QString, text);
        QFETCH(bool, codeChecked);
        QFETCH(int, codigo);
        ui::ScriptedMessages msgs;
        TConvenios* w = abre();
        QVERIFY(w);
        digita(w, QStringLiteral("textoPesquisa"), text);
        QCOMPARE(test::find<QRadioButton>(w, "porCodigo")->isChecked(), codeChecked);
        QCOMPARE(test::find<QRadioButton>(w, "porEstabelecimento")->isChecked(), !codeChecked);
        QCOMPARE(codigoAtual(), codigo);
        // The count is taken from the database, so none of the rows, including the ones with
        // quotes, may change the agreements table.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM CONVENIOS")).toInt(), 5);
    }

    // ------------------------------------------------------------ services

    void servicesFollowTheAgreement()
    {
        ui::ScriptedMessages msgs;
        TConvenios* w = abre();
        QVERIFY(!serv()->isActive());  // loaded only when their page shows
        clicaPagina(w, 1);
        QCOMPARE(w->abas->currentIndex(), 1);
        // The expected lists are in alphabetical order, not in insertion order.
        QCOMPARE(descricoes(), (QStringList{"Consulta", "Raio X"}));
        // Prices as money, in the list and in the field.
        QCOMPARE(w->gradeServicos->dataModel()->cellText(0, 2), QStringLiteral("R$ 1.234,50"));
        QCOMPARE(w->gradeServicos->dataModel()->cellText(1, 2), QStringLiteral("R$ 12,50"));
        QCOMPARE(w->valor->text(), QStringLiteral("R$ 1.234,50"));
        QCOMPARE(test::cutCells(w->gradeServicos), QStringList());  // no "R$ ..."

        // Row 1 is code 2, so the services reload to its single service; row 2 is code 3, which
        // has none, so the list is empty.
        w->gradeConvenios->selectRow(1);  // LAB D'OR
        QCOMPARE(descricoes(), QStringList{"Hemograma"});
        w->gradeConvenios->selectRow(2);
        QCOMPARE(descricoes(), QStringList{});

        // With the first page showing the list is not reloaded, but it is as
        // soon as its page shows again.
        clicaPagina(w, 0);
        // Row 0 is agreement 1, but the list keeps code 3's empty result until page 1 shows again.
        w->gradeConvenios->selectRow(0);
        QCOMPARE(descricoes(), QStringList{});
        clicaPagina(w, 1);
        QCOMPARE(descricoes(), (QStringList{"Consulta", "Raio X"}));
    }

    void newServiceBelongsToTheCurrentAgreement()
    {
        ui::ScriptedMessages msgs;
        TConvenios* w = abre();
        w->gradeConvenios->selectRow(1);  // LAB D'OR, code 2
        clicaPagina(w, 1);
        // New is enabled because the current agreement, code 2, is a saved record.
        QVERIFY(w->linhaServico.novo->isEnabled());
        test::click(w, QStringLiteral("btnnovo"));
        // Insert mode swaps the buttons, enabling Grava and disabling Novo.
        QVERIFY(w->linhaServico.grava->isEnabled() && !w->linhaServico.novo->isEnabled());
        QVERIFY(w->quadroConvenios->isEnabled());  // the agreements list stays usable
        test::typeText(w, QStringLiteral("consultaExame"), QStringLiteral("Ultrassom"));
        test::typeText(w, QStringLiteral("limiteMensal"), QStringLiteral("5"));
        // The price is typed with a comma as the decimal separator and is read back through a CAST
        // so the comparison is on "120.50" and not on a floating-point value.
        test::typeText(w, QStringLiteral("valor"), QStringLiteral("120,5"));
        test::click(w, QStringLiteral("btngrava"));
        QCOMPARE(msgs.texts(), QStringList{});
        // Code 100 comes from the generator, and ESTABELECIMENTO takes the code of the current
        // agreement, 2.
        QCOMPARE(servico(100, QStringLiteral("ESTABELECIMENTO")).toInt(), 2);
        QCOMPARE(servico(100, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("Ultrassom"));
        QCOMPARE(servico(100, QStringLiteral("LIMITEMENSAL")).toInt(), 5);
        QCOMPARE(servico(100, QStringLiteral("CAST(VALOR AS VARCHAR(20))")).toString(), QStringLiteral("120.50"));
        // The new row is listed in alphabetical order after Hemograma and becomes the current
        // service.
        QCOMPARE(descricoes(), (QStringList{"Hemograma", "Ultrassom"}));
        QCOMPARE(servicoAtual(), QStringLiteral("Ultrassom"));
        QVERIFY(w->linhaServico.novo->isEnabled() && !w->linhaServico.grava->isEnabled());

        // A new service saved by a click in its list, not by Grava, still
        // belongs to the agreement.
        test::click(w, QStringLiteral("btnnovo"));
        test::typeText(w, QStringLiteral("consultaExame"), QStringLiteral("Eco"));
        // Moving to another row of the grid saves the pending insert; it gets code 101 and still
        // belongs to agreement 2.
        w->gradeServicos->selectRow(0);
        QCOMPARE(servico(101, QStringLiteral("ESTABELECIMENTO")).toInt(), 2);
    }

    void newServiceNeedsASavedAgreement()
    {
        ui::ScriptedMessages msgs;
        // With every agreement deleted there is no current agreement, so New on the services page
        // must stay disabled.
        m_fx->exec(QStringLiteral("DELETE FROM CONVENIOS"));
        TConvenios* w = abre();
        clicaPagina(w, 1);
        QVERIFY(!w->linhaServico.novo->isEnabled());

        clicaPagina(w, 0);
        // NovoExame and GravaExame act on the agreement; the new agreement gets code 20 from the
        // generator.
        test::click(w, QStringLiteral("NovoExame"));
        digita(w, QStringLiteral("estabelecimento"), QStringLiteral("POLICLÍNICA"));
        test::click(w, QStringLiteral("GravaExame"));
        QCOMPARE(codigoAtual(), 20);
        clicaPagina(w, 1);
        // Once the agreement is saved, New on the services page is enabled without reopening the
        // window.
        QVERIFY(w->linhaServico.novo->isEnabled());
        QCOMPARE(msgs.texts(), QStringList{});
    }

    void pagesLockedWhileTheAgreementIsEdited()
    {
        ui::ScriptedMessages msgs;
        TConvenios* w = abre();
        clicaPagina(w, 1);
        // "Novo" brings the first page and locks the list and the pages.
        test::click(w, QStringLiteral("NovoExame"));
        // Starting an insert brings back the first page, and a later click on tab 1 is refused
        // while the insert is pending.
        QCOMPARE(w->abas->currentIndex(), 0);
        QVERIFY(!w->quadroConvenios->isEnabled());
        QVERIFY(!w->linhaConvenio.novo->isEnabled() && w->linhaConvenio.grava->isEnabled());
        clicaPagina(w, 1);
        QCOMPARE(w->abas->currentIndex(), 0);
        test::click(w, QStringLiteral("CancelaExame"));
        QVERIFY(w->quadroConvenios->isEnabled());

        // Typing into a field of the current agreement locks them too.
        test::typeText(w, QStringLiteral("contato"), QStringLiteral("Marta"));
        // Typing alone puts the current agreement into editing and locks the list and the pages,
        // just as Novo does.
        QVERIFY(!w->quadroConvenios->isEnabled());
        clicaPagina(w, 1);
        QCOMPARE(w->abas->currentIndex(), 0);
        // After the save the change is in the database and page 1 opens again with agreement 1's
        // services.
        test::click(w, QStringLiteral("GravaExame"));
        QCOMPARE(convenio(1, QStringLiteral("CONTATO")).toString(), QStringLiteral("Marta"));
        clicaPagina(w, 1);
        QCOMPARE(w->abas->currentIndex(), 1);
        QCOMPARE(descricoes(), (QStringList{"Consulta", "Raio X"}));
        QCOMPARE(msgs.texts(), QStringList{});
    }

    // ------------------------------------------------------------ pending changes

    void pendingChangesAreAskedAgreementFirst_data()
    {
        QTest::addColumn<bool>("closing");  // else the search frame is entered
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // Each trigger is tried with both orders of answers; the first answer decides the
        // agreement and the second decides the pending service.
        QTest::newRow("closing, Yes then No") << true << int(ui::MbYes) << int(ui::MbNo);
        QTest::newRow("closing, No then Yes") << true << int(ui::MbNo) << int(ui::MbYes);
        QTest::newRow("search frame, Yes then No") << false << int(ui::MbYes) << int(ui::MbNo);
        QTest::newRow("search frame, No then Yes") << false << int(ui::MbNo) << int(ui::MbYes);
    }

    void pendingChangesAreAskedAgreementFirst()
    {
        QFETCH(bool, closing);
        QFETCH(int, first);
        QFETCH(int, second);
        ui::ScriptedMessages msgs;
        // A QPointer is used because closing can delete the window.
        QPointer<TConvenios> w = abre();
        // A new service of agreement 1, then the agreement's name changed on
        // the first page.
        clicaPagina(w, 1);
        test::click(w, QStringLiteral("btnnovo"));
        test::typeText(w, QStringLiteral("consultaExame"), QStringLiteral("Eco"));
        clicaPagina(w, 0);
        QCOMPARE(w->abas->currentIndex(), 0);
        test::typeText(w, QStringLiteral("estabelecimento"), QStringLiteral("CLINICA NOVA"));

        // Answers are queued before the action and used in the order in which the prompts appear.
        msgs.answer(first);
        msgs.answer(second);
        if (closing) w->close();
        else QTest::mouseClick(test::findControl(w, QStringLiteral("textoPesquisa")), Qt::LeftButton);
        QCOMPARE(msgs.texts(), (QStringList{kSalvar, kSalvar}));
        QCOMPARE(convenio(1, QStringLiteral("NOME")).toString(),
                 first == ui::MbYes ? QStringLiteral("CLINICA NOVA") : QStringLiteral("CLÍNICA SÃO JOSÉ"));
        // The new service is looked up by its description; it is absent when the second answer is
        // No and belongs to agreement 1 when it is Yes.
        const QVariant eco = m_fx->scalar(
            QStringLiteral("SELECT ESTABELECIMENTO FROM EXAMECONSULTACONVENIOS WHERE DESCRICAO = 'Eco'"));
        if (second == ui::MbYes) QCOMPARE(eco.toInt(), 1);
        else QVERIFY(eco.isNull());
    }

    void staleServiceIsNotUpdated()
    {
        ui::ScriptedMessages msgs;
        TConvenios* w = abre();
        clicaPagina(w, 1);
        QCOMPARE(servicoAtual(), QStringLiteral("Consulta"));
        // Another workstation renames it.
        m_fx->exec(QStringLiteral("UPDATE EXAMECONSULTACONVENIOS SET DESCRICAO = 'Consulta geral' WHERE EXAMECONSULTA = 2"));
        test::typeText(w, QStringLiteral("limiteMensal"), QStringLiteral("20"));
        test::click(w, QStringLiteral("btngrava"));
        // Exactly one error box is shown, and both columns keep the values the other workstation
        // wrote.
        QCOMPARE(msgs.shown().size(), 1);
        QVERIFY(msgs.last().startsWith(QStringLiteral("Erro ao editar o registro!!!")));
        QCOMPARE(servico(2, QStringLiteral("LIMITEMENSAL")).toInt(), 10);
        QCOMPARE(servico(2, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("Consulta geral"));
        // The change stays on screen, to be saved again or cancelled.
        QVERIFY(!w->linhaServico.novo->isEnabled() && w->linhaServico.grava->isEnabled());
        // The typed limit is kept in the field, and Cancel returns the buttons to their browsing
        // state.
        QCOMPARE(test::find<QLineEdit>(w, QStringLiteral("limiteMensal"))->text(), QStringLiteral("20"));
        test::click(w, QStringLiteral("btncancela"));
        QVERIFY(w->linhaServico.novo->isEnabled() && !w->linhaServico.grava->isEnabled());
    }

    void deletingAsksFirst_data()
    {
        QTest::addColumn<bool>("agreement");  // else a service
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("agreement, Yes") << true << int(ui::MbYes) << true;
        // An answer of 0 queues nothing, so the box is dismissed and the agreement stays.
        QTest::newRow("agreement, dismissed") << true << 0 << false;
        QTest::newRow("service, Yes") << false << int(ui::MbYes) << true;
        QTest::newRow("service, No") << false << int(ui::MbNo) << false;
    }

    void deletingAsksFirst()
    {
        QFETCH(bool, agreement);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        ui::ScriptedMessages msgs;
        if (answer) msgs.answer(answer);  // none: the box is dismissed
        TConvenios* w = abre();
        if (agreement) {
            // Deletes the current agreement, code 1; its services, codes 1 and 2, stay in the
            // table.
            test::click(w, QStringLiteral("ExcluiExame"));
            QCOMPARE(convenio(1, QStringLiteral("NOME")).isNull(), deleted);
            // Its services stay.
            QCOMPARE(servico(2, QStringLiteral("ESTABELECIMENTO")).toInt(), 1);
        } else {
            clicaPagina(w, 1);
            // On page 1 the current service is Consulta, code 2, the first in the list.
            test::click(w, QStringLiteral("btnexclui"));
            QCOMPARE(servico(2, QStringLiteral("DESCRICAO")).isNull(), deleted);
        }
        // Every row shows exactly one confirmation, whatever the answer.
        QCOMPARE(msgs.texts(), QStringList{kExcluir});
    }

    // ------------------------------------------------------------ bad input

    void agreementFieldsStoreWhatFits_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Thirteen digits are typed into a masked telephone field; only what fits the mask is
        // stored, "(11)32345-6789", and the last "99" is dropped.
        QTest::newRow("telephone longer than its mask") << "telefone" << "TELEFONE" << "1132345678999" << "(11)32345-6789";
        // Three letters are typed into the state field and only the first two are stored.
        QTest::newRow("state typed freely, two letters") << "estado" << "ESTADO" << "SPX" << "SP";
        // Apostrophes, accents and SQL-like text are stored exactly as typed.
        QTest::newRow("apostrophe and accent") << "estabelecimento" << "NOME" << "LAB D'ÁVILA" << "LAB D'ÁVILA";
        QTest::newRow("SQL-like text") << "contato" << "CONTATO" << "x'); DROP TABLE CONVENIOS; --"
                                       << "x'); DROP TABLE CONVENIOS; --";
    }

    void agreementFieldsStoreWhatFits()
    {
        QFETCH(QString, control);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        ui::ScriptedMessages msgs;
        TConvenios* w = abre();
        test::click(w, QStringLiteral("NovoExame"));
        // A name is typed first, except in the row where the name field is the one under test.
        if (control != QLatin1String("estabelecimento")) digita(w, QStringLiteral("estabelecimento"), QStringLiteral("LAB"));
        digita(w, control, typed);
        test::click(w, QStringLiteral("GravaExame"));
        QCOMPARE(msgs.texts(), QStringList{});
        // The new agreement gets code 20, the highest code, so it is the current record after the
        // save.
        QCOMPARE(codigoAtual(), 20);  // the new agreement, last by code
        QCOMPARE(convenio(20, column).toString(), stored);
    }
};

VITARO_UI_TEST_MAIN(TstConvenios)
#include "tst_convenios.moc"
