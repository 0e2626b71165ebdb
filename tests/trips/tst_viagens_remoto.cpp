// The trip windows in the remote mode: the same main paths as at a
// workstation connected to the database, every statement going through
// the application server run as it is installed (its own database user).
// The board with its car, an appointment, a weekly trip, a vehicle and a
// trip of its history, the passenger list, the trip balance and the
// spreadsheet.

#include "patients/FCadAss.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "trips/FAgendamento.h"
#include "trips/FAgendamentoSemanal.h"
#include "trips/FBalanceteViagens.h"
#include "trips/FCadAgendamento.h"
#include "trips/FHistoricoViagem.h"
#include "trips/FImprimeAgendamento.h"
#include "trips/FPlanilhaAgendamento.h"
#include "trips/FVeiculos.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/FormManager.h"
#include "tests/core/Impressos.h"
#include "platform/system/IniFile.h"
#include "platform/system/Clock.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/report/Preview.h"
#include "platform/ui/TestSupport.h"
#include "trips/Viagens.h"
#include "tests/fixtures/WindowSuite.h"
#include "tests/trips/XlsxLeitura.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vitaro;
using test::textsOf;
using dataset::DataSet;
using report::Document;

namespace {

// Reads the display text of one grid column, row by row in model order, so a whole column can be
// compared at once; a grid with no rows gives an empty list.
QStringList coluna(ui::DBGrid* grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->dataModel()->rowCount(); ++r) out << grid->dataModel()->cellText(r, col);
    return out;
}

}  // namespace

// The database, the scripted messages, the station and the helpers novoBanco, exec, scalar and
// encerra are not declared here and come from test::WindowSuite; the second test runs on the rows
// and clock left by the first.
class TstViagensRemoto : public QObject, test::WindowSuite {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Seeds one row in each table the windows read, then fixes the clock on Tuesday 5 March 2024,
    // the day both seeded appointments fall on.
    void initTestCase()
    {
        // Must come before the first window is opened by its class name through FormManager.
        trips::registraJanelas();
        QVERIFY2(novoBanco(), qPrintable(m_db->errorString()));
        exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE) VALUES (1, 'Posto Central', 'POSTO CENTRAL')"));
        exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA, ADMINISTRADOR) VALUES (1, 'ANA', 'x', 'Y')"));
        exec(QStringLiteral("INSERT INTO VEICULOS (CODIGO, MARCA) VALUES (1, 'KOMBI')"));
        exec(QStringLiteral("INSERT INTO LOCAISENCAMINHAMENTOS (CODIGO, NOME, CIDADE) VALUES (1, 'HOSPITAL', 'CAPITAL')"));
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('0099', 'MARIA')"));
        exec(QStringLiteral("INSERT INTO AGENDAMENTO (SEQUENCIAL, DATA, HORA, PACIENTE, DESTINO, SETOR, CODIGOPACIENTE) "
                            "VALUES (1, DATE '2024-03-05', TIME '08:00:00', 'MARIA', 'CAPITAL', 1, '0099')"));
        exec(QStringLiteral("INSERT INTO AGENDAMENTOSEMANAL (SEQUENCIAL, DIA, HORA, PACIENTE, DESTINO, SETOR) "
                            "VALUES (1, 3, TIME '07:00:00', 'BRUNO', 'CLINICA', 1)"));
        // With the generators at 10, rows created by the windows get codes from 11 on and do not
        // collide with the seeded code 1.
        exec(QStringLiteral("SET GENERATOR GEN_AGENDAMENTO TO 10"));
        exec(QStringLiteral("SET GENERATOR GEN_VEICULOS TO 10"));
        exec(QStringLiteral("SET GENERATOR GEN_AGENDAMENTOSEMANAL TO 10"));
        // The board opens on this date, so it shows MARIA's appointment and BRUNO's weekly trip
        // (DIA 3, with Sunday as 1 and Saturday as 7) without any date being typed.
        system::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        m_estacao.abre(*m_db, true);
        // Records every message shown and answers confirmations with whatever the test queues.
        m_msgs = std::make_unique<ui::ScriptedMessages>();
        patients::CadAss = new patients::TCadAss;
    }

    void cleanupTestCase()
    {
        // Cleared before encerra so nothing reaches the global form after the suite ends.
        patients::CadAss = nullptr;
        encerra();
    }

    void boardAppointmentsAndReports()
    {
        auto* w = qobject_cast<trips::TAgendamento*>(ui::FormManager::instance().open(QStringLiteral("TAgendamento")));
        // Column 2 holds the patient; BRUNO's weekly trip is listed before MARIA's one-off
        // appointment.
        QCOMPARE(coluna(w->quadro, 2), (QStringList{"BRUNO", "MARIA"}));
        ui::DataSetModel* m = w->quadro->dataModel();
        // Setting the car of row 1 in the model writes it through to AGENDAMENTO.CARRO, which the
        // query below confirms.
        QVERIFY(m->setData(m->index(1, 4), QStringLiteral("KOMBI")));
        // Moving to 6 March empties the board, and typing the 5th back reloads it, proving the car
        // was stored and not just kept in the grid.
        w->calendario->clickDay(QDate(2024, 3, 6));
        QVERIFY(coluna(w->quadro, 2).isEmpty());
        test::typeText(w->dataQuadro, QStringLiteral("05032024"));
        QCOMPARE(coluna(w->quadro, 4), (QStringList{"", "KOMBI"}));
        QCOMPARE(scalar(QStringLiteral("SELECT CARRO FROM AGENDAMENTO WHERE SEQUENCIAL = 1")).toString(),
                 QStringLiteral("KOMBI"));

        // An appointment typed and saved; the board follows.
        test::ScriptedModals modals;
        // Filled by whichever preview opens last; the list and the balance below both read it,
        // since the handlers stay registered until the end of the test.
        Document doc;
        // Creates a 09:30 appointment for CARLOS on the board's date with the first sector, saves
        // it and closes the dialog.
        modals.on(QStringLiteral("TCadAgendamento"), [&](QDialog& d) {
            auto* c = qobject_cast<trips::TCadAgendamento*>(&d);
            test::click(c, QStringLiteral("BtnNovo"));
            test::typeText(c->horaSaida, QStringLiteral("0930"));
            test::typeText(c->paciente, QStringLiteral("CARLOS"));
            c->setor->pick(0);
            test::click(c, QStringLiteral("BtnGrava"));
            c->close();
        });
        modals.on(QStringLiteral("PreviewWindow"),
                  [&](QDialog& d) { doc = qobject_cast<report::PreviewWindow*>(&d)->document(); });
        // The print dialog's own button raises the preview that fills doc.
        modals.on(QStringLiteral("TImprimeAgendamento"), [&](QDialog& d) {
            auto* p = qobject_cast<trips::TImprimeAgendamento*>(&d);
            test::click(p, QStringLiteral("imprimir"));
        });
        test::click(w, QStringLiteral("cadastros"));
        // After the dialog closes, the board reloads and the new appointment comes last.
        QCOMPARE(coluna(w->quadro, 2), (QStringList{"BRUNO", "MARIA", "CARLOS"}));
        test::click(w, QStringLiteral("imprimirLista"));
        // Three rows: BRUNO, MARIA and CARLOS.
        QCOMPARE(textsOf(doc, QStringLiteral("QRExprTotal")), QStringList{"3"});
        w->close();

        // The balance of March.
        auto* b = qobject_cast<trips::TBalanceteViagens*>(
            ui::FormManager::instance().open(QStringLiteral("TBalanceteViagens")));
        test::typeText(b->dataInicial, QStringLiteral("01032024"));
        test::typeText(b->dataFinal, QStringLiteral("31032024"));
        test::click(b, QStringLiteral("imprimir"));
        // March 2024 has four Tuesdays (5, 12, 19, 26), and MARIA and CARLOS add one each: 4 + 2 =
        // 6.
        QCOMPARE(textsOf(doc, QStringLiteral("TotalPESSOAS")), QStringList{"6"});  // four Tuesdays of BRUNO, two one-off

        // The spreadsheet of March.
        auto* s = qobject_cast<trips::TPlanilhaAgendamento*>(
            ui::FormManager::instance().open(QStringLiteral("TPlanilhaAgendamento")));
        ui::ScriptedFileDialogs dialogos;
        // The save dialog is answered with a path inside the temporary directory, so the file can
        // be opened and checked afterwards.
        dialogos.answer(m_dir.filePath(QStringLiteral("marco.xlsx")));
        test::click(s, QStringLiteral("gerarPlanilha"));
        const test::XlsxLeitura x(m_dir.filePath(QStringLiteral("marco.xlsx")));
        QVERIFY2(x.valida(), qPrintable(x.erro()));
        QCOMPARE(x.ultimaLinha(), 4);
        // The success message is the only message shown during this test.
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Planilha gerada com sucesso!!!")});
    }

    void vehiclesHistoryAndWeekly()
    {
        // Drops the spreadsheet message so the counts below cover only this test.
        m_msgs->clear();
        auto* v = qobject_cast<trips::TVeiculos*>(ui::FormManager::instance().open(QStringLiteral("TVeiculos")));
        test::click(v, QStringLiteral("BtnNovo"));
        test::typeText(v, QStringLiteral("marca"), QStringLiteral("VAN"));
        test::click(v, QStringLiteral("BtnGrava"));
        // With the generator at 10, the VAN is saved as vehicle 11.
        QCOMPARE(v->dataSet()->fieldByName(QStringLiteral("MARCA"))->asString(), QStringLiteral("VAN"));
        test::ScriptedModals modals;
        // The history opens for the current vehicle, so the trip saved here belongs to the VAN.
        modals.on(QStringLiteral("THistoricoViagem"), [&](QDialog& d) {
            auto* h = qobject_cast<trips::THistoricoViagem*>(&d);
            test::click(h, QStringLiteral("BtnNovo"));
            test::typeText(h->cidadeDestino, QStringLiteral("CAPITAL"));
            test::click(h, QStringLiteral("BtnGrava"));
            QCOMPARE(coluna(h->lista, 2), QStringList{"CAPITAL"});
            // Another trip begun and dropped: the first stays listed throughout.
            test::click(h, QStringLiteral("BtnNovo"));
            // An unsaved trip shows as a blank row after the saved one.
            QCOMPARE(coluna(h->lista, 2), (QStringList{"CAPITAL", ""}));
            // Cancelling removes the blank row and keeps the saved trip.
            test::click(h, QStringLiteral("BtnCancela"));
            QCOMPARE(coluna(h->lista, 2), QStringList{"CAPITAL"});
            h->close();
        });
        test::click(v, QStringLiteral("historicoViagens"));
        // Confirms that the trip reached SAIDAVEICULOS joined to the new vehicle, not to the
        // seeded KOMBI.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM SAIDAVEICULOS S JOIN VEICULOS V ON V.CODIGO = S.VEICULO "
                                       "WHERE V.MARCA = 'VAN'"))
                     .toInt(),
                 1);
        // With its trip the vehicle cannot be deleted.
        m_msgs->answer(ui::MbYes);
        test::click(v, QStringLiteral("BtnExclui"));
        // The confirmation and the refusal.
        QCOMPARE(m_msgs->texts().size(), 2);
        QVERIFY2(m_msgs->last().contains(QStringLiteral("Este veículo tem viagens no histórico e não pode ser excluído.")),
                 qPrintable(m_msgs->last()));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM VEICULOS WHERE MARCA = 'VAN'")).toInt(), 1);
        m_msgs->clear();
        v->close();

        auto* s = qobject_cast<trips::TAgendamentoSemanal*>(
            ui::FormManager::instance().open(QStringLiteral("TAgendamentoSemanal")));
        // The list shows one weekday at a time; Saturday has no seeded row, so only the new record
        // appears.
        test::pick(s, QStringLiteral("diaSemana"), QStringLiteral("Sábado"));
        test::click(s, QStringLiteral("BtnNovo"));
        test::typeText(s->paciente, QStringLiteral("SABADO"));
        test::click(s, QStringLiteral("BtnGrava"));
        QCOMPARE(coluna(s->lista, 1), QStringList{"SABADO"});
        // Saturday is stored as 7, counting from Sunday as 1, as BRUNO's Tuesday is 3.
        QCOMPARE(scalar(QStringLiteral("SELECT DIA FROM AGENDAMENTOSEMANAL WHERE PACIENTE = 'SABADO'")).toInt(), 7);
        s->close();
        // Saving the weekly trip shows no message.
        QVERIFY(m_msgs->texts().isEmpty());
    }
};

// Builds the test program's main function for this suite.
VITARO_UI_TEST_MAIN(TstViagensRemoto)
#include "tst_viagens_remoto.moc"
