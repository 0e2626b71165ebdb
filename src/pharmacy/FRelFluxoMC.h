#pragma once
// The consumables flow of a period: the database first recomputes each
// material's current stock (at the workstation's site, or over every
// site), then the entries and requisitions of the period are printed
// material by material, each closed by that stock.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"

#include <memory>

class QPushButton;
class QRadioButton;

namespace vitaro::report {
class Report;
}

namespace vitaro::pharmacy {

class LocalApuracao;
class Periodo;

class TRelFluxoMC : public ui::Form {
    Q_OBJECT
public:
    explicit TRelFluxoMC(QWidget* parent = nullptr);

    Periodo* GroupBox1 = nullptr;          // "Período de Apuração": "De", "até"
    QRadioButton* RadioButton1 = nullptr;  // "Código do Material"
    QRadioButton* RadioButton2 = nullptr;  // "Nome do Material"
    LocalApuracao* GroupBox3 = nullptr;
    QPushButton* BitBtn1 = nullptr;        // "&Imprimir"
    QPushButton* BitBtn2 = nullptr;        // "&Fechar"

    dataset::DataSet* ProcSomaMatConsumo = nullptr;
    dataset::DataSet* Q = nullptr;
    report::Report* QuickRep1 = nullptr;

    void BitBtn1Click();
    // Recomputes the stock and reads the movements (no preview).
    void consulta();

private:
    core::DadosJanela m_dados{this};
    std::unique_ptr<report::Report> m_report;
};

extern TRelFluxoMC* RelFluxoMC;

}  // namespace vitaro::pharmacy
