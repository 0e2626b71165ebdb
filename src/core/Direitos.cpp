#include "Direitos.h"

#include "DataSet.h"
#include "UDatacliente.h"

namespace vitaro::core::direitos {

namespace {

const data::DataSet* usuarioAtual(const data::DataSet* usuario)
{
    if (!usuario) usuario = Datacliente ? Datacliente->TBFuncionarios : nullptr;
    if (!usuario || !usuario->isActive() || usuario->isEmpty()) return nullptr;
    return usuario;
}

// The flag of the current user record is exactly `value`.
bool vale(const QString& flag, const data::DataSet* usuario, QLatin1String value)
{
    usuario = usuarioAtual(usuario);
    if (!usuario) return false;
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

QVariant codigoUsuario(const data::DataSet* usuario)
{
    usuario = usuarioAtual(usuario);
    const data::Field* codigo = usuario ? usuario->findField(QStringLiteral("CODIGO")) : nullptr;
    return codigo && !codigo->isNull() ? codigo->value() : QVariant();
}

}  // namespace vitaro::core::direitos
