/*
 * Reads back the first worksheet of an .xlsx workbook and can draw a picture of it. The
 * constructor uses `parte` to pull three XML parts out with unzip: the shared strings, the styles
 * and `sheet1`. It resolves each cell's style index against the styles to fill a map of cells
 * keyed by reference such as "B3", and collects the merged ranges and the highest row. `mostrado`
 * turns a stored cell into the text a spreadsheet shows, `linha` does this for a row, and
 * `desenho` paints a grid from the same readings. Any unzip or XML failure is kept in `m_erro`
 * rather than thrown.
 */
#include "tests/trips/XlsxLeitura.h"

#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QProcess>
#include <QVector>
#include <QXmlStreamReader>

namespace vitaro::test {

namespace {

// One `cellXfs` entry with its number format code, font size and bold flag already looked up.
struct Estilo {
    QString formato;
    double fonte = 0;
    bool negrito = false;
};

// Reads the leading letters as bijective base 26 and returns a zero-based column, e.g. "AB12": A
// gives 1, B gives 1*26+2=28, so the result is 27.
int coluna(const QString& ref)
{
    int c = 0;
    for (const QChar ch : ref) {
        if (!ch.isLetter()) break;
        c = c * 26 + (ch.toUpper().unicode() - 'A' + 1);
    }
    return c - 1;
}

// Skips the letters and converts the rest, so "N1" gives 1; a reference with no digits gives 0.
int linhaDe(const QString& ref)
{
    int i = 0;
    while (i < ref.size() && ref[i].isLetter()) ++i;
    return ref.mid(i).toInt();
}

}  // namespace

// The inverse of `coluna`, e.g. col 27: c=28 puts 'B' in front, then c=(28-1)/26=1 puts 'A' in
// front, giving "AB".
QString XlsxLeitura::referencia(int linha, int col)
{
    QString letras;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) letras.prepend(QChar('A' + (c - 1) % 26));
    return letras + QString::number(linha);
}

// `unzip -p` writes the member to standard output. A timeout after 60 s or a nonzero exit stores
// the error with unzip's stderr and yields an empty array, so the reader that follows sees no
// elements.
QByteArray XlsxLeitura::parte(const QString& arquivo, const QString& nome)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, nome});
    if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0) {
        m_erro = QStringLiteral("unzip %1 %2: %3").arg(arquivo, nome, QString::fromLocal8Bit(unzip.readAllStandardError()));
        return {};
    }
    return unzip.readAllStandardOutput();
}

XlsxLeitura::XlsxLeitura(const QString& arquivo)
{
    // Shared strings.
    QStringList compartilhados;
    {
        // Each `si` may hold several `t` runs (rich text), so they are joined; a string's position
        // in the list is the index that cells of type "s" refer to.
        QXmlStreamReader x(parte(arquivo, QStringLiteral("xl/sharedStrings.xml")));
        QString atual;
        bool dentro = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                atual.clear();
                dentro = true;
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && dentro) {
                atual += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                compartilhados << atual;
                dentro = false;
            }
        }
    }
    // Styles: number formats, fonts and the cell formats that use them.
    QVector<Estilo> estilos;
    {
        // Id 14 is preloaded because built-in format ids are not listed in `numFmts`; ids found in
        // neither source map to "" (General).
        QMap<int, QString> formatos{{14, QStringLiteral("mm-dd-yy")}};
        // A font's position among the `font` elements is the `fontId` that `xf` entries use.
        QVector<std::pair<double, bool>> fontes;
        QXmlStreamReader x(parte(arquivo, QStringLiteral("xl/styles.xml")));
        bool emFontes = false, emXfs = false;
        double tam = 0;
        bool neg = false;
        while (!x.atEnd()) {
            x.readNext();
            const auto n = x.name();
            if (x.isStartElement()) {
                if (n == QLatin1String("numFmt"))
                    formatos.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                    x.attributes().value(QLatin1String("formatCode")).toString());
                else if (n == QLatin1String("fonts")) emFontes = true;
                else if (n == QLatin1String("font") && emFontes) tam = 0, neg = false;
                else if (n == QLatin1String("b") && emFontes) neg = true;
                else if (n == QLatin1String("sz") && emFontes) tam = x.attributes().value(QLatin1String("val")).toDouble();
                else if (n == QLatin1String("cellXfs")) emXfs = true;
                else if (n == QLatin1String("xf") && emXfs) {
                    // Only `xf` inside `cellXfs` is taken, in order, so the list index matches a
                    // cell's `s` attribute; a `fontId` past the known fonts leaves size 0 and not
                    // bold.
                    const int fmt = x.attributes().value(QLatin1String("numFmtId")).toInt();
                    const int f = x.attributes().value(QLatin1String("fontId")).toInt();
                    Estilo e;
                    e.formato = formatos.value(fmt);
                    if (f < fontes.size()) e.fonte = fontes[f].first, e.negrito = fontes[f].second;
                    estilos << e;
                }
            } else if (x.isEndElement()) {
                // The font is stored at its end tag so that its `b` and `sz` children have been
                // seen.
                if (n == QLatin1String("font") && emFontes) fontes.append({tam, neg});
                else if (n == QLatin1String("fonts")) emFontes = false;
                else if (n == QLatin1String("cellXfs")) emXfs = false;
            }
        }
    }
    // The worksheet.
    const QByteArray folha = parte(arquivo, QStringLiteral("xl/worksheets/sheet1.xml"));
    // This stops when any of the three parts failed to extract, leaving no cells.
    if (!m_erro.isEmpty()) return;
    QXmlStreamReader x(folha);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("mergeCell")) {
            m_mesclas << x.attributes().value(QLatin1String("ref")).toString();
        } else if (x.isStartElement() && x.name() == QLatin1String("c")) {
            const QString ref = x.attributes().value(QLatin1String("r")).toString();
            const QString tipo = x.attributes().value(QLatin1String("t")).toString();
            // A cell without `s` gives 0, i.e. the first style.
            const int s = x.attributes().value(QLatin1String("s")).toInt();
            CelulaXlsx c;
            if (s < estilos.size()) {
                c.formato = estilos[s].formato;
                c.fonte = estilos[s].fonte;
                c.negrito = estilos[s].negrito;
            }
            // Reads up to the cell's end tag. Type "s" indexes the shared strings (an index out of
            // range gives ""), "str" is literal text, and any other type is a number, date serials
            // included; `t` handles inline strings.
            while (!(x.isEndElement() && x.name() == QLatin1String("c")) && !x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v")) {
                    const QString v = x.readElementText();
                    if (tipo == QLatin1String("s")) {
                        c.ehTexto = true;
                        c.texto = compartilhados.value(v.toInt());
                    } else if (tipo == QLatin1String("str")) {
                        c.ehTexto = true;
                        c.texto = v;
                    } else {
                        c.ehNumero = true;
                        c.numero = v.toDouble();
                    }
                } else if (x.isStartElement() && x.name() == QLatin1String("t")) {
                    c.ehTexto = true;
                    c.texto = x.readElementText();
                }
            }
            m_celulas.insert(ref, c);
            // A cell with no value is still stored and still counts toward the last row.
            m_ultimaLinha = std::max(m_ultimaLinha, linhaDe(ref));
        }
    }
    if (x.hasError()) m_erro = x.errorString();
}

QString XlsxLeitura::mostrado(const QString& ref) const
{
    const CelulaXlsx c = celula(ref);
    if (c.ehTexto) return c.texto;
    if (!c.ehNumero) return {};
    // Dates are recognised by "yy" in the format. Serial 45323 under "dd/mm/yyyy" is 30/12/1899
    // plus 45323 days, i.e. 01/02/2024; any fraction (time) is dropped.
    if (c.formato.contains(QLatin1String("yy")))
        return QDate(1899, 12, 30).addDays(qint64(c.numero)).toString(QStringLiteral("dd/MM/yyyy"));
    // 15 significant digits print 120 as "120", without a trailing ".0".
    return QString::number(c.numero, 'g', 15);
}

QStringList XlsxLeitura::linha(int linha, int colunas) const
{
    QStringList out;
    for (int c = 0; c < colunas; ++c) out << mostrado(referencia(linha, c));
    return out;
}

// Row 1 is left out of the width scan because it holds the merged title; each column is at least
// 40 px wide and gets 12 px of padding around its widest text.
QImage XlsxLeitura::desenho(int linhas, int colunas) const
{
    // Column widths from the longest text shown, as a program fits them.
    QFont normal(QStringLiteral("DejaVu Sans"), 9);
    const QFontMetrics fm(normal);
    QFont negrito = normal;
    negrito.setBold(true);
    const QFontMetrics fmNegrito(negrito);
    QVector<int> larguras(colunas, 40);
    for (int l = 2; l <= linhas; ++l)
        for (int c = 0; c < colunas; ++c) {
            const QString t = mostrado(referencia(l, c));
            const int w = celula(referencia(l, c)).negrito ? fmNegrito.horizontalAdvance(t) : fm.horizontalAdvance(t);
            larguras[c] = std::max(larguras[c], w + 12);
        }
    const int cab = 30, alturaTitulo = 40, altura = 22;
    int total = cab;
    for (int w : larguras) total += w;
    // Height is the half-height letter strip, the 40 px title row, then 22 px for each of rows 2
    // to `linhas`, plus a 2 px margin.
    QImage img(total, cab / 2 + alturaTitulo + altura * (linhas - 1) + 2, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QColor(200, 200, 200));
    // Headings A, B, ... and 1, 2, ...
    p.fillRect(0, 0, img.width(), cab / 2, QColor(235, 235, 235));
    p.fillRect(0, 0, cab, img.height(), QColor(235, 235, 235));
    int x = cab;
    QVector<int> xs;
    p.setFont(normal);
    for (int c = 0; c < colunas; ++c) {
        xs << x;
        p.setPen(Qt::darkGray);
        // Row 1's reference minus its "1" leaves just the column letters.
        p.drawText(QRect(x, 0, larguras[c], cab / 2), Qt::AlignCenter, referencia(1, c).chopped(1));
        x += larguras[c];
    }
    // `xs` ends up with `colunas`+1 edges, so `xs[c+1]` is always a valid right edge.
    xs << x;
    int y = cab / 2;
    for (int l = 1; l <= linhas; ++l) {
        const int h = l == 1 ? alturaTitulo : altura;
        p.setFont(normal);
        p.setPen(Qt::darkGray);
        p.drawText(QRect(0, y, cab, h), Qt::AlignCenter, QString::number(l));
        for (int c = 0; c < colunas; ++c) {
            const QString ref = referencia(l, c);
            const CelulaXlsx cel = celula(ref);
            bool mesclada = false;
            // A merge that starts at this cell is drawn as one box out to its last column, clamped
            // to the drawn columns. The font is scaled from the stored size (18 gives 13), and `c`
            // jumps past the covered cells.
            for (const QString& m : m_mesclas)
                if (m.startsWith(ref + QLatin1Char(':'))) {
                    const QString fim = m.section(QLatin1Char(':'), 1);
                    const int ultima = std::min(coluna(fim), colunas - 1);
                    QRect r(xs[c], y, xs[ultima + 1] - xs[c], h);
                    p.setPen(QColor(200, 200, 200));
                    p.drawRect(r);
                    QFont f(QStringLiteral("DejaVu Sans"), int(cel.fonte > 0 ? cel.fonte * 0.75 : 9));
                    f.setBold(cel.negrito);
                    p.setFont(f);
                    p.setPen(Qt::black);
                    p.drawText(r.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, mostrado(ref));
                    c = ultima;
                    mesclada = true;
                    break;
                }
            if (mesclada) continue;
            QRect r(xs[c], y, xs[c + 1] - xs[c], h);
            p.setPen(QColor(200, 200, 200));
            p.drawRect(r);
            QFont f = normal;
            f.setBold(cel.negrito);
            p.setFont(f);
            p.setPen(Qt::black);
            // Plain numbers are right-aligned as in a spreadsheet, while text and dates stay
            // left-aligned.
            const int alinha = cel.ehNumero && !cel.formato.contains(QLatin1String("yy")) ? Qt::AlignRight : Qt::AlignLeft;
            p.drawText(r.adjusted(4, 0, -4, 0), alinha | Qt::AlignVCenter, mostrado(ref));
        }
        y += h;
    }
    return img;
}

}  // namespace vitaro::test
