#pragma once
// "Requisição de Material de Consumo": takes a quantity of one material out
// of the workstation's site's stock, never more than it holds.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"

#include <QString>

class QLabel;
class QPushButton;

namespace vitaro::ui {
class DBLookupComboBox;
class NumberEdit;
}

namespace vitaro::pharmacy {

class TRequisicao : public ui::Form {
    Q_OBJECT
public:
    explicit TRequisicao(QWidget* parent = nullptr);

    QLabel* estoque = nullptr;  // "Estoque:" of the material chosen
    ui::DBLookupComboBox* material = nullptr;
    ui::NumberEdit* quantidade = nullptr;
    QPushButton* gravarRequisicao = nullptr;
    QPushButton* cancelarOperacao = nullptr;
    dataset::DataSet* TBMatConsumo = nullptr;
    dataset::DataSet* ProcRequisicao = nullptr;

    void gravarRequisicaoClick();
    // Re-reads the materials and their stock, keeping the one chosen.
    void atualiza();

private:
    void mostraEstoque();
    core::DadosJanela m_dados{this};
};

extern TRequisicao* Requisicao;

inline const QString kExcedeEstoque = QStringLiteral("Quantidade excede o estoque!!!");

}  // namespace vitaro::pharmacy
