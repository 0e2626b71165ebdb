#pragma once
// The trip balance: for a period, the passengers carried per date,
// departure time and referral place, and the period's totals of trips,
// persons, towns and places, previewed as a report. The period proposed
// at opening is the previous calendar month.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"

#include <memory>

class QPushButton;

namespace vitaro::report {
class Report;
}

namespace vitaro::ui {
class MaskEdit;
}

namespace vitaro::trips {

class TBalanceteViagens : public ui::Form {
    Q_OBJECT
public:
    explicit TBalanceteViagens(QWidget* parent = nullptr);
    ~TBalanceteViagens() override;

    ui::MaskEdit* dataInicial = nullptr;  // "De"
    ui::MaskEdit* dataFinal = nullptr;    // "até"
    QPushButton* imprimir = nullptr;

    dataset::DataSet* Q1 = nullptr;  // the lines
    dataset::DataSet* Q2 = nullptr;  // the totals
    report::Report* relatorio = nullptr;

    void imprimirClick();

private:
    void criaRelatorio();
    core::DadosJanela m_dados;
    std::unique_ptr<report::Report> m_report;
    QString m_periodo;
};

}  // namespace vitaro::trips
