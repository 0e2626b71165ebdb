// The medicine stock and its ledger on a real database: drawing lots for a
// dispensing, reversals, removals, two workstations dispensing at once, and
// a long random sequence of movements that must keep every invariant.

#include "tests/db/LedgerSupport.h"

#include <QRandomGenerator>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace vitaro;
using namespace vitaro::test::ledger;

namespace {

// Describes one lot for the data-driven lotOrder test: its code, its quantity in whole units
// (lotQuantity later reads thousandths), its expiry and its entry date. The medicine (10) and the
// site (1) are fixed by lotOrder itself.
struct LotGiven {
    QString code;
    double quantity;
    QDate expiry;
    QDate entry;
};

using Drawn = QList<QPair<QString, qint64>>;  // lot code, thousandths

// Turns the rows of a posting into (lot code, thousandths) pairs, taken from columns 1 and 2 and
// kept in the order returned. Column 0 holds the medicine name and is dropped, so a comparison
// checks only which lots were drawn, how much, and in which order.
Drawn drawnOf(const Rows& rows)
{
    Drawn d;
    for (const Row& r : rows) d << qMakePair(r[1].toString(), milli(r[2]));
    return d;
}

}  // namespace

// QTest::addColumn and QFETCH can only carry types registered with the meta-type system, so both
// data column types need these declarations.
Q_DECLARE_METATYPE(QList<LotGiven>)
Q_DECLARE_METATYPE(Drawn)

class TestStockLedger : public QObject {
    Q_OBJECT

private:
    // Built once in initTestCase and dropped in cleanupTestCase. Each test function and each data
    // row gets its own copy of it in init.
    std::unique_ptr<Template> m_template;
    // A fresh copy for every test function and data row, so no test sees another's lots, exits or
    // staged rows.
    std::unique_ptr<Database> m_db;
    // The default attachment. Tests that need a second, independent transaction open their own
    // through m_db->attach().
    firebird::Attachment& att() { return m_db->attachment(); }

private slots:
    void initTestCase()
    {
        m_template = std::make_unique<Template>();
        // If the template fails, every later copy would fail too, so the whole run stops here with
        // its message.
        QVERIFY2(m_template->isValid(), qPrintable(m_template->errorString()));
    }
    void cleanupTestCase() { m_template.reset(); }
    void init()
    {
        // Copying the template for each test keeps row keys and quantities predictable from a
        // known empty start.
        m_db = m_template->copy();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    }
    void cleanup() { m_db.reset(); }

    // L2 and L1 are at site 1 with 3 and 2 units; L3 is at site 2 with 100 units. Staging 6 on
    // 2025-06-01 sees only the 5 units at site 1, so it answers status 1 with 5000 thousandths
    // available and stages nothing. Staging 4.5 answers 0. Posting then takes L2 whole, because
    // its expiry 2025-12-31 is earlier, and 1.5 from L1, which leaves 500, while L3 keeps 100000.
    void dispensingDrawsEarliestExpiryAtTheSite()
    {
        QVERIFY(entrada(att(), "L2", {2025, 1, 10}, {2025, 12, 31}, 3, 10, 1).ok);
        QVERIFY(entrada(att(), "L1", {2025, 1, 5}, {2026, 1, 31}, 2, 10, 1).ok);
        QVERIFY(entrada(att(), "L3", {2025, 1, 5}, {2025, 6, 30}, 100, 10, 2).ok);
        const QDate day(2025, 6, 1);

        // Arguments are site 1, user 7, patient P1, day, medicine 10 and quantity 6. Column 0 is
        // the status and column 2 is the available quantity.
        Outcome staged = seleciona(att(), 1, 7, "P1", day, 10, 6);
        QVERIFY2(staged.ok, qPrintable(staged.error));
        QCOMPARE(staged.rows.size(), 1);
        QCOMPARE(staged.rows[0][0].toInt(), 1);
        QCOMPARE(milli(staged.rows[0][2]), 5000);
        QCOMPARE(query(att(), "SELECT COUNT(*) FROM AUXMEDICAMENTOS")[0][0].toInt(), 0);

        staged = seleciona(att(), 1, 7, "P1", day, 10, 4.5);
        QVERIFY2(staged.ok, qPrintable(staged.error));
        QCOMPARE(staged.rows[0][0].toInt(), 0);

        // Posts everything user 7 staged for P1 at site 1. Each returned row names the medicine,
        // the lot and the thousandths drawn, and the staged list is emptied afterwards.
        const Outcome posted = saida(att(), "P1", 7, 1);
        QVERIFY2(posted.ok, qPrintable(posted.error));
        QCOMPARE(drawnOf(posted.rows), (Drawn{{"L2", 3000}, {"L1", 1500}}));
        QCOMPARE(posted.rows[0][0].toString(), QStringLiteral("Dipirona"));
        QCOMPARE(lotQuantity(att(), lotRow(att(), "L2")), 0);
        QCOMPARE(lotQuantity(att(), lotRow(att(), "L1")), 500);
        QCOMPARE(lotQuantity(att(), lotRow(att(), "L3")), 100000);
        QCOMPARE(query(att(), "SELECT COUNT(*) FROM AUXMEDICAMENTOS")[0][0].toInt(), 0);

        // The exit rows: the staged date, the lot they came from, the operator,
        // not reversed, and the site's name when none was given.
        const Rows exits = query(att(),
            "SELECT S.LOTE, S.SEQUENCIALLOTE, L.SEQUENCIAL, S.DATA, S.CODIGOOPERADOR, S.OPERADOR, "
            "       S.CANCELADA, S.UNIDADE, S.CODIGOUNIDADE, S.PACIENTE, S.VALIDADE, S.ENTRADA, S.HORA "
            "FROM SAIDADEMEDICAMENTOS S JOIN LOTES L ON L.LOTE = S.LOTE ORDER BY S.SEQUENCIAL");
        QCOMPARE(exits.size(), 2);
        for (const Row& e : exits) {
            // SEQUENCIALLOTE must equal the key of the lot row with the same code. Lot codes are
            // unique in this test, so the join matches exactly one lot.
            QCOMPARE(e[1], e[2]);
            QCOMPARE(e[3].toDate(), day);
            QCOMPARE(e[4].toInt(), 7);
            QCOMPARE(e[5].toString(), QStringLiteral("Operador 7"));
            QCOMPARE(e[6].toString(), QStringLiteral("N"));
            QCOMPARE(e[7].toString(), QStringLiteral("Posto Centro"));
            QCOMPARE(e[8].toInt(), 1);
            QCOMPARE(e[9].toString(), QStringLiteral("P1"));
            // The exit time is filled in even though only the date was staged.
            QVERIFY(!e[12].isNull());
        }
        // Exits are ordered by key, so the first is L2. Its expiry and entry date are copied from
        // the lot row.
        QCOMPARE(exits[0][10].toDate(), QDate(2025, 12, 31));
        QCOMPARE(exits[0][11].toDate(), QDate(2025, 1, 10));
        QCOMPARE(ledgerProblems(att()), QString());
    }

    // Each row gives the lots, the day, the quantity asked, and the expected draws in order. All
    // rows stage on 2025-06-01.
    void lotOrder_data()
    {
        QTest::addColumn<QList<LotGiven>>("lots");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<Drawn>("drawn");

        const QDate jan(2025, 1, 1);
        // A is listed second, so its lot row comes later, but its earlier entry (Feb 1 against Mar
        // 1) puts it first: 2 from A, then 1 from B.
        QTest::newRow("same expiry: earlier entry first")
            << QList<LotGiven>{{"B", 2, {2026, 1, 1}, {2025, 3, 1}}, {"A", 2, {2026, 1, 1}, {2025, 2, 1}}}
            << QDate(2025, 6, 1) << 3.0 << Drawn{{"A", 2000}, {"B", 1000}};
        // With expiry and entry tied, insertion order decides: X1 gives its 1 whole, and X2 gives
        // 0.5.
        QTest::newRow("same expiry and entry: lot row order")
            << QList<LotGiven>{{"X1", 1, {2026, 1, 1}, jan}, {"X2", 1, {2026, 1, 1}, jan}}
            << QDate(2025, 6, 1) << 1.5 << Drawn{{"X1", 1000}, {"X2", 500}};
        // Expiry is compared with the day itself: 2025-05-31 is before 2025-06-01, so OLD is
        // passed over.
        QTest::newRow("lot expired on the day is skipped")
            << QList<LotGiven>{{"OLD", 5, {2025, 5, 31}, jan}, {"NEW", 5, {2026, 1, 1}, jan}}
            << QDate(2025, 6, 1) << 2.0 << Drawn{{"NEW", 2000}};
        // An expiry equal to the day still counts as usable. The 2 units are split 1 and 1.
        QTest::newRow("lot expiring on the day is still used")
            << QList<LotGiven>{{"TODAY", 1, {2025, 6, 1}, jan}, {"LATER", 5, {2026, 1, 1}, jan}}
            << QDate(2025, 6, 1) << 2.0 << Drawn{{"TODAY", 1000}, {"LATER", 1000}};
        // The smallest step the thousandths scale allows, drawn from a lot that holds exactly that
        // much.
        QTest::newRow("a thousandth")
            << QList<LotGiven>{{"E", 0.001, {2025, 7, 1}, jan}, {"F", 3, {2025, 8, 1}, jan}}
            << QDate(2025, 6, 1) << 0.001 << Drawn{{"E", 1}};
        // The first lot is emptied exactly, and the remainder matches the second lot's whole
        // quantity: 1250 + 1250 = 2500.
        QTest::newRow("whole lot then exact remainder")
            << QList<LotGiven>{{"P", 1.25, {2025, 7, 1}, jan}, {"Q", 1.25, {2025, 8, 1}, jan}}
            << QDate(2025, 6, 1) << 2.5 << Drawn{{"P", 1250}, {"Q", 1250}};
    }

    void lotOrder()
    {
        QFETCH(QList<LotGiven>, lots);
        QFETCH(QDate, day);
        QFETCH(double, quantity);
        QFETCH(Drawn, drawn);
        // Lots are entered in list order, which fixes their row order for the tie-break rows.
        for (const LotGiven& l : lots) QVERIFY(entrada(att(), l.code, l.entry, l.expiry, l.quantity, 10, 1).ok);
        // A lot of another medicine and one at the other site never take part.
        QVERIFY(entrada(att(), "OTHERMED", {2024, 1, 1}, {2024, 12, 31}, 50, 11, 1).ok);
        QVERIFY(entrada(att(), "OTHERSITE", {2024, 1, 1}, {2024, 12, 31}, 50, 10, 2).ok);

        // Status 1 would mean a shortage with nothing staged. Every data row expects enough stock,
        // so only that status is refused.
        const Outcome staged = seleciona(att(), 1, 3, "P2", day, 10, quantity);
        QVERIFY2(staged.ok && staged.rows[0][0].toInt() != 1, qPrintable(staged.error));
        const Outcome posted = saida(att(), "P2", 3, 1);
        QVERIFY2(posted.ok, qPrintable(posted.error));
        QCOMPARE(drawnOf(posted.rows), drawn);
        QCOMPARE(ledgerProblems(att()), QString());
    }

    // AMX holds 5 units of medicine 11 and DIP holds 4 of medicine 10. User 7 stages 2 and 3 of
    // them. User 8 then takes 2 of DIP, leaving 2, so user 7's posting must fail on its 3 and
    // leave AMX at 5000 too.
    void shortStockRefusesTheWholePost()
    {
        // Two medicines staged; by the time of posting the second (in name
        // order) has been dispensed elsewhere. Nothing may be drawn, even if
        // the caller commits after the error, and the list must stay.
        QVERIFY(entrada(att(), "AMX", {2025, 1, 1}, {2027, 1, 1}, 5, 11, 1).ok);
        QVERIFY(entrada(att(), "DIP", {2025, 1, 1}, {2027, 1, 1}, 4, 10, 1).ok);
        const QDate day(2025, 6, 1);
        QCOMPARE(seleciona(att(), 1, 7, "P1", day, 11, 2).rows[0][0].toInt(), 0);
        QCOMPARE(seleciona(att(), 1, 7, "P1", day, 10, 3).rows[0][0].toInt(), 0);
        QCOMPARE(seleciona(att(), 1, 8, "P2", day, 10, 2).rows[0][0].toInt(), 0);
        QVERIFY(saida(att(), "P2", 8, 1).ok);

        // Compares the whole database, not just the lots, so any stray exit or cleared staging
        // would show.
        const QString before = snapshot(att());
        const Outcome posted = saida(att(), "P1", 7, 1);
        QVERIFY(!posted.ok);
        QVERIFY2(posted.error.contains(QStringLiteral("Quantidade insuficiente no estoque de Dipirona")),
                 qPrintable(posted.error));
        QCOMPARE(snapshot(att()), before);
        // Both of user 7's staged rows survive the refused post.
        QCOMPARE(query(att(), "SELECT COUNT(*) FROM AUXMEDICAMENTOS WHERE USUARIO = 7")[0][0].toInt(), 2);
        QCOMPARE(lotQuantity(att(), lotRow(att(), "AMX")), 5000);
        QCOMPARE(ledgerProblems(att()), QString());

        // Posting to a site where the medicine is missing is refused as well.
        exec(att(), "DELETE FROM AUXMEDICAMENTOS WHERE USUARIO = 7 AND CODIGO = 10");
        QVERIFY(!saida(att(), "P1", 7, 2).ok);
        QCOMPARE(query(att(), "SELECT COUNT(*) FROM AUXMEDICAMENTOS WHERE USUARIO = 7")[0][0].toInt(), 1);
    }

    // With nothing staged for user 7, posting succeeds with no rows and writes no exit. An empty
    // list is not an error.
    void emptyListPostsNothing()
    {
        const Outcome posted = saida(att(), "P1", 7, 1);
        QVERIFY2(posted.ok, qPrintable(posted.error));
        QVERIFY(posted.rows.isEmpty());
        QCOMPARE(query(att(), "SELECT COUNT(*) FROM SAIDADEMEDICAMENTOS")[0][0].toInt(), 0);
    }

    // The three states the original lot can be in when its exit is reversed.
    void reversalRestoresItsOwnLot_data()
    {
        QTest::addColumn<bool>("removeFirst");
        QTest::addColumn<bool>("drainFirst");
        QTest::newRow("lot still in stock") << false << false;
        QTest::newRow("lot emptied by later exits") << false << true;
        QTest::newRow("lot removed meanwhile") << true << false;
    }

    // Both K7 rows share code, expiry and site. The one entered in January (4 units) comes first,
    // so 1.5 is drawn from it, leaving 2500. Draining takes the other 2.5 and brings it to 0.
    // Removal deletes the row, and lotQuantity then answers -1.
    void reversalRestoresItsOwnLot()
    {
        QFETCH(bool, removeFirst);
        QFETCH(bool, drainFirst);
        // Two lots of the same code and expiry at the same site: the quantity
        // must go back to the row it came from, not to a look-alike.
        QVERIFY(entrada(att(), "K7", {2025, 1, 1}, {2027, 3, 1}, 4, 10, 1).ok);
        QVERIFY(entrada(att(), "K7", {2025, 2, 1}, {2027, 3, 1}, 10, 10, 1).ok);
        // The MIN and MAX keys give the January row and then the February row. The check that
        // rows[0] holds 2500 confirms which one was drawn.
        const QVector<qint64> rows = {query(att(), "SELECT MIN(SEQUENCIAL) FROM LOTES")[0][0].toLongLong(),
                                      query(att(), "SELECT MAX(SEQUENCIAL) FROM LOTES")[0][0].toLongLong()};
        const QDate day(2025, 6, 1);
        QCOMPARE(seleciona(att(), 1, 7, "P1", day, 10, 1.5).rows[0][0].toInt(), 0);
        QVERIFY(saida(att(), "P1", 7, 1).ok);
        const qint64 exit = query(att(), "SELECT MAX(SEQUENCIAL) FROM SAIDADEMEDICAMENTOS")[0][0].toLongLong();
        QCOMPARE(lotQuantity(att(), rows[0]), 2500);

        if (drainFirst) {
            QCOMPARE(seleciona(att(), 1, 8, "P2", day, 10, 2.5).rows[0][0].toInt(), 0);
            QVERIFY(saida(att(), "P2", 8, 1).ok);
            QCOMPARE(lotQuantity(att(), rows[0]), 0);
        }
        if (removeFirst) {
            QVERIFY(envia(att(), rows[0], "Avariado").ok);
            QCOMPARE(lotQuantity(att(), rows[0]), -1);
        }
        // The quantity the original row holds before the reversal: 2500 when untouched, and 0 when
        // it was drained or is gone.
        const qint64 restoredBefore = drainFirst || removeFirst ? 0 : 2500;

        const Outcome reversed = extorna(att(), exit, "Devolvido pelo paciente");
        QVERIFY2(reversed.ok, qPrintable(reversed.error));
        // Even after removal, the row is found again under its old key with 1500. The reversal
        // recreates it there, and the lookup below checks its code, dates, site and medicine.
        QCOMPARE(lotQuantity(att(), rows[0]), restoredBefore + 1500);
        // The look-alike February row must not receive any of the returned quantity.
        QCOMPARE(lotQuantity(att(), rows[1]), 10000);
        const Row lot = query(att(), "SELECT LOTE, VALIDADE, ENTRADA, CODIGOUNIDADE, UNIDADE, MEDICAMENTO "
                                     "FROM LOTES WHERE SEQUENCIAL = ?", {qlonglong(rows[0])})[0];
        QCOMPARE(lot, (Row{"K7", QDate(2027, 3, 1), QDate(2025, 1, 1), 1, "Posto Centro", 10}));

        // The reversal record is joined to its exit by the exit's key. OPERACAO holds that same
        // key.
        const Row rec = query(att(), "SELECT S.CANCELADA, X.MOTIVO, X.OPERACAO, X.QUANTIDADE, X.MEDICAMENTO, "
                                     "       X.CODIGOUNIDADE, X.LOTE "
                                     "FROM SAIDADEMEDICAMENTOS S JOIN SAIDASEXTORNADAS X "
                                     "  ON X.SEQUENCIALSAIDA = S.SEQUENCIAL WHERE S.SEQUENCIAL = ?",
                              {qlonglong(exit)})[0];
        QCOMPARE(rec[0].toString(), QStringLiteral("Y"));
        QCOMPARE(rec[1].toString(), QStringLiteral("Devolvido pelo paciente"));
        QCOMPARE(rec[2].toLongLong(), exit);
        QCOMPARE(milli(rec[3]), 1500);
        QCOMPARE(rec[4].toInt(), 10);
        QCOMPARE(rec[5].toInt(), 1);
        QCOMPARE(rec[6].toString(), QStringLiteral("K7"));
        QCOMPARE(ledgerProblems(att()), QString());

        // Reversing it again is refused and changes nothing.
        const QString before = snapshot(att());
        const Outcome again = extorna(att(), exit, "De novo");
        QVERIFY(!again.ok);
        QVERIFY2(again.error.contains(QStringLiteral("já foi extornada")), qPrintable(again.error));
        QCOMPARE(snapshot(att()), before);
        QCOMPARE(ledgerProblems(att()), QString());
    }

    // Exits written directly carry no SEQUENCIALLOTE, so the reversal must locate the lot by its
    // other fields.
    void reversalOfAnExitWithoutItsLotRow()
    {
        // An exit carried over from older data names no lot row: it goes
        // back to the lot of the same code, expiry, entry date and site, or a
        // new row is made from those.
        QVERIFY(entrada(att(), "OLD", {2024, 1, 1}, {2027, 1, 1}, 10, 10, 1).ok);
        const qint64 lot = lotRow(att(), "OLD");
        // Written in one transaction and outside the procedures. The OLD lot is lowered by 2 by
        // hand to match the first exit's quantity.
        auto tra = att().startTransaction();
        exec(*tra, "UPDATE LOTES SET QUANTIDADE = QUANTIDADE - 2 WHERE SEQUENCIAL = ?", {qlonglong(lot)});
        exec(*tra, "INSERT INTO SAIDADEMEDICAMENTOS (MEDICAMENTO, DATA, QUANTIDADE, LOTE, VALIDADE, ENTRADA, "
                   "  CODIGOUNIDADE, UNIDADE, PACIENTE) VALUES (10, '2024-02-01', 2, 'OLD', '2027-01-01', "
                   "  '2024-01-01', 1, 'Posto Centro', 'P1')");
        // The second exit names a lot GONE at site 2 that has no lot row at all.
        exec(*tra, "INSERT INTO SAIDADEMEDICAMENTOS (MEDICAMENTO, DATA, QUANTIDADE, LOTE, VALIDADE, ENTRADA, "
                   "  CODIGOUNIDADE, UNIDADE, PACIENTE) VALUES (10, '2024-02-01', 3, 'GONE', '2027-01-01', "
                   "  '2023-01-01', 2, 'Posto Norte', 'P1')");
        tra->commit();
        const Rows exits = query(att(), "SELECT SEQUENCIAL FROM SAIDADEMEDICAMENTOS ORDER BY SEQUENCIAL");

        // The reversal finds OLD by code, expiry, entry date and site, so 8 + 2 brings it back to
        // 10000.
        QVERIFY(extorna(att(), exits[0][0].toLongLong(), "Erro de digitação").ok);
        QCOMPARE(lotQuantity(att(), lot), 10000);
        QVERIFY(extorna(att(), exits[1][0].toLongLong(), "Erro de digitação").ok);
        const Rows made = query(att(), "SELECT QUANTIDADE, CODIGOUNIDADE, UNIDADE, ENTRADA FROM LOTES "
                                       "WHERE LOTE = 'GONE'");
        QCOMPARE(made.size(), 1);
        // The new row is built from the exit: 3 units stored as 3000 at scale 3, site 2 with its
        // name, and the exit's entry date.
        QCOMPARE(made[0], (Row{QVariant::fromValue(system::Decimal{3000, 3}), 2, "Posto Norte", QDate(2023, 1, 1)}));
    }

    // R1 gets 8 units at site 2 and then dispenses 3, so it holds 5 when removed. The removal
    // record must show 5000, not the 8 entered.
    void removalRecordsWhatTheLotHolds()
    {
        QVERIFY(entrada(att(), "R1", {2025, 1, 1}, {2027, 1, 1}, 8, 10, 2).ok);
        QCOMPARE(seleciona(att(), 2, 7, "P1", {2025, 6, 1}, 10, 3).rows[0][0].toInt(), 0);
        QVERIFY(saida(att(), "P1", 7, 2).ok);
        const qint64 lot = lotRow(att(), "R1");

        const Outcome removed = envia(att(), lot, "Vencido");
        QVERIFY2(removed.ok, qPrintable(removed.error));
        const Row rec = query(att(), "SELECT SEQUENCIALLOTE, QUANTIDADE, MOTIVO, MEDICAMENTO, CODIGOUNIDADE, "
                                     "       UNIDADE, LOTE, VALIDADE, ENTRADA, OPERADOR, DATA "
                                     "FROM LOTESEXCLUIDOS")[0];
        QCOMPARE(rec[0].toLongLong(), lot);
        QCOMPARE(milli(rec[1]), 5000);
        QCOMPARE(rec.mid(2), (Row{"Vencido", 10, 2, "Posto Norte", "R1", QDate(2027, 1, 1), QDate(2025, 1, 1),
                                  "Operador Teste", QDate::currentDate()}));
        // The lot row itself is deleted. The value -1 is lotQuantity's answer for a missing row.
        QCOMPARE(lotQuantity(att(), lot), -1);
        QCOMPARE(ledgerProblems(att()), QString());
        // Stock report checked as of 2025-03-01, a date before the dispensing and the removal.
        QCOMPARE(stockReportProblems(att(), {2025, 3, 1}), QString());
    }

    // Two users post two units each from one lot while the first one's
    // transaction is still open: the second waits for the lot; once the
    // first is committed it takes its units from what the first left, or
    // is refused with the shortage message when that is not enough.
    void concurrentDispensingFromTheLastLot_data()
    {
        // Units entered into the single lot LAST before both users stage 2 units each.
        QTest::addColumn<double>("stock");
        QTest::addColumn<bool>("firstCommits");
        QTest::addColumn<bool>("secondServed");
        QTest::newRow("first commits, one short: second refused") << 3.0 << true << false;
        QTest::newRow("first commits, enough for both: second served") << 4.0 << true << true;
        QTest::newRow("first rolls back: second served") << 3.0 << false << true;
    }

    // With stock 3 and the first committed, 3000 - 2000 leaves 1000, and the second is refused.
    // With stock 4, both are served and 0 remains. If the first rolls back, the second is served
    // from 3000, leaving 1000.
    void concurrentDispensingFromTheLastLot()
    {
        QFETCH(double, stock);
        QFETCH(bool, firstCommits);
        QFETCH(bool, secondServed);
        QVERIFY(entrada(att(), "LAST", {2025, 1, 1}, {2027, 1, 1}, stock, 10, 1).ok);
        const QDate day(2025, 6, 1);
        QCOMPARE(seleciona(att(), 1, 1, "P1", day, 10, 2).rows[0][0].toInt(), 0);
        QCOMPARE(seleciona(att(), 1, 2, "P2", day, 10, 2).rows[0][0].toInt(), 0);

        // A separate attachment, so the first posting's transaction stays open while att() runs
        // the second.
        auto first = m_db->attach();
        auto traFirst = first->startTransaction();
        // The first posting runs but is not committed, so the second must meet its pending change
        // to LAST.
        const Outcome a = run(*traFirst, "SELECT * FROM PROC_SAIDADEMEDICAMENTOS('P1', 1, 'Um', 1, '')");
        QVERIFY2(a.ok, qPrintable(a.error));
        QCOMPARE(a.rows.size(), 1);

        // Runs the second posting on att() and calls the lambda to end the first transaction.
        // waited reports whether the second was held up until then.
        const auto [waited, b] =
            runBehindLock(*m_db, att(), QStringLiteral("SELECT * FROM PROC_SAIDADEMEDICAMENTOS('P2', 2, 'Dois', 1, '')"), [&] {
                if (firstCommits) traFirst->commit();
                else traFirst->rollback();
            });
        // The transaction is released before the attachment it belongs to.
        traFirst.reset();
        first.reset();

        QVERIFY2(waited, "the second dispensing did not wait for the first");
        QVERIFY2(b.ok == secondServed, qPrintable(b.error));
        if (!secondServed) {
            // A real shortage, told as one; never the engine's conflict.
            QVERIFY2(b.error.contains(QStringLiteral("Quantidade insuficiente no estoque de Dipirona")), qPrintable(b.error));
            QVERIFY2(!b.error.contains(QStringLiteral("conflict")), qPrintable(b.error));
        } else {
            QCOMPARE(drawnOf(b.rows), (Drawn{{QStringLiteral("LAST"), 2000}}));
        }
        // The number of postings that actually went through, which determines both the stock left
        // and the exit count.
        const int served = int(firstCommits) + int(secondServed);
        QCOMPARE(lotQuantity(att(), lotRow(att(), "LAST")), qint64(stock * 1000) - 2000 * served);
        QCOMPARE(query(att(), "SELECT COUNT(*) FROM SAIDADEMEDICAMENTOS")[0][0].toInt(), served);
        // The staged list of a side that was not served is still there.
        QList<int> left;
        // Staged rows are removed only by a posting that succeeded, so a rolled-back or refused
        // user keeps theirs.
        for (const Row& r : query(att(), "SELECT USUARIO FROM AUXMEDICAMENTOS ORDER BY USUARIO")) left << r[0].toInt();
        QList<int> expected;
        if (!firstCommits) expected << 1;
        if (!secondServed) expected << 2;
        QCOMPARE(left, expected);
        QCOMPARE(ledgerProblems(att()), QString());
    }

    // Two workstations post 5 units each from a lot of 10 at the same
    // moment, 50 times: both are served every time and the ledger holds.
    void simultaneousDispensingsBothServedWhenTheStockCovers()
    {
        // One attachment per thread, so the two postings run in separate transactions.
        auto one = m_db->attach();
        auto two = m_db->attach();
        const QDate today = QDate::currentDate();
        int refused = 0;
        QStringList errors;
        for (int round = 0; round < 50; ++round) {
            const QString lot = QStringLiteral("R%1").arg(round);
            // Each round adds a fresh 10-unit lot of medicine 11 at site 1. Earlier lots are
            // already at 0 when both were served.
            QVERIFY(entrada(att(), lot, today, today.addYears(2), 10, 11, 1).ok);
            // Staged (told from the second round on that the patient had it
            // less than 30 days before), never short.
            for (int usuario : {1, 2}) {
                // From the second round on, status 2-like warnings are allowed. Only status 1
                // (short) fails.
                const Outcome o = seleciona(att(), 1, usuario, usuario == 1 ? "P1" : "P2", today, 11, 5);
                QVERIFY2(o.ok && o.rows[0][0].toInt() != 1, qPrintable(o.error));
            }

            // A barrier: each thread opens its transaction and then spins until both have, so both
            // postings start with open transactions at once.
            std::atomic<int> ready{0};
            auto post = [&](firebird::Attachment& a, const char* sql, Outcome& out) {
                auto tra = a.startTransaction();
                ++ready;
                while (ready < 2) std::this_thread::yield();
                out = run(*tra, QString::fromLatin1(sql));
                // Commits only what succeeded. A refused posting is rolled back so it writes
                // nothing.
                if (out.ok) tra->commit();
                else tra->rollback();
            };
            Outcome a, b;
            std::thread t1([&] { post(*one, "SELECT * FROM PROC_SAIDADEMEDICAMENTOS('P1', 1, 'Um', 1, '')", a); });
            std::thread t2([&] { post(*two, "SELECT * FROM PROC_SAIDADEMEDICAMENTOS('P2', 2, 'Dois', 1, '')", b); });
            t1.join();
            t2.join();
            // Refusals are counted rather than asserted, so all 50 rounds run and every message is
            // reported together at the end.
            for (const Outcome* o : {&a, &b}) {
                if (!o->ok) {
                    ++refused;
                    errors << o->error;
                }
            }
            // 10 - 5 - 5 leaves the round's lot empty whenever both were served.
            if (a.ok && b.ok) QCOMPARE(lotQuantity(att(), lotRow(att(), lot)), qint64(0));
        }
        QVERIFY2(refused == 0, qPrintable(errors.join(QLatin1Char('\n'))));
        const Row exits = query(att(), "SELECT COUNT(*), SUM(QUANTIDADE) FROM SAIDADEMEDICAMENTOS")[0];
        // 50 rounds of 2 give 100 exits, and 50 rounds of 10 units give 500 units, or 500000
        // thousandths.
        QCOMPARE(exits[0].toInt(), 100);
        QCOMPARE(milli(exits[1]), qint64(500000));
        QCOMPARE(query(att(), "SELECT COUNT(*) FROM AUXMEDICAMENTOS")[0][0].toInt(), 0);
        QCOMPARE(ledgerProblems(att()), QString());
    }

    // Material 1 gets 5 units at site 1. The first requisition of 4 is held open, so the second
    // request for 4 waits, then finds 1 and is refused, and the stock stays at 1000.
    void concurrentRequisitionOfTheLastUnits()
    {
        QVERIFY(entMat(att(), 1, 5, {2025, 1, 1}, 1).ok);
        auto first = m_db->attach();
        auto traFirst = first->startTransaction();
        const Outcome a = run(*traFirst, "EXECUTE PROCEDURE PROC_REQUISICAO(1, 4, 'Um', 1, '')");
        QVERIFY2(a.ok, qPrintable(a.error));

        const auto [waited, b] = runBehindLock(*m_db, att(), QStringLiteral("EXECUTE PROCEDURE PROC_REQUISICAO(1, 4, 'Dois', 1, '')"),
                                               [&] { traFirst->commit(); });
        traFirst.reset();
        first.reset();

        QVERIFY2(waited, "the second requisition did not wait for the first");
        QVERIFY(!b.ok);
        QCOMPARE(milli(query(att(), "SELECT QUANTIDADE FROM ESTOQUEMATCONSUMO WHERE MATERIAL = 1")[0][0]), 1000);
        QCOMPARE(ledgerProblems(att()), QString());
    }

    void randomMovementsKeepEveryInvariant()
    {
        // A fixed seed, so a failing step number repeats on every run.
        QRandomGenerator rng(20240305);
        const QDate today = QDate::currentDate();
        const QStringList patients = {"P1", "P2"};
        const QVector<int> medicines = {10, 11, 12};
        int succeeded = 0, refused = 0, posted = 0, reversedCount = 0, removedCount = 0;

        // Picks a random key from the first column of rows. With no rows it returns 999999 instead
        // of calling bounded(0).
        auto pick = [&](const Rows& rows) -> qint64 {
            return rows.isEmpty() ? 999999 : rows[int(rng.bounded(rows.size()))][0].toLongLong();
        };
        // Draws whole thousandths from 1 to maxUnits*1000, so quantity(8) gives anything from
        // 0.001 to 8.000.
        auto quantity = [&](int maxUnits) { return double(rng.bounded(1, maxUnits * 1000 + 1)) / 1000.0; };

        for (int step = 0; step < 1000; ++step) {
            const QString before = snapshot(att());
            // Upper bounds are exclusive: site is 1 or 2, and user is 1 to 3.
            const int site = int(rng.bounded(1, 3));
            const int user = int(rng.bounded(1, 4));
            const int med = medicines[int(rng.bounded(medicines.size()))];
            // Out of 100, the weights are 16 entries, 26 stagings, 18 postings, 10 reversals, 7
            // lot removals, 3 cancellations, 10 requisitions and 10 material entries.
            const int kind = int(rng.bounded(100));
            Outcome o;
            QString what;
            bool stagedNothing = false;

            if (kind < 16) {
                what = "entrada";
                // Entry is up to 399 days back, and expiry runs from 30 days before to 499 days
                // after it, so some lots arrive already expired.
                const QDate in = today.addDays(-int(rng.bounded(400)));
                const QDate expiry = in.addDays(int(rng.bounded(-30, 500)));
                // One entry in ten asks for 0 units.
                const double q = rng.bounded(10) == 0 ? 0.0 : quantity(40);
                // The step number in the code keeps every generated lot code distinct.
                o = entrada(att(), QStringLiteral("L%1").arg(step), in, expiry, q, med, site);
            } else if (kind < 42) {
                what = "seleção";
                // One staging in fifteen asks for -1 units.
                const double q = rng.bounded(15) == 0 ? -1.0 : quantity(12);
                o = seleciona(att(), site, user, patients[int(rng.bounded(2))],
                              today.addDays(-int(rng.bounded(60))), med, q);
                // Status 1 stages nothing, so that step is held to the same no-change rule as a
                // refusal.
                stagedNothing = o.ok && o.rows[0][0].toInt() == 1;
            } else if (kind < 60) {
                what = "saída";
                o = saida(att(), patients[int(rng.bounded(2))], user, site);
                if (o.ok && !o.rows.isEmpty()) ++posted;
            } else if (kind < 70) {
                what = "extorno";
                o = extorna(att(), pick(query(att(), "SELECT SEQUENCIAL FROM SAIDADEMEDICAMENTOS")),
                            rng.bounded(20) == 0 ? QStringLiteral("  ") : QStringLiteral("Devolução"));
                if (o.ok) ++reversedCount;
            } else if (kind < 77) {
                what = "exclusão de lote";
                o = envia(att(), pick(query(att(), "SELECT SEQUENCIAL FROM LOTES")), QStringLiteral("Vencido"));
                if (o.ok) ++removedCount;
            } else if (kind < 80) {
                what = "cancelamento da seleção";
                o = run(att(), "DELETE FROM AUXMEDICAMENTOS WHERE USUARIO = ?", {user});
            } else if (kind < 90) {
                what = "requisição";
                o = requisicao(att(), int(rng.bounded(1, 3)), quantity(8), site);
            } else {
                what = "entrada de material";
                o = entMat(att(), int(rng.bounded(1, 3)), quantity(10), today.addDays(-int(rng.bounded(90))), site);
            }

            if (o.ok) ++succeeded;
            else ++refused;
            // Any refused step, or any staging with nothing staged, must leave the database
            // exactly as it was.
            if (!o.ok || stagedNothing)
                QVERIFY2(snapshot(att()) == before,
                         qPrintable(QStringLiteral("passo %1 (%2) recusado mas gravou: %3").arg(step).arg(what, o.error)));
            // A refusal must always come with a message.
            if (!o.ok) QVERIFY2(!o.error.isEmpty(), qPrintable(what));
            // Ledger invariants are checked after every single step, so a failure names the step
            // and movement that broke them.
            const QString problems = ledgerProblems(att());
            QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("passo %1 (%2): %3").arg(step).arg(what, problems)));
            // On steps 99, 199 and so on, the stock report is checked at a random past date.
            if (step % 100 == 99) {
                const QString report = stockReportProblems(att(), today.addDays(-int(rng.bounded(400))));
                QVERIFY2(report.isEmpty(), qPrintable(QStringLiteral("passo %1: %2").arg(step).arg(report)));
            }
        }
        qInfo("%d aceitos, %d recusados; %d saídas, %d extornos, %d exclusões", succeeded, refused, posted,
              reversedCount, removedCount);
        // The sequence really exercised both sides of every rule.
        QVERIFY(posted > 40);
        QVERIFY(reversedCount > 20);
        QVERIFY(removedCount > 40);
        QVERIFY(refused > 80);
        QVERIFY(succeeded > 500);
        // A final report from a date before every date this test generates.
        QCOMPARE(stockReportProblems(att(), {2000, 1, 1}), QString());
    }
};

QTEST_GUILESS_MAIN(TestStockLedger)
#include "tst_stock_ledger.moc"
