/*
 * Draws laid-out pages, whose items sit in paper millimetres, on any painter. paintPage maps the
 * paper onto a target rectangle and draws each item by its kind. Text is laid out again on the
 * measuring device and then scaled, so it breaks as it did during the layout. renderPage and
 * paintDocument build that target for an image and for each sheet of a paged device. writePdf sets
 * up a PDF writer with the document's paper and no margins, then calls paintDocument.
 */
#include "platform/report/Paint.h"

#include "platform/report/Layout.h"
#include "platform/report/Print.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextLayout>

namespace vitaro::report {

namespace {

QPen penOf(double width, const QColor& color)
{
    // A width of 0 gives no pen at all, because a QPen of width 0 would still draw a one-pixel
    // cosmetic outline.
    if (width <= 0) return Qt::NoPen;
    QPen pen(color, width);
    // Flat caps end a line at its end points instead of half the pen width beyond them.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Text is laid out on the measuring device, as during the layout, and drawn
// scaled to the painter, so lines look the same on every device.
void drawText(QPainter& p, const PageItem& it)
{
    QString text = it.text;
    // QTextLayout lays out one paragraph, and a line separator makes each newline start a new line
    // inside it.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, it.font, measuringDevice());
    QTextOption opt(Qt::Alignment(it.alignment & Qt::AlignHorizontal_Mask));
    // No wrapping: a line only ends at a separator, and text wider than the box runs on and is cut
    // by the clip below.
    opt.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(opt);
    const double width = layoutFromMm(it.rect.width());
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    double dy = 0;
    const double boxHeight = layoutFromMm(it.rect.height());
    // Vertical alignment is worked out in layout units. A box 100 high holding text 40 high gives
    // dy 60 at the bottom and 30 when centred; text taller than its box gives a negative dy.
    if (it.alignment & Qt::AlignBottom) dy = boxHeight - height;
    else if (it.alignment & Qt::AlignVCenter) dy = (boxHeight - height) / 2;

    p.save();
    p.setClipRect(it.rect, Qt::IntersectClip);
    p.translate(it.rect.topLeft());
    p.scale(25.4 / kLayoutDpi, 25.4 / kLayoutDpi);
    p.setPen(it.color);
    layout.draw(&p, QPointF(0, dy));
    p.restore();
}

void drawRichText(QPainter& p, const PageItem& it)
{
    if (!it.document) return;
    p.save();
    p.setClipRect(it.rect, Qt::IntersectClip);
    p.translate(it.rect.topLeft());
    p.scale(25.4 / kLayoutDpi, 25.4 / kLayoutDpi);
    p.translate(-it.source.topLeft());
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = it.source;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    it.document->documentLayout()->draw(&p, ctx);
    p.restore();
}

}  // namespace

void paintPage(QPainter& painter, const Page& page, const QRectF& target)
{
    QRectF t = target;
    if (t.isEmpty() && painter.device()) t = QRectF(0, 0, painter.device()->width(), painter.device()->height());
    // This also keeps the scale below from dividing by a zero paper size.
    if (t.isEmpty() || page.paperSize.isEmpty()) return;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.translate(t.topLeft());
    // Device units per millimetre: A4's 210 mm on a target 794 pixels wide gives about 3.78.
    painter.scale(t.width() / page.paperSize.width(), t.height() / page.paperSize.height());
    for (const PageItem& it : page.items) {
        switch (it.kind) {
        case ItemKind::Text: drawText(painter, it); break;
        case ItemKind::RichText: drawRichText(painter, it); break;
        case ItemKind::Line:
            painter.setPen(penOf(it.penWidth, it.penColor));
            painter.drawLine(it.line);
            break;
        case ItemKind::Rect:
            painter.setPen(penOf(it.penWidth, it.penColor));
            painter.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(it.rect);
            painter.setBrush(Qt::NoBrush);
            break;
        case ItemKind::Image: painter.drawImage(it.rect, it.image); break;
        }
    }
    painter.restore();
}

QImage renderPage(const Page& page, double dotsPerInch)
{
    // For 210 mm at 96 dpi, 210 / 25.4 × 96 = 793.7, which rounds to 794 pixels.
    const QSize size(qRound(page.paperSize.width() / 25.4 * dotsPerInch), qRound(page.paperSize.height() / 25.4 * dotsPerInch));
    QImage img(size, QImage::Format_RGB32);
    const int dpm = qRound(dotsPerInch / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, page, QRectF(QPointF(0, 0), QSizeF(size)));
    return img;
}

bool paintDocument(QPagedPaintDevice& device, const Document& doc)
{
    QPainter p;
    if (!p.begin(&device)) return false;
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        if (i > 0 && !device.newPage()) return false;
        // The page is painted on the whole sheet: the device's margins must be 0.
        const QRectF paper = device.pageLayout().fullRectPoints();
        // Device units per point of the paint rectangle. With zero margins the paint rectangle
        // equals the full sheet, so the target covers the whole device.
        const double sx = device.width() / device.pageLayout().paintRectPoints().width();
        paintPage(p, doc.pages[i], QRectF(0, 0, paper.width() * sx, paper.height() * sx));
    }
    return p.end();
}

void writePdf(const Document& doc, const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Vitaro"));
    writer.setResolution(int(kLayoutDpi));
    QPageLayout layout = doc.setup.pageLayout();
    // The minimum margins are cleared first; otherwise zero margins below them would not be
    // accepted.
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF());
    writer.setPageLayout(layout);
    if (!paintDocument(writer, doc))
        throw PrintError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(fileName));
}

}  // namespace vitaro::report
