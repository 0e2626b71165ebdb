/*
 * Imports the DATASUS CID-10 subcategory list, a ';'-separated ISO-8859-1 file, into the CID10
 * table. readCid10File hands the bytes to parseCid10. The parser rejects UTF-8 input and checks,
 * for each line, the header, field count, code format, description and duplicates, throwing with
 * the line number. replaceCid10Catalogue turns each code into "A00.0 - description" and checks
 * every text against the column width before deleting anything. It then deletes the old rows and
 * inserts the new ones in one transaction.
 */
#include "tools/vitaro-admin/Cid10Import.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

namespace vitaro::admin {

namespace {

// The first line is compared with this after one trailing ';' is dropped and spaces are trimmed.
const QString kHeader = QStringLiteral("SUBCAT;CLASSIF;RESTRSEXO;CAUSAOBITO;DESCRICAO;DESCRABREV;REFER;EXCLUIDOS");
constexpr int kFields = 8;
// Indexes into the fields of one line: the code is field 0 and the description field 4.
constexpr int kCodeField = 0;
constexpr int kDescriptionField = 4;

firebird::Error formatError(int line, const QString& what)
{
    return firebird::Error(QStringLiteral("Linha %1 do arquivo CID-10: %2").arg(line).arg(what));
}

// Bytes above 127 that also read as valid UTF-8 mean the file was converted
// from the published ISO-8859-1; read as ISO-8859-1 it would store "CÃ³lera".
bool looksLikeUtf8(const QByteArray& data)
{
    bool highBytes = false;
    for (const char c : data) {
        if (static_cast<unsigned char>(c) > 127) {
            highBytes = true;
            break;
        }
    }
    // Pure ASCII reads the same in both encodings, so it is never reported as UTF-8.
    if (!highBytes) return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(data);
    // ISO-8859-1 text with accents is rarely valid UTF-8: a lone 0xF3 for "ó" makes the decoder
    // flag an error.
    return !utf8.hasError();
}

}  // namespace

QString dottedCode(const QString& code)
{
    // "A000" becomes "A00.0"; a three-character code such as "A00" stays as it is.
    return code.size() > 3 ? code.left(3) + QLatin1Char('.') + code.mid(3) : code;
}

QString cid10Text(const Cid10Code& code)
{
    return dottedCode(code.code) + QStringLiteral(" - ") + code.description;
}

QVector<Cid10Code> parseCid10(const QByteArray& data)
{
    // A file of only whitespace counts as empty.
    if (data.trimmed().isEmpty()) throw firebird::Error(QStringLiteral("O arquivo CID-10 está vazio."));
    if (looksLikeUtf8(data)) {
        throw firebird::Error(QStringLiteral("O arquivo CID-10 está em UTF-8; use o arquivo do DATASUS como publicado "
                                       "(ISO-8859-1)."));
    }
    // Matches both category codes such as A00 and subcategory codes such as A000.
    static const QRegularExpression codeFormat(QStringLiteral("^[A-Z][0-9]{2,3}$"));

    // Latin-1 maps each byte to the code point of the same value, so no byte is lost.
    const QString text = QString::fromLatin1(data);
    const QStringList lines = text.split(QLatin1Char('\n'));
    QVector<Cid10Code> codes;
    codes.reserve(lines.size());
    QHash<QString, int> seen;
    bool header = true;
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // The header check comes before blank lines are skipped, so an empty first line fails as a
        // wrong header.
        if (header) {
            QString h = line;
            if (h.endsWith(QLatin1Char(';'))) h.chop(1);
            if (h.trimmed() != kHeader) {
                throw formatError(lineNo, QStringLiteral("o cabeçalho deveria ser \"%1\" (arquivo "
                                                         "CID-10-SUBCATEGORIAS.CSV do DATASUS), mas é \"%2\".")
                                              .arg(kHeader, line.left(100)));
            }
            header = false;
            continue;
        }
        if (line.trimmed().isEmpty()) continue;
        QStringList fields = line.split(QLatin1Char(';'));
        // The published lines end with ';', which leaves an empty last field.
        if (fields.size() == kFields + 1 && fields.last().isEmpty()) fields.removeLast();
        if (fields.size() != kFields) {
            throw formatError(lineNo, QStringLiteral("esperados %1 campos separados por ';', encontrados %2.")
                                          .arg(kFields)
                                          .arg(fields.size()));
        }
        const QString code = fields[kCodeField].trimmed();
        if (!codeFormat.match(code).hasMatch()) {
            throw formatError(lineNo, QStringLiteral("código CID-10 inválido: \"%1\" (esperada uma letra "
                                                     "maiúscula seguida de 2 ou 3 dígitos).")
                                          .arg(code));
        }
        const QString description = fields[kDescriptionField].trimmed();
        if (description.isEmpty()) {
            throw formatError(lineNo, QStringLiteral("o código %1 não tem descrição.").arg(dottedCode(code)));
        }
        // seen maps each code to the line where it first appeared, for the duplicate message.
        const auto previous = seen.constFind(code);
        if (previous != seen.constEnd()) {
            throw formatError(lineNo, QStringLiteral("o código %1 se repete (já aparece na linha %2).")
                                          .arg(dottedCode(code))
                                          .arg(previous.value()));
        }
        seen.insert(code, lineNo);
        // The line number is kept so a width error found later can point at the CSV line.
        codes.push_back({code, description, lineNo});
    }
    if (codes.isEmpty()) throw firebird::Error(QStringLiteral("O arquivo CID-10 não contém nenhum código."));
    return codes;
}

QVector<Cid10Code> readCid10File(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw firebird::Error(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(path, f.errorString()));
    }
    return parseCid10(f.readAll());
}

int replaceCid10Catalogue(firebird::Attachment& att, const QVector<Cid10Code>& codes)
{
    auto tra = att.startTransaction();
    auto insert = att.prepare(*tra, QStringLiteral("INSERT INTO CID10 (DESCRICAO) VALUES (?)"));
    // Check every text against the column before the old catalogue goes.
    const int width = insert->params().value(0).length;
    QStringList texts;
    texts.reserve(codes.size());
    for (const Cid10Code& c : codes) {
        const QString text = cid10Text(c);
        // The length is counted in QChars: with width 100, "A00.0 - " plus a 93-character
        // description fails.
        if (width > 0 && text.size() > width) {
            throw formatError(c.line, QStringLiteral("a descrição do código %1 tem %2 caracteres; a coluna "
                                                     "CID10.DESCRICAO comporta %3.")
                                          .arg(dottedCode(c.code))
                                          .arg(text.size())
                                          .arg(width));
        }
        texts << text;
    }
    // Deletion and inserts share the transaction, so the old catalogue is replaced only when
    // commit succeeds.
    att.executeImmediate(*tra, QStringLiteral("DELETE FROM CID10"));
    for (const QString& text : std::as_const(texts)) {
        insert->setParam(0, text);
        insert->execute(*tra);
    }
    insert.reset();
    tra->commit();
    return int(texts.size());
}

int importCid10(firebird::Attachment& att, const QString& csvPath)
{
    return replaceCid10Catalogue(att, readCid10File(csvPath));
}

QString shippedCid10File()
{
    // data/ beside the binary is tried first, then ../share/vitaro/. If neither exists, the first
    // path is returned, so the caller's open error names it.
    const QDir here(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral("CID-10-SUBCATEGORIAS.CSV");
    const QStringList places{here.filePath(QStringLiteral("data/") + name),
                             QDir::cleanPath(here.filePath(QStringLiteral("../share/vitaro/") + name))};
    for (const QString& p : places) {
        if (QFileInfo(p).isFile()) return p;
    }
    return places.first();
}

}  // namespace vitaro::admin
