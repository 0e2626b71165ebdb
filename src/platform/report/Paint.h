#pragma once
// Painting laid-out pages on any device: a printer, a PDF writer, an image.

#include "platform/report/Pages.h"

#include <QImage>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace vitaro::report {

// Draws a page into target (device coordinates; an empty target is the whole
// device), the paper's millimetres scaled to it.
void paintPage(QPainter& painter, const Page& page, const QRectF& target = {});

// The page as a picture at the given resolution (white paper).
QImage renderPage(const Page& page, double dotsPerInch = 96);

// Draws every page of the document on a paged device (a QPrinter or
// QPdfWriter whose page layout the caller set to doc.setup), one per sheet.
// False when the device cannot be painted on.
bool paintDocument(QPagedPaintDevice& device, const Document& doc);

// Writes the document as a PDF file. Throws PrintError (Print.h) when the
// file cannot be written.
void writePdf(const Document& doc, const QString& fileName);

}  // namespace vitaro::report
