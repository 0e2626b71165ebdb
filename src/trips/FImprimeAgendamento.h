#pragma once
// The passenger list of the trip board's date: every passenger of the
// logged-in user's board, or those of one car within a range of departure
// times, previewed as a landscape report with the number of passengers.
// Opened modally from the board; "Imprimir" previews and then closes it.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"
#include "platform/ui/Forward.h"

#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;

namespace vitaro::report {
class Report;
}

namespace vitaro::trips {

class TImprimeAgendamento : public ui::Form {
    Q_OBJECT
public:
    explicit TImprimeAgendamento(QWidget* parent = nullptr);
    ~TImprimeAgendamento() override;

    QRadioButton* todosPacientes = nullptr;    // "Todos os Pacientes"
    QRadioButton* pacientesDoCarro = nullptr;  // "Somente os Pacientes do Carro"
    ui::DBLookupComboBox* carro = nullptr;
    ui::MaskEdit* horaInicial = nullptr;  // the range of departure times
    ui::MaskEdit* horaFinal = nullptr;
    QPushButton* imprimir = nullptr;

    dataset::DataSet* TBVeiculos = nullptr;
    dataset::DataSet* TBAgendamento = nullptr;
    report::Report* relatorio = nullptr;

    // Either radio: the car and the times only for one car's passengers.
    void opcoesImpressaoClick();
    // "Imprimir": the board's rows of its date (of the chosen car between
    // the two departure times), previewed.
    void imprimirClick();

private:
    void criaRelatorio();
    core::DadosJanela m_dados;
    std::unique_ptr<report::Report> m_report;
    QString m_dataViagens, m_carro;
    bool m_soCarro = false;
};

}  // namespace vitaro::trips
