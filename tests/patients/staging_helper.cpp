// A workstation that dispenses to one patient and stages more medicines for
// the same patient, then is killed before it posts them:
//   vitaro-staging-helper <database> <user> <patient> <date> <medicine>:<quantity>... -- <medicine>:<quantity>...
// The medicines before "--" are staged and posted (the exits are committed),
// those after it only staged, all on <date> (yyyy-mm-dd) at site 1. Prints
// "separado" once the staging is
// committed and then waits to be killed.

#include "platform/firebird/Firebird.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <QThread>

#include <cstdio>

using namespace vitaro;

namespace {

// Runs a call in a transaction of its own, committed; the first column of
// its first row.
QVariant run(firebird::Attachment& att, const QString& sql, const QVariantList& params)
{
    QVariant first;
    auto tra = att.startTransaction();
    {
        auto st = att.prepare(*tra, sql);
        for (int i = 0; i < params.size(); ++i) st->setParam(i, params[i]);
        if (st->returnsRows()) {
            auto rs = st->open(*tra);
            while (rs->next()) {
                if (!first.isValid()) first = rs->valueAt(0);
            }
            rs->close();
        } else {
            st->execute(*tra);
        }
    }
    tra->commit();
    return first;
}

void stage(firebird::Attachment& att, int user, const QString& patient, const QDate& date, const QString& item)
{
    const QStringList parts = item.split(QLatin1Char(':'));
    const QVariant mensagem = run(att, QStringLiteral("SELECT MENSAGEM FROM PROC_SELECIONAMEDICAMENTOS(1, ?, ?, ?, ?, ?)"),
                                  {user, patient, date, parts.value(0).toInt(), parts.value(1).toDouble()});
    if (mensagem.toInt() == 1) throw firebird::Error(QStringLiteral("estoque insuficiente para ") + item);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "uso: vitaro-staging-helper <banco> <usuário> <paciente> <data> <med:qtd>... -- <med:qtd>...\n");
        return 2;
    }
    firebird::ConnectParams params;
    params.database = args[1];
    const int user = args[2].toInt();
    const QString patient = args[3];
    const QDate date = QDate::fromString(args[4], Qt::ISODate);
    try {
        auto att = firebird::Attachment::attach(params);
        int i = 5;
        for (; i < args.size() && args[i] != QLatin1String("--"); ++i) stage(*att, user, patient, date, args[i]);
        run(*att, QStringLiteral("SELECT * FROM PROC_SAIDADEMEDICAMENTOS(?, ?, 'ESTACAO MORTA', 1, '')"),
            {patient, user});
        for (++i; i < args.size(); ++i) stage(*att, user, patient, date, args[i]);
    } catch (const firebird::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("separado\n");
    std::fflush(stdout);
    for (;;) QThread::sleep(1);
}
