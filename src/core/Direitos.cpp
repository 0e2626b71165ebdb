/*
 * Reads one flag of the current user record and answers only on an exact match: menuNegado is true
 * only for "N" and concedido only for "Y", so an empty or null flag neither denies nor grants.
 * Both go through vale, which picks the dataset with usuarioAtual.
 */
#include "core/Direitos.h"

#include "platform/dataset/DataSet.h"
#include "data/UDatacliente.h"

namespace vitaro::core::direitos {

namespace {

const dataset::DataSet* usuarioAtual(const dataset::DataSet* usuario)
{
    // A null argument falls back to TBFuncionarios, or to nullptr while the data module does not
    // exist; a closed or empty dataset counts as no user.
    if (!usuario) usuario = data::Datacliente ? data::Datacliente->TBFuncionarios : nullptr;
    if (!usuario || !usuario->isActive() || usuario->isEmpty()) return nullptr;
    return usuario;
}

// The flag of the current user record is exactly `value`.
bool vale(const QString& flag, const dataset::DataSet* usuario, QLatin1String value)
{
    usuario = usuarioAtual(usuario);
    if (!usuario) return false;
    const dataset::Field* f = usuario->findField(flag);
    return f && !f->isNull() && f->asString() == value;
}

}  // namespace

bool menuNegado(const QString& flag, const dataset::DataSet* usuario)
{
    return vale(flag, usuario, QLatin1String("N"));
}

bool concedido(const QString& flag, const dataset::DataSet* usuario)
{
    return vale(flag, usuario, QLatin1String("Y"));
}

QVariant codigoUsuario(const dataset::DataSet* usuario)
{
    usuario = usuarioAtual(usuario);
    const dataset::Field* codigo = usuario ? usuario->findField(QStringLiteral("CODIGO")) : nullptr;
    return codigo && !codigo->isNull() ? codigo->value() : QVariant();
}

}  // namespace vitaro::core::direitos
