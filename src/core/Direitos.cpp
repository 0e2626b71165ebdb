#include "Direitos.h"

#include "DataSet.h"
#include "UDatacliente.h"

namespace vitaro::core::direitos {

namespace {

// The flag of the current user record is exactly `value`.
bool vale(const QString& flag, const data::DataSet* usuario, QLatin1String value)
{
    if (!usuario) usuario = Datacliente ? Datacliente->TBFuncionarios : nullptr;
    if (!usuario || !usuario->isActive() || usuario->isEmpty()) return false;
    const data::Field* f = usuario->findField(flag);
    return f && !f->isNull() && f->asString() == value;
}

}  // namespace

bool menuNegado(const QString& flag, const data::DataSet* usuario)
{
    return vale(flag, usuario, QLatin1String("N"));
}

bool concedido(const QString& flag, const data::DataSet* usuario)
{
    return vale(flag, usuario, QLatin1String("Y"));
}

}  // namespace vitaro::core::direitos
