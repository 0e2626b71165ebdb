#pragma once
// The band report engine. A report is a page setup, bands and the elements in
// them; laying it out (Report::prepare) walks its dataset from the first row
// to the last and produces pages of positioned items (Pages.h), which the
// preview shows and the printer prints. Geometry is in millimetres; element
// positions are relative to their band.
//
// Band order on a page: page header (every page) -> title (first page only)
// -> column header (every page) -> group headers -> detail (+ child bands) ->
// group footers -> summary (once, after the last row) ... page footer at the
// bottom of every page (its place is kept free). Without a dataset the detail
// prints once; with an empty dataset the headers and the summary print
// (aggregates read 0). The dataset is walked with its controls disabled and
// is put back on its row afterwards.
//
// Per-print changes: Report::beforePrint runs at the start of every layout,
// each Band::beforePrint just before the band is placed (it may hide the band
// for this print), each TextElement::onPrint with the text about to be
// printed. Totals kept by those hooks, and the aggregates, are built once per
// layout; printing a prepared Document never lays out again.

#include "platform/report/Pages.h"

#include <QBrush>
#include <QDateTime>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace vitaro::dataset {
class DataSet;
class Field;
}

namespace vitaro::report {

class Band;
class Report;
struct LayoutContext;

// Arial at a size in points, bold or not: the font of the system's reports.
QFont arial(double points, bool bold = false);

// Lines drawn along the sides of an element or a band.
struct Frame {
    bool top = false, bottom = false, left = false, right = false;
    double width = 0.2;  // mm
    QColor color = Qt::black;
    bool any() const { return top || bottom || left || right; }
};

class Element {
public:
    virtual ~Element();
    Band* band() const { return m_band; }
    QString objectName;
    QRectF rect;           // mm, relative to the band's top-left corner
    bool visible = true;   // a hidden element leaves its place blank
    Frame frame;

protected:
    Element() = default;

private:
    friend class Band;
    Band* m_band = nullptr;
};

// Text of any source. Single-line by default: cut at the edges of rect.
// wordWrap breaks lines at rect's width; with stretch the element grows
// downwards as far as its lines need (growing its band; the elements that
// lie wholly below it in the band move down by as much), and a band taller
// than what is left of the page flows on to the next pages, split between
// lines. A width of 0 sizes the element to its text.
class TextElement : public Element {
public:
    QFont font;
    int alignment = Qt::AlignLeft | Qt::AlignTop;
    QColor color = Qt::black;
    QColor background;     // invalid: transparent
    bool wordWrap = false;
    bool stretch = false;
    // Called with the formatted text just before it is placed; may change it.
    std::function<void(TextElement&, QString& text)> onPrint;

    // The text this element prints for the current row (before onPrint).
    virtual QString currentText(const LayoutContext& ctx) const = 0;
};

// Fixed text ("Data:", "Relatório de Pacientes"); text may be changed per print.
class Label : public TextElement {
public:
    QString text;
    QString currentText(const LayoutContext&) const override { return text; }
};

// A field of the current row of any dataset (not only the report's).
// format overrides the field's display format: a number pattern
// ("0.00", "###,###") for numbers, a date pattern ("dd/mm/yyyy", "hh:mm")
// for dates and times. NULL prints nothing.
class FieldText : public TextElement {
public:
    dataset::DataSet* dataSet = nullptr;
    QString fieldName;
    QString format;
    QString currentText(const LayoutContext& ctx) const override;
};

// Text computed by a function when the element prints.
class ExprText : public TextElement {
public:
    std::function<QString()> expression;
    QString currentText(const LayoutContext&) const override { return expression ? expression() : QString(); }
};

// System data, after an optional prefix ("Página: ").
class SysData : public TextElement {
public:
    enum Kind {
        Date,          // moment of the layout, dd/mm/yyyy (or format)
        Time,          // hh:mm:ss (or format)
        DateTime,      // dd/mm/yyyy hh:mm:ss (or format)
        PageNumber,    // continuous across a composite job
        DetailNumber,  // running number of the detail line being printed (1-based)
        DetailCount,   // detail lines printed so far in this report
    };
    Kind kind = Date;
    QString prefix;
    QString format;
    QString currentText(const LayoutContext& ctx) const override;
};

// Count of printed detail lines or sum of a value over them. In a group
// footer it covers the group and starts again after the footer printed;
// elsewhere (summary, page footer) it covers the report so far. Sums are
// exact decimals; format is a number pattern (empty: shortest form, "4,5").
class Aggregate : public TextElement {
public:
    enum Kind { Count, Sum };
    Kind kind = Count;
    // Sum of a field ...
    dataset::DataSet* dataSet = nullptr;
    QString fieldName;
    // ... or of a value computed for each detail line (number, Decimal or
    // text in pt-BR form; what does not convert adds nothing).
    std::function<QVariant()> value;
    QString format;
    // The band whose printings are counted (default: the report's detail band).
    Band* master = nullptr;
    bool resetAfterPrint = false;  // forced on in group footers

    QString currentText(const LayoutContext& ctx) const override;
    // Running figures of the current layout.
    long long count() const { return m_count; }
    QString sumText() const;

private:
    friend class LayoutEngine;
    friend class Report;
    void reset();
    void accumulate();
    long long m_count = 0;
    qint64 m_units = 0;   // sum scaled by 10^m_scale
    int m_scale = 0;
};

// Rich or plain text laid out by a QTextDocument: word-wrapped to rect's
// width, stretching and flowing over pages like a stretching TextElement.
class RichText : public Element {
public:
    enum Format { Plain, Html, Markdown };
    Format format = Html;
    QString text;                          // fixed text ...
    dataset::DataSet* dataSet = nullptr;      // ... or a memo field
    QString fieldName;
    std::shared_ptr<const QTextDocument> document;  // ... or a ready document (cloned per print)
    QFont font;                            // default font of the document
    bool stretch = true;
};

// A picture stretched into rect (or drawn at its own size, 96 per inch,
// top-left, cut at rect, when stretch is false). A null image or an empty
// rect prints nothing.
class Image : public Element {
public:
    QImage image;
    bool stretch = true;
    // Loads a file; false (and the picture unchanged) when it cannot be read.
    bool load(const QString& fileName);
};

// Lines and boxes. A horizontal line runs along rect's top edge, a vertical
// one along its left edge.
class Shape : public Element {
public:
    enum Kind { Rectangle, HorizontalLine, VerticalLine };
    Kind kind = Rectangle;
    double penWidth = 0.2;     // mm; 0 = no outline
    QColor penColor = Qt::black;
    QColor fill;               // invalid: not filled
};

class Band {
public:
    Band(Report* report, BandType type, double height);
    ~Band();
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    Report* report() const { return m_report; }
    BandType type() const { return m_type; }
    QString objectName;
    double height;             // mm; stretching elements may grow it
    bool visible = true;       // a hidden band takes no place
    Frame frame;
    // Starts a new page before this band (unless the page is still empty).
    bool forceNewPage = false;
    // A band that does not fit where it would go moves whole to the next page;
    // without keepTogether a stretched band starts on the current page and
    // splits between text lines.
    bool keepTogether = true;
    // Kept on the same page as the band printed right after it (a child band
    // or the next band of the same row).
    bool linkWithNext = false;

    // Just before placing: set *print = false to leave the band out of this print.
    std::function<void(Band&, bool* print)> beforePrint;
    // After the band was placed (printed = false when it was left out).
    std::function<void(Band&, bool printed)> afterPrint;

    // Elements, owned by the band, in drawing order.
    template <class T> T* add(const QRectF& rect, const QString& name = {})
    {
        auto e = std::make_unique<T>();
        e->rect = rect;
        e->objectName = name;
        T* p = e.get();
        adopt(std::move(e));
        return p;
    }
    Label* addLabel(const QRectF& rect, const QString& text, const QFont& font = {}, int alignment = Qt::AlignLeft | Qt::AlignTop, const QString& name = {});
    FieldText* addField(const QRectF& rect, dataset::DataSet* ds, const QString& fieldName, const QFont& font = {}, int alignment = Qt::AlignLeft | Qt::AlignTop, const QString& name = {});
    ExprText* addExpr(const QRectF& rect, std::function<QString()> expression, const QFont& font = {}, int alignment = Qt::AlignLeft | Qt::AlignTop, const QString& name = {});
    SysData* addSysData(const QRectF& rect, SysData::Kind kind, const QString& prefix = {}, const QFont& font = {}, int alignment = Qt::AlignLeft | Qt::AlignTop, const QString& name = {});
    Aggregate* addCount(const QRectF& rect, const QFont& font = {}, int alignment = Qt::AlignLeft | Qt::AlignTop, const QString& name = {});
    Aggregate* addSum(const QRectF& rect, dataset::DataSet* ds, const QString& fieldName, const QString& format = {}, const QFont& font = {}, int alignment = Qt::AlignLeft | Qt::AlignTop, const QString& name = {});
    Shape* addLine(const QRectF& rect, Shape::Kind kind = Shape::HorizontalLine, double penWidth = 0.2, const QString& name = {});
    Shape* addBox(const QRectF& rect, const QColor& fill = {}, double penWidth = 0.2, const QString& name = {});
    Image* addImage(const QRectF& rect, const QImage& image = {}, const QString& name = {});
    RichText* addRichText(const QRectF& rect, const QString& text, RichText::Format format = RichText::Html, const QString& name = {});

    const std::vector<std::unique_ptr<Element>>& elements() const { return m_elements; }
    Element* element(const QString& name) const;   // nullptr when absent
    template <class T> T* elementAs(const QString& name) const { return dynamic_cast<T*>(element(name)); }

    // Child bands print right after this band, in order, each time it prints.
    Band* addChild(double height, const QString& name = {});
    const std::vector<std::unique_ptr<Band>>& children() const { return m_children; }

private:
    void adopt(std::unique_ptr<Element> e);
    Report* m_report;
    BandType m_type;
    std::vector<std::unique_ptr<Element>> m_elements;
    std::vector<std::unique_ptr<Band>> m_children;
};

// A group: a header before its first row and a footer after its last row,
// breaking whenever the value of its expression changes between consecutive
// rows (equal values, e.g. equal names, stay one group). Header elements read
// the group's first row, footer elements its last. Groups nest in the order
// they were added (first = outermost).
class Group {
public:
    explicit Group(Report* report, const QString& name);
    ~Group();
    QString name;
    // The break value: a field of a dataset, or a function of the current row.
    void setExpression(dataset::DataSet* ds, const QString& fieldName);
    void setExpression(std::function<QVariant()> expression);
    // Prints the header again at the top of each page the group continues on.
    bool reprintOnNewPage = false;

    Band* addHeader(double height, const QString& name = {});
    Band* addFooter(double height, const QString& name = {});
    Band* header() const { return m_header.get(); }
    Band* footer() const { return m_footer.get(); }

    QVariant currentValue() const;  // expression on the current row

private:
    Report* m_report;
    dataset::DataSet* m_ds = nullptr;
    QString m_field;
    std::function<QVariant()> m_expression;
    std::unique_ptr<Band> m_header, m_footer;
};

// Something that can be laid out into a Document: a report or a composite.
class Printable {
public:
    virtual ~Printable();
    QString title;            // print job name
    PageSetup pageSetup;
    // Runs after each real printout of this report (not on preview, and not
    // when the report is a member of a composite).
    std::function<void()> afterPrint;

    // Lays the report out afresh (running the before-print hooks).
    virtual Document prepare() = 0;
};

class Report : public Printable {
public:
    explicit Report(const QString& name = {});
    ~Report() override;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString objectName;
    // The dataset whose rows make the detail lines (first to eof). nullptr:
    // the detail prints once.
    dataset::DataSet* dataSet = nullptr;
    // Runs at the start of every layout, before anything is placed.
    std::function<void(Report&)> beforePrint;

    // Bands of a kind that appears once; creating one again returns the same band
    // with the new height. Group bands come from addGroup, child bands from
    // Band::addChild.
    Band* addBand(BandType type, double height, const QString& name = {});
    Band* band(BandType type) const;   // nullptr when absent
    Group* addGroup(const QString& name = {});
    const std::vector<std::unique_ptr<Group>>& groups() const { return m_groups; }
    // Finds an element by objectName in any band (nullptr when absent).
    Element* element(const QString& name) const;
    template <class T> T* elementAs(const QString& name) const { return dynamic_cast<T*>(element(name)); }

    Document prepare() override;

private:
    friend class LayoutEngine;
    friend class CompositeReport;
    std::vector<std::unique_ptr<Band>> m_bands;   // Title..PageFooter, one of a kind
    std::vector<std::unique_ptr<Group>> m_groups;
};

// Several reports in one job: members follow one another on the composite's
// paper and margins (their own page setups are ignored), each starting on
// the page where the previous one ended (a band with forceNewPage still
// starts a new page); page numbers run on. Each page has one page header: a
// member that starts in the middle of a page prints its title and column
// header there, under the header the page has, when they fit together with
// the band that follows them (a title linked with the next band, or a column
// header); else it starts on a new page under its own page header. The
// member that placed a page's last band prints that page's footer. The
// members' after-print steps never run; the composite's afterPrint does,
// after a real printout. No members: an empty document (nothing to preview
// or print).
class CompositeReport : public Printable {
public:
    CompositeReport() = default;
    ~CompositeReport() override;
    // Called at the start of every layout to choose the members (after clear()).
    std::function<void(CompositeReport&)> addReports;
    void add(Report* member);   // not owned
    void clear();
    const std::vector<Report*>& members() const { return m_members; }

    Document prepare() override;

private:
    std::vector<Report*> m_members;
};

// What text elements see while a report is laid out.
struct LayoutContext {
    QDateTime moment;          // the clock when the layout began
    int pageNumber = 1;
    long long detailNumber = 0;  // detail lines printed so far (the current one included)
};

}  // namespace vitaro::report
