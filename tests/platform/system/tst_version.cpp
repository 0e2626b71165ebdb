// The version record: read from files without running them, stamped into
// the built programs, and the comparison that decides an update.

#include "platform/system/Version.h"
#include "platform/system/VersionInfo.h"
#include "tests/fixtures/Files.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

using vitaro::system::FileVersion;

// Checks the version record three ways: encodeVersionRecord and readFileVersion as a pair over
// made-up files, the record stamped into a built program, and the needsUpdate rule.
// readsRecordFromFile writes each row's bytes to a temporary file and compares results through
// toString, so only presence and the four numbers matter. The reader must refuse damaged, cut,
// lower-cased or absent records and keep searching past a damaged one. FileVersion is declared as
// a metatype so it can be a QTest data column.
Q_DECLARE_METATYPE(FileVersion)

class TstVersion : public QObject {
    Q_OBJECT
private slots:
    void readsRecordFromFile_data();
    void readsRecordFromFile();
    void builtProgramCarriesProjectVersion();
    void readerAloneCarriesNoRecord();
    void needsUpdate_data();
    void needsUpdate();
};

void TstVersion::readsRecordFromFile_data()
{
    using vitaro::system::encodeVersionRecord;
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("found");
    QTest::addColumn<FileVersion>("expected");

    // 4096 filler bytes surround the record, so it has to be searched for inside a file rather
    // than read from a fixed place.
    const QByteArray junk(4096, '\x90');
    const FileVersion v1{1, 0, 0, 1};
    // 65535 is the largest value a quint16 field can hold, the type the stamped numbers are
    // compared as below.
    const FileVersion big{65535, 65534, 300, 40000};
    QTest::newRow("inside a program") << junk + encodeVersionRecord(v1) + junk << true << v1;
    QTest::newRow("largest numbers") << junk + encodeVersionRecord(big) << true << big;
    QTest::newRow("at the very start") << encodeVersionRecord(v1) << true << v1;
    QTest::newRow("no record") << junk << false << FileVersion{};
    QTest::newRow("empty file") << QByteArray() << false << FileVersion{};

    QByteArray corrupt = encodeVersionRecord(v1);
    // A record whose check no longer matches its numbers must be refused, not returned with wrong
    // numbers.
    corrupt[corrupt.size() - 3] = char(7);  // a number changed, the check not
    QTest::newRow("damaged record") << junk + corrupt + junk << false << FileVersion{};
    // After a refused record the search goes on and finds the good one later in the file.
    QTest::newRow("damaged record, then a good one")
        << junk + corrupt + junk + encodeVersionRecord(big) << true << big;
    QTest::newRow("record cut at the end of the file")
        << junk + encodeVersionRecord(v1).left(30) << false << FileVersion{};
    QTest::newRow("marker in lower case is no record")
        << junk + encodeVersionRecord(v1).toLower() << false << FileVersion{};
}

void TstVersion::readsRecordFromFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, found);
    QFETCH(FileVersion, expected);
    QTemporaryDir dir;
    const auto v = vitaro::system::readFileVersion(vitaro::test::writeFileIn(dir, QStringLiteral("prog"), content));
    // A not-found row checks only absence. A found row compares all four numbers at once through
    // toString.
    QCOMPARE(v.has_value(), found);
    if (found) QCOMPARE(v->toString(), expected.toString());
}

void TstVersion::builtProgramCarriesProjectVersion()
{
    // The build stamps the project's version (project(Vitaro VERSION a.b.c.d))
    // into the programs; it is read back without running them.
    const auto v = vitaro::system::readFileVersion(QStringLiteral(STAMPED_EXE));
    QVERIFY2(v.has_value(), STAMPED_EXE);
    QCOMPARE(v->major, quint16(VITARO_VERSION_MAJOR));
    QCOMPARE(v->minor, quint16(VITARO_VERSION_MINOR));
    QCOMPARE(v->release, quint16(VITARO_VERSION_RELEASE));
    QCOMPARE(v->build, quint16(VITARO_VERSION_BUILD));
    QCOMPARE(v->toString(), QStringLiteral(VITARO_VERSION_STRING));
    QCOMPARE(QStringLiteral(VITARO_VERSION_STRING), QStringLiteral("1.0.0.1"));
}

void TstVersion::readerAloneCarriesNoRecord()
{
    // This test program holds the reader (and its marker) but no stamped
    // record: the reader must not find its own marker.
    QVERIFY(!vitaro::system::readFileVersion(QCoreApplication::applicationFilePath()).has_value());
    // ownVersion likewise finds no record here.
    QVERIFY(!vitaro::system::ownVersion().has_value());
    // A path that does not exist, and an empty path, give no value.
    QVERIFY(!vitaro::system::readFileVersion(QStringLiteral("/nao/existe/vitaro")).has_value());
    QVERIFY(!vitaro::system::readFileVersion(QString()).has_value());
}

void TstVersion::needsUpdate_data()
{
    QTest::addColumn<FileVersion>("server");
    QTest::addColumn<FileVersion>("running");
    QTest::addColumn<bool>("update");
    QTest::newRow("same") << FileVersion{1, 0, 0, 1} << FileVersion{1, 0, 0, 1} << false;
    QTest::newRow("release only") << FileVersion{1, 0, 5, 1} << FileVersion{1, 0, 0, 1} << false;
    QTest::newRow("build") << FileVersion{1, 0, 0, 2} << FileVersion{1, 0, 0, 1} << true;
    QTest::newRow("older build") << FileVersion{1, 0, 0, 1} << FileVersion{1, 0, 0, 2} << true;
    QTest::newRow("minor") << FileVersion{1, 1, 0, 1} << FileVersion{1, 0, 0, 1} << true;
    QTest::newRow("major") << FileVersion{2, 0, 0, 1} << FileVersion{1, 0, 0, 1} << true;
    QTest::newRow("release and build") << FileVersion{1, 0, 3, 4} << FileVersion{1, 0, 0, 1} << true;
}

void TstVersion::needsUpdate()
{
    QFETCH(FileVersion, server);
    QFETCH(FileVersion, running);
    QFETCH(bool, update);
    QCOMPARE(vitaro::system::needsUpdate(server, running), update);
}

QTEST_GUILESS_MAIN(TstVersion)
#include "tst_version.moc"
