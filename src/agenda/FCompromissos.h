#pragma once
// The commitments of a day (table COMPROMISSOS, shared by all users): the
// date box with its weekday and a month calendar to pick the date, the
// day's commitments by hour, the register of commitments
// ("CADASTRAR COMPROMISSO", modal) and the printed list of the day
// ("IMPRIMIR COMPROMISSOS"). A new window on every opening, each with its
// own date and list, standing at the left of the screen under the main
// window; it cannot be moved. It only reads: the register writes.

#include "platform/ui/Form.h"

#include "core/DadosJanela.h"

#include <memory>

class QLabel;
class QPushButton;

namespace vitaro::dataset {
class DataSet;
class DataSource;
}  // namespace vitaro::dataset

namespace vitaro::report {
class Report;
}

namespace vitaro::ui {
class DBGrid;
class MaskEdit;
class MonthCalendar;
}  // namespace vitaro::ui

namespace vitaro::agenda {

class TCompromissos : public ui::Form {
    Q_OBJECT
public:
    explicit TCompromissos(QWidget* parent = nullptr);
    ~TCompromissos() override;

    QLabel* Label1 = nullptr;                   // the weekday
    QPushButton* SpeedButton1 = nullptr;        // "CADASTRAR COMPROMISSO"
    QPushButton* SpeedButton2 = nullptr;        // "IMPRIMIR COMPROMISSOS"
    ui::MaskEdit* MaskEdit1 = nullptr;          // the date, dd/mm/yyyy
    ui::DBGrid* DBGrid1 = nullptr;              // DATA, HORA, LOCAL, COMPROMISSO
    ui::MonthCalendar* MonthCalendar1 = nullptr;

    // The commitments of the date, by hour.
    dataset::DataSet* Query1 = nullptr;
    dataset::DataSource* DSQuery1 = nullptr;
    report::Report* QuickRep1 = nullptr;

    // A change of the date box: once it holds a whole date, "Data Inválida
    // !!!" when it is none, else the weekday, the calendar and the list
    // follow it.
    void MaskEdit1Change();
    // Opens the register of commitments modally over this window.
    void SpeedButton1Click();
    // Previews the day's list modally (printed from there).
    void SpeedButton2Click();

private:
    void criaRelatorio();
    core::DadosJanela m_dados;
    std::unique_ptr<report::Report> m_report;
};

}  // namespace vitaro::agenda
