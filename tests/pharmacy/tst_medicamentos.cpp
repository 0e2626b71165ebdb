// The medicine catalogue against a real database (and once through the
// application server): opening from the menu and the toolbar on the first
// ten medicines by name, the searches by code and by name with hostile
// text, the lots of the site or of every site earliest expiry first, lot
// entries with their dates and quantities checked before the call, lot
// removals with their question and reason for an administrator only, sent
// with the lot's own site, a removal racing a dispensing of the same lot,
// and the medicine record itself (lookups, saving, a refused delete).

#include "tests/fixtures/CoreFixture.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "tests/fixtures/Estacao.h"
#include "pharmacy/FCadEntLote.h"
#include "pharmacy/FCadMedicamentos.h"
#include "pharmacy/Farmacia.h"
#include "core/F_Menu.h"
#include "tests/db/LedgerSupport.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SearchFrame.h"
#include "platform/ui/TestSupport.h"
#include "data/Datacliente.h"
#include "tests/fixtures/WindowSuite.h"
#include "tests/fixtures/Menu.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>


using namespace vitaro;
using dataset::DataSet;
using pharmacy::TCadMedicamentos;

namespace {

const QString kNenhum = QStringLiteral("Nenhum medicamento com este nome !!!");
const QString kNada = QStringLiteral("Nada foi digitado para que seja feita a pesquisa !!!");
const QString kConfirmaLote = QStringLiteral("Confirma a exclusão?");
const QString kMotivoObrigatorio = QStringLiteral("É obrigatório o cadastro do motivo da exclusão!!!");

QList<qint64> quantidades(DataSet* ds)
{
    QList<qint64> out;
    const int c = ds->fieldByName(QStringLiteral("QUANTIDADE"))->index();
    for (int i = 0; i < ds->recordCount(); ++i) out << test::ledger::milli(ds->valueAt(i, c));
    return out;
}

QStringList coluna(DataSet* ds, const char* nome)
{
    QStringList out;
    if (!ds->isActive()) return out;
    const int c = ds->fieldByName(QString::fromLatin1(nome))->index();
    for (int i = 0; i < ds->recordCount(); ++i) out << ds->valueAt(i, c).toString();
    return out;
}

}  // namespace

class TstMedicamentos : public QObject, test::WindowSuite {
    Q_OBJECT

    TCadMedicamentos* w = nullptr;

    void digita(const char* controle, const char* texto)
    {
        test::typeText(test::findControl(w, QString::fromLatin1(controle)), QString::fromUtf8(texto));
    }

    QString snapshot() { return test::ledger::snapshot(*m_db); }
    QString ledger() { return test::ledger::ledgerProblems(*m_db); }
    void entradaDireta(const QString& lote, const QDate& validade, double quantidade, int medicamento, int unidade)
    {
        firebird::Attachment& att = m_db->attachment();
        const auto r = test::ledger::entrada(att, lote, QDate(2024, 1, 10), validade, quantidade, medicamento, unidade);
        QVERIFY2(r.ok, qPrintable(r.error));
    }

    // The workstation of site 1 with the user logged in, the catalogue
    // opened as the menu opens it.
    void workstation(bool remoto, int usuario)
    {
        test::CoreFixture::closeAllWindows();
        w = nullptr;
        m_estacao.abre(*m_db, remoto, usuario);
        w = qobject_cast<TCadMedicamentos*>(ui::FormManager::instance().open(QStringLiteral("TCadMedicamentos")));
        QVERIFY(w);
    }

    DataSet* lista() { return data::Datacliente->TBMedicamentos; }

    void pesquisa(const QString& texto, bool codigoAMao = false)
    {
        test::typeText(w->searchBox(), texto);
        if (codigoAMao) test::click(w->searchFrame()->codeRadio());
        test::pressKey(w->searchBox(), Qt::Key_Return);
    }
    // Shows the medicine (a search by its name).
    void mostra(const QString& nome)
    {
        pesquisa(nome);
        QVERIFY(lista()->locate(QStringLiteral("NOME"), nome));
    }
    QStringList lotes()
    {
        QStringList out;
        const QStringList l = coluna(w->QLotes, "LOTE"), u = coluna(w->QLotes, "UNIDADE");
        for (int i = 0; i < l.size(); ++i) out << l[i] + QLatin1Char('|') + u[i];
        return out;
    }
    // What a lot entry refused left in its dialog: the four boxes and the
    // control with the focus.
    struct Recusa {
        QStringList caixas;  // lot code, entry date, expiry, quantity as shown
        QString foco;        // objectName of the focused control
    };
    static QStringList caixasDoLote(QDialog& d)
    {
        return {test::find<QLineEdit>(&d, QStringLiteral("codigoLote"))->text(),
                test::find<ui::MaskEdit>(&d, QStringLiteral("dataEntrada"))->fullText(),
                test::find<ui::MaskEdit>(&d, QStringLiteral("validade"))->fullText(),
                test::find<QLineEdit>(&d, QStringLiteral("quantidade"))->text()};
    }
    // Types a lot entry into the dialog and presses "&Cadastrar".
    static void digitaLote(QDialog& d, const QString& lote, const QString& data, const QString& validade,
                           const QString& quantidade)
    {
        test::typeText(&d, QStringLiteral("codigoLote"), lote);
        test::typeText(&d, QStringLiteral("dataEntrada"), data);
        test::typeText(&d, QStringLiteral("validade"), validade);
        test::typeText(&d, QStringLiteral("quantidade"), quantidade);
        test::click(&d, QStringLiteral("cadastrar"));
    }
    // A lot entry typed and refused: the dialog stays open with what was
    // typed; `corrige` (box, text) is then typed over and the entry made
    // again from the same dialog, else the dialog is cancelled.
    Recusa entradaRecusada(const QString& lote, const QString& data, const QString& validade, const QString& quantidade,
                           const QString& caixaCorrigida = {}, const QString& corrige = {})
    {
        Recusa r;
        test::ScriptedModals modals;
        modals.on(QStringLiteral("CadEntLote"), [&](QDialog& d) {
            digitaLote(d, lote, data, validade, quantidade);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            if (!d.isVisible()) return;
            r.caixas = caixasDoLote(d);
            r.foco = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            if (caixaCorrigida.isEmpty()) {
                test::click(&d, QStringLiteral("cancelar"));
                return;
            }
            test::typeText(&d, caixaCorrigida, corrige);
            test::click(&d, QStringLiteral("cadastrar"));
        });
        test::click(w->cadastrarEntradaLote);
        return r;
    }
    // A lot entry through the dialog, as typed.
    void entrada(const QString& lote, const QString& data, const QString& validade, const QString& quantidade)
    {
        test::ScriptedModals modals;
        modals.on(QStringLiteral("CadEntLote"), [&](QDialog& d) { digitaLote(d, lote, data, validade, quantidade); });
        test::click(w->cadastrarEntradaLote);
        QCOMPARE(modals.shown(), QStringList{QStringLiteral("TCadEntLote")});
        QCOMPARE(modals.results(), QVector<int>{ui::MrOk});
    }
    // Removes the lot with that code from the grid with a reason.
    void remove(const QString& lote, const QString& motivo)
    {
        QVERIFY(w->QLotes->locate(QStringLiteral("LOTE"), lote));
        test::ScriptedModals modals;
        modals.on(QStringLiteral("MotivoExclusao"), [motivo](QDialog& d) {
            test::typeText(&d, QStringLiteral("motivo"), motivo);
            test::click(&d, QStringLiteral("cadastrarMotivo"));
        });
        m_msgs->answer(ui::MbYes);
        test::click(w->excluirLote);
    }

private slots:
    void initTestCase() { pharmacy::registraJanelas(); }

    void init()
    {
        QVERIFY2(novoBanco(QDateTime(QDate(2024, 3, 5), QTime(10, 0))), qPrintable(m_db->errorString()));
        exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE) VALUES (1, 'Posto Central', 'POSTO CENTRAL')"));
        exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE) VALUES (2, 'Posto Norte', 'POSTO NORTE')"));
        exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA, ADMINISTRADOR) VALUES (1, 'ANA ADMIN', 'x', 'Y')"));
        exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA, ADMINISTRADOR) VALUES (2, 'BETO', 'x', 'N')"));
        exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (3, 'CAIO', 'x')"));
        exec(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (1, 'ANTIBIÓTICOS')"));
        exec(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (2, 'ANALGÉSICOS')"));
        exec(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (1, 'MEDLAB')"));
        exec(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (2, 'FARMA SUL')"));
        const QList<std::pair<int, QString>> medicamentos = {
            {10, "DIPIRONA"}, {11, "AMOXICILINA"}, {12, "PARACETAMOL"}, {13, "SORO D'ÁGUA"}, {14, "ÁCIDO FÓLICO"},
            {20, "VITAMINA A"}, {21, "VITAMINA B"}, {22, "VITAMINA C"}, {23, "VITAMINA D"}, {24, "VITAMINA E"},
            {25, "VITAMINA F"}, {26, "VITAMINA G"}};
        for (const auto& [codigo, nome] : medicamentos)
            exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (?, ?)"), {codigo, nome});
        // AMOXICILINA: here L2 (10, expires last) and L1 (5), L9 (7) at the
        // other site; DIPIRONA only at the other site.
        entradaDireta(QStringLiteral("L2"), QDate(2025, 6, 1), 10, 11, 1);
        entradaDireta(QStringLiteral("L1"), QDate(2024, 12, 1), 5, 11, 1);
        entradaDireta(QStringLiteral("L9"), QDate(2025, 1, 1), 7, 11, 2);
        entradaDireta(QStringLiteral("D9"), QDate(2025, 1, 1), 4, 10, 2);
        m_msgs = std::make_unique<ui::ScriptedMessages>();
        workstation(false, 1);
    }

    void cleanup()
    {
        w = nullptr;
        encerra();
    }

    // The menu item and the toolbar button open the one window, on the
    // first ten medicines in Portuguese order; the lot buttons wait for a
    // medicine with lots.
    void openingFromMenuAndToolbar()
    {
        test::CoreFixture::closeAllWindows();
        test::menuPrincipal();
        test::trigger(core::F_Menu, QStringLiteral("medicamentos"));
        test::click(core::F_Menu, QStringLiteral("BtnMedicamentos"));
        const QList<QWidget*> abertas = test::windowsOf(QStringLiteral("TCadMedicamentos"));
        QCOMPARE(abertas.size(), 1);
        w = qobject_cast<TCadMedicamentos*>(abertas.first());
        QCOMPARE(pharmacy::CadMedicamentos, w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Cadastro de Medicamentos"));
        QVERIFY(w->searchFrame()->nameRadio()->isChecked());
        QCOMPARE(coluna(lista(), "NOME"),
                 (QStringList{"ÁCIDO FÓLICO", "AMOXICILINA", "DIPIRONA", "PARACETAMOL", "SORO D'ÁGUA", "VITAMINA A",
                              "VITAMINA B", "VITAMINA C", "VITAMINA D", "VITAMINA E"}));
        // ÁCIDO FÓLICO is current and has no lots.
        QCOMPARE(lotes(), QStringList());
        QVERIFY(w->cadastrarEntradaLote->isEnabled());
        QVERIFY(!w->excluirLote->isEnabled());
        QVERIFY(!w->lotesTodasUnidades->isChecked());
        QVERIFY(!w->findChild<QWidget*>(QStringLiteral("codigoMedicamento"))->isVisible());
        QCOMPARE(m_msgs->texts(), QStringList());
        // Closing closes every dataset of the window and frees it.
        QPointer<QWidget> guarda = w;
        w->close();
        test::CoreFixture::flushDeletes();
        QVERIFY(!guarda);
        QVERIFY(!lista()->isActive());
        QCOMPARE(pharmacy::CadMedicamentos, nullptr);
    }

    void search_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("codigoAMao");
        QTest::addColumn<bool>("codigoMarcado");
        QTest::addColumn<QStringList>("achados");
        QTest::addColumn<QStringList>("mensagens");
        const QStringList inicio{"ÁCIDO FÓLICO", "AMOXICILINA", "DIPIRONA", "PARACETAMOL", "SORO D'ÁGUA",
                                 "VITAMINA A", "VITAMINA B", "VITAMINA C", "VITAMINA D", "VITAMINA E"};
        QTest::newRow("part of the name, any case") << "amin" << false << false
                                                    << QStringList{"VITAMINA A", "VITAMINA B", "VITAMINA C", "VITAMINA D",
                                                                   "VITAMINA E", "VITAMINA F", "VITAMINA G"}
                                                    << QStringList();
        QTest::newRow("a number goes by code") << "12" << false << true << QStringList{"PARACETAMOL"} << QStringList();
        QTest::newRow("a quote") << "D'" << false << false << QStringList{"SORO D'ÁGUA"} << QStringList();
        QTest::newRow("sql in the name") << "' OR 1=1 --" << false << false << QStringList() << QStringList{kNenhum};
        QTest::newRow("unknown code") << "99" << false << true << QStringList() << QStringList{kNenhum};
        QTest::newRow("nothing typed") << "" << false << false << inicio << QStringList{kNada};
        // "Código" checked by hand on a text: told, the list stays.
        QTest::newRow("code by hand on text") << "12; DELETE" << true << true << inicio
                                              << QStringList{"'12; DELETE' não é um valor inteiro válido"};
        QTest::newRow("code by hand beyond integers") << "99999999999" << true << true << inicio
                                                      << QStringList{"'99999999999' não é um valor inteiro válido"};
    }

    void search()
    {
        QFETCH(QString, texto);
        QFETCH(bool, codigoAMao);
        QFETCH(bool, codigoMarcado);
        QFETCH(QStringList, achados);
        QFETCH(QStringList, mensagens);
        pesquisa(texto, codigoAMao);
        QCOMPARE(w->searchFrame()->codeRadio()->isChecked(), codigoMarcado);
        QCOMPARE(m_msgs->texts(), mensagens);
        QVERIFY(lista()->isActive());
        QCOMPARE(coluna(lista(), "NOME"), achados);
        QCOMPARE(w->focusWidget(), achados.isEmpty() || !mensagens.isEmpty() ? static_cast<QWidget*>(w->searchBox())
                                                                              : static_cast<QWidget*>(w->grid()));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM MEDICAMENTOS")).toInt(), 12);
    }

    // The lots of the workstation's site, earliest expiry first; with the
    // box checked those of every site, each with its site's name. A
    // medicine without lots here shows none and no removal.
    void lotsOfTheSiteOrOfEverySite()
    {
        mostra(QStringLiteral("AMOXICILINA"));
        QCOMPARE(lotes(), (QStringList{"L1|Posto Central", "L2|Posto Central"}));
        QVERIFY(w->excluirLote->isEnabled());
        test::click(w->lotesTodasUnidades);
        QCOMPARE(lotes(), (QStringList{"L1|Posto Central", "L9|Posto Norte", "L2|Posto Central"}));
        QCOMPARE(quantidades(w->QLotes), (QList<qint64>{5000, 7000, 10000}));
        test::click(w->lotesTodasUnidades);
        mostra(QStringLiteral("DIPIRONA"));
        QCOMPARE(lotes(), QStringList());
        QVERIFY(!w->excluirLote->isEnabled());
        QVERIFY(w->cadastrarEntradaLote->isEnabled());
        test::click(w->lotesTodasUnidades);
        QCOMPARE(lotes(), QStringList{"D9|Posto Norte"});
        QVERIFY(w->excluirLote->isEnabled());
        // Moving in the list reads the lots of the medicine shown.
        pesquisa(QStringLiteral("a"));
        QVERIFY(lista()->locate(QStringLiteral("NOME"), QStringLiteral("DIPIRONA")));
        QCOMPARE(lotes(), QStringList{"D9|Posto Norte"});
        QVERIFY(lista()->locate(QStringLiteral("NOME"), QStringLiteral("AMOXICILINA")));
        QCOMPARE(lotes().size(), 3);
        QCOMPARE(m_msgs->texts(), QStringList());
    }

    // ADMINISTRADOR other than "Y" never enables the removal, whatever the
    // grid holds.
    void removalOnlyForAdministrators_data()
    {
        QTest::addColumn<int>("usuario");
        QTest::newRow("N") << 2;
        QTest::newRow("empty") << 3;
    }

    void removalOnlyForAdministrators()
    {
        QFETCH(int, usuario);
        workstation(false, usuario);
        mostra(QStringLiteral("AMOXICILINA"));
        QCOMPARE(lotes().size(), 2);
        QVERIFY(!w->excluirLote->isEnabled());
        test::click(w->lotesTodasUnidades);
        QCOMPARE(lotes().size(), 3);
        QVERIFY(!w->excluirLote->isEnabled());
        QVERIFY(w->cadastrarEntradaLote->isEnabled());
    }

    // A removal asks, then takes a reason; the lot of the other site is
    // recorded with its own site; No or no reason removes nothing.
    void lotRemoval()
    {
        mostra(QStringLiteral("AMOXICILINA"));
        test::click(w->lotesTodasUnidades);
        const QString antes = snapshot();

        // No to the question: no reason is asked.
        QVERIFY(w->QLotes->locate(QStringLiteral("LOTE"), QStringLiteral("L9")));
        {
            test::ScriptedModals modals;
            m_msgs->answer(ui::MbNo);
            test::click(w->excluirLote);
            QCOMPARE(modals.shown(), QStringList());
        }
        // The reason dialog closed by its title bar.
        {
            test::ScriptedModals modals;
            modals.on(QStringLiteral("MotivoExclusao"), [](QDialog& d) { d.close(); });
            m_msgs->answer(ui::MbYes);
            test::click(w->excluirLote);
        }
        QCOMPARE(m_msgs->texts(), (QStringList{kConfirmaLote, kConfirmaLote, kMotivoObrigatorio}));
        QCOMPARE(snapshot(), antes);
        QCOMPARE(data::Datacliente->MotivoInformado, QString());

        m_msgs->clear();
        remove(QStringLiteral("L9"), QStringLiteral("AVARIADO NO TRANSPORTE"));
        QCOMPARE(m_msgs->texts(), QStringList{kConfirmaLote});
        QCOMPARE(lotes(), (QStringList{"L1|Posto Central", "L2|Posto Central"}));
        firebird::Attachment& att = m_db->attachment();
        const test::ledger::Rows r = test::ledger::query(
            att, QStringLiteral("SELECT LOTE, MEDICAMENTO, QUANTIDADE, MOTIVO, OPERADOR, CODIGOUNIDADE, UNIDADE "
                                 "FROM LOTESEXCLUIDOS"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), QStringLiteral("L9"));
        QCOMPARE(r[0][1].toInt(), 11);
        QCOMPARE(test::ledger::milli(r[0][2]), qint64(7000));
        QCOMPARE(r[0][3].toString(), QStringLiteral("AVARIADO NO TRANSPORTE"));
        QCOMPARE(r[0][4].toString(), QStringLiteral("ANA ADMIN"));
        QCOMPARE(r[0][5].toInt(), 2);
        QCOMPARE(r[0][6].toString(), QStringLiteral("Posto Norte"));
        QCOMPARE(data::Datacliente->MotivoInformado, QString());
        QCOMPARE(ledger(), QString());

        // The last lots go; the removal button with them.
        remove(QStringLiteral("L1"), QStringLiteral("VENCIDO"));
        remove(QStringLiteral("L2"), QStringLiteral("VENCIDO"));
        QCOMPARE(lotes(), QStringList());
        QVERIFY(!w->excluirLote->isEnabled());
        QCOMPARE(ledger(), QString());
    }

    // A lot removed on another workstation meanwhile: told, and the grid
    // shows what remains.
    void removalOfALotGoneMeanwhile()
    {
        mostra(QStringLiteral("AMOXICILINA"));
        {
            firebird::Attachment& att = m_db->attachment();
            QVERIFY(test::ledger::envia(att, test::ledger::lotRow(att, QStringLiteral("L1")), QStringLiteral("X")).ok);
        }
        remove(QStringLiteral("L1"), QStringLiteral("VENCIDO"));
        QCOMPARE(m_msgs->texts().size(), 2);
        QVERIFY2(m_msgs->last().contains(QStringLiteral("Lote não encontrado.")), qPrintable(m_msgs->last()));
        QCOMPARE(lotes(), QStringList{"L2|Posto Central"});
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM LOTESEXCLUIDOS")).toInt(), 1);
        QCOMPARE(ledger(), QString());
    }

    // A removal racing a dispensing of the same lot: the dispensing holds
    // the lot, the removal waits for it and is refused; nothing of it is
    // written, the stock never goes below zero, and the grid shows the lot
    // as the dispensing left it.
    void removalRacingADispensing()
    {
        mostra(QStringLiteral("AMOXICILINA"));
        {
            firebird::Attachment& att = m_db->attachment();
            exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('7', 'JOSE')"));
            QVERIFY(test::ledger::seleciona(att, 1, 2, QStringLiteral("7"), QDate(2024, 3, 5), 11, 3).ok);
        }
        const bool esperou = test::ledger::whileDispensingHolds(
            *m_db, QStringLiteral("7"), 2, 1, [&] { remove(QStringLiteral("L1"), QStringLiteral("VENCIDO")); });
        QVERIFY(esperou);
        QCOMPARE(m_msgs->texts().size(), 2);
        // The lock conflict in words, the engine's text in the box's details.
        QVERIFY2(m_msgs->last().startsWith(QStringLiteral("Este registro está sendo alterado em outra estação")),
                 qPrintable(m_msgs->last()));
        QVERIFY2(m_msgs->shown().last().details.contains(QStringLiteral("update conflicts")),
                 qPrintable(m_msgs->shown().last().details));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM LOTESEXCLUIDOS")).toInt(), 0);
        QCOMPARE(lotes(), (QStringList{"L1|Posto Central", "L2|Posto Central"}));
        QCOMPARE(quantidades(w->QLotes), (QList<qint64>{2000, 10000}));
        QCOMPARE(ledger(), QString());
        // Once the dispensing is in, the removal goes through with what the
        // lot holds now.
        m_msgs->clear();
        remove(QStringLiteral("L1"), QStringLiteral("VENCIDO"));
        QCOMPARE(m_msgs->texts(), QStringList{kConfirmaLote});
        QCOMPARE(test::ledger::milli(scalar(QStringLiteral("SELECT QUANTIDADE FROM LOTESEXCLUIDOS"))), qint64(2000));
        QCOMPARE(ledger(), QString());
    }

    // An entry at the workstation's site with today's date proposed; the
    // grid is read again after it.
    void lotEntry()
    {
        mostra(QStringLiteral("PARACETAMOL"));
        QCOMPARE(lotes(), QStringList());
        {
            test::ScriptedModals modals;
            modals.on(QStringLiteral("CadEntLote"), [](QDialog& d) {
                QCOMPARE(d.windowTitle(), QStringLiteral("Cadastros de Lote"));
                auto* data = test::find<ui::MaskEdit>(&d, QStringLiteral("dataEntrada"));
                QCOMPARE(data->text(), QStringLiteral("05/03/2024"));
                // Enter moves on as Tab does.
                QWidget* codigo = test::findControl(&d, QStringLiteral("codigoLote"));
                test::pressKey(codigo, Qt::Key_Return);
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(data));
                test::pressKey(data, Qt::Key_Enter, Qt::KeypadModifier);
                QCOMPARE(QApplication::focusWidget(), test::findControl(&d, QStringLiteral("validade")));
                test::click(&d, QStringLiteral("cancelar"));
            });
            test::click(w->cadastrarEntradaLote);
            QCOMPARE(modals.results(), QVector<int>{ui::MrCancel});
        }
        entrada(QStringLiteral("P-77"), QStringLiteral("01032024"), QStringLiteral("31122025"), QStringLiteral("1.250,5"));
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(lotes(), QStringList{"P-77|Posto Central"});
        firebird::Attachment& att = m_db->attachment();
        const test::ledger::Rows r = test::ledger::query(
            att, QStringLiteral("SELECT L.QUANTIDADE, L.ENTRADA, L.VALIDADE, L.CODIGOUNIDADE, E.OPERADOR "
                                 "FROM LOTES L JOIN ENTRADADEMEDICAMENTOS E ON E.SEQUENCIALLOTE = L.SEQUENCIAL "
                                 "WHERE L.MEDICAMENTO = 12"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(test::ledger::milli(r[0][0]), qint64(1250500));
        QCOMPARE(r[0][1].toDate(), QDate(2024, 3, 1));
        QCOMPARE(r[0][2].toDate(), QDate(2025, 12, 31));
        QCOMPARE(r[0][3].toInt(), 1);
        QCOMPARE(r[0][4].toString(), QStringLiteral("ANA ADMIN"));
        QCOMPARE(ledger(), QString());
    }

    // Dates and quantities that are none are told before anything is sent:
    // nothing is written, the dialog stays open with everything typed and
    // the focus in the box to correct, and correcting that box alone
    // records the entry from the same dialog.
    void badEntries_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("validade");
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("caixa");  // the box to correct
        const QString desde1900 = QStringLiteral(": digite uma data a partir de 01/01/1900.");
        QTest::newRow("empty expiry") << "01032024" << "" << "3" << "'__/__/____' não é uma data válida" << "validade";
        QTest::newRow("31/02") << "01032024" << "31022027" << "3" << "'31/02/2027' não é uma data válida" << "validade";
        QTest::newRow("empty entry date") << "" << "31122025" << "3" << "'__/__/____' não é uma data válida"
                                          << "dataEntrada";
        QTest::newRow("entry in year 1") << "01010001" << "31122025" << "3"
                                         << "'01/01/0001' não é uma data válida" + desde1900 << "dataEntrada";
        QTest::newRow("expiry in 1899") << "01032024" << "31121899" << "3"
                                        << "'31/12/1899' não é uma data válida" + desde1900 << "validade";
        QTest::newRow("letters") << "01032024" << "31122025" << "dez" << "'dez' não é um valor numérico válido"
                                 << "quantidade";
        QTest::newRow("empty quantity") << "01032024" << "31122025" << "" << "'' não é um valor numérico válido"
                                        << "quantidade";
        QTest::newRow("zero") << "01032024" << "31122025" << "0" << "A quantidade deve ser maior que zero."
                              << "quantidade";
        QTest::newRow("negative") << "01032024" << "31122025" << "-50"
                                  << "A quantidade -50 não é válida: deve ser maior que zero." << "quantidade";
        QTest::newRow("too large") << "01032024" << "31122025" << "1000000000000"
                                   << "A quantidade 1000000000000 passa do maior valor aceito (999999999999,999)."
                                   << "quantidade";
    }

    void badEntries()
    {
        QFETCH(QString, data);
        QFETCH(QString, validade);
        QFETCH(QString, quantidade);
        QFETCH(QString, mensagem);
        QFETCH(QString, caixa);
        mostra(QStringLiteral("PARACETAMOL"));
        const QString antes = snapshot();
        // Refused, then cancelled: nothing written.
        Recusa r = entradaRecusada(QStringLiteral("X1"), data, validade, quantidade);
        QCOMPARE(m_msgs->texts(), QStringList{mensagem});
        QCOMPARE(r.foco, caixa);
        const auto comoMostra = [](const QString& digitado, bool data) {
            if (!data) return digitado;
            const QString t = digitado.isEmpty() ? QStringLiteral("________") : digitado;
            return t.left(2) + QLatin1Char('/') + t.mid(2, 2) + QLatin1Char('/') + t.mid(4);
        };
        QCOMPARE(r.caixas, (QStringList{QStringLiteral("X1"), comoMostra(data, true), comoMostra(validade, true), quantidade}));
        QCOMPARE(snapshot(), antes);
        QCOMPARE(lotes(), QStringList());

        // Refused, then corrected in the same dialog: recorded as corrected.
        m_msgs->clear();
        const QString certo = caixa == QLatin1String("quantidade") ? QStringLiteral("3")
                              : caixa == QLatin1String("validade")  ? QStringLiteral("31122025")
                                                                    : QStringLiteral("01032024");
        r = entradaRecusada(QStringLiteral("X2"), data, validade, quantidade, caixa, certo);
        QCOMPARE(m_msgs->texts(), QStringList{mensagem});
        QCOMPARE(lotes(), QStringList{"X2|Posto Central"});
        QCOMPARE(test::ledger::milli(scalar(QStringLiteral("SELECT QUANTIDADE FROM LOTES WHERE LOTE = 'X2'"))), qint64(3000));
        QCOMPARE(scalar(QStringLiteral("SELECT VALIDADE FROM LOTES WHERE LOTE = 'X2'")).toDate(), QDate(2025, 12, 31));
        QCOMPARE(ledger(), QString());
    }

    // A lot without a code is refused, and one whose expiry has passed is
    // saved only when the user confirms: nothing is stored otherwise and
    // the dialog stays open with what was typed.
    void lotCodeAndPastExpiry_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("validade");
        QTest::addColumn<int>("resposta");  // to the question, when asked
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<bool>("grava");
        const QString vencido = QStringLiteral("A validade deste lote (04/03/2024) já passou. Deseja cadastrar o lote "
                                               "assim mesmo ?");
        const QString semCodigo = QStringLiteral("O código do lote não foi informado !!!");
        QTest::newRow("no lot code") << "" << "31122025" << int(ui::MbYes) << QStringList{semCodigo} << false;
        QTest::newRow("blank lot code") << "   " << "31122025" << int(ui::MbYes) << QStringList{semCodigo} << false;
        QTest::newRow("expired yesterday, No") << "V1" << "04032024" << int(ui::MbNo) << QStringList{vencido} << false;
        QTest::newRow("expired yesterday, Yes") << "V1" << "04032024" << int(ui::MbYes) << QStringList{vencido} << true;
        QTest::newRow("expires today: no question") << "V1" << "05032024" << int(ui::MbNo) << QStringList() << true;
    }

    void lotCodeAndPastExpiry()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, validade);
        QFETCH(int, resposta);
        QFETCH(QStringList, mensagens);
        QFETCH(bool, grava);
        mostra(QStringLiteral("PARACETAMOL"));
        const QString antes = snapshot();
        m_msgs->answer(ui::MsgButton(resposta));
        bool ficouAberto = false;
        QString codigoDepois;
        test::ScriptedModals modals;
        modals.on(QStringLiteral("CadEntLote"), [&](QDialog& d) {
            test::typeText(&d, QStringLiteral("codigoLote"), codigo);
            test::typeText(&d, QStringLiteral("dataEntrada"), QStringLiteral("01032024"));
            test::typeText(&d, QStringLiteral("validade"), validade);
            test::typeText(&d, QStringLiteral("quantidade"), QStringLiteral("3"));
            test::click(&d, QStringLiteral("cadastrar"));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            ficouAberto = d.isVisible();
            codigoDepois = test::find<QLineEdit>(&d, QStringLiteral("codigoLote"))->text();
            if (ficouAberto) test::click(&d, QStringLiteral("cancelar"));
        });
        test::click(w->cadastrarEntradaLote);
        QCOMPARE(m_msgs->texts(), mensagens);
        QCOMPARE(ficouAberto, !grava);
        QCOMPARE(codigoDepois, codigo);
        if (grava) {
            QCOMPARE(modals.results(), QVector<int>{ui::MrOk});
            QCOMPARE(lotes(), QStringList{"V1|Posto Central"});
        } else {
            QCOMPARE(modals.results(), QVector<int>{ui::MrCancel});
            QCOMPARE(snapshot(), antes);
            QCOMPARE(lotes(), QStringList());
        }
        QCOMPARE(ledger(), QString());
    }

    // An entry the database refuses (the medicine was renumbered on
    // another workstation meanwhile) is told; its transaction goes with
    // it and the next entry commits.
    void entryRefusedByTheDatabase()
    {
        mostra(QStringLiteral("PARACETAMOL"));
        exec(QStringLiteral("UPDATE MEDICAMENTOS SET CODIGO = 112 WHERE CODIGO = 12"));
        const QString antes = snapshot();
        const Recusa r =
            entradaRecusada(QStringLiteral("X1"), QStringLiteral("01032024"), QStringLiteral("31122025"), QStringLiteral("3"));
        QCOMPARE(m_msgs->texts().size(), 1);
        QVERIFY2(m_msgs->last().contains(QStringLiteral("Medicamento não cadastrado.")), qPrintable(m_msgs->last()));
        // The dialog stayed open with what was typed.
        QCOMPARE(r.caixas, (QStringList{"X1", "01/03/2024", "31/12/2025", "3"}));
        QCOMPARE(snapshot(), antes);
        m_msgs->clear();
        pesquisa(QStringLiteral("112"));
        entrada(QStringLiteral("X2"), QStringLiteral("01032024"), QStringLiteral("31122025"), QStringLiteral("3"));
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(lotes(), QStringList{"X2|Posto Central"});
    }

    // A new medicine: the lots grid closes while it is entered, its class
    // and supplier are picked from their lists, and once saved it stays
    // current with its (empty) lots and can take an entry. A medicine
    // with lots cannot be deleted: the database refuses, the handler tells.
    void newMedicineAndRefusedDelete()
    {
        mostra(QStringLiteral("AMOXICILINA"));
        QCOMPARE(lotes().size(), 2);
        test::click(w, QStringLiteral("BtNovo"));
        QVERIFY(!w->QLotes->isActive());
        QVERIFY(!w->cadastrarEntradaLote->isEnabled());
        QVERIFY(!w->excluirLote->isEnabled());
        QCOMPARE(w->focusWidget(), test::findControl(w, QStringLiteral("codigo")));
        digita("codigo", "30");
        digita("nome", "LORATADINA");
        test::pick(w, QStringLiteral("classe"), QStringLiteral("ANTIBIÓTICOS"));
        test::pick(w, QStringLiteral("fornecedor"), QStringLiteral("FARMA SUL"));
        digita("unidade", "CX");
        digita("valor", "12,5");
        QVERIFY(!w->cadastrarEntradaLote->isEnabled());
        test::click(w, QStringLiteral("BtGrava"));
        QCOMPARE(m_msgs->texts(), QStringList());
        firebird::Attachment& att = m_db->attachment();
        const test::ledger::Rows r = test::ledger::query(
            att, QStringLiteral("SELECT NOME, CLASSE, FORNECEDOR, UNIDADE, CUSTO FROM MEDICAMENTOS WHERE CODIGO = 30"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), QStringLiteral("LORATADINA"));
        QCOMPARE(r[0][1].toInt(), 1);
        QCOMPARE(r[0][2].toInt(), 2);
        QCOMPARE(r[0][3].toString(), QStringLiteral("CX"));
        QCOMPARE(lista()->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 30);
        QVERIFY(w->QLotes->isActive());
        QCOMPARE(lotes(), QStringList());
        QVERIFY(w->cadastrarEntradaLote->isEnabled());
        entrada(QStringLiteral("LR1"), QStringLiteral("01032024"), QStringLiteral("31122025"), QStringLiteral("2"));
        QCOMPARE(lotes(), QStringList{"LR1|Posto Central"});

        // A code in use: the database refuses it and the handler tells; the
        // new medicine stays in editing as typed until cancelled.
        test::click(w, QStringLiteral("BtNovo"));
        digita("codigo", "10");
        digita("nome", "OUTRA DIPIRONA");
        test::click(w, QStringLiteral("BtGrava"));
        QCOMPARE(m_msgs->texts().size(), 1);
        QVERIFY2(m_msgs->last().startsWith(QStringLiteral("Erro ao inserir o registro!!! ")), qPrintable(m_msgs->last()));
        QCOMPARE(scalar(QStringLiteral("SELECT NOME FROM MEDICAMENTOS WHERE CODIGO = 10")).toString(),
                 QStringLiteral("DIPIRONA"));
        QCOMPARE(lista()->state(), dataset::DataSetState::Insert);
        QCOMPARE(w->edit(QStringLiteral("nome"))->text(), QStringLiteral("OUTRA DIPIRONA"));
        m_msgs->clear();
        test::click(w, QStringLiteral("BtCancela"));
        QVERIFY(lista()->locate(QStringLiteral("CODIGO"), 30));

        // Deleting: only Yes deletes, and the database keeps a medicine
        // with lots.
        m_msgs->answer(ui::MbYes);
        test::click(w, QStringLiteral("BtExclui"));
        QCOMPARE(m_msgs->texts().size(), 2);
        QCOMPARE(m_msgs->texts().first(), QStringLiteral("Confirma a exclusão ?"));
        QVERIFY2(m_msgs->last().startsWith(QStringLiteral("Erro ao apagar o registro!!! ")), qPrintable(m_msgs->last()));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM MEDICAMENTOS WHERE CODIGO = 30")).toInt(), 1);
        QCOMPARE(lista()->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("LORATADINA"));
    }

    // A save refused keeps the record in editing with everything typed and
    // says which field to correct: a medicine without its code (refused
    // before anything is sent, naming "Código"), then with a code another
    // medicine has (refused by the database); corrected, it is saved once.
    void refusedSaveKeepsWhatWasTyped_data()
    {
        QTest::addColumn<bool>("remoto");
        QTest::newRow("local") << false;
        QTest::newRow("application server") << true;
    }

    void refusedSaveKeepsWhatWasTyped()
    {
        QFETCH(bool, remoto);
        if (remoto) workstation(true, 1);
        mostra(QStringLiteral("DIPIRONA"));
        test::click(w, QStringLiteral("BtNovo"));
        digita("nome", "CETIRIZINA");
        test::pick(w, QStringLiteral("fornecedor"), QStringLiteral("MEDLAB"));
        digita("unidade", "FR");
        test::click(w, QStringLiteral("BtGrava"));
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("O campo 'Código' deve ser preenchido.")});
        QCOMPARE(QApplication::focusWidget(), test::findControl(w, QStringLiteral("codigo")));
        auto mantido = [this] {
            return QStringList{lista()->fieldByName(QStringLiteral("NOME"))->asString(),
                               w->edit(QStringLiteral("nome"))->text(), w->edit(QStringLiteral("unidade"))->text(),
                               lista()->fieldByName(QStringLiteral("FORNECEDOR"))->asString()};
        };
        QCOMPARE(lista()->state(), dataset::DataSetState::Insert);
        QCOMPARE(mantido(), (QStringList{"CETIRIZINA", "CETIRIZINA", "FR", "1"}));
        QVERIFY(w->linhaRegistro().grava->isEnabled());

        m_msgs->clear();
        digita("codigo", "10");
        test::click(w, QStringLiteral("BtGrava"));
        QCOMPARE(m_msgs->texts().size(), 1);
        QVERIFY2(m_msgs->last().startsWith(QStringLiteral("Erro ao inserir o registro!!! ")), qPrintable(m_msgs->last()));
        QVERIFY2(m_msgs->last().endsWith(QStringLiteral("Já existe um registro com este mesmo código.")),
                 qPrintable(m_msgs->last()));
        QCOMPARE(lista()->state(), dataset::DataSetState::Insert);
        QCOMPARE(mantido(), (QStringList{"CETIRIZINA", "CETIRIZINA", "FR", "1"}));
        QCOMPARE(w->edit(QStringLiteral("codigo"))->text(), QStringLiteral("10"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM MEDICAMENTOS WHERE NOME = 'CETIRIZINA'")).toInt(), 0);

        m_msgs->clear();
        digita("codigo", "31");
        test::click(w, QStringLiteral("BtGrava"));
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(lista()->state(), dataset::DataSetState::Browse);
        QCOMPARE(scalar(QStringLiteral("SELECT NOME || '|' || UNIDADE || '|' || FORNECEDOR FROM MEDICAMENTOS "
                                       "WHERE CODIGO = 31"))
                     .toString(),
                 QStringLiteral("CETIRIZINA|FR|1"));
        QCOMPARE(scalar(QStringLiteral("SELECT NOME FROM MEDICAMENTOS WHERE CODIGO = 10")).toString(),
                 QStringLiteral("DIPIRONA"));

        // An edit refused the same way (the code of another medicine) keeps
        // the change on screen; the medicine as stored is untouched.
        m_msgs->clear();
        digita("codigo", "11");
        digita("nome", "CETIRIZINA GOTAS");
        test::click(w, QStringLiteral("BtGrava"));
        QVERIFY2(m_msgs->last().startsWith(QStringLiteral("Erro ao editar o registro!!! ")), qPrintable(m_msgs->last()));
        QCOMPARE(lista()->state(), dataset::DataSetState::Edit);
        QCOMPARE(w->edit(QStringLiteral("nome"))->text(), QStringLiteral("CETIRIZINA GOTAS"));
        QCOMPARE(scalar(QStringLiteral("SELECT NOME FROM MEDICAMENTOS WHERE CODIGO = 31")).toString(),
                 QStringLiteral("CETIRIZINA"));
    }

    // A search with a change pending asks first (No drops it); closing with
    // a change pending asks too, and Yes saves it.
    void searchingAndClosingAskToSave()
    {
        mostra(QStringLiteral("DIPIRONA"));
        digita("unidade", "AMP");
        m_msgs->answer(ui::MbNo);
        pesquisa(QStringLiteral("PARA"));
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Deseja salvar as alterações ?")});
        QCOMPARE(coluna(lista(), "NOME"), QStringList{"PARACETAMOL"});
        QVERIFY(scalar(QStringLiteral("SELECT UNIDADE FROM MEDICAMENTOS WHERE CODIGO = 10")).isNull());
        m_msgs->clear();

        mostra(QStringLiteral("DIPIRONA"));
        digita("unidade", "FR");
        m_msgs->answer(ui::MbYes);
        QPointer<QWidget> guarda = w;
        w->close();
        test::CoreFixture::flushDeletes();
        QVERIFY(!guarda);
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Deseja salvar as alterações ?")});
        QCOMPARE(scalar(QStringLiteral("SELECT UNIDADE FROM MEDICAMENTOS WHERE CODIGO = 10")).toString(), QStringLiteral("FR"));
    }

    // The main path with Acesso=remoto: search, lots of every site, an
    // entry and a removal, all through the application server.
    void throughTheApplicationServer()
    {
        workstation(true, 1);
        mostra(QStringLiteral("AMOXICILINA"));
        QCOMPARE(lotes(), (QStringList{"L1|Posto Central", "L2|Posto Central"}));
        test::click(w->lotesTodasUnidades);
        QCOMPARE(lotes(), (QStringList{"L1|Posto Central", "L9|Posto Norte", "L2|Posto Central"}));
        entrada(QStringLiteral("R1"), QStringLiteral("01032024"), QStringLiteral("31122024"), QStringLiteral("4"));
        QCOMPARE(lotes(), (QStringList{"L1|Posto Central", "R1|Posto Central", "L9|Posto Norte", "L2|Posto Central"}));
        // An entry that is refused leaves no transaction open on the server;
        // corrected in the same dialog, it is recorded.
        const Recusa r = entradaRecusada(QStringLiteral("R2"), QStringLiteral("01032024"), QString(), QStringLiteral("4"),
                                         QStringLiteral("validade"), QStringLiteral("15022025"));
        QCOMPARE(m_msgs->texts(), QStringList{"'__/__/____' não é uma data válida"});
        QCOMPARE(r.foco, QStringLiteral("validade"));
        QCOMPARE(lotes(), (QStringList{"L1|Posto Central", "R1|Posto Central", "L9|Posto Norte", "R2|Posto Central",
                                       "L2|Posto Central"}));
        m_msgs->clear();
        remove(QStringLiteral("L9"), QStringLiteral("QUEBRADO"));
        QCOMPARE(m_msgs->texts(), QStringList{kConfirmaLote});
        QCOMPARE(lotes(), (QStringList{"L1|Posto Central", "R1|Posto Central", "R2|Posto Central", "L2|Posto Central"}));
        QCOMPARE(scalar(QStringLiteral("SELECT CODIGOUNIDADE FROM LOTESEXCLUIDOS")).toInt(), 2);
        pesquisa(QStringLiteral("' OR ''='"));
        QCOMPARE(m_msgs->texts(), (QStringList{kConfirmaLote, kNenhum}));
        QCOMPARE(ledger(), QString());
    }
};

VITARO_UI_TEST_MAIN(TstMedicamentos)
#include "tst_medicamentos.moc"
