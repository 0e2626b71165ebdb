// The surveillance windows with Acesso=remoto, through the application server
// run as it is installed: the searches with their bound text, a notification
// saved under its establishment and printed, an appointment outside the
// period and a complaint with its flags saved.

#include "tests/fixtures/CoreFixture.h"
#include "surveillance/FVisaAgendamento.h"
#include "surveillance/FVisaCadastramento.h"
#include "surveillance/FVisaReclamacoes.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageControl.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "surveillance/Surveillance.h"
#include "platform/ui/TestSupport.h"
#include "tests/surveillance/VisaTeste.h"
#include "tests/fixtures/Preview.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>

using namespace vitaro;

using namespace test::visa;

// Each private slot below is a test run between init and cleanup, so every test starts from a new
// workstation with the same two establishments and the same generator value.
class TstVisaRemoto : public QObject, test::CoreSuite {
    Q_OBJECT

private slots:
    // Runs once, before init and the first test, so the surveillance windows are registered before
    // any test opens them by class name.
    void initTestCase() { surveillance::registraJanelas(); }

    // Runs before each test: a new workstation, the unit Itu, two establishments, and a server
    // connection that the tests rely on.
    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        unidade(*m_fx, QStringLiteral("Itu"));
        const QString est = QStringLiteral(
            "INSERT INTO VISACADASTRAMENTO (CODIGO, ESTABELECIMENTO, REPRESENTANTE, CNPJ) VALUES (?, ?, ?, ?)");
        // Establishment 1 has apostrophes in its name and in its representative, so its search
        // text must reach the server as a bound value and not break the query.
        m_fx->exec(est, {1, QStringLiteral("BAR D'ÁGUA"), QStringLiteral("ANA D'ÁVILA"), QStringLiteral("12345678000199")});
        // Establishment 2 has no CNPJ; it is the one the notification is saved under and that
        // later cannot be deleted.
        m_fx->exec(est, {2, QStringLiteral("PADARIA SÃO JOSÉ"), QStringLiteral("JOSÉ"), QVariant()});
        // With the generator at 10, the next notification takes SEQUENCIAL 11, which the
        // establishments test reads back.
        m_fx->exec(QStringLiteral("SET GENERATOR GEN_VISANOTIFICACOES TO 10"));
        // The workstation reaches the database only through the server.
        m_fx->conecta(*m_fx->db, true);
        QVERIFY(m_fx->dm);
        QVERIFY(unidadeAtual());
        // A new message script for each test, so its message counts start from zero.
        m_msgs = std::make_unique<ui::ScriptedMessages>();
    }

    void cleanup() { encerra(); }

    void establishmentsThroughTheServer()
    {
        auto* w = abre<surveillance::TVisaCadastramento>(QStringLiteral("TVisaCadastramento"));
        QVERIFY(w);
        dataset::DataSet* cad = data::Datacliente->TBVisaCad;
        // The dataset must report a remote server, or the searches below would not go through the
        // application server.
        QVERIFY(cad->remoteServer());
        w->textoPesquisa->setText(QStringLiteral("D'ÁGUA"));
        QTest::keyClick(w->textoPesquisa, Qt::Key_Return);
        QCOMPARE(coluna(cad, "ESTABELECIMENTO"), QStringList{"BAR D'ÁGUA"});
        // Pasted into the SQL, this text would make a condition that is always true; finding zero
        // rows shows it is compared only as a value.
        w->textoPesquisa->setText(QStringLiteral("' OR '1'='1"));
        QTest::keyClick(w->textoPesquisa, Qt::Key_Return);
        QCOMPARE(cad->recordCount(), 0);
        // Switches the search to the legal representative before searching for JOSÉ.
        w->porResponsavelLegal->click();
        w->textoPesquisa->setText(QStringLiteral("JOSÉ"));
        QTest::keyClick(w->textoPesquisa, Qt::Key_Return);
        QCOMPARE(coluna(cad, "ESTABELECIMENTO"), QStringList{"PADARIA SÃO JOSÉ"});

        // A notification under it, saved and printed.
        QTabBar* bar = w->abas->tabBar();
        // Clicks the centre of the Notificacoes tab's rectangle to bring up the notification page.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(surveillance::TVisaCadastramento::Notificacoes).center());
        test::click(w, QStringLiteral("NotNovo"));
        // Dates are typed as ddmmyyyy digits: 20022024 becomes the 20/02/2024 that the printed
        // paragraph must contain.
        test::typeText(w, QStringLiteral("dataNotificacao"), QStringLiteral("01032024"));
        test::typeText(w, QStringLiteral("dataInspecao"), QStringLiteral("20022024"));
        test::typeText(w, QStringLiteral("prazoNotificacao"), QStringLiteral("10"));
        test::click(w, QStringLiteral("NotGrava"));
        // SEQUENCIAL 11 follows from the generator set in init; the value 2 shows the notification
        // went under the establishment found by the last search.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT ESTABELECIMENTO FROM VISANOTIFICACOES WHERE SEQUENCIAL = 11")).toInt(), 2);
        // With no preview, value_or gives an empty document, so the checks below fail instead of
        // reading nothing.
        const report::Document doc = test::previewDe(w, QStringLiteral("imprimirNotificacao")).value_or(report::Document{});
        QVERIFY(textos(doc).contains(QStringLiteral("PADARIA SÃO JOSÉ")));
        QVERIFY(textoDe(doc, QStringLiteral("QRLabelParagrafo")).contains(QStringLiteral("datado  de 20/02/2024")));
        QCOMPARE(textoDe(doc, QStringLiteral("Linha1")), QStringLiteral("Prefeitura Muncipal de Itu"));

        // With its notification the establishment cannot be deleted.
        m_msgs->clear();
        // Answers Yes to the delete confirmation; the two expected messages are that question and
        // the refusal that follows it.
        m_msgs->answer(ui::MbYes);
        test::click(w, QStringLiteral("BtnExclui"));
        QCOMPARE(m_msgs->texts().size(), 2);
        QVERIFY2(m_msgs->last().contains(QStringLiteral(
                     "Este estabelecimento tem notificações ou laudos de inspeção e não pode ser excluído.")),
                 qPrintable(m_msgs->last()));
        // The row count of 1 shows the refusal left the establishment in the table.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM VISACADASTRAMENTO WHERE CODIGO = 2")).toInt(), 1);
    }

    void periodWindowsThroughTheServer()
    {
        auto* ag = abre<surveillance::TVisaAgendamento>(QStringLiteral("TVisaAgendamento"));
        QVERIFY(ag);
        test::click(ag, QStringLiteral("BtnNovo"));
        test::typeText(ag, QStringLiteral("data"), QStringLiteral("10032024"));
        test::typeText(ag, QStringLiteral("local"), QStringLiteral("Feira livre"));
        test::click(ag, QStringLiteral("BtnGrava"));
        QCOMPARE(m_msgs->texts().size(), 1);
        QVERIFY(m_msgs->last().startsWith(QStringLiteral("O agendamento foi gravado")));
        // The appointment row is in the table with the typed place, yet the window's dataset shows
        // zero records.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT LOCAL FROM VISAAGENDAMENTO")).toString(), QStringLiteral("Feira livre"));
        QCOMPARE(data::Datacliente->TBVisaAg->recordCount(), 0);

        auto* rec = abre<surveillance::TVisaReclamacoes>(QStringLiteral("TVisaReclamacoes"));
        QVERIFY(rec);
        test::click(rec, QStringLiteral("BtnNovo"));
        test::typeText(rec, QStringLiteral("data"), QStringLiteral("01032024"));
        // Ticking the rotina box is stored as 'Y' in ROTINA.
        test::click(rec, QStringLiteral("rotina"));
        test::click(rec, QStringLiteral("BtnGrava"));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT ROTINA FROM VISARECLAMACOES")).toString(), QStringLiteral("Y"));
        QCOMPARE(coluna(data::Datacliente->TBVisaRec, "DATA").size(), 1);
    }
};

VITARO_UI_TEST_MAIN(TstVisaRemoto)
#include "tst_visaremoto.moc"
