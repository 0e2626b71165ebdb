// A patient's exam requests among many: 500,000 requests of 50,000
// patients, 50 of them the patient's. Timed through the patients window's
// page "Exames" (its list loaded for the patient and painted; target under
// 100 ms), beside the same statement run on a bare attachment and fetched
// whole (the raw fetch).
//
//   bench_exames [REQUESTS]   (default 500000; a temporary database is made)

#include "bench/BenchEstacao.h"
#include "bench/BenchSupport.h"
#include "patients/FCadAss.h"
#include "platform/system/Clock.h"
#include "platform/ui/DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/Messages.h"
#include "laboratory/Laboratorio.h"
#include "patients/PaginaDadosPessoais.h"
#include "laboratory/PaginaExames.h"
#include "platform/ui/Pages.h"
#include "db/Schema.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace vitaro;
using bench::Clock;
using bench::exec;
using bench::msSince;

int main(int argc, char** argv)
{
    // Unless the environment already names a Qt platform, the offscreen one is used, so the window
    // can be shown and painted without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QString::toInt gives 0 for an argument that is not a number, and then no requests are
    // inserted.
    const int pedidos = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 500000;
    QTemporaryDir dir;
    firebird::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));

    auto t0 = Clock::now();
    {
        // The attachment that creates and fills the database lives only inside this block, so it
        // is released before the station opens its own connection.
        auto att = schema::createDatabase(params);
        exec(*att, QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME) VALUES (1, 'POSTO')"));
        exec(*att, QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA, EXAMES) VALUES (1, 'OPERADOR', 'x', 'Y')"));
        exec(*att, QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('P1', 'PACIENTE DOS EXAMES')"));
        exec(*att, QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME) VALUES (1, 'DR. FULANO')"));
        // Patients X0 to X49999 carry the codes that the requests below build with MOD(:I, 50000).
        // A request whose number is a multiple of pedidos / 50 + 1 goes to P1 instead. That
        // divisor is never below 2, so 10 requests give P1 five of them.
        bench::fillPatients(*att, 50000, [](int i) { return QStringLiteral("X%1").arg(i - 1); });
        // Exams and consultations of 50,000 patients over five years; every
        // 10,000th request is P1's.
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                       "WHILE (I <= %1) DO BEGIN "
                       "  INSERT INTO EXAMESECONSULTAS (DATA, HORA, DESCRICAO, MEDICO, PACIENTE, RESPONSAVEL, TIPO, "
                       "    CATEGORIA, REQUERIDOPOR, CODIGOUNIDADE, UNIDADE) "
                       "  VALUES (DATEADD(-MOD(:I, 1800) DAY TO DATE '2024-03-05'), TIME '08:00:00', "
                       "    IIF(MOD(:I, 3) = 0, 'Hematologia', 'Bioquímica'), 1, "
                       "    IIF(MOD(:I, %2) = 0, 'P1', 'X' || MOD(:I, 50000)), 'OPERADOR', IIF(MOD(:I, 2) = 0, 2, NULL), "
                       "    IIF(MOD(:I, 5) = 0, 'C', 'E'), 'DR. FULANO', 1, 'POSTO'); "
                       "  I = I + 1; "
                       "END END")
                       .arg(pedidos)
                       .arg(std::max(pedidos / 50, 1) + 1));
    }
    std::printf("filled %d requests in %.0f ms\n", pedidos, msSince(t0));

    ui::ScriptedMessages boxes;
    // The station supplies the data module dm, and the tables below are opened through it before
    // any window is built.
    bench::Estacao estacao(params, dir.path());
    data::TDatacliente& dm = estacao.dm;
    dm.TBPadrao->open();
    dm.TBFuncionarios->open();

    // Called before the patients window is built; the Exames page is then taken from that window
    // as a laboratory::PaginaExames.
    laboratory::registraJanelas();
    auto* w = new patients::TCadAss;
    w->dadosPessoais()->agendar->hide();
    w->show();
    // Lets the show and the first layout finish outside the timed loop.
    QApplication::processEvents();
    auto* pagina = static_cast<laboratory::PaginaExames*>(w->paginas()->page(patients::TCadAss::Exames));
    // P1 is located before the page becomes active, so each load lists P1's requests.
    dm.TBPacientes->locate(QStringLiteral("CODIGO"), QStringLiteral("P1"));
    w->paginas()->setActivePage(patients::TCadAss::Exames);

    double melhor = 1e18, primeira = 0;
    int linhas = 0;
    for (int i = 0; i < 5; ++i) {
        const auto t = Clock::now();
        // Each round reloads the active page, and the repaint paints the grid at once, so both are
        // inside the measured time.
        w->paginas()->loadCurrent();
        pagina->listaExames->repaint();
        const double ms = msSince(t);
        if (i == 0) primeira = ms;
        melhor = std::min(melhor, ms);
        // The page fills dm.TBExameConsulta, so its count is the number of requests listed, taken
        // from the last round.
        linhas = dm.TBExameConsulta->recordCount();
    }
    bench::RawFetch raw;
    {
        auto att = firebird::Attachment::attach(params);
        // The page's own statement with :PACIENTE replaced by the literal 'P1'. It runs on a
        // separate attachment, which is released at the end of the block.
        raw = bench::rawFetch(*att, laboratory::PaginaExames::textoExames().replace(QStringLiteral(":PACIENTE"),
                                                                                     QStringLiteral("'P1'")));
    }
    std::printf("exam list of %d requests, first        %8.1f ms\n", linhas, primeira);
    std::printf("exam list of %d requests, best of 5    %8.1f ms   (target < 100 ms)\n", linhas, melhor);
    std::printf("  raw fetch of the same rows (%d), best  %8.1f ms\n", raw.rows, raw.ms);

    delete w;
    return 0;
}
