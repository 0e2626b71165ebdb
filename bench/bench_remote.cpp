// Fetching the patient register through the application server (the
// vitaro-appserver program on loopback, SOAP over HTTP) against fetching it
// locally and against the raw fetch of the same rows through the Firebird
// API, the time of a small call, and of one post applied through the
// server. Runs without a display (the offscreen platform unless
// QT_QPA_PLATFORM names another).
//
//   bench_remote [ROWS]      (default 10000; a temporary database is made)

#include "tools/vitaro-admin/AppServerUser.h"
#include "bench/BenchSupport.h"
#include "platform/firebird/Firebird.h"
#include "db/Schema.h"
#include "appserver/AppServer.h"
#include "data/UDatacliente.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace vitaro;
using Clock = std::chrono::steady_clock;

namespace {

// Elapsed time since T0 as fractional milliseconds on the steady clock.
double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void fill(firebird::Attachment& att, int rows)
{
    auto tra = att.startTransaction();
    att.executeImmediate(*tra, QStringLiteral(R"SQL(
EXECUTE BLOCK (N INTEGER = ?) AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (:I < :N) DO BEGIN
    INSERT INTO PACIENTES (CODIGO, NOME, NASCIMENTO, ENDERECORESIDENCIAL, BAIRRORESIDENCIAL, CIDADERESIDENCIAL,
        ESTADORESIDENCIAL, CEPRESIDENCIAL, TELEFONERESIDENCIAL, CIC, RG, MICROAREA, FAMILIA, PESSOA, COR, SEXO,
        RESPMUDANCA, DATAMUDANCA, HORAMUDANCA)
    VALUES (700000000000000 + :I, 'MARIA DA SILVA GONÇALVES ' || :I, DATE '1930-01-01' + MOD(:I * 7, 30000),
        'RUA DOS SANTOS, ' || MOD(:I, 2000), 'CENTRO', 'SÃO JOSÉ DO NORTE', 'RS', '96225-000',
        '(53)3238-' || MOD(:I, 10000), '123.456.789-' || MOD(:I, 100), '' || (1000000 + :I), MOD(:I, 20),
        MOD(:I, 500), MOD(:I, 8), 'PARDA', IIF(MOD(:I, 2) = 0, 'FEMININO', 'MASCULINO'), 'ADMINISTRADOR',
        DATE '2026-01-01', TIME '08:30');
    I = :I + 1;
  END
END
)SQL"), {rows});
    // Without the commit the patients would not be seen by the attachments opened later in main.
    tra->commit();
}

// Each round closes the dataset first so that every open fetches again. Only the fastest round is
// kept. With TIMES at 0 the result is 1e18.
double bestOpen(dataset::DataSet& ds, int times)
{
    double best = 1e18;
    for (int i = 0; i < times; ++i) {
        ds.close();
        const auto t = Clock::now();
        ds.open();
        best = std::min(best, msSince(t));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    // The remote calls set the application's cursor, which needs a platform,
    // not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A count that is not a number parses as 0 and fills no rows.
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    firebird::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));
    {
        auto att = schema::createDatabase(params);
        fill(*att, rows);
        // The server's user gets its rights before the server process is started further down.
        admin::grantAppServerRights(*att, QString::fromLatin1(admin::kAppServerUser));  // the server's own user
    }

    bench::RawFetch raw{};
    {
        auto att = firebird::Attachment::attach(params);
        raw = bench::rawFetch(*att, QStringLiteral("SELECT * FROM PACIENTES"));
    }
    double localMs = 0;
    {
        // The local module lives only in this block, so its attachment is gone before the server
        // opens the same database file.
        data::TDatacliente local;
        local.ConnVitaro.setParams(params);
        local.conectar();
        localMs = bestOpen(*local.TBPacientes, 10);
    }  // detached: the server process opens the file next

    // The same key goes into the server's ini file and into conectaRemoto below, so both ends use
    // one key.
    const QString key = appserver::generateKey();
    const QString ini = dir.filePath(QStringLiteral("vitaro-appserver.ini"));
    {
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        // Porta=0 leaves the port out of the config. The loop below learns the address from what
        // the server writes on its standard error.
        f.write("[Servidor]\nBasedeDados=" + QFile::encodeName(params.database) + "\nPorta=0\nChave=" + key.toUtf8() + "\n");
    }
    QProcess server;
    // waitForReadyRead then waits on standard error, where the listening line is written.
    server.setReadChannel(QProcess::StandardError);
    server.start(QStringLiteral(APPSERVER_EXE), {QStringLiteral("--config"), ini});
    QByteArray err;
    const QRegularExpression listening(QStringLiteral("ouvindo em (\\S+);"));
    QRegularExpressionMatch m;
    // Standard error is gathered until the text after "ouvindo em " and before ";" is seen. If 30
    // s pass with no output, all of it is printed and main returns 1.
    while (!(m = listening.match(QString::fromUtf8(err))).hasMatch()) {
        if (!server.waitForReadyRead(30000)) {
            std::fprintf(stderr, "server: %s\n", (err + server.readAllStandardError()).constData());
            return 1;
        }
        err += server.readAllStandardError();
    }
    data::TDatacliente remote(QStringLiteral("remoto"));
    remote.conectaRemoto(m.captured(1), key);
    const double remoteMs = bestOpen(*remote.TBPacientes, 10);

    // A small call: one row through the generic channel.
    auto p = remote.criaProvider(QStringLiteral("DPSelect"));
    // A dataset with its own DPSelect provider from the remote module. beforeOpen sends every open
    // through abrebanco.
    dataset::DataSet one(nullptr, QStringLiteral("Q"));
    one.setProvider(p.get());
    one.beforeOpen = [&](dataset::DataSet& d) { remote.abrebanco(d); };
    one.setCommandText(QStringLiteral("SELECT NOME FROM PACIENTES WHERE CODIGO = :C"));
    // This is the code of the patient inserted with I = 1.
    one.paramByName(QStringLiteral("C")).setValue(QStringLiteral("700000000000001"));
    const auto t0 = Clock::now();
    const int calls = 50;
    // Every round closes and reopens, so each one is a full remote call. The mean of 50 is
    // reported, not the best.
    for (int i = 0; i < calls; ++i) {
        one.close();
        one.open();
    }
    const double callMs = msSince(t0) / calls;

    // One post applied through the server.
    remote.TBPacientes->locate(QStringLiteral("CODIGO"), QString::number(700000000000000LL + rows / 2));
    // Each round edits the same located row and posts a new name, "NOME 0" to "NOME 19", so every
    // post carries a change to the server.
    double postBest = 1e18;
    for (int i = 0; i < 20; ++i) {
        const auto t = Clock::now();
        remote.TBPacientes->edit();
        remote.TBPacientes->fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("NOME %1").arg(i));
        remote.TBPacientes->post();
        postBest = std::min(postBest, msSince(t));
    }

    // The server gets up to 15 s to exit before the results are printed.
    server.terminate();
    server.waitForFinished(15000);

    std::printf("rows                          %d\n", remote.TBPacientes->recordCount());
    std::printf("raw fetch (Firebird API)      %8.1f ms   (best of 7)\n", raw.ms);
    // Each ratio divides by the raw fetch time. 1.15x is the stated limit for the local open.
    std::printf("TBPacientes open, local       %8.1f ms   (best of 10; %.2fx raw; target <= 1.15x)\n", localMs,
                localMs / raw.ms);
    std::printf("TBPacientes open, remote      %8.1f ms   (best of 10; %.2fx local, %.2fx raw; target <= 1.5x local)\n",
                remoteMs, remoteMs / localMs, remoteMs / raw.ms);
    std::printf("one-row open, remote          %8.2f ms   (mean of %d)\n", callMs, calls);
    std::printf("one post applied, remote      %8.2f ms   (best of 20)\n", postBest);
    return 0;
}
