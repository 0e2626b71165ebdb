/*
 * Builds the dialog that records one lot entry of one medicine through PROC_ENTRADAMEDICAMENTOS,
 * using generic control names: Edit1 for the code, MaskEdit1 and MaskEdit2 for the dates, Edit2
 * for the quantity. The constructor prepares the procedure dataset, lays out the labelled inputs
 * and the buttons, then fixes the size and centres the window itself. BitBtn1Click runs its checks
 * and the call inside ui::guarded. Because the handler returns nothing, each refusal instead
 * resets the modal result so that the OK button does not close the dialog. The medicine code given
 * to the constructor is sent with every attempt.
 */
#include "pharmacy/FCadLote.h"
#include "platform/system/Text.h"

#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "core/Gerencial.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Modal.h"
#include "data/UDatacliente.h"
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
// Bound by name in BitBtn1Click; only the dates and the two integer codes get a declared type in
// the constructor.
const char* const kEntrada =
    "EXECUTE PROCEDURE PROC_ENTRADAMEDICAMENTOS(:CODIGOLOTE, :DATAENTRADA, :DATAVALIDADE, :QUANTIDADE, :MEDICAMENTO, "
    ":OPERADOR, :CODIGOUNIDADE, :UNIDADE) ";
}

TCadEntLote::TCadEntLote(int medicamento, QWidget* parent) : ui::Form(parent), m_medicamento(medicamento)
{
    setObjectName(QStringLiteral("CadEntLote"));
    setWindowTitle(QStringLiteral("Cadastros de Lote"));
    setFixedFrame();

    // Owned by m_dados and only run through execute.
    ProcEntrada = m_dados.dataset(QStringLiteral("ProcEntrada"), system::u8(kEntrada), false);
    ProcEntrada->params().declare(QStringLiteral("DATAENTRADA"), FieldType::Date);
    ProcEntrada->params().declare(QStringLiteral("DATAVALIDADE"), FieldType::Date);
    ProcEntrada->params().declare(QStringLiteral("MEDICAMENTO"), FieldType::Integer);
    ProcEntrada->params().declare(QStringLiteral("CODIGOUNIDADE"), FieldType::Integer);

    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Dados para Entrada"), this);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    auto* grade = new QGridLayout(grupo);
    // Names the control, makes it its label's buddy and places the label in column 0 and the input
    // in column 1 of one grid row.
    auto campo = [&](int linha, const QString& rotulo, QLineEdit* controle, const char* nome) {
        controle->setObjectName(QString::fromLatin1(nome));
        auto* l = new QLabel(rotulo, grupo);
        l->setBuddy(controle);
        grade->addWidget(l, linha, 0);
        grade->addWidget(controle, linha, 1);
    };
    Edit1 = new QLineEdit(grupo);
    Edit1->setMaxLength(15);
    MaskEdit1 = new ui::MaskEdit(dataset::masks::Date, grupo);
    // The entry date starts as today in dd/MM/yyyy form; the expiry starts blank.
    MaskEdit1->setValue(system::today().toString(QStringLiteral("dd/MM/yyyy")));
    MaskEdit2 = new ui::MaskEdit(dataset::masks::Date, grupo);
    Edit2 = new QLineEdit(grupo);
    Edit2->setMaxLength(20);
    campo(0, QStringLiteral("Código do Lote"), Edit1, "Edit1");
    campo(1, QStringLiteral("Data da Entrada"), MaskEdit1, "MaskEdit1");
    campo(2, QStringLiteral("Validade"), MaskEdit2, "MaskEdit2");
    campo(3, QStringLiteral("Quantidade"), Edit2, "Edit2");
    raiz->addWidget(grupo);

    auto* botoes = new QHBoxLayout;
    BitBtn1 = ui::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("&Cadastrar"), ui::MrOk);
    BitBtn2 = ui::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("&Cancelar"), ui::MrCancel);
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    raiz->addLayout(botoes);
    connect(BitBtn1, &QPushButton::clicked, this, &TCadEntLote::BitBtn1Click);

    m_teclas = new ui::WindowKeys(this);
    m_teclas->enterAsTab = true;

    // The size the layout asks for becomes the fixed size before the window is centred, so the
    // dialog cannot be resized.
    adjustSize();
    setFixedSize(size());
    ui::centerOnScreen(this);
    // Typing starts in the lot code, the first value checked.
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TCadEntLote::BitBtn1Click()
{
    ui::guarded([this] {
        // A lot without a code, or one already expired that the user does
        // not confirm, records nothing and keeps the dialog open with what
        // was typed.
        auto fica = [this](QWidget* controle) {
            ui::setModalResult(this, ui::MrNone);
            controle->setFocus(Qt::OtherFocusReason);
        };
        // A code of spaces only counts as none. The code sent is the text as typed.
        if (Edit1->text().trimmed().isEmpty()) {
            ui::messageDlg(QStringLiteral("O código do lote não foi informado !!!"), ui::MsgKind::Error);
            fica(Edit1);
            return;
        }
        // Read in the order of the call; the first value that is none stops
        // here, before any transaction.
        const QDate entrada = dataset::requiredDate(MaskEdit1->fullText());
        const QDate validade = dataset::requiredDate(MaskEdit2->fullText());
        const system::Decimal quantidade = dataset::requiredQuantity(Edit2->text());
        // Only an expiry strictly before today asks, and any answer but Yes stays. Example: today
        // is the 15th and the expiry is the 14th, so the question shows; No keeps the dialog open
        // with the focus in MaskEdit2.
        if (validade < system::today() &&
            ui::messageDlg(QStringLiteral("A validade deste lote (%1) já passou. Deseja cadastrar o lote assim mesmo ?")
                               .arg(validade.toString(QStringLiteral("dd/MM/yyyy"))),
                           ui::MsgKind::Confirmation, ui::MbYes | ui::MbNo) != ui::MbYes) {
            fica(MaskEdit2);
            return;
        }

        // The wait cursor covers the whole transaction, until the lambda returns.
        ui::WaitCursor espera;
        dataset::DataSet* proc = ProcEntrada;
        // All eight parameters are set inside the transaction, immediately before execute, from
        // the values converted above.
        Datacliente->emTransacao(*proc, [&] {
            proc->paramByName(QStringLiteral("CODIGOLOTE")).setValue(Edit1->text());
            proc->paramByName(QStringLiteral("DATAENTRADA")).setValue(entrada);
            proc->paramByName(QStringLiteral("DATAVALIDADE")).setValue(validade);
            proc->paramByName(QStringLiteral("QUANTIDADE")).setValue(QVariant::fromValue(quantidade));
            proc->paramByName(QStringLiteral("MEDICAMENTO")).setValue(m_medicamento);
            // Operator, site code and site name come from the session when the entry is sent.
            proc->paramByName(QStringLiteral("OPERADOR")).setValue(core::nomeUsuario());
            proc->paramByName(QStringLiteral("CODIGOUNIDADE")).setValue(core::unidadeAtual());
            proc->paramByName(QStringLiteral("UNIDADE")).setValue(core::nomeUnidadeAtual());
            proc->execute();
        });
    });
}

}  // namespace vitaro::pharmacy
