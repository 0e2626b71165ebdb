#include "Upgrade.h"

#include "Schema.h"
#include "Script.h"

#include <QRegularExpression>

#include <optional>

namespace vitaro::schema {

namespace {

// Text columns widened since the first databases were made: telephones hold
// a ninth digit (mobiles), "(11)99999-8888" with its literals or 11 bare
// digits in the surveillance register. Widening a VARCHAR keeps its values.
struct Widening {
    const char* table;
    const char* column;
    int length;
};

constexpr Widening kWidenings[] = {
    {"PADRAO", "TELEFONE", 14},
    {"CONVENIOS", "TELEFONE", 14},
    {"CORPOCLINICO", "TELEFONE", 14},
    {"CORPOCLINICO", "CELULAR", 14},
    {"LOCAISENCAMINHAMENTOS", "TELEFONE", 14},
    {"PACIENTES", "TELEFONERESIDENCIAL", 14},
    {"FORNECEDORES", "TELEFONE", 14},
    {"FORNECEDORES", "CELULAR", 14},
    {"VISACADASTRAMENTO", "TELEFONE", 11},
    {"VISACADASTRAMENTO", "FAX", 11},
    {"VISACADASTRAMENTO", "TELEFONEREP", 11},
    {"VISACADASTRAMENTO", "FAXREP", 11},
    {"VISACADASTRAMENTO", "TELEFONERT", 11},
    {"VISACADASTRAMENTO", "FAXRT", 11},
    {"CONTATOS", "TELEFONE", 14},
    {"CONTATOS", "CELULAR", 14},
};

constexpr int kVarchar = 37;  // RDB$FIELD_TYPE of VARCHAR

// Indices added since the first databases were made.
struct Indice {
    const char* name;
    const char* definition;
};

constexpr Indice kIndices[] = {
    {"IX_EXAMESECONSULTAS_PAC", "EXAMESECONSULTAS (PACIENTE, CATEGORIA)"},
    {"IX_EXAMESECONSULTAS_TIPO", "EXAMESECONSULTAS (TIPO, DATA)"},
    {"IX_PACIENTESCONVENIO_DATA", "PACIENTESCONVENIO (CODIGOCONVENIO, DATA)"},
    {"IX_PACIENTESCONVENIO_PAC", "PACIENTESCONVENIO (PACIENTE)"},
    {"IX_EXAMESECONSULTAS_DATA", "EXAMESECONSULTAS (DATA)"},
    {"IX_CONSULTACID10_NUM", "CONSULTACID10 (NUMEROCONSULTA)"},
};

bool indexExists(fb::Attachment& att, fb::Transaction& tra, const QString& name)
{
    auto st = att.prepare(tra, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"));
    st->setParam(0, name);
    auto rs = st->open(tra);
    return rs->next() && rs->int64At(0) > 0;
}

// Procedures rewritten since the first databases were made: a database
// whose stored body differs from the one in the procedures script gets the
// script's. Their parameters are the same; a result may have been added at
// the end (the stock report's removals), which no object of the database
// depends on: the programs name the results they read.
constexpr const char* kProcedimentos[] = {
    "PROC_CALCULAESTOQUE",
    "PROC_SAIDADEMEDICAMENTOS",
    "PROC_ENTRADAMEDICAMENTOS",
};

// Views redefined since the first databases were made, with the same
// columns: a database whose stored definition differs from the views
// script's gets the script's.
constexpr const char* kVistas[] = {
    "ESTOQUEDEMEDICAMENTOS",
};

// The script's "CREATE PROCEDURE name (...)" statement, from its first word
// to its last, without the comments before it.
QString procedureStatement(const QString& name)
{
    const QRegularExpression inicio(QStringLiteral(R"(\bCREATE\s+PROCEDURE\s+%1\s*\()").arg(name));
    for (const QString& statement : fb::splitScript(scriptText(QStringLiteral("04-procedures.sql")))) {
        const auto m = inicio.match(statement);
        if (m.hasMatch()) return statement.mid(m.capturedStart());
    }
    throw fb::Error(QStringLiteral("O procedimento %1 não está nos scripts deste programa.").arg(name));
}

// The views script's "CREATE VIEW name (...) AS SELECT ..." statement.
QString viewStatement(const QString& name)
{
    const QRegularExpression inicio(QStringLiteral(R"(\bCREATE\s+VIEW\s+%1\s*\()").arg(name));
    for (const QString& statement : fb::splitScript(scriptText(QStringLiteral("03-views.sql")))) {
        const auto m = inicio.match(statement);
        if (m.hasMatch()) return statement.mid(m.capturedStart());
    }
    throw fb::Error(QStringLiteral("A visão %1 não está nos scripts deste programa.").arg(name));
}

// What the engine keeps as a view's source: the query after the column
// list's AS.
QString viewBody(const QString& statement)
{
    static const QRegularExpression as(QStringLiteral(R"(\)\s*AS\s)"));
    const auto m = as.match(statement);
    return m.hasMatch() ? statement.mid(m.capturedEnd()).trimmed() : QString();
}

std::optional<QString> storedViewBody(fb::Attachment& att, fb::Transaction& tra, const QString& name)
{
    auto st = att.prepare(tra, QStringLiteral("SELECT RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ? "
                                              "AND RDB$VIEW_BLR IS NOT NULL"));
    st->setParam(0, name);
    auto rs = st->open(tra);
    if (!rs->next()) return std::nullopt;
    return rs->isNull(0) ? QString() : rs->valueAt(0).toString().trimmed();
}

// What the engine keeps as the procedure's source: the text after AS.
QString procedureBody(const QString& statement)
{
    static const QRegularExpression as(QStringLiteral(R"(^AS\s*$)"), QRegularExpression::MultilineOption);
    const auto m = as.match(statement);
    return m.hasMatch() ? statement.mid(m.capturedEnd()).trimmed() : QString();
}

// The stored source of a procedure (empty when it was not kept); nothing
// when the database has no procedure of that name.
std::optional<QString> storedProcedureBody(fb::Attachment& att, fb::Transaction& tra, const QString& name)
{
    auto st = att.prepare(tra, QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = ?"));
    st->setParam(0, name);
    auto rs = st->open(tra);
    if (!rs->next()) return std::nullopt;
    return rs->isNull(0) ? QString() : rs->valueAt(0).toString().trimmed();
}

}  // namespace

int textColumnLength(fb::Attachment& att, fb::Transaction& tra, const QString& table, const QString& column)
{
    auto st = att.prepare(tra, QStringLiteral("SELECT F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH "
                                              "FROM RDB$RELATION_FIELDS RF "
                                              "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                              "WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ?"));
    st->setParam(0, table);
    st->setParam(1, column);
    auto rs = st->open(tra);
    if (!rs->next()) {
        throw fb::Error(QStringLiteral("A coluna %1.%2 não existe neste banco de dados.").arg(table, column));
    }
    if (rs->int64At(0) != kVarchar) return 0;
    return int(rs->int64At(1));
}

QStringList upgradeDatabase(fb::Attachment& att)
{
    QStringList applied;
    auto tra = att.startTransaction();
    try {
        for (const Widening& w : kWidenings) {
            const QString table = QString::fromLatin1(w.table);
            const QString column = QString::fromLatin1(w.column);
            const int length = textColumnLength(att, *tra, table, column);
            if (length == 0 || length >= w.length) continue;
            // Names and length come from the list above, never from input.
            att.executeImmediate(*tra, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR(%3)")
                                           .arg(table, column)
                                           .arg(w.length));
            applied << QStringLiteral("%1.%2: VARCHAR(%3) -> VARCHAR(%4)").arg(table, column).arg(length).arg(w.length);
        }
        for (const Indice& i : kIndices) {
            const QString name = QString::fromLatin1(i.name);
            if (indexExists(att, *tra, name)) continue;
            // Names and columns come from the list above.
            att.executeImmediate(*tra, QStringLiteral("CREATE INDEX %1 ON %2").arg(name, QLatin1String(i.definition)));
            applied << QStringLiteral("%1: %2").arg(name, QLatin1String(i.definition));
        }
        for (const char* p : kProcedimentos) {
            const QString name = QString::fromLatin1(p);
            const QString statement = procedureStatement(name);
            const std::optional<QString> stored = storedProcedureBody(att, *tra, name);
            if (!stored || *stored == procedureBody(statement)) continue;
            // The statement is the script's own text, never input.
            att.executeImmediate(*tra, QStringLiteral("ALTER") + statement.mid(statement.indexOf(QLatin1Char(' '))));
            applied << QStringLiteral("%1: nova versão").arg(name);
        }
        for (const char* v : kVistas) {
            const QString name = QString::fromLatin1(v);
            const QString statement = viewStatement(name);
            const std::optional<QString> stored = storedViewBody(att, *tra, name);
            if (!stored || *stored == viewBody(statement)) continue;
            // The statement is the script's own text, never input.
            att.executeImmediate(*tra, QStringLiteral("ALTER") + statement.mid(statement.indexOf(QLatin1Char(' '))));
            applied << QStringLiteral("%1: nova versão").arg(name);
        }
        tra->commit();
    } catch (...) {
        if (tra->isActive()) tra->rollback();
        throw;
    }
    return applied;
}

}  // namespace vitaro::schema
