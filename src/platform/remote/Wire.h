#pragma once
// What travels between the client datasets and the application server:
// SOAP 1.1 envelopes over HTTP POST, written and read with Qt's XML stream
// classes.
//
//   POST <path of the URL>            Content-Type: text/xml; charset=utf-8
//   SOAPAction: "urn:vitaro-appserver#<Operation>"
//   Authorization: Bearer <installation key>
//
//   <s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" xmlns:v="urn:vitaro-appserver">
//    <s:Header><v:Session>client session id</v:Session></s:Header>
//    <s:Body><v:Fetch><provider>DPPacientes</provider><transaction>0</transaction>
//            <sql>SELECT * FROM PACIENTES WHERE CODIGO = ?</sql><params><p t="s">P1</p></params>
//    </v:Fetch></s:Body></s:Envelope>
//
// Operations (each answered by <v:OperationResponse> or a SOAP fault):
//   Ping                                   -> <server>, <version>
//   Describe  provider transaction sql params  -> <columns>
//   Fetch     provider transaction sql params  -> <columns> (when the statement
//             reported any) and <rows>, one <r> per row
//   Execute   provider transaction sql params  -> nothing
//   Apply     provider [maxErrors] [transaction] and one or more <change
//             kind=Insert|Modify|Delete>, each with one <f n= t= w= c=><old/><new/></f>
//             per field, applied in one transaction (or in the numbered
//             transaction named) -> committed, and one <result> per change
//             tried: ok, message, database, gds, <returned> values
//   StartTransaction / Commit / Rollback  transaction -> nothing
//
// Values with a type of their own (parameters, change values, returned keys)
// are <x t="...">text</x>: n null, b boolean (1/0), i 32-bit and l 64-bit
// integers, f double (shortest exact form), d decimal (units, scale in
// attribute s: <p t="d" s="2">1234</p> is 12.34), s text, y bytes (base64),
// D date yyyy-MM-dd, T time HH:mm:ss.zzz, DT date and time yyyy-MM-ddTHH:mm:ss.zzz.
//
// Columns are <c n="NAME" t="String" s="20" d="0"/> (name, field type, size,
// decimals). A row is one line of text: its cells in column order separated by
// TAB, each cell written as its column's type asks (numbers, decimal units,
// dates and times as above, booleans 1/0, bytes in base64, text as it is) and
// NULL written \N.
//
// Text anywhere (cells, values, names, SQL) is escaped so that XML keeps it
// exactly: \\ for a backslash, \t TAB, \n line feed, \r carriage return and
// \uXXXX for any other character XML cannot hold.
//
// Faults: faultcode s:Client (the request: malformed, unknown provider or
// operation, wrong key) or s:Server (the statement failed), with
// <detail><v:Error kind="database|firebird|dataset|other" gds= sqlcode=>
// the escaped message</v:Error></detail>.

#include "platform/dataset/Field.h"
#include "platform/firebird/Firebird.h"
#include "platform/dataset/Row.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class QBuffer;
class QXmlStreamWriter;

namespace vitaro::remote {

class MemoryShare;

inline constexpr const char* kSoapNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kNamespace = "urn:vitaro-appserver";

// A failure of the remote connection itself (not of a statement): the server
// cannot be reached, does not answer in time, refuses the key, or answers
// something that is not this server's protocol.
class RemoteError : public firebird::Error {
public:
    enum Kind { Configuration, Unreachable, Timeout, Refused, Protocol };
    RemoteError(Kind kind, QString message) : firebird::Error(std::move(message)), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

namespace wire {

// ---- text
QString escape(QStringView text);
// False when the text holds a broken escape.
bool unescape(QStringView text, QString* out);

// ---- field types
const char* typeName(dataset::FieldType t);
bool typeFromName(QStringView name, dataset::FieldType* out);

// ---- typed values
// Writes <element t=...>...</element> for a value (see above).
void writeValue(QXmlStreamWriter& w, const QString& element, const QVariant& v,
                const QString& nameAttribute = {});
// Reads a value from its type code, scale attribute and (unescaped) text.
bool readValue(QStringView type, QStringView scale, QStringView text, QVariant* out);

// ---- columns and cells
void writeColumns(QXmlStreamWriter& w, const QVector<dataset::FieldDef>& columns);
struct Node;
bool readColumns(const Node& columns, QVector<dataset::FieldDef>* out);
// Appends one cell of a row line (no separator) as the XML text of the
// row: UTF-8, with the wire's escapes and XML's own.
void appendCell(QByteArray& line, const dataset::FieldDef& column, const QVariant& v);
void appendCell(QByteArray& line, const dataset::FieldDef& column, const firebird::ResultSet& rs, int index);
// Writes the rows of a result set as row lines, the way of writing each
// column worked out at the first row instead of at every cell: what
// appendCell writes, straight from the engine's row buffer.
class RowLineWriter {
public:
    // The columns of the lines (as the fetch reported them).
    void begin(const QVector<dataset::FieldDef>& columns);
    // Appends the cells of the result's current row, TAB between them.
    void append(QByteArray& line, const firebird::ResultSet& rs);

private:
    struct Cell {
        enum Kind : unsigned char { Int16, Int32, Int64, Date, Time, Timestamp, Varying, Fixed, ByCell };
        Kind kind;
        unsigned value;
        unsigned nullAt;
        unsigned length;
    };
    void plan(const firebird::ResultSet& rs);
    QVector<dataset::FieldDef> m_columns;
    std::vector<Cell> m_cells;
    qsizetype m_bound = 0;  // the most bytes one line can take, but for the cells written by appendCell
    bool m_planned = false;
};

// Splits a row line into values of the columns' types; false when the line
// does not match the columns.
bool readRow(QStringView line, const QVector<dataset::FieldDef>& columns, QVector<QVariant>* out);
// Reads a row line (UTF-8) straight into cells of the columns' types, in the
// form a record keeps them (dataset::RawCell), without a QString or QVariant
// per cell: text is written in ISO8859_1 into *text, which the cells point
// into until the next call. False when the line does not read so (a
// character outside ISO8859_1, bytes, a value beyond its column's range, or
// anything malformed): readRow then tells what the line holds.
bool readCells(QByteArrayView line, const QVector<dataset::FieldDef>& columns, std::vector<dataset::RawCell>* cells,
               QByteArray* text);

// ---- envelopes
// A parsed element: namespace, local name, attributes, text and children.
struct Node {
    QString ns;
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    QString text;  // character data (only for elements without children), not unescaped
    std::vector<Node> children;

    const Node* child(QAnyStringView localName) const;
    bool hasAttribute(QAnyStringView name) const;
    QString attribute(QAnyStringView name) const;
    bool is(const char* nameSpace, QAnyStringView localName) const
    {
        return ns == QLatin1String(nameSpace) && QAnyStringView::equal(name, localName);
    }
};

// Called for the text of each <r> of a <rows> element, which is then not
// kept in the tree: the row line in UTF-8, XML's references resolved (the
// wire's own escapes stay). `parent` is the element holding <rows>, with
// every child read before it. Returning false stops the parse with that
// error.
using RowHandler = std::function<bool(const Node& parent, QByteArrayView line, QString* error)>;

struct Envelope {
    QString session;  // from the header; may be empty
    Node body;        // the one child of s:Body (operation, response or s:Fault)
};

// Parses a whole envelope strictly: one Envelope in the SOAP namespace with an
// optional Header and one Body holding exactly one element; no DTD, no
// processing instruction, no entity other than XML's own, no text beside
// elements, bounded depth and size. False with a reason otherwise.
// With `memory`, what the parse allocates is counted in it as it goes (the
// reader's buffers, each element with its names and attributes, each text
// and the copies that reading its value will make): when the share's budget
// cannot hold more the parse stops, false, and memory->refusal() says why;
// `out` then holds what was read whole: the session, and the operation
// with those of its children that ended.
bool parseEnvelope(const QByteArray& body, Envelope* out, QString* error, const RowHandler& rows = {},
                   MemoryShare* memory = nullptr);

// Writer of one envelope into a byte array.
class EnvelopeWriter {
public:
    explicit EnvelopeWriter(QByteArray* out, const QString& session = {});
    ~EnvelopeWriter();
    QXmlStreamWriter& xml() { return *m_xml; }
    // Starts <v:name> inside the body.
    void beginOperation(const QString& name);
    void textElement(const QString& name, const QString& text);  // escaped
    // Appends text that is already XML character data in UTF-8 (row lines).
    void writeRaw(const QByteArray& xmlText);
    void finish();  // closes everything

private:
    std::unique_ptr<QBuffer> m_device;
    std::unique_ptr<QXmlStreamWriter> m_xml;
    bool m_finished = false;
};

// A complete fault envelope.
enum class FaultKind { Database, Firebird, DataSet, Other };
QByteArray faultEnvelope(bool clientFault, const QString& message, FaultKind kind = FaultKind::Other,
                         long gdsCode = 0, int sqlCode = 0);

}  // namespace wire
}  // namespace vitaro::remote
