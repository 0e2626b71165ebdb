#pragma once
// Import of the CID-10 catalogue (table CID10) from the subcategories file
// that DATASUS publishes (CID-10-SUBCATEGORIAS.CSV): ISO-8859-1 text, fields
// separated by ';', one header line
// SUBCAT;CLASSIF;RESTRSEXO;CAUSAOBITO;DESCRICAO;DESCRABREV;REFER;EXCLUIDOS.
//
// Each code becomes one row whose DESCRICAO reads "A00.0 - Cólera devida a
// Vibrio cholerae 01, biótipo cholerae": the code with a dot before its
// fourth character, " - " and the description, the text the consultation
// window searches with CONTAINING and stores as the diagnosis.

#include "platform/firebird/Firebird.h"

#include <QString>
#include <QVector>

namespace vitaro::admin {

struct Cid10Code {
    QString code;         // as in the file: "A000", "A09"
    QString description;  // DESCRICAO
    int line = 0;         // line of the file it came from (the header is line 1)
};

// Reads and checks the whole file. A file that is not in the format above
// (header, 8 fields per line, code of a letter and 2 or 3 digits, a
// description, each code once, ISO-8859-1 rather than UTF-8) throws
// firebird::Error with a message in Portuguese that names the line.
QVector<Cid10Code> readCid10File(const QString& path);
QVector<Cid10Code> parseCid10(const QByteArray& data);

// "A00.0" for "A000", "A09" for "A09".
QString dottedCode(const QString& code);
// The catalogue text of a code: "A00.0 - Cólera ...".
QString cid10Text(const Cid10Code& code);

// Replaces the rows of CID10 with the given codes in one transaction: on any
// failure the previous catalogue stays. Returns the number of rows written.
int replaceCid10Catalogue(firebird::Attachment& att, const QVector<Cid10Code>& codes);

// readCid10File, then replaceCid10Catalogue.
int importCid10(firebird::Attachment& att, const QString& csvPath);

// The subcategories file that ships with the program, found relative to the
// running executable: data/ beside it (the build tree) or ../share/vitaro
// (an installation). When neither holds it, the first of the two, so that a
// message names where it was expected.
QString shippedCid10File();

}  // namespace vitaro::admin
