// Reading RTF files into text documents: a findings list as a word processor
// writes it, read back with its formatting; the syntax a reader must get right
// (escapes, \uN with its fallback, destinations left out, paragraph marks);
// damaged input refused with a message, also when cut or scrambled anywhere.

#include "platform/rtf/Rtf.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace vitaro;

namespace {

// RTF_FIXTURES_DIR is a string literal supplied at build time and joined to "/" by the compiler,
// so every fixture path lies in that folder.
QString fixture(const char* name) { return QStringLiteral(RTF_FIXTURES_DIR "/") + QLatin1String(name); }

QByteArray fixtureBytes(const char* name)
{
    QFile f(fixture(name));
    // qFatal ends the whole test run. A missing fixture therefore stops everything at once instead
    // of appearing as a string of parse failures.
    if (!f.open(QIODevice::ReadOnly)) qFatal("fixture %s missing", name);
    return f.readAll();
}

// The paragraphs' texts.
QStringList paragraphs(const QTextDocument& doc)
{
    QStringList out;
    // Gives one entry per QTextBlock. An empty QTextDocument still holds one empty block, so
    // readText returns "", which QCOMPARE counts as equal to QString().
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) out << b.text();
    return out;
}

// The runs of one paragraph: text and format.
struct Run {
    QString text;
    QTextCharFormat format;
};

QList<Run> runs(const QTextDocument& doc, int paragraph)
{
    QList<Run> out;
    const QTextBlock b = doc.findBlockByNumber(paragraph);
    // Each fragment is a stretch of the block sharing one character format. Neighbouring text with
    // equal formatting comes back as a single run.
    for (auto it = b.begin(); !it.atEnd(); ++it) out << Run{it.fragment().text(), it.fragment().charFormat()};
    return out;
}

// The format of the run holding `text` in the paragraph (fails the test when there is none).
QTextCharFormat formatOf(const QTextDocument& doc, int paragraph, const QString& text)
{
    // Matches a run's whole text exactly, so the fixture must change format precisely at the
    // searched words.
    for (const Run& r : runs(doc, paragraph))
        if (r.text == text) return r.format;
    qWarning() << "no run" << text << "in paragraph" << paragraph << paragraphs(doc).value(paragraph);
    // On a miss it warns and returns a default format, so the caller's next comparison fails and
    // the warning shows the paragraph.
    return {};
}

QString readText(const QByteArray& rtf)
{
    QTextDocument doc;
    // rtf::read throws rtf::Error on bad input, and readText lets it escape. Every syntax row must
    // therefore be acceptable RTF.
    rtf::read(rtf, doc);
    return paragraphs(doc).join(QLatin1Char('\n'));
}

}  // namespace

class TstRtf : public QObject {
    Q_OBJECT
private slots:
    void findingsListKeepsItsFormatting();
    void syntax_data();
    void syntax();
    void damaged_data();
    void damaged();
    void cutOrScrambledInputNeverCrashesNorHangs();
    void fileErrorsNameTheFile();
};

void TstRtf::findingsListKeepsItsFormatting()
{
    QTextDocument doc;
    // Reads the fixture from disk by path. The end of this test feeds the same bytes to read() and
    // expects the same paragraphs.
    rtf::readFile(fixture("laudos.rtf"), doc);

    const QStringList expected = {
        QStringLiteral("01 - Ascaris lumbricóides ausentes"),
        QStringLiteral("02 - Ancilóstomo - ovos presentes"),
        QStringLiteral("03 - Giardia lamblia: cistos"),
        QStringLiteral("04 - Não foram encontrados ovos ou cistos de parasitas"),
        QStringLiteral("05 - Enteróbius vermicularis"),
        QStringLiteral("06 - Ameba \u2014\U0001F600 síntese"),
        QStringLiteral("07 - centralizado"),
    };
    // The sixth paragraph holds an em dash and a character beyond U+FFFF, which QString stores as
    // a surrogate pair.
    QCOMPARE(paragraphs(doc), expected);

    // Bold, and back to normal after \b0.
    QTextCharFormat f = formatOf(doc, 0, QStringLiteral("Ascaris lumbricóides"));
    // \b sets bold weight on this run; the next run, after \b0, must be back to normal weight.
    QCOMPARE(f.fontWeight(), int(QFont::Bold));
    QCOMPARE(f.fontPointSize(), 10.0);
    QCOMPARE(f.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    QCOMPARE(formatOf(doc, 0, QStringLiteral(" ausentes")).fontWeight(), int(QFont::Normal));

    // Italic, underline and their ends.
    QVERIFY(formatOf(doc, 1, QStringLiteral("Ancilóstomo")).fontItalic());
    QVERIFY(!formatOf(doc, 1, QStringLiteral(" - ovos ")).fontItalic());
    QVERIFY(formatOf(doc, 1, QStringLiteral("presentes")).fontUnderline());
    QVERIFY(!formatOf(doc, 1, QStringLiteral(" - ovos ")).fontUnderline());

    // Colour of the table, size, then back to automatic colour at 10 points.
    f = formatOf(doc, 2, QStringLiteral("Giardia lamblia"));
    QCOMPARE(f.foreground().color(), QColor(255, 0, 0));
    QCOMPARE(f.fontPointSize(), 14.0);
    QCOMPARE(f.fontWeight(), int(QFont::Bold));
    f = formatOf(doc, 2, QStringLiteral(": cistos"));
    // NoBrush means the run has no foreground set, which is how automatic colour reads back after
    // the red words.
    QCOMPARE(f.foreground().style(), Qt::NoBrush);
    QCOMPARE(f.fontPointSize(), 10.0);

    // A font of the table inside a group; the group's end restores the default.
    QCOMPARE(formatOf(doc, 4, QStringLiteral("Enteróbius vermicularis")).fontFamilies().toStringList(),
             QStringList{QStringLiteral("Times New Roman")});
    QCOMPARE(formatOf(doc, 4, QStringLiteral("05 - ")).fontFamilies().toStringList(),
             QStringList{QStringLiteral("Arial")});

    // Alignment of the paragraph, a second colour of the table.
    QCOMPARE(doc.findBlockByNumber(5).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(doc.findBlockByNumber(6).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(formatOf(doc, 6, QStringLiteral("centralizado")).foreground().color(), QColor(0, 0, 128));

    // The same bytes through read() give the same document.
    QTextDocument again;
    rtf::read(fixtureBytes("laudos.rtf"), again);
    QCOMPARE(paragraphs(again), expected);
}

void TstRtf::syntax_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");  // paragraphs joined by \n

    // A \par after the last text closes that paragraph without opening an empty one, so "a\par
    // b\par" gives two paragraphs.
    QTest::newRow("paragraphs; no empty one after the last mark")
        << QByteArray("{\\rtf1 a\\par b\\par}") << QStringLiteral("a\nb");
    QTest::newRow("an empty paragraph between two marks") << QByteArray("{\\rtf1 a\\par\\par b}")
                                                          << QStringLiteral("a\n\nb");
    QTest::newRow("backslash and line end is a paragraph mark") << QByteArray("{\\rtf1 a\\\nb}")
                                                                << QStringLiteral("a\nb");
    QTest::newRow("line ends in the text are not text") << QByteArray("{\\rtf1 a\r\nb\nc}") << QStringLiteral("abc");
    // After \b, the first space only ends the control word. The second space is text, giving " x".
    QTest::newRow("one space ends a control word, the next is text") << QByteArray("{\\rtf1\\b  x}")
                                                                     << QStringLiteral(" x");
    QTest::newRow("escaped braces and backslash") << QByteArray("{\\rtf1 \\{a\\}\\\\}") << QStringLiteral("{a}\\");
    QTest::newRow("\\'hh in Windows-1252") << QByteArray("{\\rtf1 \\'e7\\'e3\\'80\\'96\\'C9}")
                                           << QStringLiteral("çã€–É");
    QTest::newRow("raw 8-bit bytes in Windows-1252") << QByteArray("{\\rtf1 caf\xe9 \x80}")
                                                     << QStringLiteral("café €");
    QTest::newRow("\\u skips one fallback character") << QByteArray("{\\rtf1 \\u225?b}") << QStringLiteral("áb");
    QTest::newRow("\\uc2 skips two") << QByteArray("{\\rtf1\\uc2 \\u225 ab c}") << QStringLiteral("á c");
    QTest::newRow("\\uc0 skips none") << QByteArray("{\\rtf1\\uc0 \\u225 a}") << QStringLiteral("áa");
    QTest::newRow("a \\'hh fallback counts as one character")
        << QByteArray("{\\rtf1 \\u227\\'e3o}") << QStringLiteral("ão");
    // The skip counts \'61 as one character and \b as another, so both are consumed; the space
    // then ends \b and x is text.
    QTest::newRow("a control word fallback counts as one") << QByteArray("{\\rtf1\\uc2 \\u227\\'61\\b x}")
                                                           << QStringLiteral("ãx");
    // The group's closing brace stops the three-character skip after only x, so y and z remain
    // text.
    QTest::newRow("the skip ends at a group's end") << QByteArray("{\\rtf1 {\\uc3 \\u233 x}yz}")
                                                    << QStringLiteral("éyz");
    QTest::newRow("\\uc belongs to its group") << QByteArray("{\\rtf1 {\\uc0 a}\\u233 xy}")
                                               << QStringLiteral("aéy");
    // Negative values wrap by 65536: -4064 + 65536 = 61472, that is U+F020.
    QTest::newRow("negative \\u above 32767") << QByteArray("{\\rtf1 \\u-4064?}") << QString(QChar(0xF020));
    // -10179 + 65536 = 55357 = U+D83D, a high surrogate with no low one after it, so it becomes
    // U+FFFD.
    QTest::newRow("lone surrogate replaced") << QByteArray("{\\rtf1 \\u-10179?x}") << QStringLiteral("\uFFFDx");
    QTest::newRow("special characters")
        << QByteArray("{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\_}")
        << QStringLiteral("\u2014\u2013\u2022\u2018\u2019\u201C\u201D\u00A0\u2011");
    QTest::newRow("tab and optional hyphen") << QByteArray("{\\rtf1 a\\tab b\\-c}") << QStringLiteral("a\tbc");
    QTest::newRow("\\line breaks inside the paragraph") << QByteArray("{\\rtf1 a\\line b}")
                                                        << QStringLiteral("a\u2028b");
    QTest::newRow("{\\* } destinations are left out")
        << QByteArray("{\\rtf1 a{\\*\\unknown x{y}z}b{\\*\\bkmkstart m}c}") << QStringLiteral("abc");
    QTest::newRow("tables and document information left out")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
                      "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}x}")
        << QStringLiteral("x");
    QTest::newRow("a font table without inner groups")
        << QByteArray("{\\rtf1{\\fonttbl\\f0\\fnil Arial;\\f1\\fnil Courier;}x}") << QStringLiteral("x");
    QTest::newRow("unknown groups keep their text") << QByteArray("{\\rtf1 a{\\unknownword b}c}")
                                                    << QStringLiteral("abc");
    QTest::newRow("a field shows its result")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt site}}}") << QStringLiteral("site");
    // After \bin4 and its space, the four bytes "}}{{" are data, not braces. "b" still lies inside
    // the pict group, the next brace closes that group, and c is text.
    QTest::newRow("a picture with binary data is left out")
        << QByteArray("{\\rtf1 a{\\pict\\bin4 }}{{b}c}") << QStringLiteral("ac");
    // \v hides text until its group ends or until \v0.
    QTest::newRow("hidden text left out") << QByteArray("{\\rtf1 a{\\v b}c\\v d\\v0 e}") << QStringLiteral("ace");
    QTest::newRow("semicolons are text outside the tables") << QByteArray("{\\rtf1 a;b}") << QStringLiteral("a;b");
    // Nothing after the brace that closes the outer group is read, not even the unfinished "{\".
    QTest::newRow("text after the document's end ignored") << QByteArray("{\\rtf1 a}junk{\\") << QStringLiteral("a");
    QTest::newRow("leading blanks") << QByteArray(" \r\n{\\rtf1 a}") << QStringLiteral("a");
    QTest::newRow("empty document") << QByteArray("{\\rtf1}") << QString();
    QTest::newRow("control characters dropped") << QByteArray("{\\rtf1 a\x01\\u0 b}") << QStringLiteral("a");
}

void TstRtf::syntax()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(readText(rtf), text);
}

void TstRtf::damaged_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("message");  // a part of the message

    QTest::newRow("empty") << QByteArray() << QStringLiteral("não é um texto RTF");
    QTest::newRow("plain text") << QByteArray("Ascaris\r\nGiardia") << QStringLiteral("não é um texto RTF");
    QTest::newRow("cut in the text") << QByteArray("{\\rtf1 {\\b a}b") << QStringLiteral("1 grupo(s) aberto(s)");
    QTest::newRow("cut in a left-out group") << QByteArray("{\\rtf1 {\\*\\x {y}") << QStringLiteral("incompleto");
    QTest::newRow("cut after a backslash") << QByteArray("{\\rtf1 a\\") << QStringLiteral("incompleto");
    QTest::newRow("\\' without digits") << QByteArray("{\\rtf1 \\'zz}") << QStringLiteral("\\'");
    QTest::newRow("\\' cut") << QByteArray("{\\rtf1 \\'e") << QStringLiteral("\\'");
    QTest::newRow("overlong control word") << QByteArray("{\\rtf1 \\" + QByteArray(40, 'a') + "}")
                                           << QStringLiteral("palavra de controle longa demais");
    QTest::newRow("overlong number") << QByteArray("{\\rtf1 \\fs123456789012}") << QStringLiteral("número longo");
    // 9999999999 has only ten digits but exceeds 2147483647, the largest 32-bit int, so it is
    // refused like a longer number.
    QTest::newRow("number beyond an integer") << QByteArray("{\\rtf1 \\fs9999999999}")
                                              << QStringLiteral("número longo");
    QTest::newRow("\\u out of range") << QByteArray("{\\rtf1 \\u70000?}") << QStringLiteral("\\u fora do intervalo");
    QTest::newRow("binary data past the end") << QByteArray("{\\rtf1 {\\pict\\bin99 ab}}")
                                              << QStringLiteral("binários");
    QTest::newRow("negative binary length") << QByteArray("{\\rtf1 \\bin-5 ab}") << QStringLiteral("binários");
    // The \rtf1 group plus kMaxDepth + 1 further braces goes one level past the limit.
    QTest::newRow("nesting too deep") << QByteArray("{\\rtf1 " + QByteArray(rtf::kMaxDepth + 1, '{'))
                                      << QStringLiteral("encaixados demais");
}

void TstRtf::damaged()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, message);
    QTextDocument doc;
    // The document holds text beforehand, so the final check proves a refused read leaves it empty
    // rather than keeping old or partial content.
    doc.setPlainText(QStringLiteral("conteúdo anterior"));
    try {
        rtf::read(rtf, doc);
        QFAIL("accepted");
    } catch (const rtf::Error& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QVERIFY(doc.isEmpty());
}

void TstRtf::cutOrScrambledInputNeverCrashesNorHangs()
{
    const QByteArray good = fixtureBytes("laudos.rtf");
    QElapsedTimer timer;
    timer.start();
    QTextDocument doc;
    int accepted = 0;
    auto tryRead = [&](const QByteArray& bytes) {
        try {
            rtf::read(bytes, doc);
            ++accepted;
        } catch (const rtf::Error& e) {
            // A failing QVERIFY inside the lambda only returns from the lambda. Each caller
            // therefore checks currentTestFailed to stop and name the input that failed.
            QVERIFY(!e.message().isEmpty());
            QVERIFY(doc.isEmpty());
        }
    };

    // Every cut of the file: only those that keep the closing brace are whole.
    const qsizetype lastBrace = good.lastIndexOf('}');
    for (qsizetype n = 0; n <= lastBrace; ++n) {
        tryRead(good.left(n));
        if (QTest::currentTestFailed()) QFAIL(qPrintable(QStringLiteral("cut at %1").arg(n)));
    }
    QCOMPARE(accepted, 0);
    tryRead(good.left(lastBrace + 1));
    QCOMPARE(accepted, 1);

    // Bytes changed, inserted and removed at random, and plain garbage, with
    // the characters that matter to RTF made common.
    QRandomGenerator random(20261212);
    // The length is passed explicitly because the alphabet contains NUL bytes, and building from a
    // plain C string would stop at the first of them.
    const QByteArray alphabet("{}\\'*;uUcb0123456789-abfxz \r\n\x80\xe9\x00", 33);
    auto randomByte = [&] {
        // Half the draws come from the alphabet, the other half from all 256 byte values.
        return random.bounded(2) ? alphabet.at(random.bounded(alphabet.size())) : char(random.bounded(256));
    };
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = good;
        // Each round makes 1 to 8 edits. Each edit replaces a byte, inserts one, or removes 1 to 4
        // bytes at a random position.
        const int edits = 1 + random.bounded(8);
        for (int e = 0; e < edits; ++e) {
            const int at = random.bounded(int(bytes.size()));
            switch (random.bounded(3)) {
            case 0: bytes[at] = randomByte(); break;
            case 1: bytes.insert(at, randomByte()); break;
            default: bytes.remove(at, 1 + random.bounded(4)); break;
            }
        }
        tryRead(bytes);
        if (QTest::currentTestFailed()) QFAIL(qPrintable(QStringLiteral("round %1").arg(round)));
    }
    for (int round = 0; round < 500; ++round) {
        QByteArray bytes("{\\rtf1 ");
        const int size = random.bounded(400);
        for (int i = 0; i < size; ++i) bytes.append(randomByte());
        tryRead(bytes);
        if (QTest::currentTestFailed()) QFAIL(qPrintable(QStringLiteral("garbage %1").arg(round)));
    }

    // Large pathological inputs end quickly: deep nesting, an endless left-out
    // group, a long run of \uN with a huge fallback count.
    tryRead("{\\rtf1 " + QByteArray(10'000'000, '{'));
    // Ten million braces inside a left-out group must also hit the depth limit, not run through
    // them all.
    tryRead("{\\rtf1 {\\*\\x " + QByteArray(10'000'000, '{'));
    QByteArray unicode("{\\rtf1\\uc2000000000 ");
    for (int i = 0; i < 200'000; ++i) unicode.append("\\u233 ");
    unicode.append('}');
    tryRead(unicode);
    // The 60-second limit covers every read since the timer started, not only the large inputs.
    QVERIFY2(timer.elapsed() < 60'000, qPrintable(QString::number(timer.elapsed())));
}

void TstRtf::fileErrorsNameTheFile()
{
    QTemporaryDir dir;
    QTextDocument doc;
    auto messageOf = [&](const QString& path) {
        try {
            rtf::readFile(path, doc);
        } catch (const rtf::Error& e) {
            return e.message();
        }
        return QString();
    };

    const QString missing = dir.filePath(QStringLiteral("Parasitológico.rtf"));
    // A missing file gets an exact message that quotes the full path.
    QCOMPARE(messageOf(missing), QStringLiteral("O arquivo \"%1\" não existe.").arg(missing));
    // A folder given as the path is refused with its own message.
    QVERIFY(messageOf(dir.path()).contains(QStringLiteral("é uma pasta")));

    const QString damaged = dir.filePath(QStringLiteral("microbiologia.rtf"));
    QFile f(damaged);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The first 300 bytes of the fixture end before its closing brace. The message therefore names
    // the file and then carries the parser's incomplete-text message.
    f.write(fixtureBytes("laudos.rtf").left(300));
    f.close();
    const QString message = messageOf(damaged);
    QVERIFY2(message.startsWith(QStringLiteral("O arquivo \"%1\" não pôde ser lido: O texto RTF está incompleto").arg(damaged)),
             qPrintable(message));
    QVERIFY(doc.isEmpty());

    // Removing read permission does not always make a file unreadable. This check runs only when
    // the change took effect and the file really cannot be read.
    if (QFile::setPermissions(damaged, QFileDevice::WriteOwner) && !QFileInfo(damaged).isReadable())
        QVERIFY(messageOf(damaged).startsWith(QStringLiteral("Não foi possível abrir o arquivo")));
}

QTEST_MAIN(TstRtf)
#include "tst_rtf.moc"
