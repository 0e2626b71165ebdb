// Trips over a busy database: 20,000 one-off trips over other dates, 1,000
// weekly trips of other weekdays, the boards of other users built.
//   - the trip board of a day with 500 trips (300 one-off, 200 weekly),
//     rebuilt by typing its date and painted (target under 200 ms), beside
//     the same procedure call, commit and fetch on a bare attachment;
//   - the spreadsheet of a month with 10,000 appointments of registered
//     patients, written to a file (target under 2 s), beside the raw fetch
//     of the same rows.
//
//   bench_viagens [TRIPS] [MONTH]   (defaults 500 and 10000; a temporary database is made)

#include "bench/BenchEstacao.h"
#include "bench/BenchSupport.h"
#include "platform/system/Clock.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "trips/FAgendamento.h"
#include "trips/FPlanilhaAgendamento.h"
#include "platform/ui/FileDialogs.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/Messages.h"
#include "db/Schema.h"
#include "trips/Viagens.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace vitaro;
using bench::Clock;
using bench::exec;
using bench::msSince;

int main(int argc, char** argv)
{
    // With no display platform chosen, Qt runs offscreen, so the windows can be shown and painted
    // without a screen; a platform already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int viagens = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 500;
    const int mes = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 10000;
    // Two fifths of the day's trips are weekly, with integer division: 500 gives 200 weekly and
    // 300 one-off, and 7 gives 2 and 5.
    const int semanais = viagens * 2 / 5, avulsas = viagens - semanais;
    QTemporaryDir dir;
    firebird::ConnectParams params;
    // The database file sits in the temporary directory, which is removed with it at the end.
    params.database = dir.filePath(QStringLiteral("bench.fdb"));

    // The fill time includes creating the schema.
    auto t0 = Clock::now();
    {
        // The creating attachment lives only within this block; the station and the raw fetches
        // attach on their own later.
        auto att = schema::createDatabase(params);
        exec(*att, QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE, CODIGOSUS) VALUES (1, 'POSTO', 'POSTO', '1')"));
        exec(*att, QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA, ADMINISTRADOR) VALUES (1, 'ANA', 'x', 'Y')"));
        // Employee 1 (ANA, administrator) is the user whose board is timed; employee 2 owns the
        // other board built below.
        exec(*att, QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (2, 'BETO', 'x')"));
        // Vehicles 1 to 10, matching the 'CARRO n' names that one trip in three gets.
        for (int v = 1; v <= 10; ++v)
            exec(*att, QStringLiteral("INSERT INTO VEICULOS (CODIGO, MARCA) VALUES (%1, 'CARRO %1')").arg(v));
        // The places the appointments go to, in eight towns.
        for (int s = 1; s <= 20; ++s)
            exec(*att, QStringLiteral("INSERT INTO LOCAISENCAMINHAMENTOS (CODIGO, NOME, CIDADE) VALUES (%1, 'LOCAL %1', "
                                      "'CIDADE %2')")
                           .arg(s)
                           .arg(s % 8 + 1));
        // The day's trips (Tuesday 5 March 2024) and the others.
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                       "WHILE (I <= %1) DO BEGIN "
                       "  INSERT INTO AGENDAMENTO (DATA, HORA, PACIENTE, DESTINO, HORACONSULTA, SETOR, CARRO) VALUES ("
                       "    IIF(:I <= %2, DATE '2024-03-05', DATEADD(-MOD(:I, 700) DAY TO DATE '2024-03-04')), "
                       "    DATEADD(MOD(:I, 600) MINUTE TO TIME '05:00:00'), 'PACIENTE ' || :I, 'DESTINO ' || MOD(:I, 40), "
                       "    TIME '12:00:00', MOD(:I, 20) + 1, IIF(MOD(:I, 3) = 0, 'CARRO ' || (MOD(:I, 10) + 1), NULL)); "
                       "  I = I + 1; "
                       "END END")
                       .arg(avulsas + 20000)
                       .arg(avulsas));
        // The first `semanais` rows get day 3; the others take MOD(I, 6) + 1 and are bumped by one
        // from 3 up, giving 1, 2, 4, 5, 6 or 7, never 3. For example I = 8 gives 3, bumped to 4.
        // All rows are valid from 2024-01-01 to 2024-12-31.
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                       "WHILE (I <= %1) DO BEGIN "
                       "  INSERT INTO AGENDAMENTOSEMANAL (DIA, HORA, PACIENTE, DESTINO, INICIO, FINAL, HORACONSULTA, SETOR) "
                       "  VALUES (IIF(:I <= %2, 3, MOD(:I, 6) + 1 + IIF(MOD(:I, 6) + 1 >= 3, 1, 0)), "
                       "    DATEADD(MOD(:I, 600) MINUTE TO TIME '05:00:00'), 'SEMANAL ' || :I, 'DESTINO ' || MOD(:I, 40), "
                       "    DATE '2024-01-01', DATE '2024-12-31', TIME '12:00:00', MOD(:I, 20) + 1); "
                       "  I = I + 1; "
                       "END END")
                       .arg(semanais + 1000)
                       .arg(semanais));
        // Another user's board of the same day.
        exec(*att, QStringLiteral("EXECUTE PROCEDURE PROC_AUXAGENDAMENTO(2, DATE '2024-03-05', 3)"));
        // The month of the spreadsheet (April 2024): appointments of 5,000 patients.
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                       "WHILE (I <= 5000) DO BEGIN "
                       "  INSERT INTO PACIENTES (CODIGO, NOME, SEXO, NASCIMENTO, COR, ENDERECORESIDENCIAL, BAIRRORESIDENCIAL, "
                       "    TELEFONERESIDENCIAL) VALUES (LPAD(:I, 9, '0'), 'PACIENTE ' || :I, IIF(MOD(:I, 2) = 0, 'F', 'M'), "
                       "    DATEADD(-MOD(:I, 30000) DAY TO DATE '2020-01-01'), 'PARDA', 'RUA ' || MOD(:I, 300) || ', ' || :I, "
                       "    'BAIRRO ' || MOD(:I, 50), '(35)3333-' || LPAD(MOD(:I, 10000), 4, '0')); "
                       "  I = I + 1; "
                       "END END"));
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                       "WHILE (I <= %1) DO BEGIN "
                       "  INSERT INTO AGENDAMENTO (DATA, HORA, PACIENTE, DESTINO, HORACONSULTA, SETOR, ACOMPANHANTE, "
                       "    LOCALESPERA, QUILOMETRAGEM, CODIGOPACIENTE) VALUES (DATEADD(MOD(:I, 30) DAY TO DATE '2024-04-01'), "
                       "    TIME '06:00:00', 'PACIENTE ' || (MOD(:I, 5000) + 1), 'DESTINO ' || MOD(:I, 40), TIME '09:00:00', "
                       "    MOD(:I, 20) + 1, 'ACOMPANHANTE ' || :I, 'PRAÇA CENTRAL', MOD(:I, 400), LPAD(MOD(:I, 5000) + 1, 9, '0')); "
                       "  I = I + 1; "
                       "END END")
                       .arg(mes));
    }
    // The 21,000 are the 20,000 extra one-off rows and the 1,000 extra weekly rows.
    std::printf("filled %d trips of the day, 21,000 others and %d of the month in %.0f ms\n", viagens, mes, msSince(t0));

    // Collects the texts of the messages raised during the run; they are printed at the end.
    ui::ScriptedMessages boxes;
    bench::Estacao estacao(params, dir.path());
    data::TDatacliente& dm = estacao.dm;
    // The clock is fixed at 10:00 on the board's day.
    system::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    dm.TBPadrao->open();
    dm.TBFuncionarios->open();
    // Employee 1 becomes current, the same user code passed to PROC_AUXAGENDAMENTO and filtered as
    // USUARIO below.
    dm.TBFuncionarios->locate(QStringLiteral("CODIGO"), 1);
    trips::registraJanelas();

    // ----- the board
    auto* quadro = new trips::TAgendamento;
    quadro->show();
    // Showing and processing events before timing keeps the window's first layout out of the
    // measurement.
    QApplication::processEvents();
    double board = 1e18, boardFirst = 0;
    int linhas = 0;
    // Six rounds: the first is reported on its own, and the best of the other five is kept.
    for (int i = 0; i < 6; ++i) {
        // Setting another date first, untimed, makes the timed 05/03/2024 a change that rebuilds
        // the board every round.
        quadro->dataQuadro->setText(QStringLiteral("04/03/2024"));
        const auto t = Clock::now();
        quadro->dataQuadro->setText(QStringLiteral("05/03/2024"));
        quadro->quadro->repaint();
        const double ms = msSince(t);
        if (i == 0) boardFirst = ms;
        else board = std::min(board, ms);
        // The row count of the board's dataset after the last round is what gets printed.
        linhas = dm.TBAuxAgendamento->recordCount();
    }
    double boardRaw = 1e18;
    bench::RawFetch boardFetch;
    {
        // A separate attachment runs the same work without the window.
        auto att = firebird::Attachment::attach(params);
        const QString select = QStringLiteral(
            "SELECT * FROM AUXAGENDAMENTO WHERE (DATA = DATE '2024-03-05') AND (USUARIO = 1) "
            "ORDER BY HORA, DESTINO COLLATE PT_BR, PACIENTE COLLATE PT_BR");
        for (int i = 0; i < 5; ++i) {
            const auto t = Clock::now();
            // The procedure runs and commits in its own transaction, then the rows are read in a
            // second one, as the timing covers both.
            auto tra = att->startTransaction();
            att->executeImmediate(*tra, QStringLiteral("EXECUTE PROCEDURE PROC_AUXAGENDAMENTO(1, DATE '2024-03-05', 3)"), {});
            tra->commit();
            auto ler = att->startTransaction(true);
            auto st = att->prepare(*ler, select);
            auto rs = st->open(*ler);
            int n = 0;
            while (rs->next())
                for (int c = 0; c < 9; ++c) n += rs->valueAt(c).isNull() ? 0 : 1;
            rs->close();
            ler->commit();
            boardRaw = std::min(boardRaw, msSince(t));
        }
        // The select alone is timed once more here, on rows the procedure has already written.
        boardFetch = bench::rawFetch(*att, select);
    }
    delete quadro;

    // ----- the spreadsheet of April
    auto* planilha = new trips::TPlanilhaAgendamento;
    // The query below is fetched for the dates of April 2024, the month the window is set to here.
    planilha->mes->setCurrentIndex(3);
    ui::ScriptedFileDialogs dialogos;
    const QString arquivo = dir.filePath(QStringLiteral("abril.xlsx"));
    double sheet = 1e18, sheetFirst = 0;
    // Four rounds: the first is reported apart, the best of the other three is kept.
    for (int i = 0; i < 4; ++i) {
        // Each click is given the file name beforehand, as the answer to its file dialog, so every
        // round writes the same file.
        dialogos.answer(arquivo);
        const auto t = Clock::now();
        planilha->gerarPlanilhaClick();
        const double ms = msSince(t);
        if (i == 0) sheetFirst = ms;
        else sheet = std::min(sheet, ms);
    }
    bench::RawFetch sheetRaw;
    {
        auto att = firebird::Attachment::attach(params);
        // The window's own query text, with its two date parameters replaced by literals, so the
        // raw fetch runs the same statement without binding.
        QString sql = planilha->Q->commandText();
        sql.replace(QStringLiteral(":DATAINICIAL"), QStringLiteral("DATE '2024-04-01'"));
        sql.replace(QStringLiteral(":DATAFINAL"), QStringLiteral("DATE '2024-04-30'"));
        sheetRaw = bench::rawFetch(*att, sql);
    }
    delete planilha;

    std::printf("board of %d trips, first                 %8.1f ms\n", linhas, boardFirst);
    std::printf("board of %d trips, best of 5             %8.1f ms   (target < 200 ms)\n", linhas, board);
    std::printf("  raw procedure, commit and fetch, best  %8.1f ms   (the fetch alone: %d rows, %.1f ms)\n", boardRaw,
                boardFetch.rows, boardFetch.ms);
    std::printf("spreadsheet of %d rows, first          %8.1f ms\n", sheetRaw.rows, sheetFirst);
    // The file size is read after the last round wrote it.
    std::printf("spreadsheet of %d rows, best of 3      %8.1f ms   (target < 2000 ms; %lld bytes)\n", sheetRaw.rows,
                sheet, qint64(QFileInfo(arquivo).size()));
    std::printf("  raw fetch of the same rows, best       %8.1f ms\n", sheetRaw.ms);
    // The message texts are joined on one line for the report.
    std::printf("messages shown: %s\n", qPrintable(boxes.texts().join(QLatin1String(" | "))));
    return 0;
}
