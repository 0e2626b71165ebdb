#include "Registries.h"

#include "FConvenios.h"
#include "FCorpoClinico.h"
#include "FFuncionarios.h"
#include "FLocalEncaminhamento.h"
#include "FSecao.h"
#include "FTipoConsultas.h"

#include "FormManager.h"

namespace vitaro::registries {

void registraJanelas()
{
    auto& fm = ui::FormManager::instance();
    // One window per line: class name, factory (setting the window's global), opening.
    fm.registerForm(QStringLiteral("TFuncionarios"), [] { return Funcionarios = new TFuncionarios; }, ui::Opening::NewModal);
    fm.registerForm(QStringLiteral("TConvenios"), [] { return Convenios = new TConvenios; }, ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TSecao"), [] { return Secao = new TSecao; }, ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TCorpoClinico"), [] { return CorpoClinico = new TCorpoClinico; }, ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TTipoConsultas"), [] { return TipoConsultas = new TTipoConsultas; }, ui::Opening::NewModeless);
    fm.registerForm(QStringLiteral("TLocalEncaminhamento"), [] { return LocalEncaminhamento = new TLocalEncaminhamento; }, ui::Opening::OneInstance);
}

}  // namespace vitaro::registries
