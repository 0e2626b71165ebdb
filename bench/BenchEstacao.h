#pragma once
// The workstation a benchmark measures with: the data module connected to
// the bench's database as site 1 (a Vitaro.ini written in the given folder,
// with any further lines of its [Vitaro] section), core::Datacliente pointing
// at it while it lives.

#include "Firebird.h"
#include "UDatacliente.h"

#include <QByteArray>
#include <QString>

namespace vitaro::bench {

class Estacao {
public:
    Estacao(const fb::ConnectParams& params, const QString& pasta, const QByteArray& maisLinhas = {});
    ~Estacao();
    Estacao(const Estacao&) = delete;
    Estacao& operator=(const Estacao&) = delete;

    core::TDatacliente dm;
};

}  // namespace vitaro::bench
