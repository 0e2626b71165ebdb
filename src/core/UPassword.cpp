/*
 * Asks the current user to type the password again before a guarded action. confirmaSenha resets
 * SenhaConfirmada, runs a new dialog modally, frees it and returns the flag. Only BitBtn1Click
 * sets the flag, after the typed text matches the SENHA of the current TBFuncionarios row through
 * senha::confere. Cancel, Esc and closing the window leave it false.
 */
#include "core/UPassword.h"

#include "platform/ui/Beep.h"
#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PasswordEdit.h"
#include "platform/ui/Modal.h"
#include "core/Senha.h"
#include "data/UDatacliente.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::core {

bool SenhaConfirmada = false;

namespace {
const char* const kInvalida = "Senha Inválida !!!";
}

TFrmPassword::TFrmPassword(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("FrmPassword"));
    setWindowTitle(QStringLiteral("Digite a sua senha"));
    setFixedFrame();

    auto* raiz = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Digite sua senha"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titulo = Label1->font();
    titulo.setPointSize(18);
    titulo.setBold(true);
    Label1->setFont(titulo);
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));  // navy
    Label1->setPalette(pal);
    Label1->setAlignment(Qt::AlignCenter);
    raiz->addWidget(Label1);

    auto* grupo = new QGroupBox(this);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QVBoxLayout(grupo);
    auto* l2 = new QLabel(QStringLiteral("Senha"), grupo);
    l2->setObjectName(QStringLiteral("Label2"));
    Edit1 = ui::makePasswordEdit(grupo, QStringLiteral("Edit1"), senha::kTamanhoMaximo);
    Edit1->setMinimumWidth(220);
    l2->setBuddy(Edit1);
    g->addWidget(l2);
    g->addWidget(Edit1);
    raiz->addWidget(grupo);

    auto* botoes = new QHBoxLayout;
    BitBtn1 = ui::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("&OK"));
    BitBtn1->setDefault(true);
    BitBtn2 = ui::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("&Cancelar"));
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    botoes->addStretch();
    raiz->addLayout(botoes);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmPassword::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmPassword::BitBtn2Click);

    adjustSize();
    setFixedSize(size());
    ui::centerOnScreen(this);
}

bool TFrmPassword::confirmaSenha(QWidget* owner)
{
    // Reset first, so a confirmation left from an earlier dialog never counts.
    SenhaConfirmada = false;
    QPointer<TFrmPassword> dlg = new TFrmPassword(owner);
    ui::showModal(dlg);
    // The QPointer is null if the dialog was already destroyed, and deleting null does nothing.
    delete dlg.data();
    return SenhaConfirmada;
}

void TFrmPassword::BitBtn1Click()
{
    dataset::DataSet* func = data::Datacliente->TBFuncionarios;
    // With the staff table closed or empty there is nobody to check against, so any text is
    // refused.
    const bool haUsuario = func->isActive() && !func->isEmpty();
    const QString armazenada = haUsuario ? func->fieldByName(QStringLiteral("SENHA"))->asString() : QString();
    // Checked against the current staff row, the one the login left selected; e.g. a stored plain
    // "abc" matches only "abc", not "ABC".
    if (!haUsuario || !senha::confere(armazenada, Edit1->text())) {
        ui::beep();
        ui::messageDlg(QString::fromUtf8(kInvalida), ui::MsgKind::Error);
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    Confirmada = true;
    // Both the member and the shared flag are set; confirmaSenha reads only the shared one.
    SenhaConfirmada = true;
    close();
}

void TFrmPassword::BitBtn2Click() { close(); }

void TFrmPassword::keyPressEvent(QKeyEvent* e)
{
    // Esc presses "&Cancelar".
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        BitBtn2->click();
        return;
    }
    ui::Form::keyPressEvent(e);
}

void TFrmPassword::formShow()
{
    Edit1->setFocus();
    ui::Form::formShow();
}

}  // namespace vitaro::core
