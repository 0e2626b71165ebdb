#include "Viagens.h"

#include "FAgendamento.h"
#include "FAgendamentoSemanal.h"
#include "FBalanceteViagens.h"
#include "FCadAgendamento.h"
#include "FImprimeAgendamento.h"
#include "FPlanilhaAgendamento.h"
#include "FVeiculos.h"
#include "FormManager.h"

namespace vitaro::trips {

void registraJanelas()
{
    using ui::Opening;
    auto& fm = ui::FormManager::instance();
    fm.registerForm(QStringLiteral("TAgendamento"), [] { return new TAgendamento; }, Opening::OneInstance);
    fm.registerForm(QStringLiteral("TCadAgendamento"), [] { return new TCadAgendamento; }, Opening::NewModal);
    fm.registerForm(QStringLiteral("TImprimeAgendamento"), [] { return new TImprimeAgendamento; }, Opening::NewModal);
    fm.registerForm(QStringLiteral("TAgendamentoSemanal"), [] { return new TAgendamentoSemanal; }, Opening::OneInstance);
    fm.registerForm(QStringLiteral("TVeiculos"), [] { return new TVeiculos; }, Opening::OneInstance);
    fm.registerForm(QStringLiteral("THistoricoViagem"), [] { return new THistoricoViagem; }, Opening::NewModal);
    fm.registerForm(QStringLiteral("TBalanceteViagens"), [] { return new TBalanceteViagens; }, Opening::OneInstance);
    fm.registerForm(QStringLiteral("TPlanilhaAgendamento"), [] { return new TPlanilhaAgendamento; },
                    Opening::OneInstance);
}

}  // namespace vitaro::trips
