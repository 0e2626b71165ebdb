// Photos: the file names of patients' and staff members' photos, finding a
// photo whatever the letter case, the quarter turn and the two converters
// (checked on the bytes they write), and the capture window storing photos
// in the site's photo folder against a real database, including the
// failures that must leave every file of the user in place.

#include "tests/fixtures/CoreFixture.h"
#include "core/FCapFoto.h"
#include "core/Fotos.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TestSupport.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vitaro;
using core::ErroImagem;
using core::TCapFoto;

namespace {

// The question the capture window and its converters ask before deleting the source file; the
// tests compare the scripted messages' texts with it, so it must match character for character.
const QString kManter = QStringLiteral("Deseja manter o arquivo original ?");
// The exact what() text of the ErroImagem that Rotate90 throws for an angle it refuses, checked by
// rotate90RefusesOtherAngles.
const QString kAngulo = QStringLiteral("Rotate90:  Angle not positive multiple of 90 degrees");

// Six pixels, A B C over D E F, each of its own colour.
QImage seisPixels(QImage::Format format = QImage::Format_RGB32)
{
    // The picture is always drawn in RGB32 and only then converted, so every format starts from
    // the same six colours that letras looks up.
    QImage img(3, 2, QImage::Format_RGB32);
    const QRgb cores[] = {qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(70, 80, 90),
                          qRgb(100, 110, 120), qRgb(130, 140, 150), qRgb(160, 170, 180)};
    // Index i goes to column i % 3 and row i / 3: i = 4 lands on (1, 1), the E in the middle of
    // the lower row.
    for (int i = 0; i < 6; ++i) img.setPixel(i % 3, i / 3, cores[i]);
    return img.convertToFormat(format);
}

// The picture as letters, rows separated by "/": "ABC/DEF".
QString letras(const QImage& img)
{
    // Each pixel is matched against the six reference colours; a colour that matches none prints
    // '?', so any shift in colour shows in the string. A 2×3 result whose top row holds C then F
    // reads "CF/BE/AD".
    const QImage ref = seisPixels();
    QString out;
    for (int y = 0; y < img.height(); ++y) {
        if (y) out += QLatin1Char('/');
        for (int x = 0; x < img.width(); ++x) {
            QChar c = QLatin1Char('?');
            for (int i = 0; i < 6; ++i)
                if (ref.pixel(i % 3, i / 3) == img.pixel(x, y)) c = QLatin1Char(char('A' + i));
            out += c;
        }
    }
    return out;
}

// A wide picture for the JPEG cases: red on the left, blue on the right.
QImage metades()
{
    // 32×16 with the colour change at x = 16; JPEG is lossy, so these cases check halves with
    // thresholds rather than exact pixels.
    QImage img(32, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) img.setPixel(x, y, x < 16 ? qRgb(220, 0, 0) : qRgb(0, 0, 220));
    return img;
}
// Loose limits that a pure 220 red or blue keeps after JPEG compression, while the other channel
// stays low.
bool vermelho(QRgb c) { return qRed(c) > 150 && qBlue(c) < 80; }
bool azul(QRgb c) { return qBlue(c) > 150 && qRed(c) < 80; }

QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// In a BMP the 14-byte file header is followed by the info header, whose bits-per-pixel field is
// the little-endian 16-bit value at bytes 28 and 29; -1 means the file is too short or does not
// start with "BM".
int bitsPorPixelBmp(const QString& path)
{
    const QByteArray b = bytes(path);
    if (b.size() < 30 || !b.startsWith("BM")) return -1;
    return quint8(b[28]) | (quint8(b[29]) << 8);
}

struct Jpeg {
    bool jpeg = false;
    bool baseline = false;
    bool progressive = false;
    int componentes = 0;
};
// Walks the JPEG segments after the FF D8 start marker until the start of scan; a file without
// that marker gives every field false or zero.
Jpeg leJpeg(const QString& path)
{
    const QByteArray b = bytes(path);
    Jpeg j;
    if (b.size() < 4 || quint8(b[0]) != 0xFF || quint8(b[1]) != 0xD8) return j;
    j.jpeg = true;
    // The i + 9 < size bound keeps every read below, up to b[i + 9], inside the buffer.
    for (qsizetype i = 2; i + 9 < b.size();) {
        if (quint8(b[i]) != 0xFF) break;
        const int marker = quint8(b[i + 1]);
        // The big-endian segment length counts its own two bytes but not the marker, hence the
        // step of 2 + len below.
        const int len = (quint8(b[i + 2]) << 8) | quint8(b[i + 3]);
        if (marker == 0xC0 || marker == 0xC2) {
            j.baseline = marker == 0xC0;
            j.progressive = marker == 0xC2;
            // In a SOF segment, after marker (2), length (2), precision (1), height (2) and width
            // (2), byte 9 holds the number of components: 3 for colour, 1 for grey.
            j.componentes = quint8(b[i + 9]);
        }
        // Entropy-coded data follows the start of scan, so no more segment headers can be read.
        if (marker == 0xDA) break;
        i += 2 + len;
    }
    return j;
}

QStringList arquivos(const QString& pasta)
{
    // Hidden files are listed too and subfolders are not, so a leftover temporary file shows in
    // the comparisons while a subfolder such as "somente-leitura" does not.
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void grava(const QImage& img, const QString& path, const char* format)
{
    // The failure is recorded with the path; QVERIFY returns only from this helper, so the caller
    // goes on.
    QVERIFY2(img.save(path, format), qPrintable(path));
}

// Sets the folder's modification time, as seconds from now or as a time.
void mudadaEm(const QString& pasta, const QDateTime& quando)
{
    // Both timestamps get the same value, t[0] for access and t[1] for modification, split into
    // seconds and nanoseconds: 1500 ms gives 1 s and 500000000 ns.
    const qint64 ms = quando.toMSecsSinceEpoch();
    timespec t[2];
    t[0].tv_sec = t[1].tv_sec = time_t(ms / 1000);
    t[0].tv_nsec = t[1].tv_nsec = long(ms % 1000) * 1000000L;
    QVERIFY(utimensat(AT_FDCWD, QFile::encodeName(pasta).constData(), t, 0) == 0);
}
void mudadaEm(const QString& pasta, int segundos)
{
    // Counted from the real clock, not the fixture's fixed time, because file times are real: -60
    // puts the folder a minute in the past.
    mudadaEm(pasta, QDateTime::currentDateTime().addSecs(segundos));
}

// Clicks an entry of the file list with the mouse.
void clicaArquivo(TCapFoto* w, const QString& nome)
{
    // An exact name is required; a missing entry throws MissingControl instead of clicking
    // elsewhere.
    const auto itens = w->listaArquivos->findItems(nome, Qt::MatchExactly);
    if (itens.isEmpty()) throw test::MissingControl(QStringLiteral("no file '%1' in the list").arg(nome));
    // Scrolling first makes the item's rectangle visible, so the click at its centre reaches that
    // item through the viewport as a real mouse click would.
    w->listaArquivos->scrollToItem(itens.first());
    const QRect r = w->listaArquivos->visualItemRect(itens.first());
    QTest::mouseClick(w->listaArquivos->viewport(), Qt::LeftButton, {}, r.center());
}

}  // namespace

// Every slot runs between init and cleanup, each with a new workstation and two new temporary
// folders.
class TstCapFoto : public QObject, test::CoreSuite {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_origem;  // where the user's pictures are
    // Created under /tmp with a short template so that "/tmp/vf-XXXXXX" (14 characters) plus
    // "/somente-leitura" makes exactly 30 characters and still fits the column.
    std::unique_ptr<QTemporaryDir> m_fotos;   // the site's photo folder (DIRETORIOFOTOS is 30 characters)

    // The workstation's site with its photo folder, patient 12345 and staff
    // member 7 as the current rows of their datasets.
    void preparaBanco(const QString& pastaFotos, const QString& paciente = QStringLiteral("12345"))
    {
        // The rows are written on the fixture's attachment, so the data module's datasets do not
        // hold them until reopened below.
        m_fx->exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, DIRETORIOFOTOS) VALUES (1, 'Posto', ?)"),
                   {pastaFotos});
        m_fx->exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES (?, 'JOSE')"), {paciente});
        m_fx->addUser(7, QStringLiteral("ANA"), QStringLiteral("x"));
        // Each dataset is closed, given a plain SELECT and opened again, so its current row is the
        // one just written.
        for (auto [ds, sql] : {std::pair{data::Datacliente->TBPadrao, "SELECT * FROM PADRAO"},
                               std::pair{data::Datacliente->TBPacientes, "SELECT * FROM PACIENTES"},
                               std::pair{data::Datacliente->TBFuncionarios, "SELECT * FROM FUNCIONARIOS"}}) {
            ds->close();
            ds->setCommandText(QString::fromLatin1(sql));
            ds->open();
        }
    }

    QString origem(const QString& nome) const { return m_origem->filePath(nome); }
    QString foto(const QString& nome) const { return m_fotos->filePath(nome); }

    // The capture window shown on the user's pictures, with `arquivo`
    // clicked in its list when given.
    QPointer<TCapFoto> abreNaOrigem(const QString& arquivo = {})
    {
        // A QPointer, so a window freed by cleanup or by itself reads as null instead of dangling.
        QPointer<TCapFoto> w = new TCapFoto;
        w->show();
        // The folder is set after show, as a user would pick it in an open window.
        w->setPasta(m_origem->path());
        if (!arquivo.isEmpty()) clicaArquivo(w, arquivo);
        return w;
    }

private slots:
    void init()
    {
        // The reason for a failed connection is printed with the failure.
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        m_origem = std::make_unique<QTemporaryDir>();
        m_fotos = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/vf-XXXXXX"));
        QVERIFY(m_origem->isValid() && m_fotos->isValid());
        // TipoFoto is global; resetting it keeps a kind set by one test from reaching the next.
        core::TipoFoto = 0;
    }

    void cleanup()
    {
        // The workstation ends while the folders still exist; resetting the QTemporaryDirs then
        // deletes them with every file inside.
        encerra();
        m_origem.reset();
        m_fotos.reset();
    }

    // ----- names

    void photoNames_data()
    {
        // Kind 1 is a patient and 3 a staff member; an empty base means no file name can be made
        // for the row.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QVariant>("codigo");
        QTest::addColumn<QString>("base");
        QTest::newRow("patient as stored") << 1 << QVariant("12345") << "P12345";
        QTest::newRow("patient, zeros kept, none added") << 1 << QVariant("007") << "P007";
        QTest::newRow("staff 7") << 3 << QVariant(7) << "F000007";
        QTest::newRow("staff 42") << 3 << QVariant(42) << "F000042";
        QTest::newRow("staff six digits") << 3 << QVariant(123456) << "F123456";
        // Staff codes are padded with zeros to six digits but never cut: 7 gives F000007, 1234567
        // keeps all seven.
        QTest::newRow("staff 1234567") << 3 << QVariant(1234567) << "F1234567";
        // Any code with a slash, a backslash or ".." is refused outright, as are an empty code,
        // NULL and any other kind.
        QTest::newRow("patient with /") << 1 << QVariant("../x") << "";
        QTest::newRow("patient with / only") << 1 << QVariant("a/b") << "";
        QTest::newRow("patient with \\") << 1 << QVariant("a\\b") << "";
        QTest::newRow("patient with ..") << 1 << QVariant("1..2") << "";
        QTest::newRow("patient empty") << 1 << QVariant("") << "";
        QTest::newRow("staff NULL") << 3 << QVariant() << "";
        QTest::newRow("another kind") << 2 << QVariant("12345") << "";
    }

    void photoNames()
    {
        QFETCH(int, tipo);
        QFETCH(QVariant, codigo);
        QFETCH(QString, base);
        QCOMPARE(core::fotos::base(tipo, codigo), base);
    }

    void findsPhotoWhateverTheCase()
    {
        // An empty folder has neither a photo nor a placeholder.
        const QString p = m_fotos->path();
        QCOMPARE(core::fotos::localizaFoto(p, QStringLiteral("P12345")), QString());
        QCOMPARE(core::fotos::placeholder(p), QString());

        grava(seisPixels(), foto("p12345.JPG"), "JPG");
        QCOMPARE(core::fotos::localizaFoto(p, QStringLiteral("P12345")), foto("p12345.JPG"));
        // With P12345.Bmp and p12345.JPG both present the bitmap wins, whatever each name's letter
        // case.
        grava(seisPixels(), foto("P12345.Bmp"), "BMP");  // the bitmap comes first
        QCOMPARE(core::fotos::localizaFoto(p, QStringLiteral("P12345")), foto("P12345.Bmp"));
        // A shorter code must not find a longer name that starts with it.
        QCOMPARE(core::fotos::localizaFoto(p, QStringLiteral("P1234")), QString());
        QCOMPARE(core::fotos::localizaFoto(p, QString()), QString());

        // The placeholder is the NADA picture, found in any letter case.
        grava(seisPixels(), foto("NADA.BMP"), "BMP");
        QCOMPARE(core::fotos::placeholder(p), foto("NADA.BMP"));
    }

    // A name that differs in letter case only is found through an index of
    // the folder, read once while the folder stays as it is and read again
    // whenever a file comes or goes, even within the same tick of the
    // folder's clock.
    void findsPhotoThroughTheFolderIndex()
    {
        const QString p = m_fotos->path();
        auto vazio = [&](const char* nome) { QVERIFY(QFile(foto(nome)).open(QIODevice::WriteOnly)); };
        // Two hundred extra names make the folder large enough for the index to matter.
        for (int i = 0; i < 200; ++i) vazio(qPrintable(QStringLiteral("P%1.jpg").arg(i)));
        vazio("p12345.JPG");
        vazio("Nada.Bmp");
        // Backdating the folder makes its index one that can be kept.
        mudadaEm(p, -60);  // a folder nobody touched for a minute

        // leiturasDePasta counts the times a folder's names were read, so differences between two
        // readings show how many reads a series of lookups caused.
        const int antes = core::fotos::leiturasDePasta();
        QCOMPARE(core::fotos::localizaFoto(p, QStringLiteral("P12345")), foto("p12345.JPG"));
        QCOMPARE(core::fotos::leiturasDePasta(), antes + 1);
        // 50 rounds of four lookups, 200 in all, found and not found, must all be served from the
        // single read counted above.
        for (int i = 0; i < 50; ++i) {
            QCOMPARE(core::fotos::localizaFoto(p, QStringLiteral("P12345")), foto("p12345.JPG"));
            QCOMPARE(core::fotos::localizaFoto(p, QStringLiteral("P999")), QString());  // no photo
            QCOMPARE(core::fotos::placeholder(p), foto("Nada.Bmp"));
            QCOMPARE(core::fotos::localizaFoto(p, QStringLiteral("P%1").arg(i)), foto(QStringLiteral("P%1.jpg").arg(i)));
        }
        QCOMPARE(core::fotos::leiturasDePasta(), antes + 1);

        // A photo stored for P999 and the other one deleted: both seen at once.
        vazio("p999.BMP");
        // Adding and removing a file change the folder's time, so both changes must be seen by the
        // next lookups.
        QVERIFY(QFile::remove(foto("p12345.JPG")));
        QCOMPARE(core::fotos::localizaFoto(p, QStringLiteral("P999")), foto("p999.BMP"));
        QCOMPARE(core::fotos::localizaFoto(p, QStringLiteral("P12345")), QString());

        // Changes within one tick of the folder's clock: the folder is read
        // just after a change, then changed again with its time put back as
        // it was. What was read so soon after a change is not trusted.
        const QDateTime tique = QFileInfo(p).lastModified();
        // This read comes right after a change, so its names must not be trusted even though the
        // folder's time is later made to look unchanged.
        QCOMPARE(core::fotos::localizaFoto(p, QStringLiteral("P777")), QString());
        vazio("p777.bmp");
        QVERIFY(QFile::remove(foto("p999.BMP")));
        // Putting the old time back makes the folder's time equal to that of the read just made;
        // only the soon-after-a-change rule can tell the index is stale.
        mudadaEm(p, tique);
        QCOMPARE(QFileInfo(p).lastModified(), tique);
        QCOMPARE(core::fotos::localizaFoto(p, QStringLiteral("P777")), foto("p777.bmp"));
        QCOMPARE(core::fotos::localizaFoto(p, QStringLiteral("P999")), QString());

        // Once the folder has been left alone, its names are read once more
        // and serve every look again.
        mudadaEm(p, -60);
        // After the backdate exactly one read serves the forty lookups below.
        const int depois = core::fotos::leiturasDePasta();
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(core::fotos::localizaFoto(p, QStringLiteral("P777")), foto("p777.bmp"));
            QCOMPARE(core::fotos::localizaFoto(p, QStringLiteral("P999")), QString());
        }
        QCOMPARE(core::fotos::leiturasDePasta(), depois + 1);

        // Another folder has its own names.
        QTemporaryDir outra;
        QVERIFY(QFile(outra.filePath(QStringLiteral("P999.JPG"))).open(QIODevice::WriteOnly));
        // A different path gets its own names: P999 is found there but P777, which exists only in
        // the first folder, is not.
        QCOMPARE(core::fotos::localizaFoto(outra.path(), QStringLiteral("P999")), outra.filePath(QStringLiteral("P999.JPG")));
        QCOMPARE(core::fotos::localizaFoto(outra.path(), QStringLiteral("P777")), QString());
        QCOMPARE(core::fotos::localizaFoto(p, QStringLiteral("P777")), foto("p777.bmp"));
    }

    // ----- quarter turns

    void rotate90_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QString>("picture");
        QTest::newRow("0, a copy") << 0 << "ABC/DEF";
        // A counter-clockwise turn puts the right column on top: ABC/DEF becomes CF/BE/AD, two
        // columns by three rows.
        QTest::newRow("90, counter-clockwise") << 90 << "CF/BE/AD";
        QTest::newRow("180") << 180 << "FED/CBA";
        QTest::newRow("270") << 270 << "DA/EB/FC";
        QTest::newRow("360, a copy") << 360 << "ABC/DEF";
        // Angles are taken modulo 360 once accepted: 450 turns like 90, 0 and 360 give a copy.
        QTest::newRow("450 as 90") << 450 << "CF/BE/AD";
    }

    void rotate90()
    {
        QFETCH(int, angle);
        QFETCH(QString, picture);
        // ARGB32 in, so the format checks below show that the image is converted to RGB888.
        QImage origem = seisPixels(QImage::Format_ARGB32);
        const QImage resultado = core::Rotate90(angle, origem);
        QCOMPARE(letras(resultado), picture);
        // Both the source and the result are 24-bit bitmaps.
        QCOMPARE(resultado.format(), QImage::Format_RGB888);
        // Rotate90 takes the source by reference and converts it as well, leaving its content as
        // it was.
        QCOMPARE(origem.format(), QImage::Format_RGB888);
        QCOMPARE(letras(origem), QStringLiteral("ABC/DEF"));
    }

    void rotate90RefusesOtherAngles_data()
    {
        QTest::addColumn<int>("angle");
        QTest::newRow("45") << 45;
        QTest::newRow("1") << 1;
        QTest::newRow("91") << 91;
        // -90 is refused even though 0 and 360 are accepted.
        QTest::newRow("-90") << -90;
    }

    void rotate90RefusesOtherAngles()
    {
        QFETCH(int, angle);
        QImage origem = seisPixels();
        try {
            core::Rotate90(angle, origem);
            QFAIL("no error");
        } catch (const ErroImagem& e) {
            QCOMPARE(QString::fromStdString(e.what()), kAngulo);
        }
    }

    void fourQuarterTurnsGiveThePictureBack()
    {
        // A 7×4 picture is not square, so each turn swaps the sides; 28 palette entries give every
        // pixel a colour of its own (i * 9 stays below 256 for i up to 27).
        QImage img(7, 4, QImage::Format_Indexed8);
        img.setColorCount(28);
        for (int i = 0; i < 28; ++i) {
            img.setColor(i, qRgb(i * 9, 255 - i * 9, (i * 37) % 256));
            img.setPixel(i % 7, i / 7, uint(i));
        }
        // After four turns the indexed picture comes back as the same pixels in RGB888, the format
        // each turn writes.
        const QImage esperado = img.convertToFormat(QImage::Format_RGB888);
        QImage atual = img;
        for (int i = 0; i < 4; ++i) atual = core::Rotate90(90, atual);
        QCOMPARE(atual, esperado);
    }

    // ----- converters

    void converters()
    {
        grava(metades(), origem("a.jpg"), "JPG");
        // JpgToBmp writes a.bmp beside a.jpg, 24 bits per pixel and the same 32×16 size.
        QVERIFY(core::JpgToBmp(origem("a.jpg")));
        QCOMPARE(bitsPorPixelBmp(origem("a.bmp")), 24);
        QCOMPARE(QImage(origem("a.bmp")).size(), QSize(32, 16));

        // A picture in grey levels is still written as a colour JPEG.
        QImage cinza(8, 8, QImage::Format_Grayscale8);
        cinza.fill(128);
        grava(cinza, origem("c.bmp"), "BMP");
        // A grey picture still becomes a baseline JPEG with three components, not a one-component
        // grey file.
        QVERIFY(core::BmpToJpg(origem("c.bmp")));
        const Jpeg j = leJpeg(origem("c.jpg"));
        QVERIFY(j.jpeg && j.baseline && !j.progressive);
        QCOMPARE(j.componentes, 3);

        // A missing source: false and nothing written.
        QVERIFY(!core::JpgToBmp(origem("nao.jpg")));
        QVERIFY(!core::BmpToJpg(origem("nao.bmp")));
        // The two failed calls wrote nothing: only the four files made above remain.
        QCOMPARE(arquivos(m_origem->path()), (QStringList{"a.bmp", "a.jpg", "c.bmp", "c.jpg"}));
    }

    void convertersRefuseWhatIsNoPicture()
    {
        QFile f(origem("texto.jpg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("isto nao e uma imagem");
        f.close();
        // A picture already present under the name the converter would write must survive the
        // failure byte for byte.
        grava(seisPixels(), origem("texto.bmp"), "BMP");  // would be overwritten
        const QByteArray antes = bytes(origem("texto.bmp"));
        // Content that cannot be read as a picture throws ErroImagem instead of returning false as
        // a missing file does.
        QVERIFY_THROWS_EXCEPTION(ErroImagem, core::JpgToBmp(origem("texto.jpg")));
        QCOMPARE(bytes(origem("texto.bmp")), antes);
        QCOMPARE(bytes(origem("texto.jpg")), QByteArray("isto nao e uma imagem"));
        QCOMPARE(arquivos(m_origem->path()), (QStringList{"texto.bmp", "texto.jpg"}));
    }

    // ----- the window storing photos

    void storesPhoto_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("fonte");     // in the user's folder
        QTest::addColumn<int>("voltas");
        QTest::addColumn<int>("resposta");      // to "Deseja manter o arquivo original ?"
        QTest::addColumn<QString>("esperada");  // the photo's file
        QTest::addColumn<QString>("conteudo");  // "copy", "jpeg turned", "bmp turned"

        // A photo that is not turned is copied under the code's name keeping the source's
        // extension as written, "JPG" here; a turned one is written as lower-case .jpg or .bmp.
        QTest::newRow("patient, JPEG not turned: a copy") << 1 << "foto.JPG" << 0 << int(ui::MbYes) << "P12345.JPG"
                                                          << "copy";
        QTest::newRow("patient, JPEG not turned, No deletes it") << 1 << "foto.JPG" << 0 << int(ui::MbNo)
                                                                 << "P12345.JPG" << "copy";
        QTest::newRow("patient, JPEG turned once") << 1 << "foto.JPG" << 1 << int(ui::MbYes) << "P12345.jpg"
                                                   << "jpeg turned";
        QTest::newRow("staff, bitmap turned") << 3 << "scan.bmp" << 1 << int(ui::MbYes) << "F000007.bmp"
                                              << "bmp turned";
        QTest::newRow("staff, JPEG turned, No") << 3 << "x.jpg" << 1 << int(ui::MbNo) << "F000007.jpg"
                                                << "jpeg turned";
        QTest::newRow("staff, bitmap not turned") << 3 << "scan.bmp" << 0 << int(ui::MbNo) << "F000007.bmp"
                                                  << "copy";
    }

    void storesPhoto()
    {
        QFETCH(int, tipo);
        QFETCH(QString, fonte);
        QFETCH(int, voltas);
        QFETCH(int, resposta);
        QFETCH(QString, esperada);
        QFETCH(QString, conteudo);
        preparaBanco(m_fotos->path());
        // JPEG sources use the two halves, whose colours survive compression; bitmap sources use
        // the six pixels, whose letters are exact.
        const bool jpeg = fonte.endsWith(QLatin1String("jpg"), Qt::CaseInsensitive);
        if (jpeg) grava(metades(), origem(fonte), "JPG");
        else grava(seisPixels(), origem(fonte), "BMP");
        const QByteArray original = bytes(origem(fonte));

        ui::ScriptedMessages msgs;
        msgs.answer(resposta);
        test::ScriptedModals modals;
        // When executa shows the window modally the handler runs inside it: picks the folder,
        // clicks the file, turns it and stores the photo.
        modals.on(QStringLiteral("TCapFoto"), [&](QDialog& d) {
            auto* w = static_cast<TCapFoto*>(&d);
            w->setPasta(m_origem->path());
            clicaArquivo(w, fonte);
            for (int i = 0; i < voltas; ++i) test::click(w, QStringLiteral("rotacionar"));
            test::click(w, QStringLiteral("selecionarFoto"));
        });
        QStringList avisados;
        // executa opens the window for the given kind and calls the lambda with the path of each
        // photo stored.
        const int r = TCapFoto::executa(nullptr, tipo, [&](const QString& f) { avisados << f; });

        QCOMPARE(r, int(ui::MrOk));
        QCOMPARE(msgs.texts(), QStringList{kManter});
        // In this window the question is an Information box; the converters ask it as a
        // Confirmation.
        QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Information);
        // Esc or the close box keeps the original: only No deletes it.
        QCOMPARE(msgs.shown().first().escapeButton, int(ui::MbYes));
        QCOMPARE(avisados, QStringList{foto(esperada)});
        // Only the photo is in the folder: no bitmap beside a JPEG, no
        // intermediate file.
        QCOMPARE(arquivos(m_fotos->path()), QStringList{esperada});
        // The original stays as it was, unless the answer was No.
        if (resposta == ui::MbNo) QVERIFY(!QFile::exists(origem(fonte)));
        else QCOMPARE(bytes(origem(fonte)), original);

        if (conteudo == QLatin1String("copy")) {
            // An unturned photo is copied byte for byte, not decoded and written again.
            QCOMPARE(bytes(foto(esperada)), original);
        } else if (conteudo == QLatin1String("jpeg turned")) {
            const Jpeg j = leJpeg(foto(esperada));
            QVERIFY(j.jpeg && j.baseline);
            QCOMPARE(j.componentes, 3);
            const QImage img(foto(esperada));
            // The 32×16 source turned once becomes 16×32, blue half above and red below, sampled
            // at rows 4 and 27.
            QCOMPARE(img.size(), QSize(16, 32));
            // A counter-clockwise turn: the right half (blue) is on top.
            QVERIFY(azul(img.pixel(8, 4)));
            QVERIFY(vermelho(img.pixel(8, 27)));
        } else {
            QCOMPARE(bitsPorPixelBmp(foto(esperada)), 24);
            // A turned bitmap is stored as 24 bits per pixel with its letters turned
            // counter-clockwise.
            QCOMPARE(letras(QImage(foto(esperada))), QStringLiteral("CF/BE/AD"));
        }
    }

    void storingThePhotoItselfKeepsIt()
    {
        // The user browses the photo folder and picks the photo itself.
        preparaBanco(m_fotos->path());
        grava(seisPixels(), foto("p12345.bmp"), "BMP");
        const QByteArray original = bytes(foto("p12345.bmp"));
        ui::ScriptedMessages msgs;
        // No would normally delete the source; here the source is the stored photo itself, so it
        // must stay.
        msgs.answer(ui::MbNo);
        core::TipoFoto = 1;
        QPointer<TCapFoto> w = new TCapFoto;
        w->show();
        w->setPasta(m_fotos->path());
        clicaArquivo(w, QStringLiteral("p12345.bmp"));
        test::click(w, QStringLiteral("selecionarFoto"));
        QCOMPARE(msgs.texts(), QStringList{kManter});
        // The lower-case name is kept: no second file, no rename to P12345.bmp.
        QCOMPARE(arquivos(m_fotos->path()), QStringList{"p12345.bmp"});
        QCOMPARE(bytes(foto("p12345.bmp")), original);
    }

    void turningAJpegWorksOnItsBitmap()
    {
        preparaBanco(m_fotos->path());
        grava(metades(), origem("f.jpg"), "JPG");
        grava(seisPixels(), origem("g.bmp"), "BMP");
        ui::ScriptedMessages msgs;
        QPointer<TCapFoto> w = abreNaOrigem();
        // With nothing clicked, turning, storing and the natural-size box are all disabled.
        QVERIFY(!w->rotacionar->isEnabled() && !w->selecionarFoto->isEnabled() && !w->tamanhoNatural->isEnabled());

        clicaArquivo(w, QStringLiteral("f.jpg"));
        // Only the converter that applies to the clicked file's type is enabled.
        QVERIFY(w->converteJpgEmBmp->isEnabled() && !w->converteBmpEmJpg->isEnabled());
        test::click(w, QStringLiteral("rotacionar"));
        // Turning a JPEG works on a bitmap named beside it, f.bmp, which is only remembered and,
        // as the listing below shows, never written.
        QCOMPARE(w->nomeLembrado(), origem("f.bmp"));
        QVERIFY(w->girada() && w->jpegGirada());
        QCOMPARE(w->imagem().format(), QImage::Format_RGB888);
        QCOMPARE(w->imagem().size(), QSize(16, 32));

        // Three more turns: the first orientation again, as a 24-bit bitmap.
        for (int i = 0; i < 3; ++i) test::click(w, QStringLiteral("rotacionar"));
        QCOMPARE(w->imagem().size(), QSize(32, 16));
        QCOMPARE(w->imagem().format(), QImage::Format_RGB888);
        // After four turns, red is on the left at x = 4 and blue on the right at x = 28 again.
        QVERIFY(vermelho(w->imagem().pixel(4, 8)) && azul(w->imagem().pixel(28, 8)));
        QCOMPARE(w->nomeLembrado(), origem("f.bmp"));
        // Nothing was written beside the JPEG.
        QCOMPARE(arquivos(m_origem->path()), (QStringList{"f.jpg", "g.bmp"}));

        // Clicking a file clears the marks.
        clicaArquivo(w, QStringLiteral("g.bmp"));
        // A click on another file clears both marks and swaps which converter is enabled.
        QVERIFY(!w->girada() && !w->jpegGirada());
        QVERIFY(w->converteBmpEmJpg->isEnabled() && !w->converteJpgEmBmp->isEnabled());
        QCOMPARE(msgs.texts(), QStringList());
    }

    void naturalSizeStaysTicked()
    {
        grava(metades(), origem("a.jpg"), "JPG");
        grava(seisPixels(), origem("b.bmp"), "BMP");
        QPointer<TCapFoto> w = abreNaOrigem(QStringLiteral("a.jpg"));
        // The view scales the picture until the natural-size box is ticked.
        QVERIFY(w->visualizacao->hasScaledContents());
        test::click(w, QStringLiteral("tamanhoNatural"));
        QVERIFY(!w->visualizacao->hasScaledContents());
        clicaArquivo(w, QStringLiteral("b.bmp"));
        // The box and the unscaled view survive a click on another file.
        QVERIFY(w->tamanhoNatural->isChecked());
        QVERIFY(!w->visualizacao->hasScaledContents());
        QCOMPARE(w->visualizacao->size(), QSize(145, 193));
    }

    void convertTurnedBitmapToJpeg_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::newRow("Yes keeps a.bmp") << int(ui::MbYes);
        QTest::newRow("No deletes a.bmp") << int(ui::MbNo);
    }

    void convertTurnedBitmapToJpeg()
    {
        QFETCH(int, resposta);
        grava(seisPixels(), origem("a.bmp"), "BMP");
        grava(metades(), origem("z.jpg"), "JPG");
        const QByteArray original = bytes(origem("a.bmp"));
        ui::ScriptedMessages msgs;
        msgs.answer(resposta);
        QPointer<TCapFoto> w = abreNaOrigem(QStringLiteral("a.bmp"));
        test::click(w, QStringLiteral("rotacionar"));
        // Turned before converting, so the JPEG written must be the turned picture.
        test::click(w, QStringLiteral("converteBmpEmJpg"));

        QCOMPARE(msgs.texts(), QStringList{kManter});
        QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Confirmation);
        const QImage jpg(origem("a.jpg"));
        // The 3×2 bitmap turned once is 2×3, proving the converter wrote what the window shows and
        // not the file on disk.
        QCOMPARE(jpg.size(), QSize(2, 3));  // the turned picture
        QVERIFY(leJpeg(origem("a.jpg")).baseline);
        if (resposta == ui::MbNo) {
            // No deletes the source bitmap; Yes keeps it unchanged.
            QCOMPARE(arquivos(m_origem->path()), (QStringList{"a.jpg", "z.jpg"}));
        } else {
            QCOMPARE(arquivos(m_origem->path()), (QStringList{"a.bmp", "a.jpg", "z.jpg"}));
            QCOMPARE(bytes(origem("a.bmp")), original);
        }
        // The list was read again and its first entry selected, which is no
        // click: the marks and the remembered name stay.
        QCOMPARE(w->arquivoSelecionado(), origem(resposta == ui::MbNo ? "a.jpg" : "a.bmp"));
        QVERIFY(w->girada());
        QCOMPARE(w->nomeLembrado(), origem("a.bmp"));
    }

    void convertJpegToBitmap()
    {
        grava(metades(), origem("p.jpg"), "JPG");
        ui::ScriptedMessages msgs;
        // No deletes p.jpg once p.bmp is written, so p.bmp is the only file left.
        msgs.answer(ui::MbNo);
        QPointer<TCapFoto> w = abreNaOrigem(QStringLiteral("p.jpg"));
        test::click(w, QStringLiteral("converteJpgEmBmp"));
        QCOMPARE(arquivos(m_origem->path()), QStringList{"p.bmp"});
        QCOMPARE(bitsPorPixelBmp(origem("p.bmp")), 24);
        // The list was read again and its first entry, the new bitmap, is shown at the source's
        // 32×16.
        QCOMPARE(w->imagem().size(), QSize(32, 16));  // the first entry, shown
    }

    // ----- bad input: the error is shown and nothing of the user's is lost

    void fileThatIsNoPicture()
    {
        preparaBanco(m_fotos->path());
        QFile f(origem("falsa.jpg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("texto");
        f.close();
        ui::ScriptedMessages msgs;
        QPointer<TCapFoto> w = abreNaOrigem(QStringLiteral("falsa.jpg"));
        // Clicking a file that is no picture shows one error naming it.
        QCOMPARE(msgs.shown().size(), 1);
        QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Error);
        QVERIFY(msgs.last().contains(QStringLiteral("falsa.jpg")));
        // Nothing can be done with it.
        for (QPushButton* b : {w->rotacionar, w->selecionarFoto, w->converteJpgEmBmp, w->converteBmpEmJpg}) QVERIFY(!b->isEnabled());
        QVERIFY(w->imagem().isNull());
        // The file is untouched and nothing reached the photo folder.
        QCOMPARE(bytes(origem("falsa.jpg")), QByteArray("texto"));
        QCOMPARE(arquivos(m_fotos->path()), QStringList());
    }

    void photoFolderThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<int>("voltas");
        // "arquivo" is made a plain file below, so a folder under it can never be created.
        QTest::newRow("below a file, not turned") << "arquivo/fotos" << 0;
        QTest::newRow("below a file, turned") << "arquivo/fotos" << 1;
        QTest::newRow("read-only folder") << "somente-leitura" << 0;
    }

    void photoFolderThatCannotBeWritten()
    {
        QFETCH(QString, pasta);
        QFETCH(int, voltas);
        {
            QFile arquivo(m_fotos->filePath(QStringLiteral("arquivo")));
            QVERIFY(arquivo.open(QIODevice::WriteOnly));
        }
        if (pasta == QLatin1String("somente-leitura")) {
            // The superuser writes into read-only folders, so the read-only case would prove
            // nothing there.
            if (::geteuid() == 0) QSKIP("the superuser writes into read-only folders");
            QVERIFY(QDir(m_fotos->path()).mkdir(pasta));
            // Owner read and search only: the folder can be listed and entered but nothing can be
            // written in it.
            QFile::setPermissions(m_fotos->filePath(pasta), QFile::ReadOwner | QFile::ExeOwner);
        }
        preparaBanco(m_fotos->filePath(pasta));
        grava(metades(), origem("foto.jpg"), "JPG");
        const QByteArray original = bytes(origem("foto.jpg"));

        ui::ScriptedMessages msgs;
        // No is answered, yet the original must stay because storing failed; the source is deleted
        // only after the photo has been written.
        msgs.answer(ui::MbNo);  // the original would go once the photo is stored
        QStringList avisados;
        core::TipoFoto = 1;
        QPointer<TCapFoto> w = new TCapFoto;
        // The callback is set directly here, without executa, so its not being called proves no
        // photo was announced.
        w->FotoArmazenada = [&](const QString& f) { avisados << f; };
        w->show();
        w->setPasta(m_origem->path());
        clicaArquivo(w, QStringLiteral("foto.jpg"));
        for (int i = 0; i < voltas; ++i) test::click(w, QStringLiteral("rotacionar"));
        test::click(w, QStringLiteral("selecionarFoto"));

        // First the question, then the error saying the file could not be written.
        QCOMPARE(msgs.texts().size(), 2);
        QCOMPARE(msgs.texts().first(), kManter);
        QCOMPARE(msgs.shown().last().kind, ui::MsgKind::Error);
        QVERIFY(msgs.last().startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
        QCOMPARE(bytes(origem("foto.jpg")), original);
        QCOMPARE(avisados, QStringList());
        if (pasta == QLatin1String("somente-leitura")) {
            QCOMPARE(arquivos(m_fotos->filePath(pasta)), QStringList());
            // Write permission is given back so the temporary folder can be removed.
            QFile::setPermissions(m_fotos->filePath(pasta), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    void turnedJpegReplacesAnOldBitmapPhoto()
    {
        // A bitmap photo would hide the new JPEG from every reader.
        preparaBanco(m_fotos->path());
        // localizaFoto prefers a bitmap, so this old P12345.BMP would hide a new JPEG unless
        // storing removes it.
        grava(seisPixels(), foto("P12345.BMP"), "BMP");
        grava(metades(), origem("nova.jpg"), "JPG");
        ui::ScriptedMessages msgs;
        msgs.answer(ui::MbYes);
        core::TipoFoto = 1;
        QPointer<TCapFoto> w = abreNaOrigem(QStringLiteral("nova.jpg"));
        test::click(w, QStringLiteral("rotacionar"));
        test::click(w, QStringLiteral("selecionarFoto"));
        QCOMPARE(arquivos(m_fotos->path()), QStringList{"P12345.jpg"});
        // fotoDe, the lookup by kind and code, now finds the new JPEG.
        QCOMPARE(core::fotos::fotoDe(1, QStringLiteral("12345")), foto("P12345.jpg"));
    }

    void siteWithoutPhotoFolder()
    {
        preparaBanco(QString());
        grava(metades(), origem("foto.jpg"), "JPG");
        ui::ScriptedMessages msgs;
        msgs.answer(ui::MbNo);
        core::TipoFoto = 3;
        QPointer<TCapFoto> w = abreNaOrigem(QStringLiteral("foto.jpg"));
        test::click(w, QStringLiteral("selecionarFoto"));
        // An empty photo folder stops storing with this message and asks no question, so the
        // source stays despite the No answer.
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("A pasta de fotos desta unidade não está configurada. Configure-a em "
                                                    "Configurações > Parâmetros Gerais > Diretório de Fotos.")});
        QCOMPARE(arquivos(m_origem->path()), QStringList{"foto.jpg"});
    }

    void codeThatNamesNoFile()
    {
        // A code with ".." gives no file name, as photoNames shows.
        preparaBanco(m_fotos->path(), QStringLiteral("../x"));
        grava(metades(), origem("foto.jpg"), "JPG");
        ui::ScriptedMessages msgs;
        msgs.answer(ui::MbNo);
        core::TipoFoto = 1;
        QPointer<TCapFoto> w = abreNaOrigem(QStringLiteral("foto.jpg"));
        test::click(w, QStringLiteral("selecionarFoto"));
        // Refused before the question: nothing written, nothing deleted.
        QCOMPARE(msgs.shown().size(), 1);
        QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Error);
        QVERIFY(msgs.last().contains(QStringLiteral("../x")));
        QVERIFY(QFile::exists(origem("foto.jpg")));
        QCOMPARE(arquivos(m_fotos->path()), QStringList());
    }

    void otherKindStoresNothing()
    {
        preparaBanco(m_fotos->path());
        grava(metades(), origem("foto.jpg"), "JPG");
        ui::ScriptedMessages msgs;
        // Kind 2 is neither patient nor staff: storing does nothing and shows nothing.
        core::TipoFoto = 2;
        QPointer<TCapFoto> w = abreNaOrigem(QStringLiteral("foto.jpg"));
        test::click(w, QStringLiteral("selecionarFoto"));
        QCOMPARE(msgs.texts(), QStringList());
        QVERIFY(QFile::exists(origem("foto.jpg")));
        // Nothing is written and the source stays.
        QCOMPARE(arquivos(m_fotos->path()), QStringList());
    }
};

VITARO_UI_TEST_MAIN(TstCapFoto)
#include "tst_capfoto.moc"
