#pragma once
// The clinical staff (table CORPOCLINICO): the clinicians who request exams
// and give consultations, with address, phones, e-mail and council
// registration. One window at a time. While a clinician is being entered
// or changed the list is disabled; entering the search box or closing the
// window with a change pending asks whether to save it.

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

class TCorpoClinico : public ui::Form {
    Q_OBJECT
public:
    explicit TCorpoClinico(QWidget* parent = nullptr);
    ~TCorpoClinico() override;

    ui::SearchFrame* GroupBox1 = nullptr;  // "Pesquisar por"
    QLineEdit* Edit1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;  // "Código"
    QRadioButton* RadioButton2 = nullptr;  // "Nome"
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBEdit* DBEdit1 = nullptr;   // NOME
    ui::DBEdit* DBEdit2 = nullptr;   // ESPECIALIDADE
    ui::DBEdit* DBEdit3 = nullptr;   // ENDERECO
    ui::DBEdit* DBEdit4 = nullptr;   // BAIRRO
    ui::DBEdit* DBEdit5 = nullptr;   // CIDADE
    ui::DBEdit* DBEdit6 = nullptr;   // EMAIL
    ui::DBEdit* DBEdit7 = nullptr;   // CEP
    ui::DBEdit* DBEdit8 = nullptr;   // TELEFONE
    ui::DBEdit* DBEdit9 = nullptr;   // CELULAR
    ui::DBEdit* DBEdit10 = nullptr;  // CONREG
    ui::DBComboBox* DBComboBox1 = nullptr;  // ESTADO
    QPushButton* EndNovo = nullptr;
    QPushButton* EndGrava = nullptr;
    QPushButton* EndCancela = nullptr;
    QPushButton* EndExclui = nullptr;
    QPushButton* Endmail = nullptr;  // "Envia E-&mail"
    QPushButton* BitBtn1 = nullptr;  // "&Sair"

    void EndNovoClick();
    void EndGravaClick();
    void EndCancelaClick();
    void EndExcluiClick();
    void EndmailClick();
    void DBEdit1Change();
    void DBEdit6Change();
    void Edit1Enter();

protected:
    bool canClose() override;
    void formClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    ui::RecordButtons* m_botoes = nullptr;
};

// The open window, if any.
extern TCorpoClinico* CorpoClinico;

}  // namespace vitaro::registries
