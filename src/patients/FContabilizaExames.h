#pragma once
// The exam counts of a period ("Contabilização de Exames"): the database
// counts the exams of each kind with a date in the period, both ends
// included, in a numbered transaction of their own; the report lists them
// in the database's order with their total. A new window on every opening
// (several may be open); closing frees it. The period is checked before the
// transaction begins, and a failure of the count rolls it back: nothing is
// previewed then.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"
#include "platform/ui/PeriodBoxes.h"

#include <memory>

class QPushButton;

namespace vitaro::report {
class Report;
}

namespace vitaro::patients {

class TContabilizaExames : public ui::Form {
    Q_OBJECT
public:
    explicit TContabilizaExames(QWidget* parent = nullptr);
    ~TContabilizaExames() override;

    ui::PeriodBoxes periodo;         // "Período de Apuração": MaskEdit1, MaskEdit2
    QPushButton* BitBtn1 = nullptr;  // "Imprimir"

    dataset::DataSet* Q = nullptr;  // the counts per kind of exam
    report::Report* QuickRep1 = nullptr;

    void BitBtn1Click();
    // The report with the counts of the period read (none when the count
    // did not run); throws, before any transaction, when the period cannot
    // be read.
    report::Report* consulta();

private:
    void criaRelatorio();
    core::DadosJanela m_dados;
    std::unique_ptr<report::Report> m_report;
};

}  // namespace vitaro::patients
