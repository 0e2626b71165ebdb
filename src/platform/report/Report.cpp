/*
 * Builds report definitions and gives their elements their texts. A Report owns one band per band
 * type and its groups, and bands own their elements and child bands; adopt records the band in
 * each element. Text elements produce their text through currentText, drawing on a data set field,
 * the LayoutContext, or an Aggregate's running count or sum. prepare hands reports to
 * layoutReports and attaches the after-print step. CompositeReport lays out several members as one
 * Document, rebuilding its member list first when addReports is set.
 */
#include "platform/report/Report.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Format.h"
#include "platform/report/Layout.h"

#include <QDir>
#include <QFileInfo>
#include <QTextDocument>

namespace vitaro::report {

QFont arial(double points, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}


Element::~Element() = default;
Printable::~Printable() = default;

// ---------------------------------------------------------------- texts

namespace {

QString fieldText(const dataset::Field& f, const QString& format)
{
    // A null field prints nothing, and without a format the field's own display text is used.
    if (f.isNull()) return {};
    if (format.isEmpty()) return f.displayText();
    if (f.isNumeric()) {
        // Float fields go through decimalFromDouble and other numeric fields are read as Decimal,
        // so formatNumber gets a Decimal either way.
        const system::Decimal d = f.type() == dataset::FieldType::Float ? dataset::decimalFromDouble(f.asFloat()) : f.asDecimal();
        return dataset::formatNumber(d, format);
    }
    // A date or a time alone is no moment of a time zone: formatted as UTC it
    // prints the same figures without the zone's rules being looked up for
    // every line.
    switch (f.type()) {
    case dataset::FieldType::Date: return dataset::formatDateTime(QDateTime(f.asDate(), QTime(0, 0), Qt::UTC), format);
    case dataset::FieldType::Time:
        // The date part is Field::nullDate(), so a format with date parts prints that date.
        return dataset::formatDateTime(QDateTime(dataset::Field::nullDate(), f.asTime(), Qt::UTC), format);
    case dataset::FieldType::DateTime: return dataset::formatDateTime(f.asDateTime(), format);
    default: return f.asString();
    }
}

// A value for a sum: numbers, Decimals and pt-BR texts ("1.234,5", "12,50",
// "12.5"). False for what does not convert.
bool toDecimal(const QVariant& v, system::Decimal* out)
{
    if (!v.isValid() || v.isNull()) return false;
    if (v.canConvert<system::Decimal>() && v.metaType() == QMetaType::fromType<system::Decimal>()) {
        *out = v.value<system::Decimal>();
        return true;
    }
    switch (v.metaType().id()) {
    // Integers have no fraction, so 42 becomes units 42 at scale 0.
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Short:
        *out = system::Decimal{v.toLongLong(), 0};
        return true;
    case QMetaType::Double: case QMetaType::Float:
        *out = dataset::decimalFromDouble(v.toDouble());
        return true;
    default: break;
    }
    QString s = v.toString().trimmed();
    if (s.isEmpty()) return false;
    // "1.234,5" becomes "1234,5". A text with no comma keeps its dot as the decimal point, as in
    // "12.5".
    if (s.contains(QLatin1Char(','))) s.remove(QLatin1Char('.'));  // "1.234,5": dots group thousands
    const qsizetype sep = std::max(s.lastIndexOf(QLatin1Char(',')), s.lastIndexOf(QLatin1Char('.')));
    // The scale is the count of digits after the last separator: "1234,5" gives 1, "12,50" gives 2
    // and "100" gives 0.
    const int scale = sep < 0 ? 0 : int(s.size() - sep - 1);
    // More than 18 digits after the separator is refused; otherwise Decimal::parse decides, using
    // that scale.
    if (scale > 18) return false;
    return system::Decimal::parse(s, scale, out);
}

}  // namespace

QString FieldText::currentText(const LayoutContext&) const
{
    if (!dataSet || fieldName.isEmpty()) return {};
    // The field is looked up by name on every call.
    return fieldText(*dataSet->fieldByName(fieldName), format);
}

QString SysData::currentText(const LayoutContext& ctx) const
{
    QString text;
    switch (kind) {
    // Each moment kind falls back to its own format when none is set.
    case Date: text = dataset::formatDateTime(ctx.moment, format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : format); break;
    case Time: text = dataset::formatDateTime(ctx.moment, format.isEmpty() ? QStringLiteral("hh:nn") : format); break;
    case DateTime:
        text = dataset::formatDateTime(ctx.moment, format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn") : format);
        break;
    case PageNumber: text = QString::number(ctx.pageNumber); break;
    case DetailNumber:
    // Both kinds print ctx.detailNumber, formatted only when a format is set.
    case DetailCount:
        text = format.isEmpty() ? QString::number(ctx.detailNumber) : dataset::formatNumber(system::Decimal{ctx.detailNumber, 0}, format);
        break;
    }
    return prefix + text;
}

QString Aggregate::currentText(const LayoutContext&) const
{
    // Count prints how many times accumulate ran since the last reset; Sum prints the running
    // total.
    if (kind == Count) return format.isEmpty() ? QString::number(m_count) : dataset::formatNumber(system::Decimal{m_count, 0}, format);
    return sumText();
}

QString Aggregate::sumText() const
{
    // The total is units at a scale: 12345 at scale 2 is 123.45.
    const system::Decimal d{m_units, m_scale};
    return format.isEmpty() ? dataset::plainNumber(d) : dataset::formatNumber(d, format);
}

void Aggregate::reset()
{
    m_count = 0;
    m_units = 0;
    m_scale = 0;
}

void Aggregate::accumulate()
{
    // Every call is counted, including a Sum row whose value is null or does not convert.
    ++m_count;
    if (kind != Sum) return;
    system::Decimal d;
    bool ok = false;
    // A value function takes the place of the data set field when both are set.
    if (value) {
        ok = toDecimal(value(), &d);
    } else if (dataSet && !fieldName.isEmpty()) {
        const dataset::Field* f = dataSet->fieldByName(fieldName);
        // A null field adds nothing to the sum.
        if (f->isNull()) return;
        if (f->isNumeric()) {
            d = f->type() == dataset::FieldType::Float ? dataset::decimalFromDouble(f->asFloat()) : f->asDecimal();
            ok = true;
        } else {
            // A text field is summed when it reads as a number, in the way toDecimal reads it.
            ok = toDecimal(f->asString(), &d);
        }
    }
    if (!ok) return;
    // The total takes the larger scale, so no digits are lost. For 12.5 (125 at scale 1) plus 3.75
    // (375 at scale 2), the total becomes 1250 at scale 2, then 1625, that is 16.25. Adding 2
    // (scale 0) to that adds 200.
    if (d.scale > m_scale) {
        m_units *= system::Decimal::pow10(d.scale - m_scale);
        m_scale = d.scale;
    }
    m_units += d.units * system::Decimal::pow10(m_scale - d.scale);
}

bool Image::load(const QString& fileName)
{
    QImage img;
    QString path = fileName;
    // When the exact path is missing, the folder is searched for a file of that name in any letter
    // case. The first match is used; with no match, the load below fails.
    if (!QFileInfo::exists(path)) {
        // Names are matched without regard to letter case.
        const QFileInfo fi(fileName);
        const QDir dir = fi.dir();
        const QStringList entries = dir.entryList(QDir::Files);
        for (const QString& e : entries)
            if (e.compare(fi.fileName(), Qt::CaseInsensitive) == 0) {
                path = dir.filePath(e);
                break;
            }
    }
    // A failed load leaves the element's current image as it was.
    if (!img.load(path)) return false;
    image = img;
    return true;
}

// ---------------------------------------------------------------- bands

Band::Band(Report* report, BandType type, double height) : height(height), m_report(report), m_type(type) {}
Band::~Band() = default;

void Band::adopt(std::unique_ptr<Element> e)
{
    e->m_band = this;
    m_elements.push_back(std::move(e));
}

namespace {
template <class T>
T* textElement(Band* b, const QRectF& rect, const QFont& font, int alignment, const QString& name)
{
    // Shared by the text elements: each is created through add, then given its font and alignment.
    T* e = b->add<T>(rect, name);
    e->font = font;
    e->alignment = alignment;
    return e;
}
}  // namespace

Label* Band::addLabel(const QRectF& rect, const QString& text, const QFont& font, int alignment, const QString& name)
{
    auto* e = textElement<Label>(this, rect, font, alignment, name);
    e->text = text;
    return e;
}

FieldText* Band::addField(const QRectF& rect, dataset::DataSet* ds, const QString& fieldName, const QFont& font, int alignment,
                          const QString& name)
{
    auto* e = textElement<FieldText>(this, rect, font, alignment, name);
    e->dataSet = ds;
    e->fieldName = fieldName;
    return e;
}

ExprText* Band::addExpr(const QRectF& rect, std::function<QString()> expression, const QFont& font, int alignment,
                        const QString& name)
{
    auto* e = textElement<ExprText>(this, rect, font, alignment, name);
    e->expression = std::move(expression);
    return e;
}

SysData* Band::addSysData(const QRectF& rect, SysData::Kind kind, const QString& prefix, const QFont& font, int alignment,
                          const QString& name)
{
    auto* e = textElement<SysData>(this, rect, font, alignment, name);
    e->kind = kind;
    e->prefix = prefix;
    return e;
}

Aggregate* Band::addCount(const QRectF& rect, const QFont& font, int alignment, const QString& name)
{
    auto* e = textElement<Aggregate>(this, rect, font, alignment, name);
    e->kind = Aggregate::Count;
    return e;
}

Aggregate* Band::addSum(const QRectF& rect, dataset::DataSet* ds, const QString& fieldName, const QString& format,
                        const QFont& font, int alignment, const QString& name)
{
    auto* e = textElement<Aggregate>(this, rect, font, alignment, name);
    e->kind = Aggregate::Sum;
    e->dataSet = ds;
    e->fieldName = fieldName;
    e->format = format;
    return e;
}

Shape* Band::addLine(const QRectF& rect, Shape::Kind kind, double penWidth, const QString& name)
{
    Shape* s = add<Shape>(rect, name);
    s->kind = kind;
    s->penWidth = penWidth;
    return s;
}

Shape* Band::addBox(const QRectF& rect, const QColor& fill, double penWidth, const QString& name)
{
    Shape* s = add<Shape>(rect, name);
    s->kind = Shape::Rectangle;
    s->fill = fill;
    s->penWidth = penWidth;
    return s;
}

Image* Band::addImage(const QRectF& rect, const QImage& image, const QString& name)
{
    Image* i = add<Image>(rect, name);
    i->image = image;
    return i;
}

RichText* Band::addRichText(const QRectF& rect, const QString& text, RichText::Format format, const QString& name)
{
    RichText* r = add<RichText>(rect, name);
    r->text = text;
    r->format = format;
    return r;
}

Element* Band::element(const QString& name) const
{
    // The search is depth first: the band's own elements, then each child band with its children.
    // The first name that matches wins.
    for (const auto& e : m_elements)
        if (e->objectName == name) return e.get();
    for (const auto& c : m_children)
        if (Element* e = c->element(name)) return e;
    return nullptr;
}

Band* Band::addChild(double height, const QString& name)
{
    // Child bands belong to the same report and are of type Child.
    auto b = std::make_unique<Band>(m_report, BandType::Child, height);
    b->objectName = name;
    m_children.push_back(std::move(b));
    return m_children.back().get();
}

// ---------------------------------------------------------------- groups

Group::Group(Report* report, const QString& name) : name(name), m_report(report) {}
Group::~Group() = default;

void Group::setExpression(dataset::DataSet* ds, const QString& fieldName)
{
    m_ds = ds;
    m_field = fieldName;
    // A field and an expression exclude each other, so setting one clears the other.
    m_expression = nullptr;
}

void Group::setExpression(std::function<QVariant()> expression)
{
    m_ds = nullptr;
    m_field.clear();
    m_expression = std::move(expression);
}

QVariant Group::currentValue() const
{
    if (m_expression) return m_expression();
    if (m_ds && !m_field.isEmpty()) return m_ds->fieldByName(m_field)->value();
    // With neither set, the value is an invalid QVariant.
    return {};
}

Band* Group::addHeader(double height, const QString& name)
{
    // A second call replaces the header, destroying the band returned before.
    m_header = std::make_unique<Band>(m_report, BandType::GroupHeader, height);
    m_header->objectName = name;
    return m_header.get();
}

Band* Group::addFooter(double height, const QString& name)
{
    m_footer = std::make_unique<Band>(m_report, BandType::GroupFooter, height);
    m_footer->objectName = name;
    return m_footer.get();
}

// ---------------------------------------------------------------- report

Report::Report(const QString& name) : objectName(name) { title = name; }
Report::~Report() = default;

Band* Report::addBand(BandType type, double height, const QString& name)
{
    // Group headers and footers come from Group, and child bands from Band::addChild.
    Q_ASSERT(type != BandType::GroupHeader && type != BandType::GroupFooter && type != BandType::Child);
    // There is one band per type. Asking again changes the existing band's height, and its name
    // only when one is given, then returns that band.
    if (Band* b = band(type)) {
        b->height = height;
        if (!name.isEmpty()) b->objectName = name;
        return b;
    }
    auto b = std::make_unique<Band>(this, type, height);
    b->objectName = name;
    m_bands.push_back(std::move(b));
    return m_bands.back().get();
}

Band* Report::band(BandType type) const
{
    for (const auto& b : m_bands)
        if (b->type() == type) return b.get();
    return nullptr;
}

Group* Report::addGroup(const QString& name)
{
    m_groups.push_back(std::make_unique<Group>(this, name));
    return m_groups.back().get();
}

Element* Report::element(const QString& name) const
{
    // The report's bands, with their child bands, are searched before the groups' headers and
    // footers, which are searched group by group in the order added.
    for (const auto& b : m_bands)
        if (Element* e = b->element(name)) return e;
    for (const auto& g : m_groups) {
        if (g->header())
            if (Element* e = g->header()->element(name)) return e;
        if (g->footer())
            if (Element* e = g->footer()->element(name)) return e;
    }
    return nullptr;
}

Document Report::prepare()
{
    // A single report is laid out as a list of one member.
    Document doc = layoutReports(pageSetup, {this}, title);
    doc.afterPrint = afterPrint;
    return doc;
}

// ---------------------------------------------------------------- composite

CompositeReport::~CompositeReport() = default;

void CompositeReport::add(Report* member)
{
    // Null members are skipped; the same report is not checked for twice.
    if (member) m_members.push_back(member);
}

void CompositeReport::clear() { m_members.clear(); }

Document CompositeReport::prepare()
{
    // With addReports set, the members are built anew on every prepare. Without it, the ones added
    // by add stay.
    if (addReports) {
        clear();
        addReports(*this);
    }
    Document doc = layoutReports(pageSetup, m_members, title);
    doc.afterPrint = afterPrint;
    return doc;
}

}  // namespace vitaro::report
