/*
 * Adds a list report's table from a column list: per column, a title label in `titles` and a field
 * element in `detail`, both sized by the shared style; also measures the widest display text of a
 * field over the dataset's rows.
 */
#include "platform/report/Columns.h"

#include "platform/dataset/DataSet.h"
#include "platform/report/Pages.h"

#include <QHash>

namespace vitaro::report {

void addColumns(Band* titles, Band* detail, dataset::DataSet* ds, std::span<const Column> columns,
                const ColumnStyle& style)
{
    for (const Column& c : columns) {
        const QString field = QString::fromLatin1(c.field);
        // The gap is taken off each column's right edge and never goes below zero: with width 20
        // and gap 2 the elements are 18 mm wide, and with width 1 they are 0.
        const double width = std::max(0.0, c.width - style.gap);
        const int align = c.alignment | Qt::AlignVCenter;
        if (titles)
            titles->addLabel({c.x, style.titleTop, width, style.lineHeight}, QString::fromUtf8(c.title),
                             style.titleFont, align, QStringLiteral("Titulo") + field);
        if (detail && !field.isEmpty()) {
            FieldText* f = detail->addField({c.x, 0, width, style.lineHeight}, ds, field, style.detailFont, align, field);
            f->format = QString::fromLatin1(c.format);
            // Wrapping sets both wordWrap and stretch, so the detail line grows to hold the extra
            // lines.
            f->wordWrap = f->stretch = style.wrap;
        }
    }
}

double widestText(dataset::DataSet* ds, const QString& field, const QFont& font)
{
    if (!ds || !ds->isActive()) return 0;
    const dataset::Field* f = ds->findField(field);
    if (!f) return 0;
    // Each distinct display text is measured once; repeated texts reuse the kept width.
    QHash<QString, double> medidos;
    double maior = 0;
    for (int i = 0, n = ds->recordCount(); i < n; ++i) {
        const QString texto = ds->displayTextAt(i, f->index());
        auto it = medidos.constFind(texto);
        if (it == medidos.constEnd()) it = medidos.insert(texto, textWidth(texto, font));
        maior = std::max(maior, *it);
    }
    return maior;
}

}  // namespace vitaro::report
