/*
 * Sends an HTTP/1.1 POST and reads its answer over one connection that is kept between calls when
 * it is still usable. post() builds the request, keepOrConnect() reuses or opens the socket, and
 * exchange() waits for the connection, writes, then reads the head (skipping interim 1xx answers)
 * and a body ended by Content-Length, chunks or the connection's close. A Waiter runs a local
 * event loop whose timer restarts on each sign of progress, so timeoutMs bounds silence rather
 * than the whole exchange. Any failure, timeout or answer that leaves the connection in doubt
 * drops the socket, so the next post() connects anew.
 */
#include "platform/remote/HttpClient.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#if QT_CONFIG(ssl)
#include <QSslConfiguration>
#include <QSslSocket>
#endif

#include <sys/socket.h>

#include <cerrno>

namespace vitaro::remote {

namespace {

// A head with no blank line after this many bytes is taken as malformed rather than buffered
// further.
constexpr qsizetype kMaxHead = 64 * 1024;

bool isSecure(const QUrl& url) { return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0; }

int portOf(const QUrl& url) { return url.port(isSecure(url) ? 443 : 80); }

// A TLS socket counts as ready only once the handshake is done; a plain one once it is connected.
bool ready(QAbstractSocket* s)
{
#if QT_CONFIG(ssl)
    if (auto* ssl = qobject_cast<QSslSocket*>(s)) return ssl->isEncrypted();
#endif
    return s->state() == QAbstractSocket::ConnectedState;
}

// The answer's head: its status and how its body ends.
struct Head {
    int status = 0;
    qint64 length = -1;  // Content-Length, when given
    bool chunked = false;
    bool close = false;  // the server closes the connection after this answer
};

// The status line and header lines, without the blank line that ends them.
bool parseHead(QByteArrayView text, Head* h)
{
    const QList<QByteArray> lines = text.toByteArray().split('\n');
    const QByteArray statusLine = lines.value(0).trimmed();
    // For "HTTP/1.1 200 OK", index 8 is the space and mid(9, 3) is "200"; the length check of 12
    // keeps those indices inside the line.
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine.at(8) != ' ') return false;
    bool ok = false;
    h->status = statusLine.mid(9, 3).toInt(&ok);
    if (!ok || h->status < 100) return false;
    // Index 7 is the minor version digit, so "HTTP/1.0" starts out closing; a Connection header
    // below may change that.
    h->close = statusLine.at(7) == '0';  // HTTP/1.0 closes unless told otherwise
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        // Lines are split on '\n' only, so a blank line is a lone '\r' that trimming empties; any
        // other line without a colon rejects the head.
        if (colon <= 0) {
            if (line.trimmed().isEmpty()) continue;
            return false;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed().toLower();
        if (name == "content-length") {
            h->length = value.toLongLong(&ok);
            if (!ok || h->length < 0) return false;
        } else if (name == "transfer-encoding") {
            // endsWith accepts a list such as "gzip, chunked", where chunked must come last.
            h->chunked = value.endsWith("chunked");
        } else if (name == "connection") {
            if (value.contains("close")) h->close = true;
            else if (value.contains("keep-alive")) h->close = false;
        }
    }
    return true;
}

// Decodes the chunks of a chunked body from raw[*pos...] into body. Returns
// false on a malformed chunk; sets *done after the last chunk and trailers.
bool takeChunks(const QByteArray& raw, qsizetype* pos, QByteArray* body, bool* done)
{
    for (;;) {
        const qsizetype eol = raw.indexOf("\r\n", *pos);
        // No line end yet: wait for more bytes, unless over 1024 are pending without one, which is
        // taken as a malformed size line.
        if (eol < 0) return raw.size() - *pos < 1024;  // the size line is still to come
        QByteArray sizeText = raw.mid(*pos, eol - *pos);
        if (const qsizetype semi = sizeText.indexOf(';'); semi >= 0) sizeText.truncate(semi);
        bool ok = false;
        // The size is hex with any extension after ';' dropped: "1a;x" gives 26.
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0) return false;
        if (size == 0) {
            // Trailer lines, then a blank line.
            qsizetype at = eol + 2;
            for (;;) {
                const qsizetype end = raw.indexOf("\r\n", at);
                // Trailers not complete yet: *pos stays at the size line, so the next call parses
                // the last chunk again from there.
                if (end < 0) return true;
                if (end == at) {
                    *pos = end + 2;
                    *done = true;
                    return true;
                }
                at = end + 2;
            }
        }
        // With the size line ending at 10 and size 5, the chunk needs raw to hold at least
        // 10+2+5+2 = 19 bytes.
        if (raw.size() < eol + 2 + size + 2) return true;  // the rest of the chunk is still to come
        if (raw.at(eol + 2 + size) != '\r' || raw.at(eol + 3 + size) != '\n') return false;
        body->append(raw.constData() + eol + 2, size);
        *pos = eol + 2 + size + 2;
    }
}

// Waits on the socket: returns when it has news (connected, bytes written
// or come, closed, failed), false when timeoutMs pass without progress.
class Waiter {
public:
    // Every socket signal quits the loop so the caller re-checks state; only bytesWritten restarts
    // the timer here, the caller calls progress() when bytes come in.
    Waiter(QAbstractSocket* s, int timeoutMs) : m_timeoutMs(timeoutMs)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &m_loop, [this] {
            m_timedOut = true;
            m_loop.quit();
        });
        auto news = [this] { m_loop.quit(); };
        QObject::connect(s, &QAbstractSocket::connected, &m_loop, news);
        QObject::connect(s, &QIODevice::readyRead, &m_loop, news);
        QObject::connect(s, &QAbstractSocket::disconnected, &m_loop, news);
        QObject::connect(s, &QAbstractSocket::errorOccurred, &m_loop, news);
        QObject::connect(s, &QIODevice::bytesWritten, &m_loop, [this] {
            progress();
            m_loop.quit();
        });
#if QT_CONFIG(ssl)
        if (auto* ssl = qobject_cast<QSslSocket*>(s)) QObject::connect(ssl, &QSslSocket::encrypted, &m_loop, news);
#endif
        progress();
    }

    void progress() { m_timer.start(m_timeoutMs); }

    bool wait()
    {
        // Once timed out, later waits return false at once without running the loop.
        if (!m_timedOut) m_loop.exec(QEventLoop::ExcludeUserInputEvents);
        return !m_timedOut;
    }

private:
    int m_timeoutMs;
    bool m_timedOut = false;
    QEventLoop m_loop;
    QTimer m_timer;
};

}  // namespace

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() = default;

bool HttpClient::keepOrConnect(const QUrl& url)
{
    // The trusted certificate file is part of the key, so changing it forces a new connection.
    const QString target = url.scheme().toLower() + QLatin1Char('|') + url.host() + QLatin1Char('|') +
                           QString::number(portOf(url)) + QLatin1Char('|') + m_trustedFile;
    // Reuse needs the same thread (the socket belongs to the thread it was made on), the same
    // target, a live connection and nothing unread.
    if (m_socket && m_socket->thread() == QThread::currentThread() && m_socketFor == target &&
        m_socket->state() == QAbstractSocket::ConnectedState && m_socket->bytesAvailable() == 0) {
        // Nothing may wait on an idle connection: a close by the server (or
        // anything else it sent meanwhile) means a new connection.
        char c = 0;
        // A non-blocking peek: EAGAIN means nothing pending and still open; 0 (closed by the
        // server) or any byte means the connection is dropped.
        const auto n = ::recv(int(m_socket->socketDescriptor()), &c, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    }
    // A fresh connection returns false; the connect is only started here and exchange() waits for
    // it to finish.
    m_socket.reset();
    m_socketFor = target;
#if QT_CONFIG(ssl)
    if (isSecure(url)) {
        auto ssl = std::make_unique<QSslSocket>();
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        if (!m_trustedFile.isEmpty()) conf.addCaCertificates(m_trustedFile);
        ssl->setSslConfiguration(conf);
        ssl->connectToHostEncrypted(url.host(), quint16(portOf(url)));
        m_socket = std::move(ssl);
    }
#endif
    if (!m_socket) {
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->connectToHost(url.host(), quint16(portOf(url)));
    }
    // Requests go out in one write, so Nagle's delay is turned off.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return false;
}

HttpAnswer HttpClient::post(const QUrl& url, const QByteArray& headers, const QByteArray& body, int timeoutMs)
{
    QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty()) path = "/";
    if (url.hasQuery()) path += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 literal must be bracketed in the Host header; the port is added only when the URL
    // gives one.
    if (host.contains(':')) host = '[' + host + ']';
    if (url.port() >= 0) host += ':' + QByteArray::number(url.port());
    QByteArray request;
    request.reserve(200 + headers.size() + body.size());
    // `headers` is inserted as is, so each of its lines must already end with CRLF.
    request += "POST " + path + " HTTP/1.1\r\nHost: " + host + "\r\n" + headers +
               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    request += body;

    for (int attempt = 0;; ++attempt) {
        const bool kept = keepOrConnect(url);
        bool answerBegun = false;
        HttpAnswer a = exchange(request, timeoutMs, &answerBegun);
        // Retried once, only when a reused connection failed before any answer byte came: the
        // server may have closed it meanwhile, and fail() has dropped it, so the retry connects
        // anew. Timeouts and malformed answers are never retried.
        if (a.outcome == HttpAnswer::Failed && kept && !answerBegun && attempt == 0) continue;
        return a;
    }
}

HttpAnswer HttpClient::exchange(const QByteArray& request, int timeoutMs, bool* answerBegun)
{
    QAbstractSocket* s = m_socket.get();
    HttpAnswer a;
    // Resetting the socket here makes the next post() connect anew instead of reading leftovers of
    // this exchange.
    auto fail = [&](const QString& why, HttpAnswer::Outcome outcome = HttpAnswer::Failed) {
        a.outcome = outcome;
        a.error = why;
        m_socket.reset();
        return a;
    };
    auto malformed = [&] { return fail(QStringLiteral("a resposta não é uma resposta HTTP válida"), HttpAnswer::Malformed); };
    auto timedOut = [&] {
        a.outcome = HttpAnswer::TimedOut;
        m_socket.reset();
        return a;
    };
    Waiter waiter(s, timeoutMs);
    while (!ready(s)) {
        if (s->state() == QAbstractSocket::UnconnectedState) return fail(s->errorString());
        if (!waiter.wait()) return timedOut();
    }
    // The write is buffered; the Waiter's event loop sends it while the answer is awaited.
    s->write(request);

    QByteArray raw;  // what came, from the start of the answer's head
    Head head;
    qsizetype bodyAt = -1;  // where the body begins in raw (chunked: where decoding stands)
    QByteArray body;
    bool closed = false;
    for (;;) {
        if (s->bytesAvailable() > 0) {
            *answerBegun = true;
            waiter.progress();
            // Once a non-chunked head is parsed, bytes go straight into body; raw keeps only head
            // text or undecoded chunked data.
            if (bodyAt >= 0 && !head.chunked) {
                // The body straight into its own buffer.
                const qint64 was = body.size();
                const qint64 n = s->bytesAvailable();
                body.resize(was + n);
                body.resize(was + std::max<qint64>(0, s->read(body.data() + was, n)));
            } else {
                raw += s->readAll();
            }
        } else if (s->state() != QAbstractSocket::ConnectedState) {
            closed = true;
        } else if (!waiter.wait()) {
            return timedOut();
        } else {
            continue;
        }

        // Loops so that an interim answer and the final head arriving in one read are both
        // handled.
        while (bodyAt < 0) {
            const qsizetype end = raw.indexOf("\r\n\r\n");
            if (end < 0) {
                if (raw.size() > kMaxHead) return malformed();
                break;
            }
            head = Head();
            if (!parseHead(QByteArrayView(raw).first(end), &head)) return malformed();
            if (head.status < 200) {  // an interim answer: the real one follows
                raw.remove(0, end + 4);
                continue;
            }
            bodyAt = end + 4;
            // 204 and 304 answers carry no body whatever their headers say.
            if (head.status == 204 || head.status == 304) head.length = 0;
            if (!head.chunked) {
                if (head.length >= 0) body.reserve(head.length);
                // Body bytes that arrived with the head move from raw into body.
                body.append(raw.constData() + bodyAt, raw.size() - bodyAt);
                raw.clear();
            }
        }

        bool done = false;
        if (bodyAt >= 0) {
            if (head.chunked) {
                if (!takeChunks(raw, &bodyAt, &body, &done)) return malformed();
            } else if (head.length >= 0) {
                done = body.size() >= head.length;
                // More bytes than Content-Length means the stream is out of step, so the answer is
                // rejected.
                if (body.size() > head.length) return malformed();
            } else {
                done = closed;  // the body ends where the connection does
            }
        }
        if (done) {
            a.outcome = HttpAnswer::Answered;
            a.status = head.status;
            a.body = std::move(body);
            // The connection is kept only if the server keeps it and nothing follows the answer,
            // whether unread in the socket or undecoded after the last chunk.
            if (head.close || closed || s->bytesAvailable() > 0 || (head.chunked && bodyAt != raw.size())) m_socket.reset();
            return a;
        }
        if (closed) {
            // Closed before the body ended: an error about the close once bytes came, else the
            // socket's own error.
            return fail(*answerBegun ? QStringLiteral("a conexão foi fechada no meio da resposta") : s->errorString());
        }
    }
}

}  // namespace vitaro::remote
