// The surveillance windows with Acesso=remoto, through the application server
// run as it is installed: the searches with their bound text, a notification
// saved under its establishment and printed, an appointment outside the
// period and a complaint with its flags saved.

#include "tests/core/CoreFixture.h"
#include "tests/core/Estacao.h"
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

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>

using namespace vitaro;

using namespace test::visa;

class TstVisaRemoto : public QObject {
    Q_OBJECT

    std::unique_ptr<test::CoreFixture> m_fx;
    std::unique_ptr<test::Estacao> m_estacao;
    std::unique_ptr<ui::ScriptedMessages> m_msgs;

private slots:
    void initTestCase() { surveillance::registraJanelas(); }

    void init()
    {
        m_fx = std::make_unique<test::CoreFixture>();
        QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
        unidade(*m_fx, QStringLiteral("Itu"));
        const QString est = QStringLiteral(
            "INSERT INTO VISACADASTRAMENTO (CODIGO, ESTABELECIMENTO, REPRESENTANTE, CNPJ) VALUES (?, ?, ?, ?)");
        m_fx->exec(est, {1, QStringLiteral("BAR D'ÁGUA"), QStringLiteral("ANA D'ÁVILA"), QStringLiteral("12345678000199")});
        m_fx->exec(est, {2, QStringLiteral("PADARIA SÃO JOSÉ"), QStringLiteral("JOSÉ"), QVariant()});
        m_fx->exec(QStringLiteral("SET GENERATOR GEN_VISANOTIFICACOES TO 10"));
        // The workstation reaches the database only through the server.
        data::Datacliente = nullptr;
        m_fx->dm.reset();
        m_estacao = std::make_unique<test::Estacao>();
        m_estacao->conecta(*m_fx->db, true);
        QVERIFY(m_estacao->dm);
        QVERIFY(unidadeAtual());
        m_msgs = std::make_unique<ui::ScriptedMessages>();
    }

    void cleanup()
    {
        m_msgs.reset();
        test::CoreFixture::closeAllWindows();
        m_estacao.reset();
        m_fx.reset();
    }

    void establishmentsThroughTheServer()
    {
        auto* w = abre<surveillance::TVisaCadastramento>(QStringLiteral("TVisaCadastramento"));
        QVERIFY(w);
        dataset::DataSet* cad = data::Datacliente->TBVisaCad;
        QVERIFY(cad->remoteServer());
        w->Edit1->setText(QStringLiteral("D'ÁGUA"));
        QTest::keyClick(w->Edit1, Qt::Key_Return);
        QCOMPARE(coluna(cad, "ESTABELECIMENTO"), QStringList{"BAR D'ÁGUA"});
        w->Edit1->setText(QStringLiteral("' OR '1'='1"));
        QTest::keyClick(w->Edit1, Qt::Key_Return);
        QCOMPARE(cad->recordCount(), 0);
        w->RadioButton3->click();
        w->Edit1->setText(QStringLiteral("JOSÉ"));
        QTest::keyClick(w->Edit1, Qt::Key_Return);
        QCOMPARE(coluna(cad, "ESTABELECIMENTO"), QStringList{"PADARIA SÃO JOSÉ"});

        // A notification under it, saved and printed.
        QTabBar* bar = w->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(surveillance::TVisaCadastramento::Notificacoes).center());
        test::click(w, QStringLiteral("NotNovo"));
        test::typeText(w, QStringLiteral("DBEdit67"), QStringLiteral("01032024"));
        test::typeText(w, QStringLiteral("DBEdit68"), QStringLiteral("20022024"));
        test::typeText(w, QStringLiteral("DBEdit69"), QStringLiteral("10"));
        test::click(w, QStringLiteral("NotGrava"));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT ESTABELECIMENTO FROM VISANOTIFICACOES WHERE SEQUENCIAL = 11")).toInt(), 2);
        test::ScriptedModals modals;
        report::Document doc;
        modals.on(QStringLiteral("PreviewWindow"),
                  [&](QDialog& d) { doc = qobject_cast<report::PreviewWindow*>(&d)->document(); });
        test::click(w, QStringLiteral("BitBtn1"));
        QVERIFY(textos(doc).contains(QStringLiteral("PADARIA SÃO JOSÉ")));
        QVERIFY(textoDe(doc, QStringLiteral("QRLabelParagrafo")).contains(QStringLiteral("datado  de 20/02/2024")));
        QCOMPARE(textoDe(doc, QStringLiteral("Linha1")), QStringLiteral("Prefeitura Muncipal de Itu"));

        // With its notification the establishment cannot be deleted.
        m_msgs->clear();
        m_msgs->answer(ui::MbYes);
        test::click(w, QStringLiteral("BtnExclui"));
        QCOMPARE(m_msgs->texts().size(), 2);
        QVERIFY2(m_msgs->last().contains(QStringLiteral(
                     "Este estabelecimento tem notificações ou laudos de inspeção e não pode ser excluído.")),
                 qPrintable(m_msgs->last()));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM VISACADASTRAMENTO WHERE CODIGO = 2")).toInt(), 1);
    }

    void periodWindowsThroughTheServer()
    {
        auto* ag = abre<surveillance::TVisaAgendamento>(QStringLiteral("TVisaAgendamento"));
        QVERIFY(ag);
        test::click(ag, QStringLiteral("BtnNovo"));
        test::typeText(ag, QStringLiteral("DBEdit1"), QStringLiteral("10032024"));
        test::typeText(ag, QStringLiteral("DBEdit3"), QStringLiteral("Feira livre"));
        test::click(ag, QStringLiteral("BtnGrava"));
        QCOMPARE(m_msgs->texts().size(), 1);
        QVERIFY(m_msgs->last().startsWith(QStringLiteral("O agendamento foi gravado")));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT LOCAL FROM VISAAGENDAMENTO")).toString(), QStringLiteral("Feira livre"));
        QCOMPARE(data::Datacliente->TBVisaAg->recordCount(), 0);

        auto* rec = abre<surveillance::TVisaReclamacoes>(QStringLiteral("TVisaReclamacoes"));
        QVERIFY(rec);
        test::click(rec, QStringLiteral("BtnNovo"));
        test::typeText(rec, QStringLiteral("DBEdit1"), QStringLiteral("01032024"));
        test::click(rec, QStringLiteral("DBCheckBox6"));
        test::click(rec, QStringLiteral("BtnGrava"));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT ROTINA FROM VISARECLAMACOES")).toString(), QStringLiteral("Y"));
        QCOMPARE(coluna(data::Datacliente->TBVisaRec, "DATA").size(), 1);
    }
};

VITARO_UI_TEST_MAIN(TstVisaRemoto)
#include "tst_visaremoto.moc"
