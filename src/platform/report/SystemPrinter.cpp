// The default printer of the program: the system's default printer, or the
// PDF folder named by VITARO_PRINT_PDF_DIR.

#include "platform/report/Paint.h"
#include "platform/report/Print.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace vitaro::report {

namespace {

// Prints on whichever printer the system reports as its default at the moment of each print.
class SystemPrinter : public PrinterSeam {
public:
    void print(const Document& doc) override
    {
        // Without a default printer, a PrintError is thrown before any QPrinter is built.
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            throw PrintError(QStringLiteral("Nenhuma impressora instalada. Instale uma impressora e tente novamente."));
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(doc.title);
        // Full page with zero minimum and zero margins makes the painter's origin the sheet's
        // corner, so the driver adds no offset to the document's positions.
        printer.setFullPage(true);
        QPageLayout layout = doc.setup.pageLayout();
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(QMarginsF());
        printer.setPageLayout(layout);
        // An invalid printer and a failed paint give the same error, naming the printer.
        if (!printer.isValid() || !paintDocument(printer, doc))
            throw PrintError(QStringLiteral("Não foi possível imprimir em \"%1\": a impressora está inativa ou desinstalada.")
                                 .arg(info.printerName()));
    }
};

}  // namespace

PrinterSeam& defaultPrinter()
{
    const QString folder = qEnvironmentVariable("VITARO_PRINT_PDF_DIR");
    if (!folder.isEmpty()) {
        // One PDF printer is kept across calls. It is deleted and rebuilt only when the variable
        // names a different folder.
        static PdfFolderPrinter* pdf = nullptr;
        static QString pdfFolder;
        if (!pdf || pdfFolder != folder) {
            delete pdf;
            pdf = new PdfFolderPrinter(folder, false);
            pdfFolder = folder;
        }
        return *pdf;
    }
    // Without the variable, every caller shares this one SystemPrinter.
    static SystemPrinter system;
    return system;
}

}  // namespace vitaro::report
