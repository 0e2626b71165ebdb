#include "BenchEstacao.h"

#include "IniFile.h"

#include <QDir>
#include <QFile>

namespace vitaro::bench {

Estacao::Estacao(const fb::ConnectParams& params, const QString& pasta, const QByteArray& maisLinhas)
{
    dm.ConnVitaro.setParams(params);
    dm.conectar();
    core::Datacliente = &dm;
    const QString ini = QDir(pasta).filePath(QStringLiteral("Vitaro.ini"));
    QFile f(ini);
    if (f.open(QIODevice::WriteOnly)) f.write("[Vitaro]\nUnidade=1\n" + maisLinhas);
    f.close();
    sys::setConfigFilePath(ini);
}

Estacao::~Estacao()
{
    if (core::Datacliente == &dm) core::Datacliente = nullptr;
}

}  // namespace vitaro::bench
