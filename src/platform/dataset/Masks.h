#pragma once
// The named edit masks of the system, one definition each: fields of the
// data module's chains carry them (FieldSettings::editMask) and unbound
// boxes are built with them (ui::MaskEdit). ";1" stores the literals, ";0"
// the digits only.

#include <QString>

namespace vitaro::dataset::masks {

inline const QString Date = QStringLiteral("!99/99/0000;1;_");
inline const QString Time = QStringLiteral("!90:00;1;_");
inline const QString Cep = QStringLiteral("00000\\-999;1;_");
inline const QString CepDigits = QStringLiteral("00000\\-999;0;_");
// Telephones: area code, then eight digits or nine (mobiles), so
// "(11)3333-4444" and "(11)99999-8888" both fit.
inline const QString Phone = QStringLiteral("!\\(99\\)90000-0000;1;_");
inline const QString PhoneDigits = QStringLiteral("!\\(99\\)90000-0000;0;_");
inline const QString Cnpj = QStringLiteral("00\\.000\\.000\\/0000\\-00;1;_");
inline const QString CnpjDigits = QStringLiteral("00\\.000\\.000\\/0000\\-00;0;_");
inline const QString Cpf = QStringLiteral("000\\.000\\.000\\-00;1;_");
inline const QString CpfDigits = QStringLiteral("000\\.000\\.000\\-00;0;_");

}  // namespace vitaro::dataset::masks
