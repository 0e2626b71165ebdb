#pragma once
// Searching names and texts: accents and letter case make no difference
// ("CONCEICAO" finds "Conceição", "cefaleia" finds "Cefaléia", "ACIDO"
// finds "ácido acetilsalicílico"), whether the database looks (the SQL of
// a search) or the client does (a move in a list already fetched).
//
// The database compares in its PT_BR collation of ISO8859_1, the client by
// the same rule (Collation.h): every letter counts as the letter it sorts
// as. Orders stay as they are: this is only about which rows match.
//
//   ds->setCommandText("SELECT * FROM PACIENTES WHERE " + dataset::sqlContains("NOME", "NOME", 255) +
//                      " ORDER BY NOME COLLATE PT_BR");
//   ds->paramByName("NOME").setValue(box->text());
//
// A text holding a character that ISO8859_1 has not (an emoji, a Greek
// letter) can match nothing stored: unsearchableText gives the message
// that says so, for the window to show before it closes its list.

#include <QString>

namespace vitaro::dataset {

// The condition "the column holds the parameter's text anywhere", ignoring
// accents and case: COLUMN COLLATE PT_BR CONTAINING CAST(:PARAM AS
// VARCHAR(size) ...). Column and parameter are names of the program, never
// typed text; size is the most the search box takes (a text longer than
// the column then finds nothing, instead of failing).
QString sqlContains(const QString& column, const QString& param, int size);

// The text as searches compare it: each character as the one it sorts as.
QString searchKey(const QString& text);
// Whether text holds part, or begins with start, or equals other, ignoring
// accents and case. An empty part or start matches every text.
bool containsIgnoringAccents(const QString& text, const QString& part);
bool startsWithIgnoringAccents(const QString& text, const QString& start);
bool equalsIgnoringAccents(const QString& text, const QString& other);

// 'O texto pesquisado contém o caractere "😀", que não pode ser
// pesquisado.' naming the first character of the text that the database
// cannot hold, whole; an empty string when it holds none.
QString unsearchableText(const QString& text);

}  // namespace vitaro::dataset
