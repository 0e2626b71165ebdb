#include "platform/system/Estacao.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QUuid>

#include <unistd.h>

namespace vitaro::system {

namespace {

constexpr int kDigitos = 32;

}  // namespace

IdentidadeEstacao identidadeEstacao(const QString& configPath)
{
    // The machine's id alone would be shared by computers installed from one
    // disk image; its host name alone by those left with the image's name.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QSysInfo::machineUniqueId());
    hash.addData(QByteArrayView("\n"));
    hash.addData(QSysInfo::machineHostName().toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(QByteArray::number(qulonglong(::getuid())));
    hash.addData(QByteArrayView("\n"));
    hash.addData(QDir::cleanPath(QFileInfo(configPath).absoluteFilePath()).toUtf8());

    IdentidadeEstacao id;
    id.estacao = QString::fromLatin1(hash.result().toHex().left(kDigitos));
    id.execucao = QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128));
    return id;
}

}  // namespace vitaro::system
