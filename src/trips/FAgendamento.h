#pragma once
// The trip board: the logged-in user's trips of one date (one-off and
// weekly), built by the database into the user's rows of AUXAGENDAMENTO
// every time a complete, valid date is typed or a calendar day is clicked.
// The only thing edited here is the car of each row, picked from the
// vehicles' makes; a car picked is stored when the user moves to another
// row, leaves the grid or the window, clicks a day, either button, or
// closes the window. "CADASTROS" (administrators only) opens the one-off
// appointments of the board's date, "IMPRIMIR LISTA" the passenger list.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"
#include "platform/ui/Forward.h"

#include <QDate>

class QLabel;
class QPushButton;

namespace vitaro::trips {

class TAgendamento : public ui::Form {
    Q_OBJECT
public:
    explicit TAgendamento(QWidget* parent = nullptr);
    ~TAgendamento() override;

    ui::MaskEdit* dataQuadro = nullptr;
    QLabel* diaSemana = nullptr;
    ui::MonthCalendar* calendario = nullptr;
    QPushButton* cadastros = nullptr;
    QPushButton* imprimirLista = nullptr;
    ui::DBGrid* quadro = nullptr;  // Datacliente->DSAuxAgendamento

    dataset::DataSet* TBVeiculos = nullptr;          // CODIGO, MARCA in MARCA order
    dataset::DataSet* ProcAuxAgendamento = nullptr;  // builds the user's board

    // The board rebuild, run on every change of the date box: nothing
    // until the date is complete; "Data Inválida !!!" for a date that does
    // not exist; else the board of that date.
    void dataQuadroChange();
    void calendarioClick(const QDate& day);
    void cadastrosClick();
    void imprimirListaClick();

    // Stores a car picked on the grid and not yet saved. A car that can no
    // longer be stored (its vehicle was deleted meanwhile, the database
    // refuses it) is told and dropped; returns false then.
    bool postaCarro();

    // The date the board shows (the last one built).
    QDate data() const { return m_data; }
    // The date box's text, as the other trip windows read it.
    QString textoData() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* e) override;
    bool canClose() override;
    void formClose() override;

private:
    void preencheCarros();
    void confereCarro(dataset::DataSet& ds);
    core::DadosJanela m_dados;
    QDate m_data;
    std::function<void(dataset::DataSet&)> m_beforePostAnterior;
};

// The open board, if any.
extern TAgendamento* Agendamento;

}  // namespace vitaro::trips
