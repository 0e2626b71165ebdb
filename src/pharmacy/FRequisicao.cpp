/*
 * Takes a quantity of one consumable material out of the workstation's site's stock. TBMatConsumo,
 * opened for the current site, feeds both the material box and the "Estoque:" label. Its current
 * row is what the save reads as the chosen material and as that material's stock.
 * gravarRequisicaoClick checks the typed quantity against that stock and runs PROC_REQUISICAO
 * through ProcRequisicao inside a transaction. It then re-reads the list with atualiza and asks
 * the materials window, when one exists, to show its stock again. The site parameter must hold a
 * value before the list is opened, as the constructor ensures.
 */
#include "pharmacy/FRequisicao.h"

#include "platform/ui/Application.h"
#include "platform/ui/Beep.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "pharmacy/FMatConsumo.h"
#include "core/F_Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/NumberEdit.h"
#include "data/Datacliente.h"
#include "platform/ui/WaitCursor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::pharmacy {

// The registry in Farmacia.cpp hands this pointer to ui::createKeptIn for the "TRequisicao"
// window.
TRequisicao* Requisicao = nullptr;

using data::Datacliente;
using dataset::DataSet;
using dataset::FieldType;

namespace {

// Only the given site's materials are listed, by name with the code breaking ties. QUANTIDADE is
// the stock that the save compares the typed quantity against.
const char* const kMateriaisAqui =
    "SELECT CODIGO, NOME, QUANTIDADE FROM ESTMATCONSUMO WHERE CODIGOUNIDADE = :UNIDADE ORDER BY NOME COLLATE PT_BR, "
    "CODIGO";

// The requisition's box shows the material the requisition takes, whose
// stock "Estoque:" shows: the one chosen while the list still holds it,
// else the list's current row (the first by name); nothing without rows.
void mostraMaterialRequisitado(ui::DBLookupComboBox* caixa, DataSet* materiais, const QVariant& escolhido)
{
    // A chosen code is tried first; the key value the box reports after this decides whether the
    // fallback below runs.
    if (!escolhido.isNull()) caixa->setKeyValue(escolhido);
    if (!caixa->keyValue().isNull()) return;
    // With the list closed or empty the box gets a null key and shows no material.
    const bool temLinhas = materiais->isActive() && !materiais->isEmpty();
    caixa->setKeyValue(temLinhas ? materiais->fieldByName(QStringLiteral("CODIGO"))->value() : QVariant());
}

}  // namespace

TRequisicao::TRequisicao(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("Requisicao"));
    setWindowTitle(QStringLiteral("Requisição de Material de Consumo"));
    setFixedFrame();

    // The materials query belongs to m_dados; UNIDADE is declared as an integer here and gets its
    // value just before the first open.
    TBMatConsumo = m_dados.dataset(QStringLiteral("TBMatConsumo"), QString::fromLatin1(kMateriaisAqui));
    TBMatConsumo->params().declare(QStringLiteral("UNIDADE"), FieldType::Integer);
    // Executed, never opened: gravarRequisicaoClick fills its five parameters and calls execute()
    // inside a transaction.
    ProcRequisicao = m_dados.dataset(
        QStringLiteral("ProcRequisicao"),
        QStringLiteral("EXECUTE PROCEDURE PROC_REQUISICAO(:CODIGO, :QUANTIDADE, :OPERADOR, :CODIGOUNIDADE, :UNIDADE)"),
        false);
    ProcRequisicao->params().declare(QStringLiteral("CODIGO"), FieldType::Integer);
    ProcRequisicao->params().declare(QStringLiteral("CODIGOUNIDADE"), FieldType::Integer);

    auto* raiz = new QVBoxLayout(this);
    auto* linhaEstoque = new QHBoxLayout;
    linhaEstoque->addWidget(new QLabel(QStringLiteral("Estoque:"), this));
    estoque = new QLabel(this);
    estoque->setObjectName(QStringLiteral("estoque"));
    linhaEstoque->addWidget(estoque);
    linhaEstoque->addStretch(1);
    raiz->addLayout(linhaEstoque);
    auto* grupo = new QGroupBox(QStringLiteral("Dados para Requisição"), this);
    grupo->setObjectName(QStringLiteral("dadosRequisicao"));
    auto* grade = new QGridLayout(grupo);
    material = new ui::DBLookupComboBox(grupo);
    material->setObjectName(QStringLiteral("material"));
    material->setKeyField(QStringLiteral("CODIGO"));
    material->setListField(QStringLiteral("NOME"));
    // The box's rows come from TBMatConsumo, so they change whenever that dataset is closed and
    // reopened.
    material->setListSource(new dataset::DataSource(TBMatConsumo, this));
    material->setMinimumWidth(260);
    quantidade = new ui::NumberEdit(kFormatoQuantidade, grupo);
    quantidade->setObjectName(QStringLiteral("quantidade"));
    grade->addWidget(new QLabel(QStringLiteral("Material"), grupo), 0, 0);
    grade->addWidget(material, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Quantidade"), grupo), 1, 0);
    grade->addWidget(quantidade, 1, 1);
    raiz->addWidget(grupo);
    auto* botoes = new QHBoxLayout;
    gravarRequisicao = ui::makeButton(this, QStringLiteral("gravarRequisicao"), QStringLiteral("&Gravar requisição"));
    cancelarOperacao = ui::makeButton(this, QStringLiteral("cancelarOperacao"), QStringLiteral("&Cancelar operação"));
    botoes->addStretch();
    botoes->addWidget(gravarRequisicao);
    botoes->addWidget(cancelarOperacao);
    raiz->addLayout(botoes);
    connect(gravarRequisicao, &QPushButton::clicked, this, &TRequisicao::gravarRequisicaoClick);
    closesOnClick(cancelarOperacao);
    // Picking a material refreshes the label; the label and the save both read TBMatConsumo's
    // current row as the chosen material.
    connect(material, &ui::DBLookupComboBox::picked, this, &TRequisicao::mostraEstoque);

    // The site must be set before open, since the query filters on :UNIDADE.
    TBMatConsumo->paramByName(QStringLiteral("UNIDADE")).setValue(core::unidadeAtual());
    TBMatConsumo->open();
    // Nothing is chosen yet, so the box falls back to the list's first row by name, or to nothing.
    mostraMaterialRequisitado(material, TBMatConsumo, QVariant());
    mostraEstoque();

    fixSizeAndCenter();
    // Closing the window closes the list; a new window opens it again in its constructor.
    onClose = [this] { TBMatConsumo->close(); };
}

void TRequisicao::mostraEstoque() { estoque->setText(quantidadeEmEstoque(TBMatConsumo)); }

// The current code is remembered, the list is re-read with the new stock, and the same material is
// selected again. For example, with code 17 chosen, the box shows 17 again after the reopen.
void TRequisicao::atualiza()
{
    // An empty list has no CODIGO to keep; the null value makes the box fall back to the first
    // row.
    const QVariant escolhido = TBMatConsumo->isEmpty() ? QVariant()
                                                       : TBMatConsumo->fieldByName(QStringLiteral("CODIGO"))->value();
    // DataSet::open does nothing on an active dataset, so the close is what forces a fresh read.
    TBMatConsumo->close();
    TBMatConsumo->open();
    mostraMaterialRequisitado(material, TBMatConsumo, escolhido);
    mostraEstoque();
}

void TRequisicao::gravarRequisicaoClick()
{
    // gravou records whether the transaction saved; chamou records whether the database call was
    // reached, so the refresh below runs even when the call failed.
    bool gravou = false;
    bool chamou = false;
    ui::guarded([&] {
        // Blank, zero, negative or oversized text throws here before anything else runs; the
        // result is in thousandths (scale 3).
        const system::Decimal qtd = dataset::requiredQuantity(quantidade->typedText());
        // The stock of the material chosen (the first by name until one is
        // chosen; none without materials).
        system::Decimal disponivel;
        if (TBMatConsumo->isActive() && !TBMatConsumo->isEmpty())
            disponivel = TBMatConsumo->fieldByName(QStringLiteral("QUANTIDADE"))->asDecimal(3);
        // Both sides are compared in thousandths. A typed 2,5 (2500) against a stock of 2,4 (2400)
        // shows the warning and sends nothing.
        if (qtd.rescaled(3).units > disponivel.rescaled(3).units) {
            ui::messageDlg(kExcedeEstoque, ui::MsgKind::Warning);
            return;
        }
        const int codigo = TBMatConsumo->fieldByName(QStringLiteral("CODIGO"))->asInteger();
        // The wait cursor lasts until the lambda ends, covering the database call.
        ui::WaitCursor espera;
        DataSet* proc = ProcRequisicao;
        // Set before the call, so a failure inside the transaction still leads to the refreshes
        // after the lambda.
        chamou = true;
        // The database checks the stock again with the material locked: a
        // requisition racing this one for the last units is refused there.
        gravou = Datacliente->emTransacao(*proc, [&] {
            proc->paramByName(QStringLiteral("CODIGO")).setValue(codigo);
            proc->paramByName(QStringLiteral("QUANTIDADE")).setValue(QVariant::fromValue(qtd));
            // OPERADOR takes the user's name, CODIGOUNIDADE the site's code and UNIDADE the site's
            // name.
            proc->paramByName(QStringLiteral("OPERADOR")).setValue(core::nomeUsuario());
            proc->paramByName(QStringLiteral("CODIGOUNIDADE")).setValue(core::unidadeAtual());
            proc->paramByName(QStringLiteral("UNIDADE")).setValue(core::nomeUnidadeAtual());
            proc->execute();
        });
    });
    // Nothing reached the database, so the stock shown is still current.
    if (!chamou) return;
    ui::guarded([this] { atualiza(); });
    // The materials window's refresh is best effort: any exception from it is dropped so the
    // success message below still appears.
    try {
        if (MatConsumo) MatConsumo->mostraEstoque();
    } catch (...) {
    }
    // Only a saved requisition beeps and reports success.
    if (gravou) {
        ui::beep();
        ui::messageDlg(QStringLiteral("Requisição cadastrada com sucesso !!!"), ui::MsgKind::Information);
    }
}

}  // namespace vitaro::pharmacy
