#pragma once
// Fixed-pitch text documents: a receipt or a protocol composed as lines of
// text whose columns line up by character counts. They print in one
// fixed-pitch face at a given size, straight on the printer seam (Print.h:
// the default printer without a dialog, or the PDF folder), under a job name;
// lines longer than the paper's width wrap, pages follow as the text needs.
// TextScreen.h shows the same document on a window instead.

#include "platform/report/Pages.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace vitaro::report {

// "Courier New" when it is installed, else the system's fixed-pitch face
// (DejaVu Sans Mono on Debian), at the size in points.
QFont fixedPitchFont(double pointSize);

struct TextDocument {
    QString title;        // print job name
    QStringList lines;
    double pointSize = 10;
    PageSetup setup;      // A4 portrait, 10 mm margins

    // A dispensing receipt ("recibo", 8 points unless set) and a referral
    // protocol ("Protocolo", 10 points unless set).
    static TextDocument receipt(const QStringList& lines, double pointSize = 8);
    static TextDocument protocol(const QStringList& lines, double pointSize = 10);

    QFont font() const { return fixedPitchFont(pointSize); }
    QString text() const { return lines.join(QLatin1Char('\n')); }
    // The pages as they print: one item per printed line.
    Document layout() const;
};

// Prints the document as one job on the printer seam. Throws PrintError
// (no printer, printer out of order, unwritable file).
void print(const TextDocument& doc);

}  // namespace vitaro::report
