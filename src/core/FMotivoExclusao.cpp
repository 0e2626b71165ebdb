/*
 * Runs the removal-reason dialog. pedeMotivo builds one, shows it modally and frees it. The
 * dialog's button stores a non-blank reason in Datacliente->MotivoInformado before closing with
 * OK. That field is the only shared state: it is written on OK and cleared by pedeMotivo
 * otherwise.
 */
#include "core/FMotivoExclusao.h"

#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "data/Datacliente.h"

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
        QPointer<TMotivoExclusao> dialogo = new TMotivoExclusao(parent);
        // Not freed on close, so the object is freed once, below; the QPointer turns that delete
        // into a no-op if the dialog was destroyed during the modal run.
        dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
        informado = ui::showModal(dialogo) == ui::MrOk;
        delete dialogo.data();
    }
    // Any result other than OK (close box, Esc) counts as no reason.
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
    l->setObjectName(QStringLiteral("rotuloMotivo"));
    motivo = new QLineEdit(this);
    motivo->setObjectName(QStringLiteral("motivo"));
    motivo->setMaxLength(100);
    motivo->setMinimumWidth(380);
    l->setBuddy(motivo);
    cadastrarMotivo = ui::makeButton(this, QStringLiteral("cadastrarMotivo"), QStringLiteral("Cadastrar Motivo"));
    raiz->addWidget(l);
    raiz->addWidget(motivo);
    raiz->addWidget(cadastrarMotivo, 0, Qt::AlignHCenter);

    connect(cadastrarMotivo, &QPushButton::clicked, this, &TMotivoExclusao::cadastrarMotivoClick);

    fixSizeAndCenter();
}

void TMotivoExclusao::cadastrarMotivoClick()
{
    const QString texto = motivo->text();
    // Text of only blanks is refused, but a valid reason is stored untrimmed, e.g. "  vencido "
    // keeps its spaces.
    if (!texto.trimmed().isEmpty()) {
        data::Datacliente->MotivoInformado = texto;
        setModalResult(ui::MrOk);
        return;
    }
    ui::showMessage(textoObrigatorio());
    motivo->setFocus();
}

void TMotivoExclusao::formShow()
{
    motivo->setFocus();
    ui::Form::formShow();
}

}  // namespace vitaro::core
