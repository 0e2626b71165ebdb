#pragma once
// The print of a recorded consultation: the prescription (the consultation's
// text, flowing over as many pages as it needs) followed by the list of its
// diagnoses, in one job on Letter paper, each page with the site's logo and
// the patient's measurements at the top and the clinician's name, speciality
// and council registry at the foot.

#include "core/Relatorios.h"
#include "platform/report/Report.h"

#include <QString>

#include <memory>

namespace vitaro::dataset {
class DataSet;
}

namespace vitaro::patients {

// Who signs the print (empty: nobody).
using Clinico = core::relatorios::Clinico;

class RelConsulta {
public:
    // `consulta`: EXAMENUM, PACIENTE, CONSULTA of the consultation's text;
    // `diagnosticos`: its CONSULTACID10 rows; `pedido`: the request (DATA,
    // ALTURA, PESO, PRESSAO of its current row).
    RelConsulta(dataset::DataSet* consulta, dataset::DataSet* diagnosticos, dataset::DataSet* pedido);
    ~RelConsulta();

    report::Report* QuickRep32 = nullptr;  // the prescription
    report::Report* QuickRep7 = nullptr;   // the diagnoses
    report::CompositeReport* QRCompositeReport2 = nullptr;

    // The site's logo into both reports and the footer's clinician; then
    // the composite holds the prescription when there is a text and the
    // diagnoses when there is one.
    void prepara(const Clinico& clinico);

private:
    report::Band* cabecalho(report::Report& r, bool receituario);

    dataset::DataSet* m_consulta;
    dataset::DataSet* m_diagnosticos;
    dataset::DataSet* m_pedido;
    Clinico m_clinico;
    std::unique_ptr<report::Report> m_receita, m_cid;
    std::unique_ptr<report::CompositeReport> m_composto;
};

}  // namespace vitaro::patients
