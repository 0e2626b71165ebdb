// A change log is applied in one transaction: a workstation killed (SIGKILL)
// while it applies 2,000 cached changes leaves none of them in the database,
// and one left to finish leaves all of them.

#include "platform/firebird/Firebird.h"
#include "tests/fixtures/TestDatabase.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

using namespace vitaro;
using vitaro::test::TestDatabase;

class TstApplyKill : public QObject {
    Q_OBJECT

private slots:
    void killedInTheMiddle_data();
    void killedInTheMiddle();
};

void TstApplyKill::killedInTheMiddle_data()
{
    QTest::addColumn<bool>("kill");
    QTest::addColumn<QList<qlonglong>>("allowed");  // rows the table may hold afterwards
    QTest::newRow("left to finish") << false << QList<qlonglong>{2000};
    // Killed a few milliseconds after the database took the first 200 rows,
    // the transaction should be far from its commit: 0 is the outcome to
    // expect, 2000 the only other whole one.
    QTest::newRow("killed while applying") << true << QList<qlonglong>{0, 2000};
}

void TstApplyKill::killedInTheMiddle()
{
    QFETCH(bool, kill);
    QFETCH(QList<qlonglong>, allowed);

    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorString()));
    db.detach();  // the helper opens the file (embedded) itself

    QProcess helper;
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.start(QStringLiteral(APPLY_HELPER), {db.path(), QStringLiteral("2000")});
    QVERIFY2(helper.waitForStarted(10000), qPrintable(helper.errorString()));

    QByteArray out;
    auto waitFor = [&](const QByteArray& line) {
        QElapsedTimer t;
        t.start();
        while (!out.contains(line) && t.elapsed() < 60000 && helper.state() == QProcess::Running) {
            helper.waitForReadyRead(100);
            out += helper.readAllStandardOutput();
        }
        return out.contains(line);
    };

    if (kill) {
        // Killed once the database has taken part of the log.
        QVERIFY2(waitFor("em andamento\n"), qPrintable(QString::fromUtf8(out + helper.readAllStandardError())));
        ::kill(pid_t(helper.processId()), SIGKILL);
        QVERIFY(helper.waitForFinished(30000));
        out += helper.readAllStandardOutput();
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
        QVERIFY2(!out.contains("gravado"), "the apply ended before the kill");
    } else {
        QVERIFY(helper.waitForFinished(120000));
        out += helper.readAllStandardOutput();
        QVERIFY2(helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0,
                 qPrintable(QString::fromUtf8(out + helper.readAllStandardError())));
        QVERIFY(out.contains("gravado"));
    }

    // Opened again after the crash: all of the log or none of it.
    auto att = db.attach();
    auto tra = att->startTransaction(true);
    qlonglong count = -1, distinct = -1;
    {
        auto st = att->prepare(*tra, QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT SECAO) FROM CLASSES"));
        auto rs = st->open(*tra);
        QVERIFY(rs->next());
        count = rs->valueAt(0).toLongLong();
        distinct = rs->valueAt(1).toLongLong();
    }
    tra->commit();
    QVERIFY2(allowed.contains(count), qPrintable(QStringLiteral("%1 rows").arg(count)));
    QCOMPARE(distinct, count);
    if (kill && count != 0) qWarning("the transaction committed before the kill reached it");
}

QTEST_GUILESS_MAIN(TstApplyKill)
#include "tst_apply_kill.moc"
