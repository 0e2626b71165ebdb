// The workstation's configuration file: names matched without regard to
// case, defaults for missing and non-integer values, "1"/"0" booleans, and
// writes that keep every other line of the file.

#include "platform/system/IniFile.h"
#include "tests/fixtures/Files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using vitaro::system::IniFile;

namespace {

// Every file is named Vitaro.ini in the given directory; the returned path is what the IniFile
// under check then opens.
QString writeFile(const QTemporaryDir& dir, const QByteArray& text)
{
    return vitaro::test::writeFileIn(dir, QStringLiteral("Vitaro.ini"), text);
}

// Reads raw bytes, so comparisons see the exact lines and line endings the writer left.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace

// Each _data slot supplies rows to the slot of the same name. Every row builds its own file in a
// fresh QTemporaryDir, which is removed when the row ends.
class TstIniFile : public QObject {
    Q_OBJECT
private slots:
    void readsWithoutRegardToCase_data();
    void readsWithoutRegardToCase();
    void integers_data();
    void integers();
    void booleans_data();
    void booleans();
    void missingFileGivesDefaultsAndWritesNothing();
    void writesKeepOtherLinesAndMatchExistingKeys();
    void booleansAreWrittenAsOneAndZero();
    void fileWithSecretIsOwnerOnly_data();
    void fileWithSecretIsOwnerOnly();
    void lineBreaksAreRefused_data();
    void lineBreaksAreRefused();
};

// These rows read the file written below. Section and key match in any case, and a value keeps its
// own case. Only the first = splits key from value (the URL holds another one), and blanks around
// = are dropped.
void TstIniFile::readsWithoutRegardToCase_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("as written") << "Vitaro" << "BasedeDados" << "srv:/dados/vitaro.fdb";
    QTest::newRow("upper section, lower key") << "VITARO" << "basededados" << "srv:/dados/vitaro.fdb";
    QTest::newRow("mixed") << "vItArO" << "BASEDEDADOS" << "srv:/dados/vitaro.fdb";
    QTest::newRow("value keeps its case") << "vitaro" << "acesso" << "Local";
    QTest::newRow("value with =") << "Vitaro" << "URL" << "http://srv/soap?a=1";
    // Cor exists only under [Outra], so reading it from Vitaro gives the default, not azul.
    QTest::newRow("other section not mixed in") << "Vitaro" << "Cor" << "padrao";
    QTest::newRow("key of another section") << "Outra" << "Acesso" << "remoto";
    QTest::newRow("missing key gives default") << "Vitaro" << "Nada" << "padrao";
    QTest::newRow("missing section gives default") << "Nenhuma" << "Acesso" << "padrao";
}

void TstIniFile::readsWithoutRegardToCase()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // The reader has to get past the CRLF line ends, the leading ; line and the blank line, and
    // still reach the keys under [Outra].
    const QString path = writeFile(dir,
                                   "; configurado na instalacao\r\n"
                                   "[vitaro]\r\n"
                                   "basededados = srv:/dados/vitaro.fdb\r\n"
                                   "ACESSO=Local\r\n"
                                   "Url=http://srv/soap?a=1\r\n"
                                   "\r\n"
                                   "[Outra]\r\n"
                                   "Acesso=remoto\r\n"
                                   "Cor=azul\r\n");
    const IniFile ini(path);
    QVERIFY(ini.exists());
    QCOMPARE(ini.readString(section, key, QStringLiteral("padrao")), expected);
}

// Only a whole integer after trimming counts. 1a, 1.5 and an empty value fall back to the default
// 99, as does a key that isn't there.
void TstIniFile::integers_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");
    QTest::newRow("number") << QByteArray("Unidade=7") << 7;
    QTest::newRow("blanks around") << QByteArray("Unidade =  12 ") << 12;
    QTest::newRow("negative") << QByteArray("Unidade=-3") << -3;
    QTest::newRow("letters") << QByteArray("Unidade=abc") << 99;
    QTest::newRow("number then letters") << QByteArray("Unidade=1a") << 99;
    QTest::newRow("empty") << QByteArray("Unidade=") << 99;
    QTest::newRow("decimal") << QByteArray("Unidade=1.5") << 99;
    QTest::newRow("missing") << QByteArray("Outra=1") << 99;
}

void TstIniFile::integers()
{
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    QTemporaryDir dir;
    // Each row becomes one line under [Vitaro].
    const IniFile ini(writeFile(dir, "[Vitaro]\n" + line + "\n"));
    QCOMPARE(ini.readInteger(QStringLiteral("Vitaro"), QStringLiteral("Unidade"), 99), expected);
}

// Any integer other than 0 reads as true. Text such as sim or nao gives back the caller's default,
// whichever way it points. The empty row leaves [Vitaro] with no keys.
void TstIniFile::booleans_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");
    QTest::newRow("1") << QByteArray("ImprimeMedicamento=1") << false << true;
    QTest::newRow("0") << QByteArray("ImprimeMedicamento=0") << true << false;
    QTest::newRow("other number is true") << QByteArray("ImprimeMedicamento=2") << false << true;
    QTest::newRow("text gives default (false)") << QByteArray("ImprimeMedicamento=sim") << false << false;
    QTest::newRow("text gives default (true)") << QByteArray("ImprimeMedicamento=nao") << true << true;
    QTest::newRow("missing gives default") << QByteArray("") << true << true;
}

void TstIniFile::booleans()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, def);
    QFETCH(bool, expected);
    QTemporaryDir dir;
    const IniFile ini(writeFile(dir, "[Vitaro]\n" + line + "\n"));
    // Section and key are asked in lower case, while the file spells them Vitaro and
    // ImprimeMedicamento.
    QCOMPARE(ini.readBool(QStringLiteral("vitaro"), QStringLiteral("imprimemedicamento"), def), expected);
}

// With no file at the path, reads return defaults and hasKey is false, and neither opening nor
// reading creates the file.
void TstIniFile::missingFileGivesDefaultsAndWritesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vitaro.ini"));
    const IniFile ini(path);
    QVERIFY(!ini.exists());
    QCOMPARE(ini.readString(QStringLiteral("Vitaro"), QStringLiteral("Acesso"), QStringLiteral("local")),
             QStringLiteral("local"));
    QCOMPARE(ini.readInteger(QStringLiteral("Vitaro"), QStringLiteral("Unidade"), 0), 0);
    QVERIFY(!ini.hasKey(QStringLiteral("Vitaro"), QStringLiteral("Unidade")));
    QVERIFY(!QFile::exists(path));
}

// TAMANHOFONTE is rewritten in place under the caller's spelling. Unidade is added at the end of
// [VITARO], before the blank line. The comment, the header's case and the key of the same name
// under [Outra] stay as they were.
void TstIniFile::writesKeepOtherLinesAndMatchExistingKeys()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir,
                                   "; comentario\n"
                                   "[VITARO]\n"
                                   "acesso=local\n"
                                   "TAMANHOFONTE=9\n"
                                   "\n"
                                   "[Outra]\n"
                                   "TamanhoFonte=3\n");
    IniFile ini(path);
    QVERIFY(ini.writeInteger(QStringLiteral("Vitaro"), QStringLiteral("TamanhoFonte"), 14));
    QVERIFY(ini.writeString(QStringLiteral("Vitaro"), QStringLiteral("Unidade"), QStringLiteral("2")));
    QCOMPARE(readFile(path), QByteArray("; comentario\n"
                                        "[VITARO]\n"
                                        "acesso=local\n"
                                        "TamanhoFonte=14\n"
                                        "Unidade=2\n"
                                        "\n"
                                        "[Outra]\n"
                                        "TamanhoFonte=3\n"));
    // A fresh IniFile reads what is on disk, not what the writing object holds.
    const IniFile again(path);
    QCOMPARE(again.readInteger(QStringLiteral("vitaro"), QStringLiteral("tamanhofonte"), 8), 14);
    QCOMPARE(again.readInteger(QStringLiteral("outra"), QStringLiteral("tamanhofonte"), 8), 3);
}

// The first write creates the file with its section. The second replaces that line rather than
// adding another.
void TstIniFile::booleansAreWrittenAsOneAndZero()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vitaro.ini"));
    IniFile ini(path);
    QVERIFY(ini.writeBool(QStringLiteral("Vitaro"), QStringLiteral("ImprimeMedicamento"), true));
    QCOMPARE(readFile(path), QByteArray("[Vitaro]\nImprimeMedicamento=1\n"));
    QVERIFY(ini.writeBool(QStringLiteral("Vitaro"), QStringLiteral("ImprimeMedicamento"), false));
    QCOMPARE(readFile(path), QByteArray("[Vitaro]\nImprimeMedicamento=0\n"));
    QCOMPARE(IniFile(path).readBool(QStringLiteral("Vitaro"), QStringLiteral("ImprimeMedicamento"), true), false);
}

namespace {
// Returns the permission bits, with setuid, setgid and sticky kept by 07777, or -1 when stat
// fails, which matches neither expected mode.
int modeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
}  // namespace

// A file that holds a password or a key ends up 0600 whatever it was before
// and whichever write put the secret in; a file without one keeps the mode
// it had (0644 here) or the usual one for a new file.
void TstIniFile::fileWithSecretIsOwnerOnly_data()
{
    QTest::addColumn<QByteArray>("before");  // empty: no file yet
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("secret");
    QTest::newRow("new file, database password") << QByteArray() << "Vitaro" << "SenhaBanco" << "masterkey" << true;
    QTest::newRow("new file, second password") << QByteArray() << "Vitaro" << "senhabanco2" << "x" << true;
    QTest::newRow("new file, server key") << QByteArray() << "Vitaro" << "ChaveServidor" << "abc" << true;
    QTest::newRow("application server's key") << QByteArray() << "Servidor" << "Chave" << "abc" << true;
    QTest::newRow("new file, no secret") << QByteArray() << "Vitaro" << "Unidade" << "1" << false;
    // An empty password counts as no secret, so the new file keeps 0644.
    QTest::newRow("empty password is no secret") << QByteArray() << "Vitaro" << "SenhaBanco" << "" << false;
    // The write touches an unrelated key, yet the password already in the file is enough for 0600;
    // the next row shows that a secret in any section counts.
    QTest::newRow("other key, secret already there")
        << QByteArray("[Vitaro]\nSenhaBanco=masterkey\n") << "Vitaro" << "TamanhoFonte" << "9" << true;
    QTest::newRow("secret in another section")
        << QByteArray("[Servidor]\nChave=abc\n") << "Vitaro" << "Unidade" << "1" << true;
    QTest::newRow("existing file, no secret") << QByteArray("[Vitaro]\nUnidade=1\n") << "Vitaro" << "Acesso"
                                              << "local" << false;
}

void TstIniFile::fileWithSecretIsOwnerOnly()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, secret);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vitaro.ini"));
    // The file is set to 0644 first, so a mode of 0600 afterwards can only come from the write.
    if (!before.isEmpty()) {
        writeFile(dir, before);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    }
    // With mask 022, a file created with the usual 0666 comes out 0644. The old mask goes back
    // right after the write because umask applies to the whole process.
    const mode_t mask = ::umask(022);  // the usual mask, whatever the test runs under
    IniFile ini(path);
    const bool written = ini.writeString(section, key, value);
    ::umask(mask);
    QVERIFY(written);
    // The value must read back through a new IniFile before the mode is judged.
    QCOMPARE(IniFile(path).readString(section, key), value);
    QCOMPARE(modeOf(path), secret ? 0600 : 0644);
    // holdsSecret, read from the written file, must agree with the mode the write chose.
    QCOMPARE(IniFile(path).holdsSecret(), secret);
}

// A line break would end the value and make its rest a line of its own, a
// key the writer never meant ("1\nSenhaBanco=..."): refused, file unchanged.
void TstIniFile::lineBreaksAreRefused_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // CR alone, LF alone and CRLF are each refused, in the key and the section as well as in the
    // value.
    QTest::newRow("LF in value") << "Vitaro" << "BasedeDados" << "/a.fdb\nAcesso=remoto";
    QTest::newRow("CR in value") << "Vitaro" << "BasedeDados" << "/a.fdb\rAcesso=remoto";
    QTest::newRow("CRLF at the end") << "Vitaro" << "Unidade" << "1\r\n";
    QTest::newRow("LF in key") << "Vitaro" << "Unidade\nAcesso" << "1";
    QTest::newRow("LF in section") << "Vitaro]\n[Outra" << "Unidade" << "1";
}

void TstIniFile::lineBreaksAreRefused()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QTemporaryDir dir;
    // Known bytes to compare against after the refused write, so no part of that write may reach
    // the file.
    const QByteArray original("[Vitaro]\nUnidade=4\n");
    const QString path = writeFile(dir, original);
    IniFile ini(path);
    // The refusal shows as false from writeString.
    QVERIFY(!ini.writeString(section, key, value));
    QCOMPARE(readFile(path), original);
}

QTEST_GUILESS_MAIN(TstIniFile)
#include "tst_inifile.moc"
