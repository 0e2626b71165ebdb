#pragma once
// The order of names: Brazilian Portuguese, as the database's PT_BR
// collation gives it for ISO8859_1 text, so a list sorted on the client
// reads like one sorted by the server.
//
// Letter case and accents make no difference ("ÂNGELA", "Angela" and
// "angela" are equal and come before "MARIA"); Ç is C, Ñ is N, Ð is D, Þ is
// T, ß is S, Æ is A, Ø, º and ° are O, ª is A; the superscripts and the
// fractions count as their first digit. Every other character sorts by its
// code (space, punctuation and digits before letters). Trailing spaces are
// ignored; otherwise a text sorts before every longer text it begins.

#include <QString>

#include <cstddef>

namespace vitaro::dataset {

// <0, 0 or >0. Texts as ISO8859_1 bytes (how rows keep them).
int compareText(const char* a, std::size_t la, const char* b, std::size_t lb);
// The same for Qt strings; a character outside ISO8859_1 sorts after all
// of them, by its code.
int compareText(const QString& a, const QString& b);
// The character c sorts as ('á', 'Á' and 'a' all give 'A'); a character
// outside ISO8859_1 is itself.
QChar sortCharacter(QChar c);

}  // namespace vitaro::dataset
