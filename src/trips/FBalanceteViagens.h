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

    ui::MaskEdit* MaskEdit1 = nullptr;  // "De"
    ui::MaskEdit* MaskEdit2 = nullptr;  // "até"
    QPushButton* BitBtn1 = nullptr;     // "&Imprimir"

    dataset::DataSet* Q1 = nullptr;  // the lines
    dataset::DataSet* Q2 = nullptr;  // the totals
    report::Report* QuickRep1 = nullptr;

    void BitBtn1Click();

private:
    void criaRelatorio();
    core::DadosJanela m_dados;
    std::unique_ptr<report::Report> m_report;
    QString m_periodo;
};

}  // namespace vitaro::trips
