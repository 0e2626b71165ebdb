#pragma once
// "Encaminhamentos": the patient's referrals to outside services (the
// referral places). A referral records when the request came in, when the
// referral form is expected, the reason and the place. "Imprimir
// &Protocolo" prints the current referral's protocol straight on the
// default printer and then closes the patients window (its modal result),
// also when printing failed; it is disabled while there is no referral to
// print. "..." opens the referral places window; the places list is read
// again each time it drops down.

#include "patients/PaginaRegistros.h"
#include "patients/Protocolo.h"

namespace vitaro::ui {
class DBLookupComboBox;
}

namespace vitaro::patients {

class PaginaEncaminhamentos : public PaginaRegistros {
    Q_OBJECT
public:
    explicit PaginaEncaminhamentos(TCadAss& janela);

    ui::DBEdit* DBEdit22 = nullptr;  // "Data"
    ui::DBEdit* DBEdit23 = nullptr;  // "Hora"
    ui::DBEdit* DBEdit29 = nullptr;  // "Entrada do Pedido"
    ui::DBEdit* DBEdit26 = nullptr;  // "Entrega da Guia"
    ui::DBEdit* DBEdit24 = nullptr;  // "Motivo do Encaminhamento"
    ui::DBLookupComboBox* DBLookupComboBox4 = nullptr;  // "Encaminhar para (Local):"
    QPushButton* Button1 = nullptr;  // "..."
    ui::DBEdit* DBEdit25 = nullptr;  // "Observação"
    QPushButton* BitBtn13 = nullptr;  // "Imprimir &Protocolo" (modal result OK)

    void load() override;  // the places list too
    void Button1Click();
    void BitBtn13Click();
    void DBLookupComboBox4DropDown();

    // The protocol of the current referral and patient.
    DadosProtocolo dadosProtocolo() const;

protected:
    void carimba() override;
    void atualizaBotoes() override;
};

}  // namespace vitaro::patients
