/*
 * Routes every print through one replaceable seam: a global pointer that falls back to the default
 * printer when it is null. print sends the document to the seam and runs its after-print step only
 * if the seam returned without throwing. PdfFolderPrinter may install itself on construction and
 * puts back the seam it replaced on destruction.
 */
#include "platform/report/Print.h"

#include "platform/report/Paint.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vitaro::report {

namespace {
PrinterSeam* g_seam = nullptr;
}

void setPrinterSeam(PrinterSeam* seam) { g_seam = seam; }
PrinterSeam& printerSeam() { return g_seam ? *g_seam : defaultPrinter(); }

void print(const Document& doc)
{
    if (doc.isEmpty()) return;
    printerSeam().print(doc);
    if (doc.afterPrint) doc.afterPrint();
}

void print(Printable& report)
{
    const Document doc = report.prepare();
    print(doc);
}

PdfFolderPrinter::PdfFolderPrinter(const QString& folder, bool install) : m_folder(folder), m_installed(install)
{
    if (install) {
        m_previous = g_seam;
        g_seam = this;
    }
}

PdfFolderPrinter::~PdfFolderPrinter()
{
    // The previous seam is restored only while this one is still the seam, so a seam installed
    // after it stays.
    if (m_installed && g_seam == this) g_seam = m_previous;
}

void PdfFolderPrinter::print(const Document& doc)
{
    QDir dir(m_folder);
    if (!dir.exists() && !QDir().mkpath(m_folder))
        throw PrintError(QStringLiteral("Não foi possível criar a pasta %1.").arg(m_folder));
    QString base = doc.title.trimmed();
    base.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    if (base.isEmpty()) base = QStringLiteral("vitaro");
    QString path;
    for (int n = 1;; ++n) {
        // The first free number is used: with "Ficha-1.pdf" present, the job becomes
        // "Ficha-2.pdf".
        path = dir.filePath(QStringLiteral("%1-%2.pdf").arg(base).arg(n));
        if (!QFileInfo::exists(path)) break;
    }
    writePdf(doc, path);
    files << path;
}

}  // namespace vitaro::report
