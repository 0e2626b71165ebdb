#include "platform/dataset/TextSearch.h"

#include "platform/dataset/Collation.h"
#include "platform/firebird/Firebird.h"

namespace vitaro::dataset {

QString sqlContains(const QString& column, const QString& param, int size)
{
    // The parameter is cast to the database's character set and compared in
    // the same collation as the column, so that neither side's accents count.
    return QStringLiteral("%1 COLLATE PT_BR CONTAINING CAST(:%2 AS VARCHAR(%3) CHARACTER SET ISO8859_1) COLLATE PT_BR")
        .arg(column, param)
        .arg(size);
}

QString searchKey(const QString& text)
{
    QString key(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) key[i] = sortCharacter(text[i]);
    return key;
}

bool containsIgnoringAccents(const QString& text, const QString& part)
{
    return searchKey(text).contains(searchKey(part));
}

bool startsWithIgnoringAccents(const QString& text, const QString& start)
{
    return searchKey(text).startsWith(searchKey(start));
}

bool equalsIgnoringAccents(const QString& text, const QString& other)
{
    return text.size() == other.size() && searchKey(text) == searchKey(other);
}

QString unsearchableText(const QString& text)
{
    const QString c = firebird::characterOutsideCharset(text);
    if (c.isEmpty()) return {};
    return QStringLiteral("O texto pesquisado contém o caractere \"%1\", que não pode ser pesquisado.").arg(c);
}

}  // namespace vitaro::dataset
