#pragma once
// "Lançamento das Entradas": an entry of one material at the workstation's
// site, dated and with its invoice number. "&Lançar Entrada" closes the
// dialog once the entry was recorded; a date, invoice number or quantity
// that is none, or the database's refusal, keeps it open with what was
// typed.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"

class QLineEdit;

namespace vitaro::ui {
class Button;
class MaskEdit;
class NumberEdit;
}

namespace vitaro::pharmacy {

class TEntMatConsumo : public ui::Form {
    Q_OBJECT
public:
    explicit TEntMatConsumo(int material, QWidget* parent = nullptr);

    ui::MaskEdit* dataEntrada = nullptr;  // "Data"
    QLineEdit* notaFiscal = nullptr;
    ui::NumberEdit* quantidade = nullptr;
    ui::Button* lancarEntrada = nullptr;
    ui::Button* cancelarEntrada = nullptr;
    dataset::DataSet* ProcEntMatConsumo = nullptr;

    void lancarEntradaClick();

private:
    int m_material;
    core::DadosJanela m_dados{this, QStringLiteral("DPEntMatCons")};
};

}  // namespace vitaro::pharmacy
