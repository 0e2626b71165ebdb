#pragma once
// The adjustment of every medicine's minimum and ideal stock from its
// consumption of the last days, which keeps the list of medicines to order
// (TListadeCompras) in step with what the units use.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"

class QPushButton;

namespace vitaro::ui {
class NumberEdit;
class SpinEdit;
}

namespace vitaro::pharmacy {

class TAjustaEstoque : public ui::Form {
    Q_OBJECT
public:
    explicit TAjustaEstoque(QWidget* parent = nullptr);

    ui::SpinEdit* diasConsumo = nullptr;          // days of consumption back (N)
    ui::SpinEdit* diasProximos = nullptr;         // days ahead (M)
    ui::NumberEdit* margem = nullptr;             // per cent
    ui::NumberEdit* minimoPorcentagem = nullptr;  // minimum as per cent of the ideal
    ui::NumberEdit* minimoPadrao = nullptr;       // for medicines without exits
    ui::NumberEdit* idealPadrao = nullptr;        // for medicines without exits
    QPushButton* ajustarEstoque = nullptr;

    dataset::DataSet* ProcAjustaEstoque = nullptr;

    // "&Ajustar Estoque": the procedure in a transaction of its own; the
    // window closes once it ran (committed or not).
    void ajustarEstoqueClick();

private:
    core::DadosJanela m_dados{this, QStringLiteral("DPAjustaEstoque")};
};

extern TAjustaEstoque* AjustaEstoque;

}  // namespace vitaro::pharmacy
