// Fetching the patient register into the data module's cached dataset,
// compared with a raw fetch of the same rows through the Firebird API, the
// memory the cache takes against the raw size of the data, and the time of
// one post applied to the database.
//
//   bench_dataset [ROWS]      (default 100000; a temporary database is made)

#include "Firebird.h"
#include "Schema.h"
#include "UDatacliente.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <random>

using namespace vitaro;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

const char* kNames[] = {"MARIA", "JOSÉ", "ANTÔNIO", "FRANCISCA", "JOÃO", "ANA", "LUIZ", "PAULO", "CARLOS", "MANOEL"};
const char* kSurnames[] = {"DA SILVA", "DOS SANTOS", "PEREIRA", "ALVES", "FERREIRA", "GONÇALVES", "RODRIGUES", "LIMA"};

void fill(fb::Attachment& att, int rows)
{
    std::mt19937 rng(42);
    auto tra = att.startTransaction();
    auto st = att.prepare(*tra, QStringLiteral(
        "INSERT INTO PACIENTES (CODIGO, NOME, NASCIMENTO, ENDERECORESIDENCIAL, BAIRRORESIDENCIAL, CIDADERESIDENCIAL, "
        "ESTADORESIDENCIAL, CEPRESIDENCIAL, TELEFONERESIDENCIAL, CIC, RG, MICROAREA, FAMILIA, PESSOA, COR, SEXO, "
        "RESPMUDANCA, DATAMUDANCA, HORAMUDANCA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= rows; ++i) {
        const QString name = QString::fromUtf8(kNames[rng() % 10]) + QLatin1Char(' ') +
                             QString::fromUtf8(kSurnames[rng() % 8]) + QLatin1Char(' ') +
                             QString::fromUtf8(kSurnames[rng() % 8]);
        st->setParam(0, QString::number(700000000000000LL + i));
        st->setParam(1, name);
        st->setParam(2, QDate(1930, 1, 1).addDays(int(rng() % 30000)));
        st->setParam(3, QStringLiteral("RUA %1, %2").arg(QString::fromUtf8(kSurnames[rng() % 8])).arg(rng() % 2000));
        st->setParam(4, QStringLiteral("CENTRO"));
        st->setParam(5, QStringLiteral("SÃO JOSÉ DO NORTE"));
        st->setParam(6, QStringLiteral("RS"));
        st->setParam(7, QStringLiteral("96225-000"));
        st->setParam(8, QStringLiteral("(53)3238-%1").arg(rng() % 10000, 4, 10, QLatin1Char('0')));
        st->setParam(9, QStringLiteral("123.456.789-%1").arg(rng() % 100, 2, 10, QLatin1Char('0')));
        st->setParam(10, QString::number(1000000 + rng() % 9000000));
        st->setParam(11, int(rng() % 20));
        st->setParam(12, int(rng() % 500));
        st->setParam(13, int(rng() % 8));
        st->setParam(14, QStringLiteral("PARDA"));
        st->setParam(15, (rng() & 1) ? QStringLiteral("FEMININO") : QStringLiteral("MASCULINO"));
        st->setParam(16, QStringLiteral("ADMINISTRADOR"));
        st->setParam(17, QDate(2026, 1, 1));
        st->setParam(18, QTime(8, 30));
        st->execute(*tra);
    }
    tra->commit();
}

struct RawResult {
    double ms;
    qint64 bytes;
    int rows;
};

RawResult rawFetch(fb::Attachment& att)
{
    RawResult r{0, 0, 0};
    const auto t0 = Clock::now();
    auto tra = att.startTransaction(true);
    auto st = att.prepare(*tra, QStringLiteral("SELECT * FROM PACIENTES"));
    auto rs = st->open(*tra);
    const auto& cols = rs->columns();
    while (rs->next()) {
        ++r.rows;
        for (int c = 0; c < cols.size(); ++c) {
            if (rs->isNull(c)) continue;
            if (cols[c].type == fb::SqlType::VarChar || cols[c].type == fb::SqlType::Char) {
                unsigned len = 0;
                rs->rawAt(c, &len);
                r.bytes += len;
            } else {
                r.bytes += cols[c].length;
            }
        }
    }
    rs->close();
    tra->commit();
    r.ms = msSince(t0);
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    fb::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));

    auto t0 = Clock::now();
    {
        auto att = schema::createDatabase(params);
        fill(*att, rows);
    }
    std::printf("filled %d patients in %.0f ms\n", rows, msSince(t0));

    auto att = fb::Attachment::attach(params);
    rawFetch(*att);  // warm the page cache
    RawResult raw{1e18, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const RawResult r = rawFetch(*att);
        if (r.ms < raw.ms) raw = r;
    }

    core::TDatacliente dm;
    dm.ConnVitaro.setParams(params);
    dm.conectar();
    double best = 1e18;
    size_t cacheBytes = 0;
    for (int i = 0; i < 3; ++i) {
        dm.TBPacientes->close();
        const size_t before = mallinfo2().uordblks;
        const auto t1 = Clock::now();
        dm.TBPacientes->open();
        best = std::min(best, msSince(t1));
        cacheBytes = mallinfo2().uordblks - before;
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
    std::printf("TBPacientes open             %8.1f ms   (%.2fx raw; target <= 1.5x)\n", best, best / raw.ms);
    std::printf("raw data size                %8.1f MB\n", raw.bytes / 1048576.0);
    std::printf("cached rows in memory        %8.1f MB   (%.2fx raw; target <= 2x)\n", cacheBytes / 1048576.0,
                double(cacheBytes) / double(raw.bytes));
    std::printf("one post applied             %8.2f ms   (best of 20; target < 5 ms)\n", postBest);
    return 0;
}
