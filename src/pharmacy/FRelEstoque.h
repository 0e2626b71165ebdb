#pragma once
// The stock report: for each medicine, its stock at the start of a period,
// the entries and exits in it and its stock at the end, at one site or at
// every site, as the database computes them (reversed exits count nowhere).
// Medicines whose four figures are all zero are left out.

#include "core/DadosJanela.h"
#include "platform/ui/ReportWindow.h"

namespace vitaro::pharmacy {

class TRelEstoque : public ui::ReportWindow {
    Q_OBJECT
public:
    explicit TRelEstoque(QWidget* parent = nullptr);
    ~TRelEstoque() override;

    dataset::DataSet* Q = nullptr;

    // The stock of the period as typed, computed in a transaction of its
    // own, read into Q (no preview).
    report::Report* consulta() override;

private:
    core::DadosJanela m_dados{this};
};

extern TRelEstoque* RelEstoque;

}  // namespace vitaro::pharmacy
