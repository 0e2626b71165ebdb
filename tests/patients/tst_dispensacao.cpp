// Dispensing medicines from the patients window and reversing them from its
// history, against a real database (and once through the application
// server): the search of medicines in stock at the site, staging with its
// two warnings, removing and cancelling staged items, posting with F12 and
// the receipt printed or shown until Esc, the lots drawn in the database's
// order, a printer that is not there, typed quantities that are no
// quantity, a medicine renumbered meanwhile, two workstations taking the
// last units of a lot at once; the history of every site, the reversal
// with its question and reason, and the ledger balanced after each.

#include "patients/FCadAss.h"
#include "tests/patients/EstacaoMorta.h"
#include "tests/patients/Separados.h"
#include "tests/fixtures/CoreFixture.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "tests/fixtures/Impressora.h"
#include "tests/db/LedgerSupport.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageControl.h"
#include "patients/PaginaDadosPessoais.h"
#include "patients/PaginaHistorico.h"
#include "patients/PaginaSaidaMedicamentos.h"
#include "patients/Recibo.h"
#include "platform/ui/Pages.h"
#include "platform/report/Print.h"
#include "platform/ui/TestSupport.h"
#include "platform/report/TextScreen.h"
#include "data/Datacliente.h"
#include "tests/fixtures/WindowSuite.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace vitaro;
using dataset::DataSet;
using patients::PaginaHistorico;
using patients::PaginaSaidaMedicamentos;
using patients::TCadAss;
using test::Impressora;

namespace {

const QString kJaSelecionado = QStringLiteral("Você já selecionou este medicamento!!!");
const QString kSemImpressora = QStringLiteral("Impressora inativa ou desinstalada !!!");
const QString kSemPaciente = QStringLiteral("Não foi selecionado nenhum paciente !!!");
const QString kConfirma = QStringLiteral("Confirma o extorno ?");
const QString kNadaParaLancar = QStringLiteral(
    "Não havia medicamentos separados nesta estação para lançar: nada foi lançado para o paciente e nenhum recibo "
    "foi emitido. Selecione os medicamentos antes de lançá-los para a ficha.");
const QString kMotivoObrigatorio = QStringLiteral("É obrigatório o cadastro do motivo da exclusão!!!");

}  // namespace

class TstDispensacao : public QObject, test::WindowSuite {
    Q_OBJECT

    TCadAss* w = nullptr;

    PaginaSaidaMedicamentos* saida() { return static_cast<PaginaSaidaMedicamentos*>(w->paginas()->page(TCadAss::SaidaMedicamentos)); }
    PaginaHistorico* historico() { return static_cast<PaginaHistorico*>(w->paginas()->page(TCadAss::Historico)); }

    QString ledger() { return test::ledger::ledgerProblems(*m_db); }
    qint64 estoque(int medicamento, int unidade = 1)
    {
        return test::ledger::milli(scalar(QStringLiteral("SELECT SUM(QUANTIDADE) FROM LOTES WHERE MEDICAMENTO = ? AND "
                                                         "CODIGOUNIDADE = ?"),
                                          {medicamento, unidade}));
    }
    void entrada(const QString& lote, const QDate& validade, double quantidade, int medicamento, int unidade = 1)
    {
        firebird::Attachment& att = m_db->attachment();
        const auto r = test::ledger::entrada(att, lote, QDate(2024, 1, 10), validade, quantidade, medicamento, unidade);
        QVERIFY2(r.ok, qPrintable(r.error));
    }

    // The workstation: the data module connected locally or through the
    // application server, the site row and the logged-in user current, the
    // window created hidden as at start-up and shown as the register on
    // "Saída de Medicamentos".
    void workstation(bool remoto, bool imprime = false)
    {
        delete w;
        w = nullptr;
        m_estacao.abre(*m_db, remoto, 1,
                       QStringLiteral("ImprimeMedicamento=%1\nTamanhoFonte=9\n").arg(imprime ? QStringLiteral("1") : QStringLiteral("0")));
        w = new TCadAss;
        w->dadosPessoais()->agendar->hide();
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        w->paginas()->setActivePage(TCadAss::SaidaMedicamentos);
        w->paginas()->loadCurrent();
    }

    void pesquisa(const QString& texto)
    {
        test::typeText(saida()->pesquisaMedicamento, texto);
        QTest::keyClick(saida()->pesquisaMedicamento, Qt::Key_Return);
    }
    // Finds, picks and stages a medicine with a quantity.
    void separa(const QString& nome, const QString& quantidade)
    {
        pesquisa(nome);
        QVERIFY(saida()->Q->locate(QStringLiteral("NOME"), nome));
        saida()->quantidade->setText(quantidade);
        test::click(saida()->selecionarMedicamento);
    }
    QStringList separados() { return test::separadosMostrados(*w->TBAuxMedicamentos); }
    // The receipt's lines of each lot drawn (after the header).
    QStringList linhasDeLote(const QStringList& recibo)
    {
        const int inicio = recibo.indexOf(QStringLiteral(" Lote              Quantidade")) + 2;
        QStringList out;
        for (int i = inicio; i + 1 < recibo.size() && !recibo.at(i).startsWith(QLatin1Char('-')) && !recibo.at(i).isEmpty(); i += 2)
            out << recibo.at(i).trimmed() + QLatin1Char('|') + recibo.at(i + 1);
        return out;
    }
    QStringList historicoListado()
    {
        QStringList out;
        DataSet* h = w->QHistorico;
        if (!h->isActive()) return out;
        for (int i = 0; i < h->recordCount(); ++i)
            out << h->valueAt(i, h->fieldByName(QStringLiteral("NOME"))->index()).toString() + QLatin1Char('|') +
                       h->valueAt(i, h->fieldByName(QStringLiteral("LOTE"))->index()).toString() + QLatin1Char('|') +
                       h->valueAt(i, h->fieldByName(QStringLiteral("UNIDADE"))->index()).toString();
        return out;
    }

private slots:
    void init()
    {
        QVERIFY2(novoBanco(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 7))), qPrintable(m_db->errorString()));
        exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE, CODIGOSUS, AUTOINCREMENTO) VALUES "
                            "(1, 'Posto Central', 'POSTO CENTRAL', '2345678', 'N')"));
        exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE) VALUES (2, 'Posto Norte', 'POSTO NORTE')"));
        exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (1, 'ANA OPERADORA', 'x')"));
        exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (2, 'BETO', 'x')"));
        for (const auto& [codigo, nome] : {std::pair{10, "DIPIRONA"}, {11, "AMOXICILINA"}, {12, "PARACETAMOL"}})
            exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (?, ?)"), {codigo, QString::fromLatin1(nome)});
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('1', 'MARIA APARECIDA DOS SANTOS SOUZA')"));
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('2', 'JOSE')"));
        // AMOXICILINA: L1 expires first (5 units), then L2 (10); at the
        // other site L9. DIPIRONA and PARACETAMOL: one lot each here.
        entrada(QStringLiteral("L2"), QDate(2025, 6, 1), 10, 11);
        entrada(QStringLiteral("L1"), QDate(2024, 12, 1), 5, 11);
        entrada(QStringLiteral("L9"), QDate(2025, 1, 1), 7, 11, 2);
        entrada(QStringLiteral("D1"), QDate(2025, 1, 1), 20, 10);
        entrada(QStringLiteral("P1"), QDate(2025, 1, 1), 3, 12);
        m_msgs = std::make_unique<ui::ScriptedMessages>();
        workstation(false);
    }

    void cleanup()
    {
        w = nullptr;
        encerra();
    }

    // Staging more than the first lot holds takes the rest from the next
    // lot in the database's order; the receipt on the screen lists both,
    // Esc leaves it for the patient search; the exits are the patient's.
    void lotsDrawnInOrderAndShownUntilEsc()
    {
        separa(QStringLiteral("AMOXICILINA"), QStringLiteral("8"));
        QCOMPARE(m_msgs->texts(), QStringList());
        QVERIFY(saida()->lancarParaFicha->isEnabled());
        QCOMPARE(separados(), QStringList{QStringLiteral("AMOXICILINA 8,000")});
        QCOMPARE(w->focusWidget(), saida()->dataOcorrencia);

        QTest::keyClick(w->focusWidget(), Qt::Key_F12);
        QCOMPARE(m_msgs->texts(), QStringList());
        const QStringList recibo = saida()->recibo();
        QCOMPARE(linhasDeLote(recibo), (QStringList{"AMOXICILINA|L1                  5,000",
                                                    "AMOXICILINA|L2                  3,000"}));
        QCOMPARE(recibo.at(4), QStringLiteral("05/03/2024            10:00:07"));
        QCOMPARE(recibo.last(), QStringLiteral("Pressione ESC para sair"));
        report::TextScreen* tela = report::TextScreen::of(w);
        QVERIFY(tela && tela->isVisible());
        QCOMPARE(tela->toPlainText(), recibo.join(QLatin1Char('\n')));
        QCOMPARE(tela->font().pointSize(), 9);
        QVERIFY(!saida()->lancarParaFicha->isEnabled());
        QVERIFY(!saida()->selecionarMedicamento->isEnabled());
        QVERIFY(saida()->medicamentosEncontrados->isHidden());
        QCOMPARE(saida()->quantidade->text(), QStringLiteral("1"));
        QCOMPARE(separados(), QStringList());

        QTest::keyClick(tela, Qt::Key_Escape);
        QVERIFY(!tela->isVisible());
        QCOMPARE(w->focusWidget(), w->pesquisa);

        QCOMPARE(estoque(11), qint64(7000));
        QCOMPARE(estoque(11, 2), qint64(7000));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SAIDADEMEDICAMENTOS WHERE PACIENTE = '1' AND "
                                      "OPERADOR = 'ANA OPERADORA' AND UNIDADE = 'Posto Central'")),
                 2);
        QCOMPARE(ledger(), QString());
    }

    // The keyboard alone: date, Enter, name, Enter, the list, Enter, the
    // quantity, Enter, Enter on the focused button stages; F12 on another
    // page posts.
    void keyboardPathAndF12FromAnotherPage()
    {
        QWidget* data = saida()->dataOcorrencia;
        data->setFocus();
        QTest::keyClick(data, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), saida()->pesquisaMedicamento);
        QTest::keyClicks(saida()->pesquisaMedicamento, QStringLiteral("dipi"));
        QTest::keyClick(saida()->pesquisaMedicamento, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), saida()->medicamentosEncontrados);
        QTest::keyClick(saida()->medicamentosEncontrados, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), saida()->quantidade);
        saida()->quantidade->selectAll();
        QTest::keyClicks(saida()->quantidade, QStringLiteral("2,5"));
        QTest::keyClick(saida()->quantidade, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), saida()->selecionarMedicamento);
        QTest::keyClick(saida()->selecionarMedicamento, Qt::Key_Return);
        QCOMPARE(separados(), QStringList{QStringLiteral("DIPIRONA 2,500")});

        // Esc in the medicines found leaves them for an empty search text.
        pesquisa(QStringLiteral("PARA"));
        QVERIFY(saida()->medicamentosEncontrados->isVisible());
        QTest::keyClick(saida()->medicamentosEncontrados, Qt::Key_Escape);
        QVERIFY(saida()->medicamentosEncontrados->isHidden());
        QVERIFY(!saida()->selecionarMedicamento->isEnabled());
        QCOMPARE(saida()->pesquisaMedicamento->text(), QString());

        w->paginas()->setActivePage(TCadAss::DadosPessoais);
        w->pesquisa->setFocus();
        QTest::keyClick(w->pesquisa, Qt::Key_F12);
        QCOMPARE(linhasDeLote(saida()->recibo()), QStringList{"DIPIRONA|D1                  2,500"});
        QCOMPARE(estoque(10), qint64(17500));
        QCOMPARE(ledger(), QString());
    }

    // The same medicine twice calls nothing; the two warnings of the
    // staging; removing the last item disables F12; cancelling keeps it
    // enabled and a post then says there was nothing to post.
    void stagedListRules()
    {
        workstation(false, true);
        Impressora impressora;
        separa(QStringLiteral("AMOXICILINA"), QStringLiteral("1"));
        const int transacoes = m_estacao.dm->ContadorTransacao;
        separa(QStringLiteral("AMOXICILINA"), QStringLiteral("1"));
        QCOMPARE(m_msgs->texts(), QStringList{kJaSelecionado});
        QCOMPARE(m_estacao.dm->ContadorTransacao, transacoes);
        QCOMPARE(QApplication::focusWidget(), saida()->pesquisaMedicamento);
        m_msgs->clear();

        // More than the site holds: told, F12 enabled, nothing staged.
        separa(QStringLiteral("PARACETAMOL"), QStringLiteral("4"));
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Quantidade insuficiente no estoque: 3.")});
        QCOMPARE(separados(), QStringList{QStringLiteral("AMOXICILINA 1,000")});
        m_msgs->clear();

        // Removing: the selected item, then the last one.
        separa(QStringLiteral("DIPIRONA"), QStringLiteral("1"));
        QVERIFY(w->TBAuxMedicamentos->locate(QStringLiteral("CODIGO"), 10));
        test::click(saida()->excluirItem);
        QCOMPARE(separados(), QStringList{QStringLiteral("AMOXICILINA 1,000")});
        QVERIFY(saida()->lancarParaFicha->isEnabled());
        test::click(saida()->excluirItem);
        QCOMPARE(separados(), QStringList());
        QVERIFY(!saida()->lancarParaFicha->isEnabled());
        test::click(saida()->excluirItem);
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Não há medicamentos para excluir !!!")});
        m_msgs->clear();

        // Cancelling empties the list and leaves F12 as it was; a post then
        // finds nothing to post and says so: no receipt, F12 disabled.
        separa(QStringLiteral("DIPIRONA"), QStringLiteral("1"));
        test::click(saida()->cancelarOperacao);
        QCOMPARE(separados(), QStringList());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUXMEDICAMENTOS")), 0);
        QVERIFY(saida()->lancarParaFicha->isEnabled());
        test::click(saida()->lancarParaFicha);
        QCOMPARE(m_msgs->texts(), QStringList{kNadaParaLancar});
        QCOMPARE(impressora.trabalhos, QStringList());
        QVERIFY(saida()->recibo().isEmpty());
        QVERIFY(!saida()->lancarParaFicha->isEnabled());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SAIDADEMEDICAMENTOS")), 0);
        m_msgs->clear();

        // The printed receipt: the patient's name cut to 30, the operator.
        separa(QStringLiteral("DIPIRONA"), QStringLiteral("1"));
        test::click(saida()->lancarParaFicha);
        QCOMPARE(impressora.trabalhos, QStringList{QStringLiteral("recibo")});
        QCOMPARE(linhasDeLote(saida()->recibo()), QStringList{"DIPIRONA|D1                  1,000"});
        QCOMPARE(saida()->recibo().size(), 24);
        QCOMPARE(saida()->recibo().at(7), QStringLiteral("MARIA APARECIDA DOS SANTOS SOU"));
        QCOMPARE(saida()->recibo().at(9), QStringLiteral("Funcionário: ANA OPERADORA"));
        QCOMPARE(QApplication::focusWidget(), w->pesquisa);

        // Given less than 30 days ago: told with the date, staged.
        m_msgs->clear();
        system::setFixedNow(QDateTime(QDate(2024, 3, 20), QTime(8, 0)));
        w->paginas()->windowShown();
        separa(QStringLiteral("DIPIRONA"), QStringLiteral("1"));
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral(
                                      "Este medicamento foi adquirido há menos de 30 dias, na seguinte data: 05/03/2024 !!!")});
        QCOMPARE(separados(), QStringList{QStringLiteral("DIPIRONA 1,000")});
        QCOMPARE(ledger(), QString());
    }

    // A workstation posted a dispensing to patient 1, staged more for the
    // same patient and was killed (SIGKILL) before posting it. In the next
    // run on that workstation the leftover list is discarded when the page is
    // first entered, and the user told what it held; a list staged in this
    // run survives leaving the page; F12 on patient 2 gives patient 2 only
    // what was staged for them, and patient 1's posted exit stays.
    void killedRunsStagedListGoesToNoPatient_data() { test::Estacao::localERemoto(); }
    void killedRunsStagedListGoesToNoPatient()
    {
        QFETCH(bool, remoto);
        test::CoreFixture::closeAllWindows();
        w = nullptr;
        m_estacao.desliga();
        m_db->detach();  // the helper opens the file (embedded) itself

        const QString morta = test::estacaoMorta({m_estacao.iniPath(), m_db->path(), QString(), QStringLiteral("1"),
                                                  QStringLiteral("1"), QStringLiteral("2024-03-05"), QStringLiteral("10:2"),
                                                  QStringLiteral("--"), QStringLiteral("11:6"), QStringLiteral("10:15")});
        QVERIFY2(morta.isEmpty(), qPrintable(morta));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUXMEDICAMENTOS WHERE USUARIO = 1")), 2);

        workstation(remoto);
        QCOMPARE(m_msgs->texts().size(), 1);
        QVERIFY2(m_msgs->last().startsWith(QStringLiteral("Havia medicamentos separados por você nesta estação que não "
                                                          "foram lançados")) &&
                     m_msgs->last().endsWith(QStringLiteral(":\nAMOXICILINA 6,000\nDIPIRONA 15,000")),
                 qPrintable(m_msgs->last()));
        QCOMPARE(separados(), QStringList());
        QVERIFY(!saida()->lancarParaFicha->isEnabled());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUXMEDICAMENTOS")), 0);
        m_msgs->clear();

        QVERIFY(m_estacao.dm->TBPacientes->locate(QStringLiteral("CODIGO"), QStringLiteral("2")));
        separa(QStringLiteral("PARACETAMOL"), QStringLiteral("1"));
        w->paginas()->setActivePage(TCadAss::DadosPessoais);
        w->paginas()->setActivePage(TCadAss::SaidaMedicamentos);
        w->paginas()->loadCurrent();
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(separados(), QStringList{QStringLiteral("PARACETAMOL 1,000")});
        saida()->dataOcorrencia->setFocus();
        QTest::keyClick(saida()->dataOcorrencia, Qt::Key_F12);
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(linhasDeLote(saida()->recibo()), QStringList{"PARACETAMOL|P1                  1,000"});

        const auto exits = [&](const QString& paciente) {
            QStringList out;
            for (const auto& r : test::ledger::query(m_db->attachment(),
                                                     QStringLiteral("SELECT MEDICAMENTO, QUANTIDADE FROM "
                                                                    "SAIDADEMEDICAMENTOS WHERE PACIENTE = ? ORDER BY 1"),
                                                     {paciente}))
                out << QStringLiteral("%1:%2").arg(r[0].toInt()).arg(test::ledger::milli(r[1]));
            return out;
        };
        QCOMPARE(exits(QStringLiteral("2")), QStringList{QStringLiteral("12:1000")});
        QCOMPARE(exits(QStringLiteral("1")), QStringList{QStringLiteral("10:2000")});
        QCOMPARE(estoque(10), qint64(18000));
        QCOMPARE(estoque(11), qint64(15000));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUXMEDICAMENTOS")), 0);
        QCOMPARE(ledger(), QString());
    }

    // Without a printer the exits stay recorded and the user is told.
    void noPrinter()
    {
        workstation(false, true);
        Impressora impressora;
        impressora.ausente = true;
        separa(QStringLiteral("DIPIRONA"), QStringLiteral("3"));
        test::click(saida()->lancarParaFicha);
        QCOMPARE(m_msgs->texts(), QStringList{kSemImpressora});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SAIDADEMEDICAMENTOS WHERE PACIENTE = '1'")), 1);
        QCOMPARE(estoque(10), qint64(17000));
        QVERIFY(!saida()->lancarParaFicha->isEnabled());
        QCOMPARE(ledger(), QString());
    }

    // Typed text that is no quantity, or no positive one that fits, is
    // refused before any call: nothing staged, no transaction.
    void badQuantities_data()
    {
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("letters") << "abc" << "'abc' não é um valor numérico válido";
        QTest::newRow("empty") << "" << "'' não é um valor numérico válido";
        QTest::newRow("zero") << "0" << "A quantidade deve ser maior que zero.";
        QTest::newRow("negative") << "-2" << "A quantidade -2 não é válida: deve ser maior que zero.";
        QTest::newRow("rounds to zero") << "0,0004" << "A quantidade deve ser maior que zero.";
        QTest::newRow("too large") << "1000000000000" << "A quantidade 1000000000000 passa do maior valor aceito (999999999999,999).";
        QTest::newRow("too long") << "99999999999999999999" << "'99999999999999999999' não é um valor numérico válido";
    }
    void badQuantities()
    {
        QFETCH(QString, quantidade);
        QFETCH(QString, mensagem);
        const int transacoes = m_estacao.dm->ContadorTransacao;
        separa(QStringLiteral("DIPIRONA"), quantidade);
        QCOMPARE(m_msgs->texts(), QStringList{mensagem});
        QCOMPARE(m_estacao.dm->ContadorTransacao, transacoes);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUXMEDICAMENTOS")), 0);
        QVERIFY(!saida()->lancarParaFicha->isEnabled());
    }

    // A dispensing date that is none, or one nobody can mean, is refused
    // before any call with the date message: nothing staged, no transaction,
    // the date as typed still in its box.
    void badDates_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("year 1") << "01010001"
                                << "'01/01/0001' não é uma data válida: digite uma data a partir de 01/01/1900.";
        QTest::newRow("1899") << "31121899"
                              << "'31/12/1899' não é uma data válida: digite uma data a partir de 01/01/1900.";
        QTest::newRow("31/02") << "31022024" << "'31/02/2024' não é uma data válida";
        QTest::newRow("blank") << "" << "'__/__/____' não é uma data válida";
    }
    void badDates()
    {
        QFETCH(QString, data);
        QFETCH(QString, mensagem);
        const int transacoes = m_estacao.dm->ContadorTransacao;
        test::typeText(saida()->dataOcorrencia, data);
        const QString digitado = saida()->dataOcorrencia->fullText();
        separa(QStringLiteral("DIPIRONA"), QStringLiteral("2"));
        QCOMPARE(m_msgs->texts(), QStringList{mensagem});
        QCOMPARE(m_estacao.dm->ContadorTransacao, transacoes);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUXMEDICAMENTOS")), 0);
        QCOMPARE(saida()->dataOcorrencia->fullText(), digitado);
        QVERIFY(!saida()->lancarParaFicha->isEnabled());
    }

    // A medicine renumbered by another workstation after the search: the
    // database's refusal is shown, its transaction undone, nothing staged.
    // Posting without a saved patient is refused before any call.
    void goneMedicineAndNoPatient()
    {
        pesquisa(QStringLiteral("DIPIRONA"));
        exec(QStringLiteral("UPDATE MEDICAMENTOS SET CODIGO = 99 WHERE CODIGO = 10"));
        test::click(saida()->selecionarMedicamento);
        QCOMPARE(m_msgs->texts().size(), 1);
        QVERIFY2(m_msgs->last().contains(QStringLiteral("Medicamento não cadastrado.")), qPrintable(m_msgs->last()));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUXMEDICAMENTOS")), 0);
        QVERIFY(!saida()->lancarParaFicha->isEnabled());
        m_msgs->clear();

        separa(QStringLiteral("AMOXICILINA"), QStringLiteral("1"));
        m_estacao.dm->TBPacientes->append();  // a new patient, not saved
        const int transacoes = m_estacao.dm->ContadorTransacao;
        test::click(saida()->lancarParaFicha);
        QCOMPARE(m_msgs->texts(), QStringList{kSemPaciente});
        QCOMPARE(m_estacao.dm->ContadorTransacao, transacoes);
        m_estacao.dm->TBPacientes->cancel();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUXMEDICAMENTOS")), 1);
        QCOMPARE(ledger(), QString());
    }

    // Stock taken by another workstation between staging and posting: the
    // post is refused whole, no receipt, the staged list and F12 stay.
    void refusedPostKeepsTheList()
    {
        separa(QStringLiteral("PARACETAMOL"), QStringLiteral("3"));
        separa(QStringLiteral("DIPIRONA"), QStringLiteral("1"));
        {
            firebird::Attachment& att = m_db->attachment();
            QVERIFY(test::ledger::seleciona(att, 1, 2, QStringLiteral("2"), QDate(2024, 3, 5), 12, 2).ok);
            QVERIFY(test::ledger::saida(att, QStringLiteral("2"), 2, 1).ok);
        }
        test::click(saida()->lancarParaFicha);
        QCOMPARE(m_msgs->texts().size(), 1);
        QVERIFY2(m_msgs->last().contains(QStringLiteral("Quantidade insuficiente no estoque de PARACETAMOL")),
                 qPrintable(m_msgs->last()));
        QVERIFY(!report::TextScreen::of(w) || !report::TextScreen::of(w)->isVisible());
        QVERIFY(saida()->recibo().isEmpty());
        QVERIFY(saida()->lancarParaFicha->isEnabled());
        QCOMPARE(separados().size(), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SAIDADEMEDICAMENTOS WHERE PACIENTE = '1'")), 0);
        QCOMPARE(estoque(10), qint64(20000));
        QCOMPARE(ledger(), QString());
    }

    // Two workstations post the last units of one lot at once: the one
    // that took the lot first gets them, the other waits for it, is told of
    // the shortage and has posted nothing; its staged list stays.
    void twoWorkstationsTakeTheLastUnits()
    {
        separa(QStringLiteral("PARACETAMOL"), QStringLiteral("3"));
        {
            firebird::Attachment& att = m_db->attachment();
            QVERIFY(test::ledger::seleciona(att, 1, 2, QStringLiteral("2"), QDate(2024, 3, 5), 12, 3).ok);
        }
        // The other posts first and holds the lot until this workstation is
        // seen waiting for it.
        const bool esperou = test::ledger::whileDispensingHolds(*m_db, QStringLiteral("2"), 2, 1,
                                                                [&] { test::click(saida()->lancarParaFicha); });
        QVERIFY(esperou);  // this workstation waited for the lot the other held
        QCOMPARE(m_msgs->texts().size(), 1);
        // A real shortage, told as one (never the engine's update conflict).
        QVERIFY2(m_msgs->last().contains(QStringLiteral("Quantidade insuficiente no estoque de PARACETAMOL")),
                 qPrintable(m_msgs->last()));
        QVERIFY(saida()->lancarParaFicha->isEnabled());
        QCOMPARE(separados(), QStringList{QStringLiteral("PARACETAMOL 3,000")});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SAIDADEMEDICAMENTOS WHERE PACIENTE = '1'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SAIDADEMEDICAMENTOS WHERE PACIENTE = '2'")), 1);
        QCOMPARE(estoque(12), qint64(0));
        QCOMPARE(ledger(), QString());
    }

    // The history lists the patient's exits of every site, newest first;
    // No to the question opens no dialog; a reason dialog closed by its
    // title bar reverses nothing; a reversal takes the exit off the list
    // and puts the quantity back in its lot.
    void historyAndReversal()
    {
        {
            firebird::Attachment& att = m_db->attachment();
            QVERIFY(test::ledger::seleciona(att, 2, 2, QStringLiteral("1"), QDate(2024, 3, 1), 11, 2).ok);
            QVERIFY(test::ledger::saida(att, QStringLiteral("1"), 2, 2).ok);
            QVERIFY(test::ledger::seleciona(att, 1, 2, QStringLiteral("2"), QDate(2024, 3, 5), 10, 1).ok);
            QVERIFY(test::ledger::saida(att, QStringLiteral("2"), 2, 1).ok);
        }
        separa(QStringLiteral("DIPIRONA"), QStringLiteral("4"));
        test::click(saida()->lancarParaFicha);
        QTest::keyClick(report::TextScreen::of(w), Qt::Key_Escape);

        w->paginas()->setActivePage(TCadAss::Historico);
        PaginaHistorico* h = historico();
        QVERIFY(h->listaHistorico->isHidden());
        QVERIFY(!h->extornarItem->isEnabled());
        test::click(h->pesquisarHistorico);
        QCOMPARE(historicoListado(), (QStringList{"DIPIRONA|D1|Posto Central", "AMOXICILINA|L9|Posto Norte"}));
        QVERIFY(h->unidadeHistorico->isVisible());
        QCOMPARE(h->unidadeHistorico->text(), QStringLiteral("Posto Central"));
        QCOMPARE(test::crampedCaptions(h), QStringList());  // "Unidade: Posto Central"
        QCOMPARE(h->dataInicial->text(), QStringLiteral("07/09/2023"));

        test::ScriptedModals modals;
        m_msgs->answer(ui::MbNo);
        w->QHistorico->last();  // the exit at the other site
        test::click(h->extornarItem);
        QCOMPARE(m_msgs->texts(), QStringList{kConfirma});
        QCOMPARE(modals.shown(), QStringList());
        m_msgs->clear();

        modals.on(QStringLiteral("MotivoExclusao"), [](QDialog&) {});  // closed by its title bar
        m_msgs->answer(ui::MbYes);
        test::click(h->extornarItem);
        QCOMPARE(m_msgs->texts(), (QStringList{kConfirma, kMotivoObrigatorio}));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SAIDASEXTORNADAS")), 0);
        QCOMPARE(m_estacao.dm->MotivoInformado, QString());
        m_msgs->clear();

        modals.on(QStringLiteral("MotivoExclusao"), [](QDialog& d) {
            test::typeText(&d, QStringLiteral("motivo"), QStringLiteral("ENTREGUE POR ENGANO"));
            test::click(&d, QStringLiteral("cadastrarMotivo"));
        });
        m_msgs->answer(ui::MbYes);
        QCOMPARE(estoque(11, 2), qint64(5000));
        test::click(h->extornarItem);
        QCOMPARE(m_msgs->texts(), QStringList{kConfirma});
        QCOMPARE(historicoListado(), QStringList{"DIPIRONA|D1|Posto Central"});
        QCOMPARE(estoque(11, 2), qint64(7000));
        QCOMPARE(scalar(QStringLiteral("SELECT MOTIVO FROM SAIDASEXTORNADAS")).toString(),
                 QStringLiteral("ENTREGUE POR ENGANO"));
        QCOMPARE(m_estacao.dm->MotivoInformado, QString());
        QCOMPARE(ledger(), QString());

        // Another patient: the list hides and the button acts on nothing
        // until the new patient's history is listed.
        QVERIFY(m_estacao.dm->TBPacientes->locate(QStringLiteral("CODIGO"), QStringLiteral("2")));
        QVERIFY(h->listaHistorico->isHidden());
        QVERIFY(!h->extornarItem->isEnabled());
        QTest::mouseClick(h->extornarItem, Qt::LeftButton);
        QCOMPARE(m_msgs->texts(), QStringList{kConfirma});
        test::click(h->pesquisarHistorico);
        QCOMPARE(historicoListado(), QStringList{"DIPIRONA|D1|Posto Central"});
        QCOMPARE(w->QHistorico->fieldByName(QStringLiteral("SEQUENCIAL"))->asInteger(),
                 scalar(QStringLiteral("SELECT SEQUENCIAL FROM SAIDADEMEDICAMENTOS WHERE PACIENTE = '2'")).toInt());
    }

    // Two medicines of like names read whole wherever they are listed: the
    // search result, the staged list and the history, whose operator reads
    // whole too; nothing of what the lists show is cut.
    void listsShowWholeNames()
    {
        exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (20, 'Dipirona Sódica 500mg')"));
        exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (21, 'Dipirona Sódica gotas 500mg/ml')"));
        entrada(QStringLiteral("G1"), QDate(2025, 1, 1), 50, 20);
        entrada(QStringLiteral("G2"), QDate(2025, 1, 1), 50, 21);
        exec(QStringLiteral("UPDATE FUNCIONARIOS SET NOME = 'ADMINISTRADOR DO SISTEMA' WHERE CODIGO = 1"));
        workstation(false);
        PaginaSaidaMedicamentos* s = saida();
        s->pesquisaMedicamento->setFocus();
        QTest::keyClicks(s->pesquisaMedicamento, QStringLiteral("Dipirona"));
        QTest::keyClick(s->pesquisaMedicamento, Qt::Key_Return);
        QVERIFY(s->medicamentosEncontrados->isVisible());
        const QStringList achados = test::gridRows(s->medicamentosEncontrados);
        QVERIFY2(achados.contains(QStringLiteral("Dipirona Sódica 500mg")) &&
                     achados.contains(QStringLiteral("Dipirona Sódica gotas 500mg/ml")),
                 qPrintable(achados.join(QLatin1Char('/'))));
        QCOMPARE(test::cutCells(s->medicamentosEncontrados), QStringList());

        separa(QStringLiteral("Dipirona Sódica 500mg"), QStringLiteral("2"));
        separa(QStringLiteral("Dipirona Sódica gotas 500mg/ml"), QStringLiteral("1,5"));
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(test::gridRows(s->medicamentosSelecionados).size(), 2);
        QCOMPARE(test::cutCells(s->medicamentosSelecionados), QStringList());

        test::click(s->lancarParaFicha);
        QTest::keyClick(report::TextScreen::of(w), Qt::Key_Escape);
        w->paginas()->setActivePage(TCadAss::Historico);
        PaginaHistorico* h = historico();
        test::click(h->pesquisarHistorico);
        const QStringList listados = test::gridRows(h->listaHistorico);
        QCOMPARE(listados.size(), 2);
        QVERIFY2(listados.first().endsWith(QStringLiteral("|ADMINISTRADOR DO SISTEMA")), qPrintable(listados.first()));
        QCOMPARE(test::cutCells(h->listaHistorico), QStringList());
    }

    // The main path with Acesso=remoto: search, stage, post and print,
    // history, reversal, all through the application server.
    void throughTheApplicationServer()
    {
        workstation(true, true);
        Impressora impressora;
        separa(QStringLiteral("AMOXICILINA"), QStringLiteral("6,5"));
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(separados(), QStringList{QStringLiteral("AMOXICILINA 6,500")});
        test::click(saida()->lancarParaFicha);
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(impressora.trabalhos, QStringList{QStringLiteral("recibo")});
        QCOMPARE(linhasDeLote(saida()->recibo()), (QStringList{"AMOXICILINA|L1                  5,000",
                                                               "AMOXICILINA|L2                  1,500"}));
        QCOMPARE(estoque(11), qint64(8500));

        w->paginas()->setActivePage(TCadAss::Historico);
        test::click(historico()->pesquisarHistorico);
        QCOMPARE(historicoListado().size(), 2);
        test::ScriptedModals modals;
        modals.on(QStringLiteral("MotivoExclusao"), [](QDialog& d) {
            test::typeText(&d, QStringLiteral("motivo"), QStringLiteral("DEVOLVIDO"));
            test::click(&d, QStringLiteral("cadastrarMotivo"));
        });
        m_msgs->answer(ui::MbYes);
        test::click(historico()->extornarItem);
        QCOMPARE(m_msgs->texts(), QStringList{kConfirma});
        QCOMPARE(historicoListado().size(), 1);
        QVERIFY(estoque(11) == 10000 || estoque(11) == 13500);
        QCOMPARE(ledger(), QString());
    }
};

VITARO_UI_TEST_MAIN(TstDispensacao)
#include "tst_dispensacao.moc"
