// A workstation that meets a row another workstation holds (one stopped in
// the middle of posting a dispensing, or of saving a patient) on a shared
// Firebird server, locally and through the application server: the save
// waits no longer than the workstation's bound (EsperaBloqueio), then says
// once that another workstation holds the record and that nothing was
// saved; nothing is half saved, the staged list stays, and the same save
// goes through once the other lets go. When the other finishes within the
// bound, the dispensing takes its units from what the other left.

#include "appserver/AppServer.h"
#include "appserver/ServerThread.h"
#include "patients/FCadAss.h"
#include "patients/PaginaDadosPessoais.h"
#include "patients/PaginaSaidaMedicamentos.h"
#include "patients/Recibo.h"
#include "platform/report/TextScreen.h"
#include "platform/system/Clock.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Pages.h"
#include "platform/ui/TestSupport.h"
#include "tests/db/LedgerSupport.h"
#include "tests/fixtures/Estacao.h"
#include "tests/fixtures/TestDatabase.h"
#include "tests/fixtures/TestServer.h"
#include "data/Datacliente.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace vitaro;
using dataset::DataSet;
using patients::PaginaSaidaMedicamentos;
using patients::TCadAss;
using test::TestServer;

namespace {

const QString kOutraEstacao = QStringLiteral(
    "Este registro está sendo alterado em outra estação de trabalho, e nada foi gravado. Aguarde um instante e "
    "tente novamente.");

// Another workstation in the middle of a save: its transaction holds what
// `toma` wrote. With `soltaAoVerEspera` it commits as soon as a statement of
// another attachment is seen waiting for it; else it holds until solta(),
// and lets go by itself after a minute and a half (a workstation that
// waited that long has failed its test).
class OutraEstacao {
public:
    OutraEstacao(const firebird::ConnectParams& params,
                 std::function<void(firebird::Attachment&, firebird::Transaction&)> toma, bool soltaAoVerEspera = false)
    {
        m_thread = std::thread([this, params, toma = std::move(toma), soltaAoVerEspera] {
            try {
                auto att = firebird::Attachment::attach(params);
                auto tra = att->startTransaction();
                toma(*att, *tra);
                m_tomou = true;
                if (soltaAoVerEspera) {
                    auto observador = firebird::Attachment::attach(params);
                    m_esperaVista = test::ledger::seenWaitingForLock(*observador, m_solta, 60000);
                    tra->commit();
                } else {
                    QDeadlineTimer limite(90000);
                    while (!m_solta && !limite.hasExpired()) QThread::msleep(10);
                    if (m_confirma) tra->commit();
                    else tra->rollback();
                }
                tra.reset();
                att->detach();
            } catch (const firebird::Error& e) {
                m_erro = e.message();
            }
            m_tomou = true;
        });
        while (!m_tomou) QThread::msleep(5);
    }
    ~OutraEstacao() { solta(false); }

    // Ends the other's transaction: committed or rolled back.
    void solta(bool confirma)
    {
        if (!m_thread.joinable()) return;
        m_confirma = confirma;
        m_solta = true;
        m_thread.join();
    }
    bool esperaVista() const { return m_esperaVista; }
    const QString& erro() const { return m_erro; }

private:
    std::thread m_thread;
    std::atomic<bool> m_tomou{false};
    std::atomic<bool> m_solta{false};
    std::atomic<bool> m_confirma{false};
    bool m_esperaVista = false;
    QString m_erro;
};

}  // namespace

class TstBloqueio : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<appserver::ServerThread> m_appserver;
    test::Estacao m_estacao;
    std::unique_ptr<ui::ScriptedMessages> m_msgs;
    TCadAss* w = nullptr;
    QString m_file;
    int m_files = 0;

    firebird::ConnectParams params() const { return m_server->params(m_file); }

    QVariant scalar(const QString& sql, const QVector<QVariant>& args = {})
    {
        auto att = firebird::Attachment::attach(params());
        const auto rows = test::ledger::query(*att, sql, args);
        att->detach();
        return rows.isEmpty() ? QVariant() : rows[0][0];
    }
    qint64 estoque(int medicamento)
    {
        return test::ledger::milli(scalar(QStringLiteral("SELECT SUM(QUANTIDADE) FROM LOTES WHERE MEDICAMENTO = ?"),
                                          {medicamento}));
    }
    int saidas(const QString& paciente)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM SAIDADEMEDICAMENTOS WHERE PACIENTE = ?"), {paciente}).toInt();
    }

    // The workstation of user 1 at site 1, on the server's database itself
    // or through an application server on it, waiting `espera` seconds at
    // most for a row another workstation holds; the patients window on
    // "Saída de Medicamentos" for patient 1.
    void estacao(bool remoto, int espera)
    {
        std::unique_ptr<data::TDatacliente> dm;
        if (remoto) {
            appserver::Settings s;
            s.database = m_server->databaseName(m_file);
            s.user = QStringLiteral("SYSDBA");
            s.password = m_server->password();
            s.allowAdministrator = true;
            s.port = 0;
            s.key = appserver::generateKey();
            s.lockTimeoutSeconds = espera;
            m_appserver = std::make_unique<appserver::ServerThread>(s);
            QVERIFY2(m_appserver->start(), qPrintable(m_appserver->errorString()));
            dm = std::make_unique<data::TDatacliente>(QStringLiteral("remoto"));
            dm->conectaRemoto(m_appserver->url(), s.key);
        } else {
            firebird::ConnectParams p = params();
            p.lockTimeoutSeconds = espera;
            dm = std::make_unique<data::TDatacliente>();
            dm->ConnVitaro.setParams(p);
            dm->conectar();
        }
        m_estacao.dm = std::move(dm);
        data::Datacliente = m_estacao.dm.get();
        m_estacao.writeIni(test::Estacao::iniDaUnidade(remoto, QStringLiteral("ImprimeMedicamento=0\n")));
        QVERIFY(m_estacao.escolheUnidade(1));
        QVERIFY(m_estacao.entra(1));
        w = new TCadAss;
        w->dadosPessoais()->agendar->hide();
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QVERIFY(m_estacao.dm->TBPacientes->locate(QStringLiteral("CODIGO"), QStringLiteral("1")));
        w->paginas()->setActivePage(TCadAss::SaidaMedicamentos);
        w->paginas()->loadCurrent();
    }

    PaginaSaidaMedicamentos* saida()
    {
        return static_cast<PaginaSaidaMedicamentos*>(w->paginas()->page(TCadAss::SaidaMedicamentos));
    }
    void separa(const QString& nome, const QString& quantidade)
    {
        test::typeText(saida()->pesquisaMedicamento, nome);
        QTest::keyClick(saida()->pesquisaMedicamento, Qt::Key_Return);
        QVERIFY(saida()->Q->locate(QStringLiteral("NOME"), nome));
        saida()->quantidade->setText(quantidade);
        test::click(saida()->selecionarMedicamento);
    }
    QStringList separados()
    {
        QStringList out;
        DataSet* a = w->TBAuxMedicamentos;
        const int c = a->fieldByName(QStringLiteral("NOME"))->index();
        const int q = a->fieldByName(QStringLiteral("QUANTIDADE"))->index();
        for (int i = 0; i < a->recordCount(); ++i)
            out << a->valueAt(i, c).toString() + QLatin1Char(' ') +
                       patients::quantidadeRecibo(a->valueAt(i, q).value<system::Decimal>());
        return out;
    }
    // F12 on the dispensing page; how long the window was held.
    qint64 lancaComF12()
    {
        saida()->dataOcorrencia->setFocus();
        QElapsedTimer relogio;
        relogio.start();
        QTest::keyClick(saida()->dataOcorrencia, Qt::Key_F12);
        return relogio.elapsed();
    }

    // The other workstation's dispensing, in the middle of its post: user 2
    // staged `quantidade` of a medicine for patient 2 and its post drew
    // from the lots, not yet committed.
    static std::function<void(firebird::Attachment&, firebird::Transaction&)> dispensacaoDaOutra(int medicamento,
                                                                                                   double quantidade)
    {
        return [medicamento, quantidade](firebird::Attachment& att, firebird::Transaction& tra) {
            const auto separado = test::ledger::seleciona(att, 1, 2, QStringLiteral("2"), QDate(2024, 3, 5),
                                                          medicamento, quantidade);
            if (!separado.ok) throw firebird::Error(separado.error);
            const auto lancado = test::ledger::run(
                tra, QStringLiteral("SELECT * FROM PROC_SAIDADEMEDICAMENTOS('2', 2, 'BETO', 1, '')"));
            if (!lancado.ok) throw firebird::Error(lancado.error);
        };
    }

private slots:
    void initTestCase()
    {
        if (!TestServer::available()) QSKIP("no Firebird server program");
        m_server = std::make_unique<TestServer>();
        QVERIFY2(m_server->isValid(), qPrintable(m_server->errorString()));
    }

    void cleanupTestCase() { m_server.reset(); }

    void init()
    {
        system::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 7)));
        m_file = QStringLiteral("b%1.fdb").arg(++m_files);
        // A database of the fixture's, copied into the server's folder.
        test::TestDatabase db;
        QVERIFY2(db.isValid(), qPrintable(db.errorString()));
        db.exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE, AUTOINCREMENTO) VALUES "
                               "(1, 'Posto Central', 'POSTO CENTRAL', 'N')"));
        db.exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (1, 'ANA OPERADORA', 'x')"));
        db.exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (2, 'BETO', 'x')"));
        db.exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (12, 'PARACETAMOL')"));
        db.exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('1', 'MARIA')"));
        db.exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('2', 'JOSE')"));
        const auto lote = test::ledger::entrada(db.attachment(), QStringLiteral("P1"), QDate(2024, 1, 10),
                                                QDate(2025, 1, 1), 5, 12, 1);
        QVERIFY2(lote.ok, qPrintable(lote.error));
        db.detach();
        QVERIFY(QFile::copy(db.path(), QDir(m_server->dirPath()).filePath(m_file)));
        m_msgs = std::make_unique<ui::ScriptedMessages>();
    }

    void cleanup()
    {
        test::Estacao::closeAllWindows();
        w = nullptr;
        m_msgs.reset();
        m_estacao.desliga();
        m_appserver.reset();
        system::setFixedNow({});
    }

    // The case: the other workstation stopped in the middle of its
    // post and holds the lot. This one's F12 gives up after its bound, says
    // so once, has posted nothing and keeps its staged list; once the other
    // let go, the same F12 posts.
    void postGivesUpWithinTheBound_data() { test::Estacao::localERemoto(); }
    void postGivesUpWithinTheBound()
    {
        QFETCH(bool, remoto);
        estacao(remoto, 2);
        separa(QStringLiteral("PARACETAMOL"), QStringLiteral("1"));
        QCOMPARE(m_msgs->texts(), QStringList());

        OutraEstacao outra(params(), dispensacaoDaOutra(12, 2));
        QVERIFY2(outra.erro().isEmpty(), qPrintable(outra.erro()));
        const qint64 esperou = lancaComF12();
        QCOMPARE(m_msgs->texts(), QStringList{kOutraEstacao});
        QVERIFY2(esperou >= 900 && esperou < 20000, qPrintable(QString::number(esperou)));
        QVERIFY(!report::TextScreen::of(w) || !report::TextScreen::of(w)->isVisible());
        QVERIFY(saida()->recibo().isEmpty());
        QCOMPARE(separados(), QStringList{QStringLiteral("PARACETAMOL 1,000")});
        QVERIFY(saida()->lancarParaFicha->isEnabled());
        QCOMPARE(saidas(QStringLiteral("1")), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXMEDICAMENTOS WHERE USUARIO = 1")).toInt(), 1);

        // The other one is gone without posting (its run ended): the same
        // F12 now posts.
        outra.solta(false);
        m_msgs->clear();
        lancaComF12();
        QCOMPARE(m_msgs->texts(), QStringList());
        QVERIFY(!saida()->recibo().isEmpty());
        QCOMPARE(saidas(QStringLiteral("1")), 1);
        QCOMPARE(saidas(QStringLiteral("2")), 0);
        QCOMPARE(estoque(12), qint64(4000));
        auto att = firebird::Attachment::attach(params());
        QCOMPARE(test::ledger::ledgerProblems(*att), QString());
        att->detach();
    }

    // The other finishes within the bound: this dispensing waits for it and
    // takes its units from what the other left, without a word.
    void postWaitsForAnotherThatFinishesInTime_data() { test::Estacao::localERemoto(); }
    void postWaitsForAnotherThatFinishesInTime()
    {
        QFETCH(bool, remoto);
        estacao(remoto, 15);
        separa(QStringLiteral("PARACETAMOL"), QStringLiteral("3"));
        OutraEstacao outra(params(), dispensacaoDaOutra(12, 2), true);
        lancaComF12();
        outra.solta(true);
        QVERIFY2(outra.erro().isEmpty(), qPrintable(outra.erro()));
        QVERIFY(outra.esperaVista());
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(saidas(QStringLiteral("1")), 1);
        QCOMPARE(saidas(QStringLiteral("2")), 1);
        QCOMPARE(estoque(12), qint64(0));
        QCOMPARE(separados(), QStringList());
    }

    // A patient's record the other workstation is saving: "Grava" gives up
    // within the bound, tells it once, and the record in the database is
    // the other's; once the other let go, a save goes through.
    void recordSaveGivesUpWithinTheBound_data() { test::Estacao::localERemoto(); }
    void recordSaveGivesUpWithinTheBound()
    {
        QFETCH(bool, remoto);
        estacao(remoto, 2);
        w->paginas()->setActivePage(TCadAss::DadosPessoais);
        test::typeText(w, QStringLiteral("nome"), QStringLiteral("MARIA DA SILVA"));
        QVERIFY(m_estacao.dm->TBPacientes->isEditing());

        OutraEstacao outra(params(), [](firebird::Attachment& att, firebird::Transaction& tra) {
            att.executeImmediate(tra, QStringLiteral("UPDATE PACIENTES SET NOME = 'MARIA DA OUTRA' WHERE CODIGO = '1'"));
        });
        QElapsedTimer relogio;
        relogio.start();
        test::click(w, QStringLiteral("Grava"));
        const qint64 esperou = relogio.elapsed();
        QCOMPARE(m_msgs->texts().size(), 1);
        QCOMPARE(m_msgs->last(), QStringLiteral("Erro ao editar o registro!!! \r\nAnote a mensagem abaixo e a envie "
                                                "para a Corvel:\r\n") + kOutraEstacao);
        QVERIFY2(esperou >= 900 && esperou < 20000, qPrintable(QString::number(esperou)));
        // What was typed stays on screen, the record still in editing.
        DataSet* pacientes = m_estacao.dm->TBPacientes;
        QVERIFY(pacientes->isEditing());
        QCOMPARE(test::find<QLineEdit>(w, QStringLiteral("nome"))->text(), QStringLiteral("MARIA DA SILVA"));
        outra.solta(true);
        QCOMPARE(scalar(QStringLiteral("SELECT NOME FROM PACIENTES WHERE CODIGO = '1'")).toString(),
                 QStringLiteral("MARIA DA OUTRA"));

        // Once the other let go, the same "Grava" saves what was typed.
        m_msgs->clear();
        test::click(w, QStringLiteral("Grava"));
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(scalar(QStringLiteral("SELECT NOME FROM PACIENTES WHERE CODIGO = '1'")).toString(),
                 QStringLiteral("MARIA DA SILVA"));
    }
};

VITARO_UI_TEST_MAIN(TstBloqueio)
#include "tst_bloqueio.moc"
