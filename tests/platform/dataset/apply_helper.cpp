// A workstation applying a long change log, for the test that kills it in the
// middle: vitaro-apply-helper <database> <changes>
//
// Appends <changes> rows to CLASSES in a cached dataset, then applies the
// log at once. Prints "aplicando" before the apply, "em andamento" once the
// database has taken a tenth of the rows (seen from a second attachment
// through the monitoring tables), and "gravado" when the apply returned.

#include "platform/dataset/DataSet.h"
#include "platform/firebird/Firebird.h"
#include "platform/dataset/Provider.h"
#include "tests/fixtures/Queries.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace vitaro;

namespace {

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Rows the other attachments inserted so far, committed or not.
qlonglong insertsElsewhere(firebird::Attachment& att)
{
    return test::selectValue(att, QStringLiteral("SELECT COALESCE(SUM(R.MON$RECORD_INSERTS), 0) FROM MON$ATTACHMENTS A "
                                                 "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID "
                                                 "WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION"))
        .toLongLong();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "uso: vitaro-apply-helper <banco> <alterações>\n");
        return 2;
    }
    firebird::ConnectParams params;
    params.database = args[1];
    const int changes = args[2].toInt();

    try {
        dataset::Connection conn;
        conn.setParams(params);
        dataset::LocalProvider provider(QStringLiteral("DPClasses"), &conn, QStringLiteral("CLASSES"));
        dataset::DataSet ds(nullptr, QStringLiteral("TBClasses"));
        ds.setProvider(&provider);
        ds.setCommandText(QStringLiteral("SELECT * FROM CLASSES WHERE CODIGO = 0"));
        ds.fieldSettings(QStringLiteral("CODIGO")).inWhere = true;
        ds.open();
        for (int i = 1; i <= changes; ++i) {
            ds.append();
            ds.fieldByName(QStringLiteral("CODIGO"))->setValue(i);
            ds.fieldByName(QStringLiteral("SECAO"))->setValue(QStringLiteral("Seção %1").arg(i));
            ds.post();
        }

        std::atomic<bool> done{false};
        std::thread watcher([&] {
            try {
                auto att = firebird::Attachment::attach(params);
                while (!done && insertsElsewhere(*att) < changes / 10) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (!done) say("em andamento");
                att->detach();
            } catch (const firebird::Error& e) {
                std::fprintf(stderr, "%s\n", e.what());
            }
        });
        say("aplicando");
        const int errors = ds.applyUpdates(0);
        done = true;
        say("gravado");
        watcher.join();
        return errors == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
