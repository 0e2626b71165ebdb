// Every search box of the program, used as a user uses it: the text typed
// key by key into the box, then Enter or the search button where the
// window searches on them, or nothing more where the list moves as one
// types. Names and texts are found whatever their accents and letter case,
// locally and through the application server. A text with a character
// the database cannot hold is told and leaves the list as it was; the
// CID-10 box takes what its column holds.

#include "agenda/Agenda.h"
#include "patients/FCadAss.h"
#include "tests/fixtures/CoreFixture.h"
#include "platform/ui/DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "tests/fixtures/Estacao.h"
#include "tests/fixtures/Menu.h"
#include "tests/app/TodasAsJanelas.h"
#include "patients/FCadCid10.h"
#include "pharmacy/Farmacia.h"
#include "platform/ui/FormManager.h"
#include "core/F_Menu.h"
#include "laboratory/Laboratorio.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageControl.h"
#include "patients/PaginaDadosPessoais.h"
#include "patients/Patients.h"
#include "registries/Registries.h"
#include "surveillance/Surveillance.h"
#include "platform/ui/TestSupport.h"
#include "trips/Viagens.h"

#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QtTest>

using namespace vitaro;

namespace {

const QString kCefaleia = QStringLiteral("R51 Cefaléia");

// The window of a search box, open and in front as the user has it.
QWidget* abre(const QString& janela)
{
    QWidget* w = nullptr;
    if (janela.startsWith(QLatin1String("TCadAss"))) {
        auto* cad = new patients::TCadAss;
        cad->dadosPessoais()->agendar->hide();
        w = cad;
    } else if (janela == QLatin1String("TCadCid10")) {
        w = new patients::TCadCid10;
    } else {
        w = ui::FormManager::instance().create(janela);
    }
    if (!w) return nullptr;
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    if (janela == QLatin1String("TCadAss/Saida")) {
        // The dispensing page, chosen by a click on its tab.
        QTabBar* abas = static_cast<patients::TCadAss*>(w)->abas->tabBar();
        QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(patients::TCadAss::SaidaMedicamentos).center());
    } else if (janela == QLatin1String("TRelConvenio")) {
        test::click(w, QStringLiteral("porPaciente"));  // "Relatório por Paciente"
    }
    return w;
}

// Types the text into the box and searches as the window asks: "Enter", a
// button's name, or nothing (the list moves as one types).
void pesquisa(QWidget* w, const QString& caixa, const QString& acao, const QString& texto)
{
    test::typeText(w, caixa, texto);
    if (acao == QLatin1String("Enter")) test::pressKey(test::find<QLineEdit>(w, caixa), Qt::Key_Return);
    else if (!acao.isEmpty()) test::click(w, acao);
}

dataset::DataSet* listaDe(QWidget* w, const QString& grade)
{
    return test::find<ui::DBGrid>(w, grade)->dataSource()->dataSet();
}

QStringList valores(dataset::DataSet* ds, const QString& campo)
{
    QStringList out;
    if (!ds->isActive()) return out;
    const int c = ds->fieldByName(campo)->index();
    for (int i = 0; i < ds->recordCount(); ++i) out << ds->valueAt(i, c).toString();
    return out;
}

}  // namespace

class TstPesquisas : public QObject, test::CoreSuite {
    Q_OBJECT

    std::unique_ptr<test::Estacao> m_estacao;
    std::optional<bool> m_remoto;  // how the workstation is connected now
    QPointer<QWidget> m_janela;

    // The workstation, locally or through the application server, logged in
    // with the main window shown.
    void conecta(bool remoto)
    {
        if (m_remoto == remoto) return;
        test::CoreFixture::closeAllWindows();
        core::F_Menu = nullptr;
        m_estacao->abre(*m_fx->db, remoto);
        if (QTest::currentTestFailed()) return;
        m_remoto = remoto;
        test::menuPrincipal();
    }

private slots:
    void initTestCase()
    {
        test::registraTodasAsJanelas();

        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        m_fx->addSite(1, QStringLiteral("Posto Central"));
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"), {}, {"Y", "Y", "Y", "Y", "Y"});
        // Each registry holds the name searched for, spelled with its
        // accents, after another that the letters typed before the first
        // accent reach first: the list has to move on at the accent.
        auto linhas = [&](const char* insert, const QStringList& nomes) {
            for (int i = 0; i < nomes.size(); ++i) m_fx->exec(QString::fromLatin1(insert), {i + 1, nomes[i]});
        };
        m_fx->exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME) VALUES (2, 'JOANA')"));
        m_fx->exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME) VALUES (3, 'João Lúcio')"));
        linhas("INSERT INTO PACIENTES (CODIGO, NOME) VALUES (CAST(? AS VARCHAR(20)), ?)",
               {QStringLiteral("MARIA DA SILVA"), QStringLiteral("Maria da Conceição"), QStringLiteral("JOSÉ CONCEIÇÃO")});
        linhas("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (?, ?)",
               {QStringLiteral("DIPIRONA SÓDICA 500MG"), QStringLiteral("ácido acetilsalicílico 100mg")});
        for (int medicamento : {1, 2}) {
            m_fx->exec(QStringLiteral("EXECUTE PROCEDURE PROC_ENTRADAMEDICAMENTOS(?, ?, ?, ?, ?, ?, ?, ?)"),
                       {QStringLiteral("L%1").arg(medicamento), QDate(2024, 1, 10), QDate(2026, 1, 1), 10.0, medicamento,
                        QStringLiteral("ANA"), 1, QStringLiteral("Posto Central")});
        }
        for (const QString& cid : {QStringLiteral("R50.9 Febre não especificada"), kCefaleia,
                                   QStringLiteral("G44.2 Cefaléia tensional")}) {
            m_fx->exec(QStringLiteral("INSERT INTO CID10 (DESCRICAO) VALUES (?)"), {cid});
        }
        linhas("INSERT INTO MATERIALDECONSUMO (CODIGO, NOME) VALUES (?, ?)",
               {QStringLiteral("Algodão hidrófilo"), QStringLiteral("Álcool etílico 70%")});
        linhas("INSERT INTO VISACADASTRAMENTO (CODIGO, ESTABELECIMENTO) VALUES (?, ?)",
               {QStringLiteral("Padaria Santa Rita"), QStringLiteral("Padaria São João"),
                QStringLiteral("Mercado Sao Jorge")});
        linhas("INSERT INTO CONTATOS (CODIGO, NOME) VALUES (?, ?)",
               {QStringLiteral("JOSEFA"), QStringLiteral("José Antônio")});
        linhas("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (?, ?)",
               {QStringLiteral("ORTOPEDIA BRASIL"), QStringLiteral("Ótica Paraná")});
        linhas("INSERT INTO CORPOCLINICO (CODIGO, NOME) VALUES (?, ?)",
               {QStringLiteral("ANA PAULA"), QStringLiteral("Ângela Mônica")});
        linhas("INSERT INTO LOCAISENCAMINHAMENTOS (CODIGO, NOME) VALUES (?, ?)",
               {QStringLiteral("HOSPITAL SANTA CASA"), QStringLiteral("Hospital São Lucas")});
        linhas("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (?, ?)",
               {QStringLiteral("OFTALMICOS"), QStringLiteral("Óleos e pomadas")});
        linhas("INSERT INTO TIPOSDECONSULTAS (CODIGO, NOME) VALUES (?, ?)",
               {QStringLiteral("CLINICA GERAL"), QStringLiteral("Clínico Ortopédico")});
        linhas("INSERT INTO VEICULOS (CODIGO, MARCA) VALUES (?, ?)",
               {QStringLiteral("CITROEN C3"), QStringLiteral("Citroën Jumper")});
        linhas("INSERT INTO CONVENIOS (CODIGO, NOME) VALUES (?, ?)",
               {QStringLiteral("UNIMED"), QStringLiteral("União Saúde")});

        // The fixture's own workstation leaves; the test's connects as asked.
        m_fx->desligaEstacao();
        m_estacao = std::make_unique<test::Estacao>();
        m_msgs = std::make_unique<ui::ScriptedMessages>();
    }

    void cleanupTestCase()
    {
        test::CoreFixture::closeAllWindows();
        m_estacao.reset();
        encerra();
    }

    void init()
    {
        if (m_msgs) m_msgs->clear();
    }

    void cleanup()
    {
        delete m_janela.data();
        test::CoreFixture::flushDeletes();
        if (!data::Datacliente) return;
        // The patients list as the next showing opens it: every patient;
        // the logged-in user current again (the staff window moves it).
        dataset::DataSet* pacientes = data::Datacliente->TBPacientes;
        pacientes->close();
        pacientes->setCommandText(QStringLiteral("SELECT * FROM PACIENTES"));
        data::Datacliente->TBFuncionarios->locate(QStringLiteral("CODIGO"), 1);
    }

    void accentsAndCaseMakeNoDifference_data()
    {
        QTest::addColumn<bool>("remoto");
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("acao");   // "Enter", a button, or "" (moves as typed)
        QTest::addColumn<QString>("grade");  // the list that shows what was found
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QStringList>("achados");  // the list's rows; one name: the row it moved to

        struct Caixa {
            const char* nome;
            const char* janela;
            const char* caixa;
            const char* acao;
            const char* grade;
            const char* campo;
            const char* digitado;
            QStringList achados;
        };
        const QList<Caixa> caixas = {
            {"patients", "TCadAss", "pesquisa", "Enter", "listaPacientes", "NOME", "CONCEICAO",
             {"JOSÉ CONCEIÇÃO", "Maria da Conceição"}},
            {"dispensing", "TCadAss/Saida", "pesquisaMedicamento", "Enter", "medicamentosEncontrados", "NOME", "ACIDO", {"ácido acetilsalicílico 100mg"}},
            {"CID-10", "TCadCid10", "pesquisaTexto", "pesquisar", "itensPesquisa", "DESCRICAO", "cefaleia",
             {"G44.2 Cefaléia tensional", "R51 Cefaléia"}},
            {"medicines", "TCadMedicamentos", "textoPesquisa", "Enter", "lista", "NOME", "ACIDO", {"ácido acetilsalicílico 100mg"}},
            {"establishments", "TVisaCadastramento", "textoPesquisa", "Enter", "gradeEstabelecimentos", "ESTABELECIMENTO",
             "SAO JOAO", {"Padaria São João"}},
            {"agreement report patients", "TRelConvenio", "pesquisaNome", "Enter", "pacientes", "NOME", "conceicao",
             {"Maria da Conceição", "JOSÉ CONCEIÇÃO"}},
            {"materials", "TMatConsumo", "textoPesquisa", "", "lista", "NOME", "ALCOOL", {"Álcool etílico 70%"}},
            {"contacts", "TContatos", "textoPesquisa", "", "lista", "NOME", "jose a", {"José Antônio"}},
            {"staff", "TFuncionarios", "textoPesquisa", "", "lista", "NOME", "joao", {"João Lúcio"}},
            {"suppliers", "TFornecedor", "textoPesquisa", "", "lista", "NOME", "OTICA", {"Ótica Paraná"}},
            {"clinicians", "TCorpoClinico", "textoPesquisa", "", "lista", "NOME", "angela", {"Ângela Mônica"}},
            {"referral places", "TLocalEncaminhamento", "textoPesquisa", "", "lista", "NOME", "hospital sao",
             {"Hospital São Lucas"}},
            {"classes", "TSecao", "textoPesquisa", "", "lista", "SECAO", "oleos", {"Óleos e pomadas"}},
            {"consultation types", "TTipoConsultas", "textoPesquisa", "", "lista", "NOME", "clinico", {"Clínico Ortopédico"}},
            {"vehicles", "TVeiculos", "textoPesquisa", "", "lista", "MARCA", "CITROEN J", {"Citroën Jumper"}},
            {"agreements", "TConvenios", "textoPesquisa", "", "gradeConvenios", "NOME", "uniao", {"União Saúde"}},
        };
        for (const bool remoto : {false, true}) {
            for (const Caixa& c : caixas) {
                QTest::addRow("%s, %s", c.nome, remoto ? "remote" : "local")
                    << remoto << QString::fromLatin1(c.janela) << QString::fromLatin1(c.caixa) << QString::fromLatin1(c.acao)
                    << QString::fromLatin1(c.grade) << QString::fromLatin1(c.campo) << QString::fromUtf8(c.digitado)
                    << c.achados;
            }
        }
    }

    void accentsAndCaseMakeNoDifference()
    {
        QFETCH(bool, remoto);
        QFETCH(QString, janela);
        QFETCH(QString, caixa);
        QFETCH(QString, acao);
        QFETCH(QString, grade);
        QFETCH(QString, campo);
        QFETCH(QString, digitado);
        QFETCH(QStringList, achados);
        conecta(remoto);
        m_janela = abre(janela);
        QVERIFY(m_janela);

        pesquisa(m_janela, caixa, acao, digitado);
        QCOMPARE(m_msgs->texts(), QStringList());
        dataset::DataSet* lista = listaDe(m_janela, grade);
        QVERIFY(lista->isActive());
        if (achados.size() > 1) {
            // Found by the database: exactly these rows.
            QStringList linhas = valores(lista, campo);
            linhas.sort();
            achados.sort();
            QCOMPARE(linhas, achados);
        } else {
            // The list moved to the row (or found only it).
            QCOMPARE(lista->fieldByName(campo)->asString(), achados.first());
        }
    }

    // A text holding a character that ISO8859_1 has not is told, naming the
    // character whole, and the list keeps the rows it showed (nothing is
    // closed first, nothing is asked of the database).
    void unsearchableTextKeepsTheList_data()
    {
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("antes");  // a search made first ("" none: the list as opened)
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("caractere");

        const QString emoji = QStringLiteral("Maria 😀");
        const QString grego = QStringLiteral("αβγ");
        QTest::newRow("patients, emoji") << "TCadAss" << "pesquisa" << "Enter" << "listaPacientes" << "" << emoji << "😀";
        QTest::newRow("patients, greek") << "TCadAss" << "pesquisa" << "Enter" << "listaPacientes" << "" << "Paciente ω" << "ω";
        QTest::newRow("dispensing, emoji") << "TCadAss/Saida" << "pesquisaMedicamento" << "Enter" << "medicamentosEncontrados"
                                           << "ACIDO" << emoji << "😀";
        QTest::newRow("CID-10, greek") << "TCadCid10" << "pesquisaTexto" << "pesquisar" << "itensPesquisa" << "cefaleia" << grego << "α";
        QTest::newRow("CID-10 by Enter, emoji") << "TCadCid10" << "pesquisaTexto" << "Enter" << "itensPesquisa" << "febre"
                                                << QStringLiteral("😀 febre") << "😀";
        QTest::newRow("medicines, emoji") << "TCadMedicamentos" << "textoPesquisa" << "Enter" << "lista" << "" << emoji << "😀";
        QTest::newRow("establishments, greek") << "TVisaCadastramento" << "textoPesquisa" << "Enter"
                                               << "gradeEstabelecimentos" << "" << grego << "α";
        QTest::newRow("agreement report patients, emoji") << "TRelConvenio" << "pesquisaNome" << "Enter" << "pacientes" << "maria"
                                                          << emoji << "😀";
    }

    void unsearchableTextKeepsTheList()
    {
        QFETCH(QString, janela);
        QFETCH(QString, caixa);
        QFETCH(QString, acao);
        QFETCH(QString, grade);
        QFETCH(QString, antes);
        QFETCH(QString, digitado);
        QFETCH(QString, caractere);
        conecta(false);
        m_janela = abre(janela);
        QVERIFY(m_janela);
        if (!antes.isEmpty()) pesquisa(m_janela, caixa, acao, antes);
        dataset::DataSet* lista = listaDe(m_janela, grade);
        QVERIFY(lista->isActive());
        const QStringList vistos = valores(lista, lista->field(0)->name());
        QVERIFY(!vistos.isEmpty());
        lista->last();
        const int atual = lista->recNo();
        QVERIFY(test::find<ui::DBGrid>(m_janela, grade)->isVisible());
        QCOMPARE(m_msgs->texts(), QStringList());

        pesquisa(m_janela, caixa, acao, digitado);
        QCOMPARE(test::find<QLineEdit>(m_janela, caixa)->text(), digitado);  // typed whole, as a keyboard sends it
        QCOMPARE(m_msgs->texts(),
                 QStringList{QStringLiteral("O texto pesquisado contém o caractere \"%1\", que não pode ser pesquisado.")
                                 .arg(caractere)});
        QVERIFY(lista->isActive());
        QCOMPARE(valores(lista, lista->field(0)->name()), vistos);
        QCOMPARE(lista->recNo(), atual);
        QVERIFY(test::find<ui::DBGrid>(m_janela, grade)->isVisible());
        QVERIFY(test::find<QLineEdit>(m_janela, caixa)->hasFocus());
    }

    // The CID-10 box takes as many characters as a description holds: a
    // description of that whole length is found, typed whole, and what is
    // typed beyond it is not taken.
    void cid10BoxTakesWhatItsColumnHolds()
    {
        conecta(false);
        const QString longa = QStringLiteral("Z99.9 ") + QString(294, QLatin1Char('x'));
        QCOMPARE(longa.size(), 300);
        m_fx->exec(QStringLiteral("INSERT INTO CID10 (DESCRICAO) VALUES (?)"), {longa});
        m_janela = abre(QStringLiteral("TCadCid10"));
        auto* caixa = test::find<QLineEdit>(m_janela, QStringLiteral("pesquisaTexto"));
        QCOMPARE(caixa->maxLength(), 300);
        pesquisa(m_janela, QStringLiteral("pesquisaTexto"), QStringLiteral("pesquisar"), longa + QStringLiteral("yyyyy"));
        QCOMPARE(caixa->text(), longa);
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(valores(listaDe(m_janela, QStringLiteral("itensPesquisa")), QStringLiteral("DESCRICAO")), QStringList{longa});
        m_fx->exec(QStringLiteral("DELETE FROM CID10 WHERE DESCRICAO = ?"), {longa});
    }
};

VITARO_UI_TEST_MAIN(TstPesquisas)
#include "tst_pesquisas.moc"
