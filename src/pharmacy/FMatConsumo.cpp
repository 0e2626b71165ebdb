#include "pharmacy/FMatConsumo.h"

#include "platform/ui/Application.h"
#include "platform/ui/Beep.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Format.h"
#include "core/Gerencial.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/NumberEdit.h"
#include "data/UDatacliente.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::pharmacy {

TMatConsumo* MatConsumo = nullptr;
TRequisicao* Requisicao = nullptr;

using data::Datacliente;
using dataset::DataSet;
using dataset::FieldType;

namespace {

const QString kFormatoQuantidade = QStringLiteral("0.000;(0.000)");
const char* const kEstoqueAqui =
    "SELECT QUANTIDADE FROM ESTOQUEMATCONSUMO WHERE (MATERIAL = :MATERIAL) AND (CODIGOUNIDADE = :UNIDADE)";
const char* const kMateriaisAqui =
    "SELECT CODIGO, NOME, QUANTIDADE FROM ESTMATCONSUMO WHERE CODIGOUNIDADE = :UNIDADE ORDER BY NOME COLLATE PT_BR, "
    "CODIGO";

// The quantity of a stock row as shown ("" when there is none).
QString quantidade(DataSet* ds)
{
    if (!ds->isActive() || ds->isEmpty()) return {};
    dataset::Field* f = ds->fieldByName(QStringLiteral("QUANTIDADE"));
    return f->isNull() ? QString() : dataset::formatNumber(f->asDecimal(3), kFormatoQuantidade);
}

// The requisition's box shows the material the requisition takes, whose
// stock "Estoque:" shows: the one chosen while the list still holds it,
// else the list's current row (the first by name); nothing without rows.
void mostraMaterialRequisitado(ui::DBLookupComboBox* caixa, DataSet* materiais, const QVariant& escolhido)
{
    if (!escolhido.isNull()) caixa->setKeyValue(escolhido);
    if (!caixa->keyValue().isNull()) return;
    const bool temLinhas = materiais->isActive() && !materiais->isEmpty();
    caixa->setKeyValue(temLinhas ? materiais->fieldByName(QStringLiteral("CODIGO"))->value() : QVariant());
}

ui::RecordWindowDef definicaoMateriais()
{
    using F = ui::RecordField;
    ui::RecordWindowDef d;
    d.objectName = QStringLiteral("MatConsumo");
    d.caption = QStringLiteral("Materiais de Consumo");
    d.source = Datacliente->DSMaterialdeConsumo;
    d.nameChecked = false;
    d.columns = {{"CODIGO", "CÓDIGO", 70}, {"NOME", "NOME", 280}};
    d.fieldsBeside = true;
    const QString g = QStringLiteral("GroupBox2");
    d.groups = {{g, QStringLiteral("Dados do Material")}};
    d.fields = {{"DBEdit2", "NOME", "Nome", 0, 0, 3, F::Edit, g},
                F::lookup("DBLookupComboBox1", "CLASSE", "Classe", 2, 0, 2, nullptr, "SECAO", g),
                F::lookup("DBLookupComboBox2", "FORNECEDOR", "Fornecedor", 2, 2, 1, nullptr, "NOME", g),
                {"DBEdit3", "UNIDADE", "Unidade", 4, 0, 1, F::Edit, g},
                {"DBEdit4", "ESTOQUEMINIMO", "Estoque Mín.", 4, 1, 1, F::Edit, g},
                {"DBEdit5", "ESTOQUEIDEAL", "Est. Ideal", 4, 2, 1, F::Edit, g},
                {"DBEdit6", "CUSTO", "Valor", 6, 0, 1, F::Edit, g},
                {"DBEdit1", "CODIGO", "", 6, 2, 1, F::Edit, g}};
    d.buttonPrefix = QStringLiteral("Bt");
    d.buttonCaptions = {QStringLiteral("&Novo"), QStringLiteral("&Grava"), QStringLiteral("&Cancela"),
                        QStringLiteral("E&xclui")};
    d.extraButtons = {{"BitBtn5", "Entrada no Estoque"}};
    d.closeName = QStringLiteral("BitBtn1");
    d.closeCaption = QStringLiteral("&Fechar");
    d.asksToSaveOnClose = true;
    d.deleteOnlyOnYes = true;
    return d;
}

}  // namespace

// ----- catalogue

TMatConsumo::TMatConsumo(QWidget* parent) : ui::RecordWindow(definicaoMateriais(), parent)
{
    TBEstoque = m_dados.dataset(QStringLiteral("TBEstoque"), QString::fromLatin1(kEstoqueAqui));
    TBEstoque->params().declare(QStringLiteral("MATERIAL"), FieldType::Integer);
    TBEstoque->params().declare(QStringLiteral("UNIDADE"), FieldType::Integer);
    TBFornecedores = m_dados.dataset(QStringLiteral("TBFornecedores"),
                                     QStringLiteral("SELECT CODIGO, NOME FROM FORNECEDORES ORDER BY NOME COLLATE PT_BR"));
    TBClasse = m_dados.dataset(QStringLiteral("TBClasse"),
                               QStringLiteral("SELECT CODIGO, SECAO FROM CLASSES ORDER BY SECAO COLLATE PT_BR"));
    lookup(QStringLiteral("DBLookupComboBox1"))->setListSource(new dataset::DataSource(TBClasse, this));
    lookup(QStringLiteral("DBLookupComboBox2"))->setListSource(new dataset::DataSource(TBFornecedores, this));
    TBFornecedores->open();
    TBClasse->open();
    // The code is the database's: kept hidden, it tells when the material changes.
    control(QStringLiteral("DBEdit1"))->hide();

    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Quantidade em estoque:"), this));
    Label10 = new QLabel(this);
    Label10->setObjectName(QStringLiteral("Label10"));
    linha->addWidget(Label10);
    linha->addStretch(1);
    fieldsColumn()->addLayout(linha);

    BitBtn5 = button(QStringLiteral("BitBtn5"));
    BitBtn5->setEnabled(false);
    connect(BitBtn5, &QPushButton::clicked, this, &TMatConsumo::BitBtn5Click);
    connect(edit(QStringLiteral("DBEdit1")), &QLineEdit::textChanged, this,
            [this] { ui::guarded([this] { DBEdit1Change(); }); });
    connect(Datacliente->DSMaterialdeConsumo, &dataset::DataSource::stateChanged, this,
            [this] { ui::guarded([this] { DBEdit1Change(); }); });

    estadoEntrada();
    DBEdit1Change();
    onClose = [this] {
        TBFornecedores->close();
        TBClasse->close();
        TBEstoque->close();
    };
    finish();
}

void TMatConsumo::estadoEntrada() { BitBtn5->setEnabled(!dataSet()->isEmpty() && dataSet()->recordCount() > 0); }

void TMatConsumo::gravaClick()
{
    DataSet* ds = dataSet();
    // A new material starts without stock.
    if (ds->state() == dataset::DataSetState::Insert)
        ds->fieldByName(QStringLiteral("ESTOQUEATUAL"))->setValue(0);
    ui::RecordWindow::gravaClick();
    estadoEntrada();
}

void TMatConsumo::cancelaClick()
{
    ui::RecordWindow::cancelaClick();
    estadoEntrada();
}

void TMatConsumo::excluiClick()
{
    ui::RecordWindow::excluiClick();
    estadoEntrada();
}

void TMatConsumo::DBEdit1Change()
{
    DataSet* ds = dataSet();
    if (!ds->isActive() || ds->isEditing()) return;
    const int codigo = ds->isEmpty() ? 0 : ds->fieldByName(QStringLiteral("CODIGO"))->asInteger();
    if (codigo <= 0) {
        Label10->clear();
        return;
    }
    TBEstoque->close();
    TBEstoque->paramByName(QStringLiteral("MATERIAL")).setValue(codigo);
    TBEstoque->paramByName(QStringLiteral("UNIDADE")).setValue(core::unidadeAtual());
    TBEstoque->open();
    Label10->setText(quantidade(TBEstoque));
}

void TMatConsumo::BitBtn5Click()
{
    DataSet* ds = dataSet();
    // A material still being entered has no code yet: it must be saved first.
    if (ds->isEmpty() || ds->state() == dataset::DataSetState::Insert) return;
    QPointer<TEntMatConsumo> entrada = new TEntMatConsumo(ds->fieldByName(QStringLiteral("CODIGO"))->asInteger(), this);
    entrada->setAttribute(Qt::WA_DeleteOnClose, false);
    ui::showModal(entrada);
    delete entrada.data();
}

// ----- entry

TEntMatConsumo::TEntMatConsumo(int material, QWidget* parent) : ui::Form(parent), m_material(material)
{
    setObjectName(QStringLiteral("EntMatConsumo"));
    setWindowTitle(QStringLiteral("Lançamento das Entradas"));
    setFixedFrame(true);

    ProcEntMatConsumo = m_dados.dataset(
        QStringLiteral("ProcEntMatConsumo"),
        QStringLiteral("EXECUTE PROCEDURE PROC_ENTMATCONSUMO(:CODIGO, :QUANTIDADE, :DATA, :NOTAFISCAL, :OPERADOR, "
                       ":CODIGOUNIDADE, :UNIDADE)"),
        false);
    ProcEntMatConsumo->params().declare(QStringLiteral("CODIGO"), FieldType::Integer);
    ProcEntMatConsumo->params().declare(QStringLiteral("DATA"), FieldType::Date);
    ProcEntMatConsumo->params().declare(QStringLiteral("NOTAFISCAL"), FieldType::Integer);
    ProcEntMatConsumo->params().declare(QStringLiteral("CODIGOUNIDADE"), FieldType::Integer);

    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Dados da Entrada"), this);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    auto* grade = new QGridLayout(grupo);
    MaskEdit1 = new ui::MaskEdit(dataset::masks::Date, grupo);
    MaskEdit1->setValue(system::today().toString(QStringLiteral("dd/MM/yyyy")));
    Edit1 = new QLineEdit(QStringLiteral("0"), grupo);
    Edit1->setMaxLength(11);
    Edit2 = new ui::NumberEdit(kFormatoQuantidade, grupo);
    int linha = 0;
    for (auto [rotulo, controle, nome] : {std::tuple<const char*, QWidget*, const char*>{"Data", MaskEdit1, "MaskEdit1"},
                                          {"Nota Fiscal", Edit1, "Edit1"},
                                          {"Quantidade", Edit2, "Edit2"}}) {
        controle->setObjectName(QString::fromLatin1(nome));
        auto* l = new QLabel(QString::fromUtf8(rotulo), grupo);
        l->setBuddy(controle);
        grade->addWidget(l, linha, 0);
        grade->addWidget(controle, linha, 1);
        ++linha;
    }
    raiz->addWidget(grupo);
    auto* botoes = new QHBoxLayout;
    BitBtn1 = ui::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("&Lançar Entrada"), ui::MrOk);
    BitBtn2 = ui::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("&Cancelar Entrada"), ui::MrCancel);
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    raiz->addLayout(botoes);
    connect(BitBtn1, &QPushButton::clicked, this, &TEntMatConsumo::BitBtn1Click);

    adjustSize();
    setFixedSize(size());
    ui::centerOnScreen(this);
    Edit2->setFocus(Qt::OtherFocusReason);
}

void TEntMatConsumo::BitBtn1Click()
{
    bool gravou = false;
    ui::guarded([&] {
        // Converted before the transaction: a wrong value records nothing.
        const QDate data = dataset::requiredDate(MaskEdit1->fullText());
        const int nota = dataset::requiredInteger(Edit1->text());
        const system::Decimal qtd = dataset::requiredQuantity(Edit2->typedText());
        ui::WaitCursor espera;
        DataSet* proc = ProcEntMatConsumo;
        gravou = Datacliente->emTransacao(*proc, [&] {
            proc->paramByName(QStringLiteral("CODIGO")).setValue(m_material);
            proc->paramByName(QStringLiteral("QUANTIDADE")).setValue(QVariant::fromValue(qtd));
            proc->paramByName(QStringLiteral("DATA")).setValue(data);
            proc->paramByName(QStringLiteral("NOTAFISCAL")).setValue(nota);
            proc->paramByName(QStringLiteral("OPERADOR")).setValue(core::nomeUsuario());
            proc->paramByName(QStringLiteral("CODIGOUNIDADE")).setValue(core::unidadeAtual());
            proc->paramByName(QStringLiteral("UNIDADE")).setValue(core::nomeUnidadeAtual());
            proc->execute();
        });
    });
    // The stock shown in the catalogue and in the requisition window.
    try {
        if (MatConsumo) MatConsumo->DBEdit1Change();
        if (Requisicao) Requisicao->atualiza();
    } catch (...) {
    }
    if (gravou) ui::messageDlg(QStringLiteral("Entrada cadastrada com sucesso !!!"), ui::MsgKind::Information);
}

// ----- requisition

TRequisicao::TRequisicao(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("Requisicao"));
    setWindowTitle(QStringLiteral("Requisição de Material de Consumo"));
    setFixedFrame();

    TBMatConsumo = m_dados.dataset(QStringLiteral("TBMatConsumo"), QString::fromLatin1(kMateriaisAqui));
    TBMatConsumo->params().declare(QStringLiteral("UNIDADE"), FieldType::Integer);
    ProcRequisicao = m_dados.dataset(
        QStringLiteral("ProcRequisicao"),
        QStringLiteral("EXECUTE PROCEDURE PROC_REQUISICAO(:CODIGO, :QUANTIDADE, :OPERADOR, :CODIGOUNIDADE, :UNIDADE)"),
        false);
    ProcRequisicao->params().declare(QStringLiteral("CODIGO"), FieldType::Integer);
    ProcRequisicao->params().declare(QStringLiteral("CODIGOUNIDADE"), FieldType::Integer);

    auto* raiz = new QVBoxLayout(this);
    auto* linhaEstoque = new QHBoxLayout;
    linhaEstoque->addWidget(new QLabel(QStringLiteral("Estoque:"), this));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    linhaEstoque->addWidget(Label3);
    linhaEstoque->addStretch(1);
    raiz->addLayout(linhaEstoque);
    auto* grupo = new QGroupBox(QStringLiteral("Dados para Requisição"), this);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    auto* grade = new QGridLayout(grupo);
    DBLookupComboBox1 = new ui::DBLookupComboBox(grupo);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setKeyField(QStringLiteral("CODIGO"));
    DBLookupComboBox1->setListField(QStringLiteral("NOME"));
    DBLookupComboBox1->setListSource(new dataset::DataSource(TBMatConsumo, this));
    DBLookupComboBox1->setMinimumWidth(260);
    Edit1 = new ui::NumberEdit(kFormatoQuantidade, grupo);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    grade->addWidget(new QLabel(QStringLiteral("Material"), grupo), 0, 0);
    grade->addWidget(DBLookupComboBox1, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Quantidade"), grupo), 1, 0);
    grade->addWidget(Edit1, 1, 1);
    raiz->addWidget(grupo);
    auto* botoes = new QHBoxLayout;
    BitBtn1 = ui::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("&Gravar requisição"));
    BitBtn2 = ui::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("&Cancelar operação"));
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    raiz->addLayout(botoes);
    connect(BitBtn1, &QPushButton::clicked, this, &TRequisicao::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::picked, this, &TRequisicao::mostraEstoque);

    TBMatConsumo->paramByName(QStringLiteral("UNIDADE")).setValue(core::unidadeAtual());
    TBMatConsumo->open();
    mostraMaterialRequisitado(DBLookupComboBox1, TBMatConsumo, QVariant());
    mostraEstoque();

    adjustSize();
    setFixedSize(size());
    ui::centerOnScreen(this);
    onClose = [this] { TBMatConsumo->close(); };
}

void TRequisicao::mostraEstoque() { Label3->setText(quantidade(TBMatConsumo)); }

void TRequisicao::atualiza()
{
    const QVariant escolhido = TBMatConsumo->isEmpty() ? QVariant()
                                                       : TBMatConsumo->fieldByName(QStringLiteral("CODIGO"))->value();
    TBMatConsumo->close();
    TBMatConsumo->open();
    mostraMaterialRequisitado(DBLookupComboBox1, TBMatConsumo, escolhido);
    mostraEstoque();
}

void TRequisicao::BitBtn1Click()
{
    bool gravou = false;
    bool chamou = false;
    ui::guarded([&] {
        const system::Decimal qtd = dataset::requiredQuantity(Edit1->typedText());
        // The stock of the material chosen (the first by name until one is
        // chosen; none without materials).
        system::Decimal estoque;
        if (TBMatConsumo->isActive() && !TBMatConsumo->isEmpty())
            estoque = TBMatConsumo->fieldByName(QStringLiteral("QUANTIDADE"))->asDecimal(3);
        if (qtd.rescaled(3).units > estoque.rescaled(3).units) {
            ui::messageDlg(kExcedeEstoque, ui::MsgKind::Warning);
            return;
        }
        const int codigo = TBMatConsumo->fieldByName(QStringLiteral("CODIGO"))->asInteger();
        ui::WaitCursor espera;
        DataSet* proc = ProcRequisicao;
        chamou = true;
        // The database checks the stock again with the material locked: a
        // requisition racing this one for the last units is refused there.
        gravou = Datacliente->emTransacao(*proc, [&] {
            proc->paramByName(QStringLiteral("CODIGO")).setValue(codigo);
            proc->paramByName(QStringLiteral("QUANTIDADE")).setValue(QVariant::fromValue(qtd));
            proc->paramByName(QStringLiteral("OPERADOR")).setValue(core::nomeUsuario());
            proc->paramByName(QStringLiteral("CODIGOUNIDADE")).setValue(core::unidadeAtual());
            proc->paramByName(QStringLiteral("UNIDADE")).setValue(core::nomeUnidadeAtual());
            proc->execute();
        });
    });
    if (!chamou) return;
    ui::guarded([this] { atualiza(); });
    try {
        if (MatConsumo) MatConsumo->DBEdit1Change();
    } catch (...) {
    }
    if (gravou) {
        ui::beep();
        ui::messageDlg(QStringLiteral("Requisição cadastrada com sucesso !!!"), ui::MsgKind::Information);
    }
}

}  // namespace vitaro::pharmacy
