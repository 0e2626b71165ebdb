/*
 * Builds a report window with three reports over agreement bookings. The first gives the counts
 * and values of each service of one agreement in a period; the second, the patients of one service
 * of an agreement; the third, the services booked for one patient. The 'tipo' radio choice swaps,
 * in one stacked place, between the agreement options and a patient search, and Enter anywhere in
 * the window runs that search into TBPacientes. Picking an agreement reloads its services into
 * TBExames. consulta reads the period, picks one of three queries by the radio buttons, binds the
 * lists' current rows as parameters, opens the query and returns the matching report with its
 * selection line set.
 */
#include "patients/FRelConvenio.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Keys.h"
#include "core/Relatorios.h"
#include "platform/report/Report.h"
#include "platform/ui/SearchFrame.h"
#include "platform/dataset/TextSearch.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vitaro::patients {

using dataset::DataSet;
using dataset::FieldType;
using report::Band;

namespace {

// Every value is bound; the search text as wide as its box.
constexpr int kTamanhoBuscaConvenio = 255;
// The services of the agreement bound to :CONVENIO. While that parameter is null, no row matches,
// so the list opens empty until an agreement is picked.
const QString kExames = QStringLiteral(
    "SELECT ESTABELECIMENTO, EXAMECONSULTA, DESCRICAO FROM EXAMECONSULTACONVENIOS WHERE ESTABELECIMENTO = :CONVENIO "
    "ORDER BY DESCRICAO COLLATE PT_BR");
// The code as typed begins the patient's code; the name anywhere in the
// patient's name, whatever its accents and case.
const QString kPacientes =
    QStringLiteral("SELECT CODIGO, NOME FROM PACIENTES WHERE CAST(CODIGO AS VARCHAR(40)) STARTING WITH "
                   "CAST(:NOME AS VARCHAR(255)) OR ") +
    dataset::sqlContains(QStringLiteral("NOME"), QStringLiteral("NOME"), kTamanhoBuscaConvenio);
// For each service of the agreement in the period, this gives the number of bookings, the
// service's value (0 when it has none) and their product. For example, 4 bookings at 12.50 give
// VALORTOTAL 50.00. Rows are grouped by the first and third select items.
const QString kNumeroExames = QStringLiteral(
    "SELECT P.EXAMECONSULTA, COUNT(P.CODIGOEXAMECONSULTA) QUANTIDADEEXAMES, COALESCE(E.VALOR, 0) VALOREXAME, "
    "COUNT(P.CODIGOEXAMECONSULTA) * COALESCE(E.VALOR, 0) VALORTOTAL FROM PACIENTESCONVENIO P LEFT JOIN "
    "EXAMECONSULTACONVENIOS E ON (P.CODIGOEXAMECONSULTA = E.EXAMECONSULTA) WHERE (P.CODIGOCONVENIO = :CONVENIO) AND "
    "(P.DATA BETWEEN :DATAINICIAL AND :DATAFINAL) GROUP BY 1, 3");
// The patients of one service of one agreement in the period, ordered by date and time. A booking
// with no matching patient row shows 'Não Consta'.
const QString kExamePaciente = QStringLiteral(
    "SELECT PC.DATA, PC.HORA, PC.NOMECONVENIO, PC.EXAMECONSULTA, COALESCE(P.NOME, 'Não Consta') PACIENTE FROM "
    "PACIENTESCONVENIO PC LEFT JOIN PACIENTES P ON (PC.PACIENTE = P.CODIGO) WHERE (PC.DATA BETWEEN :DATAINICIAL AND "
    ":DATAFINAL) AND (PC.CODIGOCONVENIO = :CONVENIO) AND (PC.CODIGOEXAMECONSULTA = :EXAME) ORDER BY PC.DATA, PC.HORA");
// The bookings of one patient in the period, across all agreements. consulta binds :PACIENTE as
// text.
const QString kPacienteExame = QStringLiteral(
    "SELECT PC.DATA, PC.HORA, PC.NOMECONVENIO, PC.EXAMECONSULTA, COALESCE(P.NOME, 'Não Consta') PACIENTE FROM "
    "PACIENTESCONVENIO PC LEFT JOIN PACIENTES P ON (PC.PACIENTE = P.CODIGO) WHERE (PC.DATA BETWEEN :DATAINICIAL AND "
    ":DATAFINAL) AND (PC.PACIENTE = :PACIENTE) ORDER BY PC.DATA, PC.HORA");

// The current row's value of a column (NULL when closed or empty).
QVariant atualConvenio(DataSet* ds, const char* coluna)
{
    // This guard keeps fieldByName from being read on a dataset with no current row.
    if (!ds->isActive() || ds->isEmpty()) return {};
    return ds->fieldByName(QString::fromLatin1(coluna))->value();
}

void tipos(DataSet* ds, std::initializer_list<std::pair<const char*, FieldType>> params)
{
    // Declares each named parameter on the dataset with its type, in the order given.
    for (const auto& [nome, tipo] : params) ds->params().declare(QString::fromLatin1(nome), tipo);
}

// The common page header with the selection's line under the period: its
// caption and the selection (Selecao, set at each printing).
std::function<Band*(report::Report&, const report::PageHeader&)> comSelecao(const QString& rotulo)
{
    return [rotulo](report::Report& r, const report::PageHeader& cab) {
        Band* banda = core::relatorios::cabecalho(r, cab);
        const double y = banda->height;
        // The caption covers 0-55 and the selection text 55-190, on one row at the header's
        // previous height. The band then grows by 7 to hold them.
        banda->addLabel({0, y, 55, 5}, rotulo, report::arial(10, true), Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("RotuloSelecao"));
        banda->addLabel({55, y, 135, 5}, QString(), report::arial(10), Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("Selecao"));
        banda->height = y + 7;
        return banda;
    };
}

report::PageHeader titulado(const QString& titulo)
{
    // Only the title is set; the rest of the header keeps PageHeader's defaults.
    report::PageHeader cab;
    cab.title = titulo;
    return cab;
}

}  // namespace

TRelConvenio::TRelConvenio(QWidget* parent) : ui::ReportWindow(parent), m_dados(this)
{
    // Every dataset opens through the data module, as every window's.
    TBConvenios = m_dados.lista(QStringLiteral("TBConvenios"), core::Lista::Convenios);
    TBExames = m_dados.dataset(QStringLiteral("TBExames"), kExames);
    TBPacientes = m_dados.dataset(QStringLiteral("TBPacientes"), kPacientes);
    QNumeroExames = m_dados.dataset(QStringLiteral("QNumeroExames"), kNumeroExames);
    QExamePaciente = m_dados.dataset(QStringLiteral("QExamePaciente"), kExamePaciente);
    QPacienteExame = m_dados.dataset(QStringLiteral("QPacienteExame"), kPacienteExame);
    // PACIENTE is declared as a string, so consulta binds the patient code as its text.
    tipos(TBExames, {{"CONVENIO", FieldType::Integer}});
    tipos(TBPacientes, {{"NOME", FieldType::String}});
    tipos(QNumeroExames, {{"CONVENIO", FieldType::Integer}, {"DATAINICIAL", FieldType::Date}, {"DATAFINAL", FieldType::Date}});
    tipos(QExamePaciente, {{"CONVENIO", FieldType::Integer}, {"EXAME", FieldType::Integer},
                           {"DATAINICIAL", FieldType::Date}, {"DATAFINAL", FieldType::Date}});
    tipos(QPacienteExame, {{"PACIENTE", FieldType::String}, {"DATAINICIAL", FieldType::Date}, {"DATAFINAL", FieldType::Date}});

    ui::ReportWindowDef d;
    d.objectName = QStringLiteral("RelConvenio");
    d.caption = QStringLiteral("Relatório de Convênios");
    d.period.title = QStringLiteral("Período de Apuração");
    // One choice group with two options; the first, at index 0, is checked at start.
    d.choices = {{QStringLiteral("tipo"),
                  QStringLiteral("Tipo de Relatório"),
                  {{QStringLiteral("porConvenio"), QStringLiteral("Relatório por Convênio")},
                   {QStringLiteral("porPaciente"), QStringLiteral("Relatório por Paciente")}},
                  0,
                  true}};
    d.printCaption = QStringLiteral("Imprimir");
    d.fixedSize = false;
    const auto cabecalho = core::relatorios::cabecalho;
    // The three reports are reached later through relatorio with PorConvenio, PacientesDoExame or
    // PorPaciente. Columns are given by left edge and width; in the first report, for example,
    // 0+95, 95+27, 122+34 and 156+34 end at 190. The first report uses the plain common header,
    // and the other two add the selection line with their own caption.
    d.reports = {{QStringLiteral("porConvenio"), QNumeroExames,
                  titulado(QStringLiteral("Relatório de Exames / Consultas por Convênio")),
                  {{"EXAMECONSULTA", "Descrição", 0, 95},
                   {"QUANTIDADEEXAMES", "Quantidade", 95, 27, "", Qt::AlignRight},
                   {"VALOREXAME", "Valor do Exame", 122, 34, "0.00", Qt::AlignRight},
                   {"VALORTOTAL", "Valor Total", 156, 34, "0.00", Qt::AlignRight}},
                  {}, 50, {}, cabecalho},
                 {QStringLiteral("pacientesDoExame"), QExamePaciente,
                  titulado(QStringLiteral("Relatório de Pacientes por Exames/Consultas")),
                  {{"DATA", "Data", 0, 25, "dd/mm/yyyy"}, {"HORA", "Hora", 25, 15, "hh:mm"}, {"PACIENTE", "Paciente", 40, 100}},
                  QStringLiteral("Total de Pacientes:"), 40, {}, comSelecao(QStringLiteral("Convênio/Exame ou Consulta:"))},
                 {QStringLiteral("porPaciente"), QPacienteExame,
                  titulado(QStringLiteral("Relatório de Exames/Consultas por Paciente")),
                  {{"DATA", "Data", 0, 25, "dd/mm/yyyy"},
                   {"HORA", "Hora", 25, 15, "hh:mm"},
                   {"NOMECONVENIO", "Convênio", 40, 60},
                   {"EXAMECONSULTA", "Exame/Consulta", 100, 90}},
                  QStringLiteral("Total de Pacientes:"), 40, {}, comSelecao(QStringLiteral("Paciente:"))}};
    build(d);
    // The options come from the choice group that build(d) creates, so they can only be fetched
    // after it.
    porConvenio = option(QStringLiteral("porConvenio"));
    porPaciente = option(QStringLiteral("porPaciente"));

    // The count of the services booked: the sum of their bookings.
    Band* resumo = relatorio(PorConvenio)->addBand(report::BandType::Summary, 9, QStringLiteral("SummaryBand1"));
    const int esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    resumo->addLabel({0, 3, 60, 5}, QStringLiteral("Exames / Consultas realizados:"), report::arial(10, true), esquerda,
                     QStringLiteral("QRLabelTotal"));
    resumo->addSum({60, 3, 30, 5}, QNumeroExames, QStringLiteral("QUANTIDADEEXAMES"), {}, report::arial(10), esquerda,
                   QStringLiteral("QRExprTotal"));

    // The agreement options and the patient search share one place.
    auto* lugar = m_lugar = new QStackedLayout;
    // The agreement and service pickers are page 0 of the stack, and the patient search is page 1;
    // tipoClick switches between them.
    opcoesConvenio = new QGroupBox(this);
    opcoesConvenio->setObjectName(QStringLiteral("opcoesConvenio"));
    auto* g3 = new QGridLayout(opcoesConvenio);
    // Each picker lists its dataset's rows, keeps the key column as its value and shows the name
    // column. The data source is parented to the window.
    auto lookup = [this](const char* nome, DataSet* lista, const char* chave, const char* mostrado) {
        auto* c = new ui::DBLookupComboBox(opcoesConvenio);
        c->setObjectName(QString::fromLatin1(nome));
        c->setListSource(new dataset::DataSource(lista, this));
        c->setKeyField(QString::fromLatin1(chave));
        c->setListField(QString::fromLatin1(mostrado));
        c->setMinimumWidth(300);
        return c;
    };
    auto* rotulo = new QLabel(QStringLiteral("Convênio"), opcoesConvenio);
    convenio = lookup("convenio", TBConvenios, "CODIGO", "NOME");
    rotulo->setBuddy(convenio);
    exame = lookup("exame", TBExames, "EXAMECONSULTA", "DESCRICAO");
    // The service picker is usable only with 'Relacionar somente o exame' checked, and exameClick
    // keeps it that way.
    exame->setEnabled(false);
    todosExames = new QRadioButton(QStringLiteral("Relacionar todos os exames"), opcoesConvenio);
    todosExames->setObjectName(QStringLiteral("todosExames"));
    todosExames->setChecked(true);
    somenteExame = new QRadioButton(QStringLiteral("Relacionar somente o exame"), opcoesConvenio);
    somenteExame->setObjectName(QStringLiteral("somenteExame"));
    g3->addWidget(rotulo, 0, 0);
    g3->addWidget(convenio, 0, 1);
    g3->addWidget(todosExames, 1, 0, 1, 2);
    g3->addWidget(somenteExame, 2, 0);
    g3->addWidget(exame, 2, 1);
    lugar->addWidget(opcoesConvenio);

    pesquisaPaciente = new QGroupBox(this);
    pesquisaPaciente->setObjectName(QStringLiteral("pesquisaPaciente"));
    auto* g4 = new QVBoxLayout(pesquisaPaciente);
    auto* dica = new QLabel(QStringLiteral("Digite o código ou nome do paciente e tecle ENTER"), pesquisaPaciente);
    dica->setObjectName(QStringLiteral("dica"));
    pesquisaNome = new QLineEdit(pesquisaPaciente);
    pesquisaNome->setObjectName(QStringLiteral("pesquisaNome"));
    // The box accepts as many characters as the query's search text holds.
    pesquisaNome->setMaxLength(kTamanhoBuscaConvenio);
    pacientes = ui::makeGrid(pesquisaPaciente, QStringLiteral("pacientes"), new dataset::DataSource(TBPacientes, this),
                             {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 130},
                              {QStringLiteral("NOME"), QStringLiteral("Nome"), 300}});
    pacientes->setMinimumHeight(140);
    g4->addWidget(dica);
    g4->addWidget(pesquisaNome);
    g4->addWidget(pacientes);
    lugar->addWidget(pesquisaPaciente);
    column()->addLayout(lugar);

    // Both report-type buttons swap the page, and picking an agreement refreshes its services.
    for (QRadioButton* r : {porConvenio, porPaciente}) connect(r, &QRadioButton::clicked, this, &TRelConvenio::tipoClick);
    for (QRadioButton* r : {todosExames, somenteExame})
        connect(r, &QRadioButton::clicked, this, &TRelConvenio::exameClick);
    connect(convenio, &ui::DBLookupComboBox::picked, this, &TRelConvenio::convenioClick);
    // The window sees every key first: Enter anywhere searches the patients.
    m_teclas = new ui::WindowKeys(this);
    m_teclas->onEnter = [this] {
        FormKeyPress();
        return true;
    };
    onClose = [this] {
        // Only the three lists are closed here; consulta closes and reopens the report queries at
        // each use.
        for (DataSet* ds : {TBConvenios, TBExames, TBPacientes}) ds->close();
    };

    TBPacientes->open();  // no search yet: empty
    TBConvenios->open();
    TBExames->open();  // no agreement picked yet: empty
    // Shows the page for the type checked at start, before finish.
    tipoClick();
    finish();
}

TRelConvenio::~TRelConvenio() = default;

void TRelConvenio::tipoClick()
{
    const bool doConvenio = porConvenio->isChecked();
    // The agreement options are shown for the agreement report; otherwise the search page is
    // shown, and its box takes focus so a name can be typed at once.
    m_lugar->setCurrentWidget(doConvenio ? opcoesConvenio : pesquisaPaciente);
    if (!doConvenio) pesquisaNome->setFocus(Qt::OtherFocusReason);
}

void TRelConvenio::exameClick() { exame->setEnabled(somenteExame->isChecked()); }

void TRelConvenio::convenioClick()
{
    // The list is closed, bound to the current agreement's CODIGO and reopened. With no agreement
    // row the parameter is null, and the list comes back empty.
    TBExames->close();
    TBExames->paramByName(QStringLiteral("CONVENIO")).setValue(atualConvenio(TBConvenios, "CODIGO"));
    TBExames->open();
}

void TRelConvenio::FormKeyPress()
{
    if (!ui::acceptSearchText(pesquisaNome)) return;  // the patients listed stay
    // The search text is bound as typed. The query matches it as the start of a code, or anywhere
    // in a name.
    TBPacientes->close();
    TBPacientes->paramByName(QStringLiteral("NOME")).setValue(pesquisaNome->text());
    TBPacientes->open();
}

report::Report* TRelConvenio::consulta()
{
    const dataset::Period p = period();  // a box without a date, or reversed: told, nothing previewed
    // Each report query is closed before its dates are bound, so the new values apply at the open
    // that follows.
    auto periodoEm = [&](DataSet* ds) {
        ds->close();
        ds->paramByName(QStringLiteral("DATAINICIAL")).setValue(p.from);
        ds->paramByName(QStringLiteral("DATAFINAL")).setValue(p.to);
    };

    // Not by agreement means by patient: the current row of the patients grid selects the
    // bookings. With no row the code is null, and no booking matches.
    if (!porConvenio->isChecked()) {
        periodoEm(QPacienteExame);
        const QVariant codigo = atualConvenio(TBPacientes, "CODIGO");
        // The code is passed as text to match the string parameter, and a null code stays null
        // instead of becoming an empty string.
        QPacienteExame->paramByName(QStringLiteral("PACIENTE")).setValue(codigo.isNull() ? QVariant() : QVariant(codigo.toString()));
        QPacienteExame->open();
        relatorio(PorPaciente)->elementAs<report::Label>(QStringLiteral("Selecao"))->text =
            atualConvenio(TBPacientes, "NOME").toString();
        return relatorio(PorPaciente);
    }
    const QVariant codigoConvenio = atualConvenio(TBConvenios, "CODIGO");
    // By agreement, all services: this uses the counts report, which has no selection line.
    if (todosExames->isChecked()) {
        periodoEm(QNumeroExames);
        QNumeroExames->paramByName(QStringLiteral("CONVENIO")).setValue(codigoConvenio);
        QNumeroExames->open();
        return relatorio(PorConvenio);
    }
    // By agreement, one service: the current codes of the agreement and the service are both
    // bound. The selection line shows the two pickers' texts joined by '/'.
    periodoEm(QExamePaciente);
    QExamePaciente->paramByName(QStringLiteral("CONVENIO")).setValue(codigoConvenio);
    QExamePaciente->paramByName(QStringLiteral("EXAME")).setValue(atualConvenio(TBExames, "EXAMECONSULTA"));
    QExamePaciente->open();
    relatorio(PacientesDoExame)->elementAs<report::Label>(QStringLiteral("Selecao"))->text =
        convenio->text() + QLatin1Char('/') + exame->text();
    return relatorio(PacientesDoExame);
}

}  // namespace vitaro::patients
