#pragma once
// The passenger list of the trip board's date: every passenger of the
// logged-in user's board, or those of one car within a range of departure
// times, previewed as a landscape report with the number of passengers.
// Opened modally from the board; "Imprimir" previews and then closes it.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"

#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;

namespace vitaro::report {
class Report;
}

namespace vitaro::ui {
class DBLookupComboBox;
class MaskEdit;
}  // namespace vitaro::ui

namespace vitaro::trips {

class TImprimeAgendamento : public ui::Form {
    Q_OBJECT
public:
    explicit TImprimeAgendamento(QWidget* parent = nullptr);
    ~TImprimeAgendamento() override;

    QRadioButton* RadioButton1 = nullptr;  // "Todos os Pacientes"
    QRadioButton* RadioButton2 = nullptr;  // "Somente os Pacientes do Carro"
    ui::DBLookupComboBox* DBLookupComboBox1 = nullptr;
    ui::MaskEdit* MaskEdit1 = nullptr;
    ui::MaskEdit* MaskEdit2 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Imprimir"

    dataset::DataSet* TBVeiculos = nullptr;
    dataset::DataSet* TBAgendamento = nullptr;
    report::Report* QuickRep1 = nullptr;

    void RadioButton1Click();
    // "Imprimir": the board's rows of its date (of the chosen car between
    // the two departure times), previewed.
    void BitBtn1Click();

private:
    void criaRelatorio();
    core::DadosJanela m_dados;
    std::unique_ptr<report::Report> m_report;
    QString m_dataViagens, m_carro;
    bool m_soCarro = false;
};

}  // namespace vitaro::trips
