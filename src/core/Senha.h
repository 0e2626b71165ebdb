#pragma once
// Staff passwords. FUNCIONARIOS.SENHA holds a salted, slow hash
// (crypto_pwhash_str). A password is at most ten characters: a longer text
// is cut to its first ten when it is set, and a typed text longer than ten
// never matches. An empty password is stored like any other, but an account
// whose password is empty does not log in (the login says so). A stored
// value that is not a hash (a database carried over from plain text) is
// compared as it stands and replaced by its hash at the next successful
// login. Hashes are never shown anywhere.

#include <QString>

namespace vitaro::core::senha {

// Longest password the system keeps.
constexpr int kTamanhoMaximo = 10;

// Whether a stored SENHA value is one of our hashes (anything else is a
// password carried over in plain text).
bool ehHash(const QString& armazenada);

// The value to store in SENHA for a password being set: its first ten
// characters, hashed. Throws std::runtime_error when hashing fails (no
// memory for the hash's work area).
QString gera(const QString& digitada);

// Exact comparison (letter case included, no trimming) of a typed password
// with the stored value; a typed text longer than ten characters never
// matches.
bool confere(const QString& armazenada, const QString& digitada);

// After a successful comparison: whether the stored value must be replaced
// by gera(digitada) (plain text carried over, or a hash made with weaker
// settings than the current ones).
bool precisaRegerar(const QString& armazenada);

}  // namespace vitaro::core::senha
