#pragma once
// The consultations booked for one date ("Agendamento de Consultas"),
// either for one type of consultation or for one clinician, recorded or
// not, of every site; printed as "Relatório de Consultas Marcadas". Opened
// from the consultations page of the patients window, a new window each
// time, shown modally; it only reads. It stands at the left of the screen
// under the main window and cannot be moved.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vitaro::dataset {
class DataSet;
class DataSource;
}  // namespace vitaro::dataset

namespace vitaro::report {
class Report;
}

namespace vitaro::ui {
class DBGrid;
class MaskEdit;
class MonthCalendar;
}  // namespace vitaro::ui

namespace vitaro::patients {

class TPesqConsultas : public ui::Form {
    Q_OBJECT
public:
    explicit TPesqConsultas(QWidget* parent = nullptr);
    ~TPesqConsultas() override;

    QLabel* Label1 = nullptr;  // the weekday
    ui::MaskEdit* MaskEdit1 = nullptr;
    ui::MonthCalendar* MonthCalendar1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;  // "Especialidade"
    QRadioButton* RadioButton2 = nullptr;  // "Corpo Clínico"
    QComboBox* ComboBox1 = nullptr;        // consultation types
    QComboBox* ComboBox2 = nullptr;        // clinicians
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;  // "IMPRIMIR"

    dataset::DataSet* TBTipoConsulta = nullptr;
    dataset::DataSet* TBCorpoClinico = nullptr;
    dataset::DataSet* Query1 = nullptr;
    report::Report* QuickRep1 = nullptr;

    // The date box changed: once it holds a whole date, "Data Inválida !!!"
    // when it is none, else the weekday, the calendar and the list follow.
    void MaskEdit1Change();
    void ComboBox1Change();
    void ComboBox2Change();
    void RadioButton1Click();
    // Sets the report's lines for the selection and previews it.
    void SpeedButton2Click();

    // The list's text: the requests of :DATA for the type (or the
    // clinician) :CODIGO.
    static QString textoConsultas(bool porClinico);

private:
    void criaRelatorio();
    core::DadosJanela m_dados;
    std::unique_ptr<report::Report> m_report;
};

}  // namespace vitaro::patients
