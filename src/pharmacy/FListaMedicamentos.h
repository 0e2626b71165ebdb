#pragma once
// The medicine list: every medicine (code and name), or the medicines that
// have lots, at one site or at every site, with their unit and the sum of
// their lots; by code or by name.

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

class TListaMedicamentos : public ui::Form {
    Q_OBJECT
public:
    explicit TListaMedicamentos(QWidget* parent = nullptr);
    ~TListaMedicamentos() override;

    QRadioButton* RadioButton1 = nullptr;  // "Código do Medicamento"
    QRadioButton* RadioButton2 = nullptr;  // "Nome do Medicamento"
    QRadioButton* RadioButton3 = nullptr;  // "Simplificado (Código e Nome de todos os medicamentos)"
    QRadioButton* RadioButton4 = nullptr;  // "Medicamentos com quantidade em estoque"
    LocalApuracao* GroupBox3 = nullptr;
    QPushButton* BitBtn1 = nullptr;        // "&Imprimir"

    dataset::DataSet* Q = nullptr;   // the stock list
    dataset::DataSet* Q2 = nullptr;  // the simple list
    report::Report* QuickRep1 = nullptr;  // on Q
    report::Report* QuickRep2 = nullptr;  // on Q2

    void BitBtn1Click();
    // Reads the chosen list; returns its report (no preview).
    report::Report* consulta();

private:
    core::DadosJanela m_dados{this};
    std::unique_ptr<report::Report> m_estoque, m_simples;
};

extern TListaMedicamentos* ListaMedicamentos;

}  // namespace vitaro::pharmacy
