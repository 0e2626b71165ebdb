// The consultations over a large database: the CID-10 catalogue as DATASUS
// publishes it (12,451 codes, imported from data/) and 500,000 consultation
// requests of 50,000 patients over 1,000 days, with 10 consultation types,
// 20 clinicians and two diagnoses each.
//
//   - the CID-10 search of the diagnosis window (the typed text bound,
//     CONTAINING, in text order; target under 50 ms), for a word, a code and
//     a text with an apostrophe, and the whole catalogue for comparison;
//   - the consultations of a day in "Agendamento de Consultas" (a date typed
//     into its box, the list loaded and painted; target under 100 ms), by
//     type and by clinician;
//   - a consultation's text and diagnoses opened for the consultation window.
//
// Each is timed through the window with the list painted (first run, best of
// the five after it), beside the same statement run on a bare attachment and
// fetched whole (the raw fetch).
//
//   bench_consultas [REQUESTS]   (default 500000; a temporary database is made)

#include "bench/BenchEstacao.h"
#include "bench/BenchSupport.h"
#include "tools/vitaro-admin/Cid10Import.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "patients/FCadCid10.h"
#include "patients/FPesqConsultas.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/Messages.h"
#include "patients/PaginaConsultas.h"
#include "db/Schema.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>

using namespace vitaro;
using bench::Clock;
using bench::exec;
using bench::msSince;

namespace {

void linha(const char* nome, int achados, std::pair<double, double> tempos, const bench::RawFetch& raw)
{
    std::printf("%-34s %6d rows: first %7.1f ms, best of 5 %7.1f ms; raw fetch (%d rows) %7.1f ms\n", nome, achados,
                tempos.first, tempos.second, raw.rows, raw.ms);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pedidos = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 500000;
    QTemporaryDir dir;
    firebird::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));

    auto t0 = Clock::now();
    int codigos = 0;
    {
        auto att = schema::createDatabase(params);
        codigos = admin::importCid10(*att, QStringLiteral(VITARO_CID10_CSV));
        exec(*att, QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME) VALUES (1, 'POSTO')"));
        exec(*att, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 10) DO BEGIN "
                                  "INSERT INTO TIPOSDECONSULTAS (CODIGO, NOME) VALUES (:I, 'TIPO ' || LPAD(:I, 2, '0')); "
                                  "I = I + 1; END END"));
        exec(*att, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 20) DO BEGIN "
                                  "INSERT INTO CORPOCLINICO (CODIGO, NOME, ESPECIALIDADE, CONREG) VALUES "
                                  "(:I, 'DR. CLINICO ' || LPAD(:I, 2, '0'), 'CLINICA', 'CRM ' || :I); I = I + 1; END END"));
        exec(*att, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 50000) DO BEGIN "
                                  "INSERT INTO PACIENTES (CODIGO, NOME) VALUES (:I, 'PACIENTE ' || :I); I = I + 1; END END"));
        // About 500 a day over the 1,000 days up to 05/03/2024, spread over
        // the types, the clinicians and the hours of the day.
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                       "WHILE (I <= %1) DO BEGIN "
                       "  INSERT INTO EXAMESECONSULTAS (DATA, HORA, CODIGOCONSULTA, DESCRICAO, MEDICO, PACIENTE, "
                       "    RESPONSAVEL, TIPO, IDADE, ALTURA, PESO, PRESSAO, CATEGORIA, GLICEMIA, CODIGOUNIDADE, UNIDADE) "
                       "  VALUES (DATEADD(-MOD(:I, 1000) DAY TO DATE '2024-03-05'), "
                       "    DATEADD(MOD(:I, 600) SECOND TO TIME '07:00:00'), 1 + MOD(:I / 1000, 10), 'TIPO', "
                       "    1 + MOD(:I / 7, 20), 1 + MOD(:I, 50000), 'OPERADOR', IIF(MOD(:I, 2) = 0, 99, NULL), "
                       "    '40 anos', 1.70, 70.5, '12x8', 'C', 95, 1, 'POSTO'); "
                       "  INSERT INTO CONSULTACID10 (NUMEROCONSULTA, CID10) VALUES (:I, 'J11 - Influenza'); "
                       "  INSERT INTO CONSULTACID10 (NUMEROCONSULTA, CID10) VALUES (:I, 'R50.9 - Febre não especificada'); "
                       "  I = I + 1; "
                       "END END")
                       .arg(pedidos));
    }
    std::printf("filled %d CID-10 codes, %d requests and %d diagnoses in %.0f ms\n", codigos, pedidos, 2 * pedidos,
                msSince(t0));

    ui::ScriptedMessages boxes;
    bench::Estacao estacao(params, dir.path());
    data::TDatacliente& dm = estacao.dm;
    dm.TBPadrao->open();
    auto att = firebird::Attachment::attach(params);

    // The CID-10 search.
    {
        patients::TCadCid10 janela;
        janela.show();
        QApplication::processEvents();
        struct Busca {
            const char* nome;
            QString texto;
        };
        for (const Busca& b : {Busca{"CID-10 search \"febre\"", QStringLiteral("febre")},
                               Busca{"CID-10 search \"J11\"", QStringLiteral("J11")},
                               Busca{"CID-10 search \"d'água\"", QStringLiteral("d'água")},
                               Busca{"CID-10 whole catalogue (empty text)", QString()}}) {
            int achados = 0;
            const auto tempos = bench::firstAndBestOfFive([&] {
                janela.pesquisaTexto->setText(b.texto);
                janela.pesquisarClick();
                janela.itensPesquisa->repaint();
                achados = janela.Q->recordCount();
            });
            QString literal = b.texto;
            literal.replace(QLatin1Char('\''), QStringLiteral("''"));
            const QString sql = patients::TCadCid10::textoPesquisa().replace(
                QStringLiteral(":TEXTO"), QLatin1Char('\'') + literal + QLatin1Char('\''));
            linha(b.nome, achados, tempos, bench::rawFetch(*att, sql));
        }
    }

    // The consultations of a day.
    {
        patients::TPesqConsultas janela;
        janela.show();
        QApplication::processEvents();
        const QString dia = QStringLiteral("'2024-02-14'");
        auto raw = [&](bool porClinico, int codigo) {
            return bench::rawFetch(*att, patients::TPesqConsultas::textoConsultas(porClinico)
                                             .replace(QStringLiteral(":DATA"), dia)
                                             .replace(QStringLiteral(":CODIGO"), QString::number(codigo)));
        };
        for (QRadioButton* radio : {janela.porEspecialidade, janela.porClinico}) {
            radio->setChecked(true);
            janela.pesquisarPorClick();
            janela.dia->setText(QStringLiteral("14/02/2024"));
            int achados = 0;
            const auto tempos = bench::firstAndBestOfFive([&] {
                // The date handler, as a change of the date, the list or the
                // radio buttons runs it.
                janela.diaChange();
                janela.consultas->repaint();
                achados = janela.QConsultas->recordCount();
            });
            const bool porClinico = radio == janela.porClinico;
            const int codigo = (porClinico ? janela.TBCorpoClinico : janela.TBTipoConsulta)
                                   ->fieldByName(QStringLiteral("CODIGO"))
                                   ->asInteger();
            linha(porClinico ? "consultations of a day, clinician" : "consultations of a day, type", achados, tempos,
                  raw(porClinico, codigo));
        }
    }

    // A consultation's text and diagnoses, as the consultation window gets them.
    {
        const int pedido = pedidos / 2;
        int achados = 0;
        const auto tempos = bench::firstAndBestOfFive([&] {
            dataset::DataSet* ds = dm.TBConsultaCID10;
            ds->close();
            ds->setCommandText(patients::PaginaConsultas::textoDiagnosticos());
            ds->paramByName(QStringLiteral("NUMEROCONSULTA")).setValue(pedido);
            ds->open();
            achados = ds->recordCount();
        });
        linha("diagnoses of one consultation", achados, tempos,
              bench::rawFetch(*att, patients::PaginaConsultas::textoDiagnosticos().replace(
                                        QStringLiteral(":NUMEROCONSULTA"), QString::number(pedido))));
    }
    std::printf("targets: a CID-10 search under 50 ms, the consultations of a day under 100 ms; messages shown: %d\n",
                int(boxes.texts().size()));

    return 0;
}
