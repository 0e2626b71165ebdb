#pragma once
// The workstation's side of HTTP/1.1 to the application server: one
// connection, kept open between calls (the server closes it when idle), in
// the thread that uses it. A call runs a local event loop that takes no user
// input, so windows repaint and timers run while the answer is awaited; the
// answer's bytes are read straight from the socket into one buffer.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

class QAbstractSocket;

namespace vitaro::remote {

struct HttpAnswer {
    // Failed: not reached, or lost before the answer was whole; Malformed:
    // what came is not an HTTP answer.
    enum Outcome { Answered, TimedOut, Failed, Malformed };
    Outcome outcome = Failed;
    int status = 0;    // the HTTP status when Answered
    QByteArray body;   // the answer's body when Answered
    QString error;     // why, when Failed or Malformed
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // PEM certificates trusted for https besides the system's own.
    void setTrustedCertificatesFile(const QString& path) { m_trustedFile = path; }

    // Posts `body` to `url` with `headers` (whole lines, each ending in CRLF;
    // Host and Content-Length are added). A call that makes no progress for
    // timeoutMs milliseconds ends TimedOut. A kept connection found closed
    // before any byte of the answer came (the server closed it while idle)
    // is replaced once; the request is then sent again on a new connection.
    HttpAnswer post(const QUrl& url, const QByteArray& headers, const QByteArray& body, int timeoutMs);

private:
    bool keepOrConnect(const QUrl& url);
    HttpAnswer exchange(const QByteArray& request, int timeoutMs, bool* answerBegun);

    std::unique_ptr<QAbstractSocket> m_socket;
    QString m_socketFor;  // scheme, host, port and trusted file of m_socket
    QString m_trustedFile;
};

}  // namespace vitaro::remote
