/*
 * Shared benchmark helpers: a millisecond timer, one-statement execution, a patient register
 * filled from a fixed seed, and a direct fetch timed the same way each run. fillPatients prepares
 * one insert and runs it per row inside one transaction. fetchOnce walks every row and column to
 * count rows and bytes, and rawFetch repeats it to keep the fastest run.
 */
#include "bench/BenchSupport.h"

#include <random>

namespace vitaro::bench {

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void exec(firebird::Attachment& att, const QString& sql)
{
    auto tra = att.startTransaction();
    att.executeImmediate(*tra, sql, {});
    tra->commit();
}

namespace {
const char* kNames[] = {"MARIA", "JOSÉ", "ANTÔNIO", "FRANCISCA", "JOÃO", "ANA", "LUIZ", "PAULO", "CARLOS", "MANOEL"};
const char* kSurnames[] = {"DA SILVA", "DOS SANTOS", "PEREIRA", "ALVES", "FERREIRA", "GONÇALVES", "RODRIGUES", "LIMA"};
}  // namespace

void fillPatients(firebird::Attachment& att, int rows, const std::function<QString(int)>& code, bool withApostrophes)
{
    // The fixed seed and the fixed order of rng() calls in each row give identical data every run;
    // adding or reordering a draw shifts every later value.
    std::mt19937 rng(42);
    auto tra = att.startTransaction();
    auto st = att.prepare(*tra, QStringLiteral(
        "INSERT INTO PACIENTES (CODIGO, NOME, NASCIMENTO, ENDERECORESIDENCIAL, BAIRRORESIDENCIAL, CIDADERESIDENCIAL, "
        "ESTADORESIDENCIAL, CEPRESIDENCIAL, TELEFONERESIDENCIAL, CIC, RG, MICROAREA, FAMILIA, PESSOA, COR, SEXO, "
        "RESPMUDANCA, DATAMUDANCA, HORAMUDANCA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= rows; ++i) {
        QString name = QString::fromUtf8(kNames[rng() % 10]) + QLatin1Char(' ') +
                       QString::fromUtf8(kSurnames[rng() % 8]) + QLatin1Char(' ') + QString::fromUtf8(kSurnames[rng() % 8]);
        // The name draws are made before this replacement, so withApostrophes leaves the random
        // sequence unchanged; with 2500 rows, rows 1000 and 2000 get the apostrophe name.
        if (withApostrophes && i % 1000 == 0) name = QStringLiteral("PEDRO O'BRIEN %1").arg(i);
        st->setParam(0, code(i));
        st->setParam(1, name);
        st->setParam(2, QDate(1930, 1, 1).addDays(int(rng() % 30000)));
        st->setParam(3, QStringLiteral("RUA %1, %2").arg(QString::fromUtf8(kSurnames[rng() % 8])).arg(rng() % 2000));
        st->setParam(4, QStringLiteral("CENTRO"));
        st->setParam(5, QStringLiteral("SÃO JOSÉ DO NORTE"));
        st->setParam(6, QStringLiteral("RS"));
        st->setParam(7, QStringLiteral("96225-000"));
        st->setParam(8, QStringLiteral("(53)3238-%1").arg(rng() % 10000, 4, 10, QLatin1Char('0')));
        st->setParam(9, QStringLiteral("123.456.789-%1").arg(rng() % 100, 2, 10, QLatin1Char('0')));
        st->setParam(10, QString::number(1000000 + rng() % 9000000));
        st->setParam(11, int(rng() % 20));
        st->setParam(12, int(rng() % 500));
        st->setParam(13, int(rng() % 8));
        st->setParam(14, QStringLiteral("PARDA"));
        st->setParam(15, (rng() & 1) ? QStringLiteral("FEMININO") : QStringLiteral("MASCULINO"));
        st->setParam(16, QStringLiteral("ADMINISTRADOR"));
        st->setParam(17, QDate(2026, 1, 1));
        st->setParam(18, QTime(8, 30));
        st->execute(*tra);
    }
    st.reset();
    tra->commit();
}

RawFetch fetchOnce(firebird::Attachment& att, const QString& sql)
{
    RawFetch r{0, 0, 0};
    const auto t0 = Clock::now();
    auto tra = att.startTransaction(true);
    auto st = att.prepare(*tra, sql);
    auto rs = st->open(*tra);
    const auto& cols = rs->columns();
    while (rs->next()) {
        ++r.rows;
        for (int c = 0; c < cols.size(); ++c) {
            if (rs->isNull(c)) continue;
            // A text column counts the bytes actually stored, so a VARCHAR holding "RS" adds 2;
            // any other type adds its declared length.
            if (cols[c].type == firebird::SqlType::VarChar || cols[c].type == firebird::SqlType::Char) {
                unsigned len = 0;
                rs->rawAt(c, &len);
                r.bytes += len;
            } else {
                r.bytes += cols[c].length;
            }
        }
    }
    rs->close();
    tra->commit();
    // The time covers starting the transaction, preparing, fetching and committing.
    r.ms = msSince(t0);
    return r;
}

RawFetch rawFetch(firebird::Attachment& att, const QString& sql)
{
    RawFetch best = fetchOnce(att, sql);
    // The first run only warms the cache; setting its time to 1e18 lets any of the next seven
    // replace it, so rows and bytes come from the fastest run.
    best.ms = 1e18;
    for (int i = 0; i < 7; ++i) {
        const RawFetch r = fetchOnce(att, sql);
        if (r.ms < best.ms) best = r;
    }
    return best;
}

}  // namespace vitaro::bench
