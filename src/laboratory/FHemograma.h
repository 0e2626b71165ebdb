#pragma once
// "Hematologia": the blood count, coagulation tests, blood group and
// sedimentation rate of a request (entry window of kind 2, JanelaExame.h).
// While the user types it does the blood count's arithmetic
// (CalculosHemograma.h):
//   - leaving the red-cell count, the haemoglobin or the haematocrit looks
//     the value up in the red-series table (first row in haematocrit
//     order) and fills the other two from it, then computes VCM, HCM and
//     CHCM when the three are non-zero;
//   - leaving a percentage of the differential count stores its absolute
//     count from the global count; entering one before the global count is
//     typed sends the user back to it.
// The red-series table (Datacliente->TBTabelaSrv) is open while the window
// is.

#include "laboratory/JanelaExame.h"

#include "laboratory/CalculosHemograma.h"

namespace vitaro::laboratory {

class THemograma : public JanelaExame {
    Q_OBJECT
public:
    explicit THemograma(QWidget* parent = nullptr);

    ui::DBEdit* eritrocitos = nullptr;  // ERITROCITOS
    ui::DBEdit* hemoglobina = nullptr;  // HEMOGLOBINA
    ui::DBEdit* hematocrito = nullptr;  // HEMATOCRITO
    ui::DBEdit* vcm = nullptr;  // VCM
    ui::DBEdit* hcm = nullptr;  // HCM
    ui::DBEdit* chcm = nullptr;  // CHCM
    ui::DBEdit* contagemGlobal = nullptr;  // CONTAGEMGLOBAL
    ui::DBEdit* percentuais[8] = {};  // basofilosPercentual to monocitosPercentual: N1 to N8
    ui::DBEdit* absolutos[8] = {};    // the absolute counts, read only

    void FormCreate();
    // Leaving the red-cell count, the haemoglobin or the haematocrit.
    void serieVermelha(ColunaSerieVermelha coluna);
    // Entering a percentage box.
    void percentualEnter();
    // Leaving the percentage box of N(k+1).
    void percentualExit(int k);

protected:
    void formClose() override;

private:
    void monta();
};

}  // namespace vitaro::laboratory
