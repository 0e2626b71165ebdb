/*
 * Implements page setup geometry, queries over a laid-out page's items, and text measuring for
 * captions. Paper sizes come from QPageSize in millimetres. Widths are measured on the shared 1200
 * dpi device and turned into millimetres, so the checks agree with layout. cutTexts and
 * crampedCaptions walk every item and report plain texts too wide for their rect, or captions
 * followed too closely by the next text on their line.
 */
#include "platform/report/Pages.h"

#include "platform/report/Layout.h"

#include <QFontMetricsF>

#include <algorithm>

namespace vitaro::report {

QSizeF PageSetup::paperSize() const
{
    QSizeF s = QPageSize(paper).size(QPageSize::Millimeter);
    // Landscape swaps the portrait size: A4 becomes 297 × 210 mm.
    if (orientation == QPageLayout::Landscape) s.transpose();
    return s;
}

QRectF PageSetup::printableRect() const
{
    const QSizeF s = paperSize();
    return QRectF(leftMargin, topMargin, s.width() - leftMargin - rightMargin, s.height() - topMargin - bottomMargin);
}

QPageLayout PageSetup::pageLayout() const
{
    return QPageLayout(QPageSize(paper), orientation, QMarginsF(leftMargin, topMargin, rightMargin, bottomMargin),
                       QPageLayout::Millimeter);
}

QStringList Page::texts() const
{
    QStringList out;
    for (const auto& it : items)
        if (it.kind == ItemKind::Text || it.kind == ItemKind::RichText) out << it.text;
    return out;
}

const PageItem* Page::findText(const QString& text) const
{
    for (const auto& it : items)
        if (it.kind == ItemKind::Text && it.text == text) return &it;
    return nullptr;
}

std::vector<const PageItem*> Page::itemsOf(const QString& element) const
{
    std::vector<const PageItem*> out;
    for (const auto& it : items)
        if (it.element == element) out.push_back(&it);
    return out;
}

std::vector<const PageItem*> Page::cutTexts() const
{
    std::vector<const PageItem*> out;
    for (const auto& it : items) {
        if (it.kind != ItemKind::Text || it.text.isEmpty()) continue;
        const double need = mmFromLayout(QFontMetricsF(it.font, measuringDevice()).horizontalAdvance(it.text));
        // Only overflow beyond 0.01 mm counts, so rounding alone flags nothing.
        if (need > it.rect.width() + 0.01) out.push_back(&it);
    }
    return out;
}

double textWidth(const QString& text, const QFont& font)
{
    return mmFromLayout(QFontMetricsF(font, measuringDevice()).horizontalAdvance(text));
}

double afterCaption(double x, double width, const QString& caption, const QFont& font)
{
    // With x = 38 and width 17, a caption plus blank of 15 mm gives 55, and one of 19 mm gives 57.
    return x + std::max(width, textWidth(caption + QLatin1Char(' '), font));
}

std::vector<std::pair<const PageItem*, const PageItem*>> Page::crampedCaptions() const
{
    std::vector<std::pair<const PageItem*, const PageItem*>> out;
    for (const auto& c : items) {
        if (c.kind != ItemKind::Text || !c.text.trimmed().endsWith(QLatin1Char(':'))) continue;
        // Where the caption's text ends as painted.
        const double w = std::min(textWidth(c.text, c.font), c.rect.width());
        double end = c.rect.left() + w;
        if (c.alignment & Qt::AlignRight) end = c.rect.right();
        else if (c.alignment & Qt::AlignHCenter) end = c.rect.center().x() + w / 2;
        const double blank = textWidth(QStringLiteral(" "), c.font);
        // The nearest text to its right on the same line.
        const PageItem* next = nullptr;
        double nextStart = 0;
        for (const auto& v : items) {
            if (&v == &c || (v.kind != ItemKind::Text && v.kind != ItemKind::RichText) || v.text.trimmed().isEmpty())
                continue;
            // Same line means the rects overlap vertically by more than 0.01 mm; rects that only
            // touch don't count.
            if (v.rect.bottom() <= c.rect.top() + 0.01 || v.rect.top() >= c.rect.bottom() - 0.01) continue;
            double start = v.rect.left();
            if (v.kind == ItemKind::Text) {
                const double vw = std::min(textWidth(v.text, v.font), v.rect.width());
                if (v.alignment & Qt::AlignRight) start = v.rect.right() - vw;
                else if (v.alignment & Qt::AlignHCenter) start = v.rect.center().x() - vw / 2;
            }
            // Texts starting at or before the caption's left edge are skipped; rich text counts
            // from its rect's left.
            if (start < c.rect.left() + 0.01) continue;
            if (!next || start < nextStart) {
                next = &v;
                nextStart = start;
            }
        }
        // A caption is cramped when the gap is under 0.9 of a blank: with a 1.0 mm blank, a
        // caption ending at 53.2 and a value at 54.0 give 0.8 and are reported, and overlapping
        // texts give a negative gap and are reported too.
        if (next && nextStart - end < blank * 0.9) out.emplace_back(&c, next);
    }
    return out;
}

}  // namespace vitaro::report
