#pragma once
// Typing the password again before an exam or a consultation is entered or
// changed. The dialog compares the text with the password of the logged-in
// user (the current row of Datacliente->TBFuncionarios); only a right
// password sets SenhaConfirmada. Wrong passwords beep and may be typed again
// without limit; "&Cancelar", Esc and the close box leave the flag as it was.
//
// The guard, as the patients window runs it:
//   if (!TFrmPassword::confirmaSenha(this)) return;   // the action stops
// which sets SenhaConfirmada to false, shows a new dialog modally, frees it
// and returns the flag.

#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vitaro::core {

// The outcome of the last password check: false before a check, true only
// after a right password. The patients window reads it after the dialog
// returned (its public SenhaConfirmada is this flag).
extern bool SenhaConfirmada;

class TFrmPassword : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmPassword(QWidget* parent = nullptr);

    // The guard: SenhaConfirmada := false, a new dialog owned by `owner`
    // shown modally and freed; returns SenhaConfirmada.
    static bool confirmaSenha(QWidget* owner);

    // Whether this dialog confirmed the password (also kept after it closed,
    // for a caller holding it).
    bool Confirmada = false;

    QLabel* instrucao = nullptr;        // "Digite sua senha"
    QLineEdit* senha = nullptr;      // the password, shown as "*"
    QPushButton* ok = nullptr;  // "&OK", default
    QPushButton* cancelar = nullptr;  // "&Cancelar", Esc

    void okClick();
    void cancelarClick();

protected:
    void formShow() override;
};

}  // namespace vitaro::core
