// The agreement reports against a real database, opened from the main
// window's menu: per agreement the count, the service's unit price now and
// the product per service name booked (a deleted service at 0,00, a renamed
// service on two lines), per agreement and service the patients booked (a
// deleted patient as "Não Consta"), per patient the bookings at every
// agreement; the first agreement in name order when none was picked; both
// ends of the period included; the patient search on Enter by code or name,
// wherever the focus is; periods that cannot be read; the same reports
// through the application server.

#include "tests/core/Impressos.h"
#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "tests/fixtures/Preview.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "patients/FRelConvenio.h"
#include "core/F_Menu.h"
#include "patients/Patients.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/TestSupport.h"
#include "data/Datacliente.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace vitaro;
using vitaro::test::textsOf;
using patients::TRelConvenio;
using report::Document;

namespace {


}  // namespace

class TstRelConvenio : public QObject, test::CoreSuite {
    Q_OBJECT

    TRelConvenio* w = nullptr;

    TRelConvenio* abreDoMenu()
    {
        return test::abreDoMenu<TRelConvenio>(QStringLiteral("consultasExamesConvenios"), QStringLiteral("TRelConvenio"));
    }

    std::optional<Document> imprime() { return test::previewDe(w->imprimirButton()); }

    void reserva(const QString& paciente, const QDate& data, const QTime& hora, int convenio, const QString& nomeConvenio,
                 int servico, const QString& nomeServico)
    {
        m_fx->exec(QStringLiteral("INSERT INTO PACIENTESCONVENIO (PACIENTE, DATA, HORA, CODIGOCONVENIO, NOMECONVENIO, "
                                  "CODIGOEXAMECONSULTA, EXAMECONSULTA) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {paciente, data, hora, convenio, nomeConvenio, servico, nomeServico});
    }

    void periodo(const QString& de, const QString& ate)
    {
        test::typeText(w->periodo.from, de);
        test::typeText(w->periodo.to, ate);
    }

    QStringList pacientesListados()
    {
        QStringList out;
        dataset::DataSet* p = w->TBPacientes;
        for (int i = 0; i < p->recordCount(); ++i) out << p->valueAt(i, 0).toString();
        out.sort();
        return out;
    }

private slots:
    void initTestCase() { patients::registraJanelas(); }

    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        QVERIFY(m_fx->postoCentral());
        m_msgs = std::make_unique<ui::ScriptedMessages>();

        for (const auto& [codigo, nome] : {std::pair{"1", "MARIA"}, {"12", "JOSE"}, {"312", "ANA"}, {"5", "PEDRO 12"},
                                           {"F01M02P03", "LUCIA"}, {"007", "ZECA"}})
            m_fx->exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES (?, ?)"),
                       {QString::fromLatin1(codigo), QString::fromLatin1(nome)});
        m_fx->exec(QStringLiteral("INSERT INTO CONVENIOS (CODIGO, NOME) VALUES (1, 'LABORATORIO')"));
        m_fx->exec(QStringLiteral("INSERT INTO CONVENIOS (CODIGO, NOME) VALUES (2, 'CLINICA BOA')"));
        m_fx->exec(QStringLiteral("INSERT INTO EXAMECONSULTACONVENIOS (ESTABELECIMENTO, EXAMECONSULTA, DESCRICAO, VALOR) "
                                  "VALUES (2, 7, 'RAIO X', 25.50)"));
        m_fx->exec(QStringLiteral("INSERT INTO EXAMECONSULTACONVENIOS (ESTABELECIMENTO, EXAMECONSULTA, DESCRICAO, VALOR) "
                                  "VALUES (2, 8, 'ULTRASSOM', 100)"));
        m_fx->exec(QStringLiteral("INSERT INTO EXAMECONSULTACONVENIOS (ESTABELECIMENTO, EXAMECONSULTA, DESCRICAO, VALOR) "
                                  "VALUES (1, 9, 'HEMOGRAMA', 7)"));
        // CLINICA BOA in March 2024: RAIO X three times (one at each end of
        // the period), ULTRASSOM twice under two names, a service deleted
        // since; one booking outside the period; a patient deleted since
        // (both from before they were kept while bookings named them, as a
        // database carried over may hold).
        for (const char* chave : {"FK_PACIENTESCONVENIO_PACIENTE", "FK_PACIENTESCONVENIO_SERVICO"})
            m_fx->exec(QStringLiteral("ALTER TABLE PACIENTESCONVENIO DROP CONSTRAINT ") + QLatin1String(chave));
        const QString cb = QStringLiteral("CLINICA BOA");
        reserva("1", QDate(2024, 3, 1), QTime(9, 0), 2, cb, 7, "RAIO X");
        reserva("12", QDate(2024, 3, 31), QTime(8, 0), 2, cb, 7, "RAIO X");
        reserva("999", QDate(2024, 3, 10), QTime(8, 0), 2, cb, 7, "RAIO X");
        reserva("1", QDate(2024, 4, 1), QTime(8, 0), 2, cb, 7, "RAIO X");
        reserva("1", QDate(2024, 3, 2), QTime(8, 0), 2, cb, 8, "ULTRASSOM");
        reserva("12", QDate(2024, 3, 3), QTime(8, 0), 2, cb, 8, "ULTRASSONOGRAFIA");
        reserva("F01M02P03", QDate(2024, 3, 4), QTime(8, 0), 2, cb, 6, "DOPPLER");
        reserva("F01M02P03", QDate(2024, 3, 5), QTime(8, 0), 1, "LABORATORIO", 9, "HEMOGRAMA");
        w = abreDoMenu();
        QVERIFY(w);
    }

    void cleanup()
    {
        encerra();
        w = nullptr;
    }

    // Per agreement, all services: count, unit price now and product per
    // name booked; the total of bookings.
    void perAgreement()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("Relatório de Convênios"));
        QVERIFY(w->porConvenio->isChecked() && w->todosExames->isChecked());
        QVERIFY(w->opcoesConvenio->isVisible() && !w->pesquisaPaciente->isVisible());
        QVERIFY(!w->exame->isEnabled());
        QCOMPARE(abreDoMenu(), w);  // one window

        periodo(QStringLiteral("01032024"), QStringLiteral("31032024"));
        test::pick(w, QStringLiteral("convenio"), QStringLiteral("CLINICA BOA"));
        const auto doc = imprime();
        QVERIFY(doc);
        QStringList linhas;
        const QStringList nomes = textsOf(*doc, QStringLiteral("EXAMECONSULTA"));
        const QStringList qtd = textsOf(*doc, QStringLiteral("QUANTIDADEEXAMES"));
        const QStringList unit = textsOf(*doc, QStringLiteral("VALOREXAME"));
        const QStringList total = textsOf(*doc, QStringLiteral("VALORTOTAL"));
        for (int i = 0; i < nomes.size(); ++i) linhas << nomes[i] + '|' + qtd[i] + '|' + unit[i] + '|' + total[i];
        linhas.sort();
        QCOMPARE(linhas, (QStringList{"DOPPLER|1|0,00|0,00", "RAIO X|3|25,50|76,50", "ULTRASSOM|1|100,00|100,00",
                                      "ULTRASSONOGRAFIA|1|100,00|100,00"}));
        QCOMPARE(textsOf(*doc, QStringLiteral("QRExprTotal")), QStringList{"6"});
        QCOMPARE(textsOf(*doc, QStringLiteral("Titulo")), QStringList{"Relatório de Exames / Consultas por Convênio"});
        QCOMPARE(textsOf(*doc, QStringLiteral("Subtitulo")), QStringList{"Período: De 01/03/2024 até 31/03/2024"});
        QCOMPARE(m_msgs->texts(), QStringList());
    }

    // No agreement picked: the first in name order.
    void firstAgreementWhenNonePicked()
    {
        periodo(QStringLiteral("01032024"), QStringLiteral("31032024"));
        const auto doc = imprime();
        QVERIFY(doc);
        QCOMPARE(textsOf(*doc, QStringLiteral("QRExprTotal")), QStringList{"6"});  // CLINICA BOA
        // ... and no service: the per-service report is empty.
        test::click(w->somenteExame);
        QVERIFY(w->exame->isEnabled());
        const auto vazio = imprime();
        QVERIFY(vazio);
        QCOMPARE(textsOf(*vazio, QStringLiteral("QRExprTotal")), QStringList{"0"});
    }

    // Per agreement and service: the patients by date and time, a deleted
    // patient as "Não Consta"; the agreement and service in the header.
    void perService()
    {
        periodo(QStringLiteral("01032024"), QStringLiteral("31032024"));
        test::pick(w, QStringLiteral("convenio"), QStringLiteral("CLINICA BOA"));
        test::click(w->somenteExame);
        test::pick(w, QStringLiteral("exame"), QStringLiteral("RAIO X"));
        const auto doc = imprime();
        QVERIFY(doc);
        QCOMPARE(textsOf(*doc, QStringLiteral("PACIENTE")), (QStringList{"MARIA", "Não Consta", "JOSE"}));
        QCOMPARE(textsOf(*doc, QStringLiteral("DATA")), (QStringList{"01/03/2024", "10/03/2024", "31/03/2024"}));
        QCOMPARE(textsOf(*doc, QStringLiteral("Selecao")), QStringList{"CLINICA BOA/RAIO X"});
        QCOMPARE(textsOf(*doc, QStringLiteral("RotuloSelecao")), QStringList{"Convênio/Exame ou Consulta:"});
        QCOMPARE(textsOf(*doc, QStringLiteral("QRExprTotal")), QStringList{"3"});
    }

    // The patient search on Enter: code starting with or name containing
    // the text, in any case; Enter also reloads it while hidden. Per
    // patient: the bookings at every agreement, a family-health code too;
    // no patient listed gives an empty report.
    void perPatient()
    {
        test::pressKey(w->periodo.from, Qt::Key_Return);  // the agreement options show
        QVERIFY(!w->pesquisaPaciente->isVisible());
        QCOMPARE(pacientesListados().size(), 6);  // an empty text lists everyone
        test::click(w->porPaciente);
        QVERIFY(w->pesquisaPaciente->isVisible() && !w->opcoesConvenio->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->pesquisaNome);
        test::typeText(w->pesquisaNome, QStringLiteral("12"));
        test::pressKey(w->pesquisaNome, Qt::Key_Return);
        QCOMPARE(pacientesListados(), (QStringList{"12", "5"}));
        test::typeText(w->pesquisaNome, QStringLiteral("zec"));
        test::pressKey(w->pesquisaNome, Qt::Key_Return);
        QCOMPARE(pacientesListados(), QStringList{"007"});
        test::typeText(w->pesquisaNome, QStringLiteral("ninguém"));
        test::pressKey(w->pesquisaNome, Qt::Key_Return);
        QVERIFY(pacientesListados().isEmpty());
        periodo(QStringLiteral("01032024"), QStringLiteral("31032024"));
        auto doc = imprime();
        QVERIFY(doc);
        QCOMPARE(textsOf(*doc, QStringLiteral("QRExprTotal")), QStringList{"0"});

        test::typeText(w->pesquisaNome, QStringLiteral("F01"));
        test::pressKey(w->imprimirButton(), Qt::Key_Return);  // wherever the focus is
        QCOMPARE(pacientesListados(), QStringList{"F01M02P03"});
        doc = imprime();
        QVERIFY(doc);
        QCOMPARE(textsOf(*doc, QStringLiteral("NOMECONVENIO")), (QStringList{"CLINICA BOA", "LABORATORIO"}));
        QCOMPARE(textsOf(*doc, QStringLiteral("EXAMECONSULTA")), (QStringList{"DOPPLER", "HEMOGRAMA"}));
        QCOMPARE(textsOf(*doc, QStringLiteral("Selecao")), QStringList{"LUCIA"});
        QCOMPARE(textsOf(*doc, QStringLiteral("QRExprTotal")), QStringList{"2"});

        // Leading zeros are part of the code.
        m_fx->exec(QStringLiteral("UPDATE PACIENTESCONVENIO SET PACIENTE = '007' WHERE PACIENTE = '1'"));
        test::typeText(w->pesquisaNome, QStringLiteral("007"));
        test::pressKey(w->pesquisaNome, Qt::Key_Return);
        doc = imprime();
        QCOMPARE(textsOf(*doc, QStringLiteral("QRExprTotal")), QStringList{"2"});
    }

    // Through the application server under its own database user: the
    // per-service count with its prices, the patients of a service, the
    // bookings of a patient found by a bound search text.
    void throughTheApplicationServer()
    {
        QVERIFY(m_fx->viaServidor());
        w = nullptr;
        QVERIFY(m_fx->escolheUnidade(1));
        w = abreDoMenu();
        QVERIFY(w);

        periodo(QStringLiteral("01032024"), QStringLiteral("31032024"));
        test::pick(w, QStringLiteral("convenio"), QStringLiteral("CLINICA BOA"));
        auto doc = imprime();
        QVERIFY(doc);
        QCOMPARE(textsOf(*doc, QStringLiteral("EXAMECONSULTA")).size(), 4);
        QVERIFY(textsOf(*doc, QStringLiteral("VALORTOTAL")).contains(QStringLiteral("76,50")));
        QCOMPARE(textsOf(*doc, QStringLiteral("QRExprTotal")), QStringList{"6"});

        test::click(w->somenteExame);
        test::pick(w, QStringLiteral("exame"), QStringLiteral("RAIO X"));
        doc = imprime();
        QVERIFY(doc);
        QCOMPARE(textsOf(*doc, QStringLiteral("PACIENTE")), (QStringList{"MARIA", "Não Consta", "JOSE"}));

        test::click(w->porPaciente);
        test::typeText(w->pesquisaNome, QStringLiteral("F01' OR '1'='1"));
        test::pressKey(w->pesquisaNome, Qt::Key_Return);
        QVERIFY(pacientesListados().isEmpty());
        test::typeText(w->pesquisaNome, QStringLiteral("F01"));
        test::pressKey(w->pesquisaNome, Qt::Key_Return);
        QCOMPARE(pacientesListados(), QStringList{"F01M02P03"});
        doc = imprime();
        QVERIFY(doc);
        QCOMPARE(textsOf(*doc, QStringLiteral("EXAMECONSULTA")), (QStringList{"DOPPLER", "HEMOGRAMA"}));
        QCOMPARE(m_msgs->texts(), QStringList());
    }

    void badPeriods()
    {
        periodo(QStringLiteral("10032024"), QStringLiteral("01032024"));
        QVERIFY(!imprime());
        QCOMPARE(m_msgs->texts(),
                 QStringList{QStringLiteral("O período termina antes de começar: 10/03/2024 até 01/03/2024.")});
        m_msgs->clear();
        periodo(QStringLiteral("01032024"), QStringLiteral("30022024"));
        QVERIFY(!imprime());
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("'30/02/2024' não é uma data válida")});
    }
};

VITARO_UI_TEST_MAIN(TstRelConvenio)
#include "tst_relconvenio.moc"
