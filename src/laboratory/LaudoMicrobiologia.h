#pragma once
// "Laudos de Microbiologia": the findings list "microbiologia.rtf"
// (Laudos.h).

#include "laboratory/Laudos.h"

namespace vitaro::laboratory {

class TLaudoMicrobiologia : public JanelaLaudos {
    Q_OBJECT
public:
    explicit TLaudoMicrobiologia(QWidget* parent = nullptr);
};

}  // namespace vitaro::laboratory
