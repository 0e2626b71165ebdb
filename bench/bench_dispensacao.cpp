// Dispensing over a large ledger: 500,000 exits and 2,000 lots (200
// medicines with ten lots each at the site). Timed through the patients
// window, each beside the same statements run on a bare attachment and
// fetched whole (the raw fetch):
//   - a patient's history of 1,000 exits, listed by "&Pesquisar" and
//     painted (target under 100 ms);
//   - staging ten medicines and posting them, receipt on the screen
//     (target under 100 ms in all). Eleven commits: on a disk that flushes
//     slowly they are most of it, for the raw calls as much as for the
//     window.
//
//   bench_dispensacao [EXITS]   (default 500000; a temporary database is made)

#include "bench/BenchEstacao.h"
#include "bench/BenchSupport.h"
#include "platform/system/Clock.h"
#include "patients/FCadAss.h"
#include "platform/ui/DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/firebird/Firebird.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Messages.h"
#include "patients/PaginaDadosPessoais.h"
#include "patients/PaginaHistorico.h"
#include "patients/PaginaSaidaMedicamentos.h"
#include "platform/ui/Pages.h"
#include "db/Schema.h"
#include "data/Datacliente.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace vitaro;
using bench::Clock;
using bench::exec;
using bench::msSince;

namespace {

// Calls a selectable procedure (or reads a list) in the caller's
// transaction and reads its rows.
int chama(firebird::Attachment& att, firebird::Transaction& tra, const QString& sql, const QVector<QVariant>& params)
{
    auto st = att.prepare(tra, sql);
    for (int i = 0; i < params.size(); ++i) st->setParam(i, params[i]);
    auto rs = st->open(tra);
    int n = 0;
    while (rs->next()) ++n;
    rs->close();
    return n;
}

// The ten medicines staged: codes 1 to 10 ("MEDICAMENTO 001" ...).
QString nomeMedicamento(int i) { return QStringLiteral("MEDICAMENTO %1").arg(i, 3, 10, QLatin1Char('0')); }

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int saidas = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 500000;
    QTemporaryDir dir;
    firebird::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));

    auto t0 = Clock::now();
    {
        auto att = schema::createDatabase(params);
        exec(*att, QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE, CODIGOSUS) VALUES (1, 'POSTO', 'POSTO', '1')"));
        exec(*att, QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (1, 'OPERADOR', 'x')"));
        exec(*att, QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('P1', 'PACIENTE DO HISTORICO')"));
        exec(*att, QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('P2', 'PACIENTE NOVO')"));
        // The other patients the exits go to (X0 to X19999).
        bench::fillPatients(*att, 20000, [](int i) { return QStringLiteral("X%1").arg(i - 1); });
        // 200 medicines, ten lots each at the site (2,000 lots), plenty of stock.
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE M INTEGER = 1; DECLARE L INTEGER; BEGIN "
                       "WHILE (M <= 200) DO BEGIN "
                       "  INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (:M, 'MEDICAMENTO ' || LPAD(:M, 3, '0')); "
                       "  L = 1; "
                       "  WHILE (L <= 10) DO BEGIN "
                       "    INSERT INTO LOTES (LOTE, MEDICAMENTO, QUANTIDADE, VALIDADE, ENTRADA, CODIGOUNIDADE, UNIDADE) "
                       "    VALUES ('L' || :M || '-' || :L, :M, 100000, DATEADD(:L MONTH TO DATE '2030-01-01'), "
                       "            DATE '2024-01-01', 1, 'POSTO'); "
                       "    L = L + 1; "
                       "  END "
                       "  M = M + 1; "
                       "END END"));
        // The exits: 1,000 of the patient P1, the rest spread over 20,000
        // other patients, over five years.
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE LS INTEGER; BEGIN "
                       "WHILE (I <= %1) DO BEGIN "
                       "  LS = MOD(I * 7, 2000) + 1; "
                       "  INSERT INTO SAIDADEMEDICAMENTOS (MEDICAMENTO, DATA, HORA, QUANTIDADE, OPERADOR, LOTE, VALIDADE, "
                       "    ENTRADA, CODIGOUNIDADE, UNIDADE, PACIENTE, CANCELADA, CODIGOOPERADOR, SEQUENCIALLOTE) "
                       "  SELECT L.MEDICAMENTO, DATEADD(-MOD(:I, 1800) DAY TO DATE '2024-03-05'), TIME '08:00:00', 1, "
                       "    'OPERADOR', L.LOTE, L.VALIDADE, L.ENTRADA, 1, 'POSTO', "
                       "    IIF(MOD(:I, %2) = 0, 'P1', 'X' || MOD(:I, 20000)), 'N', 1, L.SEQUENCIAL "
                       "  FROM LOTES L WHERE L.SEQUENCIAL = :LS; "
                       "  I = I + 1; "
                       "END END")
                       .arg(saidas)
                       .arg(std::max(saidas / 1000, 1)));
        exec(*att, QStringLiteral("SET STATISTICS INDEX IX_SAIDADEMEDICAMENTOS_PAC"));
    }
    std::printf("filled %d exits and 2000 lots in %.0f ms\n", saidas, msSince(t0));

    ui::ScriptedMessages boxes;
    bench::Estacao estacao(params, dir.path(), "ImprimeMedicamento=0\n");
    data::TDatacliente& dm = estacao.dm;
    system::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));  // the raw calls' date
    dm.TBPadrao->open();
    dm.TBFuncionarios->open();

    auto* w = new patients::TCadAss;
    w->dadosPessoais()->agendar->hide();
    w->show();
    QApplication::processEvents();
    auto* historico = static_cast<patients::PaginaHistorico*>(w->paginas()->page(patients::TCadAss::Historico));
    auto* saida = static_cast<patients::PaginaSaidaMedicamentos*>(w->paginas()->page(patients::TCadAss::SaidaMedicamentos));

    // ----- the history of P1
    dm.TBPacientes->locate(QStringLiteral("CODIGO"), QStringLiteral("P1"));
    w->paginas()->setActivePage(patients::TCadAss::Historico);
    double hist = 1e18, histPrimeira = 0;
    int linhas = 0;
    for (int i = 0; i < 5; ++i) {
        const auto t = Clock::now();
        historico->pesquisarHistoricoClick();
        historico->listaHistorico->repaint();
        const double ms = msSince(t);
        if (i == 0) histPrimeira = ms;
        hist = std::min(hist, ms);
        linhas = w->QHistorico->recordCount();
    }
    bench::RawFetch histRaw;
    {
        auto att = firebird::Attachment::attach(params);
        histRaw = bench::rawFetch(*att, patients::PaginaHistorico::textoHistorico().replace(QStringLiteral(":PACIENTE"),
                                                                                            QStringLiteral("'P1'")));
    }

    // ----- staging ten medicines and posting them, for P2
    dm.TBPacientes->locate(QStringLiteral("CODIGO"), QStringLiteral("P2"));
    w->paginas()->setActivePage(patients::TCadAss::SaidaMedicamentos);
    w->paginas()->loadCurrent();
    double lanca = 1e18, lancaPrimeira = 0, separaMelhor = 0, postaMelhor = 0;
    for (int rodada = 0; rodada < 5; ++rodada) {
        saida->pesquisaMedicamento->setText(QStringLiteral("MEDICAMENTO 0"));  // 99 found
        saida->pesquisaMedicamentoKeyPress();
        const auto t = Clock::now();
        for (int m = 1; m <= 10; ++m) {
            saida->Q->locate(QStringLiteral("NOME"), nomeMedicamento(m));
            saida->quantidade->setText(QStringLiteral("1"));
            saida->selecionarMedicamentoClick();
        }
        const double separar = msSince(t);
        const auto t2 = Clock::now();
        saida->lancarParaFichaClick();
        QApplication::processEvents();
        const double postar = msSince(t2);
        const double total = msSince(t);
        if (rodada == 0) lancaPrimeira = total;
        if (total < lanca) {
            lanca = total;
            separaMelhor = separar;
            postaMelhor = postar;
        }
        if (saida->recibo().size() != 10 + 10 * 2 + 2) std::printf("unexpected receipt of %d lines\n", int(saida->recibo().size()));
    }
    double lancaRaw = 1e18;
    {
        auto att = firebird::Attachment::attach(params);
        for (int rodada = 0; rodada < 5; ++rodada) {
            const auto t = Clock::now();
            for (int m = 1; m <= 10; ++m) {
                auto tra = att->startTransaction();
                chama(*att, *tra,
                         QStringLiteral("SELECT MENSAGEM, DATASAIDA, QUANTMEDICAMENTOS FROM "
                                        "PROC_SELECIONAMEDICAMENTOS(1, 1, 'P2', DATE '2024-03-05', ?, 1, 'E', 'X')"),
                         {m});
                tra->commit();
                auto ler = att->startTransaction(true);
                chama(*att, *ler, QStringLiteral("SELECT * FROM AUXMEDICAMENTOS WHERE (USUARIO = 1) AND (EXECUCAO = 'X')"), {});
                ler->commit();
            }
            auto tra = att->startTransaction();
            chama(*att, *tra,
                     QStringLiteral("SELECT NOMEMEDICAMENTO, VARLOTE, QUANTSAIDA FROM "
                                    "PROC_SAIDADEMEDICAMENTOS('P2', 1, 'OPERADOR', 1, 'POSTO', 'X')"),
                     {});
            tra->commit();
            lancaRaw = std::min(lancaRaw, msSince(t));
        }
    }

    std::printf("history of %d exits, first             %8.1f ms\n", linhas, histPrimeira);
    std::printf("history of %d exits, best of 5         %8.1f ms   (target < 100 ms)\n", linhas, hist);
    std::printf("  raw fetch of the same rows (%d), best   %8.1f ms\n", histRaw.rows, histRaw.ms);
    std::printf("staging 10 and posting, first            %8.1f ms\n", lancaPrimeira);
    std::printf("staging 10 and posting, best of 5        %8.1f ms   (target < 100 ms: staging %.1f, posting %.1f)\n",
                lanca, separaMelhor, postaMelhor);
    std::printf("  raw calls of the same, best            %8.1f ms\n", lancaRaw);
    // Later rounds stage what the patient was given in the first: the
    // repeat warning, answered by itself.
    std::printf("messages shown: %d\n", int(boxes.texts().size()));

    delete w;
    return 0;
}
