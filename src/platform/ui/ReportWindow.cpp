/*
 * Turns report definitions into reports and hosts them in a choice window. makeReport() builds an
 * A4 report with a page header, optional column and detail bands, and an optional count summary.
 * ReportWindow::build() copies the definition, then lays out the period boxes, radio choice
 * groups, an optional SiteChoice and the print and close buttons. It makes one report per
 * ReportDef, opens the sites dataset and presets the period. imprimir() takes the report from
 * consulta(), writes the period into its subtitle and previews it; formClose() closes the
 * datasets.
 */
#include "platform/ui/ReportWindow.h"

#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/Modal.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vitaro::ui {

std::unique_ptr<report::Report> makeReport(const ReportDef& def)
{
    auto r = std::make_unique<report::Report>(def.name);
    r->title = def.header.title;
    r->dataSet = def.dataSet;
    r->pageSetup.paper = QPageSize::A4;
    r->pageSetup.orientation = def.orientation;
    // A definition's own header function replaces the standard page header.
    if (def.addHeader) def.addHeader(*r, def.header);
    else report::addPageHeader(*r, def.header);
    if (def.columnHeader) {
        report::Band* titulos = r->addBand(report::BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1"));
        report::Band* detalhe = r->addBand(report::BandType::Detail, 5, QStringLiteral("DetailBand1"));
        report::addColumns(titulos, detalhe, def.dataSet, def.columns, def.columnStyle);
    }
    if (!def.countCaption.isEmpty()) {
        report::Band* resumo = r->addBand(report::BandType::Summary, 9, QStringLiteral("SummaryBand1"));
        const int esquerda = Qt::AlignLeft | Qt::AlignVCenter;
        // The label runs from the left edge for countAt units, and the count starts right after
        // it, 30 wide. With countAt 40, the count covers 40 to 70.
        resumo->addLabel({0, 3, def.countAt, 5}, def.countCaption, report::arial(10, true), esquerda,
                         QStringLiteral("QRLabelTotal"));
        resumo->addCount({def.countAt, 3, 30, 5}, report::arial(10), esquerda, QStringLiteral("QRExprTotal"));
    }
    return r;
}

void setSubtitle(report::Report& r, const QString& text)
{
    // Does nothing when the report has no element named "Subtitulo".
    if (auto* l = r.elementAs<report::Label>(QStringLiteral("Subtitulo"))) l->text = text;
}

// ------------------------------------------------------------ SiteChoice

SiteChoice::SiteChoice(dataset::DataSet* sites, const QString& lookupName, QWidget* parent)
    : QGroupBox(QStringLiteral("Local de Apuração"), parent), sites(sites)
{
    setObjectName(QStringLiteral("localApuracao"));
    auto* caixa = new QVBoxLayout(this);
    todas = new QRadioButton(QStringLiteral("Todas as unidades"), this);
    todas->setObjectName(QStringLiteral("todasUnidades"));
    todas->setChecked(true);
    somente = new QRadioButton(QStringLiteral("Somente a unidade"), this);
    somente->setObjectName(QStringLiteral("somenteUnidade"));
    lista = new DBLookupComboBox(this);
    lista->setObjectName(lookupName);
    lista->setKeyField(QStringLiteral("CODIGO"));
    lista->setListField(QStringLiteral("NOME"));
    // The DataSource is a child of the box and lives as long as the box.
    lista->setListSource(new dataset::DataSource(sites, this));
    // The list stays disabled until "Somente a unidade" is chosen.
    lista->setEnabled(false);
    lista->setMinimumWidth(220);
    caixa->addWidget(todas);
    caixa->addWidget(somente);
    caixa->addWidget(lista);
    // Both radios call somenteClick, so the list's enabled state follows whichever one is clicked.
    connect(todas, &QRadioButton::clicked, this, &SiteChoice::somenteClick);
    connect(somente, &QRadioButton::clicked, this, &SiteChoice::somenteClick);
}

void SiteChoice::somenteClick() { lista->setEnabled(somente->isChecked()); }

std::optional<int> SiteChoice::unidade() const
{
    // nullopt stands for all sites.
    if (!somente->isChecked()) return std::nullopt;
    // The list's current row: the site chosen, else the first by name.
    if (!sites->isActive() || sites->isEmpty())
        throw dataset::DataSetError(QStringLiteral("Nenhuma unidade cadastrada!!!"));
    // A closed or empty sites dataset throws above instead of reaching this read of a row that
    // does not exist.
    return sites->fieldByName(QStringLiteral("CODIGO"))->asInteger();
}

// ---------------------------------------------------------- ReportWindow

ReportWindow::ReportWindow(QWidget* parent) : Form(parent) {}

ReportWindow::~ReportWindow() = default;

void ReportWindow::build(const ReportWindowDef& def)
{
    // Kept in m_def because later steps and imprimir() read it.
    m_def = def;
    setObjectName(def.objectName);
    setWindowTitle(def.caption);
    setFixedFrame();
    buildControls();
    for (const ReportDef& r : m_def.reports) m_reports.push_back(makeReport(r));
    if (local) local->sites->open();
    if (periodo.group) {
        const QDate hoje = system::today();
        // With fromMonthStart the period starts on the 1st of the current month, otherwise today.
        // The end is today plus days, so days 0 ends today.
        periodo.set(m_def.period.fromMonthStart ? QDate(hoje.year(), hoje.month(), 1) : hoje,
                    hoje.addDays(m_def.period.days));
    }
    finish();
}

void ReportWindow::buildControls()
{
    m_column = new QVBoxLayout(this);
    if (!m_def.period.title.isEmpty()) {
        periodo = addPeriodBoxes(this, m_def.period.title, m_def.period.fromName, m_def.period.toName,
                                 m_def.period.toCaption);
        periodo.group->setObjectName(QStringLiteral("periodo"));
        periodo.reversedMessage = m_def.period.reversedMessage;
        if (m_def.period.fill) periodo.fillGroup();
        m_column->addWidget(periodo.group);
    }
    for (const ReportChoice& c : m_def.choices) {
        auto* grupo = new QGroupBox(c.title, this);
        grupo->setObjectName(c.name);
        QBoxLayout* caixa = c.inOneRow ? static_cast<QBoxLayout*>(new QHBoxLayout(grupo))
                                       : static_cast<QBoxLayout*>(new QVBoxLayout(grupo));
        for (int i = 0; i < c.options.size(); ++i) {
            auto* r = new QRadioButton(c.options[i].caption, grupo);
            r->setObjectName(c.options[i].name);
            // Only the option at index c.checked starts checked. An index outside the options,
            // such as -1, leaves none checked.
            r->setChecked(i == c.checked);
            caixa->addWidget(r);
            // Kept by option name for option() and checked().
            m_options.insert(c.options[i].name, r);
        }
        m_column->addWidget(grupo);
    }
    if (m_def.sites) {
        local = new SiteChoice(m_def.sites, m_def.siteLookup, this);
        m_column->addWidget(local);
    }
    // An empty column between the choices and the buttons where windows place their own controls.
    m_own = new QVBoxLayout;
    m_column->addLayout(m_own);

    // The buttons at the foot, at the right.
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    m_imprimir = makeButton(this, m_def.printName, m_def.printCaption);
    linha->addWidget(m_imprimir);
    connect(m_imprimir, &QPushButton::clicked, this, &ReportWindow::imprimir);
    if (!m_def.closeName.isEmpty()) {
        m_fechar = makeButton(this, m_def.closeName, m_def.closeCaption);
        linha->addWidget(m_fechar);
        connect(m_fechar, &QPushButton::clicked, this, &QWidget::close);
    }
    m_column->addLayout(linha);
}

void ReportWindow::finish()
{
    // Sets the tab order before the size is fixed.
    buttonsLast();
    if (m_def.fixedSize) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // The width is at least minimumWidth, and the height comes from the contents.
        setFixedSize(sizeHint().expandedTo(QSize(m_def.minimumWidth, 0)));
    }
    centerOnScreen(this);
}

// Tab goes over the controls top to bottom and ends on the buttons at the
// foot, also when the window added controls of its own after build() (they
// were made after the buttons, and Tab follows the order things are made).
void ReportWindow::buttonsLast()
{
    QWidget* antes = nullptr;
    // Walks the focus chain from the window back round to it. The last tab-focusable control that
    // is not a button ends up in antes.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (w == m_imprimir || w == m_fechar || !(w->focusPolicy() & Qt::TabFocus)) continue;
        // A control made of others (a list and its parts) counts as itself.
        QWidget* controle = w;
        // The outermost tab-focusable ancestor below the window takes the part's place.
        for (QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget())
            if (p->focusPolicy() & Qt::TabFocus) controle = p;
        antes = controle;
    }
    // Print follows the last control and close follows print. A window without a close button
    // skips it.
    for (QPushButton* b : {m_imprimir, m_fechar}) {
        if (!b) continue;
        if (antes) setTabOrder(antes, b);
        antes = b;
    }
}

bool ReportWindow::checked(const QString& name) const
{
    QRadioButton* r = option(name);
    // An unknown name gives false.
    return r && r->isChecked();
}

void ReportWindow::imprimir()
{
    guarded([this] {
        report::Report* r = consulta();
        // No report means nothing is previewed.
        if (!r) return;
        // The subtitle is the definition's line, then the full text of both period boxes joined by
        // " até ".
        if (periodo.group && !m_def.period.line.isEmpty())
            setSubtitle(*r, m_def.period.line + periodo.from->fullText() + QStringLiteral(" até ") +
                                periodo.to->fullText());
        report::preview(*r);
    });
}

void ReportWindow::formClose()
{
    guarded([this] {
        for (const ReportDef& r : m_def.reports)
            if (r.dataSet && m_def.closesDataSets) r.dataSet->close();
        if (local) local->sites->close();
    });
    // Runs after guarded(), so a failure while closing does not stop the base close.
    Form::formClose();
}

}  // namespace vitaro::ui
