#pragma once
// The print preview: a modal window showing the pages of a laid-out document
// one at a time, with page navigation, zoom and a Print button.
//
// "Imprimir" prints the pages shown, as they are (no new layout, so totals
// built while laying out are never counted twice), on the printer seam of
// Print.h: the system's default printer or, with VITARO_PRINT_PDF_DIR, PDF
// files in that folder. Then the document's after-print step runs; it never
// runs for a preview that was only looked at. When printing fails (no printer
// installed, a file that cannot be written) the reason is shown and the
// preview stays open with its pages, so the user may print again later.
//
// Tests script the window through the modal seam (test::ScriptedModals on
// class "PreviewWindow"): controls PrimeiraPagina, PaginaAnterior,
// ProximaPagina, UltimaPagina, Pagina (page number box), Zoom (combo),
// Imprimir, Fechar.

#include "platform/ui/Form.h"
#include "platform/report/Pages.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace vitaro::report {

class Printable;

class PreviewWindow : public ui::Form {
    Q_OBJECT
public:
    explicit PreviewWindow(Document doc, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    const Document& document() const { return m_doc; }
    int pageCount() const { return m_doc.pageCount(); }
    // The page shown, 0-based (-1 for an empty document).
    int currentPage() const { return m_page; }
    void setCurrentPage(int index);   // clamped to the document

    // Zoom: the page's width fitted to the window, the whole page fitted to
    // the window, or a fixed percentage of the paper's real size.
    enum class ZoomMode { PageWidth, WholePage, Percent };
    void setZoomMode(ZoomMode mode);
    void setZoomPercent(int percent);  // 10 to 400
    ZoomMode zoomMode() const { return m_zoomMode; }
    // Scale of the page on screen, 1.0 being the paper's real size.
    double zoomFactor() const;
    // The picture of the page as shown.
    QImage shownPage() const;

    // "Imprimir": prints the document and runs its after-print step; false
    // (after telling the user why) when it could not be printed.
    bool print();
    int timesPrinted() const { return m_printed; }

    QPushButton* PrimeiraPagina = nullptr;
    QPushButton* PaginaAnterior = nullptr;
    QPushButton* ProximaPagina = nullptr;
    QPushButton* UltimaPagina = nullptr;
    QSpinBox* Pagina = nullptr;
    QLabel* TotalPaginas = nullptr;
    QComboBox* Zoom = nullptr;
    QPushButton* Imprimir = nullptr;
    QPushButton* Fechar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void render();
    void updateControls();
    void zoomChosen(int index);
    void zoomBy(int steps);
    Document m_doc;
    int m_page = -1;
    ZoomMode m_zoomMode = ZoomMode::PageWidth;
    int m_percent = 100;
    int m_printed = 0;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_view = nullptr;
};

// Shows the document in the preview, modally. Returns how many times it was
// printed from there (0: only looked at, or printing failed).
int preview(const Document& doc);
// Lays the report out once and previews the result.
int preview(Printable& report);

}  // namespace vitaro::report
