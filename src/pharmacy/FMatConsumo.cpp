/*
 * Builds the consumables catalogue from a record definition and adds two things to it: the current
 * material's stock at the workstation's site, and a button that opens the stock-entry window. The
 * stock label is re-read from TBEstoque whenever the hidden code field changes or the catalogue's
 * data source changes state. The entry button is re-evaluated after each save, cancel and delete.
 * The supplier, class and stock datasets are closed when the window closes.
 */
#include "pharmacy/FMatConsumo.h"

#include "platform/ui/Application.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "pharmacy/FEntMatConsumo.h"
#include "platform/dataset/Format.h"
#include "core/F_Menu.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "data/Datacliente.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace vitaro::pharmacy {

TMatConsumo* MatConsumo = nullptr;

using data::Datacliente;
using dataset::DataSet;
using dataset::FieldType;

namespace {

// When no row exists for the material and site, the label stays empty (see quantidadeEmEstoque).
const char* const kEstoqueAqui =
    "SELECT QUANTIDADE FROM ESTOQUEMATCONSUMO WHERE (MATERIAL = :MATERIAL) AND (CODIGOUNIDADE = :UNIDADE)";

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
    const QString g = QStringLiteral("dadosMaterial");
    d.groups = {{g, QStringLiteral("Dados do Material")}};
    // The lookups show SECAO and NOME from the lists the constructor attaches. The codigo entry
    // has no caption because the constructor hides it.
    d.fields = {{"nome", "NOME", "Nome", 0, 0, 3, F::Edit, g},
                F::lookup("classe", "CLASSE", "Classe", 2, 0, 2, nullptr, "SECAO", g),
                F::lookup("fornecedor", "FORNECEDOR", "Fornecedor", 2, 2, 1, nullptr, "NOME", g),
                {"unidade", "UNIDADE", "Unidade", 4, 0, 1, F::Edit, g},
                {"estoqueMinimo", "ESTOQUEMINIMO", "Estoque Mín.", 4, 1, 1, F::Edit, g},
                {"estoqueIdeal", "ESTOQUEIDEAL", "Est. Ideal", 4, 2, 1, F::Edit, g},
                {"valor", "CUSTO", "Valor", 6, 0, 1, F::Edit, g},
                {"codigo", "CODIGO", "", 6, 2, 1, F::Edit, g}};
    d.buttonPrefix = QStringLiteral("Bt");
    d.buttonCaptions = ui::RecordButtonRow::captions();
    d.extraButtons = {{"entradaEstoque", "Entrada no Estoque"}};
    d.closeName = QStringLiteral("fechar");
    d.closeCaption = QStringLiteral("&Fechar");
    d.asksToSaveOnClose = true;
    d.deleteOnlyOnYes = true;
    return d;
}

}  // namespace

// Returns an empty string for a closed dataset, no row, or a null quantity, so a material never
// stocked at the site shows nothing rather than zero. Otherwise it returns the quantity at three
// decimals in kFormatoQuantidade.
QString quantidadeEmEstoque(DataSet* ds)
{
    if (!ds->isActive() || ds->isEmpty()) return {};
    dataset::Field* f = ds->fieldByName(QStringLiteral("QUANTIDADE"));
    return f->isNull() ? QString() : dataset::formatNumber(f->asDecimal(3), kFormatoQuantidade);
}

TMatConsumo::TMatConsumo(QWidget* parent) : ui::RecordWindow(definicaoMateriais(), parent)
{
    TBEstoque = m_dados.dataset(QStringLiteral("TBEstoque"), QString::fromLatin1(kEstoqueAqui));
    TBEstoque->params().declare(QStringLiteral("MATERIAL"), FieldType::Integer);
    TBEstoque->params().declare(QStringLiteral("UNIDADE"), FieldType::Integer);
    TBFornecedores = m_dados.dataset(QStringLiteral("TBFornecedores"),
                                     QStringLiteral("SELECT CODIGO, NOME FROM FORNECEDORES ORDER BY NOME COLLATE PT_BR"));
    TBClasse = m_dados.dataset(QStringLiteral("TBClasse"),
                               QStringLiteral("SELECT CODIGO, SECAO FROM CLASSES ORDER BY SECAO COLLATE PT_BR"));
    // The DataSource objects are parented to the window, so Qt deletes them with it.
    lookup(QStringLiteral("classe"))->setListSource(new dataset::DataSource(TBClasse, this));
    lookup(QStringLiteral("fornecedor"))->setListSource(new dataset::DataSource(TBFornecedores, this));
    TBFornecedores->open();
    TBClasse->open();
    // The code is the database's: kept hidden, it tells when the material changes.
    control(QStringLiteral("codigo"))->hide();

    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Quantidade em estoque:"), this));
    quantidadeEstoque = new QLabel(this);
    quantidadeEstoque->setObjectName(QStringLiteral("quantidadeEstoque"));
    linha->addWidget(quantidadeEstoque);
    linha->addStretch(1);
    fieldsColumn()->addLayout(linha);

    entradaEstoque = button(QStringLiteral("entradaEstoque"));
    entradaEstoque->setEnabled(false);
    connect(entradaEstoque, &QPushButton::clicked, this, &TMatConsumo::entradaEstoqueClick);
    // Both signals lead to mostraEstoque, each call wrapped in ui::guarded. The code's text
    // changes as the current record moves, and the state change covers leaving edit or insert.
    connect(edit(QStringLiteral("codigo")), &QLineEdit::textChanged, this,
            [this] { ui::guarded([this] { mostraEstoque(); }); });
    connect(Datacliente->DSMaterialdeConsumo, &dataset::DataSource::stateChanged, this,
            [this] { ui::guarded([this] { mostraEstoque(); }); });

    estadoEntrada();
    mostraEstoque();
    onClose = [this] {
        TBFornecedores->close();
        TBClasse->close();
        TBEstoque->close();
    };
    finish();
}

// The entry button is enabled only when the catalogue holds at least one record.
void TMatConsumo::estadoEntrada() { entradaEstoque->setEnabled(!dataSet()->isEmpty() && dataSet()->recordCount() > 0); }

void TMatConsumo::gravaClick()
{
    DataSet* ds = dataSet();
    // A new material starts without stock.
    if (ds->state() == dataset::DataSetState::Insert)
        ds->fieldByName(QStringLiteral("ESTOQUEATUAL"))->setValue(0);
    ui::RecordWindow::gravaClick();
    // The button is re-evaluated after the base save, because saving the first material is what
    // makes the catalogue non-empty.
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

void TMatConsumo::mostraEstoque()
{
    DataSet* ds = dataSet();
    // While a record is being edited or inserted, the label keeps its last value. The state change
    // on leaving the edit then triggers the refresh.
    if (!ds->isActive() || ds->isEditing()) return;
    // An empty catalogue yields code 0, which takes the same path as an unassigned code and clears
    // the label.
    const int codigo = ds->isEmpty() ? 0 : ds->fieldByName(QStringLiteral("CODIGO"))->asInteger();
    if (codigo <= 0) {
        quantidadeEstoque->clear();
        return;
    }
    TBEstoque->close();
    TBEstoque->paramByName(QStringLiteral("MATERIAL")).setValue(codigo);
    TBEstoque->paramByName(QStringLiteral("UNIDADE")).setValue(core::unidadeAtual());
    TBEstoque->open();
    quantidadeEstoque->setText(quantidadeEmEstoque(TBEstoque));
}

void TMatConsumo::entradaEstoqueClick()
{
    DataSet* ds = dataSet();
    // A material still being entered has no code yet: it must be saved first.
    if (ds->isEmpty() || ds->state() == dataset::DataSetState::Insert) return;
    QPointer<TEntMatConsumo> entrada = new TEntMatConsumo(ds->fieldByName(QStringLiteral("CODIGO"))->asInteger(), this);
    // Turning off delete-on-close lets the object outlive its closing until the explicit delete
    // below. If the window was destroyed some other way, the QPointer is null and the delete does
    // nothing.
    entrada->setAttribute(Qt::WA_DeleteOnClose, false);
    ui::showModal(entrada);
    delete entrada.data();
}

}  // namespace vitaro::pharmacy
