// The medicine catalogue over a large stock: 5,000 medicines and 100,000
// lots (twenty per medicine, five at each of four sites). Timed through the
// catalogue window, each beside the same statement run on a bare attachment
// and fetched whole (the raw fetch):
//   - a name search of 100 medicines on Enter, the list painted (the lots
//     of the first one found are read with it) (target under 100 ms);
//   - moving to a medicine: its lots at the site read and painted, then
//     those of every site (target under 100 ms each).
//
//   bench_medicamentos [MEDICINES]   (default 5000; twenty lots each; a temporary database is made)

#include "bench/BenchEstacao.h"
#include "bench/BenchSupport.h"
#include "platform/system/Clock.h"
#include "platform/ui/DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "pharmacy/FCadMedicamentos.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/Messages.h"
#include "db/Schema.h"
#include "data/Datacliente.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace vitaro;
using bench::Clock;
using bench::exec;
using bench::msSince;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int medicamentos = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 5000;
    QTemporaryDir dir;
    firebird::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));

    auto t0 = Clock::now();
    {
        auto att = schema::createDatabase(params);
        for (int u = 1; u <= 4; ++u)
            exec(*att, QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME) VALUES (%1, 'POSTO %1')").arg(u));
        exec(*att, QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA, ADMINISTRADOR) VALUES (1, 'OPERADOR', 'x', 'Y')"));
        // Names "MEDICAMENTO 0001 COMPRIMIDO" ...: "MEDICAMENTO 01" finds
        // the hundred of 0100 to 0199.
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE M INTEGER = 1; DECLARE L INTEGER; BEGIN "
                       "WHILE (M <= %1) DO BEGIN "
                       "  INSERT INTO MEDICAMENTOS (CODIGO, NOME, UNIDADE, ESTOQUEMINIMO, ESTOQUEIDEAL, CUSTO) "
                       "  VALUES (:M, 'MEDICAMENTO ' || LPAD(:M, 4, '0') || IIF(MOD(:M, 2) = 0, ' COMPRIMIDO', ' XAROPE'), "
                       "          'CX', 10, 20, 1.5); "
                       "  L = 0; "
                       "  WHILE (L < 20) DO BEGIN "
                       "    INSERT INTO LOTES (LOTE, MEDICAMENTO, QUANTIDADE, VALIDADE, ENTRADA, CODIGOUNIDADE, UNIDADE) "
                       "    VALUES ('L' || :M || '-' || :L, :M, 100, DATEADD(MOD(:L * 7, 20) MONTH TO DATE '2025-01-01'), "
                       "            DATE '2024-01-01', MOD(:L, 4) + 1, 'POSTO ' || (MOD(:L, 4) + 1)); "
                       "    L = L + 1; "
                       "  END "
                       "  M = M + 1; "
                       "END END")
                       .arg(medicamentos));
        exec(*att, QStringLiteral("SET STATISTICS INDEX FK_LOTES_MEDICAMENTO"));
    }
    std::printf("filled %d medicines and %d lots in %.0f ms\n", medicamentos, medicamentos * 20, msSince(t0));

    ui::ScriptedMessages boxes;
    bench::Estacao estacao(params, dir.path());
    data::TDatacliente& dm = estacao.dm;
    dm.TBPadrao->open();
    dm.TBFuncionarios->open();

    auto* w = new pharmacy::TCadMedicamentos;
    w->show();
    QApplication::processEvents();
    dataset::DataSet* lista = dm.TBMedicamentos;

    // ----- a name search
    int achados = 0;
    const auto [buscaPrimeira, busca] = bench::firstAndBestOfFive([&] {
        w->searchBox()->setText(QStringLiteral("MEDICAMENTO 01"));
        w->pesquisaEnter();
        w->grid()->repaint();
        w->gradeLotes->repaint();
        achados = lista->recordCount();
    });
    // ----- a medicine's lots, at the site and at every site
    const int alvo = medicamentos / 2;
    w->searchBox()->setText(QString::number(alvo));
    w->pesquisaEnter();
    int lotesSite = 0, lotesTodas = 0;
    const auto [sitePrimeira, site] = bench::firstAndBestOfFive([&] {
        w->mostraLotes();
        w->gradeLotes->repaint();
        lotesSite = w->QLotes->recordCount();
    });
    w->lotesTodasUnidades->setChecked(true);
    const auto [todasPrimeira, todas] = bench::firstAndBestOfFive([&] {
        w->mostraLotes();
        w->gradeLotes->repaint();
        lotesTodas = w->QLotes->recordCount();
    });

    bench::RawFetch buscaRaw, siteRaw, todasRaw;
    {
        auto att = firebird::Attachment::attach(params);
        buscaRaw = bench::rawFetch(*att, QStringLiteral("SELECT * FROM MEDICAMENTOS WHERE NOME CONTAINING 'MEDICAMENTO 01' "
                                                        "ORDER BY NOME COLLATE PT_BR"));
        siteRaw = bench::rawFetch(*att, QStringLiteral("SELECT * FROM LOTES WHERE MEDICAMENTO = %1 AND CODIGOUNIDADE = 1 "
                                                       "ORDER BY VALIDADE, SEQUENCIAL").arg(alvo));
        todasRaw = bench::rawFetch(*att, QStringLiteral("SELECT * FROM LOTES WHERE MEDICAMENTO = %1 "
                                                        "ORDER BY VALIDADE, SEQUENCIAL").arg(alvo));
    }

    std::printf("name search, %d found, first             %8.1f ms\n", achados, buscaPrimeira);
    std::printf("name search, %d found, best of 5         %8.1f ms   (target < 100 ms)\n", achados, busca);
    std::printf("  raw fetch of the same rows (%d), best     %8.1f ms\n", buscaRaw.rows, buscaRaw.ms);
    std::printf("lots at the site (%d), first                %8.1f ms\n", lotesSite, sitePrimeira);
    std::printf("lots at the site (%d), best of 5            %8.1f ms   (target < 100 ms)\n", lotesSite, site);
    std::printf("  raw fetch of the same rows (%d), best       %8.1f ms\n", siteRaw.rows, siteRaw.ms);
    std::printf("lots at every site (%d), first             %8.1f ms\n", lotesTodas, todasPrimeira);
    std::printf("lots at every site (%d), best of 5         %8.1f ms   (target < 100 ms)\n", lotesTodas, todas);
    std::printf("  raw fetch of the same rows (%d), best      %8.1f ms\n", todasRaw.rows, todasRaw.ms);
    std::printf("messages shown: %d\n", int(boxes.texts().size()));

    delete w;
    return 0;
}
