#pragma once
// The page "Consultas" of the patients window ("Exames" is the laboratory's): it shows the
// current patient's list and loads it when it is brought up. They hold what
// is built of them so far; a page's own actions come with its class (one
// class per page, registered in TCadAss::montaPaginas).

#include "Pages.h"

class QLabel;
class QPushButton;

namespace vitaro::ui {
class DBGrid;
class DBText;
class MaskEdit;
}  // namespace vitaro::ui

namespace vitaro::patients {

class TCadAss;

// "Consultas": the patient's ten newest consultations.
class PaginaConsultas : public ui::Page {
    Q_OBJECT
public:
    explicit PaginaConsultas(TCadAss& janela);
    ui::DBGrid* DBGrid5 = nullptr;
    QPushButton* BitBtn16 = nullptr;  // "&Cadastrar / Pesquisar"
    QPushButton* BitBtn17 = nullptr;  // "&Alterar"
    void load() override;
    void windowShown() override;  // the user's right CONSULTAS

private:
    TCadAss& m_janela;
};

}  // namespace vitaro::patients
