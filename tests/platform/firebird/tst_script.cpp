// Splitting of schema scripts into statements: terminators, SET TERM,
// comments and quoted text that holds terminators.

#include "platform/firebird/Script.h"

#include <QtTest>

// Data-driven test of firebird::splitScript. Each row pairs a script with the exact list of
// statements it must give, with terminators and surrounding blanks removed.
class TestScript : public QObject {
    Q_OBJECT

private slots:
    void splitScript_data();
    void splitScript();
};

void TestScript::splitScript_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");

    // The line break after the last terminator leaves only blanks, so no third, empty statement
    // appears.
    QTest::newRow("two statements") << "SELECT 1 FROM RDB$DATABASE;\nSELECT 2 FROM RDB$DATABASE;\n"
                                    << QStringList{"SELECT 1 FROM RDB$DATABASE", "SELECT 2 FROM RDB$DATABASE"};
    QTest::newRow("last without terminator") << "A;\nB" << QStringList{"A", "B"};
    // Pieces holding only blanks are dropped. ";;  ;\nA;" splits into four pieces, and only "A"
    // has text.
    QTest::newRow("empty pieces") << ";;  ;\nA;" << QStringList{"A"};
    QTest::newRow("semicolon in literal") << "INSERT INTO T VALUES ('a;b');"
                                          << QStringList{"INSERT INTO T VALUES ('a;b')"};
    // The doubled quote keeps the literal open, so the semicolon after "s" is text. The first
    // split falls after the closing parenthesis.
    QTest::newRow("doubled quote in literal") << "INSERT INTO T VALUES ('it''s; ok');X;"
                                              << QStringList{"INSERT INTO T VALUES ('it''s; ok')", "X"};
    QTest::newRow("comment marks in literal") << "SELECT '--;' , '/*;' FROM R;"
                                              << QStringList{"SELECT '--;' , '/*;' FROM R"};
    QTest::newRow("quoted identifier") << "CREATE TABLE \"A;B\" (X INTEGER);"
                                       << QStringList{"CREATE TABLE \"A;B\" (X INTEGER)"};
    // A comment before a statement stays part of it. "-- three;" after the last terminator is a
    // piece with only a comment, and gives no statement.
    QTest::newRow("line comment with semicolon") << "-- one; two\nSELECT 1 FROM R; -- three;\n"
                                                 << QStringList{"-- one; two\nSELECT 1 FROM R"};
    QTest::newRow("block comment with semicolon") << "/* a; b */ SELECT 1 /* c; */ FROM R;"
                                                  << QStringList{"/* a; b */ SELECT 1 /* c; */ FROM R"};
    QTest::newRow("comments only") << "-- nothing here;\n/* nor; here */\n" << QStringList{};
    // The open block comment runs to the end of the script and makes no statement.
    QTest::newRow("unterminated comment") << "A; /* open" << QStringList{"A"};
    // The SET TERM lines give no statements. While "^" is the terminator, the semicolon after EXIT
    // stays inside the procedure. "SET TERM ; ^" is itself ended by the terminator it replaces.
    QTest::newRow("set term") << "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END^\nSET TERM ; ^\nA;"
                              << QStringList{"CREATE PROCEDURE P AS BEGIN EXIT; END", "A"};
    QTest::newRow("set term lower case, no blank") << "set term ^;\nB AS BEGIN X; END^\nset term ;^\nA;"
                                                   << QStringList{"B AS BEGIN X; END", "A"};
    // A comment before SET TERM, on its own line or on the same line, does not stop the command
    // from being recognized.
    QTest::newRow("set term after a comment") << "-- procedures\nSET TERM ^ ;\nP AS BEGIN X; END^\n"
                                                 "/* back */ SET TERM ; ^\nA;"
                                              << QStringList{"P AS BEGIN X; END", "A"};
    // A terminator can be longer than one character; here it is "!!".
    QTest::newRow("two-character terminator") << "SET TERM !! ;\nP AS BEGIN X; END!!\nSET TERM ; !!\nA;"
                                              << QStringList{"P AS BEGIN X; END", "A"};
    QTest::newRow("terminator in literal after set term") << "SET TERM ^ ;\nP AS BEGIN Y = '^'; END^"
                                                          << QStringList{"P AS BEGIN Y = '^'; END"};
    // The client commands SET SQL DIALECT, SET NAMES and COMMIT (in any case, with or without
    // WORK) are dropped, leaving only "A".
    QTest::newRow("isql commands dropped") << "SET SQL DIALECT 3;\nSET NAMES ISO8859_1;\nCOMMIT;\nA;\ncommit work;\n"
                                           << QStringList{"A"};
    QTest::newRow("commit after a comment") << "A;\n-- save\nCOMMIT;\nB;" << QStringList{"A", "B"};
    // Only those commands are dropped: other statements that begin with SET still reach the list.
    QTest::newRow("SET statements of SQL kept") << "SET GENERATOR G TO 5;\nSET STATISTICS INDEX I;"
                                                << QStringList{"SET GENERATOR G TO 5", "SET STATISTICS INDEX I"};
    QTest::newRow("accented text") << "INSERT INTO T VALUES ('Conceição; º');"
                                   << QStringList{"INSERT INTO T VALUES ('Conceição; º')"};
}

void TestScript::splitScript()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    // The whole returned list must equal the row's, with order and count included.
    QCOMPARE(vitaro::firebird::splitScript(script), statements);
}

QTEST_GUILESS_MAIN(TestScript)
#include "tst_script.moc"
