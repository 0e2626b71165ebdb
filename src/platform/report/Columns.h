#pragma once
// A list report's table: one row of column titles and one detail line per
// row of the dataset, in the same columns, from a single table of columns.
//
//   const report::Column colunas[] = {
//       {"CODIGO", "Código", 0, 20},
//       {"NOME", "Nome", 20, 80},
//       {"NASCIMENTO", "Nascimento", 100, 22, "dd/mm/yyyy"},
//       {"VALOR", "Valor", 122, 25, "###,##0.00", Qt::AlignRight},
//   };
//   report::addColumns(titulos, detalhe, Q, colunas);
//
// The title of a column is named "Titulo" + field, its detail element has the
// field's name, so a report or a test finds them by name. A column with no
// field prints only its title (its detail is left to the report, by name).

#include "platform/report/Report.h"

#include <QFont>
#include <QString>

#include <algorithm>
#include <initializer_list>
#include <span>

namespace vitaro::report {

struct Column {
    const char* field;    // dataset field (may be empty: title only)
    const char* title;    // UTF-8
    double x;             // mm from the band's left edge
    double width;         // mm, including the room left before the next column
    const char* format = "";  // display format of the detail (see FieldText)
    int alignment = Qt::AlignLeft;
};

struct ColumnStyle {
    QFont titleFont = arial(10, true);
    QFont detailFont = arial(10);
    double gap = 2.0;          // mm left free at each column's right
    double titleTop = 1.0;     // mm from the title band's top
    double lineHeight = 5.0;   // mm
    // A detail value wider than its column goes on over more lines (the line
    // grows) instead of being cut at the column's edge.
    bool wrap = false;
};

// Adds the titles to `titles` (when not null) and the detail fields to
// `detail` (when not null). Returns nothing: find elements by name.
void addColumns(Band* titles, Band* detail, dataset::DataSet* ds, std::span<const Column> columns,
                const ColumnStyle& style = {});
inline void addColumns(Band* titles, Band* detail, dataset::DataSet* ds, std::initializer_list<Column> columns,
                       const ColumnStyle& style = {})
{
    addColumns(titles, detail, ds, std::span<const Column>(columns.begin(), columns.size()), style);
}

// The room (mm) the widest text of the field takes in `font` over every row
// of the dataset, as a detail without display format prints it; each
// distinct text is measured once. 0 for a closed or empty dataset.
double widestText(dataset::DataSet* ds, const QString& field, const QFont& font);

}  // namespace vitaro::report
