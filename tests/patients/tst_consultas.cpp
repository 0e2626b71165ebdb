// Consultations against a real database, locally and through the
// application server: the request booked on the patients window's page
// "Consultas", recorded behind the password with its text and CID-10
// diagnoses, printed as the prescription followed by the diagnoses, altered;
// the CID-10 search; the consultations of a day.

#include "platform/ui/Beep.h"
#include "patients/FCadAss.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "tests/fixtures/Estacao.h"
#include "patients/FCadCid10.h"
#include "patients/FConsulta.h"
#include "patients/FPesqConsultas.h"
#include "patients/FVisualizacao.h"
#include "patients/Patients.h"
#include "platform/ui/FormManager.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MonthCalendar.h"
#include "patients/PaginaConsultas.h"
#include "patients/PaginaDadosPessoais.h"
#include "platform/ui/Pages.h"
#include "platform/report/Preview.h"
#include "patients/RelConsulta.h"
#include "platform/ui/TestSupport.h"
#include "data/Datacliente.h"
#include "tests/fixtures/Preview.h"
#include "tests/fixtures/WindowSuite.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

using namespace vitaro;
using dataset::DataSet;
using patients::PaginaConsultas;
using patients::TCadAss;
using patients::TCadCid10;
using patients::TConsulta;
using patients::TPesqConsultas;

namespace {
const QString kSemDescricao = QStringLiteral("A descrição do tipo de consulta não pode estar em branco");
const QString kNaoConsta = QStringLiteral("Não consta esta consulta !!!");
const QString kDiagnosticos =
    QStringLiteral("Caso tenha incluído algum diagnóstico do CID 10 nesta sessão, você deverá apagá-los manualmente !!!");
const QString kCidAgua = QStringLiteral("A00.0 Cólera devida a Vibrio cholerae 01, biótipo cholerae (d'água)");
const QString kCidFebre = QStringLiteral("A01.0 Febre tifóide");
const QString kCidGripe = QStringLiteral("J11 Influenza devida a vírus não identificado");
}  // namespace

class TstConsultas : public QObject, test::WindowSuite {
    Q_OBJECT

    TCadAss* w = nullptr;

    data::TDatacliente* dm() { return m_estacao.dm.get(); }
    PaginaConsultas* pagina() { return qobject_cast<PaginaConsultas*>(w->paginas()->page(TCadAss::Consultas)); }

    int addPedido(const QVariant& tipoConsulta, const QVariant& descricao, const QVariant& tipo = {},
                  const QString& paciente = QStringLiteral("7"), const QDate& data = QDate(2024, 3, 5),
                  const QVariant& medico = 2, int unidade = 1)
    {
        exec(QStringLiteral("INSERT INTO EXAMESECONSULTAS (DATA, HORA, CODIGOCONSULTA, DESCRICAO, PACIENTE, CATEGORIA, "
                            "TIPO, MEDICO, PESO, ALTURA, PRESSAO, CODIGOUNIDADE) VALUES (?, '08:30', ?, ?, ?, 'C', ?, ?, "
                            "72.5, 1.68, '12x8', ?)"),
             {data, tipoConsulta, descricao, paciente, tipo, medico, unidade});
        return scalar(QStringLiteral("SELECT MAX(SEQUENCIAL) FROM EXAMESECONSULTAS")).toInt();
    }

    // The workstation, locally or through the server, on patient `paciente`
    // with the page "Consultas" shown and loaded.
    void workstation(bool remoto, const QString& paciente = QStringLiteral("7"), int usuario = 1)
    {
        delete w;
        w = nullptr;
        m_estacao.abre(*m_db, remoto, usuario);
        w = new TCadAss;
        w->dadosPessoais()->agendar->hide();
        dm()->TBPacientes->open();
        QVERIFY(dm()->TBPacientes->locate(QStringLiteral("CODIGO"), paciente));
        w->show();
        w->paginas()->windowShown();
        w->paginas()->setActivePage(TCadAss::Consultas);
        w->paginas()->loadCurrent();
    }

    void senha(test::ScriptedModals& modals)
    {
        modals.on(QStringLiteral("TFrmPassword"), [](QDialog& d) {
            test::typeText(&d, QStringLiteral("senha"), QStringLiteral("x"));
            test::click(&d, QStringLiteral("ok"));
        });
    }
    // The password asked before the consultation, then the consultation
    // window run by `script`.
    void naConsulta(test::ScriptedModals& modals, std::function<void(TConsulta*)> script)
    {
        senha(modals);
        modals.on(QStringLiteral("TConsulta"), [script](QDialog& d) { script(static_cast<TConsulta*>(&d)); });
    }

    // In TCadCid10: searches `texto` and adds the result rows `linhas`.
    static void adicionaCids(QDialog& d, const QString& texto, std::initializer_list<int> linhas)
    {
        auto* c = static_cast<TCadCid10*>(&d);
        test::typeText(c->pesquisaTexto, texto);
        test::pressKey(c->pesquisaTexto, Qt::Key_Return);
        for (int linha : linhas) {
            c->Q->setRecNo(linha);
            test::click(c->adicionarItem);
        }
        test::click(c->fechar);
    }

    // The texts of a previewed document, page after page.
    static QStringList textos(const report::Document& doc)
    {
        QStringList t;
        for (const report::Page& p : doc.pages) t << p.texts();
        return t;
    }

    // The current request printed through "&Cadastrar / Pesquisar": the
    // previewed document.
    report::Document imprime(int pedido)
    {
        report::Document doc;
        if (!dm()->TBExameConsulta->locate(QStringLiteral("SEQUENCIAL"), pedido)) return doc;
        test::ScriptedModals modals;
        senha(modals);
        modals.on(QStringLiteral("PreviewWindow"),
                  [&](QDialog& d) { doc = qobject_cast<report::PreviewWindow*>(&d)->document(); });
        test::click(pagina()->cadastrarPesquisar);
        return doc;
    }

    // A column of a dataset, row after row.
    static QStringList coluna(DataSet* ds, const char* nome)
    {
        QStringList l;
        if (!ds->isActive()) return l;
        const int i = ds->fieldByName(QString::fromLatin1(nome))->index();
        for (int r = 0; r < ds->recordCount(); ++r) l << ds->valueAt(r, i).toString();
        return l;
    }

private slots:
    void initTestCase() { patients::registraJanelas(); }

    void init()
    {
        QVERIFY2(novoBanco(QDateTime(QDate(2024, 3, 5), QTime(10, 0))), qPrintable(m_db->errorString()));
        exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE) VALUES (1, 'Posto Central', 'POSTO CENTRAL')"));
        exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE) VALUES (2, 'Posto Norte', 'POSTO NORTE')"));
        exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA, CONSULTAS) VALUES (1, 'ANA OPERADORA', 'x', 'Y')"));
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('7', 'MARIA DAS DORES')"));
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('F12M34P56', 'JOAO DA FAMILIA')"));
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('898001234567890', 'PEDRO DO CARTAO')"));
        exec(QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME, ESPECIALIDADE, CONREG) VALUES "
                            "(1, 'DR. ALVES', 'CLINICO GERAL', 'CRM 111')"));
        exec(QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME, ESPECIALIDADE, CONREG) VALUES "
                            "(2, 'DRA. BIA', 'PEDIATRIA', 'CRM 222')"));
        exec(QStringLiteral("INSERT INTO TIPOSDECONSULTAS (CODIGO, NOME) VALUES (1, 'CLINICA GERAL')"));
        exec(QStringLiteral("INSERT INTO TIPOSDECONSULTAS (CODIGO, NOME) VALUES (2, 'PEDIATRIA')"));
        for (const QString& cid : {kCidGripe, kCidAgua, kCidFebre})
            exec(QStringLiteral("INSERT INTO CID10 (DESCRICAO) VALUES (?)"), {cid});
        m_msgs = std::make_unique<ui::ScriptedMessages>();
    }

    void cleanup()
    {
        w = nullptr;
        encerra();
    }

    // The family-health numbers of a patient code.
    void psfCode_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("numeros");  // "" = no box
        QTest::newRow("upper case") << "F12M34P56" << "12|34|56";
        QTest::newRow("lower case") << "f12m34p56" << "12|34|56";
        QTest::newRow("mixed, as stored") << "f0aM1bp2c" << "0a|1b|2c";
        QTest::newRow("SUS card, 15 digits") << "898001234567890" << "";
        QTest::newRow("automatic number") << "1234" << "";
        QTest::newRow("markers out of place") << "FM12P3456" << "";
        QTest::newRow("only the markers") << "F00M00P" << "00|00|";
    }
    void psfCode()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, numeros);
        const auto psf = patients::codigoPsf(codigo);
        const QString lido = psf ? QStringList{psf->familia, psf->microarea, psf->pessoa}.join(QLatin1Char('|')) : QString();
        QCOMPARE(lido, numeros);
    }

    // The consultation window shows the box for a family-health code and
    // hides it for a card number.
    void psfBoxInTheWindow()
    {
        workstation(false, QStringLiteral("F12M34P56"));
        {
            TConsulta c(*w);
            QVERIFY(!c.grupoPsf->isHidden());
            QCOMPARE(c.familia->text() + c.microarea->text() + c.pessoa->text(), QStringLiteral("123456"));
        }
        QVERIFY(dm()->TBPacientes->locate(QStringLiteral("CODIGO"), QStringLiteral("898001234567890")));
        TConsulta c(*w);
        QVERIFY(c.grupoPsf->isHidden());
    }

    // The whole road, locally and through the application server: the
    // request booked on the page, recorded with its text and two diagnoses
    // (TIPO 99, one text row, two diagnosis rows), then printed as the
    // prescription followed by the diagnoses, signed by its clinician.
    void recordThenPrint_data() { test::Estacao::localERemoto(); }
    void recordThenPrint()
    {
        QFETCH(bool, remoto);
        workstation(remoto);
        PaginaConsultas* p = pagina();
        test::click(p->linhaConsulta.novo);
        QVERIFY(!p->cadastrarPesquisar->isEnabled() && !p->alterar->isEnabled());
        test::typeText(p->dataConsulta, QStringLiteral("05032024"));
        test::typeText(p->horaConsulta, QStringLiteral("0930"));
        // The patient's first request: the new row's date and time show
        // whole in a list that held no row to size them.
        QCOMPARE(test::gridRows(p->listaConsultas).size(), 1);
        QVERIFY(test::gridRows(p->listaConsultas).first().contains(QStringLiteral("05/03/2024")));
        QCOMPARE(test::cutCells(p->listaConsultas), QStringList());
        p->tipoConsulta->pick(1);  // PEDIATRIA
        p->medico->pick(1);  // DRA. BIA
        test::typeText(p->peso, QStringLiteral("18,5"));
        test::click(p->linhaConsulta.grava);
        QVERIFY(p->cadastrarPesquisar->isEnabled() && p->alterar->isEnabled());
        const int pedido = scalar(QStringLiteral("SELECT MAX(SEQUENCIAL) FROM EXAMESECONSULTAS")).toInt();
        QCOMPARE(scalar(QStringLiteral("SELECT DESCRICAO || '|' || PACIENTE || '|' || CATEGORIA || '|' || RESPONSAVEL "
                                       "|| '|' || CODIGOUNIDADE FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"),
                        {pedido})
                     .toString(),
                 QStringLiteral("PEDIATRIA|7|C|ANA OPERADORA|1"));
        QCOMPARE(dm()->TBExameConsulta->fieldByName(QStringLiteral("SEQUENCIAL"))->asInteger(), pedido);

        const QString receita = QStringLiteral("Amoxicilina 250 mg, de 8 em 8 horas, por 7 dias.\nRetorno em 10 dias.");
        test::ScriptedModals modals;
        naConsulta(modals, [&](TConsulta* c) {
            QCOMPARE(c->DBTextPaciente->text(), QStringLiteral("MARIA DAS DORES"));
            QVERIFY(c->grupoPsf->isHidden());
            QVERIFY(c->prontuario->toPlainText().isEmpty());
            c->prontuario->setFocus();
            test::typeText(c->prontuario, receita.section(QLatin1Char('\n'), 0, 0));
            test::pressKey(c->prontuario, Qt::Key_Return);
            test::typeText(c->prontuario, receita.section(QLatin1Char('\n'), 1), false);
            test::click(c->Novo);
            test::click(c->GravaConsulta);
        });
        modals.on(QStringLiteral("TCadCid10"), [](QDialog& d) { adicionaCids(d, QStringLiteral("a"), {0, 1}); });
        test::click(p->cadastrarPesquisar);
        QCOMPARE(modals.shown(), (QStringList{QStringLiteral("TFrmPassword"), QStringLiteral("TConsulta"),
                                              QStringLiteral("TCadCid10")}));
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("ok")});
        QCOMPARE(count(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {pedido}), 99);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONSULTAS WHERE EXAMENUM = ?"), {pedido}), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT PACIENTE FROM CONSULTAS WHERE EXAMENUM = ?"), {pedido}).toString(),
                 QStringLiteral("MARIA DAS DORES"));
        QCOMPARE(scalar(QStringLiteral("SELECT CONSULTA FROM CONSULTAS WHERE EXAMENUM = ?"), {pedido}).toString(), receita);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONSULTACID10 WHERE NUMEROCONSULTA = ?"), {pedido}), 2);
        // The row keeps its place in the list.
        QCOMPARE(dm()->TBExameConsulta->fieldByName(QStringLiteral("SEQUENCIAL"))->asInteger(), pedido);

        // Recorded: the same button prints.
        m_msgs->clear();
        report::Document doc;
        test::ScriptedModals impressao;
        senha(impressao);
        impressao.on(QStringLiteral("PreviewWindow"),
                     [&](QDialog& d) { doc = qobject_cast<report::PreviewWindow*>(&d)->document(); });
        test::click(p->cadastrarPesquisar);
        QCOMPARE(impressao.shown(), (QStringList{QStringLiteral("TFrmPassword"), QStringLiteral("PreviewWindow")}));
        QVERIFY(m_msgs->texts().isEmpty());
        QCOMPARE(doc.setup.paper, QPageSize::Letter);
        const QStringList t = textos(doc);
        const int receituario = t.indexOf(QStringLiteral("Receituário do Paciente:"));
        int texto = -1;
        for (int i = 0; i < t.size() && texto < 0; ++i)
            if (t[i].startsWith(QStringLiteral("Amoxicilina 250 mg"))) texto = i;
        QCOMPARE(t[texto], receita);
        const int titulo = t.indexOf(QStringLiteral("Diagnósticos do Paciente (CID-10)"));
        const int primeiro = t.indexOf(kCidAgua), segundo = t.indexOf(kCidFebre);
        QVERIFY2(receituario >= 0 && receituario < texto && texto < titulo && titulo < primeiro && primeiro < segundo,
                 qPrintable(t.join(QLatin1Char('|'))));
        QVERIFY(t.contains(QStringLiteral("MARIA DAS DORES")));
        QVERIFY(t.contains(QStringLiteral("DRA. BIA")) && t.contains(QStringLiteral("PEDIATRIA")) &&
                t.contains(QStringLiteral("CRM 222")));
        QVERIFY(!t.contains(QStringLiteral("DR. ALVES")));
    }

    // A request without a type gets no description and cannot be
    // recorded; "&Alterar" on a request with neither text nor diagnoses
    // beeps and says so.
    void refusals()
    {
        workstation(false);
        PaginaConsultas* p = pagina();
        test::click(p->linhaConsulta.novo);
        test::typeText(p->dataConsulta, QStringLiteral("05032024"));
        test::click(p->linhaConsulta.grava);
        QVERIFY(scalar(QStringLiteral("SELECT DESCRICAO FROM EXAMESECONSULTAS")).isNull());

        test::ScriptedModals modals;
        senha(modals);
        test::click(p->cadastrarPesquisar);
        QCOMPARE(modals.shown(), QStringList{QStringLiteral("TFrmPassword")});
        QCOMPARE(m_msgs->texts(), QStringList{kSemDescricao});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONSULTAS")), 0);

        m_msgs->clear();
        ui::BeepCounter beeps;
        test::click(p->alterar);
        QCOMPARE(m_msgs->texts(), QStringList{kNaoConsta});
        QCOMPARE(beeps.count(), 1);
        QCOMPARE(modals.shown().size(), 2);  // only the passwords

        // A wrong password: nothing runs.
        m_msgs->clear();
        test::ScriptedModals errada;
        errada.on(QStringLiteral("TFrmPassword"), [](QDialog& d) { test::click(&d, QStringLiteral("cancelar")); });
        test::click(p->alterar);
        QCOMPARE(errada.shown(), QStringList{QStringLiteral("TFrmPassword")});
        QVERIFY(m_msgs->texts().isEmpty());
    }

    // Closing the consultation by its title bar and saving stores the text
    // but leaves the request unrecorded; recording it again edits that text
    // (no second row, nothing lost) and shows the diagnoses already stored.
    void recordAgainEditsTheStoredText()
    {
        const int pedido = addPedido(1, QStringLiteral("CLINICA GERAL"));
        exec(QStringLiteral("INSERT INTO CONSULTACID10 (NUMEROCONSULTA, CID10) VALUES (?, ?)"), {pedido, kCidGripe});
        workstation(false);
        PaginaConsultas* p = pagina();
        test::ScriptedModals modals;
        naConsulta(modals, [&](TConsulta* c) {
            QCOMPARE(dm()->TBConsultaCID10->recordCount(), 1);
            test::typeText(c->prontuario, QStringLiteral("Primeira anotação"));
            m_msgs->answer(ui::MbYes);
            c->close();
        });
        test::click(p->cadastrarPesquisar);
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Salvar alterações ?")});
        QVERIFY(scalar(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {pedido}).isNull());
        QCOMPARE(scalar(QStringLiteral("SELECT CONSULTA FROM CONSULTAS WHERE EXAMENUM = ?"), {pedido}).toString(),
                 QStringLiteral("Primeira anotação"));

        m_msgs->clear();
        modals.on(QStringLiteral("TConsulta"), [&](QDialog& d) {
            auto* c = static_cast<TConsulta*>(&d);
            QCOMPARE(c->prontuario->toPlainText(), QStringLiteral("Primeira anotação"));
            QCOMPARE(dm()->TBConsultaCID10->recordCount(), 1);
            test::pressKey(c->prontuario, Qt::Key_End, Qt::ControlModifier);
            test::typeText(c->prontuario, QStringLiteral(" e a segunda"), false);
            test::click(c->GravaConsulta);
        });
        test::click(p->cadastrarPesquisar);
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("ok")});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONSULTAS")), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT CONSULTA FROM CONSULTAS WHERE EXAMENUM = ?"), {pedido}).toString(),
                 QStringLiteral("Primeira anotação e a segunda"));
        QCOMPARE(count(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {pedido}), 99);
    }

    // A text the database refuses: told, no "ok", the request's TIPO stays;
    // leaving without saving tells about the diagnoses kept.
    void refusedTextKeepsTheRequestUnrecorded()
    {
        const int pedido = addPedido(1, QStringLiteral("CLINICA GERAL"));
        workstation(false);
        PaginaConsultas* p = pagina();
        test::ScriptedModals modals;
        naConsulta(modals, [&](TConsulta* c) {
            test::typeText(c->prontuario, QStringLiteral("Texto"));
            // Another workstation stored a text for the request meanwhile.
            exec(QStringLiteral("INSERT INTO CONSULTAS (EXAMENUM, PACIENTE, CONSULTA) VALUES (?, 'OUTRA', 'Outro')"), {pedido});
            test::click(c->GravaConsulta);
            QVERIFY(c->isVisible());
            test::click(c->CancelaConsulta);
        });
        test::click(p->cadastrarPesquisar);
        const QStringList t = m_msgs->texts();
        QCOMPARE(t.size(), 2);
        QVERIFY(!t.contains(QStringLiteral("ok")));
        QCOMPARE(t.last(), kDiagnosticos);
        QVERIFY(scalar(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {pedido}).isNull());
        QCOMPARE(scalar(QStringLiteral("SELECT CONSULTA FROM CONSULTAS WHERE EXAMENUM = ?"), {pedido}).toString(),
                 QStringLiteral("Outro"));
    }

    // "&Alterar" on a request with diagnoses but no text: the new text
    // carries the request's number and the patient; the diagnoses show.
    void alterCreatesTheMissingText()
    {
        const int pedido = addPedido(1, QStringLiteral("CLINICA GERAL"), 99);
        exec(QStringLiteral("INSERT INTO CONSULTACID10 (NUMEROCONSULTA, CID10) VALUES (?, ?)"), {pedido, kCidGripe});
        workstation(false);
        test::ScriptedModals modals;
        naConsulta(modals, [&](TConsulta* c) {
            QCOMPARE(dm()->TBConsultaCID10->recordCount(), 1);
            test::typeText(c->prontuario, QStringLiteral("Repouso"));
            // The diagnosis goes after a Yes.
            m_msgs->answer(ui::MbYes);
            test::click(c->Exclui);
            test::click(c->GravaConsulta);
        });
        test::click(pagina()->alterar);
        QCOMPARE(scalar(QStringLiteral("SELECT PACIENTE || '|' || CONSULTA FROM CONSULTAS WHERE EXAMENUM = ?"), {pedido})
                     .toString(),
                 QStringLiteral("MARIA DAS DORES|Repouso"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONSULTACID10")), 0);
    }

    // The CID-10 search: a bound text (an apostrophe is a letter like any
    // other), every row for an empty text, in text order; adding with no
    // row chosen adds nothing.
    void cidSearch()
    {
        const int pedido = addPedido(1, QStringLiteral("CLINICA GERAL"));
        workstation(false);
        TCadCid10 c;
        c.show();
        test::click(c.adicionarItem);  // before any search
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONSULTACID10")), 0);
        auto linhas = [&] {
            QStringList l;
            for (int i = 0; i < c.Q->recordCount(); ++i) l << c.Q->valueAt(i, 0).toString();
            return l;
        };
        for (const auto& [texto, esperado] :
             {std::pair{QStringLiteral("d'água"), QStringList{kCidAgua}},
              {QStringLiteral("'"), QStringList{kCidAgua}},
              {QStringLiteral("FEBRE"), QStringList{kCidFebre}},
              {QStringLiteral("' OR ''='"), QStringList{}},
              {QString(), QStringList{kCidAgua, kCidFebre, kCidGripe}}}) {
            test::typeText(c.pesquisaTexto, texto);
            test::click(c.pesquisar);
            QCOMPARE(linhas(), esperado);
        }
        test::typeText(c.pesquisaTexto, QStringLiteral("nada disso"));
        test::click(c.pesquisar);
        test::click(c.adicionarItem);  // on an empty result
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONSULTACID10")), 0);
        test::typeText(c.pesquisaTexto, QStringLiteral("gripe influenza"));
        test::click(c.pesquisar);
        QCOMPARE(c.Q->recordCount(), 0);
        Q_UNUSED(pedido);
    }

    // The consultations of a day: today's of the first type at opening,
    // of every site, with the weekday in Portuguese; an impossible date is
    // refused and the list kept; "Corpo Clínico" reloads at once; the
    // report follows the selection.
    void consultationsOfADay()
    {
        addPedido(1, QStringLiteral("CLINICA GERAL"), {}, QStringLiteral("7"), QDate(2024, 3, 5), 2);
        addPedido(1, QStringLiteral("CLINICA GERAL"), 99, QStringLiteral("F12M34P56"), QDate(2024, 3, 5), 1, 2);
        addPedido(2, QStringLiteral("PEDIATRIA"), {}, QStringLiteral("7"), QDate(2024, 3, 5), 2);
        addPedido(2, QStringLiteral("PEDIATRIA"), {}, QStringLiteral("7"), QDate(2024, 3, 9), 2);
        // A request whose patient and clinician are gone, as a database
        // carried over from before they were kept may hold.
        exec(QStringLiteral("ALTER TABLE EXAMESECONSULTAS DROP CONSTRAINT FK_EXAMESECONSULTAS_PACIENTE"));
        exec(QStringLiteral("ALTER TABLE EXAMESECONSULTAS DROP CONSTRAINT FK_EXAMESECONSULTAS_MEDICO"));
        addPedido(1, QStringLiteral("CLINICA GERAL"), {}, QStringLiteral("nao existe"), QDate(2024, 3, 5), 9);
        workstation(false);
        auto* f = qobject_cast<TPesqConsultas*>(ui::FormManager::instance().create(QStringLiteral("TPesqConsultas")));
        QVERIFY(f);
        f->show();
        QCOMPARE(f->dia->fullText(), QStringLiteral("05/03/2024"));
        QCOMPARE(f->diaSemana->text(), QStringLiteral("Terça-Feira"));
        QCOMPARE(f->tipoConsulta->currentText(), QStringLiteral("CLINICA GERAL"));
        QVERIFY(!f->clinico->isEnabled());
        QCOMPARE(f->QConsultas->recordCount(), 3);
        auto coluna = [&](const char* nome) {
            QStringList l;
            const int i = f->QConsultas->fieldByName(QString::fromLatin1(nome))->index();
            for (int r = 0; r < f->QConsultas->recordCount(); ++r) l << f->QConsultas->valueAt(r, i).toString();
            return l;
        };
        QCOMPARE(coluna("PACIENTE"), (QStringList{QStringLiteral("MARIA DAS DORES"), QStringLiteral("JOAO DA FAMILIA"), QString()}));
        QCOMPARE(coluna("MEDICO"), (QStringList{QStringLiteral("DRA. BIA"), QStringLiteral("DR. ALVES"), QString()}));

        // Weekdays of dates typed, and impossible dates.
        for (const auto& [data, dia] : {std::pair{"09032024", "Sábado"}, {"10032024", "Domingo"}, {"11032024", "Segunda-Feira"},
                                        {"13032024", "Quarta-Feira"}, {"14032024", "Quinta-Feira"}, {"15032024", "Sexta-Feira"}}) {
            test::typeText(f->dia, QString::fromLatin1(data));
            QCOMPARE(f->diaSemana->text(), QString::fromUtf8(dia));
        }
        test::typeText(f->dia, QStringLiteral("09032024"));
        test::pick(f, QStringLiteral("tipoConsulta"), QStringLiteral("PEDIATRIA"));
        QCOMPARE(f->QConsultas->recordCount(), 1);
        for (const char* ruim : {"31022024", "00000000", "12132024"}) {
            m_msgs->clear();
            test::typeText(f->dia, QString::fromLatin1(ruim));
            QCOMPARE(m_msgs->texts(), QStringList{dataset::kDataInvalida});
            QCOMPARE(f->QConsultas->recordCount(), 1);
            QCOMPARE(f->diaSemana->text(), QStringLiteral("Sábado"));
        }
        m_msgs->clear();
        test::typeText(f->dia, QStringLiteral("0503"));  // not yet whole
        QVERIFY(m_msgs->texts().isEmpty());
        QCOMPARE(f->QConsultas->recordCount(), 1);

        // The calendar puts its date into the box and the list follows.
        f->calendario->setSelectedDate(QDate(2024, 3, 5));
        emit f->calendario->clicked(QDate(2024, 3, 5));
        QCOMPARE(f->dia->fullText(), QStringLiteral("05/03/2024"));
        QCOMPARE(coluna("CONSULTA"), QStringList{QStringLiteral("PEDIATRIA")});

        // "Corpo Clínico": at once, the first clinician in name order.
        test::click(f->porClinico);
        QVERIFY(f->clinico->isEnabled() && !f->tipoConsulta->isEnabled());
        QCOMPARE(f->clinico->currentText(), QStringLiteral("DR. ALVES"));
        QCOMPARE(coluna("PACIENTE"), QStringList{QStringLiteral("JOAO DA FAMILIA")});
        test::pick(f, QStringLiteral("clinico"), QStringLiteral("DRA. BIA"));
        QCOMPARE(f->QConsultas->recordCount(), 2);

        const report::Document doc = test::previewDe(f->imprimir).value_or(report::Document{});
        const QStringList t = textos(doc);
        for (const QString& s : {QStringLiteral("Relatório de Consultas Marcadas"), QStringLiteral("Data das Consultas: 05/03/2024"),
                                 QStringLiteral("Clínico: DRA. BIA"), QStringLiteral("Tipo de Consulta"),
                                 QStringLiteral("Total de Consultas:"), QStringLiteral("2")})
            QVERIFY2(t.contains(s), qPrintable(s + QStringLiteral(" not in ") + t.join(QLatin1Char('|'))));
        QCOMPARE(t.count(QStringLiteral("PEDIATRIA")), 1);
        QCOMPARE(t.count(QStringLiteral("CLINICA GERAL")), 1);
        f->close();
    }
    // Every window of the consultation as a user reaches it, locally and
    // through the application server: "Pesquisar Consultas Agendadas" opens
    // the consultations of a day; "Detalhes..." of the consultation window
    // shows the referrals as the referrals page loaded them and, on the
    // other radio button, the medicine history newest first.
    void reachedFromThePage_data() { test::Estacao::localERemoto(); }
    void reachedFromThePage()
    {
        QFETCH(bool, remoto);
        const int pedido = addPedido(1, QStringLiteral("CLINICA GERAL"));
        exec(QStringLiteral("INSERT INTO ENCAMINHAMENTOS (SEQUENCIAL, PACIENTE, DATA, HORA, EXAME, OBSERVACAO) VALUES "
                            "(1, '7', '2024-02-01', '09:00', 'CARDIOLOGIA', 'Urgente')"));
        exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (1, 'DIPIRONA 500MG')"));
        exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (2, 'AMOXICILINA 250MG')"));
        exec(QStringLiteral("INSERT INTO SAIDADEMEDICAMENTOS (SEQUENCIAL, MEDICAMENTO, DATA, HORA, QUANTIDADE, PACIENTE) "
                            "VALUES (1, 1, '2024-01-10', '10:00', 10, '7')"));
        exec(QStringLiteral("INSERT INTO SAIDADEMEDICAMENTOS (SEQUENCIAL, MEDICAMENTO, DATA, HORA, QUANTIDADE, PACIENTE) "
                            "VALUES (2, 2, '2024-02-20', '11:00', 21, '7')"));
        workstation(remoto);
        PaginaConsultas* p = pagina();

        QStringList agendados;
        QString titulo;
        test::ScriptedModals agenda;
        agenda.on(QStringLiteral("TPesqConsultas"), [&](QDialog& d) {
            auto* f = static_cast<TPesqConsultas*>(&d);
            titulo = f->windowTitle();
            agendados = coluna(f->QConsultas, "PACIENTE");
            f->close();
        });
        test::click(p->pesquisarConsultasAgendadas);
        QCOMPARE(agenda.shown(), QStringList{QStringLiteral("TPesqConsultas")});
        QCOMPARE(titulo, QStringLiteral("Agendamento de Consultas"));
        QCOMPARE(agendados, QStringList{QStringLiteral("MARIA DAS DORES")});

        // The referrals page loads the patient's referrals.
        w->paginas()->setActivePage(TCadAss::Encaminhamentos);
        w->paginas()->loadCurrent();
        w->paginas()->setActivePage(TCadAss::Consultas);
        w->paginas()->loadCurrent();
        QVERIFY(dm()->TBExameConsulta->locate(QStringLiteral("SEQUENCIAL"), pedido));

        QStringList exames, historico;
        bool encaminhamentosNaFrente = false, historicoNaFrente = false;
        test::ScriptedModals modals;
        naConsulta(modals, [](TConsulta* c) {
            test::click(c->detalhes);
            test::click(c->CancelaConsulta);
        });
        modals.on(QStringLiteral("TVisualizacao"), [&](QDialog& d) {
            auto* v = static_cast<patients::TVisualizacao*>(&d);
            encaminhamentosNaFrente = v->listas->currentWidget() == v->listaEncaminhamentos;
            exames = coluna(v->listaEncaminhamentos->dataSource()->dataSet(), "EXAME");
            test::click(v->visualizarHistorico);
            historicoNaFrente = v->listas->currentWidget() == v->listaHistorico;
            historico = coluna(v->listaHistorico->dataSource()->dataSet(), "NOME");
            test::click(v->fechar);
        });
        test::click(p->cadastrarPesquisar);
        QCOMPARE(modals.shown(), (QStringList{QStringLiteral("TFrmPassword"), QStringLiteral("TConsulta"),
                                              QStringLiteral("TVisualizacao")}));
        QVERIFY(encaminhamentosNaFrente);
        QCOMPARE(exames, QStringList{QStringLiteral("CARDIOLOGIA")});
        QVERIFY(historicoNaFrente);
        QCOMPARE(historico, (QStringList{QStringLiteral("AMOXICILINA 250MG"), QStringLiteral("DIPIRONA 500MG")}));
        // Left without saving: told about the diagnoses, nothing recorded.
        QCOMPARE(m_msgs->texts(), QStringList{kDiagnosticos});
        QVERIFY(scalar(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {pedido}).isNull());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONSULTAS")), 0);
    }

    // "&Cadastrar / Pesquisar" and "&Alterar" follow the user's right
    // CONSULTAS (exactly "Y") when the window shows and again after
    // "&Grava" and "&Cancela"; without it double-clicking the list asks
    // nothing.
    void buttonsFollowTheRight_data()
    {
        QTest::addColumn<QVariant>("direito");
        QTest::addColumn<bool>("pode");
        QTest::newRow("Y") << QVariant(QStringLiteral("Y")) << true;
        QTest::newRow("N") << QVariant(QStringLiteral("N")) << false;
        QTest::newRow("lower-case y") << QVariant(QStringLiteral("y")) << false;
        QTest::newRow("empty") << QVariant(QString(QLatin1String(""))) << false;
        QTest::newRow("NULL") << QVariant() << false;
    }
    void buttonsFollowTheRight()
    {
        QFETCH(QVariant, direito);
        QFETCH(bool, pode);
        exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA, CONSULTAS) VALUES (2, 'RITA', 'x', ?)"), {direito});
        addPedido(1, QStringLiteral("CLINICA GERAL"));
        workstation(false, QStringLiteral("7"), 2);
        PaginaConsultas* p = pagina();
        auto estado = [&] { return p->cadastrarPesquisar->isEnabled() && p->alterar->isEnabled(); };
        auto nenhum = [&] { return !p->cadastrarPesquisar->isEnabled() && !p->alterar->isEnabled(); };
        QVERIFY(pode ? estado() : nenhum());
        test::click(p->linhaConsulta.novo);
        QVERIFY(nenhum());
        test::typeText(p->dataConsulta, QStringLiteral("06032024"));
        test::click(p->linhaConsulta.grava);
        QVERIFY(pode ? estado() : nenhum());
        test::click(p->linhaConsulta.novo);
        test::click(p->linhaConsulta.cancela);
        QVERIFY(pode ? estado() : nenhum());

        test::ScriptedModals modals;
        modals.on(QStringLiteral("TFrmPassword"), [](QDialog& d) { test::click(&d, QStringLiteral("cancelar")); });
        test::doubleClickRow(p->listaConsultas, 0);
        QCOMPARE(modals.shown().size(), pode ? 1 : 0);
    }

    // Double clicks, locally and through the application server: on a
    // consultation request it runs "&Cadastrar / Pesquisar" for that row
    // (the password, then the consultation window), and on a CID-10 result
    // it adds that diagnosis, as "Adicionar o Item Pesquisado" does.
    void doubleClicks_data() { test::Estacao::localERemoto(); }
    void doubleClicks()
    {
        QFETCH(bool, remoto);
        addPedido(1, QStringLiteral("CLINICA GERAL"), 99, QStringLiteral("7"), QDate(2024, 3, 6));
        const int pedido = addPedido(2, QStringLiteral("PEDIATRIA"));  // older: the second row
        workstation(remoto);
        PaginaConsultas* p = pagina();
        QCOMPARE(p->listaConsultas->dataModel()->cellText(1, 2), QStringLiteral("PEDIATRIA"));

        test::ScriptedModals modals;
        naConsulta(modals, [&](TConsulta* c) {
            test::click(c->Novo);
            test::click(c->GravaConsulta);
        });
        modals.on(QStringLiteral("TCadCid10"), [](QDialog& d) {
            auto* c = static_cast<TCadCid10*>(&d);
            test::pressKey(c->pesquisaTexto, Qt::Key_Return);  // the whole catalogue, in text order
            QCOMPARE(c->itensPesquisa->dataModel()->cellText(2, 0), kCidGripe);
            test::doubleClickRow(c->itensPesquisa, 2);
            test::click(c->fechar);
        });
        test::doubleClickRow(p->listaConsultas, 1);
        QCOMPARE(modals.shown(), (QStringList{QStringLiteral("TFrmPassword"), QStringLiteral("TConsulta"),
                                              QStringLiteral("TCadCid10")}));
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("ok")});
        QCOMPARE(count(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {pedido}), 99);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONSULTACID10 WHERE NUMEROCONSULTA = ?"), {pedido}), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT CID10 FROM CONSULTACID10 WHERE NUMEROCONSULTA = ?"), {pedido}).toString(),
                 kCidGripe);
    }

    // The print's footer names the request's clinician, or nobody when the
    // request has none or one that is gone (never the clinician of the
    // previous print); a consultation without diagnoses prints the
    // prescription only, one with diagnoses and no text the diagnoses only.
    void printFooterAndParts()
    {
        const int comMedico = addPedido(1, QStringLiteral("CLINICA GERAL"), 99, QStringLiteral("7"), QDate(2024, 3, 5), 2);
        const int semMedico = addPedido(1, QStringLiteral("CLINICA GERAL"), 99, QStringLiteral("7"), QDate(2024, 3, 4), {});
        // A clinician gone (a database carried over from before clinicians
        // were kept while requests named them).
        exec(QStringLiteral("ALTER TABLE EXAMESECONSULTAS DROP CONSTRAINT FK_EXAMESECONSULTAS_MEDICO"));
        const int apagado = addPedido(1, QStringLiteral("CLINICA GERAL"), 99, QStringLiteral("7"), QDate(2024, 3, 3), 9);
        const int semTexto = addPedido(1, QStringLiteral("CLINICA GERAL"), 99, QStringLiteral("7"), QDate(2024, 3, 2), 1);
        for (int pedido : {comMedico, semMedico, apagado})
            exec(QStringLiteral("INSERT INTO CONSULTAS (EXAMENUM, PACIENTE, CONSULTA) VALUES (?, 'MARIA DAS DORES', ?)"),
                 {pedido, QStringLiteral("Receita %1").arg(pedido)});
        exec(QStringLiteral("INSERT INTO CONSULTACID10 (NUMEROCONSULTA, CID10) VALUES (?, ?)"), {semTexto, kCidGripe});
        workstation(false);

        struct Caso {
            int pedido;
            QString clinico;  // "" = nobody
            bool receita, diagnosticos;
        };
        for (const Caso& c : {Caso{comMedico, QStringLiteral("DRA. BIA|PEDIATRIA|CRM 222"), true, false},
                              Caso{semMedico, QString(), true, false}, Caso{apagado, QString(), true, false},
                              Caso{semTexto, QStringLiteral("DR. ALVES|CLINICO GERAL|CRM 111"), false, true}}) {
            const QStringList t = textos(imprime(c.pedido));
            const QString onde = QStringLiteral("request %1: ").arg(c.pedido) + t.join(QLatin1Char('|'));
            QVERIFY2(!t.isEmpty(), qPrintable(onde));
            QCOMPARE(t.contains(QStringLiteral("Receituário do Paciente:")), c.receita);
            QCOMPARE(t.contains(QStringLiteral("Receita %1").arg(c.pedido)), c.receita);
            QCOMPARE(t.contains(QStringLiteral("Diagnósticos do Paciente (CID-10)")), c.diagnosticos);
            QCOMPARE(t.contains(kCidGripe), c.diagnosticos);
            for (const QString& s : {QStringLiteral("DRA. BIA"), QStringLiteral("CRM 222"), QStringLiteral("DR. ALVES"),
                                     QStringLiteral("CRM 111")})
                QVERIFY2(t.contains(s) == c.clinico.split(QLatin1Char('|')).contains(s), qPrintable(s + QStringLiteral(" / ") + onde));
        }
        QVERIFY(m_msgs->texts().isEmpty());
    }

    // A long prescription, locally and through the application server: the
    // whole text is stored as typed and its print flows over as many pages
    // as it needs, each with the header and the clinician, no line lost.
    void longPrescription_data() { test::Estacao::localERemoto(); }
    void longPrescription()
    {
        QFETCH(bool, remoto);
        const int pedido = addPedido(1, QStringLiteral("CLINICA GERAL"));
        QStringList linhas;
        for (int i = 1; i <= 400; ++i)
            linhas << QStringLiteral("Linha %1: um comprimido de dipirona 500 mg se houver dor ou febre, água à vontade.")
                          .arg(i, 3, 10, QLatin1Char('0'));
        const QString receita = linhas.join(QLatin1Char('\n'));
        workstation(remoto);
        test::ScriptedModals modals;
        naConsulta(modals, [&](TConsulta* c) {
            c->prontuario->setPlainText(receita);
            test::click(c->GravaConsulta);
        });
        QVERIFY(dm()->TBExameConsulta->locate(QStringLiteral("SEQUENCIAL"), pedido));
        test::click(pagina()->cadastrarPesquisar);
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("ok")});
        QCOMPARE(scalar(QStringLiteral("SELECT CONSULTA FROM CONSULTAS WHERE EXAMENUM = ?"), {pedido}).toString(), receita);

        const report::Document doc = imprime(pedido);
        QVERIFY2(doc.pages.size() >= 5, qPrintable(QString::number(doc.pages.size())));
        QStringList impressas;
        for (const report::Page& pg : doc.pages) {
            const QStringList t = pg.texts();
            QVERIFY(t.contains(QStringLiteral("Receituário do Paciente:")));
            QVERIFY(t.contains(QStringLiteral("DRA. BIA")));
            // The text's lines as placed on the page, one piece per page.
            for (const QString& s : t)
                if (s.startsWith(QStringLiteral("Linha "))) impressas << s.split(QLatin1Char('\n'));
        }
        QCOMPARE(impressas, linhas);
    }

    // Recording with nothing typed stores an empty text and marks the
    // request recorded; its print is the empty prescription.
    void emptyPrescription()
    {
        const int pedido = addPedido(1, QStringLiteral("CLINICA GERAL"));
        workstation(false);
        test::ScriptedModals modals;
        naConsulta(modals, [](TConsulta* c) { test::click(c->GravaConsulta); });
        test::click(pagina()->cadastrarPesquisar);
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("ok")});
        QCOMPARE(count(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {pedido}), 99);
        QCOMPARE(scalar(QStringLiteral("SELECT PACIENTE || '|' || COALESCE(CONSULTA, '') FROM CONSULTAS WHERE EXAMENUM = ?"),
                        {pedido})
                     .toString(),
                 QStringLiteral("MARIA DAS DORES|"));
        m_msgs->clear();
        const QStringList t = textos(imprime(pedido));
        QVERIFY(t.contains(QStringLiteral("Receituário do Paciente:")));
        QVERIFY(!t.contains(QStringLiteral("Diagnósticos do Paciente (CID-10)")));
        QVERIFY(m_msgs->texts().isEmpty());
    }

    // Rows gone under the user's feet: a diagnosis another workstation
    // deleted meanwhile is refused with a message and the others stay; a
    // catalogue text removed after the search is still stored as shown
    // (the diagnosis is a copy of the text); a consultation text another
    // workstation deleted is stored again by "&Gravar a consulta".
    void rowsGoneMeanwhile()
    {
        const int pedido = addPedido(1, QStringLiteral("CLINICA GERAL"), 99);
        exec(QStringLiteral("INSERT INTO CONSULTAS (EXAMENUM, PACIENTE, CONSULTA) VALUES (?, 'MARIA DAS DORES', 'Antes')"), {pedido});
        exec(QStringLiteral("INSERT INTO CONSULTACID10 (NUMEROCONSULTA, CID10) VALUES (?, ?)"), {pedido, kCidGripe});
        exec(QStringLiteral("INSERT INTO CONSULTACID10 (NUMEROCONSULTA, CID10) VALUES (?, ?)"), {pedido, kCidAgua});
        workstation(false);
        QStringList naTela;
        test::ScriptedModals modals;
        naConsulta(modals, [&](TConsulta* c) {
            DataSet* cids = dm()->TBConsultaCID10;
            QCOMPARE(coluna(cids, "CID10"), (QStringList{kCidGripe, kCidAgua}));
            cids->first();
            exec(QStringLiteral("DELETE FROM CONSULTACID10 WHERE CID10 = ?"), {kCidGripe});
            m_msgs->answer(ui::MbYes);
            test::click(c->Exclui);
            test::click(c->Novo);
            test::typeText(c->prontuario, QStringLiteral("Depois"));
            test::click(c->GravaConsulta);
            naTela = coluna(cids, "CID10");
        });
        modals.on(QStringLiteral("TCadCid10"), [&](QDialog& d) {
            auto* c = static_cast<TCadCid10*>(&d);
            test::typeText(c->pesquisaTexto, QStringLiteral("tifóide"));
            test::click(c->pesquisar);
            QCOMPARE(c->Q->recordCount(), 1);
            exec(QStringLiteral("DELETE FROM CID10 WHERE DESCRICAO = ?"), {kCidFebre});
            test::click(c->adicionarItem);
            test::click(c->fechar);
        });
        test::click(pagina()->alterar);
        const QStringList t = m_msgs->texts();
        QVERIFY2(t.size() == 2 && t[0] == QStringLiteral("Confirma a exclusão ?") && !t[1].isEmpty(),
                 qPrintable(t.join(QLatin1Char('|'))));
        QCOMPARE(naTela.size(), 2);
        QVERIFY(naTela.contains(kCidAgua) && naTela.contains(kCidFebre));
        QCOMPARE(coluna(dm()->TBConsultaCID10, "CID10").size(), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONSULTACID10 WHERE NUMEROCONSULTA = ? AND CID10 IN (?, ?)"),
                       {pedido, kCidAgua, kCidFebre}),
                 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONSULTACID10")), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT CONSULTA FROM CONSULTAS WHERE EXAMENUM = ?"), {pedido}).toString(),
                 QStringLiteral("Depois"));
    }

    // A request whose consultation type was deleted since it was booked
    // (before types were kept while requests named them: a database carried
    // over may hold one): editing it keeps its stored description (the
    // lookup shows blank), and the consultation can still be recorded.
    void requestOfADeletedTypeKeepsItsDescription_data() { test::Estacao::localERemoto(); }

    void requestOfADeletedTypeKeepsItsDescription()
    {
        QFETCH(bool, remoto);
        exec(QStringLiteral("INSERT INTO TIPOSDECONSULTAS (CODIGO, NOME) VALUES (5, 'ORTOPEDIA')"));
        const int pedido = addPedido(5, QStringLiteral("ORTOPEDIA"));
        exec(QStringLiteral("DROP TRIGGER TIPOSDECONSULTAS_BD"));
        exec(QStringLiteral("ALTER TABLE EXAMESECONSULTAS DROP CONSTRAINT FK_EXAMESECONSULTAS_TIPO"));
        exec(QStringLiteral("DELETE FROM TIPOSDECONSULTAS WHERE CODIGO = 5"));
        workstation(remoto);
        PaginaConsultas* p = pagina();
        QVERIFY(dm()->TBExameConsulta->locate(QStringLiteral("SEQUENCIAL"), pedido));
        QCOMPARE(p->tipoConsulta->text(), QString());
        test::typeText(p->peso, QStringLiteral("80"));
        test::click(p->linhaConsulta.grava);
        QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join(QLatin1Char('|'))));
        QCOMPARE(scalar(QStringLiteral("SELECT DESCRICAO || '|' || CODIGOCONSULTA || '|' || PESO FROM EXAMESECONSULTAS "
                                       "WHERE SEQUENCIAL = ?"),
                        {pedido})
                     .toString(),
                 QStringLiteral("ORTOPEDIA|5|80.000"));

        test::ScriptedModals modals;
        naConsulta(modals, [](TConsulta* c) {
            test::typeText(c->prontuario, QStringLiteral("Repouso."));
            test::click(c->GravaConsulta);
        });
        test::click(p->cadastrarPesquisar);
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("ok")});
        QCOMPARE(count(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {pedido}), 99);
        QCOMPARE(scalar(QStringLiteral("SELECT DESCRICAO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {pedido}).toString(),
                 QStringLiteral("ORTOPEDIA"));
    }

    // Closing the consultation window with its text unsaved and dismissing
    // the question (Esc): the window stays with the text; saved afterwards,
    // the consultation is recorded with it.
    void escapeOnClosingKeepsTheText()
    {
        const int pedido = addPedido(1, QStringLiteral("CLINICA GERAL"));
        workstation(false);
        QVERIFY(dm()->TBExameConsulta->locate(QStringLiteral("SEQUENCIAL"), pedido));
        bool ficou = false;
        test::ScriptedModals modals;
        naConsulta(modals, [&](TConsulta* c) {
            test::typeText(c->prontuario, QStringLiteral("Hidratação."));
            m_msgs->answerEscape();
            QVERIFY(!c->close());
            ficou = c->isVisible() && dm()->TBConsultas->isEditing();
            test::click(c->GravaConsulta);
        });
        test::click(pagina()->cadastrarPesquisar);
        QVERIFY(ficou);
        QCOMPARE(m_msgs->texts(), (QStringList{QStringLiteral("Salvar alterações ?"), QStringLiteral("ok")}));
        QCOMPARE(scalar(QStringLiteral("SELECT CONSULTA FROM CONSULTAS WHERE EXAMENUM = ?"), {pedido}).toString(),
                 QStringLiteral("Hidratação."));
        QCOMPARE(count(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {pedido}), 99);
    }

    // A date that is no date on the page: told, nothing saved, the request
    // still being edited; corrected, it is saved once.
    void impossibleDateOnThePage()
    {
        workstation(false);
        PaginaConsultas* p = pagina();
        test::click(p->linhaConsulta.novo);
        test::typeText(p->dataConsulta, QStringLiteral("31022024"));
        p->tipoConsulta->pick(0);
        test::click(p->linhaConsulta.grava);
        QVERIFY(!m_msgs->texts().isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EXAMESECONSULTAS")), 0);
        QVERIFY(p->linhaConsulta.grava->isEnabled());
        m_msgs->clear();
        test::typeText(p->dataConsulta, QStringLiteral("29022024"));
        test::click(p->linhaConsulta.grava);
        QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join(QLatin1Char('|'))));
        QCOMPARE(scalar(QStringLiteral("SELECT CAST(DATA AS VARCHAR(10)) || COUNT(*) FROM EXAMESECONSULTAS GROUP BY DATA"))
                     .toString(),
                 QStringLiteral("2024-02-291"));
    }

    // Apostrophes in the patient's code and name and in a type's name: the
    // request is booked, listed, recorded, found among the consultations of
    // its day and printed with the name as typed.
    void apostrophes()
    {
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('D''7', 'ANA D''ÁVILA')"));
        exec(QStringLiteral("INSERT INTO TIPOSDECONSULTAS (CODIGO, NOME) VALUES (3, 'CONSULTA D''OLHOS')"));
        workstation(false, QStringLiteral("D'7"));
        PaginaConsultas* p = pagina();
        test::click(p->linhaConsulta.novo);
        test::typeText(p->dataConsulta, QStringLiteral("05032024"));
        test::typeText(p->horaConsulta, QStringLiteral("1000"));
        p->tipoConsulta->pick(1);  // CONSULTA D'OLHOS, in name order
        test::click(p->linhaConsulta.grava);
        QCOMPARE(scalar(QStringLiteral("SELECT PACIENTE || '|' || DESCRICAO FROM EXAMESECONSULTAS")).toString(),
                 QStringLiteral("D'7|CONSULTA D'OLHOS"));
        test::click(p->visualizarTodasConsultas);
        QCOMPARE(coluna(dm()->TBExameConsulta, "DESCRICAO"), QStringList{QStringLiteral("CONSULTA D'OLHOS")});

        test::ScriptedModals modals;
        naConsulta(modals, [](TConsulta* c) {
            QCOMPARE(c->DBTextPaciente->text(), QStringLiteral("ANA D'ÁVILA"));
            test::typeText(c->prontuario, QStringLiteral("Colírio d'água 2x ao dia"));
            test::click(c->GravaConsulta);
        });
        test::click(p->cadastrarPesquisar);
        QCOMPARE(scalar(QStringLiteral("SELECT CONSULTA FROM CONSULTAS")).toString(), QStringLiteral("Colírio d'água 2x ao dia"));

        auto* f = qobject_cast<TPesqConsultas*>(ui::FormManager::instance().create(QStringLiteral("TPesqConsultas")));
        QVERIFY(f);
        f->show();
        test::pick(f, QStringLiteral("tipoConsulta"), QStringLiteral("CONSULTA D'OLHOS"));
        QCOMPARE(coluna(f->QConsultas, "PACIENTE"), QStringList{QStringLiteral("ANA D'ÁVILA")});
        report::Document doc;
        test::ScriptedModals previa;
        previa.on(QStringLiteral("PreviewWindow"), [&](QDialog& d) { doc = qobject_cast<report::PreviewWindow*>(&d)->document(); });
        test::click(f->imprimir);
        const QStringList t = textos(doc);
        QVERIFY2(t.contains(QStringLiteral("Tipo de Consulta: CONSULTA D'OLHOS")) && t.contains(QStringLiteral("ANA D'ÁVILA")),
                 qPrintable(t.join(QLatin1Char('|'))));
        f->close();
    }

    // Deleting a recorded request asks first and leaves its text and
    // diagnoses where they are.
    void deletingKeepsTextAndDiagnoses()
    {
        const int pedido = addPedido(1, QStringLiteral("CLINICA GERAL"), 99);
        exec(QStringLiteral("INSERT INTO CONSULTAS (EXAMENUM, PACIENTE, CONSULTA) VALUES (?, 'MARIA DAS DORES', 'Texto')"), {pedido});
        exec(QStringLiteral("INSERT INTO CONSULTACID10 (NUMEROCONSULTA, CID10) VALUES (?, ?)"), {pedido, kCidGripe});
        workstation(false);
        m_msgs->answer(ui::MbNo);
        test::click(pagina()->linhaConsulta.exclui);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EXAMESECONSULTAS")), 1);
        m_msgs->answer(ui::MbYes);
        test::click(pagina()->linhaConsulta.exclui);
        QCOMPARE(m_msgs->texts(), (QStringList{QStringLiteral("Confirma a exclusão ?"), QStringLiteral("Confirma a exclusão ?")}));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EXAMESECONSULTAS")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONSULTAS")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONSULTACID10")), 1);
    }

    // With no consultation type in the database the consultations of a day
    // list nothing, and print an empty list, without a message.
    void consultationsOfADayWithoutTypes()
    {
        addPedido({}, QString());
        exec(QStringLiteral("DELETE FROM TIPOSDECONSULTAS"));
        workstation(false);
        auto* f = qobject_cast<TPesqConsultas*>(ui::FormManager::instance().create(QStringLiteral("TPesqConsultas")));
        QVERIFY(f);
        f->show();
        QCOMPARE(f->tipoConsulta->count(), 0);
        QCOMPARE(f->diaSemana->text(), QStringLiteral("Terça-Feira"));
        QVERIFY(coluna(f->QConsultas, "PACIENTE").isEmpty());
        report::Document doc;
        test::ScriptedModals previa;
        previa.on(QStringLiteral("PreviewWindow"), [&](QDialog& d) { doc = qobject_cast<report::PreviewWindow*>(&d)->document(); });
        test::click(f->imprimir);
        QVERIFY(textos(doc).contains(QStringLiteral("Total de Consultas:")));
        QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join(QLatin1Char('|'))));
        f->close();
    }
};

VITARO_UI_TEST_MAIN(TstConsultas)
#include "tst_consultas.moc"
