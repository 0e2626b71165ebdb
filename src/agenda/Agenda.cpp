/*
 * Hands the form registry a factory for each of the agenda's three windows, keyed by class name
 * and opened as a new modeless window; each lambda builds a fresh window whenever the registry
 * calls it.
 */
#include "agenda/Agenda.h"

#include "agenda/FCompromissos.h"
#include "agenda/FContatos.h"
#include "agenda/FRelAniversario.h"

#include "platform/ui/FormManager.h"

namespace vitaro::agenda {

void registraJanelas()
{
    auto& fm = ui::FormManager::instance();
    // One window per line: class name, factory, opening.
    fm.registerForm(QStringLiteral("TContatos"), [] { return new TContatos; }, ui::Opening::NewModeless);
    fm.registerForm(QStringLiteral("TRelAniversario"), [] { return new TRelAniversario; }, ui::Opening::NewModeless);
    fm.registerForm(QStringLiteral("TCompromissos"), [] { return new TCompromissos; }, ui::Opening::NewModeless);
}

}  // namespace vitaro::agenda
