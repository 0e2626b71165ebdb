// Fetching the patient register into the data module's cached dataset,
// compared with a raw fetch of the same rows through the Firebird API, the
// memory the cache takes against the raw size of the data, and the time of
// one post applied to the database.
//
//   bench_dataset [ROWS]      (default 100000; a temporary database is made)

#include "bench/BenchSupport.h"
#include "platform/firebird/Firebird.h"
#include "db/Schema.h"
#include "data/UDatacliente.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <random>

using namespace vitaro;
using bench::Clock;
using bench::msSince;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    firebird::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));

    auto t0 = Clock::now();
    {
        auto att = schema::createDatabase(params);
        bench::fillPatients(*att, rows, [](int i) { return QString::number(700000000000000LL + i); });
    }
    std::printf("filled %d patients in %.0f ms\n", rows, msSince(t0));

    auto att = firebird::Attachment::attach(params);
    const bench::RawFetch raw = bench::rawFetch(*att, QStringLiteral("SELECT * FROM PACIENTES"));

    data::TDatacliente dm;
    dm.ConnVitaro.setParams(params);
    dm.conectar();
    // Memory is taken at the first open, before any memory of cached rows
    // was given back and kept for the next fetch; the time is the best of
    // seven opens, as the raw fetch's is the best of its runs.
    auto heapBytes = [] {
        const auto m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    double best = 1e18;
    size_t cacheBytes = 0;
    for (int i = 0; i < 7; ++i) {
        dm.TBPacientes->close();
        const size_t before = heapBytes();
        const auto t1 = Clock::now();
        dm.TBPacientes->open();
        best = std::min(best, msSince(t1));
        if (i == 0) cacheBytes = heapBytes() - before;
    }

    // One post: change a name and apply it.
    dm.TBPacientes->locate(QStringLiteral("CODIGO"), QString::number(700000000000000LL + rows / 2));
    double postBest = 1e18;
    for (int i = 0; i < 20; ++i) {
        const auto t2 = Clock::now();
        dm.TBPacientes->edit();
        dm.TBPacientes->fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("NOME %1").arg(i));
        dm.TBPacientes->post();
        postBest = std::min(postBest, msSince(t2));
    }

    std::printf("rows                         %d\n", dm.TBPacientes->recordCount());
    std::printf("raw fetch (Firebird API)     %8.1f ms\n", raw.ms);
    std::printf("TBPacientes open             %8.1f ms   (%.2fx raw; target <= 1.15x)\n", best, best / raw.ms);
    std::printf("raw data size                %8.1f MB\n", raw.bytes / 1048576.0);
    std::printf("cached rows in memory        %8.1f MB   (%.2fx raw; target <= 1.4x)\n", cacheBytes / 1048576.0,
                double(cacheBytes) / double(raw.bytes));
    std::printf("one post applied             %8.2f ms   (best of 20; target < 5 ms)\n", postBest);
    return 0;
}
