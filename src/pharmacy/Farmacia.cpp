#include "Farmacia.h"

#include "FCadMedicamentos.h"
#include "FFornecedor.h"
#include "FormManager.h"

namespace vitaro::pharmacy {

void registraJanelas()
{
    auto& fm = ui::FormManager::instance();
    fm.registerForm(QStringLiteral("TCadMedicamentos"), [] { return ui::createKeptIn(CadMedicamentos); },
                    ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TFornecedor"), [] { return ui::createKeptIn(Fornecedor); }, ui::Opening::OneInstance);
}

}  // namespace vitaro::pharmacy
