// The trip windows against a real database: the trip board of each user
// and its cars, the one-off appointments with the patient picker, the
// weekly appointments, the vehicles and their trip history, opened as the
// main window opens them, with the rights that guard them and input that
// must be refused.

#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "trips/FAgendamento.h"
#include "trips/FAgendamentoSemanal.h"
#include "trips/FCadAgendamento.h"
#include "trips/FHistoricoViagem.h"
#include "trips/FVeiculos.h"
#include "platform/ui/FormManager.h"
#include "core/F_Menu.h"
#include "platform/ui/Modal.h"
#include "platform/ui/MonthCalendar.h"
#include "patients/PaginaDadosPessoais.h"
#include "platform/ui/RecordButtons.h"
#include "platform/ui/TestSupport.h"
#include "tests/fixtures/Menu.h"
#include "tests/trips/TripsFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QHeaderView>
#include <QtTest>

using namespace vitaro;
using data::Datacliente;
using dataset::DataSet;
using trips::TAgendamento;

namespace {

const QString kDataInvalida = QStringLiteral("Data Inválida !!!");
const QString kPeriodoInvertido = QStringLiteral("A data final do período é anterior à data inicial!!!");
const QString kChegadaAntesDaSaida = QStringLiteral("A chegada é anterior à saída!!! Verifique as datas e horas da viagem.");
const QString kForaDoPeriodo = QStringLiteral(
    "Seu registro de histórico será gravado, mas não poderá ser visualizado por estar fora do período de apuração. "
    "Para visualizá-lo redefina o período de apuração!!!");

// The texts of a column of a grid, row by row.
QStringList coluna(ui::DBGrid* grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->dataModel()->rowCount(); ++r) out << grid->dataModel()->cellText(r, col);
    return out;
}

}  // namespace

class TstViagens : public QObject, test::TripsSuite {
    Q_OBJECT

    void veiculo(int codigo, const QString& marca)
    {
        exec(QStringLiteral("INSERT INTO VEICULOS (CODIGO, MARCA) VALUES (?, ?)"), {codigo, marca});
    }
    void viagem(int seq, const QDate& d, const QString& hora, const QString& paciente, const QString& destino,
                const QVariant& setor = {})
    {
        exec(QStringLiteral("INSERT INTO AGENDAMENTO (SEQUENCIAL, DATA, HORA, PACIENTE, DESTINO, HORACONSULTA, SETOR) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {seq, d, QTime::fromString(hora, QStringLiteral("hh:mm")), paciente, destino,
              QTime::fromString(hora, QStringLiteral("hh:mm")).addSecs(3600), setor});
    }
    void semanal(int seq, int dia, const QString& hora, const QString& paciente, const QString& destino,
                 const QVariant& inicio = {}, const QVariant& fim = {}, const QVariant& setor = {})
    {
        exec(QStringLiteral("INSERT INTO AGENDAMENTOSEMANAL (SEQUENCIAL, DIA, HORA, PACIENTE, DESTINO, INICIO, FINAL, "
                            "HORACONSULTA, SETOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {seq, dia, QTime::fromString(hora, QStringLiteral("hh:mm")), paciente, destino, inicio, fim,
              QTime::fromString(hora, QStringLiteral("hh:mm")).addSecs(1800), setor});
    }

    static TAgendamento* abreQuadro()
    {
        auto* w = qobject_cast<TAgendamento*>(ui::FormManager::instance().open(QStringLiteral("TAgendamento")));
        return w;
    }
    static QStringList pacientes(TAgendamento* w) { return coluna(w->quadro, 2); }
    static QStringList carros(TAgendamento* w) { return coluna(w->quadro, 4); }
    // Picks a car in the grid's CARRO column as the user does, with the
    // mouse: one click on the cell opens its list, one on the car picks it.
    static void escolheCarro(TAgendamento* w, int linha, const QString& carro)
    {
        ui::DBGrid* g = w->quadro;
        QVERIFY(g->isVisible());
        const QRect celula = g->visualRect(g->dataModel()->index(linha, 4));
        QVERIFY2(g->viewport()->rect().contains(celula), "a coluna CARRO está fora de vista");
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celula.center());
        QComboBox* lista = nullptr;
        for (QComboBox* c : g->findChildren<QComboBox*>(QStringLiteral("PickList")))
            if (c->view()->isVisible()) lista = c;
        QVERIFY2(lista, "a lista de carros não abriu com o clique");
        const int item = lista->findText(carro, Qt::MatchExactly | Qt::MatchCaseSensitive);
        QVERIFY(item >= 0);
        QAbstractItemView* v = lista->view();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(item, 0)).center());
        QVERIFY(!v->isVisible());
        QCOMPARE(g->dataModel()->cellText(linha, 4), carro);
    }
    static void digitaData(QWidget* box, const QString& texto) { test::typeText(box, texto); }

private slots:
    void initTestCase() { trips::registraJanelas(); }

    void init()
    {
        m_t = std::make_unique<test::TripsFixture>();
        QVERIFY2(m_t->fx->isValid(), qPrintable(m_t->fx->errorString()));
        // Keys given by the database follow those the tests write.
        exec(QStringLiteral("SET GENERATOR GEN_AGENDAMENTO TO 100"));
        exec(QStringLiteral("SET GENERATOR GEN_AGENDAMENTOSEMANAL TO 100"));
    }
    void cleanup() { m_t.reset(); }

    // ------------------------------------------------------------ opening

    // The menu items and toolbar buttons open the windows, one each; the
    // board's "CADASTROS" only for an administrator.
    void menuAndToolbar()
    {
        test::menuPrincipal();
        struct Caso {
            const char* acao;
            bool botao;
            const char* classe;
        };
        const Caso casos[] = {{"agendamento", false, "TAgendamento"},   {"BntAgendamento", true, "TAgendamento"},
                              {"controleVeiculos", false, "TVeiculos"}, {"BtnVeiculos", true, "TVeiculos"},
                              {"agendamentoSemanal", false, "TAgendamentoSemanal"},
                              {"BtnAgendamentoSemanal", true, "TAgendamentoSemanal"}};
        for (const Caso& c : casos) {
            if (c.botao) test::click(core::F_Menu, QString::fromLatin1(c.acao));
            else test::trigger(core::F_Menu, QString::fromLatin1(c.acao));
            const QList<QWidget*> abertas = test::windowsOf(QString::fromLatin1(c.classe));
            QCOMPARE(abertas.size(), 1);
            QVERIFY2(abertas.first()->isVisible(), c.acao);
        }
        auto* quadro = qobject_cast<TAgendamento*>(test::windowsOf(QStringLiteral("TAgendamento")).first());
        QCOMPARE(quadro->windowTitle(), QStringLiteral("Agendamento de Viagens"));
        QVERIFY(quadro->cadastros->isEnabled());
        QVERIFY(quadro->imprimirLista->isEnabled());
        delete core::F_Menu;
        core::F_Menu = nullptr;
    }

    void rightsOfTheBoardAndTheWeeklyList()
    {
        m_t->entra(2);  // ADMINISTRADOR "N"
        TAgendamento* w = abreQuadro();
        QVERIFY(!w->cadastros->isEnabled());
        QVERIFY(w->imprimirLista->isEnabled());
        auto* s = qobject_cast<trips::TAgendamentoSemanal*>(
            ui::FormManager::instance().open(QStringLiteral("TAgendamentoSemanal")));
        QVERIFY(!s->grupoBotoes->isEnabled());
        QVERIFY(!s->grupoCampos->isEnabled());
        QVERIFY(s->diaSemana->isEnabled());
        // Browsing another weekday still works.
        semanal(1, 6, QStringLiteral("07:00"), QStringLiteral("ZECA"), QStringLiteral("CAPITAL"));
        test::pick(s, QStringLiteral("diaSemana"), QStringLiteral("Sexta-Feira"));
        QCOMPARE(coluna(s->lista, 1), QStringList{QStringLiteral("ZECA")});
    }

    // ------------------------------------------------------------ board

    // The board of a date holds the one-off trips of the date and the weekly
    // trips of its weekday within their periods, in departure order; each
    // user builds a board of their own.
    void boardOfADateForTwoUsers()
    {
        const QDate terca(2024, 3, 5);
        viagem(1, terca, QStringLiteral("08:00"), QStringLiteral("ANA LIMA"), QStringLiteral("HOSPITAL"));
        viagem(2, terca.addDays(1), QStringLiteral("06:00"), QStringLiteral("OUTRO DIA"), QStringLiteral("X"));
        semanal(1, 3, QStringLiteral("06:30"), QStringLiteral("BRUNO"), QStringLiteral("CLINICA"));
        semanal(2, 3, QStringLiteral("09:00"), QStringLiteral("VENCIDO"), QStringLiteral("X"), QDate(2024, 1, 1),
                QDate(2024, 3, 4));
        semanal(3, 3, QStringLiteral("10:00"), QStringLiteral("CARLOS"), QStringLiteral("Y"), QDate(2024, 3, 5),
                QDate(2024, 3, 5));
        semanal(4, 4, QStringLiteral("07:00"), QStringLiteral("QUARTA"), QStringLiteral("Z"));
        veiculo(1, QStringLiteral("KOMBI"));

        TAgendamento* w = abreQuadro();
        QCOMPARE(w->dataQuadro->fullText(), QStringLiteral("05/03/2024"));
        QCOMPARE(w->diaSemana->text(), QStringLiteral("Terça-Feira"));
        QCOMPARE(w->calendario->date(), terca);
        QCOMPARE(pacientes(w), (QStringList{"BRUNO", "ANA LIMA", "CARLOS"}));
        QCOMPARE(coluna(w->quadro, 0), (QStringList{"06:30", "08:00", "10:00"}));
        escolheCarro(w, 1, QStringLiteral("KOMBI"));
        QVERIFY(w->postaCarro());

        // Another user, another date: the first user's rows stay as they are.
        m_t->entra(2);
        digitaData(w->dataQuadro, QStringLiteral("06032024"));
        QCOMPARE(w->diaSemana->text(), QStringLiteral("Quarta-Feira"));
        QCOMPARE(pacientes(w), (QStringList{"OUTRO DIA", "QUARTA"}));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXAGENDAMENTO WHERE USUARIO = 1 AND DATA = ?"), {terca})
                     .toInt(),
                 3);
        QCOMPARE(scalar(QStringLiteral("SELECT CARRO FROM AUXAGENDAMENTO WHERE USUARIO = 1 AND TABELA = 1 AND "
                                       "SEQUENCIAL = 1"))
                     .toString(),
                 QStringLiteral("KOMBI"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXAGENDAMENTO WHERE USUARIO = 2")).toInt(), 2);
        QVERIFY(msgs().texts().isEmpty());
    }

    // A car picked is stored at the commit points and survives a change of
    // date and back; the empty entry clears it; a calendar day rebuilds.
    void carSurvivesDateChanges()
    {
        const QDate terca(2024, 3, 5);
        viagem(1, terca, QStringLiteral("08:00"), QStringLiteral("ANA"), QStringLiteral("HOSPITAL"));
        semanal(1, 3, QStringLiteral("09:00"), QStringLiteral("BIA"), QStringLiteral("CLINICA"));
        veiculo(1, QStringLiteral("KOMBI"));
        veiculo(2, QStringLiteral("AMBULÂNCIA"));
        TAgendamento* w = abreQuadro();
        QCOMPARE(w->quadro->dataModel()->pickList(4), (QStringList{"", "AMBULÂNCIA", "KOMBI"}));

        escolheCarro(w, 0, QStringLiteral("KOMBI"));
        w->calendario->clickDay(QDate(2024, 3, 12));  // stores the car, then rebuilds
        QCOMPARE(w->dataQuadro->fullText(), QStringLiteral("12/03/2024"));
        QCOMPARE(pacientes(w), QStringList{"BIA"});
        escolheCarro(w, 0, QStringLiteral("AMBULÂNCIA"));
        digitaData(w->dataQuadro, QStringLiteral("05032024"));
        QCOMPARE(carros(w), (QStringList{"KOMBI", "AMBULÂNCIA"}));
        // Typing digit by digit does nothing until the date is complete.
        test::typeText(w->dataQuadro, QStringLiteral("0603202"));
        QCOMPARE(w->calendario->date(), terca);
        QCOMPARE(carros(w), (QStringList{"KOMBI", "AMBULÂNCIA"}));
        // The trips themselves keep the cars.
        QCOMPARE(scalar(QStringLiteral("SELECT CARRO FROM AGENDAMENTO WHERE SEQUENCIAL = 1")).toString(),
                 QStringLiteral("KOMBI"));
        QCOMPARE(scalar(QStringLiteral("SELECT CARRO FROM AGENDAMENTOSEMANAL WHERE SEQUENCIAL = 1")).toString(),
                 QStringLiteral("AMBULÂNCIA"));

        digitaData(w->dataQuadro, QStringLiteral("05032024"));
        escolheCarro(w, 0, QString());
        w->close();  // closing stores it too
        QVERIFY(scalar(QStringLiteral("SELECT CARRO FROM AGENDAMENTO WHERE SEQUENCIAL = 1")).isNull());
        QVERIFY(msgs().texts().isEmpty());
    }

    // Long names never push CARRO, the one column the user edits, out of
    // view: the board shows it whole beside a 45-character passenger and a
    // 35-character destination, without a horizontal scroll bar; the name
    // columns give up the room they lack (their whole text as a tool tip).
    // A car is chosen with two clicks and stored when the user moves on.
    void carColumnInViewWithLongNames()
    {
        const QDate terca(2024, 3, 5);
        const QString paciente = QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA GUIMARÃES");  // 45
        const QString destino = QStringLiteral("HOSPITAL REGIONAL DE ALTA COMPLEXID");            // 35
        QCOMPARE(paciente.size(), 45);
        QCOMPARE(destino.size(), 35);
        viagem(1, terca, QStringLiteral("08:00"), paciente, destino);
        viagem(2, terca, QStringLiteral("09:00"), QStringLiteral("ANA"), QStringLiteral("POSTO"));
        veiculo(1, QStringLiteral("AMBULÂNCIA UTI MÓVEL 2"));
        veiculo(2, QStringLiteral("KOMBI"));
        TAgendamento* w = abreQuadro();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        ui::DBGrid* g = w->quadro;
        QCOMPARE(pacientes(w).first(), paciente);
        QCOMPARE(g->horizontalScrollBar()->maximum(), 0);
        QVERIFY(g->columnViewportPosition(4) + g->columnWidth(4) <= g->viewport()->width());
        // CARRO shows its longest make whole; the names keep at least their titles.
        QVERIFY(test::cutCells(g).count(QStringLiteral("AMBULÂNCIA UTI MÓVEL 2")) == 0);
        for (int c : {2, 3}) QVERIFY(g->columnWidth(c) >= g->horizontalHeader()->sectionSizeHint(c));

        escolheCarro(w, 0, QStringLiteral("AMBULÂNCIA UTI MÓVEL 2"));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->dataModel()->index(1, 0)).center());
        QCOMPARE(scalar(QStringLiteral("SELECT CARRO FROM AGENDAMENTO WHERE SEQUENCIAL = 1")).toString(),
                 QStringLiteral("AMBULÂNCIA UTI MÓVEL 2"));
        escolheCarro(w, 1, QStringLiteral("KOMBI"));
        escolheCarro(w, 1, QString());  // the empty entry clears it
        QVERIFY(w->postaCarro());
        QVERIFY(scalar(QStringLiteral("SELECT CARRO FROM AGENDAMENTO WHERE SEQUENCIAL = 2")).isNull());
        QVERIFY(msgs().texts().isEmpty());
    }

    // A date that does not exist is refused and the board keeps its rows;
    // a vehicle deleted while the board is open cannot be stored as a car.
    void badInputOnTheBoard()
    {
        viagem(1, QDate(2024, 3, 5), QStringLiteral("08:00"), QStringLiteral("ANA"), QStringLiteral("HOSPITAL"));
        veiculo(1, QStringLiteral("KOMBI"));
        veiculo(2, QStringLiteral("VAN D'OURO"));
        TAgendamento* w = abreQuadro();
        digitaData(w->dataQuadro, QStringLiteral("31022024"));
        QCOMPARE(msgs().texts(), QStringList{kDataInvalida});
        QCOMPARE(msgs().shown().first().kind, ui::MsgKind::Error);
        QCOMPARE(pacientes(w), QStringList{"ANA"});
        QCOMPARE(w->calendario->date(), QDate(2024, 3, 5));
        QCOMPARE(w->data(), QDate(2024, 3, 5));
        msgs().clear();

        exec(QStringLiteral("DELETE FROM VEICULOS WHERE CODIGO = 1"));
        escolheCarro(w, 0, QStringLiteral("KOMBI"));
        QVERIFY(!w->postaCarro());
        QCOMPARE(msgs().texts(),
                 QStringList{QStringLiteral("O veículo \"KOMBI\" não está mais cadastrado. Escolha outro carro.")});
        QVERIFY(scalar(QStringLiteral("SELECT CARRO FROM AGENDAMENTO WHERE SEQUENCIAL = 1")).isNull());
        QCOMPARE(carros(w), QStringList{""});
        QCOMPARE(w->quadro->dataModel()->pickList(4), (QStringList{"", "VAN D'OURO"}));
        // A make with an apostrophe is stored as it is.
        msgs().clear();
        escolheCarro(w, 0, QStringLiteral("VAN D'OURO"));
        QVERIFY(w->postaCarro());
        QCOMPARE(scalar(QStringLiteral("SELECT CARRO FROM AGENDAMENTO WHERE SEQUENCIAL = 1")).toString(),
                 QStringLiteral("VAN D'OURO"));
        QVERIFY(msgs().texts().isEmpty());
    }

    // A new installation has nobody in the staff register yet: the board
    // opens empty, without a message, and a date typed still shows empty.
    void boardWithoutStaff()
    {
        viagem(1, QDate(2024, 3, 5), QStringLiteral("08:00"), QStringLiteral("ANA"), QStringLiteral("HOSPITAL"));
        DataSet* func = Datacliente->TBFuncionarios;
        func->close();
        // The rule that keeps the last administrator is set aside: a new
        // installation has none yet.
        exec(QStringLiteral("ALTER TRIGGER FUNCIONARIOS_ADMINISTRADOR INACTIVE"));
        exec(QStringLiteral("DELETE FROM FUNCIONARIOS"));
        func->open();
        QVERIFY(func->isEmpty());
        TAgendamento* w = abreQuadro();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        digitaData(w->dataQuadro, QStringLiteral("05032024"));
        QCOMPARE(msgs().texts(), QStringList());
        QCOMPARE(pacientes(w), QStringList());
        QCOMPARE(w->diaSemana->text(), QStringLiteral("Terça-Feira"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXAGENDAMENTO")).toInt(), 0);
    }

    // ------------------------------------------------------------ one-off appointments

    // "CADASTROS": a new appointment typed, saved with the window's date,
    // rebuilds the board for the board's own date; a picked patient fills
    // code and name and keeps the name read-only until saved.
    void appointmentsFromTheBoard()
    {
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('0123', 'MARIA DO CARMO')"));
        exec(QStringLiteral("INSERT INTO LOCAISENCAMINHAMENTOS (CODIGO, NOME) VALUES (4, 'HOSPITAL REGIONAL')"));
        TAgendamento* w = abreQuadro();
        QVERIFY(pacientes(w).isEmpty());

        test::ScriptedModals modals;
        modals.on(QStringLiteral("TCadAss"), [&](QDialog&) {
            QVERIFY(Datacliente->TBPacientes->locate(QStringLiteral("CODIGO"), QStringLiteral("0123")));
            test::click(patients::CadAss, QStringLiteral("agendar"));
        });
        modals.on(QStringLiteral("TCadAgendamento"), [&](QDialog& d) {
            auto* c = qobject_cast<trips::TCadAgendamento*>(&d);
            QCOMPARE(c->dataAgendamentos->fullText(), QStringLiteral("05/03/2024"));
            QCOMPARE(c->diaSemana->text(), QStringLiteral("Terça-Feira"));
            QVERIFY(!c->linhaRegistro.grava->isEnabled());
            // Typed patient.
            test::click(c, QStringLiteral("BtnNovo"));
            QVERIFY(!c->cadastroPacientes->isEnabled());
            test::typeText(c->horaSaida, QStringLiteral("0730"));
            test::typeText(c->paciente, QStringLiteral("JOÃO D'ÁVILA"));
            test::typeText(c->destino, QStringLiteral("CAPITAL"));
            c->setor->pick(0);
            test::click(c, QStringLiteral("BtnGrava"));
            QVERIFY(c->cadastroPacientes->isEnabled());
            // The board already shows it.
            QCOMPARE(pacientes(w), QStringList{"JOÃO D'ÁVILA"});
            // Picked patient, booked for another date: the board stays on its own.
            digitaData(c->dataAgendamentos, QStringLiteral("07032024"));
            QCOMPARE(c->lista->dataModel()->rowCount(), 0);
            test::click(c, QStringLiteral("cadastroPacientes"));
            QVERIFY(c->paciente->isReadOnly());
            QCOMPARE(c->paciente->text(), QStringLiteral("MARIA DO CARMO"));
            test::typeText(c->horaSaida, QStringLiteral("0900"));
            test::click(c, QStringLiteral("BtnGrava"));
            QVERIFY(!c->paciente->isReadOnly());
            QCOMPARE(coluna(c->lista, 1), QStringList{"MARIA DO CARMO"});
            test::click(c, QStringLiteral("BtnFechar"));
        });
        test::click(w, QStringLiteral("cadastros"));
        QCOMPARE(modals.shown(), (QStringList{"TCadAgendamento", "TCadAss"}));
        QCOMPARE(pacientes(w), QStringList{"JOÃO D'ÁVILA"});
        QCOMPARE(scalar(QStringLiteral("SELECT SETOR FROM AGENDAMENTO WHERE PACIENTE = ?"), {QStringLiteral("JOÃO D'ÁVILA")})
                     .toInt(),
                 4);
        QVERIFY(scalar(QStringLiteral("SELECT CODIGOPACIENTE FROM AGENDAMENTO WHERE PACIENTE = ?"),
                       {QStringLiteral("JOÃO D'ÁVILA")})
                    .isNull());
        QCOMPARE(scalar(QStringLiteral("SELECT CODIGOPACIENTE FROM AGENDAMENTO WHERE DATA = ?"), {QDate(2024, 3, 7)})
                     .toString(),
                 QStringLiteral("0123"));
        QVERIFY(msgs().texts().isEmpty());
    }

    // The appointments window: picking a patient while an appointment is
    // selected starts a new one; deleting asks and rebuilds the board; a
    // date box without a date saves nothing; a date that does not exist
    // keeps the last good list; entering the list with a change asks.
    void appointmentsRules()
    {
        viagem(1, QDate(2024, 3, 5), QStringLiteral("08:00"), QStringLiteral("ANA"), QStringLiteral("HOSPITAL"));
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('7', 'PEDRO')"));
        TAgendamento* w = abreQuadro();
        test::ScriptedModals modals;
        modals.on(QStringLiteral("TCadAss"), [&](QDialog&) {
            QVERIFY(Datacliente->TBPacientes->locate(QStringLiteral("CODIGO"), QStringLiteral("7")));
            test::click(patients::CadAss, QStringLiteral("agendar"));
        });
        modals.on(QStringLiteral("TCadAgendamento"), [&](QDialog& d) {
            auto* c = qobject_cast<trips::TCadAgendamento*>(&d);
            QCOMPARE(coluna(c->lista, 1), QStringList{"ANA"});
            test::click(c, QStringLiteral("cadastroPacientes"));
            QCOMPARE(Datacliente->TBAgendamento->state(), dataset::DataSetState::Insert);
            test::typeText(c->horaSaida, QStringLiteral("1000"));
            // The date box emptied: the conversion error, nothing saved.
            c->dataAgendamentos->clear();
            test::click(c, QStringLiteral("BtnGrava"));
            QCOMPARE(msgs().texts(), QStringList{QStringLiteral("'__/__/____' não é uma data válida")});
            QVERIFY(Datacliente->TBAgendamento->isEditing());
            QVERIFY(c->linhaRegistro.grava->isEnabled());
            msgs().clear();
            // Entering the date box asks; No drops the appointment.
            QApplication::setActiveWindow(c);
            msgs().answer(ui::MbNo);
            QTest::mouseClick(c->dataAgendamentos, Qt::LeftButton);
            QCOMPARE(msgs().texts(), QStringList{QStringLiteral("Salvar as alterações ?")});
            QVERIFY(!Datacliente->TBAgendamento->isEditing());
            QVERIFY(!c->paciente->isReadOnly());
            msgs().clear();
            digitaData(c->dataAgendamentos, QStringLiteral("05032024"));
            test::click(c, QStringLiteral("cadastroPacientes"));
            test::typeText(c->horaSaida, QStringLiteral("1000"));
            // Entering the list asks; Yes saves.
            msgs().answer(ui::MbYes);
            QTest::mouseClick(c->lista->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            QCOMPARE(msgs().texts(), QStringList{QStringLiteral("Salvar as alterações ?")});
            QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM AGENDAMENTO")).toInt(), 2);
            msgs().clear();
            // A date that does not exist.
            digitaData(c->dataAgendamentos, QStringLiteral("30022024"));
            QCOMPARE(msgs().texts(), QStringList{kDataInvalida});
            QCOMPARE(c->lista->dataModel()->rowCount(), 2);
            msgs().clear();
            // Deleting ANA asks, then the board follows.
            QVERIFY(Datacliente->TBAgendamento->locate(QStringLiteral("PACIENTE"), QStringLiteral("ANA")));
            msgs().answer(ui::MbYes);
            test::click(c, QStringLiteral("BtnExclui"));
            QCOMPARE(msgs().texts(), QStringList{QStringLiteral("Confirma a exclusão ?")});
            QCOMPARE(pacientes(w), QStringList{"PEDRO"});
            c->close();
        });
        test::click(w, QStringLiteral("cadastros"));
        QCOMPARE(scalar(QStringLiteral("SELECT PACIENTE FROM AGENDAMENTO")).toString(), QStringLiteral("PEDRO"));
    }

    // Opened from a board whose date box is incomplete: today's list.
    void appointmentsOfTodayWhenTheBoardHasNoDate()
    {
        TAgendamento* w = abreQuadro();
        test::typeText(w->dataQuadro, QStringLiteral("1203"));
        test::ScriptedModals modals;
        QString data, dia;
        modals.on(QStringLiteral("TCadAgendamento"), [&](QDialog& d) {
            auto* c = qobject_cast<trips::TCadAgendamento*>(&d);
            data = c->dataAgendamentos->fullText();
            dia = c->diaSemana->text();
        });
        test::click(w, QStringLiteral("cadastros"));
        QCOMPARE(data, QStringLiteral("05/03/2024"));
        QCOMPARE(dia, QStringLiteral("Terça-Feira"));
    }

    // A time or date typed whole that does not exist, in either appointment
    // window: told with the text typed, nothing stored, the appointment
    // still being edited with Grava on; put right, it saves. A patient's
    // name longer than its column is cut as typed.
    void impossibleTimesAndDates_data()
    {
        QTest::addColumn<bool>("semanal");
        QTest::addColumn<QString>("controle");
        QTest::addColumn<QString>("errado");
        QTest::addColumn<QString>("certo");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("one-off departure") << false << "horaSaida" << "2599" << "0730" << "25:99";
        QTest::newRow("one-off consultation") << false << "horaConsulta" << "2460" << "0900" << "24:60";
        QTest::newRow("weekly departure") << true << "horaSaida" << "9930" << "0615" << "99:30";
        QTest::newRow("weekly start") << true << "inicio" << "31022024" << "01032024" << "31/02/2024";
        QTest::newRow("weekly end, not leap") << true << "fim" << "29022023" << "28022025" << "29/02/2023";
    }

    void impossibleTimesAndDates()
    {
        QFETCH(bool, semanal);
        QFETCH(QString, controle);
        QFETCH(QString, errado);
        QFETCH(QString, certo);
        QFETCH(QString, mostrado);
        const QString tabela = semanal ? QStringLiteral("AGENDAMENTOSEMANAL") : QStringLiteral("AGENDAMENTO");
        const QString nome = QString(50, QLatin1Char('P'));
        auto preenche = [&](QWidget* janela, DataSet* ds) {
            test::click(janela, QStringLiteral("BtnNovo"));
            test::typeText(janela, QStringLiteral("paciente"), nome);
            if (controle != QLatin1String("horaSaida")) test::typeText(janela, QStringLiteral("horaSaida"), QStringLiteral("0700"));
            test::typeText(janela, controle, errado);
            test::click(janela, QStringLiteral("BtnGrava"));
            QCOMPARE(msgs().texts().size(), 1);
            QVERIFY2(msgs().last().contains(mostrado), qPrintable(msgs().last()));
            QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(), 0);
            QVERIFY(ds->isEditing());
            QVERIFY(test::find<QPushButton>(janela, QStringLiteral("BtnGrava"))->isEnabled());
            msgs().clear();
            test::typeText(janela, controle, certo);
            test::click(janela, QStringLiteral("BtnGrava"));
            QVERIFY2(msgs().texts().isEmpty(), qPrintable(msgs().texts().join(QLatin1String(" / "))));
            QVERIFY(!ds->isEditing());
        };
        if (semanal) {
            auto* s = qobject_cast<trips::TAgendamentoSemanal*>(
                ui::FormManager::instance().open(QStringLiteral("TAgendamentoSemanal")));
            preenche(s, Datacliente->TBAgendamentoSemanal);
            s->close();
        } else {
            TAgendamento* w = abreQuadro();
            test::ScriptedModals modals;
            modals.on(QStringLiteral("TCadAgendamento"), [&](QDialog& d) {
                preenche(&d, Datacliente->TBAgendamento);
                d.close();
            });
            test::click(w, QStringLiteral("cadastros"));
            QCOMPARE(pacientes(w), QStringList{nome.left(45)});
        }
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT PACIENTE FROM ") + tabela).toString(), nome.left(45));
    }

    // ------------------------------------------------------------ weekly appointments

    void weeklyAppointments()
    {
        system::setFixedNow(QDateTime(QDate(2024, 3, 6), QTime(9, 0)));  // a Wednesday
        semanal(1, 4, QStringLiteral("07:00"), QStringLiteral("QUARTA"), QStringLiteral("X"));
        TAgendamento* quadro = abreQuadro();
        auto* s = qobject_cast<trips::TAgendamentoSemanal*>(
            ui::FormManager::instance().open(QStringLiteral("TAgendamentoSemanal")));
        QCOMPARE(s->diaSemana->currentText(), QStringLiteral("Quarta-Feira"));
        QCOMPARE(coluna(s->lista, 1), QStringList{"QUARTA"});
        QCOMPARE(s->diaSemana->count(), 7);
        QCOMPARE(s->diaSemana->itemText(0), QStringLiteral("Domingo"));

        test::pick(s, QStringLiteral("diaSemana"), QStringLiteral("Sexta-Feira"));
        test::click(s, QStringLiteral("BtnNovo"));
        test::typeText(s->horaSaida, QStringLiteral("0615"));
        test::typeText(s->paciente, QStringLiteral("SEXTA"));
        test::typeText(s->inicio, QStringLiteral("01032024"));
        test::click(s, QStringLiteral("BtnGrava"));
        QCOMPARE(scalar(QStringLiteral("SELECT DIA FROM AGENDAMENTOSEMANAL WHERE PACIENTE = 'SEXTA'")).toInt(), 6);
        DataSet* ds = Datacliente->TBAgendamentoSemanal;
        QVERIFY(ds->locate(QStringLiteral("PACIENTE"), QStringLiteral("SEXTA")));
        QVERIFY(!ds->fieldByName(QStringLiteral("SEQUENCIAL"))->isNull());
        QCOMPARE(ds->fieldByName(QStringLiteral("SEQUENCIAL"))->asInteger(),
                 scalar(QStringLiteral("SELECT SEQUENCIAL FROM AGENDAMENTOSEMANAL WHERE PACIENTE = 'SEXTA'")).toInt());

        // The board of a Friday holds it.
        digitaData(quadro->dataQuadro, QStringLiteral("08032024"));
        QCOMPARE(pacientes(quadro), QStringList{"SEXTA"});

        // Closing with a change asks "Salvar as alterações ?"; No drops it.
        test::typeText(s->paciente, QStringLiteral("OUTRO"));
        msgs().answer(ui::MbNo);
        s->close();
        QCOMPARE(msgs().texts(), QStringList{QStringLiteral("Salvar as alterações ?")});
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM AGENDAMENTOSEMANAL WHERE PACIENTE = 'OUTRO'")).toInt(), 0);
    }

    // Dates that would store a trip wrong are refused with a message before
    // anything is stored, the record still being edited: a weekly period
    // that ends before it starts (it would never reach a board) and a trip
    // that arrives before it departs. The edges save: a one-day period, an
    // arrival later on the same day, a day without times.
    void tripDatesOutOfOrder_data()
    {
        QTest::addColumn<bool>("semanal");
        QTest::addColumn<QStringList>("digitado");  // control, text, control, text ...
        QTest::addColumn<QString>("recusa");        // empty: saved
        QTest::newRow("weekly, end before start")
            << true << QStringList{"inicio", "10032024", "fim", "09032024"} << kPeriodoInvertido;
        QTest::newRow("weekly, one day") << true << QStringList{"inicio", "10032024", "fim", "10032024"} << "";
        QTest::newRow("weekly, open end") << true << QStringList{"inicio", "10032024"} << "";
        QTest::newRow("trip, arrival the day before")
            << false << QStringList{"dataSaida", "05032024", "dataChegada", "04032024"} << kChegadaAntesDaSaida;
        QTest::newRow("trip, arrival earlier the same day")
            << false << QStringList{"horaSaida", "1000", "horaChegada", "0959"} << kChegadaAntesDaSaida;
        QTest::newRow("trip, arrival the day after, earlier hour")
            << false << QStringList{"horaSaida", "1000", "dataChegada", "06032024", "horaChegada", "0800"} << "";
        QTest::newRow("trip, arrival at the departure time")
            << false << QStringList{"horaSaida", "1000", "horaChegada", "1000"} << "";
        QTest::newRow("trip, same day without times") << false << QStringList{} << "";
    }

    void tripDatesOutOfOrder()
    {
        QFETCH(bool, semanal);
        QFETCH(QStringList, digitado);
        QFETCH(QString, recusa);
        system::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        const QString tabela = semanal ? QStringLiteral("AGENDAMENTOSEMANAL") : QStringLiteral("SAIDAVEICULOS");
        auto preenche = [&](QWidget* janela, DataSet* ds) {
            test::click(janela, QStringLiteral("BtnNovo"));
            test::typeText(janela, semanal ? QStringLiteral("horaSaida") : QStringLiteral("cidadeOrigem"),
                           semanal ? QStringLiteral("0700") : QStringLiteral("AQUI"));
            for (int i = 0; i + 1 < digitado.size(); i += 2) test::typeText(janela, digitado[i], digitado[i + 1]);
            test::click(janela, QStringLiteral("BtnGrava"));
            if (recusa.isEmpty()) {
                QVERIFY2(msgs().texts().isEmpty(), qPrintable(msgs().texts().join(QLatin1String(" / "))));
                QVERIFY(!ds->isEditing());
                QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(), 1);
                return;
            }
            QCOMPARE(msgs().texts(), QStringList{recusa});
            QCOMPARE(msgs().shown().first().kind, ui::MsgKind::Error);
            QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(), 0);
            QVERIFY(ds->isEditing());
            QVERIFY(test::find<QPushButton>(janela, QStringLiteral("BtnGrava"))->isEnabled());
        };
        if (semanal) {
            auto* s = qobject_cast<trips::TAgendamentoSemanal*>(
                ui::FormManager::instance().open(QStringLiteral("TAgendamentoSemanal")));
            preenche(s, Datacliente->TBAgendamentoSemanal);
            msgs().answer(ui::MbNo);
            s->close();
        } else {
            veiculo(1, QStringLiteral("KOMBI"));
            auto* v = qobject_cast<trips::TVeiculos*>(ui::FormManager::instance().open(QStringLiteral("TVeiculos")));
            test::ScriptedModals modals;
            modals.on(QStringLiteral("THistoricoViagem"), [&](QDialog& d) {
                preenche(&d, Datacliente->TBSaidaVeiculos);
                msgs().answer(ui::MbNo);
                d.close();
            });
            test::click(v, QStringLiteral("historicoViagens"));
            QCOMPARE(modals.shown(), QStringList{"THistoricoViagem"});
        }
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(), recusa.isEmpty() ? 1 : 0);
    }

    // ------------------------------------------------------------ vehicles

    void vehiclesSearchAndSave()
    {
        veiculo(1, QStringLiteral("KOMBI"));
        veiculo(3, QStringLiteral("GOL"));
        veiculo(5, QStringLiteral("Ambulância"));
        exec(QStringLiteral("SET GENERATOR GEN_VEICULOS TO 9"));
        auto* v = qobject_cast<trips::TVeiculos*>(ui::FormManager::instance().open(QStringLiteral("TVeiculos")));
        QCOMPARE(v->windowTitle(), QStringLiteral("Cadastro de Veículos"));
        DataSet* ds = v->dataSet();
        test::typeText(v->searchBox(), QStringLiteral("3"));
        QCOMPARE(ds->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 3);
        QVERIFY(test::find<QRadioButton>(v, QStringLiteral("pesquisaCodigo"))->isChecked());
        test::typeText(v->searchBox(), QStringLiteral("am"));
        QCOMPARE(ds->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 5);
        QVERIFY(test::find<QRadioButton>(v, QStringLiteral("pesquisaNome"))->isChecked());

        // A new vehicle: the history only once it is saved; then the last
        // and current row, and a car of the next board.
        QVERIFY(v->historicoViagens->isEnabled());
        test::click(v, QStringLiteral("BtnNovo"));
        QVERIFY(!v->historicoViagens->isEnabled());
        QVERIFY(!v->grid()->isEnabled());
        test::typeText(v, QStringLiteral("marca"), QStringLiteral("VAN"));
        v->situacao->setCurrentText(QStringLiteral("Em Viagem"));
        test::click(v, QStringLiteral("BtnGrava"));
        QCOMPARE(ds->recNo(), ds->recordCount() - 1);
        QCOMPARE(ds->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 10);
        QCOMPARE(scalar(QStringLiteral("SELECT CONDICAO FROM VEICULOS WHERE CODIGO = 10")).toString(),
                 QStringLiteral("Em Viagem"));
        QVERIFY(v->historicoViagens->isEnabled());
        QVERIFY(v->grid()->isEnabled());
        TAgendamento* w = abreQuadro();
        QVERIFY(w->quadro->dataModel()->pickList(4).contains(QStringLiteral("VAN")));

        // Deleting asks; No keeps it.
        msgs().answer(ui::MbNo);
        test::click(v, QStringLiteral("BtnExclui"));
        QCOMPARE(msgs().texts(), QStringList{QStringLiteral("Confirma a exclusão ?")});
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM VEICULOS")).toInt(), 4);
        msgs().clear();

        // A vehicle with trips is kept, told why; one without goes.
        exec(QStringLiteral("INSERT INTO SAIDAVEICULOS (VEICULO, DESTINO, DATASAIDA) VALUES (3, 'CAPITAL', ?)"),
             {QDate(2024, 3, 1)});
        test::typeText(v->searchBox(), QStringLiteral("3"));
        msgs().answer(ui::MbYes);
        test::click(v, QStringLiteral("BtnExclui"));
        QCOMPARE(msgs().texts().size(), 2);
        QVERIFY2(msgs().last().startsWith(QStringLiteral("Erro ao apagar o registro!!! ")), qPrintable(msgs().last()));
        QVERIFY2(msgs().last().contains(QStringLiteral("Este veículo tem viagens no histórico e não pode ser excluído.")),
                 qPrintable(msgs().last()));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM VEICULOS WHERE CODIGO = 3")).toInt(), 1);
        QCOMPARE(ds->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 3);
        msgs().clear();
        test::typeText(v->searchBox(), QStringLiteral("1"));
        msgs().answer(ui::MbYes);
        test::click(v, QStringLiteral("BtnExclui"));
        QCOMPARE(msgs().texts().size(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM VEICULOS")).toInt(), 3);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM SAIDAVEICULOS")).toInt(), 1);
    }

    // The trip history of the selected vehicle: the last seven days and
    // today; a trip outside the period warns and is saved but not listed;
    // the period's ends are inside it; period boxes without a date still
    // save the trip.
    void tripHistory()
    {
        veiculo(1, QStringLiteral("KOMBI"));
        veiculo(2, QStringLiteral("GOL"));
        auto saida = [&](int codigo, int veic, const QDate& d) {
            exec(QStringLiteral("INSERT INTO SAIDAVEICULOS (CODIGO, VEICULO, ORIGEM, DESTINO, DATASAIDA) VALUES "
                                "(?, ?, 'AQUI', ?, ?)"),
                 {codigo, veic, QStringLiteral("D%1").arg(codigo), d});
        };
        saida(1, 1, QDate(2024, 2, 27));  // the first day of the period
        saida(2, 1, QDate(2024, 2, 26));  // before it
        saida(3, 1, QDate(2024, 3, 5));   // today
        saida(4, 2, QDate(2024, 3, 1));   // another vehicle
        exec(QStringLiteral("SET GENERATOR GEN_SAIDAVEICULOS TO 10"));
        auto* v = qobject_cast<trips::TVeiculos*>(ui::FormManager::instance().open(QStringLiteral("TVeiculos")));
        QVERIFY(v->dataSet()->locate(QStringLiteral("CODIGO"), 1));

        test::ScriptedModals modals;
        modals.on(QStringLiteral("THistoricoViagem"), [&](QDialog& d) {
            auto* h = qobject_cast<trips::THistoricoViagem*>(&d);
            QCOMPARE(h->dataInicial->fullText(), QStringLiteral("27/02/2024"));
            QCOMPARE(h->dataFinal->fullText(), QStringLiteral("05/03/2024"));
            QCOMPARE(coluna(h->lista, 2), (QStringList{"D1", "D3"}));

            // Outside the period: warned, saved, not listed.
            test::click(h, QStringLiteral("BtnNovo"));
            QCOMPARE(h->dataSaida->text(), QStringLiteral("05/03/2024"));
            // The trips listed stay while the new one is typed, after them.
            QCOMPARE(coluna(h->lista, 2), (QStringList{"D1", "D3", ""}));
            test::typeText(h->cidadeOrigem, QStringLiteral("AQUI"));
            test::typeText(h->cidadeDestino, QStringLiteral("LONGE"));
            test::typeText(h->dataSaida, QStringLiteral("06032024"));
            test::typeText(h->dataChegada, QStringLiteral("06032024"));
            h->motorista->pick(0);
            test::click(h, QStringLiteral("BtnGrava"));
            QCOMPARE(msgs().texts(), QStringList{kForaDoPeriodo});
            QCOMPARE(msgs().shown().first().kind, ui::MsgKind::Warning);
            QCOMPARE(coluna(h->lista, 2), (QStringList{"D1", "D3"}));
            msgs().clear();

            // On the period's end: no warning, listed with its key.
            test::click(h, QStringLiteral("BtnNovo"));
            test::typeText(h->cidadeDestino, QStringLiteral("PERTO"));
            test::click(h, QStringLiteral("BtnGrava"));
            QVERIFY(msgs().texts().isEmpty());
            QCOMPARE(coluna(h->lista, 2), (QStringList{"D1", "D3", "PERTO"}));
            QVERIFY(Datacliente->TBSaidaVeiculos->locate(QStringLiteral("DESTINO"), QStringLiteral("PERTO")));
            QVERIFY(!Datacliente->TBSaidaVeiculos->fieldByName(QStringLiteral("CODIGO"))->isNull());

            // Boxes changed without "Exibir Histórico": the warning compares
            // with them; boxes without a date warn of nothing and save.
            test::typeText(h->dataInicial, QStringLiteral("0103"));
            test::click(h, QStringLiteral("BtnNovo"));
            test::typeText(h->cidadeDestino, QStringLiteral("SEM PERIODO"));
            test::click(h, QStringLiteral("BtnGrava"));
            QVERIFY(msgs().texts().isEmpty());
            QVERIFY(!Datacliente->TBSaidaVeiculos->isEditing());

            // "Exibir Histórico" with a period ending before it starts: told
            // as the reports tell it, the list closed.
            test::typeText(h->dataInicial, QStringLiteral("06032024"));
            test::typeText(h->dataFinal, QStringLiteral("05032024"));
            test::click(h, QStringLiteral("exibirHistorico"));
            QCOMPARE(msgs().texts(), QStringList{kPeriodoInvertido});
            QVERIFY(!Datacliente->TBSaidaVeiculos->isActive());
            msgs().clear();
            test::typeText(h->dataFinal, QStringLiteral("06032024"));
            test::typeText(h->dataInicial, QStringLiteral("0103"));

            // "Exibir Histórico" with a box that holds no date: the error,
            // the list closed.
            test::click(h, QStringLiteral("exibirHistorico"));
            QCOMPARE(msgs().texts(), QStringList{QStringLiteral("'01/03/____' não é uma data válida")});
            QVERIFY(!Datacliente->TBSaidaVeiculos->isActive());
            msgs().clear();
            test::typeText(h->dataInicial, QStringLiteral("01032024"));
            test::typeText(h->dataFinal, QStringLiteral("06032024"));
            test::click(h, QStringLiteral("exibirHistorico"));
            QCOMPARE(coluna(h->lista, 2), (QStringList{"D3", "PERTO", "SEM PERIODO", "LONGE"}));
            h->close();
        });
        test::click(v, QStringLiteral("historicoViagens"));
        QCOMPARE(modals.shown(), QStringList{"THistoricoViagem"});
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM SAIDAVEICULOS WHERE VEICULO = 1")).toInt(), 6);
        QCOMPARE(scalar(QStringLiteral("SELECT MOTORISTA FROM SAIDAVEICULOS WHERE DESTINO = 'LONGE'")).toInt(), 1);
    }

    // "Exibir Histórico" with a trip being typed asks first: Yes saves it,
    // No drops it, Esc keeps it pending and the list as it was.
    void historyAsksBeforeReloading_data()
    {
        QTest::addColumn<int>("resposta");  // -1: Esc
        QTest::addColumn<int>("gravadas");
        QTest::addColumn<bool>("pendente");
        QTest::newRow("Sim") << int(ui::MbYes) << 1 << false;
        QTest::newRow("Não") << int(ui::MbNo) << 0 << false;
        QTest::newRow("Esc") << -1 << 0 << true;
    }

    void historyAsksBeforeReloading()
    {
        QFETCH(int, resposta);
        QFETCH(int, gravadas);
        QFETCH(bool, pendente);
        veiculo(1, QStringLiteral("KOMBI"));
        auto* v = qobject_cast<trips::TVeiculos*>(ui::FormManager::instance().open(QStringLiteral("TVeiculos")));
        QVERIFY(v->dataSet()->locate(QStringLiteral("CODIGO"), 1));
        test::ScriptedModals modals;
        modals.on(QStringLiteral("THistoricoViagem"), [&](QDialog& d) {
            auto* h = qobject_cast<trips::THistoricoViagem*>(&d);
            test::click(h, QStringLiteral("BtnNovo"));
            test::typeText(h->cidadeDestino, QStringLiteral("CAPITAL"));
            if (resposta < 0) msgs().answerEscape();
            else msgs().answer(resposta);
            test::click(h, QStringLiteral("exibirHistorico"));
            QCOMPARE(msgs().texts(), QStringList{QStringLiteral("Deseja salvar as alterações ?")});
            QCOMPARE(Datacliente->TBSaidaVeiculos->isEditing(), pendente);
            if (pendente) {
                // Nothing typed was lost.
                QCOMPARE(Datacliente->TBSaidaVeiculos->state(), dataset::DataSetState::Insert);
                QCOMPARE(h->cidadeDestino->text(), QStringLiteral("CAPITAL"));
            } else {
                QCOMPARE(coluna(h->lista, 2), QStringList(gravadas, QStringLiteral("CAPITAL")));
            }
            msgs().clear();
            msgs().answer(ui::MbNo);
            h->close();
        });
        test::click(v, QStringLiteral("historicoViagens"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM SAIDAVEICULOS WHERE DESTINO = 'CAPITAL'")).toInt(), gravadas);
    }
};

VITARO_UI_TEST_MAIN(TstViagens)
#include "tst_viagens.moc"
