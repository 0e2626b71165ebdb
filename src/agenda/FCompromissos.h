#pragma once
// The commitments of a day (table COMPROMISSOS, shared by all users): the
// date box with its weekday and a month calendar to pick the date, the
// day's commitments by hour, the register of commitments
// ("CADASTRAR COMPROMISSO", modal) and the printed list of the day
// ("IMPRIMIR COMPROMISSOS"). A new window on every opening, each with its
// own date and list, standing at the left of the screen under the main
// window; it cannot be moved. It only reads: the register writes.

#include "core/DadosJanela.h"
#include "platform/ui/DayView.h"

#include <memory>

class QPushButton;

namespace vitaro::report {
class Report;
}

namespace vitaro::agenda {

class TCompromissos : public ui::DayWindow {
    Q_OBJECT
public:
    explicit TCompromissos(QWidget* parent = nullptr);
    ~TCompromissos() override;

    QPushButton* cadastrarCompromisso = nullptr;  // "CADASTRAR COMPROMISSO"
    QPushButton* imprimirCompromissos = nullptr;  // "IMPRIMIR COMPROMISSOS"
    ui::DBGrid* compromissos = nullptr;           // DATA, HORA, LOCAL, COMPROMISSO

    // The commitments of the date, by hour.
    dataset::DataSet* QCompromissos = nullptr;
    dataset::DataSource* DSCompromissos = nullptr;
    report::Report* relatorio = nullptr;

    // Opens the register of commitments modally over this window.
    void cadastrarCompromissoClick();
    // Previews the day's list modally (printed from there).
    void imprimirCompromissosClick();

protected:
    // The commitments of the date, by hour.
    void mostraDia(const QDate& data) override;

private:
    core::DadosJanela m_dados;
    std::unique_ptr<report::Report> m_report;
};

}  // namespace vitaro::agenda
