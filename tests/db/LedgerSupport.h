#pragma once
// Helpers for the tests of the database's views and procedures: running SQL
// and procedure calls in their own transactions, a small common data set,
// and the checks of the stock ledger.

#include "platform/firebird/Firebird.h"
#include "tests/fixtures/TestDatabase.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

namespace vitaro::test::ledger {

// A database of its own for each test, copied from one template built from
// the schema once per test program (building it takes about a second, a
// copy a few milliseconds). The template holds the data of seedBasics().
class Database {
public:
    explicit Database(const QString& templatePath);
    ~Database();
    bool isValid() const { return m_att != nullptr; }
    const QString& errorString() const { return m_error; }
    firebird::Attachment& attachment() { return *m_att; }
    std::unique_ptr<firebird::Attachment> attach() const;

private:
    QTemporaryDir m_dir;
    firebird::ConnectParams m_params;
    std::unique_ptr<firebird::Attachment> m_att;
    QString m_error;
};

class Template {
public:
    Template();
    bool isValid() const { return m_valid; }
    const QString& errorString() const { return m_error; }
    std::unique_ptr<Database> copy() const { return std::make_unique<Database>(m_db.path()); }

private:
    TestDatabase m_db;
    bool m_valid = false;
    QString m_error;
};

using Row = QVector<QVariant>;
using Rows = QVector<Row>;

Rows query(firebird::Transaction& tra, const QString& sql, const QVector<QVariant>& params = {});
void exec(firebird::Transaction& tra, const QString& sql, const QVector<QVariant>& params = {});
// In a transaction of their own: read only for query, committed for exec.
Rows query(firebird::Attachment& att, const QString& sql, const QVector<QVariant>& params = {});
void exec(firebird::Attachment& att, const QString& sql, const QVector<QVariant>& params = {});


// The result of one call run in a transaction of its own. A call that fails
// has its transaction committed all the same, so that what a test sees
// afterwards is only what the procedure itself left behind.
struct Outcome {
    bool ok = false;
    QString error;
    Rows rows;
};
Outcome run(firebird::Attachment& att, const QString& sql, const QVector<QVariant>& params = {});
// The same inside a transaction the caller ends.
Outcome run(firebird::Transaction& tra, const QString& sql, const QVector<QVariant>& params = {});

// Watches the database through `observer` until a statement of another
// attachment is seen blocked on a record lock (the monitoring tables show it
// running and counting record waits). False when `finished` turns true first
// (the other side never waited) or nothing is seen within `timeoutMs`.
bool seenWaitingForLock(firebird::Attachment& observer, const std::atomic<bool>& finished, int timeoutMs = 30000);

// A call of another workstation that meets what the caller's open
// transaction holds: `sql` runs on an attachment of its own, in a thread of
// its own, committed when it succeeds and rolled back when it fails. Once it
// is seen through `observer` waiting for a record lock (or it returned),
// `release` runs here to end the caller's transaction; then the call is
// waited for. `waited` says whether the wait was seen.
struct BlockedCall {
    bool waited = false;
    Outcome outcome;
};
BlockedCall runBehindLock(const Database& db, firebird::Attachment& observer, const QString& sql,
                          const std::function<void()>& release);

// Posts the dispensing of the staged list of `usuario` (seleciona) to the
// patient at `unidade` on an attachment of its own and keeps its
// transaction open while `acao` runs here, until a statement of another
// attachment is seen waiting for what it holds (or acao returned); then
// commits it. Returns whether that wait was seen: `acao` met the held lots.
bool whileDispensingHolds(const TestDatabase& db, const QString& paciente, int usuario, int unidade,
                          const std::function<void()>& acao);

// A NUMERIC value (or null) in thousandths.
qint64 milli(const QVariant& v);

// Sites 1 "Posto Centro" and 2 "Posto Norte"; medicines 10 Dipirona,
// 11 Amoxicilina, 12 Paracetamol; patients P1 and P2; materials 1 Gaze and
// 2 Luva.
void seedBasics(firebird::Attachment& att);

// The procedure calls as the windows make them. The exit's or lot's own
// values that the windows pass along are passed wrong on purpose: the
// procedures must work from what they have stored.
Outcome entrada(firebird::Attachment& att, const QString& lote, const QDate& entrada, const QDate& validade,
                double quantidade, int medicamento, int unidade, const QString& nomeUnidade = {});
Outcome seleciona(firebird::Attachment& att, int unidade, int usuario, const QString& paciente, const QDate& data,
                  int medicamento, double quantidade);
Outcome saida(firebird::Attachment& att, const QString& paciente, int usuario, int unidade,
              const QString& nomeUnidade = {});
Outcome extorna(firebird::Attachment& att, qint64 sequencialSaida, const QString& motivo);
Outcome envia(firebird::Attachment& att, qint64 sequencialLote, const QString& motivo);
Outcome entMat(firebird::Attachment& att, int material, double quantidade, const QDate& data, int unidade);
Outcome requisicao(firebird::Attachment& att, int material, double quantidade, int unidade);

// The LOTES row of a lot code (0 when there is none).
qint64 lotRow(firebird::Attachment& att, const QString& lote);
// A lot row's quantity in thousandths (-1 when the row does not exist).
qint64 lotQuantity(firebird::Attachment& att, qint64 sequencial);

// Empty when every ledger invariant holds, else what is wrong:
// - for each medicine and site, and for each lot row: lots = entries -
//   exits not reversed - removals;
// - no lot below zero;
// - for each material and site: consumables stock = entries - requisitions,
//   never below zero, and the stock views agree.
QString ledgerProblems(firebird::Attachment& att);
// On the test database's own attachment (another workstation, for window
// tests).
QString ledgerProblems(TestDatabase& db);
// Empty when the stock report's final stock up to today equals the lots, at
// every site and per site, for a period starting at `from`.
QString stockReportProblems(firebird::Attachment& att, const QDate& from);

// The stock report of a period computed the first way: the three ledgers
// summed medicine by medicine, one lookup each. A CREATE OR ALTER statement
// for a procedure of `name` with the report's parameters and results, to
// compare the report with, or to give a database the report as its first
// builds had it.
QString perMedicineStockProcedure(const QString& name);

// Counts and sums of every table the stock procedures write; equal
// snapshots mean nothing was written.
QString snapshot(firebird::Attachment& att);
QString snapshot(TestDatabase& db);

}  // namespace vitaro::test::ledger
