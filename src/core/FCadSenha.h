#pragma once
// Setting the password of the staff member being edited in the staff
// register: the password and its confirmation. When they agree, SENHA of the
// current row of Datacliente->TBFuncionarios (which the register is
// inserting or editing) receives the password's hash; nothing is posted
// here, the register saves the row. The dialog closes with OK either way.

#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;

namespace vitaro::core {

class TCadSenha : public ui::Form {
    Q_OBJECT
public:
    explicit TCadSenha(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;  // password, shown as "*"
    QLineEdit* Edit2 = nullptr;  // confirmation
    QPushButton* BitBtn1 = nullptr;  // "OK", default, modal result OK

    void BitBtn1Click();
};

}  // namespace vitaro::core
