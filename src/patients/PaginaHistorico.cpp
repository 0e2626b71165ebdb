/*
 * Builds the history page: a period bar, a grid over the window's QHistorico and a button that
 * reverses the selected exit through ProcExtornaMedicamentos. pesquisarHistoricoClick loads the
 * patient's exits with textoHistorico, notes in m_paciente whose exits they are and shows the
 * grid; masterChanged hides it again. extornarItemClick acts only while the grid shows rows of the
 * patient who is still current. It fills the procedure's parameters from the selected row and from
 * the reason the user gave, then reloads the history.
 */
#include "patients/PaginaHistorico.h"
#include "platform/system/Text.h"

#include "platform/ui/Application.h"
#include "patients/FCadAss.h"
#include "platform/system/Clock.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "core/FMotivoExclusao.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "data/Datacliente.h"
#include "platform/ui/WaitCursor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::patients {

using data::Datacliente;
using dataset::DataSet;
using dataset::FieldType;

namespace {

const char* const kConfirma = "Confirma o extorno ?";

// Every exit of the patient not reversed, from every site, newest first.
const char* const kHistorico =
    "SELECT Medicamentos.Codigo, Medicamentos.Nome, Saidademedicamentos.Sequencial, Saidademedicamentos.Data, "
    "Saidademedicamentos.Hora, Saidademedicamentos.Quantidade, Saidademedicamentos.Operador, "
    "Saidademedicamentos.Lote, Saidademedicamentos.Validade, Saidademedicamentos.Entrada, "
    "SaidadeMedicamentos.CodigoUnidade, SaidadeMedicamentos.Unidade FROM Saidademedicamentos INNER JOIN "
    "Medicamentos ON (Medicamentos.Codigo = Saidademedicamentos.Medicamento) WHERE "
    "(Saidademedicamentos.Paciente = :PACIENTE) AND (COALESCE(CANCELADA, 'N') <> 'Y') "
    "ORDER BY Saidademedicamentos.Data DESC, Saidademedicamentos.Hora DESC";

// Takes ten parameters; extornarItemClick fills all of them from the selected history row except
// MOTIVO, which comes from the reason dialog.
const char* const kExtorna =
    "EXECUTE PROCEDURE PROC_EXTORNASAIDAMEDICAMENTOS(:SEQUENCIALSAIDA, :LOTE, :MEDICAMENTO, :QUANTIDADE, :MOTIVO, "
    ":VALIDADE, :ENTRADA, :OPERACAO, :CODIGOUNIDADE, :UNIDADE)";

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// A date entry box with the dataset date mask; windowShown fills it with dd/MM/yyyy text.
ui::MaskEdit* caixaData(QWidget* parent, const char* name)
{
    auto* e = new ui::MaskEdit(dataset::masks::Date, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

}  // namespace

QString PaginaHistorico::textoHistorico() { return system::u8(kHistorico); }

PaginaHistorico::PaginaHistorico(TCadAss& janela)
    : ui::Page(QStringLiteral("Histórico"), janela.QHistorico), m_janela(janela)
{
    setObjectName(QStringLiteral("paginaHistorico"));
    // Created through the window with the reversal text; OPERACAO is declared with a large-integer
    // type and the click fills it with the exit's SEQUENCIAL.
    ProcExtornaMedicamentos = janela.criaDataSet(QStringLiteral("ProcExtornaMedicamentos"), system::u8(kExtorna), false);
    ProcExtornaMedicamentos->params().declare(QStringLiteral("OPERACAO"), FieldType::LargeInt);

    auto* v = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Histórico de Medicamentos do Paciente"), this);
    titulo->setObjectName(QStringLiteral("tituloHistorico"));
    v->addWidget(titulo);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("Período: De"), this));
    dataInicial = caixaData(this, "dataInicial");
    periodo->addWidget(dataInicial);
    periodo->addWidget(new QLabel(QStringLiteral("até"), this));
    dataFinal = caixaData(this, "dataFinal");
    periodo->addWidget(dataFinal);
    pesquisarHistorico = ui::makeButton(this, QStringLiteral("pesquisarHistorico"), QStringLiteral("&Pesquisar"));
    periodo->addWidget(pesquisarHistorico);
    periodo->addStretch();
    v->addLayout(periodo);
    listaHistorico = ui::makeGrid(this, QStringLiteral("listaHistorico"), janela.DSQHistorico,
                                  {{QStringLiteral("DATA"), QStringLiteral("Data")},
                                   {QStringLiteral("HORA"), QStringLiteral("Hora")},
                                   {QStringLiteral("NOME"), QStringLiteral("Medicamento")},
                                   {QStringLiteral("LOTE"), QStringLiteral("Lote")},
                                   {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade")},
                                   {QStringLiteral("OPERADOR"), QStringLiteral("Operador")}});
    v->addWidget(listaHistorico, 1);
    auto* baixo = new QHBoxLayout;
    rotuloUnidade = ui::makeCaption(QStringLiteral("Unidade:"), this);
    rotuloUnidade->setObjectName(QStringLiteral("rotuloUnidade"));
    // Shows the UNIDADE column of the selected history row under the grid.
    unidadeHistorico = ui::makeDataControl<ui::DBText>(this, QStringLiteral("unidadeHistorico"), janela.DSQHistorico,
                                                       QStringLiteral("UNIDADE"));
    baixo->addWidget(rotuloUnidade);
    baixo->addWidget(unidadeHistorico, 1);
    extornarItem = ui::makeButton(this, QStringLiteral("extornarItem"), QStringLiteral("Extornar o item selecionado do histórico"));
    baixo->addWidget(extornarItem);
    v->addLayout(baixo);

    connect(pesquisarHistorico, &QPushButton::clicked, this, [this] { pesquisarHistoricoClick(); });
    connect(extornarItem, &QPushButton::clicked, this, [this] { extornarItemClick(); });
    // The grid starts hidden, so nothing is listed or reversible before the first search.
    mostraLista(false);
}

void PaginaHistorico::windowShown()
{
    const QDate hoje = system::today();
    // The default period runs from 180 days before today up to today, both written as dd/MM/yyyy
    // into the mask boxes.
    dataInicial->setValue(hoje.addDays(-180).toString(kFormatoData));
    dataFinal->setValue(hoje.toString(kFormatoData));
}

void PaginaHistorico::masterChanged() { mostraLista(false); }

void PaginaHistorico::mostraLista(bool visivel)
{
    listaHistorico->setVisible(visivel);
    rotuloUnidade->setVisible(visivel);
    unidadeHistorico->setVisible(visivel);
    // The reversal button follows the grid, so no reversal can start from a hidden list.
    extornarItem->setEnabled(visivel);
}

void PaginaHistorico::pesquisarHistoricoClick()
{
    // Recorded before loading so that a later reversal can tell whether the current patient has
    // changed since this list was filled.
    m_paciente = m_janela.codigoAtual();
    m_janela.carregaDoPaciente(m_janela.QHistorico, textoHistorico());
    mostraLista(true);
}

void PaginaHistorico::extornarItemClick()
{
    // Only a row the list shows, of the patient current now.
    DataSet* historico = m_janela.QHistorico;
    // A hidden grid, a closed or empty history, or a patient switched since the search all end
    // here silently.
    if (!listaHistorico->isVisible() || !historico->isActive() || historico->isEmpty() ||
        m_paciente != m_janela.codigoAtual()) {
        return;
    }
    if (!ui::confirm(system::u8(kConfirma))) return;

    // This is the reason dialog; a false return stops here, before any parameter is set.
    if (!core::TMotivoExclusao::pedeMotivo(&m_janela)) return;

    // Reads a column of the history's current row, the one selected in the grid.
    auto valor = [historico](const char* coluna) { return historico->fieldByName(QString::fromLatin1(coluna))->value(); };
    DataSet* proc = ProcExtornaMedicamentos;
    try {
        // Declared inside the try, so the wait cursor is gone before the catch shows any error.
        ui::WaitCursor espera;
        Datacliente->emTransacao(*proc, [&] {
            proc->paramByName(QStringLiteral("SEQUENCIALSAIDA")).setValue(valor("SEQUENCIAL"));
            proc->paramByName(QStringLiteral("LOTE")).setValue(valor("LOTE"));
            proc->paramByName(QStringLiteral("MEDICAMENTO")).setValue(valor("CODIGO"));
            proc->paramByName(QStringLiteral("QUANTIDADE")).setValue(valor("QUANTIDADE"));
            // The reason captured by the dialog is read from the data module.
            proc->paramByName(QStringLiteral("MOTIVO")).setValue(Datacliente->MotivoInformado);
            proc->paramByName(QStringLiteral("VALIDADE")).setValue(valor("VALIDADE"));
            proc->paramByName(QStringLiteral("ENTRADA")).setValue(valor("ENTRADA"));
            // OPERACAO receives the same SEQUENCIAL as SEQUENCIALSAIDA, the exit being reversed.
            proc->paramByName(QStringLiteral("OPERACAO")).setValue(valor("SEQUENCIAL"));
            proc->paramByName(QStringLiteral("CODIGOUNIDADE")).setValue(valor("CODIGOUNIDADE"));
            proc->paramByName(QStringLiteral("UNIDADE")).setValue(valor("UNIDADE"));
            proc->execute();
        });
    } catch (...) {
        // Any exception from the transaction or the procedure is reported here, and execution goes
        // on to the cleanup below.
        ui::showCurrentException();
    }
    // Cleared on success and on failure alike, once the procedure has run or failed.
    Datacliente->MotivoInformado.clear();
    // Reloaded in every case: a reversal that failed still shows its exit.
    historico->close();
    historico->open();
}

}  // namespace vitaro::patients
