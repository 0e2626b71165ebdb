#pragma once
// The workstation a benchmark measures with: the data module connected to
// the bench's database as site 1 (a Vitaro.ini written in the given folder,
// with any further lines of its [Vitaro] section), data::Datacliente pointing
// at it while it lives.

#include "platform/firebird/Firebird.h"
#include "data/UDatacliente.h"

#include <QByteArray>
#include <QString>

namespace vitaro::bench {

class Estacao {
public:
    Estacao(const firebird::ConnectParams& params, const QString& pasta, const QByteArray& maisLinhas = {});
    ~Estacao();
    Estacao(const Estacao&) = delete;
    Estacao& operator=(const Estacao&) = delete;

    data::TDatacliente dm;
};

}  // namespace vitaro::bench
