/*
 * Writes a dataset's records to an xlsx workbook with libxlsxwriter. Row 0 holds the title, merged
 * across the given number of columns; row 1 holds the column titles; records start at row 2. Each
 * cell is written as a date, a time, a number or a string according to its field's type. The
 * workbook is built in a temporary file in the target's folder, given the target's permissions,
 * and then renamed over the target. Each failure removes the temporary file and throws
 * DataSetError with a message built by falha.
 */
#include "trips/Planilha.h"

#include "platform/dataset/DataSet.h"
#include "platform/system/Decimal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <sys/stat.h>

#include <algorithm>

namespace vitaro::trips {

using dataset::DataSet;
using dataset::DataSetError;
using dataset::FieldType;

namespace {

// The message every DataSetError from this file carries: the target path in native separators,
// followed by the reason.
QString falha(const QString& arquivo, const QString& motivo)
{
    return QStringLiteral("Não foi possível gravar a planilha \"%1\": %2").arg(QDir::toNativeSeparators(arquivo), motivo);
}

// Each call adds a new format to the workbook: Arial at the given size, optionally bold, with a
// number format when one is given.
lxw_format* fonte(lxw_workbook* wb, double tamanho, bool negrito, const char* numero = nullptr)
{
    lxw_format* f = workbook_add_format(wb);
    format_set_font_name(f, "Arial");
    format_set_font_size(f, tamanho);
    if (negrito) format_set_bold(f);
    if (numero) format_set_num_format(f, numero);
    return f;
}

// Fields left unset stay zero: a time-only cell keeps year, month and day at zero, and a date-only
// cell keeps a midnight time.
lxw_datetime dataHora(const QDate& d, const QTime& t)
{
    lxw_datetime v{};
    if (d.isValid()) {
        v.year = d.year();
        v.month = d.month();
        v.day = d.day();
    }
    if (t.isValid()) {
        v.hour = t.hour();
        v.min = t.minute();
        v.sec = t.second();
    }
    return v;
}

// The process's umask, read without changing it (/proc), else by setting
// it back at once.
mode_t umaskAtual()
{
    // The /proc file is present only on Linux; elsewhere, or when no line parses, the fallback
    // below is used.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& linha : status.readAll().split('\n')) {
            if (!linha.startsWith("Umask:")) continue;
            bool ok = false;
            // The value is parsed as octal, e.g. "0022" gives 022.
            const uint m = linha.mid(6).trimmed().toUInt(&ok, 8);
            if (ok) return mode_t(m);
        }
    }
    // umask returns the previous mask, which is put straight back, so the process ends with its
    // mask unchanged.
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
}

}  // namespace

void gravaPlanilha(DataSet& ds, const Planilha& p, const QString& arquivo)
{
    // A temporary file beside the target, so the move onto it is a rename.
    const QFileInfo alvo(arquivo);
    // XXXXXX is replaced by a unique suffix. The file sits in the target's own folder, so the
    // final rename does not cross file systems.
    QTemporaryFile temporario(alvo.absolutePath() + QStringLiteral("/.planilha-XXXXXX.xlsx"));
    if (!temporario.open())
        throw DataSetError(falha(arquivo, QStringLiteral("a pasta não existe ou não permite gravar")));
    const QByteArray nome = QFile::encodeName(temporario.fileName());
    // Closed so the library can write to the file by name. The QTemporaryFile still removes the
    // file on destruction if it remains, e.g. when an exception leaves before the rename.
    temporario.close();

    lxw_workbook* wb = workbook_new(nome.constData());
    if (!wb) throw DataSetError(falha(arquivo, QStringLiteral("a planilha não pôde ser criada")));
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* titulo = fonte(wb, 18, true);
    lxw_format* cabecalho = fonte(wb, 10, true);
    lxw_format* texto = fonte(wb, 10, false);
    lxw_format* data = fonte(wb, 10, false, "dd/mm/yyyy");
    lxw_format* hora = fonte(wb, 10, false, "hh:mm");
    lxw_format* dataHoraFmt = fonte(wb, 10, false, "dd/mm/yyyy hh:mm");

    const int colunas = ds.fieldCount();
    // A title width of zero or less falls back to the number of fields.
    const int largura = p.colunasDoTitulo > 0 ? p.colunasDoTitulo : colunas;
    const QByteArray textoTitulo = p.titulo.toUtf8();
    worksheet_set_row(ws, 0, 24, nullptr);  // room for the 18 pt title
    // Only a width of two or more is merged; a single column gets a plain string.
    if (largura > 1) worksheet_merge_range(ws, 0, 0, 0, lxw_col_t(largura - 1), textoTitulo.constData(), titulo);
    else worksheet_write_string(ws, 0, 0, textoTitulo.constData(), titulo);

    for (int c = 0; c < colunas; ++c) {
        const dataset::Field* f = ds.field(c);
        // Titles are matched by position; fields beyond the list use their own name.
        const QString cab = c < p.cabecalhos.size() ? p.cabecalhos[c] : f->name();
        worksheet_write_string(ws, 1, lxw_col_t(c), cab.toUtf8().constData(), cabecalho);
        // Widths from the fields' display widths.
        int w = f->def().displayWidth > 0 ? f->def().displayWidth : f->size();
        if (f->type() == FieldType::Date || f->type() == FieldType::DateTime) w = 12;
        else if (!f->isText()) w = 12;
        w = std::clamp(std::max<int>(w, int(cab.size()) + 2), 6, 50);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), w, nullptr);
    }

    // Values are read by record index, not by moving the cursor.
    const int linhas = ds.recordCount();
    for (int r = 0; r < linhas; ++r) {
        const lxw_row_t linha = lxw_row_t(r + 2);
        for (int c = 0; c < colunas; ++c) {
            const QVariant v = ds.valueAt(r, c);
            // Null values are skipped and leave the cell blank.
            if (v.isNull() || !v.isValid()) continue;
            const lxw_col_t col = lxw_col_t(c);
            switch (ds.field(c)->type()) {
            case FieldType::Date: {
                lxw_datetime d = dataHora(v.toDate(), QTime());
                worksheet_write_datetime(ws, linha, col, &d, data);
                break;
            }
            case FieldType::Time: {
                lxw_datetime d = dataHora(QDate(), v.toTime());
                worksheet_write_datetime(ws, linha, col, &d, hora);
                break;
            }
            case FieldType::DateTime: {
                const QDateTime dt = v.toDateTime();
                lxw_datetime d = dataHora(dt.date(), dt.time());
                worksheet_write_datetime(ws, linha, col, &d, dataHoraFmt);
                break;
            }
            case FieldType::SmallInt:
            case FieldType::Integer:
            case FieldType::LargeInt:
            case FieldType::Float:
                // Integers and floats are written as plain numbers in the text format.
                worksheet_write_number(ws, linha, col, v.toDouble(), texto);
                break;
            case FieldType::Numeric:
                worksheet_write_number(ws, linha, col,
                                       v.canConvert<system::Decimal>() ? v.value<system::Decimal>().toDouble() : v.toDouble(), texto);
                break;
            // Every other type is written as its string form.
            default:
                worksheet_write_string(ws, linha, col, v.toString().toUtf8().constData(), texto);
                break;
            }
        }
    }

    // workbook_close writes the file and frees the workbook, whether or not it succeeds.
    const lxw_error erro = workbook_close(wb);
    if (erro != LXW_NO_ERROR) {
        QFile::remove(temporario.fileName());
        throw DataSetError(falha(arquivo, QStringLiteral("erro ao gravar (%1)").arg(QString::fromUtf8(lxw_strerror(erro)))));
    }
    // The temporary file is the owner's only (0600): the spreadsheet gets
    // the mode of the file it replaces, or the one a new file of the user's
    // takes (0666 less the umask), as any program of his writes it.
    {
        struct stat antigo {};
        const QByteArray destino = QFile::encodeName(arquivo);
        // An existing target keeps its permission and special bits. A new file gets 0666 less the
        // umask, e.g. 0644 under a umask of 022.
        const mode_t modo = ::stat(destino.constData(), &antigo) == 0 ? (antigo.st_mode & 07777) : (0666 & ~umaskAtual());
        ::chmod(nome.constData(), modo);
    }
    // Complete: it takes the target's place.
    if (QFile::exists(arquivo) && !QFile::remove(arquivo)) {
        QFile::remove(temporario.fileName());
        throw DataSetError(falha(arquivo, QStringLiteral("o arquivo existente não pôde ser substituído")));
    }
    // If the rename fails here, the old target has already been removed and the temporary file is
    // deleted too.
    if (!QFile::rename(temporario.fileName(), arquivo)) {
        QFile::remove(temporario.fileName());
        throw DataSetError(falha(arquivo, QStringLiteral("o arquivo não pôde ser criado")));
    }
}

}  // namespace vitaro::trips
