#pragma once
// The page headers that the system's reports share, and the site's logo.
//
// Header kinds (a page header band, every page, across the printable width):
//   Captioned  "Data:" date / "Hora:" time at the left, the title centred,
//              "Página:" and the page number at the right; the subtitle (a
//              period or selection line) centred under the title.
//   Unit       the header of the public-health reports: date, the line
//              "Sistema Único de Saúde - Atendimento Abulatorial" and
//              "Página:" n; time, "Unidade:" UNIDADE and "Código do Sus:"
//              CODIGOSUS of the site; then the title and the subtitle, either
//              the title centred on a line of its own with the subtitle centred
//              under it, or the title at the left with the subtitle
//              right-aligned beside it. Date and time with or without the
//              captions "Data:" and "Hora:".
//   Logo       the site's logo in its frame and "Página:" n at the right.
//   Heading    the lines of a document's heading, centred in the title
//              font one under another (named Linha1, Linha2, ...), no date
//              nor page number: the town hall's official documents.
//
// Elements are named so that a report may change them per print: RotuloData,
// Data, RotuloHora, Hora, Titulo, Subtitulo, RotuloPagina, Pagina, LinhaSus,
// RotuloUnidade, Unidade, RotuloCodigoSus, CodigoSus, Logo.
//
// Logo: the site keeps the frame of its logo as four integers (top, left,
// height, width) in pixel units, 96 per inch, relative to the band; empty
// values count as 0, and a frame without height or width prints nothing.
// The picture is stretched into the frame.

#include "platform/report/Report.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vitaro::dataset {
class DataSet;
}

namespace vitaro::report {

// The logo's frame as the site stores it (pixel units, 96 per inch).
struct LogoFrame {
    int top = 0, left = 0, height = 0, width = 0;
};

// Sets an image's frame: top, left, height and width in pixel units, turned
// into millimetres. Negative sizes count as 0 (nothing prints).
void dimensiona(Image& image, int top, int left, int height, int width);
inline void dimensiona(Image& image, const LogoFrame& f) { dimensiona(image, f.top, f.left, f.height, f.width); }

// Loads the first of the files that can be read into every image; when none
// can, the images keep the picture they had. Quiet: failures show nothing.
// True when a picture was loaded.
bool loadPicture(const std::vector<Image*>& images, const QStringList& files);

struct PageHeader {
    enum Kind { Captioned, Unit, Logo, Heading };
    Kind kind = Captioned;
    QString title;
    QString subtitle;
    // Captioned: a header may leave out the date and time, or the page number.
    bool dateAndTime = true;
    bool pageNumber = true;
    // Heading: its lines.
    QStringList lines;
    // Unit: captions before date and time; title centred on its own line
    // (else at the left with the subtitle right-aligned beside it).
    bool dateCaptions = true;
    bool titleCentred = true;
    QString susLine = QStringLiteral("Sistema Único de Saúde - Atendimento Abulatorial");
    // Unit: the site's UNIDADE and CODIGOSUS, read from the current row of
    // site when it is set, else asked of siteValue (with the column's name)
    // whenever the header prints, else the texts below. A value too long
    // for its place goes on over more lines.
    dataset::DataSet* site = nullptr;
    std::function<QString(const QString& column)> siteValue;
    QString unidade, codigoSus;
    // Logo: the frame and the picture (a null picture prints nothing).
    LogoFrame logo;
    QImage logoImage;
    // Fonts: texts and numbers; captions (the same, bold); the title.
    QFont font = defaultFont();
    QFont titleFont = defaultTitleFont();
    std::optional<QFont> subtitleFont;  // none: font

    static QFont defaultFont();       // Arial 10
    static QFont defaultTitleFont();  // Arial 14 bold
};

// Creates the report's page header band (the report has none yet) and
// returns it, so that a report may add its own elements below. Its height
// fits the kind (and the logo's frame).
Band* addPageHeader(Report& report, const PageHeader& header);

}  // namespace vitaro::report
