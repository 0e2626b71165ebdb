// Pieces that many reports share: the site's logo (frame from four stored
// integers, picture from the .bmp, else the .jpg, else the previous one), the
// common page headers, and fixed-pitch text documents printed straight on the
// printer seam or shown over a window until Esc.

#include "platform/system/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/Layout.h"
#include "platform/report/PageHeader.h"
#include "platform/report/Print.h"
#include "platform/report/Report.h"
#include "platform/report/TextDocument.h"
#include "platform/report/TextScreen.h"

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace vitaro;
using namespace vitaro::dataset;
using namespace vitaro::report;

// Registers LogoFrame with Qt's meta-type system. QTest::addColumn<LogoFrame> and QFETCH need this
// to store a frame as a data-row value.
Q_DECLARE_METATYPE(vitaro::report::LogoFrame)

namespace {

// Builds a solid w-by-h RGB32 picture. These tests tell pictures apart by width alone (2, 4, 8 or
// 10 pixels), so the colour only marks which one was meant.
QImage picture(int w, int h, Qt::GlobalColor color)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    return img;
}

// A seam that refuses every job, as a printer out of order does.
class BrokenPrinter : public PrinterSeam {
public:
    // Installs itself as the global printer seam and puts the earlier seam back in its destructor.
    // It must live in a scope that closes before anything else replaces the seam, or the restore
    // would undo that later seam.
    BrokenPrinter() : m_previous(&printerSeam()) { setPrinterSeam(this); }
    ~BrokenPrinter() override { setPrinterSeam(m_previous); }
    // Every job throws, so the caller gets a PrintError and no output of any kind.
    void print(const Document&) override { throw PrintError(QStringLiteral("Impressora fora de linha.")); }

private:
    PrinterSeam* m_previous;
};

// The printed lines over every page (a page shows the lines of a text as one item).
QStringList allLines(const Document& doc)
{
    // A text item may hold several lines joined by newlines, so splitting gives one entry per
    // printed line, in page order. A document with no pages gives an empty list.
    QStringList out;
    for (const Page& p : doc.pages)
        for (const QString& t : p.texts()) out << t.split(QLatin1Char('\n'));
    return out;
}

}  // namespace

class TestReportPieces : public QObject {
    Q_OBJECT

private slots:
    // Pins the clock before every test function. Headers then print the fixed "05/03/2024" and
    // "14:07" (seconds not shown) that headerKinds expects.
    void init() { system::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))); }
    // Passes a null date-time after each test function, undoing the pin made in init.
    void cleanup() { system::setFixedNow({}); }

    void logoFrame_data();
    void logoFrame();
    void logoPicture_data();
    void logoPicture();
    void headerKinds_data();
    void headerKinds();
    void headerOnEveryPage();
    void textDocumentPages_data();
    void textDocumentPages();
    void textDocumentPrinting();
    void textScreenUntilEsc();
};

void TestReportPieces::logoFrame_data()
{
    QTest::addColumn<LogoFrame>("frame");
    QTest::addColumn<QRectF>("rect");      // mm on the page (margins 10 mm); empty: no logo printed
    QTest::newRow("all empty") << LogoFrame{} << QRectF();
    // The test data reads a LogoFrame as top, left, height, width in 96ths of an inch. A zero or
    // negative height or width means no logo is printed, as the first four rows show.
    QTest::newRow("no height") << LogoFrame{10, 20, 0, 100} << QRectF();
    QTest::newRow("no width") << LogoFrame{10, 20, 100, 0} << QRectF();
    QTest::newRow("negative size") << LogoFrame{0, 0, -96, 96} << QRectF();
    QTest::newRow("one inch at the corner") << LogoFrame{0, 0, 96, 96} << QRectF(10, 10, 25.4, 25.4);
    // Traced: 48/96 inch gives 12.7 mm down and 96/96 gives 25.4 mm across, both from the 10 mm
    // margin. Height 96 gives 25.4 mm and width 192 gives 50.8 mm.
    QTest::newRow("placed and stretched") << LogoFrame{48, 96, 96, 192} << QRectF(10 + 25.4, 10 + 12.7, 50.8, 25.4);
}

void TestReportPieces::logoFrame()
{
    QFETCH(LogoFrame, frame);
    QFETCH(QRectF, rect);
    Report r;
    PageHeader h;
    h.kind = PageHeader::Logo;
    h.logo = frame;
    // The picture is 10x5, a 2:1 shape, but the one-inch row expects a square. So the frame, not
    // the picture's own proportions, decides the printed size.
    h.logoImage = picture(10, 5, Qt::red);
    Band* band = addPageHeader(r, h);
    const Document doc = r.prepare();
    QCOMPARE(doc.pageCount(), 1);
    const auto items = doc.pages[0].itemsOf(QStringLiteral("Logo"));
    // A default QRectF() is null (zero width and height). The data rows use it to mean "no logo
    // printed".
    if (rect.isNull()) {
        QVERIFY(items.empty());
    } else {
        QCOMPARE(items.size(), size_t(1));
        QCOMPARE(items.front()->kind, ItemKind::Image);
        const QRectF got = items.front()->rect;
        // Each edge is compared with a 1e-6 mm tolerance because the millimetre values come from
        // divisions by 96. On failure, the message shows the rectangle actually laid out.
        QVERIFY2(qAbs(got.left() - rect.left()) < 1e-6 && qAbs(got.top() - rect.top()) < 1e-6 &&
                     qAbs(got.width() - rect.width()) < 1e-6 && qAbs(got.height() - rect.height()) < 1e-6,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(got.left()).arg(got.top()).arg(got.width()).arg(got.height())));
        // The band is tall enough for the frame: nothing below it overlaps the logo.
        QVERIFY(band->height + 1e-6 >= rect.bottom() - 10);
    }
    // The page-number caption must appear whether or not a logo was drawn. A rejected frame drops
    // only the picture, not the rest of the header.
    QVERIFY(doc.pages[0].findText(QStringLiteral("Página:")));
}

void TestReportPieces::logoPicture_data()
{
    // Files in the folder: "bmp" a 4x4 bitmap, "jpg" an 8x8 JPEG, "badbmp" a
    // .bmp that holds no picture; names may differ in letter case.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("width");   // of the picture the images hold afterwards (2: the previous one)
    // The bitmap is the first candidate, so when both files exist the 4-pixel bitmap wins over the
    // 8-pixel JPEG.
    QTest::newRow("bitmap") << QStringList{"bmp", "jpg"} << true << 4;
    QTest::newRow("JPEG when there is no bitmap") << QStringList{"jpg"} << true << 8;
    QTest::newRow("JPEG when the bitmap is unreadable") << QStringList{"badbmp", "jpg"} << true << 8;
    // Only LOGOEXAME.JPG exists, while the candidate path says LogoExame.jpg. On a case-sensitive
    // file system, the load must match file names regardless of letter case.
    QTest::newRow("names in another case") << QStringList{"upperjpg"} << true << 8;
    QTest::newRow("neither: previous picture kept") << QStringList{} << false << 2;
    // A .bmp that fails to decode counts as absent. With no JPEG behind it, loadPicture returns
    // false and both images keep their 2-pixel picture.
    QTest::newRow("unreadable only: previous picture kept") << QStringList{"badbmp"} << false << 2;
}

void TestReportPieces::logoPicture()
{
    QFETCH(QStringList, files);
    QFETCH(bool, loaded);
    QFETCH(int, width);
    QTemporaryDir dir;
    for (const QString& f : files) {
        if (f == QLatin1String("bmp")) QVERIFY(picture(4, 4, Qt::red).save(dir.filePath("LogoExame.bmp"), "BMP"));
        if (f == QLatin1String("jpg")) QVERIFY(picture(8, 8, Qt::blue).save(dir.filePath("LogoExame.jpg"), "JPG"));
        if (f == QLatin1String("upperjpg")) QVERIFY(picture(8, 8, Qt::blue).save(dir.filePath("LOGOEXAME.JPG"), "JPG"));
        if (f == QLatin1String("badbmp")) {
            // The QFile closes when it leaves this if block, so its bytes are on disk before
            // loadPicture reads the folder.
            QFile bad(dir.filePath("LogoExame.bmp"));
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write("not a picture");
        }
    }
    Image a, b;
    // Both images start with the same 2x2 picture, so a width of 2 afterwards proves neither was
    // replaced. A successful load must put the same picture into both.
    a.image = b.image = picture(2, 2, Qt::green);
    // Candidates are tried in list order: the bitmap, then the JPEG.
    const QStringList candidates{dir.filePath("LogoExame.bmp"), dir.filePath("LogoExame.jpg")};
    QCOMPARE(loadPicture({&a, &b}, candidates), loaded);
    QCOMPARE(a.image.width(), width);
    QCOMPARE(b.image.width(), width);
}

void TestReportPieces::headerKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("captions");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<int>("subtitleAlign");

    const QStringList common{"05/03/2024", "14:07", "Página:", "1", "Relatório de Estoque", "Período de 01/03/2024 até 05/03/2024"};
    const QStringList unit{"Sistema Único de Saúde - Atendimento Abulatorial", "Unidade:", "PSF CENTRO", "Código do Sus:", "2045321"};
    // The Captioned kind prints the date captions but none of the unit lines, even though h.site
    // is set below.
    QTest::newRow("captioned") << int(PageHeader::Captioned) << true << true << (common + QStringList{"Data:", "Hora:"})
                               << unit << int(Qt::AlignHCenter);
    QTest::newRow("unit, captions, centred title") << int(PageHeader::Unit) << true << true
                                                   << (common + unit + QStringList{"Data:", "Hora:"}) << QStringList{}
                                                   << int(Qt::AlignHCenter);
    // With dateCaptions off, the date and time print bare. With titleCentred off, the subtitle is
    // right-aligned instead of centred.
    QTest::newRow("unit, bare date, title at the left") << int(PageHeader::Unit) << false << false << (common + unit)
                                                        << QStringList{"Data:", "Hora:"} << int(Qt::AlignRight);
}

void TestReportPieces::headerKinds()
{
    QFETCH(int, kind);
    QFETCH(bool, captions);
    QFETCH(bool, centred);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QFETCH(int, subtitleAlign);

    DataSet site;
    // The Unit header takes the unit name and SUS code from the UNIDADE and CODIGOSUS fields of
    // this one-row data set.
    site.declareField({QStringLiteral("UNIDADE"), FieldType::String, 25});
    site.declareField({QStringLiteral("CODIGOSUS"), FieldType::String, 15});
    site.createDataSet();
    site.append();
    site[QStringLiteral("UNIDADE")].setValue(QStringLiteral("PSF CENTRO"));
    site[QStringLiteral("CODIGOSUS")].setValue(QStringLiteral("2045321"));
    site.post();

    Report r;
    PageHeader h;
    h.kind = PageHeader::Kind(kind);
    h.title = QStringLiteral("Relatório de Estoque");
    h.subtitle = QStringLiteral("Período de 01/03/2024 até 05/03/2024");
    h.dateCaptions = captions;
    h.titleCentred = centred;
    h.site = &site;
    addPageHeader(r, h);
    const Document doc = r.prepare();
    QCOMPARE(doc.pageCount(), 1);
    const Page& p = doc.pages[0];
    // Each expected text must be found on the page, and each text of the other kind must not be.
    // The failure message lists every text on the page.
    for (const QString& t : present) QVERIFY2(p.findText(t), qPrintable(t + " missing in " + p.texts().join('|')));
    for (const QString& t : absent) QVERIFY2(!p.findText(t), qPrintable(t));

    // Every header text fits in its box (nothing is cut) and no two overlap.
    for (const PageItem& it : p.items)
        if (it.kind == ItemKind::Text)
            QVERIFY2(mmFromLayout(QFontMetricsF(it.font, measuringDevice()).horizontalAdvance(it.text)) <= it.rect.width() + 1e-6,
                     qPrintable(it.text));
    // Empty text items are left out of the overlap check; only visible texts must keep apart.
    std::vector<const PageItem*> texts;
    for (const PageItem& it : p.items)
        if (it.kind == ItemKind::Text && !it.text.isEmpty()) texts.push_back(&it);
    // Compares every pair once (j starts after i), so n texts take n(n-1)/2 checks.
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            QVERIFY2(!texts[i]->rect.intersects(texts[j]->rect),
                     qPrintable(texts[i]->text + " / " + texts[j]->text));

    const PageItem* sub = p.findText(h.subtitle);
    QVERIFY(sub->alignment & subtitleAlign);
    const PageItem* title = p.findText(h.title);
    // A centred subtitle must start at or below the title's bottom edge. An uncentred one must end
    // exactly at the 200 mm right edge.
    if (centred) QVERIFY(sub->rect.top() >= title->rect.bottom() - 1e-6);
    else QCOMPARE(sub->rect.right(), 200.0);   // right edge of the printable width
    // The page number stands at the right edge.
    QCOMPARE(p.itemsOf(QStringLiteral("Pagina")).front()->rect.right(), 200.0);
}

void TestReportPieces::headerOnEveryPage()
{
    DataSet rows;
    rows.declareField({QStringLiteral("NOME"), FieldType::String, 40});
    rows.createDataSet();
    // 120 rows of 5 mm need 600 mm. That is more than two pages of at most 277 mm between the 10
    // mm and 287 mm limits, so at least three pages follow even before the header takes its share.
    for (int i = 1; i <= 120; ++i) {
        rows.append();
        rows[QStringLiteral("NOME")].setValue(QStringLiteral("LINHA %1").arg(i));
        rows.post();
    }
    rows.first();
    Report r;
    r.dataSet = &rows;
    PageHeader h;
    h.kind = PageHeader::Unit;
    h.title = QStringLiteral("Relatório de Entradas");
    // The unit name and code are set directly here, with no site data set attached.
    h.unidade = QStringLiteral("UBS SUL");
    h.codigoSus = QStringLiteral("99");
    Band* band = addPageHeader(r, h);
    r.addBand(BandType::Detail, 5)->addField({0, 0, 80, 5}, &rows, QStringLiteral("NOME"));
    const Document doc = r.prepare();
    QVERIFY(doc.pageCount() >= 3);
    for (const Page& p : doc.pages) {
        // Each page's number item must show that page's own number, so later pages do not repeat
        // "1".
        QCOMPARE(p.itemsOf(QStringLiteral("Pagina")).front()->text, QString::number(p.number));
        QVERIFY(p.findText(QStringLiteral("UBS SUL")));
        QVERIFY(p.findText(QStringLiteral("99")));
        // The first detail line starts under the header band.
        double firstDetail = 1e9;
        for (const PageItem& it : p.items)
            if (it.band == BandType::Detail) firstDetail = std::min(firstDetail, it.rect.top());
        // The top margin is 10 mm, so the header band fills 10 to 10 + height. The first detail
        // item on every page must start at or below that.
        QVERIFY(firstDetail >= 10 + band->height - 1e-6);
    }
}

void TestReportPieces::textDocumentPages_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("lineLength");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("printedLines");   // -1: more than lineCount (wrapped)
    QTest::newRow("receipt on one page") << 24 << 40 << 1 << 24;
    QTest::newRow("long document runs on") << 200 << 40 << 3 << 200;
    QTest::newRow("line wider than the paper wraps") << 3 << 300 << 1 << -1;
    QTest::newRow("empty document") << 0 << 0 << 1 << 0;
}

void TestReportPieces::textDocumentPages()
{
    QFETCH(int, lineCount);
    QFETCH(int, lineLength);
    QFETCH(int, pages);
    QFETCH(int, printedLines);
    QStringList lines;
    for (int i = 1; i <= lineCount; ++i) {
        // Each line starts with its three-digit number, e.g. "001 Dipirona 500mg" (18 characters).
        // It is then padded with x up to lineLength and cut back to lineLength; std::max keeps at
        // least the three digits.
        QString l = QStringLiteral("%1 Dipirona 500mg").arg(i, 3, 10, QLatin1Char('0'));
        while (l.size() < lineLength) l += QLatin1Char('x');
        lines << l.left(std::max(lineLength, 3));
    }
    const TextDocument doc = TextDocument::receipt(lines);
    const Document laid = doc.layout();
    QCOMPARE(laid.title, QStringLiteral("recibo"));
    // For an empty text, only a non-negative page count is demanded, so zero or one page passes.
    // With lines, the count must match exactly.
    QVERIFY(laid.pageCount() >= (lineCount ? pages : 0));
    if (lineCount) QCOMPARE(laid.pageCount(), pages);
    const QStringList printed = allLines(laid);
    if (printedLines >= 0) {
        QCOMPARE(printed, lines);
    } else {
        // The 300-character lines cannot fit the width, so they come back split into more printed
        // lines than were given.
        QVERIFY(printed.size() > lineCount);
        // Broken between words: nothing lost but the spaces at the breaks.
        QCOMPARE(printed.join(QString()).remove(QLatin1Char(' ')), lines.join(QString()).remove(QLatin1Char(' ')));
    }
    // Every line keeps inside the printable width, in the fixed-pitch face.
    for (const Page& p : laid.pages)
        for (const PageItem& it : p.items) {
            // 200 mm and 287 mm are the right and bottom limits of the printable area used
            // throughout these tests.
            QVERIFY(it.rect.right() <= 200 + 1e-6 && it.rect.bottom() <= 287 + 1e-6);
            // Each item carries its own text document. Its default font must be fixed-pitch at the
            // receipt size of 8 points.
            QVERIFY(QFontInfo(it.document->defaultFont()).fixedPitch());
            QCOMPARE(it.document->defaultFont().pointSizeF(), 8.0);
        }
}

void TestReportPieces::textDocumentPrinting()
{
    // Protocols default to 10 points and take an explicit size as the second argument; receipts
    // default to 8 points.
    QCOMPARE(TextDocument::protocol({}).pointSize, 10.0);
    QCOMPARE(TextDocument::protocol({}, 12).pointSize, 12.0);
    QCOMPARE(TextDocument::receipt({}).pointSize, 8.0);
    QVERIFY(QFontInfo(fixedPitchFont(10)).fixedPitch());

    QTemporaryDir dir;
    {
        // PdfFolderPrinter records the path of each printed document in files. The block ends its
        // lifetime before BrokenPrinter is installed.
        PdfFolderPrinter printer(dir.path());
        print(TextDocument::protocol({QStringLiteral("PROTOCOLO DE ENCAMINHAMENTO"), QStringLiteral("Paciente: JOSÉ")}));
        print(TextDocument::receipt({QStringLiteral("RECIBO")}));
        QCOMPARE(printer.files.size(), 2);
        // File names are the document title plus a counter. Each title counts on its own, so
        // "Protocolo" and "recibo" both end in -1.
        QCOMPARE(QFileInfo(printer.files[0]).fileName(), QStringLiteral("Protocolo-1.pdf"));
        QCOMPARE(QFileInfo(printer.files[1]).fileName(), QStringLiteral("recibo-1.pdf"));
        QVERIFY(QFileInfo(printer.files[0]).size() > 0);
    }
    {
        // Until this block closes, every print goes to BrokenPrinter; its destructor then restores
        // the earlier seam.
        BrokenPrinter broken;
        bool failed = false;
        // print must let the seam's PrintError reach the caller with its message unchanged, rather
        // than swallowing it.
        try {
            print(TextDocument::receipt({QStringLiteral("RECIBO")}));
        } catch (const PrintError& e) {
            failed = true;
            QCOMPARE(e.message(), QStringLiteral("Impressora fora de linha."));
        }
        QVERIFY(failed);
    }
}

void TestReportPieces::textScreenUntilEsc()
{
    QWidget window;
    window.resize(640, 480);
    auto* other = new QLineEdit(&window);
    other->setObjectName(QStringLiteral("Edit1"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Focus starts on the line edit so the test can watch TextScreen take it and then hand it back
    // through the close callback.
    other->setFocus();

    int closed = 0;
    const TextDocument doc = TextDocument::receipt({QStringLiteral("RECIBO"), QStringLiteral("Pressione ESC para sair")}, 9);
    // The view is created as a child of the window and covers its whole rectangle. The callback
    // runs when Esc closes the view.
    TextScreen* view = TextScreen::show(&window, doc, [&] {
        ++closed;
        other->setFocus();
    });
    QVERIFY(view->isVisible());
    QCOMPARE(view->geometry(), window.rect());
    QVERIFY(view->isReadOnly());
    QCOMPARE(view->toPlainText(), QStringLiteral("RECIBO\nPressione ESC para sair"));
    QVERIFY(QFontInfo(view->font()).fixedPitch());
    QCOMPARE(view->font().pointSizeF(), 9.0);
    // Focus changes pass through the event loop, so QTRY_COMPARE waits for the change rather than
    // checking once.
    QTRY_COMPARE(QApplication::focusWidget(), view);

    // Follows the window's size; other keys leave it in place; typing changes nothing.
    window.resize(800, 600);
    QCOMPARE(view->geometry(), window.rect());
    // A plain key and Shift+Esc must both leave the read-only view open with its text unchanged.
    // Only Esc without modifiers closes it.
    QTest::keyClick(view, Qt::Key_A);
    QTest::keyClick(view, Qt::Key_Escape, Qt::ShiftModifier);
    QVERIFY(view->isVisible());
    QCOMPARE(view->toPlainText(), QStringLiteral("RECIBO\nPressione ESC para sair"));

    // Esc hides the view, empties its text and calls the callback exactly once. Here the callback
    // returns focus to Edit1.
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!view->isVisible());
    QVERIFY(view->toPlainText().isEmpty());
    QCOMPARE(closed, 1);
    QTRY_COMPARE(QApplication::focusWidget(), other);

    // Shown again: the same view with the new text.
    QCOMPARE(TextScreen::show(&window, TextDocument::receipt({QStringLiteral("OUTRO")})), view);
    QCOMPARE(view->toPlainText(), QStringLiteral("OUTRO"));
    QCOMPARE(window.findChildren<TextScreen*>().size(), 1);
}

QTEST_MAIN(TestReportPieces)
#include "tst_reportpieces.moc"
