#pragma once
// Base of the small reference lists kept by code and name (medicine
// classes, consultation types): the search frame "Pesquisar por", the list
// of codes and names, the name field and the buttons Novo, Grava, Cancela,
// Exclui and "&Fechar". The window edits a dataset of the data module,
// opens it when created and closes it when closed, which drops a change
// still pending; nothing is asked. The list stays enabled while editing.

#include "Form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vitaro::data {
class DataSet;
class DataSource;
}  // namespace vitaro::data

namespace vitaro::ui {
class DBEdit;
class DBGrid;
class RecordButtons;
class SearchFrame;
}  // namespace vitaro::ui

namespace vitaro::registries {

struct CadastroSimplesDef {
    QString objectName;    // form name
    QString caption;
    data::DataSource* source = nullptr;
    QString nameField;     // SECAO, NOME
    QString nameTitle;     // list column of the name
    int nameWidth = 300;   // list column of the name, pixels
    QString deletePrompt;
    bool beepBeforeDelete = false;
};

class TCadastroSimples : public ui::Form {
    Q_OBJECT
public:
    explicit TCadastroSimples(const CadastroSimplesDef& def, QWidget* parent = nullptr);

    ui::SearchFrame* GroupBox1 = nullptr;  // "Pesquisar por"; its search box is Edit1
    QLineEdit* Edit1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;  // "Código"
    QRadioButton* RadioButton2 = nullptr;  // "Nome"
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBEdit* DBEdit1 = nullptr;         // the name
    QPushButton* DepNovo = nullptr;
    QPushButton* DepGrava = nullptr;
    QPushButton* DepCancela = nullptr;
    QPushButton* DepExclui = nullptr;
    QPushButton* BitBtn1 = nullptr;        // "&Fechar"
    ui::RecordButtons* botoes() const { return m_botoes; }

    void DepNovoClick();
    void DepGravaClick();
    void DepCancelaClick();
    void DepExcluiClick();
    void DBEdit1Change();

protected:
    void formClose() override;
    // Closes the window's dataset (a change still pending is dropped).
    virtual void fechaDataSet();
    data::DataSet* dataSet() const;

private:
    void FormCreate();
    data::DataSource* m_source;
    ui::RecordButtons* m_botoes = nullptr;
};

}  // namespace vitaro::registries
