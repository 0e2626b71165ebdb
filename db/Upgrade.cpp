#include "db/Upgrade.h"

#include "db/Schema.h"
#include "platform/firebird/Script.h"

#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace vitaro::schema {

namespace {

// Text columns widened since the first databases were made: telephones hold
// a ninth digit (mobiles), "(11)99999-8888" with its literals or 11 bare
// digits in the surveillance register; the site's photo and report folders
// hold a whole path ("/home/ubs/vitaro/fotos" passes 30 characters soon).
// Widening a VARCHAR keeps its values.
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
    {"PADRAO", "DIRETORIORELATORIOS", 255},
    {"PADRAO", "DIRETORIOFOTOS", 255},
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

bool indexExists(firebird::Attachment& att, firebird::Transaction& tra, const QString& name)
{
    auto st = att.prepare(tra, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"));
    st->setParam(0, name);
    auto rs = st->open(tra);
    return rs->next() && rs->int64At(0) > 0;
}

// Foreign keys added since the first databases were made: deleting an
// establishment or a vehicle left its notifications, inspection reports or
// trips pointing nowhere. Rows already left so keep the key from being
// added; they are kept as they are and counted (the delete triggers below
// guard the parents meanwhile), and a later run adds the key once none is
// left.
struct Chave {
    const char* name;
    const char* table;
    const char* column;
    const char* parent;
};

constexpr Chave kChaves[] = {
    {"FK_VISANOTIFICACOES_ESTAB", "VISANOTIFICACOES", "ESTABELECIMENTO", "VISACADASTRAMENTO"},
    {"FK_VISALAUDOINSPECAO_ESTAB", "VISALAUDOINSPECAO", "ESTABELECIMENTO", "VISACADASTRAMENTO"},
    {"FK_SAIDAVEICULOS_VEICULO", "SAIDAVEICULOS", "VEICULO", "VEICULOS"},
};

// Triggers added since the first databases were made, as the procedures
// script has them.
constexpr const char* kGatilhos[] = {
    "VISACADASTRAMENTO_BD",
    "VEICULOS_BD",
};

qint64 count(firebird::Attachment& att, firebird::Transaction& tra, const QString& sql, const QString& param)
{
    auto st = att.prepare(tra, sql);
    if (!param.isNull()) st->setParam(0, param);
    auto rs = st->open(tra);
    return rs->next() ? rs->int64At(0) : 0;
}

// The script's "CREATE TRIGGER name FOR ..." statement.
QString triggerStatement(const QString& name)
{
    const QRegularExpression inicio(QStringLiteral(R"(\bCREATE\s+TRIGGER\s+%1\s+FOR\b)").arg(name));
    for (const QString& statement : firebird::splitScript(scriptText(QStringLiteral("04-procedures.sql")))) {
        const auto m = inicio.match(statement);
        if (m.hasMatch()) return statement.mid(m.capturedStart());
    }
    throw firebird::Error(QStringLiteral("O gatilho %1 não está nos scripts deste programa.").arg(name));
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
    for (const QString& statement : firebird::splitScript(scriptText(QStringLiteral("04-procedures.sql")))) {
        const auto m = inicio.match(statement);
        if (m.hasMatch()) return statement.mid(m.capturedStart());
    }
    throw firebird::Error(QStringLiteral("O procedimento %1 não está nos scripts deste programa.").arg(name));
}

// The views script's "CREATE VIEW name (...) AS SELECT ..." statement.
QString viewStatement(const QString& name)
{
    const QRegularExpression inicio(QStringLiteral(R"(\bCREATE\s+VIEW\s+%1\s*\()").arg(name));
    for (const QString& statement : firebird::splitScript(scriptText(QStringLiteral("03-views.sql")))) {
        const auto m = inicio.match(statement);
        if (m.hasMatch()) return statement.mid(m.capturedStart());
    }
    throw firebird::Error(QStringLiteral("A visão %1 não está nos scripts deste programa.").arg(name));
}

// What the engine keeps as a view's source: the query after the column
// list's AS.
QString viewBody(const QString& statement)
{
    static const QRegularExpression as(QStringLiteral(R"(\)\s*AS\s)"));
    const auto m = as.match(statement);
    return m.hasMatch() ? statement.mid(m.capturedEnd()).trimmed() : QString();
}

std::optional<QString> storedViewBody(firebird::Attachment& att, firebird::Transaction& tra, const QString& name)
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
std::optional<QString> storedProcedureBody(firebird::Attachment& att, firebird::Transaction& tra, const QString& name)
{
    auto st = att.prepare(tra, QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = ?"));
    st->setParam(0, name);
    auto rs = st->open(tra);
    if (!rs->next()) return std::nullopt;
    return rs->isNull(0) ? QString() : rs->valueAt(0).toString().trimmed();
}

// The tables of the scripts that the database has not: a database made by
// another program, or one that lost a table, is refused by name rather
// than called up to date.
QStringList missingTables(firebird::Attachment& att, firebird::Transaction& tra)
{
    auto st = att.prepare(tra, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                              "WHERE RDB$VIEW_BLR IS NULL AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    auto rs = st->open(tra);
    QSet<QString> present;
    while (rs->next()) present.insert(rs->valueAt(0).toString());
    QStringList missing;
    for (const QString& table : scriptTables()) {
        if (!present.contains(table)) missing << table;
    }
    return missing;
}

// Throws when a table is missing.
void refuseMissingTables(const QStringList& missing)
{
    if (missing.isEmpty()) return;
    if (missing.size() == scriptTables().size()) {
        throw firebird::Error(QStringLiteral("Este banco de dados não tem nenhuma das tabelas do Vitaro: não é um banco "
                                             "do Vitaro. Confira o caminho informado."));
    }
    if (missing.size() == 1) {
        throw firebird::Error(QStringLiteral("Falta a este banco de dados a tabela %1 do Vitaro: o banco está incompleto "
                                             "e não é atualizado. Restaure-o de uma cópia de segurança.")
                                  .arg(missing.first()));
    }
    throw firebird::Error(QStringLiteral("Faltam a este banco de dados as tabelas %1 do Vitaro: o banco está "
                                         "incompleto e não é atualizado. Restaure-o de uma cópia de segurança.")
                              .arg(missing.join(QStringLiteral(", "))));
}

// Exception messages kept as the bytes ISO8859_1 gave them (every database
// made before they were written as UTF-8) get the scripts' message in UTF-8.
void exceptionMessagesAsUtf8(firebird::Attachment& att, firebird::Transaction& tra, bool apply, QStringList& applied)
{
    for (const ExceptionMessage& e : scriptExceptions()) {
        const QString exists = QStringLiteral("SELECT COUNT(*) FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = ?");
        if (count(att, tra, exists, e.name) == 0 || exceptionMessageStored(att, tra, e)) continue;
        if (apply) storeExceptionMessage(att, tra, e);
        applied << QStringLiteral("%1: mensagem gravada em UTF-8").arg(e.name);
    }
}

}  // namespace

int textColumnLength(firebird::Attachment& att, firebird::Transaction& tra, const QString& table, const QString& column)
{
    auto st = att.prepare(tra, QStringLiteral("SELECT F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH "
                                              "FROM RDB$RELATION_FIELDS RF "
                                              "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                              "WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ?"));
    st->setParam(0, table);
    st->setParam(1, column);
    auto rs = st->open(tra);
    if (!rs->next()) {
        throw firebird::Error(QStringLiteral("A coluna %1.%2 não existe neste banco de dados.").arg(table, column));
    }
    if (rs->int64At(0) != kVarchar) return 0;
    return int(rs->int64At(1));
}

namespace {

// Every step the database still needs, in order; `apply` runs them, else
// nothing is changed. A database without a table of the scripts is
// refused, naming it.
UpgradeResult runUpgrade(firebird::Attachment& att, bool apply)
{
    UpgradeResult result;
    QStringList& applied = result.steps;
    auto tra = att.startTransaction();
    try {
        for (const Widening& w : kWidenings) {
            const QString table = QString::fromLatin1(w.table);
            const QString column = QString::fromLatin1(w.column);
            const int length = textColumnLength(att, *tra, table, column);
            if (length == 0 || length >= w.length) continue;
            // Names and length come from the list above, never from input.
            if (apply) {
                att.executeImmediate(*tra, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR(%3)")
                                               .arg(table, column)
                                               .arg(w.length));
            }
            applied << QStringLiteral("%1.%2: VARCHAR(%3) -> VARCHAR(%4)").arg(table, column).arg(length).arg(w.length);
        }
        for (const Indice& i : kIndices) {
            const QString name = QString::fromLatin1(i.name);
            if (indexExists(att, *tra, name)) continue;
            // Names and columns come from the list above.
            if (apply) {
                att.executeImmediate(*tra,
                                     QStringLiteral("CREATE INDEX %1 ON %2").arg(name, QLatin1String(i.definition)));
            }
            applied << QStringLiteral("%1: %2").arg(name, QLatin1String(i.definition));
        }
        for (const char* p : kProcedimentos) {
            const QString name = QString::fromLatin1(p);
            const QString statement = procedureStatement(name);
            const std::optional<QString> stored = storedProcedureBody(att, *tra, name);
            if (!stored || *stored == procedureBody(statement)) continue;
            // The statement is the script's own text, never input.
            if (apply) {
                att.executeImmediate(*tra, QStringLiteral("ALTER") + statement.mid(statement.indexOf(QLatin1Char(' '))));
            }
            applied << QStringLiteral("%1: nova versão").arg(name);
        }
        for (const char* v : kVistas) {
            const QString name = QString::fromLatin1(v);
            const QString statement = viewStatement(name);
            const std::optional<QString> stored = storedViewBody(att, *tra, name);
            if (!stored || *stored == viewBody(statement)) continue;
            // The statement is the script's own text, never input.
            if (apply) {
                att.executeImmediate(*tra, QStringLiteral("ALTER") + statement.mid(statement.indexOf(QLatin1Char(' '))));
            }
            applied << QStringLiteral("%1: nova versão").arg(name);
        }
        for (const char* g : kGatilhos) {
            const QString name = QString::fromLatin1(g);
            if (count(att, *tra, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?"), name) > 0)
                continue;
            // The script's own text.
            if (apply) att.executeImmediate(*tra, triggerStatement(name));
            applied << QStringLiteral("%1: novo gatilho").arg(name);
        }
        for (const Chave& c : kChaves) {
            const QString name = QString::fromLatin1(c.name);
            const QString table = QString::fromLatin1(c.table);
            const QString column = QString::fromLatin1(c.column);
            const QString parent = QString::fromLatin1(c.parent);
            if (count(att, *tra,
                      QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = ?"), name) > 0)
                continue;
            // Names come from the list above.
            const qint64 orfas = count(att, *tra,
                                       QStringLiteral("SELECT COUNT(*) FROM %1 C WHERE C.%2 IS NOT NULL AND NOT EXISTS "
                                                      "(SELECT 1 FROM %3 P WHERE P.CODIGO = C.%2)")
                                           .arg(table, column, parent),
                                       QString());
            if (orfas > 0) {
                result.notes << QStringLiteral("%1: %2 linha(s) de %3 com %4 que não existe em %5, mantidas como "
                                               "estão; a chave será criada quando não houver nenhuma (até lá o "
                                               "gatilho de exclusão de %5 protege as demais).")
                                    .arg(name)
                                    .arg(orfas)
                                    .arg(table, column, parent);
                continue;
            }
            if (apply) {
                att.executeImmediate(*tra, QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) "
                                                          "REFERENCES %4 (CODIGO) ON UPDATE CASCADE")
                                               .arg(table, name, column, parent));
            }
            applied << QStringLiteral("%1: %2 (%3) -> %4, nenhuma linha sem correspondente").arg(name, table, column, parent);
        }
        exceptionMessagesAsUtf8(att, *tra, apply, applied);
        // A table the steps create exists by now when they ran; when they
        // are only counted, the run that applies them checks.
        if (apply || applied.isEmpty()) refuseMissingTables(missingTables(att, *tra));
        if (apply) tra->commit();
        else tra->rollback();
    } catch (const firebird::Error&) {
        // A step that met a missing table says so by the table's name.
        QStringList missing;
        if (tra->isActive()) {
            try {
                missing = missingTables(att, *tra);
            } catch (const firebird::Error&) {
            }
            tra->rollback();
        }
        refuseMissingTables(missing);
        throw;
    } catch (...) {
        if (tra->isActive()) tra->rollback();
        throw;
    }
    return result;
}

}  // namespace

UpgradeResult pendingUpgrade(firebird::Attachment& att) { return runUpgrade(att, false); }

UpgradeResult upgradeDatabase(firebird::Attachment& att) { return runUpgrade(att, true); }

}  // namespace vitaro::schema
