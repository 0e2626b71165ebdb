#pragma once
// Referral places (table LOCAISENCAMINHAMENTOS): the services outside the
// unit to which patients are referred and driven. One window at a time,
// opened from the menu, the toolbar and the referrals page. While a place
// is being entered or changed the list is disabled; entering the search
// box or closing the window with a change pending asks whether to save it.

#include "Form.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vitaro::ui {
class DBComboBox;
class DBEdit;
class DBGrid;
class RecordButtons;
class SearchFrame;
}  // namespace vitaro::ui

namespace vitaro::registries {

class TLocalEncaminhamento : public ui::Form {
    Q_OBJECT
public:
    explicit TLocalEncaminhamento(QWidget* parent = nullptr);
    ~TLocalEncaminhamento() override;

    ui::SearchFrame* GroupBox1 = nullptr;  // "Pesquisar por"
    QLineEdit* Edit1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;  // "Código"
    QRadioButton* RadioButton2 = nullptr;  // "Nome", checked at opening
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBEdit* DBEdit1 = nullptr;  // NOME
    ui::DBEdit* DBEdit2 = nullptr;  // ENDERECO
    ui::DBEdit* DBEdit3 = nullptr;  // BAIRRO
    ui::DBEdit* DBEdit4 = nullptr;  // CIDADE
    ui::DBEdit* DBEdit5 = nullptr;  // CEP
    ui::DBEdit* DBEdit6 = nullptr;  // TELEFONE
    ui::DBComboBox* DBComboBox1 = nullptr;  // ESTADO
    QPushButton* EndNovo = nullptr;
    QPushButton* EndGrava = nullptr;
    QPushButton* EndCancela = nullptr;
    QPushButton* EndExclui = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "&Sair"

    void EndNovoClick();
    void EndGravaClick();
    void EndCancelaClick();
    void EndExcluiClick();
    void DBEdit1Change();
    void Edit1Enter();
    void BitBtn1Click();

protected:
    bool canClose() override;
    void formClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    ui::RecordButtons* m_botoes = nullptr;
};

// The open window, if any.
extern TLocalEncaminhamento* LocalEncaminhamento;

}  // namespace vitaro::registries
