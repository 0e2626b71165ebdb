/*
 * Builds a report's page header band from a PageHeader, and frames or loads the logo picture.
 * addPageHeader reads the printable width and adds one band. Lambdas place the page number, the
 * date and time, and the site texts, and the band's height is then set from what the chosen kind
 * placed. Positions are millimetres from the band's top left, and afterCaption widens a caption's
 * place when its bold text needs more.
 */
#include "platform/report/PageHeader.h"

#include <algorithm>

namespace vitaro::report {

namespace {

constexpr double kLine = 5;     // mm per line of 10-point text
constexpr double kTitle = 7;    // mm for the title line
// The page number block starts at W − 30: a 16 mm bold caption, then 14 mm for the right-aligned
// number, so it ends at the printable edge.
constexpr double kPageW = 30;   // "Página:" and the number
constexpr double kDateW = 34;   // caption, date or time

// Millimetres a line of text of that font takes (its size and the leading).
double lineHeight(const QFont& f) { return f.pointSizeF() * 25.4 / 72 * 1.25; }

QFont bold(QFont f)
{
    f.setBold(true);
    return f;
}

}  // namespace

QFont PageHeader::defaultFont() { return arial(10); }

QFont PageHeader::defaultTitleFont() { return arial(14, true); }

void dimensiona(Image& image, int top, int left, int height, int width)
{
    // Top and left become the rect's y and x; a negative height or width becomes 0, which gives an
    // empty rect that counts as 0 when the Logo band is sized.
    image.rect = QRectF(mmFromPixels(left), mmFromPixels(top), mmFromPixels(std::max(width, 0)),
                        mmFromPixels(std::max(height, 0)));
}

bool loadPicture(const std::vector<Image*>& images, const QStringList& files)
{
    for (const QString& file : files) {
        if (file.isEmpty()) continue;
        // Each non-empty name is tried on a scratch Image, so failed loads leave the targets as
        // they were; the first success is copied into every non-null image.
        Image probe;
        if (!probe.load(file)) continue;
        for (Image* image : images)
            if (image) image->image = probe.image;
        return true;
    }
    return false;
}

Band* addPageHeader(Report& report, const PageHeader& h)
{
    const double W = report.pageSetup.printableRect().width();
    const QFont& f = h.font;
    const QFont fb = bold(f);
    const int left = Qt::AlignLeft | Qt::AlignTop, right = Qt::AlignRight | Qt::AlignTop,
              centre = Qt::AlignHCenter | Qt::AlignTop;
    Band* band = report.addBand(BandType::PageHeader, kLine);

    // "Página:" n at the right of the first line.
    auto pageNumber = [&](double y) {
        band->addLabel(QRectF(W - kPageW, y, 16, kLine), QStringLiteral("Página:"), fb, left, QStringLiteral("RotuloPagina"));
        band->addSysData(QRectF(W - kPageW + 16, y, kPageW - 16, kLine), SysData::PageNumber, {}, f, right,
                         QStringLiteral("Pagina"));
    };
    // Date and time, stacked at the left, with or without captions.
    auto dateAndTime = [&](bool captions) {
        // Values start after the wider caption, at least 11 mm in: if bold "Hora: " measures 12
        // mm, date and time start at 12 and get 34 − 12 = 22 mm.
        const double x = captions ? std::max(afterCaption(0, 11, QStringLiteral("Data:"), fb),
                                             afterCaption(0, 11, QStringLiteral("Hora:"), fb))
                                  : 0;
        if (captions) {
            band->addLabel(QRectF(0, 0, 11, kLine), QStringLiteral("Data:"), fb, left, QStringLiteral("RotuloData"));
            band->addLabel(QRectF(0, kLine, 11, kLine), QStringLiteral("Hora:"), fb, left, QStringLiteral("RotuloHora"));
        }
        band->addSysData(QRectF(x, 0, kDateW - x, kLine), SysData::Date, {}, f, left, QStringLiteral("Data"));
        band->addSysData(QRectF(x, kLine, kDateW - x, kLine), SysData::Time, {}, f, left, QStringLiteral("Hora"));
    };
    auto siteText = [&](double x, double y, double w, const QString& field, const QString& text, const QString& name) {
        TextElement* t = nullptr;
        // The dataset's current row comes first, else siteValue, called with the column name
        // whenever the expression is evaluated, else the fixed text; wrap and stretch let a long
        // value take more lines.
        if (h.site)
            t = band->addField(QRectF(x, y, w, kLine), h.site, field, f, left, name);
        else if (h.siteValue)
            t = band->addExpr(QRectF(x, y, w, kLine), [value = h.siteValue, field] { return value(field); }, f, left, name);
        else
            t = band->addLabel(QRectF(x, y, w, kLine), text, f, left, name);
        t->wordWrap = true;
        t->stretch = true;
    };

    // Only Captioned reads dateAndTime and pageNumber; Unit always prints both, and Heading prints
    // neither.
    switch (h.kind) {
    case PageHeader::Captioned: {
        if (h.dateAndTime) dateAndTime(true);
        // 14-point text needs 14 × 25.4 / 72 × 1.25 ≈ 6.2 mm, so th stays 7; a 20-point title
        // gives ≈ 8.8 mm and pushes the subtitle down.
        const double th = std::max(kTitle, lineHeight(h.titleFont));
        band->addLabel(QRectF(kDateW, 0, W - 2 * kDateW, th), h.title, h.titleFont, centre, QStringLiteral("Titulo"));
        if (h.pageNumber) pageNumber(0);
        const QFont& sf = h.subtitleFont ? *h.subtitleFont : f;
        const double sh = std::max(kLine, lineHeight(sf));
        band->addLabel(QRectF(kDateW, th + 1, W - 2 * kDateW, sh), h.subtitle, sf, centre,
                       QStringLiteral("Subtitulo"));
        band->height = th + 1 + sh + 2;
        break;
    }
    case PageHeader::Unit: {
        dateAndTime(h.dateCaptions);
        band->addLabel(QRectF(kDateW, 0, W - kDateW - kPageW, kLine), h.susLine, fb, centre, QStringLiteral("LinhaSus"));
        pageNumber(0);
        // "Unidade:" UNIDADE (25 characters) and "Código do Sus:" CODIGOSUS on the second line.
        const double ux = kDateW + 4;
        // Each value a blank after its caption, whatever face prints them.
        const double uv = afterCaption(ux, 17, QStringLiteral("Unidade:"), fb);
        band->addLabel(QRectF(ux, kLine, uv - ux, kLine), QStringLiteral("Unidade:"), fb, left,
                       QStringLiteral("RotuloUnidade"));
        // The value always ends at ux + 85: a caption needing 20 mm instead of 17 starts it 3 mm
        // later and makes it 3 mm narrower.
        siteText(uv, kLine, ux + 17 + 68 - uv, QStringLiteral("UNIDADE"), h.unidade, QStringLiteral("Unidade"));
        const double cx = ux + 17 + 70;
        const double cv = afterCaption(cx, 28, QStringLiteral("Código do Sus:"), fb);
        band->addLabel(QRectF(cx, kLine, cv - cx, kLine), QStringLiteral("Código do Sus:"), fb, left,
                       QStringLiteral("RotuloCodigoSus"));
        siteText(cv, kLine, std::max(0.0, W - cv), QStringLiteral("CODIGOSUS"), h.codigoSus,
                 QStringLiteral("CodigoSus"));
        const double y = 2 * kLine + 1;
        if (h.titleCentred) {
            band->addLabel(QRectF(0, y, W, kTitle), h.title, h.titleFont, centre, QStringLiteral("Titulo"));
            band->addLabel(QRectF(0, y + kTitle, W, kLine), h.subtitle, f, centre, QStringLiteral("Subtitulo"));
            // 11 + 7 + 5 + 2 = 25 mm; the side-by-side form below puts the subtitle beside the
            // title and comes to 20 mm.
            band->height = y + kTitle + kLine + 2;
        } else {
            band->addLabel(QRectF(0, y, W / 2, kTitle), h.title, h.titleFont, left, QStringLiteral("Titulo"));
            band->addLabel(QRectF(W / 2, y + 1, W / 2, kLine), h.subtitle, f, right, QStringLiteral("Subtitulo"));
            band->height = y + kTitle + 2;
        }
        break;
    }
    case PageHeader::Heading: {
        const double alto = kTitle;
        for (int i = 0; i < h.lines.size(); ++i)
            band->addLabel(QRectF(0, i * alto, W, alto), h.lines.at(i), h.titleFont, centre,
                           QStringLiteral("Linha%1").arg(i + 1));
        // Rows are 7 mm apart whatever the title font's size: three lines give 3 × 7 + 3 = 24 mm,
        // and no lines still give 3 mm.
        band->height = h.lines.size() * alto + 3;
        break;
    }
    case PageHeader::Logo: {
        Image* logo = band->addImage(QRectF(), h.logoImage, QStringLiteral("Logo"));
        dimensiona(*logo, h.logo);
        pageNumber(0);
        // The band is at least 7 mm, for the page number; a frame whose bottom lies at 20 mm makes
        // it 20 mm, and an empty frame counts as 0.
        band->height = std::max(kLine + 2, logo->rect.isEmpty() ? 0.0 : logo->rect.bottom());
        break;
    }
    }
    return band;
}

}  // namespace vitaro::report
