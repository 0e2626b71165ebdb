#pragma once
// The sanitary surveillance's appointments (the data module's TBVisaAg):
// date, time, place, who asked for it and why, listed for a period (by
// default the last month up to today). One instance, opened from
// "Vigilância Sanitária" > "Agendamentos"; frees itself when closed.

#include "surveillance/JanelaPeriodo.h"

namespace vitaro::surveillance {

class TVisaAgendamento : public JanelaPeriodo {
    Q_OBJECT
public:
    explicit TVisaAgendamento(QWidget* parent = nullptr);
    ~TVisaAgendamento() override;
};

extern TVisaAgendamento* VisaAgendamento;

}  // namespace vitaro::surveillance
