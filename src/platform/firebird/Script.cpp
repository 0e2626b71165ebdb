/*
 * Splits an isql-style script into statements and runs them. splitScript scans the script one
 * character at a time and fills two buffers: the statement as written, which is what runs and what
 * errors show, and a copy with comments blanked, which flush() uses only to spot SET TERM and isql
 * settings. runScript splits the whole script first, then runs each piece in turn.
 */
#include "platform/firebird/Script.h"

#include <QRegularExpression>

namespace vitaro::firebird {

namespace {

// Commands of the isql tool that are no SQL: they change isql's own settings
// and are left out (SET TERM is obeyed).
bool isToolCommand(const QString& code)
{
    // Anchored at both ends and given the simplified command, so "COMMIT WORK" is skipped but
    // "COMMIT RETAINING" still reaches the database.
    static const QRegularExpression tool(
        QStringLiteral("^(COMMIT(\\s+WORK)?|SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL|ECHO|BAIL|LIST|WARNINGS|WNG|"
                       "HEADING|COUNT|STATS|PLAN|PLANONLY|TIME|BLOBDISPLAY|SQLDA_DISPLAY)\\b.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return tool.match(code).hasMatch();
}

}  // namespace

QStringList splitScript(const QString& script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString current;  // the statement's text as written, comments included
    QString code;     // the same without comments, to recognise commands
    const qsizetype n = script.size();
    qsizetype i = 0;
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A piece holding only comments leaves code as spaces, which simplify to nothing, so it is
    // dropped; SET TERM changes the terminator and is never emitted.
    auto flush = [&] {
        const QString command = code.simplified();
        if (!command.isEmpty()) {
            const auto m = setTerm.match(command);
            if (m.hasMatch()) {
                term = m.captured(1);
            } else if (!isToolCommand(command)) {
                out << current.trimmed();
            }
        }
        current.clear();
        code.clear();
    };
    while (i < n) {
        const QChar c = script[i];
        // The comment stops before its newline; code gets a space so the words on either side stay
        // apart.
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            const qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            current += QStringView(script).mid(i, stop - i);
            code += QLatin1Char(' ');
            i = stop;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            current += QStringView(script).mid(i, stop - i);
            code += QLatin1Char(' ');
            i = stop;
            continue;
        }
        // A doubled quote is part of the literal, so 'it''s' stays one literal. An unclosed one
        // runs to the end of the script.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const qsizetype stop = j < n ? j + 1 : n;
            current += QStringView(script).mid(i, stop - i);
            code += QStringView(script).mid(i, stop - i);
            i = stop;
            continue;
        }
        // Comments and literals are consumed before this test, so a terminator inside them never
        // ends a statement.
        if (QStringView(script).mid(i).startsWith(term)) {
            i += term.size();  // before flush(), which may change the terminator
            flush();
            continue;
        }
        current += c;
        code += c;
        ++i;
    }
    // A last statement with no terminator still runs.
    flush();
    return out;
}

void runScript(Attachment& att, const QString& script)
{
    for (const QString& stmt : splitScript(script)) {
        // Statements before a failing one stay committed.
        auto tra = att.startTransaction();
        try {
            att.executeImmediate(*tra, stmt);
            tra->commit();
        } catch (const Error& e) {
            // The statement's first line of code (comments before it skipped).
            QString first;
            for (const QString& line : stmt.split(QLatin1Char('\n'))) {
                const QString t = line.trimmed();
                if (!t.isEmpty() && !t.startsWith(QLatin1String("--"))) {
                    first = t.left(120);
                    break;
                }
            }
            // Keeps the database flag and codes so callers can still test gdsCode.
            throw Error(e.message() + QStringLiteral("\n(no comando: ") + first + QLatin1Char(')'),
                        e.isDatabaseError(), e.gdsCode(), e.sqlCode());
        }
    }
}

}  // namespace vitaro::firebird
