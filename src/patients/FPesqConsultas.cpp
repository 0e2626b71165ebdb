/*
 * Lists the consultations booked for one date, filtered by a type of consultation or by a
 * clinician, and prints them. Two lists opened from the data module fill the two drop-downs.
 * Picking a name moves that list to the matching row, and the list chosen by the radio buttons
 * supplies :CODIGO each time the day window calls mostraDia for a date. The report is built once,
 * with a third column and two header lines; imprimirClick rewrites their texts, and the third
 * column's field, before each preview. Changes of type, clinician or search mode all end in
 * diaChange.
 */
#include "patients/FPesqConsultas.h"

#include "platform/report/Columns.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/report/Preview.h"
#include "core/Relatorios.h"
#include "platform/report/Report.h"
#include "platform/ui/ReportWindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vitaro::patients {

using dataset::DataSet;
using dataset::FieldType;
using report::Band;
using report::BandType;

namespace {

// Only rows of category 'C' on the given date are kept. The LEFT JOINs keep a booking whose
// patient, type or clinician has no row, with that name NULL. textoConsultas appends the :CODIGO
// filter and the ordering.
const char* const kConsultas =
    "SELECT E.SEQUENCIAL, E.DATA, E.HORA, P.NOME PACIENTE, C.NOME MEDICO, T.NOME CONSULTA FROM EXAMESECONSULTAS E "
    "LEFT JOIN PACIENTES P ON (E.PACIENTE = P.CODIGO) LEFT JOIN TIPOSDECONSULTAS T ON (E.CODIGOCONSULTA = T.CODIGO) "
    "LEFT JOIN CORPOCLINICO C ON (E.MEDICO = C.CODIGO) WHERE (E.CATEGORIA = 'C') AND (E.DATA = :DATA)";

// Fills a drop-down list with the names of a list, in its order.
void preenche(QComboBox* combo, DataSet* lista)
{
    // The combo is cleared first so a refill does not append, and its first name is selected when
    // any exist. Names are added in the list's row order, so combo index i matches row i.
    combo->clear();
    const int nome = lista->fieldByName(QStringLiteral("NOME"))->index();
    for (int i = 0; i < lista->recordCount(); ++i) combo->addItem(lista->valueAt(i, nome).toString());
    if (combo->count() > 0) combo->setCurrentIndex(0);
}

// The list's row of the chosen name (the first of equal names).
void localiza(DataSet* lista, const QString& nome)
{
    // An empty text, as from an empty combo, leaves the list's current row unchanged.
    if (!nome.isEmpty()) lista->locate(QStringLiteral("NOME"), nome);
}

}  // namespace

QString TPesqConsultas::textoConsultas(bool porClinico)
{
    // Example: with porClinico true, the text ends "... AND (E.DATA = :DATA) AND (E.MEDICO =
    // :CODIGO) ORDER BY E.DATA, E.HORA"; with false, the filter is on E.CODIGOCONSULTA instead.
    // The same two parameters serve both versions.
    return QString::fromUtf8(kConsultas) +
           (porClinico ? QStringLiteral(" AND (E.MEDICO = :CODIGO)") : QStringLiteral(" AND (E.CODIGOCONSULTA = :CODIGO)")) +
           QStringLiteral(" ORDER BY E.DATA, E.HORA");
}

TPesqConsultas::TPesqConsultas(QWidget* parent) : ui::DayWindow(parent), m_dados(this)
{
    setObjectName(QStringLiteral("PesqConsultas"));
    setWindowTitle(QStringLiteral("Agendamento de Consultas"));
    setFixedFrame();

    TBTipoConsulta = m_dados.lista(QStringLiteral("TBTipoConsulta"), core::Lista::TiposConsulta);
    TBCorpoClinico = m_dados.lista(QStringLiteral("TBCorpoClinico"), core::Lista::CorpoClinico);
    // The query starts with the type filter, matching porEspecialidade being checked. mostraDia
    // sets the text again before every opening.
    QConsultas = m_dados.dataset(QStringLiteral("QConsultas"), textoConsultas(false));
    QConsultas->params().declare(QStringLiteral("DATA"), FieldType::Date);
    QConsultas->params().declare(QStringLiteral("CODIGO"), FieldType::Integer);
    QConsultas->declareField({QStringLiteral("SEQUENCIAL"), FieldType::Integer});
    QConsultas->declareField({QStringLiteral("DATA"), FieldType::Date});
    QConsultas->declareField({QStringLiteral("HORA"), FieldType::Time});
    QConsultas->declareField({QStringLiteral("PACIENTE"), FieldType::String, 40});
    QConsultas->declareField({QStringLiteral("MEDICO"), FieldType::String, 40});
    QConsultas->declareField({QStringLiteral("CONSULTA"), FieldType::String, 40});
    // The data source is parented to the window, so it lives as long as the grid that shows it.
    auto* DSConsultas = new dataset::DataSource(QConsultas, this);

    auto* grupo = new QGroupBox(QStringLiteral("Pesquisar por"), this);
    auto* g = new QVBoxLayout(grupo);
    porEspecialidade = new QRadioButton(QStringLiteral("Especialidade"), grupo);
    porEspecialidade->setObjectName(QStringLiteral("porEspecialidade"));
    porEspecialidade->setChecked(true);
    tipoConsulta = new QComboBox(grupo);
    tipoConsulta->setObjectName(QStringLiteral("tipoConsulta"));
    porClinico = new QRadioButton(QStringLiteral("Corpo Clínico"), grupo);
    porClinico->setObjectName(QStringLiteral("porClinico"));
    clinico = new QComboBox(grupo);
    clinico->setObjectName(QStringLiteral("clinico"));
    // Only the combo of the checked search mode is enabled, and pesquisarPorClick keeps it that
    // way.
    clinico->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{porEspecialidade, tipoConsulta, porClinico, clinico}) g->addWidget(w);
    coluna()->addWidget(grupo);
    imprimir = addButton(QStringLiteral("imprimir"), QStringLiteral("IMPRIMIR"));

    consultas = addList(QStringLiteral("consultas"), DSConsultas,
                        {{QStringLiteral("HORA"), QStringLiteral("HORA"), 50},
                         {QStringLiteral("PACIENTE"), QStringLiteral("PACIENTE"), 200},
                         {QStringLiteral("MEDICO"), QStringLiteral("MÉDICO"), 160},
                         {QStringLiteral("CONSULTA"), QStringLiteral("CONSULTA"), 160}});

    // The date at the left, the type or the clinician at the right, under
    // the title; the third column shows the clinician or the type, as the
    // selection asks.
    ui::ReportDef r = core::relatorios::relatorioDaUnidade(QStringLiteral("Relatório de Consultas Marcadas"), QConsultas);
    r.header.dateAndTime = false;
    r.addHeader = [](report::Report& rep, const report::PageHeader& cab) {
        Band* topo = core::relatorios::cabecalho(rep, cab);
        // The two labels go below the common header. y is the header's height, and the band grows
        // by 7 so labels 5 high placed at y+1 fit.
        const double y = topo->height;
        topo->height += 7;
        topo->addLabel({0, y + 1, 95, 5}, {}, report::arial(10, true), Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("DataConsultas"));
        topo->addLabel({95, y + 1, 95, 5}, {}, report::arial(10, true), Qt::AlignRight | Qt::AlignTop,
                       QStringLiteral("Selecao"));
        return topo;
    };
    // Hora covers 0-20 and Paciente 20-110. The third column is added at 110, 80 wide, and ends at
    // 190, like the header labels (95+95).
    r.columns = {{"HORA", "Hora", 0, 20, "hh:mm"}, {"PACIENTE", "Paciente", 20, 90}};
    r.countCaption = QStringLiteral("Total de Consultas:");
    r.countAt = 45;
    m_report = ui::makeReport(r);
    relatorio = m_report.get();
    relatorio->band(BandType::ColumnHeader)
        ->addLabel({110, 1, 80, 5}, {}, report::arial(10, true), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("TituloTerceiraColuna"));
    // The third column starts on MEDICO; imprimirClick switches it to CONSULTA when searching by
    // clinician.
    relatorio->band(BandType::Detail)
        ->addField({110, 0, 80, 5}, QConsultas, QStringLiteral("MEDICO"), report::arial(10), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("TerceiraColuna"));

    // The lists are opened before the combos are filled and located afterwards, so each list's
    // current row is the name shown first.
    TBTipoConsulta->open();
    preenche(tipoConsulta, TBTipoConsulta);
    TBCorpoClinico->open();
    preenche(clinico, TBCorpoClinico);
    localiza(TBTipoConsulta, tipoConsulta->currentText());
    localiza(TBCorpoClinico, clinico->currentText());

    connect(tipoConsulta, &QComboBox::activated, this, &TPesqConsultas::tipoConsultaChange);
    connect(clinico, &QComboBox::activated, this, &TPesqConsultas::clinicoChange);
    connect(porEspecialidade, &QRadioButton::clicked, this, &TPesqConsultas::pesquisarPorClick);
    connect(porClinico, &QRadioButton::clicked, this, &TPesqConsultas::pesquisarPorClick);
    connect(imprimir, &QPushButton::clicked, this, &TPesqConsultas::imprimirClick);

    // Today's consultations of the first type.
    showToday();
}

TPesqConsultas::~TPesqConsultas() = default;

void TPesqConsultas::mostraDia(const QDate& data)
{
    // The checked radio button decides which list's current row gives :CODIGO.
    const bool doClinico = porClinico->isChecked();
    DataSet* lista = doClinico ? TBCorpoClinico : TBTipoConsulta;
    // The query is closed before the test, so with no list row the grid shows nothing rather than
    // the previous result.
    QConsultas->close();
    // Without a type (or a clinician) there is nothing to list.
    if (!lista->isActive() || lista->isEmpty()) return;
    // The text is swapped while the query is closed. :DATA and :CODIGO exist in both versions, so
    // the declared parameters still fit.
    QConsultas->setCommandText(textoConsultas(doClinico));
    QConsultas->paramByName(QStringLiteral("DATA")).setValue(data);
    QConsultas->paramByName(QStringLiteral("CODIGO")).setValue(lista->fieldByName(QStringLiteral("CODIGO"))->value());
    QConsultas->open();
}

void TPesqConsultas::tipoConsultaChange()
{
    // The list moves to the combo's name before diaChange, so :CODIGO follows the choice.
    localiza(TBTipoConsulta, tipoConsulta->currentText());
    diaChange();
}

void TPesqConsultas::clinicoChange()
{
    localiza(TBCorpoClinico, clinico->currentText());
    diaChange();
}

void TPesqConsultas::pesquisarPorClick()
{
    // Both combos follow their radio buttons. A click on the button that is already checked still
    // goes through diaChange.
    tipoConsulta->setEnabled(porEspecialidade->isChecked());
    clinico->setEnabled(porClinico->isChecked());
    diaChange();
}

void TPesqConsultas::imprimirClick()
{
    const bool porTipo = porEspecialidade->isChecked();
    // The labels are found by the object names given when the report was built. Each print
    // rewrites them, so the preview matches the current selection.
    relatorio->elementAs<report::Label>(QStringLiteral("DataConsultas"))->text =
        QStringLiteral("Data das Consultas: ") + dia->fullText();
    relatorio->elementAs<report::Label>(QStringLiteral("Selecao"))->text =
        porTipo ? QStringLiteral("Tipo de Consulta: ") + tipoConsulta->currentText()
                : QStringLiteral("Clínico: ") + clinico->currentText();
    relatorio->elementAs<report::Label>(QStringLiteral("TituloTerceiraColuna"))->text =
        porTipo ? QStringLiteral("Clínico") : QStringLiteral("Tipo de Consulta");
    // When listing one type, the third column shows the clinician; when listing one clinician, it
    // shows the type.
    relatorio->elementAs<report::FieldText>(QStringLiteral("TerceiraColuna"))->fieldName =
        porTipo ? QStringLiteral("MEDICO") : QStringLiteral("CONSULTA");
    report::preview(*relatorio);
}

}  // namespace vitaro::patients
