#pragma once
// "Microbiologia": the microbiology result (entry window of kind 4,
// JanelaExame.h). The ectoparasites box holds line numbers of the findings
// list; "Clique para ver a tabela" opens the list (TLaudoMicrobiologia) to
// read them off.

#include "laboratory/JanelaExame.h"

namespace vitaro::laboratory {

class TMicrobiologia : public JanelaExame {
    Q_OBJECT
public:
    explicit TMicrobiologia(QWidget* parent = nullptr);
    QPushButton* Label20 = nullptr;  // "Clique para ver a tabela"
};

}  // namespace vitaro::laboratory
