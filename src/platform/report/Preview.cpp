/*
 * A modal window that keeps its own copy of a laid-out Document and shows one page at a time as a
 * picture in a scroll area. Buttons, the page box, keys and Ctrl with the wheel all go through
 * setCurrentPage, setZoomMode, setZoomPercent or zoomBy. Each of these stores the new state, calls
 * updateControls to bring the widgets in line, then calls render to paint the page again. print
 * hands that same Document to report::print and counts the jobs that succeed, and preview()
 * returns that count after the window closes.
 */
#include "platform/report/Preview.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/report/Paint.h"
#include "platform/report/Print.h"
#include "platform/report/Report.h"
#include "platform/ui/WindowFit.h"
#include "platform/ui/WaitCursor.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace vitaro::report {

namespace {

// Zoom choices after the two fitted ones.
const int kPercents[] = {25, 50, 75, 100, 150, 200, 300, 400};
constexpr int kFirstPercentItem = 2;
// Grey border around the page in the view, pixels.
constexpr int kBorder = 12;

QString pageCaption(const Document& doc)
{
    const QString base = QStringLiteral("Visualização de Impressão");
    return doc.title.trimmed().isEmpty() ? base : base + QStringLiteral(" - ") + doc.title.trimmed();
}

}  // namespace

PreviewWindow::PreviewWindow(Document doc, QWidget* parent) : ui::Form(parent), m_doc(std::move(doc))
{
    setObjectName(QStringLiteral("Preview"));
    setWindowTitle(pageCaption(m_doc));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    escCloses = true;

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->setSpacing(4);

    auto* barra = new QHBoxLayout;
    // Toolbar buttons never act as default buttons and take focus only by Tab, so a click does not
    // take the focus.
    auto botao = [&](const char* name, const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        barra->addWidget(b);
        return b;
    };
    PrimeiraPagina = botao("PrimeiraPagina", QStringLiteral("|<"), QStringLiteral("Primeira página (Home)"));
    PaginaAnterior = botao("PaginaAnterior", QStringLiteral("<"), QStringLiteral("Página anterior (Page Up)"));
    Pagina = new QSpinBox(this);
    Pagina->setObjectName(QStringLiteral("Pagina"));
    Pagina->setToolTip(QStringLiteral("Página mostrada"));
    // The page changes only once a number is committed, not while typing, so entering 12 does not
    // stop at page 1 first.
    Pagina->setKeyboardTracking(false);
    barra->addWidget(Pagina);
    TotalPaginas = new QLabel(this);
    TotalPaginas->setObjectName(QStringLiteral("TotalPaginas"));
    barra->addWidget(TotalPaginas);
    ProximaPagina = botao("ProximaPagina", QStringLiteral(">"), QStringLiteral("Próxima página (Page Down)"));
    UltimaPagina = botao("UltimaPagina", QStringLiteral(">|"), QStringLiteral("Última página (End)"));
    barra->addSpacing(16);

    Zoom = new QComboBox(this);
    Zoom->setObjectName(QStringLiteral("Zoom"));
    Zoom->setToolTip(QStringLiteral("Zoom (Ctrl + roda do mouse, Ctrl++ e Ctrl+-)"));
    Zoom->addItem(QStringLiteral("Largura da página"));
    Zoom->addItem(QStringLiteral("Página inteira"));
    for (int p : kPercents) Zoom->addItem(QStringLiteral("%1%").arg(p));
    barra->addWidget(Zoom);
    barra->addStretch(1);
    Imprimir = botao("Imprimir", QStringLiteral("&Imprimir"), QStringLiteral("Imprime todas as páginas"));
    Fechar = botao("Fechar", QStringLiteral("&Fechar"), QStringLiteral("Fecha a visualização (Esc)"));
    raiz->addLayout(barra);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("Paginas"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidgetResizable(false);
    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("PaginaMostrada"));
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    m_view->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);
    // Ctrl with the wheel is caught on the viewport, before the scroll area uses the wheel to
    // scroll.
    m_scroll->viewport()->installEventFilter(this);
    raiz->addWidget(m_scroll, 1);

    connect(PrimeiraPagina, &QPushButton::clicked, this, [this] { setCurrentPage(0); });
    connect(PaginaAnterior, &QPushButton::clicked, this, [this] { setCurrentPage(m_page - 1); });
    connect(ProximaPagina, &QPushButton::clicked, this, [this] { setCurrentPage(m_page + 1); });
    connect(UltimaPagina, &QPushButton::clicked, this, [this] { setCurrentPage(pageCount() - 1); });
    connect(Pagina, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });
    // activated fires only on the user's choice. updateControls also sets the index, but under a
    // signal blocker.
    connect(Zoom, &QComboBox::activated, this, &PreviewWindow::zoomChosen);
    connect(Imprimir, &QPushButton::clicked, this, [this] { print(); });
    connect(Fechar, &QPushButton::clicked, this, [this] { close(); });

    m_page = m_doc.isEmpty() ? -1 : 0;
    Zoom->setCurrentIndex(0);
    const QRect avail = ui::availableArea(this);
    if (!avail.isEmpty()) {
        // The window takes nine tenths of the available area and is centred on it.
        resize(avail.width() * 9 / 10, avail.height() * 9 / 10);
        move(avail.center() - rect().center());
    }
    updateControls();
    render();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::setCurrentPage(int index)
{
    // With no pages there is nothing to show, and the clamp below would get an upper bound of -1.
    if (m_doc.isEmpty()) return;
    index = std::clamp(index, 0, pageCount() - 1);
    // Page Down on the last page lands here: there is nothing to paint again, but the controls
    // still show the clamped page.
    if (index == m_page) {
        updateControls();
        return;
    }
    m_page = index;
    updateControls();
    render();
    m_scroll->verticalScrollBar()->setValue(0);
}

void PreviewWindow::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    updateControls();
    render();
}

void PreviewWindow::setZoomPercent(int percent)
{
    m_percent = std::clamp(percent, 10, 400);
    m_zoomMode = ZoomMode::Percent;
    updateControls();
    render();
}

double PreviewWindow::zoomFactor() const
{
    // A fixed percentage needs no measuring, and an empty document has no page to measure because
    // m_page is -1.
    if (m_zoomMode == ZoomMode::Percent || m_doc.isEmpty()) return m_percent / 100.0;
    const QSizeF paper = m_doc.pages[size_t(m_page)].paperSize;  // mm
    const double dpi = logicalDpiX();
    // Paper size in screen pixels: 210 mm at 96 dpi is 793.7.
    const double paperW = paper.width() / 25.4 * dpi;
    const double paperH = paper.height() / 25.4 * logicalDpiY();
    const QSize area = m_scroll->viewport()->size() - QSize(2 * kBorder, 2 * kBorder);
    double f = area.width() / paperW;
    if (m_zoomMode == ZoomMode::WholePage) f = std::min(f, area.height() / paperH);
    else {
        // Leave room for the vertical scroll bar that a fitted width brings.
        const int bar = m_scroll->verticalScrollBar()->sizeHint().width();
        // A page taller than the view brings a vertical bar that takes width. A 776-pixel area
        // first gives 776 / 793.7 ≈ 0.98; if the page's height at that scale exceeds the area's,
        // the bar's width is taken off and the factor is recomputed.
        if (paperH * f > area.height()) f = (area.width() - bar) / paperW;
    }
    return std::clamp(f, 0.1, 4.0);
}

QImage PreviewWindow::shownPage() const
{
    const QPixmap pm = m_view->pixmap();
    return pm.isNull() ? QImage() : pm.toImage();
}

void PreviewWindow::render()
{
    if (m_doc.isEmpty()) {
        m_view->setPixmap(QPixmap());
        m_view->setText(QStringLiteral("Não há páginas para mostrar."));
        m_view->adjustSize();
        return;
    }
    // The picture is rendered at the screen's full pixel density and marked with the ratio, so it
    // shows sharp at its logical size. For example, 96 dpi, zoom 1 and ratio 2 give a 192 dpi
    // image shown 794 logical pixels wide for A4.
    const double ratio = devicePixelRatioF();
    const double dpi = logicalDpiX() * zoomFactor() * ratio;
    QImage img = renderPage(m_doc.pages[size_t(m_page)], dpi);
    img.setDevicePixelRatio(ratio);
    m_view->setPixmap(QPixmap::fromImage(img));
    // This resizes the label to the picture plus its border, which gives the scroll area its new
    // extent.
    m_view->adjustSize();
}

void PreviewWindow::updateControls()
{
    const int n = pageCount();
    const bool any = n > 0;
    PrimeiraPagina->setEnabled(any && m_page > 0);
    PaginaAnterior->setEnabled(any && m_page > 0);
    ProximaPagina->setEnabled(any && m_page < n - 1);
    UltimaPagina->setEnabled(any && m_page < n - 1);
    {
        // The blocker keeps setRange and setValue from emitting valueChanged, which would call
        // setCurrentPage again. With no pages, the range and the value are both 0.
        const QSignalBlocker block(Pagina);
        Pagina->setRange(any ? 1 : 0, std::max(n, 0));
        Pagina->setValue(m_page + 1);
        Pagina->setEnabled(n > 1);
    }
    TotalPaginas->setText(QStringLiteral("de %1").arg(n));
    Imprimir->setEnabled(any);
    {
        const QSignalBlocker block(Zoom);
        switch (m_zoomMode) {
        case ZoomMode::PageWidth: Zoom->setCurrentIndex(0); break;
        case ZoomMode::WholePage: Zoom->setCurrentIndex(1); break;
        // A percentage that is not in the list, such as 110 from setZoomPercent, is added as an
        // item so the combo can show it. findText reuses that item later.
        case ZoomMode::Percent: {
            const QString text = QStringLiteral("%1%").arg(m_percent);
            int i = Zoom->findText(text);
            if (i < 0) {
                Zoom->addItem(text);
                i = Zoom->count() - 1;
            }
            Zoom->setCurrentIndex(i);
            break;
        }
        }
    }
}

void PreviewWindow::zoomChosen(int index)
{
    if (index == 0) setZoomMode(ZoomMode::PageWidth);
    else if (index == 1) setZoomMode(ZoomMode::WholePage);
    else {
        // Any other item is a percentage: "150%" loses its sign and gives 150.
        QString t = Zoom->itemText(index);
        t.chop(1);
        setZoomPercent(t.toInt());
    }
}

// One step up or down the list of percentages, from the zoom now in use.
void PreviewWindow::zoomBy(int steps)
{
    // This starts from the zoom in use, fitted ones included. A page-width fit at 87 % steps up to
    // 100 (upper_bound), or down to 75 (the entry before lower_bound's 100). Past either end of
    // the list, the step stays at 25 or 400.
    const int now = qRound(zoomFactor() * 100);
    const int* begin = std::begin(kPercents);
    const int* end = std::end(kPercents);
    if (steps > 0) {
        const int* next = std::upper_bound(begin, end, now);
        setZoomPercent(next == end ? end[-1] : *next);
    } else {
        const int* at = std::lower_bound(begin, end, now);
        setZoomPercent(at == begin ? *begin : at[-1]);
    }
}

bool PreviewWindow::print()
{
    if (m_doc.isEmpty()) return false;
    try {
        {
            // The wait cursor's scope ends before the error dialog, because unwinding destroys it
            // before the catch runs.
            ui::WaitCursor wait;
            report::print(m_doc);
        }
        // A job is counted only when it went through without an error.
        ++m_printed;
        return true;
    } catch (const PrintError& e) {
        ui::messageDlg(e.message(), ui::MsgKind::Error);
        return false;
    }
}

void PreviewWindow::keyPressEvent(QKeyEvent* e)
{
    // Keypad keys carry the keypad modifier, and dropping it lets the keypad's Page Down, Home and
    // End navigate too.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier || mods == Qt::ControlModifier) {
        switch (e->key()) {
        case Qt::Key_PageDown: setCurrentPage(m_page + 1); return;
        case Qt::Key_PageUp: setCurrentPage(m_page - 1); return;
        case Qt::Key_Home: setCurrentPage(0); return;
        case Qt::Key_End: setCurrentPage(pageCount() - 1); return;
        default: break;
        }
    }
    if (mods & Qt::ControlModifier) {
        if (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Equal) {
            zoomBy(1);
            return;
        }
        if (e->key() == Qt::Key_Minus) {
            zoomBy(-1);
            return;
        }
    }
    ui::Form::keyPressEvent(e);
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_scroll->viewport() && e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        if (w->modifiers() & Qt::ControlModifier) {
            // The event is consumed even with no vertical movement, so Ctrl with the wheel never
            // scrolls. Without Ctrl, the wheel scrolls as usual.
            if (w->angleDelta().y() != 0) zoomBy(w->angleDelta().y() > 0 ? 1 : -1);
            return true;
        }
    }
    return ui::Form::eventFilter(watched, e);
}

void PreviewWindow::resizeEvent(QResizeEvent* e)
{
    ui::Form::resizeEvent(e);
    // The fitted zooms depend on the viewport's size; a fixed percentage does not.
    if (m_zoomMode != ZoomMode::Percent) render();
}

void PreviewWindow::showEvent(QShowEvent* e)
{
    ui::Form::showEvent(e);
    render();
}

int preview(const Document& doc)
{
    // The window is kept after closing so its count can be read. The guarded pointer turns null if
    // the window is destroyed during the modal run, and deleting null does nothing.
    QPointer<PreviewWindow> w = new PreviewWindow(doc);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    ui::showModal(w);
    const int printed = w ? w->timesPrinted() : 0;
    delete w.data();
    return printed;
}

// The report is laid out once, and every page shown and printed comes from that one Document.
int preview(Printable& report) { return preview(report.prepare()); }

}  // namespace vitaro::report
