#pragma once
// The vehicles (table VEICULOS) with their situation and equipment
// checklist; "Histórico de Viagens" opens the trip history of the vehicle
// selected (THistoricoViagem). A vehicle's MARCA is the car's name on the
// trip board.

#include "platform/ui/RecordWindow.h"
#include "platform/ui/Forward.h"

class QPushButton;

namespace vitaro::trips {

class TVeiculos : public ui::RecordWindow {
    Q_OBJECT
public:
    explicit TVeiculos(QWidget* parent = nullptr);
    ui::DBComboBox* situacao = nullptr;
    QPushButton* historicoViagens = nullptr;

    // "Histórico de Viagens": the trips of the current vehicle, modally.
    void historicoViagensClick();
    // CODIGO of the vehicle current in the window (the history's vehicle).
    QVariant veiculoAtual() const;

private:
    void historicoDisponivel();
};

extern TVeiculos* Veiculos;

}  // namespace vitaro::trips
