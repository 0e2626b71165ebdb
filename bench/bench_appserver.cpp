// Many workstations at once on the application server: each of N
// workstations (threads of this process, each with its own SOAP connection
// and session) opens a dataset of 1,000 patients of its own, all N starting
// together, round after round. The latency of those opens (median, p95,
// worst) is set beside one workstation alone doing the same, the same open
// in the local mode, and the raw fetch of the same rows through the Firebird
// API, alone and N at once (N threads of this process, each on its own
// attachment: what the engine itself costs when N workstations fetch). The server is the vitaro-appserver program on loopback, connected as
// the database user vitaro-admin prepares for it.
//
//   bench_appserver [WORKSTATIONS [ROUNDS]]   (default 50 and 10)
//
// VITARO_BENCH_SERVER_PREFIX, when set, is a command the server program is
// started under (split at spaces), e.g. "valgrind --tool=callgrind
// --callgrind-out-file=/tmp/server.%p": the instructions of a run less those
// of a run with fewer rounds, divided by the opens between them, are what
// one open costs the server. The server then gets 300 s to start listening.
// VITARO_BENCH_SERVER_SETTINGS adds lines to the server's settings file,
// separated by ';' (e.g. "Trabalhadores=8").

#include "tools/vitaro-admin/AppServerUser.h"
#include "bench/BenchSupport.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Provider.h"
#include "db/Schema.h"
#include "appserver/AppServer.h"
#include "platform/remote/SoapConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdio>
#include <functional>
#include <mutex>
#include <vector>

using namespace vitaro;
using bench::Clock;
using bench::msSince;

namespace {

constexpr int kRows = 1000;
constexpr qint64 kFirstCode = 700000000000000LL;

QString sqlOf() { return QStringLiteral("SELECT * FROM PACIENTES WHERE CODIGO BETWEEN :A AND :B ORDER BY CODIGO"); }

// The workstation's own 1,000 patients.
void bindRange(dataset::DataSet& ds, int workstation)
{
    ds.paramByName(QStringLiteral("A")).setValue(QString::number(kFirstCode + qint64(workstation) * kRows + 1));
    ds.paramByName(QStringLiteral("B")).setValue(QString::number(kFirstCode + qint64(workstation + 1) * kRows));
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Figures {
    double p50 = 0, p95 = 0, worst = 0;
    int samples = 0;
};

Figures figuresOf(std::vector<double> ms)
{
    Figures f;
    if (ms.empty()) return f;
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size() - 1) + 0.5))]; };
    f.p50 = at(0.5);
    f.p95 = at(0.95);
    f.worst = ms.back();
    f.samples = int(ms.size());
    return f;
}

// N workstations, `rounds` opens each, all starting each round together.
// `roundsBoundary` runs at each round's start and after the last round.
// Returns every open's time; counts failures and rows short of 1,000.
std::vector<double> workstations(const QString& url, const QString& key, int n, int rounds, std::atomic<int>& errors,
                                 const std::function<void()>& roundsBoundary)
{
    std::vector<double> all;
    std::mutex allMutex;
    // Called once all workstations are at the start of a round, and once
    // after the last round.
    std::barrier sync(n, [&]() noexcept { roundsBoundary(); });
    std::vector<QThread*> threads;
    for (int w = 0; w < n; ++w) {
        threads.push_back(QThread::create([&, w] {
            std::vector<double> mine;
            try {
                remote::SoapConnection conn;
                conn.setUrl(url);
                conn.setKey(key);
                conn.connectToServer();
                dataset::LocalProvider name(QStringLiteral("DPPacientes"), nullptr);  // names the server's provider
                dataset::DataSet ds(nullptr, QStringLiteral("TBPacientes"));
                ds.setProvider(&name);
                ds.setRemoteServer(&conn);
                ds.setCommandText(sqlOf());
                bindRange(ds, w);
                ds.open();  // a first open: the session's attachment and the statement's plan
                ds.close();
                for (int r = 0; r < rounds; ++r) {
                    sync.arrive_and_wait();
                    const auto t = Clock::now();
                    ds.open();
                    mine.push_back(msSince(t));
                    if (ds.recordCount() != kRows) ++errors;
                    ds.close();
                }
                sync.arrive_and_wait();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "workstation %d: %s\n", w, e.what());
                ++errors;
                sync.arrive_and_drop();
            }
            std::lock_guard lock(allMutex);
            all.insert(all.end(), mine.begin(), mine.end());
        }));
        threads.back()->start();
    }
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
    return all;
}

// Processor time (user + system) used so far by this process, all its
// threads, and by the server process, in ms.
double ownCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// The run time of each of its threads in ns (the first field of
// /proc/PID/task/TID/schedstat): the clock ticks of /proc/PID/stat are 10 ms,
// too coarse for a few hundred opens of a few ms.
double processCpuMs(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    double ns = 0;
    for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ns += readAll(tasks.filePath(t + QStringLiteral("/schedstat"))).split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

struct Cpu {
    double server = 0, workstations = 0;  // per open, ms
};

// N fetches at once, `rounds` times: N threads, each on its own attachment
// fetching the rows of its own workstation, all starting each round
// together. Returns the processor time of this process per fetch, in ms.
double rawFetchesAtOnce(const firebird::ConnectParams& params, int n, int rounds)
{
    std::vector<std::unique_ptr<firebird::Attachment>> atts;
    for (int w = 0; w < n; ++w) atts.push_back(firebird::Attachment::attach(params));
    std::vector<double> at;
    std::barrier sync(n, [&]() noexcept { at.push_back(ownCpuMs()); });
    std::vector<QThread*> threads;
    for (int w = 0; w < n; ++w) {
        threads.push_back(QThread::create([&, w] {
            const QString sql = QStringLiteral("SELECT * FROM PACIENTES WHERE CODIGO BETWEEN '%1' AND '%2' ORDER BY CODIGO")
                                    .arg(kFirstCode + qint64(w) * kRows + 1)
                                    .arg(kFirstCode + qint64(w + 1) * kRows);
            bench::fetchOnce(*atts[w], sql);  // the statement's first run
            for (int r = 0; r < rounds; ++r) {
                sync.arrive_and_wait();
                bench::fetchOnce(*atts[w], sql);
            }
            sync.arrive_and_wait();
        }));
        threads.back()->start();
    }
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
    for (auto& a : atts) a->detach();
    return at.size() < 2 ? 0 : (at.back() - at.front()) / (n * rounds);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 50;
    const int rounds = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 10;
    QTemporaryDir dir;
    firebird::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));
    bench::RawFetch raw{};
    std::vector<double> local;
    {
        auto att = schema::createDatabase(params);
        bench::fillPatients(*att, n * kRows, [](int i) { return QString::number(kFirstCode + i); });
        admin::grantAppServerRights(*att, QString::fromLatin1(admin::kAppServerUser));
        raw = bench::rawFetch(*att, QStringLiteral("SELECT * FROM PACIENTES WHERE CODIGO BETWEEN '%1' AND '%2' ORDER BY CODIGO")
                                        .arg(kFirstCode + 1)
                                        .arg(kFirstCode + kRows));
        att->detach();

        // The local mode: one workstation opening its own database connection.
        dataset::Connection conn;
        conn.setParams(params);
        dataset::LocalProvider provider(QStringLiteral("DPPacientes"), &conn, QStringLiteral("PACIENTES"));
        dataset::DataSet ds(nullptr, QStringLiteral("TBPacientes"));
        ds.setProvider(&provider);
        ds.setCommandText(sqlOf());
        bindRange(ds, 0);
        ds.open();
        ds.close();
        for (int r = 0; r < rounds * 3; ++r) {
            const auto t = Clock::now();
            ds.open();
            local.push_back(msSince(t));
            ds.close();
        }
    }  // detached: the server process opens the file next

    const QString key = appserver::generateKey();
    const QString ini = dir.filePath(QStringLiteral("vitaro-appserver.ini"));
    {
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        f.write("[Servidor]\nBasedeDados=" + QFile::encodeName(params.database) + "\nPorta=0\nChave=" + key.toUtf8() +
                "\nLimiteConexoesPorEndereco=" + QByteArray::number(2 * n + 8) + "\n" +
                qgetenv("VITARO_BENCH_SERVER_SETTINGS").replace(';', '\n') + "\n");
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The server's log, one line per request with the time the server took
    // from the request's headers to its answer, goes to a file.
    const QString logPath = dir.filePath(QStringLiteral("servidor.log"));
    QProcess server;
    server.setStandardErrorFile(logPath);
    QStringList command = QString::fromLocal8Bit(qgetenv("VITARO_BENCH_SERVER_PREFIX")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const bool prefixed = !command.isEmpty();
    command << QStringLiteral(APPSERVER_EXE) << QStringLiteral("--config") << ini;
    server.start(command.takeFirst(), command);
    const QRegularExpression listening(QStringLiteral("ouvindo em (\\S+);"));
    QRegularExpressionMatch m;
    for (int waited = 0; !(m = listening.match(QString::fromUtf8(readAll(logPath)))).hasMatch(); waited += 100) {
        if (waited > (prefixed ? 300000 : 30000) || server.state() == QProcess::NotRunning) {
            std::fprintf(stderr, "server: %s\n", readAll(logPath).constData());
            return 1;
        }
        QThread::msleep(100);
    }
    const QString url = m.captured(1);
    qsizetype logRead = 0;
    // The server's times of the fetches logged since the last call, less the
    // first `warmUps` (each workstation's first open, before the rounds).
    auto serverTimes = [&](int warmUps) {
        const QByteArray text = readAll(logPath).mid(logRead);
        logRead += text.size();
        static const QRegularExpression fetch(QStringLiteral(" Fetch DPPacientes (\\d+) ms ok"));
        std::vector<double> ms;
        for (const QString& line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
            const auto m = fetch.match(line);
            if (m.hasMatch() && warmUps-- <= 0) ms.push_back(m.captured(1).toDouble());
        }
        return ms;
    };

    // The processor time the rounds used, per open: from the first round's
    // start to the last round's end (connections and first opens left out).
    struct Sample {
        double server, workstations;
    };
    auto measured = [&](auto phase, int opens) {
        std::vector<Sample> at;
        double reading = 0;  // this process's time reading the server's, left out
        phase([&] {
            const double t0 = ownCpuMs();
            const double inServer = processCpuMs(server.processId());
            const double t1 = ownCpuMs();
            reading += t1 - t0;
            at.push_back({inServer, t1 - reading});
        });
        if (at.size() < 2) return Cpu{};
        return Cpu{(at.back().server - at.front().server) / opens, (at.back().workstations - at.front().workstations) / opens};
    };
    std::atomic<int> errorsOne{0}, errorsMany{0};
    Figures one, many;
    const Cpu cpuOne = measured([&](auto boundary) { one = figuresOf(workstations(url, key, 1, rounds * 3, errorsOne, boundary)); },
                                rounds * 3);
    QThread::msleep(200);
    const Figures oneServer = figuresOf(serverTimes(1));
    const Cpu cpuMany = measured([&](auto boundary) { many = figuresOf(workstations(url, key, n, rounds, errorsMany, boundary)); },
                                 n * rounds);
    QThread::msleep(200);
    const Figures manyServer = figuresOf(serverTimes(n));
    const int cores = QThread::idealThreadCount();
    const Figures loc = figuresOf(local);

    server.terminate();
    server.waitForFinished(prefixed ? 120000 : 15000);
    // Last, so that what the engine leaves running in this process after it
    // is not counted with the workstations.
    const double rawManyCpu = rawFetchesAtOnce(params, n, rounds);

    std::printf("patients per workstation         %d (of %d)\n", kRows, n * kRows);
    std::printf("raw fetch, Firebird API           %8.1f ms   (best of 7)\n", raw.ms);
    std::printf("raw fetch, %2d at once             %8.1f ms processor time per fetch\n", n, rawManyCpu);
    std::printf("local mode, one workstation       %8.1f ms p50 %8.1f ms p95 %8.1f ms worst  (%d opens)\n", loc.p50,
                loc.p95, loc.worst, loc.samples);
    std::printf("remote, one workstation           %8.1f ms p50 %8.1f ms p95 %8.1f ms worst  (%d opens, %d errors)\n",
                one.p50, one.p95, one.worst, one.samples, errorsOne.load());
    std::printf("remote, %2d workstations at once   %8.1f ms p50 %8.1f ms p95 %8.1f ms worst  (%d opens, %d errors)\n", n,
                many.p50, many.p95, many.worst, many.samples, errorsMany.load());
    std::printf("  of which in the server, one     %8.1f ms p50 %8.1f ms p95 %8.1f ms worst\n", oneServer.p50,
                oneServer.p95, oneServer.worst);
    std::printf("  of which in the server, %2d      %8.1f ms p50 %8.1f ms p95 %8.1f ms worst\n", n, manyServer.p50,
                manyServer.p95, manyServer.worst);
    std::printf("p95 of %d at once / p95 of one    %8.2fx (in the server %.2fx)\n", n, many.p95 / one.p95,
                manyServer.p95 / std::max(1.0, oneServer.p95));
    std::printf("processor time per open, one      %8.1f ms server %8.1f ms workstation\n", cpuOne.server,
                cpuOne.workstations);
    std::printf("processor time per open, %2d       %8.1f ms server %8.1f ms workstation\n", n, cpuMany.server,
                cpuMany.workstations);
    // What one open costs the processors, beside the raw fetch of its rows:
    // the server's share decides how many workstations one server serves.
    std::printf("server per open / raw fetch       %8.2fx one %8.2fx %d at once  (target <= 1.5x)\n",
                cpuOne.server / raw.ms, cpuMany.server / raw.ms, n);
    // With N at once the engine itself costs more per fetch (its threads
    // share the processors and its page cache): the server beside that.
    std::printf("server per open, %2d at once / raw fetch %2d at once %8.2fx  (target <= 1.5x)\n", n, n,
                cpuMany.server / std::max(0.001, rawManyCpu));
    std::printf("workstation per open / raw fetch  %8.2fx one %8.2fx %d at once  (target <= 0.5x)\n",
                cpuOne.workstations / raw.ms, cpuMany.workstations / raw.ms, n);
    std::printf("remote open p50 / local open p50  %8.2fx\n", one.p50 / std::max(0.001, loc.p50));
    // All of a round's opens share the machine's processors: none of them can
    // all be answered before this.
    const double floor = n * (cpuMany.server + cpuMany.workstations) / cores;
    std::printf("%d opens on %d processors need at least %.1f ms (%.2fx the p95 of one; %.2fx for the server's share)\n",
                n, cores, floor, floor / one.p95, n * cpuMany.server / cores / one.p95);
    return errorsOne + errorsMany > 0 ? 1 : 0;
}
