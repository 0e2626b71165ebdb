#include "platform/report/Columns.h"

namespace vitaro::report {

void addColumns(Band* titles, Band* detail, dataset::DataSet* ds, std::span<const Column> columns,
                const ColumnStyle& style)
{
    for (const Column& c : columns) {
        const QString field = QString::fromLatin1(c.field);
        const double width = std::max(0.0, c.width - style.gap);
        const int align = c.alignment | Qt::AlignVCenter;
        if (titles)
            titles->addLabel({c.x, style.titleTop, width, style.lineHeight}, QString::fromUtf8(c.title),
                             style.titleFont, align, QStringLiteral("Titulo") + field);
        if (detail && !field.isEmpty()) {
            FieldText* f = detail->addField({c.x, 0, width, style.lineHeight}, ds, field, style.detailFont, align, field);
            f->format = QString::fromLatin1(c.format);
            f->wordWrap = f->stretch = style.wrap;
        }
    }
}

}  // namespace vitaro::report
