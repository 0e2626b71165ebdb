#pragma once
// Lots expiring in a period: every lot whose expiry date falls in it,
// whatever its quantity, at one site or at every site, ordered by medicine
// code, by medicine name or by expiry; the number of lots and the sum of
// their quantities at the end.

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

class TVencLotes : public ui::Form {
    Q_OBJECT
public:
    explicit TVencLotes(QWidget* parent = nullptr);
    ~TVencLotes() override;

    Periodo* GroupBox1 = nullptr;          // "Período de Vencimento": "De", "a"
    QRadioButton* RadioButton1 = nullptr;  // "Código do Medicamento"
    QRadioButton* RadioButton2 = nullptr;  // "Nome do Medicamento"
    QRadioButton* RadioButton3 = nullptr;  // "Vencimento do Lote"
    LocalApuracao* GroupBox3 = nullptr;
    QPushButton* BitBtn1 = nullptr;        // "&Imprimir"

    dataset::DataSet* Q = nullptr;
    report::Report* QuickRep1 = nullptr;

    void BitBtn1Click();
    // Reads the lots as chosen into Q (no preview).
    void consulta();

private:
    core::DadosJanela m_dados{this};
    std::unique_ptr<report::Report> m_report;
};

extern TVencLotes* VencLotes;

}  // namespace vitaro::pharmacy
