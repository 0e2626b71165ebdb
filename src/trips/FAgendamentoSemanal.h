#pragma once
// Weekly trip appointments (table AGENDAMENTOSEMANAL): the trips that
// repeat on one weekday within a period, listed by weekday. Everyone who
// opens the window may look at the lists; only administrators may change
// them.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"

class QComboBox;
class QGroupBox;
class QPushButton;

namespace vitaro::ui {
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class RecordButtons;
}  // namespace vitaro::ui

namespace vitaro::trips {

class TAgendamentoSemanal : public ui::Form {
    Q_OBJECT
public:
    explicit TAgendamentoSemanal(QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr;   // the weekday
    QGroupBox* GroupBox1 = nullptr;   // the buttons
    QGroupBox* GroupBox2 = nullptr;   // the record
    QPushButton* BtnNovo = nullptr;
    QPushButton* BtnGrava = nullptr;
    QPushButton* BtnCancela = nullptr;
    QPushButton* BtnExclui = nullptr;
    QPushButton* BtnFechar = nullptr;
    ui::DBEdit* DBEdit1 = nullptr;    // "Hora Saída"
    ui::DBEdit* DBEdit2 = nullptr;    // "Paciente"
    ui::DBEdit* DBEdit3 = nullptr;    // "Destino"
    ui::DBEdit* DBEdit4 = nullptr;    // "Início"
    ui::DBEdit* DBEdit5 = nullptr;    // "Final"
    ui::DBEdit* DBEdit6 = nullptr;    // "Hora Consulta"
    ui::DBLookupComboBox* DBLookupComboBox1 = nullptr;  // "Setor"
    ui::DBGrid* DBGrid1 = nullptr;

    dataset::DataSet* ZLocalEncaminhamento = nullptr;

    // The weekday chosen: its weekly appointments.
    void ComboBox1Click();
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
