#pragma once
// The complaints and service requests that reach the sanitary surveillance
// (the data module's TBVisaRec), listed for a period (by default the last
// month up to today), in six pages; one complaint prints as a form whose
// yes/no items are boxes, filled when the item applies. One instance,
// opened from "Vigilância Sanitária" > "Denúncias"; frees itself when closed.

#include "surveillance/Documentos.h"
#include "surveillance/JanelaPeriodo.h"

#include <memory>

namespace vitaro::ui {
class PageControl;
}

namespace vitaro::surveillance {

class TVisaReclamacoes : public JanelaPeriodo {
    Q_OBJECT
public:
    explicit TVisaReclamacoes(QWidget* parent = nullptr);
    ~TVisaReclamacoes() override;

    ui::PageControl* PageControl1 = nullptr;
    QPushButton* BitBtn6 = nullptr;  // "Imprimir Reclamação"
    // The print buffer (NomeReclamante) and the complaint form.
    dataset::DataSet* ClientDataSet1 = nullptr;
    report::Report* QuickRep1 = nullptr;

    void BtnNovoClick() override;
    void BitBtn6Click();

private:
    std::unique_ptr<report::Report> m_reclamacao;
};

extern TVisaReclamacoes* VisaReclamacoes;

}  // namespace vitaro::surveillance
