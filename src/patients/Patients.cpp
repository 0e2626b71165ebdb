/*
 * Registers the patients subsystem's report and search windows with the form registry. Each is
 * registered under its class name, with a factory that creates it and an opening mode; the patient
 * list registers itself through registerRelPacientes.
 */
#include "patients/Patients.h"

#include "patients/FContabilizaExames.h"
#include "patients/FPesqConsultas.h"
#include "patients/FRelConvenio.h"
#include "patients/FRelExameConsulta.h"
#include "patients/FRelPacientes.h"

#include "platform/ui/FormManager.h"

namespace vitaro::patients {

void registraJanelas()
{
    registerRelPacientes();
    auto& fm = ui::FormManager::instance();
    // One window per line: class name, factory, opening.
    fm.registerForm(QStringLiteral("TRelExameConsulta"), [] { return new TRelExameConsulta; }, ui::Opening::OneInstance);
    // TContabilizaExames gets a new modeless window on each request, unlike the one-instance
    // reports around it.
    fm.registerForm(QStringLiteral("TContabilizaExames"), [] { return new TContabilizaExames; },
                    ui::Opening::NewModeless);
    fm.registerForm(QStringLiteral("TRelConvenio"), [] { return new TRelConvenio; }, ui::Opening::OneInstance);
    // From the consultations page of the patients window.
    fm.registerForm(QStringLiteral("TPesqConsultas"), [] { return new TPesqConsultas; }, ui::Opening::NewModal);
}

}  // namespace vitaro::patients
