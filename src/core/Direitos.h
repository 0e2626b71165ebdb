#pragma once
// The logged-in user's rights: the flags ADMINISTRADOR, CADASTRO,
// RELATORIOS, VIAGENS, MEDICAMENTOS, EXAMES and CONSULTAS of the current
// record of TBFuncionarios (ODONTO grants nothing). Each flag acts only on
// its exact value, by where it is read:
// - the main window takes its menus and toolbar buttons away only when a
//   flag is exactly "N" (an empty flag keeps them);
// - a window enables the buttons that a right guards only when the flag is
//   exactly "Y" (an empty flag denies).
// Without a current user record nothing is denied and nothing is granted.

#include <QString>
#include <QVariant>

namespace vitaro::dataset {
class DataSet;
}

namespace vitaro::core::direitos {

// `usuario`: the user's dataset; nullptr reads Datacliente->TBFuncionarios.
bool menuNegado(const QString& flag, const dataset::DataSet* usuario = nullptr);
bool concedido(const QString& flag, const dataset::DataSet* usuario = nullptr);

// CODIGO of the logged-in user (the current record of `usuario`, nullptr:
// Datacliente->TBFuncionarios); an invalid value without one.
QVariant codigoUsuario(const dataset::DataSet* usuario = nullptr);

}  // namespace vitaro::core::direitos
