#include "platform/system/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace vitaro::system {

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_name(name.isEmpty() ? defaultName() : name)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName()
{
    return QStringLiteral("vitaro-%1").arg(uint(::getuid()));
}

bool SingleInstance::otherIsRunning() const
{
    if (m_server && m_server->isListening()) return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    const bool connected = socket.waitForConnected(1000);
    if (connected) socket.disconnectFromServer();
    return connected;
}

bool SingleInstance::listen()
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* s = m_server->nextPendingConnection()) {
                s->disconnectFromServer();
                s->deleteLater();
                emit anotherCopyStarted();
            }
        });
    }
    if (m_server->isListening()) return true;
    // Never take the name from a copy that answers on it (listening with
    // access options replaces an existing socket file without asking).
    if (otherIsRunning()) return false;
    if (m_server->listen(m_name)) return true;
    // A socket file left by a copy that did not end cleanly: nobody answers
    // on it, so it can go.
    if (m_server->serverError() == QAbstractSocket::AddressInUseError && !otherIsRunning()) {
        QLocalServer::removeServer(m_name);
        return m_server->listen(m_name);
    }
    return false;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

}  // namespace vitaro::system
