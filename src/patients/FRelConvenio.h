#pragma once
// The agreement reports ("Relatório de Convênios") over the bookings of a
// period of appointment dates, both ends included:
//   - per agreement, all services: each service booked (by the name copied
//     into the bookings) with the number of bookings, the service's unit
//     price now (0 when the service was deleted) and their product;
//   - per agreement and one service: the patients booked;
//   - per patient: the patient's bookings at every agreement.
// A booking whose patient was deleted names the patient "Não Consta". The
// patient is found by code (starting with) or name (containing) on Enter,
// wherever the focus is. With no agreement or service picked the lists'
// first rows count. It only reads; reports are previewed first. Closing
// frees it.

#include "core/DadosJanela.h"
#include "platform/ui/ReportWindow.h"
#include "platform/ui/Forward.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;
class QStackedLayout;

namespace vitaro::patients {

class TRelConvenio : public ui::ReportWindow {
    Q_OBJECT
public:
    // The window's reports, in the definition's order.
    enum Relatorio { PorConvenio, PacientesDoExame, PorPaciente };

    explicit TRelConvenio(QWidget* parent = nullptr);
    ~TRelConvenio() override;

    QRadioButton* porConvenio = nullptr;       // "Relatório por Convênio"
    QRadioButton* porPaciente = nullptr;       // "Relatório por Paciente"
    QGroupBox* opcoesConvenio = nullptr;
    ui::DBLookupComboBox* convenio = nullptr;  // "Convênio"
    ui::DBLookupComboBox* exame = nullptr;     // the service
    QRadioButton* todosExames = nullptr;       // "Relacionar todos os exames"
    QRadioButton* somenteExame = nullptr;      // "Relacionar somente o exame"
    QGroupBox* pesquisaPaciente = nullptr;
    QLineEdit* pesquisaNome = nullptr;
    ui::DBGrid* pacientes = nullptr;

    dataset::DataSet* TBConvenios = nullptr;
    dataset::DataSet* TBExames = nullptr;
    dataset::DataSet* TBPacientes = nullptr;
    dataset::DataSet* QNumeroExames = nullptr;
    dataset::DataSet* QExamePaciente = nullptr;
    dataset::DataSet* QPacienteExame = nullptr;

    void tipoClick();
    void exameClick();
    void convenioClick();
    void FormKeyPress();  // Enter: the patients found by the search text
    // The chosen report with its rows read for the period (throws, with
    // nothing read, when the period cannot be read).
    report::Report* consulta() override;

private:
    core::DadosJanela m_dados;
    ui::WindowKeys* m_teclas = nullptr;
    QStackedLayout* m_lugar = nullptr;  // the agreement options or the patient search
};

}  // namespace vitaro::patients
