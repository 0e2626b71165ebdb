#include "core/FMotivoExclusao.h"

#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "data/UDatacliente.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::core {

namespace {
const char* const kObrigatorio = "É obrigatório o cadastro do motivo da exclusão!!!";
}

QString TMotivoExclusao::textoObrigatorio() { return QString::fromUtf8(kObrigatorio); }

bool TMotivoExclusao::pedeMotivo(QWidget* parent)
{
    bool informado = false;
    {
        QPointer<TMotivoExclusao> motivo = new TMotivoExclusao(parent);
        motivo->setAttribute(Qt::WA_DeleteOnClose, false);
        informado = ui::showModal(motivo) == ui::MrOk;
        delete motivo.data();
    }
    if (!informado) {
        ui::showMessage(textoObrigatorio());
        data::Datacliente->MotivoInformado.clear();
    }
    return informado;
}

TMotivoExclusao::TMotivoExclusao(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("MotivoExclusao"));
    setWindowTitle(QStringLiteral("Motivo da Exclusão do Lote"));
    setFixedFrame();

    auto* raiz = new QVBoxLayout(this);
    auto* l = new QLabel(QStringLiteral("Motivo da Exclusão"), this);
    l->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(100);
    Edit1->setMinimumWidth(380);
    l->setBuddy(Edit1);
    BitBtn1 = ui::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Cadastrar Motivo"));
    raiz->addWidget(l);
    raiz->addWidget(Edit1);
    raiz->addWidget(BitBtn1, 0, Qt::AlignHCenter);

    connect(BitBtn1, &QPushButton::clicked, this, &TMotivoExclusao::BitBtn1Click);

    adjustSize();
    setFixedSize(size());
    ui::centerOnScreen(this);
}

void TMotivoExclusao::BitBtn1Click()
{
    const QString motivo = Edit1->text();
    if (!motivo.trimmed().isEmpty()) {
        data::Datacliente->MotivoInformado = motivo;
        setModalResult(ui::MrOk);
        return;
    }
    ui::showMessage(textoObrigatorio());
    Edit1->setFocus();
}

void TMotivoExclusao::formShow()
{
    Edit1->setFocus();
    ui::Form::formShow();
}

}  // namespace vitaro::core
