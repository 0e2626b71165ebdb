#include "pharmacy/FCadMedicamentos.h"
#include "platform/system/Text.h"

#include "platform/ui/Application.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "core/Direitos.h"
#include "pharmacy/FCadLote.h"
#include "core/FMotivoExclusao.h"
#include "core/Gerencial.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/SearchFrame.h"
#include "platform/dataset/TextSearch.h"
#include "data/UDatacliente.h"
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

TCadMedicamentos* CadMedicamentos = nullptr;

using data::Datacliente;
using dataset::DataSet;
using dataset::FieldType;

namespace {

const char* const kNadaDigitado = "Nada foi digitado para que seja feita a pesquisa !!!";
const char* const kNenhumMedicamento = "Nenhum medicamento com este nome !!!";
const char* const kConfirmaLote = "Confirma a exclusão?";

// The typed text goes in as a parameter as wide as the search box.
constexpr int kTamanhoBusca = 255;
const char* const kPrimeiros = "SELECT FIRST 10 * FROM MEDICAMENTOS ORDER BY NOME COLLATE PT_BR";
const char* const kPorCodigo = "SELECT * FROM MEDICAMENTOS WHERE CODIGO = :CODIGO ORDER BY CODIGO";
QString medicamentosPorNome()
{
    return QStringLiteral("SELECT * FROM MEDICAMENTOS WHERE ") +
           dataset::sqlContains(QStringLiteral("NOME"), QStringLiteral("NOME"), kTamanhoBusca) +
           QStringLiteral(" ORDER BY NOME COLLATE PT_BR");
}

// The lots of a medicine, earliest expiry first (lots of one expiry in the
// order they were entered).
const char* const kLotesVazio = "SELECT * FROM LOTES WHERE SEQUENCIAL = 0";
const char* const kLotesTodas = "SELECT * FROM LOTES WHERE MEDICAMENTO = :MEDICAMENTO ORDER BY VALIDADE, SEQUENCIAL";
const char* const kLotesDaUnidade =
    "SELECT * FROM LOTES WHERE MEDICAMENTO = :MEDICAMENTO AND CODIGOUNIDADE = :UNIDADE ORDER BY VALIDADE, SEQUENCIAL";

const char* const kEnviaLote =
    "EXECUTE PROCEDURE PROC_ENVIALOTETROCA(:SEQUENCIAL, :VALIDADE, :MEDICAMENTO, :LOTE, :QUANTIDADE, :MOTIVO, "
    ":OPERADOR, :CODIGOUNIDADE, :UNIDADE) ";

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
    const QString g = QStringLiteral("GroupBox2");
    d.groups = {{g, QStringLiteral("Dados do Medicamento")}};
    d.fields = {{"DBEdit1", "CODIGO", "Código", 0, 0, 1, F::Edit, g},
                {"DBEdit2", "NOME", "Nome", 0, 1, 3, F::Edit, g},
                F::lookup("DBLookupComboBox1", "CLASSE", "Classe", 2, 0, 2, nullptr, "SECAO", g),
                F::lookup("DBLookupComboBox2", "FORNECEDOR", "Fornecedor", 2, 2, 2, nullptr, "NOME", g),
                {"DBEdit3", "UNIDADE", "Unidade", 4, 0, 1, F::Edit, g},
                {"DBEdit4", "ESTOQUEMINIMO", "Estoque Mínimo", 4, 1, 1, F::Edit, g},
                {"DBEdit5", "ESTOQUEIDEAL", "Estoque Ideal", 4, 2, 1, F::Edit, g},
                {"DBEdit7", "CUSTO", "Valor", 4, 3, 1, F::Edit, g}};
    d.buttonPrefix = QStringLiteral("Bt");
    d.buttonCaptions = {QStringLiteral("&Novo"), QStringLiteral("&Grava"), QStringLiteral("&Cancela"),
                        QStringLiteral("E&xclui")};
    d.closeName.clear();
    d.asksToSaveOnClose = true;
    d.deleteOnlyOnYes = true;
    // The code is typed: the new medicine stays current as it is.
    d.reopenAfterInsert = false;
    return d;
}

QVariant valor(DataSet* ds, const char* coluna) { return ds->fieldByName(QString::fromLatin1(coluna))->value(); }

}  // namespace

TCadMedicamentos::TCadMedicamentos(QWidget* parent) : ui::RecordWindow(definicaoMedicamentos(), parent)
{
    Query1 = m_dados.dataset(QStringLiteral("Query1"), system::u8(kLotesVazio));
    Query1->params().declare(QStringLiteral("MEDICAMENTO"), FieldType::Integer);
    Query1->params().declare(QStringLiteral("UNIDADE"), FieldType::Integer);
    DSQuery1 = new dataset::DataSource(Query1, this);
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
    Datacliente->TBMedicamentos->params().declare(QStringLiteral("CODIGO"), FieldType::Integer);

    lookup(QStringLiteral("DBLookupComboBox1"))->setListSource(DSClasses);
    lookup(QStringLiteral("DBLookupComboBox2"))->setListSource(DSFornecedores);
    TBFornecedores->open();
    TBClasses->open();
    searchBox()->setMaxLength(kTamanhoBusca);

    // The lots of the medicine shown, and their buttons.
    DBGrid2 = new ui::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(DSQuery1);
    DBGrid2->setColumns({{"LOTE", "LOTE", 110},
                         {"QUANTIDADE", "QUANTIDADE", 90},
                         {"ENTRADA", "ENTRADA", 80},
                         {"VALIDADE", "VALIDADE", 80},
                         {"UNIDADE", "UNIDADE", 180}});
    DBGrid2->setMinimumHeight(170);
    DBGrid2->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab
    fieldsColumn()->addWidget(DBGrid2, 1);
    auto* linha = new QHBoxLayout;
    BitBtn1 = ui::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Cadastrar Entrada de Lote"));
    BitBtn3 = ui::makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Excluir o Lote Selecionado "));
    BitBtn1->setEnabled(false);
    BitBtn3->setEnabled(false);
    CheckBox1 = new QCheckBox(QStringLiteral("Visualizar lotes de todas as unidades"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    linha->addWidget(BitBtn1);
    linha->addWidget(BitBtn3);
    linha->addStretch();
    linha->addWidget(CheckBox1);
    fieldsColumn()->addLayout(linha);

    DBEdit6 = new ui::DBEdit(this);
    DBEdit6->setObjectName(QStringLiteral("DBEdit6"));
    DBEdit6->setDataSource(Datacliente->DSMedicamentos);
    DBEdit6->setDataField(QStringLiteral("CODIGO"));
    DBEdit6->hide();

    connect(DBEdit6, &QLineEdit::textChanged, this, [this] { ui::guarded([this] { DBEdit6Change(); }); });
    // Leaving an insert or edit shows the lots of the medicine saved.
    connect(Datacliente->DSMedicamentos, &dataset::DataSource::stateChanged, this,
            [this] { ui::guarded([this] { DBEdit6Change(); }); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { ui::guarded([this] { DBEdit6Change(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, &TCadMedicamentos::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TCadMedicamentos::BitBtn3Click);

    m_teclas = new ui::WindowKeys(this);
    m_teclas->onEnter = [this] {
        if (QApplication::focusWidget() != searchBox()) return false;
        Edit1KeyPress();
        return true;
    };

    DBEdit6Change();
    finish();
}

// ----- search

void TCadMedicamentos::Edit1KeyPress()
{
    QLineEdit* box = searchBox();
    if (box->text().isEmpty()) {
        ui::messageDlg(system::u8(kNadaDigitado), ui::MsgKind::Error);
        box->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!ui::acceptSearchText(box)) return;  // the list stays as it was
    // A change pending is saved or dropped as the user says, never lost
    // by the list closing under it.
    askSave();
    DataSet* ds = dataSet();
    if (ds->isEditing()) return;
    const bool porCodigo = searchFrame()->codeRadio()->isChecked();
    try {
        // A code is a whole number: anything else is told before the list closes.
        const int codigo = porCodigo ? dataset::requiredInteger(box->text()) : 0;
        ui::WaitCursor espera;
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
    Query1->close();
    botoesDeLote();
}

bool TCadMedicamentos::medicamentoGravado() const
{
    DataSet* ds = dataSet();
    return ds && ds->isActive() && !ds->isEditing() && !ds->isEmpty() &&
           !ds->fieldByName(QStringLiteral("CODIGO"))->isNull();
}

void TCadMedicamentos::botoesDeLote()
{
    // A removal needs a lot row shown, and is an administrator's.
    BitBtn3->setEnabled(Query1->isActive() && !Query1->isEmpty() && core::direitos::concedido(QStringLiteral("ADMINISTRADOR")));
}

// ----- lots

void TCadMedicamentos::DBEdit6Change()
{
    if (!Query1) return;  // still being built
    // A medicine being entered or changed has its lots read once saved;
    // lots are entered only for a medicine the database holds.
    if (!medicamentoGravado()) {
        BitBtn1->setEnabled(false);
        botoesDeLote();
        return;
    }
    const bool todas = CheckBox1->isChecked();
    Query1->close();
    Query1->setCommandText(system::u8(todas ? kLotesTodas : kLotesDaUnidade));
    Query1->paramByName(QStringLiteral("MEDICAMENTO")).setValue(valor(dataSet(), "CODIGO"));
    if (!todas) Query1->paramByName(QStringLiteral("UNIDADE")).setValue(core::unidadeAtual());
    Query1->open();
    BitBtn1->setEnabled(true);
    botoesDeLote();
}

void TCadMedicamentos::BitBtn1Click()
{
    if (!medicamentoGravado()) return;
    {
        QPointer<TCadEntLote> entrada = new TCadEntLote(valor(dataSet(), "CODIGO").toInt(), this);
        entrada->setAttribute(Qt::WA_DeleteOnClose, false);
        ui::showModal(entrada);
        delete entrada.data();
    }
    // Read again whether or not the entry was recorded.
    ui::guarded([this] { DBEdit6Change(); });
}

void TCadMedicamentos::BitBtn3Click()
{
    // The lot row selected now; without one nothing is asked.
    if (!Query1->isActive() || Query1->isEmpty() || !core::direitos::concedido(QStringLiteral("ADMINISTRADOR"))) return;
    if (!ui::confirm(system::u8(kConfirmaLote))) return;
    struct Lote {
        QVariant sequencial, validade, medicamento, lote, quantidade, codigoUnidade, unidade;
    } lote{valor(Query1, "SEQUENCIAL"), valor(Query1, "VALIDADE"),      valor(Query1, "MEDICAMENTO"),
           valor(Query1, "LOTE"),       valor(Query1, "QUANTIDADE"),    valor(Query1, "CODIGOUNIDADE"),
           valor(Query1, "UNIDADE")};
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
        Query1->close();
        Query1->open();
    });
    botoesDeLote();
}

// ----- closing

void TCadMedicamentos::fechaDataSet()
{
    RecordWindow::fechaDataSet();
    TBFornecedores->close();
    TBClasses->close();
    Query1->close();
}

}  // namespace vitaro::pharmacy
