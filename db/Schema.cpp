/*
 * Creates a database from the SQL scripts in the resources under :/db and reads those scripts back
 * for the tables and exceptions they create. createDatabase creates the file, runs each script in
 * name order through runScript, then rewrites every exception message as UTF-8 in one committed
 * transaction. Any failure along the way drops the new database and rethrows. scriptTables and
 * scriptExceptions split the same texts with splitScript and match each statement against a
 * pattern.
 */
#include "db/Schema.h"

#include "platform/firebird/Script.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace vitaro::schema {

QStringList scriptNames()
{
    // Sorted by name, so a numeric prefix on each script fixes the order in which createDatabase
    // runs them.
    QStringList names = QDir(QStringLiteral(":/db")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    return names;
}

QString scriptText(const QString& name)
{
    QFile f(QStringLiteral(":/db/") + name);
    // An unreadable resource gives an empty text rather than an error.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

std::unique_ptr<firebird::Attachment> createDatabase(const firebird::ConnectParams& params)
{
    auto att = firebird::Attachment::create(params);
    try {
        for (const QString& name : scriptNames()) {
            try {
                firebird::runScript(*att, scriptText(name));
            } catch (const firebird::Error& e) {
                // The failing script's name is put before the message, and the engine's codes are
                // kept for the caller.
                throw firebird::Error(name + QStringLiteral(": ") + e.message(), e.isDatabaseError(), e.gdsCode(),
                                e.sqlCode());
            }
        }
        auto tra = att->startTransaction();
        for (const ExceptionMessage& e : scriptExceptions()) storeExceptionMessage(*att, *tra, e);
        tra->commit();
    } catch (...) {
        // A failed drop is swallowed, so the caller gets the error that stopped the creation.
        try {
            att->dropDatabase();
        } catch (...) {
        }
        throw;
    }
    return att;
}

QStringList scriptTables()
{
    static const QRegularExpression table(QStringLiteral(R"(^\s*CREATE\s+(?:GLOBAL\s+TEMPORARY\s+)?TABLE\s+(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (const QString& name : scriptNames()) {
        for (const QString& statement : firebird::splitScript(scriptText(name))) {
            // The statement as written: its comments come first.
            for (const QString& line : statement.split(QLatin1Char('\n'))) {
                // Only a statement's first line of code is tested: leading comment and blank lines
                // are skipped, and the loop breaks after that line whether it matched or not.
                if (line.trimmed().startsWith(QLatin1String("--")) || line.trimmed().isEmpty()) continue;
                const auto m = table.match(line);
                if (m.hasMatch()) tables << m.captured(1).toUpper();
                break;
            }
        }
    }
    return tables;
}

QVector<ExceptionMessage> scriptExceptions()
{
    // The message group takes doubled quotes as part of the text; they are turned back into single
    // quotes below.
    static const QRegularExpression exception(QStringLiteral(R"(\bCREATE\s+EXCEPTION\s+(\w+)\s+'((?:[^']|'')*)')"),
                                              QRegularExpression::CaseInsensitiveOption);
    QVector<ExceptionMessage> out;
    for (const QString& name : scriptNames()) {
        for (const QString& statement : firebird::splitScript(scriptText(name))) {
            const auto m = exception.match(statement);
            if (!m.hasMatch()) continue;
            QString message = m.captured(2);
            out.push_back({m.captured(1).toUpper(), message.replace(QStringLiteral("''"), QStringLiteral("'"))});
        }
    }
    return out;
}

bool exceptionMessageStored(firebird::Attachment& att, firebird::Transaction& tra, const ExceptionMessage& e)
{
    // The catalogue's text reaches this connection as its bytes are kept.
    auto st = att.prepare(tra, QStringLiteral("SELECT RDB$MESSAGE FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = ?"));
    st->setParam(0, e.name);
    auto rs = st->open(tra);
    if (!rs->next()) return false;
    // Compared as bytes: a message stored from ISO8859_1 bytes differs from its UTF-8 whenever it
    // has an accented letter.
    return rs->textAt(0) == e.message.toUtf8();
}

void storeExceptionMessage(firebird::Attachment& att, firebird::Transaction& tra, const ExceptionMessage& e)
{
    // The name comes from the scripts; the message goes as UTF-8 bytes, which
    // the engine keeps as they are.
    att.executeImmediate(tra, QStringLiteral("ALTER EXCEPTION %1 _UTF8 X'%2'")
                                  .arg(e.name, QString::fromLatin1(e.message.toUtf8().toHex().toUpper())));
}

}  // namespace vitaro::schema
