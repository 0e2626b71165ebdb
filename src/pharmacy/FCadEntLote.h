#pragma once
// "Cadastros de Lote": records the entry of a lot of a medicine at this
// workstation's site (PROC_ENTRADAMEDICAMENTOS): its code, entry date
// (today at first), expiry date and quantity. The dates and the quantity
// are read before anything is sent; a date that is none (31/02/2024, a
// blank expiry) or a quantity that is not a number above zero is told and
// nothing is written. The call runs in a numbered transaction of its own.
// "&Cadastrar" closes the dialog with OK once the entry was recorded; a
// refusal of any kind keeps it open with what was typed. Enter moves to the
// next control as Tab does.

#include "platform/ui/Form.h"

#include "core/DadosJanela.h"
#include "platform/ui/Forward.h"

class QLineEdit;
class QPushButton;

namespace vitaro::pharmacy {

class TCadEntLote : public ui::Form {
    Q_OBJECT
public:
    // `medicamento`: CODIGO of the medicine the lot is of.
    explicit TCadEntLote(int medicamento, QWidget* parent = nullptr);

    QLineEdit* codigoLote = nullptr;
    ui::MaskEdit* dataEntrada = nullptr;
    ui::MaskEdit* validade = nullptr;
    QLineEdit* quantidade = nullptr;
    QPushButton* cadastrar = nullptr;  // OK
    QPushButton* cancelar = nullptr;   // Cancel
    dataset::DataSet* ProcEntrada = nullptr;

    void cadastrarClick();

private:
    int m_medicamento;
    core::DadosJanela m_dados{this, QStringLiteral("DPEntrada")};
    ui::WindowKeys* m_teclas = nullptr;
};

}  // namespace vitaro::pharmacy
