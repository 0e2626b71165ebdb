#pragma once
// The login dialog: the user picks a name from the staff accounts and types
// the password; a right password of an account that has not expired shows
// the main window. The chosen account stays the current record of
// Datacliente->TBFuncionarios: the logged-in user for every later window.
// Closing the dialog without a login closes the main window, which ends the
// program. The dialog frees itself when it closes.

#include "platform/ui/Form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vitaro::core {

// False until a login succeeds during this run.
extern bool LoginEfetuado;

class TPasswordDlg : public ui::Form {
    Q_OBJECT
public:
    // The caller shows it (the start-up, after creating it).
    explicit TPasswordDlg(QWidget* parent = nullptr);
    ~TPasswordDlg() override;

    QComboBox* usuario = nullptr;  // account names, sorted, no typing
    QLineEdit* senha = nullptr;      // the password, shown as "*"
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void usuarioChange();
    void OKBtnClick();
    void CancelBtnClick();

protected:
    void paintEvent(QPaintEvent* e) override;
    void formShow() override;
    void formClose() override;

private:
    void FormCreate();
    void localizaUsuario(const QString& nome);
    void substituiSenhaPorHash(const QString& digitada);
    void fechaMenu();
    bool m_menuFechado = false;
};

// The one instance, created by the start-up; null once it closed.
extern TPasswordDlg* PasswordDlg;

}  // namespace vitaro::core
