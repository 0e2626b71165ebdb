#pragma once
// A dataset written as an .xlsx workbook: one worksheet whose first row is
// a title merged over the columns (18 pt bold), the second the column
// titles (Arial 10 bold), then one row per record in the dataset's order
// (Arial 10). Text stays text (a code "0123" keeps its zero), dates are
// dates shown dd/mm/yyyy, numbers numbers, NULL an empty cell.
//
// The workbook is written beside the target and moved onto it only when
// complete: a file that cannot be written leaves the target as it was.

#include <QString>
#include <QStringList>

namespace vitaro::dataset {
class DataSet;
}

namespace vitaro::trips {

struct Planilha {
    QString titulo;
    int colunasDoTitulo = 0;  // columns the title is merged over (0: those of the data)
    QStringList cabecalhos;   // one per field, in the fields' order
};

// Throws dataset::DataSetError with the reason when the file cannot be written.
void gravaPlanilha(dataset::DataSet& ds, const Planilha& planilha, const QString& arquivo);

}  // namespace vitaro::trips
