// The medicine reports against a real database of two sites: the stock of a
// period (one site, every site; reversed exits and removals), the four flow
// reports (values, exits per patient with their group totals, the merged
// list with the progress window), lots expiring in a period and the
// medicine lists; wrong periods, impossible dates and an empty medicine
// filter; each report printed to PDF; and every report window through the
// application server.

#include "tests/core/Impressos.h"
#include "pharmacy/Apuracao.h"
#include "tests/fixtures/CoreFixture.h"
#include "platform/ui/DataControls.h"
#include "tests/fixtures/Estacao.h"
#include "pharmacy/FAjustaEstoque.h"
#include "pharmacy/FFluxo.h"
#include "pharmacy/FListaMedicamentos.h"
#include "pharmacy/FListadeCompras.h"
#include "pharmacy/FRelEstoque.h"
#include "pharmacy/FVencLotes.h"
#include "pharmacy/Farmacia.h"
#include "core/F_Menu.h"
#include "tests/db/LedgerSupport.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/TestSupport.h"
#include "data/Datacliente.h"
#include "tests/fixtures/WindowSuite.h"
#include "tests/fixtures/Menu.h"
#include "tests/fixtures/Preview.h"

#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace vitaro;
using dataset::DataSet;
using report::Document;

namespace {

const auto textos = test::textsOf;

// Each detail line as "field|field|...".
QStringList linhas(const Document& doc, const QStringList& campos)
{
    QList<QStringList> colunas;
    for (const QString& c : campos) colunas << textos(doc, c);
    QStringList out;
    for (int i = 0; i < colunas.first().size(); ++i) {
        QStringList l;
        for (const QStringList& c : colunas) l << c.value(i);
        out << l.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

class TstRelFarmacia : public QObject, test::WindowSuite {
    Q_OBJECT

    void entrada(int med, double qtd, const QDate& data, int unidade, const QString& lote = QStringLiteral("L"))
    {
        exec(QStringLiteral("INSERT INTO ENTRADADEMEDICAMENTOS (MEDICAMENTO, QUANTIDADE, DATA, CODIGOUNIDADE, LOTE, "
                            "VALIDADE) VALUES (?, ?, ?, ?, ?, ?)"),
             {med, qtd, data, unidade, lote, QDate(2025, 1, 1)});
    }
    void saida(int med, double qtd, const QDate& data, int unidade, const QString& paciente, bool extornada = false,
               const QTime& hora = QTime(9, 30))
    {
        exec(QStringLiteral("INSERT INTO SAIDADEMEDICAMENTOS (MEDICAMENTO, QUANTIDADE, DATA, HORA, CODIGOUNIDADE, "
                            "UNIDADE, PACIENTE, OPERADOR, CANCELADA) VALUES (?, ?, ?, ?, ?, ?, ?, 'ANA', ?)"),
             {med, qtd, data, hora, unidade, unidade == 1 ? QStringLiteral("Posto Central") : QStringLiteral("Posto Norte"),
              paciente, extornada ? QStringLiteral("Y") : QStringLiteral("N")});
    }
    void lote(int med, double qtd, int unidade, const QString& codigo, const QDate& validade)
    {
        exec(QStringLiteral("INSERT INTO LOTES (MEDICAMENTO, QUANTIDADE, CODIGOUNIDADE, LOTE, VALIDADE) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {med, qtd, unidade, codigo, validade});
    }

    void workstation(bool remoto)
    {
        test::CoreFixture::closeAllWindows();
        m_estacao.abre(*m_db, remoto);
    }

    // "&Imprimir": the pages the preview showed (printed first when asked).
    Document imprime(QWidget* w, bool imprimir = false, const char* botao = "imprimir")
    {
        return test::previewDe(w, QString::fromLatin1(botao), imprimir).value_or(Document{});
    }
    void periodo(QWidget* w, const char* de, const char* ate)
    {
        test::typeText(w, QStringLiteral("dataInicial"), QString::fromLatin1(de));
        test::typeText(w, QStringLiteral("dataFinal"), QString::fromLatin1(ate));
    }
    // "Somente a unidade" with the site of that name.
    void soUnidade(QWidget* w, const char* lookup, const char* nome)
    {
        test::click(w, QStringLiteral("somenteUnidade"));
        test::pick(w, QString::fromLatin1(lookup), QString::fromUtf8(nome));
    }

private slots:
    void initTestCase() { pharmacy::registraJanelas(); }

    void init()
    {
        qunsetenv("VITARO_PRINT_PDF_DIR");
        QVERIFY2(novoBanco(QDateTime(QDate(2024, 3, 20), QTime(10, 0))), qPrintable(m_db->errorString()));
        exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE, CODIGOSUS) VALUES (1, 'Posto Central', "
                            "'UBS CENTRAL', '2077485')"));
        exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE) VALUES (2, 'Posto Norte', 'UBS NORTE')"));
        exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA, ADMINISTRADOR) VALUES (1, 'ANA', 'x', 'Y')"));
        exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME, UNIDADE, CUSTO) VALUES (10, 'DIPIRONA', 'CP', 0.35)"));
        exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME, UNIDADE, CUSTO) VALUES (11, 'AMOXICILINA', 'CP', 1.10)"));
        exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME, UNIDADE, CUSTO) VALUES (12, 'PARACETAMOL', 'FR', 2.01)"));
        exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME, UNIDADE) VALUES (13, 'ÁCIDO FÓLICO', 'CP')"));
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('P1', 'MARIA SILVA')"));
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('P2', 'JOÃO SOUZA')"));
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('P3', 'MARIA SILVA')"));
        // Entries: DIPIRONA 100 before March at site 1; in March 50 here and
        // 30 at site 2; AMOXICILINA 20 in January at site 2; PARACETAMOL
        // 0,2 + 0,3 here in March (0,5 at 2,01 is 1,005: 1,01 printed).
        entrada(10, 100, QDate(2024, 2, 10), 1);
        entrada(10, 50, QDate(2024, 3, 2), 1);
        entrada(10, 30, QDate(2024, 3, 3), 2);
        entrada(11, 20, QDate(2024, 1, 5), 2);
        entrada(12, 0.2, QDate(2024, 3, 1), 1);
        entrada(12, 0.3, QDate(2024, 3, 2), 1);
        // Exits: DIPIRONA 10 in February; in March 5 (P1), 3 (P2), 1 (P3)
        // here and 2 (P1) at site 2, and 4 reversed; AMOXICILINA 1,5 (P1)
        // at site 2, where 2 were also removed.
        saida(10, 10, QDate(2024, 2, 15), 1, QStringLiteral("P1"));
        saida(10, 5, QDate(2024, 3, 5), 1, QStringLiteral("P1"));
        saida(10, 3, QDate(2024, 3, 6), 1, QStringLiteral("P2"));
        saida(10, 2, QDate(2024, 3, 7), 2, QStringLiteral("P1"));
        saida(10, 4, QDate(2024, 3, 8), 1, QStringLiteral("P2"), true);
        saida(10, 1, QDate(2024, 3, 9), 1, QStringLiteral("P3"));
        saida(11, 1.5, QDate(2024, 3, 10), 2, QStringLiteral("P1"));
        exec(QStringLiteral("INSERT INTO LOTESEXCLUIDOS (MEDICAMENTO, QUANTIDADE, CODIGOUNIDADE, DATA, LOTE) "
                            "VALUES (11, 2, 2, '2024-03-12', 'A1')"));
        // What the lots hold now.
        lote(10, 131, 1, QStringLiteral("D1"), QDate(2024, 4, 10));
        lote(10, 28, 2, QStringLiteral("D2"), QDate(2024, 3, 25));
        lote(11, 16.5, 2, QStringLiteral("A1"), QDate(2024, 2, 1));
        lote(12, 0.5, 1, QStringLiteral("P1"), QDate(2024, 4, 30));
        lote(12, 0, 1, QStringLiteral("P0"), QDate(2024, 3, 21));
        m_msgs = std::make_unique<ui::ScriptedMessages>();
        workstation(false);
    }

    void cleanup()
    {
        encerra();
        qunsetenv("VITARO_PRINT_PDF_DIR");
    }

    // The stock of March per medicine: opening stock, entries, exits
    // (reversed ones left out), removed lots and closing stock, at every
    // site and at each site; each line balances; medicines with five zeros
    // are not listed.
    void stockReportPerSite_data()
    {
        QTest::addColumn<bool>("remoto");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QStringList>("esperado");
        const QStringList campos;
        QTest::newRow("todas") << false << QString()
                               << QStringList{"11|AMOXICILINA|20|0|1,5|2|16,5", "10|DIPIRONA|90|80|11|0|159",
                                              "12|PARACETAMOL|0|0,5|0|0|0,5"};
        QTest::newRow("central") << false << QStringLiteral("Posto Central")
                                 << QStringList{"10|DIPIRONA|90|50|9|0|131", "12|PARACETAMOL|0|0,5|0|0|0,5"};
        QTest::newRow("norte") << false << QStringLiteral("Posto Norte")
                               << QStringList{"11|AMOXICILINA|20|0|1,5|2|16,5", "10|DIPIRONA|0|30|2|0|28"};
        QTest::newRow("todas, pelo servidor") << true << QString()
                                              << QStringList{"11|AMOXICILINA|20|0|1,5|2|16,5",
                                                             "10|DIPIRONA|90|80|11|0|159",
                                                             "12|PARACETAMOL|0|0,5|0|0|0,5"};
    }
    void stockReportPerSite()
    {
        QFETCH(bool, remoto);
        QFETCH(QString, unidade);
        QFETCH(QStringList, esperado);
        if (remoto) workstation(true);
        auto* w = test::abreUnicaDoMenu<pharmacy::TRelEstoque>("estoqueMedicamentos", "TRelEstoque");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Relatório de Estoque de Medicamentos"));
        // The period opens on the month so far, every site.
        QCOMPARE(w->periodo.from->fullText(), QStringLiteral("01/03/2024"));
        QCOMPARE(w->periodo.to->fullText(), QStringLiteral("20/03/2024"));
        QVERIFY(!test::find<QWidget>(w, QStringLiteral("unidade"))->isEnabled());
        periodo(w, "01/03/2024", "31/03/2024");
        if (!unidade.isEmpty()) soUnidade(w, "unidade", unidade.toUtf8().constData());
        const Document doc = imprime(w);
        QCOMPARE(linhas(doc, {"CODIGO", "NOME", "ESTOQUEINICIAL", "ENTRADA", "SAIDA", "EXCLUSAO", "ESTOQUEFINAL"}),
                 esperado);
        QCOMPARE(textos(doc, QStringLiteral("TituloEXCLUSAO")), QStringList{"Excluídos"});
        QCOMPARE(textos(doc, QStringLiteral("QRExprTotal")), QStringList{QString::number(esperado.size())});
        QCOMPARE(textos(doc, QStringLiteral("Subtitulo")), QStringList{"Período: De 01/03/2024 até 31/03/2024"});
        QCOMPARE(textos(doc, QStringLiteral("Titulo")), QStringList{"Relatório de Estoque de Medicamentos"});
        QCOMPARE(m_msgs->texts(), QStringList());
        // Nothing of the call stays open: a second print gives the same.
        QCOMPARE(linhas(imprime(w), {"CODIGO", "NOME", "ESTOQUEINICIAL", "ENTRADA", "SAIDA", "EXCLUSAO", "ESTOQUEFINAL"}),
                 esperado);
    }

    // Periods that are no period stop before anything is read, with a
    // clear message; an empty result still prints header and count 0.
    void wrongPeriods_data()
    {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("invertido") << "31/03/2024" << "01/03/2024" << pharmacy::kPeriodoInvertido;
        QTest::newRow("31 de fevereiro") << "31/02/2024" << "01/03/2024" << "'31/02/2024' não é uma data válida";
        QTest::newRow("em branco") << "" << "01/03/2024" << "'__/__/____' não é uma data válida";
    }
    void wrongPeriods()
    {
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QString, mensagem);
        for (const char* item : {"estoqueMedicamentos", "fluxoMedicamentos", "vencimentoLotes"}) {
            test::CoreFixture::closeAllWindows();
            core::F_Menu = nullptr;
            QWidget* w = test::abreUnicaDoMenu<QWidget>(item, item[0] == 'e' ? "TRelEstoque" : item[0] == 'f' ? "TFluxo" : "TVencLotes");
            QVERIFY(w);
            test::typeText(w, QStringLiteral("dataInicial"), de);
            test::typeText(w, QStringLiteral("dataFinal"), ate);
            test::ScriptedModals modals;
            test::click(w, QStringLiteral("imprimir"));
            QCOMPARE(modals.shown(), QStringList());
            QCOMPARE(m_msgs->texts().size(), 1);
            QVERIFY2(m_msgs->texts().first().contains(mensagem), qPrintable(m_msgs->texts().first()));
            m_msgs->clear();
        }
        // A period without movement lists nothing: header and a count of 0.
        auto* w = test::abreUnicaDoMenu<pharmacy::TRelEstoque>("estoqueMedicamentos", "TRelEstoque");
        exec(QStringLiteral("DELETE FROM LOTES"));
        periodo(w, "01/01/2020", "31/01/2020");
        const Document doc = imprime(w);
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(textos(doc, QStringLiteral("CODIGO")), QStringList());
        QCOMPARE(textos(doc, QStringLiteral("QRExprTotal")), QStringList{"0"});
    }

    // Entries and exits with their value: the total is the sum of the
    // amounts printed, exact to the cent, and the same on every print.
    void flowReportsWithValues()
    {
        auto* w = test::abreUnicaDoMenu<pharmacy::TFluxo>("fluxoMedicamentos", "TFluxo");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Fluxo de Medicamentos"));
        QVERIFY(w->entradaMedicamentos->isChecked());
        QVERIFY(w->ordemNome->isChecked());
        QVERIFY(!w->agruparPorPaciente->isEnabled());
        QVERIFY(!w->medicamento->isEnabled());
        periodo(w, "01/03/2024", "31/03/2024");
        const QStringList campos{"CODIGO", "NOME", "QUANTIDADE", "CUSTO", "TOTAL"};
        Document doc = imprime(w);
        QCOMPARE(linhas(doc, campos), (QStringList{"10|DIPIRONA|80|0,35|28,00", "12|PARACETAMOL|0,5|2,01|1,01"}));
        QCOMPARE(textos(doc, QStringLiteral("TotalGeral")), QStringList{"29,01"});
        QCOMPARE(textos(doc, QStringLiteral("LinhaSus")),
                 QStringList{"Sistema Único de Saúde - Atendimento Ambulatorial"});
        QCOMPARE(textos(doc, QStringLiteral("Unidade")), QStringList{"UBS CENTRAL"});
        QCOMPARE(textos(doc, QStringLiteral("CodigoSus")), QStringList{"2077485"});
        QCOMPARE(textos(doc, QStringLiteral("Subtitulo")), QStringList{"Período de 01/03/2024 até 31/03/2024"});
        QCOMPARE(textos(imprime(w), QStringLiteral("TotalGeral")), QStringList{"29,01"});
        // One site, by code.
        test::click(w, QStringLiteral("ordemCodigo"));
        soUnidade(w, "unidade", "Posto Central");
        doc = imprime(w);
        QCOMPARE(linhas(doc, campos), (QStringList{"10|DIPIRONA|50|0,35|17,50", "12|PARACETAMOL|0,5|2,01|1,01"}));
        QCOMPARE(textos(doc, QStringLiteral("TotalGeral")), QStringList{"18,51"});
        // Exits: the reversed one is not counted.
        test::click(w, QStringLiteral("todasUnidades"));
        test::click(w, QStringLiteral("saidaMedicamentos"));
        QVERIFY(w->agruparPorPaciente->isEnabled());
        doc = imprime(w);
        QCOMPARE(linhas(doc, campos), (QStringList{"10|DIPIRONA|11|0,35|3,85", "11|AMOXICILINA|1,5|1,10|1,65"}));
        QCOMPARE(textos(doc, QStringLiteral("TotalGeral")), QStringList{"5,50"});
        QCOMPARE(textos(doc, QStringLiteral("LinhaSus")),
                 QStringList{"Sistema Único de Saúde - Atendimento Abulatorial"});
        // An entries report without rows prints its total 0,00.
        test::click(w, QStringLiteral("entradaMedicamentos"));
        QVERIFY(!w->agruparPorPaciente->isEnabled());
        periodo(w, "01/01/2020", "31/01/2020");
        doc = imprime(w);
        QCOMPARE(textos(doc, QStringLiteral("CODIGO")), QStringList());
        QCOMPARE(textos(doc, QStringLiteral("TotalGeral")), QStringList{"0,00"});
    }

    // Exits grouped by patient: by name the two MARIA SILVA are one group;
    // by code each patient is one; printing twice gives the same totals.
    void exitsPerPatient_data()
    {
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<QStringList>("grupos");
        QTest::addColumn<QStringList>("totais");
        QTest::newRow("nome") << "ordemNome" << QStringList{"JOÃO SOUZA", "MARIA SILVA"}
                              << QStringList{"3", "9,5"};
        QTest::newRow("código") << "ordemCodigo" << QStringList{"MARIA SILVA", "JOÃO SOUZA", "MARIA SILVA"}
                                << QStringList{"8,5", "3", "1"};
    }
    void exitsPerPatient()
    {
        QFETCH(QString, ordem);
        QFETCH(QStringList, grupos);
        QFETCH(QStringList, totais);
        auto* w = test::abreUnicaDoMenu<pharmacy::TFluxo>("fluxoMedicamentos", "TFluxo");
        periodo(w, "01/03/2024", "31/03/2024");
        test::click(w, ordem);
        test::click(w, QStringLiteral("saidaMedicamentos"));
        test::click(w, QStringLiteral("agruparPorPaciente"));
        for (int vez = 0; vez < 2; ++vez) {
            const Document doc = imprime(w);
            QCOMPARE(textos(doc, QStringLiteral("PacienteNome")), grupos);
            QCOMPARE(textos(doc, QStringLiteral("TotalPaciente")), totais);
            QCOMPARE(textos(doc, QStringLiteral("TotalGeral")), QStringList{"12,5"});
            QCOMPARE(textos(doc, QStringLiteral("QUANTIDADE")).size(), 5);
            QVERIFY(textos(doc, QStringLiteral("HORA")).contains(QStringLiteral("09:30")));
        }
        // One medicine only: the first by name (ÁCIDO FÓLICO, no exits)
        // until one is chosen.
        test::click(w, QStringLiteral("somenteMedicamento"));
        QVERIFY(w->medicamento->isEnabled());
        QCOMPARE(textos(imprime(w), QStringLiteral("TotalGeral")), QStringList{"0"});
        test::pick(w, QStringLiteral("medicamento"), QStringLiteral("AMOXICILINA"));
        QCOMPARE(textos(imprime(w), QStringLiteral("TotalGeral")), QStringList{"1,5"});
        test::pick(w, QStringLiteral("medicamento"), QStringLiteral("DIPIRONA"));
        QCOMPARE(textos(imprime(w), QStringLiteral("TotalGeral")), QStringList{"11"});
    }

    // Exits per patient on the laid-out page: the site and the operator
    // take the width their longest values need and print on one line each,
    // the medicine's name wraps at word boundaries instead, the quantity and
    // the patient's total stay in one column; when the site and operator
    // together would leave the name too little, they wrap at word
    // boundaries too. No word is split and no text is cut.
    void exitsPerPatientColumns_data()
    {
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<bool>("umaLinha");  // site and operator on one line each
        QTest::newRow("nomes usuais") << QStringLiteral("Posto de Saúde Vila Esperança") << QStringLiteral("ADMINISTRADOR")
                                      << true;
        QTest::newRow("os mais longos") << QStringLiteral("UNIDADE BASICA DE SAUDE JARDIM")
                                        << QStringLiteral("MARIA APARECIDA DOS SANTOS FERREIRA LIMA") << false;
    }
    void exitsPerPatientColumns()
    {
        QFETCH(QString, unidade);
        QFETCH(QString, operador);
        QFETCH(bool, umaLinha);
        const QString medicamento = QStringLiteral("AMOXICILINA TRIIDRATADA SUSPENSAO 250MG");
        exec(QStringLiteral("UPDATE MEDICAMENTOS SET NOME = ? WHERE CODIGO = 11"), {medicamento});
        exec(QStringLiteral("UPDATE SAIDADEMEDICAMENTOS SET UNIDADE = ?, OPERADOR = ? WHERE MEDICAMENTO = 11"),
             {unidade, operador});
        auto* w = test::abreUnicaDoMenu<pharmacy::TFluxo>("fluxoMedicamentos", "TFluxo");
        periodo(w, "01/03/2024", "31/03/2024");
        test::click(w, QStringLiteral("saidaMedicamentos"));
        test::click(w, QStringLiteral("agruparPorPaciente"));
        const Document doc = imprime(w);
        QCOMPARE(doc.pageCount(), 1);
        const report::Page& p = doc.pages.front();
        QVERIFY(p.cutTexts().empty());

        // Each element's lines as printed, joined; and whether a word was
        // split between two lines (the joined lines have a word the value
        // has not).
        auto linhasDe = [&](const char* elemento) {
            QStringList out;
            for (const report::PageItem* it : p.itemsOf(QString::fromLatin1(elemento))) out << it->text;
            return out;
        };
        auto palavrasInteiras = [](const QStringList& linhas, const QString& valor) {
            const QStringList palavras = valor.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString& l : linhas)
                for (const QString& pl : l.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    if (!palavras.contains(pl)) return false;
            return true;
        };
        const QStringList unidades = linhasDe("UNIDADE"), operadores = linhasDe("OPERADOR");
        const QStringList medicamentos = linhasDe("MEDICAMENTO");
        // The other exits are at "Posto Central" and "Posto Norte", by ANA.
        QVERIFY2(palavrasInteiras(unidades, unidade + QStringLiteral(" Posto Central Norte")),
                 qPrintable(unidades.join(QLatin1String(" / "))));
        QVERIFY2(palavrasInteiras(operadores, operador + QStringLiteral(" ANA")),
                 qPrintable(operadores.join(QLatin1String(" / "))));
        QVERIFY2(palavrasInteiras(medicamentos, medicamento + QStringLiteral(" DIPIRONA")),
                 qPrintable(medicamentos.join(QLatin1String(" / "))));
        if (umaLinha) {
            // The exit of AMOXICILINA at that site by that operator, the
            // four others at "Posto Central"/"Posto Norte" by ANA: one line
            // each.
            QCOMPARE(unidades.count(unidade), 1);
            QCOMPARE(operadores.count(operador), 1);
            QCOMPARE(unidades.size(), 5);
            QCOMPARE(operadores.size(), 5);
            // The long name took more than one line, whole words each.
            QVERIFY(medicamentos.size() > 5);
        } else {
            QVERIFY(unidades.size() > 5);
            QVERIFY(operadores.size() > 5);
        }

        // The columns side by side, none running into the next; the
        // totals' figures in the quantity's column.
        auto coluna = [&](const char* elemento) {
            const auto itens = p.itemsOf(QString::fromLatin1(elemento));
            return itens.empty() ? QRectF() : itens.front()->rect;
        };
        const QRectF med = coluna("MEDICAMENTO"), qtd = coluna("QUANTIDADE"), uni = coluna("UNIDADE"),
                     ope = coluna("OPERADOR");
        QVERIFY(med.right() <= qtd.left());
        QVERIFY(qtd.right() <= uni.left());
        QVERIFY(uni.right() <= ope.left());
        QVERIFY(ope.right() <= 200.0 + 0.01);  // the printable area of A4 ends 10 mm before the paper
        QCOMPARE(coluna("TotalPaciente").left(), qtd.left());
        QCOMPARE(coluna("TotalGeral").left(), qtd.left());
        QCOMPARE(textos(doc, QStringLiteral("TotalGeral")), QStringList{"12,5"});
    }

    // The merged list per medicine: the stock at the start of the period,
    // entries, exits and removed lots in it, and the current stock, with the
    // progress window over the work. A period that reaches today balances,
    // also with a removed lot (AMOXICILINA: 20 + 0 - 1,5 - 2 = 16,5), and
    // agrees with the stock report. A medicine with stock but no movement in
    // the period is not listed. A period that ended before still ends on the
    // current stock, "Estoque Atual", as the report's choice says.
    void mergedFlowReport()
    {
        auto* w = test::abreUnicaDoMenu<pharmacy::TFluxo>("fluxoMedicamentos", "TFluxo");
        periodo(w, "01/03/2024", "31/03/2024");
        test::click(w, QStringLiteral("entradaSaidaEstoque"));
        const QStringList campos{"Codigo", "Nome", "Inicial", "Entrada", "Saida", "Exclusao", "Estoque"};
        auto balanceia = [&](const Document& d) {
            QStringList erradas;
            for (const QString& l : linhas(d, campos)) {
                const QStringList c = l.split(QLatin1Char('|'));
                qint64 n[5];
                for (int i = 0; i < 5; ++i) n[i] = test::ledger::milli(QString(c[2 + i]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
                if (n[0] + n[1] - n[2] - n[3] != n[4]) erradas << l;
            }
            return erradas;
        };
        Document doc = imprime(w);
        QCOMPARE(linhas(doc, campos), (QStringList{"11|AMOXICILINA|20|0|1,5|2|16,5", "10|DIPIRONA|90|80|11|0|159",
                                                   "12|PARACETAMOL|0|0,5|0|0|0,5"}));
        QCOMPARE(balanceia(doc), QStringList());
        QCOMPARE(textos(doc, QStringLiteral("TituloInicial")), QStringList{"Estoque Inicial"});
        QCOMPARE(textos(doc, QStringLiteral("TituloExclusao")), QStringList{"Excluídos"});
        QCOMPARE(textos(doc, QStringLiteral("TituloEstoque")), QStringList{"Estoque Atual"});
        QCOMPARE(textos(doc, QStringLiteral("QRExprTotal")), QStringList{"3"});
        QCOMPARE(test::windowsOf(QStringLiteral("vitaro::core::TProgresso")).size() +
                     test::windowsOf(QStringLiteral("TProgresso")).size(),
                 0);
        // The period ends on the 10th: the lot removed on the 12th is no
        // removal of the period, and the last column is the stock now, as
        // it is for any period; the stock at the start is the same.
        periodo(w, "01/03/2024", "10/03/2024");
        doc = imprime(w);
        QCOMPARE(linhas(doc, campos), (QStringList{"11|AMOXICILINA|20|0|1,5|0|16,5", "10|DIPIRONA|90|80|11|0|159",
                                                   "12|PARACETAMOL|0|0,5|0|0|0,5"}));
        QCOMPARE(balanceia(doc), QStringList{"11|AMOXICILINA|20|0|1,5|0|16,5"});
        QCOMPARE(textos(doc, QStringLiteral("TituloEstoque")), QStringList{"Estoque Atual"});
        // February, a month long past: the stock at its start, what moved
        // in it, and still the current stock.
        periodo(w, "01/02/2024", "29/02/2024");
        doc = imprime(w);
        QCOMPARE(linhas(doc, campos), (QStringList{"10|DIPIRONA|0|100|10|0|159"}));
        QCOMPARE(textos(doc, QStringLiteral("TituloEstoque")), QStringList{"Estoque Atual"});
        // At the other site, by code.
        periodo(w, "01/03/2024", "31/03/2024");
        test::click(w, QStringLiteral("ordemCodigo"));
        soUnidade(w, "unidade", "Posto Norte");
        doc = imprime(w);
        QCOMPARE(linhas(doc, campos), (QStringList{"10|DIPIRONA|0|30|2|0|28", "11|AMOXICILINA|20|0|1,5|2|16,5"}));
        QCOMPARE(balanceia(doc), QStringList());
        // The rows stay in the data module after the window closed.
        w->close();
        QCOMPARE(data::Datacliente->TBAuxFluxo->recordCount(), 2);
    }

    // Lots entered, partly dispensed and one removed with a reason, all
    // through the database's procedures (the removal is dated by the
    // database's clock): the merged and the stock report give the same
    // figures for the medicine, and the line balances.
    void removedLotInEveryReport()
    {
        firebird::Attachment& att = m_db->attachment();
        const QDate hoje = system::today();
        QVERIFY(test::ledger::entrada(att, QStringLiteral("R1"), hoje, hoje.addYears(1), 1000, 12, 1).ok);
        QVERIFY(test::ledger::entrada(att, QStringLiteral("R2"), hoje, hoje.addYears(2), 700.5, 12, 1).ok);
        QVERIFY(test::ledger::seleciona(att, 1, 1, QStringLiteral("P1"), hoje, 12, 30).ok);
        QVERIFY(test::ledger::saida(att, QStringLiteral("P1"), 1, 1).ok);
        QVERIFY(test::ledger::envia(att, test::ledger::lotRow(att, QStringLiteral("R1")), QStringLiteral("VENCIDO")).ok);
        // 0,5 before the period, 30 handed out (0,5 of the lot P1 expiring
        // first, 29,5 of R1), R1 removed with the 970,5 it held.
        const QString esperado = QStringLiteral("12|PARACETAMOL|0,5|1700,5|30|970,5|700,5");
        const QByteArray ate = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toLatin1();
        auto doMedicamento = [](const QStringList& ls) {
            QStringList out;
            for (const QString& l : ls)
                if (l.startsWith(QLatin1String("12|"))) out << l;
            return out;
        };

        auto* fluxo = test::abreUnicaDoMenu<pharmacy::TFluxo>("fluxoMedicamentos", "TFluxo");
        periodo(fluxo, "20/03/2024", ate.constData());
        test::click(fluxo, QStringLiteral("entradaSaidaEstoque"));
        QCOMPARE(doMedicamento(linhas(imprime(fluxo),
                                      {"Codigo", "Nome", "Inicial", "Entrada", "Saida", "Exclusao", "Estoque"})),
                 QStringList{esperado});
        auto* estoque = test::abreUnicaDoMenu<pharmacy::TRelEstoque>("estoqueMedicamentos", "TRelEstoque");
        periodo(estoque, "20/03/2024", ate.constData());
        QCOMPARE(doMedicamento(linhas(imprime(estoque), {"CODIGO", "NOME", "ESTOQUEINICIAL", "ENTRADA", "SAIDA",
                                                         "EXCLUSAO", "ESTOQUEFINAL"})),
                 QStringList{esperado});
        QCOMPARE(m_msgs->texts(), QStringList());
    }

    // A medicine filter with no medicine to choose tells so instead of
    // running a query without its code.
    void emptyMedicineFilter()
    {
        exec(QStringLiteral("DELETE FROM LOTES"));
        exec(QStringLiteral("DELETE FROM LOTESEXCLUIDOS"));
        exec(QStringLiteral("DELETE FROM SAIDADEMEDICAMENTOS"));
        exec(QStringLiteral("DELETE FROM ENTRADADEMEDICAMENTOS"));
        exec(QStringLiteral("DELETE FROM MEDICAMENTOS"));
        auto* w = test::abreUnicaDoMenu<pharmacy::TFluxo>("fluxoMedicamentos", "TFluxo");
        test::click(w, QStringLiteral("somenteMedicamento"));
        for (const char* tipo : {"entradaMedicamentos", "entradaSaidaEstoque"}) {
            test::click(w, QString::fromLatin1(tipo));
            test::ScriptedModals modals;
            test::click(w, QStringLiteral("imprimir"));
            QCOMPARE(modals.shown(), QStringList());
            QCOMPARE(m_msgs->texts(), QStringList{pharmacy::kSemMedicamento});
            m_msgs->clear();
        }
    }

    // Lots expiring in the period, in the three orders, at one site; the
    // quantities summed at the end.
    void expiringLots()
    {
        auto* w = test::abreUnicaDoMenu<pharmacy::TVencLotes>("vencimentoLotes", "TVencLotes");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Vencimento de Lotes"));
        QCOMPARE(w->periodo.from->fullText(), QStringLiteral("20/03/2024"));
        QCOMPARE(w->periodo.to->fullText(), QStringLiteral("19/04/2024"));
        const QStringList campos{"CODIGO", "LOTE", "QUANTIDADE"};
        Document doc = imprime(w);
        // By expiry: the lot already expired is left out; an empty lot is in.
        QCOMPARE(linhas(doc, campos), (QStringList{"12|P0|0", "10|D2|28", "10|D1|131"}));
        QCOMPARE(textos(doc, QStringLiteral("QRExprTotal")), QStringList{"3"});
        QCOMPARE(textos(doc, QStringLiteral("TotalQuantidade")), QStringList{"159"});
        QCOMPARE(textos(doc, QStringLiteral("Subtitulo")), QStringList{"Periodo: De 20/03/2024 até 19/04/2024"});
        QCOMPARE(textos(doc, QStringLiteral("RotuloData")), QStringList{"Data:"});
        periodo(w, "01/01/2024", "30/04/2024");
        test::click(w, QStringLiteral("porNome"));
        QCOMPARE(linhas(imprime(w), campos), (QStringList{"11|A1|16,5", "10|D2|28", "10|D1|131", "12|P0|0", "12|P1|0,5"}));
        test::click(w, QStringLiteral("porCodigo"));
        soUnidade(w, "unidade", "Posto Central");
        doc = imprime(w);
        QCOMPARE(linhas(doc, campos), (QStringList{"10|D1|131", "12|P0|0", "12|P1|0,5"}));
        QCOMPARE(textos(doc, QStringLiteral("TotalQuantidade")), QStringList{"131,5"});
    }

    // The simple list ignores the site; the stock list sums the lots of
    // the site (or of every site) of the medicines that have lots.
    void medicineLists()
    {
        auto* w = test::abreUnicaDoMenu<pharmacy::TListaMedicamentos>("listaMedicamentos", "TListaMedicamentos");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Listagem de Medicamentos"));
        soUnidade(w, "unidade", "Posto Norte");
        Document doc = imprime(w);
        QCOMPARE(linhas(doc, {"CODIGO", "NOME"}),
                 (QStringList{"13|ÁCIDO FÓLICO", "11|AMOXICILINA", "10|DIPIRONA", "12|PARACETAMOL"}));
        QCOMPARE(textos(doc, QStringLiteral("QRExprTotal")), QStringList{"4"});
        test::click(w, QStringLiteral("comEstoque"));
        QCOMPARE(linhas(imprime(w), {"CODIGO", "UNIDADE", "QUANTIDADE"}), (QStringList{"11|CP|16,5", "10|CP|28"}));
        test::click(w, QStringLiteral("todasUnidades"));
        test::click(w, QStringLiteral("porCodigo"));
        QCOMPARE(linhas(imprime(w), {"CODIGO", "QUANTIDADE"}), (QStringList{"10|159", "11|16,5", "12|0,5"}));
    }

    // The order list: every medicine below its ideal stock, or only those
    // strictly below their minimum (one whose stock equals its minimum is
    // left out; one without an ideal stock is in), with what is missing to
    // reach the ideal (the minimum when there is no ideal).
    void orderList()
    {
        exec(QStringLiteral("UPDATE MEDICAMENTOS SET ESTOQUEMINIMO = 159, ESTOQUEIDEAL = 200 WHERE CODIGO = 10"));
        exec(QStringLiteral("UPDATE MEDICAMENTOS SET ESTOQUEMINIMO = 20, ESTOQUEIDEAL = 30 WHERE CODIGO = 11"));
        exec(QStringLiteral("UPDATE MEDICAMENTOS SET ESTOQUEMINIMO = 5, ESTOQUEIDEAL = 10 WHERE CODIGO = 13"));
        exec(QStringLiteral("UPDATE MEDICAMENTOS SET ESTOQUEMINIMO = 2, ESTOQUEIDEAL = NULL WHERE CODIGO = 12"));
        auto* w = test::abreUnicaDoMenu<pharmacy::TListadeCompras>("pedidosMedicamentos", "TListadeCompras");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Lista de Pedidos"));
        const QStringList campos{"CODIGO", "NOME", "UNIDADE", "SALDO"};
        Document doc = imprime(w);
        QCOMPARE(linhas(doc, campos),
                 (QStringList{"11|AMOXICILINA|CP|13,5", "12|PARACETAMOL|FR|1,5", "13|ÁCIDO FÓLICO|CP|10"}));
        QCOMPARE(textos(doc, QStringLiteral("QRExprTotal")), QStringList{"3"});
        QCOMPARE(textos(doc, QStringLiteral("Titulo")), QStringList{"Relatório de Pedidos de Medicamentos"});
        test::click(w, QStringLiteral("abaixoIdeal"));
        test::click(w, QStringLiteral("ordemNome"));
        QCOMPARE(linhas(imprime(w), campos),
                 (QStringList{"13|ÁCIDO FÓLICO|CP|10", "11|AMOXICILINA|CP|13,5", "10|DIPIRONA|CP|41",
                              "12|PARACETAMOL|FR|1,5"}));
        // Nothing to order: header and a count of 0.
        exec(QStringLiteral("UPDATE MEDICAMENTOS SET ESTOQUEMINIMO = 0, ESTOQUEIDEAL = 0"));
        doc = imprime(w);
        QCOMPARE(textos(doc, QStringLiteral("CODIGO")), QStringList());
        QCOMPARE(textos(doc, QStringLiteral("QRExprTotal")), QStringList{"0"});
    }

    // The minimum and ideal stock from the consumption of the last days
    // (reversed exits left out), projected and raised by the margin; a
    // medicine without exits gets the defaults. A day count of 0 counts as
    // 1; a refused value leaves every medicine as it was and the window open.
    void stockAdjustment_data()
    {
        QTest::addColumn<QString>("atras");
        QTest::addColumn<QString>("adiante");
        QTest::addColumn<QString>("margem");
        QTest::addColumn<QStringList>("esperado");  // code|minimum|ideal, in thousandths
        QTest::newRow("30 dias, 60 adiante, 20%")
            << "30" << "60" << "20,00"
            << QStringList{"10|13200|26400", "11|1800|3600", "12|50000|100000", "13|50000|100000"};
        QTest::newRow("padrão: fator 1")
            << "30" << "30" << "20,00"
            << QStringList{"10|6600|13200", "11|900|1800", "12|50000|100000", "13|50000|100000"};
        QTest::newRow("0 dias conta 1")
            << "0" << "30" << "20,00"
            << QStringList{"10|50000|100000", "11|50000|100000", "12|50000|100000", "13|50000|100000"};
        QTest::newRow("margem negativa") << "30" << "30" << "-5,00" << QStringList();
    }
    void stockAdjustment()
    {
        QFETCH(QString, atras);
        QFETCH(QString, adiante);
        QFETCH(QString, margem);
        QFETCH(QStringList, esperado);
        auto* w = test::abreUnicaDoMenu<pharmacy::TAjustaEstoque>("ajusteEstoque", "TAjustaEstoque");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Ajuste do Estoque Mínimo e Ideal dos Medicamentos"));
        QCOMPARE(w->diasConsumo->value(), 30);
        QCOMPARE(w->margem->valueAsFloat(), 20.0);
        QCOMPARE(w->idealPadrao->valueAsFloat(), 100.0);
        QPointer<QWidget> janela = w;
        test::typeText(w->diasConsumo, atras);
        test::typeText(w->diasProximos, adiante);
        test::typeText(w->margem, margem);
        test::click(w, QStringLiteral("ajustarEstoque"));
        firebird::Attachment& att = m_db->attachment();
        const auto rows = test::ledger::query(att, QStringLiteral("SELECT CODIGO, ESTOQUEMINIMO, ESTOQUEIDEAL FROM "
                                                                   "MEDICAMENTOS ORDER BY CODIGO"));
        QStringList obtido;
        for (const auto& r : rows)
            if (!r[1].isNull()) obtido << QStringLiteral("%1|%2|%3").arg(r[0].toString()).arg(test::ledger::milli(r[1])).arg(test::ledger::milli(r[2]));
        QCOMPARE(obtido, esperado);
        test::CoreFixture::flushDeletes();
        if (esperado.isEmpty()) {
            QCOMPARE(m_msgs->texts().size(), 1);
            QVERIFY2(m_msgs->texts().first().contains(QStringLiteral("A margem não pode ser negativa.")),
                     qPrintable(m_msgs->texts().first()));
            QVERIFY(janela && janela->isVisible());
        } else {
            QCOMPARE(m_msgs->texts(), QStringList{"Estoque ajustado com sucesso !!!"});
            QVERIFY(!janela || !janela->isVisible());
        }
    }

    // Through the application server every report window prints page for
    // page what it prints connected to the database (flow in its four
    // forms, expiring lots, the two lists, the order list), and the stock
    // adjustment writes the same minimum and ideal stock.
    void reportsThroughTheServer()
    {
        exec(QStringLiteral("UPDATE MEDICAMENTOS SET ESTOQUEMINIMO = 20, ESTOQUEIDEAL = 30 WHERE CODIGO IN (11, 13)"));
        exec(QStringLiteral("UPDATE MEDICAMENTOS SET ESTOQUEMINIMO = 159, ESTOQUEIDEAL = 200 WHERE CODIGO = 10"));
        auto fluxo = [&](const std::function<void(pharmacy::TFluxo*)>& escolhe) {
            auto* w = test::abreUnicaDoMenu<pharmacy::TFluxo>("fluxoMedicamentos", "TFluxo");
            periodo(w, "01/03/2024", "31/03/2024");
            escolhe(w);
            return imprime(w);
        };
        const QList<std::pair<const char*, std::function<Document()>>> relatorios = {
            {"entradas com valor", [&] { return fluxo([](auto*) {}); }},
            {"saídas de uma unidade",
             [&] {
                 return fluxo([&](pharmacy::TFluxo* w) {
                     test::click(w, QStringLiteral("saidaMedicamentos"));
                     test::click(w, QStringLiteral("ordemCodigo"));
                     soUnidade(w, "unidade", "Posto Norte");
                 });
             }},
            {"saídas por paciente",
             [&] {
                 return fluxo([](pharmacy::TFluxo* w) {
                     test::click(w, QStringLiteral("saidaMedicamentos"));
                     test::click(w, QStringLiteral("agruparPorPaciente"));
                 });
             }},
            {"saídas de um medicamento por paciente",
             [&] {
                 return fluxo([](pharmacy::TFluxo* w) {
                     test::click(w, QStringLiteral("saidaMedicamentos"));
                     test::click(w, QStringLiteral("agruparPorPaciente"));
                     test::click(w, QStringLiteral("somenteMedicamento"));
                     test::pick(w, QStringLiteral("medicamento"), QStringLiteral("DIPIRONA"));
                 });
             }},
            {"fluxo mesclado", [&] { return fluxo([](pharmacy::TFluxo* w) { test::click(w, QStringLiteral("entradaSaidaEstoque")); }); }},
            {"vencimento de lotes",
             [&] {
                 auto* w = test::abreUnicaDoMenu<pharmacy::TVencLotes>("vencimentoLotes", "TVencLotes");
                 periodo(w, "01/01/2024", "30/04/2024");
                 test::click(w, QStringLiteral("porNome"));
                 return imprime(w);
             }},
            {"lista de medicamentos",
             [&] { return imprime(test::abreUnicaDoMenu<pharmacy::TListaMedicamentos>("listaMedicamentos", "TListaMedicamentos")); }},
            {"lista com o estoque de uma unidade",
             [&] {
                 auto* w = test::abreUnicaDoMenu<pharmacy::TListaMedicamentos>("listaMedicamentos", "TListaMedicamentos");
                 soUnidade(w, "unidade", "Posto Norte");
                 test::click(w, QStringLiteral("comEstoque"));
                 return imprime(w);
             }},
            {"lista de pedidos", [&] { return imprime(test::abreUnicaDoMenu<pharmacy::TListadeCompras>("pedidosMedicamentos", "TListadeCompras")); }},
        };
        auto imprimeTodos = [&] {
            QList<QStringList> paginas;
            for (const auto& [nome, relatorio] : relatorios) {
                const Document doc = relatorio();
                QStringList textos;
                for (const report::Page& p : doc.pages) textos << p.texts() << QStringLiteral("--");
                paginas << textos;
                test::CoreFixture::closeAllWindows();
                core::F_Menu = nullptr;
            }
            return paginas;
        };
        const QList<QStringList> local = imprimeTodos();
        workstation(true);
        const QList<QStringList> remoto = imprimeTodos();
        QCOMPARE(m_msgs->texts(), QStringList());
        for (int i = 0; i < relatorios.size(); ++i) {
            const char* nome = relatorios[i].first;
            // Each has its lines: a medicine the fixture moved is printed.
            QVERIFY2(local[i].contains(QStringLiteral("DIPIRONA")) || local[i].contains(QStringLiteral("AMOXICILINA")),
                     nome);
            QVERIFY2(remoto[i] == local[i], qPrintable(QStringLiteral("%1:\n%2\nem vez de\n%3")
                                                          .arg(QString::fromUtf8(nome), remoto[i].join(QLatin1Char('|')),
                                                               local[i].join(QLatin1Char('|')))));
        }

        // The stock adjustment from 30 days back for 60 ahead with 20%.
        auto* w = test::abreUnicaDoMenu<pharmacy::TAjustaEstoque>("ajusteEstoque", "TAjustaEstoque");
        QVERIFY(w);
        test::typeText(w->diasConsumo, QStringLiteral("30"));
        test::typeText(w->diasProximos, QStringLiteral("60"));
        test::typeText(w->margem, QStringLiteral("20,00"));
        test::click(w, QStringLiteral("ajustarEstoque"));
        QCOMPARE(m_msgs->texts(), QStringList{"Estoque ajustado com sucesso !!!"});
        firebird::Attachment& att = m_db->attachment();
        QStringList obtido;
        for (const auto& r : test::ledger::query(att, QStringLiteral("SELECT CODIGO, ESTOQUEMINIMO, ESTOQUEIDEAL FROM "
                                                                      "MEDICAMENTOS ORDER BY CODIGO")))
            obtido << QStringLiteral("%1|%2|%3").arg(r[0].toString()).arg(test::ledger::milli(r[1])).arg(test::ledger::milli(r[2]));
        QCOMPARE(obtido, (QStringList{"10|13200|26400", "11|1800|3600", "12|50000|100000", "13|50000|100000"}));
    }

    // Each report printed to PDF: one file per print, with its title and
    // its lines (VITARO_PDF_KEEP_DIR keeps the files in that folder, to be
    // looked at).
    void printedToPdf()
    {
        QTemporaryDir pdfs;
        const QByteArray destino = qgetenv("VITARO_PDF_KEEP_DIR");
        qputenv("VITARO_PRINT_PDF_DIR", destino.isEmpty() ? QFile::encodeName(pdfs.path()) : destino);
        const QString pasta = QString::fromLocal8Bit(qgetenv("VITARO_PRINT_PDF_DIR"));
        const int antes = QDir(pasta).entryList({QStringLiteral("*.pdf")}, QDir::Files).size();
        auto* e = test::abreUnicaDoMenu<pharmacy::TRelEstoque>("estoqueMedicamentos", "TRelEstoque");
        periodo(e, "01/03/2024", "31/03/2024");
        imprime(e, true);
        auto* f = test::abreUnicaDoMenu<pharmacy::TFluxo>("fluxoMedicamentos", "TFluxo");
        periodo(f, "01/03/2024", "31/03/2024");
        imprime(f, true);
        test::click(f, QStringLiteral("saidaMedicamentos"));
        imprime(f, true);
        test::click(f, QStringLiteral("agruparPorPaciente"));
        imprime(f, true);
        test::click(f, QStringLiteral("entradaSaidaEstoque"));
        imprime(f, true);
        auto* v = test::abreUnicaDoMenu<pharmacy::TVencLotes>("vencimentoLotes", "TVencLotes");
        imprime(v, true);
        auto* l = test::abreUnicaDoMenu<pharmacy::TListaMedicamentos>("listaMedicamentos", "TListaMedicamentos");
        imprime(l, true);
        test::click(l, QStringLiteral("comEstoque"));
        imprime(l, true);
        exec(QStringLiteral("UPDATE MEDICAMENTOS SET ESTOQUEMINIMO = 20, ESTOQUEIDEAL = 30"));
        imprime(test::abreUnicaDoMenu<QWidget>("pedidosMedicamentos", "TListadeCompras"), true);
        QStringList arquivos = QDir(pasta).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
        QCOMPARE(arquivos.size() - antes, 9);
        QString tudo;
        for (const QString& a : arquivos) tudo += test::textoDoPdf(QDir(pasta).filePath(a));
        for (const char* t : {"Relatório de Estoque de Medicamentos", "Relatório de Entrada de Medicamentos",
                              "Relatório detalhado de saída de medicamentos", "Relatório de Medicamentos",
                              "Relatório de Vencimento de Lotes de Medicamentos", "Valor Total das Entradas:",
                              "Total de Medicamentos do Paciente:", "JOÃO SOUZA", "PARACETAMOL", "UBS CENTRAL",
                              "Valor Total das Saídas:", "ÁCIDO FÓLICO", "Relatório de Pedidos de Medicamentos"})
            QVERIFY2(tudo.contains(QString::fromUtf8(t)), t);
    }
};

VITARO_UI_TEST_MAIN(TstRelFarmacia)
#include "tst_relfarmacia.moc"
