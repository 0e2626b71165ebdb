#pragma once
// Laid-out pages: what a report becomes before anything is painted. Every
// position is in millimetres from the top-left corner of the paper. Tests
// read these pages; painting (Paint.h) and printing (Print.h) draw them.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QTextDocument;

namespace vitaro::report {

// Paper, orientation and margins (millimetres) of a report or of a
// composite job.
struct PageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double leftMargin = 10, topMargin = 10, rightMargin = 10, bottomMargin = 10;

    QSizeF paperSize() const;     // mm, turned for landscape
    QRectF printableRect() const; // paper less margins, mm
    QPageLayout pageLayout() const;
};

enum class BandType { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter, Child };

enum class ItemKind { Text, Line, Rect, Image, RichText };

// One positioned thing on a page.
struct PageItem {
    // Moved, never copied, when a page's list of items grows (QFont has no
    // move of its own).
    PageItem() = default;
    PageItem(const PageItem&) = default;
    PageItem(PageItem&&) noexcept = default;
    PageItem& operator=(const PageItem&) = default;
    PageItem& operator=(PageItem&&) noexcept = default;

    ItemKind kind = ItemKind::Text;
    QRectF rect;                 // mm on the paper (Line: the line's bounding box)
    QString element;             // objectName of the report element it comes from
    BandType band = BandType::Detail;

    // Text: one block of text as printed (a wrapped text gives one item per
    // line), cut at the edges of rect. RichText: the plain text of the part shown.
    QString text;
    QFont font;
    int alignment = Qt::AlignLeft | Qt::AlignTop;
    QColor color = Qt::black;

    // Line and Rect: the pen (width in mm; 0 = no outline) and the fill
    // (invalid colour = not filled).
    QLineF line;
    double penWidth = 0.2;
    QColor penColor = Qt::black;
    QColor fill;

    // Image: drawn stretched into rect.
    QImage image;

    // RichText: the part source (document units) of the laid-out document
    // drawn into rect.
    std::shared_ptr<const QTextDocument> document;
    QRectF source;
};

struct Page {
    int number = 0;              // printed page number (continuous in a composite)
    QSizeF paperSize;            // mm
    std::vector<PageItem> items;

    // Test helpers: the text of every Text/RichText item in drawing order; the
    // first Text item whose text equals `text`; the items of one element.
    QStringList texts() const;
    const PageItem* findText(const QString& text) const;
    std::vector<const PageItem*> itemsOf(const QString& element) const;
    // The text items that are wider than their box, measured as the layout
    // measures them: painting cuts them at the box's edges.
    std::vector<const PageItem*> cutTexts() const;
    // Captions that run into their value: a text ending in ":" followed on
    // its line by another text nearer than a blank of the caption's font
    // ("Unidade:UBS Central"). Pairs of caption and value.
    std::vector<std::pair<const PageItem*, const PageItem*>> crampedCaptions() const;
};

// Millimetres a text takes in that font, measured as the layout measures.
double textWidth(const QString& text, const QFont& font);
// Where the value of a caption printed at x starts: x + width as laid out,
// or further right when the caption and a blank need more in the font the
// page is printed with ("Unidade:" in a face wider than Arial).
double afterCaption(double x, double width, const QString& caption, const QFont& font);

// A laid-out report or composite job: the pages the preview shows and the
// printer prints, as they are (printing never lays out again).
struct Document {
    QString title;               // print job name
    PageSetup setup;
    std::vector<Page> pages;
    // Runs after the document was really printed (never on preview).
    std::function<void()> afterPrint;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.empty(); }
};

// Millimetres from the pixel units (96 per inch) in which stored positions
// such as the logo frame are kept.
inline double mmFromPixels(double px) { return px * 25.4 / 96.0; }
inline double mmFromPoints(double pt) { return pt * 25.4 / 72.0; }

}  // namespace vitaro::report
