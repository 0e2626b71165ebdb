// The birthdays of a month over a large address book: 50,000 contacts with
// every column filled, born over eighty years, one in fifty without a birth
// date. Choosing a month in the birthdays window (the month bound as a
// parameter) is timed with the list painted, beside the same statement run
// on a bare attachment and fetched whole (the raw fetch). Target: under
// 100 ms. February (with the 29th) and December are timed; the printed
// list of February is laid out for comparison.
//
//   bench_agenda [CONTACTS]   (default 50000; a temporary database is made)

#include "bench/BenchEstacao.h"
#include "bench/BenchSupport.h"
#include "platform/system/Clock.h"
#include "platform/ui/DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "agenda/FRelAniversario.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/Messages.h"
#include "platform/report/Report.h"
#include "db/Schema.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

#include <cstdio>

using namespace vitaro;
using bench::Clock;
using bench::exec;
using bench::msSince;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int total = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 50000;
    QTemporaryDir dir;
    firebird::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));

    auto t0 = Clock::now();
    {
        auto att = schema::createDatabase(params);
        exec(*att, QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE) VALUES (1, 'POSTO', 'POSTO')"));
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                       "WHILE (I <= %1) DO BEGIN "
                       "  INSERT INTO CONTATOS (CODIGO, NOME, NASCIMENTO, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, TELEFONE, "
                       "    CELULAR, EMAIL) VALUES (:I, 'CONTATO ' || :I, "
                       "    IIF(MOD(:I, 50) = 0, NULL, DATEADD(-MOD(:I * 7919, 29220) DAY TO DATE '2024-12-31')), "
                       "    'RUA ' || MOD(:I, 300) || ', ' || :I, 'BAIRRO ' || MOD(:I, 50), 'CIDADE ' || MOD(:I, 20), 'MG', "
                       "    '37' || LPAD(MOD(:I, 1000), 3, '0') || '-000', '(35)3333-' || LPAD(MOD(:I, 10000), 4, '0'), "
                       "    '(35)9999-' || LPAD(MOD(:I, 10000), 4, '0'), 'contato' || :I || '@exemplo.com.br'); "
                       "  I = I + 1; "
                       "END END")
                       .arg(total));
    }
    std::printf("filled %d contacts in %.0f ms\n", total, msSince(t0));

    ui::ScriptedMessages boxes;
    bench::Estacao estacao(params, dir.path());
    system::setFixedNow(QDateTime(QDate(2024, 7, 5), QTime(10, 0)));

    auto* janela = new agenda::TRelAniversario;
    janela->show();
    QApplication::processEvents();

    struct Mes {
        int indice;
        const char* nome;
        double first = 0, best = 0, raw = 0;
        int rows = 0, rawRows = 0;
    };
    Mes meses[] = {{1, "February"}, {11, "December"}};
    for (Mes& m : meses) {
        // July is chosen before every run, untimed, so that each run is a change.
        double melhor = 1e18, primeiro = 0;
        for (int i = 0; i < 6; ++i) {
            janela->ComboBox1->setCurrentIndex(6);
            const auto t = Clock::now();
            janela->ComboBox1->setCurrentIndex(m.indice);
            janela->DBGrid1->repaint();
            const double ms = msSince(t);
            if (i == 0) primeiro = ms;
            else melhor = std::min(melhor, ms);
        }
        m.first = primeiro;
        m.best = melhor;
        m.rows = janela->Q->recordCount();
        auto att = firebird::Attachment::attach(params);
        QString sql = janela->Q->commandText();
        sql.replace(QStringLiteral(":MES"), QString::number(m.indice + 1));
        const bench::RawFetch raw = bench::rawFetch(*att, sql);
        m.raw = raw.ms;
        m.rawRows = raw.rows;
    }

    // The printed list of February, laid out.
    janela->ComboBox1->setCurrentIndex(1);
    int paginas = 0;
    auto [relFirst, relBest] = bench::firstAndBestOfFive([&] { paginas = janela->QuickRep1->prepare().pageCount(); });

    for (const Mes& m : meses) {
        std::printf("birthdays of %-8s (%d contacts), first   %8.1f ms\n", m.nome, m.rows, m.first);
        std::printf("birthdays of %-8s, best of 5             %8.1f ms   (target < 100 ms)\n", m.nome, m.best);
        std::printf("  raw fetch of the same %d rows, best    %8.1f ms\n", m.rawRows, m.raw);
    }
    std::printf("printed list of February, %d pages: first %.1f ms, best of 5 %.1f ms\n", paginas, relFirst, relBest);
    std::printf("messages shown: %s\n", qPrintable(boxes.texts().join(QLatin1String(" | "))));
    delete janela;
    return 0;
}
