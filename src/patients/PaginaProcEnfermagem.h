#pragma once
// "Proc. Enfermagem": the nursing procedures done for the patient on a date
// (blood pressure, dressing, inhalation, injection, heel-prick test,
// capillary glucose, temperature, weight, medicines given, serum therapy,
// observations), each free text; nothing is checked or computed from them.

#include "patients/PaginaRegistros.h"

namespace vitaro::patients {

class PaginaProcEnfermagem : public PaginaRegistros {
    Q_OBJECT
public:
    explicit PaginaProcEnfermagem(TCadAss& janela);

    ui::DBEdit* DBEdit41 = nullptr;  // "Data"

protected:
    void carimba() override;
};

}  // namespace vitaro::patients
