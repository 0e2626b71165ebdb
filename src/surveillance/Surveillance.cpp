/*
 * Registers the three sanitary surveillance windows with the form registry, each under its class
 * name.
 */
#include "surveillance/Surveillance.h"

#include "surveillance/FVisaAgendamento.h"
#include "surveillance/FVisaCadastramento.h"
#include "surveillance/FVisaReclamacoes.h"

#include "platform/ui/FormManager.h"

namespace vitaro::surveillance {

// In each factory the constructor runs first, and the assignment then overwrites whatever the
// constructor left in the global.
void registraJanelas()
{
    auto& fm = ui::FormManager::instance();
    fm.registerForm(QStringLiteral("TVisaCadastramento"), [] { return VisaCadastramento = new TVisaCadastramento; },
                    ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TVisaAgendamento"), [] { return VisaAgendamento = new TVisaAgendamento; },
                    ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TVisaReclamacoes"), [] { return VisaReclamacoes = new TVisaReclamacoes; },
                    ui::Opening::OneInstance);
}

}  // namespace vitaro::surveillance
