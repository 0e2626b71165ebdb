// Exam requests on the patients window's page "Exames" and the entry of
// their results, against a real database: the request saved and stamped
// with the user and site, "&Cadastrar / Pesquisar" and "&Alterar" behind the
// password and the right EXAMES, the blood count's lookups and computations
// typed as a user types them, the messages of a request without result, and
// the result row and the request's TIPO saved together or not at all,
// locally and through the application server.

#include "platform/ui/Beep.h"
#include "patients/FCadAss.h"
#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "laboratory/FBioquimica.h"
#include "laboratory/FHemograma.h"
#include "laboratory/FMicrobiologia.h"
#include "laboratory/FParasitologico.h"
#include "laboratory/FTabelaRSV.h"
#include "platform/ui/FormManager.h"
#include "core/F_Menu.h"
#include "laboratory/Laboratorio.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/PageControl.h"
#include "laboratory/PaginaExames.h"
#include "platform/ui/Pages.h"
#include "platform/ui/TestSupport.h"
#include "data/Datacliente.h"
#include "platform/ui/WindowFit.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTabBar>
#include <QtTest>

using namespace vitaro;
using dataset::DataSet;
using laboratory::PaginaExames;
using laboratory::THemograma;
using patients::TCadAss;

namespace {
const QString kSemResultado = QStringLiteral("Não consta o resultado do item selecionado !!!");
const QString kResultadoAusente = QStringLiteral("Não consta este resultado !!!");
const QString kSemGlobal = QStringLiteral("Entre com o valor da Contagem Global...");
}  // namespace

class TstExames : public QObject, test::CoreSuite {
    Q_OBJECT

    TCadAss* w = nullptr;

    data::TDatacliente* dm() { return data::Datacliente; }  // local, or the remote workstation's
    PaginaExames* pagina() { return qobject_cast<PaginaExames*>(w->paginas()->page(TCadAss::Exames)); }

    void login(const QVariant& exames)
    {
        m_fx->exec(QStringLiteral("UPDATE FUNCIONARIOS SET EXAMES = ? WHERE CODIGO = 1"), {exames});
        m_fx->entra(1);
    }

    // The patients window on patient 7, its exam page shown.
    void mostraExames()
    {
        DataSet* p = dm()->TBPacientes;
        p->close();
        p->setCommandText(QStringLiteral("SELECT * FROM PACIENTES"));
        p->open();
        p->locate(QStringLiteral("CODIGO"), QStringLiteral("7"));
        w->show();
        QTabBar* bar = w->abas->tabBar();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(TCadAss::Exames).center());
        QCOMPARE(w->abas->currentIndex(), int(TCadAss::Exames));
    }

    int addPedido(const QString& descricao, const QVariant& tipo = {}, const QDate& data = QDate(2024, 3, 1))
    {
        m_fx->exec(QStringLiteral("INSERT INTO EXAMESECONSULTAS (DATA, HORA, DESCRICAO, PACIENTE, CATEGORIA, TIPO, "
                                  "MEDICO, REQUERIDOPOR) VALUES (?, '08:00', ?, '7', 'E', ?, 2, 'DRA. BIA')"),
                   {data, descricao, tipo});
        return m_fx->scalar(QStringLiteral("SELECT MAX(SEQUENCIAL) FROM EXAMESECONSULTAS")).toInt();
    }

    QVariant coluna(const QString& sql, const QVector<QVariant>& params = {}) { return m_fx->scalar(sql, params); }
    QString decimal(const QString& sql, int exame)
    {
        const QVariant v = coluna(sql, {exame});
        return v.isNull() ? QStringLiteral("NULL") : v.value<system::Decimal>().toString();
    }

    // Scripts the password dialog: the right password or a wrong one
    // (typed, then cancelled).
    void senha(test::ScriptedModals& modals, bool certa = true)
    {
        modals.on(QStringLiteral("TFrmPassword"), [certa](QDialog& d) {
            test::typeText(&d, QStringLiteral("senha"), certa ? QStringLiteral("x") : QStringLiteral("errada"));
            test::click(&d, QStringLiteral("ok"));
            if (!certa) test::click(&d, QStringLiteral("cancelar"));
        });
    }
    // The password asked before the exam, then the blood count window run
    // by `script`.
    void noHemograma(test::ScriptedModals& modals, std::function<void(THemograma*)> script)
    {
        senha(modals);
        modals.on(QStringLiteral("THemograma"), [script](QDialog& d) { script(static_cast<THemograma*>(&d)); });
    }
    // The patients window, when it shows, opens the current request from
    // its exams page with "Cadastrar / Pesquisar".
    void cadastraExame(test::ScriptedModals& modals)
    {
        modals.on(QStringLiteral("TCadAss"), [this](QDialog&) {
            mostraExames();
            test::click(pagina()->cadastrarPesquisarExame);
        });
    }

    // Types a value into a box and leaves it, as the user does with Tab.
    static void digita(QWidget* janela, const char* caixa, const char* valor)
    {
        auto* e = test::find<ui::DBEdit>(janela, QString::fromLatin1(caixa));
        test::typeText(e, QString::fromUtf8(valor));
        test::leave(e);
    }

private slots:
    void initTestCase() { laboratory::registraJanelas(); }

    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        m_fx->writeIni(test::Estacao::iniDaUnidade());
        m_fx->addSite(1, QStringLiteral("Posto Central"));
        m_fx->exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (1, 'ANA OPERADORA', 'x')"));
        m_fx->exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('7', 'MARIA DAS DORES')"));
        m_fx->exec(QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME) VALUES (1, 'DR. ALVES')"));
        m_fx->exec(QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME) VALUES (2, 'DRA. BIA')"));
        login(QStringLiteral("Y"));
        m_msgs = std::make_unique<ui::ScriptedMessages>();
        w = new TCadAss;
        test::menuPrincipal();  // the site's code and name
        QCOMPARE(core::F_Menu->NomeUnidadeAtual, QStringLiteral("Posto Central"));
    }

    void cleanup()
    {
        encerra();
        w = nullptr;
    }

    // A new request is saved as typed and stamped with the patient, the user
    // and the site; its TIPO stays empty. The list then shows the newest
    // request first.
    void newRequest()
    {
        addPedido(QStringLiteral("Bioquímica"), {}, QDate(2024, 4, 1));
        mostraExames();
        PaginaExames* p = pagina();
        QVERIFY(p);
        const QStringList lista = test::gridRows(p->listaExames);
        QCOMPARE(lista.size(), 1);
        test::click(p->linhaExame.novo);
        QVERIFY(!p->cadastrarPesquisarExame->isEnabled() && !p->alterarExame->isEnabled() && p->linhaExame.grava->isEnabled());
        // The list keeps its request while the new one is typed.
        QCOMPARE(test::gridRows(p->listaExames), lista + QStringList{QStringLiteral("||||")});
        test::typeText(p->dataEntrega, QStringLiteral("02032024"));
        test::typeText(p->horaEntrega, QStringLiteral("0930"));
        test::pick(p, QStringLiteral("descricao"), QStringLiteral("Hematologia"));
        p->medico->pick(0);  // DR. ALVES
        p->requeridoPor->pick(1);  // DRA. BIA
        test::click(p->linhaExame.grava);
        QVERIFY(m_msgs->texts().isEmpty());
        QVERIFY(p->cadastrarPesquisarExame->isEnabled() && p->alterarExame->isEnabled());

        const QVariant seq = coluna(QStringLiteral("SELECT SEQUENCIAL FROM EXAMESECONSULTAS WHERE DESCRICAO = 'Hematologia'"));
        QVERIFY(!seq.isNull());
        QCOMPARE(coluna(QStringLiteral("SELECT PACIENTE || '|' || RESPONSAVEL || '|' || CATEGORIA || '|' || "
                                       "CODIGOUNIDADE || '|' || UNIDADE || '|' || MEDICO || '|' || REQUERIDOPOR "
                                       "FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"),
                        {seq})
                     .toString(),
                 QStringLiteral("7|ANA OPERADORA|E|1|Posto Central|1|DRA. BIA"));
        QVERIFY(coluna(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {seq}).isNull());
        // The newest by date first: the older new request is the second row.
        DataSet* pedidos = dm()->TBExameConsulta;
        QCOMPARE(pedidos->recNo(), 0);
        QCOMPARE(pedidos->fieldByName(QStringLiteral("DESCRICAO"))->asString(), QStringLiteral("Bioquímica"));
        QCOMPARE(pedidos->recordCount(), 2);

        // The request saved elsewhere, edited here: stamped with this user and site.
        const QVariant antigo = pedidos->fieldByName(QStringLiteral("SEQUENCIAL"))->value();
        QVERIFY(coluna(QStringLiteral("SELECT RESPONSAVEL FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {antigo}).isNull());
        test::typeText(p->horaEntrega, QStringLiteral("1015"));
        QVERIFY(p->linhaExame.grava->isEnabled() && !p->cadastrarPesquisarExame->isEnabled());
        test::click(p->linhaExame.grava);
        QCOMPARE(coluna(QStringLiteral("SELECT RESPONSAVEL || '|' || UNIDADE || '|' || HORA FROM EXAMESECONSULTAS "
                                       "WHERE SEQUENCIAL = ?"),
                        {antigo})
                     .toString(),
                 QStringLiteral("ANA OPERADORA|Posto Central|10:15:00.0000"));

        // Deleting asks; No keeps the request, Yes deletes it and leaves its result.
        m_fx->exec(QStringLiteral("INSERT INTO BIOQUIMICA (EXAMENUM) VALUES (?)"), {antigo});
        m_msgs->answer(ui::MbNo);
        test::click(p->linhaExame.exclui);
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Confirma a exclusão ?")});
        QCOMPARE(pedidos->recordCount(), 2);
        m_msgs->answer(ui::MbYes);
        test::click(p->linhaExame.exclui);
        QCOMPARE(coluna(QStringLiteral("SELECT COUNT(*) FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {antigo}).toInt(), 0);
        QCOMPARE(coluna(QStringLiteral("SELECT COUNT(*) FROM BIOQUIMICA WHERE EXAMENUM = ?"), {antigo}).toInt(), 1);
        w->close();
    }

    // The whole road of a blood count: the request, the password, the
    // entry window on a new row, the red-series indices and the absolute
    // counts as typed, then the result and the request's TIPO saved; the
    // patients window closes with OK. "&Alterar" then reopens the stored row.
    void bloodCountRoad()
    {
        const int exame = addPedido(QStringLiteral("Hematologia"));
        test::ScriptedModals modals;
        noHemograma(modals, [&](THemograma* h) {
            QCOMPARE(h->EditMedico->text(), QStringLiteral("DRA. BIA"));
            QCOMPARE(h->DBTextPaciente->text(), QStringLiteral("MARIA DAS DORES"));
            digita(h, "EditIdade", "45 anos");
            digita(h, "eritrocitos", "4,50");
            digita(h, "hemoglobina", "13,50");
            digita(h, "hematocrito", "40");
            QCOMPARE(h->vcm->text(), QStringLiteral("88,89"));
            // The global count comes first.
            h->percentuais[5]->setFocus(Qt::TabFocusReason);
            QCOMPARE(m_msgs->texts(), QStringList{kSemGlobal});
            QVERIFY(h->contagemGlobal->hasFocus());
            m_msgs->clear();
            digita(h, "contagemGlobal", "8000");
            digita(h, "segmentadosPercentual", "60");
            h->percentuais[0]->setFocus(Qt::TabFocusReason);
            test::leave(h->percentuais[0]);  // left empty: 0
            digita(h, "monocitosPercentual", "33,33");
            test::click(h->Grava);
        });
        cadastraExame(modals);
        w->mostraCadastro();
        QCOMPARE(modals.shown(), (QStringList{QStringLiteral("TCadAss"), QStringLiteral("TFrmPassword"),
                                              QStringLiteral("THemograma")}));
        QCOMPARE(modals.results().last(), int(ui::MrOk));  // the patients window
        QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join(QLatin1Char('\n'))));

        QCOMPARE(coluna(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {exame}).toInt(), 2);
        const QString sql = QStringLiteral("SELECT %1 FROM HEMOGRAMA WHERE EXAMENUM = ?");
        QCOMPARE(decimal(sql.arg(QLatin1String("VCM")), exame), QStringLiteral("88.89"));
        QCOMPARE(decimal(sql.arg(QLatin1String("HCM")), exame), QStringLiteral("30.00"));
        QCOMPARE(decimal(sql.arg(QLatin1String("CHCM")), exame), QStringLiteral("33.75"));
        QCOMPARE(decimal(sql.arg(QLatin1String("SEGMENTADOS")), exame), QStringLiteral("4800.00"));
        QCOMPARE(decimal(sql.arg(QLatin1String("BASOFILOS")), exame), QStringLiteral("0.00"));
        QCOMPARE(decimal(sql.arg(QLatin1String("MONOCITOS")), exame), QStringLiteral("2666.40"));
        QCOMPARE(coluna(QStringLiteral("SELECT PACIENTE || '|' || MEDICO || '|' || TIPOEXAME || '|' || IDADE FROM "
                                       "HEMOGRAMA WHERE EXAMENUM = ?"),
                        {exame})
                     .toString(),
                 QStringLiteral("MARIA DAS DORES|DRA. BIA|2|45 anos"));

        // "&Alterar": the stored row, edited and saved again.
        test::ScriptedModals de_novo;
        noHemograma(de_novo, [&](THemograma* h) {
            QCOMPARE(h->vcm->text(), QStringLiteral("88,89"));
            digita(h, "grupoSanguineo", "O+");
            test::click(h->Grava);
        });
        de_novo.on(QStringLiteral("TCadAss"), [&](QDialog&) {
            mostraExames();
            test::click(pagina()->alterarExame);
            w->close();
        });
        w->mostraCadastro();
        QCOMPARE(coluna(QStringLiteral("SELECT GRUPOSANGRHDU FROM HEMOGRAMA WHERE EXAMENUM = ?"), {exame}).toString(),
                 QStringLiteral("O+"));
        QCOMPARE(coluna(QStringLiteral("SELECT COUNT(*) FROM HEMOGRAMA")).toInt(), 1);
    }

    // A double click on a request runs "&Cadastrar / Pesquisar" on that
    // request: the password, then the entry window of its kind; the
    // patients window then closes with OK, as after the button.
    void doubleClickOpensTheRequest()
    {
        addPedido(QStringLiteral("Bioquímica"), {}, QDate(2024, 4, 1));
        addPedido(QStringLiteral("Hematologia"));  // older: the second row
        test::ScriptedModals modals;
        senha(modals);
        modals.on(QStringLiteral("THemograma"), [](QDialog& d) { test::click(&d, QStringLiteral("Cancela")); });
        modals.on(QStringLiteral("TCadAss"), [&](QDialog&) {
            mostraExames();
            QCOMPARE(pagina()->listaExames->dataModel()->cellText(1, 2), QStringLiteral("Hematologia"));
            test::doubleClickRow(pagina()->listaExames, 1);
        });
        w->mostraCadastro();
        QCOMPARE(modals.shown(), (QStringList{QStringLiteral("TCadAss"), QStringLiteral("TFrmPassword"),
                                              QStringLiteral("THemograma")}));
        QCOMPARE(modals.results().last(), int(ui::MrOk));
        QVERIFY(m_msgs->texts().isEmpty());
    }

    // Alt+G ("&Gravar o exame") with letters in a number box: the
    // conversion error once, though the box takes the focus while it is
    // open as a real one does, and the window stays on that box: the button
    // is not pressed, so no second box and no "Gravar os dados do exame
    // ???" follow. Corrected, the same keys save the result and close.
    void saveKeysOverLettersTellOnce_data()
    {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("letras");
        QTest::addColumn<QString>("campo");  // table.column
        QTest::newRow("blood count") << "Hematologia" << "THemograma" << "contagemGlobal" << "12a"
                                     << "HEMOGRAMA.CONTAGEMGLOBAL";
        // The red-cell count looks the red series up when it is left.
        QTest::newRow("red cells") << "Hematologia" << "THemograma" << "eritrocitos" << "abc"
                                   << "HEMOGRAMA.ERITROCITOS";
        QTest::newRow("biochemistry") << "Bioquímica" << "TBioquimica" << "DBEditGLICEMIA" << "12a"
                                      << "BIOQUIMICA.GLICEMIA";
        QTest::newRow("triglycerides") << "Bioquímica" << "TBioquimica" << "DBEditTRIGLICERIDEOS" << "xyz"
                                       << "BIOQUIMICA.TRIGLICERIDEOS";
    }
    void saveKeysOverLettersTellOnce()
    {
        QFETCH(QString, descricao);
        QFETCH(QString, janela);
        QFETCH(QString, caixa);
        QFETCH(QString, letras);
        QFETCH(QString, campo);
        const int exame = addPedido(descricao);
        test::ScriptedModals modals;
        senha(modals);
        bool fechou = false;
        modals.on(janela, [&](QDialog& d) {
            auto* e = test::find<ui::DBEdit>(&d, caixa);
            auto* grava = test::find<QPushButton>(&d, QStringLiteral("Grava"));
            QSignalSpy pressionado(grava, &QAbstractButton::pressed);
            test::typeText(e, letras);
            m_msgs->setTakesFocus(true);
            test::pressKey(e, Qt::Key_G, Qt::AltModifier);
            QVERIFY2(m_msgs->shown().size() == 1, qPrintable(m_msgs->texts().join(QLatin1Char('|'))));
            QCOMPARE(m_msgs->last(), QStringLiteral("'%1' não é um valor numérico válido").arg(letras));
            QCOMPARE(m_msgs->shown().first().kind, ui::MsgKind::Error);
            QCOMPARE(pressionado.count(), 0);
            QVERIFY(d.isVisible());
            QVERIFY(e->hasFocus());
            QCOMPARE(ui::modalResult(&d), int(ui::MrNone));

            // Saved, the window closes and may be deleted while the
            // condition is retried: it is looked at through a guard.
            const QPointer<QDialog> janela(&d);
            test::typeText(e, QStringLiteral("120"));
            test::pressKey(e, Qt::Key_G, Qt::AltModifier);
            QTRY_VERIFY(!janela || !janela->isVisible());
            fechou = true;
        });
        cadastraExame(modals);
        w->mostraCadastro();
        QVERIFY(fechou);
        QVERIFY2(m_msgs->shown().size() == 1, qPrintable(m_msgs->texts().join(QLatin1Char('|'))));
        const QString tabela = campo.section(QLatin1Char('.'), 0, 0);
        QCOMPARE(decimal(QStringLiteral("SELECT %1 FROM %2 WHERE EXAMENUM = ?").arg(campo.section(QLatin1Char('.'), 1), tabela),
                         exame),
                 QStringLiteral("120.00"));
        QVERIFY(!coluna(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {exame}).isNull());
    }

    // The red-series table fills the other two values from the first row
    // (haematocrit order) that holds the one left; then the indices.
    void redSeriesLookup()
    {
        for (const char* linha : {"(45, 5, 15)", "(43, 4.8, 14)", "(42, 4.8, 14)"})
            m_fx->exec(QStringLiteral("INSERT INTO TABELASRV (HEMATOCRITO, ERITROCITOS, HEMOGLOBINA) VALUES %1")
                           .arg(QLatin1String(linha)));
        const int exame = addPedido(QStringLiteral("Hematologia"));
        test::ScriptedModals modals;
        noHemograma(modals, [&](THemograma* h) {
            digita(h, "hemoglobina", "99");
            digita(h, "hematocrito", "30");
            digita(h, "eritrocitos", "5");  // (45; 5; 15) replaces what was typed
            QCOMPARE(h->hemoglobina->text(), QStringLiteral("15"));
            QCOMPARE(h->hematocrito->text(), QStringLiteral("45"));
            QCOMPARE(h->chcm->text(), QStringLiteral("33,33"));
            digita(h, "hemoglobina", "14");  // two rows: haematocrit 42 first
            QCOMPARE(h->hematocrito->text(), QStringLiteral("42"));
            QCOMPARE(h->eritrocitos->text(), QStringLiteral("4,8"));
            digita(h, "vcm", "1");  // overtyped, then computed again
            digita(h, "eritrocitos", "4,8");
            QCOMPARE(h->vcm->text(), QStringLiteral("87,5"));
            digita(h, "hematocrito", "0");  // no lookup, no indices: they stay
            QCOMPARE(h->vcm->text(), QStringLiteral("87,5"));
            QCOMPARE(h->eritrocitos->text(), QStringLiteral("4,8"));
            digita(h, "hematocrito", "42");
            // Letters are refused: the box keeps the focus and nothing is looked up.
            test::typeText(h->eritrocitos, QStringLiteral("4,8x"));
            test::leave(h->eritrocitos);
            QCOMPARE(m_msgs->shown().size(), 1);
            QVERIFY(h->eritrocitos->hasFocus());
            digita(h, "eritrocitos", "4,8");
            QCoreApplication::processEvents();  // the click that took the focus is over
            test::click(h->Grava);
        });
        cadastraExame(modals);
        w->mostraCadastro();
        QVERIFY2(m_msgs->shown().size() == 1, qPrintable(m_msgs->texts().join(QLatin1Char('|'))));
        QCOMPARE(decimal(QStringLiteral("SELECT VCM FROM HEMOGRAMA WHERE EXAMENUM = ?"), exame), QStringLiteral("87.50"));
        QCOMPARE(decimal(QStringLiteral("SELECT HCM FROM HEMOGRAMA WHERE EXAMENUM = ?"), exame), QStringLiteral("29.17"));
    }

    // Without a result: "&Alterar" beeps and says so; a stored TIPO whose
    // row is missing says the other message. A wrong password, or no
    // description, does nothing.
    void requestsWithoutResult()
    {
        const int semResultado = addPedido(QStringLiteral("Hematologia"), {}, QDate(2024, 3, 3));
        addPedido(QStringLiteral("Hematologia"), 2, QDate(2024, 3, 2));
        const int semDescricao = addPedido(QString(), {}, QDate(2024, 3, 1));
        ui::BeepCounter beeps;
        auto alterar = [&](int linha, bool certa) {
            test::ScriptedModals modals;
            senha(modals, certa);
            modals.on(QStringLiteral("TCadAss"), [&](QDialog&) {
                mostraExames();
                pagina()->listaExames->selectRow(linha);
                test::click(pagina()->alterarExame);
                w->close();
            });
            w->mostraCadastro();
            return modals.shown();
        };
        alterar(0, true);
        QCOMPARE(m_msgs->texts(), QStringList{kSemResultado});
        QCOMPARE(beeps.count(), 1);
        m_msgs->clear();
        alterar(1, true);
        QCOMPARE(m_msgs->texts(), QStringList{kResultadoAusente});
        QCOMPARE(beeps.count(), 2);
        m_msgs->clear();
        // A wrong password is told there; cancelled, nothing further.
        const QStringList janelas = alterar(1, false);
        QCOMPARE(janelas, (QStringList{QStringLiteral("TCadAss"), QStringLiteral("TFrmPassword")}));
        QCOMPARE(m_msgs->shown().size(), 1);
        QVERIFY(!m_msgs->texts().contains(kResultadoAusente));
        m_msgs->clear();

        // "&Cadastrar / Pesquisar" on the request without description: no window.
        test::ScriptedModals modals;
        senha(modals);
        modals.on(QStringLiteral("TCadAss"), [&](QDialog&) {
            mostraExames();
            pagina()->listaExames->selectRow(2);
            test::click(pagina()->cadastrarPesquisarExame);
        });
        w->mostraCadastro();
        QCOMPARE(modals.shown(), (QStringList{QStringLiteral("TCadAss"), QStringLiteral("TFrmPassword")}));
        QCOMPARE(modals.results().last(), int(ui::MrOk));  // the patients window closes all the same
        QCOMPARE(coluna(QStringLiteral("SELECT COUNT(*) FROM HEMOGRAMA")).toInt(), 0);
        QVERIFY(coluna(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {semDescricao}).isNull());
        QVERIFY(coluna(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {semResultado}).isNull());
    }

    // Leaving without saving stores nothing; the next opening starts a new
    // row again. Closing with the title bar asks.
    void leavingWithoutSaving()
    {
        const int exame = addPedido(QStringLiteral("Hematologia"));
        auto abre = [&](const std::function<void(THemograma&)>& script) {
            test::ScriptedModals modals;
            noHemograma(modals, [&](THemograma* h) { script(*h); });
            cadastraExame(modals);
            w->mostraCadastro();
        };
        abre([&](THemograma& h) {
            digita(&h, "eritrocitos", "4");
            test::click(h.Cancela);
        });
        QCOMPARE(coluna(QStringLiteral("SELECT COUNT(*) FROM HEMOGRAMA")).toInt(), 0);
        QVERIFY(coluna(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {exame}).isNull());
        abre([&](THemograma& h) {
            QVERIFY(h.eritrocitos->text().isEmpty());
            digita(&h, "eritrocitos", "4");
            m_msgs->answer(ui::MbNo);
            h.close();
        });
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Gravar os dados do exame ???")});
        QCOMPARE(coluna(QStringLiteral("SELECT COUNT(*) FROM HEMOGRAMA")).toInt(), 0);
        m_msgs->clear();
        abre([&](THemograma& h) {
            digita(&h, "eritrocitos", "4");
            m_msgs->answer(ui::MbYes);
            h.close();
        });
        QCOMPARE(coluna(QStringLiteral("SELECT COUNT(*) FROM HEMOGRAMA")).toInt(), 1);
        QCOMPARE(coluna(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {exame}).toInt(), 2);
    }

    // "&Sair sem gravar" and the close box, whatever a box holds: with an
    // impossible date in "Data Coleta" the button leaves at once, nothing
    // told and nothing stored; the close box asks "Gravar os dados do
    // exame ???" only (its box takes the focus, as a real one does), and
    // No leaves. Each result window, on a new row and on a stored one
    // ("&Alterar").
    void leavingOverAnImpossibleDate_data()
    {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("alterar");
        QTest::newRow("urine") << "EAS - Elementos Anormais e Sedimentoscopia" << 1 << false;
        QTest::newRow("blood count") << "Hematologia" << 2 << false;
        QTest::newRow("biochemistry") << "Bioquímica" << 3 << false;
        QTest::newRow("microbiology") << "Microbiologia" << 4 << false;
        QTest::newRow("microbiology, stored") << "Microbiologia" << 4 << true;
        QTest::newRow("parasitology, stored") << "Parasitológico" << 5 << true;
    }
    void leavingOverAnImpossibleDate()
    {
        QFETCH(QString, descricao);
        QFETCH(int, tipo);
        QFETCH(bool, alterar);
        const laboratory::TipoExame* t = laboratory::tipoPorNumero(tipo);
        QVERIFY(t);
        const QString& tabela = t->tabela;
        const int exame = addPedido(descricao, alterar ? QVariant(tipo) : QVariant());
        if (alterar) {
            m_fx->exec(QStringLiteral("INSERT INTO %1 (EXAMENUM, PACIENTE, DATACOLETA) VALUES (?, 'MARIA DAS DORES', "
                                      "'2024-03-02')").arg(tabela),
                       {exame});
        }
        const QString coleta = QStringLiteral("SELECT COUNT(*) || '|' || COALESCE(MAX(DATACOLETA), '-') FROM %1").arg(tabela);
        const QString antes = coluna(coleta).toString();

        // A box that takes the focus from the window, as a real one does.
        struct CaixaComFoco : ui::ScriptedMessages {
            int show(ui::MsgKind kind, const QString& caption, const QString& text, int buttons, int defaultButton,
                     int escapeButton, const QString& details) override
            {
                QWidget caixa;
                auto* ok = new QPushButton(QStringLiteral("OK"), &caixa);
                caixa.show();
                QApplication::setActiveWindow(&caixa);
                ok->setFocus(Qt::ActiveWindowFocusReason);
                return ScriptedMessages::show(kind, caption, text, buttons, defaultButton, escapeButton, details);
            }
        };
        for (const bool pelaCaixaDeFechar : {false, true}) {
            CaixaComFoco caixas;
            caixas.answer(ui::MbNo);
            bool fechou = false;
            test::ScriptedModals modals;
            senha(modals);
            modals.on(t->janela, [&](QDialog& d) {
                const QPointer<QDialog> janela(&d);
                auto* data = test::find<ui::DBEdit>(&d, QStringLiteral("EditDataColeta"));
                test::typeText(data, QStringLiteral("31022024"));
                QCOMPARE(data->text(), QStringLiteral("31/02/2024"));
                QVERIFY(data->hasFocus());
                if (pelaCaixaDeFechar) d.close();
                else test::click(&d, QStringLiteral("Cancela"));
                QTRY_VERIFY(!janela || !janela->isVisible());
                fechou = true;
            });
            modals.on(QStringLiteral("TCadAss"), [&](QDialog&) {
                mostraExames();
                test::click(alterar ? pagina()->alterarExame : pagina()->cadastrarPesquisarExame);
                w->close();
            });
            w->mostraCadastro();
            QVERIFY(fechou);
            const QStringList esperado =
                pelaCaixaDeFechar ? QStringList{QStringLiteral("Gravar os dados do exame ???")} : QStringList{};
            QCOMPARE(caixas.texts(), esperado);
            QCOMPARE(coluna(coleta).toString(), antes);
            const QVariant tipoGravado = coluna(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {exame});
            QCOMPARE(tipoGravado.isNull() ? 0 : tipoGravado.toInt(), alterar ? tipo : 0);
        }
    }

    // Two workstations on one request: the second result row is refused
    // and the request keeps no TIPO of it; a request deleted meanwhile
    // gets no result row. A row already there for a request without TIPO
    // is edited, never inserted twice.
    void resultAndTipoTogether()
    {
        const int exame = addPedido(QStringLiteral("Hematologia"));
        test::ScriptedModals modals;
        noHemograma(modals, [&](THemograma* h) {
            digita(h, "eritrocitos", "4");
            // Another workstation stores its row for the request meanwhile.
            m_fx->exec(QStringLiteral("INSERT INTO HEMOGRAMA (EXAMENUM, ERITROCITOS) VALUES (?, 6)"), {exame});
            test::click(h->Grava);
        });
        cadastraExame(modals);
        w->mostraCadastro();
        QCOMPARE(m_msgs->shown().size(), 1);
        QVERIFY(m_msgs->last().startsWith(QStringLiteral("Erro ao inserir o registro!!! ")));
        QVERIFY(coluna(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {exame}).isNull());
        QCOMPARE(decimal(QStringLiteral("SELECT ERITROCITOS FROM HEMOGRAMA WHERE EXAMENUM = ?"), exame),
                 QStringLiteral("6.00"));
        m_msgs->clear();

        // The row is there and the request has no TIPO: it is edited.
        test::ScriptedModals again;
        noHemograma(again, [&](THemograma* h) {
            QCOMPARE(h->eritrocitos->text(), QStringLiteral("6"));
            digita(h, "eritrocitos", "5");
            test::click(h->Grava);
        });
        cadastraExame(again);
        w->mostraCadastro();
        QVERIFY(m_msgs->texts().isEmpty());
        QCOMPARE(coluna(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {exame}).toInt(), 2);
        QCOMPARE(decimal(QStringLiteral("SELECT ERITROCITOS FROM HEMOGRAMA WHERE EXAMENUM = ?"), exame),
                 QStringLiteral("5.00"));

        // The request deleted by another workstation while its result is typed.
        const int outro = addPedido(QStringLiteral("Hematologia"), {}, QDate(2024, 3, 9));
        test::ScriptedModals gone;
        noHemograma(gone, [&](THemograma* h) {
            digita(h, "eritrocitos", "4");
            m_fx->exec(QStringLiteral("DELETE FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {outro});
            test::click(h->Grava);
        });
        cadastraExame(gone);
        w->mostraCadastro();
        QCOMPARE(m_msgs->shown().size(), 1);
        QVERIFY(m_msgs->last().startsWith(QStringLiteral("Erro ao editar o registro!!! ")));
        QCOMPARE(coluna(QStringLiteral("SELECT COUNT(*) FROM HEMOGRAMA WHERE EXAMENUM = ?"), {outro}).toInt(), 0);
    }

    // The entry window of the request's kind on a new row; the script
    // types and saves. Returns the request's SEQUENCIAL.
    int entra(const QString& descricao, const QString& janela, const std::function<void(QDialog&)>& script)
    {
        static int dia = 0;  // each request newer than the last: the list's first row
        const int exame = addPedido(descricao, {}, QDate(2024, 5, 1).addDays(++dia));
        test::ScriptedModals modals;
        senha(modals);
        modals.on(janela, script);
        cadastraExame(modals);
        w->mostraCadastro();
        [&] { QCOMPARE(modals.shown(), (QStringList{QStringLiteral("TCadAss"), QStringLiteral("TFrmPassword"), janela})); }();
        return exame;
    }

    // The other four kinds: each window on its kind's row, its TIPO stored
    // with the result. An urine result with nothing typed keeps only the
    // common columns; numbers of the biochemistry refuse letters (also in
    // its free lists); the findings codes are stored as typed and the
    // links open the findings lists by their class.
    void otherKinds()
    {
        QString sql = QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?");
        const int urina = entra(QStringLiteral("EAS - Elementos Anormais e Sedimentoscopia"), QStringLiteral("TExameUrina"),
                                [](QDialog& d) { test::click(&d, QStringLiteral("Grava")); });
        QCOMPARE(coluna(sql, {urina}).toInt(), 1);
        QCOMPARE(coluna(QStringLiteral("SELECT PACIENTE || '|' || MEDICO || '|' || TIPOEXAME || '|' || "
                                       "COALESCE(COR, ASPECTO, PH, OBSERVACAO, 'nada') FROM EXAMEURINA WHERE EXAMENUM = ?"),
                        {urina})
                     .toString(),
                 QStringLiteral("MARIA DAS DORES|DRA. BIA|1|nada"));

        const int bio = entra(QStringLiteral("Bioquímica"), QStringLiteral("TBioquimica"), [&](QDialog& d) {
            auto* b = static_cast<laboratory::TBioquimica*>(&d);
            digita(b, "DBEditGLICEMIA", "95,5");
            auto* pcr = test::find<ui::DBComboBox>(b, QStringLiteral("DBComboBoxPCR"));
            test::typeText(pcr, QStringLiteral("doze"));
            test::leave(pcr);
            QCOMPARE(m_msgs->shown().size(), 1);  // the conversion message, the focus kept
            QVERIFY(pcr->hasFocus());
            test::typeText(pcr, QStringLiteral("12"));
            test::leave(pcr);
            QCoreApplication::processEvents();
            test::click(b->gestante);
            test::click(b->Grava);
        });
        QCOMPARE(coluna(sql, {bio}).toInt(), 3);
        QCOMPARE(decimal(QStringLiteral("SELECT GLICEMIA FROM BIOQUIMICA WHERE EXAMENUM = ?"), bio), QStringLiteral("95.50"));
        QCOMPARE(decimal(QStringLiteral("SELECT PCR FROM BIOQUIMICA WHERE EXAMENUM = ?"), bio), QStringLiteral("12.00"));
        QCOMPARE(coluna(QStringLiteral("SELECT GESTANTE FROM BIOQUIMICA WHERE EXAMENUM = ?"), {bio}).toString(),
                 QStringLiteral("Y"));
        m_msgs->clear();

        // The findings lists are windows of their own, opened by class.
        QStringList listas;
        for (const char* c : {"TLaudoMicrobiologia", "TLaudoParasitologico"}) {
            const QString nome = QString::fromLatin1(c);
            ui::FormManager::instance().registerForm(
                nome,
                [nome] {
                    auto* f = new ui::Form;
                    f->setObjectName(nome);
                    return f;
                },
                ui::Opening::NewModal);
        }
        auto lista = [&](QDialog& d) { listas << d.objectName(); };
        const int micro = entra(QStringLiteral("Microbiologia"), QStringLiteral("TMicrobiologia"), [&](QDialog& d) {
            test::ScriptedModals laudos;
            laudos.on(QStringLiteral("TLaudoMicrobiologia"), lista);
            auto* m = static_cast<laboratory::TMicrobiologia*>(&d);
            test::click(m->verTabelaLaudos);
            digita(m, "DBEditEctoparasitas", "03-11-12");
            test::click(m->Grava);
        });
        QCOMPARE(coluna(sql, {micro}).toInt(), 4);
        QCOMPARE(coluna(QStringLiteral("SELECT ECTOPARASITAS FROM MICROBIOLOGIA WHERE EXAMENUM = ?"), {micro}).toString(),
                 QStringLiteral("03-11-12"));
        const int para = entra(QStringLiteral("Parasitológico"), QStringLiteral("TParasitologico"), [&](QDialog& d) {
            test::ScriptedModals laudos;
            laudos.on(QStringLiteral("TLaudoParasitologico"), lista);
            auto* p = static_cast<laboratory::TParasitologico*>(&d);
            for (QPushButton* link : {p->laudosFezes, p->laudosFezesMif, p->laudosFezesSwab}) test::click(link);
            digita(p, "DBEditPARASITOLOGICOMIF", "5");
            test::click(p->Grava);
        });
        QCOMPARE(coluna(sql, {para}).toInt(), 5);
        QCOMPARE(coluna(QStringLiteral("SELECT PARASITOLOGICOMIF FROM PARASITOLOGICO WHERE EXAMENUM = ?"), {para}).toString(),
                 QStringLiteral("5"));
        QCOMPARE(listas, (QStringList{"TLaudoMicrobiologia", "TLaudoParasitologico", "TLaudoParasitologico",
                                      "TLaudoParasitologico"}));
        QVERIFY(m_msgs->texts().isEmpty());
        for (const char* c : {"TLaudoMicrobiologia", "TLaudoParasitologico"})
            ui::FormManager::instance().unregisterForm(QString::fromLatin1(c));
    }

    // On a screen lower than the biochemistry window (it fits 1366x768;
    // here 480 pixels) the window scrolls. A wheel turn over a list the
    // user is not working on (PCR, while Glicemia is typed) scrolls the
    // window and leaves the value that is saved alone.
    void wheelOverAResultScrollsTheWindow()
    {
        ui::setAvailableAreaOverride(QRect(0, 0, 1024, 480));
        auto restore = qScopeGuard([] { ui::setAvailableAreaOverride(QRect()); });
        const int bio = entra(QStringLiteral("Bioquímica"), QStringLiteral("TBioquimica"), [&](QDialog& d) {
            auto* b = static_cast<laboratory::TBioquimica*>(&d);
            QScrollArea* area = ui::fitScrollArea(b);
            QVERIFY2(area, "the window fitted the screen without scrolling");
            auto* pcr = test::find<ui::DBComboBox>(b, QStringLiteral("DBComboBoxPCR"));
            test::pick(b, QStringLiteral("DBComboBoxPCR"), QStringLiteral("6"));
            digita(b, "DBEditGLICEMIA", "95");
            area->ensureWidgetVisible(pcr);
            QScrollBar* bar = area->verticalScrollBar();
            const int antes = bar->value();
            const int giro = antes < bar->maximum() ? -120 : 120;  // whichever way the window can go
            const QPoint global = pcr->mapToGlobal(pcr->rect().center());
            QWidget* alvo = b->childAt(b->mapFromGlobal(global));
            QVERIFY(alvo == pcr || pcr->isAncestorOf(alvo));  // its line edit: the list takes typing too
            QWheelEvent e(QPointF(alvo->mapFromGlobal(global)), QPointF(global), QPoint(), QPoint(0, giro), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(alvo, &e);
            QCOMPARE(pcr->currentText(), QStringLiteral("6"));
            QVERIFY(bar->value() != antes);
            test::click(b->Grava);
        });
        QCOMPARE(decimal(QStringLiteral("SELECT PCR FROM BIOQUIMICA WHERE EXAMENUM = ?"), bio), QStringLiteral("6.00"));
        QCOMPARE(decimal(QStringLiteral("SELECT GLICEMIA FROM BIOQUIMICA WHERE EXAMENUM = ?"), bio), QStringLiteral("95.00"));
    }

    // With Acesso=remoto: the request typed on the page, its blood count and
    // its TIPO saved through the application server (run as installed);
    // a result refused there leaves no TIPO either.
    void throughTheApplicationServer()
    {
        QVERIFY(m_fx->viaServidor());
        w = new TCadAss;
        test::menuPrincipal();

        mostraExames();
        PaginaExames* p = pagina();
        test::click(p->linhaExame.novo);
        test::pick(p, QStringLiteral("descricao"), QStringLiteral("Hematologia"));
        p->requeridoPor->pick(0);
        test::click(p->linhaExame.grava);
        QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join(QLatin1Char('\n'))));
        const int exame = coluna(QStringLiteral("SELECT SEQUENCIAL FROM EXAMESECONSULTAS")).toInt();
        QCOMPARE(p->numeroExame->text(), QString::number(exame));
        QCOMPARE(coluna(QStringLiteral("SELECT UNIDADE FROM EXAMESECONSULTAS")).toString(), QStringLiteral("Posto Central"));
        w->close();

        auto resultado = [&](const std::function<void()>& antes) {
            test::ScriptedModals modals;
            noHemograma(modals, [&](THemograma* h) {
                digita(h, "eritrocitos", "4,5");
                digita(h, "hemoglobina", "13,5");
                digita(h, "hematocrito", "40");
                antes();
                test::click(h->Grava);
            });
            cadastraExame(modals);
            w->mostraCadastro();
            QCOMPARE(modals.shown().size(), 3);
        };
        resultado([] {});
        QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join(QLatin1Char('\n'))));
        QCOMPARE(coluna(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {exame}).toInt(), 2);
        QCOMPARE(decimal(QStringLiteral("SELECT VCM FROM HEMOGRAMA WHERE EXAMENUM = ?"), exame), QStringLiteral("88.89"));
        QCOMPARE(coluna(QStringLiteral("SELECT MEDICO FROM HEMOGRAMA WHERE EXAMENUM = ?"), {exame}).toString(),
                 QStringLiteral("DR. ALVES"));

        // Another workstation stores the result of a newer request first.
        const int outro = addPedido(QStringLiteral("Hematologia"), {}, QDate(2024, 4, 1));
        resultado([&] { m_fx->exec(QStringLiteral("INSERT INTO HEMOGRAMA (EXAMENUM) VALUES (?)"), {outro}); });
        QCOMPARE(m_msgs->shown().size(), 1);
        QVERIFY(m_msgs->last().startsWith(QStringLiteral("Erro ao inserir o registro!!! ")));
        QVERIFY(coluna(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {outro}).isNull());
        QVERIFY(coluna(QStringLiteral("SELECT VCM FROM HEMOGRAMA WHERE EXAMENUM = ?"), {outro}).isNull());
        QVERIFY(dm()->TBExameConsulta->fieldByName(QStringLiteral("TIPO"))->isNull());  // as the server holds it
        test::CoreFixture::closeAllWindows();
        core::F_Menu = nullptr;
        w = nullptr;
    }

    // Only an exact "Y" enables the result buttons, also after a request
    // was saved or cancelled; without them a double click does nothing.
    void rightHoldsAfterSaving()
    {
        login(QStringLiteral("N"));
        addPedido(QStringLiteral("Hematologia"));
        mostraExames();
        PaginaExames* p = pagina();
        QVERIFY(!p->cadastrarPesquisarExame->isEnabled() && !p->alterarExame->isEnabled());
        test::click(p->linhaExame.novo);
        test::click(p->linhaExame.cancela);
        QVERIFY(!p->cadastrarPesquisarExame->isEnabled() && !p->alterarExame->isEnabled());
        test::click(p->linhaExame.novo);
        test::pick(p, QStringLiteral("descricao"), QStringLiteral("Microbiologia"));
        test::click(p->linhaExame.grava);
        QVERIFY(!p->cadastrarPesquisarExame->isEnabled() && !p->alterarExame->isEnabled());
        test::ScriptedModals modals;
        test::doubleClickRow(p->listaExames, 0);
        QVERIFY(modals.shown().isEmpty());

        // Leaving the page with a request pending asks; Yes saves it.
        test::click(p->linhaExame.novo);
        test::pick(p, QStringLiteral("descricao"), QStringLiteral("Parasitológico"));
        m_msgs->answer(ui::MbYes);
        QTabBar* bar = w->abas->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(TCadAss::Consultas).center());
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Deseja salvar as alterações ?")});
        QCOMPARE(coluna(QStringLiteral("SELECT COUNT(*) FROM EXAMESECONSULTAS WHERE DESCRICAO = 'Parasitológico' AND "
                                       "PACIENTE = '7' AND CATEGORIA = 'E'"))
                     .toInt(),
                 1);
        w->close();
    }

    // The red-series table: rows typed and saved, a key typed twice refused.
    void redSeriesTable()
    {
        test::trigger(core::F_Menu, QStringLiteral("tabelaSerieVermelha"));  // Configurações
        QCOMPARE(test::windowsOf(QStringLiteral("TTabelaRSV")).size(), 1);
        auto* t = qobject_cast<laboratory::TTabelaRSV*>(test::windowsOf(QStringLiteral("TTabelaRSV")).first());
        QVERIFY(t && t->isVisible());
        QCOMPARE(t->windowTitle(), QStringLiteral("Tabela Relação Série Vermelha"));
        for (const char* h : {"45", "45"}) {
            test::click(t->linhaRegistro.novo);
            test::typeText(t->hematocrito, QString::fromLatin1(h));
            test::typeText(t->eritrocitos, QStringLiteral("5"));
            test::typeText(t->hemoglobina, QStringLiteral("15"));
            test::click(t->linhaRegistro.grava);
        }
        QCOMPARE(m_msgs->shown().size(), 1);
        QVERIFY(m_msgs->last().startsWith(QStringLiteral("Erro ao inserir o registro!!! ")));
        QCOMPARE(coluna(QStringLiteral("SELECT COUNT(*) FROM TABELASRV")).toInt(), 1);
        // The refused row is still being entered as typed: corrected, it is
        // saved on closing.
        QVERIFY(!t->linhaRegistro.novo->isEnabled());
        QCOMPARE(t->eritrocitos->text(), QStringLiteral("5"));
        test::typeText(t->hematocrito, QStringLiteral("40"));
        m_msgs->answer(ui::MbYes);
        t->close();
        QCOMPARE(coluna(QStringLiteral("SELECT COUNT(*) FROM TABELASRV")).toInt(), 2);
        QVERIFY(!dm()->TBTabelaSrv->isActive());
    }
};

VITARO_UI_TEST_MAIN(TstExames)
#include "tst_exames.moc"
