/*
 * Carries the workstation's SOAP calls to the application server and turns their answers back into
 * local results and errors. Every operation goes through call(): it checks the address, writes an
 * envelope carrying the session, posts it through one lazily created HttpClient, and maps
 * timeouts, unreachable servers, faults and odd answers to exceptions before handing the response
 * element to a reader (and a fetch's rows to a row handler). connectToServer must pass its Ping
 * before provider() hands out RemoteProviders; these are made once per name and owned by the
 * connection. Each provider method writes its request with writeStatement or its own writer and
 * reads the response back.
 */
#include "platform/remote/SoapConnection.h"

#include "platform/remote/HttpClient.h"
#include "platform/system/UserNotices.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QUuid>
#include <QXmlStreamWriter>

namespace vitaro::remote {

using dataset::FieldDef;
using wire::Node;

namespace {

// Yields the decoded text, or the text as it came when wire::unescape rejects it, so a badly
// escaped message is still shown instead of failing the call.
QString unescaped(const QString& text)
{
    QString s;
    return wire::unescape(text, &s) ? s : text;
}

// Every answer that parses but has the wrong shape ends here as a Protocol RemoteError; it never
// returns.
[[noreturn]] void protocolError(const QString& why)
{
    throw RemoteError(RemoteError::Protocol, QStringLiteral("Resposta inválida do servidor de aplicação: %1").arg(why));
}

// Turns a fault into the error the caller would have had locally.
[[noreturn]] void throwFault(const Node& fault, int status)
{
    const Node* code = fault.child(QStringLiteral("faultcode"));
    const Node* text = fault.child(QStringLiteral("faultstring"));
    const Node* detail = fault.child(QStringLiteral("detail"));
    const Node* error = nullptr;
    if (detail) {
        // No break, so when detail holds several Error elements of kNamespace the last one is
        // used.
        for (const Node& c : detail->children) {
            if (c.is(kNamespace, u"Error")) error = &c;
        }
    }
    // Precedence: the Error element's unescaped text, else faultstring as it stands, else a fixed
    // phrase.
    const QString message = error ? unescaped(error->text) : text ? text->text : QStringLiteral("falha sem descrição");
    // Checked first: with HTTP 401 the fault is a refused key, whatever its faultcode or kind.
    if (status == 401) {
        throw RemoteError(RemoteError::Refused,
                          QStringLiteral("O servidor de aplicação recusou a chave de instalação: %1").arg(message));
    }
    // A code such as "soap:Client" (trimmed) means the server rejected the request itself, so it
    // is a protocol error, not the statement's.
    if (code && code->text.trimmed().endsWith(QLatin1String(":Client"))) {
        throw RemoteError(RemoteError::Protocol,
                          QStringLiteral("O servidor de aplicação recusou a requisição: %1").arg(message));
    }
    // The kind attribute chooses the local exception; no Error element, or an unknown kind, gives
    // a plain firebird::Error with the message only.
    const QString kind = error ? error->attribute(QStringLiteral("kind")) : QString();
    if (kind == QLatin1String("dataset")) throw dataset::DataSetError(message);
    if (kind == QLatin1String("database")) {
        throw firebird::Error(message, true, error->attribute(QStringLiteral("gds")).toLong(),
                        error->attribute(QStringLiteral("sqlcode")).toInt());
    }
    throw firebird::Error(message);
}

// True only when the child exists and its text is exactly "1"; "true" or " 1" count as false.
bool flag(const Node& parent, const char* name)
{
    const Node* n = parent.child(QLatin1String(name));
    return n && n->text == QLatin1String("1");
}

}  // namespace

bool isLoopbackHost(const QString& host)
{
    // "localhost", 127.0.0.0/8 and ::1; no other name, since a name other
    // than localhost is resolved by whatever the network's name service says.
    const QString h = host.trimmed().toLower();
    if (h == QLatin1String("localhost")) return true;
    QHostAddress a;
    // Any other name fails setAddress here and is not loopback.
    if (!a.setAddress(h)) return false;
    if (a.protocol() == QAbstractSocket::IPv4Protocol) return (a.toIPv4Address() >> 24) == 127;
    return a == QHostAddress::LocalHostIPv6;
}

// ---------------------------------------------------------------- connection

SoapConnection::SoapConnection() : m_session(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

// Defaulted here, where HttpClient is complete, since unique_ptr needs the full type to destroy
// it.
SoapConnection::~SoapConnection() = default;

void SoapConnection::setUrl(const QString& url)
{
    m_url = QUrl(url.trimmed());
    // A new address must pass connectToServer again before provider() works.
    m_connected = false;
}

void SoapConnection::checkUsable() const
{
    // Checks run in order: empty address, then invalid URL, empty host or a scheme other than
    // http/https, then plain http to a host that is not loopback.
    if (m_url.isEmpty()) {
        throw RemoteError(RemoteError::Configuration,
                          QStringLiteral("O endereço do servidor de aplicação (URL) não foi configurado."));
    }
    const QString scheme = m_url.scheme().toLower();
    if (!m_url.isValid() || m_url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        throw RemoteError(RemoteError::Configuration,
                          QStringLiteral("O endereço do servidor de aplicação \"%1\" não é um endereço http:// ou https:// válido.")
                              .arg(m_url.toString()));
    }
    if (scheme == QLatin1String("http") && !isLoopbackHost(m_url.host())) {
        throw RemoteError(RemoteError::Configuration,
                          QStringLiteral("O servidor de aplicação em outro computador deve ser acessado por https:// "
                                         "(a chave de instalação não trafega sem criptografia): %1")
                              .arg(m_url.toString()));
    }
}

void SoapConnection::connectToServer()
{
    // Cleared first, so a Ping that throws leaves the connection unusable rather than still marked
    // as connected.
    m_connected = false;
    checkUsable();
    QString server;
    call(QStringLiteral("Ping"), {}, [&](const Node& r) {
        if (const Node* s = r.child(QStringLiteral("server"))) server = unescaped(s->text);
        if (const Node* v = r.child(QStringLiteral("version"))) m_serverVersion = unescaped(v->text);
    });
    // The server field must match exactly; any other service that answers a Ping-shaped envelope
    // is refused, although m_serverVersion may already have been overwritten.
    if (server != QLatin1String("vitaro-appserver")) {
        throw RemoteError(RemoteError::Protocol,
                          QStringLiteral("O endereço %1 não é um servidor de aplicação do sistema.").arg(m_url.toString()));
    }
    m_connected = true;
}

dataset::Provider* SoapConnection::provider(const QString& name)
{
    if (!m_connected) {
        throw RemoteError(RemoteError::Configuration,
                          QStringLiteral("A conexão com o servidor de aplicação não foi estabelecida (provedor %1).").arg(name));
    }
    // operator[] makes an empty slot on first use; the provider is then created once and kept, and
    // nothing here erases entries, so the returned pointer stays valid while the connection lives.
    auto& p = m_providers[name];
    if (!p) p = std::make_unique<RemoteProvider>(name, this);
    return p.get();
}

void SoapConnection::startTransaction(int number)
{
    call(QStringLiteral("StartTransaction"), [&](QXmlStreamWriter& w) {
        w.writeTextElement(QStringLiteral("transaction"), QString::number(number));
    });
}

void SoapConnection::commit(int number)
{
    call(QStringLiteral("Commit"), [&](QXmlStreamWriter& w) {
        w.writeTextElement(QStringLiteral("transaction"), QString::number(number));
    });
}

void SoapConnection::rollback(int number)
{
    call(QStringLiteral("Rollback"), [&](QXmlStreamWriter& w) {
        w.writeTextElement(QStringLiteral("transaction"), QString::number(number));
    });
}

QByteArray SoapConnection::post(const QString& operation, const QByteArray& body, int* status)
{
    // The client, and with it its kept connection, is reused across calls; the trusted file is set
    // before every post so a change made after the first call still applies.
    if (!m_http) m_http = std::make_unique<HttpClient>();
    m_http->setTrustedCertificatesFile(m_trustedFile);
    // SOAPAction is the namespace and operation joined by '#', quoted.
    QByteArray headers = "Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"" + QByteArray(kNamespace) + '#' +
                         operation.toLatin1() + "\"\r\n";
    // With no key set, no Authorization header is sent at all.
    if (!m_key.isEmpty()) headers += "Authorization: Bearer " + m_key + "\r\n";
    // The key goes to the address configured and nowhere else: an answer
    // that redirects is not followed.
    HttpAnswer answer = m_http->post(m_url, headers, body, m_timeoutMs);

    const QString where = m_url.toString();
    // Seconds are shown with one decimal only when not whole: 60000 ms gives "60", 2500 ms gives
    // "2.5".
    if (answer.outcome == HttpAnswer::TimedOut) {
        throw RemoteError(RemoteError::Timeout,
                          QStringLiteral("O servidor de aplicação %1 não respondeu em %2 segundos.")
                              .arg(where)
                              .arg(m_timeoutMs / 1000.0, 0, 'f', m_timeoutMs % 1000 ? 1 : 0));
    }
    if (answer.outcome == HttpAnswer::Malformed) {
        throw RemoteError(RemoteError::Protocol,
                          QStringLiteral("O endereço %1 não respondeu como um servidor de aplicação: %2").arg(where, answer.error));
    }
    if (answer.outcome == HttpAnswer::Failed) {
        throw RemoteError(RemoteError::Unreachable,
                          QStringLiteral("Não foi possível comunicar com o servidor de aplicação %1: %2").arg(where, answer.error));
    }
    *status = answer.status;
    return std::move(answer.body);
}

void SoapConnection::call(const QString& operation, const std::function<void(QXmlStreamWriter&)>& write,
                          const std::function<void(const Node&)>& read, const wire::RowHandler& rows)
{
    // Checked again because call() is also reached without connectToServer, as connectToServer's
    // own Ping is.
    checkUsable();
    QByteArray body;
    {
        wire::EnvelopeWriter env(&body, m_session);
        env.beginOperation(operation);
        if (write) write(env.xml());
        env.finish();
    }

    // Held across both the post and the parse of the answer.
    system::WaitNotice wait;  // the SQL-wait cursor while the call lasts
    int status = 0;
    const QByteArray answer = post(operation, body, &status);

    wire::Envelope env;
    QString why;
    // Rows go to the handler only with HTTP 200, so a failing answer never feeds rows to a sink.
    if (!wire::parseEnvelope(answer, &env, &why, status == 200 ? rows : wire::RowHandler())) {
        // A body that does not parse is classified by status: 401 refused key, any other non-200 a
        // foreign server, 200 the parser's own reason.
        if (status == 401) {
            throw RemoteError(RemoteError::Refused, QStringLiteral("O servidor de aplicação recusou a chave de instalação."));
        }
        if (status != 200) {
            throw RemoteError(RemoteError::Protocol,
                              QStringLiteral("O endereço %1 não respondeu como um servidor de aplicação (HTTP %2).")
                                  .arg(m_url.toString())
                                  .arg(status));
        }
        protocolError(why);
    }
    // Faults are checked before the status, so a 500 carrying a fault raises the statement's
    // error, not a protocol error.
    if (env.body.is(kSoapNamespace, u"Fault")) throwFault(env.body, status);
    // A good answer is HTTP 200 with the operation's name plus Response, e.g. Fetch expects
    // FetchResponse.
    if (status != 200 || !env.body.is(kNamespace, operation + QStringLiteral("Response"))) {
        protocolError(QStringLiteral("resposta inesperada a %1 (HTTP %2)").arg(operation).arg(status));
    }
    if (read) read(env.body);
}

// ---------------------------------------------------------------- provider

void RemoteProvider::writeStatement(QXmlStreamWriter& w, const QString& sql, const QVector<QVariant>& params,
                                    int transactionId) const
{
    w.writeTextElement(QStringLiteral("provider"), wire::escape(name()));
    // A negative transaction id is sent as 0, e.g. -1 becomes 0.
    w.writeTextElement(QStringLiteral("transaction"), QString::number(std::max(0, transactionId)));
    w.writeTextElement(QStringLiteral("sql"), wire::escape(sql));
    // The params element is left out when there are none.
    if (!params.isEmpty()) {
        w.writeStartElement(QStringLiteral("params"));
        for (const QVariant& v : params) wire::writeValue(w, QStringLiteral("p"), v);
        w.writeEndElement();
    }
}

QVector<FieldDef> RemoteProvider::describe(const QString& sql, const QVector<QVariant>& params, int transactionId)
{
    QVector<FieldDef> cols;
    m_conn->call(
        QStringLiteral("Describe"), [&](QXmlStreamWriter& w) { writeStatement(w, sql, params, transactionId); },
        [&](const Node& r) {
            const Node* c = r.child(QStringLiteral("columns"));
            // A missing or unreadable columns element fails the whole call.
            if (!c || !wire::readColumns(*c, &cols)) protocolError(QStringLiteral("colunas inválidas"));
        });
    return cols;
}

void RemoteProvider::fetch(const QString& sql, const QVector<QVariant>& params, int transactionId, dataset::FetchSink& sink)
{
    QVector<FieldDef> cols;
    QVector<QVariant> values;
    // Rows go into the sink as cells read from the answer's bytes; a sink
    // that does not take them so, or a row that does not read so, goes
    // through values.
    std::vector<dataset::RawCell> cells;
    QByteArray cellText;
    // Starts true and, once false after a Blob column or a refused cell row, stays false for the
    // rest of the answer.
    bool byCells = true;
    bool begun = false;
    // Runs from whichever comes first, the first row or the final read; begun keeps beginFetch to
    // one call. Without a columns element it succeeds but leaves begun false.
    auto begin = [&](const Node& response) {
        if (begun) return true;
        const Node* c = response.child(QStringLiteral("columns"));
        if (!c) return true;  // the statement reported no result
        if (!wire::readColumns(*c, &cols)) return false;
        sink.beginFetch(cols);
        for (const FieldDef& f : cols) {
            if (f.type == dataset::FieldType::Blob) byCells = false;
        }
        begun = true;
        return true;
    };
    m_conn->call(
        QStringLiteral("Fetch"), [&](QXmlStreamWriter& w) { writeStatement(w, sql, params, transactionId); },
        [&](const Node& r) {
            // Also reached when no rows came, so the sink still gets the columns of an empty
            // result; with no columns it is never told anything.
            if (!begin(r)) protocolError(QStringLiteral("colunas inválidas"));
        },
        [&](const Node& response, QByteArrayView line, QString* error) {
            // A row arriving in a response without columns is an error, since begun stays false.
            if (!begin(response) || !begun) {
                *error = QStringLiteral("colunas inválidas");
                return false;
            }
            // cells and cellText are reused from row to row; when the sink refuses cells, the same
            // row is read again below as values.
            if (byCells && wire::readCells(line, cols, &cells, &cellText)) {
                if (sink.fetchCells(cells.data())) return true;
                byCells = false;
            }
            // The slower path decodes the line as UTF-8 and reads typed values.
            if (!wire::readRow(QString::fromUtf8(line), cols, &values)) {
                *error = QStringLiteral("linha que não corresponde às colunas");
                return false;
            }
            sink.fetchValues(values);
            return true;
        });
}

void RemoteProvider::execute(const QString& sql, const QVector<QVariant>& params, int transactionId)
{
    m_conn->call(QStringLiteral("Execute"), [&](QXmlStreamWriter& w) { writeStatement(w, sql, params, transactionId); });
}

dataset::ApplyBatchResult RemoteProvider::applyChanges(const QVector<dataset::ChangeRequest>& changes, int maxErrors,
                                                   int transactionId)
{
    dataset::ApplyBatchResult batch;
    // An empty batch makes no call and reports committed with no results.
    if (changes.isEmpty()) {
        batch.committed = true;
        return batch;
    }
    m_conn->call(
        QStringLiteral("Apply"),
        [&](QXmlStreamWriter& w) {
            w.writeTextElement(QStringLiteral("provider"), wire::escape(name()));
            // Below -1 is clamped to -1; unlike writeStatement, the transaction is omitted unless
            // positive.
            w.writeTextElement(QStringLiteral("maxErrors"), QString::number(std::max(-1, maxErrors)));
            if (transactionId > 0) w.writeTextElement(QStringLiteral("transaction"), QString::number(transactionId));
            for (const dataset::ChangeRequest& change : changes) {
                w.writeStartElement(QStringLiteral("change"));
                // Any kind other than Insert or Modify is written as Delete.
                w.writeAttribute(QStringLiteral("kind"), change.kind == dataset::ChangeRequest::Insert   ? QStringLiteral("Insert")
                                                         : change.kind == dataset::ChangeRequest::Modify ? QStringLiteral("Modify")
                                                                                                      : QStringLiteral("Delete"));
                for (int i = 0; i < change.names.size(); ++i) {
                    w.writeStartElement(QStringLiteral("f"));
                    w.writeAttribute(QStringLiteral("n"), wire::escape(change.names[i]));
                    // QVector::value gives a default value when a vector is shorter than names, so
                    // short type, flag or value vectors never index out of range.
                    w.writeAttribute(QStringLiteral("t"), QLatin1String(wire::typeName(change.types.value(i))));
                    w.writeAttribute(QStringLiteral("w"), change.inWhere.value(i) ? QStringLiteral("1") : QStringLiteral("0"));
                    w.writeAttribute(QStringLiteral("c"), change.changed.value(i) ? QStringLiteral("1") : QStringLiteral("0"));
                    wire::writeValue(w, QStringLiteral("old"), change.oldValues.value(i));
                    wire::writeValue(w, QStringLiteral("new"), change.newValues.value(i));
                    w.writeEndElement();
                }
                w.writeEndElement();
            }
        },
        [&](const Node& r) {
            // Results are taken in the order of their result elements; other children are skipped.
            batch.committed = flag(r, "committed");
            for (const Node& n : r.children) {
                if (n.name != QLatin1String("result")) continue;
                dataset::ApplyResult result;
                result.ok = flag(n, "ok");
                result.databaseError = flag(n, "database");
                if (const Node* m = n.child(QStringLiteral("message"))) result.message = unescaped(m->text);
                if (const Node* g = n.child(QStringLiteral("gds"))) result.gdsCode = g->text.toLong();
                if (const Node* ret = n.child(QStringLiteral("returned"))) {
                    for (const Node& p : ret->children) {
                        QVariant v;
                        // Each returned value needs its t and s attributes to read; one bad value
                        // fails the whole batch.
                        if (!wire::readValue(p.attribute(QStringLiteral("t")), p.attribute(QStringLiteral("s")), p.text, &v)) {
                            protocolError(QStringLiteral("valor devolvido inválido"));
                        }
                        result.returned.insert(unescaped(p.attribute(QStringLiteral("n"))), v);
                    }
                }
                batch.results.push_back(result);
            }
            // More results than changes is a protocol error; fewer are accepted as they stand.
            if (batch.results.size() > changes.size()) protocolError(QStringLiteral("resultados demais para as alterações"));
        });
    return batch;
}

}  // namespace vitaro::remote
