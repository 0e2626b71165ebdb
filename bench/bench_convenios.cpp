// The agreement and exam reports over large tables, each timed through its
// window (rows read and laid out) beside the same statement run on a bare
// attachment and fetched whole (the raw fetch):
//   - 100,000 agreement bookings of 20,000 patients over 2023 and 2024, the
//     50,000 of 2024 all at one agreement with 40 services: the year's
//     report per service with count, unit price and total (target under
//     2 s), the patients of one service over the year, one patient's
//     bookings; the patients window's page "Convênio" listing a patient's
//     bookings, and the counts read before a new booking is saved;
//   - 500,000 exam and consultation requests over five years: the exam
//     counts of a month and of a year (target under 1 s).
//
//   bench_convenios [BOOKINGS [REQUESTS]]   (default 100000 500000; a temporary database is made)

#include "bench/BenchSupport.h"
#include "bench/BenchEstacao.h"
#include "patients/FCadAss.h"
#include "platform/system/Clock.h"
#include "platform/ui/DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "patients/FContabilizaExames.h"
#include "patients/FRelConvenio.h"
#include "platform/firebird/Firebird.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Messages.h"
#include "patients/PaginaConvenio.h"
#include "patients/PaginaDadosPessoais.h"
#include "platform/ui/Pages.h"
#include "platform/ui/PeriodBoxes.h"
#include "platform/report/Report.h"
#include "db/Schema.h"
#include "data/Datacliente.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>

using namespace vitaro;
using bench::Clock;
using bench::exec;
using bench::msSince;

namespace {

// The statement of a window's dataset with its parameters written in.
QString comValores(const dataset::DataSet* ds, std::initializer_list<std::pair<const char*, const char*>> valores)
{
    // Each pair replaces every occurrence of ":NAME" in the dataset's statement with the value
    // text as it stands, so callers write values as SQL literals with their quotes, such as "DATE
    // '2024-01-01'" or "'X27'", and a number such as "1" bare.
    QString sql = ds->commandText();
    for (const auto& [nome, valor] : valores)
        sql.replace(QLatin1Char(':') + QString::fromLatin1(nome), QString::fromLatin1(valor));
    return sql;
}

// Prints three lines: what was timed with its row and page counts, the first and best-of-five
// times with the target text, and the raw fetch's row count and best time.
void mostra(const char* oque, int linhas, int paginas, std::pair<double, double> tempos, const char* alvo,
            const bench::RawFetch& raw)
{
    std::printf("%s: %d rows, %d pages\n", oque, linhas, paginas);
    std::printf("  first %8.1f ms, best of 5 %8.1f ms   %s\n", tempos.first, tempos.second, alvo);
    std::printf("  raw fetch of the same rows (%d), best %8.1f ms\n", raw.rows, raw.ms);
}

}  // namespace

// Fills a temporary database, opens the station on it, then times the agreement reports, the page
// "Convênio" and the exam counts, each beside a raw fetch on a separate attachment.
int main(int argc, char** argv)
{
    // Without a display the windows are made on the offscreen platform, unless the environment
    // already names one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // toInt gives 0 for a non-numeric argument, which leaves the matching EXECUTE BLOCK loop with
    // nothing to insert.
    const int reservas = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    const int pedidos = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 500000;
    // The directory and the database inside it are removed when dir is destroyed at the end of
    // main.
    QTemporaryDir dir;
    firebird::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));

    auto t0 = Clock::now();
    {
        // This attachment only fills the tables; it is released at the closing brace, before the
        // station and the bare attachment attach.
        auto att = schema::createDatabase(params);
        exec(*att, QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE, CODIGOSUS, DIASADVERTENCIA) VALUES "
                                  "(1, 'POSTO', 'POSTO', '1', 30)"));
        exec(*att, QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (1, 'OPERADOR', 'x')"));
        // The patient codes are the texts "X1" to "X20000", which the bookings and requests below
        // refer to.
        bench::fillPatients(*att, 20000, [](int i) { return QStringLiteral("X%1").arg(i); });
        exec(*att, QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME) VALUES (1, 'DR. FULANO')"));
        // Four agreements of 40 services each; AGREEMENT 1 comes first by name.
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE C INTEGER = 1; DECLARE S INTEGER; BEGIN "
                       "WHILE (C <= 4) DO BEGIN "
                       "  INSERT INTO CONVENIOS (CODIGO, NOME) VALUES (:C, 'CONVENIO ' || :C); "
                       "  S = 1; "
                       "  WHILE (S <= 40) DO BEGIN "
                       "    INSERT INTO EXAMECONSULTACONVENIOS (ESTABELECIMENTO, EXAMECONSULTA, DESCRICAO, LIMITEMENSAL, "
                       "      VALOR) VALUES (:C, :C * 100 + :S, 'SERVICO ' || LPAD(:S, 2, '0'), 2000, 10 + :S * 1.25); "
                       "    S = S + 1; "
                       "  END "
                       "  C = C + 1; "
                       "END END"));
        // Half the bookings in 2024, all at agreement 1; the other half in
        // 2023 at the four agreements.
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE C INTEGER; DECLARE S INTEGER; "
                       "DECLARE D DATE; BEGIN "
                       "WHILE (I <= %1) DO BEGIN "
                       "  IF (MOD(:I, 2) = 0) THEN BEGIN C = 1; D = DATEADD(MOD(:I / 2, 366) DAY TO DATE '2024-01-01'); END "
                       "  ELSE BEGIN C = MOD(:I / 2, 4) + 1; D = DATEADD(MOD(:I / 2, 365) DAY TO DATE '2023-01-01'); END "
                       "  S = MOD(:I / 2 * 7, 40) + 1; "
                       "  INSERT INTO PACIENTESCONVENIO (PACIENTE, DATA, HORA, CODIGOCONVENIO, NOMECONVENIO, "
                       "    CODIGOEXAMECONSULTA, EXAMECONSULTA, CODIGOUNIDADE, UNIDADE, MARCADOEM) "
                       "  VALUES ('X' || (MOD(:I * 13, 20000) + 1), :D, TIME '08:00:00', :C, 'CONVENIO ' || :C, "
                       "    :C * 100 + :S, 'SERVICO ' || LPAD(:S, 2, '0'), 1, 'POSTO', DATEADD(-20 DAY TO :D)); "
                       "  I = I + 1; "
                       "END END")
                       .arg(reservas));
        // Requests over five years up to the end of 2024, four in five exams.
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                       "WHILE (I <= %1) DO BEGIN "
                       "  INSERT INTO EXAMESECONSULTAS (DATA, HORA, DESCRICAO, MEDICO, PACIENTE, RESPONSAVEL, TIPO, "
                       "    CATEGORIA, CODIGOUNIDADE, UNIDADE) "
                       "  VALUES (DATEADD(-MOD(:I, 1826) DAY TO DATE '2024-12-31'), TIME '08:00:00', 'EXAME', 1, "
                       "    'X' || (MOD(:I, 20000) + 1), 'OPERADOR', "
                       "    IIF(MOD(:I, 5) = 0, 99, IIF(MOD(:I, 7) = 0, NULL, MOD(:I, 5))), "
                       "    IIF(MOD(:I, 5) = 0, 'C', 'E'), 1, 'POSTO'); "
                       "  I = I + 1; "
                       "END END")
                       .arg(pedidos));
    }
    // In the bookings, I = 2 gives agreement 1, date 2024-01-01 plus MOD(1, 366) = 1 day, service
    // MOD(1 * 7, 40) + 1 = 8, so code 108, and patient MOD(26, 20000) + 1, that is 'X27'.
    std::printf("filled %d bookings, %d requests, 20000 patients in %.0f ms\n", reservas, pedidos, msSince(t0));

    ui::ScriptedMessages boxes;
    bench::Estacao estacao(params, dir.path());
    data::TDatacliente& dm = estacao.dm;
    dm.TBPadrao->open();
    // Any code reading the current time through system::Clock now sees 10 January 2025, after
    // every filled date, so the runs give the same results each time.
    system::setFixedNow(QDateTime(QDate(2025, 1, 10), QTime(10, 0)));
    dm.TBFuncionarios->open();
    // The raw fetches run on this attachment, apart from the one the station's datasets use.
    auto bare = firebird::Attachment::attach(params);

    // ----- the agreement reports over 2024
    auto* conv = new patients::TRelConvenio;
    // The report window's period boxes cover the whole of 2024, matching the DATAINICIAL and
    // DATAFINAL literals of the raw statements below.
    conv->periodo.set(QDate(2024, 1, 1), QDate(2024, 12, 31));
    int linhas = 0, paginas = 0;
    // The page count comes from preparing the report and the row count from the dataset the report
    // read, both taken on every one of the six runs.
    const auto porServico = bench::firstAndBestOfFive([&] {
        report::Report* r = conv->consulta();
        paginas = r->prepare().pageCount();
        linhas = conv->QNumeroExames->recordCount();
    });
    // Agreement 1 is written in because every 2024 booking was filled at agreement 1.
    mostra("agreement report of 2024 per service", linhas, paginas, porServico, "(target < 2000 ms)",
           bench::rawFetch(*bare, comValores(conv->QNumeroExames, {{"CONVENIO", "1"},
                                                                   {"DATAINICIAL", "DATE '2024-01-01'"},
                                                                   {"DATAFINAL", "DATE '2024-12-31'"}})));

    // With somenteExame checked the report switches to QExamePaciente; the raw statement uses
    // service 101, agreement 1's service with S = 1.
    conv->convenioClick();  // the services of the first agreement
    conv->somenteExame->setChecked(true);
    const auto pacientes = bench::firstAndBestOfFive([&] {
        report::Report* r = conv->consulta();
        paginas = r->prepare().pageCount();
        linhas = conv->QExamePaciente->recordCount();
    });
    mostra("patients of one service over 2024", linhas, paginas, pacientes, "",
           bench::rawFetch(*bare, comValores(conv->QExamePaciente, {{"CONVENIO", "1"},
                                                                    {"EXAME", "101"},
                                                                    {"DATAINICIAL", "DATE '2024-01-01'"},
                                                                    {"DATAFINAL", "DATE '2024-12-31'"}})));

    conv->porPaciente->setChecked(true);
    // Since 13 and 20000 share no factor, 'X27' is booked only at I = 2 + 20000k, all even, so
    // with the default 100000 bookings it has five, all in 2024 at agreement 1.
    conv->pesquisaNome->setText(QStringLiteral("X27"));
    // Runs the form's key handler as a typed key would, so the name just set is taken up before
    // the timed runs.
    conv->FormKeyPress();
    const auto paciente = bench::firstAndBestOfFive([&] {
        report::Report* r = conv->consulta();
        paginas = r->prepare().pageCount();
        linhas = conv->QPacienteExame->recordCount();
    });
    mostra("one patient's bookings over 2024", linhas, paginas, paciente, "",
           bench::rawFetch(*bare, comValores(conv->QPacienteExame, {{"PACIENTE", "'X27'"},
                                                                    {"DATAINICIAL", "DATE '2024-01-01'"},
                                                                    {"DATAFINAL", "DATE '2024-12-31'"}})));
    delete conv;

    // ----- the page "Convênio": a patient's bookings, the counts before a new one
    auto* w = new patients::TCadAss;
    w->dadosPessoais()->agendar->hide();
    w->show();
    QApplication::processEvents();
    dm.TBPacientes->open();
    // The current patient row decides whose bookings the page lists, so it is placed on 'X27'
    // before the page is made active.
    dm.TBPacientes->locate(QStringLiteral("CODIGO"), QStringLiteral("X27"));
    w->paginas()->setActivePage(patients::TCadAss::Convenio);
    // The page is reached through the pages control by the same index just made active, and cast
    // to its known type to reach its list and AuxConta.
    auto* pagina = static_cast<patients::PaginaConvenio*>(w->paginas()->page(patients::TCadAss::Convenio));
    const auto lista = bench::firstAndBestOfFive([&] {
        // Closing the bookings dataset first makes each run start from a closed dataset rather
        // than the rows of the run before.
        dm.TBPacConv->close();
        w->paginas()->loadCurrent();
        pagina->lista()->repaint();
        linhas = dm.TBPacConv->recordCount();
    });
    // No report is prepared here, so the page count shown is 0.
    mostra("page \"Convênio\", the ten newest of a patient", linhas, 0, lista, "",
           bench::rawFetch(*bare, comValores(dm.TBPacConv, {{"PACIENTE", "'X27'"}})));
    dataset::DataSet* aux = pagina->AuxConta;
    const auto contagem = bench::firstAndBestOfFive([&] {
        // The dataset is closed before its parameters are set and reopened with them, as each run
        // repeats the full count.
        aux->close();
        aux->paramByName(QStringLiteral("INICIOMES")).setValue(QDate(2024, 6, 1));
        aux->paramByName(QStringLiteral("FIMMES")).setValue(QDate(2024, 6, 30));
        aux->paramByName(QStringLiteral("PACIENTE")).setValue(QStringLiteral("X27"));
        aux->paramByName(QStringLiteral("CONVENIO")).setValue(1);
        aux->paramByName(QStringLiteral("EXAME")).setValue(101);
        aux->open();
        // The counts dataset answers with a single VALOR, so the "rows" printed for this line is
        // that value, not a row count.
        linhas = aux->fieldByName(QStringLiteral("VALOR"))->asInteger();
    });
    mostra("counts before a new booking (bookings of the month)", linhas, 0, contagem, "",
           bench::rawFetch(*bare, comValores(aux, {{"INICIOMES", "DATE '2024-06-01'"},
                                                   {"FIMMES", "DATE '2024-06-30'"},
                                                   {"PACIENTE", "'X27'"},
                                                   {"CONVENIO", "1"},
                                                   {"EXAME", "101"}})));
    delete w;

    // ----- the exam counts of a month and of a year
    auto* contagens = new patients::TContabilizaExames;
    // The same window is timed for one month and for a whole year, to show how the count grows
    // with the period.
    for (const auto& [de, ate, nome] : {std::tuple{QDate(2024, 3, 1), QDate(2024, 3, 31), "March 2024"},
                                        std::tuple{QDate(2024, 1, 1), QDate(2024, 12, 31), "2024"}}) {
        contagens->periodo.set(de, ate);
        int total = 0;
        const auto tempos = bench::firstAndBestOfFive([&] {
            report::Report* r = contagens->consulta();
            paginas = r->prepare().pageCount();
            // The total is reset inside the run, so after the six runs it holds one run's sum, not
            // six.
            total = 0;
            dataset::DataSet* q = contagens->Q;
            // The column is looked up once by name and then read by index for every row of the
            // result.
            const int c = q->fieldByName(QStringLiteral("QUANTIDADE"))->index();
            for (int i = 0; i < q->recordCount(); ++i) total += q->valueAt(i, c).toInt();
        });
        // The raw statement is written out here, calling the procedure with ISO dates such as DATE
        // '2024-03-01' to DATE '2024-03-31'.
        const QString sql = QStringLiteral("SELECT CODIGO, EXAME, QUANTIDADE FROM PROC_CONTABILIZAEXAMES(DATE '%1', DATE '%2')")
                                .arg(de.toString(Qt::ISODate), ate.toString(Qt::ISODate));
        std::printf("exam counts of %s: %d exams\n", nome, total);
        std::printf("  first %8.1f ms, best of 5 %8.1f ms   (target < 1000 ms)\n", tempos.first, tempos.second);
        const bench::RawFetch raw = bench::rawFetch(*bare, sql);
        std::printf("  raw fetch of the same rows (%d), best %8.1f ms\n", raw.rows, raw.ms);
    }
    delete contagens;

    std::printf("messages shown: %d\n", int(boxes.texts().size()));
    // Every message box text collected by the scripted messages is listed after the count, one per
    // line.
    for (const QString& t : boxes.texts()) std::printf("  %s\n", qPrintable(t));
    // The bare attachment is closed explicitly before main returns and the other locals are
    // destroyed.
    bare.reset();
    return 0;
}
