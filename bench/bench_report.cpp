// Laying out the patient list: 10,000 patients (code and name columns, page
// header with date, time and page number, summary count) read from a fresh
// database, against the raw fetch of the same rows through the Firebird API
// and the dataset's open. Writing the PDF of all pages is shown for scale.
//
//   bench_report [ROWS] [--pdf FILE]   (default 10000; target: layout < 2 s)

#include "platform/dataset/DataSet.h"
#include "bench/BenchSupport.h"
#include "platform/firebird/Firebird.h"
#include "platform/report/Paint.h"
#include "platform/report/Report.h"
#include "db/Schema.h"
#include "data/UDatacliente.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <random>

using namespace vitaro;
using bench::Clock;
using bench::msSince;

namespace {




// The raw fetch and the dataset run the same text, so both read the same rows in the same order.
const QString kSql = QStringLiteral("SELECT CODIGO, NOME, ENDERECORESIDENCIAL, BAIRRORESIDENCIAL, NASCIMENTO FROM PACIENTES ORDER BY CODIGO");

// Builds the list in four bands. The page header holds date, time, title and page number. The
// column header holds Código and Nome over a rule. The detail band holds one code and one name per
// row. The summary holds the count.
void buildList(report::Report& r, dataset::DataSet* ds)
{
    using namespace report;
    QFont bold(QStringLiteral("Arial"), 10, QFont::Bold), plain(QStringLiteral("Arial"), 10);
    QFont title(QStringLiteral("Arial"), 14, QFont::Bold);
    // The detail fields read from the same dataset the report walks, so both must be the one
    // passed in.
    r.dataSet = ds;
    Band* ph = r.addBand(BandType::PageHeader, 18);
    ph->addLabel({0, 0, 12, 5}, QStringLiteral("Data:"), bold);
    ph->addSysData({13, 0, 25, 5}, SysData::Date, {}, plain);
    ph->addLabel({0, 6, 12, 5}, QStringLiteral("Hora:"), bold);
    ph->addSysData({13, 6, 25, 5}, SysData::Time, {}, plain);
    ph->addLabel({45, 2, 100, 8}, QStringLiteral("Relatório de Pacientes"), title, Qt::AlignHCenter);
    ph->addSysData({150, 0, 40, 5}, SysData::PageNumber, QStringLiteral("Página: "), bold, Qt::AlignRight);
    Band* ch = r.addBand(BandType::ColumnHeader, 7);
    ch->addLabel({0, 1, 40, 5}, QStringLiteral("Código"), bold);
    ch->addLabel({42, 1, 100, 5}, QStringLiteral("Nome"), bold);
    ch->addLine({0, 6.5, 190, 0});
    Band* d = r.addBand(BandType::Detail, 5);
    d->addField({0, 0, 40, 5}, ds, QStringLiteral("CODIGO"), plain);
    d->addField({42, 0, 100, 5}, ds, QStringLiteral("NOME"), plain);
    Band* s = r.addBand(BandType::Summary, 10);
    s->addLabel({0, 3, 40, 5}, QStringLiteral("Total de Pacientes:"), bold);
    s->addCount({42, 3, 30, 5}, plain);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int rows = 10000;
    QString pdf;
    const QStringList args = app.arguments();
    // "--pdf" takes the next argument as the output file, and any other argument is read as the
    // row count. "5000 --pdf a.pdf" gives 5000 rows and a.pdf, while a word that is not a number
    // gives 0 rows.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--pdf") && i + 1 < args.size()) pdf = args[++i];
        else rows = args[i].toInt();
    }
    QTemporaryDir dir;
    firebird::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));
    {
        auto att = schema::createDatabase(params);
        bench::fillPatients(*att, rows, [](int i) { return QString::number(i); });
    }

    // This attachment stays open until main returns, beside the data module's own connection.
    auto att = firebird::Attachment::attach(params);
    const bench::RawFetch cru = bench::rawFetch(*att, kSql);
    const int fetched = cru.rows;
    const double raw = cru.ms;

    data::TDatacliente dm;
    dm.ConnVitaro.setParams(params);
    dm.conectar();
    auto provider = dm.criaProvider(QStringLiteral("DPSelect"));
    dataset::DataSet q;
    q.setProvider(provider.get());
    q.setCommandText(kSql);
    double open = 1e18;
    // Three closed-then-opened rounds, keeping the fastest one.
    for (int i = 0; i < 3; ++i) {
        q.close();
        const auto t0 = Clock::now();
        q.open();
        open = std::min(open, msSince(t0));
    }

    report::Report r(QStringLiteral("Relatório de Pacientes"));
    buildList(r, &q);
    double layout = 1e18;
    report::Document doc;
    // DOC keeps the document from the last of the three layouts, which is counted and written
    // below.
    for (int i = 0; i < 3; ++i) {
        const auto t0 = Clock::now();
        doc = r.prepare();
        layout = std::min(layout, msSince(t0));
    }
    size_t items = 0;
    // Items are summed over every page for the printed line.
    for (const auto& p : doc.pages) items += p.items.size();

    // Without --pdf the file is written in the temporary folder and deleted with it.
    const QString out = pdf.isEmpty() ? dir.filePath(QStringLiteral("lista.pdf")) : pdf;
    const auto t1 = Clock::now();
    report::writePdf(doc, out);
    const double write = msSince(t1);

    std::printf("rows                        %d (dataset %d)\n", fetched, q.recordCount());
    std::printf("raw fetch (Firebird API)    %8.1f ms\n", raw);
    std::printf("dataset open                %8.1f ms\n", open);
    std::printf("layout                      %8.1f ms   (%d pages, %zu items; target < 2000 ms)\n", layout,
                doc.pageCount(), items);
    std::printf("PDF of every page           %8.1f ms   %s\n", write, pdf.isEmpty() ? "" : qPrintable(out));
    // Exit status 1 when the best layout reaches 2000 ms or more.
    return layout < 2000 ? 0 : 1;
}
