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

    ui::DBEdit* DBEdit1 = nullptr;  // ERITROCITOS
    ui::DBEdit* DBEdit3 = nullptr;  // HEMOGLOBINA
    ui::DBEdit* DBEdit4 = nullptr;  // HEMATOCRITO
    ui::DBEdit* DBEdit5 = nullptr;  // VCM
    ui::DBEdit* DBEdit6 = nullptr;  // HCM
    ui::DBEdit* DBEdit7 = nullptr;  // CHCM
    ui::DBEdit* DBEdit8 = nullptr;  // CONTAGEMGLOBAL
    ui::DBEdit* percentuais[8] = {};  // DBEdit11 to DBEdit18: N1 to N8
    ui::DBEdit* absolutos[8] = {};    // the absolute counts, read only

    void FormCreate();
    // Leaving the red-cell count, the haemoglobin or the haematocrit.
    void serieVermelha(ColunaSerieVermelha coluna);
    // Entering a percentage box.
    void DBEdit11Enter();
    // Leaving the percentage box of N(k+1).
    void percentualExit(int k);

protected:
    void formClose() override;

private:
    void monta();
};

}  // namespace vitaro::laboratory
