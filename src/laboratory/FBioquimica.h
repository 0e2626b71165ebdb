#pragma once
// "Bioquimica": biochemistry and pregnancy tests (entry window of kind 3,
// JanelaExame.h). Its numeric boxes, the free combo boxes of numbers
// included, refuse text that is no number when left.

#include "laboratory/JanelaExame.h"

namespace vitaro::ui {
class DBCheckBox;
}

namespace vitaro::laboratory {

class TBioquimica : public JanelaExame {
    Q_OBJECT
public:
    explicit TBioquimica(QWidget* parent = nullptr);
    ui::DBCheckBox* DBCheckBox1 = nullptr;  // "Gestante"
};

}  // namespace vitaro::laboratory
