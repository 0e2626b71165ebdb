// Starting other programs from a command line, the recording seam, and the
// single-instance socket.

#include "platform/system/Launcher.h"
#include "platform/system/Signals.h"
#include "platform/system/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace vitaro::system;

// Checks the program-launching helpers, the launcher recording seam and the single-instance socket
// using real child processes and sockets. splitCommandLine is checked as pure string splitting,
// including an unquoted program path with blanks that exists on disk. startProgram, openFile and
// sendMail run /bin/sh, or executable scripts written into a temporary folder that is put first on
// PATH. Those scripts write what they received and their own /proc status to files, which the
// tests poll for. While a RecordingLauncher lives, requests land in its commands and urls lists
// and nothing is started. SingleInstance pairs share a name made unique by this process's id.
class TstLauncher : public QObject {
    Q_OBJECT
private slots:
    void splitsCommandLines_data();
    void splitsCommandLines();
    void unquotedProgramWithBlanks();
    void startsARealProgram();
    void startedProgramsHaveDefaultSignals();
    void recorderKeepsRequestsAndStartsNothing();
    void mailtoLinksAreEncoded_data();
    void mailtoLinksAreEncoded();
    void mailWithoutAMailProgramFails();
    void secondCopyFindsTheFirst();
    void staleSocketIsReplaced();
};

// Each row pairs a command line with the exact argument list expected. Double quotes group blanks
// and are removed, and a run of blanks between arguments counts once. A "" pair yields an empty
// argument in its place instead of being dropped. Backslash-escaped quotes inside a quoted
// argument become literal quotes. A line of only blanks yields no arguments at all.
void TstLauncher::splitsCommandLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("parts");
    // The updater row has program, then three quoted paths; one path holds a blank and two blanks
    // come before the third, yet the split must give exactly four parts.
    QTest::newRow("hand-off to the updater")
        << QStringLiteral("/opt/vitaro/RenovaTerminal.exe \"/srv/Vitaro Novo/vitaro\"  \"/opt/vitaro/vitaro\" "
                          "\"/opt/vitaro/Vitaro.ini\"")
        << QStringList{QStringLiteral("/opt/vitaro/RenovaTerminal.exe"), QStringLiteral("/srv/Vitaro Novo/vitaro"),
                       QStringLiteral("/opt/vitaro/vitaro"), QStringLiteral("/opt/vitaro/Vitaro.ini")};
    QTest::newRow("quoted program") << QStringLiteral("\"/a b/prog\" x")
                                    << QStringList{QStringLiteral("/a b/prog"), QStringLiteral("x")};
    QTest::newRow("empty quoted argument") << QStringLiteral("prog \"\" y")
                                           << QStringList{QStringLiteral("prog"), QString(), QStringLiteral("y")};
    // On the command line this row reads prog "a \"b\"", so the single argument is a "b" with its
    // quotes kept.
    QTest::newRow("escaped quote") << QStringLiteral("prog \"a \\\"b\\\"\"")
                                   << QStringList{QStringLiteral("prog"), QStringLiteral("a \"b\"")};
    QTest::newRow("blank line") << QStringLiteral("   ") << QStringList{};
}

void TstLauncher::splitsCommandLines()
{
    QFETCH(QString, line);
    QFETCH(QStringList, parts);
    // QStringList comparison is exact, so an empty argument must sit in its position and no
    // trailing empty part may appear.
    QCOMPARE(splitCommandLine(line), parts);
}

void TstLauncher::unquotedProgramWithBlanks()
{
    // The hand-off puts the program's folder unquoted in front; a folder
    // with blanks still names the program.
    QTemporaryDir dir;
    // The program file is created, empty, before splitting, so the unquoted leading path with a
    // blank names a file that exists; only then is the whole path expected as the first part.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Meu Vitaro")));
    const QString program = dir.filePath(QStringLiteral("Meu Vitaro/RenovaTerminal.exe"));
    QFile f(program);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The blank inside "Meu Vitaro" does not split the program, while the blanks before "a b", "c"
    // and "d" still separate arguments.
    QCOMPARE(splitCommandLine(program + QStringLiteral(" \"a b\"  \"c\" \"d\"")),
             (QStringList{program, QStringLiteral("a b"), QStringLiteral("c"), QStringLiteral("d")}));
}

void TstLauncher::startsARealProgram()
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("feito"));
    // With sh -c the word after the script ("sh") becomes $0, so "olá mundo" is $1 and the marker
    // path is $2; quoting them in the script keeps each as one argument.
    QVERIFY(startProgram(QStringLiteral("/bin/sh"),
                         {QStringLiteral("-c"), QStringLiteral("echo \"$1\" > \"$2\""), QStringLiteral("sh"),
                          QStringLiteral("olá mundo"), marker}));
    // The child is not waited for, so the marker is polled for up to 10 seconds; the size check
    // waits until echo has written the text, not just until the redirect created the file.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker) && QFile(marker).size() > 0, 10000);
    QFile f(marker);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Reading back as UTF-8 checks that the accented argument reached the child unchanged.
    QCOMPARE(QString::fromUtf8(f.readAll()).trimmed(), QStringLiteral("olá mundo"));
    // startCommand returns false when the first part of the line names a file that does not exist.
    QVERIFY(!startCommand(dir.filePath(QStringLiteral("nao-existe")) + QStringLiteral(" x")));
}

namespace {

// The "SigBlk" and "SigIgn" masks (hexadecimal) of a process's status.
QMap<QString, quint64> signalMasks(const QString& statusCopy)
{
    QMap<QString, quint64> masks;
    QFile f(statusCopy);
    if (!f.open(QIODevice::ReadOnly)) return masks;
    // Status lines look like "SigBlk:<tab><hex>", so splitting on ':' gives two parts and the
    // trimmed value is read as base 16. An unreadable file or an absent key leaves that entry out,
    // which the caller's size() == 2 check catches.
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> kv = line.split(':');
        if (kv.size() == 2 && (kv[0] == "SigBlk" || kv[0] == "SigIgn")) {
            masks.insert(QString::fromLatin1(kv[0]), kv[1].trimmed().toULongLong(nullptr, 16));
        }
    }
    return masks;
}

}  // namespace

// The program blocks SIGINT and SIGTERM for its signalfd and the database
// engine ignores some signals; a calculator, an editor or the updater started
// from it must still end on Ctrl+C or kill. Both ways out are checked: a
// command line, and a file or link handed to the desktop's opener (here a
// stand-in xdg-open that records its own state).
void TstLauncher::startedProgramsHaveDefaultSignals()
{
    // The test first puts itself in the state the program runs in: SIGINT and SIGTERM blocked, and
    // SIGPIPE, SIGQUIT and SIGHUP ignored. A child that simply inherited this would show nonzero
    // SigBlk and SigIgn.
    blockTerminationSignals();
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGQUIT, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    // Confirms that blockTerminationSignals changed this thread's mask; otherwise the zero masks
    // checked below would prove nothing.
    QVERIFY(sigismember(&blocked, SIGTERM) && sigismember(&blocked, SIGINT));

    // Each shell copies its own status with builtins only: a shell that
    // forks (cat) blocks every signal around the fork, and its status read
    // at that moment would show that, not what it was started with.
    QTemporaryDir dir;
    const QString viaCommand = dir.filePath(QStringLiteral("comando"));
    // The status is written to a .tmp file and then renamed, so the file appears only when
    // complete and the poll below never reads half a status.
    QVERIFY(startProgram(QStringLiteral("/bin/sh"),
                         {QStringLiteral("-c"), QStringLiteral("while IFS= read -r l; do echo \"$l\"; done < /proc/$$/status > \"$1.tmp\" && mv \"$1.tmp\" \"$1\""),
                          QStringLiteral("sh"), viaCommand}));

    const QString opener = dir.filePath(QStringLiteral("xdg-open"));
    const QString viaOpener = dir.filePath(QStringLiteral("abridor"));
    {
        QFile f(opener);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The script named xdg-open writes its first argument to abridor.url and its own status to
        // abridor, using the same write-then-rename step; %1 becomes the abridor path.
        f.write(QStringLiteral("#!/bin/sh\necho \"$1\" > \"%1.url\"\nwhile IFS= read -r l; do echo \"$l\"; done < /proc/$$/status > \"%1.tmp\" && mv \"%1.tmp\" \"%1\"\n")
                    .arg(viaOpener)
                    .toUtf8());
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    // The temporary folder is first on PATH only around openFile, so the opener is looked up
    // there. PATH is restored before any check can return early and leave it changed.
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
    const bool opened = openFile(QStringLiteral("/tmp/foto 1.jpg"));
    qputenv("PATH", path);
    QVERIFY(opened);

    // Both children run on their own, so they are polled together for up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(viaCommand) && QFile::exists(viaOpener), 10000);
    for (const QString& status : {viaCommand, viaOpener}) {
        const auto masks = signalMasks(status);
        // A missing status file or key gives fewer than two entries; the file name is printed on
        // failure.
        QVERIFY2(masks.size() == 2, qPrintable(status));
        // Zero means the child started with no signal blocked and none ignored, whatever the
        // parent's state was.
        QCOMPARE(masks.value(QStringLiteral("SigBlk")), quint64(0));
        QCOMPARE(masks.value(QStringLiteral("SigIgn")), quint64(0));
    }
    QFile url(viaOpener + QStringLiteral(".url"));
    QVERIFY(url.open(QIODevice::ReadOnly));
    QCOMPARE(url.readAll().trimmed(), QByteArray("file:///tmp/foto%201.jpg"));

    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGQUIT, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
}

void TstLauncher::recorderKeepsRequestsAndStartsNothing()
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("feito"));
    {
        // While rec is alive it receives every launch request. The braces end its life before the
        // checks that follow.
        RecordingLauncher rec;
        // If the touch ran it would create the marker, so the marker's absence later proves
        // nothing was started.
        QVERIFY(startCommand(QStringLiteral("/bin/touch \"%1\"").arg(marker)));
        QVERIFY(openUrl(QUrl(QStringLiteral("mailto:fulano@exemplo.com.br"))));
        QVERIFY(openFile(QStringLiteral("/tmp/foto 1.jpg")));
        // rec.result sets what the recorded calls return: the three calls above succeed, and
        // startProgram after this returns false yet is still recorded.
        rec.result = false;
        QVERIFY(!startProgram(QStringLiteral("calc"), {QStringLiteral("a b")}));
        // startProgram is recorded as one command line with the blank-holding argument quoted, the
        // same form startCommand takes. openUrl and openFile go to urls instead, openFile as a
        // file URL.
        QCOMPARE(rec.commands, (QStringList{QStringLiteral("/bin/touch \"%1\"").arg(marker),
                                            QStringLiteral("calc \"a b\"")}));
        QCOMPARE(rec.urls.size(), 2);
        QCOMPARE(rec.urls[1], QUrl::fromLocalFile(QStringLiteral("/tmp/foto 1.jpg")));
    }
    // 200 ms gives a wrongly started touch time to run before the marker's absence is checked.
    QTest::qWait(200);
    QVERIFY(!QFile::exists(marker));
    // After the recorder is destroyed, launcherSeam still returns a seam and not null.
    QVERIFY(launcherSeam() != nullptr);
}

// Each row gives the address and subject passed to mailtoUrl and the exact encoded link expected.
// Blanks around the address are trimmed, and non-ASCII is percent-encoded as UTF-8. An empty
// subject adds no ?Subject= part. Any ?, =, & or # inside the address or the subject is escaped.
void TstLauncher::mailtoLinksAreEncoded_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("link");
    QTest::newRow("plain") << QStringLiteral("fulano@exemplo.com.br") << QString()
                           << QStringLiteral("mailto:fulano@exemplo.com.br");
    QTest::newRow("subject with accent")
        << QStringLiteral("fulano@exemplo.com.br") << QStringLiteral("Comunicado ao Funcionário")
        << QStringLiteral("mailto:fulano@exemplo.com.br?Subject=Comunicado%20ao%20Funcion%C3%A1rio");
    QTest::newRow("blanks and accents in the address")
        << QStringLiteral(" joão silva@x.br ") << QStringLiteral("a")
        << QStringLiteral("mailto:jo%C3%A3o%20silva@x.br?Subject=a");
    // Unescaped, the cc and bcc in the address and the &body in the subject would be read as extra
    // mailto headers, and #x as a fragment.
    QTest::newRow("no headers smuggled in")
        << QStringLiteral("a@b.br?cc=c@d.br&bcc=e@f.br#x") << QStringLiteral("x&body=y")
        << QStringLiteral("mailto:a@b.br%3Fcc%3Dc@d.br%26bcc%3De@f.br%23x?Subject=x%26body%3Dy");
}

void TstLauncher::mailtoLinksAreEncoded()
{
    QFETCH(QString, address);
    QFETCH(QString, subject);
    QFETCH(QString, link);
    const QUrl url = mailtoUrl(address, subject);
    QVERIFY(url.isValid());
    // The encoded text is compared, so the exact escaping is checked, not just an equal decoded
    // URL.
    QCOMPARE(QString::fromLatin1(url.toEncoded()), link);
    // With a recorder in place sendMail starts nothing. Its one recorded URL must equal the one
    // mailtoUrl built.
    RecordingLauncher rec;
    QVERIFY(sendMail(address, subject));
    QCOMPARE(rec.urls, QVector<QUrl>{url});
}

// A "mailto:" link with no program for its scheme is not handed to the
// opener (which would fail later, unseen): openUrl says false, so the
// window can tell the user. With a mail program named, the opener gets it.
void TstLauncher::mailWithoutAMailProgramFails()
{
    QTemporaryDir dir;
    const QString pedidos = dir.filePath(QStringLiteral("pedidos"));
    const QString resposta = dir.filePath(QStringLiteral("resposta"));
    // Writes an executable /bin/sh script into the temporary folder. A failed QVERIFY inside the
    // lambda returns only from the lambda, so the failure is recorded and the test goes on.
    auto script = [&](const QString& name, const QString& body) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\n%1\n").arg(body).toUtf8());
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    };
    // xdg-mime appends its arguments to pedidos on every call and prints the resposta file only if
    // it exists, always exiting 0. With no resposta the answer is empty output, meaning no mail
    // program.
    script(QStringLiteral("xdg-mime"),
           QStringLiteral("echo \"$*\" >> \"%1\"\n[ -f \"%2\" ] && cat \"%2\"\nexit 0").arg(pedidos, resposta));
    // xdg-open records the link it was given, so that file's existence shows whether the opener
    // was reached.
    script(QStringLiteral("xdg-open"), QStringLiteral("echo \"$1\" > \"%1.aberto\"").arg(pedidos));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
    // The guard restores PATH on every way out of the test, a failed check included.
    auto restore = qScopeGuard([&] { qputenv("PATH", path); });

    // With the empty answer sendMail returns false, and the opener is never run.
    QVERIFY(!sendMail(QStringLiteral("ana@posto.br"), QStringLiteral("Oi")));
    QVERIFY(!QFile::exists(pedidos + QStringLiteral(".aberto")));
    QFile f(resposta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Now the query answers with a desktop entry name, so the next send goes on to the opener.
    f.write("correio.desktop\n");
    f.close();
    QVERIFY(sendMail(QStringLiteral("ana@posto.br"), QStringLiteral("Oi")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pedidos + QStringLiteral(".aberto")), 10000);
    QFile asked(pedidos);
    QVERIFY(asked.open(QIODevice::ReadOnly));
    // The query appears once per send, so the mail program is looked up on each call and not
    // remembered from the first.
    QCOMPARE(asked.readAll(), QByteArray("query default x-scheme-handler/mailto\nquery default x-scheme-handler/mailto\n"));
}

void TstLauncher::secondCopyFindsTheFirst()
{
    // The pid makes the socket name unique to this test run.
    const QString name = QStringLiteral("vitaro-teste-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(name);
    SingleInstance second(name);
    // Before any copy listens there is nothing to find.
    QVERIFY(!second.otherIsRunning());
    QVERIFY(first.listen());
    // The spy exists before the second copy knocks, so the signal cannot be missed. The signal
    // arrives through the event loop, hence QTRY_COMPARE.
    QSignalSpy knocked(&first, &SingleInstance::anotherCopyStarted);
    // The second copy reaches the first's socket; that connection is what the first reports as
    // anotherCopyStarted.
    QVERIFY(second.otherIsRunning());
    QTRY_COMPARE(knocked.size(), 1);
    QVERIFY(!first.otherIsRunning());  // a copy that listens is not "another"
    SingleInstance third(name);
    QVERIFY(!third.listen());  // the name is taken while the first listens
    QVERIFY(SingleInstance::defaultName().startsWith(QStringLiteral("vitaro-")));
}

void TstLauncher::staleSocketIsReplaced()
{
    // A copy that crashed leaves its socket file behind; nobody answers on it.
    const QString name = QStringLiteral("vitaro-teste-velho-%1").arg(QCoreApplication::applicationPid());
    // A local socket with a plain name lives in the temporary folder, so an ordinary empty file is
    // left there under the same name.
    const QString file = QDir::tempPath() + QLatin1Char('/') + name;
    QFile stale(file);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstance copy(name);
    // An empty file with the name is not a listening copy.
    QVERIFY(!copy.otherIsRunning());
    // listen succeeds despite the leftover file and takes the name over.
    QVERIFY(copy.listen());
    SingleInstance later(name);
    // A later copy now finds the one that took over the name.
    QVERIFY(later.otherIsRunning());
}

QTEST_GUILESS_MAIN(TstLauncher)
#include "tst_launcher.moc"
