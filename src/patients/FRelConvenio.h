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
#include "platform/ui/Form.h"
#include "platform/ui/PeriodBoxes.h"

#include <memory>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedLayout;

namespace vitaro::report {
class Report;
}

namespace vitaro::ui {
class DBGrid;
class DBLookupComboBox;
class WindowKeys;
}  // namespace vitaro::ui

namespace vitaro::patients {

class TRelConvenio : public ui::Form {
    Q_OBJECT
public:
    explicit TRelConvenio(QWidget* parent = nullptr);
    ~TRelConvenio() override;

    ui::PeriodBoxes periodo;                 // "Período de Apuração": MaskEdit1, MaskEdit2
    QRadioButton* RadioButton1 = nullptr;    // "Relatório por Convênio"
    QRadioButton* RadioButton2 = nullptr;    // "Relatório por Paciente"
    QGroupBox* GroupBox3 = nullptr;          // the agreement options
    ui::DBLookupComboBox* DBLookupComboBox1 = nullptr;  // "Convênio"
    ui::DBLookupComboBox* DBLookupComboBox2 = nullptr;  // the service
    QRadioButton* RadioButton3 = nullptr;    // "Relacionar todos os exames"
    QRadioButton* RadioButton4 = nullptr;    // "Relacionar somente o exame"
    QGroupBox* GroupBox4 = nullptr;          // the patient search
    QLineEdit* Edit1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;          // "Imprimir"

    dataset::DataSet* TBConvenios = nullptr;
    dataset::DataSet* TBExames = nullptr;
    dataset::DataSet* TBPacientes = nullptr;
    dataset::DataSet* QNumeroExames = nullptr;
    dataset::DataSet* QExamePaciente = nullptr;
    dataset::DataSet* QPacienteExame = nullptr;
    report::Report* QuickRep1 = nullptr;  // per agreement, all services
    report::Report* QuickRep2 = nullptr;  // per agreement and service: the patients
    report::Report* QuickRep3 = nullptr;  // per patient

    void RadioButton1Click();
    void RadioButton3Click();
    void DBLookupComboBox1Click();
    void FormKeyPress();  // Enter: the patients found by the search text
    void BitBtn1Click();
    // The chosen report with its rows read for the period (throws, with
    // nothing read, when the period cannot be read).
    report::Report* consulta();

private:
    void criaRelatorios();
    report::Report* relatorio(std::unique_ptr<report::Report>& dono, const char* nome, const QString& titulo,
                              dataset::DataSet* ds, const QString& rotuloExtra);
    core::DadosJanela m_dados;
    std::unique_ptr<report::Report> m_rep1, m_rep2, m_rep3;
    ui::WindowKeys* m_teclas = nullptr;
    QStackedLayout* m_lugar = nullptr;  // the agreement options or the patient search
};

}  // namespace vitaro::patients
