#pragma once
// Asks for the reason of a removal (a lot, a reversed dispensing). A reason
// other than blanks is left, as typed, in Datacliente->MotivoInformado and
// the dialog closes with OK; the caller goes on only with OK, passes the
// reason on and empties MotivoInformado afterwards. Closed otherwise,
// MotivoInformado is left as it was.

#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;

namespace vitaro::core {

class TMotivoExclusao : public ui::Form {
    Q_OBJECT
public:
    explicit TMotivoExclusao(QWidget* parent = nullptr);

    // The text the callers show when no reason was given.
    static QString textoObrigatorio();
    // Asks for the reason in a new dialog over `parent`, shown modally.
    // True: the reason is in MotivoInformado. False (closed without one):
    // the user was told that a reason is required, MotivoInformado is empty.
    static bool pedeMotivo(QWidget* parent);

    QLineEdit* Edit1 = nullptr;      // at most 100 characters
    QPushButton* BitBtn1 = nullptr;  // "Cadastrar Motivo"

    void BitBtn1Click();

protected:
    void formShow() override;
};

}  // namespace vitaro::core
