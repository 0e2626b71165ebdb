#pragma once
// Sending laid-out documents to the printer, behind one seam. The program
// prints on the system's default printer without a dialog, or, when the
// environment variable VITARO_PRINT_PDF_DIR names a folder, writes every job
// there as a PDF file (machines without printers, tests). A test may install
// its own seam (PdfFolderPrinter below records the files it writes).

#include "platform/report/Pages.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace vitaro::report {

class Printable;

// A job that could not be printed: no printer, an unwritable file. The
// message is for the user.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

class PrinterSeam {
public:
    virtual ~PrinterSeam() = default;
    // Prints every page of doc as one job. Throws PrintError.
    virtual void print(const Document& doc) = 0;
};

// Installs a seam (nullptr: the default printer again). Not owned.
void setPrinterSeam(PrinterSeam* seam);
PrinterSeam& printerSeam();

// The system's default printer or, with VITARO_PRINT_PDF_DIR set, the PDF folder.
PrinterSeam& defaultPrinter();

// Prints a prepared document (as it is: no new layout) and then runs its
// after-print step. An empty document prints nothing and runs no step.
// Throws PrintError; the step does not run then.
void print(const Document& doc);
// Lays a report out and prints it without preview.
void print(Printable& report);

// Writes each job as a PDF file in a folder: <folder>/<title or "vitaro">-<n>.pdf.
// Installs itself as the seam for its lifetime when install is true.
class PdfFolderPrinter : public PrinterSeam {
public:
    explicit PdfFolderPrinter(const QString& folder, bool install = true);
    ~PdfFolderPrinter() override;
    void print(const Document& doc) override;
    QStringList files;      // written so far, in order
    int jobs() const { return int(files.size()); }

private:
    QString m_folder;
    bool m_installed;
    PrinterSeam* m_previous = nullptr;
};

}  // namespace vitaro::report
