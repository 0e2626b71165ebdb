#pragma once
// "Laudos Parasitológicos": the findings list "Parasitológico.rtf"
// (Laudos.h), with a vertical scroll bar.

#include "laboratory/Laudos.h"

namespace vitaro::laboratory {

class TLaudoParasitologico : public JanelaLaudos {
    Q_OBJECT
public:
    explicit TLaudoParasitologico(QWidget* parent = nullptr);
};

}  // namespace vitaro::laboratory
