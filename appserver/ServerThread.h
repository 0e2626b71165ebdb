#pragma once
// The application server on a thread of its own inside this process: what the
// tests and the benchmark run against (a client in the calling thread blocks
// while the server answers in its own).

#include "appserver/AppServer.h"

#include <QMutex>
#include <QStringList>

#include <functional>

class QThread;

namespace vitaro::appserver {

class ServerThread {
public:
    explicit ServerThread(Settings settings);
    ~ServerThread();  // stops the server and its thread
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    // Starts the server; false with errorString() when it did not start.
    bool start();
    const QString& errorString() const { return m_error; }
    quint16 port() const { return m_port; }
    QString url() const { return m_url; }

    // Runs fn on the server's thread and waits for it.
    void invoke(const std::function<void(AppServer&)>& fn);
    // The log lines written so far.
    QStringList logLines() const;
    void clearLog();

private:
    Settings m_settings;
    QThread* m_thread = nullptr;
    QObject* m_context = nullptr;
    AppServer* m_server = nullptr;
    QString m_error;
    quint16 m_port = 0;
    QString m_url;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

}  // namespace vitaro::appserver
