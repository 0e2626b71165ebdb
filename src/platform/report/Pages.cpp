#include "Pages.h"

#include "Layout.h"

#include <QFontMetricsF>

namespace vitaro::report {

QSizeF PageSetup::paperSize() const
{
    QSizeF s = QPageSize(paper).size(QPageSize::Millimeter);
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
        if (need > it.rect.width() + 0.01) out.push_back(&it);
    }
    return out;
}

}  // namespace vitaro::report
