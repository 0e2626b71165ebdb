/*
 * Sets up a benchmark workstation: the data module connected, published as the global data client,
 * and configuration read from a freshly written ini.
 */
#include "bench/BenchEstacao.h"

#include "platform/system/IniFile.h"

#include <QDir>
#include <QFile>

namespace vitaro::bench {

Estacao::Estacao(const firebird::ConnectParams& params, const QString& pasta, const QByteArray& maisLinhas)
{
    dm.ConnVitaro.setParams(params);
    dm.conectar();
    data::Datacliente = &dm;
    const QString ini = QDir(pasta).filePath(QStringLiteral("Vitaro.ini"));
    QFile f(ini);
    if (f.open(QIODevice::WriteOnly)) f.write("[Vitaro]\nUnidade=1\n" + maisLinhas);
    f.close();
    system::setConfigFilePath(ini);
}

Estacao::~Estacao()
{
    // Clears the global only if it still points here.
    if (data::Datacliente == &dm) data::Datacliente = nullptr;
}

}  // namespace vitaro::bench
