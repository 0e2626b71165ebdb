/*
 * Builds the consultations page of the patient window: a grid of the patient's consultation
 * requests on Datacliente->DSExameConsulta, the request's fields, record buttons and consultation
 * buttons. The request is edited through that shared data set; the consultation's text and
 * diagnoses live in Datacliente->TBConsultas and TBConsultaCID10, opened by request number in
 * abreConsulta and edited in the modal TConsulta. cadastrarPesquisarClick registers a consultation
 * for a request of type 0 or prints one of type 99, and alterarClick reopens an existing one, both
 * after a confirmed password. botoesConsulta keeps those buttons off while the request is edited.
 */
#include "patients/PaginaConsultas.h"

#include "platform/ui/Beep.h"
#include "patients/FCadAss.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "core/Direitos.h"
#include "patients/FConsulta.h"
#include "platform/ui/FormManager.h"
#include "core/F_Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/report/Preview.h"
#include "platform/ui/RecordButtons.h"
#include "patients/RelConsulta.h"
#include "platform/system/Text.h"
#include "data/Datacliente.h"
#include "core/FrmPassword.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::patients {

using data::Datacliente;
using dataset::DataSet;

namespace {

// The ten latest consultations, as load shows them; kTodas below is the same list without the
// limit.
const char* const kConsultasDoPaciente = "SELECT FIRST 10 * FROM EXAMESECONSULTAS WHERE (Paciente = :PACIENTE) AND "
                               "(Categoria = 'C') ORDER BY Data DESC, Hora DESC";
const char* const kTodas = "SELECT * FROM EXAMESECONSULTAS WHERE (Paciente = :PACIENTE) AND (Categoria = 'C') "
                           "ORDER BY Data DESC, Hora DESC";
const char* const kTexto = "SELECT * FROM CONSULTAS WHERE EXAMENUM = :EXAMENUM";
const char* const kDiagnosticosDaConsulta = "SELECT * FROM CONSULTACID10 WHERE NUMEROCONSULTA = :NUMEROCONSULTA ORDER BY SEQUENCIAL";
// Read into the page's own QConsultas, so printing never moves the shared TBConsultas.
const char* const kTextoImpresso = "SELECT EXAMENUM, PACIENTE, CONSULTA FROM CONSULTAS WHERE EXAMENUM = :EXAMENUM";
const char* const kSemDescricao = "A descrição do tipo de consulta não pode estar em branco";
const char* const kNaoConsta = "Não consta esta consulta !!!";
// The TIPO that registra writes after a consultation is saved; cadastrarPesquisarClick prints
// instead of registering when it finds it.
const int kRegistrada = 99;

QPushButton* botaoConsultas(QWidget* parent, const char* name, const QString& caption)
{
    return ui::makeButton(parent, QString::fromLatin1(name), caption);
}

// Closes ds, gives it the text with the request's number and opens it.
void abrePorPedido(DataSet* ds, const char* sql, const char* parametro, int pedido)
{
    // A pending edit is dropped before the data set is closed and read again.
    if (ds->isEditing()) ds->cancel();
    ds->close();
    ds->setCommandText(system::u8(sql));
    ds->paramByName(QString::fromLatin1(parametro)).setValue(pedido);
    ds->open();
}

// The name of a list's row by its code, the list left on that row; empty
// when there is no code or no such row.
QString nomeNaLista(DataSet* lista, const QVariant& codigo, const char* coluna = "NOME")
{
    // locate moves the list's current row, which is why the list is left on the found row.
    if (codigo.isNull() || !lista->isActive() || !lista->locate(QStringLiteral("CODIGO"), codigo)) return {};
    return lista->fieldByName(QString::fromLatin1(coluna))->asString();
}

}  // namespace

QString PaginaConsultas::textoConsultas() { return system::u8(kConsultasDoPaciente); }
QString PaginaConsultas::textoDiagnosticos() { return system::u8(kDiagnosticosDaConsulta); }

PaginaConsultas::PaginaConsultas(TCadAss& janela)
    : PaginaPedidos(QStringLiteral("Consultas"), QStringLiteral("paginaConsultas")), m_janela(janela)
{
    dataset::DataSource* fonte = Datacliente->DSExameConsulta;
    auto* DSTipoConsulta = new dataset::DataSource(janela.TBTipoConsulta, this);
    auto* DSCorpoClinico = new dataset::DataSource(janela.ZCorpoClinico, this);
    QConsultas = janela.criaDataSet(QStringLiteral("QConsultas"), system::u8(kTextoImpresso), true);
    QConsultasCid = janela.criaDataSet(QStringLiteral("QConsultasCid"), system::u8(kDiagnosticosDaConsulta), true);
    // The report reads QConsultas, QConsultasCid and TBExameConsulta; imprime opens the first two
    // by request number before previewing.
    m_relatorio = std::make_unique<RelConsulta>(QConsultas, QConsultasCid, Datacliente->TBExameConsulta);

    auto* v = new QVBoxLayout(this);
    listaConsultas = listaDePedidos(this, v, QStringLiteral("listaConsultas"),
                                    {QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("Descrição"),
                                     QStringLiteral("Responsável"), QStringLiteral("UNIDADE")});
    numeroConsulta = numeroDoPedido(this, v, QStringLiteral("N° da Consulta:"), QStringLiteral("numeroConsulta"));

    auto* linha = new QHBoxLayout;
    linhaConsulta.make(this, ui::RecordButtonRow::names({}, QStringLiteral("Consulta")), linha);
    cadastrarPesquisar = botaoConsultas(this, "cadastrarPesquisar", QStringLiteral("&Cadastrar / Pesquisar"));
    alterar = botaoConsultas(this, "alterar", QStringLiteral("&Alterar"));
    visualizarTodasConsultas = botaoConsultas(this, "visualizarTodasConsultas", QStringLiteral("Visualizar todos"));
    for (QPushButton* b : {cadastrarPesquisar, alterar, visualizarTodasConsultas})
        linha->addWidget(b);
    linha->addStretch();
    v->addLayout(linha);

    auto caixa = [this](const char* nome, const char* coluna, int largura) {
        return campoDoPedido(this, QString::fromLatin1(nome), QString::fromLatin1(coluna), largura);
    };
    dataConsulta = caixa("dataConsulta", "DATA", 90);
    horaConsulta = caixa("horaConsulta", "HORA", 60);
    tipoConsulta = listaDoPedido(this, QStringLiteral("tipoConsulta"), DSTipoConsulta, QStringLiteral("CODIGOCONSULTA"));
    medico = listaDoPedido(this, QStringLiteral("medico"), DSCorpoClinico, QStringLiteral("MEDICO"));
    ui::fitsAName(medico);
    idade = caixa("idade", "IDADE", 100);
    altura = caixa("altura", "ALTURA", 70);
    peso = caixa("peso", "PESO", 70);
    pressao = caixa("pressao", "PRESSAO", 100);
    glicemia = caixa("glicemia", "GLICEMIA", 70);
    auto* campos = new QGridLayout;
    int coluna = 0;
    // Labels go in row 0 and their controls in row 1, coluna++ moving each pair one column right
    // (0 to 3); the second loop fills rows 2 and 3, columns 0 to 4.
    for (auto [rotulo, controle] : {std::pair<const char*, QWidget*>{"Data", dataConsulta}, {"Hora", horaConsulta},
                                    {"Descrição (Tipo de Consulta)", tipoConsulta},
                                    {"Encaminhar para:", medico}}) {
        auto* l = new QLabel(system::u8(rotulo), this);
        l->setBuddy(controle);
        campos->addWidget(l, 0, coluna);
        campos->addWidget(controle, 1, coluna++);
    }
    coluna = 0;
    for (auto [rotulo, controle] : {std::pair<const char*, QWidget*>{"Idade", idade}, {"Altura", altura},
                                    {"Peso", peso}, {"Pressão", pressao}, {"Glicemia", glicemia}}) {
        auto* l = new QLabel(system::u8(rotulo), this);
        l->setBuddy(controle);
        campos->addWidget(l, 2, coluna);
        campos->addWidget(controle, 3, coluna++);
    }
    // Columns 2 and 3 hold the type and clinician boxes, which take the extra width, the type
    // twice as much.
    campos->setColumnStretch(2, 2);
    campos->setColumnStretch(3, 1);
    v->addLayout(campos);
    auto* agenda = new QHBoxLayout;
    pesquisarConsultasAgendadas = botaoConsultas(this, "pesquisarConsultasAgendadas", QStringLiteral("Pesquisar Consultas Agendadas"));
    agenda->addWidget(pesquisarConsultasAgendadas);
    agenda->addStretch();
    v->addLayout(agenda);

    // Novo, Grava, Cancela and Exclui follow the request's state; the
    // consultation buttons follow it and the user's right.
    m_botoes = linhaConsulta.bind(fonte, this, false);
    m_botoes->setFirstControl(dataConsulta);
    // Every state change of the request recomputes the consultation buttons.
    connect(fonte, &dataset::DataSource::stateChanged, this, [this] { botoesConsulta(); });
    linhaConsulta.onClicks(this, &PaginaConsultas::NovoConsultaClick, &PaginaConsultas::GravaConsultaClick,
                           &PaginaConsultas::CancelaConsultaClick, &PaginaConsultas::ExcluiConsultaClick);
    connect(visualizarTodasConsultas, &QPushButton::clicked, this, [this] { visualizarTodasConsultasClick(); });
    connect(cadastrarPesquisar, &QPushButton::clicked, this, [this] { cadastrarPesquisarClick(); });
    connect(alterar, &QPushButton::clicked, this, [this] { alterarClick(); });
    connect(pesquisarConsultasAgendadas, &QPushButton::clicked, this, [this] { pesquisarConsultasAgendadasClick(); });
    connect(listaConsultas, &ui::DBGrid::rowDoubleClicked, this, [this] { listaConsultasDblClick(); });
    // The page starts in the browsing look; NovoConsultaClick switches to editing.
    m_botoes->setEditingLook(false);
    botoesConsulta();
}

PaginaConsultas::~PaginaConsultas() = default;

void PaginaConsultas::load()
{
    // With no patient nothing is loaded; the lists are opened only when closed.
    if (Datacliente->TBPacientes->isEmpty()) return;
    for (DataSet* lista : {m_janela.ZCorpoClinico, m_janela.TBTipoConsulta})
        if (!lista->isActive()) lista->open();
    m_janela.carregaDoPaciente(dataSet(), textoConsultas());
}

void PaginaConsultas::windowShown() { botoesConsulta(); }

// Saving is allowed exactly when the record row's Grava button is enabled.
bool PaginaConsultas::canSaveNow() const { return linhaConsulta.grava->isEnabled(); }

void PaginaConsultas::botoesConsulta()
{
    DataSet* ds = dataSet();
    const bool editando = ds->isActive() && ds->isEditing();
    const bool pode = !editando && core::direitos::concedido(QStringLiteral("CONSULTAS"));
    cadastrarPesquisar->setEnabled(pode);
    alterar->setEnabled(pode);
    visualizarTodasConsultas->setEnabled(!editando);
}

// ----- the request --------------------------------------------------------

void PaginaConsultas::NovoConsultaClick()
{
    dataConsulta->setFocus(Qt::OtherFocusReason);
    // The buttons are switched here, before append, so they are off while the new row is edited.
    m_botoes->setEditingLook(true);
    cadastrarPesquisar->setEnabled(false);
    alterar->setEnabled(false);
    visualizarTodasConsultas->setEnabled(false);
    dataSet()->append();
}

void PaginaConsultas::GravaConsultaClick()
{
    DataSet* ds = dataSet();
    if (!ds->isActive() || !ds->isEditing()) return;
    // Stamps the request with the patient's code, the user's name and category "C" before saving.
    carimbaPedido(ds, m_janela.codigoAtual(), core::nomeUsuario(), QStringLiteral("C"));
    // The chosen type's name. A type not in the list (none chosen, or one
    // deleted since the request was booked) leaves the stored description
    // as it is: an edit never blanks it.
    const QString tipo = nomeNaLista(m_janela.TBTipoConsulta, ds->fieldByName(QStringLiteral("CODIGOCONSULTA"))->value());
    // Cut to 60 characters before storing.
    if (!tipo.isEmpty()) ds->fieldByName(QStringLiteral("DESCRICAO"))->setValue(tipo.left(60));
    // Read before post, since a successful post leaves the Insert state.
    const bool novo = ds->state() == dataset::DataSetState::Insert;
    ds->post();
    // Refused (and told): the request stays in editing as typed.
    if (ds->isEditing()) {
        botoesConsulta();
        return;
    }
    if (novo) {
        // The key comes from the database: the list is read again and
        // stays on the new request.
        const QVariant chave = ds->isEmpty() ? QVariant() : ds->fieldByName(QStringLiteral("SEQUENCIAL"))->value();
        ds->refresh();
        if (chave.isNull() || !ds->locate(QStringLiteral("SEQUENCIAL"), chave)) ds->first();
    }
    botoesConsulta();
}

void PaginaConsultas::CancelaConsultaClick()
{
    DataSet* ds = dataSet();
    // Cancelling with no edit in progress would do nothing, so only the buttons are refreshed.
    if (ds->isActive() && ds->isEditing()) ds->cancel();
    botoesConsulta();
}

// The exams page's delete: "Confirma a exclusão ?", then the request goes
// (its text and diagnoses stay).
void PaginaConsultas::ExcluiConsultaClick() { m_botoes->exclui(); }

void PaginaConsultas::visualizarTodasConsultasClick()
{
    if (Datacliente->TBPacientes->isEmpty()) return;
    // The whole list of the patient's consultations, not only the ten latest.
    m_janela.carregaDoPaciente(dataSet(), system::u8(kTodas));
}

void PaginaConsultas::listaConsultasDblClick()
{
    // A double-click acts only when the button itself could be clicked.
    if (cadastrarPesquisar->isEnabled() && cadastrarPesquisar->isVisible()) cadastrarPesquisarClick();
}

void PaginaConsultas::pesquisarConsultasAgendadasClick() { ui::FormManager::instance().open(QStringLiteral("TPesqConsultas")); }

// ----- the consultation ---------------------------------------------------

bool PaginaConsultas::abreConsulta(int pedido, bool criaTexto)
{
    DataSet* texto = Datacliente->TBConsultas;
    DataSet* diagnosticos = Datacliente->TBConsultaCID10;
    abrePorPedido(texto, kTexto, "EXAMENUM", pedido);
    abrePorPedido(diagnosticos, kDiagnosticosDaConsulta, "NUMEROCONSULTA", pedido);
    // Without criaTexto and with neither text nor diagnoses, returns false with both sets open and
    // empty; with criaTexto a missing text is appended.
    if (!criaTexto && texto->isEmpty() && diagnosticos->isEmpty()) return false;
    if (texto->isEmpty()) {
        // A new text, for this request and patient.
        texto->append();
        texto->fieldByName(QStringLiteral("EXAMENUM"))->setValue(pedido);
        // The patient window's NOME goes into PACIENTE; with no such field it is left null.
        const dataset::Field* nome = Datacliente->TBPacientes->findField(QStringLiteral("NOME"));
        texto->fieldByName(QStringLiteral("PACIENTE"))->setValue(nome ? nome->value() : QVariant());
    } else {
        texto->edit();
    }
    return true;
}

int PaginaConsultas::mostraConsulta()
{
    // QPointer becomes null if the dialog is destroyed during the modal loop, so deleteLater is
    // skipped then.
    QPointer<TConsulta> janela = new TConsulta(m_janela, &m_janela);
    const int resultado = ui::showModal(janela);
    if (janela) janela->deleteLater();
    DataSet* texto = Datacliente->TBConsultas;
    // A text still being edited after the dialog is cancelled, so unsaved changes are dropped.
    if (texto->isEditing()) texto->cancel();
    return resultado;
}

void PaginaConsultas::registra()
{
    const int pedido = valorDoPedido("SEQUENCIAL").toInt();
    abreConsulta(pedido, true);
    // Any result but OK leaves the request unchanged.
    if (mostraConsulta() != ui::MrOk) return;
    ui::messageDlg(QStringLiteral("ok"), ui::MsgKind::Information);
    DataSet* ds = dataSet();
    ds->edit();
    // Marks the request as registered, so the next Cadastrar / Pesquisar prints it.
    ds->fieldByName(QStringLiteral("TIPO"))->setValue(kRegistrada);
    ds->fieldByName(QStringLiteral("RESPONSAVEL"))->setValue(core::nomeUsuario());
    ds->post();
    // Refused (and told): nothing the user typed is in this change.
    if (ds->isEditing()) ds->cancel();
}

void PaginaConsultas::imprime()
{
    const int pedido = valorDoPedido("SEQUENCIAL").toInt();
    abrePorPedido(QConsultas, kTextoImpresso, "EXAMENUM", pedido);
    abrePorPedido(QConsultasCid, kDiagnosticosDaConsulta, "NUMEROCONSULTA", pedido);
    // The footer names the request's clinician, or nobody.
    m_relatorio->prepara(core::relatorios::clinico(m_janela.ZCorpoClinico, valorDoPedido("MEDICO")));
    report::preview(*m_relatorio->relConsulta);
}

void PaginaConsultas::cadastrarPesquisarClick()
{
    DataSet* pedidos = dataSet();
    // Acts only on a stored request with no edit in progress.
    if (!pedidos->isActive() || pedidos->isEmpty() || pedidos->isEditing()) return;
    if (!core::TFrmPassword::confirmaSenha(&m_janela)) return;
    const int tipo = valorDoPedido("TIPO").toInt();
    const bool semDescricao = valorDoPedido("DESCRICAO").toString().isEmpty();
    // Type 99 prints, type 0 with a description registers, and other types do nothing; an empty
    // description warns after either branch, so type 99 without one prints and then warns.
    if (tipo == kRegistrada) imprime();
    else if (tipo == 0 && !semDescricao) registra();
    if (semDescricao) ui::messageDlg(system::u8(kSemDescricao), ui::MsgKind::Warning);
}

void PaginaConsultas::alterarClick()
{
    DataSet* pedidos = dataSet();
    if (!pedidos->isActive() || pedidos->isEmpty() || pedidos->isEditing()) return;
    if (!core::TFrmPassword::confirmaSenha(&m_janela)) return;
    const int tipo = valorDoPedido("TIPO").toInt();
    // Only unregistered (0) and registered (99) requests have a consultation to change.
    if (tipo != 0 && tipo != kRegistrada) return;
    // Never creates a text: a request with neither text nor diagnoses only beeps and tells the
    // user.
    if (!abreConsulta(valorDoPedido("SEQUENCIAL").toInt(), false)) {
        ui::beep();
        ui::messageDlg(system::u8(kNaoConsta), ui::MsgKind::Information);
        return;
    }
    // The result is not used; mostraConsulta already cancels a text left in editing.
    mostraConsulta();
}

}  // namespace vitaro::patients
