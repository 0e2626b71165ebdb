/*
 * Runs an AppServer on a QThread of its own: a context object moved to that thread is the target
 * of blocking queued calls, so the server is created, started, used and deleted there while the
 * caller waits for each step. Log lines arrive from the server's threads into a list under
 * m_mutex, which logLines copies and clearLog empties.
 */
#include "appserver/ServerThread.h"

#include <QMutexLocker>
#include <QThread>

namespace vitaro::appserver {

ServerThread::ServerThread(Settings settings) : m_settings(std::move(settings)) {}

ServerThread::~ServerThread()
{
    if (!m_thread) return;
    // The server is deleted on its own thread, where its objects live, and before that thread is
    // told to quit.
    QMetaObject::invokeMethod(m_context, [this] {
        delete m_server;
        m_server = nullptr;
    }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_context;
    delete m_thread;
}

bool ServerThread::start()
{
    // A second start does not retry; it only reports whether the first one left a server.
    if (m_thread) return m_server != nullptr;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("vitaro-appserver"));
    m_context = new QObject;
    m_context->moveToThread(m_thread);
    m_thread->start();
    bool ok = false;
    // ok can be captured by reference because the blocking call returns only after the lambda has
    // run.
    QMetaObject::invokeMethod(m_context, [this, &ok] {
        m_server = new AppServer(m_settings);
        m_server->logSink = [this](const QString& line) {
            QMutexLocker lock(&m_mutex);
            m_lines << line;
        };
        ok = m_server->start();
        if (ok) {
            m_port = m_server->port();
            m_url = m_server->url();
        } else {
            m_error = m_server->errorString();
            delete m_server;
            m_server = nullptr;
        }
    }, Qt::BlockingQueuedConnection);
    return ok;
}

void ServerThread::invoke(const std::function<void(AppServer&)>& fn)
{
    if (!m_server) return;
    QMetaObject::invokeMethod(m_context, [this, &fn] { fn(*m_server); }, Qt::BlockingQueuedConnection);
}

QStringList ServerThread::logLines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

void ServerThread::clearLog()
{
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
}

}  // namespace vitaro::appserver
