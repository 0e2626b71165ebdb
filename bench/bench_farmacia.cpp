// The medicine reports over a large ledger: 1,000,000 exits (one in a
// hundred reversed) and 100,000 entries of 1,000 medicines at two sites,
// over two years. Timed through the report windows, each beside the same
// statement run on a bare attachment and fetched whole (the raw fetch):
//   - the stock report of a month for every site, read and laid out
//     (target under 5 s);
//   - the exits of a period holding about 100,000 of them, grouped by
//     patient, read and laid out (target under 3 s);
//   - the merged flow of a month with the progress window, and how many
//     times its gauge moved while the work went on.
//
//   bench_farmacia [EXITS [ENTRIES]]   (default 1000000 100000; a temporary database is made)

#include "pharmacy/Apuracao.h"
#include "bench/BenchEstacao.h"
#include "bench/BenchSupport.h"
#include "platform/system/Clock.h"
#include "platform/dataset/DataSet.h"
#include "pharmacy/FFluxo.h"
#include "core/FProgresso.h"
#include "pharmacy/FRelEstoque.h"
#include "platform/firebird/Firebird.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Pages.h"
#include "platform/report/Report.h"
#include "db/Schema.h"
#include "data/Datacliente.h"
#include "platform/ui/DataControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <set>

using namespace vitaro;
using bench::Clock;
using bench::exec;
using bench::msSince;

namespace {

// Counts the gauge's moves (its value changing) while work runs: the
// progress window is caught when it shows.
class Movimentos : public QObject {
public:
    // vezes counts every valueChanged signal of the gauge; valores keeps each distinct value
    // reached.
    int vezes = 0;
    std::set<int> valores;
    // Installed on the application, the filter sees every object's events. When a core::TProgresso
    // shows, its gauge is connected to the counters.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* p = qobject_cast<core::TProgresso*>(o))
                connect(p->andamento, &QProgressBar::valueChanged, this, [this](int v) {
                    ++vezes;
                    valores.insert(v);
                });
        // Returning false lets every event, the Show included, go on to its object.
        return false;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int saidas = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000000;
    const int entradas = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 100000;
    QTemporaryDir dir;
    firebird::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));
    auto t0 = Clock::now();
    {
        auto att = schema::createDatabase(params);
        exec(*att, QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE, CODIGOSUS) VALUES (1, 'POSTO', 'POSTO', '1')"));
        exec(*att, QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE, CODIGOSUS) VALUES (2, 'NORTE', 'NORTE', '2')"));
        exec(*att, QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (1, 'OPERADOR', 'x')"));
        // 1,000 medicines with a lot at each site; 20,000 patients.
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE M INTEGER = 1; BEGIN "
                       "WHILE (M <= 1000) DO BEGIN "
                       "  INSERT INTO MEDICAMENTOS (CODIGO, NOME, CUSTO) VALUES (:M, 'MEDICAMENTO ' || LPAD(:M, 4, '0'), 0.25); "
                       "  INSERT INTO LOTES (LOTE, MEDICAMENTO, QUANTIDADE, VALIDADE, ENTRADA, CODIGOUNIDADE, UNIDADE) "
                       "  VALUES ('L' || :M, :M, 500, DATE '2026-01-01', DATE '2023-01-01', 1, 'POSTO'); "
                       "  INSERT INTO LOTES (LOTE, MEDICAMENTO, QUANTIDADE, VALIDADE, ENTRADA, CODIGOUNIDADE, UNIDADE) "
                       "  VALUES ('N' || :M, :M, 300, DATE '2026-01-01', DATE '2023-01-01', 2, 'NORTE'); "
                       "  M = M + 1; "
                       "END END"));
        // Patients X1 to X20000 get names from MOD(P * 7919, 20000), so name order differs from
        // code order. For example, P = 1 gives 'PACIENTE 07919', and P = 3 gives 23757 mod 20000,
        // that is 'PACIENTE 03757'.
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE P INTEGER = 1; BEGIN "
                       "WHILE (P <= 20000) DO BEGIN "
                       "  INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('X' || :P, 'PACIENTE ' || LPAD(MOD(:P * 7919, 20000), 5, '0')); "
                       "  P = P + 1; "
                       "END END"));
        // Entries and exits spread over 2023 and 2024 (730 days).
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                       "WHILE (I <= %1) DO BEGIN "
                       "  INSERT INTO ENTRADADEMEDICAMENTOS (MEDICAMENTO, QUANTIDADE, DATA, CODIGOUNIDADE, LOTE, VALIDADE, "
                       "    OPERADOR, UNIDADE) "
                       "  VALUES (MOD(:I * 13, 1000) + 1, 50, DATEADD(MOD(:I, 730) DAY TO DATE '2023-01-01'), MOD(:I, 2) + 1, "
                       "    'L', DATE '2026-01-01', 'OPERADOR', 'POSTO'); "
                       "  I = I + 1; "
                       "END END")
                       .arg(entradas));
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                       "WHILE (I <= %1) DO BEGIN "
                       "  INSERT INTO SAIDADEMEDICAMENTOS (MEDICAMENTO, DATA, HORA, QUANTIDADE, OPERADOR, LOTE, "
                       "    CODIGOUNIDADE, UNIDADE, PACIENTE, CANCELADA, CODIGOOPERADOR) "
                       "  VALUES (MOD(:I * 7, 1000) + 1, DATEADD(MOD(:I, 730) DAY TO DATE '2023-01-01'), TIME '08:00:00', 1, "
                       "    'OPERADOR', 'L', MOD(:I, 2) + 1, 'POSTO', 'X' || (MOD(:I, 20000) + 1), "
                       "    IIF(MOD(:I, 100) = 0, 'Y', 'N'), 1); "
                       "  I = I + 1; "
                       "END END")
                       .arg(saidas));
    }
    std::printf("filled %d exits, %d entries, 1000 medicines in %.0f ms\n", saidas, entradas, msSince(t0));

    ui::ScriptedMessages boxes;
    bench::Estacao estacao(params, dir.path());
    data::TDatacliente& dm = estacao.dm;
    // The window code reads this fixed clock, set inside March 2024, the month of the stock and
    // merged-flow reports.
    system::setFixedNow(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
    dm.TBPadrao->open();
    dm.TBFuncionarios->open();

    // ----- the stock of March 2024 at every site
    auto* estoque = new pharmacy::TRelEstoque;
    estoque->periodo.set(QDate(2024, 3, 1), QDate(2024, 3, 31));
    int linhasEstoque = 0, paginasEstoque = 0;
    // The lambda runs five times, and the time of the first run and the best time come back. The
    // counts are those of the last run.
    const auto [estoquePrimeira, estoqueMs] = bench::firstAndBestOfFive([&] {
        estoque->consulta();
        // Preparing lays the report out into pages, so the layout is part of the timed work.
        const report::Document doc = estoque->relatorio()->prepare();
        linhasEstoque = estoque->Q->recordCount();
        paginasEstoque = doc.pageCount();
    });
    bench::RawFetch estoqueRaw;
    {
        auto att = firebird::Attachment::attach(params);
        // Keeps only medicines with at least one of the five quantities non-zero, ordered by name.
        estoqueRaw = bench::rawFetch(
            *att, QStringLiteral("SELECT CODIGO, NOME, ESTOQUEINICIAL, ENTRADA, SAIDA, EXCLUSAO, ESTOQUEFINAL FROM "
                                 "PROC_CALCULAESTOQUE(DATE '2024-03-01', DATE '2024-03-31', 0) WHERE (ESTOQUEINICIAL <> 0) "
                                 "OR (ENTRADA <> 0) OR (SAIDA <> 0) OR (EXCLUSAO <> 0) OR (ESTOQUEFINAL <> 0) ORDER BY NOME"));
    }

    // ----- exits per patient: 73 days hold about 100,000 exits
    auto* fluxo = new pharmacy::TFluxo;
    // This is day 365 to day 437 after 2023-01-01, that is 73 of the 730 days the exits cycle
    // through. With the default 1,000,000 exits that is about 73 × 1,370, roughly 100,000 exits.
    fluxo->periodo.set(QDate(2024, 1, 1), QDate(2024, 3, 13));
    fluxo->saidaMedicamentos->setChecked(true);
    // The grouping box is enabled before it is checked; the exits box above is checked first.
    fluxo->agruparPorPaciente->setEnabled(true);
    fluxo->agruparPorPaciente->setChecked(true);
    int linhasPaciente = 0, paginasPaciente = 0;
    const auto [pacientePrimeira, pacienteMs] = bench::firstAndBestOfFive([&] {
        // consulta returns the report to prepare; the grouped rows are read into QSaidaPaciente.
        report::Report* r = fluxo->consulta();
        const report::Document doc = r->prepare();
        linhasPaciente = fluxo->QSaidaPaciente->recordCount();
        paginasPaciente = doc.pageCount();
    });
    bench::RawFetch pacienteRaw;
    {
        auto att = firebird::Attachment::attach(params);
        // The ordering by NOME COLLATE PT_BR, then date and time, keeps each patient's exits
        // together.
        pacienteRaw = bench::rawFetch(*att, QStringLiteral("SELECT * FROM SAIDAMEDICAMENTOSPORPACIENTE WHERE "
                                                           "(DATA BETWEEN DATE '2024-01-01' AND DATE '2024-03-13') "
                                                           "ORDER BY NOME COLLATE PT_BR, DATA, HORA"));
    }

    // ----- the merged flow of March 2024 with the progress window
    fluxo->entradaSaidaEstoque->setChecked(true);
    // The merged flow, checked just above, is run for the whole of March 2024.
    fluxo->periodo.set(QDate(2024, 3, 1), QDate(2024, 3, 31));
    Movimentos pinturas;
    // The filter is installed only for the merged-flow runs, so progress windows shown by the
    // earlier reports are not caught.
    app.installEventFilter(&pinturas);
    int linhasMescla = 0;
    const auto [mesclaPrimeira, mesclaMs] = bench::firstAndBestOfFive([&] {
        report::Report* r = fluxo->consulta();
        // The prepared document is not kept; only the time and dm.TBAuxFluxo's count are used.
        r->prepare();
        linhasMescla = dm.TBAuxFluxo->recordCount();
    });
    // Removed before the figures are printed. Gauges already connected stay connected, but no
    // further progress window is caught.
    app.removeEventFilter(&pinturas);

    std::printf("stock report of a month, every site: %d medicines, %d pages\n", linhasEstoque, paginasEstoque);
    std::printf("  first %8.1f ms, best of 5 %8.1f ms   (target < 5000 ms)\n", estoquePrimeira, estoqueMs);
    std::printf("  raw fetch of the same rows (%d), best %8.1f ms\n", estoqueRaw.rows, estoqueRaw.ms);
    std::printf("exits per patient: %d exits, %d pages\n", linhasPaciente, paginasPaciente);
    std::printf("  first %8.1f ms, best of 5 %8.1f ms   (target < 3000 ms)\n", pacientePrimeira, pacienteMs);
    std::printf("  raw fetch of the same rows (%d), best %8.1f ms\n", pacienteRaw.rows, pacienteRaw.ms);
    std::printf("merged flow of a month: %d medicines, first %.1f ms, best of 5 %.1f ms\n", linhasMescla, mesclaPrimeira,
                mesclaMs);
    // A count much larger than the number of distinct values means the gauge was set to the same
    // values again and again.
    std::printf("  gauge moved %d times, through %d different values\n", pinturas.vezes, int(pinturas.valores.size()));
    std::printf("messages shown: %d\n", int(boxes.texts().size()));
    // Both report windows are deleted while the application object still exists.
    delete fluxo;
    delete estoque;
    return 0;
}
