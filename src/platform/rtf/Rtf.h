#pragma once
// Reading rich-text (RTF) files into Qt text documents.
//
// What is kept: paragraphs (\par; \line as a line break inside one),
// paragraph alignment, bold, italic, underline, strike-out, hidden text (left
// out), font sizes, fonts of the font table and colours of the colour table
// (text and highlight), tabs and the usual special characters. Bytes written
// as \'hh and 8-bit text are read in Windows-1252; \uN gives a UTF-16 code
// unit and skips the N characters of its fallback (\ucN, one by default).
// Destinations that hold no running text (font and colour tables once read,
// style sheet, document information, pictures, objects, headers, footers,
// field instructions and every {\*...} group) are left out.
//
// Paragraph N of the document is the Nth paragraph of the file: a paragraph
// mark ends one, and the empty paragraph after the file's last mark is not
// made.
//
// Input that is not RTF or is damaged (not starting with "{\rtf", truncated,
// unbalanced braces, nesting deeper than kMaxDepth, a bad \'hh, an overlong
// control word or number, a \uN out of range) raises Error with a message
// for the user and leaves the document empty. Reading is one pass over the
// bytes, with no recursion: any input ends in time linear in its size.

#include <QByteArray>
#include <QString>

#include <stdexcept>

class QTextDocument;

namespace vitaro::rtf {

class Error : public std::runtime_error {
public:
    // offset: where in the bytes the fault was found (-1: none in particular).
    Error(const QString& message, qint64 offset = -1);
    const QString& message() const { return m_message; }
    qint64 offset() const { return m_offset; }

private:
    QString m_message;
    qint64 m_offset;
};

// Groups opened inside one another beyond this depth make the input damaged.
constexpr int kMaxDepth = 512;
// Files larger than this are refused by readFile.
constexpr qint64 kMaxFileSize = 64LL * 1024 * 1024;

// Replaces the document's content with the RTF text. Throws Error.
void read(const QByteArray& rtf, QTextDocument& document);

// Reads the RTF file into the document. Throws Error with a message naming
// the file when it cannot be read, is larger than kMaxFileSize or is not
// valid RTF; the document is then left empty.
void readFile(const QString& path, QTextDocument& document);

// The Windows-1252 character of a byte.
QChar fromCp1252(unsigned char byte);

}  // namespace vitaro::rtf
