#pragma once
// The logged-in user (the current row of Datacliente->TBFuncionarios)
// changes their own password: the current password, the new one and its
// confirmation. One instance at a time, opened from the main menu without
// blocking it; it frees itself when closed.

#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;

namespace vitaro::core {

class TAlteraSenha : public ui::Form {
    Q_OBJECT
public:
    explicit TAlteraSenha(QWidget* parent = nullptr);
    ~TAlteraSenha() override;

    QLineEdit* Edit1 = nullptr;  // current password
    QLineEdit* Edit2 = nullptr;  // new password
    QLineEdit* Edit3 = nullptr;  // confirmation
    QPushButton* BitBtn1 = nullptr;  // OK, default

    void BitBtn1Click();

private:
    void falhou();
};

// The open window (null when none).
extern TAlteraSenha* AlteraSenha;

}  // namespace vitaro::core
