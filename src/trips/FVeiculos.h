#pragma once
// The vehicles (table VEICULOS) with their situation and equipment
// checklist, and for the vehicle selected the history of its trips
// (table SAIDAVEICULOS) over a period of dates. A vehicle's MARCA is the
// car's name on the trip board.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"
#include "platform/ui/RecordWindow.h"

class QPushButton;

namespace vitaro::ui {
class DBComboBox;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class MaskEdit;
class RecordButtons;
}  // namespace vitaro::ui

namespace vitaro::trips {

class TVeiculos : public ui::RecordWindow {
    Q_OBJECT
public:
    explicit TVeiculos(QWidget* parent = nullptr);
    ui::DBComboBox* DBComboBox1 = nullptr;  // "Situação"
    QPushButton* BitBtn1 = nullptr;         // "Histórico de Viagens"

    // "Histórico de Viagens": the trips of the current vehicle, modally.
    void BitBtn1Click();
    // CODIGO of the vehicle current in the window (the history's vehicle).
    QVariant veiculoAtual() const;

private:
    void historicoDisponivel();
};

class THistoricoViagem : public ui::Form {
    Q_OBJECT
public:
    explicit THistoricoViagem(QWidget* parent = nullptr);

    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* BtnNovo = nullptr;
    QPushButton* BtnGrava = nullptr;
    QPushButton* BtnCancela = nullptr;
    QPushButton* BtnExclui = nullptr;
    ui::MaskEdit* MaskEdit1 = nullptr;  // "De"
    ui::MaskEdit* MaskEdit2 = nullptr;  // "até"
    QPushButton* BitBtn1 = nullptr;     // "Exibir Histórico"
    ui::DBEdit* DBEdit1 = nullptr;      // origin "Cidade"
    ui::DBEdit* DBEdit2 = nullptr;      // "Data da Saída"
    ui::DBEdit* DBEdit3 = nullptr;      // "Hora da Saída"
    ui::DBEdit* DBEdit4 = nullptr;      // "Km (Saída)"
    ui::DBEdit* DBEdit5 = nullptr;      // destination "Cidade"
    ui::DBEdit* DBEdit6 = nullptr;      // "Data (Chegada)"
    ui::DBEdit* DBEdit7 = nullptr;      // "Hora (Chegada)"
    ui::DBLookupComboBox* DBLookupComboBox1 = nullptr;  // "Motorista"
    ui::DBEdit* DBEdit8 = nullptr;      // "Observação"

    dataset::DataSet* TBFuncionarios = nullptr;

    // "Exibir Histórico": the vehicle's trips that departed in the period.
    void BitBtn1Click();
    ui::RecordButtons* botoes() const { return m_botoes; }

protected:
    bool canClose() override;
    void formClose() override;

private:
    core::DadosJanela m_dados;
    ui::RecordButtons* m_botoes = nullptr;
    QVariant m_veiculo;
};

extern TVeiculos* Veiculos;

}  // namespace vitaro::trips
