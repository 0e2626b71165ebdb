#pragma once
// "Tabela Relação Série Vermelha": the red-series reference table
// (TABELASRV), whose rows the blood count looks its red-cell count,
// haemoglobin and haematocrit up in. A list, the three boxes and the record
// buttons; the haematocrit is the key the user types. Closing with a row
// pending asks "Deseja salvar as alterações ?". It works on the data
// module's TBTabelaSrv, open while the window is.

#include "platform/ui/Form.h"

class QPushButton;

namespace vitaro::ui {
class DBEdit;
class DBGrid;
class RecordButtons;
}  // namespace vitaro::ui

namespace vitaro::laboratory {

class TTabelaRSV : public ui::Form {
    Q_OBJECT
public:
    explicit TTabelaRSV(QWidget* parent = nullptr);

    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBEdit* DBEdit1 = nullptr;  // HEMATOCRITO
    ui::DBEdit* DBEdit2 = nullptr;  // ERITROCITOS
    ui::DBEdit* DBEdit3 = nullptr;  // HEMOGLOBINA
    QPushButton* Novo = nullptr;
    QPushButton* Grava = nullptr;
    QPushButton* Cancela = nullptr;
    QPushButton* Exclui = nullptr;

protected:
    bool canClose() override;
    void formClose() override;

private:
    ui::RecordButtons* m_botoes = nullptr;
};

}  // namespace vitaro::laboratory
