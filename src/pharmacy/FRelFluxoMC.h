#pragma once
// The consumables flow of a period: the database first recomputes each
// material's current stock (at the workstation's site, or over every
// site), then the entries and requisitions of the period are printed
// material by material, each closed by that stock.

#include "core/DadosJanela.h"
#include "platform/ui/ReportWindow.h"

namespace vitaro::pharmacy {

class TRelFluxoMC : public ui::ReportWindow {
    Q_OBJECT
public:
    explicit TRelFluxoMC(QWidget* parent = nullptr);

    dataset::DataSet* ProcSomaMatConsumo = nullptr;
    dataset::DataSet* Q = nullptr;

    // Recomputes the stock and reads the movements (no preview).
    report::Report* consulta() override;

private:
    core::DadosJanela m_dados{this};
};

extern TRelFluxoMC* RelFluxoMC;

}  // namespace vitaro::pharmacy
