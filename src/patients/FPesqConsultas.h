#pragma once
// The consultations booked for one date ("Agendamento de Consultas"),
// either for one type of consultation or for one clinician, recorded or
// not, of every site; printed as "Relatório de Consultas Marcadas". Opened
// from the consultations page of the patients window, a new window each
// time, shown modally; it only reads. It stands at the left of the screen
// under the main window and cannot be moved.

#include "core/DadosJanela.h"
#include "platform/ui/DayView.h"

#include <memory>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace vitaro::report {
class Report;
}

namespace vitaro::patients {

class TPesqConsultas : public ui::DayWindow {
    Q_OBJECT
public:
    explicit TPesqConsultas(QWidget* parent = nullptr);
    ~TPesqConsultas() override;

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

    void tipoConsultaChange();
    void clinicoChange();
    void pesquisarPorClick();
    // Sets the report's lines for the selection and previews it.
    void imprimirClick();

    // The list's text: the requests of :DATA for the type (or the
    // clinician) :CODIGO.
    static QString textoConsultas(bool porClinico);

protected:
    // The consultations of the date for the type (or the clinician) chosen.
    void mostraDia(const QDate& data) override;

private:
    core::DadosJanela m_dados;
    std::unique_ptr<report::Report> m_report;
};

}  // namespace vitaro::patients
