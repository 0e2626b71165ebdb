/*
 * Hands the pharmacy windows to the form registry. For each window class name there is a factory
 * that creates the window through its global pointer with ui::createKeptIn. All eleven windows are
 * registered with Opening::OneInstance.
 */
#include "pharmacy/Farmacia.h"

#include "pharmacy/FCadMedicamentos.h"
#include "pharmacy/FFluxo.h"
#include "pharmacy/FFornecedor.h"
#include "pharmacy/FListaMedicamentos.h"
#include "pharmacy/FListadeCompras.h"
#include "pharmacy/FMatConsumo.h"
#include "pharmacy/FRelEstoque.h"
#include "pharmacy/FRelFluxoMC.h"
#include "pharmacy/FVencLotes.h"
#include "platform/ui/FormManager.h"

namespace vitaro::pharmacy {

// Each name given here is the one the menu asks the registry for; a name left out cannot be opened
// through the registry.
void registraJanelas()
{
    auto& fm = ui::FormManager::instance();
    fm.registerForm(QStringLiteral("TCadMedicamentos"), [] { return ui::createKeptIn(CadMedicamentos); },
                    ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TFornecedor"), [] { return ui::createKeptIn(Fornecedor); }, ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TFluxo"), [] { return ui::createKeptIn(Fluxo); }, ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TRelEstoque"), [] { return ui::createKeptIn(RelEstoque); }, ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TVencLotes"), [] { return ui::createKeptIn(VencLotes); }, ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TListaMedicamentos"), [] { return ui::createKeptIn(ListaMedicamentos); },
                    ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TListadeCompras"), [] { return ui::createKeptIn(ListadeCompras); },
                    ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TAjustaEstoque"), [] { return ui::createKeptIn(AjustaEstoque); },
                    ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TMatConsumo"), [] { return ui::createKeptIn(MatConsumo); }, ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TRequisicao"), [] { return ui::createKeptIn(Requisicao); }, ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TRelFluxoMC"), [] { return ui::createKeptIn(RelFluxoMC); }, ui::Opening::OneInstance);
}

}  // namespace vitaro::pharmacy
