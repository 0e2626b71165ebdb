#pragma once
// The windows of a consultation, opened from the patients window's page
// "Consultas" on the request current in Datacliente->TBExameConsulta:
//
//   TConsulta      the consultation's text (also the patient's prescription,
//                  Datacliente->TBConsultas, made ready by the page) and its
//                  diagnoses (Datacliente->TBConsultaCID10, each stored as it
//                  is added or deleted); the family-health box of the patient.
//   TCadCid10      the search in the CID-10 catalogue; each pick is stored
//                  at once as a diagnosis of the request.
//   TVisualizacao  the patient's referrals, as the referrals page last loaded
//                  them, or the patient's medicine history.
//
// Each is created on every use and shown modally.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"

#include <QString>

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace vitaro::dataset {
class DataSet;
class DataSource;
}  // namespace vitaro::dataset

namespace vitaro::ui {
class DBGrid;
class DBMemo;
class DBText;
}  // namespace vitaro::ui

namespace vitaro::patients {

class TCadAss;

// The family-health numbers of a patient code: a code whose 1st, 4th and
// 7th characters are F, M and P (either case) carries the family, the
// micro-area and the person in the two characters after each.
struct CodigoPsf {
    QString familia, microarea, pessoa;
};
std::optional<CodigoPsf> codigoPsf(const QString& codigo);

class TConsulta : public ui::Form {
    Q_OBJECT
public:
    // `janela`: the patients window (current patient, its history).
    explicit TConsulta(TCadAss& janela, QWidget* parent = nullptr);

    ui::DBText* DBTextPaciente = nullptr;  // "Paciente:"
    ui::DBText* DBTextPeso = nullptr;
    ui::DBText* DBTextAltura = nullptr;
    ui::DBText* DBTextPressao = nullptr;
    ui::DBText* DBTextData = nullptr;
    ui::DBMemo* DBMemo1 = nullptr;  // "Prontuário da Consulta:"
    QGroupBox* GroupBox2 = nullptr;  // "PSF"
    QLabel* Label11 = nullptr;       // family
    QLabel* Label12 = nullptr;       // micro-area
    QLabel* Label13 = nullptr;       // person
    ui::DBGrid* DBGrid1 = nullptr;   // the diagnoses
    QPushButton* Novo = nullptr;     // "&Incluir novo item no CID-10"
    QPushButton* Exclui = nullptr;   // "E&xcluir o item selecionado do CID-10"
    QPushButton* GravaConsulta = nullptr;    // "&Gravar a consulta"
    QPushButton* CancelaConsulta = nullptr;  // "&Sair sem gravar" (modal result Cancel)
    QPushButton* BitBtn1 = nullptr;          // "Detalhes..."

    void FormCreate();  // the family-health box
    // Stores the text; the window closes with OK only when it was stored.
    void GravaConsultaClick();
    void CancelaConsultaClick();
    void NovoClick();
    void ExcluiClick();
    void BitBtn1Click();

protected:
    bool canClose() override;

private:
    TCadAss& m_janela;
};

class TCadCid10 : public ui::Form {
    Q_OBJECT
public:
    explicit TCadCid10(QWidget* parent = nullptr);

    dataset::DataSet* Q = nullptr;  // the search's result: DESCRICAO
    ui::DBGrid* DBGrid3 = nullptr;
    QLineEdit* Edit1 = nullptr;     // "Texto da pesquisa"
    QPushButton* BitBtn3 = nullptr;  // "Pesquisar"
    QPushButton* BitBtn4 = nullptr;  // "Adicionar o Item Pesquisado"
    QPushButton* BitBtn5 = nullptr;  // "&Fechar"

    // The catalogue's descriptions holding the typed text, in text order.
    void BitBtn3Click();
    // Stores the chosen description as a diagnosis of the current request;
    // nothing without a chosen row.
    void BitBtn4Click();

    static QString textoPesquisa();

private:
    core::DadosJanela m_dados;
};

class TVisualizacao : public ui::Form {
    Q_OBJECT
public:
    explicit TVisualizacao(TCadAss& janela, QWidget* parent = nullptr);

    QRadioButton* RadioButton1 = nullptr;  // "Visualizar Encaminhamentos"
    QRadioButton* RadioButton2 = nullptr;  // "Visualizar histórico de medicamentos"
    QStackedWidget* listas = nullptr;
    ui::DBGrid* DBGrid2 = nullptr;  // referrals
    ui::DBGrid* DBGrid1 = nullptr;  // medicine history
    QPushButton* BitBtn1 = nullptr;  // "&Fechar"

    void RadioButton1Click();

private:
    TCadAss& m_janela;
};

}  // namespace vitaro::patients
