// The patients window against a real database: opened from the main window
// as the register and by callers as the patient picker; automatic numbering
// at "&Novo" and again at "&Grava" (another workstation taking the code
// meanwhile); the searches by code, name and birth date with hostile text;
// the questions about unsaved changes on changing page, entering the search
// area and closing, and the pages following the current patient; the
// birthday banner; the rights on the exam and consultation buttons; the
// photo box, including codes that try to reach files outside the photo
// folder.

#include "platform/ui/FormManager.h"
#include "patients/FCadAss.h"
#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "core/FCapFoto.h"
#include "core/F_Menu.h"
#include "laboratory/Laboratorio.h"
#include "platform/system/Launcher.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageControl.h"
#include "patients/PaginaDadosPessoais.h"
#include "platform/ui/TestSupport.h"
#include "data/Datacliente.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace vitaro;
using dataset::DataSet;
using patients::TCadAss;

namespace {

const QString kSalvar = QStringLiteral("Deseja salvar as alterações ?");
const QString kNada = QStringLiteral("Nada foi digitado para que seja feita a pesquisa !!!");
const QString kDataInvalida = QStringLiteral("Data Inválida !!!");
const QString kNenhum = QStringLiteral("Nenhum paciente foi encontrado na pesquisa !!!");
const QString kFalhaCodigo = QStringLiteral("Falha ao cadastrar o código automático");

QString renumerado(const QString& novo, const QString& antigo)
{
    return QStringLiteral("O paciente foi gravado com o código %1 porque uma outra máquina na rede utilizou o código "
                          "%2 primeiro que você!!!")
        .arg(novo, antigo);
}

}  // namespace

// The reasons of the focus coming to the controls it watches.
struct Entradas : QObject {
    QList<Qt::FocusReason> motivos;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) motivos << static_cast<QFocusEvent*>(e)->reason();
        return false;
    }
};

class TstCadAss : public QObject, test::CoreSuite {
    Q_OBJECT

    QString m_fotos;  // the site's photo folder
    TCadAss* w = nullptr;

    data::TDatacliente* dm() { return m_fx->dm.get(); }
    patients::PaginaDadosPessoais* dp() { return w->dadosPessoais(); }
    QPushButton* botao(const char* nome) { return test::find<QPushButton>(w, nome); }
    DataSet* pacientes() { return dm()->TBPacientes; }

    void addPaciente(const QString& codigo, const QString& nome, const QDate& nascimento = {})
    {
        m_fx->exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME, NASCIMENTO) VALUES (?, ?, ?)"),
                   {codigo, nome, nascimento.isValid() ? QVariant(nascimento) : QVariant()});
    }

    // The site's numbering flag, as the main window leaves the site row.
    void numeracao(const QString& flag)
    {
        m_fx->exec(QStringLiteral("UPDATE PADRAO SET AUTOINCREMENTO = ? WHERE CODIGO = 1"), {flag});
        dm()->TBPadrao->close();
        dm()->TBPadrao->open();
        dm()->TBPadrao->locate(QStringLiteral("CODIGO"), 1);
    }

    // The logged-in user (the current row of TBFuncionarios).
    void login(const QVariant& exames, const QVariant& consultas)
    {
        m_fx->exec(QStringLiteral("UPDATE FUNCIONARIOS SET EXAMES = ?, CONSULTAS = ? WHERE CODIGO = 1"),
                   {exames, consultas});
        m_fx->entra(1);
    }

    // Shown as the register, without a modal loop.
    void mostra()
    {
        dp()->agendar->hide();
        w->show();
    }

    QStringList lista()
    {
        QStringList out;
        DataSet* p = pacientes();
        if (!p->isActive()) return out;
        const int c = p->fieldByName(QStringLiteral("CODIGO"))->index();
        for (int i = 0; i < p->recordCount(); ++i) out << p->valueAt(i, c).toString();
        return out;
    }

    // The window in front, as the user works in it.
    void ativa()
    {
        if (QApplication::activeWindow() != w) {
            w->activateWindow();
            QApplication::setActiveWindow(w);
        }
    }

    // Another window comes to the front (a message box, another program),
    // then this one again.
    void reativa()
    {
        QWidget outra;
        outra.show();
        outra.activateWindow();
        QApplication::setActiveWindow(&outra);
        QVERIFY(!w->isActiveWindow());
        ativa();
        QVERIFY(w->isActiveWindow());
    }

    // A click on a tab of the notebook.
    void clicaPagina(int indice)
    {
        QTabBar* bar = w->abas->tabBar();
        ativa();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(indice).center());
    }

    // An image of what the patients window shows in the photo box.
    QImage fotoMostrada() { return dp()->quadroFoto->pixmap().toImage(); }

    int count(const QString& sql, const QVector<QVariant>& params = {})
    {
        return m_fx->scalar(sql, params).toInt();
    }

    // A medicine the user staged in this run of the program.
    void separadoNestaExecucao(int usuario, int codigo, const QString& nome, int quantidade)
    {
        m_fx->exec(QStringLiteral("INSERT INTO AUXMEDICAMENTOS (USUARIO, CODIGO, NOME, QUANTIDADE, ESTACAO, EXECUCAO) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {usuario, codigo, nome, quantidade, dm()->Identidade.estacao, dm()->Identidade.execucao});
    }

    void addEncaminhamentos(const QString& paciente, int n)
    {
        for (int i = 1; i <= n; ++i)
            m_fx->exec(QStringLiteral("INSERT INTO ENCAMINHAMENTOS (PACIENTE, DATA, HORA, EXAME) VALUES (?, ?, ?, ?)"),
                       {paciente, QDate(2024, 1, i), QTime(8, 0), QStringLiteral("MOTIVO %1").arg(i)});
    }

private slots:
    // The exam page is the laboratory's.
    void initTestCase() { laboratory::registraJanelas(); }

    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        m_fx->writeIni(test::Estacao::iniDaUnidade());
        m_fotos = m_fx->dir.path() + QStringLiteral("/f");
        QVERIFY(QDir().mkpath(m_fotos));
        QVERIFY(m_fotos.size() <= 30);
        m_fx->exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, DIRETORIOFOTOS, AUTOINCREMENTO) VALUES (1, "
                                  "'Posto Central', ?, 'N')"),
                   {m_fotos});
        m_fx->exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (1, 'ANA OPERADORA', 'x')"));
        m_fx->exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (2, 'BETO', 'x')"));
        login(QStringLiteral("Y"), QStringLiteral("Y"));
        numeracao(QStringLiteral("N"));
        m_msgs = std::make_unique<ui::ScriptedMessages>();
        // Created hidden, as at start-up.
        w = new TCadAss;
        QCOMPARE(patients::CadAss, w);
        QVERIFY(!w->isVisible());
    }

    void cleanup()
    {
        encerra();
        QVERIFY(!patients::CadAss);
        w = nullptr;
    }

    // "&Pacientes" shows the one window modally as the register: "Agendar"
    // hidden, every patient listed, the search box ready. Closing hides it
    // and closes the list; the next showing opens it again with the last
    // search's text.
    void registerFromTheMenuKeepsTheLastSearch()
    {
        addPaciente(QStringLiteral("1"), QStringLiteral("MARIA"));
        addPaciente(QStringLiteral("2"), QStringLiteral("JOAO"));
        addPaciente(QStringLiteral("3"), QStringLiteral("MARIANA"));
        dp()->agendar->show();
        // As the program registers it: the one window, kept hidden.
        ui::FormManager::instance().registerForm(QStringLiteral("TCadAss"), [] { return new TCadAss; },
                                                 ui::Opening::KeptHidden);
        test::menuPrincipal();

        test::ScriptedModals modals;
        QStringList vistos;
        modals.on(QStringLiteral("TCadAss"), [&](QDialog& d) {
            QCOMPARE(&d, static_cast<QDialog*>(w));
            QVERIFY(dp()->agendar->isHidden());
            QCOMPARE(w->windowTitle(), QStringLiteral("Cadastro de Pacientes"));
            QVERIFY(w->RadioNome->isChecked());
            vistos = lista();
            test::typeText(w, QStringLiteral("pesquisa"), QStringLiteral("mari"));
            test::pressKey(w->pesquisa, Qt::Key_Return);
            QCOMPARE(lista(), (QStringList{"1", "3"}));
            w->close();
        });
        test::trigger(core::F_Menu, QStringLiteral("pacientes"));
        QCOMPARE(modals.shown(), QStringList{QStringLiteral("TCadAss")});
        QCOMPARE(vistos, (QStringList{"1", "2", "3"}));
        QVERIFY(!pacientes()->isActive());  // register mode closes the list
        QVERIFY(!w->isVisible());
        QCOMPARE(test::windowsOf(QStringLiteral("TCadAss")).size(), 1);

        // The toolbar button opens the same window; the name search holds.
        modals.on(QStringLiteral("TCadAss"), [&](QDialog&) {
            vistos = lista();
            w->close();
        });
        test::click(core::F_Menu, QStringLiteral("BtnCadastros"));
        QCOMPARE(vistos, (QStringList{"1", "3"}));
        QVERIFY(m_msgs->texts().isEmpty());
    }

    void numbering_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QStringList>("existentes");
        QTest::addColumn<QString>("proposto");   // code after "&Novo"
        QTest::addColumn<QString>("outra");      // saved by another workstation before "&Grava"
        QTest::addColumn<QString>("digitado");   // typed over the proposal ("" = kept)
        QTest::addColumn<QString>("gravado");    // saved code ("" = nothing saved)
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("flagDepois");

        QTest::newRow("empty register: 1") << "Y" << QStringList{} << "1" << "" << "" << "1" << QStringList{} << "Y";
        QTest::newRow("7 and 12: 13") << "Y" << QStringList{"7", "12"} << "13" << "" << "" << "13" << QStringList{}
                                      << "Y";
        QTest::newRow("13 taken meanwhile: 14") << "Y" << QStringList{"7", "12"} << "13" << "13" << "" << "14"
                                                << QStringList{renumerado("14", "13")} << "Y";
        QTest::newRow("typed 0013 is 13") << "Y" << QStringList{"7", "12"} << "13" << "" << "0013" << "0013"
                                          << QStringList{} << "Y";
        QTest::newRow("typed 20 renumbered") << "Y" << QStringList{"7", "12"} << "13" << "" << "20" << "13"
                                             << QStringList{renumerado("13", "20")} << "Y";
        QTest::newRow("family code, numbering on") << "Y" << QStringList{"7"} << "8" << "" << "F01M02P03" << ""
                                                   << QStringList{"'F01M02P03' não é um valor inteiro válido"} << "Y";
        QTest::newRow("beyond 32 bits, numbering on")
            << "Y" << QStringList{"7"} << "8" << "" << "898001160651234" << ""
            << QStringList{"'898001160651234' não é um valor inteiro válido"} << "Y";
        QTest::newRow("family code, numbering off") << "N" << QStringList{"7"} << "" << "" << "F01M02P03"
                                                    << "F01M02P03" << QStringList{} << "N";
        QTest::newRow("codes that are no numbers switch numbering off")
            << "Y" << QStringList{"F01M02P03"} << "" << "" << "5" << "5" << QStringList{kFalhaCodigo} << "N";
    }

    // "&Novo" proposes the highest numeric code plus one; "&Grava" computes
    // it again and takes it whenever it differs as a number, telling both
    // codes after saving. The audit columns are stamped on the post.
    void numbering()
    {
        QFETCH(QString, flag);
        QFETCH(QStringList, existentes);
        QFETCH(QString, proposto);
        QFETCH(QString, outra);
        QFETCH(QString, digitado);
        QFETCH(QString, gravado);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, flagDepois);
        numeracao(flag);
        for (const QString& c : existentes) addPaciente(c, QStringLiteral("ANTIGO ") + c);
        system::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(9, 41, 7)));
        mostra();

        test::click(w, QStringLiteral("Novo"));
        QCOMPARE(pacientes()->state(), dataset::DataSetState::Insert);
        QCOMPARE(dp()->codigo->text(), proposto);
        QVERIFY(dp()->codigo->hasFocus());
        QVERIFY(!dp()->linhaRegistro.novo->isEnabled() && dp()->linhaRegistro.grava->isEnabled() && dp()->linhaRegistro.cancela->isEnabled() && !dp()->linhaRegistro.exclui->isEnabled());
        QVERIFY(w->listaPacientes->editingLook());
        test::typeText(w, QStringLiteral("nome"), QStringLiteral("PACIENTE NOVO"));
        if (!digitado.isEmpty()) test::typeText(w, QStringLiteral("codigo"), digitado);
        if (!outra.isEmpty()) addPaciente(outra, QStringLiteral("DA OUTRA MAQUINA"));
        test::click(w, QStringLiteral("Grava"));

        QCOMPARE(m_msgs->texts(), mensagens);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT AUTOINCREMENTO FROM PADRAO WHERE CODIGO = 1")).toString(),
                 flagDepois);
        const int novos = count(QStringLiteral("SELECT COUNT(*) FROM PACIENTES WHERE NOME = 'PACIENTE NOVO'"));
        if (gravado.isEmpty()) {
            QCOMPARE(novos, 0);
            QVERIFY(pacientes()->isEditing());  // stays as typed, to be mended
            QVERIFY(dp()->linhaRegistro.grava->isEnabled());
            return;
        }
        QCOMPARE(novos, 1);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT CODIGO FROM PACIENTES WHERE NOME = 'PACIENTE NOVO'")).toString(),
                 gravado);
        QCOMPARE(pacientes()->state(), dataset::DataSetState::Browse);
        QVERIFY(dp()->linhaRegistro.novo->isEnabled() && !dp()->linhaRegistro.grava->isEnabled());
        QVERIFY(!w->listaPacientes->editingLook());
        QCOMPARE(pacientes()->fieldByName(QStringLiteral("CODIGO"))->asString(), gravado);
        const QVariant resp = m_fx->scalar(
            QStringLiteral("SELECT RESPMUDANCA || '|' || DATAMUDANCA || '|' || HORAMUDANCA FROM PACIENTES WHERE CODIGO = ?"),
            {gravado});
        QCOMPARE(resp.toString(), QStringLiteral("ANA OPERADORA|2024-03-05|09:41:07.0000"));
    }

    // A renumbered patient that the database then refuses is reported by the
    // data module; the renumbering is not told as if the patient were saved,
    // and the patient stays in editing as typed.
    void refusedSaveTellsNoRenumbering()
    {
        m_fx->exec(QStringLiteral("CREATE EXCEPTION E_RECUSADO 'paciente recusado'"));
        m_fx->exec(QStringLiteral("CREATE TRIGGER T_RECUSA FOR PACIENTES BEFORE INSERT AS BEGIN "
                                  "IF (NEW.NOME = 'RECUSADO') THEN EXCEPTION E_RECUSADO; END"));
        numeracao(QStringLiteral("Y"));
        addPaciente(QStringLiteral("7"), QStringLiteral("EXISTENTE"));
        mostra();
        test::click(w, QStringLiteral("Novo"));
        QCOMPARE(dp()->codigo->text(), QStringLiteral("8"));
        test::typeText(w, QStringLiteral("nome"), QStringLiteral("RECUSADO"));
        addPaciente(QStringLiteral("8"), QStringLiteral("DA OUTRA MAQUINA"));
        test::click(w, QStringLiteral("Grava"));
        QCOMPARE(m_msgs->shown().size(), 1);
        QVERIFY2(m_msgs->last().startsWith(QStringLiteral("Erro ao inserir o registro!!! ")), qPrintable(m_msgs->last()));
        QVERIFY(m_msgs->last().contains(QStringLiteral("paciente recusado")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PACIENTES")), 2);
        QCOMPARE(pacientes()->state(), dataset::DataSetState::Insert);
        QCOMPARE(test::find<QLineEdit>(w, QStringLiteral("nome"))->text(), QStringLiteral("RECUSADO"));
        QVERIFY(dp()->linhaRegistro.grava->isEnabled() && !dp()->linhaRegistro.novo->isEnabled());
    }

    void search_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("achados");  // the list afterwards
        QTest::addColumn<QStringList>("mensagens");

        const QStringList todos{"0123", "124", "a'b/../c", "F01M02P03"};
        QTest::newRow("code is compared whole") << "RadioCota" << "123" << QStringList{} << QStringList{kNenhum};
        QTest::newRow("code with zero") << "RadioCota" << "0123" << QStringList{"0123"} << QStringList{};
        QTest::newRow("code with quote, slash, ..") << "RadioCota" << "a'b/../c" << QStringList{"a'b/../c"}
                                                    << QStringList{};
        QTest::newRow("code of 21 characters") << "RadioCota" << "123456789012345678901" << QStringList{}
                                               << QStringList{kNenhum};
        QTest::newRow("name, any case, with quote") << "RadioNome" << "o'br" << QStringList{"124", "F01M02P03"}
                                                    << QStringList{};
        QTest::newRow("name longer than the column") << "RadioNome" << QString(41, QLatin1Char('O')) << QStringList{}
                                                     << QStringList{kNenhum};
        QTest::newRow("name inside") << "RadioNome" << "silva" << QStringList{"0123"} << QStringList{};
        QTest::newRow("name that is SQL") << "RadioNome" << "x' OR '1'='1" << QStringList{} << QStringList{kNenhum};
        QTest::newRow("nothing typed") << "RadioNome" << "" << todos << QStringList{kNada};
        QTest::newRow("birth date, by name") << "RadioNasc" << "14031980" << QStringList{"a'b/../c", "0123"}
                                             << QStringList{};
        QTest::newRow("no such day") << "RadioNasc" << "31022024" << todos << QStringList{kDataInvalida};
        QTest::newRow("date unfilled") << "RadioNasc" << "" << todos << QStringList{kDataInvalida};
        QTest::newRow("date, nobody born") << "RadioNasc" << "01012000" << QStringList{} << QStringList{kNenhum};
    }

    // Enter in the search box (or the date box) lists the patients found;
    // the typed text never becomes SQL.
    void search()
    {
        QFETCH(QString, radio);
        QFETCH(QString, texto);
        QFETCH(QStringList, achados);
        QFETCH(QStringList, mensagens);
        addPaciente(QStringLiteral("0123"), QStringLiteral("JOSÉ DA SILVA"), QDate(1980, 3, 14));
        addPaciente(QStringLiteral("124"), QStringLiteral("O'BRIEN"), QDate(1975, 6, 1));
        addPaciente(QStringLiteral("a'b/../c"), QStringLiteral("ANA MARIA"), QDate(1980, 3, 14));
        addPaciente(QStringLiteral("F01M02P03"), QStringLiteral("PEDRO O'BRIEN"), QDate(1990, 1, 2));
        mostra();
        QCOMPARE(lista(), (QStringList{"0123", "124", "a'b/../c", "F01M02P03"}));

        test::click(w, radio);
        QWidget* caixa = radio == QLatin1String("RadioNasc") ? static_cast<QWidget*>(w->pesquisaNascimento) : w->pesquisa;
        QVERIFY(caixa->isVisible());
        QCOMPARE(w->pesquisa->isVisible(), radio != QLatin1String("RadioNasc"));
        QVERIFY(caixa->hasFocus());
        if (!texto.isEmpty()) test::typeText(caixa, texto);
        test::pressKey(caixa, Qt::Key_Return);

        QCOMPARE(m_msgs->texts(), mensagens);
        QCOMPARE(lista(), achados);
        if (mensagens.isEmpty()) QVERIFY(w->listaPacientes->hasFocus());
        else QVERIFY(caixa->hasFocus());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PACIENTES")), 4);
    }

    // The keypad's Enter searches as Enter does, in the search box and in
    // the date box.
    void searchByKeypadEnter()
    {
        addPaciente(QStringLiteral("1"), QStringLiteral("MARIA"));
        addPaciente(QStringLiteral("2"), QStringLiteral("JOAO"), QDate(1980, 3, 14));
        mostra();
        test::click(w, QStringLiteral("RadioNome"));
        test::typeText(w->pesquisa, QStringLiteral("mar"));
        test::pressKey(w->pesquisa, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(lista(), QStringList{"1"});
        test::click(w, QStringLiteral("RadioNasc"));
        test::typeText(w->pesquisaNascimento, QStringLiteral("14031980"));
        test::pressKey(w->pesquisaNascimento, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(lista(), QStringList{"2"});
        QCOMPARE(m_msgs->texts(), QStringList());
    }

    // As the picker: "Agendar" on an empty list keeps the window; a chosen
    // patient ends it with Yes and stays current after it closed. Any other
    // end is no choice.
    void picker()
    {
        test::ScriptedModals modals;
        modals.on(QStringLiteral("TCadAss"), [&](QDialog&) {
            QVERIFY(dp()->agendar->isVisible());
            QVERIFY(pacientes()->isEmpty());
            test::click(w, QStringLiteral("agendar"));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            QVERIFY(w->isVisible());
            w->close();
        });
        QVERIFY(!w->selecionaPaciente());
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Não foi selecionado nenhum paciente!!!")});
        m_msgs->clear();

        addPaciente(QStringLiteral("10"), QStringLiteral("ANA"));
        addPaciente(QStringLiteral("11"), QStringLiteral("BRUNO"));
        addPaciente(QStringLiteral("12"), QStringLiteral("CARLA"));
        pacientes()->close();
        modals.on(QStringLiteral("TCadAss"), [&](QDialog&) {
            w->listaPacientes->selectRow(1);
            test::click(w, QStringLiteral("agendar"));
        });
        QVERIFY(w->selecionaPaciente());
        QVERIFY(pacientes()->isActive());
        QCOMPARE(pacientes()->fieldByName(QStringLiteral("CODIGO"))->asString(), QStringLiteral("11"));
        QCOMPARE(pacientes()->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("BRUNO"));
        QVERIFY(!w->isVisible());

        // The exam page's "&Cadastrar / Pesquisar" ends with OK: no choice.
        modals.on(QStringLiteral("TCadAss"), [&](QDialog&) {
            clicaPagina(TCadAss::Exames);
            test::click(w, QStringLiteral("cadastrarPesquisarExame"));
        });
        QVERIFY(!w->selecionaPaciente());
        QCOMPARE(modals.results().last(), int(ui::MrOk));
        QVERIFY(m_msgs->texts().isEmpty());
    }

    // Leaving a page with the record edited asks; Yes saves, then the new
    // page is loaded for the patient. Pages load per patient and reload when
    // another patient becomes current.
    void pagesAskAndFollowThePatient()
    {
        addPaciente(QStringLiteral("1"), QStringLiteral("ANA"));
        addPaciente(QStringLiteral("2"), QStringLiteral("BIA"));
        addEncaminhamentos(QStringLiteral("1"), 12);
        addEncaminhamentos(QStringLiteral("2"), 3);
        mostra();

        test::typeText(w, QStringLiteral("nome"), QStringLiteral("ANA LUIZA"));
        m_msgs->answer(ui::MbYes);
        clicaPagina(TCadAss::Encaminhamentos);
        QCOMPARE(m_msgs->texts(), QStringList{kSalvar});
        QCOMPARE(w->abas->currentIndex(), int(TCadAss::Encaminhamentos));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT NOME FROM PACIENTES WHERE CODIGO = '1'")).toString(),
                 QStringLiteral("ANA LUIZA"));
        DataSet* enc = dm()->TBEncaminhamentos;
        QVERIFY(enc->isActive());
        QCOMPARE(enc->recordCount(), 10);  // the ten newest
        QCOMPARE(enc->fieldByName(QStringLiteral("EXAME"))->asString(), QStringLiteral("MOTIVO 12"));
        QVERIFY(dm()->TBEncaminhamentos->params().find(QStringLiteral("PACIENTE")));

        // Leaving it with a referral pending asks about it; No drops it.
        m_msgs->clear();
        enc->append();
        enc->fieldByName(QStringLiteral("EXAME"))->setAsString(QStringLiteral("NOVO"));
        m_msgs->answer(ui::MbNo);
        clicaPagina(TCadAss::ProcEnfermagem);
        QCOMPARE(m_msgs->texts(), QStringList{kSalvar});
        QVERIFY(!enc->isEditing());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ENCAMINHAMENTOS")), 15);
        QVERIFY(dm()->TBProcEnfermagem->isActive());

        // Another patient: the page shown is loaded for that patient, the
        // others are closed (a pending nursing record is dropped).
        clicaPagina(TCadAss::Encaminhamentos);
        dm()->TBProcEnfermagem->open();
        dm()->TBProcEnfermagem->append();
        m_msgs->clear();
        w->listaPacientes->selectRow(1);
        QVERIFY(m_msgs->texts().isEmpty());
        QCOMPARE(enc->recordCount(), 3);
        QVERIFY(!dm()->TBProcEnfermagem->isActive());

        // Leaving "Convênio" with a booking pending asks nothing.
        clicaPagina(TCadAss::Convenio);
        QVERIFY(dm()->TBPacConv->isActive());
        QVERIFY(w->TBConvenios->isActive());
        dm()->TBPacConv->append();
        dm()->TBPacConv->fieldByName(QStringLiteral("PACIENTE"))->setAsString(QStringLiteral("2"));
        clicaPagina(TCadAss::DadosPessoais);
        QVERIFY(m_msgs->texts().isEmpty());
        QVERIFY(dm()->TBPacConv->isEditing());
    }

    // Entering the search box with the record being edited asks; Yes saves it
    // with the code check and leaves the record browsing.
    void enteringTheSearchAreaAsks()
    {
        numeracao(QStringLiteral("Y"));
        addPaciente(QStringLiteral("7"), QStringLiteral("ANA"));
        mostra();
        test::click(w, QStringLiteral("Novo"));
        test::typeText(w, QStringLiteral("nome"), QStringLiteral("NOVO PELA BUSCA"));
        addPaciente(QStringLiteral("8"), QStringLiteral("DE OUTRA MAQUINA"));
        m_msgs->answer(ui::MbYes);
        test::click(w, QStringLiteral("RadioCota"));
        QCOMPARE(m_msgs->texts(), (QStringList{kSalvar, renumerado("9", "8")}));
        QCOMPARE(pacientes()->state(), dataset::DataSetState::Browse);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT CODIGO FROM PACIENTES WHERE NOME = 'NOVO PELA BUSCA'")).toString(),
                 QStringLiteral("9"));
        QVERIFY(w->pesquisa->hasFocus());
        QVERIFY(w->RadioCota->isChecked());

        // Nothing pending: entering asks nothing.
        m_msgs->clear();
        test::typeText(w, QStringLiteral("pesquisa"), QStringLiteral("7"));
        QVERIFY(m_msgs->texts().isEmpty());
    }

    void onlyTheUserEntersTheSearchArea_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<int>("motivo");  // how the focus arrives
        QTest::addColumn<bool>("pergunta");
        QTest::newRow("click in the search box") << "click pesquisa" << int(Qt::MouseFocusReason) << true;
        QTest::newRow("click on a radio button") << "click RadioNome" << int(Qt::MouseFocusReason) << true;
        QTest::newRow("Tab into the search box") << "tab" << int(Qt::TabFocusReason) << true;
        QTest::newRow("Shift+Tab into a radio button") << "backtab" << int(Qt::BacktabFocusReason) << true;
        QTest::newRow("window activated again") << "activation" << int(Qt::ActiveWindowFocusReason) << false;
        QTest::newRow("a popup closing") << "popup" << int(Qt::PopupFocusReason) << false;
        QTest::newRow("the window placing the focus") << "program" << int(Qt::OtherFocusReason) << false;
    }

    // The question about unsaved changes comes when the user enters the
    // search area (a click, Tab, Shift+Tab), never when the focus merely
    // comes back to it: the window activated again after another window, a
    // popup closing, or the window itself putting the focus there.
    void onlyTheUserEntersTheSearchArea()
    {
        QFETCH(QString, como);
        QFETCH(int, motivo);
        QFETCH(bool, pergunta);
        addPaciente(QStringLiteral("1"), QStringLiteral("ANA"));
        mostra();
        ativa();
        test::typeText(w, QStringLiteral("nome"), QStringLiteral("ANA LUIZA"));
        QVERIFY(pacientes()->isEditing());
        QVERIFY(m_msgs->texts().isEmpty());

        // Where the focus is before, placed as the window places it.
        QWidget* antes = como == QLatin1String("tab") ? static_cast<QWidget*>(w->RadioNasc)
                         : como.startsWith(QLatin1String("click")) || como == QLatin1String("program")
                             ? static_cast<QWidget*>(w->findChild<QWidget*>(QStringLiteral("nome")))
                             : w->pesquisa;
        antes->setFocus(Qt::OtherFocusReason);
        QVERIFY(antes->hasFocus());
        m_msgs->clear();
        m_msgs->answer(ui::MbNo);
        Entradas entradas;
        for (QWidget* c : {static_cast<QWidget*>(w->pesquisa), static_cast<QWidget*>(w->RadioCota),
                           static_cast<QWidget*>(w->RadioNome), static_cast<QWidget*>(w->RadioNasc)})
            c->installEventFilter(&entradas);

        QWidget* depois = w->pesquisa;
        if (como.startsWith(QLatin1String("click "))) {
            auto* alvo = w->findChild<QWidget*>(como.mid(6));
            if (auto* b = qobject_cast<QAbstractButton*>(alvo)) test::click(b);  // the focus then goes on to the box
            else QTest::mouseClick(alvo, Qt::LeftButton);
        } else if (como == QLatin1String("tab")) {
            QTest::keyClick(antes, Qt::Key_Tab);
        } else if (como == QLatin1String("backtab")) {
            QTest::keyClick(antes, Qt::Key_Backtab, Qt::ShiftModifier);
            depois = QApplication::focusWidget();
            QVERIFY(qobject_cast<QRadioButton*>(depois));
        } else if (como == QLatin1String("activation")) {
            reativa();
        } else if (como == QLatin1String("popup")) {
            QMenu menu(w);
            menu.addAction(QStringLiteral("Copiar"));
            menu.popup(w->pesquisa->mapToGlobal(QPoint(4, 4)));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            menu.close();
        } else {
            w->pesquisa->setFocus(Qt::OtherFocusReason);
        }
        QVERIFY2(depois->hasFocus(), qPrintable(QApplication::focusWidget()->objectName()));
        QVERIFY(!entradas.motivos.isEmpty());
        QCOMPARE(int(entradas.motivos.first()), motivo);

        if (pergunta) {
            QCOMPARE(m_msgs->texts(), QStringList{kSalvar});
            QVERIFY(!pacientes()->isEditing());  // No drops the change
        } else {
            QVERIFY(m_msgs->texts().isEmpty());
            QVERIFY(pacientes()->isEditing());
            QCOMPARE(pacientes()->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("ANA LUIZA"));
        }
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT NOME FROM PACIENTES WHERE CODIGO = '1'")).toString(),
                 QStringLiteral("ANA"));
    }

    // A save answered from entering the search area that fails shows its
    // error once; the window coming back to the front after the error box is
    // not a new entering, so the question does not come round again. The
    // record stays as typed, to be mended; entering again asks again.
    void failedSaveFromTheSearchAreaIsNotAskedAgain()
    {
        numeracao(QStringLiteral("Y"));
        addPaciente(QStringLiteral("7"), QStringLiteral("ANA"));
        mostra();
        ativa();
        test::click(w, QStringLiteral("Novo"));
        test::typeText(w, QStringLiteral("codigo"), QStringLiteral("F01M02P03"));
        test::typeText(w, QStringLiteral("nome"), QStringLiteral("NOVO"));
        const QString erro = QStringLiteral("'F01M02P03' não é um valor inteiro válido");

        m_msgs->answer(ui::MbYes);
        QTest::mouseClick(w->pesquisa, Qt::LeftButton);
        QCOMPARE(m_msgs->texts(), (QStringList{kSalvar, erro}));
        QVERIFY(w->pesquisa->hasFocus());
        for (int i = 0; i < 3; ++i) reativa();  // the error box closing, other programs
        QCOMPARE(m_msgs->texts(), (QStringList{kSalvar, erro}));
        QCOMPARE(pacientes()->state(), dataset::DataSetState::Insert);
        QCOMPARE(pacientes()->fieldByName(QStringLiteral("CODIGO"))->asString(), QStringLiteral("F01M02P03"));
        QVERIFY(dp()->linhaRegistro.grava->isEnabled());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PACIENTES")), 1);

        // The user enters the area again on purpose: asked once more.
        m_msgs->clear();
        m_msgs->answer(ui::MbNo);
        test::click(w, QStringLiteral("RadioNome"));
        QCOMPARE(m_msgs->texts(), QStringList{kSalvar});
        QCOMPARE(pacientes()->state(), dataset::DataSetState::Browse);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PACIENTES")), 1);
    }

    // Closing: the user's staged medicines go, then the record, the referral
    // and the booking are asked about in that order; the page datasets and
    // lists are closed, the nursing list is left alone.
    void closingAsksInOrder()
    {
        addPaciente(QStringLiteral("1"), QStringLiteral("ANA"));
        m_fx->exec(QStringLiteral("INSERT INTO CONVENIOS (CODIGO, NOME) VALUES (1, 'CLINICA')"));
        m_fx->exec(QStringLiteral("INSERT INTO EXAMECONSULTACONVENIOS (ESTABELECIMENTO, EXAMECONSULTA, DESCRICAO) "
                                  "VALUES (1, 7, 'RAIO X')"));
        m_fx->exec(QStringLiteral("INSERT INTO AUXMEDICAMENTOS (USUARIO, CODIGO, NOME, QUANTIDADE) VALUES (2, 5, 'A', 1)"));
        mostra();
        clicaPagina(TCadAss::SaidaMedicamentos);
        separadoNestaExecucao(1, 5, QStringLiteral("A"), 1);
        clicaPagina(TCadAss::Historico);
        clicaPagina(TCadAss::SaidaMedicamentos);
        QCOMPARE(w->TBAuxMedicamentos->recordCount(), 1);
        clicaPagina(TCadAss::Encaminhamentos);
        clicaPagina(TCadAss::ProcEnfermagem);
        clicaPagina(TCadAss::Convenio);
        QVERIFY(w->ZLocalEncaminhamento->isActive());
        DataSet* enc = dm()->TBEncaminhamentos;
        DataSet* conv = dm()->TBPacConv;
        enc->append();
        enc->fieldByName(QStringLiteral("PACIENTE"))->setAsString(QStringLiteral("1"));
        conv->append();
        conv->fieldByName(QStringLiteral("PACIENTE"))->setAsString(QStringLiteral("1"));
        conv->fieldByName(QStringLiteral("DATA"))->setValue(QDate(2024, 5, 2));
        conv->fieldByName(QStringLiteral("CODIGOCONVENIO"))->setValue(1);
        conv->fieldByName(QStringLiteral("CODIGOEXAMECONSULTA"))->setValue(7);
        clicaPagina(TCadAss::DadosPessoais);
        test::typeText(w, QStringLiteral("nome"), QStringLiteral("ANA CLARA"));
        QVERIFY(m_msgs->texts().isEmpty());

        m_msgs->answer(ui::MbYes);  // record
        m_msgs->answer(ui::MbNo);   // referral
        m_msgs->answer(ui::MbYes);  // booking
        w->close();
        QVERIFY(!w->isVisible());
        QCOMPARE(m_msgs->texts(), (QStringList{kSalvar, kSalvar, kSalvar}));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT NOME FROM PACIENTES WHERE CODIGO = '1'")).toString(),
                 QStringLiteral("ANA CLARA"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ENCAMINHAMENTOS")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PACIENTESCONVENIO WHERE PACIENTE = '1'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUXMEDICAMENTOS WHERE USUARIO = 1")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUXMEDICAMENTOS WHERE USUARIO = 2")), 1);
        for (DataSet* d : {enc, conv, dm()->TBExameConsulta, pacientes(), w->ZLocalEncaminhamento})
            QVERIFY2(!d->isActive(), qPrintable(d->objectName()));
        // Closing the list is a change of patient: the nursing list goes too.
        QVERIFY(!dm()->TBProcEnfermagem->isActive());
        QVERIFY(w->TBConvenios->isActive());

        // The next showing starts on the page left.
        m_msgs->clear();
        w->abas->setActivePage(TCadAss::Exames);
        mostra();
        w->close();
        mostra();
        QCOMPARE(w->abas->currentIndex(), int(TCadAss::Exames));
        QVERIFY(dm()->TBExameConsulta->isActive());
    }

    void closingStopsWhenStagedMedicinesCannotGo_data()
    {
        QTest::addColumn<QString>("falha");
        QTest::addColumn<QString>("mensagem");  // how the error shown begins
        QTest::newRow("the delete refused") << "delete" << "";
        QTest::newRow("the commit refused") << "commit" << "Falha na operação!!! ";
    }

    // Closing begins by emptying the user's staged medicines. When that
    // fails, the error is shown and the closing stops there: the rows stay,
    // no transaction is left open, nothing is asked or closed, and the
    // window stays as it was. Once the cause is gone, closing goes on.
    void closingStopsWhenStagedMedicinesCannotGo()
    {
        QFETCH(QString, falha);
        QFETCH(QString, mensagem);
        m_fx->exec(QStringLiteral("CREATE TABLE FALHA (ATIVA INTEGER)"));
        m_fx->exec(QStringLiteral("INSERT INTO FALHA VALUES (1)"));
        m_fx->exec(QStringLiteral("CREATE EXCEPTION E_PRESOS 'medicamentos presos'"));
        if (falha == QLatin1String("delete")) {
            m_fx->exec(QStringLiteral("CREATE TRIGGER T_PRESOS FOR AUXMEDICAMENTOS BEFORE DELETE AS BEGIN "
                                      "IF (EXISTS(SELECT 1 FROM FALHA)) THEN EXCEPTION E_PRESOS; END"));
        } else {
            m_fx->exec(QStringLiteral("CREATE TRIGGER T_APAGOU FOR AUXMEDICAMENTOS AFTER DELETE AS "
                                      "DECLARE VARIABLE X INTEGER; BEGIN "
                                      "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'APAGOU', '1'); END"));
            m_fx->exec(QStringLiteral("CREATE TRIGGER T_COMMIT ON TRANSACTION COMMIT AS BEGIN "
                                      "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'APAGOU') = '1' AND "
                                      "EXISTS(SELECT 1 FROM FALHA)) THEN EXCEPTION E_PRESOS; END"));
            // Triggers of the database are taken at connecting.
            dm()->ConnVitaro.close();
            dm()->ConnVitaro.open();
        }
        addPaciente(QStringLiteral("1"), QStringLiteral("ANA"));
        separadoNestaExecucao(1, 5, QStringLiteral("A"), 1);
        separadoNestaExecucao(1, 6, QStringLiteral("B"), 2);
        mostra();
        clicaPagina(TCadAss::Encaminhamentos);
        clicaPagina(TCadAss::DadosPessoais);
        test::typeText(w, QStringLiteral("nome"), QStringLiteral("ANA CLARA"));

        w->close();
        QCOMPARE(m_msgs->shown().size(), 1);
        QVERIFY2(m_msgs->last().startsWith(mensagem) && m_msgs->last().contains(QStringLiteral("medicamentos presos")),
                 qPrintable(m_msgs->last()));
        QVERIFY(w->isVisible());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUXMEDICAMENTOS WHERE USUARIO = 1")), 2);
        QCOMPARE(dm()->ConnVitaro.activeTransactions(), 0);
        QVERIFY(pacientes()->isEditing());
        QCOMPARE(test::find<QLineEdit>(w, QStringLiteral("nome"))->text(), QStringLiteral("ANA CLARA"));
        QVERIFY(w->ZLocalEncaminhamento->isActive());

        m_fx->exec(QStringLiteral("DELETE FROM FALHA"));
        m_msgs->clear();
        m_msgs->answer(ui::MbYes);
        w->close();
        QCOMPARE(m_msgs->texts(), QStringList{kSalvar});
        QVERIFY(!w->isVisible());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM AUXMEDICAMENTOS")), 0);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT NOME FROM PACIENTES WHERE CODIGO = '1'")).toString(),
                 QStringLiteral("ANA CLARA"));
    }

    void birthdayBanner_data()
    {
        QTest::addColumn<QDate>("nascimento");
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<bool>("faixa");
        QTest::newRow("on the day") << QDate(1980, 3, 14) << QDate(2024, 3, 14) << true;
        QTest::newRow("the day before") << QDate(1980, 3, 14) << QDate(2024, 3, 13) << false;
        QTest::newRow("born today") << QDate(2024, 3, 14) << QDate(2024, 3, 14) << true;
        QTest::newRow("no birth date on 30/12") << QDate() << QDate(2024, 12, 30) << false;
    }

    void birthdayBanner()
    {
        QFETCH(QDate, nascimento);
        QFETCH(QDate, hoje);
        QFETCH(bool, faixa);
        addPaciente(QStringLiteral("1"), QStringLiteral("SEM DATA"), QDate(1970, 7, 1));
        addPaciente(QStringLiteral("2"), QStringLiteral("ANIVERSARIANTE"), nascimento);
        system::setFixedNow(QDateTime(hoje, QTime(10, 0)));
        mostra();
        QVERIFY(!w->aniversarioVisivel());
        QCOMPARE(w->listaPacientes->width(), 569);
        w->listaPacientes->selectRow(1);
        QCOMPARE(w->aniversarioVisivel(), faixa);
        QCOMPARE(w->listaPacientes->width(), faixa ? 401 : 569);
        QCOMPARE(w->faixaAniversario->text(), QString(22, QLatin1Char(' ')) + QStringLiteral("FELIZ ANIVERSÁRIO"));
        w->listaPacientes->selectRow(0);
        QVERIFY(!w->aniversarioVisivel());
    }

    // At the window's size the banner's words stand whole on one line in
    // the part of the banner that the narrowed list uncovers, and the list
    // at its normal width covers all of the banner.
    void birthdayBannerFitsOnOneLine()
    {
        addPaciente(QStringLiteral("1"), QStringLiteral("ANIVERSARIANTE"), QDate(1980, 3, 14));
        system::setFixedNow(QDateTime(QDate(2024, 3, 14), QTime(10, 0)));
        mostra();
        QVERIFY(w->aniversarioVisivel());
        const QRect faixa = w->faixaAniversario->geometry();
        QRect larga = w->listaPacientes->geometry();
        larga.setWidth(569);
        QVERIFY(larga.contains(faixa));
        const int descoberta = w->listaPacientes->geometry().right() + 1 - faixa.left();  // first uncovered column

        // What the banner paints: its yellow letters.
        const QImage img = w->faixaAniversario->grab().toImage();
        int topo = img.height(), base = -1, esquerda = img.width(), direita = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.red() > 200 && c.green() > 140 && c.blue() < 100) {
                    topo = std::min(topo, y);
                    base = std::max(base, y);
                    esquerda = std::min(esquerda, x);
                    direita = std::max(direita, x);
                }
            }
        QVERIFY2(base >= 0, "nothing written on the banner");
        const QFontMetrics fm(w->faixaAniversario->font());
        QVERIFY2(base - topo < fm.height(), qPrintable(QStringLiteral("%1 rows of letters").arg(base - topo + 1)));
        QVERIFY2(esquerda >= descoberta, qPrintable(QStringLiteral("letters from %1, list to %2").arg(esquerda).arg(descoberta)));
        QVERIFY(direita < img.width() - 1);
        // The whole of the words, not a part clipped away.
        QVERIFY(direita - esquerda + 1 >= fm.horizontalAdvance(QStringLiteral("FELIZ ANIVERSÁRIO")) - 4);
    }

    void rights_data()
    {
        QTest::addColumn<QVariant>("exames");
        QTest::addColumn<QVariant>("consultas");
        QTest::newRow("Y, Y") << QVariant("Y") << QVariant("Y");
        QTest::newRow("empty denies") << QVariant() << QVariant("Y");
        QTest::newRow("lower case denies") << QVariant("y") << QVariant("N");
        QTest::newRow("N, empty") << QVariant("N") << QVariant();
    }

    // Only an exact "Y" enables the exam and consultation buttons, set again
    // at every showing.
    void rights()
    {
        QFETCH(QVariant, exames);
        QFETCH(QVariant, consultas);
        login(exames, consultas);
        mostra();
        const bool e = exames.toString() == QLatin1String("Y");
        const bool c = consultas.toString() == QLatin1String("Y");
        QCOMPARE(botao("cadastrarPesquisarExame")->isEnabled(), e);
        QCOMPARE(botao("alterarExame")->isEnabled(), e);
        QCOMPARE(botao("cadastrarPesquisar")->isEnabled(), c);
        QCOMPARE(botao("alterar")->isEnabled(), c);
        w->close();
        login(QStringLiteral("Y"), QStringLiteral("Y"));
        mostra();
        QVERIFY(botao("cadastrarPesquisarExame")->isEnabled() && botao("cadastrarPesquisar")->isEnabled());
    }

    // The photo box: a patient's photo, the placeholder, opening the photo
    // with the desktop, deleting it on confirmation only, and storing one
    // through the capture window.
    void photo()
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(m_fotos + QStringLiteral("/p1.JPG"), "JPG"));
        img.fill(Qt::gray);
        QVERIFY(img.save(m_fotos + QStringLiteral("/nada.bmp"), "BMP"));
        addPaciente(QStringLiteral("1"), QStringLiteral("COM FOTO"));
        addPaciente(QStringLiteral("2"), QStringLiteral("SEM FOTO"));
        system::RecordingLauncher launcher;
        mostra();

        QVERIFY(!dp()->buscaFoto->isEnabled() && dp()->editaFoto->isEnabled() && dp()->excluiFoto->isEnabled());
        QCOMPARE(dp()->quadroFoto->pixmap().toImage().pixelColor(4, 4).red() > 200, true);
        test::click(w, QStringLiteral("editaFoto"));
        QCOMPARE(launcher.urls.size(), 1);
        QCOMPARE(launcher.urls[0].toLocalFile(), m_fotos + QStringLiteral("/p1.JPG"));

        m_msgs->answer(ui::MbNo);
        test::click(w, QStringLiteral("excluiFoto"));
        QCOMPARE(m_msgs->last(), QStringLiteral("Confirma a exclusão da fotografia ?"));
        QVERIFY(QFile::exists(m_fotos + QStringLiteral("/p1.JPG")));
        m_msgs->answer(ui::MbYes);
        test::click(w, QStringLiteral("excluiFoto"));
        QVERIFY(!QFile::exists(m_fotos + QStringLiteral("/p1.JPG")));
        QVERIFY(dp()->buscaFoto->isEnabled() && !dp()->editaFoto->isEnabled() && !dp()->excluiFoto->isEnabled());
        QCOMPARE(dp()->quadroFoto->pixmap().toImage().pixelColor(4, 4), QColor(Qt::gray));

        // Moving to a patient without photo shows the placeholder.
        w->listaPacientes->selectRow(1);
        QVERIFY(dp()->buscaFoto->isEnabled() && !dp()->editaFoto->isEnabled());
        QCOMPARE(dp()->quadroFoto->pixmap().toImage().pixelColor(4, 4), QColor(Qt::gray));

        // "Busca a Foto": the capture window stores it for this patient.
        test::ScriptedModals modals;
        modals.on(QStringLiteral("TCapFoto"), [&](QDialog& d) {
            QCOMPARE(core::TipoFoto, 1);
            QCOMPARE(d.parentWidget(), static_cast<QWidget*>(w));
            img.fill(Qt::blue);
            img.save(m_fotos + QStringLiteral("/P2.bmp"), "BMP");
            static_cast<core::TCapFoto&>(d).FotoArmazenada(m_fotos + QStringLiteral("/P2.bmp"));
        });
        test::click(w, QStringLiteral("buscaFoto"));
        QCOMPARE(modals.shown(), QStringList{QStringLiteral("TCapFoto")});
        QVERIFY(!dp()->buscaFoto->isEnabled() && dp()->editaFoto->isEnabled() && dp()->excluiFoto->isEnabled());
        QCOMPARE(dp()->quadroFoto->pixmap().toImage().pixelColor(4, 4), QColor(Qt::blue));
    }

    void photoAfterSavingANewPatient_data()
    {
        QTest::addColumn<QString>("arquivo");  // a file in the photo folder for the new code ("" = none)
        QTest::addColumn<QString>("cor");      // the photo box afterwards ("" = empty)
        QTest::addColumn<bool>("temFoto");
        QTest::newRow("no photo, no placeholder") << "" << "" << false;
        QTest::newRow("no photo, the placeholder") << "nada.bmp" << "gray" << false;
        QTest::newRow("a photo of its own") << "p2.BMP" << "blue" << true;
    }

    // After "&Grava" of a new patient the photo box shows that patient's
    // photo, the placeholder or nothing, never the photo of the patient
    // current before "&Novo"; the photo buttons follow.
    void photoAfterSavingANewPatient()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, cor);
        QFETCH(bool, temFoto);
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(m_fotos + QStringLiteral("/P1.jpg"), "JPG"));
        if (!arquivo.isEmpty()) {
            img.fill(QColor(cor));
            QVERIFY(img.save(m_fotos + QLatin1Char('/') + arquivo, "BMP"));
        }
        addPaciente(QStringLiteral("1"), QStringLiteral("COM FOTO"));
        mostra();
        QVERIFY(fotoMostrada().pixelColor(4, 4).red() > 200);

        // "&Novo" clears the box at once: the placeholder or nothing, and no
        // photo button until the new patient is saved under its code.
        test::click(w, QStringLiteral("Novo"));
        if (arquivo == QLatin1String("nada.bmp")) QCOMPARE(fotoMostrada().pixelColor(4, 4), QColor(cor));
        else QVERIFY(dp()->quadroFoto->pixmap().isNull());
        QVERIFY(!dp()->buscaFoto->isEnabled() && !dp()->editaFoto->isEnabled() && !dp()->excluiFoto->isEnabled());
        test::typeText(w, QStringLiteral("codigo"), QStringLiteral("2"));
        test::typeText(w, QStringLiteral("nome"), QStringLiteral("NOVO"));
        test::click(w, QStringLiteral("Grava"));
        QVERIFY(m_msgs->texts().isEmpty());
        QCOMPARE(pacientes()->fieldByName(QStringLiteral("CODIGO"))->asString(), QStringLiteral("2"));

        if (cor.isEmpty()) QVERIFY(dp()->quadroFoto->pixmap().isNull());
        else QCOMPARE(fotoMostrada().pixelColor(4, 4), QColor(cor));
        QCOMPARE(dp()->buscaFoto->isEnabled(), !temFoto);
        QCOMPARE(dp()->editaFoto->isEnabled(), temFoto);
        QCOMPARE(dp()->excluiFoto->isEnabled(), temFoto);
    }

    // "&Cancela" of a new patient shows the photo of the patient current
    // again, with its buttons.
    void photoBackAfterCancellingANewPatient()
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(m_fotos + QStringLiteral("/P1.jpg"), "JPG"));
        addPaciente(QStringLiteral("1"), QStringLiteral("COM FOTO"));
        mostra();
        test::click(w, QStringLiteral("Novo"));
        QVERIFY(dp()->quadroFoto->pixmap().isNull());
        test::click(w, QStringLiteral("Cancela"));
        QVERIFY(fotoMostrada().pixelColor(4, 4).red() > 200);
        QVERIFY(!dp()->buscaFoto->isEnabled() && dp()->editaFoto->isEnabled() && dp()->excluiFoto->isEnabled());
    }

    // "Edita a Foto" where no program of the computer opens pictures, or
    // the photo is gone meanwhile: a box says so.
    void editPhotoWithoutAProgram()
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(m_fotos + QStringLiteral("/P1.jpg"), "JPG"));
        addPaciente(QStringLiteral("1"), QStringLiteral("COM FOTO"));
        system::RecordingLauncher launcher;
        launcher.result = false;
        mostra();
        test::click(w, QStringLiteral("editaFoto"));
        QCOMPARE(launcher.urls.size(), 1);
        QCOMPARE(m_msgs->shown().size(), 1);
        QCOMPARE(m_msgs->shown().last().kind, ui::MsgKind::Error);
        QCOMPARE(m_msgs->last(), QStringLiteral("Não foi possível abrir a foto \"%1\": nenhum programa para abrir "
                                                "imagens foi encontrado neste computador. Instale um visualizador ou "
                                                "editor de imagens para editar as fotos.")
                                     .arg(m_fotos + QStringLiteral("/P1.jpg")));

        QVERIFY(QFile::remove(m_fotos + QStringLiteral("/P1.jpg")));
        launcher.result = true;
        test::click(w, QStringLiteral("editaFoto"));
        QCOMPARE(launcher.urls.size(), 1);  // nothing handed over
        QCOMPARE(m_msgs->last(), QStringLiteral("A foto \"%1\" não foi encontrada.").arg(m_fotos + QStringLiteral("/P1.jpg")));
    }

    // Codes that try to leave the photo folder name no file: nothing outside
    // it is shown, opened or deleted.
    void photoNeverLeavesItsFolder()
    {
        const QString fora = m_fx->dir.path() + QStringLiteral("/x.bmp");
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::green);
        QVERIFY(img.save(fora, "BMP"));
        QVERIFY(QDir().mkpath(m_fotos + QStringLiteral("/P")));
        QVERIFY(QFile::exists(m_fotos + QStringLiteral("/P/../../x.bmp")));
        addPaciente(QStringLiteral("/../../x"), QStringLiteral("CAMINHO"));
        system::RecordingLauncher launcher;
        mostra();
        QVERIFY(dp()->buscaFoto->isEnabled() && !dp()->editaFoto->isEnabled() && !dp()->excluiFoto->isEnabled());
        QVERIFY(dp()->quadroFoto->pixmap().isNull());
        // The disabled buttons take no click: nothing opens, nothing is removed.
        QTest::mouseClick(dp()->editaFoto, Qt::LeftButton);
        m_msgs->answer(ui::MbYes);
        QTest::mouseClick(dp()->excluiFoto, Qt::LeftButton);
        QVERIFY(launcher.urls.isEmpty());
        QVERIFY(QFile::exists(fora));
    }

    // Bad input in the record: a day that does not exist and an over-long
    // code give clear messages, never an SQL error.
    void badInputInTheRecord()
    {
        mostra();
        test::click(w, QStringLiteral("Novo"));
        test::typeText(w, QStringLiteral("codigo"), QStringLiteral("123456789012345678901"));
        QCOMPARE(dp()->codigo->text(), QStringLiteral("12345678901234567890"));
        test::typeText(w, QStringLiteral("nome"), QStringLiteral("MARIA"));
        test::typeText(w, QStringLiteral("nascimento"), QStringLiteral("31022024"));
        test::click(w, QStringLiteral("Grava"));
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("'31/02/2024' não é uma data válida")});
        QVERIFY(pacientes()->isEditing());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PACIENTES")), 0);

        m_msgs->clear();
        test::typeText(w, QStringLiteral("nascimento"), QStringLiteral("29022024"));
        test::click(w, QStringLiteral("Grava"));
        QVERIFY(m_msgs->texts().isEmpty());
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT NASCIMENTO FROM PACIENTES WHERE CODIGO = '12345678901234567890'"))
                     .toDate(),
                 QDate(2024, 2, 29));
    }

    // A birth date nobody can mean is refused with the date message, naming
    // what to type; the patient stays in editing with everything typed and
    // nothing is stored. Today is the latest birth date; 01/01/1900 the
    // earliest date of all. A patient needs his name too.
    void birthDateAndNameRefused_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("nascimento");
        QTest::addColumn<QString>("mensagem");  // "" = saved
        const QString desde1900 = QStringLiteral(": digite uma data a partir de 01/01/1900.");
        const QString ateHoje = QStringLiteral(" não é uma data válida para Nascimento: digite uma data até hoje, 05/03/2024.");
        QTest::newRow("year 1") << "MARIA" << "01010001" << "'01/01/0001' não é uma data válida" + desde1900;
        QTest::newRow("31/12/1899") << "MARIA" << "31121899" << "'31/12/1899' não é uma data válida" + desde1900;
        QTest::newRow("year 9999") << "MARIA" << "31129999" << "'31/12/9999'" + ateHoje;
        QTest::newRow("tomorrow") << "MARIA" << "06032024" << "'06/03/2024'" + ateHoje;
        QTest::newRow("no name") << "" << "05031980" << "O campo 'Nome do Paciente' deve ser preenchido.";
        QTest::newRow("blank name") << "   " << "05031980" << "O campo 'Nome do Paciente' deve ser preenchido.";
        QTest::newRow("today") << "MARIA" << "05032024" << "";
        QTest::newRow("01/01/1900") << "MARIA" << "01011900" << "";
    }

    void birthDateAndNameRefused()
    {
        QFETCH(QString, nome);
        QFETCH(QString, nascimento);
        QFETCH(QString, mensagem);
        mostra();
        test::click(w, QStringLiteral("Novo"));
        test::typeText(w, QStringLiteral("codigo"), QStringLiteral("900"));
        test::typeText(w, QStringLiteral("nome"), nome);
        test::typeText(w, QStringLiteral("endereco"), QStringLiteral("RUA A, 10"));
        test::typeText(w, QStringLiteral("nascimento"), nascimento);
        test::click(w, QStringLiteral("Grava"));
        if (mensagem.isEmpty()) {
            QCOMPARE(m_msgs->texts(), QStringList());
            QCOMPARE(m_fx->scalar(QStringLiteral("SELECT NASCIMENTO FROM PACIENTES WHERE CODIGO = '900'")).toDate(),
                     QDate::fromString(nascimento, QStringLiteral("ddMMyyyy")));
            return;
        }
        QCOMPARE(m_msgs->texts(), QStringList{mensagem});
        QCOMPARE(pacientes()->state(), dataset::DataSetState::Insert);
        QCOMPARE(dp()->codigo->text(), QStringLiteral("900"));
        QCOMPARE(test::find<QLineEdit>(w, QStringLiteral("nome"))->text(), nome);
        QCOMPARE(test::find<QLineEdit>(w, QStringLiteral("endereco"))->text(), QStringLiteral("RUA A, 10"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PACIENTES")), 0);
    }

    // "E&xclui" deletes the current patient unless the answer is No.
    void deleting()
    {
        addPaciente(QStringLiteral("1"), QStringLiteral("ANA"));
        addPaciente(QStringLiteral("2"), QStringLiteral("BIA"));
        mostra();
        m_msgs->answer(ui::MbNo);
        test::click(w, QStringLiteral("Exclui"));
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Confirma a exclusão ?")});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PACIENTES")), 2);
        m_msgs->answer(ui::MbYes);
        test::click(w, QStringLiteral("Exclui"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PACIENTES WHERE CODIGO = '1'")), 0);
        QCOMPARE(lista(), QStringList{"2"});
    }
};

VITARO_UI_TEST_MAIN(TstCadAss)
#include "tst_cadass.moc"
