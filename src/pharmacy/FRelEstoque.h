#pragma once
// The stock report: for each medicine, its stock at the start of a period,
// the entries and exits in it and its stock at the end, at one site or at
// every site, as the database computes them (reversed exits count nowhere).
// Medicines whose four figures are all zero are left out.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"

#include <memory>

class QPushButton;

namespace vitaro::report {
class Report;
}

namespace vitaro::pharmacy {

class LocalApuracao;
class Periodo;

class TRelEstoque : public ui::Form {
    Q_OBJECT
public:
    explicit TRelEstoque(QWidget* parent = nullptr);
    ~TRelEstoque() override;

    Periodo* GroupBox1 = nullptr;       // "Período de Vencimento": "De", "a"
    LocalApuracao* GroupBox3 = nullptr; // "Local de Apuração"
    QPushButton* BitBtn1 = nullptr;     // "&Imprimir"

    dataset::DataSet* Q = nullptr;
    report::Report* QuickRep1 = nullptr;

    // "&Imprimir": the stock of the period computed in a transaction of its
    // own, then previewed.
    void BitBtn1Click();
    // Reads the stock of the period as typed into Q (no preview).
    bool consulta();

private:
    core::DadosJanela m_dados{this};
    std::unique_ptr<report::Report> m_report;
};

extern TRelEstoque* RelEstoque;

}  // namespace vitaro::pharmacy
