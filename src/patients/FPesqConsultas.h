#pragma once
// The consultations booked for one date ("Agendamento de Consultas"),
// either for one type of consultation or for one clinician, recorded or
// not, of every site; printed as "Relatório de Consultas Marcadas". Opened
// from the consultations page of the patients window, a new window each
// time, shown modally; it only reads. It stands at the left of the screen
// under the main window and cannot be moved.

#include "core/DadosJanela.h"
#include "platform/ui/DayView.h"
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

    QLabel* diaSemana = nullptr;
    ui::MaskEdit* dia = nullptr;
    ui::MonthCalendar* calendario = nullptr;
    QRadioButton* porEspecialidade = nullptr;  // "Especialidade"
    QRadioButton* porClinico = nullptr;        // "Corpo Clínico"
    QComboBox* tipoConsulta = nullptr;
    QComboBox* clinico = nullptr;
    ui::DBGrid* consultas = nullptr;
    QPushButton* imprimir = nullptr;  // "IMPRIMIR"

    dataset::DataSet* TBTipoConsulta = nullptr;
    dataset::DataSet* TBCorpoClinico = nullptr;
    dataset::DataSet* QConsultas = nullptr;
    report::Report* relatorio = nullptr;

    // The date box changed: once it holds a whole date, "Data Inválida !!!"
    // when it is none, else the weekday, the calendar and the list follow.
    void diaChange();
    void tipoConsultaChange();
    void clinicoChange();
    void pesquisarPorClick();
    // Sets the report's lines for the selection and previews it.
    void imprimirClick();

    // The list's text: the requests of :DATA for the type (or the
    // clinician) :CODIGO.
    static QString textoConsultas(bool porClinico);

private:
    ui::DayView m_dia;
    core::DadosJanela m_dados;
    std::unique_ptr<report::Report> m_report;
};

}  // namespace vitaro::patients
