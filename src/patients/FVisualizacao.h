#pragma once
// "Detalhes..." of the consultation window: the patient's referrals, as the
// referrals page last loaded them, or the patient's medicine history.
// Created on every use and shown modally.

#include "platform/ui/Form.h"

class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace vitaro::ui {
class DBGrid;
}

namespace vitaro::patients {

class TCadAss;

class TVisualizacao : public ui::Form {
    Q_OBJECT
public:
    explicit TVisualizacao(TCadAss& janela, QWidget* parent = nullptr);

    QRadioButton* visualizarEncaminhamentos = nullptr;
    QRadioButton* visualizarHistorico = nullptr;  // "Visualizar histórico de medicamentos"
    QStackedWidget* listas = nullptr;
    ui::DBGrid* listaEncaminhamentos = nullptr;
    ui::DBGrid* listaHistorico = nullptr;  // the medicine history
    QPushButton* fechar = nullptr;

    // Either radio button: shows its list, the history searched again.
    void escolhaListaClick();

private:
    TCadAss& m_janela;
};

}  // namespace vitaro::patients
