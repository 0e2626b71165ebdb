/*
 * Hashes and checks staff passwords with libsodium's crypto_pwhash string functions at the
 * interactive limits, and keeps a path for values stored as plain text. ehHash decides which path
 * a stored value takes, confere compares, and precisaRegerar tells the login whether to replace
 * the value with the hash from gera.
 */
#include "core/Senha.h"

#include <sodium.h>

#include <QByteArray>

#include <stdexcept>

namespace vitaro::core::senha {

namespace {

void iniciaSodium()
{
    // sodium_init runs once per run; a failed start is remembered, and every later call throws.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium could not be initialised");
}

// Every password reaches the hash function as UTF-8.
QByteArray bytes(const QString& s) { return s.toUtf8(); }

}  // namespace

bool ehHash(const QString& armazenada)
{
    // A plain-text password holds at most ten characters; every hash string
    // is far longer and names its algorithm.
    return armazenada.size() > kTamanhoMaximo && armazenada.startsWith(QLatin1String("$argon2"));
}

QString gera(const QString& digitada)
{
    iniciaSodium();
    // Only the first ten characters are hashed: "abcdefghijk" is stored as the hash of
    // "abcdefghij".
    const QByteArray pw = bytes(digitada.left(kTamanhoMaximo));
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool confere(const QString& armazenada, const QString& digitada)
{
    if (digitada.size() > kTamanhoMaximo) return false;
    // A value carried over in plain text is compared as it stands, letter case included.
    if (!ehHash(armazenada)) return armazenada == digitada;
    iniciaSodium();
    const QByteArray hash = armazenada.toLatin1();
    const QByteArray pw = bytes(digitada);
    return crypto_pwhash_str_verify(hash.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

bool precisaRegerar(const QString& armazenada)
{
    if (!ehHash(armazenada)) return true;
    iniciaSodium();
    const QByteArray hash = armazenada.toLatin1();
    // A non-zero result covers both a hash made with other limits and a string libsodium cannot
    // parse.
    return crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
}

}  // namespace vitaro::core::senha
