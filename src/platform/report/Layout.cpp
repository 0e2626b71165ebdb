#include "platform/report/Layout.h"

#include "platform/system/Clock.h"
#include "platform/dataset/DataSet.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace vitaro::report {

QPaintDevice* measuringDevice()
{
    static QImage device = [] {
        QImage img(4, 4, QImage::Format_RGB32);
        const int dpm = qRound(kLayoutDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

namespace {

constexpr double kEps = 0.001;  // mm

// A positioned piece of a band: its item with rect relative to the band's
// top-left corner (x from the printable area's left edge).
struct Piece {
    PageItem item;
    int rich = -1;  // lines of one rich text document share an index
    double top() const { return item.rect.top(); }
    double bottom() const { return item.rect.bottom(); }
};

struct BandContent {
    std::vector<Piece> pieces;
    double height = 0;
};

void moveItem(PageItem& it, double dx, double dy)
{
    it.rect.translate(dx, dy);
    if (it.kind == ItemKind::Line) it.line.translate(dx, dy);
}

PageItem lineItem(const QLineF& l, double width, const QColor& color)
{
    PageItem it;
    it.kind = ItemKind::Line;
    it.line = l;
    it.rect = QRectF(l.p1(), l.p2()).normalized();
    it.penWidth = width;
    it.penColor = color;
    return it;
}

void addFrame(BandContent& c, const Frame& f, const QRectF& r, const QString& name, BandType band)
{
    auto push = [&](const QLineF& l) {
        Piece p{lineItem(l, f.width, f.color)};
        p.item.element = name;
        p.item.band = band;
        c.pieces.push_back(std::move(p));
    };
    if (f.top) push(QLineF(r.topLeft(), r.topRight()));
    if (f.bottom) push(QLineF(r.bottomLeft(), r.bottomRight()));
    if (f.left) push(QLineF(r.topLeft(), r.bottomLeft()));
    if (f.right) push(QLineF(r.topRight(), r.bottomRight()));
}

QString lineText(const QString& text, int start, int length)
{
    QString s = text.mid(start, length);
    while (!s.isEmpty() && (s.back() == QChar::LineSeparator || s.back().isSpace())) s.chop(1);
    return s;
}

}  // namespace

class LayoutEngine {
public:
    LayoutEngine(const PageSetup& setup, const QString& title)
    {
        m_doc.setup = setup;
        m_doc.title = title;
        m_area = setup.printableRect();
        m_ctx.moment = system::now();
    }

    void run(Report& r);
    Document finish()
    {
        if (!m_doc.pages.empty()) closePage();
        return std::move(m_doc);
    }

private:
    Page& page() { return m_doc.pages.back(); }
    double footerHeight(const Report* r) const
    {
        const Band* f = r ? r->band(BandType::PageFooter) : nullptr;
        return f && f->visible ? f->height : 0;
    }
    double bodyBottom() const { return m_area.bottom() - footerHeight(m_rep); }
    double freshBodyHeight() const
    {
        double h = bodyBottom() - m_area.top();
        for (BandType t : {BandType::PageHeader, BandType::ColumnHeader}) {
            const Band* b = m_rep->band(t);
            if (b && b->visible) h -= b->height;
        }
        return h;
    }

    // The room a band will take when it is placed next: the band that must
    // stay whole is laid out to be measured (when that is safe), one that may
    // split needs its design height.
    double heightOf(Band& b)
    {
        if (!b.visible) return 0;
        if (!b.keepTogether || factsOf(b).hooks) return b.height;
        const int rich = m_richCount;
        const double h = build(b).height;
        m_richCount = rich;
        return std::min(h, freshBodyHeight());
    }

    // The room a band needs to print on one page with the bands linked after
    // it: itself, and while a band is linked with the next, that one too (a
    // heading linked with values that are linked with their box moves on
    // with both), up to a fresh page. `next`: the band placed after `b` when
    // it has no children (nullptr: unknown here).
    double linkedHeight(Band& b, const Band* next)
    {
        double h = heightOf(b);
        Band* cur = &b;
        const Band* curNext = next;
        while (cur->linkWithNext && h < freshBodyHeight()) {
            const auto& kids = cur->children();
            Band* f = kids.empty() ? const_cast<Band*>(curNext) : kids.front().get();
            const Band* fNext = kids.empty() ? nullptr : kids.size() > 1 ? kids[1].get() : curNext;
            if (!f || !f->visible) break;
            h += heightOf(*f);
            cur = f;
            curNext = fNext;
        }
        return std::min(h, freshBodyHeight());
    }

    void openPage(bool withTitle);
    void closePage();
    void newPage(bool withTitle = false)
    {
        closePage();
        openPage(withTitle);
    }

    // Places a band (hooks, children) and returns whether it printed. A
    // header band is placed where the page stands, never moved or split.
    bool placeBand(Band* b, const Band* next = nullptr, bool header = false, bool linkNext = false);
    BandContent build(Band& b);
    void addText(BandContent& c, TextElement& e, BandType band);
    void addRichText(BandContent& c, RichText& e, BandType band, int richIndex);
    // `again` lays the band's content out anew (after a move to a new page).
    void flow(BandContent& c, const Band& b, double extra, const std::function<void()>& again = {});
    // Moves the pieces onto the page (each piece is placed once).
    void put(const std::vector<Piece*>& pieces, double y, const Band& b, bool first,
              bool last, double height);
    void placeGroupHeaders(int from);
    void placeGroupFooters(int downTo);

    // What placing a band needs to know of its elements, found once a run.
    struct BandFacts {
        bool hooks = false;       // a text with a print hook (that may count what it prints)
        bool pageNumber = false;  // prints the page number (and has no hook: it can be laid out twice)
        std::vector<Aggregate*> aggregates;
    };
    const BandFacts& factsOf(const Band& b);
    std::unordered_map<const Band*, BandFacts> m_facts;

    // The lines a wrapping text breaks into (layout units), as QTextLayout
    // breaks them: at word boundaries, inside a word only when the word
    // alone is wider than the line.
    struct TextLine {
        QString text;  // without the blanks it ends with
        double top, height;
    };
    struct TextLines {
        std::vector<TextLine> lines;
        double height = 0;
    };
    // A list prints the same dates, medicines and sites over and over, and
    // laying a text out costs far more than finding it: each element keeps
    // the lines of the texts it printed during the run (for its font and
    // width; a change of either starts it afresh).
    const TextLines& linesOf(const TextElement& e, const QString& text, double width);
    struct ElementLines {
        QFont font;
        double width = -1;
        bool wordWrap = false;
        QHash<QString, TextLines> texts;
    };
    std::unordered_map<const TextElement*, ElementLines> m_lines;
    size_t m_linesKept = 0;

    Document m_doc;
    QRectF m_area;
    double m_y = 0;
    bool m_bodyEmpty = true;
    Report* m_rep = nullptr;
    const Report* m_footerOwner = nullptr;
    LayoutContext m_ctx;
    std::vector<Aggregate*> m_aggregates;
    Band* m_detail = nullptr;
    int m_openGroups = 0;  // groups whose header printed and footer not yet
    int m_richCount = 0;
};

// ---------------------------------------------------------------- pages

void LayoutEngine::openPage(bool withTitle)
{
    Page p;
    p.number = int(m_doc.pages.size()) + 1;
    // Room for as many items as the page before held, so that the list of
    // a full page is not moved over and over while it fills.
    if (!m_doc.pages.empty()) p.items.reserve(m_doc.pages.back().items.size());
    p.paperSize = m_doc.setup.paperSize();
    m_doc.pages.push_back(std::move(p));
    m_ctx.pageNumber = page().number;
    m_y = m_area.top();
    m_footerOwner = m_rep;
    placeBand(m_rep->band(BandType::PageHeader), nullptr, true);
    if (withTitle) placeBand(m_rep->band(BandType::Title), nullptr, true);
    placeBand(m_rep->band(BandType::ColumnHeader), nullptr, true);
    const auto& groups = m_rep->groups();
    for (int g = 0; g < m_openGroups; ++g)
        if (groups[size_t(g)]->reprintOnNewPage) placeBand(groups[size_t(g)]->header(), nullptr, true);
    m_bodyEmpty = true;
}

void LayoutEngine::closePage()
{
    // The page footer of the report that placed the page's last band.
    const Report* owner = m_footerOwner ? m_footerOwner : m_rep;
    Band* f = owner ? owner->band(BandType::PageFooter) : nullptr;
    if (!f || !f->visible) return;
    bool print = true;
    if (f->beforePrint) f->beforePrint(*f, &print);
    if (print) {
        BandContent c = build(*f);
        std::vector<Piece*> all;
        for (Piece& p : c.pieces) all.push_back(&p);
        put(all, m_area.bottom() - c.height, *f, true, true, c.height);
    }
    if (f->afterPrint) f->afterPrint(*f, print);
}

// ---------------------------------------------------------------- bands

bool LayoutEngine::placeBand(Band* b, const Band* next, bool header, bool linkNext)
{
    if (!b || !b->visible) return false;
    bool print = true;
    if (b->beforePrint) b->beforePrint(*b, &print);
    if (!print) {
        if (b->afterPrint) b->afterPrint(*b, false);
        return false;
    }
    const bool isDetail = b == m_detail;
    if (isDetail) ++m_ctx.detailNumber;
    if (b->forceNewPage && !header && !m_bodyEmpty) newPage();

    BandContent c = build(*b);
    if (header) {
        std::vector<Piece*> all;
        for (Piece& p : c.pieces) all.push_back(&p);
        put(all, m_y, *b, true, true, c.height);
        m_y += c.height;
    } else {
        // The band printed right after this one, kept on the same page with
        // what it is linked to in turn.
        const auto& kids = b->children();
        Band* following = kids.empty() ? const_cast<Band*>(next) : kids.front().get();
        const Band* afterFollowing = kids.empty() ? nullptr : kids.size() > 1 ? kids[1].get() : next;
        double extra = 0;
        if ((b->linkWithNext || linkNext) && following && following->visible)
            extra = linkedHeight(*following, afterFollowing);
        if (c.pieces.empty() && !b->frame.any() && c.height > bodyBottom() - m_y + kEps) {
            // A place left blank that does not fit takes the rest of the
            // page: no page starts with a blank.
            m_y = bodyBottom();
        } else {
            // A band that moves whole to the next page shows that page's number.
            flow(c, *b, extra,
                 factsOf(*b).pageNumber ? std::function<void()>([&] { c = build(*b); }) : std::function<void()>());
        }
        m_bodyEmpty = false;
        m_footerOwner = m_rep;
    }

    for (Aggregate* a : m_aggregates) {
        const Band* master = a->master ? a->master : m_detail;
        if (master == b) a->accumulate();
    }
    for (Aggregate* a : factsOf(*b).aggregates)
        if (a->resetAfterPrint || b->type() == BandType::GroupFooter) a->reset();
    if (b->afterPrint) b->afterPrint(*b, true);

    const auto& kids = b->children();
    for (size_t i = 0; i < kids.size(); ++i)
        placeBand(kids[i].get(), i + 1 < kids.size() ? kids[i + 1].get() : next, header);
    return true;
}

BandContent LayoutEngine::build(Band& b)
{
    BandContent c;
    // Each element's pieces and how far it grew past its own rect.
    struct Placed {
        const Element* e;
        size_t first, last;
        double grow;
        bool stretches;
    };
    std::vector<Placed> placed;
    for (const auto& up : b.elements()) {
        Element* e = up.get();
        if (!e->visible) continue;
        const size_t before = c.pieces.size();
        auto* t = dynamic_cast<TextElement*>(e);
        auto* rt = t ? nullptr : dynamic_cast<RichText*>(e);
        if (t) {
            addText(c, *t, b.type());
        } else if (rt) {
            addRichText(c, *rt, b.type(), m_richCount++);
        } else if (auto* s = dynamic_cast<Shape*>(e)) {
            const QRectF r0 = s->rect;
            PageItem it;
            if (s->kind == Shape::Rectangle) {
                it.kind = ItemKind::Rect;
                it.rect = r0;
                it.penWidth = s->penWidth;
                it.penColor = s->penColor;
                it.fill = s->fill;
            } else {
                const QLineF l = s->kind == Shape::HorizontalLine ? QLineF(r0.topLeft(), r0.topRight())
                                                                  : QLineF(r0.topLeft(), r0.bottomLeft());
                it = lineItem(l, s->penWidth, s->penColor);
            }
            c.pieces.push_back(Piece{std::move(it)});
        } else if (auto* im = dynamic_cast<Image*>(e)) {
            if (im->image.isNull() || im->rect.width() <= 0 || im->rect.height() <= 0) continue;
            PageItem it;
            it.kind = ItemKind::Image;
            it.rect = im->rect;
            it.image = im->image;
            if (!im->stretch) {
                const double w = std::min(mmFromPixels(im->image.width()), im->rect.width());
                const double h = std::min(mmFromPixels(im->image.height()), im->rect.height());
                it.rect.setSize(QSizeF(w, h));
                it.image = im->image.copy(0, 0, qRound(w * 96 / 25.4), qRound(h * 96 / 25.4));
            }
            c.pieces.push_back(Piece{std::move(it)});
        }
        double bottom = e->rect.bottom();
        for (size_t i = before; i < c.pieces.size(); ++i) {
            c.pieces[i].item.element = e->objectName;
            c.pieces[i].item.band = b.type();
            bottom = std::max(bottom, c.pieces[i].bottom());
        }
        placed.push_back({e, before, c.pieces.size(), bottom - e->rect.bottom(), (t && t->stretch) || (rt && rt->stretch)});
    }
    // What lies wholly below a text that grew moves down as far as the text
    // grew, so that a growing text never runs over the lines under it.
    std::vector<size_t> order(placed.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t z) { return placed[a].e->rect.top() < placed[z].e->rect.top(); });
    std::vector<double> shift(placed.size(), 0);
    double grow = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        const Placed& p = placed[order[k]];
        double dy = 0;
        for (size_t j = 0; j < k; ++j) {
            const Placed& above = placed[order[j]];
            if (above.stretches && above.grow > kEps && above.e->rect.bottom() <= p.e->rect.top() + kEps)
                dy = std::max(dy, shift[order[j]] + above.grow);
        }
        shift[order[k]] = dy;
        if (dy > 0)
            for (size_t i = p.first; i < p.last; ++i) moveItem(c.pieces[i].item, 0, dy);
        grow = std::max(grow, dy + p.grow);
    }
    c.height = b.height + grow;
    return c;
}

void LayoutEngine::addText(BandContent& c, TextElement& e, BandType band)
{
    QString text = e.currentText(m_ctx);
    if (e.onPrint) e.onPrint(e, text);
    QRectF r = e.rect;
    QPaintDevice* dev = measuringDevice();
    if (r.width() <= 0) r.setWidth(mmFromLayout(QFontMetricsF(e.font, dev).horizontalAdvance(text)) + 0.1);

    const bool multi = e.wordWrap || e.stretch || text.contains(QLatin1Char('\n'));
    const TextLines* broken = multi && !text.isEmpty() ? &linesOf(e, text, layoutFromMm(r.width())) : nullptr;
    const double contentHeight = broken && e.stretch ? std::max(r.height(), mmFromLayout(broken->height)) : r.height();
    const QRectF box(r.x(), r.y(), r.width(), contentHeight);
    if (e.background.isValid()) {
        PageItem bg;
        bg.kind = ItemKind::Rect;
        bg.rect = box;
        bg.penWidth = 0;
        bg.fill = e.background;
        c.pieces.push_back(Piece{std::move(bg)});
    }
    auto line = [&](const QRectF& rect, const QString& t, int alignment) {
        Piece& p = c.pieces.emplace_back();
        p.item.rect = rect;
        p.item.text = t;
        p.item.font = e.font;
        p.item.alignment = alignment;
        p.item.color = e.color;
    };
    if (!multi) {
        if (!text.isEmpty()) line(r, text, e.alignment);
    } else if (broken) {
        for (const TextLine& l : broken->lines) {
            const double top = mmFromLayout(l.top);
            const double h = mmFromLayout(l.height);
            if (!e.stretch && top + h > r.height() + kEps) break;
            line(QRectF(r.x(), r.y() + top, r.width(), h), l.text, (e.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
        }
    }
    if (e.frame.any()) addFrame(c, e.frame, box, e.objectName, band);
}

const LayoutEngine::BandFacts& LayoutEngine::factsOf(const Band& b)
{
    auto found = m_facts.find(&b);
    if (found != m_facts.end()) return found->second;
    BandFacts f;
    for (const auto& e : b.elements()) {
        if (auto* t = dynamic_cast<const TextElement*>(e.get()); t && t->onPrint) f.hooks = true;
        if (auto* d = dynamic_cast<const SysData*>(e.get()); d && d->kind == SysData::PageNumber) f.pageNumber = true;
        if (auto* a = dynamic_cast<Aggregate*>(e.get())) f.aggregates.push_back(a);
    }
    if (f.hooks) f.pageNumber = false;
    return m_facts.emplace(&b, std::move(f)).first->second;
}

const LayoutEngine::TextLines& LayoutEngine::linesOf(const TextElement& e, const QString& text, double width)
{
    // Bounded: a long list of texts that never repeat keeps no more than this.
    if (m_linesKept > 200000) {
        m_lines.clear();
        m_linesKept = 0;
    }
    ElementLines& kept = m_lines[&e];
    if (kept.width != width || kept.wordWrap != e.wordWrap || !(kept.font == e.font)) {
        m_linesKept -= size_t(kept.texts.size());
        kept.texts.clear();
        kept.font = e.font;
        kept.width = width;
        kept.wordWrap = e.wordWrap;
    }
    if (auto found = kept.texts.constFind(text); found != kept.texts.constEnd()) return *found;

    QString t = text;
    t.remove(QLatin1Char('\r'));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(t, e.font, measuringDevice());
    QTextOption opt;
    opt.setWrapMode(e.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(opt);
    layout.setCacheEnabled(false);
    TextLines broken;
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        broken.lines.push_back({lineText(t, line.textStart(), line.textLength()), line.y(), line.height()});
        y += line.height();
    }
    layout.endLayout();
    broken.height = y;
    ++m_linesKept;
    return *kept.texts.insert(text, std::move(broken));
}

void LayoutEngine::addRichText(BandContent& c, RichText& e, BandType band, int richIndex)
{
    std::shared_ptr<QTextDocument> doc(e.document ? e.document->clone() : new QTextDocument);
    doc->documentLayout()->setPaintDevice(measuringDevice());
    doc->setDocumentMargin(0);
    if (!e.document) {
        doc->setDefaultFont(e.font);
        QString text = e.text;
        if (e.dataSet && !e.fieldName.isEmpty()) text = e.dataSet->fieldByName(e.fieldName)->asString();
        switch (e.format) {
        case RichText::Plain: doc->setPlainText(text); break;
        case RichText::Html: doc->setHtml(text); break;
        case RichText::Markdown: doc->setMarkdown(text); break;
        }
    }
    const QRectF r = e.rect;
    const double width = layoutFromMm(r.width());
    doc->setTextWidth(width);
    if (doc->isEmpty()) return;
    QAbstractTextDocumentLayout* dl = doc->documentLayout();
    for (QTextBlock blk = doc->begin(); blk.isValid(); blk = blk.next()) {
        QTextLayout* tl = blk.layout();
        if (!tl) continue;
        const QRectF br = dl->blockBoundingRect(blk);
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const double topPx = br.top() + line.y();
            const double top = mmFromLayout(topPx);
            const double h = mmFromLayout(line.height());
            if (!e.stretch && top + h > r.height() + kEps) break;
            PageItem it;
            it.kind = ItemKind::RichText;
            it.rect = QRectF(r.x(), r.y() + top, r.width(), h);
            it.text = lineText(blk.text(), line.textStart(), line.textLength());
            it.document = doc;
            it.source = QRectF(0, topPx, width, line.height());
            c.pieces.push_back(Piece{std::move(it), richIndex});
        }
    }
    Q_UNUSED(band);
}

// Places a band's content from the current position: whole where it fits,
// else whole on the next page, else split between pieces over as many pages
// as it needs.
void LayoutEngine::flow(BandContent& c, const Band& b, double extra, const std::function<void()>& again)
{
    std::vector<Piece*> rest;
    for (Piece& p : c.pieces) rest.push_back(&p);
    double avail = bodyBottom() - m_y;
    if (c.height + extra <= avail + kEps) {
        put(rest, m_y, b, true, true, c.height);
        m_y += c.height;
        return;
    }
    if (!m_bodyEmpty) {
        bool firstFits = false;
        for (Piece* p : rest)
            if (p->bottom() <= avail + kEps && p->top() >= -kEps) firstFits = true;
        if ((b.keepTogether && c.height + extra <= freshBodyHeight() + kEps) || !firstFits || avail <= 0) {
            newPage();
            if (again) {
                again();
                rest.clear();
                for (Piece& p : c.pieces) rest.push_back(&p);
            }
            avail = bodyBottom() - m_y;
            if (c.height + extra <= avail + kEps) {
                put(rest, m_y, b, true, true, c.height);
                m_y += c.height;
                return;
            }
        }
    }
    // Split between pieces.
    bool first = true;
    double height = c.height;
    for (;;) {
        std::vector<Piece*> here;
        std::vector<Piece*> later;
        for (Piece* p : rest) (p->bottom() <= avail + kEps ? here.push_back(p) : later.push_back(p));
        if (here.empty() && !later.empty()) {
            // Nothing fits even on a fresh page: place the topmost piece, cut.
            auto top = std::min_element(later.begin(), later.end(), [](Piece* a, Piece* b2) { return a->top() < b2->top(); });
            here.push_back(*top);
            later.erase(top);
        }
        if (later.empty()) {
            put(here, m_y, b, first, true, height);
            m_y += std::max(height, 0.0);
            return;
        }
        put(here, m_y, b, first, false, std::min(height, avail));
        first = false;
        double shift = std::numeric_limits<double>::max();
        for (Piece* p : later) shift = std::min(shift, p->top());
        for (Piece* p : later) moveItem(p->item, 0, -shift);
        height -= shift;
        rest = std::move(later);
        newPage();
        avail = bodyBottom() - m_y;
    }
}

void LayoutEngine::put(const std::vector<Piece*>& pieces, double y, const Band& b, bool first,
                        bool last, double height)
{
    auto& items = page().items;
    const double x = m_area.left();
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece* p = pieces[i];
        PageItem it = std::move(p->item);
        moveItem(it, x, y);
        if (p->rich >= 0) {
            // Consecutive lines of one rich text become one item.
            while (i + 1 < pieces.size() && pieces[i + 1]->rich == p->rich) {
                const PageItem& n = pieces[++i]->item;
                it.rect = it.rect.united(n.rect.translated(x, y));
                it.source = it.source.united(n.source);
                it.text += QLatin1Char('\n') + n.text;
            }
        }
        items.push_back(std::move(it));
    }
    if (b.frame.any()) {
        const QRectF r(x, y, m_area.width(), height);
        auto push = [&](const QLineF& l) {
            PageItem it = lineItem(l, b.frame.width, b.frame.color);
            it.element = b.objectName;
            it.band = b.type();
            items.push_back(std::move(it));
        };
        if (b.frame.top && first) push(QLineF(r.topLeft(), r.topRight()));
        if (b.frame.bottom && last) push(QLineF(r.bottomLeft(), r.bottomRight()));
        if (b.frame.left) push(QLineF(r.topLeft(), r.bottomLeft()));
        if (b.frame.right) push(QLineF(r.topRight(), r.bottomRight()));
    }
}

// ---------------------------------------------------------------- report

void LayoutEngine::placeGroupHeaders(int from)
{
    const auto& groups = m_rep->groups();
    const int n = int(groups.size());
    for (int g = from; g < n; ++g) {
        m_openGroups = g;  // a page break here reprints only the outer headers
        const Band* next = g + 1 < n && groups[size_t(g + 1)]->header() ? groups[size_t(g + 1)]->header() : m_detail;
        placeBand(groups[size_t(g)]->header(), next, false, true);
    }
    m_openGroups = n;
}

void LayoutEngine::placeGroupFooters(int downTo)
{
    const auto& groups = m_rep->groups();
    for (int g = int(groups.size()) - 1; g >= downTo; --g) {
        placeBand(groups[size_t(g)]->footer());
        m_openGroups = g;
    }
}

namespace {

void collectAggregates(const Band* b, std::vector<Aggregate*>& out)
{
    if (!b) return;
    for (const auto& e : b->elements())
        if (auto* a = dynamic_cast<Aggregate*>(e.get())) out.push_back(a);
    for (const auto& c : b->children()) collectAggregates(c.get(), out);
}

// Keeps the dataset's controls still while the report walks it, and puts
// the dataset back on its row afterwards.
struct DataSetWalk {
    explicit DataSetWalk(dataset::DataSet* ds) : ds(ds && ds->isActive() ? ds : nullptr)
    {
        if (!this->ds) return;
        row = this->ds->recNo();
        this->ds->disableControls();
    }
    ~DataSetWalk()
    {
        if (!ds) return;
        try {
            if (ds->isActive() && row >= 0 && row < ds->recordCount()) ds->setRecNo(row);
        } catch (...) {
        }
        ds->enableControls();
    }
    dataset::DataSet* ds;
    int row = -1;
};

// The first band a report places after its headers (a group header or the
// detail), nullptr when it has neither.
Band* firstBodyBand(const Report& r)
{
    for (const auto& g : r.groups())
        if (g->header() && g->header()->visible) return g->header();
    Band* d = r.band(BandType::Detail);
    return d && d->visible ? d : nullptr;
}

}  // namespace

void LayoutEngine::run(Report& r)
{
    m_rep = &r;
    m_ctx.detailNumber = 0;
    m_openGroups = 0;
    m_detail = r.band(BandType::Detail);
    if (r.beforePrint) r.beforePrint(r);

    m_aggregates.clear();
    for (const auto& b : r.m_bands) collectAggregates(b.get(), m_aggregates);
    for (const auto& g : r.m_groups) {
        collectAggregates(g->header(), m_aggregates);
        collectAggregates(g->footer(), m_aggregates);
    }
    for (Aggregate* a : m_aggregates) a->reset();

    dataset::DataSet* ds = r.dataSet;
    DataSetWalk walk(ds);

    if (m_doc.pages.empty()) {
        openPage(true);
    } else {
        // A member of a composite starts where the previous one ended, under
        // the header that page already has: only its title and column header
        // print there, and only when they fit with the band that follows
        // them; else it starts on a page of its own, under its own header.
        Band* t = r.band(BandType::Title);
        Band* ch = r.band(BandType::ColumnHeader);
        double need = 0;
        for (const Band* b : {static_cast<const Band*>(t), static_cast<const Band*>(ch)})
            if (b && b->visible) need += b->height;
        if (Band* first = firstBodyBand(r); first && ((t && t->visible && t->linkWithNext) || (ch && ch->visible)))
            need += linkedHeight(*first, nullptr);
        if ((t && t->visible && t->forceNewPage) || m_y + need > bodyBottom() + kEps) {
            newPage(true);
        } else {
            m_footerOwner = m_rep;
            placeBand(t, nullptr, true);
            placeBand(ch, nullptr, true);
            m_bodyEmpty = false;
        }
    }

    const auto& groups = r.groups();
    const int n = int(groups.size());
    if (!ds) {
        placeGroupHeaders(0);
        placeBand(m_detail);
        placeGroupFooters(0);
    } else if (walk.ds && !ds->isEmpty()) {
        std::vector<QVariant> keys(static_cast<size_t>(n));
        ds->first();
        int from = 0;  // outermost group whose header is due
        while (!ds->eof()) {
            for (int g = from; g < n; ++g) keys[size_t(g)] = groups[size_t(g)]->currentValue();
            placeGroupHeaders(from);
            placeBand(m_detail);
            ds->next();
            if (ds->eof()) {
                placeGroupFooters(0);
                break;
            }
            from = n;
            for (int g = 0; g < n; ++g) {
                if (groups[size_t(g)]->currentValue() != keys[size_t(g)]) {
                    from = g;
                    break;
                }
            }
            if (from < n) {
                // The footers read the group's last row.
                ds->prior();
                placeGroupFooters(from);
                ds->next();
            }
        }
    }
    m_openGroups = 0;
    placeBand(r.band(BandType::Summary));
}

Document layoutReports(const PageSetup& setup, const std::vector<Report*>& reports, const QString& title)
{
    LayoutEngine engine(setup, title);
    for (Report* r : reports)
        if (r) engine.run(*r);
    return engine.finish();
}

}  // namespace vitaro::report
