/*
 * Hands out stock medicines to the current patient through four database calls. A search over the
 * site's stock fills Q and its grid. The selected row is staged by PROC_SELECIONAMEDICAMENTOS into
 * AUXMEDICAMENTOS, which the window's TBAuxMedicamentos shows filtered by user and run. Remove and
 * cancel delete staged rows, and posting calls PROC_SAIDADEMEDICAMENTOS, whose rows become the
 * receipt lines that are printed or shown on screen depending on the ini setting. Every database
 * write goes through Datacliente->emTransacao, and each change to the staged rows ends by
 * reopening TBAuxMedicamentos so the grid matches the database.
 */
#include "patients/PaginaSaidaMedicamentos.h"
#include "platform/system/Text.h"

#include "platform/ui/Application.h"
#include "patients/FCadAss.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "core/F_Menu.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Keys.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/report/Print.h"
#include "platform/ui/SearchFrame.h"
#include "platform/report/TextDocument.h"
#include "platform/report/TextScreen.h"
#include "platform/dataset/TextSearch.h"
#include "data/Datacliente.h"
#include "platform/ui/WaitCursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::patients {

using data::Datacliente;
using dataset::DataSet;
using dataset::FieldType;

namespace {

const char* const kNenhumMedicamento = "Nenhum medicamento com este nome !!!";
const char* const kJaSelecionado = "Você já selecionou este medicamento!!!";
// kInsuficiente and kMenos30Dias are prefixes: the staging result appends a quantity or a date to
// them.
const char* const kInsuficiente = "Quantidade insuficiente no estoque: ";
const char* const kMenos30Dias = "Este medicamento foi adquirido há menos de 30 dias, na seguinte data: ";
const char* const kNadaParaExcluir = "Não há medicamentos para excluir !!!";
const char* const kSemImpressora = "Impressora inativa ou desinstalada !!!";
const char* const kSobrasDescartadas =
    "Havia medicamentos separados por você nesta estação que não foram lançados: o sistema foi encerrado antes que "
    "a janela de pacientes fosse fechada. Eles foram descartados e não foram lançados para nenhum paciente; "
    "separe-os novamente para o paciente que os deve receber:\n";
const char* const kNadaParaLancar =
    "Não havia medicamentos separados nesta estação para lançar: nada foi lançado para o paciente e nenhum recibo "
    "foi emitido. Selecione os medicamentos antes de lançá-los para a ficha.";

// Medicines with a positive total in the site's lots, by name. The typed
// text goes in as a parameter as wide as the box.
constexpr int kTamanhoBuscaSaida = 255;
// The subquery sums the lots of each medicine for the unit in :UNIDADE, so a medicine whose lots
// at this site are all used up is not offered. The name filter from sqlContains binds the NOME
// parameter.
QString buscaSaida()
{
    return QStringLiteral("SELECT * FROM MedcomEstoque M WHERE (SELECT SUM(L.QUANTIDADE) FROM lotes L WHERE "
                          "(L.MEDICAMENTO = M.CODIGO) AND (L.CODIGOUNIDADE = :UNIDADE)) > 0 AND ") +
           dataset::sqlContains(QStringLiteral("NOME"), QStringLiteral("NOME"), kTamanhoBuscaSaida) +
           QStringLiteral(" ORDER BY NOME COLLATE PT_BR");
}
// The staging, the post and the deletes name this run of the program
// (Datacliente->Identidade): the list is the run's own, whatever other
// workstation works with the same account.
const char* const kSeleciona =
    "SELECT MENSAGEM, DATASAIDA, QUANTMEDICAMENTOS FROM PROC_SELECIONAMEDICAMENTOS(:UNIDADE, :USUARIO, :PACIENTE, "
    ":DATA, :MEDICAMENTO, :QUANTIDADE, :ESTACAO, :EXECUCAO)";
// The post names the patient, operator and unit but takes the staged rows only through :EXECUCAO,
// the run that staged them.
const char* const kSaida =
    "SELECT NOMEMEDICAMENTO, VARLOTE, QUANTSAIDA FROM PROC_SAIDADEMEDICAMENTOS(:PACIENTE, :CODIGOOPERADOR, "
    ":OPERADOR, :CODIGOUNIDADE, :UNIDADE, :EXECUCAO)";
// Deletes one staged medicine by code, limited to this user and run, so the same code staged by
// another run stays.
const char* const kApagaItem =
    "DELETE FROM AUXMEDICAMENTOS WHERE (USUARIO = :USUARIO) AND (CODIGO = :CODIGO) AND (EXECUCAO = :EXECUCAO)";
// What the user staged on this workstation in earlier runs.
const char* const kSobras =
    "SELECT NOME, QUANTIDADE FROM AUXMEDICAMENTOS WHERE (USUARIO = :USUARIO) AND (ESTACAO = :ESTACAO) AND "
    "(EXECUCAO <> :EXECUCAO)";
// Same filter as kSobras, so it deletes exactly the rows that were just listed to the user.
const char* const kApagaSobras =
    "DELETE FROM AUXMEDICAMENTOS WHERE (USUARIO = :USUARIO) AND (ESTACAO = :ESTACAO) AND (EXECUCAO <> :EXECUCAO)";

// NUMERIC(15,3): at most twelve digits before the comma.
constexpr qint64 kMaiorQuantidade = 999999999999999;


// Used both for the occurrence date box and for dates inside messages.
QString formatoData() { return QStringLiteral("dd/MM/yyyy"); }

// A QVariant that really holds a Decimal is returned as it is; anything else goes through double
// at scale 3, e.g. 2.5 becomes 2,500.
system::Decimal decimalDe(const QVariant& v)
{
    if (v.canConvert<system::Decimal>() && v.userType() == qMetaTypeId<system::Decimal>()) return v.value<system::Decimal>();
    return system::Decimal::fromDouble(v.toDouble(), 3);
}

// A quantity in a message: as a plain number, decimal comma, no trailing
// zeros ("2,5", "10").
QString numeroSimples(const system::Decimal& d)
{
    // Trace: "2,500" loses its zeros to "2,5"; "10,000" becomes "10," and then "10".
    QString s = d.toString(QLatin1Char(','));
    // Only fractional text is trimmed: without this check "100" would lose its zeros and become
    // "1".
    if (s.contains(QLatin1Char(','))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char(','))) s.chop(1);
    }
    return s;
}

// The current row's value of a column of a data module's dataset ("" when
// closed or empty).
QString textoAtual(DataSet* ds, const char* coluna)
{
    // A closed or empty dataset gives an empty string, so the receipt header shows blank fields
    // instead of failing.
    if (!ds->isActive() || ds->isEmpty()) return {};
    const dataset::Field* f = ds->findField(QString::fromLatin1(coluna));
    return f ? f->asString() : QString();
}

QPushButton* botaoSaida(QWidget* parent, const char* name, const QString& caption)
{
    return ui::makeButton(parent, QString::fromLatin1(name), caption);
}

}  // namespace

// Builds the datasets through the window's helper, then the layout, the button connections and the
// window keys. The page is bound to the window's TBAuxMedicamentos.
PaginaSaidaMedicamentos::PaginaSaidaMedicamentos(TCadAss& janela)
    : ui::Page(QStringLiteral("Saída de Medicamentos"), janela.TBAuxMedicamentos), m_janela(janela)
{
    setObjectName(QStringLiteral("paginaSaidaMedicamentos"));

    // Q declares CODIGO and NOME and the UNIDADE parameter; the search sets UNIDADE and NOME
    // before each open.
    Q = janela.criaDataSet(QStringLiteral("Q"), buscaSaida(), true);
    Q->declareField(dataset::FieldDef(QStringLiteral("CODIGO"), FieldType::Integer));
    Q->declareField(dataset::FieldDef(QStringLiteral("NOME"), FieldType::String, 40));
    Q->params().declare(QStringLiteral("UNIDADE"), FieldType::Integer);
    DSQ = new dataset::DataSource(Q, this);
    DSQ->setObjectName(QStringLiteral("DSQ"));
    ProcSelecionaMedicamentos = janela.criaDataSet(QStringLiteral("ProcSelecionaMedicamentos"), system::u8(kSeleciona), false);
    ProcSaidaMedicamentos = janela.criaDataSet(QStringLiteral("ProcSaidaMedicamentos"), system::u8(kSaida), false);
    Sobras = janela.criaDataSet(QStringLiteral("Sobras"), system::u8(kSobras), true);
    Sobras->params().declare(QStringLiteral("USUARIO"), FieldType::Integer);

    auto* v = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Data da Ocorrência"), this));
    dataOcorrencia = new ui::MaskEdit(dataset::masks::Date, this);
    dataOcorrencia->setObjectName(QStringLiteral("dataOcorrencia"));
    linha->addWidget(dataOcorrencia);
    linha->addWidget(new QLabel(QStringLiteral("Medicamento"), this));
    pesquisaMedicamento = new QLineEdit(this);
    pesquisaMedicamento->setObjectName(QStringLiteral("pesquisaMedicamento"));
    // The box's limit equals the width of the search parameter, so any typed text fits it.
    pesquisaMedicamento->setMaxLength(kTamanhoBuscaSaida);
    linha->addWidget(pesquisaMedicamento, 1);
    v->addLayout(linha);

    auto* meio = new QHBoxLayout;
    medicamentosEncontrados =
        ui::makeGrid(this, QStringLiteral("medicamentosEncontrados"), DSQ, {{QStringLiteral("NOME"), QString()}});
    // The results grid stays hidden, and the select button disabled, until a search finds
    // something.
    medicamentosEncontrados->hide();
    meio->addWidget(medicamentosEncontrados, 1);
    auto* colunaQuantidade = new QVBoxLayout;
    colunaQuantidade->addWidget(new QLabel(QStringLiteral("Quantidade"), this));
    // Quantity starts at 1 and is set back to 1 after each post.
    quantidade = new QLineEdit(QStringLiteral("1"), this);
    quantidade->setObjectName(QStringLiteral("quantidade"));
    quantidade->setMaxLength(20);
    colunaQuantidade->addWidget(quantidade);
    selecionarMedicamento = botaoSaida(this, "selecionarMedicamento", QStringLiteral("&Selecionar Medicamento"));
    selecionarMedicamento->setEnabled(false);
    colunaQuantidade->addWidget(selecionarMedicamento);
    colunaQuantidade->addStretch();
    meio->addLayout(colunaQuantidade);
    v->addLayout(meio, 1);

    auto* grupo = new QGroupBox(QStringLiteral("Medicamentos selecionados"), this);
    grupo->setObjectName(QStringLiteral("grupoSelecionados"));
    auto* g = new QVBoxLayout(grupo);
    auto* botoes = new QHBoxLayout;
    excluirItem = botaoSaida(grupo, "excluirItem", QStringLiteral("&Excluir Item selecionado"));
    lancarParaFicha = botaoSaida(grupo, "lancarParaFicha", QStringLiteral("F12 - &Lançar para ficha"));
    // F12 stays disabled until a staging commits.
    lancarParaFicha->setEnabled(false);
    cancelarOperacao = botaoSaida(grupo, "cancelarOperacao", QStringLiteral("&Cancelar Operação"));
    for (QPushButton* b : {excluirItem, lancarParaFicha, cancelarOperacao}) botoes->addWidget(b);
    botoes->addStretch();
    g->addLayout(botoes);
    medicamentosSelecionados = ui::makeGrid(grupo, QStringLiteral("medicamentosSelecionados"), janela.DSAuxMedicamentos,
                                            {{QStringLiteral("DATA"), QStringLiteral("Data")},
                                             {QStringLiteral("CODIGO"), QStringLiteral("Código")},
                                             {QStringLiteral("NOME"), QStringLiteral("Medicamento")},
                                             {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade")}});
    // The staged grid never takes focus, so Enter and the special keys are always decided by the
    // edit controls and buttons.
    medicamentosSelecionados->setFocusPolicy(Qt::NoFocus);
    g->addWidget(medicamentosSelecionados);
    v->addWidget(grupo, 1);

    connect(selecionarMedicamento, &QPushButton::clicked, this, [this] { selecionarMedicamentoClick(); });
    connect(excluirItem, &QPushButton::clicked, this, [this] { excluirItemClick(); });
    connect(lancarParaFicha, &QPushButton::clicked, this, [this] { lancarParaFichaClick(); });
    connect(cancelarOperacao, &QPushButton::clicked, this, [this] { cancelarOperacaoClick(); });

    // The window's keys: F12 posts from any page; on this page Enter
    // searches in the search text, clicks a focused button and elsewhere
    // moves to the next control; Down in the search text enters the
    // medicines found, Esc there leaves them.
    m_teclas = new ui::WindowKeys(&janela);
    // Returning false while the button is disabled leaves F12 unhandled here.
    m_teclas->onF12 = [this] {
        if (!lancarParaFicha->isEnabled()) return false;
        lancarParaFichaClick();
        return true;
    };
    m_teclas->onEnter = [this] { return teclaEnter(); };
    // Only unmodified keys are considered, so Shift+Down or Ctrl+Esc pass through.
    m_teclas->onKey = [this](QKeyEvent* k) {
        return k->modifiers() == Qt::NoModifier && teclaEspecial(k->key());
    };
}

// Returns false when focus is outside this page, leaving Enter to the rest of the window. The
// search box is tested before buttons, and a focused button is clicked rather than skipped.
bool PaginaSaidaMedicamentos::teclaEnter()
{
    QWidget* foco = QApplication::focusWidget();
    if (!foco || !isAncestorOf(foco)) return false;
    if (foco == pesquisaMedicamento) {
        pesquisaMedicamentoKeyPress();
        return true;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(foco)) {
        b->click();
        return true;
    }
    ui::focusNextControl(&m_janela);
    return true;
}

bool PaginaSaidaMedicamentos::teclaEspecial(int key)
{
    QWidget* foco = QApplication::focusWidget();
    // Down enters the results only while they are visible; otherwise it stays with the search box.
    if (key == Qt::Key_Down && foco == pesquisaMedicamento && medicamentosEncontrados->isVisible()) {
        medicamentosEncontrados->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (key == Qt::Key_Escape && foco == medicamentosEncontrados) {
        medicamentosEncontradosEscape();
        return true;
    }
    return false;
}

// The staged list is reopened first; the leftover delete excludes the current run, so it never
// touches the rows just loaded.
void PaginaSaidaMedicamentos::load()
{
    reabreSeparados();
    descartaSobras();
}

// The staged list lives from a staging until it is posted, cancelled or the
// window closes, and belongs to the run of the program that staged it. What
// the user staged on this workstation in an earlier run was left by a run
// that ended without closing the window (killed, a power cut): no run will
// post it any more (it was chosen for a patient no one knows now). It is
// cleared when the page is first entered, and the user told what it held.
// The lists of the other workstations, the same account's too, are live and
// stay as they are.
void PaginaSaidaMedicamentos::descartaSobras()
{
    const QVariant usuario = m_janela.usuarioCodigo();
    // The check runs once per user in a run: a different user code logged into the same window
    // repeats it.
    if (m_sobrasConferidas && m_usuarioConferido == usuario) return;
    const system::IdentidadeEstacao& estacao = Datacliente->Identidade;
    const auto daEstacao = [&](DataSet* ds) {
        ds->paramByName(QStringLiteral("USUARIO")).setValue(usuario);
        ds->paramByName(QStringLiteral("ESTACAO")).setValue(estacao.estacao);
        ds->paramByName(QStringLiteral("EXECUCAO")).setValue(estacao.execucao);
    };

    // Each leftover becomes "name quantity", with the quantity formatted as on the receipt.
    QStringList itens;
    try {
        Sobras->close();
        daEstacao(Sobras);
        Sobras->open();
        const int nome = Sobras->fieldByName(QStringLiteral("NOME"))->index();
        const int colunaQuantidade = Sobras->fieldByName(QStringLiteral("QUANTIDADE"))->index();
        for (int i = 0; i < Sobras->recordCount(); ++i)
            itens << Sobras->valueAt(i, nome).toString().trimmed() + QLatin1Char(' ') +
                         quantidadeRecibo(decimalDe(Sobras->valueAt(i, colunaQuantidade)));
        Sobras->close();
        // The delete runs only when something was found, so a normal entry costs one query and no
        // transaction.
        if (!itens.isEmpty()) {
            DataSet* exec = m_janela.QExec;
            if (exec->isActive()) exec->close();
            exec->setCommandText(system::u8(kApagaSobras));
            // QExec is shared with other commands, so its text and the ESTACAO parameter are set
            // again before each use.
            exec->params().declare(QStringLiteral("ESTACAO"), FieldType::String);
            // A failure is told; the list is looked for again at the next entering.
            if (!Datacliente->emTransacao(*exec, [&] {
                    daEstacao(exec);
                    exec->execute();
                }))
                return;
        }
    } catch (...) {
        ui::showCurrentException();
        return;
    }
    // Set only after the listing and any delete succeeded.
    m_sobrasConferidas = true;
    m_usuarioConferido = usuario;
    if (itens.isEmpty()) return;
    // Lines start with the name, so sorting lists the leftovers alphabetically.
    itens.sort();
    ui::messageDlg(system::u8(kSobrasDescartadas) + itens.join(QLatin1Char('\n')), ui::MsgKind::Warning);
}

// Closes before setting the parameters so the new user and run take effect when it opens again.
void PaginaSaidaMedicamentos::reabreSeparados()
{
    DataSet* ds = m_janela.TBAuxMedicamentos;
    ds->close();
    ds->paramByName(QStringLiteral("USUARIO")).setValue(m_janela.usuarioCodigo());
    ds->paramByName(QStringLiteral("EXECUCAO")).setValue(Datacliente->Identidade.execucao);
    ds->open();
}

// Today's date is put in the occurrence box each time the window is shown.
void PaginaSaidaMedicamentos::windowShown() { dataOcorrencia->setValue(system::today().toString(formatoData())); }

// ----- search

void PaginaSaidaMedicamentos::pesquisaMedicamentoKeyPress()
{
    // An empty search is refused before any query runs.
    if (pesquisaMedicamento->text().isEmpty()) {
        ui::messageDlg(system::u8(ui::kNadaDigitado), ui::MsgKind::Error);
        pesquisaMedicamento->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A search needs a patient row loaded; otherwise focus goes to the window's patient search.
    DataSet* pacientes = Datacliente->TBPacientes;
    if (!pacientes->isActive() || pacientes->isEmpty()) {
        ui::messageDlg(system::u8(kSemPaciente), ui::MsgKind::Error);
        m_janela.pesquisa->setFocus(Qt::OtherFocusReason);
        return;
    }
    // When the text is not accepted, Q and its grid keep the previous result.
    if (!ui::acceptSearchText(pesquisaMedicamento)) return;  // the list found before stays
    Q->close();
    Q->paramByName(QStringLiteral("UNIDADE")).setValue(core::unidadeAtual());
    Q->paramByName(QStringLiteral("NOME")).setValue(pesquisaMedicamento->text());
    Q->open();
    // Hits enable selecting and move focus into the grid so the arrows pick a row.
    if (!Q->isEmpty()) {
        selecionarMedicamento->setEnabled(true);
        medicamentosEncontrados->show();
        medicamentosEncontrados->setFocus(Qt::OtherFocusReason);
        return;
    }
    // No hits: the text is cleared and the grid hidden, so a stale result cannot be selected.
    ui::messageDlg(system::u8(kNenhumMedicamento), ui::MsgKind::Warning);
    pesquisaMedicamento->clear();
    pesquisaMedicamento->setFocus(Qt::OtherFocusReason);
    medicamentosEncontrados->hide();
    selecionarMedicamento->setEnabled(false);
}

// Esc in the results hides them and disables selecting, leaving only a new search.
void PaginaSaidaMedicamentos::medicamentosEncontradosEscape()
{
    medicamentosEncontrados->hide();
    selecionarMedicamento->setEnabled(false);
    pesquisaMedicamento->clear();
    pesquisaMedicamento->setFocus(Qt::OtherFocusReason);
}

// ----- staging

void PaginaSaidaMedicamentos::selecionarMedicamentoClick()
{
    // Nothing to stage without a current row in Q.
    if (!Q->isActive() || Q->isEmpty()) return;
    const QVariant medicamento = Q->fieldByName(QStringLiteral("CODIGO"))->value();

    DataSet* separados = m_janela.TBAuxMedicamentos;
    // Duplicates are found by medicine code alone, whatever date or quantity the staged row has.
    // Controls are disabled around locate so bound grids do not follow its cursor moves.
    if (separados->isActive()) {
        separados->disableControls();
        const bool ja = separados->locate(QStringLiteral("CODIGO"), medicamento);
        separados->enableControls();
        if (ja) {
            ui::messageDlg(system::u8(kJaSelecionado), ui::MsgKind::Warning);
            pesquisaMedicamento->setFocus(Qt::OtherFocusReason);
            return;
        }
    }

    DataSet* proc = ProcSelecionaMedicamentos;
    try {
        // The typed date and quantity first: a text that is no value stops
        // here, before any transaction.
        const QDate data = dataset::requiredDate(dataOcorrencia->fullText());
        // Rescaled to thousandths: "2,5" gives units 2500, and the limit of 999999999999999 units
        // is 999999999999,999.
        const system::Decimal pedida = dataset::requiredMoney(quantidade->text()).rescaled(3);
        if (pedida.units <= 0 || pedida.units > kMaiorQuantidade) {
            // Not above zero, or too large: told as every quantity box tells it.
            try {
                // Called only to raise the standard quantity message.
                dataset::requiredQuantity(quantidade->text());
            } catch (const dataset::DataSetError& e) {
                ui::messageDlg(e.message(), ui::MsgKind::Error);
            }
            quantidade->setFocus(Qt::OtherFocusReason);
            return;
        }

        // The wait cursor lasts until the try block ends, including the transaction.
        ui::WaitCursor espera;
        // The parameters are set inside the transaction, so a failure on any of them rolls the
        // call back whole.
        const bool gravou = Datacliente->emTransacao(*proc, [&] {
            proc->paramByName(QStringLiteral("UNIDADE")).setValue(core::unidadeAtual());
            proc->paramByName(QStringLiteral("USUARIO")).setValue(m_janela.usuarioCodigo());
            proc->paramByName(QStringLiteral("PACIENTE")).setValue(m_janela.codigoAtual());
            proc->paramByName(QStringLiteral("DATA")).setValue(data);
            proc->paramByName(QStringLiteral("MEDICAMENTO")).setValue(medicamento);
            proc->paramByName(QStringLiteral("QUANTIDADE")).setValue(QVariant::fromValue(pedida));
            proc->paramByName(QStringLiteral("ESTACAO")).setValue(Datacliente->Identidade.estacao);
            proc->paramByName(QStringLiteral("EXECUCAO")).setValue(Datacliente->Identidade.execucao);
            proc->open();
        });
        if (!gravou) {
            // Told and rolled back: nothing was staged.
            reabreSeparados();
            return;
        }
    } catch (...) {
        ui::showCurrentException();
        return;
    }

    // MENSAGEM 1 appends the quantity in QUANTMEDICAMENTOS (e.g. 3,500 shown as "3,5."), 2 appends
    // DATASAIDA as a date, and other values show nothing.
    if (!proc->isEmpty()) {
        const int mensagem = proc->fieldByName(QStringLiteral("MENSAGEM"))->asInteger();
        if (mensagem == 1) {
            ui::showMessage(system::u8(kInsuficiente) +
                            numeroSimples(decimalDe(proc->fieldByName(QStringLiteral("QUANTMEDICAMENTOS"))->value())) +
                            QLatin1Char('.'));
        } else if (mensagem == 2) {
            ui::showMessage(system::u8(kMenos30Dias) +
                            proc->fieldByName(QStringLiteral("DATASAIDA"))->asDate().toString(formatoData()) +
                            QStringLiteral(" !!!"));
        }
    }
    // After any committed call, whatever message came back, F12 is enabled and the list reloaded.
    lancarParaFicha->setEnabled(true);
    reabreSeparados();
    // Focus returns to the date so the next medicine can be entered.
    dataOcorrencia->setFocus(Qt::OtherFocusReason);
}

// ----- removing and cancelling

void PaginaSaidaMedicamentos::excluirItemClick()
{
    DataSet* separados = m_janela.TBAuxMedicamentos;
    // Removing from an empty or closed list is refused with an error.
    if (!separados->isActive() || separados->isEmpty()) {
        ui::messageDlg(system::u8(kNadaParaExcluir), ui::MsgKind::Error);
        return;
    }
    // The code is taken from the staged grid's current row.
    const QVariant codigo = separados->fieldByName(QStringLiteral("CODIGO"))->value();
    DataSet* exec = m_janela.QExec;
    try {
        if (exec->isActive()) exec->close();
        exec->setCommandText(system::u8(kApagaItem));
        exec->params().declare(QStringLiteral("CODIGO"), FieldType::Integer);
        // The transaction's result is not checked: the list is reloaded either way and shows what
        // the database holds.
        Datacliente->emTransacao(*exec, [&] {
            exec->paramByName(QStringLiteral("USUARIO")).setValue(m_janela.usuarioCodigo());
            exec->paramByName(QStringLiteral("CODIGO")).setValue(codigo);
            exec->paramByName(QStringLiteral("EXECUCAO")).setValue(Datacliente->Identidade.execucao);
            exec->execute();
        });
    } catch (...) {
        ui::showCurrentException();
    }
    reabreSeparados();
    // When the last item goes, F12 is disabled again.
    if (m_janela.TBAuxMedicamentos->isEmpty()) lancarParaFicha->setEnabled(false);
}

void PaginaSaidaMedicamentos::cancelarOperacaoClick()
{
    // F12 keeps its state here; a post after cancelling finds nothing and takes the
    // nothing-to-post path.
    m_janela.apagaMedicamentosSeparados();
    reabreSeparados();
}

// ----- posting and receipt

bool PaginaSaidaMedicamentos::pacienteGravado() const
{
    // A patient counts only when the row is loaded, not being inserted, and has a code.
    DataSet* pacientes = Datacliente->TBPacientes;
    return pacientes->isActive() && !pacientes->isEmpty() && pacientes->state() != dataset::DataSetState::Insert &&
           !m_janela.codigoAtual().isEmpty();
}

// The header comes from the current rows of the data module's datasets, stamped with the current
// time.
DadosRecibo PaginaSaidaMedicamentos::cabecalhoRecibo() const
{
    DadosRecibo d;
    d.unidade = textoAtual(Datacliente->TBPadrao, "UNIDADE");
    d.codigoSus = textoAtual(Datacliente->TBPadrao, "CODIGOSUS");
    d.momento = system::now();
    d.paciente = textoAtual(Datacliente->TBPacientes, "NOME");
    d.funcionario = textoAtual(Datacliente->TBFuncionarios, "NOME");
    return d;
}

void PaginaSaidaMedicamentos::lancarParaFichaClick()
{
    // Checked before reading settings or touching the database.
    if (!pacienteGravado()) {
        ui::messageDlg(system::u8(kSemPaciente), ui::MsgKind::Error);
        return;
    }
    // The print setting (default off) and the font size (default 8) are read from the config file
    // at each post.
    const system::IniFile ini(system::configFilePath());
    const bool imprime = ini.readBool(system::secaoVitaro(), QStringLiteral("ImprimeMedicamento"), false);
    const int fonte = ini.readInteger(system::secaoVitaro(), QStringLiteral("TamanhoFonte"), 8);

    // The header is built before the post because its employee name is sent as the OPERADOR
    // parameter.
    DadosRecibo recibo = cabecalhoRecibo();
    DataSet* proc = ProcSaidaMedicamentos;
    try {
        ui::WaitCursor espera;
        const bool gravou = Datacliente->emTransacao(*proc, [&] {
            proc->paramByName(QStringLiteral("PACIENTE")).setValue(m_janela.codigoAtual());
            proc->paramByName(QStringLiteral("CODIGOOPERADOR")).setValue(m_janela.usuarioCodigo());
            proc->paramByName(QStringLiteral("OPERADOR")).setValue(recibo.funcionario);
            proc->paramByName(QStringLiteral("CODIGOUNIDADE")).setValue(core::unidadeAtual());
            proc->paramByName(QStringLiteral("UNIDADE")).setValue(core::nomeUnidadeAtual());
            proc->paramByName(QStringLiteral("EXECUCAO")).setValue(Datacliente->Identidade.execucao);
            proc->open();
        });
        // Nothing was recorded: no receipt, the staged list stays.
        if (!gravou) return;
    } catch (...) {
        ui::showCurrentException();
        return;
    }
    if (proc->isEmpty()) {
        // Nothing was staged here to post (the list was cancelled, or its
        // items removed): said so, instead of a receipt that lists nothing.
        ui::messageDlg(system::u8(kNadaParaLancar), ui::MsgKind::Warning);
        lancarParaFicha->setEnabled(false);
        reabreSeparados();
        return;
    }

    // Each result row becomes one receipt line of name, lot and quantity.
    const int nome = proc->fieldByName(QStringLiteral("NOMEMEDICAMENTO"))->index();
    const int lote = proc->fieldByName(QStringLiteral("VARLOTE"))->index();
    const int colunaQuantidade = proc->fieldByName(QStringLiteral("QUANTSAIDA"))->index();
    for (int i = 0; i < proc->recordCount(); ++i) {
        recibo.saidas.push_back({proc->valueAt(i, nome).toString(), proc->valueAt(i, lote).toString(),
                                 decimalDe(proc->valueAt(i, colunaQuantidade))});
    }
    // The lines are kept in m_recibo until the next post.
    m_recibo = linhasRecibo(recibo, imprime);
    const report::TextDocument documento = report::TextDocument::receipt(m_recibo, fonte);

    if (imprime) {
        try {
            // A print failure is shown, but the post already committed, so the page is reset below
            // all the same.
            report::print(documento);
        } catch (const report::PrintError&) {
            ui::messageDlg(system::u8(kSemImpressora), ui::MsgKind::Error);
        }
    } else {
        // QPointer keeps the closing callback from touching a search box deleted before the screen
        // closes.
        QPointer<QLineEdit> busca = m_janela.pesquisa;
        report::TextScreen::show(&m_janela, documento, [busca] {
            if (busca) busca->setFocus(Qt::OtherFocusReason);
        });
    }

    // The page returns to a fresh state: no search result, quantity 1, F12 disabled.
    lancarParaFicha->setEnabled(false);
    selecionarMedicamento->setEnabled(false);
    quantidade->setText(QStringLiteral("1"));
    Q->close();
    medicamentosEncontrados->hide();
    // When the receipt is printed, focus goes to the patient search now; when it is shown on
    // screen, the closing callback does this instead.
    if (imprime) m_janela.pesquisa->setFocus(Qt::OtherFocusReason);
    reabreSeparados();
}

}  // namespace vitaro::patients
