#pragma once
// The consultation window, opened from the patients window's page
// "Consultas" on the request current in Datacliente->TBExameConsulta: the
// consultation's text (also the patient's prescription,
// Datacliente->TBConsultas, made ready by the page) and its diagnoses
// (Datacliente->TBConsultaCID10, each stored as it is added or deleted); the
// family-health box of the patient. From it the CID-10 search (TCadCid10,
// FCadCid10.h) adds diagnoses and "Detalhes..." shows the patient's
// referrals or medicine history (TVisualizacao, FVisualizacao.h).
//
// Each is created on every use and shown modally.

#include "platform/ui/Form.h"
#include "platform/ui/Forward.h"

#include <QString>

#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;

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
    ui::DBMemo* prontuario = nullptr;  // "Prontuário da Consulta:"
    QGroupBox* grupoPsf = nullptr;     // "PSF"
    QLabel* familia = nullptr;
    QLabel* microarea = nullptr;
    QLabel* pessoa = nullptr;
    ui::DBGrid* diagnosticos = nullptr;
    QPushButton* Novo = nullptr;     // "&Incluir novo item no CID-10"
    QPushButton* Exclui = nullptr;   // "E&xcluir o item selecionado do CID-10"
    QPushButton* GravaConsulta = nullptr;    // "&Gravar a consulta"
    QPushButton* CancelaConsulta = nullptr;  // "&Sair sem gravar" (modal result Cancel)
    QPushButton* detalhes = nullptr;         // "Detalhes...": referrals and history

    void FormCreate();  // the family-health box
    // Stores the text; the window closes with OK only when it was stored.
    void GravaConsultaClick();
    void CancelaConsultaClick();
    void NovoClick();
    void ExcluiClick();
    void detalhesClick();

protected:
    bool canClose() override;

private:
    TCadAss& m_janela;
};

}  // namespace vitaro::patients
