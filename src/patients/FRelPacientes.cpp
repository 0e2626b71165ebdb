/*
 * Builds the patient list window: Q reads the patients through the window's own provider, the
 * single report lists them under a custom page header, and one choice picks code or name order.
 * consulta() closes Q, sets the SELECT for the order chosen at that moment and opens it, so each
 * preview reads afresh. The window is a single-instance form kept in RelPacientes, and closing it
 * hides it with its data sets left open.
 */
#include "patients/FRelPacientes.h"

#include "platform/ui/FormManager.h"
#include "platform/report/Report.h"
#include "data/Datacliente.h"

namespace vitaro::patients {

using dataset::DataSet;
using dataset::FieldType;
using report::arial;
using report::Band;
using report::SysData;

// Set by the constructor and the registry's factory; cleared only by the destructor of the window
// it points to.
TRelPacientes* RelPacientes = nullptr;

namespace {

const QString kSelectPacientes =
    QStringLiteral("SELECT CODIGO, NOME, ENDERECORESIDENCIAL, BAIRRORESIDENCIAL, NASCIMENTO FROM PACIENTES");

// Page header, on every page: date and time on the left, the title in the
// middle, the page number on the right.
Band* cabecalhoPacientes(report::Report& r, const report::PageHeader& h)
{
    const QFont legenda = arial(10, true);
    const QFont texto = arial(10);
    // The alignment flags combined as an int, as the band's add calls take them.
    const int esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    Band* cab = r.addBand(report::BandType::PageHeader, 16, QStringLiteral("PageHeaderBand1"));
    cab->addLabel({0, 1, 12, 5}, QStringLiteral("Data:"), legenda, esquerda, QStringLiteral("QRLabelData"));
    cab->addSysData({12, 1, 28, 5}, SysData::Date, {}, texto, esquerda, QStringLiteral("QRSysDataData"));
    cab->addLabel({0, 7, 12, 5}, QStringLiteral("Hora:"), legenda, esquerda, QStringLiteral("QRLabelHora"));
    cab->addSysData({12, 7, 28, 5}, SysData::Time, {}, texto, esquerda, QStringLiteral("QRSysDataHora"));
    // The title spans 45 to 145, centred in its box; the page number box ends at 176+14=190, the
    // right margin of the page.
    cab->addLabel({45, 2, 100, 8}, h.title, arial(14, true), Qt::AlignHCenter | Qt::AlignVCenter,
                  QStringLiteral("QRLabelTitulo"));
    cab->addLabel({160, 1, 16, 5}, QStringLiteral("Página:"), legenda, esquerda, QStringLiteral("QRLabelPagina"));
    cab->addSysData({176, 1, 14, 5}, SysData::PageNumber, {}, texto, esquerda, QStringLiteral("QRSysDataPagina"));
    return cab;
}

}  // namespace

TRelPacientes::TRelPacientes(QWidget* parent) : ui::ReportWindow(parent)
{
    // Only the first window takes the global; a later one leaves it pointing at the first.
    if (!RelPacientes) RelPacientes = this;
    // The provider is owned by DPSelect; Q only holds its raw pointer.
    DPSelect = data::Datacliente->criaProvider(QStringLiteral("DPSelect"));
    Q = new DataSet(this, QStringLiteral("Q"));
    Q->setProvider(DPSelect.get());
    Q->declareField({QStringLiteral("CODIGO"), FieldType::String, 20});
    Q->fieldSettings(QStringLiteral("CODIGO")).required = true;
    Q->declareField({QStringLiteral("NOME"), FieldType::String, 40});
    Q->declareField({QStringLiteral("ENDERECORESIDENCIAL"), FieldType::String, 40});
    Q->declareField({QStringLiteral("BAIRRORESIDENCIAL"), FieldType::String, 25});
    Q->declareField({QStringLiteral("NASCIMENTO"), FieldType::Date});
    // Every open of Q first passes Q to QBeforeOpen, which hands it to Datacliente->abrebanco.
    Q->beforeOpen = [this](DataSet& ds) { QBeforeOpen(ds); };

    report::PageHeader cab;
    cab.title = QStringLiteral("Relatório de Pacientes");
    ui::ReportWindowDef d;
    d.objectName = QStringLiteral("RelPacientes");
    d.caption = QStringLiteral("Relatório de Pacientes");
    d.choices = {{QStringLiteral("ordem"),
                  QStringLiteral("Ordem do Relatório"),
                  {{QStringLiteral("porCodigo"), QStringLiteral("Código do Paciente")},
                   {QStringLiteral("porNome"), QStringLiteral("Nome do Paciente")}},
                  1}};
    d.minimumWidth = 300;
    // The columns of the list, millimetres from the left margin of an A4
    // page (190 mm between the margins).
    d.reports = {{QStringLiteral("relatorio"), Q, cab,
                  {{"CODIGO", "Código", 0, 33},
                   {"NOME", "Nome", 33, 58},
                   {"ENDERECORESIDENCIAL", "Endereço", 91, 49},
                   {"BAIRRORESIDENCIAL", "Bairro", 140, 28},
                   {"NASCIMENTO", "Nascimento", 168, 22, "dd/mm/yyyy"}},
                  QStringLiteral("Total de Pacientes:"), 36, {}, cabecalhoPacientes}};
    // Hidden when closed: the rows printed last stay.
    d.closesDataSets = false;
    build(d);
    // Closing hides the window, so the order choice survives to the next opening.
    setKeepHiddenOnClose(true);
}

TRelPacientes::~TRelPacientes()
{
    // Cleared only if it points at this window, so a second window's destruction never erases the
    // first.
    if (RelPacientes == this) RelPacientes = nullptr;
}

QString TRelPacientes::selectText() const
{
    // porCodigo checked gives ORDER BY CODIGO; any other state sorts by name with the PT_BR
    // collation.
    return kSelectPacientes + (checked(QStringLiteral("porCodigo")) ? QStringLiteral(" ORDER BY CODIGO")
                                                                     : QStringLiteral(" ORDER BY NOME COLLATE PT_BR"));
}

void TRelPacientes::QBeforeOpen(DataSet& ds) { data::Datacliente->abrebanco(ds); }

report::Report* TRelPacientes::consulta()
{
    Q->close();
    Q->setCommandText(selectText());
    Q->open();
    return relatorio();
}

void registerRelPacientes()
{
    // The factory stores every window it creates in RelPacientes; OneInstance has the registry
    // reuse the one open.
    ui::FormManager::instance().registerForm(
        QStringLiteral("TRelPacientes"), [] { return RelPacientes = new TRelPacientes; }, ui::Opening::OneInstance);
}

}  // namespace vitaro::patients
