// Staff passwords: hashes, the ten-character rule and values carried over
// in plain text.

#include "core/Senha.h"

#include <QtTest>

using namespace vitaro::core;

// Checks the password helpers in senha. gera turns a password into a salted hash, ehHash tells a
// hash from plain text, confere matches a typed password against either kind of stored value, and
// precisaRegerar flags stored values that are not hashes yet. The data-driven confere rows build
// their hashes at run time from a "#hash:" marker, so the table holds no fixed hash.
class TstSenha : public QObject {
    Q_OBJECT

private slots:
    void hashIsSaltedAndNeverHoldsThePassword()
    {
        const QString a = senha::gera(QStringLiteral("Zé-1234"));
        const QString b = senha::gera(QStringLiteral("Zé-1234"));
        // Each call salts anew, so the same password gives two different stored values, and both
        // must still verify below.
        QVERIFY(a != b);
        QVERIFY(senha::ehHash(a));
        QVERIFY(!a.contains(QLatin1String("1234")));
        QVERIFY(a.size() <= 128);  // fits FUNCIONARIOS.SENHA
        QVERIFY(senha::confere(a, QStringLiteral("Zé-1234")));
        QVERIFY(senha::confere(b, QStringLiteral("Zé-1234")));
        QVERIFY(!senha::precisaRegerar(a));
    }

    void confere_data()
    {
        QTest::addColumn<QString>("stored");  // "#hash:x": the hash of x as set
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("match");
        QTest::newRow("hash, same") << "#hash:abc" << "abc" << true;
        QTest::newRow("hash, case") << "#hash:abc" << "ABC" << false;
        QTest::newRow("hash, trailing blank") << "#hash:abc" << "abc " << false;
        QTest::newRow("hash of empty, empty") << "#hash:" << "" << true;
        QTest::newRow("hash of empty, blank") << "#hash:" << " " << false;
        // A hash made from twelve characters accepts only their first ten. Typing all twelve, or
        // eleven, fails, so confere does not cut the typed value down before comparing.
        QTest::newRow("set 12, typed 12") << "#hash:123456789012" << "123456789012" << false;
        QTest::newRow("set 12, typed 10") << "#hash:123456789012" << "1234567890" << true;
        QTest::newRow("set 12, typed 11") << "#hash:123456789012" << "12345678901" << false;
        QTest::newRow("plain, same") << "abc" << "abc" << true;
        QTest::newRow("plain, case") << "abc" << "Abc" << false;
        QTest::newRow("plain empty, empty") << "" << "" << true;
        QTest::newRow("plain 10, typed 11") << "1234567890" << "12345678901" << false;
        // A plain value that merely begins like a hash is still compared as plain text.
        QTest::newRow("plain looks like a hash prefix") << "$argon2id$" << "$argon2id$" << true;
    }

    void confere()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, match);
        // mid(6) drops the six characters of "#hash:", so "#hash:" alone hashes the empty
        // password.
        if (stored.startsWith(QLatin1String("#hash:"))) stored = senha::gera(stored.mid(6));
        QCOMPARE(senha::confere(stored, typed), match);
    }

    void plainTextNeedsReplacing()
    {
        QVERIFY(senha::precisaRegerar(QString()));
        QVERIFY(senha::precisaRegerar(QStringLiteral("abc")));
        QVERIFY(!senha::ehHash(QStringLiteral("abc")));
    }
};

QTEST_APPLESS_MAIN(TstSenha)
#include "tst_senha.moc"
