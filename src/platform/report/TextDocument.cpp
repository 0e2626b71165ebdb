/*
 * Turns a TextDocument into printed pages by building a throwaway Report whose detail band holds
 * one plain-text RichText as wide as the printable area, then laying that report out. print sends
 * the layout to the printer seam. fixedPitchFont picks the face used by both the layout and the
 * screen view.
 */
#include "platform/report/TextDocument.h"

#include "platform/report/Print.h"
#include "platform/report/Report.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace vitaro::report {

QFont fixedPitchFont(double pointSize)
{
    QFont font;
    const QString courier = QStringLiteral("Courier New");
    if (QFontDatabase::hasFamily(courier)) {
        font = QFont(courier);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // Only when the system's fixed font is not really fixed-pitch are the named families
        // tried, in order, and the first one installed wins. If none is installed, the system font
        // stays.
        if (!QFontInfo(font).fixedPitch()) {
            for (const QString& family : {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                                          QStringLiteral("Monospace")})
                if (QFontDatabase::hasFamily(family)) {
                    font = QFont(family);
                    break;
                }
        }
    }
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // A size of zero or less falls back to 10 points, so a TextDocument built with pointSize 0
    // prints at 10.
    font.setPointSizeF(pointSize > 0 ? pointSize : 10);
    return font;
}

TextDocument TextDocument::receipt(const QStringList& lines, double pointSize)
{
    return TextDocument{QStringLiteral("recibo"), lines, pointSize, {}};
}

TextDocument TextDocument::protocol(const QStringList& lines, double pointSize)
{
    return TextDocument{QStringLiteral("Protocolo"), lines, pointSize, {}};
}

Document TextDocument::layout() const
{
    Report report(QStringLiteral("TextDocument"));
    report.title = title;
    report.pageSetup = setup;
    const double width = setup.printableRect().width();
    // Height 0 lets the stretching body alone decide the band's height. With keepTogether off, a
    // body longer than the page starts on the first page and splits between lines instead of
    // moving whole to a new page.
    Band* detail = report.addBand(BandType::Detail, 0);
    detail->keepTogether = false;
    RichText* body = detail->addRichText(QRectF(0, 0, width, 0), text(), RichText::Plain, QStringLiteral("Texto"));
    body->font = font();
    body->stretch = true;
    return report.prepare();
}

void print(const TextDocument& doc)
{
    print(doc.layout());
}

}  // namespace vitaro::report
