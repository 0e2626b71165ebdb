// The patient list against a real database: opened from the main window's
// menu (one window, hidden and kept with its order when closed), the order of
// code (text order: 10 before 9) and of name, the bands where they belong on
// every page, an empty register, and the printed PDF holding every patient.

#include "tests/core/Impressos.h"
#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "tests/fixtures/Preview.h"
#include "patients/FRelPacientes.h"
#include "core/F_Menu.h"
#include "platform/report/Preview.h"
#include "platform/report/Print.h"
#include "platform/report/Report.h"
#include "platform/ui/TestSupport.h"

#include <QDir>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

using namespace vitaro;
using patients::TRelPacientes;
using report::BandType;
using report::Document;
using report::Page;
using report::PageItem;
using test::textsOf;

namespace {

// One row for PACIENTES. A null string or an invalid date is stored as SQL NULL by addPaciente,
// while an empty but non-null string, as for patient X5, is stored as empty text.
struct Paciente {
    QString codigo, nome, endereco, bairro;
    QDate nascimento;
};

// The exact query the window is expected to run. order() compares it, with the order clause
// appended, against the query's command text.
const QString kSelect =
    QStringLiteral("SELECT CODIGO, NOME, ENDERECORESIDENCIAL, BAIRRORESIDENCIAL, NASCIMENTO FROM PACIENTES");
// Field names of the detail items, in the left-to-right order the columns must print. Index c
// pairs each entry with kTitulos[c].
const QStringList kColunas{QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("ENDERECORESIDENCIAL"),
                           QStringLiteral("BAIRRORESIDENCIAL"), QStringLiteral("NASCIMENTO")};
// Column header texts, in the same order as kColunas. emptyRegister also expects every one of them
// on an empty report.
const QStringList kTitulos{QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Endereço"),
                           QStringLiteral("Bairro"), QStringLiteral("Nascimento")};

}  // namespace

// Each test starts from a fresh workstation at Posto Central with the patient list form
// registered. cleanup closes everything and unregisters the form so the next init registers it
// anew.
class TestRelPacientes : public QObject, test::CoreSuite {
    Q_OBJECT

    void addPaciente(const Paciente& p)
    {
        // Each empty field becomes a NULL parameter, so the report's handling of missing address,
        // district and birth date is exercised as well as filled ones.
        m_fx->exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME, ENDERECORESIDENCIAL, BAIRRORESIDENCIAL, "
                                  "NASCIMENTO) VALUES (?, ?, ?, ?, ?)"),
                   {p.codigo, p.nome.isNull() ? QVariant() : QVariant(p.nome),
                    p.endereco.isNull() ? QVariant() : QVariant(p.endereco),
                    p.bairro.isNull() ? QVariant() : QVariant(p.bairro),
                    p.nascimento.isValid() ? QVariant(p.nascimento) : QVariant()});
    }
    // n generated patients whose values can be rebuilt from i alone; printedPdfHoldsEveryPatient
    // repeats the same formulas to know what each line must hold.
    void addPacientes(int n)
    {
        // For i = 7: code "7", name "PACIENTE 007" (zero padded, so name order follows i), address
        // "RUA 7, 49", district "BAIRRO 2" (7 % 5) and birth date 1950-01-01 plus 707 days.
        for (int i = 1; i <= n; ++i)
            addPaciente({QString::number(i), QStringLiteral("PACIENTE %1").arg(i, 3, 10, QLatin1Char('0')),
                         QStringLiteral("RUA %1, %2").arg(i).arg(i * 7), QStringLiteral("BAIRRO %1").arg(i % 5),
                         QDate(1950, 1, 1).addDays(i * 101)});
    }

    // Opens the window from the main window's menu, as the user does.
    TRelPacientes* abreDoMenu()
    {
        // Goes through the menu action and the registered form name, so the test covers the same
        // creation path as the user.
        return test::abreDoMenu<TRelPacientes>(QStringLiteral("listaPacientes"), QStringLiteral("TRelPacientes"));
    }

    // "&Imprimir" in the chosen order; returns the laid-out pages the
    // preview showed (closed without printing unless print is set).
    Document imprime(TRelPacientes* w, const QString& ordem, bool print = false)
    {
        // The order radio button is clicked before printing. A missing preview gives an empty
        // Document, so callers check pages rather than an optional.
        test::click(w, ordem);
        return test::previewDe(w, QStringLiteral("imprimir"), print).value_or(Document{});
    }

private slots:
    void init()
    {
        // Cleared so that a PDF folder left by another test or by the environment cannot make this
        // test's printing write files.
        qunsetenv("VITARO_PRINT_PDF_DIR");
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        QVERIFY(m_fx->postoCentral());
        // Registered on every init because cleanup unregisters the form.
        patients::registerRelPacientes();
    }

    void cleanup()
    {
        // The global window pointer must be cleared once the workstation closes, or the next test
        // would reuse a dead window.
        encerra();
        QVERIFY(!patients::RelPacientes);
        ui::FormManager::instance().unregisterForm(QStringLiteral("TRelPacientes"));
        qunsetenv("VITARO_PRINT_PDF_DIR");
    }

    // "Lista de Pacientes" opens one window, not modally; closing hides it and
    // the next click shows the same window with the order last chosen.
    void openedFromTheMenuAndKept()
    {
        TRelPacientes* w = abreDoMenu();
        QVERIFY(w);
        QCOMPARE(patients::RelPacientes, w);
        QVERIFY(w->isVisible());
        QVERIFY(!ui::isShownModally(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Relatório de Pacientes"));
        QCOMPARE(test::find<QGroupBox>(w, QStringLiteral("ordem"))->title(), QStringLiteral("Ordem do Relatório"));
        QCOMPARE(w->option(QStringLiteral("porCodigo"))->text(), QStringLiteral("Código do Paciente"));
        QCOMPARE(w->option(QStringLiteral("porNome"))->text(), QStringLiteral("Nome do Paciente"));
        QCOMPARE(w->imprimirButton()->text(), QStringLiteral("&Imprimir"));
        QVERIFY(w->option(QStringLiteral("porNome"))->isChecked());

        test::click(w, QStringLiteral("porCodigo"));
        w->close();
        // Deferred deletes are run so that the window still existing afterwards shows that closing
        // hid it rather than deleted it.
        test::CoreFixture::flushDeletes();
        QVERIFY(!w->isVisible());
        QCOMPARE(test::windowsOf(QStringLiteral("TRelPacientes")).size(), 1);

        QCOMPARE(abreDoMenu(), w);
        QVERIFY(w->isVisible());
        QVERIFY(w->option(QStringLiteral("porCodigo"))->isChecked());
        QCOMPARE(test::windowsOf(QStringLiteral("TRelPacientes")).size(), 1);
    }

    void order_data()
    {
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<QStringList>("codigos");
        // Codes compare as text: "007" < "10" < "100" < "2", and "F01M02P03" comes after every
        // code starting with a digit.
        QTest::newRow("code: text order") << QStringLiteral("porCodigo") << QStringLiteral(" ORDER BY CODIGO")
                                          << QStringList{"007", "10", "100", "2", "3", "4", "9", "F01M02P03"};
        // Portuguese order: accented names beside their letter, any case.
        QTest::newRow("name") << QStringLiteral("porNome") << QStringLiteral(" ORDER BY NOME COLLATE PT_BR")
                              << QStringList{"3", "F01M02P03", "9", "100", "2", "4", "007", "10"};
    }

    // The order by code is the order of the code texts: 10 prints before 9.
    void order()
    {
        QFETCH(QString, ordem);
        QFETCH(QString, orderBy);
        QFETCH(QStringList, codigos);
        addPaciente({"9", "BEATRIZ", {}, {}, {}});
        addPaciente({"10", "VALDIR", {}, {}, {}});
        addPaciente({"2", "DIANA", {}, {}, {}});
        addPaciente({"100", "CARLOS", {}, {}, {}});
        addPaciente({"F01M02P03", "ANTONIO", {}, {}, {}});
        addPaciente({"007", "PEDRO", {}, {}, {}});
        addPaciente({"3", "ÂNGELA", {}, {}, {}});
        addPaciente({"4", "érica", {}, {}, {}});
        TRelPacientes* w = abreDoMenu();
        QVERIFY(w);
        const Document doc = imprime(w, ordem);
        // The SQL is compared character for character, so any change to the select list or order
        // clause must be mirrored in kSelect and order_data.
        QCOMPARE(w->Q->commandText(), kSelect + orderBy);
        QCOMPARE(textsOf(doc, QStringLiteral("CODIGO")), codigos);
        // The dataset is left open after previewing, so its record count can still be read here.
        QVERIFY(w->Q->isActive());  // stays open until the next "&Imprimir"
        QCOMPARE(w->Q->recordCount(), 8);
        QCOMPARE(textsOf(doc, QStringLiteral("QRExprTotal")), QStringList{QStringLiteral("8")});
    }

    // With no patients the page header, the column titles and the total (0)
    // still print.
    void emptyRegister()
    {
        TRelPacientes* w = abreDoMenu();
        QVERIFY(w);
        const Document doc = imprime(w, QStringLiteral("porCodigo"));
        // Even with no rows the report lays out exactly one page.
        QCOMPARE(doc.pageCount(), 1);
        const Page& p = doc.pages.front();
        for (const QString& t : QStringList{"Data:", "05/03/2024", "Hora:", "10:00", "Relatório de Pacientes",
                                            "Página:", "1", "Total de Pacientes:", "0"} +
                                    kTitulos)
            QVERIFY2(p.findText(t), qPrintable(t));
        for (const QString& c : kColunas) QVERIFY(p.itemsOf(c).empty());
        const PageItem* total = p.findText(QStringLiteral("Total de Pacientes:"));
        QCOMPARE(total->band, BandType::Summary);
        QCOMPARE(p.itemsOf(QStringLiteral("QRExprTotal")).front()->text, QStringLiteral("0"));
        // The summary band must come below the column titles, not overlap them.
        QVERIFY(total->rect.top() > p.findText(QStringLiteral("Código"))->rect.bottom());
    }

    // 120 patients make three pages. On each: the header at the top (date and
    // time on the left, the title in the middle, the page number on the
    // right), the column titles under it, then one line per patient with each
    // value under its title and inside its column; the total after the last
    // line of the last page only.
    void bandsWhereTheyBelong()
    {
        addPacientes(120);
        // Values of 40 and 25 characters test that long text is cut at its column's right edge
        // instead of spilling into the next one.
        addPaciente({"999", QString(40, QLatin1Char('W')), QString(40, QLatin1Char('M')), QString(25, QLatin1Char('M')),
                     QDate(2001, 12, 31)});
        TRelPacientes* w = abreDoMenu();
        QVERIFY(w);
        const Document doc = imprime(w, QStringLiteral("porCodigo"));
        QCOMPARE(doc.setup.paper, QPageSize::A4);
        QCOMPARE(doc.setup.orientation, QPageLayout::Portrait);
        QVERIFY(doc.pageCount() >= 3);
        int linhas = 0;
        for (const Page& p : doc.pages) {
            const PageItem* titulo = p.findText(QStringLiteral("Relatório de Pacientes"));
            QVERIFY(titulo);
            QCOMPARE(titulo->band, BandType::PageHeader);
            QVERIFY(titulo->font.bold());
            QCOMPARE(titulo->font.pointSize(), 14);
            // The rects are compared against A4 sizes (210 by 297, portrait), so 105 is half the
            // paper width.
            QVERIFY(qAbs(titulo->rect.center().x() - 105) < 1);  // centred on the paper
            const PageItem* data = p.findText(QStringLiteral("Data:"));
            const PageItem* hora = p.findText(QStringLiteral("Hora:"));
            const PageItem* pagina = p.findText(QStringLiteral("Página:"));
            QVERIFY(data && hora && pagina);
            QVERIFY(data->font.bold() && pagina->font.bold());
            QCOMPARE(data->font.pointSize(), 10);
            QVERIFY(hora->rect.top() >= data->rect.bottom());                     // under the date
            QVERIFY(data->rect.right() < titulo->rect.left());                     // left of the title
            QVERIFY(pagina->rect.left() > titulo->rect.right());                   // right of it
            // The system page number item must print the page's own number on every page.
            QCOMPARE(p.itemsOf(QStringLiteral("QRSysDataPagina")).front()->text, QString::number(p.number));
            QVERIFY(data->rect.top() < 15);

            // cabecalho ends up as the bottom of the lowest column title, and the first detail
            // line must start below it.
            double cabecalho = 0;
            QList<double> xs;
            for (const QString& t : kTitulos) {
                const PageItem* it = p.findText(t);
                QVERIFY2(it, qPrintable(t));
                QCOMPARE(it->band, BandType::ColumnHeader);
                QVERIFY(it->font.bold());
                QVERIFY(it->rect.top() >= hora->rect.bottom());
                cabecalho = std::max(cabecalho, it->rect.bottom());
                xs << it->rect.left();
            }
            // The titles' left edges must increase in kTitulos order, which fixes the column
            // order.
            for (int c = 0; c + 1 < xs.size(); ++c) QVERIFY(xs[c] < xs[c + 1]);

            double anterior = cabecalho;
            const auto codigos = p.itemsOf(QStringLiteral("CODIGO"));
            for (size_t i = 0; i < codigos.size(); ++i) {
                const double y = codigos[i]->rect.top();
                // The 0.01 tolerance absorbs rounding. Each line must start at or below the bottom
                // of the previous one, so lines never overlap.
                QVERIFY(y >= anterior - 0.01);
                anterior = codigos[i]->rect.bottom();
                for (int c = 0; c < kColunas.size(); ++c) {
                    const auto items = p.itemsOf(kColunas[c]);
                    // Every column has exactly one item per line on each page, which lets index i
                    // pair the items of one patient across columns.
                    QCOMPARE(items.size(), codigos.size());
                    const PageItem* it = items[i];
                    QCOMPARE(it->band, BandType::Detail);
                    QCOMPARE(it->rect.top(), y);
                    QCOMPARE(it->rect.left(), xs[c]);
                    QCOMPARE(it->font.pointSize(), 10);
                    QVERIFY(!it->font.bold());
                    if (c + 1 < xs.size()) QVERIFY(it->rect.right() < xs[c + 1]);  // cut at its column
                    // Items must stay within the right edge at 200, and the last line within the
                    // bottom at 287.
                    QVERIFY(it->rect.right() <= 200.01);
                }
            }
            linhas += int(codigos.size());
            QVERIFY(anterior <= 287.01);
            const PageItem* total = p.findText(QStringLiteral("Total de Pacientes:"));
            // The last page is recognised by address. Only that page may carry the total.
            if (&p == &doc.pages.back()) {
                QVERIFY(total);
                QVERIFY(total->rect.top() >= anterior);
                QCOMPARE(p.itemsOf(QStringLiteral("QRExprTotal")).front()->text, QStringLiteral("121"));
            } else {
                QVERIFY(!total);
            }
        }
        // 121 is the 120 generated patients plus patient 999.
        QCOMPARE(linhas, 121);
        // Dates print as dd/mm/yyyy.
        QVERIFY(textsOf(doc, QStringLiteral("NASCIMENTO")).contains(QStringLiteral("31/12/2001")));
    }

    // Printing from the preview with the PDF setting writes one file whose
    // text holds every patient, accents included, and the total.
    void printedPdfHoldsEveryPatient()
    {
        QTemporaryDir pdfs;
        // Setting this folder makes printing from the preview write a PDF there. init and cleanup
        // clear it again.
        qputenv("VITARO_PRINT_PDF_DIR", QFile::encodeName(pdfs.path()));
        addPacientes(70);
        // These cover a 15-digit code, accented capitals, an apostrophe, a 29 February birth date,
        // and a patient whose fields are empty strings rather than NULL.
        const QList<Paciente> especiais{
            {"898001234567890", "JOSÉ DA CONCEIÇÃO", "AV. SÃO JOÃO, 12", "CAPÃO", QDate(1948, 2, 29)},
            {"F01M02P03", "MARIA D'ÁVILA", "TRAVESSA Ç", "JARDIM ÉDEN", QDate(2020, 7, 1)},
            {"X5", "", "", "", {}},
        };
        for (const Paciente& p : especiais) addPaciente(p);
        TRelPacientes* w = abreDoMenu();
        QVERIFY(w);
        const Document doc = imprime(w, QStringLiteral("porNome"), true);
        const QStringList files = QDir(pdfs.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString text = test::textoDoPdf(pdfs.filePath(files.first()));
        // The extracted text has one form feed per page, so the PDF must have exactly as many
        // pages as the preview.
        QCOMPARE(text.count(QLatin1Char('\f')), doc.pageCount());
        QCOMPARE(text.count(QStringLiteral("Relatório de Pacientes")), doc.pageCount());
        // linha builds a pattern for one whole text line holding the escaped values in order,
        // separated by whitespace. Empty values are skipped, so patient X5 must appear as a line
        // holding just "X5".
        auto linha = [&](const QStringList& values) {
            QStringList parts;
            for (const QString& v : values)
                if (!v.isEmpty()) parts << QRegularExpression::escape(v);
            return QRegularExpression(QStringLiteral("(^|\\n)\\s*") + parts.join(QStringLiteral("\\s+")) +
                                      QStringLiteral("\\s*(\\n|$)"));
        };
        for (int i = 1; i <= 70; ++i) {
            // These are the same formulas as addPacientes, with the date in the report's
            // dd/MM/yyyy form.
            const QStringList v{QString::number(i), QStringLiteral("PACIENTE %1").arg(i, 3, 10, QLatin1Char('0')),
                                QStringLiteral("RUA %1, %2").arg(i).arg(i * 7), QStringLiteral("BAIRRO %1").arg(i % 5),
                                QDate(1950, 1, 1).addDays(i * 101).toString(QStringLiteral("dd/MM/yyyy"))};
            QVERIFY2(text.contains(linha(v)), qPrintable(v.join(QLatin1Char('|'))));
        }
        for (const Paciente& p : especiais) {
            const QStringList v{p.codigo, p.nome, p.endereco, p.bairro,
                                p.nascimento.isValid() ? p.nascimento.toString(QStringLiteral("dd/MM/yyyy")) : QString()};
            QVERIFY2(text.contains(linha(v)), qPrintable(v.join(QLatin1Char('|'))));
        }
        // 73 is the 70 generated patients plus the 3 special ones. The \b keeps a longer number
        // such as 730 from matching.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Total de Pacientes:\\s+73\\b"))));
    }
};

VITARO_UI_TEST_MAIN(TestRelPacientes)
#include "tst_relpacientes.moc"
