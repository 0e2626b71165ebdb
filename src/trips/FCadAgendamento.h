#pragma once
// One-off trip appointments of a date (table AGENDAMENTO), opened modally
// from the trip board for the board's date. The patient is typed by name
// or picked in the patients window (button "Cadastro de Pacientes"); a
// picked patient's name stays read-only until the appointment is saved or
// cancelled. Every save and deletion rebuilds the trip board for the
// board's own date.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"

class QLabel;
class QPushButton;

namespace vitaro::ui {
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class MaskEdit;
class RecordButtons;
}  // namespace vitaro::ui

namespace vitaro::trips {

class TCadAgendamento : public ui::Form {
    Q_OBJECT
public:
    explicit TCadAgendamento(QWidget* parent = nullptr);

    ui::MaskEdit* MaskEdit1 = nullptr;  // "Data:"
    QLabel* Label5 = nullptr;           // weekday
    QPushButton* BtnNovo = nullptr;
    QPushButton* BtnGrava = nullptr;
    QPushButton* BtnCancela = nullptr;
    QPushButton* BtnExclui = nullptr;
    QPushButton* BitBtn2 = nullptr;     // patient picker
    QPushButton* BtnFechar = nullptr;
    ui::DBEdit* DBEdit1 = nullptr;      // "Hora Saída"
    ui::DBEdit* DBEdit2 = nullptr;      // "Paciente"
    ui::DBEdit* DBEdit3 = nullptr;      // "Destino"
    ui::DBEdit* DBEdit4 = nullptr;      // "Hora Consulta"
    ui::DBLookupComboBox* DBLookupComboBox1 = nullptr;  // "Setor"
    ui::DBEdit* DBEdit5 = nullptr;      // "Acompanhante"
    ui::DBEdit* DBEdit6 = nullptr;      // "Local de Espera"
    ui::DBEdit* DBEdit7 = nullptr;      // "Quilometragem"
    ui::DBGrid* DBGrid1 = nullptr;

    dataset::DataSet* ZLocalEncaminhamento = nullptr;

    void MaskEdit1Change();
    void novo();
    void grava();
    void cancela();
    void exclui();
    void BitBtn2Click();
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
