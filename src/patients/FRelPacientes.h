#pragma once
// The patient list: every registered patient with address, district and
// birth date, in the order of code or of name, and the number of patients
// at the end. The window only chooses the order and previews the report;
// printing is done from the preview. Closing it hides it, so the next
// opening finds the order last chosen.

#include "platform/ui/ReportWindow.h"
#include "platform/ui/Forward.h"

#include <memory>

namespace vitaro::patients {

class TRelPacientes : public ui::ReportWindow {
    Q_OBJECT
public:
    explicit TRelPacientes(QWidget* parent = nullptr);
    ~TRelPacientes() override;

    // The patients read for the report, on the window's own provider.
    dataset::DataSet* Q = nullptr;

    // Reads the patients in the chosen order into Q (no preview).
    report::Report* consulta() override;
    void QBeforeOpen(dataset::DataSet& ds);

    // The SELECT of "&Imprimir" for the order chosen now.
    QString selectText() const;

private:
    std::unique_ptr<dataset::LocalProvider> DPSelect;
};

// The open window, if any.
extern TRelPacientes* RelPacientes;

// Adds TRelPacientes to the main window's form registry ("Lista de
// Pacientes"). The program calls it at start-up.
void registerRelPacientes();

}  // namespace vitaro::patients
