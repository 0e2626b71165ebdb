// Leaving the program with work pending: every way of closing the main
// window ("Sai&r", the toolbar's "Fechar", its close box) asks each window
// that holds a change, whatever kind of window it is (a registry, the
// general parameters, the agreements' pages, a window of dated rows). Esc
// (or the close box) at that question keeps the program, the window and
// what was typed in it; "Não" drops the change and "Sim" saves it, and the
// program ends. Locally and through the application server.

#include "tests/app/TodasAsJanelas.h"
#include "core/F_Menu.h"
#include "patients/FCadAss.h"
#include "platform/ui/FormManager.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TestSupport.h"
#include "tests/fixtures/Menu.h"
#include "tests/fixtures/WindowSuite.h"

#include <QLineEdit>
#include <QPointer>
#include <QtTest>

using namespace vitaro;
using core::TF_Menu;

namespace {

// A window of one kind, opened from the menu with a change typed into it.
struct Janela {
    const char* id;
    const char* acao;       // the menu item that opens it
    const char* classe;
    const char* novo;       // the button that starts a new row ("": a change of the current one)
    const char* caixa;      // the box typed into
    const char* digitado;   // what is typed (as keys)
    const char* mostrado;   // what the box shows then
    const char* pergunta;   // the window's save question
    const char* gravado;    // SQL: 1 when the change is in the database
};

const Janela kJanelas[] = {
    {"fornecedor", "fornecedores", "TFornecedor", "EndNovo", "nomeEmpresa", "GAMA HOSPITALAR", "GAMA HOSPITALAR",
     "Deseja salvar as alterações ?", "SELECT COUNT(*) FROM FORNECEDORES WHERE NOME = 'GAMA HOSPITALAR'"},
    {"parametros", "parametrosGerais", "TParametros", "", "diretorioFotos", "/srv/fotos", "/srv/fotos",
     "Salvar alterações ?", "SELECT COUNT(*) FROM PADRAO WHERE DIRETORIOFOTOS = '/srv/fotos'"},
    {"convenios", "convenios", "TConvenios", "", "estabelecimento", "CLINICA NOVA", "CLINICA NOVA",
     "Deseja salvar as alterações no cadastro de convênios?", "SELECT COUNT(*) FROM CONVENIOS WHERE NOME = 'CLINICA NOVA'"},
    {"agenda da vigilancia", "agendamentosVisa", "TVisaAgendamento", "BtnNovo", "data", "02032024", "02/03/2024",
     "Deseja salvar as alterações?", "SELECT COUNT(*) FROM VISAAGENDAMENTO WHERE DATA = '2024-03-02'"},
};

const Janela& janela(const QString& id)
{
    for (const Janela& j : kJanelas)
        if (id == QLatin1String(j.id)) return j;
    throw std::runtime_error("unknown window");
}

enum Como { Menu, Fechar, CaixaFechar };

}  // namespace

class TstSaida : public QObject, test::WindowSuite {
    Q_OBJECT

    // Opens the window from the menu and types the change into it.
    QWidget* abreComAlteracao(const Janela& j)
    {
        test::trigger(test::menuPrincipal(), QString::fromLatin1(j.acao));
        const QList<QWidget*> abertas = test::windowsOf(QString::fromLatin1(j.classe));
        if (abertas.size() != 1) return nullptr;
        QWidget* w = abertas.first();
        if (*j.novo) test::click(w, QString::fromLatin1(j.novo));
        test::typeText(w, QString::fromLatin1(j.caixa), QString::fromUtf8(j.digitado));
        return w;
    }

    static void fecha(TF_Menu* m, int como)
    {
        switch (como) {
        case Menu: test::trigger(m, QStringLiteral("sair")); break;
        case Fechar: test::click(m, QStringLiteral("BtnFechar")); break;
        default: m->close(); break;  // what the window manager's close box does
        }
    }

private slots:
    void initTestCase() { test::registraTodasAsJanelas(); }

    void init()
    {
        QVERIFY2(novoBanco(QDateTime(QDate(2024, 3, 5), QTime(10, 0))), qPrintable(m_db->errorString()));
        exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME) VALUES (1, 'Posto Central')"));
        exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (1, 'ANA', 'x')"));
        exec(QStringLiteral("INSERT INTO CONVENIOS (CODIGO, NOME) VALUES (1, 'CLÍNICA SÃO JOSÉ')"));
        m_msgs = std::make_unique<ui::ScriptedMessages>();
    }

    void cleanup() { encerra(); }

    void leavingWithAChangePending_data()
    {
        QTest::addColumn<QString>("janela");
        QTest::addColumn<int>("como");
        QTest::addColumn<int>("resposta");  // MbCancel: Esc or the question's close box
        QTest::addColumn<bool>("remoto");
        const int esc = ui::MbCancel, nao = ui::MbNo, sim = ui::MbYes;
        // The supplier being typed, every way of leaving, every answer.
        QTest::newRow("supplier, Sair, Esc") << "fornecedor" << int(Menu) << esc << false;
        QTest::newRow("supplier, Fechar, Esc") << "fornecedor" << int(Fechar) << esc << false;
        QTest::newRow("supplier, close box, Esc") << "fornecedor" << int(CaixaFechar) << esc << false;
        QTest::newRow("supplier, Sair, Não") << "fornecedor" << int(Menu) << nao << false;
        QTest::newRow("supplier, Sair, Sim") << "fornecedor" << int(Menu) << sim << false;
        QTest::newRow("supplier, close box, Sim") << "fornecedor" << int(CaixaFechar) << sim << false;
        QTest::newRow("supplier, Sair, Esc, remote") << "fornecedor" << int(Menu) << esc << true;
        QTest::newRow("supplier, Fechar, Sim, remote") << "fornecedor" << int(Fechar) << sim << true;
        // The other kinds of window that ask.
        QTest::newRow("parameters, Fechar, Esc") << "parametros" << int(Fechar) << esc << false;
        QTest::newRow("parameters, close box, Sim") << "parametros" << int(CaixaFechar) << sim << false;
        QTest::newRow("agreements, close box, Esc") << "convenios" << int(CaixaFechar) << esc << false;
        QTest::newRow("agreements, Sair, Não") << "convenios" << int(Menu) << nao << false;
        QTest::newRow("agreements, Sair, Sim, remote") << "convenios" << int(Menu) << sim << true;
        QTest::newRow("appointments, Sair, Esc") << "agenda da vigilancia" << int(Menu) << esc << false;
        QTest::newRow("appointments, Fechar, Sim") << "agenda da vigilancia" << int(Fechar) << sim << false;
    }

    void leavingWithAChangePending()
    {
        QFETCH(QString, janela);
        QFETCH(int, como);
        QFETCH(int, resposta);
        QFETCH(bool, remoto);
        const Janela& j = ::janela(janela);
        m_estacao.abre(*m_db, remoto);
        QPointer<TF_Menu> m = test::menuPrincipal();
        QPointer<QWidget> w = abreComAlteracao(j);
        QVERIFY(w);
        QCOMPARE(m_msgs->texts(), QStringList());

        if (resposta == ui::MbCancel) m_msgs->answerEscape();
        else m_msgs->answer(resposta);
        fecha(m, como);
        test::Estacao::flushDeletes();
        QCOMPARE(m_msgs->texts(), QStringList{QString::fromUtf8(j.pergunta)});
        const int gravado = scalar(QString::fromUtf8(j.gravado)).toInt();
        if (resposta == ui::MbCancel) {
            // The program goes on, the window open with what was typed.
            QVERIFY(m && m->isVisible());
            QVERIFY(w && w->isVisible());
            QCOMPARE(test::find<QLineEdit>(w, QString::fromLatin1(j.caixa))->text(), QString::fromUtf8(j.mostrado));
            QCOMPARE(gravado, 0);
            // Leaving again asks again.
            m_msgs->clear();
            m_msgs->answer(ui::MbYes);
            fecha(m, como);
            test::Estacao::flushDeletes();
            QCOMPARE(m_msgs->texts(), QStringList{QString::fromUtf8(j.pergunta)});
            QCOMPARE(scalar(QString::fromUtf8(j.gravado)).toInt(), 1);
        } else {
            QCOMPARE(gravado, resposta == ui::MbYes ? 1 : 0);
        }
        // Gone: the main window and the program with it.
        QVERIFY(!m);
        QVERIFY(!w);
        QVERIFY(!core::F_Menu);
    }

    // Several windows hold changes: each is asked in turn; one answered
    // "Não" closes dropping its change, and Esc at the next one stops the
    // leaving there, that window and the program staying.
    void theFirstEscStopsTheLeaving()
    {
        m_estacao.abre(*m_db, false);
        QPointer<TF_Menu> m = test::menuPrincipal();
        QPointer<QWidget> fornecedor = abreComAlteracao(janela(QStringLiteral("fornecedor")));
        QPointer<QWidget> parametros = abreComAlteracao(janela(QStringLiteral("parametros")));
        QVERIFY(fornecedor && parametros);
        m_msgs->answer(ui::MbNo);
        m_msgs->answerEscape();
        fecha(m, Menu);
        test::Estacao::flushDeletes();
        QCOMPARE(m_msgs->texts(), (QStringList{"Deseja salvar as alterações ?", "Salvar alterações ?"}));
        QVERIFY(!fornecedor);
        QVERIFY(parametros && parametros->isVisible());
        QCOMPARE(test::find<QLineEdit>(parametros, QStringLiteral("diretorioFotos"))->text(), QStringLiteral("/srv/fotos"));
        QVERIFY(m && m->isVisible());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES")), 0);
    }

    // Without anything pending nothing is asked and the program ends, the
    // patients window kept hidden as the program keeps it included (once
    // shown and closed by the user, and never shown).
    void leavingWithNothingPending_data()
    {
        QTest::addColumn<bool>("pacientesMostrada");
        QTest::newRow("patients window shown before") << true;
        QTest::newRow("patients window never shown") << false;
    }

    void leavingWithNothingPending()
    {
        QFETCH(bool, pacientesMostrada);
        m_estacao.abre(*m_db, false);
        ui::FormManager::instance().registerForm(
            QStringLiteral("TCadAss"), [] { return patients::CadAss = new patients::TCadAss; }, ui::Opening::KeptHidden);
        QPointer<QWidget> pacientes = patients::CadAss = new patients::TCadAss;
        QPointer<TF_Menu> m = test::menuPrincipal();
        if (pacientesMostrada) {
            test::ScriptedModals modals;
            modals.on(QStringLiteral("TCadAss"), [](QDialog& d) { d.close(); });
            test::click(m, QStringLiteral("BtnCadastros"));
            QCOMPARE(modals.shown(), QStringList{QStringLiteral("TCadAss")});
            QVERIFY(pacientes && !pacientes->isVisible());
        }
        test::trigger(m, QStringLiteral("fornecedores"));
        QPointer<QWidget> w = test::windowsOf(QStringLiteral("TFornecedor")).value(0);
        QVERIFY(w);
        fecha(m, Menu);
        test::Estacao::flushDeletes();
        QCOMPARE(m_msgs->texts(), QStringList());
        QVERIFY(!m);
        QVERIFY(!w);
    }
};

VITARO_UI_TEST_MAIN(TstSaida)
#include "tst_saida.moc"
