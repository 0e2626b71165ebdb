#pragma once
// The staged dispensing list as the patients window shows it
// (TCadAss::TBAuxMedicamentos): the name and the quantity, as the receipt
// writes it, of each row; empty while the list is not open.

#include "patients/Recibo.h"
#include "platform/dataset/DataSet.h"
#include "platform/system/Decimal.h"

#include <QStringList>

namespace vitaro::test {

inline QStringList separadosMostrados(dataset::DataSet& aux)
{
    QStringList out;
    if (!aux.isActive()) return out;
    const int c = aux.fieldByName(QStringLiteral("NOME"))->index();
    const int q = aux.fieldByName(QStringLiteral("QUANTIDADE"))->index();
    for (int i = 0; i < aux.recordCount(); ++i)
        out << aux.valueAt(i, c).toString() + QLatin1Char(' ') +
                   patients::quantidadeRecibo(aux.valueAt(i, q).value<system::Decimal>());
    return out;
}

}  // namespace vitaro::test
