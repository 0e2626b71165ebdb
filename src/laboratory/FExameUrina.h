#pragma once
// "EAS - Elementos Anormais e Sedimentoscopia": the urine result (entry
// window of kind 1, JanelaExame.h): physical and chemical examination,
// sediment and observations.

#include "laboratory/JanelaExame.h"

namespace vitaro::laboratory {

class TExameUrina : public JanelaExame {
    Q_OBJECT
public:
    explicit TExameUrina(QWidget* parent = nullptr);
};

}  // namespace vitaro::laboratory
