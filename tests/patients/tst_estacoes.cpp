// Two workstations logged in with one account dispense at the same time, as
// a health unit works: attached to one database on a Firebird server, and
// through the application server. What a workstation stages is its own: it
// alone shows it, removes it, cancels it and posts it, and the other
// workstation entering its page leaves it alone. A run killed with its list
// staged leaves that list to nobody: the next run on that workstation clears
// it and says what it held, and the other workstation's list stays.

#include "patients/FCadAss.h"
#include "tests/patients/EstacaoMorta.h"
#include "tests/patients/Separados.h"
#include "patients/PaginaDadosPessoais.h"
#include "patients/PaginaSaidaMedicamentos.h"
#include "patients/Recibo.h"
#include "platform/report/TextScreen.h"
#include "platform/system/Clock.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Pages.h"
#include "platform/ui/TestSupport.h"
#include "tests/db/LedgerSupport.h"
#include "tests/fixtures/Estacao.h"
#include "tests/fixtures/Queries.h"
#include "tests/fixtures/TestServer.h"
#include "data/Datacliente.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

using namespace vitaro;
using patients::PaginaSaidaMedicamentos;
using patients::TCadAss;

namespace {

// KILL 01 and KILL 02, two medicines in stock at site 1; KP and KQ, two
// patients; ANA, the account both workstations log in with.
constexpr int kKill01 = 1;
constexpr int kKill02 = 2;

const QString kSobras = QStringLiteral(
    "Havia medicamentos separados por você nesta estação que não foram lançados: o sistema foi encerrado antes que a "
    "janela de pacientes fosse fechada. Eles foram descartados e não foram lançados para nenhum paciente; separe-os "
    "novamente para o paciente que os deve receber:\n");
const QString kNadaParaLancar = QStringLiteral(
    "Não havia medicamentos separados nesta estação para lançar: nada foi lançado para o paciente e nenhum recibo "
    "foi emitido. Selecione os medicamentos antes de lançá-los para a ficha.");

// One workstation: its data module and Vitaro.ini, and its patients window.
struct Posto {
    test::Estacao estacao;
    TCadAss* w = nullptr;
};

}  // namespace

class TstEstacoes : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestServer> m_servidor;  // the Firebird server of the local rows
    std::unique_ptr<test::TestDatabase> m_semente; // the database as init() makes it
    std::unique_ptr<test::TestDatabase> m_db;      // the database of the remote rows
    test::Estacao m_central;                       // runs the application server (remote rows)
    firebird::ConnectParams m_banco;               // the database both workstations use
    std::unique_ptr<firebird::Attachment> m_att;   // the test's own look at it
    bool m_remoto = false;
    int m_arquivos = 0;
    Posto m_um, m_dois;
    std::unique_ptr<ui::ScriptedMessages> m_msgs;

    // Makes `p` the workstation the next actions happen on: its data module
    // is the program's, its settings the program's, its window active.
    void em(Posto& p)
    {
        data::Datacliente = p.estacao.dm.get();
        system::setConfigFilePath(p.estacao.iniPath());
        if (p.w) {
            p.w->activateWindow();
            QApplication::setActiveWindow(p.w);
        }
    }

    // A run of the program on workstation `p`: connected with ANA logged in
    // at site 1, the patients window made and shown as the register.
    void liga(Posto& p)
    {
        delete p.w;
        p.w = nullptr;
        if (m_remoto) p.estacao.conectaPeloServidorDe(m_central);
        else p.estacao.conectaEm(m_banco);
        QVERIFY(p.estacao.dm);
        p.estacao.writeIni(test::Estacao::iniDaUnidade(m_remoto, QStringLiteral("ImprimeMedicamento=0\n")));
        QVERIFY(p.estacao.escolheUnidade(1));
        QVERIFY(p.estacao.entra(1));
        em(p);
        p.w = new TCadAss;
        p.w->dadosPessoais()->agendar->hide();
        p.w->show();
        em(p);
    }

    PaginaSaidaMedicamentos* saida(Posto& p)
    {
        return static_cast<PaginaSaidaMedicamentos*>(p.w->paginas()->page(TCadAss::SaidaMedicamentos));
    }

    // The patient found by name, then the dispensing page entered by a
    // click on its tab.
    void abrePaciente(Posto& p, const QString& nome)
    {
        em(p);
        test::typeText(p.w->pesquisa, nome);
        QTest::keyClick(p.w->pesquisa, Qt::Key_Return);
        QCOMPARE(p.w->codigoAtual().isEmpty(), false);
        QCOMPARE(p.estacao.dm->TBPacientes->fieldByName(QStringLiteral("NOME"))->asString(), nome);
        QTabBar* abas = p.w->abas->tabBar();
        QTest::mouseClick(abas, Qt::LeftButton, Qt::NoModifier, abas->tabRect(TCadAss::SaidaMedicamentos).center());
        QCOMPARE(p.w->abas->currentIndex(), int(TCadAss::SaidaMedicamentos));
    }

    // A medicine staged by the keyboard: its name and Enter, Enter on the one
    // found, the quantity and Enter, Enter on "&Selecionar Medicamento".
    void separa(Posto& p, const QString& nome, const QString& quantidade)
    {
        em(p);
        PaginaSaidaMedicamentos* s = saida(p);
        test::typeText(s->pesquisaMedicamento, nome);
        QTest::keyClick(s->pesquisaMedicamento, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->medicamentosEncontrados);
        QCOMPARE(s->Q->fieldByName(QStringLiteral("NOME"))->asString(), nome);
        QTest::keyClick(s->medicamentosEncontrados, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->quantidade);
        s->quantidade->selectAll();
        QTest::keyClicks(s->quantidade, quantidade);
        QTest::keyClick(s->quantidade, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->selecionarMedicamento);
        QTest::keyClick(s->selecionarMedicamento, Qt::Key_Return);
    }

    // F12 on the workstation; the receipt's lines of each lot drawn, the
    // receipt on the screen then left with Esc.
    QStringList lanca(Posto& p)
    {
        em(p);
        PaginaSaidaMedicamentos* s = saida(p);
        const QStringList antes = s->recibo();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : p.w, Qt::Key_F12);
        if (report::TextScreen* tela = report::TextScreen::of(p.w); tela && tela->isVisible())
            QTest::keyClick(tela, Qt::Key_Escape);
        if (s->recibo() == antes) return {QStringLiteral("(sem recibo)")};
        const QStringList& recibo = s->recibo();
        QStringList out;
        const int inicio = recibo.indexOf(QStringLiteral(" Lote              Quantidade")) + 2;
        for (int i = inicio; i + 1 < recibo.size() && !recibo.at(i).isEmpty() && !recibo.at(i).startsWith(QLatin1Char('-'));
             i += 2)
            out << recibo.at(i).trimmed() + QLatin1Char('|') + recibo.at(i + 1);
        return out;
    }

    // The staged list the workstation shows: name and quantity of each row.
    QStringList separados(Posto& p) { return test::separadosMostrados(*p.w->TBAuxMedicamentos); }

    // What a patient has received: medicine and quantity of each exit.
    QStringList recebeu(const QString& paciente)
    {
        QStringList out;
        for (const QVariantList& r :
             test::selectRows(*m_att, QStringLiteral("SELECT M.NOME, S.QUANTIDADE FROM SAIDADEMEDICAMENTOS S JOIN "
                                                     "MEDICAMENTOS M ON M.CODIGO = S.MEDICAMENTO WHERE S.PACIENTE = ? "
                                                     "ORDER BY S.SEQUENCIAL"),
                              {paciente}))
            out << r[0].toString() + QLatin1Char(' ') + patients::quantidadeRecibo(r[1].value<system::Decimal>());
        return out;
    }
    int contaSeparados()
    {
        return test::selectValue(*m_att, QStringLiteral("SELECT COUNT(*) FROM AUXMEDICAMENTOS")).toInt();
    }

    // The rows' database as init() made it: for the local rows copied to the
    // Firebird server, for the remote ones kept by the application server.
    bool preparaBanco(bool remoto)
    {
        m_remoto = remoto;
        std::unique_ptr<test::TestDatabase> db = std::move(m_semente);
        if (remoto) {
            m_db = std::move(db);
            m_banco = m_db->params();
            m_central.conecta(*m_db, true);
            if (!m_central.dm) return false;
            m_att = m_db->attach();
            return true;
        }
        if (!m_servidor) {
            m_servidor = std::make_unique<test::TestServer>();
            if (!m_servidor->isValid()) return false;
        }
        const QString arquivo = QStringLiteral("e%1.fdb").arg(++m_arquivos);
        db->detach();
        if (!QFile::copy(db->path(), QDir(m_servidor->dirPath()).filePath(arquivo))) return false;
        m_banco = m_servidor->params(arquivo);
        m_att = firebird::Attachment::attach(m_banco);
        return true;
    }

private slots:
    void init()
    {
        // The database: site 1, the account, two medicines with a lot each,
        // two patients.
        m_semente = std::make_unique<test::TestDatabase>();
        test::TestDatabase* db = m_semente.get();
        QVERIFY2(db->isValid(), qPrintable(db->errorString()));
        db->exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE, CODIGOSUS, AUTOINCREMENTO) VALUES "
                                "(1, 'Posto Central', 'POSTO CENTRAL', '2345678', 'N')"));
        db->exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (1, 'ANA', 'x')"));
        db->exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (?, 'KILL 01')"), {kKill01});
        db->exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (?, 'KILL 02')"), {kKill02});
        db->exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('101', 'KP')"));
        db->exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('102', 'KQ')"));
        for (const auto& [lote, medicamento] : {std::pair{"K1", kKill01}, {"K2", kKill02}}) {
            const auto r = test::ledger::entrada(db->attachment(), QString::fromLatin1(lote), QDate(2024, 1, 10),
                                                 QDate(2030, 1, 1), 50, medicamento, 1);
            QVERIFY2(r.ok, qPrintable(r.error));
        }
        m_msgs = std::make_unique<ui::ScriptedMessages>();
        system::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    }

    void cleanup()
    {
        m_um.w = m_dois.w = nullptr;
        test::Estacao::closeAllWindows();
        m_msgs.reset();
        m_att.reset();
        m_um.estacao.desliga();
        m_dois.estacao.desliga();
        m_central.desliga();
        m_db.reset();
        m_semente.reset();
        system::setFixedNow({});
    }

    void eachWorkstationPostsItsOwn_data()
    {
        QTest::addColumn<bool>("remoto");
        QTest::addColumn<bool>("entraDepois");  // workstation 2 enters its page after 1 staged
        for (bool remoto : {false, true}) {
            const char* modo = remoto ? "remote" : "local, Firebird server";
            QTest::newRow(qPrintable(QStringLiteral("%1, both on the page first").arg(QLatin1String(modo))))
                << remoto << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, 2 enters after 1 staged").arg(QLatin1String(modo))))
                << remoto << true;
        }
    }

    // Workstation 1 stages 5 x KILL 01 for KP, workstation 2 (the same
    // account) 7 x KILL 02 for KQ; 1 presses F12, then 2: each patient gets
    // his own, each receipt lists them. Workstation 2 entering its page
    // after 1 staged neither discards 1's list nor says anything.
    void eachWorkstationPostsItsOwn()
    {
        QFETCH(bool, remoto);
        QFETCH(bool, entraDepois);
        if (!remoto && !test::TestServer::available()) QSKIP("no Firebird server program");
        QVERIFY(preparaBanco(remoto));
        liga(m_um);
        liga(m_dois);
        abrePaciente(m_um, QStringLiteral("KP"));
        if (!entraDepois) abrePaciente(m_dois, QStringLiteral("KQ"));
        separa(m_um, QStringLiteral("KILL 01"), QStringLiteral("5"));
        if (entraDepois) abrePaciente(m_dois, QStringLiteral("KQ"));
        separa(m_dois, QStringLiteral("KILL 02"), QStringLiteral("7"));
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(separados(m_um), QStringList{QStringLiteral("KILL 01 5,000")});
        QCOMPARE(separados(m_dois), QStringList{QStringLiteral("KILL 02 7,000")});

        QCOMPARE(lanca(m_um), QStringList{QStringLiteral("KILL 01|K1                  5,000")});
        QCOMPARE(lanca(m_dois), QStringList{QStringLiteral("KILL 02|K2                  7,000")});
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(recebeu(QStringLiteral("101")), QStringList{QStringLiteral("KILL 01 5,000")});
        QCOMPARE(recebeu(QStringLiteral("102")), QStringList{QStringLiteral("KILL 02 7,000")});
        QCOMPARE(contaSeparados(), 0);
        QCOMPARE(test::ledger::ledgerProblems(*m_att), QString());
    }

    void removeAndCancelTouchOnlyTheirOwn_data() { test::Estacao::localERemoto(); }

    // Both workstations stage KILL 01: 2 removes its item and cancels its
    // list, and 1's list is as it was; 2's F12 then finds nothing to post and
    // says so, with no receipt; 2 closes its window with a list staged; 1's
    // F12 gives KP all that 1 staged.
    void removeAndCancelTouchOnlyTheirOwn()
    {
        QFETCH(bool, remoto);
        if (!remoto && !test::TestServer::available()) QSKIP("no Firebird server program");
        QVERIFY(preparaBanco(remoto));
        liga(m_um);
        liga(m_dois);
        abrePaciente(m_um, QStringLiteral("KP"));
        abrePaciente(m_dois, QStringLiteral("KQ"));
        separa(m_um, QStringLiteral("KILL 01"), QStringLiteral("5"));
        separa(m_um, QStringLiteral("KILL 02"), QStringLiteral("1"));
        separa(m_dois, QStringLiteral("KILL 01"), QStringLiteral("2"));
        separa(m_dois, QStringLiteral("KILL 02"), QStringLiteral("3"));
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(separados(m_dois), (QStringList{QStringLiteral("KILL 01 2,000"), QStringLiteral("KILL 02 3,000")}));

        em(m_dois);
        PaginaSaidaMedicamentos* s = saida(m_dois);
        QVERIFY(m_dois.w->TBAuxMedicamentos->locate(QStringLiteral("CODIGO"), kKill01));
        QTest::mouseClick(s->excluirItem, Qt::LeftButton);
        QCOMPARE(separados(m_dois), QStringList{QStringLiteral("KILL 02 3,000")});
        QTest::mouseClick(s->cancelarOperacao, Qt::LeftButton);
        QCOMPARE(separados(m_dois), QStringList());
        QVERIFY(s->lancarParaFicha->isEnabled());
        QCOMPARE(lanca(m_dois), QStringList{QStringLiteral("(sem recibo)")});
        QCOMPARE(m_msgs->texts(), QStringList{kNadaParaLancar});
        QVERIFY(!s->lancarParaFicha->isEnabled());
        QCOMPARE(recebeu(QStringLiteral("102")), QStringList());
        // Closing its window empties 2's list, not 1's.
        separa(m_dois, QStringLiteral("KILL 01"), QStringLiteral("4"));
        m_dois.w->close();
        QVERIFY(!m_dois.w->isVisible());
        QCOMPARE(contaSeparados(), 2);

        em(m_um);
        m_um.w->paginas()->loadCurrent();
        QCOMPARE(separados(m_um), (QStringList{QStringLiteral("KILL 01 5,000"), QStringLiteral("KILL 02 1,000")}));
        QCOMPARE(lanca(m_um), (QStringList{QStringLiteral("KILL 01|K1                  5,000"),
                                            QStringLiteral("KILL 02|K2                  1,000")}));
        QCOMPARE(recebeu(QStringLiteral("101")), (QStringList{QStringLiteral("KILL 01 5,000"), QStringLiteral("KILL 02 1,000")}));
        QCOMPARE(m_msgs->texts(), QStringList{kNadaParaLancar});
        QCOMPARE(contaSeparados(), 0);
        QCOMPARE(test::ledger::ledgerProblems(*m_att), QString());
    }

    void killedRunLeavesItsListToNobody_data() { test::Estacao::localERemoto(); }

    // Workstation 2 has 7 x KILL 02 staged for KQ when a run on workstation
    // 1, in a process of its own, gives KP 1 x KILL 01, stages 5 x KILL 01
    // and 3 x KILL 02 for him and is killed (SIGKILL). The next run on
    // workstation 1 enters its page on KQ: the killed run's list is cleared,
    // the user told what it held, and nobody gets it; workstation 2's list
    // stays, is told nothing and goes to KQ alone.
    void killedRunLeavesItsListToNobody()
    {
        QFETCH(bool, remoto);
        if (!remoto && !test::TestServer::available()) QSKIP("no Firebird server program");
        QVERIFY(preparaBanco(remoto));
        liga(m_dois);
        abrePaciente(m_dois, QStringLiteral("KQ"));
        separa(m_dois, QStringLiteral("KILL 02"), QStringLiteral("7"));

        m_um.estacao.writeIni(test::Estacao::iniDaUnidade(remoto));
        const QString morta = test::estacaoMorta(
            {m_um.estacao.iniPath(), remoto ? m_central.servidor->url() : m_banco.database,
             remoto ? m_central.chave : m_banco.password, QStringLiteral("1"), QStringLiteral("101"),
             QStringLiteral("2024-03-05"), QStringLiteral("%1:1").arg(kKill01), QStringLiteral("--"),
             QStringLiteral("%1:5").arg(kKill01), QStringLiteral("%1:3").arg(kKill02)});
        QVERIFY2(morta.isEmpty(), qPrintable(morta));
        QCOMPARE(contaSeparados(), 3);

        liga(m_um);
        abrePaciente(m_um, QStringLiteral("KQ"));
        QCOMPARE(m_msgs->texts(), QStringList{kSobras + QStringLiteral("KILL 01 5,000\nKILL 02 3,000")});
        QCOMPARE(separados(m_um), QStringList());
        QVERIFY(!saida(m_um)->lancarParaFicha->isEnabled());
        QCOMPARE(contaSeparados(), 1);

        // Said once: back on the page, nothing more; what this run stages
        // it posts.
        QTabBar* abas = m_um.w->abas->tabBar();
        QTest::mouseClick(abas, Qt::LeftButton, Qt::NoModifier, abas->tabRect(TCadAss::DadosPessoais).center());
        QTest::mouseClick(abas, Qt::LeftButton, Qt::NoModifier, abas->tabRect(TCadAss::SaidaMedicamentos).center());
        separa(m_um, QStringLiteral("KILL 01"), QStringLiteral("2"));
        QCOMPARE(lanca(m_um), QStringList{QStringLiteral("KILL 01|K1                  2,000")});

        QCOMPARE(separados(m_dois), QStringList{QStringLiteral("KILL 02 7,000")});
        QCOMPARE(lanca(m_dois), QStringList{QStringLiteral("KILL 02|K2                  7,000")});
        QCOMPARE(m_msgs->texts().size(), 1);
        QCOMPARE(recebeu(QStringLiteral("101")), QStringList{QStringLiteral("KILL 01 1,000")});
        QCOMPARE(recebeu(QStringLiteral("102")), (QStringList{QStringLiteral("KILL 01 2,000"), QStringLiteral("KILL 02 7,000")}));
        QCOMPARE(contaSeparados(), 0);
        QCOMPARE(test::ledger::ledgerProblems(*m_att), QString());
    }

    void cleanupTestCase() { m_servidor.reset(); }

};

VITARO_UI_TEST_MAIN(TstEstacoes)
#include "tst_estacoes.moc"
