#pragma once
// The exam and consultation requests of a period ("Consultas / Exames
// Marcados"): exams and consultations together, of every site, whether
// their results are recorded or not, optionally only those of one
// clinician, one line per request in order of date and time, with the
// number of requests at the end. Requests whose patient is no longer
// registered are left out. The window only chooses and previews; printing
// is done from the preview. Closing frees it.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"
#include "platform/ui/PeriodBoxes.h"

#include <memory>

class QCheckBox;
class QPushButton;

namespace vitaro::report {
class Report;
}

namespace vitaro::ui {
class DBLookupComboBox;
}

namespace vitaro::patients {

class TRelExameConsulta : public ui::Form {
    Q_OBJECT
public:
    explicit TRelExameConsulta(QWidget* parent = nullptr);
    ~TRelExameConsulta() override;

    ui::PeriodBoxes periodo;                            // "Período": MaskEdit1, MaskEdit2
    QCheckBox* CheckBox1 = nullptr;                     // "Somente marcados para:"
    ui::DBLookupComboBox* DBLookupComboBox1 = nullptr;  // the clinician
    QPushButton* BitBtn1 = nullptr;                     // "&Imprimir"
    QPushButton* BitBtn2 = nullptr;                     // "&Fechar"

    dataset::DataSet* TBCorpoClinico = nullptr;
    dataset::DataSet* Q = nullptr;
    report::Report* QuickRep2 = nullptr;

    void CheckBox1Click();
    // Reads the requests of the period (of the clinician shown, when
    // checked: the first in name order when none was picked) and previews.
    void BitBtn1Click();

private:
    void criaRelatorio();
    core::DadosJanela m_dados;
    std::unique_ptr<report::Report> m_report;
};

}  // namespace vitaro::patients
