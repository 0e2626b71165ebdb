#pragma once
// One-off trip appointments of a date (table AGENDAMENTO), opened modally
// from the trip board for the board's date. The patient is typed by name
// or picked in the patients window (button "Cadastro de Pacientes"); a
// picked patient's name stays read-only until the appointment is saved or
// cancelled. Every save and deletion rebuilds the trip board for the
// board's own date.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"
#include "platform/ui/RecordButtonRow.h"
#include "platform/ui/Forward.h"

class QLabel;
class QPushButton;

namespace vitaro::trips {

class TCadAgendamento : public ui::Form {
    Q_OBJECT
public:
    explicit TCadAgendamento(QWidget* parent = nullptr);

    ui::MaskEdit* dataAgendamentos = nullptr;
    QLabel* diaSemana = nullptr;
    ui::RecordButtonRow linhaRegistro;  // BtnNovo, BtnGrava, BtnCancela, BtnExclui
    QPushButton* cadastroPacientes = nullptr;  // picks the patient in the patients window
    QPushButton* BtnFechar = nullptr;
    ui::DBEdit* horaSaida = nullptr;
    ui::DBEdit* paciente = nullptr;
    ui::DBEdit* destino = nullptr;
    ui::DBEdit* horaConsulta = nullptr;
    ui::DBLookupComboBox* setor = nullptr;
    ui::DBEdit* acompanhante = nullptr;
    ui::DBEdit* localEspera = nullptr;
    ui::DBEdit* quilometragem = nullptr;
    ui::DBGrid* lista = nullptr;

    dataset::DataSet* ZLocalEncaminhamento = nullptr;

    void dataAgendamentosChange();
    void novo();
    void grava();
    void cancela();
    void exclui();
    void cadastroPacientesClick();
    ui::RecordButtons* botoes() const { return m_botoes; }

protected:
    bool canClose() override;

private:
    void listaDoDia(const QDate& dia);
    void refazQuadro();
    void pacienteEditavel();
    core::DadosJanela m_dados;
    ui::RecordButtons* m_botoes = nullptr;
};

}  // namespace vitaro::trips
