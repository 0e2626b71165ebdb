#pragma once
// "Parasitológico": the parasitology result (entry window of kind 5,
// JanelaExame.h). Its three boxes hold line numbers of the findings list;
// each "Clique para ver a tabela de laudos" opens the list
// (TLaudoParasitologico) to read them off.

#include "laboratory/JanelaExame.h"

namespace vitaro::laboratory {

class TParasitologico : public JanelaExame {
    Q_OBJECT
public:
    explicit TParasitologico(QWidget* parent = nullptr);
    QPushButton* Label20 = nullptr;  // the three "Clique para ver a tabela de laudos"
    QPushButton* Label21 = nullptr;
    QPushButton* Label22 = nullptr;
};

}  // namespace vitaro::laboratory
