/*
 * Drives the medicine catalogue window, which is a RecordWindow over Datacliente's TBMedicamentos,
 * together with a grid of the current medicine's lots. definicaoMedicamentos points the shared
 * medicines dataset at the first ten names, then describes the list and fields the base window
 * builds. The constructor adds the datasets for lots, suppliers, classes and lot removal, the lots
 * grid with its two buttons and a checkbox, and a hidden data control on CODIGO. Three signals all
 * call mostraLotes: that control's text change, a change of state of the medicines source, and the
 * checkbox. mostraLotes reads the lots only for a medicine that is saved and not being edited, and
 * it sets which lot buttons are enabled. Lot entry opens TCadEntLote, and lot removal runs
 * PROC_ENVIALOTETROCA; after either one the lots are read again.
 */
#include "pharmacy/FCadMedicamentos.h"
#include "platform/system/Text.h"

#include "platform/ui/Application.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "core/Direitos.h"
#include "pharmacy/FCadEntLote.h"
#include "core/FMotivoExclusao.h"
#include "core/F_Menu.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Questions.h"
#include "platform/ui/Modal.h"
#include "platform/ui/SearchFrame.h"
#include "platform/dataset/TextSearch.h"
#include "data/Datacliente.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vitaro::pharmacy {

// Points to the open window, if any; this code only initialises it.
TCadMedicamentos* CadMedicamentos = nullptr;

using data::Datacliente;
using dataset::DataSet;
using dataset::FieldType;

namespace {

const char* const kNenhumMedicamento = "Nenhum medicamento com este nome !!!";

// The typed text goes in as a parameter as wide as the search box.
constexpr int kTamanhoBusca = 255;
// FIRST 10 limits the opening list; PT_BR collation orders the names as Portuguese text.
const char* const kPrimeiros = "SELECT FIRST 10 * FROM MEDICAMENTOS ORDER BY NOME COLLATE PT_BR";
const char* const kPorCodigo = "SELECT * FROM MEDICAMENTOS WHERE CODIGO = :CODIGO ORDER BY CODIGO";
// The WHERE clause comes from dataset::sqlContains on column NOME with a parameter also named
// NOME, 255 wide. pesquisaEnter sets that parameter to the typed text.
QString medicamentosPorNome()
{
    return QStringLiteral("SELECT * FROM MEDICAMENTOS WHERE ") +
           dataset::sqlContains(QStringLiteral("NOME"), QStringLiteral("NOME"), kTamanhoBusca) +
           QStringLiteral(" ORDER BY NOME COLLATE PT_BR");
}

// The lots of a medicine, earliest expiry first (lots of one expiry in the
// order they were entered).
const char* const kLotesVazio = "SELECT * FROM LOTES WHERE SEQUENCIAL = 0";
// kLotesTodas takes only MEDICAMENTO. kLotesDaUnidade also filters on UNIDADE, which mostraLotes
// sets only when this text is used.
const char* const kLotesTodas = "SELECT * FROM LOTES WHERE MEDICAMENTO = :MEDICAMENTO ORDER BY VALIDADE, SEQUENCIAL";
const char* const kLotesDaUnidade =
    "SELECT * FROM LOTES WHERE MEDICAMENTO = :MEDICAMENTO AND CODIGOUNIDADE = :UNIDADE ORDER BY VALIDADE, SEQUENCIAL";

// Every parameter comes from the lot row captured in excluirLoteClick, except MOTIVO and OPERADOR.
const char* const kEnviaLote =
    "EXECUTE PROCEDURE PROC_ENVIALOTETROCA(:SEQUENCIAL, :VALIDADE, :MEDICAMENTO, :LOTE, :QUANTIDADE, :MOTIVO, "
    ":OPERADOR, :CODIGOUNIDADE, :UNIDADE) ";

// This runs before the base window exists, because the constructor calls it to build the base. It
// therefore closes and re-points the shared medicines dataset first, and the record window opens
// it.
ui::RecordWindowDef definicaoMedicamentos()
{
    using F = ui::RecordField;
    // The window opens on the first ten medicines by name (the record
    // window opens the list).
    DataSet* medicamentos = Datacliente->TBMedicamentos;
    medicamentos->close();
    medicamentos->setCommandText(system::u8(kPrimeiros));

    ui::RecordWindowDef d;
    d.objectName = QStringLiteral("CadMedicamentos");
    d.caption = QStringLiteral("Cadastro de Medicamentos");
    d.source = Datacliente->DSMedicamentos;
    d.nameChecked = true;
    d.searchHint = QStringLiteral("Digite o código ou nome (completo ou parcial) e pressione a tecla ENTER");
    d.searchLocates = false;
    d.columns = {{"CODIGO", "CÓDIGO", 70}, {"NOME", "NOME", 300}};
    d.listHeight = 360;
    d.fieldsBeside = true;
    const QString g = QStringLiteral("dadosMedicamento");
    d.groups = {{g, QStringLiteral("Dados do Medicamento")}};
    // Each entry gives an object name, the column, a caption, grid placement numbers, the kind of
    // control and the group. The two lookups show SECAO and NOME from the list sources the
    // constructor attaches.
    d.fields = {{"codigo", "CODIGO", "Código", 0, 0, 1, F::Edit, g},
                {"nome", "NOME", "Nome", 0, 1, 3, F::Edit, g},
                F::lookup("classe", "CLASSE", "Classe", 2, 0, 2, nullptr, "SECAO", g),
                F::lookup("fornecedor", "FORNECEDOR", "Fornecedor", 2, 2, 2, nullptr, "NOME", g),
                {"unidade", "UNIDADE", "Unidade", 4, 0, 1, F::Edit, g},
                {"estoqueMinimo", "ESTOQUEMINIMO", "Estoque Mínimo", 4, 1, 1, F::Edit, g},
                {"estoqueIdeal", "ESTOQUEIDEAL", "Estoque Ideal", 4, 2, 1, F::Edit, g},
                {"valor", "CUSTO", "Valor", 4, 3, 1, F::Edit, g}};
    d.buttonPrefix = QStringLiteral("Bt");
    d.buttonCaptions = ui::RecordButtonRow::captions();
    d.closeName.clear();
    d.asksToSaveOnClose = true;
    d.deleteOnlyOnYes = true;
    // The code is typed: the new medicine stays current as it is.
    d.reopenAfterInsert = false;
    return d;
}

// Reads a column of the dataset's current row; the column name must match an existing field.
QVariant valor(DataSet* ds, const char* coluna) { return ds->fieldByName(QString::fromLatin1(coluna))->value(); }

}  // namespace

TCadMedicamentos::TCadMedicamentos(QWidget* parent) : ui::RecordWindow(definicaoMedicamentos(), parent)
{
    // This is the query text QLotes is created with; mostraLotes replaces it before reading any
    // lots.
    QLotes = m_dados.dataset(QStringLiteral("QLotes"), system::u8(kLotesVazio));
    QLotes->params().declare(QStringLiteral("MEDICAMENTO"), FieldType::Integer);
    QLotes->params().declare(QStringLiteral("UNIDADE"), FieldType::Integer);
    DSLotes = new dataset::DataSource(QLotes, this);
    TBFornecedores = m_dados.dataset(QStringLiteral("TBFornecedores"),
                                     QStringLiteral("SELECT CODIGO, NOME FROM FORNECEDORES ORDER BY NOME COLLATE PT_BR"));
    DSFornecedores = new dataset::DataSource(TBFornecedores, this);
    TBClasses = m_dados.dataset(QStringLiteral("TBClasses"),
                                QStringLiteral("SELECT CODIGO, SECAO FROM CLASSES ORDER BY SECAO COLLATE PT_BR"));
    DSClasses = new dataset::DataSource(TBClasses, this);
    ProcEnviaLote = m_dados.dataset(QStringLiteral("ProcEnviaLote"), system::u8(kEnviaLote), false);
    ProcEnviaLote->params().declare(QStringLiteral("SEQUENCIAL"), FieldType::LargeInt);
    ProcEnviaLote->params().declare(QStringLiteral("VALIDADE"), FieldType::Date);
    ProcEnviaLote->params().declare(QStringLiteral("MEDICAMENTO"), FieldType::Integer);
    ProcEnviaLote->params().declare(QStringLiteral("CODIGOUNIDADE"), FieldType::Integer);
    // This declares the CODIGO parameter that the search by code (kPorCodigo) sets as an integer.
    Datacliente->TBMedicamentos->params().declare(QStringLiteral("CODIGO"), FieldType::Integer);

    // The lookups get their lists here, and both lists are opened at once so that the current
    // record's class and supplier can be shown.
    lookup(QStringLiteral("classe"))->setListSource(DSClasses);
    lookup(QStringLiteral("fornecedor"))->setListSource(DSFornecedores);
    TBFornecedores->open();
    TBClasses->open();
    // This cap matches the width of the NOME parameter in medicamentosPorNome.
    searchBox()->setMaxLength(kTamanhoBusca);

    // The lots of the medicine shown, and their buttons.
    gradeLotes = ui::makeGrid(this, QStringLiteral("gradeLotes"), DSLotes,
                              {{"LOTE", "LOTE", 110},
                               {"QUANTIDADE", "QUANTIDADE", 90},
                               {"ENTRADA", "ENTRADA", 80},
                               {"VALIDADE", "VALIDADE", 80},
                               {"UNIDADE", "UNIDADE", 180}});
    gradeLotes->setMinimumHeight(170);
    gradeLotes->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab
    fieldsColumn()->addWidget(gradeLotes, 1);
    auto* linha = new QHBoxLayout;
    cadastrarEntradaLote = ui::makeButton(this, QStringLiteral("cadastrarEntradaLote"), QStringLiteral("Cadastrar Entrada de Lote"));
    excluirLote = ui::makeButton(this, QStringLiteral("excluirLote"), QStringLiteral("Excluir o Lote Selecionado "));
    // Both buttons start disabled; the call to mostraLotes at the end of the constructor decides
    // their first state.
    cadastrarEntradaLote->setEnabled(false);
    excluirLote->setEnabled(false);
    lotesTodasUnidades = new QCheckBox(QStringLiteral("Visualizar lotes de todas as unidades"), this);
    lotesTodasUnidades->setObjectName(QStringLiteral("lotesTodasUnidades"));
    linha->addWidget(cadastrarEntradaLote);
    linha->addWidget(excluirLote);
    linha->addStretch();
    linha->addWidget(lotesTodasUnidades);
    fieldsColumn()->addLayout(linha);

    // This is a hidden control bound to CODIGO. Its text changes whenever the current medicine's
    // code changes, for example when moving through the list, and that change re-reads the lots.
    codigoMedicamento = ui::makeDataControl<ui::DBEdit>(this, QStringLiteral("codigoMedicamento"),
                                                        Datacliente->DSMedicamentos, QStringLiteral("CODIGO"));
    codigoMedicamento->hide();

    // Each handler runs under ui::guarded, so a failure while reading the lots does not escape the
    // signal.
    connect(codigoMedicamento, &QLineEdit::textChanged, this, [this] { ui::guarded([this] { mostraLotes(); }); });
    // Leaving an insert or edit shows the lots of the medicine saved.
    connect(Datacliente->DSMedicamentos, &dataset::DataSource::stateChanged, this,
            [this] { ui::guarded([this] { mostraLotes(); }); });
    connect(lotesTodasUnidades, &QCheckBox::clicked, this, [this] { ui::guarded([this] { mostraLotes(); }); });
    connect(cadastrarEntradaLote, &QPushButton::clicked, this, &TCadMedicamentos::cadastrarEntradaLoteClick);
    connect(excluirLote, &QPushButton::clicked, this, &TCadMedicamentos::excluirLoteClick);

    m_teclas = new ui::WindowKeys(this);
    // Enter is handled here only in the search box, where it runs the search. Returning false
    // everywhere else leaves the key to its usual handling.
    m_teclas->onEnter = [this] {
        if (QApplication::focusWidget() != searchBox()) return false;
        pesquisaEnter();
        return true;
    };

    // This shows the lots of the medicine current at opening, or disables the lot buttons when
    // there is none.
    mostraLotes();
    finish();
}

// ----- search

void TCadMedicamentos::pesquisaEnter()
{
    QLineEdit* box = searchBox();
    // An empty box stops the search before any check or query.
    if (box->text().isEmpty()) {
        ui::messageDlg(system::u8(ui::kNadaDigitado), ui::MsgKind::Error);
        box->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!ui::acceptSearchText(box)) return;  // the list stays as it was
    // A change pending is saved or dropped as the user says, never lost
    // by the list closing under it.
    askSave();
    DataSet* ds = dataSet();
    // If the record is still being edited after askSave, the search is abandoned and the list is
    // left untouched.
    if (ds->isEditing()) return;
    const bool porCodigo = searchFrame()->codeRadio()->isChecked();
    try {
        // A code is a whole number: anything else is told before the list closes.
        const int codigo = porCodigo ? dataset::requiredInteger(box->text()) : 0;
        ui::WaitCursor espera;
        // The dataset is closed before its command text is replaced, and the parameter is set
        // after the new text defines it.
        ds->close();
        if (porCodigo) {
            ds->setCommandText(system::u8(kPorCodigo));
            ds->paramByName(QStringLiteral("CODIGO")).setValue(codigo);
        } else {
            ds->setCommandText(medicamentosPorNome());
            ds->paramByName(QStringLiteral("NOME")).setValue(box->text());
        }
        ds->open();
    } catch (...) {
        ui::showCurrentException();
        box->setFocus(Qt::OtherFocusReason);
        return;
    }
    // When there is a match the focus goes to the list grid; when there is none a warning is shown
    // and the focus returns to the box.
    if (!ds->isEmpty()) {
        grid()->setFocus(Qt::OtherFocusReason);
        return;
    }
    ui::messageDlg(system::u8(kNenhumMedicamento), ui::MsgKind::Warning);
    box->setFocus(Qt::OtherFocusReason);
}

// ----- record

void TCadMedicamentos::novoClick()
{
    RecordWindow::novoClick();
    // The new medicine has no lots yet, so the lots of the record that was current are closed;
    // with QLotes inactive, botoesDeLote disables removal.
    QLotes->close();
    botoesDeLote();
}

bool TCadMedicamentos::medicamentoGravado() const
{
    DataSet* ds = dataSet();
    // All five conditions must hold: the dataset is open, not being inserted or edited, has a
    // current row, and that row has a CODIGO. Lots are read and entered only in that case.
    return ds && ds->isActive() && !ds->isEditing() && !ds->isEmpty() &&
           !ds->fieldByName(QStringLiteral("CODIGO"))->isNull();
}

void TCadMedicamentos::botoesDeLote()
{
    // A removal needs a lot row shown, and is an administrator's.
    excluirLote->setEnabled(QLotes->isActive() && !QLotes->isEmpty() && core::direitos::concedido(QStringLiteral("ADMINISTRADOR")));
}

// ----- lots

void TCadMedicamentos::mostraLotes()
{
    // This guard applies when mostraLotes runs while QLotes has not yet been created.
    if (!QLotes) return;  // still being built
    // A medicine being entered or changed has its lots read once saved;
    // lots are entered only for a medicine the database holds.
    if (!medicamentoGravado()) {
        cadastrarEntradaLote->setEnabled(false);
        botoesDeLote();
        return;
    }
    const bool todas = lotesTodasUnidades->isChecked();
    // The query is closed before its text changes, because the checkbox can switch it between the
    // two texts on every call.
    QLotes->close();
    QLotes->setCommandText(system::u8(todas ? kLotesTodas : kLotesDaUnidade));
    // MEDICAMENTO is set from the current medicine's CODIGO. UNIDADE is set only for the query of
    // this workstation's site, the only text that has it.
    QLotes->paramByName(QStringLiteral("MEDICAMENTO")).setValue(valor(dataSet(), "CODIGO"));
    if (!todas) QLotes->paramByName(QStringLiteral("UNIDADE")).setValue(core::unidadeAtual());
    QLotes->open();
    // Lot entry is enabled exactly when the lots of a saved medicine were read.
    cadastrarEntradaLote->setEnabled(true);
    botoesDeLote();
}

void TCadMedicamentos::cadastrarEntradaLoteClick()
{
    // The guard repeats the button's condition, because the current record may have changed since
    // the button was enabled.
    if (!medicamentoGravado()) return;
    {
        // QPointer becomes null if the dialog is destroyed elsewhere, so the delete below is then
        // a no-op. Turning off delete-on-close keeps the dialog alive through showModal until that
        // delete.
        QPointer<TCadEntLote> entrada = new TCadEntLote(valor(dataSet(), "CODIGO").toInt(), this);
        entrada->setAttribute(Qt::WA_DeleteOnClose, false);
        ui::showModal(entrada);
        delete entrada.data();
    }
    // Read again whether or not the entry was recorded.
    ui::guarded([this] { mostraLotes(); });
}

void TCadMedicamentos::excluirLoteClick()
{
    // The lot row selected now; without one nothing is asked.
    if (!QLotes->isActive() || QLotes->isEmpty() || !core::direitos::concedido(QStringLiteral("ADMINISTRADOR"))) return;
    if (!ui::confirm(system::u8(ui::kConfirmaExclusaoSemEspaco))) return;
    // All seven values are copied from the row current at confirmation. What is sent then does not
    // depend on where QLotes stands after the reason dialog.
    struct Lote {
        QVariant sequencial, validade, medicamento, lote, quantidade, codigoUnidade, unidade;
    } lote{valor(QLotes, "SEQUENCIAL"), valor(QLotes, "VALIDADE"),      valor(QLotes, "MEDICAMENTO"),
           valor(QLotes, "LOTE"),       valor(QLotes, "QUANTIDADE"),    valor(QLotes, "CODIGOUNIDADE"),
           valor(QLotes, "UNIDADE")};
    // A cancelled reason ends here, and nothing is sent.
    if (!core::TMotivoExclusao::pedeMotivo(this)) return;

    DataSet* proc = ProcEnviaLote;
    try {
        ui::WaitCursor espera;
        // The lot's own site, which may not be this workstation's.
        Datacliente->emTransacao(*proc, [&] {
            proc->paramByName(QStringLiteral("SEQUENCIAL")).setValue(lote.sequencial);
            proc->paramByName(QStringLiteral("VALIDADE")).setValue(lote.validade);
            proc->paramByName(QStringLiteral("MEDICAMENTO")).setValue(lote.medicamento);
            proc->paramByName(QStringLiteral("LOTE")).setValue(lote.lote);
            proc->paramByName(QStringLiteral("QUANTIDADE")).setValue(lote.quantidade);
            // The reason comes from Datacliente->MotivoInformado, which is cleared below whatever
            // the outcome, so a later removal cannot reuse it.
            proc->paramByName(QStringLiteral("MOTIVO")).setValue(Datacliente->MotivoInformado);
            proc->paramByName(QStringLiteral("OPERADOR")).setValue(core::nomeUsuario());
            proc->paramByName(QStringLiteral("CODIGOUNIDADE")).setValue(lote.codigoUnidade);
            proc->paramByName(QStringLiteral("UNIDADE")).setValue(lote.unidade);
            proc->execute();
        });
    } catch (...) {
        ui::showCurrentException();
    }
    Datacliente->MotivoInformado.clear();
    // The lots that remain (also after a failure).
    ui::guarded([this] {
        // The lots are read again with the same text and parameters, so the list keeps the same
        // site filter.
        QLotes->close();
        QLotes->open();
    });
    // The buttons are recomputed from the lots read again; removing the last row disables removal.
    botoesDeLote();
}

// ----- closing

void TCadMedicamentos::fechaDataSet()
{
    // The base closes the medicines dataset; the three datasets this window added are closed after
    // it.
    RecordWindow::fechaDataSet();
    TBFornecedores->close();
    TBClasses->close();
    QLotes->close();
}

}  // namespace vitaro::pharmacy
