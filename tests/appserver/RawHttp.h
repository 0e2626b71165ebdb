#pragma once
// Requests to the application server written by hand on sockets of their
// own, for the suites that try its HTTP side as a hostile or clumsy client
// would: what came back (status, whether the server closed, how long it
// took), headers built line by line, bodies sent from chosen loopback
// addresses.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QStringList>
#include <QTcpSocket>
#include <QThread>

#include <memory>
#include <vector>

#include <sys/resource.h>

namespace vitaro::test {

// What came back on a raw connection.
struct Raw {
    int status = 0;       // of the status line, 0 when none came
    bool closed = false;  // the server closed the connection
    qint64 ms = 0;        // until the answer (or the closing)
    QByteArray body;      // of the answer, when read whole
};

// The head of a POST to `path` (the header lines in `extra` end with CRLF).
inline QByteArray headers(const QByteArray& authorization, const QByteArray& extra, const QByteArray& path = "/soap")
{
    QByteArray h = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml; charset=utf-8\r\n";
    if (!authorization.isEmpty()) h += "Authorization: " + authorization + "\r\n";
    return h + extra + "\r\n";
}

// Sends `bytes` on a new connection and reads until the server closes it or
// timeoutMs pass.
inline Raw exchange(quint16 port, const QByteArray& bytes, int timeoutMs = 10000)
{
    Raw r;
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(5000)) return r;
    QElapsedTimer t;
    t.start();
    s.write(bytes);
    QByteArray in;
    while (t.elapsed() < timeoutMs) {
        if (s.state() != QAbstractSocket::ConnectedState) break;
        s.waitForReadyRead(50);
        in += s.readAll();
        if (!r.status && in.contains("\r\n")) {
            r.status = in.mid(9, 3).toInt();
            r.ms = t.elapsed();
        }
    }
    in += s.readAll();
    r.closed = s.state() != QAbstractSocket::ConnectedState;
    if (!r.status && in.size() > 12) r.status = in.mid(9, 3).toInt();
    if (!r.status) r.ms = t.elapsed();
    if (const qsizetype end = in.indexOf("\r\n\r\n"); end >= 0) r.body = in.mid(end + 4);
    return r;
}

inline QByteArray envelopeWith(const QByteArray& operation, const QByteArray& session = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:v=\"urn:vitaro-appserver\">" +
           (session.isEmpty() ? QByteArray() : "<s:Header><v:Session>" + session + "</v:Session></s:Header>") +
           "<s:Body>" + operation + "</s:Body></s:Envelope>";
}

// A whole request carrying `body`, closing the connection after its answer.
inline QByteArray post(const QString& key, const QByteArray& body)
{
    return headers("Bearer " + key.toUtf8(),
                   "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n") + body;
}

// A SOAP call over a connection of its own from the local address `from`
// (any 127.0.0.x reaches loopback), in the session named.
inline Raw soapFrom(quint16 port, const QString& from, const QString& key, const QByteArray& session,
                    const QByteArray& operation)
{
    Raw r;
    QTcpSocket s;
    if (!s.bind(QHostAddress(from))) return r;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(5000)) return r;
    QElapsedTimer t;
    t.start();
    s.write(post(key, envelopeWith(operation, session)));
    QByteArray in;
    while (t.elapsed() < 20000 && s.state() == QAbstractSocket::ConnectedState) {
        s.waitForReadyRead(50);
        in += s.readAll();
    }
    in += s.readAll();
    r.closed = true;
    r.ms = t.elapsed();
    if (in.size() > 12) r.status = in.mid(9, 3).toInt();
    r.body = in.mid(in.indexOf("\r\n\r\n") + 4);
    return r;
}

inline QStringList loopbackAddresses(int first, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i) out << QStringLiteral("127.0.0.%1").arg(first + i);
    return out;
}

// Hundreds of sockets on each side, in one process: the soft limit of
// descriptors (often 1024) raised to the hard one.
inline void raiseFileLimit()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

// A SOAP call sent on a connection of its own from the local address
// `from`, in the session named, whose answer is read as it comes (poll),
// or whose client goes away before (close): for requests that wait.
class RawCall {
public:
    RawCall(quint16 port, const QString& from, const QString& key, const QByteArray& session, const QByteArray& operation)
    {
        if (!m_socket.bind(QHostAddress(from))) return;
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        if (!m_socket.waitForConnected(5000)) return;
        m_clock.start();
        m_socket.write(post(key, envelopeWith(operation, session)));
        m_socket.waitForBytesWritten(5000);
    }
    // Reads what came within waitMs; true once the server closed the
    // connection (after its answer).
    bool poll(int waitMs = 0)
    {
        if (m_done || !m_clock.isValid()) return true;
        if (m_socket.state() == QAbstractSocket::ConnectedState) m_socket.waitForReadyRead(waitMs);
        m_in += m_socket.readAll();
        if (m_socket.state() == QAbstractSocket::ConnectedState) return false;
        m_in += m_socket.readAll();
        m_done = true;
        m_raw.closed = true;
        m_raw.ms = m_clock.elapsed();
        if (m_in.size() > 12) m_raw.status = m_in.mid(9, 3).toInt();
        m_raw.body = m_in.mid(m_in.indexOf("\r\n\r\n") + 4);
        return true;
    }
    // Waits up to timeoutMs for the whole answer.
    const Raw& result(int timeoutMs = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (!poll(50) && t.elapsed() < timeoutMs) {
        }
        return m_raw;
    }
    // The client goes away without waiting for the answer.
    void close() { m_socket.abort(); }

private:
    QTcpSocket m_socket;
    QElapsedTimer m_clock;
    QByteArray m_in;
    Raw m_raw;
    bool m_done = false;
};

// Waits up to timeoutMs for the answers of all the calls, reading each as
// it comes, so that each one's time is its own.
inline void waitForAll(const std::vector<std::unique_ptr<RawCall>>& calls, int timeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        bool all = true;
        for (const auto& c : calls) all = c->poll(0) && all;
        if (all) return;
        QThread::msleep(5);
    }
}

}  // namespace vitaro::test
