/*
 * Builds the dialog that records one lot entry of one medicine through PROC_ENTRADAMEDICAMENTOS.
 * The constructor prepares the procedure dataset, lays out four labelled inputs and two buttons,
 * and wires "&Cadastrar" to cadastrarClick; "&Cancelar" only carries the cancel result.
 * cadastrarClick checks the lot code, converts both dates and the quantity, and asks before
 * accepting an expiry already past. Only then does it fill every parameter and execute, inside one
 * transaction. The medicine code is fixed at construction and is sent unchanged with every
 * attempt.
 */
#include "pharmacy/FCadEntLote.h"
#include "platform/system/Text.h"

#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "core/F_Menu.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Modal.h"
#include "data/Datacliente.h"
#include "platform/ui/WaitCursor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::pharmacy {

using data::Datacliente;
using dataset::FieldType;

namespace {
// The parameters are bound by name in cadastrarClick; the constructor gives a type only to the two
// dates and the two integer codes.
const char* const kEntrada =
    "EXECUTE PROCEDURE PROC_ENTRADAMEDICAMENTOS(:CODIGOLOTE, :DATAENTRADA, :DATAVALIDADE, :QUANTIDADE, :MEDICAMENTO, "
    ":OPERADOR, :CODIGOUNIDADE, :UNIDADE) ";
}

TCadEntLote::TCadEntLote(int medicamento, QWidget* parent) : ui::Form(parent), m_medicamento(medicamento)
{
    setObjectName(QStringLiteral("CadEntLote"));
    setWindowTitle(QStringLiteral("Cadastros de Lote"));
    setFixedFrame();

    // The procedure dataset belongs to m_dados and is only ever run through execute in
    // cadastrarClick.
    ProcEntrada = m_dados.dataset(QStringLiteral("ProcEntrada"), system::u8(kEntrada), false);
    ProcEntrada->params().declare(QStringLiteral("DATAENTRADA"), FieldType::Date);
    ProcEntrada->params().declare(QStringLiteral("DATAVALIDADE"), FieldType::Date);
    ProcEntrada->params().declare(QStringLiteral("MEDICAMENTO"), FieldType::Integer);
    ProcEntrada->params().declare(QStringLiteral("CODIGOUNIDADE"), FieldType::Integer);

    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Dados para Entrada"), this);
    grupo->setObjectName(QStringLiteral("dadosEntrada"));
    auto* grade = new QGridLayout(grupo);
    // Names the control, makes it its label's buddy and puts both in one grid row: the label in
    // column 0, the input in column 1.
    auto campo = [&](int linha, const QString& rotulo, QLineEdit* controle, const char* nome) {
        controle->setObjectName(QString::fromLatin1(nome));
        auto* l = new QLabel(rotulo, grupo);
        l->setBuddy(controle);
        grade->addWidget(l, linha, 0);
        grade->addWidget(controle, linha, 1);
    };
    codigoLote = new QLineEdit(grupo);
    // The typed lot code is capped at 15 characters.
    codigoLote->setMaxLength(15);
    dataEntrada = new ui::MaskEdit(dataset::masks::Date, grupo);
    // The entry date starts as today, in the dd/MM/yyyy form the date mask uses; the expiry starts
    // blank and must be typed.
    dataEntrada->setValue(system::today().toString(QStringLiteral("dd/MM/yyyy")));
    validade = new ui::MaskEdit(dataset::masks::Date, grupo);
    quantidade = new QLineEdit(grupo);
    quantidade->setMaxLength(20);
    campo(0, QStringLiteral("Código do Lote"), codigoLote, "codigoLote");
    campo(1, QStringLiteral("Data da Entrada"), dataEntrada, "dataEntrada");
    campo(2, QStringLiteral("Validade"), validade, "validade");
    campo(3, QStringLiteral("Quantidade"), quantidade, "quantidade");
    raiz->addWidget(grupo);

    auto* botoes = new QHBoxLayout;
    cadastrar = ui::makeButton(this, QStringLiteral("cadastrar"), QStringLiteral("&Cadastrar"), ui::MrOk);
    cancelar = ui::makeButton(this, QStringLiteral("cancelar"), QStringLiteral("&Cancelar"), ui::MrCancel);
    botoes->addStretch();
    botoes->addWidget(cadastrar);
    botoes->addWidget(cancelar);
    raiz->addLayout(botoes);
    connect(cadastrar, &QPushButton::clicked, this, &TCadEntLote::cadastrarClick);

    // Enter moves to the next control as Tab does.
    m_teclas = new ui::WindowKeys(this);
    m_teclas->enterAsTab = true;

    fixSizeAndCenter();
    // Typing starts in the lot code, the first value checked.
    codigoLote->setFocus(Qt::OtherFocusReason);
}

void TCadEntLote::cadastrarClick()
{
    // Whatever is refused (a lot without a code, a date or quantity that is
    // none, an expired lot not confirmed, the database's refusal) records
    // nothing and keeps the dialog open with what was typed, the focus in
    // the box to correct.
    ui::actOrStay(this, [this] {
        // A code of spaces only counts as none. The code that is sent is the text as typed,
        // surrounding spaces included.
        if (codigoLote->text().trimmed().isEmpty()) {
            ui::messageDlg(QStringLiteral("O código do lote não foi informado !!!"), ui::MsgKind::Error);
            codigoLote->setFocus(Qt::OtherFocusReason);
            return false;
        }
        // Read in the order of the call; the first value that is none stops
        // here, before any transaction.
        const QDate entrada = ui::readFrom(dataEntrada, [this] { return dataset::requiredDate(dataEntrada->fullText()); });
        const QDate vence = ui::readFrom(validade, [this] { return dataset::requiredDate(validade->fullText()); });
        const system::Decimal qtd = ui::readFrom(quantidade, [this] { return dataset::requiredQuantity(quantidade->text()); });
        // Only an expiry strictly before today asks. An expiry of today is accepted without a
        // question. Example: today is the 15th and the expiry is the 14th, so the question shows;
        // any answer but Yes puts the focus in Validade and records nothing.
        if (vence < system::today() &&
            ui::messageDlg(QStringLiteral("A validade deste lote (%1) já passou. Deseja cadastrar o lote assim mesmo ?")
                               .arg(vence.toString(QStringLiteral("dd/MM/yyyy"))),
                           ui::MsgKind::Confirmation, ui::MbYes | ui::MbNo) != ui::MbYes) {
            validade->setFocus(Qt::OtherFocusReason);
            return false;
        }

        // The wait cursor lasts until this lambda returns, so it covers the whole transaction.
        ui::WaitCursor espera;
        dataset::DataSet* proc = ProcEntrada;
        // The result of emTransacao becomes this lambda's result, the value actOrStay acts on.
        return Datacliente->emTransacao(*proc, [&] {
            proc->paramByName(QStringLiteral("CODIGOLOTE")).setValue(codigoLote->text());
            proc->paramByName(QStringLiteral("DATAENTRADA")).setValue(entrada);
            proc->paramByName(QStringLiteral("DATAVALIDADE")).setValue(vence);
            proc->paramByName(QStringLiteral("QUANTIDADE")).setValue(QVariant::fromValue(qtd));
            proc->paramByName(QStringLiteral("MEDICAMENTO")).setValue(m_medicamento);
            // Operator, site code and site name are read from the session at the moment of
            // sending, so the lot is recorded for this workstation's site.
            proc->paramByName(QStringLiteral("OPERADOR")).setValue(core::nomeUsuario());
            proc->paramByName(QStringLiteral("CODIGOUNIDADE")).setValue(core::unidadeAtual());
            proc->paramByName(QStringLiteral("UNIDADE")).setValue(core::nomeUnidadeAtual());
            proc->execute();
        });
    });
}

}  // namespace vitaro::pharmacy
