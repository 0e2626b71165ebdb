// The appointments and complaints windows against a real database: opened
// from the menu, the period of the opening day, new rows inside and outside
// the period, the date a row needs, a period that is no date, closing with a
// change pending, and the complaint form with its boxes (one page printed to
// PDF and read back).

#include "tests/fixtures/CoreFixture.h"
#include "platform/ui/DataControls.h"
#include "surveillance/FVisaAgendamento.h"
#include "surveillance/FVisaReclamacoes.h"
#include "core/F_Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageControl.h"
#include "platform/report/Preview.h"
#include "platform/report/Print.h"
#include "platform/report/Report.h"
#include "surveillance/Surveillance.h"
#include "platform/ui/TestSupport.h"
#include "tests/surveillance/VisaTeste.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

using namespace vitaro;
using report::Document;
using surveillance::JanelaPeriodo;
using namespace test::visa;

namespace {

const QString kPeriodoInvertido = QStringLiteral("A data final do período é anterior à data inicial!!!");
const QString kFora = QStringLiteral(
    "O agendamento foi gravado, mas não poderá ser visualizado por estar fora do período. Caso deseje visualizá-lo "
    "redefina o período!!!");

// The fill of each box of the complaint form, by box name.
QMap<QString, QString> caixas(const Document& doc)
{
    QMap<QString, QString> out;
    for (const report::Page& p : doc.pages)
        for (const report::PageItem& it : p.items)
            if (it.kind == report::ItemKind::Rect && it.element.startsWith(QLatin1String("Q")))
                out.insert(it.element, it.fill == QColor(Qt::black) ? QStringLiteral("preta") : QStringLiteral("branca"));
    return out;
}

}  // namespace

class TstVisaPeriodo : public QObject, test::CoreSuite {
    Q_OBJECT

    static JanelaPeriodo* abre(const QString& classe) { return test::visa::abre<JanelaPeriodo>(classe); }
    static QString tabela(const QString& classe)
    {
        return classe == QLatin1String("TVisaAgendamento") ? QStringLiteral("VISAAGENDAMENTO")
                                                            : QStringLiteral("VISARECLAMACOES");
    }
    int conta(const QString& classe)
    {
        return m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela(classe)).toInt();
    }
    void insere(const QString& classe, int seq, const QDate& dia)
    {
        m_fx->exec(QStringLiteral("INSERT INTO %1 (SEQUENCIAL, DATA) VALUES (?, ?)").arg(tabela(classe)), {seq, dia});
    }
    // Novo, the date typed, Grava.
    static void novo(JanelaPeriodo* w, const QString& data)
    {
        test::click(w, QStringLiteral("BtnNovo"));
        test::typeText(w, QStringLiteral("data"), data);
        test::click(w, QStringLiteral("BtnGrava"));
    }

    void classes()
    {
        QTest::addColumn<QString>("classe");
        QTest::newRow("agendamentos") << QStringLiteral("TVisaAgendamento");
        QTest::newRow("reclamações") << QStringLiteral("TVisaReclamacoes");
    }

private slots:
    void initTestCase() { surveillance::registraJanelas(); }

    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        unidade(*m_fx, QStringLiteral("Salto"));
        m_msgs = std::make_unique<ui::ScriptedMessages>();
        QVERIFY(unidadeAtual());
    }

    void cleanup() { encerra(); }

    void openFromTheMenu()
    {
        menu(*m_fx);
        for (const auto& [item, classe] : {std::pair{"agendamentosVisa", "TVisaAgendamento"}, {"denuncias", "TVisaReclamacoes"}}) {
            test::trigger(core::F_Menu, QString::fromLatin1(item));
            test::trigger(core::F_Menu, QString::fromLatin1(item));
            const QList<QWidget*> ws = test::windowsOf(QString::fromLatin1(classe));
            QCOMPARE(ws.size(), 1);
            QVERIFY(ws.first()->isVisible());
        }
        QCOMPARE(test::windowsOf(QStringLiteral("TVisaAgendamento")).first()->windowTitle(),
                 QStringLiteral("Agendamentos (Vigilância Sanitária)"));
        QCOMPARE(test::windowsOf(QStringLiteral("TVisaReclamacoes")).first()->windowTitle(),
                 QStringLiteral("Atendimento de Reclamações (Vigilância Sanitária)"));
        core::F_Menu = nullptr;
    }

    // The period runs from a month before the opening day to that day, both
    // included; from 31 March it starts on the last day of February.
    void defaultPeriodFromTheOpeningDay_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QString>("inicial");
        for (const char* c : {"TVisaAgendamento", "TVisaReclamacoes"}) {
            const QString k = QString::fromLatin1(c);
            QTest::addRow("%s bissexto", c) << k << QDate(2024, 3, 31) << QStringLiteral("29/02/2024");
            QTest::addRow("%s comum", c) << k << QDate(2023, 3, 31) << QStringLiteral("28/02/2023");
            QTest::addRow("%s virada", c) << k << QDate(2024, 1, 15) << QStringLiteral("15/12/2023");
        }
    }

    void defaultPeriodFromTheOpeningDay()
    {
        QFETCH(QString, classe);
        QFETCH(QDate, hoje);
        QFETCH(QString, inicial);
        const QDate ini = QDate::fromString(inicial, QStringLiteral("dd/MM/yyyy"));
        insere(classe, 1, ini.addDays(-1));
        insere(classe, 2, ini);
        insere(classe, 3, hoje);
        insere(classe, 4, hoje.addDays(1));
        system::setFixedNow(QDateTime(hoje, QTime(8, 0)));
        JanelaPeriodo* w = abre(classe);
        QVERIFY(w);
        QCOMPARE(w->dataInicial->text(), inicial);
        QCOMPARE(w->dataFinal->text(), hoje.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(coluna(w->dataSet(), "SEQUENCIAL"), (QStringList{"2", "3"}));
        QVERIFY(!w->linhaRegistro.grava->isEnabled() && !w->linhaRegistro.cancela->isEnabled());
    }

    // A new row on either end of the period is listed without a word; one
    // outside it is saved, announced and not listed.
    void newRowsInsideAndOutsideThePeriod_data() { classes(); }
    void newRowsInsideAndOutsideThePeriod()
    {
        QFETCH(QString, classe);
        JanelaPeriodo* w = abre(classe);  // 05/02/2024 to 05/03/2024
        QVERIFY(w);
        novo(w, QStringLiteral("05022024"));
        novo(w, QStringLiteral("05032024"));
        QVERIFY(m_msgs->texts().isEmpty());
        QCOMPARE(coluna(w->dataSet(), "DATA"), (QStringList{"05/02/2024", "05/03/2024"}));

        novo(w, QStringLiteral("06032024"));
        QCOMPARE(m_msgs->texts(), QStringList{kFora});
        novo(w, QStringLiteral("04022024"));
        QCOMPARE(m_msgs->texts(), (QStringList{kFora, kFora}));
        QCOMPARE(conta(classe), 4);
        QCOMPARE(coluna(w->dataSet(), "DATA"), (QStringList{"05/02/2024", "05/03/2024"}));

        // An edited row moved out of the period: saved, no word, still listed.
        m_msgs->clear();
        QVERIFY(w->dataSet()->locate(QStringLiteral("DATA"), QDate(2024, 2, 5)));
        test::typeText(w, QStringLiteral("data"), QStringLiteral("01012020"));
        test::click(w, QStringLiteral("BtnGrava"));
        QVERIFY(m_msgs->texts().isEmpty());
        QCOMPARE(coluna(w->dataSet(), "DATA"), (QStringList{"01/01/2020", "05/03/2024"}));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DATA = '2020-01-01'").arg(tabela(classe)))
                     .toInt(),
                 1);
    }

    // Without its date, an impossible date, a period that is no date: clear
    // messages and nothing saved.
    void badInput_data() { classes(); }
    void badInput()
    {
        QFETCH(QString, classe);
        JanelaPeriodo* w = abre(classe);
        QVERIFY(w);
        test::click(w, QStringLiteral("BtnNovo"));
        test::click(w, QStringLiteral("BtnGrava"));
        QCOMPARE(m_msgs->texts(), QStringList{"O campo 'Data' deve ser preenchido."});
        QVERIFY(w->dataSet()->isEditing());
        m_msgs->clear();
        test::typeText(w, QStringLiteral("data"), QStringLiteral("31022024"));
        test::click(w, QStringLiteral("BtnGrava"));
        QCOMPARE(m_msgs->texts().size(), 1);
        QVERIFY(m_msgs->last().contains(QStringLiteral("não é uma data válida")));
        QVERIFY(w->dataSet()->isEditing());
        test::typeText(w, QStringLiteral("data"), QString());  // the box keeps the focus until it holds a date
        test::click(w, QStringLiteral("BtnCancela"));
        QVERIFY(!w->dataSet()->isEditing());
        QCOMPARE(conta(classe), 0);

        m_msgs->clear();
        insere(classe, 7, QDate(2024, 3, 1));
        test::click(w, QStringLiteral("executarPesquisa"));
        test::typeText(w, QStringLiteral("dataFinal"), QStringLiteral("32132024"));
        test::click(w, QStringLiteral("executarPesquisa"));
        QCOMPARE(m_msgs->texts().join(QLatin1Char('|')), QStringLiteral("'32/13/2024' não é uma data válida"));
        // The list keeps the rows of the last period searched, and the
        // window's buttons work on it (no closed list behind them).
        QVERIFY(w->dataSet()->isActive());
        QCOMPARE(coluna(w->dataSet(), "SEQUENCIAL"), QStringList{"7"});
        m_msgs->clear();
        test::click(w, QStringLiteral("BtnNovo"));
        QVERIFY(m_msgs->texts().isEmpty());
        test::click(w, QStringLiteral("BtnCancela"));
        test::typeText(w, QStringLiteral("dataFinal"), QStringLiteral("05032024"));
        test::click(w, QStringLiteral("executarPesquisa"));
        QVERIFY(w->dataSet()->isActive());
    }

    // A period that is no period (its end before its start, an impossible
    // date) is told before anything else, as the report windows tell it:
    // "Executar a Pesquisa" keeps the list of the last period searched, and
    // a new row is not saved, no word about the period it would fall out
    // of, the row kept as typed; once the period is mended it saves.
    void periodThatIsNoPeriodFirst_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QString>("erro");
        for (const char* c : {"TVisaAgendamento", "TVisaReclamacoes"}) {
            const QString k = QString::fromLatin1(c);
            QTest::addRow("%s invertido", c) << k << "31122026" << "01122026" << kPeriodoInvertido;
            QTest::addRow("%s data impossível", c) << k << "31022024" << "05032024"
                                                   << "'31/02/2024' não é uma data válida";
        }
    }
    void periodThatIsNoPeriodFirst()
    {
        QFETCH(QString, classe);
        QFETCH(QString, inicial);
        QFETCH(QString, final);
        QFETCH(QString, erro);
        insere(classe, 7, QDate(2024, 3, 1));
        JanelaPeriodo* w = abre(classe);  // 05/02/2024 to 05/03/2024
        QVERIFY(w);
        test::typeText(w, QStringLiteral("dataInicial"), inicial);
        test::typeText(w, QStringLiteral("dataFinal"), final);
        test::click(w, QStringLiteral("executarPesquisa"));
        QCOMPARE(m_msgs->texts(), QStringList{erro});
        QCOMPARE(m_msgs->shown().last().kind, ui::MsgKind::Error);
        QCOMPARE(coluna(w->dataSet(), "SEQUENCIAL"), QStringList{"7"});

        m_msgs->clear();
        test::click(w, QStringLiteral("BtnNovo"));
        test::typeText(w, QStringLiteral("data"), QStringLiteral("01012025"));
        test::click(w, QStringLiteral("BtnGrava"));
        QCOMPARE(m_msgs->texts(), QStringList{erro});
        QCOMPARE(conta(classe), 1);
        QCOMPARE(w->dataSet()->state(), dataset::DataSetState::Insert);
        QCOMPARE(w->dataSet()->fieldByName(QStringLiteral("DATA"))->asDate(), QDate(2025, 1, 1));
        QVERIFY(w->linhaRegistro.grava->isEnabled());

        m_msgs->clear();
        test::typeText(w, QStringLiteral("dataInicial"), QStringLiteral("01122024"));
        test::typeText(w, QStringLiteral("dataFinal"), QStringLiteral("31122026"));
        test::click(w, QStringLiteral("BtnGrava"));
        QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join(QLatin1Char('|'))));
        QCOMPARE(conta(classe), 2);
        QCOMPARE(coluna(w->dataSet(), "DATA"), QStringList{"01/01/2025"});
    }

    // "Executar a Pesquisa" with a change being typed asks first: Yes saves
    // it, No drops it, Esc (or the close box) keeps it pending and the list
    // as it was; then closing with Esc keeps the window open.
    void searchAsksToSave_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<int>("resposta");  // -1: Esc
        QTest::addColumn<int>("gravados");
        QTest::addColumn<bool>("pendente");
        for (const char* c : {"TVisaAgendamento", "TVisaReclamacoes"}) {
            const QString k = QString::fromLatin1(c);
            QTest::addRow("%s Sim", c) << k << int(ui::MbYes) << 1 << false;
            QTest::addRow("%s Não", c) << k << int(ui::MbNo) << 0 << false;
            QTest::addRow("%s Esc", c) << k << -1 << 0 << true;
        }
    }

    void searchAsksToSave()
    {
        QFETCH(QString, classe);
        QFETCH(int, resposta);
        QFETCH(int, gravados);
        QFETCH(bool, pendente);
        insere(classe, 7, QDate(2024, 3, 1));
        JanelaPeriodo* w = abre(classe);
        QVERIFY(w);
        test::click(w, QStringLiteral("BtnNovo"));
        test::typeText(w, QStringLiteral("data"), QStringLiteral("02032024"));
        if (resposta < 0) m_msgs->answerEscape();
        else m_msgs->answer(resposta);
        test::click(w, QStringLiteral("executarPesquisa"));
        QCOMPARE(m_msgs->texts(), QStringList{"Deseja salvar as alterações?"});
        QCOMPARE(conta(classe), 1 + gravados);
        QCOMPARE(w->dataSet()->isEditing(), pendente);
        QCOMPARE(w->linhaRegistro.grava->isEnabled(), pendente);
        if (pendente) {
            // Nothing typed was lost: saved now, it is there.
            QCOMPARE(w->dataSet()->fieldByName(QStringLiteral("DATA"))->asDate(), QDate(2024, 3, 2));
            m_msgs->clear();
            m_msgs->answerEscape();
            w->close();
            QCOMPARE(m_msgs->texts(), QStringList{"Deseja salvar as alterações?"});
            QVERIFY(w->isVisible());
            QVERIFY(w->dataSet()->isEditing());
            test::click(w, QStringLiteral("BtnGrava"));
            QCOMPARE(conta(classe), 2);
        } else {
            QCOMPARE(coluna(w->dataSet(), "SEQUENCIAL").size(), 1 + gravados);
        }
    }

    // An impossible date typed in the record never holds the user in its
    // box: "&Cancela" drops it at once, and "&Fechar" asks about the change
    // (Yes tells why it cannot be saved and keeps the window, No closes).
    void impossibleDateNeverTraps_data() { classes(); }
    void impossibleDateNeverTraps()
    {
        QFETCH(QString, classe);
        JanelaPeriodo* w = abre(classe);
        QVERIFY(w);
        test::click(w, QStringLiteral("BtnNovo"));
        test::typeText(w, QStringLiteral("data"), QStringLiteral("31022024"));
        test::click(w, QStringLiteral("BtnCancela"));
        QCOMPARE(m_msgs->texts(), QStringList());
        QVERIFY(!w->dataSet()->isEditing());

        // Alt+G ("&Grava") tells it once, though the box takes the focus
        // as a real one does; the row stays as typed.
        test::click(w, QStringLiteral("BtnNovo"));
        test::typeText(w, QStringLiteral("data"), QStringLiteral("31022024"));
        m_msgs->setTakesFocus(true);
        test::pressKey(test::find<QWidget>(w, QStringLiteral("data")), Qt::Key_G, Qt::AltModifier);
        QCOMPARE(m_msgs->texts(), QStringList{"'31/02/2024' não é uma data válida"});
        QVERIFY(w->dataSet()->isEditing());
        m_msgs->setTakesFocus(false);
        m_msgs->clear();
        test::click(w, QStringLiteral("BtnCancela"));
        QVERIFY(!w->dataSet()->isEditing());

        test::click(w, QStringLiteral("BtnNovo"));
        test::typeText(w, QStringLiteral("data"), QStringLiteral("31022024"));
        m_msgs->answer(ui::MbYes);
        test::click(w, QStringLiteral("fechar"));
        QCOMPARE(m_msgs->texts().size(), 2);
        QCOMPARE(m_msgs->texts().first(), QStringLiteral("Deseja salvar as alterações?"));
        QVERIFY2(m_msgs->last().contains(QStringLiteral("não é uma data válida")), qPrintable(m_msgs->last()));
        QVERIFY(w->isVisible());
        QVERIFY(w->dataSet()->isEditing());

        m_msgs->clear();
        m_msgs->answer(ui::MbNo);
        test::click(w, QStringLiteral("fechar"));
        QCOMPARE(m_msgs->texts(), QStringList{"Deseja salvar as alterações?"});
        test::CoreFixture::flushDeletes();
        QVERIFY(!test::windowsOf(classe).size());
        QCOMPARE(conta(classe), 0);
    }

    // Closing with a change pending: Yes saves it (and says when it will not
    // be listed), No drops it.
    void closingAsks_data() { classes(); }
    void closingAsks()
    {
        QFETCH(QString, classe);
        JanelaPeriodo* w = abre(classe);
        QVERIFY(w);
        test::click(w, QStringLiteral("BtnNovo"));
        test::typeText(w, QStringLiteral("data"), QStringLiteral("01032024"));
        m_msgs->answer(ui::MbYes);
        w->close();
        test::CoreFixture::flushDeletes();
        QCOMPARE(m_msgs->texts(), QStringList{"Deseja salvar as alterações?"});
        QCOMPARE(conta(classe), 1);
        QVERIFY(!test::windowsOf(classe).size());

        w = abre(classe);
        test::click(w, QStringLiteral("BtnNovo"));
        test::typeText(w, QStringLiteral("data"), QStringLiteral("02032024"));
        m_msgs->answer(ui::MbNo);
        w->close();
        QCOMPARE(conta(classe), 1);
    }

    // The complaint form: a box is black exactly for "Y" ("y", "N", empty or
    // never touched print white); the second of two prints shows only its
    // own complaint.
    void complaintBoxes()
    {
        const QString ins = QStringLiteral(
            "INSERT INTO VISARECLAMACOES (SEQUENCIAL, DATA, NOMERECLAMANTE, ATENDIMENTOQUEIXA, VACINACAOCANINAFELINA, "
            "VISTORIASANITARIA, RENOVACAOALVARA, ROTINA, ENCAMINHADO, ENCAMINHADOA, MEMORANDO, MEMORANDONUM, "
            "MOTIVOQUEIXA, FISCAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        m_fx->exec(ins, {1, QDate(2024, 3, 1), QStringLiteral("JOANA D'ARC"), QStringLiteral("Y"), QStringLiteral("y"),
                         QStringLiteral("N"), QString(), QVariant(), QStringLiteral("Y"), QStringLiteral("Procon"),
                         QStringLiteral("Y"), QStringLiteral("123/2024"), QStringLiteral("Lixo na calçada."),
                         QStringLiteral("Rui")});
        m_fx->exec(ins, {2, QDate(2024, 3, 2), QStringLiteral("ANTÔNIO"), QStringLiteral("N"), QStringLiteral("Y"),
                         QVariant(), QVariant(), QStringLiteral("Y"), QStringLiteral("N"), QVariant(), QVariant(),
                         QVariant(), QVariant(), QVariant()});
        auto* w = qobject_cast<surveillance::TVisaReclamacoes*>(abre(QStringLiteral("TVisaReclamacoes")));
        QVERIFY(w);
        test::ScriptedModals modals;
        QList<Document> docs;
        modals.on(QStringLiteral("PreviewWindow"),
                  [&](QDialog& d) { docs << qobject_cast<report::PreviewWindow*>(&d)->document(); });
        QVERIFY(w->dataSet()->locate(QStringLiteral("SEQUENCIAL"), 1));
        test::click(w, QStringLiteral("imprimirReclamacao"));
        QVERIFY(w->dataSet()->locate(QStringLiteral("SEQUENCIAL"), 2));
        test::click(w, QStringLiteral("imprimirReclamacao"));
        QCOMPARE(docs.size(), 2);

        QMap<QString, QString> c = caixas(docs[0]);
        QCOMPARE(c.size(), 15);
        QCOMPARE(c.value("QRAtendimento"), "preta");
        QCOMPARE(c.value("QRVascinacaoCanina"), "branca");  // "y"
        QCOMPARE(c.value("QRVistoriaSanitaria"), "branca");  // "N"
        QCOMPARE(c.value("QRRenovacaoAlvara"), "branca");    // ""
        QCOMPARE(c.value("QRRotina"), "branca");             // never touched
        QCOMPARE(c.value("QREncaminhadoa"), "preta");
        QCOMPARE(c.value("QRMemorando"), "preta");
        QCOMPARE(textoDe(docs[0], "QRDBTextEncaminhadoa"), QStringLiteral("Procon"));
        QCOMPARE(textoDe(docs[0], "QRDBTextMemorandoNum"), QStringLiteral("123/2024"));
        QCOMPARE(textoDe(docs[0], "Linha2"), QStringLiteral("Salto"));
        QCOMPARE(textoDe(docs[0], "MOTIVOQUEIXA"), QStringLiteral("Lixo na calçada."));

        c = caixas(docs[1]);
        QCOMPARE(c.value("QRAtendimento"), "branca");
        QCOMPARE(c.value("QRVascinacaoCanina"), "preta");
        QCOMPARE(c.value("QRRotina"), "preta");
        QCOMPARE(c.value("QREncaminhadoa"), "branca");
        QCOMPARE(c.value("QRMemorando"), "branca");
        QCOMPARE(textoDe(docs[1], "QRDBTextEncaminhadoa"), QString());
        QCOMPARE(textoDe(docs[1], "MOTIVOQUEIXA"), QString());
        QStringList nomes;
        for (const report::Page& p : docs[1].pages)
            for (const report::PageItem& it : p.items) nomes << it.text;
        QVERIFY(nomes.contains(QStringLiteral("ANTÔNIO")));
        QVERIFY(!nomes.contains(QStringLiteral("JOANA D'ARC")));
        QVERIFY(!nomes.contains(QStringLiteral("Rui")));
    }

    // MarcaCaixa on its own, over the values a flag may hold.
    void marcaCaixa_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("preta");
        QTest::newRow("Y") << QVariant(QStringLiteral("Y")) << true;
        QTest::newRow("y") << QVariant(QStringLiteral("y")) << false;
        QTest::newRow("N") << QVariant(QStringLiteral("N")) << false;
        QTest::newRow("vazio") << QVariant(QString()) << false;
        QTest::newRow("nulo") << QVariant() << false;
        QTest::newRow("Y com espaço") << QVariant(QStringLiteral("Y ")) << false;
    }
    void marcaCaixa()
    {
        QFETCH(QVariant, valor);
        QFETCH(bool, preta);
        report::Shape caixa;
        caixa.fill = QColor(Qt::red);
        surveillance::MarcaCaixa(valor, caixa);
        QCOMPARE(caixa.fill, preta ? QColor(Qt::black) : QColor(Qt::white));
    }

    // The check boxes store "Y" and "N"; a new complaint shows page 0.
    void complaintFlagsFromTheWindow()
    {
        auto* w = qobject_cast<surveillance::TVisaReclamacoes*>(abre(QStringLiteral("TVisaReclamacoes")));
        QVERIFY(w);
        w->abas->setActivePage(3);
        test::click(w, QStringLiteral("BtnNovo"));
        QCOMPARE(w->abas->currentIndex(), 0);
        test::typeText(w, QStringLiteral("data"), QStringLiteral("04032024"));
        test::click(w, QStringLiteral("atendimentoQueixa"));
        test::click(w, QStringLiteral("vacinacaoCaninaFelina"));
        test::click(w, QStringLiteral("vacinacaoCaninaFelina"));
        test::click(w, QStringLiteral("BtnGrava"));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT ATENDIMENTOQUEIXA || VACINACAOCANINAFELINA || "
                                             "COALESCE(ROTINA, '-') FROM VISARECLAMACOES"))
                     .toString(),
                 QStringLiteral("YN-"));
    }

    // One page of the complaint form printed to PDF (VITARO_PRINT_PDF_DIR
    // keeps it) and read back.
    void complaintPrintsToPdf()
    {
        m_fx->exec(QStringLiteral("INSERT INTO VISARECLAMACOES (SEQUENCIAL, DATA, NOMERECLAMANTE, ATENDIMENTOQUEIXA, "
                                  "ESTABELECIMENTO, VERIFICACAO, ENCAMINHADO, ENCAMINHADOA) VALUES (1, '2024-03-01', "
                                  "'JOANA D''ARC', 'Y', 'BAR DO ZÉ', 'Constatado acúmulo de lixo.', 'Y', 'Procon')"));
        const QByteArray pasta = qgetenv("VITARO_PRINT_PDF_DIR");
        QTemporaryDir tmp;
        report::PdfFolderPrinter pdf(pasta.isEmpty() ? tmp.path() : QString::fromLocal8Bit(pasta));
        JanelaPeriodo* w = abre(QStringLiteral("TVisaReclamacoes"));
        QVERIFY(w);
        test::ScriptedModals modals;
        modals.on(QStringLiteral("PreviewWindow"), [](QDialog& d) { test::click(&d, QStringLiteral("Imprimir")); });
        test::click(w, QStringLiteral("imprimirReclamacao"));
        QCOMPARE(pdf.jobs(), 1);
        const QString texto = test::textoDoPdf(pdf.files[0]);
        QVERIFY2(texto.contains(QStringLiteral("Atendimento de Reclamações")), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("JOANA D'ARC")));
        QVERIFY(texto.contains(QStringLiteral("Constatado acúmulo de lixo.")));
    }
};

VITARO_UI_TEST_MAIN(TstVisaPeriodo)
#include "tst_visaperiodo.moc"
