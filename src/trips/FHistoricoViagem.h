#pragma once
// The trip history of one vehicle (table SAIDAVEICULOS), opened modally
// from the vehicles window for the vehicle current there: the trips that
// departed within a period of dates, each with its origin, destination,
// driver and remarks, added, changed and deleted here.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"
#include "platform/ui/RecordButtonRow.h"
#include "platform/ui/Forward.h"

class QPushButton;

namespace vitaro::trips {

class THistoricoViagem : public ui::Form {
    Q_OBJECT
public:
    explicit THistoricoViagem(QWidget* parent = nullptr);

    ui::DBGrid* lista = nullptr;
    ui::RecordButtonRow linhaRegistro;  // BtnNovo, BtnGrava, BtnCancela, BtnExclui
    ui::MaskEdit* dataInicial = nullptr;
    ui::MaskEdit* dataFinal = nullptr;
    QPushButton* exibirHistorico = nullptr;
    ui::DBEdit* cidadeOrigem = nullptr;
    ui::DBEdit* dataSaida = nullptr;
    ui::DBEdit* horaSaida = nullptr;
    ui::DBEdit* kmSaida = nullptr;
    ui::DBEdit* cidadeDestino = nullptr;
    ui::DBEdit* dataChegada = nullptr;
    ui::DBEdit* horaChegada = nullptr;
    ui::DBLookupComboBox* motorista = nullptr;
    ui::DBEdit* observacao = nullptr;

    dataset::DataSet* TBFuncionarios = nullptr;

    // "Exibir Histórico": the vehicle's trips that departed in the period.
    void exibirHistoricoClick();
    ui::RecordButtons* botoes() const { return m_botoes; }

protected:
    bool canClose() override;
    void formClose() override;

private:
    core::DadosJanela m_dados;
    ui::RecordButtons* m_botoes = nullptr;
    QVariant m_veiculo;
};

}  // namespace vitaro::trips
