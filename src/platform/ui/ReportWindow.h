#pragma once
// A report window built from a definition, beside RecordWindow: the period
// of the report (two date boxes with the standard checks, PeriodBoxes.h),
// groups of choices (the order of the report, what it lists), the site
// choice "Local de Apuração", the print button and, where there is one, the
// close button; and the list reports it previews (page header, column
// titles and detail lines from one table of columns, the count at the end).
//
// "&Imprimir" reads what the window chose (consulta(): the window's own
// query and its parameters), sets the period line of the report and
// previews it; an error (no date, a reversed period, no site) is told and
// nothing is previewed. A report window is a definition and its query:
//
//   TVencLotes::TVencLotes(QWidget* parent) : ui::ReportWindow(parent)
//   {
//       Q = m_dados.dataset("Q", kLotes);
//       ReportWindowDef d;
//       d.objectName = "VencLotes";
//       d.caption = "Vencimento de Lotes";
//       d.period = {"Período de Vencimento", "a"};
//       d.choices = {{"ordem", "Ordem do Relatório", {{"porCodigo", "Código do Medicamento"}, ...}, 2}};
//       d.sites = m_dados.dataset("TBUnidades", ...);
//       d.reports = {{"relatorio", Q, cabecalho, {{"CODIGO", "Código", 0, 16}, ...}, "Total de Lotes:"}};
//       build(d);
//   }
//   report::Report* TVencLotes::consulta() { ...; return relatorio(); }
//
// The window makes its datasets first (they belong to it), then builds.
//
// Windows that only print (their own form around) build their reports with
// makeReport.

#include "platform/ui/Form.h"
#include "platform/ui/PeriodBoxes.h"

#include "platform/report/Columns.h"
#include "platform/report/PageHeader.h"
#include "platform/ui/Forward.h"

#include <QDate>
#include <QGroupBox>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace vitaro::ui {

// A list report: its page header, the column titles and one detail line
// per row of the dataset, and a summary counting the lines.
struct ReportDef {
    QString name;
    dataset::DataSet* dataSet = nullptr;
    report::PageHeader header;  // its title is the report's title
    std::vector<report::Column> columns;
    // The summary: the caption, bold, then the number of detail lines, at
    // `countAt` mm; no caption, no summary.
    QString countCaption;
    double countAt = 50;
    report::ColumnStyle columnStyle;
    // Adds the page header (the site's header of the subsystems' reports);
    // none: report::addPageHeader.
    std::function<report::Band*(report::Report&, const report::PageHeader&)> addHeader;
    // The column titles in a band of their own; false: the window puts them
    // in a band of its own making (a group's header) and lays the columns
    // itself.
    bool columnHeader = true;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;  // on A4
};

// The report on A4 (portrait unless the definition says otherwise), with its
// header, columns and summary.
std::unique_ptr<report::Report> makeReport(const ReportDef& def);
// Sets the report's subtitle line (the header's Subtitulo), if it has one.
void setSubtitle(report::Report& r, const QString& text);

// "Local de Apuração": "Todas as unidades" (checked at start) or "Somente a
// unidade" with a site chosen in the list of sites by name; the list is
// enabled only while "Somente a unidade" is checked. While nothing was
// chosen the list's first site counts.
class SiteChoice : public QGroupBox {
    Q_OBJECT
public:
    // `sites`: CODIGO, NOME; `lookupName`: the list's objectName.
    SiteChoice(dataset::DataSet* sites, const QString& lookupName, QWidget* parent);
    QRadioButton* todas = nullptr;     // "Todas as unidades"
    QRadioButton* somente = nullptr;   // "Somente a unidade"
    DBLookupComboBox* lista = nullptr;
    dataset::DataSet* sites = nullptr;

    // The site chosen; nothing with "Todas as unidades". Throws
    // DataSetError "Nenhuma unidade cadastrada!!!" when there is no site.
    std::optional<int> unidade() const;

private:
    void somenteClick();
};

struct ReportOption {
    QString name;     // objectName
    QString caption;
};

// A group of radio buttons, one checked.
struct ReportChoice {
    QString name;   // the group's objectName
    QString title;
    QList<ReportOption> options;
    int checked = 0;
    bool inOneRow = false;  // side by side (else one under another)
};

struct ReportPeriod {
    QString title;  // none: no period
    QString toCaption = QStringLiteral("até");
    // The dates at opening: from the first of the month (else today), to
    // today plus `days`.
    bool fromMonthStart = false;
    int days = 0;
    // Told for a reversed period; none: the standard message.
    QString reversedMessage;
    // Printed as the reports' subtitle: this, the dates as typed, " até "
    // between them; none: the window sets its subtitle itself.
    QString line = QStringLiteral("Período: De ");
    QString fromName = QStringLiteral("dataInicial");
    QString toName = QStringLiteral("dataFinal");
    // The boxes share the group's width (PeriodBoxes::fillGroup).
    bool fill = false;
};

struct ReportWindowDef {
    QString objectName;
    QString caption;
    ReportPeriod period;
    QList<ReportChoice> choices;  // under the period, in this order
    // The site choice when set (CODIGO, NOME; opened with the window and
    // closed with it), under the choices.
    dataset::DataSet* sites = nullptr;
    QString siteLookup = QStringLiteral("unidade");
    QString printName = QStringLiteral("imprimir");
    QString printCaption = QStringLiteral("&Imprimir");
    QString closeName;  // none: no close button
    QString closeCaption = QStringLiteral("&Fechar");
    // The window's size fixed to its contents, at least minimumWidth wide
    // (else it may be resized).
    bool fixedSize = true;
    int minimumWidth = 320;
    QList<ReportDef> reports;
    // Closing the window closes the reports' datasets (else they stay
    // open until the next printing, as the rows printed last).
    bool closesDataSets = true;
};

class ReportWindow : public Form {
    Q_OBJECT
public:
    explicit ReportWindow(QWidget* parent = nullptr);
    ~ReportWindow() override;

    const ReportWindowDef& definition() const { return m_def; }
    PeriodBoxes periodo;
    SiteChoice* local = nullptr;
    QPushButton* imprimirButton() const { return m_imprimir; }
    // A choice's radio button by objectName.
    QRadioButton* option(const QString& name) const { return m_options.value(name); }
    bool checked(const QString& name) const;
    // The definition's reports, in its order.
    report::Report* relatorio(int i = 0) const { return m_reports.at(i).get(); }
    // The period as typed (throws when it is no period).
    dataset::Period period() const { return periodo.period(); }

    // Reads what the window chose into the report's dataset and returns the
    // report to preview (no preview).
    virtual report::Report* consulta() = 0;
    // "&Imprimir": consulta, the period line, the preview.
    void imprimir();

protected:
    // Builds the window and its reports from the definition, opens the
    // site list, fills the period and fixes the size (finish).
    void build(const ReportWindowDef& def);
    // Where windows add groups of their own (under the site choice, above
    // the buttons).
    QVBoxLayout* column() const { return m_own; }
    // Puts the buttons at the foot last in the tab order, fixes the size to
    // the contents (where the definition says so) and centres the window;
    // windows that add controls run it again at the end of their
    // constructor.
    void finish();
    void formClose() override;

private:
    void buildControls();
    void buttonsLast();
    ReportWindowDef m_def;
    QVBoxLayout* m_column = nullptr;
    QVBoxLayout* m_own = nullptr;
    QPushButton* m_imprimir = nullptr;
    QPushButton* m_fechar = nullptr;
    QMap<QString, QRadioButton*> m_options;
    std::vector<std::unique_ptr<report::Report>> m_reports;
};

}  // namespace vitaro::ui
