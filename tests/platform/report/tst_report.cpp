// The band report engine, checked on the laid-out pages: page headers and
// footers on every page, group breaks and their footers, counts and sums,
// text that flows over pages, composite jobs, per-print changes, after-print
// steps (printing through the PDF seam), formats, painting.

#include "platform/system/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/Pages.h"
#include "platform/report/Paint.h"
#include "platform/report/Print.h"
#include "platform/report/Report.h"
#include "tests/core/Impressos.h"
#include "tests/fixtures/PdfText.h"

#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

using namespace vitaro;
using namespace vitaro::dataset;
using namespace vitaro::report;
using vitaro::test::pdfText;
using vitaro::test::textsOf;

namespace {

// Geometry of the list fixture (A4 portrait, margins 10 mm): the body runs
// from 10 + 20 + 7 = 37 mm to 287 - 10 = 277 mm, 48 detail lines of 5 mm.
constexpr double kHeader = 20, kColumns = 7, kDetail = 5, kSummary = 10, kFooter = 10;
constexpr double kBodyTop = 10 + kHeader + kColumns, kBodyBottom = 287 - kFooter;

struct Rec {
    QString code, name;
    QVariant value;  // VALOR numeric(15,2)
};

std::unique_ptr<DataSet> makeData(const QList<Rec>& rows)
{
    auto ds = std::make_unique<DataSet>();
    ds->declareField({QStringLiteral("CODIGO"), FieldType::String, 20});
    ds->declareField({QStringLiteral("NOME"), FieldType::String, 40});
    FieldDef valor{QStringLiteral("VALOR"), FieldType::Numeric};
    valor.scale = 2;
    ds->declareField(valor);
    ds->declareField({QStringLiteral("DATA"), FieldType::Date});
    ds->declareField({QStringLiteral("HORA"), FieldType::Time});
    ds->declareField({QStringLiteral("TEXTO"), FieldType::Memo});
    ds->createDataSet();
    for (const Rec& r : rows) {
        ds->append();
        (*ds)[QStringLiteral("CODIGO")].setValue(r.code);
        (*ds)[QStringLiteral("NOME")].setValue(r.name);
        (*ds)[QStringLiteral("VALOR")].setValue(r.value);
        ds->post();
    }
    ds->first();
    return ds;
}

std::unique_ptr<DataSet> numbered(int n)
{
    QList<Rec> rows;
    for (int i = 1; i <= n; ++i) rows.append({QString::number(i), QStringLiteral("PACIENTE %1").arg(i), i});
    return makeData(rows);
}

// A list report: page header with the page number, column header, one line
// per row, summary count, page footer.
void buildList(Report& r, DataSet* ds)
{
    r.dataSet = ds;
    Band* ph = r.addBand(BandType::PageHeader, kHeader, QStringLiteral("PH"));
    ph->addLabel({0, 0, 100, 6}, QStringLiteral("Relatório de Pacientes"), {}, Qt::AlignLeft, QStringLiteral("Titulo"));
    ph->addSysData({150, 0, 40, 6}, SysData::PageNumber, QStringLiteral("Página: "), {}, Qt::AlignRight, QStringLiteral("Pagina"));
    r.addBand(BandType::ColumnHeader, kColumns)->addLabel({0, 0, 30, 6}, QStringLiteral("Código"));
    Band* d = r.addBand(BandType::Detail, kDetail, QStringLiteral("Detalhe"));
    d->addField({0, 0, 30, 5}, ds, QStringLiteral("CODIGO"), {}, Qt::AlignLeft, QStringLiteral("Codigo"));
    d->addField({30, 0, 80, 5}, ds, QStringLiteral("NOME"), {}, Qt::AlignLeft, QStringLiteral("Nome"));
    Band* s = r.addBand(BandType::Summary, kSummary);
    s->addLabel({0, 0, 50, 6}, QStringLiteral("Total de Pacientes:"));
    s->addCount({50, 0, 20, 6}, {}, Qt::AlignLeft, QStringLiteral("Total"));
    r.addBand(BandType::PageFooter, kFooter)->addLabel({0, 2, 50, 6}, QStringLiteral("Rodapé"), {}, Qt::AlignLeft, QStringLiteral("Rodape"));
}

QString summaryTotal(const Document& doc)
{
    const QStringList t = textsOf(doc, QStringLiteral("Total"));
    return t.isEmpty() ? QStringLiteral("<none>") : t.join(QLatin1Char('|'));
}

// Band texts in page order, "band:text" for the bands under test.
QStringList sequence(const Document& doc)
{
    QStringList out;
    for (const Page& p : doc.pages)
        for (const PageItem& it : p.items) {
            if (it.kind != ItemKind::Text) continue;
            switch (it.band) {
            case BandType::GroupHeader: out << QStringLiteral("H:") + it.text; break;
            case BandType::Detail: out << QStringLiteral("D:") + it.text; break;
            case BandType::GroupFooter: out << QStringLiteral("F:") + it.text; break;
            case BandType::Summary: out << QStringLiteral("S:") + it.text; break;
            default: break;
            }
        }
    return out;
}

// Top of an element's first item on a page, of a text; -1 when absent.
double topOf(const Page& p, const QString& element)
{
    const auto items = p.itemsOf(element);
    return items.empty() ? -1 : items.front()->rect.top();
}

double textTop(const Page& p, const QString& text)
{
    const PageItem* it = p.findText(text);
    return it ? it->rect.top() : -1;
}

}  // namespace

class TestReport : public QObject {
    Q_OBJECT

private slots:
    void init() { system::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))); }
    void cleanup() { system::setFixedNow({}); }

    void pagesOfAList_data();
    void pagesOfAList();
    void groupBreaks_data();
    void groupBreaks();
    void groupHeadersAcrossPages();
    void totals_data();
    void totals();
    void textFlowsOverPages_data();
    void textFlowsOverPages();
    void wrappedColumnsBreakAtWords();
    void keepTogetherAndLinks();
    void growingTextMovesWhatIsBelow_data();
    void growingTextMovesWhatIsBelow();
    void compositeJob();
    void compositeMembersKeepTheirPiecesTogether();
    void linkedChainsMoveTogether();
    void blankPlaceNeverStartsAPage();
    void perPrintChanges();
    void afterPrintOnlyOnRealPrint();
    void formats_data();
    void formats();
    void shapesImagesAndPaint();
};

// Page headers, column headers and footers on every page; every row once, in
// order, inside the body; the summary after the last row, on a new page when
// it does not fit.
void TestReport::pagesOfAList_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::newRow("no rows") << 0 << 1;
    QTest::newRow("summary just fits") << 46 << 1;
    QTest::newRow("summary moves") << 47 << 2;
    QTest::newRow("page full of rows") << 48 << 2;
    QTest::newRow("one over") << 49 << 2;
    QTest::newRow("three pages") << 100 << 3;
}

void TestReport::pagesOfAList()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    auto ds = numbered(rows);
    Report r(QStringLiteral("Lista"));
    buildList(r, ds.get());
    const Document doc = r.prepare();
    QCOMPARE(doc.pageCount(), pages);

    QStringList codes;
    for (int i = 0; i < pages; ++i) {
        const Page& p = doc.pages[size_t(i)];
        QCOMPARE(p.number, i + 1);
        QCOMPARE(p.paperSize, QSizeF(210, 297));
        const PageItem* title = p.findText(QStringLiteral("Relatório de Pacientes"));
        QVERIFY2(title, qPrintable(QStringLiteral("page %1").arg(i + 1)));
        QCOMPARE(title->rect.top(), 10.0);
        QVERIFY(p.findText(QStringLiteral("Página: %1").arg(i + 1)));
        QCOMPARE(textTop(p, QStringLiteral("Código")), 10 + kHeader);
        QCOMPARE(textTop(p, QStringLiteral("Rodapé")), kBodyBottom + 2);
        for (const PageItem* it : p.itemsOf(QStringLiteral("Codigo"))) {
            QVERIFY(it->rect.top() >= kBodyTop - 1e-6);
            QVERIFY(it->rect.bottom() <= kBodyBottom + 1e-6);
            codes << it->text;
        }
    }
    QStringList expected;
    for (int i = 1; i <= rows; ++i) expected << QString::number(i);
    QCOMPARE(codes, expected);
    // The summary prints once, on the last page, after the last row.
    QCOMPARE(summaryTotal(doc), QString::number(rows));
    const Page& last = doc.pages.back();
    QVERIFY(!last.itemsOf(QStringLiteral("Total")).empty());
    QVERIFY(last.itemsOf(QStringLiteral("Total")).front()->rect.bottom() <= kBodyBottom + 1e-6);
    // The dataset is back on the row it was on.
    if (rows) QCOMPARE(ds->recNo(), 0);
}

// Header before a group's first row, footer after its last (reading the last
// row, with the group's count and sum), breaks on every change of the value.
void TestReport::groupBreaks_data()
{
    QTest::addColumn<QString>("rows");  // code:name:value, ...
    QTest::addColumn<QString>("breakOn");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("equal names stay one group")
        << "1:ANA:1.5,2:ANA:2,3:BIA:4" << "NOME"
        << QStringList{"H:ANA", "H:1", "D:1", "D:2", "F:2", "F:n=2", "F:s=3,50", "H:BIA", "H:3", "D:3", "F:3", "F:n=1",
                       "F:s=4,00", "S:n=3", "S:s=7,50"};
    QTest::newRow("by code every row breaks")
        << "1:ANA:1,2:ANA:2" << "CODIGO"
        << QStringList{"H:ANA", "H:1", "D:1", "F:1", "F:n=1", "F:s=1,00", "H:ANA", "H:2", "D:2", "F:2", "F:n=1",
                       "F:s=2,00", "S:n=2", "S:s=3,00"};
    QTest::newRow("a value coming back starts a new group")
        << "1:ANA:0,2:BIA:0,3:ANA:0" << "NOME"
        << QStringList{"H:ANA", "H:1", "D:1", "F:1", "F:n=1", "F:s=0,00", "H:BIA", "H:2", "D:2", "F:2", "F:n=1",
                       "F:s=0,00", "H:ANA", "H:3", "D:3", "F:3", "F:n=1", "F:s=0,00", "S:n=3", "S:s=0,00"};
    QTest::newRow("one row") << "7:ZÉ:-1.25" << "NOME"
                             << QStringList{"H:ZÉ", "H:7", "D:7", "F:7", "F:n=1", "F:s=-1,25", "S:n=1", "S:s=-1,25"};
    QTest::newRow("no rows, no groups") << "" << "NOME" << QStringList{"S:n=0", "S:s=0,00"};
}

void TestReport::groupBreaks()
{
    QFETCH(QString, rows);
    QFETCH(QString, breakOn);
    QFETCH(QStringList, expected);
    QList<Rec> list;
    for (const QString& r : rows.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList f = r.split(QLatin1Char(':'));
        list.append({f[0], f[1], f[2]});
    }
    auto ds = makeData(list);
    Report r;
    r.dataSet = ds.get();
    Group* g = r.addGroup(QStringLiteral("G"));
    g->setExpression(ds.get(), breakOn);
    Band* h = g->addHeader(10);
    h->addField({0, 0, 50, 5}, ds.get(), QStringLiteral("NOME"));
    h->addField({0, 5, 50, 5}, ds.get(), QStringLiteral("CODIGO"));
    r.addBand(BandType::Detail, 5)->addField({0, 0, 30, 5}, ds.get(), QStringLiteral("CODIGO"));
    Band* f = g->addFooter(15);
    f->addField({0, 0, 30, 5}, ds.get(), QStringLiteral("CODIGO"));
    f->addCount({0, 5, 30, 5})->onPrint = [](TextElement&, QString& t) { t.prepend(QStringLiteral("n=")); };
    f->addSum({0, 10, 30, 5}, ds.get(), QStringLiteral("VALOR"), QStringLiteral("0.00"))->onPrint =
        [](TextElement&, QString& t) { t.prepend(QStringLiteral("s=")); };
    Band* s = r.addBand(BandType::Summary, 10);
    s->addCount({0, 0, 30, 5})->onPrint = [](TextElement&, QString& t) { t.prepend(QStringLiteral("n=")); };
    s->addSum({0, 5, 30, 5}, ds.get(), QStringLiteral("VALOR"), QStringLiteral("0.00"))->onPrint =
        [](TextElement&, QString& t) { t.prepend(QStringLiteral("s=")); };

    QCOMPARE(sequence(r.prepare()), expected);
    // A second layout starts every total again.
    QCOMPARE(sequence(r.prepare()), expected);
}

// A group header never stays alone at the foot of a page, and is printed
// again on the pages its group continues on when asked.
void TestReport::groupHeadersAcrossPages()
{
    QList<Rec> rows;
    for (int i = 1; i <= 44; ++i) rows.append({QString::number(i), QStringLiteral("A"), 0});
    for (int i = 45; i <= 110; ++i) rows.append({QString::number(i), QStringLiteral("B"), 0});
    auto ds = makeData(rows);
    Report r;
    buildList(r, ds.get());
    Group* g = r.addGroup(QStringLiteral("G"));
    g->setExpression(ds.get(), QStringLiteral("NOME"));
    g->addHeader(10)->addField({0, 0, 50, 5}, ds.get(), QStringLiteral("NOME"), {}, Qt::AlignLeft, QStringLiteral("Grupo"));

    // A: header + 44 lines end at 267 mm; B's header would fit in the 10 mm
    // left, but not with its first line.
    Document doc = r.prepare();
    QCOMPARE(doc.pageCount(), 3);
    QCOMPARE(textsOf(doc, QStringLiteral("Grupo")), (QStringList{"A", "B"}));
    QCOMPARE(topOf(doc.pages[1], QStringLiteral("Grupo")), kBodyTop);
    QVERIFY(doc.pages[1].findText(QStringLiteral("45")));
    QCOMPARE(topOf(doc.pages[1], QStringLiteral("Codigo")), kBodyTop + 10);

    g->reprintOnNewPage = true;
    doc = r.prepare();
    QCOMPARE(doc.pageCount(), 3);
    QCOMPARE(textsOf(doc, QStringLiteral("Grupo")), (QStringList{"A", "B", "B"}));
    const Page& p3 = doc.pages[2];
    QCOMPARE(topOf(p3, QStringLiteral("Grupo")), kBodyTop);
    QCOMPARE(topOf(p3, QStringLiteral("Codigo")), kBodyTop + 10);
    QCOMPARE(summaryTotal(doc), QStringLiteral("110"));
}

// Counts and sums in the summary: zero without rows, exact decimal sums,
// formats; without a dataset the detail prints once.
void TestReport::totals_data()
{
    QTest::addColumn<QVariantList>("values");  // nullptr list entry = NULL
    QTest::addColumn<bool>("noDataSet");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("sum");
    QTest::newRow("no rows") << QVariantList{} << false << "0.00" << "0" << "0,00";
    QTest::newRow("no rows, shortest form") << QVariantList{} << false << "" << "0" << "0";
    QTest::newRow("tenths add exactly") << QVariantList{0.1, 0.2} << false << "0.00" << "2" << "0,30";
    QTest::newRow("NULL counts, adds nothing") << QVariantList{QVariant(), 2.5} << false << "" << "2" << "2,5";
    QTest::newRow("grouping") << QVariantList{1000.5, 234.06} << false << "#,##0.00" << "2" << "1.234,56";
    QTest::newRow("negative") << QVariantList{-3, 1.25} << false << "0.0" << "2" << "-1,8";
    QTest::newRow("no dataset: one detail") << QVariantList{} << true << "" << "1" << "0";
}

void TestReport::totals()
{
    QFETCH(QVariantList, values);
    QFETCH(bool, noDataSet);
    QFETCH(QString, format);
    QFETCH(QString, count);
    QFETCH(QString, sum);
    QList<Rec> rows;
    for (const QVariant& v : values) rows.append({QStringLiteral("1"), QStringLiteral("A"), v});
    auto ds = makeData(rows);
    Report r;
    buildList(r, noDataSet ? nullptr : ds.get());
    r.band(BandType::Summary)->addSum({80, 0, 30, 5}, ds.get(), QStringLiteral("VALOR"), format, {}, Qt::AlignRight, QStringLiteral("Soma"));
    const Document doc = r.prepare();
    QCOMPARE(summaryTotal(doc), count);
    QCOMPARE(textsOf(doc, QStringLiteral("Soma")), QStringList{sum});
    // Headers print also without rows.
    QVERIFY(doc.pages.front().findText(QStringLiteral("Relatório de Pacientes")));
    QVERIFY(doc.pages.front().findText(QStringLiteral("Código")));
}

// A long word-wrapped text grows its band and continues on the next pages,
// split between lines, under the page headers; a fixed box shows only the
// lines that fit.
void TestReport::textFlowsOverPages_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("stretch");
    QTest::newRow("plain memo") << "plain" << true;
    QTest::newRow("rich text") << "rich" << true;
    QTest::newRow("fixed box") << "plain" << false;
    QTest::newRow("fixed rich box") << "rich" << false;
}

void TestReport::textFlowsOverPages()
{
    QFETCH(QString, kind);
    QFETCH(bool, stretch);
    QStringList words;
    for (int i = 1; i <= 1500; ++i) words << QStringLiteral("palavra%1").arg(i);
    const QString text = words.join(QLatin1Char(' '));

    Report r;
    buildList(r, nullptr);
    Band* d = r.band(BandType::Detail);
    d->height = 20;
    d->keepTogether = false;
    d->addLabel({0, 0, 30, 5}, QStringLiteral("Observação:"), {}, Qt::AlignLeft, QStringLiteral("Rotulo"));
    if (kind == QLatin1String("plain")) {
        Label* memo = d->addLabel({30, 0, 150, 20}, text, {}, Qt::AlignLeft, QStringLiteral("Memo"));
        memo->wordWrap = true;
        memo->stretch = stretch;
    } else {
        RichText* rt = d->addRichText({30, 0, 150, 20}, QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped()), RichText::Html, QStringLiteral("Memo"));
        rt->stretch = stretch;
    }
    const Document doc = r.prepare();

    QStringList printed;
    for (const Page& p : doc.pages) {
        QVERIFY(p.findText(QStringLiteral("Relatório de Pacientes")));
        for (const PageItem* it : p.itemsOf(QStringLiteral("Memo"))) {
            QVERIFY(it->rect.top() >= kBodyTop - 1e-6);
            QVERIFY2(it->rect.bottom() <= kBodyBottom + 1e-6, qPrintable(QString::number(it->rect.bottom())));
            printed << it->text.split(QLatin1Char('\n'));
        }
    }
    QCOMPARE(textsOf(doc, QStringLiteral("Rotulo")).size(), 1);
    const QString joined = printed.join(QLatin1Char(' ')).simplified();
    if (stretch) {
        QVERIFY(doc.pageCount() >= 3);
        QCOMPARE(joined, text);
        // The continuation starts right under the column header.
        QCOMPARE(topOf(doc.pages[1], QStringLiteral("Memo")), kBodyTop);
        QCOMPARE(summaryTotal(doc), QStringLiteral("1"));
    } else {
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(text.startsWith(joined));
        QVERIFY(joined.size() < text.size());
        for (const PageItem* it : doc.pages[0].itemsOf(QStringLiteral("Memo"))) QVERIFY(it->rect.bottom() <= kBodyTop + 20 + 1e-6);
    }
}

// A wrapping column of a list breaks its values at word boundaries, a
// word wider than the whole line alone inside it (never cut at the edge);
// the same value prints alike on every line it recurs, and a column made
// wider or narrower between two layouts breaks for its new width.
void TestReport::wrappedColumnsBreakAtWords()
{
    const QString longo = QStringLiteral("UNIDADE BASICA DE SAUDE JARDIM ESPERANCA");
    QList<Rec> rows;
    for (int i = 0; i < 30; ++i)
        rows.append({QString::number(i), i % 3 == 0 ? longo : i % 3 == 1 ? QStringLiteral("ADMINISTRADOR") : QStringLiteral("ANA"), i});
    auto ds = makeData(rows);
    Report r;
    buildList(r, ds.get());
    FieldText* nome = r.elementAs<FieldText>(QStringLiteral("Nome"));
    nome->wordWrap = nome->stretch = true;
    const double administrador = textWidth(QStringLiteral("ADMINISTRADOR"), nome->font);

    auto linhasPorValor = [&](const Document& doc) {
        // Each detail line's pieces of the name, in order, by the row's code.
        QMap<QString, QStringList> out;
        for (const Page& p : doc.pages) {
            const auto codigos = p.itemsOf(QStringLiteral("Codigo"));
            for (const PageItem* n : p.itemsOf(QStringLiteral("Nome"))) {
                const PageItem* dono = nullptr;
                for (const PageItem* c : codigos)
                    if (c->rect.top() <= n->rect.top() + 1e-6) dono = c;
                out[dono->text] << n->text;
            }
        }
        return out;
    };
    // Narrower than the one-word value: it alone is broken inside, the
    // others at their blanks. Then wide enough for the word.
    for (const double largura : {administrador * 0.8, administrador + 1.0, 200.0}) {
        nome->rect.setWidth(largura);
        const Document doc = r.prepare();
        for (const Page& p : doc.pages) QVERIFY(p.cutTexts().empty());
        const auto linhas = linhasPorValor(doc);
        QCOMPARE(linhas.size(), 30);
        for (auto it = linhas.cbegin(); it != linhas.cend(); ++it) {
            const int i = it.key().toInt();
            const QString valor = rows[i].name;
            QCOMPARE(it.value(), linhas.value(QString::number(i % 3)));  // alike wherever it recurs
            if (valor == QLatin1String("ADMINISTRADOR") && largura < administrador) {
                QVERIFY(it.value().size() > 1);
                QCOMPARE(it.value().join(QString()), valor);
            } else {
                QCOMPARE(it.value().join(QLatin1Char(' ')), valor);  // broken only at blanks
                for (const QString& l : it.value()) QVERIFY(valor.split(QLatin1Char(' ')).contains(l.split(QLatin1Char(' ')).first()));
            }
            if (largura >= 200.0) QCOMPARE(it.value().size(), 1);
            if (valor == longo && largura < 200.0) QVERIFY(it.value().size() > 1);
        }
    }
}

// A band that does not fit moves whole to the next page; linked bands move
// together; a forced new page starts one.
void TestReport::keepTogetherAndLinks()
{
    auto ds = numbered(45);  // 45 lines end at 37 + 225 = 262 mm: 15 mm left
    Report r;
    buildList(r, ds.get());
    Band* s = r.band(BandType::Summary);
    s->height = 10;
    Band* child = s->addChild(10, QStringLiteral("Assinatura"));
    child->addLabel({0, 0, 60, 5}, QStringLiteral("Assinatura"), {}, Qt::AlignLeft, QStringLiteral("Assinatura"));

    Document doc = r.prepare();
    QCOMPARE(doc.pageCount(), 2);  // summary fits, the child moves on
    QCOMPARE(doc.pages[0].itemsOf(QStringLiteral("Total")).size(), size_t(1));
    QCOMPARE(textTop(doc.pages[1], QStringLiteral("Assinatura")), kBodyTop);

    s->linkWithNext = true;  // now they go together
    doc = r.prepare();
    QCOMPARE(doc.pageCount(), 2);
    QVERIFY(doc.pages[0].itemsOf(QStringLiteral("Total")).empty());
    QCOMPARE(topOf(doc.pages[1], QStringLiteral("Total")), kBodyTop);

    s->linkWithNext = false;
    s->forceNewPage = true;
    auto few = numbered(2);
    r.dataSet = few.get();
    r.band(BandType::Detail)->elementAs<FieldText>(QStringLiteral("Codigo"))->dataSet = few.get();
    r.band(BandType::Detail)->elementAs<FieldText>(QStringLiteral("Nome"))->dataSet = few.get();
    doc = r.prepare();
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(topOf(doc.pages[1], QStringLiteral("Total")), kBodyTop);
}

// A text that grows moves what lies wholly below it in its band down by as
// much, also below a second growing text; what stands beside it stays, and
// the next band starts under the lowest of them.
void TestReport::growingTextMovesWhatIsBelow_data()
{
    QTest::addColumn<int>("firstWords");
    QTest::addColumn<int>("secondWords");
    QTest::newRow("both fit their boxes") << 2 << 2;
    QTest::newRow("first grows") << 40 << 2;
    QTest::newRow("second grows") << 2 << 40;
    QTest::newRow("both grow") << 40 << 60;
}

void TestReport::growingTextMovesWhatIsBelow()
{
    QFETCH(int, firstWords);
    QFETCH(int, secondWords);
    auto words = [](int n) {
        QStringList w;
        for (int i = 1; i <= n; ++i) w << QStringLiteral("palavra%1").arg(i);
        return w.join(QLatin1Char(' '));
    };
    Report r;
    buildList(r, nullptr);
    Band* d = r.band(BandType::Detail);
    d->height = 30;
    auto grows = [&](const QRectF& rect, const QString& text, const QString& name) {
        Label* l = d->addLabel(rect, text, {}, Qt::AlignLeft, name);
        l->wordWrap = l->stretch = true;
    };
    grows({20, 0, 40, 10}, words(firstWords), QStringLiteral("Primeiro"));
    d->addLabel({0, 5, 18, 5}, QStringLiteral("Ao lado"), {}, Qt::AlignLeft, QStringLiteral("AoLado"));
    d->addLabel({0, 12, 60, 5}, QStringLiteral("Abaixo"), {}, Qt::AlignLeft, QStringLiteral("Abaixo"));
    grows({0, 18, 60, 5}, words(secondWords), QStringLiteral("Segundo"));
    d->addLabel({0, 25, 60, 5}, QStringLiteral("Por último"), {}, Qt::AlignLeft, QStringLiteral("Ultimo"));
    const Document doc = r.prepare();
    QCOMPARE(doc.pageCount(), 1);
    const Page& p = doc.pages[0];
    // How far a text grew past the bottom of its box (top given on the page).
    auto growth = [&](const QString& name, double top, double height) {
        double bottom = top + height;
        for (const PageItem* it : p.itemsOf(name)) bottom = std::max(bottom, it->rect.bottom());
        return bottom - (top + height);
    };
    const double g1 = growth(QStringLiteral("Primeiro"), kBodyTop, 10);
    const double g2 = growth(QStringLiteral("Segundo"), kBodyTop + 18 + g1, 5);
    QCOMPARE(g1 > 0, firstWords > 2);
    QCOMPARE(g2 > 0, secondWords > 2);
    QCOMPARE(topOf(p, QStringLiteral("AoLado")), kBodyTop + 5);
    QCOMPARE(topOf(p, QStringLiteral("Abaixo")), kBodyTop + 12 + g1);
    QCOMPARE(topOf(p, QStringLiteral("Segundo")), kBodyTop + 18 + g1);
    QCOMPARE(topOf(p, QStringLiteral("Ultimo")), kBodyTop + 25 + g1 + g2);
    // Every word printed, and nothing runs over what follows.
    QCOMPARE(textsOf(doc, QStringLiteral("Primeiro")).join(QLatin1Char(' ')), words(firstWords));
    QCOMPARE(textsOf(doc, QStringLiteral("Segundo")).join(QLatin1Char(' ')), words(secondWords));
    QCOMPARE(topOf(p, QStringLiteral("Total")), kBodyTop + 30 + g1 + g2);
    QVERIFY(p.cutTexts().empty());
}

// Members follow one another on the composite's paper, page numbers run on,
// a forced new page starts one; members' after-print steps never run.
void TestReport::compositeJob()
{
    auto a = numbered(60), b = numbered(10);
    Report ra(QStringLiteral("A")), rb(QStringLiteral("B"));
    buildList(ra, a.get());
    buildList(rb, b.get());
    rb.addBand(BandType::Title, 10)->addLabel({0, 0, 60, 6}, QStringLiteral("Segundo relatório"), {}, Qt::AlignLeft, QStringLiteral("TituloB"));
    rb.band(BandType::PageFooter)->elementAs<Label>(QStringLiteral("Rodape"))->text = QStringLiteral("Rodapé B");
    int memberSteps = 0, jobSteps = 0;
    ra.afterPrint = rb.afterPrint = [&] { ++memberSteps; };
    bool withB = true;
    CompositeReport job;
    job.title = QStringLiteral("Composto");
    job.pageSetup.paper = QPageSize::Letter;
    job.addReports = [&](CompositeReport& c) {
        c.add(&ra);
        if (withB) c.add(&rb);
    };
    job.afterPrint = [&] { ++jobSteps; };

    Document doc = job.prepare();
    // A: 48 lines on page 1, 12 and its summary on page 2; B continues there.
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(doc.pages[1].paperSize, QPageSize(QPageSize::Letter).size(QPageSize::Millimeter));
    // B continues under the header page 2 already has: one header a page.
    QCOMPARE(textsOf(doc, QStringLiteral("Pagina")), (QStringList{"Página: 1", "Página: 2"}));
    QCOMPARE(textsOf(doc, QStringLiteral("Total")), (QStringList{"60", "10"}));
    const Page& p2 = doc.pages[1];
    const double endOfA = topOf(p2, QStringLiteral("Total"));
    QVERIFY(textTop(p2, QStringLiteral("Segundo relatório")) > endOfA);
    // The member laid out when the page ends prints its footer.
    QVERIFY(p2.findText(QStringLiteral("Rodapé B")));
    QVERIFY(!p2.findText(QStringLiteral("Rodapé")));
    QVERIFY(doc.pages[0].findText(QStringLiteral("Rodapé")));

    // B's title starting a new page: numbers still run on.
    rb.band(BandType::Title)->forceNewPage = true;
    doc = job.prepare();
    QCOMPARE(doc.pageCount(), 3);
    QCOMPARE(textsOf(doc, QStringLiteral("Pagina")), (QStringList{"Página: 1", "Página: 2", "Página: 3"}));
    QVERIFY(doc.pages[2].findText(QStringLiteral("Segundo relatório")));
    QVERIFY(doc.pages[1].findText(QStringLiteral("Rodapé")));  // the page held only A

    QTemporaryDir dir;
    PdfFolderPrinter printer(dir.path());
    print(doc);
    QCOMPARE(printer.jobs(), 1);
    QCOMPARE(jobSteps, 1);
    QCOMPARE(memberSteps, 0);

    // The members are chosen again at each layout; none: nothing to print.
    withB = false;
    QCOMPARE(job.prepare().pageCount(), 2);
    job.addReports = [](CompositeReport&) {};
    doc = job.prepare();
    QVERIFY(doc.isEmpty());
    print(doc);
    QCOMPARE(printer.jobs(), 1);
    QCOMPARE(jobSteps, 1);
}

// A member that starts in the middle of a page prints its title there under
// the page's one header, kept with its first band: both move whole to a new
// page, under the member's own header, when they do not fit. The member that
// ends a page prints its footer there.
void TestReport::compositeMembersKeepTheirPiecesTogether()
{
    auto member = [](Report& r, const QString& name, double detail) {
        Band* ph = r.addBand(BandType::PageHeader, 15, QStringLiteral("PH"));
        ph->addSysData({150, 0, 40, 6}, SysData::PageNumber, QStringLiteral("Página: "), {}, Qt::AlignRight,
                       QStringLiteral("Pagina"));
        ph->addLabel({0, 6, 100, 6}, QStringLiteral("Paciente: MARIA"), {}, Qt::AlignLeft, QStringLiteral("Paciente"));
        Band* t = r.addBand(BandType::Title, 8, QStringLiteral("Titulo"));
        t->linkWithNext = true;
        t->addLabel({0, 0, 100, 6}, name, {}, Qt::AlignLeft, QStringLiteral("Titulo"));
        Band* d = r.addBand(BandType::Detail, detail, QStringLiteral("Valores"));
        d->addLabel({0, 0, 100, 5}, QStringLiteral("Valores de ") + name, {}, Qt::AlignLeft, QStringLiteral("Valores"));
        d->addLabel({0, detail - 5, 100, 5}, QStringLiteral("Referência de ") + name, {}, Qt::AlignLeft,
                    QStringLiteral("Referencia"));
        r.addBand(BandType::PageFooter, 10)->addLabel({0, 2, 50, 6}, QStringLiteral("Rodapé ") + name, {}, Qt::AlignLeft,
                                                      QStringLiteral("Rodape"));
    };
    // Letter: a body of 279.4 - 20 - 10 = 249.4 mm under the margins and the footer.
    struct Caso {
        const char* nome;
        double a, b;     // heights of the members' values
        int pages;
        bool bOnNewPage;
    };
    for (const Caso& c : {Caso{"both on one page", 100, 80, 1, false}, Caso{"B's values do not fit", 150, 100, 2, true},
                          Caso{"only B's title would fit", 210, 40, 2, true}}) {
        Report a(QStringLiteral("A")), b(QStringLiteral("B"));
        member(a, QStringLiteral("A"), c.a);
        member(b, QStringLiteral("B"), c.b);
        CompositeReport job;
        job.pageSetup.paper = QPageSize::Letter;
        job.addReports = [&](CompositeReport& j) {
            j.add(&a);
            j.add(&b);
        };
        const Document doc = job.prepare();
        QVERIFY2(doc.pageCount() == c.pages, c.nome);
        for (const Page& p : doc.pages) {
            QVERIFY2(p.itemsOf(QStringLiteral("Pagina")).size() == 1, c.nome);
            QVERIFY2(p.itemsOf(QStringLiteral("Paciente")).size() == 1, c.nome);
            QVERIFY2(p.itemsOf(QStringLiteral("Rodape")).size() == 1, c.nome);
            QVERIFY2(p.itemsOf(QStringLiteral("Pagina")).front()->text == QStringLiteral("Página: %1").arg(p.number), c.nome);
        }
        // A title, its values and its reference line always share a page.
        for (const QString& m : {QStringLiteral("A"), QStringLiteral("B")}) {
            int page = -1;
            for (const Page& p : doc.pages)
                for (const QString& t : {m, QStringLiteral("Valores de ") + m, QStringLiteral("Referência de ") + m})
                    if (p.findText(t)) {
                        QVERIFY2(page == -1 || page == p.number, c.nome);
                        page = p.number;
                    }
            QVERIFY2(page > 0, c.nome);
        }
        const Page& last = doc.pages.back();
        QCOMPARE(bool(doc.pages.front().findText(QStringLiteral("B"))), !c.bOnNewPage);
        if (c.bOnNewPage) {
            // A's page ends with A's footer, B's page starts with B's header.
            QVERIFY(doc.pages.front().findText(QStringLiteral("Rodapé A")));
            QCOMPARE(textTop(last, QStringLiteral("B")), 10 + 15.0);
        }
        QVERIFY(last.findText(QStringLiteral("Rodapé B")));
    }
}

// A band linked with the next one that is in turn linked with a third moves
// on with both: a heading never ends a page without its first line because
// that line went on with the box it is linked to. In a report (a summary
// linked with its signature lines) and in a composite job (a member's title
// linked with its values, which are linked with their observation box).
void TestReport::linkedChainsMoveTogether()
{
    auto ds = numbered(45);  // 45 lines end at 262 mm: 15 mm left
    Report r;
    buildList(r, ds.get());
    Band* s = r.band(BandType::Summary);  // 10 mm
    s->linkWithNext = true;
    Band* linha = s->addChild(4, QStringLiteral("Linha"));
    linha->addLabel({0, 0, 60, 4}, QStringLiteral("______________"), {}, Qt::AlignLeft, QStringLiteral("Linha"));
    linha->linkWithNext = true;
    s->addChild(10, QStringLiteral("Assinatura"))
        ->addLabel({0, 0, 60, 5}, QStringLiteral("Assinatura"), {}, Qt::AlignLeft, QStringLiteral("Assinatura"));
    Document doc = r.prepare();
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(topOf(doc.pages[1], QStringLiteral("Total")), kBodyTop);
    QCOMPARE(topOf(doc.pages[1], QStringLiteral("Linha")), kBodyTop + kSummary);
    QCOMPARE(textTop(doc.pages[1], QStringLiteral("Assinatura")), kBodyTop + kSummary + 4);

    // Letter, margins 10 mm, footer 10, page header 15: A ends at
    // 25 + 8 + 150 = 183 mm of a body ending at 259.4 mm. B's title and
    // values (68 mm) would fit there, its values and box (80 mm) not.
    auto member = [](Report& m, const QString& name, double values, double box) {
        m.addBand(BandType::PageHeader, 15, QStringLiteral("PH"))
            ->addSysData({150, 0, 40, 6}, SysData::PageNumber, QStringLiteral("Página: "), {}, Qt::AlignRight,
                         QStringLiteral("Pagina"));
        Band* t = m.addBand(BandType::Title, 8, QStringLiteral("Titulo"));
        t->linkWithNext = true;
        t->addLabel({0, 0, 100, 6}, name, {}, Qt::AlignLeft, QStringLiteral("Titulo"));
        Band* d = m.addBand(BandType::Detail, values, QStringLiteral("Valores"));
        d->addLabel({0, 0, 100, 5}, QStringLiteral("Valores de ") + name, {}, Qt::AlignLeft, QStringLiteral("Valores"));
        if (box > 0) {
            d->linkWithNext = true;
            Band* c = d->addChild(box, QStringLiteral("Caixa"));
            c->keepTogether = false;
            c->frame = {true, true, true, true};
            c->addLabel({2, 2, 100, 5}, QStringLiteral("Observação de ") + name, {}, Qt::AlignLeft);
        }
        m.addBand(BandType::PageFooter, 10)->addLabel({0, 2, 50, 6}, QStringLiteral("Rodapé ") + name);
    };
    Report a(QStringLiteral("A")), b(QStringLiteral("B"));
    member(a, QStringLiteral("A"), 150, 0);
    member(b, QStringLiteral("B"), 60, 20);
    CompositeReport job;
    job.pageSetup.paper = QPageSize::Letter;
    job.addReports = [&](CompositeReport& j) {
        j.add(&a);
        j.add(&b);
    };
    doc = job.prepare();
    QCOMPARE(doc.pageCount(), 2);
    QVERIFY(!doc.pages[0].findText(QStringLiteral("B")));
    QCOMPARE(textTop(doc.pages[1], QStringLiteral("B")), 10 + 15.0);
    QVERIFY(doc.pages[1].findText(QStringLiteral("Valores de B")));
    QVERIFY(doc.pages[1].findText(QStringLiteral("Observação de B")));

    // With room for all three, B follows A on its page.
    b.band(BandType::Detail)->height = 40;
    doc = job.prepare();
    QCOMPARE(doc.pageCount(), 1);
    QVERIFY(doc.pages[0].findText(QStringLiteral("Observação de B")));
}

// A place left blank (a band whose elements are all hidden for this print)
// that does not fit takes the rest of the page: the next band starts the
// next page at its top, never under a blank carried over. Where it fits it
// stays blank between its neighbours.
void TestReport::blankPlaceNeverStartsAPage()
{
    auto ds = numbered(45);  // 45 lines end at 262 mm: 15 mm left
    Report r;
    buildList(r, ds.get());
    Band* s = r.band(BandType::Summary);
    s->height = 5;
    Band* vazio = s->addChild(20, QStringLiteral("Vazio"));
    vazio->addLabel({0, 0, 60, 5}, QStringLiteral("oculto"), {}, Qt::AlignLeft, QStringLiteral("Oculto"))->visible = false;
    s->addChild(8, QStringLiteral("Depois"))
        ->addLabel({0, 0, 60, 5}, QStringLiteral("Depois"), {}, Qt::AlignLeft, QStringLiteral("Depois"));
    Document doc = r.prepare();
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(topOf(doc.pages[0], QStringLiteral("Total")), 262.0);
    QCOMPARE(textTop(doc.pages[1], QStringLiteral("Depois")), kBodyTop);

    vazio->height = 2;  // fits: a blank between the total and the next line, which ends at the body's foot
    doc = r.prepare();
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(textTop(doc.pages[0], QStringLiteral("Depois")), 262.0 + 5 + 2);
}

// Bands and elements shown or hidden per print, texts and fills set per
// print, each layout starting from the report as configured then.
void TestReport::perPrintChanges()
{
    auto ds = numbered(6);
    Report r;
    buildList(r, ds.get());
    Band* d = r.band(BandType::Detail);
    Shape* box = d->addBox({120, 0, 4, 4}, {}, 0.2, QStringLiteral("Caixa"));
    d->addSysData({130, 0, 10, 5}, SysData::DetailNumber, {}, {}, Qt::AlignRight, QStringLiteral("Linha"));
    Label* period = r.band(BandType::PageHeader)->addLabel({0, 8, 100, 5}, {}, {}, Qt::AlignLeft, QStringLiteral("Periodo"));
    QString periodText = QStringLiteral("Período de 01/03/2024 até 05/03/2024");
    r.beforePrint = [&](Report&) { period->text = periodText; };
    // Odd codes are left out; the box is filled on even ones.
    d->beforePrint = [&](Band&, bool* print) {
        const int code = (*ds)[QStringLiteral("CODIGO")].asInteger();
        *print = code % 2 == 0;
        box->fill = code % 4 == 0 ? QColor(Qt::black) : QColor();
    };
    QStringList afterPrints;
    d->afterPrint = [&](Band&, bool printed) { afterPrints << (printed ? QStringLiteral("y") : QStringLiteral("n")); };

    Document doc = r.prepare();
    QCOMPARE(textsOf(doc, QStringLiteral("Codigo")), (QStringList{"2", "4", "6"}));
    QCOMPARE(summaryTotal(doc), QStringLiteral("3"));  // printed lines only
    QCOMPARE(textsOf(doc, QStringLiteral("Linha")), (QStringList{"1", "2", "3"}));
    QCOMPARE(afterPrints, (QStringList{"n", "y", "n", "y", "n", "y"}));
    // Hidden lines take no place.
    const auto codes = doc.pages[0].itemsOf(QStringLiteral("Codigo"));
    QCOMPARE(codes[1]->rect.top() - codes[0]->rect.top(), kDetail);
    const auto boxes = doc.pages[0].itemsOf(QStringLiteral("Caixa"));
    QCOMPARE(boxes.size(), size_t(3));
    QVERIFY(!boxes[0]->fill.isValid());
    QCOMPARE(boxes[1]->fill, QColor(Qt::black));
    QCOMPARE(textsOf(doc, QStringLiteral("Periodo")), QStringList{periodText});

    // A hidden element leaves its place blank; the next print sees new settings.
    d->beforePrint = nullptr;
    r.band(BandType::Detail)->element(QStringLiteral("Nome"))->visible = false;
    periodText = QStringLiteral("Período de 01/04/2024 até 30/04/2024");
    doc = r.prepare();
    QCOMPARE(textsOf(doc, QStringLiteral("Nome")), QStringList{});
    QCOMPARE(textsOf(doc, QStringLiteral("Codigo")).size(), 6);
    QCOMPARE(doc.pages[0].itemsOf(QStringLiteral("Caixa"))[0]->rect.left(), 10 + 120.0);
    QCOMPARE(textsOf(doc, QStringLiteral("Periodo")), QStringList{periodText});

    // A hidden band takes no place: the column header moves up.
    r.band(BandType::PageHeader)->visible = false;
    doc = r.prepare();
    QCOMPARE(textTop(doc.pages[0], QStringLiteral("Código")), 10.0);
}

// The after-print step runs after a real printout only; printing the previewed
// pages lays nothing out again, so totals kept by print hooks count once; a
// failed printout runs no step.
void TestReport::afterPrintOnlyOnRealPrint()
{
    auto ds = makeData({{"1", "JOSÉ DA SILVA", 1.5}, {"2", "MARIA", 2.25}});
    Report r(QStringLiteral("Pacientes"));
    buildList(r, ds.get());
    int steps = 0;
    r.afterPrint = [&] { ++steps; };
    double total = 0;
    FieldText* valor = r.band(BandType::Detail)->addField({120, 0, 30, 5}, ds.get(), QStringLiteral("VALOR"), {}, Qt::AlignRight);
    valor->format = QStringLiteral("0.00");
    valor->onPrint = [&](TextElement&, QString& t) { total += QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); };
    r.band(BandType::Summary)->addExpr({80, 0, 40, 5}, [&] { return QStringLiteral("Soma %1").arg(total); }, {}, Qt::AlignLeft, QStringLiteral("Soma"));

    QTemporaryDir dir;
    PdfFolderPrinter printer(dir.path());
    const Document preview = r.prepare();
    QCOMPARE(steps, 0);
    QCOMPARE(printer.jobs(), 0);
    print(preview);  // "Imprimir" in the preview
    QCOMPARE(steps, 1);
    QCOMPARE(total, 3.75);
    QCOMPARE(printer.jobs(), 1);
    QVERIFY(QFileInfo(printer.files[0]).size() > 0);
    QCOMPARE(textsOf(preview, QStringLiteral("Soma")), QStringList{"Soma 3.75"});

    const QString text = pdfText(printer.files[0]);
    if (!text.isEmpty()) {
        QVERIFY(text.contains(QStringLiteral("Relatório de Pacientes")));
        QVERIFY(text.contains(QStringLiteral("JOSÉ DA SILVA")));
        QVERIFY(text.contains(QStringLiteral("2,25")));
        QVERIFY(text.contains(QStringLiteral("Página: 1")));
    }

    // Printing without preview lays out and prints once.
    total = 0;
    print(r);
    QCOMPARE(steps, 2);
    QCOMPARE(printer.jobs(), 2);

    // A printout that fails: the error reaches the caller, no step runs.
    struct Broken : PrinterSeam {
        void print(const Document&) override { throw PrintError(QStringLiteral("Nenhuma impressora instalada.")); }
    } broken;
    setPrinterSeam(&broken);
    QVERIFY_THROWS_EXCEPTION(PrintError, print(preview));
    setPrinterSeam(&printer);
    QCOMPARE(steps, 2);

    // The program's own printer with the PDF folder setting.
    QTemporaryDir folder;
    qputenv("VITARO_PRINT_PDF_DIR", folder.path().toLocal8Bit());
    setPrinterSeam(nullptr);
    print(preview);
    qunsetenv("VITARO_PRINT_PDF_DIR");
    QCOMPARE(steps, 3);
    QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.pdf")}), QStringList{"Pacientes-1.pdf"});
}

// Field, system data and aggregate texts in pt-BR.
void TestReport::formats_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");  // "<none>": nothing printed
    QTest::newRow("two places, half away from zero") << "VALOR" << QVariant(2.345) << "0.00" << "2,35";
    QTest::newRow("negative half") << "VALOR" << QVariant(-0.005) << "0.00" << "-0,01";
    QTest::newRow("one place") << "VALOR" << QVariant(1.25) << "0.0" << "1,3";
    QTest::newRow("grouping without places") << "VALOR" << QVariant(1234567.4) << "###,###" << "1.234.567";
    QTest::newRow("zero with ###,###") << "VALOR" << QVariant(0) << "###,###" << "0";
    QTest::newRow("shortest form") << "VALOR" << QVariant(4.5) << "" << "4,5";
    QTest::newRow("NULL prints nothing") << "VALOR" << QVariant() << "0.00" << "<none>";
    QTest::newRow("date") << "DATA" << QVariant(QDate(2008, 3, 5)) << "" << "05/03/2008";
    QTest::newRow("date pattern") << "DATA" << QVariant(QDate(2008, 3, 5)) << "DD/MM/YYYY" << "05/03/2008";
    QTest::newRow("time without format") << "HORA" << QVariant(QTime(9, 5, 30)) << "" << "09:05";
    QTest::newRow("time HH:mm") << "HORA" << QVariant(QTime(19, 45)) << "HH:mm" << "19:45";
    QTest::newRow("text") << "NOME" << QVariant(QStringLiteral("JOÃO")) << "" << "JOÃO";
}

void TestReport::formats()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    auto ds = makeData({{"1", "", QVariant()}});
    ds->edit();
    (*ds)[field].setValue(value);
    ds->post();
    Report r;
    r.dataSet = ds.get();
    Band* d = r.addBand(BandType::Detail, 5);
    d->addField({0, 0, 40, 5}, ds.get(), field, {}, Qt::AlignRight, QStringLiteral("F"))->format = format;
    d->addSysData({50, 0, 40, 5}, SysData::Date, QStringLiteral("Data: "), {}, Qt::AlignLeft, QStringLiteral("Data"));
    d->addSysData({90, 0, 40, 5}, SysData::Time, QStringLiteral("Hora: "), {}, Qt::AlignLeft, QStringLiteral("Hora"));
    const Document doc = r.prepare();
    const QStringList t = textsOf(doc, QStringLiteral("F"));
    QCOMPARE(t.isEmpty() ? QStringLiteral("<none>") : t.join(QLatin1Char('|')), expected);
    QCOMPARE(textsOf(doc, QStringLiteral("Data")), QStringList{"Data: 05/03/2024"});
    QCOMPARE(textsOf(doc, QStringLiteral("Hora")), QStringList{"Hora: 14:07"});
}

// Lines, boxes and images where the layout puts them, landscape paper, and
// pages painted on an image and a PDF.
void TestReport::shapesImagesAndPaint()
{
    Report r;
    r.pageSetup.orientation = QPageLayout::Landscape;
    Band* d = r.addBand(BandType::Detail, 40);
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    d->addImage({0, 0, 40, 20}, logo, QStringLiteral("Logo"));
    d->addImage({50, 0, 0, 0}, logo, QStringLiteral("SemTamanho"));
    d->addLine({0, 25, 277, 0}, Shape::HorizontalLine, 0.5, QStringLiteral("Linha"));
    d->addBox({100, 0, 10, 10}, Qt::black, 0.2, QStringLiteral("Cheia"));
    d->addBox({120, 0, 10, 10}, {}, 0.2, QStringLiteral("Vazia"));
    d->addLabel({0, 30, 100, 6}, QStringLiteral("Ação à direita"), QFont(QStringLiteral("DejaVu Sans"), 12), Qt::AlignRight, QStringLiteral("Texto"));
    const Document doc = r.prepare();
    QCOMPARE(doc.pageCount(), 1);
    const Page& p = doc.pages[0];
    QCOMPARE(p.paperSize, QSizeF(297, 210));
    for (const char* name : {"Logo", "Linha", "Cheia", "Vazia", "Texto"}) QCOMPARE(p.itemsOf(QString::fromLatin1(name)).size(), size_t(1));
    QCOMPARE(p.itemsOf(QStringLiteral("Logo")).front()->rect, QRectF(10, 10, 40, 20));
    QVERIFY(p.itemsOf(QStringLiteral("SemTamanho")).empty());
    const PageItem* line = p.itemsOf(QStringLiteral("Linha")).front();
    QCOMPARE(line->kind, ItemKind::Line);
    QCOMPARE(line->line, QLineF(10, 35, 287, 35));
    QCOMPARE(p.itemsOf(QStringLiteral("Cheia")).front()->fill, QColor(Qt::black));
    QVERIFY(!p.itemsOf(QStringLiteral("Vazia")).front()->fill.isValid());

    // Painted: the logo red, the filled box black, the empty one white inside,
    // the right-aligned text near the right edge of its box.
    const QImage img = renderPage(p, 96);
    auto px = [&](double xmm, double ymm) { return img.pixelColor(qRound(xmm / 25.4 * 96), qRound(ymm / 25.4 * 96)); };
    QCOMPARE(px(30, 20), QColor(Qt::red));
    QCOMPARE(px(115, 15), QColor(Qt::black));
    QCOMPARE(px(135, 15), QColor(Qt::white));
    bool inkRight = false, inkLeft = false;
    for (int x = qRound(10 / 25.4 * 96); x < qRound(110 / 25.4 * 96); ++x)
        for (int y = qRound(40 / 25.4 * 96); y < qRound(46 / 25.4 * 96); ++y)
            if (img.pixelColor(x, y).lightness() < 128) (x > qRound(60 / 25.4 * 96) ? inkRight : inkLeft) = true;
    QVERIFY(inkRight);
    QVERIFY(!inkLeft);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
    writePdf(doc, pdf);
    const QString text = pdfText(pdf);
    if (!text.isEmpty()) QVERIFY(text.contains(QStringLiteral("Ação à direita")));
    QVERIFY_THROWS_EXCEPTION(PrintError, writePdf(doc, dir.filePath(QStringLiteral("sem/pasta/p.pdf"))));
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
