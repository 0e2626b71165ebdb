#pragma once
// The exam and consultation requests of a period ("Consultas / Exames
// Marcados"): exams and consultations together, of every site, whether
// their results are recorded or not, optionally only those of one
// clinician, one line per request in order of date and time, with the
// number of requests at the end. Requests whose patient is no longer
// registered are left out. The window only chooses and previews; printing
// is done from the preview. Closing frees it.

#include "core/DadosJanela.h"
#include "platform/ui/ReportWindow.h"

class QCheckBox;

namespace vitaro::ui {
class DBLookupComboBox;
}

namespace vitaro::patients {

class TRelExameConsulta : public ui::ReportWindow {
    Q_OBJECT
public:
    explicit TRelExameConsulta(QWidget* parent = nullptr);
    ~TRelExameConsulta() override;

    QCheckBox* somenteMarcados = nullptr;     // "Somente marcados para:"
    ui::DBLookupComboBox* medico = nullptr;   // the clinician

    dataset::DataSet* TBCorpoClinico = nullptr;
    dataset::DataSet* Q = nullptr;

    void somenteMarcadosClick();
    // Reads the requests of the period (of the clinician shown, when
    // checked: the first in name order when none was picked) into Q, with
    // the clinician's line (no preview).
    report::Report* consulta() override;

private:
    core::DadosJanela m_dados;
};

}  // namespace vitaro::patients
