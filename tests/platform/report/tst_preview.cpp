// The print preview, scripted through the modal seam: page navigation and
// zoom show the right page at the right size; "Imprimir" prints the pages
// already laid out (totals once) and runs the after-print step, which looking
// at the preview never runs; a failed print says why and loses nothing.

#include "platform/system/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/Paint.h"
#include "platform/report/Preview.h"
#include "platform/report/Print.h"
#include "platform/report/Report.h"
#include "platform/ui/TestSupport.h"
#include "tests/fixtures/PdfText.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace vitaro;
using namespace vitaro::dataset;
using namespace vitaro::report;
using vitaro::test::pdfText;

namespace {

// A list of n rows: page header with the page number, one line per row of
// 5 mm, a summary with the count and the sum of VALOR (1 + 2 + ... + n).
struct ListReport {
    explicit ListReport(int n)
    {
        ds.declareField({QStringLiteral("CODIGO"), FieldType::Integer});
        ds.declareField({QStringLiteral("NOME"), FieldType::String, 40});
        ds.createDataSet();
        for (int i = 1; i <= n; ++i) {
            ds.append();
            ds[QStringLiteral("CODIGO")].setValue(i);
            ds[QStringLiteral("NOME")].setValue(QStringLiteral("PACIENTE %1").arg(i));
            ds.post();
        }
        ds.first();
        report.title = QStringLiteral("Lista");
        report.dataSet = &ds;
        report.beforePrint = [this](Report&) { ++layouts; };
        Band* ph = report.addBand(BandType::PageHeader, 15);
        ph->addLabel({0, 0, 100, 6}, QStringLiteral("Relatório de Teste"));
        ph->addSysData({150, 0, 40, 6}, SysData::PageNumber, QStringLiteral("Página: "), {}, Qt::AlignLeft,
                       QStringLiteral("Pagina"));
        Band* d = report.addBand(BandType::Detail, 5);
        d->addField({0, 0, 30, 5}, &ds, QStringLiteral("CODIGO"));
        d->addField({30, 0, 80, 5}, &ds, QStringLiteral("NOME"));
        Band* s = report.addBand(BandType::Summary, 10);
        s->addLabel({0, 2, 40, 6}, QStringLiteral("Total de linhas:"));
        s->addCount({40, 2, 20, 6}, {}, Qt::AlignLeft, QStringLiteral("Total"));
        s->addLabel({70, 2, 30, 6}, QStringLiteral("Soma:"));
        s->addSum({100, 2, 30, 6}, &ds, QStringLiteral("CODIGO"), {}, {}, Qt::AlignLeft, QStringLiteral("Soma"));
        report.afterPrint = [this] { ++afterPrints; };
    }
    DataSet ds;
    Report report;
    int layouts = 0;
    int afterPrints = 0;
};

// A printer seam that always fails, as the system printer does when none
// is installed.
class FailingPrinter : public PrinterSeam {
public:
    explicit FailingPrinter(QString message) : m_message(std::move(message)) { setPrinterSeam(this); }
    ~FailingPrinter() override { setPrinterSeam(nullptr); }
    void print(const Document&) override { throw PrintError(m_message); }

private:
    QString m_message;
};

PreviewWindow& asPreview(QDialog& d)
{
    auto* w = qobject_cast<PreviewWindow*>(&d);
    if (!w) throw std::runtime_error("not the preview");
    return *w;
}

}  // namespace

class TestPreview : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        system::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        qunsetenv("VITARO_PRINT_PDF_DIR");
    }
    void cleanup()
    {
        setPrinterSeam(nullptr);
        system::setFixedNow({});
    }

    void navigationShowsEachPage();
    void zoom_data();
    void zoom();
    void printPrintsThePagesShown();
    void lookingIsNotPrinting_data();
    void lookingIsNotPrinting();
    void failedPrintLosesNothing_data();
    void failedPrintLosesNothing();
    void emptyDocument();
};

// 120 lines of 5 mm make three pages (52 + 52 + 16); buttons, keys and the
// page box move between them, the ends disable what cannot go further, and
// the picture shown is the page named.
void TestPreview::navigationShowsEachPage()
{
    ListReport list(120);
    test::ScriptedModals modals;
    QStringList trail;
    modals.on(QStringLiteral("PreviewWindow"), [&](QDialog& d) {
        PreviewWindow& p = asPreview(d);
        QCOMPARE(p.pageCount(), 3);
        auto state = [&] {
            QCOMPARE(p.Pagina->value(), p.currentPage() + 1);
            QCOMPARE(p.shownPage().convertToFormat(QImage::Format_RGB32),
                     renderPage(p.document().pages[size_t(p.currentPage())], p.logicalDpiX() * p.zoomFactor())
                         .convertToFormat(QImage::Format_RGB32));
            trail << QStringLiteral("%1%2%3%4%5")
                         .arg(p.currentPage() + 1)
                         .arg(p.PrimeiraPagina->isEnabled())
                         .arg(p.PaginaAnterior->isEnabled())
                         .arg(p.ProximaPagina->isEnabled())
                         .arg(p.UltimaPagina->isEnabled());
        };
        p.setZoomPercent(50);
        QCOMPARE(p.TotalPaginas->text(), QStringLiteral("de 3"));
        state();
        test::click(&d, QStringLiteral("ProximaPagina"));
        state();
        test::click(&d, QStringLiteral("UltimaPagina"));
        state();
        test::click(&d, QStringLiteral("PaginaAnterior"));
        state();
        test::click(&d, QStringLiteral("PrimeiraPagina"));
        state();
        test::typeText(&d, QStringLiteral("Pagina"), QStringLiteral("3"));
        test::pressKey(p.Pagina, Qt::Key_Return);
        state();
        test::pressKey(&p, Qt::Key_Home);
        state();
        test::pressKey(&p, Qt::Key_PageDown);
        state();
        test::pressKey(&p, Qt::Key_End);
        state();
        test::pressKey(&p, Qt::Key_PageDown);  // already on the last page
        state();
        test::click(&d, QStringLiteral("Fechar"));
    });
    QCOMPARE(preview(list.report), 0);
    QCOMPARE(trail, (QStringList{QStringLiteral("10011"), QStringLiteral("21111"), QStringLiteral("31100"),
                                 QStringLiteral("21111"), QStringLiteral("10011"), QStringLiteral("31100"),
                                 QStringLiteral("10011"), QStringLiteral("21111"), QStringLiteral("31100"),
                                 QStringLiteral("31100")}));
    QCOMPARE(modals.shown(), QStringList{QStringLiteral("PreviewWindow")});
}

void TestPreview::zoom_data()
{
    QTest::addColumn<QString>("choice");     // item of the Zoom combo, or a key
    QTest::addColumn<double>("factor");      // expected scale; 0 = fitted (checked below)
    QTest::newRow("100%") << QStringLiteral("100%") << 1.0;
    QTest::newRow("200%") << QStringLiteral("200%") << 2.0;
    QTest::newRow("50%") << QStringLiteral("50%") << 0.5;
    QTest::newRow("Ctrl++ from 100%") << QStringLiteral("Ctrl++") << 1.5;
    QTest::newRow("Ctrl+- from 100%") << QStringLiteral("Ctrl+-") << 0.75;
    QTest::newRow("page width") << QStringLiteral("Largura da página") << 0.0;
    QTest::newRow("whole page") << QStringLiteral("Página inteira") << 0.0;
}

// The page is drawn at the chosen scale of its real size (A4: 210 x 297 mm);
// the fitted choices make it as wide as the view, or wholly visible.
void TestPreview::zoom()
{
    QFETCH(QString, choice);
    QFETCH(double, factor);
    ListReport list(3);
    test::ScriptedModals modals;
    modals.on(QStringLiteral("PreviewWindow"), [&](QDialog& d) {
        PreviewWindow& p = asPreview(d);
        p.resize(900, 700);
        QCoreApplication::processEvents();
        p.setZoomPercent(100);
        if (choice.startsWith(QLatin1String("Ctrl")))
            test::pressKey(&p, choice.endsWith(QLatin1Char('+')) ? Qt::Key_Plus : Qt::Key_Minus, Qt::ControlModifier);
        else
            test::pick(&d, QStringLiteral("Zoom"), choice);
        const QImage img = p.shownPage();
        const double dpi = p.logicalDpiX();
        const double fullWidth = 210 / 25.4 * dpi;
        auto* view = d.findChild<QWidget*>(QStringLiteral("Paginas"));
        QVERIFY(view);
        if (factor > 0) {
            QCOMPARE(p.zoomFactor(), factor);
            QVERIFY(qAbs(img.width() - fullWidth * factor) <= 1);
            QCOMPARE(p.Zoom->currentText(), QStringLiteral("%1%").arg(qRound(factor * 100)));
        } else if (choice == QStringLiteral("Página inteira")) {
            QVERIFY(img.height() <= p.height());
            QVERIFY(img.height() > p.height() / 2);
            QVERIFY(img.width() < p.width());
        } else {
            QVERIFY(img.width() <= p.width());
            QVERIFY(img.width() > p.width() * 3 / 4);
            QVERIFY(img.height() > img.width());  // taller than the view: scrolls
            QVERIFY(img.width() < fullWidth * 2 && img.width() > fullWidth / 2);
        }
        QCOMPARE(p.Zoom->currentText(), factor > 0 ? QStringLiteral("%1%").arg(qRound(factor * 100)) : choice);
        test::click(&d, QStringLiteral("Fechar"));
    });
    preview(list.report);
}

// Printing from the preview prints its pages as laid out: the report is laid
// out once, the count and the sum print once (120 lines, 7260), every page
// goes out, and the after-print step runs once per print.
void TestPreview::printPrintsThePagesShown()
{
    QTemporaryDir dir;
    PdfFolderPrinter pdf(dir.path());
    ListReport list(120);
    test::ScriptedModals modals;
    modals.on(QStringLiteral("PreviewWindow"), [&](QDialog& d) {
        QCOMPARE(list.layouts, 1);
        test::click(&d, QStringLiteral("UltimaPagina"));
        test::click(&d, QStringLiteral("Imprimir"));
        QCOMPARE(list.afterPrints, 1);
        QVERIFY(d.isVisible());  // the preview stays for another copy or closing
        test::click(&d, QStringLiteral("Imprimir"));
        QCOMPARE(list.afterPrints, 2);
        test::click(&d, QStringLiteral("Fechar"));
    });
    QCOMPARE(preview(list.report), 2);
    QCOMPARE(list.layouts, 1);
    QCOMPARE(pdf.jobs(), 2);
    for (const QString& file : pdf.files) {
        const QString text = pdfText(file);
        QCOMPARE(text.count(QLatin1Char('\f')), 3);
        QCOMPARE(text.count(QStringLiteral("Relatório de Teste")), 3);
        for (int n = 1; n <= 3; ++n) QVERIFY(text.contains(QStringLiteral("Página: %1").arg(n)));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Total de linhas:\\s+120\\b"))));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Soma:\\s+7260\\b"))));
        QVERIFY(text.contains(QStringLiteral("PACIENTE 1\n")) || text.contains(QStringLiteral("PACIENTE 1 ")));
        QVERIFY(text.contains(QStringLiteral("PACIENTE 120")));
    }
}

void TestPreview::lookingIsNotPrinting_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Fechar") << QStringLiteral("Fechar");
    QTest::newRow("Esc") << QStringLiteral("Esc");
    QTest::newRow("close box") << QStringLiteral("close");
    QTest::newRow("left open") << QString();
}

void TestPreview::lookingIsNotPrinting()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    PdfFolderPrinter pdf(dir.path());
    ListReport list(60);
    test::ScriptedModals modals;
    modals.on(QStringLiteral("PreviewWindow"), [&](QDialog& d) {
        test::click(&d, QStringLiteral("ProximaPagina"));
        if (how == QLatin1String("Fechar")) test::click(&d, how);
        else if (how == QLatin1String("Esc")) test::pressKey(&d, Qt::Key_Escape);
        else if (how == QLatin1String("close")) d.close();
        if (!how.isEmpty()) QVERIFY(!d.isVisible());
    });
    QCOMPARE(preview(list.report), 0);
    QCOMPARE(list.afterPrints, 0);
    QCOMPARE(pdf.jobs(), 0);
    QCOMPARE(list.layouts, 1);
}

void TestPreview::failedPrintLosesNothing_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("message");  // start of the message shown
    QTest::newRow("no printer installed") << QStringLiteral("system") << QStringLiteral("Nenhuma impressora instalada");
    QTest::newRow("printer refuses") << QStringLiteral("failing") << QStringLiteral("A impressora recusou o trabalho.");
    QTest::newRow("PDF folder cannot be made") << QStringLiteral("badfolder")
                                               << QStringLiteral("Não foi possível criar a pasta");
}

// A print that fails shows the reason as an error box; the after-print step
// does not run, the preview keeps its pages, and printing again once the
// printer is there prints them all.
void TestPreview::failedPrintLosesNothing()
{
    QFETCH(QString, printer);
    QFETCH(QString, message);
    if (printer == QLatin1String("system") && !QPrinterInfo::defaultPrinter().isNull())
        QSKIP("this computer has a default printer");

    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("arquivo")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    std::unique_ptr<FailingPrinter> failing;
    std::unique_ptr<PdfFolderPrinter> bad;
    if (printer == QLatin1String("failing")) failing = std::make_unique<FailingPrinter>(message);
    if (printer == QLatin1String("badfolder"))
        bad = std::make_unique<PdfFolderPrinter>(blocker.fileName() + QStringLiteral("/sub"));

    ListReport list(120);
    ui::ScriptedMessages boxes;
    QStringList written;
    test::ScriptedModals modals;
    modals.on(QStringLiteral("PreviewWindow"), [&](QDialog& d) {
        PreviewWindow& p = asPreview(d);
        test::click(&d, QStringLiteral("ProximaPagina"));
        test::click(&d, QStringLiteral("Imprimir"));
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().kind, ui::MsgKind::Error);
        QVERIFY2(boxes.last().startsWith(message), qPrintable(boxes.last()));
        QCOMPARE(list.afterPrints, 0);
        QVERIFY(d.isVisible());
        QCOMPARE(p.currentPage(), 1);
        QCOMPARE(p.pageCount(), 3);
        QVERIFY(p.Imprimir->isEnabled());

        // The printer is back: the same pages print.
        failing.reset();
        bad.reset();
        PdfFolderPrinter good(dir.filePath(QStringLiteral("pdf")));
        test::click(&d, QStringLiteral("Imprimir"));
        written = good.files;
        test::click(&d, QStringLiteral("Fechar"));
    });
    QCOMPARE(preview(list.report), 1);
    QCOMPARE(list.afterPrints, 1);
    QCOMPARE(list.layouts, 1);
    QCOMPARE(written.size(), 1);
    const QString text = pdfText(written.first());
    QCOMPARE(text.count(QLatin1Char('\f')), 3);
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Total de linhas:\\s+120\\b"))));
}

// A job with nothing in it (a composite without members) shows no page and
// cannot be printed.
void TestPreview::emptyDocument()
{
    CompositeReport nothing;
    int afterPrints = 0;
    nothing.afterPrint = [&] { ++afterPrints; };
    test::ScriptedModals modals;
    modals.on(QStringLiteral("PreviewWindow"), [&](QDialog& d) {
        PreviewWindow& p = asPreview(d);
        QCOMPARE(p.pageCount(), 0);
        QCOMPARE(p.currentPage(), -1);
        QVERIFY(!p.Imprimir->isEnabled());
        QVERIFY(!p.ProximaPagina->isEnabled());
        QVERIFY(!p.print());
        QCOMPARE(p.TotalPaginas->text(), QStringLiteral("de 0"));
        test::click(&d, QStringLiteral("Fechar"));
    });
    QCOMPARE(preview(nothing), 0);
    QCOMPARE(afterPrints, 0);
}

VITARO_UI_TEST_MAIN(TestPreview)
#include "tst_preview.moc"
