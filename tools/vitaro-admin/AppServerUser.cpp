/*
 * Prepares the database user of the application server. grantAppServerRights reads every
 * non-system table, procedure, function, generator and exception from the RDB$ catalogue. It
 * builds one GRANT per name, runs them all in a single transaction and rolls back on any
 * exception. createServerUser creates that user, or sets its password, with the Srp plugin. User
 * names pass validUserName before they enter any SQL.
 */
#include "tools/vitaro-admin/AppServerUser.h"

#include <QRegularExpression>
#include <QStringList>

namespace vitaro::admin {

namespace {

QStringList names(firebird::Attachment& att, firebird::Transaction& tra, const QString& sql)
{
    QStringList out;
    auto st = att.prepare(tra, sql);
    auto rs = st->open(tra);
    while (rs->next()) out << rs->valueAt(0).toString().trimmed();
    return out;
}

// A name from the catalogue, quoted as an identifier.
QString quoted(const QString& name)
{
    QString q = name;
    // Embedded double quotes are doubled, so the name A"B becomes "A""B".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace

bool validUserName(const QString& name)
{
    // A letter followed by at most 30 more characters gives the 31-character limit.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,30}$"));
    return re.match(name).hasMatch();
}

bool onServer(const QString& database)
{
    // The host must have at least two characters without '/', '\' or ':'. So "db1/3050:/x"
    // matches, while "C:\x" fails because a drive letter is one character.
    static const QRegularExpression re(QStringLiteral("^[^/\\\\:]{2,}(/[0-9]+)?:"));
    return re.match(database).hasMatch();
}

int grantAppServerRights(firebird::Attachment& att, const QString& user)
{
    if (!validUserName(user)) throw firebird::Error(QStringLiteral("Nome de usuário inválido: %1").arg(user));
    // The name is upper-cased because an unquoted identifier is stored in capitals; the regex
    // admits no quote.
    const QString to = QStringLiteral(" TO USER ") + user.toUpper();
    auto tra = att.startTransaction();
    // A system flag of 0 or NULL marks user objects.
    const QString own = QStringLiteral(" WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    QStringList grants;
    for (const QString& t : names(att, *tra, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS") + own))
        grants << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON TABLE ") + quoted(t) + to;
    // Package members are excluded; only standalone procedures and functions get their own grant.
    for (const QString& p : names(att, *tra, QStringLiteral("SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES") + own +
                                                 QStringLiteral(" AND RDB$PACKAGE_NAME IS NULL")))
        grants << QStringLiteral("GRANT EXECUTE ON PROCEDURE ") + quoted(p) + to;
    for (const QString& f : names(att, *tra, QStringLiteral("SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS") + own +
                                                 QStringLiteral(" AND RDB$PACKAGE_NAME IS NULL")))
        grants << QStringLiteral("GRANT EXECUTE ON FUNCTION ") + quoted(f) + to;
    for (const QString& g : names(att, *tra, QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS") + own))
        grants << QStringLiteral("GRANT USAGE ON SEQUENCE ") + quoted(g) + to;
    for (const QString& e : names(att, *tra, QStringLiteral("SELECT RDB$EXCEPTION_NAME FROM RDB$EXCEPTIONS") + own))
        grants << QStringLiteral("GRANT USAGE ON EXCEPTION ") + quoted(e) + to;
    try {
        for (const QString& g : grants) att.executeImmediate(*tra, g);
        tra->commit();
    } catch (...) {
        tra->rollback();
        throw;
    }
    // The count is the number of GRANT statements, one per object.
    return int(grants.size());
}

void createServerUser(firebird::Attachment& att, const QString& user, const QString& password)
{
    if (!validUserName(user)) throw firebird::Error(QStringLiteral("Nome de usuário inválido: %1").arg(user));
    // Letters and digits only, 8 to 64 of them, so the password contains no quote when placed
    // between single quotes below.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9]{8,64}$"));
    if (!safe.match(password).hasMatch()) throw firebird::Error(QStringLiteral("Senha inválida para o usuário do servidor."));
    auto tra = att.startTransaction();
    try {
        att.executeImmediate(*tra, QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2' USING PLUGIN Srp")
                                       .arg(user.toUpper(), password));
        tra->commit();
    } catch (...) {
        tra->rollback();
        throw;
    }
}

}  // namespace vitaro::admin
