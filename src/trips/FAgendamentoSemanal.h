#pragma once
// Weekly trip appointments (table AGENDAMENTOSEMANAL): the trips that
// repeat on one weekday within a period, listed by weekday. Everyone who
// opens the window may look at the lists; only administrators may change
// them.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"
#include "platform/ui/RecordButtonRow.h"
#include "platform/ui/Forward.h"

class QComboBox;
class QGroupBox;
class QPushButton;

namespace vitaro::trips {

class TAgendamentoSemanal : public ui::Form {
    Q_OBJECT
public:
    explicit TAgendamentoSemanal(QWidget* parent = nullptr);

    QComboBox* diaSemana = nullptr;
    QGroupBox* grupoBotoes = nullptr;
    QGroupBox* grupoCampos = nullptr;
    ui::RecordButtonRow linhaRegistro;  // BtnNovo, BtnGrava, BtnCancela, BtnExclui
    QPushButton* BtnFechar = nullptr;
    ui::DBEdit* horaSaida = nullptr;
    ui::DBEdit* paciente = nullptr;
    ui::DBEdit* destino = nullptr;
    ui::DBEdit* inicio = nullptr;
    ui::DBEdit* fim = nullptr;
    ui::DBEdit* horaConsulta = nullptr;
    ui::DBLookupComboBox* setor = nullptr;
    ui::DBGrid* lista = nullptr;

    dataset::DataSet* ZLocalEncaminhamento = nullptr;

    // The weekday chosen: its weekly appointments.
    void diaSemanaClick();
    ui::RecordButtons* botoes() const { return m_botoes; }

protected:
    bool canClose() override;
    void formClose() override;

private:
    int dia() const;
    core::DadosJanela m_dados;
    ui::RecordButtons* m_botoes = nullptr;
};

}  // namespace vitaro::trips
