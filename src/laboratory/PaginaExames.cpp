/*
 * Fills the patients window's page "Exames". It shows the patient's exam requests (category E,
 * newest first) in a grid over Datacliente->DSExameConsulta, with the request's boxes, its record
 * buttons and two buttons that reach the result. The record buttons follow the request's state;
 * the result buttons are enabled only while no request is being edited and the user holds the
 * right EXAMES. A request's result is previewed when its TIPO names a kind; otherwise it opens in
 * the entry window matching its description, filtered to EXAMENUM equal to the request's
 * SEQUENCIAL. Each result action first asks for the password.
 */
#include "laboratory/PaginaExames.h"

#include "platform/ui/Beep.h"
#include "patients/FCadAss.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "core/Direitos.h"
#include "platform/ui/FormManager.h"
#include "core/F_Menu.h"
#include "laboratory/Laboratorio.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Questions.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordButtons.h"
#include "data/Datacliente.h"
#include "core/FrmPassword.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::laboratory {

using data::Datacliente;
using dataset::DataSet;
using dataset::FieldType;

namespace {

const char* const kExames =
    "SELECT * FROM EXAMESECONSULTAS WHERE (Paciente = :PACIENTE) AND (Categoria = 'E') ORDER BY Data DESC, Hora DESC";
const char* const kSemResultado = "Não consta o resultado do item selecionado !!!";
const char* const kResultadoAusente = "Não consta este resultado !!!";

QString texto(const char* s) { return QString::fromUtf8(s); }

QPushButton* botao(QWidget* parent, const char* name, const QString& caption, int modalResult = ui::MrNone)
{
    return ui::makeButton(parent, QString::fromLatin1(name), caption, modalResult);
}

QLabel* rotulo(QWidget* parent, const QString& caption, QWidget* buddy)
{
    auto* l = new QLabel(caption, parent);
    l->setBuddy(buddy);
    return l;
}

}  // namespace

QString PaginaExames::textoExames() { return texto(kExames); }

PaginaExames::PaginaExames(patients::TCadAss& janela)
    : patients::PaginaPedidos(QStringLiteral("Exames"), QStringLiteral("paginaExames")), m_janela(janela)
{
    dataset::DataSource* fonte = Datacliente->DSExameConsulta;
    // A source of its own over the patients window's clinicians, shared by the two lookups below.
    DSCorpoClinico = new dataset::DataSource(janela.ZCorpoClinico, this);
    DSCorpoClinico->setObjectName(QStringLiteral("DSCorpoClinico"));

    auto* v = new QVBoxLayout(this);
    listaExames = patients::listaDePedidos(
        this, v, QStringLiteral("listaExames"),
        {QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Descrição"), QStringLiteral("Responsável"),
         QStringLiteral("Unidade")});
    listaExames->setBoldBlueTitles(true);
    numeroExame = patients::numeroDoPedido(this, v, QStringLiteral("N° do Exame:"), QStringLiteral("numeroExame"));

    auto* linha = new QHBoxLayout;
    linhaExame.make(this, ui::RecordButtonRow::names({}, QStringLiteral("Exame")), linha);
    cadastrarPesquisarExame = botao(this, "cadastrarPesquisarExame", QStringLiteral("&Cadastrar / Pesquisar"), ui::MrOk);
    alterarExame = botao(this, "alterarExame", QStringLiteral("&Alterar"));
    for (QPushButton* b : {cadastrarPesquisarExame, alterarExame}) linha->addWidget(b);
    linha->addStretch();
    v->addLayout(linha);

    auto* campos = new QGridLayout;
    dataEntrega = patients::campoDoPedido(this, QStringLiteral("dataEntrega"), QStringLiteral("DATA"), 90);
    horaEntrega = patients::campoDoPedido(this, QStringLiteral("horaEntrega"), QStringLiteral("HORA"), 60);
    descricao = new ui::DBComboBox(this);
    descricao->setObjectName(QStringLiteral("descricao"));
    // Each item equals a kind's description in tiposExame(), which tipoPorDescricao needs in order
    // to find the entry window; any other text opens nothing.
    descricao->setItems({QStringLiteral("Bioquímica"), QStringLiteral("EAS - Elementos Anormais e Sedimentoscopia"),
                           QStringLiteral("Hematologia"), QStringLiteral("Microbiologia"),
                           QStringLiteral("Parasitológico")});
    descricao->setDataSource(fonte);
    descricao->setDataField(QStringLiteral("DESCRICAO"));
    medico = patients::listaDoPedido(this, QStringLiteral("medico"), DSCorpoClinico, QStringLiteral("MEDICO"));
    // Who asked for the exam is stored by name.
    requeridoPor = patients::listaDoPedido(this, QStringLiteral("requeridoPor"), DSCorpoClinico,
                                           QStringLiteral("REQUERIDOPOR"), QStringLiteral("NOME"));
    ui::fitsAName(medico);
    ui::fitsAName(requeridoPor);
    campos->addWidget(rotulo(this, QStringLiteral("Data (Entrega)"), dataEntrega), 0, 0);
    campos->addWidget(rotulo(this, QStringLiteral("Hora (Entrega)"), horaEntrega), 0, 1);
    campos->addWidget(rotulo(this, QStringLiteral("Descrição do Exame"), descricao), 0, 2);
    campos->addWidget(rotulo(this, QStringLiteral("Encaminhar para:"), medico), 0, 3);
    campos->addWidget(rotulo(this, QStringLiteral("Requerido por:"), requeridoPor), 0, 4);
    campos->addWidget(dataEntrega, 1, 0);
    campos->addWidget(horaEntrega, 1, 1);
    campos->addWidget(descricao, 1, 2);
    campos->addWidget(medico, 1, 3);
    campos->addWidget(requeridoPor, 1, 4);
    // The description column gets twice the spare width of each clinician column.
    campos->setColumnStretch(2, 2);
    campos->setColumnStretch(3, 1);
    campos->setColumnStretch(4, 1);
    v->addLayout(campos);

    // Novo, Grava, Cancela and Exclui follow the request's state; the
    // result buttons follow it and the user's right.
    m_botoes = linhaExame.bind(fonte, this, false);
    m_botoes->setFirstControl(dataEntrega);
    // Rechecks the result buttons on every state change of the request, including the changes the
    // record buttons cause.
    connect(fonte, &dataset::DataSource::stateChanged, this, [this] { botoesResultado(); });
    linhaExame.onClicks(this, &PaginaExames::NovoExameClick, &PaginaExames::GravaExameClick,
                        &PaginaExames::CancelaExameClick, &PaginaExames::ExcluiExameClick);
    connect(cadastrarPesquisarExame, &QPushButton::clicked, this, [this] { cadastrarPesquisarExameClick(); });
    connect(alterarExame, &QPushButton::clicked, this, [this] { alterarExameClick(); });
    connect(listaExames, &ui::DBGrid::rowDoubleClicked, this, [this] { listaExamesDblClick(); });
    // Starts in the browsing look, with the result buttons set for the current state.
    m_botoes->setEditingLook(false);
    botoesResultado();
}

void PaginaExames::load()
{
    // Without a patient nothing is loaded. The clinicians are opened first so the lookups can show
    // names for the loaded requests.
    if (Datacliente->TBPacientes->isEmpty()) return;
    if (!m_janela.ZCorpoClinico->isActive()) m_janela.ZCorpoClinico->open();
    m_janela.carregaDoPaciente(dataSet(), textoExames());
}

void PaginaExames::windowShown() { botoesResultado(); }

// Follows the record row's Grava button rather than the dataset's state.
bool PaginaExames::canSaveNow() const { return linhaExame.grava->isEnabled(); }

void PaginaExames::botoesResultado()
{
    DataSet* ds = dataSet();
    const bool editando = ds->isActive() && ds->isEditing();
    // Example: while a request is being typed, both result buttons are off even for a user with
    // EXAMES; after post or cancel they come back only if that right is granted.
    const bool pode = !editando && core::direitos::concedido(QStringLiteral("EXAMES"));
    cadastrarPesquisarExame->setEnabled(pode);
    alterarExame->setEnabled(pode);
}

// ----- the request --------------------------------------------------------

void PaginaExames::NovoExameClick()
{
    // Focus and look are set before append. The state change that append causes then runs
    // botoesResultado, which keeps the result buttons off.
    dataEntrega->setFocus(Qt::OtherFocusReason);
    m_botoes->setEditingLook(true);
    cadastrarPesquisarExame->setEnabled(false);
    alterarExame->setEnabled(false);
    dataSet()->append();
}

void PaginaExames::GravaExameClick()
{
    DataSet* ds = dataSet();
    if (!ds->isActive() || !ds->isEditing()) return;
    DataSet* usuario = Datacliente->TBFuncionarios;
    // The current staff row's NOME, or null when the staff table is closed, empty or has no NOME
    // field.
    const dataset::Field* nome = usuario->isActive() && !usuario->isEmpty() ? usuario->findField(QStringLiteral("NOME")) : nullptr;
    // Stamps the request with the patient's code, that name and category E before posting, so the
    // request matches the page's query.
    patients::carimbaPedido(ds, m_janela.codigoAtual(), nome ? nome->value() : QVariant(), QStringLiteral("E"));
    // Taken before post, because post ends the insert.
    const bool novo = ds->state() == dataset::DataSetState::Insert;
    ds->post();
    // Refused (and told): the request stays in editing as typed.
    if (novo && !ds->isEditing()) {
        // The key comes from the database; the newest request comes first.
        ds->refresh();
        ds->first();
    }
    botoesResultado();
}

void PaginaExames::CancelaExameClick()
{
    DataSet* ds = dataSet();
    if (ds->isActive() && ds->isEditing()) ds->cancel();
    botoesResultado();
}

void PaginaExames::ExcluiExameClick()
{
    // Only an explicit No keeps the request; any other answer deletes the current one.
    if (ui::messageDlg(texto(ui::kConfirmaExclusao), ui::MsgKind::Confirmation, ui::MbYes | ui::MbNo) == ui::MbNo) return;
    dataSet()->deleteRecord();
}

void PaginaExames::listaExamesDblClick()
{
    // Clicking the button rather than calling its handler keeps the button's checks on rights and
    // editing: a disabled or hidden button ignores the double-click.
    if (cadastrarPesquisarExame->isEnabled() && cadastrarPesquisarExame->isVisible()) cadastrarPesquisarExame->click();
}

// ----- the result ---------------------------------------------------------

bool PaginaExames::abreResultado(const TipoExame& tipo, int exame)
{
    // Any pending insert or edit of that kind's dataset is dropped before the dataset is closed
    // and reopened on this request. Returns true when the request already has a result row. The
    // table name comes from tiposExame() and never from user text.
    DataSet* ds = tipo.dataSet();
    if (ds->isActive() && ds->isEditing()) ds->cancel();
    ds->close();
    ds->setCommandText(QStringLiteral("SELECT * FROM %1 WHERE EXAMENUM = :EXAMENUM").arg(tipo.tabela));
    ds->paramByName(QStringLiteral("EXAMENUM")).setValue(exame);
    ds->open();
    return !ds->isEmpty();
}

void PaginaExames::mostraJanela(const TipoExame& tipo)
{
    // Once open returns, whatever the window left in insert or edit is dropped, so the kind's
    // dataset is not left pending.
    ui::FormManager::instance().open(tipo.janela);
    DataSet* ds = tipo.dataSet();
    if (ds->isActive() && ds->isEditing()) ds->cancel();
}

void PaginaExames::cadastrarPesquisarExameClick()
{
    DataSet* pedidos = dataSet();
    if (!pedidos->isActive() || pedidos->isEmpty()) return;
    // The clinician who receives the result, for the report's footer.
    const QVariant medicoDoPedido = patients::valorDoPedido("MEDICO");
    DataSet* clinicos = m_janela.ZCorpoClinico;
    if (!medicoDoPedido.isNull() && clinicos->isActive()) clinicos->locate(QStringLiteral("CODIGO"), medicoDoPedido);

    // The password is asked after the clinician is located; if it is not confirmed, nothing else
    // happens.
    if (!core::TFrmPassword::confirmaSenha(&m_janela)) return;

    const int exame = patients::valorDoPedido("SEQUENCIAL").toInt();
    // A known TIPO means the result was saved: it is previewed, not edited, and only when a
    // preview is registered. TIPO 0 or an unknown number falls through to the description.
    if (const TipoExame* guardado = tipoPorNumero(patients::valorDoPedido("TIPO").toInt())) {
        if (visualizacao()) visualizacao()(guardado->tipo, exame);
        return;
    }
    // Example: the description "Hematologia" gives kind 2, whose rows live in HEMOGRAMA and open
    // in THemograma.
    const TipoExame* tipo = tipoPorDescricao(descricao->text());
    if (!tipo) return;
    DataSet* ds = tipo->dataSet();
    if (abreResultado(*tipo, exame)) {
        // The request already has its row (its TIPO was never set): the
        // row is edited, never inserted twice.
        ds->edit();
    } else {
        ds->append();
        // A new row takes the requester's name as its clinician, plus the kind, the patient's name
        // and the request's SEQUENCIAL as EXAMENUM, which abreResultado filters on the next time.
        ds->fieldByName(QStringLiteral("MEDICO"))->setValue(patients::valorDoPedido("REQUERIDOPOR"));
        ds->fieldByName(QStringLiteral("TIPOEXAME"))->setValue(tipo->tipo);
        const dataset::Field* nome = Datacliente->TBPacientes->findField(QStringLiteral("NOME"));
        ds->fieldByName(QStringLiteral("PACIENTE"))->setValue(nome ? nome->value() : QVariant());
        ds->fieldByName(QStringLiteral("EXAMENUM"))->setValue(exame);
    }
    mostraJanela(*tipo);
}

void PaginaExames::alterarExameClick()
{
    DataSet* pedidos = dataSet();
    if (!pedidos->isActive() || pedidos->isEmpty()) return;
    if (!core::TFrmPassword::confirmaSenha(&m_janela)) return;
    // TIPO 0 means no result was ever saved through an entry window.
    const int guardado = patients::valorDoPedido("TIPO").toInt();
    if (guardado == 0) {
        ui::beep();
        ui::messageDlg(texto(kSemResultado), ui::MsgKind::Information);
        return;
    }
    const TipoExame* tipo = tipoPorNumero(guardado);
    // A TIPO outside the five kinds ends the action silently.
    if (!tipo) return;
    if (!abreResultado(*tipo, patients::valorDoPedido("SEQUENCIAL").toInt())) {
        ui::beep();
        ui::messageDlg(texto(kResultadoAusente), ui::MsgKind::Information);
        return;
    }
    // The stored row is put in edit before the window shows, so the window's Grava saves it.
    tipo->dataSet()->edit();
    mostraJanela(*tipo);
}

}  // namespace vitaro::laboratory
