// The establishments window against a real database: opened from the menu,
// the searches (the typed text always a parameter), the search kinds with
// their order, column and page, the reports and notifications following the
// current establishment, adding them only under a saved establishment, the
// questions at closing, the notification and inspection report documents
// (and one page of each printed to PDF), and input that must not reach the
// database wrongly.

#include "tests/fixtures/CoreFixture.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "surveillance/FVisaCadastramento.h"
#include "core/F_Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Pages.h"
#include "platform/report/Preview.h"
#include "platform/report/Print.h"
#include "platform/report/Report.h"
#include "surveillance/Surveillance.h"
#include "platform/ui/TestSupport.h"
#include "tests/surveillance/VisaTeste.h"
#include "tests/fixtures/Preview.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>

using namespace vitaro;
using report::Document;
using surveillance::TVisaCadastramento;
using namespace test::visa;

namespace {

// The three datasets belong to the workstation's data module, the same objects the window shows,
// so reading them here gives what the window lists: establishments, their notifications and their
// inspection reports.
dataset::DataSet* cad() { return data::Datacliente->TBVisaCad; }
dataset::DataSet* nots() { return data::Datacliente->TBVisaNot; }
dataset::DataSet* laudos() { return data::Datacliente->TBVisaLaudo; }

// Types as the user does, accented letters included.
void digita(QWidget* w, const QString& text)
{
    // Each character is sent as its own key event, so handlers that react to every change of the
    // search text run as they would for a user.
    for (const QChar c : text) {
        // Characters below 128 go through keyClick as a plain char. Accented ones such as the Ã in
        // "SÃO" are sent as a key event with Qt::Key_unknown that carries the character as its
        // text, so the line edit still inserts it.
        if (c.unicode() < 128) QTest::keyClick(w, char(c.unicode()));
        else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Switches page as a user would, so whatever the window ties to a tab change runs, unlike setting
// the current index directly.
void clicaPagina(TVisaCadastramento* w, int index)
{
    // Clicks the centre of the tab's rectangle on the page control's tab bar; index is one of the
    // window's page constants such as Notificacoes or Laudos.
    QTabBar* bar = w->abas->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

}  // namespace

// Every slot starts from what init builds: a new workstation, the site in Itu, the seeded rows and
// fresh scripted messages. cleanup ends it, so no slot relies on another having run.
class TstVisaCadastramento : public QObject, test::CoreSuite {
    Q_OBJECT

    void seed()
    {
        // Rows go in with bound parameters. All seven share the CNPJ, CPF, address and town, and
        // differ only in code, name, representative and technical responsible, which are the
        // fields the searches tell apart.
        const QString sql = QStringLiteral(
            "INSERT INTO VISACADASTRAMENTO (CODIGO, ESTABELECIMENTO, RAZAOSOCIAL, CNPJ, ATIVIDADE, ENDERECO, BAIRRO, "
            "CIDADE, ESTADO, CEP, REPRESENTANTE, CPFREP, RGREP, RESPTECNICO, ESPECIALIZACAORT, NUMEROINSCRICAORT) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // RAZAOSOCIAL is "RS " plus the name, so code 1 gets "RS PADARIA SÃO JOSÉ", which the
        // inspection report shows under "Razão Social:".
        auto est = [&](int codigo, const QString& nome, const QString& rep, const QString& rt) {
            m_fx->exec(sql, {codigo, nome, QStringLiteral("RS ") + nome, QStringLiteral("12345678000199"),
                             QStringLiteral("Comércio"), QStringLiteral("Rua Direita, 10"), QStringLiteral("Centro"),
                             QStringLiteral("Itu"), QStringLiteral("SP"), QStringLiteral("13300000"), rep,
                             QStringLiteral("12345678909"), QStringLiteral("12.345.678-9"), rt,
                             QStringLiteral("Farmácia"), QStringLiteral("CRF 123")});
        };
        est(1, QStringLiteral("PADARIA SÃO JOSÉ"), QStringLiteral("MARIA DA SILVA"), QStringLiteral("JOÃO PEREIRA"));
        // The apostrophe in both the name and the representative is what the bound-text search
        // rows look for.
        est(2, QStringLiteral("BAR D'ÁGUA"), QStringLiteral("ANA D'ÁVILA"), QStringLiteral("CARLOS LIMA"));
        est(3, QStringLiteral("AÇOUGUE CENTRAL"), QStringLiteral("PEDRO ALVES"), QStringLiteral("RITA SOUZA"));
        // Codes 1 and 4 share the technical responsible "JOÃO PEREIRA", so that search expects two
        // establishments.
        est(4, QStringLiteral("FARMÁCIA POPULAR"), QStringLiteral("LUIZ COSTA"), QStringLiteral("JOÃO PEREIRA"));
        est(5, QStringLiteral("MERCADO BOM PREÇO"), QStringLiteral("CLARA NUNES"), QStringLiteral("BETO REIS"));
        est(6, QStringLiteral("ÉDEN LANCHES"), QStringLiteral("JOSÉ ÉRICO"), QStringLiteral("ANA PAULA"));
        // Code 12 after 6 makes the "Código" order numeric: the expected list ends in "12", where
        // a text sort would put it second.
        est(12, QStringLiteral("DROGARIA DOZE"), QStringLiteral("TOMÉ ASSIS"), QStringLiteral("LIA MATOS"));
        // Sets the generator to 20 so the next establishment saved gets code 21, the value
        // childRowsOnlyUnderASavedEstablishment checks.
        m_fx->exec(QStringLiteral("SET GENERATOR GEN_VISACADASTRAMENTO TO 20"));
        const QString n = QStringLiteral(
            "INSERT INTO VISANOTIFICACOES (SEQUENCIAL, DATANOTIFICACAO, ESTABELECIMENTO, DATAINSPECAO, PROVIDENCIAS, PRAZO) "
            "VALUES (?, ?, ?, ?, ?, ?)");
        // Notification 1 carries inspection date 05/01/2024 and a 30-day deadline, both expected
        // in the first printed notification.
        m_fx->exec(n, {1, QDate(2024, 1, 10), 1, QDate(2024, 1, 5), QStringLiteral("Limpar a câmara fria."), 30});
        // Notification 2 has no deadline, so its document reads "prazo de  dias". Its date,
        // 20/02/2024, is later than notification 1's, so it is listed first.
        m_fx->exec(n, {2, QDate(2024, 2, 20), 1, QDate(2024, 2, 15), QStringLiteral("Trocar o piso."), QVariant()});
        // The only notification of establishment 2, which keeps that establishment from being
        // deleted.
        m_fx->exec(n, {3, QDate(2024, 2, 1), 2, QDate(2024, 1, 28), QStringLiteral("Telar as janelas."), 15});
        const QString l = QStringLiteral(
            "INSERT INTO VISALAUDOINSPECAO (SEQUENCIAL, ESTABELECIMENTO, DATALAUDO, RECEBIMENTOLAUDO, PRAZO, "
            "COORDENADORVISA, FISCALVISA, PROVIDENCIAS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // Report 1 of establishment 1: received 08/01/2024, with a 45-day deadline and the two
        // signatories read back from the inspection report.
        m_fx->exec(l, {1, 1, QDate(2024, 1, 3), QDate(2024, 1, 8), 45, QStringLiteral("Helena Prado"),
                       QStringLiteral("Rui Campos"), QStringLiteral("Alvará: regularizar a planta.")});
        // Report 2 is dated before report 1 and has no receipt date, yet the list shows "1" then
        // "2", so the report list does not follow the report date.
        m_fx->exec(l, {2, 1, QDate(2023, 11, 3), QVariant(), 10, QStringLiteral("Helena Prado"),
                       QStringLiteral("Rui Campos"), QStringLiteral("Pintura.")});
        // Both child generators stand at 50, so the first notification and the first report saved
        // in a test each get sequence 51.
        m_fx->exec(QStringLiteral("SET GENERATOR GEN_VISANOTIFICACOES TO 50"));
        m_fx->exec(QStringLiteral("SET GENERATOR GEN_VISALAUDOINSPECAO TO 50"));
    }

    // Hides test::visa::abre in this class. It passes the class name to ChamaFormulario and gives
    // null if the window made is not a TVisaCadastramento.
    static TVisaCadastramento* abre() { return test::visa::abre<TVisaCadastramento>(QStringLiteral("TVisaCadastramento")); }

    // Types the text into the search box and presses Enter.
    static void pesquisa(TVisaCadastramento* w, const QString& texto)
    {
        // Clearing first makes the typed text replace the last search rather than extend it.
        w->textoPesquisa->clear();
        digita(w->textoPesquisa, texto);
        // Enter in the search box is what runs the search; typing alone only picks the search
        // kind.
        QTest::keyClick(w->textoPesquisa, Qt::Key_Return);
    }

    // Reads the database through the fixture, apart from the window's datasets, so checks see only
    // what was really written.
    QVariant valor(const QString& sql, const QVector<QVariant>& p = {}) { return m_fx->scalar(sql, p); }

private slots:
    // Runs once before all slots, ahead of any window being opened by class name.
    void initTestCase() { surveillance::registraJanelas(); }

    void init()
    {
        // Fails the slot with the fixture's error text if the workstation cannot be built.
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        // The town given here is the "Itu" of the documents' town-hall line and date line.
        unidade(*m_fx, QStringLiteral("Itu"));
        seed();
        // A new ScriptedMessages for each slot, so texts() lists only this slot's messages and
        // queued answers do not leak between slots.
        m_msgs = std::make_unique<ui::ScriptedMessages>();
        // Run after seed, so the site row it makes current is the one whose town was set.
        QVERIFY(unidadeAtual());
    }

    void cleanup() { encerra(); }

    // "Vigilância Sanitária" > "Cadastramento" opens one window, under the
    // main window's toolbar where it cannot be moved, which starts with the
    // first five establishments by name.
    void opensFromTheMenuWithFiveByName()
    {
        // Logs a user in and shows the main window, which owns the menu action triggered next.
        menu(*m_fx);
        test::trigger(core::F_Menu, QStringLiteral("cadastramento"));
        // A second trigger must reuse the window: the count below stays 1.
        test::trigger(core::F_Menu, QStringLiteral("cadastramento"));
        QCOMPARE(test::windowsOf(QStringLiteral("TVisaCadastramento")).size(), 1);
        auto* w = qobject_cast<TVisaCadastramento*>(test::windowsOf(QStringLiteral("TVisaCadastramento")).first());
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Cadastramento de Estabelecimentos"));
        // Under the toolbar: the frame's top at the toolbar's bottom.
        const QWidget* barra = core::F_Menu->findChild<QWidget*>(QStringLiteral("barraBotoes"));
        // The expected place is the main window's frame left and the global y of the toolbar's
        // bottom edge.
        const QPoint sob(core::F_Menu->frameGeometry().left(), barra->mapToGlobal(QPoint(0, barra->height())).y());
        QVERIFY2(sob.y() > 87, "the toolbar's bottom is below the old fixed place");
        QCOMPARE(w->pos(), sob);
        QCOMPARE(w->frameGeometry().top(), sob.y());
        // Fixed in place, like the other day windows: a move puts it back,
        // also when it is shown again.
        w->move(200, 300);
        // A move is undone at once: the position is back where it was before the move.
        QCOMPARE(w->pos(), sob);
        w->hide();
        // Showing the hidden window again through the menu keeps the same place.
        test::trigger(core::F_Menu, QStringLiteral("cadastramento"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->pos(), sob);
        // Five of the seven rows, in name order. "ÉDEN" falls between "DROGARIA" and "FARMÁCIA",
        // so the accented É sorts as E; MERCADO and PADARIA come after the first five.
        QCOMPARE(coluna(cad(), "ESTABELECIMENTO"),
                 (QStringList{"AÇOUGUE CENTRAL", "BAR D'ÁGUA", "DROGARIA DOZE", "ÉDEN LANCHES", "FARMÁCIA POPULAR"}));
        QVERIFY(w->porEstabelecimento->isChecked());
        QCOMPARE(w->abas->currentIndex(), 0);
        // With nothing being edited, save and cancel on the establishment's button row are both
        // off.
        QVERIFY(!w->linhaCadastro.grava->isEnabled() && !w->linhaCadastro.cancela->isEnabled());
        w->close();
        // The main window pointer is global. It is cleared once the window is closed so later
        // slots do not reach it.
        core::F_Menu = nullptr;
    }

    // Every kind of search binds the typed text: SQL fragments find
    // nothing, apostrophes and accents are found.
    void searchesBindTheText_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("achados");
        QTest::newRow("nome com apóstrofo") << "porEstabelecimento" << "D'ÁGUA" << QStringList{"BAR D'ÁGUA"};
        QTest::newRow("nome com acento") << "porEstabelecimento" << "SÃO JOSÉ" << QStringList{"PADARIA SÃO JOSÉ"};
        // A part of the name matches anywhere in it: "AR" is in BAR, DROGARIA, FARMÁCIA and
        // PADARIA. The result comes back in name order.
        QTest::newRow("nome em parte") << "porEstabelecimento" << "AR" << QStringList{"BAR D'ÁGUA", "DROGARIA DOZE",
                                                                                 "FARMÁCIA POPULAR", "PADARIA SÃO JOSÉ"};
        // An empty text lists all seven, where opening from the menu showed only five.
        QTest::newRow("vazio: todos por nome")
            << "porEstabelecimento" << ""
            << QStringList{"AÇOUGUE CENTRAL", "BAR D'ÁGUA", "DROGARIA DOZE", "ÉDEN LANCHES", "FARMÁCIA POPULAR",
                           "MERCADO BOM PREÇO", "PADARIA SÃO JOSÉ"};
        // This row and the two below feed SQL fragments that would match every row if pasted into
        // the query. Bound as text they match nothing.
        QTest::newRow("injeção no nome") << "porEstabelecimento" << "' OR '1'='1" << QStringList{};
        QTest::newRow("comentário no nome") << "porEstabelecimento" << "x' OR 1=1 --" << QStringList{};
        QTest::newRow("responsável legal") << "porResponsavelLegal" << "D'ÁVILA" << QStringList{"BAR D'ÁGUA"};
        QTest::newRow("injeção no legal") << "porResponsavelLegal" << "' OR ''='" << QStringList{};
        QTest::newRow("responsável técnico") << "porResponsavelTecnico" << "JOÃO PEREIRA"
                                             << QStringList{"PADARIA SÃO JOSÉ", "FARMÁCIA POPULAR"};
        // "12" finds only code 12, not code 1, so the code search compares the whole number.
        QTest::newRow("código") << "porCodigo" << "12" << QStringList{"DROGARIA DOZE"};
        QTest::newRow("código inexistente") << "porCodigo" << "99" << QStringList{};
    }

    void searchesBindTheText()
    {
        QFETCH(QString, radio);
        QFETCH(QString, texto);
        QFETCH(QStringList, achados);
        TVisaCadastramento* w = abre();
        QVERIFY(w);
        // The first click sets the kind; setting a text of digits then switches to "Código", so
        // the second click brings back the kind under test.
        test::find<QRadioButton>(w, radio)->click();
        w->textoPesquisa->setText(texto);
        test::find<QRadioButton>(w, radio)->click();  // a text of digits chose "Código"
        QTest::keyClick(w->textoPesquisa, Qt::Key_Return);
        QVERIFY(cad()->isActive());
        QStringList lista = coluna(cad(), "ESTABELECIMENTO");
        // The technical search orders by the responsible's name. Rows 1 and 4 tie on "JOÃO
        // PEREIRA" and may come in either order, so both lists are sorted before comparing.
        if (radio == QLatin1String("porResponsavelTecnico")) {
            // In the order of the responsible's name, ties in fetch order.
            std::sort(lista.begin(), lista.end());
            std::sort(achados.begin(), achados.end());
        }
        QCOMPARE(lista, achados);
        // No message, and still seven rows in the table: no text reached the database as SQL.
        QVERIFY(m_msgs->texts().isEmpty());
        QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM VISACADASTRAMENTO")).toInt(), 7);
    }

    // Typing digits chooses "Código", a letter after them "Estabelecimento";
    // "Resp. Legal" shows its page and column and stays chosen while typing.
    void searchKindsFollowTheTextAndSortTheList()
    {
        TVisaCadastramento* w = abre();
        QVERIFY(w);
        // Typing "12" picks "Código"; a letter typed after it switches to "Estabelecimento".
        digita(w->textoPesquisa, QStringLiteral("12"));
        QVERIFY(w->porCodigo->isChecked());
        digita(w->textoPesquisa, QStringLiteral("a"));
        QVERIFY(w->porEstabelecimento->isChecked());
        pesquisa(w, QStringLiteral("a"));  // by name
        // "a" is in every name, so all seven load, and the sort checks below see the whole list.
        QCOMPARE(cad()->recordCount(), 7);

        // "Código" sorts the loaded rows by code.
        w->porCodigo->click();
        // Clicking "Código" reorders the rows already loaded, with no new search.
        QCOMPARE(coluna(cad(), "CODIGO"), (QStringList{"1", "2", "3", "4", "5", "6", "12"}));
        QCOMPARE(w->abas->currentIndex(), 0);

        w->porResponsavelLegal->click();
        QCOMPARE(w->abas->currentIndex(), 1);
        // Sorted by representative, so "ANA D'ÁVILA" comes first.
        QCOMPARE(coluna(cad(), "REPRESENTANTE").first(), QStringLiteral("ANA D'ÁVILA"));
        const QVector<ui::GridColumn> cols = w->gradeEstabelecimentos->dataModel()->columns();
        // Only column 2 of columns 1–3 is shown, 472 wide. The technical search shows column 3
        // instead.
        QVERIFY(!cols[1].visible && cols[2].visible && !cols[3].visible);
        QCOMPARE(cols[2].width, 472);
        // While "Resp. Legal" is chosen, a letter keeps it chosen; only the digits rule switched
        // kinds before.
        digita(w->textoPesquisa, QStringLiteral("x"));
        QVERIFY(w->porResponsavelLegal->isChecked());
        // "NUNES" matches the representative "CLARA NUNES", not any establishment name.
        pesquisa(w, QStringLiteral("NUNES"));
        QCOMPARE(coluna(cad(), "ESTABELECIMENTO"), QStringList{"MERCADO BOM PREÇO"});

        w->porResponsavelTecnico->click();
        QCOMPARE(w->abas->currentIndex(), 2);
        QVERIFY(w->gradeEstabelecimentos->dataModel()->columns()[3].visible &&
                !w->gradeEstabelecimentos->dataModel()->columns()[2].visible);
    }

    // "Código" chosen by hand over a text that is no number: a clear
    // message, no query, the list closed until the next search.
    void codeSearchOverWordsSaysSo()
    {
        TVisaCadastramento* w = abre();
        QVERIFY(w);
        // The text is set without typing, so it cannot switch the kind. The click then forces
        // "Código" over words.
        w->textoPesquisa->setText(QStringLiteral("abc"));
        w->porCodigo->click();
        QTest::keyClick(w->textoPesquisa, Qt::Key_Return);
        // The message quotes the text as typed.
        QCOMPARE(m_msgs->texts(), QStringList{"'abc' não é um valor inteiro válido"});
        QVERIFY(!cad()->isActive());
        // Going back to a name search over the same "abc" reopens the list, empty because no name
        // contains it.
        w->porEstabelecimento->click();
        QTest::keyClick(w->textoPesquisa, Qt::Key_Return);
        QVERIFY(cad()->isActive());
        QCOMPARE(cad()->recordCount(), 0);  // nothing contains "abc"
    }

    // Pages 3 and 4 list the rows of the establishment on screen, however
    // it became current; saving a new notification shows the latest date
    // first, a new report goes to the last row.
    void childListsFollowTheEstablishment()
    {
        TVisaCadastramento* w = abre();
        QVERIFY(w);
        // An empty search loads all seven, so locate can move to codes 1 and 2.
        pesquisa(w, QString());
        QVERIFY(cad()->locate(QStringLiteral("CODIGO"), 1));
        clicaPagina(w, TVisaCadastramento::Notificacoes);
        QCOMPARE(coluna(nots(), "SEQUENCIAL"), (QStringList{"2", "1"}));  // latest first
        // Moving the current establishment alone refreshes the notification list: only
        // notification 3 belongs to code 2.
        QVERIFY(cad()->locate(QStringLiteral("CODIGO"), 2));
        QCOMPARE(coluna(nots(), "SEQUENCIAL"), QStringList{"3"});
        test::click(w, QStringLiteral("NotNovo"));
        QVERIFY(nots()->state() == dataset::DataSetState::Insert);
        // Digits only, day then month then year: 01/03/2024.
        test::typeText(w, QStringLiteral("dataNotificacao"), QStringLiteral("01032024"));
        test::typeText(w, QStringLiteral("dataInspecao"), QStringLiteral("28022024"));
        test::typeText(w, QStringLiteral("prazoNotificacao"), QStringLiteral("20"));
        test::click(w, QStringLiteral("NotGrava"));
        // The new row gets 51 from the generator. Dated 01/03/2024, later than notification 3's
        // 01/02/2024, it is listed first, and the cursor stays on it at row 0.
        QCOMPARE(coluna(nots(), "SEQUENCIAL"), (QStringList{"51", "3"}));
        QCOMPARE(nots()->recNo(), 0);
        // Saved under establishment 2, the current one, though no establishment was typed.
        QCOMPARE(valor(QStringLiteral("SELECT ESTABELECIMENTO FROM VISANOTIFICACOES WHERE SEQUENCIAL = 51")).toInt(), 2);

        clicaPagina(w, TVisaCadastramento::Laudos);
        QVERIFY(cad()->locate(QStringLiteral("CODIGO"), 1));
        QCOMPARE(coluna(laudos(), "SEQUENCIAL"), (QStringList{"1", "2"}));
        test::click(w, QStringLiteral("LaudoNovo"));
        // 01/01/2020 is earlier than both existing reports, yet the new one goes to the last row
        // with the cursor on it.
        test::typeText(w, QStringLiteral("dataLaudo"), QStringLiteral("01012020"));
        test::click(w, QStringLiteral("LaudoGrava"));
        QCOMPARE(coluna(laudos(), "SEQUENCIAL"), (QStringList{"1", "2", "51"}));
        QCOMPARE(laudos()->recNo(), 2);
        QCOMPARE(valor(QStringLiteral("SELECT ESTABELECIMENTO FROM VISALAUDOINSPECAO WHERE SEQUENCIAL = 51")).toInt(), 1);
    }

    // An establishment with notifications or inspection reports is kept:
    // the delete is refused with the reason and the row stays listed; one
    // without them is deleted.
    void deleteRefusedWhileReferenced_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<bool>("recusada");
        QTest::newRow("notifications and reports") << 1 << true;
        QTest::newRow("a notification only") << 2 << true;
        QTest::newRow("neither") << 4 << false;
    }

    void deleteRefusedWhileReferenced()
    {
        QFETCH(int, codigo);
        QFETCH(bool, recusada);
        TVisaCadastramento* w = abre();
        QVERIFY(w);
        pesquisa(w, QString());
        QVERIFY(cad()->locate(QStringLiteral("CODIGO"), codigo));
        // The answer is queued before the click, so the confirmation question gets Yes.
        m_msgs->answer(ui::MbYes);
        test::click(w, QStringLiteral("BtnExclui"));
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM VISACADASTRAMENTO WHERE CODIGO = ?");
        if (!recusada) {
            // Unreferenced code 4: only the confirmation is asked and the row is gone.
            QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Confirma a exclusão?")});
            QCOMPARE(valor(sql, {codigo}).toInt(), 0);
            return;
        }
        // The confirmation and then the error, whose text starts with the fixed prefix and gives
        // the reason.
        QCOMPARE(m_msgs->texts().size(), 2);
        QVERIFY2(m_msgs->last().startsWith(QStringLiteral("Erro ao apagar o registro!!! ")), qPrintable(m_msgs->last()));
        QVERIFY2(m_msgs->last().contains(QStringLiteral(
                     "Este estabelecimento tem notificações ou laudos de inspeção e não pode ser excluído.")),
                 qPrintable(m_msgs->last()));
        QCOMPARE(valor(sql, {codigo}).toInt(), 1);
        // The cursor stays on the refused establishment.
        QCOMPARE(cad()->fieldByName(QStringLiteral("CODIGO"))->asInteger(), codigo);
        // Neither child table loses rows when a delete is refused.
        QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM VISANOTIFICACOES")).toInt(), 3);
        QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM VISALAUDOINSPECAO")).toInt(), 2);
    }

    // A notification or report is added only under a saved establishment.
    void childRowsOnlyUnderASavedEstablishment()
    {
        TVisaCadastramento* w = abre();
        QVERIFY(w);
        clicaPagina(w, TVisaCadastramento::Notificacoes);
        // Before anything is loaded, "Novo" on the notifications page is on.
        QVERIFY(w->linhaNotificacao.novo->isEnabled());
        test::click(w, QStringLiteral("BtnNovo"));
        // Starting a new establishment returns to the first page.
        QCOMPARE(w->abas->currentIndex(), 0);
        w->paginas()->setActivePage(TVisaCadastramento::Notificacoes);
        // Forcing the page while the establishment is unsaved leaves "Novo" off there.
        QVERIFY(!w->linhaNotificacao.novo->isEnabled());
        // Calling the handler directly still starts no insert, so the rule is kept by the handler
        // and not only by the button state.
        w->NotNovoClick();
        QVERIFY(!nots()->isEditing());
        w->BtnCancelaClick();

        // A new establishment is saved, listed by code and current.
        pesquisa(w, QString());
        test::click(w, QStringLiteral("BtnNovo"));
        test::typeText(w, QStringLiteral("estabelecimento"), QStringLiteral("QUITANDA DA VILA"));
        test::typeText(w, QStringLiteral("cnpj"), QStringLiteral("11222333000181"));
        test::click(w, QStringLiteral("BtnGrava"));
        // After saving, the search kind is "Código" and the new row is current with code 21 from
        // the generator.
        QVERIFY(w->porCodigo->isChecked());
        QCOMPARE(cad()->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 21);
        QCOMPARE(valor(QStringLiteral("SELECT CNPJ FROM VISACADASTRAMENTO WHERE CODIGO = 21")).toString(),
                 QStringLiteral("11222333000181"));
    }

    // Closing with changes in the establishment and in a notification asks
    // twice, the establishment first; Yes saves, No drops.
    // A search (Enter in the search box) with a change being typed asks
    // first: Yes saves it, No drops it, Esc keeps it pending and the list
    // as it was.
    void searchAsksBeforeReplacingTheList_data()
    {
        QTest::addColumn<int>("resposta");  // -1: Esc
        QTest::addColumn<QString>("bairro");
        QTest::addColumn<QString>("lista");
        // Yes saves the neighbourhood and No drops it; both then replace the list with "BAR
        // D'ÁGUA". Esc keeps the old list and the edit.
        QTest::newRow("Sim") << int(ui::MbYes) << "Vila Nova" << "BAR D'ÁGUA";
        QTest::newRow("Não") << int(ui::MbNo) << "Centro" << "BAR D'ÁGUA";
        QTest::newRow("Esc") << -1 << "Centro" << "PADARIA SÃO JOSÉ";
    }

    void searchAsksBeforeReplacingTheList()
    {
        QFETCH(int, resposta);
        QFETCH(QString, bairro);
        QFETCH(QString, lista);
        TVisaCadastramento* w = abre();
        QVERIFY(w);
        pesquisa(w, QStringLiteral("PADARIA"));
        test::typeText(w, QStringLiteral("bairro"), QStringLiteral("Vila Nova"));
        QVERIFY(cad()->isEditing());
        // The answer is queued before the search; -1 answers with Esc instead of a button.
        if (resposta < 0) m_msgs->answerEscape();
        else m_msgs->answer(resposta);
        QTest::mouseClick(w->textoPesquisa, Qt::LeftButton);  // the user goes to the search box
        pesquisa(w, QStringLiteral("BAR"));
        // Exactly one question, asked before the list is replaced.
        QCOMPARE(m_msgs->texts(), QStringList{"Deseja salvar as alterações?"});
        QCOMPARE(valor(QStringLiteral("SELECT BAIRRO FROM VISACADASTRAMENTO WHERE CODIGO = 1")).toString(), bairro);
        QCOMPARE(coluna(cad(), "ESTABELECIMENTO"), QStringList{lista});
        // Only Esc leaves the establishment in edit.
        QCOMPARE(cad()->isEditing(), resposta < 0);
        if (resposta < 0) {
            QCOMPARE(cad()->fieldByName(QStringLiteral("BAIRRO"))->asString(), QStringLiteral("Vila Nova"));
            // The pending change can still be saved: save stays on.
            QVERIFY(w->linhaCadastro.grava->isEnabled());
        }
    }

    void closingAsksForEachPendingChange()
    {
        TVisaCadastramento* w = abre();
        QVERIFY(w);
        pesquisa(w, QStringLiteral("PADARIA"));
        test::typeText(w, QStringLiteral("bairro"), QStringLiteral("Vila Nova"));
        clicaPagina(w, TVisaCadastramento::Notificacoes);
        test::click(w, QStringLiteral("NotNovo"));
        test::typeText(w, QStringLiteral("prazoNotificacao"), QStringLiteral("7"));
        QVERIFY(cad()->isEditing() && nots()->isEditing());
        // Answers are consumed in order. The establishment is asked first and gets Yes; the new
        // notification gets No.
        m_msgs->answer(ui::MbYes);
        m_msgs->answer(ui::MbNo);
        w->close();
        test::CoreFixture::flushDeletes();
        QCOMPARE(m_msgs->texts(), (QStringList{"Deseja salvar as alterações?", "Deseja salvar as alterações?"}));
        QCOMPARE(valor(QStringLiteral("SELECT BAIRRO FROM VISACADASTRAMENTO WHERE CODIGO = 1")).toString(),
                 QStringLiteral("Vila Nova"));
        // Still three notifications: the one with deadline 7 was dropped.
        QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM VISANOTIFICACOES")).toInt(), 3);
        // Closing the window closed both datasets.
        QVERIFY(!cad()->isActive() && !nots()->isActive());
    }

    // The notification: the inspection date and the deadline of the row
    // printed, "prazo de  dias" without a deadline, the town hall's line and
    // the date written out; printing another row shows only its values.
    void notificationDocument()
    {
        // A fixed clock makes the date line "05 de março de 2008".
        system::setFixedNow(QDateTime(QDate(2008, 3, 5), QTime(9, 0)));
        TVisaCadastramento* w = abre();
        QVERIFY(w);
        pesquisa(w, QStringLiteral("PADARIA"));
        clicaPagina(w, TVisaCadastramento::Notificacoes);
        test::ScriptedModals modals;
        QList<Document> docs;
        // Each preview is captured instead of shown, one document per print.
        modals.on(QStringLiteral("PreviewWindow"),
                  [&](QDialog& d) { docs << qobject_cast<report::PreviewWindow*>(&d)->document(); });
        QVERIFY(nots()->locate(QStringLiteral("SEQUENCIAL"), 1));
        test::click(w, QStringLiteral("imprimirNotificacao"));
        QVERIFY(nots()->locate(QStringLiteral("SEQUENCIAL"), 2));
        test::click(w, QStringLiteral("imprimirNotificacao"));
        QCOMPARE(docs.size(), 2);

        QCOMPARE(textoDe(docs[0], QStringLiteral("Linha1")), QStringLiteral("Prefeitura Muncipal de Itu"));
        // Row 1's inspection date 05/01/2024 sits in the paragraph, with two spaces after
        // "datado".
        QVERIFY(textoDe(docs[0], QStringLiteral("QRLabelParagrafo")).contains(QStringLiteral("datado  de 05/01/2024, nos")));
        QCOMPARE(textoDe(docs[0], QStringLiteral("QRLabelPrazo")),
                 QStringLiteral("Estando ciente, o responsável tem o prazo de 30 dias a contar do recebimento desta."));
        // The town from init with the fixed date, written out.
        QCOMPARE(textoDe(docs[0], QStringLiteral("QRLabelData")), QStringLiteral("Itu, 05 de março de 2008"));
        QCOMPARE(textoDe(docs[0], QStringLiteral("Providencias")), QStringLiteral("Limpar a câmara fria."));
        const QStringList t = textos(docs[0]);
        // The seeded digits print with their masks: "12345678000199" as "12.345.678/0001-99", and
        // "12345678909" below as "123.456.789-09".
        QVERIFY(t.contains(QStringLiteral("12.345.678/0001-99")));
        QVERIFY(t.contains(QStringLiteral("123.456.789-09")));
        QVERIFY(t.contains(QStringLiteral("PADARIA SÃO JOSÉ")));

        // The second document shows only row 2's values: inspection 15/02/2024 and, with no
        // deadline, nothing between "de" and "dias".
        QVERIFY(textoDe(docs[1], QStringLiteral("QRLabelParagrafo")).contains(QStringLiteral("datado  de 15/02/2024, nos")));
        QCOMPARE(textoDe(docs[1], QStringLiteral("QRLabelPrazo")),
                 QStringLiteral("Estando ciente, o responsável tem o prazo de  dias a contar do recebimento desta."));
        QCOMPARE(textoDe(docs[1], QStringLiteral("Providencias")), QStringLiteral("Trocar o piso."));
    }

    // The texts on their own: an empty inspection date prints blank.
    void documentTexts()
    {
        // A null inspection date prints as an empty spot before ", nos".
        QVERIFY(surveillance::paragrafoNotificacao(QVariant()).contains(QStringLiteral("datado  de , nos")));
        // No deadline gives " Dias" with a leading space; 12 gives "12 Dias".
        QCOMPARE(surveillance::prazoLaudo(QVariant()), QStringLiteral(" Dias"));
        QCOMPARE(surveillance::prazoLaudo(12), QStringLiteral("12 Dias"));
        QCOMPARE(surveillance::localEData(QStringLiteral("Salto"), QDate(2024, 12, 1)),
                 QStringLiteral("Salto, 01 de dezembro de 2024"));
        QCOMPARE(surveillance::prefeitura(QStringLiteral("Salto")), QStringLiteral("Prefeitura Muncipal de Salto"));
    }

    // The inspection report: the company's legal name under "Razão Social:",
    // the date the report was received, the deadline, the two signatories.
    void inspectionReportDocument()
    {
        system::setFixedNow(QDateTime(QDate(2024, 7, 9), QTime(9, 0)));
        TVisaCadastramento* w = abre();
        QVERIFY(w);
        pesquisa(w, QStringLiteral("PADARIA"));
        clicaPagina(w, TVisaCadastramento::Laudos);
        QVERIFY(laudos()->locate(QStringLiteral("SEQUENCIAL"), 1));
        // If no preview appears, an empty document makes the checks below fail instead of the test
        // crashing.
        const Document doc = test::previewDe(w, QStringLiteral("imprimirLaudo")).value_or(Document{});
        const QStringList t = textos(doc);
        QCOMPARE(textoDe(doc, QStringLiteral("Linha1")), QStringLiteral("Prefeitura Muncipal de Itu"));
        QCOMPARE(textoDe(doc, QStringLiteral("Linha3")), QStringLiteral("Laudo de Inspeção Sanitária"));
        // Labels and values come in printing order, so the value follows its label: razao + 1 is
        // the legal name.
        const int razao = t.indexOf(QStringLiteral("Razão Social:"));
        QVERIFY(razao >= 0);
        QCOMPARE(t.at(razao + 1), QStringLiteral("RS PADARIA SÃO JOSÉ"));
        const int receb = t.indexOf(QStringLiteral("Data de Recebimento do laudo:"));
        // Report 1's receipt date, 08/01/2024 from the seed.
        QCOMPARE(t.at(receb + 1), QStringLiteral("08/01/2024"));
        // Report 1's 45-day deadline.
        QCOMPARE(textoDe(doc, QStringLiteral("QRLabelPrazo")), QStringLiteral("45 Dias"));
        QCOMPARE(textoDe(doc, QStringLiteral("QRDBTextCoordenador")), QStringLiteral("Helena Prado"));
        QCOMPARE(textoDe(doc, QStringLiteral("QRDBTextFiscal")), QStringLiteral("Rui Campos"));
        QCOMPARE(textoDe(doc, QStringLiteral("QRLabelData")), QStringLiteral("Itu, 09 de julho de 2024"));
        QCOMPARE(textoDe(doc, QStringLiteral("Providencias")), QStringLiteral("Alvará: regularizar a planta."));
    }

    // One page of each document printed to PDF (VITARO_PRINT_PDF_DIR keeps
    // them; else a temporary folder) and read back.
    void documentsPrintToPdf()
    {
        // When the variable is unset, the PDFs go to a temporary folder that is removed when tmp
        // goes out of scope.
        const QByteArray pasta = qgetenv("VITARO_PRINT_PDF_DIR");
        QTemporaryDir tmp;
        report::PdfFolderPrinter pdf(pasta.isEmpty() ? tmp.path() : QString::fromLocal8Bit(pasta));
        TVisaCadastramento* w = abre();
        QVERIFY(w);
        pesquisa(w, QStringLiteral("PADARIA"));
        test::ScriptedModals modals;
        // Each preview is printed through its "Imprimir" button instead of being shown.
        modals.on(QStringLiteral("PreviewWindow"), [](QDialog& d) { test::click(&d, QStringLiteral("Imprimir")); });
        clicaPagina(w, TVisaCadastramento::Notificacoes);
        QVERIFY(nots()->locate(QStringLiteral("SEQUENCIAL"), 1));
        test::click(w, QStringLiteral("imprimirNotificacao"));
        clicaPagina(w, TVisaCadastramento::Laudos);
        test::click(w, QStringLiteral("imprimirLaudo"));
        // One job for the notification and one for the report; files[0] is the notification,
        // printed first.
        QCOMPARE(pdf.jobs(), 2);
        const QString texto = test::textoDoPdf(pdf.files[0]);
        QVERIFY2(texto.contains(QStringLiteral("Prefeitura Muncipal de Itu")), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("Notifique-se")));
    }

    // Impossible dates, over-long texts and letters in the CNPJ: a clear
    // message or nothing typed, and nothing half saved.
    void badInput()
    {
        TVisaCadastramento* w = abre();
        QVERIFY(w);
        test::click(w, QStringLiteral("BtnNovo"));
        test::typeText(w, QStringLiteral("estabelecimento"), QStringLiteral("X").repeated(80));
        // 80 characters typed, 50 kept.
        QCOMPARE(test::find<QLineEdit>(w, QStringLiteral("estabelecimento"))->text().size(), 50);
        test::typeText(w, QStringLiteral("cnpj"), QStringLiteral("ab12cd"));
        // Letters in the CNPJ are not taken: once the mask's separators are removed, only "12"
        // remains.
        QCOMPARE(qobject_cast<ui::DBEdit*>(test::findControl(w, QStringLiteral("cnpj")))->fullText().remove(QRegularExpression(QStringLiteral("[^0-9]"))),
                 QStringLiteral("12"));
        w->paginas()->setActivePage(TVisaCadastramento::ResponsavelLegal);
        // 31/02/2024 does not exist, so saving must refuse it.
        test::typeText(w, QStringLiteral("dataExpedicaoRepresentante"), QStringLiteral("31022024"));
        test::click(w, QStringLiteral("BtnGrava"));
        // A message says the date is not valid, the record stays in edit, and no row is added.
        QVERIFY(m_msgs->texts().join(QLatin1Char('|')).contains(QStringLiteral("não é uma data válida")));
        QVERIFY(cad()->isEditing());
        QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM VISACADASTRAMENTO")).toInt(), 7);
        w->BtnCancelaClick();
        // Cancelling leaves the count at seven.
        QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM VISACADASTRAMENTO")).toInt(), 7);
    }
};

VITARO_UI_TEST_MAIN(TstVisaCadastramento)
#include "tst_visacadastramento.moc"
