/*
 * Builds, for one exam result row, the printed report of one of five exam kinds and shows it in a
 * preview. RelResultados is created once per patients window as its child and owns one query per
 * kind, each filtered by :EXAMENUM, plus an update that counts prints. prepara opens the kind's
 * query on the row and reads any findings texts first. A Montagem then lays out one or more Report
 * objects into m_relatorios under their names, all sharing one prepared logo and footer. Blood
 * count and biochemistry return a CompositeReport whose members are picked from the filled fields
 * when it prepares. visualiza runs prepara, stops on an empty result or document, shows the
 * collected warnings, previews, and the request's print count goes up after printing.
 */
#include "laboratory/RelResultados.h"

#include "platform/ui/Application.h"
#include "patients/FCadAss.h"
#include "patients/PaginaPedidos.h"
#include "platform/dataset/DataSet.h"
#include "core/Fotos.h"
#include "laboratory/Laboratorio.h"
#include "laboratory/Laudos.h"
#include "platform/ui/Messages.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "laboratory/Resultados.h"
#include "platform/rtf/Rtf.h"
#include "data/Datacliente.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QTextDocument>

#include <cmath>

// The tests of a report are written as brace lists that leave their last
// members (unit, format, references ...) out.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace vitaro::laboratory {

using data::Datacliente;
using dataset::DataSet;
using report::Band;
using report::BandType;
using report::Report;

namespace {

// Every full-width box and right-hand position derives from this width; for example "Página:"
// starts at W - 30 = 160 mm and the page number fills the last 14 mm.
constexpr double W = 190;         // mm across the page (A4 and Letter alike)
// Vertical positions advance in steps of this value, and alturaTexto returns its heights as whole
// multiples of it, so a three-line text takes 15 mm.
constexpr double L = 5;           // mm per line of 10-point text
// preparaLogo clips the logo's frame to the rectangle 0..W by 0..kTopoMax; any part of the frame
// outside it is cut off, with a warning.
constexpr double kTopoMax = 45;   // mm at the top of the page the logo may take
// The "Resultado:" caption takes 0..24 mm, and every result value, findings text and VHS row
// starts at this x.
constexpr double kValor = 24;     // where values start, after their caption

// Each call builds a fresh font, so a caller may change its copy without touching the others.
QFont normal() { return report::arial(10); }
QFont negrito() { return report::arial(10, true); }
QFont titulo() { return report::arial(12, true); }

// Both flags align to the top so a wrapped or stretched text starts at the top edge of its box,
// level with its caption.
const int kEsq = Qt::AlignLeft | Qt::AlignTop;
const int kDir = Qt::AlignRight | Qt::AlignTop;

// Millimetres a text takes when wrapped to `largura` mm (at least one line).
double alturaTexto(const QString& texto, const QFont& fonte, double largura)
{
    // The text is measured on an off-screen 1×1 image set to 600 dots per inch (600 / 0.0254 dots
    // per metre), so the result does not depend on the screen's resolution.
    QImage dispositivo(1, 1, QImage::Format_Mono);
    const int dpm = int(std::lround(600 / 0.0254));
    dispositivo.setDotsPerMeterX(dpm);
    dispositivo.setDotsPerMeterY(dpm);
    const QFontMetricsF fm(fonte, &dispositivo);
    // Dots per millimetre on that image (600 / 25.4, about 23.6); it turns the width in mm into
    // device units.
    const double px = 600 / 25.4;
    // The height bound of 1e6 is large enough that no line is cut off before it is counted.
    const QRectF r = fm.boundingRect(QRectF(0, 0, largura * px, 1e6), Qt::TextWordWrap, texto);
    // The 0.01 taken off stops a height a hair over an exact multiple from adding a line: a height
    // of 3.005 line spacings gives ceil(2.995) = 3. An empty text still counts as one line.
    const int linhas = std::max(1, int(std::ceil(r.height() / fm.lineSpacing() - 0.01)));
    // Lines are converted at L mm each rather than at the font's own spacing, so three lines give
    // 15 mm, matching how callers advance y.
    return linhas * L;
}

// ----- the logo, placed once per preparation

struct LogoPronto {
    QRectF rect;   // mm in the top band; empty: no logo
    // The picture to draw; it is cropped to match when only part of the frame lies on the page.
    QImage imagem;
};

// The returned rect is left empty whenever nothing should print: no frame, picture not read, or
// frame wholly off the page. Each case that is not silent adds one warning.
LogoPronto preparaLogo(QStringList* avisos)
{
    report::Image sonda;
    // The frame is checked before the load result, so a site with no logo frame gets no warning
    // even when no picture could be read.
    const bool carregou = core::relatorios::logo({&sonda});
    LogoPronto r;
    if (sonda.rect.isEmpty()) return r;  // no frame: the site prints no logo
    // With a null list the warnings are dropped and the logo logic runs the same.
    auto aviso = [avisos](const QString& t) {
        if (avisos) avisos->append(t);
    };
    if (!carregou) {
        // The warning names the photo folder in native form, or says it is not configured when the
        // path is empty.
        const QString pasta = core::fotos::pasta();
        aviso(QStringLiteral("O logotipo não foi impresso: \"LogoExame.bmp\" e \"LogoExame.jpg\" não foram encontrados "
                             "ou não puderam ser lidos na pasta de fotos (%1).")
                  .arg(pasta.isEmpty() ? QStringLiteral("não configurada") : QDir::toNativeSeparators(pasta)));
        return r;
    }
    // The frame's configured numbers are used only to tell the user, in the warning, where the
    // logo was placed.
    const report::LogoFrame f = core::relatorios::logoFrame();
    const QString posicao = QStringLiteral("Linha %1, Coluna %2, Altura %3, Largura %4")
                                .arg(f.top)
                                .arg(f.left)
                                .arg(f.height)
                                .arg(f.width);
    const QRectF area(0, 0, W, kTopoMax);
    const QRectF visivel = sonda.rect.intersected(area);
    if (visivel.isEmpty()) {
        aviso(QStringLiteral("O logotipo não foi impresso: sua posição (%1) fica fora da página.").arg(posicao));
        return r;
    }
    r.rect = visivel;
    r.imagem = sonda.image;
    // Cropping runs only when the clip changed the frame; a frame wholly inside the area keeps the
    // whole picture.
    if (visivel != sonda.rect) {
        // Only the part inside the page prints, the picture cut as its frame is.
        const double sx = sonda.image.width() / sonda.rect.width();
        const double sy = sonda.image.height() / sonda.rect.height();
        // Each side of the crop is at least one pixel, so a very thin visible strip still gives a
        // non-empty copy.
        const QRect corte(int((visivel.left() - sonda.rect.left()) * sx), int((visivel.top() - sonda.rect.top()) * sy),
                          std::max(1, int(visivel.width() * sx)), std::max(1, int(visivel.height() * sy)));
        r.imagem = sonda.image.copy(corte);
        aviso(QStringLiteral("O logotipo passa dos limites da página (%1): só a parte que cabe foi impressa.")
                  .arg(posicao));
    }
    return r;
}

// ----- pieces every result report shares

// The logo at the left and "Página:" n at the right; returns where the next
// line goes.
double topo(Band* b, const LogoPronto& logo)
{
    b->addImage(logo.rect, logo.imagem, QStringLiteral("logotipo"));
    // The caption takes 16 mm from W - 30, and the page number is right-aligned in the last 14 mm
    // at W - 14.
    b->addLabel({W - 30, 0, 16, L}, QStringLiteral("Página:"), negrito(), kEsq, QStringLiteral("RotuloPagina"));
    b->addSysData({W - 14, 0, 14, L}, report::SysData::PageNumber, {}, normal(), kDir, QStringLiteral("Pagina"));
    // The next line goes at least L + 2 = 7 mm down, below the page number, or 1 mm under the logo
    // when the logo reaches lower. A logo ending at 40 mm gives 41.
    return std::max(L + 2, logo.rect.isEmpty() ? 0.0 : logo.rect.bottom() + 1);
}

// A value of the result; one too long for its box goes on over more lines,
// and what is under it moves down.
report::FieldText* campo(Band* b, const QRectF& r, DataSet* ds, const QString& nome, const QString& formato = {},
                         int alinhamento = kEsq)
{
    // The element takes the field's name, and the value is read from `ds` at print time, not now.
    report::FieldText* f = b->addField(r, ds, nome, normal(), alinhamento, nome);
    f->format = formato;
    // Both flags are set on every value placed through campo, so any of them can push the elements
    // below it down.
    f->wordWrap = true;
    f->stretch = true;
    return f;
}

// The patient block: the result row's patient, age and collection date; the
// request's "Requerido por:" clinician and the date of printing.
double paciente(Band* b, DataSet* ds, double y)
{
    // A caption at x (at least `largura` wide) and where its value starts,
    // a blank after it in the face that prints it.
    auto rotulo = [b](double x, double y, double largura, const QString& texto) {
        // afterCaption gives the x where the value starts, no less than x + largura; the caption's
        // box is exactly as wide as that gap.
        const double valor = report::afterCaption(x, largura, texto, negrito());
        b->addLabel({x, y, valor - x, L}, texto, negrito());
        return valor;
    };
    // First row: patient up to 110 mm, age up to 140 mm, collection date up to W, each value
    // starting where its caption ends.
    double x = rotulo(0, y, 18, QStringLiteral("Paciente:"));
    campo(b, {x, y, 110 - x, L}, ds, QStringLiteral("PACIENTE"));
    x = rotulo(112, y, 12, QStringLiteral("Idade:"));
    campo(b, {x, y, 140 - x, L}, ds, QStringLiteral("IDADE"));
    x = rotulo(141, y, 28, QStringLiteral("Data da Coleta:"));
    // The collection date prints as dd/mm/yyyy whatever the dataset's own display format is.
    campo(b, {x, y, W - x, L}, ds, QStringLiteral("DATACOLETA"), QStringLiteral("dd/mm/yyyy"));
    y += L;
    x = rotulo(0, y, 15, QStringLiteral("Médico:"));
    // This value comes from Datacliente->TBExameConsulta, not from `ds`, so it prints whatever row
    // that dataset is on when the page prints.
    campo(b, {x, y, 135 - x, L}, Datacliente->TBExameConsulta, QStringLiteral("REQUERIDOPOR"));
    x = rotulo(141, y, 30, QStringLiteral("Data da Emissão:"));
    // The printing date comes from the report engine's system data, not from the result row.
    b->addSysData({x, y, W - x, L}, report::SysData::Date, {}, normal(), kEsq, QStringLiteral("DataEmissao"));
    // Two lines plus a 2 mm gap: a block started at 0 returns 12.
    return y + L + 2;
}

// A memo in a box across the page, in a child band of its own that grows
// with the text.
void caixa(Band* pai, DataSet* ds, const QString& nome)
{
    // The band is named after the field (for example "CaixaOBSERVACAO") and starts 12 mm high.
    // With keepTogether off, a long memo may split across pages.
    Band* b = pai->addChild(12, QStringLiteral("Caixa") + nome);
    b->keepTogether = false;
    b->frame = {true, true, true, true};
    // The text sits 2 mm in from each side and 1.5 mm below the frame's top, and is read as plain
    // text from the field.
    report::RichText* t = b->addRichText({2, 1.5, W - 4, 9}, {}, report::RichText::Plain, nome);
    t->dataSet = ds;
    t->fieldName = nome;
    t->font = normal();
}

// Caption and wrapped text; returns where the next line goes.
double legenda(Band* b, double y, const QString& rotulo, const QString& texto, double largura = 22)
{
    // The caption's width is widened to what afterCaption needs, and the text wraps in what is
    // left of W.
    largura = report::afterCaption(0, largura, rotulo, negrito());
    b->addLabel({0, y, largura, L}, rotulo, negrito());
    // The height is measured before printing so the returned y falls below the last wrapped line.
    // A 22 mm caption with a text needing two lines returns y + 10.
    const double h = alturaTexto(texto, normal(), W - largura);
    report::Label* l = b->addLabel({largura, y, W - largura, h}, texto, normal());
    l->wordWrap = true;
    return y + h;
}

// A ruled table of texts, first row the titles; returns its height.
double grade(Band* b, double x, double y, const QVector<QStringList>& linhas, const QVector<double>& larguras)
{
    // Rows have a fixed 4.6 mm height and an 8-point font, bold for the title row, so a long cell
    // text is not wrapped into a taller row.
    const double h = 4.6;
    for (int i = 0; i < linhas.size(); ++i) {
        double cx = x;
        // Cells beyond the given widths are dropped, and a row with fewer cells just ends early.
        for (int j = 0; j < linhas.at(i).size() && j < larguras.size(); ++j) {
            b->addBox({cx, y + i * h, larguras.at(j), h});
            b->addLabel({cx + 1, y + i * h + 0.4, larguras.at(j) - 2, h - 0.4}, linhas.at(i).at(j),
                        i == 0 ? report::arial(8, true) : report::arial(8), Qt::AlignHCenter | Qt::AlignTop);
            cx += larguras.at(j);
        }
    }
    // The height counts every row whether or not it has cells: gradeB's five rows give 23 mm.
    return linhas.size() * h;
}

// A test of the result with its material, method, result, reference values
// and notes.
struct Secao {
    // Brace lists fill these members in declaration order (titulo, subtitulo, material, metodo,
    // campo, unidade, formato, laudo, referencias ...). Adding or moving a member shifts every
    // section written positionally below. Captions and blocks whose text is empty are left out.
    QString titulo, subtitulo, material, metodo;
    // campo is the dataset field of the result. An empty unidade prints the value across the line;
    // a set one prints it right-aligned in 30 mm with the unit after it.
    QString campo, unidade, formato;
    std::shared_ptr<const QTextDocument> laudo;  // the result is a findings text
    // Each reference takes one line after the "Valores de Referência:" caption, and a non-empty
    // grade adds a ruled table under them.
    QStringList referencias;
    QVector<QStringList> grade;
    // Each pair is a caption and its text, printed through legenda with a 15 mm minimum caption
    // width.
    QVector<QPair<QString, QString>> notas;
    QString bloco;  // heading of one test within the section ("HDL - COLESTEROL")
};

// Stacks the section's parts down from y and returns y plus a 2 mm gap. The order is fixed: title
// (6 mm), subtitle, block heading, material, method, result, references, notes.
double poeSecao(Band* b, DataSet* ds, const Secao& s, double y)
{
    if (!s.titulo.isEmpty()) {
        b->addLabel({0, y, W, 6}, s.titulo, report::arial(11, true), kEsq, QStringLiteral("Titulo"));
        y += 6;
    }
    if (!s.subtitulo.isEmpty()) {
        b->addLabel({0, y, W, L}, s.subtitulo, report::arial(9));
        y += L;
    }
    if (!s.bloco.isEmpty()) {
        b->addLabel({0, y, W, L}, s.bloco, negrito(), kEsq, QStringLiteral("Bloco"));
        y += L + 0.5;
    }
    if (!s.material.isEmpty()) y = legenda(b, y, QStringLiteral("Material:"), s.material);
    if (!s.metodo.isEmpty()) y = legenda(b, y, QStringLiteral("Método:"), s.metodo);
    b->addLabel({0, y, kValor, L}, QStringLiteral("Resultado:"), negrito());
    // A findings-text section returns right after the text, so its references, grid and notes
    // never print.
    if (s.laudo) {
        // The findings text grows the band: nothing follows it.
        report::RichText* t = b->addRichText({kValor, y, W - kValor, L}, {}, report::RichText::Html, s.campo);
        t->document = s.laudo;
        t->font = normal();
        // Only one line is reserved here; the band grows with the text when it prints.
        return y + L + 2;
    }
    if (s.unidade.isEmpty()) {
        // A text result: across the line, from where results start.
        campo(b, {kValor, y, W - kValor, L}, ds, s.campo, s.formato);
    } else {
        // Numeric layout: the value is right-aligned in 24..54 mm and the unit starts at 55.
        campo(b, {kValor, y, 30, L}, ds, s.campo, s.formato, kDir);
        b->addLabel({kValor + 31, y, 30, L}, s.unidade, normal());
    }
    y += L;
    // The caption sits on the line of the first reference, or on the grid's title row when there
    // are only grid rows.
    if (!s.referencias.isEmpty() || !s.grade.isEmpty()) {
        b->addLabel({0, y, 42, L}, QStringLiteral("Valores de Referência:"), negrito());
        for (const QString& r : s.referencias) {
            b->addLabel({42, y, W - 42, L}, r, normal());
            y += L;
        }
        // The grid starts at 42 mm and its columns (34 + 28 + 28 + 28 = 118 mm) end at 160 mm; 1
        // mm is added under it.
        if (!s.grade.isEmpty()) y += grade(b, 42, y, s.grade, {34, 28, 28, 28}) + 1;
    }
    for (const auto& [rotulo, texto] : s.notas) y = legenda(b, y, rotulo, texto, 15);
    return y + 2;
}

// The Report is made on the heap and returned raw; guarda later takes ownership. Callers that pass
// no paper get A4.
report::Report* novo(const QString& nome, QPageSize::PageSizeId papel = QPageSize::A4)
{
    auto* r = new Report(nome);
    r->title = QStringLiteral("Resultado de Exame");
    r->pageSetup.paper = papel;
    r->pageSetup.orientation = QPageLayout::Portrait;
    return r;
}

// A section band of the report's detail, printed only when `imprime` says so.
Band* secaoBand(Band* detalhe, const QString& nome, std::function<bool()> imprime)
{
    // The band starts 0 high, and callers set its height after placing its parts. The condition is
    // moved into beforePrint and asked every time the band is about to print.
    Band* b = detalhe->addChild(0, nome);
    b->beforePrint = [imprime = std::move(imprime)](Band&, bool* print) { *print = imprime(); };
    return b;
}

// Used as note 2 of triglycerides and note 1 of VLDL and of total lipids.
const char* const kNotaN1 =
    "O uso de bebidas alcoólicas e alimentação rica hiperlipídica nas 72 horas que antecedem a coleta, podem "
    "ocasionar variações fisiológicas de hipertrigliceridemia exógena.";

// The layout tables hold accented captions as UTF-8 C strings, read through this helper; plain
// ASCII field names use fromLatin1 instead.
QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// The layouts of one preparation.
struct RelResultados::Montagem {
    // The owner the layouts are stored in. The logo is prepared once per preparation and drawn by
    // every member.
    RelResultados& rel;
    LogoPronto logo;

    // A Report placed here under an existing name replaces the earlier one. prepara's lookups by
    // name rely on objectName being the name the Report was made with.
    std::shared_ptr<report::Printable> guarda(Report* r)
    {
        std::shared_ptr<report::Printable> p(r);
        rel.m_relatorios.insert(r->objectName, p);
        return p;
    }

    // The footer uses rel.m_clinico, so prepara sets it before any member is built.
    void rodape(Report& r) { core::relatorios::rodapeClinico(r, &rel.m_clinico, W); }

    // The page header (the top band) and the column header band under it,
    // which the member fills with the patient block and its heading.
    Band* cabecalhos(Report& r)
    {
        // The page header's height is whatever topo returns. The column header is added 0 high for
        // the member to place its parts and set its height.
        Band* ph = r.addBand(BandType::PageHeader, 0, QStringLiteral("cabecalho"));
        ph->height = topo(ph, logo);
        return r.addBand(BandType::ColumnHeader, 0, QStringLiteral("cabecalhoColunas"));
    }

    // One section band per section of the detail, each printed when
    // `imprime` holds its number (from 1); `inteiras`: a section without a
    // findings text moves whole to the next page.
    void poeSecoes(Band* d, DataSet* ds, const std::vector<Secao>& secoes, const QVector<int>& imprime, bool inteiras)
    {
        // Whether each section prints is decided now, at layout, from `imprime`; the lambda only
        // returns that captured bool. Example: imprime {1, 3} prints Secao1 and Secao3 and skips
        // Secao2.
        for (int i = 0; i < int(secoes.size()); ++i) {
            const bool sim = imprime.contains(i + 1);
            Band* s = secaoBand(d, QStringLiteral("Secao%1").arg(i + 1), [sim] { return sim; });
            s->height = poeSecao(s, ds, secoes[size_t(i)], 0);
            // Sections with a findings text are allowed to split, since such a text can be longer
            // than a page.
            s->keepTogether = inteiras && !secoes[size_t(i)].laudo;
        }
    }

    // ----- urine

    void urina()
    {
        DataSet* ds = rel.QUrina;
        Report* r = novo(QStringLiteral("relUrina"));
        r->pageSetup.paper = QPageSize::A4;
        Band* ch = cabecalhos(*r);
        // The column titles "Resultado" at 70 mm and "Valores de Referência" at 130 mm line up
        // with the value column that starts at 70 mm below.
        double y = paciente(ch, ds, 0);
        ch->addLabel({70, y, 40, L}, QStringLiteral("Resultado"), negrito());
        ch->addLabel({130, y, 60, L}, QStringLiteral("Valores de Referência"), negrito());
        y += L + 1;
        ch->addLabel({0, y, W, 7}, QStringLiteral("EAS - Elementos Anormais e Sedimentoscopia"), titulo(),
                     kEsq, QStringLiteral("Titulo"));
        y += 7;
        ch->addLabel({0, y, W, L}, QStringLiteral("Material: Urina"), normal());
        ch->addLabel({0, y + L, W, L}, QStringLiteral("Método: Microscopia"), normal());
        // Covers the 7 mm title, the material and method lines, and a 2 mm gap.
        ch->height = y + 2 * L + 2;

        // A null campo marks the crystals row, whose text is built by linhaCristais instead of
        // read from a field.
        struct Linha {
            const char* rotulo;
            const char* campo;
            bool porCampo;  // "p/c 400x" after the value
        };
        struct Grupo {
            const char* titulo;
            std::vector<Linha> linhas;
        };
        // The groups and rows print in this order, each group under a bold heading followed by 0.5
        // mm.
        const std::vector<Grupo> grupos = {
            {"Exame Físico", {{"Cor", "COR", false}, {"Aspecto", "ASPECTO", false}, {"PH", "PH", false},
                              {"Densidade", "DENSIDADE", false}}},
            {"Exame Químico", {{"Proteínas", "PROTEINAS", false}, {"Cetona", "CETONA", false},
                               {"Urobilinogênio", "UROBILINOGENIO", false},
                               {"Pigmentos Biliares", "PIGMENTOSBILIARES", false}, {"Sangue", "SANGUE", false},
                               {"Glicose", "GLICOSE", false}, {"Nitrito", "NITRITO", false}}},
            {"Sedimentoscopia", {{"Células Epiteliais", "CELULASEPITELIAIS", false},
                                 {"Leucócitos", "LEUCOCITOS", true}, {"Eritrócitos", "ERITROCITOS", true},
                                 {"Muco", "MUCO", false}, {"Flora Bacteriana", "FLORABACTERIANA", false},
                                 {"Cilindros", "CILINDROS", true}, {"Cristais", nullptr, false}}},
        };
        Band* d = r->addBand(BandType::Detail, 0, QStringLiteral("detalhe"));
        y = 0;
        for (const Grupo& g : grupos) {
            d->addLabel({0, y, W, L}, u(g.titulo), negrito());
            y += L + 0.5;
            for (const Linha& l : g.linhas) {
                // Row captions are indented 5 mm and get a colon appended.
                d->addLabel({5, y, 60, L}, u(l.rotulo) + QLatin1Char(':'), normal());
                // The values' column takes the longest value of the window's
                // lists on one line.
                if (l.campo && l.porCampo) {
                    // Rows flagged porCampo keep the value in 45 mm so "p/c 400x" fits at 116 mm.
                    campo(d, {70, y, 45, L}, ds, QString::fromLatin1(l.campo));
                    d->addLabel({116, y, 25, L}, QStringLiteral("p/c 400x"), normal());
                } else if (l.campo) {
                    campo(d, {70, y, W - 70, L}, ds, QString::fromLatin1(l.campo));
                } else {
                    // The crystals text is read once, now, from the query's current row and fixed
                    // into the label; it is not bound to the dataset. A missing column gives an
                    // empty text.
                    const dataset::Field* c = ds->findField(QStringLiteral("CRISTAIS"));
                    report::Label* cristais = d->addLabel({70, y, W - 70, L}, linhaCristais(c ? c->asString() : QString()),
                                                          normal(), kEsq, QStringLiteral("QRLabelCristais"));
                    cristais->wordWrap = true;
                    cristais->stretch = true;
                }
                y += L;
            }
            y += 2;
        }
        // The detail's height is the accumulated y, and the observation box follows as a child
        // band.
        d->height = y;
        caixa(d, ds, QStringLiteral("OBSERVACAO"));
        rodape(*r);
        guarda(r);
    }

    // ----- microbiology

    void microbiologia(const std::shared_ptr<const QTextDocument>& ectoparasitas)
    {
        DataSet* ds = rel.QMicrobiologia;
        Report* r = novo(QStringLiteral("relMicrobiologia"));
        Band* ch = cabecalhos(*r);
        const double y = paciente(ch, ds, 0);
        ch->addLabel({0, y, W, 7}, QStringLiteral("Microbiologia"), titulo(), kEsq, QStringLiteral("Titulo"));
        // 7 mm for the "Microbiologia" heading plus 2 mm below it.
        ch->height = y + 9;

        const QString baar = QStringLiteral("(bacilo - álcool - ácido - resistente)");
        const QString fungos = QStringLiteral("(micológico direto)");
        // Positional fields as in Secao: title, subtitle, material, method, field. The last
        // section skips unit and format to set its findings text. With no unit, each result prints
        // across the line.
        const std::vector<Secao> secoes = {
            {QStringLiteral("Exame Direto a Fresco"),
             QStringLiteral("(Pesquisa de fungos,  trichomonas, protozoários, parasitas)"),
             QStringLiteral("secreção vaginal, uretral, urina 1°. jato (1ª micção do dia), secreção de feridas, "
                            "escarro, punção de linfonados, abcessos"),
             QStringLiteral("microscopia direta"), QStringLiteral("EXAMEDIRETOFRESCO")},
            {QStringLiteral("Pesquisa de Baar"), baar, QStringLiteral("escarro"), QStringLiteral("Ziehl - Neelsen"),
             QStringLiteral("PESQUISADEBAAR1")},
            {QStringLiteral("Pesquisa de Baar"), baar,
             QStringLiteral("raspado da incisão de lóbulo de orelha, dobra de cotovelo, lesões ativas de pele ou "
                            "áreas dormentes"),
             QStringLiteral("Ziehl - Neelsen"), QStringLiteral("PESQUISADEBAAR2")},
            {QStringLiteral("Pesquisa para Fungos"), fungos, QStringLiteral("secreção vaginal"),
             QStringLiteral("microscopia"), QStringLiteral("PESQUISAPARAFUNGOS1")},
            {QStringLiteral("Pesquisa para Fungos"), fungos, QStringLiteral("descamação de lesões de pele, pêlos, unhas"),
             QStringLiteral("microscopia"), QStringLiteral("PESQUISAPARAFUNGOS2")},
            {QStringLiteral("Pesquisa de Ectoparasitas"), {}, QStringLiteral("raspado de lesões de pele e pêlos"),
             QStringLiteral("microscopia direta"), QStringLiteral("ECTOPARASITAS"), {}, {}, ectoparasitas},
        };
        Band* d = r->addBand(BandType::Detail, 0, QStringLiteral("detalhe"));
        // Section numbers 1 to 6 match the entries above, and 7 stands for the observation box.
        const QVector<int> imprime = secoesMicrobiologia(preenchidoEm(*ds));
        poeSecoes(d, ds, secoes, imprime, true);
        const bool obs = imprime.contains(7);
        Band* s7 = secaoBand(d, QStringLiteral("Secao7"), [obs] { return obs; });
        // The 1 mm band takes almost no room itself, so the box printed as its child follows the
        // sections.
        s7->height = 1;
        caixa(s7, ds, QStringLiteral("OBSMICROBIOLOGIA"));
        rodape(*r);
        guarda(r);
    }

    // ----- parasitology

    void parasitologico(const QVector<std::shared_ptr<const QTextDocument>>& laudos)
    {
        DataSet* ds = rel.QParasitologico;
        Report* r = novo(QStringLiteral("relParasitologico"));
        Band* ch = cabecalhos(*r);
        // The only heading is the patient block, with 2 mm under it.
        ch->height = paciente(ch, ds, 0) + 2;
        // laudos.value(i) gives a null pointer for a slot that was not read; such a section prints
        // the field's own value instead of a findings text.
        const std::vector<Secao> secoes = {
            {QStringLiteral("Parasitológico de Fezes"), {}, QStringLiteral("fezes recentes (sem conservantes)"),
             QStringLiteral("Hoffman, Pons e Janer (HPJ) - Método de Lutz, Baermann e Moraes"),
             QStringLiteral("PARASITOLOGICO"), {}, {}, laudos.value(0)},
            {QStringLiteral("Parasitológico de Fezes - MIF"), {},
             QStringLiteral("amostras de fezes colhidas no MIF de 3 a 5 dias ou C.O.M."),
             QStringLiteral("MIF (Mercúrio - Iodo - Formol) - Concentrado - HPJ (Hoffman, Pons e Janer) - Método de "
                            "Lutz"),
             QStringLiteral("PARASITOLOGICOMIF"), {}, {}, laudos.value(1)},
            {QStringLiteral("Parasitológico de Fezes (Anal SWAB)"), {},
             QStringLiteral("região anal e perianal em fita adesiva"),
             QStringLiteral("Pesquisa direta por microscopia ótica com auxílio de Swab anal"),
             QStringLiteral("PARASITOLOGICOSWAB"), {}, {}, laudos.value(2)},
        };
        Band* d = r->addBand(BandType::Detail, 0, QStringLiteral("detalhe"));
        const QVector<int> imprime = secoesParasitologico(preenchidoEm(*ds));
        // Sections here are never held together, so any of them may split across pages.
        poeSecoes(d, ds, secoes, imprime, false);
        // The observation box is always printed, whatever fields are filled.
        Band* s4 = secaoBand(d, QStringLiteral("Secao4"), [] { return true; });
        s4->height = 1;
        caixa(s4, ds, QStringLiteral("OBSERVACAO"));
        rodape(*r);
        guarda(r);
    }

    // ----- blood count

    // The member's page header (the top band, a rule and the patient block,
    // at the top of each page the member starts) and its title band, for
    // the member's heading, kept on the page of the values it heads.
    Band* tituloHemograma(Report& r)
    {
        Band* ph = r.addBand(BandType::PageHeader, 0, QStringLiteral("cabecalho"));
        const double y = topo(ph, logo);
        // The 0.3 mm rule is drawn at the y topo returned, and the patient block starts 1.5 mm
        // under it.
        ph->addLine({0, y, W, 0}, report::Shape::HorizontalLine, 0.3, QStringLiteral("linhaCabecalho"));
        // The patient fields here always come from QHemograma, as every member of the blood count
        // is printed from that query.
        ph->height = paciente(ph, rel.QHemograma, y + 1.5);
        Band* t = r.addBand(BandType::Title, 0, QStringLiteral("titulo"));
        t->linkWithNext = true;
        return t;
    }

    // The title band of a member whose heading is only its name.
    Band* tituloHemograma(Report& r, const QString& nome)
    {
        Band* t = tituloHemograma(r);
        // 7 mm for the name and 2 mm under it.
        t->addLabel({0, 0, W, 7}, nome, titulo(), kEsq, QStringLiteral("Titulo"));
        t->height = 9;
        return t;
    }

    // The member's values and reference lines, printed once and moved whole
    // to the next page when they do not fit; the observation box that
    // follows them starts on their page.
    Band* valoresHemograma(Report& r)
    {
        Band* d = r.addBand(BandType::Detail, 0, QStringLiteral("detalhe"));
        d->linkWithNext = true;
        return d;
    }

    // A group's heading at the left, bold, with the titles of its two
    // reference columns.
    void cabecalhoGrupo(Band* d, double& y, const QString& nome, const QString& coluna1, const QString& coluna2)
    {
        // The element is named after the group's heading, for example "ERITROGRAMA".
        d->addLabel({0, y, 60, L}, nome, negrito(), kEsq, nome);
        d->addLabel({130, y, 30, L}, coluna1, negrito());
        d->addLabel({160, y, 30, L}, coluna2, negrito());
        y += L + 0.5;
    }

    // Each row puts its caption at 5 mm, the value right-aligned in 45..70 with format "0.0", the
    // unit at 72, and the female and male references at 130 and 160 under the column titles. The
    // six rows plus heading and gap add 37.5 mm to y.
    void eritrograma(Band* d, double& y)
    {
        DataSet* ds = rel.QHemograma;
        cabecalhoGrupo(d, y, QStringLiteral("ERITROGRAMA"), QStringLiteral("Mulher"), QStringLiteral("Homem"));
        struct Linha {
            const char *rotulo, *campo, *unidade, *mulher, *homem;
        };
        for (const Linha& l : {Linha{"Eritrócitos", "ERITROCITOS", "milhões/mm³", "de 4,0 a 5,2", "de 4,5 a 5,9"},
                               Linha{"Hemoglobina", "HEMOGLOBINA", "g%", "de 12,0 a 16,0", "de 13,5 a 17,5"},
                               Linha{"Hematócrito", "HEMATOCRITO", "%", "de 35 a 48", "de 38 a 54"},
                               Linha{"VCM", "VCM", "fl", "de 80 a 100", "de 80 a 100"},
                               Linha{"HCM", "HCM", "pg", "de 26 a 34", "de 26 a 34"},
                               Linha{"CHCM", "CHCM", "%", "de 31 a 36", "de 31 a 36"}}) {
            d->addLabel({5, y, 40, L}, u(l.rotulo), normal());
            campo(d, {45, y, 25, L}, ds, QString::fromLatin1(l.campo), QStringLiteral("0.0"), kDir);
            d->addLabel({72, y, 30, L}, u(l.unidade), normal());
            d->addLabel({130, y, 30, L}, u(l.mulher), normal());
            d->addLabel({160, y, 30, L}, u(l.homem), normal());
            y += L;
        }
        y += 2;
    }

    // After the global count come eight rows, each with the percentage (N1..N8) right-aligned in
    // 45..63 and the absolute count in 75..100, both formatted "0.0".
    void leucograma(Band* d, double& y, const QString& formatoGlobal)
    {
        DataSet* ds = rel.QHemograma;
        cabecalhoGrupo(d, y, QStringLiteral("LEUCOGRAMA"), QStringLiteral("%"), QStringLiteral("mm³"));
        d->addLabel({5, y, 40, L}, QStringLiteral("Contagem Global"), normal());
        // The global count sits in the absolute column and has only an mm³ reference, at 160 mm.
        campo(d, {75, y, 25, L}, ds, QStringLiteral("CONTAGEMGLOBAL"), formatoGlobal, kDir);
        d->addLabel({101, y, 15, L}, QStringLiteral("/mm³"), normal());
        d->addLabel({160, y, 30, L}, QStringLiteral("de 4000 a 10000"), normal());
        y += L;
        struct Linha {
            const char *rotulo, *n, *campo, *pct, *mm3;
        };
        for (const Linha& l : {Linha{"Basófilos", "N1", "BASOFILOS", "de 0 a 3", "de 0 a 300"},
                               Linha{"Eosinófilos", "N2", "EOSINOFILOS", "de 0 a 5", "de 0 a 500"},
                               Linha{"Mielócitos", "N3", "MIELOCITOS", "0", "0"},
                               Linha{"Metamielócitos", "N4", "METAMIELOCITOS", "0 a 1", "0 a 100"},
                               Linha{"Bastões", "N5", "BASTOES", "0 a 5", "0 a 500"},
                               Linha{"Segmentados", "N6", "SEGMENTADOS", "54 a 66", "2160 a 6600"},
                               Linha{"Linfócitos", "N7", "LINFOCITOS", "20 a 35", "800 a 3500"},
                               Linha{"Monócitos", "N8", "MONOCITOS", "2 a 10", "80 a 1000"}}) {
            d->addLabel({5, y, 40, L}, u(l.rotulo), normal());
            campo(d, {45, y, 18, L}, ds, QString::fromLatin1(l.n), QStringLiteral("0.0"), kDir);
            d->addLabel({64, y, 6, L}, QStringLiteral("%"), normal());
            campo(d, {75, y, 25, L}, ds, QString::fromLatin1(l.campo), QStringLiteral("0.0"), kDir);
            d->addLabel({101, y, 15, L}, QStringLiteral("/mm³"), normal());
            d->addLabel({130, y, 30, L}, u(l.pct), normal());
            d->addLabel({160, y, 30, L}, u(l.mm3), normal());
            y += L;
        }
        y += 2;
    }

    // Three members come from this one layout; the two flags choose which groups the detail holds.
    // The title band stacks "Resultado" (L + 1), "HEMATOLOGIA" (7), the material line (L) and
    // "HEMOGRAMA" (6 mm plus a 2 mm gap).
    void hemogramaCompleto(const QString& nome, bool vermelha, bool branca)
    {
        Report* r = novo(nome, QPageSize::Letter);
        double y = 0;
        Band* t = tituloHemograma(*r);
        t->addLabel({70, y, 40, L}, QStringLiteral("Resultado"), negrito());
        t->addLabel({130, y, 60, L}, QStringLiteral("Valores de Referência"), negrito());
        y += L + 1;
        t->addLabel({0, y, W, 7}, QStringLiteral("HEMATOLOGIA"), titulo(), kEsq, QStringLiteral("Titulo"));
        y += 7;
        t->addLabel({0, y, W, L}, QStringLiteral("Material: Sangue"), normal());
        y += L;
        t->addLabel({0, y, W, 6}, QStringLiteral("HEMOGRAMA"), report::arial(11, true));
        t->height = y + 8;
        Band* d = valoresHemograma(*r);
        y = 0;
        if (vermelha) eritrograma(d, y);
        // The global count prints with one decimal when the red series is also shown and with two
        // when it is not, so relSerieBranca uses "0.00".
        if (branca) leucograma(d, y, vermelha ? QStringLiteral("0.0") : QStringLiteral("0.00"));
        d->height = y;
        caixa(d, rel.QHemograma, QStringLiteral("OBSERVACAO"));
        rodape(*r);
        guarda(r);
    }

    void vhs()
    {
        DataSet* ds = rel.QHemograma;
        Report* r = novo(QStringLiteral("relVhs"), QPageSize::Letter);
        // forceNewPage on the title band starts the VHS member on a fresh page.
        tituloHemograma(*r, QStringLiteral("VHS (Velocidade de Hemossedimentação)"))->forceNewPage = true;
        Band* d = valoresHemograma(*r);
        double y = legenda(d, 0, QStringLiteral("Material:"), QStringLiteral("Sangue Total com EDTA"));
        y = legenda(d, y, QStringLiteral("Método:"), QStringLiteral("WESTERGREEN"));
        d->addLabel({0, y, kValor, L}, QStringLiteral("Resultado:"), negrito());
        // Each row has a sub-caption at 24 mm, the value right-aligned in 40..60 mm and "mm" at
        // 61.
        for (const auto& [rotulo, nome] : {std::pair{"1 hora:", "VHS1HORA"}, std::pair{"2 horas:", "VHS2HORAS"}}) {
            d->addLabel({kValor, y, 16, L}, QString::fromLatin1(rotulo), normal());
            campo(d, {kValor + 16, y, 20, L}, ds, QString::fromLatin1(nome), {}, kDir);
            d->addLabel({kValor + 37, y, 10, L}, QStringLiteral("mm"), normal());
            y += L;
        }
        d->addLabel({0, y, 42, L}, QStringLiteral("Valores de Referência:"), negrito());
        for (const auto& [quem, valor] : {std::pair{"Homem:", "0 a 15 mm na 1ª hora"},
                                          std::pair{"Mulher:", "0 a 20 mm na 1ª hora"},
                                          std::pair{"Criança:", "0 a 20 mm na 1ª hora"}}) {
            // Each reference line has a bold caption at 42 mm and its value at 60 mm.
            d->addLabel({42, y, 18, L}, u(quem), negrito());
            d->addLabel({60, y, 60, L}, u(valor), normal());
            y += L;
        }
        // 2 mm under the last reference, before the OBSVHS box.
        d->height = y + 2;
        caixa(d, ds, QStringLiteral("OBSVHS"));
        rodape(*r);
        guarda(r);
    }

    void coagulograma()
    {
        DataSet* ds = rel.QHemograma;
        Report* r = novo(QStringLiteral("relCoagulograma"), QPageSize::Letter);
        tituloHemograma(*r, QStringLiteral("COAGULOGRAMA"));
        Band* d = valoresHemograma(*r);
        // Only RC, PL and platelets depend on the filled fields; TS and TC are always shown.
        const GruposCoagulograma g = gruposCoagulograma(preenchidoEm(*ds));
        struct Grupo {
            Secao secao;
            bool mostra;
        };
        // Positional fields run title, subtitle, material, method, field, unit, format, findings
        // text (left empty), references. Every group has a unit except PL, which prints its value
        // across the line.
        const std::vector<Grupo> grupos = {
            {{QStringLiteral("TS (Tempo de Sangria)"), {}, {}, QStringLiteral("DUKE"), QStringLiteral("COAGULOGRAMATS"),
              QStringLiteral("min."), {}, {}, {QStringLiteral("1 a 3 minutos")}},
             true},
            {{QStringLiteral("TC (Tempo de Coagulação)"), {}, QStringLiteral("Sangue Total sem anticoagulante"),
              QStringLiteral("Lee - White"), QStringLiteral("COAGULOGRAMATC"), QStringLiteral("min."), {}, {},
              {QStringLiteral("5 a 12 minutos")}},
             true},
            {{QStringLiteral("RC (Retração do Coágulo)"), {}, QStringLiteral("Sangue Total"),
              QStringLiteral("Aggler - Lucia"), QStringLiteral("COAGULOGRAMARC"), QStringLiteral("%"), {}, {},
              {QStringLiteral("1 a 24 %")}},
             g.rc},
            {{QStringLiteral("PL (Prova do Laço)"), {}, {}, {}, QStringLiteral("COAGULOGRAMAPL"), {}, {}, {},
              {QStringLiteral("Negativo a Positivo (+)")}},
             g.pl},
            {{QStringLiteral("Plaquetas"), {}, QStringLiteral("Sangue Total com EDTA"),
              QStringLiteral("Hemocitometria (Líquido de REES ECKER)"), QStringLiteral("COAGULOGRAMAPLAQUETAS"),
              QStringLiteral("/mm³"), QStringLiteral("###,###"), {}, {QStringLiteral("150.000 a 450.000 / mm³")}},
             g.plaquetas},
        };
        // Each group a band of its own, moved whole to the next page when it
        // does not fit: the member starts on the page the one before ended
        // with its heading and first group (TS) at least, and goes on over
        // the next page as far as it needs. The last group keeps the
        // observation box on its page.
        d->linkWithNext = false;
        // The first group (TS) is drawn in the detail band itself, and the later ones in child
        // bands named Grupo2 to Grupo5.
        Band* b = d;
        for (size_t i = 0; i < grupos.size(); ++i) {
            if (i > 0) b = d->addChild(0, QStringLiteral("Grupo%1").arg(i + 1));
            b->height = poeSecao(b, ds, grupos[i].secao, 0);
            // A group not shown leaves its place blank.
            for (const auto& e : b->elements()) e->visible = grupos[i].mostra;
        }
        // Only the last group's band is linked with what follows, which is the observation box
        // added next.
        b->linkWithNext = true;
        // The box is added to the detail after the group children, so it prints after them.
        caixa(d, ds, QStringLiteral("OBSCOAGULOGRAMA"));
        rodape(*r);
        guarda(r);
    }

    void grupoSanguineo()
    {
        Report* r = novo(QStringLiteral("relGrupoSanguineo"), QPageSize::Letter);
        tituloHemograma(*r, QStringLiteral("GRUPO SANGÜÍNEO + FATOR RH / DU"));
        Band* d = valoresHemograma(*r);
        // A single text result with material and method and no unit; this member has no
        // observation box.
        d->height = poeSecao(d, rel.QHemograma,
                             {{}, {}, QStringLiteral("Sangue Total (EDTA, citrato, heparina)"),
                              QStringLiteral("classificação em lâmina ou tubo utilizando soro com anticorpos "
                                             "monoclonais humanos"),
                              QStringLiteral("GRUPOSANGRHDU")},
                             0);
        rodape(*r);
        guarda(r);
    }

    // ----- biochemistry

    void bioquimica()
    {
        DataSet* ds = rel.QBioquimica;
        Report* r = novo(QStringLiteral("relBioquimica"), QPageSize::Letter);
        Band* ch = cabecalhos(*r);
        const double y0 = paciente(ch, ds, 0);
        ch->addLabel({0, y0, W, 7}, QStringLiteral("BIOQUÍMICA"), titulo(), kEsq, QStringLiteral("Titulo"));
        ch->height = y0 + 9;

        const QString soro = QStringLiteral("Sangue / Soro");
        const QString enzimatico = QStringLiteral("Enzimático Colorimétrico");
        const QString latex = QStringLiteral("Aglutinação de partículas de látex");
        const QString mgdl = QStringLiteral("mg/dl");
        const QString n1 = u(kNotaN1);
        // Each grid has a title row followed by one row per age range, four columns matching the
        // widths poeSecao gives grids.
        const QVector<QStringList> gradeA = {{"Faixa Etária", "Desejável", "Aceitável", "Aumentado"},
                                             {"2 a 19 anos", "< 170 mg/dl", "170-199 mg/dl", ">= 200 mg/dl"},
                                             {"Adulto", "< 200 mg/dl", "200-239 mg/dl", ">= 240 mg/dl"}};
        const QVector<QStringList> gradeB = {{"Faixa Etária", "Baixo", "Aceitável", "Desejável"},
                                             {"< 10 anos", "", "", ">= 40 mg/dl"},
                                             {"10 a 19 anos", "", "", ">= 35 mg/dl"},
                                             {"Adulto (Mulheres)", "< 45 mg/dl", "45-65 mg/dl", ">= 65 mg/dl"},
                                             {"Adulto (Homens)", "< 35 mg/dl", "35-55 mg/dl", ">= 55 mg/dl"}};
        const QVector<QStringList> gradeC = {{"Faixa Etária", "Desejável", "Aceitável", "Aumentado"},
                                             {"2 a 19 anos", "< 110 mg/dl", "110-129 mg/dl", ">= 130 mg/dl"},
                                             {"Adulto", "<= 129 mg/dl", "130-159 mg/dl", ">= 160 mg/dl"}};
        const QVector<QStringList> gradeD = {{"Faixa Etária", "Desejável", "Aceitável", "Aumentado"},
                                             {"< 10 anos", "<=100 mg/dl", "", "> 100 mg/dl"},
                                             {"10 a 19 anos", "<=130 mg/dl", "", "> 130 mg/dl"},
                                             {"Adulto", "< 150 mg/dl", "150-199 mg/dl", ">=200 mg/dl"}};
        // Builds one test. The title is read as UTF-8 and the field name as Latin-1; empty
        // references or notes leave those parts out.
        auto simples = [&](const char* titulo, const QString& material, const QString& metodo, const char* nome,
                           const QString& unidade, QStringList refs, QVector<QPair<QString, QString>> notas = {},
                           const QString& formato = {}) {
            Secao s;
            s.titulo = u(titulo);
            s.material = material;
            s.metodo = metodo;
            s.campo = QString::fromLatin1(nome);
            s.unidade = unidade;
            s.formato = formato;
            s.referencias = std::move(refs);
            s.notas = std::move(notas);
            return s;
        };
        // Works on a copy, so the same base test can be reused with different grids.
        auto comGrade = [&](Secao s, const QVector<QStringList>& g) {
            s.grade = g;
            return s;
        };
        // Each cholesterol fraction under its own heading.
        auto fracao = [&](const char* bloco, Secao s) {
            s.bloco = u(bloco);
            return s;
        };
        const QString nota = QStringLiteral("Nota:"), nota1 = QStringLiteral("Nota 1:"), nota2 = QStringLiteral("Nota 2:");
        // Section n's tests (section 3 has three).
        const std::vector<std::vector<Secao>> secoes = {
            {simples("GLICEMIA", soro, enzimatico, "GLICEMIA", mgdl, {QStringLiteral("60 a 100 mg/dl")},
                     {{nota, QStringLiteral("Pacientes com glicemia de jejum entre 100 e 125 mg/dl são classificados "
                                            "como portadores de glicemia de jejum prejudicada")}})},
            {comGrade(simples("COLESTEROL TOTAL", soro, enzimatico, "COLESTEROLTOTAL", mgdl, {}), gradeA)},
            {fracao("HDL - COLESTEROL",
                    comGrade(simples("COLESTEROL - FRAÇÕES", soro, enzimatico, "COLESTEROLFRACOESHDL", mgdl, {}), gradeB)),
             fracao("LDL - COLESTEROL",
                    comGrade(simples("COLESTEROL - FRAÇÕES", soro, enzimatico, "COLESTEROLFRACOESLDL", mgdl, {}), gradeC)),
             fracao("VLDL - COLESTEROL",
                    simples("COLESTEROL - FRAÇÕES", soro, enzimatico, "COLESTEROLFRACOESVLDL", mgdl,
                            {QStringLiteral("até 40 mg/dl")},
                            {{nota1, n1},
                             {nota2, QStringLiteral("A determinação das frações LDL e VLDL tornam-se inválidas quando "
                                                    "os níveis de triglicerídeos ultrapassam 400 mg/dl (amostras "
                                                    "lipêmicas).")}}))},
            {comGrade(simples("TRIGLICERÍDEOS", soro, enzimatico, "TRIGLICERIDEOS", mgdl, {},
                              {{nota1, QStringLiteral("Conforme preconizam os métodos de mensuração o jejum de 12 horas "
                                                      "é fator obrigatório na dosagem dos triglicerídeos")},
                               {nota2, n1}}),
                      gradeD)},
            {simples("ÁCIDO ÚRICO", soro, enzimatico, "ACIDOURICO", mgdl,
                     {QStringLiteral("Mulheres: 1,5 a 6,0 mg/dl"), QStringLiteral("Homens: 2,5 a 7,0 mg/dl")}, {},
                     QStringLiteral("0.0"))},
            {simples("CREATININA", soro, QStringLiteral("Colorimétrico (Jaffé modificado)"), "CREATINA", mgdl,
                     {QStringLiteral("0,4 a 1,4 mg/dl")}, {}, QStringLiteral("0.0"))},
            {simples("URÉIA", soro, enzimatico, "UREIA", mgdl, {QStringLiteral("15 a 45 mg/dl")})},
            {simples("VDRL", QStringLiteral("Sangue / Soro ou Plasma"), QStringLiteral("Reação de Floculação"), "VDRL",
                     {}, {QStringLiteral("Não reativo")})},
            {simples("PCR - PROTEÍNA C REATIVA", soro, latex, "PCR", mgdl, {QStringLiteral("Menor que 6 mg/L")})},
            {simples("ASLO - ANTIESTREPTOLISINA O", soro,
                     latex + QLatin1Char('\n') + QStringLiteral("Determinação qualitativa e semi-quantitativa"),
                     "ANTIESTREPTOLISINA", QStringLiteral("UI/mL"), {QStringLiteral("Menor que 200 UI/mL")})},
            {simples("LÁTEX FR - FATOR REUMATÓIDE", soro, latex, "LATEXFR", QStringLiteral("UI/mL"),
                     {QStringLiteral("Menor que 8 UI/mL")})},
            {simples("HEMOGLOBINA", QStringLiteral("Sangue total (com EDTA, citrato ou oxalato)"),
                     QStringLiteral("Colorimétrico (cianometahemoglobina)"), "HEMOGLOBINA", QStringLiteral("g/dL"),
                     {QStringLiteral("Homens: 12,5 a 17,5 g/dL"), QStringLiteral("Mulheres: 11,5 a 15,5 g/dL")})},
            {simples("LÍPIDES TOTAIS", soro, QStringLiteral("Cálculo baseado no triglicerídeos e coleterol total"),
                     "LIPIDESTOTAIS", mgdl, {QStringLiteral("400 a 800 mg/dl")}, {{nota1, n1}})},
        };
        Band* d = r->addBand(BandType::Detail, 0, QStringLiteral("detalhe"));
        const QVector<int> imprime = secoesBioquimica(preenchidoEm(*ds));
        // All tests of one section are stacked in one band, so the three cholesterol fractions
        // print or are skipped together.
        for (int i = 0; i < int(secoes.size()); ++i) {
            const bool sim = imprime.contains(i + 1);
            Band* s = secaoBand(d, QStringLiteral("Secao%1").arg(i + 1), [sim] { return sim; });
            double y = 0;
            for (const Secao& sec : secoes[size_t(i)]) y = poeSecao(s, ds, sec, y);
            s->height = y;
        }
        const bool obs = imprime.contains(14);
        // The observation is not framed and prints in the band itself, 8 mm high. With
        // keepTogether off, a long text may split.
        Band* s14 = secaoBand(d, QStringLiteral("Secao14"), [obs] { return obs; });
        s14->keepTogether = false;
        s14->height = 8;
        report::RichText* t = s14->addRichText({0, 1, W, 6}, {}, report::RichText::Plain, QStringLiteral("OBSERVACAO"));
        t->dataSet = ds;
        t->fieldName = QStringLiteral("OBSERVACAO");
        t->font = normal();
        rodape(*r);
        guarda(r);
    }

    // One layout serves both members; `urina` picks the material, method, result field, notes and
    // observation field.
    void hcg(const QString& nome, bool urina)
    {
        DataSet* ds = rel.QBioquimica;
        Report* r = novo(nome, QPageSize::Letter);
        // The top band, a rule and the patient block head each page the
        // member starts; its heading stays on the page of its values.
        Band* ph = r->addBand(BandType::PageHeader, 0, QStringLiteral("cabecalho"));
        // The header here repeats tituloHemograma's layout, but its patient block is read from
        // QBioquimica.
        double y = topo(ph, logo);
        ph->addLine({0, y, W, 0}, report::Shape::HorizontalLine, 0.3, QStringLiteral("linhaCabecalho"));
        ph->height = paciente(ph, ds, y + 1.5);
        Band* t = r->addBand(BandType::Title, 0, QStringLiteral("titulo"));
        t->linkWithNext = true;
        t->addLabel({70, 0, 40, L}, QStringLiteral("Resultado"), negrito());
        y = L + 1;
        t->addLabel({0, y, W, 7}, QStringLiteral("HCG, BETA"), titulo(), kEsq, QStringLiteral("Titulo"));
        t->height = y + 9;

        Band* d = r->addBand(BandType::Detail, 0, QStringLiteral("detalhe"));
        // Material and method are wrapped through legenda, so a long method line pushes the result
        // down.
        y = legenda(d, 0, QStringLiteral("Material:"), urina ? QStringLiteral("Urina") : QStringLiteral("Sangue / Soro"));
        y = legenda(d, y, QStringLiteral("Método:"),
                    urina ? QStringLiteral("Imunocromatografia para determinação qualitativa de HCG na urina - fração BETA")
                          : QStringLiteral("Imunocromatografia para determinação qualitativa de HCG em soro - fração "
                                           "BETA"));
        d->addLabel({0, y, kValor, L}, QStringLiteral("Resultado:"), negrito());
        const QString valor = urina ? QStringLiteral("HCGBETAURINA") : QStringLiteral("HCGBETASANGUESORO");
        campo(d, {kValor, y, 40, L}, ds, valor);
        y += L;
        d->addLabel({0, y, 42, L}, QStringLiteral("Valores de Referência:"), negrito());
        d->addLabel({42, y, W - 42, L}, QStringLiteral("De 0 a 5 mUI/mL - Negativo"), normal());
        y += L;
        d->addLabel({42, y, 45, L}, QStringLiteral("Diagnóstico de gravidez:"), negrito());
        d->addLabel({87, y, W - 87, L}, QStringLiteral("De 5 a 50 mUI/mL - Indeterminado"), normal());
        y += L;
        d->addLabel({87, y, W - 87, L}, QStringLiteral("Acima de 50 mUI/mL - Positivo"), normal());
        y += L;
        d->addLabel({42, y, 45, L}, QStringLiteral("Homens:"), negrito());
        d->addLabel({87, y, W - 87, L}, QStringLiteral("De 0 a 5 mUI/mL - Negativo"), normal());
        y += L + 1;
        const QStringList notas =
            urina ? QStringList{QStringLiteral("Amostras de urina muito diluídas, indicada por uma baixa densidade, podem "
                                               "não conter quantidade significativas de HCG. Sugere-se assim, nova "
                                               "coleta de amostra da primeira urina da manhã repetida."),
                                QStringLiteral("Podem o ocorrer resultados falsamente negativos quando os níveis de HCG "
                                               "estiverem abaixo da sensibilidade da metodologia. Sugere-se assim, nova "
                                               "coleta de amostra da primeira urina da manhã após 72 horas."),
                                QStringLiteral("A presença de HCG na urina não deve ser utilizada como único parâmetro "
                                               "de diagnóstico de gravidez. Algumas disfunções não gravídicas, tais "
                                               "como a doença trofoblástica e certos neoplasmas não trofoblásticos "
                                               "causam uma elevação nos níveis de HCG, sendo assim sugerido "
                                               "diagnóstico confirmático por meio de outras determinações clínicas e "
                                               "laboratoriais. ")}
                  : QStringList{QStringLiteral("Na presença de resultados indeterminados, sugere-se a critério clínico, "
                                               "repetição após 72 horas"),
                                QStringLiteral("Quando os resultados estiverem entre 5 e 100 mUI/mL, atenção especial "
                                               "para sua evolução. Um resultado negativo não deve ser considerado "
                                               "isoladamente para exclusão de gravidez, sugerindo a critério médico, "
                                               "repetição após 7 dias quando houver persitência da suspeita clínica.")};
        // Notes are numbered from 1 and use a 15 mm minimum caption width.
        for (int i = 0; i < notas.size(); ++i) y = legenda(d, y, QStringLiteral("Nota %1:").arg(i + 1), notas.at(i), 15);
        const QString obs = urina ? QStringLiteral("OBSERVACAOHCGU") : QStringLiteral("OBSERVACAOHCGSS");
        // The observation text starts 1 mm under the last note, one line high, and the band ends
        // right under it.
        report::RichText* texto = d->addRichText({0, y + 1, W, L}, {}, report::RichText::Plain, obs);
        texto->dataSet = ds;
        texto->fieldName = obs;
        texto->font = normal();
        d->height = y + 1 + L;
        rodape(*r);
        guarda(r);
    }
};

// ----- the class

namespace {

// Each query returns at most the rows of one exam number, given as the integer parameter :EXAMENUM
// declared in the constructor.
const char* const kUrina =
    "SELECT Examenum, Paciente, Tipoexame, Idade, DataColeta, Medico, Cor, Aspecto, PH, Densidade, Proteinas, "
    "Cetona, Urobilinogenio, PigmentosBiliares, Sangue, Glicose, Nitrito, CelulasEpiteliais, Leucocitos, "
    "Eritrocitos, Muco, FloraBacteriana, Cilindros, Cristais, Observacao FROM Exameurina WHERE Examenum = :EXAMENUM";
const char* const kHemograma =
    "SELECT Examenum, Paciente, TipoExame, Idade, DataColeta, Medico, Eritrocitos, Hemoglobina, Hematocrito, VCM, "
    "HCM, CHCM, ContagemGlobal, Basofilos, Eosinofilos, Mielocitos, Metamielocitos, Bastoes, Segmentados, "
    "Linfocitos, Monocitos, Observacao, N1, N2, N3, N4, N5, N6, N7, N8, GrupoSangRHDU, CoagulogramaTS, "
    "CoagulogramaTC, CoagulogramaRC, CoagulogramaPL, CoagulogramaPlaquetas, VHS1Hora, VHS2Horas, ObsVHS, "
    "ObsCoagulograma FROM Hemograma WHERE Examenum = :EXAMENUM";
const char* const kBioquimica =
    "SELECT ExameNum, Paciente, TipoExame, Idade, DataColeta, Medico, Glicemia, ColesterolTotal, "
    "ColesterolFracoesHDL, ColesterolFracoesLDL, ColesterolFracoesVLDL, Triglicerideos, AcidoUrico, Creatina, "
    "Ureia, VDRL, PCR, Antiestreptolisina, LatexFR, Hemoglobina, LipidesTotais, Observacao, HCGBetaSangueSoro, "
    "HCGBetaUrina, ObservacaoHCGSS, ObservacaoHCGU, Gestante FROM Bioquimica WHERE Examenum = :EXAMENUM";
const char* const kMicrobiologia =
    "SELECT Examenum, Paciente, TipoExame, Idade, DataColeta, Medico, ExameDiretoFresco, PesquisadeBaar1, "
    "PesquisadeBaar2, PesquisaparaFungos1, PesquisaparaFungos2, Ectoparasitas, ObsMicrobiologia FROM Microbiologia "
    "WHERE Examenum = :EXAMENUM";
const char* const kParasitologico =
    "SELECT Examenum, Paciente, TipoExame, Idade, DataColeta, Medico, Parasitologico, ParasitologicoMIF, "
    "ParasitologicoSWAB, Observacao FROM Parasitologico WHERE Examenum = :EXAMENUM";
// COALESCE counts a NULL count as 0, so the first print stores 1.
const char* const kContaImpressao =
    "UPDATE EXAMESECONSULTAS SET NUMEROIMPRESSAO = COALESCE(NUMEROIMPRESSAO, 0) + 1 WHERE SEQUENCIAL = :SEQUENCIAL";

// The findings text of a field, from the list of that name; what is left
// out is told in `avisos`, naming the field by its caption. Whatever the
// field holds, the report prints.
std::shared_ptr<const QTextDocument> laudoDe(DataSet* ds, const QString& campo, const QString& lista,
                                             QStringList* avisos)
{
    // The field holds the codes that name lines of the findings list. They are split into numbers
    // and unreadable pieces, and each unreadable piece is reported once, quoted.
    const dataset::Field* f = ds->findField(campo);
    const QString codigos = f ? f->asString() : QString();
    const QString legenda = legendaLaudo(campo);
    auto aviso = [avisos](const QString& t) {
        if (avisos) avisos->append(t);
    };
    const CodigosLaudo lidos = codigosLaudo(codigos);
    if (!lidos.ilegiveis.isEmpty()) {
        QStringList p;
        for (const QString& i : lidos.ilegiveis) p << QLatin1Char('"') + i + QLatin1Char('"');
        // The singular or plural message is chosen by how many pieces could not be read.
        const QString texto = p.size() == 1 ? QStringLiteral("O trecho %1 de \"%2\" (%3) não é um número de linha da "
                                                             "lista de laudos e não foi impresso.")
                                            : QStringLiteral("Os trechos %1 de \"%2\" (%3) não são números de linha "
                                                             "da lista de laudos e não foram impressos.");
        aviso(texto.arg(p.join(QStringLiteral(", ")), legenda, codigos));
    }
    const QVector<int>& numeros = lidos.numeros;
    QTextDocument documento;
    const QString arquivo = arquivoLaudos(lista);
    // An empty list is detected from the file size when arquivoLaudos gives a path, and in that
    // case leLaudos is not called at all.
    const bool vazio = !arquivo.isEmpty() && QFileInfo(arquivo).size() == 0;
    if (!vazio) leLaudos(lista, documento);
    if (vazio || documento.toPlainText().trimmed().isEmpty()) {
        if (!numeros.isEmpty())
            aviso(QStringLiteral("A lista de laudos \"%1\" está vazia: os laudos de \"%2\" (%3) não foram impressos.")
                      .arg(lista, legenda, codigos));
        // An empty document is returned rather than null, so the section still takes the
        // findings-text path and the raw codes are never printed.
        auto vazioDoc = std::make_shared<QTextDocument>();
        return vazioDoc;
    }
    // The default font is set before composing so the composed text prints in the report's
    // 10-point face.
    documento.setDefaultFont(normal());
    const LaudoComposto c = comporLaudo(documento, numeros);
    if (!c.ausentes.isEmpty()) {
        QStringList n;
        // Missing codes are zero-padded to two digits: 3 and 12 give "03, 12".
        for (int a : c.ausentes) n << QStringLiteral("%1").arg(a, 2, 10, QLatin1Char('0'));
        aviso(QStringLiteral("Os códigos %1 de \"%2\" não foram encontrados na lista de laudos \"%3\" (na ordem "
                             "em que vêm) e não foram impressos.")
                  .arg(n.join(QStringLiteral(", ")), legenda, lista));
    }
    return c.texto;
}

}  // namespace

// The window becomes the parent, so this object lives as long as the window. The object name set
// next is what de searches for.
RelResultados::RelResultados(patients::TCadAss& janela) : QObject(&janela), m_janela(janela)
{
    setObjectName(QStringLiteral("RelResultados"));
    auto dataset = [&](const char* nome, const char* sql) {
        // Each result query declares its integer :EXAMENUM here; prepara sets it before every
        // open.
        DataSet* ds = janela.criaDataSet(QString::fromLatin1(nome), QString::fromUtf8(sql), true);
        ds->params().declare(QStringLiteral("EXAMENUM"), dataset::FieldType::Integer);
        return ds;
    };
    QUrina = dataset("QUrina", kUrina);
    QHemograma = dataset("QHemograma", kHemograma);
    QBioquimica = dataset("QBioquimica", kBioquimica);
    QMicrobiologia = dataset("QMicrobiologia", kMicrobiologia);
    QParasitologico = dataset("QParasitologico", kParasitologico);
    // The counting update is made with the other flag and takes the request's SEQUENCIAL as its
    // parameter.
    QContaImpressao = janela.criaDataSet(QStringLiteral("QContaImpressao"), QString::fromUtf8(kContaImpressao), false);
    QContaImpressao->params().declare(QStringLiteral("SEQUENCIAL"), dataset::FieldType::Integer);
}

RelResultados::~RelResultados() = default;

RelResultados& RelResultados::de(patients::TCadAss& janela)
{
    // Only direct children are searched, so at most one instance per window is made, on first use.
    if (auto* r = janela.findChild<RelResultados*>(QStringLiteral("RelResultados"), Qt::FindDirectChildrenOnly))
        return *r;
    return *new RelResultados(janela);
}

// An unknown name gives an empty shared pointer and so nullptr.
report::Printable* RelResultados::relatorio(const QString& nome) const { return m_relatorios.value(nome).get(); }

// Gives null for a composite or for a name not built in the current preparation.
report::Report* RelResultados::membro(const QString& nome) const { return dynamic_cast<Report*>(relatorio(nome)); }

void RelResultados::contaImpressao(int exame)
{
    // The same number that selected the result row is passed as the request's SEQUENCIAL.
    DataSet* ds = QContaImpressao;
    Datacliente->abrebanco(*ds);
    ds->paramByName(QStringLiteral("SEQUENCIAL")).setValue(exame);
    ds->execute();
}

// A pointer returned here is owned by m_relatorios and stays valid only until the next call, which
// clears the map.
report::Printable* RelResultados::prepara(int tipo, int exame, QStringList* avisos)
{
    DataSet* ds = nullptr;
    switch (tipo) {
    case 1: ds = QUrina; break;
    case 2: ds = QHemograma; break;
    case 3: ds = QBioquimica; break;
    case 4: ds = QMicrobiologia; break;
    case 5: ds = QParasitologico; break;
    default: return nullptr;
    }
    // The query is closed before the parameter changes so that open runs it again for the new
    // number.
    ds->close();
    ds->paramByName(QStringLiteral("EXAMENUM")).setValue(exame);
    ds->open();
    // Layouts from an earlier call are dropped even when this row turns out empty.
    m_relatorios.clear();
    // An empty result gives null, which visualiza reports as "Não consta este resultado !!!".
    if (ds->isEmpty()) return nullptr;

    // The footer names the clinician the request sends the result to, or nobody.
    m_clinico = core::relatorios::clinico(m_janela.ZCorpoClinico, patients::valorDoPedido("MEDICO"));

    // Findings texts first: an unreadable list stops here.
    std::shared_ptr<const QTextDocument> ecto;
    // Three slots, one per parasitology field, left null unless that field is filled.
    QVector<std::shared_ptr<const QTextDocument>> parasitas(3);
    if (tipo == 4) {
        // The findings list is read only when the field holds something, so an empty field adds no
        // warnings.
        if (preenchidoEm(*ds)(QStringLiteral("ECTOPARASITAS")))
            ecto = laudoDe(ds, QStringLiteral("ECTOPARASITAS"), kLaudosMicrobiologia, avisos);
    } else if (tipo == 5) {
        const Preenchido p = preenchidoEm(*ds);
        for (int i = 0; i < 3; ++i)
            if (p(camposParasitologico().at(i)))
                parasitas[i] = laudoDe(ds, camposParasitologico().at(i), kLaudosParasitologico, avisos);
    }

    // The logo is prepared once here and shared by every member built below.
    Montagem m{*this, preparaLogo(avisos)};
    // A failing count is shown to the user inside the callback rather than thrown out of the print
    // run.
    const auto conta = [this, exame] {
        try {
            contaImpressao(exame);
        } catch (...) {
            ui::showCurrentException();
        }
    };
    report::Printable* p = nullptr;
    switch (tipo) {
    case 1: m.urina(); p = relatorio(QStringLiteral("relUrina")); break;
    case 4: m.microbiologia(ecto); p = relatorio(QStringLiteral("relMicrobiologia")); break;
    case 5: m.parasitologico(parasitas); p = relatorio(QStringLiteral("relParasitologico")); break;
    case 2: {
        // All six blood-count members are built every time; the composite's callback picks among
        // them by name when it prepares. The names here must match those membrosHemograma returns.
        m.hemogramaCompleto(QStringLiteral("relHemogramaCompleto"), true, true);
        m.hemogramaCompleto(QStringLiteral("relSerieVermelha"), true, false);
        m.hemogramaCompleto(QStringLiteral("relSerieBranca"), false, true);
        m.vhs();
        m.coagulograma();
        m.grupoSanguineo();
        auto c = std::make_shared<report::CompositeReport>();
        // The choice is made when the composite prepares, reading the fields QHemograma holds at
        // that moment.
        c->addReports = [this](report::CompositeReport& comp) {
            for (const Membro& mb : membrosHemograma(preenchidoEm(*QHemograma))) comp.add(membro(mb.relatorio));
        };
        m_relatorios.insert(QStringLiteral("relHemograma"), c);
        p = c.get();
        break;
    }
    case 3: {
        m.bioquimica();
        // Both HCG members are built every time; membrosBioquimica decides which of the three
        // print.
        m.hcg(QStringLiteral("relHcgSangue"), false);
        m.hcg(QStringLiteral("relHcgUrina"), true);
        auto c = std::make_shared<report::CompositeReport>();
        c->addReports = [this](report::CompositeReport& comp) {
            for (const Membro& mb : membrosBioquimica(preenchidoEm(*QBioquimica))) comp.add(membro(mb.relatorio));
        };
        m_relatorios.insert(QStringLiteral("relBioquimicaHcg"), c);
        p = c.get();
        break;
    }
    default: break;
    }
    if (p) {
        p->title = QStringLiteral("Resultado de Exame");
        // The result reports use Letter for blood count and biochemistry and A4 for the other
        // kinds, set again on the object returned.
        p->pageSetup.paper = tipo == 2 || tipo == 3 ? QPageSize::Letter : QPageSize::A4;
        p->pageSetup.orientation = QPageLayout::Portrait;
        // The print count goes up only after an actual print, not on preview.
        p->afterPrint = conta;
    }
    return p;
}

// Any exception from preparing or previewing is caught and shown to the user.
void RelResultados::visualiza(int tipo, int exame)
{
    try {
        QStringList avisos;
        report::Printable* p = prepara(tipo, exame, &avisos);
        if (!p) {
            ui::messageDlg(QStringLiteral("Não consta este resultado !!!"), ui::MsgKind::Information);
            return;
        }
        // For a composite this is the step where its members are chosen and added.
        const report::Document doc = p->prepare();
        if (doc.isEmpty()) {
            ui::messageDlg(QStringLiteral("Este resultado não tem nenhum valor a imprimir."), ui::MsgKind::Information);
            return;
        }
        // Warnings appear, joined one per line, only when there is something to preview, and
        // before the preview opens.
        if (!avisos.isEmpty()) ui::messageDlg(avisos.join(QLatin1Char('\n')), ui::MsgKind::Warning);
        report::preview(doc);
    } catch (...) {
        ui::showCurrentException();
    }
}

// Hands the preview to registraVisualizacao as a callback taking the exam kind and number.
void registraImpressaoResultados()
{
    registraVisualizacao([](int tipo, int exame) {
        // With no patients window open the call does nothing; otherwise that window's single
        // instance is used.
        if (patients::CadAss) RelResultados::de(*patients::CadAss).visualiza(tipo, exame);
    });
}

}  // namespace vitaro::laboratory
