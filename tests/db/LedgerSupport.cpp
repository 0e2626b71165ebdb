/*
 * Helpers for database tests of the medicine and material ledgers. Database copies a template file
 * into a temporary folder and attaches to the copy, and Template seeds basic rows into one. The
 * query, exec and run overloads run single statements on a transaction or an attachment, and run
 * keeps a Firebird error in an Outcome. Named wrappers call the stock procedures with fixed
 * operator arguments. ledgerProblems, stockReportProblems and snapshot return comparable text,
 * while runBehindLock and whileDispensingHolds use a second thread and the monitoring tables to
 * see one transaction wait on another's lock.
 */
#include "tests/db/LedgerSupport.h"
#include "tests/fixtures/Queries.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <thread>

namespace vitaro::test::ledger {

Database::Database(const QString& templatePath)
{
    // The copy is named vitaro.fdb inside the temporary folder. An invalid folder or a failed copy
    // sets m_error and leaves no attachment.
    m_params.database = QDir(m_dir.path()).filePath(QStringLiteral("vitaro.fdb"));
    if (!m_dir.isValid() || !QFile::copy(templatePath, m_params.database)) {
        m_error = QStringLiteral("could not copy the template database to ") + m_params.database;
        return;
    }
    try {
        // Attach errors are kept as text in m_error instead of leaving the constructor as an
        // exception.
        m_att = firebird::Attachment::attach(m_params);
    } catch (const firebird::Error& e) {
        m_error = e.message();
    }
}

Database::~Database()
{
    // Closing the attachment in the body happens before any member, the temporary folder included,
    // is destroyed, so the file is no longer attached when the folder goes.
    m_att.reset();  // the temporary folder takes the file away
}

std::unique_ptr<firebird::Attachment> Database::attach() const
{
    // Each call opens a separate attachment to the same copy, so a thread can hold its own
    // connection.
    return firebird::Attachment::attach(m_params);
}

Template::Template()
{
    if (!m_db.isValid()) {
        m_error = m_db.errorString();
        return;
    }
    try {
        // Seeds once and then detaches; m_valid is set only when both steps succeed.
        seedBasics(m_db.attachment());
        m_db.detach();
        m_valid = true;
    } catch (const firebird::Error& e) {
        m_error = e.message();
    }
}

namespace {

QString text(const QVariant& v)
{
    // Decimals are checked first and printed through their own toString. Invalid or null values
    // print as NULL.
    if (v.userType() == qMetaTypeId<system::Decimal>()) return v.value<system::Decimal>().toString();
    if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
    return v.toString();
}

QString describe(const Rows& rows)
{
    QStringList lines;
    for (const Row& r : rows) {
        QStringList cells;
        for (const QVariant& v : r) cells << text(v);
        // Cells are joined by "|" and rows by newlines, so a row (10, 1, NULL) prints as
        // "10|1|NULL".
        lines << cells.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

Rows query(firebird::Transaction& tra, const QString& sql, const QVector<QVariant>& params)
{
    return rowsIn(tra, sql, params);
}

void exec(firebird::Transaction& tra, const QString& sql, const QVector<QVariant>& params)
{
    // Runs the statement and drops any rows.
    query(tra, sql, params);
}

Rows query(firebird::Attachment& att, const QString& sql, const QVector<QVariant>& params)
{
    return selectRows(att, sql, params);
}

void exec(firebird::Attachment& att, const QString& sql, const QVector<QVariant>& params)
{
    // Uses its own transaction and commits it right away, so the change is visible to other
    // attachments once exec returns.
    auto tra = att.startTransaction();
    query(*tra, sql, params);
    tra->commit();
}

Outcome run(firebird::Transaction& tra, const QString& sql, const QVector<QVariant>& params)
{
    Outcome out;
    try {
        // ok is set only after the rows arrive. A Firebird error leaves ok false and fills error.
        out.rows = query(tra, sql, params);
        out.ok = true;
    } catch (const firebird::Error& e) {
        out.error = e.message();
    }
    return out;
}

Outcome run(firebird::Attachment& att, const QString& sql, const QVector<QVariant>& params)
{
    auto tra = att.startTransaction();
    Outcome out = run(*tra, sql, params);
    // The transaction is committed whether the statement succeeded or not.
    tra->commit();
    return out;
}

bool seenWaitingForLock(firebird::Attachment& observer, const std::atomic<bool>& finished, int timeoutMs)
{
    // Each read-only transaction takes a fresh monitoring snapshot.
    const QString waiting = QStringLiteral(
        "SELECT COUNT(*) FROM MON$STATEMENTS S "
        "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = S.MON$STAT_ID "
        "WHERE S.MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND S.MON$STATE = 1 AND R.MON$RECORD_WAITS > 0");
    // Polls every 5 ms until the other side reports finished or timeoutMs runs out.
    QDeadlineTimer deadline(timeoutMs);
    while (!finished && !deadline.hasExpired()) {
        // A running statement (state 1) of another connection that has waited on a record counts
        // as blocked. finished is read again so that a wait seen just as the other side completed
        // is not reported.
        if (query(observer, waiting)[0][0].toInt() > 0) return !finished;
        QThread::msleep(5);
    }
    // Finishing or timing out without a sighting means no wait was seen.
    return false;
}

BlockedCall runBehindLock(const Database& db, firebird::Attachment& observer, const QString& sql,
                          const std::function<void()>& release)
{
    BlockedCall call;
    std::atomic<bool> done{false};
    // The second thread opens its own attachment and commits only on success, otherwise it rolls
    // back. Any error, one from attaching included, ends up in call.outcome.
    std::thread second([&] {
        try {
            auto att = db.attach();
            auto tra = att->startTransaction();
            call.outcome = run(*tra, sql);
            if (call.outcome.ok) tra->commit();
            else tra->rollback();
        } catch (const firebird::Error& e) {
            call.outcome.ok = false;
            call.outcome.error = e.message();
        }
        // Set on every path so the polling in seenWaitingForLock can stop.
        done = true;
    });
    // The lock must still be held while this polls. release runs only afterwards, letting the
    // blocked statement go through before join.
    call.waited = seenWaitingForLock(observer, done);
    release();
    second.join();
    return call;
}

QString ledgerProblems(TestDatabase& db)
{
    return ledgerProblems(db.attachment());
}

QString snapshot(TestDatabase& db)
{
    return snapshot(db.attachment());
}

bool whileDispensingHolds(const TestDatabase& db, const QString& paciente, int usuario, int unidade,
                          const std::function<void()>& acao)
{
    // tomou marks that the dispensing call has run with its transaction still open; esperou holds
    // what the observer saw.
    std::atomic<bool> tomou{false}, terminou{false}, esperou{false};
    std::thread outra([&] {
        auto att = db.attach();
        auto tra = att->startTransaction();
        // The procedure's result is not checked. What matters is the open transaction, which keeps
        // its locks until the commit below.
        run(*tra, QStringLiteral("SELECT * FROM PROC_SAIDADEMEDICAMENTOS(?, ?, 'OUTRA ESTACAO', ?, '')"),
            {paciente, usuario, unidade});
        tomou = true;
        auto observador = db.attach();
        // Waits up to 30 seconds for acao to be seen blocked, then commits. If acao blocks, the
        // sighting returns true and the commit frees it; if acao finishes on its own, terminou
        // stops the wait with false.
        esperou = seenWaitingForLock(*observador, terminou, 30000);
        tra->commit();
    });
    while (!tomou) QThread::msleep(5);
    acao();
    terminou = true;
    outra.join();
    return esperou;
}

qint64 milli(const QVariant& v)
{
    // Returns thousandths as an integer: a Decimal is rescaled to 3 places, a double 2.5 gives
    // 2500, an integer 3 gives 3000, and null gives 0.
    if (!v.isValid() || v.isNull()) return 0;
    if (v.userType() == qMetaTypeId<system::Decimal>()) return v.value<system::Decimal>().rescaled(3).units;
    if (v.userType() == QMetaType::Double) return qRound64(v.toDouble() * 1000.0);
    return v.toLongLong() * 1000;
}

void seedBasics(firebird::Attachment& att)
{
    // All inserts share one transaction, committed at the end. Both materials start with a stock
    // of 0.
    auto tra = att.startTransaction();
    exec(*tra, QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME) VALUES (1, 'Posto Centro')"));
    exec(*tra, QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME) VALUES (2, 'Posto Norte')"));
    exec(*tra, QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (10, 'Dipirona')"));
    exec(*tra, QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (11, 'Amoxicilina')"));
    exec(*tra, QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (12, 'Paracetamol')"));
    exec(*tra, QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('P1', 'Ana Souza')"));
    exec(*tra, QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('P2', 'Bruno Lima')"));
    exec(*tra, QStringLiteral("INSERT INTO MATERIALDECONSUMO (CODIGO, NOME, ESTOQUEATUAL) VALUES (1, 'Gaze', 0)"));
    exec(*tra, QStringLiteral("INSERT INTO MATERIALDECONSUMO (CODIGO, NOME, ESTOQUEATUAL) VALUES (2, 'Luva', 0)"));
    tra->commit();
}

Outcome entrada(firebird::Attachment& att, const QString& lote, const QDate& entrada, const QDate& validade,
                double quantidade, int medicamento, int unidade, const QString& nomeUnidade)
{
    // The operator is always "Operador Teste". If the procedure refuses, the Outcome carries its
    // error text.
    return run(att,
               QStringLiteral("EXECUTE PROCEDURE PROC_ENTRADAMEDICAMENTOS(?, ?, ?, ?, ?, ?, ?, ?)"),
               {lote, entrada, validade, quantidade, medicamento, QStringLiteral("Operador Teste"), unidade,
                nomeUnidade});
}

Outcome seleciona(firebird::Attachment& att, int unidade, int usuario, const QString& paciente, const QDate& data,
                  int medicamento, double quantidade)
{
    return run(att,
               QStringLiteral("SELECT MENSAGEM, DATASAIDA, QUANTMEDICAMENTOS "
                              "FROM PROC_SELECIONAMEDICAMENTOS(?, ?, ?, ?, ?, ?)"),
               {unidade, usuario, paciente, data, medicamento, quantidade});
}

Outcome saida(firebird::Attachment& att, const QString& paciente, int usuario, int unidade, const QString& nomeUnidade)
{
    // The operator name is built from the user code, so user 3 gives "Operador 3".
    return run(att,
               QStringLiteral("SELECT NOMEMEDICAMENTO, VARLOTE, QUANTSAIDA "
                              "FROM PROC_SAIDADEMEDICAMENTOS(?, ?, ?, ?, ?)"),
               {paciente, usuario, QStringLiteral("Operador %1").arg(usuario), unidade, nomeUnidade});
}

Outcome extorna(firebird::Attachment& att, qint64 sequencialSaida, const QString& motivo)
{
    // Only the exit's sequence number and motivo vary. The sequence number is passed twice, and
    // the other arguments are fixed.
    return run(att,
               QStringLiteral("EXECUTE PROCEDURE PROC_EXTORNASAIDAMEDICAMENTOS(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {qlonglong(sequencialSaida), QStringLiteral("OUTRO"), 12, 999.0, motivo, QDate(2001, 1, 1),
                QDate(2001, 1, 1), qlonglong(sequencialSaida), 99, QStringLiteral("Outra")});
}

Outcome envia(firebird::Attachment& att, qint64 sequencialLote, const QString& motivo)
{
    return run(att,
               QStringLiteral("EXECUTE PROCEDURE PROC_ENVIALOTETROCA(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {qlonglong(sequencialLote), QDate(2001, 1, 1), 12, QStringLiteral("OUTRO"), 999.0, motivo,
                QStringLiteral("Operador Teste"), 99, QStringLiteral("Outra")});
}

Outcome entMat(firebird::Attachment& att, int material, double quantidade, const QDate& data, int unidade)
{
    return run(att, QStringLiteral("EXECUTE PROCEDURE PROC_ENTMATCONSUMO(?, ?, ?, ?, ?, ?, ?)"),
               {material, quantidade, data, 0, QStringLiteral("Operador Teste"), unidade, QString()});
}

Outcome requisicao(firebird::Attachment& att, int material, double quantidade, int unidade)
{
    return run(att, QStringLiteral("EXECUTE PROCEDURE PROC_REQUISICAO(?, ?, ?, ?, ?)"),
               {material, quantidade, QStringLiteral("Operador Teste"), unidade, QString()});
}

qint64 lotRow(firebird::Attachment& att, const QString& lote)
{
    const Rows r = query(att, QStringLiteral("SELECT SEQUENCIAL FROM LOTES WHERE LOTE = ?"), {lote});
    // 0 means no lot row has that code.
    return r.isEmpty() ? 0 : r[0][0].toLongLong();
}

qint64 lotQuantity(firebird::Attachment& att, qint64 sequencial)
{
    const Rows r = query(att, QStringLiteral("SELECT QUANTIDADE FROM LOTES WHERE SEQUENCIAL = ?"),
                         {qlonglong(sequencial)});
    // -1 means no such row; otherwise the quantity is given in thousandths through milli.
    return r.isEmpty() ? -1 : milli(r[0][0]);
}

QString ledgerProblems(firebird::Attachment& att)
{
    QStringList problems;
    auto tra = att.startTransaction(true);

    // Every movement as a signed quantity, keyed by medicine, site and lot row.
    const QString movements = QStringLiteral(
        "SELECT MEDICAMENTO M, CODIGOUNIDADE U, SEQUENCIALLOTE K, QUANTIDADE Q, CAST(0 AS NUMERIC(15,3)) L "
        "  FROM ENTRADADEMEDICAMENTOS "
        "UNION ALL SELECT MEDICAMENTO, CODIGOUNIDADE, SEQUENCIALLOTE, -QUANTIDADE, 0 "
        "  FROM SAIDADEMEDICAMENTOS WHERE COALESCE(CANCELADA, 'N') <> 'Y' "
        "UNION ALL SELECT MEDICAMENTO, CODIGOUNIDADE, SEQUENCIALLOTE, -QUANTIDADE, 0 FROM LOTESEXCLUIDOS "
        "UNION ALL SELECT MEDICAMENTO, CODIGOUNIDADE, SEQUENCIAL, 0, QUANTIDADE FROM LOTES");

    // For each medicine and site, the signed movements (entries minus uncancelled exits minus
    // removed lots) must equal the sum of current lot quantities. For example, an entry of 10 and
    // an exit of 3 need lots that add up to 7.
    Rows bad = query(*tra, QStringLiteral("SELECT M, U, SUM(Q), SUM(L) FROM (") + movements +
                               QStringLiteral(") GROUP BY M, U HAVING SUM(Q) <> SUM(L)"));
    if (!bad.isEmpty())
        problems << QStringLiteral("medicamento|unidade|razão|lotes:\n") + describe(bad);

    // The same balance for each lot row K catches a movement booked on the wrong lot even when the
    // site totals agree.
    bad = query(*tra, QStringLiteral("SELECT K, SUM(Q), SUM(L) FROM (") + movements +
                          QStringLiteral(") GROUP BY K HAVING SUM(Q) <> SUM(L)"));
    if (!bad.isEmpty()) problems << QStringLiteral("lote|razão|lote:\n") + describe(bad);

    bad = query(*tra, QStringLiteral("SELECT SEQUENCIAL, QUANTIDADE FROM LOTES WHERE QUANTIDADE < 0"));
    if (!bad.isEmpty()) problems << QStringLiteral("lotes negativos:\n") + describe(bad);

    // The flow is summed per material and site first, and each sum then
    // looked up in the views: joining every flow row to the views made the
    // engine compute their sums once per row.
    bad = query(*tra, QStringLiteral(
        "SELECT F.MATERIAL, F.CODIGOUNIDADE, F.RAZAO, V.QUANTIDADE, W.QUANTIDADE "
        "FROM (SELECT MATERIAL, CODIGOUNIDADE, SUM(ENTRADA) - SUM(SAIDA) AS RAZAO FROM FLUXOMATCONSUMO "
        "      GROUP BY MATERIAL, CODIGOUNIDADE) F "
        "LEFT JOIN ESTOQUEMATCONSUMO V ON V.MATERIAL = F.MATERIAL AND V.CODIGOUNIDADE = F.CODIGOUNIDADE "
        "LEFT JOIN ESTMATCONSUMO W ON W.CODIGO = F.MATERIAL AND W.CODIGOUNIDADE = F.CODIGOUNIDADE "
        "WHERE F.RAZAO < 0 OR F.RAZAO IS DISTINCT FROM V.QUANTIDADE OR F.RAZAO IS DISTINCT FROM W.QUANTIDADE"));
    if (!bad.isEmpty()) problems << QStringLiteral("material|unidade|razão|views:\n") + describe(bad);

    // Each view gives one row per material and site.
    bad = query(*tra, QStringLiteral(
        "SELECT 'ESTOQUEMATCONSUMO', MATERIAL, CODIGOUNIDADE, COUNT(*) FROM ESTOQUEMATCONSUMO "
        "GROUP BY MATERIAL, CODIGOUNIDADE HAVING COUNT(*) > 1 "
        "UNION ALL SELECT 'ESTMATCONSUMO', CODIGO, CODIGOUNIDADE, COUNT(*) FROM ESTMATCONSUMO "
        "GROUP BY CODIGO, CODIGOUNIDADE HAVING COUNT(*) > 1"));
    if (!bad.isEmpty()) problems << QStringLiteral("view|material|unidade|linhas:\n") + describe(bad);

    tra->commit();
    // Empty text means every check passed. Otherwise each failed check adds a heading line
    // followed by its rows.
    return problems.join(QLatin1Char('\n'));
}

QString stockReportProblems(firebird::Attachment& att, const QDate& from)
{
    QStringList problems;
    auto tra = att.startTransaction(true);
    const QDate today = QDate::currentDate();
    // Site 0 means every site, because the (? = 0 OR ...) filters then let all lots through.
    for (int site : {0, 1, 2}) {
        // A medicine is reported when the procedure's final stock differs from its current lot
        // total for the site, or when its opening, entry or exit column is NULL. The parameters
        // fill the column subquery, the procedure's from, today and site, and then the WHERE
        // subquery, in that order.
        const Rows bad = query(*tra, QStringLiteral(
            "SELECT R.CODIGO, R.ESTOQUEINICIAL, R.ENTRADA, R.SAIDA, R.ESTOQUEFINAL, "
            "       (SELECT SUM(L.QUANTIDADE) FROM LOTES L WHERE L.MEDICAMENTO = R.CODIGO "
            "          AND (? = 0 OR L.CODIGOUNIDADE = ?)) "
            "FROM PROC_CALCULAESTOQUE(?, ?, ?) R "
            "WHERE R.ESTOQUEFINAL IS DISTINCT FROM (SELECT COALESCE(SUM(L.QUANTIDADE), 0) FROM LOTES L "
            "          WHERE L.MEDICAMENTO = R.CODIGO AND (? = 0 OR L.CODIGOUNIDADE = ?)) "
            "   OR R.ESTOQUEINICIAL IS NULL OR R.ENTRADA IS NULL OR R.SAIDA IS NULL"),
            {site, site, from, today, site, site, site});
        if (!bad.isEmpty())
            problems << QStringLiteral("unidade %1, de %2: ").arg(site).arg(from.toString(Qt::ISODate)) +
                            describe(bad);
    }
    tra->commit();
    return problems.join(QLatin1Char('\n'));
}

QString snapshot(firebird::Attachment& att)
{
    // One row of counts and sums over the ledger tables, plus each medicine's ideal and minimum
    // stock with -1 for NULL. Comparing two snapshots shows whether an action changed anything.
    const Rows r = query(att, QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM LOTES), (SELECT SUM(QUANTIDADE) FROM LOTES), "
        "       (SELECT COUNT(*) FROM ENTRADADEMEDICAMENTOS), "
        "       (SELECT COUNT(*) FROM SAIDADEMEDICAMENTOS), "
        "       (SELECT COUNT(*) FROM SAIDADEMEDICAMENTOS WHERE CANCELADA = 'Y'), "
        "       (SELECT COUNT(*) FROM LOTESEXCLUIDOS), (SELECT COUNT(*) FROM SAIDASEXTORNADAS), "
        "       (SELECT COUNT(*) FROM AUXMEDICAMENTOS), (SELECT SUM(QUANTIDADE) FROM AUXMEDICAMENTOS), "
        "       (SELECT COUNT(*) FROM FLUXOMATCONSUMO), "
        "       (SELECT LIST(CODIGO || ':' || COALESCE(ESTOQUEIDEAL, -1) || ':' || COALESCE(ESTOQUEMINIMO, -1)) "
        "          FROM MEDICAMENTOS), "
        "       (SELECT COUNT(*) FROM AUXAGENDAMENTO) "
        "FROM RDB$DATABASE"));
    return describe(r);
}

QString perMedicineStockProcedure(const QString& name)
{
    // Builds procedure text under the given name that works out each medicine's stock from
    // entries, uncancelled exits and removed lots. Opening stock is the entries before the period
    // minus the exits and removals before it, and final stock is opening plus the period's entries
    // minus its exits and removals. For example, 10 in and 3 out before, plus 5 in during the
    // period, give opening 7 and final 12. Site 0 takes all sites, and a NULL period or site
    // raises ERRO_OPERACAO.
    return QStringLiteral("CREATE OR ALTER PROCEDURE ") + name + QStringLiteral(R"sql( (
    DATAINICIAL   DATE,
    DATAFINAL     DATE,
    CODIGOUNIDADE INTEGER)
RETURNS (
    CODIGO         INTEGER,
    NOME           VARCHAR(40),
    ESTOQUEINICIAL NUMERIC(15,3),
    ENTRADA        NUMERIC(15,3),
    SAIDA          NUMERIC(15,3),
    ESTOQUEFINAL   NUMERIC(15,3),
    EXCLUSAO       NUMERIC(15,3))
AS
DECLARE VARIABLE ANTES_E NUMERIC(18,3);
DECLARE VARIABLE ANTES_S NUMERIC(18,3);
DECLARE VARIABLE ANTES_X NUMERIC(18,3);
DECLARE VARIABLE NO_E NUMERIC(18,3);
DECLARE VARIABLE NO_S NUMERIC(18,3);
DECLARE VARIABLE NO_X NUMERIC(18,3);
BEGIN
    IF (DATAINICIAL IS NULL OR DATAFINAL IS NULL) THEN
        EXCEPTION ERRO_OPERACAO 'Período não informado.';
    IF (CODIGOUNIDADE IS NULL) THEN
        EXCEPTION ERRO_OPERACAO 'Unidade não informada.';

    FOR SELECT M.CODIGO, M.NOME FROM MEDICAMENTOS M ORDER BY M.CODIGO
        INTO :CODIGO, :NOME
    DO
    BEGIN
        SELECT COALESCE(SUM(IIF(E.DATA < :DATAINICIAL, E.QUANTIDADE, 0)), 0),
               COALESCE(SUM(IIF(E.DATA BETWEEN :DATAINICIAL AND :DATAFINAL, E.QUANTIDADE, 0)), 0)
        FROM ENTRADADEMEDICAMENTOS E
        WHERE E.MEDICAMENTO = :CODIGO
          AND (:CODIGOUNIDADE = 0 OR E.CODIGOUNIDADE = :CODIGOUNIDADE)
        INTO :ANTES_E, :NO_E;

        SELECT COALESCE(SUM(IIF(S.DATA < :DATAINICIAL, S.QUANTIDADE, 0)), 0),
               COALESCE(SUM(IIF(S.DATA BETWEEN :DATAINICIAL AND :DATAFINAL, S.QUANTIDADE, 0)), 0)
        FROM SAIDADEMEDICAMENTOS S
        WHERE S.MEDICAMENTO = :CODIGO
          AND (:CODIGOUNIDADE = 0 OR S.CODIGOUNIDADE = :CODIGOUNIDADE)
          AND COALESCE(S.CANCELADA, 'N') <> 'Y'
        INTO :ANTES_S, :NO_S;

        SELECT COALESCE(SUM(IIF(X.DATA < :DATAINICIAL, X.QUANTIDADE, 0)), 0),
               COALESCE(SUM(IIF(X.DATA BETWEEN :DATAINICIAL AND :DATAFINAL, X.QUANTIDADE, 0)), 0)
        FROM LOTESEXCLUIDOS X
        WHERE X.MEDICAMENTO = :CODIGO
          AND (:CODIGOUNIDADE = 0 OR X.CODIGOUNIDADE = :CODIGOUNIDADE)
        INTO :ANTES_X, :NO_X;

        ESTOQUEINICIAL = ANTES_E - ANTES_S - ANTES_X;
        ENTRADA = NO_E;
        SAIDA = NO_S;
        EXCLUSAO = NO_X;
        ESTOQUEFINAL = ESTOQUEINICIAL + ENTRADA - SAIDA - EXCLUSAO;
        SUSPEND;
    END
END
)sql");
}

}  // namespace vitaro::test::ledger
