/*
 * Implements the page that gives medicines to the current patient. The user searches, by name, the
 * medicines that have stock in the site's lots. Each medicine is staged on its own, with a date
 * and a quantity, through PROC_SELECIONAMEDICAMENTOS, and after that the user's staged list (the
 * window's TBAuxMedicamentos, shown in DBGrid2) is reopened. Staged items can be removed one at a
 * time or all cancelled. F12 or BitBtn3 posts the whole list to the current patient through
 * PROC_SAIDADEMEDICAMENTOS, whose rows of lots make a receipt that is printed or shown on screen.
 * Staging and posting each run inside a transaction of the data module.
 */
#include "patients/PaginaSaida.h"
#include "platform/system/Text.h"

#include "platform/ui/Application.h"
#include "patients/Cadastro.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "core/Gerencial.h"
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
#include "data/UDatacliente.h"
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

const char* const kNadaDigitadoSaida = "Nada foi digitado para que seja feita a pesquisa !!!";
const char* const kSemPacienteSaida = "Não foi selecionado nenhum paciente !!!";
const char* const kNenhumMedicamento = "Nenhum medicamento com este nome !!!";
const char* const kJaSelecionado = "Você já selecionou este medicamento!!!";
const char* const kInsuficiente = "Quantidade insuficiente no estoque: ";
const char* const kMenos30Dias = "Este medicamento foi adquirido há menos de 30 dias, na seguinte data: ";
const char* const kNadaParaExcluir = "Não há medicamentos para excluir !!!";
const char* const kSemImpressora = "Impressora inativa ou desinstalada !!!";
// The discarded items follow this text, one line each.
const char* const kSobrasDescartadas =
    "Havia medicamentos separados que não foram lançados quando o sistema foi encerrado. Eles foram descartados "
    "e não foram lançados para nenhum paciente; separe-os novamente para o paciente que os deve receber:\n";

// Medicines with a positive total in the site's lots, by name. The typed
// text goes in as a parameter as wide as the box.
constexpr int kTamanhoBuscaSaida = 255;
// The subquery keeps only medicines whose lots at :UNIDADE sum above zero; sqlContains adds the
// NOME condition, with a parameter 255 wide, the same as Edit2's maximum length.
QString buscaSaida()
{
    return QStringLiteral("SELECT * FROM MedcomEstoque M WHERE (SELECT SUM(L.QUANTIDADE) FROM lotes L WHERE "
                          "(L.MEDICAMENTO = M.CODIGO) AND (L.CODIGOUNIDADE = :UNIDADE)) > 0 AND ") +
           dataset::sqlContains(QStringLiteral("NOME"), QStringLiteral("NOME"), kTamanhoBuscaSaida) +
           QStringLiteral(" ORDER BY NOME COLLATE PT_BR");
}
// MENSAGEM 1 reports short stock with QUANTMEDICAMENTOS; MENSAGEM 2 reports a medicine taken less
// than 30 days ago, with DATASAIDA; BitBtn1Click reads these columns.
const char* const kSeleciona =
    "SELECT MENSAGEM, DATASAIDA, QUANTMEDICAMENTOS FROM PROC_SELECIONAMEDICAMENTOS(:UNIDADE, :USUARIO, :PACIENTE, "
    ":DATA, :MEDICAMENTO, :QUANTIDADE)";
// One row per lot given out, read into the receipt after the transaction.
const char* const kSaida =
    "SELECT NOMEMEDICAMENTO, VARLOTE, QUANTSAIDA FROM PROC_SAIDADEMEDICAMENTOS(:PACIENTE, :CODIGOOPERADOR, "
    ":OPERADOR, :CODIGOUNIDADE, :UNIDADE)";
// Removes one of this user's staged items; CODIGO is the medicine's code.
const char* const kApagaItem = "DELETE FROM AUXMEDICAMENTOS WHERE (USUARIO = :USUARIO) AND (CODIGO = :CODIGO)";

// NUMERIC(15,3): at most twelve digits before the comma.
constexpr qint64 kMaiorQuantidade = 999999999999999;


QString formatoData() { return QStringLiteral("dd/MM/yyyy"); }

system::Decimal decimalDe(const QVariant& v)
{
    // A Decimal variant passes through as it is; any other value goes through a double with three
    // places, so 2.5 becomes 2,500.
    if (v.canConvert<system::Decimal>() && v.userType() == qMetaTypeId<system::Decimal>()) return v.value<system::Decimal>();
    return system::Decimal::fromDouble(v.toDouble(), 3);
}

// A quantity in a message: as a plain number, decimal comma, no trailing
// zeros ("2,5", "10").
QString numeroSimples(const system::Decimal& d)
{
    // Zeros are trimmed only after a comma, so "10" keeps its zero, "2,500" becomes "2,5" and
    // "3,000" becomes "3".
    QString s = d.toString(QLatin1Char(','));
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
    if (!ds->isActive() || ds->isEmpty()) return {};
    const dataset::Field* f = ds->findField(QString::fromLatin1(coluna));
    return f ? f->asString() : QString();
}

QPushButton* botaoSaida(QWidget* parent, const char* name, const QString& caption)
{
    return ui::makeButton(parent, QString::fromLatin1(name), caption);
}

}  // namespace

PaginaSaidaMedicamentos::PaginaSaidaMedicamentos(TCadAss& janela)
    : ui::Page(QStringLiteral("Saída de Medicamentos"), janela.TBAuxMedicamentos), m_janela(janela)
{
    setObjectName(QStringLiteral("TabPage2"));

    Q = janela.criaDataSet(QStringLiteral("Q"), buscaSaida(), true);
    Q->declareField(dataset::FieldDef(QStringLiteral("CODIGO"), FieldType::Integer));
    Q->declareField(dataset::FieldDef(QStringLiteral("NOME"), FieldType::String, 40));
    Q->params().declare(QStringLiteral("UNIDADE"), FieldType::Integer);
    DSQ = new dataset::DataSource(Q, this);
    DSQ->setObjectName(QStringLiteral("DSQ"));
    ProcSelecionaMedicamentos = janela.criaDataSet(QStringLiteral("ProcSelecionaMedicamentos"), system::u8(kSeleciona), false);
    ProcSaidaMedicamentos = janela.criaDataSet(QStringLiteral("ProcSaidaMedicamentos"), system::u8(kSaida), false);

    auto* v = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Data da Ocorrência"), this));
    MaskEdit1 = new ui::MaskEdit(dataset::masks::Date, this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    linha->addWidget(MaskEdit1);
    linha->addWidget(new QLabel(QStringLiteral("Medicamento"), this));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(kTamanhoBuscaSaida);
    linha->addWidget(Edit2, 1);
    v->addLayout(linha);

    auto* meio = new QHBoxLayout;
    DBGrid8 = new ui::DBGrid(this);
    DBGrid8->setObjectName(QStringLiteral("DBGrid8"));
    DBGrid8->setDataSource(DSQ);
    DBGrid8->setColumns({{QStringLiteral("NOME"), QString()}});
    // Hidden until a search finds rows.
    DBGrid8->hide();
    meio->addWidget(DBGrid8, 1);
    auto* quantidade = new QVBoxLayout;
    quantidade->addWidget(new QLabel(QStringLiteral("Quantidade"), this));
    // Defaults to 1 and goes back to 1 after each posting.
    Edit3 = new QLineEdit(QStringLiteral("1"), this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setMaxLength(20);
    quantidade->addWidget(Edit3);
    BitBtn1 = botaoSaida(this, "BitBtn1", QStringLiteral("&Selecionar Medicamento"));
    // Selecting needs a found list, and posting needs something staged, so both start disabled.
    BitBtn1->setEnabled(false);
    quantidade->addWidget(BitBtn1);
    quantidade->addStretch();
    meio->addLayout(quantidade);
    v->addLayout(meio, 1);

    auto* grupo = new QGroupBox(QStringLiteral("Medicamentos selecionados"), this);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QVBoxLayout(grupo);
    auto* botoes = new QHBoxLayout;
    BitBtn2 = botaoSaida(grupo, "BitBtn2", QStringLiteral("&Excluir Item selecionado"));
    BitBtn3 = botaoSaida(grupo, "BitBtn3", QStringLiteral("F12 - &Lançar para ficha"));
    BitBtn3->setEnabled(false);
    BitBtn4 = botaoSaida(grupo, "BitBtn4", QStringLiteral("&Cancelar Operação"));
    for (QPushButton* b : {BitBtn2, BitBtn3, BitBtn4}) botoes->addWidget(b);
    botoes->addStretch();
    g->addLayout(botoes);
    DBGrid2 = new ui::DBGrid(grupo);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(janela.DSAuxMedicamentos);
    DBGrid2->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data")},
                         {QStringLiteral("CODIGO"), QStringLiteral("Código")},
                         {QStringLiteral("NOME"), QStringLiteral("Medicamento")},
                         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade")}});
    // The staged list cannot take the focus, so the focus moves between the search, the quantity
    // and the buttons.
    DBGrid2->setFocusPolicy(Qt::NoFocus);
    g->addWidget(DBGrid2);
    v->addWidget(grupo, 1);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });

    // The window's keys: F12 posts from any page; on this page Enter
    // searches in the search text, clicks a focused button and elsewhere
    // moves to the next control; Down in the search text enters the
    // medicines found, Esc there leaves them.
    m_teclas = new ui::WindowKeys(&janela);
    m_teclas->onF12 = [this] {
        // With nothing staged, F12 is not taken here.
        if (!BitBtn3->isEnabled()) return false;
        BitBtn3Click();
        return true;
    };
    m_teclas->onEnter = [this] { return teclaEnter(); };
    m_teclas->onKey = [this](QKeyEvent* k) {
        // Only keys pressed without modifiers.
        return k->modifiers() == Qt::NoModifier && teclaEspecial(k->key());
    };
}

bool PaginaSaidaMedicamentos::teclaEnter()
{
    QWidget* foco = QApplication::focusWidget();
    // With the focus outside this page, Enter is left to the window.
    if (!foco || !isAncestorOf(foco)) return false;
    if (foco == Edit2) {
        Edit2KeyPress();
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
    // Down enters the found list only while it is shown.
    if (key == Qt::Key_Down && foco == Edit2 && DBGrid8->isVisible()) {
        DBGrid8->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (key == Qt::Key_Escape && foco == DBGrid8) {
        DBGrid8Escape();
        return true;
    }
    return false;
}

void PaginaSaidaMedicamentos::load()
{
    // The list is reopened for the current user first, so that descartaSobras sees what is stored
    // for them.
    reabreSeparados();
    descartaSobras();
}

// The staged list lives from a staging until it is posted, cancelled or the
// window closes. A list found when the page is first entered in a run was
// left by a run that ended without closing the window (killed, a power
// cut): it was chosen for a patient no one knows any more, and posting it
// with the next F12 would give it to whichever patient is current then. It
// is discarded, and the user is told what it held.
void PaginaSaidaMedicamentos::descartaSobras()
{
    const QVariant usuario = m_janela.usuarioCodigo();
    // Checked once per run for each user; if another user logs in, the list is checked again.
    if (m_sobrasConferidas && m_usuarioConferido == usuario) return;
    DataSet* separados = m_janela.TBAuxMedicamentos;
    // The flag is not set yet, so the next load tries again.
    if (!separados->isActive()) return;
    m_sobrasConferidas = true;
    m_usuarioConferido = usuario;
    // An empty list also counts as checked.
    if (separados->isEmpty()) return;

    QStringList itens;
    const int nome = separados->fieldByName(QStringLiteral("NOME"))->index();
    const int quantidade = separados->fieldByName(QStringLiteral("QUANTIDADE"))->index();
    // One line per staged row: the trimmed name and the quantity in the receipt's format.
    for (int i = 0; i < separados->recordCount(); ++i)
        itens << separados->valueAt(i, nome).toString().trimmed() + QLatin1Char(' ') +
                     quantidadeRecibo(decimalDe(separados->valueAt(i, quantidade)));
    itens.sort();
    if (!m_janela.apagaMedicamentosSeparados()) return;  // told there; the list stays
    reabreSeparados();
    // Nothing is left to post.
    BitBtn3->setEnabled(false);
    ui::messageDlg(system::u8(kSobrasDescartadas) + itens.join(QLatin1Char('\n')), ui::MsgKind::Warning);
}

void PaginaSaidaMedicamentos::reabreSeparados()
{
    DataSet* ds = m_janela.TBAuxMedicamentos;
    ds->close();
    // The staged list holds only the rows of the logged-in user's code.
    ds->paramByName(QStringLiteral("USUARIO")).setValue(m_janela.usuarioCodigo());
    ds->open();
}

// The date is set to today each time the window is shown.
void PaginaSaidaMedicamentos::windowShown() { MaskEdit1->setValue(system::today().toString(formatoData())); }

// ----- search

void PaginaSaidaMedicamentos::Edit2KeyPress()
{
    // The search needs text and a patient in the list, checked in that order; each failure puts
    // the focus back where it is needed.
    if (Edit2->text().isEmpty()) {
        ui::messageDlg(system::u8(kNadaDigitadoSaida), ui::MsgKind::Error);
        Edit2->setFocus(Qt::OtherFocusReason);
        return;
    }
    DataSet* pacientes = Datacliente->TBPacientes;
    if (!pacientes->isActive() || pacientes->isEmpty()) {
        ui::messageDlg(system::u8(kSemPacienteSaida), ui::MsgKind::Error);
        m_janela.Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!ui::acceptSearchText(Edit2)) return;  // the list found before stays
    Q->close();
    // The site and the typed text go in as parameters of the search.
    Q->paramByName(QStringLiteral("UNIDADE")).setValue(core::unidadeAtual());
    Q->paramByName(QStringLiteral("NOME")).setValue(Edit2->text());
    Q->open();
    // Rows found: the list is shown and takes the focus so that a medicine can be picked with the
    // keys.
    if (!Q->isEmpty()) {
        BitBtn1->setEnabled(true);
        DBGrid8->show();
        DBGrid8->setFocus(Qt::OtherFocusReason);
        return;
    }
    ui::messageDlg(system::u8(kNenhumMedicamento), ui::MsgKind::Warning);
    Edit2->clear();
    Edit2->setFocus(Qt::OtherFocusReason);
    DBGrid8->hide();
    BitBtn1->setEnabled(false);
}

void PaginaSaidaMedicamentos::DBGrid8Escape()
{
    DBGrid8->hide();
    BitBtn1->setEnabled(false);
    Edit2->clear();
    Edit2->setFocus(Qt::OtherFocusReason);
}

// ----- staging

void PaginaSaidaMedicamentos::BitBtn1Click()
{
    if (!Q->isActive() || Q->isEmpty()) return;
    const QVariant medicamento = Q->fieldByName(QStringLiteral("CODIGO"))->value();

    DataSet* separados = m_janela.TBAuxMedicamentos;
    if (separados->isActive()) {
        separados->disableControls();
        // A medicine can be staged only once; the controls are disabled around locate, which moves
        // the current row to the match.
        const bool ja = separados->locate(QStringLiteral("CODIGO"), medicamento);
        separados->enableControls();
        if (ja) {
            ui::messageDlg(system::u8(kJaSelecionado), ui::MsgKind::Warning);
            Edit2->setFocus(Qt::OtherFocusReason);
            return;
        }
    }

    DataSet* proc = ProcSelecionaMedicamentos;
    try {
        // The typed date and quantity first: a text that is no value stops
        // here, before any transaction.
        const QDate data = dataset::requiredDate(MaskEdit1->fullText());
        // "2,5" becomes 2500 units of a thousandth.
        const system::Decimal quantidade = dataset::requiredMoney(Edit3->text()).rescaled(3);
        if (quantidade.units <= 0 || quantidade.units > kMaiorQuantidade) {
            // Not above zero, or too large: told as every quantity box tells it.
            try {
                // Used only for its message about zero, negative or too large quantities.
                dataset::requiredQuantity(Edit3->text());
            } catch (const dataset::DataSetError& e) {
                ui::messageDlg(e.message(), ui::MsgKind::Error);
            }
            Edit3->setFocus(Qt::OtherFocusReason);
            return;
        }

        ui::WaitCursor espera;
        // emTransacao returns false after it has told the user and rolled back.
        const bool gravou = Datacliente->emTransacao(*proc, [&] {
            proc->paramByName(QStringLiteral("UNIDADE")).setValue(core::unidadeAtual());
            proc->paramByName(QStringLiteral("USUARIO")).setValue(m_janela.usuarioCodigo());
            proc->paramByName(QStringLiteral("PACIENTE")).setValue(m_janela.codigoAtual());
            proc->paramByName(QStringLiteral("DATA")).setValue(data);
            proc->paramByName(QStringLiteral("MEDICAMENTO")).setValue(medicamento);
            proc->paramByName(QStringLiteral("QUANTIDADE")).setValue(QVariant::fromValue(quantidade));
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

    // MENSAGEM 1 or 2 only produces a message: the code then enables posting and reopens the list
    // as for any staging. With QUANTMEDICAMENTOS 2,500 the user reads "Quantidade insuficiente no
    // estoque: 2,5.".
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
    BitBtn3->setEnabled(true);
    reabreSeparados();
    MaskEdit1->setFocus(Qt::OtherFocusReason);
}

// ----- removing and cancelling

void PaginaSaidaMedicamentos::BitBtn2Click()
{
    DataSet* separados = m_janela.TBAuxMedicamentos;
    if (!separados->isActive() || separados->isEmpty()) {
        ui::messageDlg(system::u8(kNadaParaExcluir), ui::MsgKind::Error);
        return;
    }
    // The staged list's current row, the one marked in DBGrid2, is the item removed.
    const QVariant codigo = separados->fieldByName(QStringLiteral("CODIGO"))->value();
    DataSet* exec = m_janela.QExec;
    try {
        // QExec belongs to the window, so it is closed and given this command and its CODIGO
        // parameter on every use.
        if (exec->isActive()) exec->close();
        exec->setCommandText(system::u8(kApagaItem));
        exec->params().declare(QStringLiteral("CODIGO"), FieldType::Integer);
        // The result is not checked: the list is reopened either way and shows what is stored.
        Datacliente->emTransacao(*exec, [&] {
            exec->paramByName(QStringLiteral("USUARIO")).setValue(m_janela.usuarioCodigo());
            exec->paramByName(QStringLiteral("CODIGO")).setValue(codigo);
            exec->execute();
        });
    } catch (...) {
        ui::showCurrentException();
    }
    reabreSeparados();
    // Once nothing is staged, posting is disabled.
    if (m_janela.TBAuxMedicamentos->isEmpty()) BitBtn3->setEnabled(false);
}

void PaginaSaidaMedicamentos::BitBtn4Click()
{
    // Deletes everything staged for the user; the list is reopened whatever the result.
    m_janela.apagaMedicamentosSeparados();
    reabreSeparados();
}

// ----- posting and receipt

bool PaginaSaidaMedicamentos::pacienteGravado() const
{
    DataSet* pacientes = Datacliente->TBPacientes;
    // A patient still being inserted has no saved code, so posting is refused then, as it is for
    // an empty code.
    return pacientes->isActive() && !pacientes->isEmpty() && pacientes->state() != dataset::DataSetState::Insert &&
           !m_janela.codigoAtual().isEmpty();
}

DadosRecibo PaginaSaidaMedicamentos::cabecalhoRecibo() const
{
    DadosRecibo d;
    // The header is read before the transaction; the employee's name is also sent as OPERADOR.
    d.unidade = textoAtual(Datacliente->TBPadrao, "UNIDADE");
    d.codigoSus = textoAtual(Datacliente->TBPadrao, "CODIGOSUS");
    d.momento = system::now();
    d.paciente = textoAtual(Datacliente->TBPacientes, "NOME");
    d.funcionario = textoAtual(Datacliente->TBFuncionarios, "NOME");
    return d;
}

void PaginaSaidaMedicamentos::BitBtn3Click()
{
    if (!pacienteGravado()) {
        ui::messageDlg(system::u8(kSemPacienteSaida), ui::MsgKind::Error);
        return;
    }
    const system::IniFile ini(system::configFilePath());
    // Read from the configuration file: printing is off unless set, and the font size defaults to
    // 8.
    const bool imprime = ini.readBool(system::secaoVitaro(), QStringLiteral("ImprimeMedicamento"), false);
    const int fonte = ini.readInteger(system::secaoVitaro(), QStringLiteral("TamanhoFonte"), 8);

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
            proc->open();
        });
        // Nothing was recorded: no receipt, the staged list stays.
        if (!gravou) return;
    } catch (...) {
        ui::showCurrentException();
        return;
    }

    // The procedure's rows are read after the transaction, one receipt line per lot.
    const int nome = proc->fieldByName(QStringLiteral("NOMEMEDICAMENTO"))->index();
    const int lote = proc->fieldByName(QStringLiteral("VARLOTE"))->index();
    const int quantidade = proc->fieldByName(QStringLiteral("QUANTSAIDA"))->index();
    for (int i = 0; i < proc->recordCount(); ++i) {
        recibo.saidas.push_back({proc->valueAt(i, nome).toString(), proc->valueAt(i, lote).toString(),
                                 decimalDe(proc->valueAt(i, quantidade))});
    }
    // Kept in m_recibo.
    m_recibo = linhasRecibo(recibo, imprime);
    const report::TextDocument documento = report::TextDocument::receipt(m_recibo, fonte);

    if (imprime) {
        // A print failure is reported as a printer problem; the medicines have already been
        // posted.
        try {
            report::print(documento);
        } catch (const report::PrintError&) {
            ui::messageDlg(system::u8(kSemImpressora), ui::MsgKind::Error);
        }
    } else {
        // QPointer keeps the callback from touching the search box if it is gone when the screen
        // closes.
        QPointer<QLineEdit> busca = m_janela.Edit1;
        report::TextScreen::show(&m_janela, documento, [busca] {
            if (busca) busca->setFocus(Qt::OtherFocusReason);
        });
    }

    // The page goes back to its empty state: no selection, quantity 1, search list closed and
    // hidden.
    BitBtn3->setEnabled(false);
    BitBtn1->setEnabled(false);
    Edit3->setText(QStringLiteral("1"));
    Q->close();
    DBGrid8->hide();
    // Only after printing; on screen, the closing callback moves the focus instead.
    if (imprime) m_janela.Edit1->setFocus(Qt::OtherFocusReason);
    reabreSeparados();
}

}  // namespace vitaro::patients
