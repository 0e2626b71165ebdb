// Consumables against a real database of two sites, locally and through
// the application server: the catalogue with its stock at
// the workstation's site, entries through the dialog, requisitions refused
// above the stock (one thousandth is enough) and one racing another on the
// last units, and the flow report of a period per material.

#include "tests/core/Impressos.h"
#include "tests/fixtures/CoreFixture.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DataControls.h"
#include "pharmacy/FMatConsumo.h"
#include "pharmacy/FRequisicao.h"
#include "pharmacy/FRelFluxoMC.h"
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

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace vitaro;
using report::Document;

namespace {

const auto textos = test::textsOf;

}  // namespace

class TstConsumo : public QObject, test::WindowSuite {
    Q_OBJECT

    // The stock of a material at a site, in thousandths.
    qint64 estoque(int material, int unidade)
    {
        firebird::Attachment& att = m_db->attachment();
        const auto r = test::ledger::query(att, QStringLiteral("SELECT COALESCE(SUM(ENTRADA - SAIDA), 0) FROM "
                                                                "FLUXOMATCONSUMO WHERE MATERIAL = ? AND CODIGOUNIDADE = ?"),
                                           {material, unidade});
        return test::ledger::milli(r[0][0]);
    }
    int movimentos()
    {
        firebird::Attachment& att = m_db->attachment();
        return test::ledger::query(att, QStringLiteral("SELECT COUNT(*) FROM FLUXOMATCONSUMO"))[0][0].toInt();
    }
    void entrada(int material, double qtd, const QDate& data, int unidade)
    {
        firebird::Attachment& att = m_db->attachment();
        const auto r = test::ledger::entMat(att, material, qtd, data, unidade);
        QVERIFY2(r.ok, qPrintable(r.error));
    }

    void workstation(bool remoto)
    {
        test::CoreFixture::closeAllWindows();
        core::F_Menu = nullptr;
        m_estacao.abre(*m_db, remoto);
        test::menuPrincipal();
    }
    // An entry through the catalogue's dialog, as typed. One that is
    // refused keeps the dialog open: what its three boxes then show and
    // the control holding the focus are returned (nothing when it closed),
    // and `caixa` is typed over with `corrige` and the entry made again
    // from the same dialog, else the dialog is cancelled.
    QStringList lancaEntrada(pharmacy::TMatConsumo* w, const QString& data, const QString& nota, const QString& qtd,
                             const QString& caixa = {}, const QString& corrige = {})
    {
        QStringList ficou;
        test::ScriptedModals modals;
        modals.on(QStringLiteral("EntMatConsumo"), [&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Lançamento das Entradas"));
            if (!data.isNull()) test::typeText(&d, QStringLiteral("dataEntrada"), data);
            if (!nota.isNull()) test::typeText(&d, QStringLiteral("notaFiscal"), nota);
            test::typeText(&d, QStringLiteral("quantidade"), qtd);
            test::click(&d, QStringLiteral("lancarEntrada"));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            if (!d.isVisible()) return;
            ficou << test::find<ui::MaskEdit>(&d, QStringLiteral("dataEntrada"))->text()
                  << test::find<QLineEdit>(&d, QStringLiteral("notaFiscal"))->text()
                  << test::find<ui::NumberEdit>(&d, QStringLiteral("quantidade"))->typedText()
                  << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
            if (caixa.isEmpty()) {
                test::click(&d, QStringLiteral("cancelarEntrada"));
                return;
            }
            test::typeText(&d, caixa, corrige);
            test::click(&d, QStringLiteral("lancarEntrada"));
        });
        test::click(w->entradaEstoque);
        [&] {
            QCOMPARE(modals.shown(), QStringList{QStringLiteral("TEntMatConsumo")});
            QCOMPARE(modals.results(), QVector<int>{ficou.isEmpty() || !caixa.isEmpty() ? ui::MrOk : ui::MrCancel});
        }();
        return ficou;
    }
    void requisita(pharmacy::TRequisicao* r, const QString& qtd)
    {
        test::typeText(r->quantidade, qtd);
        test::click(r->gravarRequisicao);
    }

private slots:
    void initTestCase() { pharmacy::registraJanelas(); }

    void init()
    {
        QVERIFY2(novoBanco(QDateTime(QDate(2024, 3, 20), QTime(10, 0))), qPrintable(m_db->errorString()));
        exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE) VALUES (1, 'Posto Central', 'UBS CENTRAL')"));
        exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE) VALUES (2, 'Posto Norte', 'UBS NORTE')"));
        exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (1, 'ANA', 'x')"));
        exec(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (1, 'CURATIVOS')"));
        exec(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (1, 'MEDLAB')"));
        m_msgs = std::make_unique<ui::ScriptedMessages>();
        workstation(false);
    }

    void cleanup()
    {
        encerra();
    }

    // From an empty catalogue: "Entrada no Estoque" waits for a material;
    // a new one starts without stock; an entry through the dialog shows in
    // the stock of the site, a wrong date records nothing. Locally and
    // through the application server.
    void catalogueAndEntries_data() { test::Estacao::localERemoto(); }
    void catalogueAndEntries()
    {
        QFETCH(bool, remoto);
        if (remoto) workstation(true);
        auto* w = test::abreUnicaDoMenu<pharmacy::TMatConsumo>("materiaisConsumo", "TMatConsumo");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Materiais de Consumo"));
        QVERIFY(!w->entradaEstoque->isEnabled());
        test::click(w, QStringLiteral("BtNovo"));
        test::typeText(w, QStringLiteral("nome"), QStringLiteral("GAZE ESTÉRIL"));
        test::typeText(w, QStringLiteral("unidade"), QStringLiteral("PCT"));
        // "Valor" is money, as the medicines' is: typed plain, shown as R$.
        test::typeText(w, QStringLiteral("valor"), QStringLiteral("4,2"));
        test::click(w, QStringLiteral("BtGrava"));
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(test::find<QLineEdit>(w, QStringLiteral("valor"))->text(), QStringLiteral("R$ 4,20"));
        QVERIFY(w->entradaEstoque->isEnabled());
        firebird::Attachment& att = m_db->attachment();
        const auto r = test::ledger::query(att, QStringLiteral("SELECT CODIGO, NOME, ESTOQUEATUAL, CUSTO FROM MATERIALDECONSUMO"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][1].toString(), QStringLiteral("GAZE ESTÉRIL"));
        QCOMPARE(test::ledger::milli(r[0][3]), 4200);
        QCOMPARE(test::ledger::milli(r[0][2]), 0);
        const int codigo = r[0][0].toInt();
        QCOMPARE(w->dataSet()->fieldByName(QStringLiteral("CODIGO"))->asInteger(), codigo);
        QCOMPARE(w->quantidadeEstoque->text(), QString());

        lancaEntrada(w, QString(), QString(), QStringLiteral("10,5"));
        QCOMPARE(m_msgs->texts(), QStringList{"Entrada cadastrada com sucesso !!!"});
        QCOMPARE(w->quantidadeEstoque->text(), QStringLiteral("10,500"));
        QCOMPARE(estoque(codigo, 1), 10500);
        {
            const auto e = test::ledger::query(att, QStringLiteral("SELECT DATA, NOTAFISCAL, OPERADOR, UNIDADE FROM "
                                                                    "FLUXOMATCONSUMO"));
            QCOMPARE(e[0][0].toDate(), QDate(2024, 3, 20));
            QCOMPARE(e[0][1].toInt(), 0);
            QCOMPARE(e[0][2].toString(), QStringLiteral("ANA"));
            QCOMPARE(e[0][3].toString(), QStringLiteral("Posto Central"));
        }
        // Wrong values are told and record nothing; the dialog stays open
        // with what was typed and the focus in the box to correct.
        struct Errado {
            const char *data, *nota, *qtd, *mensagem, *caixa;
        };
        for (const Errado& e : {Errado{"31/02/2024", "1", "2", "'31/02/2024' não é uma data válida", "dataEntrada"},
                                Errado{"01/01/0001", "1", "2",
                                       "'01/01/0001' não é uma data válida: digite uma data a partir de 01/01/1900.",
                                       "dataEntrada"},
                                Errado{"01/03/2024", "x", "2", "'x' não é um valor inteiro válido", "notaFiscal"},
                                Errado{"01/03/2024", "1", "0", "A quantidade deve ser maior que zero.", "quantidade"},
                                Errado{"01/03/2024", "1", "-50", "A quantidade -50 não é válida: deve ser maior que zero.",
                                       "quantidade"}}) {
            m_msgs->clear();
            const QStringList ficou = lancaEntrada(w, QString::fromLatin1(e.data), QString::fromLatin1(e.nota),
                                                   QString::fromLatin1(e.qtd));
            QCOMPARE(m_msgs->texts(), QStringList{QString::fromUtf8(e.mensagem)});
            QCOMPARE(ficou, (QStringList{QString::fromLatin1(e.data), QString::fromLatin1(e.nota),
                                         QString::fromLatin1(e.qtd), QString::fromLatin1(e.caixa)}));
        }
        QCOMPARE(movimentos(), 1);
        // Corrected in the same dialog, the entry is recorded as typed.
        m_msgs->clear();
        const QStringList ficou = lancaEntrada(w, QStringLiteral("01/01/0001"), QStringLiteral("4711"), QStringLiteral("2"),
                                               QStringLiteral("dataEntrada"), QStringLiteral("01/03/2024"));
        QCOMPARE(ficou.value(3), QStringLiteral("dataEntrada"));
        QCOMPARE(m_msgs->texts(), (QStringList{"'01/01/0001' não é uma data válida: digite uma data a partir de 01/01/1900.",
                                               "Entrada cadastrada com sucesso !!!"}));
        QCOMPARE(w->quantidadeEstoque->text(), QStringLiteral("12,500"));
        {
            const auto e = test::ledger::query(att, QStringLiteral("SELECT DATA, NOTAFISCAL FROM FLUXOMATCONSUMO "
                                                                    "WHERE NOTAFISCAL = 4711"));
            QCOMPARE(e.size(), 1);
            QCOMPARE(e[0][0].toDate(), QDate(2024, 3, 1));
        }
    }

    // A requisition above the site's stock, by one thousandth, is refused
    // before anything is called; exactly the stock is accepted, with a beep,
    // and the stock shown in both windows follows. Locally and through the
    // application server.
    void requisitionAgainstStock_data() { test::Estacao::localERemoto(); }
    void requisitionAgainstStock()
    {
        QFETCH(bool, remoto);
        exec(QStringLiteral("INSERT INTO MATERIALDECONSUMO (CODIGO, NOME, ESTOQUEATUAL) VALUES (1, 'LUVA', 0)"));
        exec(QStringLiteral("INSERT INTO MATERIALDECONSUMO (CODIGO, NOME, ESTOQUEATUAL) VALUES (2, 'ALGODÃO', 0)"));
        entrada(1, 5, QDate(2024, 3, 1), 1);
        entrada(2, 3, QDate(2024, 3, 1), 1);
        entrada(1, 100, QDate(2024, 3, 1), 2);
        if (remoto) workstation(true);
        auto* cat = test::abreUnicaDoMenu<pharmacy::TMatConsumo>("materiaisConsumo", "TMatConsumo");
        QVERIFY(cat);
        QVERIFY(cat->dataSet()->locate(QStringLiteral("CODIGO"), 1));
        QCOMPARE(cat->quantidadeEstoque->text(), QStringLiteral("5,000"));
        auto* r = test::abreUnicaDoMenu<pharmacy::TRequisicao>("requisicaoMateriaisConsumo", "TRequisicao");
        QVERIFY(r);
        QCOMPARE(r->windowTitle(), QStringLiteral("Requisição de Material de Consumo"));
        // By name: ALGODÃO first, current until another is chosen; the box
        // shows the material whose stock is shown.
        QCOMPARE(r->material->currentText(), QStringLiteral("ALGODÃO"));
        QCOMPARE(r->estoque->text(), QStringLiteral("3,000"));
        test::pick(r, QStringLiteral("material"), QStringLiteral("LUVA"));
        QCOMPARE(r->material->currentText(), QStringLiteral("LUVA"));
        QCOMPARE(r->estoque->text(), QStringLiteral("5,000"));
        ui::BeepCounter beeps;
        requisita(r, QStringLiteral("5,001"));
        QCOMPARE(m_msgs->texts(), QStringList{pharmacy::kExcedeEstoque});
        QCOMPARE(m_msgs->shown().first().kind, ui::MsgKind::Warning);
        QCOMPARE(estoque(1, 1), 5000);
        QCOMPARE(beeps.count(), 0);
        m_msgs->clear();
        requisita(r, QStringLiteral("5"));
        QCOMPARE(m_msgs->texts(), QStringList{"Requisição cadastrada com sucesso !!!"});
        QCOMPARE(beeps.count(), 1);
        QCOMPARE(estoque(1, 1), 0);
        QCOMPARE(estoque(1, 2), 100000);
        QCOMPARE(r->material->currentText(), QStringLiteral("LUVA"));
        QCOMPARE(r->estoque->text(), QStringLiteral("0,000"));
        QCOMPARE(cat->quantidadeEstoque->text(), QStringLiteral("0,000"));
        // An entry in the catalogue shows in the requisition window.
        lancaEntrada(cat, QString(), QString(), QStringLiteral("1"));
        QCOMPARE(r->material->currentText(), QStringLiteral("LUVA"));
        QCOMPARE(r->estoque->text(), QStringLiteral("1,000"));
    }

    // The requisition window shows in its box the material whose stock it
    // shows, and takes that one: from the start, and when the list is read
    // again without the material chosen (gone from the site's list). A site
    // without materials shows neither.
    void requisitionShowsTheMaterialItTakes()
    {
        auto* vazia = test::abreUnicaDoMenu<pharmacy::TRequisicao>("requisicaoMateriaisConsumo", "TRequisicao");
        QVERIFY(vazia);
        QCOMPARE(vazia->material->currentText(), QString());
        QCOMPARE(vazia->estoque->text(), QString());
        vazia->close();
        test::CoreFixture::flushDeletes();

        exec(QStringLiteral("INSERT INTO MATERIALDECONSUMO (CODIGO, NOME, ESTOQUEATUAL) VALUES (1, 'LUVA', 0)"));
        exec(QStringLiteral("INSERT INTO MATERIALDECONSUMO (CODIGO, NOME, ESTOQUEATUAL) VALUES (2, 'ALGODÃO', 0)"));
        entrada(1, 5, QDate(2024, 3, 1), 1);
        entrada(2, 3, QDate(2024, 3, 1), 1);
        auto* r = test::abreUnicaDoMenu<pharmacy::TRequisicao>("requisicaoMateriaisConsumo", "TRequisicao");
        QVERIFY(r);
        QCOMPARE(r->material->currentText(), QStringLiteral("ALGODÃO"));
        QCOMPARE(r->estoque->text(), QStringLiteral("3,000"));
        requisita(r, QStringLiteral("1"));
        QCOMPARE(m_msgs->texts(), QStringList{"Requisição cadastrada com sucesso !!!"});
        QCOMPARE(estoque(2, 1), 2000);
        QCOMPARE(estoque(1, 1), 5000);
        QCOMPARE(r->material->currentText(), QStringLiteral("ALGODÃO"));
        QCOMPARE(r->estoque->text(), QStringLiteral("2,000"));

        // The material chosen is gone from the site's list when it is read
        // again: the box follows the row whose stock is shown.
        test::pick(r, QStringLiteral("material"), QStringLiteral("LUVA"));
        exec(QStringLiteral("DELETE FROM FLUXOMATCONSUMO WHERE MATERIAL = 1"));
        r->atualiza();
        const QString mostrado = r->material->currentText();
        QCOMPARE(mostrado, QStringLiteral("ALGODÃO"));
        QCOMPARE(r->estoque->text(), QStringLiteral("2,000"));
    }

    // A quantity that is not above zero, in the entry dialog and in the
    // requisition: the message names what was typed (the box shows a
    // negative as "(50,000)" once the focus left it) and nothing is stored.
    void quantityNotAboveZero_data()
    {
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("mostrado");  // by the box once the focus left it
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("negative") << "-50" << "(50,000)" << "A quantidade -50 não é válida: deve ser maior que zero.";
        QTest::newRow("negative fraction") << "-0,5" << "(0,500)"
                                           << "A quantidade -0,5 não é válida: deve ser maior que zero.";
        QTest::newRow("zero") << "0" << "0,000" << "A quantidade deve ser maior que zero.";
    }
    void quantityNotAboveZero()
    {
        QFETCH(QString, qtd);
        QFETCH(QString, mostrado);
        QFETCH(QString, mensagem);
        exec(QStringLiteral("INSERT INTO MATERIALDECONSUMO (CODIGO, NOME, ESTOQUEATUAL) VALUES (1, 'LUVA', 0)"));
        entrada(1, 5, QDate(2024, 3, 1), 1);
        auto* cat = test::abreUnicaDoMenu<pharmacy::TMatConsumo>("materiaisConsumo", "TMatConsumo");
        QVERIFY(cat);
        QCOMPARE(lancaEntrada(cat, QString(), QString(), qtd).value(2), qtd);  // kept in the open dialog
        QCOMPARE(m_msgs->texts(), QStringList{mensagem});
        m_msgs->clear();
        auto* r = test::abreUnicaDoMenu<pharmacy::TRequisicao>("requisicaoMateriaisConsumo", "TRequisicao");
        QVERIFY(r);
        requisita(r, qtd);
        QCOMPARE(r->quantidade->text(), mostrado);
        QCOMPARE(m_msgs->texts(), QStringList{mensagem});
        QCOMPARE(movimentos(), 1);
        QCOMPARE(estoque(1, 1), 5000);
    }

    // Two workstations on the last units: the one whose list is stale is
    // refused by the database, nothing of it is written and the stock
    // never goes below zero.
    void requisitionRacingAnother()
    {
        exec(QStringLiteral("INSERT INTO MATERIALDECONSUMO (CODIGO, NOME, ESTOQUEATUAL) VALUES (1, 'LUVA', 0)"));
        entrada(1, 5, QDate(2024, 3, 1), 1);
        auto* r = test::abreUnicaDoMenu<pharmacy::TRequisicao>("requisicaoMateriaisConsumo", "TRequisicao");
        QCOMPARE(r->estoque->text(), QStringLiteral("5,000"));
        {
            firebird::Attachment& att = m_db->attachment();
            QVERIFY(test::ledger::requisicao(att, 1, 3, 1).ok);
        }
        const int antes = movimentos();
        requisita(r, QStringLiteral("5"));
        QCOMPARE(m_msgs->texts().size(), 1);
        QVERIFY2(m_msgs->texts().first().contains(pharmacy::kExcedeEstoque), qPrintable(m_msgs->texts().first()));
        QCOMPARE(movimentos(), antes);
        QCOMPARE(estoque(1, 1), 2000);
        // The list was read again: the stock shown is the real one.
        QCOMPARE(r->estoque->text(), QStringLiteral("2,000"));
        firebird::Attachment& att = m_db->attachment();
        QCOMPARE(test::ledger::ledgerProblems(att), QString());
    }

    // The flow of a period per material (groups on the name, captions in
    // each, its current stock at the end); with one site, the site's
    // movements and that site's stock. Locally and through the application
    // server.
    void flowReport_data() { test::Estacao::localERemoto(); }
    void flowReport()
    {
        QFETCH(bool, remoto);
        exec(QStringLiteral("INSERT INTO MATERIALDECONSUMO (CODIGO, NOME, ESTOQUEATUAL) VALUES (1, 'LUVA', 0)"));
        exec(QStringLiteral("INSERT INTO MATERIALDECONSUMO (CODIGO, NOME, ESTOQUEATUAL) VALUES (2, 'ALGODÃO', 0)"));
        exec(QStringLiteral("INSERT INTO MATERIALDECONSUMO (CODIGO, NOME, ESTOQUEATUAL) VALUES (3, 'GAZE', 0)"));
        entrada(1, 10, QDate(2024, 3, 2), 1);
        entrada(1, 7, QDate(2024, 3, 3), 2);
        entrada(2, 4, QDate(2024, 3, 4), 1);
        entrada(3, 9, QDate(2024, 1, 4), 1);  // out of the period
        exec(QStringLiteral("INSERT INTO FLUXOMATCONSUMO (MATERIAL, DATA, HORA, ENTRADA, SAIDA, OPERADOR, UNIDADE, "
                            "CODIGOUNIDADE) VALUES (1, '2024-03-15', '08:00', 0, 2.5, 'ANA', 'Posto Central', 1)"));
        if (remoto) workstation(true);
        auto* w = test::abreUnicaDoMenu<pharmacy::TRelFluxoMC>("fluxoMateriaisConsumo", "TRelFluxoMC");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Fluxo de Materiais de Consumo"));
        test::typeText(w, QStringLiteral("dataInicial"), QStringLiteral("01/03/2024"));
        // Printed to PDF (VITARO_PDF_KEEP_DIR keeps the file to be looked at).
        QTemporaryDir pdfs;
        const QByteArray destino = qgetenv("VITARO_PDF_KEEP_DIR");
        qputenv("VITARO_PRINT_PDF_DIR", destino.isEmpty() ? QFile::encodeName(pdfs.path()) : destino);
        auto imprime = [&] {
            Document doc;
            test::ScriptedModals modals;
            modals.on(QStringLiteral("PreviewWindow"), [&](QDialog& d) {
                doc = qobject_cast<report::PreviewWindow*>(&d)->document();
                test::click(&d, QStringLiteral("Imprimir"));
                test::click(&d, QStringLiteral("Fechar"));
            });
            test::click(w, QStringLiteral("imprimir"));
            return doc;
        };
        Document doc = imprime();
        QCOMPARE(textos(doc, QStringLiteral("Material")), (QStringList{"2 - ALGODÃO", "1 - LUVA"}));
        QCOMPARE(textos(doc, QStringLiteral("TituloDATA")).size(), 2);
        QCOMPARE(textos(doc, QStringLiteral("ENTRADA")), (QStringList{"4", "10", "7", "0"}));
        QCOMPARE(textos(doc, QStringLiteral("SAIDA")), (QStringList{"0", "0", "0", "2,5"}));
        QCOMPARE(textos(doc, QStringLiteral("ESTOQUEATUAL")), (QStringList{"4", "14,5"}));
        QCOMPARE(textos(doc, QStringLiteral("Subtitulo")), QStringList{"Período: De 01/03/2024 até 20/03/2024"});
        QCOMPARE(m_msgs->texts(), QStringList());
        // The other site only: its movement and its stock.
        test::click(w, QStringLiteral("porCodigo"));
        test::click(w, QStringLiteral("somenteUnidade"));
        test::pick(w, QStringLiteral("unidade"), QStringLiteral("Posto Norte"));
        doc = imprime();
        QCOMPARE(textos(doc, QStringLiteral("Material")), QStringList{"1 - LUVA"});
        QCOMPARE(textos(doc, QStringLiteral("ENTRADA")), QStringList{"7"});
        QCOMPARE(textos(doc, QStringLiteral("ESTOQUEATUAL")), QStringList{"7"});
        QCOMPARE(textos(doc, QStringLiteral("UNIDADE")), QStringList{"Posto Norte"});
        // A period that ends before it starts runs nothing.
        test::typeText(w, QStringLiteral("dataFinal"), QStringLiteral("01/02/2024"));
        test::ScriptedModals nenhum;
        test::click(w, QStringLiteral("imprimir"));
        QCOMPARE(nenhum.shown(), QStringList());
        QCOMPARE(m_msgs->texts().size(), 1);
        qunsetenv("VITARO_PRINT_PDF_DIR");
    }
};

VITARO_UI_TEST_MAIN(TstConsumo)
#include "tst_consumo.moc"
