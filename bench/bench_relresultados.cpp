// The printed results among many: 200,000 blood counts and as many
// biochemistries stored. Timed: the blood count of one request with every
// member filled (complete count, sedimentation rate, coagulogram, blood
// group) and the biochemistry with all fourteen sections and both HCG tests,
// each prepared (result read, layouts built, logo loaded) and laid out into
// pages (target under 300 ms), beside the result row fetched on a bare
// attachment (the raw fetch).
//
//   bench_relresultados [RESULTS]   (default 200000; a temporary database is made)

#include "bench/BenchEstacao.h"
#include "bench/BenchSupport.h"
#include "patients/FCadAss.h"
#include "platform/dataset/DataSet.h"
#include "platform/firebird/Firebird.h"
#include "laboratory/Laboratorio.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Pages.h"
#include "laboratory/RelResultados.h"
#include "platform/report/Report.h"
#include "db/Schema.h"
#include "data/Datacliente.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>

using namespace vitaro;
using bench::Clock;
using bench::msSince;

// Builds a database holding RESULTADOS exam requests, each with one stored result, then times the
// printing of one blood count and one biochemistry among them. Each print is set against the raw
// fetch of its result row.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int resultados = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 200000;
    QTemporaryDir dir;
    // The logo is written into this folder because it becomes PADRAO.DIRETORIOFOTOS in the insert
    // below. The folder is removed when main returns.
    QTemporaryDir fotos(QStringLiteral("/tmp/vb-XXXXXX"));
    QImage logo(300, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    logo.save(fotos.filePath(QStringLiteral("LogoExame.bmp")), "BMP");
    firebird::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));

    // With the default 200000 this is 100001. Which request each kind uses is derived from its
    // parity in the loop below.
    const int alvo = resultados / 2 + 1;  // the request printed
    auto t0 = Clock::now();
    {
        auto att = schema::createDatabase(params);
        bench::exec(*att, QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, DIRETORIOFOTOS, LOGOLINHA, LOGOCOLUNA, "
                                         "LOGOALTURA, LOGOLARGURA) VALUES (1, 'POSTO', '%1', 0, 0, 80, 240)")
                                     .arg(fotos.path()));
        // Doctor 1 matches the MEDICO value given to every request in the block below.
        bench::exec(*att, QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME, ESPECIALIDADE, CONREG) VALUES "
                                         "(1, 'DR. FULANO', 'Patologia', 'CRM 1')"));
        bench::fillPatients(*att, resultados, [](int i) { return QStringLiteral("P%1").arg(i); });
        bench::exec(*att, QStringLiteral(
                              "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                              "WHILE (I <= %1) DO BEGIN "
                              "  INSERT INTO EXAMESECONSULTAS (SEQUENCIAL, DATA, DESCRICAO, MEDICO, PACIENTE, TIPO, "
                              "    CATEGORIA, REQUERIDOPOR) VALUES (:I, DATE '2024-03-01', 'Hematologia', 1, 'P' || :I, "
                              "    IIF(MOD(:I, 2) = 0, 3, 2), 'E', 'DR. FULANO'); "
                              "  IF (MOD(:I, 2) = 1) THEN "
                              "  INSERT INTO HEMOGRAMA (EXAMENUM, PACIENTE, IDADE, DATACOLETA, ERITROCITOS, HEMOGLOBINA, "
                              "    HEMATOCRITO, VCM, HCM, CHCM, CONTAGEMGLOBAL, BASOFILOS, EOSINOFILOS, MIELOCITOS, "
                              "    METAMIELOCITOS, BASTOES, SEGMENTADOS, LINFOCITOS, MONOCITOS, N1, N2, N3, N4, N5, N6, "
                              "    N7, N8, OBSERVACAO, GRUPOSANGRHDU, COAGULOGRAMATS, COAGULOGRAMATC, COAGULOGRAMARC, "
                              "    COAGULOGRAMAPL, COAGULOGRAMAPLAQUETAS, VHS1HORA, VHS2HORAS, OBSVHS, OBSCOAGULOGRAMA) "
                              "  VALUES (:I, 'PACIENTE ' || :I, '40 anos', DATE '2024-02-28', 4.5, 13.5, 40, 88.9, "
                              "    30, 33.75, 7500, 75, 150, 0, 0, 225, 4500, 2250, 300, 1, 2, 0, 0, 3, 60, 30, 4, "
                              "    'Sem observações.', 'A Positivo', 2, 8, 12, 'Negativa', 250000, 8, 15, 'Normal.', "
                              "    'Normal.'); "
                              "  ELSE "
                              "  INSERT INTO BIOQUIMICA (EXAMENUM, PACIENTE, IDADE, DATACOLETA, GLICEMIA, COLESTEROLTOTAL, "
                              "    COLESTEROLFRACOESHDL, COLESTEROLFRACOESLDL, COLESTEROLFRACOESVLDL, TRIGLICERIDEOS, "
                              "    ACIDOURICO, CREATINA, UREIA, VDRL, PCR, ANTIESTREPTOLISINA, LATEXFR, HEMOGLOBINA, "
                              "    LIPIDESTOTAIS, OBSERVACAO, HCGBETASANGUESORO, HCGBETAURINA, OBSERVACAOHCGSS, "
                              "    OBSERVACAOHCGU) "
                              "  VALUES (:I, 'PACIENTE ' || :I, '40 anos', DATE '2024-02-28', 92, 180, 50, 110, 20, "
                              "    140, 5.2, 0.9, 30, 'Não reativo', 3, 100, 4, 14, 600, 'Sem observações.', "
                              "    'Negativo', 'Negativo', 'Normal.', 'Normal.'); "
                              "  I = I + 1; "
                              "END END")
                              .arg(resultados));
    }
    // The time also covers creating the schema and the PADRAO, CORPOCLINICO and patient rows.
    std::printf("filled %d results in %.0f ms\n", resultados, msSince(t0));

    ui::ScriptedMessages boxes;
    // The data module used from here on belongs to the Estacao, so the reference stays valid only
    // while estacao lives.
    bench::Estacao estacao(params, dir.path());
    data::TDatacliente& dm = estacao.dm;
    dm.TBPadrao->open();
    // Makes row 1, with the folder and logo settings inserted above, the current PADRAO record
    // while the results are prepared.
    dm.TBPadrao->locate(QStringLiteral("CODIGO"), 1);

    laboratory::registraJanelas();
    auto* w = new patients::TCadAss;
    w->ZCorpoClinico->open();
    // One RelResultados reached through the window is reused for both kinds of result.
    laboratory::RelResultados& rel = laboratory::RelResultados::de(*w);

    // Each tuple gives TIPO, request number, label and result table. Odd requests hold blood
    // counts, so with ALVO 100001 the blood count is 100001 and the biochemistry is 100002. With
    // ALVO 6 it would be 7 and 6.
    for (const auto& [tipo, exame, nome, tabela] :
         {std::tuple{2, alvo % 2 == 1 ? alvo : alvo + 1, "blood count", "HEMOGRAMA"},
          std::tuple{3, alvo % 2 == 0 ? alvo : alvo + 1, "biochemistry", "BIOQUIMICA"}}) {
        // The request dataset is narrowed to the one printed request, so its current record is
        // that request when prepara runs.
        dataset::DataSet* pedido = dm.TBExameConsulta;
        pedido->close();
        pedido->setCommandText(QStringLiteral("SELECT * FROM EXAMESECONSULTAS WHERE SEQUENCIAL = %1").arg(exame));
        pedido->open();
        int paginas = 0;
        size_t membros = 0;
        // Gives the first run's time and the best of five. PAGINAS and MEMBROS keep the values
        // from the last run.
        const auto [primeira, melhor] = bench::firstAndBestOfFive([&] {
            report::Printable* p = rel.prepara(tipo, exame);
            const report::Document doc = p->prepare();
            paginas = doc.pageCount();
            // The cast relies on prepara returning a CompositeReport. The member count shows how
            // many parts the printed result was built from.
            membros = static_cast<report::CompositeReport*>(p)->members().size();
        });
        bench::RawFetch raw;
        {
            // A separate attachment, closed at the end of this block, keeps the raw fetch apart
            // from the data module's connection.
            auto att = firebird::Attachment::attach(params);
            raw = bench::rawFetch(*att, QStringLiteral("SELECT * FROM %1 WHERE EXAMENUM = %2").arg(QString::fromLatin1(tabela)).arg(exame));
        }
        std::printf("%s, %zu members, %d pages, first          %8.1f ms\n", nome, membros, paginas, primeira);
        std::printf("%s, %zu members, %d pages, best of 5      %8.1f ms   (target < 300 ms)\n", nome, membros, paginas,
                    melhor);
        std::printf("  raw fetch of the result row (%d), best   %8.1f ms\n", raw.rows, raw.ms);
    }

    // The window is deleted before estacao and the temporary folders go out of scope.
    delete w;
    return 0;
}
