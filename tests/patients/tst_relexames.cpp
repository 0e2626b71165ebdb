// The exam and consultation reports against a real database, opened from
// the main window's menu: the requests of a period (exams and
// consultations, both ends included, by date and time, requests of
// deleted patients left out, only one clinician's when asked, the first in
// name order when none was picked, with the clinician named in the
// header); the exam counts of a period per kind with both ends included
// and the total equal to the sum, a new window on each opening, a failing
// count rolled back with nothing previewed; and periods that cannot be
// read: impossible dates, an end before the start; both reports through the
// application server.

#include "tests/core/Impressos.h"
#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "tests/fixtures/Preview.h"
#include "platform/ui/DataControls.h"
#include "patients/FContabilizaExames.h"
#include "patients/FRelExameConsulta.h"
#include "core/F_Menu.h"
#include "patients/Patients.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/TestSupport.h"
#include "data/Datacliente.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

using namespace vitaro;
using vitaro::test::textsOf;
using patients::TContabilizaExames;
using patients::TRelExameConsulta;
using report::Document;
using test::abreDoMenu;

namespace {


}  // namespace

class TstRelExames : public QObject, test::CoreSuite {
    Q_OBJECT

    // Clicks the button; returns the pages the preview showed (none: no preview).
    std::optional<Document> imprime(QWidget* w, const char* botao = "imprimir")
    {
        return test::previewDe(w, QString::fromLatin1(botao));
    }

    void pedido(const QDate& data, const QTime& hora, const char* categoria, const QString& paciente, int medico,
                const QString& descricao, const QVariant& tipo = {}, int unidade = 1)
    {
        m_fx->exec(QStringLiteral("INSERT INTO EXAMESECONSULTAS (DATA, HORA, CATEGORIA, PACIENTE, MEDICO, DESCRICAO, "
                                  "TIPO, CODIGOUNIDADE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {data, hora, QString::fromLatin1(categoria), paciente, medico, descricao, tipo, unidade});
    }

private slots:
    void initTestCase() { patients::registraJanelas(); }

    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        m_fx->writeIni(test::Estacao::iniDaUnidade());
        m_fx->exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE, CODIGOSUS) VALUES (1, 'Posto Central', "
                                  "'POSTO CENTRAL', '2345678')"));
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"));
        QVERIFY(m_fx->entra(1));
        m_msgs = std::make_unique<ui::ScriptedMessages>();
    }

    void cleanup() { encerra(); }

    // ----- "Consultas / Exames Marcados"

    void requestsOfAPeriod()
    {
        m_fx->exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('1', 'MARIA')"));
        m_fx->exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('F01M02P03', 'JOSE')"));
        m_fx->exec(QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME) VALUES (1, 'ZELIA')"));
        m_fx->exec(QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME) VALUES (2, 'ANTONIO')"));
        pedido(QDate(2024, 3, 1), QTime(10, 0), "E", QStringLiteral("1"), 1, QStringLiteral("HEMOGRAMA"));
        pedido(QDate(2024, 3, 1), QTime(8, 30), "C", QStringLiteral("F01M02P03"), 2, QStringLiteral("CLINICO"), 99, 2);
        pedido(QDate(2024, 3, 5), QTime(9, 0), "E", QStringLiteral("1"), 2, QStringLiteral("URINA"), 1);
        pedido(QDate(2024, 2, 29), QTime(9, 0), "E", QStringLiteral("1"), 2, QStringLiteral("ANTES"));
        pedido(QDate(2024, 3, 6), QTime(9, 0), "E", QStringLiteral("1"), 2, QStringLiteral("DEPOIS"));
        // A request of a patient deleted before patients were kept while
        // requests named them (a database carried over may hold one).
        m_fx->exec(QStringLiteral("ALTER TABLE EXAMESECONSULTAS DROP CONSTRAINT FK_EXAMESECONSULTAS_PACIENTE"));
        pedido(QDate(2024, 3, 2), QTime(9, 0), "E", QStringLiteral("999"), 2, QStringLiteral("SEM PACIENTE"));

        auto* w = abreDoMenu<TRelExameConsulta>("consultasExamesMarcados", "TRelExameConsulta");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Relatório de Exames e Consultas"));
        QCOMPARE(w->periodo.from->text(), QStringLiteral("05/03/2024"));
        QCOMPARE(w->periodo.to->text(), QStringLiteral("05/03/2024"));
        QVERIFY(!w->medico->isEnabled());
        QCOMPARE(abreDoMenu<TRelExameConsulta>("consultasExamesMarcados", "TRelExameConsulta"), w);
        QCOMPARE(test::windowsOf(QStringLiteral("TRelExameConsulta")).size(), 1);

        test::typeText(w->periodo.from, QStringLiteral("01032024"));
        auto doc = imprime(w, "imprimir");
        QVERIFY(doc);
        QCOMPARE(textsOf(*doc, QStringLiteral("DESCRICAO")), (QStringList{"CLINICO", "HEMOGRAMA", "URINA"}));
        QCOMPARE(textsOf(*doc, QStringLiteral("NOME")), (QStringList{"JOSE", "MARIA", "MARIA"}));
        QCOMPARE(textsOf(*doc, QStringLiteral("HORA")), (QStringList{"08:30", "10:00", "09:00"}));
        QCOMPARE(textsOf(*doc, QStringLiteral("QRExprTotal")), QStringList{"3"});
        QCOMPARE(textsOf(*doc, QStringLiteral("Unidade")), QStringList{"POSTO CENTRAL"});
        QCOMPARE(textsOf(*doc, QStringLiteral("CodigoSus")), QStringList{"2345678"});
        QVERIFY(textsOf(*doc, QStringLiteral("Subtitulo")).isEmpty());

        // Only one clinician's: none picked is the first in name order.
        test::click(w->somenteMarcados);
        QVERIFY(w->medico->isEnabled());
        doc = imprime(w, "imprimir");
        QVERIFY(doc);
        QCOMPARE(textsOf(*doc, QStringLiteral("DESCRICAO")), (QStringList{"CLINICO", "URINA"}));
        QCOMPARE(textsOf(*doc, QStringLiteral("Subtitulo")), QStringList{"Encaminhar para: ANTONIO"});
        test::pick(w, QStringLiteral("medico"), QStringLiteral("ZELIA"));
        doc = imprime(w, "imprimir");
        QCOMPARE(textsOf(*doc, QStringLiteral("DESCRICAO")), QStringList{"HEMOGRAMA"});
        QCOMPARE(textsOf(*doc, QStringLiteral("Subtitulo")), QStringList{"Encaminhar para: ZELIA"});
        QCOMPARE(m_msgs->texts(), QStringList());
    }

    // ----- "Contabilização de Exames"

    // Each kind counted with both ends of the period included, in the
    // database's order; the total is their sum; each opening is a window.
    void examCounts()
    {
        m_fx->exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('1', 'MARIA')"));
        m_fx->exec(QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME) VALUES (1, 'ZELIA')"));
        pedido(QDate(2024, 3, 1), QTime(8, 0), "E", QStringLiteral("1"), 1, QStringLiteral("U"), 1);
        pedido(QDate(2024, 3, 31), QTime(8, 0), "E", QStringLiteral("1"), 1, QStringLiteral("U"), 1);
        pedido(QDate(2024, 3, 15), QTime(8, 0), "E", QStringLiteral("1"), 1, QStringLiteral("H"), 2, 2);
        pedido(QDate(2024, 3, 15), QTime(8, 0), "E", QStringLiteral("1"), 1, QStringLiteral("P"), 5);
        pedido(QDate(2024, 2, 29), QTime(8, 0), "E", QStringLiteral("1"), 1, QStringLiteral("U"), 1);
        pedido(QDate(2024, 4, 1), QTime(8, 0), "E", QStringLiteral("1"), 1, QStringLiteral("U"), 1);
        pedido(QDate(2024, 3, 15), QTime(8, 0), "E", QStringLiteral("1"), 1, QStringLiteral("SEM RESULTADO"));
        pedido(QDate(2024, 3, 15), QTime(8, 0), "C", QStringLiteral("1"), 1, QStringLiteral("CONSULTA"), 99);

        auto* w = abreDoMenu<TContabilizaExames>("contabilizacaoExames", "TContabilizaExames");
        QVERIFY(w);
        QCOMPARE(w->periodo.from->text(), QStringLiteral("01/03/2024"));
        QCOMPARE(w->periodo.to->text(), QStringLiteral("05/03/2024"));
        auto* outra = abreDoMenu<TContabilizaExames>("contabilizacaoExames", "TContabilizaExames");
        QVERIFY(outra && outra != w);
        QCOMPARE(test::windowsOf(QStringLiteral("TContabilizaExames")).size(), 2);

        test::typeText(w->periodo.to, QStringLiteral("31032024"));
        const auto doc = imprime(w);
        QVERIFY(doc);
        QCOMPARE(textsOf(*doc, QStringLiteral("EXAME")),
                 (QStringList{"Urina", "Hemograma", "Bioquímica", "Microbiologia", "Parasitológico"}));
        QCOMPARE(textsOf(*doc, QStringLiteral("QUANTIDADE")), (QStringList{"2", "1", "0", "0", "1"}));
        QCOMPARE(textsOf(*doc, QStringLiteral("QRExprTotal")), QStringList{"4"});
        QCOMPARE(textsOf(*doc, QStringLiteral("Subtitulo")), QStringList{"Período: De 01/03/2024 até 31/03/2024"});
        QCOMPARE(textsOf(*doc, QStringLiteral("Titulo")), QStringList{"Contabilização de Exames"});
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(data::Datacliente->ConnVitaro.activeTransactions(), 0);
    }

    // A count the database refuses: told, rolled back, nothing previewed.
    void failingCountRolledBack()
    {
        m_fx->exec(QStringLiteral("ALTER PROCEDURE PROC_CONTABILIZAEXAMES (DATAINICIAL DATE, DATAFINAL DATE) RETURNS "
                                  "(CODIGO INTEGER, EXAME VARCHAR(30), QUANTIDADE INTEGER) AS BEGIN "
                                  "EXCEPTION ERRO_OPERACAO 'contagem recusada'; SUSPEND; END"));
        auto* w = abreDoMenu<TContabilizaExames>("contabilizacaoExames", "TContabilizaExames");
        QVERIFY(w);
        QVERIFY(!imprime(w));
        QCOMPARE(m_msgs->shown().size(), 1);
        QVERIFY2(m_msgs->last().contains(QStringLiteral("contagem recusada")), qPrintable(m_msgs->last()));
        // The procedure's own message, nothing of the engine's lines; those
        // stay in the box's details.
        QCOMPARE(m_msgs->last(), QStringLiteral("contagem recusada"));
        QVERIFY2(m_msgs->shown().last().details.contains(QStringLiteral("PROC_CONTABILIZAEXAMES")),
                 qPrintable(m_msgs->shown().last().details));
        QCOMPARE(data::Datacliente->ConnVitaro.activeTransactions(), 0);
    }

    // Through the application server under its own database user: the
    // requests of one clinician, the exam counts in their numbered
    // transaction, twice in a row, and a count the database refuses.
    void throughTheApplicationServer()
    {
        m_fx->exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('1', 'MARIA')"));
        m_fx->exec(QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME) VALUES (1, 'ZELIA')"));
        m_fx->exec(QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME) VALUES (2, 'ANTONIO')"));
        pedido(QDate(2024, 3, 1), QTime(8, 0), "E", QStringLiteral("1"), 1, QStringLiteral("URINA"), 1);
        pedido(QDate(2024, 3, 5), QTime(8, 0), "E", QStringLiteral("1"), 2, QStringLiteral("HEMOGRAMA"), 2);
        pedido(QDate(2024, 3, 5), QTime(9, 0), "C", QStringLiteral("1"), 1, QStringLiteral("CLINICO"), 99);
        QVERIFY(m_fx->viaServidor());
        QVERIFY(m_fx->escolheUnidade(1));

        auto* r = abreDoMenu<TRelExameConsulta>("consultasExamesMarcados", "TRelExameConsulta");
        QVERIFY(r);
        test::typeText(r->periodo.from, QStringLiteral("01032024"));
        test::click(r->somenteMarcados);
        test::pick(r, QStringLiteral("medico"), QStringLiteral("ZELIA"));
        auto doc = imprime(r, "imprimir");
        QVERIFY(doc);
        QCOMPARE(textsOf(*doc, QStringLiteral("DESCRICAO")), (QStringList{"URINA", "CLINICO"}));
        QCOMPARE(textsOf(*doc, QStringLiteral("Unidade")), QStringList{"POSTO CENTRAL"});

        auto* c = abreDoMenu<TContabilizaExames>("contabilizacaoExames", "TContabilizaExames");
        QVERIFY(c);
        for (int vez = 0; vez < 2; ++vez) {
            doc = imprime(c);
            QVERIFY(doc);
            QCOMPARE(textsOf(*doc, QStringLiteral("QUANTIDADE")), (QStringList{"1", "1", "0", "0", "0"}));
            QCOMPARE(textsOf(*doc, QStringLiteral("QRExprTotal")), QStringList{"2"});
        }
        QCOMPARE(m_msgs->texts(), QStringList());

        m_fx->exec(QStringLiteral("ALTER PROCEDURE PROC_CONTABILIZAEXAMES (DATAINICIAL DATE, DATAFINAL DATE) RETURNS "
                                  "(CODIGO INTEGER, EXAME VARCHAR(30), QUANTIDADE INTEGER) AS BEGIN "
                                  "EXCEPTION ERRO_OPERACAO 'contagem recusada'; SUSPEND; END"));
        QVERIFY(!imprime(c));
        QCOMPARE(m_msgs->shown().size(), 1);
        QVERIFY2(m_msgs->last().contains(QStringLiteral("contagem recusada")), qPrintable(m_msgs->last()));
        // Through the server alike: the message alone, the engine's text in the details.
        QCOMPARE(m_msgs->last(), QStringLiteral("contagem recusada"));
        QVERIFY2(m_msgs->shown().last().details.contains(QStringLiteral("PROC_CONTABILIZAEXAMES")),
                 qPrintable(m_msgs->shown().last().details));
        // The workstation goes on: the requests are read again.
        QVERIFY(imprime(r, "imprimir"));
    }

    // Periods that cannot be read: told, nothing previewed, no transaction.
    void badPeriods_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QString>("mensagem");
        const QString invertido = QStringLiteral("O período termina antes de começar: 10/03/2024 até 01/03/2024.");
        const QString impossivel = QStringLiteral("'31/02/2024' não é uma data válida");
        for (const char* c : {"TRelExameConsulta", "TContabilizaExames"}) {
            const QString classe = QString::fromLatin1(c);
            QTest::addRow("%s reversed", c) << classe << "10032024" << "01032024" << invertido;
            QTest::addRow("%s impossible", c) << classe << "31022024" << "05032024" << impossivel;
            QTest::addRow("%s blank", c) << classe << "01032024" << "" << QStringLiteral("'__/__/____' não é uma data válida");
        }
    }

    void badPeriods()
    {
        QFETCH(QString, classe);
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QString, mensagem);
        ui::PeriodBoxes periodo;
        QWidget* w = nullptr;
        if (classe == QLatin1String("TRelExameConsulta")) {
            auto* r = abreDoMenu<TRelExameConsulta>("consultasExamesMarcados", "TRelExameConsulta");
            periodo = r->periodo;
            w = r;
        } else {
            auto* c = abreDoMenu<TContabilizaExames>("contabilizacaoExames", "TContabilizaExames");
            periodo = c->periodo;
            w = c;
        }
        QVERIFY(w);
        test::typeText(periodo.from, de);
        test::typeText(periodo.to, ate);
        QVERIFY(!imprime(w));
        QCOMPARE(m_msgs->texts(), QStringList{mensagem});
        QCOMPARE(data::Datacliente->ConnVitaro.activeTransactions(), 0);
    }
};

VITARO_UI_TEST_MAIN(TstRelExames)
#include "tst_relexames.moc"
