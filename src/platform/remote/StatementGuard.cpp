#include "platform/remote/StatementGuard.h"

namespace vitaro::remote {

namespace {

// One way of reading comments; the engine's is one of them.
struct Reading {
    bool carriageReturnEndsLine;
    bool nestedBlockComments;
};

constexpr Reading kReadings[] = {{false, false}, {false, true}, {true, false}, {true, true}};

bool asciiWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '$';
}

// Where the next token starts at or after i: blanks, control characters,
// comments and opening parentheses are passed over. The text's end when
// nothing follows (also inside a comment that never ends).
qsizetype nextToken(QStringView s, qsizetype i, const Reading& r)
{
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace() || c.unicode() < 0x20 || c == u'(') {
            ++i;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            i += 2;
            while (i < n && s[i] != u'\n' && !(r.carriageReturnEndsLine && s[i] == u'\r')) ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            i += 2;
            int depth = 1;
            while (depth > 0) {
                if (i + 1 >= n) return n;
                if (s[i] == u'*' && s[i + 1] == u'/') {
                    --depth;
                    i += 2;
                } else if (r.nestedBlockComments && s[i] == u'/' && s[i + 1] == u'*') {
                    ++depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
        } else {
            return i;
        }
    }
    return n;
}

// The keyword at i (ASCII letters, digits, _ and $), in capitals; i moves
// past it. Empty when the token there is no such word (a quoted name, a
// literal, a sign, a letter outside ASCII).
QString keyword(QStringView s, qsizetype& i)
{
    QString w;
    while (i < s.size() && asciiWordChar(s[i])) w += s[i++].toUpper();
    return w;
}

enum class Verdict { Allowed, PsqlBlock, Other };

Verdict judge(QStringView sql, const Reading& r)
{
    qsizetype i = nextToken(sql, 0, r);
    if (i == sql.size()) return Verdict::Allowed;  // nothing to run: the engine says so
    const QString first = keyword(sql, i);
    static const QStringList kReading = {QStringLiteral("SELECT"), QStringLiteral("WITH")};
    static const QStringList kWriting = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                         QStringLiteral("MERGE")};
    if (kReading.contains(first) || kWriting.contains(first)) return Verdict::Allowed;
    if (first != QLatin1String("EXECUTE")) return Verdict::Other;
    i = nextToken(sql, i, r);
    const QString second = keyword(sql, i);
    if (second == QLatin1String("PROCEDURE")) return Verdict::Allowed;
    if (second == QLatin1String("BLOCK")) return Verdict::PsqlBlock;
    return Verdict::Other;
}

}  // namespace

QString statementRefusal(QStringView sql)
{
    Verdict worst = Verdict::Allowed;
    for (const Reading& r : kReadings) {
        const Verdict v = judge(sql, r);
        if (v == Verdict::PsqlBlock) {
            worst = v;
            break;
        }
        if (v == Verdict::Other) worst = v;
    }
    switch (worst) {
    case Verdict::Allowed:
        return {};
    case Verdict::PsqlBlock:
        return QStringLiteral("O servidor de aplicação não executa blocos PSQL (EXECUTE BLOCK): um bloco poderia agir "
                              "no banco como outro usuário. A instrução não foi executada.");
    case Verdict::Other:
        break;
    }
    return QStringLiteral("O servidor de aplicação executa apenas consultas, alterações de linhas e procedimentos do "
                          "sistema (SELECT, INSERT, UPDATE, DELETE, MERGE, EXECUTE PROCEDURE). A instrução não foi "
                          "executada.");
}

}  // namespace vitaro::remote
