/*
 * Builds the "Consultas" page of the patients window over the shared consultations dataset. The
 * constructor lays out a grid on Datacliente->DSExameConsulta with two buttons under it. load
 * opens the window's staff and consultation-type tables and then loads the current patient's
 * newest consultations. windowShown enables both buttons only when the user holds the CONSULTAS
 * right.
 */
#include "PaginasCuidado.h"
#include "Text.h"

#include "Cadastro.h"
#include "Clock.h"
#include "DBGrid.h"
#include "DataControls.h"
#include "DataSet.h"
#include "Direitos.h"
#include "Masks.h"
#include "Modal.h"
#include "UDatacliente.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::patients {

using core::Datacliente;
using data::DataSet;

namespace {

// The texts of the pages' lists for the current patient (:PACIENTE).
const char* const kConsultas = "SELECT FIRST 10 * FROM EXAMESECONSULTAS WHERE (Paciente = :PACIENTE) AND "
                               "(Categoria = 'C') ORDER BY Data DESC, Hora DESC";

QPushButton* botao(QWidget* parent, const char* name, const QString& caption, int modalResult = ui::MrNone)
{
    return ui::makeButton(parent, QString::fromLatin1(name), caption, modalResult);
}

// The columns are given as pairs, and in each pair the first string is the field and the second is
// its heading, as the constructor's call shows.
ui::DBGrid* lista(QWidget* parent, const char* name, data::DataSource* fonte, const QVector<ui::GridColumn>& colunas)
{
    auto* g = new ui::DBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSource(fonte);
    g->setColumns(colunas);
    return g;
}

// A row of buttons under a page's list.
void linhaDeBotoes(QVBoxLayout* v, std::initializer_list<QPushButton*> botoes)
{
    auto* h = new QHBoxLayout;
    for (QPushButton* b : botoes) h->addWidget(b);
    // The trailing stretch keeps the buttons packed at the left of the row instead of spread
    // across it.
    h->addStretch();
    v->addLayout(h);
}

// The logged-in user's right: only an exact "Y" allows.
bool direito(const char* flag) { return core::direitos::concedido(QString::fromLatin1(flag)); }

// This is true when the patients table has no rows; load then returns before opening anything.
bool listaVazia() { return Datacliente->TBPacientes->isEmpty(); }

void abreSeFechado(DataSet* ds)
{
    // Opening only a closed dataset leaves an already open one as it is, without reopening it.
    if (!ds->isActive()) ds->open();
}

}  // namespace

// ----- "Consultas": its dataset is shared with "Exames"; the page left is asked about

PaginaConsultas::PaginaConsultas(TCadAss& janela)
    : ui::Page(QStringLiteral("Consultas"), Datacliente->TBExameConsulta), m_janela(janela)
{
    setObjectName(QStringLiteral("TabPage4"));
    askOnLeave = askOnClose = ui::PageAsk::WhenShown;
    askOnSearch = ui::PageAsk::Always;
    closeOnMasterChange = closeOnClose = true;
    auto* v = new QVBoxLayout(this);
    DBGrid5 = lista(this, "DBGrid5", Datacliente->DSExameConsulta,
                    {{QStringLiteral("DATA"), QStringLiteral("DATA")},
                     {QStringLiteral("HORA"), QStringLiteral("HORA")},
                     {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
                     {QStringLiteral("RESPONSAVEL"), QStringLiteral("Responsável")},
                     {QStringLiteral("UNIDADE"), QStringLiteral("UNIDADE")}});
    v->addWidget(DBGrid5);
    BitBtn16 = botao(this, "BitBtn16", QStringLiteral("&Cadastrar / Pesquisar"));
    BitBtn17 = botao(this, "BitBtn17", QStringLiteral("&Alterar"));
    linhaDeBotoes(v, {BitBtn16, BitBtn17});
}

void PaginaConsultas::load()
{
    if (listaVazia()) return;
    // The clinical staff and consultation types are made open before the page's own list is
    // loaded.
    abreSeFechado(m_janela.ZCorpoClinico);
    abreSeFechado(m_janela.TBTipoConsulta);
    // kConsultas binds :PACIENTE, and its FIRST 10 together with ORDER BY Data DESC, Hora DESC
    // keeps the ten newest consultations, with the latest first.
    m_janela.carregaDoPaciente(dataSet(), u8(kConsultas));
}

void PaginaConsultas::windowShown()
{
    // A single right governs both buttons, and it is read again on every show.
    const bool pode = direito("CONSULTAS");
    BitBtn16->setEnabled(pode);
    BitBtn17->setEnabled(pode);
}

}  // namespace vitaro::patients
