#pragma once
// "Tabela Relação Série Vermelha": the red-series reference table
// (TABELASRV), whose rows the blood count looks its red-cell count,
// haemoglobin and haematocrit up in. A list, the three boxes and the record
// buttons; the haematocrit is the key the user types. Closing with a row
// pending asks "Deseja salvar as alterações ?". It works on the data
// module's TBTabelaSrv, open while the window is.

#include "platform/ui/Form.h"
#include "platform/ui/RecordButtonRow.h"
#include "platform/ui/Forward.h"

class QPushButton;

namespace vitaro::laboratory {

class TTabelaRSV : public ui::Form {
    Q_OBJECT
public:
    explicit TTabelaRSV(QWidget* parent = nullptr);

    ui::DBGrid* lista = nullptr;
    ui::DBEdit* hematocrito = nullptr;  // HEMATOCRITO
    ui::DBEdit* eritrocitos = nullptr;  // ERITROCITOS
    ui::DBEdit* hemoglobina = nullptr;  // HEMOGLOBINA
    ui::RecordButtonRow linhaRegistro;  // Novo, Grava, Cancela, Exclui

protected:
    bool canClose() override;
    void formClose() override;

private:
    ui::RecordButtons* m_botoes = nullptr;
};

}  // namespace vitaro::laboratory
