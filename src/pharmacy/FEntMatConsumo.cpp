/*
 * Builds the dialog that records an entry of one consumption material, whose code is given at
 * construction, through PROC_ENTMATCONSUMO. The entry carries a date, starting as today, an
 * invoice number, starting as "0", and a quantity. lancarEntradaClick converts all three values
 * inside ui::actOrStay, then sets the parameters and executes in one transaction. After the
 * attempt it asks the open catalogue window (MatConsumo) and requisition window (Requisicao) to
 * show their stock again, and it shows a success message only when the entry was recorded.
 */
#include "pharmacy/FEntMatConsumo.h"

#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "pharmacy/FMatConsumo.h"
#include "pharmacy/FRequisicao.h"
#include "core/F_Menu.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/NumberEdit.h"
#include "data/Datacliente.h"
#include "platform/ui/WaitCursor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <tuple>

namespace vitaro::pharmacy {

using data::Datacliente;
using dataset::DataSet;
using dataset::FieldType;

TEntMatConsumo::TEntMatConsumo(int material, QWidget* parent) : ui::Form(parent), m_material(material)
{
    setObjectName(QStringLiteral("EntMatConsumo"));
    setWindowTitle(QStringLiteral("Lançamento das Entradas"));
    setFixedFrame(true);

    // Created with false as its third argument and only ever run through execute; the parameters
    // are bound by name in lancarEntradaClick.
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
    grupo->setObjectName(QStringLiteral("dadosEntrada"));
    auto* grade = new QGridLayout(grupo);
    dataEntrada = new ui::MaskEdit(dataset::masks::Date, grupo);
    dataEntrada->setValue(system::today().toString(QStringLiteral("dd/MM/yyyy")));
    // The invoice number starts as "0" and may have at most 11 characters. It must convert as a
    // whole number before anything is sent.
    notaFiscal = new QLineEdit(QStringLiteral("0"), grupo);
    notaFiscal->setMaxLength(11);
    quantidade = new ui::NumberEdit(kFormatoQuantidade, grupo);
    int linha = 0;
    // Each tuple becomes one grid row holding a label in column 0, buddied to its control in
    // column 1, numbered from 0 in the listed order.
    for (auto [rotulo, controle, nome] : {std::tuple<const char*, QWidget*, const char*>{"Data", dataEntrada, "dataEntrada"},
                                          {"Nota Fiscal", notaFiscal, "notaFiscal"},
                                          {"Quantidade", quantidade, "quantidade"}}) {
        controle->setObjectName(QString::fromLatin1(nome));
        auto* l = new QLabel(QString::fromUtf8(rotulo), grupo);
        l->setBuddy(controle);
        grade->addWidget(l, linha, 0);
        grade->addWidget(controle, linha, 1);
        ++linha;
    }
    raiz->addWidget(grupo);
    auto* botoes = new QHBoxLayout;
    lancarEntrada = ui::makeButton(this, QStringLiteral("lancarEntrada"), QStringLiteral("&Lançar Entrada"), ui::MrOk);
    cancelarEntrada = ui::makeButton(this, QStringLiteral("cancelarEntrada"), QStringLiteral("&Cancelar Entrada"), ui::MrCancel);
    botoes->addStretch();
    botoes->addWidget(lancarEntrada);
    botoes->addWidget(cancelarEntrada);
    raiz->addLayout(botoes);
    connect(lancarEntrada, &QPushButton::clicked, this, &TEntMatConsumo::lancarEntradaClick);

    fixSizeAndCenter();
    // Typing starts in the quantity, since the date and the invoice already have starting values.
    quantidade->setFocus(Qt::OtherFocusReason);
}

void TEntMatConsumo::lancarEntradaClick()
{
    // Converted before the transaction: a wrong value records nothing, and
    // whatever is refused keeps the dialog open with what was typed.
    const bool gravou = ui::actOrStay(this, [this] {
        // The values are read in this order, so the first one that fails stops the call before the
        // transaction starts.
        const QDate data = ui::readFrom(dataEntrada, [this] { return dataset::requiredDate(dataEntrada->fullText()); });
        const int nota = ui::readFrom(notaFiscal, [this] { return dataset::requiredInteger(notaFiscal->text()); });
        // The quantity comes from the NumberEdit's typed text, not from any formatted value it
        // shows.
        const system::Decimal qtd =
            ui::readFrom(quantidade, [this] { return dataset::requiredQuantity(quantidade->typedText()); });
        ui::WaitCursor espera;
        DataSet* proc = ProcEntMatConsumo;
        // The result of emTransacao becomes the lambda's result, which ui::actOrStay returns as
        // gravou.
        return Datacliente->emTransacao(*proc, [&] {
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
        // The refresh runs after every attempt, recorded or not. Either window is refreshed only
        // when it is open.
        if (MatConsumo) MatConsumo->mostraEstoque();
        if (Requisicao) Requisicao->atualiza();
    } catch (...) {
    }
    // The message appears only when gravou is true.
    if (gravou) ui::messageDlg(QStringLiteral("Entrada cadastrada com sucesso !!!"), ui::MsgKind::Information);
}

}  // namespace vitaro::pharmacy
